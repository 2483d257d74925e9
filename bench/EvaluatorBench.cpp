// One column through every windowed slot, as the expansion does for each examined column.
#include <benchmark/benchmark.h>

#include <random>

#include "core/engine/Evaluators.h"

namespace {

struct BenchColumn {
    core::ConditionTableRows table{};
    core::SignDelayTable delays{};
    core::EvaluatorRegisters r;
    std::array<std::array<int32_t, 15>, 64> columns{};

    BenchColumn() {
        std::mt19937 rng(7);
        r.MatchCount = 14;
        r.ConditionTable = &table;
        r.SignDelays = &delays;
        for (auto& row : table) {
            row[core::kCellPasso] = 1;
            row[core::kCellDa] = 1;
            row[core::kCellA] = 14;
        }
        for (auto& c : columns)
            for (int m = 1; m <= 14; ++m) c[static_cast<std::size_t>(m)] = std::array{1, 2, 4}[rng() % 3];
    }
};

void BM_EvaluateEverySlot(benchmark::State& state) {
    BenchColumn b;
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& c = b.columns[next++ & 63];
        b.r.ColumnSingles = c;
        core::Multiuso::BuildSignGroups(b.r);
        int32_t sum = 0;
        for (int slot = 1; slot <= 123; ++slot)
            if (core::CondizioniSvil::HasWindowedEvaluator(slot)) sum += core::CondizioniSvil::MeasureSlot(b.r, slot);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EvaluateEverySlot);

// The walker's step: one match changes, its groups are refreshed.
void BM_SetOneSign(benchmark::State& state) {
    BenchColumn b;
    int m = 1;
    int32_t sign = 1;
    for (auto _ : state) {
        core::Multiuso::SetSign(b.r, m, sign);
        m = m == 14 ? 1 : m + 1;
        sign = sign == 4 ? 1 : sign * 2;
        benchmark::DoNotOptimize(b.r.ColumnQuints);
    }
}
BENCHMARK(BM_SetOneSign);

}  // namespace

