#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace solvaren {

// The installed family that stands for `family`: the family itself where it is installed, else the first
// installed family the application substitutes for it. Each family is resolved once, so no font request
// of the windows or the page names a family the font database lacks: such a request would cost a failed
// look-up and a query for fallbacks every time before the substitute applied. A family with no installed
// stand-in is handed back as it is, and not kept, so a substitution inserted later still applies.
QString standInFamily(const QString& family);

// The family that stands for Arial, the family of every text the windows and the page draw.
QString arialFamily();

// A font of the family that stands for `family`, with Qt's default hinting, as the fields and the page
// draw.
QFont resolvedFont(const QString& family, int pixels, bool bold = false);

// The windows are laid out on the whole-pixel glyph widths of the screen font. Up to 16 px, fully hinted
// Liberation Sans comes closest to those widths, so the composed lines and the long formula captions fit
// their boxes; larger letters fit them best unhinted.
QFont screenFont(const QString& family, int pixels, bool bold = false, bool underline = false);

QFont arial(int pixels, bool bold = false, bool underline = false);

// The face of the main window and of its entry fields and lists: "MS Sans Serif" 11 px as screenFont makes
// it, but unhinted on a screen of fractional density (the primary screen's when the font is made), where
// hinted letters would drift apart within a word. The captions keep their hinted font and layout
// everywhere, since the result lines are composed of labels laid over one another on the hinted widths;
// on such a screen their labels draw each word unhinted within its hinted extent (makeLabel).
QFont fieldFont();

// While it lives, the font of `window` is the application's font; the desktop's is given back when it ends.
// Qt lays out every new line edit once in the application's font, before the edit takes its own: a window
// whose fields all have their own face makes them under this, so that the desktop's font, which it draws
// nowhere, is not loaded for that first layout alone. Only the application's font changes, not the fonts
// of the widgets that exist. Qt follows the desktop's font only until the application sets one; from then
// on, each change of the desktop's theme that reaches `window` makes the desktop's font the application's
// again, as Qt would.
class ApplicationFontWhile {
public:
    explicit ApplicationFontWhile(QWidget& window);
    ~ApplicationFontWhile();

    ApplicationFontWhile(const ApplicationFontWhile&) = delete;
    ApplicationFontWhile& operator=(const ApplicationFontWhile&) = delete;

private:
    QWidget& window_;
    QFont before_;
};

} // namespace solvaren
