/*
 * Runs the export of an archive to a column system against real files. Contests go in as
 * enal/<name>.cna and come out as qmr/<name>.cna, one line of signs for each complete contest,
 * together with the system file qmr/<name>.sse. Each test builds its own ExportFolder, sets names
 * or the match count, calls ArchiveToColumnSystem and then compares the status and the files on
 * disk. The two output files are treated as a pair: together they decide whether the export may
 * replace them without being told to.
 */
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/app/Files.h"
#include "core/program/Program.h"
#include "core/archive/ArchiveExport.h"

namespace fs = std::filesystem;
using core::Multiuso::ArchiveExportStatus;

namespace {

struct ExportFolder {
    core::Program program;
    ExportFolder() {
        // Test name and process id together keep parallel runs apart. current_test_info() is null
        // outside a running test, so an ExportFolder has to be created inside a test body.
        program.ProgramFolder = fs::temp_directory_path() / ("vrel-export-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                                                                       std::to_string(::getpid()));
        fs::remove_all(program.ProgramFolder);
        fs::create_directories(program.ProgramFolder / "enal");
        fs::create_directories(program.ProgramFolder / "qmr");
        program.settings.ArchiveName = "storico";
    }
    ~ExportFolder() { fs::remove_all(program.ProgramFolder); }
    // Binary mode keeps the \r\n as given, and the temporary stream closes at the end of the
    // statement, so the bytes are on disk before the export reads them.
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(program.ProgramFolder / relative, std::ios::binary) << text;
    }
    // The marker text separates a file that is absent from one that is empty, which would read as
    // "".
    std::string Read(const std::string& relative) { return core::files::ReadText(program.ProgramFolder / relative, core::files::ReadBounds::PlayedRegister).value_or("<missing>"); }
};

// With 13 matches the first and third lines count and the second drops out for its 0 at match 6,
// giving 2 columns. With 5 matches that 0 is out of reach and the count is 3. The empty last line
// gives no column either way.
const char* kArchive =
    "000105-01-2025 12412412412412  prima, con virgola\r\n"
    "000212-01-2025 11111011111114  rinviata\r\n"
    "000319-01-2025 2422422422422  \r\n"
    "\r\n";

TEST(ArchiveToColumnSystem, ExportsCompleteContests) {
    ExportFolder f;
    f.program.system.MatchCount = 13;
    f.Write("enal/storico.cna", kArchive);
    const auto r = core::Multiuso::ArchiveToColumnSystem(f.program, f.program.settings, f.program.system);
    ASSERT_EQ(r.Status, ArchiveExportStatus::Written);
    EXPECT_EQ(r.ColumnCount, 2);
    // The sign characters exactly as they stand, the blank after a 13-sign contest included.
    EXPECT_EQ(f.Read("qmr/storico.cna"), "12412412412412\r\n2422422422422 \r\n");
    EXPECT_EQ(f.Read("qmr/storico.sse"),
              " 0  0  0  0  0  0  0  2  2  0  2  0  0  0  0  0  0  13  0  0 \r\n"
              " 0  0  0  0  0  0  0  0  0  0  0  0  0  0 \r\n"
              "Sistema Colonnare\r\n");
}

TEST(ArchiveToColumnSystem, OnlyTheMatchesInPlayDecide) {
    ExportFolder f;
    f.program.system.MatchCount = 5;
    f.Write("enal/storico.cna", kArchive);
    EXPECT_EQ(core::Multiuso::ArchiveToColumnSystem(f.program, f.program.settings, f.program.system).ColumnCount, 3) << "the 0 at match 6 is past the match count";
    f.Write("enal/storico.cna", "");
    // An empty archive is still an archive: the export runs and replaces the three columns of the
    // call before with a file of no bytes.
    const auto empty = core::Multiuso::ArchiveToColumnSystem(f.program, f.program.settings, f.program.system);
    EXPECT_EQ(empty.ColumnCount, 0);
    EXPECT_EQ(f.Read("qmr/storico.cna"), "");
}

TEST(ArchiveToColumnSystem, MissingArchiveLeavesTheExportAlone) {
    ExportFolder f;
    f.Write("qmr/storico.cna", "old\r\n");
    // A column file without its system file would by itself give WouldOverwrite, so this answer
    // also shows that the archive is looked for first.
    const auto r = core::Multiuso::ArchiveToColumnSystem(f.program, f.program.settings, f.program.system);
    EXPECT_EQ(r.Status, ArchiveExportStatus::ArchiveMissing);
    EXPECT_EQ(f.Read("qmr/storico.cna"), "old\r\n");
}

TEST(ArchiveToColumnSystem, AsksBeforeReplacingAUsersSystem) {
    ExportFolder f;
    f.Write("enal/storico.cna", kArchive);
    const std::string users = " 13  0  1 \r\n 1  1  1 \r\nIl mio sistema\r\n 0 \r\n 0 \r\n";
    f.Write("qmr/storico.sse", users);
    f.Write("qmr/storico.cna", "11111111111111\r\n");
    const auto skipped = core::Multiuso::ArchiveToColumnSystem(f.program, f.program.settings, f.program.system);
    EXPECT_EQ(skipped.Status, ArchiveExportStatus::WouldOverwrite);
    EXPECT_EQ(f.Read("qmr/storico.sse"), users);
    EXPECT_EQ(f.Read("qmr/storico.cna"), "11111111111111\r\n");
    // The user is told, naming the system that stood in the way.
    const auto notice = core::Multiuso::ArchiveExportNotice(skipped, "storico");
    EXPECT_EQ(notice[1], "non e stata aggiornata: qmr\\storico.sse");
    EXPECT_TRUE(core::Multiuso::ArchiveExportNotice({}, "storico")[0].empty()) << "nothing to say after an export";

    // Confirmed: replaced; afterwards the export is its own and is refreshed without asking.
    EXPECT_EQ(core::Multiuso::ArchiveToColumnSystem(f.program, f.program.settings, f.program.system, true).Status, ArchiveExportStatus::Written);
    EXPECT_EQ(core::Multiuso::ArchiveToColumnSystem(f.program, f.program.settings, f.program.system).Status, ArchiveExportStatus::Written);

    // A column file without its system file is someone's too.
    fs::remove(f.program.ProgramFolder / "qmr/storico.sse");
    EXPECT_EQ(core::Multiuso::ArchiveToColumnSystem(f.program, f.program.settings, f.program.system).Status, ArchiveExportStatus::WouldOverwrite);
}

// A save that reached its commit record is a save, even while a rename waits for the next start.
TEST(ArchiveToColumnSystem, ACommittedSaveWithARenameLeftIsNotAFailure) {
    ExportFolder f;
    f.Write("enal/storico.cna", kArchive);
    // A folder with something in it stands where the system file should go, so the rename onto
    // that name cannot succeed.
    fs::create_directories(f.program.ProgramFolder / "qmr/storico.sse/occupied");
    const auto r = core::Multiuso::ArchiveToColumnSystem(f.program, f.program.settings, f.program.system, true);
    EXPECT_EQ(r.Status, ArchiveExportStatus::Written);
    EXPECT_TRUE(fs::exists(f.program.ProgramFolder / "qmr/storico.commit")) << "the record stays to complete it";
    EXPECT_TRUE(core::Multiuso::ArchiveExportNotice(r, "storico")[0].empty());
}

TEST(ArchiveToColumnSystem, ArchiveNameNeverLeavesItsFolder) {
    ExportFolder f;
    // No archive was written here, yet the answer is not ArchiveMissing: the name is judged before
    // the file is looked for.
    f.program.settings.ArchiveName = "../fuori";
    EXPECT_EQ(core::Multiuso::ArchiveToColumnSystem(f.program, f.program.settings, f.program.system).Status, ArchiveExportStatus::UnsafeName);
}

}  // namespace
