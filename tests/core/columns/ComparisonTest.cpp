// The comparison operators held to the literal loops they replace, on random systems with repeats,
// plus the documented examples of each operator, the result header and the statistics.
#include <gtest/gtest.h>

#include <random>

#include "../system/SystemFixture.h"
#include "core/app/Text.h"
#include "core/columns/Comparison.h"
#include "core/system/SystemFile.h"

namespace {

using namespace core::ConfrontaColonne;
using Lines = std::vector<std::string>;

// The views point into the caller's strings, so the Lines must outlive the views and an outcome
// read through them. The tests pass named Lines for this reason: the returned vector may die at
// the end of the statement, the strings may not.
std::vector<std::string_view> Views(const Lines& lines) { return {lines.begin(), lines.end()}; }
// Copies the lines out as strings of their own, so two outcomes compare by text and order and the
// copy no longer depends on the system it came from.
Lines Texts(const Outcome& o) { return {o.lines.begin(), o.lines.end()}; }

// Columns drawn from a small pool, so that systems repeat columns and share many with each other.
Lines RandomSystem(std::mt19937& rng, int n, int count, int pool, bool odd = false) {
    Lines out;
    // The pool has a generator of its own, seeded from n and pool alone. Two systems asked for
    // with the same n and pool (n=4 and 150 give seed 4150) therefore draw from the same columns
    // and overlap, while rng decides only which of them are taken. Changing this seed per call
    // would leave the set operators with almost nothing in common to find at the larger n.
    std::mt19937 poolRng(static_cast<unsigned>(n * 1000 + pool));
    Lines columns;
    for (int i = 0; i < pool; ++i) {
        std::string c;
        // With three signs a short column has few forms: n=4 gives 81, so a pool of 150 must
        // already hold repeats of its own.
        for (int m = 0; m < n; ++m) c += "124"[poolRng() % 3];
        columns.push_back(c);
    }
    for (int i = 0; i < count; ++i) {
        std::string c = columns[rng() % pool];
        // An odd system gets about one line in 17 with a 0 or a 3 among its signs, and about one
        // in 29 that is one sign short, so the operators also meet lines outside the plain 1, 2, 4
        // form. The short circuit on odd means an even system takes just one draw per line.
        if (odd && rng() % 17 == 0) c[rng() % n] = "03"[rng() % 2];
        if (odd && rng() % 29 == 0) c.pop_back();
        out.push_back(c);
    }
    return out;
}

// ---- the literal loops ------------------------------------------------------------------------

bool Found(const Lines& held, const std::string& line) {
    // A plain scan by whole text, with no index or sorting, so that the reference has no
    // cleverness of its own to get wrong. A line one sign short equals only another short line.
    for (const auto& h : held)
        if (h == line) return true;
    return false;
}

// Keeps or drops each line by whether the other system holds it, and leaves repeats in place. With
// s1 = A A B and s2 = B C C: Or gives A A B C C with 1 eliminated, Xor gives A A C C with 2, And
// gives B with 2, and Sottrazione gives A A with 1.
Outcome LiteralSet(Operator op, const Lines& s1, const Lines& s2) {
    Outcome o;
    // The list is static so that its strings outlast the call, should the outcome merely refer to
    // them. The next call clears it, so a result must be read before LiteralSet runs again.
    static Lines keep;
    keep.clear();
    auto stream = [&](const Lines& streamed, const Lines& held, bool keepFound) {
        for (const auto& l : streamed)
            if (Found(held, l) == keepFound) {
                keep.push_back(l);
                ++o.resultCount;
            } else {
                ++o.eliminated;
            }
    };
    // And keeps the lines of system 1 that are found in system 2; the other three operators keep
    // those that are not. The pass over system 1 comes first because the order of the output is
    // compared too.
    stream(s1, s2, op == Operator::And);
    // Or appends system 2 whole, with no lookup. The shared lines were dropped from system 1 just
    // before, so they appear here at system 2's places and as often as system 2 repeats them.
    if (op == Operator::Or)
        for (const auto& l : s2) keep.push_back(l), ++o.resultCount;
    // Xor runs the same pass with the systems exchanged, so a shared line counts as eliminated
    // once on each side.
    if (op == Operator::Xor) stream(s2, s1, false);
    o.lines.assign(keep.begin(), keep.end());
    return o;
}

// Takes the lines by value because it blanks the later copies in place. The first copy of each
// line stays where it was, so the order of the survivors is that of the input.
Outcome LiteralElimina(Lines s1) {
    Outcome o;
    static Lines keep;
    keep.clear();
    for (std::size_t p = 0; p < s1.size(); ++p) {
        // Passes over lines blank from the start and lines blanked as repeats. Without it two
        // blanks would match each other and be counted. For "1", "", "1", "2", "1" the outcome is
        // 2 lines kept and 2 eliminated, and the blank one belongs to neither count.
        if (s1[p].empty()) continue;
        for (std::size_t q = p + 1; q < s1.size(); ++q)
            if (s1[q] == s1[p]) s1[q].clear(), ++o.eliminated;
        ++o.resultCount;
    }
    for (const auto& l : s1)
        if (!l.empty()) keep.push_back(l);
    o.lines.assign(keep.begin(), keep.end());
    return o;
}

// Walks system 2 and keeps the columns that nothing stored so far covers. System 1 only seeds the
// stored columns and never appears in the result.
Lines LiteralCoverage(int n, int k, const Lines& s1, const Lines& s2) {
    std::vector<std::array<uint8_t, 14>> stored;
    for (const auto& l : s1) stored.push_back(LineDigits(l, n));
    Lines kept;
    // A column is covered by more than n-1-k equal signs, which means at most k signs differ. With
    // n=13 and k=1 the threshold is 11, so 12 equal signs cover. With n=4 and k=4 it is -1, so a
    // single stored column covers everything.
    const int threshold = n - 1 - k;
    for (const auto& l : s2) {
        const auto d = LineDigits(l, n);
        bool covered = false;
        for (const auto& s : stored) {
            int eq = 0;
            for (int m = 0; m < n; ++m) eq += d[m] == s[m];
            if (eq > threshold) {
                covered = true;
                break;
            }
        }
        // A kept column joins the stored ones at once and can cover later lines of system 2, so
        // the result depends on their order. With system 1 empty the first line of system 2 is
        // kept in every case, since there is nothing to compare it with.
        if (!covered) stored.push_back(d), kept.push_back(l);
    }
    return kept;
}

// Scores each column of system 1 against the chosen columns of system 2, and keeps it if it passes
// the marks for equal signs, the marks for the longest run, and the least and most counts for each
// number of equal signs.
Lines LiteralFilter(int n, const FilterCriteria& f, const Lines& s1, const Lines& s2) {
    const auto allowed = BuildAllowedRuns(f.RunTexts, n);
    std::vector<std::array<uint8_t, 14>> stored;
    // From and To count lines from 1 and include both ends. A From of 0 acts like 1, a To past the
    // end takes what there is, and a From past the end leaves nothing to compare with.
    for (int i = 1; i <= int(s2.size()); ++i)
        if (i >= f.From && i <= f.To) stored.push_back(LineDigits(s2[i - 1], n));
    bool useEquals = false, useRuns = false;
    // A group of marks takes part only when at least one of its marks from 0 to n is set. Marks
    // above n are not looked at, because no pair can reach them.
    for (int p = 0; p <= n; ++p) useEquals |= f.MarkedEqualSigns[p] == 1, useRuns |= f.MarkedRunLengths[p] == 1;
    Lines kept;
    for (const auto& l : s1) {
        const auto c = LineDigits(l, n);
        std::array<int64_t, 15> tally{};
        bool eqMet = false, runMet = false, eliminated = false;
        for (const auto& s : stored) {
            int P = 0, R = 0, run = 0;
            // P counts the equal signs and R is the longest stretch of them side by side. For 1124
            // against 1114 the places 1, 2 and 4 agree: P is 3, the run goes 1, 2, 0, 1, and R is
            // 2.
            for (int m = 0; m < n; ++m) {
                if (c[m] == s[m]) P++, run++;
                else run = 0;
                R = std::max(R, run);
            }
            // Only pairs whose longest run is allowed for their number of equal signs enter the
            // tally. The marks below look at the pair whether or not it was tallied.
            if (allowed[P][R]) tally[P]++;
            if (useEquals) {
                // With logic 1 a single column of system 2 with a marked score is enough. With
                // logic 0 each of them must have one, so the first that does not ends the search.
                // The tally is then incomplete, which does no harm because it is not read for an
                // eliminated line.
                if (f.EqualSignsLogic == 1) eqMet |= f.MarkedEqualSigns[P] == 1;
                else if (f.MarkedEqualSigns[P] != 1) { eliminated = true; break; }
            }
            if (useRuns) {
                if (f.ConsecutiveLogic == 1) runMet |= f.MarkedRunLengths[R] == 1;
                else if (f.MarkedRunLengths[R] != 1) { eliminated = true; break; }
            }
            // With combined logic 0 both marks must be met by the same column of system 2, so a
            // half met by one column is wiped before the next. Once one column has met both, the
            // condition no longer holds and the flags stay set. With combined logic 1 the two
            // halves may come from different columns.
            if (useEquals && useRuns && f.EqualSignsLogic == 1 && f.ConsecutiveLogic == 1 && f.CombinedLogic == 0 && !(eqMet && runMet))
                eqMet = runMet = false;
        }
        // The limits include their ends and apply to each number of equal signs, also those that
        // never occurred: a tally of 0 fails as soon as the minimum is 1.
        if (!eliminated)
            for (int p = 0; p <= n; ++p)
                if (tally[p] < f.Minimum[p] || tally[p] > f.Maximum[p]) eliminated = true;
        // Marks under logic 1 need a column that met them, so with no column of system 2 in the
        // range the line is dropped. Under logic 0 an empty range drops nothing by the marks,
        // since no column failed them.
        if (!eliminated && useEquals && f.EqualSignsLogic == 1 && !eqMet) eliminated = true;
        else if (!eliminated && useRuns && f.ConsecutiveLogic == 1 && !runMet) eliminated = true;
        if (!eliminated) kept.push_back(l);
    }
    return kept;
}

// Criteria that let everything through, for the tests to narrow from. All 15 entries are filled
// whatever n is, so the result serves any number of matches.
FilterCriteria DefaultCriteria(int n, int64_t count2) {
    FilterCriteria f;
    const std::string digits = "0123456789abcde";
    for (int p = 0; p <= 14; ++p) {
        // For p equal signs the text lists the runs 0 to p, one character each: p=3 gives "0123"
        // and p=10 ends in "a". A run cannot be longer than the number of equal signs, so no pair
        // is refused.
        f.RunTexts[p] = digits.substr(0, p + 1);
        // No tally can pass the number of columns in system 2, so this maximum never eliminates.
        f.Maximum[p] = count2;
    }
    f.From = 0;
    f.To = count2;
    (void)n;
    return f;
}

Parameters Params(Operator op, int n) {
    Parameters p;
    p.op = op;
    p.matchCount = n;
    return p;
}

// ---- the fast operators against the literal loops ------------------------------------------------

TEST(ComparisonOperators, SetOperatorsAndRepeatsMatchTheLiteralLoops) {
    std::mt19937 rng(11);
    for (int round = 0; round < 12; ++round) {
        // The number of matches goes from 4 to 13 and starts again, so rounds 10 and 11 repeat 4
        // and 5 with other lines.
        const int n = 4 + round % 10;
        const Lines s1 = RandomSystem(rng, n, 300 + round * 37, 150, true);
        // The same n and pool as system 1, hence the same 150 columns to draw from. Both systems
        // hold more lines than that, so repeats are certain within each.
        const Lines s2 = RandomSystem(rng, n, 200 + round * 11, 150, true);
        for (Operator op : {Operator::Or, Operator::Xor, Operator::And, Operator::Sottrazione}) {
            const auto fast = Apply(Params(op, n), Views(s1), int64_t(s1.size()), Views(s2), int64_t(s2.size()));
            const auto literal = LiteralSet(op, s1, s2);
            ASSERT_EQ(Texts(fast), Texts(literal)) << kOperatorNames[int(op)] << " n=" << n;
            ASSERT_EQ(fast.resultCount, literal.resultCount);
            ASSERT_EQ(fast.eliminated, literal.eliminated);
        }
        Lines withBlanks = s1;
        // One blank line among the others checks that it is neither written nor counted as a
        // repeat.
        withBlanks[3].clear();
        const auto fast = Apply(Params(Operator::EliminaUguali, n), Views(withBlanks), int64_t(withBlanks.size()), {}, 0);
        const auto literal = LiteralElimina(withBlanks);
        ASSERT_EQ(Texts(fast), Texts(literal));
        ASSERT_EQ(fast.eliminated, literal.eliminated);
        ASSERT_EQ(fast.resultCount, literal.resultCount);
    }
}

TEST(ComparisonOperators, CoverageMatchesTheLiteralLoop) {
    std::mt19937 rng(3);
    for (int round = 0; round < 16; ++round) {
        const int n = 4 + round % 10;
        // Each fourth round starts with no system 1 at all, so that coverage builds up from system
        // 2 alone; each third round mixes in odd lines.
        const Lines s1 = RandomSystem(rng, n, round % 4 == 0 ? 0 : 40 + round, 400, round % 3 == 0);
        const Lines s2 = RandomSystem(rng, n, 600, 400, round % 3 == 0);
        for (int k = 1; k <= 4; ++k) {
            // Relies on the four coverage operators standing side by side and in order in the
            // enum: k=3 must land on Copertura3.
            const auto op = static_cast<Operator>(int(Operator::Copertura1) + k - 1);
            const auto fast = Apply(Params(op, n), Views(s1), int64_t(s1.size()), Views(s2), int64_t(s2.size()));
            const Lines literal = LiteralCoverage(n, k, s1, s2);
            ASSERT_EQ(Texts(fast), literal) << "n=" << n << " k=" << k;
            // What was not kept counts as eliminated, measured on system 2 only, since the lines
            // of system 1 are not part of the result.
            ASSERT_EQ(fast.eliminated, int64_t(s2.size() - literal.size()));
        }
    }
}

TEST(ComparisonOperators, FilterMatchesTheLiteralLoopUnderEveryLogic) {
    std::mt19937 rng(9);
    for (int round = 0; round < 40; ++round) {
        const int n = 4 + round % 10;
        const Lines s1 = RandomSystem(rng, n, 250, 120, round % 5 == 0);
        const Lines s2 = RandomSystem(rng, n, 30 + round, 120, round % 5 == 0);
        FilterCriteria f = DefaultCriteria(n, int64_t(s2.size()));
        // The three switches follow the bits of the round, so 8 rounds go through every
        // combination and 40 rounds go through them five times. Round 5 gives equal signs 1, runs
        // 0, combined 1.
        f.EqualSignsLogic = round % 2;
        f.ConsecutiveLogic = (round / 2) % 2;
        f.CombinedLogic = (round / 4) % 2;
        for (int p = 0; p <= n; ++p) {
            if (rng() % 3 == 0) f.MarkedEqualSigns[p] = 1;
            // One round in three leaves the run marks empty, so the filter is also met with at
            // most the equal-sign marks in use.
            if (round % 3 != 0 && rng() % 3 == 0) f.MarkedRunLengths[p] = 1;
            if (rng() % 4 == 0) f.RunTexts[p] = "0" + std::to_string(rng() % 10);
            // Minimum and maximum are drawn apart and may cross: a minimum of 2 with a maximum of
            // 0 can be met by no tally, and then both sides must keep nothing.
            if (rng() % 5 == 0) f.Minimum[p] = rng() % 3;
            if (rng() % 5 == 0) f.Maximum[p] = rng() % 6;
        }
        // The range starts at 0 to 4 and ends up to 4 lines before the last. System 2 has at least
        // 30 lines, so the range is never empty here.
        f.From = rng() % 5;
        f.To = int64_t(s2.size()) - rng() % 5;
        Parameters p = Params(Operator::Confronta, n);
        p.filter = f;
        const auto fast = Apply(p, Views(s1), int64_t(s1.size()), Views(s2), int64_t(s2.size()));
        const Lines literal = LiteralFilter(n, f, s1, s2);
        ASSERT_EQ(Texts(fast), literal) << "round " << round;
        ASSERT_EQ(fast.eliminated, int64_t(s1.size() - literal.size()));
    }
}

TEST(ComparisonOperators, FilterDocumentedExamples) {
    const Lines s1{"1111111111111", "2222222222222", "1111111111114"};
    const Lines s2{"1111111111111", "4444444444444"};
    // Takes the criteria by value, so each call works on the state f has at that point, and the
    // changes to f below build on each other until it is set to the defaults again.
    auto run = [&](FilterCriteria f) {
        Parameters p = Params(Operator::Confronta, 13);
        p.filter = f;
        return Texts(Apply(p, Views(s1), 3, Views(s2), 2));
    };
    auto f = DefaultCriteria(13, 2);
    EXPECT_EQ(run(f), s1);  // every default keeps everything
    // The third column shares 12 signs with the ones and 1 with the fours, so it misses the mark
    // of 13 by one sign.
    f.MarkedEqualSigns[13] = 1;
    EXPECT_EQ(run(f), (Lines{"1111111111111"}));  // 13 points under "OR": held by system 2
    // The first column still scores 13 against the ones but 0 against the fours, and that one pair
    // is enough to drop it.
    f.EqualSignsLogic = 0;
    EXPECT_EQ(run(f), Lines{});  // under "And" every column of system 2 must equal it
    f = DefaultCriteria(13, 2);
    // The first column shares nothing with the fours and the second nothing with either. The third
    // ends in 4, so it shares 1 sign with the fours and 12 with the ones: its tally for 0 stays 0
    // and it goes.
    f.Minimum[0] = 1;  // at least one column of system 2 sharing no sign
    EXPECT_EQ(run(f), (Lines{"1111111111111", "2222222222222"}));
    f = DefaultCriteria(13, 2);
    f.From = 5;  // no column of system 2 in the range: "OR" marks fail
    f.MarkedRunLengths[3] = 1;
    f.ConsecutiveLogic = 1;
    EXPECT_EQ(run(f), Lines{});
}

TEST(ComparisonOperators, ConcatenationPicksShufflesAndSubstitution) {
    const Lines s1{"111", "124", "412", "444", "221"};
    const Lines s2{"222"};
    EXPECT_EQ(Texts(Apply(Params(Operator::Somma, 3), Views(s1), 5, Views(s2), 1)), (Lines{"111", "124", "412", "444", "221", "222"}));
    // A header claiming more lines than the file holds fails the strict reads.
    EXPECT_EQ(Apply(Params(Operator::Somma, 3), Views(s1), 6, Views(s2), 1).failure, Failure::Damaged);
    // Here it is system 2 that claims 2 lines and holds 1. Both counts are held to the file, not
    // just the first.
    EXPECT_EQ(Apply(Params(Operator::Or, 3), Views(s1), 5, Views(s2), 2).failure, Failure::Damaged);
    EXPECT_EQ(Apply(Params(Operator::Mescola, 3), Views(s1), 6, {}, 0).failure, Failure::Damaged);
    EXPECT_EQ(Apply(Params(Operator::Copertura1, 3), Views(s1), 5, Views(s2), 2).failure, Failure::Damaged);
    // A header claiming fewer lines cuts the file.
    EXPECT_EQ(Texts(Apply(Params(Operator::Somma, 3), Views(s1), 2, Views(s2), 1)), (Lines{"111", "124", "222"}));

    auto spezza = Params(Operator::Spezza, 3);
    spezza.rangeFrom = 2;
    spezza.rangeTo = 3;
    const auto cut = Apply(spezza, Views(s1), 5, {}, 0);
    EXPECT_EQ(Texts(cut), (Lines{"124", "412"}));
    EXPECT_EQ(cut.eliminated, 3);

    std::mt19937 rng(1);
    auto mescola = Params(Operator::Mescola, 3);
    // The generator is passed by address and must outlive the run. The 20 rounds share it, so each
    // shuffle goes on from where the last one left it.
    mescola.random = &rng;
    for (int i = 0; i < 20; ++i) {
        Lines shuffled = Texts(Apply(mescola, Views(s1), 5, {}, 0));
        // Sorting both sides checks that a shuffle loses and doubles nothing, without tying the
        // test to one particular order.
        std::sort(shuffled.begin(), shuffled.end());
        Lines sorted = s1;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(shuffled, sorted);
    }
    // No generator is set for this pick, and two runs must still choose the same columns.
    auto pick = Params(Operator::ScegliDalSistema, 3);
    pick.pickCount = 3;
    const auto a = Texts(Apply(pick, Views(s1), 5, {}, 0));
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(a, Texts(Apply(pick, Views(s1), 5, {}, 0)));  // the same every run
    pick.pickCount = 50;                                     // more than there are: all of them, and the draw ends
    EXPECT_EQ(Apply(pick, Views(s1), 5, {}, 0).resultCount, 5);
    {
        // The repeatable pick restarts the window's generator: whatever two openings drew before,
        // their random draws after it run the same sequence.
        Lines many;
        for (int i = 0; i < 200; ++i) many.push_back(std::to_string(100 + i));
        // Two different seeds stand for two openings. Their later draws can agree only if the pick
        // in between sets the generator to a fixed state.
        std::mt19937 one(11), two(22);
        // The order matters: the repeatable pick runs first and its result is thrown away, then 20
        // random draws use the same generator. The lines are all different, so equal texts mean
        // equal positions drawn.
        auto afterPick = [&](std::mt19937& g) {
            auto p = Params(Operator::ScegliDalSistema, 3);
            p.random = &g;
            p.pickCount = 4;
            (void)Apply(p, Views(many), 200, {}, 0);
            auto r = Params(Operator::ScegliRandom, 3);
            r.random = &g;
            r.pickCount = 20;
            return Texts(Apply(r, Views(many), 200, {}, 0));
        };
        EXPECT_EQ(afterPick(one), afterPick(two));
    }
    auto random = Params(Operator::ScegliRandom, 3);
    random.random = &rng;
    random.pickCount = 40000;
    // All 40,000 lines are the same text, so a full count with none eliminated shows that the draw
    // goes by position and does not treat equal lines as one.
    Lines big(40000, "111");
    const auto drawn = Apply(random, Views(big), 40000, {}, 0);  // a system past 32,767 columns draws too
    EXPECT_EQ(drawn.resultCount, 40000);
    EXPECT_EQ(drawn.eliminated, 0);

    auto subst = Params(Operator::Sostituzione, 3);
    subst.substFromText[2] = "1";
    subst.substToText[2] = "x";
    subst.substFrom = 1;
    subst.substTo = 4;
    EXPECT_EQ(Texts(Apply(subst, Views(s1), 5, {}, 0)), (Lines{"121", "114", "422", "444", "221"}));
    // A match with a sign to replace but none to put in its place is refused as a whole, with a
    // failure of its own.
    subst.substToText[2] = "";
    EXPECT_EQ(Apply(subst, Views(s1), 5, {}, 0).failure, Failure::Substitution);
}

TEST(ComparisonOperators, CancelStopsAtTheWorkRhythm) {
    Lines big(3000, "1111");
    // Gives nine different columns, "1111" among them, since a third of the lines have a 1 written
    // over a 1. Each line is found in the other system, which is the same list.
    for (std::size_t i = 0; i < big.size(); ++i) big[i][i % 4] = "124"[i % 3];
    int calls = 0;
    const auto o = Apply(Params(Operator::Sottrazione, 4), Views(big), 3000, Views(big), 3000, [&](int64_t done, int64_t, int64_t) {
        ++calls;
        EXPECT_EQ(done, 1667);  // the first line that takes the counter past 5,000,000 in steps of 3,000
        return false;
    });
    EXPECT_EQ(o.failure, Failure::Cancelled);
    EXPECT_EQ(calls, 1);
}

// ---- the result header and the listing -----------------------------------------------------------

TEST(ComparisonFiles, HeaderUnitesForecastsByOperatorGroup) {
    auto sse = [](std::vector<int> forecast) {
        core::text::LineWriter h, f;
        // Of the 20 header values the ninth is the number of columns and the eighteenth the number
        // of matches. The 50 is there to show that system 1's own count does not reach the result.
        for (int i = 0; i < 20; ++i) h.Num(i == 8 ? 50 : i == 17 ? 13 : 0);
        for (int v : forecast) f.Num(v);
        return core::text::FileWriter().Line(h).Line(f).Line("descr").Bytes();
    };
    const std::string a = sse({1, 4, 1, 0, 3, 2, 6, 1, 1, 1, 1, 1, 1, 1});
    const std::string b = sse({6, 2, 2, 1, 3, 7, 1, 1, 1, 1, 1, 1, 1, 1});
    auto lines = [](const std::string& t) { return core::text::SplitLines(core::text::DecodeFileText(t)); };
    const auto u = lines(ResultHeader(Operator::Or, a, &b, 7, 13));
    ASSERT_EQ(u.size(), 3u);
    // The new count of 7 stands at places 8, 9 and 11 and the match count at 18; the rest is 0.
    EXPECT_EQ(u[0], " 0  0  0  0  0  0  0  7  7  0  7  0  0  0  0  0  0  13  0  0 ");
    // Place by place: 1 with 6 covers all three signs and gives 0, 4 already holds 2, 1 with 2
    // gives 4, 0 stays 0, 3 with 3 stays 3, 2 stays because 7 is no code, and 6 with 1 gives 0.
    EXPECT_EQ(u[1], " 0  4  4  0  3  2  0  1  1  1  1  1  1  1 ");
    EXPECT_EQ(u[2], "Sistema Colonnare");
    EXPECT_EQ(lines(ResultHeader(Operator::Mescola, a, nullptr, 0, 13))[1], lines(a)[1]);
    EXPECT_EQ(lines(ResultHeader(Operator::Sostituzione, a, nullptr, 0, 13))[1], lines(a)[1]);
    // An empty system 2 header does not fail the union but turns all fourteen forecasts into 0. An
    // empty system 1 header gives no result header at all, as the line after checks.
    const std::string empty;
    EXPECT_EQ(lines(ResultHeader(Operator::And, a, &empty, 0, 13))[1], " 0  0  0  0  0  0  0  0  0  0  0  0  0  0 ");
    EXPECT_EQ(ResultHeader(Operator::And, "", &b, 0, 13), "");
}

// Every operator of the list writes the forecast of its group: system 1's line as it stands, its
// values written again, or the union of both systems' codes match by match.
enum class HeaderGroup { Substitution, Copy, Union };
struct OperatorGroupCase { Operator op; HeaderGroup group; };
// The test below walks this table and not the list of names, so a new operator is covered only
// once it has a row here.
const OperatorGroupCase kOperatorGroups[] = {
    {Operator::Sostituzione, HeaderGroup::Substitution},
    {Operator::ScegliRandom, HeaderGroup::Copy},      {Operator::ScegliDalSistema, HeaderGroup::Copy},
    {Operator::Sottrazione, HeaderGroup::Copy},       {Operator::Mescola, HeaderGroup::Copy},
    {Operator::Spezza, HeaderGroup::Copy},            {Operator::Confronta, HeaderGroup::Copy},
    {Operator::EliminaUguali, HeaderGroup::Copy},
    {Operator::Or, HeaderGroup::Union},               {Operator::Xor, HeaderGroup::Union},
    {Operator::And, HeaderGroup::Union},              {Operator::Copertura1, HeaderGroup::Union},
    {Operator::Copertura2, HeaderGroup::Union},       {Operator::Copertura3, HeaderGroup::Union},
    {Operator::Copertura4, HeaderGroup::Union},       {Operator::Somma, HeaderGroup::Union},
};

// One match each: system 1's code, system 2's code, the code written (0 "1X2", 1 "1", 2 "X", 3 "2",
// 4 "1X", 5 "12", 6 "X2").
struct UnionCase { const char* name; int a, b, code; };
// The union is that of the sign sets: 4 is "1X", and with 3, "2", it makes all three signs, code
// 0. The two systems are not treated alike outside the range 0 to 6: a bad code in system 1 gives
// 0, while a bad one in system 2 leaves system 1's code standing.
const UnionCase kUnionCases[] = {
    {"equal codes stay", 5, 5, 5},
    {"1 with X", 1, 2, 4},
    {"1 with 2", 1, 3, 5},
    {"X with 2", 2, 3, 6},
    {"2 with X, either order", 3, 2, 6},
    {"a single sign inside a double", 2, 6, 6},
    {"a double around a single sign", 4, 1, 4},
    {"a double with the third sign", 4, 3, 0},
    {"two different doubles", 5, 6, 0},
    {"1 with X2", 1, 6, 0},
    {"1X with X", 4, 2, 4},
    {"system 1 a triple", 0, 1, 0},
    {"system 2 a triple", 1, 0, 0},
    {"system 2 a triple under a double", 6, 0, 0},
    {"system 1 out of range", 9, 1, 0},
    {"system 2 out of range keeps system 1", 3, 7, 3},
    {"system 2 below range keeps system 1", 4, -1, 4},
    {"both triples", 0, 0, 0},
};

TEST(ComparisonFiles, HeaderForecastFollowsTheOperatorGroup) {
    auto sse = [](const std::string& forecastLine) {
        core::text::LineWriter h;
        for (int i = 0; i < 20; ++i) h.Num(i == 8 ? 50 : i == 17 ? 13 : 0);
        return core::text::FileWriter().Line(h).Line(forecastLine).Line("descr").Bytes();
    };
    auto lines = [](const std::string& t) { return core::text::SplitLines(core::text::DecodeFileText(t)); };
    const std::string header = " 0  0  0  0  0  0  0  9  9  0  9  0  0  0  0  0  0  11  0  0 ";
    // The cases go 14 matches at a time, the last round padded with "1" on both sides.
    for (std::size_t from = 0; from < std::size(kUnionCases); from += 14) {
        std::string line1, line2;  // system 1's line in a layout of its own: a copy and a rewrite differ
        core::text::LineWriter rewritten, united;
        for (std::size_t t = from; t < from + 14; ++t) {
            const UnionCase c = t < std::size(kUnionCases) ? kUnionCases[t] : UnionCase{"padding", 1, 1, 1};
            // Values are parted by three blanks or a comma in turn, which LineWriter does not
            // produce. A Copy operator must give this line back character for character, while a
            // Substitution gives the same values in LineWriter's layout.
            line1 += std::to_string(c.a) + (t % 2 ? "," : "   ");
            line2 += std::to_string(c.b) + " ";
            rewritten.Num(c.a);
            united.Num(c.code);
        }
        const std::string first = sse(line1), second = sse(line2);
        for (const auto& g : kOperatorGroups) {
            const char* name = kOperatorNames[static_cast<std::size_t>(g.op)];
            const auto out = lines(ResultHeader(g.op, first, &second, 9, 11));
            ASSERT_EQ(out.size(), 3u) << name;
            // Both inputs hold 50 columns and 13 matches, while the call passes 9 and 11, so a
            // value taken over from either header would show.
            EXPECT_EQ(out[0], header) << name << ": no header value of system 1 carries over";
            const std::string& expected = g.group == HeaderGroup::Copy           ? line1
                                          : g.group == HeaderGroup::Substitution ? rewritten.str()
                                                                                 : united.str();
            EXPECT_EQ(out[1], expected) << name;
            EXPECT_EQ(out[2], "Sistema Colonnare") << name;
            if (g.group != HeaderGroup::Union) continue;
            // Match by match, so a wrong code names its case.
            core::text::Reader got(out[1]);
            // The reader moves on by one value per step, so the loop must start where the line
            // starts. -99 is no code of any case, so a value that cannot be read fails under its
            // case's name.
            for (std::size_t t = from; t < from + 14 && t < std::size(kUnionCases); ++t)
                EXPECT_EQ(got.Int().value_or(-99), kUnionCases[t].code) << name << ": " << kUnionCases[t].name;
        }
    }
}

TEST(ComparisonFiles, RunWritesThePairOnlyOnSuccessAndListsIt) {
    systemtest::TempProgram tp;
    systemtest::SaveColumnSystem(tp.program.ProgramFolder, "uno", "u", 40);
    systemtest::SaveColumnSystem(tp.program.ProgramFolder, "due", "d", 30);
    // Three entries that must not be listed: a pair of empty files and a column file without its
    // header. That leaves two systems, listed by name.
    tp.Put("vuoto.sse", "");
    tp.Put("vuoto.cna", "");
    tp.Put("orfano.cna", "111\r\n");
    auto listed = ListSystems(tp.program.ProgramFolder / "qmr", 14);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].item, "due   N° Colonne= 30");
    EXPECT_EQ(listed[1].name, "uno");
    EXPECT_TRUE(ListSystems(tp.program.ProgramFolder / "qmr", 13).empty());
    {
        // A header line with no line end ends its file: the list shows the system the run reads.
        systemtest::TempProgram open;
        std::string header;
        // The twenty values stand on one line with nothing after them: 2 columns at place 9 and 3
        // matches at place 18.
        for (int i = 1; i <= 20; ++i) header += " " + std::to_string(i == 9 ? 2 : i == 18 ? 3 : 0) + " ";
        open.Put("aperto.sse", header);
        open.Put("aperto.cna", "111\r\n124\r\n");
        const auto one = ListSystems(open.program.ProgramFolder / "qmr", 3);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0].item, "aperto   N° Colonne= 2");
        // The same system may serve on both sides: 2 columns joined to themselves make 4.
        const auto run = RunOperation(open.program, Params(Operator::Somma, 3), "aperto", "aperto", "somma");
        EXPECT_EQ(run.failure, Failure::None);
        EXPECT_EQ(run.resultCount, 4);
    }
    for (const int stored : {0, 2, 15, -1}) {
        // A count the loader reads as 14 lists the system with the 14-match systems, where it opens.
        systemtest::TempProgram other;
        std::string header;
        for (int i = 1; i <= 20; ++i) header += " " + std::to_string(i == 9 ? 2 : i == 18 ? stored : 0) + " \r\n";
        other.Put("altro.sse", header);
        other.Put("altro.cna", "11111111111111\r\n11111111111112\r\n");
        EXPECT_EQ(ListSystems(other.program.ProgramFolder / "qmr", 14).size(), 1u) << stored;
        // Asking for the count as it is stored must find nothing, or the system would be offered
        // among systems it does not open with.
        EXPECT_TRUE(ListSystems(other.program.ProgramFolder / "qmr", stored).empty()) << stored;
    }

    Parameters p = Params(Operator::Somma, 14);
    const auto r = RunOperation(tp.program, p, "uno", "due", "terzo");
    ASSERT_EQ(r.failure, Failure::None);
    // 40 columns of the first and 30 of the second, none dropped. The three checks that follow
    // look at the outcome, the file on disk and the list.
    EXPECT_EQ(r.resultCount, 70);
    EXPECT_EQ(core::text::CountLines(tp.Bytes("terzo.cna")), 70u);
    listed = ListSystems(tp.program.ProgramFolder / "qmr", 14);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[1].item, "terzo   N° Colonne= 70");

    // A cancelled or failed run leaves an earlier result as it was.
    const auto cancelled = RunOperation(tp.program, Params(Operator::EliminaUguali, 14), "terzo", "", "terzo2",
                                        [](int64_t, int64_t, int64_t) { return false; });
    EXPECT_EQ(cancelled.failure, Failure::None);  // too small to reach a refresh
    p.op = Operator::Or;
    // Two different failures: a header that exists but is empty gives EmptyHeader, while a system
    // that is not there gives Damaged.
    EXPECT_EQ(RunOperation(tp.program, p, "uno", "vuoto", "terzo").failure, Failure::EmptyHeader);
    EXPECT_EQ(RunOperation(tp.program, p, "uno", "manca", "terzo").failure, Failure::Damaged);
    // A result name that leads out of the folder is refused before it can name a file elsewhere.
    EXPECT_EQ(RunOperation(tp.program, p, "uno", "due", "../fuori").failure, Failure::Damaged);
    // The archive's own name is never a result's, whatever the case of its letters.
    EXPECT_EQ(RunOperation(tp.program, p, "uno", "due", "Archivio").failure, Failure::Damaged);
    EXPECT_FALSE(std::filesystem::exists(tp.program.PathOf("qmr/Archivio.cna")));
    // Two of the failed runs above named this result as their target, so its 70 lines show that a
    // failed run does not touch the file it would have replaced.
    EXPECT_EQ(core::text::CountLines(tp.Bytes("terzo.cna")), 70u);

    // Committed with a rename left for the next start: a result, not a failure.
    std::filesystem::create_directories(tp.program.PathOf("qmr/quarto.sse/occupied"));
    const auto pending = RunOperation(tp.program, Params(Operator::Somma, 14), "uno", "due", "quarto");
    EXPECT_EQ(pending.failure, Failure::None);
    EXPECT_EQ(pending.resultCount, 70);
    EXPECT_TRUE(std::filesystem::exists(tp.program.PathOf("qmr/quarto.commit")));
}

// ---- statistics --------------------------------------------------------------------------------

Statistics LiteralStatistics(const StatisticsInput& in, const Lines& s1, const Lines& s2) {
    Statistics st;
    const int n = in.matchCount;
    // The total comes from the range as asked, not from the lines met: da2 0 with a2 390 gives
    // 391, although the lines begin at 1.
    st.total = in.a2 - in.da2 + 1;
    std::vector<std::array<uint8_t, 14>> t1;
    for (int l = 1; l <= int(s1.size()); ++l)
        if (l >= in.da1 && l <= in.a1) t1.push_back(LineDigits(s1[l - 1], n));
    std::array<int64_t, 15> open{};
    int64_t remaining = st.total;
    for (int i = 1; i <= int(s2.size()); ++i) {
        if (i < in.da2 || i > in.a2) continue;
        const auto c = LineDigits(s2[i - 1], n);
        // A column that no pair speaks for, because the filter passed none or the range of system
        // 1 is empty, counts as a score of 0.
        int best = 0;
        for (const auto& d : t1) {
            int eq = 0, run = 0, r = 0;
            for (int m = 0; m < n; ++m) {
                if (c[m] == d[m]) eq++, r++;
                else r = 0;
                run = std::max(run, r);
            }
            // A filter other than 0 lets in only the pairs with exactly that many equal signs,
            // also when the score is the longest run.
            if (in.filter && eq != in.filter) continue;
            best = std::max(best, in.equalSigns ? eq : run);
        }
        auto& row = st.rows[best];
        row.count++;
        // Each new hit overwrites the delay, so at the end it tells how many columns followed the
        // last hit. For the scores 3, 5, 5, 3 with a total of 4, score 5 gets 2 and then 1, and
        // score 3 gets 3 and then 0.
        row.delay = --remaining;
        // open counts, for each score, the columns since it last came up, and the longest wait is
        // updated only when the score comes up again. In 3, 5, 5, 3 score 3 waits 2 columns. A
        // wait still open at the end does not enter the longest delay.
        for (int u = 0; u <= n; ++u)
            if (u != best) open[u]++;
        row.longestDelay = std::max(row.longestDelay, open[best]);
        open[best] = 0;
    }
    // A score that never came up has waited through the whole range, so its delay is the total.
    for (int v = 0; v <= n; ++v)
        if (!st.rows[v].count) st.rows[v].delay = st.total;
    return st;
}

TEST(ComparisonStatistics, MatchTheLiteralLoopAndFormatTheDocumentedCells) {
    std::mt19937 rng(21);
    for (int round = 0; round < 24; ++round) {
        const int n = 4 + round % 10;
        const Lines s1 = RandomSystem(rng, n, 150, 300);
        const Lines s2 = RandomSystem(rng, n, 400, 300);
        StatisticsInput in;
        in.matchCount = n;
        in.equalSigns = round % 2;
        // One round in three draws a filter from 0 to n, and a draw of 0 is the same as no filter.
        in.filter = round % 3 == 0 ? int(rng() % (n + 1)) : 0;
        in.da1 = rng() % 10;
        in.a1 = 140;
        in.da2 = rng() % 3;
        in.a2 = 390;
        const auto fast = ComputeStatistics(in, Views(s1), Views(s2));
        const auto literal = LiteralStatistics(in, s1, s2);
        ASSERT_EQ(fast.total, literal.total);
        for (int v = 0; v <= n; ++v) {
            ASSERT_EQ(fast.rows[v].count, literal.rows[v].count) << round << " " << v;
            ASSERT_EQ(fast.rows[v].delay, literal.rows[v].delay) << round << " " << v;
            ASSERT_EQ(fast.rows[v].longestDelay, literal.rows[v].longestDelay) << round << " " << v;
        }
    }
    // A system against itself in "Segni Uguali": every column scores n.
    const Lines self{"1111", "1244", "4412"};
    StatisticsInput in{4, true, 0, 1, 3, 1, 3};
    const auto st = ComputeStatistics(in, Views(self), Views(self));
    EXPECT_EQ(st.rows[4].count, 3);
    // All 3 columns score 4, so the cycle is 3 / 3 = "1,00", the delay is 0 and the share is the
    // full hundred. Numbers are written with a decimal comma.
    const auto texts = FormatStatisticsRow(st.rows[4], st.total);
    EXPECT_EQ(texts.cells[2], "1,00");
    EXPECT_EQ(texts.cells[3], " 0");
    EXPECT_EQ(texts.cells[5], "0,00");
    EXPECT_EQ(texts.cells[6], "100,");
    // No column has 2 as its best score, so this row's delay is the total, 3.
    EXPECT_EQ(FormatStatisticsRow(st.rows[2], st.total).cells[3], " 3");
    EXPECT_EQ(FormatStatisticsRow({2, 3, 0}, 4).cicloClass, 1);  // 3 / 2.00 = 1,50 orange
    EXPECT_EQ(FormatStatisticsRow({2, 4, 0}, 4).cicloClass, 2);  // 2,00 red
    EXPECT_EQ(FormatStatisticsRow({8, 1, 0}, 8).cells[6], "100,");
}

}  // namespace

namespace {

// The list of systems and the run read a system's header alike: a system is listed with the
// count the run takes, and one the run refuses is not listed, whatever comes before the header.
TEST(ComparisonFiles, TheListAndTheRunReadEveryHeaderAlike) {
    const auto headerOf = [](int count) {
        std::string h;
        for (int i = 1; i <= 20; ++i) h += " " + std::to_string(i == 9 ? count : i == 18 ? 3 : 0) + " ";
        return h + "\r\n 0  0 \r\nSistema Colonnare\r\n";
    };
    struct Case {
        const char* name;
        std::string sse;
        std::uintmax_t size = 0;  // grown to this many bytes (sparse) when not 0
    };
    // No case states what should come of it: the run is the measure, and the list must agree with
    // it. In the header over two lines the first gives places 1 to 9, with 2 columns at the ninth,
    // and the second goes on from place 10, with 3 matches at the eighteenth.
    const Case cases[] = {
        {"a plain header", headerOf(2)},
        {"a byte-order mark and a blank line first", "\xEF\xBB\xBF\r\n" + headerOf(2)},
        {"a byte-order mark before five", "\xEF\xBB\xBF 5 " + headerOf(2)},
        {"4,090 blanks first", std::string(4'090, ' ') + headerOf(2)},
        {"the header over two lines", " 0  0  0  0  0  0  0  0  2 \r\n 0  0  0  0  0  0  0  0  3  0  0 \r\n"},
        {"a line end inside the first values", " 0 \r\n 0 \n 0  0  0  0  0  0  2  0  0  0  0  0  0  0  0  3  0  0 "},
        {"a header too large to be a system's", headerOf(2), core::files::ReadBounds::SystemFile.Bytes() + 1},
    };
    for (const Case& c : cases) {
        systemtest::TempProgram tp;
        tp.Put("caso.sse", c.sse);
        // The file grows by zero bytes to one byte more than the bound, while its beginning is
        // still a good header. Only the size can make the reading differ.
        if (c.size) std::filesystem::resize_file(tp.Qmr("caso.sse"), c.size);
        tp.Put("caso.cna", "111\r\n124\r\n");
        const auto listed = ListSystems(tp.program.ProgramFolder / "qmr", 3);
        const auto run = RunOperation(tp.program, Params(Operator::Somma, 3), "caso", "caso", "somma");
        // A system of no columns is not listed either.
        if (run.failure != Failure::None || run.firstCount <= 0) {
            // Both refusals end here: a run that fails, and one that succeeds but takes no
            // columns. Nothing may be listed in either case, and there is no entry left to
            // compare.
            EXPECT_TRUE(listed.empty()) << c.name << ": listed, but the run takes no columns from it";
            continue;
        }
        ASSERT_EQ(listed.size(), 1u) << c.name << ": the run reads " << run.firstCount << " columns";
        EXPECT_EQ(listed[0].columns, run.firstCount) << c.name;
        EXPECT_EQ(listed[0].item, "caso   N° Colonne= " + std::to_string(run.firstCount)) << c.name;
    }
}

}  // namespace

namespace {

// A saved system of the given lines, as a run reads it.
void SaveLines(const systemtest::TempProgram& tp, const std::string& name, const Lines& lines, int n) {
    std::string header, columns;
    // The number of lines goes to places 8, 9 and 11, as in a result's header, and the number of
    // matches to place 18.
    for (int i = 1; i <= 20; ++i) header += " " + std::to_string(i == 8 || i == 9 || i == 11 ? int(lines.size()) : i == 18 ? n : 0) + " ";
    header += "\r\n";
    // The forecast line holds fourteen values whatever n is.
    for (int m = 0; m < 14; ++m) header += " 0 ";
    header += "\r\nprova\r\n";
    for (const auto& l : lines) columns += l + "\r\n";
    tp.Put(name + ".sse", header);
    tp.Put(name + ".cna", columns);
}

// Every run reports between the pieces of each of its phases, its own rhythm's or not (reading,
// splitting, indexing, lookups, scoring, appending, saving), and stops at whichever call answers
// false: nothing is written and nothing is left behind. Each operator is stopped at each of the
// calls an unstopped run makes.
TEST(ComparisonRuns, EveryOperatorStopsAtEachOfItsCalls) {
    systemtest::TempProgram tp;
    std::mt19937 rng(5);
    const int n = 10;
    SaveLines(tp, "uno", RandomSystem(rng, n, 400, 200), n);
    SaveLines(tp, "due", RandomSystem(rng, n, 300, 200), n);
    // The names are sorted because a directory gives its entries in no fixed order, and the lists
    // are compared as wholes.
    const auto qmrFiles = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(tp.program.PathOf("qmr"))) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto before = qmrFiles();
    for (std::size_t o = 0; o < kOperatorNames.size(); ++o) {
        // Names and operators must stand in the same order, since the index of a name is used as
        // its operator.
        const auto op = static_cast<Operator>(o);
        SCOPED_TRACE(kOperatorNames[o]);
        Parameters p = Params(op, n);
        std::mt19937 draws(3);
        p.random = &draws;
        p.rangeTo = p.substTo = 400;
        p.pickCount = 200;
        p.filter = DefaultCriteria(n, 300);
        int calls = 0, stopAt = 0;
        // Both callbacks go through this one counter. With stopAt 0 the answer is never false, as
        // the first call already makes calls 1; with stopAt 3 the answers are true, true, false.
        const auto answer = [&] { return ++calls != stopAt; };
        const auto run = [&] {
            calls = 0;
            return RunOperation(tp.program, p, "uno", "due", "terzo", [&](int64_t, int64_t, int64_t) { return answer(); }, answer);
        };
        ASSERT_EQ(run().failure, Failure::None);
        // The count from the one unstopped run serves all the stopped ones, so the number of calls
        // must not depend on the lines drawn: the generator is not set back between runs.
        const int whole = calls;
        ASSERT_GE(whole, 8);  // reading, indexing or walking, and the save's steps
        // The unstopped run saved its result. Without removing the pair, the folder would differ
        // from the first listing in every check that follows.
        std::filesystem::remove(tp.program.PathOf("qmr/terzo.cna"));
        std::filesystem::remove(tp.program.PathOf("qmr/terzo.sse"));
        for (stopAt = 1; stopAt <= whole; ++stopAt) {
            ASSERT_EQ(run().failure, Failure::Cancelled) << "stopped at call " << stopAt << " of " << whole;
            // Equal counts mean that nothing was asked again after the first false answer.
            ASSERT_EQ(calls, stopAt) << "the run went on after its stop";
            ASSERT_EQ(qmrFiles(), before) << "stopped at call " << stopAt << " of " << whole;
        }
    }
    // The statistics stop at each of theirs too.
    Lines s1 = RandomSystem(rng, n, 400, 200), s2 = RandomSystem(rng, n, 2500, 900);
    StatisticsInput in{n, false, 0, 1, 400, 1, 2500};
    int calls = 0, stopAt = 0;
    const auto answer = [&] { return ++calls != stopAt; };
    const auto stats = [&] { return ComputeStatistics(in, Views(s1), Views(s2), [&](int64_t, int64_t) { return answer(); }, answer); };
    ASSERT_FALSE(stats().cancelled);
    const int whole = calls;
    ASSERT_GE(whole, 24);  // 2,500 columns of system 2: a figure every 101
    for (stopAt = 1; stopAt <= whole; ++stopAt) {
        // ComputeStatistics is called straight from the loop, so the counter must be set back
        // here; in the operator loop the run lambda does it.
        calls = 0;
        ASSERT_TRUE(stats().cancelled) << stopAt;
        ASSERT_EQ(calls, stopAt);
    }
}

// The lookups, the comparison filter and the statistics spread over the cores give what one core
// gives, whether the rounds take whole rows or cut a few rows into pieces (a small system against
// a large one).
TEST(ComparisonRuns, EveryCoreCountGivesTheOneCoreResult) {
    std::mt19937 rng(17);
    const int n = 14;
    // Drawn from 100,000 columns of 14 signs, the large system seldom holds a given column, so the
    // copies placed below are nearly the only full matches.
    Lines big = RandomSystem(rng, n, 12000, 100000, true);
    const Lines other = RandomSystem(rng, n, 600, 400, true), few = RandomSystem(rng, n, 3, 3);
    // The few columns stand early in the large system, once: only the first piece of a row finds
    // them, so that the pieces' parts must be joined to give the whole.
    std::copy(few.begin(), few.end(), big.begin() + 10);
    for (int threads : {2, 8}) {
        SCOPED_TRACE(threads);
        for (Operator op : {Operator::Or, Operator::Xor, Operator::And, Operator::Sottrazione, Operator::EliminaUguali}) {
            Parameters one = Params(op, n), many = Params(op, n);
            one.threads = 1;
            many.threads = threads;
            const auto a = Apply(one, Views(big), int64_t(big.size()), Views(other), int64_t(other.size()));
            const auto b = Apply(many, Views(big), int64_t(big.size()), Views(other), int64_t(other.size()));
            ASSERT_EQ(Texts(a), Texts(b)) << kOperatorNames[int(op)];
            ASSERT_EQ(a.eliminated, b.eliminated);
        }
        // Each part a piece gives, met only where the copies of the few columns stand: both marks
        // by one column, each mark apart, a mark alone, a score "And" refuses, a least count.
        struct Round {
            std::vector<int> equal, runs;
            int equalLogic, runLogic, combined;
            int64_t least;
        };
        // A line of the few meets its copy with 14 equal signs in one run of 14. Marks on 14 and
        // the least count of 1 therefore keep it, while the two rounds that mark 0 to 13 under
        // "And" drop it because of that one pair.
        const Round rounds[] = {{{n}, {n}, 1, 1, 0, 0},          {{n}, {n}, 1, 1, 1, 0},         {{}, {n}, 1, 1, 0, 0},
                                {{n}, {}, 1, 1, 0, 0},           {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {}, 0, 0, 0, 0},
                                {{}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 1, 0, 0, 0}, {{}, {}, 1, 0, 0, 1}};
        for (std::size_t round = 0; round < std::size(rounds); ++round) {
            const Round& r = rounds[round];
            FilterCriteria f = DefaultCriteria(n, int64_t(big.size()));
            for (int v : r.equal) f.MarkedEqualSigns[v] = 1;
            for (int v : r.runs) f.MarkedRunLengths[v] = 1;
            f.EqualSignsLogic = r.equalLogic;
            f.ConsecutiveLogic = r.runLogic;
            f.CombinedLogic = r.combined;
            f.Minimum[n] = r.least;
            for (const Lines* first : {&few, &other}) {
                // The second set is copied before the filter and the thread count are given, so
                // the two differ in the number of threads alone.
                Parameters one = Params(Operator::Confronta, n), many = one;
                one.filter = many.filter = f;
                one.threads = 1;
                many.threads = threads;
                const auto a = Apply(one, Views(*first), int64_t(first->size()), Views(big), int64_t(big.size()));
                const auto b = Apply(many, Views(*first), int64_t(first->size()), Views(big), int64_t(big.size()));
                ASSERT_EQ(Texts(a), Texts(b)) << round;
                ASSERT_EQ(a.eliminated, b.eliminated);
                // Only the few go through the literal loop: 3 lines against 12,000 are 36,000
                // pairs a round, while the 600 would make 7,200,000.
                if (first == &few) { ASSERT_EQ(Texts(a), LiteralFilter(n, f, few, big)) << round; }
            }
        }
        // Six columns of system 2 against the large system: enough pairs to go to the cores.
        for (int filter : {0, 9}) {
            StatisticsInput in{n, filter != 0, filter, 1, int64_t(big.size()), 2, 7};
            in.threads = 1;
            const auto a = ComputeStatistics(in, Views(big), Views(other));
            in.threads = threads;
            const auto b = ComputeStatistics(in, Views(big), Views(other));
            const auto literal = LiteralStatistics(in, big, other);
            for (int v = 0; v <= n; ++v) {
                // The one-core result is held to the literal loop and the other to the one-core
                // result, so a mismatch tells whether the count itself or its split over the cores
                // is wrong.
                ASSERT_EQ(a.rows[v].count, literal.rows[v].count) << filter << " " << v;
                ASSERT_EQ(b.rows[v].count, a.rows[v].count) << filter << " " << v;
                ASSERT_EQ(b.rows[v].delay, a.rows[v].delay);
                ASSERT_EQ(b.rows[v].longestDelay, a.rows[v].longestDelay);
            }
        }
    }
}

}  // namespace
