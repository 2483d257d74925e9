#pragma once
// Pieces of the literal expansion walk that the fast walk reuses where it has nothing to gain.
#include <array>
#include <string>
#include <string_view>

#include "core/engine/Expansion.h"

namespace core {

// The level of a slot's recovery cell for a value (0 outside the table).
int32_t SlotLevel(const CurrentSystem& system, int slot, int32_t value);

// One listed slot of either walk measured on the column and judged by the verdict rule (points
// frames included). A pairing kind is applied once a column. FailedOnLink: the slot failed and its
// links took the error, so the column stays in play; Rejected: the column fails here.
enum class SlotVerdict : uint8_t { Held, FailedOnLink, Rejected };
SlotVerdict JudgeReferenceSlot(const ExpansionInputs& in, EvaluatorRegisters& r, int slot, ExpansionTallies& t,
                               std::array<bool, 2>& pairingDone);
// True when the column is rejected.
inline bool ReferenceSlotRejects(const ExpansionInputs& in, EvaluatorRegisters& r, int slot, ExpansionTallies& t,
                                 std::array<bool, 2>& pairingDone) {
    return JudgeReferenceSlot(in, r, slot, t, pairingDone) == SlotVerdict::Rejected;
}

// Every test of a whole column in the walk's order, the column's singles and sign groups already
// set; the tallies start cleared. Stopped: the box test found the stop flag raised. `cost` gains the
// column's work units (the walk's progress rhythm) and the filter columns it scored.
enum class ColumnTest : uint8_t { Passed, Rejected, Stopped };
struct ColumnTestCost {
    int64_t Work = 0;
    int64_t FilterEvaluations = 0;
};
ColumnTest TestWholeColumn(const ExpansionInputs& in, EvaluatorRegisters& r, ExpansionTallies& t, const int32_t* stop,
                           ColumnTestCost& cost);

// One line of the column file as the column's singles (characters 1..n; anything but 1, 2 or 4
// is no sign), with its sign groups.
void ReadColumnLine(std::string_view line, int n, EvaluatorRegisters& r);

}  // namespace core
