/*
 * Checks how the user's choice among ten picchetto boxes is saved, read back and averaged, and how
 * the Top 5+5 data is loaded and kept. Rankings per slot become a table of ranks per feature,
 * saved records are appended, counted and deleted, and the window state and contest label are read
 * from text files. Tests that touch the disk each use a SelectionFolder, write files there by hand
 * or through the code, and compare what is read back. The closing test drives the saved records to
 * their limits in number and in bytes, where an append must fail and change nothing.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "core/program/Program.h"
#include "core/conditions/TopFivePlusFive.h"
#include "core/conditions/TopSelection.h"
#include "core/system/CaricaSistema.h"

namespace fs = std::filesystem;
namespace t5 = core::Top5Picchetti;

namespace {

// Gives a test its own folder with an empty top5 inside and removes it at the end, even when an
// ASSERT leaves the test early.
struct SelectionFolder {
    fs::path path;
    SelectionFolder() {
        path = fs::temp_directory_path() /
               ("vrel-topsel-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path / "top5");
    }
    ~SelectionFolder() { fs::remove_all(path); }
    void Write(const std::string& relative, const std::string& text) const { std::ofstream(path / relative, std::ios::binary) << text; }
    // A missing file reads as an empty string.
    std::string Read(const std::string& relative) const {
        std::ifstream in(path / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST(TopSelection, FileTextAndReadingBack) {
    struct Case {
        std::vector<int> boxes;
        const char* text;
    };
    const Case cases[] = {
        {{2, 5}, " 2 \r\n 2 \r\n 2 \r\n 5 \r\n 5 \r\n 5 \r\n 5 \r\n 5 \r\n 5 \r\n"},
        {{1}, " 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n"},
        {{10}, " 10 \r\n"},
    };
    SelectionFolder f;
    for (const auto& c : cases) {
        t5::Selection s{};
        for (int b : c.boxes) s[static_cast<std::size_t>(b)] = true;
        EXPECT_EQ(t5::SelectionFileText(s), c.text);
        ASSERT_TRUE(t5::SaveSelection(f.path, s));
        // All cases share one file, so a save must replace it: after boxes 2 and 5, saving box 1
        // must bring back box 1 alone.
        EXPECT_EQ(t5::LoadSelection(f.path), s);
    }
    f.Write("top5/Top5.txt", " 3 \r\n 42 \r\n 7 \r\n");  // numbers outside 1..10 are ignored
    const auto s = t5::LoadSelection(f.path);
    EXPECT_TRUE(s[3] && s[7]);
    EXPECT_EQ(std::count(s.begin(), s.end(), true), 2);
    fs::remove(f.path / "top5/Top5.txt");
    EXPECT_EQ(t5::LoadSelection(f.path), t5::Selection{});
}

TEST(TopSelection, AverageRoundsHalfToEvenAndTwoTakesTheRest) {
    // Indexed by box, then match, both from 1. Entry 0 stays unused so that box numbers need no
    // shift.
    std::array<t5::PicchettoTable, t5::kBoxes + 1> t{};
    t[1][1] = {40, 30, 30};
    t[2][1] = {45, 30, 25};
    t[1][2] = {50, 25, 25};
    t[2][2] = {51, 27, 22};
    t5::Selection s{};
    s[1] = s[2] = true;
    const auto avg = t5::AveragePicchetti(t, s);
    // The 2 is not averaged but is what is missing to 100: 100 - 42 - 30 = 28. This keeps each row
    // at 100 after rounding.
    EXPECT_EQ(avg[1], (std::array<int32_t, 3>{42, 30, 28}));  // 42.5 -> 42
    // The 1 averages 50 and 51, the X averages 25 and 27, and the 2 gets 100 - 50 - 26 = 24.
    EXPECT_EQ(avg[2], (std::array<int32_t, 3>{50, 26, 24}));  // 50.5 -> 50, 26
    // Nothing chosen: the technical picchetto as stored.
    EXPECT_EQ(t5::AveragePicchetti(t, t5::Selection{})[2], (std::array<int32_t, 3>{50, 25, 25}));
}

TEST(TopSelection, AvailabilityNeverCreatesAFile) {
    SelectionFolder f;
    EXPECT_FALSE(t5::PicchettoAvailable(f.path, 4));
    // Asking must not leave an empty file behind.
    EXPECT_FALSE(fs::exists(f.path / "PN4.qm2"));
    f.Write("PN4.qm2", "");
    // An empty file holds no picchetto, so existing is not enough to be available.
    EXPECT_FALSE(t5::PicchettoAvailable(f.path, 4));
    f.Write("PN4.qm2", " 50 , 30 , 20 \r\n");
    EXPECT_TRUE(t5::PicchettoAvailable(f.path, 4));
    // Three rows are asked for and the file has one; the short file is no error.
    const auto t = t5::ReadPicchettoFile(f.path / "PN4.qm2", 3);
    EXPECT_EQ(t[1], (std::array<int32_t, 3>{50, 30, 20}));
    EXPECT_EQ(t[2], (std::array<int32_t, 3>{0, 0, 0}));  // rows not read stay 0
    // 4 matches need 750 of extra height, and a full 14 need none.
    EXPECT_EQ(t5::ExtraRowHeight(4) + 300, 1050);
    EXPECT_EQ(t5::ExtraRowHeight(14), 0);
}

// ---- Top 5+5

core::conditions::TopRankingTexts Block(std::vector<std::pair<const char*, int>> rows) {
    core::conditions::TopRankingTexts b;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        b.Shares[i] = rows[i].first;
        b.Values[i] = rows[i].second;
    }
    for (std::size_t i = rows.size(); i < 15; ++i) b.Shares[i] = " 0 ";
    return b;
}

TEST(TopFivePlusFive, RankTableIsIndexedBySlot) {
    core::CurrentSystem s;
    std::vector<core::conditions::TopRankingTexts> blocks(141, Block({}));
    // Blocks count from 0 and slots from 1. Features follow the slots up to 5, then skip two: slot
    // 8 is feature 6, slot 9 is feature 7 and slot 97 is feature 95.
    for (int slot = 1; slot <= 97; ++slot) blocks[static_cast<std::size_t>(slot - 1)] = Block({{" 40,5 ", 3}, {" 30 ", 4}, {" 20 ", 2}});
    // Slot 5 always measures 0: one value, no second row. It must not shift the later features.
    blocks[4] = Block({{" 100 ", 0}});
    // If reading stopped at the comma, both shares would be 0 and the values would look absent.
    blocks[7] = Block({{"0,75", 9}, {"0,25", 1}});  // slot 8, feature 6: decimal commas
    ASSERT_TRUE(core::Top15::LoadRankTable(blocks, s));
    EXPECT_EQ(s.TopFivePlusFiveRanks[5][1], 0);
    // The share decides whether a rank exists, not the value: 0 with share 100 is a real value,
    // while a rank with share 0 becomes kNoValue.
    EXPECT_EQ(s.TopFivePlusFiveRanks[5][2], core::Top15::kNoValue);
    EXPECT_EQ(s.TopFivePlusFiveRanks[6][1], 9);
    EXPECT_EQ(s.TopFivePlusFiveRanks[6][2], 1);
    EXPECT_EQ(s.TopFivePlusFiveRanks[7][1], 3);  // slot 9
    EXPECT_EQ(s.TopFivePlusFiveRanks[95][3], 2);
    EXPECT_EQ(s.TopFivePlusFiveRanks[95][4], core::Top15::kNoValue);
    // The search goes from value to rank: feature 95 holds 3, 4, 2, so 4 is at rank 2, and 7 is in
    // no rank.
    EXPECT_EQ(core::Top15::FindFeatureRank(s, 95, 4), 2);
    EXPECT_EQ(core::Top15::FindFeatureRank(s, 95, 7), core::Top15::kNoRank);
    // No ranking at all: the table stored with the system stays.
    EXPECT_FALSE(core::Top15::LoadRankTable(std::vector<core::conditions::TopRankingTexts>(141, Block({})), s));
    EXPECT_EQ(s.TopFivePlusFiveRanks[6][2], 1);
}

TEST(TopFivePlusFive, SavedRecordsAppendDeleteAndCount) {
    SelectionFolder f;
    core::CurrentSystem s;
    core::CaricaSistema::ResetSystem(s);
    core::Top15::SavedRecord a, b;
    a.Label = "23/07";
    b.Label = "24/07";
    for (int i = 1; i <= core::Top15::kFeatures; ++i) {
        // Gives ranks 2, 3, 1 in turn, so the first three features cover each rank once.
        a.Ranks[static_cast<std::size_t>(i)] = 1 + i % 3;
        b.Ranks[static_cast<std::size_t>(i)] = core::Top15::kNoRank;
    }
    ASSERT_TRUE(core::Top15::AppendSavedRecord(f.path, a));
    ASSERT_TRUE(core::Top15::AppendSavedRecord(f.path, b));
    auto records = core::Top15::ReadSavedRecords(f.path);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Label, "23/07");
    // Features 1..3 chosen (slots 1..3): ranks 2, 3, 1; rank 3 without an upper limit.
    for (int slot = 1; slot <= 3; ++slot) s.TopFivePlusFiveSelected[static_cast<std::size_t>(slot)] = static_cast<uint8_t>(slot);
    s.TopFivePlusFiveRankMax[1] = 5;
    s.TopFivePlusFiveRankMax[2] = 5;
    const auto col = core::Top15::RecordStatistics(records[0], s);
    // Ranks 1 and 2 have a limit and one chosen feature each. Rank 3 has none, so its cell stays
    // empty and does not enter the total: 1 + 1 = 2.
    EXPECT_EQ(col.Counts[1], std::optional<int32_t>(1));
    EXPECT_EQ(col.Counts[2], std::optional<int32_t>(1));
    EXPECT_EQ(col.Counts[3], std::nullopt);
    EXPECT_EQ(col.Total, 2);
    // Records to delete are numbered from 1, so this removes records[0].
    ASSERT_TRUE(core::Top15::DeleteSavedRecord(f.path, 1));
    records = core::Top15::ReadSavedRecords(f.path);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Label, "24/07");
    // After a delete the two files hold the same text.
    EXPECT_EQ(f.Read("top5/salvacv.tx2"), f.Read("top5/salvacv.tx1"));
    // Deleting the last record is allowed and leaves an empty list.
    ASSERT_TRUE(core::Top15::DeleteSavedRecord(f.path, 1));
    EXPECT_TRUE(core::Top15::ReadSavedRecords(f.path).empty());
}

TEST(TopFivePlusFive, StateFileAndContestLabel) {
    SelectionFolder f;
    core::Top15::WindowState w;
    w.SelectionUnlocked = 1;
    w.Column[1] = 3;
    w.Column[14] = 2;
    w.ChosenCount = 12;
    ASSERT_TRUE(core::Top15::WriteWindowState(f.path, w));
    const auto back = core::Top15::ReadWindowState(f.path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->SelectionUnlocked, 1);
    EXPECT_EQ(back->Column, w.Column);
    EXPECT_EQ(back->ChosenCount, 12);
    // For 3 matches the reader passes 3 lines of percentages and 6 team names to reach the contest
    // number; 23 and the year 2007 make "23/07".
    f.Write("picchetto.qmg", " 50 , 30 , 20 \r\n 40 , 30 , 30 \r\n 33 , 33 , 34 \r\n\"Roma\"\r\n\"Lazio\"\r\n\"Inter\"\r\n\"Milan\"\r\n\"Bari\"\r\n\"Lecce\"\r\n 23 \r\n\"12/05/2007\"\r\n");
    EXPECT_EQ(core::Top15::ReadContestLabel(f.path / "picchetto.qmg", 3), "23/07");
    EXPECT_EQ(core::Top15::ReadContestLabel(f.path / "missing.qmg", 3), "");
}

}  // namespace

namespace {

// The saved records as the window saves them, at their widest: every rank "100" and a contest's
// label; the file those records make, written directly.
std::string SavedRecordsText(int records, const std::string& label) {
    std::string line;
    for (int f = 1; f <= core::Top15::kFeatures; ++f) line += " 100 ";
    std::string text;
    for (int r = 0; r < records; ++r) text += line + "\r\n" + label + "\r\n";
    return text;
}

// Every file the append leaves is one the reader takes: the most records there may be, each as
// wide as the window saves it, are all read back; past the reader's bound, in records or bytes,
// the append is refused with the reason and the file stays as it was.
TEST(TopFivePlusFive, TheAppendNeverLeavesAFileTheReaderRefuses) {
    SelectionFolder f;
    core::Top15::SavedRecord widest;
    widest.Ranks.fill(core::Top15::kNoRank);
    widest.Label = "123/07";
    const int most = core::Top15::kMaxSavedRecords;
    // One record short of the limit, written directly because thousands of appends would be slow;
    // the append below fills the last place.
    f.Write("top5/salvacv.tx1", SavedRecordsText(most - 1, widest.Label));
    std::string error;
    ASSERT_TRUE(core::Top15::AppendSavedRecord(f.path, widest, &error)) << error;
    std::string problem;
    EXPECT_EQ(core::Top15::ReadSavedRecords(f.path, &problem).size(), static_cast<std::size_t>(most)) << problem;
    const std::string full = f.Read("top5/salvacv.tx1");
    EXPECT_FALSE(core::Top15::AppendSavedRecord(f.path, widest, &error));
    EXPECT_NE(error.find("10000"), std::string::npos) << error;
    EXPECT_EQ(f.Read("top5/salvacv.tx1"), full);

    // Fewer records, but labels long enough to pass the bytes.
    const std::string longLabel(500, 'x');
    // 8,000 is under the record limit, so only the size can cause the refusal. The labels alone
    // take 8,000 * 500 = 4,000,000 bytes.
    f.Write("top5/salvacv.tx1", SavedRecordsText(8'000, longLabel));
    const std::string heavy = f.Read("top5/salvacv.tx1");
    ASSERT_EQ(core::Top15::ReadSavedRecords(f.path, &problem).size(), 8'000u) << problem;
    // The label alone fills the bytes that are left, so the rank line and line ends push the file
    // over. The subtraction cannot wrap below zero, as the reader has just accepted the file
    // within that bound.
    widest.Label = std::string(core::Top15::kMaxSavedRecordBytes - heavy.size(), 'x');
    // Clears the earlier message so that the next check can only match a new one.
    error.clear();
    EXPECT_FALSE(core::Top15::AppendSavedRecord(f.path, widest, &error));
    EXPECT_NE(error.find("8 MB: salvacv.tx1"), std::string::npos) << error;
    EXPECT_EQ(f.Read("top5/salvacv.tx1"), heavy);
    EXPECT_EQ(core::Top15::ReadSavedRecords(f.path).size(), 8'000u);
}

}  // namespace
