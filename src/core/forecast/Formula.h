#pragma once
// The forecast formula window (Pronostico2): which slip rows of the 20-row picchetto become the
// picchetto in play of N matches.
#include <array>
#include <string>
#include <vector>

#include "core/forecast/ForecastArea.h"
#include "core/forecast/Picchetto.h"

namespace core {
struct CurrentSystem;
struct ProgramFolders;

namespace Pronostico2 {

struct Formula {
    const char* item;  // list text, beginning with a blank
    int matches, fixedRows, choiceRows;
    bool automatic;    // "<--  Faccio io" offered
};
inline constexpr std::array<Formula, 6> kFormulas{{
    {" F. Tre (2+1)", 3, 2, 1, false},
    {" F. Cinque (3+2)", 5, 3, 2, true},
    {" F. Sette (4+3)", 7, 4, 3, true},
    {" F. Nove (6+3)", 9, 6, 3, true},
    {" F. Undici (7+4)", 11, 7, 4, true},
    {" F. Tredici (8+5)", 13, 8, 5, true},
}};

// The automatic choice: m turns, each taking the row of 9..20 with the smallest positive percentage
// (ties: lower row, then 1, X, 2), re-targeted to a later row with the same "1" percentage and an X
// above the minimum. Writes FormulaRows: 0 for rows k+1..20, the list position at 0, 1 on the chosen rows.
// Returns the number of rows chosen.
int AutomaticChoice(const PicchettoFile::Record& twentyRows, int formulaPosition, FormulaRowArray& formulaRows);

struct [[nodiscard]] WriteOutcome {
    std::string dataFolder;
    std::string error;  // empty when both files were written
};
// Confirmation: the picchetto of the chosen slip rows (1-based, ascending) becomes the picchetto in
// play of N matches in memory and in DataFolder's saved and in-play files; FormulaRows is rewritten;
// PicchettoSetNumber and DataFolder become N's. The caller then switches the match count to N.
WriteOutcome WriteFormulaPicchetto(const ProgramFolders& folders, CurrentSystem& system, ForecastArea& forecast, Picchetto& picchetto,
                                   const PicchettoFile::Record& twentyRows, int formulaPosition, const std::vector<int>& chosenRows);

}  // namespace Pronostico2
}  // namespace core
