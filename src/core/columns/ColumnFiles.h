#pragma once
// Column files in the layouts the import and export windows offer (TXT, ASC, NTP, and the
// read-only "TXT 2"), the import of such a file into the current system, the export of the
// system's columns, and the comma-separated form the bookmaker's game takes.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace core {
struct Program;
class SystemColumnStore;

// The index of the format option of the import and export windows.
enum class ColumnFileFormat : int { Txt = 0, Asc = 1, Ntp = 2, Txt2 = 3 };

namespace ComDialog {

// No system reaches this many columns: 4,782,969 (3 to the 14th) is the most one holds.
inline constexpr int64_t kColumnLimit = 4'782'970;
// Files with fewer columns drop the columns already held.
inline constexpr int64_t kEqualTestLimit = 100'000;
inline constexpr char kNtpRecordMark = 0x0E;

// One column as read, before multi-sign cells are split: SignBits of match m in bits 3(m-1)..3m-1.
using WideColumn = uint64_t;
inline constexpr uint8_t WideCell(WideColumn c, int match) { return static_cast<uint8_t>((c >> (3 * (match - 1))) & 7u); }
inline constexpr WideColumn WithCell(WideColumn c, int match, uint8_t bits) {
    const int shift = 3 * (match - 1);
    return (c & ~(WideColumn{7} << shift)) | (WideColumn{bits} << shift);
}

// ---- the layouts ---------------------------------------------------------------------------
// Columns 1..count of the store, positions 1..matchCount, in the layout of `format` (TXT and ASC
// lines with CR LF and capital "X"; NTP records led by 0x0E with the count and end records).
std::string WriteColumns(const SystemColumnStore& store, int64_t count, int matchCount, ColumnFileFormat format);

// What a reader made of a file.
struct Message {
    std::string caption;
    std::vector<std::string> lines;  // lines 2, 3 and 4 of the message box
};
struct [[nodiscard]] ParsedFile {
    std::vector<WideColumn> columns;  // in file order
    std::vector<Message> messages;    // in the order the user sees them
    bool refused = false;             // a wrong sign, a file too large or with no column
};
// Reads a column file's bytes for `matchCount` matches. TXT and ASC lines end at CR (a lone CR, or
// CR LF, CR CR LF and LF CR as one line end; a lone LF ends nothing), are trimmed of blanks and stop at the first of another length;
// NTP is split at its 0x0E marks and its last two records (count and end) dropped; TXT 2 is cut
// into records of matchCount signs and one separator. `heldColumns` is what the system holds
// before the file, for the size limit.
ParsedFile ParseColumnFile(std::string_view bytes, int matchCount, ColumnFileFormat format, int64_t heldColumns);

// The largest file a layout can take without passing the column limit; larger ones are refused
// before they are read.
uint64_t MaxFileBytes(int matchCount, ColumnFileFormat format);

// Splits every multi-sign cell into single-sign columns appended after the last, in the order the
// program has always given them (each copy carries the cells of the column at that moment).
// False when the columns would come to `limit` or more; `columns` is then left partly split.
[[nodiscard]] bool SplitMultiSignColumns(std::vector<WideColumn>& columns, int matchCount, int64_t limit);

// ---- the import ----------------------------------------------------------------------------
struct ImportHooks {
    // Called at the documented rhythm with the records taken out of `total`, the columns of the
    // system so far and the equal columns dropped; returns false for "Annulla".
    std::function<bool(int64_t read, int64_t total, int64_t systemColumns, int64_t equalDropped)> progress;
    // Each message as it comes (caption and lines 2 to 4), shown with style 113.
    std::function<void(const Message&)> tell;
};
struct [[nodiscard]] ImportResult {
    int64_t count = 0;         // columns the file held; 0 when nothing was imported
    int64_t equalDropped = 0;  // columns dropped because the system already held them
    bool cancelled = false;
};
// Imports the file into the current system, after the columns it holds (the window has already
// made a new system when asked to). A refused or cancelled import leaves the system's columns and
// state as they were; a successful one puts the system into re-processing, ready to be saved.
ImportResult ImportColumnsFromText(Program& program, const std::filesystem::path& path, ColumnFileFormat format, bool addToSystem,
                                   const ImportHooks& hooks = {});

// Whether a file added to the system carries the system's own name: the file name less a dot and
// a three-letter extension ends with the name, letters compared as they are.
bool IsSameSystemFile(std::string_view path, std::string_view systemName);

// The forecast code of a match from the OR of its single signs over every column.
void DeriveForecastFromColumns(Program& program);

// ---- the bookmaker's form --------------------------------------------------------------------
// One column a line: "1," "x," "2," for matches 1..n-1, the last sign without a comma, CR LF.
std::string BookmakerText(const SystemColumnStore& store, int64_t count, int matchCount);
// Keys the name box lets through: letters, digits, "%", "'", "-", "_".
bool IsBookmakerNameChar(char c);

}  // namespace ComDialog
}  // namespace core
