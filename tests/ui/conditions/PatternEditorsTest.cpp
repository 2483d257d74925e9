// The pattern-condition editors (the matrices and personal formulas too) opened from the conditions
// list, driven as a user would.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <map>

#include "../app/ShellFixture.h"
#include "../app/StatedSizes.h"
#include "../common/ShownWhole.h"
#include "core/conditions/ConditionKinds.h"
#include "core/conditions/GenericEditor.h"
#include "core/engine/Runner.h"
#include "core/system/CaricaSistema.h"
#include "ui/common/Grid.h"
#include "ui/conditions/ColFilPunCol.h"
#include "ui/conditions/ConditionEditorTable.h"
#include "ui/conditions/CondizioniInGioco.h"
#include "ui/conditions/ConsDifferenziata.h"
#include "ui/conditions/FormuleEscluse.h"
#include "ui/conditions/ProgressFrame.h"
#include "ui/conditions/SignPatternEditor.h"
#include "ui/conditions/StatisticsPanel.h"
#include "ui/conditions/Somma91.h"
#include "ui/common/Twips.h"

namespace cc = core::conditions;


namespace {

class PatternEditors : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        core::CaricaSistema::ResetSystem(program.system);
        program.system.MatchCount = 13;
    }
    // Runs `inside` on the editor of type W once the list has opened it modally.
    template <class W>
    void WhenOpens(std::function<void(W&)> inside) {
        QTimer::singleShot(0, [this, inside] {
            auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            opened = w->windowTitle();
            inside(*w);
            if (w->isVisible()) w->button(3)->click();
        });
    }
    void Open(ui::CondizioniInGioco& list, int row, int col) {
        list.grid()->setCurrent(row, col);
        list.OpenConditionEditor();
    }
    // Contests whose winning columns are given as sign digits (1, 2 = X, 4 = 2).
    void WriteArchive(const std::vector<std::string>& signs) {
        std::ofstream f(program.ProgramFolder / "enal" / "archivio2.cn2", std::ios::binary);
        for (std::size_t c = 0; c < signs.size(); ++c) {
            std::string line = std::to_string(c + 1);
            line.resize(4, ' ');
            f << line << "05-01-2020 " << signs[c] << "  \r\n";
        }
        program.tables.ArchiveContestCount = static_cast<int32_t>(signs.size());
    }
    // System columns given as sign digits.
    void SetColumns(const std::vector<std::string>& columns) {
        auto& sys = program.system;
        sys.SystemColumns.Redim(sys.MatchCount, columns.size() + 1);
        for (std::size_t c = 0; c < columns.size(); ++c)
            for (int m = 1; m <= sys.MatchCount; ++m) sys.SystemColumns.Set(m, c + 1, static_cast<uint8_t>(columns[c][static_cast<std::size_t>(m - 1)] - '0'));
        sys.SystemColumnCount = static_cast<int32_t>(columns.size());
    }
    QString opened;
};

uint8_t& SumCell(core::Program& p, int sum, int kind) { return p.system.Sum91Cells[static_cast<std::size_t>(sum)][static_cast<std::size_t>(kind)]; }

TEST_F(PatternEditors, Somma91MarksRecoversWrapsAndAsksForALevel) {
    ui::CondizioniInGioco list(program);
    answers = {2};  // "No" to the missing level: the recovery stays without one
    WhenOpens<ui::Somma91>([&](ui::Somma91& w) {
        EXPECT_TRUE(w.activationBox(1)->isChecked());  // no sum set: ticked
        EXPECT_EQ(w.grid(1)->rowCount(), 4);
        EXPECT_EQ(w.grid(1)->text(3, 22), "91");
        w.pressCell(1, 0, 5, Qt::LeftButton);
        EXPECT_EQ(w.grid(1)->backColour(0, 5), cc::kCellAccepted);
        w.modeButton(1)->click();
        EXPECT_EQ(w.modeButton(1)->text(), "Recupero");
        w.moveOver(1, 0, 6, Qt::LeftButton);  // a drag marks in the kind's mode
        EXPECT_EQ(w.grid(1)->backColour(0, 6), cc::kCellRecovery);
        w.moveOver(1, 0, 5, Qt::RightButton);  // and clears with the right button
        EXPECT_EQ(w.grid(1)->backColour(0, 5), 0);
        w.grid(3)->setCurrent(3, 22);
        w.typeKey(3, ' ');  // sum 91 marked, the cursor wraps to sum 0
        EXPECT_EQ(w.grid(3)->row(), 0);
        EXPECT_EQ(w.grid(3)->col(), 0);
        w.typeKey(3, '7');  // any other key only moves
        EXPECT_EQ(w.grid(3)->col(), 1);
        EXPECT_EQ(w.statisticsKind(), 3);
        w.button(1)->click();
    });
    program.conditions.ConditionToEdit = 33;
    Open(list, 8, 1);
    EXPECT_EQ(opened, "Somma 91");
    EXPECT_EQ(program.conditions.ConditionToEdit, 33) << "the list hands this editor nothing";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 106);
    EXPECT_EQ(SumCell(program, 5, 1), 0);
    EXPECT_EQ(SumCell(program, 6, 1), 2);
    EXPECT_EQ(SumCell(program, 91, 3), 1);
    EXPECT_EQ(program.system.ConditionActive[117], 1);
    EXPECT_EQ(program.system.ConditionActive[118], 0);  // never marked: off again
    EXPECT_EQ(program.system.ConditionActive[119], 1);
    EXPECT_TRUE(program.system.SystemModified);
}

TEST_F(PatternEditors, Somma91ClearsAKindRunsAtOnceAndAnnullaPutsBack) {
    CountImmediateRuns();
    SumCell(program, 10, 2) = 1;
    SumCell(program, 100, 2) = 1;  // beyond 91: left alone by a clear at 13 matches
    program.system.ConditionLevels[118] = 4;
    program.system.ConditionActive[118] = 0;
    ui::CondizioniInGioco list(program);
    bool discarded = false;
    list.onColumnsDiscarded = [&] { discarded = true; };
    WhenOpens<ui::Somma91>([&](ui::Somma91& w) {
        EXPECT_TRUE(w.progressFrame()->isVisibleTo(&w));
        EXPECT_FALSE(w.activationBox(2)->isChecked());
        EXPECT_EQ(w.levelBox(2)->currentIndex(), 4);
        w.clearButton(2)->click();
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(w.activationBox(2)->isChecked());
        EXPECT_EQ(w.levelBox(2)->currentIndex(), 0);
        EXPECT_EQ(SumCell(program, 10, 2), 0);
        EXPECT_EQ(SumCell(program, 100, 2), 1);
        w.moveOver(2, 1, 1, Qt::NoButton);  // nothing pending: no run
        EXPECT_EQ(runs, 1);
        w.button(3)->click();
    });
    Open(list, 8, 1);
    EXPECT_EQ(SumCell(program, 10, 2), 1);
    EXPECT_EQ(program.system.ConditionLevels[118], 4);
    EXPECT_EQ(program.system.ConditionActive[118], 0);
    EXPECT_TRUE(discarded);
}

TEST_F(PatternEditors, Somma91StatisticsFollowTheKindAndFourteenMatchesReach105) {
    program.system.MatchCount = 14;
    SetColumns({"11111111111111", "22222222222222", "11111111111112"});
    WriteArchive({"1111111111111", "2222222222222", "1222222222222"});
    ui::Somma91 w(program);
    EXPECT_EQ(w.grid(1)->rowCount(), 5);
    EXPECT_EQ(w.grid(1)->text(4, 13), "105");
    auto* stats = w.statistics();
    ASSERT_TRUE(stats->isVisibleTo(&w));  // the system holds columns: open at load
    auto* g = stats->perValueGrid();
    EXPECT_EQ(g->rowCount(), 107);
    EXPECT_EQ(g->text(0, 0), "Sistema");
    EXPECT_EQ(g->text(106, 0), " 1");   // sum 105
    EXPECT_EQ(g->text(92, 0), " 1");    // sum 91
    EXPECT_EQ(g->text(92, 2), " 1");    // the 13-match archive column of "1"
    EXPECT_EQ(g->text(92, 3), "3,00");
    EXPECT_EQ(g->text(92, 4), " 2");
    EXPECT_EQ(g->text(2, 4), " 0");     // sum 1 came out last
    EXPECT_EQ(g->text(51, 4), " 3");    // never out: every contest
    w.moveOver(2, 0, 0, Qt::NoButton);  // the pointer over "Somma X" switches the panel
    EXPECT_EQ(w.statisticsKind(), 2);
    EXPECT_EQ(g->text(1, 0), " 1");     // no "X" in the first column only
    EXPECT_EQ(g->text(92, 2), " 1");    // thirteen "X" in the second contest
    // During a run none of the statistics runs: the pointer over another grid leaves the panel as it was.
    QStringList before;
    for (int r = 1; r < g->rowCount(); ++r) before << g->text(r, 0) + "|" + g->text(r, 2);
    program.flags.CalculationInProgress = 1;
    w.moveOver(1, 0, 0, Qt::NoButton);
    QStringList during;
    for (int r = 1; r < g->rowCount(); ++r) during << g->text(r, 0) + "|" + g->text(r, 2);
    EXPECT_EQ(during, before);
    program.flags.CalculationInProgress = 0;
    w.pressCell(1, 4, 9, Qt::LeftButton);  // sum 101
    EXPECT_EQ(SumCell(program, 101, 1), 1);
    w.button(3)->click();
    EXPECT_EQ(SumCell(program, 101, 1), 0);
}

TEST_F(PatternEditors, FormuleEsclusePaintsStoresAndSortsItsStatistics) {
    CountImmediateRuns();
    SetColumns({"1114444444444", "4444444444444", "1114444444444"});  // (3, 0, 10) twice, (0, 0, 13)
    WriteArchive({"4444444444444", "1114444444444"});
    std::filesystem::create_directories(program.ProgramFolder / "top5");
    {
        std::ofstream f(program.ProgramFolder / "top5" / "escluse.txt", std::ios::binary);
        f << "1\r\n12.5\r\n4 5 4\r\n";
    }
    ui::CondizioniInGioco list(program);
    WhenOpens<ui::FormuleEscluse>([&](ui::FormuleEscluse& w) {
        auto* g = w.grid();
        EXPECT_EQ(g->text(0, 0), "0   0   13");
        EXPECT_EQ(g->text(5, 5), "");
        EXPECT_TRUE(w.activationBox()->isChecked());
        EXPECT_EQ(w.topFrame()->title(), "Top Picchetti: Formule Più Probabili");
        EXPECT_EQ(w.topGrid()->text(1, 1), "4 5 4");
        EXPECT_EQ(w.topGrid()->text(1, 2), "12,50");
        ASSERT_TRUE(w.button(8)->isVisibleTo(&w));  // " Calcola Top Picchetti  "
        w.setTopPicchettiWindow([&](QWidget*) {
            EXPECT_FALSE(w.button(8)->isEnabled());
            std::ofstream f(program.ProgramFolder / "top5" / "escluse.txt", std::ios::binary);
            f << "1\r\n20\r\n3 3 7\r\n";
        });
        w.button(8)->click();
        EXPECT_EQ(w.topGrid()->text(1, 1), "3 3 7");  // the ranking read again
        EXPECT_TRUE(w.button(8)->isEnabled());
        ASSERT_TRUE(w.statisticsFrame()->isVisibleTo(&w));
        auto* s = w.statisticsGrid();
        EXPECT_EQ(s->rowCount(), 106);
        EXPECT_EQ(s->text(40, 2), "3  0  10");
        EXPECT_EQ(s->text(40, 0), " 2");
        EXPECT_EQ(s->text(1, 0), " 1");
        EXPECT_EQ(s->text(40, 3), " 1");
        EXPECT_EQ(s->text(40, 5), " 0");
        EXPECT_EQ(s->text(1, 5), " 1");
        w.sortStatistics(0);  // descending on the counts: formula 40 first
        EXPECT_EQ(s->text(1, 1), " 40");
        // Five cells dragged with the left button, one run when the drag ends.
        for (int r = 0; r < 5; ++r) w.dragOver(r, 1, true);
        EXPECT_EQ(runs, 0);
        w.clickCell(4, 1, Qt::LeftButton);  // ends the drag without toggling
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(w.session().mark(4, 1), core::FormuleEscluse::kExcluded);
        EXPECT_EQ(s->text(40, 1), " 40");  // the counts went back in formula order
        w.clickCell(4, 1, Qt::RightButton);
        EXPECT_EQ(g->backColour(4, 1), cc::kCellRecovery);
        g->setCurrent(19, 0);
        w.typeKey('c');
        EXPECT_EQ(g->row(), 19);  // the last row keeps the cursor
        w.button(1)->click();     // a recovery without a level: refused
        EXPECT_TRUE(w.isVisible());
        emit w.levelBox()->activated(1);
        w.button(1)->click();
    });
    Open(list, 11, 0);
    EXPECT_EQ(opened, "Formule escluse:");
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Recupero Senza Livello:");
    EXPECT_EQ(program.system.ExcludedFormulaCount, 5);
    EXPECT_EQ(program.system.ConditionLevels[102], 1);
    EXPECT_EQ(program.system.ConditionActive[102], 1);
}

// The statistics beside the formulas show every column, "Rit.Max" and "Ciclo" too, beside the grid's
// scroll bar: the window widens by what the headers need over their designed widths and no more, and
// narrows back when they go.
TEST_F(PatternEditors, FormuleEscluseStatisticsShowEveryColumn) {
    for (const int matches : {3, 13, 14}) {
        SCOPED_TRACE(matches);
        core::CaricaSistema::ResetSystem(program.system);
        program.system.MatchCount = matches;
        ui::FormuleEscluse w(program);
        w.show();
        QApplication::processEvents();
        const int narrow = w.width();
        w.button(2)->click();
        QApplication::processEvents();
        ASSERT_TRUE(w.statisticsFrame()->isVisible());
        EXPECT_TRUE(test::EveryColumnInView(*w.statisticsGrid()));
        EXPECT_TRUE(test::ShownWhole(*w.statisticsFrame()));
        std::vector<test::TextRoom> headers;
        const int designed[8] = {800, 450, 700, 750, 850, 650, 650, 450};
        for (int c = 0; c < 8; ++c) headers.push_back({"MSFlexGrid1", designed[c], c});
        EXPECT_LE(w.width(), ui::Px(13170) + test::TextsOverRoom(w, headers));
        w.button(2)->click();
        QApplication::processEvents();
        EXPECT_EQ(w.width(), narrow);
    }
}

TEST_F(PatternEditors, ConsDifferenziataEditsTheChosenSignAndShowsItsRowStatistics) {
    CountImmediateRuns();
    // 1 1 X 1 2 2 X X 2 X 1 2 X: four "1", the longest stretch two.
    SetColumns({"1121442242142", "1111222222222", "1122222222222"});
    WriteArchive({"1121442242142", "1111111111111"});
    ui::CondizioniInGioco list(program);
    WhenOpens<ui::ConsDifferenziata>([&](ui::ConsDifferenziata& w) {
        EXPECT_EQ(w.chosenSign(), 0);
        EXPECT_TRUE(w.activationBox(0)->isChecked());
        auto* g = w.grid();
        EXPECT_EQ(g->text(0, 0), "Consecutivi 2");
        EXPECT_EQ(g->text(0, 3), "");
        w.clickCell(0, 3, Qt::LeftButton);  // blocked: a run longer than the count
        EXPECT_EQ(runs, 0);
        g->setCurrent(0, 2);
        w.typeKey('r');
        EXPECT_EQ(g->backColour(0, 2), cc::kCellRecovery);
        EXPECT_EQ(g->col(), 3);
        EXPECT_EQ(runs, 1);
        w.typeKey('s');  // on the blocked cell: nothing, the cursor stays
        EXPECT_EQ(g->col(), 3);
        EXPECT_EQ(runs, 1);
        ASSERT_FALSE(w.statistics()->isHidden());  // the system holds columns
        w.dragOver(2, 1, Qt::NoButton);  // the pointer onto "Consecutivi 4"
        auto* v = w.statistics()->perValueGrid();
        EXPECT_EQ(w.statistics()->caption(), "Consecutivi 4");
        EXPECT_EQ(v->rowHeight(1), ui::Px(320));
        EXPECT_EQ(v->text(3, 0), " 1");  // value 2: the first column
        EXPECT_EQ(v->text(5, 0), " 1");  // value 4: four "1" in a row
        EXPECT_EQ(v->text(1, 0), " 1");  // value 0: two "1" only
        EXPECT_EQ(v->text(3, 2), " 1");  // the first contest
        EXPECT_EQ(v->text(1, 2), " 1");  // thirteen "1"
        w.ChangeSign(2);
        EXPECT_EQ(g->backColour(0, 2), 0);  // sign "2" has no cell
        w.button(1)->click();
    });
    answers = {2};
    Open(list, 5, 0);
    EXPECT_EQ(opened, "Consecutivita Differenziata:");
    auto& cells = program.system.DifferentiatedRunCells;
    EXPECT_EQ(cells[0][2][2], 2);
    EXPECT_EQ(program.system.ConditionActive[103], 1);
    EXPECT_EQ(program.system.ConditionActive[105], 0);
}

TEST_F(PatternEditors, ConsDifferenziataCountsTheForecastDuringARun) {
    program.settings.ImmediateCalculation = 1;
    program.settings.RecalcMode = 2;
    SetColumns({"1111222222222"});
    auto& sample = program.engine.ForecastSampleColumns;
    sample.assign(4, core::Multiuso::SampleRow{});
    const char* rows[2] = {"1111222222222", "1121442242142"};  // four "1": in a row, at most two together
    for (int r = 0; r < 2; ++r)
        for (int m = 1; m <= 13; ++m) sample[static_cast<std::size_t>(r + 1)][static_cast<std::size_t>(m)] = static_cast<uint8_t>(rows[r][m - 1] - '0');
    program.engine.ForecastColumnCount = 2;
    ui::ConsDifferenziata w(program);
    if (w.statistics()->isHidden()) w.toggleStatistics();
    auto* v = w.statistics()->perValueGrid();
    program.flags.CalculationInProgress = 1;  // the pointer onto "Consecutivi 4" while a run yields
    w.dragOver(2, 1, Qt::NoButton);
    EXPECT_EQ(v->text(0, 0), "Previsioni");
    EXPECT_EQ(v->text(5, 0), " 1");  // value 4
    EXPECT_EQ(v->text(3, 0), " 1");  // value 2
    EXPECT_EQ(v->text(1, 0), " 0");
    program.flags.CalculationInProgress = 0;
    w.button(3)->click();
}

// The teams, their forecast and the marks of the filter columns stand row for row at every match
// count: every match in sight, and a click on a match's cell scrolls nothing away.
TEST_F(PatternEditors, ColFilPunColTeamsAndMarksStandRowForRow) {
    for (int n : {3, 13, 14}) {
        SCOPED_TRACE(n);
        program.system.MatchCount = n;
        ui::ColFilPunCol w(program);
        w.show();
        QApplication::processEvents();
        ui::Grid* marks = w.filterGrid();
        // Match m is row m - 1 of the teams and the forecast, row m of the marks under their header.
        auto top = [&](QAbstractItemView* v, int row) {
            return v->viewport()->mapTo(&w, v->visualRect(v->model()->index(row, 0)).topLeft()).y();
        };
        auto expectInLine = [&] {
            for (int m = 1; m <= n; ++m) {
                SCOPED_TRACE(m);
                const QRect cell = marks->visualRect(marks->model()->index(m, 1));
                EXPECT_GE(cell.top(), 0);
                EXPECT_LE(cell.bottom(), marks->viewport()->height() - 1);
                EXPECT_EQ(top(w.teamsGrid(), m - 1), top(marks, m));
                EXPECT_EQ(top(w.forecastGrid(), m - 1), top(marks, m));
            }
        };
        expectInLine();
        for (int m = 1; m <= n; ++m)
            QTest::mouseClick(marks->viewport(), Qt::LeftButton, {}, marks->visualRect(marks->model()->index(m, 1)).center());
        QApplication::processEvents();
        EXPECT_EQ(marks->verticalScrollBar()->value(), 0);
        expectInLine();
        w.button(3)->click();
    }
}

// Whoever moves the current filter column (the window checking its columns, then the keys), the value
// cells shown and edited are the current column's.
TEST_F(PatternEditors, ColFilPunColValuesFollowTheCurrentColumnWhoeverMovesIt) {
    ui::ColFilPunCol w(program);
    w.show();
    QApplication::processEvents();
    w.clickFilterCell(1, 1, Qt::LeftButton);  // column 1 selected
    w.clickFilterCell(1, 1, Qt::LeftButton);  // and given a mark, no points
    w.filterGrid()->setFocus();
    QTest::keyClick(w.filterGrid(), Qt::Key_Right);  // column 2
    ASSERT_EQ(w.filterGrid()->col(), 2);
    w.typeFilterKey(' ');             // its mark
    w.clickValue(4, Qt::LeftButton);  // column 2 accepts 4 points
    ASSERT_NE(w.session().accepted(2, 4), 0);
    w.button(1)->click();  // "OK" refused: column 1 has no points, and is made current
    ASSERT_TRUE(w.isVisible());
    ASSERT_EQ(w.filterGrid()->col(), 1);
    EXPECT_EQ(w.valueGrid()->backColour(0, 4), 0) << "column 1's values";
    w.filterGrid()->setFocus();
    QTest::keyClick(w.filterGrid(), Qt::Key_Right);
    ASSERT_EQ(w.filterGrid()->col(), 2);
    EXPECT_NE(w.valueGrid()->backColour(0, 4), 0) << "column 2's values";
    w.clickValue(5, Qt::LeftButton);
    EXPECT_NE(w.session().accepted(2, 5), 0);
    EXPECT_EQ(w.session().accepted(1, 5), 0);
    w.button(3)->click();
}

TEST_F(PatternEditors, ColFilPunColMarksScoresValidatesAndCounts) {
    program.settings.ShowPicchettoMode = 1;
    program.picchetto.HomeTeams[0] = "Roma";
    SetColumns({"1111111111111", "2222222222222"});
    ui::CondizioniInGioco list(program);
    WhenOpens<ui::ColFilPunCol>([&](ui::ColFilPunCol& w) {
        EXPECT_EQ(w.teamsGrid()->text(0, 1), "Roma");
        EXPECT_EQ(w.valueGrid()->columnCount(), 27);
        EXPECT_TRUE(w.activationBox()->isChecked());
        // The first click, even into the column current at the opening, only selects it; the next cycles.
        w.clickFilterCell(1, 1, Qt::LeftButton);
        EXPECT_EQ(w.filterGrid()->text(1, 1), "");
        w.clickFilterCell(1, 1, Qt::LeftButton);
        EXPECT_EQ(w.filterGrid()->text(1, 1), "C");
        w.clickFilterCell(2, 1, Qt::LeftButton);
        w.clickFilterCell(2, 1, Qt::LeftButton);
        EXPECT_EQ(w.filterGrid()->text(2, 1), "F");
        w.clickFilterCell(3, 9, Qt::LeftButton);  // another column: only selected
        EXPECT_EQ(w.filterGrid()->text(3, 9), "");
        w.clickFilterCell(3, 9, Qt::LeftButton);  // lands in the next free column
        EXPECT_EQ(w.filterGrid()->text(3, 2), "C");
        EXPECT_EQ(w.session().count(), 2);
        w.button(1)->click();  // column 1 has marks and no score: message A
        EXPECT_TRUE(w.isVisible());
        w.clickFilterCell(1, 1, Qt::LeftButton);  // another column than the last clicked: selects it
        EXPECT_EQ(w.filterGrid()->text(1, 1), "C");
        w.clickValue(4, Qt::LeftButton);
        w.clickValue(3, Qt::RightButton);
        EXPECT_EQ(w.valueGrid()->backColour(0, 3), cc::kCellRecovery);
        w.clickFilterCell(1, 2, Qt::LeftButton);  // selects filter column 2: its value cells
        w.typeValueKey('s');
        EXPECT_EQ(w.valueGrid()->col(), 1);
        w.button(4)->click();  // the distribution of the system for filter column 2
        ASSERT_FALSE(w.statisticsFrame()->isHidden());
        EXPECT_EQ(w.columnLabel()->text(), "N° 2");
        EXPECT_EQ(w.statisticsGrid()->text(3, 1), " 1");  // "C" on match 3: two for "1"
        EXPECT_EQ(w.statisticsGrid()->text(2, 1), " 1");  // all draws: one point
        EXPECT_EQ(w.statisticsGrid()->text(1, 1), " 0");
        EXPECT_EQ(w.statisticsGrid()->text(3, 2), "2,00");
        w.button(1)->click();  // a recovery without a level: message C, "No" keeps it
    });
    answers = {1, 2};
    Open(list, 22, 0);
    EXPECT_EQ(opened, "Colonne Filtro punti squadra:");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Colonna filtro mancante:");
    EXPECT_EQ(boxes[0].lines[0], "");
    EXPECT_EQ(boxes[0].lines[1], "Nella colonna N° 1");
    EXPECT_EQ(boxes[1].style, 106);
    EXPECT_EQ(program.system.TeamPointsColumnCount, 2);
    EXPECT_EQ(program.system.TeamPointsMarks[1][2], 2);
    EXPECT_EQ(program.system.TeamPointsAccepted[1][3], 2);
    EXPECT_EQ(program.system.TeamPointsAccepted[2][0], 1);
    EXPECT_EQ(program.system.ConditionActive[101], 1);
}

// The archive statistics leave a match without a result unscored, "CF" included, while the
// condition itself scores "CF" whatever the sign.
TEST_F(PatternEditors, ColFilPunColArchiveStatisticsLeaveAMatchWithoutAResultUnscored) {
    WriteArchive({"1111111111111", "0111111111111"});
    ui::ColFilPunCol w(program);
    w.show();
    w.clickFilterCell(1, 1, Qt::LeftButton);  // selects filter column 1
    for (int m : {1, 2})
        for (int k = 0; k < 3; ++k) w.clickFilterCell(m, 1, Qt::LeftButton);
    ASSERT_EQ(w.filterGrid()->text(1, 1), "CF");
    ASSERT_EQ(w.filterGrid()->text(2, 1), "CF");
    w.button(2)->click();
    ASSERT_FALSE(w.statisticsFrame()->isHidden());
    EXPECT_EQ(w.statisticsGrid()->text(5, 1), " 1");  // score 4
    EXPECT_EQ(w.statisticsGrid()->text(3, 1), " 1");  // score 2: no result on match 1
    w.button(3)->click();
}

// The statistics open beside the editor: the window widens to at least its wide width, "Ricerca"
// comes into its own place at the start of the row, switching tables keeps the width, closing gives
// the width back, and no other button moves.
TEST_F(PatternEditors, ColFilPunColStatisticsOpenBesideTheEditorWithoutMovingAButton) {
    program.settings.ShowPicchettoMode = 1;  // the system's statistics are offered without a run
    ui::ColFilPunCol w(program);
    w.show();
    QApplication::processEvents();
    const auto places = [&w] {
        std::map<QString, QPoint> at;
        for (auto* b : w.findChildren<QPushButton*>())
            if (b->isVisible() && b != w.button(6) && !w.statisticsFrame()->isAncestorOf(b)) at[b->objectName()] = b->mapTo(&w, QPoint());
        return at;
    };
    const auto before = places();
    ASSERT_TRUE(before.count("Cancella4"));
    const int narrow = w.width();
    const auto click = [&](int button) {
        w.button(button)->click();
        QApplication::processEvents();
        EXPECT_EQ(places(), before) << "after button " << button;
    };
    click(2);  // the archive's statistics open
    ASSERT_FALSE(w.statisticsFrame()->isHidden());
    EXPECT_GE(w.width(), ui::Px(14490));
    EXPECT_TRUE(w.button(6)->isVisible());
    EXPECT_LT(w.button(6)->x() + w.button(6)->width(), w.button(4)->x());
    const QRect panel = w.statisticsFrame()->geometry();
    EXPECT_LE(panel.right(), w.width());
    for (const auto& [name, at] : before) EXPECT_LT(at.x(), panel.left()) << name.toStdString();
    const int wide = w.width();
    click(4);  // the system's take their place
    EXPECT_EQ(w.width(), wide);
    click(4);  // and close
    EXPECT_TRUE(w.statisticsFrame()->isHidden());
    EXPECT_EQ(w.width(), narrow);
    EXPECT_TRUE(w.button(6)->isVisible());  // "Ricerca" stays as the archive's statistics left it
    click(2);
    EXPECT_EQ(w.width(), wide);
    click(2);
    EXPECT_EQ(w.width(), narrow);
    EXPECT_FALSE(w.button(6)->isVisible());
    w.button(3)->click();
}

// Every editor, with immediate calculation on: an edit runs at once, "Annulla" puts the rule back
// and drops the columns the runs made.
TEST_F(PatternEditors, AnnullaAfterImmediateRunsRestoresAndDiscards) {
    CountImmediateRuns();
    program.system.TeamPointsColumnCount = 1;
    program.system.TeamPointsMarks[1][1] = 1;
    program.system.TeamPointsAccepted[1][2] = 1;
    program.system.ExcludedFormulas = {{0, 0, 0, 0}, {1, 9, 5, 0}};  // a 14-match formula
    program.system.ExcludedFormulaCount = 1;
    ui::CondizioniInGioco list(program);
    int discarded = 0;
    list.onColumnsDiscarded = [&] { ++discarded; };
    WhenOpens<ui::ColFilPunCol>([&](ui::ColFilPunCol& w) {
        w.clickFilterCell(1, 1, Qt::LeftButton);  // selects filter column 1: no change, no run
        EXPECT_EQ(runs, 0);
        w.clickFilterCell(1, 1, Qt::LeftButton);  // "C" becomes "F"
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(program.system.TeamPointsMarks[1][1], 2);  // the run read the grid's marks
        w.typeValueKey('s');
        EXPECT_EQ(runs, 2);
        w.button(3)->click();
    });
    Open(list, 22, 0);
    EXPECT_EQ(program.system.TeamPointsMarks[1][1], 1);
    EXPECT_EQ(program.system.TeamPointsAccepted[1][0], 0);
    WhenOpens<ui::FormuleEscluse>([&](ui::FormuleEscluse& w) {
        w.clickCell(0, 0, Qt::LeftButton);
        EXPECT_EQ(runs, 3);
        EXPECT_EQ(program.system.ExcludedFormulaCount, 1);  // the working copy, by position
        w.button(3)->click();
    });
    Open(list, 11, 0);
    EXPECT_EQ(program.system.ExcludedFormulas, (std::vector<std::array<uint8_t, 4>>{{0, 0, 0, 0}, {1, 9, 5, 0}}));
    WhenOpens<ui::ConsDifferenziata>([&](ui::ConsDifferenziata& w) {
        w.clickCell(1, 3, Qt::LeftButton);
        EXPECT_EQ(runs, 4);
        EXPECT_EQ(program.system.DifferentiatedRunCells[0][3][3], 1);
        w.button(3)->click();
    });
    Open(list, 5, 0);
    EXPECT_EQ(program.system.DifferentiatedRunCells[0][3][3], 0);
    EXPECT_EQ(discarded, 3);
}

// "OK" after edits that were all undone changes nothing, and the columns the runs made go as on
// "Annulla".
TEST_F(PatternEditors, OkAfterUndoneEditsDiscardsTheColumnsExpandedHere) {
    CountImmediateRuns();
    program.system.TeamPointsColumnCount = 1;
    program.system.TeamPointsMarks[1][1] = 1;
    program.system.TeamPointsAccepted[1][2] = 1;
    ui::CondizioniInGioco list(program);
    int discarded = 0;
    list.onColumnsDiscarded = [&] { ++discarded; };
    WhenOpens<ui::ColFilPunCol>([&](ui::ColFilPunCol& w) {
        w.clickValue(5, Qt::LeftButton);  // accepted
        w.clickValue(5, Qt::LeftButton);  // and back
        EXPECT_EQ(runs, 2);
        w.button(1)->click();
        EXPECT_FALSE(w.isVisible());
    });
    Open(list, 22, 0);
    EXPECT_EQ(program.system.TeamPointsAccepted[1][5], 0);
    EXPECT_EQ(program.system.TeamPointsAccepted[1][2], 1);
    EXPECT_FALSE(program.system.SystemModified);
    EXPECT_EQ(discarded, 1);
}

// ---- the matrices and the personal formulas

TEST_F(PatternEditors, MatricesAreDrawnMarkedAndStoredFromTheList) {
    CountImmediateRuns();
    EXPECT_TRUE(ui::HasConditionEditorWindow("MatriciDue"));
    ui::CondizioniInGioco list(program);
    WhenOpens<ui::MatriciDue>([&](ui::MatriciDue& w) {
        auto* g = w.patternGrid();
        EXPECT_TRUE(w.activationBox()->isChecked()) << "a new condition starts ticked";
        EXPECT_EQ(w.windowList(1)->count(), 13);
        EXPECT_EQ(w.windowList(2)->currentText(), "13");
        EXPECT_EQ(w.valueGrid()->columnCount(), 14) << "values 0..MatchCount";
        EXPECT_TRUE(w.levelList(13));
        EXPECT_FALSE(w.levelList(14)) << "a level list per value";
        EXPECT_TRUE(w.progressFrame()->isVisibleTo(&w));
        w.clickPattern(2, 1, Qt::LeftButton);  // not the matrix last worked on: only selects
        EXPECT_EQ(g->text(2, 1), "");
        w.clickPattern(2, 1, Qt::LeftButton);
        w.clickPattern(2, 1, Qt::LeftButton);
        EXPECT_EQ(g->text(2, 1), " X ");
        EXPECT_EQ(runs, 2) << "each sign runs the immediate expansion";
        w.selectPattern(3, 2);  // leaving a matrix tidies it
        w.typePattern('2');
        w.selectPattern(1, 3);
        EXPECT_EQ(g->text(1, 1), " X ");
        EXPECT_EQ(g->text(2, 1), "");
        EXPECT_EQ(g->text(1, 2), " 2 ");
        g->setCurrent(1, 1);
        w.typePattern('1');
        g->setCurrent(3, 1);
        w.typePattern(' ');  // 1, none, 1: a gap inside stays
        w.valueGrid()->setCurrent(0, 2);
        w.typeValue(' ');
        EXPECT_EQ(w.valueGrid()->col(), 3);
        EXPECT_EQ(w.valueGrid()->backColour(0, 2), cc::kCellAccepted);
        w.chooseLevel(4, 2);  // " B": a recovery
        EXPECT_EQ(w.valueGrid()->backColour(0, 4), cc::kCellRecovery);
        w.valueGrid()->setCurrent(0, 13);
        w.typeValue('s');
        EXPECT_EQ(w.valueGrid()->col(), 0) << "the cursor wraps after value MatchCount";
        w.button(1)->click();
    });
    Open(list, 19, 0);
    EXPECT_EQ(opened, "Matrici:");
    const auto& s = program.system;
    EXPECT_EQ(s.SignMatrices[1][1], 1);
    EXPECT_EQ(s.SignMatrices[1][2], 0);
    EXPECT_EQ(s.SignMatrices[1][3], 1);
    EXPECT_EQ(s.SignMatrices[2][1], 4);
    EXPECT_EQ(s.MatrixRowKinds[0], 2);
    EXPECT_EQ(s.MatrixRowKinds[1], 3);
    EXPECT_EQ(s.MatrixRowKinds[2], 1);
    EXPECT_EQ(s.ConditionTable[150][2], 1);
    EXPECT_EQ(s.ConditionTable[150][4], 2);
    EXPECT_EQ(s.ConditionTable[150][13], 1);
    EXPECT_EQ(s.LinkTable[98][4], 2);
    EXPECT_EQ(s.ConditionActive[150], 1);
    EXPECT_EQ(program.flags.AbortRequest, 0) << "the close leaves no stop word for the next run";
    EXPECT_TRUE(s.SystemModified);
}

TEST_F(PatternEditors, MatricesRefuseAGapAndKeepTheActivationOfTheBox) {
    ui::MatriciDue w(program);
    w.patternGrid()->setCurrent(1, 1);
    w.typePattern('1');
    w.patternGrid()->setCurrent(1, 3);
    w.typePattern('x');
    w.button(1)->click();  // no value accepted
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Punti colonna o consecutivi mancanti:");
    EXPECT_EQ(boxes[0].lines[1], "Nella colonna N° 1");
    EXPECT_EQ(program.system.ConditionActive[150], 1) << "a refusal changes no table";
    w.valueGrid()->setCurrent(0, 1);
    w.typeValue('+');
    w.button(1)->click();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].title, "Colonne vuote:");
    EXPECT_EQ(program.system.SignMatrices[3][1], 0);
    EXPECT_EQ(program.flags.AbortRequest, 0);
    w.patternGrid()->setCurrent(1, 2);
    w.deletePattern();  // matrix 3 moves into column 2
    EXPECT_EQ(w.patternGrid()->text(1, 2), " X ");
    w.button(1)->click();
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(program.system.MatrixRowKinds[0], 2);
    EXPECT_EQ(program.system.SignMatrices[2][1], 2);
    EXPECT_EQ(program.system.ConditionActive[150], 1) << "the box is ticked: the condition is on";
}

TEST_F(PatternEditors, MatrixStatisticsAtFourteenMatches) {
    program.system.MatchCount = 14;
    auto& s = program.system;
    s.SignMatrices[1][1] = 1;  // "1"
    s.SignMatrices[2][1] = 2;  // "X"
    s.MatrixRowKinds = {2, 1, 1};
    s.ConditionTable[150][1] = 1;
    SetColumns({"11111111111111", "12222222222222", "44444444444444"});
    WriteArchive({"1222222222222", "4444444444444", "4444444444444"});
    ui::MatriciDue w(program);
    ASSERT_TRUE(w.statisticsShown()) << "the system holds columns: the statistics open at load";
    auto* g = w.statistics()->perValueGrid();
    EXPECT_EQ(g->rowCount(), 16) << "values 0..14";
    EXPECT_EQ(w.valueGrid()->columnCount(), 15) << "values 0..14 at 14 matches";
    EXPECT_TRUE(w.levelList(13));
    EXPECT_FALSE(w.levelList(14)) << "the value 14 is accepted or rejected, with no level list";
    EXPECT_EQ(g->text(1, 0), "1") << "matrix 1 missing from the third column only";
    EXPECT_EQ(g->text(2, 0), "2");
    EXPECT_EQ(w.progressFrame()->countLabel()->text(), "Sistema3");
    EXPECT_EQ(g->text(1, 2), " 2") << "two contests hold neither";
    EXPECT_EQ(g->text(3, 2), " 1") << "the first holds both";
    EXPECT_EQ(g->text(3, 4), " 2");
    EXPECT_EQ(g->text(4, 4), " 2") << "a value never seen: 3 contests over 2 matrices, halves to even";
    EXPECT_EQ(w.beyondLabel()->text(), "Più di 14 =  0");
    w.hoverPattern(1, 2);  // the counts follow the matrix under the mouse
    EXPECT_EQ(w.patternGrid()->col(), 2);
    EXPECT_EQ(g->text(1, 0), "2");
    EXPECT_EQ(g->text(2, 0), "1");
    w.button(3)->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

TEST_F(PatternEditors, FormulasRefuseAGapWithoutLosingValuesAndDeleteWithTheirLinks) {
    ui::CondizioniInGioco list(program);
    program.system.LinkOfCondition[264] = 1;
    program.system.LinkConditions[1][264] = 1;
    WhenOpens<ui::Matrici>([&](ui::Matrici& w) {
        auto* g = w.patternGrid();
        EXPECT_EQ(g->columnCount(), 41);
        EXPECT_EQ(w.valueGrid()->columnCount(), 14);
        EXPECT_EQ(w.windowList(0)->itemText(4), " n");
        EXPECT_FALSE(w.button(6)->isVisibleTo(&w));  // "Ricerca" comes with the statistics
        w.button(2)->click();
        EXPECT_TRUE(w.button(6)->isVisibleTo(&w));
        w.button(2)->click();
        EXPECT_FALSE(w.button(6)->isVisibleTo(&w));
        for (int f : {1, 2, 4}) {
            w.clickPattern(1, f, Qt::LeftButton);  // the formulas edit at the first click
            EXPECT_EQ(g->text(1, f), " 1 ");
            EXPECT_EQ(w.currentPattern(), f);
            w.clickValue(f);
        }
        w.hoverPattern(1, 2);  // the value cells follow the formula under the pointer
        EXPECT_EQ(w.valueGrid()->backColour(0, 2), cc::kCellAccepted);
        EXPECT_EQ(w.valueGrid()->backColour(0, 4), cc::kCellOff);
        w.button(1)->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(program.system.ConditionTable[104][4], 1) << "formula 4 keeps its values";
        w.selectPattern(1, 3);
        w.deletePattern();
        w.button(1)->click();
    });
    program.conditions.ConditionToEdit = 33;
    Open(list, 12, 0);
    EXPECT_EQ(opened, "Formule Personali:");
    EXPECT_EQ(program.conditions.ConditionToEdit, 33) << "the list hands this editor nothing";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Punti colonna o consecutivi mancanti:");
    EXPECT_EQ(boxes[0].lines[1], "Nella colonna N° 3");
    const auto& s = program.system;
    EXPECT_EQ(s.PersonalFormulaKinds[0], 3);
    EXPECT_EQ(s.ConditionTable[103][4], 1);
    EXPECT_EQ(s.LinkOfCondition[263], 1) << "the link follows formula 4 into column 3";
    EXPECT_EQ(s.LinkConditions[1][263], 1);
    EXPECT_EQ(s.ConditionActive[106], 1);
}

TEST_F(PatternEditors, FormulaAnnullaAfterAnImmediateRunRestoresAndDiscards) {
    CountImmediateRuns();
    SetColumns({"1111111111111", "1211111111111"});
    program.system.ConditionActive[106] = 0;
    program.system.PersonalFormulaLevels[1][3] = 0;
    ui::CondizioniInGioco list(program);
    bool discarded = false;
    list.onColumnsDiscarded = [&] { discarded = true; };
    WhenOpens<ui::Matrici>([&](ui::Matrici& w) {
        ASSERT_TRUE(w.statisticsShown());
        w.clickPattern(1, 1, Qt::LeftButton);
        EXPECT_EQ(runs, 1);
        w.chooseWindow(0, 4);  // " n": no overlap
        EXPECT_EQ(program.system.ConditionTable[101][15], 5);
        w.chooseLevel(3, 1);
        EXPECT_EQ(program.system.PersonalFormulaLevels[1][3], 1);
        auto* counts = w.statistics()->perValueGrid();
        EXPECT_EQ(counts->text(14, 0), " 1") << "the column of thirteen \"1\"";
        EXPECT_EQ(counts->text(13, 0), " 1");
        w.button(3)->click();
    });
    Open(list, 12, 0);
    EXPECT_EQ(program.system.PersonalFormulaPatterns[1][1], 0);
    EXPECT_EQ(program.system.PersonalFormulaKinds[0], 0);
    EXPECT_EQ(program.system.ConditionTable[101][15], 0);
    EXPECT_EQ(program.system.PersonalFormulaLevels[1][3], 0);
    EXPECT_EQ(program.system.ConditionActive[106], 0);
    EXPECT_TRUE(discarded);
}

TEST_F(PatternEditors, MatrixForecastCountsWeighTheSampleAndAGuaranteeForecastShowsNothing) {
    program.settings.ImmediateCalculation = 1;
    program.settings.RecalcMode = 2;
    auto& s = program.system;
    s.SignMatrices[1][1] = 1;  // "1"
    s.SignMatrices[2][1] = 2;  // "X"
    s.MatrixRowKinds = {2, 1, 1};
    SetColumns({"1111111111111"});
    auto& sample = program.engine.ForecastSampleColumns;
    sample.assign(6, core::Multiuso::SampleRow{});
    const char* rows[4] = {"12", "11", "44", "22"};  // both, "1" only, neither, "X" only
    for (int r = 0; r < 4; ++r)
        for (int m = 1; m <= 13; ++m) sample[static_cast<std::size_t>(r + 1)][static_cast<std::size_t>(m)] = static_cast<uint8_t>(rows[r][m == 1 ? 0 : 1] - '0');
    program.engine.ForecastColumnCount = 10;
    {
        ui::MatriciDue w(program);
        ASSERT_TRUE(w.statisticsShown());
        auto* g = w.statistics()->perValueGrid();
        EXPECT_EQ(g->text(0, 0), "Previsioni");
        // Two whole passes of the four rows, then rows 1 and 2: every matrix counts in forecast mode.
        EXPECT_EQ(g->text(1, 0), "2");
        EXPECT_EQ(g->text(2, 0), "5");
        EXPECT_EQ(g->text(3, 0), "3");
        EXPECT_EQ(w.progressFrame()->countLabel()->text(), "Previsioni10");
        w.button(3)->click();
    }
    s.ExpansionMode = 2;
    ui::Matrici w(program);
    EXPECT_FALSE(w.progressFrame()->isVisibleTo(&w));
    EXPECT_FALSE(w.statisticsShown());
    w.button(3)->click();
}

TEST_F(PatternEditors, FormulaForecastCountsRunDuringACalculationAndSystemCountsWait) {
    program.settings.ImmediateCalculation = 1;
    program.settings.RecalcMode = 2;
    auto& s = program.system;
    s.PersonalFormulaPatterns[1][1] = 1;  // formula 1: "1"
    s.PersonalFormulaPatterns[2][1] = 2;  // formula 2: "X"
    SetColumns({"1111111111111"});
    auto& sample = program.engine.ForecastSampleColumns;
    sample.assign(4, core::Multiuso::SampleRow{});
    for (int m = 1; m <= 13; ++m) {
        sample[1][static_cast<std::size_t>(m)] = 1;  // all "1"
        sample[2][static_cast<std::size_t>(m)] = 2;  // all "X"
    }
    program.engine.ForecastColumnCount = 4;
    {
        ui::Matrici w(program);
        ASSERT_TRUE(w.statisticsShown());
        auto* counts = w.statistics()->perValueGrid();
        program.flags.CalculationInProgress = 1;  // a run yields and the pointer moves to formula 2
        w.hoverPattern(1, 2);
        ASSERT_EQ(w.currentPattern(), 2);
        EXPECT_EQ(counts->text(1, 0), " 2") << "the all-\"1\" rows hold no X";
        EXPECT_EQ(counts->text(14, 0), " 2") << "the all-\"X\" rows hold thirteen";
        EXPECT_EQ(counts->text(2, 0), " 0");
        EXPECT_EQ(w.progressFrame()->countLabel()->text(), "Previsioni 4");
        program.flags.CalculationInProgress = 0;
        w.button(3)->click();
    }
    program.settings.RecalcMode = 1;
    ui::Matrici w(program);
    auto* counts = w.statistics()->perValueGrid();
    EXPECT_EQ(counts->text(14, 0), " 1") << "formula 1 on the system's column";
    program.flags.CalculationInProgress = 1;  // the system's columns are being rebuilt
    w.hoverPattern(1, 2);
    for (int row : {1, 14}) EXPECT_EQ(counts->text(row, 0), " 0");
    program.flags.CalculationInProgress = 0;
    w.button(3)->click();
}


TEST_F(PatternEditors, FormulaStatisticsFollowEveryEditOfTheFormulaWithoutImmediateCalculation) {
    program.settings.ImmediateCalculation = 0;
    SetColumns({"1111111111111", "2222222222222", "1212121212121"});  // all "1", all "X", alternating
    ui::Matrici w(program);
    ASSERT_TRUE(w.statisticsShown());
    EXPECT_FALSE(w.progressFrame()->isVisibleTo(&w)) << "no recalculation comes to refresh the figures";
    auto* counts = w.statistics()->perValueGrid();
    // The count column, as value:count for the values counted at least once.
    auto shown = [&] {
        QString s;
        for (int v = 0; v <= 13; ++v)
            if (counts->text(v + 1, 0) != " 0") s += QString(" %1:%2").arg(v).arg(counts->text(v + 1, 0).trimmed());
        return s;
    };
    EXPECT_EQ(shown(), " 0:3") << "an empty formula matches nothing";
    w.clickPattern(1, 1, Qt::LeftButton);
    EXPECT_EQ(w.patternGrid()->text(1, 1), " 1 ");
    EXPECT_EQ(shown(), " 0:1 7:1 13:1");
    w.typePattern('x');
    EXPECT_EQ(shown(), " 0:1 6:1 13:1") << "the X signs, no longer the \"1\" signs";
    w.typePattern('2');
    EXPECT_EQ(shown(), " 0:3");
    w.typePattern('x');
    EXPECT_EQ(shown(), " 0:1 6:1 13:1");
    w.chooseWindow(1, 6);  // Da 7
    EXPECT_EQ(shown(), " 0:1 3:1 7:1");
    w.button(3)->click();
}

}  // namespace
