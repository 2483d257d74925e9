#pragma once
// The windowed evaluators: each measures the column held in an EvaluatorRegisters for the slot in
// CurrentConditionSlot, reading the slot's Passo, Da and A from the context's condition table, and
// leaves its answer in ConditionMeasure (and ConditionLongestRun / ConditionStep where it says).
// They only read the context and write its answer registers.
#include <cstdint>

#include "core/engine/EvaluatorRegisters.h"

namespace core::CondizioniSvil {

// ---- runs and sign counts ----
void CountSignInWindow(EvaluatorRegisters& r);           // slots 8-13 and the personal sign formulas
void CountInterruptionsInWindow(EvaluatorRegisters& r);  // 14, 15
void SumLongestRunsInWindow(EvaluatorRegisters& r);      // 1
void CountEvenOddRunsInWindow(EvaluatorRegisters& r);    // 2, 3
void CountTwoEqualInWindow(EvaluatorRegisters& r);       // 57, 58
void CountFourEqualInWindow(EvaluatorRegisters& r);      // 53, 54
void MaxDistanceOfSignInWindow(EvaluatorRegisters& r);   // 77-79
void CountSignRunStartsInWindow(EvaluatorRegisters& r);  // 80-82

// ---- vortices, parallels, symmetries ----
void MeasureDirectVortexInWindow(EvaluatorRegisters& r);   // 16-23
void MeasureInverseVortexInWindow(EvaluatorRegisters& r);  // 24-31
void CountParallelsInColumn(EvaluatorRegisters& r);        // 5
void CountSymmetriesInColumn(EvaluatorRegisters& r);       // 74-76

// ---- group patterns ----
void CountDipolesInWindow(EvaluatorRegisters& r);          // 4
void CountPairPatternsInWindow(EvaluatorRegisters& r);     // 38-40
void CountTriplePatternsInWindow(EvaluatorRegisters& r);   // 32-37, 41-46, 55, 56, 63, 64
void CountQuadPatternsInWindow(EvaluatorRegisters& r);     // 47-52
void CountThreeSignFivesInWindow(EvaluatorRegisters& r);   // 59, 60
void CountThreeSignFoursInWindow(EvaluatorRegisters& r);   // 61, 62
void CountTwoSignFivesInWindow(EvaluatorRegisters& r);     // 65, 66
void CountTwoSignFoursInWindow(EvaluatorRegisters& r);     // 67, 68
void CountTwoSignThreesInWindow(EvaluatorRegisters& r);    // 69, 70
void CountDistinctPairsInWindow(EvaluatorRegisters& r);    // 71
void CountDistinctTriplesInWindow(EvaluatorRegisters& r);  // 72
void CountDistinctQuadsInWindow(EvaluatorRegisters& r);    // 73
void CountRepeatedGroupsInColumn(EvaluatorRegisters& r);   // 83-85

// ---- sign figures ----
void CountSingleFiguresInWindow(EvaluatorRegisters& r);     // 86-88
void CountAllSingleFiguresInWindow(EvaluatorRegisters& r);  // 89
void CountDoubleFiguresInWindow(EvaluatorRegisters& r);     // 90-92
void CountAllDoubleFiguresInWindow(EvaluatorRegisters& r);  // 93
void CountTripleFiguresInWindow(EvaluatorRegisters& r);     // 94-96
void CountAllTripleFiguresInWindow(EvaluatorRegisters& r);  // 97

// ---- delay sums ----
void SumSignDelays(EvaluatorRegisters& r);  // 120-123

// True for the slots that a windowed evaluator serves: 1-5, 8-97 and 120-123.
bool HasWindowedEvaluator(int slot);

// The slot table in one call: sets CurrentConditionSlot, ConditionSign and the pattern registers
// as the slot needs them, runs the slot's evaluator and returns the value the slot's cells are
// looked up with (ConditionMeasure, or ConditionLongestRun for the Consec. and Bracci slots).
// A slot without a windowed evaluator returns -1 and changes nothing.
int32_t MeasureSlot(EvaluatorRegisters& r, int slot);

}  // namespace core::CondizioniSvil

namespace core::engine {
// The cell of a value in a table of accepted values (0 reject, 1 accept, 2 accept on a level).
// A value with no cell in the table (a delay sum above 140, an order sum above 500, a negative
// value) is a rejected value here; an expansion run ends on the ones it cannot judge instead
// (EndRunOnUnjudgeable).
template <class Cells>
constexpr int32_t CellOf(const Cells& cells, long long value) {
    if (value < 0 || value >= static_cast<long long>(cells.size())) return 0;
    return static_cast<int32_t>(cells[static_cast<std::size_t>(value)]);
}
}  // namespace core::engine
