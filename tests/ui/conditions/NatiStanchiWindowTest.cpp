// "Nati stanchi" driven on the offscreen platform from the main window's menu and from the
// conditions list, over a real expansion: the listing, a removal that expands again and leaves the
// system to be saved, the sorts, the stop and the refusal.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "../app/ShellFixture.h"
#include "../common/RunWatch.h"
#include "core/engine/Runner.h"
#include "core/runs/Runs.h"
#include "ui/common/Grid.h"
#include "ui/conditions/CondizioniInGioco.h"
#include "ui/conditions/InsCondizione.h"
#include "ui/main/QMRPelvano.h"

namespace {
using Menu = ui::QMRPelvano::Menu;

class NatiStanchiWindow : public test::ShellFixture {
protected:
    // The small runs show every step, and a timer stops them at their first.
    test::EveryReportYields everyReportYields_;
    // The main window at `matches` matches, every match a triple, expanded once.
    void Start(int matches) {
        window = std::make_unique<ui::QMRPelvano>(program);
        window->show();
        window->startUp();
        program.system.MatchCount = matches;
        for (auto& code : program.system.Forecast) code = core::ForecastCode::Triple;
        WriteRankFiles(matches);
        program.flags.ForecastComplete = 1;
        core::Multiuso::RunImmediateExpansion(program);
        program.system.SystemModified = false;
    }
    // `count` contests whose winning column is `signs` (digits 1, 2 = X, 4 = 2).
    void WriteArchive(const std::string& signs, int count) {
        std::ofstream f(program.ProgramFolder / "enal" / "archivio2.cn2", std::ios::binary);
        for (int c = 1; c <= count; ++c) {
            std::string line = std::to_string(c);
            line.resize(4, ' ');
            f << line << "05-01-2020 " << signs << "  \r\n";
        }
        program.tables.ArchiveContestCount = count;
    }
    // Runs `drive` on the window once its first run has ended, then lets the window close.
    void WhenShown(std::function<void(ui::InsCondizione&)> drive) {
        QTimer::singleShot(0, [this, drive] {
            ui::InsCondizione* w = nullptr;
            for (int i = 0; i < 2000 && !(w && w->ActivatedOnce == 1 && !w->running()); ++i) {
                QApplication::processEvents();
                w = qobject_cast<ui::InsCondizione*>(QApplication::activeModalWidget());
            }
            ASSERT_NE(w, nullptr);
            shown = true;
            drive(*w);
            w->Command3->click();
        });
    }
    static int RowOf(ui::Grid* g, int slot, int value) {
        for (int r = 1; r < g->rowCount(); ++r)
            if (g->text(r, 0) == QString::number(slot) && g->text(r, 2) == QString::number(value)) return r;
        return -1;
    }
    std::unique_ptr<ui::QMRPelvano> window;
    bool shown = false;
};

TEST_F(NatiStanchiWindow, MenuListsRemovesAValueExpandsAgainAndTheExitOffersToSave) {
    Start(5);
    ASSERT_EQ(program.system.SystemColumnCount, 243);
    WriteArchive("12412", 6);  // "1 X 2 1 X": two "1" every time
    const auto before = program.system.ConditionTable;
    WhenShown([&](ui::InsCondizione& w) {
        auto* g = w.MSFLStatistiche;
        EXPECT_EQ(w.windowTitle(), "Nati stanchi:     (Seleziona le condizioni da togliere)");
        EXPECT_EQ(g->text(0, 1), "Condizione");
        EXPECT_EQ(g->text(0, 8), "Ciclo Archivio");
        EXPECT_EQ(g->text(1, 9), "1");
        EXPECT_TRUE(w.Command3->isVisible());
        EXPECT_FALSE(w.ComAttesa->isVisible());
        // Five "1" in a column: 1 column of 243, never in the archive, 10 x 1.
        const int five = RowOf(g, 8, 5);
        ASSERT_GT(five, 0);
        EXPECT_EQ(g->text(five, 1), "Segni 1");
        EXPECT_EQ(g->text(five, 3), "1");
        EXPECT_EQ(g->text(five, 4), "0");
        EXPECT_EQ(g->text(five, 6), "6");
        // Two "1": 80 columns, out in all six contests, last one included.
        const int two = RowOf(g, 8, 2);
        ASSERT_GT(two, 0);
        EXPECT_EQ(g->text(two, 3), "80");
        EXPECT_EQ(g->text(two, 4), "6");
        EXPECT_EQ(g->text(two, 5), "1,00");
        EXPECT_EQ(g->text(two, 6), "0");
        EXPECT_EQ(g->text(two, 8), "0,00");
        // The system's own table kept its unset windows.
        EXPECT_EQ(program.system.ConditionTable, before);

        g->setCurrent(five, 2);
        emit g->cellDoubleClicked(five, 2);
        EXPECT_EQ(program.system.SystemColumnCount, 242);
        EXPECT_EQ(program.system.ConditionActive[8], 1);
        for (int v = 0; v <= 5; ++v) EXPECT_EQ(program.system.ConditionTable[8][v], v == 5 ? 0 : 1) << v;
        EXPECT_TRUE(program.system.SystemModified);
        EXPECT_EQ(RowOf(g, 8, 5), -1);
        EXPECT_EQ(g->row(), five);  // the current row stays where it was
        EXPECT_FALSE(w.ComAnnulla->isVisible());

        // Space on an active kind rejects only its value.
        const int one = RowOf(g, 8, 1);
        ASSERT_GT(one, 0);
        g->setCurrent(one, 0);
        QTest::keyClick(g, Qt::Key_Space);
        EXPECT_EQ(program.system.ConditionTable[8][1], 0);
        EXPECT_EQ(program.system.ConditionTable[8][2], 1);
        EXPECT_EQ(program.system.SystemColumnCount, 242 - 5 * 16);

        // A sort and the listing order back.
        const int rows = g->rowCount();
        // Only the current cell is painted: a sort carries no painted cell off to another row.
        const auto paintedOnlyCurrent = [&] {
            for (int r = 1; r < rows; ++r)
                for (int c = 0; c < g->columnCount(); ++c)
                    EXPECT_EQ(g->backColour(r, c) != 0, r == g->row() && c == g->col()) << r << "," << c;
        };
        w.AggElim[3]->click();  // "Num. Colonne Sistema", largest first
        for (int r = 2; r < rows; ++r) EXPECT_GE(g->text(r - 1, 3).toInt(), g->text(r, 3).toInt());
        paintedOnlyCurrent();
        w.AggElim[3]->click();  // and back, smallest first
        EXPECT_LE(g->text(1, 3).toInt(), g->text(rows - 1, 3).toInt());
        paintedOnlyCurrent();
        w.AggElim[0]->click();
        for (int r = 1; r < rows; ++r) EXPECT_EQ(g->text(r, 9).toInt(), r);
        paintedOnlyCurrent();
    });
    window->menuItem(Menu::ElabCondiz, 1)->trigger();
    EXPECT_TRUE(shown);

    EXPECT_TRUE(program.system.SystemModified);
    answers = {3};  // "Annulla": the program stays
    window->menuItem(Menu::MenuFile, 11)->trigger();  // "Esci"
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lines[2], QString::fromStdString("Salvare il sistema?  " + program.system.SystemName + ".cna"));
}

TEST_F(NatiStanchiWindow, StopDuringTheSystemPassEmptiesTheGrid) {
    Start(7);  // 2,187 columns: the pass yields after 501
    WhenShown([&](ui::InsCondizione& w) {
        ASSERT_GT(w.MSFLStatistiche->rowCount(), 2);
        QTimer::singleShot(0, [&w] { w.ComAnnulla->click(); });
        w.CommVai->click();
        EXPECT_EQ(w.MSFLStatistiche->text(0, 1), "");
        EXPECT_EQ(w.MSFLStatistiche->text(1, 0), "");
        EXPECT_EQ(program.flags.StopCalculation, 0);
        EXPECT_TRUE(w.CommVai->isVisible());
        EXPECT_TRUE(w.Command3->isVisible());
        w.CommVai->click();  // a complete run writes everything again
        EXPECT_EQ(w.MSFLStatistiche->text(0, 1), "Condizione");
    });
    window->menuItem(Menu::ElabCondiz, 1)->trigger();
    EXPECT_TRUE(shown);
}

TEST_F(NatiStanchiWindow, ListCellOpensItAndAnUnexpandedSystemIsRefused) {
    Start(4);
    ui::CondizioniInGioco list(program);
    list.show();
    list.grid()->setCurrent(15, 1);
    WhenShown([](ui::InsCondizione& w) { EXPECT_GT(w.MSFLStatistiche->rowCount(), 2); });
    QTest::keyClick(list.grid(), Qt::Key_Return);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxes.empty());

    program.flags.StopCalculation = 1;  // as right after start-up
    ui::InsCondizione refused(program);
    EXPECT_FALSE(refused.loaded());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Sistema non Sviluppato");
    EXPECT_EQ(boxes[0].lines[0], "Sistema non sviluppato.");
    EXPECT_EQ(boxes[0].style, 113);

    program.systemRun.ExpandFromColumnFile = 1;  // a column system re-worked opens all the same
    EXPECT_TRUE(ui::InsCondizione(program).loaded());
    program.systemRun.ExpandFromColumnFile = 0;
    program.flags.StopCalculation = 0;
    program.system.OrthogonalMode = 1;
    EXPECT_FALSE(ui::InsCondizione(program).loaded());
}

}  // namespace
