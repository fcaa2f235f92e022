/*
 * Wraps the compiled icon pictures in a QIconEngine that forwards pixmap, paint and actual-size
 * requests to an inner QIcon, which icon() fills from compiledArtwork() on the first of them.
 */
#include "assets/Artwork.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <array>

namespace {

constexpr std::array<int, 4> iconSizes{16, 32, 64, 128};

// Hands out the compiled pictures of the icon; the pixmaps are made the first time anything asks, which
// an offscreen or never-mapped window does not.
class CompiledIconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    // Answers from the size table alone, so asking which sizes exist makes no pixmap.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int side : iconSizes)
            sizes.append(QSize(side, side));
        return sizes;
    }
    // The copy starts with an empty icon_ and makes its own pixmaps when first asked.
    QIconEngine* clone() const override { return new CompiledIconEngine; }
    QString key() const override { return QStringLiteral("CompiledIconEngine"); }

private:
    const QIcon& icon() {
        // A null icon_ means not filled yet; once filled, the same pixmaps serve later requests.
        if (icon_.isNull()) {
            for (int side : iconSizes)
                icon_.addPixmap(
                    QPixmap::fromImage(compiledArtwork(QStringLiteral(":/art/app-icon-%1.png").arg(side))));
        }
        return icon_;
    }

    QIcon icon_;
};

} // namespace

QIcon compiledWindowIcon() {
    // The QIcon takes ownership of the engine.
    return QIcon(new CompiledIconEngine);
}
