/*
 * Paints the band in the start colour alone or as a horizontal gradient; the setters store their
 * values and ask for a repaint.
 */
#include "controls/HeaderBand.h"

#include <QLinearGradient>
#include <QPainter>

namespace solvaren {

HeaderBand::HeaderBand(QWidget* parent) : QWidget(parent) {
    // Qt no longer erases the background first, so each branch of paintEvent has to fill the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void HeaderBand::setColors(const QColor& start, const QColor& end) {
    start_ = start;
    end_ = end;
    update();
}

void HeaderBand::setEffect(Effect effect) {
    effect_ = effect;
    update();
}

void HeaderBand::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (effect_ == Effect::Flat) {
        painter.fillRect(rect(), start_);
        return;
    }
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0.0, start_);
    gradient.setColorAt(0.5, end_);
    gradient.setColorAt(1.0, start_);
    painter.fillRect(rect(), gradient);
}

} // namespace solvaren
