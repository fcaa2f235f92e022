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

#include <mpfr.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

namespace {

// The floor of the core: the three powers of the BLACK formula by MPFR's own calls at the core's 64 bits,
// e^(y × ln x) each, and nothing else. Kept out of the optimiser's view of its callers, as the core's
// function is by lying in another file.
class ThreePowers {
public:
    ThreePowers(int weight, double height, int age) {
        for (mpfr_ptr value : {base_[0], base_[1], base_[2], exponent_[0], exponent_[1], exponent_[2], scratch_,
                               out_[0], out_[1], out_[2]})
            mpfr_init2(value, 64);
        mpfr_set_si(base_[0], weight, MPFR_RNDN);
        mpfr_set_d(base_[1], height, MPFR_RNDN);
        mpfr_set_si(base_[2], age, MPFR_RNDN);
        mpfr_set_str(exponent_[0], "0.48", 10, MPFR_RNDN);
        mpfr_set_str(exponent_[1], "0.5", 10, MPFR_RNDN);
        mpfr_set_str(exponent_[2], "-0.13", 10, MPFR_RNDN);
    }
    ~ThreePowers() {
        for (mpfr_ptr value : {base_[0], base_[1], base_[2], exponent_[0], exponent_[1], exponent_[2], scratch_,
                               out_[0], out_[1], out_[2]})
            mpfr_clear(value);
    }
    ThreePowers(const ThreePowers&) = delete;
    ThreePowers& operator=(const ThreePowers&) = delete;

    __attribute__((noipa)) void run() {
        for (int i = 0; i < 3; ++i) {
            mpfr_log(scratch_, base_[i], MPFR_RNDN);
            mpfr_mul(scratch_, scratch_, exponent_[i], MPFR_RNDN);
            mpfr_exp(out_[i], scratch_, MPFR_RNDN);
        }
    }

private:
    mpfr_t base_[3], exponent_[3], scratch_, out_[3];
};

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
    ThreePowers powers(inputs.weightKg, inputs.heightCm / 100.0, inputs.age);
    constexpr int coreCalls = 20000;
    constexpr int coreRuns = 60;
    const auto core = [&inputs] {
        solvaren::MetabolicResults results;
        solvaren::ComputeMetabolicResults(inputs, results);
        bench::doNotOptimize(results);
    };
    const auto corePowers = [&powers] { powers.run(); };
    perCall(core, coreCalls);
    perCall(corePowers, coreCalls);
    std::vector<double> powerTimes, coreTimes;
    bench::alternate(
        coreRuns, [&] { return perCall(corePowers, coreCalls) * 1e9; },
        [&] { return perCall(core, coreCalls) * 1e9; }, powerTimes, coreTimes);
    bench::printRow(bench::makeRow("ComputeMetabolicResults vs 3 x MPFR e^(y*ln x)", "ns", coreTimes,
                                   powerTimes, bench::Goal::RatioAtMost, 1.5));
    return 0;
}
