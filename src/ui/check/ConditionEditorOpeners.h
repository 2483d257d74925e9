#pragma once
// Opens the editor of a condition row of the result check's condition grid through the editors'
// table (ui/conditions/ConditionEditorTable.cpp): an editor that lands adds its row there, and every
// grid row of its kinds opens it from then on.
#include "core/check/ConditionGrid.h"

class QWidget;

namespace core { struct Program; }

namespace ui::check {

// Hands the row's slot over in ConditionToEdit and opens its editor on `firstRow` of its list of
// variants; false (and nothing changed) when the table has no row for that window yet. After the
// levels editor ConditionToEdit becomes 120 and the conditions list repaints.
bool OpenConditionEditor(core::Program& program, const core::Spoglio::ConditionEditor& editor, int firstRow, QWidget* parent);

}  // namespace ui::check
