// The reduction to a guarantee of one error (guarantee n - 1) of a 59,049-column expansion (ten
// triples and four singles at 14 matches), fast walk beside the plain one, for both algorithms.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/shop/SwiluppoRid.h"

namespace {

namespace R = core::SwiluppoRid;

std::vector<uint32_t> TenTriples() {
    // Matches 1..10 triples, 11..14 the sign "1"; match 1 outermost.
    std::vector<uint32_t> out;
    out.reserve(59049);
    for (int i = 0; i < 59049; ++i) {
        uint32_t v = 0;
        int k = i;
        for (int m = 9; m >= 0; --m) {
            v |= static_cast<uint32_t>(k % 3 + 1) << (2 * m);
            k /= 3;
        }
        for (int m = 10; m < 14; ++m) v |= 1u << (2 * m);
        out.push_back(v);
    }
    return out;
}

const R::ReductionSettings kOneError{14, 2, 100, false};

void BM_BatchReductionFast(benchmark::State& state) {
    const auto columns = TenTriples();
    for (auto _ : state) benchmark::DoNotOptimize(R::ReduceInBatches(columns, kOneError).Chosen.size());
}
void BM_BatchReductionPlain(benchmark::State& state) {
    const auto columns = TenTriples();
    for (auto _ : state) benchmark::DoNotOptimize(R::ReferenceReduceInBatches(columns, kOneError).Chosen.size());
}
void BM_OptimisedReductionFast(benchmark::State& state) {
    const auto columns = TenTriples();
    for (auto _ : state) benchmark::DoNotOptimize(R::ReduceOptimised(columns, kOneError).Chosen.size());
}
void BM_OptimisedReductionPlain(benchmark::State& state) {
    const auto columns = TenTriples();
    for (auto _ : state) benchmark::DoNotOptimize(R::ReferenceReduceOptimised(columns, kOneError).Chosen.size());
}

BENCHMARK(BM_BatchReductionFast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchReductionPlain)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OptimisedReductionFast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptimisedReductionPlain)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
