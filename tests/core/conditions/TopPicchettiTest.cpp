/*
 * Checks a simulation that draws random result columns from the 1, X and 2 fractions of the
 * matches, counts the values each condition slot takes, and ranks them into text files under top5.
 * The pure helpers (drawing, ranking, labels, file names) come first, then counting alone, then
 * whole runs that write and read back files. Most tests own a TopFolder, whose input points at its
 * own tables, so a test changes a window by editing the table before the run. The last two tests
 * start from a whole program instead and check which ranking is shown and how the input is built.
 */
#include "core/conditions/TopPicchetti.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "core/app/Files.h"
#include "core/app/Text.h"

namespace {

namespace fs = std::filesystem;
namespace tp = core::conditions;

// A scratch folder plus a complete run input. The input holds the addresses of this object's table
// and delays, so it must be used in place: a copy would still point at the first object's tables.
struct TopFolder {
    fs::path folder;
    core::ConditionTableRows table{};
    core::SignDelayTable delays{};
    tp::TopInput input;

    TopFolder() {
        // Test name and process id together keep apart test processes that run at the same time.
        folder = fs::temp_directory_path() /
                 ("vrel-top-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                  std::to_string(::getpid()));
        // A run that was killed never reached the destructor, so a leftover folder with the same
        // name has to go before the files are set up.
        fs::remove_all(folder);
        fs::create_directories(folder / "top5");
        input.MatchCount = 13;
        input.ConditionTable = &table;
        input.SignDelays = &delays;
        Picchetto(0.40, 0.30);
    }
    ~TopFolder() { fs::remove_all(folder); }
    void Picchetto(double one, double draw) {
        // Gives all matches the same fractions; the 2 takes what is left, so 0.40 and 0.30 leave
        // 0.30.
        for (auto& m : input.Fractions) m = {one, draw, 1.0 - one - draw};
    }
    // A file that cannot be read gives "<missing>", which a test can tell apart from an empty
    // file.
    std::string Read(std::string_view relative) const { return core::files::ReadText(folder / relative, core::files::ReadBounds::PlayedRegister).value_or("<missing>"); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next call reads it. Folders are not created here; only top5 exists beforehand.
    void Write(std::string_view relative, std::string_view text) const { std::ofstream(folder / relative, std::ios::binary) << text; }
};

TEST(TopPicchetti, DrawsFollowTheThresholds) {
    // The sign is a bit: 1 for the 1, 2 for the X, 4 for the 2. Each threshold belongs to the
    // range above it: with 0.40 and 0.30, r = 0.3999 gives 1, r = 0.40 gives 2 and r = 0.70 gives
    // 4.
    struct Case { double one, draw, r; int32_t sign; };
    const Case cases[] = {
        {1.00, 0.00, 0.0, 1}, {1.00, 0.00, 0.999999, 1}, {0.00, 0.00, 0.0, 4}, {0.00, 0.00, 0.999999, 4},
        {0.40, 0.30, 0.0, 1}, {0.40, 0.30, 0.3999, 1}, {0.40, 0.30, 0.40, 2}, {0.40, 0.30, 0.6999, 2}, {0.40, 0.30, 0.70, 4},
    };
    for (const auto& c : cases) {
        tp::PicchettoFractions f{};
        f[1] = {c.one, c.draw, 1 - c.one - c.draw};
        const auto t = tp::ComputeThresholds(f);
        EXPECT_EQ(tp::DrawSign(c.r, t.One[1], t.OneOrDraw[1]), c.sign) << c.one << " " << c.r;
    }
    // The generator is part of the results: pinned, and uniform enough to follow a picchetto.
    EXPECT_EQ(tp::TopDrawBits(0), tp::TopDrawBits(0));
    // A changed generator would change every stored ranking without any other error, so one exact
    // output is fixed here.
    EXPECT_EQ(tp::TopDrawBits(12345), 0x85e5f00f79481d46ull) << std::hex << tp::TopDrawBits(12345);
    double sum = 0;
    for (uint64_t i = 0; i < 100'000; ++i) {
        const double u = tp::TopDrawUnit(i);
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        sum += u;
    }
    // The mean of 100,000 uniform draws has a standard error near 0.0009, so 0.005 leaves more
    // than five of them.
    EXPECT_NEAR(sum / 100'000, 0.5, 0.005);
}

TEST(TopPicchetti, RankingOrderAndLabels) {
    std::array<int32_t, 15> counts{};
    counts[3] = 10;
    counts[4] = 10;
    counts[9] = 40;
    const auto ranked = tp::RankCounts(counts);
    ASSERT_EQ(ranked.size(), 15u);
    EXPECT_EQ(ranked[0].Value, 9);
    // Shares are percentages of all drawn columns: 40 of 400,000 is 0.01.
    EXPECT_DOUBLE_EQ(ranked[0].Percent, 0.01);
    EXPECT_EQ(ranked[1].Value, 3);  // equal shares: the smaller value first
    EXPECT_EQ(ranked[2].Value, 4);
    // Values never drawn leave their ranks as value 0 with share 0, so the list keeps its 15
    // entries.
    for (std::size_t r = 3; r < 15; ++r) {
        EXPECT_EQ(ranked[r].Value, 0);
        EXPECT_EQ(ranked[r].Percent, 0);
    }
    // Each count is one digit, with A to E for 10 to 14, and the third is 14 less the other two.
    // It stops at 0: 12 and 5 would leave -3.
    EXPECT_EQ(tp::FormulaLabel(4, 5), "4 5 5");
    EXPECT_EQ(tp::FormulaLabel(0, 0), "0 0 E");
    EXPECT_EQ(tp::FormulaLabel(10, 4), "A 4 0");
    EXPECT_EQ(tp::FormulaLabel(12, 5), "C 5 0");
    // The cell has a decimal comma and two decimals, but 100 gets only one.
    EXPECT_EQ(tp::ShareCell(" 100 "), "100,0");
    EXPECT_EQ(tp::ShareCell(" 7.5 "), "7,50");
}

TEST(TopPicchetti, FileNamesNeverCollide) {
    EXPECT_EQ(tp::PerSlotFileName(15, 2, 1, 13), "top5/top5cond15_2_1_13.txt");
    EXPECT_EQ(tp::JoinedPerSlotFileName(15, 2, 1, 13), "top5/top5cond152113.txt");
    // Without separators 1,4,1,13 and 14,1,1,3 both run together as 14113; the underscores keep
    // them apart.
    EXPECT_EQ(tp::JoinedPerSlotFileName(1, 4, 1, 13), tp::JoinedPerSlotFileName(14, 1, 1, 3));
    EXPECT_NE(tp::PerSlotFileName(1, 4, 1, 13), tp::PerSlotFileName(14, 1, 1, 3));

    // An older joined file is read for the slot whose block it holds, and only for that one.
    TopFolder t;
    // The header names the slot that owns the block. It is what lets slot 14 accept this file and
    // slot 1, which leads to the same joined name, refuse it.
    std::string block = " 14 \r\n";
    for (int r = 0; r < 15; ++r) block += r < 2 ? " 50 \r\n " + std::to_string(r + 5) + " \r\n" : " 0 \r\n 0 \r\n";
    t.Write("top5/top5cond14113.txt", block);
    const auto own = tp::LoadPerSlotRanking(t.folder, 14, 1, 1, 3);
    EXPECT_EQ(own.Values[0], 5);
    EXPECT_EQ(own.Values[1], 6);
    // Rank 3 is 0 here but rank 2 is 6; a ranking is unusable when both are 0.
    EXPECT_TRUE(tp::IsUsableRanking(own));
    EXPECT_FALSE(tp::IsUsableRanking(tp::LoadPerSlotRanking(t.folder, 1, 4, 1, 13)));
    EXPECT_FALSE(tp::IsUsableRanking(tp::LoadPerSlotRanking(t.folder, 2, 2, 1, 13)));  // no file
}

TEST(TopPicchetti, PerSlotRunOfASureOne) {
    TopFolder t;
    t.Picchetto(1.0, 0.0);
    // A row without a Passo gets the default window, written back through the input's pointer. The
    // file name above already uses that window: 1, 1, 13.
    t.table[8][core::kCellPasso] = 0;  // filled in by the run
    const auto file = tp::PerSlotFileName(8, 1, 1, 13);
    ASSERT_EQ(tp::ElaborateTopPicchetti(t.folder, t.input, 8, 8, file), tp::TopOutcome::Completed);
    EXPECT_EQ(t.table[8][core::kCellPasso], 1);
    EXPECT_EQ(t.table[8][core::kCellA], 13);
    int32_t header = 0;
    const auto ranking = tp::LoadTopBlocks(t.folder, file, 1, 8, &header);
    EXPECT_EQ(header, 8);
    EXPECT_EQ(ranking.Values[0], 13);
    EXPECT_EQ(tp::ShareCell(ranking.Shares[0]), "100,0");
    for (std::size_t r = 1; r < 15; ++r) EXPECT_EQ(ranking.Values[r], 0);
    EXPECT_FALSE(tp::IsUsableRanking(ranking));  // ranks 2 and 3 hold 0
    // The formulas: every column is thirteen 1 and no X.
    const auto escluse = core::text::SplitLines(t.Read("top5/escluse.txt"));
    // One header line, then a share and a label for each pair of counts 0..14: 1 + 2 * 225 = 451.
    ASSERT_EQ(escluse.size(), 451u);
    EXPECT_EQ(escluse[0], "1");
    EXPECT_EQ(escluse[1], " 100 ");
    // D is the thirteen 1. The last digit is 14 - 0 - 13 = 1, since labels count to 14 even when
    // 13 matches are played.
    EXPECT_EQ(escluse[2], "0 D 1");
    EXPECT_EQ(escluse[4], "0 0 E");
    // A run of a single slot does not write the delay file; the full run does.
    EXPECT_EQ(t.Read("top5/ritardo.txt"), "<missing>");
}

TEST(TopPicchetti, CountsAreTheSameOnAnyNumberOfThreadsAndRuns) {
    TopFolder t;
    // The last three cells are Passo, Da and A.
    for (auto& row : t.table) row = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 13};
    t.table[15][core::kCellPasso] = 2;
    tp::TopCounts one, many, again;
    tp::TopHooks single;
    single.Threads = 1;
    tp::TopHooks seven;
    seven.Threads = 7;
    ASSERT_EQ(tp::CountTopPicchetti(t.input, 1, 15, one, single), tp::TopOutcome::Completed);
    ASSERT_EQ(tp::CountTopPicchetti(t.input, 1, 15, many, seven), tp::TopOutcome::Completed);
    ASSERT_EQ(tp::CountTopPicchetti(t.input, 1, 15, again), tp::TopOutcome::Completed);
    EXPECT_EQ(one.Conditions, many.Conditions);
    EXPECT_EQ(one.Formulas, many.Formulas);
    EXPECT_EQ(one.Conditions, again.Conditions);
    for (int slot : {1, 2, 3, 4, 5, 8, 14, 15}) {
        // Each drawn column adds one to exactly one value of a measured slot, so the slot's counts
        // must add up to the number of columns.
        int32_t total = 0;
        for (int32_t c : one.Conditions[static_cast<std::size_t>(slot)]) total += c;
        EXPECT_EQ(total, tp::kTopDrawnColumns) << slot;
    }
    for (int32_t c : one.Conditions[6]) EXPECT_EQ(c, 0);  // no evaluator
    // Slot 8 (ones) on 13 matches at 40 per cent: the mean lies near 5.2.
    double mean = 0;
    for (int v = 0; v <= 14; ++v) mean += v * static_cast<double>(one.Conditions[8][static_cast<std::size_t>(v)]);
    // 13 * 0.40 = 5.2. The standard error over 400,000 columns is about 0.003, so 0.02 is wide
    // enough for chance and still shows a wrong threshold.
    EXPECT_NEAR(mean / tp::kTopDrawnColumns, 5.2, 0.02);
}

TEST(TopPicchetti, FullRunGivesCompanionsTheLongestRunOfTheFirstSlotsEvaluation) {
    TopFolder t;
    for (auto& row : t.table) row = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 13};
    // Slot 15 ("Interruzioni" consecutive) has a window of its own, which the full run ignores.
    t.table[15] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 5, 9};
    tp::TopCounts full, own;
    ASSERT_EQ(tp::CountTopPicchetti(t.input, 1, tp::kTopLastSlot, full), tp::TopOutcome::Completed);
    ASSERT_EQ(tp::CountTopPicchetti(t.input, 15, 15, own), tp::TopOutcome::Completed);
    // Slot 15 now has slot 14's window, so counting it alone must give what the full run gave it,
    // while its own 2, 5, 9 window gave something else.
    t.table[15] = t.table[14];
    tp::TopCounts shared;
    ASSERT_EQ(tp::CountTopPicchetti(t.input, 15, 15, shared), tp::TopOutcome::Completed);
    EXPECT_EQ(full.Conditions[15], shared.Conditions[15]);
    EXPECT_NE(full.Conditions[15], own.Conditions[15]);
    EXPECT_EQ(full.Conditions[98], (std::array<int32_t, 15>{}));
    // Every ranking at once, on one core, counts exactly what every core counts.
    tp::TopCounts single;
    tp::TopHooks one;
    one.Threads = 1;
    // Puts back the window that the first full run had, so that the two runs differ only in the
    // number of threads.
    t.table[15] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 5, 9};
    ASSERT_EQ(tp::CountTopPicchetti(t.input, 1, tp::kTopLastSlot, single, one), tp::TopOutcome::Completed);
    EXPECT_EQ(single.Conditions, full.Conditions);
    EXPECT_EQ(single.Formulas, full.Formulas);
}

TEST(TopPicchetti, StopLeavesEveryFileAlone) {
    TopFolder t;
    t.Write("top5/top5cond.txt", "old");
    t.Write("top5/escluse.txt", "old");
    std::vector<int32_t> progress;
    tp::TopHooks hooks;
    hooks.Progress = [&](int32_t done) { progress.push_back(done); };
    // The stop is asked for after the third report. The vector has no lock, so the test relies on
    // the two callbacks not running at the same moment.
    hooks.StopRequested = [&] { return progress.size() == 3; };
    EXPECT_EQ(tp::ElaborateTopPicchetti(t.folder, t.input, 1, tp::kTopLastSlot, tp::kTopConditionsFile, hooks), tp::TopOutcome::Stopped);
    // Reports come every 50,000 columns, and none may follow the stop.
    EXPECT_EQ(progress, (std::vector<int32_t>{50'000, 100'000, 150'000}));
    EXPECT_EQ(t.Read("top5/top5cond.txt"), "old");
    EXPECT_EQ(t.Read("top5/escluse.txt"), "old");
}

TEST(TopPicchetti, FullRunRewritesTheResults) {
    TopFolder t;
    for (auto& row : t.table) row = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 13};
    // A ranking left from an earlier run of one slot. The full run must remove it, while
    // salvacv.tx1 holds saved records and must stay.
    t.Write("top5/top5cond15_2_1_13.txt", "old");
    t.Write("top5/salvacv.tx1", "kept");
    std::vector<int32_t> progress;
    tp::TopHooks hooks;
    hooks.Progress = [&](int32_t done) { progress.push_back(done); };
    ASSERT_EQ(tp::ElaborateTopPicchetti(t.folder, t.input, 1, tp::kTopLastSlot, tp::kTopConditionsFile, hooks), tp::TopOutcome::Completed);
    EXPECT_EQ(progress.size(), 8u);
    EXPECT_FALSE(fs::exists(t.folder / "top5/top5cond15_2_1_13.txt"));
    EXPECT_EQ(t.Read("top5/salvacv.tx1"), "kept");
    const std::string first = t.Read("top5/top5cond.txt");
    // 141 blocks, each with a header and 15 pairs of share and value: 1 + 2 * 15 = 31 lines.
    EXPECT_EQ(core::text::SplitLines(first).size(), 141u * 31);
    EXPECT_EQ(core::text::SplitLines(t.Read("top5/ritardo.txt")).size(), 4u * 283);
    // Delays all 0: every column has the delay sum 0.
    EXPECT_EQ(core::text::SplitLines(t.Read("top5/ritardo.txt"))[1], " 100 ");

    // The last argument is how many further blocks to read, so 14 and 1 give two rows. Asking for
    // 141 and 1 fails, as there is no block 142.
    const auto rows = tp::LoadTopConditions(t.folder, 14, 1);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_TRUE(tp::IsUsableRanking((*rows)[0]));
    const auto unmeasured = tp::LoadTopConditions(t.folder, 6, 0);
    ASSERT_TRUE(unmeasured);
    EXPECT_FALSE(tp::IsUsableRanking((*unmeasured)[0]));
    EXPECT_FALSE(tp::LoadTopConditions(t.folder, 141, 1));  // past the last block

    ASSERT_EQ(tp::ElaborateTopPicchetti(t.folder, t.input, 1, tp::kTopLastSlot, tp::kTopConditionsFile), tp::TopOutcome::Completed);
    EXPECT_EQ(t.Read("top5/top5cond.txt"), first);

    EXPECT_TRUE(tp::DeleteTopFiles(t.folder));
    EXPECT_FALSE(tp::LoadTopConditions(t.folder, 1, 0));
    EXPECT_EQ(t.Read("top5/salvacv.tx1"), "kept");

    // An old ranking that cannot go would stand beside the new ones: the full run fails.
    fs::create_directories(t.folder / "top5" / "top5cond15_2_1_13.txt" / "x");
    EXPECT_FALSE(tp::DeleteTopFiles(t.folder));
    EXPECT_EQ(tp::ElaborateTopPicchetti(t.folder, t.input, 1, tp::kTopLastSlot, tp::kTopConditionsFile), tp::TopOutcome::Failed);
}

}  // namespace

#include "../app/TempProgram.h"
#include "core/program/Program.h"

namespace {

// One block of a ranking file: the slot, then (share, value) for ranks 1..15.
std::string RankBlock(int slot, std::initializer_list<std::pair<const char*, int>> ranks) {
    std::string out = std::to_string(slot) + "\r\n";
    int written = 0;
    for (const auto& [share, value] : ranks) {
        out += std::string(share) + "\r\n" + std::to_string(value) + "\r\n";
        ++written;
    }
    for (; written < 15; ++written) out += " 0 \r\n 0 \r\n";
    return out;
}

// Walks one slot through the three modes: the standard window needs no file of its own, another
// window without a usable file is Missing, and a usable file gives Window.
TEST(TopPicchettiPanel, TheShownSlotsWindowChoosesItsRanking) {
    vrel_test::TempProgram t("top-panel");
    auto& p = t.program;
    p.system.MatchCount = 13;
    auto& row = p.system.ConditionTable[3];
    row[core::kCellPasso] = 1, row[core::kCellDa] = 1, row[core::kCellA] = 13;
    EXPECT_EQ(tp::ChooseTopRanking(p, 3).Mode, tp::TopPanelMode::Default);

    row[core::kCellA] = 12;  // Passo 1, Da 1, A 12: a window of its own, not elaborated yet
    EXPECT_EQ(tp::ChooseTopRanking(p, 3).Mode, tp::TopPanelMode::Missing);
    t.Write(tp::PerSlotFileName(3, 1, 1, 12), RankBlock(3, {{" 40.5 ", 2}, {" 30 ", 0}, {" 0 ", 0}}));
    EXPECT_EQ(tp::ChooseTopRanking(p, 3).Mode, tp::TopPanelMode::Missing) << "ranks 2 and 3 at 0 count as missing";
    // Replaces the same file, so the next call has to read the disk again to see the change.
    t.Write(tp::PerSlotFileName(3, 1, 1, 12), RankBlock(3, {{" 40.5 ", 2}, {" 30 ", 1}, {" 20 ", 3}}));
    const auto view = tp::ChooseTopRanking(p, 3);
    ASSERT_EQ(view.Mode, tp::TopPanelMode::Window);
    EXPECT_EQ(view.Ranking.Values[0], 2);
    EXPECT_EQ(tp::ShareCell(view.Ranking.Shares[0]), "40,50");
}

// Settings count matches from 0 and the input from 1, so entry 13 becomes match 14. It is copied
// although only 9 matches are played.
TEST(TopPicchettiPanel, TheInputIsThePicchettoInUseMatchByMatch) {
    vrel_test::TempProgram t("top-input");
    auto& p = t.program;
    p.system.MatchCount = 9;
    p.settings.PicchettoPercentages[0] = {0.5f, 0.25f, 0.25f};
    p.settings.PicchettoPercentages[13] = {0.1f, 0.2f, 0.7f};
    const auto in = tp::TopInputOf(p);
    EXPECT_EQ(in.MatchCount, 9);
    EXPECT_DOUBLE_EQ(in.Fractions[1][0], 0.5);  // match 1
    // The setting is a float widened to double, so it must be compared with 0.7f; a plain 0.7
    // differs by about 0.00000001.
    EXPECT_DOUBLE_EQ(in.Fractions[14][2], 0.7f);
    // The pointer leads to the program's own table, not a copy, so windows filled in by a run
    // reach the program and the program must outlive the input.
    EXPECT_EQ(in.ConditionTable, &p.system.ConditionTable);
}

}  // namespace
