// The slip print dialog's files, counts and the row reader that gives the page loop any slip by number.
#include "core/printing/SlipPrint.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "core/app/Files.h"
#include "core/program/Program.h"

namespace {

namespace fs = std::filesystem;
using namespace core::ImpostaStampa;

// A program folder in the temporary directory, holding the two subfolders these tests write to and
// removed with the object. The path depends on the process number alone, so two Folder objects
// alive at once in one process would share it, and the first destroyed would delete the other's
// files.
struct Folder {
    fs::path path = fs::temp_directory_path() / ("vrel_slipprint_" + std::to_string(::getpid()));
    core::Program program;
    Folder() {
        fs::create_directories(path / "enal");
        fs::create_directories(path / "qmr");
        program.ProgramFolder = path;
    }
    ~Folder() { fs::remove_all(path); }
    // ASSERT_TRUE returns from this helper alone; after a failed write the calling test goes on
    // and fails again on its own checks.
    void Write(const std::string& rel, const std::string& text) { ASSERT_TRUE(core::files::WriteAtomic(path / rel, text)); }
};

TEST(PrintSettings, SaveWritesTheDocumentedLinesAndLoadReadsThemBack) {
    Folder f;
    PrintSettings s;
    s.PrintSlipNumber = 1;
    s.ReceiptMode = 1;
    s.InkLevel = 2;
    // Thirteen ticked rows. They do not appear in the nine lines checked below, yet come back
    // equal after loading, so saving and loading must keep them in step through other storage.
    for (int r : {1, 2, 3, 4, 5, 7, 9, 10, 11, 12, 13, 14, 15}) s.RowsInPlay[r] = 1;
    ASSERT_TRUE(SavePrintSettings(f.program, s));
    EXPECT_EQ(*core::files::ReadBytes(f.path / "enal/variestampa.txt", core::files::ReadBounds::PlayedRegister),
              " 1 \r\n 1 \r\n 0 \r\n 2 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n");
    PrintSettings back;
    LoadPrintSettings(f.program, back);
    EXPECT_EQ(back.PrintSlipNumber, 1);
    EXPECT_EQ(back.ReceiptMode, 1);
    EXPECT_EQ(back.InkLevel, 2);
    EXPECT_EQ(back.RowsInPlay, s.RowsInPlay);
}

TEST(PrintSettings, DamagedValuesAreHeldToWhatTheDialogOffers) {
    Folder f;
    PrintSettings s;
    LoadPrintSettings(f.program, s);  // no files
    EXPECT_EQ(s.ReceiptMode, 0);
    EXPECT_EQ(s.InkLevel, 1);
    // Only four of the nine lines are present, which is accepted. The out-of-range receipt mode 7
    // becomes 0 and ink level 9 becomes 1.
    f.Write("enal/variestampa.txt", " 1 \r\n 7 \r\n 0 \r\n 9 \r\n");
    LoadPrintSettings(f.program, s);
    EXPECT_EQ(s.ReceiptMode, 0) << "a receipt mode of 3 or more would skip the printer prompt";
    EXPECT_EQ(s.InkLevel, 1);
}

TEST(SlipHeader, ReadsTheCurrentLayoutsFileAndChecksIt) {
    Folder f;
    // What the calibration windows can set and store is read as it stands (a spacing of 0, a
    // position past 20000, a marker past 500, the comment up to the sliders' 6800 and 23500);
    // beyond the 16-bit page and the sliders, and a mark of no size, take the replacements.
    f.Write("enal/genericori.txt", " 25000 \r\n 300 \r\n 0 \r\n 40 \r\n 0 \r\n 6800 \r\n 23501 \r\n 600 \r\n 60 \r\n");
    f.program.settings.PrintOrientation = 1;
    SlipHeader h;
    // The lines are read in the order sign axis, match axis, match spacing, sign spacing, marker
    // height, comment left, comment top, marker width, printer discrepancy. Here height 0 becomes
    // 500, comment top 23501 becomes 1 and discrepancy 60 becomes 0, while the rest pass
    // unchanged.
    LoadSlipHeader(f.program, h);
    EXPECT_EQ(h.SignAxisPosition, 25000);
    EXPECT_EQ(h.MatchAxisPosition, 300);
    EXPECT_EQ(h.MatchSpacing, 0);
    EXPECT_EQ(h.SignSpacing, 40);
    EXPECT_EQ(h.MarkerHeight, 500);
    EXPECT_EQ(h.CommentLeft, 6800);
    EXPECT_EQ(h.CommentTop, 1);
    EXPECT_EQ(h.MarkerWidth, 600);
    EXPECT_EQ(h.PrinterDiscrepancy, 0);
    f.Write("enal/genericori.txt", " 32768 \r\n -2001 \r\n -1 \r\n 32768 \r\n");
    // The same header object is loaded again from a file of four lines. CommentLeft falls from
    // 6800 to 0, so a field the file does not reach is reset and does not keep its earlier value.
    LoadSlipHeader(f.program, h);
    EXPECT_EQ(h.SignAxisPosition, 1);
    EXPECT_EQ(h.MatchAxisPosition, 1);
    EXPECT_EQ(h.MatchSpacing, 30);
    EXPECT_EQ(h.SignSpacing, 30);
    EXPECT_EQ(h.MarkerHeight, 500) << "a value the file does not reach";
    EXPECT_EQ(h.CommentLeft, 0);
    // No header at all still gives marks of a size.
    f.program.settings.SlipLayout = 1;
    SlipHeader none;
    LoadSlipHeader(f.program, none);
    EXPECT_EQ(none.MarkerHeight, 500);
    EXPECT_EQ(none.MarkerWidth, 500);
    // The first argument adds the "T" and the second the "ori", so each pair of layout and
    // orientation has a header file of its own.
    EXPECT_EQ(HeaderFileFor(1, 0), "enal/genericT.txt");
    EXPECT_EQ(HeaderFileFor(1, 1), "enal/genericoriT.txt");
    EXPECT_EQ(HeaderFileFor(0, 0), "enal/generic.txt");
}

// The domestic slip takes the requested count up to 12 and reads 0 as 8; the foreign one has 13
// whatever is asked. The number of slips is rounded up, 17 columns at 8 a slip making 3, and is at
// least 1.
TEST(SlipCounts, ColumnsOnSlipAndSlips) {
    EXPECT_EQ(ColumnsOnSlip(0, 8, 13), 8);
    EXPECT_EQ(ColumnsOnSlip(0, 15, 13), 12);
    EXPECT_EQ(ColumnsOnSlip(0, 0, 0), 8);
    EXPECT_EQ(ColumnsOnSlip(1, 8, 14), 13);
    EXPECT_EQ(ColumnsOnSlip(1, 8, 0), 13);
    EXPECT_EQ(SlipCount(17, 8), 3);
    EXPECT_EQ(SlipCount(16, 8), 2);
    EXPECT_EQ(SlipCount(0, 8), 1);
    // The LL suffix keeps the product in 64 bits. These 393000 columns at 12 a slip come out at
    // exactly the limit.
    EXPECT_EQ(SlipCount(32750LL * 12, 12), kMaxSlips);
    // The third argument adds a page to the range 1 to 5 but none to the range 3 to 3.
    EXPECT_EQ(PagesToSend(1, 5, 1), 6);
    EXPECT_EQ(PagesToSend(3, 3, 1), 3);
    EXPECT_EQ(PagesToSend(1, 5, 0), 5);
}

TEST(SlipCounts, RowColumnsAndComment) {
    core::PerTutti::StoreRow row{7, 7, 3, 6, 1, 2, 4, 1, 1, 1, 2, 2, 4, 0, 0};
    // The count is the product of the signs in each cell: 7 has three, 3 and 6 have two, 1, 2 and
    // 4 have one, giving 3 x 3 x 2 x 2 = 36. The zero cells do not reduce it, and setting the
    // fifteenth cell doubles it to 72.
    EXPECT_EQ(RowColumnCount(row), 36);
    row[14] = 1;
    EXPECT_EQ(RowColumnCount(row), 72);
    EXPECT_EQ(SlipComment("qmr3", 12, "18,00"), "qmr3 =12= 18,00");
}

TEST(SlipRowReader, ReadsAnySlipByItsNumber) {
    Folder f;
    std::vector<core::PerTutti::StoreRow> rows(17);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].fill(1);
        // The first cell cycles through 1 to 7 and the second counts the cycles, so each of the 17
        // rows has a pair of its own and a wrong row shows. Row 16 holds 3 and 3.
        rows[i][0] = static_cast<uint8_t>(1 + i % 7);
        rows[i][1] = static_cast<uint8_t>(i / 7 + 1);
    }
    const auto file = core::PerTutti::StoreFile(f.path, "sys");
    ASSERT_TRUE(core::PerTutti::SaveSystemColumns15(file, rows, true));
    SlipRowReader reader;
    ASSERT_TRUE(reader.Open(file, 8));
    EXPECT_EQ(reader.Rows(), 17);
    EXPECT_EQ(reader.Slips(), 3);
    core::StampaSingola2::SlipRowMatrix m{};
    // Out of order, as a preview asks for them.
    EXPECT_EQ(reader.ReadSlip(3, m), 1);
    EXPECT_EQ(m[1][1], rows[16][0]);
    EXPECT_EQ(m[1][2], rows[16][1]);
    EXPECT_EQ(m[2][1], 0);
    EXPECT_EQ(reader.ReadSlip(2, m), 8);
    for (int c = 1; c <= 8; ++c)
        for (int j = 1; j <= 15; ++j) EXPECT_EQ(m[c][j], rows[7 + c][j - 1]) << c << "," << j;
    EXPECT_EQ(reader.ReadSlip(4, m), 0);
    EXPECT_FALSE(SlipRowReader().Open(f.path / "qmr/none.ss2", 8));
}

}  // namespace

namespace {

TEST(PrinterErrors, BoxByErrorNumber) {
    using core::ImpostaStampa::PrinterErrorFor;
    // Errors 482, 484 and 486 give the standard box with one long text; 483, from the same range,
    // has a box of four separate lines instead.
    const auto a = PrinterErrorFor(482, "x@y"), b = PrinterErrorFor(484, "x@y");
    EXPECT_TRUE(a.Standard);
    EXPECT_EQ(a.Text, b.Text);
    EXPECT_EQ(a.Title, " Errore dalla stampante:");
    EXPECT_EQ(std::count(a.Text.begin(), a.Text.end(), '\n'), 11) << "twelve lines";
    EXPECT_TRUE(PrinterErrorFor(486, "x@y").Standard);
    const auto driver = PrinterErrorFor(483, "x@y");
    EXPECT_FALSE(driver.Standard);
    EXPECT_EQ(driver.Lines[1], "Il driver della stampante in uso non supportato dal programma.");
    // A number without a box of its own falls to the general text, which quotes the number and the
    // address passed in.
    const auto nine = PrinterErrorFor(9, "x@y");
    EXPECT_EQ(nine.Title, "Errore:");
    EXPECT_EQ(nine.Lines[1], "Errore  imprevisto  N° = 9");
    EXPECT_EQ(nine.Lines[2], "Mandare un E-Mail a x@y");
    const auto missing = PrinterErrorFor(53, "x@y");
    EXPECT_EQ(missing.Title, "File manomesso o inesistente::");
    EXPECT_EQ(missing.Lines, (std::array<std::string, 4>{"", "", "Sistema inesistente o manomesso.", ""}));
}

}  // namespace
