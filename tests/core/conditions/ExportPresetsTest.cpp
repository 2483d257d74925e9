#include "core/conditions/ExportPresets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace ep = core::ExportPresets;

std::string Pad(std::string s, std::size_t width) {
    s.resize(std::max(width, s.size()), ' ');
    return s;
}

// A summary line: a tag, 15 characters of sign digits, the minimum at 20 and the maximum at 27.
std::string SummaryLine(const std::string& signs, const std::string& lo, const std::string& hi) {
    return "01 " + Pad(signs, 15) + " " + Pad(lo, 5) + "  " + Pad(hi, 5) + "\r\n";
}

TEST(ExportPresets, SummaryColumnsWithTheirPoints) {
    const auto* preset = ep::Find("22");
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->prefix[1], "MstS_ST_");
    std::string text = "intestazione\r\nConcorso    N. 21\r\n  Prospetto\r\n";
    text += SummaryLine("1234567123456", "2", "5");
    text += SummaryLine("7", "0", "1");
    const auto read = ep::Read(text, *preset, 2, 13);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.contest, "N. 21");
    EXPECT_EQ(read.cells[0][1], 1);
    EXPECT_EQ(read.cells[0][3], 4);  // SignBits 3 is "1x"
    EXPECT_EQ(read.cells[0][4], 3);  // SignBits 4 is "2"
    EXPECT_EQ(read.cells[1][1], 7);
    EXPECT_EQ(read.cells[1][2], 0);
    EXPECT_EQ(read.points[0][1], 0);
    EXPECT_EQ(read.points[0][2], 1);
    EXPECT_EQ(read.points[0][5], 1);
    EXPECT_EQ(read.points[0][6], 0);
    const auto q = ep::QuestionLines(*preset, read);
    EXPECT_EQ(q[1], "Vuoi inserire le 10 colonne filtro derivate");
    EXPECT_EQ(q[3], "      Del concorso N°N. 21");
    // A file that ends before the last column, or lacks the contest, gives nothing.
    EXPECT_FALSE(ep::Read(text, *preset, 3, 13).ok);
    EXPECT_FALSE(ep::Read("Prospetto\r\n" + SummaryLine("1", "0", "1"), *preset, 1, 13).ok);
    EXPECT_FALSE(ep::Read("", *preset, 1, 13).ok);
    EXPECT_EQ(ep::Find("02")->prefix[1], "");
    EXPECT_EQ(ep::Find("45"), nullptr);
}

TEST(ExportPresets, ThreeSectionsShiftByTheirTriples) {
    const auto* preset = ep::Find("55");
    std::string text = "Concorso    7\r\nProspetto\r\n";
    for (int c = 1; c <= 6; ++c) text += SummaryLine(c == 6 ? "77111111111111" : "11111111111111", "3", c == 6 ? "0" : "4");
    const auto read = ep::Read(text, *preset, 6, 14);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.cells[0][14], 1);  // fourteen signs
    EXPECT_EQ(read.points[0][3], 1);
    EXPECT_EQ(read.points[0][5], 0);
    // Column 6 (a derived system) has max "0": 8..14, shifted down by its two triples.
    EXPECT_EQ(read.points[5][5], 0);
    EXPECT_EQ(read.points[5][6], 1);
    EXPECT_EQ(read.points[5][12], 1);
    EXPECT_EQ(read.points[5][13], 0);
}

// The three-section and window ranges reach past the match count into the values up to 14, so
// that a preset whose range lies above the count is kept as the export gives it; the summary
// exports stop at the count.
TEST(ExportPresets, ShiftedRangesRunToFourteenWhateverTheMatchCount) {
    const std::string three = "Concorso    7\r\nProspetto\r\n" + SummaryLine("11111111111111", "10", "14");
    for (int n : {9, 13}) {
        SCOPED_TRACE(n);
        const auto read = ep::Read(three, *ep::Find("55"), 1, n);
        ASSERT_TRUE(read.ok);
        for (int k = 0; k <= 14; ++k) EXPECT_EQ(read.points[0][k], k >= 10 ? 1 : 0) << k;
        EXPECT_EQ(ep::Read("Concorso    7\r\nProspetto\r\n" + SummaryLine("1111111111111", "3", "14"), *ep::Find("22"), 1, n).points[0][n + 1], 0);
    }
    std::string w = "FinestraV9\r\nnp\r\nintestazione\r\n";
    for (int m = 1; m <= 14; ++m) {
        if (m == 4 || m == 7 || m == 10) w += "-----\r\n";
        w += std::string("Partita ") + (m < 10 ? "0" : "") + std::to_string(m) + "  " + (m <= 2 ? "1X2 " : "1   ") + "\r\n";
    }
    w += "sep\r\nsep\r\nMin     12  \r\nMax     14  \r\n";
    const auto window = ep::Read(w, *ep::Find("00"), 1, 9);
    ASSERT_TRUE(window.ok);
    for (int k = 0; k <= 14; ++k) EXPECT_EQ(window.points[0][k], k >= 10 && k <= 12 ? 1 : 0) << k;  // 12..14 less two triples
}

TEST(ExportPresets, WindowAndProsit) {
    std::string w = "FinestraV8 e altro\r\nqualcosa\r\nnp  colonne\r\nintestazione\r\n";
    for (int m = 1; m <= 14; ++m) {
        if (m == 4 || m == 7 || m == 10) w += "-----\r\n";
        w += std::string("Partita ") + (m < 10 ? "0" : "") + std::to_string(m) + "  " + (m == 1 ? "1   1X2 " : "1   X2  ") + "\r\n";
    }
    w += "sep\r\nsep\r\nMin     3   1 \r\nMax     5   9 \r\n";
    const auto* v8 = ep::Find("99");
    const auto read = ep::Read(w, *v8, 2, 13);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.windowName, "FinestraV8");
    EXPECT_EQ(read.cells[0][13], 1);
    EXPECT_EQ(read.cells[1][1], 7);
    EXPECT_EQ(read.cells[1][2], 6);
    EXPECT_EQ(read.points[0][3], 1);
    EXPECT_EQ(read.points[0][6], 0);
    EXPECT_EQ(read.points[1][0], 1);  // 1..9 shifted by one triple
    EXPECT_EQ(read.points[1][9], 0);
    EXPECT_EQ(ep::QuestionLines(*v8, read)[2], " derivanti dalla finestra = FinestraV8");

    std::string p = "Concorso    33\r\n";
    for (int r = 0; r < 17; ++r) {
        if (r % 4 == 3) {
            p += (r == 0 ? "1" : "x") + std::string(" separatore\r\n");
            continue;
        }
        p += (r == 0 ? "1" : "2") + std::string(38, '.') + "1   X   12X 21x \r\n";
    }
    const auto* prosit = ep::Find("02");
    const auto pr = ep::Read(p, *prosit, 8, 13);
    ASSERT_TRUE(pr.ok);
    EXPECT_EQ(pr.cells[0][1], 1);
    EXPECT_EQ(pr.cells[1][13], 2);  // "X" is "x"
    EXPECT_EQ(pr.cells[2][1], 7);   // "12X"
    EXPECT_EQ(pr.cells[3][1], 0);   // "21x" is no Prosit text
    EXPECT_EQ(pr.cells[4][1], 0);
    EXPECT_EQ(pr.points[0][1], 0);  // no value marked
    EXPECT_EQ(ep::QuestionLines(*prosit, pr)[2], "      Del concorso N°33");
}

TEST(ExportPresets, TheBoxesLowerEveryRangeByItsTriples) {
    // A summary line of three "1x2" boxes and limits 9..12 accepts 6..9 in a box.
    std::string text = "Concorso    N. 4\r\nProspetto\r\n" + SummaryLine("77723411111111", "9", "12");
    const auto boxes = ep::Read(text, *ep::Find("22"), 1, 14, ep::Target::Quadro);
    ASSERT_TRUE(boxes.ok);
    EXPECT_EQ(boxes.cells[0][4], 2);  // SignBits 1 2 3 4 as box codes
    EXPECT_EQ(boxes.cells[0][5], 4);
    EXPECT_EQ(boxes.cells[0][6], 3);
    for (int k = 0; k <= 14; ++k) EXPECT_EQ(boxes.points[0][k], k >= 6 && k <= 9 ? 1 : 0) << k;
    EXPECT_EQ(ep::Read(text, *ep::Find("22"), 1, 14).points[0][12], 1);  // the filter columns keep theirs
    // Three sections: even the first line opens to 8..14 on a maximum "0", cut at the match count.
    text = "Concorso    N. 4\r\nProspetto\r\n" + SummaryLine("71111111111111", "3", "0");
    const auto three = ep::Read(text, *ep::Find("55"), 1, 13, ep::Target::Quadro);
    for (int k = 0; k <= 14; ++k) EXPECT_EQ(three.points[0][k], k >= 7 && k <= 13 ? 1 : 0) << k;
}

}  // namespace
