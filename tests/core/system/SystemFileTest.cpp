/*
 * Checks how a system and its columns go to disk and come back. A system is written as lines of
 * numbers whose order and count are fixed apart from the counted blocks, so many checks go by line
 * index; its columns go to a second file with one line of signs each. The tests save through a
 * temporary program folder, change or cut the files there, load again and compare with copies
 * taken beforehand. Later tests cover refused loads, the load modes, cancelling, the reset and the
 * discarding of columns.
 */
#include <gtest/gtest.h>

#include "SystemFixture.h"
#include "core/app/Text.h"
#include "core/system/SystemFile.h"

using namespace core;
using systemtest::TempProgram;

namespace {

std::vector<std::string> Lines(const std::string& bytes) { return text::SplitLines(bytes); }

// Counts the numbers on a line by reading until the reader gives none, so a layout check can state
// a line's width without fixing its values: " 0  0  0 " gives 3.
int Numbers(const std::string& line) {
    text::Reader r(line);
    int n = 0;
    while (r.Real()) ++n;
    return n;
}

// Lines of the file of an empty system: the fixed lines, then every block that holds no counted rows.
constexpr int kEmptySystemLines = 568 + 30 + 3124 + 1 + 27 + 1 + 3 + 396 + 42 + 1 + 100 + 1 + 40 + 40 + 1 + 1 + 36 + 1215 +
                                  20 + 4 + 20 + 8 + 14 + 1 + 15 + 1 + 1 + 1 + 1 + 101 + 1 + 4 + 17 + 4 + 63 + 9 + 21 + 2500;

}  // namespace

// Saves a filled system, loads it into another program and compares in three ways, since none is
// enough alone: the rewritten file must match byte for byte, each listed member must differ from a
// new system's, and chosen cells must equal the original's. A table that neither the writer nor
// the reader handled would pass the first check.
TEST(SystemFile, EveryTableComesBackAfterSaveResetLoad) {
    TempProgram t;
    auto& s = t.program.system;
    systemtest::FillEverything(s);
    systemtest::FillColumns(s, 2500);
    t.program.settings.SaveColumnsWithSystem = 1;
    // Copied before the save, which clears marks such as SystemModified on the system it is given.
    const CurrentSystem original = s;
    ASSERT_TRUE(CaricaSistema::SaveSystem(t.program, t.program.system, t.program.systemRun, t.program.settings));
    const std::string written = t.Bytes("prova.sse");

    // A fresh program: even the members that a reset keeps must come from the file.
    TempProgram other;
    // Pointing the second program at the first one's folder lets it load the file just written.
    other.program.ProgramFolder = t.program.ProgramFolder;
    // 9 differs from the 14 in the file, so matchCountChanged must be reported and the 14 checked
    // at the end can only come from the file.
    other.program.system.MatchCount = 9;
    const auto outcome = CaricaSistema::LoadSystem(other.program, other.program.system, other.program.systemRun);
    ASSERT_FALSE(outcome.refused) << outcome.message;
    EXPECT_TRUE(outcome.columnsLoaded);
    EXPECT_TRUE(outcome.matchCountChanged);
    const CurrentSystem& b = other.program.system;

    // Writing what was read gives the same file: reader and writer agree item for item.
    EXPECT_EQ(SystemFile::Write(b, true), written);

    // Every table left its reset value, so no table is dropped by both sides.
    const CurrentSystem fresh;
// Compares the loaded member with that of a newly built system and prints the member's name on
// failure. It shows only that the value moved, not that it is right. A member added to the file
// belongs in this list too, and FillEverything must give it a value other than its default.
#define MOVED(member) EXPECT_NE(b.member, fresh.member) << #member
    MOVED(Forecast); MOVED(SystemDescription); MOVED(GuaranteePoints); MOVED(FilterColumnCount); MOVED(TeamPointsColumnCount);
    MOVED(ExpansionMode); MOVED(ShareCount); MOVED(ExcludedFormulaCount); MOVED(ReducedColumnCount); MOVED(SystemColumnCount);
    MOVED(OptimizedReduction); MOVED(AcceptedColumnCount); MOVED(RepresentedColumnCount); MOVED(StoredMergedRowCount);
    MOVED(MergedRowCount); MOVED(Il9Participation); MOVED(Il9OncePerEqualColumns); MOVED(Il9ColumnCount); MOVED(ConditionsModified);
    MOVED(CoveragePercent); MOVED(ConditionTable); MOVED(ConditionActive); MOVED(ConditionLevels); MOVED(LinkTable);
    MOVED(LevelMaxima); MOVED(LevelMinima); MOVED(LevelSumMatrix); MOVED(LevelSumMaxima); MOVED(LevelSumMinima);
    MOVED(DelayConditionCells); MOVED(DifferentiatedRunCells); MOVED(Sum91Cells); MOVED(ExcludedFormulas); MOVED(TeamPointsMarks);
    MOVED(TeamPointsAccepted); MOVED(TeamPointsLevels); MOVED(PairingLimits); MOVED(PairingMembership); MOVED(PairingSumTable);
    MOVED(LinkOfCondition); MOVED(LinkConditions); MOVED(LinkActive); MOVED(LinkErrorLimits); MOVED(PointFrameOfCondition);
    MOVED(PointFramePoints); MOVED(PointFrameActive); MOVED(PointFrameLimits); MOVED(LinkTotalErrorsMin); MOVED(LinkTotalErrorsMax);
    MOVED(WrongLinksMin); MOVED(WrongLinksMax); MOVED(WrongPointFramesMin); MOVED(WrongPointFramesMax); MOVED(FilterColumns);
    MOVED(FilterColumnPointsAccepted); MOVED(FilterColumnRunsAccepted); MOVED(FilterColumnValueLevels); MOVED(EqualPointsTable1);
    MOVED(EqualPointsTable2); MOVED(EqualPointsTable3); MOVED(EqualPointsTable4); MOVED(QuadroColumns); MOVED(QuadroColumnCount);
    MOVED(QuadroActive); MOVED(QuadroLogic); MOVED(QuadroPointsAccepted); MOVED(QuadroGuessedMin); MOVED(QuadroGuessedMax);
    MOVED(QuadriToGuessAccepted); MOVED(QuadroPointsMin); MOVED(QuadroPointsMax); MOVED(SignMatrices); MOVED(MatrixRowKinds);
    MOVED(PersonalFormulaPatterns); MOVED(PersonalFormulaKinds); MOVED(PersonalFormulaLevels); MOVED(PicchettoSumTable);
    MOVED(PicchettoOrderCells); MOVED(PicchettoDistanceAccepted); MOVED(TopFivePlusFiveActive); MOVED(TopFivePlusFiveTotalMin);
    MOVED(TopFivePlusFiveTotalMax); MOVED(TopFivePlusFiveRankMin); MOVED(TopFivePlusFiveRankMax); MOVED(TopFivePlusFiveSelected);
    MOVED(TopFivePlusFiveRanks); MOVED(FuturoCells1); MOVED(FuturoCells2); MOVED(FuturoCells3); MOVED(FuturoCells4);
    MOVED(FuturoChoice1); MOVED(FuturoChoice2); MOVED(FuturoTreLists); MOVED(FuturoTreLimits); MOVED(FuturoTreCells);
    MOVED(FuturoTreMatchFlags); MOVED(FuturoTreOptions); MOVED(FuturoTreReserved); MOVED(SectionTable); MOVED(SectionMinima);
    MOVED(SectionMaxima); MOVED(PositionSumMinima); MOVED(PositionSumMaxima); MOVED(PositionSumValues); MOVED(PositionSumLow);
    MOVED(PositionSumHigh); MOVED(TripletRankMin); MOVED(TripletRankMax); MOVED(QuadrupletRankMin); MOVED(QuadrupletRankMax);
    MOVED(FormulaRows);
#undef MOVED

    // The last cell of the largest tables, where an index off by one would show.
    EXPECT_EQ(b.FilterColumnValueLevels[10000][1][14], original.FilterColumnValueLevels[10000][1][14]);
    EXPECT_EQ(b.FilterColumns[10000][14], original.FilterColumns[10000][14]);
    EXPECT_EQ(b.QuadroPointsAccepted[20][500][0], original.QuadroPointsAccepted[20][500][0]);
    EXPECT_EQ(b.QuadroColumns[20][500][14], original.QuadroColumns[20][500][14]);
    EXPECT_EQ(b.DelayConditionCells[4][140], original.DelayConditionCells[4][140]);
    EXPECT_EQ(b.PicchettoSumTable[4][780], original.PicchettoSumTable[4][780]);
    EXPECT_EQ(b.PicchettoOrderCells[500], original.PicchettoOrderCells[500]);
    EXPECT_EQ(b.FuturoTreLists[5][243], original.FuturoTreLists[5][243]);
    EXPECT_EQ(b.TeamPointsMarks[15][14], original.TeamPointsMarks[15][14]);
    EXPECT_EQ(b.LinkConditions[15][300], original.LinkConditions[15][300]);
    EXPECT_DOUBLE_EQ(b.PositionSumHigh[4], original.PositionSumHigh[4]);
    EXPECT_EQ(b.DifferentiatedRunCells[2][10][10], original.DifferentiatedRunCells[2][10][10]);
    // Steps of 97 visit columns 1, 98 and so on up to 2,426; the next step, 2,523, is past the
    // end. The last column is therefore checked by the line after the loop.
    for (int32_t c = 1; c <= 2500; c += 97)
        for (int m = 1; m <= 14; ++m) ASSERT_EQ(b.SystemColumns.at(m, c), original.SystemColumns.at(m, c)) << c << "/" << m;
    EXPECT_EQ(b.SystemColumns.at(14, 2500), original.SystemColumns.at(14, 2500));
    EXPECT_EQ(b.MatchCount, 14);
}

// Fixes the line positions that the other layout checks build on. An empty system has no counted
// rows, so each block stands at a constant index, counted from 0.
TEST(SystemFile, EmptySystemLayout) {
    CurrentSystem s;
    const auto lines = Lines(SystemFile::Write(s, true));
    // The sum comes to 8,433 lines, its terms being block sizes in file order. It is asserted
    // first because the indexed checks below mean nothing once a block has gained or lost a line.
    ASSERT_EQ(static_cast<int>(lines.size()), kEmptySystemLines);
    // Twenty items, each written with a space on both sides, hence two spaces between neighbours.
    // Item 17, counted from 0, is the match count, 14.
    EXPECT_EQ(lines[0], " 0  0  0  1  1  0  0  0  0  0  0  0  0  1  1  0  0  14  0  0 ");
    std::string forecast;
    for (int m = 0; m < 14; ++m) forecast += " 0 ";
    EXPECT_EQ(lines[1], forecast);
    EXPECT_EQ(lines[154], "100");
    EXPECT_EQ(lines[567], " 0  0  0  0 ");               // no filter columns: only the four zeros
    EXPECT_EQ(Numbers(lines[563]), 141);                   // a delay measure
    EXPECT_EQ(lines.back(), " 0  0  0 ");
    const std::string bytes = SystemFile::Write(s, true);
    // Three items of three characters and the line end make 11, so this also shows that the last
    // line is closed by "\r\n".
    EXPECT_EQ(bytes.substr(bytes.size() - 11), " 0  0  0 \r\n");
    // Block 19 is a line of five zeros, right after the 40 + 40 + 1 lines of blocks 16 to 18.
    const int block19 = 568 + 30 + 3124 + 1 + 27 + 1 + 3 + 396 + 42 + 1 + 100 + 1 + 40 + 40 + 1;
    // The sum is 4,375, an index from 0, so it skips exactly the lines of the blocks before.
    EXPECT_EQ(lines[block19], " 0  0  0  0  0 ");
}

// Each level's line holds its Max, its Min, then the Max and the Min of the mixed-level row of the
// same number. Earlier versions of this program stored both pairs the other way round; as the
// levels window never keeps a Min above its Max, a reversed pair is read back in the right order.
TEST(SystemFile, LevelBoundsLineHoldsMaxThenMinAndReversedPairsLoadRight) {
    CurrentSystem s;
    s.LevelMinima[1] = 2;
    s.LevelMaxima[1] = 5;
    s.LevelSumMinima[3] = 1;
    s.LevelSumMaxima[3] = 4;
    // The sum is 4,294, the line of level 1. Level n stands at level1 + n - 1, which puts the
    // mixed-level row 3 at level1 + 2.
    const int level1 = 568 + 30 + 3124 + 1 + 27 + 1 + 3 + 396 + 42 + 1 + 100 + 1;
    auto lines = Lines(SystemFile::Write(s, false));
    EXPECT_EQ(lines[level1], " 5  2  0  0 ");
    EXPECT_EQ(lines[level1 + 2], " 0  0  4  1 ");
    // The first pass reads the lines as written, the second with both pairs swapped. The same four
    // bounds must come out, so the reader has to order each pair by value and not by place.
    for (const bool earlier : {false, true}) {
        if (earlier) {
            lines[level1] = " 2  5  0  0 ";
            lines[level1 + 2] = " 0  0  1  4 ";
        }
        std::string text;
        for (const auto& l : lines) text += l + "\r\n";
        CurrentSystem back;
        ASSERT_FALSE(SystemFile::Read(text, back, 0).refused);
        EXPECT_EQ(back.LevelMinima[1], 2) << earlier;
        EXPECT_EQ(back.LevelMaxima[1], 5) << earlier;
        EXPECT_EQ(back.LevelSumMinima[3], 1) << earlier;
        EXPECT_EQ(back.LevelSumMaxima[3], 4) << earlier;
    }
}

// Counted rows push every later line down. One filter column adds two lines and the two
// team-points columns add two each, six in all, which is why the last check adds 2 + 4 to the
// length of an empty system.
TEST(SystemFile, CountedBlocksLayout) {
    CurrentSystem s;
    s.FilterColumnCount = 1;
    s.TeamPointsColumnCount = 2;
    const auto lines = Lines(SystemFile::Write(s, true));
    // An empty system has only the four closing numbers here; the filter column's 14 signs now
    // share the line with them.
    EXPECT_EQ(Numbers(lines[567]), 14 + 4);
    EXPECT_EQ(Numbers(lines[568]), 58);
    EXPECT_EQ(Numbers(lines[569]), 2);
    EXPECT_EQ(Numbers(lines[570]), 28 + 29);  // the marks of both columns, then column 1's accepted values
    EXPECT_EQ(Numbers(lines[571]), 1);
    EXPECT_EQ(Numbers(lines[572]), 29);
    EXPECT_EQ(Numbers(lines[573]), 1);
    EXPECT_EQ(static_cast<int>(lines.size()), kEmptySystemLines + 2 + 4);
}

TEST(SystemFile, CoverageText) {
    // A coverage of 0 or of 150 is written as 100, while 1 stays as it is, so 0 does not mean "no
    // coverage". A fraction keeps its decimal point, as in 99.5.
    const struct { float coverage; const char* text; } cases[] = {{100, "100"}, {85, "85"}, {99.5f, "99.5"}, {0, "100"}, {150, "100"}, {1, "1"}};
    for (const auto& c : cases) {
        CurrentSystem s;
        s.CoveragePercent = c.coverage;
        EXPECT_EQ(Lines(SystemFile::Write(s, true))[154], c.text) << c.coverage;
    }
}

TEST(SystemFile, WithoutColumnsTheHeaderCountsNone) {
    CurrentSystem s;
    s.ReducedColumnCount = 5;
    s.SystemColumnCount = 9;
    // Items 7 and 8 are the reduced count and the system column count. They must be 0 when the
    // columns are left out: a load that finds fewer column lines than the header claims gives up
    // all the columns.
    const auto header = SystemFile::ReadSummary(SystemFile::Write(s, false)).header;
    EXPECT_EQ(header[7], 0);
    EXPECT_EQ(header[8], 0);
    EXPECT_EQ(SystemFile::ReadSummary(SystemFile::Write(s, true)).header[8], 9);
}

// Checks the AND/OR block on its own, first empty and then with two rows in box 3, and reads it
// back into another system.
TEST(AndOrBlock, Layout) {
    CurrentSystem s;
    {
        text::FileWriter out;
        Avvio::WriteAndOrFilters(out, s);
        const auto lines = Lines(out.Bytes());
        ASSERT_EQ(lines.size(), 42u);
        EXPECT_EQ(Numbers(lines[0]), 20);
        EXPECT_EQ(Numbers(lines[1]), 21);
        EXPECT_EQ(lines[2], " 0  0  0  0  0 ");
        EXPECT_EQ(lines[41], " 0 ");
    }
    s.QuadroColumnCount[3] = 2;
    // Three entries for a count of two: entry 0 is unused and the rows are 1 and 2. Row 2 stays
    // empty but is written all the same.
    s.QuadroColumns[3].assign(3, {});
    s.QuadroColumns[3][1][1] = 1;
    s.QuadroColumns[3][1][2] = 7;
    s.QuadroPointsAccepted[3][1][14] = 1;
    s.QuadroPointsAccepted[3][1][0] = 1;
    text::FileWriter out;
    Avvio::WriteAndOrFilters(out, s);
    const auto lines = Lines(out.Bytes());
    ASSERT_EQ(lines.size(), 44u);
    EXPECT_EQ(lines[24], " 2 ");
    // Signs and accepted points alternate: sign 1, points 1, sign 2, points 2. Hence 1, 0, 7, 0,
    // with the 0 after each sign coming from the accepted table.
    EXPECT_EQ(lines[25].substr(0, 18), " 1  0  7  0  0  0 ");
    // The row ends with sign 14, the flag for 14 points and, last of all, the flag for 0 points.
    // With 14 pairs before that last flag a row holds 29 numbers.
    EXPECT_EQ(lines[25].substr(lines[25].size() - 9), " 0  1  1 ");
    EXPECT_EQ(Numbers(lines[26]), 29);
    EXPECT_EQ(lines[27], " 0 ");  // box 4

    // Read back; a later block with count 0 keeps the box's earlier rows.
    CurrentSystem back;
    text::Reader in(out.Bytes());
    EXPECT_EQ(Avvio::ReadAndOrFilters(in, back), Avvio::BlockRead::Complete);
    EXPECT_EQ(back.QuadroColumns[3], s.QuadroColumns[3]);
    EXPECT_EQ(back.QuadroPointsAccepted[3][1][0], 1);
    text::FileWriter empty;
    Avvio::WriteAndOrFilters(empty, CurrentSystem{});
    text::Reader again(empty.Bytes());
    (void)Avvio::ReadAndOrFilters(again, back);
    // The count alone tells how many rows are in use: it is now 0, although the vector still has
    // its unused entry 0 and both old rows. Code that walked the vector by its size would take
    // them up again.
    EXPECT_EQ(back.QuadroColumnCount[3], 0);
    EXPECT_EQ(back.QuadroColumns[3].size(), 3u);
}

// ---- damaged files -----------------------------------------------------------------------------

namespace {
// Keeps the first lines of a file, line ends included, by stepping past one '\n' at a time. The
// file must have at least that many: with none left, find returns npos, the added 1 wraps to 0 and
// the walk starts again from the top.
std::string CutAfterLines(const std::string& bytes, int lines) {
    std::size_t pos = 0;
    for (int i = 0; i < lines; ++i) pos = bytes.find('\n', pos) + 1;
    return bytes.substr(0, pos);
}
}  // namespace

// Loads files that break off at later and later points, then a garbled one, a cut header and a
// missing file. All loads go over the same system, so each also shows that nothing of the previous
// load is left where a reset value is expected. The column file stays whole throughout, which is
// why 30 columns still arrive with a cut system file.
TEST(LoadSystem, ShortFilesKeepTheResetValues) {
    TempProgram t;
    auto& s = t.program.system;
    systemtest::FillEverything(s);
    s.MatchCount = 13;
    systemtest::FillColumns(s, 30);
    t.program.settings.SaveColumnsWithSystem = 1;
    ASSERT_TRUE(CaricaSistema::SaveSystem(t.program, t.program.system, t.program.systemRun, t.program.settings));
    const std::string full = t.Bytes("prova.sse");
    const CurrentSystem original = s;
    const CurrentSystem fresh;

    {   // Three lines: a column system. Header, forecast, description and columns; no conditions.
        t.Put("prova.sse", CutAfterLines(full, 3));
        (void)CaricaSistema::LoadSystem(t.program, t.program.system, t.program.systemRun);
        EXPECT_EQ(s.Forecast, original.Forecast);
        EXPECT_EQ(s.SystemDescription, original.SystemDescription);
        EXPECT_EQ(s.SystemColumnCount, 30);
        // The last sign of the last column, at match 13: the columns come from their own file,
        // which was not cut.
        EXPECT_EQ(s.SystemColumns.at(13, 30), original.SystemColumns.at(13, 30));
        EXPECT_EQ(s.ConditionTable, fresh.ConditionTable);
        EXPECT_EQ(s.PairingLimits, fresh.PairingLimits);
        EXPECT_EQ(s.MatchCount, 13);
    }
    {   // Inside the condition lines: condition and link tables all zeros.
        t.Put("prova.sse", CutAfterLines(full, 60));
        (void)CaricaSistema::LoadSystem(t.program, t.program.system, t.program.systemRun);
        // Condition rows that stood whole before the cut are not kept either: the table is taken
        // complete or left at its reset value.
        EXPECT_EQ(s.ConditionTable, fresh.ConditionTable);
        EXPECT_EQ(s.LinkTable, fresh.LinkTable);
        EXPECT_EQ(s.SystemColumnCount, 30);
    }
    {   // Before block 16: everything later keeps its reset value.
        const auto lines = Lines(full);
        // The line is found by its width because this system is filled: its counted rows have
        // shifted the lines, and the indices of an empty system do not hold here.
        int cut = 0;
        // Block 16 starts after block 15, the one line of 51 numbers that follows the 100 link-table lines.
        for (int i = 0; i < static_cast<int>(lines.size()); ++i)
            if (Numbers(lines[i]) == 51 && i > 568) { cut = i + 1; break; }
        // The cut is one more than the index of the found line, so block 15 itself stays in the
        // file and the first line missing is the first of block 16.
        t.Put("prova.sse", CutAfterLines(full, cut));
        (void)CaricaSistema::LoadSystem(t.program, t.program.system, t.program.systemRun);
        EXPECT_EQ(s.ConditionLevels, original.ConditionLevels);
        EXPECT_EQ(s.LevelMaxima, fresh.LevelMaxima);
        CurrentSystem reset;
        // This table has reset values of its own, 11111 at entry 13 for one, so it is compared
        // with a system that went through ResetSystem.
        CaricaSistema::ResetSystem(reset);
        EXPECT_EQ(s.EqualPointsTable2, reset.EqualPointsTable2);
        EXPECT_EQ(s.FormulaRows, fresh.FormulaRows);
    }
    {   // Garbage where numbers stand reads as 0 and the load goes on.
        std::string garbled = full;
        const auto at = garbled.find("\r\n", garbled.find("\r\n", garbled.find("\r\n") + 2) + 2) + 2;  // line 4
        // Three characters replace three, so one item becomes unreadable while its place stays
        // filled and the items after it keep their order. FormulaRows, far behind, must still
        // match.
        garbled.replace(at, 3, " x ");
        t.Put("prova.sse", garbled);
        const auto outcome = CaricaSistema::LoadSystem(t.program, t.program.system, t.program.systemRun);
        EXPECT_FALSE(outcome.refused);
        EXPECT_EQ(s.ConditionsModified, 0);
        EXPECT_EQ(s.FormulaRows, original.FormulaRows);
    }
    {   // A header cut before the match count leaves the count in play.
        t.Put("prova.sse", " 0  1 \r\n");
        s.MatchCount = 9;
        const auto outcome = CaricaSistema::LoadSystem(t.program, t.program.system, t.program.systemRun);
        EXPECT_FALSE(outcome.refused);
        EXPECT_FALSE(outcome.matchCountChanged);
        EXPECT_EQ(s.MatchCount, 9);
        // The header read on its own reports the cut header as missing, although the full load
        // accepts the same file.
        EXPECT_EQ(CaricaSistema::ReadSystemHeader(t.program, t.program.system), std::nullopt);
    }
    {   // A missing file gives an empty system under the requested name.
        // No such file exists. The load still empties the system, so the columns and conditions
        // held before must be gone, not shown under the new name.
        s.SystemName = "assente";
        (void)CaricaSistema::LoadSystem(t.program, t.program.system, t.program.systemRun);
        EXPECT_EQ(s.SystemName, "assente");
        EXPECT_EQ(s.ConditionTable, fresh.ConditionTable);
        EXPECT_EQ(s.SystemColumnCount, 0);
    }
}

// Each case changes one count in an otherwise good file. The load must refuse it before it touches
// the system in memory, because these counts decide how many rows are read into tables of limited
// size.
TEST(LoadSystem, CountsBeyondTheirBoundsAreRefused) {
    const CurrentSystem base;
    const std::string good = SystemFile::Write(base, true);
    // Reads the header, replaces one item and writes it again in the file's own format. The rest
    // of the file is joined on from its first line end, so nothing else differs.
    auto withHeaderItem = [&](int index, long long value) {
        text::LineWriter header;
        auto summary = SystemFile::ReadSummary(good).header;
        summary[index] = value;
        for (auto v : summary) header.Num(v);
        return header.str() + good.substr(good.find("\r\n"));
    };
    // Replaces the first match at or after the given offset. The marker must occur there, as
    // replace throws when handed the npos of a failed search.
    auto withLine = [&](const std::string& marker, const std::string& replacement, std::size_t from) {
        std::string text = good;
        text.replace(text.find(marker, from), marker.size(), replacement);
        return text;
    };
    // Byte offset of the line of five list counts, found by passing 4,375 line ends.
    const std::size_t block19 = [&] {
        std::size_t pos = 0;
        for (int i = 0; i < 568 + 30 + 3124 + 1 + 27 + 1 + 3 + 396 + 42 + 1 + 100 + 1 + 40 + 40 + 1; ++i) pos = good.find('\n', pos) + 1;
        return pos;
    }();
    // Byte offset of the first AND/OR box's row count: 4,150 lines before the block and 22 inside
    // it. It must be exact, since the marker " 0 \r\n" also matches the end of any line closing
    // with a zero.
    const std::size_t block12 = [&] {
        std::size_t pos = 0;
        for (int i = 0; i < 568 + 30 + 3124 + 1 + 27 + 1 + 3 + 396 + 22; ++i) pos = good.find('\n', pos) + 1;
        return pos;
    }();
    // Several values stand just one past the bound: 10,001 filter columns where the table ends at
    // 10,000, 501 rows in a box of 500, a list of 244 where 243 is the last, and 4,782,970 columns
    // where 14 triples give 3^14 = 4,782,969.
    const struct { const char* name; std::string text; } cases[] = {
        {"filter columns", withHeaderItem(1, 10001)},
        {"negative filter columns", withHeaderItem(1, -1)},
        {"team-points columns", withHeaderItem(2, 16)},
        {"shares past what their box shows", withHeaderItem(4, 123456)},
        {"excluded formulas", withHeaderItem(5, 1'000'000'000)},
        {"personal formulas", withHeaderItem(6, 41)},
        {"system columns", withHeaderItem(8, 4'782'970)},
        {"matrix rows", withHeaderItem(16, 15)},
        {"AND/OR box", withLine(" 0 \r\n", " 501 \r\n", block12)},
        {"FuturoTre list", withLine(" 0  0  0  0  0 ", " 0  0  244  0  0 ", block19)},
    };
    for (const auto& c : cases) {
        TempProgram t;
        // Marks the system in memory; both values must still be there after the refusal.
        t.program.system.SystemDescription = "in memoria";
        t.program.system.ShareCount = 3;
        t.Put("prova.sse", c.text);
        const auto outcome = CaricaSistema::LoadSystem(t.program, t.program.system, t.program.systemRun);
        EXPECT_TRUE(outcome.refused) << c.name;
        EXPECT_NE(outcome.message.find("non è valido"), std::string::npos) << c.name;
        EXPECT_EQ(t.program.system.SystemDescription, "in memoria") << c.name;
        EXPECT_EQ(t.program.system.ShareCount, 3) << c.name;
    }
    TempProgram t;  // the unchanged file loads
    t.Put("prova.sse", good);
    EXPECT_FALSE(CaricaSistema::LoadSystem(t.program, t.program.system, t.program.systemRun).refused);
    // The largest share count accepted, the counterpart of the refused 123,456.
    t.Put("prova.sse", withHeaderItem(4, 9999));  // as many shares as the box shows
    EXPECT_FALSE(CaricaSistema::LoadSystem(t.program, t.program.system, t.program.systemRun).refused);
    EXPECT_EQ(t.program.system.ShareCount, 9999);
    // A minus sign earlier versions let into the shares box: the file opens, with no share count.
    for (const long long shares : {-1LL, -999LL, -4'000'000'000LL}) {
        // Set again on each pass, so that the 0 expected below comes from this load and not from
        // the one before.
        t.program.system.ShareCount = 3;
        t.Put("prova.sse", withHeaderItem(4, shares));
        EXPECT_FALSE(CaricaSistema::LoadSystem(t.program, t.program.system, t.program.systemRun).refused) << shares;
        // -4,000,000,000 does not fit 32 bits; cut down to them it would turn into 294,967,296, a
        // positive count. The sign has to be judged on the wide value.
        EXPECT_EQ(t.program.system.ShareCount, 0) << shares;
    }
}

// Saves and reloads 40 columns at each count from 3 to 14.
TEST(LoadSystem, EveryMatchCountKeepsItsSigns) {
    for (int n = 3; n <= 14; ++n) {
        TempProgram t;
        auto& s = t.program.system;
        s.MatchCount = n;
        CaricaSistema::ResetSystem(s);
        systemtest::FillColumns(s, 40);
        s.SystemColumns.Set(1, 1, 0);  // a 0 in front must not pull the later signs forward
        t.program.settings.SaveColumnsWithSystem = 1;
        const CurrentSystem original = s;
        ASSERT_TRUE(CaricaSistema::SaveSystem(t.program, t.program.system, t.program.systemRun, t.program.settings));
        // A column line has exactly one character per match, also where a sign is 0; a shorter
        // line would move the later signs to the wrong matches.
        for (const auto& line : Lines(t.Bytes("prova.cna"))) ASSERT_EQ(static_cast<int>(line.size()), n);

        // The count in memory is made to differ from the saved one on every pass, so the count and
        // the number of rows found after the load must come from the file.
        s.MatchCount = n == 14 ? 9 : 14;
        const auto outcome = CaricaSistema::LoadSystem(t.program, t.program.system, t.program.systemRun);
        EXPECT_TRUE(outcome.columnsLoaded) << n;
        EXPECT_EQ(s.MatchCount, n);
        ASSERT_EQ(s.SystemColumns.Rows(), n);
        for (int32_t c = 1; c <= 40; ++c)
            for (int m = 1; m <= n; ++m) ASSERT_EQ(s.SystemColumns.at(m, c), original.SystemColumns.at(m, c)) << n << " " << c << " " << m;
    }
}

TEST(LoadSystem, StoredMatchCountOutsideTheRangeIsTheDefault) {
    // 2 and 15 lie just outside the accepted range, 3 and 14 on its two ends. Values outside are
    // replaced by 14, not moved to the nearer end: 2 does not become 3.
    for (long long stored : {0LL, -3LL, 2LL, 15LL}) EXPECT_EQ(SystemFile::LoadedMatchCount(stored), 14) << stored;
    for (long long stored : {3LL, 9LL, 13LL, 14LL}) EXPECT_EQ(SystemFile::LoadedMatchCount(stored), stored);
}

// ExpandFromColumnFile selects what a load takes over. Mode 1 takes the forecast and the columns
// and leaves the conditions empty; mode 10 takes the conditions and leaves the columns in memory
// alone. The steps build on each other, each starting from the system the last one left.
TEST(LoadSystem, ReworkAndConditionsModes) {
    TempProgram t;
    auto& s = t.program.system;
    systemtest::FillEverything(s);
    systemtest::FillColumns(s, 12);
    t.program.settings.SaveColumnsWithSystem = 1;
    ASSERT_TRUE(CaricaSistema::SaveSystem(t.program, t.program.system, t.program.systemRun, t.program.settings));
    const CurrentSystem original = s;
    const CurrentSystem fresh;

    t.program.systemRun.ExpandFromColumnFile = 1;
    (void)CaricaSistema::LoadSystem(t.program, t.program.system, t.program.systemRun);
    EXPECT_EQ(s.ShareCount, 1);
    // Set by this mode itself: a plain reset leaves ExpansionMode at 1.
    EXPECT_EQ(s.ExpansionMode, 0);
    EXPECT_EQ(s.FilterColumnCount, 0);
    EXPECT_EQ(s.ConditionTable, fresh.ConditionTable);
    EXPECT_EQ(s.Forecast, original.Forecast);
    EXPECT_EQ(s.SystemColumnCount, 12);
    // The stored merged-row count of the file becomes the count in use, and the stored one goes
    // back to 0.
    EXPECT_EQ(s.MergedRowCount, original.StoredMergedRowCount);
    EXPECT_EQ(s.StoredMergedRowCount, 0);
    EXPECT_EQ(s.SystemColumns.at(14, 12), original.SystemColumns.at(14, 12));

    // Mode 10: the conditions of another system over the columns in memory.
    const auto columnsBefore = s.SystemColumns.at(3, 7);
    t.program.systemRun.ExpandFromColumnFile = 10;
    (void)CaricaSistema::LoadSystem(t.program, t.program.system, t.program.systemRun);
    // The load before had emptied this table, so the value can only have come from the file just
    // read.
    EXPECT_EQ(s.ConditionTable[150], original.ConditionTable[150]);
    EXPECT_EQ(s.SystemColumns.at(3, 7), columnsBefore);

    // The conditions of a system of another match count would cut the columns: refused, nothing changes.
    {
        // A second program writes a 9-match system into the same folder. Its share count of 7
        // would show in memory if the refused load took over anything.
        Program other;
        other.ProgramFolder = t.program.ProgramFolder;
        other.system.SystemName = "nove";
        other.system.MatchCount = 9;
        other.system.ShareCount = 7;
        ASSERT_TRUE(CaricaSistema::SaveSystem(other, other.system, other.systemRun, other.settings));
    }
    const CurrentSystem before = s;
    s.SystemName = "nove";
    // The mode is still 10 here; the refusal depends on it, since a plain load simply takes over
    // the file's match count.
    const auto refused = CaricaSistema::LoadSystem(t.program, t.program.system, t.program.systemRun);
    EXPECT_TRUE(refused.refused);
    EXPECT_NE(refused.message.find("9 partite"), std::string::npos) << refused.message;
    EXPECT_EQ(s.MatchCount, before.MatchCount);
    EXPECT_EQ(s.ShareCount, before.ShareCount);
    EXPECT_EQ(s.SystemColumns.at(3, 7), columnsBefore);
}

TEST(LoadSystem, ReducedCountLabelColourFollowsTheGuarantee) {
    struct Case { const char* name; int guarantee; int mode; int colour; };
    // The programs below keep the default count of 14, so a guarantee of 14 is the full one, 12 is
    // a reduced system and 23 (14 + 9) a column difference. A guarantee of 0 counts as full.
    const int m = paths::kDefaultMatchCount;
    const Case cases[] = {
        {"integral system", m, 0, CaricaSistema::kIntegralCountColour},
        {"no guarantee named", 0, 0, CaricaSistema::kIntegralCountColour},
        {"reduced system", m - 2, 0, CaricaSistema::kReducedCountColour},
        {"column difference", m + 9, 0, CaricaSistema::kReducedCountColour},
        {"re-work keeps the reset colour", m - 2, 1, CaricaSistema::kIntegralCountColour},
        {"another system's conditions", m - 1, 10, CaricaSistema::kReducedCountColour},
    };
    for (const auto& c : cases) {
        TempProgram t;
        t.program.system.SystemName = "colore";
        t.program.system.GuaranteePoints = c.guarantee;
        ASSERT_TRUE(CaricaSistema::SaveSystem(t.program, t.program.system, t.program.systemRun, t.program.settings)) << c.name;
        // Set after the save, so the mode applies to the load alone.
        t.program.systemRun.ExpandFromColumnFile = static_cast<uint8_t>(c.mode);
        const auto outcome = CaricaSistema::LoadSystem(t.program, t.program.system, t.program.systemRun);
        EXPECT_EQ(outcome.reducedCountColour, c.colour) << c.name;
        // Modes below 10 reset the system before filling it; mode 10 must not, as it works over
        // the columns in memory.
        EXPECT_EQ(outcome.systemReset, c.mode < 10) << c.name;
    }
    TempProgram missing;
    missing.program.system.SystemName = "assente";
    const auto outcome = CaricaSistema::LoadSystem(missing.program, missing.program.system, missing.program.systemRun);
    EXPECT_TRUE(outcome.systemReset);
    EXPECT_EQ(outcome.reducedCountColour, CaricaSistema::kIntegralCountColour);
}

// ---- saving ------------------------------------------------------------------------------------

TEST(SaveSystem, RefusedNamesWriteNothing) {
    // A reserved name, names that lead to another folder, and names that are no file name at all.
    for (const char* name : {"archivio", "../fuori", "a/b", "", ".."}) {
        TempProgram t;
        t.program.system.SystemName = name;
        t.program.system.SystemModified = true;
        const auto outcome = CaricaSistema::SaveSystem(t.program, t.program.system, t.program.systemRun, t.program.settings);
        EXPECT_EQ(outcome.result, CaricaSistema::SaveOutcome::Result::Refused) << name;
        // Nothing was saved, so the unsaved changes must stay marked.
        EXPECT_TRUE(t.program.system.SystemModified) << name;
        EXPECT_TRUE(std::filesystem::is_empty(t.Qmr(""))) << name;
    }
    TempProgram t;
    t.program.system.SystemName = "archivio";
    EXPECT_NE(CaricaSistema::SaveSystem(t.program, t.program.system, t.program.systemRun, t.program.settings).message.find("Cambiare nome a questo sistema.. grazie!!"), std::string::npos);
    // The reserved name is compared by case: with a capital letter it is accepted and saved.
    t.program.system.SystemName = "Archivio";
    EXPECT_TRUE(CaricaSistema::SaveSystem(t.program, t.program.system, t.program.systemRun, t.program.settings));
    EXPECT_TRUE(std::filesystem::exists(t.Qmr("Archivio.sse")));
}

// Columns are written when the setting asks for them and either they changed since the last save
// or their file is gone. The steps depend on their order, as each save clears the marks the next
// one looks at.
TEST(SaveSystem, ColumnsGoWithTheSystemOnlyWhenAskedAndChanged) {
    TempProgram t;
    auto& s = t.program.system;
    systemtest::FillColumns(s, 5);
    s.SystemModified = true;
    t.program.settings.SaveColumnsWithSystem = 0;
    auto outcome = CaricaSistema::SaveSystem(t.program, t.program.system, t.program.systemRun, t.program.settings);
    EXPECT_FALSE(outcome.columnsWritten);
    EXPECT_FALSE(std::filesystem::exists(t.Qmr("prova.cna")));
    EXPECT_FALSE(s.SystemModified);

    t.program.settings.SaveColumnsWithSystem = 1;
    outcome = CaricaSistema::SaveSystem(t.program, t.program.system, t.program.systemRun, t.program.settings);
    EXPECT_TRUE(outcome.columnsWritten);
    EXPECT_FALSE(s.ColumnsUnsaved);
    EXPECT_EQ(SystemFile::ReadSummary(t.Bytes("prova.sse")).header[8], 5);
    EXPECT_FALSE(CaricaSistema::ColumnsDueOnSave(t.program, t.program.system, t.program.settings));
    EXPECT_FALSE(CaricaSistema::SaveSystem(t.program, t.program.system, t.program.systemRun, t.program.settings).columnsWritten);  // nothing new to write
    std::filesystem::remove(t.Qmr("prova.cna"));
    EXPECT_TRUE(CaricaSistema::ColumnsDueOnSave(t.program, t.program.system, t.program.settings));  // a lost column file is written again
    EXPECT_TRUE(CaricaSistema::SaveSystem(t.program, t.program.system, t.program.systemRun, t.program.settings).columnsWritten);

    // A count beyond the columns held: the header claims only what the column file gets.
    s.SystemColumns.Redim(14, 3);
    s.SystemColumnCount = 50;
    // The save before cleared this mark and its column file exists, so without setting it again no
    // columns would be written and the smaller count would not show.
    s.ColumnsUnsaved = true;
    ASSERT_TRUE(CaricaSistema::SaveSystem(t.program, t.program.system, t.program.systemRun, t.program.settings));
    EXPECT_EQ(SystemFile::ReadSummary(t.Bytes("prova.sse")).header[8], 3);
    EXPECT_EQ(Lines(t.Bytes("prova.cna")).size(), 3u);
}

TEST(SaveSystem, CancelledColumnSaveLeavesTheOldFiles) {
    TempProgram t;
    auto& s = t.program.system;
    t.program.settings.SaveColumnsWithSystem = 1;
    systemtest::FillColumns(s, 10);
    ASSERT_TRUE(CaricaSistema::SaveSystem(t.program, t.program.system, t.program.systemRun, t.program.settings));
    const std::string oldSystem = t.Bytes("prova.sse");
    const std::string oldColumns = t.Bytes("prova.cna");

    systemtest::FillColumns(s, 2500);
    s.SystemModified = true;
    std::vector<int32_t> ticks;
    const auto outcome = CaricaSistema::SaveSystem(t.program, t.program.system, t.program.systemRun, t.program.settings, [&](int32_t column) {
        ticks.push_back(column);
        // 0 is the value that cancels.
        t.program.systemRun.ProgressCancel = 0;  // the user presses "Annulla" while the box yields
    });
    EXPECT_EQ(outcome.result, CaricaSistema::SaveOutcome::Result::Cancelled);
    // 2,500 columns have marks at 1,000 and 2,000; a single tick shows that the callback was not
    // called again after the cancel.
    EXPECT_EQ(ticks, std::vector<int32_t>{1000});  // seen at the next 1,000-line mark
    // Both files must stay as they were. A new system file beside the old columns would claim
    // 2,500 where the column file has 10.
    EXPECT_EQ(t.Bytes("prova.sse"), oldSystem);
    EXPECT_EQ(t.Bytes("prova.cna"), oldColumns);
    EXPECT_EQ(s.SystemColumnCount, 2500);  // nothing lost in memory
    EXPECT_TRUE(s.SystemModified);
    EXPECT_EQ(t.program.systemRun.ProgressBusy, 0);

    // Fewer than 1,000 columns cannot be cancelled.
    systemtest::FillColumns(s, 999);
    int calls = 0;
    EXPECT_TRUE(CaricaSistema::SaveSystem(t.program, t.program.system, t.program.systemRun, t.program.settings, [&](int32_t) { ++calls; }));
    EXPECT_EQ(calls, 0);
}

// ---- column file -------------------------------------------------------------------------------

TEST(ColumnFile, LinesAndReading) {
    TempProgram t;
    auto& s = t.program.system;
    s.MatchCount = 13;
    CaricaSistema::ResetSystem(s);
    systemtest::FillColumns(s, 3);
    // A cleared sign in the middle must be written as '0' at its own place, index 4 of the line.
    s.SystemColumns.Set(5, 1, 0);
    t.program.settings.SaveColumnsWithSystem = 1;
    ASSERT_TRUE(CaricaSistema::SaveFinalColumns(t.program, t.program.system, t.program.systemRun));
    const auto lines = Lines(t.Bytes("prova.cna"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 13u);
    EXPECT_EQ(lines[0][4], '0');

    const struct { const char* line; std::array<uint8_t, 13> signs; } cases[] = {
        {"1X2", {1, 0, 2}},  // a letter is no sign digit; the "2" is read as the digit it is
        {"12412412412414", {1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2, 4, 1}},  // the 14th character is not a 13-match sign
        {"11111111111", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        t.Put("prova.cna", std::string(c.line) + "\r\n");
        // LoadFinalColumns takes the number of lines to expect from this count, so it must be set
        // before each load.
        s.SystemColumnCount = 1;
        ASSERT_TRUE(CaricaSistema::LoadFinalColumns(t.program, t.program.system, t.program.systemRun)) << c.line;
        for (int m = 1; m <= 13; ++m) EXPECT_EQ(s.SystemColumns.at(m, 1), c.signs[m - 1]) << c.line << " " << m;
    }

    // Fewer lines than the header claims: no columns, and still "present".
    t.Put("prova.cna", "111\r\n222\r\n");
    s.SystemColumnCount = 3;
    // Cleared first, to show that the load sets it even when it fails. ColumnsPresent thus says
    // that the column file was dealt with, not that there are columns.
    s.ColumnsPresent = false;
    EXPECT_FALSE(CaricaSistema::LoadFinalColumns(t.program, t.program.system, t.program.systemRun));
    EXPECT_EQ(s.SystemColumnCount, 0);
    EXPECT_TRUE(s.ColumnsPresent);
    EXPECT_EQ(s.SystemColumns.Rows(), 13);
}

// Unlike a cancelled save, a cancelled load leaves no columns in memory: a part of them would pass
// for the whole system. The accepted count goes to 0 with them, and nothing is marked as unsaved.
TEST(ColumnFile, CancelledLoadDropsTheColumns) {
    TempProgram t;
    auto& s = t.program.system;
    systemtest::FillColumns(s, 2500);
    ASSERT_TRUE(CaricaSistema::SaveFinalColumns(t.program, t.program.system, t.program.systemRun));
    s.AcceptedColumnCount = 2500;
    int ticks = 0;
    EXPECT_FALSE(CaricaSistema::LoadFinalColumns(t.program, t.program.system, t.program.systemRun, [&](int32_t) {
        ++ticks;
        t.program.systemRun.ProgressCancel = 0;
    }));
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(s.SystemColumnCount, 0);
    EXPECT_EQ(s.AcceptedColumnCount, 0);
    EXPECT_FALSE(s.ColumnsUnsaved);
}

// ---- reset and discard -------------------------------------------------------------------------

TEST(ResetSystem, ValuesAndKeptMembers) {
    // Every table is filled first, so a member still holding its value was kept by the reset and
    // one showing a default was set by it. Name, description, unsaved mark and condition levels
    // are among those kept.
    CurrentSystem s;
    systemtest::FillEverything(s);
    s.SystemName = "nome";
    s.MatchCount = 14;
    s.ColumnsUnsaved = true;
    CaricaSistema::ResetSystem(s);
    EXPECT_EQ(s.SystemName, "nome");
    EXPECT_EQ(s.SystemDescription, "Sistema di prova, con virgola");
    EXPECT_TRUE(s.ColumnsUnsaved);
    EXPECT_NE(s.ConditionLevels[120], 0);
    EXPECT_NE(s.QuadroPointsMin[3], 0);
    EXPECT_NE(s.PositionSumLow[2], 0);
    EXPECT_EQ(s.LinkTotalErrorsMin, 1);
    EXPECT_EQ(s.SystemColumns.Rows(), 14);  // a 14th match keeps a row
    // 3^14, the count for the 14 triples that the reset puts in the forecast.
    EXPECT_EQ(s.FullColumnCount, 4'782'969);
    for (int m = 0; m < 14; ++m) EXPECT_EQ(s.Forecast[m], ForecastCode::Triple);
    for (int g = 1; g <= 12; ++g) {
        EXPECT_EQ(s.PairingLimits[1][g], 0);
        EXPECT_EQ(s.PairingLimits[2][g], 7);
        EXPECT_EQ(s.PairingLimits[4][g], g <= 9 ? 13 : 39);
    }
    EXPECT_EQ(s.EqualPointsTable2[13], 11111);
    EXPECT_EQ(s.EqualPointsTable4[14], 11111);  // no limit at 14 points either, as at a start
    EXPECT_EQ(s.TopFivePlusFiveRankMax[10], 1000);
    EXPECT_EQ(s.TopFivePlusFiveRankMax[0], 0);
    // Only the unused entry 0 is left, as rows are numbered from 1.
    EXPECT_EQ(s.QuadroColumns[7].size(), 1u);
    EXPECT_EQ(s.FuturoTreLists[2].size(), 1u);
    EXPECT_EQ(s.ExpansionMode, 1);
    EXPECT_FLOAT_EQ(s.CoveragePercent, 100);
    EXPECT_EQ(s.ShareCount, 1);
    EXPECT_TRUE(s.ExcludedFormulas.empty());
    EXPECT_EQ(CurrentSystem{}.EqualPointsTable4[14], 11111);  // start-up sets entry 14 as well
}

// Discarding the columns must leave the system itself alone: the forecast, the represented count
// and the modified mark are set beforehand and checked again at the end.
TEST(ClearFinalColumns, DiscardsColumnsAndEmptiesTheMergedRowsStore) {
    TempProgram t;
    auto& s = t.program.system;
    s.Forecast[0] = ForecastCode::OneDraw;
    s.RepresentedColumnCount = 77;
    s.SystemModified = true;
    s.StoredMergedRowCount = 4;
    systemtest::FillColumns(s, 20);
    EXPECT_FALSE(std::filesystem::exists(t.Qmr("prova.ss2")));
    CaricaSistema::ClearFinalColumns(t.program, t.program.system);
    EXPECT_TRUE(std::filesystem::exists(t.Qmr("prova.ss2")));
    // The merged-rows file is created empty even though there was none before.
    EXPECT_EQ(std::filesystem::file_size(t.Qmr("prova.ss2")), 0u);
    EXPECT_EQ(s.SystemColumnCount, 0);
    EXPECT_EQ(s.StoredMergedRowCount, 0);
    EXPECT_FALSE(s.ColumnsUnsaved);
    // The store keeps room up to column 1,000 while the system's count is 0, so the number of
    // columns must be taken from SystemColumnCount and not from the size of the store.
    EXPECT_EQ(s.SystemColumns.LastColumn(), 1000u);
    EXPECT_EQ(s.Forecast[0], ForecastCode::OneDraw);
    EXPECT_EQ(s.RepresentedColumnCount, 77);
    EXPECT_TRUE(s.SystemModified);
}
