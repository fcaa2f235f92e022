// The printing module: the part of a print run that speaks to the printing system.
//
// libcups waits for its server inside its calls, a minute at a time, and Qt's printer classes ask it
// through its shared connection, which the program cannot reach. So the run asks the print service itself,
// on a connection of its own whose waits libcups hands back every few hundredths of a second: the window is
// served between them, and the run gives up after a bounded wait. Qt's printer classes are used only once
// the service has answered, and only to make the page: the run hands the job over on its own connection.

#include "report/PrintingModule.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

using solvaren::printing::Outcome;
using solvaren::printing::PageRequest;
using Status = Outcome::Status;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How long the run waits for each answer of the print service before it says that the service does not
// answer. A scheduler on this machine answers within milliseconds, a central one across the network within
// a second; ten seconds leave a busy server ample time and outlast TCP's first three retries of a lost
// connection request (after 1, 3 and 7 seconds), yet keep a physician waiting far less than libcups's own
// minute.
constexpr auto answerWait = 10s;
// libcups waits on its socket in steps this long before it hands control back.
constexpr auto waitStep = 40ms;
// A connection is tried in slices this long, the window served between them.
constexpr auto connectSlice = 200ms;

struct IppDelete {
    void operator()(ipp_t* message) const { ippDelete(message); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDelete>;

// The run's own connection to the print service: every wait on it keeps the window answering and ends at
// the deadline of the answer it waits for.
class ServiceConnection {
public:
    explicit ServiceConnection(const std::function<bool()>& meanwhile) : meanwhile_(meanwhile) {}
    ~ServiceConnection() {
        if (http_ != nullptr)
            httpClose(http_);
    }
    ServiceConnection(const ServiceConnection&) = delete;
    ServiceConnection& operator=(const ServiceConnection&) = delete;

    bool open();
    http_t* http() const { return http_; }
    // The wait for the next answer starts now.
    void expectAnswer() { deadline_ = Clock::now() + answerWait; }
    // Sends request to resource and returns the service's answer; nothing when none came (see failure()).
    IppMessage ask(ipp_t* request, const char* resource);
    // The answer to what was sent last.
    IppMessage answer(const char* resource);
    // What a request that came back without an answer means: the program is ending, the service did not
    // answer in time or went away, or it answered with a refusal.
    Status failure() const;

private:
    bool goOn();
    void waitInSteps(double seconds) {
        httpSetTimeout(http_, seconds, &ServiceConnection::keepWaiting, this);
    }
    static int keepWaiting(http_t*, void* connection) {
        return static_cast<ServiceConnection*>(connection)->goOn() ? 1 : 0;
    }

    const std::function<bool()>& meanwhile_;
    http_t* http_ = nullptr;
    Clock::time_point deadline_;
    bool timedOut_ = false;
    bool abandoned_ = false;
};

bool ServiceConnection::goOn() {
    if (!meanwhile_()) {
        abandoned_ = true;
        return false;
    }
    if (Clock::now() >= deadline_) {
        timedOut_ = true;
        return false;
    }
    return true;
}

bool ServiceConnection::open() {
    expectAnswer();
    for (;;) {
        const Clock::time_point attempt = Clock::now();
        http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                             static_cast<int>(connectSlice.count()), nullptr);
        if (http_ != nullptr)
            break;
        // A connection refused comes back at once: nothing listens there, and waiting would not change
        // that. Only one still unanswered at the end of its slice is tried again.
        if (Clock::now() - attempt < connectSlice / 2 || !goOn())
            return false;
    }
    waitInSteps(std::chrono::duration<double>(waitStep).count());
    return true;
}

IppMessage ServiceConnection::ask(ipp_t* request, const char* resource) {
    const IppMessage sent(request);
    expectAnswer();
    if (cupsSendRequest(http_, request, resource, ippLength(request)) != HTTP_STATUS_CONTINUE)
        return nullptr;
    return answer(resource);
}

IppMessage ServiceConnection::answer(const char* resource) {
    // libcups reads the body of an answer with a single wait as long as the connection's steps, and takes
    // a body that comes later, as from a busy scheduler, for a broken answer. So the run waits in steps
    // until the answer begins, then reads it with the time left.
    while (!httpWait(http_, static_cast<int>(waitStep.count()))) {
        if (!goOn())
            return nullptr;
    }
    const double step = std::chrono::duration<double>(waitStep).count();
    waitInSteps(std::max(step, std::chrono::duration<double>(deadline_ - Clock::now()).count()));
    IppMessage response(cupsGetResponse(http_, resource));
    waitInSteps(step);
    return response;
}

Status ServiceConnection::failure() const {
    if (abandoned_)
        return Status::Abandoned;
    if (timedOut_)
        return Status::NoService;
    // libcups reports a connection that broke off as one of these; anything else is the service's answer.
    const ipp_status_t error = cupsLastError();
    if (error == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || error == IPP_STATUS_ERROR_INTERNAL)
        return Status::NoService;
    return Status::Refused;
}

std::string lastReason() {
    const char* reason = cupsLastErrorString();
    return reason != nullptr && *reason != '\0' ? reason : "?";
}

// The default printer the user chose, as libcups reads it for cupsGetDests: LPDEST, else PRINTER (but for
// the old "lp"), else the Default line of the user's lpoptions, which overrides the system's.
QString chosenByUser() {
    for (const char* variable : {"LPDEST", "PRINTER"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty() && !(std::string_view(variable) == "PRINTER" && value == QLatin1String("lp")))
            return value;
    }
    const QString serverRoot = qEnvironmentVariableIsEmpty("CUPS_SERVERROOT")
                                   ? QStringLiteral("/etc/cups")
                                   : qEnvironmentVariable("CUPS_SERVERROOT");
    QString chosen;
    for (const QString& path :
         {serverRoot + QStringLiteral("/lpoptions"), QDir::homePath() + QStringLiteral("/.cups/lpoptions")}) {
        QFile options(path);
        if (!options.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        while (!options.atEnd()) {
            const QStringList words =
                QString::fromUtf8(options.readLine()).simplified().split(QLatin1Char(' '));
            if (words.size() >= 2 && words[0].compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0)
                chosen = words[1];
        }
    }
    return chosen;
}

IppMessage request(ipp_op_t operation) {
    IppMessage message(ippNewRequest(operation));
    ippAddString(message.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
    return message;
}

// The names a service's answer lists; the service says "not found" when it has none.
Status namesIn(const ServiceConnection& service, const IppMessage& answer, QStringList& names,
               std::string& reason) {
    if (!answer) {
        reason = lastReason();
        return service.failure();
    }
    const ipp_status_t status = ippGetStatusCode(answer.get());
    if (status > IPP_STATUS_OK_CONFLICTING && status != IPP_STATUS_ERROR_NOT_FOUND) {
        reason = lastReason();
        return Status::Refused;
    }
    for (ipp_attribute_t* attribute = ippFirstAttribute(answer.get()); attribute != nullptr;
         attribute = ippNextAttribute(answer.get())) {
        const char* name = ippGetName(attribute);
        if (name != nullptr && std::string_view(name) == "printer-name" &&
            ippGetValueTag(attribute) == IPP_TAG_NAME)
            names.append(QString::fromUtf8(ippGetString(attribute, 0, nullptr)));
    }
    return Status::Printed;
}

// The user's default printer as Qt names it ("queue" or "queue/instance"), as cupsGetDests finds it: one
// of the service's printers and classes, chosen by the user or else by the service.
Status findDefaultPrinter(ServiceConnection& service, QString& printerId, std::string& reason) {
    QStringList printers;
    if (const Status status =
            namesIn(service, service.ask(request(IPP_OP_CUPS_GET_PRINTERS).release(), "/"), printers, reason);
        status != Status::Printed)
        return status;
    if (printers.isEmpty())
        return Status::NoPrinter;

    printerId = chosenByUser();
    if (printerId.isEmpty()) {
        QStringList chosen;
        if (const Status status = namesIn(
                service, service.ask(request(IPP_OP_CUPS_GET_DEFAULT).release(), "/"), chosen, reason);
            status != Status::Printed)
            return status;
        printerId = chosen.value(0);
    }
    return !printerId.isEmpty() && printers.contains(printerId.section(QLatin1Char('/'), 0, 0))
               ? Status::Printed
               : Status::NoDefaultPrinter;
}

// Draws the page into file through Qt's printer classes for the printer: the PDF Qt would hand to CUPS.
Status drawPage(const PageRequest& request, const QPrinterInfo& printerInfo, const QString& file) {
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    printer.setDocName(request.documentName);
    printer.setPageLayout(request.layout);
    printer.setFullPage(true);
    printer.setCopyCount(1);
    printer.setDuplex(QPrinter::DuplexNone);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPaperSource(QPrinter::Auto);
    // Into the run's own file: Qt would otherwise hand it to CUPS itself, waiting as long as CUPS makes it.
    printer.setOutputFileName(file);
    if (!request.meanwhile())
        return Status::Abandoned;

    QPainter painter;
    if (!painter.begin(&printer))
        return Status::NotOpened;
    request.drawPage(painter);
    const bool written = painter.end();
    if (!written || printer.printerState() == QPrinter::Error)
        return Status::NotHandedOver;
    return request.meanwhile() ? Status::Printed : Status::Abandoned;
}

// Hands the page over as one job of one PDF document, with the options Qt gives a page of this layout. The
// job is created by a request of the run's own: cupsCreateJob would first look the printer up on libcups's
// shared connection, which waits without handing control back.
Status handOver(ServiceConnection& service, const PageRequest& request, const QString& printerId,
                int document, std::string& reason) {
    const QByteArray queue = printerId.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray title = request.documentName.toUtf8();
    const QByteArray media = request.layout.pageSize().key().toUtf8();
    const auto failed = [&] {
        reason = lastReason();
        return service.failure();
    };

    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.constData());
    ipp_t* create = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(create, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(create, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(create, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    cups_option_t* options = nullptr;
    int count = cupsAddOption("media", media.constData(), 0, &options);
    count = cupsAddOption("sides", "one-sided", count, &options);
    cupsEncodeOptions2(create, count, options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(create, count, options, IPP_TAG_JOB);
    cupsFreeOptions(count, options);
    // Sent to the queue's own resource, as lp sends it, so that the scheduler's rules for that queue apply.
    char resource[HTTP_MAX_URI];
    std::snprintf(resource, sizeof resource, "/printers/%s", queue.constData());
    const IppMessage created(service.ask(create, resource));
    if (!created)
        return failed();
    ipp_attribute_t* jobId = ippFindAttribute(created.get(), "job-id", IPP_TAG_INTEGER);
    if (ippGetStatusCode(created.get()) > IPP_STATUS_OK_CONFLICTING || jobId == nullptr) {
        reason = lastReason();
        return Status::Refused;
    }
    const int job = ippGetInteger(jobId, 0);

    service.expectAnswer();
    if (cupsStartDocument(service.http(), queue.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        return failed();
    char chunk[16384];
    for (;;) {
        const ssize_t read = ::read(document, chunk, sizeof chunk);
        if (read < 0)
            return Status::NotHandedOver;
        if (read == 0)
            break;
        service.expectAnswer();
        if (cupsWriteRequestData(service.http(), chunk, static_cast<size_t>(read)) != HTTP_STATUS_CONTINUE)
            return failed();
    }
    service.expectAnswer();
    if (httpWrite2(service.http(), "", 0) < 0)
        return failed();
    const IppMessage sent(service.answer(resource));
    if (!sent || cupsLastError() > IPP_STATUS_OK_CONFLICTING)
        return failed();
    return Status::Printed;
}

void printOnDefaultPrinter(const PageRequest& request, Outcome& outcome) {
    ServiceConnection service(request.meanwhile);
    if (!service.open()) {
        outcome.status = service.failure() == Status::Abandoned ? Status::Abandoned : Status::NoService;
        return;
    }
    QString printerId;
    outcome.status = findDefaultPrinter(service, printerId, outcome.reason);
    if (outcome.status != Status::Printed)
        return;
    outcome.printerName = printerId;

    // The service has just answered, so Qt's own questions about the printer come back at once.
    const QPrinterInfo printerInfo = QPrinterInfo::printerInfo(printerId);
    // A printer built from a null QPrinterInfo would quietly pick some other printer.
    if (printerInfo.isNull()) {
        outcome.status = Status::NotOpened;
        return;
    }
    // The page lies in a file of the run's own, readable by the user alone and removed when the run
    // ends, however it ends.
    QTemporaryFile page(QDir::tempPath() + QStringLiteral("/solvaren-page-XXXXXX"));
    if (!page.open()) {
        outcome.status = Status::NotOpened;
        return;
    }
    page.close();
    outcome.status = drawPage(request, printerInfo, page.fileName());
    if (outcome.status != Status::Printed)
        return;
    // The page goes out in chunks as it is read.
    const int document = ::open(QFile::encodeName(page.fileName()).constData(), O_RDONLY | O_CLOEXEC);
    if (document < 0) {
        outcome.status = Status::NotHandedOver;
        return;
    }
    outcome.status = handOver(service, request, printerId, document, outcome.reason);
    ::close(document);
}

} // namespace

extern "C" Q_DECL_EXPORT void solvarenPrintOnDefaultPrinter(const PageRequest& request, Outcome& outcome) {
    printOnDefaultPrinter(request, outcome);
}

// The entry point's type is the one the report looks for.
static_assert(std::is_same_v<decltype(&solvarenPrintOnDefaultPrinter), solvaren::printing::PrintFunction>);
