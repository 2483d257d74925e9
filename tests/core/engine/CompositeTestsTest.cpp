// The composite tests: the documented examples and edge cases as tables, and each test held to a
// literal reference written from the rules on random columns and tables of every match count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "EvaluatorTestSupport.h"
#include "core/engine/CompositeTests.h"

namespace {

using core::CurrentSystem;
using core::EvaluatorRegisters;
namespace CS = core::CondizioniSvil;

std::unique_ptr<CurrentSystem> NewSystem(int matchCount) {
    // The caller owns the system. Just the match count is set here, so a test fills in the table
    // cells it needs and relies on the defaults for the others.
    auto s = std::make_unique<CurrentSystem>();
    s->MatchCount = matchCount;
    return s;
}

// ================================================================ AND/OR boxes

void AddBox(CurrentSystem& s, int q, int logic, std::vector<std::array<uint8_t, 15>> columns, int guessedMin, int guessedMax,
            int pointsMin, int pointsMax) {
    s.QuadroActive[q] = 1;
    s.QuadroLogic[q] = static_cast<uint8_t>(logic);
    // Element 0 is a blank so that columns count from 1: two columns give three elements and a
    // count of 2. The assign also drops the columns of an earlier call for the same box. The
    // accepted points are not touched, so the caller sets them.
    s.QuadroColumns[q].assign(1, {});
    for (auto& c : columns) s.QuadroColumns[q].push_back(c);
    // The count is stored apart from the list, which lets a test make the two disagree on purpose.
    s.QuadroColumnCount[q] = static_cast<int32_t>(columns.size());
    s.QuadroGuessedMin[q] = static_cast<int16_t>(guessedMin);
    s.QuadroGuessedMax[q] = static_cast<int16_t>(guessedMax);
    s.QuadroPointsMin[q] = static_cast<int16_t>(pointsMin);
    s.QuadroPointsMax[q] = static_cast<int16_t>(pointsMax);
}
// Codes go to the cells from 1 on, cell 0 stays unused and the rest keep code 0, which scores
// against no sign. Cells({4, 3, 7}) fills cells 1 to 3. More than 14 codes would run past the
// array.
std::array<uint8_t, 15> Cells(std::initializer_list<int> codes) {
    std::array<uint8_t, 15> c{};
    int m = 1;
    for (int v : codes) c[static_cast<std::size_t>(m++)] = static_cast<uint8_t>(v);
    return c;
}

TEST(TestQuadri, FilterCellCodesScoreByForecastNumbering) {
    // Codes 4, 3, 7 against "1", "1", "X": "1X" scores, "2" (code 3) does not, "1X2" always does.
    auto s = NewSystem(3);
    AddBox(*s, 1, 0, {Cells({4, 3, 7})}, 1, 1, 2, 2);
    // Box 1, column 1 counts as guessed when it scores exactly 2 points. The cells score 1, 0 and
    // 1, so the total of 2 fits the point limits 2 to 2 and the one guessed column fits 1 to 1.
    s->QuadroPointsAccepted[1][1][2] = 1;
    enginetest::Column col("11X");
    const auto plan = core::CompileQuadri(*s, core::BuildQuadriList(*s));
    const auto res = CS::TestQuadri(col.r, plan);
    EXPECT_EQ(col.r.ConditionMeasure, 2);
    EXPECT_EQ(res.QuadriCompleted, 1);
    EXPECT_EQ(res.OrQuadriHeld, 1);

    // Every code against every sign: the cell scores exactly when it covers the sign.
    const char* signs = "1X2";
    // Indexed by cell code: code 4 covers "1" and "X", code 5 "1" and "2", code 6 "X" and "2".
    // Code 0 covers nothing, so its empty string matches no sign.
    const char* covers[8] = {"", "1", "X", "2", "1X", "12", "X2", "1X2"};
    for (int code = 0; code <= 7; ++code)
        for (int k = 0; k < 3; ++k) {
            auto t = NewSystem(3);
            // The wide guessed range leaves the decision to the points. The other two cells hold
            // code 0, so the total is 1 or 0 and the box holds in the first case alone.
            AddBox(*t, 1, 0, {Cells({code, 0, 0})}, 0, 100, 1, 1);  // holds when the cell scores
            enginetest::Column c(std::string(1, signs[k]) + "11");
            const auto r = CS::TestQuadri(c.r, core::CompileQuadri(*t, core::BuildQuadriList(*t)));
            EXPECT_EQ(r.OrQuadriHeld, std::string(covers[code]).find(signs[k]) != std::string::npos ? 1 : 0)
                << "code " << code << " sign " << signs[k];
        }
}

TEST(TestQuadri, EdgeCases) {
    struct Case {
        const char* name;
        void (*setup)(CurrentSystem&);
        // Passed by address as the stop flag. With 1 the test must leave before the first box and
        // report itself as not completed.
        int32_t stop;
        int32_t completed, held;
    };
    const Case cases[] = {
        {"empty list", [](CurrentSystem&) {}, 0, 1, 0},
        {"box without columns holds inside 0", [](CurrentSystem& s) { AddBox(s, 2, 0, {}, 0, 0, -1, 3); }, 0, 1, 1},
        {"box without columns fails a minimum of 1", [](CurrentSystem& s) { AddBox(s, 2, 0, {}, 1, 3, 0, 3); }, 0, 1, 0},
        {"AND box failing after an OR box held",
         [](CurrentSystem& s) {
             // This OR box holds with nothing scored and brings the count to 1. The AND box that
             // follows fails, and its mark 1111 must replace that count while completed stays 0.
             AddBox(s, 1, 0, {}, 0, 0, 0, 0);
             AddBox(s, 2, 1, {Cells({7, 7, 7})}, 0, 10, 0, 2);  // 3 points against a maximum of 2
         },
         0, 0, 1111},
        {"a stop seen before the first box", [](CurrentSystem& s) { AddBox(s, 1, 0, {}, 0, 0, 0, 0); }, 1, 0, 0},
        {"maximum 0 is a limit of 0", [](CurrentSystem& s) { AddBox(s, 1, 0, {Cells({7, 0, 0})}, 0, 0, 0, 0); }, 0, 1, 0},
        {"limits are inclusive", [](CurrentSystem& s) {
             // Box 1 scores 1 point and sits on both maxima; box 3 scores 2 points and sits on its
             // guessed minimum and its points maximum. Both hold, so the count is 2, and the
             // unused box 2 between them adds nothing.
             AddBox(s, 1, 0, {Cells({7, 0, 0})}, 0, 1, 1, 1);
             s.QuadroPointsAccepted[1][1][1] = 1;
             AddBox(s, 3, 0, {Cells({7, 7, 0})}, 1, 5, 0, 2);
             s.QuadroPointsAccepted[3][1][2] = 1;
         },
         0, 1, 2},
    };
    for (const auto& c : cases) {
        auto s = NewSystem(3);
        c.setup(*s);
        enginetest::Column col("11X");
        const auto res = CS::TestQuadri(col.r, core::CompileQuadri(*s, core::BuildQuadriList(*s)), &c.stop);
        EXPECT_EQ(res.QuadriCompleted, c.completed) << c.name;
        EXPECT_EQ(res.OrQuadriHeld, c.held) << c.name;
    }
}

TEST(TestQuadri, CallerVerdictAndRefusedPlan) {
    // Indexed by the number of OR boxes that held; here 2 is the one accepted number. That is why
    // {1, 2} passes and {1, 1} does not.
    std::array<uint8_t, 21> toGuess{};
    toGuess[2] = 1;
    // An uncompleted test has to be refused before the table is read: 1111 is a failure mark and
    // lies far outside the 21 entries.
    EXPECT_FALSE(core::QuadriAccept({0, 1111}, 1, toGuess));
    EXPECT_TRUE(core::QuadriAccept({1, 0}, 0, toGuess)) << "only AND boxes: a completed test accepts";
    EXPECT_TRUE(core::QuadriAccept({1, 2}, 3, toGuess));
    EXPECT_FALSE(core::QuadriAccept({1, 1}, 3, toGuess));

    auto s = NewSystem(13);
    AddBox(*s, 4, 0, {Cells({1})}, 0, 1, 0, 1);
    s->QuadroColumnCount[4] = 501;  // more than a box holds, and more than its rows
    const auto plan = core::CompileQuadri(*s, core::BuildQuadriList(*s));
    // A count that does not fit the box comes back as an error text in the plan, so a caller has
    // to look at it before running the plan.
    EXPECT_FALSE(plan.error.empty());
}

// The literal rule, straight from the tables.
core::QuadriResult ReferenceQuadri(const CurrentSystem& s, const core::QuadriList& list, const EvaluatorRegisters& r, int32_t stop,
                                   int32_t& measure) {
    core::QuadriResult res;
    // Element 0 of the list is the number of boxes and the box numbers follow. Boxes are judged in
    // list order, which matters because a failing AND box ends the test.
    for (int k = 1; k <= list.Boxes[0]; ++k) {
        // The stop is looked at before every box, so leaving here keeps the OR count reached so
        // far and completed at 0.
        if (stop > 0) return res;
        const int q = list.Boxes[static_cast<std::size_t>(k)];
        if (q < 1 || q > 20) continue;
        int total = 0, guessed = 0;
        for (int c = 1; c <= s.QuadroColumnCount[q]; ++c) {
            int points = 0;
            for (int m = 1; m <= s.MatchCount; ++m) {
                const int code = s.QuadroColumns[q][c][m];
                const int sign = r.ColumnSingles[m];
                // Signs are coded 1 for "1", 2 for "X" and 4 for "2". A sign of 0 takes the last
                // branch together with 4, so codes 3, 5 and 6 score on it too.
                if (code == 7 || (sign == 1 && (code == 1 || code == 4 || code == 5)) ||
                    (sign == 2 && (code == 2 || code == 4 || code == 6)) ||
                    (sign != 1 && sign != 2 && (code == 3 || code == 5 || code == 6)))
                    ++points;
            }
            // Overwritten by each column, so the caller ends up with the points of the last column
            // evaluated. If no column was evaluated the incoming value remains.
            measure = points;
            total += points;
            if (s.QuadroPointsAccepted[q][c][points] == 1) ++guessed;
        }
        // Two ranges must fit together: the number of guessed columns and the points added up over
        // the box's columns. Both ends are inclusive.
        const bool holds = s.QuadroGuessedMin[q] <= guessed && guessed <= s.QuadroGuessedMax[q] && s.QuadroPointsMin[q] <= total &&
                           total <= s.QuadroPointsMax[q];
        if (s.QuadroLogic[q] == 1) {
            if (!holds) {
                // An AND box that fails ends the test and overwrites the OR count. One that holds
                // changes nothing.
                res.OrQuadriHeld = 1111;
                return res;
            }
        } else if (holds) {
            ++res.OrQuadriHeld;
        }
    }
    res.QuadriCompleted = 1;
    return res;
}

int RandomSign(std::mt19937& rng, bool archiveZeros) {
    // With archiveZeros one draw in four gives 0, a position without a result; otherwise the three
    // sign codes are equally likely.
    const int k = static_cast<int>(rng() % (archiveZeros ? 4 : 3));
    return k == 3 ? 0 : std::array{1, 2, 4}[static_cast<std::size_t>(k)];
}
void RandomColumn(std::mt19937& rng, EvaluatorRegisters& r, int n, bool archiveZeros) {
    // Clears the positions past n left by an earlier column. BuildSignGroups comes last because it
    // has to work on the finished signs and match count.
    r.ColumnSingles = {};
    r.MatchCount = n;
    for (int m = 1; m <= n; ++m) r.ColumnSingles[static_cast<std::size_t>(m)] = RandomSign(rng, archiveZeros);
    core::Multiuso::BuildSignGroups(r);
}

TEST(TestQuadri, MatchesLiteralRuleOnRandomBoxes) {
    std::mt19937 rng(201);
    auto s = std::make_unique<CurrentSystem>();
    for (int round = 0; round < 60; ++round) {
        // Gives 3 to 14 matches.
        const int n = 3 + static_cast<int>(rng() % 12);
        s->MatchCount = n;
        for (int q = 1; q <= 20; ++q) {
            const int count = static_cast<int>(rng() % 12);
            std::vector<std::array<uint8_t, 15>> cols(static_cast<std::size_t>(count));
            for (auto& c : cols)
                for (int m = 1; m <= 14; ++m) c[static_cast<std::size_t>(m)] = static_cast<uint8_t>(rng() % 8);
            // The limits are drawn independently, so a maximum may lie below its minimum. Such a
            // box can never hold, and the evaluator has to agree on that too.
            AddBox(*s, q, rng() % 4 == 0 ? 1 : 0, cols, static_cast<int>(rng() % 3), static_cast<int>(rng() % 8),
                   static_cast<int>(rng() % 10), static_cast<int>(rng() % 60));
            // AddBox switches the box on, so the random choice must follow it. About half of the
            // boxes then drop out of the list.
            s->QuadroActive[q] = rng() % 2;
            for (int c = 1; c <= count; ++c)
                for (int v = 0; v <= 14; ++v) s->QuadroPointsAccepted[q][c][v] = static_cast<uint8_t>(rng() % 2);
        }
        const auto list = core::BuildQuadriList(*s);
        const auto plan = core::CompileQuadri(*s, list);
        ASSERT_TRUE(plan.error.empty());
        EvaluatorRegisters r;
        for (int col = 0; col < 40; ++col) {
            RandomColumn(rng, r, n, col % 5 == 0);
            // One column in each round runs with the stop set, so the early exit is compared as
            // well.
            const int32_t stop = col == 7 ? 1 : 0;
            // Both sides start from -1. If no column is evaluated, the evaluator must leave that
            // value in place as the reference does.
            int32_t expectedMeasure = r.ConditionMeasure = -1;
            const auto expected = ReferenceQuadri(*s, list, r, stop, expectedMeasure);
            const auto got = CS::TestQuadri(r, plan, &stop);
            ASSERT_EQ(got.QuadriCompleted, expected.QuadriCompleted) << round << "/" << col;
            ASSERT_EQ(got.OrQuadriHeld, expected.OrQuadriHeld) << round << "/" << col;
            ASSERT_EQ(r.ConditionMeasure, expectedMeasure) << round << "/" << col;
        }
    }
}

// ================================================================ personal formulas and matrices

TEST(PersonalFormulaKind, CellsAndExtentsOfEveryKind) {
    // Indexed by kind, this lists the cells that are compared. The 32 entries are the sets that
    // contain cell 1, ordered by size and then by cell number: kind 2 is "12", kind 10 is "126"
    // and kind 32 is the full "123456".
    const char* cells[33] = {"",      "1",     "12",    "13",    "14",    "15",    "16",    "123",   "124",  "125",  "126",
                             "134",   "135",   "136",   "145",   "146",   "156",   "1234",  "1235",  "1236", "1245", "1246",
                             "1256",  "1345",  "1346",  "1356",  "1456",  "12345", "12346", "12356", "12456", "13456", "123456"};
    for (int kind = 1; kind <= 32; ++kind) {
        // Rebuilds the digits from the mask, where bit j - 1 stands for cell j. Kind 10 sets bits
        // 0, 1 and 5 and so reads "126".
        std::string listed;
        for (int j = 1; j <= 6; ++j)
            if (core::PersonalFormulaCells(kind) & (1 << (j - 1))) listed += static_cast<char>('0' + j);
        EXPECT_EQ(listed, cells[kind]) << "kind " << kind;
        // The extent is the offset from the first cell to the last compared one. For kind 10 the
        // last digit is 6, so the extent is 5 and a formula starting at match b reaches b + 5.
        EXPECT_EQ(core::PersonalFormulaExtent(kind), cells[kind][std::string(cells[kind]).size() - 1] - '1') << "kind " << kind;
    }
    // Kinds outside 1 to 32 give an empty mask, so they compare no cell.
    EXPECT_EQ(core::PersonalFormulaCells(0), 0);
    EXPECT_EQ(core::PersonalFormulaCells(33), 0);
}

// One formula as a test writes it. The pattern holds a sign code for each of six cells, of which
// the kind picks the compared ones; passo is the step between starts, and da and a are the first
// and last match of the window.
struct Formula {
    int kind;
    std::array<int, 6> pattern;
    int passo, da, a;
};
void SetFormula(CurrentSystem& s, int i, const Formula& f) {
    // Element 0 holds the highest formula number in use. It is raised and never lowered, so
    // formulas may be set in any order, and a number left out still lies inside the evaluated
    // range.
    s.PersonalFormulaKinds[0] = static_cast<uint8_t>(std::max<int>(s.PersonalFormulaKinds[0], i));
    s.PersonalFormulaKinds[i] = static_cast<uint8_t>(f.kind);
    for (int j = 1; j <= 6; ++j) s.PersonalFormulaPatterns[i][j] = static_cast<uint8_t>(f.pattern[static_cast<std::size_t>(j - 1)]);
    // Formula i uses row 100 + i. Cells 15 to 17 take step and window, while cells 0 to 14 hold
    // the verdict for each count and are left for the caller; a cell still at 0 rejects that
    // count.
    auto& row = s.ConditionTable[static_cast<std::size_t>(100 + i)];
    row[15] = f.passo;
    row[16] = f.da;
    row[17] = f.a;
}

TEST(TestPersonalFormulas, CountsByStepAndOverlap) {
    struct Case {
        const char* name;
        const char* column;
        Formula f;
        int32_t count;
    };
    // Traced on "1111" with "11": step 1 finds starts 1, 2 and 3, while Passo 5 jumps from a find
    // at 1 to match 3 and counts 2. Kind 10 in the last row finds "2", "X" and "1" at matches 2, 3
    // and 7, so its one occurrence starts at 2.
    const Case cases[] = {
        {"\"11\" on \"1111\", Passo 1", "1111", {2, {1, 1}, 1, 1, 4}, 3},
        {"\"11\" on \"1111\", Passo 5 (no overlap)", "1111", {2, {1, 1}, 5, 1, 4}, 2},
        {"window shorter than the formula", "1111", {4, {1, 0, 0, 1}, 1, 2, 4}, 0},
        {"one cell, Passo 5 looks at every position", "1X1X1", {1, {1}, 5, 1, 5}, 3},
        {"one cell, Passo 2", "1X11X", {1, {1}, 2, 1, 5}, 2},
        {"Passo 2 misses odd offsets", "X1X1X", {2, {1, 2}, 2, 1, 5}, 0},
        {"kind 10 compares cells 1, 2 and 6 only", "12X2X21", {10, {4, 2, 7, 7, 7, 1}, 1, 1, 7}, 1},
    };
    for (const auto& c : cases) {
        auto s = NewSystem(static_cast<int>(std::string(c.column).size()));
        SetFormula(*s, 1, c.f);
        s->ConditionTable[101][static_cast<std::size_t>(c.count)] = 1;  // only the expected count passes
        enginetest::Column col(c.column);
        // The slot starts at 106 so that the expected 101 can come from nothing but the evaluation
        // of formula 1.
        col.r.CurrentConditionSlot = 106;
        core::LinkErrorTallyArray links{};
        core::LevelTallyArray levels{};
        const auto res = CS::TestPersonalFormulas(col.r, core::CompilePersonalFormulas(*s, 0), links, levels);
        EXPECT_EQ(col.r.ConditionMeasure, c.count) << c.name;
        EXPECT_FALSE(res.Rejected()) << c.name;
        EXPECT_EQ(res.CurrentConditionSlot, 101) << c.name;
    }
}

TEST(TestPersonalFormulas, AFormulaWithoutShapeIsJudgedOnCellZero) {
    // Formula 1 has no shape (kind 0, as an immediate store leaves a formula with values and no
    // pattern): it counts 0 and its cell 0 decides, before formula 2 is looked at.
    struct Case {
        const char* name;
        int cellZero;  // formula 1's value cell 0
        int32_t slot, measure;
    };
    const Case cases[] = {
        {"cell 0 rejects: the column fails", 0, core::PersonalFormulaResult::kRejectedSlot, 0},
        {"cell 0 accepts: formula 2 decides", 1, 102, 4},
    };
    for (const auto& c : cases) {
        auto s = NewSystem(4);
        // Kind 0 does not take the formula out of play: the formula count becomes 2 with the next
        // call, so number 1 is still judged.
        SetFormula(*s, 1, {0, {}, 1, 1, 4});
        SetFormula(*s, 2, {1, {1}, 1, 1, 4});
        s->ConditionTable[101][0] = c.cellZero;
        // Formula 2 finds "1" at four matches, so cell 4 of its row has to accept for the second
        // case to pass.
        s->ConditionTable[102][4] = 1;
        enginetest::Column col("1111");
        col.r.CurrentConditionSlot = 106;
        core::LinkErrorTallyArray links{};
        core::LevelTallyArray levels{};
        const auto res = CS::TestPersonalFormulas(col.r, core::CompilePersonalFormulas(*s, 0), links, levels);
        EXPECT_EQ(res.CurrentConditionSlot, c.slot) << c.name;
        EXPECT_EQ(col.r.ConditionMeasure, c.measure) << c.name;
    }
}

TEST(TestPersonalFormulas, VerdictsTalliesAndLinks) {
    auto s = NewSystem(4);
    // Formula 1 recovers on level 0, formula 2 rejects but belongs to links 1 and 3, formula 3 has
    // Passo 1 after a Passo 5 formula and rejects without a link, formula 4 is never reached.
    SetFormula(*s, 1, {2, {1, 1}, 5, 1, 4});
    // "11" without overlap counts 2 on "1111", and verdict 2 means recovery: the column goes on
    // and the tally of the formula's level, here 0, rises by one.
    s->ConditionTable[101][2] = 2;
    SetFormula(*s, 2, {1, {1}, 1, 1, 4});
    // Formula i has its link entries at 260 + i, so 262 belongs to formula 2. This flag says the
    // formula is linked at all; the two cells below name the links. A positive value marks
    // membership, so the 2 in link 3 adds one error like the 1 in link 1.
    s->LinkOfCondition[262] = 1;
    s->LinkConditions[1][262] = 1;
    s->LinkConditions[3][262] = 2;
    // With overlap allowed this counts 3, although formula 1 has the same pattern. The earlier
    // Passo 5 must not carry over, and a count of 2 here would reveal that it did.
    SetFormula(*s, 3, {2, {1, 1}, 1, 1, 4});
    SetFormula(*s, 4, {1, {1}, 1, 1, 4});
    // Formula 4 would count 4 and be accepted. The expected measure of 3 therefore shows that the
    // rejection by formula 3 ended the loop.
    s->ConditionTable[104][4] = 1;
    enginetest::Column col("1111");
    core::LinkErrorTallyArray links{};
    core::LevelTallyArray levels{};
    col.r.CurrentConditionSlot = 106;
    auto res = CS::TestPersonalFormulas(col.r, core::CompilePersonalFormulas(*s, 3), links, levels);
    EXPECT_TRUE(res.Rejected());
    EXPECT_EQ(col.r.ConditionMeasure, 3) << "the count of formula 3, the last evaluated";
    EXPECT_EQ(levels[0], 1);
    EXPECT_EQ(links[1], 1);
    EXPECT_EQ(links[2], 0);
    EXPECT_EQ(links[3], 1);

    // With no link active the linked formula fails the column itself.
    links = {};
    levels = {};
    res = CS::TestPersonalFormulas(col.r, core::CompilePersonalFormulas(*s, 0), links, levels);
    EXPECT_TRUE(res.Rejected());
    // Formula 2 counts 4 and rejects. With 0 active links its membership does not help, so the run
    // ends there and formula 3 is not counted.
    EXPECT_EQ(col.r.ConditionMeasure, 4);
    EXPECT_EQ(links[1], 0);

    // No formula: the caller's slot stays and nothing is tallied.
    s->PersonalFormulaKinds[0] = 0;
    col.r.CurrentConditionSlot = 106;
    res = CS::TestPersonalFormulas(col.r, core::CompilePersonalFormulas(*s, 3), links, levels);
    EXPECT_EQ(res.CurrentConditionSlot, 106);
}

TEST(TestMatrices, DocumentedCases) {
    struct Case {
        const char* name;
        const char* column;
        std::vector<Formula> matrices;  // passo/da/a of the first give the window
        int32_t measure;
    };
    // The measure counts the matrices that were found, not their occurrences. In the first row
    // "1X" occurs and "2" does not, which gives 1; "1" occurs four times on "1111" and still gives
    // 1.
    const Case cases[] = {
        {"\"1\" over \"X\" found, \"2\" absent", "1X11X1X11X1X1", {{2, {1, 2}, 1, 1, 13}, {1, {4}, 1, 1, 13}}, 1},
        {"no matrix", "1X1", {}, 0},
        {"found many times still adds 1", "1111", {{1, {1}, 1, 1, 4}}, 1},
        {"one cell at position A", "XXX2", {{1, {4}, 1, 1, 4}}, 1},
        {"longer than the window", "1X1X", {{4, {1, 0, 0, 2}, 1, 2, 4}}, 0},
        {"Passo 2 misses an odd offset", "X1XX", {{1, {1}, 2, 1, 4}}, 0},
        {"kind 0 never found", "1111", {{0, {1}, 1, 1, 4}}, 0},
    };
    for (const auto& c : cases) {
        auto s = NewSystem(static_cast<int>(std::string(c.column).size()));
        // Element 0 is the number of matrices and the kinds follow from 1. With no matrices the
        // loop below writes nothing.
        s->MatrixRowKinds[0] = static_cast<uint8_t>(c.matrices.size());
        for (std::size_t m = 0; m < c.matrices.size(); ++m) {
            s->MatrixRowKinds[m + 1] = static_cast<uint8_t>(c.matrices[m].kind);
            for (int j = 1; j <= 6; ++j) s->SignMatrices[m + 1][j] = static_cast<uint8_t>(c.matrices[m].pattern[static_cast<std::size_t>(j - 1)]);
        }
        // The matrices share one window, kept in row 150, so step and limits come from the first
        // one. Without a matrix a window of 1 to 3 is still stored, so the expected 0 does not
        // come from an empty window.
        const Formula w = c.matrices.empty() ? Formula{1, {}, 1, 1, 3} : c.matrices[0];
        s->ConditionTable[150][15] = w.passo;
        s->ConditionTable[150][16] = w.da;
        s->ConditionTable[150][17] = w.a;
        enginetest::Column col(c.column);
        EXPECT_EQ(CS::TestMatrices(col.r, core::CompileMatrices(*s)).ConditionMeasure, c.measure) << c.name;
        EXPECT_EQ(col.r.ConditionMeasure, c.measure) << c.name;
    }
}

// Occurrences by the literal rule (cell j at b + j - 1), from the tables.
int ReferenceCount(const CurrentSystem& s, const EvaluatorRegisters& r, const std::array<uint8_t, 7>& pattern, int kind, int passo,
                   int da, int a, bool firstOnly, bool noOverlapAllowed) {
    static const char* cells[33] = {"",      "1",     "12",    "13",    "14",    "15",    "16",    "123",   "124",  "125",  "126",
                                    "134",   "135",   "136",   "145",   "146",   "156",   "1234",  "1235",  "1236", "1245", "1246",
                                    "1256",  "1345",  "1346",  "1356",  "1456",  "12345", "12346", "12356", "12456", "13456", "123456"};
    // An unknown kind counts as not found, which also keeps the index into the cell list within
    // its 33 entries.
    if (kind < 1 || kind > 32) return 0;
    const std::string compared = cells[kind];
    const int extent = compared.back() - '1';
    // For formulas a Passo of 5 or more is not a distance: starts move one by one and a find skips
    // past itself. Matrices pass noOverlapAllowed as false, so for them the value stays a plain
    // step.
    const bool noOverlap = noOverlapAllowed && passo >= 5;
    const int step = noOverlap ? 1 : std::max(passo, 1);
    // The window is clamped to the matches in play, and the loop ends where the last compared cell
    // still fits. With window 2 to 4 and an extent of 3 the last start would be 1, so nothing is
    // tried.
    da = std::max(da, 1);
    a = std::min(a, s.MatchCount);
    int count = 0;
    for (int b = da; b <= a - extent;) {
        bool occurs = true;
        // Cell j lies at match b + j - 1 and is compared with pattern element j. Equality is
        // exact, so a column sign of 0 matches none of the codes 1, 2 and 4.
        for (char j : compared) occurs &= r.ColumnSingles[static_cast<std::size_t>(b + (j - '1'))] == pattern[static_cast<std::size_t>(j - '0')];
        if (occurs) {
            ++count;
            if (firstOnly) return 1;
            // After a find without overlap the next start is the match behind the last compared
            // cell: "11" found at 1 has extent 1 and continues at 3.
            b = noOverlap ? b + extent + 1 : b + step;
        } else {
            b += step;
        }
    }
    return count;
}

TEST(TestPersonalFormulasAndMatrices, MatchLiteralRuleOnRandomTables) {
    std::mt19937 rng(202);
    auto s = std::make_unique<CurrentSystem>();
    for (int round = 0; round < 80; ++round) {
        const int n = 3 + static_cast<int>(rng() % 12);
        s->MatchCount = n;
        // Gives 0 to 7 formulas. The rows are filled for 40, so an evaluator that read past the
        // count would meet live data and disagree with the reference.
        const int formulas = static_cast<int>(rng() % 8);
        s->PersonalFormulaKinds[0] = static_cast<uint8_t>(formulas);
        for (int i = 1; i <= 40; ++i) {
            // Draws 0 to 33, so the invalid kinds on both sides of 1 to 32 occur too.
            s->PersonalFormulaKinds[i] = static_cast<uint8_t>(rng() % 34);
            for (int j = 1; j <= 6; ++j) s->PersonalFormulaPatterns[i][j] = static_cast<uint8_t>(std::array{1, 2, 4}[rng() % 3]);
            auto& row = s->ConditionTable[static_cast<std::size_t>(100 + i)];
            row[15] = 1 + static_cast<int>(rng() % 5);
            row[16] = 1 + static_cast<int>(rng() % n);
            // The end is drawn from the start up to n, so the window holds at least one match,
            // though it may be shorter than the formula.
            row[17] = row[16] + static_cast<int>(rng() % (n - row[16] + 1));
            for (int v = 0; v <= 14; ++v) {
                // One cell in four rejects; the others are split between accepting and recovering.
                // This lets many columns get past the first formula.
                row[static_cast<std::size_t>(v)] = rng() % 4 == 0 ? 0 : 1 + static_cast<int>(rng() % 2);
                s->PersonalFormulaLevels[i][v] = static_cast<uint8_t>(rng() % 41);
            }
            s->LinkOfCondition[static_cast<std::size_t>(260 + i)] = static_cast<uint8_t>(rng() % 2);
            // Draws -1, 0 or 1. Of these just the 1 is a membership, so negative entries must be
            // ignored.
            for (int l = 1; l <= 15; ++l) s->LinkConditions[l][static_cast<std::size_t>(260 + i)] = static_cast<int16_t>(rng() % 3 - 1);
        }
        const int activeLinks = static_cast<int>(rng() % 4);
        s->MatrixRowKinds[0] = static_cast<uint8_t>(rng() % 15);
        for (int m = 1; m <= 14; ++m) {
            s->MatrixRowKinds[m] = static_cast<uint8_t>(rng() % 34);
            for (int j = 1; j <= 6; ++j) s->SignMatrices[m][j] = static_cast<uint8_t>(std::array{1, 2, 4}[rng() % 3]);
        }
        auto& row150 = s->ConditionTable[150];
        row150[15] = 1 + static_cast<int>(rng() % 4);
        row150[16] = 1 + static_cast<int>(rng() % n);
        row150[17] = row150[16] + static_cast<int>(rng() % (n - row150[16] + 1));
        const auto formulaPlan = core::CompilePersonalFormulas(*s, activeLinks);
        const auto matrixPlan = core::CompileMatrices(*s);
        EvaluatorRegisters r;
        for (int col = 0; col < 30; ++col) {
            RandomColumn(rng, r, n, col % 6 == 0);
            // The literal rule.
            core::LinkErrorTallyArray refLinks{}, links{};
            core::LevelTallyArray refLevels{}, levels{};
            // Slot 106 and measure -7 are what the evaluator is handed as well. With no formulas
            // both sides have to leave them unchanged.
            int32_t refSlot = 106, refMeasure = -7;
            for (int i = 1; i <= formulas; ++i) {
                const auto& row = s->ConditionTable[static_cast<std::size_t>(100 + i)];
                refSlot = 100 + i;
                refMeasure = ReferenceCount(*s, r, s->PersonalFormulaPatterns[i], s->PersonalFormulaKinds[i], row[15], row[16], row[17],
                                            false, true);
                // The count can index the row safely in range because a window holds at most 14
                // starts, and cells 0 to 14 are verdicts.
                const int cell = row[static_cast<std::size_t>(refMeasure)];
                if (cell == 1) continue;
                if (cell == 2) {
                    ++refLevels[s->PersonalFormulaLevels[i][refMeasure]];
                    continue;
                }
                // A rejecting formula fails the column if no link is active or the formula belongs
                // to none. The loop ends there, but tallies added by earlier formulas remain and
                // are compared too.
                if (activeLinks == 0 || s->LinkOfCondition[static_cast<std::size_t>(260 + i)] == 0) {
                    refSlot = 5000;
                    break;
                }
                // A linked formula adds an error to each active link that names it, and the loop
                // goes on with the next formula.
                for (int l = 1; l <= activeLinks; ++l)
                    if (s->LinkConditions[l][static_cast<std::size_t>(260 + i)] > 0) ++refLinks[l];
            }
            r.CurrentConditionSlot = 106;
            r.ConditionMeasure = -7;
            const auto got = CS::TestPersonalFormulas(r, formulaPlan, links, levels);
            ASSERT_EQ(got.CurrentConditionSlot, refSlot) << round << "/" << col;
            ASSERT_EQ(r.ConditionMeasure, refMeasure) << round << "/" << col;
            ASSERT_EQ(links, refLinks) << round << "/" << col;
            ASSERT_EQ(levels, refLevels) << round << "/" << col;

            int refMatrices = 0;
            for (int m = 1; m <= s->MatrixRowKinds[0]; ++m)
                refMatrices += ReferenceCount(*s, r, s->SignMatrices[m], s->MatrixRowKinds[m], row150[15], row150[16], row150[17], true, false);
            ASSERT_EQ(CS::TestMatrices(r, matrixPlan).ConditionMeasure, refMatrices) << round << "/" << col;
        }
    }
}

// ================================================================ triples and quadruples by rank

TEST(MeanRank, HalvesGoToTheEvenNeighbour) {
    // Each row is a sum, the number of ranks and the expected mean. 5 / 2 = 2.5 goes down to 2 and
    // 7 / 2 = 3.5 up to 4, since halves go to the even number; 10 / 3 and 11 / 3 round to the
    // nearest, 3 and 4.
    const std::array<std::array<int, 3>, 6> cases{{{5, 2, 2}, {7, 2, 4}, {9, 2, 4}, {11, 2, 6}, {10, 3, 3}, {11, 3, 4}}};
    for (const auto& c : cases) EXPECT_EQ(core::MeanRank(c[0], c[1]), c[2]) << c[0] << "/" << c[1];
}

// Rankings that list the codes of 1, 2, 4 in ascending code order: rank of "111" is 1, of "444" 27.
core::TripletRankingTable OrderedTriplets() {
    // Rank 0 is left at 0 and the ranks run from 1 to 27, three signs in three places. The 14
    // entries get the same ranking, so "1X1", code 121, has rank 4 wherever it is read.
    core::TripletRankingTable t{};
    for (int k = 1; k <= 14; ++k) {
        int r = 1;
        for (int a : {1, 2, 4})
            for (int b : {1, 2, 4})
                for (int c : {1, 2, 4}) t[k][r++] = a * 100 + b * 10 + c;
    }
    return t;
}
core::QuadrupletRankingTable OrderedQuadruplets() {
    // Built like the triples, with 3 * 3 * 3 * 3 = 81 ranks: "1111" is 1 and "222", followed by a
    // fourth "2", is 81.
    core::QuadrupletRankingTable t{};
    for (int k = 1; k <= 14; ++k) {
        int r = 1;
        for (int a : {1, 2, 4})
            for (int b : {1, 2, 4})
                for (int c : {1, 2, 4})
                    for (int d : {1, 2, 4}) t[k][r++] = a * 1000 + b * 100 + c * 10 + d;
    }
    return t;
}

// Opens the limits that apply to the triples as a whole: element 0 is the greatest number of
// errors, 15 the greatest mean rank and 16 the greatest sum. Elements 1 to 14 stay at 0, so a test
// still has to bring entries into play.
void Wide(CurrentSystem& s) {
    s.TripletRankMax[0] = 14;
    s.TripletRankMax[15] = 27;
    s.TripletRankMax[16] = 400;
}

TEST(TestTripletQuadrupletRanks, DocumentedCases) {
    struct Case {
        const char* name;
        const char* column;
        void (*setup)(CurrentSystem&);
        bool zeroRanking;
        bool rejected;
    };
    // An entry is in play when its maximum is above 0. The first case has none, so even a minimum
    // of 5 errors is not applied and the column passes.
    const Case cases[] = {
        {"nothing in play", "1111111111111", [](CurrentSystem& s) { s.TripletRankMin[0] = 5; }, false, false},
        {"sum maximum 0 fails a found triple", "1111111111111", [](CurrentSystem& s) {
             // Element 16 is left at 0. "111" at entry 1 ranks 1, so the sum of 1 exceeds the
             // maximum of 0 although rank, errors and mean all fit.
             s.TripletRankMax[1] = 27;
             s.TripletRankMax[0] = 5;
             s.TripletRankMax[15] = 27;
         },
         false, true},
        {"rank below the minimum is an error; no error allowed", "XXX1111111111", [](CurrentSystem& s) {
             Wide(s);
             s.TripletRankMax[0] = 0;
             s.TripletRankMin[1] = 20;  // "XXX" ranks 14
             s.TripletRankMax[1] = 27;
         },
         false, true},
        {"at least one error asked, none made", "1111111111111", [](CurrentSystem& s) {
             // The one entry in play ranks 1, inside 0 to 27, so it makes no error and misses the
             // minimum of one.
             Wide(s);
             s.TripletRankMin[0] = 1;
             s.TripletRankMax[1] = 27;
         },
         false, true},
        {"a code absent from its ranking adds nothing", "1111111111111", [](CurrentSystem& s) {
             Wide(s);
             s.TripletRankMin[1] = 5;
             s.TripletRankMax[1] = 6;
         },
         true, false},
        {"13 matches: entry 12 is never tested", "1111111111111", [](CurrentSystem& s) {
             Wide(s);
             s.TripletRankMax[0] = 0;
             // With 13 matches the last whole triple starts at 11, so setting limits for entry 12
             // must have no effect.
             s.TripletRankMin[12] = 2;  // "111" ranks 1: an error if it were tested
             s.TripletRankMax[12] = 27;
         },
         false, false},
        {"mean 2.5 rounds to 2", "111X111111111", [](CurrentSystem& s) {
             Wide(s);
             s.TripletRankMax[1] = 27;  // "111" rank 1
             s.TripletRankMax[3] = 27;  // "1X1" rank 4: mean 5 / 2
             // Ranks 1 and 4 give a mean of 2.5. Rounded to the even 2 it misses this minimum of
             // 3, while rounding up would let it pass.
             s.TripletRankMin[15] = 3;
         },
         false, true},
        {"quadruples judged after the triples", "1111111111111", [](CurrentSystem& s) {
             // No triple is in play, so that part passes and the quadruples decide. Entry 2 reads
             // "1111" with rank 1, which is below the minimum sum of 2.
             s.QuadrupletRankMax[2] = 81;
             s.QuadrupletRankMax[0] = 1;
             s.QuadrupletRankMax[15] = 81;
             s.QuadrupletRankMin[16] = 2;  // the sum is 1
             s.QuadrupletRankMax[16] = 810;
         },
         false, true},
    };
    for (const auto& c : cases) {
        auto s = NewSystem(static_cast<int>(std::string(c.column).size()));
        c.setup(*s);
        enginetest::Column col(c.column);
        const auto plan = core::CompileRankGroups(*s, c.zeroRanking ? core::TripletRankingTable{} : OrderedTriplets(), OrderedQuadruplets());
        EXPECT_EQ(CS::TestTripletQuadrupletRanks(col.r, plan).Rejected(), c.rejected) << c.name;
    }
}

TEST(TestTripletQuadrupletRanks, FourteenMatchesCloseTheCircle) {
    // Every triple entry at 14 matches: entries 13 and 14 read matches 13, 14, 1 and 14, 1, 2.
    auto s = NewSystem(14);
    for (int k = 1; k <= 14; ++k) s->TripletRankMax[k] = 27;
    s->TripletRankMax[0] = 14;
    s->TripletRankMax[15] = 27;
    s->TripletRankMax[16] = 1000;
    const auto plan = core::CompileRankGroups(*s, OrderedTriplets(), OrderedQuadruplets());
    ASSERT_EQ(plan.triples.entries.size(), 14u);
    // Entry numbers start at 1, so index 11 is entry 12, the last one that does not wrap. A triple
    // leaves the fourth place at 0.
    EXPECT_EQ(plan.triples.entries[11].matches, (std::array<int8_t, 4>{12, 13, 14, 0}));
    EXPECT_EQ(plan.triples.entries[12].matches, (std::array<int8_t, 4>{13, 14, 1, 0}));
    EXPECT_EQ(plan.triples.entries[13].matches, (std::array<int8_t, 4>{14, 1, 2, 0}));
    // Ranks: eleven "111" (1 each), "112" 3, "121" 7, "211" 19: a sum of 40 reaches all three.
    enginetest::Column col("11111111111112");
    // The sum is 11 * 1 + 3 + 7 + 19 = 40. A maximum of 39 must reject and 40 must accept, so
    // leaving out one of the wrapped entries would make the first check fail.
    s->TripletRankMax[16] = 39;
    EXPECT_TRUE(CS::TestTripletQuadrupletRanks(col.r, core::CompileRankGroups(*s, OrderedTriplets(), OrderedQuadruplets())).Rejected());
    s->TripletRankMax[16] = 40;
    EXPECT_FALSE(CS::TestTripletQuadrupletRanks(col.r, core::CompileRankGroups(*s, OrderedTriplets(), OrderedQuadruplets())).Rejected());

    // Below 14 matches a wrap-around entry would read a match out of play: it is left out.
    s->MatchCount = 13;
    // The limits for entries 12 to 14 are still set, so it is the match count that removes them:
    // 13 matches leave starts 1 to 11.
    EXPECT_EQ(core::CompileRankGroups(*s, OrderedTriplets(), OrderedQuadruplets()).triples.entries.size(), 11u);
}

TEST(TestTripletQuadrupletRanks, MatchesLiteralRuleOnRandomTables) {
    std::mt19937 rng(204);
    auto s = std::make_unique<CurrentSystem>();
    for (int round = 0; round < 120; ++round) {
        const int n = 3 + static_cast<int>(rng() % 12);
        s->MatchCount = n;
        core::TripletRankingTable t3 = OrderedTriplets();
        core::QuadrupletRankingTable t4 = OrderedQuadruplets();
        for (int k = 1; k <= 14; ++k) {
            // Shuffling starts behind element 0, because rank 0 is not a listing and must stay
            // unused.
            std::shuffle(t3[k].begin() + 1, t3[k].end(), rng);
            std::shuffle(t4[k].begin() + 1, t4[k].end(), rng);
            if (rng() % 5 == 0) t3[k][1 + rng() % 27] = 0;  // a code missing from its ranking
            if (rng() % 5 == 0) t3[k][1 + rng() % 27] = t3[k][1 + rng() % 27];  // a code listed twice
        }
        auto limits = [&](std::array<int32_t, 17>& mn, std::array<int32_t, 17>& mx, int ranks) {
            for (int k = 1; k <= 14; ++k) {
                // For 27 ranks the minimum is 0 to 12. One entry in three has its maximum set to
                // 0, which takes it out of play.
                mn[k] = static_cast<int>(rng() % (ranks / 2));
                mx[k] = rng() % 3 == 0 ? 0 : mn[k] + static_cast<int>(rng() % ranks);
            }
            mn[0] = static_cast<int>(rng() % 2);
            mx[0] = static_cast<int>(rng() % 6);
            mn[15] = static_cast<int>(rng() % (ranks / 3));
            mx[15] = mn[15] + static_cast<int>(rng() % ranks);
            mn[16] = static_cast<int>(rng() % 30);
            mx[16] = mn[16] + static_cast<int>(rng() % (ranks * 8));
        };
        limits(s->TripletRankMin, s->TripletRankMax, 27);
        limits(s->QuadrupletRankMin, s->QuadrupletRankMax, 81);
        const auto plan = core::CompileRankGroups(*s, t3, t4);
        EvaluatorRegisters r;
        for (int col = 0; col < 30; ++col) {
            RandomColumn(rng, r, n, col % 7 == 0);
            // The literal rule; a wrap-around entry only where all its matches are in play (14).
            auto family = [&](int length, const auto& ranking, const std::array<int32_t, 17>& mn, const std::array<int32_t, 17>& mx) {
                int errors = 0, sum = 0, tested = 0;
                auto entry = [&](int k, std::array<int, 4> m, bool atOnce) {
                    // An entry out of play is passed over before it is counted, so it does not
                    // lower the mean.
                    if (mx[k] <= 0) return true;
                    ++tested;
                    int code = 0;
                    // The signs become the digits of one number: "1", "X" and "2" give 124. A
                    // triple such as 1, 0, 4 gives 104, which no ranking lists, so it adds neither
                    // rank nor error.
                    for (int j = 0; j < length; ++j) code = code * 10 + r.ColumnSingles[static_cast<std::size_t>(m[static_cast<std::size_t>(j)])];
                    for (int rank = 1; rank < static_cast<int>(ranking[k].size()); ++rank) {
                        // The search ends at the first listing, so a code listed twice has its
                        // lower rank. A code that is not listed still counts as tested and so
                        // lowers the mean.
                        if (ranking[k][static_cast<std::size_t>(rank)] != code) continue;
                        sum += rank;
                        if (rank < mn[k] || rank > mx[k]) {
                            ++errors;
                            // Leaving early does not change the verdict, because the same number
                            // of errors would fail the final comparison.
                            if (atOnce && errors > mx[0]) return false;
                        }
                        break;
                    }
                    return true;
                };
                for (int k = 1; k <= n - length + 1; ++k)
                    if (!entry(k, {k, k + 1, k + 2, k + 3}, true)) return false;
                // Only 14 matches close the circle. Entry 12 is a wrapped one for quadruples, 12,
                // 13, 14, 1, while for triples the loop above has already read it. The fourth
                // match in these lists is ignored when the length is 3.
                if (n == 14) {
                    if (length == 4 && !entry(12, {12, 13, 14, 1}, false)) return false;
                    if (!entry(13, {13, 14, 1, 2}, false)) return false;
                    if (!entry(14, {14, 1, 2, 3}, false)) return false;
                }
                // Without a tested entry the family passes whatever its limits say, which also
                // keeps the mean from dividing by 0.
                if (tested == 0) return true;
                const double exact = static_cast<double>(sum) / tested;
                const int mean = static_cast<int>(std::nearbyint(exact));  // the default mode rounds halves to even
                return mn[0] <= errors && errors <= mx[0] && mn[16] <= sum && sum <= mx[16] && mn[15] <= mean && mean <= mx[15];
            };
            const bool holds = family(3, t3, s->TripletRankMin, s->TripletRankMax) && family(4, t4, s->QuadrupletRankMin, s->QuadrupletRankMax);
            ASSERT_EQ(CS::TestTripletQuadrupletRanks(r, plan).Rejected(), !holds) << round << "/" << col;
            // In this test 0 means that the column holds and 1000 that it is rejected. The pairing
            // tests use the same register the other way round.
            ASSERT_EQ(r.ConditionVerdict, holds ? 0 : 1000);
        }
    }
}

// ================================================================ Futuro sections

void SetSection(CurrentSystem& s, int l, std::vector<int> rows, std::vector<std::array<int32_t, 2>> positionAndCode) {
    // Element 0 of the limits is the number of matches and their rows follow. The list keeps its
    // number of entries in the first cell of element 0, then one {position, code} pair per
    // element.
    s.FuturoTreLimits[l][0] = static_cast<int32_t>(rows.size());
    for (std::size_t p = 0; p < rows.size(); ++p) s.FuturoTreLimits[l][p + 1] = rows[p];
    s.FuturoTreLists[l].assign(1, {static_cast<int32_t>(positionAndCode.size()), 0});
    for (auto& e : positionAndCode) s.FuturoTreLists[l].push_back(e);
}
std::unique_ptr<CurrentSystem> FuturoSystem() {
    auto s = NewSystem(13);
    // Row m points to match m, so the rows a test gives to SetSection are match numbers.
    for (int m = 1; m <= 14; ++m) s->FuturoTreMatchFlags[m] = static_cast<uint8_t>(m);
    return s;
}

TEST(TestFutureGroups, DocumentedCases) {
    struct Case {
        const char* name;
        void (*setup)(CurrentSystem&);
        bool rejected;
        int32_t level1Tally;
    };
    // The column starts "1X", so a section over matches 1 and 2 looks up code 12. Listed as {3,
    // 12} it gives position 3; a list with 11 and 21 alone has no such code, and the column fails.
    const Case cases[] = {
        {"every list empty", [](CurrentSystem&) {}, false, 0},
        {"a code missing from its list fails", [](CurrentSystem& s) { SetSection(s, 1, {1, 2}, {{3, 11}, {7, 21}}); }, true, 0},
        {"listed code passes", [](CurrentSystem& s) { SetSection(s, 1, {1, 2}, {{3, 12}, {7, 11}}); }, false, 0},
        {"a section without matches is skipped", [](CurrentSystem& s) {
             // The list has an entry but the section names no match, so there is no code to look
             // up and the section is skipped instead of failing.
             SetSection(s, 1, {}, {{3, 12}});
         },
         false, 0},
        {"position 0 inside Da 0 .. A 5 counts", [](CurrentSystem& s) {
             // Slots 127 to 130 switch on the four section tests. Section 2 has position 0, which
             // lies in 0 to 5, so one section counts; cell 1 of the first table holds 2, and level
             // 1 is tallied.
             s.ConditionActive[127] = 1;
             s.SectionMaxima[2] = 5;  // section 2 is out of play, position 0
             s.SectionTable[1][1] = 2;
             s.ConditionLevels[127] = 1;
         },
         false, 1},
        {"every maximum 0: SectionTable(q, 0) decides", [](CurrentSystem& s) {
             // Slot 128 is the second section test. A section with maximum 0 is not counted, so
             // the count is 0 and cell 0 of that table rejects.
             s.ConditionActive[128] = 1;
             s.SectionTable[2][0] = 0;
         },
         true, 0},
        {"a sum without sections and product limits 2 to 10", [](CurrentSystem& s) {
             // No section is chosen, so the product keeps its starting value 1, which is below 2,
             // and the column fails.
             s.ConditionActive[131] = 1;
             s.PositionSumLow[1] = 2;
             s.PositionSumHigh[1] = 10;
         },
         true, 0},
        {"accepted and recovery ranges both hold: accepted", [](CurrentSystem& s) {
             // Match 1 is "1" and its code is listed at position 9, so the sum is 9. It fits both
             // 9 to 9 and 0 to 20; the accepted range is asked first, so level 1 gets nothing.
             SetSection(s, 1, {1}, {{9, 1}});
             s.ConditionActive[131] = 1;
             s.PositionSumValues[1] = 1;
             s.PositionSumMinima[1] = 9;
             s.PositionSumMaxima[1] = 9;
             s.PositionSumMinima[2] = 0;
             s.PositionSumMaxima[2] = 20;
             s.ConditionLevels[131] = 1;
         },
         false, 0},
        {"sum 1 recovers, sum 2 fails: the recovery stays", [](CurrentSystem& s) {
             // The sum is 9 for both tests. The first misses 0 to 5 but fits the recovery range 0
             // to 10 and tallies; the second has 0 to 5 alone and fails. The tally already made is
             // not taken back.
             SetSection(s, 1, {1}, {{9, 1}});
             s.ConditionActive[131] = s.ConditionActive[132] = 1;
             s.PositionSumValues[1] = s.PositionSumValues[6] = 1;
             s.PositionSumMaxima[1] = 5;
             s.PositionSumMaxima[2] = 10;
             s.PositionSumMaxima[3] = 5;
             s.ConditionLevels[131] = 1;
         },
         true, 1},
        {"a section naming a match out of play is out of play", [](CurrentSystem& s) {
             // Match 14 does not exist with 13 in play. Had the section been evaluated, the
             // missing code would have failed the column.
             SetSection(s, 1, {14}, {{1, 4}});
         },
         false, 0},
    };
    for (const auto& c : cases) {
        auto s = FuturoSystem();
        c.setup(*s);
        enginetest::Column col("1X11X11X11X11");
        core::LevelTallyArray tally{};
        EXPECT_EQ(CS::TestFutureGroups(col.r, core::CompileFuturo(*s), tally).Rejected(), c.rejected) << c.name;
        EXPECT_EQ(tally[1], c.level1Tally) << c.name;
    }
}

TEST(TestFutureGroups, MatchesLiteralRuleOnRandomTables) {
    std::mt19937 rng(205);
    auto s = std::make_unique<CurrentSystem>();
    for (int round = 0; round < 150; ++round) {
        const int n = 13 + static_cast<int>(rng() % 2);
        s->MatchCount = n;
        std::array<int, 14> order{};
        for (int m = 0; m < 14; ++m) order[static_cast<std::size_t>(m)] = m + 1;
        // Only the first n places are shuffled, so rows 1 to n still lead to matches in play.
        std::shuffle(order.begin(), order.begin() + n, rng);
        for (int m = 1; m <= 14; ++m) s->FuturoTreMatchFlags[m] = static_cast<uint8_t>(order[static_cast<std::size_t>(m - 1)]);
        for (int l = 1; l <= 5; ++l) {
            const int m = static_cast<int>(rng() % 4);  // 0..3 matches, small lists that often miss
            std::vector<int> rows;
            for (int p = 0; p < m; ++p) rows.push_back(1 + static_cast<int>(rng() % n));
            std::sort(rows.begin(), rows.end());
            std::vector<std::array<int32_t, 2>> list;
            int position = 0;
            const int entries = static_cast<int>(rng() % 12);
            for (int g = 0; g < entries; ++g) {
                int code = 0;
                // Writes as many digits as the section has matches, and one digit for an empty
                // section so that its list is not blank.
                for (int p = 0; p < std::max(m, 1); ++p) code = code * 10 + std::array{1, 2, 4}[rng() % 3];
                // Positions rise strictly, but codes may repeat, in which case the first listing
                // supplies the position.
                position += 1 + static_cast<int>(rng() % 20);
                list.push_back({position, code});
            }
            SetSection(*s, l, rows, list);
        }
        for (int k = 127; k <= 134; ++k) {
            s->ConditionActive[static_cast<std::size_t>(k)] = static_cast<uint8_t>(rng() % 2);
            s->ConditionLevels[static_cast<std::size_t>(k)] = static_cast<uint8_t>(rng() % 41);
        }
        for (int i = 1; i <= 20; ++i) {
            s->SectionMinima[i] = static_cast<int>(rng() % 30);
            s->SectionMaxima[i] = rng() % 3 == 0 ? 0 : s->SectionMinima[i] + static_cast<int>(rng() % 150);
            s->PositionSumValues[i] = static_cast<int>(rng() % 2);
        }
        for (int q = 1; q <= 4; ++q)
            for (int c = 0; c <= 5; ++c) s->SectionTable[q][c] = static_cast<int>(rng() % 3);
        for (int i = 1; i <= 8; ++i) {
            s->PositionSumMinima[i] = static_cast<int>(rng() % 100);
            s->PositionSumMaxima[i] = rng() % 3 == 0 ? 0 : s->PositionSumMinima[i] + static_cast<int>(rng() % 300);
        }
        for (int k = 1; k <= 4; ++k) {
            s->PositionSumLow[k] = static_cast<double>(rng() % 1000);
            // Half of the products have no upper limit, and a high limit of 0 also switches off
            // the low one.
            s->PositionSumHigh[k] = rng() % 2 ? 0 : s->PositionSumLow[k] + static_cast<double>(rng() % 100000);
        }
        const auto plan = core::CompileFuturo(*s);
        EvaluatorRegisters r;
        for (int col = 0; col < 40; ++col) {
            RandomColumn(rng, r, n, false);
            core::LevelTallyArray ref{}, got{};
            auto reference = [&]() -> bool {
                std::array<long long, 6> v{};
                for (int l = 1; l <= 5; ++l) {
                    const auto& list = s->FuturoTreLists[l];
                    const int m = s->FuturoTreLimits[l][0];
                    // A section without entries or matches is skipped and keeps position 0 in v,
                    // which the tests below still see.
                    if (list[0][0] <= 0 || m < 1 || m > 5) continue;
                    int code = 0;
                    // Two steps lead to the sign: the limits give a row and the flags turn it into
                    // a match number.
                    for (int p = 1; p <= m; ++p) code = code * 10 + r.ColumnSingles[s->FuturoTreMatchFlags[s->FuturoTreLimits[l][p]]];
                    int g = 1;
                    while (g <= list[0][0] && list[static_cast<std::size_t>(g)][1] != code) ++g;
                    // Fails before any tally is made, since the section and sum tests come after
                    // all five lookups.
                    if (g > list[0][0]) return false;
                    v[l] = list[static_cast<std::size_t>(g)][0];
                }
                for (int q = 1; q <= 4; ++q) {
                    if (s->ConditionActive[static_cast<std::size_t>(126 + q)] != 1) continue;
                    int c = 0;
                    for (int l = 1; l <= 5; ++l) {
                        // Five cells belong to each test, so test 2 with section 3 reads element
                        // 8. A section at position 0 counts too when its minimum is 0.
                        const int i = 5 * (q - 1) + l;
                        if (s->SectionMaxima[i] > 0 && s->SectionMinima[i] <= v[l] && v[l] <= s->SectionMaxima[i]) ++c;
                    }
                    const int cell = s->SectionTable[q][c];
                    if (cell == 2) ++ref[s->ConditionLevels[static_cast<std::size_t>(126 + q)]];
                    else if (cell != 1) return false;
                }
                for (int k = 1; k <= 4; ++k) {
                    if (s->ConditionActive[static_cast<std::size_t>(130 + k)] != 1) continue;
                    // The product starts at 1, and a chosen section at position 0 turns it into 0.
                    // Positions reach 220, and 220 to the fifth power does not fit in 32 bits,
                    // hence the wider type.
                    long long sum = 0, product = 1;
                    for (int l = 1; l <= 5; ++l)
                        if (s->PositionSumValues[5 * (k - 1) + l] > 0) {
                            sum += v[l];
                            product *= v[l];
                        }
                    // Elements 2k - 1 hold the accepted range and 2k the recovery range. When both
                    // maxima are 0 the sum is not limited at all.
                    if (s->PositionSumMaxima[2 * k - 1] > 0 || s->PositionSumMaxima[2 * k] > 0) {
                        if (s->PositionSumMinima[2 * k - 1] <= sum && sum <= s->PositionSumMaxima[2 * k - 1]) {
                        } else if (s->PositionSumMinima[2 * k] <= sum && sum <= s->PositionSumMaxima[2 * k]) {
                            ++ref[s->ConditionLevels[static_cast<std::size_t>(130 + k)]];
                        } else {
                            return false;
                        }
                    }
                    // Judged after the sum, so a column may tally a recovery first and then fail
                    // on its product.
                    if (s->PositionSumHigh[k] > 0 && !(s->PositionSumLow[k] <= product && product <= s->PositionSumHigh[k])) return false;
                }
                return true;
            };
            const bool holds = reference();
            ASSERT_EQ(CS::TestFutureGroups(r, plan, got).Rejected(), !holds) << round << "/" << col;
            // The tallies are compared for rejected columns as well, so the evaluator must judge
            // the tests in the same order as the reference.
            ASSERT_EQ(got, ref) << round << "/" << col;
        }
    }
}

// ================================================================ pairings

std::unique_ptr<CurrentSystem> PairingSystem() {
    auto s = NewSystem(13);
    // Rows 1 and 2 limit the fully matched pairs and rows 3 and 4 the agreements. Columns 1 to 9
    // are the groups and 10 to 12 the blocks of three groups, hence 39 = 3 * 13 agreements for a
    // block. Blocks of pairs get 7, not 21.
    for (int g = 1; g <= 12; ++g) {
        s->PairingLimits[1][g] = 0;
        s->PairingLimits[2][g] = 7;
        s->PairingLimits[3][g] = 0;
        s->PairingLimits[4][g] = g <= 9 ? 13 : 39;
    }
    return s;
}

TEST(TestPairings, DocumentedCases) {
    // Pairs expecting "1" on matches (1, 2); the column plays "1" everywhere.
    auto full = [](CurrentSystem& s, int p) {
        s.PairingMembership[p][1] = 1;
        s.PairingMembership[p][2] = 1;
    };
    {
        auto s = PairingSystem();
        // One mark gives one hit, and a pair needs exactly two. Group 1 therefore counts 0 and
        // misses its minimum of 1.
        s->PairingMembership[1][1] = 1;  // a single match never counts as fully matched
        s->PairingLimits[1][1] = 1;
        enginetest::Column col("1111111111111");
        EXPECT_FALSE(CS::TestPairingGroups(col.r, core::CompilePairings(*s)).Held());
        EXPECT_EQ(col.r.ConditionVerdict, 0);
    }
    {
        auto s = PairingSystem();
        // Seven pairs form a group, so 1 to 4 lie in group 1 and 8 to 11 in group 2. Their block
        // adds up to 8, which is why its maximum is raised from 7 below.
        for (int p : {1, 2, 3, 4, 8, 9, 10, 11}) full(*s, p);  // four in each of groups 1 and 2
        s->PairingLimits[2][10] = 8;
        enginetest::Column col("1111111111111");
        EXPECT_TRUE(CS::TestPairingGroups(col.r, core::CompilePairings(*s)).Held());
        EXPECT_EQ(col.r.ConditionVerdict, 1000) << "1000 means the condition holds";
    }
    {
        auto s = PairingSystem();
        // The reference cells are 0 and the column has a sign at all 13 matches, so nothing agrees
        // and a minimum of 1 fails.
        s->PairingLimits[3][1] = 1;  // reference column 1 all "-": 0 agreements
        enginetest::Column col("1X21X21X21X21");
        EXPECT_FALSE(CS::TestPairingSums(col.r, core::CompilePairings(*s)).Held());
        s->PairingLimits[3][1] = 0;
        EXPECT_TRUE(CS::TestPairingSums(col.r, core::CompilePairings(*s)).Held());
    }
    {
        // Fewer matches in play: past MatchCount a "-" reference cell agrees with the column's
        // empty position. Nine matches, "1" on matches 1 to 9: thirteen agreements.
        auto s = PairingSystem();
        s->MatchCount = 9;
        for (int m = 1; m <= 9; ++m) s->PairingSumTable[1][m] = 1;
        // Nine "1" cells agree with the column and the four empty positions 10 to 13 agree with 0,
        // which gives 13. The maximum of 12 further down fails for the same reason.
        s->PairingLimits[3][1] = 13;
        enginetest::Column col("111111111");
        EXPECT_TRUE(CS::TestPairingSums(col.r, core::CompilePairings(*s)).Held());
        s->PairingLimits[3][1] = 0;
        s->PairingLimits[4][1] = 12;
        EXPECT_FALSE(CS::TestPairingSums(col.r, core::CompilePairings(*s)).Held());
        // The all-"-" reference columns 2 and 3 agree on matches 10 to 13 alone.
        s->PairingLimits[4][1] = 13;
        // Minimum and maximum are both 4, so the number of agreements must be exact. The block
        // then holds 13 + 4 + 4 = 21, inside its limit of 39.
        s->PairingLimits[3][2] = s->PairingLimits[4][2] = 4;
        s->PairingLimits[3][3] = s->PairingLimits[4][3] = 4;
        EXPECT_TRUE(CS::TestPairingSums(col.r, core::CompilePairings(*s)).Held());
    }
}

TEST(TestPairings, BlockSumOfEightFailsAMaximumOfSeven) {
    auto s = PairingSystem();
    for (int p : {1, 2, 3, 4, 8, 9, 10, 11}) {
        s->PairingMembership[p][1] = 1;
        s->PairingMembership[p][2] = 1;
    }
    enginetest::Column col("1111111111111");
    // Each group counts 4 and fits its own maximum of 7, so the rejection comes from the block
    // limit that PairingSystem leaves at 7.
    EXPECT_FALSE(CS::TestPairingGroups(col.r, core::CompilePairings(*s)).Held());
}

TEST(TestPairings, MatchLiteralRuleOnRandomTables) {
    std::mt19937 rng(207);
    auto s = std::make_unique<CurrentSystem>();
    for (int round = 0; round < 100; ++round) {
        s->MatchCount = 13;
        // The loop below writes just the marked cells, so the marks of the previous round have to
        // be cleared first.
        s->PairingMembership = {};
        for (int p = 1; p <= 63; ++p) {
            const int marks = static_cast<int>(rng() % 3);
            // Two marks may fall on the same match, leaving a pair with one mark that can never be
            // fully matched.
            for (int k = 0; k < marks; ++k) s->PairingMembership[p][1 + rng() % 13] = static_cast<uint8_t>(std::array{1, 2, 4}[rng() % 3]);
        }
        for (int a = 1; a <= 9; ++a)
            for (int m = 1; m <= 13; ++m) s->PairingSumTable[a][m] = static_cast<uint8_t>(std::array{0, 1, 2, 4}[rng() % 4]);
        for (int g = 1; g <= 12; ++g) {
            s->PairingLimits[1][g] = static_cast<int16_t>(rng() % 2);
            s->PairingLimits[2][g] = static_cast<int16_t>(rng() % (g <= 9 ? 4 : 8));
            s->PairingLimits[3][g] = static_cast<int16_t>(rng() % (g <= 9 ? 4 : 10));
            // Agreement limits are drawn as minimum plus width, so the range is never empty. The
            // pair limits above are independent, and a maximum of 0 may meet a minimum of 1.
            s->PairingLimits[4][g] = static_cast<int16_t>(s->PairingLimits[3][g] + rng() % (g <= 9 ? 8 : 20));
        }
        const auto plan = core::CompilePairings(*s);
        EvaluatorRegisters r;
        for (int col = 0; col < 30; ++col) {
            RandomColumn(rng, r, 13, col % 5 == 0);
            auto groups = [&] {
                int block = 0;
                for (int g = 1; g <= 9; ++g) {
                    int count = 0;
                    // Group g covers pairs 7(g - 1) + 1 to 7g: group 2 has 8 to 14 and group 9
                    // ends at 63.
                    for (int p = 7 * (g - 1) + 1; p <= 7 * g; ++p) {
                        int hits = 0;
                        for (int m = 1; m <= 13; ++m)
                            if (s->PairingMembership[p][m] != 0 && s->PairingMembership[p][m] == r.ColumnSingles[m]) ++hits;
                        if (hits == 2) ++count;
                    }
                    if (count < s->PairingLimits[1][g] || count > s->PairingLimits[2][g]) return false;
                    block += count;
                    if (g % 3 == 0) {
                        // Groups 3, 6 and 9 close a block, whose limits stand at 10, 11 and 12.
                        // The sum is then reset so that the next block starts from 0.
                        if (block < s->PairingLimits[1][9 + g / 3] || block > s->PairingLimits[2][9 + g / 3]) return false;
                        block = 0;
                    }
                }
                return true;
            };
            auto sums = [&] {
                int block = 0;
                for (int a = 1; a <= 9; ++a) {
                    int agreements = 0;
                    // Here a 0 cell agrees with a 0 sign, unlike the pairs above, where a cell
                    // without a mark is no hit. The columns with zeros, one in five, exercise this
                    // difference.
                    for (int m = 1; m <= 13; ++m) agreements += s->PairingSumTable[a][m] == r.ColumnSingles[m] ? 1 : 0;
                    if (agreements < s->PairingLimits[3][a] || agreements > s->PairingLimits[4][a]) return false;
                    block += agreements;
                    if (a % 3 == 0) {
                        if (block < s->PairingLimits[3][9 + a / 3] || block > s->PairingLimits[4][9 + a / 3]) return false;
                        block = 0;
                    }
                }
                return true;
            };
            ASSERT_EQ(CS::TestPairingGroups(r, plan).Held(), groups()) << round << "/" << col;
            ASSERT_EQ(CS::TestPairingSums(r, plan).Held(), sums()) << round << "/" << col;
        }
    }
}

}  // namespace
