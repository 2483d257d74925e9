/*
 * Checks two column conditions against small hand-computed inputs: the delay totals of the signs,
 * and the grouping of matches into pairs ranked by percentage. The delay tests measure single
 * columns first, then feed the same measures through the value grid, from an archive on disk and
 * from a system's columns. The pairing tests go from ranking one pair, through picking matches and
 * building all the groups, to scoring a winning column and running the engine on the stored
 * tables. Signs appear in two codings, 1, 2, 4 in columns and archives and 1, 2, 3 in the pair
 * tables, and the helpers below convert between them and text.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "core/app/PerTutti.h"
#include "core/program/Program.h"
#include "core/conditions/Accoppiate.h"
#include "core/conditions/Ritardi.h"
#include "core/conditions/ValueGrid.h"
#include "core/engine/CompositeTests.h"
#include "core/system/CaricaSistema.h"

namespace fs = std::filesystem;
namespace cr = core::CondizRitardi;
namespace ca = core::Accoppiate;
namespace cc = core::conditions;

namespace {

// A scratch directory that lives as long as one test. The path joins the running test's name and
// the process id, so tests running in parallel do not share files.
struct Folder {
    fs::path path;
    Folder() {
        path = fs::temp_directory_path() /
               ("vrel-pairs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + std::to_string(::getpid()));
        // Clears whatever an earlier process with the same id left behind, since a stale file
        // could make a test for a missing one pass or fail wrongly.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    void Write(const std::string& relative, const std::string& text) const {
        // The relative name may hold folders, such as "top5/ritardo.txt", and ofstream does not
        // create them. Binary mode keeps the "\r\n" exactly as the test wrote it.
        fs::create_directories((path / relative).parent_path());
        std::ofstream(path / relative, std::ios::binary) << text;
    }
};

// Singles indexed by match (0 unused) from a text of signs "1", "X", "2".
std::array<int32_t, 15> Singles(std::string_view signs) {
    std::array<int32_t, 15> s{};
    // Match i + 1 takes character i, signs past the fourteenth are dropped, and a character that
    // is no sign leaves 0.
    for (std::size_t i = 0; i < signs.size() && i < 14; ++i) s[i + 1] = signs[i] == '1' ? 1 : signs[i] == 'X' ? 2 : signs[i] == '2' ? 4 : 0;
    return s;
}

// Delays: "1" d at every match, "X" 10 d, "2" 100 d (rows run 1, 2, X).
core::SignDelayTable Delays(int n, int32_t d = 1) {
    core::SignDelayTable t{};
    for (int m = 1; m <= n; ++m) {
        // DelayOf picks the row by the sign's name, so the "X" delay is not written to the row of
        // the "2". The factors 1, 10 and 100 make a sum show which signs went into it.
        core::DelayOf(t, core::SignDelayRow::One, m) = d;
        core::DelayOf(t, core::SignDelayRow::Draw, m) = 10 * d;
        core::DelayOf(t, core::SignDelayRow::Two, m) = 100 * d;
    }
    return t;
}

TEST(DelayMeasures, EachMeasureAddsItsOwnSignByNameAtEveryMatchInPlay) {
    const auto t = Delays(14);
    const auto column = Singles("1X21X21X21X21X");  // five "1", five "X", four "2"
    struct Case { int measure, matches; int32_t sum; };
    const Case cases[] = {
        {1, 14, 5 * 1 + 5 * 10 + 4 * 100}, {2, 14, 5}, {3, 14, 50}, {4, 14, 400},
        // Match 14 ("X") counts at 14 matches only.
        {1, 13, 5 * 1 + 4 * 10 + 4 * 100}, {3, 13, 40}, {5, 14, 0},
    };
    // At 13 matches the final "X" drops out, so the total falls from 455 to 445 and the "X" sum
    // from 50 to 40. Measure 5 names no sign and gives 0.
    for (const auto& c : cases) EXPECT_EQ(cr::MeasureDelays(column, t, c.measure, c.matches), c.sum) << c.measure << "/" << c.matches;
}

TEST(DelayMeasures, PossibleRangeFollowsTheForecastForTheTotalOnly) {
    using F = core::ForecastCode;
    // For the total, the triple spans 1 to 100, the fixed "1" adds 1 to both ends and the "X2"
    // double spans 10 to 100, which gives 12 to 201. For "X" alone the range runs from 0 to three
    // delays of 10.
    const auto t = Delays(3);
    const std::array<F, 3> forecast{F::Triple, F::One, F::DrawTwo};
    EXPECT_EQ(cr::PossibleRange(forecast, t, 1, 3), std::make_pair(1 + 1 + 10, 100 + 1 + 100));
    EXPECT_EQ(cr::PossibleRange(forecast, t, 3, 3), std::make_pair(0, 30));  // every match, forecast or not
    EXPECT_EQ(cr::PossibleRange(forecast, core::SignDelayTable{}, 1, 3), std::make_pair(0, 0));
}

TEST(DelayMeasures, ArchiveStatisticsRunTheDelaysOfTheContestsBefore) {
    Folder f;
    core::Program program;
    program.ProgramFolder = f.path;
    program.system.MatchCount = 14;
    // Four contests of 14 matches: all "1", all "1", all "X" at 13 matches and "2" at the 14th, all "1".
    const std::string ones(14, '1'), draws = std::string(13, '2') + "4";
    // The archive writes signs as 1, 2 and 4, so a "2" in the text is an "X" and a "4" is a "2".
    std::string text;
    for (const auto& s : {ones, ones, draws, ones}) text += "001 01-01-2024 " + s + "  \r\n";
    f.Write("enal/archivio2.cn2", text);
    program.tables.ArchiveContestCount = 4;
    const auto* kind = cc::ValueGridKindFor("CondizRitardi");
    ASSERT_NE(kind, nullptr);
    ASSERT_TRUE(kind->archiveRows);
    const auto rows = kind->archiveRows(program, 0);
    ASSERT_TRUE(rows);
    // The row index is the measured total itself, 0 to 139, which is why the checks below read
    // rows 0, 14 and 28 directly.
    ASSERT_EQ(rows->size(), 140u);
    // Totals: the first contest 0, the second 0 (the "1" just came out), the third plays "X" and "2"
    // after two contests without them at all 14 matches (28), the fourth "1" after one contest (14).
    EXPECT_EQ((*rows)[0].Outings, 2);
    EXPECT_EQ((*rows)[28].Outings, 1);
    EXPECT_EQ((*rows)[14].Outings, 1);
    EXPECT_EQ((*rows)[14].Delay, 0);
    // The 28 came out in the third of four contests, so one has passed since; two had passed
    // before it, hence its longest delay of 2.
    EXPECT_EQ((*rows)[28].Delay, 1);
    EXPECT_EQ((*rows)[0].LongestDelay, 0);   // no run of misses ended at a 0 yet
    EXPECT_EQ((*rows)[28].LongestDelay, 2);
    EXPECT_EQ((*rows)[5].Delay, 4);   // never seen: the whole selection
    EXPECT_EQ((*rows)[0].Frequency, "2,00");
}

TEST(DelayMeasures, SystemColumnsPastTheTableAreLeftOutAndCounted) {
    core::Program program;
    auto& s = program.system;
    s.MatchCount = 14;
    program.tables.SignDelays = Delays(14, 3);  // an all-"X" column measures 420, all-"1" 42
    s.SystemColumns.Redim(14, 0);
    std::array<uint8_t, 14> ones{}, draws{};
    ones.fill(1);
    draws.fill(2);
    // The column that measures 420 goes in first, so a count that stopped at a value outside the
    // table would miss the two columns of 42 behind it.
    s.SystemColumns.AppendColumn(draws);
    s.SystemColumns.AppendColumn(ones);
    s.SystemColumns.AppendColumn(ones);
    s.SystemColumnCount = 3;
    const auto* kind = cc::ValueGridKindFor("CondizRitardi");
    const auto counts = cc::CountSystemColumnValues(program, *kind, 0);
    // The column past the table does not stop the count of the ones after it.
    EXPECT_EQ(counts[42], 2);
    // The measure index counts from 0 here, total first, while MeasureDelays counts from 1. Of the
    // three columns only the 420 lies above 140.
    EXPECT_EQ(cc::CountSystemColumnsAbove(program, *kind, 0, 140), 1);
    EXPECT_EQ(cc::CountSystemColumnsAbove(program, *kind, 1, 140), 0);  // "1" only: 42
}

TEST(DelayMeasures, TopRankingReadsTheSectionOfTheMeasureAndKeepsWhatIsMissing) {
    Folder f;
    std::string text;
    // Each section is its number on a line, then 141 pairs of lines, a share and a value. In
    // section 2 value i is i + 2, so the ends read 2 and 142.
    for (int k = 1; k <= 2; ++k) {
        text += " " + std::to_string(k) + " \r\n";
        for (int i = 0; i < 141; ++i) text += " " + std::to_string(k * 10) + ",5 \r\n " + std::to_string(i + k) + " \r\n";
    }
    f.Write("top5/ritardo.txt", text);
    cr::TopDelays second;
    ASSERT_TRUE(cr::LoadTopDelays(f.path, 2, second));
    EXPECT_EQ(second.Values[0], 2);
    EXPECT_EQ(second.Values[140], 142);
    EXPECT_EQ(second.Shares[0], " 20,5 ");
    cr::TopDelays third;
    // A mark to show that a section absent from the file leaves the caller's values untouched
    // while the load still succeeds; only a file that cannot be found returns false.
    third.Values[0] = 77;
    EXPECT_TRUE(cr::LoadTopDelays(f.path, 3, third));  // the file ends before it
    EXPECT_EQ(third.Values[0], 77);
    EXPECT_FALSE(cr::LoadTopDelays(f.path / "none", 1, third));
    EXPECT_EQ(cr::TopPicchettiCaption(3), "Top Picchetti: Ritardo Segni x");
}

// ---------------------------------------------------------------- pairs of matches

ca::Percentages Percent(std::initializer_list<std::array<int, 4>> rows) {
    // Each row is the match number followed by its percentages for "1", "X" and "2". The table is
    // indexed by sign first, then match, and matches not listed stay at 0.
    ca::Percentages p{};
    for (const auto& r : rows)
        for (int s = 1; s <= 3; ++s) p[static_cast<std::size_t>(s)][static_cast<std::size_t>(r[0])] = r[static_cast<std::size_t>(s)];
    return p;
}

// Turns combination numbers 1 to 9 into sign pairs: the first sign changes every three numbers,
// the second at each one. Number 6 gives 5 / 3 + 1 = 2 and 5 % 3 + 1 = 3, so "(X,2)".
std::string RankText(const std::array<int, 9>& order) {
    static const char* kSign[4] = {"", "1", "X", "2"};
    std::string t;
    for (int n : order) t += std::string("(") + kSign[(n - 1) / 3 + 1] + "," + kSign[(n - 1) % 3 + 1] + ")";
    return t;
}

TEST(PairGroups, CombinationsRankByTheProductOfTheirPercentages) {
    const auto p = Percent({{1, 70, 20, 10}, {2, 50, 30, 20}, {3, 40, 30, 30}, {4, 50, 25, 25}});
    // The products run 70 x 50 = 3500, 70 x 30 = 2100, 70 x 20 = 1400, then 20 x 50 = 1000 and on
    // down to 10 x 20 = 200.
    EXPECT_EQ(RankText(ca::RankCombinations(p, 1, 2)), "(1,1)(1,X)(1,2)(X,1)(X,X)(2,1)(X,2)(2,X)(2,2)");
    // Equal weights keep the order of the combination's number.
    EXPECT_EQ(RankText(ca::RankCombinations(p, 3, 4)), "(1,1)(X,1)(2,1)(1,X)(1,2)(X,X)(X,2)(2,X)(2,2)");
    // With two matches there is one pair, so Colonna Tra r holds the signs of its combination of
    // rank r. Read down the nine ranks, the two strings spell the order checked above.
    const auto build = ca::BuildPairGroups(p, 2);
    ASSERT_TRUE(build);
    std::string first, second;
    for (int r = 1; r <= 9; ++r) {
        first += "1X2"[build->Tra[static_cast<std::size_t>(r)][1] - 1];
        second += "1X2"[build->Tra[static_cast<std::size_t>(r)][2] - 1];
    }
    EXPECT_EQ(first, "111XX2X22");
    EXPECT_EQ(second, "1X21X12X2");
}

TEST(PairGroups, PickingTheNextMatch) {
    struct Case { const char* name; ca::Percentages p; int pick; };
    const Case cases[] = {
        {"firmness flips on equal scores", Percent({{12, 60, 30, 10}, {8, 60, 35, 5}, {2, 60, 35, 5}}), 2},
        {"equal sides go to the 2", Percent({{4, 60, 25, 15}, {7, 15, 25, 60}}), 7},
        {"an X holding the top wins the tie", Percent({{3, 50, 10, 40}, {9, 20, 50, 30}}), 9},
        {"nothing left", Percent({}), 0},
    };
    // The result is a match number, not a position in the list, so 0 is free to mean that no match
    // has percentages left.
    for (const auto& c : cases) EXPECT_EQ(ca::PickMatch(c.p, 13), c.pick) << c.name;
}

TEST(PairGroups, SeventhPairTakesTheSixthPairsSecondMatchAgain) {
    ca::Percentages p{};
    // The three percentages add up to 100 and the "1" leads at each match, by a margin that grows
    // with the match number.
    for (int m = 1; m <= 13; ++m) p[1][static_cast<std::size_t>(m)] = 40 + m, p[2][static_cast<std::size_t>(m)] = 30, p[3][static_cast<std::size_t>(m)] = 30 - m;
    const auto build = ca::BuildPairGroups(p, 13);
    ASSERT_TRUE(build);
    std::array<int, 14> seen{};
    for (int g = 1; g <= 7; ++g)
        for (int m : build->Pairs[static_cast<std::size_t>(g)]) ++seen[static_cast<std::size_t>(m)];
    // Thirteen matches fill six pairs and leave one for the seventh, which has to borrow its
    // second match from the sixth.
    const int sixthSecond = build->Pairs[6][1];
    EXPECT_EQ(build->Pairs[7][1], sixthSecond) << "nothing is left for the seventh pair's second pick";
    for (int m = 1; m <= 13; ++m) EXPECT_EQ(seen[static_cast<std::size_t>(m)], m == sixthSecond ? 2 : 1) << m;
    // Every group column holds two signs, every Colonna Tra thirteen.
    for (int q = 1; q <= ca::kGroups; ++q) {
        int signs = 0;
        for (int m = 1; m <= 13; ++m) signs += build->Groups[static_cast<std::size_t>(q)][static_cast<std::size_t>(m)] != 0;
        EXPECT_EQ(signs, 2) << "group " << q;
    }
    for (int r = 1; r <= 9; ++r)
        for (int m = 1; m <= 13; ++m) EXPECT_NE(build->Tra[static_cast<std::size_t>(r)][static_cast<std::size_t>(m)], 0) << r << " " << m;
    // At the shared match the Colonne Tra carry the seventh pair's signs; the sixth pair's groups keep theirs.
    const auto sixth = ca::RankCombinations(p, build->Pairs[6][0], sixthSecond);
    const auto seventh = ca::RankCombinations(p, build->Pairs[7][0], sixthSecond);
    for (int r = 1; r <= 9; ++r) {
        const auto at = static_cast<std::size_t>(sixthSecond);
        // The shared match is second in both pairs, so its sign is the remainder part of the
        // combination number.
        EXPECT_EQ(build->Tra[static_cast<std::size_t>(r)][at], (seventh[static_cast<std::size_t>(r - 1)] - 1) % 3 + 1);
        // Groups are numbered 7 * (r - 1) + g for rank r and pair g: rank 3 of pair 6 is group 20.
        EXPECT_EQ(build->Groups[static_cast<std::size_t>(7 * (r - 1) + 6)][at], (sixth[static_cast<std::size_t>(r - 1)] - 1) % 3 + 1);
        EXPECT_EQ(build->Groups[static_cast<std::size_t>(7 * (r - 1) + 7)][at], (seventh[static_cast<std::size_t>(r - 1)] - 1) % 3 + 1);
    }
    EXPECT_FALSE(ca::BuildPairGroups(Percent({{5, 50, 30, 20}}), 13));  // one match cannot be paired
    // Fewer matches: the pairs after the last full one repeat it, two signs in every group.
    const auto four = ca::BuildPairGroups(p, 4);
    ASSERT_TRUE(four);
    EXPECT_EQ(four->Pairs[3], four->Pairs[2]);
    EXPECT_EQ(four->Pairs[7], four->Pairs[2]);
}

TEST(PairGroups, WinningColumnScoresAndTheEngineAgrees) {
    ca::Percentages p{};
    for (int m = 1; m <= 13; ++m) p[1][static_cast<std::size_t>(m)] = 50 + m, p[2][static_cast<std::size_t>(m)] = 30, p[3][static_cast<std::size_t>(m)] = 20 - m;
    const auto build = ca::BuildPairGroups(p, 13);
    ASSERT_TRUE(build);
    // The winning column equal to Colonna Tra 1.
    ca::WinningSigns winning;
    // The tables hold signs as 1 to 3 while a winning column holds text, so the index drops by one
    // to reach "1X2".
    for (int m = 1; m <= 13; ++m) winning[static_cast<std::size_t>(m)] = std::string(1, "1X2"[build->Tra[1][static_cast<std::size_t>(m)] - 1]);
    const auto score = ca::ScoreWinning(*build, winning, 13);
    EXPECT_EQ(score.TraPoints[1], 13);
    // The "1" has the highest percentage at each match, so a column of rank 1 signs meets the base
    // sign thirteen times.
    EXPECT_EQ(score.Base, 13);
    EXPECT_EQ(score.Variant, 0);
    EXPECT_EQ(score.BlockHits[1], 7);  // "1" leads every match: every pair's first group is (1,1)

    core::CurrentSystem s;
    ca::StoreTables(*build, s);
    // The neutral limits must be in place before the two minimums are raised, since a reset
    // afterwards would undo them.
    ca::ResetLimits(s);
    s.PairingLimits[3][1] = 13;  // Colonna Tra 1 must be met at every match
    s.PairingLimits[1][1] = 7;   // all seven groups of block 1
    core::EvaluatorRegisters r;
    // Copying the engine's column from its own table keeps the sign coding the same on both sides.
    for (int m = 1; m <= 13; ++m) r.ColumnSingles[static_cast<std::size_t>(m)] = s.PairingSumTable[1][static_cast<std::size_t>(m)];
    const auto plan = core::CompilePairings(s);
    EXPECT_TRUE(core::CondizioniSvil::TestPairingSums(r, plan).Held());
    EXPECT_TRUE(core::CondizioniSvil::TestPairingGroups(r, plan).Held());
    // One changed sign leaves 12 points against a minimum of 13, enough to fail the test.
    r.ColumnSingles[1] = r.ColumnSingles[1] == 1 ? 2 : 1;
    EXPECT_FALSE(core::CondizioniSvil::TestPairingSums(r, plan).Held());

    ca::WinningSigns none;
    const auto empty = ca::ScoreWinning(*build, none, 13);
    // An empty sign equals no base sign and counts as a variant, so a column not found scores 13
    // variants and no group hits.
    EXPECT_EQ(empty.Variant, 13);
    EXPECT_EQ(empty.BlockHits[1], 0);
}

// Byte 135 switches the group condition and byte 136 the Colonne Tra. The call at opening may tick
// a byte but leaves it alone when a limit restricts, while the call on "OK" sets both from the
// limits alone.
TEST(PairGroups, LimitsDefaultsAndActivation) {
    core::Program program;
    core::CaricaSistema::ResetSystem(program.system);
    auto& s = program.system;
    EXPECT_EQ(s.PairingLimits[2][12], 7);
    EXPECT_EQ(s.PairingLimits[4][9], 13);
    EXPECT_EQ(s.PairingLimits[4][10], 39);
    EXPECT_FALSE(ca::GroupsRestrict(s));
    EXPECT_FALSE(ca::TraRestrict(s));
    ca::ActivationAtOpening(s);  // neutral limits open ticked
    EXPECT_EQ(s.ConditionActive[135], 1);
    EXPECT_EQ(s.ConditionActive[136], 1);
    ca::ActivationFromLimits(s);  // ... and "OK" switches them off
    EXPECT_EQ(s.ConditionActive[135], 0);
    // One maximum lowered from 7 to 3 makes the groups restrict; the Colonne Tra limits stay
    // neutral, so only byte 135 comes on.
    s.PairingLimits[2][4] = 3;
    ca::ActivationFromLimits(s);
    EXPECT_EQ(s.ConditionActive[135], 1);
    EXPECT_EQ(s.ConditionActive[136], 0);
    s.ConditionActive[135] = 0;
    ca::ActivationAtOpening(s);  // a restricting limit inside its list: the byte stays
    EXPECT_EQ(s.ConditionActive[135], 0);
}

TEST(PairGroups, PicchettoListSortsByYearThenContest) {
    const std::vector<std::string> names = {"p001-05-01-2025.qm2", "P040-20-12-2024.QM2", "p002-05-01-2025x.qm2",
                                            "p003-05-01-1999.qm2", "note.txt", "p010-05-01-2025.qm2"};
    // The year outranks the contest number, so 040 of 2024 precedes 001 of 2025. The extension
    // matches in either case, and the prefix and extension are stripped. The flag selects the
    // names ending in "x" instead of the plain ones.
    EXPECT_EQ(ca::PicchettoList(names, false), (std::vector<std::string>{"040-20-12-2024", "001-05-01-2025", "010-05-01-2025"}));
    EXPECT_EQ(ca::PicchettoList(names, true), (std::vector<std::string>{"002-05-01-2025x"}));
}

TEST(PairGroups, PicchettoFileAndWinningColumn) {
    Folder f;
    std::string text;
    for (int m = 1; m <= 14; ++m) text += " 50  30  20 \r\n";
    for (int m = 1; m <= 14; ++m) text += "home" + std::to_string(m) + "\r\n";
    for (int m = 1; m <= 14; ++m) text += "away" + std::to_string(m) + "\r\n";
    f.Write("p.qm2", text);
    // A 14-row file read at 13 matches finds its names after all 14 rows.
    const auto read = ca::ReadPicchetto(f.path / "p.qm2", 14, 13);
    // The row count of the file and the matches in play are separate arguments: skipping only 13
    // rows would take the fourteenth row of percentages for the first home name.
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->complete);
    EXPECT_EQ(read->Percent[2][13], 30);
    EXPECT_EQ(read->Home[1].substr(0, 5), "home1");
    EXPECT_EQ(read->Away[13].substr(0, 6), "away13");
    f.Write("short.qm2", " 50 30 20\r\n 40 40 20\r\n");
    const auto shortRead = ca::ReadPicchetto(f.path / "short.qm2", 13, 13);
    ASSERT_TRUE(shortRead);
    // A file that runs out of rows still returns what it held, marked incomplete, whereas a
    // missing file returns nothing.
    EXPECT_FALSE(shortRead->complete);
    EXPECT_FALSE(ca::ReadPicchetto(f.path / "missing.qm2", 13, 13));

    const std::string archive = "011 07-01-2024 1111111111111  \r\n012 14-01-2024 1240124012401  \r\n";
    // The key joins contest number and date as the picchetto list writes them. Digits 1, 2 and 4
    // become "1", "X" and "2", a 0 stays "0", and a contest not in the archive leaves the signs
    // empty.
    const auto w = ca::FindWinningColumn(archive, "012-14-01-2024", 13);
    EXPECT_EQ(w[1], "1");
    EXPECT_EQ(w[2], "X");
    EXPECT_EQ(w[3], "2");
    EXPECT_EQ(w[4], "0");
    EXPECT_EQ(ca::FindWinningColumn(archive, "013-21-01-2024", 13)[1], "");
}

}  // namespace
