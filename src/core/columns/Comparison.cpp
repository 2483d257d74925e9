#include "core/columns/Comparison.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <mutex>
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
// Steps of a phase between two beats: a few milliseconds of its cheapest work.
constexpr std::size_t kBeatSteps = std::size_t{1} << 16;
// Lines taken per round of the lookups and the scoring: the round's own lines are walked in order
// after its parallel part, so a round stays a few milliseconds long.
constexpr std::size_t kRoundLines = std::size_t{1} << 16;
// Pair comparisons of one round of scoring: a millisecond or two on every core, and still some
// milliseconds only on a machine whose other work leaves the run a single core.
constexpr std::size_t kRoundPairs = std::size_t{1} << 23;
// Pairs a core takes at once in a round of scoring: some microseconds of work.
constexpr std::size_t kBatchPairs = std::size_t{1} << 12;

// The cores a run spreads its lookups and its scoring over: the calling thread and workers that
// wait between rounds, so that a round of a few milliseconds costs no thread's start.
class Cores {
public:
    const std::size_t threads;
    explicit Cores(int wanted)
        : threads(wanted > 0 ? static_cast<std::size_t>(wanted) : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 64)) {}
    Cores(const Cores&) = delete;
    Cores& operator=(const Cores&) = delete;
    ~Cores() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& w : workers_) w.join();
    }

    // f(from, to) over [begin, end) in parts taken by the cores as they come free.
    template <class F> void Split(std::size_t begin, std::size_t end, F&& f) {
        const std::size_t count = end - begin;
        const std::size_t parts = std::min(threads * 4, count / 1024);
        if (threads == 1 || parts <= 1) {
            f(begin, end);
            return;
        }
        std::atomic<std::size_t> next{0};
        Everywhere([&] {
            for (std::size_t c; (c = next.fetch_add(1, std::memory_order_relaxed)) < parts;) f(begin + count * c / parts, begin + count * (c + 1) / parts);
        });
    }

    // Each of `rows` items scored against `columns` columns: score(row, from, to) scores a row over
    // the columns [from, to) on some core, join(row, part) folds the parts of each row in column
    // order on the calling thread, so that the result is the same on any number of cores. Rows go
    // whole to the cores when there are enough of them; a few rows are cut into pieces.
    template <class Part, class Score, class Join> void ScoreRows(std::size_t rows, std::size_t columns, Score&& score, Join&& join) {
        if (rows == 0) return;
        std::size_t pieces = 1;
        if (rows < 2 * threads) pieces = std::clamp<std::size_t>((2 * threads + rows - 1) / rows, 1, std::max<std::size_t>(1, columns / 4096));
        const std::size_t tasks = rows * pieces;
        std::vector<Part> parts(tasks);
        // The cores take tasks a batch at a time: against a few columns a task is a handful of
        // pairs, and one shared counter taken per task would cost more than the task.
        const std::size_t batch = std::clamp<std::size_t>(kBatchPairs / std::max<std::size_t>(columns / pieces, 1), 1,
                                                          std::max<std::size_t>(tasks / (threads * 4), 1));
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            for (std::size_t first; (first = next.fetch_add(batch, std::memory_order_relaxed)) < tasks;)
                for (std::size_t t = first; t < std::min(tasks, first + batch); ++t) {
                    const std::size_t piece = t % pieces;
                    parts[t] = score(t / pieces, columns * piece / pieces, columns * (piece + 1) / pieces);
                }
        };
        // Small work stays on the calling thread: waking the cores costs more than a few thousand pairs.
        if (threads == 1 || tasks == 1 || rows * columns < (std::size_t{1} << 15)) work();
        else Everywhere(work);
        for (std::size_t t = 0; t < tasks; ++t) join(t / pieces, parts[t]);
    }

    // Rows a round of scoring takes when each is scored against `columns` columns.
    std::size_t RoundRows(std::size_t columns) const {
        return std::clamp<std::size_t>(kRoundPairs / std::max<std::size_t>(columns, 1), 1, kRoundLines);
    }

private:
    // Runs `job` on every core, the calling thread among them, and returns when each has returned.
    void Everywhere(const std::function<void()>& job) {
        if (workers_.empty())
            for (std::size_t w = 1; w < threads; ++w) workers_.emplace_back([this] { Serve(); });
        {
            std::lock_guard lock(mutex_);
            job_ = &job;
            busy_ = workers_.size();
            ++round_;
        }
        wake_.notify_all();
        job();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return busy_ == 0; });
    }
    void Serve() {
        uint64_t seen = 0;
        while (true) {
            const std::function<void()>* job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || round_ != seen; });
                if (stop_) return;
                seen = round_;
                job = job_;
            }
            (*job)();
            std::lock_guard lock(mutex_);
            if (--busy_ == 0) done_.notify_one();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> workers_;
    const std::function<void()>* job_ = nullptr;
    std::size_t busy_ = 0;
    uint64_t round_ = 0;
    bool stop_ = false;
};

// The run's beat, heard every kBeatSteps steps of a phase or at once; once it stopped the run,
// every later call answers false without hearing it again.
struct Beats {
    const Beat& beat;
    std::size_t steps = 0;
    bool stopped = false;
    bool Step() { return ++steps % kBeatSteps != 0 ? !stopped : Now(); }
    bool Now() {
        if (!stopped && beat && !beat()) stopped = true;
        return !stopped;
    }
};

uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

uint64_t HashLine(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return Mix(h);
}

constexpr uint32_t kEmptySlot = 0xFFFFFFFFu;

// Grows `v` to `size` items of `value` a few megabytes at a time, the beat heard between: the first
// touch of fresh memory costs time of its own, a long wait on a table of millions of items.
template <class T> [[nodiscard]] bool GrowInPieces(std::vector<T>& v, std::size_t size, const T& value, Beats& beats) {
    constexpr std::size_t kPiece = (std::size_t{4} << 20) / sizeof(T);
    v.reserve(size);
    while (v.size() < size) {
        v.resize(std::min(size, v.size() + kPiece), value);
        if (!beats.Now()) return false;
    }
    return true;
}

// A copy of the lines to work on, made a piece at a time.
[[nodiscard]] bool CopyInPieces(std::span<const std::string_view> lines, std::vector<std::string_view>& copy, Beats& beats) {
    copy.reserve(lines.size());
    for (std::size_t b = 0; b < lines.size(); b += kBeatSteps * 4) {
        const auto piece = lines.subspan(b, std::min(lines.size() - b, kBeatSteps * 4));
        copy.insert(copy.end(), piece.begin(), piece.end());
        if (!beats.Now()) return false;
    }
    return true;
}

// Empty slots of an open-addressing table for `items` items, at most two thirds full.
[[nodiscard]] bool EmptySlots(std::vector<uint32_t>& slots, std::size_t items, Beats& beats) {
    std::size_t cap = 16;
    while (cap < items + items / 2) cap <<= 1;
    return GrowInPieces(slots, cap, kEmptySlot, beats);
}

// A set of lines compared as exact text: open addressing over indexes into the held lines, with
// each line's hash kept beside it. The hashes are taken on the cores, the lines put in one by one.
class LineSet {
public:
    explicit LineSet(std::span<const std::string_view> lines) : lines_(lines) {}
    // False when the beat stopped it.
    [[nodiscard]] bool Build(Cores& cores, Beats& beats) {
        if (!EmptySlots(slots_, lines_.size(), beats)) return false;
        hashes_.reserve(lines_.size());
        for (std::size_t b = 0; b < lines_.size(); b += kRoundLines) {
            const std::size_t e = std::min(lines_.size(), b + kRoundLines);
            hashes_.resize(e);
            cores.Split(b, e, [&](std::size_t from, std::size_t to) {
                for (std::size_t i = from; i < to; ++i) hashes_[i] = HashLine(lines_[i]);
            });
            for (std::size_t i = b; i < e; ++i) Insert(i);
            if (!beats.Now()) return false;
        }
        return true;
    }
    bool Contains(std::string_view line, uint64_t hash) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask; slots_[i] != kEmptySlot; i = (i + 1) & mask)
            if (hashes_[slots_[i]] == hash && lines_[slots_[i]] == line) return true;
        return false;
    }

private:
    void Insert(std::size_t index) {
        const std::size_t mask = slots_.size() - 1;
        const uint64_t hash = hashes_[index];
        std::size_t i = hash & mask;
        for (; slots_[i] != kEmptySlot; i = (i + 1) & mask)
            if (hashes_[slots_[i]] == hash && lines_[slots_[i]] == lines_[index]) return;
        slots_[i] = static_cast<uint32_t>(index);
    }
    std::span<const std::string_view> lines_;
    std::vector<uint64_t> hashes_;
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

// The matches where two packed columns agree, as the low bit of each match's nibble: its bit count
// is the number of equal signs.
inline uint64_t EqualNibbles(uint64_t a, uint64_t b, uint64_t nibbleOnes) {
    uint64_t x = a ^ b;
    x |= x >> 1;
    x |= x >> 2;
    return ~x & nibbleOnes;
}

// Those matches as n low bits, for the longest run.
inline uint32_t Compress(uint64_t x) {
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

// Distinct packed columns in the order first met, with how often each occurs. A column's best
// score, or whether it is kept, is the same at each of its occurrences: each is worked out once.
class Distinct {
public:
    // Room for `most` columns; false when the beat stopped it.
    [[nodiscard]] bool Reserve(std::size_t most, Beats& beats) {
        values.reserve(most);
        weights.reserve(most);
        return EmptySlots(slots_, most, beats);
    }
    // The index of `v`, added when new (then `added` is true).
    uint32_t Add(uint64_t v, bool& added) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = Mix(v) & mask;
        for (; slots_[i] != kEmptySlot; i = (i + 1) & mask)
            if (values[slots_[i]] == v) {
                ++weights[slots_[i]];
                added = false;
                return slots_[i];
            }
        slots_[i] = static_cast<uint32_t>(values.size());
        values.push_back(v);
        weights.push_back(1);
        added = true;
        return slots_[i];
    }
    // The packed lines whose positions (from 1) lie from `from` to `to`; false when the beat stopped it.
    [[nodiscard]] bool AddLines(std::span<const std::string_view> lines, int64_t from, int64_t to, int n, Beats& beats) {
        if (!Reserve(lines.size(), beats)) return false;
        bool added;
        for (int64_t i = 1; i <= static_cast<int64_t>(lines.size()); ++i) {
            if (i >= from && i <= to) Add(PackDigits(lines[i - 1], n), added);
            if (!beats.Step()) return false;
        }
        return true;
    }
    std::vector<uint64_t> values;
    std::vector<int64_t> weights;

private:
    std::vector<uint32_t> slots_;
};

// A run's walk over the lines of one system in file order, in rounds: each round takes lines until
// the distinct columns new to it would make a round of scoring, has them scored on the cores, then
// goes over its lines in order. `scoreNew(first, last)` scores the distinct columns [first, last);
// `take(line, index)` takes a line with its distinct index and answers false to stop.
template <class ScoreNew, class Take>
bool WalkInRounds(std::span<const std::string_view> lines, std::size_t begin, std::size_t end, int n, Distinct& distinct,
                  std::size_t roundRows, Beats& beats, ScoreNew&& scoreNew, Take&& take) {
    std::vector<uint32_t> indexes;
    indexes.reserve(kRoundLines);
    for (std::size_t m = begin; m < end;) {
        indexes.clear();
        const std::size_t first = distinct.values.size();
        std::size_t e = m;
        bool added;
        while (e < end && indexes.size() < kRoundLines && distinct.values.size() - first < roundRows)
            indexes.push_back(distinct.Add(PackDigits(lines[e++], n), added));
        scoreNew(first, distinct.values.size());
        for (std::size_t i = m; i < e; ++i)
            if (!take(i, indexes[i - m])) return false;
        if (!beats.Now()) return false;
        m = e;
    }
    return true;
}

// ---- the set operators ----------------------------------------------------------------------

// The streamed lines looked up in the held set on the cores a round at a time, then taken in order.
[[nodiscard]] bool StreamAgainst(std::span<const std::string_view> streamed, int64_t limit, const LineSet& held, bool keepFound, Outcome& out,
                                 Rhythm& rhythm, int64_t shownBase, Cores& cores, Beats& beats) {
    const std::size_t n = static_cast<std::size_t>(std::clamp<int64_t>(limit, 0, static_cast<int64_t>(streamed.size())));
    const std::size_t round = kRoundLines;
    std::vector<uint8_t> found(std::min(n, round));
    for (std::size_t b = 0; b < n; b += round) {
        const std::size_t e = std::min(n, b + round);
        cores.Split(b, e, [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) found[i - b] = held.Contains(streamed[i], HashLine(streamed[i]));
        });
        for (std::size_t i = b; i < e; ++i) {
            if ((found[i - b] != 0) == keepFound) {
                out.lines.push_back(streamed[i]);
                ++out.resultCount;
            } else {
                ++out.eliminated;
            }
            if (!rhythm.Line(static_cast<int64_t>(i + 1), shownBase + out.resultCount, out.eliminated)) return false;
        }
        if (!beats.Now()) return false;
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
    // Marks every code within k changes of `code`, visiting only what gets nearer; false when the
    // beat stopped it (the index of system 1 alone is millions of codes).
    bool Spread(std::vector<uint32_t>& queue, Beats& beats) {
        std::size_t head = 0;
        while (head < queue.size()) {
            if (!beats.Step()) return false;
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
        return true;
    }
    int Equal(const std::array<uint8_t, 14>& a, const std::array<uint8_t, 14>& b) const {
        int e = 0;
        for (int m = 0; m < n; ++m) e += a[m] == b[m];
        return e;
    }
    // Whether a stored column of other values covers `d`; the beat counts each one compared.
    bool CoveredByOdd(const std::array<uint8_t, 14>& d, Beats& beats) const { return CoveredIn(odd, d, beats); }
    bool CoveredIn(const std::vector<std::array<uint8_t, 14>>& stored, const std::array<uint8_t, 14>& d, Beats& beats) const {
        for (const auto& o : stored) {
            if (Equal(d, o) >= n - k) return true;
            if (!beats.Step()) return false;
        }
        return false;
    }
};

// ---- the comparison filter -------------------------------------------------------------------

// What a piece of system 2's columns tells of one column of system 1. Every part of it is the same
// whichever order the columns come in, so pieces taken on different cores join into the whole.
struct KeepPart {
    std::array<int64_t, 15> tally{};
    bool equalsMet = false, runsMet = false, bothMet = false, failed = false;
};

struct FilterPlan {
    int n;
    uint64_t ones;
    AllowedRuns allowed;
    std::array<bool, 15> markedP{}, markedR{};
    bool useEquals = false, useRuns = false, equalsOr, runsOr, combined;
    std::array<int64_t, 15> minimum{}, maximum{};
    // Whether a pair's run changes anything: runs are marked, or some points value allows some of
    // its runs and not others. With the default texts it does not, and no run is worked out.
    bool runsMatter = true;
    const Distinct* second = nullptr;

    // The column against the stored columns [from, to) (below).
    KeepPart (*score)(const FilterPlan& plan, uint64_t c, std::size_t from, std::size_t to) = nullptr;
    KeepPart Score(uint64_t c, std::size_t from, std::size_t to) const { return score(*this, c, from, to); }
    static void Join(KeepPart& into, const KeepPart& part) {
        for (std::size_t p = 0; p < into.tally.size(); ++p) into.tally[p] += part.tally[p];
        into.equalsMet |= part.equalsMet;
        into.runsMet |= part.runsMet;
        into.bothMet |= part.bothMet;
        into.failed |= part.failed;
    }
    bool Keep(const KeepPart& whole) const {
        if (whole.failed) return false;
        for (int p = 0; p <= n; ++p)
            if (whole.tally[p] < minimum[p] || whole.tally[p] > maximum[p]) return false;
        if (combined) return whole.bothMet;
        if (useEquals && equalsOr && !whole.equalsMet) return false;
        if (useRuns && runsOr && !whole.runsMet) return false;
        return true;
    }
};

// Under "And" one unmarked score fails the column; under "OR" one marked score meets it; with both
// on "OR" and "And" between them, one stored column must meet both marks at once.
[[gnu::always_inline]] inline KeepPart FilterScoreBody(const FilterPlan& plan, uint64_t c, std::size_t from, std::size_t to) {
    const auto& runs = LongestRunTable();
    const Distinct& second = *plan.second;
    KeepPart part;
    for (std::size_t s = from; s < to; ++s) {
        const uint64_t equal = EqualNibbles(c, second.values[s], plan.ones);
        const int P = std::popcount(equal);
        const int R = plan.runsMatter ? runs[Compress(equal)] : P;
        if (plan.allowed[P][R]) part.tally[P] += second.weights[s];
        if (plan.useEquals) {
            if (plan.equalsOr) part.equalsMet |= plan.markedP[P];
            else if (!plan.markedP[P]) part.failed = true;
        }
        if (plan.useRuns) {
            if (plan.runsOr) part.runsMet |= plan.markedR[R];
            else if (!plan.markedR[R]) part.failed = true;
        }
        if (part.failed) return part;
        if (plan.combined) part.bothMet |= plan.markedP[P] && plan.markedR[R];
    }
    return part;
}

// The best score of a column of system 2 over the columns [from, to) of system 1. A pair's run is
// never longer than its equal signs: a pair with no more equal signs than the best so far cannot
// better it, and its run is not worked out.
struct StatisticsPlan {
    std::span<const uint64_t> first;
    uint64_t ones;
    int n, filter;
    bool equalSigns;
};
[[gnu::always_inline]] inline uint8_t BestScoreBody(const StatisticsPlan& plan, uint64_t c, std::size_t from, std::size_t to) {
    const auto& runs = LongestRunTable();
    int best = 0;
    for (std::size_t l = from; l < to; ++l) {
        const uint64_t equal = EqualNibbles(plan.first[l], c, plan.ones);
        const int eq = std::popcount(equal);
        if ((plan.filter != 0 && eq != plan.filter) || eq <= best) continue;
        best = std::max(best, plan.equalSigns ? eq : static_cast<int>(runs[Compress(equal)]));
        if (best == plan.n) break;
    }
    return static_cast<uint8_t>(best);
}

// std::popcount is a library routine unless the processor's own instruction is allowed: each
// scoring loop has a copy that allows it, which runs where the processor has it.
#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("popcnt")]] KeepPart FilterScoreInstruction(const FilterPlan& plan, uint64_t c, std::size_t from, std::size_t to) {
    return FilterScoreBody(plan, c, from, to);
}
[[gnu::target("popcnt")]] uint8_t BestScoreInstruction(const StatisticsPlan& plan, uint64_t c, std::size_t from, std::size_t to) {
    return BestScoreBody(plan, c, from, to);
}
bool HasPopcountInstruction() { return __builtin_cpu_supports("popcnt"); }
#else
KeepPart FilterScoreInstruction(const FilterPlan& plan, uint64_t c, std::size_t from, std::size_t to) { return FilterScoreBody(plan, c, from, to); }
uint8_t BestScoreInstruction(const StatisticsPlan& plan, uint64_t c, std::size_t from, std::size_t to) { return BestScoreBody(plan, c, from, to); }
bool HasPopcountInstruction() { return true; }
#endif
KeepPart FilterScorePlain(const FilterPlan& plan, uint64_t c, std::size_t from, std::size_t to) { return FilterScoreBody(plan, c, from, to); }
uint8_t BestScorePlain(const StatisticsPlan& plan, uint64_t c, std::size_t from, std::size_t to) { return BestScoreBody(plan, c, from, to); }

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

bool CountsEliminatedAsItGoes(Operator op) {
    switch (op) {
    case Operator::Somma:
    case Operator::Spezza:
    case Operator::ScegliRandom:
    case Operator::Sostituzione:
    case Operator::Mescola:
    case Operator::ScegliDalSistema: return false;
    default: return true;
    }
}

std::vector<std::string_view> ColumnLines(std::string_view text, int64_t count) { return *ColumnLines(text, count, Beat{}); }

std::optional<std::vector<std::string_view>> ColumnLines(std::string_view text, int64_t count, const Beat& beat) {
    std::vector<std::string_view> lines;
    if (count <= 0) return lines;
    lines.reserve(static_cast<std::size_t>(std::min<int64_t>(count, static_cast<int64_t>(text.size() / 2 + 1))));
    Beats beats{beat};
    text::ForEachLine(text, [&](std::string_view line) {
        lines.push_back(line);
        return beats.Step() && static_cast<int64_t>(lines.size()) < count;
    });
    if (beats.stopped) return std::nullopt;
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
              int64_t count2, const Progress& progress, const Beat& beat) {
    Outcome out;
    const int n = std::clamp(p.matchCount, 3, 14);
    Cores cores(p.threads);
    Beats beats{beat};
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
        out.lines.reserve(lines1.size() + (p.op == Operator::Or || p.op == Operator::Xor ? lines2.size() : 0));
        LineSet held(lines2);
        if (!held.Build(cores, beats)) return fail(Failure::Cancelled);
        const bool keepFound = p.op == Operator::And;
        const int64_t shownBase = p.op == Operator::Or ? count2 : 0;
        if (!StreamAgainst(lines1, count1, held, keepFound, out, rhythm, shownBase, cores, beats)) return fail(Failure::Cancelled);
        if (p.op == Operator::Or) {
            for (auto l : lines2) {
                out.lines.push_back(l);
                if (!beats.Step()) return fail(Failure::Cancelled);
            }
            out.resultCount += static_cast<int64_t>(lines2.size());
        }
        if (p.op == Operator::Xor) {
            if (!strict(lines1, count1)) return fail(Failure::Damaged);
            LineSet held1(lines1);
            if (!held1.Build(cores, beats)) return fail(Failure::Cancelled);
            if (!StreamAgainst(lines2, count2, held1, false, out, rhythm, 0, cores, beats)) return fail(Failure::Cancelled);
        }
        return out;
    }
    case Operator::Somma: {
        if (!strict(lines1, count1)) return fail(Failure::Damaged);
        out.lines.reserve(lines1.size() + lines2.size());
        int64_t counter = 0;
        for (std::size_t i = 0; i < lines1.size(); ++i) {
            out.lines.push_back(lines1[i]);
            ++out.resultCount;
            if (++counter > 100) {
                counter = 0;
                if (progress && !progress(static_cast<int64_t>(i + 1), out.resultCount, 0)) return fail(Failure::Cancelled);
            }
            if (!beats.Step()) return fail(Failure::Cancelled);
        }
        if (!strict(lines2, count2)) return fail(Failure::Damaged);
        rhythm.counter = counter;
        for (std::size_t i = 0; i < lines2.size(); ++i) {
            out.lines.push_back(lines2[i]);
            ++out.resultCount;
            if (!rhythm.Line(static_cast<int64_t>(i + 1), out.resultCount, 0) || !beats.Step()) return fail(Failure::Cancelled);
        }
        return out;
    }
    case Operator::EliminaUguali: {
        // The first occurrence of each line stays, in file order; later equal lines and empty lines
        // go. A set grows with the lines taken, so each line is looked up among the earlier ones;
        // the lines' hashes are taken on the cores a round at a time.
        std::vector<uint32_t> slots;
        if (!EmptySlots(slots, lines1.size(), beats)) return fail(Failure::Cancelled);
        const std::size_t mask = slots.size() - 1;
        std::vector<uint64_t> hashes;
        hashes.reserve(lines1.size());
        out.lines.reserve(lines1.size());
        const std::size_t round = kRoundLines;
        for (std::size_t b = 0; b < lines1.size(); b += round) {
            const std::size_t e = std::min(lines1.size(), b + round);
            hashes.resize(e);
            cores.Split(b, e, [&](std::size_t from, std::size_t to) {
                for (std::size_t i = from; i < to; ++i) hashes[i] = HashLine(lines1[i]);
            });
            for (std::size_t i = b; i < e; ++i) {
                const std::string_view line = lines1[i];
                if (!line.empty()) {
                    std::size_t at = hashes[i] & mask;
                    bool found = false;
                    while (slots[at] != kEmptySlot && !(found = hashes[slots[at]] == hashes[i] && lines1[slots[at]] == line)) at = (at + 1) & mask;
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
            if (!beats.Now()) return fail(Failure::Cancelled);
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
        // Grown as used: a table copied to a larger one at once would touch all of it in one go.
        cov.all.reserve(lines1.size() + lines2.size());
        queue.reserve(std::min<std::size_t>(cov.distance.size(), lines1.size() + 1));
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
        for (auto l : lines1) {
            store(LineDigits(l, n));
            if (!beats.Step()) return fail(Failure::Cancelled);
        }
        if (!cov.Spread(queue, beats)) return fail(Failure::Cancelled);
        const int64_t m = static_cast<int64_t>(lines2.size());
        out.lines.reserve(lines2.size());
        for (int64_t i = 0; i < m; ++i) {
            const auto d = LineDigits(lines2[i], n);
            uint32_t code;
            bool covered;
            // A column of other values is compared with every stored one.
            if (cov.Code(d, code)) covered = cov.distance[code] <= k || cov.CoveredByOdd(d, beats);
            else covered = cov.CoveredIn(cov.all, d, beats);
            if (beats.stopped) return fail(Failure::Cancelled);
            if (covered) {
                ++out.eliminated;
            } else {
                store(d);
                if (!cov.Spread(queue, beats)) return fail(Failure::Cancelled);
                out.lines.push_back(lines2[i]);
                ++out.resultCount;
            }
            if (!rhythm.Line(i + 1, out.resultCount, out.eliminated) || !beats.Step()) return fail(Failure::Cancelled);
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
        plan.score = HasPopcountInstruction() ? FilterScoreInstruction : FilterScorePlain;
        plan.runsMatter = plan.useRuns;
        for (int q = 0; q <= n; ++q)
            for (int r = 0; r <= q; ++r) plan.runsMatter |= plan.allowed[q][r] != plan.allowed[q][q];
        // System 2's columns in the range, each distinct one once with how often it occurs.
        Distinct second;
        if (!second.AddLines(lines2, p.filter.From, p.filter.To, n, beats)) return fail(Failure::Cancelled);
        plan.second = &second;
        out.lines.reserve(lines1.size());
        // Equal columns of system 1 meet the same fate: each distinct one is judged once, on the
        // cores, in rounds taken in file order.
        Distinct first;
        if (!first.Reserve(lines1.size(), beats)) return fail(Failure::Cancelled);
        std::vector<uint8_t> keep;
        const std::size_t columns = second.values.size();
        std::vector<KeepPart> whole;
        const auto judge = [&](std::size_t from, std::size_t to) {
            whole.assign(to - from, KeepPart{});
            cores.ScoreRows<KeepPart>(
                to - from, columns, [&](std::size_t row, std::size_t a, std::size_t b) { return plan.Score(first.values[from + row], a, b); },
                [&](std::size_t row, const KeepPart& part) { FilterPlan::Join(whole[row], part); });
            keep.resize(to);
            for (std::size_t i = from; i < to; ++i) keep[i] = plan.Keep(whole[i - from]);
        };
        const auto take = [&](std::size_t i, uint32_t index) {
            if (keep[index]) {
                out.lines.push_back(lines1[i]);
                ++out.resultCount;
            } else {
                ++out.eliminated;
            }
            return rhythm.Line(static_cast<int64_t>(i + 1), out.resultCount, out.eliminated);
        };
        if (!WalkInRounds(lines1, 0, lines1.size(), n, first, cores.RoundRows(columns), beats, judge, take)) return fail(Failure::Cancelled);
        return out;
    }
    case Operator::Mescola: {
        std::vector<std::string_view> held;
        if (!CopyInPieces(lines1, held, beats)) return fail(Failure::Cancelled);
        const int64_t N = static_cast<int64_t>(held.size());
        out.resultCount = N;
        out.lines.reserve(held.size());
        if (N > 0 && p.random) {
            std::uniform_real_distribution<double> r(0.0, 1.0);
            int64_t misses = 0;
            int64_t left = N;
            // Draws until a long run of taken positions; what is left then follows in file order.
            while (left > 0) {
                if (!beats.Step()) return fail(Failure::Cancelled);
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
        if (progress && !progress(0, out.resultCount, 0)) return fail(Failure::Cancelled);
        for (auto l : held) {
            if (!l.empty()) out.lines.push_back(l);
            if (!beats.Step()) return fail(Failure::Cancelled);
        }
        out.resultCount = static_cast<int64_t>(out.lines.size());
        return out;
    }
    case Operator::Spezza: {
        if (!strict(lines1, count1)) return fail(Failure::Damaged);
        out.lines.reserve(lines1.size());
        for (int64_t i = 1; i <= static_cast<int64_t>(lines1.size()); ++i) {
            if (!beats.Step()) return fail(Failure::Cancelled);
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
        std::vector<std::string_view> held;
        if (!CopyInPieces(lines1, held, beats)) return fail(Failure::Cancelled);
        out.lines.reserve(held.size());
        // The repeatable pick restarts the window's own generator, so the random draws that follow
        // in the same opening continue its fixed sequence.
        std::mt19937 own;
        std::mt19937& rng = p.random ? *p.random : own;
        if (!random) rng.seed(kFixedSeed);
        int64_t available = 0;
        for (auto l : held) {
            available += !l.empty();
            if (!beats.Step()) return fail(Failure::Cancelled);
        }
        // No more can be drawn than there are lines to draw: the draw always ends.
        const int64_t K = std::clamp<int64_t>(p.pickCount, 0, available);
        const int64_t N = static_cast<int64_t>(held.size());
        std::uniform_real_distribution<double> r(0.0, 1.0);
        for (int64_t pick = 0; pick < K; ++pick) {
            int64_t pos;
            // The last picks of a large system take many draws each: the beat counts draws.
            do {
                if (!beats.Step()) return fail(Failure::Cancelled);
                pos = std::min<int64_t>(static_cast<int64_t>(r(rng) * N), N - 1);
            } while (held[pos].empty());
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
        out.lines.reserve(lines1.size());
        for (int64_t i = 1; i <= static_cast<int64_t>(lines1.size()); ++i) {
            if (!beats.Step()) return fail(Failure::Cancelled);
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


SystemText ReadSystem(const std::filesystem::path& qmr, const std::string& name, bool withColumns, const Beat& beat) {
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
        bool stopped = false;
        auto cna = files::ReadBytes(paths::Resolve(qmr, name + ".cna"), files::ReadBounds::ColumnFile, &st.problem, beat, &stopped);
        if (stopped) st.failure = Failure::Cancelled;
        if (!cna) return st;
        st.cna = std::move(*cna);
    }
    st.failure = Failure::None;
    return st;
}

RunResult RunOperation(const Program& program, const Parameters& p, const std::string& first, const std::string& second,
                       const std::string& destination, const Progress& progress, const Beat& beat) {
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
    one = ReadSystem(qmr, first, true, beat);
    if (two && one.failure == Failure::None) other = ReadSystem(qmr, second, true, beat);
    if (one.failure == Failure::Cancelled || other.failure == Failure::Cancelled) {
        r.failure = Failure::Cancelled;
        return r;
    }
    if (one.failure != Failure::None || other.failure != Failure::None) {
        r.failure = Failure::Damaged;
        r.problem = one.problem.empty() ? other.problem : one.problem;
        return r;
    }
    const auto lines1 = ColumnLines(one.cna, r.firstCount, beat);
    const auto lines2 = lines1 ? ColumnLines(other.cna, r.secondCount, beat) : std::nullopt;
    if (!lines2) {
        r.failure = Failure::Cancelled;
        return r;
    }
    Beats beats{beat};
    // "Somma Colonne" adds the two systems whole: a sum too large to save is known from the counts,
    // once both files are found whole.
    if (p.op == Operator::Somma && static_cast<int64_t>(lines1->size()) >= r.firstCount && static_cast<int64_t>(lines2->size()) >= r.secondCount) {
        std::size_t bytes = 0;
        for (auto l : *lines1) bytes += l.size() + 2;
        for (auto l : *lines2) bytes += l.size() + 2;
        const std::size_t lines = lines1->size() + lines2->size();
        if (!ColumnFile::FitsSavedSystem(lines, bytes)) {
            r.failure = Failure::TooLarge;
            r.resultCount = static_cast<int64_t>(lines);
            return r;
        }
    }
    const Outcome out = Apply(p, *lines1, r.firstCount, *lines2, r.secondCount, progress, beat);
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
        if (!beats.Step()) {
            r.failure = Failure::Cancelled;
            return r;
        }
    }
    const std::string sse = ResultHeader(p.op, one.sse, two ? &other.sse : nullptr, out.resultCount, p.matchCount);
    // The save lets the window in at each of its steps up to its commit point (after each piece of
    // the column file among them), and a stop there fails it: nothing of the result is left.
    const auto fault = [&](files::GroupStep step, std::size_t) { return step < files::GroupStep::Committed && !beats.Now() ? ECANCELED : 0; };
    // A committed save whose renames wait is a save: its record completes it at the next start or load.
    if (sse.empty() || CaricaSistema::WriteSystemPair(program, destination, sse, &columns, nullptr, fault) == files::GroupResult::Failed) {
        r.failure = beats.stopped ? Failure::Cancelled : Failure::Damaged;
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
                             const std::function<bool(int64_t, int64_t)>& progress, const Beat& beat) {
    Statistics st;
    const int n = std::clamp(in.matchCount, 3, 14);
    st.total = in.a2 - in.da2 + 1;
    Cores cores(in.threads);
    Beats beats{beat};
    // The best score over a set does not change with repeats: each distinct column of system 1
    // counts once, and each distinct column of system 2 is scored once, on the cores, in rounds
    // taken in the file order of system 2.
    Distinct first;
    if (!first.AddLines(lines1, in.da1, in.a1, n, beats)) {
        st.cancelled = true;
        return st;
    }
    const std::size_t columns = first.values.size();
    const StatisticsPlan plan{first.values, NibbleOnes(n), n, in.filter, in.equalSigns};
    const auto bestScore = HasPopcountInstruction() ? BestScoreInstruction : BestScorePlain;
    const std::size_t begin = static_cast<std::size_t>(std::clamp<int64_t>(in.da2 - 1, 0, static_cast<int64_t>(lines2.size())));
    const std::size_t end = static_cast<std::size_t>(std::clamp<int64_t>(in.a2, static_cast<int64_t>(begin), static_cast<int64_t>(lines2.size())));
    const std::size_t taken = end - begin;
    Distinct second;
    std::vector<uint8_t> score;
    if (!second.Reserve(taken, beats)) {
        st.cancelled = true;
        return st;
    }
    score.reserve(taken);
    const auto scoreNew = [&](std::size_t from, std::size_t to) {
        score.resize(to, 0);
        cores.ScoreRows<uint8_t>(
            to - from, columns, [&](std::size_t row, std::size_t a, std::size_t b) { return bestScore(plan, second.values[from + row], a, b); },
            [&](std::size_t row, uint8_t part) { score[from + row] = std::max(score[from + row], part); });
    };
    std::array<int64_t, 15> openGap{};
    int64_t remaining = st.total;
    const auto tally = [&](std::size_t i, uint32_t index) {
        const int v = score[index];
        auto& row = st.rows[v];
        ++row.count;
        --remaining;
        row.delay = remaining;
        for (int u = 0; u <= n; ++u)
            if (u != v) ++openGap[u];
        row.longestDelay = std::max(row.longestDelay, openGap[v]);
        openGap[v] = 0;
        st.lastLongestRun = v;
        const std::size_t m = i - begin + 1;
        return m % 101 != 0 || !progress || progress(static_cast<int64_t>(m), static_cast<int64_t>(taken));
    };
    if (!WalkInRounds(lines2, begin, end, n, second, cores.RoundRows(columns), beats, scoreNew, tally)) {
        st.cancelled = true;
        return st;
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
