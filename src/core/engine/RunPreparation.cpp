/*
 * Reads the condition tables once before a run and condenses them into short lists, flags and
 * counts. PrepareRun counts the links and points frames, then lists the slots in play, then finds
 * the recovery levels in use; each step fills its own fields of one RunPreparation. A slot or kind
 * enters only if its table is active and its cells or limits have an effect. Tables that are not
 * supplied are skipped or read as 0.
 */
#include "core/engine/RunPreparation.h"

#include <algorithm>

#include "core/engine/WholeColumn.h"

namespace core {
namespace {

// Calling an empty std::function would throw, so the test here lets callers read an optional table
// without checking it first.
template <class F, class... Args>
int32_t Read(const F& f, Args... args) {
    return f ? f(args...) : 0;
}

// Only the exact value 1 counts as active. The id is not range-checked and must lie within 0..250.
bool TableActive(const RunTables& t, int id) { return t.ConditionActive != nullptr && (*t.ConditionActive)[static_cast<std::size_t>(id)] == 1; }

// A slot is set when one of its value cells for the values 0..MatchCount is accepted or a recovery.
bool IsSet(const RunTables& t, int slot) {
    if (t.ConditionTable == nullptr) return false;
    const auto& row = (*t.ConditionTable)[static_cast<std::size_t>(slot)];
    const int last = std::min(std::max(t.MatchCount, 0), 14);
    for (int v = 0; v <= last; ++v)
        if (row[static_cast<std::size_t>(v)] > 0) return true;
    return false;
}

// Both ends are included and the scan stops at the first hit; a range whose end lies below its
// start gives false.
template <class Cell>
bool AnyAbove0(int from, int to, const Cell& cell) {
    for (int v = from; v <= to; ++v)
        if (cell(v) > 0) return true;
    return false;
}

}  // namespace

namespace CondizioniSvil {

// Clears its outputs first, so it can be called again on the same struct. The lists are filled in
// ascending slot order, with the pairs slots last.
void ListActiveConditionSlots(const RunTables& t, RunPreparation& out) {
    out.WholeConditionFlags.fill(0);
    out.HighSlotList.fill(0);
    out.LowSlotList.fill(0);
    out.LowSlotLast = 0;
    // The high list grows by pre-increment, so starting at 46 puts its first entry at index 47; a
    // value still at 46 means the list is empty.
    out.HighSlotLast = 46;
    auto addHigh = [&out](int slot) {
        // Entries past the array's end are dropped. The calls below add at most 84 (53 + 3 + 4 +
        // 24), reaching index 130 of 154.
        if (out.HighSlotLast + 1 < static_cast<int32_t>(out.HighSlotList.size()))
            out.HighSlotList[static_cast<std::size_t>(++out.HighSlotLast)] = slot;
    };
    // At most 46 entries fit indices 1..46, so no bounds test is needed. If only slots 3 and 7 are
    // in play, entries 1 and 2 hold them and LowSlotLast is 2.
    for (int s = 1; s <= 46; ++s)
        if (IsSet(t, s) && TableActive(t, s)) out.LowSlotList[static_cast<std::size_t>(++out.LowSlotLast)] = s;
    for (int s = 47; s <= 99; ++s)
        if (IsSet(t, s) && TableActive(t, s)) addHigh(s);
    const int lastSum = CondizioniSvil::LastSignPositionSum(t.MatchCount);
    for (int s = 117; s <= 119; ++s)
        if (TableActive(t, s) && AnyAbove0(0, lastSum, [&](int v) { return Read(t.Sum91Cells, v, s - 116); })) addHigh(s);
    for (int s = 120; s <= 123; ++s)
        if (TableActive(t, s) && AnyAbove0(0, 139, [&](int d) { return Read(t.DelayConditionCells, s - 119, d); })) addHigh(s);

    auto& flags = out.WholeConditionFlags;
    // Flag 0 stands for table 116, flags 1 to 4 for 107 to 110, 5 to 7 for 111 to 113, 8 for 114
    // and 9 for 115. Each becomes 1 or 0.
    flags[0] = TableActive(t, 116) && AnyAbove0(1, 497, [&](int v) { return Read(t.PicchettoOrderCells, v); });
    for (int k = 1; k <= 4; ++k)
        flags[static_cast<std::size_t>(k)] = TableActive(t, 106 + k) && AnyAbove0(0, 1400, [&](int v) { return Read(t.PicchettoSumTable, k, v); });
    for (int g = 1; g <= 3; ++g)
        flags[static_cast<std::size_t>(4 + g)] = TableActive(t, 110 + g) && AnyAbove0(1, 27, [&](int v) { return Read(t.FuturoCells, g, v); });
    flags[8] = TableActive(t, 114) && AnyAbove0(1, 243, [&](int v) { return Read(t.FuturoCells, 4, v); });
    flags[9] = TableActive(t, 115) && (t.FuturoChoice1 > 0 || t.FuturoChoice2 > 0);

    // Each pairs group that restricts something puts its slot in the list once more.
    if (t.PairingLimits) {
        // A lower limit of 0 with an upper limit of 7 restricts nothing. Without the outer check,
        // a missing table would read as upper limit 0 and every group would look restricted.
        if (TableActive(t, 135))
            for (int g = 1; g <= 12; ++g)
                if (t.PairingLimits(1, g) > 0 || t.PairingLimits(2, g) < 7) addHigh(135);
        // The upper limit that restricts nothing depends on the group: 13 for groups 1 to 9, 39
        // for 10 to 12. Group 10 with limits 0 and 20 therefore adds the slot, and one with 0 and
        // 39 does not.
        if (TableActive(t, 136))
            for (int g = 1; g <= 12; ++g)
                if (t.PairingLimits(3, g) > 0 || t.PairingLimits(4, g) < (g <= 9 ? 13 : 39)) addHigh(136);
    }
}

void FindLevelsInUse(const RunTables& t, RunPreparation& out) {
    out.HighestLevelInUse = 0;
    out.HighestLevelSumRow = 0;
    out.LevelUseCounts.fill(0);
    // Level 0 means no recovery, and a level above 40 has no counter, so both are ignored.
    auto count = [&out](int32_t level) {
        if (level > 0 && level <= 40) ++out.LevelUseCounts[static_cast<std::size_t>(level)];
    };
    const int last = std::min(std::max(t.MatchCount, 0), 14);
    for (int s = 1; s <= 99; ++s)
        if (TableActive(t, s))
            for (int v = 0; v <= last; ++v) count(Read(t.LinkTable, s, v));
    // Table 150 has its levels in row 98 of the link table, so that row is read again here under
    // its own activity check.
    if (TableActive(t, 150))
        for (int v = 0; v <= last; ++v) count(Read(t.LinkTable, 98, v));
    // These kinds carry one level each instead of one per value. Kind 106 is left out because its
    // levels are read per formula further down.
    if (t.ConditionLevels != nullptr)
        for (int b = 102; b <= 149; ++b)
            if (b != 106 && TableActive(t, b)) count((*t.ConditionLevels)[static_cast<std::size_t>(b)]);
    // With 14 matches this makes 300,000 reads, so the activity check comes before the loops.
    if (TableActive(t, 100) && t.FilterColumnValueLevels)
        for (int c = 1; c <= 10000; ++c)
            for (int v = 0; v <= last; ++v) {
                count(t.FilterColumnValueLevels(c, 0, v));
                count(t.FilterColumnValueLevels(c, 1, v));
            }
    if (TableActive(t, 101))
        for (int c = 1; c <= 15; ++c) count(Read(t.TeamPointsLevels, c));
    if (TableActive(t, 106))
        for (int f = 1; f <= 40; ++f)
            for (int v = 0; v <= last; ++v) count(Read(t.PersonalFormulaLevels, f, v));
    // Scans downwards and ends as soon as a level is found: with levels 3 and 12 in use the result
    // is 12, with none it stays 0.
    for (int l = 40; l >= 1 && out.HighestLevelInUse == 0; --l)
        if (out.LevelUseCounts[static_cast<std::size_t>(l)] > 0) out.HighestLevelInUse = l;
    // The break leaves only the inner loop; the outer one ends because the row is now above 0. Row
    // 0 gives the same result as no row at all.
    if (t.LevelSumMatrix)
        for (int a = 40; a >= 0 && out.HighestLevelSumRow == 0; --a)
            for (int b = 1; b <= 40; ++b)
                if (t.LevelSumMatrix(b, a) == 1) {
                    out.HighestLevelSumRow = a;
                    break;
                }
}

}  // namespace CondizioniSvil

namespace Multiuso {

void CountLinkConditions(const RunTables& t, RunPreparation& out) {
    out.ActiveLinkCount = 0;
    out.ActivePointFrameCount = 0;
    for (int k = 1; k <= 15; ++k)
        if (Read(t.LinkActive, k) == 1) ++out.ActiveLinkCount;
    // Runs only when no link is active, so memberships left from earlier links do not remain; the
    // points frames are treated likewise below.
    if (out.ActiveLinkCount == 0 && t.ClearLinkOfCondition) t.ClearLinkOfCondition();
    // Covers links 1 to ActiveLinkCount, which presumes that the active links hold the lowest
    // numbers.
    for (int k = 1; k <= out.ActiveLinkCount; ++k) {
        int32_t n = 0;
        for (int j = 1; j <= 300; ++j)
            if (Read(t.LinkConditions, k, j) > 0) ++n;
        out.LinkConditionCounts[static_cast<std::size_t>(k)] = n;
    }
    for (int k = 1; k <= 15; ++k)
        if (Read(t.PointFrameActive, k) == 1) ++out.ActivePointFrameCount;
    if (out.ActivePointFrameCount == 0 && t.ClearPointFrameOfCondition) t.ClearPointFrameOfCondition();
}

}  // namespace Multiuso

// Starts from a zeroed struct, which matters for LinkConditionCounts: its entries past the active
// links are never written.
RunPreparation PrepareRun(const RunTables& tables) {
    RunPreparation p;
    Multiuso::CountLinkConditions(tables, p);
    CondizioniSvil::ListActiveConditionSlots(tables, p);
    CondizioniSvil::FindLevelsInUse(tables, p);
    return p;
}

}  // namespace core
