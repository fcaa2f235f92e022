#include "core/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>

using namespace solvaren;

namespace solvaren {

// Shown as the two doubles that add up to it.
void PrintTo(const Extended& value, std::ostream* out) {
    const double nearestDouble = value.toDouble();
    char text[64];
    std::snprintf(text, sizeof text, "%a + %a", nearestDouble, (value - Extended(nearestDouble)).toDouble());
    *out << text;
}

} // namespace solvaren

namespace {

// An extended value is the exact sum of its nearest double and the rest, which fits in a double too: the
// expectations below are such pairs, computed with gmpy2 (MPFR from Python) at 64 bits, nearest.
Extended sum(double nearestDouble, double rest) {
    return Extended(nearestDouble) + Extended(rest);
}

Extended two(int exponent) {
    return Extended(std::ldexp(1.0, exponent));
}

// 2^exponent for exponents beyond double's range, by exact multiplications.
Extended twoBeyondDouble(int exponent) {
    Extended value(1);
    const int step = exponent < 0 ? -1000 : 1000;
    for (; std::abs(exponent) >= 1000; exponent -= step)
        value = value * two(step);
    return value * two(exponent);
}

struct Expected {
    const char* what;
    Extended value;
    double nearestDouble;
    double rest;
};

} // namespace

TEST(Extended, ConstantsAreTheExtendedValuesNearestTheirDecimals) {
    for (const Expected& c : {
             Expected{"258.837", Extended::nearest("258.837"), 0x1.02d645a1cac08p+8, 0x1.89p-47},
             Expected{"0.48", Extended::nearest("0.48"), 0x1.eb851eb851eb8p-2, 0x1.478p-56},
             Expected{"-0.13", Extended::nearest("-0.13"), -0x1.0a3d70a3d70a4p-3, 0x1.48p-58},
             Expected{"0.1", Extended::nearest("0.1"), 0x1.999999999999ap-4, -0x1.998p-58},
             Expected{"655.0955", Extended::nearest("655.0955"), 0x1.478c395810625p+9, -0x1.17p-46},
         })
        EXPECT_EQ(c.value, sum(c.nearestDouble, c.rest)) << c.what;
}

TEST(Extended, LnAndExpAreRoundedToTheNearest64BitValue) {
    for (const Expected& c : {
             Expected{"ln 1.7", ln(Extended(1.7)), 0x1.0fae81914a991p-1, -0x1.78p-58},
             Expected{"ln 144", ln(Extended(144)), 0x1.3e116bcd39e7dp+2, -0x1.98p-54},
             Expected{"e^-0.5", exp(Extended(-0.5)), 0x1.368b2fc6f960ap-1, -0x1.8p-61},
             Expected{"144^0.48", exp(Extended::nearest("0.48") * ln(Extended(144))), 0x1.5baadaf9eb838p+3,
                      -0x1.03p-52},
             Expected{"65^-0.13", exp(Extended::nearest("-0.13") * ln(Extended(65))), 0x1.299248e766c11p-1,
                      -0x1.22p-56},
         })
        EXPECT_EQ(c.value, sum(c.nearestDouble, c.rest)) << c.what;
}

TEST(Extended, EachOperationRoundsTo64BitsTiesToEven) {
    const Extended one(1);
    // Half a unit of the 64th bit: the tie goes to the even neighbour, down from 1, up from 1 + 2^-63.
    EXPECT_EQ(one + two(-64), one);
    EXPECT_EQ(one + two(-63) + two(-64), one + two(-62));
    // Above the tie, up; a double's 53 bits would have lost 2^-63 altogether.
    EXPECT_EQ(one + (two(-64) + two(-66)) - one, two(-63));
    EXPECT_EQ((one + two(-63)) - one, two(-63));
    EXPECT_EQ(Extended(1) / Extended(3) * Extended(3), one);
    EXPECT_EQ((Extended(2) / Extended(3)) - Extended::nearest("0.6666666666666666666666"), Extended(0));
}

TEST(Extended, StoringAsDoubleRoundsOnceFromTheExtendedValue) {
    const Extended one(1);
    EXPECT_EQ((one + two(-53)).toDouble(), 1.0);
    EXPECT_EQ((one + two(-53) + two(-63)).toDouble(), 1.0 + 0x1p-52);
    EXPECT_EQ((one + two(-52) + two(-53)).toDouble(), 1.0 + 0x1p-51);
    EXPECT_EQ(Extended(-0.0).toDouble(), 0.0);
}

TEST(Extended, KeepsTheExtendedRangeAndItsSubnormals) {
    const Extended smallestNormal = twoBeyondDouble(-16382);
    const Extended smallestSubnormal = twoBeyondDouble(-16445);
    EXPECT_GT(smallestSubnormal, Extended(0));
    EXPECT_EQ(smallestNormal / twoBeyondDouble(63), smallestSubnormal);
    // Half the smallest subnormal is a tie between 0 and it: 0 is even. One and a half rounds up to two.
    EXPECT_EQ(smallestSubnormal / Extended(2), Extended(0));
    EXPECT_EQ(smallestSubnormal * Extended(1.5), smallestSubnormal * Extended(2));
    // A subnormal keeps fewer bits: 2^-16400 holds 46 of them, so 1 + 2^-50 of it rounds to 1.
    EXPECT_EQ(twoBeyondDouble(-16400) * (Extended(1) + two(-50)), twoBeyondDouble(-16400));
    EXPECT_EQ(twoBeyondDouble(-16400) * (Extended(1) + two(-44)) - twoBeyondDouble(-16400),
              twoBeyondDouble(-16444));
    const Extended largestPower = twoBeyondDouble(16383);
    EXPECT_LT(largestPower, largestPower * Extended(1.5));
    EXPECT_EQ((largestPower * Extended(2)).toDouble(), std::numeric_limits<double>::infinity());
    // e^11356 is about 2^16383.3, e^11357 beyond the range.
    EXPECT_GT(exp(Extended(11356)), largestPower);
    EXPECT_EQ(exp(Extended(11357)), largestPower * Extended(2));
}

TEST(Extended, ComparesLikeTheProcessor) {
    const Extended nan = ln(Extended(-1));
    EXPECT_TRUE(nan.isNan());
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    EXPECT_FALSE(nan < Extended(0) || nan > Extended(0) || nan <= Extended(0) || nan >= Extended(0));
    EXPECT_EQ(Extended(-0.0), Extended(0));
    EXPECT_TRUE(Extended(7).isInteger());
    EXPECT_FALSE(Extended(7.5).isInteger());
    EXPECT_EQ(Extended(-7.5).toLong(), -7);
}
