#pragma once
// The contests the statistics read: every contest of the archive in use, or those of a range of
// archive positions that pass the calendar filters (weekday, month, n-th contest of the month) and
// have a complete result, copied into enal\archivio2.cn2.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace core {
struct ProgramFolders;
struct ProgramSettings;
struct ShellTables;

namespace Ricerca {

// The window's boxes as kept in enal\<ArchiveName>.txt: 37 whole numbers, one a line.
struct SearchSettings {
    std::array<int, 12> Months;    // CheMese(1..12): 1 ticked
    std::array<int, 14> Nth;       // CheSettimane(1..14)
    std::array<int, 7> Weekdays;   // CheGiorno(1..7), Monday first
    int AllContests = 0;           // OptEsaminare(1): -1 chosen
    int SelectedContests = 0;      // OptEsaminare(2): -1 chosen
    long long From = 0, To = 0;    // "Da:" and "A:"
    SearchSettings() { Months.fill(1); Nth.fill(1); Weekdays.fill(1); }
    // Which option stands: two zeros choose every contest; the second wins when both are set.
    bool UsesAllContests() const { return SelectedContests == 0; }
};

std::filesystem::path SettingsPath(const ProgramFolders& folders, const ProgramSettings& settings);
// Reads what the file holds, in order; values after a failure or the file's end keep `settings`.
// `problem` (when given) says why a file that is there was refused.
void LoadSearchSettings(const std::filesystem::path& path, SearchSettings& settings, std::string* problem = nullptr);
[[nodiscard]] bool SaveSearchSettings(const std::filesystem::path& path, const SearchSettings& settings);

// The records of positions From..To (1-based, ends included; 0 counts as 1) that pass the filters.
struct Selection {
    std::vector<std::size_t> Indices;  // 0-based positions in the archive
    std::string FirstDate;             // date of the first record of the range, whatever the tests said
    std::string LastDate;              // date of the record at To (record 1 for 0, the last one beyond the end)
};
Selection Select(const std::vector<std::string>& records, const SearchSettings& settings);

// 1 Monday .. 7 Sunday; 0 when day, month and year make no calendar date.
int Weekday(int day, int month, int year);

// Year of record n (1-based) and its position among the records of that year up to it.
struct RangeEnd {
    std::string Year;
    long long Position = 0;
};
RangeEnd RangeLabel(const std::vector<std::string>& years, long long n);

// The three writers of the selection file; each sets ArchiveContestCount. The first two write
// nothing (false) when the archive in use is missing or unreadable; `problem` (when given) then says
// why an archive that is there was refused.
// False when the archive is refused (`problem`) or the selection cannot be written (`writeError`).
[[nodiscard]] bool SelectContests(const ProgramFolders& folders, const ProgramSettings& programSettings, ShellTables& tables,
                    const SearchSettings& settings, std::string* problem = nullptr, std::string* writeError = nullptr);
[[nodiscard]] bool CopyAllContests(const ProgramFolders& folders, const ProgramSettings& settings, ShellTables& tables,
                                   std::string* problem = nullptr, std::string* writeError = nullptr);
// Puts every record of enal\<name>.cna in the selection; an unsafe or missing name empties it. A
// refused archive (its reason in `problem`) or a selection not written (why in `writeError`) gives
// false and leaves the selection as it was.
[[nodiscard]] bool ChangeArchive(const ProgramFolders& folders, ShellTables& tables, const std::string& name, std::string* problem = nullptr,
                   std::string* writeError = nullptr);

}  // namespace Ricerca
}  // namespace core
