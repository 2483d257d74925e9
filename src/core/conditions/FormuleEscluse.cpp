/*
 * Maps the triangular list of formulas (numbers of "1", "X" and "2" adding up to the match count)
 * onto a 20 by 6 grid and edits the marks placed on it. A session loads the shared table into a
 * working copy, changes that copy through toggle, paint and clearAll, and writes it back in store,
 * which keep calls when something differs from the opening. The untouched opening table is held
 * apart, so restore can undo stores made in between. Cells, stored rows and column measures meet
 * through the same formula index.
 */
#include "core/conditions/FormuleEscluse.h"

#include <algorithm>

#include "core/app/Files.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/conditions/TopPicchetti.h"
#include "core/engine/WholeColumn.h"

namespace core::FormuleEscluse {
namespace {
// Pads on the right and never cuts: 4 in width 3 gives "4  ", while 10 in width 2 fills the field
// with no blank left.
std::string Field(int32_t value, std::size_t width) {
    std::string t = std::to_string(value);
    if (t.size() < width) t.resize(width, ' ');
    return t;
}
}  // namespace

std::optional<Formula> FormulaAt(int matchCount, int index) {
    const int n = std::clamp(matchCount, 0, paths::kMaxMatchCount);
    if (index < 1 || index > CondizioniSvil::FormulaCount(n)) return std::nullopt;
    int first = 1;
    // Formulas run by c1, then cX, and c2 takes the rest, so the block of a given c1 is n + 1 - c1
    // long. With n = 13, index 15 passes the 14 formulas of c1 = 0 and gives 1/0/12.
    for (int c1 = 0; c1 <= n; ++c1) {
        const int width = n + 1 - c1;
        if (index < first + width) {
            const int cX = index - first;
            return Formula{c1, cX, n - c1 - cX};
        }
        first += width;
    }
    return std::nullopt;
}

std::string GridText(const Formula& f) { return Field(f.c1, 3) + " " + Field(f.cX, 3) + " " + Field(f.c2, 2); }
std::string StatisticsText(const Formula& f) { return Field(f.c1, 3) + Field(f.cX, 3) + Field(f.c2, 2); }

// Passes the counts of "1" and "X" in the order the stored rows use, so a measured column and a
// grid cell get the same index.
conditions::ColumnMeasure Measure() {
    return [](EvaluatorRegisters& r) {
        const auto f = CondizioniSvil::ColumnSignFigures(r);
        return CondizioniSvil::FormulaIndex(r.MatchCount, f.Count[0], f.Count[1]);
    };
}

Session::Session(Program& program) : program_(program), matchCount_(program.system.MatchCount) {
    const auto& s = program_.system;
    openingTable_ = s.ExcludedFormulas;
    openingCount_ = s.ExcludedFormulaCount;
    openingActivation_ = workingActivation = s.ConditionActive[kCondition];
    openingLevel_ = workingLevel = s.ConditionLevels[kCondition];
    // Row 0 of the table is a placeholder, hence the size less one; the smaller figure rules when
    // count and table disagree, and an empty table gives -1 and no loop.
    const int rows = std::min<int>(s.ExcludedFormulaCount, static_cast<int>(s.ExcludedFormulas.size()) - 1);
    for (int k = 1; k <= rows; ++k) {
        const auto& stored = s.ExcludedFormulas[static_cast<std::size_t>(k)];
        const int index = CondizioniSvil::FormulaIndex(matchCount_, stored[1], stored[2]);
        if (index < 1 || index > kRows * kCols) continue;  // stored under another match count
        // Inverse of IndexOfCell: index 47 gives row 6 and column 2, and 20 * 2 + 6 + 1 is 47
        // again.
        const int row = (index - 1) % kRows, col = (index - 1) / kRows;
        // Cleared before the mark is looked at: a row that matches a cell counts even when its
        // mark is neither excluded nor recovery.
        startsEmpty_ = false;
        if (stored[0] == kExcluded || stored[0] == kRecovery)
            working_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = stored[0];
    }
    opening_ = working_;
}

bool Session::hasFormula(int row, int col) const {
    return row >= 0 && row < kRows && col >= 0 && col < kCols && IndexOfCell(row, col) <= CondizioniSvil::FormulaCount(matchCount_);
}

std::optional<Formula> Session::formulaAt(int row, int col) const {
    if (!hasFormula(row, col)) return std::nullopt;
    return FormulaAt(matchCount_, IndexOfCell(row, col));
}

uint8_t Session::mark(int row, int col) const {
    return hasFormula(row, col) ? working_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] : static_cast<uint8_t>(kNone);
}

// Unlike paint, sets pending for any cell with a formula, even if the action leaves the mark as it
// was.
void Session::toggle(int row, int col, CellAction action, int toggleKind) {
    if (!hasFormula(row, col)) return;
    pending = true;
    uint8_t& m = working_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    m = conditions::ApplyCellAction(m, action, toggleKind);
}

bool Session::paint(int row, int col, uint8_t value) {
    if (!hasFormula(row, col)) return false;
    uint8_t& m = working_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    // A drag can report the same cell repeatedly; equal marks are turned away so that they do not
    // set pending.
    if (m == value) return false;
    m = value;
    pending = true;
    return true;
}

void Session::clearAll() {
    for (auto& row : working_) row.fill(kNone);
    workingLevel = 0;
    workingActivation = 1;
    pending = true;
}

// Rebuilds the shared table from the grid, so rows the constructor skipped drop out of it; only
// openingTable_ still holds them.
void Session::store() {
    auto& s = program_.system;
    // Keeps the placeholder at row 0; formulas start at row 1 and the count below leaves the
    // placeholder out.
    s.ExcludedFormulas.assign(1, {});
    bool recovery = false;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const uint8_t m = mark(r, c);
            if (m == kNone) continue;
            // mark() answers kNone where hasFormula is false, so f is read just for cells that
            // hold a formula.
            const auto f = formulaAt(r, c);
            s.ExcludedFormulas.push_back({m, static_cast<uint8_t>(f->c1), static_cast<uint8_t>(f->cX), 0});
            recovery = recovery || m == kRecovery;
        }
    s.ExcludedFormulaCount = static_cast<int32_t>(s.ExcludedFormulas.size()) - 1;
    // With no rows the condition is switched off whatever the working activation says, and without
    // a recovery mark the level is written as 0.
    s.ConditionActive[kCondition] = s.ExcludedFormulaCount > 0 ? workingActivation : 0;
    s.ConditionLevels[kCondition] = recovery ? workingLevel : 0;
}

std::optional<std::pair<int, int>> Session::missingLevel() const {
    if (workingLevel != 0) return std::nullopt;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (mark(r, c) == kRecovery) return std::make_pair(r, c);
    return std::nullopt;
}

// Does not check for a recovery mark without a level; missingLevel has to be asked separately.
bool Session::keep() {
    int count = 0;
    bool recovery = false, changed = working_ != opening_;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            count += mark(r, c) != kNone;
            recovery = recovery || mark(r, c) == kRecovery;
        }
    if (!recovery) workingLevel = 0;
    // Against the values found at opening: an immediate run has already stored the working ones.
    if (count > 0 && (openingActivation_ != workingActivation || (recovery && openingLevel_ != workingLevel))) changed = true;
    if (!changed) return false;
    store();
    return true;
}

void Session::restore() {
    auto& s = program_.system;
    s.ExcludedFormulas = openingTable_;
    s.ExcludedFormulaCount = openingCount_;
    s.ConditionActive[kCondition] = openingActivation_;
    s.ConditionLevels[kCondition] = openingLevel_;
}

std::vector<TopFormula> ReadTopFormulas(const std::filesystem::path& programFolder, std::string* problem) {
    std::vector<TopFormula> out;
    const auto bytes = files::ReadText(paths::Resolve(programFolder, conditions::kTopFormulasFile), files::ReadBounds::TopTables, problem);
    if (!bytes) return out;
    const auto lines = text::SplitLines(*bytes);
    for (std::size_t at = 1; at + 1 < lines.size() && out.size() < kTopRows + 1; at += 2)
        out.push_back({conditions::ShareCell(lines[at]), std::string(lines[at + 1])});
    return out;
}

}  // namespace core::FormuleEscluse
