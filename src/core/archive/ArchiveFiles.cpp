#include "core/archive/ArchiveFiles.h"

#include <algorithm>
#include <cctype>

#include "core/app/Files.h"
#include "core/app/ProgramFolders.h"
#include "core/app/ShellTables.h"
#include "core/app/Text.h"
#include "core/archive/ArchiveRecord.h"

namespace core {
namespace archive {
namespace fs = std::filesystem;

// The table of read bounds stands below the archive and cannot name its limits: they are held equal here.
static_assert(files::ReadBounds::Archive.Bytes() == static_cast<std::uintmax_t>(kMaxLines) * kMaxLineBytes);

fs::path ArchivePath(const ProgramFolders& folders, std::string_view name) {
    return folders.PathOf(std::string(paths::kEnal) + "/" + std::string(name) + std::string(kArchiveExtension));
}

bool IsValidArchiveName(std::string_view name) {
    if (!paths::IsSafeFileName(name)) return false;
    return name.find_first_of(",\"") == std::string_view::npos && name.front() != ' ' && name.back() != ' ';
}

bool ArchiveExists(const ProgramFolders& folders, std::string_view name) {
    std::error_code ec;
    return IsValidArchiveName(name) && fs::is_regular_file(ArchivePath(folders, name), ec);
}

std::optional<std::string> ReadArchiveBytes(const fs::path& path, std::string* problem) {
    auto bytes = files::ReadBytes(path, files::ReadBounds::Archive, problem);
    if (!bytes) return std::nullopt;
    if (text::CountLines(*bytes) > static_cast<std::size_t>(kMaxLines)) {
        if (problem) *problem = "il file ha piu righe di qualsiasi archivio: " + path.filename().string();
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::vector<std::string>> ReadArchive(const fs::path& path, std::string* problem) {
    const auto bytes = ReadArchiveBytes(path, problem);
    if (!bytes) return std::nullopt;
    return SplitArchiveLines(*bytes);
}

bool WriteArchive(const fs::path& path, const std::vector<std::string>& lines, std::string* error) {
    return files::WriteAtomic(path, JoinArchiveLines(lines), error);
}

std::vector<std::string> ListArchives(const ProgramFolders& folders) {
    std::vector<std::string> names;
    std::error_code ec;
    const fs::path enal = folders.PathOf(paths::kEnal);
    for (const auto& entry : fs::directory_iterator(enal, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string name = text::AsciiLower(entry.path().filename().string());
        if (name.size() > kArchiveExtension.size() && name.ends_with(kArchiveExtension))
            names.push_back(name.substr(0, name.size() - kArchiveExtension.size()));
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool WriteSelection(const ProgramFolders& folders, ShellTables& tables, const std::vector<std::string>& lines, std::string* error) {
    if (!WriteArchive(folders.PathOf(kSelectionFile), lines, error)) return false;
    tables.ArchiveContestCount = static_cast<int32_t>(lines.size());
    return true;
}

}  // namespace archive

}  // namespace core
