// The result check's smaller rules: winning-column entry and file, archive tail, simulated draw,
// condition editors and tallies, the printout line, shares, sign statistics and the column viewer.
#include <gtest/gtest.h>
#include "core/app/Text.h"

#include "core/check/ColumnViewer.h"
#include "core/check/ConditionGrid.h"
#include "core/check/Shares.h"
#include "core/check/SignStatistics.h"
#include "core/check/WinningColumn.h"

namespace {

namespace S = core::Spoglio;
using core::ForecastCode;

TEST(WinningColumnEntry, KeysOnOneMatch) {
    struct Case { const char* name; char key; uint8_t sign, mark; S::EntryEffect effect; uint8_t signAfter, markAfter; };
    const Case cases[] = {
        {"1", '1', 0, 0, S::EntryEffect::SignSet, 1, 0},
        {"x", 'X', 0, 0, S::EntryEffect::SignSet, 2, 0},
        {"2", '2', 1, 0, S::EntryEffect::SignSet, 3, 0},
        {"blank on 2 empties", ' ', 3, 0, S::EntryEffect::SignSet, 0, 0},
        {"+ on a file value 5 empties", '+', 5, 0, S::EntryEffect::SignSet, 0, 0},
        {"- on empty gives 2", '-', 0, 0, S::EntryEffect::SignSet, 3, 0},
        {"- steps back", '-', 2, 0, S::EntryEffect::SignSet, 1, 0},
        {"backspace clears", '\b', 2, 0, S::EntryEffect::SignSet, 0, 0},
        {"b marks without the sign", 'b', 2, 0, S::EntryEffect::MarkToggled, 2, 1},
        {"B unmarks", 'B', 2, 1, S::EntryEffect::MarkToggled, 2, 0},
        {"other key", 'q', 2, 0, S::EntryEffect::None, 2, 0},
    };
    for (const auto& c : cases) {
        uint8_t sign = c.sign, mark = c.mark;
        EXPECT_EQ(S::ApplyEntryKey(c.key, sign, mark), c.effect) << c.name;
        EXPECT_EQ(sign, c.signAfter) << c.name;
        EXPECT_EQ(mark, c.markAfter) << c.name;
    }
}

// Rows as the entry walks them: on to the next, and back to row 0 after the classic slip's last row
// (row 13 only with the 14th match in play); below 13 matches it stops on the first row out of play.
TEST(WinningColumnEntry, NextRowWrapsAtTheSlipsLastRow) {
    struct Case { int matches, row, next; };
    for (const Case c : {Case{9, 8, 9}, Case{3, 2, 3}, Case{13, 11, 12}, Case{13, 12, 0}, Case{14, 12, 13}, Case{14, 13, 0}})
        EXPECT_EQ(S::NextEntryRow(c.row, c.matches), c.next) << c.matches << " matches, row " << c.row;
}

TEST(WinningColumnFile, RoundTripAndDamagedValues) {
    std::array<uint8_t, 15> column{1, 2, 3, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2};
    const std::string text = S::FormatWinningColumn(column);
    EXPECT_EQ(text.substr(0, 12), " 1 \r\n 2 \r\n 3");
    std::array<uint8_t, 15> back{};
    S::ParseWinningColumn(text, back);
    EXPECT_EQ(back, column);

    // 9 is no sign, 5 stays ("12"); a short file keeps what memory held.
    std::array<uint8_t, 15> memory{};
    memory.fill(2);
    S::ParseWinningColumn(" 9 \r\n 5 \r\n", memory);
    EXPECT_EQ(memory[0], 0);
    EXPECT_EQ(memory[1], 5);
    EXPECT_EQ(memory[2], 2);
    EXPECT_EQ(S::TrimmedSignText(5), "12");
}

TEST(ArchiveTail, KeepsTheNewestThousandLines) {
    std::string archive;
    for (int i = 1; i <= 2350; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%04d01-02-2011 12400000000000  x\r\n", i);
        archive += line;
    }
    auto tail = S::LoadArchiveTail(archive);
    EXPECT_EQ(tail.ArchiveLineCount, 1000);
    EXPECT_EQ(tail.ArchiveIndex, 1000);
    EXPECT_EQ(tail.Lines[1].substr(0, 4), "1351");
    EXPECT_EQ(tail.Lines[1000].substr(0, 4), "2350");
    EXPECT_EQ(tail.Lines[1].size(), 30u);
    EXPECT_EQ(S::ArchiveLineDate(tail.Lines[1000]), "01-02-2011");
    const auto col = S::WinningColumnOfArchiveLine(tail.Lines[1000]);
    EXPECT_EQ((std::array<int, 5>{col[0], col[1], col[2], col[3], col[4]}), (std::array<int, 5>{1, 2, 3, 0, 0}));

    EXPECT_EQ(S::LoadArchiveTail(archive.substr(0, 600 * 34)).ArchiveLineCount, 600);
    EXPECT_EQ(S::LoadArchiveTail("").ArchiveLineCount, 0);
    // Lines end at LF with or without CR; a last line without an end still counts.
    const auto short3 = S::LoadArchiveTail("0001\r\n0002\n0003");
    EXPECT_EQ(short3.ArchiveLineCount, 3);
    EXPECT_EQ(short3.Lines[2].substr(0, 5), "0002 ");
    EXPECT_EQ(short3.Lines[3].substr(0, 5), "0003 ");
    // Only the first 100,000 lines are counted: the tail ends at line 100,000.
    std::string huge;
    for (int i = 1; i <= 100'010; ++i) huge += std::to_string(1'000'000 + i) + "\n";
    const auto counted = S::LoadArchiveTail(huge);
    EXPECT_EQ(counted.ArchiveLineCount, 1000);
    EXPECT_EQ(counted.Lines[1000].substr(0, 7), "1100000");
    EXPECT_EQ(S::WinningColumnOfArchiveLine("0001xx-xx-xxxx 9 ")[0], 0) << "a digit above 7 is no sign";
}

TEST(SimulatedDraw, BandsOfEachForecast) {
    struct Case { const char* name; ForecastCode code; int p1, px; int from, to; std::optional<uint8_t> sign; };
    const Case cases[] = {
        {"1X: 1", ForecastCode::OneDraw, 45, 30, 1, 45, 1},
        {"1X: X", ForecastCode::OneDraw, 45, 30, 46, 75, 2},
        {"1X: again", ForecastCode::OneDraw, 45, 30, 76, 100, std::nullopt},
        {"triple: 2", ForecastCode::Triple, 45, 30, 76, 100, 3},
        {"12: 1", ForecastCode::OneTwo, 45, 30, 1, 45, 1},
        {"12: again", ForecastCode::OneTwo, 45, 30, 46, 75, std::nullopt},
        {"12: 2", ForecastCode::OneTwo, 45, 30, 76, 100, 3},
        {"X2 with P1 >= PX: X", ForecastCode::DrawTwo, 50, 20, 1, 70, 2},
        {"X2 with P1 >= PX: 2", ForecastCode::DrawTwo, 50, 20, 71, 100, 3},
        {"X2 with P1 < PX: again", ForecastCode::DrawTwo, 10, 50, 1, 39, std::nullopt},
        {"X2 with P1 < PX: X", ForecastCode::DrawTwo, 10, 50, 40, 60, 2},
        {"fixed sign", ForecastCode::Draw, 0, 0, 1, 100, 2},
    };
    for (const auto& c : cases)
        for (int r = c.from; r <= c.to; ++r) EXPECT_EQ(S::SignOfDraw(c.code, r, c.p1, c.px), c.sign) << c.name << " r=" << r;
}

TEST(SimulatedDraw, KeepsMarksAndRefusesWhatCouldNeverEnd) {
    std::array<ForecastCode, 14> forecast{};
    forecast.fill(ForecastCode::Triple);
    forecast[1] = ForecastCode::Two;
    forecast[2] = ForecastCode::OneDraw;
    std::array<uint8_t, 15> marks{};
    marks[0] = 1;
    std::mt19937 rng(3);
    S::DrawPercentages pct = S::ReadDrawPercentages(" 40  30  30 \r\n 40 30 30\r\n 50 50 0\r\n", 14);
    EXPECT_EQ(pct.P1[2], 50);
    EXPECT_EQ(pct.PX[3], 0) << "a short file leaves 0";
    for (int i = 0; i < 50; ++i) {
        std::array<uint8_t, 15> column{};
        const auto out = S::DrawWinningColumn(forecast, 14, pct, marks, column, rng);
        ASSERT_TRUE(out.Drawn);
        EXPECT_EQ(column[0], 0) << "the marked match keeps its sign";
        EXPECT_EQ(column[1], 3);
        EXPECT_TRUE(column[2] == 1 || column[2] == 2);
        EXPECT_EQ(column[3], 3) << "no picchetto: a triple gives 2";
    }
    // "1X" without a picchetto has no draw it accepts: nothing is drawn, the match is named.
    std::array<uint8_t, 15> column{};
    column.fill(1);
    const auto refused = S::DrawWinningColumn(forecast, 14, S::DrawPercentages{}, marks, column, rng);
    EXPECT_FALSE(refused.Drawn);
    EXPECT_EQ(refused.RefusedMatch, 3);
    EXPECT_EQ(column[1], 1) << "nothing changed";
    // "12" with P1 = 0 and C >= 100 likewise.
    forecast[2] = ForecastCode::OneTwo;
    S::DrawPercentages full;
    full.P1[2] = 0, full.PX[2] = 100;
    EXPECT_FALSE(S::DrawWinningColumn(forecast, 14, full, marks, column, rng).Drawn);
}

TEST(ConditionEditors, DispatchTable) {
    struct Case { int code; const char* window; std::optional<int> toEdit; };
    const Case cases[] = {
        {3, "CondizioneUno", 3},        {19, "CondiziVortice", 16},   {27, "CondiziVortice", 24},
        {40, "CondizioneDue", 38},      {97, "CondizioneSDT", 86},    {145, "ColonneFiltro", 100},
        {113, "Futuro", 113},           {122, "CondizRitardi", 3},    {126, "ColonneOr", 126},
        {136, "Accoppiate", std::nullopt}, {146, "livellazione", std::nullopt}, {149, "Top15", std::nullopt},
        {150, "MatriciDue", 1},         {151, "FuturoTre4", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto e = S::EditorOfCondition(c.code);
        ASSERT_TRUE(e) << c.code;
        EXPECT_EQ(e->Window, c.window) << c.code;
        EXPECT_EQ(e->ConditionToEdit, c.toEdit) << c.code;
    }
    for (int code : {0, 6, 7, 98, 99, 124, 125, 127, 134, 137, 141, 152, 255}) EXPECT_FALSE(S::EditorOfCondition(code)) << code;
    EXPECT_TRUE(S::EditorOfCondition(146)->AfterLevels);
    EXPECT_TRUE(S::EditorOfCondition(10)->SelectsValueRow);
    EXPECT_FALSE(S::EditorOfCondition(107)->SelectsValueRow);
}

TEST(ConditionEditors, CountFlaggedPositions) {
    std::array<std::array<int16_t, 301>, 16> links{};
    std::array<uint8_t, 101> inFrame{};
    std::array<std::array<int16_t, 101>, 16> frames{};
    links[2][40] = 1, links[5][40] = 1, links[7][40] = 1;  // link 7 is not in use
    inFrame[40] = 1, inFrame[99] = 1;
    frames[3][40] = 1, frames[3][99] = 1;
    const S::LinkFrameTables t{&links, &inFrame, &frames};
    std::array<int32_t, 16> errors{}, points{};
    int failed = 1;
    S::CountFlaggedPositions(t, 40, 6, 1, 6, 15, errors, points, failed);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(errors[2], 1);
    EXPECT_EQ(errors[5], 1);
    EXPECT_EQ(errors[7], 0);
    EXPECT_EQ(points[3], 6);
    S::CountFlaggedPositions(t, 40, 6, 0, 6, 15, errors, points, failed);  // not failed, rejected value
    EXPECT_EQ(errors[2], 1);
    EXPECT_EQ(points[3], 6);
    S::CountFlaggedPositions(t, 99, 6, 2, 6, 15, errors, points, failed);  // slot 98 up: no points
    EXPECT_EQ(points[3], 6);
}

TEST(ConditionEditors, DebugPrintLine) {
    const auto line = S::DebugPrintLine("Un nome di condizione molto piu lungo di trentasei", "123456789");
    EXPECT_EQ(line.size(), 51u);
    EXPECT_EQ(line[39], '\\');
    EXPECT_EQ(line.substr(43), "12345678");
    EXPECT_EQ(S::DebugPrintLine("Pronostico", "3"), "Pronostico" + std::string(26, ' ') + "   \\   3       ");
}

TEST(Shares, DocumentedCosts) {
    struct Case { int64_t columns; double price; int64_t shares; std::optional<std::string> text; };
    const Case cases[] = {
        {30, 0.50, 4, "3,75"}, {30, 0.50, 7, "2,14"}, {30, 0.50, 9, "1,66"}, {30, 0.50, 1, "15"},
        {750, 0.50, 1, "375"}, {25, 0.50, 1, "12,5"}, {30, 0.50, 0, std::nullopt}, {0, 0.50, 4, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::Quote::ShareCostText(core::Quote::SystemCostUnits(c.columns, c.price), c.shares), c.text)
            << c.columns << " / " << c.shares;
    EXPECT_EQ(core::Quote::CostedColumns(30, 0, 2), 32);
    EXPECT_EQ(core::Quote::CostedColumns(30, 12, 2), 14);
    EXPECT_TRUE(core::Quote::AcceptsKey('7'));
    EXPECT_FALSE(core::Quote::AcceptsKey('a'));
}

TEST(SignStatistics, PercentagesAndMixes) {
    auto p = core::Video::TablePercentages(250, 249, 1000);
    EXPECT_EQ((std::array{p.One, p.Draw, p.Two}), (std::array{50, 25, 25}));
    p = core::Video::TablePercentages(1000, 0, 1000);
    EXPECT_EQ(p.One, 0);
    p = core::Video::TablePercentages(500, 490, 1000);
    EXPECT_EQ((std::array{p.One, p.Draw, p.Two}), (std::array{0, 50, 49}));
    const auto mixes = core::Video::MixRows(13);
    ASSERT_EQ(mixes.size(), 105u);
    EXPECT_EQ(mixes.front().Label, "0   0   13 ");
    EXPECT_EQ(mixes.back().ones, 13);
    EXPECT_EQ(core::Video::FirstVisibleMixRow(13), 35);
    EXPECT_EQ(core::Video::MixRows(3).size(), 10u);
    EXPECT_EQ(core::Video::FirstVisibleMixRow(3), 4);
}

TEST(ColumnViewer, BlocksOfTenRows) {
    EXPECT_EQ(core::ColonneAVideo::RowLimit(1), 532'000);
    EXPECT_EQ(core::ColonneAVideo::RowLimit(0), 800'000'000);
    EXPECT_EQ(core::ColonneAVideo::BlockCount(25), 3);
    std::vector<core::PerTutti::StoreRow> rows(25);
    for (auto& r : rows) r[0] = 1, r[1] = 7, r[12] = 6;
    rows[24][0] = 2;
    const auto cells = core::ColonneAVideo::BlockCells(rows, 3, 13);
    EXPECT_EQ(cells[0], std::string(15, ' ') + "3");
    EXPECT_EQ(cells[1], "1   1   1   1   x\n1x2 1x2 1x2 1x2 1x2\n\n");
    EXPECT_EQ(cells[4], "\n\n\nx2  x2  x2  x2  x2\n" + std::string(20, ' '));
    // Smaller counts keep the 13 lines; 14 matches show the 14th sign on a line of its own.
    EXPECT_EQ(core::ColonneAVideo::BlockCells(rows, 3, 9)[4], cells[4]);
    for (auto& r : rows) r[13] = 4;
    EXPECT_EQ(core::ColonneAVideo::BlockCells(rows, 3, 14)[4], "\n\n\nx2  x2  x2  x2  x2\n2   2   2   2   2\n" + std::string(20, ' '));
}

}  // namespace

namespace {
TEST(ConditionEditors, DebugPrintLinesChooseTheirRows) {
    const std::vector<S::GridRowForPrint> rows = {{"Pronostico", "", true}, {"  ", "3", true}, {"Somma", "12", false}};
    const auto all = S::DebugPrintLines(rows, false);
    ASSERT_EQ(all.size(), 2u) << "a blank name is left out";
    EXPECT_EQ(all[1].substr(0, 5), "Somma");
    const auto errors = S::DebugPrintLines(rows, true);
    ASSERT_EQ(errors.size(), 2u) << "marked rows, blank name or not";
    EXPECT_EQ(errors[0].substr(0, 10), "Pronostico");
}

TEST(ConditionEditors, DebugPrintLineCountsCharactersNotBytes) {
    // 36 characters of name, "   \   ", 8 of value: "à" and "°" take two bytes but one column.
    const std::string line = S::DebugPrintLine("Probabilità N° partite", "12°");
    EXPECT_EQ(core::text::CharCount(line), 51u);
    EXPECT_EQ(line, "Probabilità N° partite" + std::string(14, ' ') + "   \\   12°" + std::string(5, ' '));
    // A long name is cut at a character's start, never inside "à".
    const std::string cut = S::DebugPrintLine(std::string(35, 'a') + "àààà", "");
    EXPECT_EQ(cut.substr(0, 37), std::string(35, 'a') + "à");
    EXPECT_TRUE(core::text::IsValidUtf8(cut));
}
}  // namespace
