#pragma once
// How far a column strays from the picchetto: per match and sign the squared difference between
// the favoured sign's percentage and the sign's, and the total that scales a column's sum to the
// band 0..500 of the picchetto-distance condition.
#include <array>
#include <cstdint>
#include <filesystem>

#include "core/app/Paths.h"
#include "core/forecast/Picchetto.h"

namespace core {
struct ProgramFolders;

struct PicchettoDeviationTable {
    // Favoured sign of each match as a sign index 1 "1", 2 "X", 3 "2"; 0 = none.
    std::array<uint8_t, paths::kMaxMatchCount + 1> PicchettoBaseSigns{};
    // [sign index 0..3][match 0..14]; row 0 and column 0 stay 0.
    std::array<std::array<int32_t, paths::kMaxMatchCount + 1>, 4> PicchettoDeviations{};
    int32_t PicchettoDeviationTotal = 0;
};

namespace Multiuso {

// Rebuilds the table from the picchetto and the rank file (DataFolder + "ter.ter": per match the
// three sign codes 1, 2, 4 by descending percentage, of which only the first is used). A missing
// file, or one with fewer than the 39 numbers of matches 1 to 13, or a damaged number among them
// (ReadRankNumber), leaves everything 0. The file
// orders matches 1 to 13 only: at 14 matches match 14 has no favoured sign and adds nothing.
void ComputePicchettoDeviation(const std::filesystem::path& rankFile, const Picchetto& picchetto, int matchCount,
                               PicchettoDeviationTable& out);

// The same with the rank file of the data folder of `matchCount` below the program folder (the
// caller passes the picchetto in memory, the match count in play and the engine state's table).
void ComputePicchettoDeviation(const ProgramFolders& folders, const Picchetto& picchetto, int matchCount, PicchettoDeviationTable& out);

// The distance band of a column whose deviations add up to `sum`: sum / total x 500, rounded half
// to even. With a total of 0 there is no scale: -1, a value with no cell, which the condition
// rejects (never an error that ends the run).
int32_t PicchettoDistanceBand(long long sum, int32_t total);

}  // namespace Multiuso
}  // namespace core
