#pragma once
// The win graph of the window `Comfronto`: for every score s 0..N the share of the covered outcomes
// on which the best column of the system makes exactly s, as a bar standing on the base line y 4300
// of the graph (3500 twips for 100 %) and a "000.000" label, and the cache `WinGraphBars`.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "core/analysis/OutcomeScores.h"

namespace core::Comfronto {

inline constexpr int kBars = analysis::kMaxMatches + 1;  // scores 0..14
inline constexpr int32_t kBaseLine = 4300;
inline constexpr int32_t kResetHeight = 15;  // a bar before its score is shown: a thin line

struct Bar {
    std::string Label;  // "000.000" with a decimal comma
    int32_t Top = 0;
    int32_t Height = 0;
};
// Score s with count k over a total q: height round-half-even(k x 0.35 / q x 10000), top 4300 - height.
Bar ScoreBar(int64_t count, double total);

struct [[nodiscard]] GraphRun {
    std::array<int64_t, kBars> Counts{};  // outcomes by best score
    int64_t Total = 0;                    // outcomes covered
    analysis::WalkEnd End = analysis::WalkEnd::Failed;
};

// Called at each refresh with the best score just counted, its count so far and the total; the
// window redraws that bar, yields, and answers false when the run was cancelled.
using RefreshFn = std::function<bool(int best, int64_t count, int64_t total)>;

// The refresh comes every 5001 - C outcomes for C columns, after every outcome from 5000 columns up.
// `between` is called between the walk's steps that count no outcome; false stops the run there.
GraphRun ComputeBestScoreGraph(std::span<const ForecastCode> forecast, int matchCount, const SystemColumnStore& columns,
                               int32_t columnCount, const RefreshFn& refresh, const analysis::StepFn& between = {});

// ---- the cache -----------------------------------------------------------------------------------

using Cache = decltype(CurrentSystem::WinGraphBars);
// Records 0..N of a completed run: the label, and the top and height as numbers with a sign blank.
void StoreBars(Cache& cache, const GraphRun& run, int matchCount);
// The cached bars when any record holds a bar (a top above 0); records never written read as 0.
[[nodiscard]] std::optional<std::array<Bar, kBars>> RestoreBars(const Cache& cache);

}  // namespace core::Comfronto
