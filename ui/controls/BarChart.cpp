#include "ui/controls/BarChart.h"
