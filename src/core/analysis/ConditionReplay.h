#pragma once
// The performance of the conditions over the archive: every archived winning column of the contest
// selection is measured against the conditions in play with the expansion's own tests, and each
// failure is counted on the condition that caused it instead of dropping the column; beside it, how
// many matches the forecast would have covered on each contest.
//
// The replay reads the system and never writes it: the limits a run opens (box maxima of 0, link
// totals without links) are opened on the run's own copies, and the statistics of the expanded
// columns are left alone.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/conditions/EditorStatistics.h"
#include "core/engine/Expansion.h"

namespace core {
struct Program;
}

namespace core::RendimentoCondizione {

inline constexpr int kConditionNumbers = 151;  // condition numbers 0..150
using ConditionNames = std::array<std::string, kConditionNumbers>;

// The names of the rows of the results grid by condition number; numbers without a name are left
// as they were.
void BuildConditionNameTable(ConditionNames& names);

// Codes of the summary rows in the results grid's column 3.
inline constexpr int32_t kQuadriRowCode = 500;
inline constexpr int32_t kLevelRowCode = 501;
inline constexpr int32_t kLinkRowCode = 502;
inline constexpr int32_t kFrameRowCode = 503;

// The six counters of the composite rows.
enum CompositeRow : int { QuadriRow, LinkRow, LinkExcessRow, WrongLinksRow, PointFrameRow, WrongFramesRow, kCompositeRows };

struct ReplayTally {
    std::array<int32_t, kConditionNumbers> ConditionWrongCounts{};
    std::array<int32_t, 41> LevelWrongCounts{};     // by level 1..40
    std::array<int32_t, 41> LevelSumWrongCounts{};  // by row of LevelSumMatrix 1..40
    std::array<int32_t, kCompositeRows> CompositeWrongCounts{};
    int32_t ReplayedResultCount = 0;
    int32_t AllConditionsPassedCount = 0;
    // By the number of matches the forecast covers, 0..14.
    std::array<int32_t, 15> ForecastHitCounts{}, ForecastHitDelays{}, ForecastHitGaps{}, ForecastHitMaxDelays{};
    int32_t RemainingResults = 0;
    int32_t ContestCount = 0;  // ArchiveContestCount when the replay began
};

// One replay: the run tables built once from the system, then one archived result at a time.
class ReplayRun {
public:
    // `environment` holds the rank files, picchetto and delays the expansion reads.
    ReplayRun(const CurrentSystem& system, const ExpansionEnvironment& environment, int32_t archiveContestCount);

    // One archived result: the sign characters of its line (columns 16 on). Characters other than
    // the signs 1, 2 and 4 are no result, and so are the matches past the match count.
    void ReplayResult(std::string_view signs);

    const ReplayTally& Tally() const { return tally_; }
    const ExpansionInputs& Inputs() const { return in_; }

private:
    void Fail(int condition);
    void TestWholeConditions();
    void TestFilterColumns();
    void TestClosingChecks();

    ExpansionInputs in_;
    EvaluatorRegisters r_;
    ExpansionTallies t_;
    ReplayTally tally_;
    bool failed_ = false;
};

// ---- what the window shows ---------------------------------------------------------------------

struct ResultRow {
    std::string Name;
    int32_t Wrong = 0;
    int32_t Right = 0;
    int32_t Code = 0;
};
// The results grid below its header: the active conditions by number (126 never), then the boxes,
// levels, level sums, links and points frames in use.
std::vector<ResultRow> ResultRows(const ReplayRun& run, const std::array<std::string, 51>& levelLabels);

struct HitRow {
    std::string Value;         // "0 =", "1 =", ...
    std::string Outings;       // "Usciti"
    std::string Frequency;     // "Frequenza"
    std::string Delay;         // "Ritardo"
    std::string LongestDelay;  // "Rit.Max"
    std::string Cycle;         // "Ciclo", four characters
    conditions::CycleColour Colour = conditions::CycleColour::Black;
};
// One row per number of covered matches 0..matchCount.
std::vector<HitRow> HitRows(const ReplayTally& tally, int matchCount);
// The text under the results grid.
std::string PassedText(int32_t allConditionsPassed);

// ---- the whole replay on the program -----------------------------------------------------------

struct [[nodiscard]] ReplayOutcome {
    enum class End { Done, RankFileShort, Failed };
    End Result = End::Failed;
    ReplayTally Tally;
    std::vector<ResultRow> Rows;
    std::vector<HitRow> Hits;
    std::string Passed;
};
// Reads the rank files of the data folder and the archive selection. RankFileShort: a rank file
// ends early (the picchetto notice is due); Failed: anything else went wrong (a missing file, a
// damaged table) and nothing is to be shown.
ReplayOutcome ReplayConditionsOnArchive(const Program& program);

// The picchetto notice of a rank file cut short.
NoticeText RankFileNotice();

// ---- the editor a row of the results grid opens ------------------------------------------------

struct EditorChoice {
    std::string_view Window;
    std::optional<int> ConditionToEdit;  // nullopt leaves it as it was
    int FirstRow = 0;                    // the rule row the editor selects first
};
// Nothing for a number without an editor here: 0, 98, 99, 100, 124 to 134 (125 included), and the
// other numbers without a name.
[[nodiscard]] std::optional<EditorChoice> EditorForRow(int number);

}  // namespace core::RendimentoCondizione
