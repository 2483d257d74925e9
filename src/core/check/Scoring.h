#pragma once
// Scoring the system against the winning column: every column ("Colonnare"), or every merged row
// with all the single-sign columns it stands for ("Accorpato").
//
// Columns are packed, three bits a match (match m in bits 3(m - 1) to 3(m - 1) + 2, its SignBits
// value), so a column is scored by one whole-word comparison. Merged rows are scored by a product
// over their matches: the points of every sub-column are counted without enumerating them.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/app/PerTutti.h"

namespace core {
class SystemColumnStore;
}

namespace core::Spoglio {

using PackedColumn = uint64_t;
// A merged row: cells 1 to 14 (SignBits of matches 1 to 14) at indices 0 to 13, the print flag at 14.
using MergedRow = PerTutti::StoreRow;

// The first `matchCount` SignBits of a column, packed.
PackedColumn PackColumn(std::span<const uint8_t> signs, int matchCount);
// Columns 1 to `count` of the system's store, each as PackColumn packs its signs: a few table reads a
// column, for the millions of a full 14-match system.
std::vector<PackedColumn> PackColumns(const SystemColumnStore& columns, int64_t count, int matchCount);
// Columns first to first + count - 1 (1-based, within the store) packed likewise into `out`.
void PackColumnsInto(const SystemColumnStore& columns, std::size_t first, std::size_t count, int matchCount, PackedColumn* out);
// The SignBits value of match m (1-based) of a packed column.
constexpr uint8_t SignAt(PackedColumn column, int match) { return static_cast<uint8_t>((column >> (3 * (match - 1))) & 7); }

// The rhythm of the check: it yields after every 301 scored columns, or sub-columns of one row.
inline constexpr int kCheckYieldEvery = 301;
// Entries each points grid can list: 501 for 1 to 11 points, 365 for 12.
constexpr int GridCapacity(int points) { return points == 12 ? 365 : 501; }

// One listed column or row: its number (1-based) and the slip it stands on.
struct ListedEntry {
    int32_t Number = 0;
    int32_t Slip = 0;
};

struct [[nodiscard]] CheckResult {
    // Columns (or sub-columns) per points value 0 to 14.
    std::array<int64_t, 15> ColumnsByPoints{};
    // Listed[p] for p = 1 to 12: the first columns (rows) in order whose score (best score) is p.
    std::array<std::vector<ListedEntry>, 13> Listed;
    // The number the "  N°=" text names for each points value: the last column that made it (for
    // rows, the slip of the last row with a sub-column that made it); 0 when none did.
    std::array<int32_t, 15> LastNumber{};
    // Columns scored, or rows finished, before the end or the stop.
    int64_t Done = 0;
    bool Stopped = false;
    // No winning sign entered: the column check counted nothing.
    bool NoWinningSign = false;
};

// Called at every yield with what is counted so far; the run then tests `stop` and ends when it is set.
struct CheckControl {
    std::function<void(const CheckResult&)> yield;
    const std::atomic<bool>* stop = nullptr;
};

// The winning column (WinningSign codes, index m - 1) as a packed SignBits column.
PackedColumn PackWinning(const std::array<uint8_t, 15>& winningColumn, int matchCount);

// The slip of the 1-based column or row number, `columnsPerSlip` to a slip (8 when not above 0).
int32_t SlipOf(int64_t number, int32_t columnsPerSlip);

// "Colonnare": scores `columns` in order. The points of a column count its matches whose sign equals
// the winning sign; a match without a winning sign gives no point.
CheckResult CheckColumns(std::span<const PackedColumn> columns, const std::array<uint8_t, 15>& winningColumn,
                         int matchCount, int32_t columnsPerSlip, const CheckControl& control = {});

// "Accorpato": every row stands for the columns taking one of its signs in each match; they are
// counted by points, and a row is listed under its best score when that is 1 to 12. Every match
// count from 3 to 14 is scored. A cell 0 within the match count counts as one sign that never scores.
CheckResult CheckMergedRows(std::span<const MergedRow> rows, const std::array<uint8_t, 15>& winningColumn,
                            int matchCount, int32_t columnsPerSlip, const CheckControl& control = {});

// Whether a listed column's cell is shown as wrong: its sign differs from the winning sign (a
// match without a winning sign is wrong in every column).
bool ColumnCellWrong(uint8_t columnSign, uint8_t winningSign);
// Whether a listed column's row of match m is judged at all: the 13 rows of the slip always (a
// winning sign left over from a larger count marks them too), the 14th only when 14 matches are in play.
bool ColumnRowJudged(int match, int matchCount);
// Whether a listed row's cell is shown as wrong: the winning sign is none of the cell's signs,
// where a cell of fewer than three signs also "holds" 0 (so no winning sign marks only a triple).
bool RowCellWrong(uint8_t cell, uint8_t winningSign);

}  // namespace core::Spoglio
