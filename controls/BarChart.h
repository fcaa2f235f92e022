#pragma once

#include "core/conversions.h"
#include "controls/Palette.h"
#include "controls/ScreenFont.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace solvaren {

// Chart-level settings: a plain value, so a printed copy of a chart can take them over whole.
struct ChartSettings {
    QString title;
    QFont titleFont = arial(16, true);
    QColor titleColor = Qt::white;
    QColor titleBackColor = palette::windowColor; // the title's own band: it keeps this colour on paper too
    QColor backgroundColor = palette::windowColor;
    QFont labelsFont = arial(11); // the point labels under the bars
    QColor labelsColor = Qt::white;
    int depthPercent = 12; // 3-D depth of the bars
    bool allowZoom = false;
    bool allowPanning = false;

    bool operator==(const ChartSettings&) const = default;
};

struct BarPoint {
    double value = 0.0;
    QString label;
    QColor color;

    bool operator==(const BarPoint&) const = default;
};

// One bar series with its marks: the value of each bar in a light-yellow box over it, joined to the bar by
// a line of arrowLength pixels.
struct BarSeries {
    QString name;
    bool marksVisible = true;
    QString valueFormat = QStringLiteral("#,##0.##");
    QColor marksBackColor = palette::marksBackColor;
    int arrowLength = 20;
    int barWidthPercent = 80;
    QColor seriesColor = palette::orange;
    std::vector<BarPoint> points;

    bool operator==(const BarSeries&) const = default;
};

// Where everything of one chart goes, in the units of the rectangle it is drawn into: computed first from
// the rectangle, the fonts and the values, then drawn step by step.
struct BarChartLayout {
    // One bar: its front face, the value it stands for and the colour it is drawn in, its label under the
    // plot and its mark, a box joined by an upright line to the middle of the top face (a negative bar's
    // hangs under its front).
    struct Bar {
        double left = 0.0;
        double right = 0.0;
        double top = 0.0;
        double bottom = 0.0;
        double value = 0.0; // as drawn: a value that is not finite stands as zero
        QColor color;
        QString label;
        QRectF labelBox;
        QString markText;
        QPointF markAnchor;
        double markLineEnd = 0.0; // the line runs upright from markAnchor to this height
        QRectF markBox;
    };

    QRectF area; // the whole chart, filled with its background
    QRectF titleBand;
    bool titleShown = false;
    QRectF plot;        // the room of the bars between the title and the labels
    double depth = 0.0; // the 3-D offset, as much to the right as upwards
    double slot = 0.0;  // the width given to each bar, its gaps included
    double barWidth = 0.0;
    double baseLine = 0.0; // the height of the value zero
    double scale = 0.0;    // pixels per unit of value
    bool marksShown = false;
    QColor markLineColor;
    QColor markBackColor;
    std::vector<Bar> bars; // empty when there is nothing to draw or no room for it
};

// A 3-D bar chart without walls, value axis, grid or legend, drawn by one routine on screen and on paper.
class BarChart : public QWidget {
    Q_OBJECT
public:
    explicit BarChart(QWidget* parent = nullptr);

    const ChartSettings& settings() const { return settings_; }
    void setSettings(const ChartSettings& settings);
    void setBackgroundColor(const QColor& color);
    void setLabelsColor(const QColor& color);

    const std::vector<BarSeries>& series() const { return series_; }
    BarSeries& addSeries(const QString& name);

    // On the first series: Clear removes every point; Add appends one. Both repaint the chart.
    void Clear();
    void Add(double value, const QString& label, const QColor& color);

    // The number formatting of the marks; the window sets the user's settings once.
    const solvaren::FormatSettings& formatSettings() const { return format_; }
    void setFormatSettings(const solvaren::FormatSettings& format);

    // Called on any button press before the chart's own handling, and on wheel turns (which then go no
    // further).
    void setMouseDownHandler(std::function<void(QMouseEvent&)> handler);
    void setMouseWheelHandler(std::function<void(QWheelEvent&)> handler);

    // Draws a chart into rect, given in pixels at 96 dpi of the chart's own size (map it onto the device
    // beforehand to print it larger).
    static void Draw(QPainter& painter, const QRectF& rect, const ChartSettings& settings,
                     const std::vector<BarSeries>& series, const solvaren::FormatSettings& format);

    // The layout that Draw draws; device gives the resolution of the fonts (none: the screen's).
    static BarChartLayout computeLayout(const QPaintDevice* device, const QRectF& rect,
                                        const ChartSettings& settings, const std::vector<BarSeries>& series,
                                        const solvaren::FormatSettings& format);

    // The text of a point's mark: its value in the series' format.
    static QString markText(const BarSeries& series, const BarPoint& point,
                            const solvaren::FormatSettings& format);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    ChartSettings settings_;
    std::vector<BarSeries> series_;
    solvaren::FormatSettings format_;
    std::function<void(QMouseEvent&)> mouseDown_;
    std::function<void(QWheelEvent&)> mouseWheel_;
};

} // namespace solvaren
