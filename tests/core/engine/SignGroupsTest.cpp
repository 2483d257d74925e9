#include <gtest/gtest.h>

#include <random>

#include "core/engine/EvaluatorRegisters.h"

using core::EvaluatorRegisters;
namespace M = core::Multiuso;

namespace {

constexpr std::string_view kArchiveSigns = "1240211124102";

TEST(SignGroups, ParsersReadTheDocumentedText) {
    EvaluatorRegisters r;
    M::ParseSinglesFromText(r, kArchiveSigns);
    M::ParsePairsFromText(r, kArchiveSigns);
    M::ParseTriplesFromText(r, kArchiveSigns);
    M::ParseQuadsFromText(r, kArchiveSigns);
    M::ParseQuintsFromText(r, kArchiveSigns);
    M::ParseSextetsFromText(r, kArchiveSigns);
    const int singles[] = {1, 2, 4, 0, 2, 1, 1, 1, 2, 4, 1, 0, 2};
    for (int k = 1; k <= 13; ++k) EXPECT_EQ(r.ColumnSingles[k], singles[k - 1]) << k;
    EXPECT_EQ(r.ColumnPairs[1], 12);
    EXPECT_EQ(r.ColumnPairs[3], 40);
    EXPECT_EQ(r.ColumnTriples[1], 124);
    EXPECT_EQ(r.ColumnQuads[1], 1240);
    EXPECT_EQ(r.ColumnQuints[1], 12402);
    EXPECT_EQ(r.ColumnSextets[1], 124021);
    EXPECT_EQ(r.ColumnSextets[8], 124102);

    // Building from the singles gives what the group parsers read.
    EvaluatorRegisters built;
    M::ParseSinglesFromText(built, kArchiveSigns);
    M::BuildSignGroups(built);
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(built.ColumnPairs[k], r.ColumnPairs[k]) << k;
    for (int k = 1; k <= 11; ++k) EXPECT_EQ(built.ColumnTriples[k], r.ColumnTriples[k]) << k;
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(built.ColumnQuads[k], r.ColumnQuads[k]) << k;
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(built.ColumnQuints[k], r.ColumnQuints[k]) << k;
}

TEST(SignGroups, ShortTextsAndLetters) {
    EvaluatorRegisters r;
    r.ColumnSingles.fill(9);
    r.ColumnPairs.fill(9);
    M::ParseSinglesFromText(r, "1241241241");
    M::ParsePairsFromText(r, "1241241241");
    for (int k = 11; k <= 13; ++k) EXPECT_EQ(r.ColumnSingles[k], 0) << k;
    EXPECT_EQ(r.ColumnSingles[14], 9) << "a text short of match 14 leaves it alone";
    EXPECT_EQ(r.ColumnPairs[10], 1) << "the single digit of character 10";
    EXPECT_EQ(r.ColumnPairs[11], 0);
    EXPECT_EQ(r.ColumnPairs[12], 0);
    EXPECT_EQ(r.ColumnPairs[13], 9);
    EXPECT_EQ(r.ColumnSingles[0], 9) << "index 0 is never written";
    EXPECT_EQ(r.ColumnPairs[0], 9);

    M::ParsePairsFromText(r, "1X2");
    EXPECT_EQ(r.ColumnPairs[1], 1) << "\"1X\" reads as 1";
    EXPECT_EQ(r.ColumnPairs[2], 0) << "\"X2\" reads as 0";
}

TEST(SignGroups, SextetsSurviveBuilding) {
    EvaluatorRegisters r;
    M::ParseSextetsFromText(r, kArchiveSigns);
    M::ParseSinglesFromText(r, "22222222222222");
    M::BuildSignGroups(r);
    EXPECT_EQ(r.ColumnSextets[1], 124021);
}

TEST(SignGroups, FourteenMatchesReachTheLastMatch) {
    EvaluatorRegisters r;
    M::ParseSinglesFromText(r, "11111111111124");
    M::BuildSignGroups(r);
    EXPECT_EQ(r.ColumnSingles[14], 4);
    EXPECT_EQ(r.ColumnPairs[13], 24);
    EXPECT_EQ(r.ColumnTriples[12], 124);
    EXPECT_EQ(r.ColumnQuads[11], 1124);
    EXPECT_EQ(r.ColumnQuints[10], 11124);
}

TEST(SignGroups, LoadersReadSampleRowsAndSystemColumns) {
    // A 9-match sample row: positions past the match count hold 0.
    std::array<uint8_t, 15> row{};
    for (int m = 1; m <= 9; ++m) row[m] = static_cast<uint8_t>(m % 2 ? 1 : 4);
    EvaluatorRegisters r;
    r.ColumnSingles.fill(7);
    ASSERT_TRUE(M::LoadSampleSingles(r, row));
    ASSERT_TRUE(M::LoadSampleQuints(r, row));
    for (int k = 10; k <= 13; ++k) EXPECT_EQ(r.ColumnSingles[k], 0);
    EXPECT_EQ(r.ColumnQuints[9], 10000);
    EXPECT_EQ(r.ColumnSingles[0], 7);

    std::array<uint8_t, 15> allX{};
    allX.fill(2);
    allX[0] = 0;
    ASSERT_TRUE(M::LoadColumnSingles(r, allX));
    ASSERT_TRUE(M::LoadColumnPairs(r, allX));
    ASSERT_TRUE(M::LoadColumnTriples(r, allX));
    ASSERT_TRUE(M::LoadColumnQuads(r, allX));
    ASSERT_TRUE(M::LoadColumnQuints(r, allX));
    EXPECT_EQ(r.ColumnSingles[5], 2);
    EXPECT_EQ(r.ColumnPairs[5], 22);
    EXPECT_EQ(r.ColumnTriples[5], 222);
    EXPECT_EQ(r.ColumnQuads[5], 2222);
    EXPECT_EQ(r.ColumnQuints[5], 22222);

    // A source too short for 14 matches is refused, not read past its end.
    std::array<uint8_t, 10> shortColumn{};
    EXPECT_FALSE(M::LoadColumnPairs(r, shortColumn));
    EXPECT_EQ(r.ColumnPairs[5], 22);
}

TEST(SignGroups, SettingOneMatchEqualsRebuilding) {
    std::mt19937 rng(5);
    EvaluatorRegisters walker;
    for (int step = 0; step < 2000; ++step) {
        const int m = 1 + static_cast<int>(rng() % 14);
        const int32_t sign = std::array<int32_t, 4>{0, 1, 2, 4}[rng() % 4];
        M::SetSign(walker, m, sign);
        EvaluatorRegisters rebuilt;
        rebuilt.ColumnSingles = walker.ColumnSingles;
        M::BuildSignGroups(rebuilt);
        ASSERT_EQ(walker.ColumnPairs, rebuilt.ColumnPairs) << step;
        ASSERT_EQ(walker.ColumnTriples, rebuilt.ColumnTriples) << step;
        ASSERT_EQ(walker.ColumnQuads, rebuilt.ColumnQuads) << step;
        ASSERT_EQ(walker.ColumnQuints, rebuilt.ColumnQuints) << step;
    }
}

}  // namespace
