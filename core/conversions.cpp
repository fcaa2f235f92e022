/*
 * Converts dates and numbers to display text, and dates and integers back from it. A
 * FormatSettings, which fromSystem() can derive from the system's separators and date pattern,
 * supplies the date order and the separators, so the results do not follow the C locale. The
 * parsers move one position through the text and accept it only if it is used up to its end;
 * otherwise they throw a Failure that quotes it. The float formatters work on strings of decimal
 * digits, placing the point and rounding there.
 */
#include "core/conversions.h"

#include "core/failure.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace solvaren {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void skipBlanks(const std::string& text, std::size_t& pos) {
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
}

// Reads an unsigned decimal number after optional blanks; reports how many digits it took.
bool scanNumber(const std::string& text, std::size_t& pos, int& value, int& digits) {
    skipBlanks(text, pos);
    value = 0;
    digits = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        // A fifth digit fails the scan, so the value stays at 9999 or less and cannot overflow.
        if (digits == 4)
            return false;
        value = value * 10 + (text[pos] - '0');
        ++digits;
        ++pos;
    }
    return digits > 0;
}

bool scanSeparator(const std::string& text, std::size_t& pos, const std::string& separator) {
    skipBlanks(text, pos);
    // An empty separator would match anywhere and let digits run together, so it is refused. Where
    // too little text is left, compare() simply finds a difference.
    if (separator.empty() || text.compare(pos, separator.size(), separator) != 0)
        return false;
    pos += separator.size();
    return true;
}

std::string twoDigits(unsigned value) {
    std::string text = std::to_string(value);
    return value < 10 ? "0" + text : text;
}

// The decimal expansion of a non-negative double, correctly rounded to the given number of places.
std::string fixedDigits(double magnitude, int decimals) {
    // The largest double has 309 digits before the point, so 400 characters beyond the decimals
    // are enough. to_chars writes no terminating zero, so the string is built up to the end it
    // returns.
    std::vector<char> buffer(static_cast<std::size_t>(decimals) + 400);
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::fixed, decimals);
    return std::string(buffer.data(), result.ptr);
}

std::string grouped(const std::string& digits, const std::string& separator) {
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A separator goes wherever a multiple of three digits remains: in "1234567" before the 2
        // and the 5. Testing i > 0 keeps one from leading "123456".
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

} // namespace

FormatSettings FormatSettings::fromSystem(const std::string& decimalSeparator,
                                          const std::string& thousandSeparator,
                                          const std::string& shortDatePattern) {
    FormatSettings settings;
    settings.decimalSeparator = decimalSeparator;
    settings.thousandSeparator = thousandSeparator;

    std::string order;
    std::string separator;
    bool quoted = false;
    for (std::size_t i = 0; i < shortDatePattern.size(); ++i) {
        const char c = shortDatePattern[i];
        if (c == '\'') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (c == 'd' || c == 'M' || c == 'y')) {
            // Each letter counts once, at its first appearance: "dd/MM/yyyy" gives the order "dMy"
            // and the separator "/".
            if (order.find(c) == std::string::npos)
                order += c;
        } else if (separator.empty() && !order.empty() && c != ' ') {
            // The separator is the first run of other characters, taken whole (UTF-8 included).
            std::size_t end = i;
            while (end < shortDatePattern.size() && shortDatePattern[end] != 'd' &&
                   shortDatePattern[end] != 'M' && shortDatePattern[end] != 'y' &&
                   shortDatePattern[end] != ' ' && shortDatePattern[end] != '\'')
                ++end;
            separator = shortDatePattern.substr(i, end - i);
            i = end - 1;
        }
    }
    // Only the start of the order decides. Whatever begins neither with month then day nor with
    // the year, an empty pattern included, is read as day first.
    if (order.rfind("Md", 0) == 0)
        settings.dateOrder = DateOrder::MonthDayYear;
    else if (order.rfind("y", 0) == 0)
        settings.dateOrder = DateOrder::YearMonthDay;
    else
        settings.dateOrder = DateOrder::DayMonthYear;
    if (!separator.empty())
        settings.dateSeparator = separator;
    return settings;
}

// Blanks stand where DateToStr puts digits, four for the year and two for the day and the month.
// With "/" as separator, StrToDate refuses this text, since it finds no digit before the first
// separator.
std::string emptyDateText(const FormatSettings& settings) {
    const std::string& s = settings.dateSeparator;
    if (settings.dateOrder == DateOrder::YearMonthDay)
        return "    " + s + "  " + s + "  ";
    return "  " + s + "  " + s + "    ";
}

std::chrono::year_month_day StrToDate(const std::string& text, const FormatSettings& settings) {
    const auto fail = [&text]() { return Failure("'" + text + "' n'est pas une date correcte"); };

    int numbers[3] = {};
    int digits[3] = {};
    std::size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && !scanSeparator(text, pos, settings.dateSeparator))
            throw fail();
        // Blanks may stand before a number, before a separator and at the end, but any other
        // surplus character makes the text fail.
        if (!scanNumber(text, pos, numbers[i], digits[i]))
            throw fail();
    }
    skipBlanks(text, pos);
    if (pos != text.size())
        throw fail();

    int day = 0, month = 0, year = 0, yearIndex = 2;
    switch (settings.dateOrder) {
    case DateOrder::DayMonthYear:
        day = numbers[0], month = numbers[1], year = numbers[2];
        break;
    case DateOrder::MonthDayYear:
        month = numbers[0], day = numbers[1], year = numbers[2];
        break;
    case DateOrder::YearMonthDay:
        year = numbers[0], month = numbers[1], day = numbers[2], yearIndex = 0;
        break;
    }
    // The field always holds a four-digit year; a shorter one is a partly filled field.
    for (int i = 0; i < 3; ++i)
        if (i == yearIndex ? digits[i] != 4 : digits[i] > 2)
            throw fail();
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // ok() rejects what the digit counts let through, such as month 13, day 0 or 31/02/2024. The
    // calendar type accepts year 0, so that is refused separately.
    if (year < 1 || !date.ok())
        throw fail();
    return date;
}

std::string DateToStr(std::chrono::year_month_day date, const FormatSettings& settings) {
    const std::string d = twoDigits(static_cast<unsigned>(date.day()));
    const std::string m = twoDigits(static_cast<unsigned>(date.month()));
    const std::string y = formatYear(date);
    const std::string& s = settings.dateSeparator;
    switch (settings.dateOrder) {
    case DateOrder::MonthDayYear:
        return m + s + d + s + y;
    case DateOrder::YearMonthDay:
        return y + s + m + s + d;
    case DateOrder::DayMonthYear:
        break;
    }
    return d + s + m + s + y;
}

// The sign stays outside the zero padding: year 44 gives "0044", year -44 gives "-0044", and a
// year of five digits is not cut.
std::string formatYear(std::chrono::year_month_day date) {
    const int year = static_cast<int>(date.year());
    std::string digits = std::to_string(year < 0 ? -year : year);
    if (digits.size() < 4)
        digits.insert(0, 4 - digits.size(), '0');
    return year < 0 ? "-" + digits : digits;
}

// Accepts leading blanks and one sign, then digits up to the end; a trailing blank or a sign alone
// fails.
std::int32_t StrToInt(const std::string& text) {
    const auto fail = [&text]() { return Failure("'" + text + "' n'est pas une valeur entière correcte"); };
    std::size_t pos = 0;
    skipBlanks(text, pos);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos == text.size())
        throw fail();
    std::int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        if (!isDigit(text[pos]))
            throw fail();
        value = value * 10 + (text[pos] - '0');
        // Checked after every digit, so the 64-bit value cannot overflow however long the text is.
        // The limit is one above the largest positive result because "-2147483648" is valid; the
        // unsigned form is refused after the sign is applied.
        if (value > std::int64_t{2147483648})
            throw fail();
    }
    if (negative)
        value = -value;
    if (value > std::int64_t{2147483647})
        throw fail();
    return static_cast<std::int32_t>(value);
}

std::string FloatToStr(double value, const FormatSettings& settings) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    // Negative zero compares equal too, so it loses its sign.
    if (value == 0.0)
        return "0";

    // Fifteen significant digits, correctly rounded: d.dddddddddddddde±x.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    std::string digits;
    const char* p = buffer;
    // Keeping only digits also drops the decimal point, whichever character the C locale uses for
    // it.
    for (; *p != 'e'; ++p)
        if (isDigit(*p))
            digits += *p;
    const int exponent = std::atoi(p + 1) + 1; // number of digits before the decimal point
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = value < 0 ? "-" : "";
    // The decimal point's place picks the form. 1e15 has 16 whole digits and becomes "1E15", while
    // 1e14 is written out with its zeros. 0.00012 has exponent -3, so three zeros follow the
    // separator; 0.000012 has -4 and becomes 1.2E-5, with the separator of the settings.
    if (exponent > 15 || exponent < -3) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) {
            out += settings.decimalSeparator;
            out += digits.substr(1);
        }
        out += 'E';
        out += std::to_string(exponent - 1);
    } else if (exponent <= 0) {
        out += '0';
        out += settings.decimalSeparator;
        out.append(static_cast<std::size_t>(-exponent), '0');
        out += digits;
    } else {
        const auto whole = static_cast<std::size_t>(exponent);
        if (digits.size() <= whole) {
            out += digits + std::string(whole - digits.size(), '0');
        } else {
            out += digits.substr(0, whole) + settings.decimalSeparator + digits.substr(whole);
        }
    }
    return out;
}

std::string FormatFloat(const std::string& pattern, double value, const FormatSettings& settings) {
    if (!std::isfinite(value))
        return FloatToStr(value, settings);

    const std::string section = pattern.substr(0, pattern.find(';'));
    const std::size_t point = section.find('.');
    const std::string integral = section.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : section.substr(point + 1);
    const bool grouping = integral.find(',') != std::string::npos;
    std::size_t minIntegral = 0;
    for (char c : integral)
        minIntegral += c == '0';
    // A '0' makes every place before it mandatory as well: "0.#0" needs two decimals, while "0.0#"
    // needs one and allows two.
    std::size_t minFraction = 0;
    std::size_t maxFraction = 0;
    for (char c : fraction) {
        if (c == '0')
            minFraction = ++maxFraction;
        else if (c == '#')
            ++maxFraction;
    }

    // Round half away from zero on the exact decimal expansion of the double.
    std::string fixed = fixedDigits(std::fabs(value), static_cast<int>(maxFraction) + 60);
    const std::size_t dot = fixed.find('.');
    std::string whole = fixed.substr(0, dot);
    std::string decimals = fixed.substr(dot + 1, maxFraction);
    // The expansion carries 60 digits past the last one kept, so its own rounding does not blur
    // this test. 1.005 is stored slightly below that value, so with two decimals the next digit is
    // 4 and it stays 1.00; 0.125 is exact and becomes 0.13.
    const bool roundUp = fixed[dot + 1 + maxFraction] >= '5';
    std::string all = whole + decimals;
    // The carry runs through the decimals into the whole part: 9.996 to two decimals turns "999"
    // into "1000". The split below counts from the right, so the added digit falls to the whole
    // part.
    if (roundUp) {
        std::size_t i = all.size();
        while (i > 0) {
            --i;
            if (all[i] == '9') {
                all[i] = '0';
            } else {
                ++all[i];
                break;
            }
            if (i == 0)
                all.insert(all.begin(), '1');
        }
    }
    whole = all.substr(0, all.size() - maxFraction);
    decimals = all.substr(all.size() - maxFraction);
    while (decimals.size() > minFraction && decimals.back() == '0')
        decimals.pop_back();
    // Leading zeros go first, then the pattern's minimum is restored: 0.5 gives no whole digit
    // under "#.##" but a 0 under "0.##".
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (whole.size() < minIntegral)
        whole.insert(0, minIntegral - whole.size(), '0');

    if (whole.empty() && decimals.empty())
        return "0";
    // The sign depends on the rounded digits, so -0.001 under "0.00" shows no minus.
    const bool nonZero = (whole + decimals).find_first_not_of('0') != std::string::npos;
    std::string out;
    if (value < 0 && nonZero)
        out += '-';
    // Grouping follows the padding, so filled-in zeros are grouped too. A comma anywhere in the
    // whole part of the pattern gives groups of three.
    out += grouping ? grouped(whole, settings.thousandSeparator) : whole;
    if (!decimals.empty()) {
        out += settings.decimalSeparator;
        out += decimals;
    }
    return out;
}

} // namespace solvaren
