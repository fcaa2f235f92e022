#include "ui/controls/TextFader.h"
