/*
 * Edits three sum conditions directly in the program's tables and can undo everything. The
 * constructor copies each kind's activation, level and cells, after which the edit methods write
 * straight to the tables and raise `pending`. An immediate run is bracketed by prepareRun and
 * endRun. Closing goes through firstMissingLevel and keep, or through restore, which writes the
 * opening copy back.
 */
#include "core/conditions/Somma91.h"

#include <algorithm>

#include "core/program/Program.h"
#include "core/engine/WholeColumn.h"

namespace core::Somma91 {
namespace {
bool ValidKind(int kind) { return kind >= 1 && kind <= kKinds; }
}  // namespace

int LastSum(int matchCount) { return CondizioniSvil::LastSignPositionSum(matchCount); }

// Sums start at 0, so the last one fixes the row count: 91 / 23 + 1 is 4 rows, 105 / 23 + 1 is 5.
int GridRows(int matchCount) { return LastSum(matchCount) / kGridColumns + 1; }

conditions::ColumnMeasure MeasureOf(int kind) {
    const int32_t sign = SignOf(kind);
    return [sign](EvaluatorRegisters& r) { return CondizioniSvil::SumOfSignPositions(r, sign); };
}

Session::Session(Program& program) : program_(program), lastSum_(LastSum(program.system.MatchCount)) {
    auto& s = program_.system;
    for (int k = 1; k <= kKinds; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // The copy is taken before the unused kind is switched on below, so restore brings back
        // the activation as it was found, not the one set here.
        savedActive_[i] = s.ConditionActive[static_cast<std::size_t>(ConditionOf(k))];
        savedLevel_[i] = static_cast<uint8_t>(s.ConditionLevels[static_cast<std::size_t>(ConditionOf(k))]);
        for (int v = 0; v <= lastSum_; ++v) savedCells_[i][static_cast<std::size_t>(v)] = at(k, v);
        if (!inUse(k)) s.ConditionActive[static_cast<std::size_t>(ConditionOf(k))] = 1;
    }
}

// Checks nothing: callers validate the kind and keep the sum within 0..lastSum_ first.
uint8_t& Session::at(int kind, int sum) { return program_.system.Sum91Cells[static_cast<std::size_t>(sum)][static_cast<std::size_t>(kind)]; }

int Session::cell(int kind, int sum) const {
    if (!ValidKind(kind) || sum < 0 || sum > lastSum_) return 0;
    return program_.system.Sum91Cells[static_cast<std::size_t>(sum)][static_cast<std::size_t>(kind)];
}

bool Session::inUse(int kind) const {
    for (int v = 0; v <= lastSum_; ++v)
        if (cell(kind, v) == 1 || cell(kind, v) == 2) return true;
    return false;
}

bool Session::hasRecovery(int kind) const {
    for (int v = 0; v <= lastSum_; ++v)
        if (cell(kind, v) == 2) return true;
    return false;
}

int Session::level(int kind) const { return ValidKind(kind) ? program_.system.ConditionLevels[static_cast<std::size_t>(ConditionOf(kind))] : 0; }
bool Session::active(int kind) const { return ValidKind(kind) && program_.system.ConditionActive[static_cast<std::size_t>(ConditionOf(kind))] == 1; }

void Session::mark(int kind, int sum, int paintMode) {
    pending = true;
    if (!ValidKind(kind) || sum < 0 || sum > lastSum_) return;
    // Any paint mode other than kRecupero stores 1, an accepted sum without recovery.
    at(kind, sum) = paintMode == kRecupero ? 2 : 1;
}

void Session::clear(int kind, int sum) {
    pending = true;
    if (!ValidKind(kind) || sum < 0 || sum > lastSum_) return;
    at(kind, sum) = 0;
}

void Session::setActive(int kind, bool on) {
    if (!ValidKind(kind)) return;
    program_.system.ConditionActive[static_cast<std::size_t>(ConditionOf(kind))] = on ? 1 : 0;
    pending = true;
}

bool Session::setLevel(int kind, int level) {
    // An unchanged level returns false before `pending` is raised, so choosing the same entry
    // again asks for no new run.
    if (!ValidKind(kind) || level < 0 || level > 40 || level == this->level(kind)) return false;
    program_.system.ConditionLevels[static_cast<std::size_t>(ConditionOf(kind))] = level;
    pending = true;
    return true;
}

void Session::clearKind(int kind) {
    if (!ValidKind(kind)) return;
    for (int v = 0; v <= lastSum_; ++v) at(kind, v) = 0;
    program_.system.ConditionLevels[static_cast<std::size_t>(ConditionOf(kind))] = 0;
    program_.system.ConditionActive[static_cast<std::size_t>(ConditionOf(kind))] = 1;
    pending = true;
}

void Session::prepareRun() {
    auto& active = program_.system.ConditionActive;
    for (int k = 1; k <= kKinds; ++k) {
        // Each activation is remembered before it may be switched off. Every call needs its endRun
        // before the next one, or the switched-off boxes would be remembered as the user's.
        runActive_[static_cast<std::size_t>(k)] = active[static_cast<std::size_t>(ConditionOf(k))];
        if (!inUse(k)) active[static_cast<std::size_t>(ConditionOf(k))] = 0;
    }
}

void Session::endRun() {
    for (int k = 1; k <= kKinds; ++k)
        program_.system.ConditionActive[static_cast<std::size_t>(ConditionOf(k))] = runActive_[static_cast<std::size_t>(k)];
}

std::optional<int> Session::firstMissingLevel(int from) const {
    // Passing the last answer plus 1 continues the search behind it; a start above kKinds finds
    // nothing.
    for (int k = std::max(from, 1); k <= kKinds; ++k)
        if (hasRecovery(k) && level(k) == 0) return k;
    return std::nullopt;
}

bool Session::keep() {
    auto& s = program_.system;
    bool modified = false;
    for (int k = 1; k <= kKinds; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const auto c = static_cast<std::size_t>(ConditionOf(k));
        // Activation and level are settled before the comparison, so a kind opened unused and off,
        // then left empty, does not count as modified.
        if (!inUse(k)) s.ConditionActive[c] = 0;
        if (!hasRecovery(k)) s.ConditionLevels[c] = 0;
        modified = modified || s.ConditionActive[c] != savedActive_[i] || s.ConditionLevels[c] != savedLevel_[i];
        // A difference already found skips only this cell comparison; the outer loop still runs
        // on, because the later kinds need their own settling.
        for (int v = 0; v <= lastSum_ && !modified; ++v) modified = at(k, v) != savedCells_[i][static_cast<std::size_t>(v)];
    }
    return modified;
}

void Session::restore() {
    auto& s = program_.system;
    for (int k = 1; k <= kKinds; ++k) {
        const auto i = static_cast<std::size_t>(k);
        s.ConditionActive[static_cast<std::size_t>(ConditionOf(k))] = savedActive_[i];
        s.ConditionLevels[static_cast<std::size_t>(ConditionOf(k))] = savedLevel_[i];
        for (int v = 0; v <= lastSum_; ++v) at(k, v) = savedCells_[i][static_cast<std::size_t>(v)];
    }
}

}  // namespace core::Somma91
