#include "core/app/SlipCalibration.h"

#include <gtest/gtest.h>

#include "TempProgram.h"

using vrel_test::TempProgram;

namespace {
// A calibration file whose value for box i, column K, coordinate c is 300 i + 2 K + c.
std::string CalibrationFile(int boxes, int columns, int lines) {
    std::string out;
    int written = 0;
    for (int i = 1; i <= boxes; ++i)
        for (int k = 1; k <= columns; ++k)
            for (int c = 0; c < 2; ++c)
                if (written++ < lines) out += " " + std::to_string(300 * i + 2 * k + c) + " \r\n";
    return out;
}
}  // namespace

TEST(SlipCalibration, LayoutAndOrientationPickTheFile) {
    struct Case {
        int layout, orientation;
        const char* file;
    };
    // Orientation 0 is the vertical ("ver") set, although its option reads "Stampa orizzontale:".
    const Case cases[] = {{0, 0, "stampaver.txt"}, {0, 1, "stampaori.txt"}, {1, 0, "stampaverT.txt"},
                          {1, 1, "stampaoriT.txt"}, {0, 2, ""}, {2, 0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(core::Settings::CalibrationFileFor(c.layout, c.orientation).Name, c.file) << c.layout << c.orientation;

    TempProgram t("calibration");
    t.Write("enal/stampaverT.txt", CalibrationFile(54, 13, 1404));
    t.Write("enal/stampaver.txt", CalibrationFile(60, 12, 700));
    auto& cal = t.program.calibration;

    t.program.settings.SlipLayout = 1;
    core::Settings::TaratStampa(t.program, t.program.settings, t.program.calibration);
    EXPECT_EQ(cal.SlipBoxLeft[13][54], 16226);
    EXPECT_EQ(cal.SlipBoxTop[13][54], 16227);
    EXPECT_EQ(cal.SlipBoxLeft[1][1], 302);

    // 700 lines of the domestic file: boxes 1 to 29 whole, of box 30 columns 1 and 2; the rest 0.
    t.program.settings.SlipLayout = 0;
    core::Settings::TaratStampa(t.program, t.program.settings, t.program.calibration);
    EXPECT_EQ(cal.SlipBoxTop[12][29], 8725);
    EXPECT_EQ(cal.SlipBoxTop[2][30], 9005);
    EXPECT_EQ(cal.SlipBoxLeft[3][30], 0);
    for (int i = 0; i <= 60; ++i) EXPECT_EQ(cal.SlipBoxLeft[13][i], 0);

    // Coordinates beyond 16 bits are kept as written; a value beyond 32 bits is a read error that ends the loading.
    t.Write("enal/stampaver.txt", " 5 \r\n 6 \r\n 40000 \r\n 7 \r\n 5000000000 \r\n 8 \r\n");
    core::Settings::TaratStampa(t.program, t.program.settings, t.program.calibration);
    EXPECT_EQ(cal.SlipBoxTop[1][1], 6);
    EXPECT_EQ(cal.SlipBoxLeft[2][1], 40000);
    EXPECT_EQ(cal.SlipBoxTop[2][1], 7);
    EXPECT_EQ(cal.SlipBoxLeft[3][1], 0);
    EXPECT_EQ(cal.SlipBoxTop[3][1], 0);

    t.program.settings.PrintOrientation = 2;
    core::Settings::TaratStampa(t.program, t.program.settings, t.program.calibration);
    EXPECT_EQ(cal.SlipBoxLeft[1][1], 0);
}

TEST(SlipCalibration, LevelLabels) {
    std::array<std::string, 51> labels;
    labels[41] = "kept";
    core::Settings::FillLevelLabels(labels);
    EXPECT_EQ(labels[0], "--");
    EXPECT_EQ(labels[1], "A ");
    EXPECT_EQ(labels[10], "L ");
    EXPECT_EQ(labels[20], "V ");
    EXPECT_EQ(labels[21], "AA");
    EXPECT_EQ(labels[40], "VV");
    EXPECT_EQ(labels[41], "kept");
}
