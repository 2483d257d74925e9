#pragma once
// The merge of a system's columns into multi-sign rows ("accoppamento"), shared by the result check,
// the column viewer, slip printing and the listing: each caller copies the columns in, picks the
// join rule of its `CouplingMode`, and shows the progress its own way.
//
// The merge runs neighbour passes (each row with the row right after it) while a pass moves a row
// in its compaction, then all-pairs passes (each row with every later row) likewise. The all-pairs
// passes find a row's partners through an index of every row with one match masked, so a pass costs
// time in proportion to the rows instead of their square, and every join, pass and progress point
// falls exactly where the plain comparison of every pair puts it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/app/PerTutti.h"

namespace core {
class SystemColumnStore;

// "Accoppa il Sistema:": 0 "Doppie e Triple", 1 "No", 2 "Solo Doppie".
enum class CouplingMode : int16_t { DoublesAndTriples = 0, None = 1, DoublesOnly = 2 };

namespace merge {

// Cells 1 to 14 (SignBits of matches 1 to 14) at indices 0 to 13, the print flag at 14.
using MergedRow = PerTutti::StoreRow;

enum class JoinRule {
    // A single sign absorbs any sign; a double absorbs exactly the sign it lacks.
    DoublesAndTriples,
    // Only a single sign in the earlier row grows (the later row is not tested, so a single and the
    // double of the two other signs still give a triple).
    SinglesOnly,
};

// What the print flag (cell 15) does in a merge: stay where it was, or travel with its row, so that
// only rows of equal flags join (the "il 9" listing merges marked and unmarked rows apart).
enum class FlagRule { StaysInPlace, JoinEqualOnly };

// The joined code of the earlier row's cell `a` and the later row's `b` at their one differing
// match, or 0 when the pair does not join.
uint8_t JoinCode(uint8_t a, uint8_t b, JoinRule rule);

// Where a yield falls: the start of a pass (Value 1, Maximum the rows + 2) or every 26th row
// examined (Value the row reached).
struct MergeProgress {
    int Pass = 0;
    int64_t Value = 0;
    int64_t Maximum = 0;
};

struct MergeControl {
    std::function<void(const MergeProgress&)> yield;
    // Tested right after every yield: the merge returns at once, leaving the rows in mid-pass.
    const std::atomic<bool>* stop = nullptr;
    // Called between the chunks of the work that has no progress point (the packing of the rows before
    // the first pass, the index an all-pairs pass builds before its first row, the rows written back
    // at the end): a window lets its queue in there, and `stop` is tested after it as after a yield
    // (but for the writing back, which always ends). A stop while the rows are packed leaves them as
    // they came.
    std::function<void()> between = {};
};

struct [[nodiscard]] MergeResult {
    int64_t RowCount = 0;
    int Passes = 0;
    bool Cancelled = false;
};

// Merges `rows` (row r at rows[r - 1], the system's columns copied in) in place over matches 1 to
// `matchCount`; other cells stay where they were. A completed merge leaves exactly the merged rows;
// a cancelled one leaves the table as it stood (absorbed rows marked by cell 1 = 0).
MergeResult MergeRows(std::vector<MergedRow>& rows, int matchCount, JoinRule rule, const MergeControl& control = {},
                      FlagRule flags = FlagRule::StaysInPlace);

// The rows the merge starts from: column c of the store becomes row c, cells 1 to `matchCount`.
std::vector<MergedRow> RowsFromColumns(const SystemColumnStore& columns, int64_t columnCount, int matchCount);

// The merge of the system's columns 1 to `columnCount` (bounded by the store): the rows MergeRows
// leaves of RowsFromColumns, packed straight from the store and written out only once merged. The
// columns are read and the rows written a chunk at a time with `between` called between the chunks;
// a stop there or at a yield leaves no rows.
struct [[nodiscard]] MergedColumns {
    MergeResult Result;
    std::vector<MergedRow> Rows;
};
MergedColumns MergeColumns(const SystemColumnStore& columns, int64_t columnCount, int matchCount, JoinRule rule,
                           const MergeControl& control = {});

// The merged-rows table of the current system (CurrentSystem::MergedRows) holds rows 0 to n of 15
// cells each, row r at bytes 15r to 15r + 14; row 0 is never used.
std::vector<MergedRow> RowsOfTable(const std::vector<uint8_t>& table, int64_t rowCount);
void StoreRowsInTable(std::vector<uint8_t>& table, std::span<const MergedRow> rows);

}  // namespace merge
}  // namespace core
