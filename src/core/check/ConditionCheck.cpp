#include "core/check/ConditionCheck.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include "core/check/ConditionGrid.h"
#include "core/engine/CompositeTests.h"
#include "core/engine/Evaluators.h"
#include "core/engine/ReferenceWalk.h"
#include "core/engine/Runner.h"
#include "core/engine/WholeColumn.h"

namespace core::Spoglio {
namespace {

template <class A>
auto& At(A& a, int i) { return a.at(static_cast<std::size_t>(i)); }

bool Active(const CurrentSystem& s, int kind) { return At(s.ConditionActive, kind) == 1; }

// A measure whose cell is missing (a delay past the table, a distance without a scale) cannot be
// judged: the row fails alone and names the reason.
struct RowFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---- generic slots 1-5 and 8-97: captions and editor rows -------------------------------------
struct GenericRow { const char* caption; uint8_t subIndex; };
constexpr GenericRow kGeneric[98] = {
    {"", 0},
    {"Consecutivi Totale", 0}, {"Segni pari", 0}, {"Segni dispari", 0}, {"Dipoli", 0}, {"Paralleri", 0},
    {"", 0}, {"", 0},
    {"Segno 1", 0}, {"Consecutivi Segno 1", 0}, {"Segno X", 1}, {"Consecutivi Segno X", 1}, {"Segno 2", 2},
    {"Consecutivi Segno 2", 2}, {"Interruzioni", 0}, {"Interruzioni consecutivi", 0}, {"Vortice diretto", 0},
    {"Vortice diretto Bracci", 0}, {"Vortice diretto Partenza 1", 1}, {"Vortice diretto Partenza 1 Bracci", 1},
    {"Vortice diretto Partenza x", 2}, {"Vortice diretto Partenza x Bracci", 2}, {"Vortice diretto Partenza 2", 3},
    {"Vortice diretto Partenza 2 Bracci", 3}, {"Vortice inverso", 0}, {"Vortice inverso Bracci", 0},
    {"Vortice inverso partenza 1", 1}, {"Vortice inverso partenza 1 Bracci", 1}, {"Vortice inverso partenza x", 2},
    {"Vortice inverso partenza x Bracci", 2}, {"Vortice inverso partenza 2", 3}, {"Vortice inverso partenza 2 Bracci", 3},
    {"SDD", 0}, {"SDD consecutivi", 0}, {"SDS", 1}, {"SDS consecutivi", 1}, {"SSD", 2}, {"SSD consecutivi", 2},
    {"Coppie diverse 1x x1", 0}, {"Coppie diverse 12 21", 1}, {"Coppie diverse 2x x2", 2},
    {"Terzine 1 x", 0}, {"Terzine consecutivi 1 x", 0}, {"Terzine 1 2", 1}, {"Terzine consecutivi 1 2", 1},
    {"Terzine 2 x", 2}, {"Terzine consecutivi 2 x", 2},
    {"Quartine 1 x", 0}, {"Quartine consecutivi 1 x", 0}, {"Quartine 1 2", 1}, {"Quartine consecutivi 1 2", 1},
    {"Quartine 2 x", 2}, {"Quartine consecutivi 2 x", 2},
    {"Consecutivi 4 ", 0}, {"Consecutivi 4 consecutivi", 0}, {"Consecutivi 3", 1}, {"Consecutivi 3 consecutivi", 1},
    {"Consecutivi 2", 2}, {"Consecutivi 2 consecutivi", 2},
    {"Tritermini 5", 0}, {"Tritermini 5 consecutivi", 0}, {"Tritermini 4", 1}, {"Tritermini 4 consecutivi", 1},
    {"Tritermini 3", 2}, {"Tritermini 3 consecutivi", 2},
    {"Bitermini 5", 0}, {"Bitermini 5 consecutivi", 0}, {"Bitermini 4", 1}, {"Bitermini 4 consecutivi", 1},
    {"Bitermini 3", 2}, {"Bitermini 3 consecutivi", 2},
    {"Coppie diverse", 0}, {"Terzine diverse", 1}, {"Quartine diverse", 2},
    {"Simmetrie dirette", 0}, {"Simmetrie inverse", 1}, {"Simmetrie totali", 2},
    {"Distanza massima 1", 0}, {"Distanza massima x", 1}, {"Distanza massima 2", 2},
    {"Interruzioni 1", 0}, {"Interruzioni x", 1}, {"Interruzioni 2", 2},
    {"jj  2", 0}, {"jjj  3", 1}, {"jjjj  4", 2},
    {"Figura Singola 1", 0}, {"Figura Singola X", 0}, {"Figura Singola 2", 0}, {"Figura Singola Totale", 0},
    {"Figura Doppia 11", 1}, {"Figura Doppia XX", 1}, {"Figura Doppia 22", 1}, {"Figura Doppia Totale", 1},
    {"Figura Tripla 111", 2}, {"Figura Tripla xxx", 2}, {"Figura Tripla 222", 2}, {"Figura Tripla Totale", 2},
};

int32_t ValueCell(const CurrentSystem& s, int slot, int32_t v) {
    const auto& row = At(s.ConditionTable, slot);
    return engine::CellOf(std::span<const int32_t>(row.data(), 15), v);
}

// The measure written into the row as its number text.
void Show(ConditionCheckRun& run, const char* caption, int32_t value) {
    auto& row = run.Row();
    row.Caption = caption;
    row.Value = NumberText(value);
    row.Measure = value;
}

void WriteGeneric(ConditionCheckRun& run, int slot) {
    const int32_t v = CondizioniSvil::MeasureSlot(run.r, slot);
    Show(run, kGeneric[slot].caption, v);
    run.Row().SubIndex = kGeneric[slot].subIndex;
    const int32_t cell = ValueCell(run.s, slot, v);
    run.Verdict(cell, SlotLevel(run.s, slot, v));
    run.Step(slot, cell, v);
}

// ---- the kinds with tables of their own --------------------------------------------------------
void WriteSignSum(ConditionCheckRun& run, int slot) {
    static constexpr const char* kCaptions[3] = {"Somma 105  Segno 1", "Somma 105  Segno X", "Somma 105  Segno 2"};
    static constexpr int32_t kSigns[3] = {1, 2, 4};
    const int k = slot - 117;
    const int32_t v = CondizioniSvil::SumOfSignPositions(run.r, kSigns[k]);
    Show(run, kCaptions[k], v);
    const int32_t cell = v >= 0 && v <= 107 ? At(At(run.s.Sum91Cells, v), k + 1) : 0;
    run.Verdict(cell, At(run.s.ConditionLevels, slot));
    run.Step(slot, cell, v);
}

void WriteDelay(ConditionCheckRun& run, int slot) {
    static constexpr const char* kCaptions[4] = {"Ritardo Totale", "Ritardo 1", "Ritardo X", "Ritardo 2"};
    const int k = slot - 119;
    const int32_t v = CondizioniSvil::MeasureSlot(run.r, slot);
    Show(run, kCaptions[k - 1], v);
    run.Row().SubIndex = k;
    if (v < 0 || v > 140) throw RowFailure("ritardo oltre 140");
    const int32_t cell = At(At(run.s.DelayConditionCells, k), v);
    run.Verdict(cell, At(run.s.ConditionLevels, slot));
    run.Step(slot, cell, v);
}

void WritePicchettoDistance(ConditionCheckRun& run, int slot) {
    run.Row().Caption = "Distanza Picchetto";
    const auto* d = &run.ex.Deviation;
    if (d->PicchettoDeviationTotal == 0) throw RowFailure("picchetto senza scala");
    long long sum = 0;
    for (int m = 1; m <= run.r.MatchCount; ++m) {
        const int32_t sign = At(run.r.ColumnSingles, m);
        const int k = sign == 1 ? 1 : sign == 2 ? 2 : sign == 4 ? 3 : 0;
        sum += At(At(d->PicchettoDeviations, k), m);
    }
    const int32_t v = Multiuso::PicchettoDistanceBand(sum, d->PicchettoDeviationTotal);
    Show(run, "Distanza Picchetto", v);
    const int32_t cell = engine::CellOf(run.s.PicchettoDistanceAccepted, v);
    run.Verdict(cell, At(run.s.ConditionLevels, slot));
    run.Step(slot, cell, v);
}

// ---- the composite tests of the engine -------------------------------------------------------
void WritePersonalFormulas(ConditionCheckRun& run, int) {
    Show(run, "Formule Personali", 0);
    run.Row().Value = "OK";
    const PersonalFormulaPlan& plan = run.ex.Formulas;
    bool first = true;
    for (std::size_t i = 0; i < plan.formulas.size(); ++i) {
        const int k = static_cast<int>(i) + 1;
        const auto& f = plan.formulas[i];
        // The first formula takes the place of the heading row.
        if (!first) run.StartRow(106);
        first = false;
        const int32_t v = f.pattern.cellCount == 0 ? 0 : CondizioniSvil::CountPersonalFormula(run.r, f);
        const std::string caption = "Formule personali N°" + NumberText(k);
        Show(run, caption.c_str(), v);
        const int32_t cell = engine::CellOf(f.cells, v);
        run.Verdict(cell, engine::CellOf(f.levels, v));
        run.Step(260 + k, cell, 0);
    }
}

void WriteMatrices(ConditionCheckRun& run, int slot) {
    run.r.CurrentConditionSlot = 150;
    const int32_t v = CondizioniSvil::TestMatrices(run.r, run.ex.Matrices).ConditionMeasure;
    if (At(run.s.MatrixRowKinds, 0) == 0) {
        // No matrix row in use: the slot's row says "OK" and the count of 0 stands below it.
        Show(run, "Matrici", 0);
        run.Row().Value = "OK";
        run.StartRow(150);
    }
    Show(run, "Matrici", v);
    const int32_t cell = ValueCell(run.s, 150, v);
    run.Verdict(cell, SlotLevel(run.s, 98, v));
    run.Step(slot, cell, 0);
}

void WriteAndOrBoxes(ConditionCheckRun& run, int) {
    run.Row().Caption = "Quadri And Or";
    const QuadriList& list = run.ex.Quadri;
    QuadroPlan plan = run.ex.Quadro;
    // A box limit of 0 means "no limit" in the editor: opened on the plan, never on the system.
    for (auto& box : plan.boxes) {
        if (box.pointsMax == 0) box.pointsMax = Multiuso::kQuadroUnlimited;
        if (box.guessedMax == 0) box.guessedMax = Multiuso::kQuadroUnlimited;
    }
    if (!plan.error.empty()) throw RowFailure(plan.error);
    EvaluatorRegisters r = run.unenteredAsTwo;
    const QuadriResult q = CondizioniSvil::TestQuadri(r, plan, nullptr);
    if (QuadriAccept(q, list.OrBoxesInPlay, run.s.QuadriToGuessAccepted)) {
        run.Row().Value = "OK";
    } else {
        run.Row().Value = "Errore";
        run.MarkFailed(run.Row());
    }
}

void WriteTeamPoints(ConditionCheckRun& run, int) {
    const int columns = std::min<int>(run.s.TeamPointsColumnCount, 15);
    for (int k = 1; k <= columns; ++k) {
        if (k > 1) run.StartRow(101);
        const int32_t v = CondizioniSvil::TeamPointsScore(run.r, At(run.s.TeamPointsMarks, k));
        Show(run, "Punti squadra", v);
        const int32_t cell = engine::CellOf(At(run.s.TeamPointsAccepted, k), v);
        run.Verdict(cell, At(run.s.TeamPointsLevels, k));
        if (run.Row().Failed) run.Row().Caption = "Punti squadra N°" + NumberText(k);
        run.Step(150 + k, cell, 0);
    }
}

void WriteExcludedFormulas(ConditionCheckRun& run, int slot) {
    const auto figures = CondizioniSvil::ColumnSignFigures(run.unenteredAsTwo);
    const int32_t c1 = figures.Count[0], cX = figures.Count[1];
    run.Row().Caption = "Formule Escluse";
    run.Row().Value = NumberText(c1) + NumberText(cX) + NumberText(run.r.MatchCount - c1 - cX);
    const auto& formulas = run.s.ExcludedFormulas;
    for (int i = 1; i <= run.s.ExcludedFormulaCount && static_cast<std::size_t>(i) < formulas.size(); ++i) {
        const auto& f = formulas[static_cast<std::size_t>(i)];
        if (f[1] != c1 || f[2] != cX) continue;
        if (f[0] == 2) {
            run.Verdict(2, At(run.s.ConditionLevels, slot));
        } else if (f[0] == 1) {
            run.MarkFailed(run.Row());
            break;
        }
    }
    run.Step(slot, 0, 0);
}

void WriteDifferentiatedRun(ConditionCheckRun& run, int slot) {
    static constexpr const char* kCaptions[3] = {"Cons. diff. segno 1 (Quantita", "Cons. diff. segno x (Quantita",
                                                 "Cons. diff. segno 2 (Quantita"};
    const int k = slot - 103;
    const auto figures = CondizioniSvil::ColumnSignFigures(run.unenteredAsTwo);
    const int32_t count = figures.Count[static_cast<std::size_t>(k)], longest = figures.LongestRun[static_cast<std::size_t>(k)];
    const std::string caption = kCaptions[k] + NumberText(count) + ")";
    Show(run, caption.c_str(), longest);
    run.Row().SubIndex = k;
    int32_t cell = 0;
    // A count without cells in use is not judged, as in the expansion.
    if (count <= 10 && At(At(run.ex.DifferentiatedRunFlags, k), count)) {
        cell = At(At(At(run.s.DifferentiatedRunCells, k), count), std::min(longest, 10));
        run.Verdict(cell, At(run.s.ConditionLevels, slot));
    }
    run.Step(slot, cell, 0);
}

void WritePicchettoSum(ConditionCheckRun& run, int slot) {
    static constexpr const char* kCaptions[4] = {"Picchetto somma base", "Picchetto somma variante", "Picchetto somma sorpresa",
                                                 "Picchetto somma totale"};
    const int k = slot - 106;
    const PicchettoColumnSums sums = MeasurePicchettoSums(run.ex, run.unenteredAsTwo);
    const long long sum = At(sums.Sums, k);
    Show(run, kCaptions[k - 1], static_cast<int32_t>(sum));
    run.Row().SubIndex = k - 1;
    // A table without an accepted value is not in play for the expansion either.
    if (At(run.ex.Prep.WholeConditionFlags, k)) run.Verdict(engine::CellOf(At(run.s.PicchettoSumTable, k), sum), At(run.s.ConditionLevels, slot));
    run.Step(slot, run.failed ? 0 : 1, 0);
}

int32_t FuturoCell(const CurrentSystem& s, int group, int32_t rank) {
    switch (group) {
        case 1: return engine::CellOf(s.FuturoCells1, rank);
        case 2: return engine::CellOf(s.FuturoCells2, rank);
        case 3: return engine::CellOf(s.FuturoCells3, rank);
        default: return engine::CellOf(s.FuturoCells4, rank);
    }
}

void WriteFuturoGroup(ConditionCheckRun& run, int slot) {
    static constexpr const char* kCaptions[4] = {"Futuro 1° terzina", "Futuro 2° terzina", "Futuro 3° terzina", "Futuro cinquina finale"};
    const int g = slot - 110;
    const int32_t rank = FuturoGroupRank(run.ex, run.r, g);
    Show(run, kCaptions[g - 1], rank);
    const int32_t cell = FuturoCell(run.s, g, rank);
    const bool inPlay = At(run.ex.Prep.WholeConditionFlags, 4 + g) && !At(run.ex.Ranks.FuturoLists, g).empty();
    if (inPlay) run.Verdict(cell, At(run.s.ConditionLevels, slot));
    run.Step(slot, cell, 0);
}

void WriteFuturoTotal(ConditionCheckRun& run, int slot) {
    int32_t total = 0;
    for (int g = 1; g <= 4; ++g)
        if (!At(run.ex.Ranks.FuturoLists, g).empty()) total += FuturoGroupRank(run.ex, run.r, g);
    Show(run, "Futuro somma totale", total);
    const bool within = total >= run.s.FuturoChoice1 && total <= run.s.FuturoChoice2;
    if (!within && At(run.ex.Prep.WholeConditionFlags, 9)) run.MarkFailed(run.Row());
    run.Step(slot, within ? 1 : 0, 0);
}

void WritePicchettoOrder(ConditionCheckRun& run, int slot) {
    const long long order = MeasurePicchettoSums(run.ex, run.unenteredAsTwo).Order;
    Show(run, "Ordinamento Picchetto", static_cast<int32_t>(order));
    const int32_t cell = engine::CellOf(run.s.PicchettoOrderCells, order);
    if (At(run.ex.Prep.WholeConditionFlags, 0)) run.Verdict(cell, At(run.s.ConditionLevels, slot));
    run.Step(slot, cell, static_cast<int32_t>(order));
}

// The composite tests that answer for the whole column: the row shows "Errore" when it fails and
// ends without charging links, as the tests count their own recoveries.
void MarkVerdict(ConditionCheckRun& run, bool rejected, bool errorText) {
    if (!rejected) return;
    run.MarkFailed(run.Row());
    if (errorText) run.Row().Value = "Errore";
}

void WriteFuturoSections(ConditionCheckRun& run, int) {
    run.Row().Code = 147;
    run.Row().Caption = "Futuro 2";
    LevelTallyArray levels{};
    const RankVerdict v = CondizioniSvil::TestFutureGroups(run.r, run.ex.Futuro, levels);
    for (int l = 0; l <= 40; ++l) At(run.out.LevelRecoveryCounts, l) += At(levels, l);
    MarkVerdict(run, v.ConditionVerdict > 999, v.ConditionVerdict == kVerdictMarker);
}

void WriteRankGroups(ConditionCheckRun& run, int) {
    run.Row().Code = 151;
    run.Row().Caption = "Futuro 3";
    const RankVerdict v = CondizioniSvil::TestTripletQuadrupletRanks(run.r, run.ex.RankGroups);
    MarkVerdict(run, v.ConditionVerdict > 999, v.ConditionVerdict == kVerdictMarker);
}

void WritePairings(ConditionCheckRun& run, int slot) {
    run.Row().Caption = slot == 135 ? "Accoppiate Vrelcampionato" : "Colonne Tra Vrelcampionato";
    const PairingVerdict v = slot == 135 ? CondizioniSvil::TestPairingGroups(run.r, run.ex.Pairings)
                                         : CondizioniSvil::TestPairingSums(run.r, run.ex.Pairings);
    MarkVerdict(run, !v.Held(), true);
}

// Filter columns write a row only for what fails; the first failure takes the place of the
// "Colonne filtro" row. They charge no link and add to no points frame.
void WriteFilterColumns(ConditionCheckRun& run, int) {
    const CurrentSystem& s = run.s;
    run.Row().Caption = "Colonne filtro";
    run.Row().Value = "OK";
    bool written = false;
    auto fail = [&](const std::string& caption, int32_t value) {
        if (written) run.StartRow(100);
        written = true;
        Show(run, caption.c_str(), value);
        run.MarkFailed(run.Row());
    };
    std::array<int32_t, 15> pointsTally{}, runsTally{};
    const int filters = static_cast<int>(run.ex.FilterColumnMatches.size()) - 1;
    for (int c = 1; c <= filters; ++c) {
        const FilterColumnScore score = ScoreFilterColumn(run.ex, run.r, c);
        ++At(pointsTally, score.Points);
        ++At(runsTally, score.LongestRun);
        const int mode = At(run.ex.FilterTestMode, c);
        const auto& levels = At(s.FilterColumnValueLevels, c);
        auto judge = [&](int32_t cell, int level, const char* name, int32_t value) {
            if (cell == 2) ++At(run.out.LevelRecoveryCounts, std::min(level, 40));
            else if (cell != 1) fail(name + NumberText(c), value);
        };
        if (mode == 1 || mode == 3)
            judge(At(At(s.FilterColumnPointsAccepted, c), score.Points), At(levels[0], score.Points), "Colonne filtro N°", score.Points);
        if (mode == 2 || mode == 3)
            judge(At(At(s.FilterColumnRunsAccepted, c), score.LongestRun), At(levels[1], score.LongestRun), "Colonne filtro consecutivi N°",
                  score.LongestRun);
    }
    for (int v = 0; v <= run.r.MatchCount; ++v)
        if (At(pointsTally, v) < At(s.EqualPointsTable1, v) || At(pointsTally, v) > At(s.EqualPointsTable2, v))
            fail("Col. Filtro Somma Punti" + NumberText(v), At(pointsTally, v));
    for (int v = 0; v <= run.r.MatchCount; ++v)
        if (At(runsTally, v) < At(s.EqualPointsTable3, v) || At(runsTally, v) > At(s.EqualPointsTable4, v))
            fail("Col. Filtro Somma Consec." + NumberText(v), At(runsTally, v));
    run.failed = false;  // the kind's rows count no link error
}

// One writer per kind; a slot without one (6, 7, 98, 99, 124, 127-134, 137-141, 143-147, 149) gets
// the empty row of its slot.
using RowWriter = void (*)(ConditionCheckRun&, int slot);
struct WriterEntry { int from, to; RowWriter write; };
constexpr WriterEntry kWriters[] = {
    {1, 5, WriteGeneric},
    {8, 97, WriteGeneric},
    {100, 100, WriteFilterColumns},
    {101, 101, WriteTeamPoints},
    {102, 102, WriteExcludedFormulas},
    {103, 105, WriteDifferentiatedRun},
    {106, 106, WritePersonalFormulas},
    {107, 110, WritePicchettoSum},
    {111, 114, WriteFuturoGroup},
    {115, 115, WriteFuturoTotal},
    {116, 116, WritePicchettoOrder},
    {117, 119, WriteSignSum},
    {120, 123, WriteDelay},
    {125, 125, WriteFuturoSections},
    {126, 126, WriteAndOrBoxes},
    {135, 136, WritePairings},
    {142, 142, WriteRankGroups},
    {148, 148, WritePicchettoDistance},
    {150, 150, WriteMatrices},
};

RowWriter WriterOf(int slot) {
    for (const auto& e : kWriters)
        if (slot >= e.from && slot <= e.to) return e.write;
    return nullptr;
}

// ---- summary rows -------------------------------------------------------------------------------
void WriteTopFive(ConditionCheckRun& run) {
    run.StartRow(149);
    auto& row = run.Row();
    row.Caption = "Top 5";
    row.Value = "OK";
    EvaluatorRegisters r = run.r;
    if (CondizioniSvil2::RankColumnInTopFivePlusFive(r, run.ex.Top).Rejected()) {
        row.Value = "KO";
        run.MarkFailed(row);
    }
}

// A summary row: its value, failed when outside lo..hi. True when it failed.
bool SummaryRow(ConditionCheckRun& run, int code, std::string caption, int32_t value, int32_t lo, int32_t hi) {
    auto& row = run.StartRow(code);
    row.Caption = std::move(caption);
    row.Value = NumberText(value);
    row.Measure = value;
    const bool out = value < lo || value > hi;
    if (out) run.MarkFailed(row);
    return out;
}

void WriteLevels(ConditionCheckRun& run) {
    const CurrentSystem& s = run.s;
    const RunPreparation& p = run.ex.Prep;
    const auto& counts = run.out.LevelRecoveryCounts;
    for (int l = 1; l <= std::min(p.HighestLevelInUse, 40); ++l) {
        if (At(p.LevelUseCounts, l) <= 0) continue;
        const std::string label = run.in.LevelLabels ? At(*run.in.LevelLabels, l) : std::string();
        SummaryRow(run, 146, "Livello " + label, At(counts, l), At(s.LevelMinima, l), At(s.LevelMaxima, l));
    }
    for (int j = 1; j <= std::min(p.HighestLevelSumRow, 40); ++j) {
        int32_t sum = 0;
        for (int k = 1; k <= 40; ++k)
            if (At(At(s.LevelSumMatrix, k), j) == 1) sum += At(counts, k);
        SummaryRow(run, 146, "Livelli Mescolati N°" + NumberText(j), sum, At(s.LevelSumMinima, j), At(s.LevelSumMaxima, j));
    }
}

void WriteLinks(ConditionCheckRun& run) {
    if (run.linksInUse.empty()) return;
    const CurrentSystem& s = run.s;
    int32_t distance = 0, wrong = 0;
    for (const int k : run.linksInUse) {
        const int32_t errors = At(run.out.LinkErrorCounts, k);
        const int32_t lo = At(At(s.LinkErrorLimits, 0), k), hi = At(At(s.LinkErrorLimits, 1), k);
        if (SummaryRow(run, 142, "Link N° " + NumberText(k), errors, lo, hi)) {
            distance += errors < lo ? lo - errors : errors - hi;
            ++wrong;
        }
    }
    SummaryRow(run, 142, "Errori ammessi tra tutte le Link", distance, s.LinkTotalErrorsMin, s.LinkTotalErrorsMax);
    SummaryRow(run, 142, "Link Sbagliati ", wrong, s.WrongLinksMin, s.WrongLinksMax);
}

void WriteFrames(ConditionCheckRun& run) {
    if (run.framesInUse.empty()) return;
    const CurrentSystem& s = run.s;
    int32_t wrong = 0;
    for (const int f : run.framesInUse) {
        const int32_t total = At(run.out.PointFrameTotals, f);
        if (SummaryRow(run, 143, "Link Punti N° " + NumberText(f), total, At(At(s.PointFrameLimits, 0), f), At(At(s.PointFrameLimits, 1), f)))
            ++wrong;
    }
    SummaryRow(run, 143, "Link Punti Sbagliati", wrong, s.WrongPointFramesMin, s.WrongPointFramesMax);
}

uint8_t ForecastBits(ForecastCode code) {
    static constexpr uint8_t kBits[7] = {7, 1, 2, 4, 3, 5, 6};
    const auto c = static_cast<std::size_t>(code);
    return c < 7 ? kBits[c] : 0;
}

}  // namespace

std::string NumberText(long long value) { return (value >= 0 ? " " : "") + std::to_string(value); }

namespace {
const ExpansionEnvironment& EnvironmentOf(const ConditionCheckInput& input) {
    static const ExpansionEnvironment kEmpty{};
    return input.Environment ? *input.Environment : kEmpty;
}
}  // namespace

ConditionCheckRun::ConditionCheckRun(const ConditionCheckInput& input)
    : in(input), s(*input.System), ex(BuildExpansionInputs(*input.System, EnvironmentOf(input))) {
    r.MatchCount = ex.N;
    r.ConditionTable = &s.ConditionTable;
    r.SignDelays = &ex.SignDelays;
    for (int m = 1; m <= paths::kMaxMatchCount; ++m) At(r.ColumnSingles, m) = m <= r.MatchCount ? At(input.WinningBits, m) : 0;
    Multiuso::BuildSignGroups(r);
    unenteredAsTwo = r;
    for (int m = 1; m <= r.MatchCount; ++m)
        if (At(unenteredAsTwo.ColumnSingles, m) == 0) At(unenteredAsTwo.ColumnSingles, m) = 4;
    Multiuso::BuildSignGroups(unenteredAsTwo);
    // The links and frames the expansion scans: the first as many as are switched on, whatever
    // numbers the ones switched on carry, so a column is charged and judged here as a run judges it.
    for (int k = 1; k <= ex.Prep.ActiveLinkCount; ++k) linksInUse.push_back(k);
    for (int f = 1; f <= ex.Prep.ActivePointFrameCount; ++f) framesInUse.push_back(f);
}

ConditionCheckRow& ConditionCheckRun::StartRow(int code) {
    failed = false;
    r.ConditionMeasure = 0;
    r.CurrentConditionSlot = code;
    out.Rows.push_back({});
    out.Rows.back().Code = code;
    return out.Rows.back();
}

void ConditionCheckRun::MarkFailed(ConditionCheckRow& row) {
    row.Marked = row.Failed = true;
    failed = true;
}

void ConditionCheckRun::Verdict(int32_t cell, int level) {
    if (cell == 1) return;
    if (cell == 2) {
        if (level >= 0 && level <= 50) ++At(out.LevelRecoveryCounts, level);
        return;
    }
    MarkFailed(Row());
}

void ConditionCheckRun::Step(int entry, int32_t cell, int32_t measure) {
    const LinkFrameTables tables{&s.LinkConditions, &s.PointFrameOfCondition, &s.PointFramePoints};
    int flag = failed ? 1 : 0;
    CountFlaggedPositions(tables, entry, measure, cell, linksInUse, framesInUse, out.LinkErrorCounts, out.PointFrameTotals, flag);
    failed = false;
}

ConditionCheckResult CheckConditions(const ConditionCheckInput& input) {
    if (input.System == nullptr) return {};
    ConditionCheckRun run(input);
    const CurrentSystem& s = *input.System;
    const int n = run.r.MatchCount;

    int32_t cover = 0;
    for (int m = 1; m <= n; ++m) {
        const uint8_t w = At(input.WinningBits, m);
        if (w != 0 && (ForecastBits(At(s.Forecast, m - 1)) & w) != 0) ++cover;
    }
    run.out.ForecastCoverCount = cover;
    auto& head = run.StartRow(0);
    head.Caption = "Pronostico";
    head.Value = NumberText(cover);
    head.Measure = cover;
    head.Marked = cover != n;

    for (int slot = 1; slot <= 150; ++slot) {
        if (!Active(s, slot)) continue;
        run.StartRow(slot);
        const RowWriter write = WriterOf(slot);
        if (write == nullptr) continue;
        try {
            write(run, slot);
        } catch (const std::exception& e) {
            // A row that could not be judged fails; the conditions after it are still checked. A value
            // measured before the failure (a delay past the table) stays in view; a row left without
            // one says "Errore".
            auto& row = run.Row();
            if (row.Caption.empty() && slot <= 97) row.Caption = kGeneric[slot].caption;
            if (row.Value.empty()) row.Value = "Errore";
            run.MarkFailed(row);
            run.Step(slot, 0, 0);
        }
    }

    if (s.TopFivePlusFiveActive == 1) WriteTopFive(run);
    WriteLevels(run);
    WriteLinks(run);
    WriteFrames(run);
    return std::move(run.out);
}

std::vector<ConditionCheckRow> FailedRowsOnly(const std::vector<ConditionCheckRow>& rows) {
    std::vector<ConditionCheckRow> view;
    if (rows.empty()) return view;
    view.push_back(rows.front());
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (!rows[i].Failed) continue;
        ConditionCheckRow row = rows[i];
        row.Failed = false;  // column 2 stays empty in this view
        row.Marked = true;
        view.push_back(std::move(row));
    }
    view.push_back({});
    return view;
}

}  // namespace core::Spoglio
