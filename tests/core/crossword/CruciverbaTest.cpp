// Crossword systems: lines of the grid, layout templates, insertion weights, scheme file, rows of a
// line, coupling and the expansion run.
#include "core/crossword/Cruciverba.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "core/app/LineScrambler.h"
#include "core/app/Text.h"
#include "core/engine/ReducedCatalogue.h"

namespace {
namespace fs = std::filesystem;
namespace C = core::Cruciverba;

struct Folder {
    fs::path path;
    Folder() {
        path = fs::temp_directory_path() /
               ("vrel-cruciverba-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path / "andor");
        fs::create_directories(path / "qmr");
    }
    ~Folder() { fs::remove_all(path); }
    void Write(const std::string& relative, const std::string& text) const { std::ofstream(path / relative, std::ios::binary) << text; }
    std::string Read(const std::string& relative) const {
        std::ifstream in(path / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

C::Grid Filled(uint8_t code) {
    C::Grid g{};
    for (auto& row : g) row.fill(code);
    return g;
}

C::Line LineOf(std::initializer_list<uint8_t> codes) {
    C::Line l{};
    l.fill(1);
    std::size_t i = 0;
    for (uint8_t c : codes) l[i++] = c;
    return l;
}

// ---- grid and lines ----------------------------------------------------------------------------

TEST(CrosswordLines, AntiDiagonalRunsTopRightFirstInPlayButBottomLeftFirstInTheTable) {
    C::Grid g = Filled(1);
    g[0][12] = 1;  // top-right
    g[12][0] = 4;  // bottom-left
    g[3][5] = 7;
    C::LineTableArray table{};
    ASSERT_TRUE(C::RefreshLineTable(g, table));
    EXPECT_EQ(table[29][0], 4);
    EXPECT_EQ(table[5][3], 7) << "vertical 5, match 4";
    EXPECT_EQ(table[14 + 3][5], 7) << "horizontal 3, match 6";
    for (int empty : {13, 27, 30})
        for (int m = 0; m < 14; ++m) EXPECT_EQ(table[static_cast<std::size_t>(empty)][static_cast<std::size_t>(m)], 0);
    const auto lines = C::CollectLinesInPlay(g, {});
    ASSERT_EQ(lines.size(), 28u);
    EXPECT_EQ(lines[27][0], 1);
    EXPECT_EQ(lines[27][12], 4);

    g[6][6] = 0;  // "Cancella"
    EXPECT_FALSE(C::RefreshLineTable(g, table));
    EXPECT_EQ(table[28][0], 0);
    EXPECT_TRUE(C::CollectLinesInPlay(g, {}).empty());
}

TEST(CrosswordLines, LineFamiliesInPlayAndTheirOrder) {
    C::Grid g = Filled(1);
    g[4][0] = 2;  // row 4 of column 0
    C::LineSettings s;
    C::ClickVerticals(s, false);
    auto lines = C::CollectLinesInPlay(g, s);
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[4][0], 2) << "horizontal 4 is system 4";
    C::ClickHorizontals(s, false);  // both off: verticals come back
    EXPECT_EQ(s.VerticalsInPlay, 1);
    EXPECT_EQ(s.HorizontalsInPlay, 0);
    s.DiagonalsInPlay = 0;
    EXPECT_EQ(C::SystemsInPlay(s), 13);
    EXPECT_EQ(C::NextCell(12, 12), std::make_pair(0, 0));
    EXPECT_EQ(C::NextCell(3, 12), std::make_pair(4, 0));
}

TEST(CrosswordLines, NineTriplesCapCountsColumnsRowsAndBothDiagonals) {
    C::Grid g{};
    for (int r = 0; r < 9; ++r) g[static_cast<std::size_t>(r)][2] = 7;
    EXPECT_FALSE(C::TripleAllowed(g, 11, 2));
    g[8][2] = 0;
    EXPECT_TRUE(C::TripleAllowed(g, 11, 2));
    C::Grid d{};
    for (int i = 0; i < 9; ++i) d[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = 7;
    EXPECT_FALSE(C::TripleAllowed(d, 10, 10)) << "main diagonal full, even when diagonals are out of play";
    EXPECT_TRUE(C::TripleAllowed(d, 10, 3));
}

TEST(CrosswordLines, ForecastToggleKeepsOrderAndNeverEmpties) {
    struct Case { const char* from; char sign; const char* to; };
    const Case cases[] = {{"1x2", 'x', "12"}, {"12", '1', "2"}, {"2", '2', "1x2"}, {"x2", '1', "1x2"}, {"2", '1', "12"}};
    for (const auto& c : cases) EXPECT_EQ(C::ToggleForecastSign(c.from, c.sign), c.to) << c.from << " " << c.sign;
}

// ---- layout templates --------------------------------------------------------------------------

int Count(const std::string& s, char c) { return static_cast<int>(std::count(s.begin(), s.end(), c)); }

TEST(CrosswordTemplates, StoredArraysAreBalancedAndEveryKeyIsHeld) {
    for (const auto& [key, rows] : C::StoredLayoutArrays()) {
        const int n = static_cast<int>(rows.size());
        const int d = key[0] <= '9' ? key[0] - '0' : key[0] - 'A' + 10;
        const int t = key[1] - '0';
        ASSERT_TRUE(n == 13 || n == 14) << key;
        for (int i = 0; i < n; ++i) {
            std::string column, row = rows[static_cast<std::size_t>(i)];
            for (int r = 0; r < n; ++r) column += rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)];
            EXPECT_EQ(Count(row, '8'), d) << key << " row " << i;
            EXPECT_EQ(Count(row, '7'), t) << key << " row " << i;
            EXPECT_EQ(Count(column, '8'), d) << key << " column " << i;
            EXPECT_EQ(Count(column, '7'), t) << key << " column " << i;
        }
        if (n == 14) {
            std::string main, anti;
            for (int i = 0; i < 14; ++i) {
                main += rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)];
                anti += rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(13 - i)];
            }
            for (const auto& diag : {main, anti}) {
                EXPECT_EQ(Count(diag, '8'), d) << key;
                EXPECT_EQ(Count(diag, '7'), t) << key;
            }
        }
    }
    EXPECT_EQ(C::StoredLayoutArrays().size(), 59u);
    int held = 0;
    for (int d = 0; d <= 14; ++d)
        for (int t = 0; t <= 14; ++t) held += C::LayoutTemplate(C::LayoutTemplateKey(d, t)) != nullptr;
    EXPECT_EQ(held, 110);
    EXPECT_EQ(C::LayoutTemplateKey(14, 0), "E0");
    EXPECT_EQ(C::LayoutTemplateKey(5, 0), "50");
    // "17" is "16" with fixed and triple cells exchanged.
    const auto& t16 = *C::LayoutTemplate("16");
    const auto& t17 = *C::LayoutTemplate("17");
    EXPECT_EQ(Count(t17[0], '7'), 7);
    EXPECT_EQ(Count(t17[0], '1'), Count(t16[0], '7'));
}

TEST(CrosswordTemplates, ApplyingShufflesRowsUntilBothDiagonalsFit) {
    C::Random random;
    struct Case { const char* key; int d, t; bool passes; };
    const Case cases[] = {{"00", 0, 0, true}, {"10", 1, 0, true}, {"01", 0, 1, true}, {"11", 1, 1, true},
                          {"59", 5, 9, false}, {"E0", 14, 0, false}, {"E1", 14, 1, false}};
    for (const auto& c : cases) {
        C::CellKinds kinds{};
        const int attempts = C::ApplyLayoutTemplate(c.key, c.d, c.t, random, kinds);
        EXPECT_EQ(attempts <= 10'000, c.passes) << c.key;
        if (!c.passes) {
            EXPECT_EQ(attempts, 10'001) << c.key;
        }
        int diag8 = 0, diag7 = 0, zero = 0;
        for (std::size_t i = 1; i <= 13; ++i) {
            diag8 += kinds[i][i] == 8;
            diag7 += kinds[i][i] == 7;
            for (std::size_t j = 1; j <= 13; ++j) zero += kinds[i][j] == 0;
        }
        if (c.passes) {
            EXPECT_EQ(diag8, c.d) << c.key;
            EXPECT_EQ(diag7, c.t) << c.key;
        }
        EXPECT_EQ(zero, std::string(c.key) == "E1" ? 169 : 0) << c.key;
    }
    // "10": one double in every row and column of the grid.
    C::CellKinds kinds{};
    C::ApplyLayoutTemplate("10", 1, 0, random, kinds);
    for (std::size_t i = 1; i <= 13; ++i) {
        int inColumn = 0, inRow = 0;
        for (std::size_t j = 1; j <= 13; ++j) {
            inColumn += kinds[i][j] == 8;
            inRow += kinds[j][i] == 8;
        }
        EXPECT_EQ(inColumn, 1);
        EXPECT_EQ(inRow, 1);
    }
}

// ---- insertion ---------------------------------------------------------------------------------

TEST(CrosswordInsertion, WeightingBendsThePicchettoTowardsTheForecast) {
    struct Case { const char* forecast; std::array<int32_t, 3> picchetto; std::array<int32_t, 3> weights; };
    const Case cases[] = {
        {"1", {40, 30, 30}, {80, 10, 90}},
        {"1x", {50, 30, 20}, {57, 37, 94}},  // 20/3 stored as 7
        {"1x2", {50, 30, 20}, {50, 30, 80}},
        {"2", {1, 1, 98}, {0, 0, 0}},
        {"x", {30, 40, 30}, {10, 80, 90}},
    };
    for (const auto& c : cases) {
        C::PicchettoWeights w{};
        std::array<std::string, 13> forecast;
        forecast.fill("1x2");
        forecast[0] = c.forecast;
        for (std::size_t s = 0; s < 3; ++s) w[1][s + 1] = c.picchetto[s];
        C::WeightPicchetto(w, forecast);
        EXPECT_EQ((std::array<int32_t, 3>{w[1][1], w[1][2], w[1][3]}), c.weights) << c.forecast;
    }
}

TEST(CrosswordInsertion, SecondSignOfADoubleAlwaysEndsAndDiffersFromTheFirst) {
    C::Random random;
    // Forecast "2" with 1/1/98 leaves no band for the other signs; an all-zero picchetto likewise.
    EXPECT_EQ(C::DrawSecondSign(4, {0, 0, 0, 0}, random), 1);
    EXPECT_EQ(C::DrawSecondSign(2, {0, 0, 100, 100}, random), 1);
    EXPECT_EQ(C::DrawSecondSign(2, {0, 0, 0, 0}, random), 4);
    for (int i = 0; i < 200; ++i) {
        const std::array<int32_t, 4> w{0, 50, 30, 80};
        for (int first : {1, 2, 4}) EXPECT_NE(C::DrawSecondSign(first, w, random), first);
    }
    C::CellKinds kinds{};
    kinds[1][1] = 8;
    kinds[1][2] = 1;
    kinds[1][3] = 7;
    C::PicchettoWeights w{};
    for (std::size_t m = 1; m <= 13; ++m) w[m] = {0, 0, 0, 0};
    C::DrawSigns(kinds, w, random);
    EXPECT_EQ(kinds[1][1], 5) << "first sign 2, second the fallback 1";
    EXPECT_EQ(kinds[1][2], 4);
    EXPECT_EQ(kinds[1][3], 7);
    EXPECT_EQ(kinds[1][4], 0);
}

// ---- scheme file -------------------------------------------------------------------------------

C::Scheme SampleScheme() {
    C::Scheme s;
    s.MinDoubles = 4;
    s.MinTriples = 2;
    s.Cells = Filled(3);
    s.Cells[12][0] = 7;
    s.Forecast[5] = 2;
    s.CrosswordShares = 12;
    s.Lines.DiagonalsInPlay = 0;
    s.GuaranteeOption = 2;
    s.Il9Participation = 2;
    s.Il9OncePerEqualColumns = 2;
    return s;
}

std::vector<std::string> Lines(const C::Scheme& s) { return core::text::SplitLines(C::SchemeText(s)); }
std::string Join(const std::vector<std::string>& lines, std::size_t count) {
    std::string t;
    for (std::size_t i = 0; i < count && i < lines.size(); ++i) t += lines[i] + "\r\n";
    return t;
}

TEST(CrosswordScheme, SavedSchemeReadsBackAndHasTheDocumentedLayout) {
    Folder f;
    const auto s = SampleScheme();
    ASSERT_TRUE(C::SaveScheme(f.path, "prova", s));
    const std::string text = f.Read("andor/prova.sck");
    const auto lines = core::text::SplitLines(text);
    ASSERT_EQ(lines.size(), 201u);
    EXPECT_EQ(lines[0], " 4  2 ");
    EXPECT_EQ(lines[157], " 7 ") << "row 12, column 0";
    EXPECT_EQ(lines[175], " 2 ") << "forecast of match 6";
    EXPECT_EQ(lines[200], " 2 ");
    EXPECT_NE(text.find("\r\n"), std::string::npos);
    const auto read = C::LoadScheme(f.path, "prova.sck");
    ASSERT_TRUE(read.scheme) << read.problem;
    EXPECT_EQ(C::SchemeText(*read.scheme), C::SchemeText(s));
    // Exactly 191 lines are enough.
    EXPECT_TRUE(C::ReadSchemeText(Join(lines, 191)).scheme);
    EXPECT_FALSE(C::LoadScheme(f.path, "missing.sck").scheme);
    EXPECT_FALSE(C::SaveScheme(f.path, "../fuori", s));
}

TEST(CrosswordScheme, DamagedFilesAreRefusedAndToleratedValuesTakeTheirDefaults) {
    const auto base = Lines(SampleScheme());
    const auto with = [&base](std::size_t line, const std::string& value) {
        auto l = base;
        l[line - 1] = value;
        return Join(l, l.size());
    };
    struct Refused { const char* name; std::string text; };
    const Refused refused[] = {
        {"190 lines", Join(base, 190)},
        {"doubles above 14", with(1, " 15  0 ")},
        {"negative triples", with(1, " 3 -1 ")},
        {"one value on line 1", with(1, " 3 ")},
        {"a cell that is no number", with(20, " a ")},
        {"guarantee 3", with(189, " 3 ")},
        {"empty file", ""},
    };
    for (const auto& r : refused) {
        const auto read = C::ReadSchemeText(r.text);
        EXPECT_FALSE(read.scheme) << r.name;
        EXPECT_FALSE(read.problem.empty()) << r.name;
    }
    auto read = C::ReadSchemeText(with(186, " 7 "));
    ASSERT_TRUE(read.scheme);
    EXPECT_EQ(read.scheme->Lines.VerticalsInPlay, 1);
    for (const char* shares : {" 0 ", " 1000 "}) EXPECT_EQ(C::ReadSchemeText(with(185, shares)).scheme->CrosswordShares, 1);
    auto noFamily = base;
    noFamily[185] = " 0 ";
    noFamily[186] = " 0 ";
    EXPECT_EQ(C::ReadSchemeText(Join(noFamily, 201)).scheme->Lines.HorizontalsInPlay, 1);
    read = C::ReadSchemeText(with(171, " 0 "));
    EXPECT_EQ(read.scheme->Forecast[0], 0) << "row 0 stays empty";
    read = C::ReadSchemeText(with(177, " 9 "));
    EXPECT_EQ(read.scheme->Forecast[6], 2) << "row 6 repeats row 5";
    read = C::ReadSchemeText(with(2, " 9 "));
    EXPECT_EQ(read.scheme->Cells[0][0], 0);
    EXPECT_FALSE(C::IsComplete(read.scheme->Cells));
}

TEST(CrosswordScheme, DefaultNamesAreFreeAsSchemesAndAsSystems) {
    Folder f;
    EXPECT_EQ(C::ChooseDefaultSchemeName(f.path), "qmr0");
    f.Write("andor/qmr0.sck", "x");
    f.Write("andor/qmr1.sck", "x");
    EXPECT_EQ(C::ChooseDefaultSchemeName(f.path), "qmr2");
    f.Write("qmr/qmr2.sse", "x");
    f.Write("qmr/qmr3.ss2", "righe");  // a store alone is a crossword's own
    EXPECT_EQ(C::ChooseDefaultSchemeName(f.path), "qmr3");
    f.Write("andor/Zeta.SCK", "");
    C::Scheme s;
    ASSERT_TRUE(C::SaveScheme(f.path, "alfa", s));
    const auto list = C::ListSchemes(f.path);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].name, "alfa");
    EXPECT_EQ(list[0].shape, " 5   x   0");
    EXPECT_EQ(list[3].name, "zeta");
    EXPECT_EQ(list[3].shape, "");
}

// ---- rows of a line ----------------------------------------------------------------------------

TEST(CrosswordRows, ReducedLinesTakeTheCatalogueSystemOfTheirShape) {
    core::ReadyReducedSystem reduced;
    const C::Line fiveDoubles = LineOf({3, 3, 3, 3, 5});
    struct Case { int selector; C::Line line; int rows; };
    const Case cases[] = {{13, fiveDoubles, 7}, {12, fiveDoubles, 2}, {13, LineOf({3}), 0}};
    for (const auto& c : cases) {
        int d = 0, t = 0;
        for (auto x : c.line) {
            d += x == 3 || x == 5 || x == 6;
            t += x == 7;
        }
        const int n = core::Multiuso::FindAndLoadReducedSystem(VREL_DATA, c.selector, t, d, reduced);
        EXPECT_EQ(n, c.rows);
        EXPECT_EQ(static_cast<int>(C::ApplyReducedSystem(n, c.line, reduced).size()), c.rows);
    }
    // Characters of the reduced rows: a double "12" at "x" plays 2; a triple at "3" keeps 1X.
    reduced.Clear();
    reduced.ReadyReducedDoubles[1] = "1x3";
    reduced.ReadyReducedTriples[1] = "3";
    const auto rows = C::ApplyReducedSystem(3, LineOf({5, 7}), reduced);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], 1);
    EXPECT_EQ(rows[1][0], 4);
    EXPECT_EQ(rows[2][0], 5);
    EXPECT_EQ(rows[0][1], 3);
    EXPECT_EQ(rows[1][1], 7) << "the text is shorter: the line's own cell";
    EXPECT_EQ(rows[0][13], 0);
    EXPECT_EQ(rows[0][14], 0);
}

TEST(CrosswordRows, SingleColumnsOfALineAndOfReducedRows) {
    std::vector<C::Row> rows{C::RowOfLine(LineOf({3, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 5}))};
    ASSERT_TRUE(C::ExpandLineToColumns(rows));
    ASSERT_EQ(rows.size(), 4u);
    const std::array<std::pair<uint8_t, uint8_t>, 4> expected{{{1, 1}, {1, 4}, {2, 1}, {2, 4}}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i][0], expected[i].first);
        EXPECT_EQ(rows[i][12], expected[i].second);
    }
    rows = {C::RowOfLine(LineOf({3, 3, 7}))};
    ASSERT_TRUE(C::ExpandLineToColumns(rows));
    EXPECT_EQ(rows.size(), 12u);

    std::vector<C::Row> reduced{C::RowOfLine(LineOf({1, 3, 1, 1, 1, 1, 1, 1, 7}))};
    ASSERT_TRUE(C::SplitRowsIntoColumns(reduced));
    ASSERT_EQ(reduced.size(), 6u);
    EXPECT_EQ(reduced[0][1], 1);
    EXPECT_EQ(reduced[0][8], 1);
    for (const auto& r : reduced) EXPECT_EQ(C::ColumnsOfRow(r), 1);

    // Thirteen triples cover 3^13 columns: more than the rows can hold.
    std::vector<C::Row> huge{C::RowOfLine(LineOf({7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}))};
    EXPECT_FALSE(C::ExpandLineToColumns(huge));
    EXPECT_FALSE(C::SplitRowsIntoColumns(huge));
    EXPECT_EQ(huge.size(), 1u);
}

TEST(CrosswordRows, CouplingMergesRowsWithEqualMarksThatDifferInOneMatch) {
    std::vector<C::Row> rows;
    for (uint8_t s : {1, 2, 4}) {
        C::Row r = C::RowOfLine(LineOf({}));
        r[4] = s;
        r[14] = 1;
        rows.push_back(r);
    }
    // The bar: each neighbour pass from 2 over its rows + 2, then the row last coupled or scanned.
    std::vector<std::string> steps;
    ASSERT_TRUE(C::CoupleRows(rows, [&steps](const C::CouplingStep& s) {
        steps.push_back(std::string(s.done ? "done" : s.neighbours ? "neighbours" : "later") + " " + std::to_string(s.rows) + " " +
                        std::to_string(s.value));
        return false;
    }));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][4], 7);
    EXPECT_EQ(steps, (std::vector<std::string>{"neighbours 3 2", "neighbours 2 2", "later 1 1", "done 1 1"}));

    // Marks differ: nothing merges.
    std::vector<C::Row> marked{C::RowOfLine(LineOf({})), C::RowOfLine(LineOf({}))};
    marked[1][9] = 2;
    marked[1][14] = 1;
    ASSERT_TRUE(C::CoupleRows(marked));
    EXPECT_EQ(marked.size(), 2u);

    // A cancelled coupling says so.
    std::vector<C::Row> some{C::RowOfLine(LineOf({}))};
    EXPECT_FALSE(C::CoupleRows(some, [](const C::CouplingStep&) { return true; }));
}

// ---- expansion run -----------------------------------------------------------------------------

struct RunCase {
    const char* name;
    int guarantee, il9, once;
    std::vector<C::Line> lines;
    long long pay, system, il9Columns;
    int rows;
};

TEST(CrosswordRun, CountsRowsAndColumnsOfEveryLine) {
    const C::Line fiveDoubles = LineOf({3, 3, 3, 3, 5});
    const std::vector<C::Line> twentySix(26, fiveDoubles);
    const RunCase cases[] = {
        {"integral", 13, 1, 1, twentySix, 832, 832, 0, 26},
        {"il 9 on every row", 13, 2, 1, twentySix, 1664, 832, 832, 26},
        {"il 9 once, 1x at match 1", 13, 2, 2, {LineOf({3})}, 4, 2, 2, 1},
        {"il 9 once, 1x at match 10", 13, 2, 2, {LineOf({1, 1, 1, 1, 1, 1, 1, 1, 1, 3})}, 3, 2, 1, 2},
        {"reduced 12", 12, 1, 1, {fiveDoubles}, 7, 7, 0, 7},
        {"reduced 11, one double: no system", 11, 1, 1, {LineOf({3})}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        Folder f;
        C::RunInput in;
        in.lines = c.lines;
        in.guarantee = c.guarantee;
        in.Il9Participation = c.il9;
        in.Il9OncePerEqualColumns = c.once;
        in.programFolder = VREL_DATA;
        in.storeFile = f.path / "qmr" / "schema.ss2";
        core::ReadyReducedSystem reduced;
        C::RunSink sink;
        std::vector<long long> counted;
        sink.counted = [&counted](long long pay) { counted.push_back(pay); };
        const auto r = C::ExpandCrossword(in, reduced, sink);
        ASSERT_EQ(r.outcome, C::RunResult::Outcome::Done) << c.name << r.message;
        // The columns to pay grow line by line to the total.
        ASSERT_EQ(counted.size(), c.lines.size()) << c.name;
        EXPECT_EQ(counted.back(), c.pay) << c.name;
        if (c.lines.size() > 1) {
            EXPECT_EQ(counted[0] * static_cast<long long>(c.lines.size()), c.pay) << c.name;
        }
        EXPECT_EQ(r.payColumns, c.pay) << c.name;
        EXPECT_EQ(r.systemColumns, c.system) << c.name;
        EXPECT_EQ(r.il9Columns, c.il9Columns) << c.name;
        EXPECT_EQ(r.mergedRows, c.rows) << c.name;
        EXPECT_EQ(static_cast<int>(core::text::CountLines(f.Read("qmr/schema.ss2"))), c.rows) << c.name;
    }
}

TEST(CrosswordRun, StoreLinesAreScrambledRowsAndFailuresLeaveItEmpty) {
    Folder f;
    C::RunInput in;
    in.lines = {LineOf({1, 2, 4, 3, 5, 6, 7})};
    in.Il9Participation = 2;
    in.programFolder = VREL_DATA;
    in.storeFile = f.path / "qmr" / "s.ss2";
    core::ReadyReducedSystem reduced;
    ASSERT_EQ(C::ExpandCrossword(in, reduced).outcome, C::RunResult::Outcome::Done);
    std::string line = core::text::SplitLines(f.Read("qmr/s.ss2")).at(0);
    core::zCriptaStringha::UnscrambleText(line);
    EXPECT_EQ(line, "124356711111101");

    // Cancelled at the second system: empty store, no counts.
    in.lines.push_back(in.lines[0]);
    in.Il9Participation = 1;
    C::RunSink stopAtSecond;
    stopAtSecond.system = [](int system) { return system == 1; };
    auto r = C::ExpandCrossword(in, reduced, stopAtSecond);
    EXPECT_EQ(r.outcome, C::RunResult::Outcome::Cancelled);
    EXPECT_EQ(r.payColumns, 0);
    EXPECT_EQ(f.Read("qmr/s.ss2"), "");

    // A line read from a file with 13 triples cannot be developed into single columns.
    in.lines = {LineOf({7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7})};
    in.Il9Participation = 2;
    in.Il9OncePerEqualColumns = 2;
    r = C::ExpandCrossword(in, reduced);
    EXPECT_EQ(r.outcome, C::RunResult::Outcome::Failed);
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ(f.Read("qmr/s.ss2"), "");
}

TEST(CrosswordShares, ShareCostIsCutAfterTwoDecimals) {
    struct Case { const char* price; int shares; const char* text; };
    const Case cases[] = {{"12,50", 4, " 3,12"}, {"10,00", 3, " 3,33"}, {"12,50", 1, "12,50"},
                          {"1.000,00", 3, " 333,33"}, {"0,00", 5, "0,00"}, {"9", 2, " 4,50"}};
    for (const auto& c : cases) EXPECT_EQ(C::ShareCostText(c.price, c.shares), c.text) << c.price << "/" << c.shares;
}

}  // namespace

namespace {
TEST(CrosswordProspectus, SystemsInPlayAreCountedByShape) {
    C::Grid g = Filled(1);
    for (int c = 0; c < 13; ++c) g[0][static_cast<std::size_t>(c)] = 3;  // every vertical one double; row 0 thirteen
    C::LineTableArray table{};
    ASSERT_TRUE(C::RefreshLineTable(g, table));
    C::LineSettings verticalsAndDiagonals;
    verticalsAndDiagonals.HorizontalsInPlay = 0;
    EXPECT_EQ(C::ShapeLines(table, verticalsAndDiagonals), (std::vector<std::string>{" 15 Sistemi con  1 Doppie e 0 Triple"}));
    const auto all = C::ShapeLines(table, {});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], " 12 Sistemi con  0 Doppie e 0 Triple");
    EXPECT_EQ(all[2], " 1 Sistemi con  13 Doppie e 0 Triple");
    EXPECT_EQ(C::ProspectusSign(1), "  1");
    EXPECT_EQ(C::ProspectusSign(3), " 1x");
    EXPECT_EQ(C::ProspectusSign(7), "1x2");
}
}  // namespace
