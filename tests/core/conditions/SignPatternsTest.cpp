#include "core/conditions/SignPatterns.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../engine/EvaluatorTestSupport.h"
#include "core/program/Program.h"

namespace {

namespace cc = core::conditions;
using cc::PatternCells;
using cc::PatternCondition;
using cc::Refusal;

// "1 3" = a sign in rows 1 and 3; the signs themselves do not decide the shape.
PatternCells Rows(const std::string& rows) {
    PatternCells p{};
    for (char c : rows)
        if (c >= '1' && c <= '6') p[static_cast<std::size_t>(c - '0')] = 1;
    return p;
}

TEST(SignPatterns, TheThirtyTwoShapeCodes) {
    const char* kFilled[33] = {"",      "1",      "12",     "13",     "14",     "15",     "16",     "123",   "124",   "125",   "126",
                               "134",   "135",    "136",    "145",    "146",    "156",    "1234",   "1235",  "1236",  "1245",  "1246",
                               "1256",  "1345",   "1346",   "1356",   "1456",   "12345",  "12346",  "12356", "12456", "13456", "123456"};
    for (int code = 1; code <= 32; ++code) EXPECT_EQ(cc::ShapeCode(Rows(kFilled[code])), code) << kFilled[code];
    EXPECT_EQ(cc::ShapeCode(Rows("23")), 0) << "row 1 empty: no shape";
    PatternCells twoSigns{0, 3, 0, 0, 0, 0, 0};
    EXPECT_EQ(cc::ShapeCode(twoSigns), 0) << "a code of two signs is no sign";
}

TEST(SignPatterns, CompactingKeepsInnerGaps) {
    struct Case {
        const char* name;
        PatternCells in, out;
    };
    const Case cases[] = {
        {"row 3 moves to row 1", {0, 0, 0, 1, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0}},
        {"rows 3 and 5 become 1 and 3", {0, 0, 0, 2, 0, 4, 0}, {0, 2, 0, 4, 0, 0, 0}},
        {"a gap after row 1 stays", {0, 1, 0, 2, 0, 0, 0}, {0, 1, 0, 2, 0, 0, 0}},
        {"row 6 alone", {0, 0, 0, 0, 0, 0, 4}, {0, 4, 0, 0, 0, 0, 0}},
    };
    for (auto c : cases) {
        cc::CompactPattern(c.in);
        EXPECT_EQ(c.in, c.out) << c.name;
    }
}

struct PatternFixture {
    std::unique_ptr<core::Program> program = std::make_unique<core::Program>();
    core::CurrentSystem& s = program->system;
    explicit PatternFixture(int matchCount = 14) { s.MatchCount = matchCount; }
    // A pattern from its text ("1.X" = 1 in row 1, X in row 3).
    static void Draw(cc::PatternSession& session, int col, const std::string& signs) {
        for (std::size_t i = 0; i < signs.size(); ++i)
            session.setSign(col, static_cast<int>(i) + 1, static_cast<uint8_t>(enginetest::SignOf(signs[i])));
    }
};

TEST(SignMatrixSession, OpensWithDefaultsAndAnnullaPutsEverythingBack) {
    PatternFixture f(9);
    f.s.SignMatrices[1] = {0, 1, 2, 0, 0, 0, 0};
    f.s.MatrixRowKinds[0] = 1;
    f.s.MatrixRowKinds[1] = 2;
    f.s.ConditionActive[150] = 0;
    {
        cc::PatternSession session(*f.program, PatternCondition::Matrices);
        EXPECT_EQ(session.windowCell(1, 0), 1);
        EXPECT_EQ(session.windowCell(1, 1), 1);
        EXPECT_EQ(session.windowCell(1, 2), 9);
        EXPECT_EQ(session.valueCount(), 10) << "the cells 0..MatchCount";
        EXPECT_TRUE(session.startsTicked()) << "nothing accepted yet";
        session.setActive(true);
        EXPECT_EQ(session.listedMatrices(), 1);
        PatternFixture::Draw(session, 2, "2");
        EXPECT_EQ(session.listedMatrices(), 2);
        session.applyCellAction(1, 2, cc::CellAction::SetAccepted);
        session.storeForRun();
        EXPECT_EQ(f.s.MatrixRowKinds[0], 2);
        session.restore();
    }
    EXPECT_EQ(f.s.ConditionActive[150], 0);
    EXPECT_EQ(f.s.MatrixRowKinds[0], 1);
    EXPECT_EQ(f.s.SignMatrices[2][1], 0);
    EXPECT_EQ(f.s.ConditionTable[150][2], 0);
    EXPECT_EQ(f.s.ConditionTable[150][17], 0) << "the defaults were the window's, not the stored row's";
}

TEST(SignMatrixSession, OkRefusalsInOrder) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> matrices;
        bool values;
        Refusal::Kind kind;
        int pattern;
    };
    const Case cases[] = {
        {"matrices drawn, nothing accepted", {{2, "1"}, {3, "X"}}, false, Refusal::MissingValues, 2},
        {"nothing at all closes", {}, false, Refusal::None, 0},
        {"values but matrix 1 empty", {{2, "1"}}, true, Refusal::MissingMatrix, 1},
        {"matrices 1 and 3 without 2", {{1, "1"}, {3, "X"}}, true, Refusal::EmptyColumns, 2},
        {"matrices 1 and 2 pass", {{1, "1"}, {2, "X.2"}}, true, Refusal::None, 0},
    };
    for (const auto& c : cases) {
        PatternFixture f;
        cc::PatternSession session(*f.program, PatternCondition::Matrices);
        for (const auto& [col, signs] : c.matrices) PatternFixture::Draw(session, col, signs);
        if (c.values) session.applyCellAction(1, 1, cc::CellAction::SetAccepted);
        const auto before = f.s.ConditionTable[150];
        const Refusal r = session.check({});
        EXPECT_EQ(r.kind, c.kind) << c.name;
        EXPECT_EQ(r.pattern, c.pattern) << c.name;
        EXPECT_EQ(f.s.ConditionTable[150], before) << c.name << ": checking changes nothing";
    }
}

TEST(SignMatrixSession, RecoveryWithoutLevelAndTheActivationOfAConfirmedOk) {
    PatternFixture f;
    f.s.ConditionActive[150] = 1;
    f.s.ConditionTable[150][3] = 2;  // as a loaded system may have it: level 0
    f.s.LinkTable[98][5] = 7;        // a level on a cell that is no recovery
    cc::PatternSession session(*f.program, PatternCondition::Matrices);
    PatternFixture::Draw(session, 1, "1X");
    const Refusal r = session.check({});
    EXPECT_EQ(r.kind, Refusal::MissingLevel);
    EXPECT_EQ(r.value, 3);
    EXPECT_EQ(session.check({1}).kind, Refusal::None) << "\"No\" goes on";
    session.keep(true);
    EXPECT_EQ(f.s.ConditionTable[150][3], 2) << "stored unchanged: counts as a plain acceptance";
    EXPECT_EQ(f.s.LinkTable[98][5], 0);
    EXPECT_EQ(f.s.MatrixRowKinds[0], 1);
    EXPECT_EQ(f.s.MatrixRowKinds[1], 2);
    EXPECT_EQ(f.s.ConditionActive[150], 1);
}

TEST(SignMatrixSession, OkWithoutValuesSwitchesOffAndClearsLevels) {
    PatternFixture f;
    f.s.ConditionActive[150] = 1;
    f.s.LinkTable[98][2] = 4;
    cc::PatternSession session(*f.program, PatternCondition::Matrices);
    ASSERT_EQ(session.check({}).kind, Refusal::None);
    session.keep(true);
    EXPECT_EQ(f.s.ConditionActive[150], 0);
    EXPECT_EQ(f.s.LinkTable[98][2], 0);
}

TEST(SignMatrixSession, ValueCellsLevelsAndWindow) {
    PatternFixture f;
    cc::PatternSession session(*f.program, PatternCondition::Matrices);
    EXPECT_TRUE(session.chooseLevel(1, 3, 2));
    EXPECT_EQ(session.cell(1, 3), 2);
    session.applyCellAction(1, 3, cc::CellAction::Toggle);
    EXPECT_EQ(session.cell(1, 3), 1) << "a click on a recovery accepts it";
    EXPECT_EQ(session.level(1, 3), 0);
    session.chooseLevel(1, 4, 1);
    session.chooseLevel(1, 4, 0);
    EXPECT_EQ(session.cell(1, 4), 0) << "\"----\" rejects, it does not accept";
    EXPECT_TRUE(session.paint(1, 6, 1));
    EXPECT_FALSE(session.paint(1, 6, 1));
    session.applyCellAction(1, 6, cc::CellAction::Clear);
    EXPECT_EQ(session.cell(1, 6), 0);
    session.applyCellAction(1, 14, cc::CellAction::SetAccepted);
    EXPECT_EQ(f.s.ConditionTable[150][14], 1) << "value 14 has its cell";
    session.chooseWindow(1, 2, 4);
    EXPECT_EQ(f.s.ConditionTable[150][17], 5);
}

TEST(SignMatrixMeasure, DocumentedCases) {
    struct Case {
        const char* name;
        std::vector<std::string> matrices;  // grid columns 1.. ("" = row 1 empty)
        int passo, da, a;
        const char* column;
        int all;  // every matrix of the list
        int one;  // the matrix of column 1 alone
    };
    const Case cases[] = {
        {"code 3 tried at 1 and 3 only (5 would need match 7)", {"1.2"}, 2, 1, 5, "XXXX1X2XXXXXX", 0, 0},
        {"code 3 at start 3", {"1.2"}, 2, 1, 5, "XX1X2XXXXXXXX", 1, 1},
        {"a one-sign matrix up to start A", {"2"}, 1, 1, 13, "XXXXXXXXXXXX2", 1, 1},
        {"two matrices found many times give 2", {"1", "X"}, 1, 1, 13, "1X1X1X1X1X1X1", 2, 1},
        {"an empty column 2 ends the list", {"1", "", "X"}, 1, 1, 13, "1X1X1X1X1X1X1", 1, 1},
        {"Da above A finds nothing", {"1"}, 1, 9, 4, "1111111111111", 0, 0},
        {"step 2 from 1 misses start 2", {"1X"}, 2, 1, 13, "X1XXXXXXXXXXX", 0, 0},
        {"middle row takes any sign", {"1.2"}, 1, 1, 13, "1X2XXXXXXXXXX", 1, 1},
        {"middle row, wrong third sign", {"1.2"}, 1, 1, 13, "1X1XXXXXXXXXX", 0, 0},
    };
    for (const auto& c : cases) {
        PatternFixture f(13);
        cc::PatternSession session(*f.program, PatternCondition::Matrices);
        for (std::size_t m = 0; m < c.matrices.size(); ++m) PatternFixture::Draw(session, static_cast<int>(m) + 1, c.matrices[m]);
        session.chooseWindow(1, 0, c.passo - 1);
        session.chooseWindow(1, 1, c.da - 1);
        session.chooseWindow(1, 2, c.a - 1);
        enginetest::Column col(c.column);
        EXPECT_EQ(session.measureAll()(col.r), c.all) << c.name;
        EXPECT_EQ(session.measureOne(1)(col.r), c.one) << c.name;
    }
}

TEST(SignMatrixMeasure, FourteenMatricesAtNineMatchesMeasureFourteen) {
    PatternFixture f(9);
    cc::PatternSession session(*f.program, PatternCondition::Matrices);
    for (int m = 1; m <= 14; ++m) PatternFixture::Draw(session, m, "1");
    enginetest::Column col("111111111");
    EXPECT_EQ(session.measureAll()(col.r), 14);
}

// ---- personal formulas

TEST(PersonalFormulaSession, GapRefusedWithoutTouchingLaterFormulas) {
    PatternFixture f;
    cc::PatternSession session(*f.program, PatternCondition::Formulas);
    for (int col : {1, 2, 4}) {
        PatternFixture::Draw(session, col, "1");
        session.applyCellAction(col, 1, cc::CellAction::SetAccepted);
    }
    const Refusal r = session.check({});
    EXPECT_EQ(r.kind, Refusal::MissingValues);
    EXPECT_EQ(r.pattern, 3) << "names the gap, though the sign stands in column 4";
    EXPECT_EQ(f.s.ConditionTable[104][1], 1) << "formula 4 keeps its values after a refusal";
}

TEST(PersonalFormulaSession, RefusalsAndTheStore) {
    PatternFixture f;
    cc::PatternSession session(*f.program, PatternCondition::Formulas);
    session.applyCellAction(1, 2, cc::CellAction::SetAccepted);
    EXPECT_EQ(session.check({}).kind, Refusal::MissingSigns);
    PatternFixture::Draw(session, 1, "1.X");
    session.chooseLevel(1, 3, 0);
    f.s.ConditionTable[101][3] = 2;  // a recovery whose level was lost
    Refusal r = session.check({});
    EXPECT_EQ(r.kind, Refusal::MissingLevel);
    EXPECT_EQ(r.pattern, 1);
    EXPECT_EQ(r.value, 3);
    PatternFixture::Draw(session, 2, "2");
    session.applyCellAction(2, 0, cc::CellAction::SetAccepted);
    EXPECT_EQ(session.check({1}).kind, Refusal::None);
    f.s.ConditionTable[110][4] = 1;  // values behind the run, without signs: cleared when stored
    f.s.PersonalFormulaLevels[2][5] = 9;
    session.keep(true);
    EXPECT_EQ(f.s.PersonalFormulaKinds[0], 2);
    EXPECT_EQ(f.s.PersonalFormulaKinds[1], 3);
    EXPECT_EQ(f.s.PersonalFormulaKinds[2], 1);
    EXPECT_EQ(f.s.ConditionTable[110][4], 0);
    EXPECT_EQ(f.s.PersonalFormulaLevels[2][5], 0);
    EXPECT_EQ(f.s.ConditionActive[106], 1);
}

TEST(PersonalFormulaSession, OkOnAnEmptyGridSwitchesOff) {
    PatternFixture f;
    f.s.ConditionActive[106] = 1;
    f.s.PersonalFormulaLevels[3][2] = 5;
    cc::PatternSession session(*f.program, PatternCondition::Formulas);
    ASSERT_EQ(session.check({}).kind, Refusal::None);
    session.keep(true);
    EXPECT_EQ(f.s.ConditionActive[106], 0);
    EXPECT_EQ(f.s.PersonalFormulaKinds[0], 0);
    EXPECT_EQ(f.s.PersonalFormulaLevels[3][2], 0);
}

TEST(PersonalFormulaSession, ImmediateStoreSkipsAnEmptyRowOneAndStopsWithoutValues) {
    PatternFixture f;
    cc::PatternSession session(*f.program, PatternCondition::Formulas);
    PatternFixture::Draw(session, 1, "1");
    PatternFixture::Draw(session, 3, "X");
    PatternFixture::Draw(session, 4, "2");
    for (int col : {1, 2, 3}) session.applyCellAction(col, 1, cc::CellAction::SetAccepted);
    session.storeForRun();
    EXPECT_EQ(f.s.PersonalFormulaKinds[0], 3);
    EXPECT_EQ(f.s.PersonalFormulaKinds[2], 0) << "formula 2 has no sign: no shape";
    EXPECT_EQ(f.s.PersonalFormulaKinds[4], 0) << "formula 4 has no values: the rebuild stopped";
}

TEST(PersonalFormulaSession, DeletingMovesRowsLevelsAndLinks) {
    PatternFixture f;
    for (int i = 1; i <= 5; ++i) {
        f.s.ConditionTable[static_cast<std::size_t>(100 + i)][1] = 1;
        f.s.ConditionTable[static_cast<std::size_t>(100 + i)][16] = i;
        f.s.PersonalFormulaLevels[static_cast<std::size_t>(i)][2] = static_cast<uint8_t>(10 + i);
    }
    f.s.LinkOfCondition[264] = 2;
    f.s.LinkConditions[2][264] = 1;
    f.s.LinkOfCondition[300] = 3;
    f.s.LinkConditions[3][300] = 1;
    f.s.ConditionTable[140][0] = 1;
    cc::PatternSession session(*f.program, PatternCondition::Formulas);
    for (int i = 1; i <= 5; ++i) PatternFixture::Draw(session, i, std::string(1, "1X21X"[i - 1]));
    session.deletePattern(3);
    EXPECT_EQ(session.sign(3, 1), 1) << "formula 4's sign";
    EXPECT_EQ(session.sign(4, 1), 2);
    EXPECT_EQ(session.sign(5, 1), 0);
    EXPECT_EQ(f.s.ConditionTable[103][16], 4);
    EXPECT_EQ(f.s.PersonalFormulaLevels[3][2], 14);
    EXPECT_EQ(f.s.LinkOfCondition[263], 2) << "the link moved with its formula";
    EXPECT_EQ(f.s.LinkConditions[2][263], 1);
    EXPECT_EQ(f.s.LinkConditions[2][264], 0);
    EXPECT_EQ(f.s.LinkOfCondition[300], 0);
    EXPECT_EQ(f.s.ConditionTable[140][0], 0);
    session.restore();
    EXPECT_EQ(f.s.LinkOfCondition[264], 2) << "Annulla puts the links back too";
    EXPECT_EQ(f.s.LinkConditions[3][300], 1);
    EXPECT_EQ(f.s.ConditionTable[103][16], 3);
}

TEST(PersonalFormulaMeasure, DocumentedCases) {
    struct Case {
        const char* name;
        const char* formula;
        int passoItem;  // 0.. " 1".." 4", 4 " n"
        const char* column;
        int value;
    };
    const Case cases[] = {
        {"1.1, Passo 1", "1.1", 0, "1X1X1XXXXXXXX", 2},
        {"1.1, Passo 2", "1.1", 1, "1X1X1XXXXXXXX", 2},
        {"1.1, n", "1.1", 4, "1X1X1XXXXXXXX", 1},
        {"11, Passo 1", "11", 0, "1111XXXXXXXXX", 3},
        {"11, n", "11", 4, "1111XXXXXXXXX", 2},
        {"six 1s", "111111", 0, "111111XXXXXXX", 1},
        {"1.2 at starts 1 and 5", "1.2", 0, "1X2X1X2XXXXXX", 2},
        {"1.2 at start 3", "1.2", 0, "1X1X2XXXXXXXX", 1},
        {"1.2 with Passo 2", "1.2", 1, "1X2X1X2XXXXXX", 2},
        {"empty formula", "", 0, "1111111111111", 0},
    };
    for (const auto& c : cases) {
        PatternFixture f(13);
        cc::PatternSession session(*f.program, PatternCondition::Formulas);
        PatternFixture::Draw(session, 2, c.formula);
        session.chooseWindow(2, 0, c.passoItem);
        enginetest::Column col(c.column);
        EXPECT_EQ(session.measureOne(2)(col.r), c.value) << c.name;
    }
}

TEST(PersonalFormulaMeasure, ArchiveFiguresOfTheDocumentedThreeContests) {
    PatternFixture f(13);
    cc::PatternSession session(*f.program, PatternCondition::Formulas);
    PatternFixture::Draw(session, 1, "1");  // value = the "1" signs at Passo 1
    const std::string text = "1   01-01-2003 1222222222222\r\n2   01-01-2003 2222222222222\r\n3   01-01-2004 2122222222222\r\n";
    core::Multiuso::ArchiveFile file(text);
    enginetest::Column col("2222222222222");
    const auto figures = cc::ComputeArchiveFigures(file, 3, col.r, session.measureOne(1), {15, true, false, 14});
    ASSERT_EQ(figures.Years.size(), 3u);
    EXPECT_EQ(figures.Years[0].Year, "2003");
    EXPECT_EQ(figures.Years[0].Cells[0], "1");
    EXPECT_EQ(figures.Years[0].Cells[1], "1");
    EXPECT_EQ(figures.Years[1].Cells[1], "1");
    EXPECT_EQ(figures.Years[2].Year, "Media");
    EXPECT_EQ(figures.Years[2].Cells[0], "0,33");
    EXPECT_EQ(figures.Years[2].Cells[1], "0,67");
    EXPECT_EQ(figures.Values[0].Frequency, "3,00");
    EXPECT_EQ(figures.Values[0].Delay, 1);
    EXPECT_EQ(figures.Values[0].Cycle, "0,33");
    EXPECT_EQ(figures.Values[1].Frequency, "1,50");
    EXPECT_EQ(figures.Values[1].Delay, 0);
    EXPECT_EQ(figures.Values[1].LongestDelay, 1);
    EXPECT_EQ(figures.Values[5].Delay, 3) << "a value never seen: the number of contests";
}

// The matrices' "Ritardo" of a value never seen is the contests over the matrices listed, rounded
// half to even; the matrix session names the divisor, at least 1 for an empty list.
TEST(MatrixMeasure, NeverSeenValueIsTheContestsOverTheMatrices) {
    struct Case { int contests, divisor, delay; };
    const Case cases[] = {{3, 2, 2}, {5, 2, 2}, {7, 2, 4}, {9, 6, 2}, {4, 3, 1}, {3, 1, 3}, {3, 0, 3}};
    for (const auto& c : cases) {
        std::string text;
        for (int i = 1; i <= c.contests; ++i) text += std::to_string(i) + "   01-01-2003 1111111111111\r\n";
        core::Multiuso::ArchiveFile file(text);
        enginetest::Column col("1111111111111");
        const cc::ColumnMeasure alwaysZero = [](core::EvaluatorRegisters&) { return 0; };
        const auto figures = cc::ComputeArchiveFigures(file, c.contests, col.r, alwaysZero, {15, false, false, 14, c.divisor});
        ASSERT_EQ(figures.Values.size(), 15u);
        EXPECT_EQ(figures.Values[0].Delay, 0) << "value 0 came out at the last contest";
        for (std::size_t v = 1; v < figures.Values.size(); ++v)
            EXPECT_EQ(figures.Values[v].Delay, c.delay) << c.contests << " contests over " << c.divisor << ", value " << v;
    }

    PatternFixture f(13);
    cc::PatternSession session(*f.program, PatternCondition::Matrices);
    EXPECT_EQ(session.listedMatrices(), 1) << "an empty list counts as one";
    PatternFixture::Draw(session, 1, "1");
    PatternFixture::Draw(session, 2, "2");
    PatternFixture::Draw(session, 4, "1");  // after a gap: not listed, as the measure ignores it
    EXPECT_EQ(session.listedMatrices(), 2);
}

}  // namespace
