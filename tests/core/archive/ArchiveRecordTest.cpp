/*
 * Checks the fixed-column text of an archive line and the values derived from it. The number takes
 * columns 1 to 4, the date 5 to 14, the signs start at 16 and an evaluation block, if present, at
 * 31. ArchiveRecord turns a line into fields and back, while ArchiveEvaluation does the same for
 * the block that the record carries as text. IsWellFormed is the stricter test of a line,
 * Summarize prepares signs for display, and the split and join functions handle whole files.
 */
#include "core/archive/ArchiveRecord.h"

#include <gtest/gtest.h>

using core::ArchiveEvaluation;
using core::ArchiveRecord;
namespace archive = core::archive;

TEST(ArchiveRecord, EditorLineRoundTrips) {
    auto r = ArchiveRecord::Parse("037 14-09-2008 1241124421112  ");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ContestNumber, "037");
    EXPECT_EQ(r->Date, "14-09-2008");
    EXPECT_EQ(r->Signs[0], 1);
    EXPECT_EQ(r->Signs[1], 2);
    EXPECT_EQ(r->Signs[2], 4);
    EXPECT_EQ(r->Signs[13], 0) << "column 29 blank reads as no result";
    // Complete means a sign for each of the given matches: 13 are filled here, while the
    // fourteenth reads 0.
    EXPECT_TRUE(r->IsComplete(13));
    EXPECT_FALSE(r->IsComplete(14));
    EXPECT_EQ(r->Format(13), "037 14-09-2008 1241124421112  ");
}

TEST(ArchiveRecord, ShortOrGarbledLines) {
    EXPECT_FALSE(ArchiveRecord::Parse("037 14-09"));
    // Parse is lenient: once number and date are there, the unreadable x and the absent signs
    // become 0 instead of failing the line.
    auto r = ArchiveRecord::Parse("001 01-01-2000 1x");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Signs[0], 1);
    EXPECT_EQ(r->Signs[1], 0);
}

TEST(ArchiveRecord, LayoutsPutTheBlockInColumn31) {
    ArchiveEvaluation e;
    // Ten fields, each left-aligned in six characters, make 60; the tenth therefore starts at
    // offset 54.
    e.Fields = {2, 14, 27, 81, 560, 300, 200, 60, 170, 123};
    const std::string block = e.Format();
    ASSERT_EQ(block.size(), 60u);
    EXPECT_EQ(block.substr(0, 12), "2     14    ");
    EXPECT_EQ(block.substr(54), "123   ");

    ArchiveRecord r;
    r.ContestNumber = "7";
    r.Date = "01-02-2009";
    r.Signs = {1, 2, 4, 1, 1, 2, 4, 4, 2, 1, 1, 1, 2, 4};
    EXPECT_EQ(r.Format(13), "7   01-02-2009 1241124421112  ") << "single digit padded to four, two blanks";
    // 4 + 10 + 1 + 14 signs + 1 blank is 30, the same length as 13 signs with two blanks, so the
    // block starts at offset 30 in both layouts.
    const std::string with14 = r.Format(14);
    EXPECT_EQ(with14, "7   01-02-2009 12411244211124 ") << "one blank after 14 signs";
    r.Evaluation = block;
    const std::string full = r.Format(13);
    ASSERT_EQ(full.size(), 90u) << "trailing blanks of field 10 kept";
    EXPECT_EQ(full.substr(30), block);
    EXPECT_EQ(r.Format(14).substr(30), block) << "the block never moves to column 32";

    const auto back = ArchiveRecord::Parse(full);
    ASSERT_TRUE(back);
    const auto parsed = ArchiveEvaluation::Parse(back->Evaluation);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->Fields, e.Fields);
    // A single field that is no number refuses the whole block.
    EXPECT_FALSE(ArchiveEvaluation::Parse("12    ab    "));
}

TEST(ArchiveRecord, WellFormedLines) {
    struct Case { const char* name; const char* line; bool ok; };
    // The shortest accepted line has 28 characters, ending right after the thirteenth sign;
    // trailing blanks are optional.
    const Case cases[] = {
        {"editor line", "037 14-09-2008 1241124421112  ", true},
        {"base line, 14 signs", "001 03-01-2004 12411244211124", true},
        {"trimmed editor line", "037 14-09-2008 1241124421112", true},
        {"with block", "037 14-09-2008 1241124421112  2     14    27    81    560   300   200   60    170   123   ", true},
        {"sign 3", "037 14-09-2008 1241134421112  ", false},
        {"comma", "037 14-09-2008 1241124421112, ", false},
        {"leading blank", " 37 14-09-2008 1241124421112  ", false},
        {"bad date", "037 14/09/2008 1241124421112  ", false},
        {"month 13", "037 14-13-2008 1241124421112  ", false},
        {"html", "<html><body>Not found</body></html>", false},
        {"too short", "037 14-09-2008 12411", false},
    };
    for (const auto& c : cases) EXPECT_EQ(archive::IsWellFormed(c.line), c.ok) << c.name;
}

TEST(ArchiveRecord, ColumnSummaryForTheGrids) {
    struct Case { const char* name; std::array<uint8_t, 13> signs; const char* text; int ones, draws, twos, changes; };
    // In the first row 1 shows as 1, 2 as X and 4 as 2, in groups of 3, 3, 3 and 4. Its changes
    // are 1 to 2, 2 to 4, 4 to 2 and 2 to 1, so 4. A 0 takes part in the changes, while a 3 is
    // left out of both text and changes.
    const Case cases[] = {
        {"documented column", {1, 1, 2, 4, 4, 4, 2, 2, 1, 1, 1, 1, 1}, "11X 222 XX1 1111", 7, 3, 3, 4},
        {"all blank", {}, "000 000 000 0000", 0, 0, 0, 0},
        {"zero counts as a sign", {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "101 111 111 1111", 12, 0, 0, 2},
        {"digit 3 shows nothing", {3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "11 111 111 1111", 12, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto s = archive::Summarize(c.signs.data(), 13);
        EXPECT_EQ(s.Text, c.text) << c.name;
        EXPECT_EQ(s.Ones, c.ones) << c.name;
        EXPECT_EQ(s.Draws, c.draws) << c.name;
        EXPECT_EQ(s.Twos, c.twos) << c.name;
        EXPECT_EQ(s.Changes, c.changes) << c.name;
    }
}

TEST(ArchiveRecord, SplitKeepsLinesAsADelimitedReadSeesThem) {
    // Both \r\n and a bare \n end a line, the text from a comma on is dropped, an empty line is
    // kept and the last line needs no ending. Joining puts \r\n after each line, the last
    // included.
    const auto lines = archive::SplitArchiveLines("a\r\nb,c\n\r\nlast");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "b");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "last");
    EXPECT_EQ(archive::JoinArchiveLines({"x", "y"}), "x\r\ny\r\n");
}
