#pragma once
// The winning column under check and the ways it is entered: the key and mouse entry of the
// result-check window, its file enal\colonnavincente.txt, the newest lines of the archive, and the
// simulated draw inside the forecast weighted by the picchetto.
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <filesystem>

#include "core/app/Paths.h"
#include "core/app/PerTutti.h"
#include "core/system/CurrentSystem.h"

namespace core {

// A sign of the winning column: 0 not entered, 1 "1", 2 "X", 3 "2". The file reader also lets 4 to
// 7 through ("1x", "12", "x2", "1x2"), which score as written (Spoglio::WinningBitsOf).
enum class WinningSign : uint8_t { None = 0, One = 1, Draw = 2, Two = 3 };

namespace Spoglio {

inline constexpr std::string_view kWinningColumnFile = "enal/colonnavincente.txt";

// "   ", "1  ", "x  ", "2  ", "1x ", "12 ", "x2 ", "1x2": index 0 to 3 is a WinningSign.
const std::array<std::string, 8>& SignTexts();
// The text a cell shows for a code (trimmed); a code above 7 shows nothing.
std::string TrimmedSignText(int code);

// The WinningSign 3 becomes the SignBits 4; every other value passes as it is.
uint8_t WinningBitsOf(uint8_t winningSign);

// ---- enal\colonnavincente.txt --------------------------------------------------------------
// 14 lines, one number each in the writer's form (" 2 ").
std::string FormatWinningColumn(const std::array<uint8_t, 15>& column);
// Reads up to 14 numbers into `column`: a value that cannot be read keeps the value in memory;
// then any value outside 1 to 7 becomes 0.
void ParseWinningColumn(std::string_view text, std::array<uint8_t, 15>& column);

// ---- key and mouse entry -------------------------------------------------------------------
enum class EntryEffect { None, SignSet, MarkToggled };
// The effect of a typed character on the sign and mark of one match.
EntryEffect ApplyEntryKey(char key, uint8_t& sign, uint8_t& mark);
// The left mouse button and the blank key: 0 -> 1 -> 2 -> 3 -> 0 (any higher value -> 0).
uint8_t NextSign(uint8_t sign);
// The row the entry goes to after a key on `row`: the next one, back to row 0 after the last row of
// the classic slip (row 12, or row 13 when the 14th match is in play). Past a shorter count the entry
// stops on the first row out of play, where keys do nothing.
int NextEntryRow(int row, int matchCount);

// ---- the archive browser -------------------------------------------------------------------
struct ArchiveTail {
    std::vector<std::string> Lines;  // Lines[0] unused; each exactly 30 characters
    int32_t ArchiveLineCount = 0;
    int32_t ArchiveIndex = 0;
};
// The newest 1,000 lines of an archive of up to 100,000 lines (all of them when fewer).
ArchiveTail LoadArchiveTail(std::string_view archiveText);
// Characters 5 to 14 of a kept line (its date).
std::string ArchiveLineDate(std::string_view line);
// The winning column of a kept line: the digit at position 15 + m gives match m, 4 becoming 3;
// a blank, any other character, and a digit above 7 give 0.
std::array<uint8_t, 15> WinningColumnOfArchiveLine(std::string_view line);

// ---- the simulated draw --------------------------------------------------------------------
// P1 and PX of each match (the picchetto's percentages of "1" and "X"), read from the first
// `matchCount` lines of the picchetto file; what cannot be read stays 0.
struct DrawPercentages {
    std::array<int32_t, paths::kMaxMatchCount> P1{}, PX{};
};
DrawPercentages ReadDrawPercentages(std::string_view picchettoText, int matchCount);

// Whether a draw r (1..100) gives a sign for a forecast code, and which (WinningSign); nullopt means
// "draw again".
[[nodiscard]] std::optional<uint8_t> SignOfDraw(ForecastCode code, int r, int32_t p1, int32_t px);

struct [[nodiscard]] DrawOutcome {
    bool Drawn = false;
    // The first match (1-based) whose forecast no draw from 1 to 100 can satisfy; 0 when drawn.
    int RefusedMatch = 0;
};
// Draws every unmarked match inside the forecast. Before drawing anything every match is tested:
// when some double has no draw that it accepts, nothing is drawn (the column is unchanged) and the
// outcome names the match, so the draw never loops.
DrawOutcome DrawWinningColumn(const std::array<ForecastCode, paths::kMaxMatchCount>& forecast, int matchCount,
                              const DrawPercentages& percentages, const std::array<uint8_t, 15>& marks,
                              std::array<uint8_t, 15>& column, std::mt19937& random);

// ---- the stored merged rows -----------------------------------------------------------------
// Reads qmr\<name>.ss2 to its end, one row a line; nullopt when it cannot be read or holds more
// than `storedCount` + 2 lines; `problem` (when given) then says why a file that is there was refused.
[[nodiscard]] std::optional<std::vector<PerTutti::StoreRow>> LoadMergedRows(const std::filesystem::path& file, int32_t storedCount,
                                                              std::string* problem = nullptr);

}  // namespace Spoglio
}  // namespace core
