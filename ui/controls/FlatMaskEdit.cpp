#include "ui/controls/FlatMaskEdit.h"
