#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace solvaren {

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

// The user's settings for reading and writing numbers and dates. Default-constructed, it holds the French
// settings the program is made for.
struct FormatSettings {
    std::string decimalSeparator = ",";
    std::string thousandSeparator = "\u202F"; // narrow no-break space, as French typography groups digits
    DateOrder dateOrder = DateOrder::DayMonthYear;
    std::string dateSeparator = "/";

    // Builds the settings from the system's separators and its short date pattern ("dd/MM/yyyy",
    // "M/d/yy", "yyyy-MM-dd"...): the order of d, M and y gives the date order, the first other
    // character the date separator.
    static FormatSettings fromSystem(const std::string& decimalSeparator,
                                     const std::string& thousandSeparator,
                                     const std::string& shortDatePattern);

    bool operator==(const FormatSettings&) const = default;
};

// The text of an empty date field, in the settings' order: two blanks, separator, two blanks, separator,
// four blanks; four blanks first when the year comes first.
std::string emptyDateText(const FormatSettings& settings);

// Reads a date written in the settings' order; blanks around the numbers are allowed, the year takes all
// four digits. Throws Failure "'<text>' n'est pas une date correcte" otherwise.
std::chrono::year_month_day StrToDate(const std::string& text, const FormatSettings& settings);

// Writes a date in the settings' order, day and month on two digits, year on four.
std::string DateToStr(std::chrono::year_month_day date, const FormatSettings& settings);

// The year on (at least) four digits, as the pattern "yyyy" writes it.
std::string formatYear(std::chrono::year_month_day date);

// Reads a signed 32-bit decimal integer, leading blanks allowed. Throws Failure
// "'<text>' n'est pas une valeur entière correcte" otherwise.
std::int32_t StrToInt(const std::string& text);

// The general number format: at most 15 significant digits, rounded, no trailing zeros, the settings'
// decimal separator, no thousands separators; fixed notation from 0.0001 up to below 10^15.
std::string FloatToStr(double value, const FormatSettings& settings);

// A numeric picture such as "#,##0.##": "0" a digit always shown, "#" a digit shown when significant,
// "," grouping of the integer part by thousands, "." the decimal point; halves round away from zero.
std::string FormatFloat(const std::string& pattern, double value, const FormatSettings& settings);

} // namespace solvaren
