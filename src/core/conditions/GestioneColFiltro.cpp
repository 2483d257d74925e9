#include "core/conditions/GestioneColFiltro.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/program/Program.h"
#include "core/app/FileSteps.h"
#include "core/app/Text.h"

namespace core::GestioneColFiltro {

Mode ModeOf(std::string_view mode) {
    if (mode == ".cac") return {paths::kAndor, "Matrice", true, false, true, 2031};
    if (mode == ".car") return {paths::kAndor, "Matrice", true, false, true, 2063};
    if (mode == ".cnp") return {paths::kRidotti, "Ridotti Personali", false, true, true, 2063};
    return {paths::kQmr, "Sistemi", false, false, false, 0};
}

std::vector<Entry> List(const Program& program, std::string_view mode) {
    const Mode m = ModeOf(mode);
    std::vector<Entry> out;
    std::error_code ec;
    const auto folder = program.PathOf(m.folder);
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string stored = it->path().filename().string();
        const std::string lower = text::AsciiLower(stored);
        if (lower.size() < 4) continue;
        const std::string_view ext = std::string_view(lower).substr(lower.size() - 4);
        const bool kept = m.matrices ? (ext == ".cac" || ext == ".car") : m.personal ? ext == ".cnp" : ext == ".cna";
        if (!kept) continue;
        out.push_back({m.matrices || m.personal ? lower : lower.substr(0, lower.size() - 4), stored});
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.shown < b.shown; });
    return out;
}

std::string HandBack(std::string_view mode, const Entry& entry) {
    const Mode m = ModeOf(mode);
    return m.matrices || m.personal ? entry.shown : entry.shown + ".cna";
}

bool Delete(const Program& program, std::string_view mode, const Entry& entry) {
    const Mode m = ModeOf(mode);
    if (!m.canDelete || entry.stored.empty() || !paths::IsSafeFileName(entry.stored)) return false;
    return files::Remove(program.PathOf(std::string(m.folder) + "/" + entry.stored)).Ok();
}

}  // namespace core::GestioneColFiltro
