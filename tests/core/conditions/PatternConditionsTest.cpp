// The pattern conditions whose measure reads the whole column: the engine's measures, the wide
// statistics built on them, and what the "Somma 91" editor keeps or puts back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../engine/EvaluatorTestSupport.h"
#include "core/program/Program.h"
#include "core/conditions/EditorStatistics.h"
#include "core/conditions/ColFilPunCol.h"
#include "core/conditions/ConsDifferenziata.h"
#include "core/conditions/FormuleEscluse.h"
#include "core/conditions/Somma91.h"
#include "core/engine/WholeColumn.h"
#include "core/system/CaricaSistema.h"

namespace {
namespace sv = core::CondizioniSvil;
namespace cs = core::Somma91;

TEST(PatternMeasures, SumsScoresRunsAndFormulas) {
    struct Case {
        const char* signs;
        int32_t sum1, sumX, sum2;
        int32_t ones, longestOnes;
    };
    const Case cases[] = {
        {"1111111111111", 91, 0, 0, 13, 13},
        {"11X1222XX2X12", 19, 31, 41, 4, 2},
        {"11111111111111", 105, 0, 0, 14, 14},  // 14 matches reach 105
        {"XXXXXXXXXXXXX2", 0, 91, 14, 0, 0},
    };
    for (const auto& c : cases) {
        enginetest::Column col{c.signs};
        EXPECT_EQ(sv::SumOfSignPositions(col.r, 1), c.sum1) << c.signs;
        EXPECT_EQ(sv::SumOfSignPositions(col.r, 2), c.sumX) << c.signs;
        EXPECT_EQ(sv::SumOfSignPositions(col.r, 4), c.sum2) << c.signs;
        const auto f = sv::ColumnSignFigures(col.r);
        EXPECT_EQ(f.Count[0], c.ones) << c.signs;
        EXPECT_EQ(f.LongestRun[0], c.longestOnes) << c.signs;
    }
    // The run example: 1 1 X 1 2 2 X X 2 X 1 2 X has four "1", the longest stretch two.
    enginetest::Column runs{"11X122XX2X12X"};
    const auto f = sv::ColumnSignFigures(runs.r);
    EXPECT_EQ(f.Count, (std::array<int32_t, 3>{4, 5, 4}));
    EXPECT_EQ(f.LongestRun, (std::array<int32_t, 3>{2, 2, 2}));

    // Team points: "C" 2 for a home win, 1 for a draw; "F" 2 for an away win; "CF" always 2.
    enginetest::Column score{"1X21X21X21X21X"};
    std::array<uint8_t, 15> marks{};
    marks[1] = 1, marks[2] = 1, marks[3] = 1;  // 2 + 1 + 0
    marks[4] = 2, marks[5] = 2, marks[6] = 2;  // 0 + 1 + 2
    marks[7] = 3;                              // 2
    marks[14] = 3;                             // the fourteenth match scores too
    EXPECT_EQ(sv::TeamPointsScore(score.r, marks), 10);
    std::array<uint8_t, 15> all{};
    all.fill(3);
    EXPECT_EQ(sv::TeamPointsScore(score.r, all), 28);
    // A match without a result: "CF" still earns its 2, the single teams nothing; only the
    // editor's archive statistics leave it unscored under "CF" too.
    for (int m : {5, 7, 14}) score.r.ColumnSingles[static_cast<std::size_t>(m)] = 0;
    EXPECT_EQ(sv::TeamPointsScore(score.r, marks), 10 - 1);
    EXPECT_EQ(sv::TeamPointsScore(score.r, all), 28);
    EXPECT_EQ(sv::TeamPointsScore(score.r, marks, sv::VoidResult::ScoresNothing), 10 - 1 - 2 - 2);
    EXPECT_EQ(sv::TeamPointsScore(score.r, all, sv::VoidResult::ScoresNothing), 28 - 6);

    // Formula numbers: c1 ascending, then cX.
    struct F { int n, c1, cX, index; };
    for (const F k : {F{13, 0, 0, 1}, F{13, 0, 13, 14}, F{13, 1, 0, 15}, F{13, 2, 0, 28}, F{13, 3, 0, 40}, F{13, 13, 0, 105},
                      F{14, 14, 0, 120}, F{14, 0, 14, 15}, F{13, 7, 7, 0}})
        EXPECT_EQ(sv::FormulaIndex(k.n, k.c1, k.cX), k.index) << k.n << " " << k.c1 << " " << k.cX;
    EXPECT_EQ(sv::FormulaCount(13), 105);
    EXPECT_EQ(sv::FormulaCount(14), 120);
}

// The wide statistics over a measure whose values pass 14: the sum of the "1" matches.
TEST(PatternStatistics, ForecastSystemAndArchiveOverSums) {
    enginetest::Column c{"1111111111111"};
    const auto measure = cs::MeasureOf(1);
    // Rows: sum 91, sum 0, sum 1; row 4 ends the sample.
    std::vector<core::Multiuso::SampleRow> sample(5);
    for (int m = 1; m <= 13; ++m) {
        sample[1][static_cast<std::size_t>(m)] = 1;
        sample[2][static_cast<std::size_t>(m)] = 2;
        sample[3][static_cast<std::size_t>(m)] = m == 1 ? 1 : 4;
    }
    struct Case { int32_t forecast, s91, s0, s1; };
    for (const Case k : {Case{10, 4, 3, 3}, Case{2, 1, 1, 0}, Case{3, 1, 1, 1}, Case{0, 0, 0, 0}}) {
        const auto counts = core::conditions::CountForecastValues(sample, k.forecast, c.r, measure, 106);
        EXPECT_EQ(counts[91], k.s91) << k.forecast;
        EXPECT_EQ(counts[0], k.s0) << k.forecast;
        EXPECT_EQ(counts[1], k.s1) << k.forecast;
    }
    const std::vector<core::Multiuso::SampleRow> none(3);
    for (int32_t n : core::conditions::CountForecastValues(none, 10, c.r, measure, 106)) EXPECT_EQ(n, 0);

    core::SystemColumnStore store;
    store.Redim(14, 2);
    for (int m = 1; m <= 14; ++m) {
        store.Set(m, 1, 1);
        store.Set(m, 2, m == 14 ? 1 : 2);
    }
    enginetest::Column fourteen{"11111111111111"};
    const auto counts = core::conditions::CountSystemValues(store, 2, fourteen.r, measure, 106);
    EXPECT_EQ(counts[105], 1);  // a 14-match sum above 91 is counted
    EXPECT_EQ(counts[14], 1);

    // Archive: a 13-sign contest never keeps a fourteenth sign from the contest before it.
    core::Multiuso::ArchiveFile file("1   01-01-2020 11111111111111\n2   01-01-2020 2222222222222\n3   01-01-2021 1222222222222\n");
    const auto figures = core::conditions::ComputeArchiveFigures(file, 3, fourteen.r, measure, {106, false, true});
    ASSERT_EQ(figures.Values.size(), 106u);
    EXPECT_EQ(figures.Values[105].Outings, 1);
    EXPECT_EQ(figures.Values[0].Outings, 1);   // not 14
    EXPECT_EQ(figures.Values[14].Outings, 0);
    EXPECT_EQ(figures.Values[1].Outings, 1);
    EXPECT_EQ(figures.Values[1].Delay, 0);     // out in the last contest
    EXPECT_EQ(figures.Values[105].Delay, 2);
    EXPECT_EQ(figures.Values[105].Frequency, "3,00");
    EXPECT_EQ(figures.Values[105].Cycle, "0,67");
    EXPECT_EQ(figures.Values[50].Delay, 3);    // never out: every contest
    EXPECT_TRUE(figures.Years.empty());
    EXPECT_EQ(core::conditions::FormatRatioPlain(1234.5), "1234,50");
}

class Somma91Session : public ::testing::Test {
protected:
    void SetUp() override { core::CaricaSistema::ResetSystem(program.system); }
    core::Program program;
    auto& Cell(int sum, int kind) { return program.system.Sum91Cells[static_cast<std::size_t>(sum)][static_cast<std::size_t>(kind)]; }
    auto& Active(int kind) { return program.system.ConditionActive[static_cast<std::size_t>(116 + kind)]; }
    auto& Level(int kind) { return program.system.ConditionLevels[static_cast<std::size_t>(116 + kind)]; }
};

TEST_F(Somma91Session, UnusedKindsOpenActiveAndCloseOffWithoutChange) {
    Cell(10, 2) = 1;
    Active(2) = 0;
    cs::Session s(program);
    EXPECT_EQ(Active(1), 1);  // no sum set: switched on while the window is open
    EXPECT_EQ(Active(2), 0);  // in use: as stored
    EXPECT_FALSE(s.keep());   // nothing marked: off again, nothing modified
    EXPECT_EQ(Active(1), 0);
}

TEST_F(Somma91Session, MarksLevelsKeepAndRestore) {
    program.system.MatchCount = 14;
    Cell(106, 1) = 1;  // beyond the sums any column can reach: never touched
    cs::Session s(program);
    EXPECT_EQ(s.lastSum(), 105);
    s.mark(1, 100, cs::kRecupero);
    s.mark(1, 3, cs::kPresenze);
    s.mark(1, 106, cs::kPresenze);  // outside the grid: nothing stored, still pending
    EXPECT_TRUE(s.pending);
    EXPECT_EQ(Cell(100, 1), 2);
    EXPECT_EQ(s.firstMissingLevel(), 1);
    EXPECT_TRUE(s.setLevel(1, 4));
    EXPECT_FALSE(s.setLevel(1, 4));
    EXPECT_FALSE(s.firstMissingLevel().has_value());
    s.restore();
    EXPECT_EQ(Cell(100, 1), 0);
    EXPECT_EQ(Cell(3, 1), 0);
    EXPECT_EQ(Cell(106, 1), 1);
    EXPECT_EQ(Level(1), 0);
    EXPECT_EQ(Active(1), 0);

    cs::Session again(program);
    again.mark(3, 7, cs::kPresenze);
    again.mark(3, 8, cs::kPresenze);
    Level(3) = 5;  // no recovery: the level goes
    again.clear(3, 8);
    EXPECT_TRUE(again.keep());
    EXPECT_EQ(Level(3), 0);
    EXPECT_EQ(Active(3), 1);
    EXPECT_EQ(Cell(7, 3), 1);

    cs::Session clearing(program);
    Level(3) = 2;
    clearing.clearKind(3);
    EXPECT_EQ(Cell(7, 3), 0);
    EXPECT_EQ(Level(3), 0);
    EXPECT_EQ(Active(3), 1);
    EXPECT_EQ(Cell(106, 1), 1);
}

TEST_F(Somma91Session, ImmediateRunsLeaveUnusedKindsOut) {
    cs::Session s(program);
    s.mark(2, 40, cs::kPresenze);
    s.prepareRun();
    EXPECT_EQ(Active(1), 0);
    EXPECT_EQ(Active(2), 1);
    s.endRun();
    EXPECT_EQ(Active(1), 1);
    EXPECT_EQ(cs::LastSum(13), 91);
    EXPECT_EQ(cs::GridRows(13), 4);
    EXPECT_EQ(cs::GridRows(14), 5);
    EXPECT_EQ(cs::LastSum(5), 91);
}

namespace fe = core::FormuleEscluse;

TEST(FormulaGrid, CellsHoldTheFormulasColumnByColumn) {
    struct Case { int n, row, col; const char* text; };
    const Case cases[] = {
        {13, 0, 0, "0   0   13"}, {13, 13, 0, "0   13  0 "}, {13, 14, 0, "1   0   12"}, {13, 19, 0, "1   5   7 "},
        {13, 0, 5, "11  1   1 "}, {13, 4, 5, "13  0   0 "}, {14, 19, 5, "14  0   0 "}, {13, 19, 1, "3   0   10"},
        {13, 3, 2, "3   4   6 "},
    };
    for (const auto& c : cases) {
        const auto f = fe::FormulaAt(c.n, fe::IndexOfCell(c.row, c.col));
        ASSERT_TRUE(f.has_value()) << c.text;
        EXPECT_EQ(fe::GridText(*f), c.text);
    }
    EXPECT_FALSE(fe::FormulaAt(13, fe::IndexOfCell(5, 5)).has_value());  // rows 5..19 of column 5 stay empty
    EXPECT_EQ(fe::StatisticsText({4, 5, 4}), "4  5  4 ");
    EXPECT_EQ(fe::GridText({4, 5, 4}), "4   5   4 ");
    enginetest::Column three{"1112222222222"};
    EXPECT_EQ(fe::Measure()(three.r), 40);
    enginetest::Column twos{"2222222222222"};
    EXPECT_EQ(fe::Measure()(twos.r), 1);
}

class FormulaSession : public ::testing::Test {
protected:
    void SetUp() override {
        core::CaricaSistema::ResetSystem(program.system);
        program.system.MatchCount = 13;
    }
    core::Program program;
    auto& S() { return program.system; }
};

TEST_F(FormulaSession, OkStoresByPositionWithLevelAndActivation) {
    fe::Session s(program);
    EXPECT_TRUE(s.startsEmpty());
    // (3, 4, 6) is formula 44: row 3 of column 2; (0, 0, 13) is row 0 of column 0.
    s.toggle(3, 2, fe::CellAction::Toggle, 1);
    s.toggle(0, 0, fe::CellAction::SetRecovery, 1);
    s.toggle(5, 5, fe::CellAction::Toggle, 1);  // no formula: nothing
    EXPECT_EQ(s.mark(5, 5), fe::kNone);
    s.workingActivation = 1;
    EXPECT_TRUE(s.missingLevel().has_value());
    s.workingLevel = 1;
    EXPECT_TRUE(s.keep());
    ASSERT_EQ(S().ExcludedFormulaCount, 2);
    EXPECT_EQ(S().ExcludedFormulas[1], (std::array<uint8_t, 4>{2, 0, 0, 0}));
    EXPECT_EQ(S().ExcludedFormulas[2], (std::array<uint8_t, 4>{1, 3, 4, 0}));
    EXPECT_EQ(S().ConditionActive[102], 1);
    EXPECT_EQ(S().ConditionLevels[102], 1);

    // Removing the last recovery drops the level; clearing every mark switches the condition off.
    fe::Session again(program);
    EXPECT_FALSE(again.startsEmpty());
    EXPECT_EQ(again.mark(0, 0), fe::kRecovery);
    again.toggle(0, 0, fe::CellAction::Clear, 1);  // "C" clears whatever the cell held
    EXPECT_EQ(again.mark(0, 0), fe::kNone);
    EXPECT_TRUE(again.keep());
    EXPECT_EQ(S().ConditionLevels[102], 0);
    fe::Session last(program);
    last.clearAll();
    EXPECT_TRUE(last.keep());
    EXPECT_EQ(S().ExcludedFormulaCount, 0);
    EXPECT_EQ(S().ConditionActive[102], 0);
}

TEST_F(FormulaSession, ActivationOnlyChangeIsReportedAgainstTheOpening) {
    S().ExcludedFormulas = {{0, 0, 0, 0}, {1, 3, 4, 0}};
    S().ExcludedFormulaCount = 1;
    S().ConditionActive[102] = 1;
    fe::Session s(program);
    s.workingActivation = 0;
    s.store();  // what an immediate run stores
    EXPECT_TRUE(s.keep());
    EXPECT_EQ(S().ConditionActive[102], 0);
    fe::Session level(program);
    level.workingLevel = 3;  // no recovery: not a change
    EXPECT_FALSE(level.keep());
}

TEST_F(FormulaSession, AnnullaPutsBackRowsOfOtherMatchCounts) {
    // (9, 5) exists at 14 matches only; a duplicate row and a zero row stay as they were.
    S().ExcludedFormulas = {{0, 0, 0, 0}, {1, 9, 5, 0}, {2, 3, 4, 0}, {1, 3, 4, 0}, {0, 0, 0, 0}};
    S().ExcludedFormulaCount = 4;
    S().ConditionActive[102] = 1;
    S().ConditionLevels[102] = 7;
    const auto before = S().ExcludedFormulas;
    fe::Session s(program);
    EXPECT_EQ(s.mark(3, 2), fe::kExcluded);  // the later row wins
    s.clearAll();
    s.store();
    EXPECT_EQ(S().ExcludedFormulaCount, 0);
    s.restore();
    EXPECT_EQ(S().ExcludedFormulas, before);
    EXPECT_EQ(S().ExcludedFormulaCount, 4);
    EXPECT_EQ(S().ConditionLevels[102], 7);
    EXPECT_EQ(S().ConditionActive[102], 1);
}

TEST(FormulaRanking, ReadsTheMarkerThenPairs) {
    const auto dir = std::filesystem::temp_directory_path() / ("vrel_formulas_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "top5");
    EXPECT_TRUE(fe::ReadTopFormulas(dir).empty());
    {
        std::ofstream out(dir / "top5" / "escluse.txt", std::ios::binary);
        out << "1\r\n12.5\r\n4 5 4\r\n100\r\n3 3 7\r\n7";
    }
    const auto top = fe::ReadTopFormulas(dir);
    ASSERT_EQ(top.size(), 2u);  // the last value has no formula line
    EXPECT_EQ(top[0].Share, "12,50");
    EXPECT_EQ(top[0].Formula, "4 5 4");
    EXPECT_EQ(top[1].Share, "100,0");
    std::filesystem::remove_all(dir);
}

namespace cd = core::ConsDifferenziata;

TEST(DifferentiatedRuns, MeasureOfACountRow) {
    enginetest::Column c{"11X122XX2X12X"};
    EXPECT_EQ(cd::MeasureOf(0, 1)(c.r), 0);  // "Consecutivi 3": four "1", not three
    EXPECT_EQ(cd::MeasureOf(0, 2)(c.r), 2);  // "Consecutivi 4": the stretch 1 1
    enginetest::Column ones{"1111111111111"};
    for (int row = 0; row < cd::kRows; ++row) EXPECT_EQ(cd::MeasureOf(0, row)(ones.r), 0);
    EXPECT_TRUE(cd::Blocked(0, 3));
    EXPECT_FALSE(cd::Blocked(0, 2));
    EXPECT_FALSE(cd::Blocked(8, 10));
    EXPECT_TRUE(cd::Blocked(3, 0));
}

class RunsSession : public ::testing::Test {
protected:
    void SetUp() override { core::CaricaSistema::ResetSystem(program.system); }
    core::Program program;
    auto& Cell(int s, int n, int r) { return program.system.DifferentiatedRunCells[static_cast<std::size_t>(s)][static_cast<std::size_t>(n)][static_cast<std::size_t>(r)]; }
};

TEST_F(RunsSession, EditsKeysRunsOkAndAnnulla) {
    Cell(1, 4, 2) = 1;
    program.system.ConditionActive[104] = 1;
    cd::Session s(program);
    EXPECT_EQ(s.activation(0), 1);  // no cell: ticked while open
    EXPECT_EQ(s.activation(1), 1);
    s.setCell(0, 0, 3, cd::CellAction::SetAccepted, 1);  // blocked: nothing
    EXPECT_EQ(s.cell(0, 0, 3), 0);
    s.setCell(0, 0, 2, cd::CellAction::Toggle, 1);
    s.setCell(0, 0, 2, cd::CellAction::Toggle, 2);  // another button: accepted becomes recovery
    EXPECT_EQ(s.cell(0, 0, 2), 2);
    s.setCell(0, 1, 1, cd::CellAction::SetRecovery, 1);
    s.setCell(0, 1, 1, cd::CellAction::SetRecovery, 1);  // "R" forces, whatever the cell held
    EXPECT_EQ(s.cell(0, 1, 1), 2);
    s.writeForRun();
    EXPECT_EQ(Cell(0, 2, 2), 2);
    EXPECT_EQ(program.system.ConditionActive[105], 0);  // sign "2" has no cell: off for the run
    EXPECT_EQ(program.system.ConditionLevels[103], 0);
    ASSERT_TRUE(s.missingLevel().has_value());
    EXPECT_EQ(s.missingLevel()->row, 0);
    EXPECT_EQ(s.missingLevel(0, 1)->row, 1);  // "No" asks again on a later row
    EXPECT_FALSE(s.missingLevel(0, 2).has_value());
    s.restore();
    EXPECT_EQ(Cell(0, 2, 2), 0);
    EXPECT_EQ(Cell(1, 4, 2), 1);
    EXPECT_EQ(program.system.ConditionActive[105], 0);

    cd::Session same(program);
    EXPECT_FALSE(same.keep());  // nothing changed: nothing to report
    EXPECT_EQ(program.system.ConditionActive[103], 0);
    cd::Session clear(program);
    clear.clearSign(1);
    EXPECT_TRUE(clear.keep());
    EXPECT_EQ(Cell(1, 4, 2), 0);
    EXPECT_EQ(program.system.ConditionActive[104], 0);
}

namespace cfp = core::ColFilPunCol;

class TeamSession : public ::testing::Test {
protected:
    void SetUp() override { core::CaricaSistema::ResetSystem(program.system); }
    core::Program program;
    auto& S() { return program.system; }
};

TEST_F(TeamSession, MarksGoToTheNextFreeColumnAndTrim) {
    cfp::Session s(program);
    EXPECT_TRUE(s.startedEmpty());
    EXPECT_EQ(S().ConditionActive[101], 1);
    s.changeMark(1, 1, false);
    s.changeMark(2, 3, false);
    EXPECT_EQ(s.changeMark(9, 2, false), 3);  // beyond the count: the next free column
    EXPECT_EQ(s.count(), 3);
    for (int i = 0; i < 4; ++i) s.changeMark(3, 5, false);  // four cycles: back to empty
    EXPECT_EQ(s.mark(3, 5), 0);
    s.changeMark(3, 2, true);  // the only mark of the last column: the count drops
    EXPECT_EQ(s.count(), 2);
    EXPECT_EQ(cfp::NextMark(0), 1);
    EXPECT_EQ(cfp::NextMark(3), 0);
    EXPECT_STREQ(cfp::MarkText(3), "CF");
    EXPECT_EQ(cfp::ScoreCount(14), 29);
}

TEST_F(TeamSession, DeletingColumnsMovesTheLaterOnesLeft) {
    cfp::Session s(program);
    for (int c = 1; c <= 5; ++c) {
        s.changeMark(c, c, false);
        s.setCell(c, c, cfp::CellAction::Toggle, 1);
        s.setLevel(c, c);
    }
    s.deleteColumns(3, 2);
    EXPECT_EQ(s.count(), 3);
    EXPECT_EQ(s.mark(2, 4), 1);
    EXPECT_EQ(s.accepted(3, 5), 1);
    EXPECT_EQ(s.level(3), 5);
    EXPECT_FALSE(s.hasMarks(4));
    EXPECT_EQ(s.accepted(4, 4), 0);
    s.deleteColumns(3, 3);
    EXPECT_EQ(s.count(), 2);
}

TEST_F(TeamSession, ValidationMessagesAndFifteenFullColumns) {
    cfp::Session s(program);
    s.changeMark(1, 1, false);
    s.setCell(1, 2, cfp::CellAction::Toggle, 1);
    s.setCell(2, 3, cfp::CellAction::Toggle, 1);  // scores but no mark: B
    EXPECT_EQ(s.validate().problem, cfp::Problem::MissingMarks);
    EXPECT_EQ(s.validate().column, 2);
    s.setCell(2, 3, cfp::CellAction::Toggle, 1);
    s.changeMark(2, 4, false);
    s.changeMark(3, 4, false);
    s.setCell(2, 3, cfp::CellAction::Toggle, 1);  // column 3 marked without scores: A for 3
    EXPECT_EQ(s.validate().problem, cfp::Problem::MissingScores);
    EXPECT_EQ(s.validate().column, 3);
    s.changeMark(3, 4, true);
    s.setCell(2, 5, cfp::CellAction::SetRecovery, 1);  // C, unless answered "No"
    EXPECT_EQ(s.validate().problem, cfp::Problem::MissingLevel);
    EXPECT_EQ(s.validate(3).problem, cfp::Problem::None);

    cfp::Session full(program);
    for (int c = 1; c <= cfp::kColumns; ++c) {
        full.changeMark(c, 1, false);
        if (full.accepted(c, 0) == 0) full.setCell(c, 0, cfp::CellAction::Toggle, 1);
        full.setLevel(c, 1);
    }
    EXPECT_EQ(full.validate().problem, cfp::Problem::None);
    EXPECT_TRUE(full.commit());
    EXPECT_EQ(S().TeamPointsColumnCount, 15);
}

TEST_F(TeamSession, MarkOnlyEditsAreModifiedAndAnnullaRestoresEverything) {
    S().TeamPointsColumnCount = 1;
    S().TeamPointsMarks[1][14] = 3;  // a fourteenth match
    S().TeamPointsAccepted[1][28] = 1;
    S().ConditionActive[101] = 1;
    program.system.MatchCount = 14;
    cfp::Session s(program);
    EXPECT_EQ(s.scores(), 29);
    s.changeMark(1, 14, false);  // "CF" back to none ...
    s.changeMark(1, 2, false);   // ... and a new mark: only the marks differ
    EXPECT_EQ(s.validate().problem, cfp::Problem::None);
    EXPECT_TRUE(s.commit());
    EXPECT_EQ(S().TeamPointsMarks[1][14], 0);
    EXPECT_EQ(S().TeamPointsMarks[1][2], 1);

    cfp::Session again(program);
    again.changeMark(2, 14, false);
    again.setCell(2, 27, cfp::CellAction::Toggle, 1);
    again.setLevel(2, 6);
    again.ReadTeamMarks();  // a live count rewrites the marks table
    again.restore();
    EXPECT_EQ(S().TeamPointsColumnCount, 1);
    EXPECT_EQ(S().TeamPointsMarks[2][14], 0);
    EXPECT_EQ(S().TeamPointsAccepted[2][27], 0);
    EXPECT_EQ(S().TeamPointsLevels[2], 0);
    EXPECT_EQ(S().TeamPointsMarks[1][2], 1);

    cfp::Session undone(program);
    undone.changeMark(1, 3, false);
    undone.changeMark(1, 3, true);
    EXPECT_FALSE(undone.commit());  // all undone: nothing modified
}

}  // namespace
