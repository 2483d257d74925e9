#pragma once
// What the main window's start-up and exit do that needs no screen: the default system name, the
// captions, the deletion of left-over files, the start values and the settings round trip. The
// window (ui::QMRPelvano) runs these in its documented order and only shows the answers.
//
// A few steps belong to areas that land later; each has its own function here doing the least
// that exists today, so the area that owns the step fills its body and nothing else changes.
#include <filesystem>
#include <string>

namespace core {
struct Program;

namespace StartUp {

// `CeilFileSi`: "qmr" followed by the first N from 0 for which qmr\qmrN.sse cannot be opened.
std::string DefaultSystemName(const std::filesystem::path& programFolder);

// `CapitoloNome`: the two captions that show the system name.
std::string MainCaption(const std::string& systemName);
std::string ForecastCaption(const std::string& systemName);

// Deletes qmr\qmr.qmr; a missing file is no error.
void DeleteTempSystemFile(const std::filesystem::path& programFolder);
// Deletes the files of the program folder whose names begin with "~" (pages a previous run left).
void DeleteTildeFiles(const std::filesystem::path& programFolder);

// Completes the saves a kill interrupted after their commit point and removes the temporaries of
// the others, in the program folder and each of its folders.
void TidyInterruptedSaves(const std::filesystem::path& programFolder);

// What the start-up decides for the menus and toolbar.
struct StartUpState {
    bool CrosswordVisible = true;          // `Condizioni(5)` and button "CruciverbaS"
    bool PicchettoOnSystemEnabled = false;  // `Condizioni(4)` and button "Videos"
};

// The start values given before any file is read (flags, counters, tables).
void ApplyStartValues(Program& program);
// Reads the settings files, then applies the match count (0 or out of range reads as 14) and what
// depends on it. Returns the menu decisions. The start-up writes the missing factory calibration
// files (TaraturaStampante, above the program) just before.
StartUpState ReadSettingsAndApplyMatchCount(Program& program);
// `Condizioni(4)` and the button "Videos" are enabled while `ShowPicchettoMode` is 1 or 3.
bool PicchettoOnSystemEnabled(int showPicchettoMode);
// Below 13 matches the crossword item and its button are hidden (13 and 14 keep them).
bool CrosswordVisible(int matchCount);

// "Taratura Stampante": the calibration window of the slip layout and the print orientation
// (`PrintOrientation` 0 is vertical printing); empty for an orientation that opens nothing.
std::string CalibrationWindowFor(int slipLayout, int printOrientation);

// A new program folder (or one whose files were deleted) has no rank files for the count in play;
// every expansion and many conditions read them, so they are built from the picchetto in memory.
// Files that exist are left as they are: only the match-count switch rebuilds them.
[[nodiscard]] bool BuildMissingRankFiles(Program& program, std::string* error = nullptr);
// Counts the contests of the archive selection (MovimDeiForm::CountArchiveContests).
void CountArchiveContests(Program& program);
// ---- steps of areas that land later ------------------------------------------------------
// The deviation of the picchetto from its rank file (Multiuso::ComputePicchettoDeviation).
void ComputePicchettoDeviation(Program& program);
// Saves the current system under its name. Until the system files land there is nothing to save
// them with, so it says so and returns false: a caller never takes a failed save for a saved one.
[[nodiscard]] bool SaveSystem(Program& program, std::string* error);
// Resets the current system to the empty system, keeping the match count (the system area fills
// in every table it adds), and forgets the column-count estimate made for the old one.
void ResetSystem(Program& program);

// The exit's file work after the windows have closed: settings files, temporary column file.
// False (with `error`) when a settings file could not be written.
[[nodiscard]] bool WriteExitFiles(Program& program, std::string* error);

}  // namespace StartUp
}  // namespace core
