#include "controls/BarChart.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace solvaren {

namespace {

// Layout in pixels of the chart's own size; everything else follows the rectangle and the fonts.
constexpr double outerMargin = 4.0;
constexpr double sideMarginPercent = 4.0;
// As much room below the labels as a classic chart leaves: the window's footer covers that strip.
constexpr double bottomMarginPercent = 4.0;
constexpr double titlePadding = 2.0;
constexpr double titleGap = 4.0;
constexpr double labelsGap = 4.0;
constexpr double markPaddingX = 3.0;
constexpr double markPaddingY = 1.0;

QColor lighter(const QColor& color, double towardsWhite) {
    const auto mix = [towardsWhite](int channel) {
        return static_cast<int>(std::lround(channel + (255 - channel) * towardsWhite));
    };
    return QColor(mix(color.red()), mix(color.green()), mix(color.blue()));
}

double finiteOrZero(double value) {
    return std::isfinite(value) ? value : 0.0;
}

// Lines and frames that must show on either background: light on a dark chart, dark on a light one.
QColor contrastingLine(const QColor& background) {
    return background.lightnessF() < 0.5 ? QColor(Qt::white) : QColor(Qt::black);
}

QFont marksFont() {
    return arial(11);
}

} // namespace

BarChart::BarChart(QWidget* parent) : QWidget(parent) {
    settings_.titleFont = arial(16, true);
    settings_.labelsFont = arial(11);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BarChart::setSettings(const ChartSettings& settings) {
    settings_ = settings;
    update();
}

void BarChart::setBackgroundColor(const QColor& color) {
    settings_.backgroundColor = color;
    update();
}

void BarChart::setLabelsColor(const QColor& color) {
    settings_.labelsColor = color;
    update();
}

BarSeries& BarChart::addSeries(const QString& name) {
    BarSeries& added = series_.emplace_back();
    added.name = name;
    update();
    return added;
}

void BarChart::Clear() {
    if (series_.empty())
        addSeries(QStringLiteral("Series1"));
    series_.front().points.clear();
    update();
}

void BarChart::Add(double value, const QString& label, const QColor& color) {
    if (series_.empty())
        addSeries(QStringLiteral("Series1"));
    series_.front().points.push_back(BarPoint{value, label, color});
    update();
}

void BarChart::setFormatSettings(const solvaren::FormatSettings& format) {
    format_ = format;
    update();
}

void BarChart::setMouseDownHandler(std::function<void(QMouseEvent&)> handler) {
    mouseDown_ = std::move(handler);
}

void BarChart::setMouseWheelHandler(std::function<void(QWheelEvent&)> handler) {
    mouseWheel_ = std::move(handler);
}

QString BarChart::markText(const BarSeries& series, const BarPoint& point,
                           const solvaren::FormatSettings& format) {
    return QString::fromStdString(
        solvaren::FormatFloat(series.valueFormat.toStdString(), point.value, format));
}

namespace {

struct ValueScale {
    double scale = 0.0; // pixels per unit of value
    double base = 0.0;  // the height of the value zero
};

// The value scale leaves room over the highest bar for its top face and its mark, which hangs over the
// middle of the depth, and under the lowest negative bar for its mark.
ValueScale fitValues(const std::vector<BarPoint>& points, double plotTop, double plotBottom, double depth,
                     double markRoom) {
    double highest = 0.0;
    double lowest = 0.0;
    bool marksAbove = false;
    for (const BarPoint& point : points) {
        const double value = finiteOrZero(point.value);
        highest = std::max(highest, value);
        lowest = std::min(lowest, value);
        marksAbove = marksAbove || value >= 0;
    }
    const double roomAbove = marksAbove ? std::max(depth, depth / 2 + markRoom) : depth;
    const double roomBelow = lowest < 0 ? markRoom : 0.0;
    const double usable = std::max(0.0, plotBottom - plotTop - roomAbove - roomBelow);
    const double span = highest - lowest;
    const double scale = span > 0 ? usable / span : 0.0;
    // With nothing but zeros the bars lie flat on the bottom of the plot.
    return {scale, span > 0 ? plotTop + roomAbove + highest * scale : plotBottom};
}

// A mark hangs over the middle of its bar's top face, a negative bar's under its front, and stays inside the
// chart however high or low its bar is.
void placeMark(BarChartLayout::Bar& bar, const QFontMetricsF& metrics, double markHeight, double arrowLength,
               double depth, const QRectF& rect) {
    const double markWidth = std::round(metrics.horizontalAdvance(bar.markText) + 2 * markPaddingX + 1);
    const bool below = bar.value < 0;
    const double centre = (bar.left + bar.right) / 2;
    bar.markAnchor = below ? QPointF(centre, bar.bottom) : QPointF(centre + depth / 2, bar.top - depth / 2);
    bar.markLineEnd = below ? bar.markAnchor.y() + arrowLength : bar.markAnchor.y() - arrowLength;
    const double boxLeft = std::clamp(bar.markAnchor.x() - markWidth / 2, rect.left(),
                                      std::max(rect.left(), rect.right() - markWidth - 1));
    const double boxTop = std::clamp(below ? bar.markLineEnd : bar.markLineEnd - markHeight, rect.top(),
                                     std::max(rect.top(), rect.bottom() - markHeight - 1));
    bar.markBox =
        QRectF(std::round(boxLeft) + 0.5, std::round(boxTop) + 0.5, markWidth, std::round(markHeight));
}

} // namespace

BarChartLayout BarChart::computeLayout(const QPaintDevice* device, const QRectF& rect,
                                       const ChartSettings& settings, const std::vector<BarSeries>& series,
                                       const solvaren::FormatSettings& format) {
    BarChartLayout layout;
    layout.area = rect;

    // Title: one line, centred, on its own band across the chart.
    const QFontMetricsF titleMetrics(settings.titleFont, device);
    layout.titleBand =
        QRectF(rect.left(), rect.top() + outerMargin, rect.width(), titleMetrics.height() + 2 * titlePadding);
    layout.titleShown = !settings.title.isEmpty();

    const QFontMetricsF labelsMetrics(settings.labelsFont, device);
    const QFontMetricsF marksMetrics(marksFont(), device);
    const double sideMargin = rect.width() * sideMarginPercent / 100.0;
    const double plotLeft = rect.left() + sideMargin;
    const double plotRight = rect.right() - sideMargin;
    const double plotTop = layout.titleBand.bottom() + titleGap;
    const double labelsTop =
        rect.bottom() - rect.height() * bottomMarginPercent / 100.0 - labelsMetrics.height();
    const double plotBottom = labelsTop - labelsGap;
    const double plotWidth = std::max(0.0, plotRight - plotLeft);
    layout.plot = QRectF(plotLeft, plotTop, plotWidth, plotBottom - plotTop);

    if (series.empty() || series.front().points.empty() || plotBottom <= plotTop)
        return layout;
    const BarSeries& bars = series.front();

    // The bars stand in front of their depth, so the depth takes its share of the width.
    const double depth = std::min(plotWidth, plotBottom - plotTop) * settings.depthPercent / 100.0;
    const double slot = (plotWidth - depth) / static_cast<double>(bars.points.size());
    const double barWidth = slot * std::clamp(bars.barWidthPercent, 0, 100) / 100.0;
    const double markHeight = marksMetrics.height() + 2 * markPaddingY + 1;
    const double arrowLength = std::max(0, bars.arrowLength);
    const ValueScale values = fitValues(bars.points, plotTop, plotBottom, depth,
                                        bars.marksVisible ? arrowLength + markHeight : 0.0);

    layout.depth = depth;
    layout.slot = slot;
    layout.barWidth = barWidth;
    layout.baseLine = values.base;
    layout.scale = values.scale;
    layout.marksShown = bars.marksVisible;
    layout.markLineColor = contrastingLine(settings.backgroundColor);
    layout.markBackColor = bars.marksBackColor;

    layout.bars.reserve(bars.points.size());
    for (std::size_t i = 0; i < bars.points.size(); ++i) {
        const BarPoint& point = bars.points[i];
        BarChartLayout::Bar& bar = layout.bars.emplace_back();
        bar.value = finiteOrZero(point.value);
        bar.left = plotLeft + slot * static_cast<double>(i) + (slot - barWidth) / 2;
        bar.right = bar.left + barWidth;
        bar.top = bar.value >= 0 ? values.base - bar.value * values.scale : values.base;
        bar.bottom = bar.value >= 0 ? values.base : values.base - bar.value * values.scale;
        bar.color = point.color.isValid() ? point.color : bars.seriesColor;
        bar.label = point.label;
        bar.labelBox = QRectF((bar.left + bar.right) / 2 - slot / 2, labelsTop, slot, labelsMetrics.height());
        bar.markText = markText(bars, point, format);
        placeMark(bar, marksMetrics, markHeight, arrowLength, depth, rect);
    }
    return layout;
}

namespace {

void drawBackground(QPainter& painter, const BarChartLayout& layout, const ChartSettings& settings) {
    painter.fillRect(layout.area, settings.backgroundColor);
}

void drawTitle(QPainter& painter, const BarChartLayout& layout, const ChartSettings& settings) {
    if (!layout.titleShown)
        return;
    painter.fillRect(layout.titleBand, settings.titleBackColor);
    painter.setFont(settings.titleFont);
    painter.setPen(settings.titleColor);
    painter.drawText(layout.titleBand, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                     settings.title);
}

// Left to right, so that each bar hides the side of the one before it.
void drawBars(QPainter& painter, const BarChartLayout& layout) {
    const double depth = layout.depth;
    painter.setPen(Qt::NoPen);
    for (const BarChartLayout::Bar& bar : layout.bars) {
        // Front face: the lower part in the point's own colour, lightening towards the top.
        if (bar.bottom > bar.top) {
            QLinearGradient front(0, bar.top, 0, bar.bottom);
            front.setColorAt(0.0, lighter(bar.color, 0.55));
            front.setColorAt(0.45, bar.color);
            front.setColorAt(1.0, bar.color);
            painter.fillRect(QRectF(bar.left, bar.top, layout.barWidth, bar.bottom - bar.top), front);

            QLinearGradient side(0, bar.top - depth, 0, bar.bottom);
            side.setColorAt(0.0, lighter(bar.color, 0.65));
            side.setColorAt(0.45, lighter(bar.color, 0.18));
            side.setColorAt(1.0, lighter(bar.color, 0.18));
            painter.setBrush(side);
            painter.drawPolygon(
                QPolygonF({QPointF(bar.right, bar.top), QPointF(bar.right + depth, bar.top - depth),
                           QPointF(bar.right + depth, bar.bottom - depth), QPointF(bar.right, bar.bottom)}));
        }
        painter.setBrush(lighter(bar.color, 0.7));
        painter.drawPolygon(
            QPolygonF({QPointF(bar.left, bar.top), QPointF(bar.left + depth, bar.top - depth),
                       QPointF(bar.right + depth, bar.top - depth), QPointF(bar.right, bar.top)}));
    }
}

void drawLabels(QPainter& painter, const BarChartLayout& layout, const ChartSettings& settings) {
    painter.setFont(settings.labelsFont);
    painter.setPen(settings.labelsColor);
    for (const BarChartLayout::Bar& bar : layout.bars) {
        painter.drawText(bar.labelBox,
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, bar.label);
    }
}

// Last, over every bar.
void drawMarks(QPainter& painter, const BarChartLayout& layout) {
    if (!layout.marksShown)
        return;
    painter.setFont(marksFont());
    painter.setBrush(layout.markBackColor);
    for (const BarChartLayout::Bar& bar : layout.bars) {
        // Upright lines on the pixel grid need no antialiasing, which is most of their cost.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(layout.markLineColor, 1.0));
        painter.drawLine(bar.markAnchor, QPointF(bar.markAnchor.x(), bar.markLineEnd));
        painter.setPen(QPen(Qt::black, 1.0));
        painter.drawRect(bar.markBox);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.drawText(bar.markBox, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, bar.markText);
    }
}

} // namespace

void BarChart::Draw(QPainter& painter, const QRectF& rect, const ChartSettings& settings,
                    const std::vector<BarSeries>& series, const solvaren::FormatSettings& format) {
    const BarChartLayout layout = computeLayout(painter.device(), rect, settings, series, format);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Qt::NoPen);
    drawBackground(painter, layout, settings);
    drawTitle(painter, layout, settings);
    drawBars(painter, layout);
    drawLabels(painter, layout, settings);
    drawMarks(painter, layout);
    painter.restore();
}

QSize BarChart::sizeHint() const {
    return {201, 329};
}

void BarChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The chart paints all of its pixels, the window nothing beneath it. On a screen of fractional density
    // its edge can half cover a pixel of its own, which the smoothed drawing would leave half painted over
    // whatever the window's buffer held; such pixels take the background whole first.
    const qreal ratio = devicePixelRatioF();
    if (ratio != std::floor(ratio))
        painter.fillRect(rect().adjusted(-1, -1, 1, 1), settings_.backgroundColor);
    Draw(painter, rect(), settings_, series_, format_);
}

// The chart has no press handling of its own (no zoom, panning or selection); the press stops here, while
// a right-click's context-menu event, left to the default, still reaches the window.
void BarChart::mousePressEvent(QMouseEvent* event) {
    if (mouseDown_)
        mouseDown_(*event);
    event->accept();
}

// A wheel turn over the chart goes nowhere.
void BarChart::wheelEvent(QWheelEvent* event) {
    if (mouseWheel_)
        mouseWheel_(*event);
    event->accept();
}

} // namespace solvaren
