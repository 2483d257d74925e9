#pragma once
// The debug window's measurements: one column typed by the user, measured by every whole-column
// evaluator and by a few sums of the window's own, in the window's own evaluator context. The
// context holds a private column, picchetto, ranks and sign order, so a measurement never touches
// the shared registers, the shared picchetto or a running expansion.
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

struct Context {
    int MatchCount = 14;
    SignDelayTable SignDelays{};
    // Percentages of "1", "X", "2" per match 1..14 (index 0 unused).
    std::array<std::array<int32_t, 3>, 15> PicchettoValues{};
    PicchettoRankTable PicchettoRanks{};
    // SignBits of the base, variant and surprise sign per match 1..14 (0 where nothing said).
    std::array<std::array<uint8_t, 3>, 15> PicchettoSignOrder{};
};

// The opening: the sign delays of the archive selection (rebuilt in the shared table by the routine
// start-up uses, and copied), the picchetto of the data folder with its ranks (the program's own
// when the file cannot be read), the sign order of ter.ter for matches 1..13 and, for a fourteenth
// match that file does not rank, the order of its own percentages. `problem` (when given) says why
// a ter.ter that is there was refused (larger than any).
Context LoadContext(Program& program, std::string* problem = nullptr);

inline constexpr int kResultRows = 114;  // rows 0 and 113 stay empty
struct ResultRow {
    std::string label;
    std::string value;
};
using Results = std::array<ResultRow, kResultRows>;

bool Complete(std::span<const EntryCode> column, int matchCount);
// Rows 1..112 for a complete column (column[m - 1] is match m).
Results MeasureColumn(const Context& context, std::span<const EntryCode> column);

// The printed sheet: 43 lines (title, the column line, 38 lines of three blocks of results).
std::vector<std::string> PrintLines(std::span<const std::string> signCells, const Results& rows);

}  // namespace core::Debugg
