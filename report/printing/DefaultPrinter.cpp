// The printing module: the part of a print run that speaks to the printing system.
//
// libcups waits for its server inside its calls, at times a second or a minute in one poll of its own, and
// Qt's printer classes ask it through its shared connection, which the program cannot reach. So the run asks
// the print service nothing through Qt: it draws the page into a PDF file of its own, and it makes every
// request itself on a connection of its own, each wait on it a few hundredths of a second long with the
// window served between them, and gives up after a bounded wait.

#include "report/PrintingModule.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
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
#include <sys/socket.h>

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
// Once the program is ending, the answer to a job already sent whole is awaited this much longer, so that
// the job can still be cancelled; the program's end is not held up more.
constexpr auto endingWait = 2s;
// Every wait on the connection is this long at most before the window is served again.
constexpr auto waitStep = 40ms;
constexpr int waitStepMs = static_cast<int>(waitStep.count());
// A connection is tried in slices this long, the window served between them.
constexpr auto connectSlice = 200ms;
// Qt's printer classes draw a page in high resolution at 1200 dots per inch; the page is drawn the same.
constexpr int pageResolution = 1200;

struct IppDelete {
    void operator()(ipp_t* message) const { ippDelete(message); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDelete>;

// Why a request came back without an answer.
enum class Trouble {
    Ending,     // the program is ending
    NoAnswer,   // nothing came in time, or the connection broke off before an answer began
    Garbled,    // an answer began that is no HTTP answer or no whole IPP message
    HttpRefusal // the service answered with an HTTP error
};

// The run's own connection to the print service: every wait on it keeps the window answering and ends at
// the deadline of the answer it waits for.
//
// Requests are made here rather than by cupsSendRequest, cupsDoRequest or the cups*Dest* calls, which take
// the same connection: cupsSendRequest asks for a "100 Continue" and waits up to a second for it in a poll
// of its own, and cupsGetResponse reads an answer's body in one wait that takes an answer coming later, as
// from a busy scheduler, for a broken one. Here the request goes out without Expect, the answer's head is
// read by httpUpdate, whose waits are the connection's steps, and its body is read a step at a time.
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
    // Sends request to resource, followed by the document read from `document` when there is one, and
    // returns the service's answer; nothing when none came (see trouble()).
    IppMessage ask(ipp_t* request, const char* resource, QFile* document = nullptr);
    Trouble trouble() const;
    http_status_t httpStatus() const { return httpStatus_; }
    // Whether the last request went out whole: the service may then act on it though no answer came. A
    // request with a document makes a job.
    bool sentWhole() const { return sentWhole_; }
    // Whether the program began to end while the service held a whole request.
    bool ending() const { return ending_; }
    // From now on the requests name the user as the local scheduler knows them, by the connection's peer
    // credentials: cancelling a job takes its owner. libcups would do the same once refused.
    void authenticateAsPeer() {
        if (cupsServer()[0] == '/')
            httpSetAuthString(http_, "PeerCred", cupsUser());
    }

private:
    bool goOn();
    // Serves the window once a step has passed since it was last served, and tells whether to go on.
    bool goOnWhenDue() { return Clock::now() - lastTurn_ < waitStep || goOn(); }
    static int keepWaiting(http_t*, void* connection) {
        return static_cast<ServiceConnection*>(connection)->goOn() ? 1 : 0;
    }
    static ssize_t readAnswer(void* connection, ipp_uchar_t* buffer, size_t bytes);
    bool sendDocument(QFile& document);
    // Waits a step at a time until the service has sent something, or the connection broke off; false when
    // the run is not to wait any longer.
    bool awaitData() {
        while (!httpWait(http_, waitStepMs)) {
            if (!goOn())
                return false;
        }
        return true;
    }

    const std::function<bool()>& meanwhile_;
    http_t* http_ = nullptr;
    Clock::time_point deadline_;
    Clock::time_point lastTurn_;
    http_status_t httpStatus_ = HTTP_STATUS_OK;
    bool timedOut_ = false;
    bool abandoned_ = false;
    bool answerBegan_ = false;
    bool sentWhole_ = false;
    bool carriesJob_ = false;
    bool ending_ = false;
};

bool ServiceConnection::goOn() {
    lastTurn_ = Clock::now();
    const bool goingOn = meanwhile_();
    if (!goingOn && !ending_) {
        // A request the service holds whole may become a job: its answer is awaited a little longer, so
        // that the job it names can be cancelled.
        if (!sentWhole_ || !carriesJob_) {
            abandoned_ = true;
            return false;
        }
        ending_ = true;
        deadline_ = std::min(deadline_, Clock::now() + endingWait);
    }
    if (Clock::now() >= deadline_) {
        timedOut_ = true;
        return false;
    }
    return true;
}

bool ServiceConnection::open() {
    deadline_ = Clock::now() + answerWait;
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
    httpSetTimeout(http_, std::chrono::duration<double>(waitStep).count(), &ServiceConnection::keepWaiting,
                   this);
    return true;
}

bool ServiceConnection::sendDocument(QFile& document) {
    char chunk[16384];
    for (;;) {
        const qint64 read = document.read(chunk, sizeof chunk);
        if (read < 0)
            return false;
        if (read == 0)
            break;
        if (httpWrite2(http_, chunk, static_cast<size_t>(read)) < 0 || !goOnWhenDue())
            return false;
        // A service that takes the page, however slowly, is answering: the wait starts again.
        deadline_ = Clock::now() + answerWait;
    }
    // The chunk of no length that ends the document.
    return httpWrite2(http_, "", 0) >= 0;
}

IppMessage ServiceConnection::ask(ipp_t* request, const char* resource, QFile* document) {
    const IppMessage sent(request);
    deadline_ = Clock::now() + (ending_ ? endingWait : answerWait);
    timedOut_ = false;
    answerBegan_ = false;
    sentWhole_ = false;
    carriesJob_ = document != nullptr;
    httpStatus_ = HTTP_STATUS_OK;

    httpClearFields(http_);
    // No "Expect: 100-continue": libcups would wait for it in a poll of its own.
    httpSetExpect(http_, HTTP_STATUS_NONE);
    httpSetField(http_, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    // A document follows the message in chunks, as it is read; a message alone goes out with its length.
    httpSetLength(http_, document != nullptr ? 0 : ippLength(request));
    if (httpPost(http_, resource) != 0)
        return nullptr;
    ippSetState(request, IPP_STATE_IDLE);
    for (ipp_state_t state = IPP_STATE_IDLE; state != IPP_STATE_DATA;) {
        state = ippWrite(http_, request);
        if (state == IPP_STATE_ERROR)
            return nullptr;
    }
    if ((document != nullptr && !sendDocument(*document)) || httpFlushWrite(http_) < 0)
        return nullptr;
    sentWhole_ = true;

    // The answer begins, or the connection broke off: a read of no byte at all.
    if (!awaitData())
        return nullptr;
    char first = 0;
    if (httpGetReady(http_) == 0 && ::recv(httpGetFd(http_), &first, 1, MSG_PEEK | MSG_DONTWAIT) <= 0)
        return nullptr;
    answerBegan_ = true;

    http_status_t status = HTTP_STATUS_CONTINUE;
    while (status == HTTP_STATUS_CONTINUE) {
        status = httpUpdate(http_);
        // A head that comes a line at a time, however long, still leaves the window served.
        if (status == HTTP_STATUS_CONTINUE && !goOnWhenDue())
            return nullptr;
    }
    if (status == HTTP_STATUS_ERROR)
        return nullptr;
    if (status != HTTP_STATUS_OK) {
        httpStatus_ = status;
        return nullptr;
    }
    IppMessage answer(ippNew());
    for (ipp_state_t state = IPP_STATE_IDLE; state != IPP_STATE_DATA;) {
        state = ippReadIO(this, &ServiceConnection::readAnswer, 1, nullptr, answer.get());
        if (state == IPP_STATE_ERROR)
            return nullptr;
    }
    // What follows the message, such as the last chunk of a chunked body, is read too, so that the next
    // request begins on a connection that waits for it.
    if (httpGetState(http_) != HTTP_STATE_WAITING)
        httpFlush(http_);
    return answer;
}

ssize_t ServiceConnection::readAnswer(void* connection, ipp_uchar_t* buffer, size_t bytes) {
    ServiceConnection& service = *static_cast<ServiceConnection*>(connection);
    if (!service.goOnWhenDue() || !service.awaitData())
        return -1;
    return httpRead2(service.http_, reinterpret_cast<char*>(buffer), bytes);
}

Trouble ServiceConnection::trouble() const {
    if (abandoned_)
        return Trouble::Ending;
    if (timedOut_ || !answerBegan_)
        return Trouble::NoAnswer;
    if (httpStatus_ != HTTP_STATUS_OK)
        return Trouble::HttpRefusal;
    return Trouble::Garbled;
}

// A cause a person can act on for a refusal the service gave no reason for.
std::string refusalReason(int status) {
    switch (status) {
    case HTTP_STATUS_UNAUTHORIZED:
    case HTTP_STATUS_FORBIDDEN:
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        return "le service d'impression n'accepte pas les travaux de cet utilisateur";
    case HTTP_STATUS_NOT_FOUND:
    case IPP_STATUS_ERROR_NOT_FOUND:
        return "l'imprimante n'existe pas sur le service d'impression";
    case HTTP_STATUS_REQUEST_TOO_LARGE:
    case IPP_STATUS_ERROR_REQUEST_ENTITY:
        return "le document est trop volumineux pour le service d'impression";
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
        return "l'imprimante n'accepte pas les documents PDF";
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return "l'imprimante n'accepte pas de nouveaux travaux";
    case HTTP_STATUS_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_BUSY:
    case IPP_STATUS_ERROR_TOO_MANY_JOBS:
        return "le service d'impression est surchargé, réessayez dans un moment";
    default: {
        char reason[96];
        std::snprintf(reason, sizeof reason, "le service d'impression a refusé la demande (code %#06x)",
                      static_cast<unsigned>(status));
        return reason;
    }
    }
}

// What a request that got no usable answer means for the run.
Status failureOf(const ServiceConnection& service, std::string& reason) {
    switch (service.trouble()) {
    case Trouble::Ending:
        return Status::Abandoned;
    case Trouble::Garbled:
        return Status::Garbled;
    case Trouble::HttpRefusal:
        reason = refusalReason(service.httpStatus());
        return Status::Refused;
    case Trouble::NoAnswer:
        break;
    }
    return Status::NoService;
}

// A refusal in an answer: the service's own reason, else a sentence for its status; nothing when the
// answer is no refusal.
bool refusedIn(const IppMessage& answer, std::string& reason) {
    const ipp_status_t status = ippGetStatusCode(answer.get());
    if (status <= IPP_STATUS_OK_CONFLICTING)
        return false;
    ipp_attribute_t* message = ippFindAttribute(answer.get(), "status-message", IPP_TAG_TEXT);
    const char* text = message != nullptr ? ippGetString(message, 0, nullptr) : nullptr;
    reason = text != nullptr && *text != '\0' ? text : refusalReason(status);
    return true;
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
    if (!answer)
        return failureOf(service, reason);
    if (ippGetStatusCode(answer.get()) != IPP_STATUS_ERROR_NOT_FOUND && refusedIn(answer, reason))
        return Status::Refused;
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

// Draws the page into file as a PDF of the page's layout. No printer is asked: Qt's printer classes would
// look the printer up on libcups's shared connection, which waits without handing control back.
Status drawPage(const PageRequest& request, QFile& file) {
    QPdfWriter writer(&file);
    writer.setResolution(pageResolution);
    writer.setTitle(request.documentName);
    if (!writer.setPageLayout(request.layout))
        return Status::NotOpened;
    QPainter painter;
    if (!painter.begin(&writer))
        return Status::NotOpened;
    request.drawPage(painter);
    if (!painter.end() || !file.flush())
        return Status::NotHandedOver;
    return request.meanwhile() ? Status::Printed : Status::Abandoned;
}

// Cancels the job the service made of the page, once the program began to end while the page went out.
void cancelJob(ServiceConnection& service, const char* printerUri, const char* resource, int job) {
    ipp_t* cancel = ippNewRequest(IPP_OP_CANCEL_JOB);
    ippAddString(cancel, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri);
    ippAddInteger(cancel, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(cancel, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    service.authenticateAsPeer();
    service.ask(cancel, resource);
}

// Hands the page over as one job of one PDF document, with the options Qt gives a page of this layout.
//
// The job and its document go in one Print-Job request. The service makes the job only once the request
// has come in whole: a run that stops before its last byte leaves no job behind, where a Create-Job would
// leave an empty one pending that nobody could cancel when its answer never came.
Status handOver(ServiceConnection& service, const PageRequest& request, const QString& printerId,
                QFile& document, Outcome& outcome) {
    const QByteArray queue = printerId.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray title = request.documentName.toUtf8();
    const QByteArray media = request.layout.pageSize().key().toUtf8();

    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.constData());
    ipp_t* print = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(print, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(print, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(print, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    ippAddString(print, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_PDF);
    cups_option_t* options = nullptr;
    int count = cupsAddOption("media", media.constData(), 0, &options);
    count = cupsAddOption("sides", "one-sided", count, &options);
    cupsEncodeOptions2(print, count, options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(print, count, options, IPP_TAG_JOB);
    cupsFreeOptions(count, options);
    // Sent to the queue's own resource, as lp sends it, so that the scheduler's rules for that queue apply.
    char resource[HTTP_MAX_URI];
    std::snprintf(resource, sizeof resource, "/printers/%s", queue.constData());

    if (!document.seek(0))
        return Status::NotHandedOver;
    const IppMessage printed(service.ask(print, resource, &document));
    if (!printed) {
        // The service holds the whole page: it may print it yet, though it did not say so.
        outcome.pageMayComeOut = service.sentWhole() && service.trouble() != Trouble::HttpRefusal;
        return service.ending() ? Status::Abandoned : failureOf(service, outcome.reason);
    }
    if (refusedIn(printed, outcome.reason))
        return Status::Refused;
    if (service.ending()) {
        ipp_attribute_t* job = ippFindAttribute(printed.get(), "job-id", IPP_TAG_INTEGER);
        ipp_attribute_t* state = ippFindAttribute(printed.get(), "job-state", IPP_TAG_ENUM);
        if (job != nullptr && (state == nullptr || ippGetInteger(state, 0) < IPP_JSTATE_CANCELED))
            cancelJob(service, uri, resource, ippGetInteger(job, 0));
        return Status::Abandoned;
    }
    return Status::Printed;
}

void printOnDefaultPrinter(const PageRequest& request, Outcome& outcome) {
    ServiceConnection service(request.meanwhile);
    if (!service.open()) {
        outcome.status = service.trouble() == Trouble::Ending ? Status::Abandoned : Status::NoService;
        return;
    }
    QString printerId;
    outcome.status = findDefaultPrinter(service, printerId, outcome.reason);
    if (outcome.status != Status::Printed)
        return;
    outcome.printerName = printerId;

    // The page lies in a file of the run's own, readable by the user alone and removed when the run
    // ends, however it ends.
    QTemporaryFile page(QDir::tempPath() + QStringLiteral("/solvaren-page-XXXXXX"));
    if (!page.open()) {
        outcome.status = Status::NotOpened;
        return;
    }
    if (!request.meanwhile()) {
        outcome.status = Status::Abandoned;
        return;
    }
    outcome.status = drawPage(request, page);
    if (outcome.status != Status::Printed)
        return;
    outcome.status = handOver(service, request, printerId, page, outcome);
}

} // namespace

extern "C" Q_DECL_EXPORT void solvarenPrintOnDefaultPrinter(const PageRequest& request, Outcome& outcome) {
    printOnDefaultPrinter(request, outcome);
}

// The entry point's type is the one the report looks for.
static_assert(std::is_same_v<decltype(&solvarenPrintOnDefaultPrinter), solvaren::printing::PrintFunction>);
