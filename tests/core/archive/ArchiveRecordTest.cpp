#include "core/archive/ArchiveRecord.h"

#include <gtest/gtest.h>

using core::ArchiveRecord;

TEST(ArchiveRecord, EditorLineRoundTrips) {
    auto r = ArchiveRecord::Parse("037 14-09-2008 1241124421112  ");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ContestNumber, "037");
    EXPECT_EQ(r->Date, "14-09-2008");
    EXPECT_EQ(r->Signs[0], 1);
    EXPECT_EQ(r->Signs[1], 2);
    EXPECT_EQ(r->Signs[2], 4);
    EXPECT_EQ(r->Signs[13], 0) << "column 29 blank reads as no result";
    EXPECT_TRUE(r->IsComplete(13));
    EXPECT_FALSE(r->IsComplete(14));
    EXPECT_EQ(r->Format(13), "037 14-09-2008 1241124421112  ");
}

TEST(ArchiveRecord, ShortOrGarbledLines) {
    EXPECT_FALSE(ArchiveRecord::Parse("037 14-09"));
    auto r = ArchiveRecord::Parse("001 01-01-2000 1x");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Signs[0], 1);
    EXPECT_EQ(r->Signs[1], 0);
}
