#pragma once

#include "core/extended.h"
#include "core/patient.h"

namespace solvaren {

struct MetabolicResults {
    double black = 0.0;
    double harris = 0.0;
    double roza = 0.0;
    double needBlack = 0.0;
    double needHarris = 0.0;
    double needRoza = 0.0;

    bool operator==(const MetabolicResults&) const = default;
};

// Computes the three basal metabolisms and the three daily needs. Leaves the results as they are when the
// sex is unknown; on a Failure (age 0 or below) none of the six is written.
void ComputeMetabolicResults(const MetabolicInputs& inputs, MetabolicResults& results);

// The power function in extended precision: exponent 0 gives 1, base 0 with a positive exponent 0, an
// integral exponent the integer power, anything else e^(exponent × ln base).
Extended Power(const Extended& base, const Extended& exponent);

} // namespace solvaren
