/*
 * Runs the whole read and write of the settings files against a temporary program folder, so each
 * test sees real bytes on disk. FillNonDefault and Varie prepare the input: the first changes the
 * settings held in memory, the second builds the text of a varie.csv with chosen lines replaced.
 * From there a test either writes the program's state and inspects or rereads the files, or plants
 * files first and checks what ReadAll makes of them. Missing, garbled and oversized files must all
 * leave usable values behind, and a failed write must be reported.
 */
#include "core/program/AllSettings.h"
#include "core/app/Settings.h"

#include <gtest/gtest.h>

#include <map>

#include "../app/TempProgram.h"

using core::Program;
using vrel_test::TempProgram;
namespace Settings = core::Settings;

namespace {

// Every setting away from its default, as a user's files would hold them after some use.
void FillNonDefault(Program& p) {
    p.system.MatchCount = 13;  // the only count that keeps the foreign slip
    auto& s = p.settings;
    s.CurrencyName = "Lire";
    s.CostOptionValue = 12.5f;
    s.ColumnPrice = 0.3333;
    s.ShowPicchettoMode = 3;
    s.SaveColumnsWithSystem = 1;
    s.NotifyAtEnd = 1;
    s.NotifySound = 1;
    s.RecalcMode = 2;
    s.ImmediateCalculation = 1;
    s.FilterGridSlider = -77;
    s.PrintOrientation = 1;
    s.CouplingMode = 2;
    s.SlipLayout = 1;
    s.PrintAlignment = 1;
    s.ColumnsPerSlip = 6;
    s.ForeignColumnsPerSlip = 10;
    s.ArchiveName = "storico2019";
    s.SavedFilesFolder = "/home/utente/vc, esportati/";
    // Each match gets its own figures, so rows or signs that change places in the file show up in
    // the comparison. Match 0 holds 33.3, 0.5 and 66.2, match 13 holds 46.3, 0.5 and 53.2.
    for (int m = 0; m < 14; ++m)
        s.PicchettoPercentages[m] = {33.3f + static_cast<float>(m), 0.5f, 66.2f - static_cast<float>(m)};
    s.SelectedPrinter = "HP LaserJet 1020";
    s.LastUsedPrinter = "Schedine";
    s.SlipPrinter = "Epson LX-300";
    s.ReceiptPrinter = "PDF";
    s.ArchiveMinRowCount = 1200;
    s.ArchiveLowestRowCount = 1100;
    s.ArchiveRowCount = 2500;
    s.ReservedByte = 7;
    s.ShopName = "Bar Sport";
    s.ShopKind = 2;
    s.ShopAddress = "Roma 12";
    s.ShopTown = "20100 Milano";
    s.ShopKindText = "Circolo di:";
    s.ReceiptLayoutMode = 1;
    s.ShopPhone = "02 123456";
    // Starts at 1 because entry 0 is not written to quadri.csv; a value there would be lost on
    // reading back and the comparison of the positions would fail.
    for (int i = 1; i < core::WindowPositionTable::kSize; ++i) p.positions.FormPositions[i] = i * 100;
    // Set after the loop, which would otherwise overwrite this entry with its index times 100.
    p.positions.FormPositions[core::WindowPositionTable::kCloseOnOpenIndex] = 1;
}

// A complete varie.csv with the given lines replaced (lines numbered from 1).
std::string Varie(std::map<int, std::string> replaced = {}) {
    const char* lines[20] = {"Euro", " 1000", " .5", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ",
                             " 0 ",  " 0 ",   " 0 ", " 0 ", " 8 ", " 13 ", "0",  "0",  "0",  "0"};
    std::string out;
    // The map counts lines from 1 and the array from 0. Checking count first keeps operator[] from
    // inserting an empty text for a line that was not replaced.
    for (int i = 1; i <= 20; ++i) (out += replaced.count(i) ? replaced[i] : lines[i - 1]) += "\r\n";
    return out;
}

}  // namespace

TEST(AllSettings, FirstStartWithoutFilesKeepsDefaults) {
    TempProgram t("first");
    Settings::ReadAll(t.program);
    const auto& s = t.program.settings;
    EXPECT_EQ(t.program.system.MatchCount, 14);
    EXPECT_EQ(s.ColumnPrice, 0.50);
    EXPECT_EQ(s.CostOptionValue, 1000.0f);
    EXPECT_EQ(s.SlipLayout, 0);
    EXPECT_EQ(s.RecalcMode, 0);
    // A first start already has slips of 8 and 13 columns, as the slip print counts them.
    EXPECT_EQ(s.ColumnsPerSlip, 8);
    EXPECT_EQ(s.ForeignColumnsPerSlip, 13);
    EXPECT_EQ(s.SavedFilesFolder, "C:\\vrelcamp\\VC_Utente\\");
    EXPECT_EQ(s.CurrencyName, "Euro");
    EXPECT_EQ(t.program.positions, core::WindowPositionTable{});
    EXPECT_EQ(t.program.tables.LevelLabels[1], "A ");
}

TEST(AllSettings, EveryFileReadsBackWhatWasWritten) {
    TempProgram t("roundtrip");
    FillNonDefault(t.program);
    std::string error;
    ASSERT_TRUE(Settings::WriteAll(t.program, &error)) << error;
    // The choosers of the archive and of the saved-files folder write these two.
    ASSERT_TRUE(core::Settings::SaveArchiveName(t.program, t.program.settings));
    ASSERT_TRUE(core::Settings::SaveSavedFilesFolder(t.program, t.program.settings));

    // A second program on the same folder: what it holds after ReadAll can only have come from the
    // files, not from the first program's memory.
    Program back;
    back.ProgramFolder = t.Root();
    // Neither the default 14 nor the saved 13, so the check below proves that ReadAll sets the
    // count.
    back.system.MatchCount = 0;
    Settings::ReadAll(back);
    EXPECT_EQ(back.system.MatchCount, 13);
    // Compares the settings as a whole. A setting that FillNonDefault leaves at its default passes
    // here even if no file holds it, so a new setting has to be filled there too.
    EXPECT_EQ(back.settings, t.program.settings);
    EXPECT_EQ(back.positions, t.program.positions);
}

TEST(AllSettings, StartUpReadsInItsOrder) {
    // The match count decides the data folder and the slip layout; the run settings decide which
    // calibration file is read.
    TempProgram t("order");
    t.Write("enal/numingioco.txt", " 13 \r\n");
    t.Write("enal/varie.csv", Varie({{11, " 1 "}, {13, " 1 "}}));
    t.Write("enal/stampaoriT.txt", " 120 \r\n 340 \r\n");
    std::string picchetto = " 10  20  70 \r\n";
    // With the row for match 1 this makes 13 rows, one for each match of the planted match count.
    for (int m = 2; m <= 13; ++m) picchetto += " 30  30  40 \r\n";
    t.Write("Picchetto13/picchetto.qmg", picchetto);
    // A single draw with sign 1 at all 13 matches, which makes the delay of any other sign easy to
    // work out.
    t.Write("enal/archivio2.cn2", "0001 01-01-2020 1111111111111  \r\n");
    Settings::ReadAll(t.program);
    EXPECT_EQ(t.program.system.MatchCount, 13);
    EXPECT_EQ(t.program.settings.SlipLayout, 1);
    EXPECT_EQ(t.program.calibration.SlipBoxLeft[1][1], 120);
    EXPECT_EQ(t.program.calibration.SlipBoxTop[1][1], 340);
    EXPECT_EQ(t.program.tables.PicchettoRanks[3], 1);  // the 70 of match 1's "2"
    // The only draw in the archive has a 1 at match 1, so the 2 has been missing there for one
    // draw.
    EXPECT_EQ(core::DelayOf(t.program.tables.SignDelays, core::SignDelayRow::Two, 1), 1);
}

TEST(AllSettings, FilesHaveTheDocumentedLayout) {
    TempProgram t("layout");
    ASSERT_TRUE(Settings::WriteAll(t.program));

    const auto varie = t.Lines("enal/varie.csv");
    ASSERT_EQ(varie.size(), 20u);
    EXPECT_EQ(varie[0], "Euro");
    EXPECT_EQ(varie[1], " 1000");  // number as text: sign blank, no trailing blank
    EXPECT_EQ(varie[2], " .5");    // no zero before the point
    EXPECT_EQ(varie[3], " 0 ");    // whole numbers: sign blank and trailing blank
    EXPECT_EQ(varie[14], " 0 ");
    for (int i = 16; i < 20; ++i) EXPECT_EQ(varie[i], "0");

    const auto quadri = t.Lines("enal/quadri.csv");
    ASSERT_EQ(quadri.size(), 150u);  // entries 1 to 150; entry 0 is not written
    EXPECT_EQ(quadri[0], " 0 ");

    EXPECT_EQ(t.Lines("enal/stampante.csv").size(), 4u);
    EXPECT_EQ(t.Lines("enal/cedolina.txt").size(), 7u);
    EXPECT_EQ(t.Read("enal/couscit2.txt"), " 0  0  0  151  0  151 \r\n");
    EXPECT_EQ(t.Read("enal/numingioco.txt"), " 14 \r\n");
    const auto toopp5 = t.Lines("enal/toopp5.txt");
    // 14 matches with three percentages each, one to a line: 14 * 3 = 42. Match 0 therefore takes
    // the first three lines, which the checks further down rely on.
    ASSERT_EQ(toopp5.size(), 42u);
    EXPECT_EQ(toopp5[0], " 0 ");

    t.program.settings.PicchettoPercentages[0] = {45.5f, -3, 0.25f};
    // Entry 150 is the last one written. Since entry 0 is skipped, it lands on index 149 of the
    // lines read back.
    t.program.positions.FormPositions[150] = -20;
    ASSERT_TRUE(Settings::WriteAll(t.program));
    EXPECT_EQ(t.Lines("enal/toopp5.txt")[0], " 45.5 ");
    EXPECT_EQ(t.Lines("enal/toopp5.txt")[1], "-3 ");
    EXPECT_EQ(t.Lines("enal/toopp5.txt")[2], " .25 ");
    EXPECT_EQ(t.Lines("enal/quadri.csv")[149], "-20 ");
    // Windows-1252 text with CR LF, as the users' files are.
    t.program.settings.ShopName = "Caffè";
    ASSERT_TRUE(Settings::WriteAll(t.program));
    // The accented letter takes a single byte in Windows-1252, so the name is 5 bytes and CR LF
    // makes 7. In UTF-8 the letter would take two bytes and the comparison would fail.
    EXPECT_EQ(t.Read("enal/cedolina.txt").substr(0, 7), "Caff\xE8\r\n");
}

TEST(AllSettings, GarbledFilesNeverBreakTheStartUp) {
    // The length 15 is given because the text contains a zero byte, at which a plain C string
    // would end. The other inputs bring numbers beyond the range of a double, a nan, and thousands
    // of empty fields.
    const std::string garbage[] = {std::string("\xFF\xFE\x00\x01,,\"\"\"\r\n\r\n,\x80", 15), "1e999\r\n-1e999\r\nnan\r\n",
                                   std::string(5000, ',')};
    for (const auto& bytes : garbage) {
        TempProgram t("garbled");
        for (const char* f : {"enal/numingioco.txt", "enal/varie.csv", "enal/quadri.csv", "enal/stampante.csv",
                              "enal/couscit2.txt", "enal/cedolina.txt", "enal/Archivi.txt", "enal/toopp5.txt",
                              "enal/vrelcampionato.txt", "enal/archivio2.cn2", "enal/stampaver.txt", "Picchetto/picchetto.qmg"})
            t.Write(f, bytes);
        Settings::ReadAll(t.program);
        const auto& s = t.program.settings;
        EXPECT_GE(t.program.system.MatchCount, 3);
        EXPECT_LE(t.program.system.MatchCount, 14);
        EXPECT_NE(s.ColumnPrice, 0.0);
        EXPECT_TRUE(core::paths::IsSafeFileName(s.ArchiveName));
        EXPECT_LE(s.ShopKind, 5);
        for (int i = 1; i < core::WindowPositionTable::kSize; ++i) EXPECT_GE(t.program.positions.FormPositions[i], 0);
        // The values taken from garbage must also be writable again, not merely within range.
        EXPECT_TRUE(Settings::WriteAll(t.program));
    }
}

// A settings file many times the size the program writes is not one of its own: it is left unread,
// rather than parsed for tens of seconds at every start.
TEST(AllSettings, OversizedFilesCountAsUnreadable) {
    TempProgram t("oversized");
    const std::string padding(2 * 1024 * 1024, '7');
    // The head of the file is well formed, so a reader that stopped early instead of refusing the
    // file would deliver the price .7, and the check for 0.5 would catch it.
    t.Write("enal/varie.csv", "Lire\r\n 1000 \r\n .7\r\n 3 \r\n" + padding);
    t.Write("enal/quadri.csv", std::string(" 300 \r\n") + padding);
    Settings::ReadAll(t.program);
    EXPECT_EQ(t.program.settings.ColumnPrice, 0.5) << "the failure defaults, not the price at the top of the file";
    EXPECT_EQ(t.program.settings.ShowPicchettoMode, 0);
    EXPECT_EQ(t.program.positions.FormPositions[1], 0);
}

TEST(AllSettings, WriteAllReportsAFolderThatCannotHoldFiles) {
    TempProgram t("unwritable");
    std::filesystem::remove_all(t.Root() / "enal");
    // A plain file now bears the folder's name, so no settings file can be created below it.
    t.Write("enal", "not a folder");
    std::string error;
    EXPECT_FALSE(Settings::WriteAll(t.program, &error));
    EXPECT_FALSE(error.empty());
    // The failed write must not remove or replace what stands in the folder's place.
    EXPECT_EQ(t.Read("enal"), "not a folder");
}
