/*
 * Pins how texts become dates and integers, and how dates and numbers become texts, under French,
 * English and year-first settings. Settings come either from a system pattern or from a
 * default-constructed FormatSettings, which is French, and are then passed to the conversions.
 * Rejected input is checked through the whole message of the Failure it throws, so rewording a
 * message breaks these tests too.
 */
#include "core/conversions.h"
#include "core/failure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace solvaren;
using namespace std::chrono;

namespace {

FormatSettings english() {
    return FormatSettings::fromSystem(".", ",", "M/d/yy");
}

// Reads the text under French settings and turns the outcome into a string: the Failure's message,
// or "accepted", which equals none of the expected messages, so a date wrongly let through shows
// up as a plain text mismatch.
std::string dateFailure(const std::string& text) {
    try {
        StrToDate(text, {});
    } catch (const Failure& f) {
        return f.what();
    }
    return "accepted";
}

} // namespace

TEST(FormatSettings, DefaultIsFrenchAndSystemPatternsAreRead) {
    const FormatSettings fr;
    EXPECT_EQ(fr.decimalSeparator, ",");
    EXPECT_EQ(fr.thousandSeparator, "\u202F");
    EXPECT_EQ(fr.dateOrder, DateOrder::DayMonthYear);
    EXPECT_EQ(fr.dateSeparator, "/");
    EXPECT_EQ(FormatSettings::fromSystem(",", "\u202F", "dd/MM/yyyy"), fr);

    EXPECT_EQ(english().dateOrder, DateOrder::MonthDayYear);
    EXPECT_EQ(english().dateSeparator, "/");
    const FormatSettings de = FormatSettings::fromSystem(",", ".", "dd.MM.yy");
    EXPECT_EQ(de.dateOrder, DateOrder::DayMonthYear);
    EXPECT_EQ(de.dateSeparator, ".");
    const FormatSettings iso = FormatSettings::fromSystem(".", " ", "yyyy-MM-dd");
    EXPECT_EQ(iso.dateOrder, DateOrder::YearMonthDay);
    EXPECT_EQ(iso.dateSeparator, "-");
    // An empty field keeps its separators, with two blanks each for day and month and four for the
    // year. The English pattern "M/d/yy" gives the same widths: the pattern decides order and
    // separator, not the number of digits.
    EXPECT_EQ(emptyDateText(fr), "  /  /    ");
    EXPECT_EQ(emptyDateText(english()), "  /  /    ");
    EXPECT_EQ(emptyDateText(iso), "    -  -  ");
}

TEST(StrToDate, AcceptsWhatTheDateFieldHolds) {
    struct Case {
        const char* text;
        int y;
        unsigned m, d;
    };
    // A one-digit day or month may have its blank on either side of the digit, and the years 1 and
    // 9999 are still accepted.
    for (const Case c :
         {Case{"22/03/1978", 1978, 3, 22}, Case{" 1/ 3/1978", 1978, 3, 1}, Case{"1 /3 /1978", 1978, 3, 1},
          Case{"29/02/2000", 2000, 2, 29}, Case{"31/12/9999", 9999, 12, 31}, Case{"01/01/0001", 1, 1, 1}}) {
        EXPECT_EQ(StrToDate(c.text, {}), (year_month_day{year{c.y}, month{c.m}, day{c.d}})) << c.text;
    }
    EXPECT_EQ(StrToDate("03/22/1978", english()), (year_month_day{year{1978}, month{3}, day{22}}));
}

// A short date whose year comes first (Québec French, Swedish): the field holds the four-digit year first.
TEST(StrToDate, ReadsAYearFirstField) {
    const FormatSettings iso = FormatSettings::fromSystem(",", "\u00A0", "yyyy-MM-dd");
    EXPECT_EQ(StrToDate("1978-03-22", iso), (year_month_day{year{1978}, month{3}, day{22}}));
    EXPECT_EQ(StrToDate("1978- 3- 1", iso), (year_month_day{year{1978}, month{3}, day{1}}));
    EXPECT_EQ(DateToStr(year_month_day{year{2026}, month{12}, day{21}}, iso), "2026-12-21");
    // In order: empty, no month, a day February lacks, separators in the wrong places, day first,
    // and a year of only three digits.
    for (const char* text :
         {"    -  -  ", "1978-  -22", "1978-02-30", "19-78-0322", "22-03-1978", "978 -03-22"}) {
        try {
            StrToDate(text, iso);
            ADD_FAILURE() << "accepted " << text;
        } catch (const Failure& f) {
            EXPECT_EQ(f.what(), std::string("'") + text + "' n'est pas une date correcte");
        }
    }
}

TEST(StrToDate, RejectsImpossibleAndPartlyFilledDates) {
    // 1900 divides by 100 but not by 400, so it has no 29 February, while 2000 above has one. A
    // year with blanks left in it is refused rather than completed: "22/03/19  " is not read as
    // 2019.
    for (const char* text :
         {"31/02/1978", "29/02/1900", "22/13/1978", "00/03/1978", "22/00/1978", "22/03/0000", "  /03/1978",
          "22/  /1978", "22/03/    ", "22/03/19  ", "22/03/978 ", "  /  /    ", "", "22-03-1978",
          "22/03/1978/", "223/03/1978", "22/03/19789", "a2/03/1978"}) {
        EXPECT_EQ(dateFailure(text), std::string("'") + text + "' n'est pas une date correcte") << text;
    }
}

TEST(DateToStr, WritesTheFieldsShape) {
    const year_month_day d{year{2026}, month{12}, day{5}};
    EXPECT_EQ(DateToStr(d, {}), "05/12/2026");
    EXPECT_EQ(DateToStr(d, english()), "12/05/2026");
    // The year is padded with zeros to four digits.
    EXPECT_EQ(formatYear(year_month_day{year{987}, month{1}, day{1}}), "0987");
}

TEST(StrToInt, DecimalIntegers) {
    EXPECT_EQ(StrToInt("170"), 170);
    EXPECT_EQ(StrToInt("  65"), 65);
    EXPECT_EQ(StrToInt("-12"), -12);
    EXPECT_EQ(StrToInt("+7"), 7);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
    EXPECT_EQ(StrToInt("-2147483648"), std::numeric_limits<std::int32_t>::min());
    // Leading blanks pass above, but a trailing one does not. 2147483648 and -2147483649 lie one
    // step outside the 32-bit range and must fail, not wrap round.
    for (const char* text :
         {"", " ", "-", "12 ", "1,5", "2147483648", "-2147483649", "99999999999999999999", "x"}) {
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const Failure& f) {
            EXPECT_EQ(std::string(f.what()),
                      std::string("'") + text + "' n'est pas une valeur entière correcte");
        }
    }
}

TEST(FloatToStr, GeneralFormat) {
    struct Case {
        double value;
        const char* fr;
        const char* en;
    };
    // Fifteen significant digits are kept, so 2/3 ends in a rounded 7. 999999999999999 still fits
    // in them, while 1e15 needs sixteen and switches to an exponent. On the small side 0.0001
    // stays plain and 0.00001 becomes 1E-5. Negative zero loses its sign.
    for (const Case c :
         {Case{0.0, "0", "0"}, Case{-0.0, "0", "0"}, Case{1601.483, "1601,483", "1601.483"},
          Case{-36.5, "-36,5", "-36.5"}, Case{150.0, "150", "150"}, Case{0.1, "0,1", "0.1"},
          Case{1.0 / 3.0, "0,333333333333333", "0.333333333333333"},
          Case{2.0 / 3.0, "0,666666666666667", "0.666666666666667"}, Case{0.0001, "0,0001", "0.0001"},
          Case{0.00001, "1E-5", "1E-5"}, Case{0.000123, "0,000123", "0.000123"},
          Case{0.0000123, "1,23E-5", "1.23E-5"},
          Case{999999999999999.0, "999999999999999", "999999999999999"}, Case{1e15, "1E15", "1E15"},
          Case{1.5e20, "1,5E20", "1.5E20"}, Case{123456789012.5, "123456789012,5", "123456789012.5"}}) {
        EXPECT_EQ(FloatToStr(c.value, {}), c.fr) << c.fr;
        EXPECT_EQ(FloatToStr(c.value, english()), c.en) << c.en;
    }
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity(), {}), "INF");
    EXPECT_EQ(FloatToStr(std::nan(""), {}), "NAN");
}

TEST(FormatFloat, ChartMarks) {
    const std::string nnbsp = "\u202F";
    struct Case {
        double value;
        std::string fr;
        const char* en;
    };
    // At most two decimals, without trailing zeros: 2498.6004 gives 2 498,6. An exact half such as
    // 0.125 rounds away from zero to 0,13. Rounding comes before grouping, so 999.995 carries over
    // to 1 000 and gains a separator, and -0.001 becomes 0 without its sign.
    for (const Case& c : {Case{1601.66693208208, "1" + nnbsp + "601,67", "1,601.67"},
                          Case{2498.60041404804, "2" + nnbsp + "498,6", "2,498.6"},
                          Case{1601.483, "1" + nnbsp + "601,48", "1,601.48"}, Case{0.0, "0", "0"},
                          Case{48.736, "48,74", "48.74"}, Case{0.125, "0,13", "0.13"},
                          Case{1.005, "1", "1"},                       // the double lies just below the half
                          Case{999.995, "1" + nnbsp + "000", "1,000"}, // and this one just above
                          Case{1234567.891, "1" + nnbsp + "234" + nnbsp + "567,89", "1,234,567.89"},
                          Case{-36.5, "-36,5", "-36.5"}, Case{-0.001, "0", "0"}}) {
        EXPECT_EQ(FormatFloat("#,##0.##", c.value, {}), c.fr) << c.en;
        EXPECT_EQ(FormatFloat("#,##0.##", c.value, english()), c.en) << c.en;
    }
    // A 0 in the pattern forces a digit where # would drop it. With no decimals, 2.5 gives 3;
    // rounding halves to even would give 2.
    EXPECT_EQ(FormatFloat("0.00", 2.5, {}), "2,50");
    EXPECT_EQ(FormatFloat("#", 2.5, {}), "3");
}
