#pragma once

#include "core/conversions.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace solvaren {

// The entry texts one calculation reads, each exactly as its field reports it.
struct PatientEntries {
    std::string birthDateText;
    std::string heightText;
    std::string weightText;
    std::string sexText;
    std::string activityText;
};

enum class ActivityLevel { Reduite, Moderee, Moyenne, Intense };
enum class PatientSex { Masculin, Feminin };

struct MetabolicInputs {
    std::int32_t heightCm = 0;
    std::int32_t weightKg = 0;
    double cap = 0.0;
    std::string currentYearText;
    std::string birthYearText;
    std::int32_t currentYear = 0;
    std::int32_t birthYear = 0;
    std::int32_t age = 0;
    std::optional<PatientSex> sex;

    bool operator==(const MetabolicInputs&) const = default;
};

// The activity coefficient of a level.
double CapOf(ActivityLevel level);

// Turns the entries into the inputs of a calculation. Returns false, having written nothing, when the birth
// date field is empty. The fields are written step by step, so on a Failure those already written keep
// their new values.
bool ReadMetabolicInputs(const PatientEntries& entries, std::chrono::year_month_day today,
                         MetabolicInputs& inputs, const FormatSettings& settings);

} // namespace solvaren
