/*
 * Drives the delay value grid and the pairs window through their widgets, then checks the shared
 * program object for what was stored. The base fixture prepares thirteen matches with fixed sign
 * delays and a forecast of "1" signs; the pair fixture adds the files its window reads. Files and
 * system fields are put in place before a window is built, because it loads them as it opens.
 * Closing by OK keeps the edits, closing by Annulla brings the earlier tables back. Activation
 * flags are also copied inside a run, since they may differ from those left afterwards.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "../app/ShellFixture.h"
#include "core/conditions/Accoppiate.h"
#include "core/conditions/ValueGrid.h"
#include "core/system/CaricaSistema.h"
#include "ui/common/Grid.h"
#include "ui/common/Twips.h"
#include "ui/conditions/Accoppiate.h"
#include "ui/conditions/ConditionEditorTable.h"
#include "ui/conditions/ProgressFrame.h"
#include "ui/conditions/CondizioniInGioco.h"
#include "ui/conditions/ValueGridEditor.h"

namespace cc = core::conditions;

namespace {

// Delays of 1, 2 and 3 for the three signs make totals easy to predict: thirteen "1" signs give
// 13, fourteen give 14. The delays are filled for fourteen matches although the count starts at
// 13, because one test raises it to 14.
class DelaysAndPairs : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        core::CaricaSistema::ResetSystem(program.system);
        program.system.MatchCount = 13;
        // Delays: "1" 1, "X" 2, "2" 3 at every match.
        for (int m = 1; m <= 14; ++m) {
            core::DelayOf(program.tables.SignDelays, core::SignDelayRow::One, m) = 1;
            core::DelayOf(program.tables.SignDelays, core::SignDelayRow::Draw, m) = 2;
            core::DelayOf(program.tables.SignDelays, core::SignDelayRow::Two, m) = 3;
        }
        program.system.Forecast.fill(core::ForecastCode::One);
    }
    // Creates the parent folders first, since an ofstream does not make them. Binary mode keeps
    // each "\r\n" as written on Windows too. An existing file is replaced, which the tests use to
    // swap one ranking or chosen name for another.
    void WriteFile(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((program.ProgramFolder / rel).parent_path());
        std::ofstream(program.ProgramFolder / rel, std::ios::binary) << text;
    }
    // Hides the base method of the same name, so the call needs its ShellFixture qualifier. The
    // callback copies the flags while the run is on; reading them after the window closes would
    // show a different state.
    void CountImmediateRuns() {
        ShellFixture::CountImmediateRuns([this](core::Program& p) { activeDuringRun = p.system.ConditionActive; });
    }
    // top5\ritardo.txt: measure k ranks 100k, 100k + 1, ... at 1,5% each.
    void WriteDelayRanking() {
        std::string text;
        for (int k = 1; k <= 4; ++k) {
            text += " " + std::to_string(k) + " \r\n";
            // Each measure is a line with its number, then 141 pairs of lines, percentage before
            // value. Entry i of measure k holds 100k + i, so a figure seen in the grid tells both
            // its measure and its place: 439 is measure 3, entry 139.
            for (int i = 0; i < 141; ++i) text += " 1.5 \r\n " + std::to_string(100 * k + i) + " \r\n";
        }
        WriteFile("top5/ritardo.txt", text);
    }
    std::array<uint8_t, 251> activeDuringRun{};
};

TEST_F(DelaysAndPairs, DelayWindowFromTheListMarksTheReachableTotalAndKeepsOnOk) {
    CountImmediateRuns();
    ui::CondizioniInGioco list(program);
    list.show();
    list.grid()->setCurrent(2, 1);  // "Ritardi"
    QString title, shown;
    // The timer must be queued before the key press. The key opens a modal window and does not
    // return until it closes, so these checks run inside that window's event loop, and the click
    // on OK at their end lets the test go on.
    QTimer::singleShot(0, [&] {
        auto* ed = qobject_cast<ui::ValueGridEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(ed, nullptr);
        title = ed->windowTitle();
        shown = ed->kindGrid()->text(ed->condition(), 0);
        EXPECT_EQ(ed->kindGrid()->objectName(), "MSFlexGrid4");
        EXPECT_EQ(program.conditions.ConditionToEdit, 1);
        for (int c : {0, 1, 20}) EXPECT_EQ(ed->valueGrid()->text(0, c), "v") << c;  // the corner too
        EXPECT_EQ(ed->valueGrid()->text(1, 0), "--->");
        // A forecast of fixed "1" signs reaches 13 only: that cell alone is white.
        const auto [r, c] = ed->cellOf(13);
        EXPECT_EQ(ed->valueGrid()->backColour(r, c), 0xFFFFFF);
        const auto [r0, c0] = ed->cellOf(12);
        EXPECT_EQ(ed->valueGrid()->backColour(r0, c0), ui::Grid::kBlack);
        ed->ApplyCellAction(r, c, true);
        ed->OnConditionChanged();
        ed->button(1)->click();
    });
    QTest::keyClick(list.grid(), Qt::Key_Return);
    EXPECT_EQ(title, "Ritardi:");
    EXPECT_EQ(shown, "Ritardo Totale");
    // Measures count from 0 in the editor, from 1 in the cell table and from 120 in the activation
    // flags. "Ritardo Totale" is thus measure 0, row 1 and flag 120; the second index here is the
    // delay total itself.
    EXPECT_EQ(program.system.DelayConditionCells[1][13], 1);
    EXPECT_EQ(program.system.ConditionActive[120], 1);
    EXPECT_EQ(program.system.ConditionActive[121], 0);  // empty measures leave the run on "OK"
    EXPECT_EQ(runs, 1);
    // During the run the empty measures were out of it, the marked one in.
    EXPECT_EQ(activeDuringRun[120], 1);
    EXPECT_EQ(activeDuringRun[122], 0);
    EXPECT_TRUE(program.system.SystemModified);
}

TEST_F(DelaysAndPairs, DelayWindowShowsTheTopRankingOfTheShownMeasureAndAnnullaRestores) {
    WriteDelayRanking();
    program.system.DelayConditionCells[3][140] = 2;  // the cell past the window stays as it was
    // The last argument counts measures from 1 while condition() counts from 0, so 3 opens measure
    // 2. Its ranking starts at 300, and grid row r shows entry r - 1, which puts 439 in row 140.
    ui::ValueGridEditor ed(program, *cc::ValueGridKindFor("CondizRitardi"), nullptr, 3);
    EXPECT_EQ(ed.condition(), 2);
    EXPECT_EQ(ed.topFrame()->title(), "Top Picchetti: Ritardo Segni x");
    EXPECT_EQ(ed.topGrid()->text(1, 1), "300");
    EXPECT_EQ(ed.topGrid()->text(1, 2), "1,50");
    EXPECT_EQ(ed.topGrid()->text(140, 1), "439");
    ed.selectKind(0);
    EXPECT_EQ(ed.topFrame()->title(), "Top Picchetti: Ritardo Totale");
    EXPECT_EQ(ed.topGrid()->text(1, 1), "100");
    ed.button(3)->click();  // clears "Ritardo Totale"
    ed.ApplyFillButton(cc::FillButton::All);
    EXPECT_EQ(program.system.DelayConditionCells[1][139], 1);
    // Annulla has to undo both the clearing and the fill. Cell 139 was 0 at opening and 1 after
    // the fill, so a 0 here proves the restore, and the 2 in row 3 proves that the other measure
    // was not touched.
    ed.button(0)->click();
    EXPECT_EQ(program.system.DelayConditionCells[1][139], 0);
    EXPECT_EQ(program.system.DelayConditionCells[3][140], 2);
    EXPECT_FALSE(program.system.SystemModified);
}

TEST_F(DelaysAndPairs, TopPicchettiRunReadsTheNewRankingUnlessItWasAbandoned) {
    auto ranking = [this](int first) {
        std::string text;
        for (int k = 1; k <= 4; ++k) {
            text += " " + std::to_string(k) + " \r\n";
            for (int i = 0; i < 141; ++i) text += " 2 \r\n " + std::to_string(first + i) + " \r\n";
        }
        WriteFile("top5/ritardo.txt", text);
    };
    ui::ValueGridEditor ed(program, *cc::ValueGridKindFor("CondizRitardi"));
    EXPECT_EQ(ed.topGrid()->text(1, 1), "0");  // no ranking yet
    bool busyMeanwhile = false;
    // Replaces the step that opens the ranking window, so the button runs this lambda instead. The
    // new file is written during the call, and the grid must read it after the call returns.
    ed.openTopPicchetti = [&](QWidget*) {
        busyMeanwhile = ed.topBusy();
        ranking(50);
    };
    ed.button(8)->click();
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_EQ(ed.topGrid()->text(1, 1), "50");
    ed.openTopPicchetti = [&](QWidget*) {
        ranking(70);
        // The state is set from inside the call, as an abandoned run would leave it. The file now
        // starts at 70, yet the grid must stay at 50 and the state must return to 0, ready for the
        // next press.
        program.conditions.TopPicchettiState = 100;  // the elaboration was abandoned
    };
    ed.button(8)->click();
    EXPECT_EQ(ed.topGrid()->text(1, 1), "50");
    EXPECT_EQ(program.conditions.TopPicchettiState, 0);
    ed.button(1)->click();
    EXPECT_EQ(program.conditions.TopPicchettiState, 5);
}

TEST_F(DelaysAndPairs, DelayStatisticsCountTheSystemAndNameTheColumnsPastTheTable) {
    program.system.MatchCount = 14;
    program.system.SystemColumns.Redim(14, 0);
    std::array<uint8_t, 14> ones{}, twos{};
    ones.fill(1);
    twos.fill(4);
    program.system.SystemColumns.AppendColumn(ones);
    program.system.SystemColumns.AppendColumn(ones);
    program.system.SystemColumnCount = 2;
    // Raised only for sign "2", so the two columns of "1" still total 14 while the column of "2"
    // totals 14 × 20 = 280. The grid has one row per total below its heading, which puts total 14
    // in row 15.
    for (int m = 1; m <= 14; ++m) core::DelayOf(program.tables.SignDelays, core::SignDelayRow::Two, m) = 20;
    program.system.SystemColumns.AppendColumn(twos);  // 280: past the table
    program.system.SystemColumnCount = 3;
    ui::ValueGridEditor ed(program, *cc::ValueGridKindFor("CondizRitardi"));
    // The window is never shown, so isVisible() would be false for its children whatever their
    // state. isVisibleTo() asks whether the frame would appear if the window did.
    ASSERT_TRUE(ed.statisticsFrame()->isVisibleTo(&ed));
    EXPECT_EQ(ed.statisticsGrid()->text(15, 0), " 2");  // value 14: fourteen "1" of delay 1
    EXPECT_EQ(ed.beyondLabel()->text(), "Colonne con ritardo oltre 140 = 1");
}

TEST_F(DelaysAndPairs, AzzeraClearsCellsAndLevelButLeavesTheActivationAlone) {
    ui::ValueGridEditor ed(program, *cc::ValueGridKindFor("CondizRitardi"));
    ed.activationBox(0)->click();  // "Ritardo Totale" switched off
    program.system.ConditionLevels[120] = 3;
    ed.button(3)->click();
    EXPECT_EQ(program.system.ConditionLevels[120], 0);
    EXPECT_FALSE(ed.activationBox(0)->isChecked());
    EXPECT_EQ(program.system.ConditionActive[120], 0);
    // Filling the cells again must not switch the measure back on. The user's untick outlasts both
    // the clearing and the OK: the cells are stored, but flag 120 stays 0.
    ed.ApplyFillButton(cc::FillButton::All);
    ed.button(1)->click();
    EXPECT_EQ(program.system.DelayConditionCells[1][10], 1);
    EXPECT_EQ(program.system.ConditionActive[120], 0);
}

TEST_F(DelaysAndPairs, DelayWindowOpeningShowsProgressAndRankingInEveryOrthogonalModeAndStatisticsInForecastMode) {
    WriteDelayRanking();
    CountImmediateRuns();
    program.system.OrthogonalMode = 1;
    {
        ui::ValueGridEditor ed(program, *cc::ValueGridKindFor("CondizRitardi"));
        EXPECT_TRUE(ed.progressFrame()->isVisibleTo(&ed));
        EXPECT_FALSE(ed.topBusy());
        EXPECT_EQ(ed.topGrid()->text(1, 1), "100");
        ed.button(0)->click();
    }
    // Forecast mode with a system: the statistics open at load, their count column empty.
    program.system.OrthogonalMode = 0;
    program.settings.ImmediateCalculation = 0;
    program.settings.RecalcMode = 2;
    std::array<uint8_t, 14> ones{};
    ones.fill(1);
    program.system.SystemColumns.Redim(13, 0);
    program.system.SystemColumns.AppendColumn(ones);
    program.system.SystemColumnCount = 1;
    ui::ValueGridEditor ed(program, *cc::ValueGridKindFor("CondizRitardi"));
    ASSERT_TRUE(ed.statisticsFrame()->isVisibleTo(&ed));
    EXPECT_EQ(ed.statisticsGrid()->text(0, 0), "Previsioni");
    // One column of thirteen "1" signs totals 13, so its count would belong in row 14. The cell is
    // checked there because an empty text in a row without columns would prove nothing.
    EXPECT_EQ(ed.statisticsGrid()->text(14, 0), "");
}

// ---------------------------------------------------------------- pairs

class PairWindow : public DelaysAndPairs {
protected:
    // The picchetto file holds thirteen rows of three percentages, thirteen home teams, thirteen
    // away teams, then number and date. Each row adds up to 100, from 51/30/19 to 63/30/7, so "1"
    // leads in every match and agrees with the archive's thirteen "1" results. The name in
    // Accoppiate.txt matches the file name without its leading P and extension, and makes the
    // window open on it.
    void SetUp() override {
        DelaysAndPairs::SetUp();
        std::string pic;
        for (int m = 1; m <= 13; ++m) pic += " " + std::to_string(50 + m) + "  30  " + std::to_string(20 - m) + " \r\n";
        for (int m = 1; m <= 13; ++m) pic += "casa" + std::to_string(m) + "\r\n";
        for (int m = 1; m <= 13; ++m) pic += "fuori" + std::to_string(m) + "\r\n";
        pic += "12\r\n14-01-2024\r\n";
        WriteFile("Picchetto13/P012-14-01-2024.qm2", pic);
        WriteFile("enal/archivio.cna", "012 14-01-2024 1111111111111  \r\n");
        WriteFile("enal/Accoppiate.txt", "012-14-01-2024\r\n");
    }
};

TEST_F(PairWindow, OpensOnTheLastPicchettoScoresTheResultAndStoresTheTablesOnOk) {
    ASSERT_TRUE(ui::HasConditionEditorWindow("Accoppiate"));
    // A mark that the built tables do not contain, so finding 0 there after OK shows the whole
    // table was replaced and not merged.
    program.system.PairingMembership[5][13] = 4;  // pair 5 joins matches 5 and 4
    program.picchetto.HomeTeams[0] = "JUVENTUS";      // the contest being played
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<ui::Accoppiate*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), "Le accoppiate:");
        EXPECT_EQ(w->CombPic()->currentText(), "012-14-01-2024");
        EXPECT_TRUE(w->built());
        // Neutral limits open ticked.
        EXPECT_TRUE(w->activationBox(0)->isChecked());
        EXPECT_TRUE(w->activationBox(1)->isChecked());
        // All "1" won: Colonna Tra 1 scores 13, the base count is 13, all seven pairs of block 1 are hit:
        // the seventh pairs the last match with the sixth pair's second, two signs in every group column.
        EXPECT_EQ(w->traGrid()->text(19, 0), "13");
        EXPECT_EQ(w->picchettoGrid()->text(20, 4), "13");
        EXPECT_EQ(w->picchettoGrid()->text(1, 1), "CASA1");
        EXPECT_EQ(w->picchettoGrid()->text(1, 3), "1");
        EXPECT_EQ(w->blocksGrid()->text(1, 0), "7");
        // Groups take seven columns and a separator, so column 6 is the seventh pair of block 1
        // and 8 * 8 + 6 = 70 that of block 9. Rows 1 to 16 hold thirteen matches and three thin
        // separators, which stay blank and do not count.
        for (int column : {6, 8 * 8 + 6}) {
            int signs = 0;
            for (int row = 1; row <= 16; ++row) signs += !w->groupsGrid()->text(row, column).isEmpty();
            EXPECT_EQ(signs, 2) << "group column " << column;
        }
        EXPECT_EQ(w->blocksGrid()->text(1, 1), "-");
        EXPECT_EQ(w->groupsGrid()->text(0, 4), "1");
        w->ChooseLimit(2, 3, 3);  // block 3: at most three groups
        checked = true;
        w->button(1)->click();
    });
    const auto closed = ui::OpenConditionEditorWindow(program, "Accoppiate", nullptr);
    // A failed assertion inside the timer's lambda leaves only the lambda. This flag shows that
    // its checks ran through to the end.
    ASSERT_TRUE(checked);
    ASSERT_TRUE(closed);
    auto& s = program.system;
    EXPECT_EQ(s.PairingLimits[2][3], 3);
    EXPECT_EQ(s.ConditionActive[135], 1);
    EXPECT_EQ(s.ConditionActive[136], 0);
    EXPECT_EQ(s.PairingMembership[5][13], 0);  // the grids replaced the old tables
    EXPECT_EQ(s.PairingMembership[5][5], 1);
    int signs = 0;
    for (int m = 1; m <= 13; ++m) signs += s.PairingSumTable[1][static_cast<std::size_t>(m)] == 1;
    EXPECT_EQ(signs, 13);
    EXPECT_EQ(program.picchetto.HomeTeams[0], "JUVENTUS");  // the old picchetto's teams were shown only
    EXPECT_TRUE(s.SystemModified);
}

TEST_F(PairWindow, OkWithoutABuildKeepsTheTablesAndAnnullaPutsBackAndMarksTheList) {
    // Names a picchetto that has no file. The list still offers the one from the fixture, but
    // nothing is selected or built, so OK has no new tables to store.
    WriteFile("enal/Accoppiate.txt", "999-01-01-2024\r\n");
    auto& s = program.system;
    s.PairingMembership[5][5] = 4;
    s.PairingSumTable[2][7] = 2;
    {
        ui::Accoppiate w(program);
        EXPECT_FALSE(w.built());
        EXPECT_EQ(w.CombPic()->count(), 1);
        w.button(1)->click();
    }
    EXPECT_EQ(s.PairingMembership[5][5], 4);
    EXPECT_EQ(s.PairingSumTable[2][7], 2);
    EXPECT_EQ(core::Accoppiate::LoadChosenName(program.ProgramFolder), "999-01-01-2024");
    // Cleared, and the hook set, only after the first window has closed, so that the flag and the
    // count of 1 belong to the second window alone.
    s.SystemModified = false;
    int repaints = 0;
    program.engine.Hooks.RefreshConditionsGrid = [&] { ++repaints; };
    {
        ui::Accoppiate w(program);
        w.ChoosePicchetto("012-14-01-2024");
        w.ChooseLimit(1, 1, 2);
        // In this window button 3 is Annulla; in the value grid button 0 cancels and button 3
        // clears.
        w.button(3)->click();
    }
    EXPECT_EQ(s.PairingLimits[1][1], 0);
    EXPECT_EQ(s.PairingMembership[5][5], 4);
    // The close marks the conditions whichever way it goes: the list repaints the restored tables.
    EXPECT_TRUE(s.SystemModified);
    EXPECT_EQ(repaints, 1);
}

TEST_F(PairWindow, APicchettoWithOneMatchSaysSoAndBuildsNothing) {
    WriteFile("enal/Accoppiate.txt", "");
    std::string pic = " 50  30  20 \r\n";
    for (int m = 2; m <= 13; ++m) pic += " 0  0  0 \r\n";
    for (int m = 1; m <= 26; ++m) pic += "squadra\r\n";
    WriteFile("Picchetto13/P013-21-01-2024x.qm2", pic);
    ui::Accoppiate w(program);
    EXPECT_EQ(w.CombPic()->count(), 1);
    // The folder holds two picchetti, but each option lists one, so the count is 1 before and
    // after the switch. Only the item's text tells that the list has changed.
    w.option(1)->click();  // the personal picchetti
    ASSERT_EQ(w.CombPic()->count(), 1);
    EXPECT_EQ(w.CombPic()->itemText(0), "013-21-01-2024x");
    w.ChoosePicchetto("013-21-01-2024x");
    EXPECT_FALSE(w.built());
    // With percentages for a single match no pair can be formed: the window must say so in one
    // message box and stay unbuilt.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 103);
    w.button(3)->click();
}

// The grids keep their separators thin and every Colonna Tra whole once a picchetto fills them; the
// frame of the grids follows the window's width less its margins, and the pair groups take the change.
TEST_F(PairWindow, GridsHoldTheirFiguresAndThePairGroupsFollowTheWidth) {
    ui::Accoppiate w(program);
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(w.built());
    for (ui::Grid* g : {w.picchettoGrid(), w.groupsGrid(), w.traGrid()})
        for (int r : {4, 8, 12, 18}) EXPECT_EQ(g->rowHeight(r), ui::Px(50)) << g->objectName().toStdString() << " row " << r;
    for (int c = 7; c < 71; c += 8) EXPECT_EQ(w.groupsGrid()->columnWidth(c), ui::Px(50)) << c;
    ui::Grid* tra = w.traGrid();
    // The frame is drawn on both sides and takes room from the columns, so it is added twice
    // before comparing with the grid's full width.
    int across = 2 * tra->frameWidth();
    for (int c = 0; c < 9; ++c) across += tra->columnWidth(c);
    EXPECT_LE(across, tra->width()) << "the ninth Colonna Tra is cut";
    EXPECT_GE(tra->columnWidth(0), tra->widthToShow("13"));

    auto* frame = w.findChild<QGroupBox*>("Frame1");
    ASSERT_NE(frame, nullptr);
    const int least = w.width(), groups = w.groupsGrid()->width();
    // The first pass, at the starting width, checks the margin before anything grows. Both sizes
    // are measured from that width, so the groups grid must gain exactly the 150 pixels given to
    // the window.
    for (int wider : {0, 150}) {
        w.resize(least + wider, w.height());
        QApplication::processEvents();
        EXPECT_EQ(frame->width(), w.width() - ui::Px(400));
        EXPECT_EQ(w.groupsGrid()->width(), groups + wider);
    }
    w.button(3)->click();
}

TEST_F(PairWindow, ImmediateRunStoresOnceAndTheBoxesFollowThePass) {
    CountImmediateRuns();
    ui::Accoppiate w(program);
    ASSERT_FALSE(w.progressFrame()->isHidden());
    // Limit row 4 governs flag 136 and row 2 governs flag 135. Only the former now differs from
    // its neutral value, so the run leaves 135 out and the first box loses its tick.
    w.ChooseLimit(4, 1, 10);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(activeDuringRun[136], 1);
    EXPECT_EQ(activeDuringRun[135], 0);
    EXPECT_FALSE(w.activationBox(0)->isChecked());
    // Resetting changes many limits but must start a single run, bringing the count from 1 to 2.
    // The upper limit returns to its neutral 13 and both boxes are ticked again.
    w.ResetLimits();
    EXPECT_EQ(runs, 2);  // one run for the whole reset
    EXPECT_EQ(program.system.PairingLimits[4][1], 13);
    EXPECT_TRUE(w.activationBox(0)->isChecked());
    EXPECT_TRUE(w.activationBox(1)->isChecked());
    w.button(3)->click();
    EXPECT_EQ(program.system.SystemColumnCount, 0);
}

}  // namespace
