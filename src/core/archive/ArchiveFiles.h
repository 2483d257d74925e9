#pragma once
// The archive files below the program folder: where they are, reading and writing them whole, the
// list of archives in enal\.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {
struct ProgramFolders;
struct ShellTables;

namespace archive {

inline constexpr std::string_view kSelectionFile = "enal/archivio2.cn2";   // contests of the statistics
inline constexpr std::string_view kMainArchiveFile = "enal/archivio.cna";  // the fixed-name main archive
inline constexpr std::string_view kArchiveNameFile = "enal/Archivi.txt";   // name of the archive in use
inline constexpr std::string_view kArchiveExtension = ".cna";
inline constexpr std::string_view kSpareExtension = ".cnn";

// enal\<name>.cna, found whatever the case of its letters.
std::filesystem::path ArchivePath(const ProgramFolders& folders, std::string_view name);
// True when `name` can name an archive of enal\: a safe file name without commas or quotes.
bool IsValidArchiveName(std::string_view name);
// True when enal\<name>.cna is there. The archive in use may have been deleted (or never chosen):
// its readers then say so and write nothing in its place.
bool ArchiveExists(const ProgramFolders& folders, std::string_view name);

// The bytes of an archive file; nullopt when it cannot be read or is larger than any archive
// (more than kMaxLines lines or kMaxLines * kMaxLineBytes bytes); `problem` (when given) then says
// why a file that is there was refused, and stays empty for a missing one.
[[nodiscard]] std::optional<std::string> ReadArchiveBytes(const std::filesystem::path& path, std::string* problem = nullptr);
// Every line of an archive file; nullopt when ReadArchiveBytes refuses it.
[[nodiscard]] std::optional<std::vector<std::string>> ReadArchive(const std::filesystem::path& path, std::string* problem = nullptr);
// The first `maxLines` lines of a file in the archive's line layout (an archive, or a system's
// column file), each as ReadArchive gives it and cut to kMaxLineBytes characters. The file is read
// a piece at a time and nothing past those lines is kept, so any file, however large, yields its
// head in bounded memory. Nothing when the file is missing or unreadable; `problem` (when given)
// then says why for a file that is there.
[[nodiscard]] std::optional<std::vector<std::string>> ReadArchiveHead(const std::filesystem::path& path, std::size_t maxLines, std::string* problem = nullptr);
// Why ReadArchiveBytes would refuse these bytes as an archive, for the user (`name` the file's);
// empty when it takes them. The writers hold their files to the same rule.
[[nodiscard]] std::string ArchiveBoundFault(std::string_view bytes, std::string_view name);
// Replaces the file with `lines` (CR LF after each); on failure the old file stays whole. Lines
// that ReadArchive would refuse as a whole are never written: `error` says so.
[[nodiscard]] bool WriteArchive(const std::filesystem::path& path, const std::vector<std::string>& lines, std::string* error = nullptr);

// Names (lower case, without ".cna") of the archives of enal\, in alphabetical order.
std::vector<std::string> ListArchives(const ProgramFolders& folders);

// Puts `lines` into the selection file, sets the tables' ArchiveContestCount to their number and
// computes the SignDelays of the new selection. Every writer of the selection goes through here, so
// no delay condition is ever judged on the contests of an earlier selection.
[[nodiscard]] bool WriteSelection(const ProgramFolders& folders, ShellTables& tables, const std::vector<std::string>& lines, std::string* error = nullptr);

}  // namespace archive

}  // namespace core
