#pragma once
// The proposals drawn from the picchetto alone (window Statist26): the ladder of forecasts, the
// forecast that covers a chosen percentage, and the four generated filter columns.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/system/CurrentSystem.h"

namespace core::Statist26 {

using Percentages = std::array<int, 3>;  // 1, X, 2

// ---- forecast ladder ---------------------------------------------------------------------------
struct LadderForecast {
    std::vector<std::string> texts;  // per match, the remaining signs in ranking order ("x21", "1x", "1")
    int fixed = 0, doubles = 0, triples = 0;
    double columns = 0;
};
// The 2N forecasts, each one sign fewer than the one before; nullopt when a match's second or third
// ranked percentage is 0 (the ratios cannot be formed).
[[nodiscard]] std::optional<std::vector<LadderForecast>> BuildForecastTable(std::span<const Percentages> picchetto);
// The grid text of a ladder entry: two trailing blanks after a double, four after a fixed sign.
std::string PaddedLadderText(const std::string& signs);

// ---- forecast by covered percentage ------------------------------------------------------------
struct CoverageForecast {
    std::vector<std::string> texts;  // signs in the order 1, x, 2
    long long columns = 1;
    double averageCoverage = 0;
    std::string label;  // "La Percentuale media coperta e del  87.53%"
};
// nullopt for a target outside 1..100.
[[nodiscard]] std::optional<CoverageForecast> BuildCoverageForecast(std::span<const Percentages> picchetto, int target);
// The list cell as a target: rounded, raised to 1, lowered to 100.
int CoverageTarget(double cellValue);

// ---- generated systems -------------------------------------------------------------------------
enum class GeneratedCase { A1, A2, A3, A4, B, C1, C2, C3, D1, D2, D3, D4, D5, D6 };
struct GeneratedMatch {
    GeneratedCase kind = GeneratedCase::B;
    std::array<std::string, 4> texts;  // Base, Variante, Sorprese, Super Sorprese ("" for none)
};
struct GeneratedSystems {
    std::vector<GeneratedMatch> matches;
    std::array<int, 4> sums{};        // covered percentage points per column
    std::array<int, 4> entries{};     // matches that gave the column a text (Base: every match)
    std::array<std::array<int, 2>, 4> ranges{};  // accepted hits low..high
};
GeneratedMatch ClassifyMatch(const Percentages& p, int matchCount);
GeneratedSystems BuildGeneratedSystems(std::span<const Percentages> picchetto);
// Row 15 of a generated column: " 7  A  11".
std::string RangeText(int low, int high);
// Reads a range cell back: characters 1-3 and 7 onward; a negative low becomes 0.
std::array<int, 2> ParseRange(std::string_view cell);
// The base sign of ter.ter, one value a line (RankFileValues): the first of each three values, 1 "1",
// 2 "x", 4 "2"; 13 matches at most.
std::vector<std::string> BaseSignsFromRankFile(std::string_view terText, int matchCount);

// ---- applying ------------------------------------------------------------------------------------
// A forecast cell's text (any order of its signs, lower-case x) as a code; nullopt for anything else.
[[nodiscard]] std::optional<ForecastCode> ForecastCodeFromText(std::string_view text);
// A generated column's text as a filter-column sign code 1..7; 0 for "--" and anything else.
int FilterCodeFromText(std::string_view text);

// Appends a filter column (sign codes of matches 1..14, points low..high accepted) and makes the
// filter-columns condition active; false when 10000 filter columns are already held.
[[nodiscard]] bool AddFilterColumn(CurrentSystem& system, const std::array<int, 14>& codes, int low, int high);

}  // namespace core::Statist26
