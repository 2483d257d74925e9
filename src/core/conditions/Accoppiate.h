#pragma once
// The two conditions of the pairs of matches (kinds 135 and 136), built from a saved picchetto:
// the matches are paired two by two, most likely signs first; each pair's nine sign combinations
// are ranked by the product of their percentages; the rank-r combinations of the seven pairs form
// block r of the pair groups, and give every match its sign in Colonna Tra r. Limits on the hits
// of the blocks and on the points against the Colonne Tra make the two conditions.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/system/CurrentSystem.h"

namespace core {
struct Program;
}

namespace core::Accoppiate {

inline constexpr int kPairs = 7;
inline constexpr int kRanks = 9;
inline constexpr int kGroups = kPairs * kRanks;  // 63
inline constexpr int kTableMatches = 13;         // the stored tables hold matches 1..13
inline constexpr std::string_view kChosenNameFile = "enal/Accoppiate.txt";

// Sign index of the window's tables: 1 "1", 2 "X", 3 "2"; 0 no sign.
// `Percent`[s][m]: percentage of sign s at match m (index 0 of both unused).
using Percentages = std::array<std::array<int32_t, kTableMatches + 1>, 4>;

// The next match of a pair: the top percentage left; an "X" that holds it wins, else the best
// "1" or "2" candidate by its sum with the "X" percentage. 0 when no percentage above 0 is left.
int PickMatch(const Percentages& left, int matches);

// The nine combinations n = 3(a - 1) + b of a pair in rank order (rank 1 first): weights
// copy(a, first) x copy(b, second), highest first, equal weights in the order of n. A pair
// without a second match weighs the first match's sign alone.
std::array<int, kRanks> RankCombinations(const Percentages& copy, int first, int second);

struct PairBuild {
    std::array<std::array<int, 2>, kPairs + 1> Pairs{};                   // matches of pair g (0: none)
    // Sign index per group q (1..63) and match; 0 where the group has no sign.
    std::array<std::array<uint8_t, kTableMatches + 1>, kGroups + 1> Groups{};
    // Sign index per Colonna Tra c (1..9) and match.
    std::array<std::array<uint8_t, kTableMatches + 1>, kRanks + 1> Tra{};
};
// Pairs matches 1..matches (at most 13). nullopt when fewer than two matches have a percentage
// above 0: then no pair exists and nothing can be built. When the matches run out, a pick keeps the
// match that the same pick chose for the pair before (with 13 matches the seventh pair is the last
// match and the sixth pair's second again), so every group holds two signs; a later pair's signs
// overwrite an earlier one's in the Colonne Tra at a match they share.
[[nodiscard]] std::optional<PairBuild> BuildPairGroups(const Percentages& percent, int matches);

// The signs of the contest's winning column as the window shows them: "1", "X", "2", "0" for a
// match without result, "" when the contest is not in the archive.
using WinningSigns = std::array<std::string, kTableMatches + 1>;

struct WinningScore {
    std::array<int, kGroups + 1> GroupHits{};   // 0..2 per group
    std::array<int, kRanks + 1> BlockHits{};    // groups of block r hit on both matches
    std::array<int, kRanks + 1> TraPoints{};
    std::array<int, 4> TraSums{};               // Tra A, B, C
    int Base = 0, Variant = 0, Surprise = 0;
    std::array<int, 4> SignCounts{};            // "1", "X", "2" of the winning column
};
// A hit needs a sign in the cell and the same winning sign.
WinningScore ScoreWinning(const PairBuild& build, const WinningSigns& winning, int matches);

// The group and Colonne Tra tables as the engine reads them (SignBits 1, 2, 4; 0 for no sign).
void StoreTables(const PairBuild& build, CurrentSystem& system);

// A limit restricts when it is not the neutral value (lower above 0, upper below its most).
bool GroupsRestrict(const CurrentSystem& system);
bool TraRestrict(const CurrentSystem& system);
// Both activation bytes from the limits ("OK" and each recalculation pass).
void ActivationFromLimits(CurrentSystem& system);
// The opening: a kind whose limits hold no value strictly inside their lists starts ticked.
void ActivationAtOpening(CurrentSystem& system);
// Reset of the 48 lists: the defaults a new system holds.
void ResetLimits(CurrentSystem& system);

// The picchetto list: names in folder order, lower-cased; those ending ".qm2" of 19 characters
// (20 for personal picchetti) sorted by year (characters 12-15) then contest (2-4), equal keys in
// folder order; each listed without its "p" and extension.
std::vector<std::string> PicchettoList(const std::vector<std::string>& folderNames, bool personal);
std::vector<std::string> ListPicchetti(const std::filesystem::path& folder, bool personal);

struct PicchettoRead {
    Percentages Percent{};
    std::array<std::string, kTableMatches + 1> Home, Away;  // fitted to 20 characters
    bool complete = false;  // every percentage and name of the matches was there
};
// A saved picchetto of `rows` rows (the match count it was saved at): the percentages of the first
// `matches` rows, then the names of those matches. nullopt when the file is missing or empty.
// A file larger than kPicchettoBytes (far above any picchetto) is not read.
inline constexpr int kMaxPicchettoRows = 20;
inline constexpr std::uintmax_t kPicchettoBytes = 1u << 20;
// `problem` (when given) says why a file that is there was refused.
[[nodiscard]] std::optional<PicchettoRead> ReadPicchetto(const std::filesystem::path& file, int rows, int matches, std::string* problem = nullptr);

// The winning column of the chosen contest in the archive text: the first line whose contest
// number (characters 1-3), "-" and date (5-14) equal `chosen`'s first 14 characters.
WinningSigns FindWinningColumn(std::string_view archiveText, std::string_view chosen, int matches);

// enal\Accoppiate.txt: the picchetto last confirmed with "OK"; empty when missing or refused as
// larger than any, which `problem` (when given) tells.
std::string LoadChosenName(const std::filesystem::path& programFolder, std::string* problem = nullptr);
[[nodiscard]] bool SaveChosenName(const std::filesystem::path& programFolder, std::string_view name);

}  // namespace core::Accoppiate
