// Run preparation of the expansion and the column tests both walks share.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "core/engine/RunErrors.h"
#include "core/app/Files.h"
#include "core/app/PicchettoRanks.h"
#include "core/app/Text.h"
#include "core/engine/Evaluators.h"
#include "core/engine/Expansion.h"
#include "core/engine/WholeColumn.h"

namespace core {
namespace {

// Indexes with an int. The cast checks nothing: a negative i turns into a huge index, so callers
// must keep i inside the table themselves.
template <class A>
auto& At(A& a, int i) { return a[static_cast<std::size_t>(i)]; }

// Exactly 1 switches a condition on; any other value, non-zero ones included, leaves it off.
bool Active(const CurrentSystem& s, int kind) { return At(s.ConditionActive, kind) == 1; }

// The cell of a measure; one past the ends of its table (an order sum above 500, a picchetto sum
// above 1400) ends the run, where the forecast reads it as a rejected value.
template <class Cells>
int32_t CellInTable(const ExpansionInputs& in, const Cells& cells, long long value) {
    // The size is an exclusive bound: a table of 501 cells answers the sums 0 to 500, and 501 is
    // already past its end.
    if (value < 0 || value >= static_cast<long long>(cells.size())) EndRunOnUnjudgeable(in);
    return engine::CellOf(cells, value);
}

// A rank file larger than any rank file is refused as its other readers refuse it, before a byte
// is read: the run then ends as without the file.
std::string ReadRankFile(const std::filesystem::path& path) {
    auto text = files::ReadText(path, files::ReadBounds::RankFile);
    if (!text) throw RunFailure(RunError::FileNotFound);
    // The string sits inside text, so a plain return would copy the whole file content; the move
    // hands it over instead.
    return std::move(*text);
}

}  // namespace

// Gathers what differs between match counts, so that the rank-file reader and the Futuro tests
// look at settings and not at n. The group lengths are powers of three, one code for each
// combination of signs: a group of 4 matches has 3 * 3 * 3 * 3 = 81.
ExpansionWorkerSettings ExpansionWorkerSettingsFor(int n) {
    ExpansionWorkerSettings s;
    s.MatchCount = n;
    char name[16];
    // The number is padded to two digits: 9 gives "SviluppoS09", 11 characters and a terminator,
    // which fits the 16 bytes.
    std::snprintf(name, sizeof name, "SviluppoS%02d", n);
    // 13 matches has its own spelling with a small s; the other counts take the formatted name.
    s.Name = n == 13 ? "Sviluppos13" : name;
    // The smaller workers go on after a sign ranking that ends past match 1; the larger stop.
    s.AcceptsShortSignRanking = n <= 7;
    // The rank-file writer puts the three triple lists in every file; 11 and 9 matches never read them.
    s.FuturoTripleLists = (n == 11 || n == 9) ? 0 : 3;
    // The last Futuro group is the block the rank file writes after the three terzine.
    s.FuturoFourthLength = n == 14 ? 243 : n == 13 || n == 10 ? 81 : n == 12 ? 27 : 0;
    // Start and length belong together: at 10 matches the 81 codes cover matches 7 to 10, at 13
    // matches they cover 10 to 13. Where the length is 0 no list is filled, so the start cannot
    // change a rank.
    s.FuturoFourthStart = n == 10 ? 7 : 10;
    // Where this is set, a ter.ter that ends inside the last group is still accepted; at 14 and 13
    // matches the same ending makes the file Short.
    s.FuturoFourthOptional = n == 12 || n == 10;
    s.ErrorLine2 = n <= 7 ? "mandare un E-Mail a  l'assistenza del programma" : "segnalare l'errore all'assistenza del programma";
    return s;
}

// Reads ter.ter, terf3.ter and terf4.ter in turn, filling out as it goes. A missing file or a
// damaged number throws, a file that ends too early gives Short. In both cases out keeps whatever
// was read up to then, so its content counts only after Ok.
RankFileRead ReadExpansionRankFiles(const std::filesystem::path& dataFolder, const ExpansionWorkerSettings& settings,
                                    ExpansionRankFiles& out) {
    // The sign order of ter.ter is held in bytes: a larger number there is a damaged file, not a
    // value to cut down to its low bits. The combination codes that follow run to 4444.
    // Only the end of a file makes it short; a damaged number ends the run.
    long long most = 255;
    // Holds most by reference: raising the limit further down changes what later calls accept.
    // Returns false just for the end of the file, which lets each call site decide whether that
    // ending is tolerable.
    auto next = [&most](text::Reader& r, auto& target) {
        long long v = 0;
        switch (ReadRankNumber(r, most, v)) {
            case RankNumberRead::End: return false;
            case RankNumberRead::NotANumber: throw RunFailure(RunError::TypeMismatch);
            case RankNumberRead::OutOfRange: throw RunFailure(RunError::Overflow);
            case RankNumberRead::Read: break;
        }
        // The limit in force has already been checked, so the sign orders, read under 255, lose
        // nothing when narrowed to a byte.
        target = static_cast<std::remove_reference_t<decltype(target)>>(v);
        return true;
    };
    {
        // The reader only moves forward, so the parts must be taken in the order of the file: 13
        // rows of three signs first, then the Futuro lists.
        text::Reader r(ReadRankFile(dataFolder / "ter.ter"));
        for (int m = 1; m <= 13; ++m)
            for (int j = 0; j < 3; ++j)
                if (!next(r, out.SignOrder[static_cast<std::size_t>(m)][static_cast<std::size_t>(j)])) {
                    // Leaves the whole function, not just this loop: the Futuro lists, terf3.ter
                    // and terf4.ter are not read at all. A file with 21 numbers ends at match 8
                    // and is Ok for a worker of 7 matches, but Short for one of 8.
                    if (settings.AcceptsShortSignRanking && m > 1) return RankFileRead::Ok;
                    return RankFileRead::Short;
                }
        // Must follow the sign loop. Raised earlier, it would let a sign above 255 through to the
        // byte cast; left at 255, it would refuse codes such as 4444.
        most = 99999;
        const int lengths[5] = {0, 27, 27, 27, settings.FuturoFourthLength};
        for (int g = 1; g <= 4; ++g) {
            // Skipping a triple list reads nothing, so its numbers stay ahead of the reader. That
            // does no harm at 11 and 9 matches, because their last group has length 0 and nothing
            // more is taken from the file.
            if (g <= 3 && g > settings.FuturoTripleLists) continue;
            if (lengths[g] == 0) continue;
            auto& list = out.FuturoLists[static_cast<std::size_t>(g)];
            // One cell more than the codes: position i is rank i, counted from 1, and cell 0 stays
            // unused. A list of 27 codes has 28 cells.
            list.assign(static_cast<std::size_t>(lengths[g]) + 1, 0);
            for (int i = 1; i <= lengths[g]; ++i)
                if (!next(r, list[static_cast<std::size_t>(i)])) {
                    // Rank files of 12 and 10 matches written before they carried the last group's
                    // block still serve: that group then takes no part.
                    if (g == 4 && settings.FuturoFourthOptional) {
                        // Drops a partly read block as well. An empty list is the mark by which
                        // RejectedByFuturoAndDistance leaves the group out, whereas a half-filled
                        // one would give false ranks.
                        list.clear();
                        break;
                    }
                    return RankFileRead::Short;
                }
        }
    }
    // At 14 matches a 14th group of each size follows; files written before it was added still
    // serve, and that group then ranks nothing.
    const int groups = settings.MatchCount == paths::kMaxMatchCount ? paths::kMaxMatchCount : 13;
    {
        // 27 numbers for each group: 351 for 13 groups, 378 when the 14th is wanted.
        text::Reader r(ReadRankFile(dataFolder / "terf3.ter"));
        for (int m = 1; m <= groups; ++m)
            for (int j = 1; j <= 27; ++j)
                if (!next(r, out.Triplets[static_cast<std::size_t>(m)][static_cast<std::size_t>(j)])) {
                    if (m <= 13) return RankFileRead::Short;
                    // Wipes the numbers already read into an incomplete 14th group, so that it
                    // ranks nothing instead of ranking by a fragment. As it is the last group,
                    // leaving the inner loop also ends the outer one.
                    out.Triplets[static_cast<std::size_t>(m)].fill(0);
                    break;
                }
    }
    {
        // Same scheme as terf3.ter with 81 numbers for each group, so 13 groups take 1053.
        text::Reader r(ReadRankFile(dataFolder / "terf4.ter"));
        for (int m = 1; m <= groups; ++m)
            for (int j = 1; j <= 81; ++j)
                if (!next(r, out.Quadruplets[static_cast<std::size_t>(m)][static_cast<std::size_t>(j)])) {
                    if (m <= 13) return RankFileRead::Short;
                    out.Quadruplets[static_cast<std::size_t>(m)].fill(0);
                    break;
                }
    }
    return RankFileRead::Ok;
}

// Turns the stored system and the environment into the form the walks read. The steps depend on
// each other: the match count comes first, PrepareRun must run before the link data is filtered,
// and the compile calls at the end use the rank tables, the quadri list and the filtered links.
ExpansionInputs BuildExpansionInputs(const CurrentSystem& s, const ExpansionEnvironment& env) {
    ExpansionInputs in;
    // Only the address is kept, and the tests below read their tables and limits through it. The
    // system must therefore outlive the inputs.
    in.System = &s;
    // The clamped count bounds the loops over matches here, so a stored count out of range cannot
    // lead them past the tables.
    const int n = std::clamp(static_cast<int>(s.MatchCount), paths::kMinMatchCount, paths::kMaxMatchCount);
    in.N = n;
    in.Settings = ExpansionWorkerSettingsFor(n);
    in.Ranks = env.Ranks;
    in.PicchettoRanks = env.PicchettoRanks;
    in.PicchettoValues = env.PicchettoTable.PicchettoValues;
    // The rank file orders matches 1 to 13: a 14th match is ordered from the picchetto by the same
    // rule, so that its base sign counts as a base and not as a surprise.
    for (int m = 14; m <= n; ++m) {
        auto& order = in.Ranks.SignOrder[static_cast<std::size_t>(m)];
        // A first sign of 0 means the match has no order yet; an order that was supplied is kept.
        if (order[0] != 0) continue;
        // The picchetto values count matches from 0 while the sign orders count from 1, hence m -
        // 1 here and m above.
        const auto& p = in.PicchettoValues[static_cast<std::size_t>(m - 1)];
        const auto codes = MovimDeiForm::SignOrder({text::RoundHalfEven(p[0]), text::RoundHalfEven(p[1]), text::RoundHalfEven(p[2])});
        for (std::size_t j = 0; j < 3; ++j) order[j] = static_cast<uint8_t>(codes[j]);
    }
    in.SignDelays = env.SignDelays;
    in.Deviation = env.Deviation;

    // Sign lists in the order 1, X, 2.
    for (int m = 1; m <= n; ++m) {
        // Each row holds the number of signs and then the signs as bits, 1, 2 and 4. Code 5 picks
        // {2, 1, 4}, which gives a count of 2 and the signs 1 and 4. Code 0 and codes outside 0 to
        // 6 fall back to the first row, all three signs.
        static constexpr uint8_t kLists[7][4] = {{3, 1, 2, 4}, {1, 1}, {1, 2}, {1, 4}, {2, 1, 2}, {2, 1, 4}, {2, 2, 4}};
        const int code = static_cast<int>(s.Forecast[static_cast<std::size_t>(m - 1)]);
        const uint8_t* list = kLists[code >= 0 && code <= 6 ? code : 0];
        At(in.SignCount, m) = list[0];
        for (int j = 0; j < list[0]; ++j) At(in.Signs, m)[static_cast<std::size_t>(j)] = list[j + 1];
    }

    // Equal-points range.
    auto limited = [&s](int v) {
        // A number of points is limited as soon as one table departs from its neutral value: 0 in
        // tables 1 and 3, kNoEqualPointsMaximum in tables 2 and 4.
        return At(s.EqualPointsTable1, v) > 0 || At(s.EqualPointsTable2, v) < limits::kNoEqualPointsMaximum || At(s.EqualPointsTable3, v) > 0 ||
               At(s.EqualPointsTable4, v) < limits::kNoEqualPointsMaximum;
    };
    // Starts past the end, as the last value starts at -1, so that without any limit the range is
    // empty. With limits at 4 and 9 alone it runs from 4 to 9, the unlimited values between them
    // included.
    in.EqualPointsFirst = n + 1;
    for (int v = 0; v <= n; ++v)
        if (limited(v)) { in.EqualPointsFirst = v; break; }
    in.EqualPointsLast = -1;
    for (int v = n; v >= 0; --v)
        if (limited(v)) { in.EqualPointsLast = v; break; }

    // Slot lists, levels, links.
    RunTables t;
    t.MatchCount = n;
    t.ConditionTable = &s.ConditionTable;
    t.ConditionActive = &s.ConditionActive;
    t.ConditionLevels = &s.ConditionLevels;
    // Values outside the table answer 0 instead of being indexed. The accessors below that test
    // their arguments work the same way; those without a test rely on PrepareRun to ask within
    // range.
    t.Sum91Cells = [&s](int v, int k) { return v >= 0 && v <= 107 ? At(At(s.Sum91Cells, v), k) : 0; };
    t.DelayConditionCells = [&s](int k, int d) { return d >= 0 && d <= 140 ? At(At(s.DelayConditionCells, k), d) : 0; };
    t.PicchettoOrderCells = [&s](int v) { return At(s.PicchettoOrderCells, v); };
    t.PicchettoSumTable = [&s](int k, int v) { return At(At(s.PicchettoSumTable, k), v); };
    t.FuturoCells = [&s](int g, int v) {
        // Any group other than 1, 2 and 3 reads the fourth table.
        return g == 1 ? At(s.FuturoCells1, v) : g == 2 ? At(s.FuturoCells2, v) : g == 3 ? At(s.FuturoCells3, v) : At(s.FuturoCells4, v);
    };
    t.FuturoChoice1 = s.FuturoChoice1;
    t.FuturoChoice2 = s.FuturoChoice2;
    t.PairingLimits = [&s](int l, int g) { return static_cast<int32_t>(At(At(s.PairingLimits, l), g)); };
    t.LinkTable = [&s](int slot, int v) { return slot <= 100 && v <= 14 ? At(At(s.LinkTable, slot), v) : 0; };
    t.FilterColumnValueLevels = [&s](int c, int k, int v) {
        // The two tests on c must come before the access: the stored count may exceed the number
        // of tables actually held.
        return c <= s.FilterColumnCount && static_cast<std::size_t>(c) < s.FilterColumnValueLevels.size()
                   ? At(At(s.FilterColumnValueLevels[static_cast<std::size_t>(c)], k), v) : 0;
    };
    t.TeamPointsLevels = [&s](int c) { return At(s.TeamPointsLevels, c); };
    t.PersonalFormulaLevels = [&s](int f, int v) { return At(At(s.PersonalFormulaLevels, f), v); };
    t.LevelSumMatrix = [&s](int l, int r) { return At(At(s.LevelSumMatrix, l), r); };
    t.LinkActive = [&s](int k) { return At(s.LinkActive, k); };
    t.PointFrameActive = [&s](int k) { return At(s.PointFrameActive, k); };
    t.LinkConditions = [&s](int k, int e) { return static_cast<int32_t>(At(At(s.LinkConditions, k), e)); };
    // The counts of active links and point frames come out of this call, and everything down to
    // the wrong-frame limits depends on them.
    in.Prep = PrepareRun(t);
    for (int e = 1; e <= 300; ++e) {
        bool held = false;
        // A condition keeps its link only when one of the active links really lists it. An entry
        // listed in link 5 alone, with 2 links active, gets 0, so ApplyVerdictRule rejects on it
        // at once instead of looking for a link to charge.
        for (int k = 1; k <= in.Prep.ActiveLinkCount && !held; ++k) held = At(At(s.LinkConditions, k), e) > 0;
        At(in.LinkOfCondition, e) = held ? At(s.LinkOfCondition, e) : 0;
    }
    if (in.Prep.ActivePointFrameCount > 0) in.PointFrameOfCondition = s.PointFrameOfCondition;
    in.LinkTotalErrorsMin = s.LinkTotalErrorsMin;
    in.LinkTotalErrorsMax = s.LinkTotalErrorsMax;
    in.WrongLinksMin = s.WrongLinksMin;
    in.WrongLinksMax = s.WrongLinksMax;
    in.WrongPointFramesMin = s.WrongPointFramesMin;
    in.WrongPointFramesMax = s.WrongPointFramesMax;
    // Without active links the error totals stay 0, so a minimum left over in the system, say 1,
    // would make RejectedByLimits refuse all columns. The range 0 to 0 lets them pass.
    if (in.Prep.ActiveLinkCount == 0) in.LinkTotalErrorsMin = in.LinkTotalErrorsMax = in.WrongLinksMin = in.WrongLinksMax = 0;
    if (in.Prep.ActivePointFrameCount == 0) in.WrongPointFramesMin = in.WrongPointFramesMax = 0;

    // Differentiated-run flags.
    for (int k = 0; k < 3; ++k)
        for (int l = 2; l <= 10; ++l)
            for (int r = 1; r <= 10; ++r)
                if (At(At(At(s.DifferentiatedRunCells, k), l), r) != 0) At(At(in.DifferentiatedRunFlags, k), l) = 1;

    // Filter-column match lists and test modes.
    const int filters = std::clamp(static_cast<int>(s.FilterColumnCount), 0, limits::kMaxFilterColumns);
    // One entry more than the filters, because filter columns are numbered from 1.
    in.FilterColumnMatches.assign(static_cast<std::size_t>(filters) + 1, {});
    in.FilterTestMode.assign(static_cast<std::size_t>(filters) + 1, 0);
    for (int c = 1; c <= filters && static_cast<std::size_t>(c) < s.FilterColumns.size(); ++c) {
        auto& list = At(in.FilterColumnMatches, c);
        // Cell 0 is the length and grows before it is used as the index: a filter on matches 2, 5
        // and 9 gives {3, 2, 5, 9}.
        for (int m = 1; m <= n; ++m)
            if (At(At(s.FilterColumns, c), m) != 0) list[++list[0]] = static_cast<uint8_t>(m);
        uint8_t mode = 0;
        for (int v = 0; v <= n; ++v)
            if (At(At(s.FilterColumnPointsAccepted, c), v) != 0) mode = 1;
        for (int v = 0; v <= n; ++v)
            if (At(At(s.FilterColumnRunsAccepted, c), v) != 0) { mode = mode == 1 ? 3 : 2; break; }
        // The mode adds 1 for a points test and 2 for a runs test: 3 asks for both, 0 for neither.
        At(in.FilterTestMode, c) = mode;
    }

    // Column distance: GuaranteePoints above MatchCount + 6 names the distance.
    int32_t difference = s.ColumnDifference;
    // With 13 matches the threshold is 19, so GuaranteePoints of 22 gives a distance of 3 and
    // replaces ColumnDifference.
    if (s.GuaranteePoints > s.MatchCount + 6) difference = s.GuaranteePoints - (s.MatchCount + 6);
    // A distance of 3 over 13 matches leaves 10. Distances outside 1 to n switch the allowance to
    // 0.
    in.Allowance = difference >= 1 && difference <= n ? n - difference : 0;

    // The list is needed by CompileQuadri on the next line, and the formulas need the links as
    // filtered above, so these calls cannot move up freely.
    in.Quadri = BuildQuadriList(s);
    in.Quadro = CompileQuadri(s, in.Quadri);
    in.Formulas = CompilePersonalFormulas(s, in.Prep.ActiveLinkCount, in.LinkOfCondition);
    in.Matrices = CompileMatrices(s);
    in.RankGroups = CompileRankGroups(s, in.Ranks.Triplets, in.Ranks.Quadruplets);
    in.Futuro = CompileFuturo(s);
    in.Pairings = CompilePairings(s);
    in.Top = CompileTopFivePlusFive(s);
    return in;
}

// Counts the matches on which two packed columns play the same sign, two bits to a match. The XOR
// leaves a non-zero pair where they differ, and folding the high bit onto the low one makes each
// such pair count once. For n = 3, 000110 and 001110 differ in the middle pair only, which gives 3
// - 1 = 2.
int PackedAgreement(uint32_t a, uint32_t b, int n) {
    const uint32_t x = a ^ b;
    // From 16 matches on the whole word is used, since shifting a 32-bit value by 32 is undefined.
    const uint32_t differing = (x | (x >> 1)) & 0x55555555u & ((n >= 16 ? 0xFFFFFFFFu : (1u << (2 * n)) - 1u));
    return n - std::popcount(differing);
}

// Adds one kept column to the totals of the run. The 1 signs have no counter per match, as they
// are what remains once the X and 2 signs are taken off.
void AddKeptColumnStatistics(ExpansionOutcome& out, uint32_t packed, int n) {
    int c1 = 0, cX = 0, interruptions = n - 1;
    for (int m = 1; m <= n; ++m) {
        const uint8_t s = UnpackSign(packed, m);
        c1 += s == 1;
        cX += s == 2;
        if (s == 2) ++At(out.XSignCounts, m);
        if (s == 4) ++At(out.TwoSignCounts, m);
        // Starts from the n - 1 borders between matches and takes off those with equal neighbours:
        // 1, 1, X, 2 starts at 3 and ends at 2.
        if (m > 1 && s == UnpackSign(packed, m - 1)) --interruptions;
    }
    ++At(out.InterruptionCounts, std::clamp(interruptions, 0, 14));
    // Two counts name the mix, because the number of 2 signs is n less both.
    ++At(At(out.SignMixCounts, c1), cX);
}

// When the run is allowed to go on, the error is booked on level 40, the highest the tallies hold.
int LevelPastForty(const ExpansionInputs& in) {
    EndRunOnUnjudgeable(in);
    return 40;
}

void EndRunOnUnjudgeable(const ExpansionInputs& in) { EndRunOnUnjudgeable(in.UnjudgeableEndsRun); }

// The common end of the column tests: true rejects the column at once, false lets it go on,
// perhaps with an error booked in t. Cell 1 accepts and cell 2 counts on a level. Any other cell
// is a plain error, which rejects unless active links hold the condition. RejectedByLimits judges
// the booked errors afterwards.
bool ApplyVerdictRule(const ExpansionInputs& in, int32_t cell, int32_t level, int entry, ExpansionTallies& t) {
    if (cell == 1) return false;
    if (cell == 2) {
        // Level 0 is counted too, but RejectedByLimits starts at level 1 and so does not judge it.
        if (level >= 0 && level <= 40) ++At(t.Level, level);
        else EndRunOnUnjudgeable(in);
        return false;
    }
    const CurrentSystem& s = *in.System;
    if (entry <= 0 || entry > 300 || At(in.LinkOfCondition, entry) == 0) return true;
    // A condition may be listed in several links, and one error then counts in each of them.
    for (int k = 1; k <= in.Prep.ActiveLinkCount; ++k)
        if (At(At(s.LinkConditions, k), entry) > 0) ++At(t.Link, k);
    return false;
}

// Runs the tests on team points, sign counts, runs and picchetto sums, and stops at the first that
// rejects. After true, t holds just part of the errors, so it is worth judging only after false.
bool RejectedByColumnFigures(const ExpansionInputs& in, const EvaluatorRegisters& r, ExpansionTallies& t) {
    const CurrentSystem& s = *in.System;
    // Team points.
    if (Active(s, 101))
        for (int p = 1; p <= s.TeamPointsColumnCount && p <= 15; ++p) {
            const int points = CondizioniSvil::TeamPointsScore(r, At(s.TeamPointsMarks, p));
            // Team columns use their own block of conditions: column 3 books as entry 153.
            if (ApplyVerdictRule(in, engine::CellOf(At(s.TeamPointsAccepted, p), points), At(s.TeamPointsLevels, p), 150 + p, t)) return true;
        }
    const auto& flags = in.Prep.WholeConditionFlags;
    const bool wantsFigures = (Active(s, 116) && flags[0]) || Active(s, 102) || Active(s, 103) || Active(s, 104) || Active(s, 105) ||
                              (Active(s, 107) && flags[1]) || (Active(s, 108) && flags[2]) || (Active(s, 109) && flags[3]) ||
                              (Active(s, 110) && flags[4]);
    // The sign figures and picchetto sums are measured only if some active condition reads them.
    if (!wantsFigures) return false;
    // Column figures.
    const CondizioniSvil::SignFigures figures = CondizioniSvil::ColumnSignFigures(r);
    const auto& count = figures.Count;
    const auto& longest = figures.LongestRun;
    const PicchettoColumnSums picchetto = MeasurePicchettoSums(in, r);
    const long long order = picchetto.Order;
    if (Active(s, 116) && flags[0] &&
        ApplyVerdictRule(in, CellInTable(in, s.PicchettoOrderCells, order), At(s.ConditionLevels, 116), 116, t))
        return true;
    if (Active(s, 102))
        for (int i = 1; i <= s.ExcludedFormulaCount && static_cast<std::size_t>(i) < s.ExcludedFormulas.size(); ++i) {
            const auto& f = s.ExcludedFormulas[static_cast<std::size_t>(i)];
            // The formula names the number of 1 and X signs; the number of 2 signs follows from
            // the match count.
            if (f[1] != count[0] || f[2] != count[1]) continue;
            // A recoverable formula does not end the loop, so several that fit the column count
            // once each. An excluding one passes cell 0 and then stops, so that it is charged to
            // the links a single time.
            if (f[0] == 2) ++At(t.Level, RecoveryLevel(in, At(s.ConditionLevels, 102)));
            else if (f[0] == 1) {
                if (ApplyVerdictRule(in, 0, 0, 102, t)) return true;
                break;
            }
        }
    for (int k = 0; k < 3; ++k) {
        const int c = count[static_cast<std::size_t>(k)];
        if (!Active(s, 103 + k) || c > 10 || !At(At(in.DifferentiatedRunFlags, k), c)) continue;
        const int r = std::min(longest[static_cast<std::size_t>(k)], 10);
        // Four 1 signs with a longest run of 2 read row 4, cell 2 of the first table, under
        // condition 103.
        if (ApplyVerdictRule(in, At(At(At(s.DifferentiatedRunCells, k), c), r), At(s.ConditionLevels, 103 + k), 103 + k, t)) return true;
    }
    // Sums 1 to 3 go with conditions 107 to 109, and the total in place 4 with 110.
    for (int k = 1; k <= 4; ++k)
        if (Active(s, 106 + k) && flags[static_cast<std::size_t>(k)] &&
            ApplyVerdictRule(in, CellInTable(in, At(s.PicchettoSumTable, k), At(picchetto.Sums, k)), At(s.ConditionLevels, 106 + k), 106 + k, t))
            return true;
    return false;
}

namespace {
// Gives the place of the first equal code, starting from 1 because cell 0 is filler. An empty list
// ranks 0.
int FuturoRank(const std::vector<int32_t>& list, int32_t code) {
    for (std::size_t i = 1; i < list.size(); ++i)
        if (list[i] == code) return static_cast<int>(i);
    return 0;  // a code the list does not hold ranks 0
}
}  // namespace

// Walks only the matches the filter uses, so an unused one neither scores nor breaks a run. Hits
// on matches 1, 2 and 6 with a miss on 4 give 3 points and a longest run of 2. A filter number out
// of range scores 0.
FilterColumnScore ScoreFilterColumn(const ExpansionInputs& in, const EvaluatorRegisters& r, int c) {
    FilterColumnScore score;
    if (c < 1 || c >= static_cast<int>(in.FilterColumnMatches.size()) || static_cast<std::size_t>(c) >= in.System->FilterColumns.size())
        return score;
    const auto& list = At(in.FilterColumnMatches, c);
    int run = 0;
    for (int k = 1; k <= list[0] && k <= 14; ++k) {
        const int m = list[static_cast<std::size_t>(k)];
        const int code = At(At(in.System->FilterColumns, c), m);
        const int32_t sign = At(r.ColumnSingles, m);
        const bool hit = code == 7 || (sign == 1 && (code == 1 || code == 4 || code == 5)) ||
                         (sign == 2 && (code == 2 || code == 4 || code == 6)) ||
                         (sign != 1 && sign != 2 && (code == 3 || code == 5 || code == 6));
        if (hit) {
            ++score.Points;
            score.LongestRun = std::max(score.LongestRun, ++run);
        } else {
            run = 0;
        }
    }
    return score;
}

// Adds up, match by match, the deviation of the sign played and lets PicchettoDistanceBand set the
// sum against the total. Signs 1, X and 2 read rows 1, 2 and 3; anything else reads row 0.
int32_t PicchettoDistanceBandOf(const ExpansionInputs& in, const EvaluatorRegisters& r) {
    long long sum = 0;
    for (int m = 1; m <= in.N; ++m) {
        const int32_t sign = At(r.ColumnSingles, m);
        const int k = sign == 1 ? 1 : sign == 2 ? 2 : sign == 4 ? 3 : 0;
        sum += At(At(in.Deviation.PicchettoDeviations, k), m);
    }
    return Multiuso::PicchettoDistanceBand(sum, in.Deviation.PicchettoDeviationTotal);
}

int32_t FuturoGroupRank(const ExpansionInputs& in, const EvaluatorRegisters& r, int group) {
    if (group < 1 || group > 4) return 0;
    const auto& lists = in.Ranks.FuturoLists;
    // Groups 1 to 3 start at matches 1, 4 and 7, which is 3 * group - 2.
    if (group <= 3) return FuturoRank(lists[static_cast<std::size_t>(group)], At(r.ColumnTriples, 3 * group - 2));
    // The last group: matches 10-14 (243 codes), 10-13 or 7-10 (81), 10-12 (27), as the rank
    // files write it for the match count.
    const int from = in.Settings.FuturoFourthStart;
    const int length = in.Settings.FuturoFourthLength;
    // The length tells how many matches a code spans, and with that which register holds it.
    const int32_t code = length == 243 ? At(r.ColumnQuints, from) : length == 81 ? At(r.ColumnQuads, from) : At(r.ColumnTriples, from);
    return FuturoRank(lists[4], code);
}

// Adds the order ranks of the signs played and splits their picchetto values by the sign's place
// in the match's order: first, second or third.
PicchettoColumnSums MeasurePicchettoSums(const ExpansionInputs& in, const EvaluatorRegisters& r) {
    PicchettoColumnSums out;
    double sums[3] = {0, 0, 0};
    for (int m = 1; m <= in.N; ++m) {
        const int32_t sign = At(r.ColumnSingles, m);
        const int k = sign == 1 ? 0 : sign == 2 ? 1 : sign == 4 ? 2 : -1;
        if (k < 0) continue;
        // The ranks lie in one row, three to a match and counted from 1: X on match 2 is at 3 * 1
        // + 1 + 1 = 5.
        out.Order += At(in.PicchettoRanks, 3 * (m - 1) + k + 1);
        const double value = in.PicchettoValues[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(k)];
        const auto& rank = At(in.Ranks.SignOrder, m);
        sums[sign == rank[0] ? 0 : sign == rank[1] ? 1 : 2] += value;
    }
    for (int k = 0; k < 3; ++k) out.Sums[static_cast<std::size_t>(k + 1)] = text::RoundHalfEven(sums[k]);
    // The total adds the rounded parts and is not rounded from the raw sum: three parts of 10.4
    // give 30, although 31.2 would round to 31.
    out.Sums[4] = out.Sums[1] + out.Sums[2] + out.Sums[3];
    return out;
}

// Tests the Futuro ranks, their total and the picchetto distance, with the same contract as
// RejectedByColumnFigures: true at the first rejection, otherwise errors booked in t.
bool RejectedByFuturoAndDistance(const ExpansionInputs& in, const EvaluatorRegisters& r, ExpansionTallies& t) {
    const CurrentSystem& s = *in.System;
    const auto& flags = in.Prep.WholeConditionFlags;
    const auto& lists = in.Ranks.FuturoLists;
    auto rankOf = [&](int g) { return FuturoGroupRank(in, r, g); };
    for (int g = 1; g <= 4; ++g) {
        if (!Active(s, 110 + g) || !flags[static_cast<std::size_t>(4 + g)] || lists[static_cast<std::size_t>(g)].empty()) continue;
        const int rank = rankOf(g);
        const int32_t cell = g == 1 ? At(s.FuturoCells1, rank) : g == 2 ? At(s.FuturoCells2, rank) : g == 3 ? At(s.FuturoCells3, rank)
                                                                                                       : At(s.FuturoCells4, rank);
        if (ApplyVerdictRule(in, cell, At(s.ConditionLevels, 110 + g), 110 + g, t)) return true;
    }
    if (Active(s, 115) && flags[9]) {
        int total = 0;
        for (int g = 1; g <= 4; ++g)
            if (!lists[static_cast<std::size_t>(g)].empty()) total += rankOf(g);
        // A total outside the two bounds is a plain error. Groups without a list add nothing, and
        // neither does a code its list does not hold.
        if ((total < s.FuturoChoice1 || total > s.FuturoChoice2) && ApplyVerdictRule(in, 0, 0, 115, t)) return true;
    }
    if (Active(s, 148)) {
        // With a scale of 0 every deviation is 0 too: the band is 0 / 0.
        if (in.UnjudgeableEndsRun && in.Deviation.PicchettoDeviationTotal <= 0) throw RunFailure(RunError::Overflow);
        const int32_t band = PicchettoDistanceBandOf(in, r);
        if (ApplyVerdictRule(in, engine::CellOf(s.PicchettoDistanceAccepted, band), At(s.ConditionLevels, 148), 148, t)) return true;
    }
    return false;
}

// Judges the errors booked by the other tests, so it belongs after them. It changes nothing in t.
bool RejectedByLimits(const ExpansionInputs& in, const ExpansionTallies& t) {
    const CurrentSystem& s = *in.System;
    const auto& p = in.Prep;
    // Levels no condition uses are skipped; their count stays 0, and a minimum left on them would
    // otherwise reject.
    for (int l = 1; l <= p.HighestLevelInUse; ++l)
        if (At(p.LevelUseCounts, l) > 0 && (At(t.Level, l) < At(s.LevelMinima, l) || At(t.Level, l) > At(s.LevelMaxima, l))) return true;
    for (int row = 1; row <= p.HighestLevelSumRow; ++row) {
        int32_t sum = 0;
        for (int l = 1; l <= 40; ++l)
            if (At(At(s.LevelSumMatrix, l), row) == 1) sum += At(t.Level, l);
        if (sum < At(s.LevelSumMinima, row) || sum > At(s.LevelSumMaxima, row)) return true;
    }
    int32_t excess = 0, wrong = 0;
    for (int k = 1; k <= p.ActiveLinkCount; ++k) {
        const int32_t e = At(t.Link, k), lo = At(s.LinkErrorLimits[0], k), hi = At(s.LinkErrorLimits[1], k);
        // Two figures are kept: by how much the links miss their ranges and how many miss. With a
        // range of 2 to 4, a link with 1 error and another with 6 give an excess of 1 + 2 = 3 and
        // 2 wrong links.
        if (e < lo) { excess += lo - e; ++wrong; }
        else if (e > hi) { excess += e - hi; ++wrong; }
    }
    if (excess < in.LinkTotalErrorsMin || excess > in.LinkTotalErrorsMax || wrong < in.WrongLinksMin || wrong > in.WrongLinksMax) return true;
    int32_t wrongFrames = 0;
    for (int f = 1; f <= p.ActivePointFrameCount; ++f) {
        const int32_t v = At(t.Frame, f);
        if (v < At(s.PointFrameLimits[0], f) || v > At(s.PointFrameLimits[1], f)) ++wrongFrames;
    }
    return wrongFrames < in.WrongPointFramesMin || wrongFrames > in.WrongPointFramesMax;
}

}  // namespace core
