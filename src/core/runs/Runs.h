#pragma once
// Every expansion and every column-count estimate starts here: the runners lock the interface, call
// the expansion worker, the reduction to the guarantee and the estimate directly, report the final
// count and unlock; the recalculation loop that the condition windows and the forecast window run
// after a change stops a run in progress and starts it again with the new conditions. What a run
// shows goes to the run display the windows installed (EngineHooks); a test replaces the workers
// through EngineState::Workers.
#include <functional>

#include "core/engine/Runner.h"

namespace core {
struct Program;
}

namespace core::Multiuso {

// One expansion run. Does nothing while the forecast is incomplete.
void RunImmediateExpansion(Program& program);
// One column-count estimate. Does nothing while the forecast is incomplete.
void RunColumnForecast(Program& program);

// The window that runs a recalculation loop.
struct RecalculationWindow {
    ConditionForm FormCode = ConditionForm::Pronostico;  // ActiveConditionForm while its run is in progress
    bool IsForecastWindow = false;  // the forecast window's loop differs in a few steps
    // One pass only: a change during the run is stored and waits for the next change.
    bool SinglePass = false;
    std::function<void()> PrepareSlots;     // its own slots for the run
    std::function<void()> RestoreSlots;     // activation back from its "Attivazione" boxes
    std::function<void()> ResetProgress;    // its PictCalcolo to 30 twips
};
// Runs after a condition (or the forecast) changed: stops a run in progress and, when immediate
// calculation is on, runs again while a change came in during the run.
void ImmediateRecalculationLoop(Program& program, const RecalculationWindow& window);

// A direct run from the main window ("Sviluppo", its toolbar key) or the forecast window's button:
// locks with "Blocca". True when the sign statistics window should be loaded again to show the new
// columns (picchetto display on, run not stopped, orthogonal expansion off).
bool RunDirectExpansion(Program& program);

// "Imposta sistema" (F11) once its dialog has closed: only with immediate real calculation on and
// the settings changed (PendingName "Ok") the conditions list is locked around a run that locks with
// "Blocca"; otherwise nothing runs. True when the sign statistics window should be loaded again, as
// after a direct run.
bool RunAfterSettingsChanged(Program& program);

}  // namespace core::Multiuso
