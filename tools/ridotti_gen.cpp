// Makes the ready-made reduced systems of the catalogue: for each name, a set of columns over its
// triples and doubles that covers every outcome it must cover (all of them, or those whose errors lie
// in the name's range) within distance 1 (class A) or 2 (class B). Every file is proven by the same
// checker the program's tests use before it is written; an existing file is replaced only by a
// smaller proven one, and a file carries exactly the columns its name gives (a smaller proven code
// takes further columns).
//
// Constructions: the matrix method with its columns searched along with the syndromes; linear and
// "matrix method" codes with drawn columns (the union of the cosets of a linear code whose syndromes,
// widened by what the allowed changes reach, fill the syndrome group; the perfect ternary code and the
// Hamming-like codes are the one-coset cases); the ternary Golay code; products with a free
// coordinate; a double made a triple; direct sums of class A codes for class B, and a class A code grown by three triples or four doubles on a colouring of its words; pruning; a weighted local search that sheds
// codewords from the best proven code; tabu search with incremental coverage counts; and a search over
// unions of the orbits of a symmetry group, polished without it; block codes, where a Hamming code
// or a parity splits the first triples or doubles into classes and the search runs over the rest;
// parity blocks, where the rest of a column is kept at the points of one parity and coloured by the
// Hamming classes.
// Codes made earlier in OUT_DIR feed the derived ones, so a second run improves on the first.
// RIDOTTI_DEBUG=1 in the environment reports how close each matrix and block search came, and the
// columns of each matrix code found, in the form RIDOTTI_COLS reads;
// RIDOTTI_SPLIT="hamming 3 doubles" (a split's name as the debug report gives it) keeps one split only;
// RIDOTTI_TRACE=1 reports the block search's progress as it goes. With --matrix, RIDOTTI_RESTART=S
// draws fresh columns every S seconds (30 by default) and RIDOTTI_COLS fixes the columns instead
// (each column's digits in the group, ternary first, columns apart by ';').
//
// Usage: ridotti_gen OUT_DIR/Ridotti [--seconds S per file] [--shard I/K] [--only NAME]... [--seed N]
//        [--no-matrix] [--no-weighted] [--no-symmetry] [--symmetry-share F] [--matrix R/S: only the matrix method with
//        searched columns over Z3^R x Z2^S, for the whole time, its nearest miss polished by the weighted search at the end; with --matrix-mixed the doubles map into the whole group, with --matrix-extra E it allows E cosets more, with --matrix-free F the
//        columns are drawn as F unit vectors and distinct lines of the other ternary digits, and stay] [--blocks: only the block codes, for the whole time] [--report: list the files short of their size] [--repad: pad smaller files]
#include <algorithm>
#include <array>
#include <climits>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/app/Files.h"
#include "core/app/Text.h"
#include "core/engine/ReducedCatalogue.h"

namespace fs = std::filesystem;
using core::Multiuso::ReducedSystemName;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kMaxDigits = 14;

// Mixed-radix group Z3^r x Z2^s: ternary digits first. Points are dense indices.
struct Space {
    int n = 0;
    int ternary = 0;
    int base[kMaxDigits]{};
    u64 weight[kMaxDigits + 1]{};
    u64 size = 1;
    Space() = default;
    Space(int r, int s) : n(r + s), ternary(r) {
        for (int p = 0; p < n; ++p) {
            base[p] = p < r ? 3 : 2;
            weight[p] = size;
            size *= base[p];
        }
        weight[n] = size;
    }
    void Digits(u64 x, std::uint8_t* d) const {
        for (int p = 0; p < n; ++p) {
            d[p] = static_cast<std::uint8_t>(x % base[p]);
            x /= base[p];
        }
    }
    u64 Index(const std::uint8_t* d) const {
        u64 x = 0;
        for (int p = n - 1; p >= 0; --p) x = x * base[p] + d[p];
        return x;
    }
};

// A group element kept by its nonzero digits.
struct Offset {
    std::uint8_t k = 0;
    std::uint8_t pos[kMaxDigits]{};
    std::uint8_t delta[kMaxDigits]{};
};

Offset OffsetOf(const Space& g, const std::uint8_t* d) {
    Offset o;
    for (int p = 0; p < g.n; ++p)
        if (d[p]) {
            o.pos[o.k] = static_cast<std::uint8_t>(p);
            o.delta[o.k++] = d[p];
        }
    return o;
}

inline u64 Add(const Space& g, u64 x, const std::uint8_t* dig, const Offset& o) {
    long long v = static_cast<long long>(x);
    for (int i = 0; i < o.k; ++i) {
        const int p = o.pos[i];
        int nd = dig[p] + o.delta[i];
        if (nd >= g.base[p]) nd -= g.base[p];
        v += static_cast<long long>(nd - dig[p]) * static_cast<long long>(g.weight[p]);
    }
    return static_cast<u64>(v);
}

// Dense indices with insert, erase and a uniform draw in constant time: the outcomes a search has
// still to reach.
class IndexedSet {
public:
    static constexpr u32 kNone = 0xffffffffu;
    void Resize(size_t universe) {
        pos_.assign(universe, kNone);
        items_.clear();
    }
    void Clear() {
        for (u32 x : items_) pos_[x] = kNone;
        items_.clear();
    }
    void Insert(u32 x) {
        pos_[x] = static_cast<u32>(items_.size());
        items_.push_back(x);
    }
    void Erase(u32 x) {
        const u32 p = pos_[x];
        items_[p] = items_.back();
        pos_[items_[p]] = p;
        items_.pop_back();
        pos_[x] = kNone;
    }
    bool Contains(u32 x) const { return pos_[x] != kNone; }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    u32 operator[](size_t i) const { return items_[i]; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<u32> items_, pos_;
};

// Tabu search for K points of a group whose translates of `ball` cover every target point.
class Cover {
public:
    Cover(const Space& g, std::vector<Offset> ball, std::vector<Offset> steps, const std::vector<std::uint8_t>* target)
        : g_(g), ball_(std::move(ball)), steps_(std::move(steps)), target_(target) {
        at_.assign(g.size, 0);
        cnt_.assign(g.size, 0);
        stamp_.assign(g.size, 0);
        unc_.Resize(g.size);
        slotAt_.assign(g.size, kNone);
    }

    // Returns the points when every target is covered within the time.
    std::optional<std::vector<u32>> Run(int k, double seconds, std::mt19937_64& rng, const std::vector<u32>* start = nullptr) {
        Reset();
        code_.clear();
        for (int i = 0; i < k; ++i) {
            u32 x = start && i < static_cast<int>(start->size()) ? (*start)[i] : static_cast<u32>(rng() % g_.size);
            Place(i, x, +1);
        }
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        std::vector<u32> zs, cs;
        std::vector<std::pair<u32, u32>> bestMoves;
        std::vector<long long> tabuUntil(k, -1);
        size_t bestUnc = unc_.size(), fewest = unc_.size();
        std::vector<u32> closest = code_;
        // A short tabu tenure: long ones wander away from nearly complete covers.
        const int tenure = std::min(2, k - 1);
        long long it = 0, lastImprove = 0;
        const long long stall = 20000 + 50LL * k;
        while (!unc_.empty()) {
            if ((it & 255) == 0 && Clock::now() > deadline) {
                if (std::getenv("RIDOTTI_DEBUG")) std::fprintf(stderr, "tabu: %zu unreached at the end, %zu fewest, %lld steps\n", unc_.size(), fewest, it);
                return std::nullopt;
            }
            if (unc_.size() < fewest) {
                fewest = unc_.size();
                closest = code_;
            }
            ++it;
            const u32 y = unc_[rng() % unc_.size()];
            BallOf(y, zs);
            int bestGain = -1 << 30;
            bestMoves.clear();
            for (u32 z : zs) {
                if (allMoves_) {
                    for (u32 slot = 0; slot < code_.size(); ++slot) Consider(slot, z, it, tabuUntil, bestUnc, bestGain, bestMoves);
                    continue;
                }
                std::uint8_t dz[kMaxDigits];
                g_.Digits(z, dz);
                for (const Offset& e : steps_) {
                    const u32 c = static_cast<u32>(Add(g_, z, dz, e));
                    if (at_[c] == 0) continue;
                    Consider(slotAt_[c], z, it, tabuUntil, bestUnc, bestGain, bestMoves);
                }
            }
            if (bestMoves.empty()) {
                // Nothing near: move a random codeword onto a point that covers y.
                bestMoves.push_back({static_cast<u32>(rng() % code_.size()), zs[rng() % zs.size()]});
            }
            const auto [slot, z] = bestMoves[rng() % bestMoves.size()];
            Place(slot, code_[slot], -1);
            Place(slot, z, +1);
            tabuUntil[slot] = it + tenure + static_cast<long long>(rng() % 2);
            if (unc_.size() < bestUnc) {
                bestUnc = unc_.size();
                lastImprove = it;
            } else if (it - lastImprove > stall) {
                // Stuck: go back to the closest cover held so far and scatter a few codewords (carrying on
                // from where it stood let the search drift hundreds of outcomes away from it).
                if (unc_.size() > fewest) {
                    for (u32 s2 = 0; s2 < code_.size(); ++s2) Place(s2, code_[s2], -1);
                    for (u32 s2 = 0; s2 < closest.size(); ++s2) Place(s2, closest[s2], +1);
                }
                for (int j = 0; j < 1 + static_cast<int>(rng() % 3); ++j) {
                    const u32 slot2 = static_cast<u32>(rng() % code_.size());
                    Place(slot2, code_[slot2], -1);
                    Place(slot2, static_cast<u32>(rng() % g_.size), +1);
                }
                bestUnc = unc_.size();
                lastImprove = it;
            }
        }
        return code_;
    }

    void SetAllMoves(bool on) { allMoves_ = on; }

private:
    static constexpr u32 kNone = 0xffffffffu;

    bool IsTarget(u32 x) const { return !target_ || (*target_)[x]; }

    void BallOf(u32 x, std::vector<u32>& out) const {
        out.clear();
        std::uint8_t d[kMaxDigits];
        g_.Digits(x, d);
        for (const Offset& o : ball_) out.push_back(static_cast<u32>(Add(g_, x, d, o)));
    }

    void Consider(u32 slot, u32 z, long long it, const std::vector<long long>& tabuUntil, size_t bestUnc, int& bestGain,
                  std::vector<std::pair<u32, u32>>& bestMoves) {
        const u32 c = code_[slot];
        if (c == z) return;
        const int gain = Gain(c, z);
        const bool tabu = tabuUntil[slot] >= it;
        if (tabu && !(static_cast<long long>(unc_.size()) - gain < static_cast<long long>(bestUnc))) return;
        if (gain > bestGain) {
            bestGain = gain;
            bestMoves.clear();
        }
        if (gain == bestGain) bestMoves.push_back({slot, z});
    }

    int Gain(u32 c, u32 z) {
        ++curStamp_;
        int gain = 0;
        std::uint8_t d[kMaxDigits];
        g_.Digits(c, d);
        for (const Offset& o : ball_) {
            const u32 w = static_cast<u32>(Add(g_, c, d, o));
            stamp_[w] = curStamp_;
            if (cnt_[w] == 1 && IsTarget(w)) --gain;
        }
        g_.Digits(z, d);
        for (const Offset& o : ball_) {
            const u32 w = static_cast<u32>(Add(g_, z, d, o));
            if (stamp_[w] == curStamp_ + 1u) continue;  // a point reached twice from z counts once
            const bool inC = stamp_[w] == curStamp_;
            stamp_[w] = curStamp_ + 1u;
            if (!IsTarget(w)) continue;
            if (cnt_[w] == 0) ++gain;
            else if (cnt_[w] == 1 && inC) ++gain;
        }
        ++curStamp_;
        return gain;
    }

    void Place(u32 slot, u32 x, int sign) {
        if (sign > 0) {
            if (slot >= code_.size()) code_.resize(slot + 1);
            code_[slot] = x;
            ++at_[x];
            slotAt_[x] = slot;
        } else {
            --at_[x];
            if (at_[x] == 0) slotAt_[x] = kNone;
            else if (slotAt_[x] == slot)
                for (u32 s = 0; s < code_.size(); ++s)
                    if (s != slot && code_[s] == x) { slotAt_[x] = s; break; }
        }
        ++curStamp_;
        std::uint8_t d[kMaxDigits];
        g_.Digits(x, d);
        for (const Offset& o : ball_) {
            const u32 w = static_cast<u32>(Add(g_, x, d, o));
            if (stamp_[w] == curStamp_) continue;
            stamp_[w] = curStamp_;
            if (sign > 0) {
                if (cnt_[w]++ == 0 && IsTarget(w)) RemoveUnc(w);
            } else {
                if (--cnt_[w] == 0 && IsTarget(w)) AddUnc(w);
            }
        }
    }

    void AddUnc(u32 w) { unc_.Insert(w); }
    void RemoveUnc(u32 w) { unc_.Erase(w); }
    void Reset() {
        std::fill(at_.begin(), at_.end(), 0);
        std::fill(cnt_.begin(), cnt_.end(), 0);
        std::fill(slotAt_.begin(), slotAt_.end(), kNone);
        unc_.Clear();
        for (u32 x = 0; x < g_.size; ++x)
            if (IsTarget(x)) AddUnc(x);
    }

    const Space& g_;
    std::vector<Offset> ball_, steps_;
    const std::vector<std::uint8_t>* target_;
    std::vector<std::uint16_t> at_;
    std::vector<u32> cnt_, stamp_, slotAt_, code_;
    IndexedSet unc_;
    u32 curStamp_ = 0;
    bool allMoves_ = false;
};

// Sums of at most `radius` nonzero multiples of distinct columns (each column a digit vector of g).
std::vector<Offset> Reach(const Space& g, const std::vector<std::vector<std::uint8_t>>& cols, const std::vector<int>& colBase,
                          int radius, bool distinct) {
    std::vector<std::uint8_t> seen(g.size, 0);
    std::vector<Offset> out;
    std::vector<std::uint8_t> acc(g.n, 0);
    auto rec = [&](auto&& self, int from, int left) -> void {
        const u64 x = g.Index(acc.data());
        if (!distinct || !seen[x]) {
            seen[x] = 1;
            out.push_back(OffsetOf(g, acc.data()));
        }
        if (left == 0) return;
        for (int p = from; p < static_cast<int>(cols.size()); ++p) {
            for (int m = 1; m < colBase[p]; ++m) {
                std::vector<std::uint8_t> keep = acc;
                for (int q = 0; q < g.n; ++q) acc[q] = static_cast<std::uint8_t>((acc[q] + m * cols[p][q]) % g.base[q]);
                self(self, p + 1, left - 1);
                acc = keep;
            }
        }
    };
    rec(rec, 0, radius);
    return out;
}

// The outcomes within `radius` changes of the origin.
std::vector<Offset> UnitBall(const Space& s, int radius) {
    std::vector<std::vector<std::uint8_t>> cols;
    std::vector<int> colBase;
    for (int p = 0; p < s.n; ++p) {
        std::vector<std::uint8_t> e(s.n, 0);
        e[p] = 1;
        cols.push_back(e);
        colBase.push_back(s.base[p]);
    }
    return Reach(s, cols, colBase, radius, false);
}

std::vector<Offset> UnitSteps(const Space& g) {
    std::vector<Offset> s;
    for (int p = 0; p < g.n; ++p)
        for (int m = 1; m < g.base[p]; ++m) {
            Offset o;
            o.k = 1;
            o.pos[0] = static_cast<std::uint8_t>(p);
            o.delta[0] = static_cast<std::uint8_t>(m);
            s.push_back(o);
        }
    return s;
}

// A code: columns of t ternary and d binary digits (ternary first), digit 0 the first sign.
struct Code {
    int t = 0, d = 0;
    std::vector<std::vector<std::uint8_t>> words;
};

std::vector<std::uint8_t> CellsOf(const Code& c) {
    std::vector<std::uint8_t> cells;
    cells.reserve(c.words.size() * (c.t + c.d));
    for (const auto& w : c.words)
        for (auto digit : w) cells.push_back(static_cast<std::uint8_t>(1u << digit));
    return cells;
}

bool Proves(const ReducedSystemName& name, const Code& c) {
    core::Multiuso::ReducedCoverage cov(name);
    const auto cells = CellsOf(c);
    const size_t n = name.triples + name.doubles;
    for (size_t i = 0; i < c.words.size(); ++i) cov.AddColumn(std::span(cells).subspan(i * n, n));
    return cov.Uncovered() == 0;
}

std::string FileText(const Code& c) {
    core::text::FileWriter out;
    for (int p = 0; p < c.t + c.d; ++p) {
        std::string row;
        row.reserve(c.words.size());
        for (const auto& w : c.words) row += "1x2"[w[p]];
        out.Line(row);
    }
    return out.Bytes();
}

std::optional<Code> LoadCode(const fs::path& folder, const std::string& name, const ReducedSystemName& n) {
    core::ReadyReducedSystem rows;
    // The reader wants the program folder: the one above Ridotti.
    const int cols = core::Multiuso::ReadReducedSystemFile(folder.parent_path(), name, n.triples, rows);
    if (cols == 0) return std::nullopt;
    if (!core::Multiuso::CheckReducedSystem(n, rows).proven) return std::nullopt;
    Code c;
    c.t = n.triples;
    c.d = n.doubles;
    c.words.assign(cols, std::vector<std::uint8_t>(c.t + c.d));
    for (int p = 0; p < c.t + c.d; ++p) {
        const std::string& row = p < c.t ? rows.ReadyReducedTriples[p + 1] : rows.ReadyReducedDoubles[p - c.t + 1];
        for (int i = 0; i < cols; ++i) {
            const char ch = row[i];
            if (ch != '1' && ch != 'x' && ch != '2') return std::nullopt;
            c.words[i][p] = ch == '1' ? 0 : ch == 'x' ? 1 : 2;
        }
    }
    return c;
}

// Targets of a name in the space of its outcomes (ternary first, as the checker numbers them).
std::vector<std::uint8_t> Targets(const ReducedSystemName& n, const Space& s) {
    std::vector<std::uint8_t> t(s.size, 0);
    std::uint8_t d[kMaxDigits];
    for (u64 x = 0; x < s.size; ++x) {
        s.Digits(x, d);
        int e = 0;
        for (int p = 0; p < s.n; ++p) e += d[p] != 0;
        t[x] = e >= n.errorsLow && e <= n.errorsHigh;
    }
    return t;
}

Code FromPoints(const Space& s, const std::vector<u32>& pts) {
    Code c;
    c.t = s.ternary;
    c.d = s.n - s.ternary;
    std::vector<u32> sorted = pts;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (u32 x : sorted) {
        std::vector<std::uint8_t> w(s.n);
        s.Digits(x, w.data());
        c.words.push_back(w);
    }
    return c;
}

// Direct search in the whole space of outcomes.
std::optional<Code> DirectSearch(const ReducedSystemName& n, int k, double seconds, std::mt19937_64& rng,
                                 const Code* start = nullptr) {
    const Space s(n.triples, n.doubles);
    if (s.size > 6'000'000) return std::nullopt;
    const auto ball = UnitBall(s, n.Radius());
    std::vector<std::uint8_t> target;
    if (!n.Plain()) target = Targets(n, s);
    Cover cover(s, ball, UnitSteps(s), n.Plain() ? nullptr : &target);
    const double allCost = static_cast<double>(k) * static_cast<double>(ball.size()) * static_cast<double>(ball.size());
    cover.SetAllMoves(allCost <= 200000);
    std::vector<u32> init;
    if (start) {
        std::vector<u32> all;
        for (const auto& w : start->words) all.push_back(static_cast<u32>(s.Index(w.data())));
        std::shuffle(all.begin(), all.end(), rng);
        all.resize(std::min<size_t>(all.size(), k));
        init = all;
    }
    auto pts = cover.Run(k, seconds, rng, start ? &init : nullptr);
    if (!pts) return std::nullopt;
    return FromPoints(s, *pts);
}

// Weighted local search for covers (remove one codeword, add one near an uncovered outcome, then
// raise the weight of what stays uncovered). Weights steer the search away from the same few
// uncovered outcomes, which plain tabu search keeps circling on large ranges of errors. Starting
// from a proven code it sheds one codeword each time everything is covered, so every size it passes
// is a proven cover; it returns the smallest one it held.
class WeightedCover {
public:
    static constexpr u32 kFullScan = 512;
    static constexpr int kSample = 64;
    static constexpr long long kStall = 1 << 21;  // steps without a nearer cover before starting again from it

    WeightedCover(const Space& g, std::vector<Offset> ball, const std::vector<std::uint8_t>* target)
        : g_(g), ball_(std::move(ball)), target_(target) {
        cnt_.assign(g.size, 0);
        weight_.assign(g.size, 1);
        at_.assign(g.size, 0);
        slotAt_.assign(g.size, kNone);
        unc_.Resize(g.size);
        for (u32 x = 0; x < g.size; ++x)
            if (IsTarget(x)) AddUnc(x);
    }

    std::optional<std::vector<u32>> Run(int goal, double seconds, std::mt19937_64& rng, const std::vector<u32>& start) {
        for (u32 x : start)
            if (at_[x] == 0) Insert(x);
        while (!unc_.empty() && code_.size() < 2 * start.size() + 64) {
            // A start that does not cover: add the best point near an uncovered outcome.
            Insert(BestNear(unc_[rng() % unc_.size()], kNone, rng));
        }
        std::optional<std::vector<u32>> best;
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        u32 lastAdded = kNone, lastRemovedPoint = kNone;
        size_t fewest = ~size_t{0};
        // The code nearest a cover at the present size. On a large, tight code the weights can pull
        // the search away until tens of thousands of outcomes stay unreached, from which it never
        // returns; past a few times the nearest count it starts again from that code.
        std::vector<u32> closest = code_;
        size_t closestUnc = unc_.size();
        long long it = 0, resets = 0, sinceClosest = 0;
        for (;; ++it) {
            if ((it & 127) == 0 && Clock::now() > deadline) break;
            fewest = std::min(fewest, unc_.size());
            if (unc_.size() < closestUnc) {
                closestUnc = unc_.size();
                closest = code_;
                sinceClosest = 0;
            } else if (++sinceClosest > kStall || unc_.size() > 4 * closestUnc + 1024) {
                // Fresh weights too: the pressure that led away would lead away again.
                Reset(closest);
                ++resets;
                sinceClosest = 0;
                ResetWeights();
                lastAdded = kNone;
                continue;
            }
            if (unc_.empty()) {
                if (!best || code_.size() < best->size()) best = code_;
                if (static_cast<int>(code_.size()) <= goal || code_.size() <= 1) break;
                fewest = ~size_t{0};
                Erase(MinLossSlot(kNone, rng));
                lastAdded = kNone;
                closest = code_;
                closestUnc = unc_.size();
                sinceClosest = 0;
                continue;
            }
            const u32 s = MinLossSlot(lastAdded, rng);
            lastRemovedPoint = code_[s];
            Erase(s);
            const u32 y = unc_[rng() % unc_.size()];
            const u32 z = BestNear(y, lastRemovedPoint, rng);
            lastAdded = Insert(z);
            for (u32 w : unc_) ++weight_[w];
            if ((it & 0xFFFF) == 0xFFFF) Decay();
            if ((it & 0xFFFFF) == 0xFFFFF && std::getenv("RIDOTTI_DEBUG")) {
                std::fprintf(stderr, "  %lld steps: %zu words, fewest %zu unreached, now %zu\n", it, code_.size(), fewest, unc_.size());
                fewest = ~size_t{0};
            }
        }
        if (std::getenv("RIDOTTI_DEBUG"))
            std::fprintf(stderr, "weighted: %lld steps (%lld restarts from the nearest cover), best %zu, at %zu words %zu unreached at fewest\n",
                         it, resets, best ? best->size() : 0, code_.size(), fewest);
        return best;
    }

private:
    static constexpr u32 kNone = 0xffffffffu;

    bool IsTarget(u32 x) const { return !target_ || (*target_)[x]; }

    template <class F> void ForBall(u32 x, F&& f) const {
        std::uint8_t d[kMaxDigits];
        g_.Digits(x, d);
        for (const Offset& o : ball_) f(static_cast<u32>(Add(g_, x, d, o)));
    }

    // The slot of the one codeword that covers w, other than `except`.
    u32 CovererOf(u32 w, u32 except) const {
        u32 found = kNone;
        ForBall(w, [&](u32 x) {
            if (found == kNone && at_[x] && slotAt_[x] != except) found = slotAt_[x];
        });
        return found;
    }

    u32 Insert(u32 z) {
        const u32 s = static_cast<u32>(code_.size());
        code_.push_back(z);
        loss_.push_back(0);
        at_[z] = 1;
        slotAt_[z] = s;
        ForBall(z, [&](u32 w) {
            if (!IsTarget(w)) return;
            const u32 c = cnt_[w]++;
            if (c == 0) {
                RemoveUnc(w);
                loss_[s] += weight_[w];
            } else if (c == 1) {
                const u32 u = CovererOf(w, s);
                if (u != kNone) loss_[u] -= weight_[w];
            }
        });
        return s;
    }

    void Erase(u32 s) {
        const u32 z = code_[s];
        at_[z] = 0;
        slotAt_[z] = kNone;
        ForBall(z, [&](u32 w) {
            if (!IsTarget(w)) return;
            const u32 c = --cnt_[w];
            if (c == 0) AddUnc(w);
            else if (c == 1) {
                const u32 u = CovererOf(w, kNone);
                if (u != kNone) loss_[u] += weight_[w];
            }
        });
        const u32 last = static_cast<u32>(code_.size() - 1);
        if (s != last) {
            code_[s] = code_[last];
            loss_[s] = loss_[last];
            slotAt_[code_[s]] = s;
        }
        code_.pop_back();
        loss_.pop_back();
    }

    // On a large code a scan of every slot costs more than the rest of the step: the best of a
    // random sample does nearly as well and lets the search take many more steps.
    u32 MinLossSlot(u32 avoid, std::mt19937_64& rng) const {
        u64 bestLoss = ~u64{0};
        u32 best = 0, ties = 0;
        const u32 n = static_cast<u32>(code_.size());
        if (n > kFullScan) {
            for (int i = 0; i < kSample; ++i) {
                const u32 s = static_cast<u32>(rng() % n);
                if (s == avoid) continue;
                if (loss_[s] < bestLoss) {
                    bestLoss = loss_[s];
                    best = s;
                }
            }
            return best;
        }
        for (u32 s = 0; s < code_.size(); ++s) {
            if (s == avoid && code_.size() > 1) continue;
            if (loss_[s] < bestLoss) {
                bestLoss = loss_[s];
                best = s;
                ties = 1;
            } else if (loss_[s] == bestLoss && rng() % ++ties == 0) {
                best = s;
            }
        }
        return best;
    }

    u32 BestNear(u32 y, u32 avoid, std::mt19937_64& rng) const {
        u64 bestGain = 0;
        u32 best = kNone, ties = 0;
        ForBall(y, [&](u32 z) {
            if (at_[z] || z == avoid) return;
            u64 gain = 0;
            ForBall(z, [&](u32 w) {
                if (cnt_[w] == 0 && IsTarget(w)) gain += weight_[w];
            });
            if (best == kNone || gain > bestGain) {
                bestGain = gain;
                best = z;
                ties = 1;
            } else if (gain == bestGain && rng() % ++ties == 0) {
                best = z;
            }
        });
        return best == kNone ? y : best;
    }

    void Reset(const std::vector<u32>& points) {
        while (!code_.empty()) Erase(static_cast<u32>(code_.size() - 1));
        for (u32 z : points) Insert(z);
    }

    void ResetWeights() {
        std::fill(weight_.begin(), weight_.end(), 1);
        RebuildLoss();
    }

    // Halves every weight so that old pressure fades; losses are rebuilt from the new weights.
    void Decay() {
        for (auto& w : weight_) w = (w + 1) / 2;
        RebuildLoss();
    }

    void RebuildLoss() {
        std::fill(loss_.begin(), loss_.end(), 0);
        for (u32 x = 0; x < g_.size; ++x)
            if (cnt_[x] == 1 && IsTarget(x)) {
                const u32 u = CovererOf(x, kNone);
                if (u != kNone) loss_[u] += weight_[x];
            }
    }

    void AddUnc(u32 w) { unc_.Insert(w); }
    void RemoveUnc(u32 w) { unc_.Erase(w); }

    const Space& g_;
    std::vector<Offset> ball_;
    const std::vector<std::uint8_t>* target_;
    std::vector<std::uint16_t> cnt_;
    std::vector<std::uint8_t> at_;
    std::vector<u32> weight_, slotAt_, code_;
    IndexedSet unc_;
    std::vector<u64> loss_;
};

std::optional<Code> WeightedSearch(const ReducedSystemName& n, double seconds, std::mt19937_64& rng, const Code& start) {
    const Space s(n.triples, n.doubles);
    if (s.size > 6'000'000) return std::nullopt;
    std::vector<std::uint8_t> target;
    if (!n.Plain()) target = Targets(n, s);
    WeightedCover cover(s, UnitBall(s, n.Radius()), n.Plain() ? nullptr : &target);
    std::vector<u32> init;
    for (const auto& w : start.words) init.push_back(static_cast<u32>(s.Index(w.data())));
    std::shuffle(init.begin(), init.end(), rng);
    auto pts = cover.Run(n.columns, seconds, rng, init);
    if (!pts) return std::nullopt;
    return FromPoints(s, *pts);
}

// Prescribed symmetry: a group of maps of the outcomes that keeps the set of targets and the
// distances (coordinate cycles within the triples and within the doubles, the swap of the two
// non-first signs of every triple, and for a plain reduction adding a constant along a cycle).
// A code made of whole orbits needs only one representative per target orbit, so the search runs
// on a space smaller by the group's order; the best union is then polished without the symmetry.
struct GroupSpec {
    int tk = 1, tm = 0;  // ternary cycles of length tk on tm blocks
    int bk = 1, bm = 0;  // binary cycles of length bk on bm blocks
    bool negate = false;      // both non-first signs of every triple swapped
    bool shiftTernary = false;  // +1 on every ternary coordinate of the cycles (on all if none)
    bool shiftBinary = false;   // flip of every binary coordinate of the cycles (on all if none)
    int Order() const {
        const int cyc = std::lcm(std::max(1, tk), std::max(1, bk));
        return cyc * (negate ? 2 : 1) * (shiftTernary ? 3 : 1) * (shiftBinary ? 2 : 1);
    }
    std::string Text() const {
        char buf[96];
        std::snprintf(buf, sizeof buf, "t%dx%d b%dx%d%s%s%s", tk, tm, bk, bm, negate ? " neg" : "", shiftTernary ? " +t" : "",
                      shiftBinary ? " +b" : "");
        return buf;
    }
};

struct Generator {
    int to[kMaxDigits]{};
    std::uint8_t mul[kMaxDigits]{}, add[kMaxDigits]{};
};

std::vector<Generator> GeneratorsOf(const Space& s, const GroupSpec& gs) {
    const int t = s.ternary, d = s.n - s.ternary;
    auto identity = [&]() {
        Generator g;
        for (int p = 0; p < s.n; ++p) { g.to[p] = p; g.mul[p] = 1; g.add[p] = 0; }
        return g;
    };
    std::vector<Generator> gens;
    auto cycle = [&](int first, int k, int m) {
        Generator g = identity();
        for (int b = 0; b < m; ++b)
            for (int i = 0; i < k; ++i) g.to[first + b * k + i] = first + b * k + (i + 1) % k;
        return g;
    };
    if (gs.tk > 1 && gs.tm > 0) gens.push_back(cycle(0, gs.tk, gs.tm));
    if (gs.bk > 1 && gs.bm > 0) gens.push_back(cycle(t, gs.bk, gs.bm));
    if (gs.negate && t > 0) {
        Generator g = identity();
        for (int p = 0; p < t; ++p) g.mul[p] = 2;
        gens.push_back(g);
    }
    if (gs.shiftTernary && t > 0) {
        Generator g = identity();
        const int upto = gs.tk > 1 && gs.tm > 0 ? gs.tk * gs.tm : t;
        for (int p = 0; p < upto; ++p) g.add[p] = 1;
        gens.push_back(g);
    }
    if (gs.shiftBinary && d > 0) {
        Generator g = identity();
        const int upto = gs.bk > 1 && gs.bm > 0 ? gs.bk * gs.bm : d;
        for (int p = t; p < t + upto; ++p) g.add[p] = 1;
        gens.push_back(g);
    }
    if (gens.empty()) gens.push_back(identity());
    return gens;
}

// Weighted local search over unions of orbits: a set cover whose sets are the orbits (cost: their
// size) and whose elements are the target orbits (weight: their size times a growing penalty). An
// orbit covers a target orbit when one of its points lies within the radius of the representative;
// by the symmetry that holds for every point of the target orbit alike.
class OrbitCover {
public:
    OrbitCover(std::vector<u32> sizeO, std::vector<u32> sizeT, std::vector<u32> startT, std::vector<u32> listT)
        : sizeO_(std::move(sizeO)), sizeT_(std::move(sizeT)), startT_(std::move(startT)), listT_(std::move(listT)) {
        const u32 nO = static_cast<u32>(sizeO_.size()), nT = static_cast<u32>(sizeT_.size());
        startO_.assign(nO + 1, 0);
        for (u32 o : listT_) ++startO_[o + 1];
        for (u32 o = 0; o < nO; ++o) startO_[o + 1] += startO_[o];
        listO_.resize(listT_.size());
        std::vector<u32> fill(startO_.begin(), startO_.end() - 1);
        for (u32 T = 0; T < nT; ++T)
            for (u32 i = startT_[T]; i < startT_[T + 1]; ++i) listO_[fill[listT_[i]]++] = T;
        nCov_.assign(nT, 0);
        weight_.assign(nT, 1);
        unc_.Resize(nT);
        inCode_.assign(nO, kNone);
        loss_.assign(nO, 0);
        for (u32 T = 0; T < nT; ++T) AddUnc(T);
    }

    // The smallest union found that covers every target, as orbit ids.
    std::optional<std::vector<u32>> Run(u64 goal, double seconds, std::mt19937_64& rng, const std::vector<u32>& start) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        for (u32 o : start)
            if (inCode_[o] == kNone) Insert(o);
        while (!unc_.empty()) Insert(BestNear(unc_[rng() % unc_.size()], kNone, rng));
        std::optional<std::vector<u32>> best;
        u64 bestSize = ~u64{0}, limit = ~u64{0};
        u32 lastAdded = kNone;
        for (long long it = 0;; ++it) {
            if ((it & 63) == 0 && Clock::now() > deadline) break;
            if (unc_.empty()) {
                if (size_ < bestSize) {
                    bestSize = size_;
                    best = code_;
                }
                if (bestSize <= goal || code_.size() <= 1) break;
                limit = bestSize - 1;
                while (size_ > limit && code_.size() > 1) Erase(MinLoss(kNone, rng));
                lastAdded = kNone;
                continue;
            }
            // Swap: shed the cheapest orbit (not the one just taken), then take the best one near an
            // uncovered target (not the one just shed), and shed more while over the size.
            u32 shed = kNone;
            if (size_ >= limit && code_.size() > 1) {
                shed = MinLoss(lastAdded, rng);
                Erase(shed);
            }
            const u32 y = unc_[rng() % unc_.size()];
            const u32 z = BestNear(y, shed, rng);
            Insert(z);
            lastAdded = z;
            while (size_ > limit && code_.size() > 1) Erase(MinLoss(z, rng));
            for (u32 T : unc_) ++weight_[T];
            if ((it & 0x3FFF) == 0x3FFF) Decay();
        }
        return best;
    }

private:
    static constexpr u32 kNone = 0xffffffffu;

    u64 Value(u32 T) const { return static_cast<u64>(weight_[T]) * sizeT_[T]; }

    u32 OtherCoverer(u32 T, u32 except) const {
        for (u32 i = startT_[T]; i < startT_[T + 1]; ++i) {
            const u32 o = listT_[i];
            if (o != except && inCode_[o] != kNone) return o;
        }
        return kNone;
    }

    void Insert(u32 o) {
        inCode_[o] = static_cast<u32>(code_.size());
        code_.push_back(o);
        size_ += sizeO_[o];
        loss_[o] = 0;
        for (u32 i = startO_[o]; i < startO_[o + 1]; ++i) {
            const u32 T = listO_[i];
            const u32 c = nCov_[T]++;
            if (c == 0) {
                RemoveUnc(T);
                loss_[o] += Value(T);
            } else if (c == 1) {
                const u32 u = OtherCoverer(T, o);
                if (u != kNone) loss_[u] -= Value(T);
            }
        }
    }

    void Erase(u32 o) {
        const u32 p = inCode_[o];
        inCode_[o] = kNone;
        code_[p] = code_.back();
        if (p < code_.size() - 1) inCode_[code_[p]] = p;
        code_.pop_back();
        size_ -= sizeO_[o];
        for (u32 i = startO_[o]; i < startO_[o + 1]; ++i) {
            const u32 T = listO_[i];
            const u32 c = --nCov_[T];
            if (c == 0) AddUnc(T);
            else if (c == 1) {
                const u32 u = OtherCoverer(T, kNone);
                if (u != kNone) loss_[u] += Value(T);
            }
        }
    }

    // The orbit whose loss per column is least (the larger one on a tie of zero loss).
    u32 MinLoss(u32 avoid, std::mt19937_64& rng) const {
        u32 best = kNone, ties = 0;
        for (u32 o : code_) {
            if (o == avoid && code_.size() > 1) continue;
            if (best == kNone) { best = o; ties = 1; continue; }
            const unsigned __int128 a = static_cast<unsigned __int128>(loss_[o]) * sizeO_[best];
            const unsigned __int128 b = static_cast<unsigned __int128>(loss_[best]) * sizeO_[o];
            if (a < b || (a == b && loss_[o] == 0 && sizeO_[o] > sizeO_[best])) {
                best = o;
                ties = 1;
            } else if (a == b && sizeO_[o] == sizeO_[best] && rng() % ++ties == 0) {
                best = o;
            }
        }
        return best;
    }

    // The orbit near target orbit T that covers the most uncovered weight per column.
    u32 BestNear(u32 T, u32 avoid, std::mt19937_64& rng) const {
        u32 best = kNone, ties = 0;
        u64 bestGain = 0, bestSize = 1;
        for (u32 i = startT_[T]; i < startT_[T + 1]; ++i) {
            const u32 o = listT_[i];
            if (inCode_[o] != kNone || o == avoid) continue;
            u64 gain = 0;
            for (u32 j = startO_[o]; j < startO_[o + 1]; ++j)
                if (nCov_[listO_[j]] == 0) gain += Value(listO_[j]);
            const unsigned __int128 a = static_cast<unsigned __int128>(gain) * bestSize;
            const unsigned __int128 b = static_cast<unsigned __int128>(bestGain) * sizeO_[o];
            if (best == kNone || a > b) {
                best = o;
                bestGain = gain;
                bestSize = sizeO_[o];
                ties = 1;
            } else if (a == b && rng() % ++ties == 0) {
                best = o;
                bestGain = gain;
                bestSize = sizeO_[o];
            }
        }
        return best == kNone ? listT_[startT_[T]] : best;
    }

    void Decay() {
        for (auto& w : weight_) w = (w + 1) / 2;
        for (u32 o : code_) loss_[o] = 0;
        for (u32 T = 0; T < nCov_.size(); ++T)
            if (nCov_[T] == 1) {
                const u32 u = OtherCoverer(T, kNone);
                if (u != kNone) loss_[u] += Value(T);
            }
    }

    void AddUnc(u32 T) { unc_.Insert(T); }
    void RemoveUnc(u32 T) { unc_.Erase(T); }

    std::vector<u32> sizeO_, sizeT_, startT_, listT_, startO_, listO_;
    std::vector<u32> nCov_, weight_, inCode_, code_;
    IndexedSet unc_;
    std::vector<u64> loss_;
    u64 size_ = 0;
};

// One run under one group: the smallest union of orbits found that covers every target.
// With a start code, the search begins from the orbits that hold at least half their points in it.
std::optional<Code> SymmetricSearch(const ReducedSystemName& n, const GroupSpec& gs, u64 goal, double seconds,
                                    std::mt19937_64& rng, const Code* start) {
    const Space s(n.triples, n.doubles);
    if (s.size > 2'000'000) return std::nullopt;
    const auto gens = GeneratorsOf(s, gs);
    std::vector<u32> orbit(s.size, 0xffffffffu);
    std::vector<u32> sizeO, rep;
    std::vector<u32> stack;
    std::uint8_t dig[kMaxDigits], img[kMaxDigits];
    for (u64 x0 = 0; x0 < s.size; ++x0) {
        if (orbit[x0] != 0xffffffffu) continue;
        const u32 id = static_cast<u32>(sizeO.size());
        sizeO.push_back(0);
        rep.push_back(static_cast<u32>(x0));
        orbit[x0] = id;
        stack.assign(1, static_cast<u32>(x0));
        while (!stack.empty()) {
            const u32 x = stack.back();
            stack.pop_back();
            ++sizeO[id];
            s.Digits(x, dig);
            for (const Generator& g : gens) {
                for (int p = 0; p < s.n; ++p) img[g.to[p]] = static_cast<std::uint8_t>((g.mul[p] * dig[p] + g.add[p]) % s.base[p]);
                const u64 y = s.Index(img);
                if (orbit[y] == 0xffffffffu) {
                    orbit[y] = id;
                    stack.push_back(static_cast<u32>(y));
                }
            }
        }
    }
    std::vector<std::uint8_t> target;
    if (!n.Plain()) target = Targets(n, s);
    const auto ball = UnitBall(s, n.Radius());
    std::vector<u32> sizeT, startT{0}, listT;
    std::vector<u32> stamp(sizeO.size(), 0xffffffffu);
    for (u32 o = 0; o < sizeO.size(); ++o) {
        if (!n.Plain() && !target[rep[o]]) continue;
        const u32 T = static_cast<u32>(sizeT.size());
        sizeT.push_back(sizeO[o]);
        s.Digits(rep[o], dig);
        for (const Offset& off : ball) {
            const u32 c = orbit[Add(s, rep[o], dig, off)];
            if (stamp[c] == T) continue;
            stamp[c] = T;
            listT.push_back(c);
        }
        startT.push_back(static_cast<u32>(listT.size()));
        if (listT.size() > 60'000'000) return std::nullopt;
    }
    std::vector<u32> init;
    if (start) {
        std::vector<u32> hits(sizeO.size(), 0);
        for (const auto& w : start->words) ++hits[orbit[s.Index(w.data())]];
        for (u32 o = 0; o < sizeO.size(); ++o)
            if (hits[o] * 2 >= sizeO[o] && hits[o] > 0) init.push_back(o);
    }
    OrbitCover cover(sizeO, std::move(sizeT), std::move(startT), std::move(listT));
    auto chosen = cover.Run(goal, seconds, rng, init);
    if (!chosen) return std::nullopt;
    std::vector<std::uint8_t> take(sizeO.size(), 0);
    for (u32 o : *chosen) take[o] = 1;
    std::vector<u32> pts;
    for (u64 x = 0; x < s.size; ++x)
        if (take[orbit[x]]) pts.push_back(static_cast<u32>(x));
    return FromPoints(s, pts);
}

// The groups worth trying for a name, of moderate order, in a shuffled order.
std::vector<GroupSpec> GroupsFor(const ReducedSystemName& n, std::mt19937_64& rng) {
    const int t = n.triples, d = n.doubles;
    // Orbits much larger than the code leave too little freedom.
    const int maxOrder = std::clamp(n.columns / 6, 2, 96);
    std::vector<GroupSpec> out;
    for (int tk = 1; tk <= std::max(1, t); ++tk)
        for (int tm = tk > 1 ? 1 : 0; tm <= (tk > 1 ? t / tk : 0); ++tm)
            for (int bk = 1; bk <= std::max(1, d); ++bk)
                for (int bm = bk > 1 ? 1 : 0; bm <= (bk > 1 ? d / bk : 0); ++bm)
                    for (int neg = 0; neg < (t > 0 ? 2 : 1); ++neg)
                        for (int st = 0; st < (n.Plain() && t > 0 ? 2 : 1); ++st)
                            for (int sb = 0; sb < (n.Plain() && d > 0 ? 2 : 1); ++sb) {
                                GroupSpec g{tk, tm, bk, bm, neg != 0, st != 0, sb != 0};
                                // Only full or single blocks: the rest repeat near-identical groups.
                                if (tk > 1 && tm != 1 && tm != t / tk) continue;
                                if (bk > 1 && bm != 1 && bm != d / bk) continue;
                                const int order = g.Order();
                                if (order < 3 || order > maxOrder) continue;
                                out.push_back(g);
                            }
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

// Every outcome whose syndrome (the sum of its digits times their columns) lies in S; empty when
// that would be far more than the name's size.
Code SyndromeCode(const ReducedSystemName& n, const Space& g, const std::vector<std::vector<std::uint8_t>>& cols,
                  const std::vector<u32>& S) {
    const int t = n.triples, d = n.doubles;
    const Space space(t, d);
    std::vector<std::uint8_t> inS(g.size, 0);
    for (u32 x : S) inS[x] = 1;
    Code c;
    c.t = t;
    c.d = d;
    std::vector<std::uint8_t> w(t + d);
    std::vector<std::uint8_t> syn(g.n);
    for (u64 x = 0; x < space.size; ++x) {
        space.Digits(x, w.data());
        std::fill(syn.begin(), syn.end(), 0);
        for (int p = 0; p < t + d; ++p)
            if (w[p])
                for (int q = 0; q < g.n; ++q) syn[q] = static_cast<std::uint8_t>((syn[q] + w[p] * cols[p][q]) % g.base[q]);
        if (inS[g.Index(syn.data())]) c.words.push_back(w);
        if (static_cast<int>(c.words.size()) > n.columns * 4 + 64) return {};
    }
    return c;
}

// Matrix method: syndromes in Z3^r x Z2^s; ternary outcome digits map through ternary columns,
// binary ones through binary columns. The code is every outcome whose syndrome lies in S.
std::optional<Code> MatrixSearch(const ReducedSystemName& n, int r, int sb, double seconds, std::mt19937_64& rng) {
    const int t = n.triples, d = n.doubles, R = n.Radius();
    const Space g(r, sb);
    const Space space(t, d);
    const double ratio = static_cast<double>(g.size) / static_cast<double>(space.size);
    const int k = static_cast<int>(std::floor(n.columns * ratio + 1e-9));
    if (k < 1) return std::nullopt;
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    std::vector<int> colBase;
    for (int p = 0; p < t + d; ++p) colBase.push_back(p < t ? 3 : 2);
    // Columns: ternary ones in the Z3 part, binary ones in the Z2 part, distinct up to scalars while possible.
    auto randomCols = [&]() {
        std::vector<std::vector<std::uint8_t>> cols(t + d, std::vector<std::uint8_t>(g.n, 0));
        std::vector<std::vector<std::uint8_t>> usedT, usedB;
        for (int p = 0; p < t + d; ++p) {
            const bool tern = p < t;
            const int lo = tern ? 0 : r, hi = tern ? r : g.n;
            if (hi == lo) continue;
            auto& used = tern ? usedT : usedB;
            const u64 avail = tern ? (static_cast<u64>(std::pow(3, r)) - 1) / 2 : (u64{1} << sb) - 1;
            for (int tries = 0; tries < 200; ++tries) {
                std::vector<std::uint8_t> c(g.n, 0);
                bool any = false;
                for (int q = lo; q < hi; ++q) {
                    c[q] = static_cast<std::uint8_t>(rng() % g.base[q]);
                    any |= c[q] != 0;
                }
                if (!any) continue;
                if (tern) {  // one column per line through the origin: first nonzero digit 1
                    int first = lo;
                    while (c[first] == 0) ++first;
                    if (c[first] == 2)
                        for (int q = lo; q < hi; ++q) c[q] = static_cast<std::uint8_t>((3 - c[q]) % 3);
                }
                if (used.size() < avail && std::find(used.begin(), used.end(), c) != used.end()) continue;
                cols[p] = c;
                used.push_back(c);
                break;
            }
        }
        return cols;
    };
    std::vector<Offset> bestBall;
    std::vector<std::vector<std::uint8_t>> bestCols;
    int hopeless = 0;
    while (Clock::now() < deadline) {
        // Pick columns whose reach is widest among a few draws, then search the syndromes.
        size_t widest = 0;
        for (int draw = 0; draw < 30; ++draw) {
            auto cols = randomCols();
            auto ball = Reach(g, cols, colBase, R, true);
            if (ball.size() > widest) {
                widest = ball.size();
                bestBall = ball;
                bestCols = cols;
            }
        }
        if (static_cast<double>(k) * static_cast<double>(widest) < static_cast<double>(g.size)) {
            if (++hopeless >= 3) return std::nullopt;  // the columns can never reach far enough
            continue;
        }
        std::vector<Offset> steps = UnitSteps(g);
        Cover cover(g, bestBall, steps, nullptr);
        cover.SetAllMoves(g.size <= 4096 && k <= 200);
        const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        const double runTime = std::clamp(static_cast<double>(g.size) * static_cast<double>(k) * 2e-6, 0.05, std::max(0.05, seconds / 4));
        auto S = cover.Run(k, std::min(left, runTime), rng);
        if (!S) continue;
        Code c = SyndromeCode(n, g, bestCols, *S);
        if (!c.words.empty() && Proves(n, c)) return c;
    }
    return std::nullopt;
}

// The matrix method with its columns searched too: syndromes S in G = Z3^r x Z2^s and the columns
// change together under a weighted local search whose cost is the weight of the syndromes that no
// element of S reaches. Ternary digits map through columns of Z3^r. Binary digits map through
// columns of Z2^s, or, with `binaryInZ3`, through columns (u, v) of Z3^r x Z2^s: a double then adds
// them when it is set, so its change moves the syndrome by (+u, v) from the first sign and by (-u, v)
// from the second, and S must be reached under every pattern of those signs (with s > 0 the pattern
// also fixes the binary part of the syndrome). Random columns leave most groups
// far from a cover; letting a column move when the syndromes stall is what finds the tight ones.
class JointMatrix {
public:
    // With `symmetricS`, S is closed under negation (pairs s, -s and at most one fixed point), which
    // halves the search; many of the catalogue's sizes are such unions.
    // With `freeDigits` >= 0 the columns are drawn once per run in the direct-sum shape below and stay.
    // The direct-sum draw needs plain doubles and no more free digits than the group or the triples hold.
    static bool FreeDigitsApply(const ReducedSystemName& n, int r, bool binaryInZ3, int freeDigits) {
        return freeDigits >= 0 && !binaryInZ3 && freeDigits <= r && freeDigits <= n.triples;
    }

    JointMatrix(const ReducedSystemName& n, int r, int s, bool binaryInZ3 = false, bool symmetricS = false, int freeDigits = -1)
        : n_(n), g_(r, s), r_(r), s_(s), free_(FreeDigitsApply(n, r, binaryInZ3, freeDigits) ? freeDigits : -1), mixed_(binaryInZ3 && r > 0 && n.doubles > 0 && n.doubles <= 5), split_(mixed_ && s > 0),
          symmetric_(symmetricS && r > 0) {
        R3_ = 1;
        for (int i = 0; i < r; ++i) R3_ *= 3;
        add3_.resize(static_cast<size_t>(R3_) * R3_);
        std::uint8_t a[kMaxDigits], b[kMaxDigits], c[kMaxDigits];
        const Space t3(r, 0);
        for (u32 x = 0; x < R3_; ++x)
            for (u32 y = 0; y < R3_; ++y) {
                t3.Digits(x, a);
                t3.Digits(y, b);
                for (int q = 0; q < r; ++q) c[q] = static_cast<std::uint8_t>((a[q] + b[q]) % 3);
                add3_[static_cast<size_t>(x) * R3_ + y] = static_cast<std::uint16_t>(t3.Index(c));
            }
        neg3_.resize(R3_);
        for (u32 x = 0; x < R3_; ++x) neg3_[x] = add3_[static_cast<size_t>(x) * R3_ + x];  // -x = x + x
        // An element is packed as its Z3^r index in the low bits and its Z2^s bits above, so that a sum
        // is one table lookup and one exclusive or.
        while ((1u << shift_) < R3_) ++shift_;
        mask3_ = (1u << shift_) - 1;
        span_ = static_cast<u32>((1u << s) << shift_);
        patterns_ = mixed_ ? 1u << n.doubles : 1u;
        const size_t cells = static_cast<size_t>(span_) * patterns_;
        cnt_.assign(cells, 0);
        weight_.assign(cells, 1);
        unc_.Resize(cells);
        stamp_.assign(cells, 0);
        balls_.resize(patterns_);
    }

    u32 Plus(u32 x, u32 y) const {
        return add3_[static_cast<size_t>(x & mask3_) * R3_ + (y & mask3_)] | ((x ^ y) & ~mask3_);
    }
    u32 Minus(u32 x) const { return neg3_[x & mask3_] | (x & ~mask3_); }
    u32 Packed(u64 dense) const { return static_cast<u32>(dense % R3_) | static_cast<u32>(dense / R3_) << shift_; }
    u64 Dense(u32 x) const { return (x & mask3_) + static_cast<u64>(R3_) * (x >> shift_); }

    // `extra` elements of S beyond what the name allows: a code above the name that may still be
    // far smaller than the file.
    std::optional<Code> Run(double seconds, std::mt19937_64& rng, int extra = 0) {
        const int t = n_.triples, d = n_.doubles;
        const Space space(t, d);
        const int k = extra + static_cast<int>(std::floor(n_.columns * static_cast<double>(g_.size) / static_cast<double>(space.size) + 1e-9));
        if (k < 1 || (t > 0 && r_ == 0 && d == 0)) return std::nullopt;
        cols_.assign(t + d, 0);
        for (int p = 0; p < t + d; ++p) cols_[p] = RandomColumn(p, rng);
        if (free_ >= 0) DrawFreeColumns(rng);
        frozen_ = free_ >= 0 || FixedColumns();
        BuildBalls();
        std::fill(weight_.begin(), weight_.end(), 1);
        slots_.clear();
        Recount();
        fixedSlot_ = kNone;
        if (symmetric_) {
            for (int i = 0; i < k / 2; ++i) {
                u32 x;
                do x = Packed(rng() % g_.size);
                while (IsFixed(x));
                slots_.push_back(x);
                PlaceSlot(x, +1);
            }
            if (k % 2) {
                fixedSlot_ = static_cast<u32>(slots_.size());
                slots_.push_back(RandomFixed(rng));
                PlaceSlot(slots_.back(), +1);
            }
        } else {
            for (int i = 0; i < k; ++i) {
                slots_.push_back(Packed(rng() % g_.size));
                PlaceSlot(slots_.back(), +1);
            }
        }
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        size_t bestUnc = unc_.size();
        KeepBest();
        long long it = 0, lastImprove = 0;
        u32 tabuSlot = kNone;
        while (!unc_.empty()) {
            if ((it & 63) == 0 && Clock::now() > deadline) {
                if (std::getenv("RIDOTTI_DEBUG"))
                    std::fprintf(stderr, "joint %d/%d%s%s k=%d: best %zu uncovered of %llu after %lld steps\n", r_, s_, mixed_ ? " mixed" : "", symmetric_ ? " symmetric" : "", k,
                                 bestUnc, static_cast<unsigned long long>(Cells()), it);
                return std::nullopt;
            }
            ++it;
            if (!frozen_ && it - lastImprove > 500 && it % 200 == 0) {
                // The syndromes are stuck: move one column to the value that leaves the least weight uncovered.
                const int p = static_cast<int>(rng() % (t + d));
                const u32 old = cols_[p];
                long long bestCost = -1;
                u32 pick = old;
                int ties = 0;
                for (u32 v : ColumnValues(p)) {
                    if (v == old) continue;
                    SetColumn(p, v);
                    if (bestCost < 0 || wcost_ < bestCost) { bestCost = wcost_; pick = v; ties = 1; }
                    else if (wcost_ == bestCost && rng() % ++ties == 0) pick = v;
                }
                SetColumn(p, pick);
                if (unc_.size() < bestUnc) {
                    bestUnc = unc_.size();
                    lastImprove = it;
                    KeepBest();
                }
                continue;
            }
            // Remove the slot whose removal uncovers the least weight.
            long long bestLoss = -1;
            u32 out = 0;
            int ties = 0;
            for (u32 i = 0; i < slots_.size(); ++i) {
                if (i == tabuSlot || (i == fixedSlot_ && s_ == 0)) continue;  // the only fixed point is 0
                long long loss = 0;
                for (u32 pat = 0; pat < patterns_; ++pat)
                    for (u32 e : balls_[pat]) {
                        const u32 w = pat * span_ + Plus(slots_[i], e);
                        if (cnt_[w] == 1) loss += weight_[w];
                        if (symmetric_ && i != fixedSlot_) {
                            const u32 v = pat * span_ + Plus(Minus(slots_[i]), e);
                            if (cnt_[v] == 1) loss += weight_[v];
                        }
                    }
                if (bestLoss < 0 || loss < bestLoss) { bestLoss = loss; out = i; ties = 1; }
                else if (loss == bestLoss && rng() % ++ties == 0) out = i;
            }
            PlaceSlot(slots_[out], -1);
            // Put it where it covers the most weight around a random uncovered syndrome.
            const u32 yc = unc_[rng() % unc_.size()];
            const u32 ypat = yc / span_, y = yc % span_;
            const auto& around = balls_[ypat];
            long long bestGain = -1;
            u32 to = y;
            ties = 0;
            // A wide ball (distance 2) offers too many places to weigh each one: a sample serves.
            const bool fixedMove = out == fixedSlot_;
            const size_t tries = fixedMove ? (size_t{1} << s_) : std::min<size_t>(around.size(), 48);
            for (size_t ti = 0; ti < tries; ++ti) {
                u32 z;
                if (fixedMove) {
                    z = static_cast<u32>(ti) << shift_;  // a fixed point moves among the fixed points
                } else {
                    const u32 e = tries == around.size() ? around[ti] : around[rng() % around.size()];
                    z = Plus(y, Minus(e));
                    if (symmetric_ && IsFixed(z)) continue;
                }
                ++cur_;
                long long gain = 0;
                for (u32 pat = 0; pat < patterns_; ++pat)
                    for (u32 f : balls_[pat]) {
                        const u32 w = pat * span_ + Plus(z, f);
                        if (stamp_[w] != cur_) {
                            stamp_[w] = cur_;
                            if (cnt_[w] == 0) gain += weight_[w];
                        }
                        if (!symmetric_ || fixedMove) continue;
                        const u32 v = pat * span_ + Plus(Minus(z), f);
                        if (stamp_[v] != cur_) {
                            stamp_[v] = cur_;
                            if (cnt_[v] == 0) gain += weight_[v];
                        }
                    }
                if (gain > bestGain) { bestGain = gain; to = z; ties = 1; }
                else if (gain == bestGain && rng() % ++ties == 0) to = z;
            }
            slots_[out] = to;
            PlaceSlot(to, +1);
            tabuSlot = out;
            if (unc_.size() < bestUnc) {
                bestUnc = unc_.size();
                lastImprove = it;
                KeepBest();
            }
            for (u32 w : unc_) ++weight_[w];
            wcost_ += static_cast<long long>(unc_.size());
            if (it % 20000 == 0) {
                // Old weights fade, so that the search does not stay tied to where it has been.
                for (auto& w : weight_)
                    if (w > 0) w = 1 + (w - 1) / 2;
                wcost_ = 0;
                for (u32 w : unc_) wcost_ += weight_[w];
            }
        }
        KeepBest();
        bestUncovered_ = 0;
        Code c = Near();
        // Columns that do not span the group give cosets of unequal sizes.
        const double expected = static_cast<double>(k) * static_cast<double>(space.size) / static_cast<double>(g_.size);
        if (c.words.empty() || static_cast<double>(c.words.size()) > expected + 0.5) return std::nullopt;
        if (!Proves(n_, c)) {  // the syndromes said every outcome is reached: the model and the code disagree
            if (std::getenv("RIDOTTI_DEBUG")) std::fprintf(stderr, "joint %d/%d: a cover of the syndromes that the code does not prove\n", r_, s_);
            bestUncovered_ = Cells();  // how close the code came is unknown: not a near miss to polish
            return std::nullopt;
        }
        if (std::getenv("RIDOTTI_DEBUG")) {  // the columns, for runs of a neighbouring name to start from
            std::string cols;
            std::uint8_t dig[kMaxDigits];
            for (const u32 v : cols_) {
                g_.Digits(Dense(v), dig);
                if (!cols.empty()) cols += ';';
                for (int q = 0; q < g_.n; ++q) cols += static_cast<char>('0' + dig[q]);
            }
            std::fprintf(stderr, "joint %d/%d k=%d: columns %s\n", r_, s_, k, cols.c_str());
        }
        return c;
    }

    // Counts every cell again from the slots; with split doubles the pattern decides which cells exist
    // (their binary part is the sum of the doubles' binary parts), and a cell that does not exist
    // weighs nothing.
    void Recount() {
        std::fill(cnt_.begin(), cnt_.end(), 0);
        unc_.Clear();
        wcost_ = 0;
        for (u32 pat = 0; pat < patterns_; ++pat) {
            u32 beta = 0;
            for (int j = 0; j < n_.doubles; ++j)
                if ((pat >> j) & 1u) beta ^= cols_[n_.triples + j] >> shift_;
            for (u64 x = 0; x < g_.size; ++x) {
                const u32 w = pat * span_ + Packed(x);
                const bool exists = !split_ || (Packed(x) >> shift_) == beta;
                if (!exists) weight_[w] = 0;
                else if (weight_[w] == 0) weight_[w] = 1;
                if (exists) AddUnc(w);
            }
        }
        for (u32 x : Elements(slots_))
            for (u32 pat = 0; pat < patterns_; ++pat)
                for (u32 e : balls_[pat]) Bump(pat * span_ + Plus(x, e), +1);
    }

    // The code of the state that left the fewest syndromes unreached, and their share of the group:
    // a near miss is a good start for the general search, which completes and sheds it.
    Code Near() const {
        const int t = n_.triples, d = n_.doubles;
        std::vector<std::vector<std::uint8_t>> cols(t + d, std::vector<std::uint8_t>(g_.n, 0));
        for (int p = 0; p < t + d; ++p) g_.Digits(Dense(bestCols_[p]), cols[p].data());
        std::vector<u32> dense;
        for (u32 x : Elements(bestSlots_)) dense.push_back(static_cast<u32>(Dense(x)));
        return SyndromeCode(n_, g_, cols, dense);
    }
    double UncoveredShare() const {
        return bestCols_.empty() ? 1.0 : static_cast<double>(bestUncovered_) / static_cast<double>(Cells());
    }

private:
    static constexpr u32 kNone = 0xffffffffu;

    // Columns of a code that is a direct sum in its syndromes: `free_` triples keep a ternary digit of
    // the group each (their unit vectors), the other triples take distinct lines of the remaining
    // digits, and the doubles take the unit vectors of Z2^s first. Most of the catalogue's matrix
    // codes have this shape, and drawn this way the columns need not move: the search over S alone
    // either meets the name within seconds or the draw is a poor one.
    void DrawFreeColumns(std::mt19937_64& rng) {
        const int t = n_.triples, d = n_.doubles, r1 = r_ - free_;
        // The lines of the whole ternary part whose points lie in its first r1 digits (the low ones).
        std::vector<u32> lines = t > 0 ? ColumnValues(0) : std::vector<u32>{};
        std::erase_if(lines, [&](u32 v) { return v >= g_.weight[r1]; });
        std::shuffle(lines.begin(), lines.end(), rng);
        const int drawn = t - free_;
        for (int p = 0; p < drawn && !lines.empty(); ++p) cols_[p] = lines[static_cast<size_t>(p) % lines.size()];
        for (int j = 0; j < free_ && drawn + j < t; ++j) cols_[drawn + j] = Packed(g_.weight[r1 + j]);
        std::vector<u32> rest;  // binary parts of weight two or more, for the doubles beyond s
        for (u32 b = 1; b < (1u << s_); ++b)
            if ((b & (b - 1)) != 0) rest.push_back(b);
        std::shuffle(rest.begin(), rest.end(), rng);
        for (int j = 0; j < d && s_ > 0; ++j) {
            const u32 b = j < s_ ? 1u << j : rest.empty() ? 1u : rest[static_cast<size_t>(j - s_) % rest.size()];
            cols_[t + j] = b << shift_;
        }
    }

    // RIDOTTI_COLS="1000000;0100000;..." fixes every column (its digits in the group, ternary first)
    // for the whole run, to compare chosen columns by hand; a column that does not read as one element
    // of the group keeps its drawn value.
    bool FixedColumns() {
        const char* spec = std::getenv("RIDOTTI_COLS");
        if (!spec) return false;
        std::uint8_t digits[kMaxDigits];
        int p = 0, q = 0;
        bool valid = true;
        for (const char* c = spec;; ++c) {
            if (*c == ';' || *c == 0) {
                if (p >= static_cast<int>(cols_.size()))
                    std::fprintf(stderr, "RIDOTTI_COLS: column %d is beyond the name's %zu matches; ignored\n", p + 1, cols_.size());
                else if (valid && q == g_.n) cols_[p] = Packed(g_.Index(digits));
                else std::fprintf(stderr, "RIDOTTI_COLS: column %d is not an element of the group; it stays drawn\n", p + 1);
                ++p;
                q = 0;
                valid = true;
                if (*c == 0) break;
            } else if (q < g_.n && *c >= '0' && *c - '0' < g_.base[q]) {
                digits[q++] = static_cast<std::uint8_t>(*c - '0');
            } else {
                valid = false;
            }
        }
        return true;
    }
    bool BinaryInZ3(int p) const { return mixed_ && p >= n_.triples; }
    u64 Cells() const { return (split_ ? g_.size >> s_ : g_.size) * patterns_; }
    bool IsFixed(u32 x) const { return (x & mask3_) == 0; }
    u32 RandomFixed(std::mt19937_64& rng) const { return s_ == 0 ? 0 : static_cast<u32>(rng() % (1u << s_)) << shift_; }
    // The elements of S the slots stand for: with a symmetric S, each slot off the fixed points is a pair.
    std::vector<u32> Elements(const std::vector<u32>& slots) const {
        std::vector<u32> out;
        for (u32 x : slots) {
            out.push_back(x);
            if (symmetric_ && !IsFixed(x)) out.push_back(Minus(x));
        }
        return out;
    }

    u32 RandomColumn(int p, std::mt19937_64& rng) const {
        if (split_ && p >= n_.triples) {
            const auto values = ColumnValues(p);
            return values[rng() % values.size()];
        }
        if (p < n_.triples || BinaryInZ3(p)) return r_ == 0 ? 0 : 1 + static_cast<u32>(rng() % (R3_ - 1));
        return s_ == 0 ? 0 : (1 + static_cast<u32>(rng() % ((1u << s_) - 1))) << shift_;
    }

    // The values a column may take: one per line through the origin for a ternary one (its ball holds
    // both multiples), every nonzero element of Z3^r for a double mapped there (its sign matters),
    // every nonzero element of Z2^s for a double otherwise.
    std::vector<u32> ColumnValues(int p) const {
        std::vector<u32> out;
        if (p < n_.triples) {
            for (u32 v = 1; v < R3_; ++v)
                if (v < Minus(v)) out.push_back(v);
        } else if (split_) {
            // The first doubles keep the unit vectors of Z2^s as their binary parts, so that those
            // parts span it and every element of S stands for the same number of words.
            const int j = p - n_.triples;
            for (u64 v = 1; v < g_.size; ++v)
                if (j >= s_ || (Packed(v) >> shift_) == (1u << j)) out.push_back(Packed(v));
        } else if (BinaryInZ3(p)) {
            for (u32 v = 1; v < R3_; ++v) out.push_back(v);
        } else {
            for (u32 b = 1; b < (1u << s_); ++b) out.push_back(b << shift_);
        }
        return out;
    }

    // Sums of at most the radius changes on distinct digits, with repeats, for one pattern of the
    // doubles' signs (bit j set: double j is on its second sign, so its change subtracts).
    void BallOf(u32 pattern, std::vector<u32>& out) const {
        out.clear();
        out.push_back(0);
        const int m = static_cast<int>(cols_.size());
        auto steps = [&](int p, u32* st) {
            if (p < n_.triples) {
                st[0] = cols_[p];
                st[1] = Minus(cols_[p]);
                return 2;
            }
            // A ball holds what is added to a codeword's syndrome to reach the syndromes it covers: the
            // opposite of the change that leads from the outcome back to the codeword. From the first
            // sign the change adds the column, so the ball subtracts it, and the other way round.
            const bool first = BinaryInZ3(p) && !((pattern >> (p - n_.triples)) & 1u);
            st[0] = first ? Minus(cols_[p]) : cols_[p];
            return 1;
        };
        u32 a[2], b[2];
        for (int p = 0; p < m; ++p) {
            const int na = steps(p, a);
            for (int i = 0; i < na; ++i) out.push_back(a[i]);
            if (n_.Radius() < 2) continue;
            for (int q = p + 1; q < m; ++q) {
                const int nb = steps(q, b);
                for (int i = 0; i < na; ++i)
                    for (int j = 0; j < nb; ++j) out.push_back(Plus(a[i], b[j]));
            }
        }
    }
    void BuildBalls() {
        for (u32 pat = 0; pat < patterns_; ++pat) BallOf(pat, balls_[pat]);
    }

    void Bump(u32 w, int sign) {
        if (sign > 0) {
            if (cnt_[w]++ == 0 && unc_.Contains(w)) RemoveUnc(w);
        } else if (--cnt_[w] == 0 && weight_[w] > 0) {
            AddUnc(w);
        }
    }
    void PlaceSlot(u32 x, int sign) {
        for (u32 pat = 0; pat < patterns_; ++pat)
            for (u32 e : balls_[pat]) Bump(pat * span_ + Plus(x, e), sign);
        if (symmetric_ && !IsFixed(x)) {
            const u32 m = Minus(x);
            for (u32 pat = 0; pat < patterns_; ++pat)
                for (u32 e : balls_[pat]) Bump(pat * span_ + Plus(m, e), sign);
        }
    }
    // Replaces column p: each ball loses the sums that used it and gains the new ones.
    void SetColumn(int p, u32 value) {
        if (split_ && p >= n_.triples) {  // the cells that exist change with it
            cols_[p] = value;
            BuildBalls();
            Recount();
            return;
        }
        oldBalls_ = balls_;
        cols_[p] = value;
        BuildBalls();
        const std::vector<u32> elements = Elements(slots_);
        // Old and new balls list the same sums in the same order, so only the entries that differ move.
        for (u32 pat = 0; pat < patterns_; ++pat) {
            const auto& ob = oldBalls_[pat];
            const auto& nb = balls_[pat];
            for (size_t i = 0; i < nb.size(); ++i) {
                if (nb[i] == ob[i]) continue;
                for (u32 sl : elements) Bump(pat * span_ + Plus(sl, ob[i]), -1);
                for (u32 sl : elements) Bump(pat * span_ + Plus(sl, nb[i]), +1);
            }
        }
    }

    void AddUnc(u32 w) {
        unc_.Insert(w);
        wcost_ += weight_[w];
    }
    void RemoveUnc(u32 w) {
        unc_.Erase(w);
        wcost_ -= weight_[w];
    }

    void KeepBest() {
        bestSlots_ = slots_;
        bestCols_ = cols_;
        bestUncovered_ = unc_.size();
    }

    const ReducedSystemName& n_;
    Space g_;
    int r_, s_, free_;
    bool mixed_, split_, symmetric_, frozen_ = false;
    u32 fixedSlot_ = 0xffffffffu;
    u32 R3_ = 1, shift_ = 0, mask3_ = 0, span_ = 0, patterns_ = 1;
    std::vector<std::uint16_t> add3_, neg3_;
    std::vector<std::vector<u32>> balls_, oldBalls_;
    std::vector<u32> cols_, slots_, cnt_, stamp_;
    IndexedSet unc_;
    std::vector<u32> bestSlots_, bestCols_;
    size_t bestUncovered_ = 0;
    std::vector<long long> weight_;
    long long wcost_ = 0;
    u32 cur_ = 0;
};

// The nearest miss of the matrix searches: worth polishing by the weighted search, which completes and
// sheds it, only when few syndromes stay unreached.
struct NearMiss {
    std::optional<Code> code;
    double share = 0.02;

    void Keep(const JointMatrix& jm) {
        if (jm.UncoveredShare() >= share) return;
        Code c = jm.Near();
        if (c.words.empty()) return;
        share = jm.UncoveredShare();
        code = std::move(c);
    }
    std::optional<Code> Polish(const ReducedSystemName& n, double seconds, std::mt19937_64& rng) const {
        auto polished = WeightedSearch(n, seconds, rng, *code);
        if (std::getenv("RIDOTTI_DEBUG"))
            std::fprintf(stderr, "near miss of %zu words (%.2f%% unreached) polished to %zu\n", code->words.size(), share * 100,
                         polished ? polished->words.size() : 0);
        return polished;
    }
};

// The ternary Golay code: every multiple of g(x) of degree below 11, a perfect code of radius 2.
Code Golay() {
    const int g[6] = {2, 0, 1, 2, 1, 1};  // -1 + x^2 - x^3 + x^4 + x^5
    Code c;
    c.t = 11;
    for (int m = 0; m < 729; ++m) {
        int mm = m;
        int coef[6];
        for (int i = 0; i < 6; ++i) { coef[i] = mm % 3; mm /= 3; }
        std::vector<std::uint8_t> w(11, 0);
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) w[i + j] = static_cast<std::uint8_t>((w[i + j] + coef[i] * g[j]) % 3);
        c.words.push_back(w);
    }
    return c;
}

// Lexicographic greedy: walk the outcomes, and take every target that is still uncovered.
Code Greedy(const ReducedSystemName& n) {
    const Space s(n.triples, n.doubles);
    const auto ball = UnitBall(s, n.Radius());
    std::vector<std::uint8_t> covered(s.size, 0);
    std::vector<std::uint8_t> target;
    if (!n.Plain()) target = Targets(n, s);
    std::vector<u32> pts;
    std::uint8_t d[kMaxDigits];
    for (u64 x = 0; x < s.size; ++x) {
        if (covered[x] || (!n.Plain() && !target[x])) continue;
        pts.push_back(static_cast<u32>(x));
        s.Digits(x, d);
        for (const auto& o : ball) covered[Add(s, x, d, o)] = 1;
    }
    return FromPoints(s, pts);
}

// A code one free coordinate longer: every word with each value there.
Code Widen(const Code& c, bool ternary) {
    Code out;
    out.t = c.t + (ternary ? 1 : 0);
    out.d = c.d + (ternary ? 0 : 1);
    for (const auto& w : c.words)
        for (int v = 0; v < (ternary ? 3 : 2); ++v) {
            std::vector<std::uint8_t> x(w.begin(), w.begin() + c.t);
            if (ternary) x.push_back(static_cast<std::uint8_t>(v));
            x.insert(x.end(), w.begin() + c.t, w.end());
            if (!ternary) x.push_back(static_cast<std::uint8_t>(v));
            out.words.push_back(x);
        }
    return out;
}

// The same code read with its first ternary coordinate as a double (sign 2 becomes the second sign).
Code TernaryToBinary(const Code& c) {
    Code out;
    out.t = c.t - 1;
    out.d = c.d + 1;
    std::vector<std::vector<std::uint8_t>> words;
    for (const auto& w : c.words) {
        std::vector<std::uint8_t> x(w.begin() + 1, w.begin() + c.t);
        x.insert(x.end(), w.begin() + c.t, w.end());
        x.push_back(w[0] == 0 ? 0 : 1);
        words.push_back(x);
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    out.words = words;
    return out;
}

// A double made a triple: the words keep their signs and those holding the double's `dup` sign are
// repeated with the third sign. An outcome with the third sign is then covered as the one with `dup`
// was: by the repeated word, or by a word that differs from it only there. With `dup` the second sign
// the count of non-first signs is kept, so this serves a range of errors too; for a plain code either
// sign may be repeated, and the rarer one is.
Code BinaryToTernary(const Code& c, bool plain) {
    Code out;
    if (c.d == 0) return out;
    int bestJ = 0, bestDup = 1;
    size_t fewest = ~size_t{0};
    for (int j = 0; j < c.d; ++j) {
        size_t ones = 0;
        for (const auto& w : c.words) ones += w[c.t + j];
        if (ones < fewest) fewest = ones, bestJ = j, bestDup = 1;
        if (plain && c.words.size() - ones < fewest) fewest = c.words.size() - ones, bestJ = j, bestDup = 0;
    }
    out.t = c.t + 1;
    out.d = c.d - 1;
    for (const auto& w : c.words) {
        std::vector<std::uint8_t> x(w.begin(), w.begin() + c.t);
        x.push_back(w[c.t + bestJ]);
        for (int j = 0; j < c.d; ++j)
            if (j != bestJ) x.push_back(w[c.t + j]);
        out.words.push_back(x);
        if (w[c.t + bestJ] == bestDup) {
            x[c.t] = 2;
            out.words.push_back(std::move(x));
        }
    }
    return out;
}

// Drops columns whose targets all stay covered without them.
Code Prune(const ReducedSystemName& n, const Code& c) {
    const Space s(n.triples, n.doubles);
    const auto ball = UnitBall(s, n.Radius());
    std::vector<std::uint8_t> target;
    if (!n.Plain()) target = Targets(n, s);
    std::vector<u32> cnt(s.size, 0);
    std::vector<u32> pts;
    for (const auto& w : c.words) pts.push_back(static_cast<u32>(s.Index(w.data())));
    std::uint8_t d[kMaxDigits];
    for (u32 x : pts) {
        s.Digits(x, d);
        for (const auto& o : ball) ++cnt[Add(s, x, d, o)];
    }
    std::vector<u32> kept;
    for (u32 x : pts) {
        s.Digits(x, d);
        bool needed = false;
        for (const auto& o : ball) {
            const u64 w = Add(s, x, d, o);
            if (cnt[w] == 1 && (n.Plain() || target[w])) { needed = true; break; }
        }
        if (needed) kept.push_back(x);
        else
            for (const auto& o : ball) --cnt[Add(s, x, d, o)];
    }
    return FromPoints(s, kept);
}

// Every word of a followed by every word of b: the radii add up.
Code DirectSum(const Code& a, const Code& b) {
    Code out;
    out.t = a.t + b.t;
    out.d = a.d + b.d;
    if (a.words.size() * b.words.size() > 200000) return out;
    for (const auto& x : a.words)
        for (const auto& y : b.words) {
            std::vector<std::uint8_t> w(x.begin(), x.begin() + a.t);
            w.insert(w.end(), y.begin(), y.begin() + b.t);
            w.insert(w.end(), x.begin() + a.t, x.end());
            w.insert(w.end(), y.begin() + b.t, y.end());
            out.words.push_back(w);
        }
    return out;
}

// A class A code grows into a class B code by new matches whose endings are shared out among colours:
// a word of colour y stands for itself followed by each ending of colour y. The endings are chosen so
// that every ending outside them is one change from every colour's endings, and every colour's endings
// are within two changes of everything. Then an outcome (x, b) with x outside the code is reached
// through the word next to x when b is outside the endings, and through a word of b's colour at most
// two changes from x when b is one of them; x in the code reaches every b through its own word. So the
// code's words must take the colours so that every outcome outside the code lies within two changes of
// a word of each colour.
struct Extension {
    const char* how;
    int triples, doubles;
    std::vector<std::vector<std::vector<std::uint8_t>>> endings;  // per colour, digits of the new matches (triples first)
};

const std::vector<Extension>& Extensions() {
    static const std::vector<Extension> all = [] {
        std::vector<Extension> e;
        // Three triples, three colours: the cosets (v, v+y, v+2y) of the repetition code, two changes
        // apart; every other ending is one change from each.
        Extension tri{"three triples on a colouring", 3, 0, {}};
        for (int y = 0; y < 3; ++y) {
            tri.endings.emplace_back();
            for (int v = 0; v < 3; ++v)
                tri.endings.back().push_back({static_cast<std::uint8_t>(v), static_cast<std::uint8_t>((v + y) % 3), static_cast<std::uint8_t>((v + 2 * y) % 3)});
        }
        e.push_back(tri);
        // Four doubles, four colours: the even endings in complementary pairs; an odd ending is one
        // change from one word of every pair.
        Extension dbl{"four doubles on a colouring", 0, 4, {}};
        for (const unsigned u : {0b0000u, 0b1100u, 0b1010u, 0b1001u}) {
            dbl.endings.emplace_back();
            for (const unsigned w : {u, u ^ 0b1111u}) {
                std::vector<std::uint8_t> d(4);
                for (int i = 0; i < 4; ++i) d[i] = static_cast<std::uint8_t>((w >> (3 - i)) & 1u);
                dbl.endings.back().push_back(d);
            }
        }
        e.push_back(dbl);
        return e;
    }();
    return all;
}

// Colours the words of `a` with `k` colours so that as few (outcome outside the code, colour) pairs as
// possible miss a word of that colour within two changes: a local search in which the pairs still
// missing weigh more each time it is stuck. Returns the best colouring held and how many pairs it
// misses, or nothing when the code does not cover within two changes.
std::optional<std::pair<std::vector<std::uint8_t>, size_t>> ColourWords(const Code& a, int k, double seconds, std::mt19937_64& rng) {
    const Space s(a.t, a.d);
    if (a.words.empty() || s.size > 2'000'000 || k < 1 || k > 4) return std::nullopt;
    constexpr u32 kNone = 0xffffffffu;
    const u32 m = static_cast<u32>(a.words.size());
    std::vector<u32> at(s.size, kNone);
    for (u32 c = 0; c < m; ++c) at[s.Index(a.words[c].data())] = c;
    // Words within two changes of each outcome outside the code, and the outcomes each word reaches.
    const auto ball = UnitBall(s, 2);
    std::vector<u32> nearStart(s.size + 1, 0), near, reachStart(m + 1, 0), reach;
    std::uint8_t dig[kMaxDigits];
    for (u64 x = 0; x < s.size; ++x) {
        nearStart[x] = static_cast<u32>(near.size());
        if (at[x] != kNone) continue;
        s.Digits(x, dig);
        for (const Offset& o : ball) {
            const u32 c = at[Add(s, x, dig, o)];
            if (c != kNone) {
                near.push_back(c);
                ++reachStart[c + 1];
            }
        }
        if (near.size() == nearStart[x]) return std::nullopt;
    }
    nearStart[s.size] = static_cast<u32>(near.size());
    for (u32 c = 0; c < m; ++c) reachStart[c + 1] += reachStart[c];
    reach.resize(near.size());
    {
        std::vector<u32> fill(reachStart.begin(), reachStart.end() - 1);
        for (u64 x = 0; x < s.size; ++x)
            for (u32 i = nearStart[x]; i < nearStart[x + 1]; ++i) reach[fill[near[i]]++] = static_cast<u32>(x);
    }
    std::vector<std::uint8_t> colour(m);
    for (auto& y : colour) y = static_cast<std::uint8_t>(rng() % k);
    std::vector<std::array<u32, 4>> seen(s.size, {0, 0, 0, 0}), weight(s.size, {1, 1, 1, 1});
    for (u64 x = 0; x < s.size; ++x)
        for (u32 i = nearStart[x]; i < nearStart[x + 1]; ++i) ++seen[x][colour[near[i]]];
    IndexedSet missing;  // outcome * k + colour
    missing.Resize(s.size * k);
    for (u64 x = 0; x < s.size; ++x)
        if (at[x] == kNone)
            for (int y = 0; y < k; ++y)
                if (!seen[x][y]) missing.Insert(static_cast<u32>(x * k + y));
    auto cost = [&](u32 c, int to) {
        long long d = 0;
        const int from = colour[c];
        for (u32 i = reachStart[c]; i < reachStart[c + 1]; ++i) {
            const u32 x = reach[i];
            if (seen[x][from] == 1) d += weight[x][from];
            if (seen[x][to] == 0) d -= weight[x][to];
        }
        return d;
    };
    auto recolour = [&](u32 c, int to) {
        const int from = colour[c];
        for (u32 i = reachStart[c]; i < reachStart[c + 1]; ++i) {
            const u32 x = reach[i];
            if (--seen[x][from] == 0) missing.Insert(x * k + from);
            if (seen[x][to]++ == 0) missing.Erase(x * k + to);
        }
        colour[c] = static_cast<std::uint8_t>(to);
    };
    auto best = std::make_pair(colour, missing.size());
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (long long it = 0; !missing.empty(); ++it) {
        if ((it & 1023) == 0 && Clock::now() > deadline) break;
        const u32 v = missing[rng() % missing.size()];
        const u32 x = v / k;
        const int y = static_cast<int>(v % k);
        u32 pick = kNone, ties = 0;
        long long bestCost = 0;
        for (u32 i = nearStart[x]; i < nearStart[x + 1]; ++i) {
            const long long d = cost(near[i], y);
            if (pick == kNone || d < bestCost) {
                bestCost = d;
                pick = near[i];
                ties = 1;
            } else if (d == bestCost && rng() % ++ties == 0) {
                pick = near[i];
            }
        }
        if (bestCost >= 0) {  // stuck: what is still missing weighs more, and sometimes the move is made anyway
            for (size_t i = 0; i < missing.size(); ++i) ++weight[missing[i] / k][missing[i] % k];
            if (rng() % 5 != 0) continue;
        }
        recolour(pick, y);
        if (missing.size() < best.second) best = {colour, missing.size()};
    }
    return best;
}

// The class B code of `a` grown by `e` under `colour`: the new triples follow a's triples, the new
// doubles follow a's doubles.
Code Extend(const Code& a, const Extension& e, const std::vector<std::uint8_t>& colour) {
    Code out;
    out.t = a.t + e.triples;
    out.d = a.d + e.doubles;
    for (size_t c = 0; c < a.words.size(); ++c)
        for (const auto& end : e.endings[colour[c]]) {
            const auto& w = a.words[c];
            std::vector<std::uint8_t> x(w.begin(), w.begin() + a.t);
            x.insert(x.end(), end.begin(), end.begin() + e.triples);
            x.insert(x.end(), w.begin() + a.t, w.end());
            x.insert(x.end(), end.begin() + e.triples, end.end());
            out.words.push_back(std::move(x));
        }
    return out;
}

// A file carries exactly the columns its name gives: a smaller proven code takes further distinct
// columns, which cover nothing less.
Code PadTo(const ReducedSystemName& n, Code c, std::mt19937_64& rng) {
    const Space s(n.triples, n.doubles);
    std::vector<std::uint8_t> have(s.size, 0);
    for (const auto& w : c.words) have[s.Index(w.data())] = 1;
    while (static_cast<int>(c.words.size()) < n.columns && c.words.size() < s.size) {
        const u64 x = rng() % s.size;
        if (have[x]) continue;
        have[x] = 1;
        std::vector<std::uint8_t> w(s.n);
        s.Digits(x, w.data());
        c.words.push_back(w);
    }
    return c;
}

// Codes made of blocks. The first coordinates are split into classes by a linear map (the ternary
// Hamming code of four triples gives nine classes, the binary one of three doubles four, a parity two),
// chosen so that one change (two for class B) reaches every class from every outcome. A code is then a set of pairs
// (y, j) over the other coordinates: every outcome of class j followed by y. What an outcome (x, y)
// needs depends only on how far x is from each class (its profile), so the search runs over the
// small space of y and the classes, not over every outcome: nine times smaller with the Hamming split.
struct BlockSplit {
    int t1 = 0, d1 = 0;
    Space g;                                        // the classes, as a syndrome group
    std::vector<std::vector<std::uint8_t>> cols;    // the column of each split coordinate, ternary first
    std::string text;

    u32 ClassOf(const std::uint8_t* x) const {
        std::uint8_t syn[kMaxDigits]{};
        for (int p = 0; p < t1 + d1; ++p)
            for (int q = 0; q < g.n; ++q) syn[q] = static_cast<std::uint8_t>((syn[q] + x[p] * cols[p][q]) % g.base[q]);
        return static_cast<u32>(g.Index(syn));
    }
    u64 ClassSize() const { return Space(t1, d1).size / g.size; }
};

std::vector<BlockSplit> SplitsFor(const ReducedSystemName& n) {
    struct Part { int count; int a, b; std::vector<std::vector<std::uint8_t>> cols; const char* text; };
    std::vector<Part> ternary{{0, 0, 0, {}, ""}, {4, 2, 0, {{1, 0}, {0, 1}, {1, 1}, {1, 2}}, "hamming 4 triples"},
                              {2, 1, 0, {{1}, {1}}, "sum of 2 triples"}, {3, 1, 0, {{1}, {1}, {1}}, "sum of 3 triples"}};
    std::vector<Part> binary{{0, 0, 0, {}, ""}, {2, 0, 1, {{1}, {1}}, "parity of 2 doubles"},
                             {3, 0, 2, {{1, 0}, {0, 1}, {1, 1}}, "hamming 3 doubles"},
                             {7, 0, 3, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}, "hamming 7 doubles"}};
    // Within two changes: four triples into Z3^3 and four or five doubles into Z2^3 reach every class.
    if (n.Radius() == 2) {
        ternary.push_back({4, 3, 0, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}}, "4 triples into 27 classes"});
        binary.push_back({4, 0, 3, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}}, "4 doubles into 8 classes"});
        binary.push_back({5, 0, 3, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 1, 1}}, "5 doubles into 8 classes"});
    }
    std::vector<BlockSplit> out;
    for (const Part& tp : ternary)
        for (const Part& bp : binary) {
            if (tp.count + bp.count == 0 || tp.count > n.triples || bp.count > n.doubles) continue;
            if (tp.count == n.triples && bp.count == n.doubles) continue;
            BlockSplit s;
            s.t1 = tp.count;
            s.d1 = bp.count;
            s.g = Space(tp.a, bp.b);
            for (const auto& c : tp.cols) {
                auto col = c;
                col.resize(tp.a + bp.b, 0);
                s.cols.push_back(col);
            }
            for (const auto& c : bp.cols) {
                std::vector<std::uint8_t> col(tp.a, 0);
                col.insert(col.end(), c.begin(), c.end());
                s.cols.push_back(col);
            }
            s.text = std::string(tp.text) + (tp.count && bp.count ? " and " : "") + bp.text;
            out.push_back(std::move(s));
        }
    return out;
}

// Tabu search over the pairs, as `Cover` does over outcomes, with weights: what stays unreached
// weighs more at every step. Without them the search circled well above the named sizes; with them
// the small block codes come in about a second.
class BlockCover {
public:
    BlockCover(const ReducedSystemName& n, BlockSplit split)
        : n_(n), split_(std::move(split)), y_(n.triples - split_.t1, n.doubles - split_.d1), m_(static_cast<u32>(split_.g.size)) {
        const int R = n.Radius();
        // The fewest changes of the split coordinates that move the class by each element.
        const Space x(split_.t1, split_.d1);
        std::vector<int> weight(m_, 1 << 20);
        std::uint8_t d[kMaxDigits];
        for (u64 e = 0; e < x.size; ++e) {
            x.Digits(e, d);
            int w = 0;
            for (int p = 0; p < x.n; ++p) w += d[p] != 0;
            const u32 c = split_.ClassOf(d);
            weight[c] = std::min(weight[c], w);
        }
        // One profile per class of x: how many changes of y each class leaves.
        std::uint8_t a[kMaxDigits], b[kMaxDigits], diff[kMaxDigits];
        for (u32 own = 0; own < m_; ++own) {
            split_.g.Digits(own, a);
            std::vector<int> need(m_);
            for (u32 j = 0; j < m_; ++j) {
                split_.g.Digits(j, b);
                for (int q = 0; q < split_.g.n; ++q) diff[q] = static_cast<std::uint8_t>((b[q] + split_.g.base[q] - a[q]) % split_.g.base[q]);
                need[j] = R - weight[split_.g.Index(diff)];
            }
            if (std::find(profiles_.begin(), profiles_.end(), need) == profiles_.end()) profiles_.push_back(need);
        }
        P_ = static_cast<u32>(profiles_.size());
        for (const Offset& o : UnitBall(y_, R)) ball_.push_back(o);
        const u64 targets = y_.size * P_;
        cnt_.assign(targets, 0);
        unc_.Resize(targets);
        weight_.assign(targets, 1);
        stamp_.assign(targets, 0);
        slotOf_.assign(y_.size * m_, kNone);
    }

    u64 ClassSize() const { return split_.ClassSize(); }
    u64 Pairs() const { return y_.size * m_; }
    size_t Unreached() const { return fewest_; }

    // K pairs (y, class) that leave nothing unreached, within the time; `start` seeds the pairs.
    std::optional<std::vector<u32>> Run(u32 k, double seconds, std::mt19937_64& rng, const std::vector<u32>* start) {
        Reset();
        if (k >= Pairs()) return std::nullopt;
        for (u32 i = 0; i < k; ++i) {
            u32 c = start && i < start->size() ? (*start)[i] : kNone;
            while (c == kNone || slotOf_[c] != kNone) c = static_cast<u32>(rng() % (y_.size * m_));
            Place(i, c, +1);
        }
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        std::vector<u32> cands, near;
        std::vector<std::pair<u32, u32>> bestMoves;
        std::vector<long long> tabuUntil(k, -1);
        size_t bestUnc = unc_.size();
        std::vector<u32> closest = code_;
        long long it = 0, lastImprove = 0;
        const long long stall = 20000 + 50LL * k;
        while (!unc_.empty()) {
            if ((it & 255) == 0 && Clock::now() > deadline) return std::nullopt;
            ++it;
            long long bestGain = -(1LL << 60);
            bestMoves.clear();
            const u32 picked = unc_[rng() % unc_.size()];
            CoveredBy(picked, cands);
            for (u32 c : cands) {
                if (slotOf_[c] != kNone) continue;
                // Pairs one change away: another class at the same y, or a neighbouring y.
                NearSlots(c, near);
                for (u32 slot : near) {
                    int gain = 0;
                    const long long wgain = Gain(code_[slot], c, gain);
                    const bool tabu = tabuUntil[slot] >= it;
                    if (tabu && !(static_cast<long long>(unc_.size()) - gain < static_cast<long long>(bestUnc))) continue;
                    if (wgain > bestGain) {
                        bestGain = wgain;
                        bestMoves.clear();
                    }
                    if (wgain == bestGain) bestMoves.push_back({slot, c});
                }
            }
            if (bestMoves.empty()) {
                u32 c = cands[rng() % cands.size()];
                if (slotOf_[c] != kNone) continue;
                bestMoves.push_back({static_cast<u32>(rng() % k), c});
            }
            const auto [slot, c] = bestMoves[rng() % bestMoves.size()];
            Place(slot, code_[slot], -1);
            Place(slot, c, +1);
            tabuUntil[slot] = it + 1 + static_cast<long long>(rng() % 2);
            // What stays unreached weighs more, so the search stops circling the same few outcomes.
            if (unc_.size() <= 256)
                for (u32 t : unc_) ++weight_[t];
            else if (unc_.Contains(picked))
                ++weight_[picked];
            if (unc_.size() < fewest_) {
                fewest_ = unc_.size();
                closest = code_;
            }
            if (trace_ && (it & 0xffff) == 0) std::fprintf(stderr, "  step %lld: %zu unreached (fewest %zu)\n", it, unc_.size(), fewest_);
            if (unc_.size() < bestUnc) {
                bestUnc = unc_.size();
                lastImprove = it;
            } else if (it - lastImprove > stall) {
                // Back to the closest cover held so far, as the tabu search over outcomes does.
                if (unc_.size() > fewest_) {
                    for (u32 s2 = 0; s2 < k; ++s2) Place(s2, code_[s2], -1);
                    for (u32 s2 = 0; s2 < k; ++s2) Place(s2, closest[s2], +1);
                }
                for (u32 j = 0; j < 1 + static_cast<u32>(rng() % 3); ++j) {
                    const u32 s = static_cast<u32>(rng() % k);
                    u32 c2 = static_cast<u32>(rng() % (y_.size * m_));
                    if (slotOf_[c2] != kNone) continue;
                    Place(s, code_[s], -1);
                    Place(s, c2, +1);
                }
                bestUnc = unc_.size();
                lastImprove = it;
            }
        }
        return code_;
    }

    // Every outcome of class j followed by y, for each pair.
    Code ToCode(const std::vector<u32>& pairs) const {
        Code out;
        out.t = n_.triples;
        out.d = n_.doubles;
        const Space x(split_.t1, split_.d1);
        std::vector<std::vector<u32>> members(m_);
        std::uint8_t dx[kMaxDigits];
        for (u64 e = 0; e < x.size; ++e) {
            x.Digits(e, dx);
            members[split_.ClassOf(dx)].push_back(static_cast<u32>(e));
        }
        std::uint8_t dy[kMaxDigits];
        for (u32 c : pairs) {
            y_.Digits(c / m_, dy);
            for (u32 e : members[c % m_]) {
                x.Digits(e, dx);
                std::vector<std::uint8_t> w;
                w.insert(w.end(), dx, dx + split_.t1);
                w.insert(w.end(), dy, dy + y_.ternary);
                w.insert(w.end(), dx + split_.t1, dx + split_.t1 + split_.d1);
                w.insert(w.end(), dy + y_.ternary, dy + y_.n);
                out.words.push_back(std::move(w));
            }
        }
        return out;
    }

private:
    static constexpr u32 kNone = 0xffffffffu;

    // Calls f(point, distance) for every point of y's space within the radius of x.
    template <class F>
    void ForBall(u32 x, F&& f) const {
        std::uint8_t d[kMaxDigits];
        y_.Digits(x, d);
        for (const Offset& o : ball_) f(static_cast<u32>(Add(y_, x, d, o)), static_cast<int>(o.k));
    }
    // Targets are (y, profile); a pair (z, j) reaches (y, p) when y is within the changes p leaves for j.
    void Covers(u32 c, std::vector<u32>& out) const {
        out.clear();
        const u32 j = c % m_;
        ForBall(c / m_, [&](u32 y, int k) {
            for (u32 p = 0; p < P_; ++p)
                if (profiles_[p][j] >= k) out.push_back(y * P_ + p);
        });
    }
    void CoveredBy(u32 t, std::vector<u32>& out) const {
        out.clear();
        const u32 p = t % P_;
        ForBall(t / P_, [&](u32 z, int k) {
            for (u32 j = 0; j < m_; ++j)
                if (profiles_[p][j] >= k) out.push_back(z * m_ + j);
        });
    }
    // The slots one change away from pair c: any class at c's point or at a neighbouring one.
    void NearSlots(u32 c, std::vector<u32>& out) const {
        out.clear();
        ForBall(c / m_, [&](u32 y, int k) {
            if (k > 1) return;
            for (u32 j = 0; j < m_; ++j)
                if (slotOf_[y * m_ + j] != kNone) out.push_back(slotOf_[y * m_ + j]);
        });
    }

    // The change in outcomes reached when `from` gives way to `to`, weighed and (in `gain`) counted.
    long long Gain(u32 from, u32 to, int& gain) {
        ++curStamp_;
        long long wgain = 0;
        gain = 0;
        Covers(from, buf_);
        for (u32 w : buf_) {
            stamp_[w] = curStamp_;
            if (cnt_[w] == 1) --gain, wgain -= weight_[w];
        }
        Covers(to, buf_);
        for (u32 w : buf_) {
            const bool inFrom = stamp_[w] == curStamp_;
            if (cnt_[w] == 0 || (cnt_[w] == 1 && inFrom)) ++gain, wgain += weight_[w];
        }
        return wgain;
    }

    void Place(u32 slot, u32 c, int sign) {
        if (sign > 0) {
            if (slot >= code_.size()) code_.resize(slot + 1);
            code_[slot] = c;
            slotOf_[c] = slot;
        } else {
            slotOf_[c] = kNone;
        }
        Covers(c, buf_);
        for (u32 w : buf_) {
            if (sign > 0) {
                if (cnt_[w]++ == 0) RemoveUnc(w);
            } else if (--cnt_[w] == 0) {
                AddUnc(w);
            }
        }
    }
    void AddUnc(u32 w) { unc_.Insert(w); }
    void RemoveUnc(u32 w) { unc_.Erase(w); }
    void Reset() {
        fewest_ = SIZE_MAX;
        std::fill(weight_.begin(), weight_.end(), 1);
        std::fill(cnt_.begin(), cnt_.end(), 0);
        std::fill(slotOf_.begin(), slotOf_.end(), kNone);
        unc_.Clear();
        code_.clear();
        for (u32 t = 0; t < cnt_.size(); ++t) AddUnc(t);
    }

    ReducedSystemName n_;
    BlockSplit split_;
    Space y_;
    u32 m_, P_ = 0;
    std::vector<std::vector<int>> profiles_;
    std::vector<Offset> ball_;
    std::vector<std::uint16_t> cnt_;
    std::vector<u32> stamp_, slotOf_, code_, buf_, weight_;
    IndexedSet unc_;
    u32 curStamp_ = 0;
    size_t fewest_ = SIZE_MAX;
    bool trace_ = std::getenv("RIDOTTI_TRACE") != nullptr;
};

// Parity blocks: the Hamming split of the first four triples, where the rest of a column (y) is taken
// at the points of one parity (the doubles' sum plus how many of the other triples hold their first
// sign) and each such point gets a class. Every outcome of a class lies within one change of every
// outcome of the four triples, so an outcome whose y is kept is reached through its own y. A point
// of the other parity changes parity along every double and along every triple that holds or takes
// the first sign, so it has a kept neighbour for each double and each other triple at least; it is
// reached when its kept neighbours show all nine classes, which a colouring search arranges. That
// code is half the rest's points, nine columns each: an eighteenth of the outcomes. A name a little
// larger leaves spare pairs: a kept point may take a second class, or a point of the other parity
// may be kept too, which reaches it whatever its neighbours show; the search moves them as it goes.
std::optional<Code> ParityBlocks(const ReducedSystemName& n, double seconds, std::mt19937_64& rng, size_t best) {
    if (!n.Plain() || n.Radius() != 1 || n.triples < 4) return std::nullopt;
    constexpr int kClasses = 9;
    const auto splits = SplitsFor(n);
    const auto hamming = std::find_if(splits.begin(), splits.end(), [](const BlockSplit& s) { return s.text == "hamming 4 triples"; });
    if (hamming == splits.end()) return std::nullopt;
    const Space y(n.triples - 4, n.doubles);
    std::uint8_t dy[kMaxDigits];
    std::vector<std::uint8_t> kept(y.size);
    for (u64 p = 0; p < y.size; ++p) {
        y.Digits(p, dy);
        int parity = 0;
        for (int q = 0; q < y.n; ++q) parity += q < y.ternary ? dy[q] == 0 : dy[q];
        kept[p] = parity % 2 == 0;
    }
    const u64 keptCount = static_cast<u64>(std::count(kept.begin(), kept.end(), 1));
    if (keptCount * kClasses >= best) return std::nullopt;
    // Neighbours across the parity, both ways: a kept point's classes count for the others'.
    std::vector<std::vector<u32>> across(y.size);
    for (u64 p = 0; p < y.size; ++p) {
        y.Digits(p, dy);
        for (int q = 0; q < y.n; ++q)
            for (int v = 0; v < y.base[q]; ++v) {
                if (v == dy[q]) continue;
                const u64 o = p + (static_cast<u64>(v) - dy[q]) * y.weight[q];
                if (kept[o] != kept[p]) across[p].push_back(static_cast<u32>(o));
            }
    }
    // A point with fewer kept neighbours than classes needs spares: a second class adds one class to
    // each of its point's neighbours, a point kept whole settles its own shortfall. Among the points
    // short by k or more, no spare settles more than the most such points one kept point touches,
    // or the largest shortfall, which bounds the spares needed from below.
    std::vector<int> shortBy(y.size, 0);
    for (u64 p = 0; p < y.size; ++p)
        if (!kept[p]) shortBy[p] = std::max(0, kClasses - static_cast<int>(across[p].size()));
    u64 needed = 0;
    for (int k = 1; k <= kClasses; ++k) {
        u64 demand = 0, serve = 0;
        for (u64 p = 0; p < y.size; ++p) {
            if (shortBy[p] >= k) demand += shortBy[p], serve = std::max<u64>(serve, shortBy[p]);
            if (!kept[p]) continue;
            u64 touched = 0;
            for (u32 o : across[p]) touched += shortBy[o] >= k;
            serve = std::max(serve, touched);
        }
        if (demand > 0) needed = std::max(needed, (demand + serve - 1) / serve);
    }
    // The name's size when the bound allows it; otherwise a quarter more spares than the bound, as
    // long as that beats the file.
    const u64 pairs = std::min((best - 1) / kClasses, std::max<u64>(n.columns / kClasses, keptCount + needed + needed / 4));
    if (pairs < keptCount + needed) return std::nullopt;
    const size_t spares = static_cast<size_t>(std::min<u64>(pairs - keptCount, y.size));

    std::vector<std::uint8_t> colour(y.size, 0);
    for (u64 p = 0; p < y.size; ++p)
        if (kept[p]) colour[p] = static_cast<std::uint8_t>(rng() % kClasses);
    // A spare is unused, a second class on a kept point, or a point of the other parity kept whole.
    struct Spare { u32 point = IndexedSet::kNone; int cls = -1; };  // cls -1: the point kept whole
    std::vector<Spare> spare(spares);
    std::vector<std::uint8_t> whole(y.size, 0);
    std::vector<std::array<std::uint16_t, kClasses>> seen(y.size);
    std::vector<u32> weight(y.size * kClasses, 1);
    IndexedSet missing;
    missing.Resize(y.size * kClasses);
    auto needs = [&](u32 z, int c) { return !kept[z] && !whole[z] && seen[z][c] == 0; };
    for (u64 p = 0; p < y.size; ++p)
        if (!kept[p])
            for (u32 o : across[p]) ++seen[p][colour[o]];
    for (u64 p = 0; p < y.size; ++p)
        for (int c = 0; c < kClasses; ++c)
            if (needs(static_cast<u32>(p), c)) missing.Insert(static_cast<u32>(p * kClasses + c));
    // Adding or dropping one class at a kept point, and keeping or freeing a point whole.
    auto addClass = [&](u32 o, int c) {
        for (u32 z : across[o])
            if (seen[z][c]++ == 0 && !whole[z]) missing.Erase(z * kClasses + c);
    };
    auto dropClass = [&](u32 o, int c) {
        for (u32 z : across[o])
            if (--seen[z][c] == 0 && !whole[z]) missing.Insert(z * kClasses + c);
    };
    auto setWhole = [&](u32 z, bool on) {
        whole[z] = on;
        for (int c = 0; c < kClasses; ++c)
            if (seen[z][c] == 0) on ? missing.Erase(z * kClasses + c) : missing.Insert(z * kClasses + c);
    };
    // What a change costs in the weight of the pairs it leaves missing, less what it reaches.
    auto gainOf = [&](u32 o, int c) {
        long long g = 0;
        for (u32 z : across[o])
            if (needs(z, c)) g += weight[z * kClasses + c];
        return g;
    };
    auto lossOf = [&](u32 o, int c) {
        long long l = 0;
        for (u32 z : across[o])
            if (!whole[z] && seen[z][c] == 1) l += weight[z * kClasses + c];
        return l;
    };
    // The weight of the classes no kept neighbour of z shows: what keeping z whole settles, and what
    // freeing it leaves missing again.
    auto unseenWeight = [&](u32 z) {
        long long g = 0;
        for (int c = 0; c < kClasses; ++c)
            if (seen[z][c] == 0) g += weight[z * kClasses + c];
        return g;
    };
    auto spareLoss = [&](const Spare& s) -> long long {
        if (s.point == IndexedSet::kNone) return 0;
        return s.cls < 0 ? unseenWeight(s.point) : lossOf(s.point, s.cls);
    };
    auto release = [&](Spare& s) {
        if (s.point == IndexedSet::kNone) return;
        if (s.cls < 0) setWhole(s.point, false);
        else dropClass(s.point, s.cls);
        s = Spare{};
    };
    constexpr u64 kTabu = 10;
    // The nearest miss held: each pair it misses costs one class more at that point (nine columns),
    // which still beats a file well above the name.
    size_t fewestMissing = SIZE_MAX;
    std::vector<std::uint8_t> nearColour;
    std::vector<Spare> nearSpare;
    std::vector<u32> nearMissing;
    bool missed = false;  // the time ran out: the nearest miss stands, completed below
    std::vector<u64> changed(y.size, 0);
    const auto t0 = Clock::now();
    for (u64 step = kTabu + 1; !missing.empty(); ++step) {
        if (missing.size() < fewestMissing) {
            fewestMissing = missing.size();
            if ((pairs + fewestMissing) * kClasses < best) {
                nearColour = colour;
                nearSpare = spare;
                nearMissing.assign(missing.begin(), missing.end());
            }
        }
        if ((step & 4095) == 0 && std::chrono::duration<double>(Clock::now() - t0).count() > seconds) {
            if (std::getenv("RIDOTTI_DEBUG"))
                std::fprintf(stderr, "parity blocks (%llu spare pairs): %zu pairs missing (fewest %zu)\n", static_cast<unsigned long long>(spares), missing.size(), fewestMissing);
            if (nearColour.empty()) return std::nullopt;
            colour = std::move(nearColour);
            spare = std::move(nearSpare);
            missed = true;
            break;
        }
        const u32 pair = missing[rng() % missing.size()];
        const u32 p = pair / kClasses;
        const int c = static_cast<int>(pair % kClasses);
        // The cheapest spare to move, among a few drawn.
        size_t sp = 0;
        long long spCost = LLONG_MAX;
        for (int draw = 0; draw < 4 && spares > 0; ++draw) {
            const size_t i = rng() % spares;
            const long long l = spareLoss(spare[i]);
            if (l < spCost) spCost = l, sp = i;
        }
        enum { kRecolour, kSecond, kWhole } kind = kRecolour;
        u32 pick = IndexedSet::kNone;
        long long pickCost = LLONG_MAX;
        for (u32 o : across[p]) {
            if (step - changed[o] < kTabu) continue;
            const long long gain = gainOf(o, c);
            const long long cost = lossOf(o, colour[o]) - gain;
            if (cost < pickCost || (cost == pickCost && rng() % 2)) pickCost = cost, pick = o, kind = kRecolour;
            if (spares > 0 && spCost - gain < pickCost) pickCost = spCost - gain, pick = o, kind = kSecond;
        }
        if (spares > 0 && step - changed[p] >= kTabu && spCost - unseenWeight(p) < pickCost)
            pickCost = spCost - unseenWeight(p), pick = p, kind = kWhole;
        if (pick == IndexedSet::kNone) continue;
        if (kind == kRecolour) {
            dropClass(pick, colour[pick]);
            addClass(pick, c);
            colour[pick] = static_cast<std::uint8_t>(c);
        } else {
            release(spare[sp]);
            spare[sp].point = pick;
            spare[sp].cls = kind == kWhole ? -1 : c;
            if (kind == kWhole) setWhole(pick, true);
            else addClass(pick, c);
        }
        changed[pick] = step;
        if (pickCost >= 0)
            for (u32 m : missing) ++weight[m];
    }
    // Every kept point followed by the outcomes of the four triples in its classes. A point kept
    // whole takes one class: every outcome of the four triples lies within one change of it.
    std::vector<std::vector<std::array<std::uint8_t, 4>>> members(kClasses);
    const Space x(4, 0);
    std::uint8_t dx[kMaxDigits];
    for (u64 e = 0; e < x.size; ++e) {
        x.Digits(e, dx);
        members[hamming->ClassOf(dx)].push_back({dx[0], dx[1], dx[2], dx[3]});
    }
    std::vector<std::vector<int>> classes(y.size);
    for (u64 p = 0; p < y.size; ++p)
        if (kept[p]) classes[p].push_back(colour[p]);
    for (const Spare& s : spare) {
        if (s.point == IndexedSet::kNone) continue;
        if (s.cls >= 0) classes[s.point].push_back(s.cls);
        else classes[s.point].push_back(0);
    }
    if (missed)
        for (u32 m : nearMissing) classes[m / kClasses].push_back(static_cast<int>(m % kClasses));
    Code out;
    out.t = n.triples;
    out.d = n.doubles;
    for (u64 p = 0; p < y.size; ++p) {
        auto& cls = classes[p];
        std::sort(cls.begin(), cls.end());
        cls.erase(std::unique(cls.begin(), cls.end()), cls.end());
        y.Digits(p, dy);
        for (int c : cls)
            for (const auto& m : members[c]) {
                std::vector<std::uint8_t> w(m.begin(), m.end());
                w.insert(w.end(), dy, dy + y.n);
                out.words.push_back(std::move(w));
            }
    }
    return out;
}

// Block codes for every split that can beat `best`, each at the size the name allows first and then,
// failing that, at the sizes between; `onCode` gets every code found.
template <class OnCode>
void BlockSearch(const std::string& label, const ReducedSystemName& n, double seconds, std::mt19937_64& rng, size_t best, OnCode onCode) {
    if (!n.Plain()) return;
    const auto t0 = Clock::now();
    auto left = [&]() { return seconds - std::chrono::duration<double>(Clock::now() - t0).count(); };
    if (auto c = ParityBlocks(n, seconds / 2, rng, best)) {
        best = c->words.size();
        const bool named = best <= static_cast<size_t>(n.columns);
        onCode(std::move(*c), "parity blocks");
        if (named) return;
    }
    auto splits = SplitsFor(n);
    if (const char* only = std::getenv("RIDOTTI_SPLIT"))
        std::erase_if(splits, [&](const BlockSplit& s) { return s.text != only; });
    // Splits whose class size divides the name first: only they can meet it exactly.
    std::stable_sort(splits.begin(), splits.end(), [&](const BlockSplit& a, const BlockSplit& b) {
        return (n.columns % a.ClassSize() == 0) > (n.columns % b.ClassSize() == 0);
    });
    for (size_t i = 0; i < splits.size() && left() > 0; ++i) {
        const BlockSplit& split = splits[i];
        const u64 cs = split.ClassSize();
        const u32 named = static_cast<u32>(n.columns / cs);
        if (named == 0 || named * cs >= best) continue;
        BlockCover bc(n, split);
        const double slice = left() / static_cast<double>(splits.size() - i);
        // Straight for the name, then down from what beats the file, each success seeding the next.
        std::vector<u32> seed;
        if (auto pairs = bc.Run(named, slice * 0.5, rng, nullptr)) {
            std::fprintf(stderr, "%s: blocks (%s) at the named size\n", label.c_str(), split.text.c_str());
            onCode(bc.ToCode(*pairs), "blocks");
            return;
        }
        if (std::getenv("RIDOTTI_DEBUG")) std::fprintf(stderr, "blocks (%s) x%llu: %zu unreached at %u\n", split.text.c_str(), static_cast<unsigned long long>(cs), bc.Unreached(), named);
        const double until = left() - slice * 0.5;
        const u64 upTo = std::min<u64>((best - 1) / cs, bc.Pairs() / 2);  // no file yet: no size to beat
        for (u32 k = static_cast<u32>(upTo); k > named && left() > until;) {
            auto pairs = bc.Run(k, left() - until, rng, seed.empty() ? nullptr : &seed);
            if (std::getenv("RIDOTTI_DEBUG")) std::fprintf(stderr, "blocks (%s) at %u: %s (%zu fewest)\n", split.text.c_str(), k, pairs ? "found" : "not found", bc.Unreached());
            if (!pairs) break;
            onCode(bc.ToCode(*pairs), "blocks");
            best = k * cs;
            seed = *pairs;
            std::shuffle(seed.begin(), seed.end(), rng);
            seed.pop_back();
            k = static_cast<u32>(seed.size());
        }
    }
}

struct Job {
    std::string name;  // without ".cna"
    ReducedSystemName n;
};

std::string KeyOf(char cls, int t, int d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%cT%02dD%02dE00N", cls, t, d);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ridotti_gen OUT_DIR [--seconds S] [--shard I/K] [--only NAME]... [--report]\n");
        return 2;
    }
    const fs::path out = argv[1];
    double seconds = 10;
    int shard = 0, shards = 1;
    bool report = false, noMatrix = false, repad = false, weightedOff = false, noSymmetry = false;
    double symmetryShare = 0.6;
    int matrixR = -1, matrixS = -1, matrixExtra = 0;
    bool matrixMixed = false, matrixSymmetric = false, blocksOnly = false;
    int matrixFree = -1;
    std::vector<std::string> only;
    u64 seed = 12345;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (a == "--shard" && i + 1 < argc) std::sscanf(argv[++i], "%d/%d", &shard, &shards);
        else if (a == "--only" && i + 1 < argc) only.push_back(argv[++i]);
        else if (a == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--report") report = true;
        else if (a == "--repad") report = repad = true;
        else if (a == "--no-matrix") noMatrix = true;
        else if (a == "--no-weighted") weightedOff = true;
        else if (a == "--no-symmetry") noSymmetry = true;
        else if (a == "--symmetry-share" && i + 1 < argc) symmetryShare = std::atof(argv[++i]);
        else if (a == "--matrix" && i + 1 < argc) std::sscanf(argv[++i], "%d/%d", &matrixR, &matrixS);
        else if (a == "--matrix-extra" && i + 1 < argc) matrixExtra = std::atoi(argv[++i]);
        else if (a == "--matrix-mixed") matrixMixed = true;
        else if (a == "--matrix-symmetric") matrixSymmetric = true;
        else if (a == "--matrix-free" && i + 1 < argc) matrixFree = std::atoi(argv[++i]);
        else if (a == "--blocks") blocksOnly = true;
    }
    fs::create_directories(out);

    std::vector<Job> jobs;
    std::map<std::string, std::string> byKey;
    for (int s = 1; s <= core::Multiuso::kReducedCatalogueSlots; ++s) {
        std::string name(core::Multiuso::ReducedCatalogueSlot(s));
        if (name.empty()) continue;
        name.resize(name.size() - 4);
        byKey[name.substr(0, 11)] = name;
        auto parsed = core::Multiuso::ParseReducedSystemName(name);
        jobs.push_back({name, *parsed});
    }
    // Plain ones first, smaller spaces first: larger ones are built from them.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        if (a.n.Plain() != b.n.Plain()) return a.n.Plain();
        return a.n.triples * 1.585 + a.n.doubles < b.n.triples * 1.585 + b.n.doubles;
    });

    auto loadByKey = [&](char cls, int t, int d) -> std::optional<Code> {
        if (t < 0 || d < 0) return std::nullopt;
        auto it = byKey.find(KeyOf(cls, t, d));
        if (it == byKey.end()) return std::nullopt;
        auto parsed = core::Multiuso::ParseReducedSystemName(it->second);
        return LoadCode(out, it->second, *parsed);
    };

    // The codes of (cls, t, d) with a range of errors that holds `like`'s: a plain code holds every
    // range, and only a plain code serves a plain name.
    auto loadWider = [&](char cls, int t, int d, const ReducedSystemName& like) {
        std::vector<Code> codes;
        if (t < 0 || d < 0) return codes;
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%cT%02dD%02dE", cls, t, d);
        for (auto it = byKey.lower_bound(prefix); it != byKey.end() && it->first.rfind(prefix, 0) == 0; ++it) {
            auto parsed = core::Multiuso::ParseReducedSystemName(it->second);
            if (!parsed) continue;
            const bool holds = parsed->Plain() || (!like.Plain() && parsed->errorsLow <= like.errorsLow && parsed->errorsHigh >= like.errorsHigh);
            if (!holds) continue;
            if (auto c = LoadCode(out, it->second, *parsed)) codes.push_back(std::move(*c));
        }
        return codes;
    };

    int atSize = 0, total = 0;
    std::mt19937_64 rng(seed + shard);
    int index = -1;
    for (const Job& job : jobs) {
        ++index;
        if (!only.empty() && std::find(only.begin(), only.end(), job.name) == only.end()) continue;
        if (only.empty() && index % shards != shard) continue;
        ++total;
        const auto& n = job.n;
        std::optional<Code> best = LoadCode(out, job.name, n);
        auto offer = [&](std::optional<Code> c, const char* how) {
            if (!c || c->words.empty()) return;
            if (best && best->words.size() <= c->words.size()) return;
            if (!Proves(n, *c)) {
                std::fprintf(stderr, "%s: %s gave an unproven code\n", job.name.c_str(), how);
                return;
            }
            best = std::move(c);
            std::fprintf(stderr, "%s: %s -> %zu\n", job.name.c_str(), how, best->words.size());
        };
        auto done = [&]() { return best && static_cast<int>(best->words.size()) <= n.columns; };
        if (repad && best && static_cast<int>(best->words.size()) < n.columns) {
            std::printf("%s padded from %zu\n", job.name.c_str(), best->words.size());
            core::files::WriteAtomic(out / (job.name + ".cna"), FileText(PadTo(n, *best, rng)));
        }
        if (report) {
            if (done()) ++atSize;
            else std::printf("%s %d %zu\n", job.name.c_str(), n.columns, best ? best->words.size() : 0);
            continue;
        }
        const auto t0 = Clock::now();
        // The symmetric search gets the larger share: the searches before it have had their turns.
        const double symShare = noSymmetry ? 0.0 : std::clamp(symmetryShare, 0.0, 1.0);
        auto elapsed = [&]() { return std::chrono::duration<double>(Clock::now() - t0).count(); };
        auto left = [&]() { return seconds * (1.0 - symShare) - elapsed(); };
        auto symLeft = [&]() { return seconds - elapsed(); };

        if (blocksOnly) {  // block codes only, for the whole time
            BlockSearch(job.name, n, seconds, rng, best ? best->words.size() : SIZE_MAX, [&](Code c, const char* how) {
                const size_t before = best ? best->words.size() : SIZE_MAX;
                offer(std::move(c), how);
                if (best && best->words.size() < before) {  // keep each proven step: a long run may be cut short
                    Code padded = static_cast<int>(best->words.size()) < n.columns ? PadTo(n, *best, rng) : *best;
                    core::files::WriteAtomic(out / (job.name + ".cna"), FileText(padded));
                }
            });
            if (done()) ++atSize;
            continue;
        }
        if (matrixR >= 0) {  // one syndrome group only, for the whole time
            // Fresh columns every half minute unless RIDOTTI_RESTART says otherwise (seconds).
            const double restart = std::max(0.5, std::getenv("RIDOTTI_RESTART") ? std::atof(std::getenv("RIDOTTI_RESTART")) : 30.0);
            const size_t before = best ? best->words.size() : SIZE_MAX;
            if (matrixFree >= 0 && !JointMatrix::FreeDigitsApply(n, matrixR, matrixMixed, matrixFree))
                std::fprintf(stderr, "%s: --matrix-free %d needs plain doubles and at most %d free digits; the columns move\n",
                             job.name.c_str(), matrixFree, std::min(matrixR, n.triples));
            // Once a near miss is held, the last fifth of the time polishes it: a few syndromes short of
            // the name, the weighted search may complete it below the file.
            bool found = false;
            NearMiss near;
            auto searchEnd = [&]() { return near.code && !weightedOff ? seconds * 0.8 : seconds; };
            while (!found && !done() && elapsed() < searchEnd()) {
                JointMatrix jm(n, matrixR, matrixS, matrixMixed, matrixSymmetric, matrixFree);
                auto c = jm.Run(std::min(searchEnd() - elapsed(), restart), rng, matrixExtra);
                found = c.has_value();  // a second run would find a code of the same size
                offer(std::move(c), "joint matrix");
                if (!found) near.Keep(jm);
            }
            if (!found && !done() && near.code && !weightedOff && elapsed() < seconds)
                offer(near.Polish(n, seconds - elapsed(), rng), "joint matrix polished");
            // A polished cover may keep columns that others have come to cover.
            if (best && best->words.size() < before && !done()) offer(Prune(n, *best), "pruned");
            // Only a code found here is written: another run on the same folder may have bettered the
            // file since it was read.
            if (best && best->words.size() < before) {
                if (static_cast<int>(best->words.size()) < n.columns) best = PadTo(n, *best, rng);
                core::files::WriteAtomic(out / (job.name + ".cna"), FileText(*best));
            }
            continue;
        }
        if (!done() && n.triples == 11 && n.doubles == 0 && n.guaranteeClass == 'B') offer(Golay(), "golay");
        // Codes derived from neighbours already made.
        if (!done()) {
            const char cls = n.guaranteeClass;
            // The neighbours of this name's range of errors or a wider one: what they derive may cover
            // more than this name needs, and pruning sheds the rest.
            if (!n.Plain())
                for (const auto& c : loadWider(cls, n.triples, n.doubles, n)) offer(Prune(n, c), "wider range pruned");
            for (const auto& c : loadWider(cls, n.triples, n.doubles - 1, n)) offer(Prune(n, Widen(c, false)), "widen binary");
            for (const auto& c : loadWider(cls, n.triples - 1, n.doubles, n)) offer(Prune(n, Widen(c, true)), "widen ternary");
            for (const auto& c : loadWider(cls, n.triples + 1, n.doubles - 1, n)) offer(Prune(n, TernaryToBinary(c)), "ternary as double");
            // Doubles made triples one at a time; a range of errors goes through sizes the catalogue
            // does not hold (a plain name's steps are names of their own, made before it).
            for (int k = 1; k <= (n.Plain() ? 1 : n.triples); ++k)
                for (auto c : loadWider(cls, n.triples - k, n.doubles + k, n)) {
                    for (int i = 0; i < k; ++i) {
                        c = BinaryToTernary(c, n.Plain());
                        ReducedSystemName step = n;
                        step.triples = c.t;
                        step.doubles = c.d;
                        c = Prune(step, c);
                    }
                    offer(std::move(c), "double as triple");
                }
            if (cls == 'B') {
                if (auto c = loadByKey('A', n.triples, n.doubles)) offer(Prune(n, *c), "class A pruned");
                // A one-point code on a free coordinate joined to a class A code of the rest.
                Code one;
                one.words.push_back({0});
                one.t = 1;
                if (auto c = loadByKey('A', n.triples - 1, n.doubles)) offer(DirectSum(one, *c), "pad ternary");
                one.t = 0;
                one.d = 1;
                if (auto c = loadByKey('A', n.triples, n.doubles - 1)) offer(DirectSum(*c, one), "pad binary");
                for (const Extension& e : Extensions()) {
                    const auto c = n.Plain() ? loadByKey('A', n.triples - e.triples, n.doubles - e.doubles) : std::nullopt;
                    const size_t per = e.endings[0].size();
                    if (!c || (best && per * c->words.size() >= best->words.size())) continue;
                    const double slice = std::clamp(seconds / 4, 1.0, 60.0);
                    const auto coloured = ColourWords(*c, static_cast<int>(e.endings.size()), slice, rng);
                    if (!coloured) continue;
                    Code grown = Extend(*c, e, coloured->first);
                    // A colouring that misses a few outcomes leaves a near cover, which the weighted
                    // search completes and sheds.
                    if (coloured->second == 0) offer(std::move(grown), e.how);
                    else if (!weightedOff) offer(WeightedSearch(n, slice, rng, grown), e.how);
                }
                if (n.Plain())
                    for (int t1 = 0; t1 <= n.triples; ++t1)
                        for (int d1 = 0; d1 <= n.doubles; ++d1) {
                            const int t2 = n.triples - t1, d2 = n.doubles - d1;
                            if (t1 + d1 < 2 || t2 + d2 < 2 || t1 * 16 + d1 > t2 * 16 + d2) continue;
                            auto a = loadByKey('A', t1, d1);
                            auto b = a ? loadByKey('A', t2, d2) : std::nullopt;
                            if (a && b && (!best || a->words.size() * b->words.size() < best->words.size()))
                                offer(DirectSum(*a, *b), "direct sum");
                        }
            }
            if (best && !done()) offer(Prune(n, *best), "pruned");
        }
        // The lexicographic greedy cover is cheap and, for a range of errors, often close.
        if (!done()) offer(Greedy(n), "greedy");
        // Matrix method with searched columns, over syndrome groups of growing size.
        if (!done() && n.Plain() && !noMatrix) {
            const Space space(n.triples, n.doubles);
            const double ball = n.Radius() == 1 ? 1.0 + 2 * n.triples + n.doubles
                                                : 1.0 + 2 * n.triples + n.doubles + 2.0 * n.triples * (n.triples - 1) +
                                                      2.0 * n.triples * n.doubles + n.doubles * (n.doubles - 1) / 2.0;
            struct MatrixGroup { int r, s; bool mixed, symmetric; };
            std::vector<MatrixGroup> groups;
            for (int r = 0; r <= n.triples; ++r)
                for (int sb = 0; sb <= n.doubles; ++sb) {
                    const Space g(r, sb);
                    if (g.size > 6000 || g.size * 8 > space.size) continue;
                    const double k = std::floor(n.columns * static_cast<double>(g.size) / static_cast<double>(space.size) + 1e-9);
                    if (k < 1 || k * std::min<double>(ball, g.size) < static_cast<double>(g.size)) continue;
                    // The doubles may also map into the ternary part, their sign deciding the direction; and S
                    // may be closed under negation.
                    for (int sym = 0; sym < (r > 0 ? 2 : 1); ++sym) {
                        groups.push_back({r, sb, false, sym == 1});
                        if (r > 0 && n.doubles >= 1 && n.doubles <= 5) groups.push_back({r, sb, true, sym == 1});
                    }
                }
            std::stable_sort(groups.begin(), groups.end(), [](auto a, auto b) { return Space(a.r, a.s).size < Space(b.r, b.s).size; });
            const double share = left() * 0.4 / std::max<size_t>(1, groups.size());
            NearMiss near;
            for (const MatrixGroup& mg : groups) {
                if (done() || left() <= 0) break;
                JointMatrix jm(n, mg.r, mg.s, mg.mixed, mg.symmetric);
                offer(jm.Run(std::min(left(), std::max(2.0, share)), rng), "joint matrix");
                if (!done()) near.Keep(jm);
            }
            // Failing the name, one or two cosets more may still beat the file.
            for (int extra = 1; extra <= 2 && !done(); ++extra)
                for (const MatrixGroup& mg : groups) {
                    if (left() <= 0 || !best) break;
                    const Space g(mg.r, mg.s);
                    const double k = extra + std::floor(n.columns * static_cast<double>(g.size) / static_cast<double>(space.size) + 1e-9);
                    if (k * static_cast<double>(space.size) / static_cast<double>(g.size) >= static_cast<double>(best->words.size())) continue;
                    JointMatrix jm(n, mg.r, mg.s, mg.mixed, mg.symmetric);
                    offer(jm.Run(std::min(left(), std::max(2.0, share)), rng, extra), "joint matrix, more cosets");
                }
            if (!done() && near.code && left() > 0 && !weightedOff) offer(near.Polish(n, left() * 0.3, rng), "joint matrix polished");
        }
        if (!done() && n.Plain() && !noMatrix && left() > 0)
            BlockSearch(job.name, n, left() * 0.3, rng, best ? best->words.size() : SIZE_MAX, [&](Code c, const char* how) { offer(std::move(c), how); });
        if (!done() && left() > 0 && best && !weightedOff) offer(WeightedSearch(n, left() * 0.7, rng, *best), "weighted");
        if (!done() && left() > 0 && Space(n.triples, n.doubles).size <= 200000) {
            const Code* start = best ? &*best : nullptr;
            offer(DirectSearch(n, n.columns, left() * 0.4, rng, start), "tabu");
        }
        // Matrix method over syndrome groups of growing size.
        if (!done() && n.Plain() && !noMatrix) {
            struct Opt { int r, s; double slack; u64 size; };
            std::vector<Opt> opts;
            const Space space(n.triples, n.doubles);
            for (int r = 0; r <= n.triples; ++r)
                for (int s = 0; s <= n.doubles; ++s) {
                    const Space g(r, s);
                    if (g.size > 200000 || (r == n.triples && s == n.doubles)) continue;
                    const double k = std::floor(n.columns * static_cast<double>(g.size) / static_cast<double>(space.size) + 1e-9);
                    if (k < 1) continue;
                    // The widest reach the columns could have.
                    double reach = 0, choose = 1;
                    for (int j = 0; j <= n.Radius(); ++j) {
                        reach += choose * std::pow(2.0, j);
                        choose = choose * (n.triples + n.doubles - j) / (j + 1);
                    }
                    reach = std::min<double>(reach, static_cast<double>(g.size));
                    const double slack = k * reach / static_cast<double>(g.size);
                    if (slack < 1.0) continue;
                    opts.push_back({r, s, slack, g.size});
                }
            std::sort(opts.begin(), opts.end(), [](const Opt& a, const Opt& b) { return a.size < b.size; });
            for (const Opt& o : opts) {
                if (done() || left() <= 0) break;
                offer(MatrixSearch(n, o.r, o.s, std::min(left(), std::max(0.5, seconds / 6)), rng), "matrix");
            }
        }
        if (!done() && left() > 0) {
            const Code* start = best ? &*best : nullptr;
            offer(DirectSearch(n, n.columns, left(), rng, start), "tabu");
        }
        if (!done() && !noSymmetry && best) {
            const auto groups = GroupsFor(n, rng);
            for (size_t gi = 0; gi < groups.size() && !done() && symLeft() > 0.5; ++gi) {
                const double slice = std::min(symLeft(), std::max(2.0, seconds * symShare / 8));
                const auto gt = Clock::now();
                // Every other group starts from the best code's orbits, the rest from nothing.
                auto u = SymmetricSearch(n, groups[gi], static_cast<u64>(n.columns), slice * 0.6, rng, gi % 2 == 0 ? &*best : nullptr);
                if (!u) continue;
                std::fprintf(stderr, "%s: group %s (order %d)%s: union of %zu in %.1fs\n", job.name.c_str(), groups[gi].Text().c_str(),
                             groups[gi].Order(), gi % 2 == 0 ? " from best" : "", u->words.size(),
                             std::chrono::duration<double>(Clock::now() - gt).count());
                const bool near = u->words.size() * 20 <= best->words.size() * 23;
                offer(u, "symmetric");
                if (!done() && near && !weightedOff)
                    offer(WeightedSearch(n, std::min(symLeft(), slice * 0.4), rng, *u), "symmetric polished");
            }
        }
        if (!best) offer(Greedy(n), "greedy");
        if (!best) {
            std::fprintf(stderr, "%s: nothing found\n", job.name.c_str());
            continue;
        }
        if (done()) ++atSize;
        if (static_cast<int>(best->words.size()) < n.columns) best = PadTo(n, *best, rng);
        std::string error;
        if (!core::files::WriteAtomic(out / (job.name + ".cna"), FileText(*best), &error))
            std::fprintf(stderr, "%s: %s\n", job.name.c_str(), error.c_str());
        std::printf("%s %d %zu %.1fs%s\n", job.name.c_str(), n.columns, best->words.size(), elapsed(), done() ? "" : " SHORT");
        std::fflush(stdout);
    }
    std::printf("at named size: %d of %d\n", atSize, total);
    return 0;
}
