#include "core/analysis/ArchiveProfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "../app/TempProgram.h"
#include "core/engine/Evaluators.h"

namespace {

namespace rc = core::RendimentoCondizioni;
using core::ConditionTableRows;

ConditionTableRows WholeColumnWindows(int matchCount) {
    ConditionTableRows t{};
    for (int s = 1; s <= 97; ++s) {
        t[static_cast<std::size_t>(s)][core::kCellPasso] = 1;
        t[static_cast<std::size_t>(s)][core::kCellDa] = 1;
        t[static_cast<std::size_t>(s)][core::kCellA] = matchCount;
    }
    return t;
}

std::string RandomSigns(std::mt19937& rng, int length) {
    static const char kDigits[] = {'1', '2', '4'};
    std::string s;
    for (int i = 0; i < length; ++i) s += kDigits[rng() % 3];
    return s;
}

// The run as the window's documents give it: every record compared with every profile so far, the
// ranking by repeated neighbour swaps, one counter for both yield points.
struct LiteralRun {
    std::vector<std::vector<int32_t>> columns;  // [0] = the further archive columns, then the values
    int64_t yields = 0;
    bool stopped = false;
};
LiteralRun Literal(const std::vector<std::string>& records, const ConditionTableRows& table, int n, const rc::GroupFlags& off,
                   int stopAtYield = -1) {
    LiteralRun out;
    const ConditionTableRows t = rc::RunConditionTable(table, n);
    core::EvaluatorRegisters r;
    r.MatchCount = n;
    r.ConditionTable = &t;
    std::vector<int32_t> values;
    int counter = 0;
    auto yield = [&] {
        ++out.yields;
        return out.yields == stopAtYield;
    };
    for (const auto& signs : records) {
        rc::LoadArchiveSigns(r, signs);
        rc::MeasureColumn(r, off, values);
        bool merged = false;
        for (auto& column : out.columns) {
            bool equal = true;
            for (std::size_t i = 0; i < values.size() && equal; ++i) equal = column[i + 1] == values[i];
            if (equal) {
                ++column[0];
                merged = true;
                break;
            }
        }
        if (merged) continue;
        std::vector<int32_t> column{0};
        column.insert(column.end(), values.begin(), values.end());
        out.columns.push_back(std::move(column));
        if (++counter > 1000) {
            counter = 0;
            if ((out.stopped = yield())) return out;
        }
    }
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (std::size_t l = 0; l + 1 < out.columns.size(); ++l)
            if (out.columns[l][0] < out.columns[l + 1][0]) {
                std::swap(out.columns[l], out.columns[l + 1]);
                swapped = true;
            }
        if (++counter > 200) {
            counter = 0;
            if ((out.stopped = yield())) return out;
        }
    }
    return out;
}

void ExpectSameAsLiteral(const std::vector<std::string>& records, const ConditionTableRows& table, int n, const rc::GroupFlags& off,
                         int64_t leastYields = 0) {
    const LiteralRun expected = Literal(records, table, n, off);
    EXPECT_GE(expected.yields, leastYields);
    int64_t yields = 0;
    const rc::ProfileRun run = rc::BuildProfiles(records, table, n, off, [&] { ++yields; }, nullptr);
    ASSERT_EQ(run.Result, rc::ProfileRun::End::Completed);
    EXPECT_EQ(yields, expected.yields);
    ASSERT_EQ(run.Table.Profiles.size(), expected.columns.size());
    for (std::size_t c = 0; c < expected.columns.size(); ++c) {
        const auto& p = run.Table.Profiles[c];
        ASSERT_EQ(p.Count, expected.columns[c][0] + 1) << "profile " << c;
        ASSERT_EQ(p.Values, std::vector<int32_t>(expected.columns[c].begin() + 1, expected.columns[c].end())) << "profile " << c;
    }
}

TEST(ArchiveProfiles, MatchTheLiteralRunOnRandomArchives) {
    std::mt19937 rng(31);
    // Drawn from a pool so that profiles recur with varied counts; more than 1000 distinct ones
    // reach the yield of the merge, and the ranking takes more than 200 passes.
    std::vector<std::string> pool;
    for (int i = 0; i < 1600; ++i) pool.push_back(RandomSigns(rng, 14));
    std::vector<std::string> records;
    for (int i = 0; i < 2600; ++i) records.push_back(pool[rng() % pool.size()]);
    ExpectSameAsLiteral(records, WholeColumnWindows(13), 13, rc::GroupFlags{}, 3);

    // Fourteen matches, a third of the groups off and some windows narrowed, so that pairs split.
    rc::GroupFlags off{};
    for (int g = 1; g <= rc::kGroupCount; ++g) off[static_cast<std::size_t>(g)] = rng() % 3 == 0 ? 1 : 0;
    ConditionTableRows table = WholeColumnWindows(14);
    for (int s : {8, 11, 16, 41, 55, 74, 90}) table[static_cast<std::size_t>(s)][core::kCellDa] = 2;
    ExpectSameAsLiteral(records, table, 14, off);

    // Few groups: many records share a profile.
    rc::GroupFlags few{};
    few.fill(1);
    few[0] = 0;
    for (int g : {2, 12, 36}) few[static_cast<std::size_t>(g)] = 0;
    ExpectSameAsLiteral(records, WholeColumnWindows(12), 12, few);
}

TEST(ArchiveProfiles, RankingPassesCountTheNeighbourSwaps) {
    const struct { std::vector<int32_t> counts; int64_t passes; } cases[] = {
        {{}, 1}, {{5}, 1}, {{3, 2, 1}, 1}, {{1, 2, 3}, 3}, {{1, 1, 1, 2}, 4}, {{2, 1, 2}, 2}, {{1, 3, 2, 2}, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(rc::RankingPasses(c.counts), c.passes) << ::testing::PrintToString(c.counts);
}

TEST(ArchiveProfiles, CancelEndsTheRunAtAYieldWithoutATable) {
    std::mt19937 rng(7);
    std::vector<std::string> records;
    for (int i = 0; i < 1500; ++i) records.push_back(RandomSigns(rng, 13));
    int32_t cancel = 0;
    int yields = 0;
    const auto run = rc::BuildProfiles(records, WholeColumnWindows(13), 13, rc::GroupFlags{}, [&] {
        ++yields;
        cancel = 1;
    }, &cancel);
    EXPECT_EQ(run.Result, rc::ProfileRun::End::Stopped);
    EXPECT_EQ(yields, 1);
}

TEST(ArchiveProfiles, EqualColumnsMergeAndTiesKeepTheirArrival) {
    const ConditionTableRows table = WholeColumnWindows(13);
    const auto run = rc::BuildProfiles({"1111111111111", "2222222222222", "1111111111111", "4444444444444", "2222222222222"},
                                       table, 13, rc::GroupFlags{}, {}, nullptr);
    ASSERT_EQ(run.Table.Profiles.size(), 3u);
    EXPECT_EQ(run.Table.Profiles[0].Count, 2);
    EXPECT_EQ(run.Table.Profiles[1].Count, 2);
    EXPECT_EQ(run.Table.Profiles[2].Count, 1);
    EXPECT_EQ(run.Table.Profiles[0].Values[5], 13);  // "Segni 1" of the column of thirteen 1s
    EXPECT_EQ(run.Table.Profiles[1].Values[5], 0);

    // Every group off: one empty profile that all columns share.
    rc::GroupFlags allOff{};
    allOff.fill(1);
    const auto empty = rc::BuildProfiles({"1111111111111", "2222222222222"}, table, 13, allOff, {}, nullptr);
    ASSERT_EQ(empty.Table.Profiles.size(), 1u);
    EXPECT_EQ(empty.Table.Profiles[0].Count, 2);
    EXPECT_EQ(empty.Table.MeasuredGroupCount(), 0);
}

TEST(ArchiveProfiles, PairsNarrowWindowsAndUnsetWindows) {
    core::EvaluatorRegisters r;
    r.MatchCount = 13;
    ConditionTableRows table = WholeColumnWindows(13);
    r.ConditionTable = &table;
    rc::LoadArchiveSigns(r, "1121112221111");
    const int32_t ones = 9, longestOnes = 4;  // slot 8 "Segni 1" and its longest run
    std::vector<int32_t> values;
    auto valueOf = [&](const rc::GroupFlags& off, int group) {
        rc::MeasureColumn(r, off, values);
        const auto groups = rc::MeasuredGroups(off);
        const auto at = std::find(groups.begin(), groups.end(), group) - groups.begin();
        return values[static_cast<std::size_t>(at)];
    };
    rc::GroupFlags off{};
    EXPECT_EQ(valueOf(off, 6), ones);
    EXPECT_EQ(valueOf(off, 7), longestOnes);
    off[6] = 1;  // first member off: the second measures by itself
    EXPECT_EQ(valueOf(off, 7), longestOnes);
    table[9][core::kCellDa] = 3;  // ... but only on the whole column
    EXPECT_EQ(valueOf(off, 7), rc::kNotMeasured);
    off[6] = 0;  // the first member's run stands for the second whatever its window
    EXPECT_EQ(valueOf(off, 7), longestOnes);
    table[8][core::kCellPasso] = 2;  // neither member on the whole column
    EXPECT_EQ(valueOf(off, 6), rc::kNotMeasured);
    EXPECT_EQ(valueOf(off, 7), rc::kNotMeasured);

    // A window never set reads as the whole column, and the system's table stays unset.
    ConditionTableRows unset{};
    const auto run = rc::BuildProfiles({"1121112221111"}, unset, 13, rc::GroupFlags{}, {}, nullptr);
    ASSERT_EQ(run.Table.Profiles.size(), 1u);
    EXPECT_EQ(run.Table.Profiles[0].Values[5], ones);
    EXPECT_EQ(std::count(run.Table.Profiles[0].Values.begin(), run.Table.Profiles[0].Values.end(), rc::kNotMeasured), 0);
    EXPECT_EQ(unset[8][core::kCellPasso], 0);
}

TEST(ArchiveProfiles, MatchCountDecidesWhichSignsCount) {
    // Two contests that differ only in one match: the same profile when that match is not played.
    const struct { int n; const char* a; const char* b; std::size_t profiles; } cases[] = {
        {14, "11111111111111", "11111111111112", 2},  // the archive's 14th sign is read
        {13, "11111111111111", "11111111111112", 1},
        {12, "1111111111111", "1111111111112", 1},
        {12, "111111111111", "111111111112", 2},
        {14, "1111111111111", "1111111111111 ", 1},  // a missing 14th sign and a blank are alike
    };
    for (const auto& c : cases) {
        const auto run = rc::BuildProfiles({c.a, c.b}, WholeColumnWindows(c.n), c.n, rc::GroupFlags{}, {}, nullptr);
        EXPECT_EQ(run.Table.Profiles.size(), c.profiles) << c.n << " " << c.b;
    }
}

TEST(ArchiveProfiles, InsertingAColumnAcceptsItsValuesAndNothingElse) {
    auto owned = std::make_unique<core::CurrentSystem>();
    core::CurrentSystem& s = *owned;
    s.ConditionTable[8][4] = 1;
    s.ConditionTable[8][15] = 1;
    s.ConditionTable[8][16] = 1;
    s.ConditionTable[8][17] = 13;
    s.ConditionTable[14][2] = 2;  // accepted on a level: becomes plainly accepted
    rc::ProfileTable t;
    t.Groups = {6, 12, 36, 69};  // "Segni 1", "Interruzioni", "Coppie 1x x1", "Coppie diverse"
    t.Profiles = {{3, {5, 2, rc::kNotMeasured, 15}}};
    s.ColumnsPresent = true;
    EXPECT_TRUE(rc::InsertColumnConditions(s, t, 0));
    EXPECT_EQ(s.ConditionTable[8][5], 1);
    EXPECT_EQ(s.ConditionTable[8][4], 1);
    EXPECT_EQ(s.ConditionTable[8][6], 0);
    EXPECT_EQ(s.ConditionTable[8][17], 13);
    EXPECT_EQ(s.ConditionActive[8], 1);
    EXPECT_EQ(s.ConditionTable[14][2], 1);
    EXPECT_EQ(s.ConditionActive[14], 1);
    EXPECT_EQ(s.ConditionActive[38], 0);  // "N" is passed over
    EXPECT_EQ(s.ConditionActive[71], 0);  // so is a value with no cell
    EXPECT_EQ(s.ConditionTable[71][15], 0);
    EXPECT_TRUE(s.SystemModified);
    EXPECT_EQ(s.ConditionsModified, 1);
    EXPECT_FALSE(rc::InsertColumnConditions(s, t, 0));  // the second time changes nothing
    EXPECT_FALSE(rc::InsertColumnConditions(s, t, 1));  // no such column
}

TEST(Schede, FileLayoutReadingAndNames) {
    vrel_test::TempProgram temp("schede");
    const auto& program = temp.program;
    rc::GroupFlags off{};
    off[1] = off[95] = 1;
    ASSERT_TRUE(rc::SaveScheda(program, "prova", off));
    const std::string text = temp.Read("giocate/prova.cne");
    ASSERT_EQ(text.size(), 95u * 5);
    EXPECT_EQ(text.substr(0, 10), " 1 \r\n 0 \r\n");
    EXPECT_EQ(text.substr(text.size() - 5), " 1 \r\n");
    EXPECT_EQ(rc::ReadScheda(program, "prova"), off);

    // Short files leave the rest measured; anything above 1 counts 1; text reads 0.
    temp.WriteLines("giocate/Corta.CNE", {" 1 ", " 7 ", "x", " 0 ", "-1", " 1 ", " 1 ", " 1 ", " 1 ", " 1 "});
    const auto read = rc::ReadScheda(program, "corta");
    const std::vector<int> expected{1, 1, 0, 0, 0, 1, 1, 1, 1, 1};
    for (int g = 1; g <= 10; ++g) EXPECT_EQ(read[static_cast<std::size_t>(g)], expected[static_cast<std::size_t>(g - 1)]) << g;
    for (int g = 11; g <= 95; ++g) EXPECT_EQ(read[static_cast<std::size_t>(g)], 0) << g;
    EXPECT_EQ(rc::ReadScheda(program, "manca"), rc::GroupFlags{});
    EXPECT_EQ(rc::ReadScheda(program, "../prova"), rc::GroupFlags{});
    EXPECT_FALSE(rc::SaveScheda(program, "../fuori", off));

    EXPECT_EQ(rc::ListSchede(program), (std::vector<std::string>{"corta", "prova"}));
    EXPECT_EQ(rc::NewSchedaName(program), "scheda0");
    temp.Write("giocate/scheda0.cne", "");
    temp.Write("giocate/scheda1.cne", "");
    temp.Write("giocate/scheda1.txt", "");
    EXPECT_EQ(rc::NewSchedaName(program), "scheda2");
    EXPECT_TRUE(rc::DeleteScheda(program, "corta"));
    EXPECT_FALSE(temp.Exists("giocate/Corta.CNE"));
    EXPECT_TRUE(rc::DeleteScheda(program, "corta"));  // already gone
    EXPECT_EQ(rc::ListSchede(program), (std::vector<std::string>{"prova", "scheda0", "scheda1"}));
}

}  // namespace
