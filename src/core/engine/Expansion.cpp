// The fast expansion walk: the run's tables compiled once, every test placed at the match after
// which its answer is fixed, a failing prefix dropped whole, the sign groups and the column's sign
// masks formed incrementally as the walk enters each sign, and the walk split by its leading
// matches over every core. Each part keeps its own context and tallies; the parts are joined in
// walk order, and the column distance, which depends on the columns kept before, runs on the
// joined result.
#include <algorithm>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/engine/Evaluators.h"
#include "core/engine/Expansion.h"
#include "core/engine/ExpansionPlan.h"
#include "core/engine/ReferenceWalk.h"

namespace core {
namespace {

template <class A>
auto& At(A& a, int i) { return a[static_cast<std::size_t>(i)]; }

bool Active(const CurrentSystem& s, int kind) { return At(s.ConditionActive, kind) == 1; }

constexpr int64_t kProgressRhythm = 50000;
constexpr int64_t kSharedBatch = 4096;

struct SharedRun {
    std::atomic<int64_t> work{0};
    std::atomic<int64_t> examined{0};
    std::atomic<int32_t> accepted{0};
    std::atomic<bool> abort{false};
    std::atomic<std::size_t> nextTask{0};
};

// Longest run of hits among the listed matches: an unlisted match neither scores nor breaks a run.
int LongestListedRun(uint32_t hits, uint32_t listed) {
    uint32_t misses = listed & ~hits;
    int longest = 0;
    while (misses != 0) {
        const uint32_t low = misses & (~misses + 1u);
        const uint32_t below = low - 1u;
        longest = std::max(longest, std::popcount(hits & below));
        hits &= ~(below | low);
        misses ^= low;
    }
    return std::max(longest, std::popcount(hits));
}

class Walker {
public:
    Walker(const ExpansionInputs& in, const ExpansionPlan& plan, SharedRun& shared) : in_(in), plan_(plan), shared_(shared) {
        r_.MatchCount = in.N;
        r_.ConditionTable = &in.System->ConditionTable;
        r_.SignDelays = &in.SignDelays;
        cur_[0] = &tallies_[0];
    }

    // Walks the columns under one prefix of the leading matches (fixed[d] = sign index, -1 free).
    void Task(const std::array<int8_t, 16>& fixed, std::vector<uint32_t>& out) {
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
        shared_.work += pending_ + extraWork_;
        shared_.examined += pending_;
        shared_.accepted += pendingAccepted_;
        pending_ = extraWork_ = 0;
        pendingAccepted_ = 0;
        aborted_ = shared_.abort.load(std::memory_order_relaxed);
    }

    // The tests placed at depth d; true when the prefix is rejected.
    bool RejectedAt(int d, ExpansionTallies* t) {
        for (uint16_t i : At(plan_.slotsAt, d)) {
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
            const int8_t cell = value >= 0 && value < c.cellCount ? At(c.cells, value) : 0;
            if (cell == 2) {
                const uint8_t level = At(c.levels, value);
                if (level <= 40) ++At(t->Level, level);
            } else if (cell != 1) {
                if (!c.linked) return true;
                for (int k = 0; k < c.linkCount; ++k) ++At(t->Link, At(c.links, k));
            }
            if (cell > 0)
                for (int k = 0; k < c.frameCount; ++k) At(t->Frame, At(c.frames, k)) += value;
        }
        const auto& filters = At(plan_.filtersAt, d);
        if (filters.empty()) return false;
        std::array<int32_t, 15> pointsCount{}, runCount{};
        const uint32_t one = one_[static_cast<std::size_t>(d)], draw = draw_[static_cast<std::size_t>(d)], two = two_[static_cast<std::size_t>(d)];
        if (d == in_.N && plan_.countsEqualPoints) extraWork_ += in_.System->FilterColumnCount;
        for (uint16_t i : filters) {
            const CompiledFilter& f = plan_.filters[i];
            const uint32_t hits = (one & f.one) | (draw & f.draw) | (two & f.two);
            const int points = std::popcount(hits);
            const bool runs = (f.mode & 2) || plan_.countsEqualPoints;
            const int longest = runs ? LongestListedRun(hits, f.listed) : 0;
            if (plan_.countsEqualPoints) {
                ++At(pointsCount, points);
                ++At(runCount, longest);
            }
            if (f.mode & 1) {
                const int8_t cell = At(f.pointsCells, points);
                if (cell == 2) ++At(t->Level, At(f.pointsLevels, points));
                else if (cell != 1) return true;
            }
            if (f.mode & 2) {
                const int8_t cell = At(f.runsCells, longest);
                if (cell == 2) ++At(t->Level, At(f.runsLevels, longest));
                else if (cell != 1) return true;
            }
        }
        if (plan_.countsEqualPoints) {
            const CurrentSystem& s = *in_.System;
            for (int v = in_.EqualPointsFirst; v <= in_.EqualPointsLast; ++v)
                if (At(pointsCount, v) < At(s.EqualPointsTable1, v) || At(pointsCount, v) > At(s.EqualPointsTable2, v) ||
                    At(runCount, v) < At(s.EqualPointsTable3, v) || At(runCount, v) > At(s.EqualPointsTable4, v))
                    return true;
        }
        return false;
    }

    // The tests of the whole column; true when it is rejected.
    bool LeafRejects(ExpansionTallies& t) {
        const CurrentSystem& s = *in_.System;
        if (Active(s, 125) && CondizioniSvil::TestFutureGroups(r_, in_.Futuro, t.Level).Rejected()) return true;
        if (Active(s, 142) && CondizioniSvil::TestTripletQuadrupletRanks(r_, in_.RankGroups).Rejected()) return true;
        if (Active(s, 106)) {
            r_.CurrentConditionSlot = 106;
            if (CondizioniSvil::TestPersonalFormulas(r_, in_.Formulas, t.Link, t.Level).Rejected()) return true;
        }
        if (Active(s, 150)) {
            r_.CurrentConditionSlot = 150;
            const int32_t v = CondizioniSvil::TestMatrices(r_, in_.Matrices).ConditionMeasure;
            const auto& row = At(s.ConditionTable, 150);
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
        const int count = At(in_.SignCount, d);
        const uint32_t bit = 1u << (d - 1);
        for (int j = 0; j < count && !aborted_; ++j) {
            if (fixed_[du] >= 0 && fixed_[du] != j) continue;
            const uint8_t sign = At(in_.Signs, d)[static_cast<std::size_t>(j)];
            Multiuso::SetSign(r_, d, sign);
            one_[du] = one_[du - 1] | (sign == 1 ? bit : 0u);
            draw_[du] = draw_[du - 1] | (sign == 2 ? bit : 0u);
            two_[du] = two_[du - 1] | (sign == 4 ? bit : 0u);
            packed_[du] = packed_[du - 1] | (PackSign(sign) << (2 * (d - 1)));
            ExpansionTallies* t = nullptr;
            if (At(plan_.writesTallies, d)) {
                tallies_[du] = *cur_[du - 1];
                t = &tallies_[du];
                cur_[du] = t;
            } else {
                cur_[du] = cur_[du - 1];
            }
            if (RejectedAt(d, t)) {
                // Below a leading match this part owns only the columns of its own prefix.
                Count(At(plan_.columnsBelow, std::max(d, leading_)));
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
                out_->push_back(packed_[du]);
                ++pendingAccepted_;
            }
            Count(1);
        }
    }

    const ExpansionInputs& in_;
    const ExpansionPlan& plan_;
    SharedRun& shared_;
    EvaluatorRegisters r_;
    std::array<ExpansionTallies, 16> tallies_{};
    std::array<const ExpansionTallies*, 16> cur_{};
    ExpansionTallies leaf_{};
    std::array<uint32_t, 16> one_{}, draw_{}, two_{}, packed_{};
    std::array<int8_t, 16> fixed_{};
    int leading_ = 0;
    std::vector<uint32_t>* out_ = nullptr;
    int64_t pending_ = 0, extraWork_ = 0;
    int32_t pendingAccepted_ = 0;
    bool aborted_ = false;
};

}  // namespace

ExpansionOutcome FastExpand(const ExpansionInputs& in, const ExpansionProgressFn& progress, const int32_t* stop, int threads) {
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
    while (leading < n - 1 && parts < 16LL * threads) parts *= At(in.SignCount, ++leading);
    if (threads == 1) {
        leading = 0;
        parts = 1;
    }
    std::vector<std::vector<uint32_t>> results(static_cast<std::size_t>(parts));
    SharedRun shared;
    auto prefixOf = [&](int64_t part) {
        std::array<int8_t, 16> fixed;
        fixed.fill(-1);
        for (int d = leading; d >= 1; --d) {
            const int c = At(in.SignCount, d);
            At(fixed, d) = static_cast<int8_t>(part % c);
            part /= c;
        }
        return fixed;
    };
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    int running = threads;
    auto work = [&] {
        Walker walker(in, plan, shared);
        for (std::size_t part; (part = shared.nextTask++) < results.size() && !shared.abort.load();)
            walker.Task(prefixOf(static_cast<int64_t>(part)), results[part]);
        std::lock_guard lock(doneMutex);
        --running;
        doneSignal.notify_all();
    };

    ExpansionOutcome out;
    int64_t progressAt = kProgressRhythm;
    auto tick = [&](int64_t workDone, int32_t accepted, int32_t reduced) {
        if (workDone < progressAt) return;
        progressAt = (workDone / kProgressRhythm + 1) * kProgressRhythm;
        if (progress) progress(shared.examined.load(), accepted, reduced);
        if (stop != nullptr && *stop > 0) shared.abort = true;
    };
    {
        std::vector<std::thread> pool;
        for (int i = 0; i < threads; ++i) pool.emplace_back(work);
        std::unique_lock lock(doneMutex);
        while (running > 0) {
            doneSignal.wait_for(lock, std::chrono::milliseconds(2));
            lock.unlock();
            tick(shared.work.load(), shared.accepted.load(), 0);
            lock.lock();
        }
        lock.unlock();
        for (auto& t : pool) t.join();
    }
    // A walk quicker than the poll still yields once for the work it did.
    tick(shared.work.load(), shared.accepted.load(), 0);
    out.Examined = shared.examined.load();
    if (shared.abort.load()) {
        out.Stopped = true;
        return out;
    }

    // Join in walk order, then the column distance on the joined columns.
    std::size_t accepted = 0;
    for (const auto& part : results) accepted += part.size();
    out.AcceptedColumnCount = static_cast<int32_t>(accepted);
    if (in.Allowance <= 0) {
        out.Kept.reserve(accepted);
        for (const auto& part : results) out.Kept.insert(out.Kept.end(), part.begin(), part.end());
    } else {
        int64_t workDone = shared.work.load();
        for (const auto& part : results)
            for (uint32_t column : part) {
                const uint32_t last = out.Kept.empty() ? 0u : out.Kept.back();
                bool rejected = PackedAgreement(column, last, n) > in.Allowance;
                for (std::size_t c = 0; !rejected && c < out.Kept.size(); ++c)
                    if (PackedAgreement(column, out.Kept[c], n) > in.Allowance) {
                        rejected = true;
                        workDone += static_cast<int64_t>(c + 1);
                    }
                if (!rejected) out.Kept.push_back(column);
                tick(++workDone, out.AcceptedColumnCount, static_cast<int32_t>(out.Kept.size()));
                if (shared.abort.load()) {
                    out.Stopped = true;
                    out.Kept.clear();
                    return out;
                }
            }
        out.ReducedColumnCount = static_cast<int32_t>(out.Kept.size());
    }
    for (uint32_t column : out.Kept) AddKeptColumnStatistics(out, column, n);
    return out;
}

}  // namespace core
