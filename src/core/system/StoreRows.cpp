/*
 * Turns the packed column store into rows of one byte a position, and rows back into a store.
 * Reading goes block by block through a table that unpacks four matches at a time; writing goes
 * cell by cell through the store's own Set.
 */
#include "core/system/StoreRows.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/app/Paths.h"

namespace core::PerTutti {

namespace {

// The SignBits of the four matches a byte of a packed column holds, one byte each.
constexpr std::array<std::array<uint8_t, 4>, 256> kByteSigns = [] {
    // Match 1 sits in the lowest two bits: byte 0xE4 (11 10 01 00) gives the signs 0, 1, 2, 4.
    std::array<std::array<uint8_t, 4>, 256> table{};
    for (uint32_t b = 0; b < 256; ++b)
        for (int m = 1; m <= 4; ++m) table[b][static_cast<std::size_t>(m - 1)] = SystemColumnStore::UnpackSign(b, m);
    return table;
}();

}  // namespace

std::vector<StoreRow> RowsOfColumns(const SystemColumnStore& columns, int count) {
    return RowsOfColumns(columns, count, std::min(columns.Rows(), paths::kMaxMatchCount));
}

std::vector<StoreRow> RowsOfColumns(const SystemColumnStore& columns, int64_t count, int matches) {
    const std::size_t n = std::min<std::size_t>(count < 0 ? 0 : static_cast<std::size_t>(count), columns.LastColumn());
    const int kept = std::clamp(matches, 0, paths::kMaxMatchCount);
    // Two bits a match: 2 kept matches give 15. Even at 14 the mask stops below bit 28, so the
    // store's mark does not reach the rows.
    const uint32_t mask = (uint32_t{1} << (2 * kept)) - 1;
    std::vector<StoreRow> rows(n);
    std::size_t c = 0;
    for (const auto& block : columns.Blocks()) {
        if (c == n) break;
        const std::size_t inBlock = std::min(SystemColumnStore::kBlockColumns, n - c);
        for (std::size_t i = 0; i < inBlock; ++i, ++c) {
            const uint32_t packed = block[i] & mask;
            uint8_t* row = rows[c].data();
            // Matches 1-4, 5-8, 9-12, then 13 and 14: the row's 15th byte is its print flag.
            std::memcpy(row, kByteSigns[packed & 0xFF].data(), 4);
            std::memcpy(row + 4, kByteSigns[(packed >> 8) & 0xFF].data(), 4);
            std::memcpy(row + 8, kByteSigns[(packed >> 16) & 0xFF].data(), 4);
            std::memcpy(row + 12, kByteSigns[(packed >> 24) & 0xFF].data(), 2);
        }
    }
    return rows;
}

void ColumnsOfRows(std::span<const StoreRow> rows, SystemColumnStore& columns) {
    // Redim empties the store first, and the extra last column stays empty. Position 15 of a row
    // becomes the column's mark bit.
    columns.Redim(15, rows.size() + 1);
    for (std::size_t c = 1; c <= rows.size(); ++c)
        for (int p = 1; p <= 15; ++p) columns.Set(p, c, rows[c - 1][static_cast<std::size_t>(p - 1)]);
}

}  // namespace core::PerTutti
