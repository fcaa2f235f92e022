// Growth: the resident memory after 1,000 print commands and after 10,000 calculations, each against the
// memory after the first. Ten readings are taken along the way, one after every tenth of the runs.

#include "bench/AnswerYes.h"
#include "bench/Measure.h"
#include "bench/Spool.h"
#include "testing/WindowSet.h"
#include "controls/BarChart.h"
#include "ui/programme.h"

#include <QTest>

#include <cstdio>
#include <exception>

namespace {

// Decimal megabytes: a reading of 100 MiB becomes 100 × 1,048,576 / 1,000,000 = 104.86 MB.
constexpr double bytesPerMB = 1e6;

double residentMB() {
    return bench::residentMiB() * 1024.0 * 1024.0 / bytesPerMB;
}

// The answer must have been given by the time Image11Click returns, so the answerer is armed
// before the click. A run without an answer throws and ends the benchmark rather than being
// counted.
void printCommand(AnswerYes& answer) {
    answer.arm();
    programform->Image11Click();
    answer.disarm();
    if (!answer.answeredAt())
        throw std::runtime_error("the confirmation was not answered");
}

void calculate() {
    programform->Image10Click();
    // repaint() draws at once, where update() would merge many requests into one later paint; each
    // run therefore draws both charts.
    programform->Chart1->repaint();
    programform->Chart2->repaint();
}

} // namespace

int main(int argc, char* argv[]) {
    // Declared before the application, so destroyed after it, and outside the try block so that
    // the handler can still read its log.
    printserver::PrivateScheduler scheduler;
    QApplication application(argc, argv);
    if (const int status = startPrintServer(scheduler, "growth"))
        return status;
    const WindowSet windows;
    if (!QTest::qWaitForWindowExposed(programform)) {
        std::fprintf(stderr, "the main window was not shown\n");
        return 1;
    }

    try {
        constexpr int printRuns = 1000;
        constexpr int readings = 10;
        AnswerYes answer;
        printCommand(answer);
        // The baseline is taken in the same state as the later readings: jobs finished and purged,
        // pending events handled.
        if (!settleAndPurge(scheduler))
            throw std::runtime_error("the scheduler did not finish its jobs");
        QCoreApplication::processEvents();
        const double afterFirstPrint = residentMB();
        std::vector<double> printReadings;
        // Run 1 is the baseline, so counting starts at 2. With 1000 / 10 = 100, readings fall
        // after runs 100, 200 and so on up to 1,000.
        for (int run = 2; run <= printRuns; ++run) {
            printCommand(answer);
            if (run % (printRuns / readings) == 0) {
                if (!settleAndPurge(scheduler))
                    throw std::runtime_error("the scheduler did not finish its jobs");
                QCoreApplication::processEvents();
                printReadings.push_back(residentMB());
                std::fprintf(stderr, "after %d print runs: %.2f MB (first: %.2f MB)\n", run,
                             printReadings.back(), afterFirstPrint);
            }
        }
        bench::printRow(bench::makeRow("Memory after 1,000 print runs vs after the first", "MB",
                                       printReadings, {afterFirstPrint}, bench::Goal::MaxAboveFloorAtMost,
                                       1.0));

        constexpr int calculations = 10000;
        // A new baseline, taken after the print runs, keeps their growth out of the calculations'
        // figure.
        calculate();
        QCoreApplication::processEvents();
        const double afterFirstCalculation = residentMB();
        std::vector<double> calculationReadings;
        for (int run = 2; run <= calculations; ++run) {
            calculate();
            // Readings come every 1,000 runs, a multiple of 100, so events have just been handled
            // whenever one is taken.
            if (run % 100 == 0)
                QCoreApplication::processEvents();
            if (run % (calculations / readings) == 0)
                calculationReadings.push_back(residentMB());
        }
        bench::printRow(bench::makeRow("Memory after 10,000 calculations vs after the first", "MB",
                                       calculationReadings, {afterFirstCalculation},
                                       bench::Goal::MaxAboveFloorAtMost, 1.0));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "growth benchmark failed: %s\n%s\n", failure.what(),
                     qPrintable(scheduler.log().right(2000)));
        return 1;
    }
    return 0;
}
