// "Sviluppo" (F5) from the main window: the worker expands the current forecast and the status bar
// shows the final count (the forecast window's panel and stop button: ForecastRunTest).
#include <QAction>
#include <QLabel>
#include <QTest>

#include "../app/ShellFixture.h"
#include "core/app/Paths.h"
#include "ui/forecast/Pronostico.h"
#include "ui/main/QMRPelvano.h"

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
    auto& s = program.system;
    s.ExpansionMode = 0;
    s.GuaranteePoints = s.MatchCount + 9;  // would name a column distance of 3
    s.SystemDescription = "Il mio sistema";
    s.ColumnsPresent = false;
    window->menuItem(Menu::Condizioni, 3)->trigger();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].title, "Errore sul Picchetto:");
    EXPECT_EQ(boxes[1].lines[0], "Il Picchetto non e stato inserito,");
    // The picchetto is read before the run changes anything of the system.
    EXPECT_EQ(s.ExpansionMode, 0);
    EXPECT_EQ(s.ColumnDifference, 0);
    EXPECT_EQ(s.SystemDescription, "Il mio sistema");
    EXPECT_FALSE(s.ColumnsPresent);
}

TEST_F(ExpansionCommand, TheRunSetsTheForecastPanelAsItStarts) {
    Start(3);
    auto* forecast = window->forecastWindow();
    ASSERT_NE(forecast, nullptr);
    forecast->Labba[2]->setText("1.000");
    forecast->Labba[7]->setText("?");
    window->menuItem(Menu::Condizioni, 3)->trigger();
    EXPECT_EQ(forecast->Labba[7]->text(), "3") << "N + 1 - ExpansionMode";
    EXPECT_TRUE(forecast->Labba[3]->styleSheet().contains("#ffc0c0")) << forecast->Labba[3]->styleSheet().toStdString();

    program.system.ColumnDifference = 2;
    window->menuItem(Menu::Condizioni, 3)->trigger();
    EXPECT_EQ(forecast->Labba[7]->text(), "0");
    EXPECT_TRUE(forecast->Labba[3]->styleSheet().contains("#80ffff")) << forecast->Labba[3]->styleSheet().toStdString();
    EXPECT_EQ(program.system.SystemColumnCount, 7) << "distance 2 over three triples, kept in walk order";
}

TEST_F(ExpansionCommand, ABoxOfMoreThan500FilterColumnsEndsTheRunWithItsError) {
    Start(3);
    auto& s = program.system;
    s.QuadroActive[1] = 1;
    s.QuadroColumnCount[1] = 501;
    s.QuadroColumns[1].assign(502, {});
    window->menuItem(Menu::Condizioni, 3)->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Errore Imprevisto:");
    EXPECT_EQ(boxes[0].lines[0], QString::fromLatin1("Errore  imprevisto  N\xB0 =  9"));
    EXPECT_EQ(s.SystemColumnCount, 0);
}

// A column the tables cannot judge ends the run with the unexpected-error box and keeps nothing:
// the picchetto distance with no picchetto to scale it (0 / 0), and a recovery on a level past 40.
TEST_F(ExpansionCommand, AnUnjudgeableColumnEndsTheRunWithItsError) {
    Start(3);
    auto& s = program.system;
    for (auto& m : program.picchetto.PicchettoValues) m = {0, 0, 0};
    s.ConditionActive[148] = 1;
    s.PicchettoDistanceAccepted.fill(1);
    window->menuItem(Menu::Condizioni, 3)->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Errore Imprevisto:");
    EXPECT_EQ(boxes[0].lines[0], QString::fromLatin1("Errore  imprevisto  N\xB0 =  6"));
    EXPECT_EQ(s.SystemColumnCount, 0);

    s.ConditionActive[148] = 0;
    s.ConditionActive[102] = 1;
    s.ExcludedFormulas = {{0, 0, 0, 0}, {2, 3, 0, 0}};  // "1 1 1" recovered on level 45
    s.ExcludedFormulaCount = 1;
    s.ConditionLevels[102] = 45;
    window->menuItem(Menu::Condizioni, 3)->trigger();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].lines[0], QString::fromLatin1("Errore  imprevisto  N\xB0 =  9"));
    EXPECT_EQ(s.SystemColumnCount, 0);
}

// Immediate calculation in forecast mode: a change of the forecast estimates instead of expanding;
// the estimate reaches panel 1 and "Col. condizionate", a failure shows its box and no count.
TEST_F(ExpansionCommand, ImmediateCalculationEstimatesTheColumnCount) {
    Start(3);
    program.settings.ImmediateCalculation = 1;
    program.settings.RecalcMode = 2;
    program.flags.ForecastComplete = 1;
    program.system.QuadroPointsMax[2] = 10000;
    window->forecastWindow()->RunImmediateCalculation();
    EXPECT_EQ(window->statusPanel(1)->text(), "Previsione Colonne =  27");
    EXPECT_EQ(window->forecastWindow()->Labba[4]->text(), " 27");
    EXPECT_EQ(program.engine.ForecastColumnCount, 27);
    EXPECT_EQ(program.system.SystemColumnCount, 0);  // nothing was expanded
    EXPECT_EQ(program.system.QuadroPointsMax[2], 10000);
    EXPECT_TRUE(boxes.empty());

    std::filesystem::remove(program.ProgramFolder / core::paths::DataFolderName(3) / "ter.ter");
    window->forecastWindow()->RunImmediateCalculation();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Errore Imprevisto:");
    EXPECT_EQ(window->statusPanel(1)->text(), "Previsione Colonne = 0");
    EXPECT_EQ(program.engine.ForecastColumnCount, 0);
}

}  // namespace
