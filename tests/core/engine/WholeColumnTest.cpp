// The measures over the whole column and the Top 5+5 ranking: the documented examples as tables,
// and every slot held to a literal reference written from the definitions on random columns of
// every match count.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>

#include "EvaluatorTestSupport.h"
#include "core/engine/WholeColumn.h"

namespace {

using core::EvaluatorRegisters;
namespace CS = core::CondizioniSvil;

// ---------------------------------------------------------------- the literal definitions

using SignRow = std::vector<int>;  // 1..n

int Group(const SignRow& s, int i, int len) {
    int v = 0;
    for (int j = 0; j < len; ++j) v = v * 10 + s[static_cast<std::size_t>(i + j)];
    return v;
}
int Kinds(const SignRow& s, int i, int len) {
    std::set<int> k(s.begin() + i, s.begin() + i + len);
    return static_cast<int>(k.size());
}

struct Two {
    int measure = 0, longest = 0;
};
template <class Hit>
Two RunFamily(int from, int last, Hit hit) {
    Two t;
    int run = 0;
    for (int i = from; i <= last; ++i) {
        if (hit(i)) {
            ++t.measure;
            t.longest = std::max(t.longest, ++run);
        } else {
            run = 0;
        }
    }
    return t;
}

std::vector<int> Blocks(const SignRow& s, int n) {
    std::vector<int> lengths;
    for (int i = 1; i <= n;) {
        int j = i;
        while (j + 1 <= n && s[static_cast<std::size_t>(j + 1)] == s[static_cast<std::size_t>(i)]) ++j;
        lengths.push_back(j - i + 1);
        i = j + 1;
    }
    return lengths;
}

// The vortex as the steps tell it; `s` is read at 1..n.
Two Vortex(const SignRow& s, int n, int c) {
    Two out;
    int L = 1;
    if (c == 1 || c == 2 || c == 4) {
        L = 0;
        for (int i = 1; i <= n && L == 0; ++i)
            if (s[static_cast<std::size_t>(i)] == c) L = i;
        if (L == 0) return out;
    }
    auto S = [&](int i) { return s[static_cast<std::size_t>(i)]; };
    int r = n + 1, R = n + 1, k = 0, P = 0;
    int& measure = out.measure;
    int& arms = out.longest;
    for (int guard = 0; guard < 100000; ++guard) {
        // step 3
        r -= 1;
        k += 1;
        measure = r;
        if (r == L) {
            if (k == 1) return out;
            L += 1;
            arms += 1;
            r = R;
            k = 0;
            continue;
        }
        if (S(r) != S(L)) continue;
        // step 4, repeated through step 5
        for (;;) {
            arms += 1;
            P = L;
            k = 1;
            L = P + 1;
            measure = L;
            bool back = false;
            while (L != r) {
                if (S(L) == S(r)) {
                    arms += 1;
                    k = 0;
                    R = r;
                    back = true;
                    break;
                }
                L += 1;
                k += 1;
                measure = L;
            }
            if (back) break;
            L = P;
            if (k == 1) return out;
            r -= 1;
        }
    }
    ADD_FAILURE() << "vortex reference did not end";
    return out;
}

Two InverseVortex(const SignRow& s, int n, int c) {
    SignRow back(s.size(), 0);
    for (int i = 1; i <= n; ++i) back[static_cast<std::size_t>(i)] = s[static_cast<std::size_t>(n + 1 - i)];
    Two t = Vortex(back, n, c);
    if (t.measure != 0) t.measure = n + 1 - t.measure;
    return t;
}

// Halves are compared at every match count the program plays, 14 included (the windowed count
// does the same), not only at 4 to 13.
bool HasHalves(int n) { return n >= 4 && n <= 14; }
int Parallels(const SignRow& s, int n) {
    if (!HasHalves(n)) return 0;
    int c = 0;
    for (int i = 1; i <= n / 2; ++i) c += s[static_cast<std::size_t>(i)] == s[static_cast<std::size_t>(i + (n + 1) / 2)] ? 1 : 0;
    return c;
}
int Mirrors(const SignRow& s, int n) {
    int c = 0;
    for (int i = 1; i <= n / 2; ++i) c += s[static_cast<std::size_t>(i)] == s[static_cast<std::size_t>(n + 1 - i)] ? 1 : 0;
    return c;
}

int Dipoles(const SignRow& s, int n) {
    std::vector<int> w(static_cast<std::size_t>(n + 1), 0);
    for (int i = 1; i <= n - 1; ++i) w[static_cast<std::size_t>(i)] = Group(s, i, 2);
    auto mirror = [](int v) { return v == 12 ? 21 : v == 21 ? 12 : v == 14 ? 41 : v == 41 ? 14 : v == 24 ? 42 : v == 42 ? 24 : 0; };
    int m = 0;
    for (int i = 1; i <= n - 2; ++i) {
        const int want = mirror(w[static_cast<std::size_t>(i)]);
        if (want == 0) continue;
        for (int j = i + 1; j <= n - 1; ++j)
            if (w[static_cast<std::size_t>(j)] == want) {
                ++m;
                w[static_cast<std::size_t>(j)] = 0;
                break;
            }
    }
    return m;
}

int Repeated(const SignRow& s, int n, int g, int h) {
    const int len = g == 2 ? 2 : g == 3 ? 3 : 4;
    std::vector<int> count(static_cast<std::size_t>(n + 2), 1);
    for (int i = 1; i <= n - len; ++i) {
        if (count[static_cast<std::size_t>(i)] <= 0) continue;
        for (int j = i + 1; j <= n - h; ++j)
            if (Group(s, j, len) == Group(s, i, len)) {
                ++count[static_cast<std::size_t>(i)];
                count[static_cast<std::size_t>(j)] = -13;
            }
    }
    int best = 0;
    for (int i = 1; i <= n - h; ++i) best = std::max(best, count[static_cast<std::size_t>(i)]);
    return best;
}

// Blocks of exactly `len` equal signs (of sign `which`, or of any sign when 0).
int Figures(const SignRow& s, int n, int len, int which) {
    int c = 0;
    int i = 1;
    for (int b : Blocks(s, n)) {
        if (b == len && (which == 0 || s[static_cast<std::size_t>(i)] == which)) ++c;
        i += b;
    }
    return c;
}

// The value a slot ranks, from the definitions.
int Reference(int slot, const SignRow& s, int n) {
    auto sign = [&](int i) { return s[static_cast<std::size_t>(i)]; };
    auto runOf = [&](int v) { return RunFamily(1, n, [&](int i) { return sign(i) == v; }); };
    auto tripleSet = [&](std::vector<int> codes) {
        return RunFamily(1, n - 2, [&](int i) { return std::find(codes.begin(), codes.end(), Group(s, i, 3)) != codes.end(); });
    };
    auto quadPairs = [&](int x, int y) {
        return RunFamily(1, n - 3, [&](int i) {
            std::set<int> d;
            for (int j = 0; j < 4; ++j) d.insert(sign(i + j));
            return d == std::set<int>{x, y};
        });
    };
    auto pick = [&](Two t, bool second) { return second ? t.longest : t.measure; };
    const bool odd = slot % 2 == 1;
    switch (slot) {
        case 1: {
            int total = 0;
            for (int v : {1, 2, 4}) total += RunFamily(1, n, [&](int i) { return (sign(i) == 1 ? 1 : sign(i) == 2 ? 2 : 4) == v; }).longest;
            return total;
        }
        case 2: case 3: {
            int c = 0;
            // A run of 14 (one sign at 14 matches) is an even run, as in the windowed count.
            for (int b : Blocks(s, n)) c += (b % 2 == (slot == 2 ? 0 : 1)) ? 1 : 0;
            return c;
        }
        case 4: return Dipoles(s, n);
        case 5: return Parallels(s, n);
        case 8: case 9: return pick(runOf(1), slot == 9);
        case 10: case 11: return pick(runOf(2), slot == 11);
        case 12: case 13: return pick(runOf(4), slot == 13);
        case 14: case 15: return pick(RunFamily(1, n - 1, [&](int i) { return sign(i) != sign(i + 1); }), slot == 15);
        case 16: case 17: return pick(Vortex(s, n, sign(1)), odd);
        case 18: case 19: return pick(Vortex(s, n, 1), odd);
        case 20: case 21: return pick(Vortex(s, n, 2), odd);
        case 22: case 23: return pick(Vortex(s, n, 4), odd);
        case 24: case 25: return pick(InverseVortex(s, n, sign(n)), odd);
        case 26: case 27: return pick(InverseVortex(s, n, 1), odd);
        case 28: case 29: return pick(InverseVortex(s, n, 2), odd);
        case 30: case 31: return pick(InverseVortex(s, n, 4), odd);
        case 32: case 33: return pick(tripleSet({122, 144, 211, 244, 411, 422}), odd);
        case 34: case 35: return pick(tripleSet({121, 141, 212, 242, 414, 424}), odd);
        case 36: case 37: return pick(tripleSet({112, 114, 221, 224, 441, 442}), odd);
        case 38: return RunFamily(1, n - 1, [&](int i) { return Group(s, i, 2) == 12 || Group(s, i, 2) == 21; }).measure;
        case 39: return RunFamily(1, n - 1, [&](int i) { return Group(s, i, 2) == 14 || Group(s, i, 2) == 41; }).measure;
        case 40: return RunFamily(1, n - 1, [&](int i) { return Group(s, i, 2) == 24 || Group(s, i, 2) == 42; }).measure;
        case 41: case 42: return pick(tripleSet({122, 212, 221, 211, 121, 112}), !odd);
        case 43: case 44: return pick(tripleSet({144, 414, 441, 411, 141, 114}), !odd);
        case 45: case 46: return pick(tripleSet({422, 242, 224, 244, 424, 442}), !odd);
        case 47: case 48: return pick(quadPairs(1, 2), !odd);
        case 49: case 50: return pick(quadPairs(1, 4), !odd);
        case 51: case 52: return pick(quadPairs(2, 4), !odd);
        case 53: case 54: return pick(RunFamily(1, n - 3, [&](int i) { return Kinds(s, i, 4) == 1; }), !odd);
        case 55: case 56: return pick(RunFamily(1, n - 2, [&](int i) { return Kinds(s, i, 3) == 1; }), !odd);
        case 57: case 58: return pick(RunFamily(1, n - 1, [&](int i) { return Kinds(s, i, 2) == 1; }), !odd);
        case 59: case 60: return pick(RunFamily(1, n - 4, [&](int i) { return Kinds(s, i, 5) == 3; }), !odd);
        case 61: case 62: return pick(RunFamily(1, n - 3, [&](int i) { return Kinds(s, i, 4) == 3; }), !odd);
        case 63: case 64: return pick(RunFamily(1, n - 2, [&](int i) { return Kinds(s, i, 3) == 3; }), !odd);
        case 65: case 66: return pick(RunFamily(1, n - 4, [&](int i) { return Kinds(s, i, 5) == 2; }), !odd);
        case 67: case 68: return pick(RunFamily(1, n - 3, [&](int i) { return Kinds(s, i, 4) == 2; }), !odd);
        case 69: case 70: return pick(RunFamily(1, n - 2, [&](int i) { return Kinds(s, i, 3) == 2; }), !odd);
        case 71: case 72: case 73: {
            const int len = slot - 69;
            std::set<int> d;
            for (int i = 1; i <= n - len + 1; ++i) d.insert(Group(s, i, len));
            return static_cast<int>(d.size());
        }
        case 74: return !HasHalves(n) ? 0 : Parallels(s, n);
        case 75: return !HasHalves(n) ? 0 : Mirrors(s, n);
        case 76: return !HasHalves(n) ? 0 : Parallels(s, n) + Mirrors(s, n);
        case 77: case 78: case 79: {
            const int v = std::array{1, 2, 4}[static_cast<std::size_t>(slot - 77)];
            int best = 0, gap = 0;
            for (int i = 1; i <= n; ++i) {
                gap = sign(i) == v ? 0 : gap + 1;
                best = std::max(best, gap);
            }
            return best;
        }
        case 80: case 81: case 82: {
            const int v = std::array{1, 2, 4}[static_cast<std::size_t>(slot - 80)];
            int c = 0;
            for (int i = 2; i <= n; ++i) c += (sign(i) == v && sign(i - 1) != sign(i)) ? 1 : 0;
            return c;
        }
        case 83: return Repeated(s, n, 2, 1);
        case 84: return Repeated(s, n, 3, 2);
        case 85: return Repeated(s, n, 4, 3);
        case 86: case 87: case 88: return Figures(s, n, 1, std::array{1, 2, 4}[static_cast<std::size_t>(slot - 86)]);
        case 89: return Figures(s, n, 1, 0);
        case 90: case 91: case 92: return Figures(s, n, 2, std::array{1, 2, 4}[static_cast<std::size_t>(slot - 90)]);
        case 93: return Figures(s, n, 2, 0);
        case 94: case 95: case 96: return Figures(s, n, 3, std::array{1, 2, 4}[static_cast<std::size_t>(slot - 94)]);
        case 97: return Figures(s, n, 3, 0);
        default: return -1;
    }
}

SignRow ToSigns(const EvaluatorRegisters& r) {
    SignRow s(16, 0);
    for (int i = 1; i <= 14; ++i) s[static_cast<std::size_t>(i)] = r.ColumnSingles[static_cast<std::size_t>(i)];
    return s;
}

void RandomWholeColumn(std::mt19937& rng, EvaluatorRegisters& r, int n) {
    r.ColumnSingles = {};
    r.MatchCount = n;
    // Often long blocks, so runs, figures and vortices meet their longer cases.
    int current = 1;
    for (int m = 1; m <= n; ++m) {
        if (rng() % 3 != 0) current = std::array{1, 2, 4}[rng() % 3];
        r.ColumnSingles[static_cast<std::size_t>(m)] = current;
    }
    core::Multiuso::BuildSignGroups(r);
}

TEST(WholeColumn, EverySlotMatchesItsDefinitionOnRandomColumns) {
    std::mt19937 rng(206);
    EvaluatorRegisters r;
    core::ConditionTableRows table{};
    r.ConditionTable = &table;
    for (int round = 0; round < 3000; ++round) {
        const int n = 3 + round % 12;
        RandomWholeColumn(rng, r, n);
        const SignRow s = ToSigns(r);
        for (int slot = 1; slot <= 97; ++slot) {
            if (slot == 6 || slot == 7) continue;
            r.CurrentConditionSlot = 777;
            r.ConditionStep = 55;
            ASSERT_EQ(CS::MeasureSlotOverColumn(r, slot), Reference(slot, s, n)) << "slot " << slot << " n " << n << " round " << round;
            ASSERT_EQ(r.ConditionTable, &table);
            ASSERT_EQ(r.ConditionStep, 55) << "the step is the windowed walks' own register";
        }
    }
    EXPECT_EQ(CS::MeasureSlotOverColumn(r, 6), -1);
    EXPECT_EQ(CS::MeasureSlotOverColumn(r, 98), -1);
}

// ---------------------------------------------------------------- the documented examples

struct Example {
    const char* name;
    const char* column;
    void (*evaluate)(EvaluatorRegisters&);
    int32_t sign, pattern1, pattern2, verdict;
    int32_t measure, longest;  // longest -1: left as it was
};

TEST(WholeColumn, DocumentedExamples) {
    const Example examples[] = {
        {"thirteen 1 then X, even runs", "1111111111111X", CS::CountEvenOddRunsOverColumn, 2, 0, 0, 0, 0, -1},
        {"thirteen 1 then X, odd runs", "1111111111111X", CS::CountEvenOddRunsOverColumn, 3, 0, 0, 0, 2, -1},
        {"fourteen 1, even runs", "11111111111111", CS::CountEvenOddRunsOverColumn, 2, 0, 0, 0, 1, -1},
        {"fourteen 1, odd runs", "11111111111111", CS::CountEvenOddRunsOverColumn, 3, 0, 0, 0, 0, -1},
        {"n = 14, parallels 1-8 .. 7-14", "1X21X21X21X21X", CS::CountParallelsOverColumn, 0, 0, 0, 0, 0, -1},
        {"n = 14, symmetries", "11111111111111", CS::CountSymmetriesOverColumn, 0, 2, 0, 0, 14, -1},
        {"n = 5, parallels 1-4 and 2-5", "1X21X", CS::CountParallelsOverColumn, 0, 0, 0, 0, 2, -1},
        {"n = 3 has no halves: parallels 0", "1X1", CS::CountParallelsOverColumn, 0, 0, 0, 0, 0, -1},
        {"n = 3, total symmetries 0", "1X1", CS::CountSymmetriesOverColumn, 0, 2, 0, 0, 0, -1},
        {"n = 3, inverse symmetries 0", "1X1", CS::CountSymmetriesOverColumn, 0, 0, 0, 0, 0, -1},
        {"n = 4, parallels 1-3 and 2-4", "1X1X", CS::CountParallelsOverColumn, 0, 0, 0, 0, 2, -1},
        {"n = 5, mirrors 1-5 and 2-4, match 3 out", "12X21", CS::CountSymmetriesOverColumn, 0, 0, 0, 0, 2, -1},
        {"quadruple 2211 is the fourteenth code", "XX11", CS::CountQuadPatternsOverColumn, 0, 0, 0, 2211, 1, 1},
        {"repeated pair 42 at positions 1 and 8", "2X11XX22X", CS::CountRepeatedGroupsOverColumn, 0, 2, 1, 0, 2, -1},
        {"max distance without the sign", "1111X", CS::MaxDistanceOfSignOverColumn, 0, 4, 0, 0, 5, -1},
        {"run starts with the sign at match 1 only", "1XXXX", CS::CountSignRunStartsOverColumn, 0, 1, 0, 0, 0, -1},
        {"vortex, thirteen 1", "1111111111111", CS::MeasureDirectVortexOverColumn, 1, 0, 0, 0, 7, 12},
        {"inverse vortex, thirteen 1", "1111111111111", CS::MeasureInverseVortexOverColumn, 1, 0, 0, 0, 7, 12},
        {"vortex, twelve X then 1", "XXXXXXXXXXXX1", CS::MeasureDirectVortexOverColumn, 1, 0, 0, 0, 13, 0},
        {"inverse vortex, twelve X then 1", "XXXXXXXXXXXX1", CS::MeasureInverseVortexOverColumn, 1, 0, 0, 0, 6, 12},
        {"vortex with the sign absent", "XXXX", CS::MeasureDirectVortexOverColumn, 4, 0, 0, 0, 0, 0},
        {"sign counts and their longest run", "11X111", CS::CountSignOverColumn, 1, 0, 0, 0, 5, 3},
    };
    for (const auto& e : examples) {
        enginetest::Column col(e.column);
        col.r.ConditionSign = e.sign;
        col.r.ConditionPattern[1] = e.pattern1;
        col.r.ConditionPattern[2] = e.pattern2;
        col.r.ConditionVerdict = e.verdict;
        col.r.ConditionLongestRun = 99;
        e.evaluate(col.r);
        EXPECT_EQ(col.r.ConditionMeasure, e.measure) << e.name;
        EXPECT_EQ(col.r.ConditionLongestRun, e.longest < 0 ? 99 : e.longest) << e.name;
    }
    // The start at match 1 with a value that is no sign.
    enginetest::Column col("X1X1");
    col.r.ConditionSign = 3;
    CS::MeasureDirectVortexOverColumn(col.r);
    EXPECT_EQ(col.r.ConditionMeasure, Vortex(ToSigns(col.r), 4, 3).measure);
}

// ---------------------------------------------------------------- Top 5+5

struct TopFixture {
    std::unique_ptr<core::CurrentSystem> s = std::make_unique<core::CurrentSystem>();
    TopFixture() {
        for (int r = 1; r <= 10; ++r) s->TopFivePlusFiveRankMax[r] = 1000;  // the reset state
        for (auto& f : s->TopFivePlusFiveRanks) f.fill(200);                 // values no slot measures
    }
    core::TopRankResult Rank(const char* column) {
        enginetest::Column col(column);
        return core::CondizioniSvil2::RankColumnInTopFivePlusFive(col.r, core::CompileTopFivePlusFive(*s));
    }
};

TEST(TopFivePlusFive, DocumentedCases) {
    {
        TopFixture t;  // reset state: passes whatever the counters
        t.s->TopFivePlusFiveSelected[8] = 8;
        t.s->TopFivePlusFiveRanks[6][1] = 13;
        EXPECT_FALSE(t.Rank("1111111111111").Rejected());
    }
    {
        TopFixture t;  // empty list, a rank with a lower limit
        t.s->TopFivePlusFiveRankMin[4] = 1;
        t.s->TopFivePlusFiveRankMax[4] = 5;
        EXPECT_TRUE(t.Rank("1111111111111").Rejected());
        t.s->TopFivePlusFiveRankMin[4] = 0;
        t.s->TopFivePlusFiveTotalMin = 1;
        t.s->TopFivePlusFiveTotalMax = 5;
        EXPECT_TRUE(t.Rank("1111111111111").Rejected()) << "total tested: 0 below 1";
        t.s->TopFivePlusFiveTotalMax = 0;
        EXPECT_FALSE(t.Rank("1111111111111").Rejected()) << "total maximum 0: not tested";
    }
    {
        TopFixture t;  // ranks 3 and 7 both hold the value: only rank 3 counts
        t.s->TopFivePlusFiveSelected[8] = 8;
        t.s->TopFivePlusFiveRanks[6][3] = 4;
        t.s->TopFivePlusFiveRanks[6][7] = 4;
        const auto res = t.Rank("1X1X1X1XX");
        EXPECT_EQ(res.RankCounters[3], 1);
        EXPECT_EQ(res.RankCounters[7], 0);
    }
    {
        TopFixture t;  // a measure of 0 at the first rank holding 0; slot 9 the longest run, 8 the count
        t.s->TopFivePlusFiveSelected[8] = 8;
        t.s->TopFivePlusFiveSelected[9] = 9;
        t.s->TopFivePlusFiveSelected[10] = 10;
        t.s->TopFivePlusFiveRanks[6][5] = 5;  // slot 8: five "1"
        t.s->TopFivePlusFiveRanks[7][2] = 3;  // slot 9: longest run of "1" is 3
        t.s->TopFivePlusFiveRanks[8][9] = 0;  // slot 10: no "X"
        t.s->TopFivePlusFiveRanks[8][10] = 0;
        const auto res = t.Rank("1112211");
        EXPECT_EQ(res.RankCounters[5], 1);
        EXPECT_EQ(res.RankCounters[2], 1);
        EXPECT_EQ(res.RankCounters[9], 1);
        EXPECT_EQ(res.RankCounters[10], 0);
    }
    {
        TopFixture t;  // slot 24 aims at the sign of the last match
        t.s->TopFivePlusFiveSelected[24] = 24;
        enginetest::Column col("XXXXXXXXXXXX1");
        col.r.ConditionSign = 1;
        CS::MeasureInverseVortexOverColumn(col.r);
        t.s->TopFivePlusFiveRanks[22][1] = static_cast<uint8_t>(col.r.ConditionMeasure);
        EXPECT_EQ(t.Rank("XXXXXXXXXXXX1").RankCounters[1], 1);
    }
    {
        TopFixture t;  // rank 2 with lower limit 1 and no upper limit is not tested
        t.s->TopFivePlusFiveRankMin[2] = 1;
        EXPECT_FALSE(t.Rank("1X2").Rejected());
        t.s->TopFivePlusFiveRankMax[2] = 999;
        EXPECT_TRUE(t.Rank("1X2").Rejected());
    }
}

TEST(TopFivePlusFive, MatchesLiteralRuleOnRandomTables) {
    std::mt19937 rng(210);
    auto s = std::make_unique<core::CurrentSystem>();
    for (int round = 0; round < 200; ++round) {
        const int n = 3 + static_cast<int>(rng() % 12);
        for (int slot = 1; slot <= 97; ++slot) s->TopFivePlusFiveSelected[slot] = rng() % 4 == 0 ? static_cast<uint8_t>(slot) : 0;
        for (auto& f : s->TopFivePlusFiveRanks)
            for (auto& v : f) v = static_cast<uint8_t>(rng() % 16);
        for (int r = 1; r <= 10; ++r) {
            s->TopFivePlusFiveRankMin[r] = static_cast<int32_t>(rng() % 3);
            s->TopFivePlusFiveRankMax[r] = rng() % 3 == 0 ? 1000 : s->TopFivePlusFiveRankMin[r] + static_cast<int32_t>(rng() % 12);
        }
        s->TopFivePlusFiveTotalMin = static_cast<int32_t>(rng() % 10);
        s->TopFivePlusFiveTotalMax = rng() % 3 == 0 ? 0 : s->TopFivePlusFiveTotalMin + static_cast<int32_t>(rng() % 40);
        const auto plan = core::CompileTopFivePlusFive(*s);
        EvaluatorRegisters r;
        for (int col = 0; col < 10; ++col) {
            RandomWholeColumn(rng, r, n);
            const SignRow sg = ToSigns(r);
            std::array<int32_t, 11> counters{};
            for (int slot = 1; slot <= 97; ++slot) {
                if (slot == 6 || slot == 7 || s->TopFivePlusFiveSelected[slot] == 0) continue;
                const int feature = slot <= 5 ? slot : slot - 2;
                const int v = Reference(slot, sg, n);
                for (int rank = 1; rank <= 10; ++rank)
                    if (s->TopFivePlusFiveRanks[feature][rank] == v) {
                        ++counters[rank];
                        break;
                    }
            }
            bool fails = false;
            int total = 0;
            for (int rank = 1; rank <= 10 && !fails; ++rank) {
                if (s->TopFivePlusFiveRankMax[rank] >= 1000) continue;
                total += counters[rank];
                fails = counters[rank] < s->TopFivePlusFiveRankMin[rank] || counters[rank] > s->TopFivePlusFiveRankMax[rank];
            }
            if (!fails && s->TopFivePlusFiveTotalMax > 0 && s->TopFivePlusFiveTotalMax < 1000)
                fails = total < s->TopFivePlusFiveTotalMin || total > s->TopFivePlusFiveTotalMax;
            const auto got = core::CondizioniSvil2::RankColumnInTopFivePlusFive(r, plan);
            ASSERT_EQ(got.RankCounters, counters) << round << "/" << col;
            ASSERT_EQ(got.Rejected(), fails) << round << "/" << col;
        }
    }
}

}  // namespace
