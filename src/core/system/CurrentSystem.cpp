/*
 * Builds the system in memory as a valid empty one and derives two things from its state: open
 * equal-points limits and the full column count. The large tables get their rows before the reset
 * runs over them.
 */
#include "core/system/CurrentSystem.h"

#include "core/system/CaricaSistema.h"

namespace core {

CurrentSystem::CurrentSystem()
    : FilterColumns(limits::kMaxFilterColumns + 2),
      FilterColumnPointsAccepted(limits::kMaxFilterColumns + 2),
      FilterColumnRunsAccepted(limits::kMaxFilterColumns + 2),
      FilterColumnValueLevels(limits::kMaxFilterColumns + 2),
      QuadroPointsAccepted(limits::kQuadroCount + 1) {
    // The start-up values that the reset also gives, so that a fresh system is a valid empty one.
    CaricaSistema::ResetSystem(*this);
    // The reset keeps the box letters, so they are set here once: box 1 is "A", box 20 "T".
    for (int q = 1; q <= limits::kQuadroCount; ++q) QuadroLetters[q] = std::string(1, static_cast<char>('A' + q - 1));
}

void OpenUnsetEqualPointsMaxima(CurrentSystem& system) {
    for (auto* table : {&system.EqualPointsTable2, &system.EqualPointsTable4})
        for (auto& maximum : *table)
            if (maximum == 0) maximum = limits::kNoEqualPointsMaximum;
}

// Clamping the match count keeps the index inside Forecast. A triple, a "1X" and a "1" give 3 * 2
// * 1 = 6; fourteen triples give 4,782,969, well within int32_t.
int32_t FullColumnCountOf(const CurrentSystem& system) {
    int32_t count = 1;
    const int matches = system.MatchCount < paths::kMinMatchCount ? paths::kMinMatchCount
                        : system.MatchCount > paths::kMaxMatchCount ? paths::kMaxMatchCount : system.MatchCount;
    for (int m = 0; m < matches; ++m) {
        switch (system.Forecast[m]) {
            case ForecastCode::One: case ForecastCode::Draw: case ForecastCode::Two: break;
            case ForecastCode::OneDraw: case ForecastCode::OneTwo: case ForecastCode::DrawTwo: count *= 2; break;
            default: count *= 3; break;
        }
    }
    return count;
}

}  // namespace core
