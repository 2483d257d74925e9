#include "core/forecast/Statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/app/Format.h"
#include "core/app/Text.h"
#include "core/forecast/DelayFigures.h"

namespace core {

void DelayStats::Update(int v) {
    // 14 occurs only with 14 matches in play, so smaller counts see the same figures as the panel's
    // walk, whose delay of 14 never runs.
    // A measure outside 0..14 is refused and counts nothing, as the panel's walk does.
    (void)Multiuso::UpdateDelayStats(outings, lastPosition, runningDelay, longestDelay, position, v, 14);
}

std::vector<std::string> ReadArchiveSelection(std::string_view fileText, int contestCount) {
    std::vector<std::string> out;
    if (contestCount <= 0) return out;
    text::ForEachLine(fileText, [&](std::string_view line) {
        const std::string_view item = text::LineField(line);
        // Characters 16 to 29: the 14th sign serves a forecast of 14 matches, smaller counts
        // read only the first ones.
        out.emplace_back(item.size() > 15 ? item.substr(15, 14) : std::string_view());
        return static_cast<int>(out.size()) < contestCount;
    });
    return out;
}

namespace PronosticoFreq {

const char* FrameCaption(Mode mode) {
    switch (mode) {
        case Mode::One: return "Segni 1";
        case Mode::Draw: return "Segni X";
        case Mode::Two: return "Segni 2";
        default: return "Pronostico";
    }
}

int HitCount(std::string_view signs, Mode mode, std::span<const ForecastCode> forecast, int matchCount) {
    int hits = 0;
    for (int i = 0; i < matchCount; ++i) {
        const char ch = i < static_cast<int>(signs.size()) ? signs[i] : '0';
        const int bits = ch == '1' ? 1 : ch == '2' ? 2 : ch == '4' ? 4 : 0;
        switch (mode) {
            case Mode::One: hits += bits == 1; break;
            case Mode::Draw: hits += bits == 2; break;
            case Mode::Two: hits += bits == 4; break;
            case Mode::Forecast: {
                const ForecastCode code = i < static_cast<int>(forecast.size()) ? forecast[i] : ForecastCode::Triple;
                static constexpr int kCovers[7] = {7, 1, 2, 4, 3, 5, 6};
                const int c = static_cast<int>(code);
                if (c == 0) ++hits;
                else if (c <= 6 && (kCovers[c] & bits)) ++hits;
                break;
            }
        }
    }
    return hits;
}

namespace {
// "##,##0.00" with Italian separators.
std::string Pattern(double v) { return text::FormatItalian(v, 2); }
double Keep4(double v) { return std::round(v * 10000) / 10000; }
}  // namespace

std::vector<Row> ComputeSignStatistics(std::span<const std::string> contests, int contestCount, Mode mode,
                                       std::span<const ForecastCode> forecast, int matchCount) {
    DelayStats stats(contestCount);
    for (const auto& signs : contests) stats.Update(std::clamp(HitCount(signs, mode, forecast, matchCount), 0, 14));
    std::vector<Row> rows;
    for (int v = 0; v <= std::min(matchCount, 14); ++v) {
        Row row;
        row.value = v;
        row.outings = stats.outings[v];
        row.delay = row.outings == 0 ? contestCount : stats.lastPosition[v];
        row.longestDelay = stats.longestDelay[v];
        if (row.outings == 0) {
            row.frequency = Pattern(0);
            row.cycle = Pattern(0);
        } else {
            const double freq = Keep4(static_cast<double>(contestCount) / row.outings);
            const double cycle = Keep4(static_cast<float>(row.delay / freq));
            row.frequency = Pattern(freq);
            row.cycle = Pattern(cycle).substr(0, 4);
            const double shown = std::round(cycle * 100) / 100;
            row.colour = shown >= 2 ? Row::Colour::Red : shown >= 1 ? Row::Colour::Orange : Row::Colour::Black;
        }
        rows.push_back(row);
    }
    return rows;
}

int RowHeightTwips(int matchCount) {
    switch (matchCount) {
        case 3: return 1230;
        case 4: return 990;
        case 5: return 820;
        case 6: return 700;
        case 7: return 620;
        case 8: return 560;
        case 9: return 500;
        case 10: return 450;
        case 11: return 420;
        case 12: return 380;
        case 13: return 350;
        default: return 330;
    }
}

}  // namespace PronosticoFreq

namespace SommaPicchetto {

std::vector<long long> SumDistribution(std::span<const std::array<int, 3>> picchetto) {
    std::vector<long long> dist{1};
    for (const auto& p : picchetto) {
        const int top = std::max({p[0], p[1], p[2], 0});
        std::vector<long long> next(dist.size() + top, 0);
        for (std::size_t s = 0; s < dist.size(); ++s) {
            if (dist[s] == 0) continue;
            for (int v : p)
                if (v >= 0) next[s + v] += dist[s];
        }
        dist.swap(next);
    }
    return dist;
}

std::vector<long long> SumDistributionByWalk(std::span<const std::array<int, 3>> picchetto) {
    const std::size_t n = picchetto.size();
    std::vector<long long> dist(1, 0);
    std::vector<int> signs(n, 0);
    while (true) {
        int sum = 0;
        bool valid = true;
        for (std::size_t m = 0; m < n; ++m) {
            if (picchetto[m][signs[m]] < 0) valid = false;
            sum += picchetto[m][signs[m]];
        }
        if (valid) {
            if (static_cast<std::size_t>(sum) >= dist.size()) dist.resize(sum + 1, 0);
            ++dist[sum];
        }
        std::size_t m = n;
        while (m > 0 && ++signs[m - 1] == 3) signs[--m] = 0;
        if (m == 0) break;
    }
    while (dist.size() > 1 && dist.back() == 0) dist.pop_back();
    return dist;
}

const std::array<Band, 20>& Bands() {
    static const std::array<Band, 20> bands = [] {
        std::array<Band, 20> b{};
        b[0] = {350, 359};
        for (int i = 1; i <= 18; ++i) b[i] = {360 + (i - 1) * 9, 368 + (i - 1) * 9};
        b[19] = {522, 536};
        return b;
    }();
    return bands;
}

std::array<long long, 20> BandCounts(std::span<const long long> perSum) {
    std::array<long long, 20> counts{};
    const auto& bands = Bands();
    for (int i = 0; i < 20; ++i)
        for (int s = bands[i].low; s <= bands[i].high && s < static_cast<int>(perSum.size()); ++s) counts[i] += perSum[s];
    return counts;
}

std::array<long long, 20> ArchiveBandCounts(std::string_view archiveText) {
    std::array<long long, 1301> perValue{};
    text::ForEachLine(archiveText, [&](std::string_view line) {
        const std::string_view item = text::LineField(line);
        if (item.size() > 55) {
            const long long v = text::RoundHalfEven(text::Val(item.substr(55, 4)));
            if (v >= 1 && v <= 1300) ++perValue[v];
        }
        return true;
    });
    return BandCounts(perValue);
}

}  // namespace SommaPicchetto
}  // namespace core
