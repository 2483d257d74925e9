/*
 * Runs the editing session of the core::ColonneOr boxes through sign edits, validation, box
 * switching, deletion, closing, matrix files and imports, and checks the point statistics apart
 * from it. Session tests fill the boxes straight in the CurrentSystem first and then open a
 * Session on the same program. Edited signs reach the system through StoreGridIntoQuadro or an
 * accepted SwitchQuadro, while accepted points set in the system after opening are still seen by
 * Validate. Box cells hold codes 0 to 7, which differ from the SignBits that ToggleCell takes.
 * Columns, matches and boxes count from 1, points from 0.
 */
#include "core/conditions/ColonneOr.h"

#include <gtest/gtest.h>

#include "../app/TempProgram.h"
#include "core/app/Files.h"
#include "core/conditions/AndOrImports.h"
#include "core/conditions/AndOrStatistics.h"
#include "core/engine/CompositeTests.h"
#include "core/engine/Runner.h"
#include "core/system/CaricaSistema.h"

namespace {

namespace co = core::ColonneOr;
using core::SignBits;

// Box q of a program at `matches` matches holds `count` columns: column c plays "1" on match c
// and accepts 1 point.
struct OrFixture {
    // The reset comes before the match count, so it cannot overwrite the number the test asked
    // for.
    explicit OrFixture(int matches = 13) : temp("colonneor") {
        core::CaricaSistema::ResetSystem(system());
        system().MatchCount = matches;
    }
    // Bypasses the session, so call it before opening one on the same box. Logic 0 makes a box
    // with columns count as an OR box when the session closes; the default 1 does not.
    void Box(int q, int count, uint8_t active = 1, uint8_t logic = 1) {
        auto& s = system();
        s.QuadroColumnCount[q] = count;
        // One entry more than the count, because place 0 is unused and column c sits at index c.
        s.QuadroColumns[q].assign(static_cast<std::size_t>(count) + 1, co::Cells{});
        for (int c = 1; c <= count; ++c) {
            // Columns past the match count wrap round: with 13 matches, column 14 plays on (14 -
            // 1) % 13 + 1 = 1. This lets a box of 500 columns be filled without leaving the match
            // range.
            s.QuadroColumns[q][c][(c - 1) % s.MatchCount + 1] = 1;
            s.QuadroPointsAccepted[q][c][1] = 1;
        }
        s.QuadroActive[q] = active;
        s.QuadroLogic[q] = logic;
    }
    core::CurrentSystem& system() { return temp.program.system; }
    // Sessions write back into this program, so the fixture has to outlive them.
    vrel_test::TempProgram temp;
};

// Mind the argument order: ToggleCell takes match then column, cell takes column then match. So
// the toggle at (2, 3) is read back as cell(3, 2).
TEST(ColonneOrSession, SignsToggleInTheBoxCodesAndReachTheBoxOnStore) {
    OrFixture f;
    f.Box(1, 2);
    co::Session s(f.temp.program);
    EXPECT_EQ(s.count(), 2);
    EXPECT_EQ(s.cell(1, 1), 1);
    s.ToggleCell(1, 1, SignBits::Two);  // "1" + "2" is "12", code 5
    s.ToggleCell(2, 3, SignBits::Two);  // a new column: "2" is code 3, not SignBits 4
    EXPECT_EQ(s.cell(1, 1), 5);
    EXPECT_EQ(s.cell(3, 2), 3);
    EXPECT_EQ(s.count(), 3);
    s.StoreGridIntoQuadro();
    EXPECT_EQ(f.system().QuadroColumnCount[1], 3);
    // The system is indexed box, column, match, and holds the same code the session showed.
    EXPECT_EQ(f.system().QuadroColumns[1][3][2], 3);
    // Taking the only sign away empties the column again.
    s.ToggleCell(2, 3, SignBits::Two);
    EXPECT_EQ(s.count(), 2);
}

TEST(ColonneOrSession, ValidationNamesTheFirstFaultyColumn) {
    OrFixture f;
    f.Box(1, 3);
    struct Case {
        const char* what;
        // An edit gets the session and the system, because signs are toggled through the one and
        // points are set directly in the other.
        void (*edit)(co::Session&, core::CurrentSystem&);
        co::Problem problem;
        int column;
    };
    const Case cases[] = {
        {"valid", [](co::Session&, core::CurrentSystem&) {}, co::Problem::None, 0},
        {"signs without points", [](co::Session& s, core::CurrentSystem&) { s.ToggleCell(1, 4, SignBits::One); }, co::Problem::NoPoints, 4},
        {"points without signs", [](co::Session&, core::CurrentSystem& sys) { sys.QuadroPointsAccepted[1][4][0] = 1; }, co::Problem::NoSigns, 4},
        {"points above the match count are none",
         [](co::Session& s, core::CurrentSystem& sys) {
             s.ToggleCell(1, 4, SignBits::One);
             // With 13 matches a column cannot score 14, so this point does not count and the
             // column is reported as having none.
             sys.QuadroPointsAccepted[1][4][14] = 1;
         },
         co::Problem::NoPoints, 4},
        {"gap", [](co::Session& s, core::CurrentSystem& sys) {
             // Column 5 is complete in itself, with a sign and a point. The fault is reported at
             // 4, the empty place before it, not at 5.
             s.ToggleCell(1, 5, SignBits::One);
             sys.QuadroPointsAccepted[1][5][2] = 1;
         },
         co::Problem::Gap, 4},
    };
    for (const auto& c : cases) {
        co::Session s(f.temp.program);
        c.edit(s, f.system());
        const auto v = s.Validate();
        EXPECT_EQ(v.problem, c.problem) << c.what;
        EXPECT_EQ(v.column, c.column) << c.what;
        // Takes the points written to the system back out; otherwise column 4 would carry them
        // into the next case.
        s.Restore();
    }
}

TEST(ColonneOrSession, SwitchStoresTheBoxLeftAndRefusesAFaultyOne) {
    OrFixture f;
    f.Box(1, 1);
    f.Box(2, 4, 0);
    co::Session s(f.temp.program);
    s.ToggleCell(1, 2, SignBits::Draw);  // no points yet
    // The refusal happens before anything moves: the session stays on box 1 with its edit, so the
    // fault can be mended and the switch tried again.
    EXPECT_EQ(s.SwitchQuadro(2).problem, co::Problem::NoPoints);
    EXPECT_EQ(s.activeQuadro(), 1);
    // Accepting 0 points is enough to make column 2 valid, so the same switch now goes through and
    // stores box 1 with two columns.
    s.toggleAccepted(2, 0);
    EXPECT_EQ(s.SwitchQuadro(2).problem, co::Problem::None);
    EXPECT_EQ(f.system().QuadroColumnCount[1], 2);
    EXPECT_EQ(s.activeQuadro(), 2);
    EXPECT_EQ(s.count(), 4);
    EXPECT_EQ(f.system().QuadroActive[2], 0);  // a box with columns keeps its activation
    EXPECT_EQ(s.SwitchQuadro(3).problem, co::Problem::None);
    EXPECT_EQ(f.system().QuadroActive[3], 1);  // entering an empty box switches it on
}

TEST(ColonneOrSession, DeleteMovesColumnsWithTheirPoints) {
    OrFixture f;
    f.Box(1, co::kMaxColumns);
    // Point 9 marks column 4 apart from its neighbours, which accept just point 1, so the move can
    // be recognised afterwards.
    f.system().QuadroPointsAccepted[1][4][9] = 1;
    co::Session s(f.temp.program);
    // Takes out the single column 3, as the count below shows.
    s.deleteColumns(3, 3);
    EXPECT_EQ(s.cell(3, 4), 1);  // column 4 moved to place 3 with its points
    EXPECT_EQ(s.accepted(3, 9), 1);
    EXPECT_EQ(s.count(), co::kMaxColumns - 1);
    // In a full box nothing moves into the last place, so it must be emptied explicitly, signs and
    // points alike. Otherwise the old last column would be there twice.
    EXPECT_FALSE(s.hasSigns(co::kMaxColumns));
    EXPECT_EQ(s.accepted(co::kMaxColumns, 1), 0);
}

// Boxes 1 and 2 have columns and logic 0, so they are the two OR boxes. Box 3 has logic 1, and box
// 4 is empty and does not count although its logic is 0.
TEST(ColonneOrClose, TidyTurnsOffEmptyBoxesAndChecksTheOrCounts) {
    OrFixture f;
    f.Box(1, 2, 1, 0);
    f.Box(2, 2, 1, 0);
    f.Box(3, 2, 1, 1);
    f.system().QuadroActive[4] = 1;  // empty: off, and no OR box
    f.system().QuadroLogic[4] = 0;
    // With two OR boxes at most 2 can be guessed, so an accepted count of 5 cannot be met and does
    // not help the check to pass.
    f.system().QuadriToGuessAccepted[5] = 1;
    co::Session s(f.temp.program);
    auto check = s.TidyOnClose();
    EXPECT_EQ(check.orQuadri, 2);
    EXPECT_FALSE(check.ok);  // none of 0..2 accepted
    EXPECT_EQ(f.system().QuadroActive[4], 0);
    EXPECT_EQ(f.system().QuadriToGuessAccepted[5], 0);  // cleared above the OR boxes
    // The condition is switched on by the boxes that remain active, even though the check on the
    // counts has just failed.
    EXPECT_EQ(f.system().ConditionActive[co::kCondition], 1);
    // Accepting the count 2, which lies within 0..2, is all that the second close needs to pass.
    s.ToggleQuadriToGuess(2);
    EXPECT_TRUE(s.TidyOnClose().ok);

    OrFixture g;
    // An active box with no columns: there is no OR box left, so the check passes without an
    // accepted count and the condition goes off.
    g.Box(1, 0);
    co::Session t(g.temp.program);
    check = t.TidyOnClose();
    EXPECT_TRUE(check.ok);
    EXPECT_EQ(g.system().ConditionActive[co::kCondition], 0);
}

TEST(ColonneOrClose, RestorePutsBackTheOpeningStateWithTheConditionFlag) {
    OrFixture f;
    f.Box(1, 2);
    // Set before the session opens, so the 0 belongs to the restore point even though box 1 is
    // active and has columns.
    f.system().ConditionActive[co::kCondition] = 0;
    co::Session s(f.temp.program);
    s.ToggleCell(1, 3, SignBits::One);
    s.toggleAccepted(3, 4);
    s.SetLimit(3, 7);
    // The switch stores the edited box 1 in the system, so Restore has real changes to undo there.
    // Column 3 has both a sign and a point, otherwise the switch would be refused.
    ASSERT_EQ(s.SwitchQuadro(2).problem, co::Problem::None);
    (void)s.TidyOnClose();  // a refused "OK" already rewrote the activation
    s.Restore();
    EXPECT_EQ(f.system().QuadroColumnCount[1], 2);
    EXPECT_EQ(f.system().QuadroPointsAccepted[1][3][4], 0);
    EXPECT_EQ(f.system().QuadroPointsMax[1], 0);
    EXPECT_EQ(f.system().ConditionActive[co::kCondition], 0);
    // Restore brings back the contents but not the selection: the session stays on box 2.
    EXPECT_EQ(s.activeQuadro(), 2);
    // The restore point is on disk too, in the system file's layout.
    ASSERT_TRUE(s.SaveSnapshotFile());
    const auto text = core::files::ReadText(f.temp.program.PathOf("andor/AndOr.txt"), core::files::ReadBounds::SmallState);
    ASSERT_TRUE(text.has_value());
    EXPECT_FALSE(text->empty());
}

TEST(ColonneOrMatrixFile, SavesTheSignedColumnsAndLoadsThemWhole) {
    // Four matches keep the records short: a header with one digit per match, then four lines of
    // numbers, five lines a column.
    OrFixture f(4);
    co::Session s(f.temp.program);
    s.ToggleCell(1, 1, SignBits::Two);
    s.toggleAccepted(1, 1);
    s.toggleAccepted(1, 2);
    s.ToggleCell(4, 3, SignBits::Draw);  // column 2 left empty: the gap writes nothing
    s.toggleAccepted(3, 0);
    // Fifteen fields of three characters, for points 0 to 14. The ones in the second and third
    // fields are points 1 and 2, accepted for column 1.
    const std::string lines = " 0  1  1  0  0  0  0  0  0  0  0  0  0  0  0 ";
    const std::string zeros = " 0  0  0  0  0  0  0  0  0  0  0  0  0  0  0 ";
    // The header digits are box codes: "3000" is a "2" on match 1, and "0002" the draw on match 4.
    // Accepted points go on the first line after the header.
    EXPECT_EQ(s.MatrixFileText(), "3000\r\n" + lines + "\r\n" + zeros + "\r\n" + zeros + "\r\n" + zeros + "\r\n" + "0002\r\n" +
                                      " 1" + zeros.substr(2) + "\r\n" + zeros + "\r\n" + zeros + "\r\n" + zeros + "\r\n");
    const auto file = f.temp.program.PathOf("andor/due.car");
    ASSERT_TRUE(s.SaveMatrixFile(file));
    // Loaded after the last column holding a sign, never over it.
    auto out = s.LoadMatrixFile(file);
    EXPECT_EQ(out.kind, co::LoadOutcome::Kind::Loaded);
    // The last signed column is 3 and the file has two records, so 3 + 2 = 5. The gap is not
    // rebuilt: what was column 3 arrives as column 5, right behind column 4.
    EXPECT_EQ(out.total, 5);
    EXPECT_EQ(s.cell(4, 1), 3);
    EXPECT_EQ(s.cell(5, 4), 2);
    EXPECT_EQ(s.accepted(4, 2), 1);
    EXPECT_EQ(s.cell(3, 4), 2);
}

TEST(ColonneOrMatrixFile, RefusedAndDamagedFilesLeaveTheBoxAsItWas) {
    OrFixture f(4);
    f.Box(1, 2);
    co::Session s(f.temp.program);
    const std::string zeros = " 0  0  0  0  0  0  0  0  0  0  0  0  0  0  0 \r\n";
    // The value 2 stands at points 0 and 6, one inside the range of four matches and one above it,
    // to show below how each is taken.
    const std::string good = "1204\r\n 2  0  0  0  0  0  2  0  0  0  0  0  0  0  0 \r\n" + zeros + zeros + zeros;
    const auto file = f.temp.program.PathOf("andor/m.cac");
    std::string text;
    // Three good records come before the one with a letter in a number field. Nothing may be
    // written until the whole file has been read, or these three would stay in the box.
    for (int i = 0; i < 3; ++i) text += good;
    text += "1111\r\n 1  1  A  0  0  0  0  0  0  0  0  0  0  0  0 \r\n" + zeros + zeros + zeros;
    ASSERT_TRUE(core::files::WriteAtomic(file, text));
    EXPECT_EQ(s.LoadMatrixFile(file).kind, co::LoadOutcome::Kind::Damaged);
    EXPECT_EQ(s.count(), 2);
    EXPECT_FALSE(s.hasSigns(3));
    // A file that does not exist gives the same outcome as a damaged one.
    EXPECT_EQ(s.LoadMatrixFile(f.temp.program.PathOf("andor/none.car")).kind, co::LoadOutcome::Kind::Damaged);
    // A last record without its fifth line is not counted; a recovery value counts as accepted
    // up to the match count and stays as read above it.
    ASSERT_TRUE(core::files::WriteAtomic(file, good + "1111\r\n" + zeros));
    auto out = s.LoadMatrixFile(file);
    EXPECT_EQ(out.added, 1);
    EXPECT_EQ(s.cell(3, 4), 4);
    EXPECT_EQ(s.accepted(3, 0), 1);
    EXPECT_EQ(s.accepted(3, 6), 2);
    // 498 columns and three more pass the box's 500.
    OrFixture g(4);
    // 498 + 3 = 501 is one over the limit. The outcome reports the total that would have been
    // needed, and none of the three columns is added, not even the two that would fit.
    g.Box(1, 498);
    co::Session t(g.temp.program);
    const auto three = g.temp.program.PathOf("andor/t.car");
    ASSERT_TRUE(core::files::WriteAtomic(three, good + good + good));
    out = t.LoadMatrixFile(three);
    EXPECT_EQ(out.kind, co::LoadOutcome::Kind::TooMany);
    EXPECT_EQ(out.total, 501);
    EXPECT_EQ(t.count(), 498);
}

// ---- statistics of a filter column

TEST(ColonneOrStatistics, PointsAreCountedAsTheBoxTestCountsThem) {
    OrFixture f(14);
    auto& sys = f.system();
    // One filter column with every box code, "1x2" and the empty box among them.
    co::Cells cells{0, 7, 0, 1, 2, 3, 4, 5, 6, 7, 7, 1, 3, 6, 0};
    sys.QuadroColumnCount[1] = 1;
    sys.QuadroColumns[1].assign(2, cells);
    sys.QuadroActive[1] = 1;
    sys.QuadroLogic[1] = 1;
    sys.QuadroGuessedMax[1] = 10000;
    sys.QuadroPointsMax[1] = 10000;
    // The plan is compiled from the system as it stands, so the box must be complete before this
    // line.
    const auto plan = core::CompileQuadri(sys, core::BuildQuadriList(sys));
    const auto measure = co::PointsMeasure(cells, 14);
    core::EvaluatorRegisters r = core::ColumnContextFor(f.temp.program.system, f.temp.program.tables);
    for (const char* column : {"11111111111111", "xxxxxxxxxxxxxx", "22222222222222", "1x21x21x21x21x", "2x12x12x12x12x"}) {
        // The registers hold sign bits, 1, 2 and 4, not box codes: a "2" is 4 here but 3 in a
        // cell.
        for (int m = 1; m <= 14; ++m) r.ColumnSingles[m] = column[m - 1] == '1' ? 1 : column[m - 1] == 'x' ? 2 : 4;
        // A count of points is never negative, so if TestQuadri left the register alone the
        // comparison would fail.
        r.ConditionMeasure = -1;
        core::CondizioniSvil::TestQuadri(r, plan);
        EXPECT_EQ(measure(r), r.ConditionMeasure) << column;
    }
    // "1x2" everywhere scores MatchCount; an archive match without a result scores nothing.
    co::Cells all{};
    all.fill(7);
    // The last four matches have no result, so even a column that accepts any sign scores 10, not
    // 14.
    for (int m = 1; m <= 14; ++m) r.ColumnSingles[m] = m <= 10 ? 1 : 0;
    EXPECT_EQ(co::PointsMeasure(all, 14)(r), 10);
}

TEST(ColonneOrStatistics, SystemAndArchiveTablesShowTheFourteenthValue) {
    OrFixture f(14);
    auto& sys = f.system();
    // Three columns: all "1", all "1" but the last match, all "2".
    sys.SystemColumns.Redim(14, 0);
    std::array<uint8_t, 14> ones{}, lastDraw{}, twos{};
    ones.fill(1);
    lastDraw.fill(1);
    // These arrays count from 0, so index 13 is match 14, while the cells below count from 1.
    lastDraw[13] = 2;
    twos.fill(4);
    for (const auto& c : {ones, lastDraw, twos}) sys.SystemColumns.AppendColumn(c);
    // Set by hand, apart from the columns appended above; the frequencies below are worked out
    // over these three.
    sys.SystemColumnCount = 3;
    co::Cells cells{};
    for (int m = 1; m <= 14; ++m) cells[m] = 1;  // "1" on every match
    const auto rows = co::SystemStatistics(f.temp.program, cells);
    // One row for each score from 0 to 14. The size is asserted because the rows are indexed next.
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows[14].outings, "1");
    EXPECT_EQ(rows[13].outings, "1");
    EXPECT_EQ(rows[0].outings, "1");
    // Against a filter of all "1" the three columns score 14, 13 and 0. Each score comes out once,
    // so its frequency is 3 / 1; a score that never comes out shows "0,00" instead of dividing by
    // zero.
    EXPECT_EQ(rows[0].frequency, "3,00");
    EXPECT_EQ(rows[5].frequency, "0,00");
    EXPECT_TRUE(rows[5].delay.empty());
    EXPECT_EQ(co::StatisticsRowCount(13), 14);

    // The archive: four contests, the fourteenth sign read from the line.
    std::string text;
    // The contests score 14, 13, 14 and 0 against the filter. The second differs from the first in
    // the last sign alone, so dropping the fourteenth sign would give 13 points in both.
    const char* signs[4] = {"11111111111111", "11111111111112", "11111111111111", "22222222222222"};
    for (int i = 0; i < 4; ++i) text += std::to_string(i + 1) + "   01-01-2020 " + signs[i] + "  \r\n";
    f.temp.Write("enal/archivio2.cn2", text);
    f.temp.program.tables.ArchiveContestCount = 4;
    const auto archive = co::ArchiveStatistics(f.temp.program, cells);
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->size(), 15u);
    // Fourteen points come out in contests 1 and 3, so the frequency is 4 / 2 = 2,00. One contest
    // has passed since the last time, and one lay between the two.
    EXPECT_EQ((*archive)[14].outings, "2");
    EXPECT_EQ((*archive)[14].frequency, "2,00");
    EXPECT_EQ((*archive)[14].delay, "1");
    EXPECT_EQ((*archive)[14].longest, "1");
    EXPECT_EQ((*archive)[14].cycle, "0,50");
    EXPECT_EQ((*archive)[0].delay, "0");  // seen in the last contest
    EXPECT_EQ((*archive)[7].delay, "4");  // never seen: the whole selection
    EXPECT_EQ((*archive)[7].longest, "0");
    EXPECT_EQ((*archive)[7].cycle, "0,00");
    // With no contests and no file the result is empty, not a table of zeros.
    f.temp.program.tables.ArchiveContestCount = 0;
    std::filesystem::remove(f.temp.program.PathOf("enal/archivio2.cn2"));
    EXPECT_FALSE(co::ArchiveStatistics(f.temp.program, cells));
}

TEST(ColonneOrStatistics, CountRowsCutTheRatioToFourCharacters) {
    const std::vector<int32_t> counts{0, 2, 50, 3};
    // The total of 25 is divided by each count and the text cut, not rounded, to four characters:
    // 25 / 2 is "12,5" and 25 / 3 is "8,33". Rows past the end of the counts read as 0.
    const auto rows = co::CountRows(counts, 25, 14);
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[0].frequency, "0,00");
    EXPECT_EQ(rows[1].frequency, "12,5");
    EXPECT_EQ(rows[2].frequency, "0,50");
    EXPECT_EQ(rows[3].frequency, "8,33");
    EXPECT_EQ(rows[13].outings, "0");
}

// ---- presets and personal reduced systems

TEST(ColonneOrImports, PresetColumnsFollowTheLeadingOnesWithFreshPoints) {
    OrFixture f(13);
    f.Box(1, 3);
    co::Session s(f.temp.program);
    // A stale point at the place of the second new column, and a sign after a gap.
    s.toggleAccepted(5, 0);
    // Column 6 has a sign while 4 and 5 are empty, so the three leading columns end at 3 and the
    // presets go to places 4 and 5.
    s.setCellAt(6, 2, 1);
    core::ExportPresets::Columns read;
    read.ok = true;
    read.cells.assign(2, {});
    read.points.assign(2, {});
    read.cells[0][1] = 3;  // "2"
    read.cells[1][1] = 7;
    read.points[0][4] = 1;
    read.points[1][2] = read.points[1][3] = 1;
    EXPECT_EQ(co::AppendPresetColumns(s, read), 2);
    EXPECT_EQ(s.cell(4, 1), 3);
    EXPECT_EQ(s.cell(5, 1), 7);
    EXPECT_EQ(s.accepted(4, 4), 1);
    // The stale point is cleared, not merged: column 5 accepts what the preset brought and no
    // longer 0.
    EXPECT_EQ(s.accepted(5, 0), 0);
    EXPECT_EQ(s.accepted(5, 3), 1);
    EXPECT_EQ(s.cell(6, 2), 1);  // a cell the export leaves alone keeps its sign
    // The count reaches to the last column with a sign, here column 6.
    EXPECT_EQ(s.count(), 6);
    // No room: nothing at all.
    OrFixture g(13);
    // 499 + 2 passes the 500 columns of a box, so the first preset is not added either, although
    // it would fit.
    g.Box(1, 499);
    co::Session t(g.temp.program);
    EXPECT_EQ(co::AppendPresetColumns(t, read), 0);
    EXPECT_EQ(t.count(), 499);
}

TEST(ColonneOrImports, PersonalReducedSystemsAreReadWholeBeforeAnyWrite) {
    using K = co::ReducedSystem::Kind;
    struct Case {
        const char* text;
        int matches;
        K kind;
        int length, columns;
    };
    // In these headers the second and third numbers add up to the length, 2 + 1 = 3 and 5 + 4 = 9,
    // and the fourth is the number of columns. A length of 9 is too long for 8 matches; 0 and 501
    // columns fall outside what a box can take.
    const Case cases[] = {
        {"4\r\n2\r\n1\r\n3\r\n1x2\r\n21\r\nxx1\r\n", 13, K::Read, 3, 3},
        {"4\r\n5\r\n4\r\n12\r\n", 8, K::TooLong, 9, 12},
        {"4\r\n2\r\n1\r\n0\r\n", 13, K::Ignored, 3, 0},
        {"4\r\n2\r\n1\r\n501\r\n", 13, K::Ignored, 3, 501},
        {"4\r\n2\r\n", 13, K::Ignored, 0, 0},           // a header cut short
        {"4\r\n2\r\nA\r\n3\r\n", 13, K::Damaged, 0, 0},   // no number
        {"4\r\n2\r\n1\r\n3\r\n1x2\r\n", 13, K::Damaged, 3, 3},  // rows missing
    };
    for (const auto& c : cases) {
        const auto r = co::ReadReducedSystem(std::string(c.text), c.matches);
        EXPECT_EQ(r.kind, c.kind) << c.text;
        EXPECT_EQ(r.length, c.length) << c.text;
        EXPECT_EQ(r.columns, c.columns) << c.text;
    }
    // No text at all counts as damaged, unlike a header cut short, which is ignored.
    EXPECT_EQ(co::ReadReducedSystem(std::nullopt, 13).kind, K::Damaged);

    OrFixture f(13);
    f.Box(1, 2);
    co::Session s(f.temp.program);
    const auto r = co::ReadReducedSystem(std::string(cases[0].text), 13);
    // The file has one row per match and one character per column, so it is turned on its side
    // here. Row "1x2" becomes match 1 of columns 3, 4 and 5, with codes 1, 2 and 3.
    co::WriteReducedSystem(s, r, 3);
    EXPECT_FALSE(s.recalculationPending);
    EXPECT_EQ(s.cell(3, 1), 1);
    EXPECT_EQ(s.cell(4, 1), 2);
    EXPECT_EQ(s.cell(5, 1), 3);
    EXPECT_EQ(s.cell(5, 2), 0);  // a row shorter than the columns
    EXPECT_EQ(s.cell(3, 3), 2);
    EXPECT_EQ(s.cell(3, 4), 0);  // rows past L stay empty
    EXPECT_EQ(s.count(), 5);
    EXPECT_EQ(s.accepted(3, 1), 0);
}

}  // namespace
