#include "core/program/AllSettings.h"

#include "core/app/Settings.h"
#include "core/app/SlipCalibration.h"
#include "core/archive/SelectionTables.h"
#include "core/forecast/PicchettoRankFiles.h"
#include "core/program/Program.h"

namespace core::Settings {

void ReadAll(Program& program) {
    Settings::LoadMatchCount(program, program.system.MatchCount);
    MovimDeiForm::LoadSettings(program, program.positions, program.settings);
    Settings::LoadRunSettings(program, program.settings, program.system.MatchCount);
    Settings::LoadArchiveName(program, program.settings);
    // No picchetto yet: the ranks stay as they start.
    (void)MovimDeiForm::RankPicchettoSigns(program, program.system, program.picchetto, program.tables.PicchettoRanks);
    Settings::FillLevelLabels(program.tables.LevelLabels);
    Settings::LoadSavedFilesFolder(program, program.settings);
    Settings::LoadPicchettoPercentages(program, program.settings);
    PerTutti::ComputeArchiveSignDelays(program, program.tables.SignDelays);
    Settings::TaratStampa(program, program.settings, program.calibration);
}

bool WriteAll(const Program& program, std::string* error) {
    bool ok = true;
    auto run = [&](auto save) {
        std::string why;
        if (!save(&why)) {
            ok = false;
            if (!error || why.empty()) return;
            if (!error->empty()) *error += "\n";
            *error += why;
        }
    };
    run([&](std::string* why) { return Settings::SaveRunSettings(program, program.settings, why); });
    run([&](std::string* why) { return MovimDeiForm::SaveSettings(program, program.positions, program.settings, why); });
    run([&](std::string* why) { return Settings::SavePicchettoPercentages(program, program.settings, why); });
    run([&](std::string* why) { return Settings::SaveMatchCount(program, program.system.MatchCount, why); });
    return ok;
}

}  // namespace core::Settings
