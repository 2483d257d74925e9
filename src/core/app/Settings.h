#pragma once
// The settings files under enal\: read at start-up, written at exit. A missing or garbled file
// keeps the defaults.
#include <string>

namespace core {
struct Program;

struct ProgramSettings {
    std::string ArchiveName = "archivio";
    // varie.csv line 4: bit 0 shows the picchetto of the system, bit 1 makes immediate calculation real.
    int ShowPicchettoMode = 0;
    // varie.csv line 7: the end-of-calculation sound, 1 "Notify", 0 "Ding".
    int NotifySound = 0;
};

namespace Settings {
// Reads every settings file that start-up reads, in start-up order.
void ReadAll(Program& program);
// Writes every settings file that exit writes; false (with `error`) when one could not be saved.
bool WriteAll(const Program& program, std::string* error = nullptr);
}  // namespace Settings

}  // namespace core
