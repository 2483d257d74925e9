#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ExpansionTestSupport.h"
#include "core/app/ReadBounds.h"
#include "core/engine/RunErrors.h"
#include "core/forecast/PicchettoDeviation.h"

using namespace core;
using namespace expansiontest;

namespace {

TEST(ReferenceWalk, ThreeTriplesGiveEveryColumnInOrder) {
    CurrentSystem s;
    SetTriples(s, 3);
    const ExpansionOutcome o = Reference(s);
    const std::vector<std::string> kept = KeptText(o, 3);
    ASSERT_EQ(kept.size(), 27u);
    EXPECT_EQ(std::vector<std::string>(kept.begin(), kept.begin() + 6), (std::vector<std::string>{"111", "11X", "112", "1X1", "1XX", "1X2"}));
    EXPECT_EQ(kept.back(), "222");
    EXPECT_EQ(o.AcceptedColumnCount, 27);
    EXPECT_EQ(o.Examined, 27);
    EXPECT_EQ(o.ReducedColumnCount, 0);
    // Each match plays X in a third of the columns; SignMixCounts(c1, cX) of "111" etc.
    EXPECT_EQ(o.XSignCounts[1], 9);
    EXPECT_EQ(o.TwoSignCounts[3], 9);
    EXPECT_EQ(o.SignMixCounts[3][0], 1);
    EXPECT_EQ(o.InterruptionCounts[0], 3);  // 111, XXX, 222
}

TEST(ReferenceWalk, DoublesAndFixedSignsKeepTheOrderOneDrawTwo) {
    CurrentSystem s;
    s.MatchCount = 3;
    s.Forecast[0] = ForecastCode::DrawTwo;
    s.Forecast[1] = ForecastCode::One;
    s.Forecast[2] = ForecastCode::OneTwo;
    EXPECT_EQ(KeptText(Reference(s), 3), (std::vector<std::string>{"X11", "X12", "211", "212"}));
}

// The column 1 1 X 1 1 1 2 X 1 2 2 1 X measured by the walk: a slot that accepts only the value the
// column measures keeps it; one that accepts every other value rejects it.
TEST(ReferenceWalk, SlotTestsOfBothListsJudgeTheMeasuredValue) {
    struct Case { int slot; int passo; int value; };
    const Case cases[] = {
        {8, 1, 7}, {9, 1, 3}, {8, 2, 3}, {9, 2, 1}, {38, 1, 4}, {38, 5, 3}, {41, 1, 3}, {41, 5, 1}, {42, 1, 3}, {42, 5, 1},
        {1, 1, 6}, {2, 1, 2}, {3, 1, 7}, {5, 1, 2}, {14, 1, 8}, {15, 1, 4}, {4, 1, 3}, {4, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " passo " << c.passo);
        CurrentSystem s;
        s.MatchCount = 13;
        const std::string column = "11X111" "2X1221X";
        for (int m = 0; m < 13; ++m) s.Forecast[static_cast<std::size_t>(m)] = CodeOf(std::string(1, column[static_cast<std::size_t>(m)]));
        OpenWindows(s);
        s.ConditionTable[static_cast<std::size_t>(c.slot)][kCellPasso] = c.passo;
        AcceptOnly(s, c.slot, {c.value});
        EXPECT_EQ(Reference(s).Kept.size(), 1u);
        AcceptOnly(s, c.slot, {});
        for (int v = 0; v <= 13; ++v)
            if (v != c.value) s.ConditionTable[static_cast<std::size_t>(c.slot)][static_cast<std::size_t>(v)] = 1;
        EXPECT_TRUE(Reference(s).Kept.empty());
    }
}

TEST(ReferenceWalk, SumOfMatchNumbersFollowsTheMatchCount) {
    for (const auto& [n, sum] : {std::pair{13, 91}, std::pair{11, 66}, std::pair{9, 45}, std::pair{14, 105}}) {
        CurrentSystem s;
        SetForecast(s, std::string(static_cast<std::size_t>(n), '1'));
        s.ConditionActive[117] = 1;
        s.Sum91Cells[static_cast<std::size_t>(sum)][1] = 1;
        EXPECT_EQ(Reference(s).Kept.size(), 1u) << n;
        s.Sum91Cells[static_cast<std::size_t>(sum)][1] = 0;
        s.Sum91Cells[3][1] = 1;
        EXPECT_TRUE(Reference(s).Kept.empty()) << n;
    }
}

// Slots 8, 10 and 12 each fail on every column of one fixed sign; all three belong to link 1,
// which tolerates up to 2 errors.
TEST(ReferenceWalk, ALinkRejectsThreeErrorsAndPassesTwo) {
    auto run = [](int failingSlots) {
        CurrentSystem s;
        SetForecast(s, "11111");
        OpenWindows(s);
        s.LinkActive[1] = 1;
        s.LinkErrorLimits[0][1] = 0;
        s.LinkErrorLimits[1][1] = 2;
        s.LinkTotalErrorsMax = 0;
        s.WrongLinksMax = 0;
        const int slots[3] = {8, 9, 14};
        for (int i = 0; i < 3; ++i) {
            const int slot = slots[i];
            s.LinkOfCondition[static_cast<std::size_t>(slot)] = 1;
            s.LinkConditions[1][static_cast<std::size_t>(slot)] = 1;
            // "11111": slot 8 measures 5, slot 9 measures 5, slot 14 measures 0.
            const int measured = slot == 14 ? 0 : 5;
            AcceptOnly(s, slot, {i < failingSlots ? (measured == 0 ? 1 : measured - 1) : measured});
        }
        return Reference(s).Kept.size();
    };
    EXPECT_EQ(run(0), 1u);
    EXPECT_EQ(run(2), 1u);
    EXPECT_EQ(run(3), 0u);
}

TEST(ReferenceWalk, AnUnlinkedFailureRejectsAndARecoveryCountsOnItsLevel) {
    CurrentSystem s;
    SetForecast(s, "11T");  // 111, 11X, 112
    OpenWindows(s);
    // Slot 10 (count of X): 0 recovers on level 3, 1 accepted, anything else rejects.
    AcceptOnly(s, 10, {1});
    s.ConditionTable[10][0] = 2;
    s.LinkTable[10][0] = 3;
    s.LevelMinima[3] = 1;
    s.LevelMaxima[3] = 1;
    // Level 3 must count exactly one recovery: only the columns without X have one.
    EXPECT_EQ(KeptText(Reference(s), 3), (std::vector<std::string>{"111", "112"}));
    s.LevelMinima[3] = 0;
    s.LevelMaxima[3] = 0;  // now none may recover on level 3
    EXPECT_EQ(KeptText(Reference(s), 3), (std::vector<std::string>{"11X"}));
    AcceptOnly(s, 10, {0});  // X is no longer accepted and belongs to no link
    EXPECT_EQ(KeptText(Reference(s), 3), (std::vector<std::string>{"111", "112"}));
}

TEST(ReferenceWalk, ColumnDistanceKeepsColumnsFarEnoughFromEveryKeptOne) {
    CurrentSystem s;
    SetTriples(s, 3);
    s.ColumnDifference = 2;  // allowance 1: a new column may share one position with a kept one
    const ExpansionOutcome o = Reference(s);
    EXPECT_EQ(o.AcceptedColumnCount, 27);
    // Greedy in walk order: "XX1" shares one position with each of 111, 1XX and X1X and none with 122.
    EXPECT_EQ(KeptText(o, 3), (std::vector<std::string>{"111", "1XX", "122", "X1X", "XX1", "212", "221"}));
    EXPECT_EQ(o.ReducedColumnCount, 7);
    // The guarantee names the distance when it is above MatchCount + 6.
    s.ColumnDifference = 0;
    s.GuaranteePoints = 3 + 6 + 3;
    EXPECT_EQ(BuildExpansionInputs(s, {}).Allowance, 0);
    s.GuaranteePoints = 3 + 6 + 2;
    EXPECT_EQ(BuildExpansionInputs(s, {}).Allowance, 1);
}

TEST(ReferenceWalk, FileModeReadsEveryLine) {
    CurrentSystem s;
    SetTriples(s, 3);
    ExpansionInputs in = BuildExpansionInputs(s, {});
    in.FileMode = true;
    // The lines hold SignBits digits: 1 "1", 2 "X", 4 "2"; anything else is no sign.
    in.FileText = "124\r\n4442\n1A3\r\n\r\n";
    const ExpansionOutcome o = ReferenceExpand(in, {}, nullptr);
    EXPECT_EQ(KeptText(o, 3), (std::vector<std::string>{"1X2", "222", "100", "000"}));
    EXPECT_EQ(o.Examined, 4);
}

// A line of the column file with no sign on a match: "CF" there still earns its 2.
TEST(ReferenceWalk, FileModeTeamPointsOfBothTeamsScoreAMatchWithoutASign) {
    CurrentSystem s;
    SetTriples(s, 3);
    s.ConditionActive[101] = 1;
    s.TeamPointsColumnCount = 1;
    s.TeamPointsMarks[1][2] = 3;
    s.TeamPointsMarks[1][3] = 3;
    s.TeamPointsAccepted[1][4] = 1;
    ExpansionInputs in = BuildExpansionInputs(s, {});
    in.FileMode = true;
    in.FileText = "100\r\n111\r\n";
    EXPECT_EQ(KeptText(ReferenceExpand(in, {}, nullptr), 3), (std::vector<std::string>{"100", "111"}));
}

TEST(ReferenceWalk, StopEndsAtTheNextProgressPoint) {
    CurrentSystem s;
    SetTriples(s, 11);  // 177,147 columns: three progress points
    ExpansionInputs in = BuildExpansionInputs(s, {});
    int32_t stop = 0;
    int calls = 0;
    const ExpansionOutcome o = ReferenceExpand(in, [&](int64_t examined, int32_t, int32_t) { ++calls; EXPECT_EQ(examined, 50000); stop = 1; }, &stop);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(o.Stopped);
    EXPECT_EQ(o.Examined, 50000);
}

// ter.ter: the larger workers need every value they read; the smaller accept a sign ranking that
// ends after match 1.
TEST(ExpansionRankFiles, ShortRankingIsRefusedOrAcceptedByWorker) {
    const auto dir = std::filesystem::temp_directory_path() / ("vrel_rank_files_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name, int values) {
        std::ofstream f(dir / name);
        for (int i = 0; i < values; ++i) f << " " << (i % 3 == 0 ? 1 : i % 3 == 1 ? 2 : 4) << " \n";
    };
    write("terf3.ter", 13 * 27);
    write("terf4.ter", 13 * 81);
    struct Case { int n; int terValues; RankFileRead expected; };
    const Case cases[] = {
        {7, 5, RankFileRead::Ok},       {7, 2, RankFileRead::Short},  {13, 39, RankFileRead::Short},
        {13, 39 + 162, RankFileRead::Ok}, {11, 39, RankFileRead::Ok}, {9, 38, RankFileRead::Short},
        {7, 39 + 40, RankFileRead::Short}, {7, 39 + 81, RankFileRead::Ok},
    };
    for (const Case& c : cases) {
        write("ter.ter", c.terValues);
        ExpansionRankFiles ranks;
        EXPECT_EQ(ReadExpansionRankFiles(dir, ExpansionWorkerSettingsFor(c.n), ranks), c.expected) << c.n << " " << c.terValues;
    }
    {
        // A number of ter.ter that does not fit a byte fails the run; 255 still fits.
        for (const char* big : {" 300 ", " 256 ", " -1 "}) {
            std::ofstream(dir / "ter.ter") << " 1 \n" << big << "\n 4 \n";
            ExpansionRankFiles ranks;
            EXPECT_THROW(ReadExpansionRankFiles(dir, ExpansionWorkerSettingsFor(7), ranks), std::exception) << big;
        }
        // An item that is no number is a damaged file, never the end of it; a fraction is a number
        // and goes into its byte rounded, ties to even.
        for (const auto& [fraction, code] : {std::pair{" 2.5 ", 2}, std::pair{" 3.5 ", 4}, std::pair{" 1.6 ", 2}}) {
            std::ofstream(dir / "ter.ter") << " 1 \n" << fraction << "\n 4 \n";
            ExpansionRankFiles ranks;
            EXPECT_NO_THROW(ReadExpansionRankFiles(dir, ExpansionWorkerSettingsFor(7), ranks)) << fraction;
            EXPECT_EQ(ranks.SignOrder[1][1], code) << fraction;
        }
        for (const char* bad : {" abc ", " 12abc "}) {
            std::ofstream(dir / "ter.ter") << " 1 \n" << bad << "\n 4 \n";
            ExpansionRankFiles ranks;
            try {
                ReadExpansionRankFiles(dir, ExpansionWorkerSettingsFor(7), ranks);
                ADD_FAILURE() << bad << " was read";
            } catch (const RunFailure& e) {
                EXPECT_EQ(e.error(), RunError::TypeMismatch) << bad;
            }
        }
        std::ofstream(dir / "ter.ter") << " abc \n";
        ExpansionRankFiles unread;
        EXPECT_THROW(ReadExpansionRankFiles(dir, ExpansionWorkerSettingsFor(13), unread), RunFailure);
        std::ofstream(dir / "ter.ter") << " 1 \n 255 \n 4 \n 1 \n";
        ExpansionRankFiles ranks;
        EXPECT_EQ(ReadExpansionRankFiles(dir, ExpansionWorkerSettingsFor(7), ranks), RankFileRead::Ok);
        EXPECT_EQ(ranks.SignOrder[1][1], 255);
        write("ter.ter", 39 + 162);
    }
    write("terf4.ter", 13 * 81 - 1);
    ExpansionRankFiles ranks;
    EXPECT_EQ(ReadExpansionRankFiles(dir, ExpansionWorkerSettingsFor(11), ranks), RankFileRead::Short);
    std::filesystem::remove(dir / "terf3.ter");
    EXPECT_THROW(ReadExpansionRankFiles(dir, ExpansionWorkerSettingsFor(11), ranks), std::exception);
    std::filesystem::remove_all(dir);
}

// The run and the picchetto distance read one ter.ter alike: a number in any form it is written in
// is read by both; a damaged one ends the run with its error and leaves the distance unscaled.
TEST(ExpansionRankFiles, TheRunAndTheDistanceReadTheSameNumbers) {
    const auto dir = std::filesystem::temp_directory_path() / ("vrel_rank_numbers_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case { const char* item; RunError error; bool read; };
    const Case cases[] = {
        {" 1 ", {}, true},    {" 1.0 ", {}, true}, {" 1e0 ", {}, true}, {" 10E-1 ", {}, true},
        {" abc ", RunError::TypeMismatch, false}, {" 12abc ", RunError::TypeMismatch, false},
        {" 1.4 ", {}, true},  {" 1e ", RunError::TypeMismatch, false},
        {" 256 ", RunError::Overflow, false},     {" -1 ", RunError::Overflow, false},
        {" 1e400 ", RunError::Overflow, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        {
            std::ofstream f(dir / "ter.ter");
            f << c.item << "\n 2 \n 4 \n";
            for (int m = 2; m <= 13; ++m) f << " 1 \n 2 \n 4 \n";
        }
        ExpansionRankFiles ranks;
        try {
            ReadExpansionRankFiles(dir, ExpansionWorkerSettingsFor(7), ranks);
            EXPECT_TRUE(c.read);
            EXPECT_EQ(ranks.SignOrder[1][0], 1);
        } catch (const RunFailure& e) {
            EXPECT_FALSE(c.read);
            EXPECT_EQ(e.error(), c.error);
        }
        PicchettoDeviationTable deviation;
        Multiuso::ComputePicchettoDeviation(dir / "ter.ter", Picchetto{}, 13, deviation);
        EXPECT_EQ(deviation.PicchettoBaseSigns[1], c.read ? 1 : 0);
        EXPECT_EQ(deviation.PicchettoBaseSigns[13], c.read ? 1 : 0);
    }
    std::filesystem::remove_all(dir);
}

// A rank file larger than any rank file is refused before it is read, as its other readers refuse
// it: the run ends as without the file, whatever numbers the file begins with.
TEST(ExpansionRankFiles, ARankFilePastItsBoundEndsTheRunAsAMissingOne) {
    const auto dir = std::filesystem::temp_directory_path() / ("vrel_rank_bound_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::pair<const char*, int> rankFiles[] = {{"ter.ter", 39 + 162}, {"terf3.ter", 13 * 27}, {"terf4.ter", 13 * 81}};
    auto writeAll = [&] {
        for (const auto& [name, values] : rankFiles) {
            std::ofstream f(dir / name);
            for (int i = 0; i < values; ++i) f << " " << (i % 3 == 0 ? 1 : i % 3 == 1 ? 2 : 4) << " \n";
        }
    };
    for (const auto& [name, values] : rankFiles) {
        SCOPED_TRACE(name);
        writeAll();
        ExpansionRankFiles ranks;
        ASSERT_EQ(ReadExpansionRankFiles(dir, ExpansionWorkerSettingsFor(13), ranks), RankFileRead::Ok);
        std::ofstream(dir / name, std::ios::app) << std::string(core::files::ReadBounds::RankFile.Bytes(), ' ');
        try {
            ReadExpansionRankFiles(dir, ExpansionWorkerSettingsFor(13), ranks);
            ADD_FAILURE() << "read";
        } catch (const RunFailure& e) {
            EXPECT_EQ(e.error(), RunError::FileNotFound);
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(ExpansionWorkerSettings, NamesAndDifferencesByMatchCount) {
    EXPECT_EQ(ExpansionWorkerSettingsFor(13).Name, "Sviluppos13");
    EXPECT_EQ(ExpansionWorkerSettingsFor(11).Name, "SviluppoS11");
    EXPECT_EQ(ExpansionWorkerSettingsFor(9).Name, "SviluppoS09");
    EXPECT_EQ(ExpansionWorkerSettingsFor(7).Name, "SviluppoS07");
    EXPECT_EQ(ExpansionWorkerSettingsFor(3).Name, "SviluppoS03");
    EXPECT_EQ(ExpansionWorkerSettingsFor(13).FuturoFourthLength, 81);
    EXPECT_EQ(ExpansionWorkerSettingsFor(11).FuturoTripleLists, 0);
    EXPECT_EQ(ExpansionWorkerSettingsFor(5).FuturoTripleLists, 3);
}

}  // namespace

namespace {

// The seven-match examples: a group counts only inside its window, the sum of the match numbers of
// one sign, and the statistics of a stored column.
TEST(ReferenceWalk, SevenMatchExamples) {
    struct WindowCase { int da, a, value; };
    for (const WindowCase& c : {WindowCase{3, 5, 0}, WindowCase{4, 6, 1}}) {
        CurrentSystem s;
        SetForecast(s, "1XX1XX2");
        OpenWindows(s);
        s.ConditionTable[32][kCellDa] = c.da;
        s.ConditionTable[32][kCellA] = c.a;
        AcceptOnly(s, 32, {c.value});
        EXPECT_EQ(Reference(s).Kept.size(), 1u) << c.da;
    }
    CurrentSystem s;
    SetForecast(s, "X1X2X11");
    s.ConditionActive[118] = 1;
    s.Sum91Cells[9][2] = 1;
    EXPECT_EQ(Reference(s).Kept.size(), 1u);
    s.Sum91Cells[9][2] = 0;
    s.Sum91Cells[10][2] = 1;
    EXPECT_TRUE(Reference(s).Kept.empty());

    CurrentSystem t;
    SetForecast(t, "1X22X11");
    const ExpansionOutcome o = Reference(t);
    EXPECT_EQ(o.XSignCounts[2] + o.XSignCounts[5], 2);
    EXPECT_EQ(o.TwoSignCounts[3] + o.TwoSignCounts[4], 2);
    EXPECT_EQ(o.InterruptionCounts[4], 1);
    EXPECT_EQ(o.SignMixCounts[3][2], 1);
}

}  // namespace
