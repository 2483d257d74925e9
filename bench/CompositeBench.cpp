// The composite tests on one column each, as the expansion runs them for every examined column:
// twenty AND/OR boxes of 25 filter columns, 40 personal formulas, 14 matrices, every triple and
// quadruple entry, five Futuro sections with levels and sums, the pairings, and the Top 5+5 ranking
// over all its slots.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "core/engine/CompositeTests.h"
#include "core/engine/WholeColumn.h"

namespace {

struct CompositeFixture {
    std::unique_ptr<core::CurrentSystem> s = std::make_unique<core::CurrentSystem>();
    core::EvaluatorRegisters r;
    std::vector<core::ColumnRegister> columns;

    CompositeFixture() {
        std::mt19937 rng(11);
        s->MatchCount = 14;
        for (int q = 1; q <= 20; ++q) {
            s->QuadroActive[q] = 1;
            s->QuadroLogic[q] = 0;
            s->QuadroColumnCount[q] = 25;
            s->QuadroColumns[q].assign(26, {});
            for (int c = 1; c <= 25; ++c)
                for (int m = 1; m <= 14; ++m) s->QuadroColumns[q][c][m] = static_cast<uint8_t>(rng() % 8);
            s->QuadroPointsMax[q] = 10000;
            s->QuadroGuessedMax[q] = 10000;
        }
        s->PersonalFormulaKinds[0] = 40;
        for (int i = 1; i <= 40; ++i) {
            s->PersonalFormulaKinds[i] = static_cast<uint8_t>(1 + rng() % 32);
            for (int j = 1; j <= 6; ++j) s->PersonalFormulaPatterns[i][j] = static_cast<uint8_t>(std::array{1, 2, 4}[rng() % 3]);
            auto& row = s->ConditionTable[static_cast<std::size_t>(100 + i)];
            row.fill(1);
            row[15] = 1 + static_cast<int>(rng() % 5);
            row[16] = 1;
            row[17] = 14;
        }
        s->MatrixRowKinds[0] = 14;
        for (int m = 1; m <= 14; ++m) {
            s->MatrixRowKinds[m] = static_cast<uint8_t>(1 + rng() % 32);
            for (int j = 1; j <= 6; ++j) s->SignMatrices[m][j] = static_cast<uint8_t>(std::array{1, 2, 4}[rng() % 3]);
        }
        s->ConditionTable[150][15] = 1;
        s->ConditionTable[150][16] = 1;
        s->ConditionTable[150][17] = 14;
        for (int k = 0; k <= 16; ++k) {
            s->TripletRankMax[k] = 1000;
            s->QuadrupletRankMax[k] = 1000;
        }
        for (int l = 1; l <= 5; ++l) {
            s->FuturoTreLimits[l][0] = 2;
            s->FuturoTreLimits[l][1] = 2 * l - 1;
            s->FuturoTreLimits[l][2] = 2 * l;
            s->FuturoTreLists[l].assign(1, {9, 0});
            int position = 0;
            for (int a : {1, 2, 4})
                for (int b : {1, 2, 4}) s->FuturoTreLists[l].push_back({++position, a * 10 + b});
        }
        for (int m = 1; m <= 14; ++m) s->FuturoTreMatchFlags[m] = static_cast<uint8_t>(m);
        for (int k = 127; k <= 134; ++k) s->ConditionActive[static_cast<std::size_t>(k)] = 1;
        for (int i = 1; i <= 20; ++i) s->SectionMaxima[i] = 100;
        for (auto& row : s->SectionTable) row.fill(1);
        s->PositionSumMaxima.fill(1000);
        for (int g = 1; g <= 12; ++g) {
            s->PairingLimits[2][g] = 7;
            s->PairingLimits[4][g] = 39;
        }
        for (int slot = 1; slot <= 97; ++slot) s->TopFivePlusFiveSelected[slot] = static_cast<uint8_t>(slot == 6 || slot == 7 ? 0 : slot);
        for (int rank = 1; rank <= 10; ++rank) s->TopFivePlusFiveRankMax[rank] = 1000;
        for (int k = 0; k < 64; ++k) {
            core::ColumnRegister c{};
            for (int m = 1; m <= 14; ++m) c[static_cast<std::size_t>(m)] = std::array{1, 2, 4}[rng() % 3];
            columns.push_back(c);
        }
        r.MatchCount = 14;
    }
    void Next(std::size_t& k) {
        r.ColumnSingles = columns[k++ & 63];
        core::Multiuso::BuildSignGroups(r);
    }
};

core::TripletRankingTable Triplets() {
    core::TripletRankingTable t{};
    for (int k = 1; k <= 14; ++k) {
        int rank = 1;
        for (int a : {1, 2, 4})
            for (int b : {1, 2, 4})
                for (int c : {1, 2, 4}) t[k][rank++] = a * 100 + b * 10 + c;
    }
    return t;
}
core::QuadrupletRankingTable Quadruplets() {
    core::QuadrupletRankingTable t{};
    for (int k = 1; k <= 14; ++k) {
        int rank = 1;
        for (int a : {1, 2, 4})
            for (int b : {1, 2, 4})
                for (int c : {1, 2, 4})
                    for (int d : {1, 2, 4}) t[k][rank++] = a * 1000 + b * 100 + c * 10 + d;
    }
    return t;
}

void BM_TestQuadri(benchmark::State& state) {
    CompositeFixture f;
    const auto plan = core::CompileQuadri(*f.s, core::BuildQuadriList(*f.s));
    std::size_t k = 0;
    for (auto _ : state) {
        f.Next(k);
        benchmark::DoNotOptimize(core::CondizioniSvil::TestQuadri(f.r, plan));
    }
}
BENCHMARK(BM_TestQuadri);

void BM_TestPersonalFormulas(benchmark::State& state) {
    CompositeFixture f;
    const auto plan = core::CompilePersonalFormulas(*f.s, 0);
    core::LinkErrorTallyArray links{};
    core::LevelTallyArray levels{};
    std::size_t k = 0;
    for (auto _ : state) {
        f.Next(k);
        f.r.CurrentConditionSlot = 106;
        benchmark::DoNotOptimize(core::CondizioniSvil::TestPersonalFormulas(f.r, plan, links, levels));
    }
}
BENCHMARK(BM_TestPersonalFormulas);

void BM_TestMatrices(benchmark::State& state) {
    CompositeFixture f;
    const auto plan = core::CompileMatrices(*f.s);
    std::size_t k = 0;
    for (auto _ : state) {
        f.Next(k);
        benchmark::DoNotOptimize(core::CondizioniSvil::TestMatrices(f.r, plan));
    }
}
BENCHMARK(BM_TestMatrices);

void BM_TestTripletQuadrupletRanks(benchmark::State& state) {
    CompositeFixture f;
    const auto plan = core::CompileRankGroups(*f.s, Triplets(), Quadruplets());
    std::size_t k = 0;
    for (auto _ : state) {
        f.Next(k);
        benchmark::DoNotOptimize(core::CondizioniSvil::TestTripletQuadrupletRanks(f.r, plan));
    }
}
BENCHMARK(BM_TestTripletQuadrupletRanks);

void BM_TestFutureGroups(benchmark::State& state) {
    CompositeFixture f;
    const auto plan = core::CompileFuturo(*f.s);
    core::LevelTallyArray levels{};
    std::size_t k = 0;
    for (auto _ : state) {
        f.Next(k);
        benchmark::DoNotOptimize(core::CondizioniSvil::TestFutureGroups(f.r, plan, levels));
    }
}
BENCHMARK(BM_TestFutureGroups);

void BM_TestPairings(benchmark::State& state) {
    CompositeFixture f;
    const auto plan = core::CompilePairings(*f.s);
    std::size_t k = 0;
    for (auto _ : state) {
        f.Next(k);
        benchmark::DoNotOptimize(core::CondizioniSvil::TestPairingGroups(f.r, plan));
        benchmark::DoNotOptimize(core::CondizioniSvil::TestPairingSums(f.r, plan));
    }
}
BENCHMARK(BM_TestPairings);

void BM_RankColumnInTopFivePlusFive(benchmark::State& state) {
    CompositeFixture f;
    const auto plan = core::CompileTopFivePlusFive(*f.s);
    std::size_t k = 0;
    for (auto _ : state) {
        f.Next(k);
        benchmark::DoNotOptimize(core::CondizioniSvil2::RankColumnInTopFivePlusFive(f.r, plan));
    }
}
BENCHMARK(BM_RankColumnInTopFivePlusFive);

}  // namespace
