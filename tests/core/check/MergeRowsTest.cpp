// The merge of columns into rows, held to a plain walk of every pair on documented and random systems.
#include "core/check/MergeRows.h"
#include "core/system/SystemColumnStore.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using core::merge::JoinRule;
using core::merge::MergedRow;
using core::merge::MergeProgress;

// The merge as the documents walk it: neighbour passes, then all-pairs passes comparing every row in
// use with every later row, a compaction after each pass, progress every 26 rows examined.
struct Literal {
    Literal(const std::vector<MergedRow>& columns, int matches, JoinRule joinRule)
        : count(static_cast<int64_t>(columns.size())), n(matches), rule(joinRule) {
        rows.push_back(MergedRow{});
        rows.insert(rows.end(), columns.begin(), columns.end());
    }
    std::vector<MergedRow> rows;  // rows[0] unused
    int64_t count = 0;
    int n = 0;
    JoinRule rule;
    int pass = 0, progress = 0;
    std::vector<MergeProgress> yields;
    int stopAt = -1;  // the yield after which the cancel is seen
    bool flags = false;  // rows join only with equal print flags, which move with their rows

    bool Yield(MergeProgress p) {
        yields.push_back(p);
        return static_cast<int>(yields.size()) != stopAt;
    }
    bool PassStart() { return Yield({++pass, 1, count + 2}); }
    bool Examined(int64_t row) {
        if (++progress <= 25) return true;
        progress = 0;
        return Yield({pass, row, count + 2});
    }
    // Joins b into a when they differ in exactly one match and the rule admits it.
    bool TryJoin(MergedRow& a, MergedRow& b) {
        int differ = 0, at = -1;
        for (int p = 0; p < n; ++p)
            if (a[p] != b[p]) ++differ, at = p;
        if (differ != 1 || (flags && a[14] != b[14])) return false;
        const uint8_t x = a[at], y = b[at];
        uint8_t joined = 0;
        if (x == 1 || x == 2 || x == 4) joined = x | y;
        else if (rule == JoinRule::DoublesAndTriples && ((x == 3 && y == 4) || (x == 5 && y == 2) || (x == 6 && y == 1))) joined = 7;
        if (!joined) return false;
        a[at] = joined;
        b[0] = 0;
        return true;
    }
    bool Compact() {
        int64_t j = 1;
        while (j <= count && rows[j][0] != 0) ++j;
        if (j > count) return false;
        bool moved = false;
        for (int64_t m = j + 1; m <= count; ++m) {
            if (rows[m][0] == 0) continue;
            for (int p = 0; p < n; ++p) rows[j][p] = rows[m][p];
            if (flags) rows[j][14] = rows[m][14];
            rows[m][0] = 0;
            ++j;
            moved = true;
        }
        count = j - 1;
        return moved;
    }
    // false when cancelled
    bool Run() {
        for (;;) {
            if (!PassStart()) return false;
            const int64_t last = count;
            for (int64_t i = 1; i < last; ++i) {
                if (rows[i][0] == 0) continue;
                const bool joined = TryJoin(rows[i], rows[i + 1]);
                if (!Examined(i)) return false;
                if (joined) ++i;
            }
            if (!Compact()) break;
        }
        for (;;) {
            if (!PassStart()) return false;
            const int64_t last = count;
            for (int64_t k = 1; k < last; ++k) {
                if (rows[k][0] == 0) continue;
                for (int64_t l = k + 1; l <= last; ++l) TryJoin(rows[k], rows[l]);
                if (!Examined(k)) return false;
            }
            if (!Compact()) break;
        }
        rows.resize(static_cast<std::size_t>(count + 1));
        return true;
    }
};

// Signs of matches in expansion order (match 1 outermost, 1, X, 2), kept with probability `keep`.
std::vector<MergedRow> RandomSystem(std::mt19937& rng, int n, double keep, int maxTripleMatches) {
    std::array<std::vector<uint8_t>, 14> signs;
    for (int m = 0; m < n; ++m) {
        const int kind = m < maxTripleMatches ? static_cast<int>(rng() % 3) : 0;
        if (kind == 0) signs[m] = {1, 2, 4};
        else if (kind == 1) signs[m] = {static_cast<uint8_t>(1u << (rng() % 3))};
        else signs[m] = {1, 4};
    }
    std::vector<MergedRow> columns;
    std::array<std::size_t, 14> at{};
    std::bernoulli_distribution take(keep);
    for (;;) {
        MergedRow row{};
        for (int m = 0; m < n; ++m) row[m] = signs[m][at[m]];
        row[14] = static_cast<uint8_t>(rng() % 2);  // a print flag the merge must leave in place
        if (take(rng)) columns.push_back(row);
        int m = n - 1;
        while (m >= 0 && ++at[m] == signs[m].size()) at[m--] = 0;
        if (m < 0) break;
    }
    return columns;
}

std::string Show(const std::vector<MergedRow>& rows, int n) {
    static const char* text[] = {"-", "1", "X", "1X", "2", "12", "X2", "1X2"};
    std::string s;
    for (const auto& r : rows) {
        for (int p = 0; p < n; ++p) (s += text[r[p]]) += p + 1 < n ? "/" : "";
        s += " ";
    }
    return s;
}

std::vector<MergedRow> Columns(std::initializer_list<std::initializer_list<uint8_t>> list) {
    std::vector<MergedRow> rows;
    for (const auto& c : list) {
        MergedRow r{};
        std::copy(c.begin(), c.end(), r.begin());
        rows.push_back(r);
    }
    return rows;
}

struct DocCase {
    const char* name;
    std::vector<MergedRow> columns;
    int n;
    JoinRule rule;
    const char* rows;
    int passes;
};

TEST(MergeRows, DocumentedExamples) {
    const auto nine = Columns({{1, 1}, {1, 2}, {1, 4}, {2, 1}, {2, 2}, {2, 4}, {4, 1}, {4, 2}, {4, 4}});
    const DocCase cases[] = {
        {"two triples, doubles and triples", nine, 2, JoinRule::DoublesAndTriples, "1X2/1X2 ", 5},
        {"two triples, doubles only", nine, 2, JoinRule::SinglesOnly, "1X/1X 1X/2 2/1X 2/2 ", 4},
        {"a single absorbs the two other signs", Columns({{1, 4}, {2, 1}, {2, 2}, {2, 4}, {4, 4}}), 2, JoinRule::SinglesOnly,
         "1X2/2 X/1X ", 3},
        {"no columns", {}, 2, JoinRule::DoublesAndTriples, "", 2},
        {"one column", Columns({{1, 2, 4}}), 3, JoinRule::DoublesAndTriples, "1/X/2 ", 2},
        {"differing in two matches never join", Columns({{1, 1}, {2, 2}}), 2, JoinRule::DoublesAndTriples, "1/1 X/X ", 2},
        {"far apart, joined by the all-pairs pass", Columns({{1, 1, 1}, {2, 2, 2}, {2, 1, 1}}), 3, JoinRule::DoublesAndTriples,
         "1X/1/1 X/X/X ", 2},
        {"double first takes its missing sign", Columns({{1, 3}, {1, 4}}), 2, JoinRule::DoublesAndTriples, "1/1X2 ", 2},
        {"double first stays with doubles only", Columns({{1, 3}, {1, 4}}), 2, JoinRule::SinglesOnly, "1/1X 1/2 ", 2},
        {"single first gives the triple with doubles only", Columns({{1, 4}, {1, 3}}), 2, JoinRule::SinglesOnly, "1/1X2 ", 2},
    };
    for (const auto& c : cases) {
        auto rows = c.columns;
        const auto result = core::merge::MergeRows(rows, c.n, c.rule);
        EXPECT_EQ(Show(rows, c.n), c.rows) << c.name;
        EXPECT_EQ(result.Passes, c.passes) << c.name;
        EXPECT_EQ(result.RowCount, static_cast<int64_t>(rows.size())) << c.name;
        EXPECT_FALSE(result.Cancelled) << c.name;
    }
}

TEST(MergeRows, ThirteenMatchesOneXTwoInTheLastMatch) {
    MergedRow a{}, b{}, c{};
    for (int m = 0; m < 12; ++m) a[m] = b[m] = c[m] = 1;
    a[12] = 1, b[12] = 2, c[12] = 4;
    std::vector<MergedRow> rows{a, b, c};
    (void)core::merge::MergeRows(rows, 13, JoinRule::DoublesAndTriples);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][12], 7);
    rows = {a, b, c};
    (void)core::merge::MergeRows(rows, 13, JoinRule::SinglesOnly);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][12], 3);
    EXPECT_EQ(rows[1][12], 4);
}

// Identical rows, passes and progress to the plain walk, on random systems of every kind.
TEST(MergeRows, SameAsPlainWalkOnRandomSystems) {
    std::mt19937 rng(20261214);
    for (int trial = 0; trial < 120; ++trial) {
        const int n = 3 + trial % 9;
        const double keep = trial % 4 == 0 ? 1.0 : 0.3 + 0.15 * (trial % 4);
        const auto columns = RandomSystem(rng, n, keep, trial % 3 == 0 ? n : 7);
        const JoinRule rule = trial % 2 ? JoinRule::DoublesAndTriples : JoinRule::SinglesOnly;

        Literal lit(columns, n, rule);
        ASSERT_TRUE(lit.Run());

        std::vector<MergeProgress> yields;
        auto rows = columns;
        const auto result = core::merge::MergeRows(rows, n, rule, {[&](const MergeProgress& p) { yields.push_back(p); }, nullptr});
        ASSERT_EQ(rows.size() + 1, lit.rows.size()) << trial;
        for (std::size_t r = 0; r < rows.size(); ++r) ASSERT_EQ(rows[r], lit.rows[r + 1]) << "trial " << trial << " row " << r + 1;
        EXPECT_EQ(result.Passes, lit.pass) << trial;
        ASSERT_EQ(yields.size(), lit.yields.size()) << trial;
        for (std::size_t y = 0; y < yields.size(); ++y) {
            EXPECT_EQ(yields[y].Pass, lit.yields[y].Pass);
            EXPECT_EQ(yields[y].Value, lit.yields[y].Value);
            EXPECT_EQ(yields[y].Maximum, lit.yields[y].Maximum);
        }
    }
}

// The "il 9" listing's merge: rows of different flags never join, and each kept row keeps its flag.
TEST(MergeRows, EqualFlagsOnlySameAsPlainWalk) {
    // The documented case: a marked and an unmarked row one match apart stay two rows.
    auto pair = Columns({{1, 1, 1}, {1, 1, 2}, {1, 1, 4}});
    pair[1][14] = 1;
    auto kept = pair;
    (void)core::merge::MergeRows(kept, 3, JoinRule::DoublesAndTriples, {}, core::merge::FlagRule::JoinEqualOnly);
    ASSERT_EQ(kept.size(), 2u) << Show(kept, 3);
    EXPECT_EQ(kept[0][2], 5);
    EXPECT_EQ(kept[0][14], 0);
    EXPECT_EQ(kept[1][2], 2);
    EXPECT_EQ(kept[1][14], 1);

    std::mt19937 rng(20261216);
    for (int trial = 0; trial < 60; ++trial) {
        const int n = 3 + trial % 9;
        const auto columns = RandomSystem(rng, n, trial % 3 == 0 ? 1.0 : 0.6, n);
        const JoinRule rule = trial % 2 ? JoinRule::DoublesAndTriples : JoinRule::SinglesOnly;
        Literal lit(columns, n, rule);
        lit.flags = true;
        ASSERT_TRUE(lit.Run());
        auto rows = columns;
        const auto result = core::merge::MergeRows(rows, n, rule, {}, core::merge::FlagRule::JoinEqualOnly);
        ASSERT_EQ(rows.size() + 1, lit.rows.size()) << trial;
        for (std::size_t r = 0; r < rows.size(); ++r) ASSERT_EQ(rows[r], lit.rows[r + 1]) << "trial " << trial << " row " << r + 1;
        EXPECT_EQ(result.Passes, lit.pass) << trial;
    }
}

// A cancel seen at a yield leaves the table exactly as the plain walk leaves it, not squeezed.
TEST(MergeRows, CancelLeavesTheTableInMidPass) {
    std::mt19937 rng(7);
    const auto columns = RandomSystem(rng, 8, 0.5, 8);
    for (int stopAt : {1, 2, 5, 40}) {
        Literal lit(columns, 8, JoinRule::DoublesAndTriples);
        lit.stopAt = stopAt;
        if (lit.Run()) continue;  // fewer yields than that

        std::atomic<bool> stop{false};
        int seen = 0;
        auto rows = columns;
        const auto result = core::merge::MergeRows(rows, 8, JoinRule::DoublesAndTriples,
                                                   {[&](const MergeProgress&) { stop = ++seen == stopAt; }, &stop});
        EXPECT_TRUE(result.Cancelled);
        ASSERT_EQ(rows.size(), columns.size()) << "no resize after a cancel";
        for (std::size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(rows[r], lit.rows[r + 1]) << stopAt << " row " << r + 1;
    }
}

TEST(MergeRows, TableLayoutRoundTrip) {
    const auto rows = Columns({{1, 2, 4}, {7, 3, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}});
    std::vector<uint8_t> table;
    core::merge::StoreRowsInTable(table, rows);
    EXPECT_EQ(table.size(), 4u * 15);
    EXPECT_EQ(table[15], 1);  // row 1 starts at byte 15
    EXPECT_EQ(core::merge::RowsOfTable(table, 2), rows);
}

}  // namespace

namespace {

// The all-pairs pass of a large system first builds its index, a long stretch with no progress point:
// it lets the window in between its chunks, and a stop seen there leaves the table as the pass found
// it, as a stop at that pass's start does.
TEST(MergeRows, StopWhileAnAllPairsPassBuildsItsIndex) {
    std::mt19937 rng(11);
    const auto columns = RandomSystem(rng, 10, 1.0, 10);  // 59,049 columns: tens of thousands of rows reach the all-pairs passes
    int betweens = 0, pass = 0;
    {
        auto rows = columns;
        core::merge::MergeControl control;
        control.yield = [&](const MergeProgress& p) { pass = p.Pass; };
        control.between = [&] { ++betweens; };
        (void)core::merge::MergeRows(rows, 10, JoinRule::SinglesOnly, control);
    }
    EXPECT_GT(betweens, 2) << "the index is built in several chunks";

    std::atomic<bool> stop{false};
    int stoppedIn = 0;
    auto atIndex = columns;
    core::merge::MergeControl control;
    control.yield = [&](const MergeProgress& p) { pass = p.Pass; };
    control.between = [&] {
        stoppedIn = pass;
        stop = true;
    };
    control.stop = &stop;
    EXPECT_TRUE(core::merge::MergeRows(atIndex, 10, JoinRule::SinglesOnly, control).Cancelled);

    std::atomic<bool> stopAtStart{false};
    auto atStart = columns;
    core::merge::MergeControl start;
    start.yield = [&](const MergeProgress& p) { stopAtStart = p.Pass == stoppedIn && p.Value == 1; };
    start.stop = &stopAtStart;
    EXPECT_TRUE(core::merge::MergeRows(atStart, 10, JoinRule::SinglesOnly, start).Cancelled);
    EXPECT_EQ(atIndex, atStart);
}

}  // namespace

namespace {

core::SystemColumnStore StoreOf(const std::vector<MergedRow>& columns, int n) {
    core::SystemColumnStore store;
    store.Redim(14, columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c)
        for (int m = 1; m <= n; ++m) store.Set(m, c + 1, columns[c][static_cast<std::size_t>(m - 1)]);
    return store;
}

// The system's columns merged straight from their store: the rows, passes and progress of the merge of
// the rows read from it; a stop while the columns are read, past a first chunk of them, leaves no row,
// and given rows as they came.
TEST(MergeRows, ColumnsMergedFromTheStoreAsFromTheirRows) {
    std::mt19937 rng(20261218);
    for (int trial = 0; trial < 24; ++trial) {
        const int n = 3 + trial % 12;
        const auto columns = RandomSystem(rng, n, trial % 3 == 0 ? 1.0 : 0.5, std::min(n, 9));
        const auto store = StoreOf(columns, n);
        const JoinRule rule = trial % 2 ? JoinRule::DoublesAndTriples : JoinRule::SinglesOnly;
        std::vector<MergeProgress> fromRows, fromStore;
        auto rows = core::merge::RowsFromColumns(store, static_cast<int64_t>(columns.size()), n);
        const auto expected = core::merge::MergeRows(rows, n, rule, {[&](const MergeProgress& p) { fromRows.push_back(p); }, nullptr});
        const auto merged = core::merge::MergeColumns(store, static_cast<int64_t>(columns.size()), n, rule,
                                                      {[&](const MergeProgress& p) { fromStore.push_back(p); }, nullptr});
        EXPECT_EQ(merged.Rows, rows) << trial;
        EXPECT_EQ(merged.Result.RowCount, expected.RowCount) << trial;
        EXPECT_EQ(merged.Result.Passes, expected.Passes) << trial;
        ASSERT_EQ(fromStore.size(), fromRows.size()) << trial;
        for (std::size_t y = 0; y < fromRows.size(); ++y) EXPECT_EQ(fromStore[y].Value, fromRows[y].Value) << trial;
    }

    std::vector<MergedRow> full(177'147);  // every column of 11 matches: read in three chunks
    for (std::size_t c = 0; c < full.size(); ++c)
        for (std::size_t m = 0, v = c; m < 11; ++m, v /= 3) full[c][10 - m] = static_cast<uint8_t>(1 << (v % 3));
    const auto store = StoreOf(full, 11);
    std::atomic<bool> stop{false};
    int betweens = 0, yields = 0;
    core::merge::MergeControl control;
    control.yield = [&](const MergeProgress&) { ++yields; };
    control.between = [&] { stop = ++betweens == 1; };
    control.stop = &stop;
    const auto stopped = core::merge::MergeColumns(store, static_cast<int64_t>(full.size()), 11, JoinRule::DoublesAndTriples, control);
    EXPECT_TRUE(stopped.Result.Cancelled);
    EXPECT_EQ(stopped.Result.Passes, 0) << "stopped before the first pass";
    EXPECT_EQ(yields, 0);
    EXPECT_TRUE(stopped.Rows.empty());

    // Given rows stopped likewise while they are packed stay as they were.
    auto given = full;
    betweens = 0;
    stop = false;
    EXPECT_TRUE(core::merge::MergeRows(given, 11, JoinRule::DoublesAndTriples, control).Cancelled);
    EXPECT_EQ(yields, 0);
    EXPECT_TRUE(given == full) << "the rows after the first chunk were written back from a table never packed";
}

}  // namespace
