#pragma once
// The condition grid of the result check: which editor a condition row opens, the tally with which
// the condition check counts the failures of links and the points of points frames, and the line
// of the printout of the grid.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core::Spoglio {

// The editor of a condition code (codes above 123 name whole editors, not slots: 126 `ColonneOr`,
// 142 `Links`, 143 `LinksPunti`, 146 `livellazione`, 147 `FuturoTre`, 149 `Top15`, 151 `FuturoTre4`).
struct ConditionEditor {
    std::string_view Window;           // the editor window's name
    std::optional<int> ConditionToEdit;  // the first slot of the kind; nullopt leaves it unchanged
    // After the levels window the caller sets ConditionToEdit to 120 and repaints the conditions list.
    bool AfterLevels = false;
    // The editor shows first the sister condition that the opener names (its sub-rule 0, 1, 2...):
    // the condition check hands each row's place within its kind.
    bool SelectsValueRow = false;
};
// nullopt for a code that opens nothing (0, 6, 7, 98, 99, 124, 125, 127 to 134, 137 to 141, 152 up).
[[nodiscard]] std::optional<ConditionEditor> EditorOfCondition(int code);

// One condition row of the condition check: a failed row raises the errors of every link (1 to
// `linkCount`) that holds `slot`; an accepted measure below slot 98 adds `points` to every points
// frame (1 to `frameCount`) that holds the slot. `failed` comes back 0.
struct LinkFrameTables {
    const std::array<std::array<int16_t, 301>, 16>* LinkConditions = nullptr;   // (1..15, 0..300)
    const std::array<uint8_t, 101>* PointFrameOfCondition = nullptr;            // (0..100)
    const std::array<std::array<int16_t, 101>, 16>* PointFramePoints = nullptr; // (1..15, 0..100)
};
void CountFlaggedPositions(const LinkFrameTables& tables, int slot, int points, int acceptance, int linkCount, int frameCount,
                           std::array<int32_t, 16>& linkErrors, std::array<int32_t, 16>& framePoints, int& failed);
// The same over the links and frames named in `links` and `frames`: the ones actually in use,
// wherever their numbers lie (a switched-off link 1 before an active link 3).
void CountFlaggedPositions(const LinkFrameTables& tables, int slot, int points, int acceptance, std::span<const int> links,
                           std::span<const int> frames, std::array<int32_t, 16>& linkErrors, std::array<int32_t, 16>& framePoints,
                           int& failed);

// The printed line of a grid row: the name cut or padded to 36 characters, "   \   ", the value cut
// or padded to 8 characters (51 characters in all).
std::string DebugPrintLine(std::string_view name, std::string_view value);

// One row of the condition grid as the printout reads it.
struct GridRowForPrint {
    std::string Name, Value;
    // The back colour of the row's cell in the grid's current column is the red of a failed condition.
    bool MarkedFailed = false;
};
// "Stampa Debug" prints every row with a name; "Stampa Debug Errori" every marked row, named or not.
std::vector<std::string> DebugPrintLines(const std::vector<GridRowForPrint>& rows, bool errorsOnly);

}  // namespace core::Spoglio
