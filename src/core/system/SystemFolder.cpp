#include "core/app/Text.h"
#include "core/system/SystemFolder.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <system_error>
#include <vector>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/system/ColumnFile.h"
#include "core/system/SystemFile.h"

namespace core {
namespace fs = std::filesystem;

namespace {


// Lower-cased file names of a folder ending in "sse", with their paths, by name.
std::vector<std::pair<std::string, fs::path>> SystemFiles(const fs::path& folder) {
    std::vector<std::pair<std::string, fs::path>> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string name = text::AsciiLower(entry.path().filename().string());
        if (name.size() >= 4 && name.compare(name.size() - 3, 3, "sse") == 0) found.emplace_back(name.substr(0, name.size() - 4), entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

fs::path FileOf(const fs::path& folder, const std::string& name, std::string_view extension) {
    return paths::Resolve(folder, name + std::string(extension));
}


}  // namespace

namespace GestioneSistemi {

std::vector<ListedSystem> ListSystems(const fs::path& qmrFolder) {
    std::vector<ListedSystem> systems;
    for (const auto& [name, path] : SystemFiles(qmrFolder)) {
        ListedSystem row{kUnknownSystem, name, 0};
        if (auto text = files::ReadText(path, files::ReadBounds::SystemFile)) {
            const auto summary = SystemFile::ReadSummary(*text);
            if (summary.complete) {
                if (!summary.description.empty()) row.description = summary.description;
                row.columns = static_cast<int32_t>(std::clamp<long long>(summary.header[8], INT32_MIN, INT32_MAX));
            }
        }
        systems.push_back(std::move(row));
    }
    return systems;
}

bool DeleteSystemFiles(const fs::path& qmrFolder, const std::string& name) {
    if (!paths::IsSafeFileName(name)) return false;
    bool removed = true;
    for (const char* extension : {".cna", ".sse", ".ss2"})
        if (!files::Remove(FileOf(qmrFolder, name, extension))) removed = false;
    return removed;
}

bool HasParticipantsSheet(const fs::path& qmrFolder, const std::string& name) {
    if (!paths::IsSafeFileName(name)) return false;
    std::error_code ec;
    const auto path = FileOf(qmrFolder, name, ".par");
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
}

bool DeleteParticipantsSheet(const fs::path& qmrFolder, const std::string& name) {
    if (!paths::IsSafeFileName(name)) return false;
    return files::Remove(FileOf(qmrFolder, name, ".par")).Ok();
}

void CopyColumnsToTempFile(const fs::path& qmrFolder, const std::string& name) {
    // qmr.qmr is a scratch copy that the program itself never reads back: a step that fails here
    // costs nothing but the copy.
    (void)files::Remove(FileOf(qmrFolder, "qmr", ".qmr"));
    if (!paths::IsSafeFileName(name)) return;
    (void)files::CopyFile(FileOf(qmrFolder, name, ".cna"), qmrFolder / "qmr.qmr");
}

}  // namespace GestioneSistemi

namespace Importa {

std::vector<std::string> ListSystemNames(const fs::path& folder) {
    // The folder may be one of the user's, which start-up never tidies: a copy killed there is
    // completed or removed before its files are listed, so that the list shows whole systems.
    files::TidyFolder(folder, files::TidyScope::OtherFolder);
    std::vector<std::string> names;
    for (auto& [name, path] : SystemFiles(folder)) names.push_back(name);
    return names;
}

std::vector<fs::path> ExistingTargets(const fs::path& to, const std::string& name) {
    std::vector<fs::path> existing;
    if (!paths::IsSafeFileName(name)) return existing;
    // As the listing: what a killed copy left is settled before the files are looked for.
    files::TidyFolder(to, files::TidyScope::OtherFolder);
    std::error_code ec;
    for (const char* extension : {".sse", ".cna"})
        if (const auto path = FileOf(to, name, extension); fs::exists(path, ec)) existing.push_back(path);
    return existing;
}

bool CopySystem(const fs::path& from, const fs::path& to, const std::string& name, std::string* error, const files::GroupFault& fault) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (!paths::IsSafeFileName(name)) return fail("Nome di sistema non valido: " + name);
    std::error_code ec;
    if (!fs::is_directory(to, ec)) return fail("Cartella non raggiungibile: " + to.string());
    // A save of the source killed after its commit is completed before its files are read, and the
    // two files land in the target as one group: the target never pairs a description with other
    // columns than its own.
    // A record that cannot be completed stays for the next try; the copy takes the files on disk.
    (void)files::RecoverGroup(FileOf(from, name, ".commit"));
    // Either folder may be one of the user's, which start-up never tidies: a copy killed there
    // earlier is completed (committed) or its temporaries removed (not committed) now.
    files::TidyFolder(from, files::TidyScope::OtherFolder);
    files::TidyFolder(to, files::TidyScope::OtherFolder);
    std::optional<std::string> read[2];
    std::vector<files::GroupFile> pair;
    for (const char* extension : {".cna", ".sse"}) {
        const fs::path source = FileOf(from, name, extension);
        const bool required = std::string_view(extension) == ".sse";
        if (!fs::exists(source, ec)) {
            if (required) return fail("File mancante: " + source.string());
            continue;  // a system saved without its columns has no column file
        }
        auto& bytes = read[required ? 1 : 0];
        std::string problem;
        // A column file is copied only when a system can hold it, so that the copy loads and reworks
        // like the original; a larger one is refused before the target is touched.
        bytes = files::ReadBytes(source, required ? files::ReadBounds::SystemFile : files::ReadBounds::ColumnFile.AtMost(ColumnFile::kMaxFileBytes),
                                 &problem);
        if (!bytes) return fail("Lettura non riuscita: " + (problem.empty() ? source.string() : problem));
        if (!required && !ColumnFile::FitsSavedSystem(text::CountLines(*bytes), bytes->size()))
            return fail("Lettura non riuscita: il file ha piu colonne di qualsiasi sistema: " + source.string());
        // The target keeps the spelling it already has on disk, or the lower-case name.
        pair.push_back({FileOf(to, name, extension), *bytes});
    }
    return files::WriteGroupAtomic(pair, FileOf(to, name, ".commit"), error, fault) == files::GroupResult::Written;
}

}  // namespace Importa
}  // namespace core
