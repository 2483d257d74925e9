#pragma once
// The column viewer's rules: which systems it refuses, and the texts of its grid, blocks of ten rows
// side by side with every row written downwards match by match.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/app/PerTutti.h"

namespace core::ColonneAVideo {

// A system at or above this is refused: 532,000 columns without merging ("No"), else 800,000,000.
int64_t RowLimit(int16_t couplingMode);
// Blocks of ten rows (the last shorter).
int64_t BlockCount(int64_t rowCount);
// The five cells of the grid column of block b (1-based): the header (fifteen blanks and b), then
// the lines of positions 1-3, 4-6, 7-9 and 10-13 (10-14 at 14 matches) followed by a line of blanks;
// each line holds the four-character sign texts of the block's rows with trailing blanks removed,
// ended by "\n".
std::array<std::string, 5> BlockCells(std::span<const PerTutti::StoreRow> rows, int64_t block, int matchCount);

}  // namespace core::ColonneAVideo
