#pragma once
// A program folder of its own for each test, removed afterwards.
#include <filesystem>
#include <fstream>
#include <random>
#include <gtest/gtest.h>
#include <string>

#include "core/app/Paths.h"
#include "core/program/Program.h"

namespace testing_forecast {

struct TempProgram {
    core::Program program;
    std::filesystem::path root;
    TempProgram() {
        std::random_device rd;
        root = std::filesystem::temp_directory_path() / ("vrel-forecast-" + std::to_string(rd()) + std::to_string(rd()));
        program.ProgramFolder = root;
        EXPECT_TRUE(core::paths::EnsureProgramFolder(root, {}));
    }
    ~TempProgram() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void Write(const std::string& relative, const std::string& content) const {
        const auto path = program.PathOf(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    std::string Read(const std::string& relative) const {
        std::ifstream in(program.PathOf(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(program.PathOf(relative)); }
};

}  // namespace testing_forecast
