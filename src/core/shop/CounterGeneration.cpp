/*
 * Draws random forecasts weighted by the limits B1 and B2 of each match, keeps those the filter
 * columns accept and turns them into single slips, reduced systems or integral systems. Each run
 * calls DrawFilteredForecast, which repeats Attempt until Accepted agrees or the rejections run
 * out. Reduced and integral runs take their doubles and triples from a Stepper, single slips from
 * the setting of each slip column. MakeEntries then numbers the systems of the finished
 * RunOutcome. CompleteAcceptedPresences belongs before a run, since a filter column without an
 * accepted count rejects every draw.
 */
#include "core/shop/CounterGeneration.h"

#include <algorithm>

#include "core/engine/ReducedCatalogue.h"
#include "core/shop/SplitExpansion.h"

namespace core::StampaSingola {
namespace {

bool Accepted(const DrawPlan& plan, const SlipColumn& forecast) {
    const auto counts = CountPresences(plan, forecast);
    for (int c = 0; c < kFilterColumns; ++c)
        if (plan.Accepted[static_cast<std::size_t>(counts[c])][static_cast<std::size_t>(c)] != 1) return false;
    return true;
}

// One attempt; nullopt when the doubles cannot be placed (every free match draws "2" with no room
// for another sign), which counts as a rejection instead of drawing for ever.
[[nodiscard]] std::optional<SlipColumn> Attempt(const DrawPlan& plan, int doubles, int triples, SpemiRid2::UniformSource& random) {
    const int n = plan.MatchCount;
    std::array<uint8_t, 14> base{}, added{}, triple{};
    for (int m = 0; m < n; ++m) {
        // B1 and B2 are cumulative limits on a draw from 1 to 100: with B1 at 50 and B2 at 80, up
        // to 50 gives code 1, 51 to 80 code 2 and the rest code 4.
        const int r = random.Draw(100);
        base[m] = r <= plan.B1[m] ? 1 : r <= plan.B2[m] ? 2 : 4;
    }
    for (int k = 0; k < doubles; ++k) {
        bool placed = false;
        // A match of base "2" takes a double only with B2 above 0; without such a free match no
        // draw can ever place this double.
        bool possible = false;
        for (int m = 0; m < n; ++m)
            if (added[m] == 0 && (base[m] != 4 || plan.B2[m] > 0)) possible = true;
        if (!possible) return std::nullopt;
        // A try is lost when the match already has a double or, for base 4, when the draw lands on
        // 4 again; the cap ends the search when such losses go on.
        for (int tries = 0; tries < 100'000 && !placed; ++tries) {
            const int m = random.Draw(n) - 1;
            const int r = random.Draw(100);
            if (added[m] != 0) continue;
            // The share of the base sign falls to another sign, so the two always differ: with
            // base 1, B1 at 50 and B2 at 80, a draw up to 80 adds 2 and a higher one adds 4.
            if (base[m] == 1) added[m] = r <= plan.B2[m] ? 2 : 4;
            else if (base[m] == 2) added[m] = r <= plan.B1[m] ? 1 : 4;
            else if (r <= plan.B1[m]) added[m] = 1;
            else if (r <= plan.B2[m]) added[m] = 2;
            else continue;
            placed = true;
        }
        if (!placed) return std::nullopt;
    }
    for (int k = 0; k < triples; ++k) {
        int free = 0;
        for (int m = 0; m < n; ++m) free += added[m] == 0 && triple[m] == 0;
        // The loop below has no cap and ends only because this check leaves at least one match
        // free.
        if (free == 0) return std::nullopt;
        for (;;) {
            const int m = random.Draw(n) - 1;
            if (added[m] == 0 && triple[m] == 0) {
                triple[m] = 7;
                break;
            }
        }
    }
    SlipColumn codes{};
    // Base and added sign are different bits, so their sum is the code of the double: 1 + 4 gives
    // 5. A triple replaces the base with 7.
    for (int m = 0; m < n; ++m) codes[m] = triple[m] ? 7 : static_cast<uint8_t>(base[m] + added[m]);
    return codes;
}

}  // namespace

std::vector<int> CompleteAcceptedPresences(DrawPlan& plan) {
    std::vector<int> completed;
    for (int c = 0; c < kFilterColumns; ++c) {
        bool any = false;
        for (int k = 0; k <= plan.MatchCount; ++k) any = any || plan.Accepted[k][c] > 0;
        if (!any) {
            plan.Accepted[0][c] = 1;
            completed.push_back(c);
        }
    }
    return completed;
}

std::array<int, kFilterColumns> CountPresences(const DrawPlan& plan, const SlipColumn& forecast) {
    std::array<int, kFilterColumns> counts{};
    for (int c = 0; c < kFilterColumns; ++c)
        for (int m = 0; m < plan.MatchCount; ++m) {
            const uint8_t code = forecast[m], cell = plan.Filter[c][m];
            // Every sign of the forecast must be in the cell: code 3 counts against cell 7 but not
            // against cell 1. Code 0 is ruled out first because it would match any cell.
            if (code != 0 && (code & cell) == code) ++counts[c];
        }
    return counts;
}

std::optional<SlipColumn> DrawFilteredForecast(const DrawPlan& plan, int doubles, int triples, SpemiRid2::UniformSource& random,
                                               int& rejections) {
    if (doubles < 0 || triples < 0 || doubles + triples > plan.MatchCount) return std::nullopt;
    for (;;) {
        const auto drawn = Attempt(plan, doubles, triples, random);
        if (drawn && Accepted(plan, *drawn)) {
            rejections = 0;
            return drawn;
        }
        // A failed Attempt and a forecast the filter refuses count alike. Both this exit and the
        // accepted one set the count back to 0, so the next draw starts with the full allowance.
        if (++rejections > kMaxRejections) {
            rejections = 0;
            return std::nullopt;
        }
    }
}

bool HasUsableCombination(const Box& box, int lowest, int matchCount) {
    for (int d = box.MinD; d <= box.MaxD; ++d)
        for (int t = box.MinT; t <= box.MaxT; ++t)
            if (d + t >= lowest && d + t <= matchCount) return true;
    return false;
}

std::optional<std::pair<int, int>> Stepper::Next() {
    // Without this check the loop below would never end on a box where no sum fits.
    if (!HasUsableCombination(box_, lowest_, matchCount_)) return std::nullopt;
    for (;;) {
        // A negative d_ marks a stepper that has not started. With doubles 0 to 1, triples 2 to 3,
        // lowest 3 and 14 matches, the calls give (0,3), (1,2), (1,3) and then (0,3) again; (0,2)
        // is skipped.
        if (d_ < 0) {
            d_ = box_.MinD;
            t_ = box_.MinT;
        } else if (++t_ > box_.MaxT) {
            t_ = box_.MinT;
            if (++d_ > box_.MaxD) d_ = box_.MinD;
        }
        if (d_ + t_ >= lowest_ && d_ + t_ <= matchCount_) return std::pair{d_, t_};
    }
}

long long ColumnsOf(int doubles, int triples) {
    long long n = 1;
    for (int i = 0; i < doubles; ++i) n *= 2;
    for (int i = 0; i < triples; ++i) n *= 3;
    return n;
}

std::pair<int, int> CorrectSlipColumn(int d, int t, bool movedTriples, int limit) {
    int& moved = movedTriples ? t : d;
    int& other = movedTriples ? d : t;
    // With limit 9, (7,5) after a move of the doubles becomes (7,4), still 11 in all, while (12,0)
    // steps back to (9,0).
    if (d + t <= limit) return {d, t};
    // The other bar's own correction is held back while it gives way, so it gives one step only;
    // the moved bar stepping back checks again at every step, so it steps until the pair fits.
    if (other > 0) --other;
    else
        while (moved > 0 && d + t > limit) --moved;
    return {d, t};
}

int SlipColumnsShown(int columnsPerSlip) { return std::clamp(columnsPerSlip, 1, kSlipColumnFrames); }

long long SlipColumnTotal(const RunInput& in) {
    long long total = 0;
    // A played column without doubles or triples still adds 1. Two doubles in column 1 and one
    // triple in column 3, with the others off, give 4 + 3 = 7.
    for (int j = 0; j < SlipColumnsShown(in.ColumnsPerSlip); ++j) {
        const auto& col = in.SlipColumns[j];
        if (j == 0 || col.On) total += ColumnsOf(col.Doubles, col.Triples);
    }
    return total;
}

std::string PronoLine(const SlipColumn& forecast) {
    std::string line(14, '0');
    for (int m = 0; m < 14; ++m) line[m] = static_cast<char>('0' + std::min<int>(forecast[m], 7));
    return line;
}

RunOutcome GenerateSingleSlips(const RunInput& in, SpemiRid2::UniformSource& random) {
    RunOutcome out;
    out.Kind = std::string(kSingleKind);
    out.SlipColumnTotal = SlipColumnTotal(in);
    const int columns = SlipColumnsShown(in.ColumnsPerSlip);
    int rejections = 0;
    for (int n = 0; n < std::clamp(in.Systems, 0, kMaxSystems); ++n) {
        GeneratedSystem slip;
        slip.SlipColumns.assign(static_cast<std::size_t>(columns), SlipColumn{});
        std::string last;
        for (int j = 0; j < columns; ++j) {
            const auto& col = in.SlipColumns[j];
            if (j == 0 || col.On) {
                const auto drawn = DrawFilteredForecast(in.Plan, col.Doubles, col.Triples, random, rejections);
                // One failed draw discards the slips already made, so the caller gets either the
                // whole run or an outcome with Exhausted set and no systems.
                if (!drawn) {
                    RunOutcome failed;
                    failed.Kind = out.Kind;
                    failed.Exhausted = true;
                    return failed;
                }
                slip.SlipColumns[j] = *drawn;
                last = PronoLine(*drawn);
            }
            // A column not played repeats the line of the last played one, so the lines keep their places.
            out.Prono.push_back(last);
        }
        slip.Forecast = slip.SlipColumns[0];
        out.Systems.push_back(std::move(slip));
    }
    return out;
}

RunOutcome GenerateReducedSystems(const RunInput& in, SpemiRid2::UniformSource& random, const StopCheck& stop) {
    RunOutcome out;
    out.Kind = std::string(kReducedKind);
    Stepper stepper(in.Range, 3, in.Plan.MatchCount);
    int rejections = 0;
    // `n` counts combinations tried, not systems made: a failed draw or a missing system uses up
    // its turn, so fewer systems than asked may come out.
    for (int n = 0; n < std::clamp(in.Systems, 0, kMaxSystems); ++n) {
        const auto combo = stepper.Next();
        if (!combo) break;
        const auto [d, t] = *combo;
        const auto drawn = DrawFilteredForecast(in.Plan, d, t, random, rejections);
        if (!drawn) continue;
        ReadyReducedSystem ready;
        // The lookup takes triples before doubles. A pair outside 14 doubles or 8 triples is not
        // looked up and is listed as missing.
        const int columns = d <= 14 && t <= 8 ? Multiuso::FindAndLoadReducedSystem(in.ProgramFolder, in.ShopGuarantee, t, d, ready) : 0;
        if (columns <= 0) {
            // A system without its ready-made file is not a generated system.
            if (std::find(out.MissingSystems.begin(), out.MissingSystems.end(), *combo) == out.MissingSystems.end())
                out.MissingSystems.push_back(*combo);
            continue;
        }
        GeneratedSystem s;
        s.Forecast = *drawn;
        s.Doubles = d;
        s.Triples = t;
        s.Rows.reserve(static_cast<std::size_t>(columns));
        for (int r = 1; r <= columns; ++r) {
            const auto cells = SpemiRid2::LayReducedColumn(*drawn, in.Plan.MatchCount, ready, r);
            ReducedRow row{};
            std::copy(cells.begin(), cells.end(), row.begin());
            s.Rows.push_back(row);
        }
        out.Prono.push_back(PronoLine(*drawn));
        out.Systems.push_back(std::move(s));
        if (stop && stop()) {
            out.Stopped = true;
            break;
        }
    }
    return out;
}

RunOutcome GenerateIntegralSystems(const RunInput& in, SpemiRid2::UniformSource& random, const StopCheck& stop) {
    RunOutcome out;
    out.Kind = std::string(kIntegralKind);
    // The lowest sum is 1 here and 3 in the reduced run, so a forecast of single signs alone is
    // not made.
    Stepper stepper(in.Range, 1, in.Plan.MatchCount);
    int rejections = 0;
    for (int n = 0; n < std::clamp(in.Systems, 0, kMaxSystems); ++n) {
        const auto combo = stepper.Next();
        if (!combo) break;
        const auto drawn = DrawFilteredForecast(in.Plan, combo->first, combo->second, random, rejections);
        if (drawn) {
            GeneratedSystem s;
            s.Forecast = *drawn;
            s.Doubles = combo->first;
            s.Triples = combo->second;
            out.Prono.push_back(PronoLine(*drawn));
            out.Systems.push_back(std::move(s));
        }
        if (stop && stop()) {
            out.Stopped = true;
            break;
        }
    }
    return out;
}

std::vector<WrittenEntry> MakeEntries(const GenerationSettings& s, const RunOutcome& run, long long firstNumber) {
    std::vector<WrittenEntry> entries;
    long long number = firstNumber;
    for (const auto& sys : run.Systems) {
        if (run.Kind == kReducedKind) {
            entries.push_back(ReducedEntry(s, sys.Doubles, sys.Triples, sys.Rows,
                                           ForecastDigits(sys.Forecast, 14), number++));
        } else if (run.Kind == kIntegralKind) {
            // The total passed is 0 because ColumnsEntry works out the columns of an integral
            // system from its signs; a single slip must bring the total over all its slip columns.
            entries.push_back(ColumnsEntry(s, kIntegralKind, std::span(&sys.Forecast, 1), 0, number++));
        } else {
            entries.push_back(ColumnsEntry(s, kSingleKind, sys.SlipColumns, run.SlipColumnTotal, number++));
        }
    }
    return entries;
}

}  // namespace core::StampaSingola
