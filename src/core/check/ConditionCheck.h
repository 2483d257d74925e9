#pragma once
// The condition check of the result check: every active condition of the current system measured
// on the winning column through the engine's own evaluators and composite tests, one grid row per
// condition, then the rows that sum up levels, links and points frames.
//
// The check never changes the system: limits the engine would open for a run (box limits of 0,
// link totals without links) are opened on local copies. A row whose measure cannot be judged (a
// value without a cell, a table that cannot be read) fails alone, says so in its value cell, and
// the check goes on with the next condition.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/engine/EvaluatorRegisters.h"
#include "core/engine/Expansion.h"
#include "core/system/CurrentSystem.h"

namespace core::Spoglio {

struct ConditionCheckRow {
    std::string Caption, Value;
    int32_t Code = 0;      // ConditionRowCodes: the slot, or the code of the editor that opens
    int32_t SubIndex = 0;  // ConditionRowValues: the condition's place within its kind, which its editor opens on
    int32_t Measure = 0;   // the value measured on the winning column
    bool Marked = false;   // the value cell is light red
    bool Failed = false;   // "1" in column 2: the failed-only view keeps the row
};

struct ConditionCheckInput {
    const CurrentSystem* System = nullptr;
    std::array<uint8_t, 15> WinningBits{};  // match m at index m: 1 "1", 2 "X", 4 "2", 0 not entered
    // The rank files, picchetto, sign delays and picchetto deviations the expansion reads; without
    // it the kinds that need them measure on empty tables.
    const ExpansionEnvironment* Environment = nullptr;
    const std::array<std::string, 51>* LevelLabels = nullptr;
};

struct ConditionCheckResult {
    std::vector<ConditionCheckRow> Rows;  // row 0 "Pronostico", then the rows in the order written
    int32_t ForecastCoverCount = 0;
    std::array<int32_t, 51> LevelRecoveryCounts{};
    std::array<int32_t, 16> LinkErrorCounts{};
    std::array<int32_t, 16> PointFrameTotals{};
};

ConditionCheckResult CheckConditions(const ConditionCheckInput& input);

// The failed-rows-only view: row 0 as it was, the failed rows (marked, column 2 emptied) and one
// empty last row.
std::vector<ConditionCheckRow> FailedRowsOnly(const std::vector<ConditionCheckRow>& rows);

// The number text of the grid: a blank before a value that is not negative.
std::string NumberText(long long value);

// ---- what a row writer works with ------------------------------------------------------------
// One writer per condition kind sits in the writer table of ConditionCheck.cpp; a kind without a
// writer yet gets an empty row with its slot code, so its editor still opens from the grid.
class [[nodiscard]] ConditionCheckRun {
public:
    explicit ConditionCheckRun(const ConditionCheckInput& input);

    const ConditionCheckInput& in;
    const CurrentSystem& s;
    // The run preparation and plans of the expansion, so every kind is judged as a run judges it.
    ExpansionInputs ex;
    EvaluatorRegisters r;
    // The winning column as the figures of the whole column read it: a match without a winning
    // sign counts as a "2" in the counts and runs of the signs, the picchetto sums and order and
    // the AND/OR boxes, while the evaluators see no sign there (r).
    EvaluatorRegisters unenteredAsTwo;
    ConditionCheckResult out;
    // Links 1 to ActiveLinkCount and frames 1 to ActivePointFrameCount of the run preparation.
    std::vector<int> linksInUse, framesInUse;

    // A new row with its code; the row start of every condition.
    ConditionCheckRow& StartRow(int code);
    ConditionCheckRow& Row() { return out.Rows.back(); }
    // 1 accepts; 2 accepts as a recovery on `level`; anything else marks the current row failed.
    void Verdict(int32_t cell, int level);
    void MarkFailed(ConditionCheckRow& row);
    // The per-row step: a failed row charges every link in use that holds `entry`; an accepted
    // measure below slot 98 adds to every points frame in use that holds the slot.
    void Step(int entry, int32_t cell, int32_t measure);

    bool failed = false;
};

}  // namespace core::Spoglio
