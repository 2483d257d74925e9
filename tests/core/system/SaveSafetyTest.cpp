// A system save that is killed, or that finds the disk full, at each of its steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "SystemFixture.h"
#include "core/app/Files.h"
#include "core/program/StartUp.h"
#include "core/system/SystemFolder.h"

using namespace core;
using files::GroupStep;
using systemtest::TempProgram;

namespace {

struct Pair {
    std::string sse, cna;
    bool operator==(const Pair&) const = default;
};

Pair OnDisk(const TempProgram& t) { return {t.Bytes("prova.sse"), t.Bytes("prova.cna")}; }

std::vector<std::string> Leftovers(const TempProgram& t) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(t.Qmr("")))
        if (const auto n = e.path().filename().string(); n != "prova.sse" && n != "prova.cna") names.push_back(n);
    return names;
}

// Every moment of a save of the two files, the column file being file 0.
struct Moment { GroupStep step; std::size_t file; bool committed; };
const Moment kMoments[] = {
    {GroupStep::Create, 0, false},      {GroupStep::HalfWritten, 0, false}, {GroupStep::Written, 0, false},
    {GroupStep::Create, 1, false},      {GroupStep::HalfWritten, 1, false}, {GroupStep::Written, 1, false},
    {GroupStep::RecordWritten, 0, false}, {GroupStep::Committed, 0, true},  {GroupStep::Renamed, 0, true},
    {GroupStep::Renamed, 1, true},      {GroupStep::Done, 0, true},
};

// Copies "prova" from `from` to `to` in a child process that is killed at moment `m`; true when the
// child died there.
bool CopyKilledAt(const std::filesystem::path& from, const std::filesystem::path& to, const Moment& m) {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        (void)Importa::CopySystem(from, to, "prova", nullptr, [&](GroupStep step, std::size_t file) {
            if (step == m.step && file == m.file) ::_exit(9);
            return 0;
        });
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 9;
}

// The old system: 40 columns; the new one has fewer, so a mixed pair would load wrong columns.
void PrepareOldAndNew(TempProgram& t, Pair& oldPair) {
    auto& s = t.program.system;
    t.program.settings.SaveColumnsWithSystem = 1;
    s.SystemDescription = "vecchio";
    systemtest::FillColumns(s, 40);
    ASSERT_TRUE(CaricaSistema::SaveSystem(t.program, t.program.system, t.program.systemRun, t.program.settings));
    oldPair = OnDisk(t);
    s.SystemDescription = "nuovo";
    s.Forecast.fill(ForecastCode::One);
    systemtest::FillColumns(s, 25);
    s.SystemModified = true;
}

}  // namespace

TEST(SaveSafety, AKillAtAnyStepLeavesTheWholeOldOrTheWholeNewPair) {
    TempProgram t;
    Pair oldPair;
    PrepareOldAndNew(t, oldPair);
    // The new pair, as a save that runs to its end writes it.
    Pair newPair;
    {
        TempProgram other;
        const auto folder = other.program.ProgramFolder;
        other.program = t.program;
        other.program.ProgramFolder = folder;
        ASSERT_TRUE(CaricaSistema::SaveSystem(other.program, other.program.system, other.program.systemRun, other.program.settings));
        newPair = OnDisk(other);
    }
    ASSERT_NE(oldPair, newPair);

    for (const auto& m : kMoments) {
        const std::string at = std::to_string(static_cast<int>(m.step)) + "/" + std::to_string(m.file);
        t.Put("prova.sse", oldPair.sse);
        t.Put("prova.cna", oldPair.cna);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            (void)CaricaSistema::SaveSystem(t.program, t.program.system, t.program.systemRun, t.program.settings, {}, [&](GroupStep step, std::size_t file) {
                if (step == m.step && file == m.file) ::_exit(9);  // as sudden as a kill -9
                return 0;
            });
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << at << ": the save never reached this step";

        // The next start: the loader sees one whole save, and nothing of the killed one is left.
        Program next;
        next.ProgramFolder = t.program.ProgramFolder;
        next.system.SystemName = "prova";
        core::StartUp::TidyInterruptedSaves(next.ProgramFolder);
        const auto loaded = CaricaSistema::LoadSystem(next, next.system, next.systemRun);
        EXPECT_TRUE(loaded.columnsLoaded) << at;
        EXPECT_EQ(OnDisk(t), m.committed ? newPair : oldPair) << at;
        EXPECT_EQ(next.system.SystemDescription, m.committed ? "nuovo" : "vecchio") << at;
        EXPECT_EQ(next.system.SystemColumnCount, m.committed ? 25 : 40) << at;
        EXPECT_EQ(Leftovers(t), std::vector<std::string>{}) << at;
    }
}

TEST(SaveSafety, TheLoaderCompletesACommittedSaveItselfAndTheNextSaveRemovesLeftovers) {
    TempProgram t;
    Pair oldPair;
    PrepareOldAndNew(t, oldPair);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        (void)CaricaSistema::SaveSystem(t.program, t.program.system, t.program.systemRun, t.program.settings, {}, [](GroupStep step, std::size_t file) {
            if (step == GroupStep::Renamed && file == 0) ::_exit(9);
            return 0;
        });
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Killed between the two renames: the new columns are in place, the new description is not yet.
    ASSERT_NE(t.Bytes("prova.cna"), oldPair.cna);
    ASSERT_EQ(t.Bytes("prova.sse"), oldPair.sse);

    Program next;  // no start-up tidying: the load alone must not mix the two saves
    next.ProgramFolder = t.program.ProgramFolder;
    next.system.SystemName = "prova";
    EXPECT_TRUE(CaricaSistema::LoadSystem(next, next.system, next.systemRun).columnsLoaded);
    EXPECT_EQ(next.system.SystemDescription, "nuovo");
    EXPECT_EQ(next.system.SystemColumnCount, 25);

    // A save killed before its commit leaves temporaries; the next save removes them.
    const pid_t second = ::fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        (void)CaricaSistema::SaveSystem(t.program, t.program.system, t.program.systemRun, t.program.settings, {}, [](GroupStep step, std::size_t) {
            if (step == GroupStep::RecordWritten) ::_exit(9);
            return 0;
        });
        ::_exit(0);
    }
    ::waitpid(second, &status, 0);
    EXPECT_EQ(Leftovers(t).size(), 3u);  // two files and the record, all temporaries
    next.system.SystemModified = true;
    ASSERT_TRUE(CaricaSistema::SaveSystem(next, next.system, next.systemRun, next.settings));
    EXPECT_EQ(Leftovers(t), std::vector<std::string>{});
}

TEST(SaveSafety, AFullDiskAtAnyStepLeavesTheOldPairAndSaysSo) {
    TempProgram t;
    Pair oldPair;
    PrepareOldAndNew(t, oldPair);
    for (const auto& m : kMoments) {
        if (m.committed) continue;
        const std::string at = std::to_string(static_cast<int>(m.step)) + "/" + std::to_string(m.file);
        const auto outcome = CaricaSistema::SaveSystem(t.program, t.program.system, t.program.systemRun, t.program.settings, {}, [&](GroupStep step, std::size_t file) {
            return step == m.step && file == m.file ? ENOSPC : 0;
        });
        EXPECT_EQ(outcome.result, CaricaSistema::SaveOutcome::Result::Failed) << at;
        EXPECT_NE(outcome.message.find("disco pieno"), std::string::npos) << at << outcome.message;
        EXPECT_NE(outcome.message.find("Il sistema salvato prima e rimasto intatto."), std::string::npos) << at;
        EXPECT_EQ(OnDisk(t), oldPair) << at;
        EXPECT_EQ(Leftovers(t), std::vector<std::string>{}) << at;
        // Nothing in memory is taken for saved.
        EXPECT_TRUE(t.program.system.SystemModified) << at;
        EXPECT_TRUE(t.program.system.ColumnsUnsaved) << at;
        EXPECT_EQ(t.program.system.SystemColumnCount, 25) << at;
    }
}

TEST(SaveSafety, TidyingKeepsTheTemporariesOfRunningProcesses) {
    TempProgram t;
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = "prova.cna.tmp" + std::to_string(child) + "_3";
    const std::string running = "prova.cna.tmp1_0";  // process 1 always runs
    for (const auto& name : {dead, running, std::string("prova.tmp12_x"), std::string("note.tmp.txt")}) t.Put(name, "x");
    // A damaged commit record names nothing to complete and is dropped.
    t.Put("altro.commit", "vrel-commit 1\n../fuori.tmp5_1\n../fuori\nfine\n");
    EXPECT_EQ(files::TidyFolder(t.Qmr("")), 1);
    auto left = Leftovers(t);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"note.tmp.txt", running, "prova.tmp12_x"}));
}

// The real thing: a child process saving two systems in turn under one name, killed with SIGKILL
// at random moments. Every kill leaves one whole save.
TEST(SaveSafety, KilledAtRandomMomentsOfRepeatedSaves) {
    TempProgram t;
    Pair pairs[2];
    Program saves[2];
    for (int k = 0; k < 2; ++k) {
        saves[k].ProgramFolder = t.program.ProgramFolder;
        saves[k].settings.SaveColumnsWithSystem = 1;
        saves[k].system.SystemName = "prova";
        saves[k].system.SystemDescription = k == 0 ? "primo" : "secondo";
        systemtest::FillColumns(saves[k].system, k == 0 ? 60'000 : 35'000);
        ASSERT_TRUE(CaricaSistema::SaveSystem(saves[k], saves[k].system, saves[k].systemRun, saves[k].settings));
        pairs[k] = OnDisk(t);
    }
    std::mt19937 rng(16);
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int k = 0;; k ^= 1) {
                saves[k].system.ColumnsUnsaved = true;
                (void)CaricaSistema::SaveSystem(saves[k], saves[k].system, saves[k].systemRun, saves[k].settings);
            }
        }
        ::usleep(5'000 + rng() % 60'000);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        Program next;
        next.ProgramFolder = t.program.ProgramFolder;
        next.system.SystemName = "prova";
        core::StartUp::TidyInterruptedSaves(next.ProgramFolder);
        EXPECT_TRUE(CaricaSistema::LoadSystem(next, next.system, next.systemRun).columnsLoaded) << round;
        const Pair now = OnDisk(t);
        EXPECT_TRUE(now == pairs[0] || now == pairs[1]) << round;
        EXPECT_EQ(next.system.SystemColumnCount, now == pairs[0] ? 60'000 : 35'000) << round;
        EXPECT_EQ(Leftovers(t), std::vector<std::string>{}) << round;
    }
}

// Copying a system between folders moves its two files as one group, and a source whose save a
// kill left committed is completed before it is read.
TEST(SaveSafety, CopyingASystemTakesOneWholeSave) {
    TempProgram t;
    Pair oldPair;
    PrepareOldAndNew(t, oldPair);
    // In the other folder, the new system saved and killed between its two renames.
    Program other = t.program;
    other.ProgramFolder = t.program.ProgramFolder / "altro_programma";
    EXPECT_TRUE(core::paths::EnsureProgramFolder(other.ProgramFolder, {}));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        (void)CaricaSistema::SaveSystem(other, other.system, other.systemRun, other.settings, {}, [](GroupStep step, std::size_t file) {
            if (step == GroupStep::Renamed && file == 0) ::_exit(9);
            return 0;
        });
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    std::string error;
    ASSERT_TRUE(Importa::CopySystem(other.ProgramFolder / "qmr", t.program.ProgramFolder / "qmr", "prova", &error)) << error;
    Program next;
    next.ProgramFolder = t.program.ProgramFolder;
    next.system.SystemName = "prova";
    EXPECT_TRUE(CaricaSistema::LoadSystem(next, next.system, next.systemRun).columnsLoaded);
    EXPECT_EQ(next.system.SystemDescription, "nuovo");
    EXPECT_EQ(next.system.SystemColumnCount, 25);
    EXPECT_EQ(Leftovers(t), std::vector<std::string>{});
}

// A copy to a folder of the user's own, killed at each of its steps: the next copy that uses the
// folder completes it (committed) or removes what it left (not committed), and leaves the user's
// own files alone.
TEST(SaveSafety, ACopyKilledInAnOtherFolderIsTidiedByTheNextCopy) {
    TempProgram t;
    Pair oldPair;
    PrepareOldAndNew(t, oldPair);
    const auto qmr = t.program.ProgramFolder / "qmr";
    const auto stick = t.program.ProgramFolder / "chiavetta", elsewhere = t.program.ProgramFolder / "altrove";
    std::filesystem::create_directories(stick);
    std::filesystem::create_directories(elsewhere);
    for (const char* ext : {".sse", ".cna"}) std::filesystem::copy_file(qmr / ("prova" + std::string(ext)), elsewhere / ("altro" + std::string(ext)));
    ASSERT_TRUE(files::WriteAtomic(stick / "note.commit", "appunti dell'utente\n"));
    ASSERT_TRUE(CaricaSistema::SaveSystem(t.program, t.program.system, t.program.systemRun, t.program.settings));
    const Pair newPair = OnDisk(t);
    auto onStick = [&] { return Pair{files::ReadBytes(stick / "prova.sse", files::ReadBounds::PlayedRegister).value_or(""), files::ReadBytes(stick / "prova.cna", files::ReadBounds::PlayedRegister).value_or("")}; };
    for (const auto& m : kMoments) {
        const std::string at = std::to_string(static_cast<int>(m.step)) + "/" + std::to_string(m.file);
        ASSERT_TRUE(files::WriteAtomic(stick / "prova.sse", oldPair.sse));
        ASSERT_TRUE(files::WriteAtomic(stick / "prova.cna", oldPair.cna));
        ASSERT_TRUE(CopyKilledAt(qmr, stick, m)) << at;
        std::string error;
        ASSERT_TRUE(Importa::CopySystem(elsewhere, stick, "altro", &error)) << at << error;
        EXPECT_EQ(onStick(), m.committed ? newPair : oldPair) << at;
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(stick)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"altro.cna", "altro.sse", "note.commit", "prova.cna", "prova.sse"})) << at;
    }
    EXPECT_EQ(files::ReadBytes(stick / "note.commit", files::ReadBounds::PlayedRegister), "appunti dell'utente\n");
}

// The same killed copy is settled as soon as the program looks at that folder again: its listing,
// or the look for a system it already holds before a copy, sees the whole pair, old or new, and
// nothing the copy left behind.
TEST(SaveSafety, AKilledCopyIsSettledWhenTheFolderIsNextLookedAt) {
    TempProgram t;
    Pair oldPair;
    PrepareOldAndNew(t, oldPair);
    const auto qmr = t.program.ProgramFolder / "qmr";
    const auto stick = t.program.ProgramFolder / "chiavetta";
    std::filesystem::create_directories(stick);
    ASSERT_TRUE(files::WriteAtomic(stick / "note.commit", "appunti dell'utente\n"));
    ASSERT_TRUE(CaricaSistema::SaveSystem(t.program, t.program.system, t.program.systemRun, t.program.settings));
    const Pair newPair = OnDisk(t);
    auto onStick = [&] { return Pair{files::ReadBytes(stick / "prova.sse", files::ReadBounds::PlayedRegister).value_or(""), files::ReadBytes(stick / "prova.cna", files::ReadBounds::PlayedRegister).value_or("")}; };
    const struct {
        const char* name;
        std::function<bool()> look;  // true when the look saw the system
    } looks[] = {
        {"the folder's listing", [&] { return Importa::ListSystemNames(stick) == std::vector<std::string>{"prova"}; }},
        {"the look for a system already there", [&] { return Importa::ExistingTargets(stick, "prova").size() == 2; }},
    };
    for (const auto& look : looks) {
        for (const auto& m : kMoments) {
            const std::string at = std::string(look.name) + " " + std::to_string(static_cast<int>(m.step)) + "/" + std::to_string(m.file);
            ASSERT_TRUE(files::WriteAtomic(stick / "prova.sse", oldPair.sse));
            ASSERT_TRUE(files::WriteAtomic(stick / "prova.cna", oldPair.cna));
            ASSERT_TRUE(CopyKilledAt(qmr, stick, m)) << at;
            EXPECT_TRUE(look.look()) << at;
            EXPECT_EQ(onStick(), m.committed ? newPair : oldPair) << at;
            std::vector<std::string> names;
            for (const auto& e : std::filesystem::directory_iterator(stick)) names.push_back(e.path().filename().string());
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, (std::vector<std::string>{"note.commit", "prova.cna", "prova.sse"})) << at;
        }
    }
}
