/*
 * Chooses which contests of an archive the statistics work on. The filters are loaded and saved as
 * a plain run of numbers, Select applies them to the archive lines, and the chosen lines go out
 * through archive::WriteSelection. Copying the whole archive or changing to another ends in that
 * same write, without the filters. Date, month and signs are cut from fixed columns of each line,
 * so the code depends on the archive's line layout.
 */
#include "core/archive/Ricerca.h"

#include "core/app/Files.h"
#include "core/app/ProgramFolders.h"
#include "core/app/Settings.h"
#include "core/app/ShellTables.h"
#include "core/app/Text.h"
#include "core/archive/ArchiveFiles.h"

namespace core::Ricerca {
namespace {
// A line too short or a field that is no number gives -1, which Weekday and the month test treat
// as unknown instead of as a date.
int Number(const std::string& line, std::size_t at, std::size_t n) {
    if (line.size() < at + n) return -1;
    return text::WholeNumberOf<int>(std::string_view(line).substr(at, n)).value_or(-1);
}
std::string Sub(const std::string& line, std::size_t at, std::size_t n) {
    // substr throws when the start lies past the end, so a short line gives an empty string here.
    return at < line.size() ? line.substr(at, n) : std::string();
}
}  // namespace

// The file carries the archive's name, so each archive keeps its own filters.
std::filesystem::path SettingsPath(const ProgramFolders& folders, const ProgramSettings& settings) {
    return folders.PathOf(std::string(paths::kEnal) + "/" + settings.ArchiveName + ".txt");
}

void LoadSearchSettings(const std::filesystem::path& path, SearchSettings& s, std::string* problem) {
    const auto content = files::ReadText(path, files::ReadBounds::SmallState, problem);
    if (!content) return;
    text::Reader r(*content);
    // Values go straight into s, so a file that ends early replaces those already read and leaves
    // the others as the caller set them.
    for (auto& v : s.Months) if (!r.Read(v)) return;
    for (auto& v : s.Nth) if (!r.Read(v)) return;
    for (auto& v : s.Weekdays) if (!r.Read(v)) return;
    if (!r.Read(s.AllContests) || !r.Read(s.SelectedContests) || !r.Read(s.From)) return;
    (void)r.Read(s.To);  // the last value: one missing keeps its state, as every value after the end does
}

bool SaveSearchSettings(const std::filesystem::path& path, const SearchSettings& s) {
    // The file has no labels: this order must match the one in LoadSearchSettings, or values would
    // land in the wrong filter.
    text::FileWriter w;
    for (int v : s.Months) w.Num(v);
    for (int v : s.Nth) w.Num(v);
    for (int v : s.Weekdays) w.Num(v);
    w.Num(s.AllContests).Num(s.SelectedContests).Num(s.From).Num(s.To);
    return files::WriteAtomic(path, w.Bytes());
}

int Weekday(int day, int month, int year) {
    if (month < 1 || month > 12 || day < 1 || year < 1) return 0;
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return 0;
    // Days from the civil calendar (Howard Hinnant's algorithm); 1970-01-01 was a Thursday.
    const int y = year - (month <= 2 ? 1 : 0);
    // The year starts in March here, so that the leap day falls at its end; January and February
    // belong to the year before. 1 January 1970 gives y 1969, era 4, yoe 369, doy 306 and doe
    // 135080, hence days 0.
    const long long era = y / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = era * 146097 + doe - 719468;
    // The added 7 lifts the negative remainder of dates before 1970. Day 0 gives 3, returned as 4,
    // Thursday.
    const long long w = ((days % 7) + 7 + 3) % 7;  // 0 Monday
    return static_cast<int>(w) + 1;
}

Selection Select(const std::vector<std::string>& records, const SearchSettings& s) {
    Selection sel;
    const long long n = static_cast<long long>(records.size());
    const long long from = s.From < 1 ? 1 : s.From;
    const long long to = s.To;
    if (n > 0) {
        // Brings To into 1..n for the date shown only. The loop below uses To as given, so a To of
        // 0 selects nothing yet still shows the first contest's date.
        const long long last = to < 1 ? 1 : (to > n ? n : to);
        sel.LastDate = Sub(records[static_cast<std::size_t>(last - 1)], 4, 10);
    }
    std::string previousMonth;
    int position = 0;
    bool first = true;
    for (long long k = from; k <= to && k <= n; ++k) {
        const std::string& line = records[static_cast<std::size_t>(k - 1)];
        const std::string month = Sub(line, 7, 2);
        if (first) sel.FirstDate = Sub(line, 4, 10);
        // Counts the contest's place within its month before any filter runs, so contests dropped
        // below still take a number. The count starts at 1 on the first line of the range, even in
        // mid-month.
        position = (first || month != previousMonth) ? 1 : position + 1;
        first = false;
        previousMonth = month;
        // Nth has 14 places; a contest beyond the 14th of its month is not tested against it.
        if (position <= 14 && s.Nth[static_cast<std::size_t>(position - 1)] == 0) continue;
        const int weekday = Weekday(Number(line, 4, 2), Number(line, 7, 2), Number(line, 10, 4));
        // Weekday 0 means no valid date, and such a line passes this filter; the month test
        // likewise lets an unreadable month through.
        if (weekday > 0 && s.Weekdays[static_cast<std::size_t>(weekday - 1)] == 0) continue;
        const int m = Number(line, 7, 2);
        if (m >= 1 && m <= 12 && s.Months[static_cast<std::size_t>(m - 1)] == 0) continue;
        // A 0 among the first 13 signs marks one not filled in, so the contest is left out. A 0 in
        // the 14th place does not matter.
        if (Sub(line, 15, 13).find('0') != std::string::npos) continue;
        sel.Indices.push_back(static_cast<std::size_t>(k - 1));
    }
    return sel;
}

RangeEnd RangeLabel(const std::vector<std::string>& years, long long n) {
    RangeEnd end;
    if (n < 1 || years.empty()) return end;
    if (n > static_cast<long long>(years.size())) n = static_cast<long long>(years.size());
    for (long long k = 1; k <= n; ++k) {
        const auto& y = years[static_cast<std::size_t>(k - 1)];
        // Position restarts whenever the year differs from the line before. Years 2019, 2020, 2020
        // with n 3 give position 2 in 2020.
        if (k > 1 && y != years[static_cast<std::size_t>(k - 2)]) end.Position = 1;
        else ++end.Position;
    }
    end.Year = years[static_cast<std::size_t>(n - 1)];
    return end;
}

bool SelectContests(const ProgramFolders& folders, const ProgramSettings& programSettings, ShellTables& tables,
                    const SearchSettings& settings, std::string* problem, std::string* writeError) {
    // An archive that is missing or cannot be read leaves the selection as it was: the statistics
    // keep their contests until another archive is chosen.
    const auto records = archive::ReadArchive(archive::ArchivePath(folders, programSettings.ArchiveName), problem);
    if (!records) return false;
    std::vector<std::string> chosen;
    // Indices is a data member of the returned Selection, so the loop keeps that temporary alive.
    // When nothing matches, chosen stays empty and the write still takes place.
    for (std::size_t i : Select(*records, settings).Indices) chosen.push_back((*records)[i]);
    return archive::WriteSelection(folders, tables, chosen, writeError);
}

bool CopyAllContests(const ProgramFolders& folders, const ProgramSettings& settings, ShellTables& tables, std::string* problem,
                     std::string* writeError) {
    const auto records = archive::ReadArchive(archive::ArchivePath(folders, settings.ArchiveName), problem);
    // A failed read stops before the write, so the earlier selection remains.
    return records && archive::WriteSelection(folders, tables, *records, writeError);
}

bool ChangeArchive(const ProgramFolders& folders, ShellTables& tables, const std::string& name, std::string* problem,
                   std::string* writeError) {
    std::vector<std::string> records;
    if (archive::IsValidArchiveName(name)) {
        std::string why;
        // An empty why after a failed read means the archive is missing, which is not an error
        // here.
        if (auto read = archive::ReadArchive(archive::ArchivePath(folders, name), &why)) {
            records = std::move(*read);
        } else if (!why.empty()) {
            // Refused, not missing: the selection in play stays as it is.
            if (problem) *problem = why;
            return false;
        }
    }
    // An invalid name or a missing archive arrives here with no records, so the selection is
    // emptied and does not keep the contests of the previous archive.
    return archive::WriteSelection(folders, tables, records, writeError);
}

}  // namespace core::Ricerca
