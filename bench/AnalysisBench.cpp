// The analyses of a whole system: the win distribution and the win graph over every covered outcome
// of full 13- and 14-match systems, and the comparison of a full 13-match system with 3,000 archived
// contests; each beside the plain walk on a sample, whose time per outcome or contest is shown as
// the counter "walk_s_per_item" (multiply by the items of the full run for its time).
#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <vector>

#include "core/analysis/ArchiveComparison.h"
#include "core/analysis/OutcomeScores.h"
#include "core/analysis/WinDistribution.h"
#include "core/analysis/WinGraph.h"

namespace {

std::vector<core::ForecastCode> Triples(int n) { return std::vector<core::ForecastCode>(static_cast<std::size_t>(n), core::ForecastCode::Triple); }

const core::SystemColumnStore& FullSystem(int n) {
    static std::map<int, core::SystemColumnStore> systems;
    auto& store = systems[n];
    if (store.Count() == 0) {
        std::array<int, 14> at{};
        static const uint8_t signs[3] = {1, 2, 4};
        for (;;) {
            std::array<uint8_t, 14> column{};
            for (int m = 0; m < n; ++m) column[static_cast<std::size_t>(m)] = signs[at[static_cast<std::size_t>(m)]];
            store.AppendColumn(std::span<const uint8_t>(column.data(), static_cast<std::size_t>(n)));
            int m = n - 1;
            while (m >= 0 && ++at[static_cast<std::size_t>(m)] == 3) at[static_cast<std::size_t>(m--)] = 0;
            if (m < 0) break;
        }
    }
    return store;
}

// The distribution with its class table and grid rows, as the window runs it.
void WinDistribution(benchmark::State& state, int n) {
    const auto& columns = FullSystem(n);
    const auto forecast = Triples(n);
    int32_t tick = 0;
    for (auto _ : state) {
        const auto run = core::Comfronto2::ComputeWinDistribution(forecast, n, columns, static_cast<int32_t>(columns.Count()), tick,
                                                                  [](double) { return true; });
        auto rows = core::Comfronto2::ResultRows(run.Classes, run.OutcomeCount, n);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["columns"] = static_cast<double>(columns.Count());
}
void BM_WinDistributionFull13(benchmark::State& state) { WinDistribution(state, 13); }
void BM_WinDistributionFull14(benchmark::State& state) { WinDistribution(state, 14); }
BENCHMARK(BM_WinDistributionFull13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WinDistributionFull14)->Unit(benchmark::kMillisecond)->Iterations(2);

// The plain walk over the first 20 outcomes of the full 13-match system.
void BM_WinDistributionLiteralSample13(benchmark::State& state) {
    const auto& columns = FullSystem(13);
    const auto space = core::analysis::CoveredOutcomes(Triples(13), 13);
    constexpr int kSample = 20;
    for (auto _ : state) {
        int seen = 0;
        (void)core::analysis::ScoreOutcomesLiteral(space, columns, static_cast<int32_t>(columns.Count()),
                                             [&](const core::analysis::ScoreHistogram&) { return ++seen < kSample; });
    }
    state.counters["walk_s_per_item"] =
        benchmark::Counter(static_cast<double>(kSample), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WinDistributionLiteralSample13)->Unit(benchmark::kMillisecond);

void BM_WinGraphFull13(benchmark::State& state) {
    const auto& columns = FullSystem(13);
    const auto forecast = Triples(13);
    for (auto _ : state) {
        const auto run = core::Comfronto::ComputeBestScoreGraph(forecast, 13, columns, static_cast<int32_t>(columns.Count()),
                                                                [](int, int64_t, int64_t) { return true; });
        benchmark::DoNotOptimize(run.Counts);
    }
}
BENCHMARK(BM_WinGraphFull13)->Unit(benchmark::kMillisecond);

std::vector<std::string> Contests(int count) {
    std::mt19937 random(2026);
    std::vector<std::string> contests;
    for (int k = 0; k < count; ++k) {
        std::string digits;
        for (int m = 0; m < 14; ++m) digits += "124"[random() % 3];
        contests.push_back(digits);
    }
    return contests;
}

void BM_ArchiveComparison3000Contests13(benchmark::State& state) {
    const auto& columns = FullSystem(13);
    std::vector<core::Confrontiamo::PackedContest> packed;
    for (const auto& c : Contests(3000)) packed.push_back(core::Confrontiamo::PackContest(c, 13));
    for (auto _ : state) {
        auto counts = core::Confrontiamo::ScoreContests(columns, static_cast<int32_t>(columns.Count()), packed);
        benchmark::DoNotOptimize(counts);
    }
}
BENCHMARK(BM_ArchiveComparison3000Contests13)->Unit(benchmark::kMillisecond);

// The match-by-match scoring of 10 contests against the same system.
void BM_ArchiveComparisonLiteralSample13(benchmark::State& state) {
    const auto& columns = FullSystem(13);
    const auto contests = Contests(10);
    for (auto _ : state)
        for (const auto& c : contests)
            benchmark::DoNotOptimize(core::Confrontiamo::ScoreContestLiteral(columns, static_cast<int32_t>(columns.Count()), c, 13));
    state.counters["walk_s_per_item"] = benchmark::Counter(static_cast<double>(contests.size()),
                                                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ArchiveComparisonLiteralSample13)->Unit(benchmark::kMillisecond);

}  // namespace
