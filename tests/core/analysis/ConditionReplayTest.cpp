#include <gtest/gtest.h>

#include <random>
#include <set>

#include "../app/TempProgram.h"
#include "../engine/ExpansionTestSupport.h"
#include "../engine/RandomSystems.h"
#include "core/analysis/ConditionReplay.h"
#include "core/forecast/PicchettoRankFiles.h"
#include "core/check/ConditionCheck.h"
#include "core/engine/ReferenceWalk.h"

using namespace core;
namespace replay = core::RendimentoCondizione;

namespace {

// One archive line: contest, date, a blank, then the signs from column 16.
std::string ArchiveLine(int contest, std::string_view signs) {
    std::string number = std::to_string(contest);
    return std::string(4 - number.size(), ' ') + number + "01-01-2020 " + std::string(signs);
}

std::string ReplayDigits(const std::array<uint8_t, 15>& column, int n) {
    std::string t;
    for (int m = 1; m <= n; ++m) t += static_cast<char>('0' + column[static_cast<std::size_t>(m)]);
    return t;
}

// The same column judged by the expansion's own sequence.
bool ExpansionKeeps(const ExpansionInputs& in, const std::array<uint8_t, 15>& column) {
    EvaluatorRegisters r;
    r.MatchCount = in.N;
    r.ConditionTable = &in.System->ConditionTable;
    r.SignDelays = &in.SignDelays;
    for (int m = 1; m <= 14; ++m) r.ColumnSingles[static_cast<std::size_t>(m)] = column[static_cast<std::size_t>(m)];
    Multiuso::BuildSignGroups(r);
    ExpansionTallies t;
    ColumnTestCost cost;
    return TestWholeColumn(in, r, t, nullptr, cost) == ColumnTest::Passed;
}

// On random systems at every match count, each archived result is judged as the expansion judges
// it (a result passes every condition exactly when the expansion would keep it; with links in use a
// failure the links absorb still counts, so passing is then only the stricter), and each failure is
// counted on the condition the result check finds failed on it.
TEST(ConditionReplay, CountsEachFailureWhereTheCheckFindsItAndPassesWhatTheExpansionKeeps) {
    std::mt19937 rng(105);
    int failures = 0, passes = 0;
    for (int n = 3; n <= 14; ++n)
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(testing::Message() << "matches " << n << " round " << round);
            CurrentSystem s;
            expansiontest::RandomSystem(s, n, rng);
            ExpansionEnvironment env;
            expansiontest::RandomWholeColumnTests(s, env, n, rng);
            s.ColumnDifference = 0;
            s.TopFivePlusFiveActive = 0;
            const int results = 40;
            replay::ReplayRun run(s, env, results);
            const ExpansionInputs& in = run.Inputs();
            std::array<int32_t, 151> checkWrong{};
            int expansionKept = 0;
            for (int k = 0; k < results; ++k) {
                std::array<uint8_t, 15> column{};
                for (int m = 1; m <= n; ++m) column[static_cast<std::size_t>(m)] = static_cast<uint8_t>(1 << std::uniform_int_distribution<int>(0, 2)(rng));
                const int passedBefore = run.Tally().AllConditionsPassedCount;
                run.ReplayResult(ReplayDigits(column, n));
                const bool passed = run.Tally().AllConditionsPassedCount > passedBefore;
                const bool kept = ExpansionKeeps(in, column);
                expansionKept += kept;
                if (in.Prep.ActiveLinkCount == 0) {
                    EXPECT_EQ(passed, kept) << ReplayDigits(column, n);
                } else if (passed) {
                    EXPECT_TRUE(kept) << ReplayDigits(column, n);
                }

                Spoglio::ConditionCheckInput check;
                check.System = &s;
                check.Environment = &env;
                for (int m = 1; m <= n; ++m) check.WinningBits[static_cast<std::size_t>(m)] = column[static_cast<std::size_t>(m)];
                std::array<bool, 151> failedRow{};
                for (const auto& row : Spoglio::CheckConditions(check).Rows) {
                    // The check's grid names whole editors above 123: 147 the Futuro sections (125),
                    // 151 the ranks (142), and 142 its link rows.
                    const int code = row.Code == 147 ? 125 : row.Code == 151 ? 142 : row.Code == 142 ? 0 : row.Code;
                    if (row.Failed && code >= 1 && code <= 150) failedRow[static_cast<std::size_t>(code)] = true;
                }
                for (int c = 1; c <= 150; ++c) checkWrong[static_cast<std::size_t>(c)] += failedRow[static_cast<std::size_t>(c)];
            }
            EXPECT_EQ(run.Tally().ReplayedResultCount, results);
            std::set<int> listed;
            for (int i = 1; i <= in.Prep.LowSlotLast; ++i) listed.insert(in.Prep.LowSlotList[static_cast<std::size_t>(i)]);
            for (int i = 47; i <= in.Prep.HighSlotLast; ++i) listed.insert(in.Prep.HighSlotList[static_cast<std::size_t>(i)]);
            for (int c = 1; c <= 150; ++c) {
                if (s.ConditionActive[static_cast<std::size_t>(c)] != 1 || c == 126) continue;
                // A slot in play without a cell set is not tested (the check fails it on every result).
                const bool slot = c <= 97 || (c >= 117 && c <= 123) || c == 135 || c == 136;
                if (slot && !listed.contains(c)) continue;
                // Excluded formulas, matrices and personal formulas that a link holds charge the link only.
                if ((c == 102 || c == 150 || c == 106) && in.Prep.ActiveLinkCount > 0) continue;
                const int wrong = run.Tally().ConditionWrongCounts[static_cast<std::size_t>(c)];
                EXPECT_EQ(wrong, checkWrong[static_cast<std::size_t>(c)]) << "condition " << c;
                failures += wrong;
            }
            passes += expansionKept;
        }
    EXPECT_GT(failures, 100);
    EXPECT_GT(passes, 20);
}

struct ReplayFixture : ::testing::Test {
    vrel_test::TempProgram t{"condition_replay"};
    Program& p = t.program;

    // The rank files as the program writes them for its match count, and the archive selection.
    void Prepare(int n, std::initializer_list<std::string_view> signs) {
        expansiontest::SetTriples(p.system, n);
        expansiontest::OpenWindows(p.system);
        p.system.MatchCount = n;
        ASSERT_TRUE(MovimDeiForm::BuildPicchettoRankFiles(p, p.picchetto, p.system.MatchCount));
        std::string text;
        int contest = 0;
        for (auto line : signs) text += ArchiveLine(++contest, line) + "\r\n";
        t.Write(Multiuso::kArchiveSelectionFile, text);
        p.tables.ArchiveContestCount = contest;
    }
    replay::ReplayOutcome Replay() { return replay::ReplayConditionsOnArchive(p); }
    static const replay::ResultRow* RowOf(const replay::ReplayOutcome& o, std::string_view name) {
        for (const auto& row : o.Rows)
            if (row.Name == name) return &row;
        return nullptr;
    }
};

// Three results under two slots; a failure counts on its row and keeps the result from passing, and
// the forecast's hits land on the number of covered matches.
TEST_F(ReplayFixture, CountsWrongAndRightPerConditionAndTheForecastHits) {
    Prepare(13, {"1111111111111", "1212121212121", "4444444444444"});
    expansiontest::AcceptOnly(p.system, 8, {0, 1, 2, 3, 4, 5, 6, 7});  // "Segni 1": at most seven
    expansiontest::AcceptOnly(p.system, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});  // "Segni 2": never all
    expansiontest::SetForecast(p.system, "1111111111111");
    const replay::ReplayOutcome o = Replay();
    ASSERT_EQ(o.Result, replay::ReplayOutcome::End::Done);
    ASSERT_EQ(o.Rows.size(), 2u);
    EXPECT_EQ(o.Rows[0].Name, "Segni 1");
    EXPECT_EQ(o.Rows[0].Wrong, 1);
    EXPECT_EQ(o.Rows[0].Right, 2);
    EXPECT_EQ(o.Rows[0].Code, 8);
    EXPECT_EQ(o.Rows[1].Name, "Segni 2");
    EXPECT_EQ(o.Rows[1].Wrong, 1);
    EXPECT_EQ(o.Tally.AllConditionsPassedCount, 1);
    EXPECT_EQ(o.Passed, "Quante vincite avremmo realizzate con tutte le condizioni che abbiamo inserito: 1");
    ASSERT_EQ(o.Hits.size(), 14u);
    EXPECT_EQ(o.Hits[13].Value, "13 =");
    EXPECT_EQ(o.Hits[13].Outings, " 1");
    EXPECT_EQ(o.Hits[13].Delay, " 2");      // two results read after it
    EXPECT_EQ(o.Hits[0].Delay, " 0");       // the last one
    EXPECT_EQ(o.Hits[0].LongestDelay, " 2");  // closed by it
    EXPECT_EQ(o.Hits[7].Outings, " 1");
    EXPECT_EQ(o.Hits[7].Frequency, "3,00");
    EXPECT_EQ(o.Hits[7].Cycle, "0,33");
    EXPECT_EQ(o.Hits[5].Outings, " 0");
    EXPECT_EQ(o.Hits[5].Delay, " 3");  // never out: the whole selection
    EXPECT_EQ(o.Hits[5].LongestDelay, " 0");
    EXPECT_EQ(o.Hits[5].Frequency, "0,00");
}

// A rank file cut short stops the replay with the picchetto notice; the files that the program
// writes at 12 and 14 matches serve, and at 14 the fourteenth sign is the line's own.
TEST_F(ReplayFixture, RankFilesAndTheFourteenthSign) {
    for (int n : {12, 14}) {
        SCOPED_TRACE(n);
        Prepare(n, {std::string(static_cast<std::size_t>(n), '1')});
        EXPECT_EQ(Replay().Result, replay::ReplayOutcome::End::Done);
    }
    // Match 14 alone: a line of 13 signs has no result there, whatever the line before held.
    Prepare(14, {"11111111111111", "1111111111111", "11111111111112"});
    expansiontest::AcceptOnly(p.system, 8, {0});
    auto& row = p.system.ConditionTable[8];
    row[kCellDa] = row[kCellA] = 14;
    replay::ReplayOutcome o = Replay();
    ASSERT_EQ(o.Result, replay::ReplayOutcome::End::Done);
    EXPECT_EQ(o.Rows.at(0).Wrong, 1);
    EXPECT_EQ(o.Hits[14].Outings, " 3");  // triples cover a missing result too

    t.Write(paths::DataFolderName(14) + "/ter.ter", " 1 \r\n");
    o = Replay();
    EXPECT_EQ(o.Result, replay::ReplayOutcome::End::RankFileShort);
    EXPECT_TRUE(o.Rows.empty());
    EXPECT_EQ(replay::RankFileNotice().Caption, "Errore sul Picchetto:");
    Prepare(13, {});
    std::filesystem::remove(p.PathOf(Multiuso::kArchiveSelectionFile));
    EXPECT_EQ(Replay().Result, replay::ReplayOutcome::End::Failed);
}

// A delay sum past the table and a picchetto without a scale are failures of their condition on
// each result, never the end of the replay; a failed AND box counts on the boxes' row. The system
// is left as it was: box limits, link limits and the statistics of its columns.
TEST_F(ReplayFixture, UnjudgeableMeasuresFailTheirRowAndTheSystemIsLeftAlone) {
    Prepare(13, {"1111111111111", "2222222222222", "4444444444444"});
    for (int m = 1; m <= 13; ++m)
        for (auto row : {SignDelayRow::One, SignDelayRow::Two, SignDelayRow::Draw}) DelayOf(p.tables.SignDelays, row, m) = 20;
    p.system.ConditionActive[120] = 1;
    for (int v = 0; v <= 140; ++v) p.system.DelayConditionCells[1][static_cast<std::size_t>(v)] = 1;
    p.system.ConditionActive[148] = 1;
    p.system.PicchettoDistanceAccepted.fill(1);
    expansiontest::AcceptOnly(p.system, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});  // always held
    // An AND box that only "1" everywhere satisfies.
    p.system.QuadroActive[2] = 1;
    p.system.QuadroLogic[2] = 1;
    p.system.QuadroColumnCount[2] = 1;
    p.system.QuadroColumns[2].assign(2, {});
    for (int m = 1; m <= 13; ++m) p.system.QuadroColumns[2][1][static_cast<std::size_t>(m)] = 1;
    p.system.QuadroPointsAccepted[2][1][13] = 1;
    p.system.QuadroGuessedMin[2] = 1;
    p.system.WrongLinksMax = 4;
    p.system.InterruptionCounts[3] = 7;
    const CurrentSystem before = p.system;

    const replay::ReplayOutcome o = Replay();
    ASSERT_EQ(o.Result, replay::ReplayOutcome::End::Done);
    EXPECT_EQ(o.Tally.ReplayedResultCount, 3);
    EXPECT_EQ(RowOf(o, "Ritardo Totale")->Wrong, 3);  // 13 x 20 = 260 is past the table
    EXPECT_EQ(RowOf(o, "Distanza Picchetto")->Wrong, 3);  // no picchetto entered
    EXPECT_EQ(RowOf(o, "Segni x")->Wrong, 0);
    ASSERT_NE(RowOf(o, "Quardi And Or"), nullptr);
    EXPECT_EQ(RowOf(o, "Quardi And Or")->Wrong, 2);
    EXPECT_EQ(RowOf(o, "Quardi And Or")->Code, replay::kQuadriRowCode);
    EXPECT_EQ(o.Tally.AllConditionsPassedCount, 0);
    EXPECT_EQ(p.system.QuadroPointsMax, before.QuadroPointsMax);
    EXPECT_EQ(p.system.QuadroGuessedMax, before.QuadroGuessedMax);
    EXPECT_EQ(p.system.WrongLinksMax, 4);
    EXPECT_EQ(p.system.InterruptionCounts, before.InterruptionCounts);
}

// A linked slot counts its wrong and charges its link; the "Link" row counts a link out of its own
// limits without failing the result, the totals fail it. Excluded formulas that a link holds charge
// the link only.
TEST_F(ReplayFixture, LinkedFailures) {
    Prepare(13, {"1111111111111", "1111111111112", "2222222222222"});
    expansiontest::AcceptOnly(p.system, 8, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});  // fails on all "1"
    p.system.ConditionActive[102] = 1;
    p.system.ExcludedFormulaCount = 1;
    p.system.ExcludedFormulas.assign(2, {});
    p.system.ExcludedFormulas[1] = {1, 0, 13, 0};  // thirteen "X"
    p.system.LinkActive[1] = 1;
    p.system.LinkConditions[1][8] = 1;
    p.system.LinkConditions[1][102] = 1;
    p.system.LinkOfCondition[8] = p.system.LinkOfCondition[102] = 1;
    p.system.LinkErrorLimits[0][1] = 0;
    p.system.LinkErrorLimits[1][1] = 0;
    p.system.LinkTotalErrorsMax = 5;
    p.system.WrongLinksMax = 0;
    const replay::ReplayOutcome o = Replay();
    ASSERT_EQ(o.Result, replay::ReplayOutcome::End::Done);
    EXPECT_EQ(RowOf(o, "Segni 1")->Wrong, 1);
    EXPECT_EQ(RowOf(o, "Formule Escluse")->Wrong, 0);
    EXPECT_EQ(RowOf(o, "Link")->Wrong, 2);
    EXPECT_EQ(RowOf(o, "Link")->Code, replay::kLinkRowCode);
    EXPECT_EQ(RowOf(o, "Errori ammessi tra tutte le Link")->Wrong, 0);
    EXPECT_EQ(RowOf(o, "Link sbagliati")->Wrong, 2);
    EXPECT_EQ(o.Tally.AllConditionsPassedCount, 1);
}

// A contest without a result on a match: "CF" there still earns its 2.
TEST_F(ReplayFixture, TeamPointsOfBothTeamsScoreAMatchWithoutAResult) {
    Prepare(13, {"1111011111111", "1111111111111"});
    p.system.ConditionActive[101] = 1;
    p.system.TeamPointsColumnCount = 1;
    p.system.TeamPointsMarks[1][5] = 3;
    p.system.TeamPointsAccepted[1][2] = 1;
    const replay::ReplayOutcome o = Replay();
    ASSERT_EQ(o.Result, replay::ReplayOutcome::End::Done);
    ASSERT_NE(RowOf(o, "Punti Squadra"), nullptr);
    EXPECT_EQ(RowOf(o, "Punti Squadra")->Wrong, 0);
    EXPECT_EQ(o.Tally.AllConditionsPassedCount, 2);
}

TEST(ConditionReplay, HitRowsFollowTheCycleRules) {
    replay::ReplayTally tally;
    tally.ContestCount = 30;
    // v = 1: 20 out, last 3 ago -> frequency 1.5, cycle 2 (red); v = 2: 10 out, last 15 ago ->
    // frequency 3, cycle 5; v = 3: 15 out, last 3 ago -> cycle 1.5 (orange).
    tally.ForecastHitCounts[1] = 20, tally.ForecastHitDelays[1] = 3;
    tally.ForecastHitCounts[2] = 10, tally.ForecastHitDelays[2] = 15;
    tally.ForecastHitCounts[3] = 15, tally.ForecastHitDelays[3] = 3;
    tally.ForecastHitCounts[4] = 3, tally.ForecastHitDelays[4] = 123;
    tally.ForecastHitCounts[5] = 30, tally.ForecastHitDelays[5] = 0;
    const auto rows = replay::HitRows(tally, 5);
    ASSERT_EQ(rows.size(), 6u);
    using C = conditions::CycleColour;
    EXPECT_EQ(rows[0].Delay, " 30");
    EXPECT_EQ(rows[0].Colour, C::Black);
    EXPECT_EQ(rows[1].Frequency, "1,50");
    EXPECT_EQ(rows[1].Cycle, "2,00");
    EXPECT_EQ(rows[1].Colour, C::Red);
    EXPECT_EQ(rows[3].Cycle, "1,50");
    EXPECT_EQ(rows[3].Colour, C::Orange);
    EXPECT_EQ(rows[4].Cycle, "12,3");  // 12.3 cut to four characters
    EXPECT_EQ(rows[4].Colour, C::Red);
    EXPECT_EQ(rows[5].Cycle, "0,00");
    EXPECT_EQ(rows[5].Colour, C::Black);
}

TEST(ConditionReplay, NamesKeepTheirOwnTexts) {
    replay::ConditionNames names;
    names[135] = "kept";
    replay::BuildConditionNameTable(names);
    EXPECT_EQ(names[2], "Segni pari ");
    EXPECT_EQ(names[54], "Consec 4 Consec.");
    EXPECT_EQ(names[91], "Figura del Segno xx");
    EXPECT_EQ(names[115], "Futuro   Totale");
    EXPECT_EQ(names[136], "Accoppiate Colonne Tra Vrelcampionato");
    EXPECT_EQ(names[135], "kept");
    EXPECT_EQ(names[144], "");
}

TEST(ConditionReplay, EditorOfEachRow) {
    struct Case { int number; std::string_view window; std::optional<int> toEdit; int row; };
    const Case cases[] = {
        {3, "CondizioneUno", 3, 0},        {6, "CondizioneUno", 5, 0},      {11, "CondizioneDoppio", 8, 1},
        {15, "Condizione", 14, 0},         {31, "CondiziVortice", 24, 3},   {40, "CondizioneDue", 38, 2},
        {92, "CondizioneSDT", 86, 1},      {97, "CondizioneSDT", 86, 2},    {105, "ConsDifferenziata", 103, 2},
        {109, "CondizPicchetto", 107, 0},  {113, "Futuro", 111, 0},         {123, "CondizRitardi", 120, 4},
        {136, "Accoppiate", std::nullopt, 0}, {142, "FuturoTre4", std::nullopt, 0}, {150, "MatriciDue", std::nullopt, 0},
        {500, "ColonneOr", std::nullopt, 0}, {501, "livellazione", std::nullopt, 0},
        {502, "Links", std::nullopt, 0},   {503, "LinksPunti", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const auto choice = replay::EditorForRow(c.number);
        ASSERT_TRUE(choice) << c.number;
        EXPECT_EQ(choice->Window, c.window) << c.number;
        EXPECT_EQ(choice->ConditionToEdit, c.toEdit) << c.number;
        EXPECT_EQ(choice->FirstRow, c.row) << c.number;
    }
    for (int none : {0, 98, 100, 124, 125, 134, 144, 149, 504}) EXPECT_FALSE(replay::EditorForRow(none)) << none;
}

}  // namespace
