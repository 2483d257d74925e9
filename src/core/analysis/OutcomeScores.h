#pragma once
// How the system's columns score on every outcome that the forecast covers: for each outcome (one
// sign per match among those the forecast allows), the number of columns at each score 0..N.
//
// The fast walk never compares an outcome with a column. It counts the columns by their sign at each
// match (a sign the forecast does not allow, or an empty cell, is an "other" sign that never scores)
// and turns that count table, one match at a time, into the score histograms of all outcomes at
// once: for outcome sign j of match m the columns with sign j gain a point, the others do not. The
// histograms come out in walk order (match 1 outermost, each match's signs in the order 1, X, 2, the
// last match fastest), the order in which the literal walk visits them and in which the windows'
// progress counts them.
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "core/system/CurrentSystem.h"

namespace core::analysis {

inline constexpr int kMaxMatches = 14;
inline constexpr int kMinMatches = 3;

// Columns at each score 0..N of one outcome (entries above N are 0).
using ScoreHistogram = std::array<int32_t, kMaxMatches + 1>;

// The outcomes a forecast covers.
struct OutcomeSpace {
    int N = 0;
    std::array<int, kMaxMatches> SignCount{};                 // 1, 2 or 3 (0 for a code outside 0..6)
    std::array<std::array<uint8_t, 3>, kMaxMatches> Signs{};  // SignBits, in the order 1, X, 2
    int64_t Total = 0;                                        // product of the sign counts
};
OutcomeSpace CoveredOutcomes(std::span<const ForecastCode> forecast, int matchCount);

enum class [[nodiscard]] WalkEnd { Completed, Stopped, Failed };

// Called once per outcome in walk order; false stops the walk.
using HistogramVisitor = std::function<bool(const ScoreHistogram&)>;
// Called between the steps of the fast walk that visit no outcome (the count table made, each match
// of a block turned), a few milliseconds apart at the most; false stops the walk.
using StepFn = std::function<bool()>;

// The columns 1..columnCount of the store scored on every outcome. Failed, before any visit, for a
// match count outside 3..14, a forecast that covers no outcome or more columns than the store holds.
WalkEnd ScoreOutcomes(const OutcomeSpace& space, const SystemColumnStore& columns, int32_t columnCount,
                      const HistogramVisitor& visit, const StepFn& between = {});
// The same by the plain walk: every outcome against every column, match by match. The reference the
// fast walk is held to, and the way taken when the count table would not fit in memory.
WalkEnd ScoreOutcomesLiteral(const OutcomeSpace& space, const SystemColumnStore& columns, int32_t columnCount,
                             const HistogramVisitor& visit);

// The highest score with at least one column, 0 when every column scores 0.
inline int TopScore(const ScoreHistogram& h, int n) {
    for (int t = n; t >= 1; --t)
        if (h[static_cast<std::size_t>(t)] > 0) return t;
    return 0;
}

}  // namespace core::analysis
