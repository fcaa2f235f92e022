/*
 * Turns the entry texts into the numbers and choices of a calculation. ReadMetabolicInputs
 * converts the texts in a fixed order and lets the Failure of StrToDate or StrToInt pass to its
 * caller, so the order decides which message comes first when several entries are wrong.
 */
#include "core/patient.h"

namespace solvaren {

double CapOf(ActivityLevel level) {
    switch (level) {
    case ActivityLevel::Reduite:
        return 1.375;
    case ActivityLevel::Moderee:
        return 1.56;
    case ActivityLevel::Moyenne:
        return 1.64;
    case ActivityLevel::Intense:
        return 1.82;
    }
    return 0.0;
}

bool ReadMetabolicInputs(const PatientEntries& entries, std::chrono::year_month_day today,
                         MetabolicInputs& inputs, const FormatSettings& settings) {
    if (entries.birthDateText == emptyDateText(settings))
        return false;

    // Stored before the birth date is read, so it changes even when that date is refused.
    inputs.currentYearText = formatYear(today);
    const std::chrono::year_month_day birthDate = StrToDate(entries.birthDateText, settings);
    inputs.birthYearText = formatYear(birthDate);
    inputs.currentYear = StrToInt(inputs.currentYearText);
    inputs.birthYear = StrToInt(inputs.birthYearText);
    // The age is a difference of calendar years: the birthday need not have passed.
    inputs.age = inputs.currentYear - inputs.birthYear;
    inputs.heightCm = StrToInt(entries.heightText);
    inputs.weightKg = StrToInt(entries.weightText);

    struct Item {
        const char* text;
        ActivityLevel level;
    };
    static constexpr Item levels[] = {{"Réduite", ActivityLevel::Reduite},
                                      {"Modérée", ActivityLevel::Moderee},
                                      {"Moyenne", ActivityLevel::Moyenne},
                                      {"Intense", ActivityLevel::Intense}};
    // The match is exact. An unknown activity leaves cap at its earlier value, whereas an unknown
    // sex below is cleared, which makes ComputeMetabolicResults return without writing.
    for (const Item& item : levels)
        if (entries.activityText == item.text)
            inputs.cap = CapOf(item.level);

    if (entries.sexText == "Masculin")
        inputs.sex = PatientSex::Masculin;
    else if (entries.sexText == "Féminin")
        inputs.sex = PatientSex::Feminin;
    else
        inputs.sex.reset();
    return true;
}

} // namespace solvaren
