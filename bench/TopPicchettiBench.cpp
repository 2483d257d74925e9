// The full Top Picchetti elaboration's drawing and measuring: 400,000 columns of 14 matches, every
// slot with an evaluator measured on each, on one thread and on every core.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/conditions/TopPicchetti.h"

namespace {

// Every slot at Passo 1, Da 1, A 14, a picchetto of 14 matches.
struct FullInput {
    core::ConditionTableRows table{};
    core::SignDelayTable delays{};
    core::conditions::TopInput input;
    explicit FullInput(double one, double draw) {
        for (auto& row : table) {
            row[core::kCellPasso] = 1;
            row[core::kCellDa] = 1;
            row[core::kCellA] = 14;
        }
        input.MatchCount = 14;
        input.ConditionTable = &table;
        input.SignDelays = &delays;
        for (std::size_t m = 1; m <= 14; ++m) input.Fractions[m] = {one, draw, 1.0 - one - draw};
    }
};

void BM_TopPicchettiFullCount(benchmark::State& state) {
    FullInput full(0.45, 0.30);
    const auto& input = full.input;
    core::conditions::TopHooks hooks;
    hooks.Threads = static_cast<unsigned>(state.range(0));
    core::conditions::TopCounts counts;
    for (auto _ : state) {
        benchmark::DoNotOptimize(core::conditions::CountTopPicchetti(input, 1, core::conditions::kTopLastSlot, counts, hooks));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TopPicchettiFullCount)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// What "Sviluppa" of the Top Picchetti selection runs: every ranking of 14 matches at once, counted,
// ranked and written to top5\top5cond.txt, top5\ritardo.txt and top5\escluse.txt.
void BM_TopPicchettiSelectionElaboration(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("vrel-bench-top5-" + std::to_string(::getpid()));
    fs::create_directories(folder / "top5");
    FullInput full(0.42, 0.30);
    const auto& input = full.input;
    core::conditions::TopHooks hooks;
    hooks.Threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(core::conditions::ElaborateTopPicchetti(folder, input, 1, core::conditions::kTopLastSlot,
                                                                         core::conditions::kTopConditionsFile, hooks));
    fs::remove_all(folder);
}
BENCHMARK(BM_TopPicchettiSelectionElaboration)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
