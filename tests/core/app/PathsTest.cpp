#include "core/app/Files.h"
#include "core/app/Paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "../../ui/app/FullDisk.h"

namespace fs = std::filesystem;
using namespace core;

namespace {
fs::path TempDir(const char* name) {
    auto p = fs::temp_directory_path() / (std::string("vrel_") + name + "_" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}
}  // namespace

TEST(Paths, DataFolderPerMatchCount) {
    EXPECT_EQ(paths::DataFolderName(14), "Picchetto");
    EXPECT_EQ(paths::DataFolderName(13), "Picchetto13");
    EXPECT_EQ(paths::DataFolderName(3), "Picchetto3");
}

TEST(Paths, ResolverIgnoresCaseOfExistingFiles) {
    const auto root = TempDir("resolve");
    fs::create_directories(root / "Picchetto9");
    std::ofstream(root / "Picchetto9" / "TER.ter") << "x";
    EXPECT_EQ(paths::Resolve(root, "picchetto9\\ter.TER"), root / "Picchetto9" / "TER.ter");
    EXPECT_EQ(paths::Resolve(root, "qmr/nuovo.sse"), root / "qmr" / "nuovo.sse");
    fs::remove_all(root);
}

TEST(Paths, UnsafeNamesAreRefused) {
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "a\nb"}) EXPECT_FALSE(paths::IsSafeFileName(bad)) << bad;
    EXPECT_TRUE(paths::IsSafeFileName("qmr0"));
    EXPECT_TRUE(paths::IsSafeFileName(std::string(255, 'a')));
    EXPECT_FALSE(paths::IsSafeFileName(std::string(256, 'a'))) << "longer than any file system takes";
}

TEST(Paths, ProgramFolderIsCreatedWithShippedDataWithoutOverwriting) {
    const auto root = TempDir("folder");
    const auto shipped = TempDir("shipped");
    fs::create_directories(shipped / "enal");
    std::ofstream(shipped / "enal" / "varie.csv") << "shipped";
    fs::create_directories(root / "prog" / "ENAL");
    std::ofstream(root / "prog" / "ENAL" / "varie.csv") << "user";
    std::ofstream(root / "prog" / "ENAL" / "Tabella.TXT") << "user";
    std::ofstream(shipped / "enal" / "tabella.txt") << "shipped";
    std::ofstream(shipped / "enal" / "nuovo.txt") << "shipped";
    fs::create_directories(shipped / "Ridotti" / "Sotto");
    std::ofstream(shipped / "Ridotti" / "Sotto" / "r.rid") << "shipped";
    ASSERT_TRUE(paths::EnsureProgramFolder(root / "prog", shipped));
    for (const auto& f : paths::AllFolders()) EXPECT_TRUE(fs::is_directory(paths::Resolve(root / "prog", f))) << f;
    EXPECT_EQ(files::ReadText(root / "prog" / "ENAL" / "varie.csv", files::ReadBounds::PlayedRegister), "user");
    EXPECT_EQ(files::ReadText(root / "prog" / "ENAL" / "Tabella.TXT", files::ReadBounds::PlayedRegister), "user") << "the user's file whatever the case of its name";
    EXPECT_FALSE(fs::exists(root / "prog" / "ENAL" / "tabella.txt"));
    EXPECT_EQ(files::ReadText(root / "prog" / "ENAL" / "nuovo.txt", files::ReadBounds::PlayedRegister), "shipped");
    EXPECT_EQ(files::ReadText(paths::Resolve(root / "prog", "ridotti/sotto/r.rid"), files::ReadBounds::PlayedRegister), "shipped");
    fs::remove_all(root);
    fs::remove_all(shipped);
}

TEST(Paths, AShippedFileCutShortOnAFullDiskIsCopiedAgainAtTheNextStart) {
    const auto root = TempDir("cut");
    const auto shipped = TempDir("cutshipped");
    fs::create_directories(shipped / "enal");
    std::ofstream(shipped / "enal" / "tabella.txt") << "shipped whole";
    {
        const test::FullDisk full;
        (void)paths::EnsureProgramFolder(root / "prog", shipped);
    }
    ASSERT_TRUE(paths::EnsureProgramFolder(root / "prog", shipped));
    EXPECT_EQ(files::ReadText(root / "prog" / "enal" / "tabella.txt", files::ReadBounds::PlayedRegister), "shipped whole");
    fs::remove_all(root);
    fs::remove_all(shipped);
}

TEST(Files, AtomicSaveReplacesWholeOrNothing) {
    const auto root = TempDir("atomic");
    const auto target = root / "a.txt";
    ASSERT_TRUE(files::WriteAtomic(target, "one"));
    ASSERT_TRUE(files::WriteAtomic(target, "two"));
    EXPECT_EQ(files::ReadBytes(target, files::ReadBounds::PlayedRegister), "two");
    std::string error;
    EXPECT_FALSE(files::WriteAtomic(root / "missing" / "b.txt", "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1) << "no temporary file left";
    fs::remove_all(root);
}
