// The expansion of 14 triples (4,782,969 columns) under 22 slot conditions, 100 filter columns and
// two AND/OR boxes: the literal single-threaded walk against the fast walk on every core. Both run
// once before timing and must keep the same columns with the same statistics; the counters report
// the nanoseconds per column.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include "ExpansionFixture.h"
#include "core/engine/Expansion.h"

namespace {

ExpansionFixture& Fixture() {
    static ExpansionFixture f;
    return f;
}

// Both walks once, compared; a difference ends the benchmark program.
const core::ExpansionOutcome& Checked() {
    static const core::ExpansionOutcome fast = [] {
        auto& f = Fixture();
        core::ExpansionOutcome a = core::FastExpand(f.in, {}, nullptr);
        core::ExpansionOutcome b = core::ReferenceExpand(f.in, {}, nullptr);
        if (a.Kept != b.Kept || a.AcceptedColumnCount != b.AcceptedColumnCount || a.XSignCounts != b.XSignCounts ||
            a.TwoSignCounts != b.TwoSignCounts || a.InterruptionCounts != b.InterruptionCounts || a.SignMixCounts != b.SignMixCounts ||
            a.Examined != b.Examined) {
            std::fprintf(stderr, "fast and literal walks differ\n");
            std::abort();
        }
        return a;
    }();
    return fast;
}

void ReportRun(benchmark::State& state, const core::ExpansionOutcome& o) {
    state.counters["kept"] = static_cast<double>(o.Kept.size());
    state.counters["ns_per_column"] = benchmark::Counter(static_cast<double>(o.Examined) * static_cast<double>(state.iterations()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ExpansionLiteral14Triples(benchmark::State& state) {
    const auto& in = Fixture().in;
    Checked();
    core::ExpansionOutcome o;
    for (auto _ : state) o = core::ReferenceExpand(in, {}, nullptr);
    ReportRun(state, o);
}
BENCHMARK(BM_ExpansionLiteral14Triples)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ExpansionFast14Triples(benchmark::State& state) {
    const auto& in = Fixture().in;
    Checked();
    core::ExpansionOutcome o;
    for (auto _ : state) o = core::FastExpand(in, {}, nullptr);
    ReportRun(state, o);
}
BENCHMARK(BM_ExpansionFast14Triples)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
