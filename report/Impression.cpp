/*
 * Builds a one-page A4 report as a list of elements placed in millimetres, draws it with a
 * QPainter and sends it to the default printer through a module loaded at run time. The
 * constructor creates the elements and keeps pointers to the fields and charts that change;
 * elements_ owns them all. print() fills these from a snapshot, then gives the module a callback
 * to drawPage(), which scales the painter to millimetres and has drawBand() paint the elements in
 * list order. Text is broken into lines on a grid of layout pixels and then scaled to the device,
 * so a printer's resolution does not move the line breaks. A print that does not succeed ends as a
 * Failure with French text, unless it was abandoned.
 */
#include "report/Impression.h"

#include "controls/Palette.h"
#include "controls/ScreenFont.h"
#include "core/failure.h"
#include "report/PrintingModule.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QLibrary>
#include <QPainter>

#include <cmath>
#include <string>
#include <utility>

using namespace solvaren;

TQuickReportImage* QuickReportImage = nullptr;

namespace solvaren {

// Rounds to the nearest pixel, halves away from zero. Truncating would cost a pixel wherever a box
// size given to two decimals falls just short of a whole one.
int toLayoutPixels(double millimetres) {
    return static_cast<int>(std::lround(millimetres / millimetresPerPixel));
}

namespace {

// A line may break after these characters, which stay at the end of their word. A no-break space
// or a tab does not end a word.
bool endsWord(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('\n');
}

// A word cut after "\n" still carries it, with the "\r" of a "\r\n" pair before it; left in place,
// they would be measured and drawn with the text.
QString withoutLineBreak(QString word) {
    while (word.endsWith(QLatin1Char('\n')) || word.endsWith(QLatin1Char('\r')))
        word.chop(1);
    return word;
}

} // namespace

// Greedy wrapping: words are added to the line while it fits, and a trailing blank counts in the
// width. "Poids corporel" splits into "Poids " and "corporel", giving one line if both fit
// together and two otherwise. An empty text gives no lines.
QStringList breakTextLines(const QString& text, const QFontMetrics& metrics, int boxWidth) {
    // One pixel stays spare: in a box of 53 pixels a line of 52 fits and a line of 53 does not.
    const auto fits = [&](const QString& line) { return metrics.horizontalAdvance(line) + 1 <= boxWidth; };
    QStringList lines;
    QString line;
    // Tells whether line holds something not yet appended. Without it, a first word too wide for
    // the box, or a text ending in a newline, would add an empty line.
    bool lineOpen = false;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !endsWord(text[end]))
            ++end;
        // The ending character goes with its word. Taking it also moves start forward when two
        // blanks follow each other, so the loop cannot stall: "a  b" gives "a ", " " and "b".
        if (end < text.size())
            ++end;
        const QString word = text.mid(start, end - start);
        start = end;
        const bool breaksLine = word.endsWith(QLatin1Char('\n'));
        const QString printed = withoutLineBreak(word);

        // The joined text is measured, not the sum of the two widths, which kerning can make
        // different.
        if (fits(line + printed)) {
            line += printed;
            lineOpen = true;
        } else {
            if (lineOpen)
                lines.append(line);
            line.clear();
            lineOpen = false;
            if (fits(printed)) {
                line = printed;
                lineOpen = true;
            } else {
                // A word too wide even for a line of its own is cut to the leading characters that
                // fit; the rest of it is not printed.
                QString cut;
                for (const QChar c : printed) {
                    if (!fits(cut + c))
                        break;
                    cut += c;
                }
                // The cut word's line is already complete, so the newline test below is skipped: a
                // word ending in a newline would otherwise add an empty line after it.
                lines.append(cut);
                continue;
            }
        }
        // A newline closes the line even when nothing is on it, so "a\n\nb" gives "a", an empty
        // line and "b".
        if (breaksLine) {
            lines.append(line);
            line.clear();
            lineOpen = false;
        }
    }
    if (lineOpen)
        lines.append(line);
    return lines;
}

} // namespace solvaren

namespace {

using solvaren::millimetresPerPixel;
using solvaren::toLayoutPixels;
using Kind = ReportElement::Kind;
using Style = ReportElement::TextStyle;

constexpr Style staticText{12, false, Qt::AlignLeft};
constexpr Style heading{12, true, Qt::AlignLeft};
constexpr Style valueField{12, true, Qt::AlignRight};
constexpr Style unit{12, true, Qt::AlignRight};
constexpr Style footer{12, false, Qt::AlignHCenter};
constexpr Style Title{18, false, Qt::AlignHCenter};

// An image keeps its resolution in dots per metre, finer than the whole dots per inch a device reports.
double dotsPerMillimetreX(const QPaintDevice& device) {
    // The device type is tested first because the cast to QImage is valid for an image alone.
    if (device.devType() == QInternal::Image)
        return static_cast<const QImage&>(device).dotsPerMeterX() / 1000.0;
    // An inch is 25.4 mm, so 300 dots per inch give about 11.81 dots per millimetre.
    return device.logicalDpiX() / 25.4;
}

// Kept apart from the horizontal figure because a device may have a different resolution in each
// direction.
double dotsPerMillimetreY(const QPaintDevice& device) {
    if (device.devType() == QInternal::Image)
        return static_cast<const QImage&>(device).dotsPerMeterY() / 1000.0;
    return device.logicalDpiY() / 25.4;
}

// Expects a painter whose unit is the millimetre. The box is filled white even when the caption is
// empty, so it covers whatever was drawn there before.
void drawTextElement(QPainter& painter, const ReportElement& element) {
    const QRectF& box = element.box();
    painter.fillRect(box, Qt::white);

    const QFont font = element.font();
    // These metrics, taken without the target device, settle the line breaks and the line spacing;
    // the device's own metrics further down serve for the horizontal position.
    const QFontMetrics screen(font);
    const QStringList lines =
        solvaren::breakTextLines(element.caption(), screen, toLayoutPixels(box.width()));
    const int boxHeight = toLayoutPixels(box.height());

    painter.save();
    // From here the origin is the box's corner and one unit is one layout pixel, so the font size
    // and the line height apply as they are.
    painter.translate(box.topLeft());
    painter.scale(millimetresPerPixel, millimetresPerPixel);
    painter.setFont(font);
    painter.setPen(element.color());
    const QFontMetricsF device(font, painter.device());
    const double width = box.width() / millimetresPerPixel;
    const Qt::Alignment alignment = element.style().alignment;
    // A line is drawn when its full height fits: with lines of 18 pixels in a box of 20, the first
    // is drawn and the second, ending at 36, is left out.
    for (int i = 0; i < lines.size() && (i + 1) * screen.height() <= boxHeight; ++i) {
        // Positioned by hand: Qt's own alignment would leave trailing blanks out of the line's width.
        const double lineWidth = device.horizontalAdvance(lines[i]);
        // In a width of 200, a line of 150 starts at 0 when left-aligned, at 50 when right-aligned
        // and at 25 when centred.
        double x = 0.0;
        if (alignment & Qt::AlignRight)
            x = width - lineWidth;
        else if (alignment & Qt::AlignHCenter)
            x = (width - lineWidth) / 2.0;
        // drawText() takes the baseline, hence the ascent: with a height of 18 and an ascent of
        // 15, the second line's baseline is at 33.
        painter.drawText(QPointF(x, i * screen.height() + screen.ascent()), lines[i]);
    }
    painter.restore();
}

// The picture keeps its own size, one image pixel to one layout pixel, and is not stretched to its
// box: what exceeds the box is clipped. A picture that cannot be loaded draws nothing.
void drawPicture(QPainter& painter, const ReportElement& element) {
    const QImage picture(element.picture());
    if (picture.isNull())
        return;
    painter.save();
    painter.setClipRect(element.box(), Qt::IntersectClip);
    painter.drawImage(QRectF(element.box().topLeft(), QSizeF(picture.width() * millimetresPerPixel,
                                                             picture.height() * millimetresPerPixel)),
                      picture);
    painter.restore();
}

// The chart is drawn at a whole number of layout pixels, then scaled by the small remainder so
// that it fills its box exactly. The box must round to at least one pixel each way, since the
// rounded size is the divisor.
void drawChartArea(QPainter& painter, const ReportChartArea& area) {
    const QRectF& box = area.box();
    const QSizeF chartSize(toLayoutPixels(box.width()), toLayoutPixels(box.height()));
    painter.save();
    // Intersecting keeps any clip the caller has already set on the painter.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.translate(box.topLeft());
    painter.scale(box.width() / chartSize.width(), box.height() / chartSize.height());
    BarChart::Draw(painter, QRectF(QPointF(0.0, 0.0), chartSize), area.chart().settings, area.chart().series,
                   area.chart().format);
    painter.restore();
}

// The printing module, loaded at the first print and kept once it works: it lies where the build and the
// installation both put it, relative to the program's own folder.
printing::PrintFunction printingModule() {
    // Built on the first call, since applicationDirPath() needs the application object to exist.
    static QLibrary module(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" SOLVAREN_PRINTING_MODULE));
    // resolve() loads the library if needed and gives null both when loading fails and when the
    // entry point is absent, so one test covers the two cases.
    const auto print = reinterpret_cast<printing::PrintFunction>(module.resolve(printing::printEntryPoint));
    if (print != nullptr)
        return print;
    // Missing or broken: let it go, so that the next print looks for it again and finds it once it is back.
    module.unload();
    return nullptr;
}

} // namespace

namespace solvaren {

ReportElement::ReportElement(Kind kind, QString name, const QRectF& box, QString text, TextStyle style,
                             QColor color, QString picture)
    : kind_(kind), name_(std::move(name)), box_(box), text_(std::move(text)), style_(style), color_(color),
      picture_(std::move(picture)) {}

// Points become pixels at 96 per inch: 12 gives 16 and 18 gives 24. The multiplication must come
// first, as 96 / 72 in integers is 1.
QFont ReportElement::font() const {
    return resolvedFont(QStringLiteral("Arial"), style_.pointSize * 96 / 72, style_.bold);
}

ReportChartArea::ReportChartArea(QString name, const QRectF& box, QString chartName)
    : ReportElement(Kind::ChartArea, std::move(name), box) {
    chart_.name = std::move(chartName);
    chart_.series.emplace_back().name = QStringLiteral("Series1");
}

} // namespace solvaren

// Boxes are left, top, width and height in millimetres within the band. The order of the calls is
// the drawing order, and a text box paints itself white, so moving a call can hide a neighbour
// that overlaps it.
TQuickReportImage::TQuickReportImage(QObject* parent) : QObject(parent) {
    const auto text = [this](const char* name, const QRectF& box, const QString& caption, Style style) {
        return add(
            std::make_unique<ReportElement>(Kind::Text, QString::fromLatin1(name), box, caption, style));
    };
    const auto strip = [this](const char* name, const QRectF& box, const QColor& color) {
        add(std::make_unique<ReportElement>(Kind::FilledRectangle, QString::fromLatin1(name), box, QString(),
                                            Style{}, color));
    };
    const auto chartArea = [this](const char* name, const QRectF& box, const char* chartName) {
        return static_cast<ReportChartArea*>(add(std::make_unique<ReportChartArea>(
            QString::fromLatin1(name), box, QString::fromLatin1(chartName))));
    };
    const QString placeholder = QStringLiteral("Nom");

    text("QRLabel14", {35.98, 44.19, 53.18, 5.03}, QStringLiteral("Nom"), staticText);
    text("QRLabel15", {35.98, 50.54, 53.18, 5.03}, QStringLiteral("Prénom"), staticText);
    text("QRLabel16", {35.98, 56.89, 53.18, 5.03}, QStringLiteral("Date de naissance"), staticText);
    text("QRLabel22", {35.98, 207.17, 72.23, 5.03}, QStringLiteral("Formule de HARRIS et BENEDICT"),
         staticText);
    text("QRLabel23", {35.98, 213.52, 65.35, 5.03}, QStringLiteral("Formule de ROZA et SHIZGAL"), staticText);
    // The value fields without a unit, the units and the right-hand chart share one right edge:
    // 114.30 + 53.18 = 167.48, as do 158.75 + 8.73 and 103.72 + 63.76. A change to one column has
    // to keep that sum.
    QRLabel2 = text("QRLabel2", {114.30, 44.19, 53.18, 5.29}, placeholder, valueField);
    QRLabel3 = text("QRLabel3", {114.30, 50.54, 53.18, 5.29}, placeholder, valueField);
    QRLabel4 = text("QRLabel4", {114.30, 56.89, 53.18, 5.29}, placeholder, valueField);
    QRLabel8 = text("QRLabel8", {131.23, 200.82, 23.55, 5.29}, placeholder, valueField);
    text("QRLabel9", {35.98, 226.22, 53.18, 5.03}, QStringLiteral("Formule de BLACK"), staticText);
    QRLabel10 = text("QRLabel10", {131.23, 207.17, 23.55, 5.29}, placeholder, valueField);
    QRLabel12 = text("QRLabel12", {131.23, 213.52, 23.55, 5.29}, placeholder, valueField);
    QRLabel18 = text("QRLabel18", {131.23, 226.22, 23.55, 5.29}, placeholder, valueField);
    QRChart1 = chartArea("QRChart1", {35.72, 93.93, 63.76, 99.75}, "QRDBChart1");
    text("QRLabel27", {35.98, 200.82, 53.18, 5.03}, QStringLiteral("Formule de Black"), staticText);
    text("QRLabel17", {35.98, 63.24, 53.18, 5.03}, QStringLiteral("Date de l' examen"), staticText);
    QRLabel5 = text("QRLabel5", {114.30, 63.24, 53.18, 5.29}, placeholder, valueField);
    text("QRLabel29", {158.75, 207.17, 8.73, 5.29}, QStringLiteral("kcal"), unit);
    text("QRLabel30", {158.75, 213.52, 8.73, 5.29}, QStringLiteral("kcal"), unit);
    text("QRLabel31", {156.63, 226.22, 10.85, 5.29}, QStringLiteral("kcal/j"), unit);
    text("QRLabel11", {14.82, 264.32, 173.83, 5.03},
         QStringLiteral("Logiciel développé par le Docteur VELDRANE"), footer);
    text("QRLabel26", {14.82, 27.25, 173.83, 7.41}, QStringLiteral("Calcul du métabolisme de base"), Title);
    QRLabel6 = text("QRLabel6", {131.23, 232.57, 23.55, 5.29}, placeholder, valueField);
    // This box ends at 4.23 + 23.55 = 27.78, below the top of the title QRLabel26 at 27.25. Added
    // after the title, the picture is not covered by the title's white fill.
    add(std::make_unique<ReportElement>(Kind::Picture, QStringLiteral("QRImage2"),
                                        QRectF(40.22, 4.23, 123.03, 23.55), QString(), Style{}, Qt::black,
                                        QStringLiteral(":/art/report-logo.jpg")));
    strip("QRLabel20", {0.26, 0.00, 13.23, 40.48}, palette::amber);
    strip("QRLabel24", {0.26, 42.33, 13.23, 235.21}, palette::windowColor);
    text("QRLabel25", {35.98, 195.26, 53.18, 5.29}, QStringLiteral("Métabolisme de base"), heading);
    text("QRLabel32", {35.98, 232.57, 72.23, 5.03}, QStringLiteral("Formule de HARRIS et BENEDICT"),
         staticText);
    text("QRLabel35", {158.75, 200.82, 8.73, 5.29}, QStringLiteral("kcal"), unit);
    text("QRLabel28", {156.63, 232.57, 10.85, 5.29}, QStringLiteral("kcal/j"), unit);
    text("QRLabel36", {35.98, 69.59, 53.18, 5.03}, QStringLiteral("Sexe du sujet"), staticText);
    text("QRLabel38", {35.98, 75.94, 53.18, 5.03}, QStringLiteral("Taille"), staticText);
    text("QRLabel39", {35.98, 82.29, 53.18, 5.03}, QStringLiteral("Poids corporel"), staticText);
    QRLabel40 = text("QRLabel40", {114.30, 69.59, 53.18, 5.29}, placeholder, valueField);
    QRLabel42 = text("QRLabel42", {120.65, 75.94, 38.36, 5.29}, placeholder, valueField);
    QRLabel43 = text("QRLabel43", {120.65, 82.29, 38.36, 5.29}, placeholder, valueField);
    text("QRLabel19", {160.87, 75.94, 6.61, 5.29}, QStringLiteral("cm"), unit);
    text("QRLabel33", {160.87, 82.29, 6.61, 5.29}, QStringLiteral("kg"), unit);
    QRChart2 = chartArea("QRChart2", {103.72, 93.93, 63.76, 99.75}, "QRDBChart2");
    text("QRLabel7", {35.98, 220.66, 72.23, 5.29}, QStringLiteral("Besoins énergétiques journaliers"),
         heading);
    text("QRLabel34", {35.98, 238.92, 59.53, 5.03}, QStringLiteral("Formule de ROZA et SHIZGAL"), staticText);
    QRLabel37 = text("QRLabel37", {131.23, 238.92, 23.55, 5.29}, placeholder, valueField);
    text("QRLabel41", {156.63, 238.92, 10.85, 5.29}, QStringLiteral("kcal/j"), unit);
    text("QRLabel44", {35.98, 88.64, 53.18, 5.03}, QStringLiteral("Niveau d' activité physique"), staticText);
    // Its bottom, 88.64 + 5.29 = 93.93, is exactly the top of both charts. It is drawn after them,
    // so a taller box would paint white over the second one.
    QRLabel45 = text("QRLabel45", {127.00, 88.64, 40.48, 5.29}, QString(), valueField);
    text("QRLabel46", {14.82, 33.60, 173.83, 7.41}, QStringLiteral("et des besoins énergétiques journaliers"),
         Title);

    // These point into the chart areas held by elements_ and live as long as they do.
    QRDBChart1 = &QRChart1->chart();
    QRDBChart2 = &QRChart2->chart();
}

TQuickReportImage::~TQuickReportImage() = default;

// Takes ownership and returns a plain pointer that stays valid as the list grows: the vector may
// move its unique_ptrs, but not the elements they point to.
ReportElement* TQuickReportImage::add(std::unique_ptr<ReportElement> element) {
    elements_.push_back(std::move(element));
    return elements_.back().get();
}

// Returns the first element with exactly this name, or null when there is none.
const ReportElement* TQuickReportImage::element(const QString& name) const {
    for (const auto& element : elements_) {
        if (element->name() == name)
            return element.get();
    }
    return nullptr;
}

QPageLayout TQuickReportImage::pageLayout() {
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10.0, 10.0, 10.0, 10.0),
                       QPageLayout::Millimeter);
    // In full page mode the painter's origin is the corner of the sheet. drawPage() adds the
    // margin itself, so in standard mode the margin would count twice.
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

void TQuickReportImage::drawPage(QPainter& painter) const {
    painter.save();
    // Scaling comes before the shift so that the margin is in millimetres; the other way round it
    // would be a few device dots. The painter must already be active on its device.
    painter.scale(dotsPerMillimetreX(*painter.device()), dotsPerMillimetreY(*painter.device()));
    painter.translate(solvaren::margin, solvaren::margin);
    drawBand(painter);
    painter.restore();
}

void TQuickReportImage::drawBand(QPainter& painter) const {
    painter.fillRect(QRectF(0.0, 0.0, solvaren::bandWidth, solvaren::bandHeight), Qt::white);
    for (const auto& element : elements_) {
        switch (element->kind()) {
        case Kind::Text:
            drawTextElement(painter, *element);
            break;
        case Kind::FilledRectangle:
            painter.fillRect(element->box(), element->color());
            break;
        case Kind::Picture:
            drawPicture(painter, *element);
            break;
        case Kind::ChartArea:
            // The cast relies on the kind: ReportChartArea's constructor sets ChartArea, and a
            // plain ReportElement must not be given it.
            drawChartArea(painter, static_cast<const ReportChartArea&>(*element));
            break;
        }
    }
}

void TQuickReportImage::fill(const ReportSnapshot& snapshot) {
    // The copy is kept because QuickRepNeedData() takes the charts from it at the end.
    snapshot_ = snapshot;
    QRLabel2->setCaption(snapshot_.name);
    QRLabel3->setCaption(snapshot_.firstName);
    QRLabel4->setCaption(snapshot_.birthDate);
    QRLabel5->setCaption(snapshot_.examinationDate);
    QRLabel40->setCaption(snapshot_.sex);
    QRLabel42->setCaption(snapshot_.height);
    QRLabel43->setCaption(snapshot_.weight);
    QRLabel45->setCaption(snapshot_.activity);
    QRLabel8->setCaption(snapshot_.black);
    QRLabel10->setCaption(snapshot_.harris);
    QRLabel12->setCaption(snapshot_.roza);
    // Label numbers do not follow the page: the daily needs go to QRLabel18, QRLabel6 and
    // QRLabel37, at 226.22, 232.57 and 238.92 mm from the top.
    QRLabel18->setCaption(snapshot_.needBlack);
    QRLabel6->setCaption(snapshot_.needHarris);
    QRLabel37->setCaption(snapshot_.needRoza);
    QuickRepNeedData();
}

// Returns normally when the page was printed or the run abandoned; the other outcomes throw a
// Failure. The report stays filled with this snapshot either way.
void TQuickReportImage::print(const ReportSnapshot& snapshot, const std::function<bool()>& ending) {
    // The page is settled before the printing system is first asked anything: asking can take a while when
    // the print server is slow, and the window goes on answering the user meanwhile.
    fill(snapshot);

    const printing::PrintFunction printOnDefaultPrinter = printingModule();
    if (printOnDefaultPrinter == nullptr)
        throw solvaren::Failure("L'impression a échoué : le module d'impression n'a pas pu être chargé");
    // The callbacks hold this object and ending by reference, so they are valid only until print()
    // returns.
    const printing::PageRequest request{reportTitle, pageLayout(),
                                        [this](QPainter& painter) { drawPage(painter); },
                                        [&ending] { return answerTheWindowMeanwhile(ending); }};
    printing::Outcome outcome;
    printOnDefaultPrinter(request, outcome);

    using Status = printing::Outcome::Status;
    switch (outcome.status) {
    case Status::Printed:
    case Status::Abandoned:
        return;
    case Status::NoService:
        // pageMayComeOut chooses the wording, so that the user is not told nothing was printed
        // while a page may still arrive.
        throw solvaren::Failure(outcome.pageMayComeOut
                                    ? "Le service d'impression ne répond pas : la page peut encore sortir"
                                    : "Le service d'impression ne répond pas : rien n'a été imprimé");
    case Status::Garbled:
        throw solvaren::Failure(
            outcome.pageMayComeOut
                ? "Le service d'impression a donné une réponse illisible : la page peut encore sortir"
                : "Le service d'impression a donné une réponse illisible : rien n'a été imprimé");
    case Status::NoDefaultPrinter:
        throw solvaren::Failure("Aucune imprimante par défaut n'est choisie : rien n'a été imprimé");
    case Status::NoPrinter:
        throw solvaren::Failure("Aucune imprimante n'est disponible : rien n'a été imprimé");
    case Status::NotOpened:
        throw solvaren::Failure(
            QStringLiteral("L'impression a échoué : l'imprimante %1 n'a pas pu ouvrir le document")
                .arg(outcome.printerName)
                .toStdString());
    case Status::NotHandedOver:
        throw solvaren::Failure(QStringLiteral("L'impression a échoué : le document n'a pas pu être remis à "
                                               "l'imprimante %1")
                                    .arg(outcome.printerName)
                                    .toStdString());
    case Status::Refused:
        throw solvaren::Failure("L'impression a échoué : " + outcome.reason);
    }
}

bool TQuickReportImage::answerTheWindowMeanwhile(const std::function<bool()>& ending) {
    // The print run is synchronous, yet the window keeps handling the user's input between its steps, as
    // a report engine does while a page goes to a slow printer. Nothing handled here can change the page:
    // it was filled from the snapshot before the run asked the printer anything, and the window refuses a
    // print command while a run is going. A quit handled here ends the run at once.
    QCoreApplication::processEvents();
    // True lets the run go on. The test follows the event handling, so a quit handled just above
    // counts in this same call; an empty ending never stops the run.
    return !ending || !ending();
}

void TQuickReportImage::QuickRepNeedData() {
    // Copying comes before the colours are set, since it replaces the settings along with the rest
    // of the contents.
    CopyChartToReport(snapshot_.basalChart, *QRChart1);
    CopyChartToReport(snapshot_.needsChart, *QRChart2);
    // Print colours belong to the copies: white behind the bars, black labels under them. The title keeps
    // its band in the window colour.
    for (ReportChart* copy : {QRDBChart1, QRDBChart2}) {
        copy->settings.backgroundColor = Qt::white;
        copy->settings.labelsColor = Qt::black;
    }
}

// Assigns just the ChartContents part, in place: whatever ReportChart adds to it is untouched, and
// QRDBChart1 and QRDBChart2 go on pointing to the same charts.
void TQuickReportImage::CopyChartToReport(const ChartContents& source, ReportChartArea& area) {
    // The copies of an earlier run go: each report chart holds only those of the latest one.
    static_cast<ChartContents&>(area.chart()) = source;
}
