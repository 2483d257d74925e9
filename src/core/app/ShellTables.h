#pragma once
// Tables that the shell fills for every window: picchetto ranks, archive sign delays,
// the contest count, and the counters of slip and receipt printing.
#include <array>
#include <cstdint>
#include <string>

#include "core/app/SignDelays.h"
#include "core/app/PicchettoRanks.h"

namespace core {

struct ShellTables {
    PicchettoRankTable PicchettoRanks{};
    SignDelayTable SignDelays{};
    int32_t ArchiveContestCount = 0;
    int32_t SystemNameCounter = 0;
    // Shares used by slip and receipt printing: start-up sets 1. Not the system's ShareCount.
    int32_t QuoteCount = 1;
    // "Cedolina" while a receipt is pending, "Stampato" once printed.
    std::string OpeningMode;
    // The crossword scheme last open: the crossword window resumes it at its next opening.
    std::string TransferFileName;
    // The two-character labels of the levels (see FillLevelLabels); a system reset keeps them.
    std::array<std::string, 51> LevelLabels;
};

namespace Settings {
// The level labels of the current system (LevelLabels): 0 "--", 1 to 20 "A " to "V ", 21 to 40
// "AA" to "VV"; 41 to 50 are left alone.
void FillLevelLabels(std::array<std::string, 51>& labels);
}

}  // namespace core
