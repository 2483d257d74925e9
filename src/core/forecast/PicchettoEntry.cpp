/*
 * Backs the entry, saving, listing and import of picchetti. Typed text is reduced to numbers and
 * padded date fields, the percentages are normalised, and the resulting record is formatted for
 * its files. The 20-row picchetto is written as two separate files, whereas a picchetto in play
 * goes out as one group, so that its files and the copies for smaller match counts change
 * together. In that save the picchetto in memory is updated only after the group has been
 * accepted. The list functions read seasons and contests back out of the file names, and the last
 * function clears the text files of the top-5 folder.
 */
#include "core/forecast/PicchettoEntry.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/app/ProgramFolders.h"
#include "core/app/Text.h"

namespace core {

namespace {
// A box's value; a text that holds no number a field takes ("1e400") counts as no number, 0.
long long Value(std::string_view s) { return text::WholeNumberOf<long long>(s).value_or(0); }
std::string Plain(long long v) { return std::to_string(v); }

// Names of the files of a folder, in a fixed order (the file list's order is by name).
std::vector<std::string> FileNames(const std::filesystem::path& folder) {
    // A folder that is missing or cannot be read gives an empty list, not an exception.
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return text::AsciiLower(a) < text::AsciiLower(b); });
    return names;
}
}  // namespace

namespace Pronostico3 {

// The box just edited wins and the other one gives way. With "70" typed into one and "40" in draw,
// the sum of 110 cuts draw to "30" and two becomes "0". An edited box that is empty or holds no
// number counts as 0 and keeps its text.
PercentBoxes FixPercentBoxes(PercentBoxes boxes, bool drawBox) {
    std::string& edited = drawBox ? boxes.draw : boxes.one;
    std::string& other = drawBox ? boxes.one : boxes.draw;
    const long long cap = drawBox ? 100 : 99;
    long long a = Value(edited);
    if (a > cap) { edited = Plain(cap); a = cap; }
    if (a > 0) edited = Plain(a);
    long long b = a + Value(other);
    if (b > 100) { other = Plain(100 - a); b = a + Value(other); }
    boxes.two = Plain(100 - b);
    return boxes;
}

// Day "5" becomes "05" and day "32" becomes "00", so a date left open still gives a usable file
// name. A contest "7" is only padded to "07" here; the third digit comes from ContestPrefix, which
// works from the number.
SaveFields NormaliseSaveFields(SaveFields f) {
    auto pad = [](std::string& s) { if (s.size() == 1) s = "0" + s; };
    f.contest = PicchettoFile::TrimBlanks(f.contest);
    if (Value(f.contest) == 0) f.contest = "000";
    else pad(f.contest);
    const long long day = Value(f.day), month = Value(f.month), year = Value(f.year);
    if (day < 1 || day > 31) f.day = "00";
    pad(f.day);
    if (month < 1 || month > 12) f.month = "00";
    pad(f.month);
    if (year < 1000) f.year = "0000";
    return f;
}

// "p007-12-05-2024" has 15 characters and ends in its year. Anything longer is taken to carry one
// more character, so "p007-12-05-2024b" skips the "b" and also gives "2024".
std::string SeasonOf(std::string_view name) {
    if (name.size() > 15) return std::string(name.substr(name.size() - 5, 4));
    return std::string(name.size() >= 4 ? name.substr(name.size() - 4) : name);
}

// The last four characters of the name, without its extension, must read as a number from 1901 to
// 2999; other files are passed over. The set makes the years unique and ascending.
std::vector<int> SeasonList(const std::filesystem::path& folder) {
    std::set<int> seasons;
    for (const auto& file : FileNames(folder)) {
        const std::string lower = text::AsciiLower(file);
        if (lower.size() < 4 || lower.substr(lower.size() - 4) != ".qm2") continue;
        const std::string stem = lower.substr(0, lower.size() - 4);
        const long long v = Value(stem.size() >= 4 ? stem.substr(stem.size() - 4) : stem);
        if (v > 1900 && v < 3000) seasons.insert(static_cast<int>(v));
    }
    return {seasons.begin(), seasons.end()};
}

std::vector<std::string> PicchettoList(const std::filesystem::path& folder, std::string_view season) {
    std::vector<std::string> list;
    for (const auto& file : FileNames(folder)) {
        const std::string lower = text::AsciiLower(file);
        if (lower.size() < 4 || lower.substr(lower.size() - 4) != ".qm2") continue;
        const std::string stem = lower.substr(0, lower.size() - 4);
        // Names beginning with "pn" are listed whole under every season. The others lose their
        // first letter, which SavedNameFromText puts back when it builds a name.
        if (stem.rfind("pn", 0) == 0) list.push_back(stem);
        else if (!stem.empty() && SeasonOf(stem) == season) list.push_back(stem.substr(1));
    }
    return list;
}

std::filesystem::path TwentyRowFile(const ProgramFolders& folders) { return folders.PathOf("picchetto\\picchetto20.qmg"); }

// An empty result means both files were written. The working file goes first, so an error from the
// name or from the dated copy comes back when the working file already holds the new rows.
std::string SaveTwentyRowPicchetto(const ProgramFolders& folders, PicchettoFile::Record record, const SaveFields& raw) {
    const SaveFields f = NormaliseSaveFields(raw);
    for (auto& row : record.Values) PicchettoFile::NormaliseRow(row);
    record.Contest = Value(f.contest);
    record.Date = f.day + "-" + f.month + "-" + f.year;
    std::string error;
    if (!PicchettoFile::Write(TwentyRowFile(folders), record, PicchettoFile::RowLayout::Plain, nullptr, &error)) return error;
    const auto name = PicchettoFile::SavedName(record.Contest, record.Date);
    if (!name) return "nome del picchetto non valido";
    if (!PicchettoFile::Write(folders.PathOf("picchetto\\" + *name), record, PicchettoFile::RowLayout::Plain, nullptr, &error)) return error;
    return {};
}

std::optional<OutsideImport> ParseOutsidePicchetto(std::string_view fileText, int kindOffset, int rows) {
    // Three head lines, two skipped, the rows and the three gaps between them: nothing further is
    // split off, whatever the file's size.
    const auto lines = text::FirstLines(fileText, 5 + static_cast<std::size_t>(std::max(rows, 0)) + 3);
    if (lines.size() < 3) return std::nullopt;
    OutsideImport out;
    const std::string_view third = lines[2];
    out.confirmText = third.size() > 12 ? std::string(third.substr(12, 15)) : std::string();
    std::array<std::string, 6> fields;
    // Digits collect in the current field and each "-" moves on to the next. With kindOffset 0,
    // "12-05-11-24" gives contest 12, day 05, month 11 and year 24. A negative offset drops the
    // leading groups, because digits outside fields 0 to 5 are ignored.
    int field = kindOffset;
    for (std::size_t i = 9; i < third.size() && i < 100; ++i) {
        // The cast to unsigned char on the digit test is needed: isdigit is undefined for negative
        // values, which accented characters can produce.
        const char c = third[i];
        if (c == '-') ++field;
        else if (std::isdigit(static_cast<unsigned char>(c)) && field >= 0 && field <= 5) fields[field] += c;
    }
    out.contest = fields[0];
    // At most two zeros are added, so "7" becomes "007".
    for (int k = 0; k < 2 && out.contest.size() < 3; ++k) out.contest = "0" + out.contest;
    out.day = fields[1];
    out.month = fields[2];
    out.year = "20" + fields[3];
    std::size_t at = 5;  // three lines, then two skipped
    auto chars = [](const std::string& s, std::size_t from, std::size_t len) {
        return from < s.size() ? s.substr(from, len) : std::string();
    };
    for (int r = 1; r <= rows; ++r) {
        // A gap line stands before rows 4, 7 and 10. Rows 1 to 3 sit at indexes 5 to 7, row 4 at
        // 9, row 7 at 13 and row 10 at 17; with 14 rows the last is at 21, the 22nd and final line
        // that was split off.
        if (r == 4 || r == 7 || r == 10) ++at;
        // A file that ends early gives fewer rows, not an error.
        if (at >= lines.size()) break;
        const std::string line = text::AsciiLower(lines[at++]);
        OutsideImport::Row row;
        // Fields are cut at fixed columns, and one that lies past the end of a short line comes
        // back empty.
        row.home = chars(line, 4, 16);
        row.away = chars(line, 20, 16);
        row.one = PicchettoFile::TrimBlanks(chars(line, 46, 2));
        row.draw = PicchettoFile::TrimBlanks(chars(line, 50, 2));
        // An empty percentage counts as 0, so a row without figures gets "100" here.
        row.two = std::to_string(100 - Value(row.one) - Value(row.draw));
        out.rows.push_back(std::move(row));
    }
    return out;
}

}  // namespace Pronostico3

// Both group saves below pass this same record path.
std::filesystem::path PicchettoGroupRecord(const ProgramFolders& folders) { return folders.PathOf("picchetto.commit"); }

namespace InserisciSquPic {

// Each part is held to its own range, and text without a number counts as 0 and is refused. Day
// "5", month "3" and year "2024" give "05-03-2024".
std::optional<std::string> CheckContestDate(std::string_view dayText, std::string_view monthText, std::string_view yearText) {
    const long long day = Value(dayText), month = Value(monthText), year = Value(yearText);
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1000 || year > 9999) return std::nullopt;
    auto two = [](long long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return two(day) + "-" + two(month) + "-" + std::to_string(year);
}

// Looks for the name without a suffix. A name that cannot be built, or a failed lookup, answers
// false.
bool SavedPicchettoExists(const ProgramFolders& folders, const ForecastArea& forecast, long long contest, const std::string& date) {
    const auto name = PicchettoFile::SavedName(contest, date);
    std::error_code ec;
    return name && std::filesystem::exists(folders.PathOf(forecast.DataFolder + *name), ec);
}

SaveOutcome SavePicchetto(const ProgramFolders& folders, const ForecastArea& forecast, Picchetto& picchetto, PicchettoFile::Record record,
                          const std::string& date, const std::string& suffix, const files::GroupFault& fault) {
    SaveOutcome out;
    for (auto& row : record.Values) PicchettoFile::NormaliseRow(row);
    record.Date = date;
    // Every name is checked and every file built before the first is written: a refused save
    // leaves the files and the picchetto in memory as they were.
    const auto name = PicchettoFile::SavedName(record.Contest, date, suffix);
    if (!name) {
        out.error = "Nome del picchetto non valido: " + PicchettoFile::ContestPrefix(record.Contest) + date + suffix;
        return out;
    }
    const std::string folder = forecast.DataFolder;
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    files.emplace_back(folders.PathOf(PicchettoFile::InPlayFile(folder)), PicchettoFile::Format(record, PicchettoFile::RowLayout::Plain));
    // Smaller counts are cut from the first rows of this record, so they are added only when it
    // has the full number of rows and is being saved in the folder of the full count.
    if (text::AsciiLower(folder) == text::AsciiLower(paths::DataFolderName(paths::kMaxMatchCount) + "\\") && record.Rows() == paths::kMaxMatchCount)
        SalvaPicchetti::AddPicchettoAllCounts(folders, record, *name, files);
    files.emplace_back(folders.PathOf(folder + *name), PicchettoFile::Format(record, PicchettoFile::RowLayout::Plain));
    std::vector<files::GroupFile> group;
    for (const auto& [path, bytes] : files) group.push_back({path, bytes});
    if (files::WriteGroupAtomic(group, PicchettoGroupRecord(folders), &out.error, fault) == files::GroupResult::Failed) {
        out.error = "Salvataggio del picchetto non riuscito: " + out.error;
        return out;
    }
    out.error.clear();  // a save whose renames a refusal held up is committed: the next start completes it
    // A failed group has already returned above, so memory never runs ahead of the files.
    PicchettoFile::ToInPlay(record, picchetto);
    out.saved = true;
    return out;
}

}  // namespace InserisciSquPic

namespace SalvaPicchetti {

// Each smaller count i gets the first i rows, with the same contest and date. The full count
// itself is left out of the loop; SavePicchetto adds those files on its own.
void AddPicchettoAllCounts(const ProgramFolders& folders, const PicchettoFile::Record& fourteen, const std::string& savedName,
                           std::vector<std::pair<std::filesystem::path, std::string>>& files) {
    for (int i = paths::kMinMatchCount; i < paths::kMaxMatchCount; ++i) {
        PicchettoFile::Record part(i);
        for (int r = 0; r < i && r < fourteen.Rows(); ++r) {
            part.Values[r] = fourteen.Values[r];
            part.Home[r] = fourteen.Home[r];
            part.Away[r] = fourteen.Away[r];
        }
        part.Contest = fourteen.Contest;
        part.Date = fourteen.Date;
        const std::string folder = paths::DataFolderName(i) + "\\";
        std::string bytes = PicchettoFile::Format(part, PicchettoFile::RowLayout::Plain);
        // An empty savedName leaves only the in-play files. This copy must come before the move on
        // the next line, which empties bytes.
        if (!savedName.empty()) files.emplace_back(folders.PathOf(folder + savedName), bytes);
        files.emplace_back(folders.PathOf(PicchettoFile::InPlayFile(folder)), std::move(bytes));
    }
}

// Covers the smaller counts only. The result is empty unless the group reports Failed.
std::string SavePicchettoAllCounts(const ProgramFolders& folders, const PicchettoFile::Record& fourteen, const std::string& savedName,
                                   const files::GroupFault& fault) {
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    AddPicchettoAllCounts(folders, fourteen, savedName, files);
    std::vector<files::GroupFile> group;
    for (const auto& [path, bytes] : files) group.push_back({path, bytes});
    std::string error;
    if (files::WriteGroupAtomic(group, PicchettoGroupRecord(folders), &error, fault) == files::GroupResult::Failed) return error;
    return {};
}

}  // namespace SalvaPicchetti
}  // namespace core

namespace core::Top5Modulo {
bool DeleteTopFiles(const ProgramFolders& folders) {
    std::error_code ec;
    const auto folder = folders.PathOf(std::string(paths::kTop5));
    // A folder that does not exist counts as success; one that cannot be checked does not.
    if (!std::filesystem::exists(folder, ec)) return !ec;
    // The paths are collected first, because deleting entries during the walk could disturb the
    // directory iterator.
    std::vector<std::filesystem::path> doomed;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (text::AsciiLower(it->path().extension().string()) == ".txt") doomed.push_back(it->path());
    bool gone = !ec;
    // One file that cannot be removed does not stop the rest; it only turns the result to false,
    // as a listing that broke off does.
    for (const auto& path : doomed)
        if (!files::Remove(path)) gone = false;
    return gone;
}
}  // namespace core::Top5Modulo
