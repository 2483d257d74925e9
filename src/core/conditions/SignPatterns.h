#pragma once
// The two conditions drawn as short vertical sign patterns: the matrices (`MatriciDue`, condition
// 150: how many of up to 14 patterns occur in a column) and the personal formulas (`Matrici`,
// condition 106: how often each of up to 40 patterns occurs, each judged on its own row).
//
// One editing session serves both windows. The patterns live in the session's grid until they are
// stored (before each immediate run and at "OK"); the value cells, levels, Passo, Da, A and the
// activation go into the shared tables at once, so the immediate run sees them. Everything the
// window opened on is copied first and put back by every close other than a confirmed "OK".
#include <array>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/conditions/EditorStatistics.h"
#include "core/conditions/ValueCells.h"

namespace core {
struct Program;
struct CurrentSystem;
}  // namespace core

namespace core::conditions {

enum class PatternCondition : uint8_t { Matrices /* MatriciDue */, Formulas /* Matrici */ };

inline constexpr int kPatternRows = 6;
inline constexpr int kMatrixCount = 14;
inline constexpr int kFormulaCount = 40;
inline constexpr int kMatrixSlot = 150;
inline constexpr int kMatrixLevelRow = 98;  // LinkTable row of the matrices' levels
inline constexpr int kFormulaCondition = 106;
inline constexpr int kFormulaLinkBase = 260;  // formula f is link entry 260 + f

// One pattern: index 1..6 the SignBits of its rows (0 none, 1 "1", 2 "X", 4 "2"); index 0 unused.
using PatternCells = std::array<uint8_t, kPatternRows + 1>;

// A cell as the pattern grids show it: " 1 ", " X ", " 2 ", or "" (no sign, or a code that is no
// single sign).
std::string PatternCellText(uint8_t signBits);
// The next sign of a left click or the blank key: none, "1", "X", "2", none again.
uint8_t NextPatternSign(uint8_t signBits);
// 1..32 by the rows 2..6 that hold a sign (row 1 always does); 0 when row 1 is empty.
uint8_t ShapeCode(const PatternCells& cells);
// Moves the rows up while row 1 is empty, at most five times: leading gaps go, inner gaps stay.
void CompactPattern(PatternCells& cells);

// Why "OK" was refused, and where the window puts the user.
struct [[nodiscard]] Refusal {
    enum Kind : uint8_t {
        None,
        MissingValues,   // 113 "Punti colonna o consecutivi mancanti:", names `pattern`
        MissingMatrix,   // 109 "Matrici Mancanti:": matrix 1 holds no sign
        EmptyColumns,    // 113 "Colonne vuote:"
        MissingSigns,    // 109: formula `pattern` has values but no sign
        MissingLevel,    // 106: value `value` of `pattern` is a recovery without a level
    } kind = None;
    int pattern = 0;
    int value = 0;
};

class PatternSession {
public:
    // Copies what the window may change, then fills the defaults of Passo, Da and A.
    PatternSession(Program& program, PatternCondition condition);

    PatternCondition condition() const { return condition_; }
    bool matrices() const { return condition_ == PatternCondition::Matrices; }
    int patternCount() const { return matrices() ? kMatrixCount : kFormulaCount; }
    // The value cells offered: 0..MatchCount (the matrices' count and a formula's starts alike).
    int valueCount() const;
    int matchCount() const { return matchCount_; }
    // "Attivazione" starts ticked when the condition is active or has no accepted value yet.
    bool startsTicked() const;

    // ---- the pattern grid (columns 1..patternCount, rows 1..6)
    uint8_t sign(int col, int row) const;
    void setSign(int col, int row, uint8_t signBits);
    const PatternCells& pattern(int col) const;
    bool holdsSign(int col) const;
    void compact(int col);
    // Removes one pattern and closes the gap: the later ones move left with (formulas) their rows,
    // levels and link entries, so every link stays with its formula.
    void deletePattern(int col);

    // ---- the value row of the pattern in column `col` (the matrices share one row)
    int slotOf(int col) const;
    int32_t cell(int col, int value) const;
    uint8_t level(int col, int value) const;
    // Passo (k 0), Da (1), A (2) as stored.
    int32_t windowCell(int col, int k) const;
    // Any value cell 0..valueCount - 1 above 0.
    bool hasValues(int col) const;

    // A key or click on a value cell: a recovery loses its level, then the action (accept, reject,
    // toggle).
    void applyCellAction(int col, int value, CellAction action);
    // A drag painting `state` (1 accepted, 0 rejected); false when the cell already held it.
    bool paint(int col, int value, int32_t state);
    // A level list: a level makes the cell a recovery, "----" rejects it. True when the level changed.
    bool chooseLevel(int col, int value, int level);
    // A window list (k 0 Passo, 1 Da, 2 A): the item at `position` stores position + 1.
    void chooseWindow(int col, int k, int position);
    void setActive(bool on);
    bool active() const;

    // ---- the immediate run
    // The grid into the patterns and their shape codes, as each run takes them: the matrices stop
    // when no value is accepted; the formulas stop at the first formula without values.
    void storeForRun();
    // A switched-on condition with nothing accepted would reject every column: off for the run.
    void switchOffEmptyForRun();

    // ---- closing
    // The first reason to refuse "OK", reading nothing but the grid and the tables; `levelsAnswered`
    // lists the patterns whose missing-level question was answered "No" (the matrices: 1 for all).
    Refusal check(const std::set<int>& levelsAnswered) const;
    // A confirmed "OK": formulas behind the first one without values lose their cells, the grid is
    // stored with its shape codes, levels stay only on recoveries, and the activation follows the box
    // (off when nothing is accepted).
    void keep(bool activationTicked);
    // Every other close: the tables exactly as the window found them.
    void restore();

    // ---- statistics: measures of the grid as it stands
    // Matrices: how many of the grid's matrices (up to the first column without row 1) occur.
    ColumnMeasure measureAll() const;
    // The matrices measureAll counts, at least 1 (an empty list counts as one).
    int listedMatrices() const;
    // The one pattern of column `col`: matrices 0/1 (found or not), formulas its count.
    ColumnMeasure measureOne(int col) const;

    bool pending = false;       // an edit that no immediate run has seen yet
    bool expandedHere = false;  // an immediate expansion ran from the window

private:
    std::array<int32_t, 18>& row(int col);
    const std::array<int32_t, 18>& row(int col) const;
    uint8_t& levelRef(int col, int value);
    void writeGrid(bool stopWithoutValues);

    Program& program_;
    CurrentSystem& s_;
    PatternCondition condition_;
    int matchCount_ = 14;
    std::vector<PatternCells> grid_;  // index 1..patternCount

    // The copies taken at opening.
    std::vector<PatternCells> savedPatterns_;
    std::vector<std::array<int32_t, 18>> savedRows_;
    std::vector<std::array<uint8_t, 15>> savedLevels_;
    std::vector<uint8_t> savedKinds_;
    uint8_t savedActive_ = 0;
    std::array<uint8_t, 41> savedLinkOf_{};
    std::array<std::array<int16_t, 41>, 16> savedLinkMembers_{};
};

}  // namespace core::conditions
