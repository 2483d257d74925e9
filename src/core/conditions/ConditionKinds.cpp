#include "core/conditions/ConditionKinds.h"

#include <stdexcept>

namespace core::conditions {
namespace {
using E = ListEditor;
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
    {8, 0, "Distanza Picchetto", E::Other, "DistanzaPicchetto", N, false},
    {9, 0, "Diverse C-T-Q", E::CondizioneDue, "CondizioneDue", 71, false},
    {10, 0, "Figure dei Segni", E::Other, "CondizioneSDT", 86, false},
    {11, 0, "Formule escluse", E::FormuleEscluse, "FormuleEscluse", 102, false},
    {12, 0, "Formule personali", E::Other, "Matrici", N, false},
    {13, 0, "Futuro", E::Other, "Futuro", 111, false},
    {14, 0, "Futuro Due", E::Other, "FuturoTre", N, false},   // kind 125
    {15, 0, "Futuro Tre", E::Other, "FuturoTre4", N, false},  // kind 142
    {16, 0, "Interruzioni Segni", E::CondizioneDue, "CondizioneDue", 80, false},
    {17, 0, "Interruzioni", E::Condizione, "Condizione", 14, false},
    {18, 0, "JJ JJJ JJJJ", E::CondizioneDue, "CondizioneDue", 83, false},
    {19, 0, "Matrici", E::Other, "MatriciDue", N, false},
    {20, 0, "Ordina Picchetto", E::Other, "CondizPiccDue", 116, false},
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
    {8, 1, "Somma 91", E::Somma91, "Somma91", 117, false},
    {9, 1, "Somma picchetto", E::Other, "CondizPicchetto", 107, false},
    {10, 1, "Terzine", E::CondizioneDoppio, "CondizioneDoppio", 41, false},
    {11, 1, "Top5+5", E::Other, "Top15", N, false},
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

const std::vector<GenericKind> kKinds = [] {
    std::vector<GenericKind> k;
    GenericKind interruzioni;
    interruzioni.form = ConditionForm::Condizione;
    interruzioni.firstSlot = 14;
    interruzioni.rows = 2;
    interruzioni.caption = "Interruzioni:";
    interruzioni.rowLabels = {"Interruzioni", "Consecutivi"};
    interruzioni.statisticsCaptions = {"Interruzioni", "Interruzioni Consecutivi"};
    interruzioni.topPicchettiCaptions = {"Top Picchetti: Interruzioni", "Top Picchetti: Interr. Consec."};
    interruzioni.helpTopic = 2039;
    k.push_back(interruzioni);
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
    return k;
}();

const std::array<std::string, 41> kLevels = [] {
    std::array<std::string, 41> e;
    const char* letters = "ABCDEFGHILMNOPQRSTUV";
    e[0] = "----";
    for (int i = 0; i < 20; ++i) {
        e[1 + i] = std::string(1, letters[i]);
        e[21 + i] = std::string(2, letters[i]);
    }
    return e;
}();
}  // namespace

const std::array<ListCell, kListRows * kListCols>& ListCells() { return kCells; }

const ListCell& ListCellAt(int row, int col) {
    if (row < 0 || row >= kListRows || col < 0 || col >= kListCols) throw std::out_of_range("list cell");
    return kCells[static_cast<size_t>(col * kListRows + row)];
}

std::string ListCaption(const ListCell& cell, int matchCount) {
    if (cell.col == 0 && cell.row == kFuturoRow && matchCount < kFuturoMinMatches) return {};
    return cell.caption;
}

bool ListCellOpens(const ListCell& cell, int matchCount) {
    if (cell.editor == ListEditor::None) return false;
    return !(cell.col == 0 && cell.row == kFuturoRow && matchCount < kFuturoMinMatches);
}

const GenericKind* GenericKindFor(int conditionToEdit) {
    for (const auto& k : kKinds)
        if (k.firstSlot == conditionToEdit) return &k;
    return nullptr;
}

const std::vector<GenericKind>& GenericKinds() { return kKinds; }

const std::array<std::string, 41>& LevelEntries() { return kLevels; }

}  // namespace core::conditions
