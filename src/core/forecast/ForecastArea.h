#pragma once
// What the forecast and picchetto windows share with the rest of the program beyond the system and
// the picchetto in memory: the data folder in play, the slip rows of the formula, the outside
// program's export folder.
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
    // Where the outside championship program saves its exports (read from enal\vrelcampionato.txt).
    std::string SavedFilesFolder = "C:\\vrelcamp\\VC_Utente\\";
    // Price of one column; the cost shown is columns times this price.
    double ColumnPrice = 0.50;
    // Cost of the full system as last shown (SystemCostText) and the full column count (FullColumnCount).
    std::string SystemCostText = "0";
    long long FullColumnCount = 1;
    // ForecastComplete of the calculation flags: 0 while a match has no sign.
    bool ForecastComplete = true;
    // Until the settings and archive areas hold them: ImmediateCalculation and RecalcMode (varie.csv),
    // PendingName (the text a dialog hands back, "Ok" when a new expansion is due) and
    // ArchiveContestCount (contests of the statistics selection enal\archivio2.cn2).
    int ImmediateCalculation = 0;
    int RecalcMode = 1;
    std::string PendingName;
    int ArchiveContestCount = 0;
    // DialogExchange: the two-digit code that the export-kind chooser hands back, empty for cancel.
    std::string DialogExchange;
};

}  // namespace core
