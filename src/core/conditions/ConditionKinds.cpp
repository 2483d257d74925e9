/*
 * Holds the fixed tables behind the list of conditions: its two-column grid of cells, the settings
 * of the generic editors and the level letters. ListCellAt finds a cell, ListCellOpens tells
 * whether it can be opened at a given match count, and GenericKindFor turns a first slot into the
 * settings of its kind. GenericKindOfSlot and SubRuleOfSlot go the other way, from a slot back to
 * its kind and sub-rule. The tables are not changed once built, so the pointers and references
 * handed out stay valid while the program runs.
 */
#include "core/conditions/ConditionKinds.h"

#include <stdexcept>

namespace core::conditions {
namespace {
using E = ListEditor;
// Fills the number field of cells that hand nothing over to their editor. Cells of the generic
// kinds carry a firstSlot from kKinds instead, as Bitermini does with 65, so the two numbers have
// to change together.
constexpr int N = kNoHandOver;

// Rows and columns as the grid counts them: (row, column).
const std::array<ListCell, kListRows * kListCols> kCells{{
    {0, 0, "Bitermini", E::CondizioneDoppio, "CondizioneDoppio", 65, false},
    {1, 0, "Colonne filtro", E::Other, "ColonneFiltro", N, false},
    {2, 0, "Consecutivi", E::CondizioneDoppio, "CondizioneDoppio", 53, false},
    {3, 0, "Consecutivi Tot.", E::CondizioneUno, "CondizioneUno", 1, false},
    {4, 0, "Coppie", E::CondizioneDue, "CondizioneDue", 38, false},
    {5, 0, "Cons. differenziata", E::ConsDifferenziata, "ConsDifferenziata", 103, false},
    {6, 0, "Dipoli", E::CondizioneUno, "CondizioneUno", 4, false},
    {7, 0, "Distanza Max 1 x 2", E::CondizioneDue, "CondizioneDue", 77, false},
    {8, 0, "Distanza Picchetto", E::ValueGrid, "DistanzaPicchetto", N, false},  // slot 148; the editor knows it
    {9, 0, "Diverse C-T-Q", E::CondizioneDue, "CondizioneDue", 71, false},
    {10, 0, "Figure dei Segni", E::CondizioneSDT, "CondizioneSDT", 86, false},
    {11, 0, "Formule escluse", E::FormuleEscluse, "FormuleEscluse", 102, false},
    {12, 0, "Formule personali", E::Other, "Matrici", N, false},  // kind 106
    {13, 0, "Futuro", E::Other, "Futuro", 111, false},
    {14, 0, "Futuro Due", E::Other, "FuturoTre", N, false},   // kind 125
    {15, 0, "Futuro Tre", E::Other, "FuturoTre4", N, false},  // kind 142
    {16, 0, "Interruzioni Segni", E::CondizioneDue, "CondizioneDue", 80, false},
    {17, 0, "Interruzioni", E::Condizione, "Condizione", 14, false},
    {18, 0, "JJ JJJ JJJJ", E::CondizioneDue, "CondizioneDue", 83, false},
    {19, 0, "Matrici", E::Other, "MatriciDue", N, false},
    {20, 0, "Ordina Picchetto", E::ValueGrid, "CondizPiccDue", 116, false},
    {21, 0, "Paralleli", E::CondizioneUno, "CondizioneUno", 5, false},
    {22, 0, "Punti squadra", E::ColFilPunCol, "ColFilPunCol", N, false},
    {0, 1, "Quadri And Or", E::Other, "ColonneOr", N, false},
    {1, 1, "Quartine", E::CondizioneDoppio, "CondizioneDoppio", 47, false},
    // The delay editor takes its first delay kind, not a slot number.
    {2, 1, "Ritardi", E::Other, "CondizRitardi", 1, false},
    {3, 1, "SDD - SDS - SSD", E::CondizioneDoppio, "CondizioneDoppio", 32, false},
    {4, 1, "Segni 1 X 2", E::CondizioneDoppio, "CondizioneDoppio", 8, false},
    {5, 1, "Segni pari", E::CondizioneUno, "CondizioneUno", 2, false},
    {6, 1, "Segni dispari", E::CondizioneUno, "CondizioneUno", 3, false},
    {7, 1, "Simmetrie", E::CondizioneDue, "CondizioneDue", 74, false},
    {8, 1, "Somma 91", E::Somma91, "Somma91", N, false},  // slots 117-119
    {9, 1, "Somma picchetto", E::ValueGrid, "CondizPicchetto", 107, false},
    {10, 1, "Terzine", E::CondizioneDoppio, "CondizioneDoppio", 41, false},
    {11, 1, "Top5+5", E::Top15, "Top15", N, false},
    {12, 1, "Tritermini", E::CondizioneDoppio, "CondizioneDoppio", 59, false},
    {13, 1, "Vortice Diretto", E::CondiziVortice, "CondiziVortice", 16, false},
    {14, 1, "Vortice Inverso", E::CondiziVortice, "CondiziVortice", 24, false},
    {15, 1, "Nati Stanchi", E::Other, "InsCondizione", N, true},
    {16, 1, "Faccio Tutto io", E::Other, "RendimentoCondizioni", N, true},
    {17, 1, "Rendimento cond.", E::Other, "RendimentoCondizione", N, true},
    {18, 1, "Debug", E::Debug, "Debugg", N, true},
    {19, 1, "Link", E::Other, "Links", N, false},
    {20, 1, "Punti tra Condizioni", E::Other, "LinksPunti", N, false},
    {21, 1, "", E::None, "", N, false},
    {22, 1, "Livelli", E::Livelli, "livellazione", N, false},
}};

// Built by a lambda that runs once during static initialisation, so initialisers in other source
// files must not count on it being filled. The lookups return the first match, which makes the
// order of entries unimportant as long as no two kinds share a slot. A new kind needs free slots
// from its firstSlot on, as many as its rows times its sub-rules.
const std::vector<GenericKind> kKinds = [] {
    std::vector<GenericKind> k;
    GenericKind interruzioni;
    interruzioni.form = ConditionForm::Condizione;
    interruzioni.firstSlot = 14;
    // Two rows take two slots, 14 for the count and 15 for the consecutive ones; the direct vortex
    // starts right after them at 16.
    interruzioni.rows = 2;
    interruzioni.caption = "Interruzioni:";
    interruzioni.rowLabels = {"Interruzioni", "Consecutivi"};
    interruzioni.statisticsCaptions = {"Interruzioni", "Interruzioni Consecutivi"};
    interruzioni.topPicchettiCaptions = {"Top Picchetti: Interruzioni", "Top Picchetti: Interr. Consec."};
    interruzioni.helpTopic = 2039;
    k.push_back(interruzioni);
    // Fills what the single-slot kinds share, with one caption serving both the window and the
    // statistics. The kind is returned by value, so a caller can still adjust it, but only before
    // push_back: that copies it, and later changes would not reach the list.
    auto one = [&](int slot, const char* caption, const char* top, int help) {
        GenericKind g;
        g.form = ConditionForm::CondizioneUno;
        g.firstSlot = slot;
        g.rows = 1;
        g.caption = caption;
        g.rowLabels = {"", ""};
        g.statisticsCaptions = {caption, ""};
        g.topPicchettiCaptions = {top, ""};
        g.helpTopic = help;
        g.okScansAllValues = true;
        return g;
    };
    k.push_back(one(1, "Consecutivi Totali", "Top Picchetti: Cons. Totale", 2056));
    // Shares help topic 2053 with Segni dispari, as topic 2039 is shared by two kinds of
    // interruptions. A help topic therefore does not identify a kind; firstSlot does.
    GenericKind pari = one(2, "Segni pari", "Top Picchetti: Segni Pari", 2053);
    pari.stepEnabled = false;
    k.push_back(pari);
    GenericKind dispari = one(3, "Segni dispari", "Top Picchetti: Segni Dispari", 2053);
    dispari.stepEnabled = false;
    k.push_back(dispari);
    GenericKind dipoli = one(4, "Dipoli", "Top Picchetti: Dipoli", 2055);
    dipoli.stepN = true;
    k.push_back(dipoli);
    GenericKind paralleli = one(5, "Paralleli", "Top Picchetti: Paralleli", 2022);
    paralleli.stepEnabled = paralleli.fromEnabled = paralleli.toEnabled = false;
    k.push_back(paralleli);

    // The second group: a sub-rule list over three or four sub-rules of one or two slots each.
    using Texts = std::array<const char*, kMaxKindSlots>;
    // Three sub-rules of one row take three slots in a row, so Coppie, starting at 38, has its
    // second sub-rule in slot 39. The arrays have room for more texts than the three passed, and
    // the elements left over are null pointers: a loop over them has to stop at the kind's own
    // count. The texts are kept as bare pointers, so pass string literals.
    auto due = [&](int slot, const char* caption, int help, std::array<const char*, 4> names, Texts stats, Texts top) {
        GenericKind g;
        g.form = ConditionForm::CondizioneDue;
        g.window = "CondizioneDue";
        g.firstSlot = slot;
        g.rows = 1;
        g.subRules = 3;
        g.caption = caption;
        g.helpTopic = help;
        g.subRuleNames = names;
        g.statisticsCaptions = stats;
        g.topPicchettiCaptions = top;
        g.activationPerSubRule = true;
        g.missingLevelsBySlot = true;
        return g;
    };
    // The three lists match by position, not by wording: the third sub-rule is named "x2 2x" but
    // its statistics caption says "2x x2". Do not look one up by the text of another.
    GenericKind coppie = due(38, "Coppie:", 2046, {"Coppie 1x x1", "Coppie 12 21", "Coppie x2 2x"},
                             {"Coppie 1x x1", "Coppie 12 21", "Coppie 2x x2"},
                             {"Top Picchetti: Coppie 1x x1", "Top Picchetti: Coppie 12 21", "Top Picchetti: Coppie x2 2x"});
    coppie.stepN = true;
    k.push_back(coppie);
    k.push_back(due(71, "Coppie Terzine Quartine diverse:", 2643, {"Coppie diverse", "Terzine diverse", "Quartine diverse"},
                    {"Coppie diverse", "Terzine diverse", "Quartine diverse"},
                    {"Top Picchetti: Coppie Diverse", "Top Picchetti: Terzine Diverse", "Top Picchetti: Quartine Diverse"}));
    GenericKind simmetria = due(74, "Simmetria:", 2062, {"Simmetrie diretta", "Simmetrie inversa", "Simmetrie totale"},
                                {"Simmetria diretta", "Simmetria inversa", "Simmetria totale"},
                                {"Top Picchetti: Simmetria Diretta", "Top Picchetti: Simmetria Inversa", "Top Picchetti: Simmetria Totale"});
    // Here and in Distanza massima the three flags go off together with fixedWindow being set.
    // Paralleli has the same flags off without fixedWindow, so neither setting can be derived from
    // the other.
    simmetria.stepEnabled = simmetria.fromEnabled = simmetria.toEnabled = false;
    simmetria.fixedWindow = true;
    k.push_back(simmetria);
    GenericKind distanza = due(77, "Distanza massima:", 2002, {"Distanza Max 1", "Distanza Max x", "Distanza Max 2"},
                               {"Distanza Max 1", "Distanza Max X", "Distanza Max 2"},
                               {"Top Picchetti: Distanza Max 1", "Top Picchetti: Distanza Max X", "Top Picchetti: Distanza Max 2"});
    distanza.stepEnabled = distanza.fromEnabled = distanza.toEnabled = false;
    distanza.fixedWindow = true;
    k.push_back(distanza);
    k.push_back(due(80, "Interruzioni del segno:", 2039, {"Interruzioni del 1", "Interruzioni del x", "Interruzioni del 2"},
                    {"Interruzioni 1", "Interruzioni X", "Interruzioni 2"},
                    {"Top Picchetti: Int. del segno 1", "Top Picchetti: Int. del segno X", "Top Picchetti: Int. del segno 2"}));
    GenericKind jj = due(83, "JJJJ:", 2036, {"JJ", "JJJ", "JJJJ"}, {"JJ", "JJJ", "JJJJ"},
                         {"Top Picchetti: JJ", "Top Picchetti: JJJ", "Top Picchetti: JJJJ"});
    // due does not set stepN, so the kinds that need it, Coppie and this one, turn it on
    // themselves; doppio sets it for its kinds.
    jj.stepN = true;
    k.push_back(jj);

    // Pairs of slots: the plain count in grid row 0, its longest run ("Consecutivi") in row 1.
    auto doppio = [&](int slot, const char* caption, int help, std::array<const char*, 4> names, std::array<const char*, 3> labels,
                      Texts stats, Texts top) {
        // Three sub-rules of two rows take six slots, which is why the kinds from 41 to 65 start
        // six apart. Count and run alternate in the caption arrays: in the kind starting at 32,
        // index 3 is the run of SDS and belongs to slot 35.
        GenericKind g;
        g.form = ConditionForm::CondizioneDoppio;
        g.window = "CondizioneDoppio";
        g.firstSlot = slot;
        g.rows = 2;
        g.subRules = 3;
        g.caption = caption;
        g.helpTopic = help;
        g.subRuleNames = names;
        // Sub-rule s owns the labels 2s and 2s + 1. For s = 2 its own label goes to index 4 and
        // the shared word to index 5.
        for (std::size_t s = 0; s < 3; ++s) {
            g.rowLabels[2 * s] = labels[s];
            g.rowLabels[2 * s + 1] = "Consecutivi";
        }
        g.statisticsCaptions = stats;
        g.topPicchettiCaptions = top;
        g.stepN = true;
        g.missingLevelsBySlot = true;
        g.levelStatisticsKey = 20;
        return g;
    };
    GenericKind segni = doppio(8, "Segni", 2035, {"Segni 1", "Segni X", "Segni 2"}, {"Segni 1", "Segni X", "Segni 2"},
                               {"Segni 1", "Segni 1 - Consecutivi", "Segni X", "Segni X - Consecutivi", "Segni 2", "Segni 2 - Consecutivi"},
                               {"Top Picchetti: Segni 1", "Top Picchetti: Segni 1 Consec.", "Top Picchetti: Segni X",
                                "Top Picchetti: Segni X Consec.", "Top Picchetti: Segni 2", "Top Picchetti: Segni 2 Consec."});
    // Undoes what doppio has just set, and has to come before push_back copies the kind into the
    // list.
    segni.stepN = false;
    k.push_back(segni);
    k.push_back(doppio(32, "SDD SDS SSD", 2060, {"SDD", "SDS", "SSD"}, {"SDD", "SDS", "SSD"},
                       {"SDD", "SDD - Consecutivi", "SDS", "SDS - Consecutivi", "SSD", "SSD - Consecutivi"},
                       {"Top Picchetti: SDD", "Top Picchetti: SDD Consecutivi", "Top Picchetti: SDS", "Top Picchetti: SDS Consecutivi",
                        "Top Picchetti: SSD", "Top Picchetti: SSD Consecutivi"}));
    // Names, row labels and statistics captions differ in letter case and even in the order of the
    // signs, as in "Terzine x 2" and "Terzine 2 X". One list cannot stand in for another.
    k.push_back(doppio(41, "Terzine:", 2041, {"Terzine 1 X", "Terzine 1 2", "Terzine x 2"}, {"Terzine 1 x", "Terzine 1 2", "Terzine x 2"},
                       {"Terzine 1 X", "Terzine 1 X - Consecutivi", "Terzine 1 2", "Terzine 1 2 - Consecutivi", "Terzine 2 X",
                        "Terzine 2 X - Consecutivi"},
                       {"Top Picchetti:Terzina 1x", "Top Picchetti:Terzina 1x Cons.", "Top Picchetti:Terzina 12",
                        "Top Picchetti:Terzina 12 Cons.", "Top Picchetti:Terzina x2", "Top Picchetti:Terzina x2 Cons."}));
    k.push_back(doppio(47, "Quartine:", 2058, {"Quartine 1 X", "Quartine 1 2", "Quartine x 2"},
                       {"Quartine 1 x", "Quartine 1 2", "Quartine x 2"},
                       {"Quartine 1 X", "Quartine 1 X - Consecutivi", "Quartine 1 2", "Quartine 1 2 - Consecutivi", "Quartine 2 X",
                        "Quartine 2 X - Consecutivi"},
                       {"Top Picchetti: Quartine 1x", "Top Picchetti: Quartine 1x Cons.", "Top Picchetti: Quartine 12",
                        "Top Picchetti: Quartine 12 Cons.", "Top Picchetti: Quartine x2", "Top Picchetti: Quartine x2 Cons."}));
    k.push_back(doppio(53, "Consecutivi:", 2054, {"Consecutivi 4", "Consecutivi 3", "Consecutivi 2"},
                       {"Consecutivi 4", "Consecutivi 3", "Consecutivi 2"},
                       {"Consecutivi 4", "Consecutivi 4 - Consecutivi", "Consecutivi 3", "Consecutivi 3 - Consecutivi", "Consecutivi 2",
                        "Consecutivi 2 - Consecutivi"},
                       {"Top Picchetti: Consecutivi 4", "Top Picchetti: Consec. 4 Consec.", "Top Picchetti: Consecutivi 3",
                        "Top Picchetti: Consec. 3  Consec.", "Top Picchetti: Consecutivi 2", "Top Picchetti: Consec. 2  Consec."}));
    k.push_back(doppio(59, "Tritermini:", 2064, {"Tritermini 5", "Tritermini 4", "Tritermini 3"},
                       {"Tritermini 5", "Tritermini 4", "Tritermini 3"},
                       {"Tritermini 5", "Tritermini 5 - Consecutivi", "Tritermini 4", "Tritermini 4 - Consecutivi", "Tritermini 3",
                        "Tritermini 3 - Consecutivi"},
                       {"Top Picchetti: Tritermini 5", "Top Picchetti: Tritermini 5 Consec.", "Top Picchetti: Tritermini 4",
                        "Top Picchetti: Tritermini 4  Consec.", "Top Picchetti: Tritermini 3", "Top Picchetti: Tritermini 3  Consec."}));
    k.push_back(doppio(65, "Bitermini:", 2468, {"Bitermini 5", "Bitermini 4", "Bitermini 3"},
                       {"Bitermini 5", "Bitermini 4", "Bitermini 3"},
                       {"Bitermini 5", "Bitermini 5 - Consecutivi", "Bitermini 4", "Bitermini 4 - Consecutivi", "Bitermini 3",
                        "Bitermini 3 - Consecutivi"},
                       {"Top Picchetti: Bitermini 5", "Top Picchetti: Bitermini 5 Consec.", "Top Picchetti: Bitermini 4",
                        "Top Picchetti: Bitermini 4  Consec.", "Top Picchetti: Bitermini 3", "Top Picchetti: Bitermini 3  Consec."}));

    // The vortex and its arms ("Bracci"); the texts do not name the direction.
    auto vortice = [&](int slot, const char* caption) {
        // Four sub-rules of two rows take eight slots: 16 to 23 for the direct vortex and 24 to 31
        // for the inverse one, just below SDD at 32. Only the slot and the caption differ between
        // the two, so a text changed here changes for both.
        GenericKind g;
        g.form = ConditionForm::CondiziVortice;
        g.window = "CondiziVortice";
        g.firstSlot = slot;
        g.rows = 2;
        g.subRules = 4;
        g.caption = caption;
        g.helpTopic = 2068;
        g.subRuleNames = {"Vortice", "Vortice partenza 1", "Vortice partenza X", "Vortice partenza 2"};
        // Vortex and arms alternate in slot order. Index 5 is the arms of PX, which is slot 21 in
        // the direct kind; SubRuleOfSlot gives (21 - 16) / 2 = 2 for it, the third sub-rule.
        g.rowLabels = {"Vortice", "Bracci", "Vortice P1", "Bracci", "Vortice PX", "Bracci", "Vortice P2", "Bracci"};
        g.statisticsCaptions = {"Vortice:", "Vortice - Bracci:", "Vortice Partenza 1:", "Vortice Partenza 1 - Bracci:",
                                "Vortice Partenza X:", "Vortice Partenza X - Bracci:", "Vortice Partenza 2:", "Vortice Partenza 2 - Bracci:"};
        g.topPicchettiCaptions = {"Top Picchetti: Vortice",    "Top Picchetti: Vortice Bracci",    "Top Picchetti: Vortice P1",
                                  "Top Picchetti: Vortice P1 Bracci", "Top Picchetti: Vortice Px", "Top Picchetti: Vortice Px Bracci",
                                  "Top Picchetti: Vortice P2", "Top Picchetti: Vortice P2 Bracci"};
        g.missingLevelsBySlot = true;
        g.levelStatisticsKey = 20;
        return g;
    };
    k.push_back(vortice(16, "Vortice diretto:"));
    k.push_back(vortice(24, "Vortice inverso:"));
    return k;
}();

const std::array<std::string, 41> kLevels = [] {
    std::array<std::string, 41> e;
    // Has to hold the 20 letters the loop walks through; adding or dropping one means changing the
    // loop bound, the offset 21 and the array size too.
    const char* letters = "ABCDEFGHILMNOPQRSTUV";
    e[0] = "----";
    for (int i = 0; i < 20; ++i) {
        e[1 + i] = std::string(1, letters[i]);
        e[21 + i] = std::string(2, letters[i]);
    }
    return e;
}();
}  // namespace

// The cells lie column by column, the whole left column first and each column in row order.
// ListCellAt computes its index from that order, so a cell cannot be moved in the table without
// changing its row and column too.
const std::array<ListCell, kListRows * kListCols>& ListCells() { return kCells; }

const ListCell& ListCellAt(int row, int col) {
    // Without this check a row that is too large would slip into the other column: row 23 of
    // column 0 works out to the same index as row 0 of column 1.
    if (row < 0 || row >= kListRows || col < 0 || col >= kListCols) throw std::out_of_range("list cell");
    // Row 4 of column 1 gives 1 * 23 + 4 = 27, the cell "Segni 1 X 2".
    return kCells[static_cast<size_t>(col * kListRows + row)];
}

std::string ListCaption(const ListCell& cell, int matchCount) {
    // The column is tested as well, since each row number occurs in both columns. ListCellOpens
    // repeats this condition, so the cell loses its caption and stops opening at the same match
    // count; change both together.
    if (cell.col == 0 && cell.row == kFuturoRow && matchCount < kFuturoMinMatches) return {};
    return cell.caption;
}

bool ListCellOpens(const ListCell& cell, int matchCount) {
    // The cell without an editor stays shut at any match count. The Futuro cell opens from
    // kFuturoMinMatches on, that number included.
    if (cell.editor == ListEditor::None) return false;
    return !(cell.col == 0 && cell.row == kFuturoRow && matchCount < kFuturoMinMatches);
}

// Matches first slots only: 38 finds Coppie, 39 gives null, so check the result before using it.
// The number alone does not prove a cell generic. Ritardi hands over 1 as a delay kind, yet 1
// finds Consecutivi Totali here, so look at the cell's editor first.
const GenericKind* GenericKindFor(int conditionToEdit) {
    for (const auto& k : kKinds)
        if (k.firstSlot == conditionToEdit) return &k;
    return nullptr;
}

// Asks each kind whether it owns the slot instead of comparing first slots, so slots further into
// a kind are found as well. Null means that no generic kind claims the slot.
const GenericKind* GenericKindOfSlot(int slot) {
    for (const auto& k : kKinds)
        if (k.owns(slot)) return &k;
    return nullptr;
}

// The integer division drops the row within the sub-rule: in the kind starting at 32, slots 34 and
// 35 both give 1, which is SDS. A slot the kind does not own gives 0, the same as the first
// sub-rule, so a caller that must tell them apart has to ask owns itself.
int SubRuleOfSlot(const GenericKind& kind, int slot) {
    return kind.owns(slot) ? (slot - kind.firstSlot) / kind.rows : 0;
}

const std::vector<GenericKind>& GenericKinds() { return kKinds; }

const std::array<std::string, 41>& LevelEntries() { return kLevels; }

// Same levels at the same indexes as LevelEntries, but with blanks added unevenly: " T " has one
// on each side and " II" one in front. Match entries between the two lists by index, never by
// text.
const std::array<std::string, 41>& PaddedLevelEntries() {
    // A local static is built on the first call, so unlike the tables above it can be used from
    // another file's static initialisers.
    static const std::array<std::string, 41> items{
        "----", " A", " B", " C", " D", " E", " F", " G", " H", " I", " L", " M", " N", " O",
        " P",   " Q", " R", " S", " T ", " U", " V", "AA", "BB", "CC", "DD", "EE", "FF", "GG",
        "HH",   " II", " LL", "MM", "NN", "OO", "PP", "QQ", "RR", "SS", "TT ", "UU", "VV"};
    return items;
}

}  // namespace core::conditions
