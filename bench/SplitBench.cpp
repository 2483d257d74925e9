// The generation of the sistemini at the default match count: a whole run (passes of 300,000
// candidates with the overlap test) and the coverage test of a large kept set.
#include <benchmark/benchmark.h>

#include "core/shop/SplitGeneration.h"

namespace {

using namespace core::SpemiRid2;

GenerationInput Fourteen(int guarantee, int mode) {
    GenerationInput in;
    in.matchCount = 14;
    const uint8_t forecast[14] = {3, 1, 6, 7, 4, 5, 1, 2, 7, 3, 4, 1, 6, 7};
    for (int m = 0; m < 14; ++m) {
        in.forecast[m] = forecast[m];
        in.B1[m] = 45;
        in.B2[m] = 75;
    }
    in.minDoubles = 2, in.maxDoubles = 4, in.minTriples = 1, in.maxTriples = 2;
    in.forecastGuarantee = guarantee;
    in.creationMode = mode;
    return in;
}

void BM_GenerateSistemini(benchmark::State& state) {
    const GenerationInput in = Fourteen(static_cast<int>(state.range(0)), 0);
    std::size_t kept = 0;
    for (auto _ : state) {
        const auto r = GenerateSistemini(in);
        kept = r.sistemini.size();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["sistemini"] = static_cast<double>(kept);
}
BENCHMARK(BM_GenerateSistemini)->Arg(13)->Arg(12)->Arg(11)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_CoversForecast(benchmark::State& state) {
    const GenerationInput in = Fourteen(10, 1);
    const auto r = GenerateSistemini(in);
    for (auto _ : state) benchmark::DoNotOptimize(CoversForecast(in.forecast, 14, in.forecastGuarantee, r.sistemini));
    state.counters["sistemini"] = static_cast<double>(r.sistemini.size());
}
BENCHMARK(BM_CoversForecast)->Unit(benchmark::kMillisecond);

}  // namespace
