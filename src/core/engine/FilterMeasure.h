#pragma once
// The measure of a column against a filter column, "Punti" (hits on the matches the filter column
// uses) and "Consecutivi" (the longest unbroken run of such hits; an unused match neither scores
// nor breaks a run). The filter column is compiled once into one bit mask per sign, bit m - 1 for
// match m, so a column given as its masks of "1", "X" and "2" is measured by a popcount and a walk
// over the misses only. The editor's statistics, its generators and the equal-points dialog measure
// with it; the expansion inlines the same masks in its walk.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>

namespace core {

// The content of one filter-column cell: 0 the match is not used, 1 "1", 2 "x", 3 "2", 4 "1x",
// 5 "12", 6 "x2", 7 "1x2". An ordinal code, not SignBits; the engine's FilterCellSigns converts.
// (The AND/OR boxes hold the same codes; elsewhere they are called FilterSignCode.)
using FilterCellCode = uint8_t;

struct FilterMasks {
    uint16_t one = 0, draw = 0, two = 0, listed = 0;
};

struct FilterScore {
    int points = 0;
    int longest = 0;
    bool operator==(const FilterScore&) const = default;
};

// Cells (index 1..14, index 0 unused) of matches 1..matchCount; codes above 7 count as unused.
FilterMasks CompileFilterColumn(std::span<const uint8_t, 15> cells, int matchCount);

// A column as its sign masks (bit m - 1 set when match m plays that sign).
struct ColumnMasks {
    uint16_t one = 0, draw = 0, two = 0;
};
// `signs` index 1..14 as SignBits (1 "1", 2 "X", 4 "2"); any other value hits nothing.
ColumnMasks MasksOfColumn(std::span<const uint8_t, 15> signs, int matchCount);
// A column as the archive and the column files hold it: SignBits of match m at signs[m - 1].
ColumnMasks MasksOfSignBits(std::span<const uint8_t> signs, int matchCount);

inline int LongestHitRun(uint32_t hits, uint32_t listed) {
    hits &= listed;
    uint32_t misses = listed & ~hits;
    int longest = 0;
    while (misses != 0) {
        const uint32_t below = (misses & (~misses + 1u)) - 1u;
        longest = std::max(longest, std::popcount(hits & below));
        hits &= ~(below | (below + 1u));
        misses &= misses - 1u;
    }
    return std::max(longest, std::popcount(hits));
}

inline FilterScore MeasureFilter(const FilterMasks& f, const ColumnMasks& c) {
    const uint32_t hits = static_cast<uint32_t>((c.one & f.one) | (c.draw & f.draw) | (c.two & f.two));
    return {std::popcount(hits), LongestHitRun(hits, f.listed)};
}

// The measure walked match by match from the codes, as the rule reads; the check of the masks.
FilterScore MeasureFilterLiteral(std::span<const uint8_t, 15> cells, std::span<const uint8_t, 15> signs, int matchCount);

}  // namespace core
