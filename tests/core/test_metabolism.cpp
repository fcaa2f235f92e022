/*
 * Runs the metabolic calculation on hand-built inputs and compares the results as the decimal
 * texts a user would read, then tests the power function beneath it case by case. Inputs are given
 * as numbers, so no entry text or date is parsed here. A calculation fills a results object owned
 * by the caller, and the failure tests prefill that object to see whether it was touched. The
 * expected digits depend on 64-bit extended arithmetic, with roundings to double at fixed points.
 */
#include "core/conversions.h"
#include "core/failure.h"
#include "core/metabolism.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

using namespace solvaren;

namespace {

// Takes the age directly, so ages such as 0 or -120 need no matching dates; the year fields keep
// their defaults.
MetabolicInputs patient(PatientSex sex, int height, int weight, int age, double cap) {
    MetabolicInputs in;
    in.heightCm = height;
    in.weightKg = weight;
    in.age = age;
    in.sex = sex;
    in.cap = cap;
    return in;
}

struct Example {
    const char* name;
    PatientSex sex;
    int height, weight, age;
    double cap;
    const char* black;
    const char* harris;
    const char* roza;
    // A need is the result above it times cap: in the first row 1601,483 * 1.56 = 2498,31348.
    const char* needBlack;
    const char* needHarris;
    const char* needRoza;
};

const Example examples[] = {
    {"man_170_65_31", PatientSex::Masculin, 170, 65, 31, 1.56, "1601,66693208208", "1601,483", "1598,609",
     "2498,60041404804", "2498,31348", "2493,83004"},
    {"woman_170_65_31", PatientSex::Feminin, 170, 65, 31, 1.56, "1424,19691190678", "1446,2049", "1447,234",
     "2221,74718257458", "2256,079644", "2257,68504"},
    {"man_170_65_47", PatientSex::Masculin, 170, 65, 47, 1.56, "1517,31764368857", "1493,403", "1491,841",
     "2367,01552415417", "2329,70868", "2327,27196"},
    {"man_180_80_50", PatientSex::Masculin, 180, 80, 50, 1.375, "1711,11698925625", "1729,445", "1726,657",
     "2352,78586022735", "2377,986875", "2374,153375"},
    {"woman_160_55_40", PatientSex::Feminin, 160, 55, 40, 1.82, "1233,64576301483", "1289,9945", "1289,911",
     "2245,23528868699", "2347,78999", "2347,63802"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Example; otherwise a failing row would be printed as raw bytes.
void PrintTo(const Example& example, std::ostream* out) {
    *out << example.name;
}

class WorkedExample : public testing::TestWithParam<Example> {};

} // namespace

TEST_P(WorkedExample, ReproducesEveryDigit) {
    const Example& e = GetParam();
    MetabolicResults r;
    ComputeMetabolicResults(patient(e.sex, e.height, e.weight, e.age, e.cap), r);
    // Default settings write the decimal comma that the expected texts use.
    const FormatSettings fr;
    EXPECT_EQ(FloatToStr(r.black, fr), e.black);
    EXPECT_EQ(FloatToStr(r.harris, fr), e.harris);
    EXPECT_EQ(FloatToStr(r.roza, fr), e.roza);
    EXPECT_EQ(FloatToStr(r.needBlack, fr), e.needBlack);
    EXPECT_EQ(FloatToStr(r.needHarris, fr), e.needHarris);
    EXPECT_EQ(FloatToStr(r.needRoza, fr), e.needRoza);
}

INSTANTIATE_TEST_SUITE_P(examples, WorkedExample, testing::ValuesIn(examples),
                         [](const testing::TestParamInfo<Example>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique, which binds the name column of the
                             // table.
                             return std::string(info.param.name);
                         });

TEST(Metabolism, ExtendedPrecisionGivesTheDigitsPlainDoublesMiss) {
    // Plain double arithmetic gives 67.0119999999999 here.
    MetabolicResults r;
    ComputeMetabolicResults(patient(PatientSex::Masculin, 30, 10, 47, 1.375), r);
    EXPECT_EQ(FloatToStr(r.roza, {}), "48,736");
    EXPECT_EQ(FloatToStr(r.needRoza, {}), "67,012");
}

TEST(Metabolism, AgeOneIsValid) {
    MetabolicResults r;
    // Age acts on black as a factor age^-0.13, which is 1 at age 1. At 31 it is about 0.64, which
    // takes 2502,93 down to the 1601,67 of the first example.
    ComputeMetabolicResults(patient(PatientSex::Masculin, 170, 65, 1, 1.56), r);
    EXPECT_EQ(FloatToStr(r.black, {}), "2502,9330296257");
}

TEST(Metabolism, NeedsAreFormedFromTheStoredDoubles) {
    MetabolicResults r;
    ComputeMetabolicResults(patient(PatientSex::Feminin, 160, 55, 40, 1.82), r);
    // The result is rounded to double before it is multiplied, and the product is rounded again.
    // Carrying the unrounded extended value into the product could change the last digits.
    EXPECT_EQ(r.needBlack, (Extended(r.black) * Extended(1.82)).toDouble());
}

TEST(Metabolism, LnAndExpAreCorrectlyRounded) {
    // The x87 logl/expl give 895.204475563345 here: within a unit of the last extended place, but not the
    // nearest.
    MetabolicResults r;
    ComputeMetabolicResults(patient(PatientSex::Masculin, 30, 144, 65, 1.56), r);
    EXPECT_EQ(FloatToStr(r.black, {}), "895,204475563344");
}

TEST(Metabolism, AgeZeroOrBelowFailsAndKeepsThePreviousResults) {
    struct Case {
        int age;
        const char* message;
    };
    // Zero to a negative power is a division by zero, while a negative base with a fractional
    // exponent is an invalid operation, hence the two messages.
    for (const Case c : {Case{0, "Division par zéro en virgule flottante"},
                         Case{-1, "Opération en virgule flottante incorrecte"},
                         Case{-120, "Opération en virgule flottante incorrecte"}}) {
        // Six distinct nonzero values, so that a partial write or a reset to zero would show.
        MetabolicResults r{1, 2, 3, 4, 5, 6};
        try {
            ComputeMetabolicResults(patient(PatientSex::Feminin, 170, 65, c.age, 1.56), r);
            ADD_FAILURE() << "age " << c.age << " was accepted";
        } catch (const Failure& failure) {
            EXPECT_STREQ(failure.what(), c.message) << "age " << c.age;
        }
        EXPECT_EQ(r, (MetabolicResults{1, 2, 3, 4, 5, 6})) << "age " << c.age;
    }
}

TEST(Metabolism, UnknownSexLeavesTheResultsAsTheyWere) {
    MetabolicInputs in = patient(PatientSex::Masculin, 170, 65, 31, 1.56);
    in.sex.reset();
    MetabolicResults zero;
    ComputeMetabolicResults(in, zero);
    EXPECT_EQ(zero, MetabolicResults{});
    // Starting from nonzero values tells results left alone from results set to zero, which the
    // first half cannot do.
    MetabolicResults kept{7, 8, 9, 10, 11, 12};
    ComputeMetabolicResults(in, kept);
    EXPECT_EQ(kept, (MetabolicResults{7, 8, 9, 10, 11, 12}));
}

TEST(Metabolism, VeryHighAgeGivesNegativeLinearResults) {
    MetabolicResults r;
    ComputeMetabolicResults(patient(PatientSex::Masculin, 170, 65, 400, 1.56), r);
    // Between ages 31 and 47 harris falls from 1601,483 to 1493,403, or 6,755 a year; at 400 that
    // gives about -891. Black is a product of powers and stays above zero.
    EXPECT_LT(r.harris, 0.0);
    EXPECT_LT(r.roza, 0.0);
    EXPECT_GT(r.black, 0.0);
}

TEST(Power, FollowsItsCases) {
    const auto x = [](double value) { return Extended(value); };
    // A zero exponent gives 1 whatever the base, even for 0^0.
    EXPECT_EQ(Power(x(0), x(0)), x(1));
    EXPECT_EQ(Power(x(-3), x(0)), x(1));
    EXPECT_EQ(Power(x(0), x(0.48)), x(0));
    // An integral exponent allows a negative base; going through ln would give NaN here.
    EXPECT_EQ(Power(x(-2), x(3)), x(-8));
    EXPECT_EQ(Power(x(2), x(-2)), x(0.25));
    // An integral exponent multiplies exactly where the products fit: 3^40 needs 64 bits.
    EXPECT_EQ(Power(x(3), x(40)), Extended::nearest("12157665459056928801"));
    EXPECT_EQ(Power(x(1.7), x(0.5)), exp(x(0.5) * ln(x(1.7))));
    // A zero base fails for any negative exponent, integral or not.
    EXPECT_THROW(Power(x(0), x(-0.13)), Failure);
    EXPECT_THROW(Power(x(0), x(-2)), Failure);
    EXPECT_THROW(Power(x(-1), x(0.5)), Failure);
}
