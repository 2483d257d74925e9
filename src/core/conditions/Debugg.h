#pragma once
// The debug window's measurements: one column typed by the user, measured by every whole-column
// evaluator and by a few sums of the window's own. The column and the evaluator registers are the
// window's own, so a measurement never disturbs a running expansion; the sign delays, the picchetto
// and its ranks are the program's, read as they stand at each measurement, so a window left open
// never measures on tables that another window has since rebuilt.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/app/PicchettoRanks.h"
#include "core/app/SignDelays.h"

namespace core {
struct Program;
}

namespace core::Debugg {

// What the sign grid holds per match: 0 no sign, 1 "1", 2 "X", 3 "2" (not SignBits: "2" is 3).
enum class EntryCode : uint8_t { None = 0, One = 1, Draw = 2, Two = 3 };
uint8_t SignBitsOf(EntryCode code);  // 1, 2, 4; 0 for no sign
EntryCode NextOnClick(EntryCode code);  // none -> "1" -> "x" -> "2" -> "1"
const char* CellText(EntryCode code);   // "", "1", "x", "2"

// The tables the window shares with the rest of the program, as they stand at one measurement.
struct SharedTables {
    SignDelayTable SignDelays{};
    // Percentages of "1", "X", "2" per match 1..14 (index 0 unused), as whole numbers.
    std::array<std::array<int32_t, 3>, 15> PicchettoValues{};
    PicchettoRankTable PicchettoRanks{};
    bool operator==(const SharedTables&) const = default;
};
SharedTables SharedTablesOf(const Program& program);

// SignBits of the base, variant and surprise sign per match 1..13 from ter.ter (0 where nothing
// said). A fourteenth match, which that file does not rank, is ranked from its percentages at each
// measurement.
using SignOrder = std::array<std::array<uint8_t, 3>, 15>;

// What the window keeps of its own: the match count it opened at, and the sign order as last read
// (at the opening, then at each measurement).
struct Context {
    int MatchCount = 14;
    SignOrder PicchettoSignOrder{};
};
// The match count a window opened now would measure at.
int MatchCountOf(const Program& program);
// The sign order of ter.ter in the data folder of `matchCount`, the numbers read as the run reads
// them (what a missing or short file does not reach, or what follows a damaged number, stays 0);
// `problem` (when given) says why a file that is there was refused.
SignOrder ReadSignOrder(const Program& program, int matchCount, std::string* problem = nullptr);
// Whether results measured at `context` (same match count) on `measuredOn` no longer describe the
// program: its shared tables, or the sign order in ter.ter, stand otherwise now.
bool TablesChangedSince(const Program& program, const Context& context, const SharedTables& measuredOn);

// The opening: rebuilds the program's sign delays from the archive selection and its picchetto
// percentages and ranks from the picchetto file of the data folder (a file that cannot be read, or
// one without a line for every match, leaves them as the program held them; nothing is rebuilt
// while a run reads them), then reads
// the sign order of ter.ter for matches 1..13. `problem` (when given) says why a ter.ter that is
// there was refused (larger than any).
Context LoadContext(Program& program, std::string* problem = nullptr);

inline constexpr int kResultRows = 114;  // rows 0 and 113 stay empty
struct ResultRow {
    std::string label;
    std::string value;
};
using Results = std::array<ResultRow, kResultRows>;

bool Complete(std::span<const EntryCode> column, int matchCount);
// Rows 1..112 for a complete column (column[m - 1] is match m).
Results MeasureColumn(const Context& context, const SharedTables& tables, std::span<const EntryCode> column);

// The printed sheet: 43 lines (title, the column line, 38 lines of three blocks of results).
std::vector<std::string> PrintLines(std::span<const std::string> signCells, const Results& rows);

}  // namespace core::Debugg
