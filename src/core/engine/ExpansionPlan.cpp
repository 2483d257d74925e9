/*
 * Turns the condition tables of a run into flat records and files each one under the match after
 * which its answer is fixed. Slots come first: each is given its cells, levels, links and frames,
 * then its index is entered at its depth. Filter columns follow in the same way, and all of them
 * move to the last match when equal points are counted. Along the way, each depth whose tests may
 * change the tallies is marked. The run preparation must already be in the inputs, since its slot
 * lists and its link and frame counts drive the loops.
 */
#include "core/engine/ExpansionPlan.h"

#include <algorithm>

namespace core {
namespace {

template <class A>
auto& At(A& a, int i) { return a[static_cast<std::size_t>(i)]; }

// Cell states as the fast walk reads them: 0 off, 1 accepted, 2 recovery, 3 any other value
// (off, but still above 0 for the points frames).
int8_t CellState(long long cell) { return cell == 1 ? 1 : cell == 2 ? 2 : cell > 0 ? 3 : 0; }
// A recovery level beyond 40 has no counter (see EndRunOnUnjudgeable).
constexpr uint8_t kNoLevel = 255;
// The range test comes before the narrowing: a level of 256 cast directly would read as 0, a valid
// level.
uint8_t LevelOf(long long level) { return level >= 0 && level <= 40 ? static_cast<uint8_t>(level) : kNoLevel; }

// The last match a slot's measure can read: the window's end plus the longest group (five
// matches) that starts in it; the evaluators of the whole column read every match.
int DepthOfWindowedSlot(const CurrentSystem& s, int slot, int n) {
    // These slots stay at the last match whatever their window cell holds.
    switch (slot) {
        case 5: case 74: case 75: case 76: case 83: case 84: case 85:
        case 120: case 121: case 122: case 123: return n;
        default: break;
    }
    // With 14 matches, a window ending at 9 gives depth 13; one ending at 12 gives 16, clamped to
    // 14.
    const int a = std::min<int>(At(At(s.ConditionTable, slot), kCellA), n);
    return std::clamp(a + 4, 1, n);
}

}  // namespace

ExpansionPlan CompileExpansionPlan(const ExpansionInputs& in) {
    const CurrentSystem& s = *in.System;
    ExpansionPlan plan;
    const int n = in.N;
    plan.N = n;
    plan.columnsBelow[static_cast<std::size_t>(n)] = 1;
    // Filled from the last match back, each entry being the product of the sign counts still to
    // play. With three matches of 1, 2 and 3 signs, depths 3, 2, 1 and 0 hold 1, 3, 6 and 6.
    for (int d = n - 1; d >= 0; --d) At(plan.columnsBelow, d) = At(plan.columnsBelow, d + 1) * At(in.SignCount, d + 1);

    auto linkAndFrames = [&](CompiledSlot& c, int entry) {
        c.linked = At(in.LinkOfCondition, entry) != 0;
        for (int k = 1; k <= in.Prep.ActiveLinkCount; ++k)
            if (At(At(s.LinkConditions, k), entry) > 0) c.links[static_cast<std::size_t>(c.linkCount++)] = static_cast<int8_t>(k);
        // The frame membership table ends at entry 100, so higher slots must not index it.
        if (entry <= 100 && At(in.PointFrameOfCondition, entry) == 1)
            for (int f = 1; f <= in.Prep.ActivePointFrameCount; ++f)
                if (At(At(s.PointFramePoints, f), entry) > 0) c.frames[static_cast<std::size_t>(c.frameCount++)] = static_cast<int8_t>(f);
    };
    // Slots 135 and 136 are compiled once each, however often the lists name them.
    std::array<bool, 2> pairingListed{};
    auto add = [&](int slot) {
        if (slot == 6 || slot == 7 || slot == 98 || slot == 99 || slot <= 0) return;
        CompiledSlot c;
        c.slot = static_cast<int16_t>(slot);
        c.depth = static_cast<uint8_t>(n);
        if (slot >= 117 && slot <= 119) {
            c.kind = CompiledSlot::Kind::Sum91;
            c.sign = slot == 117 ? 1 : slot == 118 ? 2 : 4;
            c.cellCount = 108;
            for (int v = 0; v < 108; ++v) {
                // The value is the first index here and the sign column (1..3) the second; the
                // delay cells below are indexed the other way round.
                At(c.cells, v) = CellState(At(At(s.Sum91Cells, v), slot - 116));
                At(c.levels, v) = LevelOf(At(s.ConditionLevels, slot));
            }
        } else if (slot >= 120 && slot <= 123) {
            c.kind = CompiledSlot::Kind::Delay;
            c.cellCount = 141;
            for (int v = 0; v < 141; ++v) {
                At(c.cells, v) = CellState(At(At(s.DelayConditionCells, slot - 119), v));
                At(c.levels, v) = LevelOf(At(s.ConditionLevels, slot));
            }
        } else if (slot == 135 || slot == 136) {
            bool& listed = pairingListed[static_cast<std::size_t>(slot - 135)];
            if (listed) return;
            listed = true;
            c.kind = slot == 135 ? CompiledSlot::Kind::PairingGroups : CompiledSlot::Kind::PairingSums;
        } else if (slot <= 97) {
            c.depth = static_cast<uint8_t>(DepthOfWindowedSlot(s, slot, n));
            c.cellCount = 15;
            for (int v = 0; v < 15; ++v) {
                At(c.cells, v) = CellState(At(At(s.ConditionTable, slot), v));
                // A windowed slot has a level for each value, while the sums and delays repeat one
                // level across all their values.
                At(c.levels, v) = LevelOf(At(At(s.LinkTable, slot), v));
            }
        } else {
            // Leaving before the push keeps slots of no compiled kind out of the plan.
            return;
        }
        linkAndFrames(c, slot);
        plan.Slots.push_back(c);
    };
    for (int i = 1; i <= in.Prep.LowSlotLast; ++i) add(At(in.Prep.LowSlotList, i));
    for (int i = 47; i <= in.Prep.HighSlotLast; ++i) add(At(in.Prep.HighSlotList, i));
    for (std::size_t i = 0; i < plan.Slots.size(); ++i) {
        const CompiledSlot& c = plan.Slots[i];
        At(plan.slotsAt, c.depth).push_back(static_cast<uint16_t>(i));
        // A slot can change the tallies by charging a link or frame, or by a recovery cell (state
        // 2).
        bool writes = c.linkCount > 0 || c.frameCount > 0;
        for (int v = 0; v < c.cellCount; ++v) writes |= At(c.cells, v) == 2;
        if (writes) At(plan.writesTallies, c.depth) = true;
    }

    if (At(s.ConditionActive, 100) == 1) {
        // An empty range, such as the default 0 to -1, turns the count off.
        plan.countsEqualPoints = in.EqualPointsFirst <= in.EqualPointsLast;
        const int filters = static_cast<int>(in.FilterColumnMatches.size()) - 1;
        for (int c = 1; c <= filters; ++c) {
            CompiledFilter f;
            const auto& list = At(in.FilterColumnMatches, c);
            for (int k = 1; k <= list[0]; ++k) {
                const int m = list[static_cast<std::size_t>(k)];
                // Match 1 is bit 0, so match 5 sets 16.
                const uint16_t bit = static_cast<uint16_t>(1u << (m - 1));
                const uint8_t covers = FilterCellSigns(At(At(s.FilterColumns, c), m));
                f.listed |= bit;
                if (covers & 1) f.one |= bit;
                if (covers & 2) f.draw |= bit;
                if (covers & 4) f.two |= bit;
                // The last listed match wins, so the list must be in ascending order for the depth
                // to be right.
                f.depth = static_cast<uint8_t>(m);
            }
            f.mode = At(in.FilterTestMode, c);
            // A filter without a test of its own is still kept when its points feed the
            // equal-points count.
            if (f.mode == 0 && !plan.countsEqualPoints) continue;
            // A filter listing no match would stay at depth 0, outside the depths 1..N, so it is
            // judged at the last match.
            if (f.depth == 0 || plan.countsEqualPoints) f.depth = static_cast<uint8_t>(n);
            const auto& levels = s.FilterColumnValueLevels[static_cast<std::size_t>(c)];
            bool writes = false;
            for (int v = 0; v <= 14; ++v) {
                At(f.pointsCells, v) = CellState(At(At(s.FilterColumnPointsAccepted, c), v));
                At(f.runsCells, v) = CellState(At(At(s.FilterColumnRunsAccepted, c), v));
                // A level past 40 stays as it is: the walk ends the run on it (RecoveryLevel).
                At(f.pointsLevels, v) = At(levels[0], v);
                At(f.runsLevels, v) = At(levels[1], v);
                // Mode bit 1 stands for points and bit 2 for runs, so recovery cells of a test
                // that is switched off do not count.
                writes |= ((f.mode & 1) && At(f.pointsCells, v) == 2) || ((f.mode & 2) && At(f.runsCells, v) == 2);
            }
            if (writes) At(plan.writesTallies, f.depth) = true;
            // The index is taken before the push, so it is the position the filter is about to
            // occupy.
            At(plan.filtersAt, f.depth).push_back(static_cast<uint16_t>(plan.filters.size()));
            plan.filters.push_back(f);
        }
    }

    auto active = [&s](int kind) { return At(s.ConditionActive, kind) == 1; };
    for (int kind : {125, 142, 106, 150, 101, 102, 103, 104, 105, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 148})
        plan.leafTests |= active(kind);
    plan.leafTests |= in.Quadri.Boxes[0] > 0 || s.TopFivePlusFiveActive == 1;
    return plan;
}

}  // namespace core
