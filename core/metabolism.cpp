#include "core/metabolism.h"

#include "core/failure.h"

#include <cmath>
#include <limits>

namespace solvaren {

static_assert(
    std::numeric_limits<long double>::digits == 64,
    "The results are defined in extended precision (64-bit significand); this platform's long double "
    "is another format and would give other digits.");

namespace {

const char* const zeroDivideMessage = "Division par zéro en virgule flottante";
const char* const invalidOperationMessage = "Opération en virgule flottante incorrecte";

struct Constants {
    long double blackFactor;
    long double harrisWeight, harrisHeight, harrisAge, harrisTerm;
    long double rozaWeight, rozaHeight, rozaAge, rozaTerm;
};

constexpr Constants men{258.837L, 13.7516L, 500.33L, 6.755L, 66.473L, 13.707L, 492.3L, 6.673L, 77.607L};
constexpr Constants women{230.157L, 9.5634L, 184.96L, 4.6756L, 655.0955L, 9.74L, 172.9L, 4.737L, 667.051L};

long double intPower(long double base, long long exponent) {
    long double result = 1.0L;
    long double square = base;
    for (unsigned long long n = static_cast<unsigned long long>(exponent < 0 ? -exponent : exponent); n != 0;
         n >>= 1) {
        if (n & 1)
            result *= square;
        square *= square;
    }
    if (exponent < 0) {
        if (result == 0.0L)
            throw Failure(zeroDivideMessage);
        result = 1.0L / result;
    }
    return result;
}

// ((weight × a) + ((height × b) / 100)) − (age × c) + d, one extended operation at a time.
long double linear(const MetabolicInputs& in, long double a, long double b, long double c, long double d) {
    long double u = static_cast<long double>(in.weightKg) * a;
    long double v = static_cast<long double>(in.heightCm) * b;
    v = v / 100.0L;
    u = u + v;
    const long double w = static_cast<long double>(in.age) * c;
    u = u - w;
    u = u + d;
    return u;
}

double need(double metabolism, double cap) {
    return static_cast<double>(static_cast<long double>(metabolism) * static_cast<long double>(cap));
}

} // namespace

long double Power(long double base, long double exponent) {
    if (exponent == 0.0L)
        return 1.0L;
    if (base == 0.0L && exponent > 0.0L)
        return 0.0L;
    if (std::trunc(exponent) == exponent && std::fabs(exponent) <= 2147483647.0L)
        return intPower(base, static_cast<long long>(exponent));
    // ln of zero divides by zero; ln of a negative number (or of a NaN) is an invalid operation.
    if (base == 0.0L)
        throw Failure(zeroDivideMessage);
    if (!(base > 0.0L) || std::isnan(exponent))
        throw Failure(invalidOperationMessage);
    return std::exp(exponent * std::log(base));
}

void ComputeMetabolicResults(const MetabolicInputs& inputs, MetabolicResults& results) {
    if (!inputs.sex)
        return;
    const Constants& k = *inputs.sex == PatientSex::Masculin ? men : women;

    const long double p1 = Power(static_cast<long double>(inputs.weightKg), 0.48L);
    const long double t1 = p1 * k.blackFactor;
    const long double h = static_cast<long double>(inputs.heightCm) / 100.0L;
    const long double p2 = Power(h, 0.5L);
    const long double t2 = t1 * p2;
    const long double p3 = Power(static_cast<long double>(inputs.age), -0.13L);
    const double black = static_cast<double>(t2 * p3);

    const double harris =
        static_cast<double>(linear(inputs, k.harrisWeight, k.harrisHeight, k.harrisAge, k.harrisTerm));
    const double roza =
        static_cast<double>(linear(inputs, k.rozaWeight, k.rozaHeight, k.rozaAge, k.rozaTerm));

    results.black = black;
    results.harris = harris;
    results.roza = roza;
    results.needBlack = need(results.black, inputs.cap);
    results.needHarris = need(results.harris, inputs.cap);
    results.needRoza = need(results.roza, inputs.cap);
}

} // namespace solvaren
