// The performance of the conditions over the archive: every slot condition of both lists, the sums
// of match numbers, 100 filter columns and two AND boxes replayed over 3,000 archived results.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ExpansionFixture.h"
#include "core/analysis/ConditionReplay.h"

namespace {

namespace rc = core::RendimentoCondizione;

struct ReplayFixture {
    std::unique_ptr<core::CurrentSystem> s = std::make_unique<core::CurrentSystem>();
    std::vector<std::string> results;

    ReplayFixture() {
        std::mt19937 rng(105);
        auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        s->MatchCount = 14;
        for (auto& code : s->Forecast) code = core::ForecastCode::Triple;
        for (int slot = 1; slot <= 97; ++slot) {
            if (slot == 6 || slot == 7) continue;
            auto& row = s->ConditionTable[static_cast<std::size_t>(slot)];
            const int length = pick(5, 14), da = pick(1, 15 - length);
            row[core::kCellPasso] = 1;
            row[core::kCellDa] = da;
            row[core::kCellA] = da + length - 1;
            for (int v = 0; v <= 14; ++v) row[static_cast<std::size_t>(v)] = v >= 1 && v <= length - 2 ? 1 : 0;
            s->ConditionActive[static_cast<std::size_t>(slot)] = 1;
        }
        for (int slot = 117; slot <= 119; ++slot) {
            s->ConditionActive[static_cast<std::size_t>(slot)] = 1;
            for (int v = 10; v <= 90; ++v) s->Sum91Cells[static_cast<std::size_t>(v)][static_cast<std::size_t>(slot - 116)] = 1;
        }
        s->ConditionActive[100] = 1;
        s->FilterColumnCount = 100;
        for (int c = 1; c <= 100; ++c) {
            auto& cells = s->FilterColumns[static_cast<std::size_t>(c)];
            for (int k = 0; k < 5; ++k) cells[static_cast<std::size_t>(pick(1, 14))] = static_cast<uint8_t>(pick(1, 3));
            for (int v = 0; v <= 4; ++v) s->FilterColumnPointsAccepted[static_cast<std::size_t>(c)][static_cast<std::size_t>(v)] = 1;
        }
        AddTwoAndBoxes(*s, pick);
        for (int k = 0; k < 3000; ++k) {
            std::string signs;
            for (int m = 0; m < 14; ++m) signs += "124"[pick(0, 2)];
            results.push_back(signs);
        }
    }
};

void BM_ReplayEveryConditionOver3000Results(benchmark::State& state) {
    static const ReplayFixture f;
    int32_t passed = 0;
    for (auto _ : state) {
        rc::ReplayRun run(*f.s, {}, static_cast<int32_t>(f.results.size()));
        for (const std::string& signs : f.results) run.ReplayResult(signs);
        passed = run.Tally().AllConditionsPassedCount;
        benchmark::DoNotOptimize(passed);
    }
    state.counters["passed"] = passed;
    state.counters["time_per_result"] =
        benchmark::Counter(3000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReplayEveryConditionOver3000Results)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
