#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "../app/ShellFixture.h"
#include "../common/ShownWhole.h"
#include "TopRanking.h"
#include "core/conditions/ConditionKinds.h"
#include "core/conditions/TopFivePlusFive.h"
#include "core/conditions/TopSelection.h"
#include "core/engine/RunEnd.h"
#include "core/forecast/PicchettoRankFiles.h"
#include "core/system/CaricaSistema.h"
#include "platform/printing/EasyPrint.h"
#include "platform/printing/Printer.h"
#include "ui/app/HelpKey.h"
#include "ui/app/Modal.h"
#include "ui/common/Grid.h"
#include "ui/conditions/ConditionEditorTable.h"
#include "ui/conditions/CondizioneSDT.h"
#include "ui/conditions/ConsDifferenziata.h"
#include "ui/conditions/GenericConditionEditor.h"
#include "ui/conditions/TopPicchettiPanel.h"
#include "ui/conditions/CondizioniInGioco.h"
#include "ui/conditions/ProgressFrame.h"
#include "ui/common/Twips.h"
#include "ui/conditions/StatisticsPanel.h"
#include "ui/conditions/Top15.h"
#include "ui/conditions/Top5Picchetti.h"
#include "ui/conditions/ValueGridEditor.h"

namespace cc = core::conditions;

namespace {

class ValueGridWindows : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        core::CaricaSistema::ResetSystem(program.system);
        program.system.MatchCount = 13;
        for (auto& m : program.picchetto.PicchettoValues) m = {50, 30, 20};
        // The rank file of 13 matches: base "1", variant "X", surprise "2".
        std::string ter;
        for (int m = 0; m < 13; ++m) ter += " 1 \r\n 2 \r\n 4 \r\n";
        WriteFile(core::paths::DataFolderName(13) + "/ter.ter", ter);
    }
    void WriteFile(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((program.ProgramFolder / rel).parent_path());
        std::ofstream(program.ProgramFolder / rel, std::ios::binary) << text;
    }
    const cc::ValueGridKind& Kind(const char* name) { return *cc::ValueGridKindFor(name); }
};

TEST_F(ValueGridWindows, PicchettoSumFromTheListFillsTheReachableValuesAndKeepsOnOk) {
    ui::CondizioniInGioco list(program);
    list.show();
    list.grid()->setCurrent(9, 1);  // "Somma picchetto"
    QString title;
    QTimer::singleShot(0, [&] {
        auto* ed = qobject_cast<ui::ValueGridEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(ed, nullptr);
        title = ed->windowTitle();
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(ed->activationBox(c)->isChecked());
        ed->selectKind(3);  // "Somma Totale": 260..650 reachable
        EXPECT_EQ(program.conditions.ConditionToEdit, 4);
        const auto [r, c] = ed->cellOf(259);
        EXPECT_EQ(ed->valueGrid()->backColour(r, c), ui::Grid::kBlack);  // unreachable
        const auto [r2, c2] = ed->cellOf(260);
        EXPECT_EQ(ed->valueGrid()->backColour(r2, c2), 0xFFFFFF);
        ed->modeButton(6)->click();  // "SB"
        ed->modeButton(5)->click();  // "T"
        ed->button(1)->click();
    });
    QTest::keyClick(list.grid(), Qt::Key_Return);
    EXPECT_EQ(title, "Somma Picchetto:");
    const auto& t = program.system.PicchettoSumTable;
    EXPECT_EQ(t[4][259], 0);
    EXPECT_EQ(t[4][260], 1);
    EXPECT_EQ(t[4][650], 1);
    EXPECT_EQ(t[4][651], 0);
    EXPECT_EQ(program.system.ConditionActive[110], 1);
    EXPECT_EQ(program.system.ConditionActive[107], 0);  // left empty: inactive again
    EXPECT_TRUE(program.system.SystemModified);
}

TEST_F(ValueGridWindows, OrderCellsByHeadersAndKeysRunTheCalculationAndAnnullaRestores) {
    program.system.ColumnsPresent = true;
    program.system.SystemColumnCount = 3;
    CountImmediateRuns();
    ui::ValueGridEditor ed(program, Kind("CondizPiccDue"));
    EXPECT_EQ(ed.windowTitle(), "Ordinamento Picchetto:");
    EXPECT_TRUE(ed.progressFrame()->isVisibleTo(&ed));
    ed.ApplyCellAction(0, 3, true);  // the "v" over column 3: values 3, 28, 53, ...
    ed.OnConditionChanged();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(program.system.PicchettoOrderCells[3], 1);
    EXPECT_EQ(program.system.PicchettoOrderCells[478], 1);
    EXPECT_EQ(program.system.PicchettoOrderCells[4], 0);
    ed.valueGrid()->setCurrent(4, 25);  // value 100, the last of its row
    ed.valueGrid()->setFocus();
    QTest::keyClick(ed.valueGrid(), Qt::Key_Space);
    EXPECT_EQ(program.system.PicchettoOrderCells[100], 1);
    EXPECT_EQ(ed.valueGrid()->row(), 5);
    EXPECT_EQ(ed.valueGrid()->col(), 1);
    EXPECT_EQ(runs, 2);
    ed.button(0)->click();  // "Annulla"
    EXPECT_EQ(program.system.PicchettoOrderCells[3], 0);
    EXPECT_EQ(program.system.PicchettoOrderCells[100], 0);
    EXPECT_EQ(program.system.ConditionActive[116], 0);
    EXPECT_TRUE(ed.columnsDiscarded());
}

TEST_F(ValueGridWindows, RecoveryWithoutLevelAsks) {
    ui::ValueGridEditor ed(program, Kind("CondizPiccDue"));
    ed.show();
    ed.modeButton(0)->click();  // "Recupero"
    EXPECT_EQ(ed.modeButton(0)->text(), "Recupero");
    EXPECT_TRUE(ed.levelList()->isVisible());
    ed.ApplyCellAction(2, 2, true);
    answers = {1};  // "Sì": the window stays
    ed.button(1)->click();
    EXPECT_TRUE(ed.isVisible());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 106);
    emit ed.levelList()->activated(3);
    ed.button(1)->click();
    EXPECT_FALSE(ed.isVisible());
    EXPECT_EQ(program.system.PicchettoOrderCells[27], 2);
    EXPECT_EQ(program.system.ConditionLevels[116], 3);
}

TEST_F(ValueGridWindows, DistanceDebugColumnBandAndStatistics) {
    program.system.MatchCount = 3;
    // A picchetto of 3 matches: base "1"; deviations from the rank file.
    std::string ter;
    for (int m = 0; m < 13; ++m) ter += " 1 \r\n 2 \r\n 4 \r\n";
    WriteFile(core::paths::DataFolderName(3) + "/ter.ter", ter);
    // Archive lines: distance fields at characters 84..89.
    std::string archive;
    for (const char* d : {"  12.4", "   7  ", "  12  "}) archive += std::string(83, '1') + d + "\r\n";
    WriteFile("enal/archivio2.cn2", archive);
    program.tables.ArchiveContestCount = 3;
    ui::ValueGridEditor ed(program, Kind("DistanzaPicchetto"));
    ed.show();
    EXPECT_EQ(program.conditions.ConditionToEdit, 148);
    EXPECT_EQ(ed.valueGrid()->text(0, 0), "");  // no "v" in this grid's corner
    auto* panel = ed.findChild<QGroupBox*>("Frame2_1");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->title(), QString::fromUtf8("Debug:    in quale Fascia si trova la vincit\u00e0..?:"));
    EXPECT_TRUE(panel->isAncestorOf(ed.debugGrid()));
    // The pointer over the debug column takes the focus there and makes its row current.
    ed.valueGrid()->setFocus();
    const QRect third = ed.debugGrid()->visualRect(ed.debugGrid()->model()->index(2, 0));
    QMouseEvent move(QEvent::MouseMove, third.center(), ed.debugGrid()->viewport()->mapToGlobal(third.center()), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(ed.debugGrid()->viewport(), &move);
    EXPECT_EQ(ed.focusWidget(), ed.debugGrid());
    EXPECT_EQ(ed.debugGrid()->row(), 2);
    // No debug file: the base column, at distance 0.
    EXPECT_EQ(ed.debugGrid()->text(0, 0), "1");
    EXPECT_EQ(ed.bandLabel()->text(), "Fascia Per%   0");
    ed.editDebugSign(0, '2');
    EXPECT_EQ(ed.debugGrid()->row(), 1);
    ed.editDebugSign(2, 'x');
    EXPECT_EQ(ed.debugGrid()->row(), 0);  // wraps to the first match
    EXPECT_NE(ed.bandLabel()->text(), "Fascia Per%   0");
    ed.toggleStatistics();
    EXPECT_TRUE(ed.statisticsFrame()->isVisible());
    EXPECT_EQ(ed.statisticsGrid()->text(12, 2), "2");  // value 12 in row 12
    EXPECT_EQ(ed.statisticsGrid()->text(12, 4), "0");
    EXPECT_EQ(ed.statisticsGrid()->text(7, 4), "1");
    EXPECT_EQ(ed.statisticsGrid()->text(1, 4), "3");  // never seen: the contest count
    ed.ApplyCellAction(1, 1, true);
    ed.button(1)->click();
    EXPECT_EQ(program.system.PicchettoDistanceAccepted[1], 1);
    EXPECT_EQ(program.system.PicchettoDistanceAccepted[0], 1);  // the base column's band follows
    EXPECT_TRUE(std::filesystem::exists(program.ProgramFolder / "top5/topingiocosr.tx3"));
}

// At 14 matches the program's own rank file orders matches 1 to 13: the base column has no sign
// on match 14.
TEST_F(ValueGridWindows, BaseColumnAtFourteenMatchesLeavesMatchFourteenEmpty) {
    program.system.MatchCount = 14;
    ASSERT_TRUE(core::MovimDeiForm::BuildPicchettoRankFiles(program, program.picchetto, 14));
    ui::ValueGridEditor ed(program, Kind("DistanzaPicchetto"));
    ed.show();
    ed.button(5)->click();
    EXPECT_EQ(ed.debugGrid()->text(0, 0), "1");
    EXPECT_EQ(ed.debugGrid()->text(12, 0), "1");
    EXPECT_EQ(ed.debugGrid()->text(13, 0), "0");
    EXPECT_EQ(program.engine.PicchettoDeviation.PicchettoDeviationTotal, 13 * 900);
}

TEST_F(ValueGridWindows, OrderingViewListsTheRanksAndGreysSignsNotPlayed) {
    program.system.MatchCount = 3;
    for (int i = 1; i <= 9; ++i) program.tables.PicchettoRanks[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i);
    program.system.Forecast[0] = core::ForecastCode::One;
    ui::ValueGridEditor ed(program, Kind("CondizPiccDue"));
    ed.button(5)->click();
    EXPECT_EQ(ed.statisticsFrame()->title(), "Ordinamento");
    EXPECT_EQ(ed.orderingGrid()->text(2, 4), "x");
    EXPECT_EQ(ed.orderingGrid()->text(2, 5), "1");
    EXPECT_EQ(ed.orderingGrid()->foreColour(2, 0), 0xC0C0C0);  // match 1 plays only "1"
    EXPECT_EQ(ed.orderingGrid()->foreColour(1, 0), 0);
}

// The ranking opens beside the value grid and covers none of it: the grid's last column and the help
// button read whole, the window at least its stated width; the statistics shown after it stand in the
// same place.
TEST_F(ValueGridWindows, OrderingStandsBesideTheValueGrid) {
    for (const int matches : {3, 13, 14}) {
        SCOPED_TRACE(matches);
        program.system.MatchCount = matches;
        ui::ValueGridEditor ed(program, Kind("CondizPiccDue"));
        ed.show();
        QApplication::processEvents();
        auto* help = ed.findChild<QToolButton*>("ImageHelp");
        ASSERT_NE(help, nullptr);
        for (const int button : {5, 2}) {
            SCOPED_TRACE(button);
            ed.button(button)->click();
            QApplication::processEvents();
            ASSERT_TRUE(ed.statisticsFrame()->isVisible());
            EXPECT_GE(ed.width(), ui::Px(14580));
            EXPECT_TRUE(test::ShownWhole(*ed.statisticsFrame()));
            EXPECT_TRUE(test::ShownWhole(*ed.valueGrid()));
            EXPECT_TRUE(test::ShownWhole(*help));
            EXPECT_GE(ed.statisticsFrame()->mapTo(&ed, QPoint()).x(), ed.valueGrid()->mapTo(&ed, QPoint(ed.valueGrid()->width(), 0)).x());
        }
        EXPECT_TRUE(test::EveryColumnInView(*ed.statisticsGrid()));
        ed.button(5)->click();
        QApplication::processEvents();
        EXPECT_TRUE(test::EveryColumnInView(*ed.orderingGrid()));
    }
}

TEST_F(ValueGridWindows, OrderingSnapshotRecordsOneLandscapePageAndRestoresTheWindow) {
    program.system.SystemName = "prova";
    ui::ValueGridEditor ed(program, Kind("CondizPiccDue"));
    ed.show();
    ed.preparePrinter = [&](platform::printing::Printer& p) { p.SetPdfOutput(QString::fromStdString((program.ProgramFolder / "x.pdf").string())); };
    std::vector<QString> texts;
    int pictures = 0, pages = 0;
    ed.showPreview = [&](platform::printing::EasyPrint& print) {
        pages = print.PagineTotAnteprima();
        for (const auto& c : print.RecordedPages().front().Param) {
            if (c.Comando == platform::printing::kCmdPrintLeft) texts.push_back(c.P3.toString());
            if (c.Comando == platform::printing::kCmdPrintPicture) ++pictures;
        }
        EXPECT_FALSE(ed.button(1)->isVisible());  // the snapshot has no buttons
    };
    ed.button(4)->click();
    EXPECT_EQ(pages, 1);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Nome Sistema = prova");
    EXPECT_EQ(pictures, 1);
    EXPECT_TRUE(ed.button(1)->isVisible());
}

TEST_F(ValueGridWindows, SignFiguresEditOneSizeAndOkKeeps) {
    ui::CondizioneSDT ed(program, nullptr, 1);  // doubles
    ed.show();
    EXPECT_EQ(ed.figureBase(), 90);
    EXPECT_EQ(ed.grid()->text(1, 0), "Doppie x");
    ed.clickCell(1, 3);  // slot 91, value 2
    EXPECT_EQ(program.system.ConditionTable[91][2], 1);
    ed.button(1)->click();
    EXPECT_FALSE(ed.isVisible());
    EXPECT_EQ(program.system.ConditionActive[91], 1);
    EXPECT_EQ(program.system.ConditionActive[90], 0);
    EXPECT_EQ(program.system.ConditionTable[90][15], 0);  // empty slot: no window either
    EXPECT_EQ(program.system.ConditionTable[91][17], 13);
    EXPECT_TRUE(program.system.SystemModified);
}

// The Passo, Da and A lists stand at least at their own least height, and the window keeps its
// heights with the statistics hidden and shown.
TEST_F(ValueGridWindows, SignFiguresListsKeepTheirLeastHeight) {
    for (const int matches : {3, 13, 14}) {
        SCOPED_TRACE(matches);
        program.system.MatchCount = matches;
        ui::CondizioneSDT ed(program);
        ed.show();
        QApplication::processEvents();
        for (int r = 0; r < 4; ++r)
            for (int i = 0; i < 3; ++i) {
                QComboBox* box = ed.windowBox(r, i);
                EXPECT_GE(box->height(), box->minimumSizeHint().height()) << r << " " << i;
                EXPECT_TRUE(test::ShownWhole(*box)) << r << " " << i;
            }
        EXPECT_EQ(ed.height(), ui::Px(7470));
        ed.button(2)->click();
        QApplication::processEvents();
        EXPECT_EQ(ed.height(), ui::Px(9750));
        EXPECT_TRUE(test::ShownWhole(*ed.windowBox(3, 2)));
        ed.button(2)->click();
        QApplication::processEvents();
        EXPECT_EQ(ed.height(), ui::Px(7470));
    }
}

// F1 and the help picture open the sign figures' own page, not the contents.
TEST_F(ValueGridWindows, SignFiguresOpenTheirOwnHelpPage) {
    ui::CondizioneSDT ed(program, nullptr, 0);
    ed.show();
    EXPECT_EQ(ui::HelpTopicOf(ed.grid()), 2520);
    opened.clear();
    ed.findChild<QToolButton*>("ImageHelp")->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("help/2520.html")) << opened[0].toString().toStdString();
    EXPECT_TRUE(std::filesystem::is_regular_file(opened[0].toLocalFile().toStdString()));
    ed.button(3)->click();
}

// Every editor with a list of variants, opened by name, shows first the row its opener hands it
// (the result check, the links and the performance window open them so); the kind's first slot
// alone would show row 0.
TEST_F(ValueGridWindows, EditorsOpenedByNameShowTheRowTheyAreHanded) {
    struct Case {
        const char* window;
        int conditionToEdit, firstRow, shown;
        std::function<int(QWidget*)> row;
    };
    const Case cases[] = {
        {"CondizioneDoppio", 8, 2, 2, [](QWidget* w) { return qobject_cast<ui::GenericConditionEditor*>(w)->subRule(); }},
        {"CondizioneSDT", 86, 1, 90, [](QWidget* w) { return qobject_cast<ui::CondizioneSDT*>(w)->figureBase(); }},
        {"ConsDifferenziata", 103, 2, 2, [](QWidget* w) { return qobject_cast<ui::ConsDifferenziata*>(w)->chosenSign(); }},
        {"CondizPicchetto", 107, 3, 3, [](QWidget* w) { return qobject_cast<ui::ValueGridEditor*>(w)->condition(); }},
        {"CondizRitardi", 1, 4, 3, [](QWidget* w) { return qobject_cast<ui::ValueGridEditor*>(w)->condition(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        program.conditions.ConditionToEdit = c.conditionToEdit;
        int shown = -1;
        QTimer::singleShot(0, [&] {
            auto* ed = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(ed, nullptr);
            shown = c.row(ed);
            ed->reject();
        });
        ASSERT_TRUE(ui::OpenConditionEditorWindow(program, c.window, nullptr, c.firstRow));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(program.system.PrintResult, 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the editor closed";
    }
}

// A first row with a window of its own opens on the notice alone; selecting another row and back
// brings the compute button along (no ranking of that window yet).
TEST_F(ValueGridWindows, SignFiguresOpenOnARowOfItsOwnWithTheNoticeAlone) {
    auto& row = program.system.ConditionTable[86];
    row[15] = 2;
    row[16] = 1;
    row[17] = 13;
    ui::CondizioneSDT ed(program);
    ed.show();
    ASSERT_EQ(ed.currentSlot(), 86);
    auto* top = ed.topPicchetti();
    EXPECT_TRUE(top->changedNotice()->isVisibleTo(top));
    EXPECT_FALSE(top->computeButton()->isVisibleTo(top));
    ed.setRow(1);  // standard window: the default ranking, no notice
    EXPECT_FALSE(top->changedNotice()->isVisibleTo(top));
    EXPECT_FALSE(top->computeButton()->isVisibleTo(top));
    ed.setRow(0);
    EXPECT_TRUE(top->changedNotice()->isVisibleTo(top));
    EXPECT_TRUE(top->computeButton()->isVisibleTo(top));
}

TEST_F(ValueGridWindows, SignFiguresStatisticsShowTheirGrids) {
    ui::CondizioneSDT ed(program);
    ed.show();
    ed.button(2)->click();  // "Statistiche"
    ASSERT_TRUE(ed.statistics()->isVisible());
    auto* values = ed.statistics()->perValueGrid();
    EXPECT_EQ(values->rowCount(), 15);  // the values 0..13
    EXPECT_EQ(values->columnCount(), 7);
    EXPECT_EQ(values->text(0, 0), "Sistema");
    EXPECT_EQ(values->text(0, 6), "Ciclo");
    EXPECT_EQ(values->text(14, 1), "13");
    EXPECT_EQ(ed.statistics()->perYearGrid()->columnCount(), 10);  // the values 0..8 by year
    // A key released on the size grid picks the size under its cursor.
    ASSERT_EQ(ed.figureBase(), 86);
    QTest::keyClick(ed.sizeGrid(), Qt::Key_Down);
    EXPECT_EQ(ed.figureBase(), 90);
    EXPECT_EQ(ed.grid()->text(0, 0), "Doppie 1");
}

// Editors whose statistics open with them when the system holds columns: closing the panel and
// opening it again resizes the window and leaves every button where it stood.
TEST_F(ValueGridWindows, StatisticsOpenedAtLoadComeAndGoWithoutMovingAButton) {
    program.system.SystemColumnCount = 3;
    using Open = std::function<std::unique_ptr<QWidget>()>;
    const std::pair<const char*, Open> editors[] = {
        {"sign figures", [this] { return std::make_unique<ui::CondizioneSDT>(program); }},
        {"picchetto sum", [this] { return std::make_unique<ui::ValueGridEditor>(program, Kind("CondizPicchetto")); }},
        {"picchetto order", [this] { return std::make_unique<ui::ValueGridEditor>(program, Kind("CondizPiccDue")); }},
        {"picchetto distance", [this] { return std::make_unique<ui::ValueGridEditor>(program, Kind("DistanzaPicchetto")); }},
    };
    // Each visible button's place by its name, as "x,y".
    const auto places = [](QWidget& w) {
        std::map<std::string, std::string> at;
        for (auto* b : w.findChildren<QPushButton*>())
            if (b->isVisible()) {
                const QPoint p = b->mapTo(&w, QPoint(0, 0));
                at[b->objectName().toStdString()] = std::to_string(p.x()) + "," + std::to_string(p.y());
            }
        return at;
    };
    for (const auto& [name, open] : editors) {
        SCOPED_TRACE(name);
        auto w = open();
        w->show();
        QApplication::processEvents();
        auto* statistics = w->findChild<QPushButton*>("Cancella2");
        auto* search = w->findChild<QPushButton*>("Cancella6");
        ASSERT_TRUE(search->isVisible());  // the panel is open
        const auto opened = places(*w);
        const QSize openedSize = w->size();
        statistics->click();
        QApplication::processEvents();
        ASSERT_FALSE(search->isVisible());
        EXPECT_NE(w->size(), openedSize);
        for (const auto& [b, at] : places(*w)) EXPECT_EQ(at, opened.at(b)) << b;
        statistics->click();
        QApplication::processEvents();
        EXPECT_EQ(places(*w), opened);
        EXPECT_EQ(w->size(), openedSize);
    }
}

TEST_F(ValueGridWindows, TopPicchettiSelectionAveragesAndAppliesOnClose) {
    const std::string data = core::paths::DataFolderName(13) + "/";
    std::string tech, saved;
    for (int m = 0; m < 13; ++m) {
        tech += " 40 , 30 , 30 \r\n";
        saved += " 45 , 30 , 25 \r\n";
    }
    WriteFile(data + "picchetto.qmg", tech);
    WriteFile(data + "PN2.qm2", saved);
    ui::Top5Picchetti w(program);
    EXPECT_TRUE(w.box(1)->isChecked());
    EXPECT_TRUE(w.box(2)->isEnabled());
    EXPECT_FALSE(w.box(3)->isEnabled());
    EXPECT_FALSE(std::filesystem::exists(program.ProgramFolder / data / "PN3.qm2"));
    w.box(2)->setChecked(true);
    EXPECT_EQ(w.grid()->text(1, 2), "42");
    EXPECT_EQ(w.grid()->text(1, 4), "28");
    w.box(1)->setChecked(false);
    w.box(2)->setChecked(false);  // nothing left: the technical picchetto again
    EXPECT_TRUE(w.box(1)->isChecked());
    EXPECT_EQ(w.grid()->text(1, 2), "40");
    w.box(2)->setChecked(true);
    w.button(0)->click();  // " Annulla " still applies the average
    EXPECT_FLOAT_EQ(program.settings.PicchettoPercentages[0][0], 0.42f);
    EXPECT_FALSE(std::filesystem::exists(program.ProgramFolder / "top5/Top5.txt"));
}

}  // namespace

namespace {

class Top15Window : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        core::CaricaSistema::ResetSystem(program.system);
        program.system.MatchCount = 3;
    }
    // Every slot ranks 3 first, 4 second, 2 third.
    void WriteRanking() { test::WriteTopRanking(program.ProgramFolder); }
};

// Without a ranking the notice shows and the window never does: it neither shows nor waits for a
// close. Any answer but "No" (a notice closed with its close button among them) opens the Top
// Picchetti selection as the program opens its dialogs, so an opening with no one to answer ends.
TEST_F(Top15Window, WithoutRankingTheNoticeShowsAndTheWindowNeverDoes) {
    QStringList opened;
    ui::SetModalRunner([&](QDialog& dialog) { opened << dialog.objectName(); });
    // A selection that ran a loop of its own would wait for ever here: it is closed, and the check tells.
    QTimer rescue;
    rescue.setInterval(100);
    QObject::connect(&rescue, &QTimer::timeout, [] {
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
    rescue.start();
    const std::vector<std::pair<std::deque<int>, QStringList>> cases = {
        {{2}, {}},                   // "No"
        {{1}, {"Top5Picchetti"}},    // "Sì"
        {{}, {"Top5Picchetti"}},     // closed with the title bar's button
    };
    for (const auto& [given, selection] : cases) {
        SCOPED_TRACE(given.empty() ? -1 : given.front());
        answers = given;
        boxes.clear();
        opened.clear();
        ui::Top15 w(program);
        EXPECT_FALSE(w.loaded());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Top Picchetti non Elaborata:");
        EXPECT_EQ(opened, selection);
        w.show();
        EXPECT_FALSE(w.isVisible());
        bool waited = false;
        QTimer::singleShot(0, &w, [&] {
            waited = true;
            w.done(QDialog::Rejected);
        });
        EXPECT_EQ(w.exec(), QDialog::Rejected);
        EXPECT_FALSE(waited);
    }
}

TEST_F(Top15Window, LimitsFollowTheirPartnersColumnRanksAndSavedStatistics) {
    WriteRanking();
    ui::Top15 w(program);
    ASSERT_TRUE(w.loaded());
    EXPECT_EQ(w.featureGrid()->text(1, 1), "3");
    EXPECT_EQ(w.featureGrid()->text(95, 2), "4");
    EXPECT_EQ(program.system.TopFivePlusFiveActive, 1);  // unconfigured: opens activated
    // A minimum under an empty maximum takes the maximum along; an empty maximum empties the minimum.
    w.chooseMin(2, 6);
    EXPECT_EQ(program.system.TopFivePlusFiveRankMin[2], 5);
    EXPECT_EQ(program.system.TopFivePlusFiveRankMax[2], 5);
    w.chooseMax(2, 0);
    EXPECT_EQ(program.system.TopFivePlusFiveRankMin[2], 0);
    EXPECT_EQ(program.system.TopFivePlusFiveRankMax[2], 1000);
    w.chooseMax(1, 4);  // rank 1 at most 3
    // The winning column, typed: "CV" fills once every match has a sign.
    w.editColumn(0, '1');
    w.editColumn(1, 'x');
    EXPECT_EQ(w.featureGrid()->text(6, 11), "");
    w.editColumn(2, '2');
    EXPECT_EQ(w.columnGrid()->text(2, 0), "2");
    EXPECT_EQ(w.columnGrid()->row(), 0);  // wrapped
    EXPECT_FALSE(w.featureGrid()->text(6, 11).isEmpty());
    // The selection is locked: a click chooses nothing; "Selez.Tutti" does.
    w.toggleFeature(1);
    EXPECT_EQ(program.system.TopFivePlusFiveSelected[1], 0);
    w.button(8)->click();
    EXPECT_EQ(w.countLabel()->text(), " 95");
    EXPECT_EQ(program.system.TopFivePlusFiveSelected[97], 97);
    answers = {1};
    w.button(6)->click();  // "<- Salva CV"
    ASSERT_EQ(w.statisticsGrid()->columnCount(), 2);
    EXPECT_EQ(w.statisticsGrid()->text(2, 1), "");  // rank 2 has no limit
    EXPECT_FALSE(w.statisticsGrid()->text(1, 1).isEmpty());
    w.button(1)->click();  // "OK"
    EXPECT_EQ(program.system.TopFivePlusFiveActive, 1);
    const auto st = core::Top15::ReadWindowState(program.ProgramFolder);
    ASSERT_TRUE(st);
    EXPECT_EQ(st->Column[3], 3);
    EXPECT_EQ(st->ChosenCount, 95);
}

// Forecast mode: the window opens on "Previsioni" and the estimate a change starts draws its bar and
// its "Previsione" count into the window, as in every condition window.
TEST_F(Top15Window, AnEstimateShowsItsProgressInTheWindow) {
    WriteRanking();
    program.settings.ImmediateCalculation = 1;
    program.settings.RecalcMode = 2;
    program.flags.ForecastComplete = 1;
    program.engine.ForecastColumnCount = 77;
    int runs = 0;
    program.engine.Workers.ColumnForecast = [&runs, &p = program]() {
        ++runs;
        p.flags.StopCalculation = 0;
        p.engine.ForecastColumnCount = 4321;
        core::CalcoloPrevisione::ShowForecastProgress(p.engine, p.flags);
    };
    ui::Top15 w(program);
    ASSERT_TRUE(w.loaded());
    auto* frame = w.progressFrame();
    ASSERT_TRUE(frame->isVisibleTo(&w));
    EXPECT_EQ(frame->countLabel()->text(), "Previsioni 77");
    w.chooseMax(1, 4);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(frame->countLabel()->text(), "Previsione 4321");
    EXPECT_EQ(frame->bar()->width(), ui::Px(2400));
    w.button(0)->click();
}

TEST_F(Top15Window, AnnullaPutsTheConditionBack) {
    WriteRanking();
    program.system.TopFivePlusFiveActive = 0;
    ui::Top15 w(program);
    w.button(8)->click();
    w.chooseMax(3, 5);
    w.button(3)->click();  // "Azzera" with no run: nothing to stop
    EXPECT_EQ(program.flags.AbortRequest, 0);
    w.button(0)->click();  // " Annulla "
    EXPECT_EQ(program.system.TopFivePlusFiveActive, 0);
    EXPECT_EQ(program.system.TopFivePlusFiveSelected[8], 0);
    EXPECT_EQ(program.system.TopFivePlusFiveRankMax[3], 1000);
    EXPECT_FALSE(std::filesystem::exists(program.ProgramFolder / "top5/topingiocos.tx3"));
}

}  // namespace

// A record the file cannot take is not saved, and the window says why instead of showing the
// statistics as if it had been.
TEST_F(Top15Window, ARecordThatCannotBeSavedIsTold) {
    WriteRanking();
    std::string full;
    std::string ranks;
    for (int f = 1; f <= core::Top15::kFeatures; ++f) ranks += " 1 ";
    for (int r = 0; r < core::Top15::kMaxSavedRecords; ++r) full += ranks + "\r\n23/07\r\n";
    std::ofstream(program.ProgramFolder / "top5/salvacv.tx1", std::ios::binary) << full;
    ui::Top15 w(program);
    ASSERT_TRUE(w.loaded());
    boxes.clear();
    answers = {1, 1};
    w.button(6)->click();  // "<- Salva CV"
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].title, "Avviso:");
    EXPECT_EQ(boxes[1].lines[1], "Statistiche non salvate:");
    EXPECT_NE(boxes[1].lines[2].indexOf("salvacv.tx1"), -1) << boxes[1].lines[2].toStdString();
}
