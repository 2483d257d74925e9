/*
 * Compares a filter that is offered columns one by one with a plain routine that applies the
 * distance rule to the whole list. Random forecasts yield distinct packed columns, and both sides
 * receive them in the same order, which matters because what is kept depends on what was kept
 * before.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/engine/ColumnDistance.h"
#include "core/engine/Expansion.h"

using namespace core;

namespace {

// Random forecasts at every count and every distance: the filter keeps exactly what comparing each
// column with every kept one keeps, in the same order.
TEST(ColumnDistance, KeepsWhatTheLiteralRuleKeeps) {
    std::mt19937 rng(2026);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // The first number of a list is its sign count and the signs follow; unused places stay 0.
    static const uint8_t kLists[7][4] = {{3, 1, 2, 4}, {1, 1}, {1, 2}, {1, 4}, {2, 1, 2}, {2, 1, 4}, {2, 2, 4}};
    int rounds = 0, rejecting = 0;
    for (int n = 3; n <= 14; ++n)
        for (int round = 0; round < 12; ++round) {
            std::array<std::array<uint8_t, 3>, 15> signs{};
            std::array<uint8_t, 15> count{};
            for (int m = 1; m <= n; ++m) {
                // Three draws in seven take the full three-sign list, the others one of the six
                // shorter ones.
                const auto& list = kLists[pick(0, 6) < 3 ? 0 : pick(1, 6)];
                count[static_cast<std::size_t>(m)] = list[0];
                for (int j = 0; j < list[0]; ++j) signs[static_cast<std::size_t>(m)][static_cast<std::size_t>(j)] = list[j + 1];
            }
            // A random sample of the forecast's columns, in a random order, no column twice.
            std::vector<uint32_t> accepted;
            for (int k = 0; k < 600; ++k) {
                uint32_t packed = 0;
                for (int m = 1; m <= n; ++m)
                    packed |= PackSign(signs[static_cast<std::size_t>(m)][static_cast<std::size_t>(pick(0, count[static_cast<std::size_t>(m)] - 1))]) << (2 * (m - 1));
                if (std::find(accepted.begin(), accepted.end(), packed) == accepted.end()) accepted.push_back(packed);
            }
            const int d = pick(1, n);
            const int allowance = n - d;
            // Distance n leaves an allowance of 0; such draws are skipped and not counted.
            if (allowance <= 0) continue;
            ColumnDistanceFilter filter(n, allowance, signs, count);
            int64_t work = 0;
            std::vector<uint32_t> kept;
            for (uint32_t c : accepted)
                if (filter.Offer(c, work)) kept.push_back(c);
            const auto literal = ApplyColumnDistanceLiterally(accepted, n, allowance);
            ASSERT_EQ(kept, literal) << "n " << n << " distance " << d;
            ASSERT_EQ(std::vector<uint32_t>(filter.Kept().begin(), filter.Kept().end()), literal);
            ++rounds;
            rejecting += kept.size() < accepted.size();
        }
    // These floors on 144 draws stop the test from passing without real rejections.
    EXPECT_GT(rounds, 80);
    EXPECT_GT(rejecting, 60);
}

}  // namespace
