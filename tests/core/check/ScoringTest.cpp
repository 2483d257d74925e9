// Scoring columns and merged rows, held to the plain walk (one comparison a match, every sub-column
// enumerated) on documented and random cases.
#include "core/check/Scoring.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using core::Spoglio::CheckResult;
using core::Spoglio::MergedRow;
using core::Spoglio::PackedColumn;

using Winning = std::array<uint8_t, 15>;

// Turns a winning sign into the bit a column cell holds: 1 and 2 stay, the entry's 3 becomes 4, so
// a winning 3 matches a cell of 4. An empty match stays 0. Values 4 to 7 pass unchanged, and 5, 6
// or 7 equal no cell that holds a single sign.
uint8_t Bits(uint8_t w) { return w == 3 ? 4 : w; }

// The column check as the documents walk it.
CheckResult LiteralColumns(const std::vector<MergedRow>& columns, const Winning& win, int n, int perSlip, int stopAfterYield) {
    CheckResult r;
    bool any = false;
    // All 14 entries are looked at, not just the first n. With n = 3 and a sign at match 14 alone,
    // the walk goes on and puts the columns at 0 points instead of reporting NoWinningSign.
    for (int m = 0; m < 14; ++m) any |= win[m] != 0;
    if (!any) {
        r.NoWinningSign = true;
        return r;
    }
    int slip = 1, pos = 0, counter = 0, yields = 0;
    for (std::size_t c = 1; c <= columns.size(); ++c) {
        // The slip turns over before the column is placed, so a full last slip opens no empty one
        // after it. With perSlip 8, column 8 takes place 8 of slip 1; column 9 finds pos at 8 and
        // gets place 1 of slip 2.
        if (pos == perSlip) pos = 0, ++slip;
        ++pos;
        int k = 0;
        // An empty winning sign has to be ruled out first, or it would equal an empty cell and
        // earn a point.
        for (int m = 0; m < n; ++m) k += Bits(win[m]) != 0 && columns[c - 1][m] == Bits(win[m]);
        ++r.ColumnsByPoints[k];
        r.LastNumber[k] = static_cast<int32_t>(c);
        // 0, 13 and 14 points are counted but never listed. A list stops at 365 entries for 12
        // points and at 501 for 1 to 11, while ColumnsByPoints and LastNumber keep moving.
        if (k >= 1 && k <= 12 && static_cast<int>(r.Listed[k].size()) < (k == 12 ? 365 : 501))
            r.Listed[k].push_back({static_cast<int32_t>(c), slip});
        r.Done = static_cast<int64_t>(c);
        // The count is raised before it is tested, so the yields fall at columns 301, 602 and so
        // on. Done is already set, so a stop here includes this column. A stopAfterYield of -1 is
        // never met, as yields is at least 1 when compared.
        if (++counter > 300) {
            counter = 0;
            if (++yields == stopAfterYield) {
                r.Stopped = true;
                return r;
            }
        }
    }
    return r;
}

// The merged-row check as the documents walk it: every sub-column enumerated, match 1 outermost.
CheckResult LiteralRows(const std::vector<MergedRow>& rows, const Winning& win, int n, int perSlip, int stopAfterYield) {
    // There is no early return for an empty winning line as in the column walk: the sub-columns
    // are still enumerated and count at 0 points.
    CheckResult r;
    int yields = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int32_t slip = static_cast<int32_t>(i / perSlip + 1);
        // Splits the cells into their signs in the order 1, X, 2: a cell of 5 gives {1, 4}. The
        // first n cells must be nonzero, because the enumeration reads a sign from each slot
        // straight away.
        std::array<std::vector<uint8_t>, 14> slots;
        for (int k = 0; k < n; ++k)
            for (uint8_t b : {1, 2, 4})
                if (rows[i][k] & b) slots[k].push_back(b);
        std::array<int, 15> reached{};
        std::array<std::size_t, 14> at{};
        // Starts again with each row, while yields runs on across rows. A row of 300 sub-columns
        // or fewer never yields; one with six triples and singles elsewhere has 729 and yields at
        // 301 and 602.
        int counter = 0;
        for (;;) {
            int points = 0;
            for (int k = 0; k < n; ++k) points += Bits(win[k]) != 0 && slots[k][at[k]] == Bits(win[k]);
            ++r.ColumnsByPoints[points];
            // For rows the number kept is the slip, where the column walk keeps the column's own
            // number.
            r.LastNumber[points] = slip;
            reached[points] = 1;
            if (++counter > 300) {
                counter = 0;
                if (++yields == stopAfterYield) {
                    // A stop inside a row keeps the counts of the sub-columns walked so far, but
                    // the row is not listed and Done still names the row before it.
                    r.Stopped = true;
                    return r;
                }
            }
            int k = n - 1;
            while (k >= 0 && ++at[k] == slots[k].size()) at[k--] = 0;
            // The step above turns like an odometer, last match fastest: a slot that runs out
            // returns to its first sign and carries to the match before. k drops below 0 when
            // match 1 has run out too, which ends the row.
            if (k < 0) break;
        }
        int best = 0;
        // The loop climbs, so the last hit is the highest score reached; the row is listed once,
        // under that score.
        for (int p = 0; p <= 14; ++p)
            if (reached[p]) best = p;
        if (best >= 1 && best <= 12 && static_cast<int>(r.Listed[best].size()) < (best == 12 ? 365 : 501))
            r.Listed[best].push_back({static_cast<int32_t>(i + 1), slip});
        r.Done = static_cast<int64_t>(i + 1);
    }
    return r;
}

// List lengths are asserted before entries are indexed. A failed assert leaves this helper alone,
// so the calling test goes on to its next trial.
void ExpectSame(const CheckResult& a, const CheckResult& b, const std::string& what) {
    EXPECT_EQ(a.ColumnsByPoints, b.ColumnsByPoints) << what;
    EXPECT_EQ(a.LastNumber, b.LastNumber) << what;
    EXPECT_EQ(a.Stopped, b.Stopped) << what;
    EXPECT_EQ(a.Done, b.Done) << what;
    EXPECT_EQ(a.NoWinningSign, b.NoWinningSign) << what;
    for (int p = 1; p <= 12; ++p) {
        ASSERT_EQ(a.Listed[p].size(), b.Listed[p].size()) << what << " points " << p;
        for (std::size_t e = 0; e < a.Listed[p].size(); ++e) {
            EXPECT_EQ(a.Listed[p][e].Number, b.Listed[p][e].Number) << what;
            EXPECT_EQ(a.Listed[p][e].Slip, b.Listed[p][e].Slip) << what;
        }
    }
}

std::vector<PackedColumn> Pack(const std::vector<MergedRow>& columns, int n) {
    std::vector<PackedColumn> packed;
    for (const auto& c : columns) packed.push_back(core::Spoglio::PackColumn(c, n));
    return packed;
}

// Raises the stop from inside the yield numbered stopAfterYield, the point at which the plain walk
// returns, so both results can be compared field by field. With -1 the check runs to its end.
CheckResult Score(const std::vector<PackedColumn>& packed, const Winning& win, int n, int perSlip, int stopAfterYield) {
    std::atomic<bool> stop{false};
    int yields = 0;
    return core::Spoglio::CheckColumns(packed, win, n, perSlip,
                                        {[&](const CheckResult&) { stop = ++yields == stopAfterYield; }, &stop});
}

TEST(CheckColumns, SameAsPlainWalkOnRandomSystems) {
    std::mt19937 rng(11);
    for (int trial = 0; trial < 60; ++trial) {
        const int n = 3 + trial % 12;
        // From 0 to 2999 columns: an empty system may turn up, and the longest passes nine yields.
        std::vector<MergedRow> columns(static_cast<std::size_t>(rng() % 3000));
        for (auto& c : columns)
            for (int m = 0; m < n; ++m) c[m] = static_cast<uint8_t>(1u << (rng() % 3));
        Winning win{};
        // From the entry (0 to 3) and from the file (4 to 7), some matches left empty.
        for (int m = 0; m < 14; ++m) win[m] = static_cast<uint8_t>(trial % 5 == 0 ? rng() % 8 : rng() % 4);
        // One trial in three asks for a stop at yield 1 to 5. With fewer than 301 times that many
        // columns the yield never comes, and both sides must then finish unstopped.
        const int stopAt = trial % 3 == 0 ? 1 + static_cast<int>(rng() % 5) : -1;
        const int perSlip = 1 + trial % 9;
        ExpectSame(Score(Pack(columns, n), win, n, perSlip, stopAt), LiteralColumns(columns, win, n, perSlip, stopAt),
                   "trial " + std::to_string(trial));
    }
}

TEST(CheckColumns, DocumentedCases) {
    // 13 matches, column 27 the only one all right; 600 columns at 10 points; 400 at 12.
    Winning win{};
    for (int m = 0; m < 13; ++m) win[m] = 1;
    MergedRow all{}, ten{}, twelve{};
    for (int m = 0; m < 13; ++m) all[m] = ten[m] = twelve[m] = 1;
    // Three wrong signs in 13 leave 10 points; the single wrong sign of the other column leaves
    // 12.
    ten[0] = ten[1] = ten[2] = 2;
    twelve[4] = 4;
    std::vector<MergedRow> columns(26, ten);
    columns.push_back(all);
    // 26 + 574 makes the 600 columns at 10 points, past the 501 a list takes, and the 400 below
    // pass the 365 for 12 points.
    columns.insert(columns.end(), 574, ten);
    columns.insert(columns.end(), 400, twelve);
    const auto r = Score(Pack(columns, 13), win, 13, 8, -1);
    EXPECT_EQ(r.ColumnsByPoints[13], 1);
    EXPECT_EQ(r.LastNumber[13], 27);
    EXPECT_EQ(r.ColumnsByPoints[10], 600);
    EXPECT_EQ(r.Listed[10].size(), 501u);
    EXPECT_EQ(r.Listed[12].size(), 365u);
    // The first 26 columns all make 10 points, so entry e is column e + 1. Entry 8 is column 9, on
    // slip (9 - 1) / 8 + 1 = 2; entry 16 is column 17, on slip 3.
    EXPECT_EQ(r.Listed[10][8].Slip, 2) << "column 9 (the 9th listed) opens slip 2";
    EXPECT_EQ(r.Listed[10][16].Slip, 3);

    EXPECT_TRUE(Score(Pack(columns, 13), Winning{}, 13, 8, -1).NoWinningSign);
}

TEST(CheckColumns, FourteenMatchesCountFullPoints) {
    Winning win{};
    // The winning 2 is given as 3 while the cells hold 4, so the 14 points also depend on the
    // conversion between the two.
    for (int m = 0; m < 14; ++m) win[m] = 3;
    MergedRow c{};
    for (int m = 0; m < 14; ++m) c[m] = 4;
    const std::vector<MergedRow> columns{c, c};
    const auto r = Score(Pack(columns, 14), win, 14, 8, -1);
    EXPECT_EQ(r.ColumnsByPoints[14], 2);
    EXPECT_EQ(r.LastNumber[14], 2);
}

TEST(CheckColumns, YieldsAfterEvery301Columns) {
    Winning win{};
    // One sign must be set, since a check with no winning sign ends before its first column and
    // would not yield.
    win[0] = 1;
    for (std::size_t count : {300u, 301u, 602u}) {
        std::vector<PackedColumn> packed(count, 1);
        int yields = 0;
        (void)core::Spoglio::CheckColumns(packed, win, 13, 8, {[&](const CheckResult&) { ++yields; }, nullptr});
        EXPECT_EQ(yields, static_cast<int>(count / 301)) << count;
    }
}

TEST(CheckMergedRows, SameAsEnumeratingEverySubColumn) {
    std::mt19937 rng(5);
    for (int trial = 0; trial < 80; ++trial) {
        const int n = 3 + trial % 12;
        std::vector<MergedRow> rows(1 + rng() % 40);
        for (auto& row : rows)
            for (int m = 0; m < n; ++m) row[m] = static_cast<uint8_t>(1 + rng() % 7);
        Winning win{};
        for (int m = 0; m < 14; ++m) win[m] = static_cast<uint8_t>(trial % 4 == 0 ? rng() % 8 : rng() % 4);
        const int stopAt = trial % 3 == 0 ? 1 + static_cast<int>(rng() % 20) : -1;
        std::atomic<bool> stop{false};
        int yields = 0;
        const auto fast = core::Spoglio::CheckMergedRows(rows, win, n, 3,
                                                         {[&](const CheckResult&) { stop = ++yields == stopAt; }, &stop});
        ExpectSame(fast, LiteralRows(rows, win, n, 3, stopAt), "trial " + std::to_string(trial));
    }
}

TEST(CheckMergedRows, DocumentedCases) {
    Winning win{};
    for (int m = 0; m < 13; ++m) win[m] = 1;
    win[0] = 2;
    MergedRow row{};
    for (int m = 0; m < 13; ++m) row[m] = 1;
    row[0] = 3;  // "1X" while X won
    auto r = core::Spoglio::CheckMergedRows(std::vector<MergedRow>{row}, win, 13, 8);
    // The two sub-columns part at match 1: "1" misses and makes 12, "X" hits and makes 13.
    EXPECT_EQ(r.ColumnsByPoints[12], 1);
    EXPECT_EQ(r.ColumnsByPoints[13], 1);
    EXPECT_EQ(r.LastNumber[13], 1) << "the slip of the row";
    for (int p = 1; p <= 12; ++p) EXPECT_TRUE(r.Listed[p].empty()) << "best 13 is listed nowhere";

    row[4] = 4;  // a wrong single at match 5
    r = core::Spoglio::CheckMergedRows(std::vector<MergedRow>{row}, win, 13, 8);
    // With match 5 wrong as well, the sub-columns make 11 and 12. The best is now 12, which has a
    // list, and the row enters it once although it holds two sub-columns.
    ASSERT_EQ(r.Listed[12].size(), 1u);
    EXPECT_FALSE(core::Spoglio::RowCellWrong(row[0], win[0]));
    EXPECT_TRUE(core::Spoglio::RowCellWrong(row[4], win[4]));

    // No winning sign: every sub-column scores 0; only a triple cell is shown wrong.
    r = core::Spoglio::CheckMergedRows(std::vector<MergedRow>{row}, Winning{}, 13, 8);
    EXPECT_EQ(r.ColumnsByPoints[0], 2);
    EXPECT_TRUE(core::Spoglio::RowCellWrong(7, 0));
    EXPECT_FALSE(core::Spoglio::RowCellWrong(3, 0));

    // 14 matches are scored too: a row right everywhere makes 14 points.
    MergedRow full{};
    Winning win14{};
    for (int m = 0; m < 14; ++m) full[m] = 2, win14[m] = 2;
    r = core::Spoglio::CheckMergedRows(std::vector<MergedRow>{full}, win14, 14, 8);
    EXPECT_EQ(r.ColumnsByPoints[14], 1);
}

TEST(CheckMergedRows, RowsOnEightColumnSlips) {
    std::vector<MergedRow> rows(9);
    // Match 1 alone has a winning sign, so a row makes 1 point and all nine land in one list. Row
    // 8 closes slip 1 and row 9 opens slip 2.
    for (auto& row : rows) row[0] = 1, row[1] = 1, row[2] = 2;
    Winning win{};
    win[0] = 1;
    const auto r = core::Spoglio::CheckMergedRows(rows, win, 3, 8);
    ASSERT_EQ(r.Listed[1].size(), 9u);
    EXPECT_EQ(r.Listed[1][7].Slip, 1);
    EXPECT_EQ(r.Listed[1][8].Slip, 2);
}

}  // namespace

// The 13 rows of the slip are judged whatever the match count; the 14th only at 14 matches, so a
// winning sign left over from a 14-match check does not mark it at 13 or 3.
TEST(CheckColumns, TheFourteenthRowIsJudgedOnlyAtFourteenMatches) {
    struct Case { int match, matchCount; bool judged; };
    const Case cases[] = {{1, 3, true}, {13, 3, true}, {14, 3, false}, {13, 13, true}, {14, 13, false}, {14, 14, true}};
    for (const auto& c : cases) EXPECT_EQ(core::Spoglio::ColumnRowJudged(c.match, c.matchCount), c.judged) << c.match << " at " << c.matchCount;
}
