#pragma once
// "Futuro": the conditions on the picchetto rank of the column's sign combination on the three
// terzine of matches 1-9 and on the last group, and on the total of those four ranks. A stored cell
// names a rank, not a combination: rank r is whatever combination the current picchetto puts at r.
// The window edits the shared tables in place; the session keeps the copy taken at opening.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/conditions/EditorStatistics.h"
#include "core/system/CurrentSystem.h"

namespace core {
struct Program;
}

namespace core::Futuro {

inline constexpr int kGroups = 4;       // 1..3 the terzine, 4 the last group
inline constexpr int kTotalKind = 115;  // the total sum
inline constexpr int kLargestTotal = 324;
inline constexpr int kLargestRank = 243;
constexpr int KindOf(int group) { return 110 + group; }

// The last group follows the match count and the block the rank file writes for it: the cinquina
// of matches 10-14 at 14, the quartina 10-13 at 13, the terzina 10-12 at 12, the quartina 7-10 at
// 10; no last group at any other count (Size 0).
struct GroupShape {
    int Size = 0;        // combinations (ranks)
    int FirstMatch = 0;  // the group's first match
    int Signs = 0;       // matches in the group
};
GroupShape ShapeOf(int group, int matchCount);
// The caption of the last group's frame and tab heading; empty when the count has no last group.
std::string LastGroupCaption(int matchCount);
// The heading of the combination column for the shown group: "Terzina", "Quartina", "Cinquina".
std::string CombinationHeading(int group, int matchCount);
// The caption of group 1..3.
std::string TerzinaCaption(int group);

// The 41 items of this window's level list (a few items carry a blank more than elsewhere).
const std::array<std::string, 41>& LevelItems();

// "1", "X", "2" per digit; any other digit shows itself (a code 0 shows "0").
std::string SignLabel(int32_t code);

// The code at each rank, per group: Order[g][r] for r 1..size (index 0 unused); codes missing from
// the file read 0.
struct RankTables {
    std::array<std::vector<int32_t>, kGroups + 1> Order;
};
// ter.ter one value a line (RankFileValues): 39 values skipped (the sign order), then the three
// terzine and the last group's block; a value that fails, a blank line among them, leaves its own
// rank 0 and the reading goes on, and a file that ends early leaves the ranks after its end 0.
// `problem` (when given) says why a file that is there was refused; the tables then stay empty.
RankTables ReadTerzineFile(const std::filesystem::path& terFile, int matchCount, std::string* problem = nullptr);
RankTables ReadTerzineFile(const Program& program, std::string* problem = nullptr);

// The code of a column's group (SignBits indexed by match number, as the registers keep them) and its rank
// (0 when the table does not hold it).
int32_t GroupCode(std::span<const int32_t> singles, int group, int matchCount);
int RankOf(const RankTables& tables, int group, int32_t code);
// The measures the distributions count: the rank of a group, the total of the four ranks.
conditions::ColumnMeasure GroupRankMeasure(const RankTables& tables, int group, int matchCount);
conditions::ColumnMeasure TotalSumMeasure(const RankTables& tables, int matchCount);

// True when a sign of the combination (a label character) is one the match's forecast excludes; a
// character that is no sign counts as excluded.
bool OutsideForecast(std::span<const ForecastCode> forecast, int group, int matchCount, int32_t code);

// ---- statistics over the archive selection ----
// An archive line longer than 30 characters carries the four group ranks of its winning column
// from its 31st character, six characters each. Field 1..4 is a group, 0 the sum of all four.
int32_t ArchiveRankField(std::string_view line, int field);
struct RankFigures {
    int32_t Contests = 0;
    std::vector<conditions::ValueFigures> Values;  // index = rank or total sum (0 unused)
};
// The figures of values 1..lastValue of a field; frequencies cut to five characters when `cut`.
// nullopt when a field holds a value beyond the counting table (the statistics end quietly).
[[nodiscard]] std::optional<RankFigures> ArchiveRankFigures(std::span<const std::string> lines, int field, int lastValue, bool cutFrequency);
[[nodiscard]] std::optional<RankFigures> ArchiveRankFigures(const Program& program, int field, int lastValue, bool cutFrequency);

// "Frequenza" of a distribution: columns / count in the ratio format, 0 when the count is 0.
std::string DistributionFrequency(int64_t columns, int32_t count);

// The total-sum grid's rows (value, "Usciti", "Frequenza", "Ritardo", "Rit.Max", "Ciclo") sorted by
// value, then by `column`: descending when its direction is 0 (which then becomes 1), ascending
// otherwise (back to 0).
using TotalRow = std::array<std::string, 6>;
void SortTotalRows(std::vector<TotalRow>& rows, int column, std::array<int, 6>& directions);
// A cell's number as the grid shows it (thousands dots, decimal comma); empty or no number: 0.
double CellNumber(const std::string& text);

class Session {
public:
    Session(Program& program, int lastGroupSize);

    int size(int group) const;  // 27, or the last group's size
    int cell(int group, int rank) const;
    void setCell(int group, int rank, int state);
    bool active(int kind) const;
    void setActive(int kind, bool on);
    int level(int group) const;
    void setLevel(int group, int level);
    bool inUse(int group) const;  // a cell above 0
    bool hasRecovery(int group) const;
    bool totalInUse() const;

    // "Cancella": every rank off, no level, switched on.
    void clearGroup(int group);
    // For an immediate run: empty kinds take no part; endRun gives the activations back.
    void prepareRun();
    void endRun();
    // "OK", step one: the group to show for a recovery without a level (the scan's last finding).
    [[nodiscard]] std::optional<int> missingLevelGroup() const;
    // "OK": empty kinds off, levels of groups without recovery cleared; true when anything differs
    // from the copy taken at opening.
    bool keep();
    // "Annulla": the copy back.
    void restore();

    bool pending = false;  // PendingCalculation
    bool columnsRecalculated = false;

private:
    int32_t& at(int group, int rank);
    Program& program_;
    int lastSize_;
    std::array<std::array<int32_t, kLargestRank + 1>, kGroups + 1> savedCells_{};
    std::array<uint8_t, 6> savedActive_{}, savedLevels_{}, runActive_{};
    int32_t savedChoice1_ = 0, savedChoice2_ = 0;
};

}  // namespace core::Futuro
