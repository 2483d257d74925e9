// The outcome scores, the win distribution and the win graph: the fast walk against the plain one,
// the documented examples, the progress rhythm and the caches.
#include <gtest/gtest.h>

#include "AnalysisTestSupport.h"

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "core/analysis/OutcomeScores.h"
#include "core/analysis/WinDistribution.h"
#include "core/analysis/WinGraph.h"

namespace {

using core::ForecastCode;
using core::SystemColumnStore;
using core::analysis::ScoreHistogram;
namespace cd = core::Comfronto2;
namespace cg = core::Comfronto;

std::vector<ForecastCode> Codes(std::initializer_list<int> codes) {
    std::vector<ForecastCode> out;
    for (int c : codes) out.push_back(static_cast<ForecastCode>(c));
    return out;
}

using analysistest::Columns;

// Every column of the forecast, in walk order.
SystemColumnStore FullSystem(const core::analysis::OutcomeSpace& space) {
    SystemColumnStore store;
    std::vector<int> digit(static_cast<std::size_t>(space.N), 0);
    while (true) {
        std::vector<uint8_t> signs;
        for (int m = 0; m < space.N; ++m) signs.push_back(space.Signs[m][digit[m]]);
        store.AppendColumn(signs);
        int m = space.N - 1;
        while (m >= 0 && ++digit[m] == space.SignCount[m]) digit[m--] = 0;
        if (m < 0) break;
    }
    return store;
}

std::vector<ScoreHistogram> Walk(bool literal, const core::analysis::OutcomeSpace& space, const SystemColumnStore& columns,
                                 int32_t count, core::analysis::WalkEnd* end = nullptr) {
    std::vector<ScoreHistogram> seen;
    auto visit = [&](const ScoreHistogram& h) {
        seen.push_back(h);
        return true;
    };
    const auto e = literal ? core::analysis::ScoreOutcomesLiteral(space, columns, count, visit)
                           : core::analysis::ScoreOutcomes(space, columns, count, visit);
    if (end) *end = e;
    return seen;
}

// Random forecasts and columns, some columns with signs the forecast does not allow at some matches
// and some with empty cells: every histogram of the fast walk equals the plain walk's, in order.
TEST(OutcomeScores, FastWalkEqualsLiteralWalkOnRandomSystems) {
    std::mt19937 random(36);
    struct Shape { int matches; int columns; int fixedAtLeast; };
    const Shape shapes[] = {{4, 1, 0}, {4, 30, 0}, {5, 200, 0}, {6, 77, 1}, {7, 300, 2}, {8, 500, 3}, {9, 400, 4},
                            {3, 9, 0}, {13, 60, 9}, {14, 50, 10}};
    for (const auto& shape : shapes) {
        for (int trial = 0; trial < 6; ++trial) {
            std::vector<ForecastCode> forecast;
            for (int m = 0; m < shape.matches; ++m)
                forecast.push_back(static_cast<ForecastCode>(m < shape.fixedAtLeast ? 1 + random() % 3 : random() % 7));
            std::shuffle(forecast.begin(), forecast.end(), random);
            const auto space = core::analysis::CoveredOutcomes(forecast, shape.matches);
            SystemColumnStore columns;
            const bool strays = trial % 2 == 1;  // the first trials keep every column inside its forecast
            for (int c = 0; c < shape.columns; ++c) {
                std::vector<uint8_t> signs;
                for (int m = 0; m < shape.matches; ++m) {
                    const int pick = static_cast<int>(random() % 10);
                    if (strays && pick == 0) signs.push_back(0);
                    else if (strays && pick == 1) signs.push_back(static_cast<uint8_t>(1 << (random() % 3)));
                    else signs.push_back(space.Signs[m][random() % space.SignCount[m]]);
                }
                columns.AppendColumn(signs);
            }
            const int32_t count = shape.columns - (trial == 2 ? 1 : 0);  // a count below the store's
            core::analysis::WalkEnd fastEnd{}, literalEnd{};
            const auto fast = Walk(false, space, columns, count, &fastEnd);
            const auto literal = Walk(true, space, columns, count, &literalEnd);
            ASSERT_EQ(fastEnd, core::analysis::WalkEnd::Completed);
            ASSERT_EQ(literalEnd, core::analysis::WalkEnd::Completed);
            ASSERT_EQ(fast.size(), static_cast<std::size_t>(space.Total));
            ASSERT_EQ(fast, literal) << shape.matches << " matches, trial " << trial;
        }
    }
}

TEST(OutcomeScores, RefusesWhatItCannotWalk) {
    const auto columns = Columns({"1111"});
    struct Case { const char* name; std::vector<ForecastCode> forecast; int matches; int32_t count; };
    const Case cases[] = {
        {"more columns than stored", Codes({0, 0, 0, 0}), 4, 2},
        {"two matches", Codes({0, 0}), 2, 1},
        {"a match without signs", {ForecastCode::Triple, ForecastCode::Triple, ForecastCode::Triple, static_cast<ForecastCode>(9)}, 4, 1},
    };
    for (const auto& c : cases) {
        const auto space = core::analysis::CoveredOutcomes(c.forecast, c.matches);
        int visits = 0;
        EXPECT_EQ(core::analysis::ScoreOutcomes(space, columns, c.count, [&](const ScoreHistogram&) { return ++visits, true; }),
                  core::analysis::WalkEnd::Failed) << c.name;
        EXPECT_EQ(visits, 0) << c.name;
    }
}

// The fast walk's steps that visit no outcome (the count table, each match of a block turned) call
// `between`, and a false from it stops the walk where it stands, at any of them (nine matches make one
// block, turned before its outcomes are visited).
TEST(OutcomeScores, StepsBetweenOutcomesReportAndStop) {
    const auto forecast = Codes({0, 0, 0, 0, 0, 0, 0, 0, 0});
    const auto space = core::analysis::CoveredOutcomes(forecast, 9);
    const auto columns = FullSystem(space);
    const auto count = static_cast<int32_t>(columns.Count());
    int steps = 0;
    int64_t visits = 0;
    EXPECT_EQ(core::analysis::ScoreOutcomes(space, columns, count, [&](const ScoreHistogram&) { return ++visits, true; },
                                            [&] { return ++steps, true; }),
              core::analysis::WalkEnd::Completed);
    EXPECT_EQ(visits, space.Total);
    EXPECT_GE(steps, 9);  // the table and the nine matches turned
    for (const int stopAt : {1, steps}) {
        int seen = 0;
        visits = 0;
        EXPECT_EQ(core::analysis::ScoreOutcomes(space, columns, count, [&](const ScoreHistogram&) { return ++visits, true; },
                                                [&] { return ++seen < stopAt; }),
                  core::analysis::WalkEnd::Stopped) << stopAt;
        EXPECT_EQ(seen, stopAt);
        EXPECT_EQ(visits, 0) << stopAt;
    }
}

// ---- the win distribution ----------------------------------------------------------------------

cd::DistributionRun Distribution(const std::vector<ForecastCode>& forecast, int n, const SystemColumnStore& columns,
                                 int32_t* tick = nullptr, const cd::ProgressFn& progress = {}) {
    int32_t own = 0;
    return cd::ComputeWinDistribution(forecast, n, columns, static_cast<int32_t>(columns.Count()), tick ? *tick : own, progress);
}

// Four matches "1", "1", "1X", "1X" against 1111, 111X and 11X1: the grid row by row.
TEST(WinDistribution, FourMatchExampleGivesTheDocumentedGrid) {
    const auto run = Distribution(Codes({1, 1, 4, 4}), 4, Columns({"1111", "111X", "11X1"}));
    ASSERT_EQ(run.End, core::analysis::WalkEnd::Completed);
    EXPECT_EQ(run.OutcomeCount, 4);
    const auto rows = cd::ResultRows(run.Classes, run.OutcomeCount, 4);
    ASSERT_EQ(rows.size(), 5u);  // with the header, 6 grid rows
    EXPECT_EQ(rows[0].Kind, cd::RowKind::Band);
    using Cells = std::array<std::string, cd::kGridColumns>;
    Cells class41{}, class32{}, totals{};
    class41[12] = " 1"; class41[13] = " 1-2"; class41[14] = " 0-1"; class41[15] = " 0"; class41[16] = "75,000";
    class32[13] = " 2"; class32[14] = " 1"; class32[15] = " 0"; class32[16] = "25,000";
    totals[0] = "Per.%"; totals[12] = "75,000"; totals[13] = "25,000"; totals[14] = "00,000"; totals[15] = "00,000";
    EXPECT_EQ(rows[1].Cells, class41);
    EXPECT_EQ(rows[2].Cells, class32);
    EXPECT_EQ(rows[3].Kind, cd::RowKind::Totals);
    EXPECT_EQ(rows[3].Cells, totals);
    EXPECT_EQ(rows[4].Kind, cd::RowKind::Band);
}

// Thirteen matches, "1X" then twelve "1": A all "1", B "X" then "1"; both outcomes in class (13, 1).
TEST(WinDistribution, ThirteenMatchExampleAndClassBuckets) {
    std::vector<ForecastCode> forecast(13, ForecastCode::One);
    forecast[0] = ForecastCode::OneDraw;
    const auto run = Distribution(forecast, 13, Columns({"1111111111111", "X111111111111"}));
    EXPECT_EQ(run.Classes.ClassCount[13][1], 2);
    EXPECT_EQ(run.Classes.ClassMinCounts[13][1][12], 1);
    EXPECT_EQ(run.Classes.ClassMaxCounts[13][1][0], 0);
    // Outcomes where several columns share the top score go to the bucket of their number; more
    // than four to bucket 5, whose cell shows the range.
    const auto shared = Distribution(Codes({4, 1, 1, 1}), 4, Columns({"1111", "1111", "X111", "X111", "X111", "X111", "X111"}));
    EXPECT_EQ(shared.Classes.ClassCount[4][2], 1);  // "1111": two columns at 4
    EXPECT_EQ(shared.Classes.ClassCount[4][5], 1);  // "X111": five columns at 4
    const auto rows = cd::ResultRows(shared.Classes, shared.OutcomeCount, 4);
    EXPECT_EQ(rows[1].Cells[cd::ScoreColumn(4)], " 5");
    EXPECT_EQ(rows[2].Cells[cd::ScoreColumn(4)], " 2");
    EXPECT_EQ(rows[2].Cells[cd::ScoreColumn(3)], " 5");
}

// The full 11-match system: every outcome in class (11, 1) with the binomial counts, minima included
// though several of them pass 20,100 columns.
TEST(WinDistribution, FullElevenMatchSystem) {
    const std::vector<ForecastCode> forecast(11, ForecastCode::Triple);
    const auto columns = FullSystem(core::analysis::CoveredOutcomes(forecast, 11));
    ASSERT_EQ(columns.Count(), 177147u);
    const auto run = Distribution(forecast, 11, columns);
    const int32_t expected[12] = {2048, 11264, 28160, 42240, 42240, 29568, 14784, 5280, 1320, 220, 22, 1};
    EXPECT_EQ(run.Classes.ClassCount[11][1], 177147);
    for (int p = 0; p <= 11; ++p) {
        EXPECT_EQ(run.Classes.ClassMaxCounts[11][1][p], expected[p]) << p;
        EXPECT_EQ(run.Classes.ClassMinCounts[11][1][p], expected[p]) << p;
    }
    const auto rows = cd::ResultRows(run.Classes, run.OutcomeCount, 11);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].Cells[cd::ScoreColumn(4)], " 42240");
    EXPECT_EQ(rows[1].Cells[cd::kShareColumn], "100,000");
    EXPECT_EQ(rows[2].Cells[cd::ScoreColumn(11)], "100,000");
}

// A class whose counts at a score differ between outcomes shows the range; an outcome on which
// every column scores 0 joins no class, so the totals fall short of 100.
TEST(WinDistribution, RangesAndOutcomesWithoutTopScore) {
    const auto run = Distribution(Codes({0, 0, 0, 0}), 4, Columns({"1111"}));
    EXPECT_EQ(run.OutcomeCount, 81);
    const int32_t perTop[5] = {16, 32, 24, 8, 1};
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(run.Classes.ClassCount[t][1], perTop[t]);
    const auto rows = cd::ResultRows(run.Classes, run.OutcomeCount, 4);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[5].Cells[cd::ScoreColumn(1)], "39,506");  // 32 of 81
    EXPECT_EQ(rows[4].Cells[cd::kShareColumn], "39,506");
    // "1111" and "X111" both in class (4, 1): 11XX scores 2 on the first, 1 on the second.
    const auto twoOutcomes = Distribution(Codes({4, 1, 1, 1}), 4, Columns({"1111", "X111", "11XX"}));
    const auto r = cd::ResultRows(twoOutcomes.Classes, twoOutcomes.OutcomeCount, 4);
    EXPECT_EQ(r[1].Cells[cd::ScoreColumn(3)], " 1");
    EXPECT_EQ(r[1].Cells[cd::ScoreColumn(2)], " 0-1");
    EXPECT_EQ(r[1].Cells[cd::ScoreColumn(1)], " 0-1");
}

// The update comes when the tick passes the threshold of the match count; the tick keeps its
// remainder into the next run; a stop at an update drops the run.
TEST(WinDistribution, ProgressRhythmAndStop) {
    struct Rhythm { int matches; int threshold; };
    const Rhythm rhythms[] = {{14, 10}, {13, 20}, {12, 30}, {11, 40}, {9, 60}, {8, 70}, {6, 90}, {5, 100}, {4, 100}, {3, 100}};
    for (const auto& r : rhythms) EXPECT_EQ(cd::ProgressThreshold(r.matches), r.threshold) << r.matches;

    const std::vector<ForecastCode> forecast(8, ForecastCode::Triple);  // 6561 outcomes
    const auto columns = Columns({"11111111"});
    std::vector<double> widths;
    int32_t tick = 0;
    (void)Distribution(forecast, 8, columns, &tick, [&](double w) { return widths.push_back(w), true; });
    ASSERT_EQ(widths.size(), 92u);  // after outcomes 71, 142 .. 6532
    EXPECT_NEAR(widths.back(), 6532 * 0.29 / 6561 * 7560, 1e-9);
    EXPECT_EQ(tick, 6561 - 6532);
    widths.clear();
    (void)Distribution(forecast, 8, columns, &tick, [&](double w) { return widths.push_back(w), true; });
    EXPECT_NEAR(widths.front(), (71 - 29) * 0.29 / 6561 * 7560, 1e-9);

    // Four matches all "1X2" never reach an update in a new window: 81 outcomes, no yield.
    int32_t fresh = 0;
    int updates = 0;
    (void)Distribution(Codes({0, 0, 0, 0}), 4, Columns({"1111"}), &fresh, [&](double) { return ++updates, true; });
    EXPECT_EQ(updates, 0);

    tick = 0;
    const auto stopped = Distribution(forecast, 8, columns, &tick, [](double) { return false; });
    EXPECT_EQ(stopped.End, core::analysis::WalkEnd::Stopped);
    EXPECT_EQ(stopped.OutcomeCount, 71);
}

TEST(WinDistribution, CountAndShareTexts) {
    EXPECT_EQ(cd::CountText(7, 7), " 7");
    EXPECT_EQ(cd::CountText(3, 12), " 3-12");
    EXPECT_EQ(cd::ShareText(100.0 / 3), "33,333");
    EXPECT_EQ(cd::ShareText(5.5), "05,500");
    EXPECT_EQ(cd::ShareText(100), "100,000");
    EXPECT_EQ(cd::ShareText(0), "00,000");
    const auto header = cd::HeaderTexts();
    EXPECT_EQ(header[2], "14");
    EXPECT_EQ(header[15], "1");
    EXPECT_EQ(header[16], "Per%");
}

// The grid rows of a result with `classes` class rows (first top score 1, five classes a score).
std::vector<cd::GridRow> ResultOfClasses(int classes) {
    cd::ClassTable table;
    for (int i = 0; i < classes; ++i) {
        core::analysis::ScoreHistogram h{};
        h[static_cast<std::size_t>(1 + i / 5)] = i % 5 == 4 ? 6 : i % 5 + 1;
        table.Classify(h, 14);
    }
    return cd::ResultRows(table, classes, 14);
}

// A result of up to 50 grid rows is cached and comes back with its kinds and labels; a larger one
// (up to 74 rows at 14 matches) stores nothing and leaves the earlier table as it was; a damaged
// count reads as nothing cached.
TEST(WinDistribution, CacheKeepsResultsOfFiftyRowsAtMost) {
    const auto rows = ResultOfClasses(46);
    ASSERT_EQ(rows.size(), 49u);  // 50 grid rows with the header
    auto table = std::make_unique<cd::Table>();
    (*table)[50][3] = "old";
    cd::StoreResult(*table, rows);
    EXPECT_EQ((*table)[1][0], "50");
    EXPECT_EQ((*table)[50][3], "old") << "rows beyond the result stay";
    const auto back = cd::RestoreResult(*table);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ((*back)[r].Kind, rows[r].Kind) << r;
        EXPECT_EQ((*back)[r].Cells, rows[r].Cells) << r;
    }
    EXPECT_EQ((*back)[47].Cells[0], "Per.%");

    for (const int classes : {47, 70}) {
        const auto large = ResultOfClasses(classes);
        ASSERT_EQ(large.size(), static_cast<std::size_t>(classes) + 3);
        const auto before = *table;
        cd::StoreResult(*table, large);
        EXPECT_EQ(*table, before) << classes << " classes: shown, not stored";
    }
    auto empty = std::make_unique<cd::Table>();
    cd::StoreResult(*empty, ResultOfClasses(70));
    EXPECT_FALSE(cd::RestoreResult(*empty)) << "the next opening computes again";

    for (const char* damaged : {"", "x", "3", "999", "-5"}) {
        (*table)[1][0] = damaged;
        EXPECT_FALSE(cd::RestoreResult(*table)) << damaged;
    }
}

// ---- the win graph -------------------------------------------------------------------------------

TEST(WinGraph, BarsAndLabels) {
    const cg::Bar full = cg::ScoreBar(1, 1);
    EXPECT_EQ(full.Height, 3500);
    EXPECT_EQ(full.Top, 800);
    EXPECT_EQ(full.Label, "100,000");
    const cg::Bar none = cg::ScoreBar(0, 3);
    EXPECT_EQ(none.Height, 0);
    EXPECT_EQ(none.Label, "000,000");
    EXPECT_EQ(cg::ScoreBar(1, 3).Label, "033,333");
    EXPECT_EQ(cg::ScoreBar(1, 3).Height, 1167);
    EXPECT_EQ(cg::ScoreBar(1, 8).Height, 438);  // 437.5 rounds to the even neighbour
}

// The best score of each outcome, counted; every column of a full system is a covered outcome, so
// the share of N is all; the refresh rhythm follows the column count.
TEST(WinGraph, CountsAndRefreshRhythm) {
    const auto oneColumn = Columns({"1111"});
    int refreshes = 0;
    const auto run = cg::ComputeBestScoreGraph(Codes({0, 0, 0, 0}), 4, oneColumn, 1, [&](int, int64_t, int64_t) {
        return ++refreshes, true;
    });
    EXPECT_EQ(run.End, core::analysis::WalkEnd::Completed);
    const int64_t expected[5] = {16, 32, 24, 8, 1};
    for (int s = 0; s <= 4; ++s) EXPECT_EQ(run.Counts[s], expected[s]);
    EXPECT_EQ(refreshes, 0);  // one column: a refresh every 5000 outcomes

    const std::vector<ForecastCode> forecast(9, ForecastCode::Triple);
    const auto full = FullSystem(core::analysis::CoveredOutcomes(forecast, 9));
    std::vector<int> bests;
    const auto fullRun = cg::ComputeBestScoreGraph(forecast, 9, full, static_cast<int32_t>(full.Count()), [&](int best, int64_t count, int64_t) {
        bests.push_back(best);
        return count < 100;  // cancelled at the 100th
    });
    EXPECT_EQ(fullRun.End, core::analysis::WalkEnd::Stopped);
    EXPECT_EQ(bests.size(), 100u);  // 19,683 columns: a refresh after every outcome

    const auto fiveK = cg::ComputeBestScoreGraph(forecast, 9, full, 4999, [&](int, int64_t, int64_t) { return true; });
    EXPECT_EQ(fiveK.Counts[9], 4999);
}

// A completed run is cached as texts and shown again; a graph of any match count comes back, and an
// empty cache gives nothing.
TEST(WinGraph, CacheRoundTrip) {
    const auto run = cg::ComputeBestScoreGraph(Codes({1, 1, 4}), 3, Columns({"111"}), 1, {});
    auto cache = std::make_unique<cg::Cache>();
    EXPECT_FALSE(cg::RestoreBars(*cache));
    cg::StoreBars(*cache, run, 3);
    EXPECT_EQ((*cache)[0][3], "050,000");
    EXPECT_EQ((*cache)[1][3], " 2550");
    EXPECT_EQ((*cache)[2][3], " 1750");
    const auto bars = cg::RestoreBars(*cache);
    ASSERT_TRUE(bars);
    EXPECT_EQ((*bars)[2].Height, 1750);
    EXPECT_EQ((*bars)[4].Top, 0);  // never written: no bar
}

}  // namespace
