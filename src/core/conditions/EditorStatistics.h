#pragma once
// The statistics panel of every condition editor: how one slot's measured value (0..13) is spread
// over the archive selection, the columns of the system and the forecast sample. Pure functions
// over the data the editor hands in, so every editor window shows the same figures.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/engine/ArchiveStatistics.h"

namespace core {
struct Program;
struct EvaluatorRegisters;
class SystemColumnStore;
}  // namespace core

namespace core::conditions {

inline constexpr int kShownValues = 14;      // values 0..13
inline constexpr int kMostShownValues = 15;  // at 14 matches the value 14 has its row too
// The values the tables show for a match count: 0..13, and 14 at 14 matches.
inline constexpr int ShownValues(int matchCount) { return matchCount >= 14 ? kMostShownValues : kShownValues; }

enum class CycleColour { Black, Orange, Red };

// One row of the per-value table (the archive columns).
struct ValueFigures {
    int32_t Outings = 0;       // "Usciti"
    std::string Frequency;     // "Frequenza": contests per outing
    int32_t Delay = 0;         // "Ritardo"
    int32_t LongestDelay = 0;  // "Rit.Max"
    std::string Cycle;         // "Ciclo": delay over frequency, four characters at most
    CycleColour Colour = CycleColour::Black;
    bool Bold() const { return Colour != CycleColour::Black; }
};

// One row of the per-year table: the year (or "Media") and the cells of the shown values.
struct YearRow {
    std::string Year;
    std::array<std::string, kMostShownValues> Cells;
};

struct ArchiveFigures {
    // One row per value the measure can take (0..14 for a slot, every row filled, the shown ones
    // read).
    std::vector<ValueFigures> Values;
    // One row per run of equal years in file order, then "Media" when any year was seen and no
    // blank year ended the reading.
    std::vector<YearRow> Years;
};

// "##,##0.00" after rounding to four decimals, as the ratio cells show it.
std::string FormatRatio(double value);
// "###0.00": the same without the thousands separator.
std::string FormatRatioPlain(double value);
// The colour of a "Ciclo" cell, decided on the cycle rounded to two decimals.
CycleColour CycleColourOf(double cycle);

// Measures every counted contest of the selection with `slot` (the registers carry the condition
// table and match count; at 14 matches the value 14 is shown and its delay runs too) and builds
// both archive tables. `contestCount` is ArchiveContestCount.
ArchiveFigures ComputeArchiveFigures(Multiuso::ArchiveFile& file, int32_t contestCount, EvaluatorRegisters& registers, int slot);
// The same over enal\archivio2.cn2; nullopt when it cannot be opened (the tables stay as they were).
[[nodiscard]] std::optional<ArchiveFigures> ComputeArchiveFigures(const Program& program, int32_t contestCount, EvaluatorRegisters& registers,
                                                    int slot);

// Counts by value over exactly `forecastColumnCount` sample columns, whole passes of the sample
// multiplied rather than measured again. An empty sample gives all zero.
std::array<int32_t, 15> CountForecastValues(std::span<const Multiuso::SampleRow> sample, int32_t forecastColumnCount,
                                            EvaluatorRegisters& registers, int slot);
// Counts by value over the system columns 1..columnCount.
std::array<int32_t, 15> CountSystemValues(const SystemColumnStore& columns, int32_t columnCount, EvaluatorRegisters& registers,
                                          int slot);

// ---- any whole-column measure: the editors whose condition is no slot (sums, formulas, scores, runs)

// The value of one column, read from the registers; a value outside 0..valueCount - 1 is not counted.
using ColumnMeasure = std::function<int32_t(EvaluatorRegisters&)>;

struct WideFigureOptions {
    int ValueCount = kShownValues;   // rows 0..ValueCount - 1
    bool Years = false;              // the per-year table
    bool PlainFrequency = false;     // "Frequenza" as "###0.00"
    int YearValues = kShownValues;   // the per-year table's values: 0..YearValues - 1
    // "Ritardo" of a value never seen: the contests over this many (halves to even). The matrices
    // divide by the number of matrices drawn; every other measure shows the number of contests.
    int NeverSeenDivisor = 1;
};
// The archive tables over the selection. Each contest's signs are read whole (fourteen matches) and
// the matches past MatchCount are cleared, so a 13-match archive never leaves a stale fourteenth sign.
ArchiveFigures ComputeArchiveFigures(Multiuso::ArchiveFile& file, int32_t contestCount, EvaluatorRegisters& registers,
                                     const ColumnMeasure& measure, const WideFigureOptions& options);
[[nodiscard]] std::optional<ArchiveFigures> ComputeArchiveFigures(const Program& program, int32_t contestCount, EvaluatorRegisters& registers,
                                                    const ColumnMeasure& measure, const WideFigureOptions& options);
// Counts by value over exactly `forecastColumnCount` sample columns: the sample's counts once for
// every whole pass that fits, then its first rows. An empty sample gives all zero.
std::vector<int32_t> CountForecastValues(std::span<const Multiuso::SampleRow> sample, int32_t forecastColumnCount,
                                         EvaluatorRegisters& registers, const ColumnMeasure& measure, int valueCount);
// Counts by value over the system columns 1..columnCount.
std::vector<int32_t> CountSystemValues(const SystemColumnStore& columns, int32_t columnCount, EvaluatorRegisters& registers,
                                       const ColumnMeasure& measure, int valueCount);

// A click on the header of the per-year table: `order` alternates 4 (descending, first click) and
// 3 (ascending), the rows are sorted numerically on `column` (0 = year, v + 1 = value v), and the
// "Media" row goes back to the bottom.
void SortYearTable(std::vector<YearRow>& rows, int column, int16_t& order);

// The caption of the per-value frame for a slot (1..5, 14, 15); empty for a slot that keeps it.
std::string StatisticsCaption(int slot);

}  // namespace core::conditions
