// 10,000 filter columns over a 13-match expansion (6 triples and 5 doubles, 23,328 columns): the
// literal match-by-match walk against the fast walk with the filter columns compiled into sign
// masks. Every filter column tests both measures; the last one refuses a column that hits it
// everywhere, so nearly every column is measured against all 10,000. Both walks run once before
// timing and must keep the same columns.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include "core/engine/Expansion.h"
#include "core/engine/FilterMeasure.h"

namespace {

struct FilterFixture {
    std::unique_ptr<core::CurrentSystem> s = std::make_unique<core::CurrentSystem>();
    core::ExpansionInputs in;

    FilterFixture() {
        std::mt19937 rng(10000);
        auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        s->MatchCount = 13;
        for (int m = 0; m < 14; ++m)
            s->Forecast[static_cast<std::size_t>(m)] = m < 6 ? core::ForecastCode::Triple : m < 11 ? core::ForecastCode::OneDraw : core::ForecastCode::One;
        s->ConditionActive[100] = 1;
        s->FilterColumnCount = 10000;
        for (int c = 1; c <= 10000; ++c) {
            auto& cells = s->FilterColumns[static_cast<std::size_t>(c)];
            int listed = 0;
            for (int m = 1; m <= 13; ++m)
                if (pick(0, 2) == 0) {
                    cells[static_cast<std::size_t>(m)] = static_cast<uint8_t>(pick(1, 7));
                    ++listed;
                }
            const bool refusesFull = c == 10000 && listed > 0;
            for (int v = 0; v <= 14; ++v) {
                s->FilterColumnPointsAccepted[static_cast<std::size_t>(c)][static_cast<std::size_t>(v)] = refusesFull && v == listed ? 0 : 1;
                s->FilterColumnRunsAccepted[static_cast<std::size_t>(c)][static_cast<std::size_t>(v)] = 1;
            }
        }
        in = core::BuildExpansionInputs(*s, {});
    }
};

FilterFixture& Fixture() {
    static FilterFixture f;
    return f;
}

void CheckOnce() {
    static const bool checked = [] {
        auto& f = Fixture();
        const core::ExpansionOutcome a = core::FastExpand(f.in, {}, nullptr);
        const core::ExpansionOutcome b = core::ReferenceExpand(f.in, {}, nullptr);
        if (a.Kept != b.Kept || a.AcceptedColumnCount != b.AcceptedColumnCount || a.Examined != b.Examined) {
            std::fprintf(stderr, "fast and literal walks differ on the filter columns\n");
            std::abort();
        }
        return true;
    }();
    (void)checked;
}

void Report(benchmark::State& state, const core::ExpansionOutcome& o) {
    state.counters["kept"] = static_cast<double>(o.AcceptedColumnCount);
    state.counters["ns_per_filter_measure"] = benchmark::Counter(static_cast<double>(o.Examined) * 10000.0 * static_cast<double>(state.iterations()),
                                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FilterColumnsLiteral13(benchmark::State& state) {
    CheckOnce();
    core::ExpansionOutcome o;
    for (auto _ : state) o = core::ReferenceExpand(Fixture().in, {}, nullptr);
    Report(state, o);
}
BENCHMARK(BM_FilterColumnsLiteral13)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_FilterColumnsFast13(benchmark::State& state) {
    CheckOnce();
    core::ExpansionOutcome o;
    for (auto _ : state) o = core::FastExpand(Fixture().in, {}, nullptr);
    Report(state, o);
}
BENCHMARK(BM_FilterColumnsFast13)->Unit(benchmark::kMillisecond)->UseRealTime();

// The measure alone, as the editor's statistics use it: every column of the expansion against
// every filter column, masks against the literal walk.
void BM_FilterMeasureMasks(benchmark::State& state) {
    const auto& s = *Fixture().s;
    std::vector<core::FilterMasks> filters;
    for (int c = 1; c <= 10000; ++c) filters.push_back(core::CompileFilterColumn(s.FilterColumns[static_cast<std::size_t>(c)], 13));
    std::mt19937 rng(13);
    std::vector<core::ColumnMasks> columns(1000);
    for (auto& col : columns)
        for (int m = 0; m < 13; ++m) {
            const auto bit = static_cast<uint16_t>(1u << m);
            switch (rng() % 3) { case 0: col.one |= bit; break; case 1: col.draw |= bit; break; default: col.two |= bit; }
        }
    long long sum = 0;
    for (auto _ : state)
        for (const auto& col : columns)
            for (const auto& f : filters) {
                const auto score = core::MeasureFilter(f, col);
                sum += score.points + score.longest;
            }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 10'000'000LL);
}
BENCHMARK(BM_FilterMeasureMasks)->Unit(benchmark::kMillisecond);

}  // namespace
