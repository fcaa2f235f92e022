#include "ui/controls/SpinEditInteger.h"
