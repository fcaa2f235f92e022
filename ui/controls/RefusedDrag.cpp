#include "ui/controls/RefusedDrag.h"
