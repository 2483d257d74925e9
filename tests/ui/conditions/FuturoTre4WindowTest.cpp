// "Gioca su Terzine e Quartine": rank bands per group, summaries, and what "OK" and "Annulla" keep.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "../app/ShellFixture.h"
#include "core/conditions/FuturoTre4.h"
#include "core/engine/Runner.h"
#include "core/system/CaricaSistema.h"
#include "ui/common/Grid.h"
#include "ui/conditions/CondizioniInGioco.h"
#include "ui/conditions/FuturoTre4.h"
#include "ui/conditions/ProgressFrame.h"

namespace c4 = core::FuturoTre4;

namespace {

// Checks the rank limits on groups of three and four consecutive matches, from the lists on screen
// down to the Min and Max arrays in program.system. A list is addressed by group size (3 or 4),
// row, and true for the maximum or false for the minimum; summary rows such as mean and sum follow
// the group rows in the same arrays. The fixture resets the system and sets 13 matches, which
// gives 11 triples and 10 quadruples. Edits are made with choose, and the tests then leave by "OK"
// or "Annulla" and compare what was kept.
class FuturoTre4Window : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        core::CaricaSistema::ResetSystem(program.system);
        program.system.MatchCount = 13;
    }
};

TEST_F(FuturoTre4Window, OpensFromTheListWithItsDefaultsAndOkSwitchesAnEmptyConditionOff) {
    auto& s = program.system;
    QString title;
    // OpenConditionEditor blocks until the modal window closes, so the checks and the closing "OK"
    // are queued beforehand and run inside its event loop.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<ui::FuturoTre4*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        title = w->windowTitle();
        EXPECT_TRUE(w->activation()->isChecked());
        EXPECT_EQ(w->list(3, c4::kMean, true)->currentText(), "27");
        // A triple has 27 possible columns and a quadruple 81, so the widest sums at 13 matches
        // are 11 x 27 = 297 and 10 x 81 = 810.
        EXPECT_EQ(w->list(3, c4::kSum, true)->currentIndex(), 297);
        EXPECT_EQ(w->list(4, c4::kSum, true)->currentIndex(), 810);
        EXPECT_EQ(w->list(3, 1, false)->itemText(0), " --");
        EXPECT_EQ(w->list(3, 1, false)->itemText(5), " 5");
        EXPECT_EQ(w->list(4, 1, false)->itemText(0), "--");
        EXPECT_EQ(w->list(4, c4::kErrors, true)->itemText(1), " 1");
        w->button(1)->click();
    });
    ui::CondizioniInGioco list(program);
    list.grid()->setCurrent(15, 0);
    list.OpenConditionEditor();
    EXPECT_EQ(title, "Gioca su Terzine e Quartine:");
    // The activation box was ticked, but limits left at their defaults restrict nothing, so "OK"
    // turns the condition off.
    EXPECT_EQ(s.ConditionActive[142], 0);
    EXPECT_EQ(s.TripletRankMax[15], 27);
    EXPECT_EQ(s.QuadrupletRankMax[16], 810);
}

// Covers three things together: a minimum above its maximum pulls the maximum up, one choice costs
// one run even when two lists move, and "Annulla" restores the values from before the window
// opened.
TEST_F(FuturoTre4Window, MinAndMaxStayOrderedAndEachEditRunsOnce) {
    program.settings.ImmediateCalculation = 1;
    program.settings.RecalcMode = 1;
    program.flags.ForecastComplete = 1;
    int runs = 0;
    program.engine.Workers.Expansion = [&, &p = program]() {
        ++runs;
        p.flags.StopCalculation = 0;
    };
    auto& s = program.system;
    s.TripletRankMax[5] = 12;
    s.TripletRankMax[15] = 20;
    // 13 matches make 11 triples, so row 12 is hidden.
    s.TripletRankMax[12] = 7;  // a late row 13 matches do not show: kept by the reset
    s.ConditionActive[142] = 0;
    {
        ui::FuturoTre4 w(program);
        EXPECT_FALSE(w.activation()->isChecked());
        // The minimum 20 passes the stored maximum 12, so the maximum follows to 20. Both lists
        // change, yet the worker runs once.
        w.choose(3, 5, false, 20);
        EXPECT_EQ(w.list(3, 5, true)->currentIndex(), 20);
        EXPECT_EQ(s.TripletRankMin[5], 20);
        EXPECT_EQ(s.TripletRankMax[5], 20);
        EXPECT_EQ(runs, 1);
        // The maximum 40 is one run; the minimum 50 then lifts it to 50 in a second, which brings
        // the total from 1 to 3.
        w.choose(4, 3, true, 40);
        w.choose(4, 3, false, 50);
        EXPECT_EQ(s.QuadrupletRankMax[3], 50);
        EXPECT_EQ(runs, 3);
        // A reset recalculates only while a list holds the focus; a click on it takes the focus away.
        w.show();
        w.activateWindow();
        // Keyboard focus exists only in an active window, so the focus checks below would mean
        // nothing before this wait succeeds.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.list(3, 5, false)->setFocus();
        QTest::mouseClick(w.button(2), Qt::LeftButton);  // "<----Azzera"
        EXPECT_EQ(s.TripletRankMax[5], 0);
        EXPECT_EQ(s.TripletRankMax[15], 27);
        EXPECT_EQ(w.list(3, c4::kSum, true)->currentIndex(), 297);
        EXPECT_EQ(s.TripletRankMax[12], 7);
        EXPECT_EQ(runs, 3) << "the click took the focus: no recalculation";
        w.choose(3, 5, true, 4);
        EXPECT_EQ(runs, 4);
        w.list(3, 5, true)->setFocus();
        // QPushButton::click does not move the focus, unlike the simulated mouse click above, so
        // this reset does recalculate.
        w.button(2)->click();  // the focus stays on the list
        EXPECT_EQ(runs, 5);
        w.button(0)->click();
    }
    // "Annulla": everything as it was, the late row and the activation included.
    EXPECT_EQ(s.TripletRankMax[5], 12);
    EXPECT_EQ(s.TripletRankMax[15], 20);
    EXPECT_EQ(s.QuadrupletRankMax[3], 0);
    EXPECT_EQ(s.QuadrupletRankMax[16], 810);  // the opening default stays
    EXPECT_EQ(s.ConditionActive[142], 0);
}

// Below 14 matches the groups do not wrap: n matches show n - 2 triples and n - 3 quadruples, so
// 12 gives 10 and 9. At 14 both kinds show 14 rows.
TEST_F(FuturoTre4Window, RowsFollowTheMatchCountAndANoLimitMaximumIsNeverKept) {
    struct Case { int n; std::vector<int> triples, quads; };
    const Case cases[] = {
        {3, {1}, {}},
        {4, {1, 2}, {1}},
        {12, {1, 10}, {1, 9}},
        {13, {1, 11}, {1, 10}},
        {14, {1, 14}, {1, 14}},
    };
    for (const Case& c : cases) {
        program.system.MatchCount = c.n;
        ui::FuturoTre4 w(program);
        for (int k = 1; k <= 14; ++k) {
            // Only the last number of a case is used, as the highest visible row. The empty test
            // must come first, since back() on an empty vector is undefined; 3 matches have no
            // quadruple.
            const bool t = !c.triples.empty() && k <= c.triples.back();
            const bool q = !c.quads.empty() && k <= c.quads.back();
            EXPECT_EQ(w.rowLabel(3, k)->isVisibleTo(&w), t) << c.n << " terzina " << k;
            EXPECT_EQ(w.list(3, k, true)->isVisibleTo(&w), t) << c.n << " terzina " << k;
            EXPECT_EQ(w.rowLabel(4, k)->isVisibleTo(&w), q) << c.n << " quartina " << k;
        }
        w.button(0)->click();
    }
    // At 14 matches the late groups run round to match 1, and the sums reach fourteen groups.
    program.system.MatchCount = 14;
    // The windows opened in the loop share this system, so it is reset before the defaults for 14
    // matches are checked. The count is set again afterwards so that it holds whatever the reset
    // does to it.
    core::CaricaSistema::ResetSystem(program.system);
    program.system.MatchCount = 14;
    ui::FuturoTre4 w(program);
    EXPECT_EQ(w.rowLabel(3, 13)->text(), "13 14 1");
    EXPECT_EQ(w.rowLabel(4, 14)->text(), "14 1 2 3");
    // 14 groups x 27 = 378.
    EXPECT_EQ(program.system.TripletRankMax[16], 378);
    // The errors can run from 0 to 14 groups, which makes 15 entries.
    EXPECT_EQ(w.list(3, c4::kErrors, true)->count(), 15);
    w.choose(3, 13, true, 9);
    // Entry 0 stored as it stands would be a maximum of 0. "OK" turns it into 27, the widest mean,
    // and the condition stays active because of the 9 on row 13.
    w.choose(3, c4::kMean, true, 0);  // "--"
    w.button(1)->click();
    EXPECT_EQ(program.system.TripletRankMax[13], 9);
    EXPECT_EQ(program.system.TripletRankMax[15], 27);  // back to no limit, not "reject every column"
    EXPECT_EQ(program.system.ConditionActive[142], 1);
}

}  // namespace
