#pragma once
// Everything the windows share, in one value that main() owns and hands to every window by
// reference. A test builds its own Program on a temporary folder.
#include <filesystem>

#include "core/app/Flags.h"
#include "core/app/Settings.h"
#include "core/app/ShellTables.h"
#include "core/app/SlipCalibration.h"
#include "core/archive/ArchiveState.h"
#include "core/check/WinningColumn.h"
#include "core/conditions/ConditionKinds.h"
#include "core/engine/Runner.h"
#include "core/forecast/ForecastArea.h"
#include "core/engine/ReducedCatalogue.h"
#include "core/forecast/Picchetto.h"
#include "core/system/CurrentSystem.h"

namespace core {

struct Program {
    // The program folder: settings, systems, archives and every data file live below it.
    std::filesystem::path ProgramFolder;
    // What the program ships (reduced systems, defaults, sounds, help), copied into ProgramFolder at first start.
    std::filesystem::path ShippedDataFolder;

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

    // Relative paths with '\' or '/' as documented; resolved below ProgramFolder whatever the case.
    std::filesystem::path PathOf(std::string_view relative) const { return paths::Resolve(ProgramFolder, relative); }
};

}  // namespace core
