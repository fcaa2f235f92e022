/*
 * Builds a window of plain Qt widgets at fixed positions and runs a small calculation through it.
 * The constructor creates the widgets as children of the window, which deletes them with itself.
 * calculate() then reads the entries, fills the results, hands three values to each GradientBars
 * and paints both before it returns.
 */
#include "bench/FloorWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QRegion>

#include <algorithm>

GradientBars::GradientBars(QWidget* parent) : QWidget(parent) {
    // Qt skips erasing the background, so paintEvent() must cover the whole widget, as its first
    // fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GradientBars::setValues(const std::array<double, 3>& values) {
    values_ = values;
    update();
}

void GradientBars::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(77, 77, 57));
    // The 1e-9 keeps the division below from dividing by zero when no value is positive.
    const double highest = std::max({values_[0], values_[1], values_[2], 1e-9});
    const double slot = width() / 3.0;
    const QColor colors[] = {QColor(168, 0, 0), QColor(255, 128, 0), QColor(255, 128, 128)};
    for (int i = 0; i < 3; ++i) {
        // Leaves 30 pixels above and below: in a widget 329 high, the highest value gets 269, and
        // 1500 beside a highest of 1522 about 265.
        const double barHeight = (height() - 60) * values_[static_cast<std::size_t>(i)] / highest;
        const QRectF bar(slot * i + slot * 0.1, height() - 30 - barHeight, slot * 0.8, barHeight);
        QLinearGradient gradient(0, bar.top(), 0, bar.bottom());
        gradient.setColorAt(0.0, colors[i].lighter(160));
        gradient.setColorAt(1.0, colors[i]);
        painter.fillRect(bar, gradient);
    }
}

FloorWindow::FloorWindow() {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(769, 566);
    setAutoFillBackground(true);

    int made = 0;
    const auto place = [&made](QWidget* widget, int x, int y, int w, int h) {
        widget->setGeometry(x, y, w, h);
        ++made;
    };
    auto* header = new QWidget(this);
    header->setAutoFillBackground(true);
    place(header, 0, 0, 769, 105);
    auto* footer = new QWidget(this);
    footer->setAutoFillBackground(true);
    place(footer, 0, 500, 769, 57);

    for (int i = 0; i < 6; ++i) {
        entries_[static_cast<std::size_t>(i)] = new QLineEdit(QStringLiteral("%1").arg(150 + i), this);
        place(entries_[static_cast<std::size_t>(i)], 248, 123 + 24 * i, 105, 19);
        results_[static_cast<std::size_t>(i)] = new QLineEdit(this);
        place(results_[static_cast<std::size_t>(i)], 248, 331 + 24 * i, 105, 19);
    }
    for (int i = 0; i < 2; ++i) {
        auto* list = new QComboBox(this);
        list->addItems({QStringLiteral("Premier"), QStringLiteral("Second"), QStringLiteral("Troisième")});
        place(list, 140, 123 + 24 * i, 100, 19);
    }
    // Starts at 16 (2 panels, 12 fields, 2 lists), so 56 labels bring the count to 72; the bars
    // bypass place() and are not counted.
    while (made < plainWidgets) {
        const int row = made % 24;
        auto* label = new QLabel(QStringLiteral("Libellé numéro %1").arg(made), this);
        place(label, made < 48 ? 34 : 140, 123 + 15 * row, 100, 15);
    }

    for (int i = 0; i < 2; ++i) {
        bars_[static_cast<std::size_t>(i)] = new GradientBars(this);
        bars_[static_cast<std::size_t>(i)]->setGeometry(368 + 192 * i, 184, 201, 329);
    }
}

void FloorWindow::calculate() {
    std::array<double, 6> values{};
    // Text that is no number reads as 0. With the initial texts, field 1 gives 151 * 10 + 1 =
    // 1511.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = entries_[i]->text().toDouble() * 10.0 + static_cast<double>(i);
    for (std::size_t i = 0; i < values.size(); ++i)
        results_[i]->setText(QString::number(values[i], 'f', 3));
    bars_[0]->setValues({values[0], values[1], values[2]});
    bars_[1]->setValues({values[3], values[4], values[5]});
    // repaint() paints at once, where the update() in setValues() only schedules; one call over
    // both areas paints each bar widget once.
    repaint(QRegion(bars_[0]->geometry()).united(bars_[1]->geometry()));
}
