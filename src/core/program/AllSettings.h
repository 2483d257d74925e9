#pragma once
// The settings round trip of start-up and exit. It reaches every area that keeps a settings file or
// derives a table from one at start-up, so it lives with the whole program.
#include <string>

namespace core {
struct Program;

namespace Settings {
// Reads every settings file that start-up reads, in start-up order: match count, window positions
// and the other MovimDeiForm files, run settings, archive name, picchetto ranking, level labels,
// saved-files folder, picchetto percentages, archive sign delays, slip calibration. Never fails:
// each reader keeps its defaults.
void ReadAll(Program& program);
// Writes every settings file that exit writes, in exit order (varie.csv, the four MovimDeiForm
// files, toopp5.txt, numingioco.txt); a failing file does not stop the others. False (with the
// failures in `error`) when one could not be saved.
[[nodiscard]] bool WriteAll(const Program& program, std::string* error = nullptr);
}  // namespace Settings

}  // namespace core
