// The system report: its first page and summary, the forecast with the system's own picchetto, the
// condition table with its range lists, captured as printed lines.
#include "core/printing/TabulatoReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/program/Program.h"
#include "core/app/ShellTables.h"
#include "ReportLines.h"

namespace {

namespace T = core::StampaTabulato;

using Lines = vrel_test::ReportLines;
// Every heading of the report is bold and centred; the lines under it are plain.
const Lines::Style kHeading{true, true, T::kBlack, 1};
// The style of an ordinary line, compared with kHeading to tell a heading from the rows beneath
// it.
const Lines::Style kPlain{false, false, T::kBlack, 1};
// The first missing heading ends this helper, not the test that called it, because ASSERT_TRUE
// returns from the enclosing void function.
void ExpectHeadings(const Lines& c, std::initializer_list<std::string> headings) {
    for (const auto& h : headings) {
        ASSERT_TRUE(c.Has(h)) << h;
        EXPECT_EQ(c.StyleOf(h), kHeading) << h;
    }
}

// One report run with all it needs: the program's data, a canvas that records the printed lines,
// and the state and context the report works on. A test fills the system, ticks sections through
// SectionChosen, calls Run and reads the canvas.
struct Report {
    core::Program program;
    Lines canvas;
    T::ReportState state;
    T::ReportContext context;
    Report() {
        // A folder of its own: a test never finds another test's rank file.
        static int made = 0;
        program.ProgramFolder = std::filesystem::temp_directory_path() / ("vrel_report_" + std::to_string(::getpid()) + "_" + std::to_string(++made));
        std::filesystem::remove_all(program.ProgramFolder);
        std::filesystem::create_directories(program.ProgramFolder);
        program.system.MatchCount = 11;  // no rank file needed
        core::Settings::FillLevelLabels(program.tables.LevelLabels);
        // The state keeps a pointer to this object's own canvas, so a Report must stay where it
        // was built: in a copy the state would still point at the first one's canvas.
        state.ReportPreview = &canvas;
        context.VersionText = "0.1.0";
    }
    ~Report() { std::filesystem::remove_all(program.ProgramFolder); }
    // Returns the report's result code: 0 when it ran or was cancelled, otherwise an error such as
    // kErrRankFileMissing.
    int Run() { return T::PrintSystemReport(state, program, context); }
    // The picchetto's rank file, which a report of 12 matches or more reads: its 39 heading items and
    // three blocks of 27 codes, without the tail.
    // The rank file of the count in play; `tail` codes after the three terzine (the whole block by default).
    void WriteRankFile(int tail = -1) {
        // The match count decides the size of the last block, so a test has to set it before
        // calling this.
        const int n = program.system.MatchCount;
        if (tail < 0) tail = n == 12 ? 27 : n == 13 ? 81 : 243;
        std::filesystem::create_directories(program.ProgramFolder / "Picchetto");
        std::ofstream f(program.ProgramFolder / "Picchetto" / "ter.ter");
        // The order matters because the report reads by position: 39 heading items, then 3 x 27 =
        // 81 codes of three signs, then the tail of four-digit codes.
        for (int i = 0; i < 39; ++i) f << " 1 \r\n";
        for (int i = 0; i < 81; ++i) f << " 111 \r\n";
        for (int i = 0; i < tail; ++i) f << " 1111 \r\n";
    }
};

TEST(SystemReport, FirstPageSummaryRows) {
    Report r;
    auto& sys = r.program.system;
    sys.SystemName = "qmr7";
    sys.SystemDescription = "Sistema Integrale";
    // All cells become fixed, then the first two are widened. With the fixture's 11 matches that
    // leaves 9 fixed, one double and one triple, hence 2 x 3 = 6 full columns.
    sys.Forecast.fill(core::ForecastCode::One);
    sys.Forecast[0] = core::ForecastCode::Triple;
    sys.Forecast[1] = core::ForecastCode::OneTwo;
    sys.AcceptedColumnCount = 6;
    sys.ReducedColumnCount = 4;
    // The reduction factor printed below is the represented columns over the reduced ones, 10 / 4
    // = 2,5. The cost also rests on the 4 reduced columns, which give 2,00.
    sys.RepresentedColumnCount = 10;
    // Ten guaranteed points for 11 matches is a real reduction, so the coverage row is printed;
    // the next test has the case without it.
    sys.GuaranteePoints = 10;
    sys.ExpansionMode = 2;
    sys.CoveragePercent = 97.5f;
    // The ticked formula rows become the match labels in order: match 1 is labelled 2 and match 2
    // is labelled 5. Matches beyond the ticked rows get a blank label of the same width.
    sys.FormulaRows[2] = 1;
    sys.FormulaRows[5] = 1;
    ASSERT_EQ(r.Run(), 0);
    const auto& c = r.canvas;
    EXPECT_TRUE(c.Has(std::string(21, ' ') + "€ 2,00"));
    EXPECT_EQ(sys.SystemCostText, "2,00") << "the report leaves the cost in the shared text";
    EXPECT_TRUE(c.Has(T::BoxRow(" | Sistema in gioco:----- Fi.= 9 Dop.= 1 Tr.= 1")));
    EXPECT_TRUE(c.Has(T::BoxRow(" | Colonne integrali:---- 6")));
    EXPECT_TRUE(c.Has(T::BoxRow(" | Colonne condizionate:- 6")));
    EXPECT_TRUE(c.Has(T::BoxRow(" | Garanzia di vincite:-- 10")));
    EXPECT_TRUE(c.Has(T::BoxRow(" | Colonne Rappresentate: 10  Su  6")));
    EXPECT_TRUE(c.Has(T::BoxRow(" | Fattore di riduzione:- 2,5    ")));
    EXPECT_TRUE(c.Has(T::BoxRow(" | Copertura Sistema:---- 97.5%")));
    EXPECT_EQ(c.texts.back(), " " + std::string(50, '-'));  // nothing ticked: the first page alone
    EXPECT_EQ(r.state.MatchRowLabels[1], " 2 ");
    EXPECT_EQ(r.state.MatchRowLabels[2], " 5 ");
    EXPECT_EQ(r.state.MatchRowLabels[3], "   ");
}

TEST(SystemReport, GuaranteeCoverageAndCancel) {
    {
        Report r;
        r.program.system.SystemDescription = "Differenza tra colonne";
        r.program.system.GuaranteePoints = 0;  // counts as MatchCount: no coverage row
        r.Run();
        EXPECT_TRUE(r.canvas.Has(T::BoxRow(" | Garanzia di vincite:-- 0")));
        // IndexOf gives the number of lines when nothing matches, so equality with texts.size()
        // means the text was not printed. The same idiom is used in the tests below.
        EXPECT_EQ(r.canvas.IndexOf(" | Copertura"), r.canvas.texts.size());
    }
    {
        Report r;
        // A cancelled report is not an error: it returns 0 and leaves the canvas empty.
        r.context.Cancelled = true;
        EXPECT_EQ(r.Run(), 0);
        EXPECT_TRUE(r.canvas.texts.empty());
    }
    {
        Report r;  // 12 matches need the rank file
        // The fixture writes no rank file by itself, so raising the count from 11 to 12 is enough
        // to make the report fail before its first line.
        r.program.system.MatchCount = 12;
        EXPECT_EQ(r.Run(), T::kErrRankFileMissing);
        EXPECT_TRUE(r.canvas.texts.empty());
    }
}

// The report reads the block of the count in play after the three terzine (27, 81 or 243 codes); a
// file that ends before its last code stops the report before anything is drawn.
TEST(SystemReport, RankFileEndingBeforeTheCountsLastCodeStopsTheReport) {
    for (const int n : {12, 13, 14}) {
        const std::size_t tail = n == 12 ? 27 : n == 13 ? 81 : 243;
        Report whole;
        whole.program.system.MatchCount = n;
        // The default tail has the full length for this count. The three terzine fill the first
        // three code lists with 27 entries each, and the tail becomes the fourth.
        whole.WriteRankFile();
        EXPECT_EQ(whole.Run(), 0) << n;
        EXPECT_EQ(whole.context.RankCodes[2].size(), 27u) << n;
        EXPECT_EQ(whole.context.RankCodes[3].size(), tail) << n;
        EXPECT_FALSE(whole.canvas.texts.empty()) << n;
        Report shorter;
        shorter.program.system.MatchCount = n;
        // One code short of the block, so the file breaks off on the very last read. The empty
        // canvas shows that the codes are read before anything is drawn.
        shorter.WriteRankFile(static_cast<int>(tail) - 1);
        EXPECT_EQ(shorter.Run(), T::kErrRankFileMissing) << n;
        EXPECT_TRUE(shorter.canvas.texts.empty()) << n;
    }
}

// The text has a fixed width of seven characters. A whole number keeps its comma, and a longer
// value is cut and not rounded: 12345.67 ends in .6, with its point left as it is.
TEST(SystemReport, FactorTexts) {
    EXPECT_EQ(T::FactorText(2.0f), "2,     ");
    EXPECT_EQ(T::FactorText(2.5f), "2,5    ");
    EXPECT_EQ(T::FactorText(12.345f), "12,34  ");
    EXPECT_EQ(T::FactorText(12345.67f), "12345.6");
}

TEST(SystemReport, ForecastWithTheSystemsPicchettoRoundsHalfToEvenOverTheQuotient) {
    Report r;
    auto& sys = r.program.system;
    // Each sign count is turned into a percentage by the quotient 100 / 24. The share of 1 is what
    // is left of 100 after the rounded sum of the other two: for match 1, 62.5 + 33.3 rounds to
    // 96, leaving 4.
    sys.SystemColumnCount = 24;
    sys.XSignCounts[1] = 15;  // 15 x (100 / 24) is a hair above 62.5: 63
    sys.TwoSignCounts[1] = 8;  // 33.33: 33, leaving 4 for 1
    sys.TwoSignCounts[2] = 23; // 95.8: 96, leaving 4
    // Matches 3 and 4 mirror each other. Rounding the sum and rounding each share must still
    // agree: 50 + 46 = 96 and 46 + 50 = 96, so the share of 1 is 4 in both.
    sys.XSignCounts[3] = 12;
    sys.TwoSignCounts[3] = 11; // 50 + 45.8 = 96 rounded: 50 + 46, 1 share 4
    sys.XSignCounts[4] = 11;
    sys.TwoSignCounts[4] = 12; // 46 + 50: 4
    sys.XSignCounts[5] = 24;   // all x: the 1 share is 0
    r.program.picchetto.HomeTeams[0] = "Una squadra dal nome lungo";
    r.program.picchetto.AwayTeams[0] = "Ospite";
    r.state.SectionChosen[0] = 1;
    r.state.MatchRowLabels.fill("   ");
    r.Run();
    const auto& c = r.canvas;
    const auto head = c.IndexOf(" | <<--  Pronostico  +  Picchetto sul sistema -->");
    ASSERT_LT(head, c.texts.size());
    EXPECT_EQ(c.texts[head].size(), 67u);
    // The home name is cut to 15 characters and the away name follows at once, padded so that the
    // signs start at character 38.
    const std::string first = c.texts[head + 1];
    EXPECT_EQ(first, " |     Una squadra dalOspite          1x2" + std::string(10, ' ') + " 4" + std::string(6, ' ') + " 63" +
                         std::string(3, ' ') + " 33");
    // Three matches, a separator and then matches 4 and 5 put match 5 on the sixth line after the
    // heading. Character 51 is where the three shares begin: 38 for the teams, 3 for the signs and
    // 10 blanks.
    EXPECT_EQ(c.texts[head + 6].substr(51), " 0" + std::string(6, ' ') + " 100" + std::string(2, ' ') + " 0");
}

// The test sets no system columns and no sign counts, and the heading is then the one without the
// picchetto. Nine matches give three groups of three lines.
TEST(SystemReport, ForecastWithoutPercentagesAndSeparatorsByGroupsOfThree) {
    Report r;
    r.program.system.MatchCount = 9;
    r.state.SectionChosen[0] = 1;
    r.Run();
    const auto& c = r.canvas;
    const auto head = c.IndexOf(" |  <<--  Pronostico  -->>");
    ASSERT_LT(head, c.texts.size());
    const std::string sep = " " + std::string(82, '-');
    EXPECT_EQ(c.texts[head + 4], sep);
    EXPECT_EQ(c.texts[head + 8], sep);
    EXPECT_EQ(c.texts.size(), head + 12);
    EXPECT_EQ(c.texts[head + 1].size(), 38u + 3u);  // "1x2" after the teams
}

TEST(SystemReport, ConditionTableRowsLevelsAndRangeLists) {
    Report r;
    auto& sys = r.program.system;
    sys.MatchCount = 13;
    r.WriteRankFile();
    r.state.SectionChosen[1] = 1;
    // An accepted value shows as its own digit at its own place, so 3 to 6 give "---3456-------".
    // At 13 matches the row has 14 places, for the values 0 to 13.
    sys.ConditionActive[8] = 1;
    for (int v = 3; v <= 6; ++v) sys.ConditionTable[8][static_cast<std::size_t>(v)] = 1;
    sys.ConditionActive[10] = 1;
    // The value 2 marks a recovered count. Recovered cells stand in a second part of the row, two
    // characters each, so 7 begins at offset 14 and 8 at offset 16.
    sys.ConditionTable[10][7] = 2;
    sys.ConditionTable[10][8] = 2;
    // Each recovered value has a level of its own. Level 21 is written AA under the 8, while the
    // 7, without a level, has dashes beneath it.
    sys.LinkTable[10][8] = 21;
    sys.ConditionActive[12] = 1;  // active but accepts nothing: no row
    sys.ConditionActive[117] = 1;
    // Neighbouring values are joined into a range in round brackets and a value standing alone
    // goes in square ones: 10 to 20 and 25 become "(10-20)[25]".
    for (int v = 10; v <= 20; ++v) sys.Sum91Cells[static_cast<std::size_t>(v)][1] = 1;
    sys.Sum91Cells[25][1] = 1;
    sys.ConditionActive[121] = 1;
    for (int v = 0; v < 27; v += 3) sys.DelayConditionCells[2][static_cast<std::size_t>(v)] = 2;  // nine singles...
    // Nine pairs of neighbours, each after a gap of one, from 40-41 to 64-65. They make nine
    // separate ranges, one more than a line holds.
    for (int v = 40; v < 67; v += 3) { sys.DelayConditionCells[2][static_cast<std::size_t>(v)] = 1; sys.DelayConditionCells[2][static_cast<std::size_t>(v) + 1] = 1; }
    sys.DelayConditionCells[2][140] = 1;  // never listed
    r.Run();
    const auto& c = r.canvas;
    const auto head = c.IndexOf(std::string(19, ' ') + "<<- Condizioni ->>");
    ASSERT_LT(head, c.texts.size());
    EXPECT_EQ(c.texts[head + 1], "  " + T::Field("Segni 1", 20) + "---3456-------");
    EXPECT_EQ(c.texts[head + 2], T::Field("  Segni x", 38) + "--------------7 8 ----------");
    EXPECT_EQ(c.texts[head + 3], std::string(38, ' ') + "----------------AA----------");
    EXPECT_TRUE(c.Has("  " + T::Field("Somma91  1", 20)));
    EXPECT_TRUE(c.Has("  (10-20)[25]"));
    // The recovery title is printed with "--" when the condition has no level.
    EXPECT_TRUE(c.Has("  " + T::Field("Somma91  1", 20) + ", recupero livello =--"));
    // Nine runs: the line ends after the eighth.
    EXPECT_TRUE(c.Has("  (40-41)(43-44)(46-47)(49-50)(52-53)(55-56)(58-59)(61-62)"));
    EXPECT_TRUE(c.Has("  (64-65)"));
    // The wrapping differs by kind: nine single values fit one line, where the ninth range had to
    // move to the next.
    EXPECT_TRUE(c.Has("  [0][3][6][9][12][15][18][21][24]"));
}

// "Somma 91" lists every sum it can hold at the count in play: up to 91 at 13 matches and fewer, up
// to 105 at 14, where a column's sum passes 91. Accepted 90, 91, 95, 104 and 105; recovered 92.
TEST(SystemReport, SumConditionListsEverySumOfTheCountInPlay) {
    const struct Case {
        int matches;
        const char *accepted, *recovered;  // "" for no line
    } cases[] = {
        {11, "  (90-91)", ""},
        {13, "  (90-91)", ""},
        {14, "  (90-91)[95](104-105)", "  [92]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.matches);
        Report r;
        auto& sys = r.program.system;
        sys.MatchCount = c.matches;
        if (c.matches >= 12) r.WriteRankFile();
        r.state.SectionChosen[1] = 1;
        // Condition 119 reads the third column of Sum91Cells, as 117 reads the first in the test
        // above, so the second index of the cells below must be 3.
        sys.ConditionActive[119] = 1;  // "Somma 2"
        // The ceiling is the sum 1 + 2 + ... + n: 91 for 13 matches and 105 for 14. With the lower
        // limit 95, 104 and 105 drop out of the accepted line, and the recovered 92 has nothing to
        // print.
        for (const int v : {90, 91, 95, 104, 105}) sys.Sum91Cells[static_cast<std::size_t>(v)][3] = 1;
        sys.Sum91Cells[92][3] = 2;
        r.Run();
        const auto& c2 = r.canvas;
        const auto name = c2.IndexOf("  " + T::Field("Somma91  2", 20));
        ASSERT_LT(name + 3, c2.texts.size());
        EXPECT_EQ(c2.texts[name + 1], c.accepted);
        // The recovery title is expected at every count, even at 11 and 13 matches where no number
        // can follow it. Only the list beneath depends on the case.
        const auto recovery = c2.IndexOf("  " + T::Field("Somma91  2", 20) + ", recupero livello =--");
        ASSERT_LT(recovery, c2.texts.size());
        if (*c.recovered) { EXPECT_EQ(c2.texts[recovery + 1], c.recovered); }
        else EXPECT_FALSE(c2.Has("  [92]"));
    }
}

TEST(SystemReport, DifferentiatedRunsMatricesAndPersonalFormulas) {
    Report r;
    auto& sys = r.program.system;
    sys.MatchCount = 13;
    r.WriteRankFile();
    r.state.SectionChosen[1] = 1;
    // Conditions 103, 104 and 105 belong to three parts of this section. With 104 off, the heading
    // for sign 2 follows directly after the two rows of sign 1.
    sys.ConditionActive[103] = sys.ConditionActive[105] = 1;
    auto& one = sys.DifferentiatedRunCells[0];
    // The accepted values 1 and 2 of row 3 print as "12" and the recovered 3 in a column of its
    // own. Row 4 has a recovered 10 alone, and its line then carries no row number.
    one[3][1] = one[3][2] = 1;
    one[3][3] = 2;
    one[4][10] = 2;
    sys.ConditionLevels[103] = 1;
    sys.ConditionActive[150] = 1;
    // Matrices are printed as columns and their positions as rows, with 1, 2 and 4 written as 1, x
    // and 2. Row 1 is "12": matrix 1 gives 1, matrix 2 is skipped, matrix 3 gives 2. Row 4 is
    // "-2", as matrix 1 is empty there.
    sys.SignMatrices[1] = {0, 1, 2, 4, 0, 0, 0};
    sys.SignMatrices[2] = {0, 0, 1, 1, 1, 1, 1};  // position 1 empty: left out
    sys.SignMatrices[3] = {0, 4, 4, 4, 4, 4, 4};
    // For the matrices the first cells hold accepted or recovered counts: 0 and 1 accepted, 2
    // recovered. Cells 15 to 17 are the separate values printed as P, Da and A.
    sys.ConditionTable[150][0] = sys.ConditionTable[150][1] = 1;
    sys.ConditionTable[150][2] = 2;
    sys.ConditionTable[150][15] = 1;
    sys.ConditionTable[150][16] = 1;
    sys.ConditionTable[150][17] = 13;
    // Matrices take their levels from row 98 of LinkTable, not from row 150. Level 2 is the B
    // printed under the recovered 2.
    sys.LinkTable[98][2] = 2;
    sys.ConditionActive[106] = 1;
    // Formula 10 has its pattern here and its accepted counts in row 110 of ConditionTable;
    // condition 106 switches the whole section on.
    sys.PersonalFormulaPatterns[10] = {0, 1, 1, 2, 0, 0, 0};
    sys.ConditionTable[110][3] = 1;
    r.Run();
    const auto& c = r.canvas;
    const std::string name = T::Field("Consecut. Differ.", 20);
    const auto h1 = c.IndexOf("CONSECUTIVITA DIFFERENZIATA DEL SEGNO 1");
    ASSERT_LT(h1, c.texts.size());
    EXPECT_EQ(c.texts[h1 - 1], " " + std::string(82, '-'));
    EXPECT_EQ(c.texts[h1 + 1], T::Field(name + "  3  12", 40) + T::Field("3", 15) + "Livello= A ");
    EXPECT_EQ(c.texts[h1 + 2], T::Field(name + "  ", 40) + T::Field("10", 15) + "Livello= A ");
    EXPECT_EQ(c.texts[h1 + 3], "CONSECUTIVITA DIFFERENZIATA DEL SEGNO 2");  // 104 is off
    const auto m = c.IndexOf(std::string(14, ' ') + "MATRICI");
    ASSERT_LT(m, c.texts.size());
    EXPECT_EQ(c.texts[m + 1], "     1234567890123456789012345678901234567890");
    EXPECT_EQ(c.texts[m + 2], "  1) 12");
    EXPECT_EQ(c.texts[m + 3], "  2) x2");
    EXPECT_EQ(c.texts[m + 5], "  4) -2");
    EXPECT_EQ(c.texts[m + 8], "");
    EXPECT_EQ(c.texts[m + 9], T::Field(std::string(9, ' ') + "01-------------", 35) + "----2 " + std::string(24, '-') + "P=1 Da=1 A=13");
    EXPECT_EQ(c.texts[m + 10], std::string(35, ' ') + "----B " + std::string(22, '-'));
    const auto f = c.IndexOf(std::string(20, ' ') + "FORMULE PERSONALI");
    ASSERT_LT(f, c.texts.size());
    EXPECT_EQ(c.texts[f + 1], "");
    EXPECT_EQ(c.texts[f + 10], " 10) 11x---     ---3-----------");
    EXPECT_EQ(c.texts[f + 41], " " + std::string(82, '-'));  // the levels follow
    ExpectHeadings(c, {"CONSECUTIVITA DIFFERENZIATA DEL SEGNO 1", "CONSECUTIVITA DIFFERENZIATA DEL SEGNO 2", std::string(14, ' ') + "MATRICI",
                       std::string(20, ' ') + "FORMULE PERSONALI"});
    EXPECT_EQ(c.styles[m + 2], kPlain);
}

TEST(SystemReport, EqualPointsExcludedFormulasAndPicchettoConditions) {
    Report r;
    auto& sys = r.program.system;
    sys.MatchCount = 11;
    r.state.SectionChosen[1] = 1;
    // An entry still at 11111 prints no line, which is why index 0 must be absent below. Index 3
    // gets limits 2 and 5; index 14 has just a maximum, and its minimum prints as 0.
    sys.EqualPointsTable2.fill(11111);
    sys.EqualPointsTable4.fill(11111);
    sys.EqualPointsTable1[3] = 2;
    sys.EqualPointsTable2[3] = 5;
    sys.EqualPointsTable4[14] = 7;
    sys.ConditionActive[100] = 1;  // the limits follow the filter columns, not team points
    sys.ConditionActive[102] = 1;
    // Entry 0 is not used, so ten formulas need eleven entries. The first number tells an excluded
    // formula (1) from a recovered one (2). The printed "5 4 2" ends in 11 - 5 - 4 = 2, worked out
    // from the match count and not taken from the stored 0.
    sys.ExcludedFormulas.assign(11, {0, 0, 0, 0});
    sys.ExcludedFormulaCount = 10;
    for (int i = 1; i <= 10; ++i) sys.ExcludedFormulas[static_cast<std::size_t>(i)] = {1, 5, 4, 0};
    // The tenth formula becomes a recovered one: nine stay under the first heading, and the last
    // goes under its own, followed by level 3 as C.
    sys.ExcludedFormulas[10][0] = 2;
    sys.ConditionLevels[102] = 3;
    sys.ConditionActive[107] = 1;
    // Two long ranges and two single values far apart, 75 and 780, share one line: the table is
    // read past 123 and up to at least 780.
    for (int v = 0; v <= 50; ++v) sys.PicchettoSumTable[1][static_cast<std::size_t>(v)] = 1;
    for (int v = 60; v <= 70; ++v) sys.PicchettoSumTable[1][static_cast<std::size_t>(v)] = 1;
    sys.PicchettoSumTable[1][75] = 1;
    // The odd numbers from 101 to 123 are twelve single values. Eleven fit a line here, so 123
    // stands alone on the next.
    for (int v = 101; v <= 123; v += 2) sys.PicchettoSumTable[1][static_cast<std::size_t>(v)] = 2;
    sys.PicchettoSumTable[1][780] = 1;
    sys.ConditionActive[116] = 1;
    sys.PicchettoOrderCells[65] = 1;  // the least rank sum of 11 matches is 66
    // 66 is 1 + 2 + ... + 11, the lowest sum 11 matches can have. The listing starts there, so the
    // 65 set above is left out.
    sys.PicchettoOrderCells[66] = 1;
    r.Run();
    const auto& c = r.canvas;
    EXPECT_TRUE(c.Has("Somma Punti Uguali       3 | Min: 2 Max  5 Colonne Filtro"));
    EXPECT_TRUE(c.Has("Somma Consecutivi Uguali 14 | Min: 0 Max  7 Colonne Filtro"));
    EXPECT_EQ(c.IndexOf("Somma Punti Uguali       0"), c.texts.size());
    const auto f = c.IndexOf("          FORMULE ESCLUSE");
    ASSERT_LT(f, c.texts.size());
    std::string nine;
    for (int i = 0; i < 9; ++i) nine += " 5 4 2  ";
    EXPECT_EQ(c.texts[f + 1], nine);
    EXPECT_EQ(c.texts[f + 2], "");
    EXPECT_EQ(c.texts[f + 3], "          FORMULE ESCLUSE RECUPERO");
    EXPECT_EQ(c.texts[f + 4], " 5 4 2  ");
    EXPECT_EQ(c.texts[f + 5], "  Livello = C ");
    const auto p = c.IndexOf("  Picchetto Base");
    ASSERT_LT(p, c.texts.size());
    EXPECT_EQ(c.texts[p + 1], "(0-50)(60-70)[75][780]");
    EXPECT_EQ(c.texts[p + 2], "  Recupero livello =--");
    EXPECT_EQ(c.texts[p + 3], "  [101][103][105][107][109][111][113][115][117][119][121]");
    EXPECT_EQ(c.texts[p + 4], "  [123]");
    const auto o = c.IndexOf("  Ordinamento Picchett");
    ASSERT_LT(o, c.texts.size());
    EXPECT_EQ(c.texts[o + 1], "[66]");
}

TEST(SystemReport, LevelsInUseAndMixedLevels) {
    {
        Report r;  // a box ticked, no level in use: the separator alone
        r.state.SectionChosen[2] = 1;
        // A maximum alone does not bring a level into use, so the section stays empty. In the
        // second report the same maximum does get a row, because other levels are in use there.
        r.program.system.LevelMaxima[4] = 3;
        r.Run();
        EXPECT_EQ(r.canvas.texts.back(), " " + std::string(82, '-'));
        EXPECT_EQ(r.canvas.IndexOf("<<--  IMPOSTAZIONE"), r.canvas.texts.size());
    }
    Report r;
    auto& sys = r.program.system;
    r.state.SectionChosen[3] = 1;
    sys.LinkTable[98][0] = 1;       // matrices: counted while condition 150 is active
    sys.ConditionActive[150] = 1;
    // Level 1 is counted once, through the matrices. If this slot counted without its condition
    // being active, the row of level A would show 2.
    sys.LinkTable[5][2] = 1;        // an inactive slot: not counted
    sys.TeamPointsColumnCount = 1;  // team points count without their switch
    // The level of the first team points column, 21, is the AA row with a count of 1.
    sys.TeamPointsLevels[1] = 21;
    sys.LevelMaxima[4] = 3;
    // Mixed set 40 joins levels 1 and 21 and prints as "A AA" with limits 1 and 2. Set 12 below
    // holds level 2 alone and has no limits, yet it is listed with zeros.
    sys.LevelSumMatrix[1][40] = sys.LevelSumMatrix[21][40] = 1;
    sys.LevelSumMinima[40] = 1;
    sys.LevelSumMaxima[40] = 2;
    sys.LevelSumMatrix[2][12] = 1;
    r.Run();
    const auto& c = r.canvas;
    const auto h = c.IndexOf("<<--  IMPOSTAZIONE LIVELLI  -->>");
    ASSERT_LT(h, c.texts.size());
    EXPECT_EQ(c.texts[h + 1], std::string(20, ' ') + "Min.  Max.   Ins.");
    EXPECT_EQ(c.texts[h + 2], "            Liv. A   0     0      1");
    EXPECT_EQ(c.texts[h + 3], "            Liv. D   0     3      0");
    EXPECT_EQ(c.texts[h + 4], "            Liv. AA  0     0      1");
    EXPECT_EQ(c.texts[h + 7], "     Livelli        Min.  Max");
    EXPECT_EQ(c.texts[h + 8], T::Field("( 12) B ", 40) + " 0     0");
    EXPECT_EQ(c.texts[h + 9], T::Field("(40) A AA", 40) + " 1     2");
}

TEST(SystemReport, PairsColonneTraAndTeamPoints) {
    Report r;
    auto& sys = r.program.system;
    r.state.SectionChosen[1] = 1;
    sys.ConditionActive[135] = sys.ConditionActive[136] = sys.ConditionActive[101] = 1;
    for (std::size_t g = 1; g <= 12; ++g) {
        // Rows 1 and 2 of PairingLimits are the minimum and maximum of the first table, rows 3 and
        // 4 those of the second. The first table shows four values across and the second nine,
        // although twelve are filled.
        sys.PairingLimits[2][g] = 7;
        sys.PairingLimits[4][g] = 5;
    }
    sys.PairingLimits[1][1] = 12;
    sys.PairingLimits[3][1] = 13;
    sys.TeamPointsColumnCount = 2;
    sys.TeamPointsMarks[1][10] = 3;
    sys.TeamPointsMarks[2][10] = 1;
    // Each accepted total takes one character: digits up to 9, then letters from A for 10. So 28
    // is S, and the four totals print as "01AS".
    for (int t : {0, 1, 10, 28}) sys.TeamPointsAccepted[2][static_cast<std::size_t>(t)] = 1;
    // A recovered total goes in the second part of the line, and the level is printed with it.
    // Column 2 has no recovered total, and its line ends after the accepted ones.
    sys.TeamPointsAccepted[1][5] = 2;
    sys.TeamPointsLevels[1] = 1;
    r.Run();
    const auto& c = r.canvas;
    const auto a = c.IndexOf(std::string(16, ' ') + "Accoppiate Vrelcampionato");
    ASSERT_LT(a, c.texts.size());
    EXPECT_EQ(c.texts[a + 2], "  Ammesse da       12" + std::string(10, ' ') + " 0" + std::string(10, ' ') + " 0" + std::string(10, ' ') + " 0");
    EXPECT_EQ(c.texts[a + 3], "  Ammesse da       7" + std::string(10, ' ') + " 7" + std::string(10, ' ') + " 7" + std::string(10, ' ') + " 7");
    EXPECT_EQ(c.texts[a + 4], "");
    const auto t = c.IndexOf(std::string(16, ' ') + "(Accoppiate) Colonne Tra");
    ASSERT_LT(t, c.texts.size());
    EXPECT_EQ(c.texts[t + 2], "  Da      13    0     0     0     0     0     0     0     0     ");
    EXPECT_EQ(c.texts[t + 3], "   a      " + std::string("5     ") + "5     5     5     5     5     5     5     5     ");
    const auto p = c.IndexOf(std::string(14, ' ') + "PUNTI SQUADRA");
    ASSERT_LT(p, c.texts.size());
    EXPECT_EQ(c.texts[p + 2], "   1  ) -  -  ");
    EXPECT_EQ(c.texts[p + 11], "   10 ) CF C  ");
    EXPECT_EQ(c.texts[p + 16], "");
    EXPECT_EQ(c.texts[p + 17], T::Field("   1 > ", 37) + T::Field("5", 28) + " Liv.=A ");
    EXPECT_EQ(c.texts[p + 18], "   2 > 01AS");
    ExpectHeadings(c, {std::string(16, ' ') + "Accoppiate Vrelcampionato", std::string(16, ' ') + "(Accoppiate) Colonne Tra Vrelcampionato",
                       std::string(14, ' ') + "PUNTI SQUADRA"});
    EXPECT_EQ(c.styles[p + 2], kPlain);
}

TEST(SystemReport, EveryLinkAndPointsFrameIsListed) {
    Report r;
    auto& sys = r.program.system;
    r.state.SectionChosen[5] = 1;
    sys.LinkActive[2] = 1;  // link 1 is not in use
    // Names come in the order of the condition numbers and not of this list, two to a line: 8 and
    // 10, then 12. Condition 100 is set as well but gets no name in these lines.
    for (int j : {8, 10, 100, 12}) sys.LinkConditions[2][static_cast<std::size_t>(j)] = 1;
    sys.TeamPointsColumnCount = 15;
    // Link cells 151 to 165 stand for team points columns 1 to 15, which are listed by number on
    // one line.
    for (int t = 1; t <= 15; ++t) sys.LinkConditions[2][static_cast<std::size_t>(150 + t)] = 1;
    sys.PersonalFormulaKinds[0] = 9;
    for (int f = 1; f <= 9; ++f) {
        // Link cells 261 to 269 stand for personal formulas 1 to 9. The pattern 1, 2, 4 followed
        // by zeros prints as "1x2---".
        sys.LinkConditions[2][static_cast<std::size_t>(260 + f)] = 1;
        sys.PersonalFormulaPatterns[static_cast<std::size_t>(f)] = {0, 1, 2, 4, 0, 0, 0};
    }
    sys.PersonalFormulaPatterns[2][1] = 0;  // counted, not listed
    // The second index is the link number; this is the maximum of link 2, and its minimum stays 0.
    sys.LinkErrorLimits[1][2] = 3;
    sys.PointFrameActive[3] = 1;
    // The value sits at index 97 of frame 3, and the name at the same index of
    // ReportConditionNames is what the frame prints.
    sys.PointFramePoints[3][97] = 2;
    r.Run();
    const auto& c = r.canvas;
    const auto l = c.IndexOf("           <<-- Link Condizioni -->>");
    ASSERT_LT(l, c.texts.size());
    EXPECT_EQ(c.texts[l + 2], "   ERRORI AMMESSI NELLA Link --> N° = 2");
    EXPECT_EQ(c.texts[l + 3], "  " + T::Field("Segni 1", 20) + "    " + T::Field("Segni x", 20));
    EXPECT_EQ(c.texts[l + 4], "  " + T::Field("Segni 2", 20));
    std::string teams = "  Punti Squadra N°  = ";
    for (int t = 1; t <= 15; ++t) teams += std::to_string(t) + ", ";
    EXPECT_EQ(c.texts[l + 5], teams);
    std::string formulas = "  Formule Personali = ";
    // A line breaks after eight formulas counted. Formula 2 is counted though not printed, so the
    // first line shows seven patterns and the ninth formula starts the next line.
    for (int f = 1; f <= 8; ++f)
        if (f != 2) formulas += "  1x2---,";
    EXPECT_EQ(c.texts[l + 6], formulas);
    EXPECT_EQ(c.texts[l + 7], "  Formule Personali =   1x2---,");
    EXPECT_EQ(c.texts[l + 8], "             Min.= 0   Max. 3");
    EXPECT_EQ(c.texts[l + 9], "    |-------------------------------------|");
    const auto p = c.IndexOf("         <<-- Punti tra Condizioni -->>");
    ASSERT_LT(p, c.texts.size());
    EXPECT_EQ(c.texts[p + 2], "              Quadro --> N° = 3");
    EXPECT_EQ(c.texts[p + 3], "  " + r.state.ReportConditionNames[97]);
}

TEST(SystemReport, FilterColumnsInBlocksByFontSize) {
    Report r;
    auto& sys = r.program.system;
    r.state.SectionChosen[2] = 1;
    T::ApplyFontOption(r.state, 2);  // "Grande": 7 columns a block
    sys.ConditionActive[100] = 1;
    sys.FilterColumnCount = 8;
    // Columns are numbered from 1, so eight of them need at least nine entries in each of the
    // three lists.
    sys.FilterColumns.assign(10, {});
    sys.FilterColumnPointsAccepted.assign(10, {});
    sys.FilterColumnRunsAccepted.assign(10, {});
    // Filter columns use another coding than the slip digits: here 4 prints as "1x" and 3 as "2",
    // while an empty cell prints a dash.
    sys.FilterColumns[1][1] = 4;
    sys.FilterColumns[1][2] = 3;
    // Each column has four narrow cells under "prcr": accepted points, recovered points, then the
    // same for runs. A recovered 12 is a C in the second cell, and an accepted run of 0 is a 0 in
    // the third.
    sys.FilterColumnPointsAccepted[1][12] = 2;
    sys.FilterColumnRunsAccepted[1][0] = 1;
    r.Run();
    const auto& c = r.canvas;
    const auto h = c.IndexOf("<<--  COLONNE FILTRO AND  -->>");
    ASSERT_LT(h, c.texts.size());
    EXPECT_EQ(c.texts[h + 1], " (N°Col = 8)");
    EXPECT_EQ(c.texts[h + 3], "  Liv.Liv.Liv.Liv.Liv.Liv.Liv.");
    EXPECT_EQ(c.texts[h + 4].substr(0, 20), "  1   prcr|2   prcr|");
    EXPECT_EQ(c.texts[h + 5].substr(0, 9), "   " + std::string("   ..0.| ").substr(0, 6));
    EXPECT_EQ(c.texts[h + 6].substr(0, 12), "1 |1x ....| ");
    EXPECT_EQ(c.texts[h + 7].substr(0, 12), "2 |2  ....| ");
    // Row n of the block stands at h + 5 + n: row 0 at h + 5, match 1 at h + 6 and row 12 here.
    // Rows run to 14, and the separator follows at h + 20.
    EXPECT_EQ(c.texts[h + 17].substr(0, 12), "12|-  .C..| ");
    EXPECT_EQ(c.texts[h + 20], " " + std::string(73, '-'));
    EXPECT_EQ(c.texts[h + 21], "  Liv.");  // the eighth column in a block of its own
}

TEST(SystemReport, FuturoTerzineCinquinaAndTotal) {
    Report r;
    auto& sys = r.program.system;
    r.state.SectionChosen[1] = 1;
    // The codes are put in by hand because a report of 11 matches reads no rank file. Cell n of
    // the terzina stands for the nth code, so cell 2 is "112" and cell 5 is "124".
    r.context.RankCodes[0] = {"111", "112", "114", "121", "124", "122", "141", "142", "442"};
    sys.ConditionActive[111] = sys.ConditionActive[112] = sys.ConditionActive[114] = sys.ConditionActive[115] = 1;
    sys.FuturoCells1[2] = sys.FuturoCells1[5] = 1;
    sys.FuturoCells1[9] = 2;
    sys.ConditionLevels[111] = 1;
    sys.FuturoCells4[1] = 2;
    // Without a minimum set, the total line prints 0 there and this value as its maximum.
    sys.FuturoChoice2 = 324;
    const auto& c = r.canvas;
    // The one section is called directly, so nothing printed by the first page or the other
    // sections comes into it and the hand-made codes are used as they stand.
    for (const auto& section : T::ReportSections())
        if (section.Name == "Futuro") section.Print(r.state, r.program, r.context);
    const auto h = c.IndexOf("<<--  FUTURO  -->>");
    ASSERT_LT(h, c.texts.size());
    EXPECT_EQ(c.texts[h + 1], "  Terzine in gioco:  (Caselle 1 2 3 )");
    EXPECT_EQ(c.texts[h + 2], "   11" + std::string(36, ' ') + "2");
    EXPECT_EQ(c.texts[h + 3], "   1x" + std::string(36, ' ') + "2 Liv=A ");
    EXPECT_EQ(c.texts[h + 4], "   x2" + std::string(36, ' ') + "x");
    EXPECT_EQ(c.texts[h + 5], "  Posizione= 2 5 Rec. 9");
    EXPECT_EQ(c.texts[h + 6], "");
    EXPECT_EQ(c.texts[h + 7], "  Terzine in gioco:  (Caselle 4 5 6 )");  // nothing set: the title alone
    EXPECT_EQ(c.texts[h + 8], "  Cinquina in gioco:  (Caselle 10 11 12 13 14)");
    EXPECT_EQ(c.texts[h + 9], "");
    EXPECT_EQ(c.texts[h + 10], "  Cinquina in gioco Recupero:");
    EXPECT_EQ(c.texts[h + 12], "    Liv=--");  // no rank file tail: blanks
    EXPECT_EQ(c.texts[h + 16], "  Posizione = 1");
    EXPECT_EQ(c.texts[h + 18], "  Futuro Totale:  Minimo=  0    Massimo=  324");
}

// A code read with a letter in it ("è" in a rank file) takes one place for that letter: the signs
// after it and the recovery column at character 41 stay where they stand.
TEST(SystemReport, FuturoCodeWithALetterKeepsTheRecoveryColumn) {
    Report r;
    auto& sys = r.program.system;
    // The literal is split in two because a hex escape takes every hex digit after it: written
    // together, the 1 and 2 would join the \xA8.
    r.context.RankCodes[0] = {"111", "\xC3\xA8" "12", "114", "121", "124", "122", "141", "142", "442"};
    sys.ConditionActive[111] = 1;
    sys.FuturoCells1[2] = 1;
    sys.FuturoCells1[9] = 2;
    sys.ConditionLevels[111] = 1;
    for (const auto& section : T::ReportSections())
        if (section.Name == "Futuro") section.Print(r.state, r.program, r.context);
    const auto& c = r.canvas;
    const auto h = c.IndexOf("  Terzine in gioco:  (Caselle 1 2 3 )");
    ASSERT_LT(h, c.texts.size());
    // The accented letter is two bytes but one character. The padding is therefore 37 blanks, one
    // more than for the two signs of the test above, and the recovered sign stays at character 41.
    EXPECT_EQ(c.texts[h + 1], "   \xC3\xA8" + std::string(37, ' ') + "2");
    EXPECT_EQ(c.texts[h + 2], "   1" + std::string(37, ' ') + "2 Liv=A ");
    EXPECT_EQ(c.texts[h + 3], "   x" + std::string(37, ' ') + "x");
}

TEST(SystemReport, FuturoTreAndTopFive) {
    Report r;
    auto& sys = r.program.system;
    r.state.SectionChosen[1] = 1;
    sys.ConditionActive[142] = 1;
    // The first triplet prints its limits as 2 and 20. A quadruplet is on the same line, and a
    // side with no limits is left blank.
    sys.TripletRankMin[1] = 2;
    sys.TripletRankMax[1] = 20;
    sys.QuadrupletRankMax[13] = 81;
    sys.TopFivePlusFiveActive = 1;
    // Each chosen slot holds its own condition number. Condition 6 has a blank name and is passed
    // over, so 1, 2, 8 and 9 fill the first line and 10 begins the second.
    for (int slot : {1, 2, 6, 8, 9, 10}) sys.TopFivePlusFiveSelected[static_cast<std::size_t>(slot)] = static_cast<uint8_t>(slot);
    // An entry at 1000 prints no limit line, so among them just number 3, lowered to 4, appears.
    // The total is at 1000 too, which keeps its line out.
    sys.TopFivePlusFiveRankMax.fill(1000);
    sys.TopFivePlusFiveRankMax[3] = 4;
    sys.TopFivePlusFiveTotalMax = 1000;
    r.Run();
    const auto& c = r.canvas;
    const auto f = c.IndexOf("Futuro Tre:");
    ASSERT_LT(f, c.texts.size());
    EXPECT_EQ(c.texts[f].size(), 34u);
    EXPECT_EQ(c.texts[f + 3], "1 2 3    =  2      20   --  1 2 3 4    = ");
    // Groups of neighbouring matches wrap round after 14: the thirteenth triplet is 13, 14, 1 and
    // the thirteenth quadruplet 13, 14, 1, 2. A minimum not set prints as 0 once the maximum is
    // there.
    EXPECT_EQ(c.texts[f + 15], "13 14 1  = " + std::string(11, ' ') + "  --  13 14 1 2  =  0       81  ");
    EXPECT_EQ(c.texts[f + 17], "         Errori ammessi nelle 14 Terzine e Quartine");
    EXPECT_EQ(c.texts[f + 18], std::string(11, ' ') + " 0  " + "   " + " 0  " + std::string(19, ' ') + " 0   " + "   " + " 0   ");
    const auto t = c.IndexOf("          Top 5+5 Condizioni in Gioco:");
    ASSERT_LT(t, c.texts.size());
    const auto& n = r.state.ReportConditionNames;
    EXPECT_EQ(c.texts[t + 1], "  " + n[1] + "  " + n[2] + "  " + n[8] + n[9]);
    EXPECT_EQ(c.texts[t + 2], "  " + n[10]);
    EXPECT_EQ(c.texts[t + 4], "  Top 5+5    Min.      Max.");
    EXPECT_EQ(c.texts[t + 5], "  3=        Min: 0    Max: 4");
    EXPECT_EQ(c.texts[t + 6], " " + std::string(82, '-'));  // no total: the levels' separator follows
}

TEST(SystemReport, AndOrBoxesInTablesByFontSize) {
    Report r;
    auto& sys = r.program.system;
    r.state.SectionChosen[3] = 1;
    T::ApplyFontOption(r.state, 2);  // 13 columns a table
    sys.ConditionActive[126] = 1;
    sys.QuadroActive[2] = 1;
    // Logic 0 is printed as OR, and the box is then counted under OR in the totals at the end.
    sys.QuadroLogic[2] = 0;
    sys.QuadroColumnCount[2] = 14;
    // Fourteen columns counted from 1 need fifteen entries. One more than the 13 of a table, they
    // force a second table for the last column.
    sys.QuadroColumns[2].assign(15, {});
    sys.QuadroColumns[2][1][1] = 4;
    sys.QuadroPointsAccepted.resize(21);
    sys.QuadroPointsAccepted[2][1][0] = 1;  // zero points never show
    sys.QuadroPointsAccepted[2][1][3] = 1;
    sys.QuadroPointsAccepted[2][1][12] = 1;
    // The accepted numbers of boxes to guess are the indices that are set, so this prints "0 2".
    sys.QuadriToGuessAccepted[0] = sys.QuadriToGuessAccepted[2] = 1;
    r.Run();
    const auto& c = r.canvas;
    const auto h = c.IndexOf("<<--  Colonne Filtro OR  AND -->>");
    ASSERT_LT(h, c.texts.size());
    EXPECT_EQ(c.texts[h + 2], " (Quadro B) (N°Col = 14) (Logica Quadro=OR)");
    EXPECT_EQ(c.texts[h + 3], " (Col Indov. Min= 0 Max= 0) (Punti Tra Min= 0 Max= 0)");
    EXPECT_EQ(c.texts[h + 4].substr(0, 13), "  |1    2    ");
    EXPECT_EQ(c.texts[h + 5].substr(0, 13), "1 |1x .|-  .|");
    EXPECT_EQ(c.texts[h + 7].substr(0, 8), "3 |-  3|");
    // Row n of a table is at h + 4 + n, and 12 points show as C. The 14 rows and the separator end
    // at h + 19, where the second table takes the same shape, down to h + 35.
    EXPECT_EQ(c.texts[h + 16].substr(0, 8), "12|-  C|");
    EXPECT_EQ(c.texts[h + 19], " " + std::string(73, '-'));
    EXPECT_EQ(c.texts[h + 20], "  |14   ");  // the numbering runs on into the next table
    EXPECT_EQ(c.texts[h + 36], "  Quadri In And Inseriti: = 0");
    EXPECT_EQ(c.texts[h + 37], "  Quadri In OR Inseriti: = 1");
    EXPECT_EQ(c.texts[h + 38], "  Quadri In OR da Indovinare: = 0 2");
}

TEST(SystemReport, FuturoTwoSectionsLevelsAndSums) {
    Report r;
    auto& sys = r.program.system;
    r.state.SectionChosen[1] = 1;
    T::ApplyFontOption(r.state, 2);  // 15 entries a block
    sys.ConditionActive[125] = 1;
    auto& list = sys.FuturoTreLists[1];
    list.assign(17, {0, 0});
    // Entry 0 of the list carries the number of entries, so sixteen entries need seventeen places.
    list[0][0] = 16;
    // Each entry is a number with its code of three signs. Numbers take three places, so 243 fills
    // its own and touches the 3 after it: "1  2433  4  ". The code 124 prints downwards as 1, x
    // and 2.
    for (int i = 1; i <= 16; ++i) list[static_cast<std::size_t>(i)] = {i == 2 ? 243 : i, 124};
    sys.FuturoTreLimits[1] = {3, 1, 2, 3, 0, 0};
    sys.FuturoTreMatchFlags[1] = 1;
    r.program.picchetto.HomeTeams[0] = "Casa lunghissima";
    r.program.picchetto.AwayTeams[0] = "Ospite";
    sys.ConditionActive[129] = 1;  // level 3 only
    // An accepted presence prints in the first part of the row at its own number, and a recovered
    // one in a second line with the level, "--" when none is set.
    sys.SectionTable[3][2] = 1;
    sys.SectionTable[3][4] = 2;
    sys.ConditionActive[131] = sys.ConditionActive[132] = 1;
    // The marked positions 2 and 5 are printed as "2+5" with their limits 3 to 9. The product line
    // has limits but no marked positions, so its first field is blank, and its lower limit keeps
    // the decimal.
    sys.PositionSumValues[2] = sys.PositionSumValues[5] = 1;
    sys.PositionSumMinima[1] = 3;
    sys.PositionSumMaxima[1] = 9;
    sys.PositionSumLow[2] = 1.5;
    sys.PositionSumHigh[2] = 12;
    r.Run();
    const auto& c = r.canvas;
    const auto h = c.IndexOf("<<--  Futuro 2  -->>");
    ASSERT_LT(h, c.texts.size());
    EXPECT_EQ(c.texts[h + 1].rfind("      Sezione 1°         1  2433  4  ", 0), 0u);
    // Each name takes twelve places, so the signs stand under the entry numbers.
    EXPECT_EQ(c.texts[h + 2].rfind("Casa lunghisOspite       1  1  ", 0), 0u);
    EXPECT_EQ(c.texts[h + 3].rfind(std::string(25, ' ') + "x  x  ", 0), 0u);  // a grid position with no match: blank names
    EXPECT_EQ(c.texts[h + 5], "");
    EXPECT_EQ(c.texts[h + 6], "      Sezione 1°         16 ");  // the 16th entry in a block of its own
    EXPECT_EQ(c.texts[h + 11], "<<--  Quadri Condizionamento Futuro 2 -->>");
    const auto p = c.IndexOf("Presenze     ");
    ASSERT_LT(p, c.texts.size());
    EXPECT_EQ(c.texts[p], "Presenze     " + std::string(28, ' ') + "--2---" + std::string(8, ' ') + std::string(14, ' '));
    EXPECT_EQ(c.texts[p + 1], "Recupero     " + std::string(25, ' ') + "   ----4-Liv.--" + std::string(14, ' '));
    EXPECT_TRUE(c.Has("Somma Posizione N°1= " + T::Field("2+5", 10) + T::Field("3-9", 16)));
    EXPECT_TRUE(c.Has("Prodotto Posiz. N°2= " + std::string(10, ' ') + "1.5-12"));
}

TEST(SystemReport, ListingAtTheEndUsesTheSlipRowLabels) {
    Report r;
    // The first match takes the label of the first ticked row, 3. Later matches have no ticked row
    // left and print a blank label of the same width.
    r.program.system.FormulaRows[3] = 1;
    r.state.SectionChosen[4] = 1;
    r.context.Listing.MatchCount = 11;
    r.context.Listing.RowCount = 2;
    // The listing asks for its rows one at a time through this callback. Two rows of ones become
    // two entries side by side on every match line.
    r.context.Listing.Row = [](int32_t) { core::PerTutti::StoreRow row{}; row.fill(1); return row; };
    r.Run();
    EXPECT_TRUE(r.canvas.Has(" 3  |1  1  "));
    EXPECT_TRUE(r.canvas.Has("    |1  1  "));
}

TEST(SystemReport, ConditionNames) {
    const auto names = T::ConditionNamesForReport();
    // Entry 0 is counted too, so a condition's number is its index and the last is 180.
    ASSERT_EQ(names.size(), 181u);
    EXPECT_EQ(names[1], T::Field("Consec. totali", 20));
    // A number without a name still has twenty blanks, so that every name takes the same width;
    // the longer "Ordinamento Picchett" is cut to that width.
    EXPECT_EQ(names[6], std::string(20, ' '));
    EXPECT_EQ(names[105], T::Field("Consecut. Differ.", 20));
    EXPECT_EQ(names[116], "Ordinamento Picchett");
    EXPECT_EQ(names[123], T::Field("Ritardo  2", 20));
    EXPECT_EQ(names[148], T::Field("Distanza Picchetto", 20));
}

}  // namespace
