#pragma once
// The settings files under enal\: read at start-up, written at exit. A missing or garbled file
// keeps the defaults.
#include <cstdint>
#include <string>

namespace core {
struct Program;

struct ProgramSettings {
    std::string ArchiveName = "archivio";
    // 0..3: bit 0 shows the picchetto of the expanded system, bit 1 makes immediate calculation real.
    int32_t ShowPicchettoMode = 0;
    // 1 = a sound at the end of an expansion.
    uint8_t NotifyAtEnd = 0;
};

namespace Settings {
// Reads every settings file that start-up reads, in start-up order.
void ReadAll(Program& program);
// Writes every settings file that exit writes; false (with `error`) when one could not be saved.
bool WriteAll(const Program& program, std::string* error = nullptr);
}  // namespace Settings

}  // namespace core
