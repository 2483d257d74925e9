/*
 * Small operations that runs and windows share. They work on the engine state, the current system
 * and the calculation flags passed in, and keep no state of their own. Those that change what the
 * user sees update the state first and then call the display hooks, which may be empty.
 * RequestStop only raises flags; VideoReloadDue later reads one of them.
 */
#include "core/engine/Runner.h"

#include "core/app/Settings.h"
#include "core/app/ShellTables.h"
#include "core/app/Text.h"
#include "core/system/CurrentSystem.h"

namespace core {

void ForgetColumnForecast(EngineState& engine) {
    // While an estimate is held, "Col. condizionate" shows it; otherwise the label holds the columns
    // an expansion accepted, which are no estimate and stay.
    const bool held = engine.ForecastColumnCount != 0 || !engine.ForecastSampleColumns.empty();
    // `held` is computed before this reset, as it could not be true afterwards.
    engine.ForecastColumnCount = 0;
    engine.ForecastSampleColumns.clear();
    if (engine.Hooks.ShowStatus) engine.Hooks.ShowStatus(1, "Previsione Colonne = 0");
    if (held && engine.Hooks.ShowForecastLabel) engine.Hooks.ShowForecastLabel(4, text::Str(0LL));
}

EvaluatorRegisters ColumnContextFor(const CurrentSystem& system, const ShellTables& tables) {
    EvaluatorRegisters r;
    r.MatchCount = system.MatchCount;
    // The registers keep addresses, so `system` and `tables` must outlive them.
    r.ConditionTable = &system.ConditionTable;
    r.SignDelays = &tables.SignDelays;
    return r;
}

}  // namespace core

namespace core::Multiuso {

bool ShowsPicchetto(const ProgramSettings& settings) { return settings.ShowPicchettoMode == 1 || settings.ShowPicchettoMode == 3; }

void MarkConditionsModified(EngineState& engine, CurrentSystem& system, const ProgramSettings& settings) {
    system.SystemModified = true;
    if (!(settings.ImmediateCalculation == 1 && settings.RecalcMode == 1)) {
        // ConditionsModified is only raised here, so the label below also shows a change marked
        // earlier.
        if (system.ColumnsPresent) system.ConditionsModified = 1;
        engine.Interface.ConditionsModifiedVisible = system.ConditionsModified == 1;
        Notify(engine.Hooks.InterfaceChanged);
    }
    Notify(engine.Hooks.RefreshConditionsGrid);
}

void RequestStop(CalculationFlags& flags) {
    flags.AbortRequest = core::kAbortStop;
    flags.StopCalculation = 1;
}

bool VideoReloadDue(const CurrentSystem& system, const CalculationFlags& flags, const ProgramSettings& settings) {
    return ShowsPicchetto(settings) && flags.StopCalculation == 0 && system.OrthogonalMode == 0;
}

}  // namespace core::Multiuso
