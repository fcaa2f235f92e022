#pragma once

// What every benchmark program shares: the clock, the statistics of a series of runs, the resident memory,
// and the row a program hands to the driver, one tab-separated line on its standard output.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Keeps the compiler from dropping a computation whose result nobody reads.
template <typename T> inline void doNotOptimize(const T& value) {
    asm volatile("" : : "g"(&value) : "memory");
}

struct Summary {
    double median = 0.0;
    double min = 0.0;
    double max = 0.0;
};

inline Summary summarize(std::vector<double> values) {
    Summary s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    s.min = values.front();
    s.max = values.back();
    return s;
}

// Runs floor and program one after the other, runs times each, so that whatever else the machine does
// weighs on both alike. Each function returns its own figure for one run.
inline void alternate(int runs, const std::function<double()>& floor, const std::function<double()>& program,
                      std::vector<double>& floorValues, std::vector<double>& programValues) {
    for (int i = 0; i < runs; ++i) {
        floorValues.push_back(floor());
        programValues.push_back(program());
    }
}

// The resident set of this process now, in MiB.
inline double residentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

// How a row's goal is judged.
enum class Goal {
    RatioAtMost,         // the ratio to the floor <= limit
    MedianBelow,         // program median < limit, in the row's unit
    MaxAboveFloorAtMost, // program max - floor median <= limit, in the row's unit
};

struct Row {
    std::string figure;
    std::string unit;
    Summary program;
    double floorMedian = 0.0;
    double ratio = 0.0;
    Goal goal = Goal::RatioAtMost;
    double limit = 0.0;
    int runs = 0;

    bool met() const {
        switch (goal) {
        case Goal::RatioAtMost:
            return ratio <= limit;
        case Goal::MedianBelow:
            return program.median < limit;
        case Goal::MaxAboveFloorAtMost:
            return program.max - floorMedian <= limit;
        }
        return false;
    }
    std::string goalText() const {
        char text[64];
        switch (goal) {
        case Goal::RatioAtMost:
            std::snprintf(text, sizeof text, "<= %.2fx", limit);
            break;
        case Goal::MedianBelow:
            std::snprintf(text, sizeof text, "< %g %s", limit, unit.c_str());
            break;
        case Goal::MaxAboveFloorAtMost:
            std::snprintf(text, sizeof text, "<= +%g %s", limit, unit.c_str());
            break;
        }
        return text;
    }
};

// The ratio of runs measured in pairs is the median of each program run over the floor run next to it, so
// that a change in the machine's load between pairs cancels out; readings taken along one series (the
// memory growth) are judged by their highest against the floor.
inline Row makeRow(std::string figure, std::string unit, const std::vector<double>& program,
                   const std::vector<double>& floor, Goal goal, double limit) {
    Row row;
    row.figure = std::move(figure);
    row.unit = std::move(unit);
    row.program = summarize(program);
    row.floorMedian = summarize(floor).median;
    row.goal = goal;
    row.limit = limit;
    row.runs = static_cast<int>(program.size());
    if (goal != Goal::MaxAboveFloorAtMost && program.size() == floor.size()) {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < program.size(); ++i)
            ratios.push_back(floor[i] != 0.0 ? program[i] / floor[i] : 0.0);
        row.ratio = summarize(ratios).median;
    } else if (row.floorMedian != 0.0) {
        row.ratio = row.program.max / row.floorMedian;
    }
    return row;
}

// The line the driver reads back: ROW, then the fields separated by tabs.
inline void printRow(const Row& row) {
    std::printf("ROW\t%s\t%s\t%.6g\t%.6g\t%.6g\t%.6g\t%.6g\t%d\t%.6g\t%d\n", row.figure.c_str(),
                row.unit.c_str(), row.program.median, row.program.min, row.program.max, row.floorMedian,
                row.ratio, static_cast<int>(row.goal), row.limit, row.runs);
    std::fflush(stdout);
}

} // namespace bench
