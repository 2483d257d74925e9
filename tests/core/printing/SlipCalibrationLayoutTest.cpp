// The calibration layouts: the documented box positions of every layout from its factory values and
// corrections, the printer skew and its rounding, the test pattern landing where the screen shows it,
// and the box, header and print options files.
#include "core/printing/SlipCalibrationLayout.h"

#include <gtest/gtest.h>

#include <set>

#include "../app/TempProgram.h"

using namespace core::TaraturaStampante;
using core::SlipCalibration;
using vrel_test::TempProgram;

namespace {

const SlipGeometry& G(int layout, int orientation) { return *GeometryFor(layout, orientation); }

SlipCalibration Laid(const SlipGeometry& g, const SlipHeader& h, const Corrections& c = {}) {
    BoxModel model{};
    LayoutBoxes(g, h, c, model);
    SlipCalibration cal;
    EXPECT_TRUE(StoreBoxCoordinates(g, model, cal));
    return cal;
}

}  // namespace

TEST(SlipCalibrationLayout, FactoryValuesGiveTheDocumentedPositions) {
    struct Case {
        int layout, orientation, K, box, left, top;
    };
    const Case cases[] = {
        // Domestic "ver": sign lines down the page, three empty spacings after position 8.
        {0, 0, 1, 1, 6640 + 418, 954 + 423},
        {0, 0, 1, 9, 6640 + 12 * 418, 954 + 423},
        {0, 0, 1, 21, 6640 + 418, 954 + 2 * 423},
        {0, 0, 2, 1, 6640 + 418, 954 + 4 * 423},
        {0, 0, 12, 60, 6640 + 23 * 418, 954 + 36 * 423},
        // Domestic "ori": the axes exchanged.
        {0, 1, 1, 1, 4890 + 415, 7240 + 439},
        {0, 1, 3, 29, 4890 + 8 * 415, 7240 + 12 * 439},
        // Foreign "ver": rows across, slip positions down.
        {1, 0, 1, 1, 3275, 3024},
        {1, 0, 13, 54, 9650, 17464},
        {1, 0, 1, 19, 3275, 3404},
        {1, 0, 2, 1, 3275, 4164},
        // Foreign "ori": slip positions across, rows down, no gap after position 8.
        {1, 1, 1, 1, 2240 + 373, 210 + 391},
        {1, 1, 13, 54, 2240 + 39 * 373, 210 + 18 * 391},
    };
    for (const auto& c : cases) {
        SlipHeader h;
        Corrections none;
        SlipCalibration cal;
        FactoryCalibration(G(c.layout, c.orientation), h, none, cal);
        EXPECT_EQ(cal.SlipBoxLeft[c.K][c.box], c.left) << c.layout << c.orientation << " K" << c.K << " b" << c.box;
        EXPECT_EQ(cal.SlipBoxTop[c.K][c.box], c.top) << c.layout << c.orientation << " K" << c.K << " b" << c.box;
    }
}

TEST(SlipCalibrationLayout, GapsAddUpWhileAShiftMovesItsOwnColumn) {
    for (const auto* g : {&G(0, 0), &G(0, 1), &G(1, 0), &G(1, 1)}) {
        const auto base = Laid(*g, g->Factory);
        Corrections c;
        c.Gap[2] = 100;
        c.Shift[3] = -40;
        const auto moved = Laid(*g, g->Factory, c);
        auto& signAxis = g->SignAxisTop ? moved.SlipBoxTop : moved.SlipBoxLeft;
        auto& baseSign = g->SignAxisTop ? base.SlipBoxTop : base.SlipBoxLeft;
        auto& matchAxis = g->SignAxisTop ? moved.SlipBoxLeft : moved.SlipBoxTop;
        auto& baseMatch = g->SignAxisTop ? base.SlipBoxLeft : base.SlipBoxTop;
        for (int K = 1; K <= g->LaidOut; ++K) {
            EXPECT_EQ(signAxis[K][5] - baseSign[K][5], K >= 2 ? 100 : 0) << g->Window << K;
            EXPECT_EQ(matchAxis[K][5] - baseMatch[K][5], K == 3 ? -40 : 0) << g->Window << K;
        }
    }
}

TEST(SlipCalibrationLayout, SkewMovesForeignBoxesAlongTheMatchAxisRoundingHalvesToEven) {
    EXPECT_EQ(DiscrepancyFactor(19), 9.5);
    EXPECT_EQ(DiscrepancyFactor(20), 10.5);
    EXPECT_EQ(DiscrepancyFactor(39), 20.0);

    const auto& verT = G(1, 0);
    auto h = verT.Factory;
    h.PrinterDiscrepancy = 3;
    auto cal = Laid(verT, h);
    EXPECT_EQ(cal.SlipBoxLeft[1][1], 3276);   // 3276.5
    EXPECT_EQ(cal.SlipBoxLeft[1][37], 3280);  // 3279.5
    EXPECT_EQ(cal.SlipBoxTop[1][1], 3024);
    h.PrinterDiscrepancy = 10;
    cal = Laid(verT, h);
    EXPECT_EQ(cal.SlipBoxLeft[7][1] - 3275, 95);    // slip position 19
    EXPECT_EQ(cal.SlipBoxLeft[7][19] - 3275, 105);  // 20
    EXPECT_EQ(cal.SlipBoxLeft[7][37] - 3275, 110);  // 21

    const auto& austria = G(1, 1);
    auto a = austria.Factory;
    const auto base = Laid(austria, a);
    a.PrinterDiscrepancy = 50;
    const auto skewed = Laid(austria, a);
    EXPECT_EQ(skewed.SlipBoxTop[1][1] - base.SlipBoxTop[1][1], 25);
    EXPECT_EQ(skewed.SlipBoxTop[13][37] - base.SlipBoxTop[13][37], 1000);
    EXPECT_EQ(skewed.SlipBoxTop[7][19] - base.SlipBoxTop[7][19], 525);
    EXPECT_EQ(skewed.SlipBoxLeft[7][19], base.SlipBoxLeft[7][19]);

    // The domestic slip keeps its boxes whatever the skew.
    auto d = G(0, 0).Factory;
    d.PrinterDiscrepancy = 50;
    EXPECT_EQ(Laid(G(0, 0), d).SlipBoxLeft, Laid(G(0, 0), G(0, 0).Factory).SlipBoxLeft);
}

TEST(SlipCalibrationLayout, VerticalForeignOutlineFramesTheSlip) {
    using namespace core::StampaSingola2;
    struct Case { int columns; int marks; };
    // 13 columns: positions 1 and 39 on rows 2..17, all 39 on rows 1 and 18; 1 column: 3 + 3 + 2 x 16.
    for (const Case c : {Case{13, 110}, Case{4, 2 * 12 + 2 * 16}, Case{1, 38}}) {
        MarksMatrix marks{};
        BoxFlags shown{};
        FillTestMarks(G(1, 0), c.columns, true, marks, shown);
        int count = 0;
        for (int p = 1; p <= 39; ++p)
            for (int r = 1; r <= 18; ++r) {
                const bool edge = p == 1 || p == 3 * c.columns || r == 1 || r == 18;
                EXPECT_EQ(marks[p][r], (edge && p <= 3 * c.columns) ? 1 : 0) << c.columns << " p " << p << " r " << r;
                count += marks[p][r];
            }
        EXPECT_EQ(count, c.marks) << c.columns;
        // The view: line 1 of slip column 1, line 3 of the last, line 1 of positions 1 and 18 everywhere.
        int onScreen = 0;
        for (int K = 1; K <= 13; ++K)
            for (int b = 1; b <= 60; ++b) onScreen += shown[K][b];
        EXPECT_EQ(onScreen, 36 + 2 * c.columns - 2) << c.columns;
        EXPECT_TRUE(shown[c.columns][37]);
        EXPECT_FALSE(shown[1][19]);
    }
}

TEST(SlipCalibrationLayout, TestPatternLandsOnTheBoxesTheScreenShows) {
    using namespace core::StampaSingola2;
    for (const auto* g : {&G(0, 0), &G(0, 1), &G(1, 0), &G(1, 1)})
        for (int columns : {1, 4, g->LaidOut})
            for (bool outline : {false, true}) {
                if (outline && g->SlipLayout == 0) continue;  // the domestic windows have no outline pattern
                if (outline && g->PrintOrientation == 0) continue;  // the vertical frame: below
                MarksMatrix marks{};
                BoxFlags shown{};
                FillTestMarks(*g, columns, outline, marks, shown);
                // Every box a distinct place, so a mark names its box.
                SlipCalibration cal;
                for (int K = 1; K <= 13; ++K)
                    for (int b = 1; b <= 60; ++b) cal.SlipBoxLeft[K][b] = 100 * K, cal.SlipBoxTop[K][b] = 1000 + b;
                std::array<int16_t, 21> formula{};
                formula.fill(1);
                SlipMarkSettings s;
                s.MarkerWidth = s.MarkerHeight = 10;
                s.PrintOrientation = g->PrintOrientation;
                s.SlipColumns = columns;
                s.MatchCount = 14;
                s.FormulaRows = formula;
                SlipDrawing drawing;
                LayoutSlipMarks(marks, cal, s, g->SlipLayout == 1, drawing);
                std::set<std::pair<int, int>> printed, onScreen;
                for (const auto& r : drawing.Marks) printed.insert({r.x1 / 100, r.y1 + 460 - 1000});
                // The horizontal foreign outline marks the "2" cells of the last slip column, which the
                // renderer prints on sign line 2 while the screen shows sign line 3 there.
                const bool lineTwoOnPaper = outline && g->SlipLayout == 1;
                for (int K = 1; K <= 13; ++K)
                    for (int b = 1; b <= 60; ++b)
                        if (shown[K][b]) onScreen.insert({K, lineTwoOnPaper && K == columns && b >= 37 ? b - 18 : b});
                EXPECT_EQ(printed, onScreen) << g->Window << " columns " << columns << " outline " << outline;
                if (lineTwoOnPaper)
                    for (int i = 1; i <= 18; ++i) {
                        EXPECT_EQ(marks[1][i], 1) << columns << " i " << i;
                        EXPECT_EQ(marks[3 * columns][i], 1) << columns << " i " << i;
                        EXPECT_EQ(marks[3 * columns - 1][i], 0) << columns << " i " << i;
                    }
                if (lineTwoOnPaper && columns == 1) {
                    // One slip column: boxes 1 to 36 on paper, sign lines 1 and 3 on screen.
                    std::set<std::pair<int, int>> lines12;
                    for (int b = 1; b <= 36; ++b) lines12.insert({1, b});
                    EXPECT_EQ(printed, lines12);
                    EXPECT_TRUE(shown[1][37] && shown[1][54] && !shown[1][19] && !shown[1][36]);
                }
                EXPECT_EQ(drawing.Marks.size(), printed.size());
            }
    MarksMatrix marks{};
    BoxFlags shown{};
    FillTestMarks(G(1, 1), 13, false, marks, shown);
    int count = 0;
    for (auto& c : marks)
        for (int v : c) count += v;
    EXPECT_EQ(count, 702);
}

// The domestic test slip marks every slip column in use, up to the twelve the files hold, while the
// screen shows the four the window lays out.
TEST(SlipCalibrationLayout, DomesticTestMarksFollowTheColumnsInUse) {
    using namespace core::StampaSingola2;
    struct Case { int columns, marked, shownColumns; };
    for (const Case c : {Case{2, 2, 2}, Case{4, 4, 4}, Case{8, 8, 4}, Case{12, 12, 4}, Case{15, 12, 4}}) {
        MarksMatrix marks{};
        BoxFlags shown{};
        FillTestMarks(G(0, 0), c.columns, false, marks, shown);
        for (int p = 1; p <= 39; ++p)
            for (int r = 0; r <= 20; ++r)
                ASSERT_EQ(marks[p][r], p <= 3 * c.marked && r >= 1 ? 1 : 0) << c.columns << " p " << p << " r " << r;
        for (int K = 1; K <= 13; ++K)
            for (int b = 1; b <= 60; ++b) ASSERT_EQ(shown[K][b], K <= c.shownColumns) << c.columns << " K " << K << " b " << b;
    }
}

// The domestic windows lay out slip columns 1 to 4; what the box file holds for 5 to 12 is stored
// again as it was read, whatever the header and corrections say.
TEST(SlipCalibrationLayout, ColumnsNoWindowLaysOutPassThroughTheStore) {
    for (const auto* g : {&G(0, 0), &G(0, 1)}) {
        SlipCalibration cal;
        for (int K = 5; K <= 12; ++K)
            for (int b = 1; b <= 60; ++b) cal.SlipBoxLeft[K][b] = 1000 + K, cal.SlipBoxTop[K][b] = 4000 + b;
        const auto before = cal;
        Corrections c;
        c.Gap[2] = 100;
        c.Shift[6] = 50;
        BoxModel model{};
        LayoutBoxes(*g, g->Factory, c, model);
        ASSERT_TRUE(StoreBoxCoordinates(*g, model, cal));
        for (int K = 1; K <= 12; ++K)
            EXPECT_EQ(cal.SlipBoxLeft[K] == before.SlipBoxLeft[K] && cal.SlipBoxTop[K] == before.SlipBoxTop[K], K > 4)
                << g->Window << " K" << K;
        // A place far off the page in a column the window does not lay out refuses nothing.
        SlipHeader far = g->Factory;
        far.SignAxisPosition = 20000;
        far.SignSpacing = 400;
        LayoutBoxes(*g, far, {}, model);
        EXPECT_TRUE(StoreBoxCoordinates(*g, model, cal)) << g->Window;
    }
}

TEST(SlipCalibrationLayout, FilesHoldTheDocumentedLinesAndReadBack) {
    TempProgram t("slipcalib");
    ASSERT_TRUE(WriteMissingFactoryFiles(t.program));
    EXPECT_EQ(t.Lines("enal/stampaver.txt").size(), 1440u);
    EXPECT_EQ(t.Lines("enal/stampaori.txt").size(), 1440u);
    EXPECT_EQ(t.Lines("enal/stampaverT.txt").size(), 1404u);
    EXPECT_EQ(t.Lines("enal/stampaoriT.txt").size(), 1404u);
    EXPECT_EQ(t.Lines("enal/generic.txt").size(), 38u);
    EXPECT_EQ(t.Lines("enal/genericT.txt").size(), 40u);
    const auto verT = t.Lines("enal/stampaverT.txt");
    EXPECT_EQ(verT[0], " 3275 ");
    EXPECT_EQ(verT[1], " 3024 ");
    EXPECT_EQ(verT[2], " 3275 ");
    EXPECT_EQ(verT[3], " 4164 ");
    const auto header = t.Lines("enal/genericT.txt");
    EXPECT_EQ(std::vector<std::string>(header.begin(), header.begin() + 9),
              (std::vector<std::string>{" 2644 ", " 2900 ", " 375 ", " 380 ", " 200 ", " 1 ", " 1 ", " 130 ", " 0 "}));

    // Start-up reads the factory boxes of the current layout.
    t.program.settings.SlipLayout = 0;
    t.program.settings.PrintOrientation = 0;
    core::Settings::TaratStampa(t.program, t.program.settings, t.program.calibration);
    EXPECT_EQ(t.program.calibration.SlipBoxLeft[1][1], 7058);
    EXPECT_EQ(t.program.calibration.SlipBoxTop[12][60], 954 + 36 * 423);

    // A file already there is never replaced.
    t.WriteLines("enal/generic.txt", {" 5 "});
    ASSERT_TRUE(WriteMissingFactoryFiles(t.program));
    EXPECT_EQ(t.Read("enal/generic.txt"), " 5 \r\n");

    // The header: a correction outside its bar's range is refused; missing values keep theirs.
    t.WriteLines("enal/genericoriT.txt", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "4001", "7000", "-4000", "-101"});
    SlipHeader h;
    Corrections c;
    c.Shift[1] = 7;
    c.Gap[2] = 8;
    ASSERT_TRUE(ReadHeaderFile(t.program, G(1, 1), h, c));
    EXPECT_EQ(h.MarkerWidth, 8);
    EXPECT_EQ(h.PrinterDiscrepancy, 9);
    EXPECT_EQ(c.Shift[1], 7);
    EXPECT_EQ(c.Gap[1], 7000);
    EXPECT_EQ(c.Shift[2], -4000);
    EXPECT_EQ(c.Gap[2], 8);

    // Coordinates beyond 16 bits go through the box file unchanged.
    SlipCalibration big;
    big.SlipBoxLeft[13][54] = 70000;
    big.SlipBoxTop[1][1] = -40000;
    t.Write("enal/stampaoriT.txt", BoxFileText(G(1, 1), big));
    SlipCalibration back;
    ASSERT_TRUE(ReadBoxFile(t.program, G(1, 1), back));
    EXPECT_EQ(back.SlipBoxLeft, big.SlipBoxLeft);
    EXPECT_EQ(back.SlipBoxTop, big.SlipBoxTop);
}

TEST(SlipCalibrationLayout, SavingKeepsThePrintOptionsAndSaysWhenItFails) {
    TempProgram t("slipsave");
    t.WriteLines("enal/variestampa.txt", {" 0 ", " 2 ", " 7 ", " 1 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 "});
    const auto& g = G(0, 1);
    SlipHeader h;
    Corrections c;
    SlipCalibration cal;
    FactoryCalibration(g, h, c, cal);
    c.Shift[12] = 33;
    std::string error;
    ASSERT_TRUE(SaveCalibration(t.program, g, cal, h, c, 3, &error)) << error;
    EXPECT_EQ(t.Lines("enal/variestampa.txt"),
              (std::vector<std::string>{" 0 ", " 2 ", " 0 ", " 3 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 "}));
    EXPECT_EQ(t.Lines("enal/genericori.txt").size(), 38u);
    EXPECT_EQ(t.Lines("enal/genericori.txt")[9 + 22], " 33 ");
    SlipCalibration back;
    ASSERT_TRUE(ReadBoxFile(t.program, g, back));
    EXPECT_EQ(back.SlipBoxLeft, cal.SlipBoxLeft);

    // A box file that cannot be replaced (a folder stands in its place) is reported; the others are still written.
    std::filesystem::remove(t.program.PathOf("enal/stampaori.txt"));
    std::filesystem::create_directories(t.program.PathOf("enal/stampaori.txt") / "x");
    h.MarkerWidth = 77;
    EXPECT_FALSE(SaveCalibration(t.program, g, cal, h, c, 2, &error));
    EXPECT_NE(error.find("stampaori.txt"), std::string::npos) << error;
    EXPECT_EQ(t.Lines("enal/genericori.txt")[7], " 77 ");
}
