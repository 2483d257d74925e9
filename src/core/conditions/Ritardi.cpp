/*
 * Turns a table of delays, one row per sign and one column per match, into the value of a column
 * of signs. MeasureDelays adds up the delays of the signs played and PossibleRange gives the
 * bounds of that sum. RunningArchiveMeasure joins MeasureDelays with AdvanceDelays to walk through
 * an archive contest by contest. LoadTopDelays is separate and reads a ranking from a text file.
 */
#include "core/conditions/Ritardi.h"

#include <algorithm>
#include <memory>

#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/app/Text.h"
#include "core/conditions/TopPicchetti.h"
#include "core/engine/EvaluatorRegisters.h"

namespace core::CondizRitardi {
namespace {

int InPlay(int matchCount) { return std::clamp(matchCount, 0, paths::kMaxMatchCount); }

int32_t Delay(const SignDelayTable& delays, SignDelayRow row, int match) { return DelayOf(delays, row, match); }

// The sign a measure adds up (SignBits), 0 for the total.
int32_t SignOfMeasure(int measure) {
    switch (measure) {
        case 2: return static_cast<int32_t>(SignBits::One);
        case 3: return static_cast<int32_t>(SignBits::Draw);
        case 4: return static_cast<int32_t>(SignBits::Two);
        default: return 0;
    }
}

}  // namespace

// With sign 1 at match 1 (delay 3) and sign 2 at match 2 (delay 5), measure 1 gives 8, measure 4
// gives 5 and measure 3 gives 0. A span shorter than the match count ends the sum early, and an
// empty one gives 0.
int32_t MeasureDelays(std::span<const int32_t> singles, const SignDelayTable& delays, int measure, int matchCount) {
    if (measure < 1 || measure > kMeasures) return 0;
    const int32_t only = SignOfMeasure(measure);
    const int n = std::min<int>(InPlay(matchCount), static_cast<int>(singles.size()) - 1);
    int32_t sum = 0;
    for (int m = 1; m <= n; ++m) {
        const int32_t sign = singles[static_cast<std::size_t>(m)];
        const int row = SignDelayRowOf(sign);
        if (row == 0 || (only != 0 && sign != only)) continue;
        sum += delays[static_cast<std::size_t>(row)][static_cast<std::size_t>(m)];
    }
    return sum;
}

// The forecast matters for measure 1 alone. It is indexed from 0 while the delays are indexed from
// 1, hence the m - 1 below.
std::pair<int32_t, int32_t> PossibleRange(std::span<const ForecastCode> forecast, const SignDelayTable& delays, int measure,
                                          int matchCount) {
    const int n = InPlay(matchCount);
    int32_t low = 0, high = 0;
    if (measure >= 2 && measure <= kMeasures) {
        const SignDelayRow row = measure == 2 ? SignDelayRow::One : measure == 3 ? SignDelayRow::Draw : SignDelayRow::Two;
        for (int m = 1; m <= n; ++m) high += Delay(delays, row, m);
        return {0, high};
    }
    if (measure != 1) return {0, 0};
    for (int m = 1; m <= n && static_cast<std::size_t>(m) <= forecast.size(); ++m) {
        bool one = true, draw = true, two = true;
        switch (forecast[static_cast<std::size_t>(m - 1)]) {
            case ForecastCode::Triple: break;
            case ForecastCode::One: draw = two = false; break;
            case ForecastCode::Draw: one = two = false; break;
            case ForecastCode::Two: one = draw = false; break;
            case ForecastCode::OneDraw: two = false; break;
            case ForecastCode::OneTwo: draw = false; break;
            case ForecastCode::DrawTwo: one = false; break;
        }
        int32_t least = 0, most = 0;
        // A flag is needed because 0 is a real delay and cannot mark "nothing taken yet". With
        // delays 2 for "1", 7 for X and 4 for "2", a OneTwo match adds 2 to low and 4 to high.
        bool first = true;
        auto take = [&](bool plays, SignDelayRow row) {
            if (!plays) return;
            const int32_t d = Delay(delays, row, m);
            least = first ? d : std::min(least, d);
            most = first ? d : std::max(most, d);
            first = false;
        };
        take(one, SignDelayRow::One);
        take(draw, SignDelayRow::Draw);
        take(two, SignDelayRow::Two);
        low += least;
        high += most;
    }
    return {low, high};
}

void AdvanceDelays(SignDelayTable& running, std::span<const int32_t> singles, int matchCount) {
    const int n = InPlay(matchCount);
    for (int m = 1; m <= n; ++m) {
        // The three rows grow first and the sign that came out is zeroed afterwards; the other way
        // round it would end at 1. Delays 4, 0, 2 (rows 1, 2, X) become 5, 1, 0 after an X.
        for (auto row : {SignDelayRow::One, SignDelayRow::Two, SignDelayRow::Draw}) ++DelayOf(running, row, m);
        const int32_t sign = static_cast<std::size_t>(m) < singles.size() ? singles[static_cast<std::size_t>(m)] : 0;
        if (const int row = SignDelayRowOf(sign); row != 0) running[static_cast<std::size_t>(row)][static_cast<std::size_t>(m)] = 0;
    }
}

conditions::ColumnMeasure RunningArchiveMeasure(int measure) {
    // Copies of the returned function share this table, and each call advances it. Call it once
    // per contest, in archive order, and create a new one for another pass. For one match with
    // results 1, X, 1, measure 1 yields 0, 1, 1.
    auto running = std::make_shared<SignDelayTable>();
    return [running, measure](EvaluatorRegisters& r) {
        const int32_t v = MeasureDelays(r.ColumnSingles, *running, measure, r.MatchCount);
        AdvanceDelays(*running, r.ColumnSingles, r.MatchCount);
        return v;
    };
}

std::string TopPicchettiCaption(int measure) {
    switch (measure) {
        case 2: return "Top Picchetti: Ritardo Segni 1";
        case 3: return "Top Picchetti: Ritardo Segni x";
        case 4: return "Top Picchetti: Ritardo Segni 2";
        default: return "Top Picchetti: Ritardo Totale";
    }
}

bool LoadTopDelays(const std::filesystem::path& programFolder, int measure, TopDelays& out, std::string* problem) {
    const auto bytes = files::ReadText(paths::Resolve(programFolder, conditions::kTopDelaysFile), files::ReadBounds::TopTables, problem);
    if (!bytes) return false;
    if (measure < 1 || measure > kMeasures) return true;
    const auto lines = text::SplitLines(*bytes);
    // Each section: its number, then two lines per entry.
    const std::size_t section = 1 + 2 * static_cast<std::size_t>(kRankedEntries);
    // The + 1 skips the line with the section's number. With 141 entries a section has 283 lines,
    // so measure 2 starts reading at index 284.
    std::size_t at = static_cast<std::size_t>(measure - 1) * section + 1;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kRankedEntries); ++i) {
        if (at >= lines.size()) break;
        out.Shares[i] = lines[at++];
        if (at >= lines.size()) break;
        const auto value = text::WholeNumberOf<int32_t>(lines[at++]);
        if (!value) break;  // a number that fits no field ends the reading, as a short file does
        out.Values[i] = *value;
    }
    return true;
}

}  // namespace core::CondizRitardi
