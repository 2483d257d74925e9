#pragma once
// The flags through which windows hand a calculation to one another: who runs, who may stop it, and
// the mark that lets the two permanent child windows close at exit.
// `ImmediateCalculation` and `RecalcMode` are settings of varie.csv and live in ProgramSettings.
#include <cstdint>

namespace core {

// The words of `AbortRequest`.
inline constexpr uint8_t kNoAbort = 0;
inline constexpr uint8_t kAbortClosing = 100;  // the program is closing: the permanent windows may close
inline constexpr uint8_t kAbortStop = 200;     // stop the run and do not start it again

struct CalculationFlags {
    // 1 when every match in play has a sign; both runners do nothing while it is 0.
    uint8_t ForecastComplete = 0;
    // 200 = stop and do not start again; 100 = the program is closing: the forecast window and the
    // conditions list refuse to close without it.
    uint8_t AbortRequest = core::kNoAbort;
    // 1 while a recalculation loop's run is in progress.
    uint8_t CalculationInProgress = 0;
    // The window that started the run and shows its progress (0 = forecast or main window).
    uint8_t ActiveConditionForm = 0;
    // Above 0 = stop at the next yield. The workers set it to 0 when they start; start-up sets 1.
    int32_t StopCalculation = 1;
    // 1 from the lock of an expansion to the end of its worker and reduction: the main window
    // refuses to close meanwhile.
    uint8_t ExpansionRunning = 0;
    uint8_t CancelRequested = 0;
};

}  // namespace core
