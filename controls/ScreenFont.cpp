#include "controls/ScreenFont.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace solvaren {

QString standInFamily(const QString& family) {
    // Fonts are made on the GUI thread only.
    static QHash<QString, QString> resolved;
    if (const auto known = resolved.constFind(family); known != resolved.cend())
        return known.value();
    // Substitutes are kept in lower case: the stand-in takes the spelling the database gives it.
    const QStringList installed = QFontDatabase::families();
    QStringList candidates{family};
    candidates += QFont::substitutes(family);
    for (const QString& candidate : candidates) {
        const auto match = std::find_if(installed.cbegin(), installed.cend(), [&](const QString& name) {
            return name.compare(candidate, Qt::CaseInsensitive) == 0;
        });
        if (match != installed.cend()) {
            resolved.insert(family, *match);
            return *match;
        }
    }
    return family;
}

QString arialFamily() {
    return standInFamily(QStringLiteral("Arial"));
}

QFont resolvedFont(const QString& family, int pixels, bool bold) {
    QFont font(standInFamily(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont screenFont(const QString& family, int pixels, bool bold, bool underline) {
    QFont font = resolvedFont(family, pixels, bold);
    font.setUnderline(underline);
    if (pixels <= 16)
        font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

namespace {

// Whether the windows are drawn with a fractional number of device pixels to a layout pixel (a desktop
// scaled to 125 % or 150 %).
bool fractionalDensity() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const qreal ratio = screen->devicePixelRatio();
    return ratio != std::floor(ratio);
}

} // namespace

QFont fieldFont() {
    QFont font = screenFont(QStringLiteral("MS Sans Serif"), 11);
    // Fully hinted letters stand on whole layout pixels, which a fractional density cannot draw: each goes
    // to the device pixel nearest its place, and a word falls apart by a pixel here and there ("METABO
    // LISME"). Unhinted, each letter stands where the layout puts it; a field's text has room to spare for
    // the slightly different widths.
    if (fractionalDensity())
        font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont arial(int pixels, bool bold, bool underline) {
    return screenFont(QStringLiteral("Arial"), pixels, bold, underline);
}

namespace {

// Takes the desktop's font again at each change of its theme, as Qt does for an application that has not
// set a font of its own.
class DesktopFontFollower final : public QObject {
public:
    explicit DesktopFontFollower(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ThemeChange)
            QGuiApplication::setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

ApplicationFontWhile::ApplicationFontWhile(QWidget& window)
    : window_(window), before_(QGuiApplication::font()) {
    // QGuiApplication's, not QApplication's: that one would also drop the desktop's fonts for particular
    // kinds of widget (menus, tooltips) and tell every widget.
    QGuiApplication::setFont(window.font());
}

ApplicationFontWhile::~ApplicationFontWhile() {
    QGuiApplication::setFont(before_);
    new DesktopFontFollower(window_);
}

} // namespace solvaren
