#pragma once
// What the forecast and picchetto windows share with the rest of the program beyond the system and
// the picchetto in memory: the data folder in play, the slip rows of the formula, the cost shown.
#include <array>
#include <cstdint>
#include <string>

namespace core {

// FormulaRows: index 0 the list position of the chosen formula, index r (1..20) 1 when slip row r
// carries a match of the system.
using FormulaRowArray = std::array<int16_t, 21>;

struct ForecastArea {
    // DataFolder: "Picchetto\" at 14 matches, "Picchetto<N>\" below; the picchetto in play and its rank files.
    std::string DataFolder = "Picchetto\\";
    FormulaRowArray FormulaRows{};
    // N of the last confirmed formula; 0 until the formula window first opens.
    int PicchettoSetNumber = 0;
    // Cost of the full system as last shown (SystemCostText) and the full column count (FullColumnCount).
    std::string SystemCostText = "0";
    long long FullColumnCount = 1;
    // PendingName: the text a dialog hands back to its caller, "Ok" when a new expansion is due.
    std::string PendingName;
    // DialogExchange: the two-digit code that the export-kind chooser hands back, empty for cancel.
    std::string DialogExchange;
};

}  // namespace core
