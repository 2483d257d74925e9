#pragma once
// The Top Picchetti selection: which picchetti (the technical one and the nine saved ones) the
// elaboration draws from, their average, and the choice kept in top5\Top5.txt.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/app/Paths.h"

namespace core {
struct Program;
}

namespace core::Top5Picchetti {

inline constexpr std::string_view kSelectionFile = "top5/Top5.txt";
inline constexpr int kBoxes = 10;  // 1 the technical picchetto, 2..10 the saved PN2..PN10

// Box k checked at [k]; [0] unused.
using Selection = std::array<bool, kBoxes + 1>;
// Percentages of 1, X, 2 by match 1..14 ([0] unused), whole numbers.
using PicchettoTable = std::array<std::array<int32_t, 3>, paths::kMaxMatchCount + 1>;

// Reads up to 10 numbers; every number 1..10 checks its box. A missing file checks nothing (the
// window then checks the technical picchetto), and so does a refused one, whose reason goes to
// `problem` (when given).
Selection LoadSelection(const std::filesystem::path& programFolder, std::string* problem = nullptr);
// From the first checked box on, each box's line holds the last checked box at or before it.
std::string SelectionFileText(const Selection& selection);
[[nodiscard]] bool SaveSelection(const std::filesystem::path& programFolder, const Selection& selection);

// The file of box k below the data folder: picchetto.qmg for 1, PN<k>.qm2 for 2..10.
std::string PicchettoFileName(int box);
// A saved picchetto with data can be chosen; a missing or empty one cannot. Nothing is created.
bool PicchettoAvailable(const std::filesystem::path& dataFolder, int box);
// The first MatchCount records of three percentages; rows not read stay 0; a missing file gives 0,
// and so does a refused one, whose reason goes to `problem` (when given).
PicchettoTable ReadPicchettoFile(const std::filesystem::path& file, int matchCount, std::string* problem = nullptr);

// The average of the chosen picchetti: 1 and X rounded half to even, 2 the rest to 100.
PicchettoTable AveragePicchetti(const std::array<PicchettoTable, kBoxes + 1>& tables, const Selection& selection);

// The averaged picchetto becomes the one the elaboration draws from (PicchettoPercentages).
void ApplyPicchetto(Program& program, const PicchettoTable& averaged);

// The extra height of a grid row by match count, in twips (300 plus this).
int ExtraRowHeight(int matchCount);

}  // namespace core::Top5Picchetti
