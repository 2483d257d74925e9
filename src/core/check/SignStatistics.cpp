/*
 * Turns the counts of draws and twos into whole percentages and lists the sign mixes of a slip;
 * nothing is kept between calls, and both percentage builders divide only through Percent.
 */
#include "core/check/SignStatistics.h"

#include "core/app/Text.h"

namespace core::Video {

int32_t Percent(int64_t count, int64_t total) {
    if (total == 0) return 0;
    return static_cast<int32_t>(text::RoundHalfEven(static_cast<double>(count) * 100.0 / static_cast<double>(total)));
}

MatchPercentages TablePercentages(int64_t draws, int64_t twos, int64_t total) {
    MatchPercentages p{0, Percent(draws, total), Percent(twos, total)};
    p.One = 100 - p.Draw - p.Two;
    // One takes the rounding remainder: 1 draw and 1 two out of 3 give 33, 33 and 34.
    if (p.One < 2) p.One = 0;
    return p;
}

MatchPercentages GraphPercentages(int64_t draws, int64_t twos, int64_t total) {
    // One is rounded by itself here, so the same counts give 33, 33, 33 and need not add up to
    // 100.
    return {Percent(total - draws - twos, total), Percent(draws, total), Percent(twos, total)};
}

std::vector<MixRow> MixRows(int matchCount) {
    std::vector<MixRow> rows;
    auto field = [](int v) {
        std::string s = std::to_string(v);
        s.resize(3, ' ');
        return s;
    };
    for (int a = 0; a <= matchCount; ++a)
        for (int b = 0; b <= matchCount; ++b)
            for (int c = 0; c <= matchCount; ++c)
                if (a + b + c == matchCount) rows.push_back({a, b, c, field(a) + " " + field(b) + " " + field(c)});
    return rows;
}

int32_t FirstVisibleMixRow(int matchCount) {
    // 13 matches have 14 * 15 / 2 = 105 mixes, 106 rows with the header, so row 35.
    const int rows = (matchCount + 1) * (matchCount + 2) / 2 + 1;
    return static_cast<int32_t>(text::RoundHalfEven(rows / 3.0));
}

}  // namespace core::Video
