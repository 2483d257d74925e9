// Choice, creation and deletion of archives, backup and restore.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ArchiveTestFolder.h"
#include "core/archive/ArchiveFiles.h"
#include "core/archive/ArchiveRecord.h"
#include "core/archive/Collegamento.h"
#include "core/app/Files.h"
#include <functional>
#include "core/archive/CopiaArchivio.h"
#include "core/archive/ProArchivio.h"
#include "core/archive/Ricerca.h"
#include "core/app/Settings.h"

namespace PA = core::ProArchivio;
namespace CA = core::CopiaArchivio;
using archive_test::Line;

// The steps build on each other: the archive created first is then chosen, reloaded by name and at
// last deleted, so their order matters.
TEST(ProArchivio, CreateChangeDelete) {
    archive_test::Folder f;
    auto& p = f.program;
    f.Write("enal/archivio.cna", Line("001", "06-01-2008", "1111111111111") + "  \r\n");
    f.Write("enal/archivio2.cn2", "");
    f.Write("enal/archivio.cnn", "");
    f.Write("enal/notcna", "");

    // The capital is deliberate: the list below must show the name in lower case.
    EXPECT_EQ(PA::CreateArchive(p, p.archive, "Mio"), PA::Outcome::Done);
    EXPECT_EQ(core::archive::ListArchives(p), (std::vector<std::string>{"archivio", "mio"})) << "lower case; .cn2, .cnn and names without the dot not listed";
    // Done is also the answer for a name that already exists, so it does not prove that a file was
    // created. The size check that follows shows the old content survived: 4 for the number, 10
    // for the date, a blank, 13 signs, two blanks and \r\n make 32 bytes.
    EXPECT_EQ(PA::CreateArchive(p, p.archive, "archivio"), PA::Outcome::Done);
    EXPECT_EQ(f.Read("enal/archivio.cna").size(), 32u) << "an existing archive is left as it was";
    // Names that climb out of the folder, hold a separator or hold a comma are refused, the last
    // although a file system would accept it.
    for (const char* bad : {"../fuori", "a/b", "..", "x,y"}) {
        EXPECT_EQ(PA::CreateArchive(p, p.archive, bad), PA::Outcome::Refused) << bad;
    }
    // Taken from enal, "../fuori" would have landed directly in the program folder, so that is
    // where to look.
    EXPECT_FALSE(std::filesystem::exists(f.Path("fuori.cna")));
    EXPECT_EQ(PA::CreateArchive(p, p.archive, ""), PA::Outcome::Nothing);

    // The test folder starts with "archivio" as the name in use, so choosing it again changes
    // nothing.
    EXPECT_EQ(PA::ChangeArchive(p, p.settings, "archivio"), PA::Outcome::Nothing) << "the archive in use";
    EXPECT_EQ(PA::ChangeArchive(p, p.settings, "mio"), PA::Outcome::Done);
    EXPECT_EQ(p.settings.ArchiveName, "mio");
    EXPECT_EQ(f.Read("enal/Archivi.txt"), "mio\r\n");
    // With the name cleared in memory, the value found after the load can come only from the file
    // that ChangeArchive wrote.
    p.settings.ArchiveName = "";
    core::Settings::LoadArchiveName(p, p.settings);
    EXPECT_EQ(p.settings.ArchiveName, "mio");

    EXPECT_EQ(PA::DeleteArchive(p, ""), PA::Outcome::Nothing);
    // This path leads back to the existing enal/mio.cna, and is refused all the same: the form of
    // the name decides, not where it ends up.
    EXPECT_EQ(PA::DeleteArchive(p, "../enal/mio"), PA::Outcome::Refused);
    EXPECT_TRUE(std::filesystem::exists(f.Path("enal/mio.cna")));
    EXPECT_EQ(PA::DeleteArchive(p, "archivio"), PA::Outcome::Done);
    EXPECT_EQ(core::archive::ListArchives(p), (std::vector<std::string>{"mio"}));
    // The archive in use goes too; its name stays until another is chosen.
    EXPECT_TRUE(core::archive::ArchiveExists(p, "mio"));
    // The name is brought to lower case here as in CreateArchive, otherwise mio.cna would not be
    // found on a file system that tells capitals apart.
    EXPECT_EQ(PA::DeleteArchive(p, "MIO"), PA::Outcome::Done);
    EXPECT_FALSE(core::archive::ArchiveExists(p, "mio"));
    EXPECT_EQ(p.settings.ArchiveName, "mio");
    EXPECT_TRUE(core::archive::ListArchives(p).empty());
}

// After the archive in use was deleted its readers write nothing in its place: the selection of
// the statistics and any copy stay as they were.
TEST(ProArchivio, AMissingArchiveInUseLosesNothing) {
    archive_test::Folder f;
    auto& p = f.program;
    const std::string selection = Line("001", "06-01-2008", "1111111111111") + "  \r\n";
    f.Write("enal/archivio2.cn2", selection);
    // Agrees with the single line of the selection, so a reader that resets the count before it
    // finds the archive missing would be noticed.
    p.tables.ArchiveContestCount = 1;
    p.settings.ArchiveName = "andato";
    EXPECT_FALSE(core::Ricerca::SelectContests(p, p.settings, p.tables, {}));
    EXPECT_FALSE(core::Ricerca::CopyAllContests(p, p.settings, p.tables));
    EXPECT_EQ(f.Read("enal/archivio2.cn2"), selection);
    EXPECT_EQ(p.tables.ArchiveContestCount, 1);
    std::filesystem::create_directories(f.Path("copia"));
    // An older copy already lies in the target folder. The backup has to find its source missing
    // before it opens or replaces this file.
    f.Write("copia/andato.cna", selection);
    EXPECT_EQ(CA::Backup(p, p.settings, f.Path("copia")).outcome, CA::Outcome::Missing);
    EXPECT_EQ(f.Read("copia/andato.cna"), selection);
    // An empty archive name gives the same answer as a name without a file.
    p.settings.ArchiveName = "";
    EXPECT_EQ(CA::Backup(p, p.settings, f.Path("copia")).outcome, CA::Outcome::Missing);
}

TEST(CopiaArchivio, RestoreAcceptsWhatTheProgramWrites) {
    struct Case { const char* name; std::string line; bool ok; };
    // Blanks may follow the signs, as in the personal archive with nine of them, but a sign after
    // a blank is refused. That personal line also passes with a date of zeros, so this test is
    // looser about dates than a calendar check would be.
    const Case cases[] = {
        {"editor line, 13 signs", Line("037", "14-09-2008", "1241124421112") + "  ", true},
        {"base line, 14 signs", Line("001", "03-01-2004", "12411244211124"), true},
        {"with block", Line("037", "14-09-2008", "1241124421112") + "  2     14    27    81    560   300   200   60    170   123   ", true},
        {"personal archive of a system", Line("000", "00-00-0000", "124112442") + "      ", true},
        {"foreign text", "Lista della spesa: pane, latte", false},
        {"sign 3", Line("037", "14-09-2008", "1231124421112"), false},
        {"blank then sign", Line("037", "14-09-2008", "12 1124421112"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(CA::PassesArchiveTest(c.line), c.ok) << c.name;
}

TEST(CopiaArchivio, BackupAndRestore) {
    archive_test::Folder f;
    auto& p = f.program;
    const std::string content = Line("037", "14-09-2008", "1241124421112") + "  \r\n" + Line("038", "21-09-2008", "1111111111111") + "  \r\n";
    f.Write("enal/archivio.cna", content);
    // Stands for a folder outside the program's own, chosen by the user. Backup and Restore get
    // the folder alone and take the file name from the archive in use.
    const auto away = f.Path("chiavetta");
    std::filesystem::create_directories(away);

    const auto b = CA::Backup(p, p.settings, away);
    ASSERT_EQ(b.outcome, CA::Outcome::Done);
    EXPECT_EQ(b.path, away / "archivio.cna");
    EXPECT_EQ(f.Read("chiavetta/archivio.cna"), content);

    // The archive is emptied first, so the content found afterwards must have come from the copy.
    f.Write("enal/archivio.cna", "");
    EXPECT_EQ(CA::Restore(p, p.settings, away).outcome, CA::Outcome::Done);
    EXPECT_EQ(f.Read("enal/archivio.cna"), content);

    // An empty copy has its own outcome, apart from a refused one, and must not replace the
    // archive with nothing; the content check after the next step covers both.
    f.Write("chiavetta/archivio.cna", "");
    EXPECT_EQ(CA::Restore(p, p.settings, away).outcome, CA::Outcome::Empty);
    // One foreign line at the head is enough to refuse the file, although valid contests follow
    // it.
    f.Write("chiavetta/archivio.cna", "nota qualsiasi\r\n" + content);
    EXPECT_EQ(CA::Restore(p, p.settings, away).outcome, CA::Outcome::Refused);
    EXPECT_EQ(f.Read("enal/archivio.cna"), content) << "refused restore leaves the archive untouched";
    // Source and target are the same file here. Copying would risk truncating what is still to be
    // read, so both directions must fail and the content is compared once more below.
    EXPECT_EQ(CA::Restore(p, p.settings, f.Path("enal")).outcome, CA::Outcome::Failed) << "copy onto itself";
    EXPECT_EQ(CA::Backup(p, p.settings, f.Path("enal")).outcome, CA::Outcome::Failed);
    EXPECT_EQ(f.Read("enal/archivio.cna"), content);
}

// A backup killed before its rename left its temporary in the user's folder, which start-up never
// tidies: the next backup there removes it and leaves the user's own files alone.
TEST(CopiaArchivio, ABackupKilledInTheUsersFolderIsTidiedByTheNext) {
    archive_test::Folder f;
    auto& p = f.program;
    const std::string content = Line("037", "14-09-2008", "1241124421112") + "  \r\n";
    f.Write("enal/archivio.cna", content);
    std::filesystem::create_directories(f.Path("chiavetta"));
    // Supplies a process id that belonged to a real process now ended. The child leaves through
    // _exit, which skips the exit handlers and the buffered output it inherited from the test, and
    // the wait reaps it, since an unreaped child still counts as existing.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The temporary's name carries the id of the process that wrote it, so the next backup can
    // tell a dead writer's leftover from a file still being written.
    const std::string killed = "chiavetta/archivio.cna.tmp" + std::to_string(child) + "_0";
    f.Write(killed, content.substr(0, 10));
    f.Write("chiavetta/appunti.txt", "dell'utente");
    ASSERT_EQ(CA::Backup(p, p.settings, f.Path("chiavetta")).outcome, CA::Outcome::Done);
    EXPECT_FALSE(std::filesystem::exists(f.Path(killed)));
    EXPECT_EQ(f.Read("chiavetta/appunti.txt"), "dell'utente");
    EXPECT_EQ(f.Read("chiavetta/archivio.cna"), content);
}

// The archive readers tell a file that is there but refused (more lines than any archive, or more
// bytes) from a missing one: the refused file gives its reason, the missing one keeps its answer.
TEST(ArchiveReaders, RefusedFilesSayWhyMissingOnesDoNot) {
    namespace fs = std::filesystem;
    namespace C = core::Collegamento;
    archive_test::Folder f;
    auto& p = f.program;
    // One shape for readers with different signatures: each lambda returns whether the file was
    // read and puts the reader's reason in `why`. The lambdas hold references to `f` and `p`, so
    // they may run only while both exist.
    struct Case {
        const char* name;
        std::string file;
        std::function<bool(std::string&)> read;  // true when read; `why` as the reader gave it
        bool countsLines = true;                  // refuses a file of more lines than any archive
    };
    const Case cases[] = {
        {"ReadArchive", "enal/archivio.cna", [&](std::string& why) { return core::archive::ReadArchive(f.Path("enal/archivio.cna"), &why).has_value(); }},
        {"ReadArchiveBytes", "enal/archivio.cna",
         [&](std::string& why) { return core::archive::ReadArchiveBytes(f.Path("enal/archivio.cna"), &why).has_value(); }},
        {"Ricerca::SelectContests", "enal/archivio.cna",
         [&](std::string& why) { return core::Ricerca::SelectContests(p, p.settings, p.tables, {}, &why); }},
        {"Ricerca::ChangeArchive", "enal/altro.cna", [&](std::string& why) {
             // The count is tested as well, so a change of name that brings in no contests is
             // taken as not read.
             return core::Ricerca::ChangeArchive(p, p.tables, "altro", &why) && p.tables.ArchiveContestCount > 0;
         }},
        {"Ricerca::LoadSearchSettings", "enal/archivio.txt", [&](std::string& why) {
             // The result of this reader is not looked at. The lambda always returns false, and
             // for this case the reason alone is under test.
             core::Ricerca::SearchSettings s;
             core::Ricerca::LoadSearchSettings(f.Path("enal/archivio.txt"), s, &why);
             return false;
         }, false},
        {"Collegamento::InstallPicchetto", "Picchetto/cambia1.qmg", [&](std::string& why) { return C::InstallPicchetto(p, 1, &why); }, false},
        {"CopiaArchivio::Backup", "enal/archivio.cna", [&](std::string& why) {
             // Backup and Restore report through a result object, so its problem text is copied
             // out to fit the common shape.
             const auto r = CA::Backup(p, p.settings, f.Path("copia"));
             why = r.problem;
             return r.outcome == CA::Outcome::Done;
         }, false},
        {"CopiaArchivio::Restore", "copia/archivio.cna", [&](std::string& why) {
             const auto r = CA::Restore(p, p.settings, f.Path("copia"));
             why = r.problem;
             return r.outcome == CA::Outcome::Done;
         }, false},
    };
    // Write does not create folders, and the restore case places its file here.
    fs::create_directories(f.Path("copia"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Missing: no reason. (The backup needs the archive in use, which it copies from.)
        fs::remove(f.Path(c.file));
        std::string why;
        EXPECT_FALSE(c.read(why));
        EXPECT_EQ(why, "");
        // More lines than any archive holds, each of them short.
        if (c.countsLines) {
            // One line feed more than the limit makes one line too many while the file itself
            // stays small, so the line count is what refuses it.
            f.Write(c.file, std::string(core::archive::kMaxLines + 1, '\n'));
            // Cleared before each read, so that a reason left by the step before cannot satisfy
            // the check.
            why.clear();
            EXPECT_FALSE(c.read(why));
            EXPECT_NE(why.find(fs::path(c.file).filename().string()), std::string::npos) << why;
        }
        // Past the bytes of any archive.
        f.Write(c.file, "1");
        // Stretches the one-byte file with zero bytes to one byte past the limit, without building
        // a text of that size in memory.
        fs::resize_file(f.Path(c.file), core::files::ReadBounds::Archive.Bytes() + 1);
        why.clear();
        EXPECT_FALSE(c.read(why));
        EXPECT_NE(why.find("troppo grande"), std::string::npos) << why;
        // Several cases use the same path, so the oversized file must not stay behind for the
        // next.
        fs::remove(f.Path(c.file));
    }

    // The rebuild of the archive names the refused file instead of calling it missing.
    f.Write("enal/cambiasn.qmg", archive_test::Contests(1, 2));
    // The base archive is present but has too many lines. The error must carry its name and not
    // the word for missing; once the file is removed, the same call must use that word.
    f.Write("enal/ColInternet.csv", std::string(core::archive::kMaxLines + 1, '\n'));
    std::string error;
    EXPECT_FALSE(C::RebuildArchive(p, &error));
    EXPECT_NE(error.find("ColInternet.csv"), std::string::npos) << error;
    EXPECT_EQ(error.find("mancante"), std::string::npos) << error;
    fs::remove(f.Path("enal/ColInternet.csv"));
    EXPECT_FALSE(C::RebuildArchive(p, &error));
    EXPECT_NE(error.find("mancante"), std::string::npos) << error;
}
