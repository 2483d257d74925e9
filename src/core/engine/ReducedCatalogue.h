#pragma once
// The ready-made reduced systems shipped in Ridotti\: the fixed catalogue of their names, the finder
// of a plain system by class, triples and doubles, the reader of one file, and the checker that
// proves what a file guarantees (used by the generator under tools/ and by the tests).
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The rows of the last loaded ready-made system, one text per triple or double match in match
// order, one character per column; index 0 is never written.
struct ReadyReducedSystem {
    std::array<std::string, 15> ReadyReducedTriples;
    std::array<std::string, 21> ReadyReducedDoubles;
    void Clear();
};

}  // namespace core

namespace core::Multiuso {

inline constexpr int kReducedCatalogueSlots = 987;
// The callers' lists run from index 0 to 1000.
inline constexpr int kReducedCatalogueListSize = 1001;
// A file holds at most this many rows; further lines are not read.
inline constexpr int kReducedMaxRows = 14;

// What a catalogue name says: "AT03D04E00N48.cna" is class A, 3 triples, 4 doubles, plain, 48 columns.
struct ReducedSystemName {
    char guaranteeClass = 'A';  // 'A': the match count less 1 point; 'B': less 2
    int triples = 0;
    int doubles = 0;
    int errorsLow = 0;   // errors code "ab": a
    int errorsHigh = 0;  // b; code "00" is a plain reduction
    int columns = 0;
    bool Plain() const { return errorsLow == 0 && errorsHigh == 0; }
    // The distance within which the system covers its outcomes: 1 for class A, 2 for class B.
    int Radius() const { return guaranteeClass == 'A' ? 1 : 2; }
};
[[nodiscard]] std::optional<ReducedSystemName> ParseReducedSystemName(std::string_view name);

// The catalogue by slot (1 to 987); an empty slot is the empty text. Names carry ".cna".
std::string_view ReducedCatalogueSlot(int slot);

// The first slot, in slot order, whose name starts with `key` (letters in any case); 0 when none.
int FindReducedCatalogueSlot(std::string_view key);

// How a scheme file's lines are taken. The two callers have always read them differently, and a file
// that one accepts may read otherwise under the other rule, so both rules are kept:
// - Items: as the sequential text reader takes items: blanks at either end dropped, a comma ends a
//   row, a quoted row loses its quotes, a lone CR ends a line, blank lines at the end are not rows;
// - Lines: each LF-ended line as it stands, only its trailing blanks and CR dropped.
enum class ReducedLineRule { Items, Lines };

// A scheme file's rows: at most kReducedMaxRows lines, the first `triples` to `triples`, the rest to
// `doubles`, both in file order.
struct ReducedSchemeLines {
    std::vector<std::string> triples;
    std::vector<std::string> doubles;
};
ReducedSchemeLines SplitReducedSchemeLines(std::string_view text, int triples, ReducedLineRule rule);

// Writes every filled slot into `list` (indices beyond its size are skipped) and leaves the rest of
// it as the caller had it.
void FillReducedSystemCatalogue(std::span<std::string> list);

// Reads Ridotti\<name>.cna below `programFolder` into `rows`: the first `triples` lines are triple
// rows, the others (up to 14 lines in all) double rows. Returns the columns (the length of the first
// triple row, else of the first double row), 0 when the file is missing or refused. A file is refused
// when a row holds a character that its kind of row does not list or a "0" cell, or when its rows
// differ in length; `message` then names the file, the row and the character. Writes only the
// indices it reads, and nothing when it refuses the file.
[[nodiscard]] int ReadReducedSystemFile(const std::filesystem::path& programFolder, std::string_view name, int triples,
                          ReadyReducedSystem& rows, std::string* message = nullptr);

// Finds the plain system of the class that `guarantee` selects (13: "A", anything else: "B") with
// these triples and doubles, empties `rows` and loads it. Returns its columns, 0 when the catalogue
// has no such entry or its file cannot be read. The caller zeroes its column under test.
[[nodiscard]] int FindAndLoadReducedSystem(const std::filesystem::path& programFolder, int guarantee, int triples, int doubles,
                             ReadyReducedSystem& rows, std::string* message = nullptr);

// ---- the guarantee of a file ---------------------------------------------------------------------
// The outcomes of a system's variable matches: T triple positions (digits 0, 1, 2 for its first,
// second and third sign) then D double positions (0, 1). An outcome's errors are its positions whose
// digit is not 0. A file covers an outcome when some column differs from it in at most the class's
// radius positions; a column's cell may hold several signs (a bit per sign), and differs only when
// the outcome's sign is not among them.
class ReducedCoverage {
public:
    ReducedCoverage(int triples, int doubles, int radius, int errorsLow, int errorsHigh);
    explicit ReducedCoverage(const ReducedSystemName& name);

    int Positions() const { return positions_; }
    std::uint64_t SpaceSize() const { return space_; }
    // Marks what one column covers; `cells` holds one sign mask per position (bit 0 the first sign).
    void AddColumn(std::span<const std::uint8_t> cells);
    // Outcomes with errors from errorsLow to errorsHigh that no column covers.
    std::uint64_t Uncovered() const;
    // The digits of the first such outcome, or nullopt when all are covered.
    [[nodiscard]] std::optional<std::vector<int>> FirstUncovered() const;
    // The outcomes that must be covered: every one for a plain system, else those whose errors lie
    // in the range.
    bool IsTarget(std::uint64_t outcome) const;

private:
    void Mark(std::span<const std::uint8_t> cells, int pos, std::uint64_t index, int budget);
    int triples_, doubles_, positions_, radius_, low_, high_;
    std::uint64_t space_ = 1;
    std::array<std::uint64_t, kReducedMaxRows + 1> weight_{};
    std::vector<std::uint64_t> covered_;
};

// Turns the rows of a file (triple rows then double rows, as read) into cells, column after column
// (positions() masks each). Characters as the reader accepts them; nullopt for anything else.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReducedCells(std::span<const std::string> tripleRows,
                                                      std::span<const std::string> doubleRows);

struct [[nodiscard]] ReducedCheck {
    bool proven = false;
    int columns = 0;
    std::string message;  // why the file fails, empty when proven
};
// Proves a loaded file against the guarantee of its name: row counts, equal row lengths, accepted
// characters, and every target outcome covered. The column count is reported, not required.
ReducedCheck CheckReducedSystem(const ReducedSystemName& name, const ReadyReducedSystem& rows);

}  // namespace core::Multiuso
