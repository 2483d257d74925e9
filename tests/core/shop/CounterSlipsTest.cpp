// The counter-systems window's forecast groups from the picchetto and its generated-systems records.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/app/Files.h"
#include "core/app/Text.h"
#include "core/shop/CounterSlips.h"

namespace {
namespace ss = core::StampaSingola;
using Pct = std::array<int, 3>;

TEST(PicchettoGroups, CasesOfTheRankingTable) {
    // The percentages stand in the order 1, X, 2; b to e are the texts expected in groups 0 to 3,
    // with "-" for a group that gets no sign.
    struct Case { const char* name; Pct p; const char* b; const char* c; const char* d; const char* e; };
    const Case cases[] = {
        {"1 clear favourite, weak rest", {70, 15, 15}, "1", "-", "-", "x2"},
        {"2 favourite, X well apart", {60, 25, 15}, "1", "-", "x", "2"},
        {"3 favourite, rest close, reordered", {20, 50, 30}, "x", "-", "12", "-"},
        {"4 three close signs", {36, 33, 31}, "1x2", "-", "-", "-"},
        {"5 two close, third weak", {42, 40, 18}, "1x", "-", "-", "2"},
        {"6 two close, third apart", {40, 38, 22}, "1x", "-", "2", "-"},
        {"7 two close, third near", {36, 34, 30}, "1x", "2", "-", "-"},
        {"8 clear lead, weak rest", {49, 19, 18}, "1", "-", "-", "x2"},
        {"10 lead below the match gap", {45, 35, 19}, "1", "x", "-", "2"},
        {"9 lead at the match gap", {48, 34, 18}, "1", "-", "x", "2"},
        {"12 lead below the gap, rest apart", {45, 35, 20}, "1", "x", "2", "-"},
        {"13 lead below the gap, rest near", {40, 30, 30}, "1", "x2", "-", "-"},
        {"4 with ties: 2, then 1 before x", {33, 33, 34}, "1x2", "-", "-", "-"},
    };
    for (const auto& c : cases) {
        // The signs are ranked by percentage, then compared by their gaps. At 13 matches the lead
        // must reach 14: 45 - 35 = 10 falls short and puts "x" in the second group, while 48 - 34
        // = 14 is enough and moves it to the third.
        const Pct one[1] = {c.p};
        const auto g = ss::InsertFromPicchetto(one, 13);
        EXPECT_EQ(g.Texts[0][0], c.b) << c.name;
        EXPECT_EQ(g.Texts[1][0], c.c) << c.name;
        EXPECT_EQ(g.Texts[2][0], c.d) << c.name;
        EXPECT_EQ(g.Texts[3][0], c.e) << c.name;
        EXPECT_EQ(g.Texts[0][1], "-") << "matches past the picchetto stay empty";
    }
}

TEST(PicchettoGroups, TheMatchGapFollowsTheMatchCount) {
    // G - H = 12: below 14 at 13 matches (case 12), not below 8 at 7 matches (case 11).
    const Pct one[1] = {{47, 35, 18 + 5}};
    auto g = ss::InsertFromPicchetto(one, 13);
    EXPECT_EQ(g.Texts[1][0], "x");
    EXPECT_EQ(g.Texts[2][0], "2");
    // The percentages are unchanged, but a lead of 12 now reaches the gap of 8. "x" leaves the
    // second group and joins "2" in the third, so a change of match count calls for the groups to
    // be worked out again.
    g = ss::InsertFromPicchetto(one, 7);
    EXPECT_EQ(g.Texts[1][0], "-");
    EXPECT_EQ(g.Texts[2][0], "x2");
}

TEST(PicchettoGroups, SumsAndPresenceRanges) {
    std::vector<Pct> none(13, Pct{0, 0, 0});
    auto g = ss::InsertFromPicchetto(none, 13);
    // A match without percentages counts in full for the first group, 100 each, so 13 matches sum
    // to 1300. The upper bound of the range stops at the 13 matches.
    EXPECT_EQ(g.Sums[0], 1300);
    EXPECT_EQ(g.From[0], 11);
    EXPECT_EQ(g.To[0], 13);
    for (int group = 1; group < 4; ++group) {
        EXPECT_EQ(g.From[group], 0);
        EXPECT_EQ(g.To[group], 0);
    }
    // Group C with signs on 2 matches summing 150: q 1, counts 0 to 2.
    std::vector<Pct> p(14, Pct{36, 34, 30});
    // The lead of 45 - 35 = 10 is below the gap, so "x" goes to the second group on these two
    // matches and adds 35 each, 70 in all.
    p[0] = {45, 35, 20};
    p[1] = {45, 35, 20};
    // Here "x2" goes to the last group with 15 + 15 = 30 a match. Twelve matches sum to 360, or
    // 3.6 expected presences, and the range of 2 to 4 lies around that.
    for (int m = 2; m < 14; ++m) p[m] = {70, 15, 15};
    g = ss::InsertFromPicchetto(p, 14);
    EXPECT_EQ(g.Counts[1], 2);
    EXPECT_EQ(g.Sums[1], 70);
    EXPECT_EQ(g.From[1], 0);
    EXPECT_EQ(g.To[1], 2);
    EXPECT_EQ(g.Counts[3], 12);
    EXPECT_EQ(g.Sums[3], 360);
    EXPECT_EQ(g.From[3], 2);
    EXPECT_EQ(g.To[3], 4);
}

TEST(PicchettoGroups, SignTextsAndCodes) {
    EXPECT_EQ(ss::InSignOrder("x1"), "1x");
    EXPECT_EQ(ss::InSignOrder("2x1"), "1x2");
    EXPECT_EQ(ss::InSignOrder("-"), "-");
    // Signs are reordered but not merged, so a repeated sign stays as it was typed.
    EXPECT_EQ(ss::InSignOrder("11"), "11");
    EXPECT_EQ(ss::SignCode("x2"), 6);
    EXPECT_EQ(ss::SignCode("1x2"), 7);
    // Only lower-case texts have a code: "x" is 2 and "2" is 4, which makes "x2" 6, while a
    // capital "X" gives 0 like an empty cell.
    EXPECT_EQ(ss::SignCode("X"), 0);
    EXPECT_EQ(ss::SignText(5), "12");
}

// Date and time are fixed so that the records do not depend on the clock. The quote count of 300
// is above what one byte holds, to show that it is not cut.
ss::GenerationSettings Settings() {
    ss::GenerationSettings s;
    s.MatchCount = 13;
    s.ColumnsPerSlip = 8;
    s.QuoteCount = 300;
    s.Date = "14/12/2026";
    s.Time = "10:00:00";
    return s;
}

TEST(GeneratedRecords, ReducedEntryWritesOnlyItsOwnPlayedRows) {
    auto s = Settings();
    s.Il9ColumnCount = 5;
    std::vector<ss::ReducedRow> rows(10, ss::ReducedRow{1, 2, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1});
    rows[3][2] = 0;  // match 3 without a sign: not written
    const auto e = ss::ReducedEntry(s, 3, 1, rows, "1234567123456", 7);
    EXPECT_EQ(e.Record.kind, "Ridotto Garanzia");
    // In order: doubles, triples, columns written, 0, guarantee, system number, quotes, "il 9"
    // columns and rows. Ten rows went in, but the one lacking a sign on match 3 is left out, hence
    // 9 in both places.
    EXPECT_EQ(e.Record.numbers, (std::array<long long, 9>{3, 1, 9, 0, 12, 7, 300, 5, 9})) << "shares above 255 stay whole";
    ASSERT_EQ(e.Record.rows.size(), 9u);
    EXPECT_EQ(e.Record.rows[0], "124111111111101");
    EXPECT_EQ(e.Record.cost, "4,50");
    // 9 columns at 8 a slip need 2 slips. The list's price includes the 5 "il 9" columns, 14 at
    // 0,50 being 7,00, whereas the record's cost covers the 9 alone, 4,50.
    EXPECT_EQ(e.Row, (ss::ChooserRow{"N7", "3      1", "2", "9 +5", "7,00"})) << "the columns counted are the rows written";
    s.ShopGuarantee = 12;
    // With ShopGuarantee at 12 the record carries 11, one point less, where the untouched setting
    // gave 12 above.
    EXPECT_EQ(ss::ReducedEntry(s, 3, 1, rows, "", 1).Record.numbers[4], 11);
}

TEST(GeneratedRecords, IntegralAndSingleEntries) {
    const auto s = Settings();
    ss::SlipColumn integral{};
    integral.fill(1);
    // Two doubles (3 and 6) and one triple (7) make 2 x 2 x 3 = 12 columns, which cost 6,00.
    integral[0] = 3;
    integral[4] = 6;
    integral[7] = 7;
    auto e = ss::ColumnsEntry(s, ss::kIntegralKind, std::span(&integral, 1), 0, 4);
    // The forecast is written with 15 digits and the row below with 14. Match 14 was filled with 1
    // but is written 0 in both, as it lies past the 13 matches.
    EXPECT_EQ(e.Record.forecastDigits, "311161171111100");
    EXPECT_EQ(e.Record.numbers, (std::array<long long, 9>{2, 1, 12, 0, 0, 4, 300, 0, 1}));
    ASSERT_EQ(e.Record.rows.size(), 1u);
    EXPECT_EQ(e.Record.rows[0], "31116117111110");
    EXPECT_EQ(e.Row, (ss::ChooserRow{"C4", "2      1", "1", "", "6,00"}));

    ss::SlipColumn plain{};
    plain.fill(2);
    e = ss::ColumnsEntry(s, ss::kIntegralKind, std::span(&plain, 1), 0, 1);
    // A forecast of single signs is a system of one column, with no doubles or triples.
    EXPECT_EQ(e.Record.numbers[0], 0);
    EXPECT_EQ(e.Record.numbers[2], 1);
    EXPECT_EQ(e.Record.cost, "0,50");

    std::vector<ss::SlipColumn> slip(8, ss::SlipColumn{});
    slip[0] = integral;
    slip[1] = plain;
    slip[2] = plain;
    // For a single slip the column total is handed in, 12 + 1 + 1 = 14. Doubles and triples are
    // written 0 because several columns with different forecasts share the record, and the five
    // blank columns give no rows.
    e = ss::ColumnsEntry(s, ss::kSingleKind, slip, 14, 9);
    EXPECT_EQ(e.Record.numbers, (std::array<long long, 9>{0, 0, 14, 0, 0, 9, 300, 0, 3}));
    EXPECT_EQ(e.Record.rows.size(), 3u);
    EXPECT_EQ(e.Row[1], "0");
    EXPECT_EQ(e.Row[0], "C9");
    e = ss::ColumnsEntry(s, ss::kSingleKind, std::span(slip).first(1), 12, 9);
    EXPECT_EQ(e.Row[1], "2      1") << "a single column in use shows its own doubles and triples";
}

TEST(GeneratedRecords, FilesAreWrittenWholeAndReadBack) {
    // The process id keeps test programs running at the same time out of each other's folder, and
    // the removal clears what an earlier run with the same id left.
    const auto root = std::filesystem::temp_directory_path() / ("vrel-counter-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    const auto s = Settings();
    ss::SlipColumn col{};
    col.fill(4);
    const auto a = ss::ColumnsEntry(s, ss::kIntegralKind, std::span(&col, 1), 0, 1);
    const auto b = ss::ColumnsEntry(s, ss::kIntegralKind, std::span(&col, 1), 0, 2);
    ASSERT_TRUE(ss::WriteGeneratedFiles(root, {a.Record, b.Record}, {"444", "444"})) << "giocate is made when missing";
    const auto text = core::files::ReadText(root / "giocate/cprova.txt", core::files::ReadBounds::PlayedRegister);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find(" 0  0  1  0  0  2  300  0  1 \r\n"), std::string::npos) << "count line numbers blank-digits-blank";
    // Asking for the second record shows that the reader gets past the first one, which differs
    // from it only in its number.
    const auto back = core::SpemiRid2::ReadGeneratedRecord(*text, 2);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->numbers[5], 2);
    EXPECT_EQ(back->rows, (std::vector<std::string>{"44444444444440"}));
    EXPECT_TRUE(core::SpemiRid2::ReadPlayableRecord(*text, 2, nullptr)) << "a hand-over takes the counter's rows of 14 digits";
    std::filesystem::remove_all(root);
}

// The forecast view's lines of a list row: a row stands for a slip's columns (or one system line);
// a file short of any of the row's lines gives nothing, so the view stays hidden.
TEST(ForecastView, TheLinesOfARowComeFromTheFileOrNothing) {
    // The last line has no line end and must still count as a line, which row 5 at one line per
    // row checks.
    const std::string prono = "11111111111110\r\n22222222222220\r\n33333333333330\r\n44444444444440\r\n55555555555550";
    struct Case { int row, perRow; std::vector<std::string> lines; };
    const Case cases[] = {
        {1, 1, {"11111111111110"}},
        {5, 1, {"55555555555550"}},
        {6, 1, {}},
        {2, 2, {"33333333333330", "44444444444440"}},
        {3, 2, {}},  // the third slip lacks its second line
        {1, 5, {"11111111111110", "22222222222220", "33333333333330", "44444444444440", "55555555555550"}},
        {0, 1, {}},
    };
    for (const Case& c : cases) {
        const auto got = ss::ForecastLinesOfRow(prono, c.row, c.perRow);
        if (c.lines.empty()) {
            EXPECT_FALSE(got) << c.row << "/" << c.perRow;
        } else {
            ASSERT_TRUE(got) << c.row << "/" << c.perRow;
            EXPECT_EQ(*got, c.lines) << c.row << "/" << c.perRow;
        }
    }
    EXPECT_FALSE(ss::ForecastLinesOfRow("", 1, 1));
}

}  // namespace
