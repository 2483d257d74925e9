#pragma once
// The rules of the generic condition editor, apart from its window: the working copy taken when
// it opens, the edits that go straight into the shared tables, the levels of recovery cells, and
// what "OK" keeps and "Annulla" puts back.
#include <array>
#include <cstdint>
#include <optional>

#include "core/conditions/ConditionKinds.h"

namespace core {
struct Program;
}

namespace core::conditions {

// A value cell's state in ConditionTable.
enum CellState : int32_t { kOff = 0, kAccepted = 1, kRecovery = 2 };
inline constexpr int kStepCell = 15, kFromCell = 16, kToCell = 17;
inline constexpr int kMaxValue = 14;
inline constexpr int kLevelBoxes = 14;  // values 0..13 have a level box, 14 has none

// Colours of a value cell by state (red lowest byte); off is the grid's own colour, black.
inline constexpr int kCellOff = 0x000000;
inline constexpr int kCellAccepted = 0xFFFF00;  // RGB(0,255,255)
inline constexpr int kCellRecovery = 0x0000FF;  // RGB(255,0,0)
int CellColour(int state);

// What the next toggle does (`CellAction`).
enum class ToggleAction : int { Toggle = 0, SetAccepted = 1, PlainToggle = 2, SetOff = 3, Dragged = 10 };

class GenericEditorSession {
public:
    // Takes the saved copy of the kind's slots and applies the opening defaults.
    GenericEditorSession(Program& program, const GenericKind& kind);

    const GenericKind& kind() const { return kind_; }
    int slotOf(int row) const { return kind_.firstSlot + row; }
    int rows() const { return kind_.rows; }

    int state(int row, int value) const;
    int level(int row, int value) const;
    bool active(int row) const;
    int step(int row) const;
    int from(int row) const;
    int to(int row) const;

    // A cell changed by a click or a key, as `action` says; a cell in recovery loses its level.
    void toggle(int row, int value, ToggleAction action);
    // A drag paints a cell accepted (left button) or off (right button); false when it already was.
    bool paint(int row, int value, int state);
    // A level box: 0 "----" turns the cell off, 1..40 makes it a recovery cell on that level.
    void setLevel(int row, int value, int position);
    // The "Passo", "Da", "A" boxes store entry + 1.
    void setWindowCell(int row, int cell, int entry);
    void setActive(int row, bool on);
    // "Azzera condizione".
    void reset();

    // "OK", step one: the first recovery cell without a level (value, row) the user is asked about.
    struct MissingLevel {
        int row = 0;
        int value = 0;
    };
    std::optional<MissingLevel> firstMissingLevel(int afterValue = -1) const;
    // "OK": stores empty slots as kinds without rule, clears levels outside recovery; true when
    // anything differs from the saved copy (the caller marks the conditions modified).
    bool keep();
    // "Annulla" and the close box: the saved copy back.
    void restore();

    bool ruleChanged = false;
    bool expandedDuringEdit = false;

private:
    bool hasAcceptedValues(int row, int lastValue) const;
    int32_t& cell(int row, int c);

    Program& program_;
    const GenericKind& kind_;
    std::array<std::array<int32_t, 18>, 2> savedCells_{};
    std::array<std::array<uint8_t, 15>, 2> savedLevels_{};
    std::array<uint8_t, 2> savedActive_{};
};

}  // namespace core::conditions
