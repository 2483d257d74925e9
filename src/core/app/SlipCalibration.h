#pragma once
// The calibrated print positions of the slip boxes, loaded for the slip layout and print orientation
// in use (the calibration windows write the files).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/app/ProgramFolders.h"

namespace core {
struct ProgramSettings;

struct SlipCalibration {
    static constexpr int kSlipColumns = 13;
    static constexpr int kBoxes = 60;
    // SlipBoxLeft[K][i]: slip column K from 1 to 13, box i from 1 to 60 (index 0 of both unused).
    // 32 bits: a calibration that reaches past 32767 units is kept as laid out, never wrapped.
    std::array<std::array<int32_t, kBoxes + 1>, kSlipColumns + 1> SlipBoxLeft{};
    std::array<std::array<int32_t, kBoxes + 1>, kSlipColumns + 1> SlipBoxTop{};
    // The printer's skew (header value 9, -50..50), shared by the calibration windows.
    int32_t PrinterDiscrepancy = 0;
};

namespace Settings {
struct CalibrationFile {
    std::string_view Name;  // below enal\; empty when the layout or orientation has no file
    int Boxes = 0;
    int SlipColumns = 0;
};
// SlipLayout 0 domestic (60 boxes, 12 columns), 1 foreign (54 boxes, 13 columns); PrintOrientation
// 0 picks the "ver" file, 1 the "ori" file.
CalibrationFile CalibrationFileFor(int slipLayout, int printOrientation);
// Clears every position (the printer's skew stays) and reloads them from the calibration file of
// the settings' slip layout and print orientation. A missing or short file leaves the positions not
// read at 0, and so does a refused one, whose reason goes to `problem` (when given).
void TaratStampa(const ProgramFolders& folders, const ProgramSettings& settings, SlipCalibration& calibration,
                 std::string* problem = nullptr);
}  // namespace Settings

}  // namespace core
