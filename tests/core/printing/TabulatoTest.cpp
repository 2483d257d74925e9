// The report's line printer, its texts, the column listing with its page header, and the merge for
// print, captured as the lines a recording canvas receives.
#include "core/printing/Tabulato.h"

#include <gtest/gtest.h>

#include <atomic>

#include "core/app/PerTutti.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/system/StoreRows.h"

namespace {

namespace T = core::StampaTabulato;

// One DrawText call. Page, weight and font size are not arguments of that call; the recorder
// copies them from its own state at that moment, so they show what was set before the text was
// drawn.
struct Drawn {
    int page, x, y;
    std::string text;
    bool bold, centred;
    uint32_t colour;
    int fontSize;
};

// Stands in for the printer by keeping texts and rectangles in call order. Font names and back
// colours are dropped, so no test here can check them.
class Recorder : public T::ReportCanvas {
public:
    std::vector<Drawn> lines;
    std::vector<std::array<int, 4>> rects;
    int page = 1, fontSize = 12, newPages = 0;
    bool bold = false;
    // With the default no test reaches the limit. A value of 1 makes the very first page request
    // fail, because the recorder starts on page 1.
    int keepsPages = 1 << 30;  // pages the canvas keeps before it fails one
    bool NewPage(int size) override {
        // Counted before the limit is checked, so a refused request shows up here while the page
        // number stays where it was.
        ++newPages;
        if (page >= keepsPages) return false;
        ++page;
        fontSize = size;
        return true;
    }
    void SetFontName(const std::string&) override {}
    void SetFontSize(int points) override { fontSize = points; }
    void SetFontBold(bool b) override { bold = b; }
    void SetBackColor(uint32_t) override {}
    void DrawText(int x1, int y1, int, int, const std::string& text, bool centred, uint32_t colour) override {
        lines.push_back({page, x1, y1, text, bold, centred, colour, fontSize});
    }
    void DrawRect(int x1, int y1, int x2, int y2, uint32_t, uint32_t) override { rects.push_back({x1, y1, x2, y2}); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& l : lines) out.push_back(l.text);
        return out;
    }
};

// The state holds a plain pointer to the canvas beside it, so a copied Fixture would still draw on
// the original's canvas. The tests build each one in place.
struct Fixture {
    Recorder canvas;
    T::ReportState state;
    Fixture() { state.ReportPreview = &canvas; }
};

TEST(ReportLinePrinter, BreaksThePageOnlyWhenTheLineOrItsBlockNoLongerFits) {
    // Y is advanced before drawing, and the cases put the limit at 280: 275 + 4 = 279 still fits,
    // 276 + 4 = 280 goes to a new page and is drawn at 4. Kept lines count on top of the line
    // itself: 216 + (1 + 15) * 4 = 280 breaks, while a height of 3 gives 216 + 48 = 264 and stays.
    struct Case { int y, keep, height; int page, drawnAt; };
    for (const Case c : {Case{275, 0, 4, 1, 279}, Case{276, 0, 4, 2, 4}, Case{216, 15, 4, 2, 4}, Case{216, 0, 4, 1, 220},
                         Case{216, 15, 3, 1, 219}}) {
        Fixture f;
        f.state.ReportY = c.y;
        f.state.ReportKeepLines = c.keep;
        f.state.ReportLineHeight = c.height;
        int shown = 0;
        f.state.SheetShown = [&shown](int n) { shown = n; };
        T::PrintLine(f.state, "x");
        ASSERT_EQ(f.canvas.lines.size(), 1u);
        EXPECT_EQ(f.canvas.lines[0].page, c.page) << c.y << " " << c.keep;
        EXPECT_EQ(f.canvas.lines[0].y, c.drawnAt) << c.y << " " << c.keep;
        // The sheet number counts page changes, so it is one less than the canvas page. The
        // callback gets the same number, and stays uncalled when nothing breaks.
        EXPECT_EQ(f.state.ReportSheetNumber, c.page - 1);
        EXPECT_EQ(shown, c.page - 1);
    }
}

TEST(ReportLinePrinter, StylesChooseWeightEdgeAlignmentAndColour) {
    Fixture f;
    // The loop runs one past the last visible style. Only the final one draws nothing, so the
    // index into the recorded lines still equals the style.
    for (int style = 0; style <= 6; ++style) {
        f.state.ReportLineStyle = static_cast<uint8_t>(style);
        T::PrintLine(f.state, "  centred  ");
    }
    const auto& l = f.canvas.lines;
    ASSERT_EQ(l.size(), 6u);  // style 6 draws nothing
    EXPECT_EQ(f.state.ReportY, 7 * 4);  // but still takes its line
    struct Want { int x; bool bold, centred; uint32_t colour; };
    // In style order: plain, bold, bold centred, two plain styles that start further right, and
    // bold red. Only x tells styles 3 and 4 from style 0.
    const Want want[] = {{1, false, false, T::kBlack}, {1, true, false, T::kBlack}, {1, true, true, T::kBlack},
                         {6, false, false, T::kBlack}, {148, false, false, T::kBlack}, {1, true, false, T::kRed}};
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(l[s].x, want[s].x) << s;
        EXPECT_EQ(l[s].bold, want[s].bold) << s;
        EXPECT_EQ(l[s].centred, want[s].centred) << s;
        EXPECT_EQ(l[s].colour, want[s].colour) << s;
        EXPECT_EQ(l[s].text, "  centred  ") << s;  // blanks are part of what is centred
    }
}

TEST(ReportLinePrinter, SeparatorFollowsTheBodyFontAndFontOptionsSetTheTrio) {
    struct Case { int option, size, height, width; std::size_t separator; };
    // Each option sets font size, line height and listing width together. The separator length is
    // not one of the three; it is worked out from the font they leave behind.
    for (const Case c : {Case{0, 9, 3, 30, 118}, Case{1, 12, 4, 24, 83}, Case{2, 14, 4, 18, 74}}) {
        Fixture f;
        T::ApplyFontOption(f.state, c.option);
        EXPECT_EQ(f.state.ReportFontSize, c.size);
        EXPECT_EQ(f.state.ReportLineHeight, c.height);
        EXPECT_EQ(f.state.ListingWidthCode, c.width);
        // Reads the option back from the state, so the three settings must stay distinct enough to
        // tell the options apart.
        EXPECT_EQ(T::FontOptionOf(f.state), c.option);
        T::PrintSeparator(f.state);
        EXPECT_EQ(f.canvas.lines.at(0).text.size(), c.separator);
    }
    Fixture f;
    T::ApplyFontOption(f.state, 5);  // no such option: nothing changes
    EXPECT_EQ(f.state.ReportFontSize, 12);
}

TEST(ReportTexts, SignCodesDigitsNumbersAndShares) {
    // These codes are not the sign masks used in the rows: here 3 is "2" and 4 is "1x", whereas
    // DigitToSign below reads 4 as "2". Known codes are padded to three characters, the width of a
    // strip; an unknown one comes back as it was given.
    EXPECT_EQ(T::SignCodeToText("3"), "2  ");
    EXPECT_EQ(T::SignCodeToText(5), "12 ");
    EXPECT_EQ(T::SignCodeToText("4"), "1x ");
    EXPECT_EQ(T::SignCodeToText("8"), "8");
    EXPECT_EQ(T::DigitToSign("2"), "x");
    EXPECT_EQ(T::DigitToSign("4"), "2");
    EXPECT_EQ(T::DigitToSign("1"), "1");
    // A number that is not negative gets a blank where the minus would stand, and a fraction below
    // one has no leading zero. TrimmedText gives the number without that blank.
    EXPECT_EQ(T::SignedText(12LL), " 12");
    EXPECT_EQ(T::SignedText(-3LL), "-3");
    EXPECT_EQ(T::SignedText(0.25f), " .25");
    EXPECT_EQ(T::SignedText(12345.67f), " 12345.67");
    EXPECT_EQ(T::TrimmedText(2.5f), "2.5");
    EXPECT_EQ(T::ShareText(10.0, 4), "2,50");
    EXPECT_EQ(T::ShareText(10.0, 3), "3,33");  // cut, not rounded
    EXPECT_EQ(T::ShareText(1.0, 4), ",25");    // no zero before the comma
    EXPECT_EQ(T::ShareText(10.0, 2), "5,00");
    // 2 / 3 is 0.666..., which rounding would turn into ",67".
    EXPECT_EQ(T::ShareText(2.0, 3), ",66");
}

// Rows of one match pattern: 'a'..'z' single signs cycled over 1, X, 2 by the row number.
T::ListingInput Listing(int rows, int matches = 14) {
    T::ListingInput in;
    in.MatchCount = matches;
    in.RowCount = rows;
    // Row numbers start at 1 while m starts at 0. The lambda captures nothing, so it stays valid
    // after this function returns.
    in.Row = [](int32_t r) {
        core::PerTutti::StoreRow row{};
        for (std::size_t m = 0; m < 14; ++m) row[m] = static_cast<uint8_t>(1 << ((r + static_cast<int>(m)) % 3));
        // Element 14, after the fourteen signs, is the row's "il 9" mark. Odd rows carry it.
        row[14] = r % 2;
        return row;
    };
    return in;
}

TEST(ColumnListing, BlocksOfTwentyStripsNumberTheirSlipsThroughTheListing) {
    Fixture f;
    T::PrintColumnListing(f.state, Listing(25));
    const auto t = f.canvas.Texts();
    // Two blocks: separator, slip line and 14 match lines each.
    ASSERT_EQ(t.size(), 32u);
    EXPECT_EQ(t[0], " " + std::string(67, '-'));
    // The cell is 32 characters wide: 12 of text, 19 blanks and the bar. Ten strips of three
    // characters fill 30 of those.
    const std::string slip1 = "  Sch. N°  1" + std::string(19, ' ') + "|";
    const std::string slip2 = "  Sch. N°  2" + std::string(19, ' ') + "|";
    EXPECT_EQ(t[1], "    |" + slip1 + slip2);
    // Block one holds 20 strips, which is slips 1 and 2, so the second block goes on with 3. Its
    // slip line is at index 17, after 16 lines of block one and its own separator.
    EXPECT_EQ(t[17], "    |  Sch. N°  3" + std::string(19, ' ') + "|");
    // Match 1 of row r is sign 1 << ((r) % 3): rows 1, 2, 3 are x, 2, 1.
    EXPECT_EQ(t[2].substr(0, 14), "    |x  2  1  ");
    EXPECT_EQ(t[2].size(), 5u + 2 * 32u);
    // Rows 21 to 25: 21 % 3 = 0 gives 1, then x, 2, 1, x. The slip is not full, so no closing bar
    // follows.
    EXPECT_EQ(t[18], "    |1  x  2  1  x  ");
    // Compared in characters, not bytes, because the degree sign takes more than one byte in
    // UTF-8. The loop ends before index 16, the second block's separator.
    for (std::size_t i = 2; i < 16; ++i)  // the slip cells sit above their strips
        EXPECT_EQ(core::text::CharCount(t[i]), core::text::CharCount(t[1])) << i;  // the slip cells sit above their strips
}

// A page the canvas could not keep ends the listing there: no line, page or sheet count after it.
TEST(ColumnListing, StopsAtAPageTheCanvasFailed) {
    Fixture f;
    f.canvas.keepsPages = 1;
    int shown = 0;
    f.state.SheetShown = [&shown](int n) { shown = n; };
    // 2000 rows make 100 blocks, far more than one page holds, so a new page is sure to be
    // requested.
    T::PrintColumnListing(f.state, Listing(2000));
    EXPECT_EQ(f.canvas.newPages, 1) << "no page asked for after the failed one";
    EXPECT_TRUE(f.state.PageFailed);
    // The printer lets go of the canvas after the failure. That is why the later PrintLine draws
    // nothing and a caller need not test for the failure before each line.
    EXPECT_EQ(f.state.ReportPreview, nullptr);
    EXPECT_EQ(shown, 0);
    for (const auto& l : f.canvas.lines) EXPECT_EQ(l.page, 1);
    const auto drawn = f.canvas.lines.size();
    T::PrintLine(f.state, "after");
    EXPECT_EQ(f.canvas.lines.size(), drawn);
}

TEST(ColumnListing, EdgeCounts) {
    {
        Fixture f;  // exactly one full block: no empty block after it
        T::PrintColumnListing(f.state, Listing(20));
        EXPECT_EQ(f.canvas.lines.size(), 16u);
    }
    {
        Fixture f;  // no rows: the frame of an empty block
        T::PrintColumnListing(f.state, Listing(0, 13));
        const auto t = f.canvas.Texts();
        // Separator, slip line and 13 match lines: even an empty block has one line for each
        // match.
        ASSERT_EQ(t.size(), 15u);
        EXPECT_EQ(t[1], "    |");
        EXPECT_EQ(t[2], "    |");
    }
    {
        Fixture f;  // "Piccolo": 30 strips, 3 slips a block; slip 12 is as wide as its ten strips
        T::ApplyFontOption(f.state, 0);
        T::PrintColumnListing(f.state, Listing(120, 3));
        const auto t = f.canvas.Texts();
        EXPECT_EQ(t[0], " " + std::string(99, '-'));
        // With 3 matches a block takes 3 + 2 = 5 lines, so the fourth starts at index 15 and its
        // slip line is at 16. It holds rows 91 to 120, slips 10 to 12.
        const auto& block4 = t[3 * 5 + 1];
        // The second digit takes one of the padding blanks, 18 instead of 19, which keeps the cell
        // at 32 characters.
        const std::string slip12 = "  Sch. N°  12" + std::string(18, ' ') + "|";
        EXPECT_NE(block4.find(slip12), std::string::npos);
        EXPECT_EQ(core::text::CharCount(slip12), 32u);
    }
}

TEST(ColumnListing, FourteenMatchesPrintWholeWithTheIl9LineAndLabels) {
    Fixture f;
    auto in = Listing(3);
    in.Il9Line = true;
    // Labels are indexed by match number from 1. The three characters replace the blanks at the
    // start of match 14's line.
    f.state.MatchRowLabels[14] = " 14";
    T::PrintColumnListing(f.state, in);
    auto t = f.canvas.Texts();
    ASSERT_EQ(t.size(), 17u);
    // Match 14 has m = 13, so rows 1, 2 and 3 give 14 % 3 = 2, 15 % 3 = 0 and 16 % 3 = 1: signs 2,
    // 1, x.
    EXPECT_EQ(t[15], " 14 |" + std::string("2  1  x  "));
    EXPECT_EQ(t[16], "    |9     9  ");  // rows 1 and 3 are marked

    Fixture g;  // without "il 9" there is no line 15
    T::PrintColumnListing(g.state, Listing(3));
    EXPECT_EQ(g.canvas.lines.size(), 16u);

    // At 13 matches the marks follow match 13; below 13 no count plays "il 9".
    for (const auto& [matches, il9Line] : {std::pair{13, true}, std::pair{12, false}}) {
        SCOPED_TRACE(matches);
        Fixture h;
        auto fewer = Listing(3, matches);
        fewer.Il9Line = true;
        T::PrintColumnListing(h.state, fewer);
        const auto texts = h.canvas.Texts();
        // The flag adds 0 or 1: 2 + 13 + 1 = 16 lines at 13 matches, 2 + 12 = 14 at 12, although
        // both inputs ask for the line.
        ASSERT_EQ(texts.size(), static_cast<std::size_t>(2 + matches + il9Line));
        EXPECT_EQ(texts.back() == "    |9     9  ", il9Line);
    }
}

TEST(ColumnListing, AStopBetweenBlocksEndsAfterTheBlockAndSlipBlocksStayOnOnePage) {
    Fixture f;
    auto in = Listing(100);
    int asked = 0;
    // Asked after a block has been printed: the first answer lets block two go ahead, the second
    // ends the listing with two of its five blocks drawn.
    in.BetweenBlocks = [&asked] { return ++asked < 2; };
    T::PrintColumnListing(f.state, in);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(f.canvas.lines.size(), 2u * 16u);

    Fixture g;
    // The separator lands at 234. The slip line and its 14 match lines need 15 * 4 = 60 more, and
    // 294 is past the limit, so they move together and the separator stays behind.
    g.state.ReportY = 230;  // room for a separator but not for the slip line and its 14 lines
    T::PrintColumnListing(g.state, Listing(5));
    EXPECT_EQ(g.canvas.lines[0].page, 1);
    EXPECT_EQ(g.canvas.lines[1].page, 2);
    EXPECT_EQ(g.canvas.lines[1].y, 4);
    EXPECT_EQ(g.canvas.lines.back().page, 2);
}

T::ListingHeaderInput Header() {
    T::ListingHeaderInput in;
    // Twenty paid columns come out as 10,00 euros in the checks below, half a euro each.
    in.top.PaidColumns = 20;
    in.top.VersionText = "0.1.0";
    in.SystemName = "qmr3";
    in.SystemDescription = "Sistema Ridotto";
    in.MatchCount = 14;
    for (int m = 1; m <= 14; ++m) {
        // Team and note arrays are indexed by match number, so element 0 is left unset.
        in.HomeTeams[static_cast<std::size_t>(m)] = "Casa" + std::to_string(m);
        in.AwayTeams[static_cast<std::size_t>(m)] = "Ospite con un nome lungo";
    }
    in.MatchNotes[5] = "1X2  Integrale";
    return in;
}

TEST(ListingHeader, CostFigureBoxesSummaryRowsAndMatchLines) {
    Fixture f;
    auto in = Header();
    T::PrintHeader(f.state, in);
    const auto& l = f.canvas.lines;
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l[0].text, std::string(21, ' ') + "€ 10,00");
    EXPECT_EQ(l[0].y, 48);
    EXPECT_EQ(l[0].fontSize, 32);
    EXPECT_EQ(l[0].colour, T::kRed);
    EXPECT_EQ(f.canvas.rects.size(), 4u);
    const auto t = f.canvas.Texts();
    // Returns the first line with this beginning, or an empty string if there is none, which lets
    // a check for an absent row compare with "".
    auto find = [&t](const std::string& start) {
        for (const auto& s : t)
            if (s.rfind(start, 0) == 0) return s;
        return std::string();
    };
    EXPECT_EQ(find("  Morvellina. "), "  Morvellina. 0.1.0");
    EXPECT_EQ(find(" | Sistema in gioco"), T::BoxRow(" | Sistema in gioco:----- Fi.= 0 Dop.= 0 Tr.= 0"));
    EXPECT_EQ(find(" | Costo sistema"), T::BoxRow(" | Costo sistema:-------- Euro   10,00"));
    EXPECT_EQ(find(" | Colonne per il"), "");  // no "il 9" columns, no row
    for (const auto& s : t) {
        // Checks the common width of the box rows. Rows with the "<<--" marker and the match lines
        // are left out, as their length is not fixed at 51.
        if (s.rfind(" | ", 0) == 0 && s.find("<<--") == std::string::npos && s.find("Casa") == std::string::npos) {
            EXPECT_EQ(core::text::CharCount(s), 51u) << s;
        }
    }
    // Both team names are cut or padded to 15 characters, so the note starts in the same place on
    // each match line.
    EXPECT_EQ(find(" | Casa5 "), " | " + T::Field("Casa5", 15) + "Ospite con un n" + "1X2  Integrale");
    EXPECT_EQ(find(" | Casa14 "), " | " + T::Field("Casa14", 15) + "Ospite con un n");
    // The header changes the line style as it goes and must put it back, or the listing after it
    // would print in the last style used.
    EXPECT_EQ(f.state.ReportLineStyle, 0);
}

TEST(ListingHeader, LongRowsAreCutAndSharesDrawTheFraction) {
    Fixture f;
    auto in = Header();
    in.SystemDescription = std::string(80, 'D');
    in.top.UseShares = true;
    in.top.Shares = 3;
    in.top.ShopName = "Bar Centrale";
    in.top.ShopKind = 9;
    T::PrintHeader(f.state, in);
    const auto t = f.canvas.Texts();
    auto has = [&t](const std::string& s) { return std::find(t.begin(), t.end(), s) != t.end(); };
    // The label takes 26 characters and the description is cut to 25, together the 51 of a box
    // row.
    EXPECT_TRUE(has(T::BoxRow(" | Tipo di sistema:------ " + std::string(25, 'D'))));
    // Ten euros over three shares, cut to 3,33, with the number of shares drawn as its own text.
    EXPECT_TRUE(has(std::string(21, ' ') + "€ 3,33"));
    EXPECT_TRUE(has(std::string(37, ' ') + " 3"));
    EXPECT_TRUE(has(std::string(26, ' ') + std::string(20, '-')));  // a kind with no label
    EXPECT_TRUE(has(" | " + T::Field("Casa14", 15) + "Ospite con un n"));  // the listing's header goes on to match 14

    Fixture g;  // shares but nothing to pay: no fraction
    auto none = Header();
    none.top.UseShares = true;
    none.top.Shares = 2;
    none.top.PaidColumns = 0;
    T::PrintHeader(g.state, none);
    EXPECT_EQ(g.canvas.lines[0].text, "Prospetto:");  // the boxes come first
}

// Each string is one column with a character per match and must hold at least 14. '1' becomes 1,
// 'X' becomes 2 and any other character 4. The store numbers its columns from 1, hence c + 1.
core::Program WithColumns(const std::vector<std::string>& columns, int coupling) {
    core::Program p;
    p.system.MatchCount = 14;
    p.settings.CouplingMode = static_cast<int16_t>(coupling);
    p.system.SystemColumns.Redim(14, columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        std::array<uint8_t, 14> signs{};
        for (std::size_t m = 0; m < 14; ++m) signs[m] = columns[c][m] == '1' ? 1 : columns[c][m] == 'X' ? 2 : 4;
        p.system.SystemColumns.SetColumn(c + 1, signs);
    }
    p.system.SystemColumnCount = static_cast<int32_t>(columns.size());
    return p;
}

TEST(MergeForPrint, CouplingModesAndSuspend) {
    // The columns differ only at match 5, index 4 of a row, so a merge shows up there as the masks
    // added together.
    const std::vector<std::string> cols{"11111111111111", "1111X111111111", "11112111111111"};
    {
        const auto p = WithColumns(cols, 0);
        const auto r = T::MergeForPrint(p);
        ASSERT_EQ(r.Rows.size(), 1u);
        // Mode 0 joins all three signs: 1 + 2 + 4 = 7.
        EXPECT_EQ(r.Rows[0][4], 7);
        EXPECT_EQ(r.Rows[0][13], 1);  // match 14 is merged and kept too
    }
    {
        const auto p = WithColumns(cols, 2);
        const auto r = T::MergeForPrint(p);
        ASSERT_EQ(r.Rows.size(), 2u);
        // Mode 2 stops at two signs: 1 + 2 = 3 makes one row and the 2, mask 4, is left in a row
        // of its own.
        EXPECT_EQ(r.Rows[0][4], 3);
        EXPECT_EQ(r.Rows[1][4], 4);
    }
    {
        const auto p = WithColumns(cols, 1);
        // Mode 1 merges nothing, so each column remains a row.
        EXPECT_EQ(T::MergeForPrint(p).Rows.size(), 3u);
    }
    {
        const auto p = WithColumns(cols, 0);
        std::atomic<bool> suspend{false};
        core::merge::MergeControl control;
        // The stop flag is raised from inside the progress callback, so the merge is already
        // running when it sees it.
        control.yield = [&](const core::merge::MergeProgress&) { suspend = true; };
        control.stop = &suspend;
        const auto r = T::MergeForPrint(p, control);
        EXPECT_TRUE(r.Suspended);
        // A suspended merge hands back no rows rather than a half-merged list, so callers must
        // look at Suspended before taking an empty result for an empty system.
        EXPECT_TRUE(r.Rows.empty());
    }
}

TEST(MergeForPrintAlt, JoinsOnlyRowsOfEqualMarks) {
    // Match 5 takes 1, X and 2; the X column plays "il 9", the others do not.
    const std::vector<std::string> cols{"11111111111111", "1111X111111111", "11112111111111"};
    auto p = WithColumns(cols, 0);
    auto rows = core::PerTutti::RowsOfColumns(p.system.SystemColumns, 3);
    // Rows count from 0 here, so this marks the X column.
    rows[1][14] = 1;
    const auto r = T::MergeForPrintAlt(p, rows);
    ASSERT_EQ(r.Rows.size(), 2u);
    // 1 + 4 = 5. Without the mark, mode 0 would have joined all three into 7, as in the test
    // above.
    EXPECT_EQ(r.Rows[0][4], 5);  // 1 and 2 joined past the marked row
    EXPECT_EQ(r.Rows[0][14], 0);
    EXPECT_EQ(r.Rows[1][4], 2);
    EXPECT_EQ(r.Rows[1][14], 1);
    p.settings.CouplingMode = 1;
    EXPECT_EQ(T::MergeForPrintAlt(p, rows).Rows, rows) << "\"No\" keeps the rows and their marks";
}

}  // namespace
