#pragma once
// The measures of a column over all its matches (positions 1 to MatchCount, step 1), without any
// slot's window: the debug window, the Top 5+5 features and the Top 5+5 ranking of a column use
// them. Each reads the column and its variant registers (ConditionSign, ConditionPattern1..13 and,
// for the quadruple patterns, ConditionVerdict as the fourteenth code) and writes only
// ConditionMeasure and, where it has a second answer, ConditionLongestRun. ConditionTable,
// CurrentConditionSlot and ConditionStep are left as the caller had them.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/engine/EvaluatorRegisters.h"
#include "core/system/CurrentSystem.h"

namespace core::CondizioniSvil {

// ---- the run family: ConditionMeasure hits, ConditionLongestRun their longest run ----
void CountSignOverColumn(EvaluatorRegisters& r);            // 8-13
void CountInterruptionsOverColumn(EvaluatorRegisters& r);   // 14, 15
void CountTriplePatternsOverColumn(EvaluatorRegisters& r);  // 32-37, 41-46, 55, 56, 63, 64
void CountQuadPatternsOverColumn(EvaluatorRegisters& r);    // 47-52
void CountFourEqualOverColumn(EvaluatorRegisters& r);       // 53, 54
void CountTwoEqualOverColumn(EvaluatorRegisters& r);        // 57, 58
void CountThreeSignFivesOverColumn(EvaluatorRegisters& r);  // 59, 60
void CountThreeSignFoursOverColumn(EvaluatorRegisters& r);  // 61, 62
void CountTwoSignFivesOverColumn(EvaluatorRegisters& r);    // 65, 66
void CountTwoSignFoursOverColumn(EvaluatorRegisters& r);    // 67, 68
void CountTwoSignThreesOverColumn(EvaluatorRegisters& r);   // 69, 70

// ---- vortices: ConditionMeasure the position, ConditionLongestRun the arms ----
void MeasureDirectVortexOverColumn(EvaluatorRegisters& r);   // 16-23
void MeasureInverseVortexOverColumn(EvaluatorRegisters& r);  // 24-31

// ---- ConditionMeasure only ----
void SumLongestRunsOverColumn(EvaluatorRegisters& r);          // 1
void CountEvenOddRunsOverColumn(EvaluatorRegisters& r);        // 2, 3 (ConditionSign 2 even, 3 odd)
void CountDipolesOverColumn(EvaluatorRegisters& r);            // 4
void CountParallelsOverColumn(EvaluatorRegisters& r);          // 5
void CountPairPatternsOverColumn(EvaluatorRegisters& r);       // 38-40
void CountDistinctPairsOverColumn(EvaluatorRegisters& r);      // 71
void CountDistinctTriplesOverColumn(EvaluatorRegisters& r);    // 72
void CountDistinctQuadsOverColumn(EvaluatorRegisters& r);      // 73
void CountSymmetriesOverColumn(EvaluatorRegisters& r);         // 74-76
void MaxDistanceOfSignOverColumn(EvaluatorRegisters& r);       // 77-79
void CountSignRunStartsOverColumn(EvaluatorRegisters& r);      // 80-82
void CountRepeatedGroupsOverColumn(EvaluatorRegisters& r);     // 83-85
void CountSingleFiguresOverColumn(EvaluatorRegisters& r);      // 86-88
void CountAllSingleFiguresOverColumn(EvaluatorRegisters& r);   // 89
void CountDoubleFiguresOverColumn(EvaluatorRegisters& r);      // 90-92
void CountAllDoubleFiguresOverColumn(EvaluatorRegisters& r);   // 93
void CountTripleFiguresOverColumn(EvaluatorRegisters& r);      // 94-96
void CountAllTripleFiguresOverColumn(EvaluatorRegisters& r);   // 97

// ---- the pattern kinds that always read matches 1..MatchCount (no slot window) ----
// Kinds 117..119: the sum of the match numbers whose sign is `sign` (SignBits 1, 2 or 4); 0..105.
int32_t SumOfSignPositions(const EvaluatorRegisters& r, int32_t sign);
// The last value a sum condition on kinds 117..119 holds: 91 up to 13 matches, 1 + 2 + ... + n above.
int32_t LastSignPositionSum(int matchCount);
// Kind 101: the team-points score of one filter column; marks[m] for match m (0 none, 1 home "C",
// 2 away "F", 3 both "CF"); a picked team earns 2 for its win and 1 for a draw, and "CF" earns 2
// whatever the sign, a match without a result (sign 0) included. 0..28.
// Only the team-points editor's archive statistics leave such a match unscored under "CF".
enum class VoidResult : uint8_t { Scores, ScoresNothing };
int32_t TeamPointsScore(const EvaluatorRegisters& r, std::span<const uint8_t> marks, VoidResult voidResult = VoidResult::Scores);
// Kinds 102..105: for the signs "1", "X", "2" (index 0, 1, 2), how many matches carry the sign and
// the longest stretch of consecutive matches carrying it.
struct SignFigures {
    std::array<int32_t, 3> Count{};
    std::array<int32_t, 3> LongestRun{};
};
SignFigures ColumnSignFigures(const EvaluatorRegisters& r);
// Kind 102: the formula number of a column whose counts of "1" and "X" are c1 and cX, in the order
// c1 ascending, then cX ascending: 1 .. (n + 1)(n + 2) / 2 for n matches; 0 for counts outside n.
int32_t FormulaIndex(int matchCount, int32_t c1, int32_t cX);
inline int32_t FormulaCount(int matchCount) { return (matchCount + 1) * (matchCount + 2) / 2; }

// One slot 1-5 or 8-97 measured over the whole column, with the registers that slot sets: the value
// the slot ranks (ConditionMeasure, or ConditionLongestRun for the "Consec." and "Bracci" slots).
// -1 for any other slot, nothing measured. Writes CurrentConditionSlot and the variant registers.
int32_t MeasureSlotOverColumn(EvaluatorRegisters& r, int slot);

}  // namespace core::CondizioniSvil

namespace core {

// ---------------------------------------------------------------- the Top 5+5 ranking

// Feature index of a slot in TopFivePlusFiveRanks: the slot for 1..5, the slot less 2 for 8..97.
constexpr int TopFeatureOfSlot(int slot) { return slot <= 5 ? slot : slot - 2; }

struct TopFivePlusFivePlan {
    std::vector<uint8_t> Slots;  // the selected slots 1..97 (6 and 7 never), ascending
    std::array<std::array<uint8_t, 11>, 102> ranks{};
    std::array<int32_t, 11> rankMin{}, rankMax{};
    int32_t totalMin = 0, totalMax = 0;
};
TopFivePlusFivePlan CompileTopFivePlusFive(const CurrentSystem& system);

struct TopRankResult {
    std::array<int32_t, 11> RankCounters{};  // 1..10: listed slots whose measure stands at that rank
    int32_t ConditionVerdict = 0;            // 1000 = the column fails
    bool Rejected() const { return ConditionVerdict == kVerdictMarker; }
};

namespace CondizioniSvil2 {
// Adds 1 to the counter of the first rank (1..10) whose ranked value equals `measure`.
void TallyTopRank(std::array<int32_t, 11>& rankCounters, const std::array<uint8_t, 11>& featureRanks, int32_t measure);
// Overwrites CurrentConditionSlot, ConditionSign, the pattern registers, ConditionMeasure,
// ConditionLongestRun; the answer is also left in ConditionVerdict.
TopRankResult RankColumnInTopFivePlusFive(EvaluatorRegisters& r, const TopFivePlusFivePlan& plan);
}  // namespace CondizioniSvil2

}  // namespace core
