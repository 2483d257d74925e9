/*
 * Computes the evaluation block of a winning column. InputFor gathers the picchetto, its ranks,
 * the choices from the rank file and the deviations; Evaluate then fills one ArchiveEvaluation
 * step by step. The distance comes first and cannot stop the run, since it answers 0 for a blank
 * sign. The ranking and counting steps can: a blank sign or missing choices there discards the
 * whole block, so a partly filled one is never returned.
 */
#include "core/archive/Evaluation.h"

#include <algorithm>

#include "core/app/Files.h"
#include "core/app/Text.h"

namespace core {
namespace {
// Whole percentages keep the products and sums in integers, so equal products compare as exactly
// equal and ties are settled by combination number.
long long Percent(const Picchetto& p, int match, int sign) {  // match 0-based, sign 0..2
    return text::RoundHalfEven(p.PicchettoValues[static_cast<std::size_t>(match)][static_cast<std::size_t>(sign)]);
}
}  // namespace

namespace picchetto_tables {
std::optional<Choices> ReadRankFileChoices(const std::filesystem::path& rankFile, std::string* problem) {
    const auto content = files::ReadText(rankFile, files::ReadBounds::RankFile, problem);
    if (!content) return std::nullopt;
    text::Reader reader(*content);
    Choices choices{};
    // Read as the run reads this file: a damaged number makes it no rank file, never a code.
    for (auto& match : choices)
        for (auto& code : match) {
            long long v = 0;
            // The bound of 255 lets the value fit the uint8_t it is cast to. A file refused here
            // leaves problem as the text read left it.
            if (ReadRankNumber(reader, 255, v) != RankNumberRead::Read) return std::nullopt;
            code = static_cast<uint8_t>(v);
        }
    return choices;
}
}  // namespace picchetto_tables

namespace ColonneUscite {
namespace {
// Rank of combination `winning` (0-based) among `products`: larger products first, equal ones in
// the order of their combination numbers.
long long RankOf(const std::vector<long long>& products, std::size_t winning) {
    // The winning combination counts itself, so ranks start at 1. With products 6, 9, 6 and
    // winning index 2, the 9 is larger, the first 6 is equal and earlier, and the winner adds
    // itself: rank 3.
    long long rank = 0;
    for (std::size_t j = 0; j < products.size(); ++j)
        if (products[j] > products[winning] || (products[j] == products[winning] && j <= winning)) ++rank;
    return rank;
}

// Products of every sign combination of `count` matches from `first` (first match slowest), and
// the index of the winning one; false when a winning sign is blank.
bool GroupRank(const EnteredSigns& signs, const Picchetto& p, int first, int count, long long& rank) {
    std::size_t winning = 0;
    for (int i = 0; i < count; ++i) {
        const int s = signs[static_cast<std::size_t>(first + i)];
        if (s < 1 || s > 3) return false;
        // Builds a base 3 number with the first match as the highest digit. Signs 1, X, 2 arrive
        // as 1, 2, 3 and give 0*9 + 1*3 + 2 = 5.
        winning = winning * 3 + static_cast<std::size_t>(s - 1);
    }
    std::size_t combos = 1;
    for (int i = 0; i < count; ++i) combos *= 3;
    std::vector<long long> products(combos);
    for (std::size_t k = 0; k < combos; ++k) {
        long long product = 1;
        std::size_t rest = k;
        // Takes the digits of k back off from the last match to the first, the reverse of how
        // winning was built. Both must use the same order, or winning would point at another
        // combination's product.
        for (int i = count - 1; i >= 0; --i) {
            product *= Percent(p, first + i, static_cast<int>(rest % 3));
            rest /= 3;
        }
        products[k] = product;
    }
    rank = RankOf(products, winning);
    return true;
}
}  // namespace

bool RankTriples(const EnteredSigns& signs, const Picchetto& picchetto, ArchiveEvaluation& out) {
    // The three rank fields must stay consecutive in ArchiveEvaluation, as g is added to the
    // first. A blank sign in a later triple returns false with the earlier ranks already written
    // to out.
    for (int g = 0; g < 3; ++g)
        if (!GroupRank(signs, picchetto, 3 * g, 3, out.Fields[static_cast<std::size_t>(ArchiveEvaluation::TripleRank1 + g)])) return false;
    return true;
}

bool RankQuartet(const EnteredSigns& signs, const Picchetto& picchetto, ArchiveEvaluation& out) {
    return GroupRank(signs, picchetto, 9, 4, out.Fields[ArchiveEvaluation::QuartetRank]);
}

bool CountPicchettoChoices(const EnteredSigns& signs, const EvaluationInput& in, ArchiveEvaluation& out) {
    if (!in.choices || !in.picchetto) return false;
    long long first = 0, second = 0, third = 0, rankSum = 0;
    // Turns the sign index 1, 2, 3 into the code 1, 2, 4 that the rank file uses; index 0 is
    // rejected before the table is read.
    constexpr int kCodes[4] = {0, 1, 2, 4};
    for (int m = 0; m < archive::kEditorMatchCount; ++m) {
        const int s = signs[static_cast<std::size_t>(m)];
        if (s < 1 || s > 3) return false;
        // ranks is a flat table counted from 1 with three entries a match: match 0 uses 1 to 3,
        // match 12 uses 37 to 39.
        rankSum += in.ranks[static_cast<std::size_t>(3 * m + s)];
        const long long percent = Percent(*in.picchetto, m, s - 1);
        const auto& choice = (*in.choices)[static_cast<std::size_t>(m)];
        if (kCodes[s] == choice[0]) first += percent;
        else if (kCodes[s] == choice[1]) second += percent;
        else third += percent;
    }
    // The fields are written only after all 13 signs have passed, so a false return leaves out
    // untouched.
    out.Fields[ArchiveEvaluation::WinningPercentSum] = first + second + third;
    out.Fields[ArchiveEvaluation::FirstChoicePercentSum] = first;
    out.Fields[ArchiveEvaluation::SecondChoicePercentSum] = second;
    out.Fields[ArchiveEvaluation::ThirdChoicePercentSum] = third;
    out.Fields[ArchiveEvaluation::WinningRankSum] = rankSum;
    return true;
}

long long PicchettoDistance(const EnteredSigns& signs, const PicchettoDeviationTable& deviations) {
    long long sum = 0;
    for (int m = 0; m < archive::kEditorMatchCount; ++m) {
        const int s = signs[static_cast<std::size_t>(m)];
        if (s < 1 || s > 3) return 0;
        sum += deviations.PicchettoDeviations[static_cast<std::size_t>(s)][static_cast<std::size_t>(m + 1)];
    }
    // The whole part, unlike the distance condition's band, which rounds.
    if (sum <= 0 || deviations.PicchettoDeviationTotal <= 0) return 0;
    // Multiplies before dividing to keep the precision: a sum of 7 over a total of 30 gives 3500 /
    // 30, stored as 116.
    return sum * 500 / deviations.PicchettoDeviationTotal;
}

std::optional<ArchiveEvaluation> Evaluate(const EnteredSigns& signs, const EvaluationInput& in) {
    if (!in.picchetto) return std::nullopt;
    ArchiveEvaluation e;
    e.Fields[ArchiveEvaluation::PicchettoDistance] = PicchettoDistance(signs, in.deviations);
    if (!RankTriples(signs, *in.picchetto, e)) return std::nullopt;
    if (!RankQuartet(signs, *in.picchetto, e)) return std::nullopt;
    if (!CountPicchettoChoices(signs, in, e)) return std::nullopt;
    return e;
}

EvaluationInput InputFor(const Picchetto& picchetto, const PicchettoRankTable& ranks, const std::filesystem::path& rankFile,
                         int matchCount, std::string* problem) {
    EvaluationInput in;
    // Only the address is kept, so the picchetto must outlive the returned input.
    in.picchetto = &picchetto;
    in.ranks = ranks;
    in.choices = picchetto_tables::ReadRankFileChoices(rankFile, problem);
    Multiuso::ComputePicchettoDeviation(rankFile, picchetto, matchCount, in.deviations);
    return in;
}

}  // namespace ColonneUscite
}  // namespace core
