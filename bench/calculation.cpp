// The calculation in process: the Calculer command from reading the fields to both charts repainted, and
// the core's computation alone, each against its floor.

#include "bench/FloorWindow.h"
#include "bench/Measure.h"
#include "core/metabolism.h"
#include "testing/WindowSet.h"
#include "controls/BarChart.h"
#include "ui/programme.h"

#include <QApplication>
#include <QRegion>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

namespace {

struct PowerInputs {
    long double weight;
    long double height;
    long double age;
};

// The floor of the core: the three powers of the BLACK formula and nothing else. Kept out of the
// optimiser's view of its callers, as the core's function is by lying in another file.
__attribute__((noipa)) void threePowers(const PowerInputs& in, long double (&out)[3]) {
    out[0] = std::exp(0.48L * std::log(in.weight));
    out[1] = std::exp(0.5L * std::log(in.height));
    out[2] = std::exp(-0.13L * std::log(in.age));
}

// Counts the paints of the charts, to check that each call paints each of them exactly once.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(std::initializer_list<QWidget*> widgets) {
        for (QWidget* widget : widgets) {
            widget->installEventFilter(this);
            paints_[widget] = 0;
        }
    }
    bool eachPaintedOnce(int calls) const {
        return std::all_of(paints_.begin(), paints_.end(),
                           [calls](const auto& entry) { return entry.second == calls; });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints_[watched];
        return QObject::eventFilter(watched, event);
    }

private:
    std::map<QObject*, int> paints_;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const WindowSet windows;
    FloorWindow floor;
    floor.show();
    if (!QTest::qWaitForWindowExposed(programform) || !QTest::qWaitForWindowExposed(&floor)) {
        std::fprintf(stderr, "the windows were not shown\n");
        return 1;
    }

    constexpr int runs = 30;
    constexpr int callsPerRun = 200;
    const auto perCall = [](const std::function<void()>& call, int calls) {
        const auto start = bench::Clock::now();
        for (int i = 0; i < calls; ++i)
            call();
        const double seconds = bench::secondsSince(start);
        // What the calls left for later (the fields' own repaints) is done outside the time.
        QCoreApplication::processEvents();
        return seconds / calls;
    };
    // One synchronous repaint of the area of both charts paints each of them once, with the fields the
    // command changed; repainting one chart after the other would paint the second twice, the first repaint
    // taking along everything already marked for repainting.
    const auto handler = [] {
        programform->Image10Click();
        programform->repaint(
            QRegion(programform->Chart1->geometry()).united(programform->Chart2->geometry()));
    };
    const auto floorHandler = [&floor] { floor.calculate(); };

    PaintCounter programPaints({programform->Chart1, programform->Chart2});
    PaintCounter floorPaints({floor.bars()[0], floor.bars()[1]});
    perCall(handler, callsPerRun);
    perCall(floorHandler, callsPerRun);
    if (!programPaints.eachPaintedOnce(callsPerRun) || !floorPaints.eachPaintedOnce(callsPerRun)) {
        std::fprintf(stderr, "the charts were not painted once per call\n");
        return 1;
    }
    std::vector<double> floorTimes, programTimes;
    bench::alternate(
        runs, [&] { return perCall(floorHandler, callsPerRun) * 1e6; },
        [&] { return perCall(handler, callsPerRun) * 1e6; }, floorTimes, programTimes);
    bench::printRow(bench::makeRow("Calculer: Image10Click + both charts repainted", "us", programTimes,
                                   floorTimes, bench::Goal::MedianBelow, 500.0));

    const solvaren::MetabolicInputs inputs = programform->metabolicInputs();
    const PowerInputs powers{static_cast<long double>(inputs.weightKg),
                             static_cast<long double>(inputs.heightCm) / 100.0L,
                             static_cast<long double>(inputs.age)};
    constexpr int coreCalls = 20000;
    constexpr int coreRuns = 60;
    const auto core = [&inputs] {
        solvaren::MetabolicResults results;
        solvaren::ComputeMetabolicResults(inputs, results);
        bench::doNotOptimize(results);
    };
    const auto corePowers = [&powers] {
        long double out[3];
        threePowers(powers, out);
        bench::doNotOptimize(out);
    };
    perCall(core, coreCalls);
    perCall(corePowers, coreCalls);
    std::vector<double> powerTimes, coreTimes;
    bench::alternate(
        coreRuns, [&] { return perCall(corePowers, coreCalls) * 1e9; },
        [&] { return perCall(core, coreCalls) * 1e9; }, powerTimes, coreTimes);
    bench::printRow(bench::makeRow("ComputeMetabolicResults vs 3 x expl(y*logl(x))", "ns", coreTimes,
                                   powerTimes, bench::Goal::RatioAtMost, 1.5));
    return 0;
}
