// The folders of src/ stand on floors: a folder includes only itself and the folders below it, so
// the next engineer can read the program bottom up and change a floor without the ones below it
// noticing. This test reads every #include of src/ and names each one that points upwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lowest first. core computes, platform talks to the machine over Qt, ui shows; main.cpp stands on all.
const std::vector<std::string> kFloors = {
    // The ground: services every area uses, and the values of the settings.
    "core/app",
    "core/system", "core/forecast", "core/archive", "core/engine",
    // The aggregate of every area's state, with start-up and exit, which fill and store all of it.
    "core/program",
    // The program's operations. They work on the program as a whole (a run reads the system, the
    // conditions, the archive and the flags together), so they stand above it and take the Program.
    "core/check", "core/printing", "core/conditions", "core/analysis", "core/shop", "core/crossword",
    "core/columns",
    // The runs: they call the expansion, the reduction and the estimate directly.
    "core/runs",
    "platform", "platform/printing",
    // The ground of the windows: grids, twips and first-show helpers, then the message box, help,
    // the shell that the main window offers every window, and the modal-run helpers.
    "ui/common", "ui/app",
    // Folders that do not include each other may swap places; a new folder takes a place here.
    "ui/archive", "ui/forecast", "ui/printing", "ui/analysis", "ui/conditions", "ui/check", "ui/system",
    "ui/columns", "ui/shop", "ui/crossword",
    // The main window and its menus: the only place that knows every window.
    "ui/main",
};

// "core/engine/Runner.h" -> "core/engine"; a file straight in platform/ belongs to "platform".
std::string FolderOf(const std::string& path) {
    const auto first = path.find('/');
    if (first == std::string::npos) return path;
    const auto second = path.find('/', first + 1);
    if (second == std::string::npos) return path.substr(0, first);
    return path.substr(0, second);
}

int FloorOf(const std::string& folder) {
    const auto it = std::find(kFloors.begin(), kFloors.end(), folder);
    return it == kFloors.end() ? -1 : static_cast<int>(it - kFloors.begin());
}

TEST(Floors, EveryIncludeRunsDownwards) {
    const fs::path source = VREL_SOURCE;
    const std::regex include(R"(^\s*#\s*include\s+"((core|platform|ui)/[^"]+)\")");
    std::vector<std::string> upwards, unknown;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".inc")) continue;
        const std::string file = entry.path().lexically_relative(source).generic_string();
        const std::string from = FolderOf(file);
        if (from == file) continue;  // main.cpp stands on every floor
        ++files;
        const int fromFloor = FloorOf(from);
        if (fromFloor < 0) {
            unknown.push_back(from);
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line)) {
            if (!std::regex_search(line, m, include)) continue;
            const std::string target = m[1].str();
            const std::string to = FolderOf(target);
            if (to == from) continue;
            const int toFloor = FloorOf(to);
            if (toFloor >= 0 && toFloor < fromFloor) continue;
            upwards.push_back(file + " -> " + target);
        }
    }
    EXPECT_GT(files, 100) << "the sources were not found below " << source;
    std::sort(unknown.begin(), unknown.end());
    unknown.erase(std::unique(unknown.begin(), unknown.end()), unknown.end());
    std::string text;
    for (const auto& u : upwards) text += "\n  " + u;
    EXPECT_TRUE(upwards.empty()) << upwards.size() << " includes point upwards:" << text;
    text.clear();
    for (const auto& u : unknown) text += "\n  " + u;
    EXPECT_TRUE(unknown.empty()) << "folders on no floor (add them to kFloors):" << text;
}

}  // namespace
