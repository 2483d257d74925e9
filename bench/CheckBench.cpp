// The result check's hot paths: scoring every column of a full 14-match system, scoring merged rows,
// and merging half a million columns into rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "core/check/MergeRows.h"
#include "core/check/Scoring.h"

namespace {

using core::merge::MergedRow;

// Every column of a 14-match forecast of triples, in expansion order, kept with probability `keep`.
std::vector<MergedRow> Expansion(double keep, unsigned seed) {
    std::mt19937 rng(seed);
    std::bernoulli_distribution take(keep);
    std::vector<MergedRow> columns;
    std::array<int, 14> at{};
    static const uint8_t signs[3] = {1, 2, 4};
    for (;;) {
        if (keep >= 1.0 || take(rng)) {
            MergedRow row{};
            for (int m = 0; m < 14; ++m) row[m] = signs[at[m]];
            columns.push_back(row);
        }
        int m = 13;
        while (m >= 0 && ++at[m] == 3) at[m--] = 0;
        if (m < 0) break;
    }
    return columns;
}

const std::array<uint8_t, 15> kWinning = {1, 2, 3, 1, 1, 2, 3, 3, 1, 2, 1, 1, 3, 2, 0};

void BM_CheckColumnsFull14(benchmark::State& state) {
    const auto rows = Expansion(1.0, 1);
    std::vector<core::Spoglio::PackedColumn> packed;
    packed.reserve(rows.size());
    for (const auto& r : rows) packed.push_back(core::Spoglio::PackColumn(r, 14));
    int yields = 0;
    const core::Spoglio::CheckControl control{[&](const core::Spoglio::CheckResult&) { ++yields; }, nullptr};
    for (auto _ : state) {
        auto result = core::Spoglio::CheckColumns(packed, kWinning, 14, 8, control);
        benchmark::DoNotOptimize(result.ColumnsByPoints);
    }
    state.counters["columns"] = static_cast<double>(packed.size());
}
BENCHMARK(BM_CheckColumnsFull14)->Unit(benchmark::kMillisecond);

void BM_CheckMergedRows(benchmark::State& state) {
    auto rows = Expansion(0.1, 2);
    (void)core::merge::MergeRows(rows, 14, core::merge::JoinRule::DoublesAndTriples);
    const core::Spoglio::CheckControl control{[](const core::Spoglio::CheckResult&) {}, nullptr};
    for (auto _ : state) {
        auto result = core::Spoglio::CheckMergedRows(rows, kWinning, 14, 8, control);
        benchmark::DoNotOptimize(result.ColumnsByPoints);
    }
    state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_CheckMergedRows)->Unit(benchmark::kMillisecond);

// Half a million columns: a tenth of the full 14-match system, scattered as a conditioned
// expansion leaves them.
void BM_MergeRows500k(benchmark::State& state) {
    const auto columns = Expansion(0.1046, 3);
    const auto rule = state.range(0) ? core::merge::JoinRule::DoublesAndTriples : core::merge::JoinRule::SinglesOnly;
    int64_t merged = 0;
    int passes = 0;
    for (auto _ : state) {
        auto rows = columns;
        const auto result = core::merge::MergeRows(rows, 14, rule, {[](const core::merge::MergeProgress&) {}, nullptr});
        merged = result.RowCount;
        passes = result.Passes;
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["columns"] = static_cast<double>(columns.size());
    state.counters["rows"] = static_cast<double>(merged);
    state.counters["passes"] = passes;
}
BENCHMARK(BM_MergeRows500k)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The full system collapses to one row through the neighbour passes.
void BM_MergeRowsFull14(benchmark::State& state) {
    const auto columns = Expansion(1.0, 4);
    for (auto _ : state) {
        auto rows = columns;
        benchmark::DoNotOptimize(core::merge::MergeRows(rows, 14, core::merge::JoinRule::DoublesAndTriples).RowCount);
    }
}
BENCHMARK(BM_MergeRowsFull14)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// "Solo Doppie" on the full 14-match system: the neighbour passes leave 1X and 2 side by side in
// every last match, and the all-pairs passes do the rest. Reports the longest stretch between two
// yields, which is what keeps a window still.
void BM_MergeRowsFull14DoublesOnly(benchmark::State& state) {
    const auto columns = Expansion(1.0, 4);
    double longest = 0;
    int64_t merged = 0;
    for (auto _ : state) {
        auto rows = columns;
        auto last = std::chrono::steady_clock::now();
        double gap = 0;
        auto tick = [&] {
            const auto now = std::chrono::steady_clock::now();
            gap = std::max(gap, std::chrono::duration<double>(now - last).count());
            last = now;
        };
        core::merge::MergeControl control;
        control.yield = [&](const core::merge::MergeProgress&) { tick(); };
        control.between = tick;
        merged = core::merge::MergeRows(rows, 14, core::merge::JoinRule::SinglesOnly, control).RowCount;
        longest = std::max(longest, gap);
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = static_cast<double>(merged);
    state.counters["longest_gap_s"] = longest;
}
BENCHMARK(BM_MergeRowsFull14DoublesOnly)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace
