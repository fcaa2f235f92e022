#include "controls/ScreenFont.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QWidget>

#include <algorithm>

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
