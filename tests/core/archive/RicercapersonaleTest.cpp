#include "core/archive/Ricercapersonale.h"

#include <gtest/gtest.h>

#include "ArchiveTestFolder.h"
#include "core/archive/ArchiveFiles.h"
#include "core/archive/ArchiveRecord.h"

namespace RP = core::Ricercapersonale;
using archive_test::Line;

TEST(Ricercapersonale, RowsCountSignsAndInterruptions) {
    struct Case { const char* name; const char* signs; int matchCount; const char* column; int ones, draws, twos, interruptions; bool zero; };
    const Case cases[] = {
        {"1 1 X", "112", 3, "11X ", 2, 1, 0, 1, false},
        {"1 X 1 X", "1212", 4, "1X1 X", 2, 2, 0, 3, false},
        {"0 counts as a sign", "101", 3, "101 ", 2, 0, 0, 2, true},
        {"all equal", "4444", 4, "222 2", 0, 0, 4, 0, false},
        {"digit 3 shows and counts nothing", "131", 3, "11 ", 2, 0, 0, 0, false},
        {"column 29 blank reads 0 at 14 matches", "1111111111111 ", 14, "111 111 111 11110", 13, 0, 0, 1, true},
    };
    for (const auto& c : cases) {
        const auto rows = RP::RowsFromArchive({Line("001", "06-01-2008", c.signs)}, c.matchCount);
        ASSERT_EQ(rows.size(), 1u) << c.name;
        const auto& r = rows[0];
        EXPECT_EQ(r.Column, c.column) << c.name;
        EXPECT_EQ(r.Ones, c.ones) << c.name;
        EXPECT_EQ(r.Draws, c.draws) << c.name;
        EXPECT_EQ(r.Twos, c.twos) << c.name;
        EXPECT_EQ(r.Interruptions, c.interruptions) << c.name;
        EXPECT_EQ(r.HasZero(), c.zero) << c.name;
    }
}

TEST(Ricercapersonale, MarksAndSavedLines) {
    const auto rows = RP::RowsFromArchive({Line("001", "06-01-2008", "1111122222444") + "  12    3     ",
                                           Line("002", "13-01-2008", "1111111222444"),
                                           Line("003", "20-01-2008", "1111111111101")},
                                          13);
    RP::ConditionMarks marks{};
    marks[0][5] = 1;  // five "1"
    marks[1][3] = 1;  // three "X"
    EXPECT_EQ(RP::MarkByConditions(rows, marks), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(RP::FormatLine(rows[0]), "001 06-01-2008 1111122222444  12    3");

    const auto system = RP::RowsFromColumnFile({"12412412412412"}, 14);
    ASSERT_EQ(system.size(), 1u);
    EXPECT_EQ(RP::FormatLine(system[0]), "000 00-00-0000 12412412412412 ");

    std::vector<std::string> many(RP::kMaxRows + 1, Line("001", "06-01-2008", "1111111111111"));
    EXPECT_EQ(RP::RowsFromArchive(many, 13).size(), RP::kMaxRows);
}

// A source is read for its first rows only, whatever its size: a system of more columns than any
// archive has lines still gives its first 20000, and each line is what the whole-file reader gives.
TEST(Ricercapersonale, SourcesOfAnySizeGiveTheirFirstRows) {
    archive_test::Folder f;
    const auto head = [&](const std::string& bytes, std::size_t maxLines = RP::kMaxRows) {
        f.Write("qmr/s.cna", bytes);
        return core::archive::ReadArchiveHead(f.Path("qmr/s.cna"), maxLines);
    };
    for (const std::string text : {"", "a", "a\r\n", "a\r\nb", "a\r\n\r\n", "\r\n", " x,y\r\nz\n", "a\rb\r\n"}) {
        EXPECT_EQ(head(text), core::archive::SplitArchiveLines(text)) << "[" << text << "]";
        EXPECT_EQ(head(text, 1), core::archive::SplitArchiveLines(text, 1)) << "[" << text << "]";
    }
    EXPECT_EQ(head("a\r\n" + std::string(300'000, '7') + "\r\nb\r\n"),
              (std::vector<std::string>{"a", std::string(core::archive::kMaxLineBytes, '7'), "b"}))
        << "a line past the bound keeps its head and the lines after it";

    // 15-byte lines: the reader's pieces end inside lines, between CR and LF too.
    const auto column = [](std::size_t i) { return std::to_string(1'000'000'000'000 + i); };
    std::string big;
    for (std::size_t i = 0; i < 120'000; ++i) big += column(i) + "\r\n";
    const auto lines = head(big);
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), RP::kMaxRows);
    for (std::size_t i = 0; i < lines->size(); ++i) ASSERT_EQ((*lines)[i], column(i)) << i;
    EXPECT_EQ(RP::RowsFromColumnFile(*lines, 13).size(), RP::kMaxRows);
    EXPECT_EQ(head(big.substr(0, 15 * RP::kMaxRows))->size(), RP::kMaxRows) << "exactly 20000 lines are read whole";

    EXPECT_FALSE(core::archive::ReadArchiveHead(f.Path("qmr/none.cna"), RP::kMaxRows).has_value());
}
