/*
 * Works out the column counts of a forecast and writes the texts that describe the current
 * system's columns, guarantee, reduction factor and cost. ShowColumnCounts gathers the column
 * texts in one go. MissingColumnCount decides for it, for the note and for the final-columns text
 * whether the counts describe columns in memory or merely recorded ones. The other functions leave
 * the system as it is, while ShowColumnCounts also writes ColumnsGenerated and SystemCostText back
 * into it.
 */
#include "core/system/ForecastDisplay.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "core/app/CostText.h"
#include "core/app/Settings.h"
#include "core/app/Text.h"
#include "core/system/CurrentSystem.h"

namespace core::Avvio {

ForecastSummary CountForecast(const CurrentSystem& s) {
    ForecastSummary summary;
    // An out-of-range match count is clamped, so the loop reads at most kMaxMatchCount codes.
    const int matches = std::clamp(s.MatchCount, paths::kMinMatchCount, paths::kMaxMatchCount);
    for (int m = 0; m < matches; ++m) {
        const int code = static_cast<int>(s.Forecast[m]);
        if (code >= 1 && code <= 3) {
            ++summary.fixed;
        } else if (code >= 4 && code <= 6) {
            ++summary.doubles;
            summary.fullColumns *= 2;
        } else {
            // Code 0 and codes above 6 land here too. Two doubles and three triples give 4 * 27 =
            // 108 full columns.
            ++summary.triples;
            summary.fullColumns *= 3;
        }
    }
    return summary;
}

std::string GuaranteeText(const CurrentSystem& s) {
    // A column difference is stored as count + 6 + distance: at 14 matches a distance of 3 is 23,
    // above 20, so it shows as no guarantee.
    if (s.GuaranteePoints > s.MatchCount + 6) return "0";
    if (s.GuaranteePoints > 0) return std::to_string(s.GuaranteePoints);
    return text::Str(static_cast<long long>(s.MatchCount));
}

std::string ReductionFactorText(float factor) {
    // The shortest decimal form with at most seven significant digits, '.' as separator, whatever
    // the locale.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, factor, std::chars_format::general, 7).ptr;
    std::string t(buffer, end);
    // Pads short forms so that the substr calls below do not start past the end, which would
    // throw. 12.3456 is cut here to "12.345" and comes out as "12,34".
    t.resize(6, ' ');
    std::string out;
    if (factor < 10) out = t.substr(0, 1) + "," + t.substr(2, 2);
    else if (factor < 100) out = t.substr(0, 2) + "," + t.substr(3, 2);
    else if (factor < 1000) out = t.substr(0, 3) + "," + t.substr(4, 2);
    else out = t;
    out.resize(6, ' ');
    return out;
}

std::string ReductionFactorText(int32_t represented, int32_t reduced) {
    if (reduced == 0) return "0";
    return ReductionFactorText(static_cast<float>(static_cast<double>(represented) / reduced));
}

int32_t MissingColumnCount(const CurrentSystem& s) {
    if (s.SystemColumnCount > 0) return 0;
    // With no columns held, 500 accepted and 120 reduced give 120 missing; without a reduction the
    // answer is 500. A negative count gives 0.
    return std::max(0, s.ReducedColumnCount < 1 ? s.AcceptedColumnCount : s.ReducedColumnCount);
}

std::string MissingColumnsNote(const CurrentSystem& s) {
    const int32_t missing = MissingColumnCount(s);
    if (missing == 0) return {};
    return "Colonne non salvate col sistema: " + std::to_string(missing) + ". «Sviluppo» le ricrea.";
}

std::string FinalColumnsText(const CurrentSystem& s) {
    if (MissingColumnCount(s) > 0)
        return "Colonne finali = " + text::Str(0LL) + " +" + text::Str(static_cast<long long>(s.Il9ColumnCount)) +
               "  (colonne non salvate: «Sviluppo» le ricrea)";
    const int32_t count = s.ReducedColumnCount < 1 ? s.AcceptedColumnCount : s.ReducedColumnCount;
    return "Colonne finali = " + text::Str(static_cast<long long>(count)) + " +" + text::Str(static_cast<long long>(s.Il9ColumnCount));
}

ColumnCountsDisplay ShowColumnCounts(CurrentSystem& s, const ProgramSettings& settings) {
    const double price = settings.ColumnPrice;
    auto counted = [](long long v) { return text::Str(v); };
    ColumnCountsDisplay d;
    if (s.SystemColumnCount > 0) s.ColumnsGenerated = true;
    d.fullColumnsText = counted(s.FullColumnCount);
    // A count that memory does not hold is the system's record, not columns to see, check or pay for.
    const bool missing = MissingColumnCount(s) > 0;
    d.acceptedText = counted(missing ? 0 : s.AcceptedColumnCount);
    d.reducedText = counted(missing ? 0 : s.ReducedColumnCount);
    d.statusText = FinalColumnsText(s);
    d.missingNote = MissingColumnsNote(s);
    d.factorText = "0";
    if (s.ReducedColumnCount > 0) {
        d.representedShown = true;
        d.representedText = counted(s.RepresentedColumnCount);
        if (s.RepresentedColumnCount > 0) d.factorText = ReductionFactorText(s.RepresentedColumnCount, s.ReducedColumnCount);
    }
    // The cost is that of the columns held: none held costs nothing (the forecast's own cost is the
    // recount's, shown while signs are edited).
    s.SystemCostText = Midi::FormatCost(s.SystemColumnCount, price);
    // Taken before the "il 9" branch overwrites SystemCostText, so costText stays the cost of the
    // system's columns alone.
    d.costText = s.SystemCostText;
    if (s.Il9ColumnCount < 1) {
        d.il9ColumnsText = d.il9CostText = "0";
    } else {
        // Widened before the addition, so that two large 32-bit counts cannot overflow.
        const long long withIl9 = static_cast<long long>(s.Il9ColumnCount) + s.SystemColumnCount;
        s.SystemCostText = Midi::FormatCost(withIl9, price);
        d.il9ColumnsText = counted(withIl9);
        d.il9CostText = s.SystemCostText;
    }
    return d;
}

}  // namespace core::Avvio
