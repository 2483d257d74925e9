// The condition check in the result-check window, driven offscreen: the rows of a real check, the
// failed-only view and a click that opens the row's editor with the measured value.
#include <QApplication>
#include <QPushButton>

#include "../app/ShellFixture.h"
#include "core/forecast/PicchettoRankFiles.h"
#include "core/program/Program.h"
#include "ui/check/Spoglio.h"
#include "ui/common/Grid.h"

namespace {

class ConditionCheckWindow : public test::ShellFixture {};

TEST_F(ConditionCheckWindow, CheckListsTheConditionsMarksTheFailedAndOpensTheEditor) {
    auto& sys = program.system;
    sys.MatchCount = 5;
    sys.SystemName = "prova";
    sys.SystemColumns.Redim(14, 2);
    for (int m = 1; m <= 5; ++m) sys.SystemColumns.Set(m, 1, 1);
    sys.SystemColumnCount = 1;
    // Winning column 1 X X 2 X: "Segno X" measures 3 and fails, "Segno 1" measures 1 and passes.
    const uint8_t winning[5] = {1, 2, 2, 3, 2};
    for (int m = 0; m < 5; ++m) program.check.WinningColumn[static_cast<std::size_t>(m)] = winning[m];
    for (int slot : {8, 10}) {
        auto& row = sys.ConditionTable[static_cast<std::size_t>(slot)];
        row[15] = 1, row[16] = 1, row[17] = 5;
        for (int v = 0; v <= 14; ++v) row[static_cast<std::size_t>(v)] = slot == 8 ? 1 : 0;
        sys.ConditionActive[static_cast<std::size_t>(slot)] = 1;
    }
    ui::Spoglio window(program);
    std::vector<std::string> opened;
    int firstRow = -1;
    window.openEditor = [&](const core::Spoglio::ConditionEditor& e, int row) {
        opened.emplace_back(e.Window);
        firstRow = row;
        return true;
    };
    window.ClickSpoglioVai(1);
    auto& g = *window.MSFlCondizion;
    ASSERT_GE(g.rowCount(), 3);
    EXPECT_EQ(g.text(0, 0), "Pronostico");
    EXPECT_EQ(g.text(1, 0), "Segno 1");
    EXPECT_EQ(g.text(1, 1), " 1");
    EXPECT_TRUE(g.text(1, 2).isEmpty());
    EXPECT_EQ(g.text(2, 0), "Segno X");
    EXPECT_EQ(g.text(2, 1), " 3");
    EXPECT_EQ(g.text(2, 2), "1");
    EXPECT_EQ(g.backColour(2, 1), 0x0000FF);
    EXPECT_EQ(g.backColour(1, 1), 0);

    g.setCurrent(2, 1);
    window.ConditionGridMouseUp(Qt::RightButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "CondizioneDoppio");
    EXPECT_EQ(firstRow, 1) << "the editor opens on the X sister of the sign conditions";

    window.ClickSpoglioVai(9);  // failed rows only: row 0, the failed row, one empty row
    ASSERT_EQ(g.rowCount(), 3);
    EXPECT_EQ(g.text(1, 0), "Segno X");
    EXPECT_TRUE(g.text(1, 2).isEmpty());
    EXPECT_TRUE(g.text(2, 0).isEmpty());
    EXPECT_EQ(window.ConditionRowCodes[1], 10);
}

// At 12 matches the last Futuro group is ranked in the block of the rank file written for it.
TEST_F(ConditionCheckWindow, TwelveMatchesRankTheLastTripleFromTheRankFile) {
    auto& sys = program.system;
    sys.MatchCount = 12;
    sys.SystemColumns.Redim(14, 2);
    for (int m = 1; m <= 12; ++m) sys.SystemColumns.Set(m, 1, 1);
    sys.SystemColumnCount = 1;
    for (int m = 0; m < 12; ++m) {
        program.picchetto.PicchettoValues[static_cast<std::size_t>(m)] = {50.0 + m, 30.0, 20.0 - m};
        program.check.WinningColumn[static_cast<std::size_t>(m)] = 1;
    }
    ASSERT_TRUE(core::MovimDeiForm::BuildPicchettoRankFiles(program, program.picchetto, program.system.MatchCount));
    sys.ConditionActive[114] = 1;
    sys.FuturoCells4[1] = 1;  // the most probable triple: "1" everywhere
    ui::Spoglio window(program);
    window.openEditor = [](const core::Spoglio::ConditionEditor&, int) { return true; };
    window.ClickSpoglioVai(1);
    ASSERT_GE(window.MSFlCondizion->rowCount(), 2);
    EXPECT_EQ(window.MSFlCondizion->text(1, 0), "Futuro cinquina finale");
    EXPECT_EQ(window.MSFlCondizion->text(1, 1), " 1");
    EXPECT_TRUE(window.MSFlCondizion->text(1, 2).isEmpty());
}

}  // namespace
