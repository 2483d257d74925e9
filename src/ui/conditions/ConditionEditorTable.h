#pragma once
// The condition editors that other windows open by name (a right click in the links and
// points-frames windows, a row of the conditions list): one row per editor window. Each editor
// that lands adds its row to the table in ConditionEditorTable.cpp.
#include <optional>
#include <string_view>

class QWidget;

namespace core {
struct Program;
}

namespace ui {

struct EditorClosed {
    // "Annulla" dropped the columns that the editor's immediate expansion made.
    bool columnsDiscarded = false;
};

// Shows the editor `window` modally, after the caller has set ConditionToEdit, and returns when it
// closes; nothing (and nothing shown) when no editor of that name is built. `firstRow` is the row of
// the editor's list of variants to show first (the condition's place within its kind); the editors
// with one variant ignore it.
std::optional<EditorClosed> OpenConditionEditorWindow(core::Program& program, std::string_view window, QWidget* parent,
                                                      int firstRow = 0);
bool HasConditionEditorWindow(std::string_view window);

}  // namespace ui
