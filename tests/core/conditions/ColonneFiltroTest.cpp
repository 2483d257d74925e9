#include "core/conditions/ColonneFiltro.h"
#include "core/conditions/AndOrImports.h"
#include "core/forecast/ReducedInsert.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../app/TempProgram.h"

namespace {

namespace cf = core::ColonneFiltro;
using core::SignBits;

// A program with `count` filter columns: column c plays "1" on match c and accepts 1 point.
struct Fixture {
    explicit Fixture(int count, int matches = 13) : temp("colonnefiltro") {
        auto& s = temp.program.system;
        s.MatchCount = matches;
        s.FilterColumnCount = count;
        for (int c = 1; c <= count; ++c) {
            s.FilterColumns[c][(c - 1) % matches + 1] = 1;
            s.FilterColumnPointsAccepted[c][1] = 1;
        }
    }
    core::CurrentSystem& system() { return temp.program.system; }
    vrel_test::TempProgram temp;
};

TEST(ColonneFiltroCells, TextsCodesAndSignConversions) {
    EXPECT_EQ(cf::CellText(0), "");
    EXPECT_EQ(cf::CellText(3), "2  ");
    EXPECT_EQ(cf::CellText(7), "1x2");
    EXPECT_EQ(cf::CodeOfText(" x2 "), 6);
    EXPECT_EQ(cf::CodeOfText("1  "), 1);
    EXPECT_EQ(cf::CodeOfText(""), 0);
    EXPECT_FALSE(cf::CodeOfText("X").has_value());  // the grid writes a lower-case x only
    // SignBits 4 is "2", which the cells number 3.
    EXPECT_EQ(cf::CodeOfSigns(SignBits::Two), 3);
    EXPECT_EQ(cf::CodeOfSigns(SignBits::OneDraw), 4);
    EXPECT_EQ(cf::SignsOfCode(5), SignBits::OneTwo);
    const struct { uint8_t code; SignBits sign; uint8_t result; } toggles[] = {
        {0, SignBits::One, 1}, {1, SignBits::One, 0}, {5, SignBits::Draw, 7}, {7, SignBits::One, 6}, {2, SignBits::One, 4}};
    for (const auto& t : toggles) EXPECT_EQ(cf::ToggleSign(t.code, t.sign), t.result) << int(t.code);
}

TEST(ColonneFiltroSession, WritesLandInTheFirstFreeColumnAndTrimTheEnd) {
    Fixture f(3);
    cf::Session s(f.temp.program);
    EXPECT_EQ(s.WriteCell(2, 50, 1), 4);  // column 50 while 3 are in use: column 4
    EXPECT_EQ(s.count(), 4);
    EXPECT_EQ(s.cell(4, 2), 1);
    s.WriteCell(2, 4, 0);
    EXPECT_EQ(s.count(), 3);
    // Emptying the last column also drops the empty columns before it.
    s.WriteCell(3, 3, 0);
    s.WriteCell(2, 2, 0);
    EXPECT_EQ(s.count(), 1);
    // Space steps from the code last written in the row; "-" from nothing gives "1x2".
    EXPECT_EQ(s.cell(1, 5), 0);
    s.StepCell(5, 1, -1);
    EXPECT_EQ(s.cell(1, 5), 7);
    s.StepCell(5, 1, +1);
    EXPECT_EQ(s.cell(1, 5), 0);
    s.ToggleCell(5, 1, SignBits::Draw);
    s.ToggleCell(5, 1, SignBits::One);
    EXPECT_EQ(s.cell(1, 5), 4);
}

TEST(ColonneFiltroSession, InsertAndDeleteMoveEveryTable) {
    Fixture f(5);
    auto& sys = f.system();
    sys.FilterColumnRunsAccepted[4][2] = 2;
    sys.FilterColumnValueLevels[4][1][2] = 7;
    cf::Session s(f.temp.program);
    ASSERT_TRUE(s.InsertColumn(2));
    EXPECT_EQ(s.count(), 6);
    EXPECT_FALSE(s.hasSigns(2));
    EXPECT_EQ(s.accepted(2, 0, 1), 0);
    EXPECT_EQ(s.cell(5, 4), 1);  // old column 4 moved right
    EXPECT_EQ(s.level(5, 1, 2), 7);
    s.DeleteColumns(3, 2);  // either order
    EXPECT_EQ(s.count(), 4);
    EXPECT_EQ(s.cell(3, 4), 1);
    EXPECT_EQ(s.level(3, 1, 2), 7);
    EXPECT_EQ(s.cell(5, 5), 0);
    s.DeleteColumns(1, 4);
    EXPECT_EQ(s.count(), 0);
    // Inserting with no filter column does nothing.
    EXPECT_TRUE(s.InsertColumn(1));
    EXPECT_EQ(s.count(), 0);
}

TEST(ColonneFiltroSession, InsertionRefusedAtTheLimit) {
    Fixture f(cf::kMaxColumns);
    cf::Session s(f.temp.program);
    EXPECT_FALSE(s.InsertColumn(1));
    EXPECT_EQ(s.count(), cf::kMaxColumns);
    EXPECT_EQ(s.WriteCell(1, cf::kMaxColumns + 1, 1), cf::kMaxColumns);  // never a 10001st column
    EXPECT_EQ(s.count(), cf::kMaxColumns);
}

TEST(ColonneFiltroSession, ValueCellsCycleAndLevels) {
    Fixture f(1);
    cf::Session s(f.temp.program);
    EXPECT_EQ(s.CycleValue(1, 0, 3, 0), 1);  // click: off -> accepted
    EXPECT_EQ(s.CycleValue(1, 0, 3, 0), 0);  // accepted -> off
    EXPECT_EQ(s.CycleValue(1, 0, 3, 3), 0);  // clear stays off
    EXPECT_EQ(s.CycleValue(1, 0, 3, 1), 1);  // set accepted
    EXPECT_EQ(s.CycleValue(1, 0, 3, 1), 1);  // and stays accepted
    s.SetLevel(1, 1, 5, 2);
    EXPECT_EQ(s.accepted(1, 1, 5), 2);
    EXPECT_EQ(s.level(1, 1, 5), 2);
    EXPECT_EQ(s.accepted(1, 0, 5), 0);  // the other measure untouched
    // Space on a recovery value: accepted, and its level gone with the recovery.
    EXPECT_EQ(s.CycleValue(1, 1, 5, 1), 1);
    EXPECT_EQ(s.level(1, 1, 5), 0);
    s.SetLevel(1, 1, 5, 3);
    s.SetLevel(1, 1, 5, 0);  // "----" turns the value off
    EXPECT_EQ(s.accepted(1, 1, 5), 0);
    // Value 14 works like any other at 14 matches.
    s.SetLevel(1, 0, 14, 40);
    EXPECT_EQ(s.level(1, 0, 14), 40);
    EXPECT_TRUE(s.PaintValue(1, 0, 14, 1));
    EXPECT_EQ(s.level(1, 0, 14), 0);
    EXPECT_FALSE(s.PaintValue(1, 0, 14, 1));
}

TEST(ColonneFiltroValidation, ReportsTheFirstFault) {
    struct Case {
        const char* name;
        void (*prepare)(core::CurrentSystem&, cf::Session&);
        cf::Problem problem;
        int column;
    };
    const Case cases[] = {
        {"complete columns pass", [](core::CurrentSystem&, cf::Session&) {}, cf::Problem::None, 0},
        {"acceptance without signs (A)", [](core::CurrentSystem&, cf::Session& s) { s.WriteCell(3, 3, 0); }, cf::Problem::NoSigns, 3},
        {"signs after an empty column (B)",
         [](core::CurrentSystem& sys, cf::Session& s) {
             s.WriteCell(1, 5, 1);
             sys.FilterColumnPointsAccepted[4][1] = 0;
             s.WriteCell(4, 4, 0);
         },
         cf::Problem::NoAcceptance, 4},
        {"signs without acceptance (B)", [](core::CurrentSystem&, cf::Session& s) { s.WriteCell(1, 5, 3); }, cf::Problem::NoAcceptance, 5},
        {"recovery without level (C)", [](core::CurrentSystem& sys, cf::Session&) { sys.FilterColumnPointsAccepted[2][2] = 2; },
         cf::Problem::MissingLevel, 2},
    };
    for (const auto& c : cases) {
        Fixture f(4);
        cf::Session s(f.temp.program);
        c.prepare(f.system(), s);
        const auto v = s.Validate();
        EXPECT_EQ(v.problem, c.problem) << c.name;
        EXPECT_EQ(v.column, c.column) << c.name;
    }
}

TEST(ColonneFiltroValidation, MissingLevelsAskPointsFirstAndNoMovesOn) {
    Fixture f(3);
    auto& sys = f.system();
    sys.FilterColumnRunsAccepted[2][4] = 2;
    sys.FilterColumnPointsAccepted[2][2] = 2;
    sys.FilterColumnPointsAccepted[3][1] = 2;
    cf::Session s(f.temp.program);
    auto v = s.Validate();
    EXPECT_EQ(v.problem, cf::Problem::MissingLevel);
    EXPECT_EQ(v.column, 2);
    EXPECT_EQ(v.value, 2);
    EXPECT_EQ(v.measure, 0);
    v = s.Validate(3);  // "No" on column 2
    EXPECT_EQ(v.column, 3);
    EXPECT_EQ(s.Validate(4).problem, cf::Problem::None);
}

TEST(ColonneFiltroClosing, CommitMarksChangesAndRestoreGivesBackTheOpening) {
    Fixture f(2);
    auto& sys = f.system();
    sys.FilterColumnValueLevels[1][0][3] = 9;  // a level without a recovery cell
    {
        cf::Session s(f.temp.program);
        EXPECT_TRUE(s.Commit());  // the stray level is cleared: a change
        EXPECT_EQ(sys.FilterColumnValueLevels[1][0][3], 0);
    }
    {
        cf::Session s(f.temp.program);
        EXPECT_FALSE(s.Commit());
        EXPECT_EQ(sys.FilterColumnCount, 2);
    }
    const auto before = cf::TakeSnapshot(sys);
    cf::Session s(f.temp.program);
    s.WriteCell(5, 3, 7);
    s.CycleValue(3, 0, 2, 0);
    s.SetActive(false);
    s.RebuildFilterColumns();
    EXPECT_EQ(sys.FilterColumns[3][5], 7);
    // Whatever the copy on disk holds, "Annulla" restores from memory.
    std::filesystem::remove_all(f.temp.program.PathOf("andor"));
    s.Restore();
    EXPECT_FALSE(cf::DiffersFrom(sys, before));
    EXPECT_EQ(sys.FilterColumns[3][5], 0);
    EXPECT_EQ(sys.FilterColumnPointsAccepted[3][2], 0);
}

TEST(ColonneFiltroClosing, NoColumnsSwitchTheConditionOff) {
    Fixture f(0);
    cf::Session s(f.temp.program);
    s.ActivateWhenEmpty();
    EXPECT_EQ(f.system().ConditionActive[100], 1);
    EXPECT_EQ(s.snapshot().active, 0);
    s.Commit();
    EXPECT_EQ(f.system().ConditionActive[100], 0);
    EXPECT_EQ(f.system().FilterColumnCount, 0);
}

TEST(ColonneFiltroEditorState, DocumentedLayout) {
    Fixture f(0);
    EXPECT_EQ(cf::EditorStateText(cf::TakeSnapshot(f.system())), " 0 \r\n");
    auto& sys = f.system();
    sys.FilterColumnCount = 1;
    sys.FilterColumns[1] = {0, 1, 3};
    sys.FilterColumnValueLevels[1][1][0] = 4;
    sys.FilterColumnPointsAccepted[1][0] = 1;
    sys.ConditionActive[100] = 1;
    const auto lines = core::text::SplitLines(cf::EditorStateText(cf::TakeSnapshot(sys)));
    ASSERT_EQ(lines.size(), 1u + 15 + 1 + 1);
    EXPECT_EQ(lines[0], " 1  3  0  0  0  0  0  0  0  0  0  0  0  0 ");
    EXPECT_EQ(lines[1], " 0  4 ");
    EXPECT_EQ(lines[16].substr(0, 9), " 1  0  0 ");
    EXPECT_EQ(lines[16].size(), 30u * 3);
    EXPECT_EQ(lines[17], " 1 ");
    cf::Session s(f.temp.program);
    ASSERT_TRUE(s.SaveEditorState());
    EXPECT_EQ(f.temp.Lines("andor/doppia.txt"), lines);
}

TEST(ColonneFiltroMatrixFile, SaveAndLoadGiveBackEveryColumn) {
    Fixture f(3);
    auto& sys = f.system();
    sys.FilterColumns[2] = {0, 1, 6, 7};
    sys.FilterColumnRunsAccepted[2][3] = 2;
    sys.FilterColumnValueLevels[2][1][3] = 21;
    const auto path = cf::SavedFilePath(f.temp.program, "prova", ".cac");
    {
        cf::Session s(f.temp.program);
        ASSERT_TRUE(s.SaveMatrixFile(path));
    }
    const auto lines = f.temp.Lines("andor/prova.cac");
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[5], "1670000000000");
    EXPECT_EQ(lines[1], " 0  1  0  0  0  0  0  0  0  0  0  0  0  0  0 ");
    EXPECT_EQ(lines[1].size(), 45u);

    Fixture g(0);
    cf::Session s(g.temp.program);
    const auto out = s.LoadMatrixFile(path);
    EXPECT_EQ(out.kind, cf::LoadOutcome::Kind::Loaded);
    EXPECT_EQ(s.count(), 3);
    for (int c = 1; c <= 3; ++c)
        for (int m = 1; m <= 13; ++m) EXPECT_EQ(s.cell(c, m), sys.FilterColumns[c][m]) << c << "," << m;
    EXPECT_EQ(s.level(2, 1, 3), 21);
    EXPECT_EQ(s.accepted(2, 1, 3), 2);
    // Loaded again on top: appended.
    EXPECT_EQ(s.LoadMatrixFile(path).kind, cf::LoadOutcome::Kind::Loaded);
    EXPECT_EQ(s.count(), 6);
    // Saving with no filter column writes nothing.
    Fixture h(0);
    cf::Session empty(h.temp.program);
    ASSERT_TRUE(empty.SaveMatrixFile(cf::SavedFilePath(h.temp.program, "vuota", ".cac")));
    EXPECT_FALSE(h.temp.Exists("andor/vuota.cac"));
}

TEST(ColonneFiltroMatrixFile, RefusedAndDamagedFilesChangeNothing) {
    const std::string zeros = " 0  0  0  0  0  0  0  0  0  0  0  0  0  0  0 ";
    const std::string record = "1000000000000\r\n" + zeros + "\r\n" + zeros + "\r\n" + zeros + "\r\n" + zeros + "\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        int present;
        cf::LoadOutcome::Kind kind;
        int count;
    };
    const Case cases[] = {
        {"12 lines are 2 columns", record + record + "1\r\n2\r\n", 0, cf::LoadOutcome::Kind::Loaded, 2},
        {"room for exactly ten", [&] { std::string s; for (int i = 0; i < 10; ++i) s += record; return s; }(), 9990,
         cf::LoadOutcome::Kind::Loaded, 10000},
        {"eleven too many", [&] { std::string s; for (int i = 0; i < 11; ++i) s += record; return s; }(), 9990,
         cf::LoadOutcome::Kind::TooMany, 9990},
        {"a table line of 14 numbers", record + "1\r\n" + zeros.substr(3) + "\r\n" + zeros + "\r\n" + zeros + "\r\n" + zeros + "\r\n", 1,
         cf::LoadOutcome::Kind::Damaged, 1},
        {"acceptance above 2", record + "1\r\n" + " 3 " + zeros.substr(3) + "\r\n" + zeros + "\r\n" + zeros + "\r\n" + zeros + "\r\n", 1,
         cf::LoadOutcome::Kind::Damaged, 1},
        {"a level above 40", "1\r\n" + zeros + "\r\n" + " 41 " + zeros.substr(3) + "\r\n" + zeros + "\r\n" + zeros + "\r\n", 0,
         cf::LoadOutcome::Kind::Damaged, 0},
        {"no complete record", "1\r\n" + zeros + "\r\n", 0, cf::LoadOutcome::Kind::Ignored, 0},
    };
    for (const auto& c : cases) {
        Fixture f(c.present);
        f.temp.Write("andor/file.cac", c.bytes);
        cf::Session s(f.temp.program);
        const auto out = s.LoadMatrixFile(f.temp.program.PathOf("andor/file.cac"));
        EXPECT_EQ(out.kind, c.kind) << c.name;
        EXPECT_EQ(s.count(), c.count) << c.name;
        if (c.kind == cf::LoadOutcome::Kind::TooMany) {
            EXPECT_EQ(out.total, 10001) << c.name;
        }
        if (c.kind == cf::LoadOutcome::Kind::Damaged) {
            EXPECT_FALSE(s.hasSigns(c.present + 1)) << c.name;  // nothing half-read stays
        }
    }
}

TEST(ColonneFiltroEqualPoints, UnsetMaximaReachAndCheck) {
    Fixture f(3);
    auto& sys = f.system();
    sys.FilterColumnPointsAccepted[2][3] = 2;
    sys.EqualPointsTable2.fill(cf::kUnsetMaximum);
    sys.EqualPointsTable4.fill(cf::kUnsetMaximum);
    cf::ShowUnsetMaxima(sys, true);
    EXPECT_EQ(sys.EqualPointsTable2[5], 0);
    const std::array<std::array<int32_t, 15>, 2> reach = {cf::ReachableCounts(sys, 0, 13), cf::ReachableCounts(sys, 1, 13)};
    EXPECT_EQ(reach[0][1], 3);
    EXPECT_EQ(reach[0][3], 1);
    EXPECT_EQ(reach[1][1], 0);
    EXPECT_EQ(cf::CheckEqualPointsLimits(sys, reach, 13).measure, -1);  // 0 and 0: no limit
    sys.EqualPointsTable1[3] = 2;
    sys.EqualPointsTable2[3] = 5;
    auto fault = cf::CheckEqualPointsLimits(sys, reach, 13);  // only one column reaches 3 points
    EXPECT_EQ(fault.measure, 0);
    EXPECT_EQ(fault.value, 3);
    sys.EqualPointsTable1[3] = 1;
    sys.EqualPointsTable3[14] = 1;  // value 14 is checked too
    fault = cf::CheckEqualPointsLimits(sys, reach, 14);
    EXPECT_EQ(fault.measure, 1);
    EXPECT_EQ(fault.value, 14);
    cf::ShowUnsetMaxima(sys, false);
    EXPECT_EQ(sys.EqualPointsTable4[0], cf::kUnsetMaximum);
    EXPECT_EQ(sys.EqualPointsTable2[3], 5);
}

TEST(ColonneFiltroReduced, PersonalReducedSystemWrittenAndReadBack) {
    Fixture f(0, 4);
    cf::Session s(f.temp.program);
    // Column 1: "1x" on match 1, "12" on match 2, "1x2" on match 3, "x" on match 4: 12 columns.
    s.WriteCell(1, 1, 4);
    s.WriteCell(2, 1, 5);
    s.WriteCell(3, 1, 7);
    s.WriteCell(4, 1, 2);
    const auto path = cf::SavedFilePath(f.temp.program, "mio", ".cnp");
    const auto out = cf::SaveAsReducedSystem(f.temp.program, s.sheet(), s.count(), path);
    ASSERT_EQ(out.kind, cf::BuildOutcome::Kind::Written);
    const auto lines = f.temp.Lines("Ridotti/mio.cnp");
    ASSERT_EQ(lines.size(), 4u + 1 + 2);
    EXPECT_EQ(lines[0], " 1 ");   // match 4 is fixed
    EXPECT_EQ(lines[1], " 2 ");
    EXPECT_EQ(lines[2], " 1 ");
    EXPECT_EQ(lines[3], " 12 ");
    EXPECT_EQ(lines[4], "1x21x21x21x2");  // the triple, fastest
    EXPECT_EQ(lines[5], "111111xxxxxx");  // match 1, slowest
    EXPECT_EQ(lines[6], "111xxx111xxx");  // "12" written as its two sides "1" and "x"
    // Read back into another editor: 12 filter columns over rows 1..3.
    Fixture g(0, 13);
    cf::Session t(g.temp.program);
    const auto loaded = t.LoadReducedSystem(path);
    EXPECT_EQ(loaded.kind, cf::LoadOutcome::Kind::Loaded);
    EXPECT_EQ(t.count(), 12);
    EXPECT_EQ(t.cell(2, 1), 2);  // "x" of the triple line
    EXPECT_EQ(t.cell(7, 2), 2);
    EXPECT_EQ(t.cell(1, 4), 0);
    // A pattern longer than the match count is refused.
    Fixture h(0, 3);
    f.temp.Write("Ridotti/lungo.cnp", " 0 \r\n 2 \r\n 2 \r\n 1 \r\n1\r\n1\r\n1\r\n1\r\n");
    cf::Session u(h.temp.program);
    const auto refused = u.LoadReducedSystem(cf::SavedFilePath(f.temp.program, "lungo", ".cnp"));
    EXPECT_EQ(refused.kind, cf::LoadOutcome::Kind::TooLong);
    EXPECT_EQ(refused.total, 4);
    EXPECT_EQ(u.count(), 0);
    // More columns than the editor holds is told as too many, with the total it would make; a
    // file of no columns is passed over.
    f.temp.Write("Ridotti/largo.cnp", " 0 \r\n 0 \r\n 3 \r\n 4782969 \r\n");
    const auto large = t.LoadReducedSystem(cf::SavedFilePath(f.temp.program, "largo", ".cnp"));
    EXPECT_EQ(large.kind, cf::LoadOutcome::Kind::TooMany);
    EXPECT_EQ(large.total, 12 + 4'782'969);
    EXPECT_EQ(t.count(), 12);
    f.temp.Write("Ridotti/vuoto.cnp", " 0 \r\n 0 \r\n 3 \r\n 0 \r\n");
    EXPECT_EQ(t.LoadReducedSystem(cf::SavedFilePath(f.temp.program, "vuoto", ".cnp")).kind, cf::LoadOutcome::Kind::Ignored);
}

TEST(ColonneFiltroReduced, UnevenRowsAndEmptyCellsRefuse) {
    Fixture f(0, 3);
    cf::Session s(f.temp.program);
    s.WriteCell(1, 1, 4);   // column 1: "1x" on match 1 only
    s.WriteCell(2, 2, 1);   // column 2: "1" on match 2 only
    EXPECT_EQ(cf::SaveAsReducedSystem(f.temp.program, s.sheet(), s.count(), cf::SavedFilePath(f.temp.program, "x", ".cnp")).kind,
              cf::BuildOutcome::Kind::UnevenRows);
    EXPECT_EQ(cf::SaveAsColumnarSystem(f.temp.program, s.sheet(), s.count(), "x").kind, cf::BuildOutcome::Kind::EmptyCell);
    EXPECT_FALSE(f.temp.Exists("Ridotti/x.cnp"));
    EXPECT_FALSE(f.temp.Exists("qmr/x.cna"));
}

TEST(ColonneFiltroReduced, ColumnarSystemWritesColumnsAndHeader) {
    Fixture f(0, 3);
    cf::Session s(f.temp.program);
    s.WriteCell(1, 1, 4);
    s.WriteCell(2, 1, 3);
    s.WriteCell(3, 1, 6);
    const auto out = cf::SaveAsColumnarSystem(f.temp.program, s.sheet(), s.count(), "col");
    ASSERT_EQ(out.kind, cf::BuildOutcome::Kind::Written);
    EXPECT_EQ(f.temp.Lines("qmr/col.cna"), (std::vector<std::string>{"142", "144", "242", "244"}));
    const auto header = f.temp.Lines("qmr/col.sse");
    ASSERT_EQ(header.size(), 3u);
    EXPECT_EQ(header[0], " 0  0  0  0  0  0  0  4  4  0  4  0  0  0  0  0  0  3  0  0 ");
    EXPECT_EQ(header[2], "Sistema Colonnare");
    EXPECT_FALSE(f.temp.Exists("qmr/col.ppp"));
}

// Filter columns 1..count with "1x2" on every match.
cf::Sheet AllTriples(int count, int matches) {
    cf::Sheet sheet(static_cast<std::size_t>(count) + 2);
    for (int c = 1; c <= count; ++c)
        for (int m = 1; m <= matches; ++m) sheet[c][m] = 7;
    return sheet;
}

TEST(ColonneFiltroReduced, AWholeFourteenMatchForecastIsTheLargestBuild) {
    Fixture f(0, 14);
    // One filter column of triples on every match: 3^14 columns, the most the reduced build takes.
    // The build starts (stopped at its first progress step, so the test stays quick) ...
    const auto path = cf::SavedFilePath(f.temp.program, "intero", ".cnp");
    int steps = 0;
    const auto started = cf::SaveAsReducedSystem(f.temp.program, AllTriples(1, 14), 1, path, [&](int64_t) { return ++steps > 1; });
    EXPECT_EQ(started.kind, cf::BuildOutcome::Kind::Cancelled);
    EXPECT_EQ(started.columns, 4'782'969);
    // ... and the file it writes, 14 lines of that many signs below the header, is within what the
    // readers take.
    EXPECT_GE(cf::kReducedSystemBound.bytes, 4 * 12 + 14 * (static_cast<std::uintmax_t>(cf::kMaxCoveredColumns) + 2));
    f.temp.Write("Ridotti/largo.cnp", " 0 \r\n 0 \r\n 14 \r\n 4782969 \r\n");
    EXPECT_EQ(core::ColonneOr::ReadReducedSystemFile(cf::SavedFilePath(f.temp.program, "largo", ".cnp"), 14).kind,
              core::ColonneOr::ReducedSystem::Kind::Ignored);  // more than a box holds, not damaged
    // One column more is refused before anything is built or written.
    const auto refused = cf::SaveAsReducedSystem(f.temp.program, AllTriples(2, 14), 2, path);
    EXPECT_EQ(refused.kind, cf::BuildOutcome::Kind::TooLarge);
    EXPECT_EQ(refused.columns, 2 * cf::kMaxCoveredColumns);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ColonneFiltroReduced, ColumnarBuildsBeyondTwoMillionColumnsStreamToDisk) {
    Fixture f(0, 7);
    // 915 filter columns of 3^7 columns: 2,001,105, streamed to the column file.
    const auto sheet = AllTriples(915, 7);
    const int64_t total = 915LL * 2187;
    int64_t steps = 0, last = 0;
    bool ordered = true;
    const auto out = cf::SaveAsColumnarSystem(f.temp.program, sheet, 915, "grande", {}, [&](int64_t produced) {
        ordered &= produced > last;
        last = produced;
        ++steps;
        return true;
    });
    ASSERT_EQ(out.kind, cf::BuildOutcome::Kind::Written) << out.error;
    EXPECT_EQ(out.columns, total);
    // One step a combination of the signs of matches 1..6 in each filter column.
    EXPECT_EQ(steps, 915 * 729);
    EXPECT_TRUE(ordered);
    EXPECT_EQ(last, total);
    const auto cna = f.temp.program.PathOf("qmr/grande.cna");
    ASSERT_EQ(std::filesystem::file_size(cna), static_cast<std::uintmax_t>(total) * 9);
    std::ifstream in(cna, std::ios::binary);
    std::string head(18, '\0'), tail(9, '\0');
    in.read(head.data(), 18);
    in.seekg(-9, std::ios::end);
    in.read(tail.data(), 9);
    EXPECT_EQ(head, "1111111\r\n1111112\r\n");  // the last match changes fastest
    EXPECT_EQ(tail, "4444444\r\n");
    const auto header = f.temp.Lines("qmr/grande.sse");
    ASSERT_EQ(header.size(), 3u);
    EXPECT_EQ(header[0], " 0  0  0  0  0  0  0  2001105  2001105  0  2001105  0  0  0  0  0  0  7  0  0 ");
    EXPECT_FALSE(f.temp.Exists("qmr/grande.ppp"));
}

TEST(ColonneFiltroReduced, AStoppedBuildLeavesTheSavedFilesAsTheyWere) {
    Fixture f(0, 3);
    const auto sheet = AllTriples(2, 3);
    ASSERT_EQ(cf::SaveAsColumnarSystem(f.temp.program, AllTriples(1, 3), 1, "col").kind, cf::BuildOutcome::Kind::Written);
    const std::string oldColumns = f.temp.Read("qmr/col.cna"), oldSystem = f.temp.Read("qmr/col.sse");
    // With three matches every column is a step; the build stops at the 30th.
    int steps = 0;
    const auto stopAt30 = [&](int64_t produced) {
        EXPECT_EQ(produced, ++steps);
        return steps < 30;
    };
    const auto out = cf::SaveAsColumnarSystem(f.temp.program, sheet, 2, "col", {}, stopAt30);
    EXPECT_EQ(out.kind, cf::BuildOutcome::Kind::Cancelled);
    EXPECT_EQ(steps, 30);
    EXPECT_EQ(f.temp.Read("qmr/col.cna"), oldColumns);
    EXPECT_EQ(f.temp.Read("qmr/col.sse"), oldSystem);
    EXPECT_EQ(f.temp.Lines("qmr/col.ppp").size(), 30u);  // the temporary file keeps what was produced
    steps = 0;
    EXPECT_EQ(cf::SaveAsReducedSystem(f.temp.program, sheet, 2, cf::SavedFilePath(f.temp.program, "rid", ".cnp"), stopAt30).kind,
              cf::BuildOutcome::Kind::Cancelled);
    EXPECT_FALSE(f.temp.Exists("Ridotti/rid.cnp"));
    // The next whole build of the name replaces the temporary file and removes it.
    ASSERT_EQ(cf::SaveAsColumnarSystem(f.temp.program, sheet, 2, "col").kind, cf::BuildOutcome::Kind::Written);
    EXPECT_EQ(f.temp.Lines("qmr/col.cna").size(), 54u);
    EXPECT_FALSE(f.temp.Exists("qmr/col.ppp"));
}

}  // namespace

namespace {

// The builder writes whatever the filter columns cover, beyond the column limits of the file's
// readers: each reader then stops at its own limit, the forecast's insert at 20,000 columns, which
// is the count the window compares with to tell the user when the file is written.
TEST(ColonneFiltroReduced, AReducedSystemPastWhatItsReadersTakeIsWrittenWhole) {
    Fixture f(0, 14);
    const auto path = cf::SavedFilePath(f.temp.program, "dieci", ".cnp");
    const auto out = cf::SaveAsReducedSystem(f.temp.program, AllTriples(1, 10), 1, path);
    ASSERT_EQ(out.kind, cf::BuildOutcome::Kind::Written);
    EXPECT_EQ(out.columns, 59'049);
    EXPECT_GT(out.columns, core::Pronostico::kMaxReducedColumns);
    std::vector<core::ForecastCode> forecast(14, core::ForecastCode::One);
    std::fill_n(forecast.begin(), 10, core::ForecastCode::Triple);
    EXPECT_EQ(core::Pronostico::InsertReducedSystem(path, forecast, 10, 0).status, core::Pronostico::ReducedInsert::Status::Tampered);
    EXPECT_EQ(cf::Session(f.temp.program).LoadReducedSystem(path).kind, cf::LoadOutcome::Kind::TooMany);
    EXPECT_EQ(core::ColonneOr::ReadReducedSystemFile(path, 14).kind, core::ColonneOr::ReducedSystem::Kind::Ignored);
}

}  // namespace
