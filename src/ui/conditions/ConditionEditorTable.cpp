/*
 * Opens a condition editor by its window name. A name is looked up in a fixed table whose rows
 * pair it with an opener function. The opener builds the window on the stack, runs it modally and
 * reports after it closes whether the editor discarded its expanded columns. The openers share one
 * signature so that they fit the table, even where they ignore the row to show first. Some decline
 * to show anything when their window has nothing to work on, and they then return the default
 * result.
 */
#include "ui/conditions/ConditionEditorTable.h"

#include <utility>

#include "core/program/Program.h"
#include "core/conditions/ConditionKinds.h"
#include "ui/conditions/Accoppiate.h"
#include "ui/conditions/ColFilPunCol.h"
#include "ui/conditions/ColonneFiltro.h"
#include "ui/conditions/ColonneOr.h"
#include "ui/conditions/CondizioneSDT.h"
#include "ui/conditions/ConsDifferenziata.h"
#include "ui/conditions/FormuleEscluse.h"
#include "ui/conditions/InsCondizione.h"
#include "ui/conditions/RendimentoCondizione.h"
#include "ui/conditions/RendimentoCondizioni.h"
#include "ui/conditions/SignPatternEditor.h"
#include "ui/conditions/Futuro.h"
#include "ui/conditions/FuturoSections.h"
#include "ui/conditions/FuturoTre.h"
#include "ui/conditions/FuturoTre4.h"
#include "ui/conditions/Somma91.h"
#include "ui/conditions/GenericConditionEditor.h"
#include "ui/conditions/Top15.h"
#include "ui/conditions/ValueGridEditor.h"
#include "ui/conditions/Links.h"
#include "ui/conditions/livellazione.h"

namespace ui {
namespace {

using Opener = EditorClosed (*)(core::Program&, QWidget*, int firstRow);

// Five names in the table lead here, because the kind is taken from ConditionToEdit and not from
// the name. The caller must therefore have set that slot first. A slot that has no generic kind
// shows nothing and gives the same result as a plain close.
EditorClosed OpenGeneric(core::Program& program, QWidget* parent, int firstRow) {
    const auto* kind = core::conditions::GenericKindFor(program.conditions.ConditionToEdit);
    if (!kind) return {};
    GenericConditionEditor editor(program, *kind, parent, firstRow);
    editor.exec();
    return {editor.columnsDiscarded()};
}

// "Nati stanchi" refuses a system that it cannot measure: the notice was shown, the window never is.
EditorClosed OpenInsCondizione(core::Program& program, QWidget* parent, int) {
    InsCondizione window(program, parent);
    if (window.loaded()) window.exec();
    return {};
}

// An insertion of a profile keeps the system's expanded columns: it marks the conditions changed.
EditorClosed OpenRendimentoCondizioni(core::Program& program, QWidget* parent, int) {
    RendimentoCondizioni window(program, parent);
    window.exec();
    return {};
}

// Serves windows built from the program and parent alone that offer exec() and columnsDiscarded().
// The flag is read after exec() returns and before the local window is destroyed.
template <class Window>
EditorClosed OpenWindow(core::Program& program, QWidget* parent, int) {
    Window editor(program, parent);
    editor.exec();
    return {editor.columnsDiscarded()};
}

// The editors with a list of variants open on the one the opener names.
template <class Window>
EditorClosed OpenOnRow(core::Program& program, QWidget* parent, int firstRow) {
    Window editor(program, parent, firstRow);
    editor.exec();
    return {editor.columnsDiscarded()};
}

EditorClosed OpenTop15(core::Program& program, QWidget* parent, int) {
    Top15 editor(program, parent);
    if (!editor.loaded()) return {};  // no ranking: the notice was shown, the window never is
    editor.exec();
    return {editor.columnsDiscarded()};
}

EditorClosed OpenFuturoTre(core::Program& program, QWidget* parent, int) {
    FuturoTre editor(program, parent);
    if (!editor.loaded()) return {};  // its opening state could not be kept: the window never shows
    editor.exec();
    return {editor.columnsDiscarded()};
}

// Here the window's name, not ConditionToEdit, selects the kind, so it must be a name that
// ValueGridKindFor knows. With any other name no window appears and the default result comes back.
EditorClosed OpenValueGrid(core::Program& program, QWidget* parent, int firstRow, std::string_view window) {
    const auto* kind = core::conditions::ValueGridKindFor(window);
    if (!kind) return {};
    ValueGridEditor editor(program, *kind, parent, firstRow);
    editor.exec();
    return {editor.columnsDiscarded()};
}

// An Opener is a plain function pointer and has no room for the window's name, so the name is
// fixed at compile time as a template argument, one instantiation per window.
template <const char* Window>
EditorClosed OpenValueGridWindow(core::Program& program, QWidget* parent, int firstRow) {
    return OpenValueGrid(program, parent, firstRow, Window);
}
// Named arrays are needed because a string literal cannot be a template argument. The table uses
// the same constant as key and as argument, so the two cannot drift apart.
constexpr char kCondizPicchetto[] = "CondizPicchetto";
constexpr char kCondizPiccDue[] = "CondizPiccDue";
constexpr char kDistanzaPicchetto[] = "DistanzaPicchetto";
constexpr char kCondizRitardi[] = "CondizRitardi";

// Keys are compared exactly, case included: "livellazione" is found, "Livellazione" is not. If a
// name were entered twice, the earlier row would win.
const std::pair<std::string_view, Opener> kEditors[] = {
    {"Condizione", OpenGeneric},
    {"CondizioneUno", OpenGeneric},
    {"CondizioneDue", OpenGeneric},
    {"CondizioneDoppio", OpenGeneric},
    {"CondiziVortice", OpenGeneric},
    {"Links", OpenWindow<Links>},
    {"LinksPunti", OpenWindow<LinksPunti>},
    {"livellazione", OpenWindow<livellazione>},
    {"CondizioneSDT", OpenOnRow<CondizioneSDT>},
    {"Somma91", OpenWindow<Somma91>},
    {"FormuleEscluse", OpenWindow<FormuleEscluse>},
    {"ConsDifferenziata", OpenOnRow<ConsDifferenziata>},
    {"ColFilPunCol", OpenWindow<ColFilPunCol>},
    {"ColonneFiltro", OpenWindow<ColonneFiltro>},
    {"ColonneOr", OpenWindow<ColonneOr>},
    {"Top15", OpenTop15},
    {"Futuro", OpenWindow<Futuro>},
    {"FuturoTre", OpenFuturoTre},
    {"FuturoTre4", OpenWindow<FuturoTre4>},
    {"FuturoTre2", OpenWindow<FuturoTre2>},
    {"FuturoTre3", OpenWindow<FuturoTre3>},
    {kCondizPicchetto, OpenValueGridWindow<kCondizPicchetto>},
    {kCondizPiccDue, OpenValueGridWindow<kCondizPiccDue>},
    {kDistanzaPicchetto, OpenValueGridWindow<kDistanzaPicchetto>},
    {"MatriciDue", OpenWindow<MatriciDue>},
    {"Matrici", OpenWindow<Matrici>},
    {kCondizRitardi, OpenValueGridWindow<kCondizRitardi>},
    {"Accoppiate", OpenWindow<Accoppiate>},
    {"InsCondizione", OpenInsCondizione},
    {"RendimentoCondizioni", OpenRendimentoCondizioni},
    // The conditions list opens the performance window by its name too.
    {"RendimentoCondizione", OpenWindow<RendimentoCondizione>},
};

// A linear search from the top; null means that no row has the name, and both public functions
// rest on that.
Opener Find(std::string_view window) {
    for (const auto& [name, opener] : kEditors)
        if (name == window) return opener;
    return nullptr;
}

}  // namespace

// An empty optional means only that the name is unknown. A known editor that declined to show
// itself, such as "Top15" without a ranking, still returns a value, with columnsDiscarded false.
std::optional<EditorClosed> OpenConditionEditorWindow(core::Program& program, std::string_view window, QWidget* parent,
                                                      int firstRow) {
    const Opener opener = Find(window);
    if (!opener) return std::nullopt;
    return opener(program, parent, firstRow);
}

// True says that a row exists, not that opening it will show a window.
bool HasConditionEditorWindow(std::string_view window) { return Find(window) != nullptr; }

}  // namespace ui
