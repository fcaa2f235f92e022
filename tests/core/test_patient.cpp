/*
 * Checks how the texts of the entry form and a given current date become the inputs of the
 * calculation. Reading goes in steps and writes into an object the caller owns: it returns false
 * on a blank birth date and throws Failure on a text it cannot convert, keeping what earlier steps
 * stored. Most tests start from one valid set of entries and change a single field, so a
 * difference in the outcome comes from that field.
 */
#include "core/failure.h"
#include "core/patient.h"

#include <gtest/gtest.h>

using namespace solvaren;
using namespace std::chrono;

namespace {

// Positional: birth date, height, weight, sex, activity. Read in 2009, they give the same figures
// as the first worked example of the metabolism tests.
PatientEntries defaults() {
    return {"22/03/1978", "170", "65", "Masculin", "Modérée"};
}

// A fixed current date keeps the expected ages independent of the clock: 2009 - 1978 = 31.
constexpr year_month_day in2009{year{2009}, month{6}, day{15}};

} // namespace

TEST(ReadMetabolicInputs, DefaultEntries) {
    MetabolicInputs in;
    ASSERT_TRUE(ReadMetabolicInputs(defaults(), in2009, in, {}));
    EXPECT_EQ(in.currentYearText, "2009");
    EXPECT_EQ(in.birthYearText, "1978");
    EXPECT_EQ(in.currentYear, 2009);
    EXPECT_EQ(in.birthYear, 1978);
    EXPECT_EQ(in.age, 31);
    EXPECT_EQ(in.heightCm, 170);
    EXPECT_EQ(in.weightKg, 65);
    EXPECT_EQ(in.cap, 1.56);
    EXPECT_EQ(in.sex, PatientSex::Masculin);

    // The same object is read into again, so the age has to be replaced. 2025 - 1978 gives 47
    // although the birthday in March is still to come.
    ASSERT_TRUE(ReadMetabolicInputs(defaults(), year_month_day{year{2025}, month{1}, day{1}}, in, {}));
    EXPECT_EQ(in.age, 47);
}

// Written year first, the same birth date gives the same inputs; the empty year-first field reads nothing.
TEST(ReadMetabolicInputs, YearFirstSettingsReadTheSameBirthDate) {
    const FormatSettings iso = FormatSettings::fromSystem(",", "\u00A0", "yyyy-MM-dd");
    PatientEntries e = defaults();
    e.birthDateText = "1978-03-22";
    MetabolicInputs french;
    MetabolicInputs yearFirst;
    ASSERT_TRUE(ReadMetabolicInputs(defaults(), in2009, french, {}));
    ASSERT_TRUE(ReadMetabolicInputs(e, in2009, yearFirst, iso));
    // Compares the whole object, the year texts included, so the order of the date parts must
    // leave no trace in it.
    EXPECT_EQ(yearFirst, french);
    EXPECT_EQ(yearFirst.age, 31);

    e.birthDateText = "    -  -  ";
    MetabolicInputs untouched;
    EXPECT_FALSE(ReadMetabolicInputs(e, in2009, untouched, iso));
    EXPECT_EQ(untouched, MetabolicInputs{});
}

TEST(ReadMetabolicInputs, TheAgeIsADifferenceOfCalendarYears) {
    const year_month_day newYear{year{2009}, month{1}, day{1}};
    // Born on 31/12/1978, the patient has completed only 30 years on 1 January 2009, yet both
    // dates give 31 because day and month are ignored.
    for (const char* birth : {"31/12/1978", "01/01/1978"}) {
        PatientEntries e = defaults();
        e.birthDateText = birth;
        MetabolicInputs in;
        ASSERT_TRUE(ReadMetabolicInputs(e, newYear, in, {}));
        EXPECT_EQ(in.age, 31) << birth;
    }
    PatientEntries e = defaults();
    e.birthDateText = "10/10/2009";
    MetabolicInputs in;
    ASSERT_TRUE(ReadMetabolicInputs(e, in2009, in, {}));
    EXPECT_EQ(in.age, 0);
    e.birthDateText = "10/10/2012";
    ASSERT_TRUE(ReadMetabolicInputs(e, in2009, in, {}));
    // A birth date in the future is read without complaint, 2009 - 2012 = -3; it is
    // ComputeMetabolicResults that fails on ages of zero or below.
    EXPECT_EQ(in.age, -3);
}

TEST(ReadMetabolicInputs, EmptyBirthDateWritesNothing) {
    PatientEntries e = defaults();
    e.birthDateText = "  /  /    ";
    MetabolicInputs in;
    // Values a successful read would overwrite, so that any write before the blank date is noticed
    // shows up in the comparison.
    in.cap = 9.0;
    in.currentYearText = "kept";
    const MetabolicInputs before = in;
    EXPECT_FALSE(ReadMetabolicInputs(e, in2009, in, {}));
    EXPECT_EQ(in, before);
}

TEST(ReadMetabolicInputs, ItemTextsMatchExactly) {
    struct Case {
        const char* activity;
        double cap;
    };
    for (const Case c :
         {Case{"Réduite", 1.375}, Case{"Modérée", 1.56}, Case{"Moyenne", 1.64}, Case{"Intense", 1.82},
          Case{"modérée", 0.5}, Case{"Moderee", 0.5}, Case{" Intense", 0.5}, Case{"", 0.5}}) {
        PatientEntries e = defaults();
        e.activityText = c.activity;
        MetabolicInputs in;
        // 0.5 belongs to no level, so finding it afterwards proves that an unmatched text left the
        // old cap in place. Case, accents and a leading space all prevent a match.
        in.cap = 0.5;
        ASSERT_TRUE(ReadMetabolicInputs(e, in2009, in, {}));
        EXPECT_EQ(in.cap, c.cap) << c.activity;
    }
    struct SexCase {
        const char* text;
        std::optional<PatientSex> sex;
    };
    for (const SexCase c :
         {SexCase{"Masculin", PatientSex::Masculin}, SexCase{"Féminin", PatientSex::Feminin},
          SexCase{"Feminin", std::nullopt}, SexCase{"masculin", std::nullopt}, SexCase{"", std::nullopt}}) {
        PatientEntries e = defaults();
        e.sexText = c.text;
        MetabolicInputs in;
        // Unlike the cap, the sex is not kept when the text matches nothing: it becomes empty, and
        // ComputeMetabolicResults then leaves its results as they were.
        in.sex = PatientSex::Feminin;
        ASSERT_TRUE(ReadMetabolicInputs(e, in2009, in, {}));
        EXPECT_EQ(in.sex, c.sex) << c.text;
    }
}

TEST(ReadMetabolicInputs, AFailureKeepsWhatTheEarlierStepsWrote) {
    MetabolicInputs in;
    PatientEntries e = defaults();
    e.birthDateText = "31/02/1978";
    try {
        ReadMetabolicInputs(e, in2009, in, {});
        FAIL() << "an impossible date was accepted";
    } catch (const Failure& f) {
        EXPECT_STREQ(f.what(), "'31/02/1978' n'est pas une date correcte");
    }
    // The current year is stored before the birth date is converted, so it survives the failure
    // while the birth year and age keep their defaults.
    EXPECT_EQ(in.currentYearText, "2009");
    EXPECT_EQ(in.birthYearText, "");
    EXPECT_EQ(in.age, 0);

    in = {};
    e = defaults();
    e.weightText = "6x5";
    e.activityText = "Intense";
    try {
        ReadMetabolicInputs(e, in2009, in, {});
        FAIL() << "a weight that is no integer was accepted";
    } catch (const Failure& f) {
        EXPECT_STREQ(f.what(), "'6x5' n'est pas une valeur entière correcte");
    }
    EXPECT_EQ(in.age, 31);
    EXPECT_EQ(in.heightCm, 170);
    EXPECT_EQ(in.weightKg, 0);
    // Intense would give 1.82, but the cap is set after the weight, so the bad weight stops the
    // read before it gets there.
    EXPECT_EQ(in.cap, 0.0);
}

// The same factors as the four activity texts above give, here reached from the enum without any
// text matching.
TEST(CapOf, TheFourLevels) {
    EXPECT_EQ(CapOf(ActivityLevel::Reduite), 1.375);
    EXPECT_EQ(CapOf(ActivityLevel::Moderee), 1.56);
    EXPECT_EQ(CapOf(ActivityLevel::Moyenne), 1.64);
    EXPECT_EQ(CapOf(ActivityLevel::Intense), 1.82);
}
