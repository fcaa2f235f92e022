#pragma once

// Reading a printed page back: the words pdftotext finds with their boxes, the faces pdftohtml finds them
// printed in, and the checks of the page against the template's table (testing/PageTemplate.h).

#include "controls/BarChart.h"
#include "report/Impression.h"
#include "testing/PageTemplate.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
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

// A text of the XML the poppler tools write, its entities read.
inline QString decoded(QString text) {
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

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
        words.append({decoded(match.captured(5)),
                      QRectF(topLeft / pointsPerMillimetre, bottomRight / pointsPerMillimetre)});
    }
    return words;
}

// The face a word is printed in, as the PDF names it.
struct Face {
    QString font; // the font's name as the PDF holds it, e.g. "LiberationSans-Bold"
    bool bold = false;
    int pointSize = 0;
    QColor color;
};

// A line of text as pdftohtml finds it, in one size and colour: its box in millimetres from the sheet's
// top-left corner, and its words with their faces. pdftohtml joins a bold stretch to the regular text
// beside it in one line, marking the bold words with <b>, so the boldness is read word by word.
struct PageRun {
    QRectF box;
    QStringList words;
    QList<Face> faces;
};

inline QList<PageRun> runsOf(const QString& pdf) {
    const QString xml =
        commandOutput(QStringLiteral("pdftohtml"),
                      {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"),
                       QStringLiteral("-zoom"), QStringLiteral("1"), QStringLiteral("-fontfullname"), pdf});
    QHash<QString, Face> faces;
    static const QRegularExpression fontEntry(QStringLiteral(
        R"re(<fontspec id="([0-9]+)" size="([0-9]+)" family="([^"]*)" color="(#[0-9a-fA-F]{6})"/>)re"));
    for (auto it = fontEntry.globalMatch(xml); it.hasNext();) {
        const auto match = it.next();
        const QString font = match.captured(3);
        faces.insert(match.captured(1), {font, font.contains(QStringLiteral("Bold")),
                                         match.captured(2).toInt(), QColor(match.captured(4))});
    }
    static const QRegularExpression text(QStringLiteral(
        R"re(<text top="(-?[0-9]+)" left="(-?[0-9]+)" width="([0-9]+)" height="([0-9]+)" font="([0-9]+)">(.*)</text>)re"));
    static const QRegularExpression markup(QStringLiteral("(</?b>)|<[^>]*>|([^<]+)"));
    QList<PageRun> runs;
    for (auto it = text.globalMatch(xml); it.hasNext();) {
        const auto match = it.next();
        const QRectF box(match.captured(2).toDouble(), match.captured(1).toDouble(),
                         match.captured(3).toDouble(), match.captured(4).toDouble());
        PageRun run{QRectF(box.topLeft() / pointsPerMillimetre, box.size() / pointsPerMillimetre), {}, {}};
        Face face = faces.value(match.captured(5));
        const QString content = match.captured(6);
        for (auto part = markup.globalMatch(content); part.hasNext();) {
            const auto piece = part.next();
            if (piece.hasCaptured(1)) {
                face.bold = piece.captured(1) == QLatin1String("<b>");
            } else if (piece.hasCaptured(2)) {
                const QString words = decoded(piece.captured(2));
                for (const QString& word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    run.words.append(word);
                    run.faces.append(face);
                }
            }
        }
        runs.append(run);
    }
    return runs;
}

// What the tests read of one printed page: its words, and the face of each (none when not found).
struct PrintedPage {
    QList<PageWord> words;
    QList<std::optional<Face>> faces;

    std::optional<Face> faceOf(const PageWord& word) const {
        for (qsizetype i = 0; i < words.size(); ++i) {
            if (words[i].box == word.box && words[i].text == word.text)
                return faces[i];
        }
        return std::nullopt;
    }
};

// The words with their faces: the words of a line found in the same order, one by one, as pdftohtml has
// them.
inline PrintedPage readPage(const QString& pdf) {
    PrintedPage page{wordsOf(pdf), {}};
    page.faces.resize(page.words.size());
    for (const PageRun& run : runsOf(pdf)) {
        // pdftohtml's boxes are whole points.
        const QRectF box = run.box.adjusted(-0.4, -0.4, 0.4, 0.4);
        QList<qsizetype> inRun;
        for (qsizetype i = 0; i < page.words.size(); ++i) {
            if (box.contains(page.words[i].box.center()))
                inRun.append(i);
        }
        std::sort(inRun.begin(), inRun.end(), [&page](qsizetype a, qsizetype b) {
            return page.words[a].box.left() < page.words[b].box.left();
        });
        for (qsizetype k = 0; k < inRun.size() && k < run.words.size(); ++k) {
            if (page.words[inRun[k]].text == run.words[k])
                page.faces[inRun[k]] = run.faces[k];
        }
    }
    return page;
}

// A template text's font on the 96-dpi screen its lines were fitted on: Arial, or the family installed
// with Arial's widths that stands for it.
inline QFont templateFont(const TemplateText& row) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(row.pointSize * 96 / 72);
    font.setBold(row.bold);
    return font;
}

// A box's width in whole pixels of the 96-dpi grid.
inline int pixelsOf(double millimetres) {
    return qRound(millimetres * 96.0 / 25.4);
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

// A text without its blanks: pdftotext splits words at some blanks and drops the narrow ones that group a
// mark's digits.
inline QString withoutBlanks(QString text) {
    text.removeIf([](QChar c) { return c.isSpace() || c.category() == QChar::Separator_Space; });
    return text;
}

// A chart area of the page against the chart it should show: its title, and each bar's label and mark.
// Returns the differences found.
inline QStringList checkChartArea(const QList<PageWord>& words, const TemplateArea& area,
                                  const solvaren::ChartContents& chart) {
    QStringList problems;
    const QString name = QString::fromLatin1(area.name);
    const QString inArea = joined(wordsIn(words, onSheet(area.box)));
    if (!inArea.contains(chart.settings.title))
        problems.append(
            QStringLiteral("%1: no title \"%2\" in \"%3\"").arg(name, chart.settings.title, inArea));
    // The marks stand at their bars' heights, so they are looked for one by one, not in a line.
    const QString packed = withoutBlanks(inArea);
    for (const solvaren::BarSeries& series : chart.series) {
        for (const solvaren::BarPoint& point : series.points) {
            const QString mark = withoutBlanks(solvaren::BarChart::markText(series, point, chart.format));
            if (!packed.contains(point.label) || !packed.contains(mark))
                problems.append(QStringLiteral("%1: no bar \"%2\" marked \"%3\" in \"%4\"")
                                    .arg(name, point.label, mark, inArea));
        }
    }
    return problems;
}

// The basal metabolism's chart area (first) and the daily needs' (second).
inline const TemplateArea& basalChartArea() {
    return chartAreas().at(0);
}
inline const TemplateArea& needsChartArea() {
    return chartAreas().at(1);
}

// The text a template row prints of text: its first line as the page breaks it, blanks kept.
inline QString printedLine(const TemplateText& row, const QString& text) {
    return solvaren::breakTextLines(text, QFontMetrics(templateFont(row)), pixelsOf(row.box.width()))
        .value(0);
}

// The printed page against the template's table: every text of the table, the value fields holding values
// (the fourteen full texts in the order the print command fills them, each printing only the line that
// fits), in its own box, its first line at the box's top, aligned as the table says, in Arial (or its
// stand-in) of the table's face and size, in black; and no word anywhere else but in the chart areas.
// Returns the differences found.
inline QStringList checkPage(const PrintedPage& page, const QStringList& values) {
    QStringList problems;
    if (values.size() != valueFieldOrder().size())
        return {QStringLiteral("%1 texts given for %2 value fields")
                    .arg(values.size())
                    .arg(valueFieldOrder().size())};
    QList<QRectF> accounted;
    for (const TemplateText& row : pageTemplate()) {
        const QString name = QString::fromLatin1(row.name);
        const QRectF box = onSheet(row.box);
        accounted.append(box);
        const QString full = row.value ? values.at(valueFieldOrder().indexOf(name)) : row.text;
        const QString printed = printedLine(row, full);
        const QList<PageWord> inside = wordsIn(page.words, box);
        if (joined(inside) != printed.simplified()) {
            problems.append(
                QStringLiteral("%1: \"%2\" instead of \"%3\"").arg(name, joined(inside), printed));
            continue;
        }
        if (inside.isEmpty())
            continue;
        for (const PageWord& word : inside) {
            const std::optional<Face> face = page.faceOf(word);
            if (!face) {
                problems.append(QStringLiteral("%1: no face found for \"%2\"").arg(name, word.text));
                continue;
            }
            QString family = face->font;
            family.remove(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+"))); // a subset's tag
            family = family.section(QLatin1Char('-'), 0, 0).section(QLatin1Char(','), 0, 0);
            if (family != QLatin1String("LiberationSans") && !family.startsWith(QLatin1String("Arial")))
                problems.append(
                    QStringLiteral("%1: \"%2\" in %3, not Arial").arg(name, word.text, face->font));
            if (face->bold != row.bold)
                problems.append(QStringLiteral("%1: \"%2\" %3, expected %4")
                                    .arg(name, word.text,
                                         face->bold ? QStringLiteral("bold") : QStringLiteral("regular"),
                                         row.bold ? QStringLiteral("bold") : QStringLiteral("regular")));
            if (face->pointSize != row.pointSize)
                problems.append(QStringLiteral("%1: \"%2\" at %3 pt, expected %4 pt")
                                    .arg(name, word.text)
                                    .arg(face->pointSize)
                                    .arg(row.pointSize));
            if (face->color != QColor(Qt::black))
                problems.append(
                    QStringLiteral("%1: \"%2\" in %3, not black").arg(name, word.text, face->color.name()));
        }
        if (std::abs(inside.first().box.top() - box.top()) > 0.6)
            problems.append(QStringLiteral("%1: top at %2 mm, box at %3")
                                .arg(name)
                                .arg(inside.first().box.top())
                                .arg(box.top()));
        switch (row.align) {
        case Align::Left:
            if (std::abs(inside.first().box.left() - box.left()) > 0.4)
                problems.append(QStringLiteral("%1: left at %2 mm, box at %3")
                                    .arg(name)
                                    .arg(inside.first().box.left())
                                    .arg(box.left()));
            break;
        case Align::Right: {
            // A right-aligned text ending in blanks ends their width left of the box's edge.
            qsizetype blanks = 0;
            while (blanks < printed.size() && printed.at(printed.size() - 1 - blanks) == QLatin1Char(' '))
                ++blanks;
            const double blankWidth =
                QFontMetricsF(templateFont(row)).horizontalAdvance(QLatin1Char(' ')) * 25.4 / 96.0;
            const double end = box.right() - double(blanks) * blankWidth;
            if (std::abs(inside.last().box.right() - end) > 0.3)
                problems.append(QStringLiteral("%1: right at %2 mm, expected %3")
                                    .arg(name)
                                    .arg(inside.last().box.right())
                                    .arg(end));
            break;
        }
        case Align::Centre: {
            const double middle = (inside.first().box.left() + inside.last().box.right()) / 2.0;
            if (std::abs(middle - box.center().x()) > 0.5)
                problems.append(QStringLiteral("%1: centred at %2 mm, box at %3")
                                    .arg(name)
                                    .arg(middle)
                                    .arg(box.center().x()));
            break;
        }
        }
    }
    for (const TemplateArea& area : chartAreas())
        accounted.append(onSheet(area.box));
    for (const PageWord& word : page.words) {
        const bool inABox = std::any_of(accounted.begin(), accounted.end(), [&word](const QRectF& box) {
            return box.contains(word.box.center());
        });
        if (!inABox)
            problems.append(QStringLiteral("\"%1\" at %2, %3 mm lies in no box of the page")
                                .arg(word.text)
                                .arg(word.box.left())
                                .arg(word.box.top()));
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
