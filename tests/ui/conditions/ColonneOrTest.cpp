// The AND/OR box editor driven through its real window: signs into the box grid, points, the
// switch between boxes with its validation, logic and OR counts, the checks of "OK", "Annulla",
// the immediate run, and the filter-column dialogs filling a box.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

#include "../app/ShellFixture.h"
#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/system/CaricaSistema.h"
#include "ui/common/Grid.h"
#include "ui/conditions/ColonneFiltro.h"
#include "ui/conditions/ColonneOr.h"
#include "ui/conditions/CondizioniInGioco.h"
#include "ui/conditions/FilterImportDialog.h"
#include "ui/conditions/FilterRangeDialog.h"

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
    program.engine.Hooks.ExpansionWorker = [&](core::Program& p) {
        ++runs;
        seen = p.system.QuadroColumns[1].size() > 3 ? p.system.QuadroColumns[1][3][4] : 0;
        count = p.system.QuadroColumnCount[1];
        p.flags.StopCalculation = 0;
    };
    ui::ColonneOr w(program);
    w.show();
    EXPECT_EQ(runs, 0);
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
    w.clickQuadro(2);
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

}  // namespace
