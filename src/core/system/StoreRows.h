#pragma once
// The current system's column store as rows of the merged-rows store (core/app/PerTutti.h) and back.
#include <cstdint>
#include <span>
#include <vector>

#include "core/app/PerTutti.h"
#include "core/system/SystemColumnStore.h"

namespace core::PerTutti {

// Columns 1 to `count` of the current system's column store as rows: positions 1 to 14 from its
// match rows (0 where the store has fewer rows), print flag 0. `count` is bounded by the store.
std::vector<StoreRow> RowsOfColumns(const SystemColumnStore& columns, int count);
// The same, positions 1 to `matches` only (the others 0), a column a few table reads: a full 14-match
// system is millions of columns.
std::vector<StoreRow> RowsOfColumns(const SystemColumnStore& columns, int64_t count, int matches);
// Puts rows back as columns 1 to rows.size() of a store of 15 positions and rows.size() + 1
// columns, every other element 0. The store keeps single signs only: a cell of several reads 0.
void ColumnsOfRows(std::span<const StoreRow> rows, SystemColumnStore& columns);

}  // namespace core::PerTutti
