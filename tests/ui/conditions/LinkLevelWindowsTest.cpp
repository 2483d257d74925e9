/*
 * Drives the link, point-frame, level and debug windows through their own widgets and checks what
 * they leave in program.system. A test prepares the shared system state, opens a window over it,
 * picks or moves entries, and then reads the tables back after a confirm, a cancel or the close
 * box. The three exits matter because they restore different parts of the state. Windows that run
 * modally are driven from a timer queued before they open, since the call that opens them does not
 * come back until they close.
 */
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "../app/ShellFixture.h"
#include "core/system/CaricaSistema.h"
#include "ui/common/Grid.h"
#include "ui/conditions/CondizioniInGioco.h"
#include "ui/conditions/Debugg.h"
#include "ui/conditions/GenericConditionEditor.h"
#include "ui/conditions/Links.h"
#include "ui/conditions/ProgressFrame.h"
#include "ui/conditions/livellazione.h"
#include "ui/main/QMRPelvano.h"

namespace {

// Gives the tests one system of 13 matches, reset before each of them. Tests write straight into
// its tables before building a window, so a table filled after the constructor or show may not be
// reflected in what the window displays.
class LinkLevelWindows : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The reset follows the base set-up, which comes first as the shared program has to be
        // ready, and precedes the match count, so that it cannot overwrite the 13.
        core::CaricaSistema::ResetSystem(program.system);
        program.system.MatchCount = 13;
    }
    // Adds slots to those already active and clears none. The ids index the table directly with no
    // range check, so a caller must pass valid slot numbers.
    void On(std::initializer_list<int> ids) {
        for (int id : ids) program.system.ConditionActive[static_cast<std::size_t>(id)] = 1;
    }
};

TEST_F(LinkLevelWindows, LinksFromTheListGatherConditionsRecountAndKeepOnOk) {
    On({1, 2, 6});
    // From here `runs` counts the immediate recalculations. The totals checked below are
    // cumulative: the move makes 1, the bound A makes 2, the same bound again stays at 2, and Da
    // makes 3.
    CountImmediateRuns();
    ui::CondizioniInGioco list(program);
    list.show();
    list.grid()->setCurrent(19, 1);
    QString title;
    // Queued before the key press because Return opens a modal window and keyClick stays inside
    // its event loop. The timer fires in that loop, finds the window as the active modal widget,
    // and must close it at the end or the test would never go on.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<ui::LinkFramesWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        title = w->windowTitle();
        EXPECT_EQ(w->MSFLink1()->text(0, 0), "Condizioni in Gioco");
        EXPECT_EQ(w->MSFLink1()->text(1, 0), "Consec. totali");
        EXPECT_EQ(w->MSFLink1()->text(2, 0), "Segni pari ");
        EXPECT_EQ(w->MSFLink1()->text(3, 0), "");  // slot 6 has no name
        EXPECT_EQ(w->MSFLink2()->text(0, 0), "Link N°  1");
        // The third argument of chooseCombo is an item index. In these lists index and value
        // coincide, so picking item 1 writes 1 and, in the next test, item 40 writes 40.
        EXPECT_EQ(w->CombTra(1)->count(), 2001);
        // The move button acts on the current row, so the row has to be chosen first. Row 2 reads
        // empty afterwards because the list closes up and the nameless slot 6 takes that place.
        w->MSFLink1()->setCurrent(2, 0);
        w->ComTogAgg(0)->click();
        EXPECT_EQ(w->MSFLink2()->text(1, 0), "Segni pari ");
        EXPECT_EQ(w->MSFLink1()->text(2, 0), "");  // the row left its list
        EXPECT_EQ(w->memberFrame()->title(), "Condizioni Inserite nella Link  1");
        EXPECT_EQ(runs, 1);
        w->chooseCombo(0, 1, 1);  // A = 1
        EXPECT_EQ(runs, 2);
        w->chooseCombo(0, 1, 1);  // the same pair again: no run
        EXPECT_EQ(runs, 2);
        w->chooseCombo(0, 0, 1);  // Da = 1 (A already 1)
        EXPECT_EQ(runs, 3);
        w->ComTogAgg(2)->click();  // "+" on a link with a member
        EXPECT_EQ(w->currentGroup(), 2);
        w->ComTogAgg(2)->click();  // "+" on an empty link does nothing
        EXPECT_EQ(w->currentGroup(), 2);
        w->CommOkAnn(1)->click();
    });
    QTest::keyClick(list.grid(), Qt::Key_Return);
    EXPECT_EQ(title, "Link Condizioni:");
    const auto& s = program.system;
    // Membership is held in both directions and the two must agree: the link's row stores the slot
    // number under the slot's own index, 2 at [1][2], while the reverse table gives link 1 for
    // slot 2. In the limits the first index is the side, 0 for Da and 1 for A, and the second is
    // the link.
    EXPECT_EQ(s.LinkConditions[1][2], 2);
    EXPECT_EQ(s.LinkOfCondition[2], 1);
    EXPECT_EQ(s.LinkActive[1], 1);
    EXPECT_EQ(s.LinkErrorLimits[0][1], 1);
    EXPECT_EQ(s.LinkErrorLimits[1][1], 1);
    EXPECT_TRUE(s.SystemModified);
}

TEST_F(LinkLevelWindows, LinksCloseBoxPutsLinksBackKeepsTheRangesAndDropsTheRunsColumns) {
    On({1});
    CountImmediateRuns();
    // A link made by hand needs these three entries together: the member in the link, the link of
    // the member, and the link's active mark.
    program.system.LinkConditions[1][1] = 1;
    program.system.LinkOfCondition[1] = 1;
    program.system.LinkActive[1] = 1;
    program.system.ColumnsPresent = true;
    // A count other than zero, so that the drop to 0 checked after the close proves the columns
    // were discarded.
    program.system.SystemColumnCount = 7;
    ui::Links w(program);
    w.show();
    w.chooseCombo(2, 1, 3);   // "Link Sbagliati:" A = 3
    w.chooseCombo(1, 1, 40);  // total A = 40
    w.MSFLink2()->setCurrent(1, 0);
    // The move button works in both directions and goes by the grid that last had the focus. With
    // 2 it takes the current row of MSFLink2 out of the link; with 1 it would move a row in from
    // MSFLink1.
    w.setLastFocusGrid(2);
    w.ComTogAgg(0)->click();  // out of the link
    EXPECT_EQ(program.system.LinkConditions[1][1], 0);
    EXPECT_GE(runs, 1);

    program.flags.CalculationInProgress = 1;  // a close during a run is refused and stops it
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(program.flags.AbortRequest, 200);
    EXPECT_EQ(program.flags.StopCalculation, 1);
    // No real run exists to end and lower the flag, so the test does it; until then a second close
    // would be refused like the first.
    program.flags.CalculationInProgress = 0;
    w.close();
    EXPECT_FALSE(w.isVisible());
    // The columns were counted for the link without its member. Once the close puts the member
    // back they no longer match the system, so the count goes from 7 to 0.
    EXPECT_TRUE(w.columnsDiscarded());
    const auto& s = program.system;
    EXPECT_EQ(s.LinkConditions[1][1], 1);
    EXPECT_EQ(s.LinkActive[1], 1);
    EXPECT_EQ(s.WrongLinksMax, 3) << "the title bar keeps the overall values chosen";
    EXPECT_EQ(s.LinkTotalErrorsMax, 40);
    EXPECT_EQ(s.SystemColumnCount, 0);

    // "Annulla" puts them back as well.
    ui::Links again(program);
    again.show();
    // New values, different from the 3 and 40 left by the first window, tell the two exits apart:
    // the close box kept its picks, whereas here 5 and 60 must give way to 3 and 40.
    again.chooseCombo(2, 1, 5);
    again.chooseCombo(1, 1, 60);
    again.CommOkAnn(0)->click();
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(s.WrongLinksMax, 3);
    EXPECT_EQ(s.LinkTotalErrorsMax, 40);
}

// The first row shown under a grid's header, which must stay at the top however the rows scroll.
int FirstRowUnderHeader(ui::Grid* g) {
    // The header is drawn by a separate table laid over the top of the grid, found by its object
    // name. It covers the pixels from 0 to its height less one, so the row at y equal to its
    // height is the first one in sight. Without a visible overlay, row 0 itself must be at the
    // top, and the answer is then 1, or -1 if it is not.
    auto* titles = g->findChild<QTableView*>(g->objectName() + "_titles");
    if (!titles || !titles->isVisible()) return g->rowAt(0) == 0 ? 1 : -1;  // the header scrolled away
    EXPECT_EQ(titles->model()->index(0, 0).data().toString(), g->text(0, 0));
    return g->rowAt(titles->height());
}

TEST_F(LinkLevelWindows, LinkMembersAddedWithTheMoveButtonScrollUnderTheHeader) {
    for (int slot = 1; slot <= 20; ++slot) program.system.ConditionActive[static_cast<std::size_t>(slot)] = 1;
    ui::Links w(program);
    w.show();
    auto* members = w.MSFLink2();
    int added = 0;
    for (; added < 12; ++added) {
        // Row 1 is chosen afresh each time because the list closes up after a move, so it holds
        // the next condition. Of the 20 active slots 12 are moved and 8 remain, few enough for the
        // left list to stay unscrolled.
        w.MSFLink1()->setCurrent(1, 0);
        w.ComTogAgg(0)->click();
        if (added == 0) {
            EXPECT_EQ(members->text(0, 0), "Link N°  1");
            EXPECT_EQ(FirstRowUnderHeader(members), 1) << "the first member stays under the header";
        }
    }
    ASSERT_EQ(members->text(12, 0).isEmpty(), false);
    EXPECT_EQ(FirstRowUnderHeader(members), 2) << "the twelfth member: row 2 heads the rows in sight";
    EXPECT_EQ(FirstRowUnderHeader(w.MSFLink1()), 1);
    members->setCurrent(2, 0);
    QTest::keyClick(members, Qt::Key_Up);  // the current row goes under the header: it comes back in sight
    EXPECT_EQ(members->row(), 1);
    EXPECT_EQ(FirstRowUnderHeader(members), 1);
    w.ComTogAgg(4)->click();  // "Ordina"
    EXPECT_EQ(FirstRowUnderHeader(members), 1);
    w.CommOkAnn(0)->click();
}

TEST_F(LinkLevelWindows, FramesCloseBoxKeepsTheWrongFrameBoundsAndAGridLeavingTheFocusUnmarksItsCell) {
    On({1, 7});
    for (int c : {2, 3, 5}) program.system.ConditionTable[1][static_cast<std::size_t>(c)] = 1;
    program.system.PointFramePoints[1][1] = 1;
    ui::LinksPunti w(program);
    w.show();
    // Qt delivers focus events only to an active window. Without this wait the setFocus calls
    // below might not produce the focus change that unmarks the cell.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.MSFLink1()->setFocus();
    // Passing through row 0 makes the step to row 1 a real change of the current cell, even if row
    // 1 was current when the window opened.
    w.MSFLink1()->setCurrentCell(0, 0);
    w.MSFLink1()->setCurrentCell(1, 0);
    EXPECT_EQ(w.MSFLink1()->backColour(1, 0), 0xFFFF00);
    w.MSFLink2()->setFocus();
    EXPECT_EQ(w.MSFLink1()->backColour(1, 0), 0) << "focus gone: the default background";
    // The number names the grid the focus has left, not the one that holds it now: MSFLink2 has
    // the focus here and the value is 1. This lets a button know which list was in use before it
    // was clicked.
    EXPECT_EQ(w.lastFocusGrid(), 1);
    w.chooseCombo(2, 1, 2);  // wrong frames A = 2
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(program.system.WrongPointFramesMax, 2);
    EXPECT_EQ(program.system.PointFramePoints[1][1], 1);
}

// A right click on a condition of the list opens its editor on the condition's own sub-rule:
// slot 11 is the second pair of the sign conditions; 148 opens nothing.
TEST_F(LinkLevelWindows, RightClickOpensTheConditionsEditorOnItsOwnSubRule) {
    On({1, 11, 148});
    ui::Links w(program);
    w.show();
    ASSERT_EQ(w.MSFLink1()->text(3, 0), "Distanza Picchetto");
    w.rightClickRow(1, 3);
    // The links window is still the active modal widget, so the right click on row 3, slot 148,
    // brought up no editor above it.
    EXPECT_EQ(QApplication::activeModalWidget(), &w);
    struct Case { int row; const char* title; int conditionToEdit, subRule; };
    // Rows follow the active slots in order: row 1 is slot 1 and row 2 is slot 11. The latter
    // opens with condition 8 and sub-rule 1, because sub-rules count from zero and the second one
    // is wanted.
    for (const Case c : {Case{1, "Consecutivi Totali", 1, 0}, Case{2, "Segni", 8, 1}}) {
        QString opened;
        int toEdit = -1, subRule = -1;
        // The editor is modal as well, so its values are copied out while it is open and button 3
        // then closes it. The checks follow outside, once the mouse release has returned.
        QTimer::singleShot(0, [&] {
            auto* ed = qobject_cast<ui::GenericConditionEditor*>(QApplication::activeModalWidget());
            ASSERT_NE(ed, nullptr);
            opened = ed->windowTitle();
            toEdit = program.conditions.ConditionToEdit;
            subRule = ed->subRule();
            ed->button(3)->click();
        });
        // visualItemRect gives viewport coordinates, so the event has to go to the viewport and
        // not to the grid. A release alone is enough, as the window acts on that and not on the
        // press.
        const QPoint at = w.MSFLink1()->visualItemRect(w.MSFLink1()->item(c.row, 0)).center();
        QTest::mouseRelease(w.MSFLink1()->viewport(), Qt::RightButton, {}, at);
        EXPECT_EQ(opened, c.title) << c.row;
        EXPECT_EQ(toEdit, c.conditionToEdit) << c.row;
        EXPECT_EQ(subRule, c.subRule) << c.row;
        EXPECT_EQ(program.system.PrintResult, 0) << c.row;
    }
}

TEST_F(LinkLevelWindows, PointsFramesOfferTheReachablePoints) {
    On({1, 7});
    for (int c : {2, 3, 5}) program.system.ConditionTable[1][static_cast<std::size_t>(c)] = 1;
    program.system.PointFramePoints[1][1] = 1;
    ui::LinksPunti w(program);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Punti tra Condizioni:");
    EXPECT_EQ(w.CombTra(0), nullptr);
    EXPECT_EQ(w.MSFLink2()->text(0, 0), "Quadro N°  1");
    EXPECT_EQ(w.MSFLink1()->text(1, 0), " ");  // slot 7 under a blank name
    // Slot 1 accepts 2, 3 and 5, and the choice runs from the lowest to the highest of them: 2, 3,
    // 4, 5. That makes four entries, with 4 included, and index 3 stands for 5, not for 3.
    ASSERT_EQ(w.Combo1(0)->count(), 4);
    EXPECT_EQ(w.Combo1(0)->itemText(0), " 2");
    EXPECT_EQ(w.Combo1(1)->itemText(3), " 5");
    w.chooseCombo(0, 0, 3);  // Da 5 drags A up to 5
    EXPECT_EQ(program.system.PointFrameLimits[0][1], 5);
    EXPECT_EQ(program.system.PointFrameLimits[1][1], 5);
    w.ComTogAgg(3)->click();  // "Elimina Quadro"
    EXPECT_EQ(program.system.PointFramePoints[1][1], 0);
    EXPECT_EQ(w.MSFLink2()->text(1, 0), "");
    w.CommOkAnn(1)->click();
    EXPECT_TRUE(program.system.SystemModified);
}

TEST_F(LinkLevelWindows, LevelsShowTheirCellsPickBoundsAndMarkRows) {
    On({3});
    // Two cells carry level 1, shown as A, and one carries level 21, shown as AA. Level A can
    // therefore be offered 0, 1 or 2, the three entries counted below, while B has no cell and
    // shows dashes.
    program.system.LinkTable[3][1] = 1;
    program.system.LinkTable[3][2] = 1;
    program.system.LinkTable[3][3] = 21;
    CountImmediateRuns();
    ui::livellazione w(program);
    w.show();
    auto* g1 = w.MSFLivello();
    EXPECT_EQ(g1->text(1, 0), "A");
    EXPECT_EQ(g1->text(1, 3), " 2");
    EXPECT_EQ(g1->text(2, 3), "---");
    EXPECT_EQ(g1->text(21, 0), "AA");
    auto* g2 = w.MSFLiv2();
    EXPECT_EQ(g2->text(0, 21), "A A");
    EXPECT_EQ(g2->text(3, 21), "A");
    EXPECT_EQ(g2->backColour(3, 2), ui::Grid::kBlack);
    EXPECT_EQ(w.ListDue()->count(), 4);

    g1->setCurrent(1, 2);  // "Max" of level A
    // A bound is set in a fixed order: make its cell current, open the list on it, choose a row,
    // confirm. The confirmed row goes to the cell that was current, and the list hides itself.
    w.enterOnGrid(0);
    ASSERT_TRUE(w.ListUna()->isVisible());
    EXPECT_EQ(w.ListUna()->count(), 3);
    w.ListUna()->setCurrentRow(2);
    w.confirmList(0);
    EXPECT_FALSE(w.ListUna()->isVisible());
    EXPECT_EQ(program.system.LevelMaxima[1], 2);  // the window's "Max"
    EXPECT_EQ(g1->text(1, 2), " 2");
    EXPECT_EQ(runs, 1);
    w.enterOnGrid(0);  // the same value again: no run
    w.ListUna()->setCurrentRow(2);
    w.confirmList(0);
    EXPECT_EQ(runs, 1);
    g1->setCurrent(1, 1);  // a Min above the Max is cut to it
    w.enterOnGrid(0);
    w.ListUna()->setCurrentRow(2);
    w.confirmList(0);
    EXPECT_EQ(program.system.LevelMinima[1], 2);

    // The arguments are grid, row and column, but the matrix is indexed by level first and row
    // second, so column 1 of row 4 lands in [1][4].
    w.clickCell(1, 4, 1);  // mark A in mixed row 4
    EXPECT_EQ(g2->backColour(4, 1), ui::livellazione::kMarkedCell);
    EXPECT_EQ(g2->text(4, 43), "2");
    EXPECT_EQ(program.system.LevelSumMatrix[1][4], 1);
    w.clickCell(1, 4, 2);  // level B is not in use: nothing marked
    EXPECT_EQ(program.system.LevelSumMatrix[2][4], 0);
    w.close();  // the close box: everything back
    EXPECT_EQ(program.system.LevelMaxima[1], 0);
    EXPECT_EQ(program.system.LevelSumMatrix[1][4], 0);
    EXPECT_TRUE(w.columnsDiscarded());
}

TEST_F(LinkLevelWindows, LevelListsOpenOnDoubleClickAndDeleteThenEnterPicksZero) {
    On({3});
    for (int v = 0; v <= 4; ++v) program.system.LinkTable[3][static_cast<std::size_t>(v)] = 2;
    program.system.LevelMaxima[2] = 3;  // "Max" of level B
    ui::livellazione w(program);
    w.show();
    auto* g1 = w.MSFLivello();
    w.doubleClickCell(0, 2, 2);
    ASSERT_TRUE(w.ListUna()->isVisible());
    ASSERT_NE(w.ListUna()->currentItem(), nullptr);
    EXPECT_EQ(w.ListUna()->currentItem()->text(), " 3");  // the cell's value is highlighted
    const QPoint item = w.ListUna()->visualItemRect(w.ListUna()->item(4)).center();
    // The list has just opened under the pointer, so the release belonging to the double click may
    // reach it. That first release must be ignored: the list stays open and the value stays 3. The
    // next one, with row 4 current, is a real choice and writes 4.
    QTest::mouseRelease(w.ListUna()->viewport(), Qt::LeftButton, {}, item);  // ends the double click
    QApplication::processEvents();
    EXPECT_TRUE(w.ListUna()->isVisible());
    EXPECT_EQ(program.system.LevelMaxima[2], 3);
    w.ListUna()->setCurrentRow(4);
    QTest::mouseRelease(w.ListUna()->viewport(), Qt::LeftButton, {}, item);
    QApplication::processEvents();
    EXPECT_FALSE(w.ListUna()->isVisible());
    EXPECT_EQ(program.system.LevelMaxima[2], 4);

    g1->setCurrent(2, 2);
    // Delete empties the cell's text and leaves the table at 4, so the cell and the table differ
    // for a while. The list then opens with nothing selected, and confirming it in that state is
    // what writes 0.
    QTest::keyClick(g1, Qt::Key_Delete);
    EXPECT_EQ(g1->text(2, 2), "");
    EXPECT_EQ(program.system.LevelMaxima[2], 4);  // the table keeps its value
    w.enterOnGrid(0);
    EXPECT_EQ(w.ListUna()->selectedItems().size(), 0);
    w.confirmList(0);
    EXPECT_EQ(program.system.LevelMaxima[2], 0);
    EXPECT_EQ(g1->text(2, 2), " 0");
    w.ComButt(1)->click();
    EXPECT_TRUE(program.system.SystemModified);
}

TEST_F(LinkLevelWindows, ALevelListOpenedByADoubleClickTakesTheFirstClickOnAnItem) {
    On({3});
    for (int v = 0; v <= 4; ++v) program.system.LinkTable[3][static_cast<std::size_t>(v)] = 2;
    program.system.LevelMaxima[2] = 3;  // "Max" of level B
    ui::livellazione w(program);
    w.show();
    auto* g1 = w.MSFLivello();
    // The mouse as the window system sends it: both presses and both releases go to the grid.
    const QPoint cell = g1->visualItemRect(g1->item(2, 2)).center();
    QTest::mouseClick(g1->viewport(), Qt::LeftButton, {}, cell);
    QTest::mousePress(g1->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(g1->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_TRUE(w.ListUna()->isVisible());
    // Here the closing release goes to the grid, which received the press, and the list never sees
    // it. A list that simply skipped its first release would lose the user's first click, so the
    // single click below must already change 3 to 4.
    QTest::mouseRelease(g1->viewport(), Qt::LeftButton, {}, cell);
    QApplication::processEvents();
    EXPECT_TRUE(w.ListUna()->isVisible()) << "the double-click itself picks nothing";
    EXPECT_EQ(program.system.LevelMaxima[2], 3);
    const QPoint item = w.ListUna()->visualItemRect(w.ListUna()->item(4)).center();
    QTest::mouseClick(w.ListUna()->viewport(), Qt::LeftButton, {}, item);
    QApplication::processEvents();
    EXPECT_FALSE(w.ListUna()->isVisible());
    EXPECT_EQ(program.system.LevelMaxima[2], 4);
    EXPECT_EQ(g1->text(2, 2), " 4");
    w.ComButt(0)->click();
}

TEST_F(LinkLevelWindows, LevelsOpeningClearsBoundsNoCellCanReachAndOkKeepsIt) {
    program.system.LevelMaxima[5] = 3;  // a level no active cell carries
    program.system.LevelMinima[5] = 2;
    program.system.LevelSumMatrix[5][1] = 1;
    program.system.LevelSumMaxima[1] = 4;
    {
        ui::livellazione w(program);
        w.show();
        EXPECT_TRUE(w.progress()->isHidden());  // immediate calculation off
        EXPECT_EQ(w.MSFLivello()->text(5, 1), " 0");
        EXPECT_EQ(w.MSFLivello()->text(5, 2), " 0");
        EXPECT_EQ(w.MSFLiv2()->text(1, 42), "0");
        w.close();  // the close box undoes the opening's clean-up too
    }
    EXPECT_EQ(program.system.LevelMaxima[5], 3);
    EXPECT_EQ(program.system.LevelSumMatrix[5][1], 1);
    EXPECT_FALSE(program.system.SystemModified);
    ui::livellazione w(program);
    w.show();
    // Confirming without having picked anything still keeps the clean-up, and it marks the system
    // as modified because the tables now differ from those found at the opening.
    w.ComButt(1)->click();
    EXPECT_EQ(program.system.LevelMinima[5], 0);
    EXPECT_EQ(program.system.LevelMaxima[5], 0);
    EXPECT_EQ(program.system.LevelSumMatrix[5][1], 0);
    EXPECT_EQ(program.system.LevelSumMaxima[1], 0);
    EXPECT_TRUE(program.system.SystemModified);
}

TEST_F(LinkLevelWindows, DebugMeasuresATypedColumnAndPrintsItsSheet) {
    ui::CondizioniInGioco list(program);
    // The window deletes itself when closed, and a QPointer turns null at that moment, which is
    // how the end of the test can tell that it is gone.
    QPointer<ui::Debugg> debug;
    list.openDebugWindow = [&] { debug = new ui::Debugg(program); };
    list.grid()->setCurrent(18, 1);
    list.OpenConditionEditor();
    ASSERT_TRUE(debug);
    debug->show();
    // Twelve signs for 13 matches leave the column incomplete, so no result is written yet. The
    // thirteenth completes it: twelve "1", one "x" and no "2" read as 12-1-0, and changing the
    // first "1" to "x" gives 11-2-0.
    for (int i = 0; i < 12; ++i) debug->typeCharacter("1");
    EXPECT_EQ(debug->MSFLStatistiche()->text(104, 1), "");  // not complete yet
    debug->typeCharacter("x");
    EXPECT_EQ(debug->MSFlPicchetto()->text(12, 0), "x");
    EXPECT_EQ(debug->MSFlPicchetto()->row(), 0);  // wrapped to the first match
    EXPECT_EQ(debug->MSFLStatistiche()->text(104, 0), "Formula Uscita");
    EXPECT_EQ(debug->MSFLStatistiche()->text(104, 1), "12-1-0");
    debug->releaseButton(0, Qt::LeftButton);  // "1" -> "x"
    EXPECT_EQ(debug->MSFLStatistiche()->text(104, 1), "11-2-0");
    debug->releaseButton(0, Qt::MiddleButton);  // cleared: the last results stay
    EXPECT_EQ(debug->MSFlPicchetto()->text(0, 0), "");
    EXPECT_EQ(debug->MSFLStatistiche()->text(104, 1), "11-2-0");

    const QString pdf = dir.filePath("debug.pdf");
    // Printing goes to a PDF in the test's own folder, and the question box is replaced by a
    // function that answers at once; a real one would wait for a user. Answering no must leave the
    // printed lines empty.
    debug->preparePrinter = [&](platform::printing::Printer& p) { p.SetPdfOutput(pdf); };
    QString asked;
    debug->ShowMessage = [&](const platform::printing::MessageRequest& r) {
        asked = r.title;
        return platform::printing::kAnswerNo;
    };
    debug->PrintResults();
    EXPECT_EQ(asked, " Stampa Debug:");
    EXPECT_TRUE(debug->LastPrintedLines.empty());
    debug->ShowMessage = [](const platform::printing::MessageRequest&) { return platform::printing::kAnswerYes; };
    debug->PrintResults();
    ASSERT_EQ(debug->LastPrintedLines.size(), 43u);
    EXPECT_EQ(debug->LastPrintedLines[3].substr(24, 6), "  1 1 ");
    EXPECT_TRUE(QFile::exists(pdf));

    // Built by hand to carry the capital letter and Shift. The key code is the same Key_P as in
    // the click that closes the window below, so the code alone must not decide.
    QKeyEvent upper(QEvent::KeyPress, Qt::Key_P, Qt::ShiftModifier, "P");
    QApplication::sendEvent(debug->MSFLStatistiche(), &upper);  // "P" does not close
    QApplication::processEvents();
    ASSERT_TRUE(debug);
    QTest::keyClick(debug->MSFLStatistiche(), Qt::Key_P);
    QApplication::processEvents();
    // Deferred deletions are not carried out by processEvents when called outside an event loop,
    // so they are delivered explicitly; otherwise the pointer would still be set.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(debug);
}

// The sign grid holds one whole row per match at every count: no row is cut at the bottom and no
// empty strip below the last row reads as one match more.
TEST_F(LinkLevelWindows, DebugSignGridShowsEveryMatchWholeAndNothingMore) {
    for (int n = 3; n <= 14; ++n) {
        SCOPED_TRACE(n);
        // Set before the window is built, as the grid takes its number of rows from it.
        program.system.MatchCount = n;
        ui::Debugg debug(program);
        debug.show();
        QApplication::processEvents();
        ui::Grid* grid = debug.MSFlPicchetto();
        ASSERT_EQ(grid->rowCount(), n);
        // Equality rules out both faults: a larger sum would mean a last row cut at the bottom, a
        // smaller one an empty strip below it.
        EXPECT_EQ(grid->rowViewportPosition(n - 1) + grid->rowHeight(n - 1), grid->viewport()->height())
            << "the last row ends where the grid does";
        EXPECT_EQ(grid->verticalScrollBar()->maximum(), 0) << "every row in view";
    }
}

}  // namespace

namespace {

TEST_F(LinkLevelWindows, DebugOpensOnceBesideTheListInTheMainWindow) {
    ui::QMRPelvano window(program);
    window.show();
    window.startUp();
    auto* list = window.findChild<ui::CondizioniInGioco*>();
    ASSERT_NE(list, nullptr);
    auto debugFrames = [&] {
        int n = 0;
        for (auto* sub : window.mdiArea()->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == "Debugg") ++n;
        return n;
    };
    list->grid()->setCurrent(18, 1);
    list->OpenConditionEditor();
    // The second call must find the window already open; the count of frames stays at 1.
    list->OpenConditionEditor();
    EXPECT_EQ(debugFrames(), 1);
    auto* debug = window.findChild<ui::Debugg*>();
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(debug->windowTitle(), "Debug:");
    // Its frame is as large as the window it is made to: no empty strip beside or below it.
    auto* frame = qobject_cast<QMdiSubWindow*>(debug->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(debug->size(), QSize(ui::Px(3300), ui::Px(8055)));
    // QRect::right() is x + width - 1, hence the extra 1. With x = 4 and width 220, right is 223,
    // and a frame 228 wide leaves 228 - 223 - 1 = 4, equal to the left margin. The bottom is also
    // compared with the side margin, since the title bar makes the top one larger.
    EXPECT_EQ(frame->width() - debug->geometry().right() - 1, debug->x());
    EXPECT_EQ(frame->height() - debug->geometry().bottom() - 1, debug->x());
    debug->Command1()->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(debugFrames(), 0);
}

}  // namespace
