#include "core/check/ColumnViewer.h"

#include <algorithm>

#include "core/app/Paths.h"

namespace core::ColonneAVideo {

int64_t RowLimit(int16_t couplingMode) { return couplingMode == 1 ? 532'000 : 800'000'000; }

int64_t BlockCount(int64_t rowCount) { return rowCount <= 0 ? 0 : (rowCount + 9) / 10; }

std::array<std::string, 5> BlockCells(std::span<const PerTutti::StoreRow> rows, int64_t block, int matchCount) {
    static const char* kTexts[8] = {"    ", "1   ", "x   ", "1x  ", "2   ", "12  ", "x2  ", "1x2 "};
    std::array<std::string, 5> cells;
    cells[0] = std::string(15, ' ') + std::to_string(block);
    const auto first = static_cast<std::size_t>((block - 1) * 10);
    const std::size_t last = std::min(rows.size(), first + 10);
    auto line = [&](int position) {
        std::string s;
        for (std::size_t r = first; r < last; ++r) {
            const uint8_t code = rows[r][static_cast<std::size_t>(position - 1)];
            s += kTexts[code <= 7 ? code : 0];
        }
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s + "\n";
    };
    for (int cell = 1; cell <= 3; ++cell)
        for (int p = 3 * cell - 2; p <= 3 * cell; ++p) cells[static_cast<std::size_t>(cell)] += line(p);
    // Smaller counts keep the 13 lines they always had; the 14th match gets a line of its own.
    const int lastPosition = std::clamp(matchCount, 13, paths::kMaxMatchCount);
    for (int p = 10; p <= lastPosition; ++p) cells[4] += line(p);
    cells[4] += std::string(4 * (last > first ? last - first : 0), ' ');
    return cells;
}

}  // namespace core::ColonneAVideo
