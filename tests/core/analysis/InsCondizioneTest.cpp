#include "core/analysis/InsCondizione.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "AnalysisTestSupport.h"
#include "core/engine/Evaluators.h"
#include "core/system/SystemColumnStore.h"

namespace {
namespace ci = core::InsCondizione;

core::ConditionTableRows WholeTable(int matches) {
    core::ConditionTableRows table{};
    return ci::WholeColumnDefaults(table, matches);
}

core::SystemColumnStore RandomColumns(std::mt19937& gen, int matches, int count) {
    core::SystemColumnStore store;
    std::uniform_int_distribution<int> sign(0, 2);
    std::vector<uint8_t> signs(static_cast<size_t>(matches));
    for (int c = 0; c < count; ++c) {
        for (auto& s : signs) s = static_cast<uint8_t>(1 << sign(gen));
        store.AppendColumn(signs);
    }
    return store;
}

// An archive selection line: contest number, date, then the signs from column 16.
std::string SelectionLine(int contest, const std::string& signs) {
    std::string line = std::to_string(contest);
    line.resize(4, ' ');
    return line + "05-01-2020 " + signs + "  \r\n";
}

// Signs written as '1', 'X', '2' become the archive's digits 1, 2, 4.
std::string Digits(const std::string& shown) {
    std::string out;
    for (char c : shown) out += c == '1' ? '1' : c == 'X' ? '2' : '4';
    return out;
}

TEST(NatiStanchi, KindNamesKeepTheirOwnSpelling) {
    const auto& names = ci::KindNames();
    EXPECT_EQ(names[2], "Segni pari ");
    EXPECT_EQ(names[6], "");
    EXPECT_EQ(names[7], " ");
    EXPECT_EQ(names[54], "Consecutivi 4 Consec.");
    EXPECT_EQ(names[89], "Figura Singola Tot.");
    EXPECT_EQ(names[97], "Figura Tripla Tot.");
}

TEST(NatiStanchi, OnlyWholeColumnKindsTakePartAndTheSystemTableStaysUntouched) {
    core::ConditionTableRows table{};
    table[10][core::kCellDa] = 2;      // a window that starts at match 2
    table[12][core::kCellPasso] = 2;   // a step of 2
    table[14][core::kCellA] = 12;      // ends before the last match
    table[16][core::kCellA] = 13;     // set to the whole column by hand
    const auto copy = ci::WholeColumnDefaults(table, 13);
    EXPECT_EQ(table[20][core::kCellA], 0);  // the caller's table keeps its unset cells
    EXPECT_EQ(copy[20][core::kCellPasso], 1);
    EXPECT_EQ(copy[20][core::kCellA], 13);
    const auto slots = ci::TakingPartSlots(copy, 13);
    auto has = [&](int s) { return std::find(slots.begin(), slots.end(), s) != slots.end(); };
    for (int s : {6, 7, 10, 12, 14, 98}) EXPECT_FALSE(has(s)) << s;
    for (int s : {1, 5, 8, 11, 16, 97}) EXPECT_TRUE(has(s)) << s;
    EXPECT_EQ(slots.size(), 97u - 2 - 3);
}

// The pass that spreads the columns over threads and reuses the evaluation of a "Consec." slot's
// neighbour counts exactly what measuring every slot on every column one by one counts.
TEST(NatiStanchi, SystemPassMatchesTheLiteralCountOnRandomSystems) {
    std::mt19937 gen(31);
    for (int matches : {5, 9, 13, 14}) {
        auto table = WholeTable(matches);
        // Some kinds narrowed: they and their "Consec." twins must drop out together or alone.
        table[8][core::kCellDa] = 2;
        table[43][core::kCellPasso] = 2;
        table[66][core::kCellA] = matches - 1;
        const auto columns = RandomColumns(gen, matches, 1700);
        ci::ConditionStatistics literal;
        ci::CountSystemColumnValuesLiteral(literal, columns, 1700, matches, table);
        for (int threads : {1, 3}) {
            ci::ConditionStatistics fast;
            std::vector<int32_t> yields;
            ASSERT_TRUE(ci::CountSystemColumnValues(fast, columns, 1700, matches, table, [&](int32_t c) {
                yields.push_back(c);
                return false;
            }, threads));
            EXPECT_EQ(fast.SystemValueCounts, literal.SystemValueCounts) << matches << " matches, " << threads << " threads";
            EXPECT_EQ(yields, (std::vector<int32_t>{501, 1002, 1503}));
        }
        EXPECT_EQ(literal.SystemValueCounts[8], (ci::ValueTable32{}[0]));  // narrowed: no statistics
    }
}

TEST(NatiStanchi, SystemPassStopsAtAYieldAndTalliesTheLongestRunOfConsecSlots) {
    const int matches = 13;
    const auto table = WholeTable(matches);
    const auto one = analysistest::Columns({"111X11112XXX1"});
    ci::ConditionStatistics stats;
    ASSERT_TRUE(ci::CountSystemColumnValues(stats, one, 1, matches, table, {}));
    EXPECT_EQ(stats.SystemValueCounts[8][8], 1);  // eight "1"
    EXPECT_EQ(stats.SystemValueCounts[9][4], 1);  // their longest run
    EXPECT_EQ(stats.SystemValueCounts[11][3], 1);

    std::mt19937 gen(5);
    const auto many = RandomColumns(gen, matches, 2000);
    int calls = 0;
    EXPECT_FALSE(ci::CountSystemColumnValues(stats, many, 2000, matches, table, [&](int32_t) { return ++calls == 2; }, 1));
    EXPECT_EQ(calls, 2);
}

struct ArchiveCase {
    const char* name;
    int matches;
    std::vector<std::string> results;  // shown signs, oldest first as in the file
    int32_t contestCount;
    int value;                          // of slot 8, the count of "1"
    int32_t hits, delay, longest;
};

// Slot 8 counts the "1" signs of a result.
const ArchiveCase kArchiveCases[] = {
    {"gaps between and before outings, the last run is the delay", 5,
     {"11XXX", "XXXXX", "11XXX", "XXXXX", "XXXXX", "11XXX", "XXXXX", "XXXXX"}, 8, 2, 3, 2, 2},
    {"the last result measured has delay 0", 5, {"XXXXX", "1XXXX"}, 2, 1, 1, 0, 1},
    {"never out: delay of the whole selection, no longest gap", 5, {"XXXXX", "XXXXX"}, 2, 5, 0, 2, 0},
    {"at most the counted contests are read", 5, {"1XXXX", "1XXXX", "1XXXX"}, 2, 1, 2, 0, 0},
};

TEST(NatiStanchi, ArchivePassKeepsHitsDelaysAndLongestGaps) {
    for (const auto& c : kArchiveCases) {
        std::string text;
        for (std::size_t k = 0; k < c.results.size(); ++k) text += SelectionLine(static_cast<int>(k + 1), Digits(c.results[k]));
        core::Multiuso::ArchiveFile file(text);
        ci::ConditionStatistics stats;
        ci::MeasureArchiveValues(stats, file, c.contestCount, c.matches, WholeTable(c.matches));
        ci::DeriveArchiveFigures(stats, c.matches);
        EXPECT_EQ(stats.ArchiveHits[8][c.value], c.hits) << c.name;
        EXPECT_EQ(stats.ArchiveDelays[8][c.value], c.delay) << c.name;
        EXPECT_EQ(stats.LongestGaps[8][c.value], c.longest) << c.name;
    }
}

// A 13-sign result read at 14 matches has nothing at match 14: the result before it must not lend
// its sign there.
TEST(NatiStanchi, ArchivePassAtFourteenMatchesReadsTheFourteenthSignOrNothing) {
    const std::string text = SelectionLine(1, Digits("11111111111111")) + SelectionLine(2, Digits("XXXXXXXXXXXXX"));
    core::Multiuso::ArchiveFile file(text);
    ci::ConditionStatistics stats;
    ci::MeasureArchiveValues(stats, file, 2, 14, WholeTable(14));
    EXPECT_EQ(stats.ArchiveHits[8][14], 1);  // the full 14-sign result
    EXPECT_EQ(stats.ArchiveHits[8][0], 1);   // no "1" at match 14 of the short one
    EXPECT_EQ(stats.ArchiveHits[10][13], 1);
    EXPECT_EQ(stats.ArchiveHits[10][0], 1);
}

TEST(NatiStanchi, DerivedCyclesAndScores) {
    ci::ConditionStatistics stats;
    stats.ArchiveResultCount = 100;
    stats.SystemValueCounts[8][1] = 30;  // out 4 times, 50 results ago
    stats.ArchiveHits[8][1] = 4;
    stats.ArchiveDelays[8][1] = 50;
    stats.SystemValueCounts[8][2] = 30;  // never out
    stats.SystemValueCounts[8][3] = 30;  // out once, in the last result
    stats.ArchiveHits[8][3] = 1;
    stats.ArchiveDelays[8][3] = 0;
    stats.SystemValueCounts[8][4] = 7;  // out 3 times, 10 results ago
    stats.ArchiveHits[8][4] = 3;
    stats.ArchiveDelays[8][4] = 10;
    ci::DeriveArchiveFigures(stats, 13);
    EXPECT_DOUBLE_EQ(stats.RemovalScores[8][1], 5.0 * 30 / 4);
    EXPECT_DOUBLE_EQ(stats.RemovalScores[8][2], 300.0);
    EXPECT_DOUBLE_EQ(stats.RemovalScores[8][3], 150.0);  // half of never out
    EXPECT_EQ(stats.ArchiveDelays[8][2], 100);

    struct Shown { int value; const char* frequency; const char* cycle; ci::CycleColour colour; };
    const Shown shown[] = {
        {1, "25,00", "2,00", ci::CycleColour::Red},          // average gap 25, two gaps overdue
        {2, "0,00", "0,00", ci::CycleColour::Standard},      // never out
        {3, "100,00", "0,00", ci::CycleColour::Standard},    // out in the last result
        {4, "33,33", "0,30", ci::CycleColour::Standard},     // 10 / 33.3333
    };
    for (const auto& s : shown) {
        const auto cells = ci::CellsOf(stats, 8, s.value, 7);
        EXPECT_EQ(cells.Text[0], "8");
        EXPECT_EQ(cells.Text[1], "Segni 1");
        EXPECT_EQ(cells.Text[2], std::to_string(s.value));
        EXPECT_EQ(cells.Text[5], s.frequency) << s.value;
        EXPECT_EQ(cells.Text[8], s.cycle) << s.value;
        EXPECT_EQ(cells.Colour, s.colour) << s.value;
        EXPECT_EQ(cells.Text[9], "7");
    }
    stats.ArchiveDelays[8][4] = 40;  // 1.2 gaps overdue
    ci::DeriveArchiveFigures(stats, 13);
    EXPECT_EQ(ci::CellsOf(stats, 8, 4, 1).Colour, ci::CycleColour::Orange);
}

// ---- the listing

struct LiteralListing {
    std::vector<std::pair<int, int>> rows;  // (slot, value) in listing order
    int32_t passes = 0;
};

// The listing exactly as its loop runs: a threshold in ten-thousandths stepped pass after pass.
LiteralListing ListLiterally(ci::ConditionStatistics stats, const std::vector<int>& takingPart, int matches) {
    LiteralListing out;
    double best = 0;
    int32_t n = 0;
    for (int s : takingPart)
        for (int v = 0; v <= matches; ++v) {
            best = std::max(best, stats.RemovalScores[s][v]);
            if (stats.RemovalScores[s][v] > 0.001 && stats.SystemValueCounts[s][v] > 0) ++n;
        }
    if (n == 0) return out;
    // The walk of slots 1..97 and values 0..matches, less the values no column takes (never listed).
    std::vector<std::pair<int, int>> walk;
    for (int s = 1; s <= 97; ++s)
        for (int v = 0; v <= matches; ++v)
            if (stats.SystemValueCounts[s][v] > 0) walk.emplace_back(s, v);
    int64_t t = std::max<int64_t>(static_cast<int64_t>(std::nearbyint(best)), n) * 10000;
    for (int32_t pass = 1; pass <= ci::kMaxListingPasses; ++pass) {
        t -= t > 500000 ? 100000 : 10;
        if (t < 10) break;
        for (const auto& [s, v] : walk)
            if (stats.RemovalScores[s][v] > static_cast<double>(t) / 10000.0) {
                stats.RemovalScores[s][v] = 0;
                out.rows.emplace_back(s, v);
            }
        out.passes = pass;
    }
    return out;
}

std::vector<std::pair<int, int>> RowsOf(const ci::Listing& listing) {
    std::vector<std::pair<int, int>> rows;
    for (const auto& r : listing.Rows) rows.emplace_back(r.Slot, r.Value);
    return rows;
}

TEST(NatiStanchi, ListingFollowsTheDocumentedBands) {
    ci::ConditionStatistics stats;
    const std::vector<int> part{10, 20, 40};
    auto set = [&](int s, int v, double score) {
        stats.RemovalScores[s][v] = score;
        stats.SystemValueCounts[s][v] = 1;
    };
    set(40, 2, 58);
    set(10, 5, 53);
    set(20, 1, 46);
    set(20, 3, 0.0005);  // never listed
    stats.RemovalScores[20][4] = 55;  // no column takes it: never listed
    const auto listing = ci::ListValues(stats, part, 13, {});
    EXPECT_EQ(RowsOf(listing), (std::vector<std::pair<int, int>>{{10, 5}, {40, 2}, {20, 1}}));
    EXPECT_EQ(listing.GridRows, 4);
    EXPECT_EQ(listing.Rows[0].Pass, 1);  // 53 and 58 above the first threshold, 58 - 10
    EXPECT_EQ(stats.RemovalScores[40][2], 0);  // listed once
}

// The listing works out each value's pass; the loop it replaces steps through up to a million
// passes. Both must list the same rows in the same order.
TEST(NatiStanchi, ListingMatchesTheLiteralLoopOnRandomScores) {
    std::mt19937 gen(2026);
    for (int round = 0; round < 24; ++round) {
        const int matches = 3 + round % 12;
        ci::ConditionStatistics stats;
        std::vector<int> part;
        for (int s = 1; s <= 97; ++s)
            if (s != 6 && s != 7 && gen() % 4 == 0) part.push_back(s);
        const double scale = round % 3 == 0 ? 8.0 : round % 3 == 1 ? 90.0 : 400.0;
        std::uniform_int_distribution<int> counts(0, 40);
        std::uniform_int_distribution<int> hits(0, 9);
        for (int s : part)
            for (int v = 0; v <= matches; ++v) {
                if (gen() % 3 == 0) continue;
                const int c = counts(gen) == 0 ? 0 : counts(gen) * static_cast<int>(scale) / 40;
                const int h = hits(gen);
                stats.SystemValueCounts[s][v] = c;
                // Scores as the derivation makes them, with ties and tiny ones among them.
                stats.RemovalScores[s][v] = h == 0 ? 10.0 * c : 5.0 * c / (h * (gen() % 2 ? 1 : 1777));
            }
        const auto literal = ListLiterally(stats, part, matches);
        const auto listing = ci::ListValues(stats, part, matches, {});
        ASSERT_EQ(RowsOf(listing), literal.rows) << "round " << round;
        EXPECT_EQ(listing.PassesRun, literal.passes) << "round " << round;
    }
}

// Scores so high that the million passes end while the threshold still steps by 10: the values
// below it are never listed, as in the loop.
TEST(NatiStanchi, ListingEndsAtTheMillionthPass) {
    ci::ConditionStatistics stats;
    const std::vector<int> part{8, 9};
    stats.SystemValueCounts[8][3] = 2'000'000;
    stats.RemovalScores[8][3] = 20'000'000;
    stats.SystemValueCounts[8][4] = 1'000'000;
    stats.RemovalScores[8][4] = 10'000'005;  // exceeds only the last threshold, 10,000,000
    stats.SystemValueCounts[9][1] = 10;
    stats.RemovalScores[9][1] = 100;
    const auto literal = ListLiterally(stats, part, 13);
    const auto listing = ci::ListValues(stats, part, 13, {});
    EXPECT_EQ(RowsOf(listing), literal.rows);
    EXPECT_EQ(RowsOf(listing), (std::vector<std::pair<int, int>>{{8, 3}, {8, 4}}));
    EXPECT_EQ(listing.PassesRun, ci::kMaxListingPasses);
    EXPECT_EQ(listing.GridRows, 4);
}

TEST(NatiStanchi, ListingYieldsEveryThousandAndOnePassesAndStops) {
    ci::ConditionStatistics stats;
    const std::vector<int> part{8};
    stats.SystemValueCounts[8][1] = 1;
    stats.RemovalScores[8][1] = 10;  // listed in the first pass
    stats.SystemValueCounts[8][2] = 1;
    stats.RemovalScores[8][2] = 0.5;  // listed after 9,500 passes
    std::vector<int32_t> yields;
    auto listing = ci::ListValues(stats, part, 13, [&](int32_t p) {
        yields.push_back(p);
        return false;
    });
    EXPECT_EQ(listing.PassesRun, 9999);  // from 10 - 0.001 down to 0.001
    EXPECT_EQ(yields.size(), 9u);
    EXPECT_EQ(yields.back(), 9009);
    EXPECT_EQ(listing.Rows.size(), 2u);

    stats.RemovalScores[8][1] = 10;
    stats.RemovalScores[8][2] = 0.5;
    listing = ci::ListValues(stats, part, 13, [](int32_t p) { return p == 2002; });
    EXPECT_TRUE(listing.Stopped);
    EXPECT_EQ(RowsOf(listing), (std::vector<std::pair<int, int>>{{8, 1}}));
    EXPECT_DOUBLE_EQ(stats.RemovalScores[8][2], 0.5);  // not reached
}

TEST(NatiStanchi, NothingToListLeavesOneEmptyRow) {
    ci::ConditionStatistics stats;
    const auto listing = ci::ListValues(stats, {8, 9}, 13, {});
    EXPECT_TRUE(listing.Rows.empty());
    EXPECT_EQ(listing.GridRows, 2);
}

}  // namespace
