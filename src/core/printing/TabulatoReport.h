#pragma once
// The system report of the "Stampa:" window: its first page (cost, boxes, summary of the counts),
// then each section the user ticked, in a fixed order, each from its own printer. A condition area
// adds its section by filling its entry of the table that `ReportSections()` returns; an entry left
// empty prints nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/printing/Tabulato.h"

namespace core {
struct Program;

namespace StampaTabulato {

// What one report run reads besides the current system.
struct ReportContext {
    std::string VersionText;
    bool Cancelled = false;  // CancelRequested: nothing is drawn
    // The listing of the system's rows, printed at the end when "Stampa Colonne" is ticked.
    ListingInput Listing;
    // ActiveQuadroList: entry 0 the count n, 1..n the active AND/OR boxes.
    std::array<int32_t, 21> ActiveQuadroList{};
    // The ranked sign-group codes of the picchetto rank file (matches 1-3, 4-6, 7-9, then the tail).
    std::array<std::vector<std::string>, 4> RankCodes;
    // Why the rank file, there, was refused (a run then ends with kErrRankFileMissing).
    std::string RankFileProblem;
};

// Error numbers a run ends with (ReportPrinterError shows the box).
inline constexpr int kErrRankFileMissing = 53;

// One section of the report: printed when `When` holds (the ticked boxes and the condition's own
// switch); `Print` draws it through PrintLine at the current position.
struct ReportSection {
    std::string Name;
    std::function<bool(const Program&, const ReportState&)> When;
    std::function<void(ReportState&, const Program&, const ReportContext&)> Print;
};
// The sections in report order, the conditions part first. Areas built later fill in their Print.
std::vector<ReportSection>& ReportSections();

// `ReportConditionNames`: the printed name of each condition slot 0..180, 20 characters each.
std::vector<std::string> ConditionNamesForReport();
// The reduction factor text: seven characters, two decimals cut, with ','.
std::string FactorText(float factor);
// ReportFullColumnCount: 3 for every triple of the forecast, 2 for every double.
int32_t FullColumnCount(const Program& program);
struct ForecastCounts { int Fixed = 0, Doubles = 0, Triples = 0; };
ForecastCounts CountForecast(const Program& program);

// Reads the ranked codes of <DataFolder>ter.ter for 12 to 14 matches (nothing below): the three
// triple blocks and the tail of the count in play, each value the text it is in its field. False
// when the file is missing or ends before the last of them.
[[nodiscard]] bool ReadRankCodes(const Program& program, ReportContext& context);

// `PrintSystemReport`: the first page, then every chosen section. Returns 0, or the error number
// that ended the report (the lines drawn so far stay in the document). The cost of the columns to
// pay is left in the system's SystemCostText, the one shared field the report writes.
[[nodiscard]] int PrintSystemReport(ReportState& s, Program& program, ReportContext& context);

// `MatchRowLabels` of the report: the numbers of the slip rows in play (FormulaRows), in order, for
// the match lines 1..15; lines past the rows in play stay blank.
void FillMatchRowLabels(ReportState& s, const Program& program);

}  // namespace StampaTabulato
}  // namespace core
