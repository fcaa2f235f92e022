// libFuzzer target for the core's text conversions and the reading of a patient's entries.
//
// Input, lines ended by '\n':
//   1. settings and today: the first byte picks the settings (its value modulo 3: '0' French, '1' English,
//      '2' year first), the digits after it give today as YYYYMMDD (folded into a real date);
//   2-6. the birth date, height, weight, sex and activity texts;
//   7. a numeric picture for FormatFloat ("#,##0.##", the charts' one, when the line is missing);
//   the rest: numbers for FloatToStr and FormatFloat, read as text by strtod and as raw 8-byte doubles,
//   each two raw doubles in a row also base and exponent for Power.
// A broken invariant aborts, so libFuzzer keeps the input as a crash.

#include "core/conversions.h"
#include "core/failure.h"
#include "core/metabolism.h"
#include "core/patient.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

using namespace solvaren;
using namespace std::chrono;

namespace {

const std::string chartPicture = "#,##0.##";
// This text and the next must equal the messages in core/metabolism.cpp byte for byte, because
// checkPower and checkResults compare them whole.
const std::string zeroDivide = "Division par zéro en virgule flottante";
const std::string invalidOperation = "Opération en virgule flottante incorrecte";

// Does not return, so code after a failed check can rely on the condition that was checked.
[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "broken invariant: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what) {
    if (!ok)
        broken(what);
}

// The digits '0', '1' and '2' have the codes 48, 49 and 50, which give 0, 1 and 2 modulo 3. The
// table is static, so the returned reference stays valid for later calls.
const FormatSettings& settingsFor(unsigned char selector) {
    static const FormatSettings all[] = {
        FormatSettings{},
        FormatSettings::fromSystem(".", ",", "M/d/yy"),
        FormatSettings::fromSystem(",", "\u00A0", "yyyy-MM-dd"),
    };
    return all[selector % 3];
}

// Runs one call into the core and returns the message of the Failure it raised, if any. The core raises
// nothing but Failure.
template <class Call> std::optional<std::string> failureOf(Call&& call) {
    // The call hands its value back through variables its lambda captures by reference; the return
    // value here tells only whether it failed. An empty optional means success.
    try {
        call();
    } catch (const Failure& failure) {
        return std::string(failure.what());
    } catch (...) {
        broken("an exception other than solvaren::Failure");
    }
    return std::nullopt;
}

// what() is a C string: a text holding a NUL byte is quoted up to it.
std::string message(const std::string& text, const char* tail) {
    // Going through c_str() cuts the text where what() would end: for "ab", NUL, "c" the result is
    // "'ab", without the closing quote or the tail.
    return std::string(("'" + text + "' " + tail).c_str());
}
std::string dateMessage(const std::string& text) {
    return message(text, "n'est pas une date correcte");
}
std::string integerMessage(const std::string& text) {
    return message(text, "n'est pas une valeur entière correcte");
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. An empty search text would match at each position and the loop would not
// end, hence the early return.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    if (from.empty())
        return text;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// An empty text passes, so callers that need at least one digit test for emptiness themselves.
bool allDigits(std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whole years from 1 to 9999, any month, the day folded into the month's length.
year_month_day todayFrom(std::string_view header) {
    // Digits that are missing count as 0, and other characters are skipped. Reading starts at
    // index 1 because byte 0 selects the settings.
    unsigned digits[8] = {};
    std::size_t n = 0;
    for (std::size_t i = 1; i < header.size() && n < 8; ++i)
        if (header[i] >= '0' && header[i] <= '9')
            digits[n++] = static_cast<unsigned>(header[i] - '0');
    const int number = static_cast<int>(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3]);
    const year y{number == 0 ? 1 : number};
    // Months 1 to 12 stay as they are, 0 becomes 12 and 13 becomes 1. The day folds likewise: 30
    // in a February of 28 days gives (30 + 27) % 28 + 1 = 2. Adding before the modulo keeps the
    // unsigned subtraction from going below zero. A header without digits gives 31 December of
    // year 1.
    const month m{(digits[4] * 10 + digits[5] + 11) % 12 + 1};
    const unsigned length = static_cast<unsigned>(year_month_day_last{y, month_day_last{m}}.day());
    const unsigned d = (digits[6] * 10 + digits[7] + length - 1) % length + 1;
    return year_month_day{y, m, day{d}};
}

// Returns the date when StrToDate accepts the text and nothing when it refuses it with the right
// message, so checkReading can use the outcome as its expectation.
std::optional<year_month_day> checkDate(const std::string& text, const FormatSettings& settings) {
    year_month_day date{};
    if (const auto failure = failureOf([&] { date = StrToDate(text, settings); })) {
        check(*failure == dateMessage(text), "StrToDate: wrong message");
        return std::nullopt;
    }
    check(date.ok() && date.year() >= year{1}, "StrToDate accepted a date that does not exist");
    check(date.year() <= year{9999}, "StrToDate accepted a year of more than four digits");

    // Nothing but the three numbers, blanks and two separators: day and month of one or two digits, the year
    // of four, in the settings' order.
    std::string compact;
    for (char c : text)
        if (c != ' ')
            compact += c;
    std::vector<std::string> parts;
    // Splits at each separator; "12/03/2024" gives "12", "03" and "2024". After the last
    // separator, at is npos, and substr cuts the oversized length to what remains.
    for (std::size_t from = 0;;) {
        const std::size_t at = compact.find(settings.dateSeparator, from);
        parts.push_back(compact.substr(from, at - from));
        if (at == std::string::npos)
            break;
        from = at + settings.dateSeparator.size();
    }
    check(parts.size() == 3, "StrToDate accepted a text without exactly two separators");
    const unsigned y = static_cast<unsigned>(static_cast<int>(date.year()));
    const unsigned m = static_cast<unsigned>(date.month());
    const unsigned d = static_cast<unsigned>(date.day());
    struct Part {
        unsigned value;
        bool isYear;
    };
    // Starts as day, month, year. Month first swaps the first two values; year first puts the year
    // in front and the day last, while the month stays in the middle. The flag moves with the year
    // because its length rule differs.
    Part order[3] = {{d, false}, {m, false}, {y, true}};
    if (settings.dateOrder == DateOrder::MonthDayYear)
        order[0].value = m, order[1].value = d;
    else if (settings.dateOrder == DateOrder::YearMonthDay)
        order[0] = {y, true}, order[2] = {d, false};
    for (int i = 0; i < 3; ++i) {
        const std::string& part = parts[static_cast<std::size_t>(i)];
        // This has to come before stoul, which throws on a part without digits. The limit of four
        // digits also keeps the number far from overflowing.
        check(!part.empty() && allDigits(part) && (order[i].isYear ? part.size() == 4 : part.size() <= 2),
              "StrToDate accepted a text that is not a date in the settings' shape");
        check(static_cast<unsigned>(std::stoul(part)) == order[i].value, "StrToDate read another date");
    }

    // The text written need not equal the text read, since blanks and one-digit days are accepted
    // on input, so the comparison is made on the dates.
    const std::string written = DateToStr(date, settings);
    year_month_day back{};
    check(!failureOf([&] { back = StrToDate(written, settings); }), "StrToDate refused what DateToStr wrote");
    check(back == date, "DateToStr read back gives another date");
    return date;
}

// What StrToInt must accept, found another way: leading blanks, an optional sign, decimal digits, 32 bits.
std::optional<std::int32_t> expectedInteger(const std::string& text) {
    // An empty or all-blank text has no first character to look at, so it is refused before the
    // indexing below.
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos)
        return std::nullopt;
    // from_chars takes a minus sign but no plus sign, so the plus is skipped here. A digit must
    // follow, or "+-5" would then be read as -5.
    if (text[at] == '+') {
        ++at;
        if (at == text.size() || text[at] < '0' || text[at] > '9')
            return std::nullopt;
    }
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data() + at, end, value);
    // Both conditions are needed: "2147483648" fails as out of range, while "12 " converts to 12
    // but stops before the end.
    if (ec != std::errc{} || ptr != end)
        return std::nullopt;
    return value;
}

// Compares StrToInt with expectedInteger in both directions: a refusal must meet a text that has
// no value, and an accepted text must give the same value.
std::optional<std::int32_t> checkInteger(const std::string& text) {
    std::int32_t value = 0;
    const auto failure = failureOf([&] { value = StrToInt(text); });
    const std::optional<std::int32_t> expected = expectedInteger(text);
    if (failure) {
        check(*failure == integerMessage(text), "StrToInt: wrong message");
        check(!expected, "StrToInt refused a valid integer");
        return std::nullopt;
    }
    check(expected && *expected == value, "StrToInt accepted an invalid integer or read another value");
    return value;
}

// Fifteen significant digits of a double, as a double again.
double rounded15(double value) {
    char buffer[40];
    // One digit before the point and fourteen after it make fifteen. For example
    // 0.30000000000000004 is printed as 3.00000000000000e-01 and comes back as 0.3.
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    return std::strtod(buffer, nullptr);
}

void checkFloatToStr(double value, const FormatSettings& settings) {
    std::string text;
    check(!failureOf([&] { text = FloatToStr(value, settings); }), "FloatToStr raised a Failure");
    // NaN and the infinities have fixed texts and leave here, because the digit checks below hold
    // only for finite values.
    if (std::isnan(value)) {
        check(text == "NAN", "FloatToStr of NaN");
        return;
    }
    if (std::isinf(value)) {
        check(text == (value < 0 ? "-INF" : "INF"), "FloatToStr of an infinity");
        return;
    }
    // [-]digits[.digits][E[-]digits], at most 15 significant digits, no trailing zero after the point.
    const std::string plain = replaced(text, settings.decimalSeparator, ".");
    // The views below point into plain, which therefore has to stay unchanged until the last of
    // them is used.
    std::string_view rest = plain;
    if (!rest.empty() && rest.front() == '-')
        rest.remove_prefix(1);
    const std::size_t e = rest.find('E');
    const std::string_view mantissa = rest.substr(0, e);
    if (e != std::string_view::npos) {
        std::string_view exponent = rest.substr(e + 1);
        if (!exponent.empty() && exponent.front() == '-')
            exponent.remove_prefix(1);
        check(!exponent.empty() && allDigits(exponent), "FloatToStr: malformed exponent");
    }
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : mantissa.substr(point + 1);
    check(!whole.empty() && allDigits(whole) && allDigits(fraction), "FloatToStr: malformed number");
    check(point == std::string_view::npos || (!fraction.empty() && fraction.back() != '0'),
          "FloatToStr: trailing zero after the decimal separator");
    // Leading zeros do not count as significant: "0.00123" gives "000123" and then "123", three
    // digits. For a plain "0" nothing but zeros is found, and min turns npos into the length, so
    // the text becomes empty.
    std::string significant = std::string(whole) + std::string(fraction);
    significant.erase(0, std::min(significant.find_first_not_of('0'), significant.size()));
    check(significant.size() <= 15, "FloatToStr: more than 15 significant digits");

    char* end = nullptr;
    const double back = std::strtod(plain.c_str(), &end);
    check(*end == '\0', "FloatToStr wrote what strtod cannot read");
    // The comparison is with the value cut to fifteen digits, not with the value itself, because
    // FloatToStr drops what lies beyond them.
    check(back == rounded15(value), "FloatToStr read back differs in the first 15 significant digits");
}

void checkFormatFloat(const std::string& picture, double value, const FormatSettings& settings) {
    std::string text;
    check(!failureOf([&] { text = FormatFloat(picture, value, settings); }), "FormatFloat raised a Failure");
    if (!std::isfinite(value)) {
        check(text == FloatToStr(value, settings), "FormatFloat of a NaN or an infinity");
        return;
    }

    // What the picture asks for: its first section, digits before and after the point.
    const std::string section = picture.substr(0, picture.find(';'));
    const std::size_t dot = section.find('.');
    const std::string integral = section.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? std::string() : section.substr(dot + 1);
    const bool grouping = integral.find(',') != std::string::npos;
    // For "#,##0.##" this gives grouping, one required integer digit, no required decimal and at
    // most two decimals.
    std::size_t minWhole = 0, minFraction = 0, maxFraction = 0;
    for (char c : integral)
        minWhole += c == '0';
    for (char c : fraction) {
        // A "0" makes its own position and the ones before it required, so "0#" asks for one or
        // two decimals and "#0" for exactly two.
        if (c == '0')
            minFraction = ++maxFraction;
        else if (c == '#')
            ++maxFraction;
    }

    std::string_view rest = text;
    const bool negative = !rest.empty() && rest.front() == '-';
    if (negative)
        rest.remove_prefix(1);
    // The sign is removed first and the decimal separator found next, so grouping is examined in
    // the integer part alone.
    const std::size_t point = rest.find(settings.decimalSeparator);
    std::string whole(rest.substr(0, point));
    const std::string_view decimals = point == std::string_view::npos
                                          ? std::string_view{}
                                          : rest.substr(point + settings.decimalSeparator.size());
    if (grouping && !whole.empty()) {
        // Groups of three, the first of one to three digits.
        std::vector<std::string> groups;
        // "1,234,567" with the English settings gives "1", "234" and "567". The loop collects the
        // groups that a separator follows; the last one is added after it.
        std::size_t from = 0;
        for (std::size_t at; (at = whole.find(settings.thousandSeparator, from)) != std::string::npos;
             from = at + settings.thousandSeparator.size())
            groups.push_back(whole.substr(from, at - from));
        groups.push_back(whole.substr(from));
        for (std::size_t i = 0; i < groups.size(); ++i)
            check(i == 0 ? !groups[i].empty() && groups[i].size() <= 3 : groups[i].size() == 3,
                  "FormatFloat: badly grouped digits");
        whole = replaced(whole, settings.thousandSeparator, "");
    }
    check(allDigits(whole) && allDigits(decimals), "FormatFloat: malformed number");
    // A bare "0" is exempt here and in the next check, even for a picture with more zeros or with
    // none in its integer part. The decimals check still applies to it.
    check(text == "0" || whole.size() >= minWhole,
          "FormatFloat: fewer integer digits than the picture's zeros");
    // With "#.##" one half must be written without an integer digit, while "0.##" allows the
    // single zero and "000" allows "007".
    check(text == "0" || whole.empty() || whole.front() != '0' || whole.size() <= minWhole,
          "FormatFloat: leading zero the picture does not ask for");
    check(decimals.size() >= minFraction && decimals.size() <= maxFraction,
          "FormatFloat: wrong number of decimals");
    // The previous check rules out fewer decimals than the minimum, so when the sizes differ there
    // is at least one decimal and back() has something to return.
    check(decimals.size() == minFraction || decimals.back() != '0',
          "FormatFloat: trailing zero not in the picture");
    check(!(whole.empty() && decimals.empty()) && (point == std::string_view::npos || !decimals.empty()),
          "FormatFloat: no digits");

    // The sign is left out, so the number read back is compared with the magnitude. An empty
    // integer part gives a text such as ".5", which strtod reads.
    const std::string plain = whole + (decimals.empty() ? "" : "." + std::string(decimals));
    const double back = std::strtod(plain.c_str(), nullptr);
    // A sign needs a digit other than zero behind it: -0.001 with two decimals has to be "0", not
    // "-0". The next check allows a missing sign on a negative value only in that case.
    check(!negative || (value < 0 && back != 0), "FormatFloat: minus sign on a value that is not negative");
    check(negative || value >= 0 || back == 0, "FormatFloat lost the minus sign");
    // Within half a unit of the last decimal asked for, allowing for strtod's own rounding.
    const double magnitude = std::fabs(value);
    // The slack grows with the value, since doubles lie further apart there: near 10^15 it is
    // about 0.9.
    const double slack =
        4 * (magnitude * std::numeric_limits<double>::epsilon() + std::numeric_limits<double>::denorm_min());
    // Two decimals give 0.005, and the factor just above 1 covers the rounding of pow and of the
    // product. For a picture with hundreds of decimals pow underflows to 0, which leaves the slack
    // alone as the tolerance.
    const double half = 0.5 * std::pow(10.0, -static_cast<double>(maxFraction)) * (1 + 1e-9);
    check(std::fabs(back - magnitude) <= half + slack,
          "FormatFloat: value not rounded to the picture's decimals");
}

void checkNumber(double value, const std::string& picture, const FormatSettings& settings) {
    checkFloatToStr(value, settings);
    checkFormatFloat(picture, value, settings);
    // The charts' picture is tried on each number as well, unless it is the one just checked.
    if (picture != chartPicture)
        checkFormatFloat(chartPicture, value, settings);
}

void checkPower(double base, double exponent) {
    Extended value;
    const auto failure = failureOf([&] { value = Power(Extended(base), Extended(exponent)); });
    check(!failure || *failure == zeroDivide || *failure == invalidOperation, "Power: wrong failure");
    // The order of the cases follows Power: exponent 0 comes first and gives 1 even for a NaN
    // base. A pair that fits none of the cases is checked for its message alone. Integral
    // exponents are left out of the last case because a tiny base with a negative one, such as
    // 1e-300 to the power -100, underflows to zero and is reported as a division by zero.
    if (exponent == 0)
        check(!failure && value == Extended(1), "Power: exponent 0 does not give 1");
    else if (base == 0 && exponent > 0)
        check(!failure && value == Extended(0), "Power: base 0 does not give 0");
    else if (base > 0 && std::isfinite(exponent) && std::trunc(exponent) != exponent)
        check(!failure, "Power failed on a positive base");
}

void checkResults(const MetabolicInputs& inputs, const std::string& picture, const FormatSettings& settings) {
    // Six different values, so that a write to one field or a swap of two shows up in the
    // comparison.
    const MetabolicResults before{1, 2, 3, 4, 5, 6};
    MetabolicResults results = before;
    const auto failure = failureOf([&] { ComputeMetabolicResults(inputs, results); });
    if (!inputs.sex) {
        check(!failure && results == before, "ComputeMetabolicResults wrote results without a sex");
        return;
    }
    // Power meets a base below zero (weight, height or age) as an invalid operation, an age of 0 as a
    // division by zero; weight and height come before the age.
    std::optional<std::string> expected;
    // A weight of -5 with an age of 0 therefore expects the invalid operation. A weight or height
    // of 0 is no failure, because their exponents are positive.
    if (inputs.weightKg < 0 || inputs.heightCm < 0)
        expected = invalidOperation;
    else if (inputs.age == 0)
        expected = zeroDivide;
    else if (inputs.age < 0)
        expected = invalidOperation;
    // Compares two optionals, so an unexpected success is caught as well as a wrong message.
    check(failure == expected, "ComputeMetabolicResults: wrong failure");
    if (failure) {
        check(results == before, "ComputeMetabolicResults wrote results before failing");
        return;
    }
    // The results also go through the number formats, which brings in values of the size the
    // program really shows.
    for (double value : {results.black, results.harris, results.roza, results.needBlack, results.needHarris,
                         results.needRoza}) {
        check(std::isfinite(value), "ComputeMetabolicResults gave a value that is not finite");
        checkNumber(value, picture, settings);
    }
}

// The values differ from the defaults of MetabolicInputs, and 0.25 is no activity coefficient, so
// a field reset by mistake can be told from one left alone. The sex is set so that clearing it is
// visible.
MetabolicInputs kept() {
    MetabolicInputs inputs;
    inputs.heightCm = -1;
    inputs.weightKg = -2;
    inputs.cap = 0.25;
    inputs.currentYearText = "kept";
    inputs.birthYearText = "kept";
    inputs.currentYear = -3;
    inputs.birthYear = -4;
    inputs.age = -5;
    inputs.sex = PatientSex::Feminin;
    return inputs;
}

void checkReading(const PatientEntries& entries, year_month_day today, const std::string& picture,
                  const FormatSettings& settings) {
    const MetabolicInputs before = kept();
    MetabolicInputs inputs = before;
    bool read = false;
    const auto failure = failureOf([&] { read = ReadMetabolicInputs(entries, today, inputs, settings); });
    // An empty date field must leave the whole record untouched, the current year's text included.
    if (entries.birthDateText == emptyDateText(settings)) {
        check(!failure && !read && inputs == before, "ReadMetabolicInputs read an empty birth date");
        return;
    }
    check(failure || read, "ReadMetabolicInputs returned false for a birth date that is not empty");

    // The same conversions one at a time tell which step had to fail, and what the record holds by then.
    MetabolicInputs expected = before;
    expected.currentYearText = formatYear(today);
    const std::optional<year_month_day> birth = checkDate(entries.birthDateText, settings);
    if (!birth) {
        // With no failure raised the optional is empty and differs from the message, so this also
        // catches a bad date that was let through.
        check(failure == dateMessage(entries.birthDateText),
              "ReadMetabolicInputs: not the birth date's failure");
        check(inputs == expected,
              "ReadMetabolicInputs wrote more than the current year before the date failed");
        return;
    }
    expected.birthYearText = formatYear(*birth);
    expected.currentYear = static_cast<int>(today.year());
    expected.birthYear = static_cast<int>(birth->year());
    expected.age = expected.currentYear - expected.birthYear;
    const std::optional<std::int32_t> height = checkInteger(entries.heightText);
    if (height)
        expected.heightCm = *height;
    // The weight is tried only once the height has been read, as in ReadMetabolicInputs. When both
    // are wrong, the failure has to quote the height.
    const std::optional<std::int32_t> weight = height ? checkInteger(entries.weightText) : std::nullopt;
    if (!height || !weight) {
        const std::string& bad = height ? entries.weightText : entries.heightText;
        check(failure == integerMessage(bad), "ReadMetabolicInputs: not the height's or weight's failure");
        // If the height fails, the record keeps -1 and -2; if the weight fails, it has the new
        // height and still -2. The years and the age are new in both cases.
        check(inputs == expected,
              "ReadMetabolicInputs: fields written out of order before an integer failed");
        return;
    }
    expected.weightKg = *weight;
    // The coefficients are written out here instead of being taken from CapOf, so a change there
    // is noticed. Another activity text keeps the 0.25 from kept().
    if (entries.activityText == "Réduite")
        expected.cap = 1.375;
    else if (entries.activityText == "Modérée")
        expected.cap = 1.56;
    else if (entries.activityText == "Moyenne")
        expected.cap = 1.64;
    else if (entries.activityText == "Intense")
        expected.cap = 1.82;
    if (entries.sexText == "Masculin")
        expected.sex = PatientSex::Masculin;
    else if (entries.sexText == "Féminin")
        expected.sex = PatientSex::Feminin;
    else
        expected.sex.reset();
    check(!failure && read, "ReadMetabolicInputs failed on valid entries");
    check(inputs == expected, "ReadMetabolicInputs: record differs from the entries");
    // Reached only after a complete reading, so the calculation is tried on records that
    // ReadMetabolicInputs really produces, with or without a sex.
    checkResults(inputs, picture, settings);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view line[7];
    std::size_t lines = 0;
    std::size_t at = 0;
    // An empty line counts as a line, and lines that are missing stay empty views. The last line
    // may lack its '\n'; find then gives npos and min brings it back to the size.
    while (lines < 7 && at < input.size()) {
        const std::size_t end = std::min(input.find('\n', at), input.size());
        line[lines++] = input.substr(at, end - at);
        at = end + 1;
    }
    // After a last line without '\n', at is one past the size, where substr would throw, hence the
    // test. The copy into a string also supplies the ending NUL that strtod needs, which the
    // fuzzer's buffer does not promise.
    const std::string tail(at < input.size() ? input.substr(at) : std::string_view{});

    const FormatSettings& settings =
        settingsFor(line[0].empty() ? 0 : static_cast<unsigned char>(line[0][0]));
    const year_month_day today = todayFrom(line[0]);
    const PatientEntries entries{std::string(line[1]), std::string(line[2]), std::string(line[3]),
                                 std::string(line[4]), std::string(line[5])};
    // The count of lines tells a missing picture from an empty one: the empty one is passed on to
    // FormatFloat as it is.
    const std::string picture = lines > 6 ? std::string(line[6]) : chartPicture;

    // Each text through each conversion, whichever field it sits in.
    for (const std::string* text : {&entries.birthDateText, &entries.heightText, &entries.weightText,
                                    &entries.sexText, &entries.activityText}) {
        checkDate(*text, settings);
        checkInteger(*text);
    }
    // todayFrom gives years from 1 to 9999, which fit the four digits StrToDate accepts, so the
    // date has to come back unchanged.
    check(checkDate(DateToStr(today, settings), settings) == today, "today's date written and read back");

    checkReading(entries, today, picture, settings);

    // A tail that does not start with a number is read as 0, which is then checked like the
    // others.
    checkNumber(std::strtod(tail.c_str(), nullptr), picture, settings);
    // At most sixteen doubles are taken, which bounds the time of one run; leftover bytes short of
    // a whole double are ignored.
    for (std::size_t i = 0; i + sizeof(double) <= tail.size() && i < 16 * sizeof(double);
         i += sizeof(double)) {
        double value;
        // Copied byte by byte because the tail gives no guarantee of alignment for a double. NaN,
        // infinities and subnormal values can turn up this way.
        std::memcpy(&value, tail.data() + i, sizeof value);
        checkNumber(value, picture, settings);
        if (i >= sizeof(double)) {
            double base;
            // The pairs overlap: the doubles a, b, c give a to the power b, then b to the power c.
            std::memcpy(&base, tail.data() + i - sizeof(double), sizeof base);
            checkPower(base, value);
        }
    }
    return 0;
}
