/*
 * Edits sign patterns for two conditions, the matrices and the personal formulas, which share this
 * code and branch on matrices(). Pattern cells are changed in grid_ and reach the shared system
 * when writeGrid runs, while accepted values, levels and window cells are changed in the system at
 * once. The constructor therefore copies the system's side first, and restore() writes the copies
 * back; keep() stores the grid and tidies the tables instead. check() tells what is still
 * incomplete. The measuring functions work from the grid, so edits not yet stored are included.
 */
#include "core/conditions/SignPatterns.h"

#include <algorithm>

#include "core/program/Program.h"
#include "core/engine/CompositeTests.h"

namespace core::conditions {
namespace {

constexpr std::size_t At(int i) { return static_cast<std::size_t>(i); }

bool SingleSign(uint8_t bits) { return bits == 1 || bits == 2 || bits == 4; }

}  // namespace

std::string PatternCellText(uint8_t signBits) {
    switch (signBits) {
        case 1: return " 1 ";
        case 2: return " X ";
        case 4: return " 2 ";
        default: return {};
    }
}

uint8_t NextPatternSign(uint8_t signBits) {
    switch (signBits) {
        case 0: return 1;
        case 1: return 2;
        case 2: return 4;
        default: return 0;
    }
}

// Describes which rows hold a sign, not which sign: row r sets bit r - 1, so signs in rows 1 and 3
// give mask 5, and the code whose cells match that mask is returned. Without a sign in row 1 the
// result is 0, which callers read as "no pattern".
uint8_t ShapeCode(const PatternCells& cells) {
    if (!SingleSign(cells[1])) return 0;
    uint8_t mask = 0;
    for (int r = 1; r <= kPatternRows; ++r)
        if (SingleSign(cells[At(r)])) mask = static_cast<uint8_t>(mask | (1u << (r - 1)));
    for (int code = 1; code <= 32; ++code)
        if (PersonalFormulaCells(code) == mask) return static_cast<uint8_t>(code);
    return 0;
}

// Moves the signs up until row 1 is filled; gaps between signs stay. Rows 0, 0, 1, 0, 4 start as
// 1, 0, 4 afterwards. The bound on i ends the loop for an empty pattern.
void CompactPattern(PatternCells& cells) {
    for (int i = 0; i < kPatternRows - 1 && cells[1] == 0; ++i) {
        for (int r = 1; r < kPatternRows; ++r) cells[At(r)] = cells[At(r + 1)];
        cells[kPatternRows] = 0;
    }
}

PatternSession::PatternSession(Program& program, PatternCondition condition)
    : program_(program), s_(program.system), condition_(condition),
      matchCount_(std::clamp<int>(program.system.MatchCount, 1, paths::kMaxMatchCount)) {
    const int n = patternCount();
    grid_.assign(At(n + 1), PatternCells{});
    savedPatterns_.assign(At(n + 1), PatternCells{});
    for (int c = 1; c <= n; ++c) {
        const auto& stored = matrices() ? s_.SignMatrices[At(c)] : s_.PersonalFormulaPatterns[At(c)];
        for (int r = 1; r <= kPatternRows; ++r) {
            // The copy keeps the raw code, unlike the grid, so that restore() puts back exactly
            // what was there.
            savedPatterns_[At(c)][At(r)] = stored[At(r)];
            // A code that is no single sign shows as an empty cell, as it would be stored back.
            grid_[At(c)][At(r)] = SingleSign(stored[At(r)]) ? stored[At(r)] : 0;
        }
    }
    if (matrices()) {
        savedRows_.push_back(s_.ConditionTable[kMatrixSlot]);
        savedLevels_.push_back(s_.LinkTable[kMatrixLevelRow]);
        savedKinds_.assign(s_.MatrixRowKinds.begin(), s_.MatrixRowKinds.end());
        savedActive_ = s_.ConditionActive[kMatrixSlot];
    } else {
        for (int f = 1; f <= n; ++f) {
            savedRows_.push_back(s_.ConditionTable[At(100 + f)]);
            savedLevels_.push_back(s_.PersonalFormulaLevels[At(f)]);
        }
        savedKinds_.assign(s_.PersonalFormulaKinds.begin(), s_.PersonalFormulaKinds.end());
        savedActive_ = s_.ConditionActive[kFormulaCondition];
        // Link membership is copied for formulas because deletePattern moves it along with them.
        for (int f = 1; f <= n; ++f) {
            savedLinkOf_[At(f)] = s_.LinkOfCondition[At(kFormulaLinkBase + f)];
            for (int l = 1; l <= 15; ++l) savedLinkMembers_[At(l)][At(f)] = s_.LinkConditions[At(l)][At(kFormulaLinkBase + f)];
        }
    }
    // Window cells still at 0 get their defaults after the copies were taken, so restore() brings
    // the zeros back. The matrices share one row, hence the single pass.
    for (int c = 1; c <= (matrices() ? 1 : n); ++c) {
        auto& w = row(c);
        if (w[kCellPasso] == 0) w[kCellPasso] = 1;
        if (w[kCellDa] == 0) w[kCellDa] = 1;
        if (w[kCellA] == 0) w[kCellA] = matchCount_;
    }
}

int PatternSession::valueCount() const { return matchCount_ + 1; }

bool PatternSession::startsTicked() const { return active() || !hasValues(1); }

uint8_t PatternSession::sign(int col, int r) const {
    if (col < 1 || col > patternCount() || r < 1 || r > kPatternRows) return 0;
    return grid_[At(col)][At(r)];
}

void PatternSession::setSign(int col, int r, uint8_t signBits) {
    if (col < 1 || col > patternCount() || r < 1 || r > kPatternRows) return;
    grid_[At(col)][At(r)] = SingleSign(signBits) ? signBits : 0;
}

const PatternCells& PatternSession::pattern(int col) const { return grid_[At(std::clamp(col, 0, patternCount()))]; }

bool PatternSession::holdsSign(int col) const {
    const auto& p = pattern(col);
    return col >= 1 && std::any_of(p.begin() + 1, p.end(), [](uint8_t b) { return b != 0; });
}

void PatternSession::compact(int col) {
    if (col >= 1 && col <= patternCount()) CompactPattern(grid_[At(col)]);
}

// Closes the gap at once. For formulas the accepted values, levels and link membership live in the
// system under the formula's number, so they must shift with the pattern: after deleting formula
// 2, the old 3 is 2 and still in its links. The matrices share one row of values, so just the grid
// moves.
void PatternSession::deletePattern(int col) {
    const int n = patternCount();
    if (col < 1 || col > n) return;
    for (int c = col; c < n; ++c) grid_[At(c)] = grid_[At(c + 1)];
    grid_[At(n)] = {};
    if (matrices()) return;
    for (int f = col; f < n; ++f) {
        s_.ConditionTable[At(100 + f)] = s_.ConditionTable[At(101 + f)];
        s_.PersonalFormulaLevels[At(f)] = s_.PersonalFormulaLevels[At(f + 1)];
        s_.LinkOfCondition[At(kFormulaLinkBase + f)] = s_.LinkOfCondition[At(kFormulaLinkBase + f + 1)];
        for (int l = 1; l <= 15; ++l) s_.LinkConditions[At(l)][At(kFormulaLinkBase + f)] = s_.LinkConditions[At(l)][At(kFormulaLinkBase + f + 1)];
    }
    // The last formula keeps the window and levels that also moved left; it accepts nothing and
    // belongs to no link.
    for (int v = 0; v < valueCount(); ++v) s_.ConditionTable[At(100 + n)][At(v)] = 0;
    s_.LinkOfCondition[At(kFormulaLinkBase + n)] = 0;
    for (int l = 1; l <= 15; ++l) s_.LinkConditions[At(l)][At(kFormulaLinkBase + n)] = 0;
}

std::array<int32_t, 18>& PatternSession::row(int col) {
    return s_.ConditionTable[At(slotOf(col))];
}
const std::array<int32_t, 18>& PatternSession::row(int col) const { return s_.ConditionTable[At(slotOf(col))]; }

int PatternSession::slotOf(int col) const { return matrices() ? kMatrixSlot : 100 + std::clamp(col, 1, kFormulaCount); }

// Both indexes are clamped, so the reference is valid for any input; for matrices col plays no
// part.
uint8_t& PatternSession::levelRef(int col, int value) {
    value = std::clamp(value, 0, 14);
    return matrices() ? s_.LinkTable[kMatrixLevelRow][At(value)] : s_.PersonalFormulaLevels[At(std::clamp(col, 1, kFormulaCount))][At(value)];
}

int32_t PatternSession::cell(int col, int value) const {
    return value >= 0 && value <= 14 ? row(col)[At(value)] : 0;
}

uint8_t PatternSession::level(int col, int value) const { return const_cast<PatternSession*>(this)->levelRef(col, value); }

int32_t PatternSession::windowCell(int col, int k) const { return row(col)[At(kCellPasso + std::clamp(k, 0, 2))]; }

bool PatternSession::hasValues(int col) const {
    for (int v = 0; v < valueCount(); ++v)
        if (cell(col, v) > 0) return true;
    return false;
}

// State 2 means accepted with a level, 1 accepted, 0 not accepted. The old level is cleared while
// the cell still reads 2, because after the action that can no longer be told.
void PatternSession::applyCellAction(int col, int value, CellAction action) {
    if (value < 0 || value >= valueCount()) return;
    pending = true;
    auto& c = row(col)[At(value)];
    if (c == 2) levelRef(col, value) = 0;
    c = ApplyCellAction(static_cast<uint8_t>(c == 2 ? 2 : c == 1 ? 1 : 0), action, 1);
}

// Returns false when the cell already has the state, so painting over it again changes nothing.
// Painting 2 leaves the level at 0, which check() reports as missing.
bool PatternSession::paint(int col, int value, int32_t state) {
    if (value < 0 || value >= valueCount()) return false;
    auto& c = row(col)[At(value)];
    if (c == state) return false;
    if (c == 2) levelRef(col, value) = 0;
    c = state;
    pending = true;
    return true;
}

// Level and cell state move together: level 5 sets the cell to 2, level 0 sets it to 0. The result
// tells whether the level differs from before, but pending is set either way.
bool PatternSession::chooseLevel(int col, int value, int lvl) {
    if (value < 0 || value >= valueCount() || lvl < 0 || lvl > 40) return false;
    uint8_t& l = levelRef(col, value);
    const bool changed = l != lvl;
    l = static_cast<uint8_t>(lvl);
    row(col)[At(value)] = lvl > 0 ? 2 : 0;
    pending = true;
    return changed;
}

// The position counts from 0 and is stored from 1, since a stored 0 stands for "not set" in the
// constructor.
void PatternSession::chooseWindow(int col, int k, int position) {
    if (position < 0 || k < 0 || k > 2) return;
    row(col)[At(kCellPasso + k)] = position + 1;
}

void PatternSession::setActive(bool on) { s_.ConditionActive[matrices() ? kMatrixSlot : kFormulaCondition] = on ? 1 : 0; }

bool PatternSession::active() const { return s_.ConditionActive[matrices() ? kMatrixSlot : kFormulaCondition] == 1; }

// Patterns are stored in full in both modes; stopWithoutValues limits just the kinds. Then a
// matrix set without values gets no kinds, and the formulas end at the first one without values.
void PatternSession::writeGrid(bool stopWithoutValues) {
    const int n = patternCount();
    const std::span<uint8_t> kinds = matrices() ? std::span<uint8_t>(s_.MatrixRowKinds) : std::span<uint8_t>(s_.PersonalFormulaKinds);
    for (int c = 1; c <= n; ++c) {
        auto& stored = matrices() ? s_.SignMatrices[At(c)] : s_.PersonalFormulaPatterns[At(c)];
        for (int r = 1; r <= kPatternRows; ++r) stored[At(r)] = grid_[At(c)][At(r)];
    }
    std::fill(kinds.begin(), kinds.end(), 0);
    if (matrices() && stopWithoutValues && !hasValues(1)) return;
    for (int c = 1; c <= n; ++c) {
        if (!matrices() && stopWithoutValues && !hasValues(c)) break;
        const uint8_t code = ShapeCode(grid_[At(c)]);
        if (code == 0) continue;
        // Element 0 ends as the number of the last pattern with a code, not as a count: codes at 1
        // and 3 leave 3 here and 0 in element 2.
        kinds[0] = static_cast<uint8_t>(c);
        kinds[At(c)] = code;
    }
}

void PatternSession::storeForRun() { writeGrid(true); }

// Looking at column 1 is enough for formulas too, because the run's list stops at the first
// formula without values.
void PatternSession::switchOffEmptyForRun() {
    if (active() && !hasValues(1)) setActive(false);
}

// Returns the first problem found, with its column and value, or an empty Refusal. levelsAnswered
// names the columns whose missing level is not to be reported; for matrices that is column 1.
Refusal PatternSession::check(const std::set<int>& levelsAnswered) const {
    const int n = patternCount();
    auto missingLevel = [&](int col) -> int {
        for (int v = 0; v < valueCount(); ++v)
            if (cell(col, v) == 2 && level(col, v) == 0) return v;
        return -1;
    };
    if (matrices()) {
        if (!hasValues(1)) {
            for (int c = 1; c <= n; ++c)
                if (holdsSign(c)) return {Refusal::MissingValues, c, 0};
            return {};
        }
        if (!SingleSign(grid_[1][1])) return {Refusal::MissingMatrix, 1, 0};
        // Compares the unbroken run of started matrices with their total. Signs in row 1 of
        // matrices 1, 2 and 4 give leading 2 and total 3, so column 3 is reported.
        int leading = 0, total = 0;
        while (leading < n && SingleSign(grid_[At(leading + 1)][1])) ++leading;
        for (int c = 1; c <= n; ++c) total += SingleSign(grid_[At(c)][1]) ? 1 : 0;
        if (total != leading) return {Refusal::EmptyColumns, leading + 1, 0};
        if (!levelsAnswered.contains(1))
            if (const int v = missingLevel(1); v >= 0) return {Refusal::MissingLevel, 1, v};
        return {};
    }
    // e becomes the first formula without values. Those before it need signs, those from it on
    // must have none. With values in 1 and 2 and signs in 1, 2 and 4, formula 3 is reported, not
    // 4.
    int e = n + 1;
    for (int f = 1; f <= n; ++f) {
        if (!hasValues(f)) {
            e = f;
            break;
        }
        if (!holdsSign(f)) return {Refusal::MissingSigns, f, 0};
        if (!levelsAnswered.contains(f))
            if (const int v = missingLevel(f); v >= 0) return {Refusal::MissingLevel, f, v};
    }
    for (int c = e; c <= n; ++c)
        if (holdsSign(c)) return {Refusal::MissingValues, e, 0};
    return {};
}

// Formulas from the first one without values lose their accepted values. This comes before the
// level loop, which then clears their levels as well. The condition ends up active when column 1
// has values and the activation is ticked.
void PatternSession::keep(bool activationTicked) {
    const int n = patternCount();
    const bool anyValues = hasValues(1);
    if (!matrices()) {
        int e = n + 1;
        for (int f = 1; f <= n; ++f)
            if (!hasValues(f)) {
                e = f;
                break;
            }
        for (int f = e; f <= n; ++f)
            for (int v = 0; v <= 14; ++v) s_.ConditionTable[At(100 + f)][At(v)] = 0;
    }
    writeGrid(false);
    for (int c = 1; c <= (matrices() ? 1 : n); ++c)
        for (int v = 0; v <= 14; ++v)
            if (cell(c, v) != 2) levelRef(c, v) = 0;
    setActive(anyValues && activationTicked);
}

// Writes the copies back to the shared tables; grid_ keeps its edits.
void PatternSession::restore() {
    const int n = patternCount();
    for (int c = 1; c <= n; ++c) {
        auto& stored = matrices() ? s_.SignMatrices[At(c)] : s_.PersonalFormulaPatterns[At(c)];
        stored = savedPatterns_[At(c)];
    }
    const std::span<uint8_t> kinds = matrices() ? std::span<uint8_t>(s_.MatrixRowKinds) : std::span<uint8_t>(s_.PersonalFormulaKinds);
    std::copy(savedKinds_.begin(), savedKinds_.end(), kinds.begin());
    if (matrices()) {
        s_.ConditionTable[kMatrixSlot] = savedRows_[0];
        s_.LinkTable[kMatrixLevelRow] = savedLevels_[0];
        s_.ConditionActive[kMatrixSlot] = savedActive_;
        return;
    }
    for (int f = 1; f <= n; ++f) {
        // savedRows_ and savedLevels_ were filled from index 0, the link copies from index 1.
        s_.ConditionTable[At(100 + f)] = savedRows_[At(f - 1)];
        s_.PersonalFormulaLevels[At(f)] = savedLevels_[At(f - 1)];
        s_.LinkOfCondition[At(kFormulaLinkBase + f)] = savedLinkOf_[At(f)];
        for (int l = 1; l <= 15; ++l) s_.LinkConditions[At(l)][At(kFormulaLinkBase + f)] = savedLinkMembers_[At(l)][At(f)];
    }
    s_.ConditionActive[kFormulaCondition] = savedActive_;
}

// For formulas this measures formula 1. For matrices the plan is captured by value, so later edits
// do not alter a function already handed out.
ColumnMeasure PatternSession::measureAll() const {
    if (!matrices()) return measureOne(1);
    MatrixPlan plan = CompileMatrixWindow(row(1), matchCount_);
    for (int c = 1; c <= kMatrixCount; ++c) {
        const uint8_t code = ShapeCode(grid_[At(c)]);
        if (code == 0) break;  // the first matrix without row 1 ends the list
        plan.matrices.push_back(CompilePattern(code, grid_[At(c)]));
    }
    return [plan](EvaluatorRegisters& r) { return CondizioniSvil::TestMatrices(r, plan).ConditionMeasure; };
}

// Stops at the same matrix as measureAll, but reports at least 1 even when none has a pattern.
int PatternSession::listedMatrices() const {
    int listed = 0;
    while (listed < kMatrixCount && ShapeCode(grid_[At(listed + 1)]) != 0) ++listed;
    return std::max(listed, 1);
}

ColumnMeasure PatternSession::measureOne(int col) const {
    col = std::clamp(col, 1, patternCount());
    const uint8_t code = ShapeCode(grid_[At(col)]);
    if (matrices()) {
        MatrixPlan plan = CompileMatrixWindow(row(1), matchCount_);
        // Without a usable pattern the plan keeps its window and holds no matrix.
        if (code != 0) plan.matrices.push_back(CompilePattern(code, grid_[At(col)]));
        return [plan](EvaluatorRegisters& r) { return CondizioniSvil::TestMatrices(r, plan).ConditionMeasure; };
    }
    const PersonalFormulaPlan::Formula f = CompilePersonalFormula(code, grid_[At(col)], row(col), matchCount_);
    return [f](EvaluatorRegisters& r) { return CondizioniSvil::CountPersonalFormula(r, f); };
}

}  // namespace core::conditions
