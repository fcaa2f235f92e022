// Growth: the resident memory after 1,000 print commands and after 10,000 calculations, each against the
// memory after the first. Ten readings are taken along the way, one after every tenth of the runs.

#include "bench/AnswerYes.h"
#include "bench/Measure.h"
#include "bench/Spool.h"
#include "testing/WindowSet.h"
#include "ui/controls/BarChart.h"
#include "ui/programme.h"

#include <QTest>

#include <cstdio>
#include <exception>

namespace {

constexpr double BytesPerMB = 1e6;

double ResidentMB() {
    return bench::ResidentMiB() * 1024.0 * 1024.0 / BytesPerMB;
}

void PrintCommand(AnswerYes& answer) {
    answer.arm();
    programform->Image11Click();
    answer.disarm();
    if (!answer.answeredAt())
        throw std::runtime_error("the confirmation was not answered");
}

void Calculate() {
    programform->Image10Click();
    programform->Chart1->repaint();
    programform->Chart2->repaint();
}

} // namespace

int main(int argc, char* argv[]) {
    printserver::PrivateScheduler scheduler;
    QApplication application(argc, argv);
    if (const int status = StartPrintServer(scheduler, "growth"))
        return status;
    const WindowSet windows;
    if (!QTest::qWaitForWindowExposed(programform)) {
        std::fprintf(stderr, "the main window was not shown\n");
        return 1;
    }

    try {
        constexpr int PrintRuns = 1000;
        constexpr int Readings = 10;
        AnswerYes answer;
        PrintCommand(answer);
        if (!SettleAndPurge(scheduler))
            throw std::runtime_error("the scheduler did not finish its jobs");
        QCoreApplication::processEvents();
        const double afterFirstPrint = ResidentMB();
        std::vector<double> printReadings;
        for (int run = 2; run <= PrintRuns; ++run) {
            PrintCommand(answer);
            if (run % (PrintRuns / Readings) == 0) {
                if (!SettleAndPurge(scheduler))
                    throw std::runtime_error("the scheduler did not finish its jobs");
                QCoreApplication::processEvents();
                printReadings.push_back(ResidentMB());
                std::fprintf(stderr, "after %d print runs: %.2f MB (first: %.2f MB)\n", run,
                             printReadings.back(), afterFirstPrint);
            }
        }
        bench::Emit(bench::MakeRow("Memory after 1,000 print runs vs after the first", "MB", printReadings,
                                   {afterFirstPrint}, bench::Goal::MaxAboveFloorAtMost, 1.0));

        constexpr int Calculations = 10000;
        Calculate();
        QCoreApplication::processEvents();
        const double afterFirstCalculation = ResidentMB();
        std::vector<double> calculationReadings;
        for (int run = 2; run <= Calculations; ++run) {
            Calculate();
            if (run % 100 == 0)
                QCoreApplication::processEvents();
            if (run % (Calculations / Readings) == 0)
                calculationReadings.push_back(ResidentMB());
        }
        bench::Emit(bench::MakeRow("Memory after 10,000 calculations vs after the first", "MB",
                                   calculationReadings, {afterFirstCalculation},
                                   bench::Goal::MaxAboveFloorAtMost, 1.0));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "growth benchmark failed: %s\n%s\n", failure.what(),
                     qPrintable(scheduler.log().right(2000)));
        return 1;
    }
    return 0;
}
