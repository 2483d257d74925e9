// The expansion walk as the documents tell it, one column at a time on one thread: the column is
// formed sign by sign, goes through the whole test sequence in its documented order, and is kept
// in order. The fast walk is held to this one.
#include <algorithm>
#include <span>

#include "core/app/Text.h"
#include "core/engine/Evaluators.h"
#include "core/engine/Expansion.h"
#include "core/engine/ReferenceWalk.h"
#include "core/engine/WholeColumn.h"

namespace core {
namespace {

// Casts the index and checks no bounds, so every caller must keep `i` non-negative and within the
// array.
template <class A>
auto& At(A& a, int i) { return a[static_cast<std::size_t>(i)]; }

bool Active(const CurrentSystem& s, int kind) { return At(s.ConditionActive, kind) == 1; }

// A view into the row, not a copy: the row must outlive it. The 15 cells answer to the values 0 to
// 14.
std::span<const int32_t> ValueCells(const ConditionRow& row) { return {row.data(), 15}; }

}  // namespace

// The level that goes with a slot's value, 0 when either lies outside the table. Slots above 100
// have no row of their own, which is why the matrices of slot 150 borrow row 98.
int32_t SlotLevel(const CurrentSystem& s, int slot, int32_t value) {
    return slot >= 0 && slot <= 100 && value >= 0 && value <= 14 ? At(At(s.LinkTable, slot), value) : 0;
}

// Measures one slot on the column held in `r`, looks up the cell for that value and lets the
// verdict rule decide. Besides the verdict it adds to `t`, so the order of calls and the number of
// calls per column matter.
SlotVerdict JudgeReferenceSlot(const ExpansionInputs& in, EvaluatorRegisters& r, int slot, ExpansionTallies& t,
                               std::array<bool, 2>& pairingDone) {
    const CurrentSystem& s = *in.System;
    // The rule on a cell, told apart: a failure that a link absorbs keeps the column in play.
    auto judge = [&](int32_t cell, int32_t level) {
        if (ApplyVerdictRule(in, cell, level, slot, t)) return SlotVerdict::Rejected;
        return cell == 1 || cell == 2 ? SlotVerdict::Held : SlotVerdict::FailedOnLink;
    };
    if (slot == 6 || slot == 7 || slot == 98 || slot == 99) return SlotVerdict::Held;
    // The sum is capped at the last row, so all larger sums share it: slot 118 with a sum of 120
    // reads row 107, column 2.
    if (slot >= 117 && slot <= 119) {
        const int32_t sign = slot == 117 ? 1 : slot == 118 ? 2 : 4;
        const int32_t sum = CondizioniSvil::SumOfSignPositions(r, sign);
        r.ConditionMeasure = sum;
        return judge(At(At(s.Sum91Cells, std::min(sum, 107)), slot - 116), At(s.ConditionLevels, slot));
    }
    if (slot == 135 || slot == 136) {
        // A pairing kind is listed once for each group it restricts; the column meets it once.
        bool& done = pairingDone[static_cast<std::size_t>(slot - 135)];
        if (done) return SlotVerdict::Held;
        // Set before the test, so a later listing of the same kind is held even when this one
        // failed on a link, and the failure is charged once. A failed pairing has no cell of its
        // own and is judged as cell 0 at level 0.
        done = true;
        const PairingVerdict v = slot == 135 ? CondizioniSvil::TestPairingGroups(r, in.Pairings) : CondizioniSvil::TestPairingSums(r, in.Pairings);
        return v.Held() ? SlotVerdict::Held : judge(0, 0);
    }
    const int32_t value = CondizioniSvil::MeasureSlot(r, slot);
    // A negative value means nothing to judge, except for windowed evaluators, whose negative
    // values go on to the cell lookup.
    if (value < 0 && !CondizioniSvil::HasWindowedEvaluator(slot)) return SlotVerdict::Held;
    // These four slots take their level by slot, not by value, and return before the point frames
    // are touched.
    if (slot >= 120 && slot <= 123)
        return judge(engine::CellOf(At(s.DelayConditionCells, slot - 119), value), At(s.ConditionLevels, slot));
    const int32_t cell = engine::CellOf(ValueCells(At(s.ConditionTable, slot)), value);
    const SlotVerdict verdict = judge(cell, SlotLevel(s, slot, value));
    if (verdict == SlotVerdict::Rejected) return verdict;
    // The slot bound comes first so that higher slots never index the frame table. A value whose
    // cell is 0 adds nothing, even when a link absorbed the failure; otherwise a value of 5 adds 5
    // to each active frame that lists the slot.
    if (cell > 0 && slot <= 100 && At(in.PointFrameOfCondition, slot) == 1)
        for (int f = 1; f <= in.Prep.ActivePointFrameCount; ++f)
            if (At(At(s.PointFramePoints, f), slot) > 0) At(t.Frame, f) += value;
    return verdict;
}

// Writes every match up to the maximum, not just `n`, so no sign of the previous line survives.
// With n = 3 the line "14" gives 1, 4, 0. The sign groups are rebuilt last because they derive
// from these signs.
void ReadColumnLine(std::string_view line, int n, EvaluatorRegisters& r) {
    for (int m = 1; m <= paths::kMaxMatchCount; ++m) {
        int32_t sign = 0;
        if (m <= n && static_cast<std::size_t>(m) <= line.size()) {
            const char c = line[static_cast<std::size_t>(m - 1)];
            // Only the digits of a sign make one; any other character is no sign.
            sign = (c == '1' || c == '2' || c == '4') ? c - '0' : 0;
        }
        At(r.ColumnSingles, m) = sign;
    }
    Multiuso::BuildSignGroups(r);
}

// Runs the tests in order and leaves at the first failure, so `t` may be half filled on return and
// must be cleared before the next column. `r` must already hold the column's signs and their
// groups.
ColumnTest TestWholeColumn(const ExpansionInputs& in, EvaluatorRegisters& r, ExpansionTallies& t, const int32_t* stop,
                           ColumnTestCost& cost) {
    const CurrentSystem& s = *in.System;
    if (Active(s, 125) && CondizioniSvil::TestFutureGroups(r, in.Futuro, t.Level, in.UnjudgeableEndsRun).Rejected()) return ColumnTest::Rejected;
    if (Active(s, 142) && CondizioniSvil::TestTripletQuadrupletRanks(r, in.RankGroups).Rejected()) return ColumnTest::Rejected;
    if (Active(s, 100)) {
        std::array<int32_t, 15> pointsCount{}, runCount{};
        const int filters = static_cast<int>(in.FilterColumnMatches.size()) - 1;
        cost.Work += s.FilterColumnCount;
        for (int c = 1; c <= filters; ++c) {
            ++cost.FilterEvaluations;
            const FilterColumnScore score = ScoreFilterColumn(in, r, c);
            const int points = score.Points, longest = score.LongestRun;
            // Both counts are taken before the mode is looked at, so a filter column with no test
            // of its own still weighs in the equal-points check below.
            ++At(pointsCount, points);
            ++At(runCount, longest);
            const int mode = At(in.FilterTestMode, c);
            const auto& levels = s.FilterColumnValueLevels[static_cast<std::size_t>(c)];
            // Mode 1 tests the points, mode 2 the longest run, mode 3 both. Cell 1 accepts, cell 2
            // accepts but adds to the tally of its recovery level, anything else rejects.
            if (mode == 1 || mode == 3) {
                const int cell = At(At(s.FilterColumnPointsAccepted, c), points);
                if (cell == 2) ++At(t.Level, RecoveryLevel(in, At(levels[0], points)));
                else if (cell != 1) return ColumnTest::Rejected;
            }
            if (mode == 2 || mode == 3) {
                const int cell = At(At(s.FilterColumnRunsAccepted, c), longest);
                if (cell == 2) ++At(t.Level, RecoveryLevel(in, At(levels[1], longest)));
                else if (cell != 1) return ColumnTest::Rejected;
            }
        }
        // For each `v`, the number of filter columns with exactly `v` points must lie between
        // tables 1 and 2, and the number whose longest run is `v` between tables 3 and 4. If three
        // columns score 9 and table 2 allows two, the column is rejected.
        for (int v = in.EqualPointsFirst; v <= in.EqualPointsLast; ++v)
            if (At(pointsCount, v) < At(s.EqualPointsTable1, v) || At(pointsCount, v) > At(s.EqualPointsTable2, v) ||
                At(runCount, v) < At(s.EqualPointsTable3, v) || At(runCount, v) > At(s.EqualPointsTable4, v))
                return ColumnTest::Rejected;
    }
    if (Active(s, 106)) {
        r.CurrentConditionSlot = 106;
        if (CondizioniSvil::TestPersonalFormulas(r, in.Formulas, t.Link, t.Level, in.UnjudgeableEndsRun).Rejected()) {
            r.CurrentConditionSlot = 0;
            return ColumnTest::Rejected;
        }
    }
    if (Active(s, 150)) {
        r.CurrentConditionSlot = 150;
        const int32_t v = CondizioniSvil::TestMatrices(r, in.Matrices).ConditionMeasure;
        if (ApplyVerdictRule(in, engine::CellOf(ValueCells(At(s.ConditionTable, 150)), v), SlotLevel(s, 98, v), 150, t))
            return ColumnTest::Rejected;
    }
    if (RejectedByColumnFigures(in, r, t)) return ColumnTest::Rejected;
    // Declared outside both loops: a pairing kind met in the low list must not be tested again
    // from the high list, and each new column starts afresh.
    std::array<bool, 2> pairingDone{};
    for (int i = 1; i <= in.Prep.LowSlotLast; ++i)
        if (ReferenceSlotRejects(in, r, At(in.Prep.LowSlotList, i), t, pairingDone)) return ColumnTest::Rejected;
    // 47 is the first position used in the high list, not a slot number; a smaller `HighSlotLast`
    // means the list is empty.
    for (int i = 47; i <= in.Prep.HighSlotLast; ++i)
        if (ReferenceSlotRejects(in, r, At(in.Prep.HighSlotList, i), t, pairingDone)) return ColumnTest::Rejected;
    if (RejectedByFuturoAndDistance(in, r, t)) return ColumnTest::Rejected;
    // Judges the tallies alone, so it has to follow the tests that add to them.
    if (RejectedByLimits(in, t)) return ColumnTest::Rejected;
    if (in.Quadri.Boxes[0] > 0) {
        cost.Work += 20;
        const QuadriResult q = CondizioniSvil::TestQuadri(r, in.Quadro, stop);
        // Checked before the result is used: a test cut short by the stop must not count as a
        // rejection.
        if (stop != nullptr && *stop > 0) return ColumnTest::Stopped;
        if (!QuadriAccept(q, in.Quadri.OrBoxesInPlay, s.QuadriToGuessAccepted)) return ColumnTest::Rejected;
    }
    if (s.TopFivePlusFiveActive == 1) {
        const TopRankResult top = CondizioniSvil2::RankColumnInTopFivePlusFive(r, in.Top);
        cost.Work += static_cast<int64_t>(in.Top.Slots.size());
        if (top.Rejected()) return ColumnTest::Rejected;
    }
    return ColumnTest::Passed;
}

namespace {

enum class Verdict { Rejected, Kept, StopNow };

// The state of one run. It keeps references to the inputs and the progress function, and `r`
// points into the inputs too, so they must outlive it. `store` holds the kept columns unpacked,
// with index 0 unused, for the comparisons in `Judge`.
struct ReferenceRun {
    const ExpansionInputs& in;
    const ExpansionProgressFn& progress;
    const int32_t* stop;
    ExpansionOutcome out;
    EvaluatorRegisters r;
    ExpansionTallies t;
    std::vector<std::array<uint8_t, 15>> store;
    int64_t work = 0;
    int lineCounter = 0;

    ReferenceRun(const ExpansionInputs& i, const ExpansionProgressFn& p, const int32_t* s) : in(i), progress(p), stop(s) {
        r.MatchCount = in.N;
        r.ConditionTable = &in.System->ConditionTable;
        r.SignDelays = &in.SignDelays;
    }

    bool Stopped() const { return stop != nullptr && *stop > 0; }
    void Progress() {
        if (progress) progress(out.Examined, out.AcceptedColumnCount, out.ReducedColumnCount);
    }

    // Tests the column in `r`, then applies the reduction, then stores it. The accepted count
    // rises before the reduction, so it also includes columns dropped for being too close to a
    // kept one.
    Verdict Judge() {
        const int n = in.N;
        ColumnTestCost cost;
        const ColumnTest test = TestWholeColumn(in, r, t, stop, cost);
        work += cost.Work;
        if (test == ColumnTest::Stopped) return Verdict::StopNow;
        if (test == ColumnTest::Rejected) return Verdict::Rejected;
        ++out.AcceptedColumnCount;
        // A column is dropped when it shares more than `Allowance` signs with any kept one: at 11,
        // twelve equal signs drop it and eleven do not. An allowance of 0 turns the reduction off
        // and leaves its count at 0.
        if (in.Allowance > 0) {
            auto agreement = [&](const std::array<uint8_t, 15>& kept) {
                int same = 0;
                for (int m = 1; m <= n; ++m) same += At(kept, m) == At(r.ColumnSingles, m);
                return same;
            };
            static const std::array<uint8_t, 15> kZeroColumn{};
            // The last kept column is tried first, which spares the full scan when it already
            // matches. With nothing kept yet the comparison is with all zeros, which only matches
            // where a file line gave no sign.
            if (agreement(store.empty() ? kZeroColumn : store.back()) > in.Allowance) return Verdict::Rejected;
            for (std::size_t c = 0; c < store.size(); ++c)
                if (agreement(store[c]) > in.Allowance) {
                    work += static_cast<int64_t>(c + 1);
                    return Verdict::Rejected;
                }
            ++out.ReducedColumnCount;
        }
        std::array<uint8_t, 15> column{};
        // Starts from the n - 1 neighbouring pairs and takes one off for each equal pair: 1 1 2 4
        // gives 3 - 1 = 2 sign changes.
        int c1 = 0, cX = 0, interruptions = n - 1;
        for (int m = 1; m <= n; ++m) {
            const int32_t sign = At(r.ColumnSingles, m);
            At(column, m) = static_cast<uint8_t>(sign);
            if (sign == 2) ++At(out.XSignCounts, m), ++cX;
            if (sign == 4) ++At(out.TwoSignCounts, m);
            if (sign == 1) ++c1;
            if (m > 1 && sign == At(r.ColumnSingles, m - 1)) --interruptions;
        }
        store.push_back(column);
        ++At(out.InterruptionCounts, std::clamp(interruptions, 0, 14));
        ++At(At(out.SignMixCounts, c1), cX);
        return Verdict::Kept;
    }

    // The end of each column; true when the run must end.
    bool EndColumn() {
        ++out.Examined;
        // Cleared after rejected and kept columns alike, since the tests only add to the tallies.
        t = ExpansionTallies{};
        // Each column counts 1 on top of the work its tests reported, so costly columns bring the
        // next progress call and stop check sooner. Progress goes first, so a stop raised during
        // the call is seen at once.
        if (++work > 49999) {
            work = 0;
            Progress();
            if (Stopped()) return true;
        }
        if (in.FileMode && ++lineCounter > 300) {
            lineCounter = 0;
            Progress();
            if (Stopped()) return true;
        }
        return false;
    }

    // One column through the sequence and its end; true when the run must end.
    bool Column() {
        // A stopped column leaves before `EndColumn`, so it is not counted as examined.
        if (Judge() == Verdict::StopNow) return true;
        return EndColumn();
    }

    // Goes depth first, the last match changing fastest: signs 1, 2 then 1, 4 give 11, 14, 21, 24.
    // The kept columns follow this order, and under a reduction the order also decides which ones
    // are kept. Needs `N` of at least 1.
    bool Walk(int m) {
        for (int j = 0; j < At(in.SignCount, m); ++j) {
            Multiuso::SetSign(r, m, At(in.Signs, m)[static_cast<std::size_t>(j)]);
            if (m == in.N ? Column() : Walk(m + 1)) return true;
        }
        return false;
    }

    void Run() {
        bool ended = false;
        if (in.FileMode) {
            text::ForEachLine(in.FileText, [&](std::string_view line) {
                ReadColumnLine(line, in.N, r);
                // Stores whether the run must end and returns the opposite, so that reading goes
                // on only while it need not.
                return !(ended = Column());
            });
        } else {
            ended = Walk(1);
        }
        // Both are needed: a stop raised after the last column was finished does not mark a
        // complete run as stopped.
        out.Stopped = ended && Stopped();
        // Packs two bits per match, match 1 lowest, so match 3 sits at bits 4 and 5. This also
        // runs after a stop, so the columns kept so far are still returned.
        for (const auto& column : store) {
            uint32_t packed = 0;
            for (int m = 1; m <= in.N; ++m) packed |= PackSign(At(column, m)) << (2 * (m - 1));
            out.Kept.Append(packed);
        }
    }
};

}  // namespace

ExpansionOutcome ReferenceExpand(const ExpansionInputs& in, const ExpansionProgressFn& progress, const int32_t* stop) {
    ReferenceRun run(in, progress, stop);
    run.Run();
    // `out` is a member, not a local, so without the move it would be copied.
    return std::move(run.out);
}

}  // namespace core
