#include "core/runs/Runs.h"

#include <string>

#include "core/analysis/ColumnForecast.h"
#include "core/app/Paths.h"
#include "core/app/Text.h"
#include "core/engine/Expansion.h"
#include "core/engine/RunEnd.h"
#include "core/program/Program.h"
#include "core/shop/SwiluppoRid.h"

namespace core::Multiuso {
namespace {

std::string Count(int32_t count) { return text::Str(static_cast<long long>(count)); }

// One worker's run, told to the display from its beginning to its end.
class ShownRun {
public:
    ShownRun(const EngineHooks& display, std::string_view run) : display_(display) {
        if (display_.RunBegins) display_.RunBegins(run);
    }
    ~ShownRun() { Notify(display_.RunEnds); }
    ShownRun(const ShownRun&) = delete;
    ShownRun& operator=(const ShownRun&) = delete;

private:
    const EngineHooks& display_;
};

// A limit of 0 (no limit in the editor) must not stop a box during the run.
void OpenQuadroLimits(CurrentSystem& s) {
    for (int q = 1; q <= 20; ++q) {
        if (s.QuadroGuessedMax[static_cast<std::size_t>(q)] == 0) s.QuadroGuessedMax[static_cast<std::size_t>(q)] = kQuadroUnlimited;
        if (s.QuadroPointsMax[static_cast<std::size_t>(q)] == 0) s.QuadroPointsMax[static_cast<std::size_t>(q)] = kQuadroUnlimited;
    }
}
void CloseQuadroLimits(CurrentSystem& s) {
    for (int q = 1; q <= 20; ++q) {
        if (s.QuadroGuessedMax[static_cast<std::size_t>(q)] == kQuadroUnlimited) s.QuadroGuessedMax[static_cast<std::size_t>(q)] = 0;
        if (s.QuadroPointsMax[static_cast<std::size_t>(q)] == kQuadroUnlimited) s.QuadroPointsMax[static_cast<std::size_t>(q)] = 0;
    }
}

// The expansion of the forecast at the match count in play (every count 3 to 14): discards the old
// columns, tests each column, keeps those that pass. It sets StopCalculation to 0 when it starts,
// yields every 50,000 units of work (columns plus the weight of the heavy tests) and ends early at a
// yield that finds StopCalculation above 0.
void Expand(Program& p) {
    if (p.engine.Workers.Expansion) return p.engine.Workers.Expansion();
    const EngineHooks& display = p.engine.Hooks;
    const ShownRun shown(display, "Sviluppo");
    // The run discards the last run's columns at once: their count leaves the status bar with them.
    if (display.ShowStatus) display.ShowStatus(4, "Colonne finali = 0");
    RunExpansionWorker({p, p.system, p.systemRun, p.flags, p.engine, p.settings, p.tables, p.picchetto});
}

// The reduction of the expanded columns to the guarantee (the batch or the optimised algorithm, as
// OptimizedReduction chooses), shown on the expansion's panel.
void Reduce(Program& p) {
    if (p.engine.Workers.GuaranteeReduction) return p.engine.Workers.GuaranteeReduction();
    const EngineHooks& display = p.engine.Hooks;
    const ShownRun shown(display, "Riduzione");
    SwiluppoRid::ReductionDisplayHooks hooks;
    hooks.Progress = [&display](Program& program, const SwiluppoRid::ReductionProgress& at) {
        const ExpansionProgress shown = SwiluppoRid::ShowReductionProgress(program, at);
        if (display.ShowProgress) display.ShowProgress(shown);
        if (at.CountsToo) {
            if (display.ShowForecastLabel) display.ShowForecastLabel(3, Count(at.ReducedColumnCount));
            if (display.ShowStatus)
                display.ShowStatus(4, "Colonne finali = " + Count(at.ReducedColumnCount) + " +" + Count(program.system.Il9ColumnCount));
        }
    };
    hooks.Yield = [&display](Program&) { Notify(display.Yield); };
    hooks.Finished = [&display](Program&, const FinishDisplay& finish) {
        if (display.Finished) display.Finished(finish);
        Notify(display.HideProgress);
    };
    SwiluppoRid::RunReduction(p, hooks);
}

// The sampled estimate of the final column count: panel 1 and the forecast window's "Col. condizionate".
void Estimate(Program& p) {
    if (p.engine.Workers.ColumnForecast) return p.engine.Workers.ColumnForecast();
    const EngineHooks& display = p.engine.Hooks;
    const ShownRun shown(display, "Previsione");
    CalcoloPrevisione::ForecastHooks hooks;
    hooks.ShowStatus = [&display](Program&, const std::string& text) {
        if (display.ShowStatus) display.ShowStatus(1, text);
    };
    hooks.Yield = [&display](Program&) { Notify(display.Yield); };
    hooks.ShowError = [&display](Program&, const ExpansionErrorBox& error) {
        if (display.ShowError) display.ShowError(error);
    };
    hooks.ShowProgress = [&display](Program& program) {
        if (display.ShowForecastLabel) display.ShowForecastLabel(4, Count(program.engine.ForecastColumnCount));
    };
    // A failed estimate has been shown through ShowError, and this is the run's last step.
    (void)CalcoloPrevisione::EstimateColumns(p, hooks);
}

}  // namespace

void RunColumnForecast(Program& program) {
    CurrentSystem& system = program.system;
    CalculationFlags& flags = program.flags;
    if (flags.ForecastComplete == 0) return;
    // The user's limits come back exactly as they were: a box limit that really is 10000 must not
    // turn into "no limit" when the run closes the opened ones.
    const auto guessed = system.QuadroGuessedMax;
    const auto points = system.QuadroPointsMax;
    OpenQuadroLimits(system);
    Estimate(program);
    flags.ActiveConditionForm = 0;
    system.QuadroGuessedMax = guessed;
    system.QuadroPointsMax = points;
}

void RunImmediateExpansion(Program& program) {
    EngineState& engine = program.engine;
    CurrentSystem& s = program.system;
    CalculationFlags& flags = program.flags;
    const ProgramSettings& settings = program.settings;
    auto& ui = engine.Interface;
    if (flags.ForecastComplete == 0) return;
    OpenQuadroLimits(s);
    ui.EliminatedColumnsText = "0";
    if (engine.PendingName == core::kLockMenus) {
        ui.MainMenusEnabled = false;
        ui.RunButtonsEnabled = false;
        ui.PicchettoButtonVisible = false;
        ui.StopButtonVisible = true;
    }
    s.ConditionsModified = 0;
    ui.ConditionsWindowEnabled = false;
    ui.ConditionsModifiedVisible = false;
    ui.ToolbarEnabled = false;
    flags.ExpansionRunning = 1;
    Notify(engine.Hooks.InterfaceChanged);

    if (s.OrthogonalMode <= 0) {
        if (ShowsPicchetto(settings)) {
            ui.SequeleButtonVisible = true;
            Notify(engine.Hooks.InterfaceChanged);
        }
        // One worker serves every match count in play.
        if (s.MatchCount >= paths::kMinMatchCount && s.MatchCount <= paths::kMaxMatchCount) Expand(program);
        if (s.ExpansionMode > 1 && flags.StopCalculation == 0) {
            if (engine.MessageText != core::kReadyMadeBuilt) Reduce(program);
            engine.MessageText.clear();
        }
        ui.SequeleButtonVisible = false;
    }
    flags.ExpansionRunning = 0;
    const int32_t finalCount = s.ReducedColumnCount > 0 ? s.ReducedColumnCount : s.AcceptedColumnCount;
    ui.StatusPanel4 = "Colonne finali = " + text::Str(static_cast<long long>(finalCount)) + " +" + text::Str(static_cast<long long>(s.Il9ColumnCount));
    flags.ActiveConditionForm = 0;
    ui.MainMenusEnabled = true;
    ui.RunButtonsEnabled = true;
    ui.PicchettoButtonVisible = true;
    ui.StopButtonVisible = false;
    ui.ConditionsWindowEnabled = true;
    ui.ToolbarEnabled = true;
    ui.ProgressVisible = false;
    Notify(engine.Hooks.InterfaceChanged);
    CloseQuadroLimits(s);
    if (settings.NotifyAtEnd == 1) Notify(engine.Hooks.PlayNotifySound);
}

void ImmediateRecalculationLoop(Program& program, const RecalculationWindow& w) {
    EngineState& engine = program.engine;
    CurrentSystem& system = program.system;
    CalculationFlags& flags = program.flags;
    ProgramSettings& settings = program.settings;
    flags.StopCalculation = 1;  // a run in progress ends at its next yield
    for (;;) {
        if (settings.ImmediateCalculation != 1) {
            // The forecast window marks the change instead; so does a change of the forecast while
            // its own run is in progress, which leaves the stop set so that the run ends.
            if (w.IsForecastWindow) MarkConditionsModified(engine, system, settings);
            return;
        }
        // An incomplete forecast has nothing to expand, also when it became so during the last run.
        if (w.IsForecastWindow && flags.ForecastComplete == 0) {
            flags.StopCalculation = 0;
            return;
        }
        Notify(w.PrepareSlots);
        Notify(w.ResetProgress);
        if (w.IsForecastWindow) {
            engine.Interface.ConditionsWindowEnabled = false;
            Notify(engine.Hooks.InterfaceChanged);
        }
        flags.ActiveConditionForm = static_cast<uint8_t>(w.FormCode);
        flags.CalculationInProgress = 1;
        settings.ImmediateCalculation = 0;
        if (settings.RecalcMode == 2) {
            RunColumnForecast(program);
        } else {
            if (w.IsForecastWindow) engine.PendingName = core::kLockMenus;
            RunImmediateExpansion(program);
            if (w.IsForecastWindow) engine.PendingName.clear();
        }
        settings.ImmediateCalculation = 1;
        Notify(w.RestoreSlots);
        flags.CalculationInProgress = 0;
        if (w.IsForecastWindow) {
            engine.Interface.ConditionsWindowEnabled = true;
            Notify(engine.Hooks.InterfaceChanged);
        }
        if (flags.AbortRequest == core::kAbortStop) {
            flags.AbortRequest = core::kNoAbort;
            if (w.IsForecastWindow) flags.StopCalculation = 0;
            break;
        }
        if (w.SinglePass || flags.StopCalculation != 1) break;
        flags.StopCalculation = 0;  // a change came in during the run: run again
    }
}

bool RunDirectExpansion(Program& program) {
    program.flags.ActiveConditionForm = 0;
    program.engine.PendingName = core::kLockMenus;
    RunImmediateExpansion(program);
    program.engine.PendingName.clear();
    return VideoReloadDue(program.system, program.flags, program.settings);
}

bool RunAfterSettingsChanged(Program& program) {
    EngineState& engine = program.engine;
    const ProgramSettings& settings = program.settings;
    if (settings.ImmediateCalculation != 1 || engine.PendingName != core::kSettingsChanged || settings.RecalcMode != 1) return false;
    engine.Interface.ConditionsWindowEnabled = false;
    Notify(engine.Hooks.InterfaceChanged);
    engine.PendingName = core::kLockMenus;
    RunImmediateExpansion(program);
    engine.PendingName.clear();
    engine.Interface.ConditionsWindowEnabled = true;
    Notify(engine.Hooks.InterfaceChanged);
    return VideoReloadDue(program.system, program.flags, settings);
}

}  // namespace core::Multiuso
