#pragma once
// "Formule escluse:": the formulas (how many "1", "X" and "2" a column holds) that the condition
// of kind 102 rejects or ties to its level. The window edits a working copy of the marks; the
// shared table takes it for each immediate run and on "OK" with a change, and "Annulla" puts back
// the table exactly as it was found.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/conditions/EditorStatistics.h"
#include "core/conditions/ValueCells.h"

namespace core {
struct Program;
}

namespace core::FormuleEscluse {

inline constexpr int kRows = 20;
inline constexpr int kCols = 6;
inline constexpr int kCondition = 102;
inline constexpr int kTopRows = 100;  // the ranking shown; the file may hold one pair more

struct Formula {
    int32_t c1 = 0, cX = 0, c2 = 0;
};
// The formula of index 1..FormulaCount(matchCount); nullopt outside.
[[nodiscard]] std::optional<Formula> FormulaAt(int matchCount, int index);
// The grid fills column by column: the cell (row, col) holds formula 20 col + row + 1.
inline int IndexOfCell(int row, int col) { return kRows * col + row + 1; }
// "4   5   4 " in the condition grid; "4  5  4 " in the statistics.
std::string GridText(const Formula& f);
std::string StatisticsText(const Formula& f);

// The formula index of the column in the registers, through the engine's sign figures.
conditions::ColumnMeasure Measure();

enum Mark : uint8_t { kNone = 0, kExcluded = 1, kRecovery = 2 };
using conditions::CellAction;

class Session {
public:
    explicit Session(Program& program);

    int matchCount() const { return matchCount_; }
    bool hasFormula(int row, int col) const;
    [[nodiscard]] std::optional<Formula> formulaAt(int row, int col) const;
    uint8_t mark(int row, int col) const;
    // True when no stored row matched a cell: the window ticks "Attivazione".
    bool startsEmpty() const { return startsEmpty_; }

    // A click (toggleKind 1 excluded, 2 recovery) or a key (`action`); empty cells take nothing.
    void toggle(int row, int col, CellAction action, int toggleKind);
    // A drag: false when the cell already held the mark or holds no formula.
    bool paint(int row, int col, uint8_t mark);
    void clearAll();

    uint8_t workingActivation = 0;
    uint8_t workingLevel = 0;
    bool pending = false;
    bool expandedHere = false;

    // The working copy into the shared tables, cells by position (row by row).
    void store();
    // "OK": the first cell (row, col) marked recovery while the level is "----".
    [[nodiscard]] std::optional<std::pair<int, int>> missingLevel() const;
    // "OK": stores when the marks, or (with formulas) the activation or the level differ from the
    // opening; true when it stored (the caller marks the conditions modified).
    bool keep();
    // "Annulla": the table exactly as found, rows of other match counts included.
    void restore();

private:
    Program& program_;
    int matchCount_ = 13;
    std::array<std::array<uint8_t, kCols>, kRows> working_{}, opening_{};
    std::vector<std::array<uint8_t, 4>> openingTable_;
    int32_t openingCount_ = 0;
    uint8_t openingActivation_ = 0, openingLevel_ = 0;
    bool startsEmpty_ = true;
};

// top5\escluse.txt: the marker line, then pairs of value and formula lines in descending order.
struct TopFormula {
    std::string Share;    // "%Perc.", five characters at most
    std::string Formula;  // as written
};
// top5\escluse.txt; empty when missing, or refused as larger than any, which `problem` (when given) tells.
std::vector<TopFormula> ReadTopFormulas(const std::filesystem::path& programFolder, std::string* problem = nullptr);

}  // namespace core::FormuleEscluse
