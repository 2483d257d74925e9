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

    // Column counts of the last expansion and reduction.
    int32_t ReducedColumnCount = 0;
    int32_t AcceptedColumnCount = 0;
    int32_t Il9ColumnCount = 0;
    // 1 integral expansion; 2 to 5 reduction with guarantee 13 down to 10.
    int32_t ExpansionMode = 1;
    // Orthogonal expansion: 0 off, 1 to 3.
    int32_t OrthogonalMode = 0;
    // 1 = the conditions changed since the last calculation.
    uint8_t ConditionsModified = 0;
    // The system holds columns.
    bool ColumnsPresent = false;

    // One ConditionRow per slot 0..150: cells 0-14 the values, 15 Passo, 16 Da, 17 A.
    std::array<std::array<int32_t, 18>, 151> ConditionTable{};
    // Activation of each condition id 0..250.
    std::array<uint8_t, 251> ConditionActive{};
    // Level of each whole-condition kind, indexed by the kind 100..150 (entries below 100 unused).
    std::array<uint8_t, 151> ConditionLevels{};
    // Upper limits of the twenty AND/OR boxes (index 1..20; 0 = no limit).
    std::array<int16_t, 21> QuadroGuessedMax{};
    std::array<int16_t, 21> QuadroPointsMax{};
};

}  // namespace core
