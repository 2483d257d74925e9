#include "ui/check/ConditionEditorOpeners.h"

#include "core/app/Program.h"
#include "core/conditions/ConditionKinds.h"
#include "ui/conditions/GenericConditionEditor.h"

namespace ui::check {
namespace {

// The generic editor serves every kind of the kinds table: the kind is the one of ConditionToEdit.
void OpenGeneric(core::Program& program, QWidget* parent) {
    const auto* kind = core::conditions::GenericKindFor(program.conditions.ConditionToEdit);
    if (!kind) return;
    GenericConditionEditor editor(program, *kind, parent);
    editor.exec();
}

constexpr EditorOpenerRow kEditorOpeners[] = {
    {"Condizione", OpenGeneric},
    {"CondizioneUno", OpenGeneric},
};

}  // namespace

std::span<const EditorOpenerRow> EditorOpeners() { return kEditorOpeners; }

bool OpenConditionEditor(core::Program& program, const core::Spoglio::ConditionEditor& editor, QWidget* parent) {
    for (const auto& row : kEditorOpeners) {
        if (row.window != editor.Window) continue;
        if (editor.ConditionToEdit) program.conditions.ConditionToEdit = *editor.ConditionToEdit;
        row.open(program, parent);
        if (editor.AfterLevels) {
            program.conditions.ConditionToEdit = 120;
            if (program.engine.Hooks.RefreshConditionsGrid) program.engine.Hooks.RefreshConditionsGrid(program);
        }
        return true;
    }
    return false;
}

}  // namespace ui::check
