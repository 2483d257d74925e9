#include "core/shop/GestRidottiP.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/app/Text.h"

namespace core::GestRidottiP {
namespace {

std::optional<long long> WholeNumber(std::string line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos) return std::nullopt;
    if (line[i] == '-' || line[i] == '+') ++i;
    if (i >= line.size() || line.size() - i > 12) return std::nullopt;
    for (std::size_t k = i; k < line.size(); ++k)
        if (line[k] < '0' || line[k] > '9') return std::nullopt;
    return text::RoundHalfEven(text::Val(line));
}

}  // namespace

std::vector<ListedSystem> ListReducedSystems(const std::filesystem::path& programFolder) {
    std::vector<ListedSystem> out;
    const auto folder = paths::Resolve(programFolder, "ridotti");
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string lower = text::AsciiLower(it->path().filename().string());
        if (lower.size() >= 3 && lower.compare(lower.size() - 3, 3, "cnp") == 0) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return text::AsciiLower(a.filename().string()) < text::AsciiLower(b.filename().string());
    });
    for (const auto& file : files) {
        // The head is four short lines: a file is read only as far as it needs.
        const auto bytes = files::ReadText(file, files::ReadBounds::SplitSystem);
        if (!bytes) continue;
        const auto lines = text::SplitLines(*bytes);
        if (lines.size() < 5) continue;
        std::array<long long, 4> n{};
        bool ok = true;
        for (std::size_t i = 0; i < 4 && ok; ++i) {
            const auto v = WholeNumber(lines[i]);
            ok = v.has_value();
            if (ok) n[i] = *v;
        }
        if (!ok) continue;
        out.push_back({text::Str(n[2]), text::Str(n[1]), text::Str(n[0]), text::Str(n[3]), text::AsciiLower(file.filename().string())});
    }
    return out;
}

}  // namespace core::GestRidottiP
