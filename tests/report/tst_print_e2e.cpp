#include "controls/BarChart.h"
#include "controls/FlatComboBox.h"
#include "controls/FlatEdit.h"
#include "controls/FlatMaskEdit.h"
#include "controls/PictureBox.h"
#include "controls/SpinEditInteger.h"
#include "core/conversions.h"
#include "core/patient.h"
#include "report/Impression.h"
#include "testing/ModalAnswerer.h"
#include "testing/PageText.h"
#include "testing/PrivateScheduler.h"
#include "testing/WindowSet.h"
#include "tests/report/FaultyProxy.h"
#include "ui/programme.h"
#include "ui/shell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cups/cups.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

using namespace solvaren;

using namespace std::chrono;
using namespace pagetext;
using namespace printserver;

namespace {

// Gathers the parts of a chart that checkChartArea compares with the page. The stalled-server test
// takes them before the click, so that it can tell later what the chart held at that moment.
ChartContents contentsOf(const BarChart& chart) {
    return {chart.settings(), chart.series(), chart.formatSettings()};
}

// A main-window chart as the core's results make it: three bars, as after a calculation or Nouveau.
ChartContents expectedChart(const BarChart& chart, double black, double harris, double roza) {
    // Settings and number format stay those of the window's chart; only the points of its first
    // series are replaced. The chart must therefore have at least one series, as front() on an
    // empty vector is undefined.
    ChartContents contents = contentsOf(chart);
    std::vector<BarPoint>& points = contents.series.front().points;
    points = {{black, QStringLiteral("BLACK"), QColor(168, 0, 0)},
              {harris, QStringLiteral("HARRIS"), QColor(255, 128, 0)},
              {roza, QStringLiteral("ROZA"), QColor(255, 128, 128)}};
    return contents;
}

// The print job's page as read back; empty when no PDF came out.
PrintedPage printedPage(const PrivateScheduler& scheduler, const QString& name) {
    const QString pdf = scheduler.path(name + QStringLiteral(".pdf"));
    // QFile::copy does not overwrite, so a file of this name from an earlier call would make the
    // copy fail and the page come back empty.
    QFile::remove(pdf);
    if (!QFile::copy(scheduler.output(), pdf))
        return {};
    // This picture is for looking at only. Its result is not checked, because the comparison reads
    // the PDF itself.
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                         QStringLiteral("-singlefile"), pdf, testOutputPath(name)});
    return readPage(pdf);
}

} // namespace

class TestPrintEndToEnd : public QObject {
    Q_OBJECT
public:
    explicit TestPrintEndToEnd(PrivateScheduler& scheduler) : scheduler_(scheduler) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void printsTheSamplePatient();
    void answeringNoPrintsNothing();
    void noPrinterShowsTheBox_data();
    void noPrinterShowsTheBox();
    void refusedJobShowsTheFailure();
    void userLpoptionsChoosesTheDefault();
    void printingTwiceGivesTwoIdenticalPages();
    void commandDuringARunStartsNoSecondRun();
    void stalledServerPrintsThePatientOnScreenAtOui();
    void serviceNotAnsweringShowsItsMessage_data();
    void serviceNotAnsweringShowsItsMessage();
    void faultAtOneMomentOfTheRun_data();
    void faultAtOneMomentOfTheRun();
    void endingTheProgramLeavesNoPageBehind_data();
    void endingTheProgramLeavesNoPageBehind();
    void endingTheProgramCancelsTheRunsJob();
    void printedResultsFollowTheEntries_data();
    void printedResultsFollowTheEntries();

private:
    // Clicks "Imprimer" in the main window, the boxes answered in order.
    void clickPrint(ModalAnswerer& answers, const QStringList& answersInOrder);
    // Clicks "Imprimer", answers Oui, and expects the error box that follows; its text in failureText.
    void printIntoFailureBox(ModalAnswerer& answers, QString& failureText);
    // Not owned: main creates it before this object and keeps it until after the tests have run.
    PrivateScheduler& scheduler_;
};

void TestPrintEndToEnd::initTestCase() {
    const QStringList missing = PrivateScheduler::missingTools();
    // A skip in initTestCase skips all the tests, so a machine without these tools reports a skip
    // and not a row of failures.
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("CUPS or poppler tools missing: ") +
                         missing.join(QStringLiteral(", "))));
    initializeTestApplication();
    const QString error = scheduler_.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Called without arguments, addQueue sets up the default queue, whose result the tests read
    // through output(). If this check fails, Qt Test runs none of the tests, and the last 3000
    // characters of the server's log go into the message.
    QVERIFY2(scheduler_.addQueue(), qPrintable(scheduler_.log().right(3000)));
}

void TestPrintEndToEnd::cleanupTestCase() {
    scheduler_.stop();
}

// The answers have to be queued before the click, because the boxes open and are answered inside
// mouseClick, which comes back only when the run is over. clear() comes first so that one
// ModalAnswerer can serve several clicks of a test.
void TestPrintEndToEnd::clickPrint(ModalAnswerer& answers, const QStringList& answersInOrder) {
    answers.clear();
    for (const QString& answer : answersInOrder)
        answers.expect(answer);
    QTest::mouseClick(programform->Image11, Qt::LeftButton);
}

// A failing check in here returns from this helper only, not from the test that called it. Callers
// must therefore ask QTest::currentTestFailed() before they use failureText, which stays as it was
// unless all the checks pass.
void TestPrintEndToEnd::printIntoFailureBox(ModalAnswerer& answers, QString& failureText) {
    clickPrint(answers, {QStringLiteral("&Oui"), QStringLiteral("OK")});
    QVERIFY(answers.allAnswered());
    QVERIFY(answers.unexpected().isEmpty());
    QCOMPARE(answers.seen().size(), 2);
    // Box 0 is the confirmation answered Oui, box 1 the error.
    const ModalAnswerer::Seen& box = answers.seen().at(1);
    QCOMPARE(box.icon, QMessageBox::Critical);
    // The space at the end is part of the title compared.
    QCOMPARE(box.title, QStringLiteral("SOLVAREN Version 1.0 "));
    failureText = box.text;
}

void TestPrintEndToEnd::printsTheSamplePatient() {
    WindowSet windows(year{2009} / June / 15);
    ModalAnswerer answers;
    const qsizetype jobsBefore = scheduler_.jobs().size();
    clickPrint(answers, {QStringLiteral("&Oui")});
    QVERIFY(answers.allAnswered());
    QVERIFY(answers.unexpected().isEmpty());
    QCOMPARE(answers.seen().size(), 1);
    QCOMPARE(answers.seen().first().title, QStringLiteral("Confirmation"));
    QCOMPARE(answers.seen().first().text,
             QStringLiteral("Imprimer le contenu de la fiche en cours ?         "));

    const QString done = scheduler_.jobsDone(jobsBefore + 1);
    QVERIFY2(done.isEmpty(), qPrintable(done));
    const QList<Job> jobs = scheduler_.jobs();
    QCOMPARE(jobs.last().state, QStringLiteral("completed"));
    const auto [documentName, sheets] = scheduler_.jobRecord(jobs.last().id);
    QCOMPARE(documentName, QStringLiteral(" Aperçu avant impression"));
    QCOMPARE(sheets, 1);

    const QString pdf = scheduler_.path(QStringLiteral("sample.pdf"));
    QFile::remove(pdf);
    QVERIFY(QFile::copy(scheduler_.output(), pdf));
    const QString info = commandOutput(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    QVERIFY2(
        info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595[.0-9]* x 84[12][.0-9]* pts"))),
        qPrintable(info));

    // The page for a person to look at, and a finer one to measure.
    QVERIFY(runTool(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                     QStringLiteral("-singlefile"), pdf, testOutputPath(QStringLiteral("print-e2e"))}));
    const QString fine = scheduler_.path(QStringLiteral("sample"));
    QVERIFY(runTool(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("300"),
                     QStringLiteral("-singlefile"), pdf, fine}));
    const QImage image(fine + QStringLiteral(".png"));
    QVERIFY(!image.isNull());
    const QStringList colors = checkProbes(image, 300.0 / 25.4, stripAndChartProbes());
    QVERIFY2(colors.isEmpty(), qPrintable(colors.join(QLatin1Char('\n'))));

    const QString text =
        commandOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char* expected :
         {"METABOLISME", "Dodezuve", "22/03/1978", "15/06/2009", "Masculin", "170 cm", "65 kg", "Modérée",
          "1601,66693", "1601,483", "1598,609", "2498,60041", "2498,31348", "2493,83004"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(!text.contains(QStringLiteral("1601,666932")));

    // Every text where the template puts it, in its face: CUPS handed the page on unscaled.
    const QStringList problems = checkPage(readPage(pdf), printedWindowTexts());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestPrintEndToEnd::answeringNoPrintsNothing() {
    WindowSet windows(year{2009} / June / 15);
    ModalAnswerer answers;
    const qsizetype jobsBefore = scheduler_.jobs().size();
    // Leaving the box with Escape must count as Non. Jobs are counted once after both answers, so
    // a job from either of them would show.
    for (const QString& answer : {QStringLiteral("&Non"), QStringLiteral("Escape")}) {
        clickPrint(answers, {answer});
        QVERIFY(answers.allAnswered());
        QVERIFY(answers.unexpected().isEmpty());
    }
    QCOMPARE(scheduler_.jobs().size(), jobsBefore);
    // Once the report is filled, QRLabel2 reads "METABOLISME", as noPrinterShowsTheBox checks.
    // "Nom" here shows that the run stopped before filling the fields, and not merely before
    // sending the job.
    QCOMPARE(QuickReportImage->QRLabel2->caption(), QStringLiteral("Nom"));
    QCOMPARE(QuickReportImage->QRLabel45->caption(), QString());
}

void TestPrintEndToEnd::noPrinterShowsTheBox_data() {
    QTest::addColumn<bool>("otherQueue");
    QTest::addColumn<QString>("message");
    QTest::newRow("no queue at all") << false
                                     << QStringLiteral(
                                            "Aucune imprimante n'est disponible : rien n'a été imprimé.");
    // Qt would quietly take the first printer it knows for a printer of no name.
    QTest::newRow("a queue, but no default")
        << true << QStringLiteral("Aucune imprimante par défaut n'est choisie : rien n'a été imprimé.");
}

void TestPrintEndToEnd::noPrinterShowsTheBox() {
    QFETCH(bool, otherQueue);
    QFETCH(QString, message);
    WindowSet windows(year{2009} / June / 15);
    ModalAnswerer answers;
    const QString other = QStringLiteral("Autre");
    QVERIFY(scheduler_.removeQueue());
    // Runs on each way out, including a failed check. The default queue must be back for the tests
    // that follow, and the second queue must be gone, or it would still be there for the next
    // test.
    struct Restore {
        PrivateScheduler& scheduler;
        QString other;
        ~Restore() {
            scheduler.removeQueue(other);
            scheduler.addQueue();
        }
    } restore{scheduler_, other};
    // The false leaves the new queue without the role of default. The server then knows a printer
    // but has no default one, which is the case of the second row.
    if (otherQueue)
        QVERIFY(scheduler_.addQueue(other, false));
    // The removed queue's jobs went with it.
    const qsizetype jobsBefore = scheduler_.jobs().size();

    QString failure;
    printIntoFailureBox(answers, failure);
    // Without this, a failure inside the helper would be followed by a comparison with an empty
    // text, which hides the real cause.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(failure, message);
    QCOMPARE(scheduler_.jobs().size(), jobsBefore);
    // A file left by an earlier print on this queue would fail the check. The test that does print
    // there, userLpoptionsChoosesTheDefault, is declared further down and so runs later.
    QVERIFY(!QFile::exists(scheduler_.outputOf(other)));
    // The fields were filled before the print operation found no printer.
    QCOMPARE(QuickReportImage->QRLabel2->caption(), QStringLiteral("METABOLISME"));
    QVERIFY(!programform->isPrinting());
}

void TestPrintEndToEnd::refusedJobShowsTheFailure() {
    WindowSet windows(year{2009} / June / 15);
    ModalAnswerer answers;
    const qsizetype jobsBefore = scheduler_.jobs().size();
    // The queue still exists and is still the default, so the run gets past the choice of a
    // printer and fails only when it hands the job over.
    QVERIFY(scheduler_.setAcceptingJobs(false));
    // If the queue went on refusing jobs, the tests after this one that wait for a job would fail.
    struct Restore {
        PrivateScheduler& scheduler;
        ~Restore() { scheduler.setAcceptingJobs(true); }
    } restore{scheduler_};

    QString failure;
    printIntoFailureBox(answers, failure);
    if (QTest::currentTestFailed())
        return;
    // Only the start is fixed by the test; the reason that follows may vary, and the whole text is
    // shown if the check fails.
    QVERIFY2(failure.startsWith(QStringLiteral("L'impression a échoué : ")), qPrintable(failure));
    QCOMPARE(scheduler_.jobs().size(), jobsBefore);
    QVERIFY(!programform->isPrinting());
}

// "lpoptions -d NAME" writes the user's choice into ~/.cups/lpoptions, which outweighs the server's default.
void TestPrintEndToEnd::userLpoptionsChoosesTheDefault() {
    WindowSet windows(year{2009} / June / 15);
    ModalAnswerer answers;
    const QString other = QStringLiteral("Autre");
    QVERIFY(scheduler_.addQueue(other, false));
    const QString options = QDir::homePath() + QStringLiteral("/.cups/lpoptions");
    QVERIFY(QDir().mkpath(QFileInfo(options).path()));
    QVERIFY(writeFile(options, "Default Autre\n"));
    const QByteArray destination = qgetenv("LPDEST");
    qunsetenv("LPDEST");
    struct Restore {
        PrivateScheduler& scheduler;
        QString other, options;
        QByteArray destination;
        ~Restore() {
            qputenv("LPDEST", destination);
            QFile::remove(options);
            scheduler.removeQueue(other);
        }
    } restore{scheduler_, other, options, destination};

    QFile::remove(scheduler_.outputOf(other));
    const qsizetype jobsBefore = scheduler_.jobs().size();
    clickPrint(answers, {QStringLiteral("&Oui")});
    QVERIFY(answers.allAnswered());
    QVERIFY(answers.unexpected().isEmpty());
    const QString done = scheduler_.jobsDone(jobsBefore + 1);
    QVERIFY2(done.isEmpty(), qPrintable(done));
    QVERIFY(QFileInfo(scheduler_.outputOf(other)).size() > 0);
}

// Looks for state carried from one run into the next. The window set is the same for both runs, so
// whatever the first leaves in the report form would show in the second page.
void TestPrintEndToEnd::printingTwiceGivesTwoIdenticalPages() {
    WindowSet windows(year{2009} / June / 15);
    ModalAnswerer answers;
    QStringList texts;
    QList<QImage> pages;
    for (int run = 1; run <= 2; ++run) {
        const qsizetype jobsBefore = scheduler_.jobs().size();
        clickPrint(answers, {QStringLiteral("&Oui")});
        QVERIFY(answers.unexpected().isEmpty());
        QVERIFY(scheduler_.waitForJobs(jobsBefore + 1));
        // Both jobs are read from the same output(), so each page is copied under a name of its
        // own, twice-1 and twice-2, before the next run.
        const QString pdf = scheduler_.path(QStringLiteral("twice-%1.pdf").arg(run));
        QFile::remove(pdf);
        QVERIFY(QFile::copy(scheduler_.output(), pdf));
        QVERIFY(commandOutput(QStringLiteral("pdfinfo"), {pdf})
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
        texts.append(commandOutput(QStringLiteral("pdftotext"),
                                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
        const QString picture = scheduler_.path(QStringLiteral("twice-%1").arg(run));
        QVERIFY(runTool(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                         QStringLiteral("-singlefile"), pdf, picture}));
        pages.append(QImage(picture + QStringLiteral(".png")));
        QVERIFY(!pages.last().isNull());

        // Checked after both runs: the report's charts must hold one series each. A run that added
        // its series to those already there would give two after the second.
        QCOMPARE(QuickReportImage->QRDBChart1->series.size(), std::size_t{1});
        QCOMPARE(QuickReportImage->QRDBChart2->series.size(), std::size_t{1});
    }
    QVERIFY(texts[0].contains(QStringLiteral("Dodezuve")));
    QCOMPARE(texts[1], texts[0]);
    // Compares the rendered pixels and not the PDF files, whose bytes can differ between equal
    // pages, for instance by a creation time.
    QVERIFY(pages[1] == pages[0]);
}

void TestPrintEndToEnd::commandDuringARunStartsNoSecondRun() {
    WindowSet windows(year{2009} / June / 15);
    ModalAnswerer answers;
    const qsizetype jobsBefore = scheduler_.jobs().size();

    // While the run lets the window handle input, the command comes again.
    int commandsDuringRun = 0;
    QTimer again;
    // A timer of interval 0 fires whenever the event loop has nothing else to do, so the second
    // click comes at the first chance the run gives the window.
    again.setInterval(0);
    connect(&again, &QTimer::timeout, this, [&commandsDuringRun] {
        if (programform->isPrinting()) {
            ++commandsDuringRun;
            QTest::mouseClick(programform->Image11, Qt::LeftButton);
        }
    });
    again.start();
    clickPrint(answers, {QStringLiteral("&Oui")});
    again.stop();

    // Shows that the run did let input through. With a count of 0 the checks below would pass
    // without having tested anything.
    QVERIFY(commandsDuringRun > 0);
    QVERIFY(answers.allAnswered());
    QVERIFY(answers.unexpected().isEmpty());
    // A second run would first ask for confirmation, so a single box means that the repeated
    // clicks were dropped before that point.
    QCOMPARE(answers.seen().size(), 1);
    QVERIFY(scheduler_.waitForJobs(jobsBefore + 1));
    QCOMPARE(scheduler_.jobs().size(), jobsBefore + 1);
}

void TestPrintEndToEnd::stalledServerPrintsThePatientOnScreenAtOui() {
    WindowSet windows(year{2009} / June / 15);
    Tprogramform& f = *programform;
    const QStringList atOui = printedWindowTexts();
    const ChartContents basalAtOui = contentsOf(*f.Chart1);
    const ChartContents needsAtOui = contentsOf(*f.Chart2);
    QVERIFY(!atOui.last().isEmpty());
    const qsizetype jobsBefore = scheduler_.jobs().size();

    // What the window handles after Oui, and whether the run was still going then.
    QStringList handled;
    const auto record = [&handled](const char* what) {
        return [&handled, what] {
            handled.append(QLatin1String(what) + (programform->isPrinting()
                                                      ? QStringLiteral(" during the run")
                                                      : QStringLiteral(" outside the run")));
        };
    };
    connect(f.Image5, &PictureBox::clicked, this, record("Nouveau"));
    connect(f.Image10, &PictureBox::clicked, this, record("Calculer"));
    connect(f.COMBONAP, &FlatComboBox::userChanged, this, record("niveau"));
    // Whenever the run lets the window work, the window's charts keep their own settings.
    QStringList touched;
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (programform->isPrinting() && (programform->Chart1->settings() != basalAtOui.settings ||
                                          programform->Chart2->settings() != needsAtOui.settings))
            touched.append(QStringLiteral("a window chart changed its settings during the run"));
    });
    watch.start();

    // The user's input while the server does not answer: clicks on Nouveau and Calculer, then the down
    // key picking another level in the list, queued for the window as the window system queues them while
    // the program waits. They are made here, posted from another thread once the run
    // waits.
    const auto click = [](QWidget* target, QEvent::Type type) {
        const QPointF centre = QRectF(target->rect()).center();
        return std::pair<QWidget*, QEvent*>{
            target, new QMouseEvent(type, centre, target->mapToGlobal(centre), Qt::LeftButton,
                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                    Qt::NoModifier)};
    };
    std::vector<std::pair<QWidget*, QEvent*>> input{
        click(f.Image5, QEvent::MouseButtonPress),
        click(f.Image5, QEvent::MouseButtonRelease),
        click(f.Image10, QEvent::MouseButtonPress),
        click(f.Image10, QEvent::MouseButtonRelease),
        {f.COMBONAP, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier)}};

    // The confirmation is answered Oui; any other box is closed at once and recorded, so a fault that
    // opens one fails the checks below instead of leaving the click waiting.
    std::atomic<bool> answered{false};
    ModalAnswerer answers;
    answers.expect(QStringLiteral("&Oui"));
    connect(&answers, &ModalAnswerer::answered, this, [&answered] { answered = true; });

    const qint64 server = scheduler_.pause();
    QVERIFY(server != 0);
    std::thread user([&] {
        while (!answered)
            std::this_thread::sleep_for(10ms);
        // By now the run has long been waiting for the stopped server.
        std::this_thread::sleep_for(500ms);
        for (auto& [target, event] : input)
            QCoreApplication::postEvent(target, std::exchange(event, nullptr));
        std::this_thread::sleep_for(200ms);
        PrivateScheduler::resume(server);
    });
    struct Join {
        std::thread& thread;
        std::atomic<bool>& answered;
        qint64 server;
        ~Join() {
            answered = true;
            thread.join();
            PrivateScheduler::resume(server);
        }
    } join{user, answered, server};
    QTest::mouseClick(f.Image11, Qt::LeftButton);
    watch.stop();

    QVERIFY(answers.allAnswered());
    QVERIFY2(answers.unexpected().isEmpty(), "a box nobody expected appeared");
    QCOMPARE(answers.seen().size(), 1);
    QCOMPARE(answers.seen().first().title, QStringLiteral("Confirmation"));

    QVERIFY2(handled == (QStringList{QStringLiteral("Nouveau during the run"),
                                     QStringLiteral("Calculer during the run"),
                                     QStringLiteral("niveau during the run")}),
             qPrintable(handled.join(QStringLiteral(", "))));
    QVERIFY2(touched.isEmpty(), qPrintable(touched.join(QLatin1Char('\n'))));
    QVERIFY(!f.isPrinting());
    // The window went on to the new patient meanwhile.
    QCOMPARE(f.EDITBLACK->text(), QString());
    QCOMPARE(f.COMBONAP->text(), QStringLiteral("Moyenne"));

    const QString done = scheduler_.jobsDone(jobsBefore + 1);
    QVERIFY2(done.isEmpty(), qPrintable(done));
    QCOMPARE(scheduler_.jobs().last().state, QStringLiteral("completed"));
    const PrintedPage page = printedPage(scheduler_, QStringLiteral("print-stalled"));
    QVERIFY(!page.words.isEmpty());
    QStringList problems = checkPage(page, atOui);
    problems += checkChartArea(page.words, basalChartArea(), basalAtOui);
    problems += checkChartArea(page.words, needsChartArea(), needsAtOui);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestPrintEndToEnd::serviceNotAnsweringShowsItsMessage_data() {
    QTest::addColumn<bool>("running");
    QTest::newRow("stopped by SIGSTOP") << true;
    QTest::newRow("not running") << false;
}

void TestPrintEndToEnd::serviceNotAnsweringShowsItsMessage() {
    QFETCH(bool, running);
    WindowSet windows(year{2009} / June / 15);
    Tprogramform& f = *programform;
    ModalAnswerer answers;
    const qsizetype jobsBefore = scheduler_.jobs().size();

    qint64 stopped = 0;
    if (running) {
        stopped = scheduler_.pause();
        QVERIFY(stopped != 0);
    } else {
        scheduler_.stop();
    }
    struct Restore {
        PrivateScheduler& scheduler;
        qint64 stopped;
        bool done = false;
        ~Restore() {
            if (done)
                return;
            if (stopped != 0)
                PrivateScheduler::resume(stopped);
            else if (scheduler.start().isEmpty())
                scheduler.addQueue();
        }
    } restore{scheduler_, stopped};

    // A click on Calculer while the run waits: the whole run ends before the server is let go, so the
    // click is handled while the server does not answer.
    QStringList handled;
    connect(f.Image10, &PictureBox::clicked, this, [&handled] {
        handled.append(programform->isPrinting() ? QStringLiteral("during the run")
                                                 : QStringLiteral("outside the run"));
    });
    QTimer user;
    user.setSingleShot(true);
    user.setInterval(300);
    connect(&user, &QTimer::timeout, this, [&f] { QTest::mouseClick(f.Image10, Qt::LeftButton); });
    connect(&answers, &ModalAnswerer::answered, this, [&user](const ModalAnswerer::Seen& box) {
        if (box.title == QStringLiteral("Confirmation"))
            user.start();
    });

    QString failure;
    printIntoFailureBox(answers, failure);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(failure, QStringLiteral("Le service d'impression ne répond pas : rien n'a été imprimé."));
    // A service that is not running is known at once, with no wait for the click to come in.
    if (running)
        QCOMPARE(handled, QStringList{QStringLiteral("during the run")});
    QVERIFY(!f.isPrinting());

    restore.done = true;
    if (running) {
        QVERIFY(PrivateScheduler::resume(stopped));
        QCOMPARE(scheduler_.jobs().size(), jobsBefore);
    } else {
        const QString error = scheduler_.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(scheduler_.addQueue());
    }

    // With the service back, the next print prints the patient on screen at its Oui.
    const QStringList atOui = printedWindowTexts();
    const qsizetype jobsNow = scheduler_.jobs().size();
    clickPrint(answers, {QStringLiteral("&Oui")});
    QVERIFY(answers.allAnswered());
    QVERIFY(answers.unexpected().isEmpty());
    const QString done = scheduler_.jobsDone(jobsNow + 1);
    QVERIFY2(done.isEmpty(), qPrintable(done));
    QCOMPARE(scheduler_.jobs().last().state, QStringLiteral("completed"));
    const PrintedPage page = printedPage(scheduler_, QStringLiteral("print-after-service-back"));
    QVERIFY(!page.words.isEmpty());
    const QStringList problems = checkPage(page, atOui);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

namespace {

using Fault = FaultyProxy::Fault;

// The module's libcups asks the proxy instead of the scheduler while it lives, and the user's choice of
// printer is left to the service, so that the run asks for the printers (its first request), the default
// printer (its second) and makes the job (its third).
struct ThroughProxy {
    explicit ThroughProxy(const QString& socket) : destination(qgetenv("LPDEST")) {
        qunsetenv("LPDEST");
        cupsSetServer(socket.toLocal8Bit().constData());
    }
    ~ThroughProxy() {
        // Back to CUPS_SERVER, the private scheduler's socket.
        cupsSetServer(nullptr);
        qputenv("LPDEST", destination);
    }
    ThroughProxy(const ThroughProxy&) = delete;
    ThroughProxy& operator=(const ThroughProxy&) = delete;
    QByteArray destination;
};

// The longest time the event loop did not turn during a print run, and when the run ended.
class TurnWatch : public QObject {
public:
    TurnWatch() {
        clock_.start();
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const qint64 now = clock_.elapsed();
            if (programform->isPrinting()) {
                if (last_ >= 0)
                    longest_ = std::max(longest_, now - last_);
                last_ = now;
            } else if (last_ >= 0 && end_ < 0) {
                end_ = now;
                longest_ = std::max(longest_, now - last_);
            }
        });
        timer_.start();
    }
    qint64 now() const { return clock_.elapsed(); }
    qint64 longest() const { return longest_; }

private:
    QElapsedTimer clock_;
    QTimer timer_;
    qint64 last_ = -1;
    qint64 end_ = -1;
    qint64 longest_ = 0;
};

const QString noAnswerNothingPrinted =
    QStringLiteral("Le service d'impression ne répond pas : rien n'a été imprimé.");
const QString noAnswerPageMayComeOut =
    QStringLiteral("Le service d'impression ne répond pas : la page peut encore sortir.");

} // namespace

void TestPrintEndToEnd::faultAtOneMomentOfTheRun_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("request");
    // The texts the box may show; none when the page prints without a box.
    QTest::addColumn<QStringList>("boxes");
    // The pages that come out once the service is back.
    QTest::addColumn<int>("pages");
    const auto row = [](const char* name, Fault fault, int request, const QStringList& boxes, int pages) {
        QTest::newRow(name) << static_cast<int>(fault) << request << boxes << pages;
    };
    row("stopped at the printer list", Fault::StopAtRequest, 1, {noAnswerNothingPrinted}, 0);
    row("stopped at the default printer", Fault::StopAtRequest, 2, {noAnswerNothingPrinted}, 0);
    // The whole page reached the stopped service, which prints it once it goes on.
    row("stopped at the job", Fault::StopAtRequest, 3, {noAnswerPageMayComeOut}, 1);
    row("stopped after the document", Fault::StopAtAnswer, 3, {noAnswerPageMayComeOut}, 1);
    row("every answer 2 s late", Fault::LateAnswers, 1, {}, 1);
    // Whether the page had all gone out when the connection broke depends on the sockets' buffers.
    row("killed in the document", Fault::KillInRequest, 3, {noAnswerNothingPrinted, noAnswerPageMayComeOut},
        0);
    row("a garbage answer to the job", Fault::GarbleAnswer, 3,
        {QStringLiteral(
            "Le service d'impression a donné une réponse illisible : la page peut encore sortir.")},
        1);
    row("a truncated answer to the printer list", Fault::TruncateAnswer, 1,
        {QStringLiteral("Le service d'impression a donné une réponse illisible : rien n'a été imprimé.")}, 0);
}

void TestPrintEndToEnd::faultAtOneMomentOfTheRun() {
    QFETCH(int, fault);
    QFETCH(int, request);
    QFETCH(QStringList, boxes);
    QFETCH(int, pages);
    const auto kind = static_cast<Fault>(fault);
    const bool holds =
        kind == Fault::StopAtRequest || kind == Fault::StopAtAnswer || kind == Fault::LateAnswers;
    WindowSet windows(year{2009} / June / 15);
    Tprogramform& f = *programform;
    ModalAnswerer answers;

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString socket = folder.filePath(QStringLiteral("proxy.sock"));
    FaultyProxy proxy(socket, scheduler_.socket(), static_cast<pid_t>(scheduler_.processId()));
    QVERIFY(proxy.listening());
    const qsizetype jobsBefore = scheduler_.jobs().size();
    struct Restore {
        PrivateScheduler& scheduler;
        FaultyProxy& proxy;
        ~Restore() {
            proxy.resume();
            if (scheduler.processId() == 0) {
                scheduler.stop();
                scheduler.start();
            }
        }
    } restore{scheduler_, proxy};
    const ThroughProxy through(socket);
    proxy.arm(kind, request);

    // A click on Calculer once the service holds the run: its effect is seen while the service still
    // holds it.
    QStringList handled;
    connect(f.Image10, &PictureBox::clicked, this, [&] {
        handled.append(!programform->isPrinting() ? QStringLiteral("outside the run")
                       : proxy.holding()          ? QStringLiteral("while the service holds the run")
                                                  : QStringLiteral("during the run"));
    });
    bool clicked = false;
    QTimer user;
    user.setInterval(20);
    connect(&user, &QTimer::timeout, this, [&] {
        if (!clicked && f.isPrinting() && proxy.holding()) {
            clicked = true;
            QTest::mouseClick(f.Image10, Qt::LeftButton);
        }
    });
    user.start();
    const TurnWatch turns;
    qint64 ouiAt = -1;
    qint64 boxAt = -1;
    connect(&answers, &ModalAnswerer::answered, this, [&](const ModalAnswerer::Seen& box) {
        (box.title == QStringLiteral("Confirmation") ? ouiAt : boxAt) = turns.now();
    });

    QString failure;
    if (boxes.isEmpty()) {
        clickPrint(answers, {QStringLiteral("&Oui")});
        QVERIFY(answers.allAnswered());
        QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().value(0).text));
        QCOMPARE(answers.seen().size(), 1);
    } else {
        printIntoFailureBox(answers, failure);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(boxes.contains(failure), qPrintable(failure));
    }
    user.stop();
    qInfo("%s: longest freeze of the window %lld ms, %s %lld ms after Oui %s", QTest::currentDataTag(),
          static_cast<long long>(turns.longest()), boxAt >= 0 ? "box" : "run ended",
          static_cast<long long>((boxAt >= 0 ? boxAt : turns.now()) - ouiAt), qPrintable(failure));
    QVERIFY(proxy.faulted());
    QVERIFY(!f.isPrinting());
    if (holds)
        QCOMPARE(handled, QStringList{QStringLiteral("while the service holds the run")});

    // The service back: what it was sent meanwhile reaches it, and it prints what it holds whole.
    if (kind == Fault::KillInRequest) {
        scheduler_.stop();
        const QString error = scheduler_.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    } else {
        proxy.resume();
        QTRY_VERIFY(proxy.delivered());
    }
    QVERIFY2(scheduler_.waitForJobs(jobsBefore + pages), qPrintable(scheduler_.log().right(3000)));
    const QList<Job> jobs = scheduler_.jobs();
    QCOMPARE(jobs.size(), jobsBefore + pages);
    for (qsizetype i = jobsBefore; i < jobs.size(); ++i)
        QCOMPARE(jobs[i].state, QStringLiteral("completed"));
}

void TestPrintEndToEnd::endingTheProgramLeavesNoPageBehind_data() {
    // How the program is ended: a signal, or 0 for Quitter then Oui, -1 for a right-click then Oui.
    QTest::addColumn<int>("ending");
    // Whether it ends while the page is drawn, else while the service holds the page.
    QTest::addColumn<bool>("whileDrawing");
    QTest::newRow("SIGTERM while the page is drawn") << SIGTERM << true;
    QTest::newRow("Quitter while the page is drawn") << 0 << true;
    QTest::newRow("right-click while the page is drawn") << -1 << true;
    QTest::newRow("SIGTERM while the service holds the page") << SIGTERM << false;
    QTest::newRow("SIGINT while the service holds the page") << SIGINT << false;
    QTest::newRow("SIGHUP while the service holds the page") << SIGHUP << false;
}

void TestPrintEndToEnd::endingTheProgramLeavesNoPageBehind() {
    QFETCH(int, ending);
    QFETCH(bool, whileDrawing);
    WindowSet windows(year{2009} / June / 15);
    ModalAnswerer answers;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString socket = folder.filePath(QStringLiteral("proxy.sock"));
    FaultyProxy proxy(socket, scheduler_.socket(), static_cast<pid_t>(scheduler_.processId()));
    QVERIFY(proxy.listening());
    const ThroughProxy through(socket);
    // The run's files go to a temporary folder of the test's own.
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QByteArray temporaryBefore = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporary.path().toLocal8Bit());
    solvaren::endOnTerminationSignals();
    // The service stops as the job comes in, after the printers and the default printer.
    if (!whileDrawing)
        proxy.arm(Fault::StopAtRequest, 3);
    struct Restore {
        FaultyProxy& proxy;
        QByteArray temporary;
        ~Restore() {
            proxy.resume();
            qputenv("TMPDIR", temporary);
        }
    } restore{proxy, temporaryBefore};
    const qsizetype jobsBefore = scheduler_.jobs().size();

    // What the user does reaches the window as input queued for it, handled at the run's next turn.
    const auto endTheProgram = [ending] {
        if (ending > 0) {
            ::kill(::getpid(), ending);
        } else if (ending == 0) {
            const QPointF centre = QRectF(programform->Image8->rect()).center();
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(
                    programform->Image8,
                    new QMouseEvent(type, centre, programform->Image8->mapToGlobal(centre), Qt::LeftButton,
                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                    Qt::NoModifier));
        } else {
            const QPoint inside(20, 20);
            QCoreApplication::postEvent(programform, new QContextMenuEvent(QContextMenuEvent::Mouse, inside,
                                                                           programform->mapToGlobal(inside)));
        }
    };
    std::atomic<bool> ended{false};
    // The page is drawn once the default printer is known: the program is ended as its answer reaches
    // the run.
    if (whileDrawing)
        proxy.onAnswer(2, [&] {
            ended = true;
            endTheProgram();
        });
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (!whileDrawing && programform->isPrinting() && !ended && proxy.holding()) {
            ended = true;
            endTheProgram();
        }
    });

    const int quitsBefore = solvaren::terminationRequestCount();
    watch.start();
    QStringList expected{QStringLiteral("&Oui")};
    if (ending <= 0)
        expected.append(QStringLiteral("&Oui"));
    clickPrint(answers, expected);
    watch.stop();

    QVERIFY(ended);
    // The program ended as its quit ends it, the run with it, without a box.
    QCOMPARE(solvaren::terminationRequestCount(), quitsBefore + 1);
    QVERIFY(answers.allAnswered());
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().value(0).text));
    QCOMPARE(answers.seen().size(), expected.size());
    if (ending <= 0)
        QCOMPARE(answers.seen().last().text,
                 QStringLiteral("Voulez-vous vraiment quitter le programme ?           "));
    QVERIFY(!programform->isPrinting());
    const QStringList left =
        QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));

    // Ended before the page was handed over, the run made no job; ended while the service held the whole
    // page, the run could not learn of a job to cancel, and the service may print it once it goes on. No
    // job of the run is left unfinished either way.
    proxy.resume();
    QTRY_VERIFY(proxy.delivered());
    const qsizetype jobsAfter = scheduler_.jobs().size();
    if (whileDrawing)
        QCOMPARE(jobsAfter, jobsBefore);
    QVERIFY(jobsAfter <= jobsBefore + 1);
    QVERIFY2(scheduler_.waitForJobs(jobsAfter), qPrintable(scheduler_.log().right(3000)));
}

// Ended while the answer to the job is late, the run still learns the job's number and cancels it. The
// queue holds its jobs meanwhile, so that the page cannot come out before the cancellation.
void TestPrintEndToEnd::endingTheProgramCancelsTheRunsJob() {
    WindowSet windows(year{2009} / June / 15);
    ModalAnswerer answers;
    solvaren::endOnTerminationSignals();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString socket = folder.filePath(QStringLiteral("proxy.sock"));
    FaultyProxy proxy(socket, scheduler_.socket(), static_cast<pid_t>(scheduler_.processId()));
    QVERIFY(proxy.listening());
    QVERIFY(scheduler_.client(QStringLiteral("cupsdisable"), {queueName}));
    struct Restore {
        PrivateScheduler& scheduler;
        ~Restore() { scheduler.client(QStringLiteral("cupsenable"), {queueName}); }
    } restore{scheduler_};
    const ThroughProxy through(socket);
    // The printers and the default printer come at once; the answer to the job is late.
    proxy.onAnswer(2, [&proxy] { proxy.arm(Fault::LateAnswers, 1); });
    const qsizetype jobsBefore = scheduler_.jobs().size();

    bool ended = false;
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (programform->isPrinting() && !ended && proxy.holding()) {
            ended = true;
            ::kill(::getpid(), SIGTERM);
        }
    });
    const int quitsBefore = solvaren::terminationRequestCount();
    watch.start();
    clickPrint(answers, {QStringLiteral("&Oui")});
    watch.stop();

    QVERIFY(ended);
    QCOMPARE(solvaren::terminationRequestCount(), quitsBefore + 1);
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().value(0).text));
    const QList<Job> jobs = scheduler_.jobs();
    QCOMPARE(jobs.size(), jobsBefore + 1);
    QCOMPARE(jobs.last().state, QStringLiteral("canceled"));
}

void TestPrintEndToEnd::printedResultsFollowTheEntries_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("weight by the spin arrow") << QStringLiteral("weight");
    QTest::newRow("sex") << QStringLiteral("sex");
    QTest::newRow("birth date") << QStringLiteral("birth date");
    QTest::newRow("birth date emptied") << QStringLiteral("no birth date");
    QTest::newRow("birth date in the future") << QStringLiteral("future birth date");
}

void TestPrintEndToEnd::printedResultsFollowTheEntries() {
    QFETCH(QString, change);
    const year_month_day today = year{2009} / June / 15;
    WindowSet windows(today);
    Tprogramform& f = *programform;
    const QStringList before = printedWindowTexts();
    // An entry changed without "Calculer": the window still shows the results of the one before.
    if (change == QLatin1String("weight"))
        QTest::mouseClick(f.EDITPOIDS->upButton(), Qt::LeftButton);
    else if (change == QLatin1String("sex"))
        f.COMBOSEX->setCurrentIndex(1);
    else if (change == QLatin1String("birth date"))
        f.EditNAISSANCE->setFieldText(QStringLiteral("05/11/1950"));
    else if (change == QLatin1String("no birth date"))
        f.EditNAISSANCE->setFieldText(QString());
    else
        f.EditNAISSANCE->setFieldText(QStringLiteral("01/01/2030"));
    QVERIFY(printedWindowTexts() != before);
    QCOMPARE(printedWindowTexts().mid(8), before.mid(8));

    // What the page must show: the core's results for the entries as they stand.
    const solvaren::FormatSettings& format = solvaren::userFormatSettings();
    const solvaren::PatientEntries entries{
        f.EditNAISSANCE->fieldText().toStdString(), f.EDITTAILLE->text().toStdString(),
        f.EDITPOIDS->text().toStdString(), f.COMBOSEX->text().toStdString(),
        f.COMBONAP->text().toStdString()};
    solvaren::MetabolicInputs inputs;
    solvaren::MetabolicResults results;
    bool computed = false;
    QString failure;
    try {
        computed = solvaren::ReadMetabolicInputs(entries, today, inputs, format);
        if (computed)
            solvaren::ComputeMetabolicResults(inputs, results);
    } catch (const std::exception& error) {
        failure = solvaren::failureBoxText(QString::fromUtf8(error.what()));
    }
    QStringList expected = printedWindowTexts().mid(0, 8);
    for (const double value : {results.black, results.harris, results.roza, results.needBlack,
                               results.needHarris, results.needRoza})
        expected.append(computed ? QString::fromStdString(solvaren::FloatToStr(value, format)) : QString());

    ModalAnswerer answers;
    const qsizetype jobsBefore = scheduler_.jobs().size();
    if (!failure.isEmpty()) {
        QString shown;
        printIntoFailureBox(answers, shown);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(shown, failure);
        QTest::qWait(500);
        QCOMPARE(scheduler_.jobs().size(), jobsBefore);
        // Nothing reached the page either.
        QCOMPARE(QuickReportImage->QRLabel2->caption(), QStringLiteral("Nom"));
        QCOMPARE(printedWindowTexts().mid(8), before.mid(8));
        return;
    }

    clickPrint(answers, {QStringLiteral("&Oui")});
    QVERIFY(answers.allAnswered());
    QVERIFY(answers.unexpected().isEmpty());
    // The window shows what it printed.
    QCOMPARE(printedWindowTexts(), expected);

    const QString done = scheduler_.jobsDone(jobsBefore + 1);
    QVERIFY2(done.isEmpty(), qPrintable(done));
    const PrintedPage page = printedPage(scheduler_, QStringLiteral("print-changed"));
    QVERIFY(!page.words.isEmpty());
    QStringList problems = checkPage(page, expected);
    problems += checkChartArea(page.words, basalChartArea(),
                               expectedChart(*f.Chart1, results.black, results.harris, results.roza));
    problems +=
        checkChartArea(page.words, needsChartArea(),
                       expectedChart(*f.Chart2, results.needBlack, results.needHarris, results.needRoza));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// The scheduler is declared outside the block, so it is made before the QApplication and destroyed
// after it. It is stopped inside the block, while the application still exists. The exit status is
// that of qExec, 0 when no test failed.
int main(int argc, char* argv[]) {
    PrivateScheduler scheduler;
    int status = 0;
    {
        QApplication application(argc, argv);
        // Fixes the logical resolution at 96 dpi, so that sizes given in points do not depend on
        // the screen of the machine running the tests.
        application.setAttribute(Qt::AA_Use96Dpi, true);
        TestPrintEndToEnd test(scheduler);
        QTEST_SET_MAIN_SOURCE_PATH
        status = QTest::qExec(&test, argc, argv);
        scheduler.stop();
    }
    return status;
}

#include "tst_print_e2e.moc"
