#pragma once
// The winning columns of the current archive kept as a column system qmr\<ArchiveName>.cna/.sse,
// so they can be opened, checked and compared like any saved system.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace core {
struct CurrentSystem;
struct ProgramFolders;
struct ProgramSettings;

namespace Multiuso {

enum class [[nodiscard]] ArchiveExportStatus {
    Written,         // both files replaced
    ArchiveMissing,  // enal\<ArchiveName>.cna cannot be read: nothing changed
    WouldOverwrite,  // qmr holds a system of that name that is not an earlier export: ask first
    UnsafeName,      // the archive name would leave its folder
    WriteFailed,     // a file could not be saved; the old file stays whole
};

struct [[nodiscard]] ArchiveExportResult {
    ArchiveExportStatus Status = ArchiveExportStatus::Written;
    int32_t ColumnCount = 0;
};

// Copies every contest whose first MatchCount signs all hold a result (no "0") into the column
// file, one line of its sign characters (columns 16 to 29) as they stand, and writes the header-only
// system file (counts 8, 9 and 11 = the columns written, 18 = MatchCount, a forecast of 14 zeros,
// the description "Sistema Colonnare"). Each archive line is one contest, a comma in its free text
// included. A user's own system of the same name is replaced only with `overwriteUserSystem`.
ArchiveExportResult ArchiveToColumnSystem(const ProgramFolders& folders, const ProgramSettings& settings,
                                          const CurrentSystem& currentSystem, bool overwriteUserSystem = false);
// The lines of the message that tells the user an export did not replace the column system
// qmr\<name>: empty when it did, or when there was no archive to export.
std::array<std::string, 4> ArchiveExportNotice(const ArchiveExportResult& result, std::string_view name);

}  // namespace Multiuso
}  // namespace core
