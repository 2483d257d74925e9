#pragma once
// A program folder of its own for each test, removed afterwards.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/app/Files.h"
#include "core/program/Program.h"

namespace archive_test {

struct Folder {
    core::Program program;
    Folder() {
        static int n = 0;
        program.ProgramFolder = std::filesystem::temp_directory_path() /
                                ("vrel_archive_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        std::filesystem::remove_all(program.ProgramFolder);
        for (const char* f : {"enal", "qmr", "Picchetto"}) std::filesystem::create_directories(program.ProgramFolder / f);
        program.settings.ArchiveName = "archivio";
    }
    ~Folder() { std::filesystem::remove_all(program.ProgramFolder); }
    std::filesystem::path Path(const std::string& relative) const { return program.ProgramFolder / relative; }
    void Write(const std::string& relative, const std::string& bytes) const {
        std::ofstream(Path(relative), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& relative) const { return core::files::ReadBytes(Path(relative), core::files::ReadBounds::PlayedRegister).value_or("<missing>"); }
};

// An archive line with `signs` (digits) from column 16 and nothing after them.
inline std::string Line(const std::string& number, const std::string& date, const std::string& signs) {
    std::string l = number;
    l.resize(4, ' ');
    return l + date + " " + signs;
}

// `count` editor lines numbered from `from`, all of one date and column.
inline std::string Contests(int from, int count, const std::string& signs = "1111111111111") {
    std::string out;
    for (int i = from; i < from + count; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", i % 1000);
        out += Line(number, "06-01-2008", signs) + "  \r\n";
    }
    return out;
}

}  // namespace archive_test
