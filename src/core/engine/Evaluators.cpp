/*
 * Measures a column of match signs (1, 2 and 4) against the conditions numbered by slot.
 * MeasureSlot is the dispatcher: it stores the slot, hands over the signs or target codes, runs
 * one evaluator and returns either ConditionMeasure or ConditionLongestRun. The evaluators read
 * the slot's Passo, Da and A through ReadWindow and walk the group registers, mostly through the
 * shared walkers WalkHits, CountGroupsInWindow, CountFigures and CountDistinctGroups. The group
 * registers must already match the singles, because nothing here rebuilds them. Inputs and results
 * share one EvaluatorRegisters value, so a result has to be read before the next evaluator runs on
 * it.
 */
#include "core/engine/Evaluators.h"

#include <algorithm>

namespace core::CondizioniSvil {
namespace {

// The defaults describe an empty window: with Da 1 and A 0 a walk from Da to A makes no step, so a
// slot without settings measures 0 in the windowed counts.
struct Window {
    int passo = 1;
    int da = 1;
    int a = 0;
};

// The slot's Passo, Da and A. A window from a damaged file is kept inside the registers: Da below
// 1 starts at 1 and A beyond the matches in play ends there; a valid window is unchanged.
Window ReadWindow(const EvaluatorRegisters& r) {
    // Returned untouched when there is no table or the slot lies outside 0..150, which gives the
    // empty window.
    Window w;
    const int slot = r.CurrentConditionSlot;
    if (r.ConditionTable == nullptr || slot < 0 || slot >= kConditionSlotCount) return w;
    const ConditionRow& row = (*r.ConditionTable)[static_cast<std::size_t>(slot)];
    // Passo is passed on raw because its meaning depends on the evaluator: 5 is a stride of five
    // matches for PlainStep but selects the non-overlapping walk in GroupStepOf.
    w.passo = row[kCellPasso];
    // Da has no upper limit here. A Da beyond A only makes the window empty, so code that reads
    // the register at Da before looping must compare the two first.
    w.da = std::max(row[kCellDa], 1);
    w.a = std::min(row[kCellA], std::clamp(r.MatchCount, 0, paths::kMaxMatchCount));
    return w;
}

// Used by the evaluators that look at the whole column and ignore Da and A. The clamp keeps their
// indices inside the registers, whose last match is 14.
int MatchesInPlay(const EvaluatorRegisters& r) { return std::clamp(r.MatchCount, 0, paths::kMaxMatchCount); }

// Passo as a plain step; a Passo below 1 (never offered by the editors) walks by 1 so the walk ends.
int PlainStep(int passo) { return passo < 1 ? 1 : passo; }

// Passo 5 and above selects the non-overlapping walk, which steps by 1 and jumps past each hit.
struct GroupStep {
    int step;
    bool skip;
};
// Passo 1..4 gives a plain stride of that size, in which neighbouring groups may overlap; 0 or
// less becomes a stride of 1.
GroupStep GroupStepOf(int passo) {
    if (passo >= 5) return {1, true};
    return {PlainStep(passo), false};
}

// The bitwise | evaluates all three comparisons without short-circuit jumps, in line with the
// branch-free counting in WalkHits. A code with a 0 digit, such as 10, is not equal.
bool IsEqualPair(int32_t code) { return (code == 11) | (code == 22) | (code == 44); }
bool IsEqualQuad(int32_t code) { return (code == 1111) | (code == 2222) | (code == 4444); }

// How many of the signs 1, 2, 4 a group code of `length` digits holds, or 0 when a digit is none
// of them (an archived match without result): one table per length, built once.
template <int Length>
int SignsIn(int32_t code) {
    // One more than the largest code made of signs, 4444 or 44444, so that code is still a valid
    // index. Anything above it, or negative, returns 0 without touching the table.
    constexpr int32_t kCodes = Length == 4 ? 4445 : 44445;
    // Built on the first call for each Length and then only read; C++ makes the initialisation of
    // a local static happen once even when several threads arrive together.
    static const auto table = [] {
        std::array<uint8_t, kCodes> t{};
        for (int32_t c = 0; c < kCodes; ++c) {
            unsigned mask = 0;
            bool onlySigns = true;
            int32_t rest = c;
            // Always takes Length digits, so a code with leading zeros meets a 0 digit and is
            // refused: 124 read as a quadruple is 0124 and yields 0, while 1224 sets all three
            // mask bits and yields 3.
            for (int i = 0; i < Length; ++i, rest /= 10) {
                const int digit = rest % 10;
                if (digit == 1) mask |= 1u;
                else if (digit == 2) mask |= 2u;
                else if (digit == 4) mask |= 4u;
                else onlySigns = false;
            }
            // Adds up the three mask bits, so the entry is the number of different signs, not of
            // digits: 1121 gives 2.
            t[static_cast<std::size_t>(c)] = onlySigns ? static_cast<uint8_t>((mask & 1u) + ((mask >> 1) & 1u) + ((mask >> 2) & 1u)) : 0;
        }
        return t;
    }();
    return code >= 0 && code < kCodes ? table[static_cast<std::size_t>(code)] : 0;
}

// Hits over positions from..last by a plain step, and their longest run. Random columns make the
// hit unpredictable, so the counting does not branch on it.
struct Hits {
    // The number of hits. The longest run beside it is counted in walked positions, so with a step
    // of 2 hits at matches 1 and 3 form a run of 2.
    int32_t measure = 0;
    int32_t longest = 0;
};
template <class Hit>
Hits WalkHits(const ColumnRegister& reg, int from, int last, int step, Hit hit) {
    Hits h;
    int32_t run = 0;
    for (int p = from; p <= last; p += step) {
        const int32_t isHit = hit(reg[static_cast<std::size_t>(p)]) ? 1 : 0;
        h.measure += isHit;
        // Multiplying by isHit either extends the run or resets it to 0 without a jump. The hits
        // 1, 1, 0, 1 take run through 1, 2, 0, 1, for a measure of 3 and a longest run of 2.
        run = (run + 1) * isHit;
        h.longest = std::max(h.longest, run);
    }
    return h;
}

// The pattern-count model: walk the group positions of the window, count the hits and, when asked,
// their longest run.
template <class Hit>
void CountGroupsInWindow(EvaluatorRegisters& r, const ColumnRegister& reg, int length, bool keepsRun, Hit hit) {
    const Window w = ReadWindow(r);
    const GroupStep g = GroupStepOf(w.passo);
    r.ConditionStep = g.step;
    int32_t measure = 0, longest = 0, run = 0;
    // The last start whose whole group still fits in the window: with A = 14 a quadruple may start
    // no later than match 11.
    const int last = w.a - (length - 1);
    if (g.skip) {
        for (int p = w.da; p <= last; ++p) {
            if (hit(reg[static_cast<std::size_t>(p)])) {
                ++measure;
                longest = std::max(longest, ++run);
                // Together with the loop's own ++p this moves on by the full length, so hits never
                // share a match. Four equal signs at matches 1..4 give two equal pairs here
                // (starts 1 and 3) but three when walked by 1 (starts 1, 2 and 3).
                p += length - 1;
            } else {
                // A miss moves on by one match and breaks the run, so a run here means hits lying
                // directly end to end.
                run = 0;
            }
        }
    } else {
        const Hits h = WalkHits(reg, w.da, last, g.step, hit);
        measure = h.measure;
        longest = h.longest;
    }
    r.ConditionMeasure = measure;
    // Without keepsRun the longest run of an earlier evaluator stays in the register, so callers
    // must not read it after such a count.
    if (keepsRun) r.ConditionLongestRun = longest;
}

// The figure model: runs of exactly one walked position holding a target.
template <std::size_t N>
void CountFigures(EvaluatorRegisters& r, const ColumnRegister& reg, int length, const std::array<int32_t, N>& targets) {
    const Window w = ReadWindow(r);
    const int step = PlainStep(w.passo);
    r.ConditionStep = step;
    r.ConditionMeasure = 0;
    const int last = w.a - (length - 1);
    if (w.da > last) return;
    std::array<int32_t, N> run{};
    int32_t measure = 0;
    for (int p = w.da; p <= last; p += step) {
        const int32_t v = reg[static_cast<std::size_t>(p)];
        for (std::size_t t = 0; t < N; ++t) {
            const int32_t hit = v == targets[t] ? 1 : 0;
            // Must come before run is updated: it looks at the run that this miss is closing. A
            // hit makes the left operand 0 and adds nothing.
            measure += (1 - hit) & (run[t] == 1 ? 1 : 0);
            run[t] = (run[t] + 1) * hit;
        }
    }
    // Closes the runs that reach the end of the window, which no miss inside the loop has ended.
    for (std::size_t t = 0; t < N; ++t) measure += run[t] == 1 ? 1 : 0;
    r.ConditionMeasure = measure;
}

// Distinct groups: each code counted once among the walked positions.
void CountDistinctGroups(EvaluatorRegisters& r, const ColumnRegister& reg, int length) {
    const Window w = ReadWindow(r);
    const int step = PlainStep(w.passo);
    r.ConditionStep = step;
    r.ConditionMeasure = 0;
    const int last = w.a - (length - 1);
    for (int c = w.da; c <= last; c += step) {
        bool repeated = false;
        for (int e = c + step; e <= last && !repeated; e += step)
            repeated = reg[static_cast<std::size_t>(e)] == reg[static_cast<std::size_t>(c)];
        if (!repeated) ++r.ConditionMeasure;
    }
}

// The vortex on a window of signs at positions da..a of `s`; returns the closing position
// (0 when the start sign is absent) and leaves the arms in `arms`.
int Vortex(const ColumnRegister& s, int da, int a, int32_t startSign, int& arms) {
    arms = 0;
    // Needed for termination too: with left already beyond right, the inward walk would never see
    // the cursors meet.
    if (da > a) return 0;
    int left = da;
    // Any other start sign, 0 included, means no search: the walk starts at Da itself.
    if (startSign == 1 || startSign == 2 || startSign == 4) {
        left = 0;
        for (int p = da; p <= a; ++p)
            if (s[static_cast<std::size_t>(p)] == startSign) {
                left = p;
                break;
            }
        // 0 can serve as the absent mark because ReadWindow never lets Da fall below 1.
        if (left == 0) return 0;
    }
    auto sign = [&s](int p) { return s[static_cast<std::size_t>(p)]; };
    // One past the last position still open to the right cursor, since phase 1 steps down before
    // it reads. It is lowered to the cursor's position whenever phase 2 finds an equal sign.
    int top = a + 1;
    int right = top;
    int steps = 0;
    int mark = 0;
    for (;;) {
        // Phase 1: inward from the right.
        --right;
        ++steps;
        mark = right;
        if (right == left) {
            // A single step means the cursors were neighbours, so nothing is left between them and
            // this is the closing position. A window of one match ends here at once with 0 arms.
            if (steps == 1) return mark;
            // No equal sign for this left position: the right cursor goes back to the outer limit
            // and left advances by one, which still counts as an arm.
            right = top;
            ++left;
            ++arms;
            steps = 0;
            continue;
        }
        if (sign(left) != sign(right)) continue;
        // Phase 2: inward from the left with the right cursor held.
        bool backToPhase1 = false;
        for (;;) {
            ++arms;
            const int saved = left;
            steps = 1;
            ++left;
            mark = left;
            while (left != right) {
                if (sign(left) == sign(right)) {
                    // The left cursor found its equal sign and stays there; phase 1 resumes just
                    // inside the right cursor with a fresh step count.
                    ++arms;
                    steps = 0;
                    top = right;
                    backToPhase1 = true;
                    break;
                }
                ++left;
                ++steps;
                mark = left;
            }
            if (backToPhase1) break;
            // Nothing equal on the way to the right cursor: left returns to its place and right
            // moves in by one for another try. One step means they were already neighbours, which
            // ends the walk and keeps right from passing left.
            left = saved;
            if (steps == 1) return mark;
            --right;
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- runs and sign counts

void CountSignInWindow(EvaluatorRegisters& r) {
    // Uses PlainStep, so a Passo of 5 or more is a real stride here: from Da 1 to A 14 with Passo
    // 5 it looks at matches 1, 6 and 11.
    const Window w = ReadWindow(r);
    const int step = PlainStep(w.passo);
    r.ConditionStep = step;
    const int32_t sign = r.ConditionSign;
    const Hits h = WalkHits(r.ColumnSingles, w.da, w.a, step, [sign](int32_t v) { return v == sign; });
    r.ConditionMeasure = h.measure;
    r.ConditionLongestRun = h.longest;
}

void CountInterruptionsInWindow(EvaluatorRegisters& r) {
    // Always compares match p with match p + 1, whatever the step.
    const Window w = ReadWindow(r);
    const int step = PlainStep(w.passo);
    r.ConditionStep = step;
    // Stops at A - 1 because the pair at p also reads match p + 1. The signs 1 1 2 4 give the
    // pairs 11, 12, 24, so 2 interruptions in one run of 2. A pair holding a 0 counts as an
    // interruption.
    const Hits h = WalkHits(r.ColumnPairs, w.da, w.a - 1, step, [](int32_t v) { return !IsEqualPair(v); });
    r.ConditionMeasure = h.measure;
    r.ConditionLongestRun = h.longest;
}

// Adds the longest run of each of the three signs, measured over walked positions: 1 1 2 1 1 1 4
// gives 3 + 1 + 1 = 5. ConditionLongestRun is not written.
void SumLongestRunsInWindow(EvaluatorRegisters& r) {
    const Window w = ReadWindow(r);
    const int step = PlainStep(w.passo);
    r.ConditionStep = step;
    std::array<int, 3> run{}, longest{};
    for (int p = w.da; p <= w.a; p += step) {
        const int32_t v = r.ColumnSingles[static_cast<std::size_t>(p)];
        const int k = v == 1 ? 0 : (v == 2 ? 1 : 2);  // anything else counts as "2"
        for (int j = 0; j < 3; ++j) run[j] = j == k ? run[j] + 1 : 0;
        longest[k] = std::max(longest[k], run[k]);
    }
    r.ConditionMeasure = longest[0] + longest[1] + longest[2];
}

// Slot 2 counts the runs of even length and slot 3 those of odd length; other slots measure 0. The
// signs 1 1 2 1 1 1 have runs of 2, 1 and 3, so slot 2 gives 1 and slot 3 gives 2. Passo is
// ignored and ConditionStep keeps its old value.
void CountEvenOddRunsInWindow(EvaluatorRegisters& r) {
    const Window w = ReadWindow(r);
    const int slot = r.CurrentConditionSlot;
    r.ConditionMeasure = 0;
    if (slot != 2 && slot != 3) return;
    // Run lengths up to 14: a 14-match column of one sign is one even run.
    std::array<int, paths::kMaxMatchCount + 1> tally{};
    int run = 0;
    int previous = -1;
    for (int p = w.da; p <= w.a; ++p) {
        const int32_t v = r.ColumnSingles[static_cast<std::size_t>(p)];
        const int k = v == 1 ? 0 : (v == 2 ? 1 : 2);
        if (k == previous) {
            ++run;
        } else {
            // The first match also lands here with run still 0; tally[0] absorbs it and is never
            // summed.
            ++tally[static_cast<std::size_t>(run)];
            run = 1;
            previous = k;
        }
    }
    // The last run has no change of sign after it, so it is entered here.
    ++tally[static_cast<std::size_t>(run)];
    for (int len = slot == 2 ? 2 : 1; len <= paths::kMaxMatchCount; len += 2) r.ConditionMeasure += tally[static_cast<std::size_t>(len)];
}

void CountTwoEqualInWindow(EvaluatorRegisters& r) { CountGroupsInWindow(r, r.ColumnPairs, 2, true, IsEqualPair); }

void CountFourEqualInWindow(EvaluatorRegisters& r) { CountGroupsInWindow(r, r.ColumnQuads, 4, true, IsEqualQuad); }

// The distance is the number of matches without the sign, including those before its first and
// after its last appearance. For sign 1 the signs 2 1 2 2 4 1 have gaps of 1, 3 and 0, so the
// measure is 3; a missing sign gives the whole window length. Passo is ignored.
void MaxDistanceOfSignInWindow(EvaluatorRegisters& r) {
    const Window w = ReadWindow(r);
    const int32_t sign = r.ConditionPattern[1];
    r.ConditionMeasure = 0;
    int gap = 0;
    for (int p = w.da; p <= w.a; ++p) {
        if (r.ColumnSingles[static_cast<std::size_t>(p)] == sign) {
            r.ConditionMeasure = std::max(r.ConditionMeasure, gap);
            gap = 0;
        } else {
            ++gap;
        }
    }
    // Takes in the gap still open at A, which no later appearance closes.
    r.ConditionMeasure = std::max(r.ConditionMeasure, gap);
}

void CountSignRunStartsInWindow(EvaluatorRegisters& r) {
    const Window w = ReadWindow(r);
    const int step = PlainStep(w.passo);
    const int32_t sign = r.ConditionPattern[1];
    r.ConditionStep = step;
    r.ConditionMeasure = 0;
    // Required before the read below, since Da may lie beyond the register when the window is
    // empty.
    if (w.da > w.a) return;
    // Starting from the sign at Da means a run already under way at the first match is not counted
    // as a start: for sign 1 the signs 1 1 2 1 measure 1.
    int32_t previous = r.ColumnSingles[static_cast<std::size_t>(w.da)];
    for (int p = w.da; p <= w.a; p += step) {
        const int32_t v = r.ColumnSingles[static_cast<std::size_t>(p)];
        if (v == sign && previous != sign) ++r.ConditionMeasure;
        previous = v;
    }
}

// ---------------------------------------------------------------- vortices, parallels, symmetries

void MeasureDirectVortexInWindow(EvaluatorRegisters& r) {
    const Window w = ReadWindow(r);
    int arms = 0;
    // The measure is the closing match, not a count, and the longest-run register carries the
    // arms, which is how MeasureSlot's odd vortex slots read them.
    r.ConditionMeasure = Vortex(r.ColumnSingles, w.da, w.a, r.ConditionSign, arms);
    r.ConditionLongestRun = arms;
}

void MeasureInverseVortexInWindow(EvaluatorRegisters& r) {
    const Window w = ReadWindow(r);
    // Mirrors the window inside the same positions Da..A, so Vortex runs unchanged from the other
    // end.
    ColumnRegister reversed{};
    for (int p = w.da; p <= w.a; ++p)
        reversed[static_cast<std::size_t>(p)] = r.ColumnSingles[static_cast<std::size_t>(w.da + w.a - p)];
    int arms = 0;
    const int mark = Vortex(reversed, w.da, w.a, r.ConditionSign, arms);
    // Maps the closing position back to the real match: in a window 1..14, position 8 of the
    // mirror is match 7. The 0 for an absent start sign must stay 0 and is not mapped.
    r.ConditionMeasure = mark == 0 ? 0 : w.da + w.a - mark;
    r.ConditionLongestRun = arms;
}

namespace {
// Equal signs between match i and match i + ceil(N/2), for i = 1..N/2.
int DirectPairs(const EvaluatorRegisters& r, int n) {
    // With 14 matches the pairs are 1-8 to 7-14. With 13, half is 6 and shift 7, so they run from
    // 1-8 to 6-13 and the middle match 7 has no partner.
    const int half = n / 2, shift = n - half;
    int count = 0;
    for (int i = 1; i <= half; ++i)
        if (r.ColumnSingles[static_cast<std::size_t>(i)] == r.ColumnSingles[static_cast<std::size_t>(i + shift)]) ++count;
    return count;
}
// Equal signs between match i and match N + 1 - i.
int MirroredPairs(const EvaluatorRegisters& r, int n) {
    int count = 0;
    for (int i = 1; i <= n / 2; ++i)
        if (r.ColumnSingles[static_cast<std::size_t>(i)] == r.ColumnSingles[static_cast<std::size_t>(n + 1 - i)]) ++count;
    return count;
}
// Three matches have no halves to compare: their only pair would be the first and the last match.
bool HasHalves(int n) { return n >= 4 && n <= paths::kMaxMatchCount; }
}  // namespace

void CountParallelsInColumn(EvaluatorRegisters& r) {
    const int n = MatchesInPlay(r);
    r.ConditionMeasure = HasHalves(n) ? DirectPairs(r, n) : 0;
}

// ConditionPattern[1] selects the comparison: 1 the shifted halves, 2 both counts added together,
// anything else the mirror alone. With both, a match can contribute twice. The slot's window plays
// no part.
void CountSymmetriesInColumn(EvaluatorRegisters& r) {
    const int n = MatchesInPlay(r);
    r.ConditionMeasure = 0;
    if (!HasHalves(n)) return;
    switch (r.ConditionPattern[1]) {
        case 1: r.ConditionMeasure = DirectPairs(r, n); break;
        case 2: r.ConditionMeasure = DirectPairs(r, n) + MirroredPairs(r, n); break;
        default: r.ConditionMeasure = MirroredPairs(r, n); break;
    }
}

// ---------------------------------------------------------------- group patterns

void CountDipolesInWindow(EvaluatorRegisters& r) {
    const Window w = ReadWindow(r);
    const GroupStep g = GroupStepOf(w.passo);
    r.ConditionStep = g.step;
    r.ConditionMeasure = 0;
    // A private copy, because the walk erases entries and the caller's pair register must survive
    // for the next evaluator.
    ColumnRegister pairs = r.ColumnPairs;  // matched partners are cleared here
    // Ends one short of the last pair, which starts at A - 1: an opening pair needs a later one to
    // match.
    for (int c = w.da; c <= w.a - 2; c += g.step) {
        int32_t partner = 0;
        switch (pairs[static_cast<std::size_t>(c)]) {
            case 12: partner = 21; break;
            case 21: partner = 12; break;
            case 14: partner = 41; break;
            case 41: partner = 14; break;
            case 24: partner = 42; break;
            case 42: partner = 24; break;
            default: continue;
        }
        // The extra 1 in the non-overlapping walk keeps the partner from sharing a match with the
        // pair at c. The signs 1 2 1 hold 12 and 21, which is one dipole when walked by 1 and none
        // here.
        for (int e = c + g.step + (g.skip ? 1 : 0); e <= w.a - 1; e += g.step) {
            if (pairs[static_cast<std::size_t>(e)] == partner) {
                // Clearing the partner stops it from answering another pair or opening a dipole of
                // its own later in the walk.
                pairs[static_cast<std::size_t>(e)] = 0;
                ++r.ConditionMeasure;
                // Together with the loop step this passes both matches of the opening pair.
                if (g.skip) ++c;
                break;
            }
        }
    }
}

// Does not write ConditionLongestRun; what is there afterwards belongs to an earlier evaluator.
void CountPairPatternsInWindow(EvaluatorRegisters& r) {
    const int32_t p1 = r.ConditionPattern[1], p2 = r.ConditionPattern[2];
    CountGroupsInWindow(r, r.ColumnPairs, 2, false, [p1, p2](int32_t v) { return (v == p1) | (v == p2); });
}

// Always compares with six codes, so a caller with fewer targets must fill the rest with a code
// that no group can have.
void CountTriplePatternsInWindow(EvaluatorRegisters& r) {
    const auto& t = r.ConditionPattern;
    CountGroupsInWindow(r, r.ColumnTriples, 3, true, [&t](int32_t v) {
        bool any = false;
        for (std::size_t i = 1; i <= 6; ++i) any |= v == t[i];
        return any;
    });
}

// Takes its last target from ConditionVerdict, so a verdict left there by an earlier test would be
// counted as a pattern unless the caller sets it first.
void CountQuadPatternsInWindow(EvaluatorRegisters& r) {
    const auto& t = r.ConditionPattern;
    const int32_t fourteenth = r.ConditionVerdict;
    CountGroupsInWindow(r, r.ColumnQuads, 4, true, [&t, fourteenth](int32_t v) {
        bool any = v == fourteenth;
        for (std::size_t i = 1; i <= 13; ++i) any |= v == t[i];
        return any;
    });
}

// Needs all three signs within five matches: 11224 counts, 11222 does not, and neither does 11220
// because of its 0 digit.
void CountThreeSignFivesInWindow(EvaluatorRegisters& r) {
    CountGroupsInWindow(r, r.ColumnQuints, 5, true, [](int32_t v) { return SignsIn<5>(v) == 3; });
}

void CountThreeSignFoursInWindow(EvaluatorRegisters& r) {
    CountGroupsInWindow(r, r.ColumnQuads, 4, true, [](int32_t v) { return SignsIn<4>(v) == 3; });
}

void CountTwoSignFivesInWindow(EvaluatorRegisters& r) {
    CountGroupsInWindow(r, r.ColumnQuints, 5, true, [](int32_t v) { return SignsIn<5>(v) == 2; });
}

void CountTwoSignFoursInWindow(EvaluatorRegisters& r) {
    CountGroupsInWindow(r, r.ColumnQuads, 4, true, [](int32_t v) { return SignsIn<4>(v) == 2; });
}

void CountTwoSignThreesInWindow(EvaluatorRegisters& r) {
    // Every triple code but the equal and the all-different ones, codes holding a 0 included.
    CountGroupsInWindow(r, r.ColumnTriples, 3, true, [](int32_t v) {
        switch (v) {
            case 111: case 222: case 444:
            case 124: case 142: case 214: case 241: case 412: case 421: return false;
            default: return true;
        }
    });
}

void CountDistinctPairsInWindow(EvaluatorRegisters& r) { CountDistinctGroups(r, r.ColumnPairs, 2); }
void CountDistinctTriplesInWindow(EvaluatorRegisters& r) { CountDistinctGroups(r, r.ColumnTriples, 3); }
void CountDistinctQuadsInWindow(EvaluatorRegisters& r) { CountDistinctGroups(r, r.ColumnQuads, 4); }

// Measures how often the most frequent group occurs, its first appearance included, so 1 means no
// repetition. ConditionPattern[1] is the group length and ConditionPattern[2] that length less
// one. Four equal signs hold the pair 11 three times when walked by 1, but twice in the
// non-overlapping walk (starts 1 and 3).
void CountRepeatedGroupsInColumn(EvaluatorRegisters& r) {
    const Window w = ReadWindow(r);
    const GroupStep g = GroupStepOf(w.passo);
    const int32_t selector = r.ConditionPattern[1];
    const int32_t lessOne = r.ConditionPattern[2];
    const ColumnRegister& reg = selector == 2 ? r.ColumnPairs : (selector == 3 ? r.ColumnTriples : r.ColumnQuads);
    const int n = MatchesInPlay(r);
    r.ConditionStep = g.step;
    r.ConditionMeasure = 0;
    const int offset = g.skip ? lessOne : 0;
    std::array<int, paths::kMaxMatchCount + 1> count{};
    // Each possible start counts itself once; entries left at 0 are passed over as openers.
    for (int p = 1; p <= n - 1; ++p) count[static_cast<std::size_t>(p)] = 1;
    const int lastGroup = std::min(w.a - lessOne, paths::kMaxMatchCount);
    // A step that could not move forward would never end; the hand-over values 1..3 always do.
    const int jump = std::max(lessOne, 0);
    // One less than the last group start, since the last group has nothing after it to be compared
    // with.
    const int lastStart = std::min(w.a - selector, paths::kMaxMatchCount);
    for (int b = w.da; b <= lastStart; b += g.step) {
        if (count[static_cast<std::size_t>(b)] <= 0) continue;
        for (int d = b + g.step + offset; d <= lastGroup; d += g.step) {
            if (d < 1) continue;
            if (reg[static_cast<std::size_t>(d)] == reg[static_cast<std::size_t>(b)]) {
                ++count[static_cast<std::size_t>(b)];
                // Gives the repeat a value of 0 or less, so it neither opens a count of its own
                // nor wins the maximum below. With 14 matches it becomes -13.
                count[static_cast<std::size_t>(d)] = 1 - n;
                if (g.skip) d += jump;
            }
        }
    }
    for (int p = w.da; p <= lastGroup; p += g.step) r.ConditionMeasure = std::max(r.ConditionMeasure, count[static_cast<std::size_t>(p)]);
}

// ---------------------------------------------------------------- sign figures

void CountSingleFiguresInWindow(EvaluatorRegisters& r) {
    CountFigures(r, r.ColumnSingles, 1, std::array<int32_t, 1>{r.ConditionSign});
}
void CountAllSingleFiguresInWindow(EvaluatorRegisters& r) {
    CountFigures(r, r.ColumnSingles, 1, std::array<int32_t, 3>{1, 2, 4});
}
// ConditionSign must hold the doubled code, such as 22, and not the bare sign; MeasureSlot
// multiplies by 11 for this, and by 111 for the triples.
void CountDoubleFiguresInWindow(EvaluatorRegisters& r) {
    CountFigures(r, r.ColumnPairs, 2, std::array<int32_t, 1>{r.ConditionSign});
}
void CountAllDoubleFiguresInWindow(EvaluatorRegisters& r) {
    CountFigures(r, r.ColumnPairs, 2, std::array<int32_t, 3>{11, 22, 44});
}
void CountTripleFiguresInWindow(EvaluatorRegisters& r) {
    CountFigures(r, r.ColumnTriples, 3, std::array<int32_t, 1>{r.ConditionSign});
}
void CountAllTripleFiguresInWindow(EvaluatorRegisters& r) {
    CountFigures(r, r.ColumnTriples, 3, std::array<int32_t, 3>{111, 222, 444});
}

// ---------------------------------------------------------------- delay sums

void SumSignDelays(EvaluatorRegisters& r) {
    r.ConditionMeasure = 0;
    if (r.SignDelays == nullptr) return;
    const int slot = r.CurrentConditionSlot;
    if (slot < 120 || slot > 123) return;
    const int n = MatchesInPlay(r);
    for (int i = 1; i <= n; ++i) {
        const int32_t sign = r.ColumnSingles[static_cast<std::size_t>(i)];
        const int row = SignDelayRowOf(sign);
        if (row == 0) continue;
        const bool counts = slot == 120 || (slot == 121 && sign == 1) || (slot == 122 && sign == 2) || (slot == 123 && sign == 4);
        if (counts) r.ConditionMeasure += (*r.SignDelays)[static_cast<std::size_t>(row)][static_cast<std::size_t>(i)];
    }
}

// ---------------------------------------------------------------- the slot table

bool HasWindowedEvaluator(int slot) {
    return (slot >= 1 && slot <= 5) || (slot >= 8 && slot <= 97) || (slot >= 120 && slot <= 123);
}

namespace {
// Writes from index 1 and leaves the entries after the last code as they were. The array has room
// for 13 codes.
void SetPatterns(EvaluatorRegisters& r, std::initializer_list<int32_t> codes) {
    int i = 1;
    for (int32_t c : codes) r.ConditionPattern[static_cast<std::size_t>(i++)] = c;
}
// Four places with two signs make 16 codes, less the two with one sign only, which leaves 14. For
// a = 1 and b = 2 they go from 1112 to 2211; the last one overwrites whatever ConditionVerdict
// held.
void SetQuadPatterns(EvaluatorRegisters& r, int a, int b) {
    // The fourteen quadruples of two signs a and b (both present), the last one in ConditionVerdict.
    const int32_t x = a, y = b;
    auto q = [](int32_t d1, int32_t d2, int32_t d3, int32_t d4) { return d1 * 1000 + d2 * 100 + d3 * 10 + d4; };
    SetPatterns(r, {q(x, x, x, y), q(x, x, y, x), q(x, y, x, x), q(y, x, x, x), q(y, y, y, x), q(y, y, x, y), q(y, x, y, y),
                    q(x, y, y, y), q(x, x, y, y), q(x, y, x, y), q(x, y, y, x), q(y, x, x, y), q(y, x, y, x)});
    r.ConditionVerdict = q(y, y, x, x);
}
constexpr std::array<int32_t, 4> kSignOf{0, 1, 2, 4};  // Par.1, Par.x, Par.2
}  // namespace

// Returns -1 for a slot without an evaluator and leaves the registers untouched. Otherwise it
// overwrites the hand-over fields its evaluator needs, so values a caller put there may be lost.
int32_t MeasureSlot(EvaluatorRegisters& r, int slot) {
    if (!HasWindowedEvaluator(slot)) return -1;
    // Must precede the evaluators, since ReadWindow, the even and odd runs and the delay sum all
    // look up the slot here.
    r.CurrentConditionSlot = slot;
    bool twin = false;  // the Consec. / Bracci slot of a pair reads the longest run
    switch (slot) {
        case 1: SumLongestRunsInWindow(r); break;
        case 2: case 3: CountEvenOddRunsInWindow(r); break;
        case 4: CountDipolesInWindow(r); break;
        case 5: CountParallelsInColumn(r); break;
        case 8: case 9: case 10: case 11: case 12: case 13:
            // Two slots share each sign: 10 and 11 both give index 2, sign 2, where 10 returns the
            // count and 11 the longest run.
            r.ConditionSign = kSignOf[static_cast<std::size_t>((slot - 8) / 2 + 1)];
            twin = (slot % 2) == 1;
            CountSignInWindow(r);
            break;
        case 14: case 15: twin = slot == 15; CountInterruptionsInWindow(r); break;
        case 16: case 17: case 18: case 19: case 20: case 21: case 22: case 23:
        case 24: case 25: case 26: case 27: case 28: case 29: case 30: case 31: {
            const bool inverse = slot >= 24;
            // Slot 21 gives (21 - 16) / 2 = 2, so the walk starts at the first sign 2, and being
            // odd it returns the arms.
            const int variant = ((slot - (inverse ? 24 : 16)) / 2);  // 0 plain, 1..3 Par.1/x/2
            twin = (slot % 2) == 1;
            if (variant == 0) {
                const Window w = ReadWindow(r);
                const int at = inverse ? w.a : w.da;
                // The plain vortex starts from the sign at its own end of the window, Da for the
                // direct one and A for the inverse. The range test covers an empty window, whose
                // ends may lie outside the register.
                r.ConditionSign = at >= 1 && at <= paths::kMaxMatchCount ? r.ColumnSingles[static_cast<std::size_t>(at)] : 0;
            } else {
                r.ConditionSign = kSignOf[static_cast<std::size_t>(variant)];
            }
            if (inverse) MeasureInverseVortexInWindow(r);
            else MeasureDirectVortexInWindow(r);
            break;
        }
        case 32: case 33: SetPatterns(r, {122, 144, 211, 244, 411, 422}); twin = slot == 33; CountTriplePatternsInWindow(r); break;
        case 34: case 35: SetPatterns(r, {121, 141, 212, 242, 414, 424}); twin = slot == 35; CountTriplePatternsInWindow(r); break;
        case 36: case 37: SetPatterns(r, {112, 114, 221, 224, 441, 442}); twin = slot == 37; CountTriplePatternsInWindow(r); break;
        case 38: SetPatterns(r, {12, 21}); CountPairPatternsInWindow(r); break;
        case 39: SetPatterns(r, {14, 41}); CountPairPatternsInWindow(r); break;
        case 40: SetPatterns(r, {24, 42}); CountPairPatternsInWindow(r); break;
        case 41: case 42: SetPatterns(r, {122, 212, 221, 211, 121, 112}); twin = slot == 42; CountTriplePatternsInWindow(r); break;
        case 43: case 44: SetPatterns(r, {144, 414, 441, 411, 141, 114}); twin = slot == 44; CountTriplePatternsInWindow(r); break;
        case 45: case 46: SetPatterns(r, {422, 242, 224, 244, 424, 442}); twin = slot == 46; CountTriplePatternsInWindow(r); break;
        case 47: case 48: SetQuadPatterns(r, 1, 2); twin = slot == 48; CountQuadPatternsInWindow(r); break;
        case 49: case 50: SetQuadPatterns(r, 1, 4); twin = slot == 50; CountQuadPatternsInWindow(r); break;
        case 51: case 52: SetQuadPatterns(r, 2, 4); twin = slot == 52; CountQuadPatternsInWindow(r); break;
        case 53: case 54: twin = slot == 54; CountFourEqualInWindow(r); break;
        // 555 fills the unused targets: no group of the signs 1, 2 and 4 can produce it, and it
        // replaces codes left by an earlier slot.
        case 55: case 56: SetPatterns(r, {111, 222, 444, 555, 555, 555}); twin = slot == 56; CountTriplePatternsInWindow(r); break;
        case 57: case 58: twin = slot == 58; CountTwoEqualInWindow(r); break;
        case 59: case 60: twin = slot == 60; CountThreeSignFivesInWindow(r); break;
        case 61: case 62: twin = slot == 62; CountThreeSignFoursInWindow(r); break;
        case 63: case 64: SetPatterns(r, {124, 142, 214, 241, 412, 421}); twin = slot == 64; CountTriplePatternsInWindow(r); break;
        case 65: case 66: twin = slot == 66; CountTwoSignFivesInWindow(r); break;
        case 67: case 68: twin = slot == 68; CountTwoSignFoursInWindow(r); break;
        case 69: case 70: twin = slot == 70; CountTwoSignThreesInWindow(r); break;
        case 71: CountDistinctPairsInWindow(r); break;
        case 72: CountDistinctTriplesInWindow(r); break;
        case 73: CountDistinctQuadsInWindow(r); break;
        case 74: r.ConditionPattern[1] = 1; CountSymmetriesInColumn(r); break;
        case 75: r.ConditionPattern[1] = 0; CountSymmetriesInColumn(r); break;
        case 76: r.ConditionPattern[1] = 2; CountSymmetriesInColumn(r); break;
        case 77: case 78: case 79: r.ConditionPattern[1] = kSignOf[static_cast<std::size_t>(slot - 76)]; MaxDistanceOfSignInWindow(r); break;
        case 80: case 81: case 82: r.ConditionPattern[1] = kSignOf[static_cast<std::size_t>(slot - 79)]; CountSignRunStartsInWindow(r); break;
        case 83: SetPatterns(r, {2, 1}); CountRepeatedGroupsInColumn(r); break;
        case 84: SetPatterns(r, {3, 2}); CountRepeatedGroupsInColumn(r); break;
        case 85: SetPatterns(r, {4, 3}); CountRepeatedGroupsInColumn(r); break;
        case 86: case 87: case 88: r.ConditionSign = kSignOf[static_cast<std::size_t>(slot - 85)]; CountSingleFiguresInWindow(r); break;
        case 89: CountAllSingleFiguresInWindow(r); break;
        // Slot 91 gives index 2, sign 2, times 11 = 22, the code of two equal signs in the pair
        // register.
        case 90: case 91: case 92: r.ConditionSign = kSignOf[static_cast<std::size_t>(slot - 89)] * 11; CountDoubleFiguresInWindow(r); break;
        case 93: CountAllDoubleFiguresInWindow(r); break;
        case 94: case 95: case 96: r.ConditionSign = kSignOf[static_cast<std::size_t>(slot - 93)] * 111; CountTripleFiguresInWindow(r); break;
        case 97: CountAllTripleFiguresInWindow(r); break;
        default: SumSignDelays(r); break;  // 120-123
    }
    // Reads the longest run only for slots whose evaluator has just written it; for the others
    // that register may hold an older value.
    return twin ? r.ConditionLongestRun : r.ConditionMeasure;
}

}  // namespace core::CondizioniSvil
