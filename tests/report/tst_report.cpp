#include "report/Impression.h"
#include "tests/support/PageText.h"
#include "tests/support/WindowSet.h"
#include "ui/controls/BarChart.h"
#include "ui/programme.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cmath>

using namespace std::chrono;
using namespace pagetext;

namespace {

// The patient of the start-up example with its results, as the print command copies them.
void FillSamplePatient(TQuickReportImage& report) {
    report.QRLabel2->setCaption(QStringLiteral("METABOLISME"));
    report.QRLabel3->setCaption(QStringLiteral("Dodezuve"));
    report.QRLabel4->setCaption(QStringLiteral("22/03/1978"));
    report.QRLabel5->setCaption(QStringLiteral("15/06/2009"));
    report.QRLabel40->setCaption(QStringLiteral("Masculin"));
    report.QRLabel42->setCaption(QStringLiteral("170"));
    report.QRLabel43->setCaption(QStringLiteral("65"));
    report.QRLabel45->setCaption(QStringLiteral("Modérée"));
    report.QRLabel8->setCaption(QStringLiteral("1601,66693208208"));
    report.QRLabel10->setCaption(QStringLiteral("1601,483"));
    report.QRLabel12->setCaption(QStringLiteral("1598,609"));
    report.QRLabel18->setCaption(QStringLiteral("2498,60041404804"));
    report.QRLabel6->setCaption(QStringLiteral("2498,31348"));
    report.QRLabel37->setCaption(QStringLiteral("2493,83004"));
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void breakLines_data();
    void breakLines();
    void pageInImage();
    void pageInPdf();
    void needDataCopiesOnlyTheLatestCharts();
    void copyTakesSettingsAndSeries();

private:
    QTemporaryDir folder_;
};

void TestReport::initTestCase() {
    InitializeTestApplication();
    QVERIFY(folder_.isValid());
}

void TestReport::breakLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("fits") << QStringLiteral("1601,483") << 89 << QStringList{QStringLiteral("1601,483")};
    QTest::newRow("long result cut") << QStringLiteral("1601,66693208208") << 89
                                     << QStringList{QStringLiteral("1601,66693")};
    QTest::newRow("empty") << QString() << 89 << QStringList{};
    QTest::newRow("blanks kept") << QStringLiteral("  /  /    ") << 201
                                 << QStringList{QStringLiteral("  /  /    ")};
    QTest::newRow("words wrap, blank stays with its word")
        << QStringLiteral("JEAN PAUL") << 62 << QStringList{QStringLiteral("JEAN "), QStringLiteral("PAUL")};
    QTest::newRow("hyphen ends a word")
        << QStringLiteral("JEAN-PAUL") << 62 << QStringList{QStringLiteral("JEAN-"), QStringLiteral("PAUL")};
    QTest::newRow("line break") << QStringLiteral("UN\nDEUX") << 201
                                << QStringList{QStringLiteral("UN"), QStringLiteral("DEUX")};
    QTest::newRow("carriage return and line break")
        << QStringLiteral("UN\r\nDEUX") << 201 << QStringList{QStringLiteral("UN"), QStringLiteral("DEUX")};
    QTest::newRow("empty line") << QStringLiteral("UN\n\nDEUX") << 201
                                << QStringList{QStringLiteral("UN"), QString(), QStringLiteral("DEUX")};
    QTest::newRow("word wider than the box, words after it on a new line")
        << QStringLiteral("AB ABCDEFGHIJ CD") << 62
        << QStringList{QStringLiteral("AB "), QStringLiteral("ABCDE"), QStringLiteral("CD")};
    QTest::newRow("not even one character fits") << QStringLiteral("W") << 5 << QStringList{QString()};
}

void TestReport::breakLines() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    TQuickReportImage report;
    // The value fields' font: Arial (Liberation Sans) bold, 12 pt at 96 dpi.
    const QFontMetrics metrics(report.QRLabel8->font());
    QCOMPARE(report::BreakTextLines(text, metrics, width), lines);
}

void TestReport::pageInImage() {
    WindowSet windows(year{2009} / June / 15);
    QImage image(1680, 2376, QImage::Format_RGB32);
    image.setDotsPerMeterX(8000);
    image.setDotsPerMeterY(8000);
    const QColor sheet(200, 200, 200);
    image.fill(sheet);
    {
        QPainter painter(&image);
        QuickReportImage->RunPage(painter);
    }
    QVERIFY(image.save(TestOutputPath(QStringLiteral("report-page.png"))));

    // 8 pixels a millimetre; the band covers the sheet's grey from the margins down into the bottom margin.
    QList<Probe> probes = StripAndChartProbes();
    probes += {
        {"left of the band", 9.7, 100.0, sheet}, {"right of the band", 200.3, 100.0, sheet},
        {"above the band", 100.0, 9.7, sheet},   {"band in the bottom margin", 100.0, 296.1, Qt::white},
        {"below the band", 100.0, 296.5, sheet},
    };
    const QStringList problems = CheckProbes(image, 8.0, probes);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

    // The logo prints: golden letters within its box.
    const ReportElement* logo = QuickReportImage->element(QStringLiteral("QRImage2"));
    QVERIFY(logo != nullptr);
    const QRectF logoBox = SheetBox(*logo);
    int golden = 0;
    for (double y = logoBox.top() + 0.5; y < logoBox.bottom() - 0.5; y += 0.5) {
        for (double x = logoBox.left() + 0.5; x < logoBox.right() - 0.5; x += 0.5) {
            const QColor c = PixelAt(image, 8.0, x, y);
            if (c.red() > c.blue() + 60)
                ++golden;
        }
    }
    QVERIFY2(golden > 500, qPrintable(QString::number(golden)));
}

void TestReport::pageInPdf() {
    WindowSet windows(year{2009} / June / 15);
    TQuickReportImage& report = *QuickReportImage;
    FillSamplePatient(report);
    report.QRLabel2->setCaption(QStringLiteral("DE LA TOUR D AUVERGNE MONTMORENCY"));
    report.QRLabel5->setCaption(QStringLiteral("  /  /    "));
    report.QRLabel3->setCaption(QString());

    const QString pdf = folder_.filePath(QStringLiteral("page.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setPageLayout(TQuickReportImage::PageLayout());
        writer.setResolution(1200);
        QPainter painter(&writer);
        report.RunPage(painter);
    }
    const QString info = Output(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    QVERIFY2(info.contains(
                 QRegularExpression(QStringLiteral("Page size:\\s+595[.0-9]* x 84[12][.0-9]* pts \\(A4\\)"))),
             qPrintable(info));
    QVERIFY(Run(QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                 QStringLiteral("-singlefile"), pdf, TestOutputPath(QStringLiteral("report-page-pdf"))}));

    const QList<PageWord> words = WordsOf(pdf);
    QVERIFY(!words.isEmpty());

    // Every text element prints in its own box; the long ones only what fits.
    const QHash<QString, QString> shortened{
        {QStringLiteral("QRLabel2"), QStringLiteral("DE LA TOUR D ")},
        {QStringLiteral("QRLabel8"), QStringLiteral("1601,66693")},
        {QStringLiteral("QRLabel18"), QStringLiteral("2498,60041")},
    };
    const QStringList problems = CheckTextElements(words, report, shortened);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

    // The blanks of an empty date stay in its right-aligned text: four blanks of bold 12 pt after the last
    // slash.
    const QList<PageWord> date = WordsIn(words, SheetBox(*report.QRLabel5));
    QCOMPARE(date.size(), 2);
    const double blank = QFontMetricsF(report.QRLabel5->font()).horizontalAdvance(QLatin1Char(' ')) *
                         report::MillimetresPerPixel;
    QVERIFY2(std::abs(SheetBox(*report.QRLabel5).right() - 4 * blank - date.last().box.right()) < 0.3,
             qPrintable(QString::number(date.last().box.right())));

    // Nothing of what was cut off reaches the page, and the chart labels print in both charts.
    const QString all = Joined(words);
    QVERIFY(!all.contains(QStringLiteral("AUVERGNE")));
    QVERIFY(!all.contains(QStringLiteral("MONTMORENCY")));
    QVERIFY(!all.contains(QStringLiteral("208208")));
    for (const ReportChartArea* area : {report.QRChart1, report.QRChart2}) {
        const QString inChart = Joined(WordsIn(words, SheetBox(*area)));
        for (const char* label : {"BLACK", "HARRIS", "ROZA"})
            QVERIFY2(inChart.contains(QLatin1String(label)), qPrintable(inChart));
    }
    QVERIFY(
        Joined(WordsIn(words, SheetBox(*report.QRChart1))).contains(QStringLiteral("Métabolisme de base")));
    QVERIFY(
        Joined(WordsIn(words, SheetBox(*report.QRChart2))).contains(QStringLiteral("Besoins énergétiques")));
}

void TestReport::needDataCopiesOnlyTheLatestCharts() {
    WindowSet windows(year{2009} / June / 15);
    TQuickReportImage& report = *QuickReportImage;
    QCOMPARE(report.QRDBChart1->series.size(), std::size_t{1});
    QVERIFY(report.QRDBChart1->series.front().points.empty());

    for (int run = 0; run < 2; ++run) {
        bool moreData = true;
        report.QuickRepNeedData(moreData);
        QCOMPARE(moreData, true);
        moreData = false;
        report.QuickRepNeedData(moreData);
        QCOMPARE(moreData, false);
    }

    const struct {
        BarChart* source;
        const ReportChart* copy;
    } pairs[] = {{programform->Chart1, report.QRDBChart1}, {programform->Chart2, report.QRDBChart2}};
    for (const auto& pair : pairs) {
        QCOMPARE(pair.copy->series.size(), std::size_t{1});
        QCOMPARE(pair.copy->series, pair.source->series());
        QCOMPARE(pair.copy->series.front().points.size(), std::size_t{3});

        ChartSettings printed = pair.source->settings();
        printed.backgroundColor = Qt::white;
        printed.labelsColor = Qt::black;
        QVERIFY(pair.copy->settings == printed);

        QCOMPARE(pair.source->settings().backgroundColor, WindowColour);
        QCOMPARE(pair.source->settings().labelsColor, QColor(Qt::white));
    }
    QCOMPARE(report.QRDBChart1->settings.title, QStringLiteral("Métabolisme de base"));
    QCOMPARE(report.QRDBChart2->settings.title, QStringLiteral("Besoins énergétiques"));
}

void TestReport::copyTakesSettingsAndSeries() {
    TQuickReportImage report;
    BarChart source;
    ChartSettings settings;
    settings.title = QStringLiteral("Essai");
    settings.depthPercent = 30;
    source.setSettings(settings);
    source.addSeries(QStringLiteral("A"));
    source.Add(12.5, QStringLiteral("UN"), Qt::red);
    source.addSeries(QStringLiteral("B"));

    report.CopyChartToReport(source, *report.QRChart2);
    report.CopyChartToReport(source, *report.QRChart2);
    QCOMPARE(report.QRDBChart2->series.size(), std::size_t{2});
    QCOMPARE(report.QRDBChart2->series, source.series());
    QVERIFY(report.QRDBChart2->settings == source.settings());
    // The other chart area keeps its placeholder.
    QCOMPARE(report.QRDBChart1->series.size(), std::size_t{1});
    QVERIFY(report.QRDBChart1->series.front().points.empty());
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
