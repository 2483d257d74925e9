/*
 * Times three small text services: scrambling 15-character lines and back, building the rank file
 * lines, and formatting a cost.
 */
#include "core/app/CostText.h"
#include "core/app/LineScrambler.h"
#include "core/app/PicchettoRanks.h"

#include <benchmark/benchmark.h>

// Scrambling and unscrambling the 15-character store lines of a large merged system.
static void BM_ScrambleStoreLines(benchmark::State& state) {
    std::array<char, 15> line{};
    for (auto _ : state) {
        std::size_t total = 0;
        for (int i = 0; i < 10000; ++i) {
            // Refilled for each i, so every round trip starts from plain digits 0 to 7: i = 10
            // gives 234567012345670.
            for (std::size_t j = 0; j < line.size(); ++j) line[j] = static_cast<char>('0' + (i + j) % 8);
            core::zCriptaStringha::ScrambleChars(line);
            core::zCriptaStringha::UnscrambleChars(line);
            total += static_cast<unsigned char>(line[0]);
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ScrambleStoreLines);

// The three rank files' contents at 14 matches, as the match-count switch rebuilds them.
static void BM_BuildRankFileLines(benchmark::State& state) {
    std::array<core::MovimDeiForm::MatchPercentages, core::paths::kMaxMatchCount> p{};
    // The three percentages of a match sum to 100: the first match gets 40, 30, 30 and the last
    // 53, 17, 30.
    for (int m = 0; m < core::paths::kMaxMatchCount; ++m) p[static_cast<std::size_t>(m)] = {40 + m, 30 - m, 30};
    for (auto _ : state) benchmark::DoNotOptimize(core::MovimDeiForm::BuildRankFileLines(p, 14));
}
BENCHMARK(BM_BuildRankFileLines);

static void BM_FormatCost(benchmark::State& state) {
    long long columns = 0;
    // The column count grows on each call, so no two calls format the same amount; the first gets
    // 37.
    for (auto _ : state) benchmark::DoNotOptimize(core::Midi::FormatCost(++columns * 37, 0.50));
}
BENCHMARK(BM_FormatCost);
