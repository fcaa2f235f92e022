#pragma once

#include <QIcon>
#include <QImage>
#include <QStringView>

// The windows' artwork at its own size, compiled into the program as the very pixels a window paints: the
// image of a picture's resource name (":/art/disc-main.png") wraps the compiled bytes, read-only and
// without a copy, so showing a window decodes nothing. A null image for a name that has none.
QImage compiledArtwork(QStringView resource);

// The program's icon (app-icon.svg) rendered at 16, 32, 64 and 128 pixels, the sizes an X desktop is
// handed, from compiled pixels: setting it loads no SVG support, and its pixmaps are made when first asked.
QIcon compiledWindowIcon();
