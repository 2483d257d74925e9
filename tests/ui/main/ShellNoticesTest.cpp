// The main window's small promises to a new user: "Pronostico" brings the forecast window back, the
// end of a run sounds when asked to, and the status bar never shows an old run's count during a new one.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include "../app/ShellFixture.h"
#include "../common/RunWatch.h"
#include "platform/Sound.h"
#include "ui/forecast/Pronostico.h"
#include "ui/main/QMRPelvano.h"

using Menu = ui::QMRPelvano::Menu;

namespace {

class ShellNotices : public test::ShellFixture {
protected:
    // The small runs show every step, and a timer stops them at their first.
    test::EveryReportYields everyReportYields_;
    void Start() {
        EXPECT_TRUE(core::paths::EnsureProgramFolder(program.ProgramFolder, program.ShippedDataFolder));
        window = std::make_unique<ui::QMRPelvano>(program);
        window->show();
        window->startUp();
    }
    void Expand(int matches) {
        program.system.MatchCount = matches;
        for (auto& code : program.system.Forecast) code = core::ForecastCode::Triple;
        WriteRankFiles(matches);
        window->menuItem(Menu::Condizioni, 3)->trigger();  // "Sviluppo" (F5)
    }
    std::unique_ptr<ui::QMRPelvano> window;
};

TEST_F(ShellNotices, PronosticoRestoresTheMinimisedForecastWindow) {
    Start();
    auto* sub = qobject_cast<QMdiSubWindow*>(window->forecastWindow()->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->showMinimized();
    ASSERT_TRUE(sub->isMinimized());
    window->menuItem(Menu::Condizioni, 7)->trigger();  // "Impostazione generale" > "Pronostico"
    EXPECT_FALSE(sub->isMinimized());
    EXPECT_EQ(window->mdiArea()->activeSubWindow(), sub);
}

TEST_F(ShellNotices, TheEndOfARunSoundsWhenTheSettingsAskForIt) {
    const QString record = dir.filePath("played");
    // A stand-in player that writes down the file it was given.
    platform::SetSoundPlayer({"/bin/sh", {"-c", "printf %s \"$1\" > \"$0\"", record}});
    Start();
    program.settings.NotifyAtEnd = 0;
    Expand(3);
    QApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(record)) << "not asked: silent";

    program.settings.NotifyAtEnd = 1;  // "Avvisa alla fine del calcolo"
    program.settings.NotifySound = 1;
    Expand(3);
    QElapsedTimer clock;
    clock.start();
    while (QFileInfo(record).size() == 0 && clock.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    platform::SetSoundPlayer({});
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().endsWith("sounds/Notify.wav"));
}

TEST_F(ShellNotices, TheStatusBarForgetsTheLastCountWhenARunStarts) {
    Start();
    Expand(3);
    ASSERT_TRUE(window->statusPanel(4)->text().startsWith("Colonne finali =  27")) << window->statusPanel(4)->text().toStdString();
    // 11 triples: the run yields to the events on its way, where the bar is read.
    QStringList seen;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { seen << window->statusPanel(4)->text(); });
    probe.start(0);
    Expand(11);
    probe.stop();
    ASSERT_FALSE(seen.isEmpty()) << "the run yielded";
    for (const QString& text : seen) EXPECT_FALSE(text.contains("27")) << text.toStdString();
    EXPECT_TRUE(window->statusPanel(4)->text().startsWith("Colonne finali =  177147")) << window->statusPanel(4)->text().toStdString();
}

}  // namespace
