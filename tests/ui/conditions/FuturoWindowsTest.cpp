// The Futuro window opened from the conditions list and driven as a user would.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <fstream>
#include <map>

#include "../app/ShellFixture.h"
#include "../app/StatedSizes.h"
#include "../common/ShownWhole.h"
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
        w.releaseKey('R');
        EXPECT_EQ(g.backColour(5, 1), cc::kCellRecovery);
        w.releaseKey(45);  // Insert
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

// The pointer over a rank, no button held, takes the keys with it: the grid gets the focus and the
// rank under the pointer becomes current, so the key released next sets that rank; over the heading
// the focus stays where it was.
TEST_F(FuturoWindows, ThePointerTakesTheKeysToTheRankUnderIt) {
    ui::Futuro w(program);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ui::Grid& g = *w.grid();
    QPushButton* elsewhere = w.button(4);
    const auto centre = [&g](int row) { return g.visualItemRect(g.item(row, 1)).center(); };
    elsewhere->setFocus();
    QTest::mouseMove(g.viewport(), centre(0));
    EXPECT_TRUE(elsewhere->hasFocus()) << "the heading takes nothing";
    QTest::mouseMove(g.viewport(), centre(6));
    ASSERT_TRUE(g.hasFocus());
    EXPECT_EQ(g.row(), 6);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R);
    EXPECT_EQ(g.backColour(6, 1), cc::kCellRecovery);
    EXPECT_EQ(g.backColour(1, 1), 0);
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

// The total sums open beside the editing side: the window becomes its wide width, more only by what
// the sums' headers need over their designed widths, and narrows back; no button of the editing side
// moves. The sums show whole: each sort button over its column, every column in the grid's view and
// its scroll bar beside them.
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
        auto* grid = w.totalGrid();
        std::vector<test::TextRoom> headers;
        const int designed[6] = {420, 500, 840, 600, 600, 550};
        for (int c = 0; c < 6; ++c) headers.push_back({"MSFLStatistiche", designed[c], c});
        const int over = test::TextsOverRoom(w, headers);
        ASSERT_GE(over, 0);
        for (int round = 0; round < 2; ++round) {
            w.totalButton()->click();
            QApplication::processEvents();
            ASSERT_TRUE(w.totalFrame()->isVisible());
            EXPECT_GE(w.width(), ui::Px(15440));
            EXPECT_LE(w.width(), ui::Px(15440) + over);
            EXPECT_EQ(w.maximumWidth(), w.width());
            EXPECT_EQ(w.minimumWidth(), narrow);
            EXPECT_EQ(places(), before);
            for (const auto& [name, at] : before) EXPECT_LT(at.x(), w.totalFrame()->x()) << name.toStdString();
            EXPECT_TRUE(test::EveryColumnInView(*grid));
            EXPECT_TRUE(test::ShownWhole(*grid->verticalScrollBar()));
            for (int c = 0; c < grid->columnCount(); ++c) {
                QPushButton* sort = w.sortButton(c);
                EXPECT_TRUE(test::ShownWhole(*sort)) << c;
                EXPECT_EQ(sort->mapTo(&w, QPoint()).x(), grid->viewport()->mapTo(&w, QPoint(grid->columnViewportPosition(c), 0)).x()) << c;
                EXPECT_EQ(sort->width(), grid->columnWidth(c)) << c;
            }
            w.totalButton()->click();
            QApplication::processEvents();
            EXPECT_FALSE(w.totalFrame()->isVisible());
            EXPECT_EQ(w.width(), narrow);
            EXPECT_EQ(places(), before);
        }
    }
}

// Widened to its largest width first, the window shows the sums at the same width as from its narrow
// one: the editing side goes back to its own width and the sums take the room the rule adds.
TEST_F(FuturoWindows, TotalSumsAfterAWideningKeepTheWidthRule) {
    ui::Futuro w(program);
    w.show();
    QApplication::processEvents();
    w.totalButton()->click();
    QApplication::processEvents();
    const int wide = w.width();
    w.totalButton()->click();
    QApplication::processEvents();
    w.resize(1260, w.height());
    QApplication::processEvents();
    EXPECT_EQ(w.width(), ui::Px(15440));
    w.totalButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(w.width(), wide);
    EXPECT_EQ(w.maximumWidth(), wide);
    EXPECT_TRUE(test::EveryColumnInView(*w.totalGrid()));
    w.totalButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(w.width(), ui::Px(11370));
}

// Dragged narrower, the sums give up their room: the grid scrolls sideways within it with both its
// scroll bars in view, and the sort buttons go with their columns.
TEST_F(FuturoWindows, TotalSumsDraggedNarrowerScrollWithTheirButtons) {
    ui::Futuro w(program);
    w.show();
    QApplication::processEvents();
    w.totalButton()->click();
    QApplication::processEvents();
    w.resize(w.width() - 150, w.height());
    QApplication::processEvents();
    auto* grid = w.totalGrid();
    EXPECT_TRUE(test::ShownWhole(*grid));
    ASSERT_TRUE(grid->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(test::ShownWhole(*grid->horizontalScrollBar()));
    EXPECT_TRUE(test::ShownWhole(*grid->verticalScrollBar()));
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    const int last = grid->columnCount() - 1;
    EXPECT_EQ(w.sortButton(last)->mapTo(&w, QPoint()).x(), grid->viewport()->mapTo(&w, QPoint(grid->columnViewportPosition(last), 0)).x());
    EXPECT_TRUE(test::ShownWhole(*w.sortButton(last)));
}

}  // namespace
