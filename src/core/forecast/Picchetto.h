#pragma once
// The picchetto in memory: per match the percentages of "1", "X" and "2", the two team names, and
// the contest it belongs to. It is no member of the current system: a reset keeps it.
#include <array>
#include <string>

#include "core/app/Paths.h"

namespace core {

struct Picchetto {
    // PicchettoValues[match][sign], signs in the order 1, X, 2 (unlike SignDelays, whose rows run 1, 2, X).
    std::array<std::array<double, 3>, paths::kMaxMatchCount> PicchettoValues{};
    std::array<std::string, paths::kMaxMatchCount> HomeTeams;  // TeamNames, home side
    std::array<std::string, paths::kMaxMatchCount> AwayTeams;  // TeamNames, away side
    std::string PicchettoContestNumber;
    std::string PicchettoDate;
};

}  // namespace core
