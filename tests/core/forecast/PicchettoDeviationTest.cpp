#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/program/Program.h"
#include "core/app/PicchettoRanks.h"
#include "core/forecast/PicchettoDeviation.h"

namespace fs = std::filesystem;

namespace {

struct RankFile {
    fs::path path = fs::temp_directory_path() / ("vrel-ter-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + std::to_string(::getpid()) + ".ter");
    // One favoured code per match (the other two codes follow it), `numbers` values in all.
    RankFile(const std::vector<int>& favoured, std::size_t numbers) {
        std::ofstream f(path, std::ios::binary);
        std::size_t written = 0;
        for (int code : favoured)
            for (int v : {code, code == 1 ? 2 : 1, 4})
                if (written++ < numbers) f << ' ' << v << " \r\n";
    }
    ~RankFile() { fs::remove(path); }
};

core::Picchetto Uniform(double one, double draw, double two) {
    core::Picchetto p;
    for (auto& m : p.PicchettoValues) m = {one, draw, two};
    return p;
}

TEST(PicchettoDeviation, EvenPicchettoFavouringOne) {
    RankFile rank(std::vector<int>(13, 1), 39);
    core::PicchettoDeviationTable t;
    core::Multiuso::ComputePicchettoDeviation(rank.path, Uniform(34, 33, 33), 13, t);
    for (int m = 1; m <= 13; ++m) {
        EXPECT_EQ(t.PicchettoDeviations[1][m], 0);
        EXPECT_EQ(t.PicchettoDeviations[2][m], 1);
        EXPECT_EQ(t.PicchettoDeviations[3][m], 1);
    }
    EXPECT_EQ(t.PicchettoDeviationTotal, 13);
}

TEST(PicchettoDeviation, WorkedMatchesAndTies) {
    struct Case { const char* name; std::array<double, 3> percent; int favoured; std::array<int32_t, 3> entries; int32_t total; };
    const Case cases[] = {
        {"50 30 20 favouring 1", {50, 30, 20}, 1, {0, 400, 900}, 900},
        {"20 45 35 favouring X", {20, 45, 35}, 2, {625, 0, 100}, 625},
        {"a stored 4 selects the 2", {20, 30, 50}, 4, {900, 400, 0}, 900},
        {"equal largest squares count once", {50, 30, 10}, 2, {400, 0, 400}, 400},
        {"a favoured sign below another", {20, 50, 30}, 1, {0, 900, 100}, 900},
    };
    for (const auto& c : cases) {
        RankFile rank(std::vector<int>(13, c.favoured), 39);
        core::PicchettoDeviationTable t;
        core::Multiuso::ComputePicchettoDeviation(rank.path, Uniform(c.percent[0], c.percent[1], c.percent[2]), 1, t);
        for (int s = 1; s <= 3; ++s) EXPECT_EQ(t.PicchettoDeviations[s][1], c.entries[s - 1]) << c.name;
        EXPECT_EQ(t.PicchettoDeviationTotal, c.total) << c.name;
    }
}

TEST(PicchettoDeviation, MatchCountBoundsTheSum) {
    {
        RankFile rank(std::vector<int>(13, 1), 39);
        core::PicchettoDeviationTable t;
        core::Multiuso::ComputePicchettoDeviation(rank.path, Uniform(50, 30, 20), 9, t);
        EXPECT_EQ(t.PicchettoDeviationTotal, 9 * 900);
        EXPECT_EQ(t.PicchettoDeviations[3][10], 0);
    }
    {
        // A 13-match rank file at 14 matches: match 14 has no favoured sign.
        RankFile rank(std::vector<int>(13, 1), 39);
        core::PicchettoDeviationTable t;
        core::Multiuso::ComputePicchettoDeviation(rank.path, Uniform(50, 30, 20), 14, t);
        EXPECT_EQ(t.PicchettoDeviationTotal, 13 * 900);
        EXPECT_EQ(t.PicchettoDeviations[3][14], 0);
    }
}

// The rank file the program writes at 14 matches: the sign order of matches 1 to 13, then the
// ranked triple codes, of which none is taken for a favoured sign of match 14.
TEST(PicchettoDeviation, TheProgramsOwnRankFileAtFourteenMatches) {
    std::array<core::MovimDeiForm::MatchPercentages, 14> percentages;
    percentages.fill({50, 30, 20});
    const auto lines = core::MovimDeiForm::BuildRankFileLines(percentages, 14);
    ASSERT_GT(lines.Ter.size(), 42u);
    ASSERT_EQ(lines.Ter[39], 111);  // the first ranked triple
    const fs::path path = fs::temp_directory_path() / ("vrel-ter-fourteen-" + std::to_string(::getpid()) + ".ter");
    {
        std::ofstream f(path, std::ios::binary);
        for (int v : lines.Ter) f << ' ' << v << " \r\n";
    }
    core::PicchettoDeviationTable t;
    core::Multiuso::ComputePicchettoDeviation(path, Uniform(50, 30, 20), 14, t);
    fs::remove(path);
    EXPECT_EQ(t.PicchettoBaseSigns[13], 1);
    EXPECT_EQ(t.PicchettoBaseSigns[14], 0);
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(t.PicchettoDeviations[s][14], 0) << s;
    EXPECT_EQ(t.PicchettoDeviationTotal, 13 * 900);
}

TEST(PicchettoDeviation, ShortOrMissingRankFileLeavesZeros) {
    RankFile rank(std::vector<int>(13, 1), 38);
    core::PicchettoDeviationTable t;
    t.PicchettoDeviationTotal = 77;
    core::Multiuso::ComputePicchettoDeviation(rank.path, Uniform(50, 30, 20), 13, t);
    EXPECT_EQ(t.PicchettoDeviationTotal, 0);
    EXPECT_EQ(t.PicchettoDeviations[3][1], 0);
    EXPECT_EQ(t.PicchettoBaseSigns[1], 0);
    core::Multiuso::ComputePicchettoDeviation(rank.path.string() + ".missing", Uniform(50, 30, 20), 13, t);
    EXPECT_EQ(t.PicchettoDeviationTotal, 0);
}

TEST(PicchettoDeviation, DistanceBandWithoutScaleIsRejected) {
    EXPECT_EQ(core::Multiuso::PicchettoDistanceBand(900, 900), 500);
    EXPECT_EQ(core::Multiuso::PicchettoDistanceBand(0, 900), 0);
    EXPECT_EQ(core::Multiuso::PicchettoDistanceBand(3, 600), 2) << "2.5 rounds half to even";
    EXPECT_EQ(core::Multiuso::PicchettoDistanceBand(7, 200), 18) << "17.5 rounds half to even";
    EXPECT_EQ(core::Multiuso::PicchettoDistanceBand(100, 0), -1);
}

}  // namespace

namespace {
TEST(PicchettoDeviation, FromTheProgramsDataFolder) {
    core::Program p;
    p.ProgramFolder = fs::temp_directory_path() / ("vrel-deviation-program-" + std::to_string(::getpid()));
    fs::remove_all(p.ProgramFolder);
    fs::create_directories(p.ProgramFolder / "Picchetto9");
    p.system.MatchCount = 9;
    {
        RankFile rank(std::vector<int>(13, 1), 39);
        fs::copy_file(rank.path, p.ProgramFolder / "Picchetto9" / "ter.ter");
    }
    p.picchetto = Uniform(50, 30, 20);
    core::Multiuso::ComputePicchettoDeviation(p, p.picchetto, p.system.MatchCount, p.engine.PicchettoDeviation);
    EXPECT_EQ(p.engine.PicchettoDeviation.PicchettoDeviationTotal, 9 * 900);
    fs::remove_all(p.ProgramFolder);
}
}  // namespace
