#pragma once
// The value cells of the specialised condition editors: 0 rejected, 1 accepted (or excluded),
// 2 recovery. A click toggles by its button; a key forces a state.
#include <cstdint>

namespace core::conditions {

// What the next cell action does: 0 toggle by the button released (toggle kind 1 accepted, 2
// recovery), 1 set accepted, 2 set recovery, 3 clear, 10 a drag already painted the cell.
enum class CellAction : int { Toggle = 0, SetAccepted = 1, SetRecovery = 2, Clear = 3, Dragged = 10 };

// The cell's new state.
constexpr uint8_t ApplyCellAction(uint8_t cell, CellAction action, int toggleKind) {
    switch (action) {
        case CellAction::SetAccepted: cell = 0, toggleKind = 1; break;
        case CellAction::SetRecovery: cell = 0, toggleKind = 2; break;
        case CellAction::Clear: cell = 1, toggleKind = 1; break;
        default: break;
    }
    if (toggleKind == 2) return cell == 2 ? 0 : 2;
    return cell == 1 ? 0 : 1;
}

}  // namespace core::conditions
