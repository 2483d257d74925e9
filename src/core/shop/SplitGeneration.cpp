/*
 * Splits a forecast into sistemini by drawing candidates at random and keeping those that differ
 * enough from each other. GenerateSistemini drives the rest: FitBounds adapts the asked counts to
 * the forecast, RefusalOf rejects hopeless input, and each pass draws a batch with DrawCandidate,
 * filters it by overlap and tests it with CoversForecast. Passes run from the strictest overlap
 * limit to the loosest and end at the first set that covers the forecast. The random source starts
 * from one seed and runs on through all passes, so the order and number of draws decide the
 * result.
 */
#include "core/shop/SplitGeneration.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/app/Files.h"
#include "core/app/Text.h"

namespace core::SpemiRid2 {

namespace {

// No draw of a well-formed input comes near this; it only ends a loop that bad luck would not.
constexpr long long kDrawCap = 50'000'000;

// Thrown from inside DrawCandidate's nested loops and caught in GenerateSistemini, which turns it
// into a refusal with a message.
struct DrawCapReached {};

// A cell is a set of sign bits 1, 2 and 4, so the two-sign cells are 3, 5 and 6, and 7 is a
// triple.
bool IsDouble(uint8_t c) { return c == 3 || c == 5 || c == 6; }

// A candidate's cells as 3-bit lanes, match 1 in the lowest lane.
uint64_t PackLanes(const Cells& cells, int matchCount) {
    // Cells 1 and 7 pack to 1 + 7 * 8 = 57. Fourteen matches take 42 bits, so one word compares
    // whole sistemini at once.
    uint64_t v = 0;
    for (int m = 0; m < matchCount; ++m) v |= static_cast<uint64_t>(cells[static_cast<std::size_t>(m)] & 7u) << (3 * m);
    return v;
}

// One bit at the bottom of each match's lane: three matches give 1 + 8 + 64 = 73. It must be built
// for the same match count as the packed cells, or PackedOverlap counts too many or too few lanes.
uint64_t LaneMask(int matchCount) {
    uint64_t mask = 0;
    for (int m = 0; m < matchCount; ++m) mask |= uint64_t{1} << (3 * m);
    return mask;
}

// The lanes that hold something, as the lowest bit of each lane.
inline uint64_t NonZeroLanes(uint64_t v, uint64_t low) { return (v | (v >> 1) | (v >> 2)) & low; }

// Cells 3 and 1 share 1, which equals the second cell, so the match counts. Cells 3 and 5 also
// share 1, but that equals neither, so it does not. An empty cell lies inside any other and counts
// too.
inline int PackedOverlap(uint64_t a, uint64_t b, uint64_t low) {
    const uint64_t both = a & b;
    // A match counts when one cell lies inside the other: a & b equals a or equals b there.
    const uint64_t neither = NonZeroLanes(both ^ a, low) & NonZeroLanes(both ^ b, low);
    return std::popcount(low & ~neither);
}

}  // namespace

// The state must not start at zero: the shifts and exclusive-ors would keep it zero and every draw
// would be the same.
float UniformSource::Next() {
    // xorshift64*: its top 24 bits give every single-precision value of [0, 1) a step of 2^-24.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const uint64_t r = state_ * 2685821657736338717ull;
    // The shift leaves 24 bits, which a float holds exactly, so the largest result is 16777215 /
    // 16777216 and 1 is never returned.
    return static_cast<float>(r >> 40) * (1.0f / 16777216.0f);
}

// Gives a whole number from 1 to n: with n = 3, a value of 0.5 gives floor(1.5) + 1 = 2. An n of
// zero or less gives 1.
int UniformSource::Draw(int n) {
    const int v = static_cast<int>(std::floor(static_cast<double>(Next()) * n)) + 1;
    return std::clamp(v, 1, std::max(n, 1));
}

// Returns per match the two thresholds that a percent draw is compared with, or nullopt when the
// file cannot be read, has too few lines or a line lacks three whole numbers. The caller keeps
// matchCount at 14 or less, the size of the array.
std::optional<std::array<std::array<int, 2>, 14>> ReadPicchettoBounds(const std::filesystem::path& file, int matchCount,
                                                                      std::string* problem) {
    const auto bytes = files::ReadText(file, files::ReadBounds::Picchetto, problem);
    if (!bytes) return std::nullopt;
    // Only the first lines count: a long file is walked, not split whole.
    const auto lines = text::FirstLines(*bytes, static_cast<std::size_t>(std::max(matchCount, 0)));
    if (static_cast<int>(lines.size()) < matchCount) return std::nullopt;
    std::array<std::array<int, 2>, 14> bounds{};
    for (int m = 0; m < matchCount; ++m) {
        int p[3] = {0, 0, 0};
        std::size_t pos = 0;
        const std::string_view line = lines[static_cast<std::size_t>(m)];
        for (int k = 0; k < 3; ++k) {
            while (pos < line.size() && (line[pos] == ' ' || line[pos] == ',' || line[pos] == '\t')) ++pos;
            const std::size_t start = pos;
            if (pos < line.size() && line[pos] == '-') ++pos;
            while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') ++pos;
            // Refuses a missing number, a lone minus and more than six characters, sign included;
            // that length also keeps the sum below far inside an int.
            if (pos == start || pos - start > 6 || (line[start] == '-' && pos == start + 1)) return std::nullopt;
            p[k] = text::WholeNumberOf<int>(line.substr(start, pos - start)).value_or(0);
        }
        // Shares 50, 30, 20 become {50, 80}: a draw up to 50 means sign 1, up to 80 sign 2, above
        // 80 sign 4. The third number must be present but is not stored.
        bounds[static_cast<std::size_t>(m)] = {p[0], p[0] + p[1]};
    }
    return bounds;
}

// When the bar just moved takes doubles plus triples over the limit, the other kind gives back one
// in the same frame. With limit 10, triples moved to 4 and doubles at 7, doubles drop to 6; a
// minimum left above its lowered maximum follows it down.
RangeBars CorrectRange(RangeBars bars, int frame, bool movedTriples, int limit) {
    const std::size_t f = frame == 0 ? 0 : 1;
    auto& other = movedTriples ? bars.doubles : bars.triples;
    if (bars.doubles[f] + bars.triples[f] > limit) {
        if (other[f] > 0) --other[f];
        if (other[1] < other[0]) other[0] = other[1];
    }
    return bars;
}

// Counts the forecast's doubles and triples, then narrows the asked ranges to what the forecast
// can hold, so that the draws have matches to put them on.
CountBounds FitBounds(const GenerationInput& in) {
    CountBounds b;
    for (int m = 0; m < in.matchCount; ++m) {
        const uint8_t c = in.forecast[static_cast<std::size_t>(m)];
        if (c == 7) ++b.triples;
        else if (IsDouble(c)) ++b.doubles;
    }
    const int S = b.doubles + b.triples;
    int dMin = std::clamp(in.minDoubles, 0, kMaxDoublesBar), dMax = std::clamp(in.maxDoubles, 0, kMaxDoublesBar);
    int tMin = std::clamp(in.minTriples, 0, kMaxTriplesBar), tMax = std::clamp(in.maxTriples, 0, kMaxTriplesBar);
    // Doubles are bounded by all multi-sign matches, not by the forecast's doubles, since a
    // forecast triple may be played as a double. With 5 doubles, 3 triples and at least 2 triples
    // asked, up to 6 doubles remain possible.
    dMax = std::min(dMax, S - tMin);
    dMin = std::min(dMin, S - tMin);
    tMax = std::min(tMax, b.triples);
    tMin = std::min(tMin, b.triples);
    while (dMin + tMin > S && (dMin > 0 || tMin > 0)) {
        if (dMin > 0) --dMin;
        if (tMin > 0) --tMin;
    }
    // A stored or typed minimum above its maximum would make the count draws loop for ever.
    b.dMax = std::max(dMax, 0);
    b.tMax = std::max(tMax, 0);
    // The subtractions above can take a minimum below zero; the clamp brings it back between 0 and
    // its maximum.
    b.dMin = std::clamp(dMin, 0, b.dMax);
    b.tMin = std::clamp(tMin, 0, b.tMax);
    return b;
}

// Returns the message for the user, or an empty text when generation may go on. It expects the
// bounds FitBounds made from the same input.
std::string RefusalOf(const GenerationInput& in, const CountBounds& b) {
    const int S = b.doubles + b.triples;
    // The counts a draw can give: 1..max (at least the minimum), or 0 when the maximum is 0.
    const int eLow = b.tMax > 0 ? std::max(1, b.tMin) : 0, eHigh = b.tMax;
    const int dLow = b.dMax > 0 ? std::max(1, b.dMin) : 0, dHigh = b.dMax;
    // The largest counts together must reach three and the smallest together must fit the S
    // multi-sign matches. A maximum of 2 triples and 0 doubles is refused, as 2 is below three.
    if (eLow > eHigh || dLow > dHigh || eHigh + dHigh < 3 || eLow + dLow > S)
        return "Con questi limiti di doppie e triple nessun sistemino ha almeno tre doppie o triple.";
    if (in.creationMode == 0) {
        for (int m = 0; m < in.matchCount; ++m) {
            const uint8_t c = in.forecast[static_cast<std::size_t>(m)];
            // Cell 3 needs a threshold of at least 1, and cell 5 needs a draw at or below b1 or
            // above b2. Cells 6 and 7 pass because any draw is either up to b2 or above it; single
            // signs are not drawn.
            const int b1 = in.B1[static_cast<std::size_t>(m)], b2 = in.B2[static_cast<std::size_t>(m)];
            // The percent draw (1 to 100) must be able to give the match one of its signs.
            const bool possible = c == 3 ? std::max(b1, b2) >= 1 : c == 5 ? (b1 >= 1 || b2 < 100) : true;
            if (!possible) return "Il picchetto non da alcuna possibilita alla partita N°" + text::Str(static_cast<long long>(m + 1)) + ".";
        }
    }
    return {};
}

// Fills one candidate: first the counts, then the triples, the doubles and at last single signs
// for the matches left. Placement works by rejection, drawing matches until a free and fitting one
// comes up; a cell of 0 marks a free match, so the cells are cleared first.
void DrawCandidate(const GenerationInput& in, const CountBounds& b, UniformSource& rng, DrawState& st, Cells& cand) {
    const int n = in.matchCount;
    const int S = b.doubles + b.triples;
    const auto& fc = in.forecast;
    cand.fill(0);
    long long guard = 0;
    // Called in each retry loop; the count covers the whole candidate, not one loop.
    auto tick = [&guard] {
        if (++guard > kDrawCap) throw DrawCapReached{};
    };
    // The counts: each drawn from 1 to its maximum until it reaches its minimum, the pair again
    // until it makes three to S doubles and triples.
    for (;;) {
        tick();
        // With a minimum of 2 and a maximum of 4, a drawn 1 is thrown away and 2, 3 and 4 stay
        // equally likely. A count whose maximum is 0 is not drawn and stays as st holds it.
        if (b.tMax > 0) do { tick(); st.e = rng.Draw(b.tMax); } while (st.e < b.tMin);
        if (b.dMax > 0) do { tick(); st.d = rng.Draw(b.dMax); } while (st.d < b.dMin);
        if (st.e + st.d >= 3 && st.e + st.d <= S) break;
    }
    auto at = [&](int x) -> uint8_t& { return cand[static_cast<std::size_t>(x - 1)]; };
    auto code = [&](int x) { return fc[static_cast<std::size_t>(x - 1)]; };
    // The count never passes b.tMax, which FitBounds holds to the forecast's triples, so a free
    // one is left for each.
    auto triples = [&] {
        for (int i = 0; i < st.e; ++i) {
            int x;
            do { tick(); x = rng.Draw(n); } while (!(code(x) == 7 && at(x) == 0));
            at(x) = 7;
        }
    };
    if (in.creationMode == 0) {
        triples();
        for (int i = 0; i < st.d; ++i) {
            for (;;) {
                tick();
                const int x = rng.Draw(n);
                const uint8_t c = code(x);
                if (IsDouble(c) && at(x) == 0) {
                    // The picchetto decides how readily a forecast double stays whole. For cell 3
                    // with thresholds 40 and 70, draws up to 70 accept it; a higher one leaves the
                    // match free and another match is drawn. Cell 6 is accepted at any draw.
                    const int g = rng.Draw(100);
                    const int b1 = in.B1[static_cast<std::size_t>(x - 1)], b2 = in.B2[static_cast<std::size_t>(x - 1)];
                    if (((c == 5 || c == 3) && g <= b1) || ((c == 6 || c == 3) && g <= b2) || ((c == 5 || c == 6) && g > b2)) {
                        at(x) = c;
                        break;
                    }
                } else if (c == 7 && at(x) == 0) {
                    // A forecast triple reduced to a double takes one of the three pairs with
                    // equal chance, whatever the picchetto says.
                    const int w = rng.Draw(3);
                    at(x) = w == 1 ? 3 : w == 2 ? 5 : 6;
                    break;
                }
            }
        }
        for (int x = 1; x <= n; ++x) {
            if (at(x) != 0) continue;
            const uint8_t c = code(x);
            if (SignCount(c) == 1) {
                at(x) = c;
                continue;
            }
            const int b1 = in.B1[static_cast<std::size_t>(x - 1)], b2 = in.B2[static_cast<std::size_t>(x - 1)];
            for (;;) {
                tick();
                // With thresholds 50 and 80, cell 7 gives sign 1 for 30, sign 2 for 65 and sign 4
                // for 90. Cell 6 gives sign 2 for 30 as well, while cell 5 draws again for 65,
                // since neither of its signs matches.
                const int g = rng.Draw(100);
                if ((c & 1) && g <= b1) { at(x) = 1; break; }
                if ((c & 2) && g <= b2) { at(x) = 2; break; }
                if ((c & 4) && g > b2) { at(x) = 4; break; }
            }
        }
    } else {
        // Here the picchetto plays no part: places, pairs and signs are drawn with equal chances
        // among those the forecast allows.
        for (int x = 1; x <= n; ++x)
            if (SignCount(code(x)) == 1) at(x) = code(x);
        triples();
        for (int i = 0; i < st.d; ++i) {
            int x;
            do { tick(); x = rng.Draw(n); } while (!(at(x) == 0 && (IsDouble(code(x)) || code(x) == 7)));
            if (code(x) == 7) {
                const int w = rng.Draw(3);
                // The numbers map to the pairs in another order than in the branch above; changing
                // either order changes the sistemini a given input produces.
                at(x) = w == 1 ? 5 : w == 2 ? 6 : 3;
            } else {
                at(x) = code(x);
            }
        }
        for (int x = 1; x <= n; ++x) {
            if (at(x) != 0) continue;
            for (;;) {
                tick();
                const int w = rng.Draw(3);
                const uint8_t sign = w == 1 ? 1 : w == 2 ? 2 : 4;
                if (code(x) & sign) { at(x) = sign; break; }
            }
        }
    }
}

// Counts the matches where one cell contains the other: {1, 3, 5} against {3, 3, 6} gives 2, as 5
// and 6 share a sign but neither contains the other.
int Overlap(const Cells& a, const Cells& b, int matchCount) {
    return PackedOverlap(PackLanes(a, matchCount), PackLanes(b, matchCount), LaneMask(matchCount));
}

// The highest overlap allowed in each pass, in rising order: 14 matches give 8 to 13. A limit
// stays below the match count, so a repeated candidate, which overlaps in every match, is always
// rejected.
std::vector<int> PassLimits(int matchCount) {
    std::vector<int> limits;
    for (int L = static_cast<int>(text::RoundHalfEven(matchCount / 2.0)) + 1; L < matchCount; ++L) limits.push_back(L);
    // Three matches leave no limit below the match count: one pass at the highest limit still
    // splits the forecast, where none would write an empty split over the grid.
    if (limits.empty() && matchCount > 1) limits.push_back(matchCount - 1);
    return limits;
}

// Marks in a bitmap each forecast column that some sistemino covers, then checks that no bit is
// left clear. A false result can also mean that yield asked to stop; only `stopped` tells the two
// apart.
bool CoversForecast(const Cells& forecast, int n, int guarantee, std::span<const Cells> set, const std::function<bool()>& yield,
                    bool* stopped) {
    if (stopped) *stopped = false;
    // The forecast's columns in mixed radix, match 1 outermost: bit i is the i-th column of the walk.
    std::array<std::array<uint8_t, 3>, 14> signs{};
    std::array<int, 14> count{};
    std::array<uint64_t, 15> weight{};
    weight[static_cast<std::size_t>(n)] = 1;
    // Runs from the last match back, because each weight is the product of the sign counts after
    // it. Forecast 7, 3, 1 has 3 * 2 * 1 = 6 columns and steps of 2, 1 and 1, so its last column
    // has index 2 * 2 + 1 * 1 + 0 = 5.
    for (int m = n - 1; m >= 0; --m) {
        const uint8_t c = forecast[static_cast<std::size_t>(m)];
        for (uint8_t s : {uint8_t{1}, uint8_t{2}, uint8_t{4}})
            if (c & s) signs[static_cast<std::size_t>(m)][static_cast<std::size_t>(count[static_cast<std::size_t>(m)]++)] = s;
        if (count[static_cast<std::size_t>(m)] == 0) return false;  // an empty forecast cell: nothing to cover
        weight[static_cast<std::size_t>(m)] = weight[static_cast<std::size_t>(m) + 1] * static_cast<uint64_t>(count[static_cast<std::size_t>(m)]);
    }
    const uint64_t total = weight[0];
    // Allowed matches outside a sistemino's cells for a column to count as covered.
    const int budget = n - guarantee - 1;
    // With 14 matches and a guarantee of 12 the budget is 1, so a covered column has at least 13
    // matches inside the sistemino. A guarantee equal to the match count makes it negative, and no
    // set passes.
    if (budget >= n) return true;
    if (budget < 0) return total == 0;
    // One bit per column: fourteen triples make 4,782,969 columns, or 74,734 words.
    std::vector<uint64_t> bits((total + 63) / 64, 0);
    const Cells* cur = nullptr;
    // Walks the forecast's columns match by match, adding each sign's step to the index and
    // spending budget on signs outside the current sistemino. With budget 1 and cell 1 under
    // forecast 7, signs 2 and 4 go on with nothing left, which prunes the rest early. The lambda
    // receives itself as `self` to recurse.
    auto mark = [&](auto& self, int m, uint64_t index, int left) -> void {
        if (m == n) {
            bits[index >> 6] |= uint64_t{1} << (index & 63);
            return;
        }
        const auto sm = static_cast<std::size_t>(m);
        for (int k = 0; k < count[sm]; ++k) {
            const bool inside = ((*cur)[sm] & signs[sm][static_cast<std::size_t>(k)]) != 0;
            if (inside) self(self, m + 1, index + static_cast<uint64_t>(k) * weight[sm + 1], left);
            else if (left > 0) self(self, m + 1, index + static_cast<uint64_t>(k) * weight[sm + 1], left - 1);
        }
    };
    std::size_t done = 0;
    for (const Cells& s : set) {
        cur = &s;
        mark(mark, 0, 0, budget);
        // Asks after every 32 sistemini, so a long check can be stopped without a call for each
        // one.
        if (yield && (++done & 31) == 0 && yield()) {
            if (stopped) *stopped = true;
            return false;
        }
    }
    for (std::size_t w = 0; w + 1 < bits.size(); ++w)
        if (bits[w] != ~uint64_t{0}) return false;
    // The last word may be partly used: 70 columns leave 6 bits, so it must equal 63. A remainder
    // of 0 means a full word, for which the shift formula would give an empty mask.
    const uint64_t tail = total & 63;
    const uint64_t full = tail == 0 ? ~uint64_t{0} : (uint64_t{1} << tail) - 1;
    return bits.empty() || bits.back() == full;
}

// The end value tells how to read the result: Covered brings a set that meets the guarantee,
// Exhausted the set of the last pass, which does not; the other ends bring no sistemini. A true
// from yield stops the work.
GenerationResult GenerateSistemini(const GenerationInput& in, const std::function<bool(int kept)>& yield) {
    GenerationResult result;
    const CountBounds b = FitBounds(in);
    if (std::string why = RefusalOf(in, b); !why.empty()) {
        result.end = GenerationEnd::Refused;
        result.message = std::move(why);
        return result;
    }
    const int n = in.matchCount;
    const uint64_t low = LaneMask(n);
    UniformSource rng(kGenerationSeed);
    std::vector<Cells> candidates(kAttemptsPerPass);
    std::vector<uint64_t> packed(kAttemptsPerPass);
    std::vector<Cells> kept;
    std::vector<uint64_t> keptPacked;
    // One place more than the maximum, because the excess is noticed only after the extra
    // sistemino has been added.
    kept.reserve(kMaxSistemini + 1);
    keptPacked.reserve(kMaxSistemini + 1);
    auto stopNow = [&](int count) { return yield && yield(count); };
    for (int L : PassLimits(n)) {
        kept.clear();
        keptPacked.clear();
        if (stopNow(0)) return {GenerationEnd::Stopped, {}, {}};
        // The draws do not depend on what is kept: the whole pass is drawn first.
        DrawState st;
        try {
            for (int a = 0; a < kAttemptsPerPass; ++a) {
                DrawCandidate(in, b, rng, st, candidates[static_cast<std::size_t>(a)]);
                packed[static_cast<std::size_t>(a)] = PackLanes(candidates[static_cast<std::size_t>(a)], n);
            }
        } catch (const DrawCapReached&) {
            return {GenerationEnd::Refused, {}, "Il picchetto o i limiti non permettono di creare i sistemini."};
        }
        // Greedy choice in drawing order: a candidate stays only if its overlap with each one
        // already kept is at most L, so an early candidate can shut out later ones.
        for (int a = 0; a < kAttemptsPerPass; ++a) {
            const uint64_t c = packed[static_cast<std::size_t>(a)];
            bool accepted = true;
            for (uint64_t k : keptPacked) {
                if (PackedOverlap(c, k, low) > L) {
                    accepted = false;
                    break;
                }
            }
            if (!accepted) continue;
            const bool first = kept.empty();
            kept.push_back(candidates[static_cast<std::size_t>(a)]);
            keptPacked.push_back(c);
            if (first) continue;
            if (stopNow(static_cast<int>(kept.size()))) return {GenerationEnd::Stopped, {}, {}};
            // Too many sistemini end the whole generation, without trying the looser limits.
            if (static_cast<int>(kept.size()) > kMaxSistemini) return {GenerationEnd::TooMany, {}, {}};
        }
        bool stopped = false;
        const bool covered = CoversForecast(in.forecast, n, in.forecastGuarantee, kept,
                                            [&] { return stopNow(static_cast<int>(kept.size())); }, &stopped);
        if (stopped) return {GenerationEnd::Stopped, {}, {}};
        if (covered) return {GenerationEnd::Covered, kept, {}};
        // Each pass that fails to cover replaces the set of the one before, so what remains at the
        // end comes from the loosest limit.
        result.end = GenerationEnd::Exhausted;
        result.sistemini = kept;
    }
    return result;
}

}  // namespace core::SpemiRid2
