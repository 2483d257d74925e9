#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "../app/ShellFixture.h"
#include "../common/RunWatch.h"
#include "core/conditions/ConditionsRepaint.h"
#include "core/engine/Runner.h"
#include "core/system/CaricaSistema.h"
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "ui/app/HelpKey.h"
#include "ui/common/Grid.h"
#include "ui/conditions/CondizioniInGioco.h"
#include "ui/conditions/GenericConditionEditor.h"
#include "ui/conditions/StatisticsPanel.h"
#include "ui/conditions/TopPicchettiPanel.h"
#include "ui/forecast/Pronostico.h"
#include "ui/main/QMRPelvano.h"
#include <QGroupBox>
#include <QProgressBar>
#include "core/app/Paths.h"
#include "core/conditions/TopPicchetti.h"
#include "core/engine/RunEnd.h"
#include "ui/common/Twips.h"
#include <fstream>

namespace cc = core::conditions;

namespace {

class ConditionWindows : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        core::CaricaSistema::ResetSystem(program.system);
    }
    // Runs `inside` on the editor once the list has opened it modally.
    void WhenEditorOpens(std::function<void(ui::GenericConditionEditor&)> inside) {
        QTimer::singleShot(0, [this, inside] {
            auto* ed = qobject_cast<ui::GenericConditionEditor*>(QApplication::activeModalWidget());
            ASSERT_NE(ed, nullptr);
            opened = ed->windowTitle();
            inside(*ed);
            if (ed->isVisible()) ed->button(3)->click();
        });
    }
    QString opened;
};

TEST_F(ConditionWindows, ListShowsCaptionsColoursAndRefusesToClose) {
    program.system.MatchCount = 11;
    ui::CondizioniInGioco list(program);
    list.show();
    auto* g = list.grid();
    EXPECT_EQ(g->text(17, 0), "Interruzioni");
    EXPECT_EQ(g->text(13, 0), "");  // "Futuro" needs 12 matches
    EXPECT_EQ(g->text(2, 1), "Ritardi");
    EXPECT_EQ(g->backColour(16, 1), cc::kToolColour);
    EXPECT_EQ(g->backColour(17, 0), cc::kBlack);

    program.system.ConditionActive[14] = 1;
    program.system.ConditionTable[3][1] = 1;
    g->setCurrent(5, 1);
    list.RefreshConditionsGrid();
    EXPECT_EQ(g->backColour(17, 0), cc::kGrey);
    EXPECT_EQ(g->backColour(6, 0), cc::kBlack);
    EXPECT_EQ(g->backColour(6, 1), cc::kWhite);  // "Segni dispari", slot 3 off with a cell
    EXPECT_EQ(g->row(), 5);
    EXPECT_EQ(g->col(), 1);

    list.close();
    EXPECT_TRUE(list.isVisible());
    program.flags.AbortRequest = core::kAbortClosing;
    list.close();
    EXPECT_FALSE(list.isVisible());
}

TEST_F(ConditionWindows, TheEmptyCellOpensNothingAndRendimentoOpensItsWindow) {
    ui::CondizioniInGioco list(program);
    std::vector<std::string> asked;
    list.openOtherEditor = [&](const cc::ListCell& cell) { asked.push_back(cell.window); };
    program.conditions.ConditionToEdit = 77;
    program.flags.AbortRequest = core::kAbortStop;
    list.grid()->setCurrent(21, 1);
    list.OpenConditionEditor();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(program.flags.AbortRequest, 0);  // cleared all the same
    list.grid()->setCurrent(17, 1);
    QString opened;
    QTimer::singleShot(0, [&] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        opened = w->objectName();
        w->close();
    });
    list.OpenConditionEditor();
    EXPECT_EQ(opened, "RendimentoCondizione");
    EXPECT_EQ(program.conditions.ConditionToEdit, 77);  // "Rendimento cond." hands nothing
    EXPECT_TRUE(asked.empty());
}

TEST_F(ConditionWindows, InterruzioniFromTheListMarksValuesSetsALevelAndKeepsOnOk) {
    ui::CondizioniInGioco list(program);
    list.show();
    list.grid()->setCurrent(17, 0);
    WhenEditorOpens([&](ui::GenericConditionEditor& ed) {
        EXPECT_EQ(ed.windowBox(0, 2)->currentText(), "14");
        ed.clickCell(0, ed.columnOf(3));
        EXPECT_EQ(ed.grid()->backColour(0, ed.columnOf(3)), cc::kCellAccepted);
        ed.grid()->setCurrent(1, ed.columnOf(14));
        ed.typeKey('s');  // accepted, and the current cell wraps to value 0
        EXPECT_EQ(ed.grid()->col(), ed.columnOf(0));
        emit ed.levelBox(0, 5)->activated(2);  // "B"
        EXPECT_EQ(ed.grid()->backColour(0, ed.columnOf(5)), cc::kCellRecovery);
        emit ed.windowBox(0, 0)->activated(1);
        ed.button(1)->click();
    });
    QTest::keyClick(list.grid(), Qt::Key_Return);
    EXPECT_EQ(opened, "Interruzioni:");
    const auto& t = program.system.ConditionTable;
    EXPECT_EQ(t[14][3], cc::kAccepted);
    EXPECT_EQ(t[14][5], cc::kRecovery);
    EXPECT_EQ(program.system.LinkTable[14][5], 2);
    EXPECT_EQ(t[14][15], 2);
    EXPECT_EQ(t[15][14], cc::kAccepted);
    EXPECT_TRUE(program.system.SystemModified);
    EXPECT_EQ(list.grid()->backColour(17, 0), cc::kGrey);  // repainted through the modified mark
}

TEST_F(ConditionWindows, AnnullaRestoresTheRuleAndDropsColumnsExpandedMeanwhile) {
    program.system.ConditionTable[4][2] = 1;
    program.system.ConditionTable[4][15] = 5;  // "Passo" n
    program.system.ConditionTable[4][16] = 1;
    program.system.ConditionTable[4][17] = 14;
    program.system.ConditionActive[4] = 1;
    program.system.ColumnsPresent = true;
    program.system.SystemColumnCount = 7;
    CountImmediateRuns();
    const auto saved = program.system.ConditionTable[4];
    ui::GenericConditionEditor ed(program, *cc::GenericKindFor(4));
    EXPECT_EQ(ed.windowTitle(), "Dipoli");
    EXPECT_EQ(ed.windowBox(0, 0)->currentText(), " n");
    EXPECT_TRUE(ed.progressFrame()->isVisibleTo(&ed));
    EXPECT_EQ(ed.countLabel()->text(), "Sistema 7");
    ed.clickCell(0, ed.columnOf(6));
    EXPECT_EQ(runs, 1);  // one immediate expansion per edit
    ed.activationBox(0)->click();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(program.system.ConditionActive[4], 0);
    ed.button(3)->click();
    EXPECT_EQ(program.system.ConditionTable[4], saved);
    EXPECT_EQ(program.system.ConditionActive[4], 1);
    EXPECT_FALSE(program.system.ColumnsPresent);
    EXPECT_EQ(program.flags.AbortRequest, 200);
}

TEST_F(ConditionWindows, ImmediateCalculationOffNeverRuns) {
    program.flags.ForecastComplete = 1;
    program.engine.Workers.Expansion = [this]() { ++runs; };
    ui::GenericConditionEditor ed(program, *cc::GenericKindFor(5));
    EXPECT_FALSE(ed.windowBox(0, 0)->isEnabled());
    EXPECT_FALSE(ed.windowBox(0, 2)->isEnabled());
    EXPECT_FALSE(ed.progressFrame()->isVisibleTo(&ed));
    ed.dragOver(0, ed.columnOf(1), true);
    ed.dragOver(0, ed.columnOf(2), true);
    ed.clickCell(0, ed.columnOf(2));  // the release that ends a drag toggles nothing
    EXPECT_EQ(ed.session().state(0, 1), cc::kAccepted);
    EXPECT_EQ(ed.session().state(0, 2), cc::kAccepted);
    ed.button(0)->click();
    EXPECT_EQ(runs, 0);
    ed.button(1)->click();
    EXPECT_EQ(program.system.ConditionActive[5], 0);  // reset leaves nothing accepted: stored without rule
}

TEST_F(ConditionWindows, RecoveryWithoutLevelAsksBeforeOk) {
    program.system.ConditionTable[2][4] = cc::kRecovery;
    ui::GenericConditionEditor ed(program, *cc::GenericKindFor(2));
    ed.show();
    answers = {1};
    ed.button(1)->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 106);
    EXPECT_TRUE(ed.isVisible());  // "Sì": the user picks the level
    answers = {2};
    ed.button(1)->click();
    EXPECT_FALSE(ed.isVisible());
    EXPECT_EQ(program.system.ConditionTable[2][4], cc::kRecovery);
}

// Each window answers F1 and its help picture with its own topic; the editors keep their width.
TEST_F(ConditionWindows, HelpTopicsAndTheEditorsWidth) {
    ui::CondizioniInGioco list(program);
    EXPECT_EQ(ui::HelpTopicOf(list.grid()), 2309);
    EXPECT_EQ(list.helpPicture()->toolTip(), " Help ");
    struct Case {
        int slot;
        int topic;
        int widthTwips;
    };
    const Case cases[] = {{14, 2039, 13275}, {1, 2056, 13410}, {2, 2053, 13410},
                          {3, 2053, 13410},  {4, 2055, 13410}, {5, 2022, 13410}};
    for (const auto& c : cases) {
        ui::GenericConditionEditor ed(program, *cc::GenericKindFor(c.slot));
        EXPECT_EQ(ui::HelpTopicOf(ed.grid()), c.topic) << c.slot;
        EXPECT_EQ(ed.helpPicture()->toolTip(), " Help ");
        // The design's width, unless the screen's font needs more to show every label whole.
        EXPECT_EQ(ed.width(), std::max(ui::Px(c.widthTwips), ed.layout()->totalMinimumSize().width())) << c.slot;
        EXPECT_LE(ed.width(), ui::Px(c.widthTwips) + 40) << c.slot;
        ed.button(3)->click();
    }
}

// The statistics panel raises the window to its height with the statistics, hiding it brings the
// least height back; the width never moves.
TEST_F(ConditionWindows, StatisticsPanelSetsTheEditorsHeight) {
    ui::GenericConditionEditor ed(program, *cc::GenericKindFor(3));
    ed.show();
    const int width = ed.width();
    const int hidden = ed.height();
    EXPECT_GE(hidden, ui::Px(5205));
    ed.button(2)->click();
    EXPECT_GE(ed.height(), ui::Px(9060));
    EXPECT_EQ(ed.width(), width);
    ed.button(2)->click();
    EXPECT_EQ(ed.height(), hidden);
    ed.button(3)->click();
}

// Keys typed on the rule grid: each acts on the current value, then the current cell moves one
// value right, whatever the key; a digit does not send the grid searching for a cell that reads it.
TEST_F(ConditionWindows, TypedKeysActThenMoveOneValueRight) {
    program.system.MatchCount = 9;
    program.system.ConditionTable[1][4] = cc::kAccepted;
    ui::GenericConditionEditor ed(program, *cc::GenericKindFor(1));
    ed.show();
    auto* g = ed.grid();
    g->setCurrent(0, ed.columnOf(3));
    struct Step {
        Qt::Key key;
        char text;
        int value;      // the value the key acts on
        int state;      // its state afterwards
        int nextValue;  // the current value afterwards
    };
    const Step steps[] = {
        {Qt::Key_7, '7', 3, cc::kOff, 4},               // any other key: no change, one to the right
        {Qt::Key_Backspace, 0, 4, cc::kOff, 5},         // off
        {Qt::Key_Plus, '+', 5, cc::kAccepted, 6},       // accepted
        {Qt::Key_R, 'r', 6, cc::kAccepted, 7},          // a plain toggle
        {Qt::Key_C, 'c', 7, cc::kOff, 8},               // off
        {Qt::Key_Space, ' ', 8, cc::kAccepted, 9},      // accepted
        {Qt::Key_S, 's', 9, cc::kAccepted, 0},          // from value MatchCount back to 0
    };
    for (const auto& st : steps) {
        if (st.text) QTest::keyClick(g, st.text);
        else QTest::keyClick(g, st.key);
        EXPECT_EQ(ed.session().state(0, st.value), st.state) << st.value;
        EXPECT_EQ(g->col(), ed.columnOf(st.nextValue)) << st.value;
    }
    ed.button(3)->click();
}

// A drag that leaves the value cells for the label column counts as a move without a button: the
// painted cells are recounted at once.
TEST_F(ConditionWindows, DragOntoTheLabelColumnEndsTheDrag) {
    CountImmediateRuns();
    ui::GenericConditionEditor ed(program, *cc::GenericKindFor(14));
    ed.dragOver(1, ed.columnOf(2), true);
    ed.dragOver(1, ed.columnOf(3), true);
    EXPECT_EQ(runs, 0);
    ed.dragOver(1, 0, true);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(program.system.ConditionTable[15][3], cc::kAccepted);
    ed.button(3)->click();
}

TEST_F(ConditionWindows, StartUpOpensTheListOnceAndTheMenuBringsItBack) {
    ui::QMRPelvano main(program);
    main.show();
    main.startUp();
    auto lists = [&] {
        std::vector<QMdiSubWindow*> found;
        for (auto* sub : main.mdiArea()->subWindowList())
            if (qobject_cast<ui::CondizioniInGioco*>(sub->widget())) found.push_back(sub);
        return found;
    };
    ASSERT_EQ(lists().size(), 1u);
    QMdiSubWindow* sub = lists()[0];
    sub->close();  // refused while the program runs
    EXPECT_TRUE(sub->isVisible());
    sub->showMinimized();
    main.menuItem(ui::QMRPelvano::Menu::Condizioni, 8)->trigger();
    EXPECT_EQ(lists().size(), 1u);
    EXPECT_FALSE(sub->isMinimized());
    program.system.ConditionActive[1] = 1;
    core::Multiuso::MarkConditionsModified(program.engine, program.system, program.settings);  // every change repaints the list
    auto* list = qobject_cast<ui::CondizioniInGioco*>(sub->widget());
    EXPECT_EQ(list->grid()->backColour(3, 0), cc::kGrey);
}


// ---- the statistics, the Top Picchetti panel and the progress of the immediate run ----

// An archive selection line: contest, date, the 13 sign digits (1, 2 = X, 4 = 2).
std::string ArchiveLine(int contest, const char* date, const char* signs) {
    std::string line = std::to_string(contest);
    line.resize(4, ' ');
    return line + date + " " + signs + "  ";
}

class EditorPanels : public ConditionWindows {
protected:
    // The small runs show every step, and a timer stops them at their first.
    test::EveryReportYields everyReportYields_;
    // Ten contests measured by "Interruzioni" over matches 1..12: value 1 in the first three,
    // value 2 in the next two (2019), value 0 in the last five (2020).
    void WriteArchive() {
        std::ofstream f(program.ProgramFolder / "enal" / "archivio2.cn2", std::ios::binary);
        for (int c = 1; c <= 10; ++c) {
            const char* signs = c <= 3 ? "2111111111111" : c <= 5 ? "1211111111111" : "1111111111111";
            f << ArchiveLine(c, c <= 5 ? "05-01-2019" : "05-01-2020", signs) << "\r\n";
        }
        program.tables.ArchiveContestCount = 10;
    }
    // top5\top5cond.txt with the blocks of slots 1..15; slot 14 ranks 3, 4, 2 first.
    void WriteTopResults() {
        std::filesystem::create_directories(program.ProgramFolder / "top5");
        std::ofstream f(program.ProgramFolder / "top5" / "top5cond.txt", std::ios::binary);
        const char* shares[3] = {" 30.5 ", " 100 ", " 7.5 "};
        const int values[3] = {3, 4, 2};
        for (int s = 1; s <= 15; ++s) {
            f << s << "\r\n";
            for (int r = 0; r < 15; ++r) {
                const bool ranked = s == 14 && r < 3;
                f << (ranked ? shares[r] : " 0 ") << "\r\n" << (ranked ? values[r] : 0) << "\r\n";
            }
        }
    }
    void Forecast(int matches) {
        program.system.MatchCount = matches;
        for (auto& code : program.system.Forecast) code = core::ForecastCode::Triple;
        WriteRankFiles(matches);
    }
    static QString Cell(ui::Grid* g, int row, int col) { return g->text(row, col); }
};

// A new user's path: the list opens "Interruzioni", the ranking and the archive figures show,
// marked values re-expand the system at once with the bar moving, and "Annulla" puts it all back.
TEST_F(EditorPanels, InterruzioniFromTheListWithStatisticsRankingAndImmediateExpansion) {
    ui::QMRPelvano main(program);
    main.show();
    main.startUp();
    Forecast(12);
    WriteArchive();
    WriteTopResults();
    program.settings.ImmediateCalculation = 1;
    program.settings.RecalcMode = 1;
    program.flags.ForecastComplete = 1;
    program.system.ConditionTable[15][15] = 2;  // "Interruzioni Consecutivi" with Passo 2
    const auto saved14 = program.system.ConditionTable[14];
    const auto saved15 = program.system.ConditionTable[15];
    ui::CondizioniInGioco* list = nullptr;
    for (auto* sub : main.mdiArea()->subWindowList())
        if (auto* l = qobject_cast<ui::CondizioniInGioco*>(sub->widget())) list = l;
    ASSERT_NE(list, nullptr);

    std::vector<int> barWidths;  // PictCalcolo as the run paints it
    WhenEditorOpens([&](ui::GenericConditionEditor& ed) {
        auto* top = ed.topPicchetti();
        auto* stats = ed.statistics();
        EXPECT_EQ(ed.countLabel()->text(), "Sistema 0");
        EXPECT_EQ(stats->caption(), "Distribuzione del sistema in corso:");
        EXPECT_FALSE(stats->isVisibleTo(&ed));  // no columns yet: the panel waits to be asked
        EXPECT_EQ(top->title(), "Top Picchetti: Interruzioni");
        EXPECT_EQ(Cell(top->grid(), 1, 1), "3");
        EXPECT_EQ(Cell(top->grid(), 1, 2), "30,50");
        EXPECT_EQ(Cell(top->grid(), 2, 2), "100,0");  // five characters at most
        EXPECT_EQ(Cell(top->grid(), 3, 1), "2");
        EXPECT_EQ(Cell(top->grid(), 3, 2), "7,50");
        EXPECT_FALSE(top->changedNotice()->isVisibleTo(top));

        ed.button(2)->click();  // "Statistiche sulle colonne vincenti"
        ASSERT_TRUE(stats->isVisibleTo(&ed));
        EXPECT_TRUE(ed.button(6)->isVisibleTo(&ed));
        EXPECT_EQ(stats->caption(), "Interruzioni");
        auto* v = stats->perValueGrid();
        EXPECT_EQ(Cell(v, 0, 0), "Sistema");
        // value: Usciti, Frequenza, Ritardo, Rit.Max, Ciclo
        const char* expected[3][5] = {{" 5", "2,00", " 0", " 5", "0,00"},
                                      {" 3", "3,33", " 7", " 0", "2,10"},
                                      {" 2", "5,00", " 5", " 3", "1,00"}};
        for (int value = 0; value < 3; ++value)
            for (int c = 0; c < 5; ++c) EXPECT_EQ(Cell(v, value + 1, c + 2), expected[value][c]) << value << " " << c;
        EXPECT_EQ(v->foreColour(1, 6), 0);
        EXPECT_FALSE(v->bold(1, 6));
        EXPECT_EQ(v->foreColour(2, 6), 0x0000FF);  // 2 or more: red, bold
        EXPECT_TRUE(v->bold(2, 6));
        EXPECT_EQ(v->foreColour(3, 6), 0x0080FF);  // 1 to under 2: orange, bold
        EXPECT_TRUE(v->bold(3, 6));
        EXPECT_EQ(Cell(v, 4, 4), " 10");  // never out: the delay is every contest
        auto* y = stats->perYearGrid();
        ASSERT_EQ(y->rowCount(), 4);
        EXPECT_EQ(Cell(y, 1, 0), "2019");
        EXPECT_EQ(Cell(y, 1, 2), "3");
        EXPECT_EQ(Cell(y, 1, 3), "2");
        EXPECT_EQ(Cell(y, 2, 0), "2020");
        EXPECT_EQ(Cell(y, 2, 1), "5");
        EXPECT_EQ(Cell(y, 3, 0), "Media");
        EXPECT_EQ(Cell(y, 3, 1), "0,50");
        stats->SortYears(1);  // a header click: descending, "Media" stays last
        EXPECT_EQ(Cell(y, 1, 0), "2020");
        EXPECT_EQ(Cell(y, 3, 0), "Media");

        // "  Impostazione di ricerca ": another selection, and the archive figures follow it.
        ed.openSearchSettings = [&](QWidget*) {
            std::ofstream f(program.ProgramFolder / "enal" / "archivio2.cn2", std::ios::binary);
            f << ArchiveLine(11, "05-01-2021", "2111111111111") << "\r\n";
            program.tables.ArchiveContestCount = 1;
        };
        ed.button(6)->click();
        EXPECT_EQ(Cell(v, 1, 2), " 0");
        EXPECT_EQ(Cell(v, 2, 2), " 1");
        EXPECT_EQ(Cell(y, 1, 0), "2021");
        ed.button(2)->click();  // hidden again, with its selection button
        EXPECT_FALSE(stats->isVisibleTo(&ed));
        EXPECT_FALSE(ed.button(6)->isVisibleTo(&ed));
        ed.button(2)->click();

        // Values 0..3 painted by a drag, the release ends it: one immediate expansion.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] { barWidths.push_back(ed.progressBar()->width()); });
        poll.start(0);
        for (int value = 0; value <= 3; ++value) ed.dragOver(0, ed.columnOf(value), true);
        ed.clickCell(0, ed.columnOf(3));
        poll.stop();
        // 3 · 2^k · C(11, k) columns with k interruptions.
        EXPECT_EQ(program.system.SystemColumnCount, 3 * (1 + 22 + 220 + 1320));
        EXPECT_EQ(ed.countLabel()->text(), QString("Sistema %1").arg(program.system.SystemColumnCount));
        EXPECT_EQ(ed.progressBar()->width(), ui::Px(2400));
        EXPECT_EQ(Cell(v, 1, 0), " 3");
        EXPECT_EQ(Cell(v, 2, 0), " 66");
        EXPECT_EQ(Cell(v, 4, 0), " 3960");
        EXPECT_EQ(Cell(v, 5, 0), " 0");

        emit ed.levelBox(0, 5)->activated(2);  // "B": value 5 in recovery, and one more run
        EXPECT_EQ(ed.grid()->backColour(0, ed.columnOf(5)), cc::kCellRecovery);
        EXPECT_EQ(program.system.LinkTable[14][5], 2);

        // The second row: its own statistics caption, and its window has no ranking yet.
        ed.grid()->setCurrentCell(1, ed.columnOf(2));
        EXPECT_EQ(ed.measuredSlot(), 15);
        EXPECT_EQ(stats->caption(), "Interruzioni Consecutivi");
        EXPECT_TRUE(top->changedNotice()->isVisibleTo(top));
        EXPECT_TRUE(top->computeButton()->isVisibleTo(top));
        ed.grid()->setCurrentCell(0, ed.columnOf(2));
        EXPECT_FALSE(top->changedNotice()->isVisibleTo(top));
        EXPECT_EQ(Cell(top->grid(), 1, 1), "3");
    });
    list->grid()->setCurrent(17, 0);
    QTest::keyClick(list->grid(), Qt::Key_Return);
    EXPECT_EQ(opened, "Interruzioni:");
    // The bar moved during the run: widths strictly between its start and its end were painted.
    EXPECT_TRUE(std::any_of(barWidths.begin(), barWidths.end(), [](int w) { return w > ui::Px(30) && w < ui::Px(2400); }));
    EXPECT_EQ(program.system.ConditionTable[14], saved14);
    EXPECT_EQ(program.system.ConditionTable[15], saved15);
    EXPECT_EQ(program.system.LinkTable[14][5], 0);
    EXPECT_EQ(program.system.SystemColumnCount, 0);  // the columns of the discarded rule are gone
    EXPECT_FALSE(program.system.ColumnsPresent);
    // ... and so are their counts in the forecast window and the status bar.
    EXPECT_EQ(main.forecastWindow()->Labba[4]->text().trimmed(), "0");
    EXPECT_EQ(main.statusPanel(4)->text(), "Colonne finali = 0");
    EXPECT_EQ(program.conditions.TopPicchettiState, 5);
    EXPECT_FALSE(program.engine.Hooks.ConditionWindowProgress);  // the editor's hook left with it
}

// Forecast mode: the count column is the forecast over the sample, the bar shows the estimate.
TEST_F(EditorPanels, ForecastModeCountsTheSampleAndShowsTheEstimate) {
    program.system.MatchCount = 12;
    program.settings.ImmediateCalculation = 1;
    program.settings.RecalcMode = 2;
    program.flags.ForecastComplete = 1;
    program.system.SystemColumnCount = 1;  // a system in hand: the panel opens with the window
    program.system.SystemColumns.Redim(14, 1);
    core::Multiuso::SampleRow none{}, flat{}, one{};
    for (int m = 1; m <= 13; ++m) flat[static_cast<size_t>(m)] = one[static_cast<size_t>(m)] = 1;
    one[1] = 2;  // one interruption
    program.engine.ForecastSampleColumns = {none, flat, one, none};
    program.engine.ForecastColumnCount = 5;  // two whole passes and one more column
    program.engine.Workers.ColumnForecast = [&p = program]() {
        p.flags.StopCalculation = 0;
        core::CalcoloPrevisione::ShowForecastProgress(p.engine, p.flags);
    };
    ui::GenericConditionEditor ed(program, *cc::GenericKindFor(14));
    auto* v = ed.statistics()->perValueGrid();
    ASSERT_TRUE(ed.statistics()->isVisibleTo(&ed));
    EXPECT_EQ(Cell(v, 0, 0), "Previsioni");
    EXPECT_EQ(Cell(v, 1, 0), " 3");
    EXPECT_EQ(Cell(v, 2, 0), " 2");
    ed.clickCell(0, ed.columnOf(1));
    EXPECT_EQ(ed.progressBar()->width(), ui::Px(2400));
    EXPECT_EQ(Cell(v, 1, 0), " 3");
    EXPECT_EQ(ed.countLabel()->text(), "Previsioni 5");  // the statistics rewrite it after the run
    ed.button(3)->click();
}

// "Calcola Top Picchetti" elaborates the ranking of a window of its own; a close request while it
// runs stops it, writes nothing and is refused once.
TEST_F(EditorPanels, TopPicchettiOfAWindowOfItsOwnComputesAndStops) {
    program.system.MatchCount = 13;
    for (auto& m : program.settings.PicchettoPercentages) m = {0.5f, 0.25f, 0.25f};
    program.system.ConditionTable[1][1] = 1;
    program.system.ConditionTable[1][15] = 2;  // Passo 2: positions 1, 3, .., 13
    program.system.ConditionTable[1][16] = 1;
    program.system.ConditionTable[1][17] = 13;
    ui::GenericConditionEditor ed(program, *cc::GenericKindFor(1));
    auto* top = ed.topPicchetti();
    EXPECT_TRUE(top->windowButton()->isVisibleTo(top));  // the selection window
    // At opening the notice shows alone; the compute button follows the first refresh.
    ASSERT_TRUE(top->changedNotice()->isVisibleTo(top));
    EXPECT_FALSE(top->computeButton()->isVisibleTo(top));
    top->RefreshTopPicchetti();
    ASSERT_TRUE(top->changedNotice()->isVisibleTo(top));
    ASSERT_TRUE(top->computeButton()->isVisibleTo(top));

    bool refused = false;
    QTimer::singleShot(0, [&] {
        ed.button(1)->click();
        refused = ed.result() == 0 && program.conditions.TopPicchettiState == 1;
    });
    top->computeButton()->click();
    EXPECT_TRUE(refused);
    EXPECT_FALSE(std::filesystem::exists(program.ProgramFolder / cc::PerSlotFileName(1, 2, 1, 13)));
    EXPECT_TRUE(top->changedNotice()->isVisibleTo(top));
    EXPECT_FALSE(top->busy());

    top->computeButton()->click();
    EXPECT_TRUE(std::filesystem::exists(program.ProgramFolder / cc::PerSlotFileName(1, 2, 1, 13)));
    EXPECT_FALSE(top->changedNotice()->isVisibleTo(top));
    EXPECT_FALSE(top->computeButton()->isVisibleTo(top));
    EXPECT_EQ(top->title(), "Top Picchetti: Cons. Totale");
    const auto written = cc::LoadPerSlotRanking(program.ProgramFolder, 1, 2, 1, 13);
    for (int rank = 1; rank <= 13; ++rank) {
        EXPECT_EQ(Cell(top->grid(), rank, 1), QString::number(written.Values[static_cast<size_t>(rank - 1)]));
        EXPECT_EQ(Cell(top->grid(), rank, 2), QString::fromStdString(cc::ShareCell(written.Shares[static_cast<size_t>(rank - 1)])));
    }
    ed.button(1)->click();
    EXPECT_EQ(ed.result(), QDialog::Accepted);
}

// A ranking file too large to read is said so when an editor opens, not taken for a missing one
// (which opens quietly); the ranking shows alike either way.
TEST_F(EditorPanels, ATopRankingFileTooLargeToReadIsReportedAtOpening) {
    std::filesystem::create_directories(program.ProgramFolder / "top5");
    {
        std::ofstream f(program.ProgramFolder / "top5" / "top5cond.txt", std::ios::binary);
        f << std::string((2u << 20), '\n');
    }
    QString refusedCell;
    {
        ui::GenericConditionEditor ed(program, *cc::GenericKindFor(14));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].lines[1], "Il file non e stato letto:");
        EXPECT_NE(boxes[0].lines[2].indexOf("top5cond.txt"), -1) << boxes[0].lines[2].toStdString();
        refusedCell = Cell(ed.topPicchetti()->grid(), 1, 1);
        ed.button(3)->click();
    }
    boxes.clear();
    std::filesystem::remove(program.ProgramFolder / "top5" / "top5cond.txt");
    ui::GenericConditionEditor quiet(program, *cc::GenericKindFor(14));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Cell(quiet.topPicchetti()->grid(), 1, 1), refusedCell);
    quiet.button(3)->click();
}

}  // namespace
