#include "core/program/StartUp.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/system/Il9Options.h"
#include "core/program/Program.h"
#include "core/program/AllSettings.h"
#include "core/archive/SelectionTables.h"
#include "core/forecast/PicchettoDeviation.h"
#include "core/forecast/PicchettoRankFiles.h"
#include "core/system/CaricaSistema.h"

namespace core::StartUp {
namespace fs = std::filesystem;

std::string DefaultSystemName(const fs::path& programFolder) {
    for (int n = 0;; ++n) {
        const std::string name = "qmr" + std::to_string(n);
        std::ifstream probe(paths::Resolve(programFolder, std::string(paths::kQmr) + "/" + name + ".sse"), std::ios::binary);
        if (!probe.is_open()) return name;
    }
}

std::string MainCaption(const std::string& systemName) {
    return "Programma del Morvellina   ...Nome sistema = " + systemName + ".cna";
}

std::string ForecastCaption(const std::string& systemName) {
    return "Pronostico   ...Nome sistema = " + systemName + ".cna";
}

void DeleteTempSystemFile(const fs::path& programFolder) {
    // A scratch copy the program never reads back: one left behind costs nothing.
    (void)files::Remove(paths::Resolve(programFolder, std::string(paths::kQmr) + "/qmr.qmr"));
}

void DeleteTildeFiles(const fs::path& programFolder) {
    std::error_code ec;
    std::vector<fs::path> doomed;
    for (const auto& entry : fs::directory_iterator(programFolder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string name = entry.path().filename().string();
        if (!name.empty() && name.front() == paths::kPreviewPagePrefix.front()) doomed.push_back(entry.path());
    }
    // Pages of an earlier preview, never read again: one that stays is tried again at the next start.
    for (const auto& p : doomed) (void)files::Remove(p);
}

void TidyInterruptedSaves(const fs::path& programFolder) {
    files::TidyFolder(programFolder);
    for (const auto& folder : paths::AllFolders()) files::TidyFolder(paths::Resolve(programFolder, folder));
    // The columnar build of the filter columns fills qmr\<name>.ppp in place; a stopped or killed
    // build leaves it behind.
    files::TidyLockedTemporaries(paths::Resolve(programFolder, std::string(paths::kQmr)), ".ppp");
    // The receipt's picture categories keep their catalogues one folder down.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(paths::Resolve(programFolder, std::string(paths::kImmagini)), ec))
        if (entry.is_directory(ec)) files::TidyFolder(entry.path());
}

void ApplyStartValues(Program& program) {
    program.flags.StopCalculation = 1;
}

bool PicchettoOnSystemEnabled(int showPicchettoMode) { return showPicchettoMode == 1 || showPicchettoMode == 3; }

bool CrosswordVisible(int matchCount) { return matchCount >= 13; }

StartUpState ReadSettingsAndApplyMatchCount(Program& program) {
    Settings::ReadAll(program);
    int& count = program.system.MatchCount;
    if (count < paths::kMinMatchCount || count > paths::kMaxMatchCount) count = paths::kDefaultMatchCount;
    if (!PlaysIl9(count)) ClearIl9Options(program.system);
    StartUpState state;
    state.CrosswordVisible = CrosswordVisible(count);
    state.PicchettoOnSystemEnabled = PicchettoOnSystemEnabled(program.settings.ShowPicchettoMode);
    return state;
}

std::string CalibrationWindowFor(int slipLayout, int printOrientation) {
    if (printOrientation != 0 && printOrientation != 1) return {};
    if (slipLayout == 0) return printOrientation == 0 ? "ImpostaVrel14VerEst" : "ImpostaVrel14OriEst";
    return printOrientation == 0 ? "ImpostaVrel14VerT" : "ImpostaVrel18Austria";
}

bool BuildMissingRankFiles(Program& program, std::string* error) {
    const auto folder = program.PathOf(paths::DataFolderName(program.system.MatchCount));
    std::error_code ec;
    for (const char* name : {"ter.ter", "terf3.ter", "terf4.ter"})
        if (!std::filesystem::is_regular_file(paths::Resolve(folder, name), ec))
            return MovimDeiForm::BuildPicchettoRankFiles(program, program.picchetto, program.system.MatchCount, error);
    return true;
}

void CountArchiveContests(Program& program) {
    MovimDeiForm::CountArchiveContests(program, program.tables.ArchiveContestCount);
}

void ComputePicchettoDeviation(Program& program) {
    Multiuso::ComputePicchettoDeviation(program, program.picchetto, program.system.MatchCount, program.engine.PicchettoDeviation);
}

bool SaveSystem(Program& program, std::string* error) {
    const auto outcome = CaricaSistema::SaveSystem(program, program.system, program.systemRun, program.settings);
    if (!outcome && error) *error = outcome.message;
    return static_cast<bool>(outcome);
}

void ResetSystem(Program& program) {
    CaricaSistema::ResetSystem(program.system);
    // The estimate was of the system just emptied; the status bar and the editors must not differ on it.
    ForgetColumnForecast(program.engine);
}

bool WriteExitFiles(Program& program, std::string* error) {
    const bool written = Settings::WriteAll(program, error);
    DeleteTempSystemFile(program.ProgramFolder);
    return written;
}

}  // namespace core::StartUp
