// Sign codes into box cells, and the marks the renderer lays over the calibrated boxes of both slips.
#include "core/printing/SlipMarks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace core::StampaSingola2;

// Box b of slip column K sits at Left 100 b, Top 1000 K + 460, so a mark's corner names its box.
core::SlipCalibration NamedBoxes() {
    // Box and column indices are 1-based, so row 0 and box 0 keep the values the constructor gave
    // them. Thirteen columns of sixty boxes cover what the layout tests below draw.
    core::SlipCalibration c;
    for (int K = 1; K <= 13; ++K)
        for (int b = 1; b <= 60; ++b) {
            c.SlipBoxLeft[K][b] = static_cast<int16_t>(100 * b);
            // The 460 offsets the lift a mark gets above its box's Top: MarkGeometryAndAlignment
            // has Top 2000 giving y1 1540. With it, y1 comes out as exactly 1000 K. The largest
            // Top, 13460, still fits int16_t.
            c.SlipBoxTop[K][b] = static_cast<int16_t>(1000 * K + 460);
        }
    return c;
}
// A box read back from a drawn mark. The defaulted equality is what lets EXPECT_EQ compare whole
// vectors of them.
struct Box {
    int K, b;
    bool operator==(const Box&) const = default;
};
// Inverts NamedBoxes by integer division: a mark with corner (2200, 1000) reads as column 1, box
// 22. It holds for marks drawn without the alignment shift, since an extra 5500 to the right would
// read as 55 boxes further on. The drawing order is kept.
std::vector<Box> Boxes(const SlipDrawing& d) {
    std::vector<Box> out;
    for (const auto& m : d.Marks) out.push_back({m.y1 / 1000, m.x1 / 100});
    return out;
}

// Everything not set here, such as FormulaRows and PrintAlignment, stays at the default of
// SlipMarkSettings; a test that needs another value changes the returned copy.
SlipMarkSettings Settings(int orientation, int columns, int matches = 14) {
    SlipMarkSettings s;
    s.MarkerHeight = 150;
    s.MarkerWidth = 50;
    s.PrintOrientation = orientation;
    s.SlipColumns = columns;
    s.MatchCount = matches;
    return s;
}

// Slip column c owns the marks columns 3(c-1)+1 to 3c, for the signs 1, X and 2 in that order.
// Slip column 2 therefore lands in columns 4 to 6, where code 5 sets 4 and 6 and leaves 5 clear.
TEST(ExpandSignCodes, CodesMarkTheirSignsOnly) {
    SlipRowMatrix rows{};
    rows[2][3] = 5;   // "12"
    rows[1][4] = 7;   // "1X2"
    rows[1][5] = 8;   // damaged
    rows[1][6] = 9;
    rows[1][15] = 1;  // the "il 9" flag is expanded like a match
    MarksMatrix marks{};
    // Column 40 belongs to slip column 14, beyond the two expanded below, so a zero here
    // afterwards shows that the whole matrix is cleared and not just the columns being written.
    marks[40][10] = 1;  // left over from an earlier slip
    ExpandSignCodes(marks, rows, 2);
    EXPECT_EQ(marks[4][3], 1);
    EXPECT_EQ(marks[5][3], 0);
    EXPECT_EQ(marks[6][3], 1);
    EXPECT_EQ(marks[1][4] + marks[2][4] + marks[3][4], 3);
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(marks[c][5], 0);
        EXPECT_EQ(marks[c][6], 0);
    }
    EXPECT_EQ(marks[1][15], 1);
    EXPECT_EQ(marks[40][10], 0);

    // The matrix still holds marks from the call above, so a count of zero or less has to clear it
    // and then expand nothing.
    for (int count : {0, -3}) {
        ExpandSignCodes(marks, rows, count);
        for (const auto& column : marks) EXPECT_TRUE(std::all_of(column.begin(), column.end(), [](int v) { return v == 0; }));
    }
    // Forty columns are asked for but the expansion stops at 18, whose first sign is column 3 x 17
    // + 1 = 52. Code 1 sets that one and leaves 53 at zero.
    SlipRowMatrix full{};
    for (auto& r : full) r.fill(1);
    ExpandSignCodes(marks, full, 40);
    EXPECT_EQ(marks[52][1], 1) << "slip column 18";
    EXPECT_EQ(marks[53][1], 0);
}

TEST(LayoutSlipMarks, MarkGeometryAndAlignment) {
    core::SlipCalibration c;
    c.SlipBoxLeft[1][1] = 1000;
    c.SlipBoxTop[1][1] = 2000;
    MarksMatrix marks{};
    marks[1][1] = 1;
    auto s = Settings(1, 1);
    s.MarkerWidth = 250;
    SlipDrawing d;
    // The mark is lifted by 460 and then extends by the marker's size: x from 1000 to 1000 + 250,
    // y from 2000 - 460 = 1540 to 1540 + 150 = 1690. The alignment setting then adds 5500 to both
    // x values.
    LayoutSlipMarks(marks, c, s, false, d);
    ASSERT_EQ(d.Marks.size(), 1u);
    EXPECT_EQ(d.Marks[0], (MarkRect{1000, 1540, 1250, 1690}));
    s.PrintAlignment = 1;
    LayoutSlipMarks(marks, c, s, false, d);
    EXPECT_EQ(d.Marks[0], (MarkRect{6500, 1540, 6750, 1690}));
    c.SlipBoxLeft[1][19 + 18] = 1000;  // foreign: never shifted
    // The domestic mark must go first, or sign 1 would add a second mark. The X of match 1 sits on
    // the third foreign line of 18 boxes, at 2 x 18 + 1 = 37. The same drawing serves all the
    // calls, so a size of 1 also shows that each layout replaces the earlier marks.
    marks = {};
    marks[2][1] = 1;
    c.SlipBoxTop[1][37] = 2000;
    LayoutSlipMarks(marks, c, s, true, d);
    ASSERT_EQ(d.Marks.size(), 1u);
    EXPECT_EQ(d.Marks[0].x1, 1000);
}

TEST(LayoutSlipMarks, SignLinesByLayoutAndOrientation) {
    const auto boxes = NamedBoxes();
    MarksMatrix marks{};
    marks[1][1] = 1;  // match 1 "1"
    marks[2][2] = 1;  // match 2 "X"
    marks[3][3] = 1;  // match 3 "2"
    struct Case { const char* name; bool extended; int orientation; std::vector<Box> boxes; };
    const Case cases[] = {
        {"domestic horizontal", false, 1, {{1, 1}, {1, 22}, {1, 43}}},
        {"domestic vertical swaps 1 and 2", false, 0, {{1, 3}, {1, 22}, {1, 41}}},
        {"foreign horizontal: X on line 3, 2 on line 2", true, 1, {{1, 1}, {1, 21}, {1, 38}}},
        {"foreign vertical reverses the positions", true, 0, {{1, 18}, {1, 34}, {1, 53}}},
    };
    for (const auto& k : cases) {
        SlipDrawing d;
        LayoutSlipMarks(marks, boxes, Settings(k.orientation, 1), k.extended, d);
        auto got = Boxes(d);
        // Sorting by box number makes the comparison independent of the order in which the layout
        // emits its marks.
        std::sort(got.begin(), got.end(), [](Box a, Box b) { return a.b < b.b; });
        EXPECT_EQ(got, k.boxes) << k.name;
    }
}

TEST(LayoutSlipMarks, SlipColumnsAreClampedToTheSlip) {
    const auto boxes = NamedBoxes();
    MarksMatrix marks{};
    // Sign 1 of match 1 is set in all 18 slip columns, so the number of marks drawn equals the
    // number of columns the layout accepted: at most 12 domestic or 13 foreign, and 1 when 0 is
    // asked.
    for (int K = 1; K <= 18; ++K) marks[3 * (K - 1) + 1][1] = 1;
    struct Case { bool extended; int columns; int drawn; };
    for (const Case k : {Case{false, 3, 3}, Case{false, 15, 12}, Case{false, 0, 1}, Case{true, 13, 13}, Case{true, 14, 13}}) {
        SlipDrawing d;
        LayoutSlipMarks(marks, boxes, Settings(1, k.columns), k.extended, d);
        EXPECT_EQ(static_cast<int>(d.Marks.size()), k.drawn) << k.extended << " " << k.columns;
    }
}

TEST(LayoutSlipMarks, DomesticPositionsFollowFormulaRowsOrFallBack) {
    std::array<int16_t, 21> rows{};
    rows[3] = rows[5] = rows[6] = 1;
    EXPECT_EQ(DomesticPositionsInPlay(rows, 3), (std::vector<int>{3, 5, 6}));
    // Not enough positions for the matches (a formula never chosen, 14 matches): 1..MatchCount.
    EXPECT_EQ(DomesticPositionsInPlay(rows, 4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(DomesticPositionsInPlay(std::array<int16_t, 21>{}, 14).size(), 14u);

    const auto boxes = NamedBoxes();
    MarksMatrix marks{};
    // Matches 1 to 3 each carry sign 1. Through the ticked formula rows they go to positions 3, 5
    // and 6 of the first line, which are also the box numbers there.
    marks[1][1] = marks[1][2] = marks[1][3] = 1;
    auto s = Settings(1, 1, 3);
    s.FormulaRows = rows;
    SlipDrawing d;
    LayoutSlipMarks(marks, boxes, s, false, d);
    EXPECT_EQ(Boxes(d), (std::vector<Box>{{1, 3}, {1, 5}, {1, 6}}));
}

TEST(LayoutSlipMarks, CommentByVariantAndOrientation) {
    MarksMatrix marks{};
    // Rotation goes with the vertical domestic and the horizontal foreign slip and adds 4000 to
    // the top: 700 becomes 4700. The 5500 shift reaches the unrotated domestic comment alone. A
    // slip number setting of 0 or 2 draws no comment, while 1 draws it even without marks.
    struct Case { bool extended; int orientation; int slipNumber; bool drawn, rotated; int left, top; };
    const Case cases[] = {
        {false, 1, 1, true, false, 5500 + 300, 700},  // unrotated, shifted
        {false, 0, 1, true, true, 300, 4700},         // rotated, never shifted
        {true, 0, 1, true, false, 300, 700},
        {true, 1, 1, true, true, 300, 4700},
        {false, 1, 0, false, false, 0, 0},
        {false, 1, 2, false, false, 0, 0},
    };
    for (const auto& k : cases) {
        auto s = Settings(k.orientation, 1);
        s.PrintSlipNumber = k.slipNumber;
        s.PrintAlignment = 1;
        s.CommentLeft = 300;
        s.CommentTop = 700;
        SlipDrawing d;
        LayoutSlipMarks(marks, core::SlipCalibration{}, s, k.extended, d);
        EXPECT_TRUE(d.Marks.empty());
        EXPECT_EQ(d.Comment, k.drawn);
        if (!k.drawn) continue;
        EXPECT_EQ(d.CommentRotated, k.rotated);
        EXPECT_EQ(d.CommentLeft, k.left);
        EXPECT_EQ(d.CommentTop, k.top);
    }
    // Levels outside 1 to 3 fall back to black. Each grey has three equal bytes, so the value
    // reads the same in either channel order.
    EXPECT_EQ(InkColour(1), 0u);
    EXPECT_EQ(InkColour(2), 0x808080u);
    EXPECT_EQ(InkColour(3), 0xC0C0C0u);
    EXPECT_EQ(InkColour(0), 0u);
    EXPECT_EQ(InkColour(4), 0u);
}

TEST(MoveToRowsInPlay, MatchesLandOnTheTickedRows) {
    MarksMatrix marks{};
    for (int m = 1; m <= 13; ++m) marks[1][m] = m;  // the match number stands in for a mark
    std::array<int16_t, 19> play{};
    for (int r : {1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 16, 17, 18}) play[r] = 1;
    // Thirteen ticked rows take matches 1 to 13 in order: match 7 moves to row 8, match 8 to row
    // 10, match 13 to row 18. The move is made within one matrix, so a match must not be
    // overwritten before it has moved, and the rows left out must end at zero.
    MoveToRowsInPlay(marks, play, 13, 1);
    const int expected[19] = {0, 1, 2, 3, 4, 5, 6, 0, 7, 0, 8, 0, 9, 0, 10, 0, 11, 12, 13};
    for (int r = 1; r <= 18; ++r) EXPECT_EQ(marks[1][r], expected[r]) << "row " << r;
}

}  // namespace
