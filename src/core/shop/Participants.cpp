/*
 * Loads, saves, lists, sorts and prints the participants of a betting shop, kept in plain text
 * files with one value a line. Loading cuts the flat list of lines into records of fixed length.
 * Saving flattens the records again and puts them through one shared check, so both directions
 * depend on the same field order and the same bounds. For sheets, the list of systems and schemes
 * comes first, and a chosen entry is then turned into the path that the sheet functions take. The
 * functions share no changing state; rows and paths pass through the arguments.
 */
#include "core/shop/Participants.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/app/Text.h"

namespace core::DatiClienti {
namespace {

// The values of a file, one whole line each, with nothing trimmed.
std::vector<std::string> ReadValues(const std::filesystem::path& file, int linesPerRecord, std::string* problem) {
    // The line bound follows the record length: 5 lines x 20,000 participants gives 100,000 lines
    // for the register, 4 x 20,000 gives 80,000 for a sheet. A refused file comes back as an empty
    // list, so a caller can tell it from an empty file only through `problem`.
    const files::LineBound bound{kMaxParticipantsBytes, static_cast<std::size_t>(linesPerRecord) * kMaxParticipants};
    auto lines = files::ReadLines(file, bound, problem);
    return lines ? std::move(*lines) : std::vector<std::string>{};
}

// A value is one line: a line break typed or pasted into a cell would split it into two values and
// shift every record after it.
std::string OneLine(std::string_view value) {
    // Each break character becomes one blank, so a pasted "\r\n" leaves two blanks and the length
    // stays the same.
    std::string line(value);
    std::replace(line.begin(), line.end(), '\r', ' ');
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

// Reading past the end yields an empty string, which lets the loaders build a last record that was
// cut short. The result is a reference into `values` or to the static empty string, so it has to
// be copied before `values` goes away.
const std::string& At(const std::vector<std::string>& values, std::size_t i) {
    static const std::string kEmpty;
    return i < values.size() ? values[i] : kEmpty;
}

// Never a file its readers refuse: beyond either bound the save is refused and the old file stays.
[[nodiscard]] bool Save(const std::filesystem::path& file, const text::FileWriter& out, std::size_t records, std::string* error) {
    // The size is measured on the finished bytes, the same ones that are then written, and both
    // checks come before the file is touched. Exactly 20,000 records or exactly 8 MB still pass.
    const std::string bytes = out.Bytes();
    const auto refuse = [&](std::string why) {
        if (error) *error = std::move(why) + ": " + file.filename().string();
        return false;
    };
    if (records > static_cast<std::size_t>(kMaxParticipants))
        return refuse("piu di " + std::to_string(kMaxParticipants) + " partecipanti non si possono salvare");
    if (bytes.size() > kMaxParticipantsBytes)
        return refuse("il file supererebbe " + std::to_string(kMaxParticipantsBytes >> 20) + " MB");
    return files::WriteAtomicMakingFolder(file, bytes, error);
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Sorts only the names found in this folder before appending them, so entries already in the list
// keep their place ahead of them. With the error_code overloads a missing folder throws nothing:
// the iterator equals the end and nothing is added.
void AddFolder(const std::filesystem::path& folder, std::string_view extension, std::vector<std::string>& entries) {
    std::vector<std::string> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = text::AsciiLower(it->path().filename().string());
        if (EndsWith(name, extension)) found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    entries.insert(entries.end(), found.begin(), found.end());
}

}  // namespace

std::filesystem::path RegisterPath(const std::filesystem::path& programFolder) {
    return paths::Resolve(programFolder, std::string(paths::kEnal) + "/Clienti.txt");
}

std::vector<RegisterRow> LoadRegister(const std::filesystem::path& file, std::string* problem) {
    const auto values = ReadValues(file, kRegisterLinesPerRecord, problem);
    std::vector<RegisterRow> rows;
    // The step is a whole record even when a row is dropped, so a nameless record does not shift
    // the ones after it. With 12 values the records start at 0, 5 and 10, and the last has just a
    // number and a name, its other fields empty.
    for (std::size_t at = 0; at < values.size(); at += kRegisterLinesPerRecord) {
        RegisterRow row{At(values, at), {At(values, at + 1), At(values, at + 2), At(values, at + 3), At(values, at + 4)}};
        if (!row.Participant.Name.empty()) rows.push_back(std::move(row));
    }
    return rows;
}

bool SaveRegister(const std::filesystem::path& file, const std::vector<RegisterRow>& rows, std::string* error) {
    text::FileWriter out;
    // Counts the rows really written, since nameless rows take no room in the file and must not
    // use up the participant limit.
    std::size_t written = 0;
    for (const auto& row : rows) {
        const auto& p = row.Participant;
        if (p.Name.empty()) continue;
        out.Line(OneLine(row.Number)).Line(OneLine(p.Name)).Line(OneLine(p.Phone)).Line(OneLine(p.Address)).Line(OneLine(p.Notes));
        ++written;
    }
    return Save(file, out, written, error);
}

std::vector<ParticipantRecord> LoadSheet(const std::filesystem::path& file, std::string* problem) {
    const auto values = ReadValues(file, kSheetLinesPerRecord, problem);
    std::vector<ParticipantRecord> rows;
    for (std::size_t at = 0; at < values.size(); at += kSheetLinesPerRecord) {
        ParticipantRecord p{At(values, at), At(values, at + 1), At(values, at + 2), At(values, at + 3)};
        if (!p.Name.empty()) rows.push_back(std::move(p));
    }
    return rows;
}

bool SaveSheet(const std::filesystem::path& file, const std::vector<ParticipantRecord>& rows, std::string* error) {
    text::FileWriter out;
    // Field order must match LoadSheet, which tells the values apart by position alone. Blank rows
    // are written and count towards the limit, but LoadSheet drops them, so row positions can
    // change after a reload.
    for (const auto& p : rows) out.Line(OneLine(p.Name)).Line(OneLine(p.Phone)).Line(OneLine(p.Address)).Line(OneLine(p.Notes));
    return Save(file, out, rows.size(), error);
}

SheetList FillSheetList(const std::filesystem::path& programFolder, const std::string& systemName) {
    SheetList list;
    AddFolder(paths::Resolve(programFolder, paths::kQmr), ".sse", list.Entries);
    AddFolder(paths::Resolve(programFolder, paths::kAndor), ".sck", list.Entries);
    const std::string current = systemName + ".sse";
    // AddFolder lower-cases its entries, so the current name is lowered for the comparison; the
    // appended entry below keeps the case of `systemName`.
    const std::string wanted = text::AsciiLower(current);
    for (std::size_t i = 0; i < list.Entries.size(); ++i)
        if (list.Entries[i] == wanted) list.Selected = static_cast<int>(i);
    if (list.Selected < 0) {
        // The current system has a sheet even before it is saved.
        list.Entries.push_back(current);
        list.Selected = static_cast<int>(list.Entries.size()) - 1;
    }
    return list;
}

std::optional<SheetLocation> SheetFor(const std::filesystem::path& programFolder, std::string_view entry) {
    // Four characters are cut off below, so a shorter entry would make the length wrap around.
    if (entry.size() < 4) return std::nullopt;
    const std::string ending = text::AsciiLower(entry.substr(entry.size() - 3));
    std::string_view folder;
    if (ending == "sse") folder = paths::kQmr;
    else if (ending == "sck") folder = paths::kAndor;
    else return std::nullopt;
    SheetLocation at;
    at.SheetName = std::string(entry.substr(0, entry.size() - 4));
    // The name comes from a file name or the system's name: it never reaches another folder.
    if (!paths::IsSafeFileName(at.SheetName + ".par")) return std::nullopt;
    // The list entry's extension picks the folder, while the sheet itself ends in ".par":
    // "abc.sse" becomes abc.par in the kQmr folder, "abc.sck" becomes abc.par in the kAndor
    // folder.
    at.File = paths::Resolve(programFolder, std::string(folder) + "/" + at.SheetName + ".par");
    return at;
}

bool ReadsAsNumber(std::string_view text, double* value) {
    const std::string_view t = Trimmed(text);
    if (t.empty()) return false;
    double v = 0;
    // from_chars ignores the locale and stops at the first character that does not fit, so the end
    // check is what refuses "12,5" or "7 a". `value` is left untouched on failure.
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) return false;
    if (value) *value = v;
    return true;
}

void SortRows(std::vector<std::array<std::string, 5>>& rows, int column, bool ascending) {
    if (column < 0 || column >= 5) return;
    const auto less = [column](const std::array<std::string, 5>& a, const std::array<std::string, 5>& b) {
        double x = 0, y = 0;
        const bool nx = ReadsAsNumber(a[column], &x), ny = ReadsAsNumber(b[column], &y);
        if (nx && ny) return x < y;
        // Exactly one cell is a number here, and it goes first: "b", "10", "9" sort to "9", "10",
        // "b", where a plain text comparison would put "10" before "9".
        if (nx != ny) return nx;
        return a[column] < b[column];
    };
    if (ascending) std::stable_sort(rows.begin(), rows.end(), less);
    else std::stable_sort(rows.begin(), rows.end(), [&less](const auto& a, const auto& b) { return less(b, a); });
}

std::string DeleteQuestionLine(std::string_view numberCell) {
    double n = 0;
    if (!ReadsAsNumber(numberCell, &n)) return "";
    return "Eliminare la Riga N° = " + text::Str(text::RoundHalfEven(n));
}

std::string PrintLine(std::string_view name, std::string_view phone, std::string_view address) {
    return "    " + text::FitChars(name, 29) + text::FitChars(phone, 19) + text::FitChars(address, 29);
}

std::vector<PrintedLine> Printout(std::string_view title, std::string_view date, const std::array<std::string, 3>& headings,
                                  const std::vector<std::array<std::string, 3>>& rows) {
    // The headings go through PrintLine like the rows, so they share the column widths and line up
    // in a fixed-width face. Two participants give 8 lines: six of heading and two of rows.
    std::vector<PrintedLine> lines = {{"", 14, true},
                                      {std::string(title), 14, true},
                                      {"    " + std::string(date), 10, true},
                                      {"", 10, true},
                                      {PrintLine(headings[0], headings[1], headings[2]), 10, true},
                                      {"", 10, true}};
    for (const auto& row : rows) lines.push_back({PrintLine(row[0], row[1], row[2]), 10, false});
    return lines;
}

}  // namespace core::DatiClienti
