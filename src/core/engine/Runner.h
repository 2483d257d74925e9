#pragma once
// What every run shares: the controls a run switches (RunInterface, which the windows mirror through
// InterfaceChanged), the run display the windows install, the workers a run calls and what the last
// run left. The runs themselves are led from core/runs.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/app/Flags.h"
#include "core/engine/ArchiveStatistics.h"
#include "core/engine/EvaluatorRegisters.h"
#include "core/forecast/PicchettoDeviation.h"

namespace core {
struct CurrentSystem;
struct ExpansionErrorBox;
struct ExpansionProgress;
struct FinishDisplay;
struct ProgramSettings;
struct RunStartDisplay;
struct ShellTables;
struct WindowProgress;

// ActiveConditionForm: the window that started a run and shows its progress.
enum class ConditionForm : uint8_t {
    Pronostico = 0,  // also the main window QMRPelvano
    Condizione = 1, CondizioneDoppio = 2, CondizioneDue = 3, CondizioneUno = 4, CondiziVortice = 5,
    CondizRitardi = 6, ConsDifferenziata = 7, FormuleEscluse = 8, Somma91 = 9, Futuro = 10,
    CondizPiccDue = 11, CondizioneSDT = 12, Matrici = 13, CondizPicchetto = 14, Links = 15,
    LinksPunti = 16, ColonneOr = 17, livellazione = 18, DistanzaPicchetto = 19, InsCondizione = 20,
    MatriciDue = 21, ColonneFiltro = 22, ColFilPunCol = 23, FuturoTre = 24, FuturoTre2 = 25,
    FuturoTre3 = 26, ColonneFiltroUguali = 27, Top15 = 28, FuturoTre4 = 29, Accoppiate = 30,
};

// The controls of the main, forecast and conditions windows that a run switches.
struct RunInterface {
    bool MainMenusEnabled = true;          // the nine top menus of QMRPelvano
    bool RunButtonsEnabled = true;         // Pronostico.CalcSviluppo 0, 3 and 4
    bool PicchettoButtonVisible = true;    // CalcSviluppo 8 "Pronostici sul picchetto"
    bool StopButtonVisible = false;        // CalcSviluppo 2 " Interrompi Elaborazione "
    bool SequeleButtonVisible = false;     // CalcSviluppo 9 " Sequele sul sistema "
    bool ConditionsWindowEnabled = true;   // CondizioniInGioco
    bool ConditionsModifiedVisible = false;  // CondizioniInGioco.LabModifichato
    bool ToolbarEnabled = true;            // QMRPelvano.Bar
    bool ProgressVisible = false;          // Pronostico.Label1(2) and PictCalcolo
    std::string EliminatedColumnsText;     // Pronostico.Labba(12) "Col. Eliminate"
    std::string StatusPanel4;              // QMRPelvano.StatusBar1 panel 4
};

// The run display: what the window that shows the runs (the main window, with the forecast window
// and the status bar) puts in. Every member only shows; none calls back into core, which leads a run
// from core/runs and calls its workers directly. Whoever installs a hook captures what it draws on.
struct EngineHooks {
    // The windows apply RunInterface.
    std::function<void()> InterfaceChanged;
    // The sound the settings ask for at the end of every run ("Avvisa alla fine del calcolo").
    std::function<void()> PlayNotifySound;
    // AttCondizione.RefreshConditionsGrid: the conditions list repaints.
    std::function<void()> RefreshConditionsGrid;
    // The bar and count of the condition window that started a run (ActiveConditionForm names it),
    // at the worker's rhythm. The condition windows install it while they are open; the worker's
    // yield then lets them repaint.
    std::function<void(const WindowProgress&)> ConditionWindowProgress;
    // The forecast window's panel as a run starts, at each progress point and at its end.
    std::function<void(const RunStartDisplay&)> ShowRunStart;
    std::function<void(const ExpansionProgress&)> ShowProgress;
    std::function<void(const FinishDisplay&)> Finished;
    // The forecast window's bar and its label leave the panel.
    std::function<void()> HideProgress;
    // Labba(index) of the forecast window.
    std::function<void(int index, const std::string&)> ShowForecastLabel;
    // A panel of the main window's status bar.
    std::function<void(int panel, const std::string&)> ShowStatus;
    // The yield of a run: the event loop runs once. The stop button and every change that stops the
    // run arrive here; the run reads the stop flag right after.
    std::function<void()> Yield;
    // Where each run of a worker (the expansion, the reduction to the guarantee, the estimate) begins
    // and ends: the display may pace its repaints and yields over the run in between.
    std::function<void(std::string_view run)> RunBegins;
    std::function<void()> RunEnds;
    // A run that failed says so in the program's message box.
    std::function<void(const ExpansionErrorBox&)> ShowError;
};

// The workers a run calls (core/runs): the expansion of the forecast at the match count in play, the
// reduction of its columns to the guarantee, the sampled estimate of the final column count. Left
// empty, a run calls the program's own; a test puts in its own to watch the runner alone.
struct RunWorkers {
    std::function<void()> Expansion;
    std::function<void()> GuaranteeReduction;
    std::function<void()> ColumnForecast;
};

// The words the windows leave for a run in `EngineState::PendingName` and `MessageText`.
inline constexpr std::string_view kLockMenus = "Blocca";       // PendingName: lock the menus and buttons while it runs
inline constexpr std::string_view kSettingsChanged = "Ok";     // PendingName: the run settings were changed and applied
inline constexpr std::string_view kReadyMadeBuilt = "OK";      // MessageText: the expansion built a ready-made reduced system

// What the runners share besides the CalculationFlags and the immediate-calculation settings
// (ProgramSettings::ImmediateCalculation, RecalcMode).
struct EngineState {
    // "Blocca" asks the expansion runner to lock the menus and the forecast window's buttons.
    std::string PendingName;
    // "OK" = the last expansion already built a ready-made reduced system.
    std::string MessageText;
    RunInterface Interface;
    EngineHooks Hooks;
    RunWorkers Workers;
    // The penalty table of the picchetto-distance condition.
    PicchettoDeviationTable PicchettoDeviation;
    // What the last column-count estimate left: its forecast of the final columns and the sample of
    // columns it drew (rows 1 on; a row whose match 1 holds 0 ends the sample).
    int32_t ForecastColumnCount = 0;
    std::vector<Multiuso::SampleRow> ForecastSampleColumns;
};

// The last estimate was made for a system, a match count or a calculation no longer in play: its
// count becomes 0 and its sample goes, so that neither an editor, the status bar nor the forecast
// window's "Col. condizionate" shows them as the estimate of this one.
void ForgetColumnForecast(EngineState& engine);

// A column under test over the current system's condition tables and the archive's sign delays:
// what a run hands every evaluator. One per thread.
EvaluatorRegisters ColumnContextFor(const CurrentSystem& system, const ShellTables& tables);

namespace Multiuso {

inline constexpr int kQuadroUnlimited = 10000;

// Calls a run-display hook or a window's slot that may not be installed.
inline void Notify(const std::function<void()>& hook) {
    if (hook) hook();
}

// A change that no immediate real calculation follows: marks the system modified and, when it
// holds columns, the conditions as changed since they were made.
void MarkConditionsModified(EngineState& engine, CurrentSystem& system, const ProgramSettings& settings);

// The stop button of the forecast window and the cancel of a condition window.
void RequestStop(CalculationFlags& flags);

// The picchetto display is on (ShowPicchettoMode 1 or 3).
bool ShowsPicchetto(const ProgramSettings& settings);

// After a direct run: the sign statistics window shows the new columns only when the picchetto
// display is on, the run was not stopped and the orthogonal expansion is off.
bool VideoReloadDue(const CurrentSystem& system, const CalculationFlags& flags, const ProgramSettings& settings);

}  // namespace Multiuso
}  // namespace core
