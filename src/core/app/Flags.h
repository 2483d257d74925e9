#pragma once
// The flags through which windows hand a calculation to one another: who runs, who may stop it, and
// the mark that lets the two permanent child windows close at exit. True/false flags hold -1 and 0
// where their users store them so; the others hold plain numbers.
// `ImmediateCalculation` and `RecalcMode` are settings of varie.csv and live in ProgramSettings.
namespace core {

struct CalculationFlags {
    // 1 while the conditions or the forecast are complete enough for an immediate recalculation.
    int ForecastComplete = 0;
    // 100 once the exit has started unloading every window: the forecast window and the conditions
    // list refuse to close without it.
    int AbortRequest = 0;
    int CalculationInProgress = 0;
    // The editor that started the running calculation; 0 is the main window.
    int ActiveConditionForm = 0;
    // Not 0 when the last run was stopped; the start-up sets it to 1.
    int StopCalculation = 0;
    // 1 while an expansion runs: the main window refuses to close meanwhile.
    int ExpansionRunning = 0;
    int CancelRequested = 0;
};

}  // namespace core
