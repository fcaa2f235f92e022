#include "core/extended.h"

namespace solvaren {

namespace {

// The extended format's exponent range in MPFR's terms, where a significand lies in [1/2, 1): the largest
// finite value is just below 2^16384, the smallest subnormal is 2^-16445.
constexpr mpfr_exp_t extendedEmin = -16444;
constexpr mpfr_exp_t extendedEmax = 16384;

// MPFR's exponent range is the calling thread's setting; each operation takes the extended one for its
// time and gives back what it found.
class ExtendedRange {
public:
    ExtendedRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
        mpfr_set_emin(extendedEmin);
        mpfr_set_emax(extendedEmax);
    }
    ~ExtendedRange() {
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
    }
    ExtendedRange(const ExtendedRange&) = delete;
    ExtendedRange& operator=(const ExtendedRange&) = delete;

private:
    mpfr_exp_t emin_;
    mpfr_exp_t emax_;
};

} // namespace

Extended::Extended() {
    mpfr_custom_init(limbs_, significandBits);
    mpfr_custom_init_set(value_, MPFR_ZERO_KIND, 0, significandBits, limbs_);
}

Extended::Extended(int value) : Extended() {
    mpfr_set_si(value_, value, MPFR_RNDN);
}

Extended::Extended(double value) : Extended() {
    mpfr_set_d(value_, value, MPFR_RNDN);
}

Extended::Extended(const Extended& other) : Extended() {
    mpfr_set(value_, other.value_, MPFR_RNDN);
}

Extended& Extended::operator=(const Extended& other) {
    mpfr_set(value_, other.value_, MPFR_RNDN);
    return *this;
}

// One rounding to the 64-bit significand by the operation itself, then, below the smallest normal value, the
// one rounding to the fewer bits a subnormal keeps: the ternary value tells mpfr_subnormalize which way
// the first went, so the two make a single correct rounding.
template <typename Operation>
Extended Extended::rounded(Operation operation) {
    const ExtendedRange range;
    Extended result;
    const int ternary = operation(result.value_);
    mpfr_subnormalize(result.value_, ternary, MPFR_RNDN);
    return result;
}

Extended Extended::nearest(const char* decimal) {
    return rounded([decimal](mpfr_ptr r) {
        if (mpfr_set_str(r, decimal, 10, MPFR_RNDN) != 0)
            mpfr_set_nan(r);
        return 0;
    });
}

double Extended::toDouble() const {
    return mpfr_get_d(value_, MPFR_RNDN);
}

long Extended::toLong() const {
    return mpfr_get_si(value_, MPFR_RNDZ);
}

bool Extended::isNan() const {
    return mpfr_nan_p(value_) != 0;
}

bool Extended::isInteger() const {
    return mpfr_integer_p(value_) != 0;
}

Extended operator+(const Extended& a, const Extended& b) {
    return Extended::rounded([&](mpfr_ptr r) { return mpfr_add(r, a.value_, b.value_, MPFR_RNDN); });
}

Extended operator-(const Extended& a, const Extended& b) {
    return Extended::rounded([&](mpfr_ptr r) { return mpfr_sub(r, a.value_, b.value_, MPFR_RNDN); });
}

Extended operator*(const Extended& a, const Extended& b) {
    return Extended::rounded([&](mpfr_ptr r) { return mpfr_mul(r, a.value_, b.value_, MPFR_RNDN); });
}

Extended operator/(const Extended& a, const Extended& b) {
    return Extended::rounded([&](mpfr_ptr r) { return mpfr_div(r, a.value_, b.value_, MPFR_RNDN); });
}

Extended abs(const Extended& x) {
    return Extended::rounded([&](mpfr_ptr r) { return mpfr_abs(r, x.value_, MPFR_RNDN); });
}

Extended ln(const Extended& x) {
    return Extended::rounded([&](mpfr_ptr r) { return mpfr_log(r, x.value_, MPFR_RNDN); });
}

Extended exp(const Extended& x) {
    return Extended::rounded([&](mpfr_ptr r) { return mpfr_exp(r, x.value_, MPFR_RNDN); });
}

bool operator==(const Extended& a, const Extended& b) {
    return mpfr_equal_p(a.value_, b.value_) != 0;
}

bool operator<(const Extended& a, const Extended& b) {
    return mpfr_less_p(a.value_, b.value_) != 0;
}

bool operator>(const Extended& a, const Extended& b) {
    return mpfr_greater_p(a.value_, b.value_) != 0;
}

bool operator<=(const Extended& a, const Extended& b) {
    return mpfr_lessequal_p(a.value_, b.value_) != 0;
}

bool operator>=(const Extended& a, const Extended& b) {
    return mpfr_greaterequal_p(a.value_, b.value_) != 0;
}

} // namespace solvaren
