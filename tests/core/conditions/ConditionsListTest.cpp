/*
 * Checks the table of the conditions list, with its captions, editors and handed-over slots, and
 * the repaint that works out a colour for its cells from a CurrentSystem. The repaint tests start
 * from a reset system, change a few fields and read the colours from a separate result, addressed
 * by the same row and column as the list. That result also carries a complete flag, which is false
 * when the repaint had to stop at a bad value.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/conditions/ConditionKinds.h"
#include "core/conditions/ConditionsRepaint.h"
#include "core/system/CaricaSistema.h"
#include "core/system/CurrentSystem.h"

namespace c = core::conditions;

namespace {

core::CurrentSystem FreshSystem() {
    core::CurrentSystem s;
    core::CaricaSistema::ResetSystem(s);
    return s;
}

TEST(ConditionsList, CellsMapEachCaptionToItsEditorAndHandOver) {
    // A set drops repeated positions, so two entries claiming the same place would show up as
    // fewer than 46.
    std::set<std::pair<int, int>> seen;
    for (const auto& cell : c::ListCells()) seen.insert({cell.row, cell.col});
    EXPECT_EQ(seen.size(), 46u);
    // Rows and columns as the grid counts them.
    EXPECT_STREQ(c::ListCellAt(17, 0).caption, "Interruzioni");
    EXPECT_EQ(c::ListCellAt(17, 0).conditionToEdit, 14);
    EXPECT_EQ(c::ListCellAt(17, 0).editor, c::ListEditor::Condizione);
    EXPECT_EQ(c::ListCellAt(5, 1).editor, c::ListEditor::CondizioneUno);
    EXPECT_EQ(c::ListCellAt(5, 1).conditionToEdit, 2);
    EXPECT_EQ(c::ListCellAt(2, 1).conditionToEdit, 1);  // "Ritardi" hands its first delay kind
    // Editors that know their own slots are handed nothing.
    for (auto [row, col] : {std::pair{8, 0}, std::pair{12, 0}, std::pair{8, 1}})
        EXPECT_EQ(c::ListCellAt(row, col).conditionToEdit, c::kNoHandOver) << c::ListCellAt(row, col).caption;
    EXPECT_STREQ(c::ListCellAt(14, 0).window, "FuturoTre");
    EXPECT_STREQ(c::ListCellAt(15, 0).window, "FuturoTre4");
    // This cell does not open even at 14 matches, so what holds it back is not the threshold that
    // applies to "Futuro".
    EXPECT_FALSE(c::ListCellOpens(c::ListCellAt(21, 1), 14));
    EXPECT_TRUE(c::ListCellAt(16, 1).tool);
}

// 11 and 12 sit on either side of the threshold. Caption and opening must change together, or a
// blank cell could still open its editor.
TEST(ConditionsList, FuturoOnlyFromTwelveMatches) {
    const auto& futuro = c::ListCellAt(13, 0);
    for (int mc : {3, 11}) {
        EXPECT_EQ(c::ListCaption(futuro, mc), "");
        EXPECT_FALSE(c::ListCellOpens(futuro, mc));
    }
    for (int mc : {12, 14}) {
        EXPECT_EQ(c::ListCaption(futuro, mc), "Futuro");
        EXPECT_TRUE(c::ListCellOpens(futuro, mc));
    }
}

// One blank entry, 20 single letters and the same 20 doubled make 41. The doubled form of entry n
// is entry n + 20: "A" is 1 and "AA" 21, "V" is 20 and "VV" 40. The index is the level number,
// with 0 for no level.
TEST(ConditionsList, LevelBoxesHoldFortyOneEntries) {
    const auto& e = c::LevelEntries();
    EXPECT_EQ(e.size(), 41u);
    EXPECT_EQ(e[0], "----");
    EXPECT_EQ(e[1], "A");
    EXPECT_EQ(e[10], "L");  // no J or K
    EXPECT_EQ(e[20], "V");
    EXPECT_EQ(e[21], "AA");
    EXPECT_EQ(e[40], "VV");
}

TEST(ConditionsRepaint, ResetSystemIsAllBlackAndToolCellsUntouched) {
    const auto out = c::RepaintConditionsList(FreshSystem());
    EXPECT_TRUE(out.complete);
    for (int r = 0; r < c::kListRows; ++r)
        for (int col = 0; col < 2; ++col) {
            // The four tool cells in the second column have no condition behind them, so they come
            // back as unpainted, which is a different value from black.
            const bool tool = col == 1 && r >= 15 && r <= 18;
            EXPECT_EQ(out.cell[r][col], tool ? c::kUnpainted : c::kBlack) << r << "," << col;
        }
}

// The function edits a freshly reset system; row and col pick the one cell whose colour is
// compared.
struct RepaintCase {
    const char* name;
    std::function<void(core::CurrentSystem&)> set;
    int row, col, colour;
};

TEST(ConditionsRepaint, ColoursFollowTheTables) {
    using S = core::CurrentSystem;
    // For plain slots, grey is a slot that is on and white one that is off but still holds values.
    // Where several slots share a cell, white wins whether the slot that is off comes first or
    // last. The two pair cases differ: the later slot, 136, settles the colour. Red marks a link
    // or points frame that refers to something switched off or not there, such as team column 3
    // when there are just 2.
    const std::vector<RepaintCase> cases = {
        {"generic slot on, no cell set", [](S& s) { s.ConditionActive[14] = 1; }, 17, 0, c::kGrey},
        {"generic slot off with a cell", [](S& s) { s.ConditionTable[15][3] = 1; }, 17, 0, c::kWhite},
        {"one slot on, a later one off and set",
         [](S& s) { s.ConditionActive[14] = 1; s.ConditionTable[15][3] = 2; }, 17, 0, c::kWhite},
        {"one slot off and set, a later one on",
         [](S& s) { s.ConditionTable[65][0] = 1; s.ConditionActive[66] = 1; }, 0, 0, c::kWhite},
        {"figure cells stop at 13", [](S& s) { s.ConditionTable[86][14] = 1; }, 10, 0, c::kBlack},
        {"excluded formulas on but none", [](S& s) { s.ConditionActive[102] = 1; }, 11, 0, c::kBlack},
        {"matrices on with a matrix", [](S& s) { s.ConditionActive[150] = 1; s.SignMatrices[1][1] = 3; }, 19, 0, c::kGrey},
        {"delays: 1 off set, 2 on set",
         [](S& s) { s.DelayConditionCells[1][5] = 1; s.DelayConditionCells[2][5] = 1; s.ConditionActive[121] = 1; }, 2, 1, c::kWhite},
        {"delays: 1 on empty, 2 off set",
         [](S& s) { s.ConditionActive[120] = 1; s.DelayConditionCells[2][7] = 1; }, 2, 1, c::kWhite},
        {"delays on without cells", [](S& s) { s.ConditionActive[120] = s.ConditionActive[121] = 1; }, 2, 1, c::kBlack},
        {"pairs: 135 on, 136 off with limit lowered",
         [](S& s) { s.ConditionActive[135] = 1; s.PairingLimits[4][1] = 12; }, 21, 1, c::kWhite},
        {"pairs: 135 off changed, 136 on",
         [](S& s) { s.PairingLimits[2][3] = 5; s.ConditionActive[136] = 1; }, 21, 1, c::kGrey},
        {"link to an off slot", [](S& s) { s.LinkConditions[1][14] = 1; }, 19, 1, c::kRed},
        {"link to team column 3, slot 101 off", [](S& s) { s.LinkConditions[2][153] = 1; }, 19, 1, c::kRed},
        {"link to team column 3 with 3 columns",
         [](S& s) { s.LinkConditions[2][153] = 1; s.ConditionActive[101] = 1; s.TeamPointsColumnCount = 3; }, 19, 1, c::kGrey},
        {"link to team column 3 with 2 columns",
         [](S& s) { s.LinkConditions[2][153] = 1; s.ConditionActive[101] = 1; s.TeamPointsColumnCount = 2; }, 19, 1, c::kRed},
        {"link only to 116..150", [](S& s) { s.LinkConditions[3][140] = 1; }, 19, 1, c::kGrey},
        {"points frame on an off slot", [](S& s) { s.PointFramePoints[4][20] = 2; }, 20, 1, c::kRed},
        {"top5+5 never white", [](S& s) { s.TopFivePlusFiveRankMax[1] = 9; }, 11, 1, c::kBlack},
        {"futuro tre limits", [](S& s) { s.QuadrupletRankMax[4] = 1; }, 15, 0, c::kWhite},
        {"futuro choice with slot 115 off", [](S& s) { s.FuturoChoice2 = 1; }, 13, 0, c::kWhite},
        {"levels: min 0 max 5 on a generic slot",
         [](S& s) { s.ConditionActive[14] = 1; s.LinkTable[14][2] = 3; s.LevelMaxima[3] = 5; }, 22, 1, c::kWhite},
        {"levels: min 0 max 5 on a filter column only",
         [](S& s) { s.ConditionActive[100] = 1; s.FilterColumnValueLevels[1][0][2] = 3; s.LevelMaxima[3] = 5; }, 22, 1, c::kGrey},
        {"levels: team points unlimited beats personal formulas",
         [](S& s) {
             // Slot 101 uses level 2, whose minimum stays 0, and slot 106 uses level 4, whose
             // minimum is 1. White shows that the level of slot 101 decides.
             s.ConditionActive[101] = s.ConditionActive[106] = 1;
             s.TeamPointsLevels[1] = 2;  // minimum 0
             s.PersonalFormulaKinds[0] = 1;
             s.PersonalFormulaLevels[1][0] = 4;
             s.LevelMinima[4] = 1;
         }, 22, 1, c::kWhite},
        {"levels: only the first whole-condition slot counts",
         [](S& s) {
             // Both slots are on with different levels. Level 5 of slot 104 has a minimum of 1,
             // but the cell is white because level 2 of slot 103, the first one, is unlimited.
             s.ConditionActive[103] = s.ConditionActive[104] = 1;
             s.ConditionLevels[103] = 2;  // unlimited
             s.ConditionLevels[104] = 5;
             s.LevelMinima[5] = 1;
         }, 22, 1, c::kWhite},
        {"levels beyond the match count are not looked at",
         [](S& s) { s.MatchCount = 9; s.ConditionActive[14] = 1; s.LinkTable[14][10] = 3; }, 22, 1, c::kBlack},
    };
    for (const auto& tc : cases) {
        // A new system for each case, so fields set by one cannot colour the cell of the next.
        auto s = FreshSystem();
        tc.set(s);
        const auto out = c::RepaintConditionsList(s);
        EXPECT_TRUE(out.complete) << tc.name;
        EXPECT_EQ(out.cell[tc.row][tc.col], tc.colour) << tc.name;
    }
    // The same value in all three colour bytes gives a neutral grey whichever order the bytes are
    // read in.
    EXPECT_EQ(c::kGrey, 159 | (159 << 8) | (159 << 16));
}

TEST(ConditionsRepaint, BadLevelStopsWithoutTouchingTheSystem) {
    auto s = FreshSystem();
    s.ConditionActive[14] = 1;
    // Levels run from 0 to 40, so 99 has no entry. Slot 14 is switched on first so that its levels
    // are looked at.
    s.LinkTable[14][0] = 99;  // no such level
    // A value that differs from the reset state, so the comparison with the copy would notice a
    // table that had been cleared.
    s.ConditionTable[3][0] = 1;
    const auto before = s.ConditionTable;
    const auto out = c::RepaintConditionsList(s);
    // The stop is reported through the flag, and the caller's system keeps both its table and its
    // active slot.
    EXPECT_FALSE(out.complete);
    EXPECT_EQ(out.cell[22][1], c::kUnpainted);  // "Livelli" is painted first and failed
    EXPECT_EQ(s.ConditionTable, before);
    EXPECT_EQ(s.ConditionActive[14], 1);
}

}  // namespace
