/*
 * Checks the printed report from line breaking up to a finished page: single texts are broken into
 * lines, whole pages are drawn to an image and a PDF and then inspected, and a print runs without
 * its printing module. samplePatient and windowChart build the snapshot that most tests pass to
 * TQuickReportImage::fill, whose result is then read from the report's fields or from the output
 * of drawPage. Each test builds its own report, so none relies on what another left behind. The
 * print test starts a copy of this program as a child process, and the same test function plays
 * both parts.
 */
#include "controls/BarChart.h"
#include "core/failure.h"
#include "report/Impression.h"
#include "testing/PageText.h"
#include "testing/WindowSet.h"
#include "ui/shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace solvaren;

using namespace pagetext;

namespace {

// A chart as the main window shows it: its colours, title and three bars.
ChartContents windowChart(const QString& title, double black, double harris, double roza) {
    // Only the title and number format are set here. The background and label colours stay at the
    // defaults of ChartSettings, which fillTakesTheSnapshotInPrintColors expects to be windowColor
    // and white.
    ChartContents chart;
    chart.settings.title = title;
    chart.format = solvaren::userFormatSettings();
    BarSeries& series = chart.series.emplace_back();
    series.name = QStringLiteral("Series1");
    series.points = {{black, QStringLiteral("BLACK"), QColor(168, 0, 0)},
                     {harris, QStringLiteral("HARRIS"), QColor(255, 128, 0)},
                     {roza, QStringLiteral("ROZA"), QColor(255, 128, 128)}};
    return chart;
}

// The patient of the start-up example with its results, as the main window hands it over.
ReportSnapshot samplePatient() {
    // The same results appear twice, as text for the value fields and as numbers for the charts,
    // so a changed value has to be changed in both. The initializers must keep the order in which
    // ReportSnapshot declares its members.
    return ReportSnapshot{
        .name = QStringLiteral("METABOLISME"),
        .firstName = QStringLiteral("Dodezuve"),
        .birthDate = QStringLiteral("22/03/1978"),
        .examinationDate = QStringLiteral("15/06/2009"),
        .sex = QStringLiteral("Masculin"),
        .height = QStringLiteral("170"),
        .weight = QStringLiteral("65"),
        .activity = QStringLiteral("Modérée"),
        .black = QStringLiteral("1601,66693208208"),
        .harris = QStringLiteral("1601,483"),
        .roza = QStringLiteral("1598,609"),
        .needBlack = QStringLiteral("2498,60041404804"),
        .needHarris = QStringLiteral("2498,31348"),
        .needRoza = QStringLiteral("2493,83004"),
        .basalChart =
            windowChart(QStringLiteral("Métabolisme de base"), 1601.66693208208, 1601.483, 1598.609),
        .needsChart =
            windowChart(QStringLiteral("Besoins énergétiques"), 2498.60041404804, 2498.31348, 2493.83004),
    };
}

QStringList captionsOf(const TQuickReportImage& report) {
    // The list follows the snapshot's order, not the label numbers: QRLabel8 comes ninth because
    // it holds the black result, and QRLabel6 thirteenth for needHarris. The expected list in
    // fillTakesTheSnapshotInPrintColors is compared with it position by position.
    QStringList captions;
    for (const ReportElement* field :
         {report.QRLabel2, report.QRLabel3, report.QRLabel4, report.QRLabel5, report.QRLabel40,
          report.QRLabel42, report.QRLabel43, report.QRLabel45, report.QRLabel8, report.QRLabel10,
          report.QRLabel12, report.QRLabel18, report.QRLabel6, report.QRLabel37})
        captions.append(field->caption());
    return captions;
}

// The chart as it prints: the window's chart with a white background and black labels.
ChartSettings inPrintColors(ChartSettings settings) {
    // The settings come in by value, so the caller's chart keeps its colours. The other settings
    // pass through untouched, so a comparison with the result also notices a change to any of
    // them.
    settings.backgroundColor = Qt::white;
    settings.labelsColor = Qt::black;
    return settings;
}

} // namespace

// Qt Test finds the tests through the private slots: initTestCase runs before the others, and
// breakLines runs once for each row that breakLines_data adds.
class TestReport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void breakLines_data();
    void breakLines();
    void pageInImage();
    void pageInPdf();
    void fillTakesTheSnapshotInPrintColors();
    void copyTakesSettingsAndSeries();
    void printWithoutTheModuleIsAFailure();

private:
};

void TestReport::initTestCase() {
    initializeTestApplication();
}

void TestReport::breakLines_data() {
    // Column names and types must match the QFETCH calls in breakLines, which look the values up
    // by name.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("fits") << QStringLiteral("1601,483") << 89 << QStringList{QStringLiteral("1601,483")};
    // A single word too wide for the box loses its tail instead of going on in a second line: ten
    // characters stay and "208208" is dropped.
    QTest::newRow("long result cut") << QStringLiteral("1601,66693208208") << 89
                                     << QStringList{QStringLiteral("1601,66693")};
    // An empty text gives no lines at all, whereas an empty line between two breaks, in a row
    // further down, counts as a line.
    QTest::newRow("empty") << QString() << 89 << QStringList{};
    QTest::newRow("blanks kept") << QStringLiteral("  /  /    ") << 201
                                 << QStringList{QStringLiteral("  /  /    ")};
    QTest::newRow("words wrap, blank stays with its word")
        << QStringLiteral("JEAN PAUL") << 62 << QStringList{QStringLiteral("JEAN "), QStringLiteral("PAUL")};
    QTest::newRow("hyphen ends a word")
        << QStringLiteral("JEAN-PAUL") << 62 << QStringList{QStringLiteral("JEAN-"), QStringLiteral("PAUL")};
    QTest::newRow("line break") << QStringLiteral("UN\nDEUX") << 201
                                << QStringList{QStringLiteral("UN"), QStringLiteral("DEUX")};
    // The pair counts as one break; taken as two, it would put an empty line between the words.
    QTest::newRow("carriage return and line break")
        << QStringLiteral("UN\r\nDEUX") << 201 << QStringList{QStringLiteral("UN"), QStringLiteral("DEUX")};
    QTest::newRow("empty line") << QStringLiteral("UN\n\nDEUX") << 201
                                << QStringList{QStringLiteral("UN"), QString(), QStringLiteral("DEUX")};
    // Cutting ends with the word: "FGHIJ" is lost, yet "CD" still prints, on a line of its own.
    QTest::newRow("word wider than the box, words after it on a new line")
        << QStringLiteral("AB ABCDEFGHIJ CD") << 62
        << QStringList{QStringLiteral("AB "), QStringLiteral("ABCDE"), QStringLiteral("CD")};
    // The result is one empty line, not an empty list as for an empty text.
    QTest::newRow("not even one character fits") << QStringLiteral("W") << 5 << QStringList{QString()};
}

void TestReport::breakLines() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    // The value fields' font: Arial (or its stand-in) bold, 12 pt at 96 dpi.
    const QFontMetrics metrics(templateFont({"QRLabel8", {}, {}, 12, true, Align::Right, true}));
    // The expected lines hold for this face and size only, since the character widths decide where
    // a text breaks.
    QCOMPARE(solvaren::breakTextLines(text, metrics, width), lines);
}

void TestReport::pageInImage() {
    TQuickReportImage report;
    report.fill(samplePatient());
    // An A4 sheet of 210 by 297 mm at 8 pixels a millimetre: 210 * 8 = 1680 and 297 * 8 = 2376.
    QImage image(1680, 2376, QImage::Format_RGB32);
    // 8000 dots a metre are the same 8 pixels a millimetre. The resolution is set before the
    // painter starts, as painting takes its scale from the device.
    image.setDotsPerMeterX(8000);
    image.setDotsPerMeterY(8000);
    // A grey unlike the white of the band, so the probes can tell untouched paper from painted
    // paper.
    const QColor sheet(200, 200, 200);
    image.fill(sheet);
    {
        // The enclosing block ends the painter before the image is saved and its pixels are read.
        QPainter painter(&image);
        report.drawPage(painter);
    }
    QVERIFY(image.save(testOutputPath(QStringLiteral("report-page.png"))));

    // 8 pixels a millimetre; the band covers the sheet's grey from the margins down into the bottom margin.
    QList<Probe> probes = stripAndChartProbes();
    probes += {
        {"left of the band", 9.7, 100.0, sheet}, {"right of the band", 200.3, 100.0, sheet},
        {"above the band", 100.0, 9.7, sheet},   {"band in the bottom margin", 100.0, 296.1, Qt::white},
        {"below the band", 100.0, 296.5, sheet},
    };
    const QStringList problems = checkProbes(image, 8.0, probes);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

    // The logo prints: golden letters within its box.
    const QRectF logoBox = onSheet({40.22, 4.23, 123.03, 23.55});
    int golden = 0;
    // The samples lie 0.5 mm apart, which is every fourth pixel, and start half a millimetre
    // inside the box to stay clear of its edges.
    for (double y = logoBox.top() + 0.5; y < logoBox.bottom() - 0.5; y += 0.5) {
        for (double x = logoBox.left() + 0.5; x < logoBox.right() - 0.5; x += 0.5) {
            const QColor c = pixelAt(image, 8.0, x, y);
            // White and the sheet's grey have equal red and blue, so they never count; a pixel
            // with red 255 and blue 100 differs by 155 and does.
            if (c.red() > c.blue() + 60)
                ++golden;
        }
    }
    QVERIFY2(golden > 500, qPrintable(QString::number(golden)));
}

void TestReport::pageInPdf() {
    TQuickReportImage report;
    ReportSnapshot patient = samplePatient();
    patient.name = QStringLiteral("DE LA TOUR D AUVERGNE MONTMORENCY");
    patient.examinationDate = QStringLiteral("  /  /    ");
    patient.firstName.clear();
    report.fill(patient);

    const QString pdf = testOutputPath(QStringLiteral("report-page.pdf"));
    {
        QPdfWriter writer(pdf);
        // Layout and resolution are set before the painter begins, so that they already apply to
        // the first page.
        writer.setPageLayout(TQuickReportImage::pageLayout());
        writer.setResolution(1200);
        // Declared after the writer, the painter is destroyed first and finishes the document; the
        // file is complete once the block ends, before the tools below read it.
        QPainter painter(&writer);
        report.drawPage(painter);
    }
    const QString info = commandOutput(QStringLiteral("pdfinfo"), {pdf});
    // The line end in the pattern keeps a count such as 10 from passing as 1.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    // A4 measures about 595.28 by 841.89 points, so the height may be given as 841 with decimals
    // or rounded to 842.
    QVERIFY2(info.contains(
                 QRegularExpression(QStringLiteral("Page size:\\s+595[.0-9]* x 84[12][.0-9]* pts \\(A4\\)"))),
             qPrintable(info));
    // With -singlefile the tool adds ".png" to the given name but no page number. The picture
    // itself is not examined here.
    QVERIFY(runTool(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                     QStringLiteral("-singlefile"), pdf, testOutputPath(QStringLiteral("report-page-pdf"))}));

    const PrintedPage page = readPage(pdf);
    const QList<PageWord>& words = page.words;
    QVERIFY(!words.isEmpty());

    // Every text of the template prints in its own box, in its face; the long values only what fits, the
    // blanks of an empty date kept at the end of its right-aligned text.
    const QStringList values{
        patient.name,   patient.firstName, patient.birthDate,  patient.examinationDate, patient.sex,
        patient.height, patient.weight,    patient.activity,   patient.black,           patient.harris,
        patient.roza,   patient.needBlack, patient.needHarris, patient.needRoza};
    const QStringList problems = checkPage(page, values);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

    // Nothing of what was cut off reaches the page; the charts print their titles, labels and marks.
    const QString all = joined(words);
    QVERIFY(!all.contains(QStringLiteral("AUVERGNE")));
    QVERIFY(!all.contains(QStringLiteral("MONTMORENCY")));
    QVERIFY(!all.contains(QStringLiteral("208208")));
    // The problems of both charts are gathered before the check, so one run reports them all.
    QStringList chartProblems = checkChartArea(words, basalChartArea(), patient.basalChart);
    chartProblems += checkChartArea(words, needsChartArea(), patient.needsChart);
    QVERIFY2(chartProblems.isEmpty(), qPrintable(chartProblems.join(QLatin1Char('\n'))));
}

void TestReport::fillTakesTheSnapshotInPrintColors() {
    TQuickReportImage report;
    // The template's placeholders, until a snapshot comes.
    QCOMPARE(report.QRLabel2->caption(), QStringLiteral("Nom"));
    QCOMPARE(report.QRDBChart1->series.size(), std::size_t{1});
    QVERIFY(report.QRDBChart1->series.front().points.empty());

    const ReportSnapshot first = samplePatient();
    // The second snapshot has less in it than the first: an emptied text, bars of zero and a
    // missing point. Anything left over from the first fill would show up in the comparisons.
    ReportSnapshot second = first;
    second.name = QStringLiteral("AUTRE");
    second.needRoza.clear();
    second.basalChart = windowChart(QStringLiteral("Métabolisme de base"), 0.0, 0.0, 0.0);
    second.needsChart.series.front().points.pop_back();

    // The cast gives both pointers the same type, without which the braced list has no element
    // type to deduce.
    for (const ReportSnapshot* snapshot : {&first, static_cast<const ReportSnapshot*>(&second)}) {
        report.fill(*snapshot);
        // The fourteen texts land in their value fields, in the order the window hands them over.
        const QStringList expected{
            snapshot->name,       snapshot->firstName, snapshot->birthDate, snapshot->examinationDate,
            snapshot->sex,        snapshot->height,    snapshot->weight,    snapshot->activity,
            snapshot->black,      snapshot->harris,    snapshot->roza,      snapshot->needBlack,
            snapshot->needHarris, snapshot->needRoza};
        QCOMPARE(captionsOf(report), expected);

        // Each chart area holds the latest snapshot's chart alone, in print colours; the snapshot itself
        // keeps the window's colours.
        const struct {
            const ReportChart* copy;
            const ChartContents& source;
        } pairs[] = {{report.QRDBChart1, snapshot->basalChart}, {report.QRDBChart2, snapshot->needsChart}};
        for (const auto& [copy, source] : pairs) {
            QCOMPARE(copy->series, source.series);
            QVERIFY(copy->settings == inPrintColors(source.settings));
            QCOMPARE(source.settings.backgroundColor, windowColor);
            QCOMPARE(source.settings.labelsColor, QColor(Qt::white));
        }
    }
    // Filling replaces the chart's contents but not the component's own name.
    QCOMPARE(report.QRDBChart1->name, QStringLiteral("QRDBChart1"));
    // One of the three points was removed from the second snapshot, and the chart follows.
    QCOMPARE(report.QRDBChart2->series.front().points.size(), std::size_t{2});
}

void TestReport::copyTakesSettingsAndSeries() {
    TQuickReportImage report;
    ChartContents source;
    source.settings.title = QStringLiteral("Essai");
    source.settings.depthPercent = 30;
    source.series.emplace_back().name = QStringLiteral("A");
    source.series.front().points.push_back({12.5, QStringLiteral("UN"), Qt::red});
    // A series without points must be copied too, so the count below is two.
    source.series.emplace_back().name = QStringLiteral("B");
    source.format.decimalSeparator.assign(1, '.');

    report.CopyChartToReport(source, *report.QRChart2);
    // The repeated call shows that copying replaces the series: appending would leave four. The
    // target passed is QRChart2, while the result is read from QRDBChart2.
    report.CopyChartToReport(source, *report.QRChart2);
    QCOMPARE(report.QRDBChart2->series.size(), std::size_t{2});
    QCOMPARE(report.QRDBChart2->series, source.series);
    // The settings arrive as they are; the print colours seen after fill are not applied by this
    // copy.
    QVERIFY(report.QRDBChart2->settings == source.settings);
    QVERIFY(report.QRDBChart2->format.decimalSeparator == source.format.decimalSeparator);
    QCOMPARE(report.QRDBChart2->name, QStringLiteral("QRDBChart2"));
    // The other chart area keeps its placeholder.
    QCOMPARE(report.QRDBChart1->series.size(), std::size_t{1});
    QVERIFY(report.QRDBChart1->series.front().points.empty());
}

// The printing module lies where the program finds it, relative to its own folder. A copy of this test
// program in a folder of its own has none beside it: run so, the print is the failure its box shows, and
// nothing else happens. A module that is broken fails the same way; once the real one is put in its
// place, the next print in the same process loads it and reaches the print service, which is nowhere.
void TestReport::printWithoutTheModuleIsAFailure() {
    const QString moduleFailure =
        QStringLiteral("L'impression a échoué : le module d'impression n'a pas pu être chargé");
    // The variable is set only for the child started below, so it tells the two parts apart: with
    // it the function does the printing, without it the function prepares the folder and starts
    // the child.
    if (const QString module = qEnvironmentVariable("SOLVAREN_TEST_NO_MODULE"); !module.isEmpty()) {
        // The module's path relative to the build folder is repeated one level above the copied
        // program: for a module at x/m in the build folder, a child in T/bin looks at
        // T/bin/../x/m, which is T/x/m.
        const QString place = QCoreApplication::applicationDirPath() + QStringLiteral("/../") +
                              QDir(QStringLiteral(SOLVAREN_BUILD_DIR)).relativeFilePath(module);
        // Each call prints from a fresh report and returns the failure's text. A print that throws
        // nothing gives an empty string, which matches none of the expected messages.
        const auto failureOfPrint = [] {
            TQuickReportImage report;
            try {
                report.print(samplePatient());
            } catch (const solvaren::Failure& failure) {
                return QString::fromStdString(failure.what());
            }
            return QString();
        };
        QCOMPARE(failureOfPrint(), moduleFailure);
        QVERIFY(QDir().mkpath(QFileInfo(place).path()));
        QFile broken(place);
        QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("not a library") > 0);
        // Closing writes out the buffered bytes, so the next print meets the broken content and
        // not an empty file.
        broken.close();
        QCOMPARE(failureOfPrint(), moduleFailure);
        // QFile::copy does not overwrite an existing file, so the broken one has to go first.
        QVERIFY(QFile::remove(place) && QFile::copy(module, place));
        QCOMPARE(failureOfPrint(),
                 QStringLiteral("Le service d'impression ne répond pas : rien n'a été imprimé"));
        // Without this return the child would go on to start a child of its own.
        return;
    }
    // The folder is deleted when this object goes out of scope. The process is declared later and
    // so destroyed earlier, which keeps the folder in place while the child runs.
    QTemporaryDir alone;
    QVERIFY(alone.isValid());
    const QString copy = alone.filePath(QStringLiteral("bin/tst_report"));
    QVERIFY(QDir().mkpath(alone.filePath(QStringLiteral("bin"))));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QProcess child;
    // The child's environment replaces the inherited one entirely, so it starts from the system's
    // and adds to it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SOLVAREN_TEST_NO_MODULE"),
                       QStringLiteral(SOLVAREN_TEST_PRINTING_MODULE));
    // No print service answers there.
    environment.insert(QStringLiteral("CUPS_SERVER"), alone.filePath(QStringLiteral("no-service.sock")));
    child.setProcessEnvironment(environment);
    // Both output channels are merged so that the child's whole report appears in the failure
    // message below.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(copy, {QStringLiteral("printWithoutTheModuleIsAFailure")});
    // False after a minute without an end, and also if the child could not start.
    QVERIFY(child.waitForFinished(60000));
    // The exit code means something only after a normal exit, so a crash is checked first. Qt Test
    // returns 0 when no test failed.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             child.readAll().constData());
}

// Supplies main for the test class. The moc output is included after it because the class with
// Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
