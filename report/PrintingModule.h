#pragma once

// What the report hands the printing module for one page, and what the module answers. The module holds
// the part of a print run that speaks to the printing system (Qt's PDF writer for the page, CUPS for the
// printers and the job); it is a library of its own, loaded at the first print, so that a start of the
// program loads none of it.

#include <QPageLayout>
#include <QString>

#include <functional>
#include <string>

class QPainter;

namespace solvaren::printing {

struct PageRequest {
    // The job's name in the system's print queue.
    QString documentName;
    QPageLayout layout;
    // Draws the page on the printer's painter, whose origin is the sheet's top-left corner.
    std::function<void(QPainter&)> drawPage;
    // Called between the run's steps and, while the print service is asked, every few hundredths of a
    // second: the window goes on answering the user meanwhile. It answers false once the program is
    // ending: the run then stops where it is, removes its files and prints nothing.
    std::function<bool()> meanwhile;
};

struct Outcome {
    enum class Status {
        Printed,
        NoDefaultPrinter, // the service answered: printers exist, none is the default
        NoPrinter,        // the service answered: there is no printer
        NoService,        // no print service could be reached, it did not answer in time or it went away
        Garbled,          // the print service's answer was no answer one can read
        NotOpened,        // the printer did not open the document
        NotHandedOver,    // the document did not reach the printer
        Refused,          // the print service refused the request, for `reason`
        Abandoned,        // the program is ending: nothing was printed
    };
    Status status = Status::Printed;
    QString printerName;
    std::string reason;
    // Whether the print service holds the whole page although the run did not learn what it made of it:
    // the page may still come out.
    bool pageMayComeOut = false;
};

// The module's one entry point, found by this name: prints the page of `request` on the system's default
// printer, one copy, without dialog, preview or progress window, and tells how it went in `outcome`.
inline constexpr char printEntryPoint[] = "solvarenPrintOnDefaultPrinter";
using PrintFunction = void (*)(const PageRequest& request, Outcome& outcome);

} // namespace solvaren::printing
