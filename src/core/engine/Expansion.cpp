// The fast expansion walk: the run's tables compiled once, every test placed at the match after
// which its answer is fixed, a failing prefix dropped whole, the sign groups and the column's sign
// masks formed incrementally as the walk enters each sign, and the walk split by its leading
// matches over every core. Each part keeps its own context and tallies; the calling thread joins
// the finished parts in walk order while the others still run, giving each part's blocks back as
// it goes, and applies the column distance, which depends on the columns kept before, as it joins.
// The statistics of the kept columns are summed by the workers when every accepted column is kept.
//
// The walk counts signs with the population-count instruction where the processor has one: the
// walker is built twice, and the run picks the copy that the machine it runs on can execute.
#include <algorithm>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "core/engine/ColumnDistance.h"
#include "core/engine/Evaluators.h"
#include "core/engine/Expansion.h"
#include "core/engine/ExpansionPlan.h"
#include "core/engine/ReferenceWalk.h"

namespace core {
namespace {

template <class A>
auto& Item(A& a, int i) { return a[static_cast<std::size_t>(i)]; }

bool Active(const CurrentSystem& s, int kind) { return Item(s.ConditionActive, kind) == 1; }

constexpr int64_t kProgressRhythm = 50000;
constexpr int64_t kSharedBatch = 4096;

struct SharedRun {
    // With a progress to show, the workers go no further than the next progress point until the
    // calling thread has shown the one before: the progress and the stop test come at their rhythm
    // however quick the walk. The calling thread is woken when a point is passed.
    bool gated = false;
    std::condition_variable* progressDue = nullptr;
    std::mutex gateMutex;
    std::condition_variable gate;
    std::atomic<int64_t> allowedWork{kProgressRhythm};
    std::atomic<int64_t> work{0};
    std::atomic<int64_t> examined{0};
    std::atomic<int32_t> accepted{0};
    std::atomic<bool> abort{false};
    std::atomic<std::size_t> nextTask{0};
};

bool HasPopcountInstruction() {
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("popcnt");
#else
    return false;  // std::popcount is the processor's own instruction where there is one
#endif
}

// std::popcount is a library call unless the whole program is built for a processor with the
// instruction; the instruction is written out for the copy of the walk that runs where it exists.
template <bool kInstruction>
inline int PopCount(uint32_t x) {
#if defined(__x86_64__) || defined(__i386__)
    if constexpr (kInstruction) {
        uint32_t count;
        __asm__("popcntl %1, %0" : "=r"(count) : "rm"(x) : "cc");
        return static_cast<int>(count);
    }
#endif
    return std::popcount(x);
}

// Longest run of hits among the listed matches: an unlisted match neither scores nor breaks a run.
template <bool kInstruction>
int LongestListedRun(uint32_t hits, uint32_t listed) {
    uint32_t misses = listed & ~hits;
    int longest = 0;
    while (misses != 0) {
        const uint32_t low = misses & (~misses + 1u);
        const uint32_t below = low - 1u;
        longest = std::max(longest, PopCount<kInstruction>(hits & below));
        hits &= ~(below | low);
        misses ^= low;
    }
    return std::max(longest, PopCount<kInstruction>(hits));
}

// The statistics of kept columns, summed where the columns are kept.
struct KeptStatistics {
    std::array<int32_t, 15> InterruptionCounts{}, XSignCounts{}, TwoSignCounts{};
    std::array<std::array<int32_t, 15>, 15> SignMixCounts{};

    // One column of n signs given by its masks of "1", "X" and "2" (bit m - 1 for match m).
    template <bool kInstruction>
    void Add(uint32_t one, uint32_t draw, uint32_t two, int n) {
        for (uint32_t bits = draw; bits != 0; bits &= bits - 1) ++XSignCounts[static_cast<std::size_t>(std::countr_zero(bits) + 1)];
        for (uint32_t bits = two; bits != 0; bits &= bits - 1) ++TwoSignCounts[static_cast<std::size_t>(std::countr_zero(bits) + 1)];
        const uint32_t pairs = (1u << (n - 1)) - 1u;  // matches m and m + 1 at bit m - 1
        const int same = PopCount<kInstruction>(((one & (one >> 1)) | (draw & (draw >> 1)) | (two & (two >> 1))) & pairs);
        ++InterruptionCounts[static_cast<std::size_t>(std::clamp(n - 1 - same, 0, 14))];
        ++SignMixCounts[static_cast<std::size_t>(PopCount<kInstruction>(one))][static_cast<std::size_t>(PopCount<kInstruction>(draw))];
    }
    void AddTo(ExpansionOutcome& out) const {
        for (std::size_t i = 0; i < 15; ++i) {
            out.InterruptionCounts[i] += InterruptionCounts[i];
            out.XSignCounts[i] += XSignCounts[i];
            out.TwoSignCounts[i] += TwoSignCounts[i];
            for (std::size_t j = 0; j < 15; ++j) out.SignMixCounts[i][j] += SignMixCounts[i][j];
        }
    }
};

template <bool kInstruction>
class Walker {
public:
    Walker(const ExpansionInputs& in, const ExpansionPlan& plan, SharedRun& shared, KeptStatistics* statistics)
        : in_(in), plan_(plan), shared_(shared), statistics_(statistics) {
        r_.MatchCount = in.N;
        r_.ConditionTable = &in.System->ConditionTable;
        r_.SignDelays = &in.SignDelays;
        cur_[0] = &tallies_[0];
        // The filter-column test weighs its columns for every column that meets it.
        if (Active(*in.System, 100)) filterWeight_ = in.System->FilterColumnCount;
    }

    // Walks the columns under one prefix of the leading matches (fixed[d] = sign index, -1 free).
    void Task(const std::array<int8_t, 16>& fixed, SystemColumnStore& out) {
        fixed_ = fixed;
        leading_ = 0;
        while (leading_ + 1 < 16 && fixed_[static_cast<std::size_t>(leading_ + 1)] >= 0) ++leading_;
        out_ = &out;
        Walk(1);
        Flush();
    }

private:
    void Count(int64_t columns) {
        pending_ += columns;
        if (pending_ >= kSharedBatch) Flush();
    }
    void Flush() {
        const int64_t added = pending_ * (1 + filterWeight_) + extraWork_;
        const int64_t after = shared_.work.fetch_add(added) + added;
        if (shared_.gated && after >= shared_.allowedWork.load()) {
            shared_.progressDue->notify_all();
            std::unique_lock lock(shared_.gateMutex);
            shared_.gate.wait(lock, [this] { return shared_.abort.load() || shared_.work.load() < shared_.allowedWork.load(); });
        }
        shared_.examined += pending_;
        shared_.accepted += pendingAccepted_;
        pending_ = extraWork_ = 0;
        pendingAccepted_ = 0;
        aborted_ = shared_.abort.load(std::memory_order_relaxed);
    }

    // The tests placed at depth d; true when the prefix is rejected.
    bool RejectedAt(int d, ExpansionTallies* t) {
        for (uint16_t i : Item(plan_.slotsAt, d)) {
            const CompiledSlot& c = plan_.Slots[i];
            int32_t value = 0;
            switch (c.kind) {
                case CompiledSlot::Kind::Windowed:
                case CompiledSlot::Kind::Delay: value = CondizioniSvil::MeasureSlot(r_, c.slot); break;
                case CompiledSlot::Kind::Sum91: {
                    uint32_t bits = c.sign == 1 ? one_[static_cast<std::size_t>(d)] : c.sign == 2 ? draw_[static_cast<std::size_t>(d)] : two_[static_cast<std::size_t>(d)];
                    while (bits != 0) {
                        value += std::countr_zero(bits) + 1;
                        bits &= bits - 1;
                    }
                    break;
                }
                case CompiledSlot::Kind::PairingGroups:
                    if (CondizioniSvil::TestPairingGroups(r_, in_.Pairings).Held()) continue;
                    value = -1;
                    break;
                case CompiledSlot::Kind::PairingSums:
                    if (CondizioniSvil::TestPairingSums(r_, in_.Pairings).Held()) continue;
                    value = -1;
                    break;
            }
            const int8_t cell = value >= 0 && value < c.cellCount ? Item(c.cells, value) : 0;
            if (cell == 2) {
                const uint8_t level = Item(c.levels, value);
                if (level <= 40) ++Item(t->Level, level);
                else EndRunOnUnjudgeable(in_);
            } else if (cell != 1) {
                if (!c.linked) return true;
                for (int k = 0; k < c.linkCount; ++k) ++Item(t->Link, Item(c.links, k));
            }
            if (cell > 0)
                for (int k = 0; k < c.frameCount; ++k) Item(t->Frame, Item(c.frames, k)) += value;
        }
        const auto& filters = Item(plan_.filtersAt, d);
        // The equal-points limits are judged on the last match even with no filter column at all:
        // then every count is 0.
        if (filters.empty() && !(d == in_.N && plan_.countsEqualPoints)) return false;
        std::array<int32_t, 15> pointsCount{}, runCount{};
        const uint32_t one = one_[static_cast<std::size_t>(d)], draw = draw_[static_cast<std::size_t>(d)], two = two_[static_cast<std::size_t>(d)];
        for (uint16_t i : filters) {
            const CompiledFilter& f = plan_.filters[i];
            const uint32_t hits = (one & f.one) | (draw & f.draw) | (two & f.two);
            const int points = PopCount<kInstruction>(hits);
            const bool runs = (f.mode & 2) || plan_.countsEqualPoints;
            const int longest = runs ? LongestListedRun<kInstruction>(hits, f.listed) : 0;
            if (plan_.countsEqualPoints) {
                ++Item(pointsCount, points);
                ++Item(runCount, longest);
            }
            if (f.mode & 1) {
                const int8_t cell = Item(f.pointsCells, points);
                if (cell == 2) ++Item(t->Level, RecoveryLevel(in_, Item(f.pointsLevels, points)));
                else if (cell != 1) return true;
            }
            if (f.mode & 2) {
                const int8_t cell = Item(f.runsCells, longest);
                if (cell == 2) ++Item(t->Level, RecoveryLevel(in_, Item(f.runsLevels, longest)));
                else if (cell != 1) return true;
            }
        }
        if (plan_.countsEqualPoints) {
            const CurrentSystem& s = *in_.System;
            for (int v = in_.EqualPointsFirst; v <= in_.EqualPointsLast; ++v)
                if (Item(pointsCount, v) < Item(s.EqualPointsTable1, v) || Item(pointsCount, v) > Item(s.EqualPointsTable2, v) ||
                    Item(runCount, v) < Item(s.EqualPointsTable3, v) || Item(runCount, v) > Item(s.EqualPointsTable4, v))
                    return true;
        }
        return false;
    }

    // The tests of the whole column; true when it is rejected.
    bool LeafRejects(ExpansionTallies& t) {
        const CurrentSystem& s = *in_.System;
        if (Active(s, 125) && CondizioniSvil::TestFutureGroups(r_, in_.Futuro, t.Level, in_.UnjudgeableEndsRun).Rejected()) return true;
        if (Active(s, 142) && CondizioniSvil::TestTripletQuadrupletRanks(r_, in_.RankGroups).Rejected()) return true;
        if (Active(s, 106)) {
            r_.CurrentConditionSlot = 106;
            if (CondizioniSvil::TestPersonalFormulas(r_, in_.Formulas, t.Link, t.Level, in_.UnjudgeableEndsRun).Rejected()) return true;
        }
        if (Active(s, 150)) {
            r_.CurrentConditionSlot = 150;
            const int32_t v = CondizioniSvil::TestMatrices(r_, in_.Matrices).ConditionMeasure;
            const auto& row = Item(s.ConditionTable, 150);
            if (ApplyVerdictRule(in_, engine::CellOf(std::span<const int32_t>(row.data(), 15), v), SlotLevel(s, 98, v), 150, t)) return true;
        }
        if (RejectedByColumnFigures(in_, r_, t)) return true;
        if (RejectedByFuturoAndDistance(in_, r_, t)) return true;
        if (RejectedByLimits(in_, t)) return true;
        if (in_.Quadri.Boxes[0] > 0) {
            extraWork_ += 20;
            const QuadriResult q = CondizioniSvil::TestQuadri(r_, in_.Quadro, nullptr);
            if (!QuadriAccept(q, in_.Quadri.OrBoxesInPlay, s.QuadriToGuessAccepted)) return true;
        }
        if (s.TopFivePlusFiveActive == 1) {
            extraWork_ += static_cast<int64_t>(in_.Top.Slots.size());
            if (CondizioniSvil2::RankColumnInTopFivePlusFive(r_, in_.Top).Rejected()) return true;
        }
        return false;
    }

    void Walk(int d) {
        const std::size_t du = static_cast<std::size_t>(d);
        const int count = Item(in_.SignCount, d);
        const uint32_t bit = 1u << (d - 1);
        for (int j = 0; j < count && !aborted_; ++j) {
            if (fixed_[du] >= 0 && fixed_[du] != j) continue;
            const uint8_t sign = Item(in_.Signs, d)[static_cast<std::size_t>(j)];
            Multiuso::SetSign(r_, d, sign);
            one_[du] = one_[du - 1] | (sign == 1 ? bit : 0u);
            draw_[du] = draw_[du - 1] | (sign == 2 ? bit : 0u);
            two_[du] = two_[du - 1] | (sign == 4 ? bit : 0u);
            packed_[du] = packed_[du - 1] | (PackSign(sign) << (2 * (d - 1)));
            ExpansionTallies* t = nullptr;
            if (Item(plan_.writesTallies, d)) {
                tallies_[du] = *cur_[du - 1];
                t = &tallies_[du];
                cur_[du] = t;
            } else {
                cur_[du] = cur_[du - 1];
            }
            if (RejectedAt(d, t)) {
                // Below a leading match this part owns only the columns of its own prefix.
                Count(Item(plan_.columnsBelow, std::max(d, leading_)));
                continue;
            }
            if (d < in_.N) {
                Walk(d + 1);
                continue;
            }
            bool rejected;
            if (plan_.leafTests) {
                leaf_ = *cur_[du];
                rejected = LeafRejects(leaf_);
            } else {
                rejected = RejectedByLimits(in_, *cur_[du]);
            }
            if (!rejected) {
                out_->Append(packed_[du]);
                if (statistics_) statistics_->Add<kInstruction>(one_[du], draw_[du], two_[du], in_.N);
                ++pendingAccepted_;
            }
            Count(1);
        }
    }

    const ExpansionInputs& in_;
    const ExpansionPlan& plan_;
    SharedRun& shared_;
    KeptStatistics* statistics_;
    int64_t filterWeight_ = 0;
    EvaluatorRegisters r_;
    std::array<ExpansionTallies, 16> tallies_{};
    std::array<const ExpansionTallies*, 16> cur_{};
    ExpansionTallies leaf_{};
    std::array<uint32_t, 16> one_{}, draw_{}, two_{}, packed_{};
    std::array<int8_t, 16> fixed_{};
    int leading_ = 0;
    SystemColumnStore* out_ = nullptr;
    int64_t pending_ = 0, extraWork_ = 0;
    int32_t pendingAccepted_ = 0;
    bool aborted_ = false;
};

template <bool kInstruction>
void WalkParts(const ExpansionInputs& in, const ExpansionPlan& plan, SharedRun& shared, KeptStatistics* statistics,
               std::vector<SystemColumnStore>& results, std::atomic<bool>* done, int leading) {
    auto prefixOf = [&](int64_t part) {
        std::array<int8_t, 16> fixed;
        fixed.fill(-1);
        for (int d = leading; d >= 1; --d) {
            const int c = Item(in.SignCount, d);
            Item(fixed, d) = static_cast<int8_t>(part % c);
            part /= c;
        }
        return fixed;
    };
    Walker<kInstruction> walker(in, plan, shared, statistics);
    for (std::size_t part; (part = shared.nextTask++) < results.size() && !shared.abort.load();) {
        walker.Task(prefixOf(static_cast<int64_t>(part)), results[part]);
        done[part].store(true, std::memory_order_release);
    }
}

}  // namespace

ExpansionOutcome FastExpand(const ExpansionInputs& in, const ExpansionProgressFn& progress, const int32_t* stop, int threads,
                            WalkInstructions instructions) {
    // The column file is read line by line: nothing to prune or split.
    if (in.FileMode) return ReferenceExpand(in, progress, stop);

    const ExpansionPlan plan = CompileExpansionPlan(in);
    const int n = in.N;
    const int64_t total = plan.columnsBelow[0];
    if (threads <= 0) {
        threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        if (total < 20000) threads = 1;  // not worth a thread
    }

    // The leading matches that give every thread several parts.
    int leading = 0;
    int64_t parts = 1;
    while (leading < n - 1 && parts < 16LL * threads) parts *= Item(in.SignCount, ++leading);
    if (threads == 1) {
        leading = 0;
        parts = 1;
    }
    std::vector<SystemColumnStore> results(static_cast<std::size_t>(parts));
    const std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[static_cast<std::size_t>(parts)]());
    SharedRun shared;
    const bool distance = in.Allowance > 0;
    // Without the distance every accepted column is kept, and the workers sum the statistics.
    std::vector<KeptStatistics> statistics(distance ? 0 : static_cast<std::size_t>(threads));
    const bool instruction = instructions == WalkInstructions::Detect && HasPopcountInstruction();
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    shared.gated = static_cast<bool>(progress);
    shared.progressDue = &doneSignal;
    int running = threads;
    // A column that cannot be judged ends the run: the first failure stops every worker and is
    // raised again on the calling thread.
    std::exception_ptr failure;
    auto work = [&](int index) {
        try {
            KeptStatistics* own = distance ? nullptr : &statistics[static_cast<std::size_t>(index)];
            if (instruction) WalkParts<true>(in, plan, shared, own, results, done.get(), leading);
            else WalkParts<false>(in, plan, shared, own, results, done.get(), leading);
        } catch (...) {
            {
                std::lock_guard lock(shared.gateMutex);
                if (!failure) failure = std::current_exception();
                shared.abort = true;
            }
            shared.gate.notify_all();
        }
        std::lock_guard lock(doneMutex);
        --running;
        doneSignal.notify_all();
    };

    ExpansionOutcome out;
    ColumnDistanceFilter filter(n, in.Allowance, in.Signs, in.SignCount);
    int64_t distanceWork = 0;
    int64_t progressAt = kProgressRhythm;
    auto tick = [&](int64_t workDone, int32_t accepted, int32_t reduced) {
        if (workDone < progressAt) return;
        progressAt = (workDone / kProgressRhythm + 1) * kProgressRhythm;
        if (progress) progress(shared.examined.load(), accepted, reduced);
        if (stop != nullptr && *stop > 0) shared.abort = true;
        {
            std::lock_guard lock(shared.gateMutex);
            shared.allowedWork = progressAt;
        }
        shared.gate.notify_all();
    };
    auto reduced = [&] { return distance ? static_cast<int32_t>(filter.Kept().Count()) : 0; };
    // Joins the parts finished so far, in walk order.
    std::size_t joined = 0;
    std::size_t acceptedColumns = 0;
    auto join = [&] {
        while (joined < results.size() && !shared.abort.load() && done[joined].load(std::memory_order_acquire)) {
            SystemColumnStore part = std::move(results[joined++]);
            acceptedColumns += part.Count();
            if (!distance) {
                out.Kept.AppendFrom(std::move(part));
                continue;
            }
            for (uint32_t column : part) {
                if (filter.Offer(column, distanceWork)) AddKeptColumnStatistics(out, column, n);
                tick(shared.work.load() + ++distanceWork, shared.accepted.load(), reduced());
                if (shared.abort.load()) return;
            }
        }
    };
    {
        std::vector<std::thread> pool;
        for (int i = 0; i < threads; ++i) pool.emplace_back(work, i);
        std::unique_lock lock(doneMutex);
        while (running > 0) {
            doneSignal.wait_for(lock, std::chrono::milliseconds(2));
            lock.unlock();
            join();
            tick(shared.work.load() + distanceWork, shared.accepted.load(), reduced());
            lock.lock();
        }
        lock.unlock();
        for (auto& t : pool) t.join();
    }
    if (failure) std::rethrow_exception(failure);
    join();
    // A walk quicker than the poll still yields once for the work it did.
    tick(shared.work.load() + distanceWork, shared.accepted.load(), reduced());
    out.Examined = shared.examined.load();
    if (shared.abort.load()) {
        out = ExpansionOutcome{};
        out.Examined = shared.examined.load();
        out.Stopped = true;
        return out;
    }
    out.AcceptedColumnCount = static_cast<int32_t>(acceptedColumns);
    if (distance) {
        out.Kept = filter.TakeKept();
        out.ReducedColumnCount = static_cast<int32_t>(out.Kept.size());
    } else {
        for (const auto& own : statistics) own.AddTo(out);
    }
    return out;
}

}  // namespace core
