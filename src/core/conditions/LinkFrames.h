#pragma once
// The shared base of the links window (`Links`) and the points-frames window (`LinksPunti`): up to
// 15 groups of conditions kept in the shared tables of `LinkFrames`, the copies taken at opening,
// the listing of the conditions in play and of a group's members, the packing of the groups in use
// to the front, and what a close keeps or puts back. The windows only show what this decides.
//
// The engine examines groups 1..n, n the number of groups in use, so the session packs the groups
// before every recalculation and at "OK": a group emptied meanwhile can never hide a used group
// numbered above n.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace core {
struct CurrentSystem;
}

namespace core::LinkFrames {

enum class Kind : uint8_t { Links, Frames };

inline constexpr int kGroups = 15;

struct ListEntry {
    int entry = 0;
    std::string name;
};

// What the two grids and the "Da:"/"A:" pair of the shown group hold after a fill.
struct Listing {
    std::vector<ListEntry> inPlay;   // MSFLink1: the conditions in play that the group does not hold
    std::vector<ListEntry> members;  // MSFLink2
    int memberCount = 0;
    int lowest = 0, highest = 0;     // the values the group's limits are chosen from
};

class Session {
public:
    // Takes the copies of the tables (and of the overall ranges) before anything changes.
    Session(CurrentSystem& system, Kind kind);

    Kind kind() const { return kind_; }
    // Entries run 1..300 for links (slots, team-points columns, personal formulas), 1..100 for frames.
    int lastEntry() const { return kind_ == Kind::Links ? 300 : 100; }

    int16_t& member(int group, int entry);
    int16_t member(int group, int entry) const;
    int16_t& limit(int which, int group);  // 0 Da (lower), 1 A (upper)
    int32_t& wrongMin();
    int32_t& wrongMax();
    int32_t& totalMin();  // links only: "Errori ammessi tra tutte le Link"
    int32_t& totalMax();

    // The fill of the grids for `group`: an inactive condition leaves the group; the group's limits
    // are clamped to the values it can take.
    Listing Fill(int group);
    // The values the group's limits are chosen from, clamping the limits into them (the points
    // frames recount their reachable range after every move).
    std::pair<int, int> RefreshRange(int group);
    // Drops switched-off conditions from every group and packs the groups in use to the front, in
    // their order, each with its limits. True when anything changed.
    bool Pack();
    // LinkOfCondition/LinkActive (PointFrameOfCondition/PointFrameActive) from the membership.
    void RebuildDerived();
    // "<>": membership of one entry of the shown group.
    void Add(int group, int entry);
    void Remove(int group, int entry);
    int CountMembers(int group) const;
    // "Elimina Link" / "Elimina Quadro": empties the group, then packs.
    void DeleteGroup(int group);
    // "OK" at the close: packs, rebuilds the derived tables and tells whether anything differs from
    // the copies, the overall ranges included (the caller then marks the conditions modified).
    bool Keep();
    // Every other close: the groups, their limits and the derived tables back as they were at
    // opening, whatever way the window was left. The overall ranges stay as last chosen.
    void Restore();
    // "Annulla" alone: the overall ranges (wrong groups, and the total errors of the links) back.
    void RestoreOverallRanges();

private:
    std::pair<int, int> AcceptedSpan(int slot) const;

    CurrentSystem& s_;
    Kind kind_;
    std::array<std::array<int16_t, 301>, 16> savedMembers_{};
    std::array<uint8_t, 301> savedOf_{};
    std::array<std::array<int16_t, 16>, 2> savedLimits_{};
    int32_t savedWrongMin_ = 0, savedWrongMax_ = 0, savedTotalMin_ = 0, savedTotalMax_ = 0;
};

// The editor a right click on a member or a condition in play opens: its window, the first number of
// what it edits (ConditionToEdit) and the row of its list of variants to show first.
struct EditorHandOver {
    const char* window = "";
    int conditionToEdit = 0;
    int firstRow = 0;
};
// Nothing for 148, 150, an empty row (0) and any other number.
[[nodiscard]] std::optional<EditorHandOver> EditorForEntry(int entry);

}  // namespace core::LinkFrames
