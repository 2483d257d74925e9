#include "core/archive/Evaluation.h"

#include <gtest/gtest.h>

#include "ArchiveTestFolder.h"

using core::ArchiveEvaluation;
using core::Picchetto;
namespace CU = core::ColonneUscite;
namespace tables = core::picchetto_tables;

namespace {
// Signs given as text: '1', 'X', '2', ' ' blank.
CU::EnteredSigns Signs(const std::string& s) {
    CU::EnteredSigns e{};
    for (std::size_t m = 0; m < e.size() && m < s.size(); ++m) e[m] = s[m] == '1' ? 1 : s[m] == 'X' ? 2 : s[m] == '2' ? 3 : 0;
    return e;
}
Picchetto Uniformish() {
    Picchetto p;
    for (auto& m : p.PicchettoValues) m = {50, 30, 20};
    p.PicchettoValues[0] = {50, 30, 20};
    p.PicchettoValues[1] = {40, 40, 20};
    p.PicchettoValues[2] = {60, 25, 15};
    return p;
}
std::vector<core::MovimDeiForm::MatchPercentages> Percentages(const Picchetto& p, int matches) {
    std::vector<core::MovimDeiForm::MatchPercentages> out;
    for (int m = 0; m < matches; ++m) {
        const auto& v = p.PicchettoValues[static_cast<std::size_t>(m)];
        out.push_back({static_cast<long long>(v[0]), static_cast<long long>(v[1]), static_cast<long long>(v[2])});
    }
    return out;
}
// The input as the editor builds it: the shared ranks, and a rank file whose sign order follows
// the percentages, as the rank-file writer makes it.
CU::EvaluationInput InputFrom(const Picchetto& p, const archive_test::Folder& folder) {
    std::string ter;
    for (const auto& match : Percentages(p, 13))
        for (int code : core::MovimDeiForm::SignOrder(match)) ter += std::to_string(code) + "\r\n";
    folder.Write("Picchetto/ter.ter", ter);
    return CU::InputFor(p, core::MovimDeiForm::ComputePicchettoRanks(Percentages(p, 14)), folder.Path("Picchetto/ter.ter"), 14);
}
}  // namespace

TEST(WinningColumnEvaluation, DocumentedTripleRanks) {
    const Picchetto p = Uniformish();
    ArchiveEvaluation e;
    ASSERT_TRUE(CU::RankTriples(Signs("1X1111111"), p, e));
    EXPECT_EQ(e.Fields[ArchiveEvaluation::TripleRank1], 2) << "1 X 1 shares the top product with 1 1 1 and follows it";
    ASSERT_TRUE(CU::RankTriples(Signs("111111111"), p, e));
    EXPECT_EQ(e.Fields[ArchiveEvaluation::TripleRank1], 1);
    EXPECT_EQ(e.Fields[ArchiveEvaluation::TripleRank2], 1);
    ASSERT_TRUE(CU::RankTriples(Signs("222222222"), p, e));
    EXPECT_EQ(e.Fields[ArchiveEvaluation::TripleRank3], 27) << "smallest product last";
}

TEST(WinningColumnEvaluation, AllZeroPicchettoRanksByCombinationNumber) {
    const Picchetto zero;
    archive_test::Folder folder;
    const auto in = InputFrom(zero, folder);
    const auto e = CU::Evaluate(Signs("X2112X1X2X211"), in);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Fields[ArchiveEvaluation::TripleRank1], 9 * 1 + 3 * 2 + 1) << "X 2 1";
    EXPECT_EQ(e->Fields[ArchiveEvaluation::TripleRank2], 9 * 0 + 3 * 2 + 2) << "1 2 X";
    EXPECT_EQ(e->Fields[ArchiveEvaluation::QuartetRank], 27 * 1 + 9 * 2 + 0 + 1) << "X 2 1 1";
    for (int f = ArchiveEvaluation::WinningPercentSum; f <= ArchiveEvaluation::ThirdChoicePercentSum; ++f) EXPECT_EQ(e->Fields[f], 0);
    EXPECT_EQ(e->Fields[ArchiveEvaluation::PicchettoDistance], 0);
}

TEST(WinningColumnEvaluation, FirstChoicesAndSums) {
    const Picchetto p = Uniformish();
    archive_test::Folder folder;
    const auto in = InputFrom(p, folder);
    // Match 2 is 40/40/20: its first choice is "1" (sign order on ties).
    const auto first = CU::Evaluate(Signs("1111111111111"), in);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Fields[ArchiveEvaluation::WinningPercentSum], first->Fields[ArchiveEvaluation::FirstChoicePercentSum]);
    EXPECT_EQ(first->Fields[ArchiveEvaluation::SecondChoicePercentSum], 0);
    EXPECT_EQ(first->Fields[ArchiveEvaluation::ThirdChoicePercentSum], 0);
    EXPECT_EQ(first->Fields[ArchiveEvaluation::PicchettoDistance], 0);
    EXPECT_EQ(first->Fields[ArchiveEvaluation::WinningPercentSum], 50 + 40 + 60 + 10 * 50);

    const auto mixed = CU::Evaluate(Signs("2X2X1X1211X12"), in);
    ASSERT_TRUE(mixed);
    const auto& f = mixed->Fields;
    EXPECT_EQ(f[ArchiveEvaluation::WinningPercentSum],
              f[ArchiveEvaluation::FirstChoicePercentSum] + f[ArchiveEvaluation::SecondChoicePercentSum] + f[ArchiveEvaluation::ThirdChoicePercentSum]);
    EXPECT_EQ(f[ArchiveEvaluation::ThirdChoicePercentSum], 20 + 15 + 20 + 20);
    EXPECT_GT(f[ArchiveEvaluation::PicchettoDistance], 0);
    EXPECT_LE(f[ArchiveEvaluation::PicchettoDistance], 500);

    const auto worst = CU::Evaluate(Signs("2222222222222"), in);
    ASSERT_TRUE(worst);
    EXPECT_EQ(worst->Fields[ArchiveEvaluation::PicchettoDistance], 500) << "every sign the largest deviation";
}

TEST(WinningColumnEvaluation, BlankSignOrMissingRankFileGivesNoBlock) {
    const Picchetto p = Uniformish();
    archive_test::Folder folder;
    auto in = InputFrom(p, folder);
    ArchiveEvaluation e;
    const auto blank11 = Signs("1111111111 11");
    EXPECT_TRUE(CU::RankTriples(blank11, p, e)) << "matches 1-9 still rank";
    EXPECT_FALSE(CU::RankQuartet(blank11, p, e));
    EXPECT_FALSE(CU::Evaluate(blank11, in));
    in.choices.reset();
    EXPECT_FALSE(CU::Evaluate(Signs("1111111111111"), in)) << "no rank file";

    folder.Write("Picchetto/ter.ter", "1\r\n2\r\n4\r\n");
    EXPECT_FALSE(tables::ReadRankFileChoices(folder.Path("Picchetto/ter.ter"))) << "fewer than 39 values";
    std::string full;
    for (int m = 0; m < 13; ++m) full += "2\r\n1\r\n4\r\n";
    folder.Write("Picchetto/ter.ter", full);
    const auto choices = tables::ReadRankFileChoices(folder.Path("Picchetto/ter.ter"));
    ASSERT_TRUE(choices);
    EXPECT_EQ((*choices)[12][0], 2);
    const auto fromFile = CU::InputFor(p, in.ranks, folder.Path("Picchetto/ter.ter"), 14);
    const auto withFile = CU::Evaluate(Signs("XXXXXXXXXXXXX"), fromFile);
    ASSERT_TRUE(withFile);
    EXPECT_EQ(withFile->Fields[ArchiveEvaluation::FirstChoicePercentSum], withFile->Fields[ArchiveEvaluation::WinningPercentSum])
        << "the rank file, not the percentages, says which sign was the first choice";
}
