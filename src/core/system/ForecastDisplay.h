#pragma once
// The texts that the forecast window and the status bar show for the current system: the counts of
// the forecast, the guarantee, the reduction factor and the final columns.
#include <cstdint>
#include <string>

namespace core {
struct CurrentSystem;
struct ProgramSettings;

namespace Avvio {

struct ForecastSummary {
    int fixed = 0, doubles = 0, triples = 0;
    int32_t fullColumns = 1;  // 2 to the power of the doubles times 3 to the power of the triples
};
// Over matches 1..MatchCount: codes 1..3 fixed, 4..6 doubles, anything else a triple.
ForecastSummary CountForecast(const CurrentSystem& system);

// `Labba(7)`: the match count with its blank; a guarantee above 0 trimmed; "0" above MatchCount + 6.
std::string GuaranteeText(const CurrentSystem& system);
// `Labba(8)`: represented / reduced columns (the quotient worked out in double precision and kept
// in a float), at most two decimals after a comma, cut not rounded, always six characters. Every
// place that shows the factor (run end, reduction, recount) writes it through these.
std::string ReductionFactorText(int32_t represented, int32_t reduced);
std::string ReductionFactorText(float factor);
// The columns the system's counts record but memory does not hold: a system saved without its
// columns and opened again. 0 while memory holds what the counts say.
int32_t MissingColumnCount(const CurrentSystem& system);
// What the forecast window shows for such a system; empty when nothing is missing.
std::string MissingColumnsNote(const CurrentSystem& system);

// Panel 4 of the status bar: "Colonne finali = ", the accepted (or, after a reduction, the reduced)
// columns with their blank, " +" and the "il 9" columns with their blank. Columns that are not in
// memory are never counted: the panel then reads 0 and says why.
std::string FinalColumnsText(const CurrentSystem& system);

// What `Avvio.ShowColumnCounts` paints after the forecast: the column counts, the factor, the cost of
// the system's columns (none held costs "0") and the "il 9" totals. Sets `ColumnsGenerated` when the
// system holds columns and leaves the cost (with the "il 9" columns when there are any) in `SystemCostText`.
struct ColumnCountsDisplay {
    std::string fullColumnsText;   // Labba(1)
    std::string acceptedText;      // Labba(4)
    std::string reducedText;       // Labba(3)
    std::string eliminatedText;    // Labba(12): blanked
    bool representedShown = false; // Labba(9) keeps its text unless a reduction is in force
    std::string representedText;   // Labba(9)
    std::string factorText;        // Labba(8)
    std::string costText;          // Labba(2)
    std::string il9ColumnsText;    // Labba(11)
    std::string il9CostText;       // Labba(10)
    std::string statusText;        // panel 4 of the status bar
    std::string missingNote;       // MissingColumnsNote
};
ColumnCountsDisplay ShowColumnCounts(CurrentSystem& system, const ProgramSettings& settings);

}  // namespace Avvio
}  // namespace core
