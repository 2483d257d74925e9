// The reduction to a guarantee: the fast walks against the plain ones on random expansions (every
// guarantee, both algorithms, full and partial coverage, several batches, 14 matches), a few cases
// worked out by hand, and the run over the current system (counts, texts, stop).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/engine/RunEnd.h"
#include "core/shop/SwiluppoRid.h"
#include "core/system/ForecastDisplay.h"
#include "core/system/SystemColumnStore.h"

namespace {

namespace R = core::SwiluppoRid;
using core::SystemColumnStore;

// Packs a column two bits a match, match 1 in the lowest pair: '1' is 1, 'X' is 2 and any other
// character 3. "1X" gives 1 | 2 << 2 = 9.
uint32_t Col(const char* signs) {
    uint32_t v = 0;
    for (int p = 0; signs[p]; ++p) v |= (signs[p] == '1' ? 1u : signs[p] == 'X' ? 2u : 3u) << (2 * p);
    return v;
}

// The columns of a random forecast (each match 1, 2 or 3 signs) in expansion order, match 1
// outermost, kept with probability `keep` as the conditions would.
std::vector<uint32_t> RandomExpansion(std::mt19937& rng, int n, int doubles, int triples, double keep) {
    std::vector<std::vector<uint32_t>> signs(static_cast<std::size_t>(n));
    std::vector<int> kinds(static_cast<std::size_t>(n), 1);
    // The first matches get two signs and the next ones three, and the shuffle then spreads them.
    // Doubles and triples together must not exceed n, or the index runs past the end.
    for (int i = 0; i < doubles; ++i) kinds[static_cast<std::size_t>(i)] = 2;
    for (int i = doubles; i < doubles + triples; ++i) kinds[static_cast<std::size_t>(i)] = 3;
    std::shuffle(kinds.begin(), kinds.end(), rng);
    for (int m = 0; m < n; ++m) {
        std::vector<uint32_t> all{1, 2, 3};
        std::shuffle(all.begin(), all.end(), rng);
        // Cutting the shuffled signs to the match's kind draws them at random without repeats.
        // They are sorted again because the expansion takes signs in ascending order.
        all.resize(static_cast<std::size_t>(kinds[static_cast<std::size_t>(m)]));
        std::sort(all.begin(), all.end());
        signs[static_cast<std::size_t>(m)] = all;
    }
    // One empty prefix to start from; each match then multiplies the list by its number of signs.
    // 5 doubles and 2 triples give 32 * 9 = 288 columns before the filter.
    std::vector<uint32_t> out{0};
    for (int m = 0; m < n; ++m) {
        std::vector<uint32_t> next;
        for (uint32_t prefix : out)
            for (uint32_t s : signs[static_cast<std::size_t>(m)]) next.push_back(prefix | (s << (2 * m)));
        out = std::move(next);
    }
    // Match 1 lowest in the packing, but outermost in the walk: sort by match 1 first.
    auto key = [n](uint32_t v) {
        // Reverses the order of the pairs, so that match 1 weighs most. "1X" is packed as 9 and
        // "X1" as 6, but their keys are 6 and 9, which puts "1X" first. 14 matches need 28 bits,
        // so the key fits.
        uint32_t k = 0;
        for (int m = 0; m < n; ++m) k = k * 4 + ((v >> (2 * m)) & 3u);
        return k;
    };
    std::sort(out.begin(), out.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
    // A probability of 1.0 keeps every column. Dropping columns leaves the order of the others as
    // it was.
    std::bernoulli_distribution kept(keep);
    std::vector<uint32_t> filtered;
    for (uint32_t v : out)
        if (kept(rng)) filtered.push_back(v);
    return filtered;
}

// One expansion and the settings to reduce it with. The mode is one more than the matches in which
// a column may differ from the chosen one that covers it: mode 2 allows one. Before the filter
// there are 2^doubles * 3^triples columns, so 8 triples give 6561.
struct RandomCase {
    const char* name;
    int matches, doubles, triples;
    double keep;
    int mode;
    float percent;
    bool statistics;
};
const RandomCase kRandomCases[] = {
    {"13 matches, one error, small", 13, 5, 2, 0.6, 2, 100, true},
    {"14 matches, one error", 14, 6, 3, 0.5, 2, 100, true},
    {"14 matches, two errors", 14, 5, 3, 0.7, 3, 100, false},
    {"14 matches, four errors", 14, 4, 2, 0.8, 5, 100, false},
    {"several batches with refills", 9, 0, 8, 0.9, 2, 100, false},
    {"several batches, two errors", 9, 2, 7, 0.5, 3, 100, false},
    {"partial coverage", 10, 3, 6, 0.7, 2, 80.5f, true},
    {"partial coverage over batches", 9, 1, 7, 0.8, 3, 60, false},
    {"three errors", 8, 2, 5, 1.0, 4, 100, false},
    {"three matches", 3, 0, 3, 1.0, 2, 100, true},
};

TEST(Reduction, FastWalksChooseWhatThePlainWalksChoose) {
    // The fixed seed makes a run repeatable. All cases draw from this one generator, so adding or
    // moving a case changes the columns of those after it.
    std::mt19937 rng(20261214);
    for (const auto& c : kRandomCases) {
        for (int round = 0; round < 2; ++round) {
            const auto columns = RandomExpansion(rng, c.matches, c.doubles, c.triples, c.keep);
            R::ReductionSettings st{c.matches, c.mode, c.percent, c.statistics};
            const auto fastBatch = R::ReduceInBatches(columns, st);
            const auto plainBatch = R::ReferenceReduceInBatches(columns, st);
            // The lists must agree in order too, not only in which columns they hold.
            EXPECT_EQ(fastBatch.Chosen, plainBatch.Chosen) << c.name << " batch, " << columns.size() << " columns";
            EXPECT_EQ(fastBatch.CoveredCount, plainBatch.CoveredCount) << c.name;
            EXPECT_EQ(fastBatch.Statistics, plainBatch.Statistics) << c.name;
            const auto fastOpt = R::ReduceOptimised(columns, st);
            const auto plainOpt = R::ReferenceReduceOptimised(columns, st);
            EXPECT_EQ(fastOpt.Chosen, plainOpt.Chosen) << c.name << " optimised, " << columns.size() << " columns";
            EXPECT_EQ(fastOpt.CoveredCount, plainOpt.CoveredCount) << c.name;
            EXPECT_EQ(fastOpt.Statistics, plainOpt.Statistics) << c.name;
            // At full coverage no column may be left over. A partial run may pass its target,
            // because the last column chosen can cover several at once, so there only a lower
            // limit holds.
            if (c.percent >= 100) {
                EXPECT_EQ(fastBatch.CoveredCount, static_cast<int32_t>(columns.size())) << c.name;
                EXPECT_EQ(fastOpt.CoveredCount, static_cast<int32_t>(columns.size())) << c.name;
            } else {
                EXPECT_GE(fastBatch.CoveredCount, R::CoverageTarget(columns.size(), c.percent)) << c.name;
            }
        }
    }
}

// Every expanded column is within the guarantee of a chosen one.
TEST(Reduction, EveryColumnIsCoveredAtFullCoverage) {
    std::mt19937 rng(7);
    const auto columns = RandomExpansion(rng, 14, 7, 2, 0.4);
    // Checks the guarantee from the columns themselves, without the plain walks, so an error
    // common to both walks would show up here.
    for (bool optimised : {false, true}) {
        const R::ReductionSettings st{14, 2, 100, false};
        const auto r = optimised ? R::ReduceOptimised(columns, st) : R::ReduceInBatches(columns, st);
        for (uint32_t c : columns) {
            bool found = false;
            for (uint32_t k : r.Chosen) {
                // The exclusive or leaves a pair of bits other than zero where the two signs
                // differ. The shift folds each pair into its low bit and the mask keeps the 14 low
                // bits, so the count is the number of differing matches. '1' against '2' is 01 ^
                // 11 = 10, folded to 01: one difference. Fewer than two is what mode 2 guarantees.
                const uint32_t x = c ^ k;
                if (std::popcount((x | (x >> 1)) & 0x05555555u) < 2) found = true;
            }
            ASSERT_TRUE(found) << optimised;
        }
    }
}

TEST(Reduction, CoverageTargetRoundsHalfToEven) {
    // The three targets fit a count taken one higher: (999 + 1) * 90% = 900, where 999 alone would
    // give 899. In the same way 49 gives 50 * 5% = 2.5, and 69 gives 3.5.
    EXPECT_EQ(R::CoverageTarget(999, 90), 900);
    EXPECT_EQ(R::CoverageTarget(49, 5), 2);   // 2.5 -> 2
    EXPECT_EQ(R::CoverageTarget(69, 5), 4);   // 3.5 -> 4
    // The columns within a number of differences, the column itself included: 1 + 14 * 2 = 29 for
    // one.
    EXPECT_EQ(R::BallSize(14, 1), 29);
    // Up to three differences: 1 + 28 + 91 * 4 + 364 * 8 = 3305, where 91 and 364 are the ways to
    // pick two and three matches out of 14.
    EXPECT_EQ(R::BallSize(14, 3), 3305);
}

TEST(Reduction, BatchTakesTheHeaviestRowAndTheLowestAmongEquals) {
    const R::ReductionSettings st{3, 2, 100, false};
    // "111" and "11X" cover each other (weight 2 each): the lower row is chosen.
    auto r = R::ReduceInBatches(std::vector<uint32_t>{Col("XXX"), Col("111"), Col("11X")}, st);
    // The list follows the order of choice, not of the rows: "XXX" is the first row but covers
    // only itself, so it comes second.
    EXPECT_EQ(r.Chosen, (std::vector<uint32_t>{Col("111"), Col("XXX")}));
    EXPECT_EQ(r.CoveredCount, 3);
    // Columns farther apart than the guarantee: every one is chosen.
    r = R::ReduceInBatches(std::vector<uint32_t>{Col("111"), Col("XX1"), Col("222")}, st);
    EXPECT_EQ(r.Chosen.size(), 3u);
}

TEST(Reduction, OptimisedTurnsASignTowardsTheUncoveredColumns) {
    // Each candidate is rejected until the threshold falls to 2; "X11" then turns match 1 to "1",
    // the sign two neighbours share there, and the one chosen column covers all three.
    const R::ReductionSettings st{3, 2, 100, false};
    const auto r = R::ReduceOptimised(std::vector<uint32_t>{Col("111"), Col("X11"), Col("1X1")}, st);
    // "X11" and "1X1" differ in two matches, so neither covers the other, while each is one match
    // away from "111".
    EXPECT_EQ(r.Chosen, (std::vector<uint32_t>{Col("111")}));
    EXPECT_EQ(r.CoveredCount, 3);
    EXPECT_EQ(R::ReferenceReduceOptimised(std::vector<uint32_t>{Col("111"), Col("X11"), Col("1X1")}, st).Chosen, r.Chosen);
}

TEST(Reduction, AStopEndsTheWalkAsStopped) {
    std::mt19937 rng(3);
    // All 6561 columns are kept, so that the walk is long enough to yield before it ends.
    const auto columns = RandomExpansion(rng, 9, 0, 8, 1.0);
    int32_t stop = 0;
    R::ReductionHooks hooks;
    hooks.Stop = &stop;
    // The stop is raised from inside the walk, as a user's click would be, so it has to be noticed
    // after the work has begun.
    hooks.Yield = [&] { stop = 1; };
    EXPECT_TRUE(R::ReduceInBatches(columns, {9, 2, 100, false}, hooks).Stopped);
    // Left at 1, the flag would stop the second walk at its start and the yield would go untested.
    stop = 0;
    EXPECT_TRUE(R::ReduceOptimised(columns, {9, 2, 100, false}, hooks).Stopped);
}

// ---- the run over the current system ----------------------------------------------------------

struct RunCase {
    // A program whose current system already holds the given expanded columns, ready for
    // RunReduction. Expansion mode 2 is the reduction with one difference allowed, so the expected
    // results are computed with mode 2.
    core::Program program;
    explicit RunCase(const std::vector<uint32_t>& columns, int n) {
        auto& s = program.system;
        s.MatchCount = n;
        s.ExpansionMode = 2;
        s.SystemColumns.Redim(15, 0);
        for (uint32_t c : columns) s.SystemColumns.Append(c);
        s.SystemColumnCount = s.AcceptedColumnCount = static_cast<int32_t>(columns.size());
        // No reduction here is expected to count 99, so the value shows whether a run replaced the
        // statistics or left them alone.
        s.XSignCounts[1] = 99;  // the expansion's statistics
        program.settings.ColumnPrice = 0.5;
    }
};

TEST(RunReduction, ReplacesTheColumnsAndShowsCountsFactorAndCost) {
    std::mt19937 rng(11);
    const auto columns = RandomExpansion(rng, 14, 6, 2, 1.0);  // 576 columns
    RunCase f(columns, 14);
    f.program.system.Il9ColumnCount = 0;
    const auto d = R::RunReduction(f.program);
    const auto& s = f.program.system;
    // The same columns reduced directly. The system's coverage and algorithm are left at their
    // defaults, which must match 100 percent in batches.
    const auto expected = R::ReduceInBatches(columns, {14, 2, 100, false});
    ASSERT_EQ(s.SystemColumnCount, static_cast<int32_t>(expected.Chosen.size()));
    EXPECT_EQ(s.ReducedColumnCount, s.SystemColumnCount);
    EXPECT_EQ(s.RepresentedColumnCount, 576);
    // The store counts its columns from 1, the vector from 0.
    EXPECT_EQ(s.SystemColumns.Packed(1), expected.Chosen[0]);
    EXPECT_EQ(d.statusText, "Colonne finali = " + core::text::Str(static_cast<long long>(s.ReducedColumnCount)) + " + 0");
    EXPECT_EQ(d.reducedText, core::text::Str(static_cast<long long>(s.ReducedColumnCount)));
    EXPECT_EQ(d.acceptedText, " 576");
    // The columns represented for each one played: 576 divided by the reduced count.
    EXPECT_EQ(d.factorText, core::CondizioniSvil2::ReductionFactorText(576.0f / static_cast<float>(s.ReducedColumnCount)));
    EXPECT_EQ(s.XSignCounts[1], 0) << "statistics describe the reduced columns, collected only when asked";
}

TEST(RunReduction, PartialCoverageRepresentsTheCoveredColumnsAtTheEndAndOnEveryRecount) {
    // The factor the run shows and the one the forecast window shows again later (a recount, a
    // reload) come from the same two counts: the columns covered and the columns chosen.
    std::mt19937 rng(14);
    const auto columns = RandomExpansion(rng, 13, 4, 2, 0.75);
    for (bool optimised : {false, true}) {
        // A fresh program for each algorithm, since a run puts the reduced columns in place of the
        // expanded ones.
        RunCase f(columns, 13);
        auto& s = f.program.system;
        s.CoveragePercent = 80;
        s.OptimizedReduction = optimised ? 1 : 0;
        const auto d = R::RunReduction(f.program);
        const auto expected = optimised ? R::ReduceOptimised(columns, {13, 2, 80, false}) : R::ReduceInBatches(columns, {13, 2, 80, false});
        EXPECT_EQ(s.RepresentedColumnCount, expected.CoveredCount) << optimised;
        // If the covered and accepted counts were equal, a factor worked out from the wrong one
        // would go unnoticed.
        EXPECT_LT(s.RepresentedColumnCount, s.AcceptedColumnCount) << optimised;
        EXPECT_EQ(d.representedText, core::text::Str(static_cast<long long>(expected.CoveredCount))) << optimised;
        // The recount has only the counts stored in the system to go by, so the run must have left
        // the right ones there.
        const auto recount = core::Avvio::ShowColumnCounts(s, f.program.settings);
        EXPECT_EQ(recount.representedText, d.representedText) << optimised;
        EXPECT_EQ(recount.factorText, d.factorText) << optimised;
        EXPECT_EQ(d.factorText, core::Avvio::ReductionFactorText(expected.CoveredCount, static_cast<int32_t>(expected.Chosen.size()))) << optimised;
    }
}

TEST(RunReduction, OptimisedOptionOnlyChoosesTheAlgorithm) {
    std::mt19937 rng(12);
    const auto columns = RandomExpansion(rng, 10, 4, 3, 0.7);
    RunCase f(columns, 10);
    f.program.system.OptimizedReduction = 1;
    // This display mode makes the run collect statistics, hence the true in the expected settings
    // below.
    f.program.settings.ShowPicchettoMode = 1;
    R::RunReduction(f.program);
    const auto expected = R::ReduceOptimised(columns, {10, 2, 100, true});
    ASSERT_EQ(f.program.system.SystemColumnCount, static_cast<int32_t>(expected.Chosen.size()));
    EXPECT_EQ(f.program.system.XSignCounts, expected.Statistics.XSignCounts);
}

TEST(RunReduction, AStopLeavesTheExpandedColumnsAsTheyWere) {
    std::mt19937 rng(13);
    const auto columns = RandomExpansion(rng, 9, 0, 8, 1.0);
    RunCase f(columns, 9);
    // A copy, taken before the run can touch the store.
    const SystemColumnStore before = f.program.system.SystemColumns;
    R::ReductionDisplayHooks hooks;
    // Goes through the program's own stop flag, which the run has to pass on to the walk.
    hooks.Yield = [](core::Program& p) { p.flags.StopCalculation = 1; };
    const auto d = R::RunReduction(f.program, hooks);
    const auto& s = f.program.system;
    EXPECT_EQ(s.SystemColumns, before);
    // The reduced columns replace the expanded ones only after a complete walk. A stopped run
    // keeps the columns, their count and their statistics together, and its status line shows the
    // expanded count.
    EXPECT_EQ(s.SystemColumnCount, static_cast<int32_t>(columns.size()));
    EXPECT_EQ(s.ReducedColumnCount, 0);
    EXPECT_EQ(s.XSignCounts[1], 99);
    EXPECT_EQ(d.reducedText, " 0");
    EXPECT_EQ(d.statusText, "Colonne finali = " + core::text::Str(static_cast<long long>(columns.size())) + " + 0");
}

TEST(RunReduction, NoColumnsShowsTheAcceptedCountAndNoCost) {
    RunCase f({}, 13);
    const auto d = R::RunReduction(f.program);
    // With no columns there is nothing to divide by or to price: the count is 0 and the cost a
    // bare "0", without the leading blank the counts have.
    EXPECT_EQ(f.program.system.ReducedColumnCount, 0);
    EXPECT_EQ(d.statusText, "Colonne finali =  0 + 0");
    EXPECT_EQ(d.costText, "0");
}

TEST(ShowReductionProgress, BarsAndCountsByWindow) {
    RunCase f({Col("1111")}, 4);
    f.program.system.AcceptedColumnCount = 200;
    auto p = R::ShowReductionProgress(f.program, {0, 0, false});
    EXPECT_FALSE(p.shown) << "nothing before the first column is covered";
    // 100 columns covered by 37 chosen ones: 100 - 37 = 63 are eliminated. With 100 of the 200
    // accepted columns covered, the bar stands at 2000.
    p = R::ShowReductionProgress(f.program, {100, 37, false});
    EXPECT_FLOAT_EQ(p.forecastBarWidth, 2000);
    EXPECT_EQ(p.reducedText, " 37");
    EXPECT_EQ(p.eliminatedText, " 63");
    f.program.flags.ActiveConditionForm = 12;  // the sign-figure editor: reduced count only once there is one
    p = R::ShowReductionProgress(f.program, {200, 0, false});
    // No column is chosen yet, so this window shows the 200 of the system; window 1 below shows
    // the 0 in the same state.
    EXPECT_EQ(p.windows[0].countText, "Sistema 200");
    // All 200 columns are covered, so this is the bar at its full width.
    EXPECT_FLOAT_EQ(p.windows[0].barWidth, 2400);
    f.program.flags.ActiveConditionForm = 1;
    p = R::ShowReductionProgress(f.program, {200, 0, false});
    EXPECT_EQ(p.windows[0].countText, "Sistema 0");
}

}  // namespace
