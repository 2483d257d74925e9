// The windows name the message box's styles and answers (core/app/MessageBox.h) instead of passing
// or comparing its bare numbers, so that a reader sees which buttons a question offers and which one
// the code waits for. This test reads the sources of src/ui and names each call that slipped back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(MessageBoxNames, NoWindowPassesOrComparesABareStyleOrAnswer) {
    const std::vector<std::pair<std::regex, const char*>> bare = {
        {std::regex(R"(Avviso::Ask\([^,;]*,\s*\d+\s*,)"), "a bare style"},
        {std::regex(R"(\bAskStandard\([^,;]*,\s*\d+\s*,)"), "a bare style"},
        {std::regex(R"(\baskBox\(\s*\d)"), "a bare style"},
        {std::regex(R"((Avviso::Ask|\bAskStandard|archive_ui::Show|AskMissingLevel\w*)\([^;]*\)\s*[!=]=\s*\d)"), "a bare answer"},
    };
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(VREL_SOURCE) / "ui")) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        ++files;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (const auto& [rx, what] : bare)
            for (auto m = std::sregex_iterator(source.begin(), source.end(), rx); m != std::sregex_iterator(); ++m)
                ADD_FAILURE() << entry.path().string() << ": " << what << " in `" << m->str().substr(0, 80) << "`";
    }
    EXPECT_GT(files, 100);  // the sources were found
}

}  // namespace
