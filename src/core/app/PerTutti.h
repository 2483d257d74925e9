#pragma once
// File helpers that windows of many areas call: the newest export of the outside championship-pools
// program and the merged-rows store qmr\<name>.ss2. (The sign delays of the archive selection are
// in core/archive/SelectionTables.h, the store's rows of a column store in core/system/StoreRows.h.)
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/Paths.h"
#include "core/app/ProgramFolders.h"

namespace core {
struct ProgramSettings;

namespace PerTutti {

// The newest file of `folder` whose lower-cased name starts with the first eight characters of the
// lower-cased `prefix` and ends in "qmr". The folder is listed directly (ordinary files, hidden ones
// left out) in name order without regard to case; of files with the same time to the second the
// last in that order wins. A relative folder lies below `programFolder`; "\" separates as "/" does.
// Returns the folder joined with the lower-cased name, or the empty text.
std::string FindNewestSavedFile(const std::filesystem::path& programFolder, std::string_view folder,
                                std::string_view prefix);
// The same in the settings' SavedFilesFolder.
std::string FindNewestSavedFile(const ProgramFolders& folders, const ProgramSettings& settings, std::string_view prefix);

// One row of the store: positions 1 to 14 (SignBits of matches 1 to 14, 0 = no sign) at indices 0
// to 13, and the print flag at index 14.
using StoreRow = std::array<uint8_t, 15>;
// A row count above this (every column of a 14-match system) is no count the store can hold.
inline constexpr int kMaxStoreRows = 4'782'969;

// qmr\<systemName>.ss2 below the program folder; empty when the name is unsafe.
std::filesystem::path StoreFile(const std::filesystem::path& programFolder, std::string_view systemName);
// The plain 15-digit line of a row; with `keepPrintFlag` false the flag is written as "0".
[[nodiscard]] std::optional<std::string> PlainLine(const StoreRow& row, bool keepPrintFlag);

// SaveSystemColumns writes every print flag as "0"; SaveSystemColumns15 keeps the flags of merged
// rows (pass mergedRows true). Plain columns always get flag "0". False when the file cannot be
// written or a cell is no digit: the caller then empties its store (counts 0).
[[nodiscard]] bool SaveSystemColumns(const std::filesystem::path& file, std::span<const StoreRow> rows, std::string* error = nullptr);
[[nodiscard]] bool SaveSystemColumns15(const std::filesystem::path& file, std::span<const StoreRow> rows, bool mergedRows,
                         std::string* error = nullptr);
// Reads `rowCount` rows. Merged rows: a file with fewer lines leaves the missing rows zero. Plain
// columns: a missing line is a failure. nullopt on failure (missing file, bad count): the caller
// empties its store. `problem` (when given) says why a file that is there was refused.
[[nodiscard]] std::optional<std::vector<StoreRow>> LoadSystemColumns(const std::filesystem::path& file, int rowCount, bool mergedRows,
                                                       std::string* problem = nullptr);

}  // namespace PerTutti
}  // namespace core
