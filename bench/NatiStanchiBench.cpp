// "Nati stanchi": the system pass that measures every whole-column kind on 100,000 random 14-match
// columns, on every core and one column after another, and the listing of a full table of scores.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/analysis/InsCondizione.h"
#include "core/system/SystemColumnStore.h"

namespace {
namespace ci = core::InsCondizione;

constexpr int kMatches = 14;
constexpr int kColumns = 100'000;

const core::SystemColumnStore& RandomSystem() {
    static core::SystemColumnStore store = [] {
        core::SystemColumnStore s;
        std::mt19937 gen(7);
        std::vector<uint8_t> signs(kMatches);
        for (int c = 0; c < kColumns; ++c) {
            for (auto& sign : signs) sign = static_cast<uint8_t>(1 << (gen() % 3));
            s.AppendColumn(signs);
        }
        return s;
    }();
    return store;
}

void BM_NatiStanchiSystemPass(benchmark::State& state) {
    const auto table = ci::WholeColumnDefaults(core::ConditionTableRows{}, kMatches);
    for (auto _ : state) {
        ci::ConditionStatistics stats;
        (void)ci::CountSystemColumnValues(stats, RandomSystem(), kColumns, kMatches, table, {});
        benchmark::DoNotOptimize(stats.SystemValueCounts);
    }
    state.counters["columns"] = kColumns;
}
BENCHMARK(BM_NatiStanchiSystemPass)->Unit(benchmark::kMillisecond);

void BM_NatiStanchiSystemPassLiteral(benchmark::State& state) {
    const auto table = ci::WholeColumnDefaults(core::ConditionTableRows{}, kMatches);
    for (auto _ : state) {
        ci::ConditionStatistics stats;
        ci::CountSystemColumnValuesLiteral(stats, RandomSystem(), kColumns, kMatches, table);
        benchmark::DoNotOptimize(stats.SystemValueCounts);
    }
    state.counters["columns"] = kColumns;
}
BENCHMARK(BM_NatiStanchiSystemPassLiteral)->Unit(benchmark::kMillisecond);

// Every value of every kind listable, with scores up to a million: the loop it replaces would run
// its million passes.
void BM_NatiStanchiListing(benchmark::State& state) {
    const auto table = ci::WholeColumnDefaults(core::ConditionTableRows{}, kMatches);
    const auto slots = ci::TakingPartSlots(table, kMatches);
    ci::ConditionStatistics full;
    std::mt19937 gen(3);
    for (int s : slots)
        for (int v = 0; v <= kMatches; ++v) {
            full.SystemValueCounts[static_cast<std::size_t>(s)][static_cast<std::size_t>(v)] = 1;
            full.RemovalScores[static_cast<std::size_t>(s)][static_cast<std::size_t>(v)] = static_cast<double>(gen() % 1'000'000) / 7.0;
        }
    for (auto _ : state) {
        ci::ConditionStatistics stats = full;
        auto listing = ci::ListValues(stats, slots, kMatches, {});
        benchmark::DoNotOptimize(listing.Rows);
    }
}
BENCHMARK(BM_NatiStanchiListing)->Unit(benchmark::kMicrosecond);

}  // namespace
