// The comparison of the system with the archive: whole-column scoring against match-by-match, the
// contest and year lines, the score statistics and the printed listing.
#include <gtest/gtest.h>

#include "AnalysisTestSupport.h"

#include <random>

#include "core/analysis/ArchiveComparison.h"

namespace {

namespace cc = core::Confrontiamo;
using core::SystemColumnStore;

using analysistest::Columns;

// Every column of nine triples.
SystemColumnStore FullNineMatchSystem() {
    SystemColumnStore columns;
    std::array<int, 9> at{};
    for (;;) {
        std::vector<uint8_t> signs;
        for (int m = 0; m < 9; ++m) signs.push_back(static_cast<uint8_t>(1 << at[m]));
        columns.AppendColumn(signs);
        int m = 8;
        while (m >= 0 && ++at[m] == 3) at[m--] = 0;
        if (m < 0) break;
    }
    return columns;
}

// Random columns (empty cells among them) against random winning columns (matches without a result
// and stray characters among them), on every match count, one thread and several.
TEST(ArchiveComparison, WholeColumnScoringEqualsMatchByMatch) {
    std::mt19937 random(3614);
    for (int n = 3; n <= 14; ++n) {
        SystemColumnStore columns;
        for (int c = 0; c < 700; ++c) {
            std::vector<uint8_t> signs;
            for (int m = 0; m < 14; ++m) signs.push_back(static_cast<uint8_t>(random() % 9 == 0 ? 0 : 1 << (random() % 3)));
            columns.AppendColumn(signs);
        }
        std::vector<std::string> digits;
        std::vector<cc::PackedContest> packed;
        for (int k = 0; k < 40; ++k) {
            std::string d;
            for (int m = 0; m < 14; ++m) d += "12412412400x"[random() % 12];
            if (k == 3) d.resize(5);  // a short line
            digits.push_back(d);
            packed.push_back(cc::PackContest(d, n));
        }
        const int32_t count = 699;
        for (int threads : {1, 3}) {
            const auto fast = cc::ScoreContests(columns, count, packed, threads);
            for (std::size_t k = 0; k < digits.size(); ++k)
                ASSERT_EQ(fast[k], cc::ScoreContestLiteral(columns, count, digits[k], n)) << n << " matches, contest " << k;
        }
    }
}

// A full system falls into few groups of equal later signs and is scored group by group: the same
// counts as match by match.
TEST(ArchiveComparison, GroupedScoringOfAFullSystemEqualsMatchByMatch) {
    std::mt19937 random(2636);
    const SystemColumnStore columns = FullNineMatchSystem();
    std::vector<std::string> digits;
    std::vector<cc::PackedContest> packed;
    for (int k = 0; k < 60; ++k) {
        std::string d;
        for (int m = 0; m < 14; ++m) d += "1241241240"[random() % 10];
        digits.push_back(d);
        packed.push_back(cc::PackContest(d, 9));
    }
    const auto counts = cc::ScoreContests(columns, 19683, packed, 3);
    for (std::size_t k = 0; k < digits.size(); ++k)
        ASSERT_EQ(counts[k], cc::ScoreContestLiteral(columns, 19683, digits[k], 9)) << "contest " << k;
}

// A run scores its contests a few at a time, so that it can report between them: batch by batch, the
// grouped scoring of a full system and the pair by pair scoring of scattered columns give the counts
// of match by match, and a run stops at the contest whose report says so.
TEST(ArchiveComparison, ContestsScoredInBatchesEqualMatchByMatchAndTheRunStopsWhenTold) {
    std::mt19937 random(4410);
    const SystemColumnStore full = FullNineMatchSystem();
    SystemColumnStore scattered;
    for (int c = 0; c < 1500; ++c) {
        std::vector<uint8_t> signs;
        for (int m = 0; m < 14; ++m) signs.push_back(static_cast<uint8_t>(1 << (random() % 3)));
        scattered.AppendColumn(signs);
    }
    struct Case {
        const char* name;
        const SystemColumnStore& columns;
        int matches;
        int contests;
    };
    for (const Case& c : {Case{"grouped", full, 9, 80}, Case{"pair by pair", scattered, 14, 100}}) {
        const auto count = static_cast<int32_t>(c.columns.Count());
        std::vector<std::string> lines;
        std::vector<cc::PackedContest> packed;
        std::vector<core::analysis::ScoreHistogram> expected;
        for (int k = 0; k < c.contests; ++k) {
            std::string line = "  1 05-01-2025 ";
            for (int m = 0; m < 14; ++m) line += "1241241240"[random() % 10];
            lines.push_back(line);
            packed.push_back(cc::PackContest(line.substr(15), c.matches));
            expected.push_back(cc::ScoreContestLiteral(c.columns, count, line.substr(15), c.matches));
        }
        // Batches of at most seven: kinds first met in a later batch are counted there.
        cc::ContestScorer scorer(c.columns, count, packed, 3);
        for (std::size_t first = 0; first < packed.size();) {
            const std::size_t n = std::min<std::size_t>(scorer.Batch(first), 7);
            ASSERT_GE(n, 1u) << c.name;
            const auto counts = scorer.Score(first, n);
            for (std::size_t k = 0; k < n; ++k)
                ASSERT_EQ(counts[k], expected[first + k]) << c.name << " contest " << first + k;
            first += n;
        }

        cc::Comparison whole(c.matches, c.contests), literal(c.matches, c.contests);
        int reports = 0;
        EXPECT_TRUE(cc::CompareContests(c.columns, count, c.matches, lines, whole, [&](const cc::Comparison::Lines& added) {
            const auto k = static_cast<std::size_t>(reports);
            EXPECT_EQ(added.Contest, literal.AddContest(lines[k], expected[k]).Contest) << c.name << " contest " << reports;
            ++reports;
            return true;
        }, 3));
        EXPECT_EQ(reports, c.contests) << c.name;
        cc::Comparison stopped(c.matches, c.contests);
        reports = 0;
        EXPECT_FALSE(cc::CompareContests(c.columns, count, c.matches, lines, stopped, [&](const cc::Comparison::Lines&) { return ++reports < 7; }, 3));
        EXPECT_EQ(reports, 7) << c.name;
    }
}

// Four matches, three contests over two years: the lines, and the statistics with the stretch still
// open at the end counted in "Rit.Max".
TEST(ArchiveComparison, ContestsYearsAndStatistics) {
    const auto columns = Columns({"1111", "1X11", "2222"});
    const char* archive[] = {
        "  1 05-01-2025 1111  free text",
        "  2 12-01-2025 2222",
        "  3 04-01-2026 4444",
    };
    cc::Comparison run(4, 3);
    std::vector<std::string> contestLines, yearLines;
    for (const char* line : archive) {
        const std::string text = line;
        const auto counts = cc::ScoreContests(columns, 3, std::vector{cc::PackContest(text.substr(15), 4)}).front();
        const auto lines = run.AddContest(text, counts);
        contestLines.push_back(lines.Contest);
        if (lines.YearDone) yearLines.push_back(*lines.YearDone);
    }
    if (auto last = run.Finish()) yearLines.push_back(*last);
    EXPECT_EQ(contestLines[0], "2025     1   1    0    0     1      1      1111");
    EXPECT_EQ(contestLines[1], "2025     2   2    1    0     0      0      xxxx");  // digit 2 is "X"
    EXPECT_EQ(contestLines[2], "2026     3   2    0    0     0      1      2222");
    ASSERT_EQ(yearLines.size(), 2u);
    EXPECT_EQ(yearLines[0], "2025  1    0    1    1   ");
    EXPECT_EQ(yearLines[1], "2026  0    0    0    1   ");
    EXPECT_EQ(cc::YearHeader(4), "Anno     1    2    3    4 ");
    EXPECT_EQ(cc::YearHeader(13), "Anno    10   11   12   13 ");
    EXPECT_EQ(cc::ListingHeader(13),
              "Anno  Conc.   0    1    2     3      4      5      6      7      8      9     10    11   12  13    Colonna.");

    const auto stats = run.Statistics();
    ASSERT_EQ(stats.size(), 5u);
    // Score 4: contests 1 and 3; score 3: contest 1 only, then two contests without it.
    EXPECT_EQ(stats[4].Presence, 2);
    EXPECT_EQ(stats[4].PresenceShare, "66,67");
    EXPECT_EQ(stats[4].Hits, 2);
    EXPECT_EQ(stats[4].Delay, 0);
    EXPECT_EQ(stats[4].MaxGap, 1);
    EXPECT_EQ(stats[4].Frequency, "1,50");
    EXPECT_EQ(stats[4].Cycle, "0,00");
    EXPECT_EQ(stats[1].Delay, 1);
    EXPECT_EQ(stats[3].Delay, 2);
    EXPECT_EQ(stats[3].MaxGap, 2);
    EXPECT_EQ(stats[3].Frequency, "3,00");
    EXPECT_EQ(stats[3].Cycle, "0,67");
    EXPECT_EQ(stats[2].Hits, 0);
    EXPECT_EQ(stats[2].Delay, 3);
    EXPECT_EQ(stats[2].MaxGap, 3);
    EXPECT_EQ(stats[2].Frequency, "0,00");
    EXPECT_EQ(stats[2].Cycle, "0,00");
    EXPECT_EQ(stats[0].Hits, 5);
    EXPECT_EQ(stats[0].Frequency, "0,60");
}

// A count as wide as its field or wider keeps every digit and a blank after it, so that it never
// runs into the next; a fourteen-match contest is scored on all fourteen and shows all fourteen signs.
TEST(ArchiveComparison, CountsStayWholeAndFourteenMatchesCount) {
    cc::Comparison run(14, 1);
    core::analysis::ScoreHistogram counts{};
    counts[0] = 1234567;
    counts[14] = 1;
    const auto lines = run.AddContest("123 01-01-2024 12412412412412", counts);
    EXPECT_EQ(lines.Contest.substr(0, 24), "2024   123   1234567 0  ");
    EXPECT_EQ(lines.Contest.substr(lines.Contest.size() - 14), "1x21x21x21x21x");
    // The year line: 27730 fills its field of 5, 4058 then stands apart from it.
    cc::Comparison year(13, 2);
    counts = {};
    counts[10] = 27730;
    counts[11] = 4058;
    counts[12] = 363;
    counts[13] = 15;
    year.AddContest("  1 05-01-2003 1111111111111", counts);
    EXPECT_EQ(year.Finish(), "2003  27730 4058 363  15  ");
    const auto columns = Columns({"1X21X21X21X21X"});
    EXPECT_EQ(cc::ScoreContests(columns, 1, std::vector{cc::PackContest("12412412412412", 14)}).front()[14], 1);
}

TEST(ArchiveComparison, PrintedListing) {
    std::vector<std::array<std::string, 3>> presence = {{"Valore", "Usciti", "Per%"}, {"0", "2", "100,00"}};
    std::vector<std::array<std::string, 6>> statistics = {{"Val.", "Usciti", "Frequen", "Ritardo", "Rit.Max", "Ciclo"},
                                                          {"0", "12345678901", "1,00", "0", "0", "0,00"}};
    const auto lines = cc::PrintLines("prova", 81, presence, statistics, {"header", "row"});
    ASSERT_EQ(lines.size(), 2u + 17u + 3u + 2u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "            Nome sistema = prova  numero colonne =  81 ");
    EXPECT_EQ(lines[2].size(), 99u);
    EXPECT_EQ(lines[2].substr(0, 23), " | Valore    Usciti    ");
    EXPECT_EQ(lines[3].substr(46, 10), "1234567890");  // cut to its cell
    EXPECT_EQ(lines[18].size(), 3u + 60u + 3u);  // the last table line has no first block
    EXPECT_EQ(lines[20], std::string(56, '-'));
    EXPECT_EQ(lines.back(), "row");
}

}  // namespace
