#pragma once
// The columns of the ready-made reduced system for every mix of doubles d (0..14) and triples t
// (0..8) with d + t <= 14, one table for a one-error guarantee and one for two errors. The
// betting-shop generators price and record a reduced system by it.
#include <array>
#include <cstdint>

namespace core::StampaSingola2 {

// ReducedSizeTable[d][t].
using ReducedSizeTable = std::array<std::array<int32_t, 9>, 15>;

// `FillReducedSizeTable`: 13 selects the one-error table, any other code the two-error table. Only
// the cells with d + t <= 14 are written; the others keep what they held.
void FillReducedSizeTable(int guaranteeCode, ReducedSizeTable& table);

}  // namespace core::StampaSingola2
