#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "ExpansionTestSupport.h"
#include "RandomSystems.h"
#include "core/engine/RunErrors.h"

using namespace core;
using namespace expansiontest;

namespace {

TEST(FastExpansion, MatchesTheLiteralWalkOnRandomSystemsAtEveryMatchCount) {
    std::mt19937 rng(20261214);
    int systemsKeepingSome = 0, systemsRejectingSome = 0;
    for (int n = 3; n <= 14; ++n)
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(testing::Message() << "matches " << n << " round " << round);
            CurrentSystem s;
            RandomSystem(s, n, rng);
            ExpansionEnvironment env;
            RandomWholeColumnTests(s, env, n, rng);
            const ExpansionInputs in = BuildExpansionInputs(s, env);
            const ExpansionOutcome ref = ReferenceExpand(in, {}, nullptr);
            systemsKeepingSome += !ref.Kept.empty();
            systemsRejectingSome += ref.Kept.size() < static_cast<std::size_t>(ref.Examined);
            for (int threads : {1, 3}) {
                // One thread on the copy of the walk that every processor runs, three on the best.
                const ExpansionOutcome fast =
                    FastExpand(in, {}, nullptr, threads, threads == 1 ? WalkInstructions::Portable : WalkInstructions::Detect);
                ASSERT_EQ(KeptText(fast, n), KeptText(ref, n)) << threads;
                EXPECT_EQ(fast.AcceptedColumnCount, ref.AcceptedColumnCount);
                EXPECT_EQ(fast.ReducedColumnCount, ref.ReducedColumnCount);
                EXPECT_EQ(fast.Examined, ref.Examined) << FullColumnCountOf(s) << " threads " << threads;
                EXPECT_EQ(fast.XSignCounts, ref.XSignCounts);
                EXPECT_EQ(fast.TwoSignCounts, ref.TwoSignCounts);
                EXPECT_EQ(fast.InterruptionCounts, ref.InterruptionCounts);
                EXPECT_EQ(fast.SignMixCounts, ref.SignMixCounts);
            }
        }
    // The systems must be neither all-pass nor all-reject for the comparison to mean anything.
    EXPECT_GT(systemsKeepingSome, 25) << systemsRejectingSome;
    EXPECT_GT(systemsRejectingSome, 80) << systemsKeepingSome;
}

// Faults the random systems found, each on the smallest system that shows it.
TEST(FastExpansion, EqualPointsLimitsWithoutFilterColumns) {
    CurrentSystem s;
    SetTriples(s, 5);
    s.ConditionActive[100] = 1;
    s.EqualPointsTable1[2] = 1;  // at least one filter column scoring 2: none can
    const ExpansionInputs in = BuildExpansionInputs(s, {});
    EXPECT_EQ(ReferenceExpand(in, {}, nullptr).Kept.size(), 0u);
    EXPECT_EQ(FastExpand(in, {}, nullptr, 1).Kept.size(), 0u);
    s.EqualPointsTable1[2] = 0;
    s.EqualPointsTable2[0] = 0;  // at most no filter column scoring 0: met with none
    EXPECT_EQ(FastExpand(BuildExpansionInputs(s, {}), {}, nullptr, 1).Kept.size(), 243u);
}

TEST(FastExpansion, AStaleLinkEntrySwitchesNoConditionOff) {
    CurrentSystem s;
    SetTriples(s, 5);
    OpenWindows(s);
    AcceptOnly(s, 8, {0});  // "Segni 1": no "1" at all
    s.LinkOfCondition[8] = 1;  // link 1 is not active
    const ExpansionInputs in = BuildExpansionInputs(s, {});
    EXPECT_EQ(ReferenceExpand(in, {}, nullptr).Kept.size(), 32u);
    EXPECT_EQ(FastExpand(in, {}, nullptr, 1).Kept.size(), 32u);
    // With link 1 active and holding the slot, the failure charges the link instead.
    s.LinkActive[1] = 1;
    s.LinkConditions[1][8] = 1;
    s.LinkErrorLimits[1][1] = 5;
    s.LinkTotalErrorsMax = 5;
    s.WrongLinksMax = 1;
    EXPECT_EQ(FastExpand(BuildExpansionInputs(s, {}), {}, nullptr, 1).Kept.size(), 243u);
}

// A column the tables cannot judge ends the expansion with the error of its kind, from whichever
// worker meets it first, and the same in the walk of the column file. With the switch off (the
// column-count forecast) the column is rejected, or its recovery counted on level 40 or not at
// all, as before.
TEST(FastExpansion, AnUnjudgeableColumnEndsTheRun) {
    struct Case {
        const char* name;
        std::function<void(CurrentSystem&, ExpansionEnvironment&)> set;
        RunError error;
        std::size_t keptWithoutSwitch;
    };
    const Case cases[] = {
        {"picchetto distance without a scale",
         [](CurrentSystem& s, ExpansionEnvironment&) {
             s.ConditionActive[148] = 1;
             s.PicchettoDistanceAccepted.fill(1);
         },
         RunError::Overflow, 0},
        {"a filter-column recovery on level 45",
         [](CurrentSystem& s, ExpansionEnvironment&) {
             s.ConditionActive[100] = 1;
             s.FilterColumnCount = 1;
             for (auto* v : {&s.FilterColumns, &s.FilterColumnPointsAccepted, &s.FilterColumnRunsAccepted}) v->assign(2, {});
             s.FilterColumnValueLevels.assign(2, {});
             s.FilterColumns[1][3] = 7;  // "1x2" on match 3: one point for every column
             s.FilterColumnPointsAccepted[1][1] = 2;
             s.FilterColumnValueLevels[1][0][1] = 45;
         },
         RunError::Subscript, 243},
        {"an excluded-formula recovery on level 45",
         [](CurrentSystem& s, ExpansionEnvironment&) {
             s.ConditionActive[102] = 1;
             s.ExcludedFormulas = {{0, 0, 0, 0}, {2, 1, 4, 0}};  // one "1", four "X"
             s.ExcludedFormulaCount = 1;
             s.ConditionLevels[102] = 45;
         },
         RunError::Subscript, 243},
        {"a team-points recovery on level 45",
         [](CurrentSystem& s, ExpansionEnvironment&) {
             s.ConditionActive[101] = 1;
             s.TeamPointsColumnCount = 1;
             s.TeamPointsMarks[1][1] = 3;  // "CF": two points whatever the sign
             s.TeamPointsAccepted[1][2] = 2;
             s.TeamPointsLevels[1] = 45;
         },
         RunError::Subscript, 243},
        {"a slot recovery on level 45",
         [](CurrentSystem& s, ExpansionEnvironment&) {
             OpenWindows(s);
             s.ConditionActive[8] = 1;  // the count of "1"
             for (int v = 0; v <= 5; ++v) {
                 s.ConditionTable[8][static_cast<std::size_t>(v)] = 2;
                 s.LinkTable[8][static_cast<std::size_t>(v)] = 45;
             }
         },
         RunError::Subscript, 243},
        {"a personal-formula recovery on level 45",
         [](CurrentSystem& s, ExpansionEnvironment&) {
             OpenWindows(s);
             s.ConditionActive[106] = 1;
             s.PersonalFormulaKinds[0] = 1;
             s.PersonalFormulaKinds[1] = 1;  // cell 1 alone: the count of "1"
             s.PersonalFormulaPatterns[1][1] = 1;
             for (int v = 0; v <= 5; ++v) {
                 s.ConditionTable[101][static_cast<std::size_t>(v)] = 2;
                 s.PersonalFormulaLevels[1][static_cast<std::size_t>(v)] = 45;
             }
         },
         RunError::Subscript, 243},
        {"a Futuro section-level recovery on level 45",
         [](CurrentSystem& s, ExpansionEnvironment&) {
             s.ConditionActive[125] = s.ConditionActive[127] = 1;
             s.SectionTable[1][0] = 2;  // no section in any range: a recovery for every column
             s.ConditionLevels[127] = 45;
         },
         RunError::Subscript, 243},
        {"a Futuro position-sum recovery on level 45",
         [](CurrentSystem& s, ExpansionEnvironment&) {
             s.ConditionActive[125] = s.ConditionActive[131] = 1;
             s.PositionSumMinima[1] = s.PositionSumMaxima[1] = 1;  // the sum of no section is 0: only the
             s.PositionSumMaxima[2] = 5;                           // recovery range 0..5 takes it
             s.ConditionLevels[131] = 45;
         },
         RunError::Subscript, 243},
        {"a picchetto order sum above 500",
         [](CurrentSystem& s, ExpansionEnvironment& env) {
             s.ConditionActive[116] = 1;
             s.PicchettoOrderCells.fill(1);
             env.PicchettoRanks.fill(200);  // five matches: 1000
         },
         RunError::Subscript, 0},
        {"a picchetto sum above 1400",
         [](CurrentSystem& s, ExpansionEnvironment& env) {
             s.ConditionActive[110] = 1;
             s.PicchettoSumTable[4].fill(1);
             for (auto& match : env.PicchettoTable.PicchettoValues) match = {300, 300, 300};  // five matches: 1500
         },
         RunError::Subscript, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentSystem s;
        SetTriples(s, 5);
        ExpansionEnvironment env;
        c.set(s, env);
        ExpansionInputs in = BuildExpansionInputs(s, env);
        in.UnjudgeableEndsRun = true;
        auto failureOf = [&](const std::function<void()>& run) {
            try {
                run();
            } catch (const RunFailure& e) {
                return static_cast<int>(e.error());
            }
            return 0;
        };
        for (int threads : {1, 3})
            EXPECT_EQ(failureOf([&] { (void)FastExpand(in, {}, nullptr, threads); }), static_cast<int>(c.error)) << threads;
        ExpansionInputs file = in;
        file.FileMode = true;
        file.FileText = "12222\r\n11111\r\n";
        EXPECT_EQ(failureOf([&] { (void)ReferenceExpand(file, {}, nullptr); }), static_cast<int>(c.error));
        in.UnjudgeableEndsRun = false;
        EXPECT_EQ(FastExpand(in, {}, nullptr, 3).Kept.size(), c.keptWithoutSwitch);
        EXPECT_EQ(ReferenceExpand(in, {}, nullptr).Kept.size(), c.keptWithoutSwitch);
    }
}

// The progress comes per 50,000 units of work: the filter columns weigh on every column that meets
// their test, and the reduced count grows while the walk goes on.
TEST(FastExpansion, ProgressRhythmAndLiveReducedCount) {
    CurrentSystem s;
    SetTriples(s, 8);  // 6,561 columns: no progress point by the columns alone
    s.ConditionActive[100] = 1;
    s.FilterColumnCount = 10;  // 11 units a column
    int calls = 0;
    (void)FastExpand(BuildExpansionInputs(s, {}), [&](int64_t, int32_t, int32_t) { ++calls; }, nullptr, 2);
    EXPECT_EQ(calls, 1);
    for (int64_t weight : {0, 10}) {
        int referenceCalls = 0;
        s.FilterColumnCount = static_cast<int32_t>(weight);
        (void)ReferenceExpand(BuildExpansionInputs(s, {}), [&](int64_t, int32_t, int32_t) { ++referenceCalls; }, nullptr);
        EXPECT_EQ(referenceCalls, weight ? 1 : 0);
    }

    CurrentSystem d;
    SetTriples(d, 12);
    d.ColumnDifference = 2;
    std::vector<int32_t> reduced;
    const ExpansionOutcome o = FastExpand(BuildExpansionInputs(d, {}), [&](int64_t, int32_t, int32_t r) { reduced.push_back(r); }, nullptr, 2);
    ASSERT_GE(reduced.size(), 2u);
    EXPECT_GT(reduced[reduced.size() - 2], 0) << "kept columns are counted before the walk ends";
    EXPECT_TRUE(std::is_sorted(reduced.begin(), reduced.end()));
    EXPECT_LE(reduced.back(), o.ReducedColumnCount);
}

TEST(FastExpansion, PackedAgreementCountsEqualPositions) {
    auto pack = [](std::string_view t) {
        uint32_t p = 0;
        for (std::size_t i = 0; i < t.size(); ++i) p |= PackSign(t[i] == '1' ? 1 : t[i] == 'X' ? 2 : 4) << (2 * i);
        return p;
    };
    EXPECT_EQ(PackedAgreement(pack("11X2"), pack("12X2"), 4), 3);
    EXPECT_EQ(PackedAgreement(pack("22222222222222"), pack("22222222222222"), 14), 14);
    EXPECT_EQ(PackedAgreement(pack("111"), 0, 3), 0);
}

TEST(FastExpansion, StopsAtAProgressPointAndKeepsNothing) {
    CurrentSystem s;
    SetTriples(s, 12);
    const ExpansionInputs in = BuildExpansionInputs(s, {});
    int32_t stop = 0;
    int calls = 0;
    const ExpansionOutcome o = FastExpand(in, [&](int64_t, int32_t, int32_t) { ++calls; stop = 1; }, &stop, 2);
    EXPECT_GE(calls, 1);
    EXPECT_TRUE(o.Stopped);
    EXPECT_TRUE(o.Kept.empty());
    EXPECT_LT(o.Examined, 531441);
}

}  // namespace
