#pragma once
// The conditions list: which kind each of its 46 cells stands for and which editor it opens, and
// the kinds that the generic condition editor serves (one window class, configured per kind).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/engine/Runner.h"

namespace core::conditions {

// The hand-over from the conditions list to an editor: the first slot of the kind's run (or, for the
// delay editor, its first delay kind).
struct ConditionsListState {
    int32_t ConditionToEdit = 0;
    // The stop word between the Top Picchetti elaboration and the condition editors: 100 while an
    // editor loads its default rankings (no notice for a missing file), 0 while a run goes on, above
    // 0 stops a run at its next check, 1 after a stop or a failure, 5 once an editor has closed.
    int32_t TopPicchettiState = 0;
};

inline constexpr int kListRows = 23;
inline constexpr int kListCols = 2;
inline constexpr int kNoHandOver = -1;  // the cell sets no ConditionToEdit

// The windows a cell of the list opens. Generic ones are built here; the others land with their areas.
enum class ListEditor : uint8_t {
    None,
    Condizione, CondizioneUno,                       // the generic editor, first group
    CondizioneDue, CondizioneDoppio, CondiziVortice,  // the generic editor, second group
    Other,                                           // a specialised editor of another area
    Livelli,                                         // the levels editor; the list repaints after it
    Debug,                                           // a child window beside the list, not modal
    Somma91, FormuleEscluse, ConsDifferenziata, ColFilPunCol,  // the pattern conditions
};

struct ListCell {
    int row = 0;
    int col = 0;
    const char* caption = "";
    ListEditor editor = ListEditor::None;
    const char* window = "";        // the editor window's name
    int conditionToEdit = kNoHandOver;
    bool tool = false;              // light green, never repainted
};

// The 46 cells, column 0 from the top, then column 1.
const std::array<ListCell, kListRows * kListCols>& ListCells();
const ListCell& ListCellAt(int row, int col);

// "Futuro" holds its caption (and opens its editor) only from 12 matches up.
inline constexpr int kFuturoRow = 13;
inline constexpr int kFuturoMinMatches = 12;
std::string ListCaption(const ListCell& cell, int matchCount);
bool ListCellOpens(const ListCell& cell, int matchCount);

inline constexpr int kToolColour = 0xC0FFC0;  // RGB(192,255,192)

// One kind of the generic editor: the window it is shown in and what differs between kinds.
struct GenericKind {
    ConditionForm form = ConditionForm::Condizione;
    int firstSlot = 0;
    int rows = 1;                               // slots firstSlot .. firstSlot + rows - 1
    const char* caption = "";                   // window caption
    std::array<const char*, 2> rowLabels{};     // Condizione's label column; empty for one-row kinds
    std::array<const char*, 2> statisticsCaptions{};
    std::array<const char*, 2> topPicchettiCaptions{};
    int helpTopic = 0;
    bool stepEnabled = true, fromEnabled = true, toEnabled = true;
    bool stepN = false;                         // "Dipoli": a fifth "Passo" entry " n" (Passo 5)
    // Values the "OK" scan for accepted values covers: 0..MatchCount (false) or 0..14 (true).
    bool okScansAllValues = false;
};

// The kind an opener hands in ConditionToEdit, or nullptr when the generic editor has none.
const GenericKind* GenericKindFor(int conditionToEdit);
const std::vector<GenericKind>& GenericKinds();

// The 41 entries of every level box: "----", A..V, AA..VV.
const std::array<std::string, 41>& LevelEntries();

}  // namespace core::conditions
