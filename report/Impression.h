#pragma once

#include "core/conversions.h"
#include "controls/BarChart.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QFontMetrics;
class QPainter;

namespace solvaren {

// The page is laid out in millimetres; its texts were fitted on the 96-dpi pixel grid of the screen.
inline constexpr double millimetresPerPixel = 0.264583;
inline constexpr double sheetWidth = 210.0;
inline constexpr double sheetHeight = 297.0;
inline constexpr double margin = 10.0;
inline constexpr double bandWidth = 189.97;
inline constexpr double bandHeight = 286.28;

// A length of the layout in whole pixels of the 96-dpi grid.
int toLayoutPixels(double millimetres);

// The lines a text element prints. The text is cut into words, each ending after a blank, a hyphen or a line
// break; words join the current line while it stays within boxWidth pixels (its measured width plus one
// pixel), a word that does not fit starts a new line, and a word wider than the whole box keeps only its
// leading characters that fit, the words after it starting a new line. Line breaks are not part of the
// lines returned.
QStringList breakTextLines(const QString& text, const QFontMetrics& metrics, int boxWidth);

// What a chart shows, as a plain value: its settings, its series with their points, and how its marks
// write numbers.
struct ChartContents {
    ChartSettings settings;
    std::vector<BarSeries> series;
    solvaren::FormatSettings format;
};

// A chart as the page holds it: a copy of a main-window chart's contents, in print colours.
struct ReportChart : ChartContents {
    QString name;
};

// Everything one page prints, taken from the main window in one step before the printer is asked for: the
// fourteen texts in the order they are copied, then both charts. The page is drawn from this value alone,
// so nothing done in the window while the page is being produced reaches the paper.
struct ReportSnapshot {
    QString name;
    QString firstName;
    QString birthDate; // as the masked field shows it, slashes and blanks included
    QString examinationDate;
    QString sex;
    QString height;
    QString weight;
    QString activity;
    QString black;
    QString harris;
    QString roza;
    QString needBlack;
    QString needHarris;
    QString needRoza;
    ChartContents basalChart;
    ChartContents needsChart;
};

// How a text element prints: Arial at pointSize, bold or regular, aligned within its box.
struct ReportTextStyle {
    int pointSize = 12;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// One element of the page template: where it lies on the band and what it prints.
class ReportElement {
public:
    enum class Kind { Text, FilledRectangle, Picture, ChartArea };

    using TextStyle = ReportTextStyle;

    // box: left, top, width, height in millimetres from the band's top-left corner.
    ReportElement(Kind kind, QString name, const QRectF& box, QString text = {}, TextStyle style = {},
                  QColor color = Qt::black, QString picture = {});
    virtual ~ReportElement() = default;
    ReportElement(const ReportElement&) = delete;
    ReportElement& operator=(const ReportElement&) = delete;

    Kind kind() const { return kind_; }
    const QString& name() const { return name_; }
    const QRectF& box() const { return box_; }

    QString caption() const { return text_; }
    void setCaption(const QString& text) { text_ = text; }

    const TextStyle& style() const { return style_; }
    // The element's font at its size on the 96-dpi screen (12 pt is 16 px), as its text is measured.
    QFont font() const;
    // The text colour, or the fill of a filled rectangle.
    const QColor& color() const { return color_; }
    // The resource the picture is read from.
    const QString& picture() const { return picture_; }

private:
    Kind kind_;
    QString name_;
    QRectF box_;
    QString text_;
    TextStyle style_;
    QColor color_;
    QString picture_;
};

// A chart area: hosts one chart, drawn scaled to the area's box.
class ReportChartArea final : public ReportElement {
public:
    ReportChartArea(QString name, const QRectF& box, QString chartName);

    ReportChart& chart() { return chart_; }
    const ReportChart& chart() const { return chart_; }

private:
    ReportChart chart_;
};

} // namespace solvaren

// The one-page A4 report, never shown on screen, printed on the default printer.
class TQuickReportImage : public QObject {
    Q_OBJECT
public:
    explicit TQuickReportImage(QObject* parent = nullptr);
    ~TQuickReportImage() override;

    // Becomes the print job's document name in the system's print queue.
    static inline const QString reportTitle = QStringLiteral(" Aperçu avant impression");

    // A4 portrait, 10 mm margins. The band is taller than the space between the margins, so the page is
    // drawn in full-page mode, the band placed at the margins by the drawing itself.
    static QPageLayout pageLayout();

    // The template's elements in drawing order, each drawn over those before it.
    const std::vector<std::unique_ptr<solvaren::ReportElement>>& elements() const { return elements_; }
    const solvaren::ReportElement* element(const QString& name) const;

    // Takes snapshot as the page's contents: the fourteen value fields in their order, then both charts
    // through the need-data handler. The report keeps them until the next snapshot.
    void fill(const solvaren::ReportSnapshot& snapshot);

    // Draws the page as it is filled with painter on its device, whose origin must be the sheet's top-left
    // corner: one logical unit is made one millimetre of the sheet from the device's resolution.
    void drawPage(QPainter& painter) const;

    // Fills the page from snapshot, then prints it on the system's default printer, without dialog,
    // preview or progress window. Throws solvaren::Failure when the print service does not answer, there is
    // no default printer or the printing system fails; the value fields keep the snapshot's texts. Once
    // ending() says the program is ending, the run stops, removes its files and returns without printing.
    void print(const solvaren::ReportSnapshot& snapshot, const std::function<bool()>& ending = {});

    // Need-data handler: copies both charts of the snapshot the page was handed into its chart areas, in
    // print colours.
    void QuickRepNeedData();
    // Replaces the settings and series of the chart hosted by area with those of source.
    void CopyChartToReport(const solvaren::ChartContents& source, solvaren::ReportChartArea& area);

    // The value fields, filled by the print command before every run.
    solvaren::ReportElement* QRLabel2 = nullptr;
    solvaren::ReportElement* QRLabel3 = nullptr;
    solvaren::ReportElement* QRLabel4 = nullptr;
    solvaren::ReportElement* QRLabel5 = nullptr;
    solvaren::ReportElement* QRLabel40 = nullptr;
    solvaren::ReportElement* QRLabel42 = nullptr;
    solvaren::ReportElement* QRLabel43 = nullptr;
    solvaren::ReportElement* QRLabel45 = nullptr;
    solvaren::ReportElement* QRLabel8 = nullptr;
    solvaren::ReportElement* QRLabel10 = nullptr;
    solvaren::ReportElement* QRLabel12 = nullptr;
    solvaren::ReportElement* QRLabel18 = nullptr;
    solvaren::ReportElement* QRLabel6 = nullptr;
    solvaren::ReportElement* QRLabel37 = nullptr;

    solvaren::ReportChartArea* QRChart1 = nullptr;
    solvaren::ReportChartArea* QRChart2 = nullptr;
    solvaren::ReportChart* QRDBChart1 = nullptr;
    solvaren::ReportChart* QRDBChart2 = nullptr;

private:
    solvaren::ReportElement* add(std::unique_ptr<solvaren::ReportElement> element);
    static bool answerTheWindowMeanwhile(const std::function<bool()>& ending);
    void drawBand(QPainter& painter) const;

    std::vector<std::unique_ptr<solvaren::ReportElement>> elements_;
    solvaren::ReportSnapshot snapshot_;
};

extern TQuickReportImage* QuickReportImage;
