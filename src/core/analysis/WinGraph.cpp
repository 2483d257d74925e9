/*
 * Counts outcomes by their best score, turns each count into a bar with a label, and keeps the
 * bars as text. ComputeBestScoreGraph fills the counts, StoreBars passes them through ScoreBar
 * into the cache, and RestoreBars reads them back without a new run.
 */
#include "core/analysis/WinGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/app/Text.h"

namespace core::Comfronto {

namespace {
constexpr std::size_t U(int v) { return static_cast<std::size_t>(v); }
}  // namespace

// A count of 50 in a total of 200 gives the label "025,000", height 875 and top 3425. A total of 0
// gives "000,000" and a bar of no height on the base line.
Bar ScoreBar(int64_t count, double total) {
    Bar bar;
    const double share = total > 0 ? static_cast<double>(count) / (total / 100) : 0;
    const double height = total > 0 ? static_cast<double>(count) * 0.35 / total * 10000 : 0;
    bar.Height = static_cast<int32_t>(text::RoundHalfEven(height));
    bar.Top = kBaseLine - bar.Height;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%07.3f", std::isfinite(share) ? share : 0.0);
    bar.Label = buffer;
    for (char& c : bar.Label)
        if (c == '.') c = ',';
    return bar;
}

GraphRun ComputeBestScoreGraph(std::span<const ForecastCode> forecast, int matchCount, const SystemColumnStore& columns,
                               int32_t columnCount, const RefreshFn& refresh, const analysis::StepFn& between) {
    GraphRun run;
    const analysis::OutcomeSpace space = analysis::CoveredOutcomes(forecast, matchCount);
    run.Total = space.Total;
    int64_t p = columnCount;
    run.End = analysis::ScoreOutcomes(space, columns, columnCount, [&](const analysis::ScoreHistogram& h) {
        const int best = analysis::TopScore(h, matchCount);
        const int64_t count = ++run.Counts[U(best)];
        // Starting from 1000 columns, `p` passes 5000 on the 4001st outcome. The outcome is
        // already counted here, so a cancelled run includes it.
        if (++p > 5000) {
            p = columnCount;
            if (refresh && !refresh(best, count, run.Total)) return false;
        }
        return true;
    }, between);
    return run;
}

void StoreBars(Cache& cache, const GraphRun& run, int matchCount) {
    for (int s = 0; s <= matchCount && s < kBars; ++s) {
        const Bar bar = ScoreBar(run.Counts[U(s)], static_cast<double>(run.Total));
        cache[0][U(s)] = bar.Label;
        cache[1][U(s)] = text::Str(static_cast<long long>(bar.Top));
        cache[2][U(s)] = text::Str(static_cast<long long>(bar.Height));
    }
}

std::optional<std::array<Bar, kBars>> RestoreBars(const Cache& cache) {
    std::array<Bar, kBars> bars;
    bool any = false;
    for (int s = 0; s < kBars; ++s) {
        bars[U(s)].Label = cache[0][U(s)];
        // Clamped before the cast, since a number too large for int32_t has no defined conversion.
        bars[U(s)].Top = static_cast<int32_t>(std::clamp(text::Val(cache[1][U(s)]), 0.0, double{kBaseLine}));
        bars[U(s)].Height = static_cast<int32_t>(std::clamp(text::Val(cache[2][U(s)]), 0.0, 3500.0));
        // Even a score with no outcomes is stored with top 4300, and a full bar with 800, so a top
        // of 0 marks a record without a bar.
        any = any || bars[U(s)].Top > 0;
    }
    if (!any) return std::nullopt;
    return bars;
}

}  // namespace core::Comfronto
