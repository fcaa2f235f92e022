/*
 * Tests a bar chart by painting it into images and reading the pixels back, next to direct checks
 * of its computed layout, its mark texts and its event handling. The pictures come either from
 * grabbing a chart widget or from painting straight onto an image prefilled with a colour the
 * chart does not use. Small helpers then find runs of colour on a row, count pixels that pass a
 * test and count connected areas, and the test functions turn these into statements about bars,
 * marks, title and labels. Many images are also saved to the test output path, so that a person
 * can look at them.
 */
#include "testing/WindowSet.h"
#include "controls/BarChart.h"
#include "controls/ScreenFont.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

using namespace solvaren;

namespace {

// The expected colours are matched exactly, so a blended or shaded pixel does not count as one of
// them. The last one, magenta, has to stay different from anything the chart paints, because it
// marks the pixels that were never touched.
const QColor olive(77, 77, 57);
const QColor darkRed(168, 0, 0);
const QColor orange(255, 128, 0);
const QColor salmon(255, 128, 128);
const QColor markYellow(255, 255, 183);
const QColor unpainted(255, 0, 255);

// A horizontal stretch of one colour with both ends included, hence the + 1 in the width. A run
// from 10 to 13 is 4 wide and its centre is 23 / 2 = 11, rounded down.
struct Run {
    int left = 0;
    int right = 0; // inclusive
    QColor color;
    int centre() const { return (left + right) / 2; }
    int width() const { return right - left + 1; }
};

// Compares only red, green and blue: QColor::rgb() gives an opaque alpha on both sides, so
// transparency cannot make two pixels differ here.
bool same(const QImage& image, int x, int y, const QColor& color) {
    return image.pixelColor(x, y).rgb() == color.rgb();
}

// The runs of pixels of any of the given colours along one row, left to right.
std::vector<Run> runsOnRow(const QImage& image, int y, const QRect& within,
                           const std::vector<QColor>& colors) {
    std::vector<Run> runs;
    // QRect's right() is the last column inside the rectangle, so the loop includes it. The
    // rectangle must lie within the image, since nothing here clips it.
    for (int x = within.left(); x <= within.right(); ++x) {
        // The raw pixel is compared together with its alpha byte, so the image has to be opaque.
        // That is why the grabbed pictures are converted to RGB32 first.
        const QRgb pixel = image.pixel(x, y);
        std::optional<QColor> match;
        for (const QColor& color : colors) {
            if (color.rgb() == pixel)
                match = color;
        }
        if (!match)
            continue;
        // A run grows only when this pixel directly follows it in the same colour. Red at 5 to 7
        // and again at 9 gives two runs, and so do two different colours that touch.
        if (!runs.empty() && runs.back().right == x - 1 && runs.back().color == *match)
            runs.back().right = x;
        else
            runs.push_back(Run{x, x, *match});
    }
    return runs;
}

// Both edges of the area are included, so a band one pixel high checks exactly one row, and an
// empty rectangle counts nothing.
int countPixels(const QImage& image, const QRect& area, const std::function<bool(QColor)>& test) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(image.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

// The limit lets slightly blended edges of white lettering through but keeps the mark boxes out:
// their blue is 183, well below 225.
bool isWhitish(QColor c) {
    return c.red() > 225 && c.green() > 225 && c.blue() > 225;
}

// The olive background passes this test too (77, 77, 57), so it can only pick out lettering where
// the background is light, as in the print colours.
bool isDark(QColor c) {
    return c.red() < 90 && c.green() < 90 && c.blue() < 90;
}

// Areas of one colour that touch each other count as one; specks smaller than minSize are left out.
int countAreas(const QImage& image, const QColor& color, int minSize) {
    // One flag per pixel, stored row by row at y * width + x. It is shared by all the fills, so a
    // pixel belongs to one area at most.
    std::vector<char> seen(static_cast<std::size_t>(image.width() * image.height()), 0);
    int areas = 0;
    for (int y0 = 0; y0 < image.height(); ++y0) {
        for (int x0 = 0; x0 < image.width(); ++x0) {
            if (seen[static_cast<std::size_t>(y0 * image.width() + x0)] || !same(image, x0, y0, color))
                continue;
            int size = 0;
            // An explicit stack replaces recursion, so a large area cannot exhaust the call stack.
            std::vector<QPoint> stack{{x0, y0}};
            // Pixels are flagged when they are pushed, not when they are popped. Otherwise a pixel
            // reached from two neighbours would be stacked twice and counted twice in the size.
            seen[static_cast<std::size_t>(y0 * image.width() + x0)] = 1;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                ++size;
                // Only the four direct neighbours are followed, so areas that meet just at a
                // corner stay separate.
                for (const QPoint& n : {QPoint(p.x() + 1, p.y()), QPoint(p.x() - 1, p.y()),
                                        QPoint(p.x(), p.y() + 1), QPoint(p.x(), p.y() - 1)}) {
                    // This test must come before the lookup below: a neighbour left of column 0
                    // would otherwise read the flag of another row, or one outside the vector.
                    if (n.x() < 0 || n.y() < 0 || n.x() >= image.width() || n.y() >= image.height())
                        continue;
                    auto& mark = seen[static_cast<std::size_t>(n.y() * image.width() + n.x())];
                    if (!mark && same(image, n.x(), n.y(), color)) {
                        mark = 1;
                        stack.push_back(n);
                    }
                }
            }
            areas += size >= minSize ? 1 : 0;
        }
    }
    return areas;
}

// Holds the same names, colours and order as fillChart gives a widget, so that a picture painted
// directly and a grabbed one can be compared pixel by pixel.
std::vector<BarSeries> threeBars(double black, double harris, double roza) {
    BarSeries series;
    series.name = QStringLiteral("Series1");
    series.points = {{black, QStringLiteral("BLACK"), darkRed},
                     {harris, QStringLiteral("HARRIS"), orange},
                     {roza, QStringLiteral("ROZA"), salmon}};
    return {series};
}

ChartSettings chartSettings(const QString& title) {
    ChartSettings settings;
    settings.title = title;
    return settings;
}

// Paints without a widget. The rectangle is in units before scaling while the image size is in
// pixels, so a 241 x 377 rectangle at scale 4 needs an image of 964 x 1508.
QImage drawChart(const QSize& imageSize, const QRectF& rect, double scale, const ChartSettings& settings,
                 const std::vector<BarSeries>& series,
                 const solvaren::FormatSettings& format = solvaren::FormatSettings{}) {
    QImage image(imageSize, QImage::Format_RGB32);
    // Whatever the chart leaves alone keeps this colour, which lets a test detect both gaps in the
    // background and painting outside the rectangle.
    image.fill(unpainted);
    QPainter painter(&image);
    painter.scale(scale, scale);
    BarChart::Draw(painter, rect, settings, series, format);
    // Painting is finished before the image is handed back, so no painter is still active on it
    // when its pixels are read.
    painter.end();
    return image;
}

void fillChart(BarChart& chart, double black, double harris, double roza) {
    // Without this, a second fill would append three more points instead of replacing the first
    // three.
    chart.Clear();
    chart.Add(black, QStringLiteral("BLACK"), darkRed);
    chart.Add(harris, QStringLiteral("HARRIS"), orange);
    chart.Add(roza, QStringLiteral("ROZA"), salmon);
}

// A parent for the chart that counts the events reaching it. Qt passes mouse, wheel and context
// menu events on to the parent when the child ignores them, so a count of zero means that the
// chart kept the event.
class CountingWindow : public QWidget {
public:
    int presses = 0;
    int wheels = 0;
    int contextMenus = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void wheelEvent(QWheelEvent*) override { ++wheels; }
    void contextMenuEvent(QContextMenuEvent*) override { ++contextMenus; }
};

} // namespace

// Each private slot is a test that Qt Test calls by name. A slot ending in _data fills a table
// first, and the slot without that ending then runs once for each row. A failing QVERIFY or
// QCOMPARE returns from the slot at once, so later lines may rely on what earlier ones checked.
class TestBarChart : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other tests, so the setup is in place when the first
    // chart or font is made.
    void initTestCase() { initializeTestApplication(); }

    void defaults() {
        BarChart chart;
        QCOMPARE(chart.sizeHint(), QSize(201, 329));
        QCOMPARE(chart.settings().backgroundColor, olive);
        QCOMPARE(chart.settings().titleFont.family(), arialFamily());
        QCOMPARE(chart.settings().titleFont.pixelSize(), 16);
        QVERIFY(chart.settings().titleFont.bold());
        QCOMPARE(chart.settings().labelsFont.pixelSize(), 11);
        QVERIFY(!chart.settings().labelsFont.bold());
        QCOMPARE(chart.settings().labelsColor, QColor(Qt::white));
        QVERIFY(!chart.settings().allowZoom);
        QVERIFY(!chart.settings().allowPanning);
    }

    // What a person sees, on screen and at the paper's sizes: background, title, three bars in their
    // colours and order, a mark over each bar under the title, a label under each.
    void rendersChart_data() {
        // The rows cover both ways of drawing, through the widget and directly, with nearly equal
        // values as well as clearly unequal ones. In the widget rows the rectangle is the whole
        // widget and the scale is 1, so the same checks fit both.
        QTest::addColumn<bool>("widget");
        QTest::addColumn<QSize>("imageSize");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("black");
        QTest::addColumn<double>("harris");
        QTest::addColumn<double>("roza");

        QTest::newRow("widget, start-up values")
            << true << QSize(201, 329) << QRectF(0, 0, 201, 329) << 1.0 << "barchart-screen.png"
            << 1601.66693208208 << 1601.483 << 1598.609;
        QTest::newRow("widget, unequal values") << true << QSize(201, 329) << QRectF(0, 0, 201, 329) << 1.0
                                                << "barchart-screen-unequal.png" << 900.0 << 2500.0 << 1700.0;
        QTest::newRow("drawn at the widget's size")
            << false << QSize(201, 329) << QRectF(0, 0, 201, 329) << 1.0 << "barchart-draw.png"
            << 2498.60041404804 << 2498.31348 << 2493.83004;
        QTest::newRow("paper area") << false << QSize(241, 377) << QRectF(0, 0, 241, 377) << 1.0
                                    << "barchart-paper.png" << 1601.66693208208 << 1601.483 << 1598.609;
        QTest::newRow("paper area at 4x") << false << QSize(964, 1508) << QRectF(0, 0, 241, 377) << 4.0
                                          << "barchart-paper-4x.png" << 900.0 << 2500.0 << 1700.0;
        // The rectangle ends at 278 x 400 inside an image of 300 x 420, which leaves a margin on
        // all sides. Drawing that ignores the rectangle's origin shows up there.
        QTest::newRow("rectangle away from the origin")
            << false << QSize(300, 420) << QRectF(37, 23, 241, 377) << 1.0 << "barchart-offset.png"
            << 1601.66693208208 << 1601.483 << 1598.609;
    }

    void rendersChart() {
        QFETCH(bool, widget);
        QFETCH(QSize, imageSize);
        QFETCH(QRectF, rect);
        QFETCH(double, scale);
        QFETCH(QString, file);
        QFETCH(double, black);
        QFETCH(double, harris);
        QFETCH(double, roza);

        QImage image;
        if (widget) {
            BarChart chart;
            chart.resize(imageSize);
            chart.setSettings(chartSettings(QStringLiteral("Métabolisme de base")));
            fillChart(chart, black, harris, roza);
            // Grabbing renders the widget without showing it. The size check further down also
            // expects one image pixel per widget unit.
            image = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
        } else {
            image = drawChart(imageSize, rect, scale, chartSettings(QStringLiteral("Besoins énergétiques")),
                              threeBars(black, harris, roza));
        }
        QVERIFY(image.save(testOutputPath(file)));
        QCOMPARE(image.size(), imageSize);

        // The chart's place in image pixels. QRect's right and bottom are the last pixels inside,
        // so the corners tested next are real chart pixels.
        const QRect area = QRectF(rect.topLeft() * scale, rect.size() * scale).toRect();
        for (const QPoint& corner : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()})
            QCOMPARE(image.pixelColor(corner), olive);
        // The untouched pixels must number exactly those outside the chart. For the offset row
        // that is 300 * 420 - 241 * 377 = 35143; a gap in the background raises the count and a
        // stray stroke outside lowers it.
        QCOMPARE(countPixels(image, image.rect(), [](QColor c) { return c == unpainted; }),
                 image.width() * image.height() - area.width() * area.height());

        // The bars: their front faces, low down, in the points' exact colours.
        const int row = area.top() + area.height() * 85 / 100;
        // At 85 percent of the height, row 320 of 377, the line crosses all three front faces even
        // for the smallest value in the table.
        const std::vector<Run> bars = runsOnRow(image, row, area, {darkRed, orange, salmon});
        QCOMPARE(bars.size(), std::size_t{3});
        QCOMPARE(bars[0].color, darkRed);
        QCOMPARE(bars[1].color, orange);
        QCOMPARE(bars[2].color, salmon);
        // The width is set against the chart's, so it holds at every scale: for 201 pixels the
        // limit is 30.
        for (const Run& bar : bars)
            QVERIFY2(bar.width() > area.width() * 15 / 100, qPrintable(QString::number(bar.width())));
        // The gaps between neighbouring centres may differ by 2 pixels, because run ends are whole
        // pixels and the centres round down.
        QVERIFY(std::abs((bars[1].centre() - bars[0].centre()) - (bars[2].centre() - bars[1].centre())) <= 2);
        QVERIFY(bars[0].left > area.left() && bars[2].right < area.right());

        // The title: white lettering centred in the top band.
        const QRect titleBand(area.left(), area.top(), area.width(), area.height() / 10);
        // Stays -1 when no lettering is found. It ends up as the lowest white row of the band,
        // which the marks are then compared with.
        int titleBottom = -1;
        long titleSumX = 0;
        int titlePixels = 0;
        for (int y = titleBand.top(); y <= titleBand.bottom(); ++y) {
            for (int x = titleBand.left(); x <= titleBand.right(); ++x) {
                if (isWhitish(image.pixelColor(x, y))) {
                    titleBottom = y;
                    titleSumX += x;
                    ++titlePixels;
                }
            }
        }
        // The limit grows with the area of the letters, to 640 pixels at scale 4. It must stay
        // ahead of the next check, which divides by this count and would divide by zero without a
        // title.
        QVERIFY(titlePixels > 40 * scale * scale);
        QVERIFY(std::abs(titleSumX / titlePixels - area.center().x()) < area.width() / 10);

        // Marks: a light-yellow box above each bar, below the title, inside the chart.
        for (const Run& bar : bars) {
            // Climbs from the bar's row to the first yellow above it, which is the lower part of
            // that bar's mark. If there is none the value stays -1 and the check fails, since
            // titleBottom is at least 0 by now.
            int markY = -1;
            for (int y = row; y > area.top() && markY < 0; --y) {
                if (!runsOnRow(image, y, QRect(bar.left, y, bar.width(), 1), {markYellow}).empty())
                    markY = y;
            }
            QVERIFY2(markY > titleBottom, qPrintable(QStringLiteral("%1 %2").arg(markY).arg(titleBottom)));
        }
        // The loop above met the marks from below, so a box could still reach up into the title.
        // This one runs over the full width to the top and keeps the last hit, which is the
        // highest yellow row.
        int highestYellow = area.bottom();
        for (int y = area.bottom(); y >= area.top(); --y) {
            if (!runsOnRow(image, y, area, {markYellow}).empty())
                highestYellow = y;
        }
        QVERIFY(highestYellow > titleBottom);
        // Exactly three areas also means that no two boxes merge. The minimum size, 60 pixels or
        // 960 at scale 4, leaves out small bits of yellow cut off by the lettering.
        QCOMPARE(countAreas(image, markYellow, static_cast<int>(60 * scale * scale)), 3);

        // Labels: white lettering under each bar, above the bottom strip the window's footer covers.
        const QRect labelsBand(area.left(), area.bottom() - area.height() * 10 / 100, area.width(),
                               area.height() * 6 / 100);
        for (const Run& bar : bars) {
            // The band is searched bar by bar, so a label missing under one bar cannot be made up
            // for by long names under the others. For a height of 377 it covers rows 339 to 360.
            const QRect under(bar.left, labelsBand.top(), bar.width(), labelsBand.height());
            QVERIFY(countPixels(image, under, isWhitish) > 10 * scale * scale);
        }
    }

    // The bars' heights follow the values from a common base line.
    void heightsFollowValues() {
        // The values have clearly different ratios, 0.4 and 0.72 of the tallest, so a scale that
        // did not start at zero would miss them by far more than the tolerance.
        const QImage image = drawChart({241, 377}, {0, 0, 241, 377}, 1.0, chartSettings(QStringLiteral("T")),
                                       threeBars(1000, 2500, 1800));
        const std::vector<Run> bars = runsOnRow(image, 330, image.rect(), {darkRed, orange, salmon});
        QCOMPARE(bars.size(), std::size_t{3});
        std::vector<int> tops;
        std::vector<int> bottoms;
        for (const Run& bar : bars) {
            // Starting inside the front face, the search goes up and then down until the colour
            // changes. Only the exact front colour counts, so a face in another shade does not add
            // to the height.
            int top = 330;
            while (same(image, bar.centre(), top - 1, bar.color))
                --top;
            int bottom = 330;
            while (same(image, bar.centre(), bottom + 1, bar.color))
                ++bottom;
            tops.push_back(top);
            bottoms.push_back(bottom);
        }
        QVERIFY(std::abs(bottoms[0] - bottoms[1]) <= 1 && std::abs(bottoms[1] - bottoms[2]) <= 1);
        const double black = bottoms[0] - tops[0];
        const double harris = bottoms[1] - tops[1];
        const double roza = bottoms[2] - tops[2];
        // Heights are whole pixels, so the ratio 1000 / 2500 = 0.4 is accepted from 0.37 to 0.43.
        QVERIFY2(std::abs(black / harris - 1000.0 / 2500.0) < 0.03,
                 qPrintable(QString::number(black / harris)));
        QVERIFY2(std::abs(roza / harris - 1800.0 / 2500.0) < 0.03,
                 qPrintable(QString::number(roza / harris)));
    }

    // Print colours: white background, black labels, while the title keeps its white on olive.
    void printColors() {
        BarChart chart;
        chart.resize(241, 377);
        chart.setSettings(chartSettings(QStringLiteral("Métabolisme de base")));
        fillChart(chart, 1601.66693208208, 1601.483, 1598.609);

        chart.setBackgroundColor(Qt::white);
        chart.setLabelsColor(Qt::black);
        QCOMPARE(chart.settings().backgroundColor, QColor(Qt::white));
        QCOMPARE(chart.settings().labelsColor, QColor(Qt::black));
        QImage print = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(print.save(testOutputPath("barchart-print.png")));

        for (const QPoint& corner : {QPoint(0, 0), QPoint(240, 0), QPoint(0, 376), QPoint(240, 376)})
            QCOMPARE(print.pixelColor(corner), QColor(Qt::white));
        const std::vector<Run> bars = runsOnRow(print, 320, print.rect(), {darkRed, orange, salmon});
        QCOMPARE(bars.size(), std::size_t{3});
        for (const Run& bar : bars) {
            // The lowest 22 rows, 355 to 376. The background is white here, so dark pixels in them
            // are lettering.
            const QRect under(bar.left, 377 - 22, bar.width(), 22);
            QVERIFY(countPixels(print, under, isDark) > 10);
        }
        const QRect titleBand(0, 0, 241, 35);
        // In the 35 rows at the top, at least 10 full rows' worth of pixels must still be olive,
        // so changing the background colour must not recolour the band behind the title.
        QVERIFY(countPixels(print, titleBand, [](QColor c) { return c == olive; }) > 241 * 10);
        // White here is the lettering together with the new background around the title's band,
        // which is why the limit is so much higher than for lettering alone.
        QVERIFY(countPixels(print, titleBand, isWhitish) > 241 * 5);
        QCOMPARE(countAreas(print, markYellow, 60), 3);

        // Back to the screen colours: the same chart as before the print.
        chart.setBackgroundColor(olive);
        chart.setLabelsColor(Qt::white);
        const QImage screen = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(screen.pixelColor(0, 0), olive);
        const QImage drawn =
            drawChart({241, 377}, {0, 0, 241, 377}, 1.0, chartSettings(QStringLiteral("Métabolisme de base")),
                      threeBars(1601.66693208208, 1601.483, 1598.609));
        // Whole images are compared. This shows that switching to print colours and back leaves
        // nothing behind, and also that the widget paints the same picture as a direct draw with
        // default settings and format.
        QCOMPARE(screen, drawn);
    }

    // The layout alone, at sizes and values the pictures above do not all reach: the geometry that holds
    // exactly, and the drawing taking its places from it.
    void layoutHolds_data() {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("depthPercent");
        QTest::addColumn<int>("barWidthPercent");
        QTest::addColumn<int>("arrowLength");

        const QList<double> startUp{1601.66693208208, 1601.483, 1598.609};
        QTest::newRow("window") << QRectF(0, 0, 201, 329) << startUp << 12 << 80 << 20;
        QTest::newRow("paper, away from the origin")
            << QRectF(37.5, 23.25, 241, 377) << QList<double>{900, 2500, 1700} << 12 << 80 << 20;
        QTest::newRow("wide and low") << QRectF(0, 0, 400, 200) << startUp << 12 << 80 << 20;
        QTest::newRow("one negative")
            << QRectF(0, 0, 201, 329) << QList<double>{1500, -400, 800} << 12 << 80 << 20;
        QTest::newRow("all negative")
            << QRectF(0, 0, 201, 329) << QList<double>{-10, -20, -5} << 12 << 80 << 20;
        QTest::newRow("five bars, deep")
            << QRectF(0, 0, 241, 377) << QList<double>{1, 2, 3, 4, 5} << 40 << 80 << 20;
        // Both numbers are out of range on purpose: 150 percent is expected to act as 100, and a
        // line length of -5 as 0.
        QTest::newRow("bars wider than their slots, no line")
            << QRectF(0, 0, 201, 329) << startUp << 12 << 150 << -5;
        QTest::newRow("long lines") << QRectF(0, 0, 201, 329) << QList<double>{10, 1, 5} << 0 << 80 << 60;
    }

    void layoutHolds() {
        QFETCH(QRectF, rect);
        QFETCH(QList<double>, values);
        QFETCH(int, depthPercent);
        QFETCH(int, barWidthPercent);
        QFETCH(int, arrowLength);

        ChartSettings settings = chartSettings(QStringLiteral("Métabolisme de base"));
        settings.depthPercent = depthPercent;
        std::vector<BarSeries> series(1);
        series.front().barWidthPercent = barWidthPercent;
        series.front().arrowLength = arrowLength;
        const QColor colors[] = {darkRed, orange, salmon};
        for (qsizetype i = 0; i < values.size(); ++i)
            series.front().points.push_back({values[i], QStringLiteral("P%1").arg(i), colors[i % 3]});
        // The image starts at the origin and reaches the rectangle's far corner, rounded outwards.
        // The rectangle at 37.5, 23.25 ends at 278.5, 400.25, which takes 279 x 401 pixels.
        const QSize imageSize = QRectF(QPointF(0, 0), rect.bottomRight()).toAlignedRect().size();
        QImage image(imageSize, QImage::Format_RGB32);
        // The layout is computed for the same image that is painted later, so both work with the
        // same device when text is measured.
        const BarChartLayout layout =
            BarChart::computeLayout(&image, rect, settings, series, solvaren::FormatSettings{});
        const double eps = 1e-9;

        // The frame: title band, plot and labels stacked inside the chart.
        QCOMPARE(layout.area, rect);
        QVERIFY(layout.titleShown);
        QVERIFY(layout.titleBand.top() > rect.top() && layout.plot.top() > layout.titleBand.bottom());
        QVERIFY(layout.plot.left() > rect.left() && layout.plot.right() < rect.right());
        // Depth is a share of the plot's shorter side: with a plot of 150 x 250 and 12 percent it
        // would be 18.
        QCOMPARE(layout.depth, std::min(layout.plot.width(), layout.plot.height()) * depthPercent / 100.0);
        QCOMPARE(layout.barWidth, layout.slot * std::clamp(barWidthPercent, 0, 100) / 100.0);

        QCOMPARE(layout.bars.size(), static_cast<std::size_t>(values.size()));
        // Both start at the opposite edge of the chart, so the first bar replaces them and they
        // end as the true extremes.
        double highestReach = rect.bottom();
        double lowestMark = rect.top();
        for (std::size_t i = 0; i < layout.bars.size(); ++i) {
            const BarChartLayout::Bar& bar = layout.bars[i];
            const double value = values[static_cast<qsizetype>(i)];
            // Even slots; each bar with its depth inside the plot.
            QVERIFY(std::abs(bar.left - (layout.bars.front().left + layout.slot * static_cast<double>(i))) <
                    eps);
            QVERIFY(std::abs(bar.right - bar.left - layout.barWidth) < eps);
            // The depth goes to the right and upwards, so the right edge and the top are tested
            // with it added, the left edge and the bottom without it.
            QVERIFY(bar.left >= layout.plot.left() - eps &&
                    bar.right + layout.depth <= layout.plot.right() + eps);
            // Every bar stands on, or hangs from, the one base line, as long as its value says.
            QCOMPARE(value >= 0 ? bar.bottom : bar.top, layout.baseLine);
            // The length comes from the size of the value alone; the sign only decides on which
            // side of the base line the bar lies. The tolerance is wider than eps because large
            // values are multiplied by the scale.
            QVERIFY(std::abs((bar.bottom - bar.top) - std::abs(value) * layout.scale) < 1e-6);
            QVERIFY(bar.top - layout.depth >= layout.plot.top() - eps);
            QVERIFY(bar.bottom <= layout.plot.bottom() + eps);
            // Colours repeat after three, so in the row with five bars the fourth is dark red
            // again.
            QCOMPARE(bar.color, colors[i % 3]);
            // The label under the plot, centred on its bar.
            QVERIFY(bar.labelBox.top() > layout.plot.bottom() && bar.labelBox.bottom() < rect.bottom());
            QVERIFY(std::abs(bar.labelBox.center().x() - (bar.left + bar.right) / 2) < eps);
            // The mark: its line from the top face (under the front when negative) to the box, the box
            // inside the chart and under the title.
            const QRectF& box = bar.markBox;
            QVERIFY(rect.contains(box));
            QVERIFY(box.top() >= layout.titleBand.bottom());
            // The line starts in the middle of the top face, or at the lower edge of a hanging
            // bar. With the top at 100, a depth of 20 and a length of 20, it starts at 90 and ends
            // at 70.
            QCOMPARE(bar.markAnchor.y(), value >= 0 ? bar.top - layout.depth / 2 : bar.bottom);
            QCOMPARE(bar.markLineEnd, bar.markAnchor.y() + (value >= 0 ? -1 : 1) * std::max(0, arrowLength));
            QVERIFY(box.left() < bar.markAnchor.x() && bar.markAnchor.x() < box.right());
            QVERIFY(std::abs((value >= 0 ? box.bottom() : box.top()) - bar.markLineEnd) <= 1.0);
            // Depending on line length and depth, either the box or the back edge of the top face
            // is higher, so both take part.
            highestReach = std::min({highestReach, box.top(), bar.top - layout.depth});
            lowestMark = std::max(lowestMark, box.bottom());
        }
        // The scale uses the plot's height whole: the highest mark or top face reaches its top, the lowest
        // negative mark its bottom.
        if (*std::max_element(values.begin(), values.end()) > 0)
            QVERIFY2(std::abs(highestReach - layout.plot.top()) <= 1.0,
                     qPrintable(QString::number(highestReach)));
        // Checked only when there is a negative value: with none, no mark hangs below the base
        // line and nothing has to reach the plot's bottom.
        if (*std::min_element(values.begin(), values.end()) < 0)
            QVERIFY2(std::abs(lowestMark - layout.plot.bottom()) <= 1.0,
                     qPrintable(QString::number(lowestMark)));

        // Draw paints at the places of the layout.
        image.fill(unpainted);
        QPainter painter(&image);
        BarChart::Draw(painter, rect, settings, series, solvaren::FormatSettings{});
        painter.end();
        for (const BarChartLayout::Bar& bar : layout.bars) {
            // Two pixels above the bar's bottom, where even a short bar shows its front face.
            const QPoint front(static_cast<int>((bar.left + bar.right) / 2),
                               static_cast<int>(bar.bottom) - 2);
            QCOMPARE(image.pixelColor(front), bar.color);
            // Near the left edge rather than in the middle, where the digits could cover the
            // yellow.
            const QPoint insideBox(static_cast<int>(bar.markBox.left()) + 2,
                                   static_cast<int>(bar.markBox.center().y()));
            QCOMPARE(image.pixelColor(insideBox), markYellow);
        }
    }

    // No room for a plot: the background and the title, no bars.
    void layoutWithoutRoom() {
        // Only 40 units high, so the title leaves nothing for the bars. The layout then holds no
        // bars although there are three points, and code that uses it must not assume one bar per
        // point. No paint device is given, which has to work too.
        const BarChartLayout layout =
            BarChart::computeLayout(nullptr, QRectF(0, 0, 201, 40), chartSettings(QStringLiteral("T")),
                                    threeBars(1, 2, 3), solvaren::FormatSettings{});
        QVERIFY(layout.titleShown);
        QVERIFY(layout.bars.empty());
    }

    // Each refill replaces the points; Clear and Add work on the first series, made on demand.
    void clearAndAdd() {
        BarChart chart;
        QVERIFY(chart.series().empty());
        // The first fill calls Clear on a chart that has no series yet, so that must be harmless.
        // The second must reuse the series made by the first, not add another.
        fillChart(chart, 1, 2, 3);
        fillChart(chart, 4, 5, 6);
        QCOMPARE(chart.series().size(), std::size_t{1});
        QCOMPARE(chart.series().front().name, QStringLiteral("Series1"));
        const std::vector<BarPoint> expected{{4, QStringLiteral("BLACK"), darkRed},
                                             {5, QStringLiteral("HARRIS"), orange},
                                             {6, QStringLiteral("ROZA"), salmon}};
        QCOMPARE(chart.series().front().points, expected);

        BarChart named;
        // With a series already present, Add must use it and keep its name, and Clear must empty
        // its points without removing it.
        named.addSeries(QStringLiteral("BarSeries1"));
        named.Add(7, QStringLiteral("BLACK"), darkRed);
        QCOMPARE(named.series().size(), std::size_t{1});
        QCOMPARE(named.series().front().name, QStringLiteral("BarSeries1"));
        QCOMPARE(named.series().front().points.size(), std::size_t{1});
        named.Clear();
        QVERIFY(named.series().front().points.empty());
    }

    void markTexts_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("french");
        QTest::addColumn<QString>("expected");

        // The French texts group thousands with a narrow no-break space, U+202F. An ordinary space
        // looks much the same but would fail the comparison.
        const QString nnbsp(QChar(0x202F));
        QTest::newRow("BLACK, French") << 1601.66693208208 << true << "1" + nnbsp + "601,67";
        QTest::newRow("HARRIS, French") << 1601.483 << true << "1" + nnbsp + "601,48";
        QTest::newRow("needs BLACK, French") << 2498.60041404804 << true << "2" + nnbsp + "498,6";
        QTest::newRow("needs ROZA, French") << 2493.83004 << true << "2" + nnbsp + "493,83";
        QTest::newRow("zero, French") << 0.0 << true << "0";
        QTest::newRow("below a thousand") << 998.006 << true << "998,01";
        // The half is not rounded up to 998,01 here. Both decimals are then zero, and they are
        // dropped together with the comma.
        QTest::newRow("a half below the last place") << 998.005 << true << "998";
        QTest::newRow("negative, French") << -1234.5 << true << "-1" + nnbsp + "234,5";
        QTest::newRow("BLACK, English") << 1601.66693208208 << false << "1,601.67";
        QTest::newRow("needs BLACK, English") << 2498.60041404804 << false << "2,498.6";
        QTest::newRow("zero, English") << 0.0 << false << "0";
    }

    void markTexts() {
        QFETCH(double, value);
        QFETCH(bool, french);
        QFETCH(QString, expected);

        // Default settings are the French ones. The English ones give the decimal sign first and
        // the grouping sign second.
        const solvaren::FormatSettings format =
            french ? solvaren::FormatSettings{}
                   : solvaren::FormatSettings{".", ",", solvaren::DateOrder::MonthDayYear, "/"};
        const BarSeries series;
        QCOMPARE(BarChart::markText(series, BarPoint{value, QStringLiteral("BLACK"), darkRed}, format),
                 expected);
    }

    // The marks use the format the chart is given: English grouping gives a different picture.
    void marksFollowFormat() {
        BarChart chart;
        chart.resize(201, 329);
        fillChart(chart, 1601.66693208208, 1601.483, 1598.609);
        const QImage french = chart.grab().toImage();
        chart.setFormatSettings(solvaren::FormatSettings{".", ",", solvaren::DateOrder::MonthDayYear, "/"});
        const QImage english = chart.grab().toImage();
        QVERIFY(french != english);
        chart.setFormatSettings(solvaren::FormatSettings{});
        // Going back must restore the first picture exactly, so mark texts may not be kept from an
        // earlier format.
        QCOMPARE(chart.grab().toImage(), french);
    }

    // Values out of the usual: every case draws inside the chart with one mark per point.
    void unusualValues_data() {
        QTest::addColumn<double>("black");
        QTest::addColumn<double>("harris");
        QTest::addColumn<double>("roza");
        QTest::addColumn<QString>("file");

        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        // With only zeros there is no largest value to scale by, so a plain division by it would
        // fail.
        QTest::newRow("all zero (new patient)") << 0.0 << 0.0 << 0.0 << "barchart-zero.png";
        QTest::newRow("one negative") << 1500.0 << -400.0 << 800.0 << "barchart-negative.png";
        QTest::newRow("all negative") << -10.0 << -20.0 << -5.0 << "barchart-all-negative.png";
        QTest::newRow("tiny") << 1e-9 << 2e-9 << 0.0 << "barchart-tiny.png";
        QTest::newRow("huge") << 1e12 << 3e11 << 5e11 << "barchart-huge.png";
        // These values cannot be compared or scaled in the usual way, yet each still has to get
        // its own mark.
        QTest::newRow("not finite") << nan << inf << -inf << "barchart-not-finite.png";
    }

    void unusualValues() {
        QFETCH(double, black);
        QFETCH(double, harris);
        QFETCH(double, roza);
        QFETCH(QString, file);

        BarChart chart;
        chart.resize(201, 329);
        chart.setSettings(chartSettings(QStringLiteral("Besoins énergétiques")));
        fillChart(chart, black, harris, roza);
        const QImage image = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(image.save(testOutputPath(file)));

        for (const QPoint& corner : {QPoint(0, 0), QPoint(200, 0), QPoint(0, 328), QPoint(200, 328)})
            QCOMPARE(image.pixelColor(corner), olive);
        QCOMPARE(countAreas(image, markYellow, 60), 3);
        // Rows 299 to 315, leaving out the lowest 13. The labels must be there whatever the values
        // are.
        const QRect labelsBand(0, 329 - 13 - 17, 201, 17);
        QVERIFY(countPixels(image, labelsBand, isWhitish) > 60);
    }

    // After a new patient: three flat bars on the base line that the bars of real values stand on.
    void zeroBarsLieOnTheBaseLine() {
        // Matches the bars by hue, so shaded faces count as well. Dark red and salmon have hue 0
        // and orange about 30, while the olive background and the yellow marks have 60. White and
        // grey have no hue, reported as -1, and are kept out only by the saturation test.
        const auto barTone = [](QColor c) {
            return c.hsvSaturation() > 30 && (c.hsvHue() <= 40 || c.hsvHue() >= 340);
        };
        const auto rowsWith = [&](const QImage& image) {
            std::vector<int> rows;
            for (int y = 0; y < image.height(); ++y) {
                if (countPixels(image, QRect(0, y, image.width(), 1), barTone) > 0)
                    rows.push_back(y);
            }
            return rows;
        };
        const ChartSettings settings = chartSettings(QStringLiteral("Besoins énergétiques"));
        const std::vector<int> full =
            rowsWith(drawChart({201, 329}, {0, 0, 201, 329}, 1.0, settings, threeBars(5, 6, 7)));
        const std::vector<int> flat =
            rowsWith(drawChart({201, 329}, {0, 0, 201, 329}, 1.0, settings, threeBars(0, 0, 0)));
        QVERIFY(!full.empty() && !flat.empty());
        // Rows are collected from top to bottom, so back() is the lowest row with bar colour. Zero
        // bars must end where bars of real values end, give or take a pixel.
        QVERIFY(std::abs(flat.back() - full.back()) <= 1);
        QVERIFY2(flat.back() - flat.front() < 40, qPrintable(QString::number(flat.front())));
    }

    void emptyChartDrawsBackgroundAndTitle() {
        const QImage image = drawChart({201, 329}, {0, 0, 201, 329}, 1.0,
                                       chartSettings(QStringLiteral("Métabolisme de base")), {});
        QCOMPARE(image.pixelColor(0, 0), olive);
        // A point in the middle of the chart, where a bar would normally be.
        QCOMPARE(image.pixelColor(100, 200), olive);
        QVERIFY(countPixels(image, QRect(0, 0, 201, 30), isWhitish) > 40);

        // A series without points is a different case from no series at all: with default settings
        // the picture must be background and nothing else.
        BarSeries empty;
        const QImage noPoints = drawChart({201, 329}, {0, 0, 201, 329}, 1.0, ChartSettings{}, {empty});
        QCOMPARE(countPixels(noPoints, noPoints.rect(), [](QColor c) { return c != olive; }), 0);
    }

    void marksCanBeHidden() {
        std::vector<BarSeries> series = threeBars(1601.66693208208, 1601.483, 1598.609);
        series.front().marksVisible = false;
        const QImage image =
            drawChart({201, 329}, {0, 0, 201, 329}, 1.0, chartSettings(QStringLiteral("T")), series);
        // A minimum size of 1 means that a single leftover yellow pixel fails the test.
        QCOMPARE(countAreas(image, markYellow, 1), 0);
        QCOMPARE(runsOnRow(image, 280, image.rect(), {darkRed, orange, salmon}).size(), std::size_t{3});
    }

    // Any button reaches the press handler; the press stays with the chart, a right-click's context
    // menu goes on to the window.
    void pressCallsHandler_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    void pressCallsHandler() {
        QFETCH(Qt::MouseButton, button);

        CountingWindow window;
        // The window is the chart's parent: it deletes the chart, and it is where events go that
        // the chart ignores.
        auto* chart = new BarChart(&window);
        chart->setGeometry(10, 10, 201, 329);
        std::vector<Qt::MouseButton> seen;
        chart->setMouseDownHandler([&seen](QMouseEvent& event) { seen.push_back(event.button()); });
        window.resize(300, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QTest::mousePress(chart, button, Qt::NoModifier, QPoint(100, 150));
        QTest::mouseRelease(chart, button, Qt::NoModifier, QPoint(100, 150));
        // One entry only, so the release does not call the handler.
        QCOMPARE(seen, std::vector<Qt::MouseButton>{button});
        QCOMPARE(window.presses, 0);
        QVERIFY(!chart->hasFocus());

        // Simulated presses do not produce a context menu event, so it is built by hand and sent
        // to the chart. It reaches the window only if the chart ignores it.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(100, 150),
                               chart->mapToGlobal(QPoint(100, 150)));
        QCoreApplication::sendEvent(chart, &menu);
        QCOMPARE(window.contextMenus, 1);
    }

    void wheelGoesNowhere_data() {
        QTest::addColumn<bool>("withHandler");
        QTest::newRow("with a handler") << true;
        QTest::newRow("without a handler") << false;
    }

    void wheelGoesNowhere() {
        QFETCH(bool, withHandler);

        CountingWindow window;
        auto* chart = new BarChart(&window);
        chart->setGeometry(10, 10, 201, 329);
        int calls = 0;
        if (withHandler)
            chart->setMouseWheelHandler([&calls](QWheelEvent&) { ++calls; });
        window.resize(300, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QPointF at(100, 150);
        // A turn of -120 is one notch of an ordinary mouse wheel, towards the user.
        QWheelEvent wheel(at, chart->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // The event starts out ignored, so the accepted state read after sending comes from its
        // delivery and not from the constructor.
        wheel.ignore();
        QCoreApplication::sendEvent(chart, &wheel);
        QVERIFY(wheel.isAccepted());
        QCOMPARE(calls, withHandler ? 1 : 0);
        // The window sees nothing even when the chart has no handler, so turning the wheel over
        // the chart never acts on what lies behind it.
        QCOMPARE(window.wheels, 0);
    }

    // The chart takes the focus only when the program gives it.
    void focusOnlyFromCode() {
        QWidget window;
        auto* chart = new BarChart(&window);
        chart->setGeometry(0, 0, 201, 329);
        window.resize(201, 329);
        window.show();
        window.activateWindow();
        // A widget has the focus only while its window is active, so without this wait the last
        // check could fail for reasons outside the chart.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QCOMPARE(chart->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QVERIFY(!chart->hasFocus());
        // The policy shuts out clicks and the Tab key, but an explicit call still works.
        chart->setFocus();
        QVERIFY(chart->hasFocus());
    }
};

// Supplies main() with an application object, which widgets need. The moc output is included after
// it because the test class is declared in a source file, not in a header.
QTEST_MAIN(TestBarChart)
#include "tst_barchart.moc"
