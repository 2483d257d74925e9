#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "../app/TempProgram.h"
#include "../engine/ExpansionTestSupport.h"
#include "../engine/RandomSystems.h"
#include "core/analysis/ColumnForecast.h"
#include "core/engine/Runner.h"
#include "core/runs/Runs.h"

using namespace core;
namespace cp = core::CalcoloPrevisione;

namespace {

std::string Text(const cp::SampleColumn& c, int n) {
    std::string t;
    for (int m = 1; m <= n; ++m) t += c[static_cast<std::size_t>(m)] == 1 ? '1' : c[static_cast<std::size_t>(m)] == 2 ? 'X' : '2';
    return t;
}

// Every sampled column is judged as the literal expansion judges it: it passes exactly when the
// expansion keeps it. The parallel test gives the literal verdicts, and the draw is the same each run.
TEST(ColumnForecast, SampleVerdictsAreTheExpansionsOnRandomSystemsAtEveryMatchCount) {
    std::mt19937 rng(31);
    int passedSome = 0, rejectedSome = 0;
    for (int n = 3; n <= 14; ++n)
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE(testing::Message() << "matches " << n << " round " << round);
            CurrentSystem s;
            expansiontest::RandomSystem(s, n, rng);
            ExpansionEnvironment env;
            expansiontest::RandomWholeColumnTests(s, env, n, rng);
            s.ColumnDifference = 0;  // the distance between kept columns is no test of one column
            const ExpansionInputs in = BuildExpansionInputs(s, env);
            std::set<std::string> kept;
            for (const std::string& t : expansiontest::KeptText(ReferenceExpand(in, {}, nullptr), n)) kept.insert(t);
            const auto sample = cp::DrawSample(in);
            ASSERT_EQ(sample.size(), 3000u);
            EXPECT_EQ(cp::DrawSample(in), sample);
            const cp::SampleTest literal = cp::TestSampleLiteral(in, sample, {}, nullptr);
            for (std::size_t k = 0; k < sample.size(); ++k) {
                const std::string t = Text(sample[k], n);
                for (int m = 1; m <= n; ++m) {
                    const uint8_t sign = sample[k][static_cast<std::size_t>(m)];
                    const auto& allowed = in.Signs[static_cast<std::size_t>(m)];
                    ASSERT_NE(std::find(allowed.begin(), allowed.begin() + in.SignCount[static_cast<std::size_t>(m)], sign),
                              allowed.begin() + in.SignCount[static_cast<std::size_t>(m)]) << t;
                }
                ASSERT_EQ(literal.Passed[k] != 0, kept.contains(t)) << t;
            }
            for (int threads : {1, 3}) EXPECT_EQ(cp::TestSample(in, sample, {}, nullptr, threads).Passed, literal.Passed);
            const auto passes = std::count(literal.Passed.begin(), literal.Passed.end(), 1);
            passedSome += passes > 0;
            rejectedSome += passes < 3000;
        }
    EXPECT_GT(passedSome, 10);
    EXPECT_GT(rejectedSome, 20);
}

TEST(ColumnForecast, EveryAllowedSignIsDrawnAboutEqually) {
    CurrentSystem s;
    expansiontest::SetForecast(s, "TX21121212TTTT");
    s.Forecast[3] = ForecastCode::OneDraw;
    const auto sample = cp::DrawSample(BuildExpansionInputs(s, {}));
    std::array<std::array<int, 5>, 15> counts{};
    for (const auto& c : sample)
        for (int m = 1; m <= 14; ++m) ++counts[static_cast<std::size_t>(m)][c[static_cast<std::size_t>(m)]];
    EXPECT_EQ(counts[2][2], 3000);
    EXPECT_EQ(counts[3][4], 3000);
    EXPECT_EQ(counts[4][1] + counts[4][2], 3000);
    EXPECT_NEAR(counts[4][1], 1500, 150);
    for (int sign : {1, 2, 4}) EXPECT_NEAR(counts[1][static_cast<std::size_t>(sign)], 1000, 120) << sign;
}

// Filter columns make the run yield every 401st evaluation, the same number of times on every core;
// a stop raised in a yield ends the run.
TEST(ColumnForecast, YieldsAtTheFilterColumnRhythmAndStops) {
    CurrentSystem s;
    expansiontest::SetTriples(s, 5);
    s.ConditionActive[100] = 1;
    s.FilterColumnCount = 2;
    s.FilterColumns.assign(3, {});
    for (int c = 1; c <= 2; ++c)
        for (int m = 1; m <= 5; ++m) s.FilterColumns[static_cast<std::size_t>(c)][static_cast<std::size_t>(m)] = 7;
    const ExpansionInputs in = BuildExpansionInputs(s, {});
    ASSERT_EQ(static_cast<int>(in.FilterColumnMatches.size()) - 1, 2);
    const auto sample = cp::DrawSample(in);
    int literalYields = 0, parallelYields = 0;
    (void)cp::TestSampleLiteral(in, sample, [&] { ++literalYields; }, nullptr);
    (void)cp::TestSample(in, sample, [&] { ++parallelYields; }, nullptr, 3);
    EXPECT_EQ(literalYields, 6000 / 401);
    EXPECT_EQ(parallelYields, literalYields);

    int32_t stop = 0;
    const cp::SampleTest stopped = cp::TestSample(in, sample, [&] { stop = 1; }, &stop, 3);
    EXPECT_TRUE(stopped.Stopped);
    EXPECT_EQ(cp::TestSampleLiteral(in, sample, {}, nullptr).Stopped, false);
}

TEST(ColumnForecast, ScalingAndStatusText) {
    struct Case { int64_t full; int32_t passes; int32_t estimate; };
    const Case cases[] = {
        {1, 3000, 1}, {2, 1, 0}, {1594323, 3000, 1594323}, {1594323, 1, 531},
        {1500, 1, 0}, {1500, 3, 2}, {1500, 5, 2}, {1500, 7, 4},  // halves go to the even neighbour
        {4782969, 3000, 4782969},                                // the float ratio never lifts it past the full size
    };
    for (const Case& c : cases) EXPECT_EQ(cp::ScaleEstimate(c.full, c.passes), c.estimate) << c.full << " " << c.passes;
    EXPECT_EQ(cp::StatusText(0, 0), "Previsione Colonne = 0");
    EXPECT_EQ(cp::StatusText(0, 1), "Previsione Colonne =  0");
    EXPECT_EQ(cp::StatusText(531, 1), "Previsione Colonne =  531");
}

void WriteRankFiles(const vrel_test::TempProgram& t, int n) {
    auto values = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += std::string(" ") + (i % 3 == 0 ? "1" : i % 3 == 1 ? "2" : "4") + " \r\n";
        return text;
    };
    const std::string folder = paths::DataFolderName(n) + "/";
    t.Write(folder + "ter.ter", values(39 + 81));
    t.Write(folder + "terf3.ter", values(13 * 27));
    t.Write(folder + "terf4.ter", values(13 * 81));
}

// The whole estimate through the runner: guards, the kept sample, the status, the user's limits.
TEST(ColumnForecast, EstimateThroughTheRunner) {
    vrel_test::TempProgram t("forecast_estimate");
    Program& p = t.program;
    WriteRankFiles(t, 7);
    expansiontest::SetForecast(p.system, "TTT1X2T");
    p.flags.ForecastComplete = 1;
    p.system.QuadroGuessedMax[3] = 10000;  // a real limit of 10000 stays one
    std::vector<std::string> status;
    std::vector<ExpansionErrorBox> errors;
    cp::ForecastHooks hooks;
    hooks.ShowStatus = [&](Program&, const std::string& text) { status.push_back(text); };
    hooks.ShowError = [&](Program&, const ExpansionErrorBox& box) { errors.push_back(box); };
    // The runner calls the estimate itself and shows its status on panel 1.
    p.engine.Hooks.ShowStatus = [&](int panel, const std::string& text) {
        if (panel == 1) status.push_back(text);
    };
    p.engine.Hooks.ShowError = [&](const ExpansionErrorBox& box) { errors.push_back(box); };

    // Every column passes: the estimate is the full size and the sample is kept from row 1.
    Multiuso::RunColumnForecast(p);
    EXPECT_EQ(p.engine.ForecastColumnCount, 81);
    EXPECT_EQ(status.back(), "Previsione Colonne =  81");
    ASSERT_EQ(p.engine.ForecastSampleColumns.size(), 5003u);
    EXPECT_NE(p.engine.ForecastSampleColumns[3000][1], 0);
    EXPECT_EQ(p.engine.ForecastSampleColumns[3001][1], 0);
    EXPECT_EQ(p.system.QuadroGuessedMax[3], 10000);
    EXPECT_EQ(p.system.QuadroGuessedMax[4], 0);

    // Five "1" signs are refused: some columns pass, not all.
    expansiontest::AcceptOnly(p.system, 8, {1, 2, 3, 4});
    expansiontest::OpenWindows(p.system);
    const cp::ForecastOutcome some = cp::EstimateColumns(p, hooks);
    EXPECT_GT(some.PassCount, 0);
    EXPECT_LT(some.PassCount, 3000);
    EXPECT_EQ(p.engine.ForecastColumnCount, cp::ScaleEstimate(81, some.PassCount));
    EXPECT_EQ(cp::EstimateColumns(p, hooks).PassCount, some.PassCount);  // the same draw each run
    EXPECT_TRUE(errors.empty());

    // Nothing passes.
    expansiontest::AcceptOnly(p.system, 8, {0});  // match 4 always holds a "1"
    EXPECT_EQ(cp::EstimateColumns(p, hooks).PassCount, 0);
    EXPECT_EQ(status.back(), "Previsione Colonne = 0");
    EXPECT_EQ(p.engine.ForecastColumnCount, 0);
    p.system.ConditionActive[8] = 0;

    // The expansions the estimate does not serve.
    for (int guard = 0; guard < 3; ++guard) {
        Program& q = p;
        q.system.ExpansionMode = guard == 0 ? 2 : 1;
        q.system.ColumnDifference = guard == 1 ? 3 : 0;
        q.systemRun.ExpandFromColumnFile = guard == 2 ? 1 : 0;
        const cp::ForecastOutcome o = cp::EstimateColumns(q, hooks);
        EXPECT_FALSE(o.Sampled) << guard;
        EXPECT_EQ(q.engine.ForecastColumnCount, 0);
        EXPECT_EQ(status.back(), "Previsione Colonne = 0");
    }
    p.system.ExpansionMode = 1;
    p.system.ColumnDifference = 0;
    p.systemRun.ExpandFromColumnFile = 0;

    // A rank file that fails is reported and no count is made.
    EXPECT_EQ(cp::EstimateColumns(p, hooks).Estimate, 81);
    std::filesystem::remove(p.PathOf(paths::DataFolderName(7) + "/ter.ter"));
    const cp::ForecastOutcome failed = cp::EstimateColumns(p, hooks);
    EXPECT_TRUE(failed.Failed);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(p.engine.ForecastColumnCount, 0);
    EXPECT_EQ(status.back(), "Previsione Colonne = 0");
    t.Write(paths::DataFolderName(7) + "/ter.ter", " 1 \r\n");
    EXPECT_TRUE(cp::EstimateColumns(p, hooks).Failed);
    EXPECT_EQ(errors.back().Caption, "Errore sul Picchetto:");
}

}  // namespace
