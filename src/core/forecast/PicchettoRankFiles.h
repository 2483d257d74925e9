#pragma once
// The picchetto's ranks and rank files from the picchetto of the match count in play: the reading of
// its picchetto.qmg at start-up and after every change, and the rank files built from the
// percentages in memory (the ranking itself is core/app/PicchettoRanks.h).
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "core/app/PicchettoRanks.h"
#include "core/app/ProgramFolders.h"
#include "core/forecast/Picchetto.h"
#include "core/system/CurrentSystem.h"

namespace core::MovimDeiForm {

// BuildPicchettoRankFiles from the percentages of `picchetto` (rounded to whole numbers), into the
// data folder of `matchCount`.
[[nodiscard]] bool BuildPicchettoRankFiles(const ProgramFolders& folders, const Picchetto& picchetto, int matchCount,
                             std::string* error = nullptr);

// Reads `dataFolder`/picchetto.qmg: MatchCount lines of percentages, the home and away names (into
// `names`, each cut or padded to 20 characters), contest and date (not kept), then up to 21 formula
// rows. Ranks the file's percentages into `ranks`. A missing file or one that ends within the
// percentages changes nothing but the names already read; false then.
[[nodiscard]] bool RankPicchettoSigns(const std::filesystem::path& picchettoFile, int matchCount, PicchettoRankTable& ranks,
                        Picchetto& names, std::span<int16_t, 21> formulaRows);
// The same for the data folder of the system's match count: `ranks`, the team names of `picchetto`
// and the system's FormulaRows.
[[nodiscard]] bool RankPicchettoSigns(const ProgramFolders& folders, CurrentSystem& system, Picchetto& picchetto,
                        PicchettoRankTable& ranks);

}  // namespace core::MovimDeiForm
