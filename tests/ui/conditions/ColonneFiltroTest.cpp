// The filter-column editor driven through its real window: signs typed and clicked into the model
// grid, values and levels in the acceptance grid, the checks of "OK", "Annulla", the matrix file,
// the statistics, and the file chooser.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QSlider>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "../app/ShellFixture.h"
#include "core/app/Files.h"
#include "core/conditions/GenericEditor.h"
#include "core/system/CaricaSistema.h"
#include "ui/common/Grid.h"
#include "ui/common/Twips.h"
#include "ui/conditions/ColonneFiltro.h"
#include "ui/conditions/ColonneOr.h"
#include "ui/conditions/CondizioniInGioco.h"
#include "ui/conditions/ColonneFiltroUguali.h"
#include "ui/conditions/FilterImportDialog.h"
#include "ui/conditions/FilterRangeDialog.h"
#include "ui/conditions/GestioneColFiltro.h"
#include "ui/conditions/ProgressFrame.h"
#include "ui/conditions/RangeEntry.h"

namespace {

class ColonneFiltroWindow : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        core::CaricaSistema::ResetSystem(program.system);
        program.system.MatchCount = 13;
        std::filesystem::create_directories(program.ProgramFolder / "andor");
    }
    QString Cell(ui::ColonneFiltro& w, int match, int column) {
        return w.signModel()->data(w.signModel()->index(match - 1, column - 1), Qt::DisplayRole).toString();
    }
    // Filter column c plays "1" on match c and accepts 1 point.
    void Columns(int count) {
        auto& s = program.system;
        s.FilterColumnCount = count;
        for (int c = 1; c <= count; ++c) {
            s.FilterColumns[c][(c - 1) % 13 + 1] = 1;
            s.FilterColumnPointsAccepted[c][1] = 1;
        }
        s.ConditionActive[100] = 1;
    }
};

TEST_F(ColonneFiltroWindow, OpensFromTheConditionsListAndKeepsTypedColumns) {
    ui::CondizioniInGioco list(program);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<ui::ColonneFiltro*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        seen = true;
        EXPECT_EQ(w->windowTitle(), "Colonne filtro:");
        EXPECT_TRUE(w->activationBox()->isChecked());  // no filter column: switched on
        w->selectCell(1, 40);
        w->typeSignKey('1');  // lands in filter column 1
        w->typeSignKey('x');
        EXPECT_EQ(Cell(*w, 1, 1), "1x ");
        w->selectCell(2, 1);
        w->typeSignKey('3');  // "3" is "X"
        EXPECT_EQ(Cell(*w, 2, 1), "x  ");
        w->clickValue(0, 2);  // 2 points accepted
        EXPECT_EQ(w->acceptanceGrid()->backColour(0, 3), core::conditions::kCellAccepted);
        w->button(1)->click();
    });
    list.grid()->setCurrent(1, 0);
    list.OpenConditionEditor();
    ASSERT_TRUE(seen);
    auto& s = program.system;
    EXPECT_EQ(s.FilterColumnCount, 1);
    EXPECT_EQ(s.FilterColumns[1][1], 4);
    EXPECT_EQ(s.FilterColumns[1][2], 2);
    EXPECT_EQ(s.FilterColumnPointsAccepted[1][2], 1);
    EXPECT_EQ(s.ConditionActive[100], 1);
    EXPECT_TRUE(s.SystemModified);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ColonneFiltroWindow, GridShowsTenThousandColumnsAndEditsThem) {
    Columns(3);
    ui::ColonneFiltro w(program);
    w.show();
    EXPECT_EQ(w.signModel()->columnCount(), 10000);
    EXPECT_EQ(w.signModel()->rowCount(), 13);
    // Columns 1..999 at 390 twips, from 1000 at 430, each only as wide as the windows' own face at
    // 9 points needs: 27 pixels for "1x2" in a cell (390 twips give 26), 38 for "10000" in the
    // header (430 twips give 29).
    const auto* header = w.signGrid()->horizontalHeader();
    EXPECT_EQ(header->sectionSize(0), 27);
    EXPECT_EQ(header->sectionSize(998), 27);
    EXPECT_EQ(header->sectionSize(999), 38);
    EXPECT_EQ(header->sectionSize(9999), 38);
    EXPECT_EQ(w.currentColumn(), 3);  // the last filter column is current
    EXPECT_EQ(w.signModel()->highlighted(), 3);
    EXPECT_EQ(Cell(w, 3, 3), "1  ");
    // Scrolling to the far end is immediate: the view paints only what shows.
    const auto start = std::chrono::steady_clock::now();
    w.selectCell(1, 10000);
    QApplication::processEvents();
    w.signGrid()->horizontalScrollBar()->setValue(0);
    QApplication::processEvents();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Keys typed into the grid itself: "2" toggles, Backspace clears.
    w.selectCell(6, 1);
    w.signGrid()->setFocus();
    QTest::keyClick(w.signGrid(), Qt::Key_2);
    EXPECT_EQ(Cell(w, 6, 1), "2  ");
    QTest::keyClick(w.signGrid(), Qt::Key_Backspace);
    EXPECT_EQ(Cell(w, 6, 1), "");
    // A sign button toggles its sign in the current column.
    w.selectCell(5, 2);
    w.ComCF_Click(3 * 5);
    EXPECT_EQ(Cell(w, 5, 2), "2  ");
    w.ComCF_Click(3 * 5 - 2);
    EXPECT_EQ(Cell(w, 5, 2), "12 ");
    // A right click clears a cell; emptying the last column lowers the count.
    w.rightClickCell(3, 3);
    EXPECT_EQ(Cell(w, 3, 3), "");
    EXPECT_EQ(w.session().count(), 2);
    // "Base" on the first free column makes one new filter column of base signs; twice undoes it.
    const int before = w.session().count();
    w.selectCell(1, 40);
    w.button(8)->click();
    EXPECT_EQ(w.session().count(), before + 1);
    EXPECT_FALSE(Cell(w, 13, before + 1).isEmpty());
    EXPECT_EQ(w.currentMatch(), 13);  // it went down the matches and ends on the last
    EXPECT_EQ(w.currentColumn(), before + 1);
    w.button(8)->click();
    EXPECT_EQ(w.session().count(), before);
    // Insertion at column 1 moves everything right; deletion (answered "Sì") moves it back.
    w.selectCell(1, 1);
    w.button(19)->click();
    EXPECT_EQ(w.session().count(), 3);
    EXPECT_EQ(Cell(w, 1, 2), "1  ");
    answers = {1};
    w.selectCell(1, 1);
    w.button(0)->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Elimina Colonne:");
    EXPECT_EQ(boxes[0].lines[1], "Eliminare la colonne N°=  1");
    EXPECT_EQ(Cell(w, 1, 1), "1  ");
    w.button(4)->click();
    EXPECT_EQ(program.system.FilterColumnCount, 3);  // "Annulla": as it was
    EXPECT_EQ(program.system.FilterColumns[3][3], 1);
}

// The teams, their forecast, the sign buttons and the filter columns stand row for row: every
// match in sight, each row level across them, and a click on a sign button of any match scrolls
// nothing away, at every match count and in both windows built on the one frame.
TEST_F(ColonneFiltroWindow, TeamsButtonsAndColumnsStandRowForRow) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<ui::FilterColumnEditor>(core::Program&)> open;
        std::function<QTableView*(ui::FilterColumnEditor&)> grid;
        std::function<QPushButton*(ui::FilterColumnEditor&, int)> button;
    };
    const Case cases[] = {
        {"ColonneFiltro", [](core::Program& p) { return std::make_unique<ui::ColonneFiltro>(p); },
         [](ui::FilterColumnEditor& w) { return static_cast<ui::ColonneFiltro&>(w).signGrid(); },
         [](ui::FilterColumnEditor& w, int k) { return static_cast<ui::ColonneFiltro&>(w).signButton(k); }},
        {"ColonneOr", [](core::Program& p) { return std::make_unique<ui::ColonneOr>(p); },
         [](ui::FilterColumnEditor& w) { return static_cast<ui::ColonneOr&>(w).signGrid(); },
         [](ui::FilterColumnEditor& w, int k) { return static_cast<ui::ColonneOr&>(w).signButton(k); }},
    };
    program.settings.FilterGridSlider = 4200;  // the sign strip shown over the filter columns
    for (const Case& c : cases)
        for (int n : {3, 13, 14}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(n));
            program.system.MatchCount = n;
            auto w = c.open(program);
            w->show();
            QApplication::processEvents();
            QTableView* grid = c.grid(*w);
            auto top = [&](QAbstractItemView* v, int m) {
                return v->viewport()->mapTo(w.get(), v->visualRect(v->model()->index(m - 1, 0)).topLeft()).y();
            };
            auto expectInLine = [&] {
                for (int m = 1; m <= n; ++m) {
                    SCOPED_TRACE(m);
                    const QRect cell = grid->visualRect(grid->model()->index(m - 1, 0));
                    EXPECT_GE(cell.top(), 0);
                    EXPECT_LE(cell.bottom(), grid->viewport()->height() - 1);
                    EXPECT_EQ(top(w->teamsGrid(), m), top(grid, m));
                    EXPECT_EQ(top(w->forecastGrid(), m), top(grid, m));
                    // A button's face may stand a pixel or two inside its widget, as the style draws it.
                    EXPECT_NEAR(c.button(*w, 3 * m - 2)->mapTo(w.get(), QPoint(0, 0)).y(), top(grid, m), 2);
                }
            };
            expectInLine();
            for (int m = 1; m <= n; ++m) c.button(*w, 3 * m - 2)->click();
            QApplication::processEvents();
            EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
            expectInLine();
        }
}

TEST_F(ColonneFiltroWindow, SignButtonsTakeTheirHeightAndStepForTheMatchCount) {
    struct Case { int matches, height, step; };
    program.settings.FilterGridSlider = 4200;  // the sign strip shown
    for (const Case c : {Case{5, 540, 1000}, Case{9, 540, 540}, Case{13, 370, 370}}) {
        program.system.MatchCount = c.matches;
        ui::ColonneFiltro w(program);
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(w.signButton(1)->height(), ui::Px(c.height)) << c.matches;
        EXPECT_EQ(w.signButton(4)->y() - w.signButton(1)->y(), ui::Px(c.step)) << c.matches;
        EXPECT_EQ(w.signButton(3 * c.matches)->isVisibleTo(&w), true) << c.matches;
        EXPECT_FALSE(w.signButton(3 * c.matches + 1)->isVisibleTo(&w)) << c.matches;
        w.button(4)->click();
    }
}

TEST_F(ColonneFiltroWindow, AcceptanceGridLevelsAndTheMissingLevelQuestion) {
    program.system.MatchCount = 14;
    Columns(1);
    ui::ColonneFiltro w(program);
    w.show();
    EXPECT_EQ(w.acceptanceGrid()->columnCount(), 16);
    EXPECT_TRUE(w.levelList(0, 14)->isVisibleTo(&w));  // value 14 has its lists too
    w.chooseLevel(1, 5, 2);  // "B" for 5 runs: a recovery value
    EXPECT_EQ(program.system.FilterColumnRunsAccepted[1][5], 2);
    EXPECT_EQ(program.system.FilterColumnValueLevels[1][1][5], 2);
    EXPECT_EQ(w.acceptanceGrid()->backColour(1, 6), core::conditions::kCellRecovery);
    w.chooseLevel(1, 5, 0);  // "----": off
    EXPECT_EQ(program.system.FilterColumnRunsAccepted[1][5], 0);
    // Space on a recovery value: accepted, level gone.
    w.chooseLevel(0, 3, 4);
    w.acceptanceGrid()->setCurrent(0, 4);
    w.typeValueKey(' ');
    EXPECT_EQ(program.system.FilterColumnPointsAccepted[1][3], 1);
    EXPECT_EQ(program.system.FilterColumnValueLevels[1][0][3], 0);
    EXPECT_EQ(w.acceptanceGrid()->col(), 5);  // on to the next value
    // A recovery without level: "Sì" keeps the window open on that level list.
    program.system.FilterColumnPointsAccepted[1][2] = 2;
    answers = {1};
    w.button(1)->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 106);
    EXPECT_EQ(boxes[0].lines[0], "Si e inserito un recupero (Casella Rossa), nella colonna N° 1");
    EXPECT_TRUE(w.isVisible());
    // "No": the column is kept as it is.
    answers = {2};
    w.button(1)->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(program.system.FilterColumnPointsAccepted[1][2], 2);
}

// Closed, a level box as narrow as its value's column still shows its entry whole ("----", "MM",
// "VV"), in the editor and in the generator that stands on the same lists.
TEST_F(ColonneFiltroWindow, LevelBoxesShowTheirEntryWholeWhenClosed) {
    program.system.MatchCount = 14;
    Columns(1);
    core::ColonneFiltro::Session session(program);
    ui::ColonneFiltro w(program);
    ui::FilterImportDialog random(program, ui::FilterImportDialog::Kind::Random, session);
    w.show();
    random.show();
    const std::function<QComboBox*(int, int)> windows[] = {[&](int k, int v) { return w.levelList(k, v); },
                                                            [&](int k, int v) { return random.levelList(k, v); }};
    for (const auto& list : windows)
        for (int k : {0, 1})
            for (int v : {0, 7, 14}) {
                QComboBox* box = list(k, v);
                ASSERT_NE(box, nullptr);
                SCOPED_TRACE(box->objectName().toStdString());
                EXPECT_LE(box->width(), ui::Px(600));
                for (int i = 0; i < box->count(); ++i) {
                    box->setCurrentIndex(i);
                    QStyleOptionComboBox opt;
                    opt.initFrom(box);
                    opt.frame = true;
                    opt.currentText = box->currentText();
                    const int room = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box).width();
                    EXPECT_GE(room, box->fontMetrics().horizontalAdvance(box->currentText())) << box->currentText().toStdString();
                }
                box->setCurrentIndex(0);
            }
    random.reject();
    w.button(4)->click();
}

TEST_F(ColonneFiltroWindow, OkRefusesGapsAndColumnsWithoutValues) {
    Columns(2);
    ui::ColonneFiltro w(program);
    w.show();
    w.selectCell(4, 4);
    w.typeSignKey('1');  // lands in column 3, which has no value
    answers = {2};
    w.button(1)->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Colonna filtro mancante:");
    EXPECT_EQ(boxes[0].lines[0], "Nella colonna N° 3");
    EXPECT_EQ(boxes[0].lines[3], "conseguire nella colonna filtro N° 3");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.currentColumn(), 3);
    // Values but no signs in column 2.
    w.selectCell(2, 2);
    w.rightClickCell(2, 2);
    w.selectCell(4, 3);
    w.clickValue(0, 1);
    answers = {2};
    w.button(1)->click();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].lines[1], "non e inserito nessuna colonna filtro.");
    EXPECT_EQ(w.currentColumn(), 2);
    // The close box after a refused "OK" cancels.
    w.close();
    EXPECT_EQ(program.system.FilterColumns[2][2], 1);
    EXPECT_FALSE(program.system.SystemModified);
}

TEST_F(ColonneFiltroWindow, MatrixSavedReloadedAndRefused) {
    Columns(2);
    test::AnswerStandardBoxes([](const QString&, const QString&) { return 6; });
    {
        ui::ColonneFiltro w(program);
        w.askName = [] { return QString("prova"); };
        w.button(7)->click();
        w.button(4)->click();
    }
    ASSERT_TRUE(Exists("andor/prova.cac"));
    program.system.FilterColumnCount = 0;
    program.system.FilterColumns[1] = {};
    program.system.FilterColumns[2] = {};
    {
        ui::ColonneFiltro w(program);
        w.show();
        w.chooseSource = [] { return QString("Matrici"); };
        w.chooseMatrix = [] { return QString("prova.cac"); };
        w.button(6)->click();
        EXPECT_EQ(w.session().count(), 2);
        EXPECT_EQ(Cell(w, 2, 2), "1  ");
        EXPECT_EQ(w.currentColumn(), 2);
        // A damaged copy: the message, and nothing added.
        EXPECT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "andor" / "rotta.cac", "1\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n"));
        w.chooseMatrix = [] { return QString("rotta.cac"); };
        answers = {2};
        w.button(6)->click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Matrice manomessa:");
        EXPECT_EQ(boxes[0].lines[3], "Sara meglio che sia Eliminata: rotta.cac");
        EXPECT_EQ(w.session().count(), 2);
        w.button(1)->click();
    }
    EXPECT_EQ(program.system.FilterColumnCount, 2);
    test::AnswerStandardBoxes({});
}

// The statistics stand over the contest frame: shown, they move no control and leave the window's
// size; they reach the contest frame's right edge, starting no further right than its width less
// 2950 twips, and follow it as the window widens.
TEST_F(ColonneFiltroWindow, PanelsStandOverTheContestFrameAndMoveNothing) {
    for (const int matches : {3, 14}) {
        SCOPED_TRACE(matches);
        program.system.MatchCount = matches;
        program.settings.ShowPicchettoMode = 1;
        ui::ColonneFiltro w(program);
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(w.width(), ui::Px(12400));
        EXPECT_EQ(w.minimumWidth(), ui::Px(11850));
        const auto places = [&w] {
            std::map<QString, QRect> at;
            for (QWidget* c : w.findChildren<QWidget*>())
                if (c->isVisibleTo(&w) && !c->objectName().isEmpty() && c != w.statisticsFrame() && !w.statisticsFrame()->isAncestorOf(c))
                    at[c->objectName()] = QRect(c->mapTo(&w, QPoint(0, 0)), c->size());
            return at;
        };
        const auto before = places();
        const QSize size = w.size();
        auto* contest = w.findChild<QGroupBox*>("Frame2");
        ASSERT_NE(contest, nullptr);
        EXPECT_EQ(contest->width(), w.width() - ui::Px(420));
        w.button(3)->click();
        QApplication::processEvents();
        ASSERT_TRUE(w.statisticsFrame()->isVisible());
        EXPECT_EQ(places(), before);
        EXPECT_EQ(w.size(), size);
        for (const int wider : {0, 90}) {
            w.resize(size.width() + wider, size.height());
            QApplication::processEvents();
            const QRect stats(w.statisticsFrame()->mapTo(&w, QPoint(0, 0)), w.statisticsFrame()->size());
            EXPECT_EQ(stats.right(), contest->geometry().right());
            EXPECT_EQ(stats.top(), contest->geometry().top());
            EXPECT_LE(stats.left(), contest->width() - ui::Px(2950));
            EXPECT_GE(stats.left(), contest->geometry().left());
        }
        w.button(3)->click();
        w.button(4)->click();
    }
}

// The filter columns are the contest frame less the teams and the forecast, at any width. Both
// editors with a sign strip share the slider's position and its one rule: 0 hides the strip, any
// other position is its Left in twips within the contest frame, never past the filter columns'
// right edge. At opening no filter column is under the strip for any position an earlier version
// stored (0..10), a position out of range opens alike in both, and closing without moving the
// slider hands the other editor back the position it stored.
TEST_F(ColonneFiltroWindow, SliderPutsTheSignStripAtItsPositionInTheContestFrame) {
    struct Editor {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> open;
        const char *strip, *grid;
        int sideTwips;  // the window's width less the filter columns'
    };
    const Editor editors[] = {
        {"filter columns", [this] { return std::make_unique<ui::ColonneFiltro>(program); }, "Frame3", "MSFleColFiltro", 420 + 3520},
        {"AND/OR boxes", [this] { return std::make_unique<ui::ColonneOr>(program); }, "Frame5", "MSFGrande", 480 + 3650},
    };
    struct Stored {
        const char* name;
        std::optional<int> stored;  // none: fresh settings
        int position;               // the slider's position at opening
        bool coversNoColumn;        // at opening the strip leaves every filter column in view
    };
    const Stored cases[] = {
        {"fresh settings", std::nullopt, 0, true},
        {"1", 1, 1, true},   {"2", 2, 2, true}, {"3", 3, 3, true}, {"4", 4, 4, true}, {"5", 5, 5, true},
        {"6", 6, 6, true},   {"7", 7, 7, true}, {"8", 8, 8, true}, {"9", 9, 9, true}, {"10", 10, 10, true},
        {"mid", 5000, 5000, false},
        {"below 0", -250, 0, true},
        {"top of the range", ui::kStripTravelTwips, ui::kStripTravelTwips, false},
        {"above the range", ui::kStripTravelTwips + 4000, ui::kStripTravelTwips, false},
    };
    for (const Stored& c : cases) {
        for (const Editor& e : editors) {
            SCOPED_TRACE(std::string(e.name) + ", stored " + c.name);
            program.settings.FilterGridSlider = c.stored ? *c.stored : core::ProgramSettings{}.FilterGridSlider;
            auto w = e.open();
            w->show();
            QApplication::processEvents();
            auto* strip = w->findChild<QWidget*>(e.strip);
            auto* grid = w->findChild<QAbstractItemView*>(e.grid);
            auto* slider = w->findChild<QSlider*>("Slider1");
            ASSERT_TRUE(strip && grid && slider);
            QWidget* frame = strip->parentWidget();
            EXPECT_EQ(slider->minimum(), 0);
            EXPECT_EQ(slider->maximum(), ui::kStripTravelTwips);
            EXPECT_EQ(slider->value(), c.position);
            EXPECT_EQ(strip->isVisible(), c.position != 0);
            const QRect cells(grid->viewport()->mapTo(frame, QPoint(0, 0)), grid->viewport()->size());
            const int gridRight = grid->mapTo(frame, QPoint(0, 0)).x() + grid->width();
            if (c.position != 0) { EXPECT_EQ(strip->x(), std::min(ui::Px(c.position), gridRight - strip->width())); }
            if (c.coversNoColumn) { EXPECT_FALSE(strip->isVisible() && strip->geometry().intersects(cells)); }
            if (c.stored == 5000) {
                for (const int wider : {0, 120}) {
                    w->resize(w->minimumWidth() + wider, w->height());
                    QApplication::processEvents();
                    EXPECT_EQ(grid->width(), ui::Px(w->width() * 15 - e.sideTwips)) << wider;
                    EXPECT_EQ(strip->x(), ui::Px(5000));
                }
                slider->setValue(1200);
                EXPECT_EQ(strip->x(), ui::Px(1200));
                slider->setValue(0);
                EXPECT_FALSE(strip->isVisible());
                slider->setValue(5000);
                EXPECT_TRUE(strip->isVisible());
            }
            // Closed without moving the slider: the position stored is the one the other editor opens at.
            w->findChild<QPushButton*>("Cancella1")->click();
            EXPECT_FALSE(w->isVisible());
            EXPECT_EQ(program.settings.FilterGridSlider, c.stored ? c.position : 0);
        }
    }
}

TEST_F(ColonneFiltroWindow, StatisticsOverTheSystemFollowTheMeasure) {
    Columns(1);
    program.settings.ShowPicchettoMode = 1;
    auto& sys = program.system;
    sys.SystemColumns.Redim(13, 3);
    const char* columns[2] = {"1111111111111", "2222222222222"};
    for (int c = 0; c < 2; ++c)
        for (int m = 1; m <= 13; ++m) sys.SystemColumns.Set(m, c + 1, static_cast<uint8_t>(columns[c][m - 1] - '0'));
    sys.SystemColumnCount = 2;
    ui::ColonneFiltro w(program);
    w.show();
    w.button(3)->click();
    ASSERT_FALSE(w.statisticsFrame()->isHidden());
    EXPECT_EQ(w.statisticsGrid()->text(1, 1), " 1");  // the column of draws scores 0
    EXPECT_EQ(w.statisticsGrid()->text(2, 1), " 1");  // the column of "1" scores 1
    EXPECT_EQ(w.columnLabel()->text(), "N° 1  Punti");
    // The pointer alone, no button, onto the "Consecutivi" row: that cell becomes current and the panel shows runs.
    auto* g = w.acceptanceGrid();
    const QPoint runs = g->visualRect(g->model()->index(1, 3)).center();
    QMouseEvent move(QEvent::MouseMove, runs, g->viewport()->mapToGlobal(runs), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(g->viewport(), &move);
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ(g->col(), 3);
    EXPECT_EQ(w.columnLabel()->text(), "N° 1  Consecutivi");
    // The level lists carry their blanks.
    EXPECT_EQ(w.levelList(0, 0)->itemText(1), " A");
    EXPECT_EQ(w.levelList(1, 0)->itemText(18), " T ");
    EXPECT_EQ(w.levelList(1, 0)->itemText(29), " II");
    EXPECT_EQ(w.levelList(1, 0)->itemText(30), " LL");
    EXPECT_EQ(w.levelList(1, 0)->itemText(38), "TT ");
    w.button(3)->click();
    EXPECT_TRUE(w.statisticsFrame()->isHidden());
    w.button(4)->click();
}

// The statistics follow the acceptance grid's row whoever moves it: the pointer, the keys, another
// filter column made current (its settings leave row 0 current) and the window's own steps.
TEST_F(ColonneFiltroWindow, StatisticsFollowEveryChangeOfTheAcceptanceRow) {
    Columns(2);
    program.settings.ShowPicchettoMode = 1;
    ui::ColonneFiltro w(program);
    w.show();
    w.button(3)->click();
    ASSERT_FALSE(w.statisticsFrame()->isHidden());
    auto* g = w.acceptanceGrid();
    const auto hover = [&](int row, int col) {
        const QPoint at = g->visualRect(g->model()->index(row, col)).center();
        QMouseEvent move(QEvent::MouseMove, at, g->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &move);
    };
    const auto key = [&](int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(g, &press);
    };
    struct Step {
        const char* name;
        std::function<void()> act;
        int row;
        const char* label;
    };
    const Step steps[] = {
        {"pointer onto runs", [&] { hover(1, 3); }, 1, "N° 2  Consecutivi"},
        {"another filter column made current", [&] { w.selectCell(1, 1); }, 0, "N° 1  Punti"},
        {"Down key", [&] { key(Qt::Key_Down); }, 1, "N° 1  Consecutivi"},
        {"Up key", [&] { key(Qt::Key_Up); }, 0, "N° 1  Punti"},
        {"a level chosen on runs", [&] { w.chooseLevel(1, 4, 2); }, 1, "N° 1  Consecutivi"},
        {"another match of the same filter column", [&] { w.selectCell(2, 1); }, 0, "N° 1  Punti"},
        {"Down key again", [&] { key(Qt::Key_Down); }, 1, "N° 1  Consecutivi"},
        {"the sign grid moves to filter column 2", [&] { w.selectCell(1, 2); }, 0, "N° 2  Punti"},
        {"a click on runs", [&] { w.clickValue(1, 5); }, 1, "N° 2  Consecutivi"},
        {"a click on points", [&] { w.clickValue(0, 5); }, 0, "N° 2  Punti"},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(g->row(), s.row) << s.name;
        EXPECT_EQ(w.columnLabel()->text().toStdString(), s.label) << s.name;
    }
    w.button(4)->click();
}

TEST_F(ColonneFiltroWindow, FileChooserListsOpensAndDeletes) {
    std::filesystem::create_directories(program.ProgramFolder / "Ridotti");
    Touch("andor/Prova.CAR");
    Touch("andor/altra.cac");
    Touch("andor/doppia.txt");
    Touch("qmr/Sis1.cna");
    {
        ui::GestioneColFiltro d(program, ".cac");
        ASSERT_EQ(d.entries(), 2);
        EXPECT_EQ(d.list()->text(0, 0), "Matrice");
        d.selectRow(1);
        EXPECT_EQ(d.list()->text(1, 1), "prova.car");
        d.open();
        EXPECT_EQ(d.chosen(), "prova.car");
    }
    {
        ui::GestioneColFiltro d(program, ".cna");
        EXPECT_FALSE(d.deleteButton()->isEnabled());
        QTest::keyClick(d.list(), Qt::Key_Delete);  // no deletion in the systems mode
        EXPECT_TRUE(Exists("qmr/Sis1.cna"));
        QTest::keyClick(d.list(), Qt::Key_Escape);  // any other key in the list opens, Escape too
        EXPECT_EQ(d.chosen(), "sis1.cna");
    }
    {
        int asked = 0;
        test::AnswerStandardBoxes([&](const QString& title, const QString&) {
            ++asked;
            EXPECT_EQ(title, "Nome matrice  = altra.cac");
            return 6;
        });
        ui::GestioneColFiltro d(program, ".cac");
        d.deleteCurrent();
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(Exists("andor/altra.cac"));
        EXPECT_EQ(d.entries(), 1);
        d.reject();
        EXPECT_EQ(d.chosen(), "");
        test::AnswerStandardBoxes({});
    }
}

TEST_F(ColonneFiltroWindow, ImportsRandomSystemAndArchiveColumns) {
    Columns(1);
    std::ofstream(program.ProgramFolder / "qmr" / "Sis1.cna") << "1111111111111\r\n2222222222222\r\n4444444444444\r\n";
    {
        std::ofstream f(program.ProgramFolder / "enal" / "archivio2.cn2", std::ios::binary);
        f << "1   05-01-2020 1241241241241  \r\n";
    }
    ui::ColonneFiltro w(program);
    w.show();
    QString source;
    w.chooseSource = [&] { return source; };
    w.chooseSystem = [] { return QString("sis1.cna"); };
    std::function<void(ui::FilterImportDialog&)> drive;
    w.runDialog = [&](QDialog& d) { drive(static_cast<ui::FilterImportDialog&>(d)); };

    // Random: nothing marked refuses; then 4 columns accepting 2 and 3 points.
    source = "Random";
    int standardAsked = 0;
    test::AnswerStandardBoxes([&](const QString& title, const QString&) {
        ++standardAsked;
        EXPECT_EQ(title, "Colonne Random:");
        return 6;
    });
    drive = [&](ui::FilterImportDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Genera Colonne:");
        EXPECT_EQ(d.rangeMaximum(), 9999);
        // The bounds stand in their own frame, apart from "Da:" and "A:".
        auto* limits = d.findChild<QGroupBox*>("FramCondizione3");
        EXPECT_TRUE(limits && limits->title() == "Valori  inseribili");
        QStringList shown;
        for (const char* name : {"Label1_4", "Label1_2", "Label1_5", "Label1_3"}) {
            auto* label = d.findChild<QLabel*>(name);
            EXPECT_TRUE(label && limits && limits->isAncestorOf(label)) << name;
            shown << (label ? label->text() : QString());
        }
        EXPECT_EQ(shown.join('|'), "Min.|0|Max.|9999");
        for (QLabel* label : d.findChild<QGroupBox*>("Frame2")->findChildren<QLabel*>()) EXPECT_TRUE(label->text() == "Da:" || label->text() == "A:");
        EXPECT_EQ(d.basis(1)->text(), "Genera su  13 Triple");
        d.to()->setValue(4);
        d.pressOk();
        EXPECT_EQ(standardAsked, 1);
        d.clickValue(0, 2);
        d.grid()->setCurrent(0, 4);
        d.typeValueKey('s');
        d.pressOk();
    };
    w.button(6)->click();
    EXPECT_EQ(w.session().count(), 5);
    EXPECT_EQ(w.currentColumn(), 5);
    EXPECT_EQ(program.system.FilterColumnPointsAccepted[5][2], 1);
    EXPECT_EQ(program.system.FilterColumnPointsAccepted[5][3], 1);
    EXPECT_FALSE(Cell(w, 13, 5).isEmpty());
    test::AnswerStandardBoxes({});

    // Records 2..3 of a saved system.
    source = "Sistemi";
    drive = [&](ui::FilterImportDialog& d) {
        EXPECT_EQ(d.rangeMaximum(), 3);
        d.chooseLevel(1, 4, 3);  // 4 runs as a recovery on level C
        d.from()->setValue(2);
        d.to()->setValue(3);
        d.pressOk();
    };
    w.button(6)->click();
    EXPECT_EQ(w.session().count(), 7);
    EXPECT_EQ(Cell(w, 1, 6), "x  ");
    EXPECT_EQ(Cell(w, 1, 7), "2  ");
    EXPECT_EQ(program.system.FilterColumnRunsAccepted[7][4], 2);
    EXPECT_EQ(program.system.FilterColumnValueLevels[7][1][4], 3);

    // The archive's winning column.
    source = "Vincenti";
    drive = [&](ui::FilterImportDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Importazione colonne vincenti:");
        d.clickValue(0, 13);
        d.to()->setValue(1);
        d.pressOk();
    };
    w.button(6)->click();
    EXPECT_EQ(w.session().count(), 8);
    EXPECT_EQ(Cell(w, 3, 8), "2  ");
    // The points of columns 2..3 changed, their signs kept.
    drive = [&](ui::FilterImportDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Modifica Punteggi");
        EXPECT_EQ(d.rangeMaximum(), 8);
        d.clickValue(0, 9);
        d.from()->setValue(2);
        d.to()->setValue(3);
        d.pressOk();
    };
    w.button(12)->click();
    EXPECT_EQ(program.system.FilterColumnPointsAccepted[3][9], 1);
    EXPECT_EQ(program.system.FilterColumnPointsAccepted[3][2], 0);
    EXPECT_EQ(program.system.FilterColumnPointsAccepted[4][9], 0);
    w.button(1)->click();
    EXPECT_EQ(program.system.FilterColumnCount, 8);
}

TEST_F(ColonneFiltroWindow, RangeDeletionAndSignReplacement) {
    Columns(5);
    ui::ColonneFiltro w(program);
    w.show();
    std::function<void(ui::FilterRangeDialog&)> drive;
    w.runDialog = [&](QDialog& d) { drive(static_cast<ui::FilterRangeDialog&>(d)); };
    drive = [](ui::FilterRangeDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Sostituzione di Segni:");
        EXPECT_EQ(d.to()->value(), 5);
        EXPECT_NE(d.ruleBox(0, 0, 13), nullptr);
        d.ruleBox(0, 0, 2)->setText("1");
        d.ruleBox(1, 0, 2)->setText("1x2");
        d.pressOk();
    };
    w.button(14)->click();
    EXPECT_EQ(Cell(w, 2, 2), "1x2");
    drive = [](ui::FilterRangeDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Elimina Colonne:");
        d.from()->setValue(2);
        d.to()->setValue(3);
        d.pressOk();
    };
    w.button(13)->click();
    EXPECT_EQ(w.session().count(), 3);
    EXPECT_EQ(Cell(w, 4, 2), "1  ");
    w.button(1)->click();
    EXPECT_EQ(program.system.FilterColumnCount, 3);
    EXPECT_EQ(program.system.FilterColumns[3][5], 1);
}

TEST_F(ColonneFiltroWindow, EqualPointsLimitsRunAndAreKeptOrPutBack) {
    Columns(3);
    auto& s = program.system;
    s.EqualPointsTable2.fill(11111);
    s.EqualPointsTable4.fill(11111);
    program.settings.ImmediateCalculation = 1;
    program.settings.RecalcMode = 1;
    program.flags.ForecastComplete = 1;
    int runs = 0;
    int32_t maximumSeen = 0;
    program.engine.Workers.Expansion = [&, &p = program]() {
        ++runs;
        maximumSeen = p.system.EqualPointsTable2[5];
        p.flags.StopCalculation = 0;
    };
    ui::ColonneFiltro w(program);
    w.show();
    std::function<void(ui::ColonneFiltroUguali&)> drive;
    w.runDialog = [&](QDialog& d) { drive(static_cast<ui::ColonneFiltroUguali&>(d)); };
    drive = [&](ui::ColonneFiltroUguali& d) {
        EXPECT_EQ(d.box(2, 5)->text(), "0");  // unset maximum shown as 0
        EXPECT_EQ(d.reachable(0, 1)->text(), " 3");
        d.typed(1, 1, "2");
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(maximumSeen, 11111);  // the run sees no maximum
        EXPECT_EQ(s.EqualPointsTable2[5], 0);
        d.typed(1, 2, "1");  // nobody reaches 2 points: refused
        d.pressOk();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Errore:");
        EXPECT_TRUE(d.isVisible() || !d.result());
        d.typed(1, 2, "");
        EXPECT_EQ(d.box(1, 2)->text(), "0");
        d.typed(2, 1, "3");
        d.pressOk();
    };
    w.button(16)->click();
    EXPECT_EQ(s.EqualPointsTable1[1], 2);
    EXPECT_EQ(s.EqualPointsTable2[1], 3);
    EXPECT_EQ(s.EqualPointsTable2[5], 11111);
    // Cancelled limits go back; the columns their runs made go with the editor's "Annulla".
    drive = [&](ui::ColonneFiltroUguali& d) {
        d.typed(1, 1, "1");
        d.pressCancel();
    };
    w.button(16)->click();
    EXPECT_EQ(s.EqualPointsTable1[1], 2);
    // "OK" refused during a run, then "Annulla": the limits still go back.
    drive = [&](ui::ColonneFiltroUguali& d) {
        d.typed(1, 1, "1");
        program.flags.CalculationInProgress = 1;
        d.pressOk();
        program.flags.CalculationInProgress = 0;
        d.pressCancel();
        EXPECT_EQ(d.result(), QDialog::Rejected);
    };
    w.button(16)->click();
    EXPECT_EQ(s.EqualPointsTable1[1], 2);
    w.button(4)->click();
    EXPECT_TRUE(w.columnsDiscarded());
}

TEST_F(ColonneFiltroWindow, AnImmediateRunWithoutAFirstFilterColumnLeavesTheConditionOut) {
    auto& s = program.system;
    s.ConditionActive[100] = 1;
    s.EqualPointsTable1[0] = 2;  // two filter columns with 0 points: every column fails without any
    program.settings.ImmediateCalculation = 1;
    program.settings.RecalcMode = 1;
    program.flags.ForecastComplete = 1;
    std::vector<int> activeSeen;
    program.engine.Workers.Expansion = [&, &p = program]() {
        activeSeen.push_back(p.system.ConditionActive[100]);
        p.flags.StopCalculation = 0;
    };
    ui::ColonneFiltro w(program);
    w.show();
    ASSERT_TRUE(w.activationBox()->isChecked());
    w.clickValue(0, 2);
    ASSERT_EQ(activeSeen.size(), 1u);
    EXPECT_EQ(activeSeen[0], 0);
    EXPECT_EQ(s.ConditionActive[100], 1);  // back to the "Attivazione" box
    w.selectCell(1, 1);
    w.typeSignKey('1');
    ASSERT_EQ(activeSeen.size(), 2u);
    EXPECT_EQ(activeSeen[1], 1);
    w.button(4)->click();
}

TEST_F(ColonneFiltroWindow, GeneratorGridPaintsByDragAndTheKeypadStepsTheRange) {
    Columns(1);
    ui::ColonneFiltro w(program);
    w.show();
    w.chooseSource = [] { return QString("Random"); };
    w.runDialog = [&](QDialog& dialog) {
        auto& d = static_cast<ui::FilterImportDialog&>(dialog);
        d.show();
        auto* g = d.grid();
        auto at = [g](int r, int c) { return g->visualRect(g->model()->index(r, c)).center(); };
        QTest::mousePress(g->viewport(), Qt::LeftButton, {}, at(0, 2));
        for (int c : {2, 3, 4}) {
            QMouseEvent move(QEvent::MouseMove, at(0, c), g->viewport()->mapToGlobal(at(0, c)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(g->viewport(), &move);
        }
        QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, at(0, 4));
        for (int v : {1, 2, 3}) EXPECT_EQ(d.choices().points[static_cast<std::size_t>(v)], 1) << v;  // the release toggled nothing back
        EXPECT_EQ(d.choices().points[4], 0);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at(0, 4));  // a plain click still toggles
        EXPECT_EQ(d.choices().points[3], 0);
        d.to()->setValue(999);
        QTest::keyClick(d.to(), Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_EQ(d.to()->value(), 1000);
        QTest::keyClick(d.to(), Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_EQ(d.to()->value(), 1000);
        d.to()->setValue(2);
        QTest::keyClick(d.to(), Qt::Key_Minus, Qt::KeypadModifier);
        QTest::keyClick(d.to(), Qt::Key_Minus, Qt::KeypadModifier);
        EXPECT_EQ(d.to()->value(), 1);
        d.reject();
    };
    w.button(6)->click();
    w.button(4)->click();
}

// "Da:" and "A:" take the same keys in every dialog of the filter columns: digits, Backspace, Space
// for 0 and the keypad's plus and minus between 1 and 1000. Past "Max." the range dialogs and the
// imports stop at it, while the generator starts over at 0.
TEST_F(ColonneFiltroWindow, RangeEntriesTakeTheSameKeysInEveryDialog) {
    Columns(1200);
    core::ColonneFiltro::Session session(program);
    std::ofstream(program.ProgramFolder / "qmr" / "Sis1.cna") << "1111111111111\r\n2222222222222\r\n";
    using Make = std::function<std::unique_ptr<QDialog>()>;
    using Entry = std::function<ui::RangeEntry*(QDialog&)>;
    const Entry range = [](QDialog& d) { return static_cast<ui::FilterRangeDialog&>(d).to(); };
    const Entry import = [](QDialog& d) { return static_cast<ui::FilterImportDialog&>(d).to(); };
    using K = ui::FilterImportDialog::Kind;
    auto importOf = [&](K kind) {
        return [&, kind] { return std::make_unique<ui::FilterImportDialog>(program, kind, session, nullptr, program.ProgramFolder / "qmr" / "Sis1.cna"); };
    };
    struct Case {
        const char* name;
        Make open;
        Entry entry;
        int maximum;
        int afterTooLarge;  // after typing 9999
    };
    const Case cases[] = {
        {"Elimina", [&] { return std::make_unique<ui::FilterRangeDialog>(program, ui::FilterRangeDialog::Kind::Delete, session); }, range, 1200, 1200},
        {"Cambia", [&] { return std::make_unique<ui::FilterRangeDialog>(program, ui::FilterRangeDialog::Kind::Change, session); }, range, 1200, 1200},
        {"Modifica Punteggi", importOf(K::Change), import, 1200, 1200},
        {"Sistemi", importOf(K::System), import, 2, 2},
        {"Genera", importOf(K::Random), import, 8800, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = c.open();
        d->show();
        ui::RangeEntry* e = c.entry(*d);
        e->setFocus();
        e->setValue(0);
        QTest::keyClick(e, Qt::Key_Space);
        EXPECT_EQ(e->text(), "0");
        QTest::keyClick(e, Qt::Key_2);
        EXPECT_EQ(e->value(), 2);
        EXPECT_EQ(e->text(), "2");
        for (Qt::Key refused : {Qt::Key_Plus, Qt::Key_Minus, Qt::Key_A, Qt::Key_Period}) QTest::keyClick(e, refused);
        EXPECT_EQ(e->text(), "2");  // a plus, a minus or a letter off the keypad is no digit
        // Digits of other scripts are no number here: typed or pasted, they leave the entry as it was.
        for (const QString& wide : {QString::fromUtf8("\xEF\xBC\x91"), QString::fromUtf8("\xD9\xA3")}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, wide);
            QApplication::sendEvent(e, &press);
            e->findChild<QLineEdit*>()->insert(wide + wide);
            EXPECT_EQ(e->text(), "2");
            EXPECT_EQ(e->value(), 2);
        }
        QTest::keyClick(e, Qt::Key_Space);  // empties the entry, which reads 0
        EXPECT_EQ(e->value(), 0);
        EXPECT_EQ(e->text(), "0");
        QTest::keyClick(e, Qt::Key_1);
        EXPECT_EQ(e->text(), "1");
        QTest::keyClick(e, Qt::Key_Backspace);
        EXPECT_EQ(e->text(), "0");
        e->setValue(1);
        QTest::keyClick(e, Qt::Key_Minus, Qt::KeypadModifier);
        EXPECT_EQ(e->value(), 1);
        QTest::keyClick(e, Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_EQ(e->value(), 2);
        EXPECT_EQ(e->text(), "2");  // the key steps, it types no "+"
        if (c.maximum > 1000) {
            e->setValue(1000);
            QTest::keyClick(e, Qt::Key_Plus, Qt::KeypadModifier);
            EXPECT_EQ(e->value(), 1000);
            QTest::keyClick(e, Qt::Key_Minus, Qt::KeypadModifier);
            EXPECT_EQ(e->value(), 999);
        }
        e->setValue(0);
        e->selectAll();
        QTest::keyClicks(e, "9999");
        EXPECT_EQ(e->value(), c.afterTooLarge);
        EXPECT_EQ(e->text(), QString::number(c.afterTooLarge));
        d->reject();
    }
}

TEST_F(ColonneFiltroWindow, RandomRunDisablesItsInputsAndStopsOnRequest) {
    Columns(1);
    ui::ColonneFiltro w(program);
    w.show();
    w.chooseSource = [] { return QString("Random"); };
    std::vector<QString> infos;
    test::AnswerStandardBoxes([&](const QString& title, const QString& text) {
        infos.push_back(title + "|" + text);
        return 1;
    });
    int added = -1;
    std::function<void(ui::FilterImportDialog&)> drive = [&](ui::FilterImportDialog& d) {
        d.clickValue(0, 2);
        d.difference()->setValue(1);
        d.to()->setValue(50);
        EXPECT_FALSE(d.progressPanel()->isVisibleTo(&d));
        EXPECT_FALSE(d.waitButton()->isVisibleTo(&d));
        QTimer::singleShot(0, &d, [&] {
            EXPECT_TRUE(d.running());
            EXPECT_TRUE(d.progressPanel()->isVisibleTo(&d));
            EXPECT_EQ(static_cast<QGroupBox*>(d.progressPanel())->title(), "Colonne Generate:");
            EXPECT_EQ(d.waitButton()->text(), "Attendi:");
            EXPECT_FALSE(d.okButton()->isEnabled());
            EXPECT_FALSE(d.cancelButton()->isEnabled());
            EXPECT_FALSE(d.grid()->isEnabled());  // the choices the generator reads stay put
            EXPECT_FALSE(d.to()->isEnabled());
            d.reject();  // the close box or Escape: a stop request
            EXPECT_TRUE(d.running());
            d.stopButton()->click();
        });
        d.pressOk();
        added = d.added();
    };
    w.runDialog = [&](QDialog& d) { drive(static_cast<ui::FilterImportDialog&>(d)); };
    w.button(6)->click();
    EXPECT_GE(added, 1);
    EXPECT_LT(added, 50);
    EXPECT_TRUE(infos.empty());  // a stopped run says nothing

    // Every match fixed to "1": one column, then 20000 refusals and an information box.
    program.system.Forecast.fill(core::ForecastCode::One);
    drive = [&](ui::FilterImportDialog& d) {
        d.clickValue(0, 2);
        d.to()->setValue(3);
        d.pressOk();
    };
    w.button(6)->click();
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0], "Genera Colonne:|Non e stato possibile generare più di  1 Colonne");
    test::AnswerStandardBoxes({});
    w.button(4)->click();
}

TEST_F(ColonneFiltroWindow, EqualPointsBoxesSelectOnFocusAndArrowsMoveBetweenValues) {
    Columns(2);
    ui::ColonneFiltroUguali d(program);
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.box(1, 1)->setText("12");
    d.box(1, 1)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(d.box(1, 1)->selectedText(), "12");
    QTest::keyClick(d.box(1, 1), Qt::Key_Down);
    EXPECT_TRUE(d.box(1, 2)->hasFocus());
    QTest::keyClick(d.box(1, 2), Qt::Key_Up);
    QTest::keyClick(d.box(1, 1), Qt::Key_Up);
    QTest::keyClick(d.box(1, 0), Qt::Key_Up);  // from the first value round to the last
    EXPECT_TRUE(d.box(1, 13)->hasFocus());
    QTest::keyClick(d.box(1, 13), Qt::Key_Down);
    EXPECT_TRUE(d.box(1, 0)->hasFocus());
    d.pressCancel();
}

// The rows read "Punti 13" and "Consecutivi  13", the clear buttons carry no caption, and every
// key released in a box stores it and starts the calculation, an arrow's included; a key held
// down starts nothing before it is released.
TEST_F(ColonneFiltroWindow, EqualPointsRunOnEveryKeyReleaseUnderTheirLabels) {
    Columns(3);
    program.settings.ImmediateCalculation = 1;
    program.settings.RecalcMode = 1;
    program.flags.ForecastComplete = 1;
    int runs = 0;
    program.engine.Workers.Expansion = [&, &p = program]() {
        ++runs;
        p.flags.StopCalculation = 0;
    };
    ui::ColonneFiltroUguali d(program);
    d.show();
    QStringList labels;
    for (const QLabel* l : d.findChildren<QLabel*>()) labels << l->text();
    for (const char* text : {"Punti 0", "Punti 13", "Consecutivi  0", "Consecutivi  9", "Consecutivi  10", "Consecutivi  13"})
        EXPECT_TRUE(labels.contains(text)) << text;
    for (const char* name : {"Command1_2", "Command1_3"}) {
        auto* clear = d.findChild<QPushButton*>(name);
        ASSERT_NE(clear, nullptr) << name;
        EXPECT_EQ(clear->text(), "") << name;
    }
    QLineEdit* box = d.box(1, 1);
    box->setFocus();
    box->selectAll();
    QTest::keyPress(box, Qt::Key_2);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(program.system.EqualPointsTable1[1], 0);
    QTest::keyRelease(box, Qt::Key_2);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(program.system.EqualPointsTable1[1], 2);
    QTest::keyClick(box, Qt::Key_Left);
    EXPECT_EQ(runs, 2);
    QTest::keyClick(box, Qt::Key_Backspace);  // the cursor stood before the 2: nothing goes
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "0");
    EXPECT_EQ(runs, 5);
    d.clear(0);
    EXPECT_EQ(runs, 6);
    d.pressCancel();
}

TEST_F(ColonneFiltroWindow, EditsRunTheImmediateExpansionOnTheGridsColumns) {
    Columns(1);
    program.settings.ImmediateCalculation = 1;
    program.settings.RecalcMode = 1;
    program.flags.ForecastComplete = 1;
    int runs = 0;
    uint8_t seen = 0;
    program.engine.Workers.Expansion = [&, &p = program]() {
        ++runs;
        seen = p.system.FilterColumns[2][4];
        p.flags.StopCalculation = 0;
    };
    ui::ColonneFiltro w(program);
    w.show();
    EXPECT_EQ(runs, 0);  // opening runs nothing
    w.selectCell(4, 2);
    w.typeSignKey('2');
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, 3);  // the run reads the grid's new column
    w.clickValue(1, 3);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(w.button(16)->isEnabled());  // disabled only while the run goes
    w.button(4)->click();
    EXPECT_TRUE(w.columnsDiscarded());
    EXPECT_EQ(program.system.FilterColumnCount, 1);
    EXPECT_EQ(program.system.FilterColumns[2][4], 0);
}

TEST_F(ColonneFiltroWindow, SavesReducedAndColumnarSystemsAndReadsTheReducedBack) {
    std::filesystem::create_directories(program.ProgramFolder / "Ridotti");
    program.system.MatchCount = 3;
    ui::ColonneFiltro w(program);
    w.show();
    w.askName = [] { return QString("mio"); };
    answers = {2};
    w.button(5)->click();  // nothing to save yet
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Colonne filtro mancanti:");
    for (int m = 1; m <= 3; ++m) {
        w.selectCell(m, 1);
        w.typeSignKey('1');
        w.typeSignKey('x');
    }
    w.button(5)->click();
    EXPECT_EQ(Exists("Ridotti/mio.cnp"), true);
    // A columnar system whose .sse alone exists is still asked about; "No" writes nothing.
    Touch("qmr/mio.sse");
    QStringList asked;
    test::AnswerStandardBoxes([&](const QString& title, const QString&) {
        asked << title;
        return 7;
    });
    w.button(18)->click();
    EXPECT_EQ(asked, QStringList{"File esistente = mio.cna"});
    EXPECT_FALSE(Exists("qmr/mio.cna"));
    test::AnswerStandardBoxes({});
    // The reduced system back as 8 filter columns after the one there.
    w.chooseSource = [] { return QString("Personali"); };
    w.chooseReduced = [] { return QString("mio.cnp"); };
    w.session().recalculationPending = false;
    w.button(6)->click();
    EXPECT_EQ(w.session().count(), 9);
    EXPECT_EQ(Cell(w, 3, 9), "x  ");
    EXPECT_EQ(w.currentColumn(), 9);  // the last new column, in view
    EXPECT_FALSE(w.session().recalculationPending);  // this import asks for no calculation
    // A damaged one says so under its own caption.
    std::ofstream(program.ProgramFolder / "Ridotti" / "rotto.cnp", std::ios::binary) << " 1 \r\n";
    w.chooseReduced = [] { return QString("rotto.cnp"); };
    const auto before = boxes.size();
    w.button(6)->click();
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back().title, "Ridotti Personali:");
    EXPECT_EQ(boxes.back().lines[3], "Sara meglio che sia Eliminata: rotto.cnp");
    EXPECT_EQ(w.session().count(), 9);
    // One that is there but too large to read says why, not that it was tampered with.
    {
        const auto big = program.ProgramFolder / "Ridotti" / "grande.cnp";
        std::ofstream(big) << "1";
        std::filesystem::resize_file(big, std::uintmax_t{1} << 30);
    }
    w.chooseReduced = [] { return QString("grande.cnp"); };
    w.button(6)->click();
    ASSERT_EQ(boxes.size(), before + 2);
    EXPECT_EQ(boxes.back().lines[1], "Il file non e stato letto:");
    EXPECT_NE(boxes.back().lines[2].indexOf("grande.cnp"), -1) << boxes.back().lines[2].toStdString();
    EXPECT_EQ(w.session().count(), 9);
    w.button(4)->click();
}

// The frame "Creazione Sistema:" takes the commands' place from the build until "Chiudi": it covers
// nothing (the teams and the forecast of the last matches least of all), no other control moves and
// the window keeps its size; "Chiudi" gives the commands back where they were.
TEST_F(ColonneFiltroWindow, CreationFrameTakesTheCommandsPlaceAndCoversNothing) {
    std::filesystem::create_directories(program.ProgramFolder / "Ridotti");
    for (const int n : {3, 13, 14}) {
        SCOPED_TRACE(n);
        program.system.MatchCount = n;
        program.system.FilterColumnCount = 0;
        ui::ColonneFiltro w(program);
        w.show();
        QApplication::processEvents();
        for (int m = 1; m <= 3; ++m) {
            w.selectCell(m, 1);
            for (char sign : {'1', 'x', '2'}) w.typeSignKey(sign);
        }
        QGroupBox* frame = w.creationFrame();
        const auto inWindow = [&w](const QWidget* c) { return QRect(c->mapTo(&w, QPoint(0, 0)), c->size()); };
        const auto places = [&] {
            std::map<QString, QRect> at;
            for (QWidget* c : w.findChildren<QWidget*>())
                if (c->isVisibleTo(&w) && !c->objectName().isEmpty() && !c->objectName().startsWith("qt_")) at[c->objectName()] = inWindow(c);
            return at;
        };
        const auto before = places();
        const QSize size = w.size();
        w.askName = [n] { return QString("rid%1").arg(n); };
        w.button(5)->click();
        QApplication::processEvents();
        ASSERT_TRUE(frame->isVisibleTo(&w));
        EXPECT_EQ(w.creationLabel(3)->text(), " 27");
        const QRect place = inWindow(frame);
        EXPECT_TRUE(w.rect().contains(place));
        EXPECT_EQ(w.size(), size);
        for (QWidget* c : w.findChildren<QWidget*>()) {
            if (!c->isVisibleTo(&w) || c == frame || frame->isAncestorOf(c) || c->isAncestorOf(frame)) continue;
            EXPECT_FALSE(inWindow(c).intersects(place)) << c->metaObject()->className() << " " << c->objectName().toStdString();
            if (!c->objectName().isEmpty() && before.count(c->objectName())) { EXPECT_EQ(inWindow(c), before.at(c->objectName())) << c->objectName().toStdString(); }
        }
        EXPECT_FALSE(w.button(1)->isVisibleTo(&w));
        w.creationButton(1)->click();
        QApplication::processEvents();
        EXPECT_FALSE(frame->isVisibleTo(&w));
        EXPECT_EQ(places(), before);
        w.button(4)->click();
    }
}

TEST_F(ColonneFiltroWindow, SystemBuildsShowTheirProgressAndStopOnRequest) {
    std::filesystem::create_directories(program.ProgramFolder / "Ridotti");
    program.system.MatchCount = 3;
    ui::ColonneFiltro w(program);
    w.show();
    for (int m = 1; m <= 3; ++m) {
        w.selectCell(m, 1);
        for (char sign : {'1', 'x', '2'}) w.typeSignKey(sign);
    }
    QGroupBox* frame = w.creationFrame();
    EXPECT_FALSE(frame->isVisibleTo(&w));
    EXPECT_EQ(frame->title(), "Creazione Sistema:");
    QString name = "col";
    w.askName = [&] { return name; };
    // A whole build: the frame keeps the count until "Chiudi".
    w.button(18)->click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(Exists("qmr/col.cna"));
    ASSERT_TRUE(frame->isVisibleTo(&w));
    EXPECT_EQ(w.creationLabel(0)->text(), "Colonna N° 1");
    EXPECT_EQ(w.creationLabel(1)->text(), "Numero colonne sistema:");
    EXPECT_EQ(w.creationLabel(2)->text(), " 1");
    EXPECT_EQ(w.creationLabel(3)->text(), " 27");
    EXPECT_FALSE(w.creationButton(0)->isVisibleTo(&w));
    ASSERT_TRUE(w.creationButton(1)->isVisibleTo(&w));
    EXPECT_EQ(w.creationButton(1)->text(), "Chiudi");
    w.creationButton(1)->click();
    EXPECT_FALSE(frame->isVisibleTo(&w));
    EXPECT_TRUE(w.button(18)->isEnabled());

    // "Annulla Creazione Sistema" during the next build: the frame shows it again, the window
    // waits, and the build stops with no system written.
    name = "fermo";
    bool seen = false;
    QTimer::singleShot(0, &w, [&] {
        seen = true;
        EXPECT_TRUE(frame->isVisibleTo(&w));
        EXPECT_TRUE(w.creationButton(0)->isVisibleTo(&w));
        EXPECT_EQ(w.creationButton(0)->text(), "Annulla Creazione Sistema");
        EXPECT_FALSE(w.creationButton(1)->isVisibleTo(&w));
        EXPECT_FALSE(w.button(1)->isEnabled());
        EXPECT_FALSE(w.signGrid()->isEnabled());
        w.creationButton(0)->click();
    });
    w.button(18)->click();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(frame->isVisibleTo(&w));
    EXPECT_TRUE(Exists("qmr/fermo.ppp"));
    EXPECT_FALSE(Exists("qmr/fermo.cna"));
    EXPECT_FALSE(Exists("qmr/fermo.sse"));
    EXPECT_TRUE(w.button(1)->isEnabled());

    // Closing the window during a reduced build stops the build and keeps the window open.
    name = "rid";
    QTimer::singleShot(0, &w, [&] { w.close(); });
    w.button(5)->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(Exists("Ridotti/rid.cnp"));
    EXPECT_FALSE(frame->isVisibleTo(&w));
    w.button(4)->click();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ColonneFiltroWindow, PresetsFromTheOutsideProgramsExports) {
    Columns(1);
    const auto folder = program.ProgramFolder / "esporta";
    std::filesystem::create_directories(folder);
    program.settings.SavedFilesFolder = folder.string() + "/";
    ui::ColonneFiltro w(program);
    w.show();
    w.choosePreset = [] { return QString("22"); };
    int folderWindows = 0;
    w.runDialog = [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Vrelcampionato:");
        ++folderWindows;
    };
    w.button(11)->click();  // no export yet: the folder window
    EXPECT_EQ(folderWindows, 1);
    {
        std::ofstream f(folder / "MST_STT_21.QMR", std::ios::binary);
        f << "Concorso    N. 21\r\nProspetto\r\n";
        for (int c = 0; c < 10; ++c) f << "01 1x12" << std::string(11, ' ') << " 2      5    \r\n";
    }
    program.system.DialogExchange = "oror3";  // left by another window: never taken for a choice
    answers = {1};
    w.button(11)->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 101);
    EXPECT_EQ(boxes[0].lines[1], "Vuoi inserire le 10 colonne filtro derivate");
    EXPECT_EQ(w.session().count(), 11);
    EXPECT_EQ(Cell(w, 2, 11), "");  // "x" is no SignBits digit
    EXPECT_EQ(Cell(w, 3, 11), "1  ");
    EXPECT_EQ(program.system.FilterColumnPointsAccepted[11][2], 1);
    EXPECT_EQ(program.system.FilterColumnPointsAccepted[11][6], 0);
    w.choosePreset = [] { return QString("02"); };  // no Prosit in the second list
    w.button(17)->click();
    EXPECT_EQ(boxes.size(), 1u);
    w.button(4)->click();
}

// The three-section export's ranges run to 14 whatever the match count: the columns keep the values
// above it as the export gives them (10..14 at 9 matches; 14 at 13).
TEST_F(ColonneFiltroWindow, ThreeSectionPointsAboveTheMatchCountAreKept) {
    const auto folder = program.ProgramFolder / "esporta";
    std::filesystem::create_directories(folder);
    program.settings.SavedFilesFolder = folder.string() + "/";
    {
        std::ofstream f(folder / "3SZ_STT_7.qmr", std::ios::binary);
        f << "Concorso    N. 7\r\nProspetto\r\n";
        for (int c = 0; c < 53; ++c) f << "01 11111111111111  10     14   \r\n";
    }
    for (int n : {9, 13}) {
        SCOPED_TRACE(n);
        core::CaricaSistema::ResetSystem(program.system);
        program.system.MatchCount = n;
        ui::ColonneFiltro w(program);
        w.show();
        w.choosePreset = [] { return QString("55"); };
        answers = {1};
        w.button(11)->click();
        ASSERT_EQ(w.session().count(), 53);
        for (int c : {1, 53})
            for (int k = 0; k <= 14; ++k) EXPECT_EQ(program.system.FilterColumnPointsAccepted[c][k], k >= 10 ? 1 : 0) << c << ", " << k;
        w.button(4)->click();
    }
}

// A box of the AND/OR editor as the dialogs see it: 500 columns, points only.
struct QuadroTarget : core::FilterImports::FilterTarget {
    int count = 499;
    std::array<std::array<uint8_t, 15>, 501> cells{};
    std::array<core::FilterImports::Choices, 501> choices{};
    int columnCount() const override { return count; }
    int capacity() const override { return 500; }
    int matchCount() const override { return 13; }
    void setColumn(int c, const std::array<uint8_t, 15>& cl, const core::FilterImports::Choices& ch) override {
        cells[static_cast<std::size_t>(c)] = cl;
        choices[static_cast<std::size_t>(c)] = ch;
    }
    void setColumnCount(int c) override { count = c; }
    void setChoices(int c, const core::FilterImports::Choices& ch) override { choices[static_cast<std::size_t>(c)] = ch; }
    uint8_t cellAt(int c, int m) const override { return cells[static_cast<std::size_t>(c)][static_cast<std::size_t>(m)]; }
    void setCellAt(int c, int m, uint8_t code) override { cells[static_cast<std::size_t>(c)][static_cast<std::size_t>(m)] = code; }
    void deleteColumns(int, int) override {}
};

TEST_F(ColonneFiltroWindow, TheDialogsServeAQuadroToo) {
    std::ofstream(program.ProgramFolder / "qmr" / "due.cna") << "1111111111111\r\n2222222222222\r\n";
    QuadroTarget quadro;
    ui::FilterImportDialog d(program, ui::FilterImportDialog::Kind::System, quadro, nullptr, program.ProgramFolder / "qmr" / "due.cna",
                             ui::FilterImportDialog::Variant::Quadro);
    EXPECT_EQ(d.objectName(), "ColAndOrUscite");
    EXPECT_EQ(d.windowTitle(), "Importazione colonne vincenti:");
    ASSERT_NE(d.findChild<QGroupBox*>("Frame2"), nullptr);
    EXPECT_EQ(d.findChild<QGroupBox*>("Frame2")->title(), "Importa colonne vincenti");
    EXPECT_TRUE(d.grid()->isRowHidden(1));
    d.grid()->setCurrent(0, 3);
    d.typeValueKey('r');  // marks, as Space does
    d.grid()->setCurrent(0, 3);
    d.typeValueKey('r');
    EXPECT_EQ(d.choices().points[2], 1);
    d.to()->setValue(2);
    answers = {2};
    d.show();
    d.pressOk();  // 499 + 2 passes the box's 500
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Colonne filtro Max  500:");
    EXPECT_EQ(boxes[0].lines[1], "Troppe colonne  N°= 501");
    EXPECT_FALSE(d.isVisible()) << "the dialog closes after the limit message";
    EXPECT_EQ(quadro.count, 499);
    ui::FilterImportDialog again(program, ui::FilterImportDialog::Kind::System, quadro, nullptr,
                                 program.ProgramFolder / "qmr" / "due.cna", ui::FilterImportDialog::Variant::Quadro);
    for (int i = 0; i < 2; ++i) {
        again.grid()->setCurrent(0, 3);
        again.typeValueKey('r');
    }
    ASSERT_EQ(again.choices().points[2], 1);
    again.to()->setValue(1);
    again.pressOk();
    EXPECT_EQ(quadro.count, 500);
    EXPECT_EQ(quadro.cells[500][1], 1);
    EXPECT_EQ(quadro.choices[500].points[2], 1);
}

// The box takes at most 500 winning columns: a larger selection says so when the dialog opens and
// the range stops at 500; the editor's own import offers the whole selection.
TEST_F(ColonneFiltroWindow, ArchiveImportIntoAQuadroStopsAtFiveHundred) {
    {
        std::ofstream f(program.ProgramFolder / "enal" / "archivio2.cn2", std::ios::binary);
        for (int c = 1; c <= 501; ++c) f << c << "   01-01-2020 11111111111111  \r\n";
    }
    QuadroTarget quadro;
    quadro.count = 0;
    ui::FilterImportDialog d(program, ui::FilterImportDialog::Kind::Archive, quadro, nullptr, {}, ui::FilterImportDialog::Variant::Quadro);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 113);
    EXPECT_EQ(boxes[0].title, "Troppe Colonne :");
    EXPECT_EQ(boxes[0].lines[1], "Sistema con troppe colonne 501");
    EXPECT_EQ(boxes[0].lines[2], "Verranno Caricate le prime = 500 Colonne");
    EXPECT_EQ(d.to()->maximum(), 500);
    EXPECT_EQ(d.windowTitle(), "Importazione colonne vincenti:");
    EXPECT_EQ(d.findChild<QGroupBox*>("Frame2")->title(), "Importa colonne vincenti");

    boxes.clear();
    QuadroTarget wide;
    ui::FilterImportDialog editor(program, ui::FilterImportDialog::Kind::Archive, wide, nullptr, {}, ui::FilterImportDialog::Variant::Filter);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(editor.to()->maximum(), 501);
    EXPECT_EQ(editor.findChild<QGroupBox*>("Frame2")->title(), "Importa colonne sistema:");
}

}  // namespace
