// The printing module: the part of a print run that speaks to the printing system.

#include "report/PrintingModule.h"

#include <QLibrary>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <string>
#include <type_traits>
#include <utility>

#include <cups/cups.h>

using solvaren::printing::Outcome;
using solvaren::printing::PageRequest;

namespace {

// Qt's print engine hands the document to CUPS but drops its answer; CUPS keeps the status of its last
// request, which tells whether the job was created. Its library is the one Qt's print plugin has loaded by
// then.
std::string cupsFailure() {
    QLibrary cups(QStringLiteral("cups"), 2);
    const auto lastError = reinterpret_cast<decltype(&cupsLastError)>(cups.resolve("cupsLastError"));
    const auto lastErrorString =
        reinterpret_cast<decltype(&cupsLastErrorString)>(cups.resolve("cupsLastErrorString"));
    if (!lastError || !lastErrorString || lastError() <= IPP_STATUS_OK_CONFLICTING)
        return {};
    const char* reason = lastErrorString();
    return reason != nullptr ? reason : "?";
}

void printOnDefaultPrinter(const PageRequest& request, Outcome& outcome) {
    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    // A printer built from a null QPrinterInfo would quietly pick some other printer.
    if (printerInfo.isNull()) {
        outcome.status = QPrinterInfo::availablePrinterNames().isEmpty() ? Outcome::Status::NoPrinter
                                                                         : Outcome::Status::NoDefaultPrinter;
        return;
    }
    outcome.printerName = printerInfo.printerName();

    QPrinter printer(printerInfo, QPrinter::HighResolution);
    printer.setDocName(request.documentName);
    printer.setPageLayout(request.layout);
    printer.setFullPage(true);
    printer.setCopyCount(1);
    printer.setDuplex(QPrinter::DuplexNone);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPaperSource(QPrinter::Auto);
    request.meanwhile();

    QPainter painter;
    if (!painter.begin(&printer)) {
        outcome.status = Outcome::Status::NotOpened;
        return;
    }
    request.drawPage(painter);
    request.meanwhile();
    const bool handedOver = painter.end();
    request.meanwhile();
    if (!handedOver || printer.printerState() == QPrinter::Error) {
        outcome.status = Outcome::Status::NotHandedOver;
        return;
    }
    if (std::string reason = cupsFailure(); !reason.empty()) {
        outcome.status = Outcome::Status::Refused;
        outcome.reason = std::move(reason);
        return;
    }
    outcome.status = Outcome::Status::Printed;
}

} // namespace

extern "C" Q_DECL_EXPORT void solvarenPrintOnDefaultPrinter(const PageRequest& request, Outcome& outcome) {
    printOnDefaultPrinter(request, outcome);
}

// The entry point's type is the one the report looks for.
static_assert(std::is_same_v<decltype(&solvarenPrintOnDefaultPrinter), solvaren::printing::PrintFunction>);
