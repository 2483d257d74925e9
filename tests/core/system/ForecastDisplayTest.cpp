#include <gtest/gtest.h>

#include "core/system/CaricaSistema.h"
#include "core/system/CurrentSystem.h"
#include "core/system/ForecastDisplay.h"

using namespace core;

TEST(ForecastDisplay, CountsOfTheForecast) {
    CurrentSystem s;
    s.MatchCount = 13;
    CaricaSistema::ResetSystem(s);
    for (int m = 0; m < 13; ++m) s.Forecast[m] = ForecastCode::One;
    s.Forecast[0] = ForecastCode::OneDraw;
    s.Forecast[5] = ForecastCode::DrawTwo;
    s.Forecast[12] = ForecastCode::Triple;
    s.Forecast[13] = ForecastCode::Triple;  // beyond the matches in play
    const auto c = Avvio::CountForecast(s);
    EXPECT_EQ(c.fixed, 10);
    EXPECT_EQ(c.doubles, 2);
    EXPECT_EQ(c.triples, 1);
    EXPECT_EQ(c.fullColumns, 12);
    EXPECT_EQ(FullColumnCountOf(s), 12);
}

TEST(ForecastDisplay, GuaranteeText) {
    const struct { int matches, points; const char* text; } cases[] = {{13, 0, " 13"}, {13, 11, "11"}, {13, 20, "0"}, {14, 20, "20"}};
    for (const auto& c : cases) {
        CurrentSystem s;
        s.MatchCount = c.matches;
        s.GuaranteePoints = c.points;
        EXPECT_EQ(Avvio::GuaranteeText(s), c.text) << c.matches << "/" << c.points;
    }
}

TEST(ForecastDisplay, ReductionFactorIsCutNotRounded) {
    const struct { int represented, reduced; const char* text; } cases[] = {
        {1000, 7, "142,85"}, {250, 3, "83,33 "}, {729, 81, "9,    "}, {5000, 3, "1666.6"}, {15, 4, "3,75  "},
    };
    for (const auto& c : cases) EXPECT_EQ(Avvio::ReductionFactorText(c.represented, c.reduced), c.text) << c.represented << "/" << c.reduced;
}

TEST(ForecastDisplay, FinalColumnsPanel) {
    CurrentSystem s;
    s.AcceptedColumnCount = 57;
    EXPECT_EQ(Avvio::FinalColumnsText(s), "Colonne finali =  57 + 0");
    s.ReducedColumnCount = 40;
    s.Il9ColumnCount = 3;
    EXPECT_EQ(Avvio::FinalColumnsText(s), "Colonne finali =  40 + 3");
}
