// "Sezioni Condizionate" and "Somma Posizione", opened from the Condizione Futuro window.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "../app/ShellFixture.h"
#include "core/conditions/FuturoSections.h"
#include "core/conditions/GenericEditor.h"
#include "core/engine/Runner.h"
#include "core/system/CaricaSistema.h"
#include "ui/common/Grid.h"
#include "ui/conditions/FuturoSections.h"
#include "ui/conditions/FuturoTre.h"
#include "ui/conditions/ProgressFrame.h"

namespace cc = core::conditions;

namespace {

// Drives the two windows without a user: cells, boxes and buttons are worked through the windows'
// own methods, then the stored rule is read from program.system. Level n of the sections answers
// to ConditionActive and ConditionLevels at 126 + n, while the position sums use the entries from
// 131. The fixture starts a test from a reset system with 13 matches. The tests follow a pattern
// of opening, editing and leaving by "OK" or "Annulla", and what is left in the system afterwards
// tells the two ways out apart.
class FuturoSectionsWindows : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        core::CaricaSistema::ResetSystem(program.system);
        program.system.MatchCount = 13;
    }
};

TEST_F(FuturoSectionsWindows, SezioniCondizionateFromTheCondizioneFuturoWindow) {
    auto& s = program.system;
    // Queued before anything opens, because the message box comes up while "OK" is being handled
    // and takes its answer from here.
    answers = {2};  // "No" to the recovery without a level
    ui::FuturoTre futuro(program);
    ASSERT_TRUE(futuro.loaded());
    ASSERT_TRUE(futuro.dependentButton(0)->isEnabled());
    QString title;
    // The click further down opens a modal window and does not return until it closes, so the
    // steps inside must be queued first; they run in that window's own event loop.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<ui::FuturoTre2*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        title = w->windowTitle();
        EXPECT_TRUE(w->activation(1)->isChecked());  // empty: ticked
        // The first number is the level and the second the zero-based cell, the same pair that
        // indexes SectionTable.
        w->releaseCell(1, 1, Qt::LeftButton);
        EXPECT_EQ(w->grid(1)->backColour(0, 1), cc::kCellAccepted);
        w->releaseCell(1, 1, Qt::LeftButton);  // accepted again: off
        EXPECT_EQ(s.SectionTable[1][1], 0);
        w->releaseCell(2, 0, Qt::RightButton);
        EXPECT_EQ(w->grid(2)->backColour(0, 0), cc::kCellRecovery);
        // The drag accepts cells 2 and 3. If the release on cell 3 counted as a click, it would
        // toggle the cell off again, as the second release on cell 1 did.
        w->dragOver(1, 2, Qt::LeftButton);
        w->dragOver(1, 3, Qt::LeftButton);
        w->releaseCell(1, 3, Qt::LeftButton);  // the release that ends a drag changes nothing
        EXPECT_EQ(s.SectionTable[1][3], 1);
        w->grid(1)->setCurrent(0, 5);
        w->typeKey(1, ' ');
        EXPECT_EQ(s.SectionTable[1][5], 1);
        EXPECT_EQ(w->grid(1)->col(), 5);
        // QLineEdit::setText does not emit editingFinished, so the signal is raised by hand to
        // make the window tidy "0005" into "5".
        w->from(1)->setText("0005");
        emit w->from(1)->editingFinished();
        EXPECT_EQ(w->from(1)->text(), "5");
        // No editingFinished here: "OK" must read the box itself, and SectionMaxima[1] becomes 9.
        w->to(1)->setText("9");
        w->button(6)->click();
    });
    futuro.dependentButton(0)->click();
    EXPECT_EQ(title, "Sezioni Condizionate:");
    // The single box is the question about Livello 2, which has a recovery cell but no level. "No"
    // lets the window close with level 0.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 106);
    EXPECT_EQ(s.SectionMinima[1], 5);
    EXPECT_EQ(s.SectionMaxima[1], 9);
    EXPECT_EQ(s.ConditionActive[127], 1);
    EXPECT_EQ(s.ConditionActive[128], 1);  // its recovery keeps it in use
    EXPECT_EQ(s.ConditionActive[129], 0);  // never set: off again
    EXPECT_EQ(s.ConditionLevels[128], 0);
    EXPECT_FALSE(s.SystemModified);  // left to the window that opened it
    // "Annulla" of the Condizione Futuro window puts the Livelli back too.
    futuro.button(0)->click();
    // "OK" in the inner window had already stored 9, so this 0 comes from the outer window's own
    // restore.
    EXPECT_EQ(s.SectionMaxima[1], 0);
    EXPECT_EQ(s.SectionTable[1][3], 0);
}

// An edit with immediate calculation on must reach the system before the run starts, and "Annulla"
// must then undo both the edit and the count that the run produced.
TEST_F(FuturoSectionsWindows, SezioniCondizionateAnnullaAfterAnImmediateRun) {
    program.settings.ImmediateCalculation = 1;
    program.settings.RecalcMode = 1;
    program.flags.ForecastComplete = 1;
    int runs = 0;
    // Starts at -1, a value the edit cannot give, so a worker that never ran is not mistaken for
    // one that saw 0.
    int32_t storedDuringRun = -1;
    program.engine.Workers.Expansion = [&, &p = program]() {
        ++runs;
        storedDuringRun = p.system.SectionMaxima[6];
        // Stands for a finished expansion; "Annulla" has to bring this 4 back to 0.
        p.system.SystemColumnCount = 4;
        p.flags.StopCalculation = 0;
    };
    auto& s = program.system;
    s.SectionTable[2][0] = 1;
    // 128 is Livello 2, the level cleared below, so both its cell and its level have something to
    // lose and to regain.
    s.ConditionLevels[128] = 3;
    {
        ui::FuturoTre2 w(program);
        // The window is never shown, so isVisible would be false; isVisibleTo tells whether the
        // frame would appear with it.
        EXPECT_TRUE(w.progressFrame()->isVisibleTo(&w));
        w.to(6)->setText("12");
        // setText does not emit textEdited, so the typing is signalled by hand, and that signal
        // starts the run.
        emit w.to(6)->textEdited("12");
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(storedDuringRun, 12);  // the boxes as they are at that moment
        w.button(2)->click();  // clears Livello 2
        EXPECT_EQ(s.SectionTable[2][0], 0);
        EXPECT_EQ(w.levelBox(2)->currentIndex(), 0);
        w.button(5)->click();
    }
    EXPECT_EQ(s.SectionTable[2][0], 1);
    EXPECT_EQ(s.ConditionLevels[128], 3);
    EXPECT_EQ(s.SectionMaxima[6], 0);
    EXPECT_EQ(s.SystemColumnCount, 0);  // expanded under the abandoned rule
}

TEST_F(FuturoSectionsWindows, SommaPosizioneShowsAdmittedRangesAndKeepsItsBoxes) {
    auto& s = program.system;
    // Three matches (1, 2 and 3) with three signs give 3 x 3 x 3 = 27 combinations, so cell 30
    // lies past the end and must not raise the maximum above 17.
    s.FuturoTreLimits[2] = {3, 1, 2, 3, 0, 0};  // 27 combinations
    s.FuturoTreCells[2][3] = 1;
    s.FuturoTreCells[2][17] = 1;
    s.FuturoTreCells[2][30] = 1;  // no combination there: not admitted
    s.FuturoTreLimits[4] = {1, 5, 0, 0, 0, 0};
    s.FuturoTreCells[4][2] = 1;
    s.ConditionLevels[132] = 5;
    {
        ui::FuturoTre3 w(program);
        EXPECT_TRUE(w.activation(1)->isChecked());
        EXPECT_EQ(w.admitted(1, 0)->text(), "0");
        w.sectionBox(2)->click();  // Somma 1, "Sezione 2°"
        EXPECT_EQ(w.admitted(1, 0)->text(), "3");
        EXPECT_EQ(w.admitted(1, 1)->text(), "17");
        w.sectionBox(4)->click();
        // Section 2 admits 3 to 17 and section 4 only 2. The sums run from 3 + 2 = 5 to 17 + 2 =
        // 19, the products from 3 x 2 = 6 to 17 x 2 = 34.
        EXPECT_EQ(w.admitted(1, 1)->text(), "19");
        EXPECT_EQ(w.admitted(1, 2)->text(), "6");
        EXPECT_EQ(w.admitted(1, 3)->text(), "34");
        w.sumMin(1)->setText("10");
        w.sumMax(1)->setText("30");
        w.sumMin(2)->setText("31");
        w.sumMax(2)->setText("40");
        w.productHigh(1)->setText("500");
        w.button(6)->click();
    }
    EXPECT_EQ(s.PositionSumValues[2], 1);
    EXPECT_EQ(s.PositionSumMaxima[1], 30);
    EXPECT_EQ(s.PositionSumMinima[2], 31);
    EXPECT_DOUBLE_EQ(s.PositionSumHigh[1], 500.0);
    EXPECT_EQ(s.ConditionActive[131], 1);
    // The level 5 set at the start goes together with the activation, while the 31 to 40 typed in
    // the second pair of boxes stays stored.
    EXPECT_EQ(s.ConditionActive[132], 0);  // nothing set
    EXPECT_EQ(s.ConditionLevels[132], 0);  // no recovery range
    // "Annulla" puts every box and table back.
    {
        ui::FuturoTre3 w(program);
        // The clearing is seen in the boxes first; the checks after the block show that "Annulla"
        // kept it out of the stored rule.
        w.button(1)->click();  // clears Somma 1
        EXPECT_FALSE(w.sectionBox(2)->isChecked());
        EXPECT_EQ(w.sumMax(1)->text(), "0");
        w.button(5)->click();
    }
    EXPECT_EQ(s.PositionSumValues[2], 1);
    EXPECT_EQ(s.PositionSumMaxima[2], 40);
    EXPECT_DOUBLE_EQ(s.PositionSumHigh[1], 500.0);
}

}  // namespace
