#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "../app/TempProgram.h"
#include "core/app/PicchettoRanks.h"
#include "core/archive/Evaluation.h"
#include "core/conditions/Debugg.h"
#include "core/conditions/Futuro.h"
#include "core/conditions/ValueGrid.h"
#include "core/engine/Expansion.h"
#include "core/engine/RunErrors.h"
#include "core/forecast/PicchettoDeviation.h"
#include "core/forecast/PicchettoForecasts.h"
#include "core/printing/TabulatoReport.h"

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

// The opening takes the picchetto and its ranks from the file only when it holds a row for every
// match: a missing or short file leaves the program's own as they were, and so does opening the
// window again on it; a whole file gives the same tables at every opening.
TEST(Debugg, OnlyAPicchettoFileWithEveryRowReplacesTheProgramsPicchettoAndRanks) {
    struct Case { const char* name; std::optional<int> rows; bool replaces; };
    const Case cases[] = {
        {"missing", std::nullopt, false}, {"empty", 0, false}, {"two rows", 2, false},
        {"one row short", 12, false},     {"every row", 13, true}, {"rows to spare", 14, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vrel_test::TempProgram tp("debuggpicchetto");
        auto& p = tp.program;
        p.system.MatchCount = 13;
        for (int m = 0; m < 14; ++m) p.picchetto.PicchettoValues[static_cast<std::size_t>(m)] = {40, 35, 25};
        for (std::size_t e = 0; e < p.tables.PicchettoRanks.size(); ++e) p.tables.PicchettoRanks[e] = static_cast<uint8_t>(e % 7);
        const auto heldValues = p.picchetto.PicchettoValues;
        const auto heldRanks = p.tables.PicchettoRanks;
        if (c.rows) {
            // Match 2 favours "X"; a row of zeros is held normalised but ranked as written.
            std::string text;
            for (int m = 1; m <= *c.rows; ++m) text += m == 2 ? " 10  80  10 \r\n" : m == 5 ? " 0  0  0 \r\n" : " 80  10  10 \r\n";
            tp.Write("Picchetto13/picchetto.qmg", text);
        }
        dbg::LoadContext(p);
        const auto firstValues = p.picchetto.PicchettoValues;
        const auto firstRanks = p.tables.PicchettoRanks;
        if (c.replaces) {
            EXPECT_EQ(p.picchetto.PicchettoValues[0], (std::array<double, 3>{80, 10, 10}));
            EXPECT_EQ(p.picchetto.PicchettoValues[1], (std::array<double, 3>{10, 80, 10}));
            EXPECT_EQ(p.picchetto.PicchettoValues[4], (std::array<double, 3>{1, 1, 98}));
            EXPECT_EQ(p.picchetto.PicchettoValues[13], heldValues[13]) << "no fourteenth match at 13";
            // Eleven "1" of 80 first in match order, then match 2's "X"; match 5's zeros last.
            EXPECT_EQ(p.tables.PicchettoRanks[1], 1);
            EXPECT_EQ(p.tables.PicchettoRanks[7], 2);
            EXPECT_EQ(p.tables.PicchettoRanks[3 * 1 + 2], 12);
            EXPECT_EQ(p.tables.PicchettoRanks[3 * 4 + 3], 39);
        } else {
            EXPECT_EQ(p.picchetto.PicchettoValues, heldValues);
            EXPECT_EQ(p.tables.PicchettoRanks, heldRanks);
        }
        dbg::LoadContext(p);
        EXPECT_EQ(p.picchetto.PicchettoValues, firstValues) << "opened twice";
        EXPECT_EQ(p.tables.PicchettoRanks, firstRanks) << "opened twice";
    }
}

// A 13-match program with `ter` as its ter.ter and whole terf3.ter and terf4.ter, so that the run
// reads its ter.ter to the end.
void WriteRankFiles(vrel_test::TempProgram& tp, const std::string& ter) {
    tp.program.system.MatchCount = 13;
    tp.Write("Picchetto13/ter.ter", ter);
    std::string terf3, terf4;
    for (int i = 0; i < 13 * 27; ++i) terf3 += " 1 \r\n";
    for (int i = 0; i < 13 * 81; ++i) terf4 += " 1 \r\n";
    tp.Write("Picchetto13/terf3.ter", terf3);
    tp.Write("Picchetto13/terf4.ter", terf4);
}

// The readers of ter.ter that follow the run take the numbers the run takes, number by number: the
// debug window's sign order, the winning-column evaluation's choices, the picchetto distance's base
// signs and the value grids' sign order against the run's own sign order. A file the run refuses for a
// damaged number gives the evaluation and the distance nothing, and the windows only what came before
// that number. (The readers with rules of their own are in the table below.)
TEST(TerFileReaders, EveryReaderTakesTheNumbersTheRunTakes) {
    constexpr std::size_t kSigns = 39, kLists = 27 * 3 + 81;  // what the run reads of ter.ter at 13 matches
    std::vector<std::string> listLines;  // the three terzine, then the last group's 81 codes
    for (int i = 0; i < 81; ++i) listLines.push_back(" " + std::to_string(111 + i) + " \r\n");
    for (int i = 0; i < 81; ++i) listLines.push_back(" " + std::to_string(1111 + i) + " \r\n");
    auto listsWith = [&](std::size_t count, std::size_t at = SIZE_MAX, const std::string& line = {}) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += i == at ? line : listLines[i];
        return text;
    };
    std::string signs;  // matches 2 to 13
    for (int m = 2; m <= 13; ++m) signs += " 1 \r\n 2 \r\n 4 \r\n";
    const std::string firstMatch = " 1 \r\n 2 \r\n 4 \r\n";
    const std::string rest = signs + listsWith(kLists);
    std::string thirtyFour;  // values 1 to 34 of a whole file
    for (int i = 0; i < 34; ++i) thirtyFour += i % 3 == 0 ? " 4 \r\n" : i % 3 == 1 ? " 1 \r\n" : " 2 \r\n";
    const std::string inputs[] = {
        " 1 2 4\r\n" + rest,                 // three on one line
        "1,2,4\r\n" + rest,                  // separated by commas
        " 1 \r\n\r\n 2 \r\n\r\n 4 \r\n" + rest,  // blank lines between
        " 1.0 \r\n 1e0 \r\n 2.5 \r\n" + rest,   // any form of a number; ties to even
        "\t4\t\n 2\n 1\n" + rest,             // tabs and bare line feeds
        " 3 \r\n 0 \r\n 255 \r\n" + rest,     // a byte that is no sign
        " abc \r\n 2 \r\n 4 \r\n" + rest,     // no number
        " 12abc \r\n 2 \r\n 4 \r\n" + rest,
        " 1e \r\n 2 \r\n 4 \r\n" + rest,
        " 300 \r\n 2 \r\n 4 \r\n" + rest,     // past a byte
        " 256 \r\n 2 \r\n 4 \r\n" + rest,
        " -1 \r\n 2 \r\n 4 \r\n" + rest,
        " 1e400 \r\n 2 \r\n 4 \r\n" + rest,
        "\xEF\xBB\xBF 1 \r\n 2 \r\n 4 \r\n" + rest,  // a byte-order mark
        thirtyFour + " 1 \r\n oops \r\n 2 \r\n 4 \r\n 1 \r\n",  // damaged late in the file
        thirtyFour + " 1 \r\n 2 \r\n",     // short
        "",
        "\r\n\r\n",
        firstMatch + signs + listsWith(kLists, 10, " 12x \r\n"),   // damaged in a terzina
        firstMatch + signs + listsWith(kLists, 100, " 100000 \r\n"),  // a code past five digits
        firstMatch + signs + listsWith(kLists, 140, " 1e \r\n"),  // damaged in the last group
        firstMatch + signs + listsWith(kLists, 5, " 112.0 \r\n"),  // a code in another form
        firstMatch + signs + listsWith(50),                       // ends in a terzina
        firstMatch + signs + listsWith(100),                      // ends in the last group
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(testing::PrintToString(input.substr(0, 24)));
        vrel_test::TempProgram tp("terreaders");
        WriteRankFiles(tp, input);
        const auto folder = tp.program.PathOf("Picchetto13");
        const auto path = folder / "ter.ter";

        // The one reader: values until the first that is not read, and whether a damaged one stopped it.
        std::vector<long long> values;
        bool damaged = false;
        {
            core::text::Reader reader(core::files::ReadText(path, core::files::ReadBounds::RankFile).value_or(""));
            for (long long v = 0; values.size() < kSigns + kLists;) {
                const auto read = core::ReadRankNumber(reader, values.size() < kSigns ? 255 : 99999, v);
                if (read != core::RankNumberRead::Read) {
                    damaged = read != core::RankNumberRead::End;
                    break;
                }
                values.push_back(v);
            }
        }
        const bool whole = values.size() >= kSigns;
        auto expected = [&](std::size_t i) { return i < values.size() ? values[i] : 0; };

        core::ExpansionRankFiles run;
        bool runRefused = false;
        try {
            core::ReadExpansionRankFiles(folder, core::ExpansionWorkerSettingsFor(13), run);
        } catch (const core::RunFailure&) {
            runRefused = true;
        }
        EXPECT_EQ(runRefused, damaged);
        const auto window = dbg::ReadSignOrder(tp.program, 13);
        const auto choices = core::picchetto_tables::ReadRankFileChoices(path);
        core::PicchettoDeviationTable distance;
        core::Multiuso::ComputePicchettoDeviation(path, core::Picchetto{}, 13, distance);
        EXPECT_EQ(choices.has_value(), whole);
        for (int m = 1; m <= 13; ++m)
            for (int k = 0; k < 3; ++k) {
                const auto i = static_cast<std::size_t>(3 * (m - 1) + k);
                const auto mu = static_cast<std::size_t>(m), ku = static_cast<std::size_t>(k);
                SCOPED_TRACE(testing::Message() << "match " << m << " rank " << k);
                EXPECT_EQ(run.SignOrder[mu][ku], expected(i));
                EXPECT_EQ(window[mu][ku], run.SignOrder[mu][ku]);
                if (choices) {
                    EXPECT_EQ((*choices)[mu - 1][ku], run.SignOrder[mu][ku]);
                }
                if (k == 0) {
                    EXPECT_EQ(distance.PicchettoBaseSigns[mu], whole ? (expected(i) == 4 ? 3 : expected(i)) : 0);
                }
            }

        // The value grids take whole matches of signs 1, 2, 4 from the file and order the rest from
        // the picchetto (here "2" first everywhere).
        core::Picchetto favoursTwo;
        for (auto& match : favoursTwo.PicchettoValues) match = {10, 20, 70};
        std::size_t signsTaken = 0;
        while (signsTaken < std::min(values.size(), kSigns) && (values[signsTaken] == 1 || values[signsTaken] == 2 || values[signsTaken] == 4))
            ++signsTaken;
        bool fromFile = false;
        const auto grid = core::conditions::ReadSignOrder(path, favoursTwo, 13, &fromFile);
        EXPECT_EQ(fromFile, signsTaken == kSigns);
        for (std::size_t m = 1; m <= 13; ++m) {
            SCOPED_TRACE(testing::Message() << "match " << m);
            const bool fileMatch = m <= signsTaken / 3;
            EXPECT_EQ(grid[m], fileMatch ? run.SignOrder[m] : (std::array<uint8_t, 3>{4, 2, 1}));
        }

        // The run's own Futuro lists after the sign order.
        std::size_t at = kSigns;
        for (std::size_t g = 1; g <= 4; ++g)
            for (std::size_t k = 1; k <= (g < 4 ? 27u : 81u); ++k, ++at) {
                const auto& list = run.FuturoLists[g];
                if (!runRefused && k < list.size()) {
                    EXPECT_EQ(list[k], expected(at)) << "group " << g << " rank " << k;
                }
            }
    }
}

// What every reader of ter.ter takes from one text: the run's verdict ("read", "refused" for a damaged
// number, "short"), the sign-order values the debug window takes, whether the choices, the distance
// and the value grids read the file, the forecast statistics' base signs ("-" for none), the codes the
// Futuro window holds per group and its terzina 1 rank 5, and the report's codes (empty when refused).
struct TerReadings {
    std::string run = "read";
    int debugValues = 0;
    bool choices = false, distance = false, gridFromFile = false;
    std::string baseSigns, futuroCodes;
    int32_t futuroFifth = 0;
    bool printed = false;
    std::vector<std::vector<std::string>> printedCodes;
    bool operator==(const TerReadings&) const = default;
};

TerReadings ReadWithEveryReader(const std::string& text) {
    TerReadings got;
    vrel_test::TempProgram tp("terrules");
    WriteRankFiles(tp, text);
    const auto folder = tp.program.PathOf("Picchetto13");
    const auto path = folder / "ter.ter";
    try {
        core::ExpansionRankFiles files;
        if (core::ReadExpansionRankFiles(folder, core::ExpansionWorkerSettingsFor(13), files) == core::RankFileRead::Short) got.run = "short";
    } catch (const core::RunFailure&) {
        got.run = "refused";
    }
    const auto window = dbg::ReadSignOrder(tp.program, 13);
    for (int m = 1; m <= 13; ++m)
        for (int k = 0; k < 3; ++k) got.debugValues += window[static_cast<std::size_t>(m)][static_cast<std::size_t>(k)] != 0;
    got.choices = core::picchetto_tables::ReadRankFileChoices(path).has_value();
    core::PicchettoDeviationTable distance;
    core::Multiuso::ComputePicchettoDeviation(path, core::Picchetto{}, 13, distance);
    got.distance = distance.PicchettoBaseSigns[1] != 0;
    core::conditions::ReadSignOrder(path, core::Picchetto{}, 13, &got.gridFromFile);
    for (const auto& sign : core::Statist26::BaseSignsFromRankFile(text, 13)) got.baseSigns += sign.empty() ? "-" : sign;
    const auto futuro = core::Futuro::ReadTerzineFile(path, 13);
    for (std::size_t g = 1; g <= 4; ++g)
        got.futuroCodes += (g > 1 ? "/" : "") + std::to_string(std::count_if(futuro.Order[g].begin() + 1, futuro.Order[g].end(), [](int32_t v) { return v != 0; }));
    got.futuroFifth = futuro.Order[1][5];
    tp.program.forecast.DataFolder = "Picchetto13\\";
    core::StampaTabulato::ReportContext report;
    got.printed = core::StampaTabulato::ReadRankCodes(tp.program, report);
    if (got.printed) got.printedCodes.assign(report.RankCodes.begin(), report.RankCodes.end());
    return got;
}

// A whole 13-match file's values: match m's signs start with 1, 2, 4 in turn (base signs 1 x 2 1 x 2
// ...), then the terzine's codes 111, 112, ... and the last group's 1111, 1112, ...
std::vector<std::string> WholeTerValues() {
    std::vector<std::string> values;
    for (int m = 1; m <= 13; ++m)
        for (int k = 0; k < 3; ++k) values.push_back(std::to_string(std::array<int, 3>{1, 2, 4}[static_cast<std::size_t>((m - 1 + k) % 3)]));
    for (int i = 0; i < 81; ++i) values.push_back(std::to_string(111 + i));
    for (int i = 0; i < 81; ++i) values.push_back(std::to_string(1111 + i));
    return values;
}

// What each reader of ter.ter does with a value that fails is its own: the run refuses a damaged or
// out-of-range number and stops at a short file; the debug window, the evaluation, the distance and the value
// grids stop at it; the Futuro window and the forecast statistics leave that one value out and go on; the
// report keeps every value as the text it is and refuses only a file that ends early. The run and the
// readers that follow it pass over a blank line; the forecast statistics, the Futuro window and the
// report read one value a line, so a blank line is a value that fails in its place and every value
// after it keeps its own.
TEST(TerFileReaders, EachReaderKeepsItsOwnRuleForAValueThatFails) {
    const std::vector<std::string> values = WholeTerValues();
    auto file = [&](std::size_t upTo, std::size_t at = 0, const std::string& value = {}) {
        std::string text;  // value `at` (from 1) replaced; the file ends after value `upTo`
        for (std::size_t i = 1; i <= upTo; ++i) text += (i == at ? value : " " + values[i - 1] + " ") + "\r\n";
        return text;
    };
    const std::size_t whole = values.size();
    const struct Case {
        const char* what;
        std::string text;
        const char* run;           // "read", "refused" (a damaged number) or "short"
        int debugValues;           // sign-order values the debug window takes
        bool choices, distance, gridFromFile;
        const char* baseSigns;     // the forecast statistics' base sign of matches 1..13, "-" for none
        const char* futuroCodes;   // codes held per group
        int32_t futuroFifth;       // terzina 1, rank 5
        bool printed;
        const char* printedFifth;  // the report's field of terzina 1, rank 5
    } cases[] = {
        {"whole", file(whole), "read", 39, true, true, true, "1x21x21x21x21", "27/27/27/81", 115, true, "115"},
        {"no number early (value 5)", file(whole, 5, " abc "), "refused", 4, false, false, false, "1x21x21x21x21", "27/27/27/81", 115, true, "115"},
        {"no number late (code 5 of terzina 1)", file(whole, 44, " abc "), "refused", 39, true, true, true, "1x21x21x21x21", "26/27/27/81", 0, true, "abc"},
        {"a blank line for code 5 of terzina 1", file(whole, 44, ""), "short", 39, true, true, true, "1x21x21x21x21", "26/27/27/81", 0, true, "   "},
        {"a blank line for match 2's first value", file(whole, 4, ""), "short", 39, true, true, false, "1-21x21x21x21", "27/27/27/81", 115, true, "115"},
        {"a blank line for match 13's first value", file(whole, 37, ""), "short", 39, true, true, false, "1x21x21x21x2-", "27/27/27/81", 115, true, "115"},
        {"a blank line for match 13's last value", file(whole, 39, ""), "short", 39, true, true, false, "1x21x21x21x21", "27/27/27/81", 115, true, "115"},
        {"a blank line in the last group", file(whole, 130, ""), "short", 39, true, true, true, "1x21x21x21x21", "27/27/27/80", 115, true, "115"},
        {"a code with a letter (code 5 of terzina 1)", file(whole, 44, " \xC3\xA8" "12 "), "refused", 39, true, true, true, "1x21x21x21x21", "26/27/27/81", 0, true, "\xC3\xA8" "12"},
        {"past a byte (match 2's first value)", file(whole, 4, " 300 "), "refused", 3, false, false, false, "1-21x21x21x21", "27/27/27/81", 115, true, "115"},
        {"past five digits (code 5 of terzina 1)", file(whole, 44, " 100000 "), "refused", 39, true, true, true, "1x21x21x21x21", "26/27/27/81", 0, true, "100"},
        {"ends early (after value 30)", file(30), "short", 30, false, false, false, "1x21x21x21---", "0/0/0/0", 0, false, ""},
        {"ends late (ten codes into the last group)", file(130), "short", 39, true, true, true, "1x21x21x21x21", "27/27/27/10", 115, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TerReadings got = ReadWithEveryReader(c.text);
        EXPECT_EQ(got.run, c.run);
        EXPECT_EQ(got.debugValues, c.debugValues);
        EXPECT_EQ(got.choices, c.choices);
        EXPECT_EQ(got.distance, c.distance);
        EXPECT_EQ(got.gridFromFile, c.gridFromFile);
        EXPECT_EQ(got.baseSigns, c.baseSigns);
        EXPECT_EQ(got.futuroCodes, c.futuroCodes);
        EXPECT_EQ(got.futuroFifth, c.futuroFifth);
        EXPECT_EQ(got.printed, c.printed);
        if (!c.printed) continue;
        ASSERT_EQ(got.printedCodes[0].size(), 27u);
        EXPECT_EQ(got.printedCodes[0][4], c.printedFifth);
        EXPECT_EQ(got.printedCodes[0][5], "116");  // the codes after it keep their places
        EXPECT_EQ(got.printedCodes[3].size(), 81u);
        EXPECT_EQ(got.printedCodes[3][80], "1191 ");
    }
}

// One line end is one line end whatever its form, and a comma that ends a line ends only its value:
// every reader takes from each form what it takes from CR LF, a whole file and one with a blank line
// alike.
TEST(TerFileReaders, EveryFormOfLineEndIsOneLineEnd) {
    const std::vector<std::string> values = WholeTerValues();
    struct Form {
        const char* afterValue;  // what follows a value before its line end
        const char* end;
    };
    auto file = [&](const Form& form, std::size_t blankAt) {
        std::string text;  // the blank line is its line end alone
        for (std::size_t i = 1; i <= values.size(); ++i) text += (i == blankAt ? std::string() : " " + values[i - 1] + form.afterValue) + form.end;
        return text;
    };
    const Form forms[] = {{" ", "\n"}, {" ", "\r"}, {" ", "\r\r\n"}, {" ", "\n\r"}, {",", "\r\n"}, {",", "\n"}, {" , ", "\r\n"}, {",", "\r\r\n"}, {",", "\n\r"}};
    for (const std::size_t blankAt : {std::size_t{0}, std::size_t{4}, std::size_t{44}}) {
        const TerReadings expected = ReadWithEveryReader(file({" ", "\r\n"}, blankAt));
        for (const Form& form : forms) {
            SCOPED_TRACE(testing::Message() << "after a value " << testing::PrintToString(std::string(form.afterValue)) << ", line end "
                                            << testing::PrintToString(std::string(form.end)) << ", blank value " << blankAt);
            const TerReadings got = ReadWithEveryReader(file(form, blankAt));
            EXPECT_EQ(got.run, expected.run);
            EXPECT_EQ(got.debugValues, expected.debugValues);
            EXPECT_EQ(got.baseSigns, expected.baseSigns);
            EXPECT_EQ(got.futuroCodes, expected.futuroCodes);
            EXPECT_EQ(got.futuroFifth, expected.futuroFifth);
            EXPECT_TRUE(got == expected);
        }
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
