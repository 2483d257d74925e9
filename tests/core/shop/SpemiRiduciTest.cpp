// "Ridotti immediati": picks, catalogue key and list, the fit of a ready system onto ordered picks,
// the expansion of the fitted rows, the settings file and the hand-over files.
#include <gtest/gtest.h>

#include "../app/TempProgram.h"
#include "core/printing/SlipOrder.h"
#include "core/shop/SpemiRiduci.h"

namespace {

namespace S = core::SpemiRiduci;

// Exercises a shop's reduced-system flow on small hand-worked inputs, with the real catalogue
// folder behind the list test and a temporary program folder behind the file tests. Picks, built
// here from texts whose sign order matters, give a catalogue key; the key gives list rows; a ready
// system's lines are fitted onto the picks as one sign set per match; and the fitted rows are
// split into single-sign columns in a store. The last tests follow the picks and the played system
// through settings, slip and register files, and check the counter that numbers them.
S::Picks PicksOf(std::initializer_list<const char*> texts, std::initializer_list<int> fixedMatches = {}) {
    S::Picks p;
    int m = 0;
    for (const char* t : texts) p.Codes[static_cast<std::size_t>(m++)] = S::PickCodeOf(t);
    // Fixed matches are given counting from 1, the flags are stored from 0: {1, 4} sets Fixed[0]
    // and Fixed[3].
    for (int f : fixedMatches) p.Fixed[static_cast<std::size_t>(f - 1)] = 1;
    return p;
}

TEST(SpemiRiduci, KeyCountsOnlyTheReducedDoublesAndTriples) {
    // Five doubles (two fixed), one triple, the rest singles.
    const auto p = PicksOf({"1x", "x1", "12", "21", "2x", "1x2", "1", "x", "2", "1", "1", "1", "1"}, {1, 4});
    // Fixing matches 1 and 4 takes "1x" and "21" out of the reduction, so three of the five
    // doubles remain: one triple and three doubles give T01D03.
    EXPECT_EQ(S::CatalogueKey(p, 13), "T01D03");
    const auto counts = S::CountForecastSigns(p, 13);
    EXPECT_EQ(counts.doubles, 5) << "fixed boxes do not change the counters";
    EXPECT_EQ(counts.triples, 1);
    EXPECT_EQ(counts.singles, 7);
    // The full count still includes the fixed doubles: 2 to the fifth is 32, times 3 for the
    // triple, 96 columns.
    EXPECT_EQ(counts.fullColumns, 32 * 3);
}

TEST(SpemiRiduci, ListShowsTheEntriesOfTheKeyButNeverTheLastTwoSlots) {
    auto rows = S::FillSystemList(VREL_DATA, "T01D04", 13, 0.5);
    ASSERT_FALSE(rows.empty());
    bool sawB = false;
    for (const auto& r : rows) {
        // The key starts after the leading letter of the file name, hence substr(1, 6).
        EXPECT_EQ(r[6].substr(1, 6), "T01D04");
        EXPECT_EQ(r[1], "04");
        EXPECT_EQ(r[2], "01");
        if (r[6][0] == 'B') {
            sawB = true;
            EXPECT_EQ(r[0], "11");
        }
        if (r[6] == "AT01D04E00N8.cna") {
            EXPECT_EQ(r[4], "8");
            EXPECT_EQ(r[0], "12");
            EXPECT_EQ(r[3], "");
        }
    }
    EXPECT_TRUE(sawB);
    // In a name such as AT01D04E00N8.cna the text E00N starts at position 7. For these two keys a
    // listed A name must not contain it, while every other listed name must have it exactly there.
    for (const char* key : {"T10D04", "T13D00"})
        for (const auto& r : S::FillSystemList(VREL_DATA, key, 13, 0.5)) EXPECT_EQ(r[6].find("E00N"), r[6][0] == 'A' ? std::string::npos : 7u) << r[6] << ": the last two slots are never offered";
    EXPECT_TRUE(S::FillSystemList(VREL_DATA, "T99D99", 13, 0.5).empty());
    // A file larger than its name is listed with the columns it holds; without the file, the name's.
    const auto shortfall = [](const std::filesystem::path& folder) {
        for (const auto& r : S::FillSystemList(folder, "T03D09", 13, 0.5))
            if (r[6] == "BT03D09E00N188.cna") return std::pair(r[4], r[5]);
        // An empty pair means the entry was not listed, so both comparisons below fail instead of
        // passing unnoticed.
        return std::pair(std::string(), std::string());
    };
    EXPECT_EQ(shortfall(VREL_DATA), std::pair(std::string("192"), std::string("96,00")));
    // The entry is listed even without its folder, so the list itself does not depend on the
    // files. At 0.5 a column, 188 columns cost 94,00, against 96,00 for the 192 the file holds.
    EXPECT_EQ(shortfall("/nonexistent-vrel"), std::pair(std::string("188"), std::string("94,00")));
    EXPECT_EQ(S::GuaranteeCodeOf(rows[0], 13), rows[0][6][0] == 'A' ? 12 : 11);
    // The code follows the distance from the match count, not the guarantee shown: 13 of 14 gives
    // 12, just as 12 of 13 does.
    EXPECT_EQ(S::GuaranteeCodeOf({"13"}, 14), 12);
}

TEST(SpemiRiduci, FitFollowsThePickOrder) {
    core::ReadyReducedSystem ready;
    ready.ReadyReducedTriples[1] = "1x2";
    ready.ReadyReducedDoubles[1] = "1x3";
    // Match 1 "x1" (double), match 2 "21x" (triple), match 3 fixed "1x2", match 4 "2".
    const auto p = PicksOf({"x1", "21x", "1x2", "2"}, {3});
    const auto rows = S::FitToForecast(ready, 3, p, 4);
    ASSERT_EQ(rows.size(), 3u);
    // Signs are bits: 1 is 1, x is 2, 2 is 4. For "x1" the line "1x3" means first sign, second
    // sign, both: 2, 1, 3. For "21x" the line "1x2" means first, second, third sign: 4, 1, 2. The
    // fixed triple stays 7 and the single stays 4 in each row.
    const uint8_t expected[3][4] = {{2, 4, 7, 4}, {1, 1, 7, 4}, {3, 2, 7, 4}};
    for (int j = 0; j < 3; ++j)
        for (int m = 0; m < 4; ++m) EXPECT_EQ(rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(m)], expected[j][m]) << j << "," << m;
}

TEST(SpemiRiduci, SignSetDigitsOfTripleLinesAndShortLines) {
    core::ReadyReducedSystem ready;
    ready.ReadyReducedTriples[1] = "3567";  // sets over the pick's first, second, third sign
    ready.ReadyReducedDoubles[1] = "1";     // shorter than the system: the whole pick after it
    const auto p = PicksOf({"x21", "2x"});
    const auto rows = S::FitToForecast(ready, 4, p, 2);
    // "x21": first X (2), second 2 (4), third 1 (1).
    const uint8_t triple[4] = {2 | 4, 2 | 1, 4 | 1, 7};
    for (int j = 0; j < 4; ++j) EXPECT_EQ(rows[static_cast<std::size_t>(j)][0], triple[j]) << j;
    EXPECT_EQ(rows[0][1], 4);
    // The doubles line has one character, so from the second row on "2x" stands whole: 4 | 2 = 6.
    EXPECT_EQ(rows[1][1], 6);
}

TEST(SpemiRiduci, ExpansionKeepsEachRowInPlaceAndAppendsTheSplits) {
    std::vector<S::FittedRow> rows(2);
    rows[0][0] = 3, rows[0][1] = 7, rows[0][2] = 1;
    rows[1][0] = 4, rows[1][1] = 4, rows[1][2] = 5;
    core::SystemColumnStore store;
    ASSERT_TRUE(S::ExpandFittedRows(rows, 3, store));
    // Each row keeps its lowest sign in its own place and its splits go to the end. Row 1 (3, 7,
    // 1) becomes 1,1,1 and appends a column for its second sign at match 1, then two for match 2.
    // That first split still holds a triple, so its own splits come last, after the one from row
    // 2. In all 2 x 3 + 2 = 8 columns.
    const uint8_t expected[8][3] = {{1, 1, 1}, {4, 4, 1}, {2, 1, 1}, {1, 2, 1}, {1, 4, 1}, {4, 4, 4}, {2, 2, 1}, {2, 4, 1}};
    ASSERT_EQ(store.Count(), 8u);
    EXPECT_EQ(S::ExpandedCount(rows, 3), 8);
    for (std::size_t c = 1; c <= 8; ++c)
        for (int m = 1; m <= 3; ++m) EXPECT_EQ(store.at(m, c), expected[c - 1][m - 1]) << c << "," << m;
}

TEST(SpemiRiduci, AFitBeyondTheStoreIsRefused) {
    std::vector<S::FittedRow> rows(1);
    for (int m = 0; m < 12; ++m) rows[0][static_cast<std::size_t>(m)] = 7;  // 531,441 columns
    core::SystemColumnStore store;
    // A column already in the store shows that a refusal leaves earlier contents alone, neither
    // clearing them nor adding part of the fit.
    store.AppendColumn(std::vector<uint8_t>{1, 1, 1});
    EXPECT_FALSE(S::ExpandFittedRows(rows, 12, store));
    EXPECT_EQ(store.Count(), 1u);
}

TEST(SpemiRiduci, SettingsFile) {
    vrel_test::TempProgram t("rid");
    const auto& folder = t.program.ProgramFolder;
    // Nothing stored: no picks.
    EXPECT_EQ(S::LoadForecastSettings(folder).Codes[0], 0);
    S::StoredPicks p;
    // Covers the lowest and highest codes, 1 and 15: three singles, six ordered doubles and six
    // ordered triples.
    p.Codes = {1, 0, 15, 4, 0, 0, 0, 0, 0, 0, 0, 0, 10, 7};
    p.Fixed[3] = 1;
    p.Fixed[13] = 1;
    ASSERT_TRUE(S::SaveForecastSettings(folder, p));
    const auto back = S::LoadForecastSettings(folder);
    EXPECT_EQ(back.Codes, p.Codes) << "0 is a pick never entered, not a damaged file; match 14 on lines 27-28";
    EXPECT_EQ(back.Fixed, p.Fixed);
    // A fifth line of 16 voids every code, not the flags.
    t.WriteLines("enal/Rid.txt", {" 1 ", " 2 ", " 3 ", " 4 ", " 16 ", " 1 ", " 1 ", " 1 ", " 1 ", " 1 ", " 1 ", " 1 ", " 1 ", " 1 "});
    const auto damaged = S::LoadForecastSettings(folder);
    // The valid codes before the bad line are dropped too, so a half-read forecast is never
    // returned.
    EXPECT_EQ(damaged.Codes, (std::array<int, 14>{}));
    EXPECT_EQ(damaged.Fixed, (std::array<uint8_t, 14>{}));
}

TEST(SpemiRiduci, ReceiptAndRegister) {
    vrel_test::TempProgram t("ridreg");
    const auto& folder = t.program.ProgramFolder;
    S::PlayedSystem played;
    // The empty pick leaves no digit, and the order within a pick is lost: "x1" becomes 3 and
    // "21x" becomes 7.
    played.Digits = S::SlipDigitsOfPicks(std::vector<std::string>{"1", "x1", "21x", "", "2"});
    EXPECT_EQ(played.Digits, "1374");
    played.Description = std::string(S::DescriptionOf(11));
    played.CostText = "4,00";
    played.Date = "14/12/2026";
    played.Time = "18:00:00";
    played.Doubles = 1, played.Triples = 1, played.Columns = 8, played.GuaranteeNumber = 12, played.NameNumber = 5, played.Shares = 2;
    ASSERT_TRUE(S::WriteSlipOrderFile(folder, played));
    EXPECT_EQ(*core::files::ReadText(t.program.PathOf("giocate/cedolina.txt"), core::files::ReadBounds::PlayedRegister),
              "***\r\n1374\r\nRidotto Garanzia 12\r\n4,00\r\n14/12/2026\r\n18:00:00\r\n 1  1  8  0  12  5  2  0  0 \r\n");
    core::SystemColumnStore columns;
    columns.AppendColumn(std::vector<uint8_t>{1, 2, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4});
    played.GuaranteeNumber = 11;
    ASSERT_TRUE(S::AppendToPlayedRegister(folder, 21, played, columns, 14));
    // The second call must append: the first block is expected to be followed by the *** of this
    // one. With 12 matches the same column is cut to twelve digits and padded with one 0.
    ASSERT_TRUE(S::AppendToPlayedRegister(folder, 21, played, columns, 12));
    const auto text = *core::files::ReadText(t.program.PathOf("giocate/c21.cna"), core::files::ReadBounds::PlayedRegister);
    EXPECT_NE(text.find(" 1  1  8  0  11  5  2  0  0 \r\n12411111111114\r\n***"), std::string::npos) << text;
    EXPECT_NE(text.find("1241111111110\r\n"), std::string::npos) << "13 digits below 14 matches, 0 beyond the count";
}

TEST(SlipCounter, NextNumberIsStoredAtOnce) {
    vrel_test::TempProgram t("slipnum");
    const auto& folder = t.program.ProgramFolder;
    // With no counter stored the count starts from 1, so the first number taken is 2.
    EXPECT_EQ(core::MovimDeiForm::TakeNextSlipNumber(folder, 21), 2);
    EXPECT_EQ(core::MovimDeiForm::TakeNextSlipNumber(folder, 21), 3);
    EXPECT_EQ(core::MovimDeiForm::LoadSlipCounter(folder, 21), 3);
}

// A look takes the number the next print would take without storing it, and passes over a number
// whose saved system or fitted rows are on disk.
TEST(SlipCounter, ViewNameNumberOnlyReadsTheCounterAndSparesTheUsersFiles) {
    vrel_test::TempProgram t("slipview");
    const auto& folder = t.program.ProgramFolder;
    ASSERT_TRUE(core::MovimDeiForm::SaveSlipCounter(folder, 21, 6));
    EXPECT_EQ(S::ViewNameNumber(folder, 21), 7);
    // The two files have different extensions, and either one alone is enough to make its number
    // taken: 7 and 8 are skipped.
    t.Write("qmr/N7.sse", "x");
    t.Write("qmr/N8.ss2", "111111111111111\r\n");
    EXPECT_EQ(S::ViewNameNumber(folder, 21), 9);
    // A repeated look must give 9 again; had the first one stored its number, this would move on.
    EXPECT_EQ(S::ViewNameNumber(folder, 21), 9);
    EXPECT_EQ(S::ViewNameNumber(folder, 22), 2) << "another contest counts on from its own counter";
    EXPECT_EQ(core::MovimDeiForm::LoadSlipCounter(folder, 21), 6);
}

}  // namespace
