#pragma once
// Everything the windows share, in one value that main() owns and hands to every window by
// reference. A test builds its own Program on a temporary folder.
//
// It stands above engine and below the program's operations (check, printing, conditions, analysis,
// shop, crossword, columns, runs), which work on the program as a whole and include it. It gathers
// the state of every area, so the state of an operation is a plain value defined here. The areas
// from app up to engine take the parts they use (a Program converts to its ProgramFolders, so a
// function that only finds files takes that).

#include <array>
#include <cstdint>

#include "core/app/Flags.h"
#include "core/app/ProgramFolders.h"
#include "core/app/Settings.h"
#include "core/app/ShellTables.h"
#include "core/app/SlipCalibration.h"
#include "core/archive/ArchiveState.h"
#include "core/engine/Runner.h"
#include "core/forecast/ForecastArea.h"
#include "core/engine/ReducedCatalogue.h"
#include "core/forecast/Picchetto.h"
#include "core/system/CurrentSystem.h"

namespace core {

// Shared by every opening of the result check while the program runs.
struct ResultCheckState {
    // Index m - 1 holds the WinningSign code of match m; index 14 is never used.
    std::array<uint8_t, 15> WinningColumn{};
    // 1 = the match keeps its sign when a column is drawn. Never stored in a file.
    std::array<uint8_t, 15> MatchMarks{};
};

namespace conditions {
// The hand-over from the conditions list to an editor: the first slot of the kind's run (or, for the
// delay editor, its first delay kind).
struct ConditionsListState {
    int32_t ConditionToEdit = 0;
    // The stop word between the Top Picchetti elaboration and the condition editors: 100 while an
    // editor loads its default rankings (no notice for a missing file), 0 while a run goes on, above
    // 0 stops a run at its next check, 1 after a stop or a failure, 5 once an editor has closed.
    int32_t TopPicchettiState = 0;
};
}  // namespace conditions

struct Program : ProgramFolders {
    CurrentSystem system;
    SystemRunState systemRun;
    Picchetto picchetto;
    ProgramSettings settings;
    CalculationFlags flags;
    WindowPositionTable positions;
    SlipCalibration calibration;
    ShellTables tables;
    // The interface state of a run, its hand-overs and the hooks to the workers.
    EngineState engine;
    ResultCheckState check;
    ForecastArea forecast;
    // The rows of the last ready-made reduced system that the finder or the reduced-systems window loaded.
    ReadyReducedSystem readyReduced;
    ArchiveState archive;
    // The conditions list and its editors.
    conditions::ConditionsListState conditions;
};

}  // namespace core
