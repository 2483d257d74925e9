/*
 * Gives a test a core::Program whose files live in a folder of its own. The constructor creates
 * the folder and points ProgramFolder at it, the helpers resolve relative names through the
 * program's PathOf, and the destructor deletes it all. Files therefore have to be written before
 * the load that reads them.
 */
#pragma once
// A Program on its own temporary folder, removed afterwards, with helpers to write and read its files.
#include <filesystem>
#include <string>
#include <string_view>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/program/Program.h"
#include "core/app/Text.h"

namespace vrel_test {

class TempProgram {
public:
    explicit TempProgram(std::string_view name) {
        // The counter keeps folders apart when one test has several programs or reuses a name.
        root_ = std::filesystem::temp_directory_path() /
                ("vrel_" + std::string(name) + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        std::filesystem::remove_all(root_);
        EXPECT_TRUE(core::paths::EnsureProgramFolder(root_, {}));
        program.ProgramFolder = root_;
    }
    ~TempProgram() {
        // With an error code remove_all reports a failed deletion here instead of throwing, which
        // in a destructor would end the test run.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // A copy would share the folder, and the first one destroyed would delete it for both.
    TempProgram(const TempProgram&) = delete;
    TempProgram& operator=(const TempProgram&) = delete;

    // Writes raw bytes to a file below the program folder.
    void Write(std::string_view relative, std::string_view bytes) const {
        const auto path = program.PathOf(relative);
        std::filesystem::create_directories(path.parent_path());
        EXPECT_TRUE(core::files::WriteAtomic(path, bytes));
    }
    // Writes lines joined by CR LF, each ended.
    void WriteLines(std::string_view relative, std::initializer_list<std::string_view> lines) const {
        std::string bytes;
        for (auto l : lines) (bytes += l) += "\r\n";
        Write(relative, bytes);
    }
    // A missing file reads as "<missing>", so a comparison shows the cause instead of throwing.
    std::string Read(std::string_view relative) const { return core::files::ReadBytes(program.PathOf(relative), core::files::ReadBounds::PlayedRegister).value_or("<missing>"); }
    std::vector<std::string> Lines(std::string_view relative) const { return core::text::SplitLines(Read(relative)); }
    bool Exists(std::string_view relative) const { return std::filesystem::exists(program.PathOf(relative)); }
    const std::filesystem::path& Root() const { return root_; }

    core::Program program;

private:
    std::filesystem::path root_;
    static inline int counter_ = 0;
};

}  // namespace vrel_test
