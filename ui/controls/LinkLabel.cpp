#include "ui/controls/LinkLabel.h"
