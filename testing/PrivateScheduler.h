#pragma once

// A CUPS scheduler of the tests' own, for printing for real without touching the machine's printers.

#include "testing/PageText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>

namespace printserver {

using pagetext::commandOutput;
using pagetext::runTool;

inline const QString queueName = QStringLiteral("Test");

// A printer that only writes what it gets into a file: the PDF goes through CUPS's pdftopdf filter and
// comes out as a plain PDF.
inline const char* const printerDescription = R"ppd(*PPD-Adobe: "4.3"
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

inline const char* const getJobsRequest = R"ipp({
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

inline const char* const getJobRequest = R"ipp({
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

inline QString findTool(const QString& name) {
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(
            name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")});
    return found;
}

inline bool writeFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

inline QString readFile(const QString& path) {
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
        qputenv("LPDEST", queueName.toLocal8Bit());
        qunsetenv("PRINTER");
        qputenv("HOME", path(QStringLiteral("home")).toLocal8Bit());
    }

    ~PrivateScheduler() { stop(); }

    PrivateScheduler(const PrivateScheduler&) = delete;
    PrivateScheduler& operator=(const PrivateScheduler&) = delete;

    QString path(const QString& name) const { return folder_.filePath(name); }
    QString socket() const { return path(QStringLiteral("cups.sock")); }
    QString output() const { return outputOf(queueName); }

    // The programs the test needs that this machine lacks.
    static QStringList missingTools() {
        QStringList missing;
        for (const char* tool : {"cupsd", "lpadmin", "lpstat", "cupsaccept", "cupsreject", "cancel",
                                 "ipptool", "pdftotext", "pdftoppm", "pdfinfo"}) {
            if (findTool(QString::fromLatin1(tool)).isEmpty())
                missing.append(QString::fromLatin1(tool));
        }
        return missing;
    }

    QString start() {
        if (!folder_.isValid())
            return QStringLiteral("no temporary folder");
        QByteArray files = "ServerRoot " + path(QStringLiteral("etc")).toLocal8Bit() + "\n" + "RequestRoot " +
                           path(QStringLiteral("spool")).toLocal8Bit() + "\n" + "TempDir " +
                           path(QStringLiteral("spool/tmp")).toLocal8Bit() + "\n" + "CacheDir " +
                           path(QStringLiteral("cache")).toLocal8Bit() + "\n" + "StateDir " +
                           path(QStringLiteral("run")).toLocal8Bit() + "\n" + "ErrorLog " +
                           path(QStringLiteral("log/error_log")).toLocal8Bit() + "\n" + "AccessLog " +
                           path(QStringLiteral("log/access_log")).toLocal8Bit() + "\n" + "PageLog " +
                           path(QStringLiteral("log/page_log")).toLocal8Bit() + "\n" + "Printcap " +
                           path(QStringLiteral("printcap")).toLocal8Bit() + "\n" + "FileDevice Yes\n";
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
        if (!writeFile(path(QStringLiteral("etc/cups-files.conf")), files) ||
            !writeFile(path(QStringLiteral("etc/cupsd.conf")), daemon) ||
            !writeFile(path(QStringLiteral("printer.ppd")), printerDescription) ||
            !writeFile(path(QStringLiteral("get-jobs.test")), getJobsRequest) ||
            !writeFile(path(QStringLiteral("get-job.test")), getJobRequest))
            return QStringLiteral("cannot write the scheduler's files");

        cupsd_ = std::make_unique<QProcess>();
        cupsd_->setProgram(findTool(QStringLiteral("cupsd")));
        cupsd_->setArguments({QStringLiteral("-f"), QStringLiteral("-c"),
                              path(QStringLiteral("etc/cupsd.conf")), QStringLiteral("-s"),
                              path(QStringLiteral("etc/cups-files.conf"))});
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
                return QStringLiteral("cupsd stopped: ") + readFile(path(QStringLiteral("log/cupsd.out"))) +
                       readFile(path(QStringLiteral("log/error_log")));
            if (QFile::exists(socket()) && client(QStringLiteral("lpstat"), {QStringLiteral("-r")})
                                               .value_or(QString())
                                               .contains(QStringLiteral("is running")))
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
        return runTool(findTool(program), arguments);
    }

    // A queue writing into <name>.pdf of the folder; the default queue unless told otherwise.
    bool addQueue(const QString& name = queueName, bool asDefault = true) const {
        if (!client(QStringLiteral("lpadmin"),
                    {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                     QStringLiteral("file:") + outputOf(name), QStringLiteral("-P"),
                     path(QStringLiteral("printer.ppd"))}))
            return false;
        return !asDefault || client(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
    }

    bool removeQueue(const QString& name = queueName) const {
        return client(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name}).has_value();
    }

    QString outputOf(const QString& name) const { return path(name + QStringLiteral(".pdf")); }

    bool setAcceptingJobs(bool accepting) const {
        return client(accepting ? QStringLiteral("cupsaccept") : QStringLiteral("cupsreject"), {queueName})
            .has_value();
    }

    // Cancels every job that has not ended, such as one whose client left before handing its document over.
    bool cancelUnfinishedJobs() const {
        return client(QStringLiteral("cancel"), {QStringLiteral("-a"), queueName}).has_value();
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

    // Why the queue can print nothing more, empty while it can: it stopped (CUPS stops a queue whose filters
    // fail, "execv failed: Permission denied" when the lp user cannot reach them) or the scheduler ended.
    QString queueStopped(const QString& name = queueName) const {
        if (!cupsd_ || cupsd_->state() != QProcess::Running)
            return QStringLiteral("the scheduler is not running");
        const QString state =
            client(QStringLiteral("lpstat"), {QStringLiteral("-l"), QStringLiteral("-p"), name})
                .value_or(QString());
        return state.contains(QStringLiteral(" disabled since ")) ? state.trimmed() : QString();
    }

    // Waits until count jobs exist and each of them completed or was canceled. The wait ends at once, with
    // the reason, when the queue stops or a job is stopped or aborted, as no job can complete after that:
    // the queue's state, the jobs' states and the tail of the scheduler's log. Empty when the jobs are done.
    QString jobsDone(qsizetype count, int timeoutMs = 60000) const {
        QElapsedTimer clock;
        clock.start();
        QList<Job> all;
        QString why;
        while (why.isEmpty()) {
            all = jobs();
            const bool finished = std::all_of(all.begin(), all.end(), [](const Job& job) {
                return job.state == QLatin1String("completed") || job.state == QLatin1String("canceled");
            });
            if (all.size() == count && finished)
                return QString();
            for (const Job& job : all) {
                if (job.state == QLatin1String("aborted") || job.state == QLatin1String("processing-stopped"))
                    why = QStringLiteral("job %1 %2").arg(job.id).arg(job.state);
            }
            const QString stopped = queueStopped();
            if (!stopped.isEmpty())
                why += (why.isEmpty() ? QString() : QStringLiteral("; ")) +
                       QStringLiteral("the queue stopped: ") + stopped;
            if (why.isEmpty() && clock.elapsed() >= timeoutMs)
                why = QStringLiteral("%1 ms passed").arg(timeoutMs);
            if (why.isEmpty())
                QTest::qWait(100);
        }
        QStringList states;
        for (const Job& job : all)
            states.append(QStringLiteral("%1 %2").arg(job.id).arg(job.state));
        const QString queue = client(QStringLiteral("lpstat"), {QStringLiteral("-l"), QStringLiteral("-p")})
                                  .value_or(QStringLiteral("(lpstat does not answer)"));
        return QStringLiteral("%1 job(s) expected, not done: %2 (jobs: %3)\nthe queues: %4\n"
                              "the scheduler's log ends:\n%5")
            .arg(count)
            .arg(why, states.isEmpty() ? QStringLiteral("none") : states.join(QStringLiteral(", ")),
                 queue.trimmed(), logTail());
    }

    bool waitForJobs(qsizetype count, int timeoutMs = 60000) const {
        const QString why = jobsDone(count, timeoutMs);
        if (!why.isEmpty())
            qWarning("%s", qPrintable(why));
        return why.isEmpty();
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

    QString log() const { return readFile(path(QStringLiteral("log/error_log"))); }

    // The scheduler's last lines about its jobs and its errors, what explains a failure; at debug level its
    // talk with every client (the tests' own polls among them) would bury them.
    QString logTail(qsizetype lines = 30) const {
        QStringList kept;
        for (const QString& line : log().split(QLatin1Char('\n'))) {
            if (!line.contains(QLatin1String("[Client ")) &&
                !line.contains(QLatin1String("cupsdSetBusyState")))
                kept.append(line);
        }
        return kept.mid(std::max<qsizetype>(0, kept.size() - lines)).join(QLatin1Char('\n'));
    }

    // Freezes the scheduler's process, as a print server that stops answering for a while: clients reach
    // its socket, but nothing answers them until it goes on. The process id it returns (0 when it is not
    // running) is what resume takes, so that another thread can let it go on while this one waits for it.
    qint64 pause() const {
        const qint64 id = cupsd_ && cupsd_->state() == QProcess::Running ? cupsd_->processId() : 0;
        return id > 0 && ::kill(static_cast<pid_t>(id), SIGSTOP) == 0 ? id : 0;
    }
    static bool resume(qint64 id) { return id > 0 && ::kill(static_cast<pid_t>(id), SIGCONT) == 0; }

    // The scheduler's process id; 0 when it is not running.
    qint64 processId() const {
        return cupsd_ && cupsd_->state() == QProcess::Running ? cupsd_->processId() : 0;
    }

private:
    QString ipp(const QString& resource, const QString& request) const {
        const QString uri =
            QStringLiteral("ipp://") + QString::fromLatin1(QUrl::toPercentEncoding(socket())) + resource;
        return commandOutput(findTool(QStringLiteral("ipptool")), {QStringLiteral("-c"), uri, path(request)});
    }

    QTemporaryDir folder_;
    std::unique_ptr<QProcess> cupsd_;
};

} // namespace printserver
