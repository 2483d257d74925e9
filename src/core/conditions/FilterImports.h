#pragma once
// What the generator and import dialogs of the filter-column editors share: the values the new
// columns accept (with the levels of their recovery values), the "Da:"/"A:" range, and the target
// they fill. The target is the editor's filter columns (10000) or an AND/OR quadro (500): the
// dialogs take it as a parameter and never know which.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "core/system/CurrentSystem.h"

namespace core {
struct Program;
}

namespace core::FilterImports {

// The choices of a dialog, values 0..14: 0 off, 1 accepted, 2 recovery on the value's level.
struct Choices {
    std::array<uint8_t, 15> points{}, runs{};
    std::array<std::array<uint8_t, 15>, 2> levels{};  // (0 "Punti" / 1 "Consecutivi", value)
    // At least one value 0..matchCount marked.
    bool AnyMarked(int matchCount) const;
};

// The cell cycle of an acceptance cell with its level: a recovery value loses its level first
// (so no key leaves a level behind), then action 1 (set) and 3 (clear) pre-set the cell, then it
// toggles between accepted and off. Returns the new state.
uint8_t CycleAcceptance(uint8_t& cell, uint8_t& level, int action);

class FilterTarget {
public:
    virtual ~FilterTarget() = default;
    virtual int columnCount() const = 0;  // the columns in use, after which new ones go
    virtual int capacity() const = 0;     // 10000 for the editor, 500 for a quadro
    virtual int matchCount() const = 0;
    // Column `column` (1-based) gets these cells (index 1..14, FilterCellCode) and choices.
    virtual void setColumn(int column, const std::array<uint8_t, 15>& cells, const Choices& choices) = 0;
    // The count raised to `count` once the new columns are in place.
    virtual void setColumnCount(int count) = 0;
    // One cell, for the sign replacement.
    virtual uint8_t cellAt(int column, int match) const = 0;
    virtual void setCellAt(int column, int match, uint8_t code) = 0;
    // Whether a column holds any sign.
    bool hasSigns(int column) const;
    // The choices of a column already there, its signs untouched.
    virtual void setChoices(int column, const Choices& choices) = 0;
    // Columns first..last deleted with their choices, the later ones moved left, the count trimmed.
    virtual void deleteColumns(int first, int last) = 0;
};

// The change of points: columns Da..A of those present take the choices; false when the range is
// empty or passes the columns present.
[[nodiscard]] bool ChangeColumnPoints(FilterTarget& target, int da, int a, const Choices& choices);

// ---- deletion of a range and replacement of signs ----------------------------------------------

// Columns Da..A (Da 0 counts as 1) deleted; false when the range is empty.
[[nodiscard]] bool DeleteColumnRange(FilterTarget& target, int da, int a);

// Three rules of search and replacement per match 1..14 (cell codes; a search of 0 is no rule).
struct SignRules {
    std::array<std::array<uint8_t, 15>, 3> search{}, replace{};
};
// The signs of a typed text put in the order 1, x, 2 ("x1" gives "1x", "2x1" gives "1x2").
std::string OrderSigns(std::string_view text);
// In columns Da..A, a cell equal to a rule's search takes its replacement, the first rule that
// applies deciding; returns the cells changed.
int ReplaceSigns(FilterTarget& target, int da, int a, const SignRules& rules);

// The items Da..A (from 1; Da 0 counts from 1); 0 when A is 0 or below Da once raised.
int RangeCount(int da, int a);

// ---- random columns ---------------------------------------------------------------------------

struct RandomOptions {
    int basis = 0;              // 0 the forecast's signs, 1 all three signs on every match
    int minimumDifference = 3;  // matches on which a column differs from every earlier one of the run
    int count = 0;
};
struct [[nodiscard]] RandomOutcome {
    int accepted = 0;
    bool exhausted = false;  // 20000 refused draws in a row
    bool stopped = false;
};
inline constexpr int kMaxRefusedDraws = 20000;
// Draws `count` columns (fixed seed: the same inputs give the same columns) and appends them with
// the choices. `accepted` is called after each accepted column; returning false stops the run.
RandomOutcome GenerateRandomColumns(const CurrentSystem& system, const RandomOptions& options, const Choices& choices,
                                    FilterTarget& target, const std::function<bool(int accepted)>& accepted = {});

// ---- columns of a saved system and winning columns of the archive ------------------------------

// The records (lines) of a column file, at most `cap`; 0 for a missing file.
int CountRecords(const std::filesystem::path& file, int cap);
struct [[nodiscard]] ImportOutcome {
    enum class Kind { Imported, Nothing, TooMany };
    Kind kind = Kind::Nothing;
    int added = 0;
    int total = 0;  // TooMany: the total the import would have reached
};
// Records Da..A of a system's column file (SignBits digits per match) appended as filter columns.
ImportOutcome ImportSystemColumns(const std::filesystem::path& file, int da, int a, const Choices& choices, FilterTarget& target);
// Contests Da..A of the archive selection (enal\archivio2.cn2) appended as filter columns: every
// match of a winning column becomes its single sign; a match without result stays unused.
ImportOutcome ImportArchiveColumns(const Program& program, int da, int a, const Choices& choices, FilterTarget& target);
// The contests of the archive selection, as the range's maximum.
int CountArchiveContests(const Program& program);

}  // namespace core::FilterImports
