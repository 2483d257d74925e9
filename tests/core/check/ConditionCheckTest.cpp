/*
 * Feeds short winning columns to the condition check and compares the rows and tallies it returns
 * with worked values or with the engine's own verdicts. A test builds a Check from a string of
 * signs, switches conditions on in its system tables, calls Run and reads the rows, where index 0
 * is the forecast row. The tables must be filled before Run, which reaches them through pointers
 * in the input; several tests change a table and run again. Tests that compare with the engine
 * fill evaluator registers with the same winning bits, build the sign groups, then call the engine
 * directly. In the acceptance tables of slots, Futuro ranks and filter columns, a cell of 0
 * rejects, 1 accepts and 2 accepts as a recovery charged to a level.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/check/ConditionCheck.h"
#include "core/engine/CompositeTests.h"
#include "core/engine/Expansion.h"
#include "core/engine/ReferenceWalk.h"
#include "core/system/SystemFile.h"

namespace {

using core::Spoglio::ConditionCheckInput;
using core::Spoglio::ConditionCheckResult;
using core::Spoglio::ConditionCheckRow;

// Owns the system, environment and labels of one check and wires the input to them by address. An
// instance has to stay where it was constructed: moving it would leave the input pointing at the
// old object's environment and labels.
struct Check {
    std::unique_ptr<core::CurrentSystem> system = std::make_unique<core::CurrentSystem>();
    ConditionCheckInput input;
    core::ExpansionEnvironment environment;
    // Refers into the member declared just above. Members are initialised in declaration order, so
    // environment has to stay ahead of this reference.
    core::SignDelayTable& delays = environment.SignDelays;
    std::array<std::string, 51> labels;

    explicit Check(const std::string& column) {
        // The match count follows the length of the string, so "1X2" makes a three-match system
        // and a 14-character column a 14-match one.
        system->MatchCount = static_cast<int32_t>(column.size());
        // String positions count from 0 and matches from 1, hence the shift. Signs become one bit
        // each, and a character other than 1, X or 2 leaves 0, a match without a winning sign:
        // "1X-" gives 1, 2, 0 in entries 1 to 3.
        for (std::size_t m = 0; m < column.size(); ++m)
            input.WinningBits[m + 1] = column[m] == '1' ? 1 : column[m] == 'X' ? 2 : column[m] == '2' ? 4 : 0;
        input.System = system.get();
        input.Environment = &environment;
        // Levels 1 to 26 become "A " to "Z ", and 27 starts again at "A ". The trailing space is
        // part of the expected captions: level 4 shows as "Livello D ".
        for (int l = 1; l <= 40; ++l) labels[static_cast<std::size_t>(l)] = std::string(1, static_cast<char>('A' + (l - 1) % 26)) + " ";
        input.LevelLabels = &labels;
    }
    // Activates a slot with its window; every value accepted unless told otherwise.
    void Slot(int slot, int passo, int da, int a, int cell = 1) {
        // One row holds verdicts and window together: columns 0 to 14 are indexed by the measured
        // value, columns 15 to 17 hold the step and the first and last match. Tests that need a
        // single verdict changed write the cell after this call, because calling it again
        // overwrites all fifteen.
        auto& row = system->ConditionTable[static_cast<std::size_t>(slot)];
        for (int v = 0; v <= 14; ++v) row[static_cast<std::size_t>(v)] = cell;
        row[15] = passo;
        row[16] = da;
        row[17] = a;
        system->ConditionActive[static_cast<std::size_t>(slot)] = 1;
    }
    ConditionCheckResult Run() const { return core::Spoglio::CheckConditions(input); }
};

// Returns the first row with the code, or null when there is none. Codes can repeat, as for
// personal formulas, so later rows need a loop of their own. The pointer leads into the result's
// rows and is valid only while that result lives.
const ConditionCheckRow* RowOf(const ConditionCheckResult& result, int code) {
    for (const auto& row : result.Rows)
        if (row.Code == code) return &row;
    return nullptr;
}

// The worked examples of the generic rows: caption, value and the editor row they open on.
TEST(ConditionCheck, GenericRowsMeasureTheWinningColumnThroughTheEvaluators) {
    // The slot's cells are all 1 here, so no value can fail and the cases pin the measurement
    // alone.
    struct Case { const char* column; int slot, passo, da, a; const char* caption; int value, subIndex; };
    // Step 2 looks at every second match: on "1XX2X" it sees matches 1, 3 and 5, hence two X
    // instead of three. For the group conditions a step of 5 gives the number of groups that do
    // not overlap: thirteen matches hold 10 overlapping quartets but 3 separate ones, and "1111"
    // holds 3 pairs but 2 separate ones. The distance counts the matches in between, so "1" on
    // matches 4 and 10 gives 5, while a sign that does not occur gives the whole window, 13.
    const Case cases[] = {
        {"1XX2X", 10, 1, 1, 5, "Segno X", 3, 1},
        {"1XX2X", 11, 1, 1, 5, "Consecutivi Segno X", 2, 1},
        {"1XX2X", 10, 2, 1, 5, "Segno X", 2, 1},
        {"1XX2X", 11, 2, 1, 5, "Consecutivi Segno X", 2, 1},
        {"11X2221", 1, 1, 1, 7, "Consecutivi Totale", 6, 0},
        {"11X2221", 2, 1, 1, 7, "Segni pari", 1, 0},
        {"11X2221", 3, 1, 1, 7, "Segni dispari", 3, 0},
        {"11X22", 14, 1, 1, 5, "Interruzioni", 2, 0},
        {"11X22", 15, 1, 1, 5, "Interruzioni consecutivi", 2, 0},
        {"1X1X1X1X1X1X1", 26, 1, 1, 13, "Vortice inverso partenza 1", 6, 1},
        {"1X1X1X1X1X1X1", 27, 1, 1, 13, "Vortice inverso partenza 1 Bracci", 7, 1},
        {"1X1X1X1X1X1X1", 28, 1, 1, 13, "Vortice inverso partenza x", 7, 2},
        {"1X1X1X1X1X1X1", 30, 1, 1, 13, "Vortice inverso partenza 2", 0, 3},
        {"1X1X1X1X1X1X1", 38, 1, 1, 13, "Coppie diverse 1x x1", 12, 0},
        {"1X1X1X1X1X1X1", 38, 2, 1, 13, "Coppie diverse 1x x1", 6, 0},
        {"1X1X1X1X1X1X1", 41, 5, 1, 13, "Terzine 1 x", 4, 0},
        {"1X1X1X1X1X1X1", 47, 1, 1, 13, "Quartine 1 x", 10, 0},
        {"1X1X1X1X1X1X1", 47, 5, 1, 13, "Quartine 1 x", 3, 0},
        {"1XX1XX1XX1XX1", 33, 1, 1, 13, "SDD consecutivi", 1, 0},
        {"1XX1XX1XX1XX1", 33, 5, 1, 13, "SDD consecutivi", 4, 0},
        {"11111X2X2X2X2", 53, 1, 1, 13, "Consecutivi 4 ", 2, 0},
        {"11111X2X2X2X2", 54, 5, 1, 13, "Consecutivi 4 consecutivi", 1, 0},
        {"1111111111111", 76, 1, 1, 13, "Simmetrie totali", 12, 2},
        {"XXX1XXXXX1XXX", 77, 1, 1, 13, "Distanza massima 1", 5, 0},
        {"XXX1XXXXX1XXX", 79, 1, 1, 13, "Distanza massima 2", 13, 2},
        {"11X121", 80, 1, 1, 6, "Interruzioni 1", 2, 0},
        {"1111", 83, 1, 1, 4, "jj  2", 3, 0},
        {"1111", 83, 5, 1, 4, "jj  2", 2, 0},
        {"1X1X1X1X1X1X1", 96, 1, 1, 13, "Figura Tripla 222", 0, 2},
    };
    for (const auto& c : cases) {
        Check check(c.column);
        check.Slot(c.slot, c.passo, c.da, c.a);
        const auto result = check.Run();
        // Row 0 is present even when no condition is active, so one active slot gives two rows and
        // its own is at index 1.
        ASSERT_EQ(result.Rows.size(), 2u) << c.caption;
        const auto& row = result.Rows[1];
        EXPECT_EQ(row.Code, c.slot);
        EXPECT_EQ(row.Caption, c.caption) << c.column;
        EXPECT_EQ(row.Value, core::Spoglio::NumberText(c.value)) << c.caption << " passo " << c.passo;
        // Value is the text on display and Measure the number behind it; both are checked because
        // they are separate fields.
        EXPECT_EQ(row.Measure, c.value);
        EXPECT_EQ(row.SubIndex, c.subIndex) << c.caption;
        EXPECT_FALSE(row.Failed);
    }
}

TEST(ConditionCheck, SumAndDelayRowsJudgeOnTheirOwnTables) {
    // Each sum row adds the match numbers on which its sign won: "1" on 1, 4, 5, 9, 10 and 13
    // gives 42, X on 2, 6, 7 and 12 gives 27, and "2" on 3, 8 and 11 gives 22. The three add up to
    // 91, the sum of 1 to 13.
    Check check("1X211XX2112X1");
    for (int slot = 117; slot <= 119; ++slot) check.system->ConditionActive[static_cast<std::size_t>(slot)] = 1;
    // The first index is the sum and the second the sign, so a sum accepted for one sign says
    // nothing about the others. The 27 of X finds its cell unset and fails.
    check.system->Sum91Cells[42][1] = 1;  // "1" accepted at 42, the others rejected
    const auto result = check.Run();
    ASSERT_EQ(result.Rows.size(), 4u);
    EXPECT_EQ(result.Rows[1].Caption, "Somma 105  Segno 1");
    EXPECT_EQ(result.Rows[1].Value, " 42");
    EXPECT_FALSE(result.Rows[1].Failed);
    EXPECT_EQ(result.Rows[2].Value, " 27");
    EXPECT_TRUE(result.Rows[2].Failed);
    EXPECT_EQ(result.Rows[3].Value, " 22");

    // A delay past the table fails its own row and the check goes on.
    Check late("X2");
    // The delay is read at the match where the sign won: X on match 1 brings 100 and "2" on match
    // 2 brings 70, 170 for the total row. The X row counts only the 100.
    late.delays[static_cast<std::size_t>(core::SignDelayRow::Draw)][1] = 100;
    late.delays[static_cast<std::size_t>(core::SignDelayRow::Two)][2] = 70;
    late.system->ConditionActive[120] = late.system->ConditionActive[122] = 1;
    // Puts an ordinary row ahead of the delay rows, which moves the total to index 2 and the X row
    // to index 3. The X row coming after the failed total shows that the failure did not stop the
    // check.
    late.Slot(8, 1, 1, 2);
    const auto lateResult = late.Run();
    ASSERT_EQ(lateResult.Rows.size(), 4u);
    EXPECT_EQ(lateResult.Rows[2].Caption, "Ritardo Totale");
    EXPECT_EQ(lateResult.Rows[2].Value, " 170");  // the measured delay, not a word over it
    EXPECT_TRUE(lateResult.Rows[2].Failed);
    EXPECT_EQ(lateResult.Rows[2].SubIndex, 1);
    EXPECT_EQ(lateResult.Rows[3].Caption, "Ritardo X");
    EXPECT_EQ(lateResult.Rows[3].Value, " 100");
}

TEST(ConditionCheck, RecoveriesLinksAndFramesAreCountedOnTheGroupsInUse) {
    Check check("1XX2X");
    check.Slot(10, 1, 1, 5, 0);  // "Segno X" = 3 fails
    check.Slot(8, 1, 1, 5, 0);
    // Overwrites a single cell after Slot has zeroed them, so a count of one "1" is a recovery
    // while other counts still reject.
    check.system->ConditionTable[8][1] = 2;  // "Segno 1" = 1 is a recovery on level 4
    // Picks the level by slot and measured value, so the recovery of slot 8 at value 1 is charged
    // to level 4.
    check.system->LinkTable[8][1] = 4;
    check.system->LevelMinima[4] = 0;  // the level's lower bound
    check.system->LevelMaxima[4] = 0;  // and its upper one: one recovery is too many
    check.Slot(12, 1, 1, 5);           // "Segno 2" = 1 accepted, a points-frame member
    // One link switched on (number 3) and one frame (number 2): the first link and the first frame
    // are the ones in use, as the expansion counts them.
    check.system->LinkActive[3] = 1;
    // Membership of link 3 is set as well as link 1, so the expected zero for link 3 shows that
    // the number in use decides, not the number switched on.
    check.system->LinkConditions[3][10] = 1;
    check.system->LinkConditions[1][10] = 1;
    // The first index is 0 for the lower bound and 1 for the upper one. With both at 0 the single
    // error of slot 10 already fails link 1, while the limits of 5 below let the two rows over all
    // links pass.
    check.system->LinkErrorLimits[0][1] = 0;
    check.system->LinkErrorLimits[1][1] = 0;
    check.system->WrongLinksMax = 5;
    check.system->LinkTotalErrorsMax = 5;
    check.system->PointFrameActive[2] = 1;
    check.system->PointFrameOfCondition[12] = 1;
    check.system->PointFramePoints[1][12] = 1;
    // The bounds 1 and 1 demand exactly one point, which slot 12 earns by being accepted.
    check.system->PointFrameLimits[0][1] = 1;
    check.system->PointFrameLimits[1][1] = 1;
    const auto result = check.Run();

    // RowOf is dereferenced without a null check, which relies on slots 8 and 10 being active in
    // this setup.
    EXPECT_FALSE(RowOf(result, 8)->Failed) << "a recovery leaves its row unmarked";
    EXPECT_TRUE(RowOf(result, 10)->Failed);
    EXPECT_EQ(result.LevelRecoveryCounts[4], 1);
    EXPECT_EQ(result.LinkErrorCounts[1], 1);
    EXPECT_EQ(result.LinkErrorCounts[3], 0);
    EXPECT_EQ(result.PointFrameTotals[1], 1);
    EXPECT_EQ(result.PointFrameTotals[2], 0);

    std::vector<std::string> tail;
    // Index 4 is the first row after row 0 and the three slots 8, 10 and 12. The order of the tail
    // is part of what is pinned: levels, links, the two link totals, then frames and their total.
    for (std::size_t i = 4; i < result.Rows.size(); ++i)
        tail.push_back(result.Rows[i].Caption + "|" + result.Rows[i].Value + (result.Rows[i].Failed ? "|KO" : ""));
    const std::vector<std::string> expected = {
        "Livello D | 1|KO",
        "Link N°  1| 1|KO",
        "Errori ammessi tra tutte le Link| 1",
        "Link Sbagliati | 1",
        "Link Punti N°  1| 1",
        "Link Punti Sbagliati| 0",
    };
    EXPECT_EQ(tail, expected);
}

// A system file whose links or frames switched on leave gaps in their numbers: the check charges
// and shows links 1 to the number switched on, as the expansion scans them, so the check's link and
// frame rows tally what the expansion tallies and fail where the expansion rejects the column.
TEST(ConditionCheck, AGappedSystemFileIsJudgedAsTheExpansionJudgesIt) {
    using Setup = std::function<void(core::CurrentSystem&)>;
    // The gap setter runs on top of a common setup, kept is the verdict wanted from the expansion,
    // and rows are the link and frame rows the check must show.
    struct Case { const char* name; Setup gap; bool kept; std::vector<std::string> rows; };
    const Case cases[] = {
        {"the failing slot in link 3 only",
         [](core::CurrentSystem& s) {
             s.LinkActive[3] = 1;
             s.LinkConditions[3][10] = 1;
             s.LinkOfCondition[10] = 3;
             // This bound would forgive the error if link 3 were in use. One link is switched on,
             // so only link 1 counts; slot 10 is not in it, its failure is covered by no link and
             // the column is rejected although link 1 shows 0.
             s.LinkErrorLimits[1][3] = 5;
         },
         false, {"Link N°  1| 0", "Errori ammessi tra tutte le Link| 0", "Link Sbagliati | 0"}},
        {"links 2 and 3 on, the failing slot in links 1 and 2",
         [](core::CurrentSystem& s) {
             s.LinkActive[2] = s.LinkActive[3] = 1;
             s.LinkConditions[1][10] = s.LinkConditions[2][10] = 1;
             s.LinkOfCondition[10] = 1;
             // Two links on means links 1 and 2 are scanned. Each has one error and allows one, so
             // both hold, and errors within a link's own bound add nothing to the total row, which
             // stays 0.
             s.LinkErrorLimits[1][1] = s.LinkErrorLimits[1][2] = 1;
         },
         true, {"Link N°  1| 1", "Link N°  2| 1", "Errori ammessi tra tutte le Link| 0", "Link Sbagliati | 0"}},
        {"frame 2 on, the accepted slot in frame 1",
         [](core::CurrentSystem& s) {
             // Accepts the X count of 3 again, so this case turns on the frames alone and not on a
             // failing slot.
             s.ConditionTable[10][3] = 1;
             s.PointFrameActive[2] = 1;
             s.PointFramePoints[1][12] = 1;
             s.PointFrameLimits[0][1] = s.PointFrameLimits[1][1] = 1;
         },
         true, {"Link Punti N°  1| 1", "Link Punti Sbagliati| 0"}},
        {"frame 2 on, the accepted slot in frame 2 only",
         [](core::CurrentSystem& s) {
             s.ConditionTable[10][3] = 1;
             s.PointFrameActive[2] = 1;
             // The point is placed in frame 2 while one frame on means frame 1 is judged. Frame 1
             // gets 0 points against a minimum of 1, so it fails and counts as one wrong frame.
             s.PointFramePoints[2][12] = 1;
             s.PointFrameLimits[0][1] = s.PointFrameLimits[1][1] = 1;
             s.PointFrameLimits[0][2] = s.PointFrameLimits[1][2] = 1;
         },
         false, {"Link Punti N°  1| 0|KO", "Link Punti Sbagliati| 1|KO"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Check check("1XX2X");
        check.Slot(10, 1, 1, 5);
        check.system->ConditionTable[10][3] = 0;  // "Segno X" = 3 fails
        check.Slot(12, 1, 1, 5);                 // "Segno 2" = 1 passes, a frame member
        check.system->PointFrameOfCondition[12] = 1;
        check.system->LinkTotalErrorsMax = check.system->WrongLinksMax = 5;
        c.gap(*check.system);
        {
            // Sends the setup through the file format, so both the check and the expansion judge
            // what a reader gets back and not the tables as filled in memory.
            const std::string text = core::SystemFile::Write(*check.system, false);
            auto loaded = std::make_unique<core::CurrentSystem>();
            // The match count is set on the new system before reading, so it does not depend on
            // the text that is read.
            loaded->MatchCount = check.system->MatchCount;
            ASSERT_FALSE(core::SystemFile::Read(text, *loaded, 0).refused);
            check.system = std::move(loaded);
            // Replacing the system destroys the old one, so the input has to be pointed at the new
            // object before Run.
            check.input.System = check.system.get();
        }
        const auto result = check.Run();

        // From here the same column goes through the expansion's whole-column test. The singles
        // must be filled before the sign groups are built, because the groups are derived from
        // them.
        const core::ExpansionInputs in = core::BuildExpansionInputs(*check.system, check.environment);
        core::EvaluatorRegisters r;
        r.MatchCount = in.N;
        r.ConditionTable = &check.system->ConditionTable;
        r.SignDelays = &in.SignDelays;
        for (int m = 1; m <= 14; ++m) r.ColumnSingles[static_cast<std::size_t>(m)] = check.input.WinningBits[static_cast<std::size_t>(m)];
        core::Multiuso::BuildSignGroups(r);
        core::ExpansionTallies tallies;
        core::ColumnTestCost cost;
        EXPECT_EQ(core::TestWholeColumn(in, r, tallies, nullptr, cost) == core::ColumnTest::Passed, c.kept);
        // Compares all fifteen numbers, not just those in use, so an error charged to a link or
        // frame outside the range shows up too.
        for (int k = 1; k <= 15; ++k) {
            const auto ku = static_cast<std::size_t>(k);
            EXPECT_EQ(result.LinkErrorCounts[ku], tallies.Link[ku]) << "link " << k;
            EXPECT_EQ(result.PointFrameTotals[ku], tallies.Frame[ku]) << "frame " << k;
        }
        std::vector<std::string> rows;
        // Codes 142 and 143 pick out the link and frame rows and leave the slot rows aside, which
        // these cases do not pin.
        for (const auto& row : result.Rows)
            if (row.Code == 142 || row.Code == 143) rows.push_back(row.Caption + "|" + row.Value + (row.Failed ? "|KO" : ""));
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(ConditionCheck, RowZeroAndTheFailedOnlyView) {
    Check check("1X2");
    // The forecast counts matches from 0, unlike the winning bits. Match 1 is covered by 1X and
    // match 3 by the triple, match 2 is missed, so row 0 shows 2 and is marked without being
    // failed.
    check.system->Forecast[0] = core::ForecastCode::OneDraw;
    check.system->Forecast[1] = core::ForecastCode::One;  // misses the X
    check.system->Forecast[2] = core::ForecastCode::Triple;
    auto result = check.Run();
    ASSERT_EQ(result.Rows.size(), 1u) << "no condition: row 0 alone";
    EXPECT_EQ(result.Rows[0].Caption, "Pronostico");
    EXPECT_EQ(result.Rows[0].Value, " 2");
    EXPECT_TRUE(result.Rows[0].Marked);
    EXPECT_FALSE(result.Rows[0].Failed);

    // All cells are 0, so the count of one "1" is rejected, while slot 10 on the next line accepts
    // its value. That gives the view one row to keep and two to drop.
    check.Slot(8, 1, 1, 3, 0);
    check.Slot(10, 1, 1, 3);
    check.system->ConditionActive[6] = 1;  // active without a row writer: an empty row with its code
    result = check.Run();
    ASSERT_EQ(result.Rows.size(), 4u);
    EXPECT_EQ(result.Rows[1].Code, 6);
    EXPECT_TRUE(result.Rows[1].Caption.empty());
    const auto view = core::Spoglio::FailedRowsOnly(result.Rows);
    // The view holds row 0, the failed slot 8 and an empty closing row. The empty row of code 6 is
    // not kept, as it would have come before slot 8.
    ASSERT_EQ(view.size(), 3u);
    EXPECT_EQ(view[1].Caption, "Segno 1");
    EXPECT_EQ(view[1].Code, 8);
    EXPECT_TRUE(view[1].Marked);
    EXPECT_FALSE(view[1].Failed) << "column 2 stays empty in this view";
    EXPECT_TRUE(view[2].Caption.empty());
    // With nothing failed the view still consists of row 0 and the closing row.
    EXPECT_EQ(core::Spoglio::FailedRowsOnly({result.Rows[0]}).size(), 2u);
}

TEST(ConditionCheck, MoreThanOneHundredFiftyRowsAreAllWritten) {
    Check check("1X21X21X21X21X");
    // Slots 6 and 7 are left out, so the loop switches on 95 conditions, each with its own row.
    for (int slot = 1; slot <= 97; ++slot)
        if (slot != 6 && slot != 7) check.Slot(slot, 1, 1, 14);
    for (int k = 1; k <= 15; ++k) {
        check.system->LinkActive[static_cast<std::size_t>(k)] = 1;
        check.system->PointFrameActive[static_cast<std::size_t>(k)] = 1;
    }
    check.system->ConditionActive[117] = 1;
    const auto result = check.Run();
    // Adds up as row 0, 95 slots, one row for condition 117, fifteen links with their two total
    // rows, and fifteen frames with their one total row: 130.
    EXPECT_EQ(result.Rows.size(), 1u + 95u + 1u + 17u + 16u + 0u);
    check.Slot(120, 1, 1, 14);
    check.system->ConditionActive[121] = check.system->ConditionActive[122] = check.system->ConditionActive[123] = 1;
    for (int k = 1; k <= 20; ++k) check.system->ConditionActive[static_cast<std::size_t>(127 + k % 4)] = 1;
    const auto more = check.Run();
    EXPECT_GT(more.Rows.size(), 131u);
    // The total row of the frames has to stay last however many condition rows come before it,
    // which also shows that the list was not cut short.
    EXPECT_EQ(more.Rows.back().Caption, "Link Punti Sbagliati");
}

TEST(ConditionCheck, CompositeRowsAgreeWithTheEngineTests) {
    Check check("1X11X1121X111");
    auto& s = *check.system;
    // Matrices: one single-cell matrix "1" over the whole column.
    s.MatrixRowKinds[0] = 1;
    // Entry 0 holds how many matrix rows are in use and the entries after it describe each one.
    // The personal formulas below follow the same layout with a count of 2.
    s.MatrixRowKinds[1] = 1;
    s.SignMatrices[1][1] = 1;
    check.Slot(150, 1, 1, 13, 0);
    s.ConditionTable[150][1] = 1;  // the one matrix found is accepted
    // Two personal formulas: "X" and "2".
    s.PersonalFormulaKinds[0] = 2;
    s.PersonalFormulaKinds[1] = s.PersonalFormulaKinds[2] = 1;
    // Patterns use the sign bits, so 2 is X and 4 is "2". The column has X on matches 2, 5 and 10
    // and "2" on match 8, hence the values 3 and 1.
    s.PersonalFormulaPatterns[1][1] = 2;
    s.PersonalFormulaPatterns[2][1] = 4;
    s.ConditionActive[106] = 1;
    for (int k = 1; k <= 2; ++k) {
        // Each formula has its own condition row, 100 plus its number, with verdicts and window
        // laid out as for a slot. Only a count of 1 is accepted, so the three X fail and the
        // single "2" passes.
        auto& row = s.ConditionTable[static_cast<std::size_t>(100 + k)];
        row[15] = 1, row[16] = 1, row[17] = 13;
        row[1] = 1;  // one occurrence accepted
    }
    s.TopFivePlusFiveActive = 1;
    const auto result = check.Run();

    core::EvaluatorRegisters r;
    r.MatchCount = 13;
    for (int m = 1; m <= 13; ++m) r.ColumnSingles[static_cast<std::size_t>(m)] = check.input.WinningBits[static_cast<std::size_t>(m)];
    core::Multiuso::BuildSignGroups(r);
    // Asks the engine for the same measure, so the 1 expected in the matrices row rests on the
    // engine and not only on a literal.
    const int32_t matrices = core::CondizioniSvil::TestMatrices(r, core::CompileMatrices(s)).ConditionMeasure;
    EXPECT_EQ(matrices, 1);

    std::vector<std::string> rows;
    for (std::size_t i = 1; i < result.Rows.size(); ++i)
        rows.push_back(std::to_string(result.Rows[i].Code) + "|" + result.Rows[i].Caption + "|" + result.Rows[i].Value +
                       (result.Rows[i].Failed ? "|KO" : ""));
    // The order matters: both formula rows share code 106, and the row of code 149 comes after
    // that of code 150.
    const std::vector<std::string> expected = {
        "106|Formule personali N° 1| 3|KO",
        "106|Formule personali N° 2| 1",
        "150|Matrici| 1",
        "149|Top 5|OK",
    };
    EXPECT_EQ(rows, expected);
}

// Without a matrix row in use the slot's row keeps "OK" and the count of 0 goes on the row below,
// which opens the matrices editor too.
TEST(ConditionCheck, MatricesWithoutRowsPutTheirResultOnTheNextRow) {
    Check check("1X11X1121X111");
    auto& s = *check.system;
    check.Slot(150, 1, 1, 13, 0);  // cell 0 rejects
    std::vector<std::string> rows;
    // The range is a member of the result Run returns; binding the loop to it keeps the whole
    // temporary alive until the loop ends.
    for (const auto& row : check.Run().Rows)
        if (row.Code == 150) rows.push_back(row.Caption + "|" + row.Value + (row.Failed ? "|KO" : ""));
    EXPECT_EQ(rows, (std::vector<std::string>{"Matrici|OK", "Matrici| 0|KO"}));
    s.MatrixRowKinds[0] = 1;
    s.MatrixRowKinds[1] = 1;
    // Changes the cell to X. The column has three X and the row still shows 1: it counts the
    // matrices found, not how often they occur.
    s.SignMatrices[1][1] = 2;
    rows.clear();
    for (const auto& row : check.Run().Rows)
        if (row.Code == 150) rows.push_back(row.Caption + "|" + row.Value);
    EXPECT_EQ(rows, (std::vector<std::string>{"Matrici| 1"}));
}

// The whole-column kinds read the expansion's own measures: sign figures, team points, Futuro
// ranks from the rank lists, the picchetto order; recoveries go to their kind's level.
TEST(ConditionCheck, WholeColumnRowsJudgeAsTheExpansionDoes) {
    Check check("11111XXXX2222");
    auto& s = *check.system;
    for (int kind : {101, 102, 103, 104, 111, 112, 115, 116, 125}) s.ConditionActive[static_cast<std::size_t>(kind)] = 1;
    s.TeamPointsColumnCount = 2;
    s.TeamPointsMarks[1][1] = 1;  // home team of match 1 wins: 2 points, accepted
    s.TeamPointsAccepted[1][2] = 1;
    s.TeamPointsMarks[2][6] = 2;  // away team of match 6 draws: 1 point, rejected
    s.TeamPointsAccepted[2][2] = 1;
    s.LinkActive[1] = 1;
    s.LinkConditions[1][152] = 1;
    s.LinkErrorLimits[1][1] = 5;
    s.WrongLinksMax = s.LinkTotalErrorsMax = 5;
    s.ExcludedFormulas = {{0, 0, 0, 0}, {1, 5, 4, 0}};
    s.ExcludedFormulaCount = 1;
    // The sign index starts at 0 for "1", so 1 stands for X, as the SubIndex check at the end
    // confirms. The row of "1" has no cell set and is still expected to hold.
    s.DifferentiatedRunCells[1][4][4] = 1;  // four X in a run of four: accepted
    // A list maps rank to code and index 0 is a filler. Codes are the sign bits written as digits:
    // matches 1 to 3 give 111, found at rank 3, and matches 4 to 6 are 1, 1, X, written 112, at
    // rank 1. The sum row adds the two ranks to 4.
    check.environment.Ranks.FuturoLists[1] = {0, 222, 121, 111};
    check.environment.Ranks.FuturoLists[2] = {0, 112};
    s.FuturoCells1[3] = 2;  // rank 3 recovered on level 5
    s.ConditionLevels[111] = 5;
    s.LevelMaxima[5] = 9;
    s.FuturoCells2[2] = 1;  // rank 1 has no cell
    s.FuturoChoice1 = 1;
    s.FuturoChoice2 = 3;
    // With rank 1 for every sign, thirteen matches add up to 13, the one accepted cell.
    check.environment.PicchettoRanks.fill(1);
    s.PicchettoOrderCells[13] = 1;
    const auto result = check.Run();

    std::vector<std::string> rows;
    // Leaves out row 0 and the link and level rows, which the assertions on the counts cover
    // instead.
    for (const auto& row : result.Rows)
        if (row.Code > 0 && (row.Code < 142 || row.Code == 147))
            rows.push_back(std::to_string(row.Code) + "|" + row.Caption + "|" + row.Value + (row.Failed ? "|KO" : ""));
    const std::vector<std::string> expected = {
        "101|Punti squadra| 2",
        "101|Punti squadra N° 2| 1|KO",
        "102|Formule Escluse| 5 4 4|KO",
        "103|Cons. diff. segno 1 (Quantita 5)| 5",
        "104|Cons. diff. segno x (Quantita 4)| 4",
        "111|Futuro 1° terzina| 3",
        "112|Futuro 2° terzina| 1|KO",
        "115|Futuro somma totale| 4|KO",
        "116|Ordinamento Picchetto| 13",
        "147|Futuro 2|",
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(result.LevelRecoveryCounts[5], 1);
    EXPECT_EQ(result.LinkErrorCounts[1], 1) << "team-points column 2 charges link entry 152";
    EXPECT_EQ(RowOf(result, 104)->SubIndex, 1);
}

// A match without a winning sign counts as a "2" in the figures of the whole column: its picchetto
// rank and percentage, and the count and runs of "2". The column with the "2" entered shows the same.
TEST(ConditionCheck, AMatchWithoutAWinningSignCountsAsTwoInTheColumnFigures) {
    for (const char* column : {"1111111111122", "111111111112-"}) {
        SCOPED_TRACE(column);
        Check check(column);
        auto& s = *check.system;
        for (int kind : {105, 109, 116}) s.ConditionActive[static_cast<std::size_t>(kind)] = 1;
        auto& ranks = check.environment.PicchettoRanks;
        // Numbering the entries by their own index makes the sum traceable. Match m has three
        // entries, 3m - 2 for "1" and 3m for "2": matches 1 to 11 give 198 - 22 = 176, and 36 + 39
        // brings the total to 251.
        for (std::size_t e = 1; e < ranks.size(); ++e) ranks[e] = static_cast<uint8_t>(e);
        check.environment.Ranks.SignOrder[13] = {1, 2, 4};
        // These values count matches from 0, so index 12 is match 13, while the sign order above
        // uses 13. The order 1, 2, 4 puts "2" in third place, which takes the third value, 20.
        check.environment.PicchettoTable.PicchettoValues[12] = {50, 30, 20};  // "2" is match 13's surprise
        s.PicchettoOrderCells[251] = 1;  // eleven "1" (176), then "2" on matches 12 and 13 (36 + 39)
        s.PicchettoSumTable[3][20] = 1;
        s.DifferentiatedRunCells[2][2][2] = 1;  // two "2" in a run of two
        const auto result = check.Run();
        std::vector<std::string> rows;
        for (std::size_t i = 1; i < result.Rows.size(); ++i)
            rows.push_back(result.Rows[i].Caption + "|" + result.Rows[i].Value + (result.Rows[i].Failed ? "|KO" : ""));
        const std::vector<std::string> expected = {"Cons. diff. segno 2 (Quantita 2)| 2", "Picchetto somma sorpresa| 20",
                                                   "Ordinamento Picchetto| 251"};
        EXPECT_EQ(rows, expected);
    }
}

// "CF" earns its 2 on a match the winning column has no result for, as the expansion scores it:
// a column of only "CF" marks scores two a match, void or not.
TEST(ConditionCheck, TeamPointsOfBothTeamsScoreAMatchWithoutAResult) {
    Check check("1111-11111111");
    auto& s = *check.system;
    s.ConditionActive[101] = 1;
    s.TeamPointsColumnCount = 1;
    // Match 5 has no result and match 6 does. Each adds 2, for the accepted 4; if the void match
    // were skipped the total would be 2, whose cell is unset.
    s.TeamPointsMarks[1][5] = 3;
    s.TeamPointsMarks[1][6] = 3;
    s.TeamPointsAccepted[1][4] = 1;
    const auto result = check.Run();
    const ConditionCheckRow* row = RowOf(result, 101);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Value, " 4");
    EXPECT_FALSE(row->Failed);
}

TEST(ConditionCheck, FilterColumnsWriteOnlyTheirFailures) {
    Check check("1X2");
    auto& s = *check.system;
    s.ConditionActive[100] = 1;
    s.FilterColumnCount = 2;
    // Sizes the tables to the two filter columns plus the unused entry 0, which has to happen
    // before the entries below are written.
    for (auto* v : {&s.FilterColumns, &s.FilterColumnPointsAccepted, &s.FilterColumnRunsAccepted}) v->assign(3, {});
    s.FilterColumnValueLevels.assign(3, {});
    // Filter columns number the signs 1, 2, 3, unlike the winning bits 1, 2, 4. All three matches
    // are covered, and since only 2 points are accepted the score of 3 fails.
    s.FilterColumns[1] = {0, 1, 2, 3};  // covers every winning sign: 3 points, run of 3
    s.FilterColumnPointsAccepted[1][2] = 1;
    s.FilterColumns[2] = {0, 7};  // "1x2" on match 1 only: judged on its run of 1, a recovery
    s.FilterColumnRunsAccepted[2][1] = 2;
    s.FilterColumnValueLevels[2][1][1] = 7;
    s.LevelMaxima[7] = 5;  // the level's upper bound
    s.EqualPointsTable2.fill(11111);
    s.EqualPointsTable4.fill(11111);
    // The filter columns score 3 and 1, so none has 0 points, and the count of 0 falls short of
    // the 2 demanded here.
    s.EqualPointsTable1[0] = 2;  // at least two filter columns with 0 points

    auto result = check.Run();
    std::vector<std::string> rows;
    for (std::size_t i = 1; i < result.Rows.size(); ++i)
        rows.push_back(std::to_string(result.Rows[i].Code) + "|" + result.Rows[i].Caption + "|" + result.Rows[i].Value +
                       (result.Rows[i].Failed ? "|KO" : ""));
    // The second filter column has no row, because a recovery is not a failure; it appears only in
    // the tally of level 7, labelled G.
    const std::vector<std::string> expected = {"100|Colonne filtro N° 1| 3|KO", "100|Col. Filtro Somma Punti 0| 0|KO", "146|Livello G | 1"};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(result.LevelRecoveryCounts[7], 1);

    s.EqualPointsTable1[0] = 0;
    s.FilterColumnPointsAccepted[1][3] = 1;
    result = check.Run();
    // With no failure left, one row with "OK" stands for all the filter columns. The third row is
    // the level's, since the recovery is still counted.
    ASSERT_EQ(result.Rows.size(), 3u);
    EXPECT_EQ(result.Rows[1].Caption + result.Rows[1].Value, "Colonne filtroOK");
}

TEST(ConditionCheck, AndOrBoxesScoreAMissingSignAsTwoAndLeaveTheLimitsAlone) {
    Check check("-1X");  // match 1 has no winning sign
    auto& s = *check.system;
    s.ConditionActive[126] = 1;
    s.QuadroActive[1] = 1;
    s.QuadroLogic[1] = 1;  // AND
    s.QuadroColumnCount[1] = 1;
    s.QuadroColumns[1].assign(2, {});
    s.QuadroColumns[1][1][1] = 3;  // "2" on match 1
    // Makes sure box 1 has an entry for its accepted points before Run reads it, and leaves a
    // table that is already large enough as it is.
    if (s.QuadroPointsAccepted.size() < 2) s.QuadroPointsAccepted.resize(21);
    s.QuadroPointsMin[1] = 1;  // maxima left at 0: no limit
    auto result = check.Run();
    ASSERT_EQ(result.Rows.size(), 2u);
    EXPECT_EQ(result.Rows[1].Caption, "Quadri And Or");
    EXPECT_EQ(result.Rows[1].Value, "OK");
    // A maximum of 0 means no limit, and the check must not write a substitute into the system it
    // was given: these assertions would catch that.
    EXPECT_EQ(s.QuadroPointsMax[1], 0);
    EXPECT_EQ(s.QuadroGuessedMax[1], 0);

    // The box scores one point, from match 1 taken as "2", so raising the minimum from 1 to 2
    // turns the verdict.
    s.QuadroPointsMin[1] = 2;
    result = check.Run();
    EXPECT_EQ(result.Rows[1].Value, "Errore");
    EXPECT_TRUE(result.Rows[1].Failed);
}

// At 14 matches the windows and the last Futuro group reach match 14.
TEST(ConditionCheck, FourteenMatchesReachTheLastMatch) {
    Check check("11111XXXX2222X");
    auto& s = *check.system;
    check.Slot(13, 1, 1, 14);  // "Consecutivi Segno 2"
    // Starting the window at match 10 leaves out the X on matches 6 to 9, so the only X counted is
    // on match 14. A window ending at 13 would show 0.
    check.Slot(10, 1, 10, 14);
    s.ConditionActive[114] = 1;
    // Matches 10 to 14 are 2, 2, 2, 2, X, written 44442 in sign bits, which is rank 2 in this
    // list.
    check.environment.Ranks.FuturoLists[4] = {0, 11111, 44442};
    s.FuturoCells4[2] = 1;
    const auto result = check.Run();
    ASSERT_EQ(result.Rows.size(), 4u);
    EXPECT_EQ(result.Rows[1].Value, " 1") << "Segno X over matches 10 to 14";
    EXPECT_EQ(result.Rows[2].Value, " 4");
    EXPECT_EQ(result.Rows[3].Caption, "Futuro cinquina finale");
    EXPECT_EQ(result.Rows[3].Value, " 2");
    EXPECT_FALSE(result.Rows[3].Failed);

    // At 12 matches the last group is the triple of matches 10-12, ranked among 27 codes.
    Check twelve("111111111X21");
    twelve.system->ConditionActive[114] = 1;
    auto& list = twelve.environment.Ranks.FuturoLists[4];
    // Three matches with three signs each give 27 codes, and index 0 is a filler, hence 28
    // entries. Matches 10 to 12 are X, 2, 1, written 241 and placed at rank 5, while only rank 1
    // is accepted, so the row fails.
    list.assign(28, 111);
    list[5] = 241;
    twelve.system->FuturoCells4[1] = 1;
    const auto last = twelve.Run();
    ASSERT_EQ(last.Rows.size(), 2u);
    EXPECT_EQ(last.Rows[1].Value, " 5");
    EXPECT_TRUE(last.Rows[1].Failed);
}

// The pairing and rank-group rows show only the engine's verdict: empty when it holds, "Errore"
// when it fails; the rank groups open their own editor code.
TEST(ConditionCheck, PairingAndRankGroupRowsFollowTheEngineVerdict) {
    Check check("1X21X21X21X21");
    auto& s = *check.system;
    for (int kind : {135, 136, 142}) s.ConditionActive[static_cast<std::size_t>(kind)] = 1;
    s.PairingMembership[1][1] = s.PairingMembership[1][2] = 1;  // a pair over matches 1 and 2
    const auto result = check.Run();
    ASSERT_EQ(result.Rows.size(), 4u);

    core::EvaluatorRegisters r;
    r.MatchCount = 13;
    for (int m = 1; m <= 13; ++m) r.ColumnSingles[static_cast<std::size_t>(m)] = check.input.WinningBits[static_cast<std::size_t>(m)];
    core::Multiuso::BuildSignGroups(r);
    // The verdicts come from the engine on the same column and are not written as constants, so
    // the test holds whichever way the pair is judged, as long as the rows agree.
    const auto pairings = core::CompilePairings(s);
    const bool groupsHeld = core::CondizioniSvil::TestPairingGroups(r, pairings).Held();
    const bool sumsHeld = core::CondizioniSvil::TestPairingSums(r, pairings).Held();
    EXPECT_EQ(result.Rows[1].Caption, "Accoppiate Vrelcampionato");
    EXPECT_EQ(result.Rows[1].Value, groupsHeld ? "" : "Errore");
    EXPECT_EQ(result.Rows[1].Failed, !groupsHeld);
    EXPECT_EQ(result.Rows[2].Caption, "Colonne Tra Vrelcampionato");
    EXPECT_EQ(result.Rows[2].Failed, !sumsHeld);
    EXPECT_EQ(result.Rows[3].Caption, "Futuro 3");
    // Condition 142 was switched on, yet its row carries code 151, so this row cannot be looked up
    // by the number of its condition.
    EXPECT_EQ(result.Rows[3].Code, 151);
}

}  // namespace
