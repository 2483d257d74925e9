#pragma once
// What the forecast and picchetto windows share with the rest of the program beyond the current
// system and the picchetto in memory.
#include <array>
#include <cstdint>
#include <string>

namespace core {

// FormulaRows (CurrentSystem::FormulaRows): index 0 the list position of the chosen formula, index r
// (1..20) 1 when slip row r carries a match of the system.
using FormulaRowArray = std::array<int16_t, 21>;

struct ForecastArea {
    // DataFolder: "Picchetto\" at 14 matches, "Picchetto<N>\" below; the picchetto in play and its
    // rank files. The match-count switch keeps it on the folder of the count in play.
    std::string DataFolder = "Picchetto\\";
    // N of the last confirmed formula; 0 until the formula window first opens.
    int PicchettoSetNumber = 0;
};

}  // namespace core
