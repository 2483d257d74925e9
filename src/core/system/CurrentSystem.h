#pragma once
// The one system held in memory: forecast, columns, counts, name, settings and condition tables.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/app/Paths.h"

namespace core {

// The forecast of one match: 0 triple "1X2", 1 "1", 2 "X", 3 "2", 4 "1X", 5 "12", 6 "X2".
enum class ForecastCode : uint8_t { Triple = 0, One = 1, Draw = 2, Two = 3, OneDraw = 4, OneTwo = 5, DrawTwo = 6 };

// The sign(s) of one match in a column as bits: 1 "1", 2 "X", 4 "2"; several signs hold their OR.
enum class SignBits : uint8_t { None = 0, One = 1, Draw = 2, OneDraw = 3, Two = 4, OneTwo = 5, DrawTwo = 6, All = 7 };

struct CurrentSystem {
    int MatchCount = paths::kDefaultMatchCount;
    std::array<ForecastCode, paths::kMaxMatchCount> Forecast{};
    std::string SystemName;
    std::string SystemDescription;
    bool SystemModified = false;
};

}  // namespace core
