#pragma once
// The value-grid condition editors: conditions that measure one whole number per column and keep,
// for every value, whether a column with it is rejected, accepted or accepted and counted on a
// level. One editor frame serves every such condition, configured by the table of kinds below;
// the measures of the picchetto conditions and the archive statistics of the frame live here too.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/PicchettoRanks.h"
#include "core/conditions/EditorStatistics.h"
#include "core/forecast/PicchettoDeviation.h"
#include "core/engine/Runner.h"
#include "core/system/CurrentSystem.h"

namespace core {
struct Program;
}

namespace core::conditions {

enum class ValueGridId : uint8_t { CondizPicchetto, CondizPiccDue, DistanzaPicchetto, CondizRitardi };

struct ValueStatRow;

// An archive line's value for a condition of a window: kNotContest skips the line, kBadValue ends
// the statistics (the figures gathered so far are dropped).
inline constexpr int32_t kNotContest = -1;
inline constexpr int32_t kBadValue = -2;

struct ValueGridKind {
    ValueGridId id = ValueGridId::CondizPicchetto;
    const char* window = "";   // the window's name
    const char* caption = "";  // the window caption
    ConditionForm form = ConditionForm::Pronostico;
    int conditions = 1;        // above 1: a kind grid picks the condition the value grid shows
    int firstCondition = 0;    // ConditionActive / ConditionLevels index of condition 0
    int firstValue = 0, lastValue = 0;  // the values the window sets, clears and fills
    int gridRows = 0, gridCols = 0;     // value grid with its header row and column
    int firstCellValue = 0;             // the value of cell (1, 1); row by row, gridCols - 1 a row
    std::array<int, 2> headerColours{};
    bool reachableRange = true;  // false: no mask, every cell in state 0 is black
    bool fillButtons = true;     // P, D, R, T, "Cancella", SB, TC
    bool stopButton = false;     // "Ann.Calcolo"
    bool activationFromBoxes = true;  // after each run: from the boxes (else the value before the run)
    // Statistics: the values with a row, whether they need 13 matches, the archive while running.
    int statsFirst = 0, statsLast = 0;
    bool statsFollowMatchCount = false;  // offered at every match count (was 13 only)
    bool archiveDuringRun = true;
    int minContestLength = 31;        // archive lines shorter than this are not contests
    bool frequencyFromCountedLines = true;  // else ArchiveContestCount
    std::array<const char*, 4> rowLabels{};
    std::array<const char*, 4> statisticsCaptions{};
    int minHeight = 0, minWidth = 0, statsWidth = 0;  // twips
    int helpTopic = 0;
    // The condition's cells in the shared tables.
    std::span<uint8_t> (*cells)(CurrentSystem&, int condition) = nullptr;
    // The value of one archive line (kNotContest, kBadValue or the value).
    int32_t (*archiveValue)(std::string_view line, int condition) = nullptr;
    // Kinds whose value of a contest depends on the contests before it compute the whole archive
    // statistics at once (nullopt: the selection cannot be read); they then need no archiveValue.
    std::optional<std::vector<ValueStatRow>> (*archiveRows)(const Program&, int condition) = nullptr;
    const char* kindGridName = "MSFlexGrid2";  // the list of the window's conditions
    bool topDelays = false;    // the Top Picchetti frame of the delay rankings
    bool sumHint = false;      // the count label tells how many system columns no cell holds
};

const std::vector<ValueGridKind>& ValueGridKinds();
// The kind of a window by its name, or nullptr.
const ValueGridKind* ValueGridKindFor(std::string_view window);

// Value of cell (r, c) of the value grid, r and c from 1.
inline int CellValue(const ValueGridKind& k, int r, int c) { return (r - 1) * (k.gridCols - 1) + (c - 1) + k.firstCellValue; }

// ---------------------------------------------------------------- the editing session

enum class FillScope : uint8_t { Reachable /* "SB" */, All /* "TC" */ };
enum class FillButton : uint8_t { Even, Odd, Rest, All, Clear };

class ValueGridSession {
public:
    // Takes the saved copy of the window's conditions and activates the empty inactive ones.
    ValueGridSession(Program& program, const ValueGridKind& kind);

    const ValueGridKind& kind() const { return kind_; }
    int conditionId(int condition) const { return kind_.firstCondition + condition; }
    int state(int condition, int value) const;
    void setState(int condition, int value, int state);
    int level(int condition) const;
    void setLevel(int condition, int level);
    bool active(int condition) const;
    void setActive(int condition, bool on);
    bool anySet(int condition) const;
    bool anyRecovery(int condition) const;

    // The reachable range of the shown condition; highest 0 reaches nothing.
    void setRange(int lowest, int highest);
    int lowest() const { return lowest_; }
    int highest() const { return highest_; }
    bool reachable(int value) const { return highest_ > 0 && value >= lowest_ && value <= highest_; }
    // A value in the fill scope (the "SB" test includes highest > 0).
    bool inScope(int value) const { return scope == FillScope::All || reachable(value); }

    // The state a set action gives: 1 accepted, 2 recovery.
    int newState() const { return recoveryMode ? 2 : 1; }
    // A header click or key over `values`: set (true) or clear; the clear of a header column tests
    // only lowest <= v <= highest (`rowClear`).
    void applyToValues(int condition, std::span<const int> values, bool set, bool rowClear = false);
    void fill(int condition, FillButton button);
    // " Azzera condizione ": cells and level 0; the activation stays as the box shows it.
    void clear(int condition);

    // "OK": the first condition after `after` with a recovery cell and no level.
    [[nodiscard]] std::optional<int> firstMissingLevel(int after = -1) const;
    // "OK": empty conditions inactive, levels of conditions without recovery 0; true when anything
    // that counts differs from the saved copy.
    bool keep();
    // "Annulla" and the close box: the saved copy back.
    void restore();

    FillScope scope = FillScope::All;
    bool recoveryMode = false;
    bool changed = false;
    bool expandedDuringEdit = false;

private:
    Program& program_;
    const ValueGridKind& kind_;
    std::vector<std::vector<uint8_t>> savedCells_;
    std::vector<uint8_t> savedLevels_, savedActive_;
    int lowest_ = 0, highest_ = 0;
};

// ---------------------------------------------------------------- the picchetto measures

// Per match 1..14: the sign codes (1, 2, 4) of the base, variant and surprise sign.
using SignOrderTable = std::array<std::array<uint8_t, 3>, paths::kMaxMatchCount + 1>;
// Matches 1 to 13 from the rank file (its first 39 numbers); a match the file does not give (the
// 14th, or all of them when the file is missing or short) is ordered from the picchetto itself,
// as the rank file orders them. `fromFile` tells whether the file gave matches 1 to 13; `problem`
// (when given) says why a file that is there was refused (it is then ordered as a missing one).
SignOrderTable ReadSignOrder(const std::filesystem::path& rankFile, const Picchetto& picchetto, int matchCount,
                             bool* fromFile = nullptr, std::string* problem = nullptr);
SignOrderTable ReadSignOrder(const Program& program, std::string* problem = nullptr);

struct PicchettoSums {
    int32_t Base = 0, Variant = 0, Surprise = 0;
    int32_t Total() const { return Base + Variant + Surprise; }
    int32_t Of(int kind) const { return kind == 1 ? Base : kind == 2 ? Variant : kind == 3 ? Surprise : Total(); }
};
// B, V and S: the sums of the base, variant and surprise percentages over the matches.
PicchettoSums ExtremeSums(const SignOrderTable& order, const Picchetto& picchetto, int matchCount);
// The reachable range of a kind 1..4: 0..B, 0..V, 0..S, S..B.
std::pair<int, int> SumRange(const PicchettoSums& extremes, int kind);
// The sums of a column (`signs`[m - 1] the SignBits of match m); a sign other than 1 or X counts as 2.
PicchettoSums ColumnSums(std::span<const uint8_t> signs, const SignOrderTable& order, const Picchetto& picchetto, int matchCount);

// PicchettoRankSum of a column.
int32_t PicchettoRankSum(std::span<const uint8_t> signs, const PicchettoRankTable& ranks, int matchCount);
// The smallest and largest rank sum of the forecast's columns; (1, 500) when it cannot be formed.
std::pair<int, int> RankSumRange(const PicchettoRankTable& ranks, std::span<const ForecastCode> forecast, int matchCount);

// The distance of a column from the base column, 0..500; -1 when the picchetto gives no scale
// (a deviation total of 0). `signIndex`[m - 1] is 0 none, 1 "1", 2 "X", 3 "2".
int32_t MeasurePicchettoDistance(std::span<const uint8_t> signIndex, const PicchettoDeviationTable& table, int matchCount);

// ---------------------------------------------------------------- statistics

struct ValueStatRow {
    int32_t Outings = 0;
    std::string Frequency;  // "###0.00"
    int32_t Delay = 0;
    int32_t LongestDelay = 0;
    std::string Cycle;      // "##,##0.00" cut to four characters
    CycleColour Colour = CycleColour::Black;
};
// Both passes of the archive statistics over the selection's lines: row i is value statsFirst + i.
// nullopt when a line's value is out of range.
[[nodiscard]] std::optional<std::vector<ValueStatRow>> ComputeValueGridArchive(std::span<const std::string> lines, const ValueGridKind& kind,
                                                                 int condition, int32_t archiveContestCount);
// The window's value of one system column for a condition; -1 when it has none.
int32_t SystemColumnValue(const Program& program, const ValueGridKind& kind, int condition, std::span<const uint8_t> signs,
                          const SignOrderTable& order);
// Counts by value 0..lastValue over the system's columns 1..SystemColumnCount.
std::vector<int32_t> CountSystemColumnValues(const Program& program, const ValueGridKind& kind, int condition);
// The system's columns whose value lies above `limit` (where the table has no cell).
int32_t CountSystemColumnsAbove(const Program& program, const ValueGridKind& kind, int condition, int32_t limit);

// The date of a printed snapshot, "dddd d mmmm  yyyy" in Italian: "lunedì 14 dicembre  2026".
std::string PrintDateText(int year, int month, int day);

// ---------------------------------------------------------------- the distance window's debug column

inline constexpr std::string_view kDebugColumnFile = "top5/topingiocosr.tx3";
// `DebugColumn`(1..14), entries 0..3 (0 none, 1 "1", 2 "X", 3 "2").
using DebugColumn = std::array<uint8_t, paths::kMaxMatchCount + 1>;
// Reads MatchCount numbers; a missing or short file stops there (what was read stays); above 3 is 3.
// `problem` (when given) says why a file that is there was refused.
void LoadDebugColumn(const std::filesystem::path& programFolder, int matchCount, DebugColumn& column, std::string* problem = nullptr);
[[nodiscard]] bool SaveDebugColumn(const std::filesystem::path& programFolder, const DebugColumn& column);
// The next sign on Space / left button: none -> 1 -> X -> 2 -> 1; the previous on "-".
uint8_t NextDebugSign(uint8_t sign);
uint8_t PreviousDebugSign(uint8_t sign);
// "Fascia Per%   278"
std::string DebugBandText(int32_t distance);

}  // namespace core::conditions
