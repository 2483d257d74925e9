/*
 * Scores the system's columns on the winning column of each contest and turns the counts into
 * listing lines, year lines and statistics. Columns and contests are packed two bits a match, so
 * one XOR and a bit count give a whole score. ContestScorer's constructor chooses between
 * comparing every pair and grouping the columns by their later signs; CompareContests then asks it
 * in turn for a batch size and that batch's histograms, and hands these to Comparison in archive
 * order. Comparison keeps running counters, so that order shapes delays, gaps and year lines, and
 * Finish must follow the last contest.
 */
#include "core/analysis/ArchiveComparison.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <thread>

#include "core/app/Format.h"
#include "core/app/Text.h"
#include "core/conditions/EditorStatistics.h"

namespace core::Confrontiamo {

namespace {

// The value must not be negative: -1 would become the largest std::size_t and act as a huge index
// or width.
constexpr std::size_t U(int v) { return static_cast<std::size_t>(v); }

// Listing field widths of the counts at scores 0..14.
constexpr int kCountWidths[analysis::kMaxMatches + 1] = {5, 5, 6, 7, 7, 7, 7, 7, 7, 7, 6, 5, 4, 4, 4};
// Header labels of the scores 0..14, each ending where its field does in the listing's header.
constexpr const char* kScoreLabels[analysis::kMaxMatches + 1] = {"   0",   "    1",   "    2", "     3", "      4",
                                                                  "      5", "      6", "      7", "      8", "      9",
                                                                  "     10", "    11",  "   12",  "  13",   "  14"};

std::string Field(std::string_view value, int width) { return text::FitChars(value, U(width)); }
// A count keeps every digit: one as long as its field, or longer, is followed by a blank so that it
// never runs into the next.
std::string CountField(long long value, int width) {
    // In a field of 5, 1234 is fitted to the width, while 12345 comes out as six characters and
    // moves the rest of its line one place right.
    const std::string digits = std::to_string(value);
    return digits.size() < U(width) ? Field(digits, width) : digits + ' ';
}

using LaneCounts = std::array<std::array<int32_t, analysis::kMaxMatches + 1>, 4>;

// Every contest against a chunk of columns. Four sub-counts a score, so that repeated scores do not
// wait on one another's increments.
[[gnu::always_inline]] inline void ScoreChunkBody(const uint32_t* chunk, std::size_t n, std::span<const PackedContest> contests,
                                                  LaneCounts* counts) {
    // The counts are added to what the lanes already hold, so the caller clears them once and may
    // then pass chunk after chunk.
    for (std::size_t k = 0; k < contests.size(); ++k) {
        const uint32_t signs = contests[k].Signs, scoring = contests[k].Scoring;
        auto& lanes = counts[k];
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            for (std::size_t l = 0; l < 4; ++l) {
                // Equal fields XOR to 00, and folding the high bit onto the low one leaves a 0
                // there only for them; inverted and masked with Scoring, each agreeing match is
                // one bit to count. Column 01 against contest 11 gives 10, folds to 11 and scores
                // nothing. The shift also drags a neighbour's low bit into each high bit, which
                // the mask drops.
                const uint32_t x = chunk[i + l] ^ signs;
                ++lanes[l][static_cast<std::size_t>(std::popcount(~(x | (x >> 1)) & scoring))];
            }
        }
        // The last n % 4 columns all go to the first lane; the lanes are summed in the end, so it
        // does not matter which one holds them.
        for (; i < n; ++i) {
            const uint32_t x = chunk[i] ^ signs;
            ++lanes[0][static_cast<std::size_t>(std::popcount(~(x | (x >> 1)) & scoring))];
        }
    }
}

// std::popcount is a library routine unless the processor's own instruction is allowed; this copy
// allows it, and runs where the processor has it.
#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("popcnt")]] void ScoreChunkInstruction(const uint32_t* chunk, std::size_t n, std::span<const PackedContest> contests,
                                                     LaneCounts* counts) {
    // The body must be inlined here to take on this function's target; compiled on its own it
    // would not use the instruction.
    ScoreChunkBody(chunk, n, contests, counts);
}
bool HasPopcountInstruction() { return __builtin_cpu_supports("popcnt"); }
#else
// Elsewhere both routines are the same loop, so the answer below changes no count.
void ScoreChunkInstruction(const uint32_t* chunk, std::size_t n, std::span<const PackedContest> contests, LaneCounts* counts) {
    ScoreChunkBody(chunk, n, contests, counts);
}
bool HasPopcountInstruction() { return true; }
#endif
void ScoreChunkPlain(const uint32_t* chunk, std::size_t n, std::span<const PackedContest> contests, LaneCounts* counts) {
    ScoreChunkBody(chunk, n, contests, counts);
}

// Columns c in [first, last) of the store at each score on each contest.
void ScoreRange(const SystemColumnStore& columns, std::size_t first, std::size_t last, std::span<const PackedContest> contests,
                std::vector<analysis::ScoreHistogram>& out) {
    constexpr std::size_t kChunk = 2048;  // columns kept in the first-level cache while every contest passes
    // The processor is asked once; the initialisation of a local static holds even when several
    // threads arrive here together.
    static const bool instruction = HasPopcountInstruction();
    std::vector<uint32_t> chunk(kChunk);
    std::vector<LaneCounts> counts(contests.size());
    for (auto& c : counts)
        for (auto& lane : c) lane.fill(0);
    for (std::size_t start = first; start < last; start += kChunk) {
        const std::size_t n = std::min(kChunk, last - start);
        // The store numbers its columns from 1, the ranges here count from 0.
        for (std::size_t i = 0; i < n; ++i) chunk[i] = columns.Packed(start + i + 1);
        if (instruction) ScoreChunkInstruction(chunk.data(), n, contests, counts.data());
        else ScoreChunkPlain(chunk.data(), n, contests, counts.data());
    }
    // Assigned, not added: `out` must already have an entry for each contest, and what stood there
    // is replaced.
    for (std::size_t k = 0; k < contests.size(); ++k)
        for (std::size_t s = 0; s <= analysis::kMaxMatches; ++s)
            out[k][s] = counts[k][0][s] + counts[k][1][s] + counts[k][2][s] + counts[k][3][s];
}

}  // namespace

// The digits "1420" over four matches become the fields 1, 3, 2 and none: Signs = 1 + 12 + 32 = 45
// and Scoring = 1 + 4 + 16 = 21. Matches beyond the end of the digits stay out of both.
PackedContest PackContest(std::string_view signDigits, int matchCount) {
    PackedContest contest;
    for (int m = 0; m < std::min(matchCount, analysis::kMaxMatches) && U(m) < signDigits.size(); ++m) {
        const char digit = signDigits[U(m)];
        const uint32_t field = digit == '1' ? 1u : digit == '2' ? 2u : digit == '4' ? 3u : 0u;
        // Leaving the field 0 in Signs would not be enough, since a column field of 0 would equal
        // it; the missing Scoring bit is what keeps the match from counting.
        if (field == 0) continue;
        contest.Signs |= field << (2 * m);
        contest.Scoring |= 1u << (2 * m);
    }
    return contest;
}

namespace {

// Runs work(0..parts-1) over up to `threads` threads.
template <class Work> void Share(std::size_t parts, int threads, Work&& work) {
    // Zero or negative `threads` act as one, and there are never more threads than parts. With
    // several, `work` runs concurrently, so each part must write only to its own place.
    const std::size_t workers = std::min<std::size_t>(U(std::max(threads, 1)), parts);
    if (workers <= 1) {
        for (std::size_t i = 0; i < parts; ++i) work(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t < workers; ++t)
        pool.emplace_back([&] {
            // The atomic increment gives each index to one thread only, and a slow part does not
            // hold up the others.
            for (std::size_t i; (i = next++) < parts;) work(i);
        });
    // After the joins the caller sees all that the parts wrote, so the callers need no locks of
    // their own.
    for (auto& worker : pool) worker.join();
}

// Each column compared whole with each contest.
std::vector<analysis::ScoreHistogram> ScoreEveryPair(const SystemColumnStore& columns, std::size_t count,
                                                     std::span<const PackedContest> contests, int threads) {
    std::vector<analysis::ScoreHistogram> total(contests.size(), analysis::ScoreHistogram{});
    const std::size_t parts = U(threads);
    // Each share counts into its own histograms, which are added up after the threads have ended.
    std::vector<std::vector<analysis::ScoreHistogram>> partial(parts, std::vector<analysis::ScoreHistogram>(contests.size()));
    // The bounds meet without gap or overlap: 10 columns in 4 parts are split at 0, 2, 5, 7 and
    // 10.
    Share(parts, threads, [&](std::size_t t) { ScoreRange(columns, count * t / parts, count * (t + 1) / parts, contests, partial[t]); });
    for (const auto& part : partial)
        for (std::size_t k = 0; k < contests.size(); ++k)
            for (std::size_t s = 0; s <= analysis::kMaxMatches; ++s) total[k][s] += part[k][s];
    return total;
}

// Columns grouped by their signs past the first four matches. A contest's score on a column is the
// score of its group's signs plus that of the column's first four signs; for each kind of contest
// start (its first four signs) the groups' counts by first-four score are made once, in one pass over
// the columns, and each contest then passes over the groups only. Used when the columns fall into few
// enough groups for that to pay.
constexpr int kFirstMatchBits = 8;  // the first four matches
// Four matches can give the scores 0..4; this is the row length of a group in the tables of
// counts.
constexpr int kLowScores = 5;
constexpr uint32_t kHighMask = (1u << 20) - 1;  // matches 5..14
// What one batch may cost a thread, in column or group visits: a few milliseconds.
constexpr std::size_t kBatchWork = std::size_t{1} << 21;

}  // namespace

// On leaving, an empty groupSigns_ means that Batch and Score work pair by pair. The contests are
// copied, the columns only referred to.
ContestScorer::ContestScorer(const SystemColumnStore& columns, int32_t columnCount, std::span<const PackedContest> contests, int threads)
    : columns_(columns), contests_(contests.begin(), contests.end()) {
    count_ = std::min<std::size_t>(static_cast<std::size_t>(std::max(columnCount, 0)), columns.Count());
    threads_ = threads > 0 ? threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // 10,000 columns on 150 contests are 1,500,000 pairs: they stay on one thread, but grouping is
    // still tried. Below 1,000,000 pairs the set-up is skipped too.
    if (count_ * contests_.size() < 2'000'000) threads_ = 1;  // not worth a thread
    if (count_ == 0 || contests_.empty() || count_ * contests_.size() < 1'000'000) return;
    // The groups, numbered in the order of their signs; a column store of many groups is scored pair by
    // pair. Every pass over the columns is shared out, the table of groups only as long as their signs.
    const auto high = [&](std::size_t c) { return (columns.Packed(c + 1) >> kFirstMatchBits) & kHighMask; };
    const auto eachRange = [&](auto&& work) {
        Share(U(threads_), threads_, [&](std::size_t t) { work(t, count_ * t / U(threads_), count_ * (t + 1) / U(threads_)); });
    };
    // Each thread gathers the bits in use in its own element; ORed together they bound every
    // column's value.
    std::vector<uint32_t> highest(U(threads_), 0);
    eachRange([&](std::size_t t, std::size_t from, std::size_t to) {
        for (std::size_t c = from; c < to; ++c) highest[t] |= high(c);
    });
    uint32_t any = 0;
    for (uint32_t h : highest) any |= h;
    std::vector<int32_t>& groupOf = groupOf_;
    // With bit 5 the highest in use the table has 64 entries. No column falls outside it, because
    // `any` holds every bit that any of them has.
    groupOf.assign(std::size_t{1} << std::bit_width(any), 0);
    eachRange([&](std::size_t, std::size_t from, std::size_t to) {
        // Several threads may mark the same entry at once, hence the atomic store. Relaxed order
        // is enough, because Share joins its threads before the table is read.
        for (std::size_t c = from; c < to; ++c) std::atomic_ref<int32_t>(groupOf[high(c)]).store(1, std::memory_order_relaxed);
    });
    // The marks turn into group numbers in place. Each entry is tested before its number is
    // written and is not visited again, so group number 1 is never taken for a mark.
    for (std::size_t h = 0; h < groupOf.size(); ++h)
        if (groupOf[h] == 1) {
            groupOf[h] = static_cast<int32_t>(groupSigns_.size());
            groupSigns_.push_back(static_cast<uint32_t>(h));
        } else {
            groupOf[h] = -1;
        }
    // Grouping needs 40 columns a group on average: 100,000 columns may fall into 2,500 groups but
    // not 2,501. Clearing both tables brings back the pair by pair state.
    if (groupSigns_.size() * kLowScores * 8 > count_) {
        groupSigns_.clear();
        groupOf_.clear();
        return;
    }
    // The kinds of contest start: signs and scoring matches of the first four matches.
    std::vector<int32_t> kindOf(std::size_t{1} << 16, -1);
    std::vector<uint32_t> kinds;
    contestKind_.resize(contests_.size());
    for (std::size_t k = 0; k < contests_.size(); ++k) {
        // The signs fill the low byte and the scoring mask the next one, so the key stays below
        // 65536, the size of kindOf. The digits "1420" at the start give 45 + 21 * 256 = 5421.
        const uint32_t key = (contests_[k].Signs & 0xFFu) | (contests_[k].Scoring & 0xFFu) << 8;
        int32_t& kind = kindOf[key];
        if (kind < 0) {
            kind = static_cast<int32_t>(kinds.size());
            kinds.push_back(key);
        }
        contestKind_[k] = kind;
    }
    // The tables of all kinds together may hold 2^26 counts, which at four bytes each is 256 MiB;
    // beyond that the grouping is given up.
    if (kinds.size() * groupSigns_.size() * kLowScores > (std::size_t{1} << 26)) {
        contestKind_.clear();
        groupSigns_.clear();
        groupOf_.clear();
        return;
    }
    kinds_ = std::move(kinds);
    // A table left empty marks a kind not yet counted. Score fills it when needed, and Batch reads
    // the mark to price a contest.
    kindCounts_.resize(kinds_.size());
}

// Only estimates the work and counts nothing. For a `first` inside the list the answer is at least
// 1, which keeps the loop in CompareContests moving.
std::size_t ContestScorer::Batch(std::size_t first) const {
    if (first >= contests_.size()) return 0;
    const std::size_t budget = kBatchWork * U(threads_);
    // Four threads have a budget of 8,388,608 visits, so 1,000,000 columns make batches of 8
    // contests.
    if (groupSigns_.empty()) return std::clamp<std::size_t>(budget / std::max<std::size_t>(count_, 1), 1, contests_.size() - first);
    // A contest costs a pass over the groups; a kind not yet counted one more over the columns.
    std::size_t k = first, work = 0;
    std::vector<bool> seen(kinds_.size());
    for (; k < contests_.size(); ++k) {
        const auto kind = U(contestKind_[k]);
        // `seen` stands for the kinds this batch will count itself, so that their pass over the
        // columns is charged once.
        const bool counted = !kindCounts_[kind].empty() || seen[kind];
        const std::size_t cost = groupSigns_.size() * kLowScores + (counted ? 0 : count_);
        // The first contest is taken whatever it costs; otherwise one dear contest would give an
        // empty batch.
        if (k > first && work + cost > budget) break;
        seen[kind] = true;
        work += cost;
    }
    return k - first;
}

// Fills kindCounts_ on the way, so one scorer must not run two calls at once. Batch need not come
// first: the kinds a range needs are found here.
std::vector<analysis::ScoreHistogram> ContestScorer::Score(std::size_t first, std::size_t count) {
    count = std::min(count, contests_.size() - std::min(first, contests_.size()));
    const auto contests = std::span<const PackedContest>(contests_).subspan(first, count);
    if (count_ == 0) return std::vector<analysis::ScoreHistogram>(count, analysis::ScoreHistogram{});
    if (groupSigns_.empty()) return ScoreEveryPair(columns_, count_, contests, threads_);
    const std::size_t groups = groupSigns_.size();
    std::vector<std::size_t> fresh;
    for (std::size_t k = first; k < first + count; ++k) {
        const auto kind = U(contestKind_[k]);
        if (kindCounts_[kind].empty() && std::find(fresh.begin(), fresh.end(), kind) == fresh.end()) fresh.push_back(kind);
    }
    // counts[group][score of the first four matches], one table a kind, each summed from its shares
    // when the kinds are fewer than the threads; threads only for passes worth their start.
    const bool worthThreads = count_ * fresh.size() >= (std::size_t{1} << 20);
    // With 8 threads and 3 new kinds each kind gets 2 shares, six tables in all; part 5 is then
    // the second share of the third kind.
    const std::size_t shares = fresh.empty() || !worthThreads ? 1 : std::max<std::size_t>(1, U(threads_) / fresh.size());
    std::vector<std::vector<int32_t>> partial(fresh.size() * shares);
    Share(partial.size(), worthThreads ? threads_ : 1, [&](std::size_t p) {
        const std::size_t kind = fresh[p / shares], share = p % shares;
        const uint32_t signs = kinds_[kind] & 0xFFu, scoring = kinds_[kind] >> 8;
        // The 256 patterns of the first four matches are scored beforehand, so that each column
        // costs a lookup instead of a comparison.
        std::array<uint8_t, 256> lowScore{};
        for (uint32_t low = 0; low < 256; ++low) {
            const uint32_t x = low ^ signs;
            lowScore[low] = static_cast<uint8_t>(std::popcount(~(x | (x >> 1)) & scoring));
        }
        std::vector<int32_t> own(groups * kLowScores, 0);
        for (std::size_t c = count_ * share / shares; c < count_ * (share + 1) / shares; ++c) {
            const uint32_t packed = columns_.Packed(c + 1);
            // A column of group 3 with 2 of its first four matches right is counted at 3 * 5 + 2 =
            // 17. The group is never -1, because the constructor marked the signs of these same
            // columns; the store must not change in between.
            ++own[U(groupOf_[(packed >> kFirstMatchBits) & kHighMask]) * kLowScores + lowScore[packed & 0xFFu]];
        }
        partial[p] = std::move(own);
    });
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        // The first share's table takes in the others and becomes the kind's own, kept for later
        // batches.
        std::vector<int32_t>& table = partial[i * shares];
        for (std::size_t share = 1; share < shares; ++share)
            for (std::size_t e = 0; e < table.size(); ++e) table[e] += partial[i * shares + share][e];
        kindCounts_[fresh[i]] = std::move(table);
    }
    std::vector<analysis::ScoreHistogram> total(count, analysis::ScoreHistogram{});
    // By now every kind of the batch has its table. The threads only read these, and each part
    // writes its own total[i].
    Share(count, count * groups * kLowScores >= (std::size_t{1} << 18) ? threads_ : 1, [&](std::size_t i) {
        const PackedContest& contest = contests[i];
        const uint32_t signs = contest.Signs >> kFirstMatchBits, scoring = contest.Scoring >> kFirstMatchBits;
        const int32_t* own = kindCounts_[U(contestKind_[first + i])].data();
        std::array<int64_t, analysis::kMaxMatches + 1> h{};
        for (std::size_t g = 0; g < groups; ++g) {
            const uint32_t x = groupSigns_[g] ^ signs;
            const int high = std::popcount(~(x | (x >> 1)) & scoring);
            const int32_t* byLow = own + g * kLowScores;
            // Columns with 7 right among the later matches and 3 among the first four go to score
            // 10. The parts reach at most 10 and 4, so the index ends at 14.
            for (int t = 0; t < kLowScores; ++t) h[U(high + t)] += byLow[t];
        }
        // The scores of one contest add up to count_, which came from an int32_t, so the narrowing
        // loses nothing.
        for (std::size_t s = 0; s <= analysis::kMaxMatches; ++s) total[i][s] = static_cast<int32_t>(h[s]);
    });
    return total;
}

std::vector<analysis::ScoreHistogram> ScoreContests(const SystemColumnStore& columns, int32_t columnCount,
                                                    std::span<const PackedContest> contests, int threads) {
    ContestScorer scorer(columns, columnCount, contests, threads);
    return scorer.Score(0, contests.size());
}

bool CompareContests(const SystemColumnStore& columns, int32_t columnCount, int matchCount, std::span<const std::string> lines,
                     Comparison& run, const std::function<bool(const Comparison::Lines&)>& contestDone, int threads) {
    std::vector<PackedContest> packed;
    packed.reserve(lines.size());
    // A line of 15 characters or fewer has no signs: its contest has no scoring match, and every
    // column lands at score 0.
    for (const std::string& line : lines)
        packed.push_back(PackContest(line.size() > 15 ? std::string_view(line).substr(15) : std::string_view{}, matchCount));
    ContestScorer scorer(columns, columnCount, packed, threads);
    for (std::size_t first = 0; first < lines.size();) {
        const std::size_t count = scorer.Batch(first);
        const auto counts = scorer.Score(first, count);
        // When contestDone answers false, its contest is already in `run`; the rest of the batch,
        // though scored, is not added.
        for (std::size_t k = 0; k < count; ++k)
            if (!contestDone(run.AddContest(lines[first + k], counts[k]))) return false;
        first += count;
    }
    return true;
}

analysis::ScoreHistogram ScoreContestLiteral(const SystemColumnStore& columns, int32_t columnCount, std::string_view signDigits,
                                             int matchCount) {
    analysis::ScoreHistogram h{};
    for (int32_t c = 1; c <= columnCount; ++c) {
        int score = 0;
        for (int m = 1; m <= matchCount && U(m) <= signDigits.size(); ++m) {
            const int digit = signDigits[U(m - 1)] - '0';
            // Only real signs are compared; without this a 0 in the archive could agree with a 0
            // in the column.
            const bool single = digit == 1 || digit == 2 || digit == 4;
            if (single && columns.at(m, static_cast<std::size_t>(c)) == digit) ++score;
        }
        ++h[U(score)];
    }
    return h;
}

// 13 matches start at 10 and 14 at 11; with three or fewer the table starts at 0 and has fewer
// than four scores.
int FirstYearScore(int matchCount) { return std::max(0, matchCount - 3); }

// matchCount must lie in 0..14, since it indexes the labels directly.
std::string ListingHeader(int matchCount) {
    std::string header = "Anno  Conc.";
    for (int k = 0; k <= matchCount; ++k) header += kScoreLabels[k];
    return header + "    Colonna.";
}

// For 13 matches the 10 takes four characters and 11, 12 and 13 take five each, with one blank at
// the end.
std::string YearHeader(int matchCount) {
    // Each score right-aligned over the end of its field's number.
    std::string header = "Anno  ";
    for (int k = FirstYearScore(matchCount); k <= matchCount; ++k) {
        const std::string number = std::to_string(k);
        const std::size_t width = k == FirstYearScore(matchCount) ? 4 : 5;
        header += std::string(width - std::min(width, number.size()), ' ') + number;
    }
    return header + " ";
}

// The clamp keeps every score up to n_ a valid index into the histograms and the width table.
Comparison::Comparison(int matchCount, int32_t contestTotal)
    : n_(std::clamp(matchCount, 0, analysis::kMaxMatches)), total_(contestTotal), contestsAfter_(contestTotal) {}

Comparison::Lines Comparison::AddContest(std::string_view archiveLine, const analysis::ScoreHistogram& counts) {
    Lines lines;
    // Lowered before use, it is the number of contests still to come: with a total of 100 the
    // third contest leaves 97, the delay of each score it hits.
    --contestsAfter_;
    for (int k = 0; k <= n_; ++k) {
        const std::size_t s = U(k);
        hits_[s] += counts[s];
        // For counts 2, 0, 0, 1, 0 in successive contests the gap runs 0, 1, 2, 0, 1 and the
        // longest stays 2. The longest is updated at each miss, so an open stretch needs no
        // closing step.
        if (counts[s] > 0) {
            delay_[s] = contestsAfter_;
            gap_[s] = 0;
            ++presence_[s];
        } else if (++gap_[s] > maxGap_[s]) {
            maxGap_[s] = gap_[s];
        }
    }
    // Positions count from 1. The test returns an empty piece for a short line, where substr would
    // throw.
    auto chars = [&](std::size_t from, std::size_t length) {
        return from - 1 < archiveLine.size() ? archiveLine.substr(from - 1, length) : std::string_view{};
    };
    const std::string year(chars(11, 4));
    std::string line = Field(year, 4) + "   " + Field(chars(1, 3), 4) + "  ";
    for (int k = 0; k <= n_; ++k) line += CountField(counts[U(k)], kCountWidths[k]);
    // The archive's digits 1, 2, 4 are shown as 1, x, 2: "1240" is printed as "1x20".
    for (char c : chars(16, U(n_))) line += c == '2' ? 'x' : c == '4' ? '2' : c;
    lines.Contest = std::move(line);
    // The old year is closed before this contest's wins are added, or they would count in the
    // wrong line. Only neighbours are compared, so the contests of a year must stand together to
    // share one line.
    if (year != previousYear_) {
        if (!previousYear_.empty()) {
            lines.YearDone = YearLine();
            yearWins_.fill(0);
        }
        previousYear_ = year;
    }
    for (int k = FirstYearScore(n_); k <= n_; ++k) yearWins_[U(k)] += counts[U(k)];
    return lines;
}

std::optional<std::string> Comparison::Finish() {
    // No year is open before the first contest, nor after a first call, which empties it below; a
    // second call therefore gives no line.
    if (previousYear_.empty()) return std::nullopt;
    std::string line = YearLine();
    yearWins_.fill(0);
    previousYear_.clear();
    return line;
}

std::string Comparison::YearLine() const {
    std::string line = Field(previousYear_, 4) + "  ";
    for (int k = FirstYearScore(n_); k <= n_; ++k) line += CountField(yearWins_[U(k)], k == n_ ? 4 : 5);
    return line;
}

// Shares and frequencies are taken over the total given at the start, not over the contests added
// so far, so they are final only after the last one.
std::vector<ScoreRow> Comparison::Statistics() const {
    std::vector<ScoreRow> rows;
    for (int k = 0; k <= n_; ++k) {
        const std::size_t s = U(k);
        ScoreRow row;
        row.Presence = presence_[s];
        row.PresenceShare = text::FormatItalian(total_ > 0 ? presence_[s] * 100.0 / total_ : 0.0, 2);
        row.Hits = hits_[s];
        // A score never hit waits the whole total; the 0 still in delay_ would read as a hit in
        // the last contest.
        row.Delay = hits_[s] == 0 ? total_ : delay_[s];
        row.MaxGap = maxGap_[s];
        double frequency = 0, cycle = 0;
        if (hits_[s] > 0) {
            // Contests per column result: 100 contests with 30 hits give 3.3333, and a delay of 7
            // then makes a cycle of about 2.1. One contest with 30,000 hits rounds to 0, which is
            // why the divisor falls back to 1.
            frequency = static_cast<double>(text::RoundHalfEven(static_cast<double>(total_) / hits_[s] * 10000)) / 10000;
            const double divisor = frequency == 0 ? 1 : frequency;
            cycle = static_cast<float>(row.Delay / divisor);
        }
        row.Frequency = conditions::FormatRatio(frequency);
        row.Cycle = std::string(text::LeftChars(conditions::FormatRatio(cycle), 4));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> PrintLines(std::string_view systemName, int32_t columnCount,
                                    const std::vector<std::array<std::string, 3>>& presence,
                                    const std::vector<std::array<std::string, 6>>& statistics,
                                    const std::vector<std::string>& listing) {
    std::vector<std::string> lines;
    lines.emplace_back();
    lines.push_back("            Nome sistema = " + std::string(systemName) + "  numero colonne = " +
                    text::Str(static_cast<long long>(columnCount)) + " ");
    // A full row is 3 + 30 + 3 + 60 + 3 = 99 characters; row 16 leaves out the first grid and one
    // separator and has 66. Rows a grid lacks are left blank, and rows past these are not printed.
    for (std::size_t r = 0; r <= 16; ++r) {
        std::string line = " | ";
        if (r < 16) {
            for (std::size_t c = 0; c < 3; ++c) line += Field(r < presence.size() ? presence[r][c] : std::string(), 10);
            line += " | ";
        }
        for (std::size_t c = 0; c < 6; ++c) line += Field(r < statistics.size() ? statistics[r][c] : std::string(), 10);
        lines.push_back(line + " | ");
    }
    lines.emplace_back();
    lines.emplace_back(56, '-');
    lines.emplace_back();
    lines.insert(lines.end(), listing.begin(), listing.end());
    return lines;
}

}  // namespace core::Confrontiamo
