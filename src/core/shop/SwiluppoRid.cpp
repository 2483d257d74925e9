// The fast reduction walks. Where the plain walk compares a column with every other one, these
// enumerate the columns within the distance (the Hamming ball: at 14 matches and one error, at most
// 29 columns) and look each up in a table of the expanded columns indexed by their signs; where the
// ball would be larger than the columns it is searched for, they compare packed columns directly. Removals are replayed in
// the plain walk's order (a covered row is overwritten by the last one, which is examined in its
// turn), and the greatest weight and the next candidate come from a max tree that keeps the plain
// walk's ties: the lowest row among equal weights, the first row above the threshold.
#include "core/shop/SwiluppoRid.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/app/Text.h"
#include "core/shop/ReductionSupport.h"

namespace core::SwiluppoRid {
namespace {

using detail::Count;
using detail::Show;
using detail::Stopping;
using detail::YieldTo;

// The columns' own sign space: at each match only the signs some column has there, numbered in
// mixed radix, so a column's place in one flat table is found without hashing and a neighbour's place
// follows from its one changed match. Built once per run.
class ColumnSpace {
public:
    // False when a column repeats or lacks a sign at a match in play: then the walks that assume one
    // number a column cannot serve.
    bool Build(std::span<const uint32_t> columns, int n) {
        n_ = n;
        std::array<uint32_t, 14> present{};
        for (uint32_t c : columns)
            for (int p = 0; p < n; ++p) present[static_cast<std::size_t>(p)] |= 1u << ((c >> (2 * p)) & 3u);
        std::size_t size = 1;
        for (int p = 0; p < n; ++p) {
            const auto pp = static_cast<std::size_t>(p);
            if (present[pp] & 1u) return false;  // a match without a sign
            stride_[pp] = static_cast<int64_t>(size);
            count_[pp] = 0;
            for (uint32_t s = 1; s <= 3; ++s)
                if (present[pp] & (1u << s)) {
                    digit_[pp][s] = count_[pp];
                    signs_[pp][static_cast<std::size_t>(count_[pp]++)] = s;
                }
            size *= static_cast<std::size_t>(count_[pp]);
        }
        ids_.assign(size, 0);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            int32_t& slot = ids_[static_cast<std::size_t>(IndexOf(columns[i]))];
            if (slot != 0) return false;
            slot = static_cast<int32_t>(i + 1);
        }
        return true;
    }
    int64_t IndexOf(uint32_t packed) const {
        int64_t index = 0;
        for (int p = 0; p < n_; ++p) index += digit_[static_cast<std::size_t>(p)][(packed >> (2 * p)) & 3u] * stride_[static_cast<std::size_t>(p)];
        return index;
    }
    // Columns within `radius` changed signs of a column of the space (itself included, when it is
    // one of them), each as f(packed, number).
    template <class F> void ForBall(uint32_t v, int radius, F&& f) const {
        const int64_t index = IndexOf(v);
        if (const int32_t id = ids_[static_cast<std::size_t>(index)]) f(v, id);
        if (radius > 0) Neighbours(v, index, 0, radius, f);
    }
    // Columns within `radius` of one column, counted over the signs the space holds.
    long long BallSize(int radius) const {
        std::array<long long, 16> poly{};
        poly[0] = 1;
        for (int p = 0; p < n_; ++p)
            for (int k = std::min(radius, p + 1); k >= 1; --k) poly[static_cast<std::size_t>(k)] += poly[static_cast<std::size_t>(k - 1)] * (count_[static_cast<std::size_t>(p)] - 1);
        long long total = 0;
        for (int k = 0; k <= radius && k < 16; ++k) total += poly[static_cast<std::size_t>(k)];
        return total;
    }

    std::size_t Size() const { return ids_.size(); }
    int32_t IdAt(int64_t index) const { return ids_[static_cast<std::size_t>(index)]; }
    // Every point of the space within one changed sign of `index`, itself included, columns or not.
    template <class F> void ForPointsWithinOne(int64_t index, uint32_t v, F&& f) const {
        f(index);
        for (int p = 0; p < n_; ++p) {
            const auto pp = static_cast<std::size_t>(p);
            const int64_t base = index - digit_[pp][(v >> (2 * p)) & 3u] * stride_[pp];
            for (int k = 0; k < count_[pp]; ++k) {
                const int64_t wi = base + k * stride_[pp];
                if (wi != index) f(wi);
            }
        }
    }
    // For each match p and each other sign s the space holds there, f(p, s, index of the column
    // with s at p, the indices of that column with the match's remaining signs).
    template <class F> void ForSignChanges(int64_t index, uint32_t v, F&& f) const {
        for (int p = 0; p < n_; ++p) {
            const auto pp = static_cast<std::size_t>(p);
            if (count_[pp] < 2) continue;
            const uint32_t own = (v >> (2 * p)) & 3u;
            const int64_t base = index - digit_[pp][own] * stride_[pp];
            for (int k = 0; k < count_[pp]; ++k) {
                const uint32_t s = signs_[pp][static_cast<std::size_t>(k)];
                if (s == own) continue;
                f(p, s, base + k * stride_[pp], base, stride_[pp], count_[pp], k);
            }
        }
    }

private:
    template <class F> void Neighbours(uint32_t v, int64_t index, int from, int radius, F& f) const {
        for (int p = from; p < n_; ++p) {
            const auto pp = static_cast<std::size_t>(p);
            if (count_[pp] < 2) continue;
            const int shift = 2 * p;
            const uint32_t own = (v >> shift) & 3u;
            const uint32_t cleared = v & ~(3u << shift);
            const int64_t base = index - digit_[pp][own] * stride_[pp];
            for (int k = 0; k < count_[pp]; ++k) {
                const uint32_t s = signs_[pp][static_cast<std::size_t>(k)];
                if (s == own) continue;
                const uint32_t w = cleared | (s << shift);
                const int64_t wi = base + k * stride_[pp];
                if (const int32_t id = ids_[static_cast<std::size_t>(wi)]) f(w, id);
                if (radius > 1) Neighbours(w, wi, p + 1, radius - 1, f);
            }
        }
    }
    int n_ = 0;
    std::array<int64_t, 14> stride_{};
    std::array<std::array<int64_t, 4>, 14> digit_{};
    std::array<std::array<uint32_t, 3>, 14> signs_{};
    std::array<int, 14> count_{};
    std::vector<int32_t> ids_;
};

// Differing matches of two packed columns. Counted by hand: without a popcount instruction among
// the build's targets the library's count is a call.
int Distance(uint32_t a, uint32_t b) {
    const uint32_t x = a ^ b;
    uint32_t d = (x | (x >> 1)) & 0x05555555u;  // one bit a differing match, at even places
    d = (d & 0x33333333u) + ((d >> 2) & 0x33333333u);
    d = (d + (d >> 4)) & 0x0F0F0F0Fu;
    return static_cast<int>((d * 0x01010101u) >> 24);
}

// Max over positions 1..n, for the greatest weight (lowest position among equals) and the first
// position from f on whose weight passes a threshold.
class MaxTree {
public:
    void Reset(int n) {
        size_ = 1;
        while (size_ < n + 1) size_ <<= 1;
        tree_.assign(2 * static_cast<std::size_t>(size_), -1);
    }
    void Set(int i, int value) {
        std::size_t k = static_cast<std::size_t>(size_ + i);
        tree_[k] = value;
        for (k >>= 1; k >= 1; k >>= 1) tree_[k] = std::max(tree_[2 * k], tree_[2 * k + 1]);
    }
    // Many values at once: Put each, then Rebuild.
    void Put(int i, int value) { tree_[static_cast<std::size_t>(size_ + i)] = value; }
    void Rebuild() {
        for (std::size_t k = static_cast<std::size_t>(size_) - 1; k >= 1; --k) tree_[k] = std::max(tree_[2 * k], tree_[2 * k + 1]);
    }
    int Get(int i) const { return tree_[static_cast<std::size_t>(size_ + i)]; }
    // The lowest position holding the greatest value, 0 when every value is below 0.
    int ArgMax() const {
        if (tree_[1] < 0) return 0;
        std::size_t k = 1;
        while (k < static_cast<std::size_t>(size_)) k = tree_[2 * k] == tree_[k] ? 2 * k : 2 * k + 1;
        return static_cast<int>(k) - size_;
    }
    // The first position from `from` on whose value is above `threshold`, 0 when none.
    int FirstAbove(int from, int threshold) const { return Descend(1, 0, size_, from, threshold); }

private:
    int Descend(std::size_t k, int lo, int hi, int from, int threshold) const {
        if (hi <= from || tree_[k] <= threshold) return 0;
        if (hi - lo == 1) return lo;
        const int mid = (lo + hi) / 2;
        if (const int left = Descend(2 * k, lo, mid, from, threshold)) return left;
        return Descend(2 * k + 1, mid, hi, from, threshold);
    }
    int size_ = 1;
    std::vector<int> tree_;
};

// The fast walks serve packed columns that are all different and hold a sign at every match in
// play; anything else (only a damaged column file gives it) goes to the plain walk.
bool FitsFastWalk(std::span<const uint32_t> columns, int n, ColumnSpace& space) {
    const uint32_t inPlay = n >= 16 ? 0xFFFFFFFFu : (1u << (2 * n)) - 1u;
    for (uint32_t c : columns)
        if ((c & ~inPlay) != 0) return false;
    return space.Build(columns, n);
}

// Whether enumerating a ball beats looking at `count` columns one by one (a lookup costs a few
// comparisons of packed columns).
bool BallPays(long long ball, long long count) { return ball * 4 < count; }

// Replays the plain removal walk over positions 1..count for the covered positions `hits`: each
// covered position takes the last row, which is looked at again. `move(from, to)` moves a row,
// `drop(position)` forgets the row removed there. Returns the rows removed.
template <class Covered, class Move, class Drop>
int32_t RemoveInWalkOrder(std::vector<int32_t>& hits, int32_t& count, Covered&& isCovered, Move&& move, Drop&& drop) {
    std::sort(hits.begin(), hits.end());
    int32_t removed = 0;
    for (int32_t r : hits) {
        if (r > count) break;
        for (;;) {
            drop(r);
            if (r != count) move(count, r);
            --count;
            ++removed;
            if (r > count || !isCovered(r)) break;
        }
    }
    return removed;
}

}  // namespace

int32_t CoverageTarget(std::size_t columnCount, float coveragePercent) {
    return static_cast<int32_t>(text::RoundHalfEven((static_cast<double>(columnCount) + 1) / 100.0 * static_cast<double>(coveragePercent)));
}

long long BallSize(int matches, int radius) {
    long long total = 0, choose = 1, power = 1;
    for (int k = 0; k <= radius && k <= matches; ++k) {
        total += choose * power;
        choose = choose * (matches - k) / (k + 1);
        power *= 2;
    }
    return total;
}

ReductionResult ReduceInBatches(std::span<const uint32_t> columns, const ReductionSettings& st, const ReductionHooks& hooks) {
    const int n = st.MatchCount;
    const int mode = st.ExpansionMode;
    ColumnSpace space;
    if (!FitsFastWalk(columns, n, space)) return ReferenceReduceInBatches(columns, st, hooks);

    ReductionResult out;
    const int32_t total = static_cast<int32_t>(columns.size());
    const int radius = mode - 1;
    const long long ball = space.BallSize(radius);
    const bool partial = st.CoveragePercent < 100;
    const int32_t target = partial ? CoverageTarget(columns.size(), st.CoveragePercent) : 0;
    int32_t& covered = out.CoveredCount;
    int32_t input = total;
    auto col = [&](int32_t e) { return columns[static_cast<std::size_t>(e - 1)]; };
    std::vector<uint8_t> open(columns.size() + 1, 1);  // the plain walk's mark in match 1
    // Batch rows hold column numbers; batchPos is the row of a column, 0 outside the batch.
    std::vector<int32_t> row(2002, 0);
    std::vector<int32_t> batchPos(columns.size() + 1, 0);
    int32_t batchCount = 0;
    MaxTree weights;
    weights.Reset(2001);
    std::vector<int32_t> hits;
    hits.reserve(2048);
    std::vector<uint8_t> hitFlags(2002, 0);
    Show(hooks, covered, 0);

    // Rows of the batch within the coverage of `v`, by calling f(row).
    auto forBatchCovered = [&](uint32_t v, auto&& f) {
        if (BallPays(ball, batchCount)) {
            space.ForBall(v, radius, [&](uint32_t, int32_t e) {
                if (const int32_t r = batchPos[static_cast<std::size_t>(e)]) f(r);
            });
        } else {
            for (int32_t r = 1; r <= batchCount; ++r)
                if (Distance(v, col(row[static_cast<std::size_t>(r)])) < mode) f(r);
        }
    };

    auto select = [&](int32_t next) {
        int choices = 0;
        for (;;) {
            if (batchCount == 0) return;
            const int best = weights.ArgMax();
            if (best == 0 || weights.Get(best) == 0) return;
            const uint32_t chosen = col(row[static_cast<std::size_t>(best)]);
            int now = 0;
            forBatchCovered(chosen, [&](int32_t) { ++now; });
            if (now < weights.Get(best)) {
                weights.Set(best, now);
                continue;
            }
            out.Chosen.push_back(chosen);
            if (st.CollectStatistics) Count(out.Statistics, chosen, n);
            hits.clear();
            forBatchCovered(chosen, [&](int32_t r) { hits.push_back(r); });
            // Positions above the current row still hold their own rows: a hit is looked up there.
            std::vector<uint8_t>& isHit = hitFlags;
            for (int32_t r : hits) isHit[static_cast<std::size_t>(r)] = 1;
            covered += RemoveInWalkOrder(
                hits, batchCount, [&](int32_t r) { return isHit[static_cast<std::size_t>(r)] != 0; },
                [&](int32_t from, int32_t to) {
                    const int32_t e = row[static_cast<std::size_t>(from)];
                    row[static_cast<std::size_t>(to)] = e;
                    batchPos[static_cast<std::size_t>(e)] = to;
                    weights.Set(to, weights.Get(from));
                    isHit[static_cast<std::size_t>(to)] = isHit[static_cast<std::size_t>(from)];
                    weights.Set(from, -1);
                    isHit[static_cast<std::size_t>(from)] = 0;
                },
                [&](int32_t r) {
                    batchPos[static_cast<std::size_t>(row[static_cast<std::size_t>(r)])] = 0;
                    weights.Set(r, -1);
                    isHit[static_cast<std::size_t>(r)] = 0;
                });
            for (int32_t r : hits) isHit[static_cast<std::size_t>(r)] = 0;
            if (next <= input) {
                auto mark = [&](int32_t e) {
                    if (e >= next && e <= input && open[static_cast<std::size_t>(e)]) {
                        open[static_cast<std::size_t>(e)] = 0;
                        ++covered;
                    }
                };
                if (BallPays(ball, input - next + 1)) {
                    space.ForBall(chosen, radius, [&](uint32_t, int32_t e) { mark(e); });
                } else {
                    for (int32_t j = next; j <= input; ++j)
                        if (open[static_cast<std::size_t>(j)] && Distance(chosen, col(j)) < mode) mark(j);
                }
            }
            if (partial && covered >= target) return;
            if (input > 2000 && batchCount < 1001) return;
            if (++choices % 21 == 0) {
                YieldTo(hooks);
                if (Stopping(hooks)) return;
            }
            if (batchCount == 0) return;
        }
    };
    auto weigh = [&](int32_t next) {
        for (int32_t r = 1; r <= batchCount; ++r) {
            int w = 0;
            forBatchCovered(col(row[static_cast<std::size_t>(r)]), [&](int32_t) { ++w; });
            weights.Put(r, w);
        }
        weights.Rebuild();
        select(next);
    };

    bool broken = false;
    for (int32_t i = 1; i <= total; ++i) {
        if (!open[static_cast<std::size_t>(i)]) continue;
        ++batchCount;
        row[static_cast<std::size_t>(batchCount)] = i;
        batchPos[static_cast<std::size_t>(i)] = batchCount;
        weights.Put(batchCount, 0);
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
        input = 0;
        if (batchCount > 0) weigh(1);
    }
    YieldTo(hooks);
    out.Stopped = Stopping(hooks);
    return out;
}

ReductionResult ReduceOptimised(std::span<const uint32_t> columns, const ReductionSettings& st, const ReductionHooks& hooks) {
    const int n = st.MatchCount;
    const int mode = st.ExpansionMode;
    ColumnSpace space;
    if (!FitsFastWalk(columns, n, space)) return ReferenceReduceOptimised(columns, st, hooks);

    ReductionResult out;
    const int startValue = mode == 2 ? 28 : 254;
    const int reach = mode;  // the neighbourhood reaches one step beyond the coverage
    const long long reachBall = space.BallSize(reach);
    const long long coverBall = space.BallSize(mode - 1);
    const bool partial = st.CoveragePercent < 100;
    const int32_t target = partial ? CoverageTarget(columns.size(), st.CoveragePercent) : 0;
    int32_t& covered = out.CoveredCount;
    int32_t uncovered = static_cast<int32_t>(columns.size());
    // Positions 1..uncovered hold column numbers; posOf is a column's position, 0 once covered.
    std::vector<int32_t> at(columns.size() + 1), posOf(columns.size() + 1);
    std::vector<uint32_t> packedAt(columns.size() + 1);
    MaxTree weights;
    weights.Reset(uncovered);
    for (int32_t i = 1; i <= uncovered; ++i) {
        at[static_cast<std::size_t>(i)] = posOf[static_cast<std::size_t>(i)] = i;
        packedAt[static_cast<std::size_t>(i)] = columns[static_cast<std::size_t>(i - 1)];
        weights.Set(i, startValue);
    }
    std::vector<uint8_t> isHit(columns.size() + 1, 0);
    std::vector<int32_t> hits;
    // With a neighbourhood of two changed signs, the columns around a candidate that hold sign s at
    // match p are those within one change of the candidate turned to s at p, less the ones that
    // differ from it at p itself: so each point of the space keeps how many uncovered columns lie
    // within one change of it, and a candidate's counts come from a few of those.
    const bool nearTable = reach == 2;
    std::vector<int32_t> nearOne(nearTable ? space.Size() : 0, 0);
    auto addNear = [&](uint32_t packed, int32_t delta) {
        space.ForPointsWithinOne(space.IndexOf(packed), packed, [&](int64_t wi) { nearOne[static_cast<std::size_t>(wi)] += delta; });
    };
    if (nearTable)
        for (uint32_t c : columns) addNear(c, 1);
    int32_t reduced = 0;
    int threshold = startValue;
    int rejections = 0, tick = 0;
    bool examined = false;
    auto chosenCount = [&] { return static_cast<int32_t>(out.Chosen.size()); };
    auto stopped = [&] {
        out.Stopped = true;
        return out;
    };
    Show(hooks, covered, reduced);

    for (;;) {  // stage
        reduced = chosenCount();
        Show(hooks, covered, reduced);
        if (--threshold < 1) break;
        bool nextStage = false;
        while (!nextStage) {  // pass start
            if (Stopping(hooks)) return stopped();
            int32_t f = 1;
            bool accepted = false;
            while (!accepted) {
                f = f <= uncovered ? weights.FirstAbove(f, threshold) : 0;
                if (f == 0 || f > uncovered) {
                    if (examined) {
                        examined = false;
                        f = 1;
                        continue;
                    }
                    nextStage = true;
                    break;
                }
                examined = true;
                const uint32_t cand = packedAt[static_cast<std::size_t>(f)];
                int counts[14][4] = {};
                auto tally = [&](uint32_t w) {
                    uint32_t x = w ^ cand;
                    while (x != 0) {
                        const int p = std::countr_zero(x) / 2;
                        ++counts[p][(w >> (2 * p)) & 3u];
                        x &= ~(3u << (2 * p));
                    }
                };
                if (nearTable) {
                    const auto uncoveredAt = [&](int64_t wi) {
                        const int32_t e = space.IdAt(wi);
                        return e != 0 && posOf[static_cast<std::size_t>(e)] != 0;
                    };
                    space.ForSignChanges(space.IndexOf(cand), cand,
                                         [&](int p, uint32_t sign, int64_t turned, int64_t base, int64_t stride, int signCount, int k) {
                                             int32_t c = nearOne[static_cast<std::size_t>(turned)];
                                             for (int k2 = 0; k2 < signCount; ++k2)
                                                 if (k2 != k && uncoveredAt(base + k2 * stride)) --c;
                                             counts[p][sign] = c;
                                         });
                } else if (BallPays(reachBall, uncovered)) {
                    space.ForBall(cand, reach, [&](uint32_t w, int32_t e) {
                        if (posOf[static_cast<std::size_t>(e)] != 0) tally(w);
                    });
                } else {
                    for (int32_t i = 1; i <= uncovered; ++i) {
                        const uint32_t w = packedAt[static_cast<std::size_t>(i)];
                        if (Distance(cand, w) <= reach) tally(w);
                    }
                }
                int best[4] = {}, place[4] = {};
                for (int s = 1; s <= 3; ++s)
                    for (int p = 0; p < n; ++p)
                        if (counts[p][s] >= best[s]) best[s] = counts[p][s], place[s] = p;
                const int winner = best[1] >= best[2] && best[1] >= best[3] ? 1 : (best[2] > best[1] && best[2] >= best[3] ? 2 : 3);
                if (best[winner] >= threshold) {
                    const int shift = 2 * place[winner];
                    const uint32_t chosen = (cand & ~(3u << shift)) | (static_cast<uint32_t>(winner) << shift);
                    out.Chosen.push_back(chosen);
                    if (st.CollectStatistics) Count(out.Statistics, chosen, n);
                    rejections = 0;
                    hits.clear();
                    if (BallPays(coverBall, uncovered)) {
                        space.ForBall(chosen, mode - 1, [&](uint32_t, int32_t e) {
                            if (const int32_t r = posOf[static_cast<std::size_t>(e)]) hits.push_back(r);
                        });
                    } else {
                        for (int32_t i = 1; i <= uncovered; ++i)
                            if (Distance(chosen, packedAt[static_cast<std::size_t>(i)]) < mode) hits.push_back(i);
                    }
                    for (int32_t r : hits) isHit[static_cast<std::size_t>(r)] = 1;
                    covered += RemoveInWalkOrder(
                        hits, uncovered, [&](int32_t r) { return isHit[static_cast<std::size_t>(r)] != 0; },
                        [&](int32_t from, int32_t to) {
                            const int32_t e = at[static_cast<std::size_t>(from)];
                            at[static_cast<std::size_t>(to)] = e;
                            posOf[static_cast<std::size_t>(e)] = to;
                            packedAt[static_cast<std::size_t>(to)] = packedAt[static_cast<std::size_t>(from)];
                            weights.Set(to, weights.Get(from));
                            weights.Set(from, -1);
                            isHit[static_cast<std::size_t>(to)] = isHit[static_cast<std::size_t>(from)];
                            isHit[static_cast<std::size_t>(from)] = 0;
                        },
                        [&](int32_t r) {
                            const int32_t gone = at[static_cast<std::size_t>(r)];
                            posOf[static_cast<std::size_t>(gone)] = 0;
                            if (nearTable) addNear(columns[static_cast<std::size_t>(gone - 1)], -1);
                            weights.Set(r, -1);
                            isHit[static_cast<std::size_t>(r)] = 0;
                        });
                    for (int32_t r : hits) isHit[static_cast<std::size_t>(r)] = 0;
                    if (partial && covered >= target) return out;
                    if (++tick > 50) {
                        reduced = chosenCount();
                        Show(hooks, covered, reduced, true);
                        tick = 0;
                        if (Stopping(hooks)) return stopped();
                    }
                    accepted = true;
                } else {
                    weights.Set(f, best[winner] + 1);
                    if (threshold > 6 && ++rejections == 4) {
                        YieldTo(hooks);
                        if (Stopping(hooks)) return stopped();
                        rejections = 0;
                        --threshold;
                    }
                    ++f;
                }
            }
        }
    }
    for (int32_t j = 1; j <= uncovered; ++j) {
        const uint32_t c = packedAt[static_cast<std::size_t>(j)];
        ++covered;
        out.Chosen.push_back(c);
        if (st.CollectStatistics) Count(out.Statistics, c, n);
        if (partial && covered >= target) break;
    }
    return out;
}

}  // namespace core::SwiluppoRid
