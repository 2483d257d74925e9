#include "core/conditions/ColFilPunCol.h"

#include <algorithm>

#include "core/program/Program.h"
#include "core/engine/WholeColumn.h"

namespace core::ColFilPunCol {
namespace {
std::size_t U(int i) { return static_cast<std::size_t>(i); }
bool ValidColumn(int c) { return c >= 1 && c <= kColumns; }
}  // namespace

int ScoreCount(int matchCount) { return 2 * std::clamp(matchCount, 0, paths::kMaxMatchCount) + 1; }

const char* MarkText(uint8_t mark) {
    switch (mark) {
        case 1: return "C";
        case 2: return "F";
        case 3: return "CF";
        default: return "";
    }
}

uint8_t MarkOf(std::string_view text) { return text == "C" ? 1 : text == "F" ? 2 : text == "CF" ? 3 : 0; }

uint8_t NextMark(uint8_t mark) { return mark == 0 ? 1 : mark == 1 ? 2 : mark == 2 ? 3 : 0; }

conditions::ColumnMeasure MeasureOf(const Marks& marks) {
    return [marks](EvaluatorRegisters& r) { return CondizioniSvil::TeamPointsScore(r, marks); };
}

conditions::ColumnMeasure ArchiveMeasureOf(const Marks& marks) {
    return [marks](EvaluatorRegisters& r) {
        return CondizioniSvil::TeamPointsScore(r, marks, CondizioniSvil::VoidResult::ScoresNothing);
    };
}

Session::Session(Program& program) : program_(program), matchCount_(std::clamp(program.system.MatchCount, 0, paths::kMaxMatchCount)) {
    auto& s = program_.system;
    count_ = std::clamp<int>(s.TeamPointsColumnCount, 0, kColumns);
    for (int c = 1; c <= count_; ++c)
        for (int m = 1; m <= matchCount_; ++m) marks_[U(c)][U(m)] = s.TeamPointsMarks[U(c)][U(m)] <= 3 ? s.TeamPointsMarks[U(c)][U(m)] : 0;
    savedCount_ = s.TeamPointsColumnCount;
    savedActive_ = s.ConditionActive[kCondition];
    for (int c = 1; c <= kColumns; ++c) {
        savedMarks_[U(c)] = s.TeamPointsMarks[U(c)];
        savedAccepted_[U(c)] = s.TeamPointsAccepted[U(c)];
        savedLevels_[U(c)] = s.TeamPointsLevels[U(c)];
    }
    startedEmpty_ = !hasMarks(1);
    if (s.ConditionActive[kCondition] != 1 && startedEmpty_) s.ConditionActive[kCondition] = 1;
}

uint8_t Session::mark(int column, int match) const {
    return ValidColumn(column) && match >= 1 && match <= matchCount_ ? marks_[U(column)][U(match)] : 0;
}
const Marks& Session::marksOf(int column) const { return marks_[U(std::clamp(column, 0, kColumns))]; }

bool Session::hasMarks(int column) const {
    for (int m = 1; m <= matchCount_; ++m)
        if (mark(column, m) != 0) return true;
    return false;
}

int Session::accepted(int column, int score) const {
    if (!ValidColumn(column) || score < 0 || score > kLargestScore) return 0;
    return program_.system.TeamPointsAccepted[U(column)][U(score)];
}
int Session::level(int column) const { return ValidColumn(column) ? program_.system.TeamPointsLevels[U(column)] : 0; }
bool Session::active() const { return program_.system.ConditionActive[kCondition] == 1; }

void Session::trim() {
    while (count_ > 0 && !hasMarks(count_)) --count_;
}

int Session::changeMark(int column, int match, bool clear) {
    pending = true;
    if (!ValidColumn(column) || match < 1 || match > matchCount_) return column;
    int target = column;
    if (target > count_) target = ++count_;
    uint8_t& m = marks_[U(target)][U(match)];
    m = clear ? 0 : NextMark(m);
    trim();
    return target;
}

void Session::setCell(int column, int score, CellAction action, int toggleKind) {
    pending = true;
    if (!ValidColumn(column) || score < 0 || score >= scores()) return;
    uint8_t& c = program_.system.TeamPointsAccepted[U(column)][U(score)];
    c = conditions::ApplyCellAction(c, action, toggleKind);
}

bool Session::paint(int column, int score, int state) {
    if (!ValidColumn(column) || score < 0 || score >= scores()) return false;
    uint8_t& c = program_.system.TeamPointsAccepted[U(column)][U(score)];
    pending = true;
    if (c == state) return false;
    c = static_cast<uint8_t>(state);
    return true;
}

void Session::setLevel(int column, int level) {
    if (!ValidColumn(column) || level < 0 || level > 40) return;
    program_.system.TeamPointsLevels[U(column)] = static_cast<uint8_t>(level);
    pending = true;
}

void Session::setActive(bool on) {
    program_.system.ConditionActive[kCondition] = on ? 1 : 0;
    pending = true;
}

void Session::deleteColumns(int first, int last) {
    pending = true;
    if (first > last) std::swap(first, last);
    first = std::max(first, 1);
    last = std::min(last, kColumns);
    if (first > last || first > count_) return;
    const int n = last - first + 1;
    auto& s = program_.system;
    auto move = [&](int to, int from) {
        const bool clear = from > kColumns;
        marks_[U(to)] = clear ? Marks{} : marks_[U(from)];
        s.TeamPointsAccepted[U(to)] = clear ? std::array<uint8_t, kLargestScore + 1>{} : s.TeamPointsAccepted[U(from)];
        s.TeamPointsLevels[U(to)] = clear ? 0 : s.TeamPointsLevels[U(from)];
    };
    for (int a = first; a <= count_; ++a) move(a, a + n);
    move(kColumns, kColumns + 1);  // the last place is always emptied
    trim();
}

void Session::ReadTeamMarks() {
    auto& s = program_.system;
    for (auto& row : s.TeamPointsMarks) row.fill(0);
    for (int c = 1; c <= count_; ++c)
        for (int m = 1; m <= matchCount_; ++m) s.TeamPointsMarks[U(c)][U(m)] = marks_[U(c)][U(m)];
    s.TeamPointsColumnCount = static_cast<uint8_t>(count_);
}

void Session::prepareRun() {
    ReadTeamMarks();
    if (!hasMarks(1)) program_.system.ConditionActive[kCondition] = 0;
}

Validation Session::validate(int recoveryFrom) const {
    int k = 1;
    for (; k <= kColumns; ++k) {
        bool any = false, recovery = false;
        for (int v = 0; v < scores(); ++v) {
            any = any || accepted(k, v) != 0;
            recovery = recovery || accepted(k, v) == 2;
        }
        if (!any) break;
        if (!hasMarks(k)) return {Problem::MissingMarks, k};
        if (recovery && level(k) == 0 && k >= recoveryFrom) return {Problem::MissingLevel, k};
    }
    // Every filter column with scores: the scan ends after the fifteenth.
    for (int j = k; j <= kColumns; ++j)
        if (hasMarks(j)) return {Problem::MissingScores, k};
    return {};
}

bool Session::commit() {
    auto& s = program_.system;
    int k = 1;
    while (k <= kColumns) {
        bool any = false;
        for (int v = 0; v < scores(); ++v) any = any || accepted(k, v) != 0;
        if (!any) break;
        ++k;
    }
    count_ = k - 1;
    for (int c = 1; c <= kColumns; ++c)
        for (int m = 1; m <= matchCount_; ++m) s.TeamPointsMarks[U(c)][U(m)] = marks_[U(c)][U(m)];
    s.TeamPointsColumnCount = static_cast<uint8_t>(count_);
    for (int c = 1; c <= count_; ++c) {
        bool recovery = false;
        for (int v = 0; v < scores(); ++v) recovery = recovery || accepted(c, v) == 2;
        if (!recovery) s.TeamPointsLevels[U(c)] = 0;
    }
    bool modified = s.TeamPointsColumnCount != savedCount_ || s.ConditionActive[kCondition] != savedActive_;
    for (int c = 1; c <= kColumns && !modified; ++c)
        modified = s.TeamPointsMarks[U(c)] != savedMarks_[U(c)] ||
                   (c <= count_ && (s.TeamPointsAccepted[U(c)] != savedAccepted_[U(c)] || s.TeamPointsLevels[U(c)] != savedLevels_[U(c)]));
    if (modified && !hasMarks(1)) s.ConditionActive[kCondition] = 0;
    return modified;
}

void Session::restore() {
    auto& s = program_.system;
    s.TeamPointsColumnCount = savedCount_;
    s.ConditionActive[kCondition] = savedActive_;
    for (int c = 1; c <= kColumns; ++c) {
        s.TeamPointsMarks[U(c)] = savedMarks_[U(c)];
        s.TeamPointsAccepted[U(c)] = savedAccepted_[U(c)];
        s.TeamPointsLevels[U(c)] = savedLevels_[U(c)];
    }
}

}  // namespace core::ColFilPunCol
