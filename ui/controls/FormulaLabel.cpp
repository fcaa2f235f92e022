#include "ui/controls/FormulaLabel.h"
