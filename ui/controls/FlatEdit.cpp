#include "ui/controls/FlatEdit.h"
