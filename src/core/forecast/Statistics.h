#pragma once
// Statistics over the picchetto and the archive: the sign statistics of the forecast window
// (PronosticoFreq) and the distribution of the picchetto sum (SommaPicchetto).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/system/CurrentSystem.h"

namespace core {

// Multiuso's per-value statistics over a counted reading of the archive selection, values 0..14.
struct DelayStats {
    std::array<int32_t, 15> outings{}, lastPosition{}, runningDelay{}, longestDelay{};
    int32_t position = 0;
    explicit DelayStats(int contestCount = 0) : position(contestCount) {}
    // Multiuso.UpdateDelayStats for one contest whose measure is `v` (0..14), the delay of 14
    // running too.
    void Update(int v);
};

// The sign texts of the archive selection as the counted reading hands them out: items split at line
// ends and commas, characters 16..29 of each (matches 1 to 14), at most `contestCount` of them.
std::vector<std::string> ReadArchiveSelection(std::string_view fileText, int contestCount);

namespace PronosticoFreq {

enum class Mode { One = 0, Draw = 1, Two = 2, Forecast = 4 };
const char* FrameCaption(Mode mode);

struct Row {
    int value = 0, outings = 0, delay = 0, longestDelay = 0;
    std::string frequency, cycle;  // as shown ("3,00", "0,50")
    enum class Colour { Black, Orange, Red } colour = Colour::Black;
};

// Hit count of one contest's sign text (characters '1', '2' for X, '4' for 2) under the mode.
int HitCount(std::string_view signs, Mode mode, std::span<const ForecastCode> forecast, int matchCount);
// One row per value 0..matchCount.
std::vector<Row> ComputeSignStatistics(std::span<const std::string> contests, int contestCount, Mode mode,
                                       std::span<const ForecastCode> forecast, int matchCount);
int RowHeightTwips(int matchCount);

}  // namespace PronosticoFreq

namespace SommaPicchetto {

// Columns per picchetto sum (index = sum), over every column of the first `picchetto.size()` matches;
// built match by match, one convolution each.
std::vector<long long> SumDistribution(std::span<const std::array<int, 3>> picchetto);
// The same by walking every column; for checks on small counts.
std::vector<long long> SumDistributionByWalk(std::span<const std::array<int, 3>> picchetto);

struct Band { int low, high; };
// 350-359, then eighteen bands of nine values from 360-368 to 513-521, then 522-536.
const std::array<Band, 20>& Bands();
std::array<long long, 20> BandCounts(std::span<const long long> perSum);
// Archive values (characters 56..59 of each item) 1..1300 per band.
std::array<long long, 20> ArchiveBandCounts(std::string_view archiveText);

}  // namespace SommaPicchetto
}  // namespace core
