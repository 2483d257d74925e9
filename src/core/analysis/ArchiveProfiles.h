#pragma once
// "Faccio tutto io": every winning column of the archive selection measured on 95 condition
// groups, equal measurements merged into one profile, the profiles ranked by how many archive
// columns share each, and a chosen profile turned into accepted values of the system's conditions.
// The schede (which groups are measured) are kept in giocate\<name>.cne.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/EvaluatorRegisters.h"

namespace core {
struct Program;
struct CurrentSystem;
}

namespace core::RendimentoCondizioni {

inline constexpr int kGroupCount = 95;
// A group that was not measured (off, or its slot's window is not the whole column); shown "N",
// as is every value from 30 up.
inline constexpr int32_t kNotMeasured = 30;
// The archive selection holds at most this many records for a run.
inline constexpr int32_t kMostArchiveRecords = 5000;
// Below this many records the run starts by itself when the window first shows.
inline constexpr int32_t kAutoStartBelow = 3000;
// The run lets the event loop in when its counter passes these.
inline constexpr int kYieldNewProfiles = 1000;
inline constexpr int kYieldSortPasses = 200;

// GroupOff: index 1..95, 0 = measured ("Attiva"), 1 = left out ("Disattiva").
using GroupFlags = std::array<uint8_t, kGroupCount + 1>;

// The group's display name (1..95), exactly as the window shows it; empty outside.
std::string_view GroupName(int group);
// The condition slot the group measures: g up to 5, g + 2 from group 6 (slots 6 and 7 skipped).
int SlotOfGroup(int group);
// Members of the 30 pairs: the first stores the measure, the second the longest run.
bool IsFirstOfPair(int group);
bool IsSecondOfPair(int group);
// The measured groups in group order (BuildGroupNames keeps the names of exactly these).
std::vector<int> MeasuredGroups(const GroupFlags& off);

// One distinct profile: how many archive columns have it and the value of each measured group.
struct Profile {
    int32_t Count = 0;
    std::vector<int32_t> Values;  // one per measured group, in group order
};
struct ProfileTable {
    std::vector<int> Groups;  // row r (1-based) of the grid is group Groups[r - 1]
    std::vector<Profile> Profiles;  // ranked: most archive columns first, ties in order of arrival
    int MeasuredGroupCount() const { return static_cast<int>(Groups.size()); }
};

// The condition table as the run reads it: a Passo or Da of 0 reads 1, an A of 0 reads the match
// count. The system's own table is left as it is.
ConditionTableRows RunConditionTable(const ConditionTableRows& table, int matchCount);

// The values of one archive column (its singles set, its groups built) on the measured groups; the
// registers read the windows from a table that RunConditionTable made.
void MeasureColumn(EvaluatorRegisters& r, const GroupFlags& off, std::vector<int32_t>& values);

// One sign text (characters 16 to 29 of an archive line) made into the column under test: the
// signs of the text, a position it does not reach holds no sign.
void LoadArchiveSigns(EvaluatorRegisters& r, std::string_view signs);

struct [[nodiscard]] ProfileRun {
    enum class End { Completed, Stopped, Failed };
    End Result = End::Completed;
    ProfileTable Table;
    int64_t Yields = 0;
};
// `yield` lets the event loop run once; the run reads `*cancel` right after each yield and ends
// there when it is 1. Merging yields when its counter of new profiles passes 1000; the sorting goes
// on with the same counter, one for each pass of neighbour swaps that the ranking takes, and yields
// when it passes 200.
using YieldFn = std::function<void()>;
ProfileRun BuildProfiles(const std::vector<std::string>& signTexts, const ConditionTableRows& table, int matchCount,
                         const GroupFlags& off, const YieldFn& yield, const int32_t* cancel);
// The same over the archive selection enal\archivio2.cn2; Failed when it cannot be read.
ProfileRun BuildArchiveProfiles(const Program& program, const GroupFlags& off, const YieldFn& yield, const int32_t* cancel);

// The passes of neighbour swaps that rank `counts` from most to fewest (ties kept in order),
// the last pass, which swaps nothing, included.
int64_t RankingPasses(const std::vector<int32_t>& counts);

// Profile `column` (0-based) made into accepted values: for each measured group whose value is
// 0..14, ConditionTable(slot, value) := 1 and the slot made active; "N" and larger values are passed
// over. Marks the system modified when a value was taken. True when some cell or activation changed.
bool InsertColumnConditions(CurrentSystem& system, const ProfileTable& table, int column);

// ---- schede ----------------------------------------------------------------------------------

inline constexpr std::string_view kDefaultSchedaName = "Scheda";

// The flags read from giocate\<name>.cne: one number a line, anything above 1 counting 1; groups past
// the end of the file, and all of them when it is missing or the name cannot be a file, are measured,
// and so are they when it is there but refused, whose reason goes to `problem` (when given).
GroupFlags ReadScheda(const Program& program, const std::string& name, std::string* problem = nullptr);
// The text of a scheda: 95 lines " 0 " or " 1 ", each ended by CR LF.
std::string SchedaText(const GroupFlags& off);
GroupFlags ParseScheda(std::string_view text);
// Writes the file through a temporary copy, so a failure leaves the old file whole; false when
// nothing was written.
[[nodiscard]] bool SaveScheda(const Program& program, const std::string& name, const GroupFlags& off);
bool SchedaExists(const Program& program, const std::string& name);
// "scheda" followed by the smallest k from 0 without a file.
std::string NewSchedaName(const Program& program);
// The schede of giocate, lower case, in name order.
std::vector<std::string> ListSchede(const Program& program);
// Deletes giocate\<name>.cne; a missing file counts as deleted.
[[nodiscard]] bool DeleteScheda(const Program& program, const std::string& name);

}  // namespace core::RendimentoCondizioni
