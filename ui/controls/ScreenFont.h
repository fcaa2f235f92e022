#pragma once

#include <QFont>
#include <QString>

// The windows are laid out on the whole-pixel glyph widths of the screen font. Up to 16 px, fully hinted
// Liberation Sans comes closest to those widths, so the composed lines and the long formula captions fit
// their boxes; larger letters fit them best unhinted.
inline QFont ScreenFont(const QString& family, int pixels, bool bold = false, bool underline = false) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setUnderline(underline);
    if (pixels <= 16)
        font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

inline QFont Arial(int pixels, bool bold = false, bool underline = false) {
    return ScreenFont(QStringLiteral("Arial"), pixels, bold, underline);
}
