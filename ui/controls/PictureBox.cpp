/*
 * Loads a picture into one of two holders, a vector renderer or a raster image, and paints
 * whichever is filled. The renderer is tried first for both size and drawing, so setPicture()
 * empties both before it loads. A click is a left press and a left release, linked by pressed_.
 */
#include "ui/controls/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

PictureBox::PictureBox(const QString& resource, QWidget* parent) : QWidget(parent) {
    setPicture(resource);
}

PictureBox::~PictureBox() = default;

void PictureBox::setPicture(const QString& resource) {
    resource_ = resource;
    delete svg_;
    svg_ = nullptr;
    image_ = QImage();
    if (resource.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        svg_ = new QSvgRenderer(resource, this);
        // An unreadable SVG leaves svg_ null, so pictureSize() falls back to the empty image and
        // nothing is painted.
        if (!svg_->isValid()) {
            delete svg_;
            svg_ = nullptr;
        }
    } else if (!resource.isEmpty()) {
        image_.load(resource);
    }
    updateGeometry();
    update();
}

QSize PictureBox::pictureSize() const {
    if (svg_)
        return svg_->defaultSize();
    return image_.size();
}

void PictureBox::setCommand(bool command) {
    command_ = command;
    pressed_ = false;
    if (command)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

QSize PictureBox::sizeHint() const {
    return pictureSize();
}

void PictureBox::paintEvent(QPaintEvent*) {
    const QSize size = pictureSize();
    if (size.isEmpty())
        return;
    // A picture 32 wide in a box 48 wide starts at 8; one larger than the box gets a negative
    // offset and is cut evenly on both sides.
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    QPainter painter(this);
    if (svg_) {
        // Drawn as vectors straight onto the device: as sharp as the screen's pixels allow.
        svg_->render(&painter, target);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image_);
    }
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    if (!command_ || event->button() != Qt::LeftButton) {
        // Qt hands an ignored mouse event on to the parent widget.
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
    // Letting go outside the box cancels the click.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}
