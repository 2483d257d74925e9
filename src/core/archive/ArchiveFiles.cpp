#include "core/archive/ArchiveFiles.h"

#include <algorithm>
#include <cctype>

#include "core/app/Files.h"
#include "core/app/Program.h"
#include "core/app/Text.h"
#include "core/archive/ArchiveRecord.h"

namespace core {
namespace archive {
namespace fs = std::filesystem;


fs::path ArchivePath(const Program& program, std::string_view name) {
    return program.PathOf(std::string(paths::kEnal) + "/" + std::string(name) + std::string(kArchiveExtension));
}

bool IsValidArchiveName(std::string_view name) {
    if (!paths::IsSafeFileName(name)) return false;
    return name.find_first_of(",\"") == std::string_view::npos && name.front() != ' ' && name.back() != ' ';
}

std::optional<std::vector<std::string>> ReadArchive(const fs::path& path) {
    const auto bytes = files::ReadBytes(path);
    if (!bytes) return std::nullopt;
    return SplitArchiveLines(*bytes);
}

bool WriteArchive(const fs::path& path, const std::vector<std::string>& lines, std::string* error) {
    return files::WriteAtomic(path, JoinArchiveLines(lines), error);
}

std::vector<std::string> ListArchives(const Program& program) {
    std::vector<std::string> names;
    std::error_code ec;
    const fs::path enal = program.PathOf(paths::kEnal);
    for (const auto& entry : fs::directory_iterator(enal, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string name = Lower(entry.path().filename().string());
        if (name.size() > kArchiveExtension.size() && name.ends_with(kArchiveExtension))
            names.push_back(name.substr(0, name.size() - kArchiveExtension.size()));
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool WriteSelection(Program& program, const std::vector<std::string>& lines, std::string* error) {
    if (!WriteArchive(program.PathOf(kSelectionFile), lines, error)) return false;
    program.tables.ArchiveContestCount = static_cast<int32_t>(lines.size());
    return true;
}

}  // namespace archive

namespace Multiuso {
bool ArchiveToColumnSystem(const Program& program, std::string* error) {
    const std::string& name = program.settings.ArchiveName;
    if (!archive::IsValidArchiveName(name)) {
        if (error) *error = "nome d'archivio non valido";
        return false;
    }
    const auto lines = archive::ReadArchive(archive::ArchivePath(program, name));
    if (!lines) {
        if (error) *error = "archivio non leggibile";
        return false;
    }
    const int matchCount = std::clamp(program.system.MatchCount, paths::kMinMatchCount, paths::kMaxMatchCount);
    text::FileWriter columns;
    for (const auto& line : *lines) {
        std::string signs = line.size() > 15 ? line.substr(15, paths::kMaxMatchCount) : std::string();
        signs.resize(paths::kMaxMatchCount, ' ');
        if (signs.substr(0, static_cast<std::size_t>(matchCount)).find('0') != std::string::npos) continue;
        if (line.size() < 15 + static_cast<std::size_t>(matchCount)) continue;
        columns.Line(signs);
    }
    const long long count = static_cast<long long>(columns.LineCount());
    text::LineWriter header;
    for (int i = 1; i <= 20; ++i) header.Num(i == 8 || i == 9 || i == 11 ? count : i == 18 ? matchCount : 0);
    text::LineWriter forecast;
    for (int m = 0; m < paths::kMaxMatchCount; ++m) forecast.Num(0);
    text::FileWriter system;
    system.Line(header).Line(forecast).Line("Sistema Colonnare");
    const std::string base = std::string(paths::kQmr) + "/" + name;
    return files::WriteAtomic(program.PathOf(base + ".cna"), columns.Bytes(), error) &&
           files::WriteAtomic(program.PathOf(base + ".sse"), system.Bytes(), error);
}
}  // namespace Multiuso
}  // namespace core
