// The counter-systems window's draws, stepping and runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/shop/CounterGeneration.h"

namespace {
namespace ss = core::StampaSingola;
using core::SpemiRid2::UniformSource;

// The thresholds are cumulative: B1 is where the share of "1" ends and B2 where that of "X" ends,
// so 45 and 30 become 45 and 75 and the remaining 25 fall to "2". All 14 entries are filled, even
// when fewer matches are in play.
ss::DrawPlan Plan(int matches, int p1, int pX) {
    ss::DrawPlan plan;
    plan.MatchCount = matches;
    for (int m = 0; m < 14; ++m) {
        plan.B1[m] = p1;
        plan.B2[m] = p1 + pX;
    }
    // Completion makes a filter column without an accepted count accept 0 presences, which is what
    // an empty column yields, so the unused columns do not reject a draw.
    ss::CompleteAcceptedPresences(plan);
    return plan;
}

TEST(CounterDraw, SignsFollowThePicchettoAndFitTheMatches) {
    UniformSource random(7);
    int rejections = 0;
    // Both thresholds stand at 100, so the base sign is "1" on each match. Sign codes are bits, 1
    // for "1", 2 for "X" and 4 for "2", which makes the expected double 1 + 2 = 3.
    auto plan = Plan(13, 100, 0);
    auto drawn = ss::DrawFilteredForecast(plan, 4, 0, random, rejections);
    ASSERT_TRUE(drawn);
    int doubles = 0;
    for (int m = 0; m < 13; ++m) {
        EXPECT_TRUE((*drawn)[m] == 1 || (*drawn)[m] == 3) << "base always 1, a double always adds X";
        doubles += (*drawn)[m] == 3;
    }
    EXPECT_EQ(doubles, 4);
    // Match 14 is not in play at 13 matches and stays 0, yet the text line keeps its 14
    // characters.
    EXPECT_EQ((*drawn)[13], 0);
    EXPECT_EQ(ss::PronoLine(*drawn).size(), 14u);

    // 3 doubles and 2 triples use up all five matches, so a single sign (1, 2 or 4) left on one of
    // them would mean that a double or triple was lost.
    plan = Plan(5, 40, 30);
    drawn = ss::DrawFilteredForecast(plan, 3, 2, random, rejections);
    ASSERT_TRUE(drawn);
    for (int m = 0; m < 5; ++m) EXPECT_TRUE((*drawn)[m] == 3 || (*drawn)[m] == 5 || (*drawn)[m] == 6 || (*drawn)[m] == 7);
}

TEST(CounterDraw, HopelessDrawsEndAndResetTheCounter) {
    UniformSource random(3);
    // Percentages 0, 0, 100: no match can ever take a double.
    auto plan = Plan(13, 0, 0);
    int rejections = 0;
    // A request that cannot be met has to come back empty instead of drawing forever. The counter
    // is passed in by the caller and must return to 0, or the next draw would start with the old
    // rejections.
    EXPECT_FALSE(ss::DrawFilteredForecast(plan, 1, 0, random, rejections));
    EXPECT_EQ(rejections, 0);
    // A filter no forecast passes: column A "1x2" everywhere accepting only 0 presences.
    plan = Plan(13, 40, 30);
    // The order matters: Plan completed the accepted counts while this column was still empty,
    // which left it accepting 0 alone. With 7 in each cell, whatever sign is drawn is a presence,
    // so the count is 13 and never 0.
    plan.Filter[0].fill(7);
    EXPECT_FALSE(ss::DrawFilteredForecast(plan, 0, 0, random, rejections));
    EXPECT_EQ(rejections, 0);
    EXPECT_FALSE(ss::DrawFilteredForecast(plan, 10, 4, random, rejections)) << "more signs than matches";
}

TEST(CounterDraw, PresencesAndTheirCompletion) {
    ss::DrawPlan plan;
    plan.MatchCount = 3;
    // Accepted is indexed by the number of presences first and the filter column second: column 1
    // accepts 2 presences. Completion therefore leaves column 1 alone and returns the four others,
    // each now accepting 0.
    plan.Accepted[2][1] = 1;
    EXPECT_EQ(ss::CompleteAcceptedPresences(plan), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(plan.Accepted[0][0], 1);
    EXPECT_EQ(plan.Accepted[0][1], 0);
    plan.Filter[0] = {1, 3, 7};
    plan.Filter[1] = {3, 3, 0};
    const ss::SlipColumn forecast{3, 3, 3};
    // A match is a presence when all its signs lie inside the cell. Forecast 3 against cells 1, 3
    // and 7 fails, passes and passes, giving 2; against 3, 3 and 0 it also gives 2, because an
    // empty cell counts nothing.
    const auto counts = ss::CountPresences(plan, forecast);
    EXPECT_EQ(counts[0], 2) << "1X is no presence in a cell 1";
    EXPECT_EQ(counts[1], 2);
    EXPECT_EQ(counts[2], 0);
}

TEST(CounterStepping, BoxesAndSlipColumnCorrection) {
    // The box reads fewest doubles, fewest triples, most doubles, most triples, and the next
    // argument is the least sum allowed. Triples run fastest; (1, 0), (1, 1) and (2, 0) are
    // skipped because they sum to less than 3, and after (3, 2) the stepping starts over at (1,
    // 2).
    ss::Stepper reduced({1, 0, 3, 2}, 3, 13);
    const std::vector<std::pair<int, int>> expected = {{1, 2}, {2, 1}, {2, 2}, {3, 0}, {3, 1}, {3, 2}, {1, 2}};
    for (const auto& e : expected) EXPECT_EQ(reduced.Next(), e);
    // With a least sum of 1 and triples starting at 1, the pair after (0, 2) is (1, 1): the
    // triples go back to their own minimum, not to 0.
    ss::Stepper integral({0, 1, 2, 2}, 1, 13);
    EXPECT_EQ(integral.Next(), (std::pair{0, 1}));
    EXPECT_EQ(integral.Next(), (std::pair{0, 2}));
    EXPECT_EQ(integral.Next(), (std::pair{1, 1}));
    ss::Stepper none({0, 0, 0, 0}, 3, 13);
    EXPECT_FALSE(none.Next()) << "a box without a usable combination ends at once";
    // The largest pair of this box is 1 + 1 = 2, still under the least sum of 3.
    EXPECT_FALSE(ss::HasUsableCombination({0, 0, 1, 1}, 3, 13));

    // {doubles, triples, moved triples, limit} -> corrected pair
    const struct {
        int d, t;
        bool triples;
        int limit;
        std::pair<int, int> expected;
        const char* why;
    } cases[] = {
        {7, 3, true, 9, {6, 3}, "the doubles give way"},
        {8, 2, false, 9, {8, 1}, "the triples give way"},
        {9, 0, false, 9, {9, 0}, "a pair that fits is left alone"},
        {9, 1, false, 8, {9, 0}, "the other gives one step only, even when the sum stays above"},
        {5, 4, true, 7, {4, 4}, "one step, not until the sum fits"},
        {9, 0, false, 8, {8, 0}, "with the other at 0 the moved bar steps back until the pair fits"},
        {0, 8, true, 5, {0, 5}, "the same for the triples"},
    };
    // The flag says which bar was moved, and the other one gives way first. A caller cannot take
    // the result as within the limit: 5 + 4 at limit 7 becomes 4 + 4, which is still 8.
    for (const auto& c : cases) EXPECT_EQ(ss::CorrectSlipColumn(c.d, c.t, c.triples, c.limit), c.expected) << c.why;
}

TEST(CounterRuns, SingleSlipsRepeatTheLineOfColumnsNotPlayed) {
    ss::RunInput in;
    in.Plan = Plan(13, 45, 30);
    in.Systems = 2;
    in.ColumnsPerSlip = 4;
    // One double makes 2 columns and one triple makes 3, hence the total of 5 below. Column 2 is
    // left off between them to show how a gap is handled.
    in.SlipColumns[0] = {true, 1, 0};
    in.SlipColumns[2] = {true, 0, 1};
    UniformSource random(11);
    const auto run = ss::GenerateSingleSlips(in, random);
    ASSERT_EQ(run.Systems.size(), 2u);
    EXPECT_EQ(run.SlipColumnTotal, 5);
    // Two slips of 4 lines each: columns not played take a line too, so each slip starts at a
    // fixed multiple of ColumnsPerSlip.
    ASSERT_EQ(run.Prono.size(), 8u);
    EXPECT_EQ(run.Prono[1], run.Prono[0]);
    EXPECT_EQ(run.Prono[3], run.Prono[2]);
    EXPECT_EQ(run.Systems[0].SlipColumns[1], ss::SlipColumn{});
    ss::GenerationSettings s;
    s.MatchCount = 13;
    s.ColumnsPerSlip = 4;
    const auto entries = ss::MakeEntries(s, run, 41);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].Row[0], "C42");
    // This number is the position of the last column in use, 3, and not how many are used: the gap
    // at column 2 leaves only two rows in the record.
    EXPECT_EQ(entries[0].Record.numbers[8], 3);
    EXPECT_EQ(entries[0].Record.rows.size(), 2u);

    in.Plan.Filter[0].fill(7);  // nothing passes
    EXPECT_TRUE(ss::GenerateSingleSlips(in, random).Exhausted);
}

// A ready-made file larger than its name (8 triples and 4 doubles: 6,480 columns under the name
// N6408) is counted, priced and numbered by what is written.
TEST(CounterRuns, AReadyMadeFileLargerThanItsNameIsCountedAsWritten) {
    ss::RunInput in;
    in.ProgramFolder = VREL_DATA;
    in.Plan = Plan(13, 45, 30);
    in.Systems = 1;
    // Equal minimum and maximum leave the single pair of 4 doubles and 8 triples to step through.
    in.Range = {4, 8, 4, 8};
    UniformSource random(5);
    const auto run = ss::GenerateReducedSystems(in, random);
    ASSERT_EQ(run.Systems.size(), 1u);
    EXPECT_EQ(run.Systems[0].Rows.size(), 6480u);
    ss::GenerationSettings s;
    s.MatchCount = 13;
    s.ColumnsPerSlip = 8;
    const auto e = ss::MakeEntries(s, run, 4).at(0);
    EXPECT_EQ(e.Record.rows.size(), 6480u);
    EXPECT_EQ(e.Record.numbers[2], 6480);
    EXPECT_EQ(e.Record.numbers[8], 6480);
    // 6,480 columns at 0,50 each cost 3.240,00, and at 8 columns a slip they fill 810 slips.
    EXPECT_EQ(e.Record.cost, "3.240,00");
    EXPECT_EQ(e.Row[2], "810");
    EXPECT_EQ(e.Row[3], "6480");
    EXPECT_EQ(e.Row[4], "3.240,00");
}

TEST(CounterRuns, ReducedSystemsComeFromTheCatalogueAndMissingOnesAreReported) {
    ss::RunInput in;
    in.ProgramFolder = VREL_DATA;
    in.Plan = Plan(13, 45, 30);
    in.Systems = 3;
    // The box holds two pairs, (3, 0) and (3, 1). Three systems take them in turn and return to
    // the first, so the system at index 1 is the one with a triple.
    in.Range = {3, 0, 3, 1};
    UniformSource random(5);
    auto run = ss::GenerateReducedSystems(in, random);
    ASSERT_EQ(run.Systems.size(), 3u);
    EXPECT_EQ(run.Systems[1].Triples, 1);
    for (const auto& sys : run.Systems) {
        for (const auto& row : sys.Rows)
            for (int m = 0; m < 13; ++m) EXPECT_EQ(row[m] & ~sys.Forecast[m], 0) << "a reduced column stays inside the forecast";
    }
    for (const auto& e : ss::MakeEntries(ss::GenerationSettings{}, run, 1))
        EXPECT_EQ(static_cast<long long>(e.Record.rows.size()), e.Record.numbers[2]);
    in.ProgramFolder = std::filesystem::temp_directory_path() / "vrel-no-catalogue";
    run = ss::GenerateReducedSystems(in, random);
    EXPECT_TRUE(run.Systems.empty());
    // Two pairs are reported although three systems were asked for.
    EXPECT_EQ(run.MissingSystems.size(), 2u);

    in.ProgramFolder = VREL_DATA;
    int calls = 0;
    // The callback asks for a stop on its second call. The two systems made by then are kept, so a
    // stopped run still has results to use.
    run = ss::GenerateIntegralSystems(in, random, [&calls] { return ++calls == 2; });
    EXPECT_TRUE(run.Stopped);
    EXPECT_EQ(run.Systems.size(), 2u);
}

}  // namespace

#include <unistd.h>

#include "core/app/Files.h"
#include "core/app/Text.h"
#include "core/shop/CounterSettings.h"

namespace {
TEST(CounterSettingsFile, SavedSettingsReloadAsSaved) {
    const auto root = std::filesystem::temp_directory_path() / ("vrel-finesta-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    const auto file = ss::SettingsPath(root);
    ss::WindowSettings s;
    s.SlipColumns[2] = {8, 1};
    s.SlipColumns[3] = {0, 8};
    s.SlipCount = 37;
    s.SlipColumnOn = {1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    s.Reduced = {2, 1, 6, 3};
    s.Integral = {0, 0, 10, 0};
    s.FilterTexts[1][4] = "1x";
    s.FilterTexts[4][12] = "1x2";
    // Match 14 is set on purpose while the file is saved at 13 matches, to show that the cell is
    // dropped both in the file and on reloading.
    s.FilterTexts[4][13] = "2";
    s.Accepted[0][2] = 1;
    s.Accepted[5][2] = 1;
    ASSERT_TRUE(ss::SaveWindowSettings(file, s, 13));
    const auto lines = core::text::SplitLines(core::files::ReadText(file, core::files::ReadBounds::PlayedRegister).value_or(""));
    ASSERT_EQ(lines.size(), 92u);
    EXPECT_EQ(lines[2], " 8  1 ");
    EXPECT_EQ(lines[17 + 14 * 4 + 13], "-") << "match 14 past 13 matches is written empty";
    // The accepted counts are written one line per filter column, with one digit for each presence
    // count from 0 to 14. This is column 2, which accepts 0 and 5 presences, so digits 1 and 6 are
    // set.
    EXPECT_EQ(lines[89], "100001000000000");

    const auto back = ss::LoadWindowSettings(file, 13);
    EXPECT_EQ(back.SlipColumns[2], (std::pair{8, 1})) << "8 doubles come back";
    EXPECT_EQ(back.SlipColumns[3], (std::pair{0, 8}));
    EXPECT_EQ(back.SlipCount, 37);
    EXPECT_EQ(back.SlipColumnOn, s.SlipColumnOn);
    EXPECT_EQ(back.Reduced.MaxD, 6);
    EXPECT_EQ(back.Integral.MaxD, 10);
    EXPECT_EQ(back.FilterTexts[1][4], "1x");
    EXPECT_EQ(back.FilterTexts[4][13], "");
    EXPECT_EQ(back.Accepted, s.Accepted);

    // Fewer matches at reopening: a 5 + 4 column at 7 matches gives way once, to 4 + 4, when its
    // triples are set; 9 doubles step back to 7 on their own while the triples stand at 0, and the
    // 2 triples then take one double more. A slip count of 150 becomes 1.
    s.SlipColumns[0] = {5, 4};
    s.SlipColumns[1] = {9, 2};
    s.SlipCount = 150;
    ASSERT_TRUE(ss::SaveWindowSettings(file, s, 13));
    const auto seven = ss::LoadWindowSettings(file, 7);
    EXPECT_EQ(seven.SlipColumns[0], (std::pair{4, 4}));
    EXPECT_EQ(seven.SlipColumns[1], (std::pair{6, 2}));
    EXPECT_EQ(seven.SlipCount, 1);
    EXPECT_EQ(seven.FilterTexts[4][12], "") << "cells past the match count are not loaded";
    std::filesystem::remove_all(root);
}
}  // namespace
