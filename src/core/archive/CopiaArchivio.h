#pragma once
// Backup of the archive in use to any folder, and restore from such a copy.
#include <filesystem>
#include <string>
#include <string_view>

namespace core {
struct ProgramFolders;
struct ProgramSettings;

namespace CopiaArchivio {

// The first line of a file the restore accepts: an archive line as the program writes it, with 13
// or 14 signs, with or without the evaluation block, or a personal archive line of fewer signs.
bool PassesArchiveTest(std::string_view firstLine);

// Missing: the archive in use is not there to copy (it was deleted, or none was chosen).
enum class [[nodiscard]] Outcome { Done, Empty, Refused, Failed, Missing };
struct [[nodiscard]] Result {
    Outcome outcome = Outcome::Failed;
    std::filesystem::path path;  // the file written
    std::string problem;         // with Failed: why the file to copy, there, was refused
};

// Copies enal\<ArchiveName>.cna to <folder>/<ArchiveName>.cna, replacing a file of that name.
Result Backup(const ProgramFolders& folders, const ProgramSettings& settings, const std::filesystem::path& folder);
// Copies <folder>/<ArchiveName>.cna over the archive in use when its first line passes the test.
Result Restore(const ProgramFolders& folders, const ProgramSettings& settings, const std::filesystem::path& folder);
// The copy of the archive in `folder`, found whatever the case of its letters.
std::filesystem::path CopyIn(const ProgramSettings& settings, const std::filesystem::path& folder);

}  // namespace CopiaArchivio
}  // namespace core
