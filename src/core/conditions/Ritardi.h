#pragma once
// The delay condition (slots 120 to 123): a column is measured by adding up, over the matches in
// play, how many contests the signs it plays have been missing from the archive selection. The
// measures, the range a forecast allows, the archive statistics with their running delay table,
// and the reader of the Top Picchetti ranking of the delays.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/app/SignDelays.h"
#include "core/conditions/EditorStatistics.h"
#include "core/system/CurrentSystem.h"

namespace core {
struct Program;
}

namespace core::CondizRitardi {

inline constexpr int kMeasures = 4;
inline constexpr int kFirstSlot = 120;      // measure m is slot 119 + m
inline constexpr int kShownValues = 140;    // the window shows and edits 0..139
inline constexpr int kRankedEntries = 141;  // entries per measure in top5\ritardo.txt

// Measure 1 adds the delay of whatever sign the column plays; 2, 3 and 4 only where it plays
// "1", "X" and "2". The delay table's rows run 1, 2, X, so the sign is mapped by name.
// `singles`[m] is the SignBits of match m (index 0 unused); anything but a single sign adds nothing.
int32_t MeasureDelays(std::span<const int32_t> singles, const SignDelayTable& delays, int measure, int matchCount);

// Lowest and highest value measure m can take on the forecast: for the total, per match the least
// and the most delayed of the signs the forecast allows; for one sign, 0 and the sum of its delays.
std::pair<int32_t, int32_t> PossibleRange(std::span<const ForecastCode> forecast, const SignDelayTable& delays, int measure,
                                          int matchCount);

// One contest read: at every match in play the sign that came out gets delay 0 and the other two
// grow by 1; a match without a result grows all three.
void AdvanceDelays(SignDelayTable& running, std::span<const int32_t> singles, int matchCount);

// The archive measure: each contest measured with the delays of the contests before it (so the
// first contest always measures 0), the table then moving on with that contest's signs.
conditions::ColumnMeasure RunningArchiveMeasure(int measure);

// "Top Picchetti: Ritardo Totale", "Top Picchetti: Ritardo Segni 1", ... for m = 1..4.
std::string TopPicchettiCaption(int measure);

// The ranking of one measure as top5\ritardo.txt gives it: the share lines and the values.
struct TopDelays {
    std::array<std::string, kRankedEntries> Shares;
    std::array<int32_t, kRankedEntries> Values{};
};
// Reads section `measure` (the measure-th section, whatever number it carries) into `out`; entries
// the file does not reach keep what they held. False when the file is missing, or refused as larger
// than any, which `problem` (when given) tells.
[[nodiscard]] bool LoadTopDelays(const std::filesystem::path& programFolder, int measure, TopDelays& out, std::string* problem = nullptr);

}  // namespace core::CondizRitardi
