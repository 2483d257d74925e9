#pragma once
// The conditions list: which kind each of its 46 cells stands for and which editor it opens, and
// the kinds that the generic condition editor serves (one window class, configured per kind).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/engine/Runner.h"

namespace core::conditions {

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
    ValueGrid,                                       // the value-grid editor (ValueGridKindFor(window))
    CondizioneSDT,                                   // the sign figures, slots 86..97
    Top15,                                           // the "Top 5+5" condition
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

// Most slots one kind of the generic editor owns: the vortex's four pairs.
inline constexpr int kMaxKindSlots = 8;

// One kind of the generic editor: the window it is shown in and what differs between kinds. A kind
// owns `subRules` x `rows` consecutive slots from `firstSlot`; the sub-rule list (when there is more
// than one sub-rule) chooses which `rows` of them the rule grid shows. Texts are indexed by the
// slot's offset from `firstSlot`.
struct GenericKind {
    ConditionForm form = ConditionForm::Condizione;
    int firstSlot = 0;
    int rows = 1;                               // grid rows: slots of one sub-rule
    const char* caption = "";                   // window caption
    std::array<const char*, kMaxKindSlots> rowLabels{};  // the label column of two-row grids
    std::array<const char*, kMaxKindSlots> statisticsCaptions{};
    std::array<const char*, kMaxKindSlots> topPicchettiCaptions{};
    int helpTopic = 0;
    bool stepEnabled = true, fromEnabled = true, toEnabled = true;
    bool stepN = false;                         // a fifth "Passo" entry " n" (Passo 5)
    // Values the "OK" scan for accepted values covers: 0..MatchCount (false) or 0..14 (true).
    bool okScansAllValues = false;

    // The second group of generic editors.
    int subRules = 1;                           // rows of the sub-rule list (`MSFlexGrid5`); 1: no list
    std::array<const char*, 4> subRuleNames{};
    const char* window = "";                    // the window's name, for its place on the screen
    // Passo, Da and A are locked: the opening sets 1, 1, MatchCount, the only window they measure.
    bool fixedWindow = false;
    // One "Attivazione" box per sub-rule, all shown (`CondizioneDue`); else one per grid row.
    bool activationPerSubRule = false;
    // "OK" asks about recoveries without a level slot by slot, and "No" moves on to the next slot
    // (the first group asks value by value, and "No" ends the questions).
    bool missingLevelsBySlot = false;
    // The statistics request a level box makes; 0: the grid row + 1.
    int levelStatisticsKey = 0;

    int slotCount() const { return rows * subRules; }
    bool owns(int slot) const { return slot >= firstSlot && slot < firstSlot + slotCount(); }
};

// The kind an opener hands in ConditionToEdit, or nullptr when the generic editor has none.
const GenericKind* GenericKindFor(int conditionToEdit);
// The kind that owns a slot, for the windows that open an editor on a given slot; with the sub-rule
// row to show first.
const GenericKind* GenericKindOfSlot(int slot);
int SubRuleOfSlot(const GenericKind& kind, int slot);
const std::vector<GenericKind>& GenericKinds();

// The 41 entries of every level box: "----", A..V, AA..VV.
const std::array<std::string, 41>& LevelEntries();
// The same entries as the lists that carry blanks show them: one before each single letter, " T "
// and " II", " LL", "TT " among the doubled ones.
const std::array<std::string, 41>& PaddedLevelEntries();

}  // namespace core::conditions
