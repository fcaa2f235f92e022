/*
 * Cross-fades a list of texts in place, driven by one repeating timer. Once a fade is complete,
 * the next timeout makes tick() switch lines; tick() then raises the progress and repaints at
 * once. Painting composes the whole frame anew from the two texts, the progress and the backdrop,
 * so no image is kept between ticks. The timer's interval is part of the state: tick() sets it to
 * the fade delay on a switch and to the line delay when the fade completes.
 */
#include "controls/TextFader.h"

#include <QPainter>

#include <algorithm>
#include <utility>

namespace solvaren {

TextFader::TextFader(QWidget* parent) : QWidget(parent) {
    // The widget covers its whole box with the composed frame; nothing needs to be painted beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, &TextFader::tick);
    timer_.start();
}

// The place in the cycle is kept: a running fade goes on with the old text, and the next switch
// takes the following index, or 0 where the new list is too short for it. The size hint measures
// the lines, hence updateGeometry().
void TextFader::setLines(const QStringList& lines) {
    lines_ = lines;
    updateGeometry();
}

void TextFader::setLineDelay(int milliseconds) {
    lineDelay_ = milliseconds;
}

void TextFader::setFadeDelay(int milliseconds) {
    fadeDelay_ = milliseconds;
}

void TextFader::setFadeStep(int percent) {
    fadeStep_ = percent;
}

void TextFader::setRepeatCount(int count) {
    repeatCount_ = count;
}

void TextFader::setBackdrop(BackdropPainter painter) {
    backdropPainter_ = std::move(painter);
    update();
}

void TextFader::setActive(bool active) {
    if (active)
        timer_.start();
    else
        timer_.stop();
}

void TextFader::tick() {
    if (progress_ >= 100) {
        if (lines_.isEmpty())
            return;
        int next = index_ + 1;
        if (next >= lines_.size()) {
            next = 0;
            if (index_ >= 0) {
                ++cycles_;
                // Stopping before the index and the texts change leaves the last line shown in
                // full. With 3 lines and a count of 2, this is the second wrap.
                if (repeatCount_ > 0 && cycles_ >= repeatCount_) {
                    setActive(false);
                    return;
                }
            }
        }
        previous_ = current_;
        index_ = next;
        current_ = lines_.at(next);
        progress_ = 0;
        timer_.setInterval(fadeDelay_);
    }
    // The switching tick already adds a step: at 4 percent a step, a line is complete on its 25th
    // tick.
    progress_ = std::min(100, progress_ + fadeStep_);
    if (progress_ >= 100)
        timer_.setInterval(lineDelay_);
    repaint();
}

QImage TextFader::frame() const {
    return composeFrame(backdrop(), previous_, current_, progress_, font(),
                        palette().color(QPalette::WindowText));
}

QImage TextFader::backdrop() const {
    const qreal ratio = devicePixelRatioF();
    // The image is sized in device pixels, 150 x 30 for a 100 x 20 widget at ratio 1.5, while
    // painters on it still use the widget's coordinates.
    QImage image(size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(palette().color(QPalette::Window));
    if (backdropPainter_) {
        QPainter painter(&image);
        backdropPainter_(painter);
    }
    return image;
}

QImage TextFader::composeFrame(const QImage& backdrop, const QString& previous, const QString& current,
                               int progress, const QFont& font, const QColor& color) {
    // The mixing loop reads each scan line as an array of QRgb, which needs this 32-bit format.
    const QImage base = backdrop.convertToFormat(QImage::Format_RGB32);
    QImage now = base;
    drawLine(now, current, font, color);
    if (progress >= 100)
        return now;

    QImage before = base;
    drawLine(before, previous, font, color);
    progress = std::max(progress, 0);
    QImage mixed(base.size(), QImage::Format_RGB32);
    mixed.setDevicePixelRatio(base.devicePixelRatio());
    for (int y = 0; y < mixed.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* to = reinterpret_cast<const QRgb*>(now.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(mixed.scanLine(y));
        for (int x = 0; x < mixed.width(); ++x)
            out[x] = blend(from[x], to[x], progress);
    }
    return mixed;
}

QRgb TextFader::blend(QRgb previous, QRgb current, int progress) {
    // Truncating both terms can darken even an unchanged pixel by one level during a fade: 255 to
    // 255 at 4 % gives 10 + 244 = 254.
    const auto mix = [progress](int from, int to) {
        return to * progress / 100 + from * (100 - progress) / 100;
    };
    return qRgb(mix(qRed(previous), qRed(current)), mix(qGreen(previous), qGreen(current)),
                mix(qBlue(previous), qBlue(current)));
}

void TextFader::drawLine(QImage& image, const QString& text, const QFont& font, const QColor& color) {
    if (text.isEmpty())
        return;
    const QSize box = image.deviceIndependentSize().toSize();
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(color);
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    // Measured with the same width and flags as the drawing, so both wrap alike.
    const int textHeight = painter.boundingRect(QRect(0, 0, box.width(), 0), flags, text).height();
    // Truncated toward zero; a block taller than the box starts above it and is cut at both edges.
    const int top = (box.height() - textHeight) / 2;
    painter.drawText(QRect(0, top, box.width(), textHeight), flags, text);
}

QSize TextFader::sizeHint() const {
    int width = 0;
    for (const QString& line : lines_)
        width = std::max(width, fontMetrics().horizontalAdvance(line));
    return {width, fontMetrics().height()};
}

void TextFader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), frame());
}

} // namespace solvaren
