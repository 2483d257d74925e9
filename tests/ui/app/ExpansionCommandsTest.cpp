// "Sviluppo" (F5) from the main window: the worker expands the current forecast and the status bar
// shows the final count (the forecast window's panel and stop button: ForecastRunTest).
#include <QAction>
#include <QLabel>
#include <QTest>

#include "core/app/Paths.h"
#include "ui/app/QMRPelvano.h"
#include "ShellFixture.h"

using Menu = ui::QMRPelvano::Menu;

namespace {

class ExpansionCommand : public test::ShellFixture {
protected:
    void Start(int matches, bool rankFiles = true) {
        window = std::make_unique<ui::QMRPelvano>(program);
        window->show();
        window->startUp();
        program.system.MatchCount = matches;
        for (auto& code : program.system.Forecast) code = core::ForecastCode::Triple;
        if (rankFiles) WriteRankFiles(matches);
    }
    QString Status() const { return window->statusPanel(4)->text(); }
    std::unique_ptr<ui::QMRPelvano> window;
};

TEST_F(ExpansionCommand, F5ExpandsTheCurrentForecastAndShowsTheFinalCount) {
    Start(3);
    QAction* sviluppo = window->menuItem(Menu::Condizioni, 3);
    ASSERT_TRUE(sviluppo->isEnabled());
    sviluppo->trigger();
    EXPECT_EQ(program.system.SystemColumnCount, 27);
    EXPECT_EQ(program.system.AcceptedColumnCount, 27);
    EXPECT_EQ(program.system.SystemColumns.at(3, 2), 2);  // the second column is 1 1 X
    EXPECT_TRUE(Status().startsWith("Colonne finali =  27")) << Status().toStdString();
    EXPECT_EQ(program.system.SystemDescription, "Sistema Condizionato");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ExpansionCommand, AFreshProgramFolderExpandsAtTheDefaultCount) {
    // No picchetto and no rank file was ever saved: the start-up builds the rank files of the count
    // in play, so the first F5 of a new user expands instead of failing on a missing file.
    window = std::make_unique<ui::QMRPelvano>(program);
    window->show();
    window->startUp();
    ASSERT_EQ(program.system.MatchCount, 14);
    const auto folder = program.ProgramFolder / core::paths::DataFolderName(14);
    for (const char* name : {"ter.ter", "terf3.ter", "terf4.ter"})
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    for (auto& code : program.system.Forecast) code = core::ForecastCode::One;
    program.system.Forecast[0] = program.system.Forecast[13] = core::ForecastCode::Triple;
    window->menuItem(Menu::Condizioni, 3)->trigger();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(program.system.SystemColumnCount, 9);
}

TEST_F(ExpansionCommand, RankFileFaultsShowTheirBoxes) {
    Start(5, false);
    window->menuItem(Menu::Condizioni, 3)->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Errore Imprevisto:");
    EXPECT_EQ(boxes[0].lines[0], QString::fromLatin1("Errore  imprevisto  N\xB0 =  53"));
    EXPECT_EQ(program.flags.AbortRequest, 200);
    EXPECT_EQ(program.system.SystemColumnCount, 0);

    WriteRankFiles(5);
    WriteRankFile("ter.ter", 2, 5);  // ends inside match 1
    window->menuItem(Menu::Condizioni, 3)->trigger();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].title, "Errore sul Picchetto:");
    EXPECT_EQ(boxes[1].lines[0], "Il Picchetto non e stato inserito,");
}

}  // namespace
