/*
 * Checks the text file that hands a slip order to the receipt, and the per-contest slip counter
 * kept beside it. An order is given explicitly or taken from the program's current system, written
 * to a temporary program folder and read back as exact text. Writing also changes shared tables:
 * it sets the opening mode and resets the system name counter. The counter tests save and reload a
 * number, with 1 as the answer whenever the file gives no usable one.
 */
#include "core/printing/SlipOrder.h"

#include <gtest/gtest.h>

#include "../app/TempProgram.h"
#include "core/program/Program.h"

using core::ForecastCode;
using vrel_test::TempProgram;
namespace MovimDeiForm = core::MovimDeiForm;

TEST(SlipOrderFile, SevenLinesForTheReceipt) {
    const ForecastCode forecast[] = {ForecastCode::One,    ForecastCode::Draw,    ForecastCode::Two,
                                     ForecastCode::OneDraw, ForecastCode::OneTwo, ForecastCode::DrawTwo,
                                     ForecastCode::Triple};
    // Each digit is a sum of signs, with 1 for "1", 2 for the draw and 4 for "2": OneTwo is 1 + 4
    // = 5 and Triple is 7.
    EXPECT_EQ(core::SlipHandOver::SlipDigits(forecast), "1243567");

    TempProgram t("slip");
    t.program.tables.SystemNameCounter = 9;
    core::SlipHandOver::SlipOrder order;
    order.Forecast = forecast;
    order.SystemDescription = "Sistema di prova";
    order.SystemColumnCount = 1000;
    order.ShareCount = 4;  // the system's shares: they become the receipt's QuoteCount
    order.Il9ColumnCount = 12;
    order.Date = "14/12/2026";
    order.Time = "08:30:05";
    ASSERT_TRUE(core::SlipHandOver::WriteSlipOrderFile(t.program, order));
    EXPECT_EQ(t.Read("giocate/cedolina.txt"),
              "***\r\n1243567\r\nSistema di prova\r\n500,00\r\n14/12/2026\r\n08:30:05\r\n"
              " 3  1  1000  0  7  0  4  12  0 \r\n");
    EXPECT_EQ(t.program.tables.OpeningMode, "Cedolina");
    EXPECT_EQ(t.program.tables.SystemNameCounter, 0);
    EXPECT_EQ(core::SlipHandOver::TodayText().size(), 10u);
}

TEST(SlipOrderFile, FromTheCurrentSystem) {
    TempProgram t("slip_system");
    auto& s = t.program.system;
    s.MatchCount = 3;
    // Four forecasts for three matches: the digits stop at MatchCount, so the last one must not
    // appear.
    s.Forecast = {ForecastCode::OneTwo, ForecastCode::Triple, ForecastCode::Draw, ForecastCode::Two};
    s.SystemDescription = "Tre partite";
    s.SystemColumnCount = 6;
    s.ShareCount = 5;  // the system's shares, not the printing's QuoteCount
    s.Il9ColumnCount = 0;
    t.program.tables.QuoteCount = 1;
    t.program.settings.ColumnPrice = 1;
    ASSERT_TRUE(core::SlipHandOver::WriteSlipOrderFile(t.program));
    const auto lines = t.Lines("giocate/cedolina.txt");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], "572");  // three matches only
    EXPECT_EQ(lines[3], "6,00");
    EXPECT_EQ(lines[6], " 1  1  6  0  3  0  5  0  0 ");
    // The file carries 5 shares, yet the program's own QuoteCount must keep its value.
    EXPECT_EQ(t.program.tables.QuoteCount, 1);
}

TEST(SlipOrderFile, CounterPerContest) {
    TempProgram t("counter");
    EXPECT_EQ(MovimDeiForm::LoadSlipCounter(t.Root(), 1234), 1);  // missing
    t.Write("giocate/1234c.txt", "");
    EXPECT_EQ(MovimDeiForm::LoadSlipCounter(t.Root(), 1234), 1);  // empty
    ASSERT_TRUE(MovimDeiForm::SaveSlipCounter(t.Root(), 1234, 17));
    EXPECT_EQ(t.Read("giocate/1234c.txt"), " 17 \r\n");
    EXPECT_EQ(MovimDeiForm::LoadSlipCounter(t.Root(), 1234), 17);
    // The number does not fit 32 bits, so it counts as unreadable and the counter starts again at
    // 1.
    t.Write("giocate/1234c.txt", " 99999999999 ");
    EXPECT_EQ(MovimDeiForm::LoadSlipCounter(t.Root(), 1234), 1);
}
