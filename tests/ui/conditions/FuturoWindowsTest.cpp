// The Futuro window opened from the conditions list and driven as a user would.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <fstream>
#include <map>

#include "../app/ShellFixture.h"
#include "core/app/PicchettoRanks.h"
#include "core/conditions/Futuro.h"
#include "core/conditions/GenericEditor.h"
#include "core/engine/Runner.h"
#include "core/system/CaricaSistema.h"
#include "ui/common/Grid.h"
#include "ui/common/Twips.h"
#include "ui/conditions/CondizioniInGioco.h"
#include "ui/conditions/Futuro.h"
#include "ui/conditions/ProgressFrame.h"

namespace cc = core::conditions;
namespace cf = core::Futuro;

namespace {

class FuturoWindows : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        core::CaricaSistema::ResetSystem(program.system);
        program.system.MatchCount = 13;
        std::array<core::MovimDeiForm::MatchPercentages, 14> p{};
        for (auto& m : p) m = {50, 30, 20};
        ASSERT_TRUE(core::MovimDeiForm::BuildPicchettoRankFiles(program.ProgramFolder / core::paths::DataFolderName(13), p, 13));
        ASSERT_TRUE(core::MovimDeiForm::BuildPicchettoRankFiles(program.ProgramFolder / core::paths::DataFolderName(12), p, 12));
    }
    void WhenOpens(std::function<void(ui::Futuro&)> inside) {
        QTimer::singleShot(0, [this, inside] {
            auto* w = qobject_cast<ui::Futuro*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            title = w->windowTitle();
            inside(*w);
            if (w->isVisible()) w->button(0)->click();
        });
    }
    void OpenFromList() {
        ui::CondizioniInGioco list(program);
        list.grid()->setCurrent(cc::kFuturoRow, 0);
        list.OpenConditionEditor();
    }
    QString title;
    int runs = 0;
};

TEST_F(FuturoWindows, OpensFromTheListPaintsCellsAndKeepsThemOnOk) {
    answers = {2};  // "No" to the missing level
    WhenOpens([&](ui::Futuro& w) {
        EXPECT_EQ(w.currentGroup(), 1);
        EXPECT_EQ(w.groupFrame()->title(), "Terzina 1 - 3");
        EXPECT_TRUE(w.groupActivation()->isChecked());  // empty: ticked
        ui::Grid& g = *w.grid();
        EXPECT_EQ(g.rowCount(), 28);
        EXPECT_EQ(g.text(0, 1), "Terzina");
        EXPECT_EQ(g.text(1, 0), " 1");
        EXPECT_EQ(g.text(1, 1), "111");  // the likeliest combination of a picchetto 50/30/20
        EXPECT_EQ(g.text(27, 1), "222");
        w.releaseOver(1, 1, Qt::LeftButton);
        EXPECT_EQ(g.backColour(1, 1), cc::kCellAccepted);
        w.releaseOver(1, 1, Qt::LeftButton);
        EXPECT_EQ(g.backColour(1, 1), 0);
        w.releaseOver(2, 1, Qt::RightButton);
        EXPECT_EQ(g.backColour(2, 1), cc::kCellRecovery);
        // A drag paints and the release that ends it changes nothing.
        w.moveOver(3, 1, Qt::LeftButton);
        w.moveOver(4, 1, Qt::LeftButton);
        w.releaseOver(4, 1, Qt::LeftButton);
        EXPECT_EQ(g.backColour(4, 1), cc::kCellAccepted);
        g.setCurrent(5, 1);
        w.typeKey('r');
        EXPECT_EQ(g.backColour(5, 1), cc::kCellRecovery);
        w.typeKey('-');
        EXPECT_EQ(g.backColour(5, 1), 0);
        // The last group at 13 matches.
        w.tabs()->setCurrentIndex(3);
        EXPECT_EQ(w.groupFrame()->title(), "Quartina 10 - 13");
        EXPECT_EQ(g.rowCount(), 82);
        EXPECT_EQ(g.text(0, 1), "Quartina");
        w.lowestTotal()->setCurrentIndex(12);
        emit w.lowestTotal()->activated(12);
        w.button(1)->click();
    });
    OpenFromList();
    EXPECT_EQ(title, "Futuro:");
    EXPECT_EQ(program.conditions.ConditionToEdit, 111);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 106);
    const auto& s = program.system;
    EXPECT_EQ(s.FuturoCells1[2], 2);
    EXPECT_EQ(s.FuturoCells1[3], 1);
    EXPECT_EQ(s.FuturoCells1[4], 1);
    EXPECT_EQ(s.FuturoCells1[1], 0);
    EXPECT_EQ(s.ConditionActive[111], 1);
    EXPECT_EQ(s.ConditionActive[112], 0);  // never set: off again
    EXPECT_EQ(s.FuturoChoice1, 12);
    EXPECT_EQ(s.ConditionActive[115], 1);
    EXPECT_TRUE(s.SystemModified);
}

TEST_F(FuturoWindows, TooFewMatchesOpenNothing) {
    program.system.MatchCount = 11;
    ui::CondizioniInGioco list(program);
    list.grid()->setCurrent(cc::kFuturoRow, 0);
    list.OpenConditionEditor();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(FuturoWindows, ForecastLocksAndAnnullaPutsEverythingBack) {
    auto& s = program.system;
    s.Forecast[0] = core::ForecastCode::One;
    s.FuturoCells1[27] = 1;  // "222": the forecast excludes it
    s.ConditionActive[111] = 0;
    s.ConditionLevels[113] = 6;
    program.conditions.ConditionToEdit = 113;
    {
        ui::Futuro w(program);
        EXPECT_EQ(w.currentGroup(), 3);
        EXPECT_EQ(w.tabs()->currentIndex(), 2);
        EXPECT_EQ(w.levelBox()->currentIndex(), 6);
        EXPECT_EQ(w.levelBox()->itemText(18), " T ");
        w.showGroup(1);
        EXPECT_EQ(s.FuturoCells1[27], 0);  // turned off by the lock
        // Codes beginning with "X" or "2" are locked: ranks hold them in picchetto order.
        int lockedRows = 0;
        for (int r = 1; r <= 27; ++r) {
            const bool first1 = w.grid()->text(r, 1).startsWith('1');
            EXPECT_EQ(w.locked(1, r), !first1) << r;
            lockedRows += w.locked(1, r);
        }
        EXPECT_EQ(lockedRows, 18);
        const int lockedRow = w.grid()->text(27, 1).startsWith('1') ? 1 : 27;
        w.releaseOver(lockedRow, 1, Qt::LeftButton);
        EXPECT_EQ(s.FuturoCells1[static_cast<std::size_t>(lockedRow)], 0);
        w.button(4)->click();  // "Seleziona Tutto": only the nine open rows
        int on = 0;
        for (int r = 1; r <= 27; ++r) on += s.FuturoCells1[static_cast<std::size_t>(r)];
        EXPECT_EQ(on, 9);
        w.onlyInForecast()->click();
        EXPECT_FALSE(w.locked(1, lockedRow));
        w.button(3)->click();  // clear the group
        EXPECT_EQ(s.FuturoCells1[1], 0);
        w.button(0)->click();
    }
    EXPECT_EQ(s.FuturoCells1[27], 1);
    EXPECT_EQ(s.ConditionActive[111], 0);
    EXPECT_EQ(s.ConditionLevels[113], 6);
}

TEST_F(FuturoWindows, TwelveMatchesEditTheLastTerzinaAndOkAsksForItsLevel) {
    program.system.MatchCount = 12;
    program.conditions.ConditionToEdit = 114;
    answers = {1};  // "Sì": stay on the group that lacks its level
    ui::Futuro w(program);
    w.show();
    EXPECT_EQ(w.groupFrame()->title(), "Terzina  10 - 12");
    EXPECT_EQ(w.grid()->rowCount(), 28);
    w.showGroup(1);
    w.releaseOver(1, 1, Qt::RightButton);
    w.showGroup(4);
    w.releaseOver(27, 1, Qt::RightButton);
    EXPECT_EQ(program.system.FuturoCells4[27], 2);
    w.showGroup(2);
    w.button(1)->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.currentGroup(), 4);  // the later finding of the scan
    w.levelBox()->setCurrentIndex(2);
    emit w.levelBox()->activated(2);
    answers = {2};
    w.button(1)->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(program.system.ConditionLevels[114], 2);
    EXPECT_EQ(program.system.ConditionActive[114], 1);
}

TEST_F(FuturoWindows, ImmediateExpansionRunsAndAnnullaDiscardsItsColumns) {
    program.settings.ImmediateCalculation = 1;
    program.settings.RecalcMode = 1;
    program.flags.ForecastComplete = 1;
    std::vector<uint8_t> activeDuringRun;
    program.engine.Workers.Expansion = [&, &p = program]() {
        ++runs;
        activeDuringRun.push_back(p.system.ConditionActive[112]);
        p.system.SystemColumnCount = 5;
        p.flags.StopCalculation = 0;
    };
    program.system.SystemColumnCount = 7;
    {
        ui::Futuro w(program);
        EXPECT_TRUE(w.progressFrame()->isVisibleTo(&w));
        EXPECT_EQ(w.progressFrame()->countLabel()->text(), " 7Sistema");
        EXPECT_EQ(runs, 0);
        w.releaseOver(1, 1, Qt::LeftButton);
        EXPECT_EQ(runs, 1);
        ASSERT_EQ(activeDuringRun.size(), 1u);
        EXPECT_EQ(activeDuringRun[0], 0);  // empty kind off for the run only
        EXPECT_EQ(program.system.ConditionActive[112], 1);
        w.button(0)->click();
    }
    EXPECT_EQ(program.system.SystemColumnCount, 0);
    EXPECT_EQ(program.system.FuturoCells1[1], 0);
}

TEST_F(FuturoWindows, StatisticsOfArchiveAndSystemAndSortedTotals) {
    // Three contests: group 1 ranks 1, 1, 2; totals 4, 4, 8.
    {
        std::ofstream f(program.ProgramFolder / "enal" / "archivio2.cn2", std::ios::binary);
        const char* fields[] = {"     1     1     1     1", "     1     1     1     1", "     2     2     2     2"};
        for (const char* field : fields) f << std::string(30, ' ') << field << "\r\n";
    }
    // Two system columns, both on rank 1 of group 1 ("111").
    auto& s = program.system;
    s.SystemColumns.Redim(13, 3);
    for (int c = 1; c <= 2; ++c)
        for (int m = 1; m <= 13; ++m) s.SystemColumns.Set(m, c, 1);
    s.SystemColumnCount = 2;
    program.settings.ShowPicchettoMode = 1;
    ui::Futuro w(program);
    ui::Grid& g = *w.grid();
    EXPECT_EQ(g.text(1, 2), " 2");
    EXPECT_EQ(g.text(1, 3), "1,50");
    EXPECT_EQ(g.text(1, 4), " 1");
    EXPECT_EQ(g.text(2, 4), " 0");
    EXPECT_EQ(g.text(3, 4), " 3");  // never seen: the number of contests
    ui::Grid& t = *w.totalGrid();
    EXPECT_EQ(t.text(4, 1), " 2");
    EXPECT_EQ(t.text(8, 1), " 1");
    w.totalButton()->click();
    EXPECT_TRUE(w.totalFrame()->isVisible() || w.totalFrame()->isVisibleTo(&w));
    w.sortButton(1)->click();  // "Usciti" descending first
    EXPECT_EQ(t.text(1, 0), "4");
    EXPECT_EQ(t.text(2, 0), "8");
    w.sortButton(1)->click();  // then ascending
    EXPECT_EQ(t.text(324, 0), "4");
    // The distribution over the system writes every value back in its own row.
    w.option(1)->click();
    EXPECT_EQ(t.text(1, 0), "1");
    EXPECT_EQ(g.text(1, 2), " 2");
    EXPECT_EQ(g.text(1, 3), "1,00");
    EXPECT_EQ(g.text(1, 4), "");
    EXPECT_EQ(w.totalFrame()->title(), "Distribuzione del sistema in corso:");
    EXPECT_FALSE(w.button(6)->isVisibleTo(&w));
    w.option(0)->click();
    EXPECT_EQ(t.text(4, 1), " 2");
    EXPECT_EQ(w.totalFrame()->title(), "Statistiche sulle colonne in archivio:");
}

// The total sums open beside the editing side: the window widens to at least its wide width and
// narrows back, the sums get the room their columns need, and no button of the editing side moves.
// The editing side is as wide as the window is made to without the sums, and so the sums have the
// room the wide window gives them; their grid never scrolls sideways within itself, and each sort
// button stands over its column.
TEST_F(FuturoWindows, TotalSumsOpenBesideTheEditorWithoutMovingAButton) {
    for (const int matches : {12, 13, 14}) {
        SCOPED_TRACE(matches);
        core::CaricaSistema::ResetSystem(program.system);
        program.system.MatchCount = matches;
        ui::Futuro w(program);
        w.show();
        QApplication::processEvents();
        const auto places = [&w] {
            std::map<QString, QPoint> at;
            for (auto* b : w.findChildren<QPushButton*>())
                if (b->isVisible() && !w.totalFrame()->isAncestorOf(b)) at[b->objectName()] = b->mapTo(&w, QPoint());
            return at;
        };
        const auto before = places();
        ASSERT_TRUE(before.count("Cancella1"));
        const int narrow = w.width();
        EXPECT_EQ(narrow, ui::Px(11370));
        for (int round = 0; round < 2; ++round) {
            w.totalButton()->click();
            QApplication::processEvents();
            ASSERT_TRUE(w.totalFrame()->isVisible());
            EXPECT_GE(w.width(), ui::Px(15440));
            // The sort buttons and the grid scroll sideways in their room; only the frame's own words
            // may take the window past its wide width.
            QGroupBox words(w.totalFrame()->title());
            (new QVBoxLayout(&words))->addWidget(new QLabel("Statistiche Somma Totale:"));
            EXPECT_EQ(w.width(), std::max(ui::Px(15440), narrow + w.layout()->spacing() + words.minimumSizeHint().width()));
            EXPECT_EQ(w.maximumWidth(), w.width());
            EXPECT_EQ(places(), before);
            const QRect sums = w.totalFrame()->geometry();
            EXPECT_GE(sums.width(), w.totalFrame()->minimumSizeHint().width());
            EXPECT_LE(sums.right(), w.width());
            for (const auto& [name, at] : before) EXPECT_LT(at.x(), sums.left()) << name.toStdString();
            auto* grid = w.totalFrame()->findChild<ui::Grid*>("MSFLStatistiche");
            ASSERT_NE(grid, nullptr);
            // The sums have the room the wide window gains, less the spacing and the frame's thin margins.
            auto* sideways = w.totalFrame()->findChild<QScrollArea*>("Frame5Scroll");
            ASSERT_NE(sideways, nullptr);
            EXPECT_GE(sideways->viewport()->width(), ui::Px(15440 - 11370) - 20);
            // Every column within the grid's own view, each sort button over its column.
            int columns = 0;
            for (int c = 0; c < grid->columnCount(); ++c) {
                auto* sort = w.totalFrame()->findChild<QPushButton*>(QString("AggElim%1").arg(c));
                ASSERT_NE(sort, nullptr);
                EXPECT_EQ(sort->mapTo(&w, QPoint()).x(), grid->viewport()->mapTo(&w, QPoint(grid->columnViewportPosition(c), 0)).x()) << c;
                EXPECT_EQ(sort->width(), grid->columnWidth(c)) << c;
                columns += grid->columnWidth(c);
            }
            EXPECT_GE(grid->viewport()->width(), columns);
            w.totalButton()->click();
            QApplication::processEvents();
            EXPECT_FALSE(w.totalFrame()->isVisible());
            EXPECT_EQ(w.width(), narrow);
            EXPECT_EQ(places(), before);
        }
    }
}


}  // namespace
