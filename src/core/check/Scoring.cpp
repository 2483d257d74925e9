/*
 * Counts by points how a system scores against the winning column, in two ways that fill the same
 * CheckResult. Columns come packed three bits a match, singly from PackColumn or in bulk from
 * PackColumnsInto, and CheckColumns compares each with the word of PackWinning by an XOR and a bit
 * count. CheckMergedRows has ScoreRow multiply one small factor per match, and needs PrefixCounts
 * only when a stop falls inside a row. Both checks hand the running result to the yield callback
 * and test the stop flag right after it.
 */
#include "core/check/Scoring.h"

#include <algorithm>
#include <bit>

#include "core/app/Paths.h"
#include "core/check/WinningColumn.h"
#include "core/system/SystemColumnStore.h"

namespace core::Spoglio {
namespace {

// Keeps the shifts and array indexes built from a match count in range, whatever the caller
// passes.
constexpr int Clamp(int matchCount) {
    return matchCount < 0 ? 0 : matchCount > paths::kMaxMatchCount ? paths::kMaxMatchCount : matchCount;
}

// A null `stop` means the run cannot be stopped. Relaxed order is enough, as no other data is read
// on the strength of the flag.
bool Stopped(const CheckControl& control) { return control.stop && control.stop->load(std::memory_order_relaxed); }

void List(CheckResult& result, int points, int32_t number, int32_t slip) {
    if (points < 1 || points > 12) return;
    auto& list = result.Listed[static_cast<std::size_t>(points)];
    // A full grid drops later entries, so the first ones in order stay.
    if (static_cast<int>(list.size()) < GridCapacity(points)) list.push_back({number, slip});
}

// The signs of one cell in the order 1, X, 2; a cell that is no sign code counts as one empty slot.
struct Cell {
    // One slot with sign 0, so an empty cell multiplies a row's sub-columns by 1 and not by 0.
    int count = 1;
    std::array<uint8_t, 3> signs{};
};
Cell CellOf(uint8_t code) {
    Cell cell;
    if (code < 1 || code > 7) return cell;
    // Code 5 ends with count 2 and signs 1, 4, 0.
    cell.count = 0;
    for (uint8_t bit : {uint8_t{1}, uint8_t{2}, uint8_t{4}})
        if (code & bit) cell.signs[static_cast<std::size_t>(cell.count++)] = bit;
    return cell;
}

using Poly = std::array<int64_t, 16>;  // coefficient p: sub-columns with p points

}  // namespace

PackedColumn PackColumn(std::span<const uint8_t> signs, int matchCount) {
    PackedColumn packed = 0;
    const int n = std::min<int>(Clamp(matchCount), static_cast<int>(signs.size()));
    // Signs 1 and 4 pack to 1 + 4 * 8 = 33; matches past the end of a short span stay 0.
    for (int m = 0; m < n; ++m) packed |= static_cast<PackedColumn>(signs[static_cast<std::size_t>(m)] & 7) << (3 * m);
    return packed;
}

namespace {
// The four matches of a byte of a store's packed column (two bits a match), packed three bits a match.
constexpr std::array<uint16_t, 256> kByteColumn = [] {
    std::array<uint16_t, 256> table{};
    for (uint32_t b = 0; b < 256; ++b)
        for (int m = 1; m <= 4; ++m) table[b] = static_cast<uint16_t>(table[b] | SystemColumnStore::UnpackSign(b, m) << (3 * (m - 1)));
    return table;
}();
}  // namespace

void PackColumnsInto(const SystemColumnStore& columns, std::size_t first, std::size_t count, int matchCount, PackedColumn* out) {
    const uint32_t mask = (uint32_t{1} << (2 * Clamp(matchCount))) - 1;
    const auto blocks = columns.Blocks();
    // `first` must be at least 1, because `first - 1` is unsigned and would wrap. Each byte of `v`
    // holds four matches, so each table read fills the next 12 packed bits.
    for (std::size_t c = first - 1, end = first - 1 + count; c < end; ++c) {
        const uint32_t v = blocks[c >> SystemColumnStore::kBlockShift][c & (SystemColumnStore::kBlockColumns - 1)] & mask;
        *out++ = static_cast<PackedColumn>(kByteColumn[v & 0xFF]) | static_cast<PackedColumn>(kByteColumn[(v >> 8) & 0xFF]) << 12 |
                 static_cast<PackedColumn>(kByteColumn[(v >> 16) & 0xFF]) << 24 | static_cast<PackedColumn>(kByteColumn[v >> 24]) << 36;
    }
}

std::vector<PackedColumn> PackColumns(const SystemColumnStore& columns, int64_t count, int matchCount) {
    // A negative count gives an empty result, and one past the last stored column is cut to it.
    const auto n = static_cast<std::size_t>(std::clamp<int64_t>(count, 0, static_cast<int64_t>(columns.LastColumn())));
    std::vector<PackedColumn> packed(n);
    if (n > 0) PackColumnsInto(columns, 1, n, matchCount, packed.data());
    return packed;
}

PackedColumn PackWinning(const std::array<uint8_t, 15>& winningColumn, int matchCount) {
    PackedColumn packed = 0;
    for (int m = 0; m < Clamp(matchCount); ++m)
        packed |= static_cast<PackedColumn>(WinningBitsOf(winningColumn[static_cast<std::size_t>(m)]) & 7) << (3 * m);
    return packed;
}

int32_t SlipOf(int64_t number, int32_t columnsPerSlip) {
    const int64_t perSlip = columnsPerSlip > 0 ? columnsPerSlip : 8;
    // With 8 to a slip, number 8 gives 7 / 8 + 1 = 1 and number 9 gives 8 / 8 + 1 = 2.
    return static_cast<int32_t>((number - 1) / perSlip + 1);
}

bool ColumnCellWrong(uint8_t columnSign, uint8_t winningSign) { return columnSign != WinningBitsOf(winningSign); }

bool ColumnRowJudged(int match, int matchCount) { return match <= 13 || match <= matchCount; }

bool RowCellWrong(uint8_t cell, uint8_t winningSign) {
    const uint8_t win = WinningBitsOf(winningSign);
    // Unfilled slots keep 0, and the search below covers all three: that is how a cell of one or
    // two signs also matches a winning value of 0.
    std::array<uint8_t, 3> slots{};
    int n = 0;
    if (cell >= 1 && cell <= 7)
        for (uint8_t bit : {uint8_t{1}, uint8_t{2}, uint8_t{4}})
            if (cell & bit) slots[static_cast<std::size_t>(n++)] = bit;
    return std::find(slots.begin(), slots.end(), win) == slots.end();
}

CheckResult CheckColumns(std::span<const PackedColumn> columns, const std::array<uint8_t, 15>& winningColumn,
                         int matchCount, int32_t columnsPerSlip, const CheckControl& control) {
    CheckResult result;
    // Tests all 14 matches whatever `matchCount` is: a sign entered only beyond the count still
    // lets the check run, and every column then scores 0 points.
    if (std::all_of(winningColumn.begin(), winningColumn.begin() + 14, [](uint8_t v) { return v == 0; })) {
        result.NoWinningSign = true;
        return result;
    }
    const int n = Clamp(matchCount);
    const PackedColumn win = PackWinning(winningColumn, n);
    // Matches with a winning sign: only there can a column score.
    uint64_t scoring = 0;
    for (int m = 0; m < n; ++m)
        if (SignAt(win, m + 1) != 0) scoring |= uint64_t{1} << (3 * m);

    const auto count = static_cast<int64_t>(columns.size());
    int64_t c = 0;
    while (c < count) {
        // Score up to the next yield without a call or a branch per column beyond the listing test.
        const int64_t end = std::min<int64_t>(count, c + kCheckYieldEvery);
        for (; c < end; ++c) {
            const uint64_t x = columns[static_cast<std::size_t>(c)] ^ win;
            // Folds the three bits of each match onto its lowest one, which ends up set when the
            // signs differ. Sign 4 against 1 gives x = 5, and 5 | 2 | 1 = 7 has bit 0 set. The
            // upper two bits also pick up bits of the next match, so only the lowest, the one
            // `scoring` holds, may be read.
            const uint64_t differs = (x | (x >> 1) | (x >> 2));
            const int k = std::popcount(~differs & scoring);
            ++result.ColumnsByPoints[static_cast<std::size_t>(k)];
            result.LastNumber[static_cast<std::size_t>(k)] = static_cast<int32_t>(c + 1);
            if (k >= 1 && k <= 12 && static_cast<int>(result.Listed[static_cast<std::size_t>(k)].size()) < GridCapacity(k))
                result.Listed[static_cast<std::size_t>(k)].push_back({static_cast<int32_t>(c + 1), SlipOf(c + 1, columnsPerSlip)});
        }
        // Set before the yield, so the callback sees a count that agrees with the points.
        result.Done = c;
        // A yield follows every 301st column, the last one included.
        if (end % kCheckYieldEvery == 0) {
            // With 700 columns the chunks end at 301, 602 and 700, and only the first two yield.
            if (control.yield) control.yield(result);
            if (Stopped(control)) {
                result.Stopped = true;
                return result;
            }
        }
    }
    return result;
}

namespace {

// Sub-columns of a row by points, as the product over its matches of (misses + hits x).
struct RowScore {
    std::array<Cell, paths::kMaxMatchCount> cells{};
    std::array<uint8_t, paths::kMaxMatchCount> win{};
    int n = 0;
    int64_t subColumns = 1;
    Poly poly{};
    // Matches with a hit, which is the highest power of `poly` with a coefficient above 0.
    int best = 0;
};

RowScore ScoreRow(const MergedRow& row, const std::array<uint8_t, 15>& winBits, int n) {
    RowScore s;
    s.n = n;
    // The empty product. A cell of signs 1 and 2 against winning sign 1 turns it into 1 + x; a
    // second cell holding just the winning sign has no miss and gives x + x^2: two sub-columns,
    // one with 1 point and one with 2.
    s.poly[0] = 1;
    int degree = 0;
    for (int k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        s.cells[i] = CellOf(row[i]);
        s.win[i] = winBits[i];
        const uint8_t w = winBits[i];
        // The test of `w` comes first so that a winning value of 0 does not match the 0 slot of an
        // empty cell.
        const bool hit = (w == 1 || w == 2 || w == 4) && std::find(s.cells[i].signs.begin(), s.cells[i].signs.begin() + s.cells[i].count, w) !=
                                                             s.cells[i].signs.begin() + s.cells[i].count;
        const int64_t miss = s.cells[i].count - (hit ? 1 : 0);
        s.subColumns *= s.cells[i].count;
        if (hit) {
            // Runs downwards because each coefficient needs the old value of the one below it.
            for (int p = degree + 1; p >= 1; --p) s.poly[static_cast<std::size_t>(p)] = s.poly[static_cast<std::size_t>(p)] * miss + s.poly[static_cast<std::size_t>(p - 1)];
            s.poly[0] *= miss;
            ++degree;
            ++s.best;
        } else {
            // No sign scores here, so the factor is a plain number and the degree stays.
            for (int p = 0; p <= degree; ++p) s.poly[static_cast<std::size_t>(p)] *= miss;
        }
    }
    return s;
}

// The sub-columns among the first `prefix` of a row, in their order (match 1 outermost, the signs
// of a cell in the order 1, X, 2), counted by points.
Poly PrefixCounts(const RowScore& s, int64_t prefix) {
    Poly total{};
    if (prefix <= 0) return total;
    const int n = s.n;
    // Digits of `prefix` in the row's mixed radix, match n the lowest.
    std::array<int, paths::kMaxMatchCount> digit{};
    int64_t rest = prefix;
    // Cells of 2 and 3 signs with prefix 4 give digits 1, 1. These name the first sub-column after
    // the prefix, counting from 0, so that one is itself left out.
    for (int k = n - 1; k >= 0; --k) {
        digit[static_cast<std::size_t>(k)] = static_cast<int>(rest % s.cells[static_cast<std::size_t>(k)].count);
        rest /= s.cells[static_cast<std::size_t>(k)].count;
    }
    if (rest > 0) return s.poly;  // the whole row
    auto points = [&](int k, int d) {
        const auto i = static_cast<std::size_t>(k);
        const uint8_t w = s.win[i];
        return (w == 1 || w == 2 || w == 4) && s.cells[i].signs[static_cast<std::size_t>(d)] == w ? 1 : 0;
    };
    // suffix[k]: matches k .. n - 1 free.
    std::array<Poly, paths::kMaxMatchCount + 1> suffix{};
    // With no match left there is one way to go on, worth 0 points.
    suffix[static_cast<std::size_t>(n)][0] = 1;
    for (int k = n - 1; k >= 0; --k) {
        Poly next{};
        const auto& after = suffix[static_cast<std::size_t>(k + 1)];
        for (int d = 0; d < s.cells[static_cast<std::size_t>(k)].count; ++d) {
            const int pt = points(k, d);
            for (int p = 0; p + pt < 16; ++p) next[static_cast<std::size_t>(p + pt)] += after[static_cast<std::size_t>(p)];
        }
        suffix[static_cast<std::size_t>(k)] = next;
    }
    int fixed = 0;
    for (int k = 0; k < n; ++k) {
        const auto& after = suffix[static_cast<std::size_t>(k + 1)];
        // Each sign before the digit leaves all later matches free, so their counts are added
        // whole, shifted by the points made so far. The digit's own sign is then fixed for the
        // next match.
        for (int d = 0; d < digit[static_cast<std::size_t>(k)]; ++d) {
            const int shift = fixed + points(k, d);
            for (int p = 0; p + shift < 16; ++p) total[static_cast<std::size_t>(p + shift)] += after[static_cast<std::size_t>(p)];
        }
        fixed += points(k, digit[static_cast<std::size_t>(k)]);
    }
    return total;
}

}  // namespace

CheckResult CheckMergedRows(std::span<const MergedRow> rows, const std::array<uint8_t, 15>& winningColumn,
                            int matchCount, int32_t columnsPerSlip, const CheckControl& control) {
    CheckResult result;
    const int n = Clamp(matchCount);
    std::array<uint8_t, 15> winBits{};
    // Converted once for all rows, since the winning column does not change during the check.
    for (std::size_t m = 0; m < 15; ++m) winBits[m] = WinningBitsOf(winningColumn[m]);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto number = static_cast<int32_t>(r + 1);
        const int32_t slip = SlipOf(number, columnsPerSlip);
        const RowScore s = ScoreRow(rows[r], winBits, n);
        // The row yields after every 301 of its sub-columns; a stop seen there ends the check with
        // the sub-columns scored up to that point, and the row is not listed.
        for (int64_t at = kCheckYieldEvery; at <= s.subColumns; at += kCheckYieldEvery) {
            if (control.yield) control.yield(result);
            if (Stopped(control)) {
                const Poly part = PrefixCounts(s, at);
                for (int p = 0; p <= n; ++p)
                    if (part[static_cast<std::size_t>(p)] > 0) {
                        result.ColumnsByPoints[static_cast<std::size_t>(p)] += part[static_cast<std::size_t>(p)];
                        result.LastNumber[static_cast<std::size_t>(p)] = slip;
                    }
                // `Done` still holds the number of the last finished row.
                result.Stopped = true;
                return result;
            }
        }
        for (int p = 0; p <= n; ++p)
            if (s.poly[static_cast<std::size_t>(p)] > 0) {
                result.ColumnsByPoints[static_cast<std::size_t>(p)] += s.poly[static_cast<std::size_t>(p)];
                result.LastNumber[static_cast<std::size_t>(p)] = slip;
            }
        // List ignores a best score of 0, 13 or 14, though its sub-columns are counted above.
        List(result, s.best, number, slip);
        result.Done = number;
    }
    return result;
}

}  // namespace core::Spoglio
