#include "report/Impression.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/PageText.h"
#include "tests/support/PrivateScheduler.h"
#include "tests/support/WindowSet.h"
#include "ui/controls/PictureBox.h"
#include "ui/programme.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <memory>
#include <optional>

using namespace std::chrono;
using namespace pagetext;
using namespace printserver;

namespace {

// The sample patient's page as the print command fills it: results shortened to what fits.
const QHash<QString, QString> ShortenedResults{
    {QStringLiteral("QRLabel8"), QStringLiteral("1601,66693")},
    {QStringLiteral("QRLabel18"), QStringLiteral("2498,60041")},
};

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
    void printingTwiceGivesTwoIdenticalPages();
    void commandDuringARunStartsNoSecondRun();

private:
    // Clicks "Imprimer" in the main window, the boxes answered in order.
    void clickPrint(ModalAnswerer& answers, const QStringList& answersInOrder);
    // Clicks "Imprimer", answers Oui, and expects the error box that follows; its text in failureText.
    void printIntoFailureBox(ModalAnswerer& answers, QString& failureText);
    PrivateScheduler& scheduler_;
};

void TestPrintEndToEnd::initTestCase() {
    const QStringList missing = PrivateScheduler::MissingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("CUPS or poppler tools missing: ") +
                         missing.join(QStringLiteral(", "))));
    InitializeTestApplication();
    const QString error = scheduler_.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(scheduler_.addQueue(), qPrintable(scheduler_.log().right(3000)));
}

void TestPrintEndToEnd::cleanupTestCase() {
    scheduler_.stop();
}

void TestPrintEndToEnd::clickPrint(ModalAnswerer& answers, const QStringList& answersInOrder) {
    answers.clear();
    for (const QString& answer : answersInOrder)
        answers.expect(answer);
    QTest::mouseClick(programform->Image11, Qt::LeftButton);
}

void TestPrintEndToEnd::printIntoFailureBox(ModalAnswerer& answers, QString& failureText) {
    clickPrint(answers, {QStringLiteral("&Oui"), QStringLiteral("OK")});
    QVERIFY(answers.allAnswered());
    QVERIFY(answers.unexpected().isEmpty());
    QCOMPARE(answers.seen().size(), 2);
    const ModalAnswerer::Seen& box = answers.seen().at(1);
    QCOMPARE(box.icon, QMessageBox::Critical);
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

    QVERIFY2(scheduler_.waitForJobs(jobsBefore + 1), qPrintable(scheduler_.log().right(3000)));
    const QList<Job> jobs = scheduler_.jobs();
    QCOMPARE(jobs.last().state, QStringLiteral("completed"));
    const auto [documentName, sheets] = scheduler_.jobRecord(jobs.last().id);
    QCOMPARE(documentName, QStringLiteral(" Aperçu avant impression"));
    QCOMPARE(sheets, 1);

    const QString pdf = scheduler_.path(QStringLiteral("sample.pdf"));
    QFile::remove(pdf);
    QVERIFY(QFile::copy(scheduler_.output(), pdf));
    const QString info = Output(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    QVERIFY2(
        info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595[.0-9]* x 84[12][.0-9]* pts"))),
        qPrintable(info));

    // The page for a person to look at, and a finer one to measure.
    QVERIFY(Run(QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                 QStringLiteral("-singlefile"), pdf, TestOutputPath(QStringLiteral("print-e2e"))}));
    const QString fine = scheduler_.path(QStringLiteral("sample"));
    QVERIFY(
        Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("300"),
                                         QStringLiteral("-singlefile"), pdf, fine}));
    const QImage image(fine + QStringLiteral(".png"));
    QVERIFY(!image.isNull());
    const QStringList colours = CheckProbes(image, 300.0 / 25.4, StripAndChartProbes());
    QVERIFY2(colours.isEmpty(), qPrintable(colours.join(QLatin1Char('\n'))));

    const QString text =
        Output(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char* expected :
         {"METABOLISME", "Dodezuve", "22/03/1978", "15/06/2009", "Masculin", "170 cm", "65 kg", "Modérée",
          "1601,66693", "1601,483", "1598,609", "2498,60041", "2498,31348", "2493,83004"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(!text.contains(QStringLiteral("1601,666932")));

    // Every text where the template puts it: CUPS handed the page on unscaled.
    const QStringList problems = CheckTextElements(WordsOf(pdf), *QuickReportImage, ShortenedResults);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestPrintEndToEnd::answeringNoPrintsNothing() {
    WindowSet windows(year{2009} / June / 15);
    ModalAnswerer answers;
    const qsizetype jobsBefore = scheduler_.jobs().size();
    for (const QString& answer : {QStringLiteral("&Non"), QStringLiteral("Escape")}) {
        clickPrint(answers, {answer});
        QVERIFY(answers.allAnswered());
        QVERIFY(answers.unexpected().isEmpty());
    }
    QCOMPARE(scheduler_.jobs().size(), jobsBefore);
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
    struct Restore {
        PrivateScheduler& scheduler;
        QString other;
        ~Restore() {
            scheduler.removeQueue(other);
            scheduler.addQueue();
        }
    } restore{scheduler_, other};
    if (otherQueue)
        QVERIFY(scheduler_.addQueue(other, false));
    // The removed queue's jobs went with it.
    const qsizetype jobsBefore = scheduler_.jobs().size();

    QString failure;
    printIntoFailureBox(answers, failure);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(failure, message);
    QCOMPARE(scheduler_.jobs().size(), jobsBefore);
    QVERIFY(!QFile::exists(scheduler_.outputOf(other)));
    // The fields were filled before the print operation found no printer.
    QCOMPARE(QuickReportImage->QRLabel2->caption(), QStringLiteral("METABOLISME"));
    QVERIFY(!programform->isPrinting());
}

void TestPrintEndToEnd::refusedJobShowsTheFailure() {
    WindowSet windows(year{2009} / June / 15);
    ModalAnswerer answers;
    const qsizetype jobsBefore = scheduler_.jobs().size();
    QVERIFY(scheduler_.setAcceptingJobs(false));
    struct Restore {
        PrivateScheduler& scheduler;
        ~Restore() { scheduler.setAcceptingJobs(true); }
    } restore{scheduler_};

    QString failure;
    printIntoFailureBox(answers, failure);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(failure.startsWith(QStringLiteral("L'impression a échoué : ")), qPrintable(failure));
    QCOMPARE(scheduler_.jobs().size(), jobsBefore);
    QVERIFY(!programform->isPrinting());
}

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
        const QString pdf = scheduler_.path(QStringLiteral("twice-%1.pdf").arg(run));
        QFile::remove(pdf);
        QVERIFY(QFile::copy(scheduler_.output(), pdf));
        QVERIFY(Output(QStringLiteral("pdfinfo"), {pdf})
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
        texts.append(
            Output(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
        const QString picture = scheduler_.path(QStringLiteral("twice-%1").arg(run));
        QVERIFY(Run(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                     QStringLiteral("-singlefile"), pdf, picture}));
        pages.append(QImage(picture + QStringLiteral(".png")));
        QVERIFY(!pages.last().isNull());

        QCOMPARE(QuickReportImage->QRDBChart1->series.size(), std::size_t{1});
        QCOMPARE(QuickReportImage->QRDBChart2->series.size(), std::size_t{1});
    }
    QVERIFY(texts[0].contains(QStringLiteral("Dodezuve")));
    QCOMPARE(texts[1], texts[0]);
    QVERIFY(pages[1] == pages[0]);
}

void TestPrintEndToEnd::commandDuringARunStartsNoSecondRun() {
    WindowSet windows(year{2009} / June / 15);
    ModalAnswerer answers;
    const qsizetype jobsBefore = scheduler_.jobs().size();

    // While the run lets the window handle input, the command comes again.
    int commandsDuringRun = 0;
    QTimer again;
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

    QVERIFY(commandsDuringRun > 0);
    QVERIFY(answers.allAnswered());
    QVERIFY(answers.unexpected().isEmpty());
    QCOMPARE(answers.seen().size(), 1);
    QVERIFY(scheduler_.waitForJobs(jobsBefore + 1));
    QCOMPARE(scheduler_.jobs().size(), jobsBefore + 1);
}

int main(int argc, char* argv[]) {
    PrivateScheduler scheduler;
    int status = 0;
    {
        QApplication application(argc, argv);
        application.setAttribute(Qt::AA_Use96Dpi, true);
        TestPrintEndToEnd test(scheduler);
        QTEST_SET_MAIN_SOURCE_PATH
        status = QTest::qExec(&test, argc, argv);
        scheduler.stop();
    }
    return status;
}

#include "tst_print_e2e.moc"
