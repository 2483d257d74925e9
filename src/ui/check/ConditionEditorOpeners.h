#pragma once
// Which window opens the editor of a condition row of the result check's condition grid. One row per
// editor window: an editor that lands adds its row to kEditorOpeners in ConditionEditorOpeners.cpp,
// and every grid row of its kinds opens it from then on.
#include <span>
#include <string_view>

#include "core/check/ConditionGrid.h"

class QWidget;

namespace core { struct Program; }

namespace ui::check {

// Shows the editor modally over `parent`. ConditionToEdit is already handed over when it runs.
using EditorOpener = void (*)(core::Program& program, QWidget* parent);

struct EditorOpenerRow {
    std::string_view window;  // the editor window's name, as core::Spoglio::EditorOfCondition gives it
    EditorOpener open;
};

std::span<const EditorOpenerRow> EditorOpeners();

// Hands the row's slot over in ConditionToEdit and opens its editor; false (and nothing changed)
// when no row of the table serves that window yet. After the levels editor ConditionToEdit becomes
// 120 and the conditions list repaints.
bool OpenConditionEditor(core::Program& program, const core::Spoglio::ConditionEditor& editor, QWidget* parent);

}  // namespace ui::check
