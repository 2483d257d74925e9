#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "../app/TempProgram.h"
#include "core/conditions/Debugg.h"

namespace dbg = core::Debugg;
using dbg::EntryCode;

namespace {

std::vector<EntryCode> Column(std::string_view signs) {
    std::vector<EntryCode> c;
    for (char ch : signs) c.push_back(ch == '1' ? EntryCode::One : ch == 'X' ? EntryCode::Draw : ch == '2' ? EntryCode::Two : EntryCode::None);
    return c;
}

std::map<std::string, std::string> ByLabel(const dbg::Results& rows) {
    std::map<std::string, std::string> m;
    for (const auto& r : rows) m[r.label] = r.value;
    return m;
}

// A picchetto of 14 matches: "1" 50, "X" 30, "2" 20 everywhere but match 14 (10, 20, 70).
std::string PicchettoText() {
    std::string t;
    for (int m = 1; m <= 14; ++m) t += m < 14 ? " 50  30  20 \r\n" : " 10  20  70 \r\n";
    return t;
}

TEST(Debugg, ThirteenOnesGiveTheDocumentedSums) {
    vrel_test::TempProgram tp("debugg13");
    tp.program.system.MatchCount = 13;
    dbg::Context ctx = dbg::LoadContext(tp.program);
    const auto rows = dbg::MeasureColumn(ctx, dbg::SharedTablesOf(tp.program), Column("1111111111111"));
    EXPECT_EQ(rows[0].label, "");
    EXPECT_EQ(rows[113].label, "");
    EXPECT_EQ(rows[35].label, "SSD Consecutivi");
    EXPECT_EQ(rows[83].label, "JJJJ");
    EXPECT_EQ(rows[112].label, "Cons.Differenziata 2");
    const auto v = ByLabel(rows);
    EXPECT_EQ(v.at("Formula Uscita"), "13-0-0");
    EXPECT_EQ(v.at("Cons.Differenziata 1"), "13\\13");
    EXPECT_EQ(v.at("Cons.Differenziata x"), "0\\0");
    EXPECT_EQ(v.at("Somma105 Segno 1"), "91");
    EXPECT_EQ(v.at("Somma105 Segno 2"), "0");
    EXPECT_EQ(v.at("Punti Squadra"), "26");
    EXPECT_EQ(v.at("Segni 1"), "13");
    EXPECT_EQ(v.at("Ritardo Totale"), "0");  // no archive selection: every delay 0
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const dbg::ResultRow& r) { return r.label == "SSD Consecutivi"; }), 1);
}

TEST(Debugg, PicchettoSumsAndDelaysAddUpAndMatchFourteenIsRankedFromItsPercentages) {
    vrel_test::TempProgram tp("debugg14");
    auto& p = tp.program;
    p.system.MatchCount = 14;
    tp.Write("Picchetto/picchetto.qmg", PicchettoText());
    std::string ter;
    for (int m = 1; m <= 13; ++m) ter += " 1 \r\n 2 \r\n 4 \r\n";
    tp.Write("Picchetto/ter.ter", ter);
    // Two contests: match 1 came out "1" then "X".
    tp.Write("enal/archivio2.cn2", "001 01-01-2020 12121212121212  \r\n002 08-01-2020 21212121212121  \r\n");
    p.picchetto.PicchettoValues[0] = {1, 2, 3};
    const dbg::Context ctx = dbg::LoadContext(p);
    // The opening rebuilds the program's own picchetto and ranks from the file.
    EXPECT_EQ(p.picchetto.PicchettoValues[0][0], 50);
    EXPECT_EQ(p.tables.PicchettoRanks[3 * 13 + 3], 1);  // match 14's 70 is the largest percentage

    const auto v = ByLabel(dbg::MeasureColumn(ctx, dbg::SharedTablesOf(p), Column("1X2111111111X2")));
    const auto n = [&](const char* label) { return std::stoll(v.at(label)); };
    EXPECT_EQ(n("Somma Pic. Base") + n("Somma Pic. Variante") + n("Somma Pic. Sorpresa"), n("Somma Picchetto"));
    EXPECT_EQ(n("Somma Pic. Base"), 10 * 50 + 70);   // match 14's "2" is its base sign
    EXPECT_EQ(n("Somma Pic. Sorpresa"), 20);
    EXPECT_EQ(n("Ritardo Totale"), n("Ritardo Segno 1") + n("Ritardo Segno x") + n("Ritardo Segno 2"));
    // "1" came out one contest ago on the odd matches, in the last one on the even: 1, 5, 7, 9, 11.
    EXPECT_EQ(n("Ritardo Segno 1"), 5);
    EXPECT_EQ(v.at("Somma105 Segno x"), "15");
}

// Results on show are measured again whenever a table they read changed since: the sign delays,
// the picchetto, its ranks or the sign order of ter.ter. Nothing changed, nothing to measure.
TEST(Debugg, ResultsAreOutdatedByEveryTableTheyRead) {
    std::string ter;
    for (int m = 1; m <= 13; ++m) ter += " 1 \r\n 2 \r\n 4 \r\n";
    using Change = std::function<void(vrel_test::TempProgram&)>;
    const std::pair<const char*, Change> cases[] = {
        {"nothing", nullptr},
        {"sign delays", [](vrel_test::TempProgram& tp) { tp.program.tables.SignDelays[1][5] += 1; }},
        {"picchetto", [](vrel_test::TempProgram& tp) { tp.program.picchetto.PicchettoValues[2][1] += 7; }},
        {"ranks", [](vrel_test::TempProgram& tp) { tp.program.tables.PicchettoRanks[4] += 1; }},
        {"sign order", [&](vrel_test::TempProgram& tp) { tp.Write("Picchetto13/ter.ter", " 4 \r\n" + ter.substr(5)); }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        vrel_test::TempProgram tp("debuggtables");
        tp.program.system.MatchCount = 13;
        tp.Write("Picchetto13/picchetto.qmg", PicchettoText());
        tp.Write("Picchetto13/ter.ter", ter);
        const dbg::Context ctx = dbg::LoadContext(tp.program);
        const dbg::SharedTables measured = dbg::SharedTablesOf(tp.program);
        if (change) change(tp);
        EXPECT_EQ(dbg::TablesChangedSince(tp.program, ctx, measured), change != nullptr);
    }
}

TEST(Debugg, TheSheetHasItsTitleColumnAndThreeBlocksPerLine) {
    dbg::Results rows;
    rows[1] = {"Consec Totale", "7"};
    rows[39] = {"Terzine 1 x", "12"};
    rows[112] = {"Cons.Differenziata 2", "0\\0"};
    const std::vector<std::string> cells = {"1", "x", "2"};
    const auto lines = dbg::PrintLines(cells, rows);
    ASSERT_EQ(lines.size(), 43u);
    EXPECT_EQ(lines[1], std::string(35, ' ') + "DEBUG");
    EXPECT_EQ(lines[3], std::string(24, ' ') + "1 x 2 " + std::string(22, ' '));
    EXPECT_EQ(lines[5].substr(0, 31), std::string(31, ' '));  // row 0 stays blank
    EXPECT_EQ(lines[6].substr(0, 31), "Consec Totale            7     ");
    EXPECT_EQ(lines[6].substr(31, 31), "Terzine 1 x              12    ");
    EXPECT_EQ(lines[41].substr(62), "Cons.Differenziata 2     0\\0   ");
    EXPECT_EQ(lines[42].size(), 93u);
}

TEST(Debugg, EntryCodesCycleAndCompleteness) {
    EXPECT_EQ(dbg::NextOnClick(EntryCode::None), EntryCode::One);
    EXPECT_EQ(dbg::NextOnClick(EntryCode::Two), EntryCode::One);
    EXPECT_EQ(dbg::SignBitsOf(EntryCode::Two), 4);
    EXPECT_STREQ(dbg::CellText(EntryCode::Draw), "x");
    EXPECT_FALSE(dbg::Complete(Column("11 1"), 4));
    EXPECT_TRUE(dbg::Complete(Column("11X2"), 4));
}

}  // namespace
