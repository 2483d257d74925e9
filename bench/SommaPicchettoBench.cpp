#include "core/forecast/Statistics.h"

#include <array>
#include <vector>

#include <benchmark/benchmark.h>

// The picchetto sum distribution of a 13-match picchetto: one convolution per match in place of the
// walk over 1,594,323 columns.
static void BM_PicchettoSumDistribution(benchmark::State& state) {
    std::vector<std::array<int, 3>> picchetto;
    for (int m = 0; m < 13; ++m) picchetto.push_back({40 + m, 35 - m, 25});
    for (auto _ : state) {
        auto dist = core::SommaPicchetto::SumDistribution(picchetto);
        benchmark::DoNotOptimize(core::SommaPicchetto::BandCounts(dist));
    }
}
BENCHMARK(BM_PicchettoSumDistribution);
