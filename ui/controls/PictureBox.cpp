#include "ui/controls/PictureBox.h"
