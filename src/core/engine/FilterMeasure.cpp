/*
 * Turns filter columns and played columns into one bit mask per sign, and can also score one
 * against the other without masks. Both builders give match m the bit m - 1, so their results can
 * be combined directly. The literal walk applies the same rule to raw codes and signs, and must
 * reach the same points and longest run.
 */
#include "core/engine/FilterMeasure.h"

#include <algorithm>

#include "core/engine/CompositeTests.h"

namespace core {

FilterMasks CompileFilterColumn(std::span<const uint8_t, 15> cells, int matchCount) {
    FilterMasks f;
    const int n = std::clamp(matchCount, 0, 14);
    for (int m = 1; m <= n; ++m) {
        const uint8_t covers = FilterCellSigns(cells[static_cast<std::size_t>(m)]);
        // Leaving the bit out of listed keeps an unused match from counting as a miss.
        if (covers == 0) continue;
        const auto bit = static_cast<uint16_t>(1u << (m - 1));
        f.listed |= bit;
        if (covers & 1) f.one |= bit;
        if (covers & 2) f.draw |= bit;
        if (covers & 4) f.two |= bit;
    }
    return f;
}

ColumnMasks MasksOfColumn(std::span<const uint8_t, 15> signs, int matchCount) {
    return MasksOfSignBits(signs.subspan(1, 14), matchCount);
}

ColumnMasks MasksOfSignBits(std::span<const uint8_t> signs, int matchCount) {
    ColumnMasks c;
    // The span's own length is a limit too, so a short column is read only to its end.
    const int n = std::clamp(matchCount, 0, std::min<int>(14, static_cast<int>(signs.size())));
    for (int m = 1; m <= n; ++m) {
        const auto bit = static_cast<uint16_t>(1u << (m - 1));
        switch (signs[static_cast<std::size_t>(m - 1)]) {
            case 1: c.one |= bit; break;
            case 2: c.draw |= bit; break;
            case 4: c.two |= bit; break;
            default: break;
        }
    }
    return c;
}

FilterScore MeasureFilterLiteral(std::span<const uint8_t, 15> cells, std::span<const uint8_t, 15> signs, int matchCount) {
    FilterScore s;
    int run = 0;
    for (int m = 1; m <= std::clamp(matchCount, 0, 14); ++m) {
        const int code = cells[static_cast<std::size_t>(m)];
        // Skips before run is touched, so the run carries on across the match.
        if (code < 1 || code > 7) continue;
        const int sign = signs[static_cast<std::size_t>(m)];
        const bool all = code == 7;
        const bool hit = (sign == 1 && (all || code == 1 || code == 4 || code == 5)) ||
                         (sign == 2 && (all || code == 2 || code == 4 || code == 6)) ||
                         (sign == 4 && (all || code == 3 || code == 5 || code == 6));
        if (hit) {
            ++s.points;
            s.longest = std::max(s.longest, ++run);
        } else {
            run = 0;
        }
    }
    return s;
}

}  // namespace core
