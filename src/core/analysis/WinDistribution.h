#pragma once
// The win distribution of the window `Comfronto2`: every covered outcome classed by its top score t
// and by how many columns reach it (1, 2, 3, 4, or 5 for more than 4), with per class the outcomes
// and, for every score 0..t, the fewest and most columns that made it; then the grid rows that show
// the classes, and the text copy of the grid kept in the system's cache.
//
// One run serves every match count 3..14. The grid has a column for every score 14..1: score p in
// column 16 - p, the label in column 0, column 1 out of sight and the share in column 16.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/analysis/OutcomeScores.h"

namespace core::Comfronto2 {

inline constexpr int kBuckets = 5;  // 1..4 columns at the top score, 5 for more than 4
inline constexpr int kGridColumns = 17;
inline constexpr int kShareColumn = 16;
constexpr int ScoreColumn(int score) { return 16 - score; }
// A minimum that no outcome has lowered: above any count, so a class of many columns keeps its true
// minimum whatever its size.
inline constexpr int32_t kUnsetMinimum = INT32_MAX;

struct ClassTable {
    // [t][k] for t 1..14 and k 1..5; [t][k][p] for p 0..t. Index 0 of t and k is unused.
    std::array<std::array<int32_t, kBuckets + 1>, analysis::kMaxMatches + 1> ClassCount{};
    std::array<std::array<analysis::ScoreHistogram, kBuckets + 1>, analysis::kMaxMatches + 1> ClassMaxCounts{};
    std::array<std::array<analysis::ScoreHistogram, kBuckets + 1>, analysis::kMaxMatches + 1> ClassMinCounts{};

    ClassTable();
    // The class of an outcome scored `h` over n matches; an outcome whose columns all score 0 joins none.
    void Classify(const analysis::ScoreHistogram& h, int n);
    bool Occurred(int t, int k) const { return ClassCount[static_cast<std::size_t>(t)][static_cast<std::size_t>(k)] > 0; }
};

// The progress update comes when `ProgressTick` passes this: every 21st outcome at 13 matches, every
// 101st at 4 and 5 (and 3), every 11th at 14.
int ProgressThreshold(int matchCount);

struct [[nodiscard]] DistributionRun {
    ClassTable Classes;
    double OutcomeCount = 0;  // every outcome examined, those without a top score included
    int64_t CoveredOutcomeTotal = 0;
    analysis::WalkEnd End = analysis::WalkEnd::Failed;
};

// Called at every progress update with the bar's width in twips; the window yields there and
// answers false when the run was stopped.
using ProgressFn = std::function<bool(double progressWidth)>;

// The run over the system's columns. `progressTick` is the window's and keeps its remainder from one
// run to the next. `between` is called between the walk's steps that count no outcome; false stops
// the run there. `literal` takes the plain walk (tests hold the fast walk to it).
DistributionRun ComputeWinDistribution(std::span<const ForecastCode> forecast, int matchCount, const SystemColumnStore& columns,
                                       int32_t columnCount, int32_t& progressTick, const ProgressFn& progress,
                                       const analysis::StepFn& between = {}, bool literal = false);

// ---- the grid ------------------------------------------------------------------------------------

enum class RowKind { Band, Class, Totals };
struct GridRow {
    RowKind Kind = RowKind::Class;
    std::array<std::string, kGridColumns> Cells;
};
// Header texts of row 0: "14" .. "1" over the score columns, "Per%" over the share.
std::array<std::string, kGridColumns> HeaderTexts();
// The opening band, a row per class that occurred (t = N..1, then k = 5..1), the "Per.%" row and the
// closing band.
std::vector<GridRow> ResultRows(const ClassTable& classes, double outcomeCount, int matchCount);
// " 7" for one count, " 3-12" for a range: a sign blank before the first number only.
std::string CountText(int32_t lo, int32_t hi);
// "00.000": at least two whole digits, three decimals, a decimal comma.
std::string ShareText(double percent);

// ---- the cache -----------------------------------------------------------------------------------

using Table = decltype(CurrentSystem::WinDistributionTable);
// The largest grid kept, header included; a grid of more rows is shown but not stored.
inline constexpr std::size_t kStoredGridRows = 50;
// Rows 1..Rows-1 of the grid (Rows with the header) and the row count in cell (1, 0), whose grid
// cell is the opening band's empty label. A grid above kStoredGridRows stores nothing and leaves
// the table as it was.
void StoreResult(Table& table, const std::vector<GridRow>& rows);
// The rows stored, kinds and labels as they were; nothing when the table holds no valid result.
[[nodiscard]] std::optional<std::vector<GridRow>> RestoreResult(const Table& table);

}  // namespace core::Comfronto2
