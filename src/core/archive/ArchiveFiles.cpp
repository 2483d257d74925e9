/*
 * Finds, reads, writes and lists archive files. Whole reads go through ReadArchiveBytes and writes
 * through WriteArchive, and both apply ArchiveBoundFault, so a file that is written stays within
 * the limits of its readers. ReadArchiveHead goes another way: it streams the file and stops at
 * the wanted line, without the whole-file limits. WriteSelection builds on WriteArchive and brings
 * the shell tables into step once the file is saved.
 */
#include "core/archive/ArchiveFiles.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "core/app/Files.h"
#include "core/app/ProgramFolders.h"
#include "core/app/ShellTables.h"
#include "core/app/Text.h"
#include "core/archive/ArchiveRecord.h"
#include "core/archive/SelectionTables.h"

namespace core {
namespace archive {
namespace fs = std::filesystem;

// The table of read bounds stands below the archive and cannot name its limits: they are held equal here.
static_assert(files::ReadBounds::Archive.Bytes() == static_cast<std::uintmax_t>(kMaxLines) * kMaxLineBytes);

// Joins the name as given, without judging it; ArchiveExists shows the order to keep, with
// IsValidArchiveName first.
fs::path ArchivePath(const ProgramFolders& folders, std::string_view name) {
    return folders.PathOf(std::string(paths::kEnal) + "/" + std::string(name) + std::string(kArchiveExtension));
}

bool IsValidArchiveName(std::string_view name) {
    if (!paths::IsSafeFileName(name)) return false;
    // front() and back() need a non-empty name, so the check above must stay first and must refuse
    // an empty one. Spaces inside are accepted, at either end they are not.
    return name.find_first_of(",\"") == std::string_view::npos && name.front() != ' ' && name.back() != ' ';
}

bool ArchiveExists(const ProgramFolders& folders, std::string_view name) {
    std::error_code ec;
    return IsValidArchiveName(name) && fs::is_regular_file(ArchivePath(folders, name), ec);
}

// The size is tested first, so the lines of an oversized text are never counted. Both limits are
// inclusive: exactly kMaxLines lines still pass.
std::string ArchiveBoundFault(std::string_view bytes, std::string_view name) {
    if (bytes.size() > files::ReadBounds::Archive.Bytes())
        return "il file e troppo grande (" + std::string(files::ReadBounds::Archive.What()) + "): " + std::string(name);
    if (text::CountLines(bytes) > static_cast<std::size_t>(kMaxLines))
        return "il file ha piu righe di qualsiasi archivio: " + std::string(name);
    return {};
}

std::optional<std::string> ReadArchiveBytes(const fs::path& path, std::string* problem) {
    auto bytes = files::ReadBytes(path, files::ReadBounds::Archive, problem);
    if (!bytes) return std::nullopt;
    // ReadBytes has already applied the byte bound; this adds the limit on the number of lines,
    // with the same wording the writer uses.
    if (std::string fault = ArchiveBoundFault(*bytes, path.filename().string()); !fault.empty()) {
        if (problem) *problem = std::move(fault);
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::vector<std::string>> ReadArchive(const fs::path& path, std::string* problem) {
    const auto bytes = ReadArchiveBytes(path, problem);
    if (!bytes) return std::nullopt;
    return SplitArchiveLines(*bytes);
}

std::optional<std::vector<std::string>> ReadArchiveHead(const fs::path& path, std::size_t maxLines, std::string* problem) {
    std::error_code ec;
    // A missing file, or a folder of that name, returns before `problem` is touched, which lets
    // the caller tell it from a file that failed to open.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    const auto unreadable = [&]() -> std::optional<std::vector<std::string>> {
        if (problem) *problem = "il file non si puo leggere: " + path.filename().string();
        return std::nullopt;
    };
    if (!in) return unreadable();
    std::vector<std::string> lines;
    // Must precede the streaming: `take` stores a line before it compares, so a limit of 0 would
    // still yield one. It follows the open test so that an unreadable file is reported even then.
    if (maxLines == 0) return lines;
    text::LineStream stream(kMaxLineBytes);
    const auto take = [&](std::string_view line, std::uint64_t) {
        lines.emplace_back(text::LineField(line));
        // False ends the stream. With maxLines 3 the third line is stored, 3 < 3 fails and no
        // further line is taken.
        return lines.size() < maxLines;
    };
    if (!files::StreamLines(in, stream, take)) return unreadable();
    return lines;
}

bool WriteArchive(const fs::path& path, const std::vector<std::string>& lines, std::string* error) {
    // The limits are tested on the joined bytes, so the two characters of each line end count
    // towards the size.
    const std::string bytes = JoinArchiveLines(lines);
    // A file its readers would refuse whole is refused here, before the old one is replaced: written,
    // it would leave the user an archive that neither the editor nor the update could open again.
    if (std::string fault = ArchiveBoundFault(bytes, path.filename().string()); !fault.empty()) {
        if (error) *error = "l'archivio non si potrebbe piu leggere, " + fault;
        return false;
    }
    return files::WriteAtomic(path, bytes, error);
}

std::vector<std::string> ListArchives(const ProgramFolders& folders) {
    std::vector<std::string> names;
    std::error_code ec;
    const fs::path enal = folders.PathOf(paths::kEnal);
    // With the error code, a folder that cannot be opened gives an end iterator and so an empty
    // list, not an exception.
    for (const auto& entry : fs::directory_iterator(enal, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string name = text::AsciiLower(entry.path().filename().string());
        // The strict comparison leaves out a file called just ".cna", whose archive name would be
        // empty.
        if (name.size() > kArchiveExtension.size() && name.ends_with(kArchiveExtension))
            names.push_back(name.substr(0, name.size() - kArchiveExtension.size()));
    }
    // unique drops only neighbours, so the sort must come first. Duplicates arise where the file
    // system tells case apart: "A.cna" and "a.cna" both become "a".
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// The file is saved first: if that fails, count and delays keep describing the old selection. The
// delay computation is given the folders and not `lines`, so it has to run after the save.
bool WriteSelection(const ProgramFolders& folders, ShellTables& tables, const std::vector<std::string>& lines, std::string* error) {
    if (!WriteArchive(folders.PathOf(kSelectionFile), lines, error)) return false;
    tables.ArchiveContestCount = static_cast<int32_t>(lines.size());
    PerTutti::ComputeArchiveSignDelays(folders, tables.SignDelays);
    return true;
}

}  // namespace archive

}  // namespace core
