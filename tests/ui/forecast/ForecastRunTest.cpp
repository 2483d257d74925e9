// The forecast window inside the running program: its counters after a load, a reset, a discard
// and a run; its own progress panel and stop button during "Sviluppo"; the re-work mode of the
// system manager; what "Imposta sistema" shows there; the sign statistics window after a run; and
// the pointer put back on the expansion button when the dialogs that prepare a run close.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "../../core/system/SystemFixture.h"
#include "ForecastFixture.h"
#include "core/app/CostText.h"
#include "core/program/Program.h"
#include "core/system/CaricaSistema.h"
#include "ui/check/CheckWindows.h"
#include "ui/check/Video.h"
#include "ui/common/Grid.h"
#include "ui/forecast/Allarme.h"
#include "ui/forecast/Pronostico.h"
#include "ui/forecast/PronosticoFreq.h"
#include "ui/main/QMRPelvano.h"
#include "ui/system/GestioneSistemi.h"
#include "ui/system/Sviluppatore.h"

using Menu = ui::QMRPelvano::Menu;

namespace {

class ForecastRun : public test::ForecastFixture {
protected:
    // The program after its start-up, at `matches` matches, every match a triple, with rank files.
    void Start(int matches) {
        window = std::make_unique<ui::QMRPelvano>(program);
        window->show();
        window->startUp();
        ui::InstallCheckWindows(*window, program);
        forecast = window->forecastWindow();
        ASSERT_NE(forecast, nullptr);
        PrepareRun(matches);
    }
    void PrepareRun(int matches) {
        program.system.MatchCount = matches;
        for (auto& code : program.system.Forecast) code = core::ForecastCode::Triple;
        program.flags.ForecastComplete = 1;
        WriteRankFiles(matches);
    }
    void SaveSystem(const std::string& name, int columns) {
        systemtest::SaveColumnSystem(program.ProgramFolder, name, "Colonnare", columns);
    }
    // Runs `action` on the next modal dialog once its exec() is running.
    template <class Dialog> void WhenShown(std::function<void(Dialog&)> action) {
        QTimer::singleShot(0, [action] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            action(*dialog);
            if (dialog->isVisible()) dialog->close();
        });
    }
    QString Labba(int i) const { return forecast->Labba[static_cast<std::size_t>(i)]->text(); }
    QString Status() const { return window->statusPanel(4)->text(); }
    ui::Video* VideoWindow() const { return window->mdiArea()->findChild<ui::Video*>(); }
    QPoint StatButton() const { return *ui::Allarme::StatButtonPoint(forecast); }

    std::unique_ptr<ui::QMRPelvano> window;
    ui::Pronostico* forecast = nullptr;
};

// What the panel showed while the run yielded.
struct DuringRun {
    bool seen = false, stopShown = false, barShown = false, captionShown = false;
    bool menusLocked = false, itemLocked = false, toolbarLocked = false, runButtonLocked = false;
    bool gridFrozen = false, listFrozen = false, formulaLocked = false;
    int bar = 0;
    QString accepted;
};

TEST_F(ForecastRun, F5PaintsTheForecastPanelAndItsStopButtonEndsTheRun) {
    Start(12);  // 531,441 columns: several progress points
    EXPECT_FALSE(forecast->CalcSviluppo[2]->isVisible()) << "the stop button shows only during a run";
    DuringRun seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (program.flags.ExpansionRunning != 1 || seen.seen || forecast->PictCalcolo->value() <= 30) return;
        seen.seen = true;
        seen.stopShown = forecast->CalcSviluppo[2]->isVisible();
        seen.barShown = forecast->PictCalcolo->isVisible();
        seen.captionShown = forecast->Label1[2]->isVisible();
        seen.bar = forecast->PictCalcolo->value();
        seen.accepted = Labba(4);
        seen.menusLocked = !window->topMenu(Menu::MenuFile)->menuAction()->isEnabled();
        seen.itemLocked = !window->menuItem(Menu::MenuFile, 1)->isEnabled();
        seen.toolbarLocked = !window->toolBar()->isEnabled();
        seen.runButtonLocked = !forecast->CalcSviluppo[0]->isEnabled() && !forecast->CalcSviluppo[4]->isEnabled();
        seen.gridFrozen = !forecast->Frame2[1]->isEnabled();
        seen.listFrozen = !forecast->CombInGioco->isEnabled();
        seen.formulaLocked = !forecast->Command1->isEnabled();
        QTest::mouseClick(forecast->CalcSviluppo[2], Qt::LeftButton);
    });
    poll.start(0);
    window->menuItem(Menu::Condizioni, 3)->trigger();
    poll.stop();

    ASSERT_TRUE(seen.seen);
    EXPECT_TRUE(seen.stopShown);
    EXPECT_TRUE(seen.barShown);
    EXPECT_TRUE(seen.captionShown);
    EXPECT_GT(seen.bar, 30);
    EXPECT_LT(seen.bar, 4000);
    EXPECT_GT(seen.accepted.trimmed().toInt(), 0) << seen.accepted.toStdString();
    EXPECT_TRUE(seen.menusLocked);
    EXPECT_TRUE(seen.itemLocked) << "a locked item's shortcut starts nothing";
    EXPECT_TRUE(seen.toolbarLocked);
    EXPECT_TRUE(seen.runButtonLocked);
    EXPECT_TRUE(seen.gridFrozen);
    EXPECT_TRUE(seen.listFrozen);
    EXPECT_TRUE(seen.formulaLocked);

    // Stopped: no columns, the counters at 0, the panel and the stop button gone, all unlocked.
    EXPECT_EQ(program.flags.StopCalculation, 1);
    EXPECT_EQ(program.flags.AbortRequest, 200);
    EXPECT_EQ(program.system.SystemColumnCount, 0);
    EXPECT_EQ(Labba(4), "0");
    EXPECT_EQ(Labba(12), "0");
    EXPECT_EQ(Status(), "Colonne finali =  0 + 0");
    EXPECT_FALSE(forecast->CalcSviluppo[2]->isVisible());
    EXPECT_FALSE(forecast->PictCalcolo->isVisible());
    EXPECT_FALSE(forecast->Label1[2]->isVisible());
    EXPECT_TRUE(window->topMenu(Menu::MenuFile)->menuAction()->isEnabled());
    EXPECT_TRUE(window->menuItem(Menu::MenuFile, 1)->isEnabled());
    EXPECT_TRUE(window->toolBar()->isEnabled());
    EXPECT_TRUE(forecast->CalcSviluppo[0]->isEnabled());
    EXPECT_TRUE(forecast->Frame2[1]->isEnabled());
    EXPECT_TRUE(forecast->CombInGioco->isEnabled());
    EXPECT_TRUE(forecast->Command1->isEnabled());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ForecastRun, AnEditOfTheGridRunsAtOnceWithTheMatchCountListLocked) {
    Start(12);
    program.settings.ImmediateCalculation = 1;
    program.settings.RecalcMode = 1;
    bool seen = false, listLocked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (program.flags.ExpansionRunning != 1 || seen) return;
        seen = true;
        listLocked = !forecast->CombInGioco->isEnabled();
        QTest::mouseClick(forecast->CalcSviluppo[2], Qt::LeftButton);
    });
    poll.start(0);
    // Match 1 loses its "1": a double, 2 * 3^11 columns to walk.
    forecast->MSFlPicchetto->setCurrent(0, 0);
    forecast->MSFlPicchetto_Click();
    poll.stop();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(listLocked) << "a switch of the count would pull the forecast from under the run";
    EXPECT_EQ(program.flags.AbortRequest, 0);  // the stop was taken and cleared
    EXPECT_TRUE(forecast->CombInGioco->isEnabled());
}

TEST_F(ForecastRun, CountersFollowARunADiscardAResetAndALoad) {
    Start(3);
    program.settings.ImmediateCalculation = 0;
    window->menuItem(Menu::Condizioni, 3)->trigger();
    ASSERT_EQ(program.system.SystemColumnCount, 27);
    EXPECT_EQ(Labba(4), " 27");
    EXPECT_EQ(Labba(3), " 0");
    EXPECT_EQ(Labba(12), " 0");
    EXPECT_EQ(Labba(2), "13,50");
    EXPECT_EQ(Labba(8), "0");
    EXPECT_EQ(Labba(9), "0");
    EXPECT_EQ(Status(), "Colonne finali =  27 + 0");
    EXPECT_FALSE(forecast->PictCalcolo->isVisible());

    // A changed sign discards the columns: every count and the cost back to "0".
    const QRect cell = forecast->MSFlPicchetto->visualRect(forecast->MSFlPicchetto->model()->index(0, 0));
    QTest::mouseClick(forecast->MSFlPicchetto->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(program.system.SystemColumnCount, 0);
    for (int i : {2, 3, 4, 8, 9, 12}) EXPECT_EQ(Labba(i), "0") << i;
    EXPECT_EQ(Status(), "Colonne finali = 0");

    // "Nuovo": the reset system's forecast and counts, the guarantee of the match count.
    answers = {2};  // do not save the changed system
    window->menuItem(Menu::MenuFile, 1)->trigger();
    const QString matches = QString(" %1").arg(program.system.MatchCount);
    EXPECT_EQ(Labba(7), matches);
    EXPECT_EQ(Labba(4), " 0");
    EXPECT_EQ(Labba(12), "");
    // No columns in memory: nothing to pay.
    EXPECT_EQ(Labba(2), QString::fromStdString(core::Midi::FormatCost(0, program.settings.ColumnPrice)));
    EXPECT_EQ(Status(), "Colonne finali =  0 + 0");

    // Opening a system with columns shows them and their cost.
    SaveSystem("colonne", 7);
    program.positions.FormPositions[core::WindowPositionTable::kCloseOnOpenIndex] = 1;
    WhenShown<ui::GestioneSistemi>([](ui::GestioneSistemi& manager) { manager.CommApri->click(); });
    window->menuItem(Menu::MenuFile, 2)->trigger();
    ASSERT_EQ(program.system.SystemName, "colonne");
    EXPECT_EQ(program.system.SystemColumnCount, 7);
    EXPECT_EQ(Labba(2), "3,50");
}

TEST_F(ForecastRun, ReworkModeFreezesTheForecastUntilANormalOpenOrNuovo) {
    Start(14);
    SaveSystem("colonne", 7);
    SaveSystem("altro", 0);
    program.positions.FormPositions[core::WindowPositionTable::kCloseOnOpenIndex] = 1;
    auto openRow = [this](const QString& name, bool rework) {
        WhenShown<ui::GestioneSistemi>([name, rework](ui::GestioneSistemi& manager) {
            for (int r = 0; r < manager.MSFGestioneS->rowCount(); ++r)
                if (manager.MSFGestioneS->text(r, 1) == name) manager.MSFGestioneS->setCurrentCell(r, 1);
            if (rework) manager.CheckRical->click();
            manager.CommApri->click();
        });
        forecast->CalcSviluppo[3]->click();  // " Apri " reaches the same manager
    };

    openRow("colonne", true);
    ASSERT_EQ(program.system.SystemName, "colonne");
    EXPECT_EQ(program.systemRun.ExpandFromColumnFile, 1);
    EXPECT_EQ(forecast->Frame2[1]->title(), "Nella Rielabor. non e possibile modificare il Pronostico:");
    EXPECT_FALSE(forecast->MSFlPicchetto->isEnabled());
    EXPECT_TRUE(forecast->LabRicalcolo->isVisible());
    EXPECT_EQ(QCursor::pos(), StatButton()) << "the manager's close puts the pointer on the expansion button";

    openRow("altro", false);
    EXPECT_EQ(forecast->Frame2[1]->title(), "Pronostico:");
    EXPECT_TRUE(forecast->MSFlPicchetto->isEnabled());
    EXPECT_FALSE(forecast->LabRicalcolo->isVisible());

    openRow("colonne", true);
    ASSERT_FALSE(forecast->MSFlPicchetto->isEnabled());
    answers = {2};
    window->menuItem(Menu::MenuFile, 1)->trigger();
    EXPECT_EQ(forecast->Frame2[1]->title(), "Pronostico:");
    EXPECT_TRUE(forecast->MSFlPicchetto->isEnabled());
    EXPECT_FALSE(forecast->LabRicalcolo->isVisible());
    EXPECT_EQ(program.systemRun.ExpandFromColumnFile, 0);
}

TEST_F(ForecastRun, ImpostaSistemaShowsGuaranteeAndCurrencyAndReloadsTheCalibration) {
    Start(14);
    EXPECT_EQ(forecast->Label1[3]->text(), "Euro") << "the start-up writes the currency";
    EXPECT_EQ(Labba(7), " 14");
    {
        std::ofstream f(program.ProgramFolder / "enal" / "stampaori.txt");
        f << " 11 \r\n 22 \r\n";
    }
    ASSERT_EQ(program.settings.PrintOrientation, 0);
    QCursor::setPos(0, 0);
    WhenShown<ui::Sviluppatore>([](ui::Sviluppatore& dialog) {
        dialog.Text2->setText("Lire");
        dialog.OpOrizVert[1]->click();
        QTest::mouseClick(dialog.Option1[1], Qt::LeftButton, {}, QPoint(4, dialog.Option1[1]->height() / 2));  // one point less than the match count
        dialog.CalcSviluppo[1]->click();
    });
    window->menuItem(Menu::Condizioni, 1)->trigger();
    EXPECT_EQ(program.settings.CurrencyName, "Lire");
    EXPECT_EQ(forecast->Label1[3]->text(), "Lire");
    EXPECT_EQ(Labba(7), QString::number(program.system.GuaranteePoints));
    EXPECT_EQ(program.system.GuaranteePoints, 13);
    EXPECT_EQ(program.calibration.SlipBoxLeft[1][1], 11);
    EXPECT_EQ(program.calibration.SlipBoxTop[1][1], 22);
    EXPECT_EQ(QCursor::pos(), StatButton());
    EXPECT_TRUE(forecast->Frame2[1]->isEnabled());
}

TEST_F(ForecastRun, ImpostaSistemaRunsAtOnceWhenImmediateRealCalculationIsSwitchedOn) {
    Start(3);
    program.settings.ImmediateCalculation = 0;
    program.settings.RecalcMode = 1;
    WhenShown<ui::Sviluppatore>([](ui::Sviluppatore& dialog) {
        dialog.Check8->click();
        dialog.OptImmediato[1]->click();
        dialog.CalcSviluppo[1]->click();
    });
    // The toolbar key shares the menu item's path.
    window->menuItem(Menu::Condizioni, 1)->trigger();
    EXPECT_EQ(program.settings.ImmediateCalculation, 1);
    EXPECT_EQ(program.system.SystemColumnCount, 27);
    EXPECT_EQ(Labba(4), " 27");
    EXPECT_EQ(Status(), "Colonne finali =  27 + 0");
    EXPECT_TRUE(forecast->Frame2[1]->isEnabled());
    EXPECT_TRUE(forecast->CombInGioco->isEnabled());
}

TEST_F(ForecastRun, TheSignStatisticsWindowIsBuiltAgainAfterARunThatWasNotStopped) {
    Start(3);
    program.settings.ShowPicchettoMode = 1;
    ASSERT_EQ(VideoWindow(), nullptr);
    QMdiSubWindow* active = window->mdiArea()->activeSubWindow();
    window->menuItem(Menu::Condizioni, 3)->trigger();
    const QPointer<ui::Video> first = VideoWindow();
    ASSERT_NE(first, nullptr) << "the picchetto display is on: the window shows the new columns";
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(window->mdiArea()->activeSubWindow(), active) << "the user stays where he was";

    // The forecast window's own button reloads it too: a new window on the new columns.
    program.settings.ImmediateCalculation = 0;
    forecast->CalcSviluppo[0]->click();
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(VideoWindow(), nullptr);

    // Orthogonal expansion or the display off: no reload.
    const QPointer<ui::Video> second = VideoWindow();
    program.system.OrthogonalMode = 1;
    window->menuItem(Menu::Condizioni, 3)->trigger();
    EXPECT_EQ(VideoWindow(), second.data());
    program.system.OrthogonalMode = 0;
    program.settings.ShowPicchettoMode = 0;
    window->menuItem(Menu::Condizioni, 3)->trigger();
    EXPECT_EQ(VideoWindow(), second.data());
}

TEST_F(ForecastRun, TheSignStatisticsWindowClosesWithItsFrame) {
    Start(13);
    const auto frames = window->mdiArea()->subWindowList().size();
    for (int round = 0; round < 2; ++round) {
        forecast->CalcSviluppo[1]->click();  // "Stat."
        auto* stats = window->mdiArea()->findChild<ui::PronosticoFreq*>();
        ASSERT_NE(stats, nullptr);
        EXPECT_EQ(window->mdiArea()->subWindowList().size(), frames + 1);
        stats->ComSegno[3]->click();  // "Chiudi"
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // No empty frame is left over the forecast window, and "Stat." opens the window again.
        EXPECT_EQ(window->mdiArea()->subWindowList().size(), frames) << round;
    }
}

TEST_F(ForecastRun, AStoppedRunLeavesTheSignStatisticsWindowAlone) {
    Start(12);
    program.settings.ShowPicchettoMode = 3;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (program.flags.ExpansionRunning == 1 && forecast->CalcSviluppo[2]->isVisible()) forecast->CalcSviluppo[2]->click();
    });
    poll.start(0);
    window->menuItem(Menu::Condizioni, 3)->trigger();
    poll.stop();
    EXPECT_EQ(program.flags.StopCalculation, 1);
    EXPECT_EQ(VideoWindow(), nullptr);
}

TEST_F(ForecastRun, F5WorksWithoutTheForecastWindow) {
    // Before the start-up opens it there is no forecast window: the run still ends and reports.
    window = std::make_unique<ui::QMRPelvano>(program);
    window->show();
    PrepareRun(3);
    ASSERT_EQ(window->forecastWindow(), nullptr);
    window->menuItem(Menu::Condizioni, 3)->trigger();
    EXPECT_EQ(program.system.SystemColumnCount, 27);
    EXPECT_EQ(Status(), "Colonne finali =  27 + 0");
    EXPECT_TRUE(window->toolBar()->isEnabled());
}

TEST_F(ForecastRun, PicchettoForecastsPutThePointerOnTheExpansionButton) {
    Start(14);
    // A button 1215 twips wide: the pointer lands 40 pixels from its left edge.
    forecast->CalcSviluppo[0]->setFixedSize(81, 25);
    QApplication::processEvents();
    EXPECT_EQ(StatButton(), forecast->CalcSviluppo[0]->mapToGlobal(QPoint(40, 12)));
    EXPECT_FALSE(ui::Allarme::StatButtonPoint(nullptr).has_value());

    QCursor::setPos(0, 0);
    window->menuItem(Menu::Condizioni, 2)->trigger();
    ASSERT_EQ(shown.back(), "Statist26");
    EXPECT_EQ(QCursor::pos(), StatButton());
    QCursor::setPos(0, 0);
    forecast->CalcSviluppo[8]->click();
    EXPECT_EQ(QCursor::pos(), StatButton());
}

}  // namespace
