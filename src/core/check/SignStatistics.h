#pragma once
// The sign statistics window's figures, read from the tallies the expansion keeps for its columns.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace core::Video {

// Whole percentages: count * 100 / total, halves to the even neighbour.
int32_t Percent(int64_t count, int64_t total);

struct MatchPercentages {
    int32_t One = 0, Draw = 0, Two = 0;
};
// Percentages of one match: X and 2 from their counts, 1 as 100 minus both, shown as 0 below 2.
MatchPercentages TablePercentages(int64_t draws, int64_t twos, int64_t total);
// The graph's percentages: 1 from the count of ones (total minus X and 2).
MatchPercentages GraphPercentages(int64_t draws, int64_t twos, int64_t total);

struct MixRow {
    int ones = 0, draws = 0, twos = 0;
    std::string Label;  // each count left-justified in three characters, one blank between
};
// Every mix (a, b, c) with a + b + c = matchCount, a outermost, from 0 0 n up to n 0 0.
std::vector<MixRow> MixRows(int matchCount);
// The first visible row of the statistics grid: its row count (header included) / 3, rounded.
int32_t FirstVisibleMixRow(int matchCount);

}  // namespace core::Video
