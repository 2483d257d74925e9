// The shell's rules that need no screen: default system name, message-box styles and widths, the
// window-position test and the left-over files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "core/app/FormPositionRule.h"
#include "core/app/MessageBox.h"
#include "core/program/Program.h"
#include "core/program/StartUp.h"

namespace fs = std::filesystem;

namespace {
// Creates a folder on construction and deletes it with its contents on destruction. The path
// depends on the process and the test name alone, so one test may have only one alive at a time: a
// second would delete the first one's files. The loops below keep to this by making a new one in
// each pass.
struct TempFolder {
    fs::path path;
    TempFolder() {
        path = fs::temp_directory_path() / ("vrel-shell-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process number may have left, as stale
        // files would change the results.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    void Touch(const std::string& rel) const {
        fs::create_directories((path / rel).parent_path());
        std::ofstream(path / rel) << "x";
    }
};
}  // namespace

// The name takes the lowest number from 0 up that has no .sse file, so qmr1 and qmr2 alone still
// give qmr0. Case is ignored when comparing, which matters on a disk that tells capitals apart.
TEST(DefaultSystemName, FirstFreeNumber) {
    struct Case { const char* name; std::vector<std::string> files; const char* expected; };
    const Case cases[] = {
        {"no qmr folder", {}, "qmr0"},
        {"qmr0 and qmr1 exist", {"qmr/qmr0.sse", "qmr/qmr1.sse"}, "qmr2"},
        {"a gap is taken even if later numbers exist", {"qmr/qmr1.sse", "qmr/qmr2.sse"}, "qmr0"},
        {"a column file alone does not take the name", {"qmr/qmr0.cna"}, "qmr0"},
        {"names on disk in capitals still count", {"QMR/QMR0.SSE"}, "qmr1"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        for (const auto& f : c.files) folder.Touch(f);
        EXPECT_EQ(core::StartUp::DefaultSystemName(folder.path), c.expected) << c.name;
    }
}

TEST(StartUp, CaptionsAndMenuDecisions) {
    EXPECT_EQ(core::StartUp::MainCaption("qmr0"), "Programma del Morvellina   ...Nome sistema = qmr0.cna");
    EXPECT_EQ(core::StartUp::ForecastCaption("qmr2"), "Pronostico   ...Nome sistema = qmr2.cna");
    for (int count = 3; count <= 14; ++count) EXPECT_EQ(core::StartUp::CrosswordVisible(count), count >= 13) << count;
    // The index is the mode, so only modes 1 and 3 enable the option.
    const bool shown[] = {false, true, false, true, false};
    for (int mode = 0; mode <= 4; ++mode) EXPECT_EQ(core::StartUp::PicchettoOnSystemEnabled(mode), shown[mode]) << mode;
}

TEST(StartUp, CalibrationWindowFollowsLayoutAndOrientation) {
    struct Case { int layout, orientation; const char* window; };
    // Layouts 1 and 2 share a window in orientation 0, although CalibrationFileFor has no file for
    // layout 2. An orientation without a window gives an empty name, not an error.
    const Case cases[] = {
        {0, 0, "ImpostaVrel14VerEst"}, {0, 1, "ImpostaVrel14OriEst"},
        {1, 0, "ImpostaVrel14VerT"},   {1, 1, "ImpostaVrel18Austria"},
        {2, 0, "ImpostaVrel14VerT"},   {0, 2, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::StartUp::CalibrationWindowFor(c.layout, c.orientation), c.window) << c.layout << "/" << c.orientation;
}

TEST(StartUp, MatchCountOutOfRangeBecomesFourteenAndStopFlagIsSet) {
    TempFolder folder;
    // 2 and 15 lie just outside the playable 3 to 14. The folder holds no numingioco.txt, so no
    // count can come from disk and the result has to be 14 whatever was set before.
    for (int bad : {0, 2, 15, -1}) {
        core::Program program;
        program.ProgramFolder = folder.path;
        program.system.MatchCount = bad;
        core::StartUp::ApplyStartValues(program);
        core::StartUp::ReadSettingsAndApplyMatchCount(program);
        EXPECT_EQ(program.system.MatchCount, 14) << bad;
        EXPECT_EQ(program.flags.StopCalculation, 1);
    }
}

// Where "il 9" is played (13 and 14 matches) the start leaves the options their start values.
TEST(StartUp, IlNoveOptionsStartOffWhereIlNoveIsNotPlayed) {
    struct Case { const char* file; int count; int32_t il9; };
    // The last case shows the order that matters: the 0 in the file first becomes 14, and the
    // options then follow the corrected count and stay on. Deciding them from the raw 0 would
    // switch them off.
    const Case cases[] = {{" 13 \r\n", 13, 1}, {" 12 \r\n", 12, 0}, {" 3 \r\n", 3, 0}, {" 14 \r\n", 14, 1}, {" 0 \r\n", 14, 1}};
    for (const auto& c : cases) {
        TempFolder folder;
        fs::create_directories(folder.path / "enal");
        // Binary mode keeps the CR LF as written. The stream is a temporary, so it is closed at
        // the end of this statement, before the start reads the file.
        std::ofstream(folder.path / "enal" / "numingioco.txt", std::ios::binary) << c.file;
        core::Program program;
        program.ProgramFolder = folder.path;
        core::StartUp::ApplyStartValues(program);
        core::StartUp::ReadSettingsAndApplyMatchCount(program);
        EXPECT_EQ(program.system.MatchCount, c.count) << c.file;
        EXPECT_EQ(program.system.Il9Participation, c.il9) << c.file;
        EXPECT_EQ(program.system.Il9OncePerEqualColumns, c.il9) << c.file;
    }
}

TEST(StartUp, LeftOverPagesAreDeletedAndNothingElse) {
    TempFolder folder;
    folder.Touch("~EMF1.emf");
    folder.Touch("~Pagina2.emf");
    folder.Touch("notes.txt");
    folder.Touch("qmr/~kept.txt");  // only the program folder itself is cleaned
    core::StartUp::DeleteTildeFiles(folder.path);
    EXPECT_FALSE(fs::exists(folder.path / "~EMF1.emf"));
    EXPECT_FALSE(fs::exists(folder.path / "~Pagina2.emf"));
    EXPECT_TRUE(fs::exists(folder.path / "notes.txt"));
    EXPECT_TRUE(fs::exists(folder.path / "qmr/~kept.txt"));

    folder.Touch("qmr/qmr.qmr");
    // The function gets the program folder, not qmr, and finds qmr/qmr.qmr below it.
    core::StartUp::DeleteTempSystemFile(folder.path);
    EXPECT_FALSE(fs::exists(folder.path / "qmr/qmr.qmr"));
    core::StartUp::DeleteTempSystemFile(folder.path);  // missing: no error
}

TEST(MessageBoxRule, WidthIs240MoreThanTheWiderOfLineAnd4800) {
    // The 240 is added before rounding to a whole number: 7001.6 + 240 = 7241.6 gives 7242, and
    // 6000.4 + 240 gives 6240. With no lines the minimum of 4800 still applies, hence 5040.
    struct Case { const char* name; std::vector<double> widths; int box; };
    const Case cases[] = {
        {"four short lines", {1000, 2000, 300, 0}, 5040},
        {"a line of exactly 4800", {4800}, 5040},
        {"a long line", {1000, 6000.4, 0, 0}, 6240},
        {"the widest of two long lines", {5500, 7001.6, 0, 0}, 7242},
        {"no lines", {}, 5040},
    };
    for (const auto& c : cases) EXPECT_EQ(core::Avviso::BoxWidth(c.widths), c.box) << c.name;
    // Half of what is left over: (5040 - 1000) / 2 = 2020.
    EXPECT_EQ(core::Avviso::CentredLeft(5040, 1000), 2020);
    EXPECT_EQ(core::Avviso::ButtonLeft(core::Avviso::Placement::Left, 5040), 580);
    EXPECT_EQ(core::Avviso::ButtonLeft(core::Avviso::Placement::Right, 5040), 3440);
}

TEST(MessageBoxRule, StylesGiveTheirButtonsEscFocusIconAndTitle) {
    using core::Avviso::Icon;
    // A null caption means a hidden button, and esc and focus count buttons from 1, with 0 for
    // none. A single OK sits in place 2, so both are 2 there. Styles 111 and 112 put the focus on
    // "No", unlike 101 and 106. Codes without a style, such as 102 inside the range, give no
    // buttons, icon or title.
    struct Case { int code; const char* b1; const char* b2; const char* b3; int esc; int focus; Icon icon; const char* title; };
    const Case cases[] = {
        {100, "Sì", "No", "Annulla", 3, 1, Icon::Question, nullptr},
        {101, "Sì", "No", nullptr, 2, 1, Icon::Question, nullptr},
        {103, nullptr, "OK", nullptr, 2, 2, Icon::Danger, nullptr},
        {105, nullptr, "OK", nullptr, 2, 2, Icon::Question, "Il sistema non è Sviluppato:"},
        {106, "Sì", "No", nullptr, 2, 1, Icon::Warning, "Recupero Senza Livello:"},
        {109, nullptr, "OK", nullptr, 2, 2, Icon::Warning, "Colonna filtro mancante:"},
        {111, "Sì", "No", nullptr, 2, 2, Icon::Warning, "Salvataggiò colonne + picchetto per Internet:"},
        {112, "Sì", "No", nullptr, 2, 2, Icon::Warning, "procedere all'accoppamento?"},
        {113, nullptr, "OK", nullptr, 2, 2, Icon::Warning, nullptr},
        {114, "Sì", "No", nullptr, 2, 1, Icon::Danger, nullptr},
        {115, "Sì", "Annulla", nullptr, 2, 1, Icon::Warning, nullptr},
        {102, nullptr, nullptr, nullptr, 0, 0, Icon::None, nullptr},
        {116, nullptr, nullptr, nullptr, 0, 0, Icon::None, nullptr},
        {0, nullptr, nullptr, nullptr, 0, 0, Icon::None, nullptr},
    };
    for (const auto& c : cases) {
        const auto s = core::Avviso::StyleOf(c.code);
        const char* expected[3] = {c.b1, c.b2, c.b3};
        for (int i = 0; i < 3; ++i) {
            const bool shown = s.Places[static_cast<std::size_t>(i)] != core::Avviso::Placement::Hidden;
            EXPECT_EQ(shown, expected[i] != nullptr) << c.code << " button " << i + 1;
            // EXPECT does not stop the test, so a null caption has to be kept out of the
            // comparison.
            if (shown && expected[i]) {
                EXPECT_EQ(s.Captions[static_cast<std::size_t>(i)], expected[i]) << c.code;
            }
        }
        EXPECT_EQ(s.EscButton, c.esc) << c.code;
        EXPECT_EQ(s.FocusButton, c.focus) << c.code;
        EXPECT_EQ(s.Image, c.icon) << c.code;
        EXPECT_EQ(s.Title.has_value(), c.title != nullptr) << c.code;
        // Reading an empty optional is undefined, and the failed check above would not prevent it.
        if (c.title && s.Title) {
            EXPECT_EQ(*s.Title, c.title) << c.code;
        }
    }
}

TEST(FormPositionRule, MovesAndStoresOnlyInsideTheScreenLessItsReserve) {
    // A 1024 x 768 pixel screen is 15360 x 11520 twips.
    EXPECT_TRUE(core::MovimDeiForm::PositionFitsScreen(0, 0, 15360, 11520));
    EXPECT_TRUE(core::MovimDeiForm::PositionFitsScreen(13859, 9519, 15360, 11520));
    // The reserve is 1500 twips on the right and 2000 at the bottom: 15360 - 1500 = 13860 and
    // 11520 - 2000 = 9520, and both limits are themselves outside.
    EXPECT_FALSE(core::MovimDeiForm::PositionFitsScreen(13860, 0, 15360, 11520));  // strict
    EXPECT_FALSE(core::MovimDeiForm::PositionFitsScreen(0, 9520, 15360, 11520));
    int left = 100, top = 200;
    // Only the left value is too large, yet top keeps its 200 as well: a position is stored whole
    // or not at all.
    core::MovimDeiForm::StorePosition(20000, 300, 15360, 11520, left, top);
    EXPECT_EQ(left, 100);
    EXPECT_EQ(top, 200);
    core::MovimDeiForm::StorePosition(3000, 4000, 15360, 11520, left, top);
    EXPECT_EQ(left, 3000);
    EXPECT_EQ(top, 4000);
    // The slip calibration windows test against their own size less 100, strictly.
    EXPECT_TRUE(core::MovimDeiForm::PositionFitsOwnSize(8899, 6899, 9000, 7000));
    EXPECT_FALSE(core::MovimDeiForm::PositionFitsOwnSize(8900, 0, 9000, 7000));
    EXPECT_FALSE(core::MovimDeiForm::PositionFitsOwnSize(0, 6900, 9000, 7000));
}
