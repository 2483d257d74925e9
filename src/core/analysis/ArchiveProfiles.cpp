/*
 * Finds which condition values the archive's columns take together and how often, and lets one
 * such set be opened in the system. BuildArchiveProfiles reads the sign texts; BuildProfiles loads
 * each into one reused set of registers, measures the groups left on and gathers equal value lists
 * into counted profiles, the most frequent first. InsertColumnConditions opens a chosen profile's
 * cells in the system's table. Flags, group list and values all follow the ascending group order,
 * which ties a value to its group. The schede keep a set of flags in a small file.
 */
#include "core/analysis/ArchiveProfiles.h"

#include <algorithm>
#include <system_error>
#include <unordered_map>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/engine/ArchiveStatistics.h"
#include "core/engine/Evaluators.h"
#include "core/system/CurrentSystem.h"

namespace core::RendimentoCondizioni {
namespace {

// This window's own names: other windows name some of the same slots differently.
constexpr std::array<std::string_view, kGroupCount + 1> kGroupNames = {
    "",
    "Consec. totali", "Segni pari", "Segni dispari", "Dipoli", "Paralleli",
    "Segni 1", "Segni 1 Consec.", "Segni x", "Segni x Consec.", "Segni 2", "Segni 2 Consec.",
    "Interruzioni", "Interruz. Consec.",
    "Vortice dir.", "Vortice dir. Bracci",
    "Vortice dir. Par.1", "Vor.dir.brac. Par.1", "Vortice. dir. Par.x", "Vor.dir.brac Par.x", "Vortice dir. Par.2", "Vor.dir.brac. Par.2",
    "Vortice inv.", "Vortice inv. Bracci",
    "Vortice inv. Par.1", "Vor.inv.brac. Par.1", "Vortice inv. Par.x", "Vor.inv.brac. Par.x", "Vortice inv. Par.2", "Vor.inv.brac. Par.2",
    "SDD", "SDD Consec.", "SDS ", "SDS Consec.", "SSD", "SSD Consec.",
    "Coppie 1x x1", "Coppie 12 21", "Coppie x2 2x",
    "Terzine 1 x", "Terzine 1 x Consec.", "Terzine 1 2", "Terzine 1 2 Consec.", "Terzine x 2", "Terzine x 2 Consec.",
    "Quartine 1 x", "Quartine 1 x Consec.", "Quartine 1 2", "Quartine 1 2 Consec.", "Quartine x 2", "Quartine x 2 Consec.",
    "Consecutivi 4", "Consec 4 Consec.", "Consecutivi 3", "Consec 3 Consec.", "Consecutivi 2", "Consec 2 Consec.",
    "Tritermini 5", "Tritermini 5 Consec.", "Tritermini 4", "Tritermini 4 Consec.", "Tritermini 3", "Tritermini 3 Consec.",
    "Bitermini 5", "Bitermini 5 Consec.", "Bitermini 4", "Bitermini 4 Consec.", "Bitermini 3", "Bitermini 3 Consec.",
    "Coppie diverse", "Terzine diverse", "Quartine diverse",
    "Simmetrie dirette", "Simmetrie inversa", "Simmetrie totale",
    "Distanza max 1", "Distanza max x", "Distanza max 2",
    "Interruzioni del 1", "Interruzioni del x", "Interruzioni del 2",
    "jj", "jjj", "jjjj",
    "Figura Singola 1", "Figura Singola X", "Figura Singola 2", "Figura Singola Tot.",
    "Figura Doppia 11", "Figura Doppia XX", "Figura Doppia 22", "Figura Doppia Tot.",
    "Figura Tripla 111", "Figura Tripla xxx", "Figura Tripla 222", "Figura Tripla Tot.",
};

// MeasureColumn measures a slot only when its window is the whole column; RunConditionTable has
// already replaced the zeros, so an unset window passes too.
bool DefaultWindow(const EvaluatorRegisters& r, int slot) {
    const auto& row = (*r.ConditionTable)[static_cast<std::size_t>(slot)];
    return row[kCellPasso] == 1 && row[kCellDa] == 1 && row[kCellA] == r.MatchCount;
}

// Where a profile's values are found again: the values of the measured groups, hashed whole.
struct ValuesHash {
    // Each step multiplies after the XOR, so a value's position counts as well as the value. The
    // map still compares the whole lists, so a collision cannot merge two profiles.
    std::size_t operator()(const std::vector<int32_t>& v) const noexcept {
        std::size_t h = 1469598103934665603ull;
        for (int32_t x : v) h = (h ^ static_cast<std::size_t>(static_cast<uint32_t>(x))) * 1099511628211ull;
        return h;
    }
};

std::filesystem::path SchedaPath(const Program& program, const std::string& name) {
    return program.PathOf(std::string(paths::kGiocate) + "/" + name + ".cne");
}

// Reading, saving, testing and deleting ask this before they build a path, and the check covers
// the extension as well.
bool SafeName(const std::string& name) { return paths::IsSafeFileName(name + ".cne"); }

}  // namespace

std::string_view GroupName(int group) {
    return group >= 1 && group <= kGroupCount ? kGroupNames[static_cast<std::size_t>(group)] : std::string_view{};
}

// Slots 6 and 7 belong to no group: group 5 has slot 5, group 6 slot 8 and group 95 slot 97.
int SlotOfGroup(int group) { return group <= 5 ? group : group + 2; }

// The pairs run from 6/7 to 34/35 and from 39/40 to 67/68. Groups 36..38 stand alone between them,
// which is why the first member is even before and odd after.
bool IsFirstOfPair(int group) {
    return (group >= 6 && group <= 35 && group % 2 == 0) || (group >= 39 && group <= 68 && group % 2 == 1);
}
bool IsSecondOfPair(int group) {
    return (group >= 6 && group <= 35 && group % 2 == 1) || (group >= 39 && group <= 68 && group % 2 == 0);
}

// Ascending, as MeasureColumn visits the groups, so entry i here names the group of value i in
// every profile.
std::vector<int> MeasuredGroups(const GroupFlags& off) {
    std::vector<int> groups;
    for (int g = 1; g <= kGroupCount; ++g)
        if (off[static_cast<std::size_t>(g)] == 0) groups.push_back(g);
    return groups;
}

// Works on a copy, so the system's own table keeps its zeros. With 13 matches a slot whose three
// cells are 0 runs as 1, 1, 13.
ConditionTableRows RunConditionTable(const ConditionTableRows& table, int matchCount) {
    ConditionTableRows t = table;
    for (int slot = 1; slot <= 97; ++slot) {
        auto& row = t[static_cast<std::size_t>(slot)];
        if (row[kCellPasso] == 0) row[kCellPasso] = 1;
        if (row[kCellDa] == 0) row[kCellDa] = 1;
        if (row[kCellA] == 0) row[kCellA] = matchCount;
    }
    return t;
}

// Needs the condition table and match count set and the column's signs loaded. It adds one value
// for each group left on, measured or not, so all lists have the same length.
void MeasureColumn(EvaluatorRegisters& r, const GroupFlags& off, std::vector<int32_t>& values) {
    values.clear();
    bool firstRan = false;
    for (int g = 1; g <= kGroupCount; ++g) {
        const int slot = SlotOfGroup(g);
        r.CurrentConditionSlot = slot;
        r.ConditionMeasure = kNotMeasured;
        if (IsFirstOfPair(g)) {
            // Cleared before the test for groups switched off: a first member that is off must not
            // leave the previous pair's run to its partner.
            r.ConditionLongestRun = kNotMeasured;
            firstRan = false;
        }
        if (off[static_cast<std::size_t>(g)] != 0) continue;
        const bool whole = DefaultWindow(r, slot);
        if (IsSecondOfPair(g)) {
            // The first member's call already left the longest run; only without it does the
            // second member measure by itself.
            if (!firstRan && whole) CondizioniSvil::MeasureSlot(r, slot);
            values.push_back(r.ConditionLongestRun);
            continue;
        }
        // A slot with a narrower window is not measured here and keeps the kNotMeasured set above.
        if (whole) {
            CondizioniSvil::MeasureSlot(r, slot);
            if (IsFirstOfPair(g)) firstRan = true;
        }
        values.push_back(r.ConditionMeasure);
    }
}

void LoadArchiveSigns(EvaluatorRegisters& r, std::string_view signs) {
    // The registers serve one column after another, so the previous column's singles are cleared
    // before the new text is read.
    r.ColumnSingles.fill(0);
    Multiuso::ParseSinglesFromText(r, signs);
    Multiuso::BuildSignGroups(r);
}

int64_t RankingPasses(const std::vector<int32_t>& counts) {
    // Each pass carries a smaller count rightwards past every larger one, but moves a larger count
    // only one place to the left: the passes that swap are the most smaller counts that stand
    // before any one count.
    if (counts.empty()) return 1;
    // The tree is indexed by count + 1 because index 0 cannot be used, so the largest index is top
    // + 1 and the size top + 2.
    const int32_t top = std::max<int32_t>(0, *std::max_element(counts.begin(), counts.end()));
    std::vector<int64_t> tree(static_cast<std::size_t>(top) + 2, 0);  // Fenwick tree over count + 1
    int64_t most = 0;
    for (int32_t c : counts) {
        const int32_t v = std::max<int32_t>(0, c);
        int64_t smaller = 0;  // counts below v seen so far
        // Sums the indexes 1..v, which are the counts 0..v-1; equal counts are left out, as they
        // need no swap.
        for (int i = v; i > 0; i -= i & -i) smaller += tree[static_cast<std::size_t>(i)];
        most = std::max(most, smaller);
        for (int i = v + 1; i < static_cast<int>(tree.size()); i += i & -i) ++tree[static_cast<std::size_t>(i)];
    }
    // The one more is the pass that finds nothing to swap: for 1, 2, 3 two smaller counts stand
    // before the 3, which makes 3 passes.
    return most + 1;
}

ProfileRun BuildProfiles(const std::vector<std::string>& signTexts, const ConditionTableRows& table, int matchCount,
                         const GroupFlags& off, const YieldFn& yield, const int32_t* cancel) {
    ProfileRun run;
    run.Table.Groups = MeasuredGroups(off);
    const ConditionTableRows runTable = RunConditionTable(table, matchCount);
    EvaluatorRegisters r;
    r.MatchCount = matchCount;
    // The registers hold only a pointer, so runTable must live as long as they are used.
    r.ConditionTable = &runTable;
    auto& profiles = run.Table.Profiles;
    std::unordered_map<std::vector<int32_t>, std::size_t, ValuesHash> found;
    std::vector<int32_t> values;
    int64_t counter = 0;
    // `cancel` is read only after the yield, which is where a caller can get to set it. A null
    // `cancel` never stops the run.
    auto yieldNow = [&] {
        ++run.Yields;
        if (yield) yield();
        return cancel != nullptr && *cancel == 1;
    };
    for (const std::string& signs : signTexts) {
        LoadArchiveSigns(r, signs);
        MeasureColumn(r, off, values);
        // The index stored is the place the new profile takes just below. It stays right because
        // profiles are only appended until the sort, and `found` is not used after that.
        const auto [at, added] = found.try_emplace(values, profiles.size());
        if (!added) {
            ++profiles[at->second].Count;
            continue;
        }
        profiles.push_back({1, values});
        // Only new profiles count towards a yield, not repeats. A stopped run returns the profiles
        // found so far, still in order of appearance.
        if (++counter > kYieldNewProfiles) {
            counter = 0;
            if (yieldNow()) {
                run.Result = ProfileRun::End::Stopped;
                return run;
            }
        }
    }
    // The ranking's passes count on, and yield, as the neighbour swaps would.
    std::vector<int32_t> counts;
    counts.reserve(profiles.size());
    for (const auto& p : profiles) counts.push_back(p.Count);
    // The number of passes sets only how often the run yields; the order itself comes from the
    // stable sort below.
    const int64_t passes = profiles.size() >= 2 ? RankingPasses(counts) : 1;
    for (int64_t p = 0; p < passes; ++p) {
        if (++counter > kYieldSortPasses) {
            counter = 0;
            if (yieldNow()) {
                run.Result = ProfileRun::End::Stopped;
                return run;
            }
        }
    }
    // Stable, so profiles with equal counts keep the order in which the archive first showed them,
    // as neighbour swaps would.
    std::stable_sort(profiles.begin(), profiles.end(), [](const Profile& a, const Profile& b) { return a.Count > b.Count; });
    return run;
}

ProfileRun BuildArchiveProfiles(const Program& program, const GroupFlags& off, const YieldFn& yield, const int32_t* cancel) {
    auto file = Multiuso::OpenArchiveFile(program);
    if (!file) {
        ProfileRun failed;
        failed.Result = ProfileRun::End::Failed;
        return failed;
    }
    std::vector<std::string> signTexts;
    std::string signs, line;
    // The read that sets `more` to 0 brings no result, so its signs are dropped.
    for (int32_t more = 1;;) {
        Multiuso::ReadArchiveResult(*file, signs, line, more);
        if (more == 0) break;
        signTexts.push_back(signs);
    }
    return BuildProfiles(signTexts, program.system.ConditionTable, program.system.MatchCount, off, yield, cancel);
}

// `column` counts from 0 in the ranked list. A group 6 value of 3 sets cell 3 of slot 8 to 1 and
// makes the slot active; the slot's other cells stay, so several profiles can be inserted one
// after another.
bool InsertColumnConditions(CurrentSystem& system, const ProfileTable& table, int column) {
    if (column < 0 || column >= static_cast<int>(table.Profiles.size())) return false;
    const auto& values = table.Profiles[static_cast<std::size_t>(column)].Values;
    bool changed = false;
    const std::size_t rows = std::min(values.size(), table.Groups.size());
    for (std::size_t i = 0; i < rows; ++i) {
        const int32_t v = values[i];
        if (v < 0 || v > 14) continue;  // "N", and values with no cell: the window cells stay
        const auto slot = static_cast<std::size_t>(SlotOfGroup(table.Groups[i]));
        // Set for every value taken, even where the cell was already 1; only the returned flag
        // tells whether the table changed.
        system.SystemModified = true;
        if (system.ColumnsPresent) system.ConditionsModified = 1;
        auto& cell = system.ConditionTable[slot][static_cast<std::size_t>(v)];
        if (cell != 1 || system.ConditionActive[slot] != 1) changed = true;
        cell = 1;
        system.ConditionActive[slot] = 1;
    }
    return changed;
}

// ---- schede ----------------------------------------------------------------------------------

std::string SchedaText(const GroupFlags& off) {
    text::FileWriter w;
    for (int g = 1; g <= kGroupCount; ++g) w.Num(off[static_cast<std::size_t>(g)] != 0 ? 1 : 0);
    return w.Bytes();
}

GroupFlags ParseScheda(std::string_view content) {
    GroupFlags off{};
    int g = 1;
    text::ForEachLine(content, [&](std::string_view line) {
        // A line that holds no number (or a negative one) reads as measured.
        const double v = text::Val(line);
        // Rounding comes first: 0.5 gives 0 and stays measured, 0.6 gives 1 and switches the group
        // off. Groups without a line keep their 0.
        off[static_cast<std::size_t>(g)] = text::RoundHalfEven(v) >= 1 ? 1 : 0;
        // Asks for no further line after the last group, which keeps g inside the array when the
        // content is longer.
        return ++g <= kGroupCount;
    });
    return off;
}

// A refused name or a file that gives no text yields flags of 0, so every group is measured.
GroupFlags ReadScheda(const Program& program, const std::string& name, std::string* problem) {
    if (!SafeName(name)) return {};
    const auto content = files::ReadText(SchedaPath(program, name), files::ReadBounds::SmallState, problem);
    return content ? ParseScheda(*content) : GroupFlags{};
}

bool SaveScheda(const Program& program, const std::string& name, const GroupFlags& off) {
    if (!SafeName(name)) return false;
    return files::WriteAtomicMakingFolder(SchedaPath(program, name), SchedaText(off));
}

bool SchedaExists(const Program& program, const std::string& name) {
    if (!SafeName(name)) return false;
    // With the error code a failing lookup counts as no file instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(SchedaPath(program, name), ec);
}

// Takes the lowest free number: with scheda0 and scheda2 present it gives scheda1. No file is
// made, so the name stays free until it is saved.
std::string NewSchedaName(const Program& program) {
    for (int k = 0;; ++k) {
        std::string name = "scheda" + std::to_string(k);
        if (!SchedaExists(program, name)) return name;
    }
}

std::vector<std::string> ListSchede(const Program& program) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(program.PathOf(paths::kGiocate), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string file = text::AsciiLower(it->path().filename().string());
        // The length test drops a file called just ".cne", which would leave an empty name.
        if (file.size() > 4 && file.ends_with(".cne")) names.push_back(file.substr(0, file.size() - 4));
    }
    std::sort(names.begin(), names.end());
    // Names that differ only in case became equal when lowered; the sort has put them side by
    // side, as std::unique needs.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool DeleteScheda(const Program& program, const std::string& name) {
    if (!SafeName(name)) return false;
    return files::Remove(SchedaPath(program, name)).Ok();
}

}  // namespace core::RendimentoCondizioni
