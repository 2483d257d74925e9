#pragma once
// The reduction of the expanded columns to a guarantee: a much smaller set of columns such that
// every expanded column (or, below 100 % coverage, a target number of them) is within
// ExpansionMode - 1 changed signs of a chosen one. Two algorithms: the batch reduction, which picks
// chosen columns among the expanded ones in moving batches of 2000, and the optimised reduction,
// which turns a candidate's sign at one match towards the uncovered columns around it.
//
// Both come twice: the plain walk that compares every pair of columns, kept as the reference, and
// the fast form used by the program, which finds the columns near a column by enumerating every
// column within the distance and looking each up in a hash of the expanded columns. The fast form
// reproduces the plain walk's row movements and ties, so both choose the same columns in the same
// order; the tests hold them to each other.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace core {
struct Program;
struct FinishDisplay;
struct ExpansionProgress;

namespace SwiluppoRid {

// Columns are packed as in SystemColumnStore: two bits a match, match 1 lowest, 1 "1", 2 "X", 3 "2".
struct ReductionSettings {
    int MatchCount = 14;
    int ExpansionMode = 2;           // 2 to 5: a chosen column covers those at distance below it
    float CoveragePercent = 100;     // below 100 the run ends once CoverageTarget columns are covered
    bool CollectStatistics = false;  // ShowPicchettoMode 1: sign statistics of the chosen columns
};

// The sign statistics of the chosen columns (the arrays of the current system of the same names).
struct ReductionStatistics {
    std::array<int32_t, 15> InterruptionCounts{};
    std::array<int32_t, 15> XSignCounts{};
    std::array<int32_t, 15> TwoSignCounts{};
    std::array<std::array<int32_t, 15>, 15> SignMixCounts{};
    bool operator==(const ReductionStatistics&) const = default;
};

struct ReductionProgress {
    int32_t CoveredCount = 0;
    int32_t ReducedColumnCount = 0;  // as the run last published it
    // The batch reduction after a full batch and the optimised one every 51st acceptance also
    // refresh the chosen count in the forecast window and the status bar.
    bool CountsToo = false;
};

// Called only at the documented points; no call per column.
struct ReductionHooks {
    std::function<void(const ReductionProgress&)> Progress;  // ShowReductionProgress
    std::function<void()> Yield;                             // the event loop runs once
    const int32_t* Stop = nullptr;                           // StopCalculation, read after a yield
};

struct [[nodiscard]] ReductionResult {
    std::vector<uint32_t> Chosen;  // the reduced system, in the order chosen
    int32_t CoveredCount = 0;      // expanded columns represented by it
    bool Stopped = false;          // a stop request ended the run: nothing of it counts
    ReductionStatistics Statistics;
};

// (columns + 1) / 100 * percent, rounded half to even: 999 columns at 90 % give 900.
int32_t CoverageTarget(std::size_t columnCount, float coveragePercent);
// Columns within `radius` changed signs of a column of `matches` matches, itself included.
long long BallSize(int matches, int radius);

ReductionResult ReduceInBatches(std::span<const uint32_t> columns, const ReductionSettings& settings, const ReductionHooks& hooks = {});
ReductionResult ReduceOptimised(std::span<const uint32_t> columns, const ReductionSettings& settings, const ReductionHooks& hooks = {});

// The plain walks, column against column over one sign byte a match.
ReductionResult ReferenceReduceInBatches(std::span<const uint32_t> columns, const ReductionSettings& settings,
                                         const ReductionHooks& hooks = {});
ReductionResult ReferenceReduceOptimised(std::span<const uint32_t> columns, const ReductionSettings& settings,
                                         const ReductionHooks& hooks = {});

// What the windows show during and after the reduction of the current system.
struct ReductionDisplayHooks {
    std::function<void(Program&, const ReductionProgress&)> Progress;  // bars and counts
    std::function<void(Program&)> Yield;
    std::function<void(Program&, const FinishDisplay&)> Finished;
};

// The bars and counts at one point of the run on the window that started it (ActiveConditionForm);
// nothing before the first column is covered. Condition editors draw only when they are open.
ExpansionProgress ShowReductionProgress(Program& program, const ReductionProgress& at);

// The reduction step of a run (the runner calls it after the expansion when ExpansionMode is above
// 1): reduces the current system's columns by the algorithm OptimizedReduction chooses and puts the
// reduced system in their place with its counts, factor, cost and statistics. A stop or a failure
// leaves the expanded columns, their counts and statistics as the expansion left them.
FinishDisplay RunReduction(Program& program, const ReductionDisplayHooks& hooks = {});

}  // namespace SwiluppoRid
}  // namespace core
