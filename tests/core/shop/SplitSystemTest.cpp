// The split system's file, its sistemini generation, the expansion into the shop's files, the score
// against the winning column and the import of the championship-pools export.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "../app/TempProgram.h"
#include "core/printing/SlipOrder.h"
#include "core/shop/SplitExpansion.h"
#include "core/shop/SplitGeneration.h"
#include "core/shop/SplitSystem.h"
#include "core/system/SystemColumnStore.h"

namespace {

using namespace core::SpemiRid2;
using vrel_test::TempProgram;

Cells CellsOf(std::initializer_list<const char*> texts) {
    Cells c{};
    std::size_t m = 0;
    for (const char* t : texts) c[m++] = CodeOfText(t);
    return c;
}

// ---- file --------------------------------------------------------------------------------------

TEST(SplitSystemFile, RoundTripKeepsEveryFieldAndLayout) {
    TempProgram t("ssr_round");
    std::filesystem::remove_all(t.program.PathOf("piramide"));  // a save makes its folder
    SplitSystem s;
    s.SingleGuarantee = 12;
    s.ForecastGuarantee = 10;
    s.MinDoubles = 2, s.MinTriples = 0, s.MaxDoubles = 5, s.MaxTriples = 2;
    s.QuoteCount = 300;  // above a byte: kept whole
    s.Il9OncePerEqualColumns = 0, s.Il9Participation = 1, s.CreationMode = 1;
    s.forecast = CellsOf({"1", "x", "2", "1x", "12", "x2", "1x2", "1", "1", "1", "1", "1", "1"});
    s.sistemini.push_back({CellsOf({"1", "x", "2", "1x", "1", "x", "1x2", "1", "1", "1", "1", "1", "1"}), "12"});
    s.sistemini.push_back({CellsOf({"1"}), ""});  // empty guarantee cell
    ASSERT_TRUE(SaveSplitSystem(t.Root(), "qmr0", s));
    const auto lines = t.Lines("piramide/qmr0.ssr");
    ASSERT_EQ(lines.size(), 5u);
    // Values in 14-character print zones; the line ends after the last value's trailing blank.
    std::string zones;
    for (const char* v : {" 2 ", " 12 ", " 10 ", " 2 ", " 0 ", " 5 ", " 2 ", " 300 ", " 0 ", " 0 ", " 1 "}) zones += (v + std::string(14, ' ')).substr(0, 14);
    EXPECT_EQ(lines[0], zones + " 0 ");
    EXPECT_EQ(lines[2], "1243567111111 ");
    EXPECT_EQ(lines[3], "1243127111111 12");
    EXPECT_EQ(lines[4], "1" + std::string(13, ' ') + "0");
    const auto loaded = LoadSplitSystem(t.Root(), "qmr0", 13);
    ASSERT_TRUE(loaded.split) << loaded.message;
    const SplitSystem& r = *loaded.split;
    EXPECT_EQ(r.SingleGuarantee, 12);
    EXPECT_EQ(r.ForecastGuarantee, 10);
    EXPECT_EQ(std::tie(r.MinDoubles, r.MinTriples, r.MaxDoubles, r.MaxTriples, r.QuoteCount), std::tie(s.MinDoubles, s.MinTriples, s.MaxDoubles, s.MaxTriples, s.QuoteCount));
    EXPECT_EQ(r.CreationMode, 1);
    EXPECT_EQ(r.Il9OncePerEqualColumns, 0);
    EXPECT_EQ(r.forecast, s.forecast);
    ASSERT_EQ(r.sistemini.size(), 2u);
    EXPECT_EQ(r.sistemini[0].cells, s.sistemini[0].cells);
    EXPECT_EQ(r.sistemini[0].guarantee, "12");
    EXPECT_EQ(r.sistemini[1].guarantee, "0");
    // A smaller match count reads only its own positions.
    const auto five = LoadSplitSystem(t.Root(), "qmr0", 5);
    ASSERT_TRUE(five.split);
    EXPECT_EQ(five.split->forecast, CellsOf({"1", "x", "2", "1x", "12"}));
    EXPECT_EQ(SplitSystemText(SplitSystem{}).substr(0, 4), " 0  ");
}

TEST(SplitSystemFile, DamagedFilesAreRefusedWhole) {
    const std::string good2 = " 0 \r\n";
    struct Case { const char* name; std::string text; };
    const Case cases[] = {
        {"empty", ""},
        {"one line", " 1  13  11  3  1  3  1  1  0  1  1  0 \r\n"},
        {"not a number", " 1  13  x  3  1  3  1  1  0  1  1  0 \r\n" + good2},
        {"short first line", " 1  13  11 \r\n" + good2},
        {"too many sistemini", " 2001  13  11  3  1  3  1  1  0  1  1  0 \r\n" + good2},
        {"doubles beyond the bar", " 1  13  11  11  1  3  1  1  0  1  1  0 \r\n" + good2},
        {"triples beyond the bar", " 1  13  11  3  1  3  9  1  0  1  1  0 \r\n" + good2},
        {"no shares", " 1  13  11  3  1  3  1  0  0  1  1  0 \r\n" + good2},
    };
    for (const auto& c : cases) EXPECT_FALSE(ParseSplitSystem(c.text, 13).split) << c.name;
    // A short file is no damage: the columns it lacks are empty with the top guarantee.
    const auto shortFile = ParseSplitSystem(" 3  13  11  3  1  3  1  1  0  1  1  0 \r\n 0 \r\n1111111111111 \r\n2222222222222 13\r\n", 13);
    ASSERT_TRUE(shortFile.split);
    ASSERT_EQ(shortFile.split->sistemini.size(), 3u);
    EXPECT_EQ(shortFile.split->sistemini[0].cells[12], 2);
    EXPECT_EQ(shortFile.split->sistemini[2].cells, Cells{});
    EXPECT_EQ(shortFile.split->sistemini[2].guarantee, "13");
}

TEST(SplitSystemFile, NewNamesSkipTakenOnesAndNamesStayInTheFolder) {
    TempProgram t("ssr_names");
    std::filesystem::remove_all(t.program.PathOf("piramide"));
    EXPECT_EQ(NewSplitSystemName(t.Root()), "qmr0");
    ASSERT_TRUE(SaveSplitSystem(t.Root(), "qmr0", {}));
    ASSERT_TRUE(SaveSplitSystem(t.Root(), "qmr1", {}));
    EXPECT_EQ(NewSplitSystemName(t.Root()), "qmr2");
    EXPECT_EQ(ListedSisteminoCount(t.program.PathOf("piramide/qmr1.ssr")), 0);
    EXPECT_FALSE(SaveSplitSystem(t.Root(), "../fuori", {}));
    EXPECT_FALSE(t.Exists("fuori.ssr"));
}

// ---- generation ----------------------------------------------------------------------------------

// The generation as its rules read, one cell and one column at a time.
GenerationResult LiteralGeneration(const GenerationInput& in) {
    const CountBounds b = FitBounds(in);
    const int n = in.matchCount;
    UniformSource rng(kGenerationSeed);
    std::vector<Cells> kept;
    auto contains = [](uint8_t a, uint8_t c) { return (a & c) == c; };
    GenerationResult result;
    for (int L : PassLimits(n)) {
        kept.clear();
        DrawState st;
        for (int a = 0; a < kAttemptsPerPass; ++a) {
            Cells cand;
            DrawCandidate(in, b, rng, st, cand);
            bool ok = true;
            for (const Cells& k : kept) {
                int overlap = 0;
                for (int m = 0; m < n; ++m) overlap += contains(cand[m], k[m]) || contains(k[m], cand[m]);
                if (overlap > L) { ok = false; break; }
            }
            if (ok) kept.push_back(cand);
            if (kept.size() > 2000) return {GenerationEnd::TooMany, {}, {}};
        }
        // Every column of the forecast, match 1 outermost.
        bool all = true;
        Cells col{};
        std::function<void(int)> walk = [&](int m) {
            if (!all) return;
            if (m == n) {
                bool covered = false;
                for (const Cells& k : kept) {
                    int inside = 0;
                    for (int j = 0; j < n; ++j) inside += (k[j] & col[j]) != 0;
                    if (inside > in.forecastGuarantee) { covered = true; break; }
                }
                all = covered;
                return;
            }
            for (uint8_t s : {1, 2, 4})
                if (in.forecast[m] & s) { col[m] = s; walk(m + 1); }
        };
        walk(0);
        if (all) return {GenerationEnd::Covered, kept, {}};
        result = {GenerationEnd::Exhausted, kept, {}};
    }
    return result;
}

GenerationInput Input(int n, std::vector<const char*> forecast, int guarantee, int mode) {
    GenerationInput in;
    in.matchCount = n;
    for (int m = 0; m < n; ++m) {
        in.forecast[m] = CodeOfText(forecast[static_cast<std::size_t>(m)]);
        in.B1[m] = 40 + (m * 7) % 20;      // p1
        in.B2[m] = in.B1[m] + 25 + m % 5;  // p1 + pX
    }
    in.forecastGuarantee = guarantee;
    in.creationMode = mode;
    return in;
}

TEST(SplitGeneration, MatchesTheLiteralLoopAndCoversEveryColumn) {
    struct Case { const char* name; GenerationInput in; GenerationEnd end; };
    GenerationInput exact = Input(6, {"1x2", "1x2", "1x2", "1x", "12", "1"}, 5, 1);
    exact.minDoubles = 1, exact.maxDoubles = 3, exact.minTriples = 1, exact.maxTriples = 1;
    const Case cases[] = {
        {"9 matches, picchetto", Input(9, {"1x", "12", "x2", "1x2", "1", "1x", "x", "1x2", "12"}, 6, 0), GenerationEnd::Covered},
        {"9 matches, random", Input(9, {"1x", "12", "x2", "1x2", "1", "1x", "x", "1x2", "12"}, 6, 1), GenerationEnd::Covered},
        {"14 matches, top guarantee", Input(14, {"1x", "1", "x2", "1x2", "1", "2", "x", "12", "1", "1", "2", "x", "1", "1x"}, 13, 0),
         GenerationEnd::Covered},
        {"5 matches", Input(5, {"1x2", "1x", "12", "1x2", "1"}, 3, 1), GenerationEnd::Covered},
        // Every match right with one triple a sistemino: the last pass still leaves columns out.
        {"6 matches, exhausted", exact, GenerationEnd::Exhausted},
    };
    for (const auto& c : cases) {
        const GenerationResult fast = GenerateSistemini(c.in);
        const GenerationResult literal = LiteralGeneration(c.in);
        ASSERT_EQ(fast.end, literal.end) << c.name;
        EXPECT_EQ(fast.sistemini, literal.sistemini) << c.name;
        EXPECT_EQ(fast.end, c.end) << c.name;
        EXPECT_FALSE(fast.sistemini.empty()) << c.name;
        // Every sistemino keeps the forecast's fixed signs and takes only signs it allows.
        for (const Cells& s : fast.sistemini)
            for (int m = 0; m < c.in.matchCount; ++m) {
                EXPECT_EQ(s[m] & ~c.in.forecast[m], 0) << c.name;
                if (SignCount(c.in.forecast[m]) == 1) {
                    EXPECT_EQ(s[m], c.in.forecast[m]) << c.name;
                }
            }
        EXPECT_EQ(GenerateSistemini(c.in).sistemini, fast.sistemini) << c.name << ": same inputs, same sistemini";
    }
}

TEST(SplitGeneration, CoverageBitmapAgreesWithColumnByColumnCount) {
    const Cells forecast = CellsOf({"1x", "1x2", "12", "x2", "1"});
    const std::vector<Cells> set = {CellsOf({"1x", "1", "12", "x", "1"}), CellsOf({"1", "x2", "1", "x2", "1"})};
    for (int g = -1; g <= 5; ++g) {
        bool expected = true;
        for (uint8_t a : {1, 2}) for (uint8_t b : {1, 2, 4}) for (uint8_t c : {1, 4}) for (uint8_t d : {2, 4}) {
            const uint8_t col[5] = {a, b, c, d, 1};
            bool any = false;
            for (const Cells& s : set) {
                int inside = 0;
                for (int m = 0; m < 5; ++m) inside += (s[m] & col[m]) != 0;
                any = any || inside > g;
            }
            expected = expected && any;
        }
        EXPECT_EQ(CoversForecast(forecast, 5, g, set), expected) << "guarantee " << g;
    }
}

TEST(SplitGeneration, BoundsAndLimits) {
    // The overlap limits: from half the matches (halves to even) up to one below the count.
    EXPECT_EQ(PassLimits(13), (std::vector<int>{7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(PassLimits(14), (std::vector<int>{8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(PassLimits(5), (std::vector<int>{3, 4}));
    EXPECT_EQ(PassLimits(4), (std::vector<int>{3}));
    EXPECT_EQ(PassLimits(3), (std::vector<int>{2}));  // one pass rather than an empty split
    EXPECT_EQ(Overlap(CellsOf({"1", "1x", "1x2", "1x"}), CellsOf({"1x", "1", "2", "12"}), 4), 3);

    // A minimum above its maximum is brought down before anything is drawn.
    GenerationInput in = Input(9, {"1x", "12", "x2", "1x2", "1", "1x", "x", "1x2", "1x2"}, 6, 1);
    in.minDoubles = 6, in.maxDoubles = 2, in.minTriples = 3, in.maxTriples = 1;
    const CountBounds b = FitBounds(in);
    EXPECT_LE(b.dMin, b.dMax);
    EXPECT_LE(b.tMin, b.tMax);
    EXPECT_NE(GenerateSistemini(in).end, GenerationEnd::Refused);

    // Triples between 0 and 2 with three in the forecast: every sistemino has one or two.
    in.minDoubles = 1, in.maxDoubles = 3, in.minTriples = 0, in.maxTriples = 2;
    const auto r = GenerateSistemini(in);
    ASSERT_FALSE(r.sistemini.empty());
    for (const Cells& s : r.sistemini) {
        const int triples = static_cast<int>(std::count(s.begin(), s.begin() + 9, 7));
        EXPECT_TRUE(triples == 1 || triples == 2);
    }

    struct Refusal { const char* name; GenerationInput in; };
    GenerationInput fewVariable = Input(6, {"1x", "12", "1", "1", "1", "1"}, 4, 1);
    GenerationInput deadDouble = Input(6, {"1x", "12", "x2", "1x2", "1", "1"}, 4, 0);
    deadDouble.B1[0] = 0, deadDouble.B2[0] = 0;  // "1x" with no share of "1" or "X"
    GenerationInput noMaxima = Input(6, {"1x", "12", "x2", "1x2", "1", "1"}, 4, 1);
    noMaxima.maxDoubles = 0, noMaxima.maxTriples = 0;
    for (const Refusal& c : {Refusal{"two variable matches", fewVariable}, Refusal{"picchetto gives a double nothing", deadDouble},
                             Refusal{"both maxima 0", noMaxima}}) {
        const auto res = GenerateSistemini(c.in);
        EXPECT_EQ(res.end, GenerationEnd::Refused) << c.name;
        EXPECT_FALSE(res.message.empty()) << c.name;
    }
}

// The range boxes of the split and counter windows: the other kind gives way one step, whatever
// the jump, and its minimum follows its maximum down.
TEST(RangeBars, TheOtherKindGivesWayOneStepAndItsMinimumFollows) {
    struct Case {
        const char* what;
        RangeBars before;
        int frame;
        bool movedTriples;
        int limit;
        RangeBars after;
    };
    const Case cases[] = {
        {"minimum triples 7 to 8 beside 3 doubles", {{3, 5}, {8, 8}}, 0, true, 10, {{2, 5}, {8, 8}}},
        {"a jump of maximum triples 5 to 8 lowers maximum doubles 5 once", {{0, 5}, {0, 8}}, 1, true, 10, {{0, 4}, {0, 8}}},
        {"minimum 6 + 5 with maximum doubles 5", {{6, 5}, {5, 8}}, 0, true, 10, {{5, 5}, {5, 8}}},
        {"minimum 6 + 5 with maximum doubles 4", {{6, 4}, {5, 8}}, 0, true, 10, {{4, 4}, {5, 8}}},
        {"a lowered maximum pulls its minimum down", {{5, 5}, {0, 6}}, 1, true, 10, {{4, 4}, {0, 6}}},
        {"the moved bar never steps back itself", {{0, 3}, {8, 8}}, 0, true, 5, {{0, 3}, {8, 8}}},
        {"doubles moved: maximum triples 8 to 7, the minimum with it", {{0, 10}, {8, 8}}, 1, false, 10, {{0, 10}, {7, 7}}},
        {"ten together is allowed", {{5, 5}, {5, 5}}, 1, true, 10, {{5, 5}, {5, 5}}},
        {"the match count is the limit below ten", {{0, 4}, {0, 4}}, 1, true, 7, {{0, 3}, {0, 4}}},
    };
    for (const auto& c : cases) {
        const RangeBars got = CorrectRange(c.before, c.frame, c.movedTriples, c.limit);
        EXPECT_EQ(got.doubles, c.after.doubles) << c.what;
        EXPECT_EQ(got.triples, c.after.triples) << c.what;
    }
}

TEST(SplitGeneration, StopEndsTheRunWithoutAResult) {
    const GenerationInput in = Input(9, {"1x", "12", "x2", "1x2", "1", "1x", "x", "1x2", "12"}, 6, 0);
    int calls = 0;
    const auto r = GenerateSistemini(in, [&](int) { return ++calls == 2; });
    EXPECT_EQ(r.end, GenerationEnd::Stopped);
    EXPECT_TRUE(r.sistemini.empty());
}

// ---- score -----------------------------------------------------------------------------------------

TEST(SplitScore, ProductAgreesWithEveryColumnAtEveryMatchCount) {
    for (int n : {3, 5, 13, 14}) {
        WinningCells win{};
        for (int m = 0; m < n; ++m) win[m] = static_cast<uint8_t>(1 << (m % 3));
        const std::vector<Cells> sistemini = {
            [&] { Cells c{}; for (int m = 0; m < n; ++m) c[m] = win[m]; return c; }(),                     // all right
            [&] { Cells c{}; for (int m = 0; m < n; ++m) c[m] = win[m]; c[0] = 7; c[1] |= (win[1] == 1 ? 2 : 1); return c; }(),
            [&] { Cells c{}; for (int m = 0; m < n; ++m) c[m] = win[m]; c[0] = win[0] == 1 ? 2 : 1; c[2] = 7 & ~win[2]; return c; }(),
            [&] { Cells c{}; for (int m = 0; m < n; ++m) c[m] = 7; return c; }(),
        };
        for (std::size_t k = 0; k < sistemini.size(); ++k) {
            const Cells& s = sistemini[k];
            SisteminoScore brute;
            std::function<void(int, int)> walk = [&](int m, int score) {
                if (m == n) {
                    brute.best = std::max(brute.best, score);
                    brute.full += score == n;
                    brute.oneError += score == n - 1;
                    return;
                }
                for (uint8_t sign : {1, 2, 4})
                    if (s[m] & sign) walk(m + 1, score + (sign == win[m]));
            };
            walk(0, 0);
            const SisteminoScore got = ScoreSistemino(s, win, n);
            EXPECT_EQ(got.best, brute.best) << n << " matches, sistemino " << k;
            EXPECT_EQ(got.full, brute.full) << n << " matches, sistemino " << k;
            EXPECT_EQ(got.oneError, brute.oneError) << n << " matches, sistemino " << k;
        }
    }
    // At 14 matches the fourteenth match counts: a column right everywhere wins.
    WinningCells win{};
    win.fill(1);
    Cells all{};
    all.fill(1);
    EXPECT_EQ(ScoreSistemino(all, win, 14).full, 1);
    win[13] = 0;  // no winning sign there: no column can win
    EXPECT_EQ(ScoreSistemino(all, win, 14).full, 0);
    EXPECT_EQ(TotalsText(13, 1, 4), " 13= 1       12= 4");
}

// ---- expansion ---------------------------------------------------------------------------------------

TEST(SplitExpansion, IntegralAndReducedSisteminiBecomeRecordsAndCheckRows) {
    TempProgram t("ssr_expand");
    const std::filesystem::path catalogue = VREL_DATA;  // holds Ridotti/
    std::vector<Sistemino> s = {
        {CellsOf({"1x", "12", "1", "x", "2", "1", "1", "1", "1", "1", "1", "1", "1", "1x2"}), "14"},
        {CellsOf({"1x", "12", "x2", "1x2", "2", "1", "1", "1", "1", "1", "1", "1", "1", "1"}), "13"},
        {CellsOf({"1x", "12", "x2", "1x2", "2", "1", "1", "1", "1", "1", "1", "1", "1", "1"}), "12"},
    };
    ExpansionInput in;
    in.matchCount = 14;
    in.sistemini = s;
    in.quoteCount = 300;
    in.firstNumber = 8;
    in.date = "14/12/2026", in.time = "10:00:00";
    const ExpansionOutcome o = ExpandSistemini(catalogue, in);
    ASSERT_TRUE(o.error.empty()) << o.error;
    ASSERT_EQ(o.sistemini.size(), 3u);
    EXPECT_EQ(o.sistemini[0].kind, "Sistema Integrale");
    EXPECT_EQ(o.sistemini[0].columns, 12);
    ASSERT_EQ(o.sistemini[0].rows.size(), 1u);
    EXPECT_EQ(o.sistemini[1].kind, "Ridotto Garanzia  13");
    EXPECT_EQ(o.sistemini[2].kind, "Ridotto Garanzia  12");
    EXPECT_EQ(o.total, o.sistemini[0].columns + o.sistemini[1].columns + o.sistemini[2].columns);
    // A reduced row stays inside its sistemino, and the rows are distinct.
    for (int k : {1, 2}) {
        std::set<Cells> distinct(o.sistemini[k].rows.begin(), o.sistemini[k].rows.end());
        EXPECT_EQ(distinct.size(), o.sistemini[k].rows.size());
        for (const Cells& r : o.sistemini[k].rows)
            for (int m = 0; m < 14; ++m) EXPECT_EQ(r[m] & ~s[k].cells[m], 0);
    }
    const auto rec = ReadGeneratedRecord(o.cprova, 2);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->forecastDigits, "35674111111111");
    EXPECT_EQ(rec->numbers[5], 9);    // its number
    EXPECT_EQ(rec->numbers[6], 300);  // the shares in full
    EXPECT_EQ(rec->rows.size(), static_cast<std::size_t>(rec->numbers[8]));
    EXPECT_FALSE(ReadGeneratedRecord(o.cprova, 4));
    // Every record the expansion writes is one a hand-over takes.
    for (int k = 1; k <= 3; ++k) {
        std::string problem;
        EXPECT_TRUE(ReadPlayableRecord(o.cprova, k, &problem)) << k << ": " << problem;
    }
    const auto blocks = ReadCheckRows(o.spoglio, 14);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[2], o.sistemini[2].rows);
    ASSERT_TRUE(WriteExpansionFiles(t.Root(), o));
    EXPECT_EQ(t.Lines("giocate/prono.txt")[0], "35124111111117");
}

// A ready-made file larger than its name (8 triples and 4 doubles: 6,480 columns under the name
// N6408): the record, its cost, the grid's count and the total take the columns written.
TEST(SplitExpansion, AReadyMadeFileLargerThanItsNameIsCountedAsWritten) {
    const std::vector<Sistemino> s = {
        {CellsOf({"1x2", "1x2", "1x2", "1x2", "1x2", "1x2", "1x2", "1x2", "1x", "12", "1x", "12", "1", "1"}), "13"}};
    ExpansionInput in;
    in.matchCount = 14;
    in.il9ColumnCount = 2;
    in.sistemini = s;
    const ExpansionOutcome o = ExpandSistemini(VREL_DATA, in);
    ASSERT_TRUE(o.error.empty()) << o.error;
    ASSERT_EQ(o.sistemini.size(), 1u);
    EXPECT_EQ(o.sistemini[0].rows.size(), 6480u);
    EXPECT_EQ(o.sistemini[0].columns, 6480);
    EXPECT_EQ(o.total, 6480 + 2);
    const auto rec = ReadGeneratedRecord(o.cprova, 1);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->numbers[2], 6480);
    EXPECT_EQ(rec->numbers[8], 6480);
    EXPECT_EQ(rec->rows.size(), 6480u);
    EXPECT_EQ(rec->cost, "3.240,00");
    EXPECT_EQ(ReadCheckRows(o.spoglio, 14).at(0).size(), 6480u);
}

// The records are read in one pass: the walk gives, in order, exactly what reading each record by
// its number gives, also for a file with CR LF ends, blanks around the marks, a "***" standing in a
// record's head, and a last record cut short before its count line.
// The shop's readers tell a refused file (larger than its kind may be) from a missing one: the
// caller hears why, where a missing file still gives the missing file's answer.
TEST(SplitSystemFile, RefusedFilesSayWhyMissingOnesDoNot) {
    TempProgram t("shop_refused");
    namespace fs = std::filesystem;
    const auto oversize = [&](std::string_view relative, std::uintmax_t bytes) {
        t.Write(relative, "1");
        fs::resize_file(t.program.PathOf(relative), bytes + 1);
    };
    const int n = t.program.system.MatchCount;

    const auto missingSplit = LoadSplitSystem(t.Root(), "manca", n);
    EXPECT_FALSE(missingSplit.split);
    EXPECT_EQ(missingSplit.message, "Il file non si puo leggere.");
    oversize("piramide/grande.ssr", 1 << 20);
    const auto bigSplit = LoadSplitSystem(t.Root(), "grande", n);
    EXPECT_FALSE(bigSplit.split);
    EXPECT_NE(bigSplit.message.find("troppo grande"), std::string::npos) << bigSplit.message;

    std::string problem;
    const fs::path picchetto = t.program.PathOf("picchetto.qmg");
    EXPECT_FALSE(ReadPicchettoBounds(picchetto, n, &problem));
    EXPECT_TRUE(problem.empty());
    oversize("picchetto.qmg", 1 << 20);
    EXPECT_FALSE(ReadPicchettoBounds(picchetto, n, &problem));
    EXPECT_NE(problem.find("(picchetto): picchetto.qmg"), std::string::npos) << problem;
}

TEST(SplitExpansion, WalkingTheRecordsGivesWhatReadingEachOneGives) {
    const std::string files[] = {
        "***\r\n 123 \r\nSistema Integrale\r\n1,00\r\nd\r\nt\r\n 2  0  4  0  14  7  1  0  1 \r\n333000000000000\r\n"
        "  ***\r\n111\r\nk\r\nc\r\nd\r\nt\r\n 0 0 2 0 14 8 1 0 2\r\n 111111111111110 \r\n222222222222220\r\n***\r\nx\r\n",
        "***\nh1\n***\nb\nc\nd\ne\nrow1\nrow2\n***\n1\n2\n3\n4\n5\n 1 2 3\n",
        "no mark at all\n",
        "",
    };
    for (const std::string& text : files) {
        SCOPED_TRACE(text);
        std::vector<GeneratedRecord> walked;
        ForEachGeneratedRecord(text, [&](int k, GeneratedRecord&& r) {
            EXPECT_EQ(k, static_cast<int>(walked.size()) + 1);
            walked.push_back(std::move(r));
            return true;
        });
        for (int k = 1; k <= static_cast<int>(walked.size()) + 1; ++k) {
            const auto one = ReadGeneratedRecord(text, k);
            if (k > static_cast<int>(walked.size())) {
                EXPECT_FALSE(one) << k;
                continue;
            }
            ASSERT_TRUE(one) << k;
            const GeneratedRecord& w = walked[static_cast<std::size_t>(k - 1)];
            EXPECT_EQ(one->forecastDigits, w.forecastDigits);
            EXPECT_EQ(one->kind, w.kind);
            EXPECT_EQ(one->time, w.time);
            EXPECT_EQ(one->numbers, w.numbers);
            EXPECT_EQ(one->rows, w.rows);
        }
    }
    // The first file: two whole records, trimmed rows, the cut third one absent.
    std::vector<GeneratedRecord> first;
    ForEachGeneratedRecord(files[0], [&](int, GeneratedRecord&& r) {
        first.push_back(std::move(r));
        return true;
    });
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].forecastDigits, "123");
    EXPECT_EQ(first[0].numbers[5], 7);
    EXPECT_EQ(first[1].rows, (std::vector<std::string>{"111111111111110", "222222222222220"}));
    // The second: the "***" in the first head is itself the second record's mark.
    std::vector<GeneratedRecord> second;
    ForEachGeneratedRecord(files[1], [&](int, GeneratedRecord&& r) {
        second.push_back(std::move(r));
        return true;
    });
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0].kind, "***");
    EXPECT_EQ(second[0].rows, (std::vector<std::string>{"row1", "row2"}));
    EXPECT_EQ(second[1].forecastDigits, "b");
    EXPECT_TRUE(second[1].rows.empty());  // its head ran up to the third mark
    EXPECT_EQ(second[2].numbers[2], 3);
    // A walk that is told to stop reads no further.
    int seen = 0;
    ForEachGeneratedRecord(files[1], [&](int, GeneratedRecord&&) { return ++seen < 2; });
    EXPECT_EQ(seen, 2);
}

TEST(SplitExpansion, SmallCountsWriteRowsAndBadSisteminiWriteNothing) {
    const std::filesystem::path catalogue = VREL_DATA;
    std::vector<Sistemino> five = {{CellsOf({"1x", "1", "1x2", "2", "x"}), "5"}, {CellsOf({"1x", "12", "x2", "1", "x"}), "4"}};
    ExpansionInput in;
    in.matchCount = 5;
    in.sistemini = five;
    const ExpansionOutcome o = ExpandSistemini(catalogue, in);
    ASSERT_TRUE(o.error.empty()) << o.error;
    const auto blocks = ReadCheckRows(o.spoglio, 5);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].size(), 1u);
    EXPECT_FALSE(blocks[1].empty());

    struct Bad { const char* name; Sistemino s; int row; };
    const Bad bads[] = {
        {"empty guarantee", {CellsOf({"1", "1", "1", "1", "1"}), ""}, 15},
        {"guarantee beyond the offer", {CellsOf({"1", "1", "1", "1", "1"}), "2"}, 15},
        {"empty sign cell", {CellsOf({"1", "1", "", "1", "1"}), "5"}, 3},
    };
    for (const Bad& b : bads) {
        std::vector<Sistemino> v = {five[0], b.s};
        in.sistemini = v;
        const ExpansionOutcome bad = ExpandSistemini(catalogue, in);
        EXPECT_FALSE(bad.error.empty()) << b.name;
        EXPECT_EQ(bad.failedColumn, 5) << b.name;
        EXPECT_EQ(bad.failedRow, b.row) << b.name;
        EXPECT_TRUE(bad.cprova.empty() && bad.sistemini.empty()) << b.name;
    }
    // Markers from 4 to 2003 are told from rows by their length.
    const auto blocks2 = ReadCheckRows(" 1999 \r\n111111111111110\r\n 2000 \r\n 2001 \r\n222222222222220\r\n", 14);
    ASSERT_EQ(blocks2.size(), 3u);
    EXPECT_EQ(blocks2[1].size(), 0u);
    EXPECT_EQ(blocks2[2].size(), 1u);
}

// A hand-over takes a record only with rows as the writers give them (15 digits, 14 for the
// counter's columns): a line end or an overlong line in the rows refuses the file with the reason.
TEST(GeneratedRecords, AHandOverRefusesRowsNoWriterGives) {
    const std::string head = "***\r\n123\r\nk\r\nc\r\nd\r\nt\r\n 0  0  1  0  14  7  1  0  2 \r\n";
    struct Case { const char* name; std::string rows; const char* fault; };
    const Case cases[] = {
        {"rows of 15 and 14 digits", "111111111111110\r\n11111111111111\r\n", ""},
        {"a line end among the rows", "111111111111110\r\n\r\n", "cprova.txt, sistema 1, riga 2: 0 caratteri invece di 15"},
        {"a row of 13 digits", "1111111111111\r\n", "cprova.txt, sistema 1, riga 1: 13 caratteri invece di 15"},
        {"a row of 16 digits", "111111111111110\r\n1111111111111100\r\n", "cprova.txt, sistema 1, riga 2: 16 caratteri invece di 15"},
    };
    for (const Case& c : cases) {
        std::string problem;
        const auto record = ReadPlayableRecord(head + c.rows, 1, &problem);
        EXPECT_EQ(problem, c.fault) << c.name;
        EXPECT_EQ(record.has_value(), *c.fault == 0) << c.name;
    }
    GeneratedRecord many;
    for (std::uintmax_t r = 0; r <= kMaxRecordRows; ++r) many.rows.push_back("111111111111110");
    EXPECT_NE(RecordRowsFault(many, 3).find("sistema 3: "), std::string::npos);

    // The listing's columns: a digit 0 to 7 is the cell's signs, anything else reads 0.
    const auto record = ReadPlayableRecord(head + "124000000000001\r\n1x2000000000000\r\n", 1, nullptr);
    ASSERT_TRUE(record);
    core::SystemColumnStore columns;
    ColumnsOfRecord(*record, columns);
    ASSERT_EQ(columns.Count(), 3u);
    EXPECT_EQ(columns.at(1, 1), 1);
    EXPECT_EQ(columns.at(3, 1), 4);
    EXPECT_EQ(columns.at(15, 1), 1);
    EXPECT_EQ(columns.at(2, 2), 0);
    EXPECT_EQ(columns.at(3, 2), 2);
}

// The check walks the file once: each block's best score for the blocks shown, a block won once
// however many of its rows win, the rows one error off counted in every block, shown or not.
TEST(SplitCheck, ThePlayedRowsAreScoredBlockByBlock) {
    WinningCells win{};
    for (int m = 0; m < 14; ++m) win[m] = 1;
    const std::string text = "111111111111110\r\n 4 \r\n111111111111110\r\n111111111111110\r\n\r\n 5 \r\n 6 \r\n"
                             "211111111111110\r\n 7 \r\n111111111111210\r\n";
    const auto check = CheckPlayedRows(text, win, 14, 3);
    EXPECT_EQ(check.blocks, 4u);
    EXPECT_EQ(check.best, (std::vector<int>{14, 0, 13}));
    EXPECT_EQ(check.wins, 1);
    EXPECT_EQ(check.oneError, 2);
    EXPECT_EQ(CheckPlayedRows("", win, 14, 3).blocks, 0u);
}

TEST(SlipNumbers, TakenNumbersAreStoredBackAtOnce) {
    TempProgram t("ssr_numbers");
    EXPECT_EQ(core::MovimDeiForm::TakeNextSlipNumber(t.Root(), 42), 2);  // no counter yet: it reads 1
    EXPECT_EQ(core::MovimDeiForm::TakeNextSlipNumber(t.Root(), 42, 3), 3);
    EXPECT_EQ(core::MovimDeiForm::TakeNextSlipNumber(t.Root(), 42), 6);
    EXPECT_EQ(core::MovimDeiForm::LoadSlipCounter(t.Root(), 42), 6);
}

// ---- import -------------------------------------------------------------------------------------------

TEST(SplitImport, FortyEightSisteminiFromTheExportLines) {
    std::string text = "intestazione\r\nConcorso    45/2026        altro\r\nProspetto sistemi\r\n";
    for (int i = 1; i <= 54; ++i) {
        const std::string signs = i == 6 ? "1234567111111x" : std::string(14, static_cast<char>('0' + (i % 7) + 1));
        text += "  " + std::to_string(i % 10) + "  " + signs + " 00012  00034\r\n";
    }
    const auto got = ParseChampionshipExport(text, 13);
    ASSERT_TRUE(got.contest);
    EXPECT_EQ(*got.contest, "45/2026        ");
    ASSERT_EQ(got.sistemini.size(), 48u);
    EXPECT_EQ(got.sistemini[0], CellsOf({"1", "x", "1x", "2", "12", "x2", "1x2", "1", "1", "1", "1", "1", "1"}));
    EXPECT_EQ(got.sistemini[0][13], 0);  // beyond the match count
    // One line short of 54: nothing is imported.
    const auto cut = text.substr(0, text.rfind("  4  "));
    EXPECT_TRUE(ParseChampionshipExport(cut, 13).sistemini.empty());
}

}  // namespace

namespace {

TEST(SplitExpansion, CatalogueCharactersPickSignsOfTheSisteminoCells) {
    core::ReadyReducedSystem ready;
    ready.ReadyReducedDoubles[1] = "1x3";
    ready.ReadyReducedTriples[1] = "12x";
    const Cells s = CellsOf({"x2", "1", "1x2"});
    const uint8_t doubles[3] = {2, 4, 6}, triples[3] = {1, 4, 2};
    for (int col = 1; col <= 3; ++col) {
        const Cells got = LayReducedColumn(s, 3, ready, col);
        EXPECT_EQ(got[0], doubles[col - 1]) << col;
        EXPECT_EQ(got[1], 1) << col;
        EXPECT_EQ(got[2], triples[col - 1]) << col;
    }
    // A line shorter than the column keeps the sistemino's own cell.
    EXPECT_EQ(LayReducedColumn(s, 3, ready, 4)[0], 6);
}

TEST(SplitGeneration, PicchettoBoundsAreReadOrRefused) {
    TempProgram t("ssr_picchetto");
    t.WriteLines("Picchetto/picchetto.qmg", {" 50  30  20 ", "40,35,25", " 10  10  80 "});
    const auto b = ReadPicchettoBounds(t.program.PathOf("Picchetto/picchetto.qmg"), 3);
    ASSERT_TRUE(b);
    EXPECT_EQ((*b)[0], (std::array<int, 2>{50, 80}));
    EXPECT_EQ((*b)[1], (std::array<int, 2>{40, 75}));
    EXPECT_FALSE(ReadPicchettoBounds(t.program.PathOf("Picchetto/picchetto.qmg"), 4));  // short
    t.WriteLines("Picchetto/picchetto.qmg", {" 50  trenta  20 ", " 1 1 1", " 1 1 1"});
    EXPECT_FALSE(ReadPicchettoBounds(t.program.PathOf("Picchetto/picchetto.qmg"), 3));
    EXPECT_FALSE(ReadPicchettoBounds(t.program.PathOf("Picchetto/mancante.qmg"), 3));
}

}  // namespace

namespace {

// The rows' check and the hand-over read each row alike: a row the check passes is handed over
// whole, as the file holds it between its line ends; a carriage return or any other character
// inside a row is part of the row the check measures.
TEST(GeneratedRecords, TheCheckMeasuresTheRowTheHandOverTakes) {
    const std::string head = "***\r\n123\r\nk\r\nc\r\nd\r\nt\r\n 0  0  1  0  14  7  1  0  2 \r\n";
    struct Case {
        const char* name;
        std::string row;
        bool handedOver;
    };
    const Case cases[] = {
        {"15 digits", "124000000000001", true},
        {"a carriage return after 15 digits", "111111111111110\rJUNK", false},
        {"a carriage return inside 14 digits", "1111111\r1111111", true},
        // Before the row's CR LF it makes the CR CR LF that is one line end, so the row is its digits.
        {"a carriage return ending 15 digits", "111111111111110\r", true},
        {"blanks around the digits", "  11111111111111  ", true},
        {"a tab inside", "1111111\t11111111", false},
    };
    for (const Case& c : cases) {
        std::string problem;
        const auto record = ReadPlayableRecord(head + c.row + "\r\n", 1, &problem);
        EXPECT_EQ(record.has_value(), c.handedOver) << c.name << ": " << problem;
        if (!record) continue;
        ASSERT_EQ(record->rows.size(), 1u) << c.name;
        const std::string kept = (*record).rows[0];
        const auto first = c.row.find_first_not_of(' ');
        EXPECT_EQ(kept, c.row.substr(first, c.row.find_last_not_of(" \r") - first + 1)) << c.name;
        core::SystemColumnStore columns;
        ColumnsOfRecord(*record, columns);
        for (std::size_t p = 0; p < kept.size(); ++p) {
            const char ch = kept[p];
            EXPECT_EQ(columns.at(static_cast<int>(p) + 1, 1), ch >= '0' && ch <= '7' ? ch - '0' : 0) << c.name << " at " << p;
        }
    }
}

// Which hand-overs the slip printing merges afresh: a reduced system's single-sign columns, one a
// row; never an integral system's multi-sign row, single slips, or rows that do not stand for
// the columns the record counts.
TEST(SplitHandOver, OnlyAReducedSystemsColumnsAreMergedAfresh) {
    const struct {
        const char* what;
        PackedRows rows;
        long long columns;
        int columnsPerSlip;
        bool merged;
    } cases[] = {
        {"reduced", {"1111111111111", "2411111111111"}, 2, 0, true},
        {"reduced, il 9 mark in place 15", {"11111111111112", "111111111111121"}, 2, 0, true},
        {"no sign at a match", {"1011111111111"}, 1, 0, true},
        {"integral, a double", {"3111111111111"}, 2, 0, false},
        {"integral, a triple last", {"11111111111117"}, 3, 0, false},
        {"integral, 1 and 2", {"5111111111111"}, 2, 0, false},
        {"integral, x and 2", {"6111111111111"}, 2, 0, false},
        {"a multi-sign row among as many rows as columns", {"1111111111111", "1311111111111"}, 2, 0, false},
        {"single slips", {"1111111111111", "2111111111111"}, 2, 2, false},
        {"fewer rows than columns", {"1111111111111"}, 2, 0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(MergedAfresh(c.rows, c.columns, c.columnsPerSlip), c.merged) << c.what;
}

}  // namespace
