#pragma once
// The rules of the generic condition editor, apart from its window: the working copy taken when
// it opens, the edits that go straight into the shared tables, the levels of recovery cells, and
// what "OK" keeps and "Annulla" puts back.
#include <array>
#include <cstdint>
#include <optional>

#include "core/app/CellColours.h"
#include "core/conditions/ConditionKinds.h"

namespace core {
struct Program;
}

namespace core::conditions {

// A value cell's state in ConditionTable.
enum CellState : int32_t { kOff = 0, kAccepted = 1, kRecovery = 2 };
inline constexpr int kStepCell = 15, kFromCell = 16, kToCell = 17;
inline constexpr int kMaxValue = 14;
inline constexpr int kLevelBoxes = 15;  // values 0..14: at 14 matches a recovery at 14 takes a level too

// Colours of a value cell by state (red lowest byte); off is black. The editors whose rejected
// values show the grid's own colour paint 0 there themselves.
inline constexpr int kCellOff = colours::kBlack;
inline constexpr int kCellAccepted = 0xFFFF00;  // RGB(0,255,255)
inline constexpr int kCellRecovery = 0x0000FF;  // RGB(255,0,0)
int CellColour(int state);

// What the next toggle does (`CellAction`).
enum class ToggleAction : int { Toggle = 0, SetAccepted = 1, PlainToggle = 2, SetOff = 3, Dragged = 10 };

class GenericEditorSession {
public:
    // Takes the saved copy of the kind's slots and applies the opening defaults.
    GenericEditorSession(Program& program, const GenericKind& kind);

    // The "row" of the calls below is the slot's offset from the kind's first slot (0..slotCount() - 1);
    // in a kind with a sub-rule list, grid row r of sub-rule s is offset s x rows() + r.
    const GenericKind& kind() const { return kind_; }
    int slotOf(int row) const { return kind_.firstSlot + row; }
    int rows() const { return kind_.rows; }
    int slotCount() const { return kind_.slotCount(); }
    // No value cell 0..MatchCount above 0: the slot takes no part in a run, and "OK" stores it
    // without rule.
    bool empty(int row) const;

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
    // "Azzera condizione": every slot, or `count` slots from offset `first` (one sub-rule).
    void reset();
    void reset(int first, int count);

    // "OK", step one: the first recovery cell without a level (value, row) the user is asked about.
    struct MissingLevel {
        int row = 0;
        int value = 0;
    };
    [[nodiscard]] std::optional<MissingLevel> firstMissingLevel(int afterValue = -1) const;
    // The same slot by slot: the first after (row, afterValue), values 0..MatchCount of each slot.
    [[nodiscard]] std::optional<MissingLevel> nextMissingLevelBySlot(int row, int afterValue) const;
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
    std::array<std::array<int32_t, 18>, kMaxKindSlots> savedCells_{};
    std::array<std::array<uint8_t, 15>, kMaxKindSlots> savedLevels_{};
    std::array<uint8_t, kMaxKindSlots> savedActive_{};
};

}  // namespace core::conditions
