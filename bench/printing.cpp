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
double PrintCommand(AnswerYes& answer) {
    answer.arm();
    programform->Image11Click();
    const auto done = bench::Clock::now();
    answer.disarm();
    if (!answer.answeredAt())
        throw std::runtime_error("the confirmation was not answered");
    return std::chrono::duration<double, std::milli>(done - *answer.answeredAt()).count();
}

double PrintFloor(const FloorPage& page) {
    const auto start = bench::Clock::now();
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Floor"));
    printer.setPageLayout(TQuickReportImage::PageLayout());
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("the floor's printer does not open");
    DrawFloorPage(painter, page);
    if (!painter.end())
        throw std::runtime_error("the floor's job was not handed over");
    return bench::SecondsSince(start) * 1e3;
}

template <typename Draw> double PdfPage(Draw draw) {
    const auto start = bench::Clock::now();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(TQuickReportImage::PageLayout());
    QPainter painter(&writer);
    draw(painter);
    painter.end();
    const double ms = bench::SecondsSince(start) * 1e3;
    if (buffer.size() < 1000)
        throw std::runtime_error("no PDF was written");
    return ms;
}

void Settle(const printserver::PrivateScheduler& scheduler) {
    if (!SettleAndPurge(scheduler))
        throw std::runtime_error("the scheduler did not finish its jobs");
}

} // namespace

int main(int argc, char* argv[]) {
    // Sets the scheduler's address for Qt's CUPS support, which reads it once, at the first printer query.
    printserver::PrivateScheduler scheduler;
    QApplication application(argc, argv);
    if (const int status = StartPrintServer(scheduler, "printing"))
        return status;
    const WindowSet windows;
    if (!QTest::qWaitForWindowExposed(programform)) {
        std::fprintf(stderr, "the main window was not shown\n");
        return 1;
    }

    try {
        AnswerYes answer;
        // The first run fills the page; the floor copies what it then holds.
        PrintCommand(answer);
        const FloorPage page = CountPage(*QuickReportImage, shell::UserFormatSettings());
        std::fprintf(stderr, "page: %lld texts, %d rectangles, %d bars\n",
                     static_cast<long long>(page.texts.size()), page.rectangles, page.bars);
        PrintFloor(page);
        Settle(scheduler);

        constexpr int Runs = 15;
        std::vector<double> floorTimes, programTimes;
        bench::Alternate(
            Runs,
            [&] {
                const double ms = PrintFloor(page);
                Settle(scheduler);
                return ms;
            },
            [&] {
                const double ms = PrintCommand(answer);
                Settle(scheduler);
                return ms;
            },
            floorTimes, programTimes);
        bench::Emit(bench::MakeRow("Imprimer: answer Oui to job handed to CUPS", "ms", programTimes,
                                   floorTimes, bench::Goal::RatioAtMost, 1.5));

        constexpr int PdfRuns = 30;
        const auto reportPage = [] {
            return PdfPage([](QPainter& painter) { QuickReportImage->DrawPage(painter); });
        };
        const auto floorPage = [&page] {
            return PdfPage([&page](QPainter& painter) { DrawFloorPage(painter, page); });
        };
        reportPage();
        floorPage();
        std::vector<double> pdfFloor, pdfProgram;
        bench::Alternate(PdfRuns, floorPage, reportPage, pdfFloor, pdfProgram);
        bench::Emit(bench::MakeRow("Page drawn into a PDF (DrawPage)", "ms", pdfProgram, pdfFloor,
                                   bench::Goal::RatioAtMost, 1.5));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "printing benchmark failed: %s\n%s\n", failure.what(),
                     qPrintable(scheduler.log().right(2000)));
        return 1;
    }
    return 0;
}
