#include "ui/controls/FlatComboBox.h"
