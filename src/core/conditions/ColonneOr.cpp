/*
 * Moves one box of filter columns at a time between the system's tables and a working sheet. A
 * session first brings the tables into shape, takes its snapshot and loads box 1. Signs are then
 * edited in the sheet but accepted points straight in the system, so a column's two halves meet in
 * the tables once StoreGridIntoQuadro has run. Switching boxes validates, stores and reloads, in
 * that order. TidyOnClose judges the stored counts, so the box in view has to be stored before it,
 * while Restore writes the snapshot back and reloads the sheet.
 */
#include "core/conditions/ColonneOr.h"

#include <algorithm>

#include "core/app/Files.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/conditions/ColonneFiltro.h"
#include "core/system/SystemFile.h"

namespace core::ColonneOr {

namespace {
// Takes the index as int so that the 1-based loops need no casts. It checks no bounds: callers
// keep i inside the container, since a negative one would turn into a huge index.
template <class A>
auto& At(A& a, int i) {
    return a[static_cast<std::size_t>(i)];
}
bool ValidQuadro(int q) { return q >= 1 && q <= kQuadri; }
}  // namespace

Snapshot TakeSnapshot(const CurrentSystem& s) {
    Snapshot out;
    for (int q = 1; q <= kQuadri; ++q) {
        // A count outside the range is pulled into it, so a negative one copies no rows. Row 0
        // stays unused, which is why a box with 3 columns gets 4 rows.
        const int n = std::clamp(At(s.QuadroColumnCount, q), 0, kMaxColumns);
        auto& cols = At(out.columns, q);
        const auto& rows = At(s.QuadroColumns, q);
        // Rows beyond what the box holds are read as empty rather than trusted.
        cols.assign(static_cast<std::size_t>(n) + 1, Cells{});
        for (int c = 1; c <= n && c < static_cast<int>(rows.size()); ++c) At(cols, c) = At(rows, c);
    }
    out.count = s.QuadroColumnCount;
    out.active = s.QuadroActive;
    out.logic = s.QuadroLogic;
    out.toGuess = s.QuadriToGuessAccepted;
    out.points = s.QuadroPointsAccepted;
    out.guessedMin = s.QuadroGuessedMin;
    out.guessedMax = s.QuadroGuessedMax;
    out.pointsMin = s.QuadroPointsMin;
    out.pointsMax = s.QuadroPointsMax;
    out.conditionActive = At(s.ConditionActive, kCondition);
    return out;
}

// Mirror of TakeSnapshot, field by field: a field added to one has to be added to the other, or a
// cancelled edit would keep its change.
void RestoreSnapshot(CurrentSystem& s, const Snapshot& snap) {
    for (int q = 1; q <= kQuadri; ++q) At(s.QuadroColumns, q) = At(snap.columns, q);
    s.QuadroColumnCount = snap.count;
    s.QuadroActive = snap.active;
    s.QuadroLogic = snap.logic;
    s.QuadriToGuessAccepted = snap.toGuess;
    s.QuadroPointsAccepted = snap.points;
    s.QuadroGuessedMin = snap.guessedMin;
    s.QuadroGuessedMax = snap.guessedMax;
    s.QuadroPointsMin = snap.pointsMin;
    s.QuadroPointsMax = snap.pointsMax;
    At(s.ConditionActive, kCondition) = snap.conditionActive;
}

Session::Session(Program& program) : program_(program) {
    auto& s = program_.system;
    // The clamped figure bounds the loops over matches and values in this class; the system's own
    // MatchCount is left as it is.
    matchCount_ = std::clamp(static_cast<int>(s.MatchCount), paths::kMinMatchCount, paths::kMaxMatchCount);
    // points() picks an element of this table by box number, so index kQuadri has to exist before
    // a method uses it.
    if (s.QuadroPointsAccepted.size() < static_cast<std::size_t>(kQuadri) + 1) s.QuadroPointsAccepted.resize(static_cast<std::size_t>(kQuadri) + 1);
    for (int q = 1; q <= kQuadri; ++q) {
        auto& n = At(s.QuadroColumnCount, q);
        n = std::clamp(n, 0, kMaxColumns);
        auto& rows = At(s.QuadroColumns, q);
        // A table shorter than its count gets empty rows up to it; a longer one is left alone.
        if (static_cast<int>(rows.size()) < n + 1) rows.resize(static_cast<std::size_t>(n) + 1, Cells{});
        // Points beyond the count mean nothing; cleared, so every appended column starts clean.
        for (int c = n + 1; c <= kMaxColumns; ++c) At(At(s.QuadroPointsAccepted, q), c).fill(0);
    }
    // Taken after the repairs above and before box 1 may be switched on below, so Restore gives
    // back repaired tables but the activation as it was found.
    snapshot_ = TakeSnapshot(s);
    sheet_.assign(static_cast<std::size_t>(kMaxColumns) + 1, Cells{});
    loadSheet();
    // Box A opens like any empty box entered: active, so what is typed into it counts at once.
    if (At(s.QuadroColumnCount, 1) == 0) At(s.QuadroActive, 1) = 1;
}

// Clears the sheet first, so columns of the previous box cannot stay behind when the new box is
// shorter. Codes of 8 or more count as no sign: a 7 is kept, an 8 becomes 0. Matches above
// matchCount_ stay 0.
void Session::loadSheet() {
    const auto& s = program_.system;
    std::fill(sheet_.begin(), sheet_.end(), Cells{});
    const int n = At(s.QuadroColumnCount, active_);
    const auto& rows = At(s.QuadroColumns, active_);
    for (int c = 1; c <= n && c < static_cast<int>(rows.size()); ++c)
        for (int m = 1; m <= matchCount_; ++m) At(At(sheet_, c), m) = At(At(rows, c), m) < 8 ? At(At(rows, c), m) : 0;
}

// Gives the live table of the box in view, not a copy. Once active_ changes the same call yields
// another box, so do not hold the reference across SwitchQuadro.
std::array<std::array<uint8_t, 15>, kMaxColumns + 1>& Session::points() { return At(program_.system.QuadroPointsAccepted, active_); }
const std::array<std::array<uint8_t, 15>, kMaxColumns + 1>& Session::points() const { return At(program_.system.QuadroPointsAccepted, active_); }

// Stops at the first column without signs. With signs in columns 1, 2 and 4 it gives 2, while
// signedColumns gives 3 and lastSignedColumn gives 4.
int Session::count() const {
    int c = 0;
    while (c < kMaxColumns && hasSigns(c + 1)) ++c;
    return c;
}

uint8_t Session::cell(int column, int match) const {
    if (column < 1 || column > kMaxColumns || match < 1 || match > matchCount_) return 0;
    return At(At(sheet_, column), match);
}

bool Session::hasPoints(int column) const {
    if (column < 1 || column > kMaxColumns) return false;
    for (int v = 0; v <= matchCount_; ++v)
        if (At(At(points(), column), v) == 1) return true;
    return false;
}

// Accepts 0..14 whatever the match count, because MatrixFileText writes 15 flags for each record.
// toggleAccepted is stricter and ignores values above matchCount_.
uint8_t Session::accepted(int column, int value) const {
    if (column < 1 || column > kMaxColumns || value < 0 || value > 14) return 0;
    return At(At(points(), column), value);
}

void Session::toggleAccepted(int column, int value) {
    if (column < 1 || column > kMaxColumns || value < 0 || value > matchCount_) return;
    auto& p = At(At(points(), column), value);
    p = p == 1 ? 0 : 1;
    recalculationPending = true;
}

void Session::setCellAt(int column, int match, uint8_t code) {
    if (column < 1 || column > kMaxColumns || match < 1 || match > matchCount_) return;
    // Keeps the low three bits, so the stored code is within 0..7; a 9 would be stored as 1.
    At(At(sheet_, column), match) = static_cast<uint8_t>(code & 7);
    recalculationPending = true;
}

void Session::setColumn(int column, const std::array<uint8_t, 15>& cells, const FilterImports::Choices& choices) {
    if (column < 1 || column > kMaxColumns) return;
    // Walks all 14 matches, so cells above matchCount_ are wiped instead of keeping signs of an
    // earlier column. setChoices then writes the points and asks for the recalculation.
    for (int m = 1; m <= 14; ++m) At(At(sheet_, column), m) = m <= matchCount_ ? static_cast<uint8_t>(At(cells, m) & 7) : 0;
    setChoices(column, choices);
}

void Session::setChoices(int column, const FilterImports::Choices& choices) {
    if (column < 1 || column > kMaxColumns) return;
    // The boxes know no recovery levels: any accepted value is simply accepted.
    auto& p = At(points(), column);
    // A level of 3 is stored as 1, and values above matchCount_ become 0 even when the choices
    // accept them.
    for (int v = 0; v <= 14; ++v) At(p, v) = v <= matchCount_ && At(choices.points, v) != 0 ? 1 : 0;
    recalculationPending = true;
}

// Closes the gap by moving signs and points together. For 4..3 the ends are swapped, gone is 2,
// column 5 moves to 3, 6 to 4, and the last two columns end up empty. The loop has to run upwards,
// so that each source is read before it is overwritten.
void Session::deleteColumns(int first, int last) {
    if (first > last) std::swap(first, last);
    first = std::clamp(first, 1, kMaxColumns);
    last = std::clamp(last, 1, kMaxColumns);
    const int gone = last - first + 1;
    auto& p = points();
    for (int c = first; c <= kMaxColumns; ++c) {
        const int from = c + gone;
        At(sheet_, c) = from <= kMaxColumns ? At(sheet_, from) : Cells{};
        At(p, c) = from <= kMaxColumns ? At(p, from) : std::array<uint8_t, 15>{};
    }
    recalculationPending = true;
}

int Session::ToggleCell(int match, int column, SignBits sign) {
    column = std::clamp(column, 1, kMaxColumns);
    if (match < 1 || match > matchCount_) return column;
    auto& c = At(At(sheet_, column), match);
    c = ColonneFiltro::ToggleSign(c, sign);
    recalculationPending = true;
    return column;
}

// Stores the columns count() finds, so signs behind a gap are left out unless Validate has ruled
// gaps out first. For an empty grid just the count changes; the old rows stay, but loadSheet does
// not read past the count.
void Session::StoreGridIntoQuadro() {
    auto& s = program_.system;
    const int n = count();
    At(s.QuadroColumnCount, active_) = n;
    if (n == 0) return;
    auto& rows = At(s.QuadroColumns, active_);
    rows.assign(static_cast<std::size_t>(n) + 1, Cells{});
    for (int c = 1; c <= n; ++c) At(rows, c) = At(sheet_, c);
}

Validation Session::Validate() const {
    // Set once, so it holds the first empty column. With columns 1, 2 and 4 complete, 3 is
    // remembered and column 4 then reports a gap at 3. Empty columns at the end are no fault, and
    // a wholly empty grid passes.
    int lastEmpty = 0;
    for (int i = 1; i <= kMaxColumns; ++i) {
        const bool signs = hasSigns(i), pts = hasPoints(i);
        if (signs && !pts) return {Problem::NoPoints, i};
        if (pts && !signs) return {Problem::NoSigns, i};
        if (signs && lastEmpty > 0) return {Problem::Gap, lastEmpty};
        if (!signs && lastEmpty == 0) lastEmpty = i;
    }
    return {};
}

Validation Session::ValidateAndStore() {
    const Validation v = Validate();
    if (v.problem != Problem::None) return v;
    StoreGridIntoQuadro();
    if (At(program_.system.QuadroColumnCount, active_) == 0) At(program_.system.QuadroActive, active_) = 1;
    return v;
}

// A number out of range, or the box already in view, returns no problem and changes nothing.
// active_ may change only after the store, because validating and storing work on the box it
// names.
Validation Session::SwitchQuadro(int quadro) {
    if (!ValidQuadro(quadro) || quadro == active_) return {};
    const Validation v = ValidateAndStore();
    if (v.problem != Problem::None) return v;
    active_ = quadro;
    loadSheet();
    // Entering an empty box makes it active, so the first column typed into it counts at once.
    if (At(program_.system.QuadroColumnCount, active_) == 0) At(program_.system.QuadroActive, active_) = 1;
    recalculationPending = true;
    return v;
}

void Session::SetActive(bool on) {
    At(program_.system.QuadroActive, active_) = on ? 1 : 0;
    recalculationPending = true;
}

void Session::SetLogic(bool isAnd) { At(program_.system.QuadroLogic, active_) = isAnd ? 1 : 0; }

void Session::ToggleQuadriToGuess(int n) {
    if (n < 0 || n > kQuadri) return;
    auto& a = At(program_.system.QuadriToGuessAccepted, n);
    a = a == 1 ? 0 : 1;
    recalculationPending = true;
}

int16_t Session::limit(int which) const {
    const auto& s = program_.system;
    switch (which) {
        case 0: return At(s.QuadroGuessedMin, active_);
        case 1: return At(s.QuadroGuessedMax, active_);
        case 2: return At(s.QuadroPointsMin, active_);
        case 3: return At(s.QuadroPointsMax, active_);
        default: return 0;
    }
}

void Session::SetLimit(int which, int value) {
    auto& s = program_.system;
    // Clamped before it is narrowed, so 40000 becomes 32767 instead of wrapping to a negative
    // limit.
    const auto v = static_cast<int16_t>(std::clamp(value, 0, 32767));
    switch (which) {
        case 0: At(s.QuadroGuessedMin, active_) = v; break;
        case 1: At(s.QuadroGuessedMax, active_) = v; break;
        case 2: At(s.QuadroPointsMin, active_) = v; break;
        case 3: At(s.QuadroPointsMax, active_) = v; break;
        default: return;
    }
    recalculationPending = true;
}

CloseCheck Session::TidyOnClose() {
    auto& s = program_.system;
    CloseCheck out;
    // Starts from off; one active box with stored columns is enough to turn the condition on
    // again.
    At(s.ConditionActive, kCondition) = 0;
    for (int q = 1; q <= kQuadri; ++q) {
        if (At(s.QuadroColumnCount, q) <= 0) {
            At(s.QuadroActive, q) = 0;
        } else if (At(s.QuadroActive, q) == 1) {
            At(s.ConditionActive, kCondition) = 1;
            if (At(s.QuadroLogic, q) == 0) ++out.orQuadri;
        }
    }
    // With 2 OR boxes the counts from 3 up are cleared, and one of 0, 1 or 2 must be accepted for
    // ok to hold. Without OR boxes everything from 1 up is cleared and ok keeps its initial true.
    for (int n = out.orQuadri + 1; n <= kQuadri; ++n) At(s.QuadriToGuessAccepted, n) = 0;
    if (out.orQuadri > 0) {
        out.ok = false;
        for (int n = 0; n <= out.orQuadri; ++n)
            if (At(s.QuadriToGuessAccepted, n) == 1) out.ok = true;
    }
    return out;
}

// The tables go first because loadSheet reads from them. active_ is kept, so the user stays on the
// same box.
void Session::Restore() {
    RestoreSnapshot(program_.system, snapshot_);
    loadSheet();
}

bool Session::SaveSnapshotFile(std::string* error) const {
    // Works on a separate system, so edits made since the opening stay out of the file and the
    // live tables are not touched. The match count is copied by hand because the snapshot does not
    // hold it.
    CurrentSystem copy;
    copy.MatchCount = program_.system.MatchCount;
    RestoreSnapshot(copy, snapshot_);
    text::FileWriter out;
    Avvio::WriteAndOrFilters(out, copy);
    return files::WriteAtomic(program_.PathOf("andor/AndOr.txt"), out.Bytes(), error);
}

int Session::signedColumns() const {
    int n = 0;
    for (int c = 1; c <= kMaxColumns; ++c) n += hasSigns(c) ? 1 : 0;
    return n;
}

int Session::lastSignedColumn() const {
    for (int c = kMaxColumns; c >= 1; --c)
        if (hasSigns(c)) return c;
    return 0;
}

// Twelve lines make two records, and the two lines left over are not counted. The record count is
// capped at one above kMaxColumns, which is still enough to be refused on an empty grid. All
// refusals come before the loop that writes.
LoadOutcome Session::LoadMatrixFile(const std::filesystem::path& path) {
    std::string problem;
    const auto fileLines = files::ReadLines(path, ColonneFiltro::kMatrixFileBound, &problem);
    if (!fileLines) return {LoadOutcome::Kind::Damaged, 0, 0, problem};
    const std::vector<std::string>& lines = *fileLines;
    // Only complete five-line records count; a file of more than a box holds is refused by count.
    const int records = static_cast<int>(std::min<std::size_t>(lines.size() / 5, kMaxColumns + 1));
    const int start = lastSignedColumn();
    if (records == 0) return {LoadOutcome::Kind::Empty, 0, start, {}};
    if (start + records > kMaxColumns) return {LoadOutcome::Kind::TooMany, 0, start + records, {}};
    const auto read = ColonneFiltro::ParseMatrixRecords(lines, records, matchCount_);
    if (!read) return {LoadOutcome::Kind::Damaged, 0, start, {}};
    for (int j = 0; j < records; ++j) {
        const auto& t = At(*read, j);
        const int c = start + 1 + j;
        for (int m = 1; m <= 14; ++m) At(At(sheet_, c), m) = m <= matchCount_ ? At(t.cells, m) : 0;
        auto& p = At(points(), c);
        p = t.points;
        // A recovery value means accepted here: the boxes have no levels.
        for (int v = 0; v <= matchCount_; ++v)
            if (At(p, v) > 1) At(p, v) = 1;
    }
    recalculationPending = true;
    return {LoadOutcome::Kind::Loaded, records, start + records, {}};
}

// The digits, the flags and three lines of zeros make up the five lines that LoadMatrixFile counts
// as one record. Columns without signs are skipped, so signs in 1 and 3 come back from the file as
// two neighbouring columns.
std::string Session::MatrixFileText() const {
    text::FileWriter out;
    text::LineWriter zeros;
    for (int v = 0; v <= 14; ++v) zeros.Num(0);
    for (int c = 1; c <= kMaxColumns; ++c) {
        if (!hasSigns(c)) continue;
        std::string digits;
        for (int m = 1; m <= matchCount_; ++m) digits += static_cast<char>('0' + (cell(c, m) & 7));
        out.Line(digits);
        text::LineWriter flags;
        for (int v = 0; v <= 14; ++v) flags.Num(accepted(c, v));
        out.Line(flags);
        for (int k = 0; k < 3; ++k) out.Line(zeros);
    }
    return out.Bytes();
}

bool Session::SaveMatrixFile(const std::filesystem::path& path, std::string* error) const {
    // A grid without signs counts as success though nothing is written, so true does not prove
    // that the file exists.
    if (signedColumns() < 1) return true;
    return files::WriteAtomic(path, MatrixFileText(), error);
}

}  // namespace core::ColonneOr
