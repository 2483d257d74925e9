/*
 * Checks the counts and label texts that the display functions derive from a system's fields. The
 * tests set those fields directly, so no columns are ever expanded here. Most functions only
 * return a value, but ShowColumnCounts also writes the cost text and the generated flag back into
 * the system it is given. Texts are compared exactly, so padding spaces and the choice of comma or
 * point are part of what is tested.
 */
#include <gtest/gtest.h>

#include "core/program/Program.h"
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
    // Match 12 is the last one in play. The full columns are the product of the signs per match:
    // ten fixed, two doubles and one triple give 2 * 2 * 3 = 12. Counting slot 13 as well would
    // give 36.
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
    // The result depends on both fields: 20 points read "0" with 13 matches but "20" with 14. Zero
    // points give the match count with a leading space.
    const struct { int matches, points; const char* text; } cases[] = {{13, 0, " 13"}, {13, 11, "11"}, {13, 20, "0"}, {14, 20, "20"}};
    for (const auto& c : cases) {
        CurrentSystem s;
        s.MatchCount = c.matches;
        s.GuaranteePoints = c.points;
        EXPECT_EQ(Avvio::GuaranteeText(s), c.text) << c.matches << "/" << c.points;
    }
}

TEST(ForecastDisplay, ReductionFactorIsCutNotRounded) {
    // 1000 / 7 is 142.857..., which rounding would turn into 142,86. Every text is six characters
    // wide, cut or padded with spaces, and the four-digit quotient keeps its point instead of a
    // comma.
    const struct { int represented, reduced; const char* text; } cases[] = {
        {1000, 7, "142,85"}, {250, 3, "83,33 "}, {729, 81, "9,    "}, {5000, 3, "1666.6"}, {15, 4, "3,75  "},
    };
    for (const auto& c : cases) EXPECT_EQ(Avvio::ReductionFactorText(c.represented, c.reduced), c.text) << c.represented << "/" << c.reduced;
}

TEST(ForecastDisplay, FinalColumnsPanel) {
    CurrentSystem s;
    s.AcceptedColumnCount = s.SystemColumnCount = 57;
    EXPECT_EQ(Avvio::FinalColumnsText(s), "Colonne finali =  57 + 0");
    // The accepted count stays at 57, yet the panel must now show the 40 columns left after
    // reduction.
    s.ReducedColumnCount = s.SystemColumnCount = 40;
    s.Il9ColumnCount = 3;
    EXPECT_EQ(Avvio::FinalColumnsText(s), "Colonne finali =  40 + 3");
}

TEST(ForecastDisplay, CountsOfColumnsNotInMemoryAreARecordOnly) {
    // Saved without its columns and opened again: the counts stay as the system's record.
    Program p;
    auto& s = p.system;
    s.FullColumnCount = 1594323;
    s.AcceptedColumnCount = 1248;
    EXPECT_EQ(Avvio::MissingColumnCount(s), 1248);
    const auto d = Avvio::ShowColumnCounts(p.system, p.settings);
    EXPECT_EQ(d.acceptedText, " 0");
    EXPECT_EQ(d.statusText, "Colonne finali =  0 + 0  (colonne non salvate: «Sviluppo» le ricrea)");
    EXPECT_EQ(d.missingNote, "Colonne non salvate col sistema: 1248. «Sviluppo» le ricrea.");
    EXPECT_EQ(d.costText, "0");
    // Showing zero columns must not overwrite the recorded count, or the note could no longer say
    // how many are missing.
    EXPECT_EQ(s.AcceptedColumnCount, 1248);
    s.SystemColumnCount = 1248;  // expanded again
    EXPECT_EQ(Avvio::MissingColumnCount(s), 0);
    EXPECT_EQ(Avvio::ShowColumnCounts(p.system, p.settings).missingNote, "");
}

TEST(ForecastDisplay, ColumnCountsAfterTheForecast) {
    struct Case {
        const char* name;
        int32_t columns, accepted, reduced, represented, il9;
        const char* factor;
        // Follows the reduced count, not the represented one: it is true even when nothing is
        // represented.
        bool representedShown;
        const char* cost;
        const char* il9Columns;
        const char* status;
    };
    // The costs work out at 0,50 a column: 1234 give 617,00 and 7 give 3,50. The factor is
    // represented / reduced, 57 / 40 = 1,42 after the cut, and "0" when either is zero.
    const Case cases[] = {
        {"no columns: nothing to pay", 0, 0, 0, 0, 0, "0", false, "0", "0", "Colonne finali =  0 + 0"},
        {"conditioned only", 1234, 1234, 0, 99, 0, "0", false, "617,00", "0", "Colonne finali =  1234 + 0"},
        {"reduced", 7, 1000, 7, 1000, 0, "142,85", true, "3,50", "0", "Colonne finali =  7 + 0"},
        {"reduced, nothing represented", 7, 1000, 7, 0, 0, "0", true, "3,50", "0", "Colonne finali =  7 + 0"},
        {"il 9 columns", 40, 57, 40, 57, 3, "1,42  ", true, "20,00", " 43", "Colonne finali =  40 + 3"},
    };
    for (const auto& c : cases) {
        Program p;
        auto& s = p.system;
        s.FullColumnCount = 1594323;
        // A reduced system holds fewer columns than were accepted, 7 against 1000, and its status
        // must still carry no notice of unsaved columns.
        s.SystemColumnCount = c.columns;
        s.AcceptedColumnCount = c.accepted;
        s.ReducedColumnCount = c.reduced;
        s.RepresentedColumnCount = c.represented;
        s.Il9ColumnCount = c.il9;
        const auto d = Avvio::ShowColumnCounts(p.system, p.settings);
        EXPECT_EQ(d.fullColumnsText, " 1594323") << c.name;
        EXPECT_EQ(d.eliminatedText, "") << c.name;
        EXPECT_EQ(d.factorText, c.factor) << c.name;
        EXPECT_EQ(d.representedShown, c.representedShown) << c.name;
        EXPECT_EQ(d.statusText, c.status) << c.name;
        EXPECT_EQ(d.il9ColumnsText, c.il9Columns) << c.name;
        // The cost label shows the system's columns; SystemCostText ends with the "il 9" ones.
        EXPECT_EQ(d.costText, c.cost) << c.name;
        EXPECT_EQ(s.SystemCostText, c.il9 > 0 ? d.il9CostText : d.costText) << c.name;
        EXPECT_EQ(s.ColumnsGenerated, c.columns > 0) << c.name;
    }
}
