/*
 * Times reading 20,000 numbers back from text; each line holds i and -i, so a full read sums to
 * zero.
 */
#include "core/app/Text.h"

#include <benchmark/benchmark.h>

static void BM_ReaderNumbers(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 10000; ++i) text += core::text::LineWriter().Num(i).Num(-i).str() + "\r\n";
    for (auto _ : state) {
        core::text::Reader r(text);
        long long sum = 0, v = 0;
        while (r.Read(v)) sum += v;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReaderNumbers);
