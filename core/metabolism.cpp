/*
 * Works out three metabolisms from weight, height, age and sex, then multiplies each by the
 * activity coefficient. ComputeMetabolicResults picks the constants for the sex, forms one
 * metabolism as a product of powers through Power and two as linear sums, and rounds to double
 * only when a formula is complete. A Failure can come only from the powers, which run before the
 * first result is stored.
 */
#include "core/metabolism.h"

#include "core/failure.h"

namespace solvaren {

namespace {

const char* const zeroDivideMessage = "Division par zéro en virgule flottante";
const char* const invalidOperationMessage = "Opération en virgule flottante incorrecte";

struct Constants {
    Extended blackFactor;
    Extended harrisWeight, harrisHeight, harrisAge, harrisTerm;
    Extended rozaWeight, rozaHeight, rozaAge, rozaTerm;
};

// The nine texts must follow the order of the fields in Constants, since they are matched by
// position alone. Reading them as decimal text avoids a first rounding to double.
Constants constantsNearest(const char* const (&decimals)[9]) {
    return {Extended::nearest(decimals[0]), Extended::nearest(decimals[1]), Extended::nearest(decimals[2]),
            Extended::nearest(decimals[3]), Extended::nearest(decimals[4]), Extended::nearest(decimals[5]),
            Extended::nearest(decimals[6]), Extended::nearest(decimals[7]), Extended::nearest(decimals[8])};
}

// Made at the first calculation, not at start-up.
const Constants& constantsOf(PatientSex sex) {
    static const Constants men =
        constantsNearest({"258.837", "13.7516", "500.33", "6.755", "66.473", "13.707", "492.3", "6.673", "77.607"});
    static const Constants women = constantsNearest(
        {"230.157", "9.5634", "184.96", "4.6756", "655.0955", "9.74", "172.9", "4.737", "667.051"});
    return sex == PatientSex::Masculin ? men : women;
}

struct Exponents {
    Extended weight = Extended::nearest("0.48");
    Extended height = Extended::nearest("0.5");
    Extended age = Extended::nearest("-0.13");
};

const Exponents& blackExponents() {
    static const Exponents exponents;
    return exponents;
}

const Extended& hundred() {
    static const Extended value(100);
    return value;
}

// Square and multiply: for exponent 5 (binary 101) the result takes base, skips base^2, then takes
// base^4. The magnitude is formed in unsigned arithmetic, so negating the lowest long cannot
// overflow.
Extended intPower(const Extended& base, long exponent) {
    Extended result(1);
    Extended square = base;
    for (unsigned long n = exponent < 0 ? 0UL - static_cast<unsigned long>(exponent)
                                        : static_cast<unsigned long>(exponent);
         n != 0; n >>= 1) {
        if (n & 1)
            result = result * square;
        square = square * square;
    }
    if (exponent < 0) {
        // The power can be zero through a zero base or through underflow; both count as a division
        // by zero.
        if (result == Extended(0))
            throw Failure(zeroDivideMessage);
        result = Extended(1) / result;
    }
    return result;
}

// ((weight × a) + ((height × b) / 100)) − (age × c) + d, one extended operation at a time.
Extended linear(const MetabolicInputs& in, const Extended& a, const Extended& b, const Extended& c,
                const Extended& d) {
    // For a man of 70 kg, 175 cm and 30 years with the harris constants: 962.612 + 875.5775 −
    // 202.65 + 66.473 = 1702.0125.
    Extended u = Extended(in.weightKg) * a;
    Extended v = Extended(in.heightCm) * b;
    v = v / hundred();
    u = u + v;
    const Extended w = Extended(in.age) * c;
    u = u - w;
    u = u + d;
    return u;
}

double need(double metabolism, double cap) {
    return (Extended(metabolism) * Extended(cap)).toDouble();
}

} // namespace

Extended Power(const Extended& base, const Extended& exponent) {
    const Extended zero(0);
    if (exponent == zero)
        return Extended(1);
    if (base == zero && exponent > zero)
        return zero;
    // The bound keeps toLong within a 32-bit long. Larger integral exponents go on to the
    // logarithm, where a negative base fails.
    if (exponent.isInteger() && abs(exponent) <= Extended(2147483647))
        return intPower(base, exponent.toLong());
    // ln of zero divides by zero; ln of a negative number (or of a NaN) is an invalid operation.
    if (base == zero)
        throw Failure(zeroDivideMessage);
    // Written as a negated comparison so that a NaN base is caught too.
    if (!(base > zero) || exponent.isNan())
        throw Failure(invalidOperationMessage);
    return exp(exponent * ln(base));
}

void ComputeMetabolicResults(const MetabolicInputs& inputs, MetabolicResults& results) {
    if (!inputs.sex)
        return;
    const Constants& k = constantsOf(*inputs.sex);
    const Exponents& e = blackExponents();

    const Extended p1 = Power(Extended(inputs.weightKg), e.weight);
    const Extended t1 = p1 * k.blackFactor;
    // Centimetres become metres: 175 gives 1.75.
    const Extended h = Extended(inputs.heightCm) / hundred();
    const Extended p2 = Power(h, e.height);
    const Extended t2 = t1 * p2;
    // The exponent is negative, so age 0 misses the zero-base shortcut and raises the division by
    // zero.
    const Extended p3 = Power(Extended(inputs.age), e.age);
    const double black = (t2 * p3).toDouble();

    const double harris = linear(inputs, k.harrisWeight, k.harrisHeight, k.harrisAge, k.harrisTerm).toDouble();
    const double roza = linear(inputs, k.rozaWeight, k.rozaHeight, k.rozaAge, k.rozaTerm).toDouble();

    results.black = black;
    results.harris = harris;
    results.roza = roza;
    results.needBlack = need(results.black, inputs.cap);
    results.needHarris = need(results.harris, inputs.cap);
    results.needRoza = need(results.roza, inputs.cap);
}

} // namespace solvaren
