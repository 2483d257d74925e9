#include "core/system/StoreRows.h"

#include <gtest/gtest.h>

#include <random>

#include "../app/TempProgram.h"
#include "core/check/Scoring.h"

namespace PerTutti = core::PerTutti;

TEST(MergedRowStore, PlainColumnsOfASmallerSystem) {
    // 13 match rows (as after a reset): position 14 is written as "0" rather than failing the write.
    core::SystemColumnStore columns;
    columns.Redim(13, 3);
    for (std::size_t c = 1; c <= 3; ++c)
        for (int m = 1; m <= 13; ++m) columns.Set(m, c, static_cast<uint8_t>(1 << ((m + c) % 3)));
    vrel_test::TempProgram t("columns");
    const auto file = PerTutti::StoreFile(t.Root(), "qmr0");
    const auto rows = PerTutti::RowsOfColumns(columns, 99);  // bounded by the store
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_TRUE(PerTutti::SaveSystemColumns15(file, rows, false));
    const auto back = PerTutti::LoadSystemColumns(file, 3, false);
    ASSERT_TRUE(back);
    core::SystemColumnStore loaded;
    PerTutti::ColumnsOfRows(*back, loaded);
    EXPECT_EQ(loaded.Rows(), 15);
    EXPECT_EQ(loaded.LastColumn(), 4u);  // columns 0 to count + 1, as the loader sizes them
    for (std::size_t c = 1; c <= 3; ++c) {
        for (int m = 1; m <= 13; ++m) EXPECT_EQ(loaded.at(m, c), columns.at(m, c)) << m << "," << c;
        EXPECT_EQ(loaded.at(14, c), 0);
        EXPECT_EQ(loaded.at(15, c), 0);
    }
}

// The columns of a store read as rows by their table and as the checks pack them, every match count,
// marked columns among them and more columns than a block holds: each the signs of the store's own
// reading, match by match, and nothing past the count.
TEST(MergedRowStore, ColumnsReadWholeAtEveryMatchCount) {
    std::mt19937 rng(103);
    core::SystemColumnStore columns;
    const std::size_t count = core::SystemColumnStore::kBlockColumns + 77;
    columns.Redim(15, count);
    for (std::size_t c = 1; c <= count; ++c) {
        for (int m = 1; m <= 14; ++m) columns.Set(m, c, static_cast<uint8_t>(1 << (rng() % 3)));
        columns.Set(15, c, static_cast<uint8_t>(rng() % 2));
    }
    for (int n = 3; n <= 14; ++n) {
        const auto rows = PerTutti::RowsOfColumns(columns, static_cast<int64_t>(count), n);
        const auto packed = core::Spoglio::PackColumns(columns, static_cast<int64_t>(count), n);
        ASSERT_EQ(rows.size(), count);
        ASSERT_EQ(packed.size(), count);
        for (std::size_t c = 1; c <= count; ++c) {
            PerTutti::StoreRow expected{};
            for (int m = 1; m <= n; ++m) expected[static_cast<std::size_t>(m - 1)] = columns.at(m, c);
            ASSERT_EQ(rows[c - 1], expected) << n << " matches, column " << c;
            ASSERT_EQ(packed[c - 1], core::Spoglio::PackColumn(columns.Column(c), n)) << n << " matches, column " << c;
        }
    }
    EXPECT_EQ(PerTutti::RowsOfColumns(columns, 5, 14).size(), 5u);
    EXPECT_EQ(core::Spoglio::PackColumns(columns, 0, 14).size(), 0u);
}
