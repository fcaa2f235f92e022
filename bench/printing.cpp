// Printing in process: the print command from the answer Oui to the job handed to a private CUPS
// scheduler, and the page drawn into a PDF alone, each against a bare page of as many items.

#include "bench/AnswerYes.h"
#include "bench/FloorPage.h"
#include "bench/Measure.h"
#include "bench/Spool.h"
#include "testing/WindowSet.h"
#include "ui/programme.h"
#include "ui/shell.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <QTest>

#include <cstdio>
#include <exception>

namespace {

// One print command with the confirmation answered; milliseconds from the answer until the command is done.
double printCommand(AnswerYes& answer) {
    answer.arm();
    programform->Image11Click();
    // Read before disarm(), so that putting the answerer away is not timed.
    const auto done = bench::Clock::now();
    answer.disarm();
    // This check must precede the subtraction below, which dereferences the answer's time.
    if (!answer.answeredAt())
        throw std::runtime_error("the confirmation was not answered");
    // Time spent before the answer is left out: answered 120 ms after the click and done at 150
    // ms, the run counts as 30 ms.
    return std::chrono::duration<double, std::milli>(done - *answer.answeredAt()).count();
}

// The floor opens a printer, draws and hands over a job of its own, with the layout the report
// uses. The clock starts before the QPrinter is built, so its set-up is part of the cost.
double printFloor(const FloorPage& page) {
    const auto start = bench::Clock::now();
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Floor"));
    printer.setPageLayout(TQuickReportImage::pageLayout());
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("the floor's printer does not open");
    drawFloorPage(painter, page);
    // Ending the painter closes the print job, so it has to happen inside the timed span.
    if (!painter.end())
        throw std::runtime_error("the floor's job was not handed over");
    return bench::secondsSince(start) * 1e3;
}

// Both pages go through this same frame, so their times differ only by what the given callable
// draws.
template <typename Draw> double pdfPage(Draw draw) {
    const auto start = bench::Clock::now();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(TQuickReportImage::pageLayout());
    QPainter painter(&writer);
    draw(painter);
    // Ended explicitly to complete the PDF before the clock is read and the size checked; the
    // destructor would do it too late for both.
    painter.end();
    const double ms = bench::secondsSince(start) * 1e3;
    if (buffer.size() < 1000)
        throw std::runtime_error("no PDF was written");
    return ms;
}

void settle(const printserver::PrivateScheduler& scheduler) {
    if (!settleAndPurge(scheduler))
        throw std::runtime_error("the scheduler did not finish its jobs");
}

} // namespace

int main(int argc, char* argv[]) {
    // Sets the scheduler's address for Qt's CUPS support, which reads it once, at the first printer query.
    printserver::PrivateScheduler scheduler;
    QApplication application(argc, argv);
    if (const int status = startPrintServer(scheduler, "printing"))
        return status;
    const WindowSet windows;
    if (!QTest::qWaitForWindowExposed(programform)) {
        std::fprintf(stderr, "the main window was not shown\n");
        return 1;
    }

    try {
        AnswerYes answer;
        // The first run fills the page; the floor copies what it then holds.
        printCommand(answer);
        const FloorPage page = countPage(*QuickReportImage, solvaren::userFormatSettings());
        std::fprintf(stderr, "page: %lld texts, %d rectangles, %d bars\n",
                     static_cast<long long>(page.texts.size()), page.rectangles, page.bars);
        // An untimed floor run, matching the program's first run above, keeps first-use costs out
        // of the samples.
        printFloor(page);
        settle(scheduler);

        constexpr int runs = 15;
        std::vector<double> floorTimes, programTimes;
        // The floor comes first in both the callables and the result lists, whereas makeRow takes
        // the program's times first; keep each order when editing.
        bench::alternate(
            runs,
            [&] {
                // The time is fixed before settling, so the wait for the scheduler is not
                // measured, yet the next run starts with its jobs cleared.
                const double ms = printFloor(page);
                settle(scheduler);
                return ms;
            },
            [&] {
                const double ms = printCommand(answer);
                settle(scheduler);
                return ms;
            },
            floorTimes, programTimes);
        bench::printRow(bench::makeRow("Imprimer: answer Oui to job handed to CUPS", "ms", programTimes,
                                       floorTimes, bench::Goal::RatioAtMost, 1.5));

        constexpr int pdfRuns = 30;
        // Draws the report directly, with no confirmation and no print job, so these runs need no
        // settling.
        const auto reportPage = [] {
            return pdfPage([](QPainter& painter) { QuickReportImage->drawPage(painter); });
        };
        const auto floorPage = [&page] {
            return pdfPage([&page](QPainter& painter) { drawFloorPage(painter, page); });
        };
        // One untimed drawing of each page before the 30 measured runs.
        reportPage();
        floorPage();
        std::vector<double> pdfFloor, pdfProgram;
        bench::alternate(pdfRuns, floorPage, reportPage, pdfFloor, pdfProgram);
        bench::printRow(bench::makeRow("Page drawn into a PDF (DrawPage)", "ms", pdfProgram, pdfFloor,
                                       bench::Goal::RatioAtMost, 1.5));
    } catch (const std::exception& failure) {
        // The end of the scheduler's log, at most 2,000 characters, goes out with the error, since
        // a failed job may be explained only there.
        std::fprintf(stderr, "printing benchmark failed: %s\n%s\n", failure.what(),
                     qPrintable(scheduler.log().right(2000)));
        return 1;
    }
    return 0;
}
