#pragma once
// The progress display of an expansion and the end of a run: what the forecast window's panel, the
// condition window that started the run and the main window's status bar show. The texts come back
// in a small display struct that the windows apply; the counts, the column store and the temporary
// run file are set here.
#include <array>
#include <cstdint>
#include <string>

#include "core/engine/Runner.h"
#include "core/system/ForecastDisplay.h"

namespace core {
struct CurrentSystem;
struct ProgramFolders;
struct ProgramSettings;
struct SystemRunState;

// The bar of a condition window: its full width is `factor` times 1000 twips.
struct ProgressWindowEntry {
    ConditionForm form = ConditionForm::Pronostico;
    double factor = 0;
};
// The windows refreshed for an ActiveConditionForm code, in refresh order (none for an unknown code).
struct ProgressTarget {
    std::array<ProgressWindowEntry, 2> windows{};
    int windowCount = 0;
};
ProgressTarget ProgressTargetOf(int activeConditionForm);

struct WindowProgress {
    ConditionForm form = ConditionForm::Pronostico;
    float barWidth = 0;       // PictCalcolo width in twips
    bool barKnown = true;     // false: nothing to scale the bar by, it stays as it is
    std::string countText;    // LabSegno: "Sistema" and the count
};

struct ExpansionProgress {
    bool shown = false;  // false: examined below 1, nothing changes
    // Code 0: the forecast window's bar (Label1(2) and PictCalcolo made visible).
    bool forecastBar = false;
    float forecastBarWidth = 0;
    std::string acceptedText;  // Labba(4)
    std::string reducedText;   // Labba(3)
    std::array<WindowProgress, 2> windows{};
    int windowCount = 0;
    std::string eliminatedText;  // Labba(12), for every code
};

// The panel as a run starts: Labba(2), the cost, emptied; Labba(7), the guarantee label, set unless
// the text is empty; the back colour of Labba(3), the reduced count.
struct RunStartDisplay {
    std::string guaranteeText;
    int reducedCountColour = 0;  // blue, green, red bytes
};

struct FinishDisplay {
    std::string costText;            // Labba(2)
    std::string reducedText;         // Labba(3)
    std::string acceptedText;        // Labba(4)
    std::string factorText;          // Labba(8)
    std::string representedText;     // Labba(9)
    std::string eliminatedText;      // Labba(12); written only after a stop
    std::string statusText;          // QMRPelvano.StatusBar1 panel 4
    bool stopped = false;
};

namespace CondizioniSvil2 {

// The reduction factor as Labba(8) shows it: two decimals cut, six characters (the one formatter
// of the forecast display).
using Avvio::ReductionFactorText;

// A refresh at the worker's rhythm; also writes the forecast window's eliminated count and bar
// visibility into the run's interface state, and hands each condition window's part to the
// ConditionWindowProgress hook.
ExpansionProgress ShowExpansionProgress(EngineState& engine, const CurrentSystem& system, const SystemRunState& systemRun,
                                        const CalculationFlags& flags, int32_t examined);

// The last step of every run. After a stop (StopCalculation 1) the store is emptied and
// qmr\qmr.qmr left empty; otherwise the final counts, the factor and the cost are shown. Writes the
// status text into the run's interface state too.
FinishDisplay FinishExpansion(EngineState& engine, CurrentSystem& system, const CalculationFlags& flags, const ProgramSettings& settings,
                              const ProgramFolders& folders);

}  // namespace CondizioniSvil2

namespace CalcoloPrevisione {

// The end of a column-count estimate in the condition window that started it (codes 1 to 30; the
// codes of a dialog over its editor reach both): a full bar and "Previsione" with
// ForecastColumnCount. Handed to the windows' progress hook too; an empty result (windowCount 0)
// for the forecast and the main window.
ExpansionProgress ShowForecastProgress(const EngineState& engine, const CalculationFlags& flags);

}  // namespace CalcoloPrevisione
}  // namespace core
