#pragma once
// The "Top 5+5" condition's rules apart from its window: the rank table built from the Top
// Picchetti ranking, the ranks of a typed winning column, the saved statistics of winning columns
// (top5\salvacv.tx1) and the window's state file (top5\topingiocos.tx3).
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/conditions/TopPicchetti.h"
#include "core/system/CurrentSystem.h"

namespace core::Top15 {

inline constexpr int kFeatures = 95;
inline constexpr int kNoRank = 100;
inline constexpr uint8_t kNoValue = 30;  // a rank that holds no value
inline constexpr std::string_view kSavedFile = "top5/salvacv.tx1";
inline constexpr std::string_view kSavedWorkFile = "top5/salvacv.tx2";
inline constexpr std::string_view kStateFile = "top5/topingiocos.tx3";

// The slot of feature f (1..95) and its caption in the feature grid.
constexpr int SlotOfFeature(int f) { return f <= 5 ? f : f + 2; }
const char* FeatureCaption(int f);

// Rebuilds TopFivePlusFiveRanks from the ranking blocks (blocks[k] is slot k + 1). Every feature
// takes its row by its slot, so a slot whose block holds nothing shifts no other feature: its ranks
// hold 30. False when no block holds a ranking; the table is then left as it was.
[[nodiscard]] bool LoadRankTable(const std::vector<conditions::TopRankingTexts>& blocks, CurrentSystem& system);

// The same from top5\top5cond.txt: false when the file is missing or short.
// `blocks`, when given, gets the ranking blocks read.
[[nodiscard]] bool RebuildRankTable(const std::filesystem::path& programFolder, CurrentSystem& system,
                      std::vector<conditions::TopRankingTexts>* blocks = nullptr);

// The first rank 1..10 of feature f whose value equals `measure`, else 100.
int FindFeatureRank(const CurrentSystem& system, int f, int32_t measure);
// The ranks of every feature of a column (`signs`[m - 1] the SignBits of match m); [0] unused.
using FeatureRanks = std::array<int32_t, kFeatures + 1>;
FeatureRanks RankColumn(const CurrentSystem& system, std::span<const uint8_t> signs);

// ---- saved winning-column statistics
struct SavedRecord {
    FeatureRanks Ranks{};  // 1..10, 100 no rank, 0 empty cell
    std::string Label;
};
// The records of top5\salvacv.tx1; a short record ends the reading there. A file beyond the bound
// (kMaxSavedRecords records, kMaxSavedRecordBytes bytes: far above what anyone saves) gives no
// records and `problem` (when given) says why; the saves below then leave it as it is. The bytes
// leave room for kMaxSavedRecords records as the window saves them (95 ranks of up to three digits
// and a contest's label) with the label a few hundred characters long.
inline constexpr int kMaxSavedRecords = 10'000;
inline constexpr std::uintmax_t kMaxSavedRecordBytes = 8u << 20;
std::vector<SavedRecord> ReadSavedRecords(const std::filesystem::path& programFolder, std::string* problem = nullptr);
// Adds the record at the end. A record that would take the file past the reader's bound, in
// records or bytes, is refused and the file stays as it was, as it does when the file cannot be
// read or written; `error` (when given) then says why.
[[nodiscard]] bool AppendSavedRecord(const std::filesystem::path& programFolder, const SavedRecord& record, std::string* error = nullptr);
// Removes record k (1..); the working copy is written first and the archive replaced only by a
// rename, so the old records are never lost before the new file is whole.
[[nodiscard]] bool DeleteSavedRecord(const std::filesystem::path& programFolder, int k);

struct RecordColumn {
    std::array<std::optional<int32_t>, 11> Counts;  // rank 1..10; empty where the rank has no limit
    int32_t Total = 0;
};
// The counts of the chosen features of one record by rank, as the statistics grid shows them.
RecordColumn RecordStatistics(const SavedRecord& record, const CurrentSystem& system);

// "23/07": the contest number of the picchetto file and the last two digits of its year.
std::string ReadContestLabel(const std::filesystem::path& picchettoFile, int matchCount);

// ---- the window's state file
struct WindowState {
    int32_t SelectionUnlocked = 0;
    std::array<uint8_t, paths::kMaxMatchCount + 1> Column{};  // WinningSign codes 0..3 by match 1..14
    int32_t ChosenCount = 0;
};
[[nodiscard]] std::optional<WindowState> ReadWindowState(const std::filesystem::path& programFolder);
[[nodiscard]] bool WriteWindowState(const std::filesystem::path& programFolder, const WindowState& state);

// The features chosen (slots 1..5, 8..97 with a non-zero entry).
int ChosenFeatureCount(const CurrentSystem& system);

}  // namespace core::Top15
