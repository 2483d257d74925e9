#include "core/conditions/KindNames.h"

#include <utility>

namespace core {
namespace {

const std::pair<int, const char*> kNames[] = {
    {1, "Consec. totali"}, {2, "Segni pari "}, {3, "Segni dispari"}, {4, "Dipoli"}, {5, "Paralleli"}, {6, ""},
    {7, "Figure dei Segni"}, {8, "Segni 1"}, {9, "Segni 1 Consec."}, {10, "Segni x"}, {11, "Segni x Consec."},
    {12, "Segni 2"}, {13, "Segni 2 Consec."}, {14, "Interruzioni"}, {15, "Interruz. Consec."}, {16, "Vortice dir."},
    {17, "Vortice dir. Bracci"}, {18, "Vortice dir. Par.1"}, {19, "Vor.dir.brac. Par.1"}, {20, "Vortice. dir. Par.x"},
    {21, "Vor.dir.brac Par.x"}, {22, "Vortice dir. Par.2"}, {23, "Vor.dir.brac. Par.2"}, {24, "Vortice inv."},
    {25, "Vortice inv. Bracci"}, {26, "Vortice inv. Par.1"}, {27, "Vor.inv.brac. Par.1"}, {28, "Vortice inv. Par.x"},
    {29, "Vor.inv.brac. Par.x"}, {30, "Vortice inv. Par.2"}, {31, "Vor.inv.brac. Par.2"}, {32, "SDD"},
    {33, "SDD Consec."}, {34, "SDS "}, {35, "SDS Consec."}, {36, "SSD"}, {37, "SSD Consec."}, {38, "Coppie 1x x1"},
    {39, "Coppie 12 21"}, {40, "Coppie x2 2x"}, {41, "Terzine 1 x"}, {42, "Terzine 1 x Consec."}, {43, "Terzine 1 2"},
    {44, "Terzine 1 2 Consec."}, {45, "Terzine x 2"}, {46, "Terzine x 2 Consec."}, {47, "Quartine 1 x"},
    {48, "Quartine 1 x Consec."}, {49, "Quartine 1 2"}, {50, "Quartine 1 2 Consec."}, {51, "Quartine x 2"},
    {52, "Quartine x 2 Consec."}, {53, "Consecutivi 4"}, {54, "Consec 4 Consec."}, {55, "Consecutivi 3"},
    {56, "Consec 3 Consec."}, {57, "Consecutivi 2"}, {58, "Consec 2 Consec."}, {59, "Tritermini 5"},
    {60, "Tritermini 5 Consec."}, {61, "Tritermini 4"}, {62, "Tritermini 4 Consec."}, {63, "Tritermini 3"},
    {64, "Tritermini 3 Consec."}, {65, "Bitermini 5"}, {66, "Bitermini 5 Consec."}, {67, "Bitermini 4"},
    {68, "Bitermini 4 Consec."}, {69, "Bitermini 3"}, {70, "Bitermini 3 Consec."}, {71, "Coppie diverse"},
    {72, "Terzine diverse"}, {73, "Quartine diverse"}, {74, "Simmetrie dirette"}, {75, "Simmetrie inversa"},
    {76, "Simmetrie totale"}, {77, "Distanza max 1"}, {78, "Distanza max x"}, {79, "Distanza max 2"},
    {80, "Interruzioni del 1"}, {81, "Interruzioni del x"}, {82, "Interruzioni del 2"}, {83, "jj"}, {84, "jjj"},
    {85, "jjjj"}, {86, "Figura del Segno 1"}, {87, "Figura del Segno X"}, {88, "Figura del Segno 2"},
    {89, "Figura Totale Singolo"}, {90, "Figura del Segno 11"}, {91, "Figura del Segno xx"}, {92, "Figura del Segno 22"},
    {93, "Figura Totale Doppio"}, {94, "Figura del Segno 111"}, {95, "Figura del Segno XXX"},
    {96, "Figura del Segno 222"}, {97, "Figura Totale Tripla"}, {101, "Punti Squadra"}, {102, "Formule Escluse"},
    {103, "Consec. Differenziata segno 1"}, {104, "Consec. Differenziata segno X"},
    {105, "Consec. Differenziata segno 2"}, {106, "Formule Personali"}, {107, "Somma Picchetto Base"},
    {108, "Somma Picchetto Variante"}, {109, "Somma Picchetto Sorprese"}, {110, "Somma Picchetto Totale"},
    {111, "Futuro 1 Terzina"}, {112, "Futuro 2 Terzina"}, {113, "Futuro 3 Terzina"}, {114, "Futuro 4 Quartina"},
    {115, "Futuro   Totale"}, {116, "Ordinamento Picchetto"}, {117, "Somma91  1"}, {118, "Somma91  X"},
    {119, "Somma91  2"}, {120, "Ritardo Totale"}, {121, "Ritardo 1"}, {122, "Ritardo x"}, {123, "Ritardo 2"},
    {148, "Distanza Picchetto"}, {150, "Matrici"}, {151, "Consecutivita  2"}, {152, "Consecutivita  3"},
    {153, "Consecutivita  4"}, {154, "Consecutivita  5"}, {155, "Consecutivita  6"}, {156, "Consecutivita  7"},
    {157, "Consecutivita  8"}, {158, "Consecutivita  9"}, {159, "Consecutivita  10"},
};

// Where the points-frames window names a condition otherwise.
const std::pair<int, const char*> kPointsNames[] = {
    {7, " "}, {86, "Figure Singoli 1"}, {87, "Figure Singoli x"}, {88, "Figure Singoli 2"},
    {89, "Figure Totali Singoli"}, {90, "Figure Doppie 1"}, {91, "Figure Doppie x"}, {92, "Figure Doppie 2"},
    {93, "Figure Totali Doppie"}, {94, "Figure Triple 1"}, {95, "Figure Triple x"}, {96, "Figure Triple 2"},
    {97, "Figure Totali Triple"},
};

}  // namespace

namespace {
template <class Table>
const Table& Filled(void (*fill)(Table&)) {
    static const Table table = [fill] {
        Table t;
        fill(t);
        return t;
    }();
    return table;
}
}  // namespace

namespace Links {
void FillConditionKindNames(KindNameTable& names) {
    names.fill({});
    for (const auto& [number, name] : kNames) names[static_cast<std::size_t>(number)] = name;
}
const KindNameTable& KindNames() { return Filled<KindNameTable>(FillConditionKindNames); }
}  // namespace Links

namespace LinksPunti {
void FillConditionKindNames(KindNameTable& names) {
    names.fill({});
    for (const auto& [number, name] : kNames)
        if (number <= 97) names[static_cast<std::size_t>(number)] = name;
    for (const auto& [number, name] : kPointsNames) names[static_cast<std::size_t>(number)] = name;
}
const KindNameTable& KindNames() { return Filled<KindNameTable>(FillConditionKindNames); }
}  // namespace LinksPunti

}  // namespace core
