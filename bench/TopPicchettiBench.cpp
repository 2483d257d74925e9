// The full Top Picchetti elaboration's drawing and measuring: 400,000 columns of 14 matches, every
// slot with an evaluator measured on each, on one thread and on every core.
#include <benchmark/benchmark.h>

#include "core/conditions/TopPicchetti.h"

namespace {

void BM_TopPicchettiFullCount(benchmark::State& state) {
    core::ConditionTableRows table{};
    for (auto& row : table) {
        row[core::kCellPasso] = 1;
        row[core::kCellDa] = 1;
        row[core::kCellA] = 14;
    }
    core::SignDelayTable delays{};
    core::conditions::TopInput input;
    input.MatchCount = 14;
    input.ConditionTable = &table;
    input.SignDelays = &delays;
    for (std::size_t m = 1; m <= 14; ++m) input.Fractions[m] = {0.45, 0.30, 0.25};
    core::conditions::TopHooks hooks;
    hooks.Threads = static_cast<unsigned>(state.range(0));
    core::conditions::TopCounts counts;
    for (auto _ : state) {
        benchmark::DoNotOptimize(core::conditions::CountTopPicchetti(input, 1, core::conditions::kTopLastSlot, counts, hooks));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TopPicchettiFullCount)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
