#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "../app/ShellFixture.h"
#include "core/conditions/ConditionsRepaint.h"
#include "core/engine/Runner.h"
#include "core/system/CaricaSistema.h"
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "ui/app/QMRPelvano.h"
#include "ui/common/Grid.h"
#include "ui/conditions/CondizioniInGioco.h"
#include "ui/conditions/GenericConditionEditor.h"

namespace cc = core::conditions;

namespace {

class ConditionWindows : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        core::CaricaSistema::ResetSystem(program.system);
    }
    // Runs `inside` on the editor once the list has opened it modally.
    void WhenEditorOpens(std::function<void(ui::GenericConditionEditor&)> inside) {
        QTimer::singleShot(0, [this, inside] {
            auto* ed = qobject_cast<ui::GenericConditionEditor*>(QApplication::activeModalWidget());
            ASSERT_NE(ed, nullptr);
            opened = ed->windowTitle();
            inside(*ed);
            if (ed->isVisible()) ed->button(3)->click();
        });
    }
    QString opened;
};

TEST_F(ConditionWindows, ListShowsCaptionsColoursAndRefusesToClose) {
    program.system.MatchCount = 11;
    ui::CondizioniInGioco list(program);
    list.show();
    auto* g = list.grid();
    EXPECT_EQ(g->text(17, 0), "Interruzioni");
    EXPECT_EQ(g->text(13, 0), "");  // "Futuro" needs 12 matches
    EXPECT_EQ(g->text(2, 1), "Ritardi");
    EXPECT_EQ(g->backColour(16, 1), cc::kToolColour);
    EXPECT_EQ(g->backColour(17, 0), cc::kBlack);

    program.system.ConditionActive[14] = 1;
    program.system.ConditionTable[3][1] = 1;
    g->setCurrent(5, 1);
    list.RefreshConditionsGrid();
    EXPECT_EQ(g->backColour(17, 0), cc::kGrey);
    EXPECT_EQ(g->backColour(6, 0), cc::kBlack);
    EXPECT_EQ(g->backColour(6, 1), cc::kWhite);  // "Segni dispari", slot 3 off with a cell
    EXPECT_EQ(g->row(), 5);
    EXPECT_EQ(g->col(), 1);

    list.close();
    EXPECT_TRUE(list.isVisible());
    program.flags.AbortRequest = 100;
    list.close();
    EXPECT_FALSE(list.isVisible());
}

TEST_F(ConditionWindows, CellsOfLaterEditorsAndTheEmptyCellOpenNothingGeneric) {
    ui::CondizioniInGioco list(program);
    std::vector<std::string> asked;
    list.openOtherEditor = [&](const cc::ListCell& cell) { asked.push_back(cell.window); };
    program.conditions.ConditionToEdit = 77;
    program.flags.AbortRequest = 200;
    list.grid()->setCurrent(21, 1);
    list.OpenConditionEditor();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(program.flags.AbortRequest, 0);  // cleared all the same
    list.grid()->setCurrent(2, 1);
    list.OpenConditionEditor();
    EXPECT_EQ(program.conditions.ConditionToEdit, 1);  // "Ritardi" hands its first delay kind
    list.grid()->setCurrent(22, 0);
    list.OpenConditionEditor();
    EXPECT_EQ(program.conditions.ConditionToEdit, 1);  // "Punti squadra" hands nothing
    EXPECT_EQ(asked, (std::vector<std::string>{"CondizRitardi", "ColFilPunCol"}));
}

TEST_F(ConditionWindows, InterruzioniFromTheListMarksValuesSetsALevelAndKeepsOnOk) {
    ui::CondizioniInGioco list(program);
    list.show();
    list.grid()->setCurrent(17, 0);
    WhenEditorOpens([&](ui::GenericConditionEditor& ed) {
        EXPECT_EQ(ed.windowBox(0, 2)->currentText(), "14");
        ed.clickCell(0, ed.columnOf(3));
        EXPECT_EQ(ed.grid()->backColour(0, ed.columnOf(3)), cc::kCellAccepted);
        ed.grid()->setCurrent(1, ed.columnOf(14));
        ed.typeKey('s');  // accepted, and the current cell wraps to value 0
        EXPECT_EQ(ed.grid()->col(), ed.columnOf(0));
        emit ed.levelBox(0, 5)->activated(2);  // "B"
        EXPECT_EQ(ed.grid()->backColour(0, ed.columnOf(5)), cc::kCellRecovery);
        emit ed.windowBox(0, 0)->activated(1);
        ed.button(1)->click();
    });
    QTest::keyClick(list.grid(), Qt::Key_Return);
    EXPECT_EQ(opened, "Interruzioni:");
    const auto& t = program.system.ConditionTable;
    EXPECT_EQ(t[14][3], cc::kAccepted);
    EXPECT_EQ(t[14][5], cc::kRecovery);
    EXPECT_EQ(program.system.LinkTable[14][5], 2);
    EXPECT_EQ(t[14][15], 2);
    EXPECT_EQ(t[15][14], cc::kAccepted);
    EXPECT_TRUE(program.system.SystemModified);
    EXPECT_EQ(list.grid()->backColour(17, 0), cc::kGrey);  // repainted through the modified mark
}

TEST_F(ConditionWindows, AnnullaRestoresTheRuleAndDropsColumnsExpandedMeanwhile) {
    program.system.ConditionTable[4][2] = 1;
    program.system.ConditionTable[4][15] = 5;  // "Passo" n
    program.system.ConditionTable[4][16] = 1;
    program.system.ConditionTable[4][17] = 14;
    program.system.ConditionActive[4] = 1;
    program.system.ColumnsPresent = true;
    program.system.SystemColumnCount = 7;
    program.settings.ImmediateCalculation = 1;
    program.settings.RecalcMode = 1;
    program.flags.ForecastComplete = 1;
    int runs = 0;
    program.engine.Hooks.ExpansionWorker = [&](core::Program& p) {
        ++runs;
        p.flags.StopCalculation = 0;
    };
    const auto saved = program.system.ConditionTable[4];
    ui::GenericConditionEditor ed(program, *cc::GenericKindFor(4));
    EXPECT_EQ(ed.windowTitle(), "Dipoli");
    EXPECT_EQ(ed.windowBox(0, 0)->currentText(), " n");
    EXPECT_TRUE(ed.progressFrame()->isVisibleTo(&ed));
    EXPECT_EQ(ed.countLabel()->text(), "Sistema 7");
    ed.clickCell(0, ed.columnOf(6));
    EXPECT_EQ(runs, 1);  // one immediate expansion per edit
    ed.activationBox(0)->click();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(program.system.ConditionActive[4], 0);
    ed.button(3)->click();
    EXPECT_EQ(program.system.ConditionTable[4], saved);
    EXPECT_EQ(program.system.ConditionActive[4], 1);
    EXPECT_FALSE(program.system.ColumnsPresent);
    EXPECT_EQ(program.flags.AbortRequest, 200);
}

TEST_F(ConditionWindows, ImmediateCalculationOffNeverRuns) {
    program.flags.ForecastComplete = 1;
    int runs = 0;
    program.engine.Hooks.ExpansionWorker = [&](core::Program&) { ++runs; };
    ui::GenericConditionEditor ed(program, *cc::GenericKindFor(5));
    EXPECT_FALSE(ed.windowBox(0, 0)->isEnabled());
    EXPECT_FALSE(ed.windowBox(0, 2)->isEnabled());
    EXPECT_FALSE(ed.progressFrame()->isVisibleTo(&ed));
    ed.dragOver(0, ed.columnOf(1), true);
    ed.dragOver(0, ed.columnOf(2), true);
    ed.clickCell(0, ed.columnOf(2));  // the release that ends a drag toggles nothing
    EXPECT_EQ(ed.session().state(0, 1), cc::kAccepted);
    EXPECT_EQ(ed.session().state(0, 2), cc::kAccepted);
    ed.button(0)->click();
    EXPECT_EQ(runs, 0);
    ed.button(1)->click();
    EXPECT_EQ(program.system.ConditionActive[5], 0);  // reset leaves nothing accepted: stored without rule
}

TEST_F(ConditionWindows, RecoveryWithoutLevelAsksBeforeOk) {
    program.system.ConditionTable[2][4] = cc::kRecovery;
    ui::GenericConditionEditor ed(program, *cc::GenericKindFor(2));
    ed.show();
    answers = {1};
    ed.button(1)->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 106);
    EXPECT_TRUE(ed.isVisible());  // "Sì": the user picks the level
    answers = {2};
    ed.button(1)->click();
    EXPECT_FALSE(ed.isVisible());
    EXPECT_EQ(program.system.ConditionTable[2][4], cc::kRecovery);
}

TEST_F(ConditionWindows, StartUpOpensTheListOnceAndTheMenuBringsItBack) {
    ui::QMRPelvano main(program);
    main.show();
    main.startUp();
    auto lists = [&] {
        std::vector<QMdiSubWindow*> found;
        for (auto* sub : main.mdiArea()->subWindowList())
            if (qobject_cast<ui::CondizioniInGioco*>(sub->widget())) found.push_back(sub);
        return found;
    };
    ASSERT_EQ(lists().size(), 1u);
    QMdiSubWindow* sub = lists()[0];
    sub->close();  // refused while the program runs
    EXPECT_TRUE(sub->isVisible());
    sub->showMinimized();
    main.menuItem(ui::QMRPelvano::Menu::Condizioni, 8)->trigger();
    EXPECT_EQ(lists().size(), 1u);
    EXPECT_FALSE(sub->isMinimized());
    program.system.ConditionActive[1] = 1;
    core::Multiuso::MarkConditionsModified(program);  // every change repaints the list
    auto* list = qobject_cast<ui::CondizioniInGioco*>(sub->widget());
    EXPECT_EQ(list->grid()->backColour(3, 0), cc::kGrey);
}

}  // namespace
