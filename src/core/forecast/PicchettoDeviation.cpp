#include "core/forecast/PicchettoDeviation.h"

#include <optional>

#include "core/app/Files.h"
#include "core/app/PicchettoRanks.h"
#include "core/app/ProgramFolders.h"
#include "core/app/Text.h"

namespace core::Multiuso {

void ComputePicchettoDeviation(const std::filesystem::path& rankFile, const Picchetto& picchetto, int matchCount,
                               PicchettoDeviationTable& out) {
    out = PicchettoDeviationTable{};
    const auto text = files::ReadText(rankFile, files::ReadBounds::RankFile);
    if (!text) return;
    text::Reader reader(*text);
    std::array<uint8_t, paths::kMaxMatchCount + 1> base{};
    // A damaged number (no number, or past a byte) stops the reading as the end of the file does.
    auto readMatch = [&reader, &base](int m) {
        std::array<long long, 3> codes{};
        for (auto& c : codes)
            if (ReadRankNumber(reader, 255, c) != RankNumberRead::Read) return false;
        base[static_cast<std::size_t>(m)] = static_cast<uint8_t>(codes[0] == 4 ? 3 : codes[0]);
        return true;
    };
    // The rank file orders matches 1 to 13 at every count: what follows are the ranked triple
    // codes, so match 14 has no favoured sign here.
    for (int m = 1; m <= 13; ++m)
        if (!readMatch(m)) return;
    out.PicchettoBaseSigns = base;

    const int n = std::min(std::max(matchCount, 0), paths::kMaxMatchCount);
    auto percent = [&picchetto](int signIndex, int m) {
        return text::WholeNumber<int32_t>(picchetto.PicchettoValues[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(signIndex - 1)]).value_or(0);
    };
    for (int m = 1; m <= n; ++m) {
        const int b = base[static_cast<std::size_t>(m)];
        if (b < 1 || b > 3) continue;
        std::array<int32_t, 4> sq{};
        for (int s = 1; s <= 3; ++s) {
            const int32_t d = percent(b, m) - percent(s, m);
            sq[static_cast<std::size_t>(s)] = d * d;
            out.PicchettoDeviations[static_cast<std::size_t>(s)][static_cast<std::size_t>(m)] = d * d;
        }
        // The first of the tests that holds adds its entry: equal largest squares count once.
        if (sq[1] >= sq[2] && sq[1] >= sq[3]) out.PicchettoDeviationTotal += sq[1];
        else if (sq[2] >= sq[3] && sq[2] > sq[1]) out.PicchettoDeviationTotal += sq[2];
        else out.PicchettoDeviationTotal += sq[3];
    }
}

void ComputePicchettoDeviation(const ProgramFolders& folders, const Picchetto& picchetto, int matchCount, PicchettoDeviationTable& out) {
    ComputePicchettoDeviation(folders.PathOf(paths::DataFolderName(matchCount) + "/ter.ter"), picchetto, matchCount, out);
}

int32_t PicchettoDistanceBand(long long sum, int32_t total) {
    if (total <= 0) return -1;
    return static_cast<int32_t>(text::RoundHalfEven(static_cast<double>(sum) / total * 500.0));
}

}  // namespace core::Multiuso
