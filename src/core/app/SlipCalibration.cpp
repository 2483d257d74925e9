/*
 * Chooses the calibration file for a slip layout and print orientation, loads the box positions
 * from it, and fills the level labels. TaratStampa takes both the file name and its loop bounds
 * from CalibrationFileFor.
 */
#include "core/app/SlipCalibration.h"

#include "core/app/Fields.h"
#include "core/app/Files.h"
#include "core/app/Settings.h"
#include "core/app/Text.h"

namespace core::Settings {

CalibrationFile CalibrationFileFor(int slipLayout, int printOrientation) {
    if (slipLayout == 0 && printOrientation == 0) return {"stampaver.txt", 60, 12};
    if (slipLayout == 0 && printOrientation == 1) return {"stampaori.txt", 60, 12};
    if (slipLayout == 1 && printOrientation == 0) return {"stampaverT.txt", 54, 13};
    if (slipLayout == 1 && printOrientation == 1) return {"stampaoriT.txt", 54, 13};
    return {};
}

void TaratStampa(const ProgramFolders& folders, const ProgramSettings& settings, SlipCalibration& calibration, std::string* problem) {
    const int32_t discrepancy = calibration.PrinterDiscrepancy;
    // Cleared before the file is chosen, so a pair without a file never keeps another layout's
    // positions.
    calibration = SlipCalibration{};
    calibration.PrinterDiscrepancy = discrepancy;
    const auto file = CalibrationFileFor(settings.SlipLayout, settings.PrintOrientation);
    if (file.Name.empty()) return;
    const auto text = files::ReadText(folders.PathOf("enal/" + std::string(file.Name)), files::ReadBounds::SmallState, problem);
    if (!text) return;
    // The domestic layout takes 60 x 12 x 2 = 1440 numbers; the first failed read ends the load
    // and keeps those before it.
    text::Reader in(*text);
    // Box by box, slip column by slip column, left then top.
    for (int box = 1; box <= file.Boxes; ++box)
        for (int column = 1; column <= file.SlipColumns; ++column)
            for (auto* table : {&calibration.SlipBoxLeft, &calibration.SlipBoxTop})
                if (fields::ReadNumber(in, (*table)[column][box]) != fields::FieldRead::Ok) return;
}

void FillLevelLabels(std::array<std::string, 51>& labels) {
    static constexpr std::string_view kLetters = "ABCDEFGHILMNOPQRSTUV";
    labels[0] = "--";
    for (std::size_t i = 0; i < kLetters.size(); ++i) {
        // Braces give the letter and a blank; the parentheses below give two copies of the letter.
        labels[i + 1] = std::string{kLetters[i], ' '};
        labels[i + 21] = std::string(2, kLetters[i]);
    }
}

}  // namespace core::Settings
