/*
 * Judges one column against the compound conditions of a system: filter boxes, personal formulas,
 * sign matrices, ranked triples and quadruples, Futuro sections and pairings. Each family has a
 * compile step that turns the system's tables into a compact plan, and a test step that reads the
 * plan and the signs in ColumnSingles. Plans are built from a CurrentSystem and must be compiled
 * again when it changes. Tests leave measures, slots or verdicts in the shared registers, and some
 * add to the caller's level and link tallies. A verdict marker does not mean the same in all
 * families, so check each test before reading it.
 */
#include "core/engine/CompositeTests.h"

#include <algorithm>
#include <bit>

#include "core/app/Text.h"
#include "core/engine/RunErrors.h"

namespace core {
namespace {

constexpr std::size_t At(int i) { return static_cast<std::size_t>(i); }

// Keeps match loops inside the 1-based sign arrays even when a system carries a count that is
// negative or too large.
int MatchesInPlay(int matchCount) { return std::clamp(matchCount, 0, paths::kMaxMatchCount); }

// Both ends are included, and a range whose low end exceeds its high end accepts nothing.
bool InRange(long long value, long long low, long long high) { return low <= value && value <= high; }

// A window of a condition row kept inside the matches in play, as the windowed evaluators keep it.
struct Window {
    int32_t da = 1, a = 0;
};
// A row with both cells 0 gives the window 1 to 0, which is empty, so the loops over it make no
// turn. An end of 20 with 13 matches in play becomes 13.
Window WindowOf(const std::array<int32_t, limits::kConditionRowWidth>& row, int matchCount) {
    return {std::max(row[kCellDa], 1), std::min(row[kCellA], MatchesInPlay(matchCount))};
}

// A pattern without cells would match anywhere, so callers skip it beforehand. They also make sure
// that start plus the pattern's extent stays within the window.
bool OccursAt(const ColumnRegister& singles, const PatternPlan& p, int start) {
    for (int j = 0; j < p.cellCount; ++j)
        if (singles[At(start + p.offsets[At(j)])] != p.signs[At(j)]) return false;
    return true;
}

// Only a recovery reaches here, so a column without one pays nothing for the run's switch.
void TallyLevel(LevelTallyArray& tally, int level, bool pastFortyEndsRun) {
    // A level read from a damaged file that no tally holds counts nowhere, or ends an expansion run.
    if (level >= 0 && level < static_cast<int>(tally.size())) ++tally[At(level)];
    else [[unlikely]] EndRunOnUnjudgeable(pastFortyEndsRun);
}

}  // namespace

// Turns the cell mask into a list of offsets from the first cell, with the sign wanted at each. A
// mask of 19 has bits 0, 1 and 4, so cells 1, 2 and 5 become offsets 0, 1 and 4. Element 0 of
// `cells` is not read.
PatternPlan CompilePattern(int kind, std::span<const uint8_t, 7> cells) {
    PatternPlan p;
    const uint8_t mask = PersonalFormulaCells(kind);
    for (int j = 1; j <= 6; ++j) {
        if (!(mask & (1u << (j - 1)))) continue;
        p.offsets[At(p.cellCount)] = static_cast<int8_t>(j - 1);
        p.signs[At(p.cellCount)] = cells[At(j)];
        ++p.cellCount;
    }
    // An unknown kind has extent -1, stored as 0; cellCount 0 is what marks such a pattern as
    // empty.
    p.extent = static_cast<int8_t>(std::max(PersonalFormulaExtent(kind), 0));
    return p;
}

// ---------------------------------------------------------------- AND/OR boxes

QuadriList BuildQuadriList(const CurrentSystem& system) {
    QuadriList list;
    for (int q = 1; q <= limits::kQuadroCount; ++q) {
        if (system.QuadroActive[At(q)] != 1) continue;
        // Boxes[0] is the length and is raised before it serves as index: active boxes 2 and 5
        // give 2, 2, 5.
        list.Boxes[At(++list.Boxes[0])] = q;
        if (system.QuadroLogic[At(q)] == 0) ++list.OrBoxesInPlay;
    }
    return list;
}

// Flattens the listed boxes into one array of filter columns, each box holding the start and
// length of its slice. The sign cells become bit masks, so that TestQuadri can score a filter
// column without a loop over the matches.
QuadroPlan CompileQuadri(const CurrentSystem& system, const QuadriList& list) {
    QuadroPlan plan;
    plan.MatchCount = MatchesInPlay(system.MatchCount);
    // The stored length is limited to what the array can hold before it drives the loop.
    const int listed = std::clamp(list.Boxes[0], 0, static_cast<int32_t>(list.Boxes.size()) - 1);
    for (int k = 1; k <= listed; ++k) {
        const int q = list.Boxes[At(k)];
        QuadroPlan::Box box;
        box.number = q;
        if (q >= 1 && q <= limits::kQuadroCount) {
            const int count = std::max(system.QuadroColumnCount[At(q)], 0);
            const auto& rows = system.QuadroColumns[At(q)];
            // Rows are 1-based, so `count` columns need count + 1 rows, hence the >= comparison.
            if (count > limits::kMaxQuadroColumns || static_cast<std::size_t>(count) >= rows.size() ||
                At(q) >= system.QuadroPointsAccepted.size()) {
                plan.error = "Il quadro " + std::to_string(q) + " ha " + std::to_string(count) +
                             " colonne filtro: oltre il limite o oltre le colonne salvate";
                // An emptied plan still runs to completion in TestQuadri, so plan.error is what
                // tells it from a system without boxes; callers have to look at it first.
                plan.boxes.clear();
                plan.columns.clear();
                return plan;
            }
            box.isAnd = system.QuadroLogic[At(q)] == 1;
            box.pointsMin = system.QuadroPointsMin[At(q)];
            box.pointsMax = system.QuadroPointsMax[At(q)];
            box.guessedMin = system.QuadroGuessedMin[At(q)];
            box.guessedMax = system.QuadroGuessedMax[At(q)];
            // Must be taken before the box's columns are appended, as it marks where their slice
            // begins.
            box.first = static_cast<uint32_t>(plan.columns.size());
            box.count = static_cast<uint32_t>(count);
            for (int c = 1; c <= count; ++c) {
                QuadroPlan::FilterColumn f;
                for (int m = 1; m <= plan.MatchCount; ++m) {
                    // A filter cell may allow several signs, and each allowed sign sets the
                    // match's bit in its own mask. A value of 5 sets scoresOne and scoresTwo.
                    const uint8_t signs = FilterCellSigns(rows[At(c)][At(m)]);
                    const auto bit = static_cast<uint16_t>(1u << (m - 1));
                    if (signs & 1) f.scoresOne |= bit;
                    if (signs & 2) f.scoresDraw |= bit;
                    if (signs & 4) f.scoresTwo |= bit;
                }
                const auto& accepted = system.QuadroPointsAccepted[At(q)][At(c)];
                // Bit v stands for v points: accepting 10 and 12 points gives 0x1400. The values 0
                // to 14 fit into the 16 bits.
                for (int v = 0; v <= paths::kMaxMatchCount; ++v)
                    if (accepted[At(v)] == 1) f.acceptedPoints |= static_cast<uint16_t>(1u << v);
                plan.columns.push_back(f);
            }
        } else {
            box.number = 0;  // passed over, after the stop flag is looked at
        }
        plan.boxes.push_back(box);
    }
    return plan;
}

namespace CondizioniSvil {

// Boxes are tested in list order. A failed AND box ends the test, while OR boxes that hold are
// merely counted, for QuadriAccept to judge. QuadriCompleted is set only after the last box, so a
// stopped run or a failed AND box can be told from a finished one.
QuadriResult TestQuadri(EvaluatorRegisters& r, const QuadroPlan& plan, const int32_t* stopCalculation) {
    QuadriResult result;
    // The column as three masks of matches; a sign that is neither "1" nor "X" scores as "2".
    uint32_t one = 0, draw = 0, two = 0;
    for (int m = 1; m <= plan.MatchCount; ++m) {
        const int32_t s = r.ColumnSingles[At(m)];
        const uint32_t bit = 1u << (m - 1);
        if (s == 1) one |= bit;
        else if (s == 2) draw |= bit;
        else two |= bit;
    }
    for (const QuadroPlan::Box& box : plan.boxes) {
        // Looked at before each box, so a stop request takes effect at the next box and not in the
        // middle of one.
        if (stopCalculation != nullptr && *stopCalculation > 0) return result;
        if (box.number == 0) continue;
        int32_t total = 0, guessed = 0, points = -1;
        const QuadroPlan::FilterColumn* f = plan.columns.data() + box.first;
        for (uint32_t c = 0; c < box.count; ++c, ++f) {
            // A match sits in exactly one of the three column masks, so it scores at most one
            // point per filter column. A filter allowing 1 or X on match 1 and 2 on match 2 gives
            // the column X, 2 two points.
            points = std::popcount((f->scoresOne & one) | (f->scoresDraw & draw) | (f->scoresTwo & two));
            total += points;
            guessed += (f->acceptedPoints >> points) & 1;
        }
        // The register receives the points of the box's last filter column, not the total; a box
        // without filter columns leaves it alone.
        if (points >= 0) r.ConditionMeasure = points;
        // Both ranges must hold. A box without filter columns has 0 in both figures and passes
        // only if both ranges include 0.
        const bool holds = InRange(guessed, box.guessedMin, box.guessedMax) && InRange(total, box.pointsMin, box.pointsMax);
        if (box.isAnd) {
            if (!holds) {
                result.OrQuadriHeld = kAndBoxFailed;
                return result;
            }
        } else if (holds) {
            ++result.OrQuadriHeld;
        }
    }
    result.QuadriCompleted = 1;
    return result;
}

}  // namespace CondizioniSvil

// Completion is checked first, since the OR count of an unfinished test means nothing. Without OR
// boxes completion is enough; otherwise the number held is looked up in the table, so 3 boxes held
// needs a nonzero entry 3. A count outside the table is refused.
bool QuadriAccept(const QuadriResult& result, int32_t orBoxesInPlay, const std::array<uint8_t, 21>& quadriToGuessAccepted) {
    if (result.QuadriCompleted == 0) return false;
    if (orBoxesInPlay <= 0) return true;
    const int32_t held = result.OrQuadriHeld;
    return held >= 0 && held < static_cast<int32_t>(quadriToGuessAccepted.size()) && quadriToGuessAccepted[At(held)] != 0;
}

// ---------------------------------------------------------------- personal formulas and matrices

uint8_t PersonalFormulaCells(int kind) {
    // Bit j - 1 = cell j. Cell 1, then the subsets of cells 2..6 by size, lexicographic within a size.
    static constexpr uint8_t kCells[33] = {0,
                                           1,  3,  5,  9,  17, 33,                       // 1..6
                                           7,  11, 19, 35, 13, 21, 37, 25, 41, 49,       // 7..16
                                           15, 23, 39, 27, 43, 51, 29, 45, 53, 57,       // 17..26
                                           31, 47, 55, 59, 61,                           // 27..31
                                           63};
    // Any other kind yields an empty mask, which the rest of the code treats as a pattern without
    // a shape.
    return kind >= 1 && kind <= 32 ? kCells[kind] : 0;
}

// The distance from cell 1 to the furthest cell used, taken from the highest set bit: mask 19 is
// five bits wide, so the extent is 4. With no cells it is -1.
int PersonalFormulaExtent(int kind) {
    const uint8_t cells = PersonalFormulaCells(kind);
    return cells == 0 ? -1 : std::bit_width(cells) - 1;
}

PersonalFormulaPlan CompilePersonalFormulas(const CurrentSystem& system, int32_t activeLinkCount) {
    return CompilePersonalFormulas(system, activeLinkCount, system.LinkOfCondition);
}

PersonalFormulaPlan::Formula CompilePersonalFormula(int kind, std::span<const uint8_t, 7> pattern,
                                                    const std::array<int32_t, limits::kConditionRowWidth>& row, int matchCount) {
    PersonalFormulaPlan::Formula f;
    f.pattern = CompilePattern(kind, pattern);
    const int passo = row[kCellPasso];
    // A step value of 5 or more is a mode, not a distance: starts advance by 1, but after a hit
    // the search jumps past the whole pattern. Values below 1 are read as step 1.
    f.noOverlap = passo >= 5;
    f.step = f.noOverlap ? 1 : std::max(passo, 1);
    const Window w = WindowOf(row, matchCount);
    f.da = w.da;
    f.a = w.a;
    for (int v = 0; v <= 14; ++v) f.cells[At(v)] = row[At(v)];
    return f;
}

PersonalFormulaPlan CompilePersonalFormulas(const CurrentSystem& system, int32_t activeLinkCount,
                                            const std::array<uint8_t, 301>& linkOfCondition) {
    PersonalFormulaPlan plan;
    plan.count = std::min<int32_t>(system.PersonalFormulaKinds[0], limits::kMaxPersonalFormulas);
    const int links = std::clamp(activeLinkCount, 0, 15);
    for (int i = 1; i <= plan.count; ++i) {
        // Formula i takes its limits from condition row 100 + i, the same number that
        // TestPersonalFormulas puts in the slot register.
        PersonalFormulaPlan::Formula f = CompilePersonalFormula(system.PersonalFormulaKinds[At(i)], system.PersonalFormulaPatterns[At(i)],
                                                                system.ConditionTable[At(100 + i)], system.MatchCount);
        for (int v = 0; v <= 14; ++v) f.levels[At(v)] = system.PersonalFormulaLevels[At(i)][At(v)];
        // The flag comes from the table passed in, while the links themselves are gathered from
        // system.LinkConditions. Both use index 260 + i.
        f.linked = links > 0 && linkOfCondition[At(260 + i)] != 0;
        for (int l = 1; l <= links; ++l)
            if (system.LinkConditions[At(l)][At(260 + i)] > 0) f.links[At(f.linkCount++)] = static_cast<int8_t>(l);
        plan.formulas.push_back(f);
    }
    return plan;
}

namespace CondizioniSvil {

int32_t CountPersonalFormula(const EvaluatorRegisters& r, const PersonalFormulaPlan::Formula& f) {
    int32_t count = 0;
    if (f.pattern.cellCount == 0) return 0;
    // The last start at which the whole pattern fits: a window ending at 13 with extent 2 allows
    // starts up to 11.
    const int last = f.a - f.pattern.extent;
    for (int b = f.da; b <= last;) {
        if (OccursAt(r.ColumnSingles, f.pattern, b)) {
            ++count;
            // On the signs 1 1 1 1, the pattern 1 1 is found three times with step 1, at starts 1,
            // 2 and 3, but twice without overlap, at 1 and 3.
            b += f.noOverlap ? f.pattern.extent + 1 : f.step;
        } else {
            b += f.step;
        }
    }
    return count;
}

// Judges each formula by the table cell of its occurrence count: 1 accepts, 2 is a recovery that
// raises the tally of its level, anything else is an error. An error rejects the column at once if
// the formula is not linked; otherwise it is added to each of its links and left for the caller to
// judge. Tallies raised before a rejection are not taken back.
PersonalFormulaResult TestPersonalFormulas(EvaluatorRegisters& r, const PersonalFormulaPlan& plan,
                                           LinkErrorTallyArray& linkErrorTally, LevelTallyArray& levelTally,
                                           bool pastFortyEndsRun) {
    int i = 0;
    for (const PersonalFormulaPlan::Formula& f : plan.formulas) {
        ++i;
        // A formula without a shape (kind 0) still stands in the list: it counts no occurrence and
        // its row's cell 0 judges the column.
        r.CurrentConditionSlot = 100 + i;
        const int32_t count = CountPersonalFormula(r, f);
        r.ConditionMeasure = count;
        // The count fits the 15 cells: a window has at most 14 starts, since it lies within
        // matches 1 to 14.
        const int32_t cell = f.cells[At(count)];
        if (cell == 1) continue;
        if (cell == 2) {
            TallyLevel(levelTally, f.levels[At(count)], pastFortyEndsRun);
            continue;
        }
        if (!f.linked) {
            // The rejected slot replaces the formula's number both in the register and in the
            // result, so the caller can recognise a rejection from either.
            r.CurrentConditionSlot = PersonalFormulaResult::kRejectedSlot;
            return {r.CurrentConditionSlot};
        }
        for (int l = 0; l < f.linkCount; ++l) ++linkErrorTally[At(f.links[At(l)])];
    }
    return {r.CurrentConditionSlot};
}

}  // namespace CondizioniSvil

// Unlike the personal formulas, a step of 5 or more is here a plain distance between starts.
MatrixPlan CompileMatrixWindow(const std::array<int32_t, limits::kConditionRowWidth>& row, int matchCount) {
    MatrixPlan plan;
    plan.step = std::max(row[kCellPasso], 1);
    const Window w = WindowOf(row, matchCount);
    plan.da = w.da;
    plan.a = w.a;
    return plan;
}

// All matrices share the window and step of condition row 150 and differ only in their patterns.
MatrixPlan CompileMatrices(const CurrentSystem& system) {
    MatrixPlan plan = CompileMatrixWindow(system.ConditionTable[150], system.MatchCount);
    const int k = std::min<int>(system.MatrixRowKinds[0], limits::kMaxMatrixRows);
    for (int m = 1; m <= k; ++m) plan.matrices.push_back(CompilePattern(system.MatrixRowKinds[At(m)], system.SignMatrices[At(m)]));
    return plan;
}

namespace CondizioniSvil {

MatrixMeasure TestMatrices(EvaluatorRegisters& r, const MatrixPlan& plan) {
    int32_t measure = 0;
    for (const PatternPlan& p : plan.matrices) {
        if (p.cellCount == 0) continue;
        for (int b = plan.da; b <= plan.a - p.extent; b += plan.step) {
            if (OccursAt(r.ColumnSingles, p, b)) {
                ++measure;
                // One occurrence is enough: the measure counts the matrices found, not how often
                // each occurs. It is left in the register for the caller to judge.
                break;
            }
        }
    }
    r.ConditionStep = plan.step;
    r.ConditionMeasure = measure;
    return {measure};
}

}  // namespace CondizioniSvil

// ---------------------------------------------------------------- triples and quadruples by rank

int32_t MeanRank(int32_t sum, int32_t tested) {
    // Halves go to the even neighbour: 5 over 2 gives 2, and 7 over 2 gives 4. `tested` must not
    // be 0, which FamilyHolds ensures by returning early on an empty family.
    return static_cast<int32_t>(text::RoundHalfEven(static_cast<double>(sum) / static_cast<double>(tested)));
}

namespace {

// Builds one family of groups of consecutive matches. `Ranks` is the row width of the ranking
// table, with index 0 unused. In mins and maxs, indexes 1 to 14 belong to single groups, while 0,
// 15 and 16 limit the whole family's errors, mean and sum.
template <std::size_t Ranks>
RankGroupsPlan::Family CompileFamily(int length, int matchCount, const std::array<int32_t, 17>& mins,
                                     const std::array<int32_t, 17>& maxs,
                                     const std::array<std::array<int32_t, Ranks>, 15>& ranking) {
    RankGroupsPlan::Family family;
    family.length = length;
    const int n = MatchesInPlay(matchCount);
    auto add = [&](int number, bool straight) {
        // A maximum of 0 or less switches the group off, so it enters neither the sums nor the
        // tested count.
        if (maxs[At(number)] <= 0) return;
        RankGroupsPlan::Entry e;
        e.number = number;
        for (int j = 0; j < length; ++j) {
            // Triple 13 covers matches 13, 14 and 1. With 13 matches in play it is dropped,
            // because 14 is out of play.
            const int match = (number - 1 + j) % paths::kMaxMatchCount + 1;  // the circle of 14 matches
            if (match > n) return;  // a group that reaches past the matches in play is never read
            e.matches[At(j)] = static_cast<int8_t>(match);
        }
        e.rankMin = mins[At(number)];
        e.rankMax = maxs[At(number)];
        e.checksErrorsAtOnce = straight;
        family.entries.push_back(e);
    };
    // Straight groups do not wrap: 14 matches give triples 1 to 11 + 1 and quadruples 1 to 11.
    for (int k = 1; k <= n - (length - 1); ++k) add(k, true);
    // The wrap-around entries sit at fixed numbers: triples 13 and 14, quadruples 12 to 14.
    for (int k = length == 3 ? 13 : 12; k <= 14; ++k) add(k, false);

    // Codes are the signs written as decimal digits, so three signs stay below 1000 and four below
    // 10000.
    family.tableSize = length == 3 ? 1000 : 10000;
    constexpr int kRanks = static_cast<int>(Ranks) - 1;
    // A rank of 0 means that the code is not ranked; the table holds one block of tableSize cells
    // per entry.
    family.rankOf.assign(family.entries.size() * At(family.tableSize), 0);
    family.ranking.assign(family.entries.size() * Ranks, 0);
    for (std::size_t e = 0; e < family.entries.size(); ++e) {
        const auto& ranks = ranking[At(family.entries[e].number)];
        for (int rank = kRanks; rank >= 1; --rank) {  // backwards, so the first rank of a code wins
            const int32_t code = ranks[At(rank)];
            family.ranking[e * Ranks + At(rank)] = code;
            if (code >= 0 && code < family.tableSize) family.rankOf[e * At(family.tableSize) + At(code)] = static_cast<int8_t>(rank);
        }
    }
    family.errorsMin = mins[0];
    family.errorsMax = maxs[0];
    family.meanMin = mins[15];
    family.meanMax = maxs[15];
    family.sumMin = mins[16];
    family.sumMax = maxs[16];
    return family;
}

// False when the family fails the column.
bool FamilyHolds(const ColumnRegister& singles, const RankGroupsPlan::Family& family) {
    // A family without active groups places no demand on the column, whatever its overall limits
    // say.
    if (family.entries.empty()) return true;
    // Must equal the `Ranks` width with which CompileFamily laid out family.ranking, or the search
    // below would read another entry's row.
    const std::size_t ranks = family.length == 3 ? 28 : 82;
    int32_t errors = 0, sum = 0, tested = 0;
    for (std::size_t e = 0; e < family.entries.size(); ++e) {
        const RankGroupsPlan::Entry& entry = family.entries[e];
        // Counted before the rank is known, so an unranked group still weighs in the mean: a sum
        // of 30 over 12 groups is 2.5 and rounds to 2.
        ++tested;
        int32_t code = 0;
        for (int j = 0; j < family.length; ++j) code = code * 10 + singles[At(entry.matches[At(j)])];
        int rank = 0;
        if (code >= 0 && code < family.tableSize) {
            rank = family.rankOf[e * At(family.tableSize) + At(code)];
        } else {
            // Codes that do not fit the table are searched in rank order, which gives the same
            // first rank that the table would hold.
            for (std::size_t k = 1; k < ranks && rank == 0; ++k)
                if (family.ranking[e * ranks + k] == code) rank = static_cast<int>(k);
        }
        // An unranked code adds nothing to the sum and is not an error either.
        if (rank == 0) continue;
        sum += rank;
        if (rank < entry.rankMin || rank > entry.rankMax) {
            ++errors;
            // Errors only grow, so exceeding the maximum here already settles the final check.
            // Wrap-around groups leave it to that final check.
            if (entry.checksErrorsAtOnce && errors > family.errorsMax) return false;
        }
    }
    return InRange(errors, family.errorsMin, family.errorsMax) && InRange(sum, family.sumMin, family.sumMax) &&
           InRange(MeanRank(sum, tested), family.meanMin, family.meanMax);
}

}  // namespace

RankGroupsPlan CompileRankGroups(const CurrentSystem& system, const TripletRankingTable& triplets,
                                 const QuadrupletRankingTable& quadruplets) {
    RankGroupsPlan plan;
    plan.triples = CompileFamily(3, system.MatchCount, system.TripletRankMin, system.TripletRankMax, triplets);
    plan.quadruples = CompileFamily(4, system.MatchCount, system.QuadrupletRankMin, system.QuadrupletRankMax, quadruplets);
    return plan;
}

namespace CondizioniSvil {

// The quadruples are tested only if the triples hold. Here the marker means that the column fails
// and 0 that it passes, the reverse of the pairing tests.
RankVerdict TestTripletQuadrupletRanks(EvaluatorRegisters& r, const RankGroupsPlan& plan) {
    const bool holds = FamilyHolds(r.ColumnSingles, plan.triples) && FamilyHolds(r.ColumnSingles, plan.quadruples);
    r.ConditionVerdict = holds ? 0 : kVerdictMarker;
    return {r.ConditionVerdict};
}

}  // namespace CondizioniSvil

// ---------------------------------------------------------------- Futuro sections

FuturoPlan CompileFuturo(const CurrentSystem& system) {
    FuturoPlan plan;
    const int n = MatchesInPlay(system.MatchCount);
    for (int l = 1; l <= 5; ++l) {
        const auto& list = system.FuturoTreLists[At(l)];
        if (list.empty()) continue;
        // Element 0 of the list carries its length, limited here to the rows actually present.
        const int entries = std::min<int>(list[0][0], static_cast<int>(list.size()) - 1);
        const int m = system.FuturoTreLimits[At(l)][0];
        if (entries <= 0 || m < 1 || m > 5) continue;
        FuturoPlan::Section section;
        section.matchCount = static_cast<int8_t>(m);
        bool inPlay = true;
        for (int p = 1; p <= m && inPlay; ++p) {
            const int row = system.FuturoTreLimits[At(l)][At(p)];
            // The limits name a row of the flag table, and that row names the match. A row outside
            // the table gives match 0, which is never in play.
            const int match = row >= 0 && row <= paths::kMaxMatchCount ? system.FuturoTreMatchFlags[At(row)] : 0;
            inPlay = match >= 1 && match <= n;
            section.matches[At(p - 1)] = static_cast<int8_t>(match);
        }
        // One match out of play drops the whole section, whose position then stays 0 when a column
        // is tested.
        if (!inPlay) continue;
        // Swaps each pair so that the code comes first, as the sorting and the look-up need it.
        for (int g = 1; g <= entries; ++g) section.positions.push_back({list[At(g)][1], list[At(g)][0]});
        // Sorted by code; of equal codes the first listed keeps its place, and only it is looked up.
        std::stable_sort(section.positions.begin(), section.positions.end(),
                         [](const auto& x, const auto& y) { return x[0] < y[0]; });
        section.positions.erase(std::unique(section.positions.begin(), section.positions.end(),
                                            [](const auto& x, const auto& y) { return x[0] == y[0]; }),
                                section.positions.end());
        plan.sections.emplace_back(l, std::move(section));
    }
    for (int q = 1; q <= 4; ++q) {
        if (system.ConditionActive[At(126 + q)] != 1) continue;
        FuturoPlan::Level level;
        level.kind = 126 + q;
        for (int l = 1; l <= 5; ++l) {
            // Five sections per condition in one flat table: condition q = 2 and section 3 read
            // index 8.
            level.mins[At(l)] = system.SectionMinima[At(5 * (q - 1) + l)];
            level.maxs[At(l)] = system.SectionMaxima[At(5 * (q - 1) + l)];
        }
        for (int c = 0; c <= 5; ++c) level.table[At(c)] = system.SectionTable[At(q)][At(c)];
        level.level = system.ConditionLevels[At(126 + q)];
        plan.levels.push_back(level);
    }
    for (int k = 1; k <= 4; ++k) {
        if (system.ConditionActive[At(130 + k)] != 1) continue;
        FuturoPlan::Sum sum;
        sum.kind = 130 + k;
        for (int l = 1; l <= 5; ++l) sum.takesPart[At(l)] = system.PositionSumValues[At(5 * (k - 1) + l)] > 0;
        // Each sum has two neighbouring entries, acceptance at the odd index and recovery at the
        // even one: k = 3 uses 5 and 6.
        sum.acceptMin = system.PositionSumMinima[At(2 * k - 1)];
        sum.acceptMax = system.PositionSumMaxima[At(2 * k - 1)];
        sum.recoverMin = system.PositionSumMinima[At(2 * k)];
        sum.recoverMax = system.PositionSumMaxima[At(2 * k)];
        // With neither maximum set, the total is still measured but cannot reject the column.
        sum.judged = sum.acceptMax > 0 || sum.recoverMax > 0;
        sum.productLow = system.PositionSumLow[At(k)];
        sum.productHigh = system.PositionSumHigh[At(k)];
        sum.productLimited = sum.productHigh > 0;
        sum.level = system.ConditionLevels[At(130 + k)];
        plan.sums.push_back(sum);
    }
    return plan;
}

namespace CondizioniSvil {

// First finds the column's position in each section, then judges the level conditions and the sums
// built on those positions. The first failure ends the test with the marker as verdict, while 0
// means passed. Recoveries already tallied stay in levelTally after a later failure, so the caller
// must allow for them.
RankVerdict TestFutureGroups(EvaluatorRegisters& r, const FuturoPlan& plan, LevelTallyArray& levelTally,
                             bool pastFortyEndsRun) {
    auto fail = [&r]() {
        r.ConditionVerdict = kVerdictMarker;
        return RankVerdict{r.ConditionVerdict};
    };
    r.ConditionVerdict = 0;
    // Every position starts at 0 for each column: a section never reads a position of another column.
    std::array<int32_t, 6> position{};
    for (const auto& [number, section] : plan.sections) {
        int32_t code = 0;
        for (int p = 0; p < section.matchCount; ++p) code = code * 10 + r.ColumnSingles[At(section.matches[At(p)])];
        const auto it = std::lower_bound(section.positions.begin(), section.positions.end(), code,
                                         [](const std::array<int32_t, 2>& e, int32_t c) { return e[0] < c; });
        // A combination absent from the section's list rejects the column outright, before any
        // condition is judged.
        if (it == section.positions.end() || (*it)[0] != code) return fail();
        position[At(number)] = (*it)[1];
    }
    for (const FuturoPlan::Level& level : plan.levels) {
        int c = 0;
        // Counts the sections whose position lies in range; a section with maximum 0 takes no
        // part. The count, 0 to 5, selects the table cell, where 1 accepts, 2 recovers and any
        // other value fails.
        for (int l = 1; l <= 5; ++l)
            c += (level.maxs[At(l)] > 0 && InRange(position[At(l)], level.mins[At(l)], level.maxs[At(l)])) ? 1 : 0;
        const int32_t cell = level.table[At(c)];
        if (cell == 2) TallyLevel(levelTally, level.level, pastFortyEndsRun);
        else if (cell != 1) return fail();
    }
    for (const FuturoPlan::Sum& sum : plan.sums) {
        int32_t total = 0;
        // Starts at 1 as the neutral factor, so a sum in which no section takes part has total 0
        // and product 1.
        long long product = 1;
        for (int l = 1; l <= 5; ++l) {
            if (!sum.takesPart[At(l)]) continue;
            total += position[At(l)];
            product *= position[At(l)];
        }
        r.ConditionMeasure = total;
        if (sum.judged) {
            // Acceptance is tried first, so a total lying in both ranges does not count as a
            // recovery.
            if (InRange(total, sum.acceptMin, sum.acceptMax)) {
            } else if (InRange(total, sum.recoverMin, sum.recoverMax)) {
                TallyLevel(levelTally, sum.level, pastFortyEndsRun);
            } else {
                return fail();
            }
        }
        const double p = static_cast<double>(product);
        // Judged separately from the total: an accepted or recovered total still fails if the
        // product leaves its limits.
        if (sum.productLimited && !(sum.productLow <= p && p <= sum.productHigh)) return fail();
    }
    return {r.ConditionVerdict};
}

}  // namespace CondizioniSvil

// ---------------------------------------------------------------- pairings

PairingPlan CompilePairings(const CurrentSystem& system) {
    PairingPlan plan;
    // The 63 pairs form nine groups of seven, as TestPairingGroups reads them.
    for (int p = 1; p <= 63; ++p) {
        PairingPlan::Pair& pair = plan.pairs[At(p)];
        // A pair holds two matches; a third mark (never written by the editor) is not part of it.
        for (int m = 1; m <= 13 && pair.matchCount < 2; ++m) {
            const uint8_t sign = system.PairingMembership[At(p)][At(m)];
            if (sign == 0) continue;
            pair.matches[At(pair.matchCount)] = static_cast<int8_t>(m);
            pair.signs[At(pair.matchCount)] = sign;
            ++pair.matchCount;
        }
    }
    for (int a = 1; a <= 9; ++a)
        for (int m = 1; m <= 13; ++m) plan.references[At(a)][At(m)] = system.PairingSumTable[At(a)][At(m)];
    // Rows 1 and 2 hold minima and maxima for the pair groups, rows 3 and 4 those for the
    // reference sums. Columns 1 to 9 limit the single counts and 10 to 12 the three block sums.
    for (int l = 1; l <= 4; ++l)
        for (int g = 1; g <= 12; ++g) plan.limits[At(l)][At(g)] = system.PairingLimits[At(l)][At(g)];
    return plan;
}

namespace {
// Nine counts in three blocks of three: each count and each block sum within its limits.
template <class Count>
PairingVerdict JudgeBlocks(EvaluatorRegisters& r, const PairingPlan& plan, int minRow, Count count) {
    // Starts as failed, so the early returns leave 0 in the register. Here the marker means
    // success, the reverse of the rank and Futuro tests.
    r.ConditionVerdict = 0;
    int32_t blockSum = 0;
    for (int g = 1; g <= 9; ++g) {
        const int32_t n = count(g);
        if (!InRange(n, plan.limits[At(minRow)][At(g)], plan.limits[At(minRow + 1)][At(g)])) return {0};
        blockSum += n;
        // After counts 3, 6 and 9 a block is complete: at g = 6, b is 2 and the sum of counts 4 to
        // 6 is held against column 11.
        if (g % 3 == 0) {
            const int b = g / 3;
            if (!InRange(blockSum, plan.limits[At(minRow)][At(9 + b)], plan.limits[At(minRow + 1)][At(9 + b)])) return {0};
            // Without the reset the next block would carry this one's sum.
            blockSum = 0;
        }
    }
    r.ConditionVerdict = kVerdictMarker;
    return {r.ConditionVerdict};
}
}  // namespace

namespace CondizioniSvil {

PairingVerdict TestPairingGroups(EvaluatorRegisters& r, const PairingPlan& plan) {
    return JudgeBlocks(r, plan, 1, [&](int g) {
        int32_t full = 0;
        // Group 2 covers pairs 8 to 14.
        for (int p = 7 * (g - 1) + 1; p <= 7 * g; ++p) {
            const PairingPlan::Pair& pair = plan.pairs[At(p)];
            int hits = 0;
            for (int j = 0; j < pair.matchCount; ++j) hits += r.ColumnSingles[At(pair.matches[At(j)])] == pair.signs[At(j)] ? 1 : 0;
            // Both signs must agree, so a pair with fewer than two marks never counts as full.
            full += hits == 2 ? 1 : 0;
        }
        return full;
    });
}

// Counts, for each of the nine reference rows, the matches whose sign equals the column's, then
// judges the counts with limit rows 3 and 4.
PairingVerdict TestPairingSums(EvaluatorRegisters& r, const PairingPlan& plan) {
    return JudgeBlocks(r, plan, 3, [&](int a) {
        int32_t agreements = 0;
        // Matches 1 to 13 whatever the count in play: past MatchCount the column holds no sign,
        // and a "-" reference cell there agrees with it.
        for (int m = 1; m <= 13; ++m) agreements += plan.references[At(a)][At(m)] == r.ColumnSingles[At(m)] ? 1 : 0;
        return agreements;
    });
}

}  // namespace CondizioniSvil
}  // namespace core
