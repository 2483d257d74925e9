#pragma once
// The forecast window's rules that touch no widget: from the chosen cells of each match to the
// forecast codes and counters, the cost text, and the match-count switch.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "core/app/PicchettoRanks.h"
#include "core/system/CurrentSystem.h"

namespace core {
struct ForecastArea;
struct Picchetto;
struct PicchettoDeviationTable;
struct ProgramFolders;

namespace Pronostico {

// Bits of one match's chosen cells in the sign grid: bit 0 "1", bit 1 "x", bit 2 "2".
inline constexpr uint8_t kCellOne = 1, kCellDraw = 2, kCellTwo = 4;

ForecastCode CodeFromCells(uint8_t cells);
// The cells a code paints (all three for a triple).
uint8_t CellsFromCode(ForecastCode code);

struct ForecastCounts {
    int fixed = 0, doubles = 0, triples = 0;
    long long fullColumns = 1;
    bool complete = true;
};

// Counts fixed, double and triple matches (code 0 counts as a triple) and the full column count.
ForecastCounts CountForecast(std::span<const ForecastCode> forecast);
// Rebuilds the forecast from the marked cells of each match row; a row with no cell leaves code 0
// and makes the forecast incomplete. Entries beyond the marked rows are set to 0.
ForecastCounts RecountForecast(std::span<const uint8_t> markedCells, std::span<ForecastCode> forecast);

// The counter texts of a number as the window shows them: a blank before a non-negative number.
std::string CounterText(long long value);

// The grid row heights by match count (twips), the same for both grids.
int RowHeightTwips(int matchCount);

// ---- the match-count switch (CombInGioco) ---------------------------------------------------

// What the switch asks of the windows around it; the caller applies it to the widgets and to the
// tables that live elsewhere.
struct [[nodiscard]] SwitchEffects {
    bool switched = false;          // the count changed
    bool hideCrossword = false;     // 12 or fewer: crossword item and toolbar button go
    bool clearIl9 = false;          // fewer than 14: the "il 9" options are cleared
    bool il9Shown = false;          // FramIL9 shown: the count plays "il 9"
    bool internetEnabled = false;   // toolbar button 24
    bool futuroShown = false;       // "Futuro" in the conditions grid; otherwise its tables are cleared
    std::string contestLabel;       // Label3 after the picchetto of the new count was read
    std::string rankFilesError;     // empty when the rank files were written
    bool columnsDiscarded = false;  // the expanded columns of another count were dropped
    bool reworkEnded = false;       // re-work mode left: its column file holds another count's columns
};

// Trims the positions of a condition row (Passo, Da, A at fields 15, 16, 17) to a new count: each
// above the new count becomes it, and a last position that covered the old count follows the new one.
// With `lastOnly` only A is treated (the matrices' slot 150).
template <class Row>
void TrimConditionPositions(Row& row, int oldCount, int newCount, bool lastOnly = false) {
    if (!lastOnly) {
        if (row[15] > newCount) row[15] = newCount;
        if (row[16] > newCount) row[16] = newCount;
    }
    if (row[17] > newCount) row[17] = newCount;
    if (row[17] == oldCount) row[17] = newCount;
}

// Runs the switch to `newCount` (3..14): the count, the data folder of that count, the picchetto and
// its sign ranking read from it, the condition positions trimmed (unless `trimConditions` is false, as
// after loading a system whose tables and slip rows were saved for its own count) and the guarantee
// moved to the new count with them, the "il 9" options (but those of a loaded system) and the Futuro
// tables below their counts,
// `betweenSteps` (the two modal windows) in their place, and the rank files rebuilt in the new
// count's folder. The same count only reloads the picchetto.
// Expanded columns hold one sign per match of the count they were made at (`columnsCount`, 0 for
// the count before the switch): a user's switch to another count drops them, so that no counter,
// viewer or save shows columns of the wrong length. A loaded system keeps the columns it brought.
// The condition positions are trimmed from that count too, whatever stand-in `MatchCount` holds.
// `ranks` is the sign ranking of the picchetto in play and `deviation` the table of the distance
// condition, both rebuilt for the new count.
SwitchEffects SwitchMatchCount(const ProgramFolders& folders, CurrentSystem& system, SystemRunState& run, ForecastArea& forecast,
                               Picchetto& picchetto, PicchettoRankTable& ranks, PicchettoDeviationTable& deviation, int newCount,
                               const std::function<void()>& betweenSteps = {}, bool trimConditions = true, int columnsCount = 0);

}  // namespace Pronostico
}  // namespace core
