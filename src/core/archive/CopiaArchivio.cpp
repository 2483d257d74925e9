/*
 * Copies the archive in use out to a folder the user picks and brings such a copy back. Both
 * directions read the whole source into memory first and then replace the target with one atomic
 * write, so a read that fails leaves the target as it was. A result starts as Failed and changes
 * only where a step settles it; problem is filled by the read alone. Only the restore looks at the
 * contents, and there just at the first line.
 */
#include "core/archive/CopiaArchivio.h"

#include <cctype>

#include "core/app/Files.h"
#include "core/app/ProgramFolders.h"
#include "core/app/Settings.h"
#include "core/app/Text.h"
#include "core/archive/ArchiveFiles.h"

namespace core::CopiaArchivio {
namespace fs = std::filesystem;

bool PassesArchiveTest(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
    // Sixteen characters reach the first sign: four for the number, ten for the date, one blank,
    // one sign.
    if (line.size() < 16 || line[0] == ' ') return false;
    for (unsigned char c : line)
        if (c < 0x20 || c > 0x7E || c == ',' || c == '"') return false;
    for (int i = 0; i < 4; ++i)
        if (line[i] != ' ' && !std::isdigit(static_cast<unsigned char>(line[i]))) return false;
    for (int i = 4; i < 14; ++i) {
        const bool dash = i == 6 || i == 9;
        if (dash ? line[i] != '-' : !std::isdigit(static_cast<unsigned char>(line[i]))) return false;
    }
    if (line[14] != ' ') return false;
    // Signs from column 16 up to the first blank, then only blanks up to column 30.
    std::size_t c = 15;
    // Index 29 is left out, so at most 14 signs are taken (15 to 28); a 15th fails the blank check
    // below.
    while (c < line.size() && c < 29 && line[c] != ' ') {
        if (line[c] != '0' && line[c] != '1' && line[c] != '2' && line[c] != '4') return false;
        ++c;
    }
    for (; c < line.size() && c < 30; ++c)
        if (line[c] != ' ') return false;
    return true;
}

fs::path CopyIn(const ProgramSettings& settings, const fs::path& folder) {
    return paths::Resolve(folder, settings.ArchiveName + std::string(archive::kArchiveExtension));
}

Result Backup(const ProgramFolders& folders, const ProgramSettings& settings, const fs::path& folder) {
    Result r;
    if (!archive::ArchiveExists(folders, settings.ArchiveName)) {
        r.outcome = Outcome::Missing;
        return r;
    }
    r.path = folder / (settings.ArchiveName + std::string(archive::kArchiveExtension));
    const fs::path source = archive::ArchivePath(folders, settings.ArchiveName);
    std::error_code ec;
    // When the chosen folder is the archive's own, source and target are one file. The outcome
    // stays Failed with an empty problem.
    if (fs::exists(r.path, ec) && fs::equivalent(source, r.path, ec)) return r;
    // The folder is the user's, which start-up never tidies: the temporary of a backup killed there
    // before its rename goes now, as the copy's own temporary would.
    files::TidyFolder(folder, files::TidyScope::OtherFolder);
    const auto bytes = files::ReadBytes(source, files::ReadBounds::Archive, &r.problem);
    if (!bytes || !files::WriteAtomic(r.path, *bytes)) return r;
    r.outcome = Outcome::Done;
    return r;
}

Result Restore(const ProgramFolders& folders, const ProgramSettings& settings, const fs::path& folder) {
    Result r;
    if (!archive::IsValidArchiveName(settings.ArchiveName)) return r;
    const fs::path source = CopyIn(settings, folder);
    r.path = archive::ArchivePath(folders, settings.ArchiveName);
    const auto bytes = files::ReadBytes(source, files::ReadBounds::Archive, &r.problem);
    if (!bytes) return r;
    // Tested before the first line is, so that an empty copy gets its own outcome instead of
    // Refused.
    if (bytes->empty()) {
        r.outcome = Outcome::Empty;
        return r;
    }
    const auto first = text::FirstLines(*bytes, 1);
    if (first.empty() || !PassesArchiveTest(first.front())) {
        r.outcome = Outcome::Refused;
        return r;
    }
    std::error_code ec;
    // As in the backup, a copy that is the archive itself is not written over itself.
    if (fs::exists(r.path, ec) && fs::equivalent(source, r.path, ec)) return r;
    if (!files::WriteAtomic(r.path, *bytes)) return r;
    r.outcome = Outcome::Done;
    return r;
}

}  // namespace core::CopiaArchivio
