#include "ui/check/ConditionEditorOpeners.h"

#include "core/program/Program.h"
#include "ui/conditions/ConditionEditorTable.h"

namespace ui::check {

bool OpenConditionEditor(core::Program& program, const core::Spoglio::ConditionEditor& editor, int firstRow, QWidget* parent) {
    if (!HasConditionEditorWindow(editor.Window)) return false;
    if (editor.ConditionToEdit) program.conditions.ConditionToEdit = *editor.ConditionToEdit;
    const auto closed = OpenConditionEditorWindow(program, editor.Window, parent, firstRow);
    if (closed && editor.AfterLevels) {
        program.conditions.ConditionToEdit = 120;
        if (program.engine.Hooks.RefreshConditionsGrid) program.engine.Hooks.RefreshConditionsGrid();
    }
    return closed.has_value();
}

}  // namespace ui::check
