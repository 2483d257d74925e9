// Condizione Futuro: the averaged picchetto, the orderings, the ranked section combinations, the
// lists the expansion tests, the presets, the state files and the outside ordering.
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/app/Text.h"
#include "core/conditions/FuturoTre.h"
#include "core/system/CaricaSistema.h"

namespace ct = core::FuturoTre;

namespace {

std::string PicchettoFileText(std::initializer_list<std::array<int, 3>> rows) {
    std::string t;
    for (const auto& r : rows) t += " " + std::to_string(r[0]) + "  " + std::to_string(r[1]) + "  " + std::to_string(r[2]) + " \r\n";
    return t;
}

TEST(FuturoTre, AveragedPicchetto) {
    const std::string a = PicchettoFileText({{50, 30, 20}, {0, 0, 0}, {60, 20, 20}});
    const std::string b = PicchettoFileText({{41, 30, 29}, {0, 0, 0}, {60, 20, 20}});
    const std::string shortFile = PicchettoFileText({{90, 5, 5}});
    const std::string texts[] = {a, b, shortFile};
    const auto avg = ct::AveragePicchetti(texts, 3);
    EXPECT_EQ(avg[1], (std::array<int32_t, 3>{46, 30, 24}));  // 45.5 to the even 46
    EXPECT_EQ(avg[2], (std::array<int32_t, 3>{34, 33, 33}));  // nothing to go by
    EXPECT_EQ(avg[3], (std::array<int32_t, 3>{60, 20, 20}));  // the short file neither adds nor counts
    // No readable picchetto at all: every match 34/33/33, never a raw sum.
    const std::string onlyShort[] = {shortFile};
    EXPECT_EQ(ct::AveragePicchetti(onlyShort, 3)[3], (std::array<int32_t, 3>{34, 33, 33}));
    EXPECT_EQ(ct::AveragePicchetti({}, 14)[14], (std::array<int32_t, 3>{34, 33, 33}));
}

TEST(FuturoTre, FavouriteOrderings) {
    ct::Averaged avg{};
    avg[1] = {20, 60, 20};  // best on "X"
    avg[2] = {60, 20, 20};  // best on "1": comes first at equal value
    avg[3] = {70, 20, 10};
    avg[4] = {60, 30, 10};  // best on "1" like match 2: the lower match first
    const auto f = ct::FavouriteOrdering(avg, 4);
    EXPECT_EQ((std::array<int, 4>{f[1], f[2], f[3], f[4]}), (std::array<int, 4>{3, 2, 4, 1}));
    const auto l = ct::LeastFavouriteOrdering(avg, 4);
    EXPECT_EQ((std::array<int, 4>{l[1], l[2], l[3], l[4]}), (std::array<int, 4>{1, 4, 2, 3}));
    ct::Ordering outside{};
    outside[1] = 4;
    outside[4] = 1;  // positions 2 and 3 hold 0: their own matches
    const auto o = ct::OrderingFor(3, avg, outside, 4);
    EXPECT_EQ((std::array<int, 4>{o[1], o[2], o[3], o[4]}), (std::array<int, 4>{4, 2, 3, 1}));
    EXPECT_EQ(ct::OrderingFor(0, avg, outside, 4)[3], 3);
    EXPECT_EQ(ct::ListName("  JUVENTUS  "), "Juventus");
}

class FuturoTreSystem : public ::testing::Test {
protected:
    void SetUp() override {
        core::CaricaSistema::ResetSystem(s);
        s.MatchCount = 14;
        for (int p = 1; p <= 14; ++p) s.FuturoTreMatchFlags[static_cast<std::size_t>(p)] = static_cast<uint8_t>(p);
        for (int m = 1; m <= 14; ++m) avg[static_cast<std::size_t>(m)] = {50, 30, 20};
    }
    core::CurrentSystem s;
    ct::Averaged avg{};
};

TEST_F(FuturoTreSystem, SectionCombinationsRankedByAveragedPicchetto) {
    s.FuturoTreLimits[1] = {0, 2, 1, 3, 0, 0};  // positions 2, 1, 3 (written in any order)
    avg[2] = {30, 40, 30};  // "1" and "2" weigh alike at match 2
    s.Forecast[0] = core::ForecastCode::One;
    const auto g = ct::BuildSection(s, 1, avg);
    EXPECT_EQ(g.Members, 3);
    ASSERT_EQ(g.Combinations(), 27);
    EXPECT_EQ(g.Codes[1], 211);  // X at match 2, then 1, 1: 40 * 50 * 50
    EXPECT_EQ(g.Codes[2], 111);  // 30 * 50 * 50, before 411 by enumeration order
    EXPECT_EQ(g.Codes[3], 411);
    EXPECT_DOUBLE_EQ(g.Percent[1], 10.0);
    EXPECT_EQ(g.InForecast[1], 1);
    int outside = 0;
    for (int c = 1; c <= 27; ++c) outside += g.InForecast[static_cast<std::size_t>(c)] == 0;
    EXPECT_EQ(outside, 18);  // match 1 forecast "1": X and 2 there are out
    // Five members weigh up to 100^5.
    s.FuturoTreLimits[2] = {0, 1, 2, 3, 4, 5};
    for (int m = 1; m <= 5; ++m) avg[static_cast<std::size_t>(m)] = {100, 0, 0};
    const auto five = ct::BuildSection(s, 2, avg);
    ASSERT_EQ(five.Combinations(), 243);
    EXPECT_EQ(five.Codes[1], 11111);
    EXPECT_DOUBLE_EQ(five.Percent[1], 100.0);
    EXPECT_EQ(ct::MemberLabel(7, "  Roma ", "Lazio  "), "7   Roma Lazio");
}

TEST_F(FuturoTreSystem, PercentRoundsToFourDecimalsHalfEven) {
    const int32_t quarter[] = {50, 50};
    EXPECT_DOUBLE_EQ(ct::CombinationPercent(quarter), 25.0);
    const int32_t tiny[] = {15, 15, 15, 15, 15};  // 0.0000759375 -> 0.0001
    EXPECT_DOUBLE_EQ(ct::CombinationPercent(tiny), 0.01);
    const int32_t down[] = {1, 5, 10};  // 0.00005 -> 0.0000 (half to even)
    EXPECT_DOUBLE_EQ(ct::CombinationPercent(down), 0.0);
    const int32_t up[] = {1, 15, 10};  // 0.00015 -> 0.0002
    EXPECT_DOUBLE_EQ(ct::CombinationPercent(up), 0.02);
}

TEST_F(FuturoTreSystem, ListsHoldTheSelectedRanksThatExist) {
    std::array<ct::SectionGrid, 6> grids;
    s.FuturoTreLimits[1] = {3, 1, 2, 3, 0, 0};
    s.FuturoTreMatchFlags[1] = 5;  // position 1 is match 5: the code follows the members' order
    avg[5] = {20, 60, 20};
    grids[1] = ct::BuildSection(s, 1, avg);
    s.FuturoTreCells[1][1] = 1;
    s.FuturoTreCells[1][30] = 1;  // beyond the 27 combinations: kept, never listed
    s.ConditionActive[125] = 1;
    ct::BuildSectionLists(s, grids, 2, 1);
    ASSERT_EQ(s.FuturoTreLists[1].size(), 2u);
    EXPECT_EQ(s.FuturoTreLists[1][0][0], 1);
    EXPECT_EQ(s.FuturoTreLists[1][1][0], 1);
    EXPECT_EQ(s.FuturoTreLists[1][1][1], 211);
    EXPECT_EQ(s.FuturoTreCells[1][30], 1);
    EXPECT_EQ(s.FuturoTreLimits[0][2], 2);
    EXPECT_EQ(s.FuturoTreLimits[0][1], 1);
    EXPECT_EQ(s.ConditionActive[125], 1);
    s.FuturoTreCells[1][1] = 0;
    ct::BuildSectionLists(s, grids, 2, -1);
    EXPECT_EQ(s.ConditionActive[125], 0);  // nothing selected anywhere
    EXPECT_EQ(s.FuturoTreLimits[0][1], 1);  // no ordering chosen: unchanged
}

TEST_F(FuturoTreSystem, Presets) {
    ct::ApplyPreset(s, 3, true);  // 33332
    EXPECT_EQ(s.FuturoTreLimits[5], (std::array<int32_t, 6>{2, 13, 14, 0, 0, 0}));
    ct::ApplyPreset(s, 1, true);  // 3344 clears what it does not name
    EXPECT_EQ(s.FuturoTreLimits[3], (std::array<int32_t, 6>{4, 7, 8, 9, 10, 0}));
    EXPECT_EQ(s.FuturoTreLimits[5][1], 0);
    s.FuturoTreLimits[5] = {1, 2, 0, 0, 0, 0};
    ct::ApplyPreset(s, 1, false);  // re-laid after an ordering change: a hand-made section stays
    EXPECT_EQ(s.FuturoTreLimits[5][1], 2);
    ct::ApplyPreset(s, 6, true);  // 5432
    EXPECT_EQ(s.FuturoTreLimits[1], (std::array<int32_t, 6>{5, 1, 2, 3, 4, 5}));
}

TEST_F(FuturoTreSystem, StateFilesRoundTripAndAPartialReadChangesNothing) {
    const auto dir = std::filesystem::temp_directory_path() / ("vrel_terpic_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    s.MatchCount = 13;
    s.FuturoTreLimits[0] = {0, 3, 2, 0, 0, 0};
    s.FuturoTreLimits[2] = {0, 4, 5, 0, 0, 0};
    s.FuturoTreCells[5][243] = 1;
    s.ConditionActive[125] = 1;
    s.FuturoTreMatchFlags[14] = 9;  // kept at every count
    ASSERT_TRUE(ct::WriteStateFile(dir / "terpic.ter", s));
    std::ifstream in(dir / "terpic.ter", std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1260);
    EXPECT_EQ(text.substr(0, 5), " 3 \r\n");
    core::CurrentSystem back;
    core::CaricaSistema::ResetSystem(back);
    ASSERT_TRUE(ct::ReadStateFile(dir / "terpic.ter", back));
    EXPECT_EQ(back.FuturoTreLimits[2][2], 5);
    EXPECT_EQ(back.FuturoTreCells[5][243], 1);
    EXPECT_EQ(back.ConditionActive[125], 1);
    EXPECT_EQ(back.FuturoTreMatchFlags[14], 9);
    EXPECT_EQ(back.FuturoTreMatchFlags[3], 3);
    // A file cut short puts nothing back.
    std::ofstream(dir / "terpic.ter", std::ios::binary) << text.substr(0, text.size() / 2);
    core::CurrentSystem untouched;
    core::CaricaSistema::ResetSystem(untouched);
    untouched.FuturoTreLimits[0][1] = 2;
    EXPECT_FALSE(ct::ReadStateFile(dir / "terpic.ter", untouched));
    EXPECT_EQ(untouched.FuturoTreLimits[0][1], 2);
    EXPECT_FALSE(ct::ReadStateFile(dir / "missing.ter", untouched));

    s.ConditionActive[127] = 1;
    s.ConditionActive[129] = 1;
    s.ConditionActive[134] = 1;
    ASSERT_TRUE(ct::WriteDependentActivations(dir / "terpicf.ter", s));
    std::ifstream f(dir / "terpicf.ter", std::ios::binary);
    std::stringstream lines;
    lines << f.rdbuf();
    EXPECT_EQ(lines.str(), " 1  0  1  0 \r\n 0  0  0  1 \r\n");
    core::CurrentSystem dependent;
    core::CaricaSistema::ResetSystem(dependent);
    ASSERT_TRUE(ct::ReadDependentActivations(dir / "terpicf.ter", dependent));
    EXPECT_EQ(dependent.ConditionActive[129], 1);
    EXPECT_EQ(dependent.ConditionActive[130], 0);
    EXPECT_EQ(dependent.ConditionActive[134], 1);
    std::filesystem::remove_all(dir);
}

// An outside file in the 3-3-3-5 layout: a skipped line, three members, a skipped line; the five
// members of the last section after one skipped line.
std::string OutsideFile(const std::vector<std::string>& members) {
    std::string t = "Vrelcampionato\r\nConcorso n. 0012 del 01-02-2026\r\n";
    std::size_t i = 0;
    for (int s = 0; s < 3; ++s) {
        t += "----\r\n";
        for (int k = 0; k < 3; ++k) t += members[i++] + "\r\n";
        t += "----\r\n";
    }
    t += "----\r\n";
    for (int k = 0; k < 5; ++k) t += members[i++] + "\r\n";
    return t;
}

TEST(FuturoTreOutside, ReadsTheLayoutAndRefusesMatchNumbersThatDoNotFit) {
    std::vector<std::string> members = {" 7 Roma", "2", "3", "4", "5", "6", "1", "8", "9", "10", "11", "12", "13", "14"};
    const auto text = OutsideFile(members);
    EXPECT_EQ(ct::OutsideContest(text), "0012 del 01-02-");
    const auto layout = ct::ReadOutsideOrdering(text, 2, 14);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->Matches[1], 7);
    EXPECT_EQ(layout->Matches[7], 1);
    EXPECT_EQ(layout->Matches[14], 14);
    members[1] = "ab";  // no number: the position's own match
    EXPECT_EQ(ct::ReadOutsideOrdering(OutsideFile(members), 2, 14)->Matches[2], 2);
    struct Bad { const char* why; std::size_t at; const char* line; int matchCount; };
    const Bad bad[] = {
        {"above the match count", 13, "15", 14},
        {"twice", 13, "7", 14},
        {"negative", 4, "-3", 14},
        {"past 13 at 13 matches", 13, "14", 13},
    };
    for (const Bad& b : bad) {
        auto m = members;
        m[b.at] = b.line;
        std::string problem;
        EXPECT_FALSE(ct::ReadOutsideOrdering(OutsideFile(m), 2, b.matchCount, &problem)) << b.why;
        EXPECT_FALSE(problem.empty()) << b.why;
    }
    EXPECT_FALSE(ct::ReadOutsideOrdering(text.substr(0, text.size() - 10), 2, 14));  // ends early
    EXPECT_FALSE(ct::ReadOutsideOrdering("no contest here\r\n", 2, 14));
    EXPECT_FALSE(ct::OutsideContest("nothing\r\n"));
    EXPECT_EQ(ct::OutsideCodeOf("33")->Preset, 1);
    EXPECT_STREQ(ct::OutsideCodeOf("22")->Prefix, "OrdTTTC_TT_");
    EXPECT_EQ(ct::OutsideCodeOf("44"), nullptr);
}

}  // namespace
