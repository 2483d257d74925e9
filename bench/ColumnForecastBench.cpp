// The column-count estimate on the expansion's benchmark system: the 3,000-column draw and its test
// in one thread, literally, against the test on every core. The verdicts are compared once first.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "ExpansionFixture.h"
#include "core/analysis/ColumnForecast.h"

namespace {

namespace cp = core::CalcoloPrevisione;

const ExpansionFixture& ForecastFixture() {
    static const ExpansionFixture f;
    static const bool checked = [] {
        const auto sample = cp::DrawSample(f.in);
        if (cp::TestSample(f.in, sample, {}, nullptr).Passed != cp::TestSampleLiteral(f.in, sample, {}, nullptr).Passed) {
            std::fprintf(stderr, "parallel and literal estimates differ\n");
            std::abort();
        }
        return true;
    }();
    (void)checked;
    return f;
}

void Report(benchmark::State& state, const cp::SampleTest& t) {
    int passed = 0;
    for (uint8_t p : t.Passed) passed += p;
    state.counters["passed"] = passed;
    state.counters["time_per_column"] = benchmark::Counter(cp::kForecastSampleSize * static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ForecastLiteral(benchmark::State& state) {
    const auto& in = ForecastFixture().in;
    cp::SampleTest t;
    for (auto _ : state) t = cp::TestSampleLiteral(in, cp::DrawSample(in), {}, nullptr);
    Report(state, t);
}
BENCHMARK(BM_ForecastLiteral)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ForecastEveryCore(benchmark::State& state) {
    const auto& in = ForecastFixture().in;
    cp::SampleTest t;
    for (auto _ : state) t = cp::TestSample(in, cp::DrawSample(in), {}, nullptr);
    Report(state, t);
}
BENCHMARK(BM_ForecastEveryCore)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
