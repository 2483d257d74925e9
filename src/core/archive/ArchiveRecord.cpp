#include "core/archive/ArchiveRecord.h"

namespace core {
namespace {
std::string Trim(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}
}  // namespace

std::string ArchiveRecord::Format(int signCount) const {
    std::string line = Trim(ContestNumber).substr(0, 4);
    line.resize(4, ' ');
    const std::string d = Date.size() >= 10 ? Date : std::string(Date) + std::string(10 - Date.size(), ' ');
    line += d.substr(0, 2) + "-" + d.substr(3, 2) + "-" + d.substr(6, 4);
    line += ' ';
    if (signCount < 0) signCount = 0;
    if (signCount > paths::kMaxMatchCount) signCount = paths::kMaxMatchCount;
    for (int m = 0; m < signCount; ++m) line += static_cast<char>('0' + (Signs[m] <= 9 ? Signs[m] : 0));
    line += "  ";
    line += Trim(Evaluation);
    return line;
}

std::optional<ArchiveRecord> ArchiveRecord::Parse(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.size() < 14) return std::nullopt;
    ArchiveRecord r;
    r.ContestNumber = Trim(line.substr(0, 4));
    r.Date = std::string(line.substr(4, 10));
    for (int m = 0; m < paths::kMaxMatchCount; ++m) {
        const std::size_t col = 15 + static_cast<std::size_t>(m);
        const char c = col < line.size() ? line[col] : ' ';
        r.Signs[m] = (c >= '0' && c <= '9') ? static_cast<uint8_t>(c - '0') : 0;
    }
    if (line.size() > 29) r.Evaluation = Trim(line.substr(29));
    return r;
}

std::string_view ArchiveRecord::SignText(std::string_view line) {
    constexpr std::size_t kFirst = 15;
    if (line.size() <= kFirst) return {};
    return line.substr(kFirst, paths::kMaxMatchCount);
}

bool ArchiveRecord::IsComplete(int matchCount) const {
    for (int m = 0; m < matchCount && m < paths::kMaxMatchCount; ++m)
        if (Signs[m] != 1 && Signs[m] != 2 && Signs[m] != 4) return false;
    return true;
}

}  // namespace core
