#include "core/conditions/ColonneFiltro.h"

#include <algorithm>
#include <bit>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/engine/CompositeTests.h"
#include "core/engine/FilterMeasure.h"
#include "core/system/CaricaSistema.h"

namespace core::ColonneFiltro {
namespace {

constexpr std::string_view kTexts[8] = {"", "1  ", "x  ", "2  ", "1x ", "12 ", "x2 ", "1x2"};
constexpr std::string_view kTrimmed[8] = {"", "1", "x", "2", "1x", "12", "x2", "1x2"};

template <class A>
auto& At(A& a, int i) { return a[static_cast<std::size_t>(i)]; }

void Number(std::string& out, int value) {
    out += ' ';
    out += std::to_string(value);
    out += ' ';
}

// Numbers separated by blanks; nullopt when anything else stands there or a number passes 255.
[[nodiscard]] std::optional<std::vector<int>> Numbers(std::string_view line) {
    std::vector<int> out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        const auto v = text::WholeNumberAlone<uint8_t>(line.substr(start, i - start));
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

}  // namespace

std::string_view CellText(uint8_t code) { return code < 8 ? kTexts[code] : std::string_view(); }

std::optional<uint8_t> CodeOfText(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    const std::string_view trimmed = text;
    for (uint8_t c = 0; c < 8; ++c)
        if (trimmed == kTrimmed[c]) return c;
    return std::nullopt;
}

uint8_t CodeOfSigns(SignBits signs) {
    for (uint8_t c = 0; c < 8; ++c)
        if (FilterCellSigns(c) == static_cast<uint8_t>(signs)) return c;
    return 0;
}

SignBits SignsOfCode(uint8_t code) { return static_cast<SignBits>(FilterCellSigns(code)); }

uint8_t ToggleSign(uint8_t code, SignBits sign) {
    return CodeOfSigns(static_cast<SignBits>(FilterCellSigns(code) ^ (static_cast<uint8_t>(sign) & 7)));
}

conditions::ColumnMeasure MeasureOf(const std::array<uint8_t, 15>& cells, int matchCount, int measure) {
    const int n = std::clamp(matchCount, 0, 14);
    const FilterMasks f = CompileFilterColumn(cells, n);
    return [f, n, measure](EvaluatorRegisters& r) {
        ColumnMasks c;
        for (int m = 1; m <= n; ++m) {
            const auto bit = static_cast<uint16_t>(1u << (m - 1));
            const int32_t sign = At(r.ColumnSingles, m);
            // The registers hold "2" as any sign other than "1" and "X", as the evaluators read it.
            if (sign == 1) c.one |= bit;
            else if (sign == 2) c.draw |= bit;
            else if (sign != 0) c.two |= bit;
        }
        const FilterScore s = MeasureFilter(f, c);
        return static_cast<int32_t>(measure == 0 ? s.points : s.longest);
    };
}

// ---- snapshot -------------------------------------------------------------------------------------

Snapshot TakeSnapshot(const CurrentSystem& system) {
    Snapshot s;
    s.count = std::clamp(system.FilterColumnCount, 0, kMaxColumns);
    s.active = At(system.ConditionActive, kCondition);
    s.columns.resize(static_cast<std::size_t>(s.count));
    for (int c = 1; c <= s.count; ++c) {
        auto& t = At(s.columns, c - 1);
        t.cells = At(system.FilterColumns, c);
        t.points = At(system.FilterColumnPointsAccepted, c);
        t.runs = At(system.FilterColumnRunsAccepted, c);
        t.levels = At(system.FilterColumnValueLevels, c);
    }
    return s;
}

void RestoreSnapshot(CurrentSystem& system, const Snapshot& snapshot) {
    for (auto& row : system.FilterColumns) row.fill(0);
    for (auto& row : system.FilterColumnPointsAccepted) row.fill(0);
    for (auto& row : system.FilterColumnRunsAccepted) row.fill(0);
    for (auto& row : system.FilterColumnValueLevels) row = {};
    system.FilterColumnCount = snapshot.count;
    for (int c = 1; c <= snapshot.count; ++c) {
        const auto& t = At(snapshot.columns, c - 1);
        At(system.FilterColumns, c) = t.cells;
        At(system.FilterColumnPointsAccepted, c) = t.points;
        At(system.FilterColumnRunsAccepted, c) = t.runs;
        At(system.FilterColumnValueLevels, c) = t.levels;
    }
    At(system.ConditionActive, kCondition) = snapshot.active;
}

bool DiffersFrom(const CurrentSystem& system, const Snapshot& snapshot) {
    if (system.FilterColumnCount != snapshot.count || At(system.ConditionActive, kCondition) != snapshot.active) return true;
    for (int c = 1; c <= snapshot.count; ++c) {
        const auto& t = At(snapshot.columns, c - 1);
        if (At(system.FilterColumns, c) != t.cells || At(system.FilterColumnPointsAccepted, c) != t.points ||
            At(system.FilterColumnRunsAccepted, c) != t.runs || At(system.FilterColumnValueLevels, c) != t.levels)
            return true;
    }
    return false;
}

std::string EditorStateText(const Snapshot& snapshot) {
    std::string out;
    out.reserve(static_cast<std::size_t>(snapshot.count) * 300 + 8);
    for (const auto& t : snapshot.columns) {
        for (int m = 1; m <= 14; ++m) Number(out, At(t.cells, m));
        out += "\r\n";
        for (int v = 0; v <= 14; ++v) {
            Number(out, At(t.levels[0], v));
            Number(out, At(t.levels[1], v));
            out += "\r\n";
        }
    }
    for (const auto& t : snapshot.columns) {
        for (int v = 0; v <= 14; ++v) {
            Number(out, At(t.points, v));
            Number(out, At(t.runs, v));
        }
        out += "\r\n";
    }
    Number(out, snapshot.active);
    out += "\r\n";
    return out;
}

// ---- session --------------------------------------------------------------------------------------

Session::Session(Program& program) : program_(program) {
    auto& s = program_.system;
    matchCount_ = std::clamp(static_cast<int>(s.MatchCount), paths::kMinMatchCount, paths::kMaxMatchCount);
    s.FilterColumnCount = std::clamp(s.FilterColumnCount, 0, kMaxColumns);
    s.NewFilterColumnCount = 0;
    // Whatever stands beyond the count (a half-read file, a damaged system file) is cleared, so
    // every column the editor appends starts clean.
    for (int c = s.FilterColumnCount + 1; c <= kMaxColumns + 1; ++c) clearTables(c);
    snapshot_ = TakeSnapshot(s);
    sheet_.assign(static_cast<std::size_t>(kMaxColumns) + 2, Cells{});
    for (int c = 1; c <= s.FilterColumnCount; ++c)
        for (int m = 1; m <= matchCount_; ++m) At(At(sheet_, c), m) = At(At(s.FilterColumns, c), m) < 8 ? At(At(s.FilterColumns, c), m) : 0;
}

int Session::count() const { return program_.system.FilterColumnCount; }

uint8_t Session::cell(int column, int match) const {
    if (column < 1 || column > kMaxColumns || match < 1 || match > matchCount_) return 0;
    return At(At(sheet_, column), match);
}

bool Session::hasAcceptance(int column) const {
    if (column < 1 || column > kMaxColumns) return false;
    const auto& s = program_.system;
    for (int v = 0; v <= matchCount_; ++v)
        if (At(At(s.FilterColumnPointsAccepted, column), v) != 0 || At(At(s.FilterColumnRunsAccepted, column), v) != 0) return true;
    return false;
}

void Session::ActivateWhenEmpty() {
    auto& s = program_.system;
    if (At(s.ConditionActive, kCondition) == 0 && !hasSigns(1)) At(s.ConditionActive, kCondition) = 1;
}

bool Session::SaveEditorState(std::string* error) const {
    return files::WriteAtomic(program_.PathOf("andor/doppia.txt"), EditorStateText(snapshot_), error);
}

int Session::WriteCell(int match, int column, uint8_t code) {
    auto& s = program_.system;
    recalculationPending = true;
    column = std::clamp(column, 1, kMaxColumns);
    if (column > s.FilterColumnCount) {
        if (s.FilterColumnCount >= kMaxColumns) return column;
        column = ++s.FilterColumnCount;
    }
    if (match >= 1 && match <= matchCount_) {
        At(lastRowCode_, match) = code & 7;
        At(At(sheet_, column), match) = static_cast<uint8_t>(code & 7);
    }
    TrimTrailingEmptyColumns();
    return column;
}

int Session::ToggleCell(int match, int column, SignBits sign) {
    const int target = std::min(column, count() + 1);
    return WriteCell(match, column, ToggleSign(cell(target, match), sign));
}

int Session::StepCell(int match, int column, int step) {
    if (match < 1 || match > matchCount_) return column;
    const int last = At(lastRowCode_, match);
    const int code = step > 0 ? (last == 7 ? 0 : last + 1) : (last == 0 ? 7 : last - 1);
    return WriteCell(match, column, static_cast<uint8_t>(code));
}

void Session::TrimTrailingEmptyColumns() {
    auto& s = program_.system;
    while (s.FilterColumnCount > 0 && !hasSigns(s.FilterColumnCount)) --s.FilterColumnCount;
}

ColumnTables Session::tablesOf(int column) const {
    const auto& s = program_.system;
    ColumnTables t;
    t.cells = At(sheet_, column);
    t.points = At(s.FilterColumnPointsAccepted, column);
    t.runs = At(s.FilterColumnRunsAccepted, column);
    t.levels = At(s.FilterColumnValueLevels, column);
    return t;
}

void Session::putTables(int column, const ColumnTables& t) {
    auto& s = program_.system;
    At(sheet_, column) = t.cells;
    At(s.FilterColumnPointsAccepted, column) = t.points;
    At(s.FilterColumnRunsAccepted, column) = t.runs;
    At(s.FilterColumnValueLevels, column) = t.levels;
}

void Session::clearTables(int column) {
    auto& s = program_.system;
    if (column < 0 || static_cast<std::size_t>(column) >= s.FilterColumns.size()) return;
    At(s.FilterColumns, column).fill(0);
    At(s.FilterColumnPointsAccepted, column).fill(0);
    At(s.FilterColumnRunsAccepted, column).fill(0);
    At(s.FilterColumnValueLevels, column) = {};
    if (static_cast<std::size_t>(column) < sheet_.size()) At(sheet_, column).fill(0);
}

bool Session::InsertColumn(int column) {
    auto& s = program_.system;
    if (s.FilterColumnCount == 0) return true;
    if (s.FilterColumnCount >= kMaxColumns) return false;
    column = std::clamp(column, 1, kMaxColumns);
    for (int c = s.FilterColumnCount + 1; c > column; --c) putTables(c, tablesOf(c - 1));
    putTables(column, {});
    ++s.FilterColumnCount;
    recalculationPending = true;
    return true;
}

void Session::DeleteColumns(int first, int last) {
    auto& s = program_.system;
    if (first > last) std::swap(first, last);
    first = std::clamp(first, 1, kMaxColumns);
    last = std::clamp(last, 1, kMaxColumns);
    const int n = last - first + 1;
    for (int d = first; d <= s.FilterColumnCount; ++d) putTables(d, d + n > kMaxColumns ? ColumnTables{} : tablesOf(d + n));
    TrimTrailingEmptyColumns();
    recalculationPending = true;
}

uint8_t& Session::acceptedRef(int column, int measure, int value) {
    auto& s = program_.system;
    return At(At(measure == 0 ? s.FilterColumnPointsAccepted : s.FilterColumnRunsAccepted, column), value);
}

uint8_t Session::accepted(int column, int measure, int value) const {
    if (column < 1 || column > kMaxColumns || value < 0 || value > 14) return 0;
    return const_cast<Session*>(this)->acceptedRef(column, measure, value);
}

uint8_t Session::level(int column, int measure, int value) const {
    if (column < 1 || column > kMaxColumns || value < 0 || value > 14) return 0;
    return At(At(At(program_.system.FilterColumnValueLevels, column), measure & 1), value);
}

uint8_t Session::CycleValue(int column, int measure, int value, int action) {
    if (column < 1 || column > kMaxColumns || value < 0 || value > 14) return 0;
    recalculationPending = true;
    return FilterImports::CycleAcceptance(acceptedRef(column, measure, value),
                                          At(At(At(program_.system.FilterColumnValueLevels, column), measure & 1), value), action);
}

void Session::SetLevel(int column, int measure, int value, int level) {
    if (column < 1 || column > kMaxColumns || value < 0 || value > 14) return;
    level = std::clamp(level, 0, kLevels);
    At(At(At(program_.system.FilterColumnValueLevels, column), measure & 1), value) = static_cast<uint8_t>(level);
    acceptedRef(column, measure, value) = level == 0 ? 0 : 2;
    recalculationPending = true;
}

bool Session::PaintValue(int column, int measure, int value, uint8_t state) {
    if (column < 1 || column > kMaxColumns || value < 0 || value > 14) return false;
    uint8_t& cell = acceptedRef(column, measure, value);
    if (cell == state) return false;
    if (cell == 2) At(At(At(program_.system.FilterColumnValueLevels, column), measure & 1), value) = 0;
    cell = state;
    recalculationPending = true;
    return true;
}

void Session::SetActive(bool on) {
    At(program_.system.ConditionActive, kCondition) = on ? 1 : 0;
    recalculationPending = true;
}

void Session::setColumn(int column, const std::array<uint8_t, 15>& cells, const FilterImports::Choices& choices) {
    if (column < 1 || column > kMaxColumns) return;
    // A new column takes every value its source gives, 0..14: an import's points range may lie
    // above the match count (a three-section export read at 9 matches) and is kept as given.
    ColumnTables tables;
    tables.points = choices.points;
    tables.runs = choices.runs;
    tables.levels = choices.levels;
    putTables(column, tables);
    for (int m = 1; m <= matchCount_; ++m) At(At(sheet_, column), m) = At(cells, m) & 7;
    recalculationPending = true;
}

void Session::setChoices(int column, const FilterImports::Choices& choices) {
    if (column < 1 || column > kMaxColumns) return;
    auto& s = program_.system;
    for (int v = 0; v <= matchCount_; ++v) {
        At(At(s.FilterColumnPointsAccepted, column), v) = At(choices.points, v);
        At(At(s.FilterColumnRunsAccepted, column), v) = At(choices.runs, v);
        At(At(s.FilterColumnValueLevels, column)[0], v) = At(choices.levels[0], v);
        At(At(s.FilterColumnValueLevels, column)[1], v) = At(choices.levels[1], v);
    }
    recalculationPending = true;
}

void Session::setCellAt(int column, int match, uint8_t code) {
    if (column < 1 || column > kMaxColumns || match < 1 || match > matchCount_) return;
    At(At(sheet_, column), match) = code & 7;
    recalculationPending = true;
}

void Session::setColumnCount(int count) {
    program_.system.FilterColumnCount = std::clamp(count, 0, kMaxColumns);
    recalculationPending = true;
}

void Session::RebuildFilterColumns() {
    auto& s = program_.system;
    for (int c = 1; c <= kMaxColumns; ++c) {
        auto& row = At(s.FilterColumns, c);
        row.fill(0);
        if (c <= s.FilterColumnCount)
            for (int m = 1; m <= matchCount_; ++m) At(row, m) = At(At(sheet_, c), m);
    }
}

Validation Session::Validate(int recoveryFrom) const {
    const auto& s = program_.system;
    const int n = matchCount_;
    int c = 1;
    for (; c <= kMaxColumns && hasAcceptance(c); ++c) {
        if (!hasSigns(c)) return {Problem::NoSigns, c};
        if (c < recoveryFrom) continue;
        for (int v = 0; v <= n; ++v) {
            if (At(At(s.FilterColumnRunsAccepted, c), v) == 2 && level(c, 1, v) == 0) return {Problem::MissingLevel, c, v, 1};
            if (At(At(s.FilterColumnPointsAccepted, c), v) == 2 && level(c, 0, v) == 0) return {Problem::MissingLevel, c, v, 0};
        }
    }
    for (int d = c; d <= kMaxColumns; ++d)
        if (hasSigns(d)) return {Problem::NoAcceptance, c};
    return {};
}

bool Session::Commit() {
    auto& s = program_.system;
    const int n = matchCount_;
    int e = 1;
    while (e <= kMaxColumns && hasAcceptance(e)) ++e;
    s.FilterColumnCount = e - 1;
    RebuildFilterColumns();
    for (int c = 1; c <= s.FilterColumnCount; ++c)
        for (int k = 0; k < 2; ++k) {
            bool recovery = false;
            for (int v = 0; v <= n; ++v) recovery |= accepted(c, k, v) == 2;
            if (!recovery)
                for (int v = 0; v <= n; ++v) At(At(At(s.FilterColumnValueLevels, c), k), v) = 0;
        }
    // Acceptance left beyond the last column (a column of values with no signs after a gap) would
    // come back with the next column appended.
    for (int c = s.FilterColumnCount + 1; c <= kMaxColumns + 1; ++c) clearTables(c);
    if (!hasSigns(1)) At(s.ConditionActive, kCondition) = 0;
    return DiffersFrom(s, snapshot_);
}

void Session::Restore() { RestoreSnapshot(program_.system, snapshot_); }

// ---- personal reduced systems and columnar systems ------------------------------------------------

namespace {

// The sign lists of one filter column as SignBits per match; an empty cell gives {0}.
std::array<std::vector<uint8_t>, 15> SignLists(const Cells& cells, int n) {
    std::array<std::vector<uint8_t>, 15> lists;
    for (int m = 1; m <= n; ++m) {
        const uint8_t bits = FilterCellSigns(At(cells, m));
        auto& list = At(lists, m);
        for (uint8_t b : {1, 2, 4})
            if (bits & b) list.push_back(b);
        if (list.empty()) list.push_back(0);
    }
    return lists;
}

int64_t Covered(const Cells& cells, int n) {
    int64_t product = 1;
    for (int m = 1; m <= n; ++m) {
        const int k = std::popcount(static_cast<unsigned>(FilterCellSigns(At(cells, m))));
        product *= std::max(k, 1);
    }
    return product;
}

// The matches whose signs set the rhythm of the progress steps.
constexpr int kProgressMatches = 6;

// Every covered column of filter columns 1..count in order (match 1 slowest), handed to `take`,
// with the progress steps between them; false when a step stopped the walk.
template <class Take>
bool ForEachCovered(const Sheet& sheet, int count, int n, const BuildProgress& progress, Take&& take) {
    int64_t produced = 0;
    for (int c = 1; c <= count; ++c) {
        const auto lists = SignLists(At(sheet, c), n);
        std::array<std::size_t, 15> at{};
        std::array<uint8_t, 15> column{};
        for (int m = 1; m <= n; ++m) At(column, m) = At(lists, m).front();
        for (;;) {
            take(column);
            ++produced;
            int m = n;
            while (m >= 1 && ++At(at, m) == At(lists, m).size()) {
                At(at, m) = 0;
                At(column, m) = At(lists, m).front();
                --m;
            }
            if (m >= 1) At(column, m) = At(At(lists, m), static_cast<int>(At(at, m)));
            if (m <= kProgressMatches && progress && !progress(produced)) return false;
            if (m < 1) break;
        }
    }
    return true;
}

char SignLetter(uint8_t bits) { return bits == 1 ? '1' : bits == 2 ? 'x' : bits == 4 ? '2' : '\0'; }

// The columnar build's temporary file, written through a buffer of whole lines and synced before
// it moves into the system's pair unread.
class ColumnFile {
public:
    explicit ColumnFile(const std::filesystem::path& path) {
        // Locked while it is filled: the start-up tidy removes it only once no build holds it.
        fd_ = files::OpenLockedTemporary(path, &error_);
        buffer_.reserve(kChunk + 64);
    }
    ~ColumnFile() { close(); }
    void put(const std::array<uint8_t, 15>& column, int n) {
        for (int m = 1; m <= n; ++m) buffer_.push_back(static_cast<char>('0' + At(column, m)));
        buffer_.push_back('\r');
        buffer_.push_back('\n');
        if (buffer_.size() >= kChunk) flush();
    }
    // 0 once every line is on disk, else the error number. The file stays open, and so locked:
    // it is still this build's until its columns are in the pair.
    int finish() {
        flush();
        if (error_ == 0 && ::fsync(fd_) != 0) error_ = errno;
        return error_;
    }
    void close() {
        if (fd_ >= 0 && ::close(fd_) != 0 && error_ == 0) error_ = errno;
        fd_ = -1;
    }
    int error() const { return error_; }

private:
    static constexpr std::size_t kChunk = 1 << 20;
    void flush() {
        std::string_view rest(buffer_.data(), buffer_.size());
        while (!rest.empty() && error_ == 0) {
            const ssize_t w = ::write(fd_, rest.data(), rest.size());
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) error_ = w < 0 ? errno : ENOSPC;
            else rest.remove_prefix(static_cast<std::size_t>(w));
        }
        buffer_.clear();
    }
    int fd_ = -1;
    int error_ = 0;
    std::vector<char> buffer_;
};

}  // namespace

BuildOutcome SaveAsReducedSystem(const Program& program, const Sheet& sheet, int count, const std::filesystem::path& file,
                                 const BuildProgress& progress) {
    const int n = std::clamp(static_cast<int>(program.system.MatchCount), 0, 14);
    if (count < 1) return {};
    if (file.empty() || !paths::IsSafeFileName(file.filename().string())) return {BuildOutcome::Kind::WriteFailed, 0, "nome non valido"};
    int64_t total = 0;
    for (int c = 1; c <= count; ++c) total += Covered(At(sheet, c), n);
    if (total > kMaxCoveredColumns) return {BuildOutcome::Kind::TooLarge, total};
    std::array<std::string, 15> rows;
    for (int m = 1; m <= n; ++m) At(rows, m).reserve(static_cast<std::size_t>(total));
    const bool finished = ForEachCovered(sheet, count, n, progress, [&](const std::array<uint8_t, 15>& column) {
        for (int m = 1; m <= n; ++m)
            if (const char letter = SignLetter(At(column, m))) At(rows, m) += letter;
    });
    if (!finished) return {BuildOutcome::Kind::Cancelled, total};
    std::size_t length = 0;
    for (int m = 1; m <= n; ++m)
        if (!At(rows, m).empty()) {
            if (length == 0) length = At(rows, m).size();
            else if (At(rows, m).size() != length) return {BuildOutcome::Kind::UnevenRows, total};
        }
    int fixed = 0;
    std::vector<const std::string*> triples, doubles;
    for (int m = 1; m <= n; ++m) {
        std::string& row = At(rows, m);
        const bool one = row.find('1') != std::string::npos, draw = row.find('x') != std::string::npos, two = row.find('2') != std::string::npos;
        const int kinds = one + draw + two;
        if (kinds == 1) ++fixed;
        if (kinds == 3) triples.push_back(&row);
        if (kinds != 2) continue;
        // A double is written as its two sides "1" and "x", whichever signs they are.
        if (one && two) std::replace(row.begin(), row.end(), '2', 'x');
        if (draw && two) std::replace(row.begin(), row.end(), '2', '1');
        doubles.push_back(&row);
    }
    std::string out;
    out.reserve((triples.size() + doubles.size()) * (length + 2) + 64);
    for (const int number : {fixed, static_cast<int>(doubles.size()), static_cast<int>(triples.size()), static_cast<int>(length)}) {
        Number(out, number);
        out += "\r\n";
    }
    for (const auto* list : {&triples, &doubles})
        for (const auto* row : *list) (out += *row) += "\r\n";
    BuildOutcome result{BuildOutcome::Kind::Written, static_cast<int64_t>(length)};
    if (!files::WriteAtomic(file, out, &result.error)) result.kind = BuildOutcome::Kind::WriteFailed;
    return result;
}

BuildOutcome SaveAsColumnarSystem(const Program& program, const Sheet& sheet, int count, std::string_view name,
                                  const files::GroupFault& fault, const BuildProgress& progress) {
    const int n = std::clamp(static_cast<int>(program.system.MatchCount), 0, 14);
    if (count < 1) return {};
    const std::string bare(name);
    if (!paths::IsSafeFileName(bare) || !paths::IsSafeFileName(bare + ".sse") || !paths::IsSafeFileName(bare + ".ppp"))
        return {BuildOutcome::Kind::WriteFailed, 0, "nome non valido: " + bare};
    const auto temporary = program.PathOf(std::string(paths::kQmr) + "/" + bare + ".ppp");
    // A refused build deletes the temporary of its name that a stopped build left, but creates none
    // and never removes one that another running build holds; one that another program has opened
    // and not yet locked is taken anew by that build once it finds its path gone.
    const auto refused = [&](BuildOutcome outcome) {
        files::RemoveUnheldTemporary(temporary);
        return outcome;
    };
    int64_t total = 0;
    for (int c = 1; c <= count; ++c) {
        for (int m = 1; m <= n; ++m)
            if (At(At(sheet, c), m) == 0) return refused({BuildOutcome::Kind::EmptyCell});
        total += Covered(At(sheet, c), n);
    }
    // Covered columns are not merged: many filter columns cover more than any system holds.
    if (total > kMaxCoveredColumns) return refused({BuildOutcome::Kind::TooLarge, total});
    BuildOutcome result{BuildOutcome::Kind::Written, total};
    ColumnFile file(temporary);
    // A temporary this build could not take is another's, or none: it stays as it is.
    if (file.error() == EWOULDBLOCK)
        return {BuildOutcome::Kind::WriteFailed, total, "lo stesso sistema e in creazione in un altro programma aperto: " + temporary.string()};
    if (file.error() != 0)
        return {BuildOutcome::Kind::WriteFailed, total, "scrittura non riuscita (" + files::WriteFailureText(file.error()) + "): " + temporary.string()};
    // Removed while still locked, so that no other build takes it up in between.
    // One that stays is removed at the next start, which tidies every temporary no build holds.
    auto failed = [&](std::string why) {
        (void)files::Remove(temporary);
        return BuildOutcome{BuildOutcome::Kind::WriteFailed, total, std::move(why)};
    };
    const bool finished = ForEachCovered(sheet, count, n, progress, [&](const std::array<uint8_t, 15>& column) { file.put(column, n); });
    // A stopped build closes the temporary file with what it produced, and writes nothing else.
    if (!finished) {
        file.finish();
        return {BuildOutcome::Kind::Cancelled, total};
    }
    if (const int e = file.finish()) return failed("scrittura non riuscita (" + files::WriteFailureText(e) + "): " + temporary.string());
    std::string header;
    for (int i = 1; i <= 20; ++i) {
        header += ' ';
        header += std::to_string(i == 8 || i == 9 || i == 11 ? total : i == 18 ? n : 0);
        header += ' ';
    }
    header += "\r\n";
    for (int m = 1; m <= 14; ++m) Number(header, 0);
    header += "\r\nSistema Colonnare\r\n";
    // The system save's own group: a system file never names columns of another save.
    if (CaricaSistema::WriteSystemPair(program, bare, header, temporary, &result.error, fault) == files::GroupResult::Failed)
        return failed(result.error);
    // The same tidying takes a temporary that stays after the save.
    (void)files::Remove(temporary);
    return result;
}

LoadOutcome Session::LoadReducedSystem(const std::filesystem::path& path) {
    std::string problem;
    const auto read = files::ReadLines(path, kReducedSystemBound, &problem);
    if (!read) return {LoadOutcome::Kind::Unreadable, 0, 0, problem};
    const std::vector<std::string>& lines = *read;
    if (lines.size() < 4) return {LoadOutcome::Kind::Damaged, 0, 0, {}};
    std::array<long long, 4> header{};
    for (int i = 0; i < 4; ++i) {
        const auto value = text::WholeNumberAlone<long long>(At(lines, i));
        if (!value || *value < 0 || *value > 1'000'000'000) return {LoadOutcome::Kind::Damaged, 0, 0, {}};
        At(header, i) = *value;
    }
    const long long length = At(header, 1) + At(header, 2);
    if (length > matchCount_) return {LoadOutcome::Kind::TooLong, 0, static_cast<int32_t>(std::min<long long>(length, 1'000'000)), {}};
    const long long columns = At(header, 3);
    if (columns <= 0) return {LoadOutcome::Kind::Ignored, 0, 0, {}};
    const int start = count();
    // A system larger than the editor holds (the program builds them up to 3^14 columns) is told
    // as too many columns, not dropped without a word.
    if (start + columns > kMaxColumns) return {LoadOutcome::Kind::TooMany, 0, static_cast<int32_t>(start + columns), {}};
    const int c = static_cast<int>(columns);
    if (lines.size() < static_cast<std::size_t>(4 + length)) return {LoadOutcome::Kind::Damaged, 0, 0, {}};
    for (int d = 1; d <= static_cast<int>(length); ++d) {
        const std::string& row = At(lines, 3 + d);
        for (int k = 1; k <= c; ++k) {
            const char ch = static_cast<std::size_t>(k) <= row.size() ? row[static_cast<std::size_t>(k - 1)] : ' ';
            At(At(sheet_, start + k), d) = CodeOfText(std::string_view(&ch, 1)).value_or(0);
        }
    }
    // No recalculation is asked for: the editor shows the new columns and leaves the run to the next edit.
    program_.system.FilterColumnCount = start + c;
    return {LoadOutcome::Kind::Loaded, c, start + c, {}};
}

// ---- equal-points limits --------------------------------------------------------------------------

std::array<int32_t, 15>& EqualPointsTable(CurrentSystem& system, int table) {
    switch (table) {
        case 1: return system.EqualPointsTable1;
        case 2: return system.EqualPointsTable2;
        case 3: return system.EqualPointsTable3;
        default: return system.EqualPointsTable4;
    }
}

EqualPointsSet EqualPointsTables(const CurrentSystem& system) {
    return {std::array<int32_t, 15>{}, system.EqualPointsTable1, system.EqualPointsTable2, system.EqualPointsTable3, system.EqualPointsTable4};
}

void SetEqualPointsTables(CurrentSystem& system, const EqualPointsSet& tables) {
    for (int t = 1; t <= 4; ++t) EqualPointsTable(system, t) = At(tables, t);
}

void ShowUnsetMaxima(CurrentSystem& system, bool asZero) {
    if (!asZero) return OpenUnsetEqualPointsMaxima(system);
    for (int t : {2, 4})
        for (auto& v : EqualPointsTable(system, t))
            if (v == kUnsetMaximum) v = 0;
}

std::array<int32_t, 15> ReachableCounts(const CurrentSystem& system, int measure, int matchCount) {
    std::array<int32_t, 15> out{};
    const int count = std::clamp(system.FilterColumnCount, 0, kMaxColumns);
    const auto& table = measure == 0 ? system.FilterColumnPointsAccepted : system.FilterColumnRunsAccepted;
    for (int c = 1; c <= count; ++c)
        for (int v = 0; v <= std::clamp(matchCount, 0, 14); ++v) At(out, v) += At(At(table, c), v) != 0;
    return out;
}

LimitFault CheckEqualPointsLimits(const CurrentSystem& system, const std::array<std::array<int32_t, 15>, 2>& reachable, int matchCount) {
    for (int k = 0; k < 2; ++k) {
        const auto& mins = k == 0 ? system.EqualPointsTable1 : system.EqualPointsTable3;
        const auto& maxs = k == 0 ? system.EqualPointsTable2 : system.EqualPointsTable4;
        for (int v = 0; v <= std::clamp(matchCount, 0, 14); ++v)
            if (At(At(reachable, k), v) < At(mins, v) || At(maxs, v) < At(mins, v)) return {k, v};
    }
    return {};
}

// ---- the .cac file --------------------------------------------------------------------------------

std::string MatrixFileText(const CurrentSystem& system, const Sheet& sheet, int count, int matchCount) {
    std::string out;
    auto line = [&out](const std::array<uint8_t, 15>& values) {
        for (int v = 0; v <= 14; ++v) Number(out, At(values, v));
        out += "\r\n";
    };
    for (int c = 1; c <= count; ++c) {
        for (int m = 1; m <= matchCount; ++m) out += static_cast<char>('0' + (At(At(sheet, c), m) & 7));
        out += "\r\n";
        line(At(system.FilterColumnPointsAccepted, c));
        line(At(system.FilterColumnValueLevels, c)[0]);
        line(At(system.FilterColumnRunsAccepted, c));
        line(At(system.FilterColumnValueLevels, c)[1]);
    }
    return out;
}

bool Session::SaveMatrixFile(const std::filesystem::path& path, std::string* error) const {
    if (count() < 1) return true;
    return files::WriteAtomic(path, MatrixFileText(program_.system, sheet_, count(), matchCount_), error);
}

std::optional<std::vector<ColumnTables>> ParseMatrixRecords(const std::vector<std::string>& lines, int records, int matchCount) {
    records = std::clamp(records, 0, static_cast<int>(lines.size() / 5));
    std::vector<ColumnTables> read(static_cast<std::size_t>(records));
    for (int j = 0; j < records; ++j) {
        auto& t = At(read, j);
        const std::string& signs = At(lines, 5 * j);
        for (int m = 1; m <= matchCount && static_cast<std::size_t>(m) <= signs.size(); ++m) {
            const char ch = signs[static_cast<std::size_t>(m - 1)];
            if (ch >= '0' && ch <= '7') At(t.cells, m) = static_cast<uint8_t>(ch - '0');
        }
        std::array<uint8_t, 15>* targets[4] = {&t.points, &t.levels[0], &t.runs, &t.levels[1]};
        for (int k = 0; k < 4; ++k) {
            const auto numbers = Numbers(At(lines, 5 * j + 1 + k));
            if (!numbers || numbers->size() != 15) return std::nullopt;
            const int top = k % 2 == 0 ? 2 : kLevels;
            for (int v = 0; v <= 14; ++v) {
                const int value = (*numbers)[static_cast<std::size_t>(v)];
                if (value > top) return std::nullopt;
                At(*targets[k], v) = static_cast<uint8_t>(value);
            }
        }
    }
    return read;
}

LoadOutcome Session::LoadMatrixFile(const std::filesystem::path& path) {
    std::string problem;
    const auto fileLines = files::ReadLines(path, kMatrixFileBound, &problem);
    if (!fileLines) return {LoadOutcome::Kind::Unreadable, 0, 0, problem};
    const std::vector<std::string>& lines = *fileLines;
    const int records = static_cast<int>(std::min<std::size_t>(lines.size() / 5, kMaxColumns + 1));
    if (records == 0 || records > kMaxColumns) return {LoadOutcome::Kind::Ignored, 0, 0, {}};
    const int start = count();
    if (start + records > kMaxColumns) return {LoadOutcome::Kind::TooMany, 0, start + records, {}};
    // Every record is read and checked before anything is stored: a damaged file changes nothing.
    const auto read = ParseMatrixRecords(lines, records, matchCount_);
    if (!read) return {LoadOutcome::Kind::Damaged, 0, 0, {}};
    for (int j = 0; j < records; ++j) putTables(start + 1 + j, At(*read, j));
    program_.system.FilterColumnCount = start + records;
    recalculationPending = true;
    return {LoadOutcome::Kind::Loaded, records, start + records, {}};
}

std::filesystem::path SavedFilePath(const Program& program, std::string_view name, std::string_view extension) {
    const std::string_view folder = extension == ".cac" ? paths::kAndor : extension == ".cna" || extension == ".sse" ? paths::kQmr : paths::kRidotti;
    if (!paths::IsSafeFileName(name) || !paths::IsSafeFileName(std::string(name) + std::string(extension))) return {};
    return program.PathOf(std::string(folder) + "/" + std::string(name) + std::string(extension));
}

}  // namespace core::ColonneFiltro
