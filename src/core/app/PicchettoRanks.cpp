#include "core/app/PicchettoRanks.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <system_error>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/app/Text.h"

namespace core {

RankNumberRead ReadRankNumber(text::Reader& reader, long long most, long long& value) {
    const auto item = reader.NumberItem();
    if (!item) return RankNumberRead::End;
    return RankNumberOf(*item, most, value);
}

RankNumberRead RankNumberOf(std::string_view item, long long most, long long& value) {
    if (!text::IsNumberText(item)) return RankNumberRead::NotANumber;
    // A fraction goes into the byte the way every number of these files does: rounded, ties to even.
    const double v = std::nearbyint(text::Val(item));
    if (!(v >= 0 && v <= static_cast<double>(most))) return RankNumberRead::OutOfRange;
    value = static_cast<long long>(v);
    return RankNumberRead::Read;
}

std::string RankFileValues::OneLineEndEach(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 1);
    text::ForEachLine(text, [&](std::string_view line) {
        const std::size_t last = line.find_last_not_of(" \t");
        if (last != std::string_view::npos && line[last] == ',') line = line.substr(0, last);
        out.append(line).push_back('\n');
        return true;
    });
    return out;
}

}  // namespace core

namespace core::MovimDeiForm {
namespace {

constexpr int kSignCode[3] = {1, 2, 4};  // SignBits of 1, X, 2
constexpr int kCycle = 13;               // groups run cyclically over thirteen matches
// Percentages are clamped so that a product of five stays exact in 128 bits.
constexpr long long kPercentLimit = 1LL << 24;

long long Clamp(long long v) { return std::clamp(v, -kPercentLimit, kPercentLimit); }

}  // namespace

PicchettoRankTable ComputePicchettoRanks(std::span<const MatchPercentages> percentages) {
    PicchettoRankTable ranks{};
    const int matches = static_cast<int>(std::min<std::size_t>(percentages.size(), paths::kMaxMatchCount));
    std::vector<int> entries(static_cast<std::size_t>(3 * matches));
    std::iota(entries.begin(), entries.end(), 0);  // entry e: match e / 3, sign e % 3
    auto value = [&](int e) { return percentages[e / 3][e % 3]; };
    std::stable_sort(entries.begin(), entries.end(), [&](int a, int b) {
        if (value(a) != value(b)) return value(a) > value(b);
        if (a % 3 != b % 3) return a % 3 < b % 3;
        return a / 3 < b / 3;
    });
    for (std::size_t position = 0; position < entries.size(); ++position)
        ranks[static_cast<std::size_t>(entries[position]) + 1] = static_cast<uint8_t>(position + 1);
    return ranks;
}

std::array<int, 3> SignOrder(const MatchPercentages& match) {
    std::array<int, 3> order{0, 1, 2};
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return match[a] > match[b]; });
    return {kSignCode[order[0]], kSignCode[order[1]], kSignCode[order[2]]};
}

std::vector<int> RankedGroupCodes(std::span<const MatchPercentages> matches) {
    const int n = static_cast<int>(matches.size());
    int combinations = 1;
    for (int i = 0; i < n; ++i) combinations *= 3;
    struct Combination {
        int code;
        __int128 value;
    };
    std::vector<Combination> all;
    all.reserve(static_cast<std::size_t>(combinations));
    // Code order: first sign slowest, each sign in the order 1, X, 2.
    for (int c = 0; c < combinations; ++c) {
        int rest = c, code = 0;
        __int128 product = 1;
        std::array<int, 5> signs{};
        for (int i = n - 1; i >= 0; --i) {
            signs[i] = rest % 3;
            rest /= 3;
        }
        for (int i = 0; i < n; ++i) {
            code = code * 10 + kSignCode[signs[i]];
            product *= Clamp(matches[i][signs[i]]);
        }
        all.push_back({code, product});
    }
    std::stable_sort(all.begin(), all.end(), [](const Combination& a, const Combination& b) { return a.value > b.value; });
    std::vector<int> codes;
    codes.reserve(all.size());
    for (const auto& c : all) codes.push_back(c.code);
    return codes;
}

std::array<int, 3> TripleGroupMatches(int group) {
    return {group, group % kCycle + 1, (group + 1) % kCycle + 1};
}

std::array<int, 4> QuadrupleGroupMatches(int group) {
    return {group, group % kCycle + 1, (group + 1) % kCycle + 1, (group + 2) % kCycle + 1};
}

ExtraBlock TerExtraBlock(int matchCount) {
    switch (matchCount) {
        case 14: return ExtraBlock::Five10;
        case 13: return ExtraBlock::Quadruple10;
        // The fourth Futuro group of 12 matches is matches 10 to 12: one more triple block.
        case 12: return ExtraBlock::Triple10;
        case 10: return ExtraBlock::Quadruple7;
        default: return ExtraBlock::None;
    }
}

int TerLineCount(int matchCount) {
    switch (TerExtraBlock(matchCount)) {
        case ExtraBlock::Five10: return 120 + 243;
        case ExtraBlock::Quadruple10:
        case ExtraBlock::Quadruple7: return 120 + 81;
        case ExtraBlock::Triple10: return 120 + 27;
        case ExtraBlock::None: break;
    }
    return 120;
}

RankFiles BuildRankFileLines(std::span<const MatchPercentages, paths::kMaxMatchCount> percentages, int matchCount) {
    RankFiles files;
    auto group = [&](auto matchNumbers) {
        std::vector<MatchPercentages> selected;
        for (int m : matchNumbers) selected.push_back(percentages[static_cast<std::size_t>(m - 1)]);
        return RankedGroupCodes(selected);
    };
    auto append = [](std::vector<int>& to, const std::vector<int>& from) { to.insert(to.end(), from.begin(), from.end()); };

    // The sign order covers matches 1 to 13 at every count: every reader takes 39 values from here.
    for (int m = 0; m < kCycle; ++m) append(files.Ter, [&] {
        const auto order = SignOrder(percentages[static_cast<std::size_t>(m)]);
        return std::vector<int>(order.begin(), order.end());
    }());
    std::vector<std::vector<int>> triples, quadruples;
    // At 14 matches the groups run round all fourteen, one more of each size, as the test of the
    // triples and quadruples reads them; below, round thirteen.
    const int cycle = matchCount == paths::kMaxMatchCount ? paths::kMaxMatchCount : kCycle;
    auto around = [cycle](int g, int j) { return (g - 1 + j) % cycle + 1; };
    for (int g = 1; g <= cycle; ++g) triples.push_back(group(std::array<int, 3>{around(g, 0), around(g, 1), around(g, 2)}));
    for (int g = 1; g <= cycle; ++g)
        quadruples.push_back(group(std::array<int, 4>{around(g, 0), around(g, 1), around(g, 2), around(g, 3)}));
    for (int g : {1, 4, 7}) append(files.Ter, triples[static_cast<std::size_t>(g - 1)]);
    for (const auto& t : triples) append(files.Terf3, t);
    for (const auto& q : quadruples) append(files.Terf4, q);
    switch (TerExtraBlock(matchCount)) {
        case ExtraBlock::Quadruple10: append(files.Ter, quadruples[9]); break;
        case ExtraBlock::Quadruple7: append(files.Ter, quadruples[6]); break;
        case ExtraBlock::Triple10: append(files.Ter, group(std::array<int, 3>{10, 11, 12})); break;
        case ExtraBlock::Five10: append(files.Ter, group(std::array<int, 5>{10, 11, 12, 13, 14})); break;
        case ExtraBlock::None: break;
    }
    return files;
}

bool BuildPicchettoRankFiles(const std::filesystem::path& dataFolder,
                             std::span<const MatchPercentages, paths::kMaxMatchCount> percentages, int matchCount,
                             std::string* error) {
    const auto lines = BuildRankFileLines(percentages, matchCount);
    auto save = [&](std::string_view name, const std::vector<int>& values) {
        text::FileWriter out;
        for (int v : values) out.Num(v);
        return files::WriteAtomicMakingFolder(paths::Resolve(dataFolder, name), out.Bytes(), error);
    };
    if (save("ter.ter", lines.Ter) && save("terf3.ter", lines.Terf3) && save("terf4.ter", lines.Terf4)) return true;
    // Files of another picchetto, or one part old and part new, would rank every later run silently
    // by percentages no longer in play. Gone, they are what a missing file is to every reader: a run
    // stops with its picchetto message, the start builds them again. They are built from the
    // picchetto file alone, so nothing of the user's goes with them.
    std::error_code ec;
    for (const char* name : {"ter.ter", "terf3.ter", "terf4.ter"}) {
        const auto path = paths::Resolve(dataFolder, name);
        const auto gone = files::Remove(path);
        if (!gone && std::filesystem::is_regular_file(path, ec) && error)
            *error += "; " + std::string(name) + " del picchetto precedente non eliminato: " + gone.Reason();
    }
    return false;
}

}  // namespace core::MovimDeiForm
