// The comparison operators on full 13-match systems (1,594,323 columns), beside the literal loops
// they replace run on a sample (the literal loops grow with the product of the counts).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/columns/Comparison.h"

namespace {

using namespace core::ConfrontaColonne;

const std::vector<std::string>& FullSystemTexts() {
    static const auto lines = [] {
        std::vector<std::string> out;
        out.reserve(1'594'323);
        for (int code = 0; code < 1'594'323; ++code) {
            std::string c(13, '1');
            int x = code;
            for (int m = 12; m >= 0; --m, x /= 3) c[m] = "124"[x % 3];
            out.push_back(c);
        }
        std::shuffle(out.begin(), out.end(), std::mt19937(7));
        return out;
    }();
    return lines;
}

std::vector<std::string_view> Views(const std::vector<std::string>& lines, std::size_t from = 0, std::size_t count = SIZE_MAX) {
    count = std::min(count, lines.size() - from);
    return {lines.begin() + from, lines.begin() + from + count};
}

Parameters Params(Operator op) {
    Parameters p;
    p.op = op;
    p.matchCount = 13;
    const std::string digits = "0123456789abcde";
    for (int k = 0; k <= 14; ++k) {
        p.filter.RunTexts[k] = digits.substr(0, k + 1);
        p.filter.Maximum[k] = 1'000'000'000;
    }
    p.filter.To = 1'000'000'000;
    p.filter.MarkedEqualSigns[10] = p.filter.MarkedEqualSigns[11] = 1;
    return p;
}

void BM_Sottrazione(benchmark::State& state) {
    const auto s1 = Views(FullSystemTexts());
    const auto s2 = Views(FullSystemTexts(), 0, 800'000);
    for (auto _ : state) benchmark::DoNotOptimize(Apply(Params(Operator::Sottrazione), s1, s1.size(), s2, s2.size()).resultCount);
}
BENCHMARK(BM_Sottrazione)->Unit(benchmark::kMillisecond);

// The literal held-list scan for 100 streamed lines against 800,000 held ones.
void BM_SottrazioneLiteralSample(benchmark::State& state) {
    const auto s1 = Views(FullSystemTexts(), 900'000, 100);
    const auto s2 = Views(FullSystemTexts(), 0, 800'000);
    for (auto _ : state) {
        int kept = 0;
        for (auto l : s1) {
            bool found = false;
            for (auto h : s2)
                if (h == l) {
                    found = true;
                    break;
                }
            kept += !found;
        }
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(BM_SottrazioneLiteralSample)->Unit(benchmark::kMillisecond);

void BM_EliminaUguali(benchmark::State& state) {
    const auto s1 = Views(FullSystemTexts());
    for (auto _ : state) benchmark::DoNotOptimize(Apply(Params(Operator::EliminaUguali), s1, s1.size(), {}, 0).resultCount);
}
BENCHMARK(BM_EliminaUguali)->Unit(benchmark::kMillisecond);

void BM_EliminaUgualiLiteralSample(benchmark::State& state) {
    std::vector<std::string> sample(FullSystemTexts().begin(), FullSystemTexts().begin() + 5000);
    for (auto _ : state) {
        auto s = sample;
        int removed = 0;
        for (std::size_t p = 0; p < s.size(); ++p)
            if (!s[p].empty())
                for (std::size_t q = p + 1; q < s.size(); ++q)
                    if (s[q] == s[p]) s[q].clear(), ++removed;
        benchmark::DoNotOptimize(removed);
    }
}
BENCHMARK(BM_EliminaUgualiLiteralSample)->Unit(benchmark::kMillisecond);

// Coverage of the full system (system 2) over 100 base columns (system 1), k = 1..4.
void BM_Copertura(benchmark::State& state) {
    const auto s1 = Views(FullSystemTexts(), 0, 100);
    const auto s2 = Views(FullSystemTexts());
    const auto op = static_cast<Operator>(static_cast<int>(Operator::Copertura1) + state.range(0) - 1);
    int64_t kept = 0;
    for (auto _ : state) benchmark::DoNotOptimize(kept = Apply(Params(op), s1, s1.size(), s2, s2.size()).resultCount);
    state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_Copertura)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

// The literal coverage loop on the first 20,000 candidates.
void BM_CoperturaLiteralSample(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    const auto s1 = Views(FullSystemTexts(), 0, 100);
    const auto s2 = Views(FullSystemTexts(), 0, 20'000);
    for (auto _ : state) {
        std::vector<std::array<uint8_t, 14>> stored;
        for (auto l : s1) stored.push_back(LineDigits(l, 13));
        for (auto l : s2) {
            const auto d = LineDigits(l, 13);
            bool covered = false;
            for (const auto& s : stored) {
                int eq = 0;
                for (int m = 0; m < 13; ++m) eq += d[m] == s[m];
                if (eq > 12 - k) {
                    covered = true;
                    break;
                }
            }
            if (!covered) stored.push_back(d);
        }
        benchmark::DoNotOptimize(stored.size());
    }
}
BENCHMARK(BM_CoperturaLiteralSample)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

// "Confronta Colonne" of the full system against 200 columns of system 2.
void BM_Confronta(benchmark::State& state) {
    const auto s1 = Views(FullSystemTexts());
    const auto s2 = Views(FullSystemTexts(), 1'000'000, 200);
    for (auto _ : state) benchmark::DoNotOptimize(Apply(Params(Operator::Confronta), s1, s1.size(), s2, s2.size()).resultCount);
}
BENCHMARK(BM_Confronta)->Unit(benchmark::kMillisecond);

// The literal filter loop on 20,000 columns of system 1 against the same 200.
void BM_ConfrontaLiteralSample(benchmark::State& state) {
    const auto s1 = Views(FullSystemTexts(), 0, 20'000);
    const auto s2 = Views(FullSystemTexts(), 1'000'000, 200);
    const auto p = Params(Operator::Confronta);
    for (auto _ : state) {
        int kept = 0;
        for (auto l : s1) {
            const auto c = LineDigits(l, 13);
            bool met = false;
            for (auto t : s2) {
                const auto d = LineDigits(t, 13);
                int P = 0;
                for (int m = 0; m < 13; ++m) P += c[m] == d[m];
                met |= p.filter.MarkedEqualSigns[P] == 1;
            }
            kept += met;
        }
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(BM_ConfrontaLiteralSample)->Unit(benchmark::kMillisecond);

// Statistics of the full system (system 2) against 200 columns of system 1.
void BM_Statistiche(benchmark::State& state) {
    const auto s1 = Views(FullSystemTexts(), 1'000'000, 200);
    const auto s2 = Views(FullSystemTexts());
    StatisticsInput in{13, false, 0, 1, 200, 1, 1'594'323};
    for (auto _ : state) benchmark::DoNotOptimize(ComputeStatistics(in, s1, s2).rows[13].count);
}
BENCHMARK(BM_Statistiche)->Unit(benchmark::kMillisecond);

// "Confronta Colonne" of the full system against one and against eight columns of system 2: each
// distinct column of system 1 is a task of a handful of pairs.
void BM_ConfrontaFewColumns(benchmark::State& state) {
    const auto s1 = Views(FullSystemTexts());
    const auto s2 = Views(FullSystemTexts(), 1'000'000, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Apply(Params(Operator::Confronta), s1, s1.size(), s2, s2.size()).resultCount);
}
BENCHMARK(BM_ConfrontaFewColumns)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
