#include "core/forecast/Forecast.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "core/app/Text.h"
#include "core/forecast/Picchetto.h"

using core::ForecastCode;
namespace P = core::Pronostico;

namespace {
// The switch over the parts of one program, as the forecast window runs it.
P::SwitchEffects Switch(core::Program& p, int newCount, const std::function<void()>& betweenSteps = {}, bool trimConditions = true,
                        int columnsCount = 0) {
    return P::SwitchMatchCount(p, p.system, p.systemRun, p.forecast, p.picchetto, p.tables.PicchettoRanks, p.engine.PicchettoDeviation,
                               newCount, betweenSteps, trimConditions, columnsCount);
}
}  // namespace

TEST(PronosticoForecast, CellsToCodesAndBack) {
    struct Case { uint8_t cells; ForecastCode code; } cases[] = {
        {P::kCellOne, ForecastCode::One}, {P::kCellDraw, ForecastCode::Draw}, {P::kCellTwo, ForecastCode::Two},
        {P::kCellOne | P::kCellDraw, ForecastCode::OneDraw}, {P::kCellOne | P::kCellTwo, ForecastCode::OneTwo},
        {P::kCellDraw | P::kCellTwo, ForecastCode::DrawTwo}, {7, ForecastCode::Triple},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(P::CodeFromCells(c.cells), c.code) << int(c.cells);
        EXPECT_EQ(P::CellsFromCode(c.code), c.cells) << int(c.cells);
    }
}

TEST(PronosticoForecast, RecountCountsAndFlagsAnEmptyMatch) {
    std::array<ForecastCode, 14> forecast{};
    std::vector<uint8_t> all(14, 7);
    auto counts = P::RecountForecast(all, forecast);
    EXPECT_EQ(counts.fullColumns, 4'782'969);
    EXPECT_EQ(counts.triples, 14);
    EXPECT_TRUE(counts.complete);

    std::vector<uint8_t> fixed(14, P::kCellOne);
    EXPECT_EQ(P::RecountForecast(fixed, forecast).fullColumns, 1);

    std::vector<uint8_t> mixed = {1, 3, 0, 7, 6};  // fixed, double, none, triple, double
    counts = P::RecountForecast(mixed, forecast);
    EXPECT_FALSE(counts.complete);
    EXPECT_EQ(forecast[2], ForecastCode::Triple);  // a match with no sign counts as a triple
    EXPECT_EQ(counts.fixed, 1);
    EXPECT_EQ(counts.doubles, 2);
    EXPECT_EQ(counts.triples, 2);
    EXPECT_EQ(counts.fullColumns, 36);
}

TEST(PronosticoForecast, ConditionPositionsFollowTheCount) {
    struct Case { const char* name; std::array<int, 18> row; int from, to; int passo, da, a; } cases[] = {
        {"last at the old count follows up", {}, 12, 13, 0, 0, 13},
        {"last at the old count follows down", {}, 13, 12, 0, 0, 12},
        {"a last position of 8 stays", {}, 13, 10, 0, 0, 8},
        {"above the new count is cut", {}, 13, 10, 10, 10, 10},
    };
    cases[0].row[17] = 12;
    cases[1].row[17] = 13;
    cases[2].row[17] = 8;
    cases[3].row[15] = 11; cases[3].row[16] = 12; cases[3].row[17] = 11;
    for (auto c : cases) {
        P::TrimConditionPositions(c.row, c.from, c.to);
        EXPECT_EQ(c.row[15], c.passo) << c.name;
        EXPECT_EQ(c.row[16], c.da) << c.name;
        EXPECT_EQ(c.row[17], c.a) << c.name;
    }
}

TEST(PronosticoForecast, SwitchUsesTheNewCountsFolderAndLeavesOthersAlone) {
    testing_forecast::TempProgram t;
    auto& program = t.program;
    auto& s = program.system;
    // The 14-match rank file must survive a switch to 9.
    t.Write("Picchetto/ter.ter", "fourteen\r\n");
    core::PicchettoFile::Record nine(9);
    for (auto& row : nine.Values) row = {20, 30, 50};
    nine.Contest = 3;
    nine.Date = "01-01-2020";
    t.Write("picchetto9/picchetto.qmg", core::PicchettoFile::Format(nine));
    s.ConditionTable[5][17] = 14;
    s.ConditionTable[6][17] = 8;
    s.ConditionTable[150][15] = 12;
    s.ConditionTable[150][17] = 14;
    s.FuturoCells1[3] = 1;
    s.ConditionActive[112] = 1;
    int modal = 0;
    auto fx = Switch(program, 9, [&] { ++modal; });
    EXPECT_TRUE(fx.switched);
    EXPECT_EQ(s.MatchCount, 9);
    EXPECT_EQ(program.forecast.DataFolder, "Picchetto9\\");
    EXPECT_EQ(modal, 1);
    EXPECT_EQ(s.ConditionTable[5][17], 9);
    EXPECT_EQ(s.ConditionTable[6][17], 8);
    EXPECT_EQ(s.ConditionTable[150][15], 12);  // only A is trimmed for the matrices
    EXPECT_EQ(s.ConditionTable[150][17], 9);
    EXPECT_EQ(s.Il9Participation, 0);
    EXPECT_EQ(s.FuturoCells1[3], 0);
    EXPECT_EQ(s.ConditionActive[112], 0);
    EXPECT_TRUE(fx.hideCrossword);
    EXPECT_FALSE(fx.internetEnabled);
    EXPECT_FALSE(fx.futuroShown);
    EXPECT_EQ(fx.contestLabel, "Schedina del: 01-01-2020  N° 3");
    EXPECT_EQ(program.picchetto.PicchettoValues[0][2], 50);
    EXPECT_EQ(t.Read("Picchetto/ter.ter"), "fourteen\r\n");
    // The rank file of the new count ranks 2 first, then X, then 1.
    EXPECT_EQ(core::text::SplitLines(t.Read("picchetto9/ter.ter")).at(0), " 4 ");
    EXPECT_TRUE(fx.rankFilesError.empty());

    // The same count again only reloads: no trimming, no modal windows.
    s.ConditionTable[5][17] = 14;
    fx = Switch(program, 9, [&] { ++modal; });
    EXPECT_FALSE(fx.switched);
    EXPECT_EQ(s.ConditionTable[5][17], 14);
    EXPECT_EQ(modal, 1);

    // Up to 13: the last position that covered 9 follows; "il 9" is played again.
    s.ConditionTable[7][17] = 9;
    fx = Switch(program, 13);
    EXPECT_EQ(s.ConditionTable[7][17], 13);
    EXPECT_TRUE(fx.il9Shown);
    EXPECT_TRUE(fx.internetEnabled);
    EXPECT_TRUE(fx.futuroShown);
    // A loaded system's tables stay as saved.
    s.ConditionTable[7][17] = 13;
    (void)Switch(program, 10, {}, false);
    EXPECT_EQ(s.ConditionTable[7][17], 13);
}

TEST(PronosticoForecast, SwitchToACountWithoutPicchettoShowsNoTeamsOfAnotherCount) {
    testing_forecast::TempProgram t;
    auto& p = t.program.picchetto;
    core::PicchettoFile::Record three(3);
    for (int m = 0; m < 3; ++m) {
        three.Values[m] = {60, 30, 10};
        three.Home[m] = "Casa" + std::to_string(m + 1);
        three.Away[m] = "Fuori" + std::to_string(m + 1);
    }
    three.Contest = 7;
    three.Date = "02-02-2020";
    t.Write("picchetto3/picchetto.qmg", core::PicchettoFile::Format(three));
    (void)Switch(t.program, 3);
    ASSERT_EQ(core::PicchettoFile::TrimBlanks(p.HomeTeams[0]), "Casa1");

    // No file for 14 matches: every match is blank, as with no picchetto at all.
    const auto fx = Switch(t.program, 14);
    for (int m = 0; m < 14; ++m) {
        EXPECT_EQ(core::PicchettoFile::TrimBlanks(p.HomeTeams[m]), "") << m;
        EXPECT_EQ(core::PicchettoFile::TrimBlanks(p.AwayTeams[m]), "") << m;
        EXPECT_EQ(p.PicchettoValues[m][0], 1) << m;
        EXPECT_EQ(p.PicchettoValues[m][2], 98) << m;
    }
    EXPECT_EQ(fx.contestLabel, "Schedina del: 02-02-2020  N° 7");  // the same slip at every count
    // Back to 3: its own file again.
    (void)Switch(t.program, 3);
    EXPECT_EQ(core::PicchettoFile::TrimBlanks(p.AwayTeams[2]), "Fuori3");
    EXPECT_EQ(p.PicchettoValues[2][0], 60);
}

TEST(PronosticoForecast, SlipRowsComeFromThePicchettoOnlyOnARealSwitch) {
    testing_forecast::TempProgram t;
    auto& s = t.program.system;
    // The formula window left the slip rows 1..9 at the end of the picchetto of 9 matches.
    core::PicchettoFile::Record nine(9);
    for (auto& row : nine.Values) row = {40, 30, 30};
    core::FormulaRowArray picchettoRows{};
    for (int r = 1; r <= 9; ++r) picchettoRows[r] = 1;
    t.Write("picchetto9/picchetto.qmg", core::PicchettoFile::Format(nine, core::PicchettoFile::RowLayout::PrintZones, &picchettoRows));
    core::FormulaRowArray systemRows{};
    for (int r = 12; r <= 20; ++r) systemRows[r] = 1;

    // A system of 9 matches was loaded with rows of its own: the layout that follows keeps them,
    // whether the count changed or not.
    s.FormulaRows = systemRows;
    (void)Switch(t.program, 9, {}, false);
    EXPECT_EQ(s.FormulaRows, systemRows);
    (void)Switch(t.program, 9, {}, false);
    EXPECT_EQ(s.FormulaRows, systemRows);
    // Putting the count in play into the list again lays out the grids only.
    (void)Switch(t.program, 9);
    EXPECT_EQ(s.FormulaRows, systemRows);
    // The user switching to the count reads the rows of its picchetto.
    (void)Switch(t.program, 10);
    (void)Switch(t.program, 9);
    EXPECT_EQ(s.FormulaRows, picchettoRows);
}

TEST(PronosticoForecast, RowHeights) {
    EXPECT_EQ(P::RowHeightTwips(3), 1770);
    EXPECT_EQ(P::RowHeightTwips(13), 390);
    EXPECT_EQ(P::RowHeightTwips(14), 360);
}

TEST(PronosticoForecast, ColumnsOfAnotherCountDoNotSurviveTheUsersSwitch) {
    testing_forecast::TempProgram t;
    auto& s = t.program.system;
    auto expanded = [&](int matches) {
        s.MatchCount = matches;
        s.ColumnsPresent = true;
        s.AcceptedColumnCount = s.SystemColumnCount = 144;
    };
    // Re-work mode reads the column file of the count the system was saved at.
    auto& rework = t.program.systemRun.ExpandFromColumnFile;
    struct Case { const char* name; int from, to; bool trim; int columnsCount; bool dropped; };
    const Case cases[] = {
        {"user switch 9 to 3", 9, 3, true, 0, true},
        {"user switch 13 to 14", 13, 14, true, 0, true},
        {"formula of 13 confirmed while 14 played", 1, 13, true, 14, true},
        {"formula of the count already in play", 1, 13, true, 13, false},
        {"loaded system brings its own columns", 9, 13, false, 0, false},
        {"same count only lays out", 9, 9, true, 0, false},
    };
    for (const auto& c : cases) {
        expanded(c.from);
        rework = 1;
        const auto fx = Switch(t.program, c.to, {}, c.trim, c.columnsCount);
        EXPECT_EQ(fx.columnsDiscarded, c.dropped) << c.name;
        EXPECT_EQ(fx.reworkEnded, c.dropped) << c.name;
        EXPECT_EQ(rework, c.dropped ? 0 : 1) << c.name;
        EXPECT_EQ(s.ColumnsPresent, !c.dropped) << c.name;
        EXPECT_EQ(s.SystemColumnCount, c.dropped ? 0 : 144) << c.name;
        EXPECT_EQ(s.AcceptedColumnCount, c.dropped ? 0 : 144) << c.name;
    }
}
