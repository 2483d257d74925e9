#include "core/archive/Evaluation.h"

#include <algorithm>

#include "core/app/Files.h"
#include "core/app/Text.h"

namespace core {
namespace picchetto_tables {
namespace {
long long Percent(const Picchetto& p, int match, int sign) {  // match 0-based, sign 0..2
    return text::RoundHalfEven(p.PicchettoValues[static_cast<std::size_t>(match)][static_cast<std::size_t>(sign)]);
}
constexpr uint8_t kCodes[3] = {1, 2, 4};
}  // namespace

Ranks PicchettoRanks(const Picchetto& picchetto, int matchCount) {
    Ranks ranks{};
    matchCount = std::clamp(matchCount, 0, paths::kMaxMatchCount);
    const int n = 3 * matchCount;
    for (int e = 0; e < n; ++e) {
        const int m = e / 3, s = e % 3;
        const long long v = Percent(picchetto, m, s);
        int position = 1;
        for (int o = 0; o < n; ++o) {
            if (o == e) continue;
            const int om = o / 3, os = o % 3;
            const long long ov = Percent(picchetto, om, os);
            if (ov > v || (ov == v && (os < s || (os == s && om < m)))) ++position;
        }
        ranks[static_cast<std::size_t>(e + 1)] = static_cast<uint8_t>(position);
    }
    return ranks;
}

std::optional<Choices> ReadRankFileChoices(const std::filesystem::path& rankFile) {
    const auto content = files::ReadText(rankFile, 1 << 20);
    if (!content) return std::nullopt;
    text::Reader reader(*content);
    Choices choices{};
    for (auto& match : choices)
        for (auto& code : match) {
            const auto v = reader.Int();
            if (!v) return std::nullopt;
            code = static_cast<uint8_t>(std::clamp<long long>(*v, 0, 255));
        }
    return choices;
}

Choices ChoicesOf(const Picchetto& picchetto) {
    Choices choices{};
    for (int m = 0; m < archive::kEditorMatchCount; ++m) {
        std::array<int, 3> order{0, 1, 2};
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return Percent(picchetto, m, a) > Percent(picchetto, m, b); });
        for (int i = 0; i < 3; ++i) choices[static_cast<std::size_t>(m)][static_cast<std::size_t>(i)] = kCodes[order[static_cast<std::size_t>(i)]];
    }
    return choices;
}

Deviations PicchettoDeviations(const Picchetto& picchetto, const Choices& choices, int matchCount) {
    Deviations d;
    matchCount = std::clamp(matchCount, 0, archive::kEditorMatchCount);
    for (int m = 0; m < matchCount; ++m) {
        const uint8_t first = choices[static_cast<std::size_t>(m)][0];
        int firstSign = -1;
        for (int s = 0; s < 3; ++s)
            if (kCodes[s] == first) firstSign = s;
        if (firstSign < 0) continue;
        long long largest = 0;
        for (int s = 0; s < 3; ++s) {
            const long long diff = Percent(picchetto, m, firstSign) - Percent(picchetto, m, s);
            d.Terms[static_cast<std::size_t>(s + 1)][static_cast<std::size_t>(m + 1)] = diff * diff;
            largest = std::max(largest, diff * diff);
        }
        d.Total += largest;
    }
    return d;
}

}  // namespace picchetto_tables

namespace ColonneUscite {
namespace {
using picchetto_tables::Percent;

// Rank of combination `winning` (0-based) among `products`: larger products first, equal ones in
// the order of their combination numbers.
long long RankOf(const std::vector<long long>& products, std::size_t winning) {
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
        winning = winning * 3 + static_cast<std::size_t>(s - 1);
    }
    std::size_t combos = 1;
    for (int i = 0; i < count; ++i) combos *= 3;
    std::vector<long long> products(combos);
    for (std::size_t k = 0; k < combos; ++k) {
        long long product = 1;
        std::size_t rest = k;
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
    constexpr int kCodes[4] = {0, 1, 2, 4};
    for (int m = 0; m < archive::kEditorMatchCount; ++m) {
        const int s = signs[static_cast<std::size_t>(m)];
        if (s < 1 || s > 3) return false;
        rankSum += in.ranks[static_cast<std::size_t>(3 * m + s)];
        const long long percent = Percent(*in.picchetto, m, s - 1);
        const auto& choice = (*in.choices)[static_cast<std::size_t>(m)];
        if (kCodes[s] == choice[0]) first += percent;
        else if (kCodes[s] == choice[1]) second += percent;
        else third += percent;
    }
    out.Fields[ArchiveEvaluation::WinningPercentSum] = first + second + third;
    out.Fields[ArchiveEvaluation::FirstChoicePercentSum] = first;
    out.Fields[ArchiveEvaluation::SecondChoicePercentSum] = second;
    out.Fields[ArchiveEvaluation::ThirdChoicePercentSum] = third;
    out.Fields[ArchiveEvaluation::WinningRankSum] = rankSum;
    return true;
}

long long PicchettoDistance(const EnteredSigns& signs, const picchetto_tables::Deviations& deviations) {
    long long sum = 0;
    for (int m = 0; m < archive::kEditorMatchCount; ++m) {
        const int s = signs[static_cast<std::size_t>(m)];
        if (s < 1 || s > 3) return 0;
        sum += deviations.Terms[static_cast<std::size_t>(s)][static_cast<std::size_t>(m + 1)];
    }
    if (sum <= 0 || deviations.Total <= 0) return 0;
    return sum * 500 / deviations.Total;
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

EvaluationInput InputFor(const Picchetto& picchetto, const std::filesystem::path& rankFile, int matchCount) {
    EvaluationInput in;
    in.picchetto = &picchetto;
    in.ranks = picchetto_tables::PicchettoRanks(picchetto, matchCount);
    in.choices = picchetto_tables::ReadRankFileChoices(rankFile);
    if (in.choices) in.deviations = picchetto_tables::PicchettoDeviations(picchetto, *in.choices, matchCount);
    return in;
}

}  // namespace ColonneUscite
}  // namespace core
