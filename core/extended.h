#pragma once

#include <mpfr.h>

namespace solvaren {

// A number in the extended format: a 64-bit significand and the exponent range of the 80-bit format, with
// its gradual underflow. Every operation is rounded once to nearest, ties to even, and ln and e^ are
// correctly rounded, so the same operations give the same bits on every processor and with every compiler.
// GNU MPFR carries the arithmetic; no processor's long double is involved.
class Extended {
public:
    static constexpr mpfr_prec_t significandBits = 64;

    Extended();
    explicit Extended(int value);    // exact
    explicit Extended(double value); // exact
    Extended(const Extended& other);
    Extended& operator=(const Extended& other);

    // The extended value nearest to a decimal text such as "258.837".
    static Extended nearest(const char* decimal);

    // Rounded to nearest double, ties to even.
    double toDouble() const;
    // The value toward zero as an integer; only for values known to lie within the range of long.
    long toLong() const;

    bool isNan() const;
    bool isInteger() const;

    friend Extended operator+(const Extended& a, const Extended& b);
    friend Extended operator-(const Extended& a, const Extended& b);
    friend Extended operator*(const Extended& a, const Extended& b);
    friend Extended operator/(const Extended& a, const Extended& b);
    friend Extended abs(const Extended& x);
    friend Extended ln(const Extended& x);
    friend Extended exp(const Extended& x);

    // Comparisons as the processor makes them: any comparison with a NaN is false, but for !=.
    friend bool operator==(const Extended& a, const Extended& b);
    friend bool operator<(const Extended& a, const Extended& b);
    friend bool operator>(const Extended& a, const Extended& b);
    friend bool operator<=(const Extended& a, const Extended& b);
    friend bool operator>=(const Extended& a, const Extended& b);

private:
    template <typename Operation>
    static Extended rounded(Operation operation);

    mpfr_t value_;
    // The significand lives in the object itself: no allocation, nothing to free.
    mp_limb_t limbs_[(significandBits - 1) / GMP_NUMB_BITS + 1];
};

} // namespace solvaren
