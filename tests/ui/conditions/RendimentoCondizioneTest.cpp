// The performance window driven on the offscreen platform: the replay on opening, the sort buttons,
// the editor opened by a right click and the replay after it, the contest selection and the menu.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "../app/ShellFixture.h"
#include "core/forecast/PicchettoRankFiles.h"
#include "core/conditions/ConditionKinds.h"
#include "core/engine/ArchiveStatistics.h"
#include "core/system/CaricaSistema.h"
#include "ui/common/Grid.h"
#include "ui/conditions/GenericConditionEditor.h"
#include "ui/conditions/RendimentoCondizione.h"
#include "ui/main/QMRPelvano.h"

namespace {

class Rendimento : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        auto& s = program.system;
        core::CaricaSistema::ResetSystem(s);
        s.MatchCount = 13;
        for (int m = 0; m < 13; ++m) s.Forecast[static_cast<std::size_t>(m)] = core::ForecastCode::One;
        for (auto& row : s.ConditionTable) row[core::kCellPasso] = 1, row[core::kCellDa] = 1, row[core::kCellA] = 13;
        Accept(8, 7);   // "Segni 1": at most seven
        Accept(10, 5);  // "Segni x": at most five
        ASSERT_TRUE(core::MovimDeiForm::BuildPicchettoRankFiles(program, program.picchetto, program.system.MatchCount));
        // Results with 13, 6, 0 and 0 ones; 0, 6, 13 and 8 draws.
        const char* signs[] = {"1111111111111", "1212121212124", "2222222222222", "2222222244444"};
        std::string text;
        for (int k = 0; k < 4; ++k) text += "   " + std::to_string(k + 1) + "01-01-2020 " + signs[k] + "\r\n";
        Write(core::Multiuso::kArchiveSelectionFile, text);
        program.tables.ArchiveContestCount = 4;
    }
    void Accept(int slot, int most) {
        program.system.ConditionActive[static_cast<std::size_t>(slot)] = 1;
        for (int v = 0; v <= 14; ++v) program.system.ConditionTable[static_cast<std::size_t>(slot)][static_cast<std::size_t>(v)] = v <= most ? 1 : 0;
    }
    void Write(std::string_view relative, const std::string& bytes) {
        const auto path = program.PathOf(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static QStringList Column(ui::Grid* g, int col) {
        QStringList texts;
        for (int r = 1; r < g->rowCount(); ++r) texts << g->text(r, col);
        return texts;
    }
    static void RightClick(ui::Grid* g, int row) {
        const QPoint at(g->columnViewportPosition(0) + 5, g->rowViewportPosition(row) + 3);
        QTest::mouseRelease(g->viewport(), Qt::RightButton, {}, at);
    }
};

TEST_F(Rendimento, OpensWithTheReplayAndSorts) {
    ui::RendimentoCondizione w(program);
    w.show();
    auto* results = w.MSFLStatistiche1;
    EXPECT_EQ(results->text(0, 0), "Condizione");
    EXPECT_EQ(Column(results, 0), (QStringList{"Segni 1", "Segni x"}));
    EXPECT_EQ(Column(results, 1), (QStringList{"1", "3"}));
    EXPECT_EQ(Column(results, 2), (QStringList{"3", "1"}));
    EXPECT_EQ(Column(results, 3), (QStringList{"8", "10"}));
    EXPECT_EQ(w.Label9->text(), "Quante vincite avremmo realizzate con tutte le condizioni che abbiamo inserito: 0");

    auto* hits = w.MSFLStatistiche;
    ASSERT_EQ(hits->rowCount(), 15);
    EXPECT_EQ(hits->text(14, 0), "13 =");
    EXPECT_EQ(hits->text(1, 1), " 2");  // two results cover no match
    EXPECT_EQ(hits->text(1, 2), "2,00");
    EXPECT_EQ(hits->text(1, 3), " 0");
    EXPECT_EQ(hits->text(1, 5), "0,00");
    EXPECT_EQ(hits->text(14, 1), " 1");
    EXPECT_EQ(hits->text(14, 3), " 3");
    EXPECT_EQ(hits->text(14, 5), "0,75");
    EXPECT_EQ(hits->text(7, 3), " 2");  // six covered, two results ago
    EXPECT_EQ(hits->text(7, 5), "0,50");
    EXPECT_EQ(hits->text(3, 3), " 4");  // never out
    EXPECT_FALSE(hits->bold(14, 5));

    w.AggElim[2]->click();  // descending by "Indovinata"
    EXPECT_EQ(Column(results, 0), (QStringList{"Segni 1", "Segni x"}));
    w.AggElim[1]->click();  // the shared toggle: ascending by "Sbagliata"
    EXPECT_EQ(Column(results, 0), (QStringList{"Segni 1", "Segni x"}));
    w.AggElim[1]->click();
    EXPECT_EQ(Column(results, 0), (QStringList{"Segni x", "Segni 1"}));
    EXPECT_EQ(results->backColour(1, 1), 0xFFFF00);
    w.AggElim[0]->click();
    EXPECT_EQ(Column(results, 3), (QStringList{"8", "10"}));

    // The cursor never stays on the number column.
    results->setFocus();
    results->setCurrentCell(2, 3);
    EXPECT_EQ(results->col(), 2);
}

// A right click opens the condition's editor on its rule; the edit is replayed and the row kept.
TEST_F(Rendimento, RightClickOpensTheEditorOnItsRuleAndReplays) {
    ui::RendimentoCondizione w(program);
    w.show();
    auto* results = w.MSFLStatistiche1;
    QString opened;
    int subRule = -1;
    QTimer::singleShot(0, [&] {
        auto* ed = qobject_cast<ui::GenericConditionEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(ed, nullptr);
        opened = ed->windowTitle();
        subRule = ed->subRule();
        ed->clickCell(0, ed->columnOf(6));  // "Segni x" accepts six too
        ed->clickCell(0, ed->columnOf(8));  // and eight
        ed->button(1)->click();
    });
    RightClick(results, 2);
    EXPECT_FALSE(opened.isEmpty());
    EXPECT_EQ(subRule, 1);  // the "x" rule of the signs editor
    EXPECT_EQ(program.conditions.ConditionToEdit, 8);
    EXPECT_EQ(program.system.PrintResult, 0) << "the row goes to the editor as an argument: the print word stays clear";
    EXPECT_EQ(Column(results, 1), (QStringList{"1", "1"}));
    EXPECT_EQ(results->row(), 2);

    // A left click opens nothing; a row without an editor still replays.
    QTest::mouseRelease(results->viewport(), Qt::LeftButton, {}, QPoint(5, results->rowViewportPosition(1) + 3));
    program.system.ConditionActive[10] = 0;
    results->setText(1, 3, "125");
    RightClick(results, 1);
    EXPECT_EQ(Column(results, 0), (QStringList{"Segni 1"}));
}

// "Com" replays after the contest selection, and a rank file cut short shows the picchetto notice
// and keeps the grids.
TEST_F(Rendimento, ContestSelectionAndTheShortRankFile) {
    ui::RendimentoCondizione w(program);
    int chosen = 0;
    w.chooseContests = [&] {
        ++chosen;
        program.tables.ArchiveContestCount = 2;
        Write(core::Multiuso::kArchiveSelectionFile, "   101-01-2020 1111111111111\r\n   201-01-2020 1111111111111\r\n");
    };
    w.Com->click();
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(Column(w.MSFLStatistiche1, 1), (QStringList{"2", "0"}));
    EXPECT_EQ(w.MSFLStatistiche->text(14, 1), " 2");

    Write(core::paths::DataFolderName(13) + "/ter.ter", " 1 \r\n");
    w.Com->click();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().style, 113);
    EXPECT_EQ(boxes.back().title, "Errore sul Picchetto:");
    EXPECT_EQ(boxes.back().lines[0], "Il Picchetto non e stato inserito,");
    EXPECT_EQ(Column(w.MSFLStatistiche1, 1), (QStringList{"2", "0"}));
}

TEST_F(Rendimento, TheMenuItemOpensTheWindow) {
    ui::QMRPelvano window(program);
    QAction* item = window.menuItem(ui::QMRPelvano::Menu::ElabCondiz, 3);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Rendimento Condizioni");
    EXPECT_TRUE(item->isEnabled());
    QString opened, label;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<ui::RendimentoCondizione*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        opened = w->windowTitle();
        label = w->Label9->text();
        w->Cancella->click();
    });
    item->trigger();
    EXPECT_EQ(opened, "Rendimento delle condizioni e del Pronostico inserito Sull'Archivio delle colonne vincenti:");
    EXPECT_TRUE(label.endsWith(": 0"));
}

}  // namespace
