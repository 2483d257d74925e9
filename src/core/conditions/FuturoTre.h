#pragma once
// "Condizione Futuro": up to five sections of one to five positions of a match ordering; each
// section accepts the sign combinations of its matches by probability rank under a picchetto
// averaged over the picchetti the user ticks. The lists built here are what the expansion tests.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/system/CurrentSystem.h"

namespace core {
struct Program;
}

namespace core::FuturoTre {

inline constexpr int kSections = 5;
inline constexpr int kMembers = 5;
inline constexpr int kColumns = 243;  // 3^5 combinations
inline constexpr int kPicchetti = 10;
inline constexpr int kKind = 125;

// ---- averaged picchetto and orderings ----
// Percentages[m][s], m 1..14, s 0 "1", 1 "X", 2 "2"; the three of a match add up to 100.
using Averaged = std::array<std::array<int32_t, 3>, 15>;
// Only picchetti that give every match of the count count: a file that cannot be read or ends early
// adds nothing, so no sum is ever left undivided. Without any, every match is 34/33/33. Halves
// round to even; "2" is what the other two leave of 100.
Averaged AveragePicchetti(std::span<const std::string> fileTexts, int matchCount);
// The picchetto files of the ticked boxes (1 "picchetto.qmg", k "PN<k>.qm2"), averaged; a box
// whose file is missing or empty is skipped, and so is one that is there but refused, whose reason
// goes to `problem` (when given).
Averaged AveragePicchetti(const Program& program, std::span<const bool> ticked, std::string* problem = nullptr);
// True when a saved picchetto PN<k>.qm2 holds something (a missing one is created empty).
bool SavedPicchettoInUse(const Program& program, int k);

// Positions 1..n: the matches from the likeliest sign down; "meno Quotate" is its reverse.
using Ordering = std::array<int, 15>;  // index = position
Ordering FavouriteOrdering(const Averaged& averaged, int matchCount);
Ordering LeastFavouriteOrdering(const Averaged& averaged, int matchCount);
// Option 0 "Futuro", 1 "Più Quotate", 2 "meno Quotate", 3 the outside ordering (0: the position's
// own match).
Ordering OrderingFor(int option, const Averaged& averaged, const Ordering& outside, int matchCount);
// A name as the match list shows it: first character upper-case, the next 40 lower-case.
std::string ListName(std::string_view name);

// ---- presets ----
inline constexpr std::array<const char*, 7> kPresetNames = {"Personalizzata", "3344", "3335", "33332", "455", "2345", "5432"};
// The sizes of a preset's consecutive sections (empty for "Personalizzata" and unknown indexes).
std::vector<int> PresetSizes(int index);
// Lays the preset over positions 1, 2, ...: members of the named sections, ascending.
void ApplyPreset(CurrentSystem& system, int index, bool clearFirst);

// ---- section combinations ----
struct SectionGrid {
    int Members = 0;                       // n
    std::array<int, kMembers + 1> Matches{};  // match of member k (1..n)
    // Rank 1..3^n (index 0 unused): sign 0 "1", 1 "X", 2 "2" of each member, the code, whether
    // every sign lies inside the forecast, and the probability in percent.
    std::vector<std::array<int8_t, kMembers>> Signs;
    std::vector<int32_t> Codes;
    std::vector<uint8_t> InForecast;
    std::vector<double> Percent;
    int Combinations() const { return static_cast<int>(Codes.size()) - 1; }
};
// Members are the positions in FuturoTreLimits(s, 1..5) above 0; combinations ranked by the
// product of their averaged percentages, largest first, equal products in enumeration order.
SectionGrid BuildSection(const CurrentSystem& system, int section, const Averaged& averaged);
// The probability of a combination in percent: the product of its factors p / 100 rounded to four
// decimals (halves to even), times 100.
double CombinationPercent(std::span<const int32_t> percentages);
// A member's label: the match number padded to four characters, then the two team names.
std::string MemberLabel(int match, std::string_view home, std::string_view away);
// The sum, in percent, of the selected combinations that are in play.
double SelectedPercent(const CurrentSystem& system, int section, const SectionGrid& grid, bool onlyInForecast);
// "OK" and every immediate run: the accepted ranks that a combination holds become the section's
// list; no list at all switches the kind off. The preset and the ordering choice are stored.
void BuildSectionLists(CurrentSystem& system, const std::array<SectionGrid, kSections + 1>& grids, int presetIndex, int orderingOption);

// ---- state files ----
// terpic.ter: 1260 lines (the choices and members, every selection, the activation, 14 ordering
// entries). False when it cannot be written.
[[nodiscard]] bool WriteStateFile(const std::filesystem::path& file, const CurrentSystem& system);
// Reads it back whole or not at all: a short or garbled file leaves every table as it is (false).
[[nodiscard]] bool ReadStateFile(const std::filesystem::path& file, CurrentSystem& system);
// terpicf.ter: the activations of kinds 127..130 and 131..134 on two lines.
[[nodiscard]] bool WriteDependentActivations(const std::filesystem::path& file, const CurrentSystem& system);
[[nodiscard]] bool ReadDependentActivations(const std::filesystem::path& file, CurrentSystem& system);
std::filesystem::path StateFile(const Program& program);
std::filesystem::path DependentFile(const Program& program);

}  // namespace core::FuturoTre

namespace core::FuturoTre {

// ---- the outside program's section files ----
struct OutsideCode {
    const char* Code;    // the chooser's answer
    const char* Prefix;  // the file name prefix
    int Preset;          // 2 "3335" or 1 "3344"
};
inline constexpr std::array<OutsideCode, 4> kOutsideCodes = {{
    {"00", "SezTTTC_TT_", 2}, {"11", "SezTTQQ_TT_", 1}, {"22", "OrdTTTC_TT_", 2}, {"33", "OrdTTQQ_TT_", 1}}};
const OutsideCode* OutsideCodeOf(std::string_view code);
// The contest text (characters 13 to 27) of the first of the first 1000 lines whose first nine
// characters, trimmed, are "Concorso"; nullopt without one.
[[nodiscard]] std::optional<std::string> OutsideContest(std::string_view fileText);
struct OutsideLayout {
    std::array<int, 15> Matches{};  // the match at each position 1..14
    int Preset = 0;
};
// The sections of the file in the preset's layout, from the line after the first one that begins
// with "Concorso ". Every match number must be 1..matchCount, at most once (0 = the position's own
// match); a short or wrong file gives nullopt and nothing is taken.
[[nodiscard]] std::optional<OutsideLayout> ReadOutsideOrdering(std::string_view fileText, int preset, int matchCount, std::string* problem = nullptr);

}  // namespace core::FuturoTre
