/*
 * Replays past results from the archive against the current system and counts how often its
 * conditions, levels, links and boxes would have rejected the winning column.
 * ReplayConditionsOnArchive loads the rank files and tables, builds one ReplayRun and feeds it one
 * line of signs at a time. A line fills the registers r_, the condition tests then write into the
 * per-result tallies t_, and the closing checks read those tallies last, before they are cleared
 * for the next line. Totals over the whole replay gather in tally_, which ResultRows and HitRows
 * turn into grid rows. EditorForRow goes the other way, from a row's code to the window that edits
 * it.
 */
#include "core/analysis/ConditionReplay.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/engine/ArchiveStatistics.h"
#include "core/engine/Evaluators.h"
#include "core/engine/ReferenceWalk.h"

namespace core::RendimentoCondizione {
namespace {

// Lets int loop counters index the containers without a cast at each use. Nothing checks the
// range, and a negative i turns into a huge index, so the caller must keep i inside the container.
template <class A>
auto& At(A& a, int i) { return a[static_cast<std::size_t>(i)]; }

bool Active(const CurrentSystem& s, int kind) { return At(s.ConditionActive, kind) == 1; }

// 1 and 2 both accept and anything else rejects. The two differ only in their side effects: in the
// filter column test a 2 also adds to a level.
bool Accepts(int32_t cell) { return cell == 1 || cell == 2; }

// The signs a forecast code covers; a triple also covers a match without a result.
bool Covers(ForecastCode code, int32_t sign) {
    switch (code) {
        case ForecastCode::Triple: return true;
        case ForecastCode::One: return sign == 1;
        case ForecastCode::Draw: return sign == 2;
        case ForecastCode::Two: return sign == 4;
        case ForecastCode::OneDraw: return sign == 1 || sign == 2;
        case ForecastCode::OneTwo: return sign == 1 || sign == 4;
        case ForecastCode::DrawTwo: return sign == 2 || sign == 4;
    }
    // Reached only by a code outside the seven above, which then covers no sign at all.
    return false;
}

}  // namespace

// Writes only the numbers listed, so gaps such as 98, 99 and 124 keep what the caller's table
// already held. Start from a fresh table.
void BuildConditionNameTable(ConditionNames& names) {
    struct Entry { int number; const char* name; };
    static constexpr Entry kNames[] = {
        {1, "Consec. totali"}, {2, "Segni pari "}, {3, "Segni dispari"}, {4, "Dipoli"}, {5, "Paralleli"}, {6, ""},
        {7, "Figure dei Segni"}, {8, "Segni 1"}, {9, "Segni 1 Consec."}, {10, "Segni x"}, {11, "Segni x Consec."},
        {12, "Segni 2"}, {13, "Segni 2 Consec."}, {14, "Interruzioni"}, {15, "Interruz. Consec."},
        {16, "Vortice dir."}, {17, "Vortice dir. Bracci"}, {18, "Vortice dir. Par.1"}, {19, "Vor.dir.brac. Par.1"},
        {20, "Vortice. dir. Par.x"}, {21, "Vor.dir.brac Par.x"}, {22, "Vortice dir. Par.2"}, {23, "Vor.dir.brac. Par.2"},
        {24, "Vortice inv."}, {25, "Vortice inv. Bracci"}, {26, "Vortice inv. Par.1"}, {27, "Vor.inv.brac. Par.1"},
        {28, "Vortice inv. Par.x"}, {29, "Vor.inv.brac. Par.x"}, {30, "Vortice inv. Par.2"}, {31, "Vor.inv.brac. Par.2"},
        {32, "SDD"}, {33, "SDD Consec."}, {34, "SDS "}, {35, "SDS Consec."}, {36, "SSD"}, {37, "SSD Consec."},
        {38, "Coppie 1x x1"}, {39, "Coppie 12 21"}, {40, "Coppie x2 2x"},
        {41, "Terzine 1 x"}, {42, "Terzine 1 x Consec."}, {43, "Terzine 1 2"}, {44, "Terzine 1 2 Consec."},
        {45, "Terzine x 2"}, {46, "Terzine x 2 Consec."},
        {47, "Quartine 1 x"}, {48, "Quartine 1 x Consec."}, {49, "Quartine 1 2"}, {50, "Quartine 1 2 Consec."},
        {51, "Quartine x 2"}, {52, "Quartine x 2 Consec."},
        {53, "Consecutivi 4"}, {54, "Consec 4 Consec."}, {55, "Consecutivi 3"}, {56, "Consec 3 Consec."},
        {57, "Consecutivi 2"}, {58, "Consec 2 Consec."},
        {59, "Tritermini 5"}, {60, "Tritermini 5 Consec."}, {61, "Tritermini 4"}, {62, "Tritermini 4 Consec."},
        {63, "Tritermini 3"}, {64, "Tritermini 3 Consec."},
        {65, "Bitermini 5"}, {66, "Bitermini 5 Consec."}, {67, "Bitermini 4"}, {68, "Bitermini 4 Consec."},
        {69, "Bitermini 3"}, {70, "Bitermini 3 Consec."},
        {71, "Coppie diverse"}, {72, "Terzine diverse"}, {73, "Quartine diverse"}, {74, "Simmetrie dirette"},
        {75, "Simmetrie inversa"}, {76, "Simmetrie totale"}, {77, "Distanza max 1"}, {78, "Distanza max x"},
        {79, "Distanza max 2"}, {80, "Interruzioni del 1"}, {81, "Interruzioni del x"}, {82, "Interruzioni del 2"},
        {83, "jj"}, {84, "jjj"}, {85, "jjjj"},
        {86, "Figura del Segno 1"}, {87, "Figura del Segno X"}, {88, "Figura del Segno 2"}, {89, "Figura Totale Singolo"},
        {90, "Figura del Segno 11"}, {91, "Figura del Segno xx"}, {92, "Figura del Segno 22"}, {93, "Figura Totale Doppio"},
        {94, "Figura del Segno 111"}, {95, "Figura del Segno XXX"}, {96, "Figura del Segno 222"}, {97, "Figura Totale Tripla"},
        {100, "Colonne Filtro"}, {101, "Punti Squadra"}, {102, "Formule Escluse"}, {103, "Consec. Differenziata segno 1"},
        {104, "Consec. Differenziata segno X"}, {105, "Consec. Differenziata segno 2"}, {106, "Formule Personali"},
        {107, "Somma Picchetto Base"}, {108, "Somma Picchetto Variante"}, {109, "Somma Picchetto Sorprese"},
        {110, "Somma Picchetto Totale"}, {111, "Futuro 1 Terzina"}, {112, "Futuro 2 Terzina"}, {113, "Futuro 3 Terzina"},
        {114, "Futuro 4 Quartina"}, {115, "Futuro   Totale"}, {116, "Ordinamento Picchetto"},
        {117, "Somma91  1"}, {118, "Somma91  X"}, {119, "Somma91  2"}, {120, "Ritardo Totale"}, {121, "Ritardo 1"},
        {122, "Ritardo x"}, {123, "Ritardo 2"}, {125, "Futuro Due"}, {136, "Accoppiate Colonne Tra Vrelcampionato"},
        {142, "Futuro Tre"}, {148, "Distanza Picchetto"}, {150, "Matrici"},
    };
    for (const Entry& e : kNames) At(names, e.number) = e.name;
}

// ---- one replay ------------------------------------------------------------------------------

ReplayRun::ReplayRun(const CurrentSystem& system, const ExpansionEnvironment& environment, int32_t archiveContestCount)
    : in_(BuildExpansionInputs(system, environment)) {
    // A box limit of 0 is "no limit" in the box editor: opened on the run's plan only.
    for (QuadroPlan::Box& box : in_.Quadro.boxes) {
        // Taken literally, a maximum of 0 would reject any box with a point. The change is made on
        // in_, the run's own inputs, so the user's system keeps its 0.
        if (box.pointsMax == 0) box.pointsMax = Multiuso::kQuadroUnlimited;
        if (box.guessedMax == 0) box.guessedMax = Multiuso::kQuadroUnlimited;
    }
    // A box of more filter columns than its table holds cannot be tested.
    if (!in_.Quadro.error.empty()) throw std::runtime_error(in_.Quadro.error);
    // The registers hold pointers, not copies: the table belongs to the caller's system, which
    // must outlive the run, and the delays belong to in_. A plain memberwise copy of a ReplayRun
    // would still point into the run it was copied from.
    r_.MatchCount = in_.N;
    r_.ConditionTable = &system.ConditionTable;
    r_.SignDelays = &in_.SignDelays;
    // Counts down by one for each replayed result, so the delays come out right only when this
    // count equals the number of lines in the archive.
    tally_.RemainingResults = archiveContestCount;
    tally_.ContestCount = archiveContestCount;
}

// Records two things at once: the count for this one condition, and failed_, which marks the whole
// result as lost however many conditions reject it. ReplayResult clears the flag once the result
// is finished.
void ReplayRun::Fail(int condition) {
    ++At(tally_.ConditionWrongCounts, condition);
    failed_ = true;
}

// Takes one past result through the whole test. The order matters: the signs come first, then the
// groups built from them, then the conditions that fill t_, and last the closing checks that
// compare the totals in t_ with their limits. Unlike a search that stops at the first rejection,
// it goes on after a failure so that the other conditions are counted too.
void ReplayRun::ReplayResult(std::string_view signs) {
    const CurrentSystem& s = *in_.System;
    const int n = in_.N;
    // Every match is read from this line alone: a line of 13 signs leaves no sign of the line
    // before it on match 14.
    r_.ColumnSingles.fill(0);
    Multiuso::ParseSinglesFromText(r_, signs);
    // Leaves only 1, 2, 4 or 0 in the registers. Matches past the match count are cleared as well,
    // so a 14-sign line replayed on a 13-match system cannot bring in its last sign.
    for (int m = 1; m <= paths::kMaxMatchCount; ++m) {
        int32_t& sign = At(r_.ColumnSingles, m);
        if (m > n || (sign != 1 && sign != 2 && sign != 4)) sign = 0;
    }

    // v is the number of matches the forecast guessed, from 0 to n. It serves as the index of all
    // the hit tallies below.
    int v = 0;
    for (int m = 1; m <= n; ++m) v += Covers(At(s.Forecast, m - 1), At(r_.ColumnSingles, m)) ? 1 : 0;
    ++At(tally_.ForecastHitCounts, v);
    // Lowered before it is stored, so the stored delay is the number of results that came after
    // this one. With 100 contests, a value last seen on the 97th result keeps a delay of 3, and
    // one seen on the last result keeps 0.
    --tally_.RemainingResults;
    At(tally_.ForecastHitDelays, v) = tally_.RemainingResults;
    // The gap of a hit value is the number of results since it last came up, or since the start if
    // it never has. All the values except v grow by one here.
    for (int u = 0; u <= n; ++u)
        if (u != v) ++At(tally_.ForecastHitGaps, u);
    // The gap closes when v comes up, and this is where it is compared with the longest. If v
    // comes up on results 1 and 5, results 2 to 4 raise the gap to 3, the longest becomes 3, and
    // the gap restarts from 0.
    if (At(tally_.ForecastHitGaps, v) > At(tally_.ForecastHitMaxDelays, v)) At(tally_.ForecastHitMaxDelays, v) = At(tally_.ForecastHitGaps, v);
    At(tally_.ForecastHitGaps, v) = 0;

    // Must follow the clean-up of the singles and come before any condition test, since the groups
    // are derived from those singles.
    Multiuso::BuildSignGroups(r_);
    TestWholeConditions();
    // Shared by both slot loops and renewed for each result, so what one slot marks is seen by the
    // later slots of the same result but not by the next result.
    std::array<bool, 2> pairingDone{};
    // Both lists are read up to and including their last place, the low one from place 1 and the
    // high one from place 47. A last place below the start means that no slot of that kind is
    // judged.
    for (int i = 1; i <= in_.Prep.LowSlotLast; ++i) {
        const int slot = At(in_.Prep.LowSlotList, i);
        // Any verdict other than Held counts against the slot. The call also receives t_, whose
        // totals the closing checks judge later.
        if (JudgeReferenceSlot(in_, r_, slot, t_, pairingDone) != SlotVerdict::Held) Fail(slot);
    }
    for (int i = 47; i <= in_.Prep.HighSlotLast; ++i) {
        const int slot = At(in_.Prep.HighSlotList, i);
        if (JudgeReferenceSlot(in_, r_, slot, t_, pairingDone) != SlotVerdict::Held) Fail(slot);
    }
    TestClosingChecks();

    // Cleared only after the closing checks have read it. Left over, the errors and level points
    // of this result would be added to those of the next.
    t_ = ExpansionTallies{};
    if (!failed_) ++tally_.AllConditionsPassedCount;
    failed_ = false;
    ++tally_.ReplayedResultCount;
}

// Judges the conditions that look at the column as a whole. Results go to tally_ through Fail and
// to t_ through the verdict rule, which is why this must run before TestClosingChecks.
void ReplayRun::TestWholeConditions() {
    const CurrentSystem& s = *in_.System;
    const auto& flags = in_.Prep.WholeConditionFlags;
    // A failure counts on the condition, and its links take their errors as in a run.
    auto judge = [&](int id, int32_t cell, int32_t level, int entry) {
        // The failure is counted first and the verdict rule applied whatever the cell says, so a
        // link can take its error without hiding the failure from the condition's own count.
        if (!Accepts(cell)) Fail(id);
        ApplyVerdictRule(in_, cell, level, entry, t_);
    };
    // The kinds whose failure a link absorbs without counting it on the condition.
    auto judgeHeldByLink = [&](int id, int32_t cell, int32_t level) {
        // Here the verdict rule decides: the condition is counted as wrong only when the call
        // returns true.
        if (ApplyVerdictRule(in_, cell, level, id, t_)) Fail(id);
    };

    if (Active(s, 125) && CondizioniSvil::TestFutureGroups(r_, in_.Futuro, t_.Level).Rejected()) Fail(125);
    if (Active(s, 142) && CondizioniSvil::TestTripletQuadrupletRanks(r_, in_.RankGroups).Rejected()) Fail(142);

    const CondizioniSvil::SignFigures figures = CondizioniSvil::ColumnSignFigures(r_);
    const PicchettoColumnSums picchetto = MeasurePicchettoSums(in_, r_);
    if (Active(s, 116) && flags[0]) judge(116, engine::CellOf(s.PicchettoOrderCells, picchetto.Order), At(s.ConditionLevels, 116), 116);
    if (Active(s, 102))
        for (int i = 1; i <= s.ExcludedFormulaCount && static_cast<std::size_t>(i) < s.ExcludedFormulas.size(); ++i) {
            // A formula applies only when its second and third numbers equal the column's first
            // two sign counts; otherwise it is passed over. The first number then says what a
            // match does.
            const auto& f = s.ExcludedFormulas[static_cast<std::size_t>(i)];
            if (f[1] != figures.Count[0] || f[2] != figures.Count[1]) continue;
            if (f[0] == 2) {
                // Kind 2 does not reject: it adds a point to the level of condition 102 and the
                // scan goes on, so several formulas can add points on one result. The cap of 40
                // keeps the index within the levels in use.
                ++At(t_.Level, std::min<int>(At(s.ConditionLevels, 102), 40));
            } else if (f[0] == 1) {
                // Kind 1 excludes the column. The cell passed is 0, which is never accepted, and
                // the scan ends so that the condition is judged once per result.
                judgeHeldByLink(102, 0, 0);
                break;
            }
        }
    for (int k = 0; k < 3; ++k) {
        const int c = figures.Count[static_cast<std::size_t>(k)];
        // k 0 to 2 stands for conditions 103 to 105. A sign count above 10, or one whose flag is
        // not set, is not judged at all, which is different from being rejected.
        if (!Active(s, 103 + k) || c > 10 || !At(At(in_.DifferentiatedRunFlags, k), c)) continue;
        const int run = std::min(figures.LongestRun[static_cast<std::size_t>(k)], 10);
        // The cell is chosen by sign, then by how often the sign occurs, then by its longest run.
        // A first sign found 6 times with a longest run of 4 reads the cell [0][6][4] and is
        // judged as condition 103.
        judge(103 + k, At(At(At(s.DifferentiatedRunCells, k), c), run), At(s.ConditionLevels, 103 + k), 103 + k);
    }
    // k 1 to 4 maps to conditions 107 to 110 and also to places 1 to 4 of the whole-condition
    // flags. Place 0 belongs to condition 116, and places from 5 on are used in the closing
    // checks.
    for (int k = 1; k <= 4; ++k)
        if (Active(s, 106 + k) && flags[static_cast<std::size_t>(k)])
            judge(106 + k, engine::CellOf(At(s.PicchettoSumTable, k), At(picchetto.Sums, k)), At(s.ConditionLevels, 106 + k), 106 + k);

    if (Active(s, 100)) TestFilterColumns();
    if (Active(s, 101))
        // The first team-points column that fails is the condition's failure; the rest are not judged.
        for (int p = 1; p <= s.TeamPointsColumnCount && p <= 15; ++p) {
            const int32_t points = CondizioniSvil::TeamPointsScore(r_, At(s.TeamPointsMarks, p));
            const int32_t cell = engine::CellOf(At(s.TeamPointsAccepted, p), points);
            // The failure is counted on 101, but the verdict rule gets the entry 150 + p, so each
            // team-points column has an entry of its own: column 3 uses 153.
            judge(101, cell, At(s.TeamPointsLevels, p), 150 + p);
            if (!Accepts(cell)) break;
        }
    if (Active(s, 106)) {
        // The register is set just for this call and put back to 0 after it, so later evaluators
        // do not find a condition number left over from here.
        r_.CurrentConditionSlot = 106;
        if (CondizioniSvil::TestPersonalFormulas(r_, in_.Formulas, t_.Link, t_.Level).Rejected()) Fail(106);
        r_.CurrentConditionSlot = 0;
    }
    if (Active(s, 150)) {
        r_.CurrentConditionSlot = 150;
        const int32_t value = CondizioniSvil::TestMatrices(r_, in_.Matrices).ConditionMeasure;
        const auto& row = At(s.ConditionTable, 150);
        // The cells are the first 15 of row 150, while the level is looked up under slot 98.
        judgeHeldByLink(150, engine::CellOf(std::span<const int32_t>(row.data(), 15), value), SlotLevel(s, 98, value));
    }
}

// Condition 100: scores the filter columns one by one, then checks how many of them share the same
// points or the same longest run. Each failing path returns at once, so the condition is counted
// at most once per result.
void ReplayRun::TestFilterColumns() {
    const CurrentSystem& s = *in_.System;
    std::array<int32_t, 15> pointsCount{}, runCount{};
    // Place 0 of the list is not a filter column, so the columns run from 1 to size - 1.
    const int filters = static_cast<int>(in_.FilterColumnMatches.size()) - 1;
    // The first failing filter column is the condition's failure: the rest and the equal points
    // are not judged on this result.
    for (int c = 1; c <= filters; ++c) {
        const FilterColumnScore score = ScoreFilterColumn(in_, r_, c);
        // Tallied before the column is judged, and for columns with no test of their own too,
        // because the equal-points check needs all of them. pointsCount[v] is the number of
        // columns with v points, and runCount[v] the number with a longest run of v.
        ++At(pointsCount, score.Points);
        ++At(runCount, score.LongestRun);
        // Mode 1 judges the points, 2 the longest run and 3 both, points first. With any other
        // mode the column only feeds the tallies.
        const int mode = At(in_.FilterTestMode, c);
        const auto& levels = s.FilterColumnValueLevels[static_cast<std::size_t>(c)];
        auto passes = [&](int32_t cell, int level) {
            // The level point is added as soon as the cell is read, so in mode 3 an accepted
            // points cell keeps its point even if the run then fails.
            if (cell == 2) ++At(t_.Level, std::min(level, 40));
            return Accepts(cell);
        };
        if ((mode == 1 || mode == 3) && !passes(At(At(s.FilterColumnPointsAccepted, c), score.Points), At(levels[0], score.Points))) {
            Fail(100);
            return;
        }
        if ((mode == 2 || mode == 3) && !passes(At(At(s.FilterColumnRunsAccepted, c), score.LongestRun), At(levels[1], score.LongestRun))) {
            Fail(100);
            return;
        }
    }
    // Tables 1 and 2 hold the least and most columns allowed to score exactly v points, and tables
    // 3 and 4 the same for a longest run of v. With limits 2 and 5 for 10 points, three such
    // columns pass and six fail. If the first value is above the last, nothing is checked.
    for (int v = in_.EqualPointsFirst; v <= in_.EqualPointsLast; ++v)
        if (At(pointsCount, v) < At(s.EqualPointsTable1, v) || At(pointsCount, v) > At(s.EqualPointsTable2, v) ||
            At(runCount, v) < At(s.EqualPointsTable3, v) || At(runCount, v) > At(s.EqualPointsTable4, v)) {
            Fail(100);
            return;
        }
}

// Judges the last conditions and then the totals in t_. The conditions come first because their
// verdicts can still add to the levels and links that are checked further down.
void ReplayRun::TestClosingChecks() {
    const CurrentSystem& s = *in_.System;
    const auto& flags = in_.Prep.WholeConditionFlags;
    const auto& lists = in_.Ranks.FuturoLists;
    auto judge = [&](int id, int32_t cell, int32_t level) {
        if (!Accepts(cell)) Fail(id);
        ApplyVerdictRule(in_, cell, level, id, t_);
    };
    for (int g = 1; g <= 4; ++g) {
        // Group g belongs to condition 110 + g and to flag 4 + g, so group 2 is condition 112 with
        // flag 6. A group whose list is empty has no rank to look up and is skipped.
        if (!Active(s, 110 + g) || !flags[static_cast<std::size_t>(4 + g)] || lists[static_cast<std::size_t>(g)].empty()) continue;
        const int32_t rank = FuturoGroupRank(in_, r_, g);
        const int32_t cell = g == 1 ? engine::CellOf(s.FuturoCells1, rank) : g == 2 ? engine::CellOf(s.FuturoCells2, rank)
                             : g == 3 ? engine::CellOf(s.FuturoCells3, rank) : engine::CellOf(s.FuturoCells4, rank);
        judge(110 + g, cell, At(s.ConditionLevels, 110 + g));
    }
    // Adds up the ranks of the groups that have a list, whether or not conditions 111 to 114 are
    // active themselves. The total must lie between the two choices, both included; outside them
    // the cell 0 makes the verdict a certain failure.
    if (Active(s, 115) && flags[9]) {
        int32_t total = 0;
        for (int g = 1; g <= 4; ++g)
            if (!lists[static_cast<std::size_t>(g)].empty()) total += FuturoGroupRank(in_, r_, g);
        if (total < s.FuturoChoice1 || total > s.FuturoChoice2) judge(115, 0, 0);
    }
    if (Active(s, 148)) {
        // Without a picchetto scale the distance has no band, and no band is accepted.
        const int32_t band = PicchettoDistanceBandOf(in_, r_);
        judge(148, engine::CellOf(s.PicchettoDistanceAccepted, band), At(s.ConditionLevels, 148));
    }

    const RunPreparation& p = in_.Prep;
    // Only levels that something uses are judged, since an unused one stays at 0 and would fail
    // any minimum above 0. A level outside its limits loses the result but is counted on the
    // level, not on the conditions that fed it.
    for (int l = 1; l <= std::min(p.HighestLevelInUse, 40); ++l)
        if (At(p.LevelUseCounts, l) > 0 && (At(t_.Level, l) < At(s.LevelMinima, l) || At(t_.Level, l) > At(s.LevelMaxima, l))) {
            ++At(tally_.LevelWrongCounts, l);
            failed_ = true;
        }
    // A row adds up the levels marked 1 in it. If row 2 marks levels 3 and 5, holding 2 and 4
    // points, the sum 6 must lie within the limits of row 2.
    for (int row = 1; row <= std::min(p.HighestLevelSumRow, 40); ++row) {
        int32_t sum = 0;
        for (int l = 1; l <= 40; ++l)
            if (At(At(s.LevelSumMatrix, l), row) == 1) sum += At(t_.Level, l);
        if (sum < At(s.LevelSumMinima, row) || sum > At(s.LevelSumMaxima, row)) {
            ++At(tally_.LevelSumWrongCounts, row);
            failed_ = true;
        }
    }
    auto& composite = tally_.CompositeWrongCounts;
    if (p.ActiveLinkCount > 0) {
        // wrong counts the links outside their own limits, and excess adds up how far outside they
        // are. With limits 1 to 3, a link with 5 errors adds 2 to the excess and one with 0 errors
        // adds 1, so together they give an excess of 3 and 2 wrong links.
        int32_t excess = 0, wrong = 0;
        for (int k = 1; k <= p.ActiveLinkCount; ++k) {
            const int32_t e = At(t_.Link, k), lo = At(s.LinkErrorLimits[0], k), hi = At(s.LinkErrorLimits[1], k);
            // The comma joins both updates into one statement, so each happens only when its
            // condition holds.
            if (e < lo) excess += lo - e, ++wrong;
            else if (e > hi) excess += e - hi, ++wrong;
        }
        // Some link outside its own limits is shown, not failed: the totals below decide.
        if (wrong > 0) ++composite[LinkRow];
        // The total excess and the number of wrong links are separate limits with separate
        // counters, and both can fail on the same result.
        if (excess < in_.LinkTotalErrorsMin || excess > in_.LinkTotalErrorsMax) ++composite[LinkExcessRow], failed_ = true;
        if (wrong < in_.WrongLinksMin || wrong > in_.WrongLinksMax) ++composite[WrongLinksRow], failed_ = true;
    }
    if (p.ActivePointFrameCount > 0) {
        int32_t wrongFrames = 0;
        for (int f = 1; f <= p.ActivePointFrameCount; ++f) {
            const int32_t total = At(t_.Frame, f);
            if (total < At(s.PointFrameLimits[0], f) || total > At(s.PointFrameLimits[1], f)) ++wrongFrames;
        }
        // As with the links, this counter only shows that some frame was outside its limits. The
        // result is lost only when the number of such frames leaves its own range.
        if (wrongFrames > 0) ++composite[PointFrameRow];
        if (wrongFrames < in_.WrongPointFramesMin || wrongFrames > in_.WrongPointFramesMax) ++composite[WrongFramesRow], failed_ = true;
    }
    if (in_.Quadri.Boxes[0] > 0) {
        // A failed AND box fails the boxes as a failed OR count does.
        const QuadriResult q = CondizioniSvil::TestQuadri(r_, in_.Quadro, nullptr);
        if (!QuadriAccept(q, in_.Quadri.OrBoxesInPlay, s.QuadriToGuessAccepted)) ++composite[QuadriRow], failed_ = true;
    }
}

// ---- the grids ---------------------------------------------------------------------------------

std::vector<ResultRow> ResultRows(const ReplayRun& run, const std::array<std::string, 51>& levelLabels) {
    const ExpansionInputs& in = run.Inputs();
    const CurrentSystem& s = *in.System;
    const ReplayTally& tally = run.Tally();
    const RunPreparation& p = in.Prep;
    ConditionNames names;
    BuildConditionNameTable(names);
    std::vector<ResultRow> rows;
    // The right count is not tallied anywhere: it is the replayed results minus the wrong ones, so
    // the two numbers of a row always add up to the results replayed.
    auto add = [&](std::string name, int32_t wrong, int32_t code) {
        rows.push_back({std::move(name), wrong, tally.ReplayedResultCount - wrong, code});
    };
    for (int t = 1; t <= 150; ++t)
        if (t != 126 && Active(s, t)) add(At(names, t), At(tally.ConditionWrongCounts, t), t);
    if (in.Quadri.Boxes[0] > 0) add("Quardi And Or", tally.CompositeWrongCounts[QuadriRow], kQuadriRowCode);
    for (int t = 1; t <= std::min(p.HighestLevelInUse, 40); ++t)
        if (At(p.LevelUseCounts, t) > 0) add("Livelli " + At(levelLabels, t), At(tally.LevelWrongCounts, t), kLevelRowCode);
    for (int t = 1; t <= std::min(p.HighestLevelSumRow, 40); ++t) {
        // A level-sum row is shown only if at least one of the 40 levels is marked in it.
        bool marked = false;
        for (int u = 1; u <= 40 && !marked; ++u) marked = At(At(s.LevelSumMatrix, u), t) == 1;
        if (marked) add("Livelli Mescolati N° " + text::Str(static_cast<long long>(t)), At(tally.LevelSumWrongCounts, t), kLevelRowCode);
    }
    if (p.ActiveLinkCount > 0) {
        // This row counts results where some link left its own limits, which does not by itself
        // lose the result. The two rows after it count real failures.
        add("Link", tally.CompositeWrongCounts[LinkRow], kLinkRowCode);
        add("Errori ammessi tra tutte le Link", tally.CompositeWrongCounts[LinkExcessRow], kLinkRowCode);
        add("Link sbagliati", tally.CompositeWrongCounts[WrongLinksRow], kLinkRowCode);
    }
    if (p.ActivePointFrameCount > 0) {
        add("Link Punti", tally.CompositeWrongCounts[PointFrameRow], kFrameRowCode);
        add("Link sbagliati", tally.CompositeWrongCounts[WrongFramesRow], kFrameRowCode);
    }
    return rows;
}

// Makes one row for each possible number of hits from 0 to the match count, including those that
// never came up.
std::vector<HitRow> HitRows(const ReplayTally& tally, int matchCount) {
    const int n = std::clamp(matchCount, 0, paths::kMaxMatchCount);
    const int32_t contests = tally.ContestCount;
    std::vector<HitRow> rows;
    for (int v = 0; v <= n; ++v) {
        HitRow row;
        const int32_t count = At(tally.ForecastHitCounts, v);
        // A value that never came up has no stored delay, so it is shown as late by the whole
        // archive.
        const int32_t delay = count == 0 ? contests : At(tally.ForecastHitDelays, v);
        row.Value = std::to_string(v) + " =";
        row.Outings = text::Str(static_cast<long long>(count));
        row.Delay = text::Str(static_cast<long long>(delay));
        row.LongestDelay = text::Str(static_cast<long long>(At(tally.ForecastHitMaxDelays, v)));
        double frequency = 0, cycle = 0;
        if (count != 0) {
            // On average the value comes up once every `frequency` results, and the cycle is its
            // present delay measured in that unit. With 1000 contests and 300 outings the
            // frequency is 3.3333, and a delay of 10 gives a cycle of 3.
            frequency = std::nearbyint(static_cast<double>(contests) / count * 10000.0) / 10000.0;
            // The cycle is worked out in single precision, then kept to four decimals.
            const float single = frequency != 0 ? static_cast<float>(delay / frequency) : 0.0F;
            cycle = std::nearbyint(static_cast<double>(single) * 10000.0) / 10000.0;
        }
        row.Frequency = conditions::FormatRatio(frequency);
        // The text keeps only its first four characters, while the colour is chosen from the cycle
        // before it is shortened.
        row.Cycle = conditions::FormatRatio(cycle).substr(0, 4);
        row.Colour = conditions::CycleColourOf(cycle);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string PassedText(int32_t allConditionsPassed) {
    return "Quante vincite avremmo realizzate con tutte le condizioni che abbiamo inserito: " +
           std::to_string(allConditionsPassed);
}

NoticeText RankFileNotice() {
    return {113,
            "Errore sul Picchetto:",
            {"Il Picchetto non e stato inserito,", "o e stato inserito male.", "Provare ad inserire il picchetto e il pronostico,",
             "dalla finestra a tendine ''Impostazione generale''"}};
}

// Runs the whole replay without changing the program. The outcome says Done only after the full
// archive has been read; a short rank file has its own result, and an archive that cannot be
// opened returns the outcome as it was first made.
ReplayOutcome ReplayConditionsOnArchive(const Program& program) {
    ReplayOutcome out;
    const CurrentSystem& s = program.system;
    const int n = std::clamp(static_cast<int>(s.MatchCount), paths::kMinMatchCount, paths::kMaxMatchCount);
    try {
        // The run reads the rank files and tables the expansion reads, so each condition is
        // judged on a past result as the expansion would judge it.
        ExpansionEnvironment env;
        const auto dataFolder = program.PathOf(paths::DataFolderName(n));
        if (ReadExpansionRankFiles(dataFolder, ExpansionWorkerSettingsFor(n), env.Ranks) == RankFileRead::Short) {
            out.Result = ReplayOutcome::End::RankFileShort;
            return out;
        }
        env.PicchettoRanks = program.tables.PicchettoRanks;
        env.SignDelays = program.tables.SignDelays;
        env.PicchettoTable = program.picchetto;
        Multiuso::ComputePicchettoDeviation(dataFolder / "ter.ter", program.picchetto, n, env.Deviation);
        // The constructor throws when the box plan carries an error, and the handler below turns
        // that into an outcome without rows.
        ReplayRun run(s, env, program.tables.ArchiveContestCount);
        auto file = Multiuso::OpenArchiveFile(program);
        if (!file) return out;
        std::string signs, line;
        for (int32_t more = 1;;) {
            Multiuso::ReadArchiveResult(*file, signs, line, more);
            // Tested before the replay, so the read that finds the end of the archive is not
            // counted as a result.
            if (more == 0) break;
            run.ReplayResult(signs);
        }
        out.Tally = run.Tally();
        out.Rows = ResultRows(run, program.tables.LevelLabels);
        out.Hits = HitRows(out.Tally, n);
        out.Passed = PassedText(out.Tally.AllConditionsPassedCount);
        out.Result = ReplayOutcome::End::Done;
    } catch (const std::exception&) {
        // Drops whatever had been filled in before the exception, so the caller never sees a tally
        // without its grids.
        out = ReplayOutcome{};
    }
    return out;
}

// ---- the editors of the rows -------------------------------------------------------------------

std::optional<EditorChoice> EditorForRow(int number) {
    // Row: how the rule row follows from the number's place k (from 0) in its run.
    enum class Row : uint8_t { None, Pair, Single, Figure, FromOne, Zero };
    struct Entry { int first, last; std::string_view window; int toEdit; Row row; };
    // toEdit: a number, 0 = the number itself, -1 = left as it was.
    static constexpr Entry kTable[] = {
        {1, 4, "CondizioneUno", 0, Row::None},          {5, 7, "CondizioneUno", 5, Row::None},
        {8, 13, "CondizioneDoppio", 8, Row::Pair},      {14, 15, "Condizione", 14, Row::None},
        {16, 23, "CondiziVortice", 16, Row::Pair},      {24, 31, "CondiziVortice", 24, Row::Pair},
        {32, 37, "CondizioneDoppio", 32, Row::Pair},    {38, 40, "CondizioneDue", 38, Row::Single},
        {41, 46, "CondizioneDoppio", 41, Row::Pair},    {47, 52, "CondizioneDoppio", 47, Row::Pair},
        {53, 58, "CondizioneDoppio", 53, Row::Pair},    {59, 64, "CondizioneDoppio", 59, Row::Pair},
        {65, 70, "CondizioneDoppio", 65, Row::Pair},    {71, 73, "CondizioneDue", 71, Row::Single},
        {74, 76, "CondizioneDue", 74, Row::Single},     {77, 79, "CondizioneDue", 77, Row::Single},
        {80, 82, "CondizioneDue", 80, Row::Single},     {83, 85, "CondizioneDue", 83, Row::Single},
        {86, 97, "CondizioneSDT", 86, Row::Figure},     {101, 101, "ColFilPunCol", -1, Row::None},
        {102, 102, "FormuleEscluse", 102, Row::None},   {103, 105, "ConsDifferenziata", 103, Row::Single},
        {106, 106, "Matrici", -1, Row::None},           {107, 110, "CondizPicchetto", 107, Row::Zero},
        {111, 115, "Futuro", 111, Row::None},           {116, 116, "CondizPiccDue", 116, Row::None},
        {117, 119, "Somma91", -1, Row::None},           {120, 123, "CondizRitardi", 120, Row::FromOne},
        {135, 136, "Accoppiate", -1, Row::None},        {142, 142, "FuturoTre4", -1, Row::None},
        {148, 148, "DistanzaPicchetto", -1, Row::None}, {150, 150, "MatriciDue", -1, Row::None},
        {kQuadriRowCode, kQuadriRowCode, "ColonneOr", -1, Row::None},
        {kLevelRowCode, kLevelRowCode, "livellazione", -1, Row::None},
        {kLinkRowCode, kLinkRowCode, "Links", -1, Row::None},
        {kFrameRowCode, kFrameRowCode, "LinksPunti", -1, Row::None},
    };
    // The first range that holds the number wins. A number in no range has no editor, and the
    // caller gets an empty optional.
    for (const Entry& e : kTable) {
        if (number < e.first || number > e.last) continue;
        EditorChoice choice;
        choice.Window = e.window;
        if (e.toEdit == 0) choice.ConditionToEdit = number;
        else if (e.toEdit > 0) choice.ConditionToEdit = e.toEdit;
        // Pair puts two neighbouring numbers on one row: 35 lies in 32 to 37, so k is 3 and the
        // row 1. Figure does the same by fours, so 93 has k 7 and row 1. FromOne counts from 1, so
        // 122 has k 2 and row 3.
        const int k = number - e.first;
        switch (e.row) {
            // Both leave FirstRow at the value a new EditorChoice starts with.
            case Row::None: case Row::Zero: break;
            case Row::Pair: choice.FirstRow = k / 2; break;
            case Row::Single: choice.FirstRow = k; break;
            case Row::Figure: choice.FirstRow = k / 4; break;
            case Row::FromOne: choice.FirstRow = k + 1; break;
        }
        return choice;
    }
    return std::nullopt;
}

}  // namespace core::RendimentoCondizione
