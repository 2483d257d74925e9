#pragma once
// The colours of the conditions list, worked out from the condition tables alone: black no rule,
// white rules entered but switched off, grey switched on, red a link or points frame naming a
// condition that is off or missing.
#include <array>

#include "core/app/CellColours.h"
#include "core/conditions/ConditionKinds.h"
#include "core/system/CurrentSystem.h"

namespace core::conditions {

// Colours as the program's grids take them: 24-bit, red in the lowest byte, and black by its own name.
inline constexpr int kBlack = colours::kBlack;
inline constexpr int kWhite = 0xFFFFFF;
inline constexpr int kGrey = 0x9F9F9F;  // RGB(159,159,159)
inline constexpr int kRed = 0x0000FF;   // RGB(255,0,0)
inline constexpr int kUnpainted = -1;

struct ListColours {
    // (row, column); kUnpainted for the tool cells and for cells a failed repaint did not reach.
    std::array<std::array<int, kListCols>, kListRows> cell{};
    bool complete = true;  // false: a table value pointed outside another table and the repaint stopped
};

// The 42 repainted cells in painting order ("Livelli" first), as (row, column).
const std::array<std::array<int, 2>, 42>& RepaintOrder();

// Never throws and never changes the tables: a value that points outside another table stops the
// repaint, leaving the cells not yet reached unpainted.
ListColours RepaintConditionsList(const CurrentSystem& system);

}  // namespace core::conditions
