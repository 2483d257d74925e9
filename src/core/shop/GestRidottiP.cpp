#include "core/shop/GestRidottiP.h"

#include <algorithm>
#include <array>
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

// Four number lines of a few characters each, with room to spare.
constexpr std::size_t kHeadBytes = 4096;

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
        // The head is four short lines: only it is read, never the rows of signs below it, which
        // run to many megabytes in a large system.
        const auto head = files::ReadHead(file, kHeadBytes);
        if (!head) continue;
        const std::string text = text::DecodeFileText(*head);
        std::array<long long, 4> n{};
        text::LineCursor lines(text);
        bool ok = true;
        for (std::size_t i = 0; i < 4 && ok; ++i) {
            std::string_view line;
            // Each number has its line end: a fourth cut off by the head's end is no number.
            ok = lines.Next(line) && !lines.AtEnd();
            const auto v = ok ? WholeNumber(std::string(line)) : std::nullopt;
            ok = v.has_value();
            if (ok) n[i] = *v;
        }
        // The file must hold more after its fourth number.
        if (!ok) continue;
        out.push_back({text::Str(n[2]), text::Str(n[1]), text::Str(n[0]), text::Str(n[3]), text::AsciiLower(file.filename().string())});
    }
    return out;
}

}  // namespace core::GestRidottiP
