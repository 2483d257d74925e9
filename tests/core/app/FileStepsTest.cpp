// Steps on the file system that the system answers only through an error code go through one
// wrapper whose result the build refuses to drop. This reads every source of src/ and names each
// raw step that bypasses it, then checks what the wrapper tells.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "TempProgram.h"
#include "core/app/FileSteps.h"

namespace {

namespace fs = std::filesystem;

TEST(FileSteps, NoStepOnTheFileSystemBypassesTheWrapper) {
    const fs::path source = VREL_SOURCE;
    const std::string steps = "remove|remove_all|create_directory|create_directories|rename|copy_file|copy|copy_symlink|resize_file|"
                              "permissions|create_symlink|create_hard_link|create_directory_symlink|current_path";
    const std::regex alias(R"(namespace\s+(\w+)\s*=\s*std::filesystem\s*;)");
    const std::regex usingAll(R"(using\s+namespace\s+std::filesystem\s*;)");
    std::vector<std::string> raw;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".inc")) continue;
        const std::string file = entry.path().lexically_relative(source).generic_string();
        if (file == "core/app/FileSteps.cpp") continue;
        ++files;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::set<std::string> prefixes = {"std::filesystem", "filesystem"};
        for (std::sregex_iterator it(text.begin(), text.end(), alias), end; it != end; ++it) prefixes.insert((*it)[1].str());
        if (std::regex_search(text, usingAll)) raw.push_back(file + ": using namespace std::filesystem");
        std::string names;
        for (const auto& p : prefixes) names += (names.empty() ? "" : "|") + p;
        const std::regex call("\\b(" + names + ")::(" + steps + ")\\s*\\(");
        int line = 1;
        std::size_t from = 0;
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
            line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + it->position(), '\n'));
            from = static_cast<std::size_t>(it->position());
            raw.push_back(file + ":" + std::to_string(line) + ": " + it->str());
        }
    }
    EXPECT_GT(files, 100) << "the sources were not found at " << source;
    EXPECT_TRUE(raw.empty()) << "steps that bypass core/app/FileSteps.h (their failure would go unseen):\n"
                             << [&] {
                                    std::string all;
                                    for (const auto& r : raw) all += "  " + r + "\n";
                                    return all;
                                }();
}

TEST(FileSteps, EachStepTellsItsFailureAndWhatItChanged) {
    vrel_test::TempProgram t("filesteps");
    const fs::path root = t.program.ProgramFolder;
    std::ofstream(root / "file") << "x";
    fs::create_directories(root / "full" / "inside");

    const auto gone = core::files::Remove(root / "file");
    EXPECT_TRUE(gone.Ok() && gone.Changed());
    const auto missing = core::files::Remove(root / "file");
    EXPECT_TRUE(missing.Ok()) << "nothing there is what a removal wants";
    EXPECT_FALSE(missing.Changed());
    const auto kept = core::files::Remove(root / "full");
    EXPECT_FALSE(kept.Ok()) << "a folder with files cannot go";
    EXPECT_FALSE(kept.Reason().empty());
    EXPECT_TRUE(fs::exists(root / "full" / "inside"));

    std::ofstream(root / "blocker") << "x";
    std::string why;
    EXPECT_FALSE(core::files::MakeFolders(root / "blocker" / "sub").Ok()) << "a file in the way of a folder";
    EXPECT_TRUE(core::files::MakeFolders(root / "full").Ok()) << "a folder already there";
    EXPECT_TRUE(core::files::MakeFolders(fs::path("a.txt").parent_path()).Ok()) << "a bare name's folder is the working folder";
    EXPECT_TRUE(core::files::EnsureFolder(fs::path("a.txt").parent_path(), &why)) << why;
    why.clear();
    EXPECT_FALSE(core::files::WriteAtomicMakingFolder(root / "blocker" / "sub" / "a.txt", "bytes", &why));
    EXPECT_NE(why.find("impossibile creare la cartella"), std::string::npos) << why;
    EXPECT_TRUE(core::files::WriteAtomicMakingFolder(root / "new" / "deep" / "a.txt", "bytes"));
    EXPECT_TRUE(fs::is_regular_file(root / "new" / "deep" / "a.txt"));

    EXPECT_FALSE(core::files::RenameFile(root / "new" / "deep" / "a.txt", root / "full").Ok()) << "a file over a folder with files";
    EXPECT_TRUE(core::files::RenameFile(root / "new" / "deep" / "a.txt", root / "b.txt").Ok());
    EXPECT_FALSE(core::files::CopyFile(root / "absent", root / "c.txt").Ok());
    EXPECT_TRUE(core::files::CopyFile(root / "b.txt", root / "c.txt").Changed());
}

}  // namespace
