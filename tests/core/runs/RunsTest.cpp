// The runners against a fake worker that yields like the real one: the lock, the status text, the
// quadro limits, the reduction, and the restart of a run when a condition changes during it.
#include <gtest/gtest.h>

#include <functional>

#include "core/app/Text.h"
#include "core/engine/RunEnd.h"
#include "core/program/Program.h"
#include "core/engine/Evaluators.h"
#include "core/engine/Runner.h"
#include "core/runs/Runs.h"

namespace M = core::Multiuso;

namespace {

// A program whose expansion and reduction workers are replaced by small lambdas that record what
// they see when they are called. The lambdas keep a pointer to this object and a reference to its
// program, so a FakeRun has to stay where it was built; a copy would still report to the first
// one.
struct FakeRun {
    core::Program program;
    int workerRuns = 0;
    int reductions = 0;
    int sounds = 0;
    std::vector<int32_t> conditionSeen;  // the condition value each run started with
    // Copied at the start of each run, because the runners change the interface again when the run
    // ends.
    std::vector<core::RunInterface> interfaceDuringRun;
    std::vector<int16_t> limitDuringRun;
    // Called at each of the worker's yields to the event queue (the user's actions arrive here).
    std::function<void(int run, int yield)> onYield;

    FakeRun() {
        auto& e = program.engine;
        // A complete forecast, immediate calculation and mode 1 (real calculation) are what the
        // runners need before they start the worker. Tests switch off one of them to see the run
        // refused.
        program.flags.ForecastComplete = 1;
        program.settings.ImmediateCalculation = 1;
        program.settings.RecalcMode = 1;
        program.system.MatchCount = 13;
        e.Workers.Expansion = [this, &p = program]() {
            ++workerRuns;
            // The worker clears the stop flag itself when it starts, so only a stop that arrives
            // at one of its yields ends the run.
            p.flags.StopCalculation = 0;
            conditionSeen.push_back(p.system.ConditionTable[8][3]);
            interfaceDuringRun.push_back(p.engine.Interface);
            limitDuringRun.push_back(p.system.QuadroGuessedMax[4]);
            for (int y = 1; y <= 3; ++y) {
                if (onYield) onYield(workerRuns, y);
                // A stopped run leaves before the accepted count is set, so a fresh program still
                // shows 0 columns afterwards.
                if (p.flags.StopCalculation > 0) return;
            }
            // The count carries the number of the run: 101 after the first, 102 after the second.
            // The status text thus tells which run's result is on display.
            p.system.AcceptedColumnCount = 100 + workerRuns;
        };
        e.Workers.GuaranteeReduction = [this, &p = program]() {
            ++reductions;
            // Far from the 101 of a plain run, so the status shows whether the reduced or the
            // accepted count was used.
            p.system.ReducedColumnCount = 40;
        };
        e.Hooks.PlayNotifySound = [this]() { ++sounds; };
    }
};

// The condition window with no optional callbacks; tests add the ones they want to count.
M::RecalculationWindow ConditionWindow() {
    M::RecalculationWindow w;
    w.FormCode = core::ConditionForm::Condizione;
    return w;
}

TEST(RunImmediateExpansion, LocksReportsAndUnlocks) {
    FakeRun f;
    // The runner takes its order to lock the menus from PendingName, which therefore has to be set
    // before the call.
    f.program.engine.PendingName = core::kLockMenus;
    // Zero stands for no limit. During the run it is replaced by 10000, which the worker records,
    // and afterwards it reads 0 again.
    f.program.system.QuadroGuessedMax[4] = 0;
    f.program.system.QuadroPointsMax[5] = 10000;  // a user's 10000 reads as no limit afterwards
    f.program.system.ConditionsModified = 1;
    f.program.engine.Interface.ConditionsModifiedVisible = true;
    f.program.settings.NotifyAtEnd = 1;
    M::RunImmediateExpansion(f.program);

    // An assertion that ends the test, since the next line reads the first recorded entry and
    // there would be none without a run.
    ASSERT_EQ(f.workerRuns, 1);
    const core::RunInterface& during = f.interfaceDuringRun[0];
    EXPECT_FALSE(during.MainMenusEnabled);
    EXPECT_FALSE(during.RunButtonsEnabled);
    EXPECT_TRUE(during.StopButtonVisible);
    EXPECT_FALSE(during.ConditionsWindowEnabled);
    EXPECT_FALSE(during.ToolbarEnabled);
    EXPECT_FALSE(during.ConditionsModifiedVisible);
    EXPECT_EQ(during.EliminatedColumnsText, "0");
    EXPECT_EQ(f.limitDuringRun[0], 10000);

    const core::RunInterface& after = f.program.engine.Interface;
    EXPECT_TRUE(after.MainMenusEnabled);
    EXPECT_TRUE(after.RunButtonsEnabled);
    EXPECT_TRUE(after.PicchettoButtonVisible);
    EXPECT_FALSE(after.StopButtonVisible);
    EXPECT_TRUE(after.ConditionsWindowEnabled);
    EXPECT_TRUE(after.ToolbarEnabled);
    // The first figure is the worker's 100 + 1, the second is Il9ColumnCount, still 0 here. The
    // two blanks after the equals sign are the text's own and the sign blank of the number.
    EXPECT_EQ(after.StatusPanel4, "Colonne finali =  101 + 0");
    EXPECT_EQ(f.program.system.ConditionsModified, 0);
    EXPECT_EQ(f.program.system.QuadroGuessedMax[4], 0);
    EXPECT_EQ(f.program.system.QuadroPointsMax[5], 0);
    EXPECT_EQ(f.program.flags.ExpansionRunning, 0);
    EXPECT_EQ(f.sounds, 1);
}

TEST(RunImmediateExpansion, WithoutBloccaTheMenusStayButAreEnabledAfter) {
    FakeRun f;
    // Set by hand before the run, to tell a button that the runner leaves alone from one it hides
    // at the start. The end of the run hides it in either case.
    f.program.engine.Interface.StopButtonVisible = true;
    M::RunImmediateExpansion(f.program);
    EXPECT_TRUE(f.interfaceDuringRun[0].MainMenusEnabled);
    EXPECT_TRUE(f.interfaceDuringRun[0].StopButtonVisible) << "untouched without Blocca";
    EXPECT_FALSE(f.interfaceDuringRun[0].ToolbarEnabled) << "the toolbar is always locked";
    EXPECT_FALSE(f.program.engine.Interface.StopButtonVisible);
}

// Both runners must return before their first effect: a run that had started would have set the
// eliminated count to "0" and written a status text.
TEST(RunImmediateExpansion, IncompleteForecastChangesNothing) {
    FakeRun f;
    f.program.flags.ForecastComplete = 0;
    f.program.system.QuadroGuessedMax[1] = 0;
    M::RunImmediateExpansion(f.program);
    M::RunColumnForecast(f.program);
    EXPECT_EQ(f.workerRuns, 0);
    EXPECT_EQ(f.program.engine.Interface.EliminatedColumnsText, "");
    EXPECT_EQ(f.program.engine.Interface.StatusPanel4, "");
}

// Each row fixes the mode, the message left by the run and whether it is stopped, then checks
// which count reaches the status. In mode 2 with no message the reduction runs and the status
// shows its 40 instead of 101. With "OK" in the message the reduction is skipped and the message
// is emptied. A stopped run skips the reduction too, but keeps its message.
TEST(RunImmediateExpansion, ReductionAndStatusCounts) {
    struct Case { const char* name; int32_t mode; const char* messageText; int32_t stop; int reductions; const char* status; const char* messageAfter; };
    const Case cases[] = {
        {"integral: no reduction", 1, "", 0, 0, "Colonne finali =  101 + 3", ""},
        {"reduced: the reduction runs", 2, "", 0, 1, "Colonne finali =  40 + 3", ""},
        {"a ready-made reduced system was built", 2, "OK", 0, 0, "Colonne finali =  101 + 3", ""},
        {"a stopped run is not reduced", 3, "OK", 1, 0, "Colonne finali =  0 + 3", "OK"},
    };
    for (const auto& c : cases) {
        FakeRun f;
        f.program.system.ExpansionMode = c.mode;
        f.program.system.Il9ColumnCount = 3;
        f.program.engine.MessageText = c.messageText;
        // Raised at the first yield, so the worker returns before it sets a count and the status
        // shows 0.
        if (c.stop) f.onYield = [&f](int, int) { f.program.flags.StopCalculation = 1; };
        M::RunImmediateExpansion(f.program);
        EXPECT_EQ(f.reductions, c.reductions) << c.name;
        EXPECT_EQ(f.program.engine.Interface.StatusPanel4, c.status) << c.name;
        EXPECT_EQ(f.program.engine.MessageText, c.messageAfter) << c.name;
    }
}

TEST(RunImmediateExpansion, EveryMatchCountHasAWorkerButOrthogonalModeRunsNone) {
    for (int n = 3; n <= 14; ++n) {
        FakeRun f;
        f.program.system.MatchCount = n;
        M::RunImmediateExpansion(f.program);
        EXPECT_EQ(f.workerRuns, 1) << n;
    }
    // Orthogonal mode starts no worker at all, yet the runner still ends in the usual way and
    // writes a status, with both counts at 0.
    FakeRun f;
    f.program.system.OrthogonalMode = 1;
    f.program.settings.ShowPicchettoMode = 1;
    M::RunImmediateExpansion(f.program);
    EXPECT_EQ(f.workerRuns, 0);
    EXPECT_EQ(f.program.engine.Interface.StatusPanel4, "Colonne finali =  0 + 0");
    EXPECT_FALSE(f.program.engine.Interface.SequeleButtonVisible);
}

// The program's own reduction after an expansion shows on the run display: its progress, its end,
// and then the bar leaves the forecast window's panel.
TEST(RunImmediateExpansion, TheReductionShowsOnTheRunDisplay) {
    FakeRun f;
    auto& s = f.program.system;
    s.MatchCount = 4;
    s.ExpansionMode = 2;
    // Without the fake, the program's own reduction has to do the work, on real columns supplied
    // by the worker below.
    f.program.engine.Workers.GuaranteeReduction = nullptr;
    f.program.engine.Workers.Expansion = [&f, &s] {
        f.program.flags.StopCalculation = 0;
        s.SystemColumns.Redim(15, 0);
        for (uint32_t c = 0; c < 81; ++c) {  // every column of four matches
            uint32_t packed = 0, rest = c;
            // Writes c in base 3 and stores each digit plus 1 in two bits, match 0 lowest. For c =
            // 5 the digits are 2, 1, 0, 0, the signs 3, 2, 1, 1, and the packed value is 3 + 8 +
            // 16 + 64 = 91. Running c from 0 to 80 gives each of the 81 columns once.
            for (int m = 0; m < 4; ++m, rest /= 3) packed |= (rest % 3 + 1) << (2 * m);
            s.SystemColumns.Append(packed);
        }
        s.SystemColumnCount = s.AcceptedColumnCount = 81;
    };
    std::vector<std::string> shown;
    auto& display = f.program.engine.Hooks;
    display.ShowProgress = [&](const core::ExpansionProgress& p) {
        // Calls that do not show the bar are left out, so the list holds only what the user would
        // see.
        if (p.shown) shown.push_back("progress");
    };
    display.Finished = [&](const core::FinishDisplay& finish) { shown.push_back("finished: " + finish.statusText); };
    display.HideProgress = [&] { shown.push_back("hidden"); };
    M::RunImmediateExpansion(f.program);
    ASSERT_GT(s.ReducedColumnCount, 0);
    // The exact size of the reduced system is left open; it must have columns, but fewer than the
    // 81 it started from.
    ASSERT_LT(s.ReducedColumnCount, 81);
    const std::string status = "Colonne finali = " + core::text::Str(static_cast<long long>(s.ReducedColumnCount)) + " + 0";
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], "progress");
    // The number of progress reports is not fixed, so the last two events are found from the end
    // of the list.
    EXPECT_EQ(shown[shown.size() - 2], "finished: " + status);
    EXPECT_EQ(shown.back(), "hidden");
    EXPECT_EQ(f.program.engine.Interface.StatusPanel4, status);
}

TEST(RecalculationLoop, AChangeDuringTheRunRunsAgainWithTheNewConditions) {
    FakeRun f;
    f.program.settings.NotifyAtEnd = 1;
    f.program.system.ConditionTable[8][3] = 1;
    const M::RecalculationWindow window = ConditionWindow();
    f.onYield = [&](int run, int yield) {
        // Limited to one yield of the first run. Without this guard the second run would also be
        // interrupted by an edit, and the loop would keep starting over.
        if (run == 1 && yield == 2) {
            // The user edits the condition: the window's handler re-enters the loop.
            f.program.system.ConditionTable[8][3] = 0;
            // The nested call does not run the worker itself. It makes the run in progress stop,
            // and the outer loop then starts the second run, which sees the condition at 0.
            M::ImmediateRecalculationLoop(f.program, window);
            EXPECT_EQ(f.program.flags.CalculationInProgress, 1);
            EXPECT_EQ(f.program.flags.ActiveConditionForm, 1) << "progress shows on the condition window";
        }
    };
    M::ImmediateRecalculationLoop(f.program, window);
    ASSERT_EQ(f.workerRuns, 2);
    // One entry for each run: the first started with the old value 1, the second with the edited
    // 0.
    EXPECT_EQ(f.conditionSeen, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(f.program.engine.Interface.StatusPanel4, "Colonne finali =  102 + 0") << "the second run's count stays";
    EXPECT_EQ(f.program.settings.ImmediateCalculation, 1);
    EXPECT_EQ(f.program.flags.CalculationInProgress, 0);
    EXPECT_EQ(f.program.flags.StopCalculation, 0);
    EXPECT_EQ(f.program.flags.ActiveConditionForm, 0);
    // The interrupted first run counts as well, although it never set a result.
    EXPECT_EQ(f.sounds, 2) << "a sound after each run";
    EXPECT_TRUE(f.interfaceDuringRun[0].MainMenusEnabled) << "a condition window's run does not lock the menus";
}

// A stop and an edit both end the worker at a yield, but after a stop no second run follows. Mode
// 2 is set to show that the partial result is not reduced either. Immediate calculation stays on,
// so a later edit can run again.
TEST(RecalculationLoop, TheStopButtonEndsTheLoopWithoutANewRun) {
    FakeRun f;
    f.program.system.ExpansionMode = 2;
    f.onYield = [&](int, int yield) {
        if (yield == 1) M::RequestStop(f.program.flags);
    };
    M::ImmediateRecalculationLoop(f.program, ConditionWindow());
    EXPECT_EQ(f.workerRuns, 1);
    EXPECT_EQ(f.reductions, 0);
    EXPECT_EQ(f.program.flags.AbortRequest, 0);
    EXPECT_EQ(f.program.settings.ImmediateCalculation, 1);
}

TEST(RecalculationLoop, ARunWithoutWorkerRunsOnceMoreAndStops) {
    FakeRun f;
    f.program.system.OrthogonalMode = 1;
    int runs = 0;
    M::RecalculationWindow w = ConditionWindow();
    // Called on each pass of the loop, so it counts passes even where no worker exists to count
    // runs.
    w.PrepareSlots = [&runs] { ++runs; };
    M::ImmediateRecalculationLoop(f.program, w);
    EXPECT_EQ(runs, 2);
}

// Mode 2 sends the loop to the estimate worker instead of the expansion. The limits are treated as
// in a real run: 0 becomes 10000 for the worker and reads 0 again afterwards.
TEST(RecalculationLoop, EstimateModeAndImmediateCalculationOff) {
    FakeRun f;
    int estimates = 0;
    f.program.engine.Workers.ColumnForecast = [&estimates, &p = f.program]() {
        ++estimates;
        EXPECT_EQ(p.system.QuadroPointsMax[20], 10000);
        // The fake has to clear the flag as the expansion worker does.
        p.flags.StopCalculation = 0;
    };
    f.program.settings.RecalcMode = 2;
    M::ImmediateRecalculationLoop(f.program, ConditionWindow());
    EXPECT_EQ(estimates, 1);
    EXPECT_EQ(f.workerRuns, 0);
    EXPECT_EQ(f.program.system.QuadroPointsMax[20], 0);

    // With immediate calculation off, the same call starts nothing: the estimate count stays at 1
    // from the first half, and the stop flag is left raised.
    f.program.settings.ImmediateCalculation = 0;
    M::ImmediateRecalculationLoop(f.program, ConditionWindow());
    EXPECT_EQ(estimates, 1);
    EXPECT_EQ(f.program.flags.StopCalculation, 1);
}

// Three calls on one program, so the run count is cumulative and must stay at 1 after the first.
// The first runs with the menus locked, the second only marks the system as changed because
// immediate calculation is off, and the third does nothing because the forecast is incomplete.
TEST(RecalculationLoop, ForecastWindowLocksAndMarksWhenOff) {
    FakeRun f;
    M::RecalculationWindow w;
    w.IsForecastWindow = true;
    M::ImmediateRecalculationLoop(f.program, w);
    ASSERT_EQ(f.workerRuns, 1);
    EXPECT_FALSE(f.interfaceDuringRun[0].MainMenusEnabled) << "the forecast window's run passes Blocca";
    EXPECT_EQ(f.program.engine.PendingName, "");

    f.program.settings.ImmediateCalculation = 0;
    f.program.system.ColumnsPresent = true;
    // Cleared first, so that the check after the call proves the loop raised it.
    f.program.system.SystemModified = false;
    M::ImmediateRecalculationLoop(f.program, w);
    EXPECT_EQ(f.workerRuns, 1);
    EXPECT_TRUE(f.program.system.SystemModified);
    EXPECT_EQ(f.program.system.ConditionsModified, 1);
    EXPECT_TRUE(f.program.engine.Interface.ConditionsModifiedVisible);

    f.program.flags.ForecastComplete = 0;
    f.program.settings.ImmediateCalculation = 1;
    M::ImmediateRecalculationLoop(f.program, w);
    EXPECT_EQ(f.workerRuns, 1);
    EXPECT_EQ(f.program.flags.StopCalculation, 0);
}

// An edit that leaves the forecast incomplete during the forecast window's own run re-enters the
// loop: it marks the change and stops the run, and the loop ends without running again.
TEST(RecalculationLoop, ForecastMadeIncompleteDuringTheRunStopsItWithoutANewRun) {
    FakeRun f;
    int marks = 0, passes = 0;
    f.program.engine.Hooks.RefreshConditionsGrid = [&marks] { ++marks; };
    M::RecalculationWindow w;
    w.IsForecastWindow = true;
    // Counts the passes of the outer loop; the nested call must not add one.
    w.ResetProgress = [&passes] { ++passes; };
    f.onYield = [&](int run, int yield) {
        if (run != 1 || yield != 1) return;
        // Has to come before the nested call, which decides by this flag between asking for
        // another run and only stopping the present one.
        f.program.flags.ForecastComplete = 0;
        M::ImmediateRecalculationLoop(f.program, w);
        EXPECT_EQ(f.program.flags.StopCalculation, 1) << "the run in progress stops";
        EXPECT_EQ(marks, 1);
    };
    M::ImmediateRecalculationLoop(f.program, w);
    EXPECT_EQ(f.workerRuns, 1);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(f.program.system.AcceptedColumnCount, 0) << "the run ended at its first yield";
    EXPECT_EQ(f.program.flags.StopCalculation, 0);
    EXPECT_EQ(f.program.flags.CalculationInProgress, 0);
    // The loop must leave the user's setting as it found it, even when it ends early.
    EXPECT_EQ(f.program.settings.ImmediateCalculation, 1);
    EXPECT_TRUE(f.program.engine.Interface.ConditionsWindowEnabled);
}

// The mark appears when the columns on hand no longer match the conditions. An immediate real
// calculation rebuilds them at once and needs no mark; an estimate builds none, so the mark is
// set. With calculation off it depends on columns being present, and without any an earlier mark
// is kept. In every case the system counts as modified and the grid is repainted once.
TEST(MarkConditionsModified, DependsOnImmediateRealCalculationAndColumns) {
    struct Case { const char* name; uint8_t immediate; int32_t mode; bool columns; uint8_t before; uint8_t after; bool label; };
    const Case cases[] = {
        {"immediate real calculation rebuilds at once", 1, 1, true, 0, 0, false},
        {"immediate estimate", 1, 2, true, 0, 1, true},
        {"off, with columns", 0, 1, true, 0, 1, true},
        {"off, no columns, not marked before", 0, 1, false, 0, 0, false},
        {"off, no columns, marked before", 0, 1, false, 1, 1, true},
    };
    for (const auto& c : cases) {
        core::Program p;
        int repaints = 0;
        p.engine.Hooks.RefreshConditionsGrid = [&repaints]() { ++repaints; };
        p.settings.ImmediateCalculation = c.immediate;
        p.settings.RecalcMode = c.mode;
        p.system.ColumnsPresent = c.columns;
        p.system.ConditionsModified = c.before;
        M::MarkConditionsModified(p.engine, p.system, p.settings);
        EXPECT_TRUE(p.system.SystemModified) << c.name;
        EXPECT_EQ(p.system.ConditionsModified, c.after) << c.name;
        EXPECT_EQ(p.engine.Interface.ConditionsModifiedVisible, c.label) << c.name;
        EXPECT_EQ(repaints, 1) << c.name;
    }
}

// The return value tells the caller whether to open the statistics window. The second call uses
// the same program with a stop at the first yield, so only the stop can account for the different
// answer.
TEST(RunDirectExpansion, AsksForTheStatisticsWindowOnlyAfterAFullRun) {
    FakeRun f;
    f.program.settings.ShowPicchettoMode = 3;
    EXPECT_TRUE(M::RunDirectExpansion(f.program));
    EXPECT_FALSE(f.interfaceDuringRun[0].MainMenusEnabled);
    EXPECT_EQ(f.program.engine.PendingName, "");
    f.onYield = [&f](int, int) { M::RequestStop(f.program.flags); };
    EXPECT_FALSE(M::RunDirectExpansion(f.program));
}

// "Imposta sistema" expands at once only when immediate real calculation is on and the dialog left
// changed settings; the run then locks the menus and the conditions list, and unlocks them.
TEST(RunAfterSettingsChanged, RunsOnlyForChangedSettingsUnderImmediateRealCalculation) {
    struct Case { const char* name; uint8_t immediate; std::string_view pending; int32_t mode; int runs; };
    const Case cases[] = {
        {"changed, immediate real calculation", 1, core::kSettingsChanged, 1, 1},
        {"nothing changed", 1, "", 1, 0},
        {"immediate calculation off", 0, core::kSettingsChanged, 1, 0},
        {"immediate estimate", 1, core::kSettingsChanged, 2, 0},
    };
    for (const auto& c : cases) {
        FakeRun f;
        f.program.settings.ShowPicchettoMode = 3;
        f.program.settings.ImmediateCalculation = c.immediate;
        f.program.settings.RecalcMode = c.mode;
        f.program.engine.PendingName = c.pending;
        const bool reload = M::RunAfterSettingsChanged(f.program);
        EXPECT_EQ(f.workerRuns, c.runs) << c.name;
        // The result asks the caller to reload, and must be true exactly when a run took place.
        EXPECT_EQ(reload, c.runs == 1) << c.name;
        // A run uses up the pending name. Where no run starts, it must stay as it was.
        EXPECT_EQ(f.program.engine.PendingName, c.runs == 1 ? "" : std::string(c.pending)) << c.name;
        EXPECT_TRUE(f.program.engine.Interface.ConditionsWindowEnabled) << c.name;
        // The recorded interface exists only if the worker ran; reading it in the other cases
        // would go past the end of an empty vector.
        if (c.runs == 1) {
            EXPECT_FALSE(f.interfaceDuringRun[0].MainMenusEnabled) << "the run passes Blocca";
            EXPECT_FALSE(f.interfaceDuringRun[0].ConditionsWindowEnabled);
        }
    }
    // A stopped run shows no new columns.
    FakeRun f;
    f.program.settings.ShowPicchettoMode = 3;
    f.program.engine.PendingName = core::kSettingsChanged;
    f.onYield = [&f](int, int) { M::RequestStop(f.program.flags); };
    EXPECT_FALSE(M::RunAfterSettingsChanged(f.program));
    EXPECT_EQ(f.workerRuns, 1);
}

}  // namespace

namespace {
// Fills condition row 8 and one delay, builds the registers from these tables, and measures a
// column made up entirely of sign 1.
TEST(ColumnContext, EvaluatesOverTheSystemsTables) {
    core::Program p;
    p.system.MatchCount = 14;
    p.system.ConditionTable[8] = {};
    p.system.ConditionTable[8][core::kCellPasso] = 1;
    // With the range 10 to 14 only five of the fourteen equal signs count: 14 - 10 + 1 = 5. A
    // measure that ignored the range would give 14.
    p.system.ConditionTable[8][core::kCellDa] = 10;
    p.system.ConditionTable[8][core::kCellA] = 14;
    p.tables.SignDelays[1][14] = 9;
    core::EvaluatorRegisters r = core::ColumnContextFor(p.system, p.tables);
    // Matches are numbered from 1 here, so the loop includes 14.
    for (int m = 1; m <= 14; ++m) core::Multiuso::SetSign(r, m, 1);
    EXPECT_EQ(core::CondizioniSvil::MeasureSlot(r, 8), 5) << "matches 10 to 14";
    EXPECT_EQ(core::CondizioniSvil::MeasureSlot(r, 121), 9) << "the delay of match 14";
}
}  // namespace
