/*
 * Measures and judges a complete column, mostly by reusing the windowed evaluators. The wrappers
 * point the registers at a shared table whose rows all span the whole column, run the evaluator
 * and put the borrowed registers back, leaving the measure for the caller. Position sums, team
 * points and sign figures read the column's signs directly. At the end, CompileTopFivePlusFive
 * gathers the chosen slots and limits into a plan, and RankColumnInTopFivePlusFive measures those
 * slots on each column, tallies the ranks they hit and sets the verdict.
 */
#include "core/engine/WholeColumn.h"

#include <algorithm>
#include <memory>

#include "core/engine/Evaluators.h"

namespace core::CondizioniSvil {
namespace {

// A whole-column measure is the windowed measure over the window Passo 1, Da 1, A MatchCount: one
// condition table per match count, every row that window, built once.
const ConditionTableRows& WholeColumnTable(int matchCount) {
    // A function-local static is initialised once even when several threads arrive together, and
    // the tables are only read afterwards, so threads can share them.
    static const auto tables = [] {
        auto t = std::make_unique<std::array<ConditionTableRows, paths::kMaxMatchCount + 1>>();
        for (int n = 0; n <= paths::kMaxMatchCount; ++n)
            for (ConditionRow& row : (*t)[static_cast<std::size_t>(n)]) {
                row[kCellPasso] = 1;
                row[kCellDa] = 1;
                row[kCellA] = n;
            }
        return t;
    }();
    return (*tables)[static_cast<std::size_t>(std::clamp(matchCount, 0, paths::kMaxMatchCount))];
}

// Runs a windowed evaluator over the whole column and gives back the registers it must not touch.
// `slot` is the row it reads (only the even/odd runs tell their variant by it).
template <class Evaluate>
void OverColumn(EvaluatorRegisters& r, int32_t slot, Evaluate evaluate) {
    const ConditionTableRows* table = r.ConditionTable;
    const int32_t savedSlot = r.CurrentConditionSlot;
    // ConditionStep is not set here, yet it is put back as well, so whatever the evaluator writes
    // there does not reach the caller.
    const int32_t savedStep = r.ConditionStep;
    r.ConditionTable = &WholeColumnTable(r.MatchCount);
    r.CurrentConditionSlot = slot;
    evaluate(r);
    r.ConditionTable = table;
    r.CurrentConditionSlot = savedSlot;
    r.ConditionStep = savedStep;
}

}  // namespace

// Row 1 will do for every wrapper in the list, since all rows of the table hold the same window.
#define VREL_OVER_COLUMN(Name, Windowed) \
    void Name(EvaluatorRegisters& r) { OverColumn(r, 1, Windowed); }

VREL_OVER_COLUMN(CountSignOverColumn, CountSignInWindow)
VREL_OVER_COLUMN(CountInterruptionsOverColumn, CountInterruptionsInWindow)
VREL_OVER_COLUMN(CountTriplePatternsOverColumn, CountTriplePatternsInWindow)
VREL_OVER_COLUMN(CountQuadPatternsOverColumn, CountQuadPatternsInWindow)
VREL_OVER_COLUMN(CountFourEqualOverColumn, CountFourEqualInWindow)
VREL_OVER_COLUMN(CountTwoEqualOverColumn, CountTwoEqualInWindow)
VREL_OVER_COLUMN(CountThreeSignFivesOverColumn, CountThreeSignFivesInWindow)
VREL_OVER_COLUMN(CountThreeSignFoursOverColumn, CountThreeSignFoursInWindow)
VREL_OVER_COLUMN(CountTwoSignFivesOverColumn, CountTwoSignFivesInWindow)
VREL_OVER_COLUMN(CountTwoSignFoursOverColumn, CountTwoSignFoursInWindow)
VREL_OVER_COLUMN(CountTwoSignThreesOverColumn, CountTwoSignThreesInWindow)
VREL_OVER_COLUMN(MeasureDirectVortexOverColumn, MeasureDirectVortexInWindow)
VREL_OVER_COLUMN(MeasureInverseVortexOverColumn, MeasureInverseVortexInWindow)
VREL_OVER_COLUMN(SumLongestRunsOverColumn, SumLongestRunsInWindow)
VREL_OVER_COLUMN(CountDipolesOverColumn, CountDipolesInWindow)
VREL_OVER_COLUMN(CountParallelsOverColumn, CountParallelsInColumn)
VREL_OVER_COLUMN(CountPairPatternsOverColumn, CountPairPatternsInWindow)
VREL_OVER_COLUMN(CountDistinctPairsOverColumn, CountDistinctPairsInWindow)
VREL_OVER_COLUMN(CountDistinctTriplesOverColumn, CountDistinctTriplesInWindow)
VREL_OVER_COLUMN(CountDistinctQuadsOverColumn, CountDistinctQuadsInWindow)
VREL_OVER_COLUMN(CountSymmetriesOverColumn, CountSymmetriesInColumn)
VREL_OVER_COLUMN(MaxDistanceOfSignOverColumn, MaxDistanceOfSignInWindow)
VREL_OVER_COLUMN(CountSignRunStartsOverColumn, CountSignRunStartsInWindow)
VREL_OVER_COLUMN(CountRepeatedGroupsOverColumn, CountRepeatedGroupsInColumn)
VREL_OVER_COLUMN(CountSingleFiguresOverColumn, CountSingleFiguresInWindow)
VREL_OVER_COLUMN(CountAllSingleFiguresOverColumn, CountAllSingleFiguresInWindow)
VREL_OVER_COLUMN(CountDoubleFiguresOverColumn, CountDoubleFiguresInWindow)
VREL_OVER_COLUMN(CountAllDoubleFiguresOverColumn, CountAllDoubleFiguresInWindow)
VREL_OVER_COLUMN(CountTripleFiguresOverColumn, CountTripleFiguresInWindow)
VREL_OVER_COLUMN(CountAllTripleFiguresOverColumn, CountAllTripleFiguresInWindow)
#undef VREL_OVER_COLUMN

void CountEvenOddRunsOverColumn(EvaluatorRegisters& r) {
    // The windowed count tells even from odd by its slot (2, 3); here ConditionSign does.
    const int32_t selector = r.ConditionSign;
    if (selector != 2 && selector != 3) {
        // Any other selector gives a measure of 0, so no value from an earlier evaluator is left
        // in the register.
        r.ConditionMeasure = 0;
        return;
    }
    // The selector becomes the row number. Rows 2 and 3 hold the same window as row 1, so it
    // changes the variant and not the range.
    OverColumn(r, selector, CountEvenOddRunsInWindow);
}

namespace {
int MatchesOf(const EvaluatorRegisters& r) { return std::clamp(r.MatchCount, 0, paths::kMaxMatchCount); }
}  // namespace

// Adds the 1-based match numbers where the sign stands: at matches 3 and 7 the sum is 10. A sign
// that does not occur gives 0.
int32_t SumOfSignPositions(const EvaluatorRegisters& r, int32_t sign) {
    int32_t sum = 0;
    for (int m = 1; m <= MatchesOf(r); ++m)
        if (r.ColumnSingles[static_cast<std::size_t>(m)] == sign) sum += m;
    return sum;
}

int32_t LastSignPositionSum(int matchCount) {
    const int n = std::clamp(matchCount, 0, paths::kMaxMatchCount);
    // The largest sum arises when one sign fills the column: 1 + ... + n. That is 91 for 13
    // matches and 105 for 14; shorter columns still report 91.
    return std::max(91, n * (n + 1) / 2);
}

int32_t TeamPointsScore(const EvaluatorRegisters& r, std::span<const uint8_t> marks, VoidResult voidResult) {
    const bool voidScores = voidResult == VoidResult::Scores;
    int32_t points = 0;
    // Entry 0 of `marks` is not used. The smaller limit protects against a short span; an empty
    // one gives -1, so the loop does not run and the score is 0.
    const int last = std::min<int>(MatchesOf(r), static_cast<int>(marks.size()) - 1);
    for (int m = 1; m <= last; ++m) {
        const int32_t sign = r.ColumnSingles[static_cast<std::size_t>(m)];
        switch (marks[static_cast<std::size_t>(m)]) {
            case 1: points += sign == 1 ? 2 : sign == 2 ? 1 : 0; break;
            case 2: points += sign == 4 ? 2 : sign == 2 ? 1 : 0; break;
            // Mark 3 scores 2 for any sign; a match without a sign, held as 0, scores only when
            // voidScores is set. Marks 1, 2, 3 against signs 1, 2, 0 give 2 + 1 + 0 = 3 points, or
            // 5 with it.
            case 3: points += sign != 0 || voidScores ? 2 : 0; break;
            default: break;
        }
    }
    return points;
}

SignFigures ColumnSignFigures(const EvaluatorRegisters& r) {
    SignFigures f;
    std::array<int32_t, 3> run{};
    for (int m = 1; m <= MatchesOf(r); ++m) {
        const int32_t sign = r.ColumnSingles[static_cast<std::size_t>(m)];
        // Anything but a single sign maps to -1, which matches none of the three and so ends all
        // their runs.
        const int k = sign == 1 ? 0 : sign == 2 ? 1 : sign == 4 ? 2 : -1;
        for (std::size_t j = 0; j < 3; ++j) {
            if (static_cast<int>(j) != k) {
                run[j] = 0;
                continue;
            }
            ++f.Count[j];
            // The run grows before it is compared. Signs 1, 1, 2, 1 give counts 3, 1, 0 and
            // longest runs 2, 1, 0.
            f.LongestRun[j] = std::max(f.LongestRun[j], ++run[j]);
        }
    }
    return f;
}

// Numbers the possible pairs (c1, cX) from 1, with cX running fastest; 0 means the pair cannot
// occur. For 13 matches, (0,0) is 1, (0,13) is 14, (1,0) is 15 and (13,0) is 105, the last.
int32_t FormulaIndex(int matchCount, int32_t c1, int32_t cX) {
    if (c1 < 0 || cX < 0 || c1 + cX > matchCount) return 0;
    int32_t index = 1 + cX;
    // Each smaller number m of ones takes up matchCount + 1 - m indices, because cX can then run
    // from 0 to matchCount - m.
    for (int m = 0; m < c1; ++m) index += matchCount + 1 - m;
    return index;
}

int32_t MeasureSlotOverColumn(EvaluatorRegisters& r, int slot) {
    // The -1 tells the ranking to pass over the slot, so it must stay distinct from a real measure
    // of 0.
    if (slot < 1 || slot > 97 || slot == 6 || slot == 7) return -1;
    const ConditionTableRows* table = r.ConditionTable;
    const int32_t savedStep = r.ConditionStep;
    r.ConditionTable = &WholeColumnTable(r.MatchCount);
    // Every slot's registers are those of its windowed twin, whose slot table sets them alike.
    const int32_t value = MeasureSlot(r, slot);
    r.ConditionTable = table;
    r.ConditionStep = savedStep;
    return value;
}

}  // namespace core::CondizioniSvil

namespace core {

TopFivePlusFivePlan CompileTopFivePlusFive(const CurrentSystem& system) {
    TopFivePlusFivePlan plan;
    for (int s = 1; s <= 97; ++s) {
        if (s == 6 || s == 7) continue;
        const uint8_t selected = system.TopFivePlusFiveSelected[static_cast<std::size_t>(s)];
        // The list receives the stored value, not the index `s`, and the ranking later uses that
        // value as the slot to measure.
        if (selected != 0) plan.Slots.push_back(selected);
    }
    plan.ranks = system.TopFivePlusFiveRanks;
    plan.rankMin = system.TopFivePlusFiveRankMin;
    plan.rankMax = system.TopFivePlusFiveRankMax;
    plan.totalMin = system.TopFivePlusFiveTotalMin;
    plan.totalMax = system.TopFivePlusFiveTotalMax;
    return plan;
}

namespace CondizioniSvil2 {

// Counts only the first rank that holds the measure. If ranks 1 and 3 both hold 4, a measure of 4
// raises rank 1 alone; a measure found in no rank raises nothing.
void TallyTopRank(std::array<int32_t, 11>& rankCounters, const std::array<uint8_t, 11>& featureRanks, int32_t measure) {
    for (std::size_t rank = 1; rank <= 10; ++rank) {
        if (featureRanks[rank] == measure) {
            ++rankCounters[rank];
            return;
        }
    }
}

TopRankResult RankColumnInTopFivePlusFive(EvaluatorRegisters& r, const TopFivePlusFivePlan& plan) {
    TopRankResult result;
    for (const uint8_t slot : plan.Slots) {
        const int32_t value = CondizioniSvil::MeasureSlotOverColumn(r, slot);
        if (value < 0) continue;
        r.ConditionMeasure = value;
        // The ranks are stored by feature, so the slot is translated before its row is looked up.
        r.CurrentConditionSlot = TopFeatureOfSlot(slot);
        TallyTopRank(result.RankCounters, plan.ranks[static_cast<std::size_t>(r.CurrentConditionSlot)], value);
    }
    constexpr int32_t kNoLimit = 1000;
    int32_t total = 0;
    r.ConditionVerdict = 0;
    for (std::size_t rank = 1; rank <= 10; ++rank) {
        // A rank whose maximum is 1000 or more is not judged, and its hits stay out of the total
        // too.
        if (plan.rankMax[rank] >= kNoLimit) continue;
        total += result.RankCounters[rank];
        if (result.RankCounters[rank] < plan.rankMin[rank] || result.RankCounters[rank] > plan.rankMax[rank]) {
            r.ConditionVerdict = kVerdictMarker;
            break;
        }
    }
    // This register now carries the total out to the caller. After a rank has failed, the total
    // covers only the ranks up to that one.
    r.CurrentConditionSlot = total;
    // The total is judged only when every rank passed and its maximum lies between 1 and 999.
    // Limited ranks with 3 and 2 hits total 5, which a minimum of 6 turns down.
    if (r.ConditionVerdict == 0 && plan.totalMax < kNoLimit && plan.totalMax > 0 &&
        (total < plan.totalMin || total > plan.totalMax))
        r.ConditionVerdict = kVerdictMarker;
    result.ConditionVerdict = r.ConditionVerdict;
    return result;
}

}  // namespace CondizioniSvil2
}  // namespace core
