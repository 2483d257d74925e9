// The system a start, a "Nuovo", a save and load and a switch of the match count leave behind: one
// and the same at every count, and the empty system keeps every column of its forecast.
#include <gtest/gtest.h>

#include <fstream>

#include "../printing/ReportLines.h"
#include "SystemFixture.h"
#include "core/analysis/ConditionReplay.h"
#include "core/check/ConditionCheck.h"
#include "core/engine/Expansion.h"
#include "core/engine/ReferenceWalk.h"
#include "core/program/StartUp.h"
#include "core/program/SystemInPlay.h"
#include "core/system/Il9Options.h"
#include "core/system/SystemFile.h"

namespace {

using core::CurrentSystem;

// The program as it starts with `count` matches in its settings.
CurrentSystem StartedAt(int count) {
    systemtest::TempProgram t;
    std::ofstream(t.program.PathOf("enal/numingioco.txt"), std::ios::binary) << " " << count << " \r\n";
    core::StartUp::ApplyStartValues(t.program);
    (void)core::StartUp::ReadSettingsAndApplyMatchCount(t.program);
    EXPECT_EQ(t.program.system.MatchCount, count);
    return t.program.system;
}

// "Nuovo" over a system with every table set.
void ResetAt(core::Program& program, int count) {
    systemtest::FillEverything(program.system);
    program.system.MatchCount = count;
    program.system.ColumnsUnsaved = true;
    core::StartUp::ResetSystem(program);
}

// The members a reset keeps (the name and description, the unsaved mark, the level kinds, the link
// and frame totals, the AND/OR points range and letters, the position sums' bounds) hold what the
// system had before: they are taken over from `from`, so that what is compared is what the start,
// the reset and the load give. So is the number of match rows of an empty column store, which
// whatever fills it (an expansion, a load, an import) sizes first.
CurrentSystem Aligned(CurrentSystem s, const CurrentSystem& from) {
    s.SystemName = from.SystemName;
    s.SystemDescription = from.SystemDescription;
    s.ColumnsUnsaved = from.ColumnsUnsaved;
    if (s.SystemColumnCount == 0 && from.SystemColumnCount == 0) s.SystemColumns.SetRows(from.SystemColumns.Rows());
    s.ConditionLevels = from.ConditionLevels;
    s.LinkTotalErrorsMin = from.LinkTotalErrorsMin;
    s.LinkTotalErrorsMax = from.LinkTotalErrorsMax;
    s.WrongLinksMin = from.WrongLinksMin;
    s.WrongLinksMax = from.WrongLinksMax;
    s.WrongPointFramesMin = from.WrongPointFramesMin;
    s.WrongPointFramesMax = from.WrongPointFramesMax;
    s.QuadroPointsMin = from.QuadroPointsMin;
    s.QuadroPointsMax = from.QuadroPointsMax;
    s.QuadroLetters = from.QuadroLetters;
    s.PositionSumLow = from.PositionSumLow;
    s.PositionSumHigh = from.PositionSumHigh;
    // A loaded system has been read (its columns, none here, are in place).
    s.ColumnsPresent = from.ColumnsPresent;
    return s;
}

// Every member equal; on a difference, the first line where the two systems' files differ says where.
// The count of the full system is taken as the forecast window computes it at every showing.
void ExpectSameSystem(CurrentSystem got, CurrentSystem want, const std::string& how) {
    got.FullColumnCount = core::FullColumnCountOf(got);
    want.FullColumnCount = core::FullColumnCountOf(want);
    if (got == want) return;
    const auto a = core::text::SplitLines(core::SystemFile::Write(got, false));
    const auto b = core::text::SplitLines(core::SystemFile::Write(want, false));
    std::size_t line = 0;
    while (line < a.size() && line < b.size() && a[line] == b[line]) ++line;
    ADD_FAILURE() << how << ": the systems differ"
                  << (line < a.size() || line < b.size()
                          ? " from line " + std::to_string(line + 1) + " of the system file: \"" + (line < a.size() ? a[line] : "") +
                                "\" against \"" + (line < b.size() ? b[line] : "") + "\""
                          : " in a member the system file does not hold")
                  << "; columns " << got.SystemColumnCount << "/" << want.SystemColumnCount << ", read " << got.ColumnsPresent << "/"
                  << want.ColumnsPresent;
}

TEST(SystemDefaults, StartResetLoadAndSwitchLeaveTheSameSystemAtEveryCount) {
    const int counts[] = {3, 13, 14};
    for (int n : counts) {
        SCOPED_TRACE(testing::Message() << n << " matches");
        const CurrentSystem started = StartedAt(n);

        systemtest::TempProgram reset;
        ResetAt(reset.program, n);
        ExpectSameSystem(Aligned(reset.program.system, started), started, "reset");

        // Saved, then loaded over a system with every table set.
        ASSERT_TRUE(core::CaricaSistema::SaveSystem(reset.program, reset.program.system, reset.program.systemRun, reset.program.settings));
        systemtest::FillEverything(reset.program.system);
        reset.program.system.MatchCount = n == 14 ? 3 : 14;
        const auto loaded = core::CaricaSistema::LoadSystem(reset.program);
        ASSERT_FALSE(loaded.refused) << loaded.message;
        ExpectSameSystem(Aligned(reset.program.system, started), started, "save and load");

        for (int from : counts) {
            if (from == n) continue;
            SCOPED_TRACE(testing::Message() << "switched from " << from);
            systemtest::TempProgram switched;
            ResetAt(switched.program, from);
            (void)core::Pronostico::SwitchMatchCount(switched.program, n);
            auto& s = switched.program.system;
            if (!core::PlaysIl9(from) && core::PlaysIl9(n)) {
                // A rise of the count leaves the "il 9" options as the lower count left them: none,
                // which plays "il 9" no more than the start's (only 2 plays it).
                EXPECT_EQ(s.Il9Participation, 0);
                EXPECT_EQ(s.Il9OncePerEqualColumns, 0);
                s.Il9Participation = started.Il9Participation;
                s.Il9OncePerEqualColumns = started.Il9OncePerEqualColumns;
            }
            ExpectSameSystem(Aligned(s, started), started, "reset and switch");
        }
    }
}

// After "Nuovo" at any count, in play at 14 matches: three triples and one filter column "1" that
// accepts every points count keep all 27 columns, in the expansion, the condition check of the
// winning column the filter column equals, the replay of that result and the system report.
TEST(SystemDefaults, AnEmptiedSystemSetsNoEqualPointsLimitAtAnyCount) {
    for (int n : {3, 13, 14}) {
        SCOPED_TRACE(testing::Message() << "\"Nuovo\" at " << n << " matches");
        systemtest::TempProgram t;
        ResetAt(t.program, n);
        if (n != 14) (void)core::Pronostico::SwitchMatchCount(t.program, 14);
        auto& s = t.program.system;
        ASSERT_EQ(s.MatchCount, 14);
        for (int m = 0; m < 11; ++m) s.Forecast[static_cast<std::size_t>(m)] = core::ForecastCode::One;
        s.FilterColumnCount = 1;
        for (int m = 1; m <= 14; ++m) s.FilterColumns[1][static_cast<std::size_t>(m)] = 1;
        s.FilterColumnPointsAccepted[1].fill(1);
        s.ConditionActive[100] = 1;

        const core::ExpansionInputs in = core::BuildExpansionInputs(s, {});
        EXPECT_EQ(core::ReferenceExpand(in, {}, nullptr).Kept.size(), 27u);
        EXPECT_EQ(core::FastExpand(in, {}, nullptr, 1).Kept.size(), 27u);

        core::Spoglio::ConditionCheckInput check;
        check.System = &s;
        for (int m = 1; m <= 14; ++m) check.WinningBits[static_cast<std::size_t>(m)] = 1;
        for (const auto& row : core::Spoglio::CheckConditions(check).Rows) EXPECT_FALSE(row.Failed) << row.Caption << " " << row.Value;

        core::RendimentoCondizione::ReplayRun replay(s, {}, 1);
        replay.ReplayResult("11111111111111");
        EXPECT_EQ(replay.Tally().AllConditionsPassedCount, 1);

        vrel_test::ReportLines canvas;
        core::StampaTabulato::ReportState state;
        state.ReportPreview = &canvas;
        for (const auto& section : core::StampaTabulato::ReportSections())
            if (section.Name == "Somma punti uguali") section.Print(state, t.program, {});
        EXPECT_EQ(canvas.texts, std::vector<std::string>{}) << "no limit is listed";
    }
}

}  // namespace
