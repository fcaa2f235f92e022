#pragma once

#include <QImage>
#include <QRect>

// Pixel readings of the formula sheet shared by its tests.

// How many pixels of the area have exactly the colour (alpha left aside).
inline int countPixels(const QImage& image, const QRect& area, QRgb color) {
    int count = 0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF))
                ++count;
    return count;
}

// Text ink: the sheet's text colours are all far brighter in green than the window and the disc.
inline bool isInk(QRgb pixel) {
    return qGreen(pixel) >= 208;
}
