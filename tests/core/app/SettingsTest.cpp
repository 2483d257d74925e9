/*
 * Checks what the program's settings hold after its text files under enal/ are loaded, above all
 * when a file is missing, short or out of range. The loading tests set up a TempProgram, put
 * marker values in its fields, write raw file bytes and call a load function that fills the fields
 * passed to it. The markers have to go in before the load, because many checks ask whether an old
 * value survives. Varie supplies a complete varie.csv, so a case spells out just the lines it
 * changes.
 */
#include "core/app/Settings.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "TempProgram.h"

using core::ProgramSettings;
using vrel_test::TempProgram;
namespace MovimDeiForm = core::MovimDeiForm;

namespace {

// A complete varie.csv with the given lines replaced (lines numbered from 1).
std::string Varie(std::map<int, std::string> replaced = {}) {
    const char* lines[20] = {"Euro", " 1000", " .5", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ",
                             " 0 ",  " 0 ",   " 0 ", " 0 ", " 8 ", " 13 ", "0",  "0",  "0",  "0"};
    std::string out;
    // Key 1 replaces lines[0]. The last line gets its CR LF too, so the file has no unfinished
    // line.
    for (int i = 1; i <= 20; ++i) (out += replaced.count(i) ? replaced[i] : lines[i - 1]) += "\r\n";
    return out;
}

}  // namespace

TEST(Settings, RunSettingsRules) {
    struct Case {
        const char* name;
        std::string file;
        int matchCount;
        void (*check)(const ProgramSettings&);
    };
    const Case cases[] = {
        {"foreign slip dropped below 13 matches", Varie({{13, " 1 "}}), 12,
         [](const ProgramSettings& s) { EXPECT_EQ(s.SlipLayout, 0); }},
        {"foreign slip kept at 13 matches", Varie({{13, " 1 "}}), 13,
         [](const ProgramSettings& s) { EXPECT_EQ(s.SlipLayout, 1); }},
        {"recalculation mode 3 becomes 1", Varie({{8, " 3 "}}), 14,
         [](const ProgramSettings& s) { EXPECT_EQ(s.RecalcMode, 1); }},
        {"recalculation mode 0 stays", Varie({{8, " 0 "}}), 14,
         [](const ProgramSettings& s) { EXPECT_EQ(s.RecalcMode, 0); }},
        {"price 0 becomes 0.50", Varie({{3, " 0"}}), 14, [](const ProgramSettings& s) { EXPECT_EQ(s.ColumnPrice, 0.5); }},
        {"price without a number becomes 0.50", Varie({{3, "gratis"}}), 14,
         [](const ProgramSettings& s) { EXPECT_EQ(s.ColumnPrice, 0.5); }},
        {"price is kept to four decimals", Varie({{3, " .33336"}}), 14,
         [](const ProgramSettings& s) { EXPECT_DOUBLE_EQ(s.ColumnPrice, 0.3334); }},
        {"columns per slip 0 become 8 and 13", Varie({{15, " 0 "}, {16, " 0 "}}), 14,
         [](const ProgramSettings& s) {
             EXPECT_EQ(s.ColumnsPerSlip, 8);
             EXPECT_EQ(s.ForeignColumnsPerSlip, 13);
         }},
        {"alignment outside 0 to 1 becomes 0", Varie({{14, " 4 "}}), 14,
         [](const ProgramSettings& s) { EXPECT_EQ(s.PrintAlignment, 0); }},
        {"a currency with a comma shifts every later item", Varie({{1, "Euro,Lire"}}), 14,
         [](const ProgramSettings& s) {
             EXPECT_EQ(s.CurrencyName, "Euro");
             EXPECT_EQ(s.CostOptionValue, 0.0f);  // "Lire"
             EXPECT_EQ(s.ColumnPrice, 1000.0);    // line 2
         }},
        {"a byte too large is a read error: failure defaults, no fixes",
         Varie({{4, " 3 "}, {5, " 1 "}, {6, " 300 "}, {15, " 0 "}}), 14,
         [](const ProgramSettings& s) {
             EXPECT_EQ(s.ShowPicchettoMode, 0);
             EXPECT_EQ(s.SaveColumnsWithSystem, 0);
             EXPECT_EQ(s.ColumnsPerSlip, 5);  // as before the read
             EXPECT_EQ(s.ColumnPrice, 0.5);
             EXPECT_EQ(s.CostOptionValue, 1000.0f);
             EXPECT_EQ(s.CurrencyName, "Old");
         }},
        {"a short file keeps what it holds and runs the fixes", "Lire\r\n 2\r\n .25\r\n 1 \r\n", 14,
         [](const ProgramSettings& s) {
             EXPECT_EQ(s.CurrencyName, "Lire");
             EXPECT_EQ(s.ColumnPrice, 0.25);
             EXPECT_EQ(s.ShowPicchettoMode, 1);
             EXPECT_EQ(s.RecalcMode, 1);  // the 3 it had before the read
             EXPECT_EQ(s.ColumnsPerSlip, 5);
         }},
        {"an empty file changes nothing", "", 14,
         [](const ProgramSettings& s) {
             // Mode 3 stays here, while the short file above has it corrected to 1. Zero columns
             // per slip are still replaced for an empty file, as
             // SlipColumnsAreNeverZeroAfterTheRead checks.
             EXPECT_EQ(s.ColumnPrice, 0.7);
             EXPECT_EQ(s.RecalcMode, 3);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgram t("varie");
        t.program.system.MatchCount = c.matchCount;
        auto& s = t.program.settings;
        // These values differ from the ones Varie writes, so a kept field can be told from a read
        // one: a price of 0.7 can only be the old one.
        s.CurrencyName = "Old";
        s.ColumnPrice = 0.7;
        s.RecalcMode = 3;
        s.ColumnsPerSlip = 5;
        t.Write("enal/varie.csv", c.file);
        core::Settings::LoadRunSettings(t.program, t.program.settings, t.program.system.MatchCount);
        c.check(s);
    }
}

TEST(Settings, MissingRunSettingsGiveTheFailureDefaults) {
    TempProgram t("varie_missing");
    auto& s = t.program.settings;
    s.ColumnPrice = 0.7;
    s.ShowPicchettoMode = 3;
    s.SlipLayout = 1;
    s.NotifySound = 1;
    core::Settings::LoadRunSettings(t.program, t.program.settings, t.program.system.MatchCount);
    EXPECT_EQ(s.ColumnPrice, 0.5);
    EXPECT_EQ(s.ShowPicchettoMode, 0);
    EXPECT_EQ(s.SlipLayout, 0);
    EXPECT_EQ(s.NotifySound, 1);  // not among the failure defaults
}

// The slip's columns are never 0 after the read, whatever the file: missing (a first start), empty,
// with a line that cannot be read, or short of the two lines. The shop counts its slips with them
// and the print fills its slips with them: both must see the same number.
TEST(Settings, SlipColumnsAreNeverZeroAfterTheRead) {
    // nullopt writes no file, while an empty string writes a file of zero bytes. The loader tells
    // them apart: a missing file resets the price to 0.50, an empty one leaves it.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"missing", std::nullopt},
        {"empty", std::string()},
        {"a line that cannot be read", Varie({{6, " 300 "}, {15, " 0 "}, {16, " 0 "}})},
        {"short", std::string("Lire\r\n 2\r\n .25\r\n")},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        TempProgram t("slip_columns");
        if (file) t.Write("enal/varie.csv", *file);
        auto& s = t.program.settings;
        // A new Program has to start with 0 here, or values from before the load could satisfy the
        // checks below.
        ASSERT_EQ(s.ColumnsPerSlip, 0);
        ASSERT_EQ(s.ForeignColumnsPerSlip, 0);
        core::Settings::LoadRunSettings(t.program, s, t.program.system.MatchCount);
        EXPECT_EQ(s.ColumnsPerSlip, 8);
        EXPECT_EQ(s.ForeignColumnsPerSlip, 13);
    }
    // A number the file holds stays as it is.
    TempProgram t("slip_columns_kept");
    t.Write("enal/varie.csv", Varie({{15, " 3 "}, {16, " 5 "}}));
    core::Settings::LoadRunSettings(t.program, t.program.settings, t.program.system.MatchCount);
    EXPECT_EQ(t.program.settings.ColumnsPerSlip, 3);
    EXPECT_EQ(t.program.settings.ForeignColumnsPerSlip, 5);
}

TEST(Settings, MatchCountIsAlwaysPlayable) {
    // A count the program cannot play becomes 14; a number too large for its type is a read error and
    // keeps the count, as a missing file does.
    const std::pair<const char*, int> cases[] = {{" 13 ", 13}, {" 3 ", 3}, {" 0 ", 14}, {" 99 ", 14},
                                                 {" 2 ", 14},  {"-5", 14}, {"tredici", 14}, {" 99999999999 ", 9}};
    for (const auto& [file, expected] : cases) {
        TempProgram t("count");
        // 9 is playable and is expected by no other case, so it remains only if the load left the
        // count alone. "tredici" gives 14 like a 0, whereas 99999999999 does not fit and keeps the
        // 9.
        t.program.system.MatchCount = 9;
        t.Write("enal/numingioco.txt", file);
        core::Settings::LoadMatchCount(t.program, t.program.system.MatchCount);
        EXPECT_EQ(t.program.system.MatchCount, expected) << file;
    }
    TempProgram t("count_missing");
    t.program.system.MatchCount = 9;
    core::Settings::LoadMatchCount(t.program, t.program.system.MatchCount);
    EXPECT_EQ(t.program.system.MatchCount, 9);
}

TEST(Settings, MovimDeiFormFilesKeepWhatTheyCannotRead) {
    TempProgram t("movim");
    auto& pos = t.program.positions.FormPositions;
    pos.fill(55);
    std::string quadri;
    for (int i = 1; i <= 41; ++i) quadri += (i == 41 ? std::string("-300") : " " + std::to_string(i)) + " \r\n";
    t.Write("enal/quadri.csv", quadri);
    t.WriteLines("enal/stampante.csv", {"HP, LaserJet", "Epson"});
    // The third number does not fit and leaves ArchiveRowCount at 42, but reading goes on: the
    // fifth, 7, still arrives in ReservedByte.
    t.Write("enal/couscit2.txt", " 10  20  99999999999  151  7  151 \r\n");
    t.WriteLines("enal/cedolina.txt", {"\"  Bar Sport  \"", " 9 ", "  Via Roma 1", "Milano", "", " 1 ", "02 1234"});
    t.program.settings.ArchiveRowCount = 42;
    MovimDeiForm::LoadSettings(t.program, t.program.positions, t.program.settings);

    EXPECT_EQ(pos[0], 55);   // index 0 is not read
    EXPECT_EQ(pos[40], 40);
    EXPECT_EQ(pos[41], 0);   // -300 is stored as 0
    EXPECT_EQ(pos[42], 55);  // beyond the 41 lines: as before
    EXPECT_EQ(pos[150], 55);
    const auto& s = t.program.settings;
    EXPECT_EQ(s.SelectedPrinter, "HP");  // a comma ends the field
    EXPECT_EQ(s.LastUsedPrinter, "LaserJet");
    EXPECT_EQ(s.SlipPrinter, "Epson");
    EXPECT_EQ(s.ArchiveMinRowCount, 10);
    EXPECT_EQ(s.ArchiveRowCount, 42);  // too large for its type: kept
    EXPECT_EQ(s.ReservedByte, 7);
    EXPECT_EQ(s.ShopName, "Bar Sport");
    EXPECT_EQ(s.ShopKind, 0);  // 9 is no heading
    EXPECT_EQ(s.ShopAddress, "Via Roma 1");
    EXPECT_EQ(s.ReceiptLayoutMode, 1);
    EXPECT_EQ(s.ShopPhone, "02 1234");
}

TEST(Settings, PicchettoPercentagesFromAShortFile) {
    TempProgram t("toopp5");
    auto& cells = t.program.settings.PicchettoPercentages;
    for (auto& m : cells) m = {-1, -1, -1};
    // Line 2 is no number (kept), line 3 uses the decimal comma of an Italian machine.
    t.WriteLines("enal/toopp5.txt", {" 40 ", "n.d.", " 33,5 ", " 1 ", " 2 ", " 3 ", " 4 ", " 5 ", " 6 ", " 7.5 "});
    core::Settings::LoadPicchettoPercentages(t.program, t.program.settings);
    EXPECT_EQ(cells[0][0], 40.0f);
    EXPECT_EQ(cells[0][1], -1.0f);
    EXPECT_EQ(cells[0][2], 33.5f);
    EXPECT_EQ(cells[3][0], 7.5f);  // line 10
    for (int m = 3; m < 14; ++m)
        for (int s = 0; s < 3; ++s) EXPECT_EQ(cells[m][s], 7.5f) << m << " " << s;  // cells 11 to 42 repeat line 10
}

TEST(Settings, ArchiveNameAndSavedFilesFolder) {
    TempProgram t("names");
    t.WriteLines("enal/Archivi.txt", {"..\\..\\etc\\passwd"});
    core::Settings::LoadArchiveName(t.program, t.program.settings);
    EXPECT_EQ(t.program.settings.ArchiveName, "archivio");  // a name that leaves enal\ is refused
    t.WriteLines("enal/Archivi.txt", {"storico, vecchio"});
    core::Settings::LoadArchiveName(t.program, t.program.settings);
    EXPECT_EQ(t.program.settings.ArchiveName, "storico");

    t.WriteLines("enal/vrelcampionato.txt", {"D:\\Campionato, 2019\\"});
    // The folder is taken with its comma and closing backslash, unlike the archive name, which
    // ends at the comma. An empty file then puts the default folder in place of the D: one instead
    // of keeping it.
    core::Settings::LoadSavedFilesFolder(t.program, t.program.settings);
    EXPECT_EQ(t.program.settings.SavedFilesFolder, "D:\\Campionato, 2019\\");  // the whole line
    t.Write("enal/vrelcampionato.txt", "");
    core::Settings::LoadSavedFilesFolder(t.program, t.program.settings);
    EXPECT_EQ(t.program.settings.SavedFilesFolder, "C:\\vrelcamp\\VC_Utente\\");
}

// Spoglio and Accoppiate share a number, while Pronostico and Pronostico3 have their own. A name
// without a pair gives -1, which a caller has to test for before using the result as an index.
TEST(WindowPositions, FamiliesShareOnePair) {
    EXPECT_EQ(MovimDeiForm::PositionPairOf("Pronostico"), 5);
    EXPECT_EQ(MovimDeiForm::PositionPairOf("Pronostico3"), 7);
    EXPECT_EQ(MovimDeiForm::PositionPairOf("Spoglio"), MovimDeiForm::PositionPairOf("Accoppiate"));
    EXPECT_EQ(MovimDeiForm::PositionPairOf("ImpostaVrel18Austria"), 17);
    EXPECT_EQ(MovimDeiForm::PositionPairOf("Debugg"), 115);
    EXPECT_EQ(MovimDeiForm::PositionPairOf("QMRPelvano"), -1);
}
