#include "core/forecast/Statistics.h"

#include <random>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "core/forecast/ReducedInsert.h"

namespace F = core::PronosticoFreq;
namespace SP = core::SommaPicchetto;
using core::ForecastCode;

TEST(DelayStats, WorkedExample) {
    core::DelayStats s(5);
    for (int v : {3, 1, 3, 3, 2}) s.Update(v);
    EXPECT_EQ(s.outings[3], 3);
    EXPECT_EQ(s.lastPosition[1], 3);
    EXPECT_EQ(s.lastPosition[2], 0);
    EXPECT_EQ(s.lastPosition[3], 1);
    EXPECT_EQ(s.longestDelay[1], 1);
    EXPECT_EQ(s.longestDelay[2], 4);
    EXPECT_EQ(s.runningDelay[0], 5);
    s.Update(14);  // 14 (a forecast of 14 matches) waited through the five contests before it
    EXPECT_EQ(s.runningDelay[14], 0);
    EXPECT_EQ(s.longestDelay[14], 5);
    EXPECT_EQ(s.longestDelay[3], 1);
}

TEST(DelayStats, ArchiveSelectionIsOneContestALine) {
    const std::string line = "000101-01-2005 1241241241241  ";
    const std::string last = "000301-03-2005 2222222222222  ";
    const std::string text = line + "\r\n" + line + "free,text after comma that is long\r\n" + last + "\r\n";
    EXPECT_EQ(core::ReadArchiveSelection(text, 2).size(), 2u);
    const auto all = core::ReadArchiveSelection(text, 10);
    ASSERT_EQ(all.size(), 3u) << "a comma in the free text starts no contest";
    EXPECT_EQ(all[0], "1241241241241 ");
    EXPECT_EQ(all[2], "2222222222222 ") << "the last real contest stays in";
    EXPECT_TRUE(core::ReadArchiveSelection(text, 0).empty());
}

TEST(PronosticoFreq, WorkedExampleRows) {
    // Two matches, sign 1; hit counts 2, 2, 1, 2, 0, 0 oldest first.
    const std::vector<std::string> contests = {"11", "11", "12", "11", "24", "44"};
    const std::array<ForecastCode, 14> forecast{};
    const auto rows = F::ComputeSignStatistics(contests, 6, F::Mode::One, forecast, 2);
    ASSERT_EQ(rows.size(), 3u);
    struct Want { int outings; const char* freq; int delay, longest; const char* cycle; F::Row::Colour colour; } want[] = {
        {2, "3,00", 0, 4, "0,00", F::Row::Colour::Black},
        {1, "6,00", 3, 2, "0,50", F::Row::Colour::Black},
        {3, "2,00", 2, 1, "1,00", F::Row::Colour::Orange},
    };
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(rows[v].outings, want[v].outings) << v;
        EXPECT_EQ(rows[v].frequency, want[v].freq) << v;
        EXPECT_EQ(rows[v].delay, want[v].delay) << v;
        EXPECT_EQ(rows[v].longestDelay, want[v].longest) << v;
        EXPECT_EQ(rows[v].cycle, want[v].cycle) << v;
        EXPECT_EQ(rows[v].colour, want[v].colour) << v;
    }
    const auto three = F::ComputeSignStatistics(contests, 6, F::Mode::One, forecast, 3);
    EXPECT_EQ(three[3].outings, 0);
    EXPECT_EQ(three[3].delay, 6);
    EXPECT_EQ(three[3].frequency, "0,00");
}

TEST(PronosticoFreq, FourteenMatchesCountTheFourteenthSign) {
    // Three contests: all fourteen matches "1", the 14th "2", the 14th without result.
    const std::string ones(14, '1');
    const std::vector<std::string> contests = {ones, ones.substr(0, 13) + "4", ones.substr(0, 13)};
    const std::array<ForecastCode, 14> forecast{};
    const auto rows = F::ComputeSignStatistics(contests, 3, F::Mode::One, forecast, 14);
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows[14].outings, 1);
    EXPECT_EQ(rows[14].delay, 2);
    EXPECT_EQ(rows[13].outings, 2);
    EXPECT_EQ(rows[13].longestDelay, 1);
    // Thirteen matches read the same texts and never see the 14th sign.
    const auto thirteen = F::ComputeSignStatistics(contests, 3, F::Mode::One, forecast, 13);
    EXPECT_EQ(thirteen[13].outings, 3);
}

TEST(PronosticoFreq, ForecastModeCoverage) {
    std::array<ForecastCode, 14> forecast{};
    forecast[0] = ForecastCode::OneDraw;
    EXPECT_EQ(F::HitCount("1", F::Mode::Forecast, forecast, 1), 1);
    EXPECT_EQ(F::HitCount("2", F::Mode::Forecast, forecast, 1), 1);
    EXPECT_EQ(F::HitCount("4", F::Mode::Forecast, forecast, 1), 0);
    forecast[0] = ForecastCode::Triple;
    EXPECT_EQ(F::HitCount("4120", F::Mode::Forecast, forecast, 4), 4);
    EXPECT_EQ(F::HitCount("4120", F::Mode::Two, forecast, 4), 1);
}

TEST(SommaPicchetto, ConvolutionEqualsTheWalk) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pct(0, 60);
    for (int n = 1; n <= 7; ++n) {
        std::vector<std::array<int, 3>> p(n);
        for (auto& row : p) row = {pct(rng), pct(rng), pct(rng)};
        auto conv = SP::SumDistribution(p);
        while (conv.size() > 1 && conv.back() == 0) conv.pop_back();
        EXPECT_EQ(conv, SP::SumDistributionByWalk(p)) << n << " matches";
    }
}

TEST(SommaPicchetto, BandsOfAnEvenPicchetto) {
    std::vector<std::array<int, 3>> p(13, {34, 33, 33});
    const auto dist = SP::SumDistribution(p);
    long long total = 0;
    for (auto c : dist) total += c;
    EXPECT_EQ(total, 1'594'323);
    const auto bands = SP::BandCounts(dist);
    EXPECT_EQ(SP::Bands()[8].low, 423);
    EXPECT_EQ(SP::Bands()[18].high, 521);
    EXPECT_EQ(SP::Bands()[19].high, 536);
    EXPECT_EQ(bands[8] + bands[9] + bands[10], total);  // sums 429..442 fall in 423-431, 432-440, 441-449
    const std::string archive = std::string(55, ' ') + "0430\r\n" + std::string(55, ' ') + "1400\r\n";
    EXPECT_EQ(SP::ArchiveBandCounts(archive)[8], 1);
}

TEST(InsertReducedSystem, ShapeSignsAndLimits) {
    testing_forecast::TempProgram t;
    // Matches: triple, double "X2", fixed "1", double "1X".
    const std::vector<ForecastCode> forecast = {ForecastCode::Triple, ForecastCode::DrawTwo, ForecastCode::One, ForecastCode::OneDraw};
    t.Write("Ridotti/mio.cnp", "1\r\n2\r\n1\r\n3\r\n1x2\r\n1x\r\nx1\r\n");
    auto got = core::Pronostico::InsertReducedSystem(t.program.PathOf("Ridotti/mio.cnp"), forecast, 1, 2);
    ASSERT_EQ(got.status, core::Pronostico::ReducedInsert::Status::Inserted);
    ASSERT_EQ(got.columnCount, 3);
    using core::SignBits;
    EXPECT_EQ(got.columns[1][0], SignBits::Draw);
    EXPECT_EQ(got.columns[0][1], SignBits::Two);   // "1" in an X2 double is the sign 2
    EXPECT_EQ(got.columns[1][1], SignBits::Draw);
    EXPECT_EQ(got.columns[2][1], SignBits::None);  // a line shorter than N leaves the cell at 0
    EXPECT_EQ(got.columns[2][2], SignBits::One);
    EXPECT_EQ(got.columns[0][3], SignBits::Draw);

    EXPECT_EQ(core::Pronostico::InsertReducedSystem(t.program.PathOf("Ridotti/mio.cnp"), forecast, 2, 2).status,
              core::Pronostico::ReducedInsert::Status::Refused);
    EXPECT_EQ(core::Pronostico::InsertReducedSystem(t.program.PathOf("Ridotti/none.cnp"), forecast, 1, 2).status,
              core::Pronostico::ReducedInsert::Status::Refused);
    t.Write("Ridotti/big.cnp", "0\r\n2\r\n1\r\n20001\r\n");
    EXPECT_EQ(core::Pronostico::InsertReducedSystem(t.program.PathOf("Ridotti/big.cnp"), forecast, 1, 2).status,
              core::Pronostico::ReducedInsert::Status::Tampered);
    t.Write("Ridotti/short.cnp", "0\r\n2\r\n1\r\n2\r\n12\r\n");
    EXPECT_EQ(core::Pronostico::InsertReducedSystem(t.program.PathOf("Ridotti/short.cnp"), forecast, 1, 2).status,
              core::Pronostico::ReducedInsert::Status::Truncated);
}

// The largest systems the filter columns build (3^13 columns, 20 MB, and 3^14, 67 MB) are told by
// their heads as any other: a forecast of another shape is told to mark the reduced system's own,
// one of the same shape that the system's columns cannot take is told so.
TEST(InsertReducedSystem, TheLargestBuiltSystemsAreToldByTheirCounts) {
    testing_forecast::TempProgram t;
    using Status = core::Pronostico::ReducedInsert::Status;
    const struct {
        int triples;
        std::uintmax_t columns;
    } built[] = {{13, 1'594'323}, {14, 4'782'969}};
    for (const auto& b : built) {
        const auto file = t.program.PathOf("Ridotti/intero.cnp");
        t.Write("Ridotti/intero.cnp", " 0 \r\n 0 \r\n " + std::to_string(b.triples) + " \r\n " + std::to_string(b.columns) + " \r\n");
        // The rows are left sparse: only the head may be read.
        std::filesystem::resize_file(file, static_cast<std::uintmax_t>(b.triples) * (b.columns + 2) + 40);
        const std::vector<ForecastCode> triples(static_cast<std::size_t>(b.triples), ForecastCode::Triple);
        EXPECT_EQ(core::Pronostico::InsertReducedSystem(file, triples, b.triples, 0).status, Status::Tampered) << b.triples;
        EXPECT_EQ(core::Pronostico::InsertReducedSystem(file, triples, b.triples - 1, 1).status, Status::Refused) << b.triples;
    }
    // Counts the forecast has, within the columns, over more bytes than such a system has: tampered.
    t.Write("Ridotti/gonfio.cnp", "0\r\n0\r\n1\r\n3\r\n1x2" + std::string(2u << 20, ' ') + "\r\n");
    EXPECT_EQ(core::Pronostico::InsertReducedSystem(t.program.PathOf("Ridotti/gonfio.cnp"), std::vector<ForecastCode>{ForecastCode::Triple}, 1, 0).status,
              Status::Tampered);
}
