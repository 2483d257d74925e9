/*
 * Checks the column store against plain arrays filled with the same random signs. Columns are
 * numbered from 1 while the plain vectors start at 0, so column c is compared with entry c - 1. A
 * column packs into four bytes and 4,096 columns make a block, so the sizes here are chosen to
 * cross a block edge or to end right on one.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/system/SystemColumnStore.h"

using core::SystemColumnStore;

namespace {

// Columns of random signs, across several blocks, held beside the store as plain arrays.
struct Mirror {
    SystemColumnStore store;
    std::vector<SystemColumnStore::Signs> plain;
};

SystemColumnStore::Signs RandomSigns(std::mt19937& rng) {
    static const uint8_t kSigns[] = {1, 2, 4};
    SystemColumnStore::Signs s{};
    for (auto& sign : s) sign = kSigns[rng() % 3];
    return s;
}

TEST(SystemColumnStore, HoldsFourBytesAColumnInOrderAcrossBlocks) {
    std::mt19937 rng(16);
    Mirror m;
    m.store.Redim(14, 0);
    // 3 x 4,096 + 17 = 12,305 columns: three full blocks and a fourth holding 17, so full and
    // part-filled blocks are both walked.
    const std::size_t count = 3 * SystemColumnStore::kBlockColumns + 17;
    for (std::size_t c = 0; c < count; ++c) {
        m.plain.push_back(RandomSigns(rng));
        m.store.AppendColumn(m.plain.back());
    }
    ASSERT_EQ(m.store.Count(), count);
    EXPECT_EQ(m.store.Blocks().size(), 4u) << "16 KB blocks of 4,096 columns";
    std::size_t visited = 0;
    m.store.ForEach([&](std::size_t c, uint32_t packed) {
        ASSERT_EQ(SystemColumnStore::Unpack(packed), m.plain[c - 1]) << c;
        ++visited;
    });
    EXPECT_EQ(visited, count);
    // Column 4100 is the fourth of the second block and entry 4099 of the plain vector; the sign
    // of match 14 stands at index 13 there.
    EXPECT_EQ(m.store.Column(4100), m.plain[4099]);
    EXPECT_EQ(m.store.at(14, 4100), m.plain[4099][13]);

    // Set one sign, the whole column and the mark; the neighbours stay.
    m.store.Set(3, 4100, 4);
    m.plain[4099][2] = 4;
    m.store.Set(SystemColumnStore::kMarkRow, 4100, 1);
    EXPECT_EQ(m.store.Column(4100), m.plain[4099]) << "the mark is no sign";
    EXPECT_EQ(m.store.at(15, 4100), 1);
    EXPECT_EQ(m.store.at(15, 4099), 0);
    const SystemColumnStore::Signs ones{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    m.store.SetColumn(4100, ones);
    EXPECT_EQ(m.store.Column(4100), ones);
    EXPECT_EQ(m.store.at(15, 4100), 1) << "setting the signs keeps the mark";
    EXPECT_EQ(m.store.Column(4101), m.plain[4100]);
}

TEST(SystemColumnStore, TruncateGrowAndJoin) {
    std::mt19937 rng(17);
    SystemColumnStore a, b;
    a.Redim(14, 0);
    std::vector<SystemColumnStore::Signs> plain;
    for (int c = 0; c < 5000; ++c) {
        plain.push_back(RandomSigns(rng));
        a.AppendColumn(plain.back());
    }
    a.Truncate(4097);
    a.RedimPreserve(4200);  // the columns given up come back empty, not with their old signs
    EXPECT_EQ(a.Count(), 4200u);
    EXPECT_EQ(a.Column(4097), plain[4096]);
    EXPECT_EQ(a.Column(4098), SystemColumnStore::Signs{});
    EXPECT_EQ(a.Packed(4200), 0u);
    a.Truncate(4097);

    // The store now ends at 4,097, one column into its second block, so the 9,000 joined columns
    // cannot keep their places within a block: column c must turn up at 4,097 + c.
    for (int c = 0; c < 9000; ++c) b.AppendColumn(plain[static_cast<std::size_t>(c % 5000)]);
    // Copied first, because AppendFrom empties the store it is given.
    SystemColumnStore copy = b;
    a.AppendFrom(std::move(b));
    EXPECT_TRUE(b.empty());
    ASSERT_EQ(a.Count(), 4097u + 9000u);
    for (std::size_t c = 1; c <= 9000; ++c) ASSERT_EQ(a.Packed(4097 + c), copy.Packed(c)) << c;

    // Whole blocks at a block boundary move as they are.
    SystemColumnStore c1, c2;
    for (std::size_t c = 0; c < SystemColumnStore::kBlockColumns; ++c) c1.Append(1), c2.Append(2);
    c1.AppendFrom(std::move(c2));
    EXPECT_EQ(c1.Count(), 2 * SystemColumnStore::kBlockColumns);
    EXPECT_EQ(c1.Packed(SystemColumnStore::kBlockColumns + 1), 2u);
    c1.Clear();
    EXPECT_TRUE(c1.empty());
    EXPECT_TRUE(c1.Blocks().empty());
}

TEST(SystemColumnStore, OnlySingleSignsAreStored) {
    SystemColumnStore s;
    s.Redim(14, 2);
    // None of these is exactly one of the signs 1, 2 and 4, so each must read back as 0.
    for (uint8_t value : {0, 3, 5, 6, 7, 9}) {
        s.Set(1, 1, value);
        EXPECT_EQ(s.at(1, 1), 0) << int(value);
    }
    s.Set(1, 1, 4);
    EXPECT_EQ(s.at(1, 1), 4);
    // Out of range reads 0 and writes nothing.
    EXPECT_EQ(s.at(1, 3), 0);
    EXPECT_EQ(s.at(16, 1), 0);
    s.Set(1, 3, 1);
    EXPECT_EQ(s.Count(), 2u);
}

}  // namespace
