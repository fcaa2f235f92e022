// The six result texts the core gives for one patient today, under French settings, one per line, as the
// main window shows them: what a test compares the window's fields with.
//   core_results BIRTH_DATE HEIGHT WEIGHT SEX ACTIVITY

#include "core/conversions.h"
#include "core/metabolism.h"
#include "core/patient.h"

#include <chrono>
#include <cstdio>
#include <ctime>

int main(int argc, char* argv[]) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s BIRTH_DATE HEIGHT WEIGHT SEX ACTIVITY\n", argv[0]);
        return 2;
    }
    const solvaren::FormatSettings french;
    // The local date, as the program reads it.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::chrono::year_month_day today{std::chrono::year{local.tm_year + 1900},
                                            std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                            std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
    solvaren::MetabolicInputs inputs;
    solvaren::MetabolicResults results;
    if (!solvaren::ReadMetabolicInputs({argv[1], argv[2], argv[3], argv[4], argv[5]}, today, inputs, french))
        return 1;
    solvaren::ComputeMetabolicResults(inputs, results);
    for (const double value : {results.black, results.harris, results.roza, results.needBlack,
                               results.needHarris, results.needRoza})
        std::printf("%s\n", solvaren::FloatToStr(value, french).c_str());
    return 0;
}
