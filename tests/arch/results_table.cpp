// Prints the stored results of entries a user can make, as digits to compare between builds and with an
// independent reference (reference.py): both sexes, heights 30 to 250 cm, weights 1 to 200 kg, ages 1 to
// 120, each at the four activity levels.
//   results_table            every 37th entry (286,703 of them), spread over the whole range
//   results_table --every N  every Nth entry; --every 1 prints them all (10,608,000 lines)
//   results_table --part K/P  only the Kth of P equal stretches of the range (K from 0), to share the work
// A line: sex, height, weight, age, then for each CAP the six results as hexadecimal=text.

#include "core/conversions.h"
#include "core/metabolism.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace solvaren;

int main(int argc, char* argv[]) {
    long every = 37;
    long part = 0;
    long parts = 1;
    bool usage = false;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 == argc)
            usage = true;
        else if (std::strcmp(argv[i], "--every") == 0)
            every = std::strtol(argv[i + 1], nullptr, 10);
        else if (std::strcmp(argv[i], "--part") == 0)
            usage = std::sscanf(argv[i + 1], "%ld/%ld", &part, &parts) != 2;
        else
            usage = true;
    }
    if (usage || every < 1 || parts < 1 || part < 0 || part >= parts) {
        std::fprintf(stderr, "usage: results_table [--every N] [--part K/P]\n");
        return 2;
    }
    constexpr long entries = 2L * 221 * 200 * 120;
    const long first = entries * part / parts;
    const long end = entries * (part + 1) / parts;
    const double caps[] = {1.375, 1.56, 1.64, 1.82};
    const FormatSettings french;
    std::string line;
    long index = 0;
    for (const PatientSex sex : {PatientSex::Masculin, PatientSex::Feminin})
        for (int height = 30; height <= 250; ++height)
            for (int weight = 1; weight <= 200; ++weight)
                for (int age = 1; age <= 120; ++age, ++index) {
                    if (index < first || index >= end || index % every != 0)
                        continue;
                    char field[64];
                    std::snprintf(field, sizeof field, "%c %d %d %d", sex == PatientSex::Masculin ? 'M' : 'F',
                                  height, weight, age);
                    line = field;
                    MetabolicInputs inputs;
                    inputs.sex = sex;
                    inputs.heightCm = height;
                    inputs.weightKg = weight;
                    inputs.age = age;
                    for (const double cap : caps) {
                        inputs.cap = cap;
                        MetabolicResults r;
                        ComputeMetabolicResults(inputs, r);
                        for (const double value : {r.black, r.harris, r.roza, r.needBlack, r.needHarris, r.needRoza}) {
                            std::snprintf(field, sizeof field, " %a=", value);
                            line += field;
                            line += FloatToStr(value, french);
                        }
                    }
                    line += '\n';
                    std::fputs(line.c_str(), stdout);
                }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
