#pragma once
// Choosing, creating and deleting contest archives (the files enal\<name>.cna).
#include <string>
#include <string_view>

namespace core {
struct ArchiveState;
struct ProgramFolders;
struct ProgramSettings;

namespace ProArchivio {

enum class [[nodiscard]] Outcome { Done, Nothing, Refused, Failed };

// Creates enal\<name>.cna empty (lower case) unless it exists, which is left as it is. A name that
// would leave enal\ is refused. The archive in use does not change.
Outcome CreateArchive(const ProgramFolders& folders, ArchiveState& archiveState, std::string_view name, std::string* why = nullptr);
// Puts `name` in use and writes it into enal\Archivi.txt.
Outcome ChangeArchive(const ProgramFolders& folders, ProgramSettings& settings, std::string_view name, std::string* why = nullptr);
// Deletes enal\<name>.cna. An empty name does nothing. The archive in use may go too: ArchiveName
// then names a missing archive until another is chosen, and its readers say so.
Outcome DeleteArchive(const ProgramFolders& folders, std::string_view name, std::string* why = nullptr);

}  // namespace ProArchivio
}  // namespace core
