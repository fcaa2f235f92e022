#include "controls/PictureBox.h"

#include "assets/Artwork.h"
#include "controls/Accessibility.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>

namespace solvaren {

namespace {

QString denseName(const QString& resource) {
    const qsizetype dot = resource.lastIndexOf(QLatin1Char('.'));
    if (dot <= resource.lastIndexOf(QLatin1Char('/')))
        return resource + QLatin1String("@2x");
    return resource.left(dot) + QLatin1String("@2x") + resource.mid(dot);
}

QImage readImage(const QString& path, qreal ratio) {
    QImage image(path);
    if (image.isNull())
        return image;
    // In the formats of the window's own pixels, so that each paint is a plain copy.
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

PictureBox::PictureBox(const QString& resource, QWidget* parent) : QWidget(parent) {
    setPicture(resource);
}

PictureBox::~PictureBox() = default;

void PictureBox::setPicture(const QString& resource) {
    resource_ = resource;
    dense_.clear();
    size_ = QSize();
    svg_ = false;
    compiled_ = QImage();
    pixels_ = QImage();
    pixelsRatio_ = 0;
    if (resource.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        // Through Qt's SVG image format, which loads the SVG support only once a drawing is asked for.
        size_ = QImageReader(resource).size();
        svg_ = size_.isValid();
    } else if (!resource.isEmpty() && !(compiled_ = compiledArtwork(resource)).isNull()) {
        // The program's own artwork needs neither reading nor decoding at 1x.
        size_ = compiled_.size();
        dense_ = denseName(resource);
    } else if (!resource.isEmpty()) {
        // Only the header is read here; the pixels wait for the first paint, which a window built at start
        // but opened later may never need.
        size_ = QImageReader(resource).size();
        dense_ = denseName(resource);
        if (!size_.isValid()) {
            const QSize dense = QImageReader(dense_).size();
            if (dense.isValid())
                size_ = QSize((dense.width() + 1) / 2, (dense.height() + 1) / 2);
        }
    }
    updateGeometry();
    update();
}

void PictureBox::setCommand(bool command) {
    command_ = command;
    pressed_ = false;
    if (command)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void PictureBox::click() {
    if (command_)
        emit clicked();
}

QSize PictureBox::sizeHint() const {
    return size_;
}

void PictureBox::preparePixels(qreal ratio) {
    if (svg_) {
        if (ratio == pixelsRatio_)
            return;
        pixelsRatio_ = ratio;
        // Drawn at the pixels of the screen, on a transparent ground.
        QImageReader reader(resource_);
        reader.setScaledSize((QSizeF(size_) * ratio).toSize());
        pixels_ = reader.read();
        if (!pixels_.isNull()) {
            pixels_.convertTo(QImage::Format_ARGB32_Premultiplied);
            pixels_.setDevicePixelRatio(ratio);
        }
        return;
    }
    // Any denser screen takes the 2x pixels, scaled down if need be; either file stands in for the other.
    const qreal wanted = ratio > 1 ? 2 : 1;
    if (wanted == pixelsRatio_)
        return;
    pixelsRatio_ = wanted;
    const auto oneX = [this] { return compiled_.isNull() ? readImage(resource_, 1) : compiled_; };
    pixels_ = wanted > 1 ? readImage(dense_, 2) : oneX();
    if (pixels_.isNull())
        pixels_ = wanted > 1 ? oneX() : readImage(dense_, 2);
}

void PictureBox::paintEvent(QPaintEvent* event) {
    if (size_.isEmpty())
        return;
    QPainter painter(this);
    if (!painter.isActive())
        return;
    // The ratio of the pixels actually painted: the window's, or an image's when the box is rendered into
    // one.
    const qreal ratio = painter.paintEngine()->paintDevice()->devicePixelRatioF();
    preparePixels(ratio);
    if (pixels_.isNull())
        return;
    const QRect target(QPoint((width() - size_.width()) / 2, (height() - size_.height()) / 2), size_);
    // At the screen's own ratio the picture is a plain copy, made on the program's one thread, as long as
    // it is neither smoothed nor clipped to a region with holes. Either would send it through Qt's span
    // filler, which hands a large picture, such as the disc under the fields, to a pool of threads it
    // starts for the purpose. So it is smoothed only where its pixels are not the screen's, and drawn
    // rectangle by rectangle of the region to paint.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, pixels_.devicePixelRatio() != ratio);
    for (const QRect& piece : event->region()) {
        painter.setClipRect(piece);
        painter.drawImage(target, pixels_);
    }
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    if (!command_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed_ = true;
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    if (!command_ || event->button() != Qt::LeftButton || !pressed_) {
        event->ignore();
        return;
    }
    pressed_ = false;
    if (rect().contains(event->position().toPoint()) && accessibility::takeMouseClick(this))
        click();
}

} // namespace solvaren
