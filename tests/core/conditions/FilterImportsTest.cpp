/*
 * Checks the operations that generate, import, rewrite and delete filter columns. The random,
 * system-file and range operations work through the FilterTarget interface, here a small in-memory
 * one, while the archive import writes to a Session on a temporary program. New columns go in
 * behind those already present and must not pass the capacity. Signs change code on the way: files
 * hold 1, 2 and 4, while cells hold 1, 2 and 3 for the same signs and 0 when unused.
 */
#include "core/conditions/FilterImports.h"

#include <gtest/gtest.h>

#include <vector>

#include "../app/TempProgram.h"
#include "core/conditions/ColonneFiltro.h"

namespace {

namespace fi = core::FilterImports;

// A quadro-sized target: what the AND/OR boxes hand the same generators.
struct SmallTarget : fi::FilterTarget {
    // Columns run from 1 to room, so the vectors hold 501 entries and index 0 stays unused;
    // likewise matches 1 to 14 in arrays of 15.
    int n = 13, count = 0, room = 500;
    std::vector<std::array<uint8_t, 15>> cells = std::vector<std::array<uint8_t, 15>>(501);
    std::vector<fi::Choices> choices = std::vector<fi::Choices>(501);
    int columnCount() const override { return count; }
    int capacity() const override { return room; }
    int matchCount() const override { return n; }
    void setColumn(int c, const std::array<uint8_t, 15>& cl, const fi::Choices& ch) override {
        cells[static_cast<std::size_t>(c)] = cl;
        choices[static_cast<std::size_t>(c)] = ch;
    }
    void setColumnCount(int c) override { count = c; }
    void setChoices(int c, const fi::Choices& ch) override { choices[static_cast<std::size_t>(c)] = ch; }
    uint8_t cellAt(int c, int m) const override { return cells[static_cast<std::size_t>(c)][static_cast<std::size_t>(m)]; }
    void setCellAt(int c, int m, uint8_t code) override { cells[static_cast<std::size_t>(c)][static_cast<std::size_t>(m)] = code; }
    void deleteColumns(int first, int last) override {
        const int n = last - first + 1;
        // Each later column moves down by n. Going upwards reads a source before it is
        // overwritten, and a source past 500 counts as empty.
        for (int c = first; c <= count; ++c) cells[static_cast<std::size_t>(c)] = c + n <= 500 ? cells[static_cast<std::size_t>(c + n)] : std::array<uint8_t, 15>{};
        count -= n;
    }
};

fi::Choices OnePoint() {
    fi::Choices c;
    c.points[1] = 1;
    return c;
}

TEST(FilterImports, RangeCounts) {
    // A lower limit of 0 acts as 1, so 0..5 is 5 columns; the reversed 5..3 counts as one; 0..0 is
    // empty.
    const struct { int da, a, count; } cases[] = {{0, 5, 5}, {3, 5, 3}, {5, 3, 1}, {0, 0, 0}, {1, 1, 1}};
    for (const auto& c : cases) EXPECT_EQ(fi::RangeCount(c.da, c.a), c.count) << c.da << ".." << c.a;
}

TEST(FilterImports, RandomColumnsAreRepeatableAndKeepTheirDistance) {
    core::CurrentSystem s;
    s.MatchCount = 13;
    for (int m = 0; m < 13; ++m) s.Forecast[static_cast<std::size_t>(m)] = m < 4 ? core::ForecastCode::One : core::ForecastCode::Triple;
    SmallTarget a, b;
    a.count = b.count = 7;
    // The second number is the least count of matches in which two new columns must differ, the
    // third the columns wanted. With 7 present, the 30 new ones become columns 8 to 37.
    const auto outA = fi::GenerateRandomColumns(s, {0, 4, 30}, OnePoint(), a);
    const auto outB = fi::GenerateRandomColumns(s, {0, 4, 30}, OnePoint(), b);
    EXPECT_EQ(outA.accepted, 30);
    EXPECT_EQ(a.count, 37);
    EXPECT_EQ(a.cells, b.cells);
    for (int c = 8; c <= 37; ++c) {
        for (int m = 1; m <= 4; ++m) EXPECT_EQ(a.cells[c][m], 1) << "a fixed forecast gives its sign";
        EXPECT_EQ(a.choices[c].points[1], 1);
        // The four fixed matches can't differ, so the 4 differences must come from the nine triple
        // ones. The new columns are compared only with each other.
        for (int d = 8; d < c; ++d) {
            int differ = 0;
            for (int m = 1; m <= 13; ++m) differ += a.cells[c][m] != a.cells[d][m];
            EXPECT_GE(differ, 4);
        }
    }
    (void)outB;
}

TEST(FilterImports, RandomRunsEndExhaustedOrStopped) {
    core::CurrentSystem s;
    s.MatchCount = 5;
    for (auto& f : s.Forecast) f = core::ForecastCode::Draw;
    SmallTarget t;
    t.n = 5;
    // Every match is a fixed draw, so one column is possible; a second would differ in 0 matches,
    // below the minimum of 1, and the run gives up.
    auto out = fi::GenerateRandomColumns(s, {0, 1, 10}, OnePoint(), t);
    EXPECT_TRUE(out.exhausted);
    EXPECT_EQ(out.accepted, 1);
    // All matches different: three columns at most.
    SmallTarget u;
    u.n = 5;
    out = fi::GenerateRandomColumns(s, {1, 5, 10}, OnePoint(), u);
    EXPECT_TRUE(out.exhausted);
    // The leading 1 frees the signs from the fixed forecast. Each match has three signs, so a
    // fourth column would repeat a sign of match 1; three is a ceiling, not a promise.
    EXPECT_LE(out.accepted, 3);
    SmallTarget v;
    v.n = 5;
    // The callback gets the accepted total, and returning false ends the run: at 2 it stops, and
    // those 2 columns stay.
    out = fi::GenerateRandomColumns(s, {1, 1, 10}, OnePoint(), v, [](int accepted) { return accepted < 2; });
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(v.count, 2);
    // Never beyond the room.
    SmallTarget w;
    w.n = 5;
    w.count = 499;
    out = fi::GenerateRandomColumns(s, {1, 1, 10}, OnePoint(), w);
    EXPECT_EQ(w.count, 500);
}

TEST(FilterImports, SystemColumnsByRange) {
    vrel_test::TempProgram temp("filterimports");
    temp.WriteLines("qmr/prova.cna", {"1111111111111", "2222222222222", "4444444444444", "1247"});
    const auto file = temp.program.PathOf("qmr/prova.cna");
    EXPECT_EQ(fi::CountRecords(file, 10000), 4);
    EXPECT_EQ(fi::CountRecords(file, 3), 3);
    SmallTarget t;
    t.count = 2;
    auto out = fi::ImportSystemColumns(file, 2, 4, OnePoint(), t);
    EXPECT_EQ(out.kind, fi::ImportOutcome::Kind::Imported);
    EXPECT_EQ(t.count, 5);
    EXPECT_EQ(t.cells[3][1], 2);  // "2" in the file is X: the cell "x"
    EXPECT_EQ(t.cells[4][13], 3);  // "4" is "2": the cell code 3
    EXPECT_EQ(t.cells[5][3], 3);
    EXPECT_EQ(t.cells[5][4], 0);  // "7" is no sign; the short record leaves the rest unused
    EXPECT_EQ(t.cells[5][5], 0);
    t.count = 499;
    // 499 present + 2 = 501 against room for 500: the import is refused as a whole, and the first
    // record isn't added although it would fit.
    out = fi::ImportSystemColumns(file, 1, 2, OnePoint(), t);
    EXPECT_EQ(out.kind, fi::ImportOutcome::Kind::TooMany);
    EXPECT_EQ(out.total, 501);
    EXPECT_EQ(t.count, 499);
}

TEST(FilterImports, ArchiveWinnersTakeEveryMatch) {
    vrel_test::TempProgram temp("filterimports");
    temp.WriteLines("enal/archivio2.cn2", {"1   05-01-2020 12412412412412  ", "2   12-01-2020 44444444444440  "});
    temp.program.system.MatchCount = 14;
    EXPECT_EQ(fi::CountArchiveContests(temp.program), 2);
    core::ColonneFiltro::Session session(temp.program);
    const auto out = fi::ImportArchiveColumns(temp.program, 0, 2, OnePoint(), session);
    EXPECT_EQ(out.added, 2);
    EXPECT_EQ(session.count(), 2);
    EXPECT_EQ(session.cell(1, 1), 1);
    EXPECT_EQ(session.cell(1, 2), 2);
    EXPECT_EQ(session.cell(1, 3), 3);
    EXPECT_EQ(session.cell(1, 14), 2);  // the fourteenth match too
    EXPECT_EQ(session.cell(2, 14), 0);  // no result: unused
    EXPECT_EQ(session.accepted(2, 0, 1), 1);
}

TEST(FilterImports, SignsOrderedAndReplacedByTheFirstRule) {
    const struct { const char* typed; const char* ordered; } orders[] = {{"x1", "1x"}, {"21", "12"}, {"2x1", "1x2"}, {"", ""}, {"x", "x"}};
    for (const auto& o : orders) EXPECT_EQ(fi::OrderSigns(o.typed), o.ordered) << o.typed;
    SmallTarget t;
    t.count = 3;
    for (int c = 1; c <= 3; ++c) t.cells[c] = {0, 1, 4, 0, 7};
    fi::SignRules rules;
    rules.search[0][1] = 1, rules.replace[0][1] = 3;   // match 1: "1" -> "2"
    rules.search[1][1] = 1, rules.replace[1][1] = 2;   // a later rule for the same cell loses
    rules.search[0][2] = 4, rules.replace[0][2] = 0;   // match 2: "1x" -> empty
    rules.search[2][3] = 2, rules.replace[2][3] = 7;   // match 3 is empty: never changed
    // The range covers columns 1 and 2, and matches 1 and 2 change in each: 2 x 2 = 4 cells.
    EXPECT_EQ(fi::ReplaceSigns(t, 0, 2, rules), 4);
    EXPECT_EQ(t.cells[1][1], 3);
    EXPECT_EQ(t.cells[2][2], 0);
    EXPECT_EQ(t.cells[2][3], 0);
    EXPECT_EQ(t.cells[3][1], 1);  // outside the range
    EXPECT_FALSE(fi::ChangeColumnPoints(t, 2, 4, OnePoint()));  // beyond the columns present
    EXPECT_TRUE(fi::ChangeColumnPoints(t, 2, 3, OnePoint()));
    EXPECT_EQ(t.choices[3].points[1], 1);
    EXPECT_EQ(t.choices[1].points[1], 0);
    EXPECT_EQ(t.cells[3][1], 1);  // the signs stay
    // Columns 1 and 2 go and column 3 moves to 1. The replacement had not touched it, so its first
    // cell is 1 and not 3.
    EXPECT_TRUE(fi::DeleteColumnRange(t, 0, 2));
    EXPECT_EQ(t.count, 1);
    EXPECT_EQ(t.cells[1][1], 1);
    EXPECT_FALSE(fi::DeleteColumnRange(t, 0, 0));
}

TEST(FilterImports, CellCycleDropsTheLevelFirst) {
    uint8_t cell = 2, level = 7;
    EXPECT_EQ(fi::CycleAcceptance(cell, level, 3), 0);  // "C" on a recovery: off, level gone
    EXPECT_EQ(level, 0);
    cell = 2, level = 7;
    EXPECT_EQ(fi::CycleAcceptance(cell, level, 0), 1);  // a click: accepted
    EXPECT_EQ(level, 0);
    // The cell isn't set anew here, so this call works on what the click left behind and depends
    // on the order of the calls.
    EXPECT_EQ(fi::CycleAcceptance(cell, level, 2), 0);  // "R" flips
}

}  // namespace
