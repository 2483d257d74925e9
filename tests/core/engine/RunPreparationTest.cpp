#include <gtest/gtest.h>

#include "core/engine/RunPreparation.h"

namespace {

struct Tables {
    std::array<std::array<int32_t, 18>, 151> table{};
    std::array<uint8_t, 251> active{};
    std::array<uint8_t, 151> levels{};
    std::array<std::array<int32_t, 13>, 5> pairing{};
    core::RunTables t;
    Tables() {
        t.MatchCount = 13;
        t.ConditionTable = &table;
        t.ConditionActive = &active;
        t.ConditionLevels = &levels;
        for (int g = 1; g <= 12; ++g) {
            pairing[2][g] = 7;
            pairing[4][g] = g <= 9 ? 13 : 39;
        }
        t.PairingLimits = [this](int limit, int group) { return pairing[limit][group]; };
    }
    void SetSlot(int slot, int value, int cell = 1) {
        table[slot][value] = cell;
        active[slot] = 1;
    }
};

TEST(RunPreparation, NothingActive) {
    Tables x;
    x.t.LevelSumMatrix = [](int, int) { return 0; };
    const auto p = core::PrepareRun(x.t);
    EXPECT_EQ(p.LowSlotLast, 0);
    EXPECT_EQ(p.HighSlotLast, 46);
    EXPECT_EQ(p.HighestLevelInUse, 0);
    EXPECT_EQ(p.HighestLevelSumRow, 0);
    for (int f : p.WholeConditionFlags) EXPECT_EQ(f, 0);
}

TEST(RunPreparation, SlotListsInTestOrder) {
    Tables x;
    x.SetSlot(9, 3);
    x.SetSlot(2, 0);
    x.SetSlot(60, 13, 2);
    x.SetSlot(14, 14);              // a cell only above MatchCount does not set the slot
    x.table[8][3] = 1;              // set but not active
    x.active[12] = 1;               // active but not set
    x.active[121] = 1;
    x.t.DelayConditionCells = [](int measure, int delay) { return measure == 2 && delay == 139 ? 1 : 0; };
    x.active[118] = 1;
    x.t.Sum91Cells = [](int value, int kind) { return kind == 2 && value == 92 ? 1 : 0; };  // past 91: not in play at 13
    x.t.MatchCount = 13;
    x.active[135] = 1;
    x.pairing[1][3] = 1;
    x.pairing[2][7] = 6;
    x.active[136] = 1;
    x.pairing[4][11] = 13;  // below 39 for the sums groups
    core::RunPreparation p;
    core::CondizioniSvil::ListActiveConditionSlots(x.t, p);
    ASSERT_EQ(p.LowSlotLast, 2);
    EXPECT_EQ(p.LowSlotList[1], 2);
    EXPECT_EQ(p.LowSlotList[2], 9);
    const std::vector<int32_t> high(p.HighSlotList.begin() + 47, p.HighSlotList.begin() + p.HighSlotLast + 1);
    EXPECT_EQ(high, (std::vector<int32_t>{60, 121, 135, 135, 136}));
    // At 14 matches a sum reaches 105: the kind is in play.
    x.t.MatchCount = 14;
    core::RunPreparation fourteen;
    core::CondizioniSvil::ListActiveConditionSlots(x.t, fourteen);
    EXPECT_EQ(fourteen.HighSlotList[48], 118);
}

TEST(RunPreparation, WholeConditionFlags) {
    Tables x;
    x.active[116] = 1;
    x.t.PicchettoOrderCells = [](int v) { return v == 497 ? 2 : 0; };
    x.active[108] = 1;
    x.t.PicchettoSumTable = [](int kind, int sum) { return kind == 2 && sum == 1400 ? 1 : 0; };
    x.active[114] = 1;
    x.t.FuturoCells = [](int group, int v) { return group == 4 && v == 81 ? 1 : 0; };
    x.active[115] = 1;
    x.t.FuturoChoice2 = 3;
    core::RunPreparation p;
    core::CondizioniSvil::ListActiveConditionSlots(x.t, p);
    EXPECT_EQ(p.WholeConditionFlags, (std::array<int32_t, 10>{1, 0, 1, 0, 0, 0, 0, 0, 1, 1}));
}

TEST(RunPreparation, LevelsInUse) {
    Tables x;
    x.active[9] = 1;
    x.active[150] = 1;
    x.active[107] = 1;
    x.levels[107] = 7;
    x.active[106] = 1;
    x.levels[106] = 30;  // personal formulas count their own cells, not this level
    x.t.LinkTable = [](int slot, int value) { return (slot == 9 && value <= 2) ? 3 : (slot == 98 && value == 13 ? 5 : (value == 14 ? 9 : 0)); };
    x.t.PersonalFormulaLevels = [](int f, int v) { return f == 40 && v == 0 ? 12 : 0; };
    x.t.LevelSumMatrix = [](int level, int row) { return level == 3 && row == 6 ? 1 : 0; };
    core::RunPreparation p;
    core::CondizioniSvil::FindLevelsInUse(x.t, p);
    EXPECT_EQ(p.LevelUseCounts[3], 3);
    EXPECT_EQ(p.LevelUseCounts[5], 1) << "the matrices use row 98";
    EXPECT_EQ(p.LevelUseCounts[7], 1) << "a whole-condition kind counts its one level once";
    EXPECT_EQ(p.LevelUseCounts[9], 0) << "value 14 is past MatchCount 13";
    EXPECT_EQ(p.LevelUseCounts[30], 0);
    EXPECT_EQ(p.HighestLevelInUse, 12);
    EXPECT_EQ(p.HighestLevelSumRow, 6);
}

TEST(RunPreparation, LinkCounts) {
    Tables x;
    bool linksCleared = false, framesCleared = false;
    x.t.ClearLinkOfCondition = [&] { linksCleared = true; };
    x.t.ClearPointFrameOfCondition = [&] { framesCleared = true; };
    core::RunPreparation p;
    core::Multiuso::CountLinkConditions(x.t, p);
    EXPECT_TRUE(linksCleared);
    EXPECT_TRUE(framesCleared);

    linksCleared = framesCleared = false;
    x.t.LinkActive = [](int k) { return k <= 2 ? 1 : 0; };
    x.t.PointFrameActive = [](int k) { return k == 15 ? 1 : 0; };
    x.t.LinkConditions = [](int k, int e) { return (k == 1 && e <= 4) || (k == 2 && e == 300) ? 1 : 0; };
    core::Multiuso::CountLinkConditions(x.t, p);
    EXPECT_FALSE(linksCleared);
    EXPECT_FALSE(framesCleared);
    EXPECT_EQ(p.ActiveLinkCount, 2);
    EXPECT_EQ(p.ActivePointFrameCount, 1);
    EXPECT_EQ(p.LinkConditionCounts[1], 4);
    EXPECT_EQ(p.LinkConditionCounts[2], 1);
}

}  // namespace
