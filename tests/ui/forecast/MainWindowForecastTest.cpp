// The forecast window inside the main window: opened at start-up, reached from the menus.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "ForecastFixture.h"
#include "core/program/Program.h"
#include "core/conditions/ConditionKinds.h"
#include "ui/conditions/CondizioniInGioco.h"
#include "ui/common/Grid.h"
#include "ui/common/Twips.h"
#include "ui/forecast/Pronostico.h"
#include "ui/main/QMRPelvano.h"

using Menu = ui::QMRPelvano::Menu;

namespace {

class MainWindowForecast : public test::ForecastFixture {};

TEST_F(MainWindowForecast, StartUpOpensTheForecastWindowAndTheMenusReachTheDialogs) {
    ui::QMRPelvano window(program);
    window.show();
    window.startUp();
    ui::Pronostico* forecast = window.forecastWindow();
    ASSERT_NE(forecast, nullptr);
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 2) << "the conditions list and the forecast window";
    EXPECT_EQ(forecast->MSFlPicchetto->rowCount(), 14);
    EXPECT_EQ(program.forecast.DataFolder, "Picchetto\\");

    window.menuItem(Menu::Condizioni, 2)->trigger();
    window.menuItem(Menu::Condizioni, 9)->trigger();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "Statist26");
    EXPECT_EQ(shown[1], "Pronostico2");

    window.menuItem(Menu::MenuColVincenti, 4)->trigger();
    EXPECT_TRUE(forecast->musicPanelOpen());
    EXPECT_FALSE(window.menuItem(Menu::MenuColVincenti, 4)->isEnabled());
    forecast->CalcSviluppo[11]->click();
    EXPECT_TRUE(window.menuItem(Menu::MenuColVincenti, 4)->isEnabled());

    // "Stat." opens the sign statistics as a second child window, once.
    forecast->CalcSviluppo[1]->click();
    forecast->CalcSviluppo[1]->click();
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 3);

    // Switching to 12 hides the crossword item.
    forecast->SetMatchCountText(12);
    EXPECT_FALSE(window.menuItem(Menu::Condizioni, 5)->isVisible());
}

// Inside the main window nothing holds the forecast window at its least size: the music button's
// resize alone decides whether the counters, the buttons and the panel's notice read in full.
TEST_F(MainWindowForecast, MusicPanelNeverSquashesTheWindow) {
    ui::QMRPelvano window(program);
    window.show();
    window.startUp();
    ui::Pronostico* forecast = window.forecastWindow();
    ASSERT_NE(forecast, nullptr);
    const int startHeight = forecast->height();
    auto fitsItsLayout = [&] {
        QApplication::processEvents();
        for (QWidget* frame : {static_cast<QWidget*>(forecast->Frame2[0]), static_cast<QWidget*>(forecast->Frame2[2])}) {
            EXPECT_GE(frame->height(), frame->minimumSizeHint().height()) << frame->objectName().toStdString();
        }
        EXPECT_GE(forecast->FramIL9->height(), forecast->FramIL9->minimumSizeHint().height());
        if (forecast->LabMusica->isVisible()) {
            EXPECT_GE(forecast->LabMusica->height(), forecast->LabMusica->heightForWidth(forecast->LabMusica->width()));
        }
    };
    fitsItsLayout();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        forecast->CalcSviluppo[11]->click();
        ASSERT_TRUE(forecast->musicPanelOpen());
        EXPECT_GE(forecast->height(), ui::Px(8800));
        fitsItsLayout();
        forecast->CalcSviluppo[11]->click();
        EXPECT_EQ(forecast->height(), startHeight);
        fitsItsLayout();
    }
}

TEST_F(MainWindowForecast, EveryMatchInSightAndTeamsLevelWithTheirSigns) {
    ui::QMRPelvano window(program);
    window.show();
    window.startUp();
    ui::Pronostico* forecast = window.forecastWindow();
    ASSERT_NE(forecast, nullptr);
    QWidget* frame = forecast->parentWidget();
    // The size a restart put back, shorter than the window needs.
    frame->resize(785, 530);
    QApplication::processEvents();
    const int n = program.system.MatchCount;
    for (ui::Grid* g : {forecast->MSFlSquadrea, forecast->MSFlPicchetto}) {
        EXPECT_LE(g->rowViewportPosition(n - 1) + g->rowHeight(n - 1), g->viewport()->height()) << g->objectName().toStdString();
        EXPECT_EQ(g->verticalScrollBar()->value(), 0);
    }
    EXPECT_TRUE(forecast->FramIL9->isVisible());
    EXPECT_GE(forecast->FramIL9->height(), forecast->FramIL9->minimumSizeHint().height());
    // Scrolled either way, the teams stay level with their signs.
    forecast->MSFlPicchetto->verticalScrollBar()->setValue(1);
    EXPECT_EQ(forecast->MSFlSquadrea->verticalScrollBar()->value(), forecast->MSFlPicchetto->verticalScrollBar()->value());
    // Without a formula the matches are numbered by the slip rows the slip puts them on, 1 to n.
    program.system.FormulaRows = {};
    forecast->SystemLoaded();
    EXPECT_EQ(forecast->MSFlSquadrea->text(0, 0), " 1");
    EXPECT_EQ(forecast->MSFlSquadrea->text(n - 1, 0), QString::number(n));
}

// Started at 14, switched to 13 and left by the exit, the program comes back at 13 with the window
// at its stored place: the window is as large as before, every match in sight, and a click on the
// last team scrolls neither grid, so each team stays beside its own signs.
TEST_F(MainWindowForecast, RestartAtThirteenShowsEveryMatchWithTeamsBesideTheirSigns) {
    QSize firstSize;
    {
        ui::QMRPelvano window(program);
        window.show();
        window.startUp();
        ui::Pronostico* forecast = window.forecastWindow();
        ASSERT_NE(forecast, nullptr);
        forecast->SetMatchCountText(13);
        forecast->parentWidget()->move(30, 20);
        QApplication::processEvents();
        firstSize = forecast->size();
        answers = {2};  // the exit's save question: "No"
        window.close();
    }
    core::Program next;
    next.ProgramFolder = program.ProgramFolder;
    next.ShippedDataFolder = program.ShippedDataFolder;
    ui::QMRPelvano window(next);
    window.show();
    window.startUp();
    ui::Pronostico* forecast = window.forecastWindow();
    ASSERT_NE(forecast, nullptr);
    ASSERT_EQ(next.system.MatchCount, 13);
    EXPECT_EQ(forecast->parentWidget()->pos(), QPoint(30, 20));
    QApplication::processEvents();
    EXPECT_GE(forecast->height(), firstSize.height());
    ui::Grid* teams = forecast->MSFlSquadrea;
    ui::Grid* signs = forecast->MSFlPicchetto;
    auto rowTop = [&](ui::Grid* g, int r) { return g->viewport()->mapTo(forecast, QPoint(0, g->rowViewportPosition(r))).y(); };
    auto expectInLine = [&] {
        for (ui::Grid* g : {teams, signs}) {
            SCOPED_TRACE(g->objectName().toStdString());
            ASSERT_EQ(g->rowCount(), 13);
            for (int r = 0; r < 13; ++r) {
                EXPECT_GE(g->rowViewportPosition(r), 0) << r;
                EXPECT_LE(g->rowViewportPosition(r) + g->rowHeight(r), g->viewport()->height()) << r;
            }
        }
        for (int r = 0; r < 13; ++r) EXPECT_EQ(rowTop(teams, r), rowTop(signs, r)) << r;
    };
    expectInLine();
    QTest::mouseClick(teams->viewport(), Qt::LeftButton, {}, teams->visualRect(teams->model()->index(12, 1)).center());
    QTest::mouseClick(teams->viewport(), Qt::LeftButton, {}, teams->visualRect(teams->model()->index(12, 2)).center());
    expectInLine();
    // The match numbers stay in sight beside the names.
    EXPECT_EQ(teams->horizontalScrollBar()->value(), 0);
}

TEST_F(MainWindowForecast, MatchCountSwitchDrivesTheInternetUpdateCrosswordAndFuturo) {
    ui::QMRPelvano window(program);
    window.show();
    window.startUp();
    ui::Pronostico* forecast = window.forecastWindow();
    ASSERT_NE(forecast, nullptr);
    ui::CondizioniInGioco* list = nullptr;
    for (QMdiSubWindow* sub : window.mdiArea()->subWindowList())
        if (auto* l = qobject_cast<ui::CondizioniInGioco*>(sub->widget())) list = l;
    ASSERT_NE(list, nullptr);
    const auto& futuro = core::conditions::ListCellAt(core::conditions::kFuturoRow, 0);
    auto futuroText = [&] { return list->grid()->text(futuro.row, futuro.col); };
    QAction* internet = window.toolButton("Collegamen");
    QAction* crossword = window.toolButton("CruciverbaS");
    EXPECT_TRUE(internet->isEnabled());
    EXPECT_TRUE(crossword->isVisible());

    struct Step { int count; bool internet, crossword; const char* futuro; };
    const Step steps[] = {
        {13, true, true, "Futuro"},
        {12, false, false, "Futuro"},  // the crossword goes, the Internet update is off, Futuro stays
        {11, false, false, ""},
        {13, true, false, "Futuro"},  // back up: the Internet update returns, the crossword does not
        {14, true, false, "Futuro"},
    };
    program.system.ConditionActive[111] = 1;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.count);
        shown.clear();
        forecast->SetMatchCountText(s.count);
        EXPECT_EQ(shown, (QStringList{"Top5Picchetti", "ProArchivio"})) << "the Top Picchetti selection, then the archive in use";
        EXPECT_EQ(internet->isEnabled(), s.internet);
        EXPECT_EQ(crossword->isVisible(), s.crossword);
        EXPECT_EQ(window.menuItem(Menu::Condizioni, 5)->isVisible(), s.crossword);
        EXPECT_EQ(futuroText(), s.futuro);
    }
    EXPECT_EQ(program.system.ConditionActive[111], 0);  // cleared at 11
    shown.clear();
    forecast->SetMatchCountText(14);  // the count in play: only the layout runs
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(forecast->FramIL9->isVisibleTo(forecast));
}

}  // namespace
