#pragma once

// Reading a printed page back: the words pdftotext finds with their boxes, and the check that every text
// element of the report prints where it belongs.

#include "report/Impression.h"
#include "controls/BarChart.h"

#include <QColor>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cmath>
#include <iterator>
#include <optional>

namespace pagetext {

inline constexpr double pointsPerMillimetre = 72.0 / 25.4;

// Runs a tool to its end; its standard output, nothing when it failed.
inline std::optional<QString> runTool(const QString& program, const QStringList& arguments,
                                      int timeoutMs = 60000) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString commandOutput(const QString& program, const QStringList& arguments) {
    return runTool(program, arguments).value_or(QString());
}

// A word found on the page, its box in millimetres from the sheet's top-left corner.
struct PageWord {
    QString text;
    QRectF box;
};

inline QList<PageWord> wordsOf(const QString& pdf) {
    const QString xhtml =
        commandOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re"));
    QList<PageWord> words;
    for (auto it = word.globalMatch(xhtml); it.hasNext();) {
        const auto match = it.next();
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        QString text = match.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.append({text, QRectF(topLeft / pointsPerMillimetre, bottomRight / pointsPerMillimetre)});
    }
    return words;
}

// The box of an element on the sheet.
inline QRectF sheetBox(const solvaren::ReportElement& element) {
    return element.box().translated(solvaren::margin, solvaren::margin);
}

// The words whose centre lies in box, in reading order.
inline QList<PageWord> wordsIn(const QList<PageWord>& words, const QRectF& box) {
    QList<PageWord> inside;
    for (const PageWord& word : words) {
        if (box.contains(word.box.center()))
            inside.append(word);
    }
    return inside;
}

inline QString joined(const QList<PageWord>& words) {
    QStringList texts;
    for (const PageWord& word : words)
        texts.append(word.text);
    return texts.join(QLatin1Char(' '));
}

// Every text element of report against the page: its words (the caption, or printed[name] for a text that
// prints shortened, as it is cut) in its own box, the first line at the box's top, aligned as the element
// says. Returns the differences found.
inline QStringList checkTextElements(const QList<PageWord>& words, const TQuickReportImage& report,
                                     const QHash<QString, QString>& printed) {
    QStringList problems;
    for (const auto& element : report.elements()) {
        if (element->kind() != solvaren::ReportElement::Kind::Text)
            continue;
        const QString name = element->name();
        const QRectF box = sheetBox(*element);
        const QString printedText = printed.value(name, element->caption());
        const QString expected = printedText.simplified();
        const QList<PageWord> inside = wordsIn(words, box);
        if (joined(inside) != expected) {
            problems.append(
                QStringLiteral("%1: \"%2\" instead of \"%3\"").arg(name, joined(inside), expected));
            continue;
        }
        if (inside.isEmpty())
            continue;
        if (std::abs(inside.first().box.top() - box.top()) > 0.6)
            problems.append(QStringLiteral("%1: top at %2 mm, box at %3")
                                .arg(name)
                                .arg(inside.first().box.top())
                                .arg(box.top()));
        const Qt::Alignment alignment = element->style().alignment;
        // A right-aligned text ending in blanks ends left of the box's edge.
        const bool trailingBlanks = printedText.endsWith(QLatin1Char(' '));
        if (alignment & Qt::AlignLeft) {
            if (std::abs(inside.first().box.left() - box.left()) > 0.4)
                problems.append(QStringLiteral("%1: left at %2 mm, box at %3")
                                    .arg(name)
                                    .arg(inside.first().box.left())
                                    .arg(box.left()));
        } else if ((alignment & Qt::AlignRight) && !trailingBlanks) {
            if (std::abs(inside.last().box.right() - box.right()) > 0.3)
                problems.append(QStringLiteral("%1: right at %2 mm, box at %3")
                                    .arg(name)
                                    .arg(inside.last().box.right())
                                    .arg(box.right()));
        } else if (alignment & Qt::AlignHCenter) {
            const double middle = (inside.first().box.left() + inside.last().box.right()) / 2.0;
            if (std::abs(middle - box.center().x()) > 0.5)
                problems.append(QStringLiteral("%1: centred at %2 mm, box at %3")
                                    .arg(name)
                                    .arg(middle)
                                    .arg(box.center().x()));
        }
    }
    return problems;
}

// A text without its blanks: pdftotext splits words at some blanks and drops the narrow ones that group a
// mark's digits.
inline QString withoutBlanks(QString text) {
    text.removeIf([](QChar c) { return c.isSpace() || c.category() == QChar::Separator_Space; });
    return text;
}

// The fourteen value fields of the page against the texts expected in them, in the order the page is
// filled (name first, daily needs by ROZA last), each cut as the page cuts a text wider than its box.
// layout gives the boxes and fonts. Returns the differences found.
inline QStringList checkValueFields(const QList<PageWord>& words, const TQuickReportImage& layout,
                                    const QStringList& expected) {
    const solvaren::ReportElement* const fields[] = {
        layout.QRLabel2,  layout.QRLabel3,  layout.QRLabel4,  layout.QRLabel5, layout.QRLabel40,
        layout.QRLabel42, layout.QRLabel43, layout.QRLabel45, layout.QRLabel8, layout.QRLabel10,
        layout.QRLabel12, layout.QRLabel18, layout.QRLabel6,  layout.QRLabel37};
    QStringList problems;
    if (expected.size() != qsizetype(std::size(fields)))
        return {QStringLiteral("%1 texts expected for 14 fields").arg(expected.size())};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        const solvaren::ReportElement& field = *fields[i];
        const QString full = expected[qsizetype(i)];
        const QString printed = solvaren::breakTextLines(full, QFontMetrics(field.font()),
                                                         solvaren::toLayoutPixels(field.box().width()))
                                    .value(0)
                                    .simplified();
        const QString found = joined(wordsIn(words, sheetBox(field)));
        if (found != printed)
            problems.append(QStringLiteral("%1: \"%2\", expected \"%3\" of \"%4\"")
                                .arg(field.name(), found, printed, full));
    }
    return problems;
}

// A chart area of the page against the chart it should show: its title, and each bar's label and mark.
// Returns the differences found.
inline QStringList checkChartArea(const QList<PageWord>& words, const solvaren::ReportChartArea& area,
                                  const solvaren::ChartContents& chart) {
    QStringList problems;
    const QString inArea = joined(wordsIn(words, sheetBox(area)));
    if (!inArea.contains(chart.settings.title))
        problems.append(
            QStringLiteral("%1: no title \"%2\" in \"%3\"").arg(area.name(), chart.settings.title, inArea));
    // The marks stand at their bars' heights, so they are looked for one by one, not in a line.
    const QString packed = withoutBlanks(inArea);
    for (const solvaren::BarSeries& series : chart.series) {
        for (const solvaren::BarPoint& point : series.points) {
            const QString mark = withoutBlanks(solvaren::BarChart::markText(series, point, chart.format));
            if (!packed.contains(point.label) || !packed.contains(mark))
                problems.append(QStringLiteral("%1: no bar \"%2\" marked \"%3\" in \"%4\"")
                                    .arg(area.name(), point.label, mark, inArea));
        }
    }
    return problems;
}

// The colour at a point given in millimetres of an image of the sheet with perMillimetre pixels per mm.
inline QColor pixelAt(const QImage& image, double perMillimetre, double xMm, double yMm) {
    return image.pixelColor(static_cast<int>(xMm * perMillimetre), static_cast<int>(yMm * perMillimetre));
}

inline bool isNear(const QColor& a, const QColor& b, int tolerance = 8) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

inline QString describe(const QColor& color) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

// Colours of the sheet at points of the page, in millimetres from the sheet's top-left corner.
struct Probe {
    const char* where;
    double x, y;
    QColor color;
};

inline const QColor amber(255, 209, 87);
inline const QColor windowColor(77, 77, 57);

// The strips, the band's white and the charts' white background in print colours.
inline QList<Probe> stripAndChartProbes() {
    return {
        {"band's left edge", 10.3, 291.0, Qt::white},
        {"band's right edge", 199.7, 100.0, Qt::white},
        {"amber strip", 16.9, 30.0, amber},
        {"amber strip's top", 16.9, 10.3, amber},
        {"amber strip's left edge", 10.6, 30.0, amber},
        {"amber strip's right edge", 23.2, 30.0, amber},
        {"right of the amber strip", 23.9, 30.0, Qt::white},
        {"amber strip's bottom", 16.9, 50.2, amber},
        {"between the strips", 16.9, 51.4, Qt::white},
        {"dark strip's top", 16.9, 52.7, windowColor},
        {"dark strip", 16.9, 150.0, windowColor},
        {"dark strip's bottom", 16.9, 287.2, windowColor},
        {"below the dark strip", 16.9, 288.0, Qt::white},
        {"first chart's background", 46.5, 160.0, Qt::white},
        {"first chart's title band", 46.5, 106.0, windowColor},
        {"second chart's background", 114.5, 160.0, Qt::white},
        {"second chart's title band", 114.5, 106.0, windowColor},
        {"between the charts", 111.6, 160.0, Qt::white},
    };
}

inline QStringList checkProbes(const QImage& image, double perMillimetre, const QList<Probe>& probes) {
    QStringList problems;
    for (const Probe& probe : probes) {
        const QColor found = pixelAt(image, perMillimetre, probe.x, probe.y);
        if (!isNear(found, probe.color))
            problems.append(QStringLiteral("%1 at %2, %3 mm: %4, expected %5")
                                .arg(QString::fromLatin1(probe.where))
                                .arg(probe.x)
                                .arg(probe.y)
                                .arg(describe(found), describe(probe.color)));
    }
    return problems;
}

} // namespace pagetext
