#include "core/analysis/OutcomeScores.h"

#include <algorithm>
#include <vector>

namespace core::analysis {

namespace {

constexpr std::size_t U(int v) { return static_cast<std::size_t>(v); }

// The count table is dense over every sign state of every match; past this many cells (a system
// whose columns leave their forecast at many matches) the plain walk serves instead.
constexpr int64_t kDenseCellLimit = int64_t{1} << 25;
// Outcomes of one block: the histogram planes of a block stay within a few tens of megabytes, and
// never above this many counts where "other" signs widen the blocks.
constexpr int kInnerMatchesMost = 12;
constexpr int64_t kPlaneCellLimit = int64_t{1} << 25;

bool Valid(const OutcomeSpace& space, const SystemColumnStore& columns, int32_t columnCount) {
    return space.N >= kMinMatches && space.N <= kMaxMatches && space.Total > 0 && columnCount >= 0 &&
           static_cast<std::size_t>(columnCount) <= columns.Count();
}

// Steps the digits of an odometer (last digit fastest); false when it wraps round.
bool Advance(std::span<int> digits, std::span<const int> radix) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (++digits[i] < radix[i]) return true;
        digits[i] = 0;
    }
    return false;
}

}  // namespace

OutcomeSpace CoveredOutcomes(std::span<const ForecastCode> forecast, int matchCount) {
    OutcomeSpace space;
    space.N = matchCount;
    if (matchCount < 1 || matchCount > kMaxMatches || forecast.size() < U(matchCount)) {
        space.Total = 0;
        return space;
    }
    space.Total = 1;
    for (int m = 0; m < matchCount; ++m) {
        auto& signs = space.Signs[U(m)];
        int& count = space.SignCount[U(m)];
        switch (forecast[U(m)]) {
            case ForecastCode::Triple: signs = {1, 2, 4}; count = 3; break;
            case ForecastCode::One: signs = {1, 0, 0}; count = 1; break;
            case ForecastCode::Draw: signs = {2, 0, 0}; count = 1; break;
            case ForecastCode::Two: signs = {4, 0, 0}; count = 1; break;
            case ForecastCode::OneDraw: signs = {1, 2, 0}; count = 2; break;
            case ForecastCode::OneTwo: signs = {1, 4, 0}; count = 2; break;
            case ForecastCode::DrawTwo: signs = {2, 4, 0}; count = 2; break;
            default: count = 0; break;
        }
        space.Total *= count;
    }
    return space;
}

WalkEnd ScoreOutcomesLiteral(const OutcomeSpace& space, const SystemColumnStore& columns, int32_t columnCount,
                             const HistogramVisitor& visit) {
    if (!Valid(space, columns, columnCount)) return WalkEnd::Failed;
    const int n = space.N;
    std::array<int, kMaxMatches> digit{};
    std::span<int> digits(digit.data(), U(n));
    std::span<const int> radix(space.SignCount.data(), U(n));
    do {
        ScoreHistogram h{};
        for (int32_t c = 1; c <= columnCount; ++c) {
            int score = 0;
            for (int m = 1; m <= n; ++m)
                if (columns.at(m, static_cast<std::size_t>(c)) == space.Signs[U(m - 1)][U(digit[U(m - 1)])]) ++score;
            ++h[U(score)];
        }
        if (!visit(h)) return WalkEnd::Stopped;
    } while (Advance(digits, radix));
    return WalkEnd::Completed;
}

WalkEnd ScoreOutcomes(const OutcomeSpace& space, const SystemColumnStore& columns, int32_t columnCount,
                      const HistogramVisitor& visit, const StepFn& between) {
    const auto goOn = [&] { return !between || between(); };
    if (!Valid(space, columns, columnCount)) return WalkEnd::Failed;
    const int n = space.N;

    // The state of each packed sign field (0 none, 1 "1", 2 "X", 3 "2") at each match: the index of
    // the sign among the outcome signs, or `kind` (other) for a sign that never scores there.
    std::array<std::array<uint8_t, 4>, kMaxMatches> stateOf{};
    std::array<int, kMaxMatches> kinds{};   // outcome signs of each match
    std::array<int, kMaxMatches> states{};  // slots of each match in the count table
    for (int m = 0; m < n; ++m) {
        kinds[U(m)] = space.SignCount[U(m)];
        for (uint32_t field = 0; field < 4; ++field) stateOf[U(m)][field] = static_cast<uint8_t>(kinds[U(m)]);
        for (int j = 0; j < kinds[U(m)]; ++j)
            stateOf[U(m)][SystemColumnStore::PackSign(space.Signs[U(m)][U(j)])] = static_cast<uint8_t>(j);
        states[U(m)] = kinds[U(m)];
    }
    int32_t seen = 0;
    columns.ForEach([&](std::size_t, uint32_t packed) {
        if (seen++ >= columnCount) return;
        for (int m = 0; m < n; ++m)
            if (stateOf[U(m)][(packed >> (2 * m)) & 3u] == kinds[U(m)]) states[U(m)] = kinds[U(m)] + 1;
    });
    int64_t cells = 1;
    for (int m = 0; m < n; ++m) cells *= states[U(m)];
    if (cells > kDenseCellLimit) return ScoreOutcomesLiteral(space, columns, columnCount, visit);

    // The count table: columns by their state at every match, match 1 the most significant.
    std::array<int64_t, kMaxMatches + 1> stride{};
    stride[U(n)] = 1;
    for (int m = n - 1; m >= 0; --m) stride[U(m)] = stride[U(m + 1)] * states[U(m)];
    std::vector<uint32_t> table(static_cast<std::size_t>(cells), 0);
    seen = 0;
    columns.ForEach([&](std::size_t, uint32_t packed) {
        if (seen++ >= columnCount) return;
        int64_t index = 0;
        for (int m = 0; m < n; ++m) index += stateOf[U(m)][(packed >> (2 * m)) & 3u] * stride[U(m + 1)];
        ++table[static_cast<std::size_t>(index)];
    });
    if (!goOn()) return WalkEnd::Stopped;

    // The leading matches split the outcomes into blocks; each block is built from the whole table
    // for its leading signs, then turned match by match over the rest.
    int outer = std::max(0, n - kInnerMatchesMost);
    while (outer < n - 1 && stride[U(outer)] * (n + 1) > kPlaneCellLimit) ++outer;
    const int64_t innerCells = stride[U(outer)];
    const std::size_t planeSize = static_cast<std::size_t>(innerCells);
    // Histogram planes of the block, score-major: plane d holds, for every inner state, the columns
    // that score d on the block's outcome so far.
    std::vector<uint32_t> planes(planeSize * U(n + 1));
    auto plane = [&](int d) { return planes.data() + planeSize * U(d); };

    std::array<int, kMaxMatches> outerSign{};
    std::span<int> outerDigits(outerSign.data(), U(outer));
    std::span<const int> outerKinds(kinds.data(), U(outer));
    std::array<int, kMaxMatches> outerState{};
    std::span<int> outerStates(outerState.data(), U(outer));
    std::span<const int> outerRadix(states.data(), U(outer));
    ScoreHistogram h{};
    do {
        std::fill(planes.begin(), planes.end(), 0u);
        std::fill(outerState.begin(), outerState.end(), 0);
        const uint32_t* source = table.data();
        do {
            int d = 0;
            for (int m = 0; m < outer; ++m) d += outerState[U(m)] == outerSign[U(m)];
            uint32_t* target = plane(d);
            for (std::size_t i = 0; i < planeSize; ++i) target[i] += source[i];
            source += planeSize;
        } while (Advance(outerStates, outerRadix));
        if (!goOn()) return WalkEnd::Stopped;

        int top = outer;  // the highest score any plane may hold so far
        for (int m = outer; m < n; ++m) {
            const std::size_t step = static_cast<std::size_t>(stride[U(m + 1)]);
            const int slots = states[U(m)];
            const int signs = kinds[U(m)];
            const std::size_t span = step * U(slots);
            // Sign j of match m: a column gains a point where its state is j. With t the columns of
            // every state, the new count at score d is t[d] + a_j[d - 1] - a_j[d]; descending planes
            // read the old d - 1 before it is rewritten.
            for (int d = std::min(n, top + 1); d >= 0; --d) {
                uint32_t* p = plane(d);
                const uint32_t* below = d > 0 ? plane(d - 1) : nullptr;
                if (slots == 3 && signs == 3 && below) {
                    // A triple, no column off its signs: the common case, in loops the compiler can widen.
                    for (std::size_t base = 0; base < planeSize; base += span) {
                        uint32_t* __restrict a0 = p + base;
                        uint32_t* __restrict a1 = a0 + step;
                        uint32_t* __restrict a2 = a1 + step;
                        const uint32_t* __restrict b0 = below + base;
                        const uint32_t* __restrict b1 = b0 + step;
                        const uint32_t* __restrict b2 = b1 + step;
                        for (std::size_t e = 0; e < step; ++e) {
                            const uint32_t t = a0[e] + a1[e] + a2[e];
                            a0[e] = t + b0[e] - a0[e];
                            a1[e] = t + b1[e] - a1[e];
                            a2[e] = t + b2[e] - a2[e];
                        }
                    }
                    continue;
                }
                for (std::size_t base = 0; base < planeSize; base += span) {
                    for (std::size_t e = 0; e < step; ++e) {
                        uint32_t t = 0;
                        for (int j = 0; j < slots; ++j) t += p[base + U(j) * step + e];
                        for (int j = 0; j < signs; ++j) {
                            const std::size_t at = base + U(j) * step + e;
                            p[at] = t + (below ? below[at] : 0u) - p[at];
                        }
                    }
                }
            }
            ++top;
            if (!goOn()) return WalkEnd::Stopped;
        }

        // The block's outcomes in walk order; an "other" slot holds no outcome.
        std::array<int, kMaxMatches> innerSign{};
        std::span<int> innerDigits(innerSign.data(), U(n - outer));
        std::span<const int> innerKinds(kinds.data() + outer, U(n - outer));
        do {
            std::size_t at = 0;
            for (int m = outer; m < n; ++m) at += U(innerSign[U(m - outer)]) * static_cast<std::size_t>(stride[U(m + 1)]);
            for (int d = 0; d <= n; ++d) h[U(d)] = static_cast<int32_t>(plane(d)[at]);
            if (!visit(h)) return WalkEnd::Stopped;
        } while (Advance(innerDigits, innerKinds));
    } while (Advance(outerDigits, outerKinds));
    return WalkEnd::Completed;
}

}  // namespace core::analysis
