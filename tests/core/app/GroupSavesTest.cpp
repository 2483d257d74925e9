// Every save that writes several files, killed (as suddenly as a kill -9) at each of its steps in a
// child process: the next start finds each group whole old or whole new, and nothing left over.
#include <gtest/gtest.h>

#include <chrono>

#include <cstdlib>
#include <functional>
#include <map>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempProgram.h"
#include "core/program/StartUp.h"
#include "core/conditions/ColonneFiltro.h"
#include "core/crossword/Cruciverba.h"
#include "core/printing/ReceiptLayout.h"
#include "core/forecast/PicchettoEntry.h"
#include "core/shop/CounterSlips.h"
#include "core/shop/SplitExpansion.h"
#include "core/system/CaricaSistema.h"

using namespace core;
using files::GroupStep;
namespace fs = std::filesystem;

namespace {

// The files of a group as they stand ("" for a missing one).
using View = std::map<std::string, std::string>;

struct Group {
    const char* name;
    std::vector<std::string> files;  // below the program folder, the files that go together
    // Saves generation `g` (0 the old one, 1 the new one); false when the save says it failed.
    std::function<bool(Program&, int g, const files::GroupFault&)> save;
};

View ViewOf(const Program& program, const Group& group) {
    View v;
    for (const auto& f : group.files) v[f] = files::ReadBytes(program.PathOf(f), files::ReadBounds::PlayedRegister).value_or("");
    return v;
}

// Temporaries and commit records anywhere below the program folder.
std::vector<std::string> Leftovers(const fs::path& root) {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string n = e.path().filename().string();
        if (n.find(".tmp") != std::string::npos || n.ends_with(".commit")) found.push_back(fs::relative(e.path(), root).string());
    }
    return found;
}

PicchettoFile::Record Picchetto(int g) {
    PicchettoFile::Record r(14);
    for (int m = 0; m < 14; ++m) r.Values[static_cast<std::size_t>(m)] = {40 + g, 30, 30 - g};
    r.Contest = 12;
    return r;
}

ColonneFiltro::Sheet Columns(int g) {
    // Generation 0 covers 9 columns ("1x2" twice), generation 1 covers 4 ("1x" twice): a mixed
    // pair loads the wrong count.
    ColonneFiltro::Sheet sheet(3);
    for (int m = 1; m <= 14; ++m) sheet[1][static_cast<std::size_t>(m)] = m <= 2 ? (g == 0 ? 7 : 4) : 1;
    return sheet;
}

const Group kGroups[] = {
    {"picchetto of 14 matches, with its copies for every smaller count",
     {"Picchetto/picchetto.qmg", "Picchetto/P012-01-01-2026.qm2", "Picchetto3/picchetto.qmg", "Picchetto13/P012-01-01-2026.qm2"},
     [](Program& p, int g, const files::GroupFault& fault) {
         return InserisciSquPic::SavePicchetto(p, p.forecast, p.picchetto, Picchetto(g), "01-01-2026", "", fault).saved;
     }},
    {"picchetto copies for every smaller count", {"Picchetto3/picchetto.qmg", "Picchetto13/picchetto.qmg", "Picchetto7/x.qmg"},
     [](Program& p, int g, const files::GroupFault& fault) { return SalvaPicchetti::SavePicchettoAllCounts(p, Picchetto(g), "x.qmg", fault).empty(); }},
    {"split-system expansion files", {"giocate/cprova.txt", "giocate/prono.txt", "giocate/spoglio.txt"},
     [](Program& p, int g, const files::GroupFault& fault) {
         SpemiRid2::ExpansionOutcome o;
         o.cprova = "cprova " + std::to_string(g), o.prono = "prono " + std::to_string(g), o.spoglio = "spoglio " + std::to_string(g);
         return SpemiRid2::WriteExpansionFiles(p.ProgramFolder, o, nullptr, fault);
     }},
    {"counter systems' files", {"giocate/cprova.txt", "giocate/prono.txt"},
     [](Program& p, int g, const files::GroupFault& fault) {
         SpemiRid2::GeneratedRecord r;
         r.kind = "N" + std::to_string(g);
         return StampaSingola::WriteGeneratedFiles(p.ProgramFolder, {r}, {std::string(14, g == 0 ? '1' : '2')}, nullptr, fault);
     }},
    {"columnar system from the filter columns", {"qmr/colonne.sse", "qmr/colonne.cna"},
     [](Program& p, int g, const files::GroupFault& fault) {
         return ColonneFiltro::SaveAsColumnarSystem(p, Columns(g), 1, "colonne", fault).kind == ColonneFiltro::BuildOutcome::Kind::Written;
     }},
    {"receipt layout with its category's catalogue", {"piramide/cedolag.txt", "Immagini/Natale/cartac.txt", "Immagini/Cartella.txt"},
     [](Program& p, int g, const files::GroupFault& fault) {
         std::filesystem::create_directories(p.PathOf("Immagini/Natale"));
         InposCedolina::ReceiptSettings settings;
         settings.Adverts[0] = "generazione " + std::to_string(g);
         InposCedolina::PictureCatalogue catalogue;
         catalogue.ChosenPicture = g;
         return InposCedolina::SaveReceiptLayout(p, "Natale\\", catalogue, settings, nullptr, fault);
     }},
    {"crossword scheme saved under a new name with its rows", {"andor/nuovo.sck", "qmr/nuovo.ss2", "qmr/vecchio.ss2"},
     [](Program& p, int g, const files::GroupFault& fault) {
         // The old generation is the scheme before the save: no scheme and no rows under the new name.
         if (g == 0) return files::WriteAtomic(p.PathOf("qmr/vecchio.ss2"), "righe sviluppate\r\n");
         Cruciverba::Scheme s;
         s.MinDoubles = 3;
         return Cruciverba::SaveSchemeAs(p.ProgramFolder, "vecchio", "nuovo", s, nullptr, fault);
     }},
};

// The program folders of the kill test lie in memory where the machine has such a folder: a kill
// tests the order of the steps, which syncs to a disk only slow down.
class InMemoryTemp {
public:
    InMemoryTemp() {
        if (const char* t = std::getenv("TMPDIR")) old_ = t;
        std::error_code ec;
        if (::access("/dev/shm", W_OK) == 0 && fs::is_directory("/dev/shm", ec)) ::setenv("TMPDIR", "/dev/shm", 1);
    }
    ~InMemoryTemp() {
        if (old_) ::setenv("TMPDIR", old_->c_str(), 1);
        else ::unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> old_;
};

int ExitCode(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(GroupSaves, AKillAtAnyStepLeavesEachGroupWholeOldOrWholeNew) {
    const InMemoryTemp inMemory;
    for (const auto& group : kGroups) {
        vrel_test::TempProgram t("group");
        Program& p = t.program;
        p.system.MatchCount = 14;
        ASSERT_TRUE(group.save(p, 0, {})) << group.name;
        const View old = ViewOf(p, group);
        // Every step of the new save, as a save that runs to its end meets them.
        std::vector<std::pair<GroupStep, std::size_t>> moments;
        View whole;  // the group after a save that nothing stopped
        {
            vrel_test::TempProgram scratch("group_new");
            scratch.program.system.MatchCount = 14;
            ASSERT_TRUE(group.save(scratch.program, 0, {}));
            ASSERT_TRUE(group.save(scratch.program, 1, [&](GroupStep s, std::size_t f) {
                moments.emplace_back(s, f);
                return 0;
            }));
            whole = ViewOf(scratch.program, group);
            ASSERT_NE(whole, old) << group.name;
        }
        ASSERT_FALSE(moments.empty()) << group.name;
        for (const auto& [step, file] : moments) {
            const std::string at = std::string(group.name) + " at " + std::to_string(static_cast<int>(step)) + "/" + std::to_string(file);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                group.save(p, 1, [&, step = step, file = file](GroupStep s, std::size_t f) {
                    if (s == step && f == file) ::_exit(9);
                    return 0;
                });
                ::_exit(0);
            }
            ASSERT_EQ(ExitCode(child), 9) << at << ": the save never reached this step";
            core::StartUp::TidyInterruptedSaves(p.ProgramFolder);
            const bool committed = step >= GroupStep::Committed;
            const View now = ViewOf(p, group);
            if (committed) {
                EXPECT_EQ(now, whole) << at;
            } else {
                EXPECT_EQ(now, old) << at;
            }
            EXPECT_EQ(Leftovers(p.ProgramFolder), std::vector<std::string>{}) << at;
            // Back to the old generation for the next moment.
            for (const auto& [f, bytes] : old) {
                std::error_code ec;
                if (bytes.empty()) fs::remove(p.PathOf(f), ec);
                else EXPECT_TRUE(files::WriteAtomic(p.PathOf(f), bytes));
            }
            if (std::string(group.name).starts_with("crossword")) {
                EXPECT_TRUE(files::WriteAtomic(p.PathOf("qmr/vecchio.ss2"), "righe sviluppate\r\n"));
            }
        }
    }
}

TEST(GroupSaves, TheColumnarSystemLoadsWholeAfterAKillBetweenItsRenames) {
    vrel_test::TempProgram t("columnar");
    Program& p = t.program;
    p.system.MatchCount = 14;
    ASSERT_EQ(ColonneFiltro::SaveAsColumnarSystem(p, Columns(0), 1, "colonne").kind, ColonneFiltro::BuildOutcome::Kind::Written);
    const pid_t child = ::fork();
    if (child == 0) {
        (void)ColonneFiltro::SaveAsColumnarSystem(p, Columns(1), 1, "colonne", [](GroupStep s, std::size_t f) {
            if (s == GroupStep::Renamed && f == 0) ::_exit(9);
            return 0;
        });
        ::_exit(0);
    }
    ASSERT_EQ(ExitCode(child), 9);
    Program next;  // no start-up tidying: the load alone completes the save
    next.ProgramFolder = p.ProgramFolder;
    next.system.SystemName = "colonne";
    EXPECT_TRUE(CaricaSistema::LoadSystem(next, next.system, next.systemRun).columnsLoaded);
    EXPECT_EQ(next.system.SystemColumnCount, 4);
}

TEST(GroupSaves, ARecordNamesOnlyFilesBelowItsFolder) {
    vrel_test::TempProgram t("record");
    const auto root = t.program.ProgramFolder;
    t.Write("Picchetto3/a.qmg", "vecchio");
    t.Write("Picchetto3/a.qmg.tmp5_1", "nuovo");
    t.Write("fuori.tmp5_1", "x");
    // Damaged records are dropped whole: nothing they name is moved.
    for (const char* record : {"vrel-commit 1\nPicchetto3/../fuori.tmp5_1\nPicchetto3/../fuori\nfine\n",
                               "vrel-commit 1\nPicchetto3/a.qmg.tmp5_1\nPicchetto3/a.qmg\nfuori.tmp5_1\n/tmp/fuori\nfine\n",
                               "vrel-commit 1\nPicchetto3/a.qmg.tmp5_1/x.tmp5_1\nPicchetto3/a.qmg\nfine\n"}) {
        t.Write("prova.commit", record);
        EXPECT_FALSE(files::RecoverGroup(root / "prova.commit")) << record;
        EXPECT_EQ(t.Read("Picchetto3/a.qmg"), "vecchio") << record;
        EXPECT_FALSE(t.Exists("prova.commit"));
    }
    // A whole one moves a file of a folder below it.
    t.Write("prova.commit", "vrel-commit 1\nPicchetto3/a.qmg.tmp5_1\nPicchetto3/a.qmg\nfine\n");
    EXPECT_TRUE(files::RecoverGroup(root / "prova.commit"));
    EXPECT_EQ(t.Read("Picchetto3/a.qmg"), "nuovo");
    // A group save refuses a file outside its record's folder and writes nothing.
    const files::GroupFile outside[] = {{root / "Picchetto3/b.qmg", "b"}, {root.parent_path() / "fuori.qmg", "x"}};
    std::string error;
    EXPECT_EQ(files::WriteGroupAtomic(outside, root / "Picchetto3/prova.commit", &error), files::GroupResult::Failed);
    EXPECT_FALSE(t.Exists("Picchetto3/b.qmg"));
    EXPECT_FALSE(error.empty());
}

TEST(GroupSaves, NamesThatWouldLeaveTheirFolderWriteNothing) {
    vrel_test::TempProgram t("names");
    Program& p = t.program;
    p.system.MatchCount = 14;
    for (const char* name : {"../fuori", "a/b", "..", ""}) {
        EXPECT_EQ(ColonneFiltro::SaveAsColumnarSystem(p, Columns(0), 1, name).kind, ColonneFiltro::BuildOutcome::Kind::WriteFailed) << name;
        EXPECT_TRUE(ColonneFiltro::SavedFilePath(p, name, ".cnp").empty()) << name;
        EXPECT_EQ(ColonneFiltro::SaveAsReducedSystem(p, Columns(0), 1, ColonneFiltro::SavedFilePath(p, name, ".cnp")).kind,
                  ColonneFiltro::BuildOutcome::Kind::WriteFailed)
            << name;
        EXPECT_EQ(CaricaSistema::WriteSystemPair(p, name, "x", nullptr), files::GroupResult::Failed) << name;
        EXPECT_FALSE(Cruciverba::SaveSchemeAs(p.ProgramFolder, "a", name, {})) << name;
    }
    EXPECT_FALSE(fs::exists(p.ProgramFolder.parent_path() / "fuori.sse"));
    EXPECT_FALSE(fs::exists(p.ProgramFolder.parent_path() / "fuori.cna"));
}

// A committed save whose rename is still refused keeps its record, and a new save of the same group
// waits for it: the new record would otherwise replace the old one and leave its files unmoved.
TEST(GroupSaves, ASaveWaitsForAnEarlierOneThatCannotBeCompleted) {
    vrel_test::TempProgram t("blocked");
    const auto root = t.program.ProgramFolder;
    t.Write("Picchetto3/a.qmg/occupa", "una cartella dove va il file");
    t.Write("Picchetto3/a.qmg.tmp5_1", "nuovo");
    t.Write("prova.commit", "vrel-commit 1\nPicchetto3/a.qmg.tmp5_1\nPicchetto3/a.qmg\nfine\n");
    const files::GroupFile next[] = {{root / "Picchetto3/b.qmg", "b"}};
    std::string error;
    EXPECT_EQ(files::WriteGroupAtomic(next, root / "prova.commit", &error), files::GroupResult::Failed);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(t.Exists("Picchetto3/b.qmg"));
    EXPECT_TRUE(t.Exists("prova.commit"));
    // Once the rename is possible, the next save completes the earlier one first.
    fs::remove_all(root / "Picchetto3/a.qmg");
    EXPECT_EQ(files::WriteGroupAtomic(next, root / "prova.commit", &error), files::GroupResult::Written);
    EXPECT_EQ(t.Read("Picchetto3/a.qmg"), "nuovo");
    EXPECT_EQ(t.Read("Picchetto3/b.qmg"), "b");
    EXPECT_FALSE(t.Exists("prova.commit"));
}

// An append builds the new file beside the old one and renames it over: a link to the old file
// (as a reader holding it open, or a kill half way) still sees the old bytes whole.
TEST(GroupSaves, AnAppendReplacesTheFileInsteadOfWritingIntoIt) {
    vrel_test::TempProgram t("append_atomic");
    const fs::path file = t.program.PathOf("giocate/registro.cna");
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(files::AppendAtomic(file, "uno\r\n"));
    const fs::path old = t.program.PathOf("giocate/vecchio");
    fs::create_hard_link(file, old);
    std::string error;
    ASSERT_TRUE(files::AppendAtomic(file, "due\r\n", &error)) << error;
    auto read = [](const fs::path& p) { return files::ReadBytes(p, files::ReadBounds::PlayedRegister).value_or("?"); };
    EXPECT_EQ(read(file), "uno\r\ndue\r\n");
    EXPECT_EQ(read(old), "uno\r\n");
    for (const auto& e : fs::directory_iterator(file.parent_path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// A file that is there but cannot be looked at (here a link that leads back to itself) is not a
// missing one: the append fails and leaves it, instead of putting the new bytes alone in its place.
TEST(GroupSaves, AnAppendToAFileItCannotLookAtFails) {
    vrel_test::TempProgram t("append_unreadable");
    const fs::path file = t.program.PathOf("giocate/registro.cna");
    fs::create_directories(file.parent_path());
    fs::create_symlink(file.filename(), file);
    std::string error;
    EXPECT_FALSE(files::AppendAtomic(file, "uno\r\n", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_symlink(file));
    for (const auto& e : fs::directory_iterator(file.parent_path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// An append killed while it copies the file: the file stays whole as it was (or whole with the new
// bytes, when the kill came late), and the copy it leaves is taken away by the next tidy.
TEST(GroupSaves, AnAppendKilledHalfWayLeavesTheFileWholeAndItsCopyIsTidied) {
    vrel_test::TempProgram t("append_killed");
    const fs::path folder = t.program.PathOf("giocate");
    fs::create_directories(folder);
    const fs::path file = folder / "registro.cna";
    constexpr std::uintmax_t kOld = 64u << 20;  // long enough a copy to be killed in
    ASSERT_TRUE(files::WriteAtomic(file, "uno\r\n"));
    fs::resize_file(file, kOld);
    const auto temps = [&] {
        int found = 0;
        for (const auto& e : fs::directory_iterator(folder)) found += e.path().filename().string().find(".tmp") != std::string::npos;
        return found;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        EXPECT_TRUE(files::AppendAtomic(file, "due\r\n"));
        ::_exit(0);
    }
    for (int wait = 0; wait < 20000 && temps() == 0; ++wait) ::usleep(100);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::uintmax_t size = fs::file_size(file);
    EXPECT_TRUE(size == kOld || size == kOld + 5) << size;
    files::TidyFolder(folder);
    EXPECT_EQ(temps(), 0);
    EXPECT_EQ(files::ReadHead(file, 5).value_or(""), "uno\r\n");
}

namespace {

// A build killed while it fills qmr\<name>.ppp leaves it behind, and a stopped one too: the next
// start removes both, but never the temporary of a build that is still running.
TEST(GroupSaves, StartUpRemovesTheColumnarBuildsTemporaryOnlyWhenNoBuildHoldsIt) {
    vrel_test::TempProgram t("columnar_temporary");
    Program& p = t.program;
    p.system.MatchCount = 14;
    ASSERT_EQ(ColonneFiltro::SaveAsColumnarSystem(p, Columns(1), 1, "colonne").kind, ColonneFiltro::BuildOutcome::Kind::Written);
    const std::string pair = t.Read("qmr/colonne.sse") + t.Read("qmr/colonne.cna");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        (void)ColonneFiltro::SaveAsColumnarSystem(p, Columns(0), 1, "colonne", {}, [](int64_t produced) {
            if (produced >= 3) ::_exit(9);
            return true;
        });
        ::_exit(0);
    }
    ASSERT_EQ(ExitCode(child), 9);
    ASSERT_TRUE(t.Exists("qmr/colonne.ppp")) << "the kill came while the columns were written";
    EXPECT_EQ(ColonneFiltro::SaveAsColumnarSystem(p, Columns(0), 1, "fermo", {}, [](int64_t) { return false; }).kind,
              ColonneFiltro::BuildOutcome::Kind::Cancelled);
    ASSERT_TRUE(t.Exists("qmr/fermo.ppp"));

    // A build of another running program holds its temporary.
    int error = 0;
    const int held = files::OpenLockedTemporary(p.PathOf("qmr/inCorso.ppp"), &error);
    ASSERT_GE(held, 0) << error;
    EXPECT_EQ(files::OpenLockedTemporary(p.PathOf("qmr/inCorso.ppp"), &error), -1) << "a second build of the same name waits its turn";
    t.Write("qmr/inCorso.cna", "mio\r\n");

    core::StartUp::TidyInterruptedSaves(p.ProgramFolder);
    EXPECT_FALSE(t.Exists("qmr/colonne.ppp"));
    EXPECT_FALSE(t.Exists("qmr/fermo.ppp"));
    EXPECT_TRUE(t.Exists("qmr/inCorso.ppp"));
    EXPECT_EQ(t.Read("qmr/colonne.sse") + t.Read("qmr/colonne.cna"), pair) << "the killed build changed nothing";
    EXPECT_EQ(t.Read("qmr/inCorso.cna"), "mio\r\n");
    ::close(held);
    core::StartUp::TidyInterruptedSaves(p.ProgramFolder);
    EXPECT_FALSE(t.Exists("qmr/inCorso.ppp"));
}

// Two running programs building the same name: the one that holds qmr\<name>.ppp keeps it until its
// columns are in the pair, and the other is refused with the reason and leaves that file alone.
TEST(GroupSaves, AColumnarBuildHoldsItsTemporaryUntilThePairIsWrittenAndARefusedOneLeavesIt) {
    using Kind = ColonneFiltro::BuildOutcome::Kind;
    vrel_test::TempProgram t("columnar_two_builds");
    Program& p = t.program;
    p.system.MatchCount = 14;
    // The second program starts its build at every step of the first one's pair save.
    std::vector<ColonneFiltro::BuildOutcome> second;
    const auto first = ColonneFiltro::SaveAsColumnarSystem(p, Columns(0), 1, "colonne", [&](GroupStep, std::size_t) {
        second.push_back(ColonneFiltro::SaveAsColumnarSystem(p, Columns(1), 1, "colonne"));
        return 0;
    });
    ASSERT_EQ(first.kind, Kind::Written) << first.error;
    ASSERT_FALSE(second.empty());
    for (const auto& s : second) {
        EXPECT_EQ(s.kind, Kind::WriteFailed);
        EXPECT_NE(s.error.find("in creazione in un altro programma"), std::string::npos) << s.error;
    }
    EXPECT_EQ(t.Lines("qmr/colonne.cna").size(), 9u) << "the first build's columns";
    EXPECT_FALSE(t.Exists("qmr/colonne.ppp"));

    // Refused while the other build still fills its temporary.
    int error = 0;
    const int held = files::OpenLockedTemporary(p.PathOf("qmr/altro.ppp"), &error);
    ASSERT_GE(held, 0) << error;
    ASSERT_EQ(::write(held, "11111111111111\r\n", 16), 16);
    const auto refused = ColonneFiltro::SaveAsColumnarSystem(p, Columns(0), 1, "altro");
    EXPECT_EQ(refused.kind, Kind::WriteFailed);
    EXPECT_NE(refused.error.find("qmr/altro.ppp"), std::string::npos) << refused.error;
    EXPECT_EQ(t.Read("qmr/altro.ppp"), "11111111111111\r\n");
    EXPECT_FALSE(t.Exists("qmr/altro.sse"));
    EXPECT_FALSE(t.Exists("qmr/altro.cna"));
    // A build refused for an empty cell or too many columns makes no temporary, leaves one another
    // build holds, and deletes one a stopped build left.
    const ColonneFiltro::Sheet empty(3);
    ColonneFiltro::Sheet tooLarge(4);
    for (int c = 1; c <= 2; ++c)
        for (int m = 1; m <= 14; ++m) tooLarge[static_cast<std::size_t>(c)][static_cast<std::size_t>(m)] = 7;
    const struct { const ColonneFiltro::Sheet* sheet; int count; Kind kind; } refusals[] = {
        {&empty, 1, Kind::EmptyCell},
        {&tooLarge, 2, Kind::TooLarge},
    };
    const auto qmr = p.PathOf("qmr");
    for (const auto& r : refusals) {
        EXPECT_EQ(ColonneFiltro::SaveAsColumnarSystem(p, *r.sheet, r.count, "altro").kind, r.kind);
        EXPECT_EQ(t.Read("qmr/altro.ppp"), "11111111111111\r\n");
        // Not even for a moment: a file made and removed again would date the folder now.
        const auto dated = std::filesystem::last_write_time(qmr) - std::chrono::hours(24);
        std::filesystem::last_write_time(qmr, dated);
        EXPECT_EQ(ColonneFiltro::SaveAsColumnarSystem(p, *r.sheet, r.count, "nuovo").kind, r.kind);
        EXPECT_FALSE(t.Exists("qmr/nuovo.ppp"));
        EXPECT_EQ(std::filesystem::last_write_time(qmr), dated) << "the refusal made a file in qmr";
    }
    ::close(held);
    EXPECT_EQ(ColonneFiltro::SaveAsColumnarSystem(p, empty, 1, "altro").kind, Kind::EmptyCell);
    EXPECT_FALSE(t.Exists("qmr/altro.ppp")) << "what a stopped build left goes with the refusal";
}

// A build of another program that has opened its temporary and not yet locked it when a refusal of
// the same name, or a start-up tidying the temporaries, removes the file: the build, once locked,
// takes the path anew and fills the file the path names, and its pair is written.
TEST(GroupSaves, AColumnarRefusalNeverLeavesABuildOnAFileNobodyFinds) {
    using Kind = ColonneFiltro::BuildOutcome::Kind;
    vrel_test::TempProgram t("columnar_opened");
    Program& p = t.program;
    p.system.MatchCount = 14;
    const auto path = p.PathOf("qmr/colonne.ppp");
    const std::function<void()> removers[] = {
        [&] { EXPECT_EQ(ColonneFiltro::SaveAsColumnarSystem(p, ColonneFiltro::Sheet(3), 1, "colonne").kind, Kind::EmptyCell); },
        [&] { core::StartUp::TidyInterruptedSaves(p.ProgramFolder); },
    };
    for (const auto& remove : removers) {
        int error = 0;
        int calls = 0;
        const int fd = files::OpenLockedTemporary(path, &error, [&] {
            if (calls++ == 0) {
                remove();
                EXPECT_FALSE(t.Exists("qmr/colonne.ppp"));
            }
        });
        ASSERT_GE(fd, 0) << error;
        EXPECT_EQ(calls, 2);
        struct stat locked {}, named {};
        ASSERT_EQ(::fstat(fd, &locked), 0);
        ASSERT_EQ(::stat(path.c_str(), &named), 0);
        EXPECT_EQ(locked.st_ino, named.st_ino);
        // Held now: a refusal leaves it.
        EXPECT_EQ(ColonneFiltro::SaveAsColumnarSystem(p, ColonneFiltro::Sheet(3), 1, "colonne").kind, Kind::EmptyCell);
        EXPECT_TRUE(t.Exists("qmr/colonne.ppp"));
        ::close(fd);
    }
    // A path that never stays gives a refusal, not a file nobody finds.
    int error = 0;
    EXPECT_EQ(files::OpenLockedTemporary(path, &error, [&] { std::filesystem::remove(path); }), -1);
    EXPECT_EQ(error, EWOULDBLOCK);
    EXPECT_FALSE(t.Exists("qmr/colonne.ppp"));
    ASSERT_EQ(ColonneFiltro::SaveAsColumnarSystem(p, Columns(0), 1, "colonne").kind, Kind::Written);
    EXPECT_EQ(t.Lines("qmr/colonne.cna").size(), 9u);
}

}  // namespace

namespace {

// A large file is written and read a piece at a time, with a step after each piece that a long
// run lets its window in at: a stop there leaves the old files as they were and nothing beside them.
TEST(GroupSaves, ALargeFileIsWrittenAndReadInPiecesThatCanStopIt) {
    vrel_test::TempProgram t("pieces");
    const auto root = t.program.ProgramFolder;
    t.Write("qmr/grande.cna", "vecchio");
    const std::string bytes(2 * files::kWritePiece + 12345, '1');
    const files::GroupFile group[] = {{root / "qmr/grande.cna", bytes}, {root / "qmr/grande.sse", "x"}};
    int pieces = 0;
    ASSERT_EQ(files::WriteGroupAtomic(group, root / "qmr/grande.commit", nullptr,
                                      [&](GroupStep s, std::size_t f) {
                                          pieces += s == GroupStep::Piece && f == 0;
                                          return 0;
                                      }),
              files::GroupResult::Written);
    EXPECT_EQ(pieces, 2);
    EXPECT_EQ(t.Read("qmr/grande.cna"), bytes);
    const auto before = t.Read("qmr/grande.cna");
    const std::string other(files::kWritePiece, '4');
    const files::GroupFile next[] = {{root / "qmr/grande.cna", other}};
    std::string error;
    EXPECT_EQ(files::WriteGroupAtomic(next, root / "qmr/grande.commit", &error,
                                      [](GroupStep s, std::size_t) { return s == GroupStep::Piece ? ECANCELED : 0; }),
              files::GroupResult::Failed);
    EXPECT_EQ(t.Read("qmr/grande.cna"), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "qmr"), fs::directory_iterator{}), 2);

    int heard = 0;
    bool stopped = false;
    const auto read = files::ReadBytes(root / "qmr/grande.cna", files::ReadBounds::ColumnFile, nullptr, [&] { return ++heard > 0; }, &stopped);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, bytes);
    EXPECT_GE(heard, 4);
    EXPECT_FALSE(stopped);
    heard = 0;
    EXPECT_FALSE(files::ReadBytes(root / "qmr/grande.cna", files::ReadBounds::ColumnFile, nullptr, [&] { return ++heard < 2; }, &stopped));
    EXPECT_TRUE(stopped);
    EXPECT_EQ(heard, 2);
}

}  // namespace
