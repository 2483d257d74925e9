#pragma once
// "Nati stanchi": for every value of the single-sign condition kinds whose window is the whole
// column, how many of the system's columns take it and how it fared in the archive selection, and
// a score that lists first what the system plays heavily and the archive rarely shows.
//
// The run works on its own copy of the condition table, with an unset Passo, Da or A read as the
// whole column: the system's own table is never touched by a statistics run.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/ArchiveStatistics.h"
#include "core/engine/EvaluatorRegisters.h"

namespace core {
class SystemColumnStore;
struct Program;
}  // namespace core

namespace core::InsCondizione {

inline constexpr int kFirstSlot = 1;
inline constexpr int kLastSlot = 97;
inline constexpr int kValues = 15;  // values 0..14
// The system pass yields after this many columns, the listing after this many passes.
inline constexpr int32_t kColumnsPerYield = 501;
inline constexpr int32_t kPassesPerYield = 1001;
inline constexpr int32_t kMaxListingPasses = 1'000'000;
// The width of the progress bar when the system pass has measured every column, in twips.
inline constexpr int kBarFullTwips = 2270;

// The names the window shows for slots 1..97 (index 0 unused; 6 is empty, 7 a single blank).
const std::array<std::string_view, kLastSlot + 1>& KindNames();

using ValueTable32 = std::array<std::array<int32_t, kValues>, kLastSlot + 1>;

struct ConditionStatistics {
    ValueTable32 SystemValueCounts{};
    ValueTable32 ArchiveHits{};
    ValueTable32 ArchiveDelays{};
    ValueTable32 RunningGaps{};
    ValueTable32 LongestGaps{};
    // The cycle in ten-thousandths: delay over average gap, plus 1; 0 for a value that never came out.
    std::array<std::array<int64_t, kValues>, kLastSlot + 1> ArchiveCycles{};
    std::array<std::array<double, kValues>, kLastSlot + 1> RemovalScores{};
    int32_t ArchiveResultCount = 0;

    // Every table but SystemValueCounts (the run erases that one only when the system pass runs).
    void EraseArchiveTables();
};

// The run's copy of the condition table: slots 1..97 with a Passo or Da of 0 read as 1 and an A of 0
// read as the match count.
ConditionTableRows WholeColumnDefaults(const ConditionTableRows& table, int matchCount);
// The slots of 1..97 that take part, ascending: a kind (not 6 or 7) whose window is the whole column
// in `table` (Passo 1, Da 1, A = the match count).
std::vector<int> TakingPartSlots(const ConditionTableRows& table, int matchCount);

// Called every kColumnsPerYield columns with the number of the column reached; true stops the pass.
using ColumnYield = std::function<bool(int32_t column)>;
// The system pass: adds to SystemValueCounts the measure of every taking-part slot on the system's
// columns 1..columnCount. `threads` 0 uses every core; the counts do not depend on it. False when
// the yield asked to stop (the counts are then partial).
[[nodiscard]] bool CountSystemColumnValues(ConditionStatistics& stats, const SystemColumnStore& columns, int32_t columnCount, int matchCount,
                             const ConditionTableRows& table, const ColumnYield& yield, int threads = 0);
// The same, one column after another and every slot measured on its own: the rule the pass keeps.
void CountSystemColumnValuesLiteral(ConditionStatistics& stats, const SystemColumnStore& columns, int32_t columnCount,
                                    int matchCount, const ConditionTableRows& table);

// The archive pass over at most `contestCount` results of the selection, in file order. A result
// without a sign for a match reads 0 there (a 13-sign line at 14 matches has 0 at match 14).
void MeasureArchiveValues(ConditionStatistics& stats, Multiuso::ArchiveFile& file, int32_t contestCount, int matchCount,
                          const ConditionTableRows& table);
// Delays of the values that never came out, cycles and scores, for slots 1..97 and values 0..matchCount.
void DeriveArchiveFigures(ConditionStatistics& stats, int matchCount);

// ---- the listing

struct ListedValue {
    int Slot = 0;
    int Value = 0;
    int32_t Pass = 0;  // the listing pass that takes it
};
struct [[nodiscard]] Listing {
    // The rows in listing order; empty when there is nothing to list.
    std::vector<ListedValue> Rows;
    int32_t GridRows = 2;       // header included: the count of listable values plus 1, at least 2
    int32_t PassesRun = 0;      // the passes the listing goes through before it ends
    bool Stopped = false;
};
// Called after every kPassesPerYield listing passes with the passes made; true stops the listing.
using PassYield = std::function<bool(int32_t passes)>;
// Lists the values in bands of descending score: a threshold starts at the larger of the top score
// (rounded to a whole number) and the number of listable values, and drops by 10 while above 50, then
// by 0.001, at most kMaxListingPasses times; each pass lists, in slot and value order, the values
// whose score exceeds it and that some column of the system takes. The pass of each value is worked
// out from its score, not by walking the passes. Listed values get a score of 0.
Listing ListValues(ConditionStatistics& stats, const std::vector<int>& takingPart, int matchCount, const PassYield& yield);

enum class CycleColour { Standard, Orange, Red };
struct RowCells {
    std::array<std::string, 10> Text;
    CycleColour Colour = CycleColour::Standard;
};
// The ten cells of a listed value; `position` is its listing position from 1.
RowCells CellsOf(const ConditionStatistics& stats, int slot, int value, int32_t position);

// The window's opening check: false when the statistics cannot serve the system (not expanded since
// start-up, orthogonal, or with a difference between columns), unless it re-works a column file.
bool MayOpen(const Program& program);

}  // namespace core::InsCondizione
