#pragma once
// What the split-system window does with its sistemini once they are made: their expansion into
// the shop's generated-systems file giocate\cprova.txt, the forecast file giocate\prono.txt and the
// rows of giocate\spoglio.txt; the score of a sistemino against the winning column; and the import
// of sistemini from the export of the outside championship-pools program.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/Files.h"
#include "core/shop/SplitSystem.h"

namespace core { struct ReadyReducedSystem; class SystemColumnStore; }
namespace core::text { class FileWriter; }

namespace core::SpemiRid2 {

// ---- expansion ------------------------------------------------------------------------------------
// giocate\cprova.txt and giocate\spoglio.txt are read back whole by the hand-overs and the check,
// under this bound: an expansion whose files would pass it is refused before anything is written.
inline constexpr std::uintmax_t kMaxPlayedFileBytes = files::ReadBounds::GeneratedPlay.Bytes();
// A row line of either file: 15 digits and CR LF.
inline constexpr std::uintmax_t kRowLineBytes = 17;

struct ExpansionInput {
    int matchCount = 14;
    std::span<const Sistemino> sistemini;
    int quoteCount = 1;
    int il9ColumnCount = 0;
    int firstNumber = 1;        // the system number of the first sistemino; the next ones follow
    double columnPrice = 0.50;
    std::string date, time;     // as the records show them
    int columnsPerSlip = 0;     // not used for the layout of the files; kept for the callers' yields
    std::uintmax_t maxFileBytes = kMaxPlayedFileBytes;  // the largest cprova.txt or spoglio.txt to write
};

struct ExpandedSistemino {
    std::vector<Cells> rows;    // the rows to play: one multi-sign row for an integral sistemino
    std::string kind;           // "Sistema Integrale" or "Ridotto Garanzia " + Str(guarantee)
    int guarantee = 0;
    int doubles = 0, triples = 0;
    long long columns = 0;      // columns played (a reduced row stands for one column)
    int number = 0;
};

struct [[nodiscard]] ExpansionOutcome {
    std::vector<ExpandedSistemino> sistemini;
    long long total = 0;        // the columns of all sistemini, each with il9ColumnCount added
    std::string cprova, prono, spoglio;  // the three files' bytes
    // Set when a sistemino cannot be expanded: nothing is to be written; `failedColumn` is its grid
    // column (4 for the first sistemino) and `failedRow` the grid row at fault (18, the column
    // counts, when the files would grow past maxFileBytes). `advice` tells what to change, when
    // the row alone does not.
    std::string error, advice;
    int failedColumn = 0, failedRow = 0;
};

// The cells of one catalogue column laid over a sistemino: the n-th double (in match order) takes
// the catalogue's n-th double line, the n-th triple its n-th triple line; "1" and "x" pick a
// double's first or second sign, "3" keeps it whole.
Cells LayReducedColumn(const Cells& sistemino, int matchCount, const ReadyReducedSystem& rows, int column);

// Checks every sistemino first (a sign in each match, a guarantee of matchCount, matchCount - 1 or
// matchCount - 2, a ready-made system in the catalogue for the reduced ones) and builds the files.
ExpansionOutcome ExpandSistemini(const std::filesystem::path& programFolder, const ExpansionInput& in);

// Writes the three files under giocate\ as one group with the commit record PlayedGroupRecord: a
// kill at any moment leaves the three of one run; false with `error` when nothing was written.
// `fault` is for tests that stop the save at each of its steps.
[[nodiscard]] bool WriteExpansionFiles(const std::filesystem::path& programFolder, const ExpansionOutcome& outcome,
                         std::string* error = nullptr, const files::GroupFault& fault = {});
// The commit record of the saves of the played files giocate\cprova.txt, prono.txt and spoglio.txt.
std::filesystem::path PlayedGroupRecord(const std::filesystem::path& programFolder);

// The row lines of a record, packed one after the other with a line end each: a record read from a
// file takes no more memory than its lines take there, however short they are (a line end alone
// would cost a whole string). Rows are given out as texts, in order.
class PackedRows {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string;
        iterator() = default;
        std::string operator*() const { return std::string(Row()); }
        iterator& operator++() {
            at_ += Row().size() + 1;
            return *this;
        }
        iterator operator++(int) {
            iterator was = *this;
            ++*this;
            return was;
        }
        iterator operator+(difference_type steps) const {
            iterator it = *this;
            while (steps-- > 0) ++it;
            return it;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }

    private:
        friend class PackedRows;
        iterator(const std::string* text, std::size_t at) : text_(text), at_(at) {}
        std::string_view Row() const {
            const std::string_view all(*text_);
            return all.substr(at_, all.find('\n', at_) - at_);
        }
        const std::string* text_ = nullptr;
        std::size_t at_ = 0;
    };
    using const_iterator = iterator;

    PackedRows() = default;
    PackedRows(std::initializer_list<std::string_view> rows) {
        for (const auto row : rows) push_back(row);
    }
    // A row holds no line feed: one would split it in two when the rows are written. A carriage
    // return inside a row stays, as the file holds it (the file's reader splits at line feeds), so
    // that the row's check sees the row the hand-over would take.
    void push_back(std::string_view row) {
        row = row.substr(0, row.find('\n'));
        // (reserve grows the text geometrically, as append does, but in one step for both.)
        text_.reserve(text_.size() + row.size() + 1);
        text_.append(row).push_back('\n');
        ++count_;
    }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    void clear() { text_.clear(), count_ = 0; }
    // Each row in order as a view into the packed text, none copied, while `take(row)` is true.
    template <class Take>
    void ForEachRow(Take&& take) const {
        const std::string_view all(text_);
        for (std::size_t at = 0; at < all.size();) {
            const std::size_t end = all.find('\n', at);  // every row ends with one
            if (!take(all.substr(at, end - at))) return;
            at = end + 1;
        }
    }
    iterator begin() const { return {&text_, 0}; }
    iterator end() const { return {&text_, text_.size()}; }
    std::string operator[](std::size_t i) const { return *(begin() + static_cast<std::ptrdiff_t>(i)); }
    operator std::vector<std::string>() const { return {begin(), end()}; }
    bool operator==(const PackedRows&) const = default;
    bool operator==(const std::vector<std::string>& rows) const { return std::vector<std::string>(*this) == rows; }

private:
    std::string text_;
    std::size_t count_ = 0;
};

// One record of giocate\cprova.txt.
struct GeneratedRecord {
    std::string forecastDigits, kind, cost, date, time;
    std::array<long long, 9> numbers{};  // doubles, triples, columns, 0, guarantee, number, shares, il9, rows
    PackedRows rows;
};
// Appends one whole record: "***", the five text lines, the count line of nine numbers, the rows.
void AppendGeneratedRecord(text::FileWriter& out, const GeneratedRecord& record);
// The bytes AppendGeneratedRecord gives a record, without its rows.
std::uintmax_t GeneratedRecordHeadBytes(const GeneratedRecord& record);
// Record k (1 for the first); nullopt when the file has fewer. Reads up to the record, never the
// whole file into memory.
[[nodiscard]] std::optional<GeneratedRecord> ReadGeneratedRecord(std::string_view text, int k);
// Every record in file order, in one pass over the text: `take(k, record)` for k = 1, 2, ... until
// it returns false or the records end. Reading all records costs what reading the file once costs.
void ForEachGeneratedRecord(std::string_view text, const std::function<bool(int, GeneratedRecord&&)>& take);

// What the program's writers put in a record: rows of 15 digits (14 for the counter's columns), and
// no more rows than fit one played file at kRowLineBytes a row. A hand-over turns each row into a
// column of its own, so a record past these is damaged and refused before it costs more than its file.
inline constexpr std::size_t kShortestRecordRow = 14, kLongestRecordRow = 15;
inline constexpr std::uintmax_t kMaxRecordRows = kMaxPlayedFileBytes / kRowLineBytes;
// Empty when record k's rows are ones a writer gives; else why the file is refused, for the user.
[[nodiscard]] std::string RecordRowsFault(const GeneratedRecord& record, int k);
// Record k (1 for the first) for a hand-over: nullopt when the file has fewer, or with `problem`
// set when its rows are refused.
[[nodiscard]] std::optional<GeneratedRecord> ReadPlayableRecord(std::string_view text, int k, std::string* problem);
// The record's rows as columns 1 to rows.size() of a store of 15 positions (the last the il 9 mark),
// each digit 0 to 7 the cell's signs, any other character 0; the store keeps single signs only.
void ColumnsOfRecord(const GeneratedRecord& record, SystemColumnStore& columns);
void ColumnsOfRecord(const PackedRows& rows, SystemColumnStore& columns);
// True when every row is one column: a single sign (or none) at each of matches 1 to 14, as the rows
// of a reduced system or a single slip are. The one row of an integral system holds several signs.
bool RowsAreColumns(const PackedRows& rows);
// True when rows handed to the slip printing are a reduced system's columns, one a row, which the
// printing merges afresh by its coupling: not single slips (`columnsPerSlip` above 0), which print as
// generated, one printed slip each, nor an integral system's multi-sign row the column store cannot hold.
bool MergedAfresh(const PackedRows& rows, long long columnCount, int columnsPerSlip);

// ---- result check ---------------------------------------------------------------------------------
// The winning column: SignBits 1, 2 or 4 per match, 0 where none.
using WinningCells = std::array<uint8_t, 14>;

struct SisteminoScore {
    int best = 0;               // the best score of any of the sistemino's columns
    long long full = 0;         // columns scoring matchCount
    long long oneError = 0;     // columns scoring matchCount - 1
};
// Scores every column of the sistemino without listing them: per match, the columns that hit and
// those that miss multiply. An empty cell counts as the single sign "1".
SisteminoScore ScoreSistemino(const Cells& cells, const WinningCells& winning, int matchCount);

// The blocks of giocate\spoglio.txt: one per marker line, each with its rows. A row is an item of
// 15 digits; anything else is a marker.
std::vector<std::vector<Cells>> ReadCheckRows(std::string_view text, int matchCount);

// The check of giocate\spoglio.txt against the winning column, in one pass that keeps no block:
// a sistemino (a block) wins once however many of its rows hold the winning column.
struct PlayedCheck {
    std::size_t blocks = 0;
    std::vector<int> best;      // the best score of each of the first `shownBlocks` blocks
    long long wins = 0;         // blocks with a row scoring matchCount
    long long oneError = 0;     // rows scoring matchCount - 1, of every block
};
PlayedCheck CheckPlayedRows(std::string_view text, const WinningCells& winning, int matchCount, std::size_t shownBlocks);

// "13= 1       12= 4" as the totals cell shows it.
std::string TotalsText(int matchCount, long long wins, long long oneError);

// ---- import ---------------------------------------------------------------------------------------
inline constexpr int kImportedSistemini = 48;

struct ImportedSistemini {
    std::optional<std::string> contest;  // characters 13 to 27 of the contest line
    std::vector<Cells> sistemini;        // up to 48, in order; a line the file lacks is not there
};
ImportedSistemini ParseChampionshipExport(std::string_view text, int matchCount);

}  // namespace core::SpemiRid2
