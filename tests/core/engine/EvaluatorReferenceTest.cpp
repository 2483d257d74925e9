// Every windowed slot against a plain reference written from the rules, on random columns
// (archive zeros included) of every match count 3 to 14, random windows and steps. The engine
// side builds its groups once per column and also by setting one match at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "EvaluatorTestSupport.h"

namespace {

using Signs = std::vector<int>;  // index 1..N

// Reads the signs as decimal digits, so 1 X 2 becomes 124. A leading archive zero vanishes from
// the number (0 1 X gives 12), and code that looks at digits must therefore know the length. The
// caller keeps p + length - 1 inside the vector.
int Code(const Signs& s, int p, int length) {
    int v = 0;
    for (int j = 0; j < length; ++j) v = v * 10 + s[static_cast<std::size_t>(p + j)];
    return v;
}

// Hits found by a walk and the longest series of hits on consecutive steps. Paired slots report
// one or the other of these from the same walk.
struct Counted {
    int measure = 0;
    int longest = 0;
};

// Hits over the group positions of the window; Passo 5 and above steps by 1 and jumps past a hit.
template <class Hit>
Counted GroupWalk(const Signs& s, int length, int passo, int da, int a, Hit hit) {
    const bool skip = passo >= 5;
    const int step = skip ? 1 : passo;
    Counted c;
    int run = 0;
    int p = da;
    // The last start is a - length + 1, so a window shorter than the group gives no steps and both
    // counts stay 0.
    while (p <= a - length + 1) {
        if (hit(Code(s, p, length))) {
            ++c.measure;
            c.longest = std::max(c.longest, ++run);
            // Only a hit jumps; a miss still moves by 1 in this mode. Pairs on six 1s are hit at
            // 1, 3 and 5, and since no miss lies between them the run is 3 as well.
            p += skip ? length : step;
        } else {
            run = 0;
            p += step;
        }
    }
    return c;
}

// Same count as GroupWalk but without the jump: the step is taken literally, so Passo 5 really
// reads every fifth position.
template <class Hit>
Counted PlainWalk(const Signs& s, int length, int step, int da, int a, Hit hit) {
    Counted c;
    int run = 0;
    for (int p = da; p <= a - length + 1; p += step) {
        if (hit(Code(s, p, length))) {
            ++c.measure;
            c.longest = std::max(c.longest, ++run);
        } else {
            run = 0;
        }
    }
    return c;
}

std::set<int> DigitSetOf(int code, int length, bool& onlySigns) {
    std::set<int> d;
    onlySigns = true;
    // Looping over the length rather than until the code reaches 0 makes a leading archive zero
    // visible: 12 with length 3 yields the set {1, 2} and onlySigns false.
    for (int i = 0; i < length; ++i, code /= 10) {
        const int digit = code % 10;
        if (digit == 1 || digit == 2 || digit == 4) d.insert(digit);
        else onlySigns = false;
    }
    return d;
}

// Closes in on the end of the vortex from both sides, i from the left and e from the right. Phase
// A moves e back to find the sign at i; phase B moves i forward to find the sign at e. Each
// success swaps the phase, each failure gives up one position and tries again, and the walk ends
// when the two are neighbours. Returns the last position reached, with the number of arms in the
// out parameter.
int VortexReference(const Signs& s, int da, int a, int startSign, int& arms) {
    arms = 0;
    int i = da;
    if (startSign == 1 || startSign == 2 || startSign == 4) {
        i = 0;
        for (int p = da; p <= a && i == 0; ++p)
            if (s[static_cast<std::size_t>(p)] == startSign) i = p;
        // A requested start sign that doesn't occur in the window gives measure 0 and no arms.
        if (i == 0) return 0;
    }
    auto S = [&s](int p) { return s[static_cast<std::size_t>(p)]; };
    // e starts one past the window because phase A steps back before it reads. E remembers where
    // that backward search began, and k counts its steps.
    int e = a + 1, E = e, k = 0, I = 0, measure = 0;
phaseA:
    --e;
    ++k;
    measure = e;
    // No partner for i was found. Reaching i on the very first step means nothing lies between the
    // two, and the vortex is over; otherwise e returns to E and i moves on by one.
    if (i == e) {
        e = E;
        if (k == 1) return measure;
        ++i;
        ++arms;
        k = 0;
        goto phaseA;
    }
    if (S(i) != S(e)) goto phaseA;
phaseB:
    ++arms;
    I = i;
    k = 1;
    ++i;
    measure = i;
    while (i != e) {
        if (S(i) == S(e)) {
            ++arms;
            k = 0;
            // The matched right end becomes the new outer limit, so later searches in phase A stay
            // inside it.
            E = e;
            goto phaseA;
        }
        ++i;
        ++k;
        measure = i;
    }
    // The sign at e has no partner: i goes back to its place and e gives up one position. k is
    // still 1 only if i met e at once, which ends the walk. On 1 X X 1, e = 4 fails this way, e =
    // 3 then pairs with i = 2, and the result is position 2 with 3 arms.
    i = I;
    if (k == 1) return measure;
    --e;
    goto phaseB;
}

// Anything other than 1 or X falls into the class of the 2, archive zeros included, so in slots 1
// to 3 the signs 2 0 2 form one run of three.
int SignClass(int v) { return v == 1 ? 0 : (v == 2 ? 1 : 2); }

// Computes the expected value of a slot directly from the signs, without the engine's registers or
// prebuilt groups. Expects a window within 1 to n and a Passo of at least 1, since several walks
// here would not advance otherwise.
int ReferenceValue(int slot, const Signs& s, int n, int passo, int da, int a, const core::SignDelayTable& delays) {
    const int signOf[] = {0, 1, 2, 4};
    auto anyOf = [](std::initializer_list<int> codes) {
        std::vector<int> v(codes);
        return [v](int code) { return std::find(v.begin(), v.end(), code) != v.end(); };
    };
    // Collects the four-digit codes made of x and y alone with both present: 16 combinations less
    // the two uniform ones, so 14.
    auto quads = [](int x, int y) {
        std::vector<int> v;
        for (int code = 1000; code <= 9999; ++code) {
            int c = code, nx = 0, ny = 0;
            for (int j = 0; j < 4; ++j, c /= 10) {
                if (c % 10 == x) ++nx;
                else if (c % 10 == y) ++ny;
            }
            if (nx + ny == 4 && nx > 0 && ny > 0) v.push_back(code);
        }
        return [v](int code) { return std::find(v.begin(), v.end(), code) != v.end(); };
    };
    auto pick = [slot](Counted c, int twinSlot) { return slot == twinSlot ? c.longest : c.measure; };
    auto figures = [&](int length, std::vector<int> targets) {
        int total = 0;
        for (int t : targets) {
            int run = 0;
            for (int p = da; p <= a - length + 1; p += passo) {
                if (Code(s, p, length) == t) ++run;
                else {
                    // Adds 1 only for a run of exactly one hit; the same test after the loop
                    // closes a run that is still open at the window's end.
                    total += run == 1;
                    run = 0;
                }
            }
            total += run == 1;
        }
        return total;
    };
    auto distinct = [&](int length) {
        std::set<int> codes;
        for (int p = da; p <= a - length + 1; p += passo) codes.insert(Code(s, p, length));
        return static_cast<int>(codes.size());
    };
    // Returns how often the most frequent group occurs. Below Passo 5 it is a plain tally over the
    // walk; from 5 up, occurrences of the same group must not overlap.
    auto repeated = [&](int length) {
        const int lessOne = length - 1;
        const bool skip = passo >= 5;
        const int step = skip ? 1 : passo;
        if (!skip) {
            std::map<int, int> freq;
            int best = 0;
            for (int p = da; p <= a - lessOne; p += step) best = std::max(best, ++freq[Code(s, p, length)]);
            return best;
        }
        std::vector<int> count(16, 0);
        for (int p = 1; p <= n - 1; ++p) count[static_cast<std::size_t>(p)] = 1;
        for (int b = da; b <= a - length; ++b) {
            if (count[static_cast<std::size_t>(b)] <= 0) continue;
            // The first group that shares no match with the one at b. After a hit, the extra
            // lessOne plus the loop's own increment skip a whole group.
            int d = b + 1 + lessOne;
            while (d <= a - lessOne) {
                if (Code(s, d, length) == Code(s, b, length)) {
                    ++count[static_cast<std::size_t>(b)];
                    // A negative count takes this position out of the running, both as a later
                    // starting group and in the final maximum.
                    count[static_cast<std::size_t>(d)] = 1 - n;
                    d += lessOne;
                }
                ++d;
            }
        }
        int best = 0;
        for (int p = da; p <= a - lessOne; ++p) best = std::max(best, count[static_cast<std::size_t>(p)]);
        return best;
    };
    auto halves = [&](bool direct, bool mirrored) {
        int count = 0;
        if (n < 4) return 0;  // three matches have no halves
        // Works on the whole column, not the window. For an odd n the shift is one more than the
        // half, which leaves the middle match unpaired: n = 7 gives half 3 and shift 4.
        const int half = n / 2, shift = n - half;
        for (int i = 1; i <= half; ++i) {
            if (direct && s[static_cast<std::size_t>(i)] == s[static_cast<std::size_t>(i + shift)]) ++count;
            if (mirrored && s[static_cast<std::size_t>(i)] == s[static_cast<std::size_t>(n + 1 - i)]) ++count;
        }
        return count;
    };

    switch (slot) {
        case 1: {
            int longest[3] = {0, 0, 0}, run[3] = {0, 0, 0};
            for (int p = da; p <= a; p += passo) {
                const int k = SignClass(s[static_cast<std::size_t>(p)]);
                for (int j = 0; j < 3; ++j) run[j] = j == k ? run[j] + 1 : 0;
                longest[k] = std::max(longest[k], run[k]);
            }
            return longest[0] + longest[1] + longest[2];
        }
        case 2: case 3: {
            int count = 0;
            // Goes from run to run and ignores Passo. Runs are cut at the window's edges.
            for (int p = da; p <= a;) {
                int q = p;
                while (q + 1 <= a && SignClass(s[static_cast<std::size_t>(q + 1)]) == SignClass(s[static_cast<std::size_t>(p)])) ++q;
                const int len = q - p + 1;
                if ((slot == 2) == (len % 2 == 0)) ++count;
                p = q + 1;
            }
            return count;
        }
        case 4: {
            const bool skip = passo >= 5;
            const int step = skip ? 1 : passo;
            std::vector<int> pairs(16, 0);
            for (int p = 1; p <= n - 1; ++p) pairs[static_cast<std::size_t>(p)] = Code(s, p, 2);
            int count = 0;
            for (int c = da; c <= a - 2; c += step) {
                const int code = pairs[static_cast<std::size_t>(c)];
                const int reversed = (code % 10) * 10 + code / 10;
                // Skips doubled signs, pairs with an archive zero, and pairs already used as a
                // partner, which were set to 0.
                if (code / 10 == code % 10 || code / 10 == 0 || code % 10 == 0) continue;
                // With Passo 5 the partner starts at least two positions on, so it can't share a
                // match with the first pair: 1 X 1 has one dipole at Passo 1 and none here.
                for (int e = c + step + (skip ? 1 : 0); e <= a - 1; e += step)
                    if (pairs[static_cast<std::size_t>(e)] == reversed) {
                        pairs[static_cast<std::size_t>(e)] = 0;
                        ++count;
                        if (skip) ++c;
                        break;
                    }
            }
            return count;
        }
        case 5: return halves(true, false);
        case 8: case 9: case 10: case 11: case 12: case 13: {
            // Slots 8 to 13 come in twos per sign, so slot 12 leads to index 3, the 2. slot | 1
            // names the odd twin, which reports the longest run.
            const int sign = signOf[(slot - 8) / 2 + 1];
            return pick(PlainWalk(s, 1, passo, da, a, [sign](int v) { return v == sign; }), slot | 1);
        }
        case 14: case 15: return pick(PlainWalk(s, 2, passo, da, a, [](int v) { return v != 11 && v != 22 && v != 44; }), 15);
        case 16: case 17: case 18: case 19: case 20: case 21: case 22: case 23:
        case 24: case 25: case 26: case 27: case 28: case 29: case 30: case 31: {
            const bool inverse = slot >= 24;
            const int variant = (slot - (inverse ? 24 : 16)) / 2;
            Signs w = s;
            if (inverse)
                for (int p = da; p <= a; ++p) w[static_cast<std::size_t>(p)] = s[static_cast<std::size_t>(da + a - p)];
            const int start = variant == 0 ? w[static_cast<std::size_t>(da)] : signOf[variant];
            int arms = 0;
            int measure = VortexReference(w, da, a, start, arms);
            // The inverse vortex ran on a reversed window, so its position is mirrored back: on 1
            // X 2 1 X it ends at 2, which is 1 + 5 - 2 = 4 in the column. A 0 means no start was
            // found and stays 0.
            if (inverse && measure != 0) measure = da + a - measure;
            return slot % 2 ? arms : measure;
        }
        case 32: case 33: return pick(GroupWalk(s, 3, passo, da, a, anyOf({122, 144, 211, 244, 411, 422})), 33);
        case 34: case 35: return pick(GroupWalk(s, 3, passo, da, a, anyOf({121, 141, 212, 242, 414, 424})), 35);
        case 36: case 37: return pick(GroupWalk(s, 3, passo, da, a, anyOf({112, 114, 221, 224, 441, 442})), 37);
        case 38: return GroupWalk(s, 2, passo, da, a, anyOf({12, 21})).measure;
        case 39: return GroupWalk(s, 2, passo, da, a, anyOf({14, 41})).measure;
        case 40: return GroupWalk(s, 2, passo, da, a, anyOf({24, 42})).measure;
        case 41: case 42: return pick(GroupWalk(s, 3, passo, da, a, anyOf({122, 212, 221, 211, 121, 112})), 42);
        case 43: case 44: return pick(GroupWalk(s, 3, passo, da, a, anyOf({144, 414, 441, 411, 141, 114})), 44);
        case 45: case 46: return pick(GroupWalk(s, 3, passo, da, a, anyOf({422, 242, 224, 244, 424, 442})), 46);
        case 47: case 48: return pick(GroupWalk(s, 4, passo, da, a, quads(1, 2)), 48);
        case 49: case 50: return pick(GroupWalk(s, 4, passo, da, a, quads(1, 4)), 50);
        case 51: case 52: return pick(GroupWalk(s, 4, passo, da, a, quads(2, 4)), 52);
        case 53: case 54: return pick(GroupWalk(s, 4, passo, da, a, anyOf({1111, 2222, 4444})), 54);
        case 55: case 56: return pick(GroupWalk(s, 3, passo, da, a, anyOf({111, 222, 444})), 56);
        case 57: case 58: return pick(GroupWalk(s, 2, passo, da, a, anyOf({11, 22, 44})), 58);
        case 59: case 60: case 61: case 62: case 65: case 66: case 67: case 68: {
            const int length = (slot <= 60 || (slot >= 65 && slot <= 66)) ? 5 : 4;
            const int wanted = slot <= 62 ? 3 : 2;
            return pick(GroupWalk(s, length, passo, da, a, [length, wanted](int code) {
                            bool only = true;
                            const auto d = DigitSetOf(code, length, only);
                            return only && static_cast<int>(d.size()) == wanted;
                        }),
                        slot % 2 == 0 ? slot : 0);
        }
        case 63: case 64: return pick(GroupWalk(s, 3, passo, da, a, anyOf({124, 142, 214, 241, 412, 421})), 64);
        case 69: case 70:
            return pick(GroupWalk(s, 3, passo, da, a, [](int code) {
                            bool only = true;
                            const auto d = DigitSetOf(code, 3, only);
                            // Defined by exclusion, so a triple with an archive zero counts as a
                            // hit, unlike in the longer groups above.
                            return !(only && (d.size() == 1 || d.size() == 3));
                        }),
                        70);
        case 71: return distinct(2);
        case 72: return distinct(3);
        case 73: return distinct(4);
        case 74: return halves(true, false);
        case 75: return halves(false, true);
        case 76: return halves(true, true);
        case 77: case 78: case 79: {
            const int sign = signOf[slot - 76];
            int best = 0, gap = 0;
            for (int p = da; p <= a; ++p) {
                // Moves match by match whatever the Passo. A sign that never appears gives the
                // full window length.
                gap = s[static_cast<std::size_t>(p)] == sign ? 0 : gap + 1;
                best = std::max(best, gap);
            }
            return best;
        }
        case 80: case 81: case 82: {
            const int sign = signOf[slot - 79];
            int count = 0;
            // Starts one step in so that the earlier position always lies in the window; the first
            // match itself can't count as a return of the sign.
            for (int p = da + passo; p <= a; p += passo)
                if (s[static_cast<std::size_t>(p)] == sign && s[static_cast<std::size_t>(p - passo)] != sign) ++count;
            return count;
        }
        case 83: return repeated(2);
        case 84: return repeated(3);
        case 85: return repeated(4);
        case 86: case 87: case 88: return figures(1, {signOf[slot - 85]});
        case 89: return figures(1, {1, 2, 4});
        case 90: case 91: case 92: return figures(2, {signOf[slot - 89] * 11});
        case 93: return figures(2, {11, 22, 44});
        case 94: case 95: case 96: return figures(3, {signOf[slot - 93] * 111});
        case 97: return figures(3, {111, 222, 444});
        default: {
            int sum = 0;
            for (int i = 1; i <= n; ++i) {
                const int v = s[static_cast<std::size_t>(i)];
                // The delay rows run 1, 2, X while the sign codes run 1, X, 2, so X reads row 3
                // and 2 reads row 2. Archive zeros have no row and add nothing.
                const int row = v == 1 ? 1 : (v == 2 ? 3 : (v == 4 ? 2 : 0));
                if (row == 0) continue;
                if (slot == 120 || (slot == 121 && v == 1) || (slot == 122 && v == 2) || (slot == 123 && v == 4))
                    sum += delays[static_cast<std::size_t>(row)][static_cast<std::size_t>(i)];
            }
            return sum;
        }
    }
}

TEST(EvaluatorReference, EverySlotOnRandomColumnsOfEveryMatchCount) {
    // The fixed seed repeats the same columns on every run, so a reported trial can be reproduced.
    std::mt19937 rng(20261214);
    const int signs[] = {1, 2, 4};
    for (int n = core::paths::kMinMatchCount; n <= core::paths::kMaxMatchCount; ++n) {
        for (int trial = 0; trial < 300; ++trial) {
            Signs s(16, 0);
            std::string text;
            for (int m = 1; m <= n; ++m) {
                // Mostly few distinct signs, so runs, repeats and vortex arms occur; now and then a 0.
                const int v = rng() % 25 == 0 ? 0 : signs[rng() % (trial % 3 == 0 ? 2 : 3)];
                s[static_cast<std::size_t>(m)] = v;
            }
            const int da = 1 + static_cast<int>(rng() % static_cast<unsigned>(n));
            const int a = da + static_cast<int>(rng() % static_cast<unsigned>(n - da + 1));
            // Steps 1 to 5 take in the smallest Passo that switches the group walks to jumping.
            const int passo = 1 + static_cast<int>(rng() % 5);

            enginetest::Column built("", n);
            for (int m = 1; m <= n; ++m) built.r.ColumnSingles[static_cast<std::size_t>(m)] = s[static_cast<std::size_t>(m)];
            // The constructor built the groups from an empty text, so they have to be rebuilt once
            // the signs are in place.
            core::Multiuso::BuildSignGroups(built.r);
            built.Window(passo, da, a);
            for (int row = 1; row <= 3; ++row)
                for (int m = 1; m <= n; ++m) built.delays[row][m] = static_cast<int32_t>(rng() % 40);

            // The walker's way: one match at a time over a stale previous column.
            enginetest::Column walked("22222222222222", n);
            walked.Window(passo, da, a);
            walked.delays = built.delays;
            for (int m = 1; m <= n; ++m) core::Multiuso::SetSign(walked.r, m, s[static_cast<std::size_t>(m)]);
            // The stale column has fourteen signs; those past n are cleared so that no group still
            // contains them.
            for (int m = n + 1; m <= 14; ++m) core::Multiuso::SetSign(walked.r, m, 0);

            for (int slot = 1; slot <= 123; ++slot) {
                if (!core::CondizioniSvil::HasWindowedEvaluator(slot)) continue;
                const int expected = ReferenceValue(slot, s, n, passo, da, a, built.delays);
                ASSERT_EQ(built.Slot(slot), expected) << "slot " << slot << " n " << n << " window " << passo << "/" << da << "/" << a
                                                      << " trial " << trial;
                ASSERT_EQ(walked.Slot(slot), expected) << "walked, slot " << slot << " n " << n << " trial " << trial;
            }
        }
    }
}

}  // namespace
