// The AND/OR box editor driven through its real window: signs into the box grid, points, the
// switch between boxes with its validation, logic and OR counts, the checks of "OK", "Annulla",
// the immediate run, and the filter-column dialogs filling a box.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QHeaderView>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../app/ShellFixture.h"
#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/engine/ArchiveStatistics.h"
#include "core/system/CaricaSistema.h"
#include "ui/common/Grid.h"
#include "ui/common/Twips.h"
#include "ui/conditions/ColonneFiltro.h"
#include "ui/conditions/ColonneOr.h"
#include "ui/conditions/CondizioniInGioco.h"
#include "ui/conditions/FilterImportDialog.h"
#include "ui/conditions/FilterRangeDialog.h"
#include "ui/conditions/ProgressFrame.h"

namespace {

constexpr int kCyan = 0xFFFF00;

class ColonneOrWindow : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        core::CaricaSistema::ResetSystem(program.system);
        program.system.MatchCount = 13;
    }
    QString Cell(ui::ColonneOr& w, int match, int column) {
        return w.signModel()->data(w.signModel()->index(match - 1, column - 1), Qt::DisplayRole).toString();
    }
    // Box q holds `count` columns: column c plays "1" on match c and accepts 1 point.
    void Box(int q, int count) {
        auto& s = program.system;
        s.QuadroColumnCount[q] = count;
        s.QuadroColumns[q].assign(static_cast<std::size_t>(count) + 1, {});
        for (int c = 1; c <= count; ++c) {
            s.QuadroColumns[q][c][(c - 1) % 13 + 1] = 1;
            s.QuadroPointsAccepted[q][c][1] = 1;
        }
        s.QuadroActive[q] = 1;
        s.QuadroLogic[q] = 1;
        s.ConditionActive[126] = 1;
    }
};

TEST_F(ColonneOrWindow, OpensFromTheConditionsListAndStoresTwoBoxesInOrLogic) {
    ui::CondizioniInGioco list(program);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<ui::ColonneOr*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        seen = true;
        EXPECT_EQ(w->windowTitle(), "Quadro = A");
        EXPECT_FALSE(w->signButton(40)->isVisibleTo(w));  // 13 matches: no match 14 buttons
        w->selectCell(1, 1);
        w->signButton(1)->click();  // "1" on match 1
        w->signButton(2)->click();  // "x": "1x"
        w->selectCell(2, 1);
        w->typeSignKey('3');  // "3" types X
        EXPECT_EQ(Cell(*w, 1, 1), "1x ");
        EXPECT_EQ(Cell(*w, 2, 1), "x  ");
        // Signs without points: the switch is refused with the column named.
        w->clickQuadro(2);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Punti colonna Mancanti:");
        EXPECT_EQ(boxes[0].lines[0], "Nella colonna filtro N° 1");
        EXPECT_EQ(w->session().activeQuadro(), 1);
        w->clickPoints(2);
        EXPECT_EQ(w->pointsStrip()->backColour(0, 3), kCyan);
        // A value not accepted reads white on its black cell.
        EXPECT_EQ(w->pointsStrip()->item(0, 4)->foreground().color(), QColor(Qt::white));
        w->logicOption(1)->click();  // box A in OR
        w->clickQuadro(2);
        EXPECT_EQ(w->session().activeQuadro(), 2);
        EXPECT_EQ(w->windowTitle(), "Quadro  = B       colonne filtro AND OR");
        EXPECT_TRUE(w->activationBox()->isChecked());  // an empty box is entered active
        w->selectCell(5, 1);
        w->typeSignKey('2');
        w->clickPoints(0);
        w->logicOption(1)->click();
        // Two OR boxes and no accepted count: "OK" is refused, and the title bar's close then
        // throws the edits away rather than keeping them.
        w->button(1)->click();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].title, "Quadri in OR Inseriti: 2");
        EXPECT_EQ(boxes[1].lines[1], "(Quadri in OR da indovinare:)");
        EXPECT_TRUE(w->isVisible());
        w->clickOrCount(1);
        w->button(1)->click();
    });
    list.grid()->setCurrent(0, 1);
    list.OpenConditionEditor();
    ASSERT_TRUE(seen);
    auto& s = program.system;
    EXPECT_EQ(s.QuadroColumnCount[1], 1);
    EXPECT_EQ(s.QuadroColumns[1][1][1], 4);  // "1x"
    EXPECT_EQ(s.QuadroColumns[1][1][2], 2);
    EXPECT_EQ(s.QuadroPointsAccepted[1][1][2], 1);
    EXPECT_EQ(s.QuadroLogic[1], 0);
    EXPECT_EQ(s.QuadroColumns[2][1][5], 3);  // "2" is box code 3
    EXPECT_EQ(s.QuadriToGuessAccepted[1], 1);
    EXPECT_EQ(s.ConditionActive[126], 1);
    EXPECT_EQ(s.SystemModified, true);
}

TEST_F(ColonneOrWindow, CancelPutsBackTheBoxesAndDropsTheColumnsItsRunExpanded) {
    Box(1, 2);
    program.settings.ImmediateCalculation = 1;
    program.settings.RecalcMode = 1;
    program.flags.ForecastComplete = 1;
    int runs = 0;
    uint8_t seen = 0;
    int32_t count = -1;
    program.engine.Workers.Expansion = [&, &p = program]() {
        ++runs;
        seen = p.system.QuadroColumns[1].size() > 3 ? p.system.QuadroColumns[1][3][4] : 0;
        count = p.system.QuadroColumnCount[1];
        p.flags.StopCalculation = 0;
    };
    ui::ColonneOr w(program);
    w.show();
    EXPECT_EQ(runs, 0);
    // The progress of the runs stands within the window's height, and the window opens at its least
    // width with the limit lists filled.
    EXPECT_TRUE(w.progressFrame()->isVisible());
    EXPECT_EQ(w.height(), ui::Px(9300));
    EXPECT_EQ(w.width(), ui::Px(12105));
    // The ranges beside the limit lists: two filter columns in the box.
    EXPECT_EQ(w.rangeLabel(0)->objectName(), "texstat11");
    EXPECT_EQ(w.rangeLabel(0)->text(), "Min= 0");
    EXPECT_EQ(w.rangeLabel(1)->text(), "Max= 2");
    EXPECT_EQ(w.rangeLabel(2)->text(), "Min= 0");
    EXPECT_EQ(w.rangeLabel(3)->text(), "Max= " + QString::number(w.limitList(3)->count() - 1));
    w.selectCell(4, 3);
    w.typeSignKey('2');
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, 3);  // the run reads the grid's new column
    EXPECT_EQ(count, 3);
    w.limitList(3)->setCurrentIndex(1);
    w.chooseLimit(3, 1);
    EXPECT_EQ(runs, 2);
    // Deleting asks with the column's number.
    answers = {2};
    w.selectCell(1, 7);
    w.button(0)->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lines[1], "Eliminare la colonne N°=  7");
    w.button(4)->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.columnsDiscarded());
    EXPECT_EQ(program.system.QuadroColumnCount[1], 2);
    EXPECT_EQ(program.system.QuadroPointsMax[1], 0);
    EXPECT_EQ(program.system.ConditionActive[126], 1);
}

// The limit lists keep the width of the largest limit they can list, so that a box of many columns
// opens the window no wider than an empty one.
TEST_F(ColonneOrWindow, TheLimitListsAreAsWideWithOrWithoutColumns) {
    std::array<int, 4> empty{};
    {
        ui::ColonneOr w(program);
        w.show();
        QApplication::processEvents();
        for (int i = 0; i < 4; ++i) empty[static_cast<std::size_t>(i)] = w.limitList(i)->width();
        EXPECT_EQ(w.width(), ui::Px(12105));
    }
    Box(1, 400);  // 0..400 columns guessed, 0..5200 points
    ui::ColonneOr w(program);
    w.show();
    QApplication::processEvents();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w.limitList(i)->count(), i < 2 ? 401 : 5201);
        EXPECT_EQ(w.limitList(i)->width(), empty[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(w.width(), ui::Px(12105));
}

TEST_F(ColonneOrWindow, TheFilterColumnsAndTheStatisticsFollowTheWindowsWidth) {
    ui::ColonneOr w(program);
    w.show();
    QApplication::processEvents();
    auto* frame = w.findChild<QGroupBox*>("Frame2");
    auto* grid = w.findChild<QTableView*>("MSFGrande");
    QWidget* stats = w.statisticsFrame();
    ASSERT_TRUE(frame && grid && stats);
    w.button(2)->click();  // the archive statistics
    int statsLeft = 0;
    for (const int widening : {0, 150}) {
        SCOPED_TRACE(widening);
        w.resize(w.minimumWidth() + widening, w.height());
        QApplication::processEvents();
        const int twips = w.width() * 15;
        EXPECT_EQ(frame->width(), ui::Px(twips - 480));
        EXPECT_EQ(grid->width(), ui::Px(twips - 480 - 3650));
        // At its stated left within the frame, or left of it by what this font needs over the room.
        ASSERT_EQ(stats->parentWidget(), frame);
        const int right = frame->width() - 2;
        EXPECT_EQ(stats->x(), std::min(ui::Px(twips - 480 - 2950), right - stats->minimumSizeHint().width()));
        EXPECT_EQ(stats->x() + stats->width(), right);
        if (widening) { EXPECT_EQ(stats->x(), statsLeft + widening); }
        statsLeft = stats->x();
    }
    EXPECT_EQ(w.width(), w.minimumWidth() + 150);
    w.resize(w.minimumWidth(), w.height());
    QApplication::processEvents();
    EXPECT_EQ(w.width(), ui::Px(12105));
}

TEST_F(ColonneOrWindow, TheFilterColumnDialogsFillTheActiveBox) {
    Box(1, 498);
    ui::ColonneOr w(program);
    w.show();
    std::function<void(QDialog&)> drive;
    w.runDialog = [&](QDialog& d) { drive(d); };
    w.chooseSource = [] { return QString("Random"); };
    drive = [&](QDialog& dialog) {
        auto& d = static_cast<ui::FilterImportDialog&>(dialog);
        EXPECT_EQ(d.objectName(), "ColAndOrRandom");
        EXPECT_EQ(d.rangeMaximum(), 2);  // the box's room, beyond the 255 of a byte hand-over
        d.basis(1)->click();  // all three signs: the reset forecast plays none
        d.clickValue(0, 4);
        d.to()->setValue(2);
        d.pressOk();
    };
    w.button(6)->click();
    EXPECT_EQ(w.session().count(), 500);
    EXPECT_EQ(w.session().accepted(500, 4), 1);
    EXPECT_NE(Cell(w, 1, 500) + Cell(w, 2, 500), "");
    // The range deletion of the filter-column editor works on the box too.
    drive = [&](QDialog& dialog) {
        auto& d = static_cast<ui::FilterRangeDialog&>(dialog);
        d.from()->setValue(2);
        d.to()->setValue(499);
        d.pressOk();
    };
    w.button(13)->click();
    EXPECT_EQ(w.session().count(), 2);
    EXPECT_EQ(w.session().accepted(2, 4), 1);  // column 500 moved to place 2 with its points
    w.button(1)->click();
    EXPECT_EQ(program.system.QuadroColumnCount[1], 2);
}

TEST_F(ColonneOrWindow, SavesTheBoxAsAMatrixAndLoadsItIntoAnother) {
    std::filesystem::create_directories(program.ProgramFolder / "andor");
    ui::ColonneOr w(program);
    w.show();
    w.askName = [] { return QString("tre"); };
    w.button(7)->click();  // nothing to save yet
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Colonne filtro mancanti:");
    w.selectCell(3, 1);
    w.typeSignKey('1');
    w.clickPoints(1);
    w.button(7)->click();
    ASSERT_TRUE(std::filesystem::exists(program.ProgramFolder / "andor" / "tre.car"));
    // The box list's cursor follows the mouse without switching, and the list takes the focus;
    // then any key, typed where the focus is, switches.
    auto* list = w.quadroList();
    w.activateWindow();
    w.button(4)->setFocus();
    const QPoint at = list->visualRect(list->model()->index(0, 2)).center();
    QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    EXPECT_EQ(list->col(), 2);
    EXPECT_EQ(w.session().activeQuadro(), 1);
    EXPECT_EQ(w.focusWidget(), list);
    QTest::keyClick(w.focusWidget(), Qt::Key_A);
    EXPECT_EQ(w.session().activeQuadro(), 2);
    w.chooseSource = [] { return QString("Matrici"); };
    w.chooseMatrix = [] { return QString("tre.car"); };
    w.button(6)->click();
    EXPECT_EQ(Cell(w, 3, 1), "1  ");
    EXPECT_EQ(w.session().accepted(1, 1), 1);
    w.chooseMatrix = [] { return QString("manca.car"); };
    w.button(6)->click();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].title, "Matrice manomessa:");
    EXPECT_EQ(boxes[1].lines[3], "Nome Matricemanca.car");
    EXPECT_EQ(w.session().count(), 1);
    // A matrix that is there but too large to read is reported as refused, not as tampered.
    {
        const auto big = program.PathOf(std::string(core::paths::kAndor) + "/grande.car");
        std::ofstream(big) << "1";
        std::filesystem::resize_file(big, std::uintmax_t{1} << 30);
    }
    w.chooseMatrix = [] { return QString("grande.car"); };
    w.button(6)->click();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].lines[1], "Il file non e stato letto:");
    EXPECT_NE(boxes[2].lines[2].indexOf("grande.car"), -1) << boxes[2].lines[2].toStdString();
    EXPECT_EQ(w.session().count(), 1);
    w.button(4)->click();
}

TEST_F(ColonneOrWindow, BaseSignsTypeAWholeColumnAndTakeItAwayAgain) {
    std::string ter;
    for (int m = 1; m <= 13; ++m) ter += m % 2 ? "1\r\n2\r\n4\r\n" : "4\r\n1\r\n2\r\n";
    std::filesystem::create_directories(program.ProgramFolder / core::paths::DataFolderName(13));
    ASSERT_TRUE(core::files::WriteAtomic(program.PathOf(core::paths::DataFolderName(13) + "/ter.ter"), ter));
    ui::ColonneOr w(program);
    w.show();
    w.selectCell(1, 1);
    w.button(8)->click();  // "B"
    EXPECT_EQ(Cell(w, 1, 1), "1  ");
    EXPECT_EQ(Cell(w, 2, 1), "2  ");  // rank code 4 is the sign "2"
    EXPECT_EQ(Cell(w, 13, 1), "1  ");
    w.button(9)->click();  // "V" adds the variant
    EXPECT_EQ(Cell(w, 1, 1), "1x ");
    w.button(9)->click();
    w.button(8)->click();  // the same signs again take them away
    EXPECT_EQ(w.session().count(), 0);
    w.button(4)->click();
}

// A right click empties the cell under the mouse without selecting its column: the header and the
// points strip stay on the column chosen before, and the strip goes on editing that column.
TEST_F(ColonneOrWindow, ARightClickLeavesTheColumnShownBefore) {
    Box(1, 2);
    program.system.QuadroPointsAccepted[1][2][3] = 1;
    ui::ColonneOr w(program);
    w.show();
    QApplication::processEvents();
    w.selectCell(1, 1);
    ASSERT_EQ(w.signModel()->highlighted(), 1);
    const QRect cell = w.signGrid()->visualRect(w.signModel()->index(1, 1));  // match 2, column 2
    QTest::mouseClick(w.signGrid()->viewport(), Qt::RightButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(Cell(w, 2, 2), "");
    EXPECT_EQ(w.currentColumn(), 2);
    EXPECT_EQ(w.signModel()->highlighted(), 1);
    EXPECT_NE(w.pointsStrip()->backColour(0, 4), kCyan);  // value 3: column 1's
    EXPECT_EQ(w.pointsStrip()->backColour(0, 2), kCyan);
    w.pointsStrip()->setCurrent(0, 3);
    w.typePointsKey(' ');  // value 2 accepted: for the column in view
    EXPECT_EQ(w.session().accepted(1, 2), 1);
    EXPECT_EQ(w.session().accepted(2, 2), 0);
    w.selectCell(1, 2);  // a move of its own selects the column
    EXPECT_EQ(w.signModel()->highlighted(), 2);
    EXPECT_EQ(w.pointsStrip()->backColour(0, 4), kCyan);
    w.button(4)->click();
}

// The points strip's cursor follows the pointer with no button held, and a key then marks the
// value under the pointer.
TEST_F(ColonneOrWindow, ThePointsCursorFollowsThePointer) {
    Box(1, 1);
    ui::ColonneOr w(program);
    w.show();
    QApplication::processEvents();
    w.selectCell(1, 1);
    ui::Grid& strip = *w.pointsStrip();
    strip.setCurrent(0, 1);
    QTest::mouseMove(strip.viewport(), strip.visualItemRect(strip.item(0, 5)).center());
    EXPECT_EQ(strip.col(), 5);
    strip.setFocus();
    QTest::keyClick(&strip, Qt::Key_Space);
    EXPECT_EQ(w.session().accepted(1, 4), 1) << "value 4, the one under the pointer";
    EXPECT_EQ(w.session().accepted(1, 0), 0);
    w.button(4)->click();
}

TEST_F(ColonneOrWindow, StatisticsOfTheColumnUnderTheCursor) {
    auto& sys = program.system;
    sys.MatchCount = 14;
    // Three system columns: all "1", all "1" but a draw on match 14, all "2".
    sys.SystemColumns.Redim(14, 0);
    std::array<uint8_t, 14> ones{}, lastDraw{}, twos{};
    ones.fill(1);
    lastDraw.fill(1);
    lastDraw[13] = 2;
    twos.fill(4);
    for (const auto& c : {ones, lastDraw, twos}) sys.SystemColumns.AppendColumn(c);
    sys.SystemColumnCount = 3;
    {
        std::ofstream f(program.ProgramFolder / "enal" / "archivio2.cn2", std::ios::binary);
        f << "1   01-01-2020 11111111111111  \r\n2   08-01-2020 22222222222222  \r\n";
    }
    program.tables.ArchiveContestCount = 2;
    ui::ColonneOr w(program);
    w.show();
    EXPECT_TRUE(w.statisticsFrame()->isHidden());
    // Neither immediate calculation nor the picchetto display: the system is not expanded.
    w.button(3)->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 105);
    EXPECT_TRUE(w.statisticsFrame()->isHidden());
    program.settings.ShowPicchettoMode = 1;
    w.button(3)->click();
    ASSERT_FALSE(w.statisticsFrame()->isHidden());
    EXPECT_EQ(w.statisticsFrame()->title(), "Distribuzione del sistema in corso:");
    ui::Grid& g = *w.statisticsGrid();
    ASSERT_EQ(g.rowCount(), 16);  // values 0..14 at 14 matches
    EXPECT_EQ(g.text(15, 0), "14");
    // Every edit of the column in view recounts it: "1" on each match.
    for (int m = 1; m <= 14; ++m) {
        w.selectCell(m, 1);
        w.typeSignKey('1');
    }
    EXPECT_EQ(w.columnLabel()->text(), "N° 1");
    EXPECT_EQ(g.text(15, 1), "1");
    EXPECT_EQ(g.text(14, 1), "1");
    EXPECT_EQ(g.text(1, 1), "1");
    EXPECT_EQ(g.text(1, 2), "3,00");
    // "1x2" boxes score every sign, as the expansion's test counts them.
    w.selectCell(14, 1);
    w.typeSignKey('x');
    w.typeSignKey('2');
    EXPECT_EQ(g.text(15, 1), "2");
    // Another column under the cursor: the empty one puts every column at 0.
    w.selectCell(1, 2);
    EXPECT_EQ(w.columnLabel()->text(), "N° 2");
    EXPECT_EQ(g.text(1, 1), "3");
    w.selectCell(1, 1);
    // While forecasts are calculated, the sample of the last estimate stands for its count.
    program.settings.RecalcMode = 2;
    core::Multiuso::SampleRow allOnes{}, none{};
    for (int m = 1; m <= 14; ++m) allOnes[m] = 1;
    program.engine.ForecastSampleColumns = {none, allOnes, none};
    program.engine.ForecastColumnCount = 5;
    w.clickPoints(14);
    EXPECT_EQ(w.statisticsFrame()->title(), "Previsioni sul sistema in corso:");
    EXPECT_EQ(g.text(15, 1), "5");
    EXPECT_EQ(g.text(15, 2), "1,00");
    EXPECT_EQ(w.progressFrame()->countLabel()->text(), "Previsioni 5");
    program.settings.RecalcMode = 1;

    // The archive, with "Impostazione di ricerca" beside it.
    EXPECT_FALSE(w.button(15)->isVisibleTo(&w));
    w.button(2)->click();
    EXPECT_EQ(w.statisticsFrame()->title(), "Statistiche sulle colonne in archivio:");
    EXPECT_TRUE(w.button(15)->isVisibleTo(&w));
    EXPECT_EQ(g.text(15, 1), "1");  // the fourteenth sign of the first contest counts
    EXPECT_EQ(g.text(15, 3), "1");
    EXPECT_EQ(g.text(2, 1), "1");  // contest 2: only match 14 "1x2" scores
    EXPECT_EQ(g.text(2, 3), "0");
    EXPECT_EQ(g.text(6, 3), "2");  // never seen
    int searches = 0;
    w.openSearchSettings = [&](QWidget*) {
        ++searches;
        std::ofstream f(program.ProgramFolder / "enal" / "archivio2.cn2", std::ios::binary);
        f << "1   01-01-2020 11111111111111  \r\n";
        program.tables.ArchiveContestCount = 1;
    };
    w.button(15)->click();
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(g.text(2, 1), "0");
    w.button(2)->click();  // the same button hides it
    EXPECT_TRUE(w.statisticsFrame()->isHidden());
    EXPECT_FALSE(w.button(15)->isVisibleTo(&w));
    w.button(4)->click();
}

TEST_F(ColonneOrWindow, PresetsOfTheOutsideProgramFillTheBoxUpTo500) {
    Box(1, 448);
    const auto folder = program.ProgramFolder / "esporta";
    std::filesystem::create_directories(folder);
    program.settings.SavedFilesFolder = folder.string() + "/";
    ui::ColonneOr w(program);
    w.show();
    int folderWindows = 0;
    w.runDialog = [&](QDialog&) { ++folderWindows; };
    w.choosePreset = [] { return QString("55"); };
    w.button(11)->click();  // no export yet: where does the outside program save?
    EXPECT_EQ(folderWindows, 1);
    {
        std::ofstream f(folder / "3SZ_STT_21.QMR", std::ios::binary);
        f << "Prospetto\r\n";
        for (int c = 1; c <= 53; ++c) f << "01 " << (c == 1 ? "71111111111114" : "11111111111111") << "  " << (c == 1 ? "3    " : "2    ")
                                        << "  " << (c == 1 ? "0    " : "5    ") << "\r\n";
        f << "Concorso    N. 21\r\n";  // after the columns: found all the same
    }
    w.button(11)->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Colonne filtro Max  500:");
    EXPECT_EQ(boxes[0].lines[1], "Troppe colonne  N°= 501");
    EXPECT_EQ(boxes[0].lines[2], "Max  500  colonne");
    EXPECT_EQ(w.session().count(), 448);
    answers = {1};
    w.selectCell(1, 448);
    w.button(0)->click();  // one column less: 447 + 53 fit
    ASSERT_EQ(w.session().count(), 447);
    answers = {2};
    w.button(17)->click();  // the second list's prefix finds nothing
    EXPECT_EQ(folderWindows, 2);
    w.button(11)->click();  // "No"
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].style, 101);
    EXPECT_EQ(boxes[2].lines[1], "Vuoi inserire il 'sistema a tre sezioni'");
    EXPECT_EQ(boxes[2].lines[3], "      Del concorso N°N. 21");
    EXPECT_EQ(w.session().count(), 447);
    answers = {1};
    w.button(11)->click();
    EXPECT_EQ(w.session().count(), 500);
    EXPECT_EQ(w.currentColumn(), 500);
    EXPECT_EQ(Cell(w, 1, 448), "1x2");
    EXPECT_EQ(Cell(w, 2, 448), "1  ");
    // Maximum "0": 8..14 lowered by the one "1x2", cut at 13 matches.
    for (int k = 0; k <= 13; ++k) EXPECT_EQ(w.session().accepted(448, k), k >= 7 ? 1 : 0) << k;
    for (int k = 0; k <= 13; ++k) EXPECT_EQ(w.session().accepted(449, k), k >= 2 && k <= 5 ? 1 : 0) << k;
    w.button(1)->click();
    EXPECT_EQ(program.system.QuadroColumnCount[1], 500);
}

TEST_F(ColonneOrWindow, PersonalReducedSystemsBecomeFilterColumns) {
    Box(1, 2);
    std::filesystem::create_directories(program.ProgramFolder / "Ridotti");
    auto write = [&](const char* name, int columns, int rows) {
        std::ofstream f(program.ProgramFolder / "Ridotti" / name, std::ios::binary);
        f << "4\r\n5\r\n4\r\n" << columns << "\r\n";
        for (int d = 1; d <= rows; ++d) {
            std::string row;
            for (int i = 0; i < columns; ++i) row += "1x2"[(d + i) % 3];
            f << row << "\r\n";
        }
    };
    write("mio.cnp", 12, 9);
    write("rotto.cnp", 12, 7);
    write("largo.cnp", 487, 9);
    ui::ColonneOr w(program);
    w.show();
    QString chosen;
    w.chooseSource = [] { return QString("Personali"); };
    w.chooseReduced = [&] { return chosen; };
    w.button(6)->click();  // the list closed without a choice
    EXPECT_EQ(w.session().count(), 2);
    chosen = "mio.cnp";
    w.button(6)->click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(w.session().count(), 14);
    EXPECT_EQ(w.currentColumn(), 14);
    EXPECT_EQ(Cell(w, 1, 3), "x  ");
    EXPECT_EQ(Cell(w, 9, 14), "2  ");
    EXPECT_EQ(Cell(w, 10, 3), "");
    EXPECT_EQ(w.session().accepted(3, 1), 0);  // points are set afterwards
    chosen = "rotto.cnp";
    w.button(6)->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Ridotti Personali:");
    EXPECT_EQ(boxes[0].lines[3], "Sara meglio che sia Eliminata: rotto.cnp");
    EXPECT_EQ(Cell(w, 1, 15), "");  // nothing of the damaged file reached the grid
    EXPECT_EQ(w.session().count(), 14);
    chosen = "largo.cnp";
    w.button(6)->click();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].title, "Troppe colonne filtro: Max 500");
    EXPECT_EQ(boxes[1].lines[1], "Troppe colonne  N°=501");
    EXPECT_EQ(w.session().count(), 14);
    // A system larger than the boxes hold is told the same way, never dropped in silence.
    std::ofstream(program.ProgramFolder / "Ridotti" / "enorme.cnp", std::ios::binary) << " 0 \r\n 0 \r\n 9 \r\n 19683 \r\n";
    chosen = "enorme.cnp";
    w.button(6)->click();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].lines[1], QString("Troppe colonne  N°=%1").arg(14 + 19683));
    EXPECT_EQ(w.session().count(), 14);
    boxes.erase(boxes.begin() + 2);
    program.system.MatchCount = 8;  // read at opening: a new window
    w.button(4)->click();
    ui::ColonneOr eight(program);
    eight.show();
    eight.chooseSource = [] { return QString("Personali"); };
    eight.chooseReduced = [] { return QString("mio.cnp"); };
    eight.button(6)->click();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].title, "Matrice non compatibile:");
    EXPECT_EQ(boxes[2].lines[1], "questo ridotto e di lunghezza =9");
    EXPECT_EQ(boxes[2].lines[2], "la schedina e di lunghezza inferiore = 8");
    eight.button(4)->click();
}

}  // namespace

namespace {

// The sign strip and the statistics frame stand over the filter columns of both editors: what is
// under them does not show through, wherever the strip stands, and their own texts read clean; the
// strip leaves the filter columns' numbers in view.
TEST_F(ColonneOrWindow, PanelsOverTheFilterColumnsHideWhatIsUnderThem) {
    struct Editor {
        const char* name;
        std::function<std::unique_ptr<ui::FilterColumnEditor>()> open;
        const char *grid, *strip;
    };
    const Editor editors[] = {
        {"AND/OR boxes", [this] { return std::make_unique<ui::ColonneOr>(program); }, "MSFGrande", "Frame5"},
        {"filter columns", [this] { return std::make_unique<ui::ColonneFiltro>(program); }, "MSFleColFiltro", "Frame3"},
    };
    for (const Editor& e : editors) {
        SCOPED_TRACE(e.name);
        program.settings.FilterGridSlider = 5000;
        auto w = e.open();
        w->show();
        QApplication::processEvents();
        auto* grid = w->findChild<QTableView*>(e.grid);
        const auto inWindow = [&w](const QWidget* c) { return QRect(c->mapTo(w.get(), QPoint(0, 0)), c->size()); };
        // The same pixels with the filter columns under a panel shown or not: nothing of them shows through.
        const auto expectOpaque = [&](const QWidget* panel) {
            const QRect place = inWindow(panel);
            ASSERT_TRUE(place.intersects(inWindow(grid->viewport())));
            const QImage over = w->grab(place).toImage();
            grid->hide();
            QApplication::processEvents();
            EXPECT_EQ(w->grab(place).toImage(), over) << panel->objectName().toStdString();
            grid->show();
            QApplication::processEvents();
        };
        auto* strip = w->findChild<QWidget*>(e.strip);
        ASSERT_TRUE(strip->isVisible());
        EXPECT_FALSE(inWindow(strip).intersects(inWindow(grid->horizontalHeader())));
        expectOpaque(strip);
        // The strip at the far right, where the statistics stand: the strip stays whole and within
        // reach over them, and they leave the filter columns' scroll bar whole below them.
        w->findChild<QSlider*>("Slider1")->setValue(ui::kStripTravelTwips);
        w->findChild<QPushButton*>("Cancella2")->click();  // "Archivio"
        QApplication::processEvents();
        ASSERT_TRUE(w->statisticsFrame()->isVisible());
        ASSERT_TRUE(inWindow(strip).intersects(inWindow(w->statisticsFrame())));
        expectOpaque(w->statisticsFrame());
        for (QPushButton* b : strip->findChildren<QPushButton*>())
            if (b->isVisible()) { EXPECT_EQ(w->childAt(inWindow(b).center()), b) << b->objectName().toStdString(); }
        QScrollBar* bar = grid->horizontalScrollBar();
        ASSERT_TRUE(bar->isVisible());
        const QRect barAt = inWindow(bar);
        for (const QPoint end : {barAt.topRight(), barAt.bottomRight(), barAt.center()}) EXPECT_EQ(w->childAt(end), bar);
        // Hidden and shown again, the statistics still stand under the strip.
        w->hide();
        w->show();
        QApplication::processEvents();
        EXPECT_EQ(w->childAt(inWindow(strip->findChild<QPushButton*>("ComCF3")).center()), strip->findChild<QPushButton*>("ComCF3"));
        w->findChild<QPushButton*>("Cancella4")->click();
    }
}

}  // namespace

namespace {

// Tab goes through the controls in the order they read, row by row, left to right, and round.
TEST_F(ColonneOrWindow, TabFollowsTheReadingOrder) {
    ui::ColonneOr w(program);
    w.show();
    QApplication::processEvents();
    const std::vector<std::string> reading{
        "MSFlSquadrea", "MSFlPicchetto", "MSFGrande",  "Slider1",    "MSFlCondizione", "MSFlQuadri", "Option10",    "Option11",   "CheckCol",
        "MSFQuadro",    "Combo10",       "Combo11",    "Combo12",    "Combo13",        "Cancella0",  "Cancella5",   "Cancella8",  "Cancella9",
        "Cancella10",   "Cancella2",     "Cancella3",  "Cancella6",  "Cancella7",      "Cancella20", "Cancella12",  "Cancella13", "Cancella14",
        "Cancella11",   "Cancella17",    "Cancella4",  "Cancella1",  "ImageHelp"};
    // The chain from the teams once round, through the controls that Tab can reach now.
    std::vector<std::string> chain;
    QWidget* first = w.teamsGrid();
    QWidget* at = first;
    do {
        if ((at->focusPolicy() & Qt::TabFocus) && at->isVisibleTo(&w) && at->isEnabled()) chain.push_back(at->objectName().toStdString());
        at = at->nextInFocusChain();
    } while (at != first && chain.size() < 200);
    EXPECT_EQ(chain, reading);
    w.button(4)->click();
}

}  // namespace
