// The plain reduction walks: one sign byte a match, every distance counted position by position,
// every covered column found by looking at all of them. Slow and obviously right; the fast forms in
// SwiluppoRid.cpp are held to them.
#include <array>
#include <vector>

#include "core/shop/ReductionSupport.h"
#include "core/system/SystemColumnStore.h"

namespace core::SwiluppoRid {
namespace {

using Row = std::array<int, 16>;  // [0] weight, [1..14] SignBits, [15] spare

// Number of matches, among the first n, on which the two rows differ. A column covers another when
// this is below the expansion mode, so with mode 2 one differing match is still covered.
int RowDistance(const Row& a, const Row& b, int n) {
    int d = 0;
    for (int p = 1; p <= n; ++p) d += a[static_cast<std::size_t>(p)] != b[static_cast<std::size_t>(p)];
    return d;
}

Row RowOf(uint32_t packed) {
    Row r{};
    for (int p = 1; p <= 14; ++p) r[static_cast<std::size_t>(p)] = SystemColumnStore::UnpackSign(packed, p);
    return r;
}

// Two bits a match, match 1 lowest. The weight in [0] and the spare in [15] are left out, so rows
// that differ only in their bookkeeping pack to the same column.
uint32_t PackRow(const Row& r, int n) {
    uint32_t v = 0;
    for (int p = 1; p <= n; ++p) v |= SystemColumnStore::PackSign(static_cast<uint8_t>(r[static_cast<std::size_t>(p)])) << (2 * (p - 1));
    return v;
}

void Count(ReductionStatistics& st, const Row& c, int n) { detail::Count(st, PackRow(c, n), n); }

using detail::Show;
using detail::Stopping;
using detail::YieldTo;

}  // namespace

// Walks the input in order and gathers uncovered columns into a batch of up to 2000. A full batch
// is weighed, then the heaviest rows are chosen one after another, each removing what it covers
// from the batch and from the input still ahead. What remains in the batch is topped up by the
// scan, and the last batch is worked to its end.
ReductionResult ReferenceReduceInBatches(std::span<const uint32_t> columns, const ReductionSettings& st, const ReductionHooks& hooks) {
    ReductionResult out;
    const int n = st.MatchCount;
    const int mode = st.ExpansionMode;
    const int32_t total = static_cast<int32_t>(columns.size());
    // Rows count from 1. A real sign is 1, 2 or 4, so a 0 in [1] is free to mark a column as
    // already covered.
    std::vector<Row> sys(columns.size() + 1);
    for (int32_t i = 1; i <= total; ++i) sys[static_cast<std::size_t>(i)] = RowOf(columns[static_cast<std::size_t>(i - 1)]);
    int32_t input = total;
    const bool partial = st.CoveragePercent < 100;
    const int32_t target = partial ? CoverageTarget(columns.size(), st.CoveragePercent) : 0;
    int32_t& covered = out.CoveredCount;
    std::vector<Row> batch(2002);
    int batchCount = 0;
    Show(hooks, covered, 0);

    auto select = [&](int32_t next) {
        int choices = 0;
        for (;;) {
            if (batchCount == 0) return;
            // The strict comparison lets the first of equally heavy rows win. The choice among
            // equals shapes everything chosen afterwards, so the order of the batch is part of the
            // result.
            int best = 1;
            for (int r = 2; r <= batchCount; ++r)
                if (batch[static_cast<std::size_t>(r)][0] > batch[static_cast<std::size_t>(best)][0]) best = r;
            if (batch[static_cast<std::size_t>(best)][0] == 0) return;
            int now = 0;
            for (int r = 1; r <= batchCount; ++r) now += RowDistance(batch[static_cast<std::size_t>(best)], batch[static_cast<std::size_t>(r)], n) < mode;
            // Rows only leave the batch while choosing, so an old weight can be too high but never
            // too low. If the top row weighed 9 and now covers 5, it is lowered to 5 and a row of
            // 7 gets its turn; a row whose recount equals its weight really is the heaviest.
            if (now < batch[static_cast<std::size_t>(best)][0]) {
                batch[static_cast<std::size_t>(best)][0] = now;
                continue;
            }
            // A copy, because the removal below overwrites the batch slot the row came from.
            const Row chosen = batch[static_cast<std::size_t>(best)];
            out.Chosen.push_back(PackRow(chosen, n));
            if (st.CollectStatistics) Count(out.Statistics, chosen, n);
            for (int r = 1; r <= batchCount;) {
                if (RowDistance(chosen, batch[static_cast<std::size_t>(r)], n) < mode) {
                    // The last row fills the gap and r stays put, so the moved row is tested as
                    // well.
                    batch[static_cast<std::size_t>(r)] = batch[static_cast<std::size_t>(batchCount)];
                    --batchCount;
                    ++covered;
                } else {
                    ++r;
                }
            }
            for (int32_t j = next; j <= input; ++j) {
                Row& col = sys[static_cast<std::size_t>(j)];
                // Columns marked earlier are passed over, or they would be counted as covered
                // twice.
                if (col[1] != 0 && RowDistance(chosen, col, n) < mode) {
                    col[1] = 0;
                    ++covered;
                }
            }
            if (partial && covered >= target) return;
            // With a long input the choosing pauses once 1000 or fewer rows are left, so that the
            // scan can refill the batch and later choices compare more candidates.
            if (input > 2000 && batchCount < 1001) return;
            if (++choices % 21 == 0) {
                YieldTo(hooks);
                if (Stopping(hooks)) return;
            }
            if (batchCount == 0) return;
        }
    };
    auto weigh = [&](int32_t next) {
        // Each row covers itself, hence the start at 1. Every pair is compared once and credited
        // to both rows, since distance is symmetric.
        for (int r = 1; r <= batchCount; ++r) batch[static_cast<std::size_t>(r)][0] = 1;
        for (int r = 1; r <= batchCount; ++r)
            for (int s = r + 1; s <= batchCount; ++s)
                if (RowDistance(batch[static_cast<std::size_t>(r)], batch[static_cast<std::size_t>(s)], n) < mode) {
                    ++batch[static_cast<std::size_t>(r)][0];
                    ++batch[static_cast<std::size_t>(s)][0];
                }
        select(next);
    };

    bool broken = false;
    for (int32_t i = 1; i <= total; ++i) {
        if (sys[static_cast<std::size_t>(i)][1] == 0) continue;
        ++batchCount;
        batch[static_cast<std::size_t>(batchCount)] = sys[static_cast<std::size_t>(i)];
        if (batchCount == 2000) {
            weigh(i + 1);
            if ((partial && covered >= target) || Stopping(hooks)) {
                broken = true;
                break;
            }
            Show(hooks, covered, static_cast<int32_t>(out.Chosen.size()), true);
            YieldTo(hooks);
        }
    }
    if (!broken) {
        // No input lies ahead any more. Zero empties the walk over later columns and also lifts
        // the pause at 1000 rows, which would otherwise leave the last batch partly uncovered.
        input = 0;
        if (batchCount > 0) weigh(1);
    }
    YieldTo(hooks);
    out.Stopped = Stopping(hooks);
    return out;
}

// Lowers a threshold stage by stage and accepts a column only if it gains at least that many
// neighbours. The column accepted is a candidate with one sign replaced, so it need not be one of
// the input columns. Columns 1 to `uncovered` are those still open; covered ones are swapped out
// behind them.
ReductionResult ReferenceReduceOptimised(std::span<const uint32_t> columns, const ReductionSettings& st, const ReductionHooks& hooks) {
    ReductionResult out;
    const int n = st.MatchCount;
    const int mode = st.ExpansionMode;
    const int startValue = mode == 2 ? 28 : 254;
    // A neighbour differing on 2 matches is not covered with mode 2, but once the candidate takes
    // over its sign on one of them the distance is 1 and it is.
    const int reach = mode;  // the neighbourhood reaches one step beyond the coverage
    const bool partial = st.CoveragePercent < 100;
    const int32_t target = partial ? CoverageTarget(columns.size(), st.CoveragePercent) : 0;
    int32_t& covered = out.CoveredCount;
    int32_t uncovered = static_cast<int32_t>(columns.size());
    std::vector<Row> sys(columns.size() + 1);
    for (int32_t i = 1; i <= uncovered; ++i) {
        sys[static_cast<std::size_t>(i)] = RowOf(columns[static_cast<std::size_t>(i - 1)]);
        // [15] is an upper limit on a column's worth. It starts above the first threshold, so each
        // column is examined at least once.
        sys[static_cast<std::size_t>(i)][15] = startValue;
    }
    int32_t reduced = 0;
    int threshold = startValue;
    int rejections = 0, tick = 0;
    bool examined = false;
    auto chosenCount = [&] { return static_cast<int32_t>(out.Chosen.size()); };
    Show(hooks, covered, reduced);

    for (;;) {  // stage
        reduced = chosenCount();
        Show(hooks, covered, reduced);
        if (--threshold < 1) break;
        bool nextStage = false;
        while (!nextStage) {  // pass start
            if (Stopping(hooks)) {
                out.Stopped = true;
                return out;
            }
            int32_t f = 1;
            bool accepted = false;
            while (!accepted) {
                while (f <= uncovered && sys[static_cast<std::size_t>(f)][15] <= threshold) ++f;
                if (f > uncovered) {
                    // A stage ends only after a whole sweep that found nothing to examine.
                    // Rejections can lower the threshold in mid-sweep, and columns skipped before
                    // that may qualify now.
                    if (examined) {
                        examined = false;
                        f = 1;
                        continue;
                    }
                    nextStage = true;
                    break;
                }
                examined = true;
                Row cand = sys[static_cast<std::size_t>(f)];
                // Indexed by match and then by the sign value itself, 1, 2 or 4: how many open
                // neighbours carry that sign where the candidate has another.
                int counts[15][5] = {};
                for (int32_t i = 1; i <= uncovered; ++i) {
                    const Row& nb = sys[static_cast<std::size_t>(i)];
                    if (RowDistance(cand, nb, n) > reach) continue;
                    for (int p = 1; p <= n; ++p)
                        if (nb[static_cast<std::size_t>(p)] != cand[static_cast<std::size_t>(p)]) ++counts[p][nb[static_cast<std::size_t>(p)]];
                }
                int best[5] = {}, place[5] = {};
                for (int s : {1, 2, 4}) {
                    // With >= the last match wins a tie, and a place is set even when all counts
                    // are 0.
                    for (int p = 1; p <= n; ++p)
                        if (counts[p][s] >= best[s]) best[s] = counts[p][s], place[s] = p;
                }
                // Ties go to sign 1, then 2, then 4: counts of 5, 5, 3 give sign 1, and 4, 6, 6
                // give sign 2.
                const int winner = best[1] >= best[2] && best[1] >= best[4] ? 1 : (best[2] > best[1] && best[2] >= best[4] ? 2 : 4);
                if (best[winner] >= threshold) {
                    cand[static_cast<std::size_t>(place[winner])] = winner;
                    out.Chosen.push_back(PackRow(cand, n));
                    if (st.CollectStatistics) Count(out.Statistics, cand, n);
                    rejections = 0;
                    for (int32_t i = 1; i <= uncovered;) {
                        if (RowDistance(cand, sys[static_cast<std::size_t>(i)], n) < mode) {
                            sys[static_cast<std::size_t>(i)] = sys[static_cast<std::size_t>(uncovered)];
                            sys[static_cast<std::size_t>(uncovered)][1] = 0;
                            --uncovered;
                            ++covered;
                        } else {
                            ++i;
                        }
                    }
                    if (partial && covered >= target) return out;
                    if (++tick > 50) {
                        reduced = chosenCount();
                        Show(hooks, covered, reduced, true);
                        tick = 0;
                        if (Stopping(hooks)) {
                            out.Stopped = true;
                            return out;
                        }
                    }
                    accepted = true;
                } else {
                    // Open neighbours only become fewer, so this worth cannot rise. A best of 12
                    // stores 13, which keeps the column out until the threshold has come down to
                    // 12.
                    sys[static_cast<std::size_t>(f)][15] = best[winner] + 1;
                    // Above 6, the fourth rejection since the last acceptance lowers the threshold
                    // at once instead of waiting for the stage to end.
                    if (threshold > 6 && ++rejections == 4) {
                        YieldTo(hooks);
                        if (Stopping(hooks)) {
                            out.Stopped = true;
                            return out;
                        }
                        rejections = 0;
                        --threshold;
                    }
                    ++f;
                }
            }
        }
    }
    // After the stage at threshold 1 no remaining column has a differing open neighbour within
    // reach, so each one is taken as it is.
    for (int32_t j = 1; j <= uncovered; ++j) {
        const Row& col = sys[static_cast<std::size_t>(j)];
        ++covered;
        out.Chosen.push_back(PackRow(col, n));
        if (st.CollectStatistics) Count(out.Statistics, col, n);
        if (partial && covered >= target) break;
    }
    return out;
}

}  // namespace core::SwiluppoRid
