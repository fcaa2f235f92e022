#include "report/Impression.h"
#include "tests/report/PageText.h"
#include "tests/support/ModalAnswerer.h"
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

namespace {

const QString QueueName = QStringLiteral("Test");

// A printer that only writes what it gets into a file: the PDF goes through CUPS's pdftopdf filter and
// comes out as a plain PDF.
const char* const PrinterDescription = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "SOLVTEST.PPD"
*Manufacturer: "Solvaren"
*Product: "(PDF file)"
*ModelName: "Solvaren PDF file"
*ShortNickName: "Solvaren PDF file"
*NickName: "Solvaren PDF file"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*DefaultResolution: 300dpi
)ppd";

const char* const GetJobsRequest = R"ipp({
  NAME "Jobs"
  OPERATION Get-Jobs
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR keyword which-jobs all
  ATTR keyword requested-attributes job-id,job-state
  STATUS successful-ok
  DISPLAY job-id
  DISPLAY job-state
}
)ipp";

const char* const GetJobRequest = R"ipp({
  NAME "Job"
  OPERATION Get-Job-Attributes
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri job-uri $uri
  ATTR keyword requested-attributes job-name,job-media-sheets-completed
  STATUS successful-ok
  DISPLAY job-name
  DISPLAY job-media-sheets-completed
}
)ipp";

QString FindTool(const QString& name) {
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                      QStringLiteral("/usr/bin")});
    return found;
}

bool WriteFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

QString ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

struct Job {
    int id = 0;
    QString state;
};

// A CUPS scheduler of the test's own: every file it uses lies in a temporary folder, it listens on a local
// socket there and nowhere else, and its one queue writes into a file of that folder. The machine's own
// printing system is never touched.
class PrivateScheduler {
public:
    // Qt's CUPS support reads the scheduler's address, the default queue and the user's options the first
    // time it talks to CUPS, so they are set here, before the application exists.
    PrivateScheduler() {
        if (!folder_.isValid())
            return;
        // The filters run as the lp user, which must reach the spool folder below this one.
        QFile::setPermissions(folder_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                  QFile::ExeOther);
        for (const char* sub : {"etc", "spool", "spool/tmp", "cache", "run", "log", "home"})
            QDir(folder_.path()).mkpath(QString::fromLatin1(sub));
        qputenv("CUPS_SERVER", socket().toLocal8Bit());
        qputenv("LPDEST", QueueName.toLocal8Bit());
        qunsetenv("PRINTER");
        qputenv("HOME", path(QStringLiteral("home")).toLocal8Bit());
    }

    ~PrivateScheduler() { stop(); }

    PrivateScheduler(const PrivateScheduler&) = delete;
    PrivateScheduler& operator=(const PrivateScheduler&) = delete;

    QString path(const QString& name) const { return folder_.filePath(name); }
    QString socket() const { return path(QStringLiteral("cups.sock")); }
    QString output() const { return outputOf(QueueName); }

    // The programs the test needs that this machine lacks.
    static QStringList MissingTools() {
        QStringList missing;
        for (const char* tool : {"cupsd", "lpadmin", "lpstat", "cupsaccept", "cupsreject", "ipptool", "pdftotext",
                                 "pdftoppm", "pdfinfo"}) {
            if (FindTool(QString::fromLatin1(tool)).isEmpty())
                missing.append(QString::fromLatin1(tool));
        }
        return missing;
    }

    QString start() {
        if (!folder_.isValid())
            return QStringLiteral("no temporary folder");
        QByteArray files = "ServerRoot " + path(QStringLiteral("etc")).toLocal8Bit() + "\n" +
                           "RequestRoot " + path(QStringLiteral("spool")).toLocal8Bit() + "\n" +
                           "TempDir " + path(QStringLiteral("spool/tmp")).toLocal8Bit() + "\n" +
                           "CacheDir " + path(QStringLiteral("cache")).toLocal8Bit() + "\n" +
                           "StateDir " + path(QStringLiteral("run")).toLocal8Bit() + "\n" +
                           "ErrorLog " + path(QStringLiteral("log/error_log")).toLocal8Bit() + "\n" +
                           "AccessLog " + path(QStringLiteral("log/access_log")).toLocal8Bit() + "\n" +
                           "PageLog " + path(QStringLiteral("log/page_log")).toLocal8Bit() + "\n" +
                           "Printcap " + path(QStringLiteral("printcap")).toLocal8Bit() + "\n" +
                           "FileDevice Yes\n";
        // Run as root, the scheduler hands the filters to lp; run as anyone else, it keeps them.
        if (geteuid() == 0)
            files += "User lp\nGroup lp\nSystemGroup root\n";
        const QByteArray daemon = "LogLevel debug\n"
                                  "Listen " +
                                  socket().toLocal8Bit() +
                                  "\n"
                                  "Browsing No\n"
                                  "BrowseLocalProtocols none\n"
                                  "WebInterface No\n"
                                  "DefaultPolicy open\n"
                                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                  "<Policy open>\n"
                                  "  JobPrivateAccess all\n  JobPrivateValues none\n"
                                  "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                                  "  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                  "</Policy>\n";
        if (!WriteFile(path(QStringLiteral("etc/cups-files.conf")), files) ||
            !WriteFile(path(QStringLiteral("etc/cupsd.conf")), daemon) ||
            !WriteFile(path(QStringLiteral("printer.ppd")), PrinterDescription) ||
            !WriteFile(path(QStringLiteral("get-jobs.test")), GetJobsRequest) ||
            !WriteFile(path(QStringLiteral("get-job.test")), GetJobRequest))
            return QStringLiteral("cannot write the scheduler's files");

        cupsd_ = std::make_unique<QProcess>();
        cupsd_->setProgram(FindTool(QStringLiteral("cupsd")));
        cupsd_->setArguments({QStringLiteral("-f"), QStringLiteral("-c"), path(QStringLiteral("etc/cupsd.conf")),
                              QStringLiteral("-s"), path(QStringLiteral("etc/cups-files.conf"))});
        cupsd_->setProcessChannelMode(QProcess::MergedChannels);
        cupsd_->setStandardOutputFile(path(QStringLiteral("log/cupsd.out")));
        // Should the test die, the scheduler goes with it.
        cupsd_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        cupsd_->start();
        if (!cupsd_->waitForStarted(10000))
            return QStringLiteral("cupsd does not start: ") + cupsd_->errorString();

        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000) {
            if (cupsd_->state() != QProcess::Running)
                return QStringLiteral("cupsd stopped: ") + ReadFile(path(QStringLiteral("log/cupsd.out"))) +
                       ReadFile(path(QStringLiteral("log/error_log")));
            if (QFile::exists(socket()) &&
                client(QStringLiteral("lpstat"), {QStringLiteral("-r")}).value_or(QString()).contains(QStringLiteral("is running")))
                return QString();
            QTest::qWait(100);
        }
        return QStringLiteral("cupsd does not answer");
    }

    void stop() {
        if (!cupsd_)
            return;
        if (cupsd_->state() != QProcess::NotRunning) {
            cupsd_->terminate();
            if (!cupsd_->waitForFinished(10000)) {
                cupsd_->kill();
                cupsd_->waitForFinished(5000);
            }
        }
        cupsd_.reset();
    }

    // Runs a CUPS client program against this scheduler; its output, nothing when it failed.
    std::optional<QString> client(const QString& program, QStringList arguments) const {
        arguments.prepend(socket());
        arguments.prepend(QStringLiteral("-h"));
        return Run(FindTool(program), arguments);
    }

    // A queue writing into <name>.pdf of the folder; the default queue unless told otherwise.
    bool addQueue(const QString& name = QueueName, bool asDefault = true) const {
        if (!client(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                                QStringLiteral("file:") + outputOf(name), QStringLiteral("-P"),
                                                path(QStringLiteral("printer.ppd"))}))
            return false;
        return !asDefault || client(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
    }

    bool removeQueue(const QString& name = QueueName) const {
        return client(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name}).has_value();
    }

    QString outputOf(const QString& name) const { return path(name + QStringLiteral(".pdf")); }

    bool setAcceptingJobs(bool accepting) const {
        return client(accepting ? QStringLiteral("cupsaccept") : QStringLiteral("cupsreject"), {QueueName}).has_value();
    }

    QList<Job> jobs() const {
        const QString csv = ipp(QStringLiteral("/"), QStringLiteral("get-jobs.test"));
        QList<Job> found;
        const QStringList lines = csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringList fields = lines[i].split(QLatin1Char(','));
            if (fields.size() == 2)
                found.append({fields[0].toInt(), fields[1]});
        }
        return found;
    }

    // Waits until count jobs exist and none of them is still pending or printing.
    bool waitForJobs(qsizetype count, int timeoutMs = 60000) const {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            const QList<Job> all = jobs();
            const bool finished = std::all_of(all.begin(), all.end(), [](const Job& job) {
                return job.state == QLatin1String("completed") || job.state == QLatin1String("aborted") ||
                       job.state == QLatin1String("canceled");
            });
            if (all.size() == count && finished)
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    // The document name and the number of sheets CUPS recorded for a job.
    QPair<QString, int> jobRecord(int id) const {
        const QStringList lines = ipp(QStringLiteral("/jobs/%1").arg(id), QStringLiteral("get-job.test"))
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (lines.size() < 2)
            return {};
        const qsizetype comma = lines[1].lastIndexOf(QLatin1Char(','));
        return {lines[1].left(comma), lines[1].mid(comma + 1).toInt()};
    }

    QString log() const { return ReadFile(path(QStringLiteral("log/error_log"))); }

private:
    QString ipp(const QString& resource, const QString& request) const {
        const QString uri = QStringLiteral("ipp://") + QString::fromLatin1(QUrl::toPercentEncoding(socket())) + resource;
        return Output(FindTool(QStringLiteral("ipptool")), {QStringLiteral("-c"), uri, path(request)});
    }

    QTemporaryDir folder_;
    std::unique_ptr<QProcess> cupsd_;
};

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
    PrivateScheduler& scheduler_;
};

void TestPrintEndToEnd::initTestCase() {
    const QStringList missing = PrivateScheduler::MissingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("CUPS or poppler tools missing: ") + missing.join(QStringLiteral(", "))));
    InitializeTestApplication();
    const QString error = scheduler_.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(scheduler_.addQueue(), qPrintable(scheduler_.log().right(3000)));
}

void TestPrintEndToEnd::cleanupTestCase() { scheduler_.stop(); }

void TestPrintEndToEnd::clickPrint(ModalAnswerer& answers, const QStringList& answersInOrder) {
    answers.clear();
    for (const QString& answer : answersInOrder)
        answers.expect(answer);
    QTest::mouseClick(programform->Image11, Qt::LeftButton);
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
    QCOMPARE(answers.seen().first().text, QStringLiteral("Imprimer le contenu de la fiche en cours ?         "));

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
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595[.0-9]* x 84[12][.0-9]* pts"))),
             qPrintable(info));

    // The page for a person to look at, and a finer one to measure.
    QVERIFY(Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                             QStringLiteral("-singlefile"), pdf, TestOutputPath(QStringLiteral("print-e2e"))}));
    const QString fine = scheduler_.path(QStringLiteral("sample"));
    QVERIFY(Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("300"),
                                             QStringLiteral("-singlefile"), pdf, fine}));
    const QImage image(fine + QStringLiteral(".png"));
    QVERIFY(!image.isNull());
    const QStringList colours = CheckProbes(image, 300.0 / 25.4, StripAndChartProbes());
    QVERIFY2(colours.isEmpty(), qPrintable(colours.join(QLatin1Char('\n'))));

    const QString text = Output(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char* expected : {"METABOLISME", "Dodezuve", "22/03/1978", "15/06/2009", "Masculin", "170 cm",
                                 "65 kg", "Modérée", "1601,66693", "1601,483", "1598,609", "2498,60041",
                                 "2498,31348", "2493,83004"})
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
    QTest::newRow("no queue at all") << false;
    // Qt would quietly take the first printer it knows for a printer of no name.
    QTest::newRow("a queue, but no default") << true;
}

void TestPrintEndToEnd::noPrinterShowsTheBox() {
    QFETCH(bool, otherQueue);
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

    clickPrint(answers, {QStringLiteral("&Oui"), QStringLiteral("OK")});
    QVERIFY(answers.allAnswered());
    QVERIFY(answers.unexpected().isEmpty());
    QCOMPARE(answers.seen().size(), 2);
    const ModalAnswerer::Seen& box = answers.seen().at(1);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("SOLVAREN Version 1.0 "));
    QCOMPARE(box.text, QStringLiteral("Aucune imprimante n'est disponible : rien n'a été imprimé."));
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

    clickPrint(answers, {QStringLiteral("&Oui"), QStringLiteral("OK")});
    QVERIFY(answers.allAnswered());
    QVERIFY(answers.unexpected().isEmpty());
    QCOMPARE(answers.seen().size(), 2);
    const ModalAnswerer::Seen& box = answers.seen().at(1);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("SOLVAREN Version 1.0 "));
    QVERIFY2(box.text.startsWith(QStringLiteral("L'impression a échoué : ")), qPrintable(box.text));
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
        QVERIFY(Output(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
        texts.append(Output(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
        const QString picture = scheduler_.path(QStringLiteral("twice-%1").arg(run));
        QVERIFY(Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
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
