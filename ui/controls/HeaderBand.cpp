#include "ui/controls/HeaderBand.h"
