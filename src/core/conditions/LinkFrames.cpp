/*
 * Edits groups directly in the tables of the CurrentSystem, so a change takes effect at once and
 * the copies taken by the constructor are the way back. Small accessors pick the tables for the
 * kind, and the rest is written on top of them. Fill and RefreshRange tidy one group; Pack closes
 * gaps between groups and rebuilds the derived tables. A session ends with Keep, which packs and
 * compares with the copies, or with Restore, which writes them back. EditorForEntry is a table
 * lookup that needs no session.
 */
#include "core/conditions/LinkFrames.h"

#include <algorithm>

#include "core/app/Text.h"
#include "core/conditions/KindNames.h"
#include "core/system/CurrentSystem.h"

namespace core::LinkFrames {
namespace {

std::size_t U(int i) { return static_cast<std::size_t>(i); }

// The condition slots the links window offers, in the order of its lists.
const std::vector<int>& LinkSlots() {
    // Built once, on first use. Slots 101 and 106 are absent because Fill treats them as switches
    // for the numbered entries from 151 and from 261.
    static const std::vector<int> slots = [] {
        std::vector<int> v;
        for (int s = 1; s <= 99; ++s) v.push_back(s);
        for (int s = 102; s <= 105; ++s) v.push_back(s);
        for (int s = 107; s <= 116; ++s) v.push_back(s);
        v.push_back(148);
        v.push_back(150);
        return v;
    }();
    return slots;
}

}  // namespace

// The copies hold the tables as found, before any packing, so Keep also reports a difference when
// there were gaps between the groups at opening. Entry 0 is not copied.
Session::Session(CurrentSystem& system, Kind kind) : s_(system), kind_(kind) {
    for (int g = 1; g <= kGroups; ++g)
        for (int e = 1; e <= lastEntry(); ++e) savedMembers_[U(g)][U(e)] = member(g, e);
    for (int e = 1; e <= lastEntry(); ++e) savedOf_[U(e)] = kind_ == Kind::Links ? s_.LinkOfCondition[U(e)] : s_.PointFrameOfCondition[U(e)];
    savedLimits_ = kind_ == Kind::Links ? s_.LinkErrorLimits : s_.PointFrameLimits;
    savedWrongMin_ = wrongMin();
    savedWrongMax_ = wrongMax();
    savedTotalMin_ = s_.LinkTotalErrorsMin;
    savedTotalMax_ = s_.LinkTotalErrorsMax;
}

int16_t& Session::member(int group, int entry) {
    return kind_ == Kind::Links ? s_.LinkConditions[U(group)][U(entry)] : s_.PointFramePoints[U(group)][U(entry)];
}
int16_t Session::member(int group, int entry) const { return const_cast<Session*>(this)->member(group, entry); }
int16_t& Session::limit(int which, int group) {
    return kind_ == Kind::Links ? s_.LinkErrorLimits[U(which)][U(group)] : s_.PointFrameLimits[U(which)][U(group)];
}
int32_t& Session::wrongMin() { return kind_ == Kind::Links ? s_.WrongLinksMin : s_.WrongPointFramesMin; }
int32_t& Session::wrongMax() { return kind_ == Kind::Links ? s_.WrongLinksMax : s_.WrongPointFramesMax; }
int32_t& Session::totalMin() { return s_.LinkTotalErrorsMin; }
int32_t& Session::totalMax() { return s_.LinkTotalErrorsMax; }

// Finds the first and last accepted cell from 0 to the match count, ignoring holes between them.
// Cells 3 and 5 give {3, 5}; with none accepted low stays -1 and the result is {0, 0}.
std::pair<int, int> Session::AcceptedSpan(int slot) const {
    const int last = std::clamp(s_.MatchCount, 0, 14);
    int low = -1, high = 0;
    for (int c = 0; c <= last; ++c)
        if (s_.ConditionTable[U(slot)][U(c)] >= 1) {
            if (low < 0) low = c;
            high = c;
        }
    return {std::max(low, 0), high};
}

int Session::CountMembers(int group) const {
    int n = 0;
    for (int e = 1; e <= lastEntry(); ++e)
        if (member(group, e) > 0) ++n;
    return n;
}

Listing Session::Fill(int group) {
    Listing l;
    auto active = [this](int id) { return s_.ConditionActive[U(id)] == 1; };
    // A member is listed even without a name, so it can still be seen and removed. An entry
    // outside the group is left out when nameTest is set and it has no name.
    auto list = [&](int entry, const std::string& name, bool nameTest) {
        if (member(group, entry) > 0) {
            l.members.push_back({entry, name});
            ++l.memberCount;
        } else if (!nameTest || !name.empty()) {
            l.inPlay.push_back({entry, name});
        }
    };
    if (kind_ == Kind::Links) {
        const auto& names = Links::KindNames();
        for (int s : LinkSlots()) {
            if (!active(s)) {
                member(group, s) = 0;
                continue;
            }
            list(s, names[U(s)], true);
        }
        if (active(101))
            for (int c = 1; c <= std::min<int>(s_.TeamPointsColumnCount, limits::kMaxTeamPointsColumns); ++c)
                list(150 + c, "Punti Squadra N°" + text::Str(static_cast<long long>(c)), false);
        // Element 0 is the number of the last formula with a usable pattern, as writeGrid in
        // SignPatterns.cpp stores it, not a count, so a formula without a pattern below that one
        // is listed too.
        if (active(106))
            for (int f = 1; f <= std::min<int>(s_.PersonalFormulaKinds[0], limits::kMaxPersonalFormulas); ++f)
                list(260 + f, "Formule Personali N°" + text::Str(static_cast<long long>(f)), false);
    } else {
        const auto& names = LinksPunti::KindNames();
        for (int s = 1; s <= 97; ++s) {
            if (!active(s)) {
                member(group, s) = 0;
                continue;
            }
            list(s, names[U(s)], true);
        }
    }
    std::tie(l.lowest, l.highest) = kind_ == Kind::Links ? std::pair(0, l.memberCount) : RefreshRange(group);
    if (kind_ == Kind::Links) {
        if (l.memberCount < limit(0, group)) limit(0, group) = static_cast<int16_t>(l.memberCount);
        if (l.memberCount < limit(1, group)) limit(1, group) = static_cast<int16_t>(l.memberCount);
    }
    return l;
}

// For links the range is 0 to the number of members. For frames it is the sum of the members'
// accepted spans: {3, 5} and {0, 2} give 3..7.
std::pair<int, int> Session::RefreshRange(int group) {
    if (kind_ == Kind::Links) {
        const int n = CountMembers(group);
        if (n < limit(0, group)) limit(0, group) = static_cast<int16_t>(n);
        if (n < limit(1, group)) limit(1, group) = static_cast<int16_t>(n);
        return {0, n};
    }
    int lowest = 0, highest = 0;
    for (int s = 1; s <= 97; ++s)
        if (s_.ConditionActive[U(s)] == 1 && member(group, s) > 0) {
            const auto [lo, hi] = AcceptedSpan(s);
            lowest += lo;
            highest += hi;
        }
    auto& lo = limit(0, group);
    auto& up = limit(1, group);
    // The order matters: both limits are brought under the highest value, then the lower one is
    // raised to the lowest, and last the upper one follows if it fell behind. On the range 3..7,
    // limits 0 and 9 become 3 and 7.
    if (lo > highest) lo = static_cast<int16_t>(highest);
    if (up > highest) up = static_cast<int16_t>(highest);
    if (lo < lowest) lo = static_cast<int16_t>(lowest);
    if (up < lo) up = lo;
    return {lowest, highest};
}

// Works in two passes, since dropping members can empty a group that the second pass must then
// close over. The rebuild at the end does not count as a change.
bool Session::Pack() {
    bool changed = false;
    // Switched-off conditions leave every group. Team-points columns and personal formulas stay
    // (their kind decides whether they are tested); so do the excluded formulas.
    const int lastSlot = kind_ == Kind::Links ? 116 : 99;
    for (int g = 1; g <= kGroups; ++g)
        for (int s = 1; s <= lastSlot; ++s) {
            if (kind_ == Kind::Links && (s == 100 || s == 101 || s == 102 || s == 106)) continue;
            if (s_.ConditionActive[U(s)] == 0 && member(g, s) != 0) {
                member(g, s) = 0;
                changed = true;
            }
        }
    std::array<bool, kGroups + 2> used{};
    for (int g = 1; g <= kGroups; ++g) used[U(g)] = CountMembers(g) > 0;
    // Used groups move down over empty ones, keeping their order and their limits.
    int to = 1;
    // The target never runs ahead of g, so a move lands on a group that was empty or has already
    // moved away. With groups 2 and 5 in use, 2 goes to 1 and 5 to 2.
    for (int g = 1; g <= kGroups; ++g) {
        if (!used[U(g)]) continue;
        if (g != to) {
            for (int e = 0; e <= lastEntry(); ++e) {
                member(to, e) = member(g, e);
                member(g, e) = 0;
            }
            // Limits are zeroed at the source, so a group that later takes this number does not
            // inherit them.
            for (int w = 0; w <= 1; ++w) {
                limit(w, to) = limit(w, g);
                limit(w, g) = 0;
            }
            changed = true;
        }
        ++to;
    }
    RebuildDerived();
    return changed;
}

// Starts from cleared tables so that entries which left a group do not linger; needed after a
// change of membership or of group numbers.
void Session::RebuildDerived() {
    if (kind_ == Kind::Links) {
        s_.LinkActive.fill(0);
        s_.LinkOfCondition.fill(0);
        for (int g = 1; g <= kGroups; ++g)
            for (int e = 1; e <= 300; ++e)
                if (member(g, e) > 0) {
                    // If several groups hold the entry, the highest number stays: groups 1 and 3
                    // leave 3.
                    s_.LinkOfCondition[U(e)] = static_cast<uint8_t>(g);
                    s_.LinkActive[U(g)] = 1;
                }
    } else {
        s_.PointFrameActive.fill(0);
        s_.PointFrameOfCondition.fill(0);
        for (int g = 1; g <= kGroups; ++g)
            for (int e = 1; e <= 100; ++e)
                if (member(g, e) > 0) {
                    // Frames record that some frame holds the entry, not which one.
                    s_.PointFrameOfCondition[U(e)] = 1;
                    s_.PointFrameActive[U(g)] = 1;
                }
    }
}

// The cell stores the entry's own number. Limits and derived tables are not touched here; Fill or
// RefreshRange adjusts the former, Pack the latter.
void Session::Add(int group, int entry) {
    if (group >= 1 && group <= kGroups && entry >= 1 && entry <= lastEntry()) member(group, entry) = static_cast<int16_t>(entry);
}

void Session::Remove(int group, int entry) {
    if (group >= 1 && group <= kGroups && entry >= 1 && entry <= lastEntry()) member(group, entry) = 0;
}

// Clears the limits too: if this was the last group in use, no other group moves over it and they
// would stay. Later groups get lower numbers, so numbers held by the caller go stale.
void Session::DeleteGroup(int group) {
    if (group < 1 || group > kGroups) return;
    for (int e = 0; e <= lastEntry(); ++e) member(group, e) = 0;
    limit(0, group) = limit(1, group) = 0;
    Pack();
}

// Packs before comparing, so what is judged is the state that will stay in the tables.
bool Session::Keep() {
    Pack();
    bool differs = false;
    auto of = [this](int e) { return kind_ == Kind::Links ? s_.LinkOfCondition[U(e)] : s_.PointFrameOfCondition[U(e)]; };
    for (int g = 1; g <= kGroups && !differs; ++g)
        for (int e = 1; e <= lastEntry() && !differs; ++e) differs = member(g, e) != savedMembers_[U(g)][U(e)];
    for (int e = 1; e <= lastEntry() && !differs; ++e)
        differs = of(e) != savedOf_[U(e)];
    for (int g = 1; g <= kGroups && !differs; ++g)
        differs = limit(0, g) != savedLimits_[0][U(g)] || limit(1, g) != savedLimits_[1][U(g)];
    differs = differs || wrongMin() != savedWrongMin_ || wrongMax() != savedWrongMax_;
    if (kind_ == Kind::Links) differs = differs || totalMin() != savedTotalMin_ || totalMax() != savedTotalMax_;
    return differs;
}

// Entry 0 has no copy and is set to 0. The derived tables are rebuilt from the restored members;
// savedOf_ serves Keep alone.
void Session::Restore() {
    for (int g = 1; g <= kGroups; ++g) {
        for (int e = 0; e <= lastEntry(); ++e) member(g, e) = e == 0 ? 0 : savedMembers_[U(g)][U(e)];
        limit(0, g) = savedLimits_[0][U(g)];
        limit(1, g) = savedLimits_[1][U(g)];
    }
    RebuildDerived();
}

void Session::RestoreOverallRanges() {
    wrongMin() = savedWrongMin_;
    wrongMax() = savedWrongMax_;
    if (kind_ == Kind::Links) {
        totalMin() = savedTotalMin_;
        totalMax() = savedTotalMax_;
    }
}

namespace {
enum class Row : uint8_t { None, Pair, Offset, Fixed };
struct EditorRange {
    int first, last;
    const char* window;
    int toEdit;  // 0: the entry itself
    Row row;
    int fixed;
};
// Every kind whose slots come in pairs (a condition and its consecutive-run or arms sister) shows
// the pair's row; the three-slot kinds their own position.
const EditorRange kEditors[] = {
    {1, 4, "CondizioneUno", 0, Row::None, 0},       {5, 7, "CondizioneUno", 5, Row::None, 0},
    {8, 13, "CondizioneDoppio", 8, Row::Pair, 0},   {14, 15, "Condizione", 14, Row::None, 0},
    {16, 23, "CondiziVortice", 16, Row::Pair, 0},   {24, 31, "CondiziVortice", 24, Row::Pair, 0},
    {32, 37, "CondizioneDoppio", 32, Row::Pair, 0}, {38, 40, "CondizioneDue", 38, Row::Offset, 0},
    {41, 46, "CondizioneDoppio", 41, Row::Pair, 0}, {47, 52, "CondizioneDoppio", 47, Row::Pair, 0},
    {53, 58, "CondizioneDoppio", 53, Row::Pair, 0}, {59, 64, "CondizioneDoppio", 59, Row::Pair, 0},
    {65, 70, "CondizioneDoppio", 65, Row::Pair, 0}, {71, 73, "CondizioneDue", 71, Row::Offset, 0},
    {74, 76, "CondizioneDue", 74, Row::Offset, 0},  {77, 79, "CondizioneDue", 77, Row::Offset, 0},
    {80, 82, "CondizioneDue", 80, Row::Offset, 0},  {83, 85, "CondizioneDue", 83, Row::Offset, 0},
    {86, 89, "CondizioneSDT", 86, Row::Fixed, 0},   {90, 93, "CondizioneSDT", 86, Row::Fixed, 1},
    {94, 97, "CondizioneSDT", 86, Row::Fixed, 2},   {102, 102, "FormuleEscluse", 102, Row::Fixed, 0},
    {103, 105, "ConsDifferenziata", 103, Row::Offset, 0}, {107, 110, "CondizPicchetto", 107, Row::Fixed, 0},
    {111, 115, "Futuro", 111, Row::Fixed, 0},       {116, 116, "CondizPiccDue", 116, Row::Fixed, 0},
    {151, 165, "ColFilPunCol", 101, Row::Fixed, 0}, {261, 300, "Matrici", 106, Row::Fixed, 0},
};
}  // namespace

// The ranges do not overlap, so their order is free. Entry 11 falls in 8..13, a Pair range:
// condition 8, row (11 - 8) / 2 = 1. Entry 92 gives condition 86 and the fixed row 1.
std::optional<EditorHandOver> EditorForEntry(int entry) {
    for (const auto& r : kEditors) {
        if (entry < r.first || entry > r.last) continue;
        EditorHandOver h;
        h.window = r.window;
        h.conditionToEdit = r.toEdit == 0 ? entry : r.toEdit;
        switch (r.row) {
            case Row::None: h.firstRow = 0; break;
            case Row::Pair: h.firstRow = (entry - r.first) / 2; break;
            case Row::Offset: h.firstRow = entry - r.first; break;
            case Row::Fixed: h.firstRow = r.fixed; break;
        }
        return h;
    }
    return std::nullopt;
}

}  // namespace core::LinkFrames
