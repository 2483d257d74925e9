// The condition check in the result-check window, driven offscreen: the rows of a real check, the
// failed-only view and a click that opens the row's editor with the measured value.
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "../app/ShellFixture.h"
#include "core/forecast/PicchettoRankFiles.h"
#include "core/program/Program.h"
#include "ui/check/Spoglio.h"
#include "ui/conditions/ConsDifferenziata.h"
#include "ui/conditions/GenericConditionEditor.h"
#include "ui/common/Grid.h"

namespace {

class ConditionCheckWindow : public test::ShellFixture {
protected:
    // A system of one column of "1" at `matches` matches.
    void OneColumnOfOnes(int matches) {
        auto& sys = program.system;
        sys.MatchCount = matches;
        sys.SystemColumns.Redim(14, 2);
        for (int m = 1; m <= matches; ++m) sys.SystemColumns.Set(m, 1, 1);
        sys.SystemColumnCount = 1;
    }
    // Winning column 1 X X 2 X at five matches.
    void FiveMatchesWonBy1XX2X() {
        OneColumnOfOnes(5);
        const uint8_t winning[5] = {1, 2, 2, 3, 2};
        for (int m = 0; m < 5; ++m) program.check.WinningColumn[static_cast<std::size_t>(m)] = winning[m];
    }
};

TEST_F(ConditionCheckWindow, CheckListsTheConditionsMarksTheFailedAndOpensTheEditor) {
    auto& sys = program.system;
    sys.SystemName = "prova";
    // Winning column 1 X X 2 X: "Segno X" measures 3 and fails, "Segno 1" measures 1 and passes.
    FiveMatchesWonBy1XX2X();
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

// Through the window's own opener, a right click opens the real editor on the row's place within its
// kind: "Segno X" on the X sub-rule of the sign conditions, "Cons. diff. segno 2" on sign "2".
TEST_F(ConditionCheckWindow, ARightClickOpensTheRealEditorOnTheRowsOwnVariant) {
    auto& sys = program.system;
    FiveMatchesWonBy1XX2X();
    auto& signX = sys.ConditionTable[10];
    signX[15] = 1, signX[16] = 1, signX[17] = 5;
    for (int slot : {10, 105}) sys.ConditionActive[static_cast<std::size_t>(slot)] = 1;
    ui::Spoglio window(program);
    window.ClickSpoglioVai(1);
    auto& g = *window.MSFlCondizion;
    int signXRow = -1, signTwoRow = -1;
    for (int r = 0; r < g.rowCount(); ++r) {
        if (g.text(r, 0) == "Segno X") signXRow = r;
        if (g.text(r, 0).startsWith("Cons. diff. segno 2")) signTwoRow = r;
    }
    ASSERT_GT(signXRow, 0);
    ASSERT_GT(signTwoRow, 0);

    QString title;
    int shown = -1;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<ui::GenericConditionEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        title = editor->windowTitle();
        shown = editor->subRule();
        editor->button(3)->click();
    });
    g.setCurrent(signXRow, 1);
    window.ConditionGridMouseUp(Qt::RightButton);
    EXPECT_EQ(title, "Segni");
    EXPECT_EQ(shown, 1) << "the X sub-rule";
    EXPECT_EQ(program.conditions.ConditionToEdit, 8);

    shown = -1;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<ui::ConsDifferenziata*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        shown = editor->chosenSign();
        editor->close();
    });
    g.setCurrent(signTwoRow, 1);
    window.ConditionGridMouseUp(Qt::RightButton);
    EXPECT_EQ(shown, 2) << "sign \"2\"";
}

// At 12 matches the last Futuro group is ranked in the block of the rank file written for it.
TEST_F(ConditionCheckWindow, TwelveMatchesRankTheLastTripleFromTheRankFile) {
    auto& sys = program.system;
    OneColumnOfOnes(12);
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
