// The formula window through both editors that open it, the AND/OR editor's points drag, and its
// immediate column-count estimate.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "../app/ShellFixture.h"
#include "core/analysis/ColumnForecast.h"
#include "core/app/Files.h"
#include "core/app/Text.h"
#include "core/forecast/Picchetto.h"
#include "core/system/CaricaSistema.h"
#include "ui/common/Grid.h"
#include "ui/conditions/ColonneFiltro.h"
#include "ui/conditions/ColonneOr.h"
#include "ui/conditions/Formula13.h"
#include "ui/conditions/ProgressFrame.h"

namespace {

constexpr int kBandCyan = 0xFFFF00;
constexpr int kWhite = 0xFFFFFF;

class Formula13Window : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        core::CaricaSistema::ResetSystem(program.system);
    }
    // A saved picchetto of the data folder in play: match m leads with "1" at 70 - 3m percent.
    void SavePicchetto(int matches, long long contest, const std::string& date) {
        core::PicchettoFile::Record r(matches);
        for (int m = 0; m < matches; ++m) {
            const int one = 70 - 3 * m;
            r.Values[static_cast<std::size_t>(m)] = {one, (100 - one) / 2 + 5, 100 - one - ((100 - one) / 2 + 5)};
            r.Home[static_cast<std::size_t>(m)] = "Casa" + std::to_string(m + 1);
            r.Away[static_cast<std::size_t>(m)] = "Ospite" + std::to_string(m + 1);
        }
        r.Contest = contest;
        r.Date = date;
        const auto folder = program.PathOf(core::paths::DataFolderName(matches));
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(core::PicchettoFile::Write(folder / *core::PicchettoFile::SavedName(contest, date), r));
    }
    std::function<void(ui::Formula13&)> drive;
    void Drive(QDialog& d) {
        auto* f = qobject_cast<ui::Formula13*>(&d);
        ASSERT_NE(f, nullptr);
        drive(*f);
    }
};

TEST_F(Formula13Window, FromTheFilterColumnsAtFourteenMatchesWithTheArchiveInUse) {
    program.system.MatchCount = 14;
    SavePicchetto(14, 1, "20-08-2022");
    SavePicchetto(14, 2, "01-09-2024");
    SavePicchetto(14, 3, "08-09-2024");
    // The archive in use, not the main one: match 1 "1", match 2 "X" (digit 2), match 3 "2" (digit 4).
    program.settings.ArchiveName = "mio";
    std::filesystem::create_directories(program.ProgramFolder / "enal");
    ASSERT_TRUE(core::files::WriteAtomic(program.PathOf("enal/mio.cna"), "000308-09-2024 12411111111111  x\r\n"));
    program.picchetto.PicchettoContestNumber = "77";

    ui::ColonneFiltro editor(program);
    editor.show();
    EXPECT_TRUE(editor.button(20)->isEnabled());
    editor.runDialog = [this](QDialog& d) { Drive(d); };
    bool seen = false;
    drive = [&](ui::Formula13& w) {
        seen = true;
        EXPECT_EQ(w.windowTitle(), "Formula13");
        EXPECT_EQ(w.transferLabel()->text(), "Trasferisci su Colonne Filtro -->");
        // The newest season, on its last picchetto.
        EXPECT_EQ(w.seasonList()->currentText(), "2024");
        EXPECT_EQ(w.picchettoList()->count(), 2);
        EXPECT_EQ(w.picchettoList()->currentText(), "003-08-09-2024");
        EXPECT_EQ(w.captionStrip()->text(0, 0), "Concorso  003  08-09-2024");
        ui::Grid& g = *w.formulaGrid();
        ASSERT_EQ(g.rowCount(), 19);  // 14 matches, bands, hits, a blank row, scores
        EXPECT_EQ(g.text(0, 22), "Base");
        EXPECT_EQ(g.text(14, 1), "Casa14");
        EXPECT_EQ(g.text(2, 3), "X");
        EXPECT_EQ(g.text(3, 3), "2");
        EXPECT_EQ(g.text(1, 7), "1");
        EXPECT_EQ(g.backColour(1, 7), kWhite);  // B hits match 1
        EXPECT_EQ(g.text(15, 22), "12-13");
        // Another picchetto may be looked at, not handed over.
        w.ChoosePicchetto(0);
        for (int i = 0; i < 6; ++i) EXPECT_FALSE(w.transferButton(i)->isEnabled()) << i;
        EXPECT_EQ(w.captionStrip()->text(0, 0), "Concorso  002  01-09-2024");
        w.ChoosePicchetto(1);
        w.transferButton(0)->click();  // BVS
        w.transferButton(5)->click();  // Sist.
        EXPECT_FALSE(w.transferButton(0)->isEnabled());
        w.ChoosePicchetto(0);
        w.ChoosePicchetto(1);
        EXPECT_FALSE(w.transferButton(0)->isEnabled());  // a formula goes over once
        EXPECT_TRUE(w.transferButton(1)->isEnabled());
        // A listed picchetto that cannot be read is told, and the window stays on the one shown.
        const auto unreadable = program.PathOf(core::paths::DataFolderName(14)) / *core::PicchettoFile::SavedName(2, "01-09-2024");
        std::filesystem::remove(unreadable);
        std::filesystem::create_directories(unreadable / "x");
        const std::size_t seenBefore = boxes.size();
        w.ChoosePicchetto(0);
        ASSERT_EQ(boxes.size(), seenBefore + 1);
        EXPECT_TRUE(boxes.back().lines.contains("Il file non e stato letto:"));
        EXPECT_EQ(w.picchettoList()->currentText(), "003-08-09-2024");
        EXPECT_EQ(w.captionStrip()->text(0, 0), "Concorso  003  08-09-2024");
        EXPECT_TRUE(w.transferButton(1)->isEnabled()) << "the picchetto shown may still be handed over";
        w.okButton()->click();
    };
    editor.button(20)->click();
    ASSERT_TRUE(seen);
    auto& s = program.system;
    EXPECT_EQ(s.FilterColumnCount, 4);
    EXPECT_EQ(editor.session().cell(1, 1), 1);   // B of match 1: "1"
    EXPECT_EQ(editor.session().cell(1, 14), 2);  // the 14th match takes part: its base is "x"
    EXPECT_EQ(s.FilterColumnPointsAccepted[1][5] + s.FilterColumnPointsAccepted[1][7], 2);
    EXPECT_EQ(s.FilterColumnPointsAccepted[4][12] + s.FilterColumnPointsAccepted[4][13], 2);
    EXPECT_EQ(s.ConditionActive[100], 1);
    EXPECT_TRUE(editor.activationBox()->isChecked());
    EXPECT_TRUE(s.SystemModified);
    EXPECT_EQ(program.picchetto.PicchettoContestNumber, "77");
    editor.button(1)->click();
    EXPECT_EQ(s.FilterColumns[4][1], 1);   // Sist. of 70/20/10: "1"
    EXPECT_EQ(s.FilterColumns[4][14], 7);  // of 31/39/30: "1x2"
}

TEST_F(Formula13Window, IntoTheBoxInViewAndAFullBoxSaysSo) {
    program.system.MatchCount = 9;
    SavePicchetto(9, 5, "13-08-2023");
    auto& s = program.system;
    s.QuadroColumnCount[2] = 499;
    s.QuadroColumns[2].assign(500, {});
    for (int c = 1; c <= 499; ++c) {
        s.QuadroColumns[2][c][1] = 1;
        s.QuadroPointsAccepted[2][c][1] = 1;
    }
    s.QuadroActive[2] = 1;
    s.QuadroLogic[2] = 1;
    s.QuadroLogic[1] = 1;
    ui::ColonneOr editor(program);
    editor.show();
    editor.runDialog = [this](QDialog& d) { Drive(d); };
    drive = [&](ui::Formula13& w) {
        EXPECT_EQ(w.transferLabel()->text(), "Trasferisci su Quadri And Or  -->");
        EXPECT_EQ(w.formulaGrid()->rowCount(), 14);
        w.transferButton(3)->click();  // Prono_QMR
        w.okButton()->click();
    };
    editor.button(20)->click();
    // Nine matches: C_1 takes three, C_3 the other six, and C_2 finds nothing to add.
    EXPECT_EQ(editor.session().count(), 2);
    EXPECT_EQ(editor.session().accepted(1, 2) + editor.session().accepted(1, 3), 2);
    EXPECT_EQ(editor.currentColumn(), 2);
    EXPECT_EQ(editor.pointsStrip()->backColour(0, 6), kBandCyan);  // the strip shows C_3's band 5..6

    editor.clickQuadro(2);
    drive = [&](ui::Formula13& w) {
        w.transferButton(0)->click();  // BVS: B fills place 500, V and S have no room
        EXPECT_FALSE(w.transferButton(0)->isEnabled());
        w.okButton()->click();
    };
    editor.button(20)->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Colonne filtro Max  500:");
    EXPECT_EQ(boxes[0].lines[1], "Troppe colonne  N°= 502");
    EXPECT_EQ(boxes[0].lines[2], "Max  500  colonne");
    EXPECT_EQ(editor.session().count(), 500);
    EXPECT_TRUE(s.SystemModified);
    editor.button(1)->click();
    EXPECT_EQ(s.QuadroColumnCount[1], 2);
    EXPECT_EQ(s.QuadroColumnCount[2], 500);
}

TEST_F(Formula13Window, DraggingOverThePointsPaintsThemAndTheEndingClickKeepsThem) {
    program.system.MatchCount = 13;
    ui::ColonneOr editor(program);
    editor.show();
    editor.selectCell(1, 1);
    editor.typeSignKey('1');
    ui::Grid& strip = *editor.pointsStrip();
    auto send = [&](QEvent::Type type, int value, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPoint at = strip.visualRect(strip.model()->index(0, value + 1)).center();
        QMouseEvent e(type, at, strip.viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(strip.viewport(), &e);
    };
    send(QEvent::MouseButtonPress, 3, Qt::LeftButton, Qt::LeftButton);
    for (int v = 3; v <= 6; ++v) send(QEvent::MouseMove, v, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 6, Qt::LeftButton, Qt::NoButton);
    editor.clickPoints(6);  // the click that ends the drag
    for (int v = 0; v <= 13; ++v) EXPECT_EQ(editor.session().accepted(1, v), v >= 3 && v <= 6 ? 1 : 0) << v;
    EXPECT_EQ(strip.backColour(0, 5), kBandCyan);
    // The right button refuses; a plain click toggles again.
    editor.dragPoints(4, Qt::RightButton);
    editor.dragPoints(5, Qt::RightButton);
    editor.dragPoints(5, Qt::NoButton);
    editor.clickPoints(6);
    EXPECT_EQ(editor.session().accepted(1, 4) + editor.session().accepted(1, 5) + editor.session().accepted(1, 6), 0);
    EXPECT_EQ(editor.session().accepted(1, 3), 1);
    editor.button(4)->click();
}

TEST_F(Formula13Window, StepKeysRightClickAndTheKeysOfPointsAndOrCounts) {
    program.system.MatchCount = 13;
    ui::ColonneOr editor(program);
    editor.show();
    auto cell = [&](int m, int c) { return editor.signModel()->data(editor.signModel()->index(m - 1, c - 1), Qt::DisplayRole).toString(); };
    QTableView* grid = editor.signGrid();
    editor.selectCell(2, 1);
    QStringList stepped;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(grid, '+');
        stepped << cell(2, 1);
    }
    EXPECT_EQ(stepped, (QStringList{"1  ", "x  ", "2  "}));
    editor.selectCell(2, 2);
    QTest::keyClick(grid, Qt::Key_Space);  // the row counts on, whatever this cell held
    EXPECT_EQ(cell(2, 2), "1x ");
    editor.selectCell(3, 2);
    QTest::keyClick(grid, '-');  // no step on this row yet
    EXPECT_EQ(cell(3, 2), "1x2");
    // A right click empties the cell under the mouse; the next step on its row starts again.
    const QPoint at = grid->visualRect(editor.signModel()->index(1, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier, at);
    EXPECT_EQ(cell(2, 1), "");
    EXPECT_EQ(editor.currentColumn(), 1);
    QTest::keyClick(grid, '+');
    EXPECT_EQ(cell(2, 1), "1  ");
    QTest::keyClick(grid, 'C');
    EXPECT_EQ(cell(2, 1), "");

    // Points: blank accepts, "-" refuses, any key moves on, past the last value back to 0.
    editor.selectCell(2, 2);
    ui::Grid& strip = *editor.pointsStrip();
    strip.setCurrent(0, 3);
    QTest::keyClick(&strip, Qt::Key_Space);
    QTest::keyClick(&strip, 'S');
    EXPECT_EQ(editor.session().accepted(2, 2), 1);
    EXPECT_EQ(editor.session().accepted(2, 3), 1);
    EXPECT_EQ(strip.col(), 5);
    strip.setCurrent(0, 3);
    QTest::keyClick(&strip, '-');
    QTest::keyClick(&strip, 'q');
    EXPECT_EQ(editor.session().accepted(2, 2), 0);
    EXPECT_EQ(editor.session().accepted(2, 3), 1);
    strip.setCurrent(0, 14);
    QTest::keyClick(&strip, 'q');
    EXPECT_EQ(strip.col(), 1);

    // Any key on the accepted OR counts toggles the one in view.
    editor.orCounts()->setCurrent(0, 2);
    QTest::keyClick(editor.orCounts(), 'k');
    EXPECT_EQ(program.system.QuadriToGuessAccepted[2], 1);
    EXPECT_EQ(editor.orCounts()->backColour(0, 2), kBandCyan);
    editor.button(4)->click();
}

// The lists of guessed columns follow the columns left after a deletion.
TEST_F(Formula13Window, DeletionsShortenTheGuessedColumnLists) {
    program.system.MatchCount = 13;
    auto& s = program.system;
    s.QuadroColumnCount[1] = 3;
    s.QuadroColumns[1].assign(4, {});
    for (int c = 1; c <= 3; ++c) {
        s.QuadroColumns[1][c][c] = 1;
        s.QuadroPointsAccepted[1][c][1] = 1;
    }
    ui::ColonneOr editor(program);
    editor.show();
    EXPECT_EQ(editor.limitList(1)->count(), 4);
    answers = {1};
    editor.selectCell(1, 2);
    editor.button(0)->click();
    EXPECT_EQ(editor.session().count(), 2);
    EXPECT_EQ(editor.limitList(1)->count(), 3);
    EXPECT_EQ(editor.limitList(3)->count(), 27);  // 13 points for each of two scoring columns, and 0
    editor.button(4)->click();
}

// The edit raises the stop flag to end a run in progress; the estimate that follows must clear it
// first, or it would stop at its first yield and never give a count.
TEST_F(Formula13Window, AnEditWithForecastsOnGivesAnEstimate) {
    program.system.MatchCount = 7;
    WriteRankFiles(7);
    program.settings.ImmediateCalculation = 1;
    program.settings.RecalcMode = 2;
    program.system.ExpansionMode = 1;
    program.flags.ForecastComplete = 1;
    program.system.QuadroLogic[1] = 1;
    int runs = 0;
    core::CalcoloPrevisione::ForecastOutcome last;
    program.engine.Workers.ColumnForecast = [&, &p = program]() {
        ++runs;
        core::CalcoloPrevisione::ForecastHooks hooks;
        hooks.Yield = [](core::Program&) { QApplication::processEvents(); };
        last = core::CalcoloPrevisione::EstimateColumns(p, hooks);
    };
    ui::ColonneOr editor(program);
    editor.show();
    editor.selectCell(1, 1);
    editor.typeSignKey('1');  // the box's limits are open: every column passes
    EXPECT_EQ(program.engine.ForecastColumnCount, 2187);
    editor.clickPoints(1);
    editor.chooseLimit(0, 1);  // exactly one guessed column: a "1" on match 1
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(last.Stopped);
    EXPECT_GT(program.engine.ForecastColumnCount, 0);
    EXPECT_LT(program.engine.ForecastColumnCount, 2187);
    EXPECT_EQ(editor.progressFrame()->countLabel()->text(), QString("Previsione") + QString::fromStdString(core::text::Str(static_cast<long long>(program.engine.ForecastColumnCount))));
    editor.button(4)->click();
}

}  // namespace
