#include "core/columns/Comparison.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <thread>

#include "core/app/Files.h"
#include "core/app/Format.h"
#include "core/app/Paths.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/system/CaricaSistema.h"
#include "core/system/ColumnFile.h"
#include "core/system/SystemFile.h"

namespace core::ConfrontaColonne {

namespace {

constexpr int64_t kRefreshWork = 5'000'000;
// The seed "Scegli dal sistema Numero colonne" restarts from: the same picks at every run.
constexpr std::mt19937::result_type kFixedSeed = 5489u;

// Runs f(begin, end) over [0, count) split among the cores, each part on its own thread.
template <class F> void ParallelFor(std::size_t count, F&& f) {
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 64);
    if (count < 4096 || threads == 1) {
        f(std::size_t{0}, count);
        return;
    }
    const std::size_t parts = std::min(threads, count / 1024);
    std::vector<std::thread> pool;
    pool.reserve(parts);
    for (std::size_t t = 0; t < parts; ++t) pool.emplace_back([&, t] { f(count * t / parts, count * (t + 1) / parts); });
    for (auto& th : pool) th.join();
}

// A set of lines compared as exact text, open addressing over indexes into the held lines.
class LineSet {
public:
    explicit LineSet(std::span<const std::string_view> lines) : lines_(lines) {
        std::size_t cap = 16;
        while (cap < lines.size() * 2) cap <<= 1;
        slots_.assign(cap, kEmpty);
        for (std::size_t i = 0; i < lines.size(); ++i) Insert(i);
    }
    bool Contains(std::string_view line) const {
        std::size_t i = Hash(line) & (slots_.size() - 1);
        while (slots_[i] != kEmpty) {
            if (lines_[slots_[i]] == line) return true;
            i = (i + 1) & (slots_.size() - 1);
        }
        return false;
    }

    static std::size_t Hash(std::string_view s) {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }

private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    void Insert(std::size_t index) {
        std::size_t i = Hash(lines_[index]) & (slots_.size() - 1);
        while (slots_[i] != kEmpty) {
            if (lines_[slots_[i]] == lines_[index]) return;
            i = (i + 1) & (slots_.size() - 1);
        }
        slots_[i] = static_cast<uint32_t>(index);
    }
    std::span<const std::string_view> lines_;
    std::vector<uint32_t> slots_;
};

// The work counter of a run: each line of the main loop adds system 1's column count, and the
// window hears of it only once the counter passes 5,000,000.
struct Rhythm {
    int64_t perLine;
    const Progress& progress;
    int64_t counter = 0;
    bool Line(int64_t done, int64_t result, int64_t eliminated) {
        counter += perLine;
        if (counter <= kRefreshWork) return true;
        counter = 0;
        return !progress || progress(done, result, eliminated);
    }
};

// Digits of matches 1..n, four bits each, match 1 lowest.
uint64_t PackDigits(std::string_view line, int n) {
    uint64_t v = 0;
    for (int m = 0; m < n; ++m) {
        const char c = m < static_cast<int>(line.size()) ? line[m] : '0';
        const uint64_t d = (c >= '0' && c <= '9') ? static_cast<uint64_t>(c - '0') : 0;
        v |= d << (4 * m);
    }
    return v;
}

// The matches where two packed columns agree, as n low bits.
inline uint32_t EqualMask(uint64_t a, uint64_t b, uint64_t nibbleOnes) {
    uint64_t x = a ^ b;
    x |= x >> 1;
    x |= x >> 2;
    x = ~x & nibbleOnes;
    x = (x | (x >> 3)) & 0x0303030303030303ull;
    x = (x | (x >> 6)) & 0x000F000F000F000Full;
    x = (x | (x >> 12)) & 0x000000FF000000FFull;
    x = (x | (x >> 24)) & 0xFFFFull;
    return static_cast<uint32_t>(x);
}

const std::array<uint8_t, 1 << 14>& LongestRunTable() {
    static const auto table = [] {
        std::array<uint8_t, 1 << 14> t{};
        for (uint32_t m = 0; m < t.size(); ++m) {
            int best = 0, run = 0;
            for (int i = 0; i < 14; ++i) {
                run = (m >> i) & 1 ? run + 1 : 0;
                best = std::max(best, run);
            }
            t[m] = static_cast<uint8_t>(best);
        }
        return t;
    }();
    return table;
}

uint64_t NibbleOnes(int n) {
    uint64_t v = 0;
    for (int m = 0; m < n; ++m) v |= uint64_t{1} << (4 * m);
    return v;
}

// Distinct values with how often each occurs, by value.
struct Distinct {
    std::vector<uint64_t> values;
    std::vector<int64_t> weights;
};
Distinct MakeDistinct(std::vector<uint64_t> all) {
    std::sort(all.begin(), all.end());
    Distinct d;
    for (std::size_t i = 0; i < all.size();) {
        std::size_t j = i;
        while (j < all.size() && all[j] == all[i]) ++j;
        d.values.push_back(all[i]);
        d.weights.push_back(static_cast<int64_t>(j - i));
        i = j;
    }
    return d;
}


// ---- the set operators ----------------------------------------------------------------------

[[nodiscard]] bool StreamAgainst(std::span<const std::string_view> streamed, int64_t limit, const LineSet& held, bool keepFound, Outcome& out,
                   Rhythm& rhythm, int64_t shownBase) {
    const int64_t n = std::min<int64_t>(limit, static_cast<int64_t>(streamed.size()));
    for (int64_t i = 0; i < n; ++i) {
        const bool found = held.Contains(streamed[i]);
        if (found == keepFound) {
            out.lines.push_back(streamed[i]);
            ++out.resultCount;
        } else {
            ++out.eliminated;
        }
        if (!rhythm.Line(i + 1, shownBase + out.resultCount, out.eliminated)) return false;
    }
    return true;
}

// ---- coverage ----------------------------------------------------------------------------------

// Columns of n matches with signs 1, 2, 4 only, as base-3 codes; the rest stay as digits.
struct Coverage {
    int n;
    int k;
    std::vector<uint32_t> power;
    std::vector<uint8_t> distance;            // per code: distance to the nearest stored column, capped at k + 1
    std::vector<std::array<uint8_t, 14>> odd;  // stored columns with other values: compared one by one
    std::vector<std::array<uint8_t, 14>> all;  // every stored column, for odd candidates

    Coverage(int matches, int errors) : n(matches), k(errors), power(matches + 1, 1) {
        for (int i = 1; i <= n; ++i) power[i] = power[i - 1] * 3;
        distance.assign(power[n], static_cast<uint8_t>(k + 1));
    }
    static int Index(uint8_t v) { return v == 1 ? 0 : v == 2 ? 1 : v == 4 ? 2 : -1; }
    bool Code(const std::array<uint8_t, 14>& d, uint32_t& code) const {
        code = 0;
        for (int m = 0; m < n; ++m) {
            const int i = Index(d[m]);
            if (i < 0) return false;
            code += static_cast<uint32_t>(i) * power[m];
        }
        return true;
    }
    // Marks every code within k changes of `code`, visiting only what gets nearer.
    void Spread(std::vector<uint32_t>& queue) {
        std::size_t head = 0;
        while (head < queue.size()) {
            const uint32_t x = queue[head++];
            const uint8_t dx = distance[x];
            if (dx >= k) continue;
            for (int m = 0; m < n; ++m) {
                const uint32_t digit = (x / power[m]) % 3;
                for (uint32_t other = 0; other < 3; ++other) {
                    if (other == digit) continue;
                    const uint32_t y = x + (other - digit) * power[m];
                    if (distance[y] > dx + 1) {
                        distance[y] = static_cast<uint8_t>(dx + 1);
                        queue.push_back(y);
                    }
                }
            }
        }
        queue.clear();
    }
    int Equal(const std::array<uint8_t, 14>& a, const std::array<uint8_t, 14>& b) const {
        int e = 0;
        for (int m = 0; m < n; ++m) e += a[m] == b[m];
        return e;
    }
    bool CoveredByOdd(const std::array<uint8_t, 14>& d) const {
        for (const auto& o : odd)
            if (Equal(d, o) >= n - k) return true;
        return false;
    }
};

// ---- the comparison filter -------------------------------------------------------------------

struct FilterPlan {
    int n;
    uint64_t ones;
    AllowedRuns allowed;
    std::array<bool, 15> markedP{}, markedR{};
    bool useEquals = false, useRuns = false, equalsOr, runsOr, combined;
    std::array<int64_t, 15> minimum{}, maximum{};
    Distinct second;

    bool Keep(uint64_t c) const {
        const auto& runs = LongestRunTable();
        std::array<int64_t, 15> tally{};
        bool equalsMet = false, runsMet = false;
        for (std::size_t s = 0; s < second.values.size(); ++s) {
            const uint32_t mask = EqualMask(c, second.values[s], ones);
            const int P = std::popcount(mask);
            const int R = runs[mask];
            if (allowed[P][R]) tally[P] += second.weights[s];
            if (useEquals) {
                if (equalsOr) {
                    if (markedP[P]) equalsMet = true;
                } else if (!markedP[P]) {
                    return false;
                }
            }
            if (useRuns) {
                if (runsOr) {
                    if (markedR[R]) runsMet = true;
                } else if (!markedR[R]) {
                    return false;
                }
            }
            if (combined && !(equalsMet && runsMet)) equalsMet = runsMet = false;
        }
        for (int p = 0; p <= n; ++p)
            if (tally[p] < minimum[p] || tally[p] > maximum[p]) return false;
        if (useEquals && equalsOr && !equalsMet) return false;
        if (useRuns && runsOr && !runsMet) return false;
        return true;
    }
};

}  // namespace

bool IsSingleSystem(Operator op) {
    switch (op) {
    case Operator::Mescola:
    case Operator::Spezza:
    case Operator::Sostituzione:
    case Operator::EliminaUguali:
    case Operator::ScegliDalSistema:
    case Operator::ScegliRandom: return true;
    default: return false;
    }
}

std::vector<std::string_view> ColumnLines(std::string_view text, int64_t count) {
    std::vector<std::string_view> lines;
    if (count <= 0) return lines;
    lines.reserve(static_cast<std::size_t>(std::min<int64_t>(count, static_cast<int64_t>(text.size() / 2 + 1))));
    text::ForEachLine(text, [&](std::string_view line) {
        lines.push_back(line);
        return static_cast<int64_t>(lines.size()) < count;
    });
    return lines;
}

std::array<uint8_t, 14> LineDigits(std::string_view line, int n) {
    std::array<uint8_t, 14> d{};
    for (int m = 0; m < n && m < 14; ++m) {
        const char c = m < static_cast<int>(line.size()) ? line[m] : '0';
        d[m] = (c >= '0' && c <= '9') ? static_cast<uint8_t>(c - '0') : 0;
    }
    return d;
}

AllowedRuns BuildAllowedRuns(const std::array<std::string, 15>& texts, int n) {
    AllowedRuns allowed{};
    for (int p = 0; p <= n && p < 15; ++p)
        for (char c : texts[p]) {
            int run = 0;
            if (c >= '0' && c <= '9') run = c - '0';
            else if (c >= 'a' && c <= 'e') run = 10 + (c - 'a');
            allowed[p][run] = true;
        }
    return allowed;
}

Outcome Apply(const Parameters& p, std::span<const std::string_view> lines1, int64_t count1, std::span<const std::string_view> lines2,
              int64_t count2, const Progress& progress) {
    Outcome out;
    const int n = std::clamp(p.matchCount, 3, 14);
    Rhythm rhythm{std::max<int64_t>(count1, 0), progress};
    auto strict = [](std::span<const std::string_view> lines, int64_t count) { return static_cast<int64_t>(lines.size()) >= count; };
    auto fail = [&](Failure f) {
        Outcome o;
        o.failure = f;
        return o;
    };
    auto cut = [](std::span<const std::string_view> lines, int64_t count) {
        return lines.first(static_cast<std::size_t>(std::clamp<int64_t>(count, 0, static_cast<int64_t>(lines.size()))));
    };
    lines1 = cut(lines1, count1);
    lines2 = cut(lines2, count2);
    // A column file shorter than its header says is damaged, whichever way the operator reads it:
    // a result from part of a system would pass for the whole.
    if (!strict(lines1, count1) || (!IsSingleSystem(p.op) && !strict(lines2, count2))) return fail(Failure::Damaged);

    switch (p.op) {
    case Operator::Or:
    case Operator::And:
    case Operator::Xor:
    case Operator::Sottrazione: {
        if (!strict(lines2, count2)) return fail(Failure::Damaged);
        const LineSet held(lines2);
        const bool keepFound = p.op == Operator::And;
        const int64_t shownBase = p.op == Operator::Or ? count2 : 0;
        if (!StreamAgainst(lines1, count1, held, keepFound, out, rhythm, shownBase)) return fail(Failure::Cancelled);
        if (p.op == Operator::Or) {
            for (auto l : lines2) out.lines.push_back(l);
            out.resultCount += static_cast<int64_t>(lines2.size());
        }
        if (p.op == Operator::Xor) {
            if (!strict(lines1, count1)) return fail(Failure::Damaged);
            const LineSet held1(lines1);
            if (!StreamAgainst(lines2, count2, held1, false, out, rhythm, 0)) return fail(Failure::Cancelled);
        }
        return out;
    }
    case Operator::Somma: {
        if (!strict(lines1, count1)) return fail(Failure::Damaged);
        int64_t counter = 0;
        for (std::size_t i = 0; i < lines1.size(); ++i) {
            out.lines.push_back(lines1[i]);
            ++out.resultCount;
            if (++counter > 100) {
                counter = 0;
                if (progress && !progress(static_cast<int64_t>(i + 1), out.resultCount, 0)) return fail(Failure::Cancelled);
            }
        }
        if (!strict(lines2, count2)) return fail(Failure::Damaged);
        rhythm.counter = counter;
        for (std::size_t i = 0; i < lines2.size(); ++i) {
            out.lines.push_back(lines2[i]);
            ++out.resultCount;
            if (!rhythm.Line(static_cast<int64_t>(i + 1), out.resultCount, 0)) return fail(Failure::Cancelled);
        }
        return out;
    }
    case Operator::EliminaUguali: {
        // The first occurrence of each line stays, in file order; later equal lines and empty lines
        // go. A set grows with the lines taken, so each line is looked up among the earlier ones.
        std::size_t cap = 16;
        while (cap < lines1.size() * 2) cap <<= 1;
        std::vector<uint32_t> slots(cap, 0xFFFFFFFFu);
        for (std::size_t i = 0; i < lines1.size(); ++i) {
            const std::string_view line = lines1[i];
            if (!line.empty()) {
                std::size_t at = LineSet::Hash(line) & (cap - 1);
                bool found = false;
                while (slots[at] != 0xFFFFFFFFu && !(found = lines1[slots[at]] == line)) at = (at + 1) & (cap - 1);
                if (found) {
                    ++out.eliminated;
                } else {
                    slots[at] = static_cast<uint32_t>(i);
                    out.lines.push_back(line);
                    ++out.resultCount;
                }
            }
            if (!rhythm.Line(static_cast<int64_t>(i + 1), out.resultCount, out.eliminated)) return fail(Failure::Cancelled);
        }
        return out;
    }
    case Operator::Copertura1:
    case Operator::Copertura2:
    case Operator::Copertura3:
    case Operator::Copertura4: {
        const int k = 1 + static_cast<int>(p.op) - static_cast<int>(Operator::Copertura1);
        Coverage cov(n, k);
        std::vector<uint32_t> queue;
        auto store = [&](const std::array<uint8_t, 14>& d) {
            uint32_t code;
            cov.all.push_back(d);
            if (!cov.Code(d, code)) {
                cov.odd.push_back(d);
            } else if (cov.distance[code] != 0) {
                cov.distance[code] = 0;
                queue.push_back(code);
            }
        };
        for (auto l : lines1) store(LineDigits(l, n));
        cov.Spread(queue);
        const int64_t m = static_cast<int64_t>(lines2.size());
        for (int64_t i = 0; i < m; ++i) {
            const auto d = LineDigits(lines2[i], n);
            uint32_t code;
            bool covered;
            if (cov.Code(d, code)) {
                covered = cov.distance[code] <= k || cov.CoveredByOdd(d);
            } else {
                covered = false;
                for (const auto& s : cov.all)
                    if (cov.Equal(d, s) >= n - k) {
                        covered = true;
                        break;
                    }
            }
            if (covered) {
                ++out.eliminated;
            } else {
                store(d);
                cov.Spread(queue);
                out.lines.push_back(lines2[i]);
                ++out.resultCount;
            }
            if (!rhythm.Line(i + 1, out.resultCount, out.eliminated)) return fail(Failure::Cancelled);
        }
        return out;
    }
    case Operator::Confronta: {
        if (!strict(lines2, count2)) return fail(Failure::Damaged);
        FilterPlan plan;
        plan.n = n;
        plan.ones = NibbleOnes(n);
        plan.allowed = BuildAllowedRuns(p.filter.RunTexts, n);
        for (int q = 0; q <= n; ++q) {
            plan.markedP[q] = p.filter.MarkedEqualSigns[q] == 1;
            plan.markedR[q] = p.filter.MarkedRunLengths[q] == 1;
            plan.useEquals |= plan.markedP[q];
            plan.useRuns |= plan.markedR[q];
            plan.minimum[q] = p.filter.Minimum[q];
            plan.maximum[q] = p.filter.Maximum[q];
        }
        plan.equalsOr = p.filter.EqualSignsLogic == 1;
        plan.runsOr = p.filter.ConsecutiveLogic == 1;
        plan.combined = plan.useEquals && plan.useRuns && plan.equalsOr && plan.runsOr && p.filter.CombinedLogic == 0;
        std::vector<uint64_t> stored;
        for (int64_t i = 1; i <= static_cast<int64_t>(lines2.size()); ++i)
            if (i >= p.filter.From && i <= p.filter.To) stored.push_back(PackDigits(lines2[i - 1], n));
        plan.second = MakeDistinct(std::move(stored));
        // Equal columns of system 1 meet the same fate: each distinct one is judged once.
        std::vector<uint64_t> firstValues(lines1.size());
        for (std::size_t i = 0; i < lines1.size(); ++i) firstValues[i] = PackDigits(lines1[i], n);
        const Distinct first = MakeDistinct(firstValues);
        std::vector<uint8_t> keep(first.values.size());
        const std::size_t block = 1 << 16;
        for (std::size_t b = 0; b < first.values.size(); b += block) {
            const std::size_t e = std::min(first.values.size(), b + block);
            ParallelFor(e - b, [&](std::size_t from, std::size_t to) {
                for (std::size_t i = b + from; i < b + to; ++i) keep[i] = plan.Keep(first.values[i]);
            });
            if (progress && e < first.values.size() &&
                !progress(static_cast<int64_t>(lines1.size() * e / first.values.size()), out.resultCount, out.eliminated))
                return fail(Failure::Cancelled);
        }
        for (std::size_t i = 0; i < lines1.size(); ++i) {
            const auto at = std::lower_bound(first.values.begin(), first.values.end(), firstValues[i]) - first.values.begin();
            if (keep[static_cast<std::size_t>(at)]) {
                out.lines.push_back(lines1[i]);
                ++out.resultCount;
            } else {
                ++out.eliminated;
            }
            if (!rhythm.Line(static_cast<int64_t>(i + 1), out.resultCount, out.eliminated)) return fail(Failure::Cancelled);
        }
        return out;
    }
    case Operator::Mescola: {
        std::vector<std::string_view> held(lines1.begin(), lines1.end());
        const int64_t N = static_cast<int64_t>(held.size());
        out.resultCount = N;
        if (N > 0 && p.random) {
            std::uniform_real_distribution<double> r(0.0, 1.0);
            int64_t misses = 0;
            int64_t left = N;
            // Draws until a long run of taken positions; what is left then follows in file order.
            while (left > 0) {
                const int64_t pos = std::min<int64_t>(static_cast<int64_t>(r(*p.random) * N), N - 1);
                if (!held[pos].empty()) {
                    out.lines.push_back(held[pos]);
                    held[pos] = {};
                    --left;
                    misses = 0;
                } else if ((misses += N) > kRefreshWork) {
                    break;
                }
            }
        }
        if (progress) progress(0, out.resultCount, 0);
        for (auto l : held)
            if (!l.empty()) out.lines.push_back(l);
        out.resultCount = static_cast<int64_t>(out.lines.size());
        return out;
    }
    case Operator::Spezza: {
        if (!strict(lines1, count1)) return fail(Failure::Damaged);
        for (int64_t i = 1; i <= static_cast<int64_t>(lines1.size()); ++i) {
            if (i < p.rangeFrom || i > p.rangeTo) continue;
            out.lines.push_back(lines1[i - 1]);
            ++out.resultCount;
            if (!rhythm.Line(i, out.resultCount, 0)) return fail(Failure::Cancelled);
        }
        out.eliminated = count1 - out.resultCount;
        return out;
    }
    case Operator::ScegliRandom:
    case Operator::ScegliDalSistema: {
        const bool random = p.op == Operator::ScegliRandom;
        if (random && !strict(lines1, count1)) return fail(Failure::Damaged);
        std::vector<std::string_view> held(lines1.begin(), lines1.end());
        // The repeatable pick restarts the window's own generator, so the random draws that follow
        // in the same opening continue its fixed sequence.
        std::mt19937 own;
        std::mt19937& rng = p.random ? *p.random : own;
        if (!random) rng.seed(kFixedSeed);
        int64_t available = 0;
        for (auto l : held) available += !l.empty();
        // No more can be drawn than there are lines to draw: the draw always ends.
        const int64_t K = std::clamp<int64_t>(p.pickCount, 0, available);
        const int64_t N = static_cast<int64_t>(held.size());
        std::uniform_real_distribution<double> r(0.0, 1.0);
        for (int64_t pick = 0; pick < K; ++pick) {
            int64_t pos;
            do pos = std::min<int64_t>(static_cast<int64_t>(r(rng) * N), N - 1);
            while (held[pos].empty());
            out.lines.push_back(held[pos]);
            held[pos] = {};
            ++out.resultCount;
            if (random && !rhythm.Line(pick + 1, out.resultCount, 0)) return fail(Failure::Cancelled);
        }
        out.eliminated = random ? count1 - out.resultCount : 0;
        return out;
    }
    case Operator::Sostituzione: {
        std::array<std::string, 15> from{}, to{};
        auto digit = [](const std::string& box) -> std::string {
            if (box == "2") return "4";
            if (box == "X" || box == "x") return "2";
            return box;
        };
        for (int m = 1; m <= n; ++m) {
            from[m] = digit(p.substFromText[m]);
            to[m] = digit(p.substToText[m]);
            if (from[m].empty() != to[m].empty()) return fail(Failure::Substitution);
        }
        if (!strict(lines1, count1)) return fail(Failure::Damaged);
        // Room for every line up front: the views of changed lines stay valid as more are added.
        out.owned.reserve(lines1.size());
        for (int64_t i = 1; i <= static_cast<int64_t>(lines1.size()); ++i) {
            std::string_view line = lines1[i - 1];
            if (i >= p.substFrom && i <= p.substTo) {
                std::string changed(line);
                for (int m = 1; m <= n; ++m) {
                    if (from[m].empty() || m > static_cast<int>(changed.size())) continue;
                    const std::string c(1, changed[m - 1]);
                    if (c == from[m]) changed[m - 1] = to[m][0];
                    else if (c == to[m]) changed[m - 1] = from[m][0];
                }
                if (changed != line) line = out.owned.emplace_back(std::move(changed));
                if (!rhythm.Line(i, out.resultCount + 1, 0)) return fail(Failure::Cancelled);
            }
            out.lines.push_back(line);
            ++out.resultCount;
        }
        return out;
    }
    }
    return out;
}

std::string ResultHeader(Operator op, std::string_view firstSse, const std::string* secondSse, int64_t resultCount, int matchCount) {
    const auto lines1 = text::SplitLines(firstSse);
    if (lines1.empty()) return {};
    text::LineWriter header;
    for (int i = 1; i <= 20; ++i) {
        long long v = 0;
        if (i == 8 || i == 9 || i == 11) v = resultCount;
        if (i == 18) v = matchCount;
        header.Num(v);
    }
    text::FileWriter out;
    out.Line(header);
    auto forecastValues = [](const std::string& lineText) {
        std::vector<long long> values;
        text::Reader r(lineText);
        while (auto v = r.Int()) values.push_back(*v);
        return values;
    };
    if (op == Operator::Sostituzione) {
        if (lines1.size() < 2) return {};
        const auto values = forecastValues(lines1[1]);
        if (values.size() < 14) return {};
        text::LineWriter f;
        for (int i = 0; i < 14; ++i) f.Num(values[i]);
        out.Line(f);
    } else if (op == Operator::Or || op == Operator::Xor || op == Operator::And || op == Operator::Somma ||
               (op >= Operator::Copertura1 && op <= Operator::Copertura4)) {
        if (!secondSse) return {};
        const auto lines2 = text::SplitLines(*secondSse);
        const auto a = lines1.size() > 1 ? forecastValues(lines1[1]) : std::vector<long long>{};
        const auto b = lines2.size() > 1 ? forecastValues(lines2[1]) : std::vector<long long>{};
        // Signs of each code as bits 1 "1", 2 "X", 4 "2", and back.
        static constexpr int kBits[7] = {7, 1, 2, 4, 3, 5, 6};
        static constexpr int kCode[8] = {0, 1, 2, 4, 3, 5, 6, 0};
        text::LineWriter f;
        for (int t = 0; t < 14; ++t) {
            long long code = 0;
            if (t < static_cast<int>(a.size()) && t < static_cast<int>(b.size()) && !lines2.empty()) {
                const long long x = a[t], y = b[t];
                // A triple on either side makes the match a triple: only a value that is no code at
                // all on system 2's side leaves system 1's code standing.
                if (y == 0 || x < 1 || x > 6) code = 0;
                else if (y < 1 || y > 6) code = x;
                else code = kCode[kBits[x] | kBits[y]];
            }
            f.Num(code);
        }
        out.Line(f);
    } else {
        if (lines1.size() < 2) return {};
        out.Line(lines1[1]);
    }
    out.Line("Sistema Colonnare");
    return out.Bytes();
}

std::vector<ListedSystem> ListSystems(const std::filesystem::path& qmr, int matchCount) {
    std::vector<ListedSystem> out;
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(qmr, ec)) {
        const std::string name = text::AsciiLower(entry.path().filename().string());
        if (name.size() > 4 && name.ends_with("cna")) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return text::AsciiLower(a) < text::AsciiLower(b); });
    for (const auto& file : names) {
        const std::string base = text::AsciiLower(file.substr(0, file.size() - 4));
        if (!paths::IsSafeFileName(base)) continue;
        const SystemText st = ReadSystem(qmr, base, false);
        const auto& header = st.header;
        // The count as the loader takes it, so a system is listed at the count it opens at.
        if (st.failure != Failure::None || st.headerValues < 18 || SystemFile::LoadedMatchCount(header[17]) != matchCount ||
            header[8] <= 0)
            continue;
        out.push_back({base, header[8], base + "   N° Colonne= " + std::to_string(header[8])});
    }
    return out;
}

SystemText ReadSystem(const std::filesystem::path& qmr, const std::string& name, bool withColumns) {
    SystemText st;
    st.failure = Failure::Damaged;
    if (!paths::IsSafeFileName(name)) return st;
    const auto sse = files::ReadText(paths::Resolve(qmr, name + ".sse"), files::ReadBounds::SystemFile, &st.problem);
    if (!sse) return st;
    if (sse->empty()) {
        st.failure = Failure::EmptyHeader;
        return st;
    }
    text::Reader reader(*sse);
    for (auto& value : st.header) {
        const auto v = reader.Int();
        if (!v) break;
        value = *v;
        ++st.headerValues;
    }
    if (st.headerValues < 9) return st;
    st.count = st.header[8];
    st.sse = *sse;
    if (withColumns) {
        // A column file is never larger than a full system's lines with room to spare.
        auto cna = files::ReadBytes(paths::Resolve(qmr, name + ".cna"), files::ReadBounds::ColumnFile, &st.problem);
        if (!cna) return st;
        st.cna = std::move(*cna);
    }
    st.failure = Failure::None;
    return st;
}

RunResult RunOperation(const Program& program, const Parameters& p, const std::string& first, const std::string& second,
                       const std::string& destination, const Progress& progress) {
    RunResult r;
    const auto qmr = program.PathOf(paths::kQmr);
    const bool two = !IsSingleSystem(p.op);
    // Both headers first: an empty one is told before any column file is read.
    SystemText one = ReadSystem(qmr, first, false), other;
    if (one.failure == Failure::None && two) other = ReadSystem(qmr, second, false);
    r.firstCount = one.count;
    r.secondCount = other.count;
    if (one.failure != Failure::None || other.failure != Failure::None) {
        r.failure = one.failure == Failure::EmptyHeader || other.failure == Failure::EmptyHeader ? Failure::EmptyHeader : Failure::Damaged;
        r.problem = one.problem.empty() ? other.problem : one.problem;
        return r;
    }
    // The name of the archive of winning columns is never a result's, as no system is saved under it.
    if (!paths::IsSafeFileName(destination) || text::AsciiLower(destination) == "archivio") {
        r.failure = Failure::Damaged;
        return r;
    }
    one = ReadSystem(qmr, first, true);
    if (two) other = ReadSystem(qmr, second, true);
    if (one.failure != Failure::None || other.failure != Failure::None) {
        r.failure = Failure::Damaged;
        r.problem = one.problem.empty() ? other.problem : one.problem;
        return r;
    }
    const std::string& sse1 = one.sse;
    const std::string& sse2 = other.sse;
    const auto* cna1 = &one.cna;
    const auto* cna2 = &other.cna;
    const auto lines1 = ColumnLines(*cna1, r.firstCount);
    const auto lines2 = ColumnLines(*cna2, r.secondCount);
    const Outcome out = Apply(p, lines1, r.firstCount, lines2, r.secondCount, progress);
    if (out.failure != Failure::None) {
        r.failure = out.failure;
        return r;
    }
    std::size_t bytes = 0;
    for (auto l : out.lines) bytes += l.size() + 2;
    // "Somma Colonne", "OR" and "XOR" add two systems up: a result that no load, copy or comparison
    // could read back is refused before a byte of it is built or written.
    if (!ColumnFile::FitsSavedSystem(out.lines.size(), bytes)) {
        r.failure = Failure::TooLarge;
        r.resultCount = out.resultCount;
        return r;
    }
    std::string columns;
    columns.reserve(bytes);
    for (auto l : out.lines) {
        columns += l;
        columns += "\r\n";
    }
    const std::string sse = ResultHeader(p.op, sse1, two ? &sse2 : nullptr, out.resultCount, p.matchCount);
    // A committed save whose renames wait is a save: its record completes it at the next start or load.
    if (sse.empty() || CaricaSistema::WriteSystemPair(program, destination, sse, &columns) == files::GroupResult::Failed) {
        r.failure = Failure::Damaged;
        return r;
    }
    r.resultCount = out.resultCount;
    r.eliminated = out.eliminated;
    return r;
}

std::vector<std::array<int64_t, 3>> SignCounts(std::span<const std::string_view> lines, int n, const std::function<void(int64_t)>& every101) {
    std::vector<std::array<int64_t, 3>> counts(static_cast<std::size_t>(n));
    int64_t read = 0;
    for (auto l : lines) {
        for (int m = 0; m < n && m < static_cast<int>(l.size()); ++m) {
            if (l[m] == '1') ++counts[m][0];
            else if (l[m] == '2') ++counts[m][1];
            else if (l[m] == '4') ++counts[m][2];
        }
        if (++read % 101 == 0 && every101) every101(read);
    }
    return counts;
}

Statistics ComputeStatistics(const StatisticsInput& in, std::span<const std::string_view> lines1, std::span<const std::string_view> lines2,
                             const std::function<bool(int64_t, int64_t)>& progress) {
    Statistics st;
    const int n = std::clamp(in.matchCount, 3, 14);
    st.total = in.a2 - in.da2 + 1;
    std::vector<uint64_t> second, firstAll;
    for (int64_t i = 1; i <= static_cast<int64_t>(lines2.size()); ++i)
        if (i >= in.da2 && i <= in.a2) second.push_back(PackDigits(lines2[i - 1], n));
    for (int64_t l = 1; l <= static_cast<int64_t>(lines1.size()); ++l)
        if (l >= in.da1 && l <= in.a1) firstAll.push_back(PackDigits(lines1[l - 1], n));
    // The best score over a set does not change with repeats: each distinct column of system 1
    // counts once, and each distinct column of system 2 is scored once.
    const Distinct first = MakeDistinct(std::move(firstAll));
    const Distinct distinctSecond = MakeDistinct(second);
    const uint64_t ones = NibbleOnes(n);
    const auto& runs = LongestRunTable();
    std::vector<uint8_t> score(distinctSecond.values.size());
    ParallelFor(score.size(), [&](std::size_t from, std::size_t to) {
        for (std::size_t s = from; s < to; ++s) {
            int best = 0;
            for (uint64_t c : first.values) {
                const uint32_t mask = EqualMask(c, distinctSecond.values[s], ones);
                const int eq = std::popcount(mask);
                if (in.filter != 0 && eq != in.filter) continue;
                best = std::max(best, in.equalSigns ? eq : static_cast<int>(runs[mask]));
                if (best == n) break;
            }
            score[s] = static_cast<uint8_t>(best);
        }
    });
    std::array<int64_t, 15> openGap{};
    int64_t remaining = st.total;
    for (std::size_t m = 0; m < second.size(); ++m) {
        const auto at = std::lower_bound(distinctSecond.values.begin(), distinctSecond.values.end(), second[m]) - distinctSecond.values.begin();
        const int v = score[static_cast<std::size_t>(at)];
        auto& row = st.rows[v];
        ++row.count;
        --remaining;
        row.delay = remaining;
        for (int u = 0; u <= n; ++u)
            if (u != v) ++openGap[u];
        row.longestDelay = std::max(row.longestDelay, openGap[v]);
        openGap[v] = 0;
        st.lastLongestRun = v;
        if ((m + 1) % 101 == 0 && progress && !progress(static_cast<int64_t>(m + 1), static_cast<int64_t>(second.size()))) {
            st.cancelled = true;
            return st;
        }
    }
    for (int v = 0; v <= n; ++v)
        if (st.rows[v].count == 0) st.rows[v].delay = st.total;
    return st;
}

StatisticsTexts FormatStatisticsRow(const StatisticsRow& row, int64_t total) {
    StatisticsTexts t;
    auto cut4 = [](std::string s) {
        s = std::string(text::LeftChars(s, 4));
        while (text::CharCount(s) < 4) s += ' ';
        return s;
    };
    const bool none = row.count == 0;
    const double frequency = none ? 0.0 : static_cast<double>(total) / static_cast<double>(row.count);
    const double rounded = std::round(frequency * 10000.0) / 10000.0;
    const float ciclo = none || rounded == 0 ? 0.0f : static_cast<float>(static_cast<double>(row.delay) / rounded);
    t.cells[1] = text::Str(static_cast<long long>(row.count));
    t.cells[2] = text::FormatItalian(frequency, 2);
    t.cells[3] = text::Str(static_cast<long long>(row.delay));
    t.cells[4] = text::Str(static_cast<long long>(row.longestDelay));
    t.cells[5] = cut4(text::FormatItalian(ciclo, 2));
    t.cells[6] = cut4(text::FormatItalian(none || total == 0 ? 0.0 : static_cast<double>(row.count) * 100.0 / static_cast<double>(total), 2));
    std::string shown = t.cells[5];
    std::replace(shown.begin(), shown.end(), ',', '.');
    shown.erase(std::remove(shown.begin(), shown.end(), ' '), shown.end());
    const double value = text::Val(shown);
    t.cicloClass = value < 1 ? 0 : value < 2 ? 1 : 2;
    return t;
}

}  // namespace core::ConfrontaColonne
