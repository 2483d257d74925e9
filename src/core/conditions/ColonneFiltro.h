#pragma once
// The filter-column condition (kind 100) as its editor works on it: up to 10000 filter columns of
// sign cells (FilterCellCode 0..7) with, per column, the accepted "Punti" and "Consecutivi" values
// and the level of each recovery value. While the editor is open the sign cells live in the
// editor's sheet (its working copy); the acceptance cells, levels and activation are written into
// the system's tables at once. The opening snapshot is kept in memory, so "Annulla" puts back the
// exact opening state whatever happens to the copy written to andor\doppia.txt.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/Files.h"
#include "core/conditions/EditorStatistics.h"
#include "core/conditions/FilterImports.h"
#include "core/system/CurrentSystem.h"

namespace core::ColonneFiltro {

inline constexpr int kCondition = 100;
inline constexpr int kMaxColumns = limits::kMaxFilterColumns;
inline constexpr int kLevels = 40;

// The reduced-system build keeps one row of signs a match in memory until it writes the file, and
// the readers take a line of that many signs: up to a whole 14-match forecast of triples, 3^14
// columns (about 67 MB on disk). Beyond it the build is refused.
inline constexpr int64_t kMaxCoveredColumns = 3LL * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3 * 3;
static_assert(kMaxCoveredColumns == 4'782'969);
// A personal reduced system (.cnp) as the editors read it: the four header lines and at most one
// line a match; the longest real one, saved here at kMaxCoveredColumns columns, holds a line of
// that many signs a match.
inline constexpr files::LineBound kReducedSystemBound{18 * (static_cast<std::uintmax_t>(kMaxCoveredColumns) + 2) + 4096, 4 + 14, true, false};
// A matrix file (.cac): five lines a filter column (about 330 bytes), one column more than a box
// holds telling that the file holds too many; a full one takes about 3.3 MB.
inline constexpr files::LineBound kMatrixFileBound{8ull << 20, 5 * (kMaxColumns + 1), true, true};

// ---- cell codes ---------------------------------------------------------------------------------

// The grid text of a cell code: "" for 0, else its signs 1, x, 2 padded to three ("1  ", "1x2").
std::string_view CellText(uint8_t code);
// The code of a grid text once trimmed of blanks ("1", "x2", "1x2", ""); nullopt for any other text.
[[nodiscard]] std::optional<uint8_t> CodeOfText(std::string_view text);
// Named conversions between the cell codes and SignBits (archive, system and export digits).
uint8_t CodeOfSigns(SignBits signs);
SignBits SignsOfCode(uint8_t code);
// A sign (1 "1", 2 "X", 4 "2") toggled in a cell: "1" on "x" gives "1x", "x" on "x" empties it.
uint8_t ToggleSign(uint8_t code, SignBits sign);

// The statistics' measure of a filter column (0 "Punti", 1 "Consecutivi") on the column held in
// the evaluator registers.
conditions::ColumnMeasure MeasureOf(const std::array<uint8_t, 15>& cells, int matchCount, int measure);

// ---- the working copy of the sign cells -----------------------------------------------------------

// Rows 0..10001 like FilterColumns; row c is filter column c, entries 1..14 its cells.
using Cells = std::array<uint8_t, 15>;
using Sheet = std::vector<Cells>;

// The four tables of one filter column, moved together by insertions and deletions.
struct ColumnTables {
    Cells cells{};
    std::array<uint8_t, 15> points{}, runs{};
    std::array<std::array<uint8_t, 15>, 2> levels{};
};

// The first `records` five-line records of a .cac or .car file (its lines), each checked: a
// signs line of digits 0..7 (others leave the cell empty, digits past `matchCount` are ignored),
// then 15 accepted values (0..2), levels (0..40), runs (0..2) and levels. nullopt when any
// record is damaged, so a caller stores nothing of a half-good file.
[[nodiscard]] std::optional<std::vector<ColumnTables>> ParseMatrixRecords(const std::vector<std::string>& lines, int records, int matchCount);

// ---- the opening snapshot and andor\doppia.txt ----------------------------------------------------

struct Snapshot {
    int32_t count = 0;
    std::vector<ColumnTables> columns;  // columns 1..count at [0..count-1]
    uint8_t active = 0;
};
Snapshot TakeSnapshot(const CurrentSystem& system);
// The four tables zeroed, then columns 1..count and the activation put back; the count too.
void RestoreSnapshot(CurrentSystem& system, const Snapshot& snapshot);
// True when the count, any of the four tables or the activation differ from the snapshot.
bool DiffersFrom(const CurrentSystem& system, const Snapshot& snapshot);
// The text of andor\doppia.txt: per column its 14 cells and 15 lines of levels, then per column
// its 30 acceptance numbers, then the activation; every number " n ", CR LF line ends.
std::string EditorStateText(const Snapshot& snapshot);

// ---- the editing session --------------------------------------------------------------------------

enum class [[nodiscard]] Problem { None, NoSigns /*A*/, NoAcceptance /*B*/, MissingLevel /*C*/ };
struct [[nodiscard]] Validation {
    Problem problem = Problem::None;
    int column = 0;
    int value = 0;    // MissingLevel: the value
    int measure = 0;  // MissingLevel: 0 "Punti", 1 "Consecutivi"
};

// What a load of a .cac (or .car) file did.
struct [[nodiscard]] LoadOutcome {
    enum class Kind { Loaded, Ignored, TooMany, Damaged, Unreadable, TooLong };
    Kind kind = Kind::Ignored;
    int32_t added = 0;
    int32_t total = 0;  // TooMany: the count the load would have reached
    std::string problem;  // Unreadable: why a file that is there was refused (empty for a missing one)
};

// The generators and imports fill the editor through the session, as they fill a quadro elsewhere.
class Session : public FilterImports::FilterTarget {
public:
    // Takes the snapshot and fills the sheet from FilterColumns; NewFilterColumnCount := 0.
    explicit Session(Program& program);

    int matchCount() const override { return matchCount_; }
    int columnCount() const override { return count(); }
    int capacity() const override { return kMaxColumns; }
    void setColumn(int column, const std::array<uint8_t, 15>& cells, const FilterImports::Choices& choices) override;
    void setColumnCount(int count) override;
    void setChoices(int column, const FilterImports::Choices& choices) override;
    uint8_t cellAt(int column, int match) const override { return cell(column, match); }
    void setCellAt(int column, int match, uint8_t code) override;
    void deleteColumns(int first, int last) override { DeleteColumns(first, last); }
    int count() const;
    Sheet& sheet() { return sheet_; }
    const Sheet& sheet() const { return sheet_; }
    uint8_t cell(int column, int match) const;
    bool hasAcceptance(int column) const;
    const Snapshot& snapshot() const { return snapshot_; }

    // The opening rule: an inactive condition whose filter column 1 is empty starts active.
    void ActivateWhenEmpty();
    // andor\doppia.txt written from the snapshot, for whoever reads the opening state on disk.
    [[nodiscard]] bool SaveEditorState(std::string* error = nullptr) const;

    // A code into (match, column); a column beyond the first free one lands in the first free
    // one, which is appended. Returns the column written. Then trims empty columns at the end.
    int WriteCell(int match, int column, uint8_t code);
    // A sign button or key: the sign toggled in the cell.
    int ToggleCell(int match, int column, SignBits sign);
    // Space/"+" and "-": the code after or before the one last written in that row.
    int StepCell(int match, int column, int step);
    void TrimTrailingEmptyColumns();
    // An empty column at `column`, the later ones moved right; false (nothing changed) at 10000.
    // With no filter column it does nothing and answers true.
    [[nodiscard]] bool InsertColumn(int column);
    // Columns first..last (either order) deleted, the later ones moved left.
    void DeleteColumns(int first, int last);

    // The acceptance cell (measure 0 "Punti", 1 "Consecutivi") of a filter column.
    uint8_t accepted(int column, int measure, int value) const;
    uint8_t level(int column, int measure, int value) const;
    // A click or a key on a value: the recovery level dropped first, then the action applied;
    // the new state.
    uint8_t CycleValue(int column, int measure, int value, int action);
    // A level chosen for a value: 1..40 makes it a recovery value, 0 turns it off.
    void SetLevel(int column, int measure, int value, int level);
    // A drag painting a value accepted (1) or off (0); false when it already was.
    bool PaintValue(int column, int measure, int value, uint8_t state);
    void SetActive(bool on);

    // FilterColumns rebuilt from the sheet for a run (the count as it is now).
    void RebuildFilterColumns();

    // "OK": the first problem, recovery questions answered "No" for the columns before
    // `recoveryFrom` passing.
    Validation Validate(int recoveryFrom = 1) const;
    // After a validation without problem: the sheet into FilterColumns and the count, the levels
    // of values without recovery cleared, the condition off without columns. True when anything
    // differs from the opening snapshot.
    bool Commit();
    // "Annulla": the opening state back, whatever the copy on disk holds.
    void Restore();

    // andor\<name>.cac of every filter column (nothing written without one); false on a failed
    // write, with the reason in `error`.
    [[nodiscard]] bool SaveMatrixFile(const std::filesystem::path& path, std::string* error = nullptr) const;
    // The records of a .cac (or .car) appended after the columns in use.
    LoadOutcome LoadMatrixFile(const std::filesystem::path& path);
    // The columns of a personal reduced system appended, one sign per cell, rows 1..D+T. Kind
    // Damaged also stands for a pattern longer than the match count (`total` then holds its length).
    LoadOutcome LoadReducedSystem(const std::filesystem::path& path);

    bool recalculationPending = false;
    bool expansionStarted = false;

private:
    ColumnTables tablesOf(int column) const;
    void putTables(int column, const ColumnTables& t);
    void clearTables(int column);
    uint8_t& acceptedRef(int column, int measure, int value);

    Program& program_;
    int matchCount_ = 14;
    Sheet sheet_;
    Snapshot snapshot_;
    std::array<int, 15> lastRowCode_{};
};

// ---- equal-points limits ------------------------------------------------------------------------

inline constexpr int32_t kUnsetMaximum = limits::kNoEqualPointsMaximum;
// EqualPointsTable1..4 by number.
std::array<int32_t, 15>& EqualPointsTable(CurrentSystem& system, int table);
using EqualPointsSet = std::array<std::array<int32_t, 15>, 5>;  // tables 1..4
EqualPointsSet EqualPointsTables(const CurrentSystem& system);
void SetEqualPointsTables(CurrentSystem& system, const EqualPointsSet& tables);
// Inside the equal-points dialog an unset maximum reads 0 (`asZero`); everywhere else 11111.
void ShowUnsetMaxima(CurrentSystem& system, bool asZero);
// Per value, the filter columns whose cell of that measure (0 "Punti", 1 "Consecutivi") is not off.
std::array<int32_t, 15> ReachableCounts(const CurrentSystem& system, int measure, int matchCount);
// The first value whose minimum passes what the filter columns reach or its maximum (read as the
// dialog shows it); measure -1 when every limit holds.
struct LimitFault {
    int measure = -1;
    int value = -1;
};
LimitFault CheckEqualPointsLimits(const CurrentSystem& system, const std::array<std::array<int32_t, 15>, 2>& reachable, int matchCount);

// ---- personal reduced systems (.cnp) and columnar systems ----------------------------------------

// The reduced-system build is bounded by kMaxCoveredColumns (above); the columnar build streams its
// columns to disk and has no limit.
static_assert(kReducedSystemBound.bytes >= 18 * (kMaxCoveredColumns + 2));
struct [[nodiscard]] BuildOutcome {
    enum class Kind { Written, NoColumns, UnevenRows, EmptyCell, TooLarge, Cancelled, WriteFailed };
    Kind kind = Kind::NoColumns;
    int64_t columns = 0;
    std::string error{};
};
// Called each time the covered columns of one combination of the signs of matches 1..6 are
// complete (after every column with six matches or fewer), with the columns produced so far; a
// false answer stops the build.
using BuildProgress = std::function<bool(int64_t produced)>;
// The columns the filter columns 1..count cover, as Ridotti\<name>.cnp: F, D, T, C, then a line
// per triple match and per double match. A stopped build writes nothing.
BuildOutcome SaveAsReducedSystem(const Program& program, const Sheet& sheet, int count, const std::filesystem::path& file,
                                 const BuildProgress& progress = {});
// The same columns as qmr\<name>.cna with a header-only qmr\<name>.sse. The columns go one at a
// time to qmr\<name>.ppp, which then moves into the pair as the system save writes a system
// (CaricaSistema::WriteSystemPair): a kill at any moment leaves the whole old or the whole new
// pair. The .ppp stays locked until its columns are in the pair. A stopped build leaves the .ppp
// and the old pair as they were; a failed or refused one (an empty cell, too many columns) removes
// the .ppp of its name, unless another running program holds it: then that program's .ppp stays,
// and a build refused for it says so. A name that would leave qmr\ writes nothing.
BuildOutcome SaveAsColumnarSystem(const Program& program, const Sheet& sheet, int count, std::string_view name,
                                  const files::GroupFault& fault = {}, const BuildProgress& progress = {});

// ---- equal-points limits, as the editor writes it.
std::string MatrixFileText(const CurrentSystem& system, const Sheet& sheet, int count, int matchCount);

// The overwrite question's file: folder by extension (".cac" andor, ".cna" and ".sse" qmr, ".cnp" Ridotti);
// empty for a name that would leave its folder, which SaveAsReducedSystem refuses.
std::filesystem::path SavedFilePath(const Program& program, std::string_view name, std::string_view extension);

}  // namespace core::ColonneFiltro
