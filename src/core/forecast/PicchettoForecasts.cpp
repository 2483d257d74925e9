/*
 * Turns the 1, X, 2 percentages of the matches into proposed forecasts and filter columns. Three
 * independent builders work on the same picchetto: a ladder that drops one sign per step, a
 * forecast that adds signs until a target percentage is covered, and a sorting of matches into
 * cases whose texts are summed into four columns with a range of hits. Further functions turn cell
 * texts back into ranges and sign codes, and AddFilterColumn puts such codes into the system. No
 * state is kept between calls.
 */
#include "core/forecast/PicchettoForecasts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/app/PicchettoRanks.h"
#include "core/app/Text.h"
#include "core/forecast/Picchetto.h"

namespace core::Statist26 {

namespace {

// Indexed by sign, 0 to 2, as Percentages is. The x must stay lower case, since
// ForecastCodeFromText and the sums of BuildGeneratedSystems compare with that character.
constexpr const char* kSignText[3] = {"1", "x", "2"};

// Signs by descending percentage, equal percentages keeping the order 1, X, 2.
std::array<int, 3> RankedSigns(const Percentages& p) {
    // The result holds sign indexes, best first: 30/40/30 gives {1, 0, 2}, read as "x12".
    std::array<int, 3> order{0, 1, 2};
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return p[a] > p[b]; });
    return order;
}

std::string SortedSigns(std::string_view text) {
    std::string s(text);
    std::sort(s.begin(), s.end());
    return s;
}

}  // namespace

// Two ratios per match steer the ladder: first over second percentage for fixing it, second over
// third for dropping its third sign. With 60/30/10 (ratios 2 and 3) and 40/35/25 (1.14 and 1.4)
// the steps leave 6, 3, 2 and 1 columns: the first match becomes a double and then fixed before
// the second loses a sign.
std::optional<std::vector<LadderForecast>> BuildForecastTable(std::span<const Percentages> picchetto) {
    const int n = static_cast<int>(picchetto.size());
    // Sign slots per match: First, Second, Third as sign indexes, -1 once dropped.
    std::vector<std::array<int, 3>> signs(n);
    std::vector<double> firstLead(n), secondLead(n);
    for (int m = 0; m < n; ++m) {
        const auto& p = picchetto[m];
        signs[m] = RankedSigns(p);
        const int second = p[signs[m][1]], third = p[signs[m][2]];
        if (second == 0 || third == 0) return std::nullopt;
        firstLead[m] = static_cast<double>(p[signs[m][0]]) / second;
        secondLead[m] = static_cast<double>(second) / third;
    }
    struct Entry { double ratio; int match; };
    auto ordered = [&](const std::vector<double>& lead) {
        std::vector<Entry> order(n);
        for (int m = 0; m < n; ++m) order[m] = {lead[m], m};
        std::stable_sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) { return a.ratio > b.ratio; });
        return order;
    };
    std::vector<Entry> fix = ordered(firstLead), reduce = ordered(secondLead);
    std::vector<bool> reduced(n, false);
    std::vector<LadderForecast> ladder;
    auto record = [&] {
        LadderForecast f;
        f.columns = 1;
        for (int m = 0; m < n; ++m) {
            std::string t;
            for (int s : signs[m])
                if (s >= 0) t += kSignText[s];
            if (t.size() == 1) ++f.fixed;
            else if (t.size() == 2) { ++f.doubles; f.columns *= 2; }
            else { ++f.triples; f.columns *= 3; }
            f.texts.push_back(std::move(t));
        }
        ladder.push_back(std::move(f));
    };
    // Index in `reduce` of the next match to lose its third sign. Each pass removes exactly one
    // sign, so n matches need 2n passes to come down to one sign each.
    int i = 0;
    while (static_cast<int>(ladder.size()) < 2 * n) {
        // Only a match that is already a double can be fixed, and only when its ratio beats the
        // next third-sign ratio; on a tie the third sign goes first.
        auto found = std::find_if(fix.begin(), fix.end(), [&](const Entry& e) {
            return e.ratio > reduce[i].ratio && reduced[e.match];
        });
        if (found != fix.end()) {
            signs[found->match][1] = -1;
            // Ratio 0 keeps this entry from being found again.
            found->ratio = 0;
        } else {
            const int m = reduce[i].match;
            signs[m][2] = -1;
            reduce[i].ratio = 0;
            reduced[m] = true;
            // Once every third sign is gone, i is back at 0, where the ratio is already 0, so the
            // remaining passes fix the doubles in descending order of their ratio.
            if (++i >= n) i = 0;
        }
        record();
    }
    return ladder;
}

std::string PaddedLadderText(const std::string& signs) {
    if (signs.size() == 2) return signs + "  ";
    if (signs.size() == 1) return signs + "    ";
    return signs;
}

// Halves go to the even number, so 64.5 becomes 64; the limits are those BuildCoverageForecast
// accepts.
int CoverageTarget(double cellValue) {
    return static_cast<int>(std::clamp<long long>(text::RoundHalfEven(cellValue), 1, 100));
}

// A match takes its best sign, then the second best if the target is not reached, then all three.
// For 50/30/20 a target of 50 gives "1", 75 gives "1x" with 80 covered, and 85 gives the triple,
// counted as 100.
std::optional<CoverageForecast> BuildCoverageForecast(std::span<const Percentages> picchetto, int target) {
    if (target < 1 || target > 100 || picchetto.empty()) return std::nullopt;
    CoverageForecast result;
    double total = 0;
    for (const auto& p : picchetto) {
        std::array<bool, 3> chosen{};
        int first = 0;
        for (int s = 1; s < 3; ++s)
            if (p[s] > p[first]) first = s;
        chosen[first] = true;
        int cov = p[first];
        if (cov < target) {
            int second = -1;
            for (int s = 0; s < 3; ++s)
                if (!chosen[s] && p[s] > 0 && (second < 0 || p[s] > p[second])) second = s;
            // With no positive second sign the match cannot be narrowed: it stays a triple.
            if (second >= 0) { chosen[second] = true; cov += p[second]; }
            else cov = -1;
        }
        if (cov < target) { chosen = {true, true, true}; cov = 100; }
        std::string t;
        int count = 0;
        for (int s = 0; s < 3; ++s)
            if (chosen[s]) { t += kSignText[s]; ++count; }
        result.columns *= count;
        result.texts.push_back(t);
        // A row adding up to more than 100 must not lift the average above 100.
        total += std::min(cov, 100);
    }
    const double avg = total / static_cast<double>(picchetto.size());
    // Cut, not rounded, to two decimals: 83.336 gives 83.33. The tiny addition saves a value that
    // binary arithmetic left just under a whole hundredth.
    result.averageCoverage = std::floor(avg * 100 + 1e-9) / 100;
    result.label = "La Percentuale media coperta e del " + text::Str(result.averageCoverage) + "%";
    return result;
}

// The tests use the ranked percentages a >= b >= c and the first that holds decides, so later
// branches rely on the earlier ones having failed. With 14 matches, 45/30/25 reaches the limit of
// 15 and is D4: base "1", sorprese "x2".
GeneratedMatch ClassifyMatch(const Percentages& p, int matchCount) {
    const auto order = RankedSigns(p);
    const int a = p[order[0]], b = p[order[1]], c = p[order[2]];
    const std::string s1 = kSignText[order[0]], s2 = kSignText[order[1]], s3 = kSignText[order[2]];
    // The required lead grows with the match count: 48/34/18 leads by 14, which is D2 at 13
    // matches but D3 at 14.
    const int limit = matchCount + 1;
    GeneratedMatch g;
    auto set = [&](GeneratedCase k, std::string base, std::string var, std::string sor, std::string sup) {
        g.kind = k;
        g.texts = {std::move(base), std::move(var), std::move(sor), std::move(sup)};
    };
    if (a >= 50) {
        if (b < 20 && c < 20) set(GeneratedCase::A1, s1, "", "", s2 + s3);
        else if (c < 20) set(GeneratedCase::A2, s1, "", s2, s3);
        else if (b - c > 10) set(GeneratedCase::A3, s1, "", s2, s3);
        else set(GeneratedCase::A4, s1, "", s2 + s3, "");
    } else if (a - b <= 5 && a - c <= 5 && b - c < 5) {
        set(GeneratedCase::B, "1x2", "", "", "");
    } else if (a - b <= 5) {
        if (c < 20) set(GeneratedCase::C1, s1 + s2, "", "", s3);
        else if (b - c > 10) set(GeneratedCase::C2, s1 + s2, "", s3, "");
        else set(GeneratedCase::C3, s1 + s2, s3, "", "");
    } else if (b < 20 && c < 20) {
        set(GeneratedCase::D1, s1, "", "", s2 + s3);
    } else if (c < 20) {
        if (a - b >= limit) set(GeneratedCase::D2, s1, "", s2, s3);
        else set(GeneratedCase::D3, s1, s2, "", s3);
    } else if (a - b >= limit) {
        set(GeneratedCase::D4, s1, "", s2 + s3, "");
    } else if (b - c > 10) {
        set(GeneratedCase::D5, s1, s2, s3, "");
    } else {
        set(GeneratedCase::D6, s1, s2 + s3, "", "");
    }
    return g;
}

GeneratedSystems BuildGeneratedSystems(std::span<const Percentages> picchetto) {
    GeneratedSystems result;
    const int n = static_cast<int>(picchetto.size());
    for (const auto& p : picchetto) {
        GeneratedMatch g = ClassifyMatch(p, n);
        // Each text covers the percentages of the signs it holds; the full triple of case B counts as
        // a whole match (100) even when the picchetto does not add up to 100.
        for (int col = 0; col < 4; ++col) {
            const std::string& t = g.texts[col];
            if (t.empty()) continue;
            if (col > 0) ++result.entries[col];
            if (g.kind == GeneratedCase::B) {
                result.sums[col] += 100;
                continue;
            }
            for (char ch : t) result.sums[col] += p[ch == '1' ? 0 : ch == 'x' ? 1 : 2];
        }
        result.matches.push_back(std::move(g));
    }
    result.entries[0] = n;
    for (int col = 0; col < 4; ++col) {
        // The sum over 100 is the expected number of hits, cut to a whole number. A Base sum of
        // 730 over 14 matches gives 7 and the range 5..9; a Sorprese sum of 240 over 8 entries
        // gives 2 and 1..3.
        const int k = result.sums[col] / 100;
        const int spread = col < 2 ? 2 : 1;
        const int cap = col == 0 ? n : result.entries[col];
        result.ranges[col] = {std::max(0, k - spread), std::min(k + spread, cap)};
    }
    return result;
}

std::string RangeText(int low, int high) { return text::Str(static_cast<long long>(low)) + "  A " + text::Str(static_cast<long long>(high)); }

std::array<int, 2> ParseRange(std::string_view cell) {
    const int low = text::WholeNumberOf<int>(cell.substr(0, std::min<std::size_t>(3, cell.size()))).value_or(0);
    // The second number starts at index 7 after a one-digit low and at 8 after a two-digit one, so
    // reading from index 6 meets a blank first in both. A shorter cell gives 0.
    const int high = cell.size() > 6 ? text::WholeNumberOf<int>(cell.substr(6, 11)).value_or(0) : 0;
    return {std::max(0, low), high};
}

std::vector<std::string> BaseSignsFromRankFile(std::string_view terText, int matchCount) {
    std::vector<std::string> signs(matchCount);
    RankFileValues values{std::string(terText)};
    // A value that fails (a blank line among them) fails in its place: its match has no base sign
    // when it was the first of the three, and the matches after it keep theirs.
    for (int m = 0; m < std::min(matchCount, 13); ++m) {
        long long first = 0;
        const RankNumberRead read = values.Number(255, first);
        if (read == RankNumberRead::Read) signs[m] = first == 1 ? "1" : first == 2 ? "x" : first == 4 ? "2" : "";
        // The sign is stored before this check, so a text that ends inside a group of three keeps
        // it; the later matches stay empty.
        bool ended = read == RankNumberRead::End;
        for (int k = 1; k < 3 && !ended; ++k) ended = !values.Text();
        if (ended) break;
    }
    return signs;
}

std::optional<ForecastCode> ForecastCodeFromText(std::string_view raw) {
    // Sorting makes "x1" and "1x" the same text. A repeated sign such as "11" matches none of the
    // cases and gives nullopt.
    const std::string sorted = SortedSigns(PicchettoFile::TrimBlanks(raw));
    // Sorted by character: '1' < '2' < 'x'.
    if (sorted == "12x") return ForecastCode::Triple;
    if (sorted == "1x") return ForecastCode::OneDraw;
    if (sorted == "12") return ForecastCode::OneTwo;
    if (sorted == "2x") return ForecastCode::DrawTwo;
    if (sorted == "1") return ForecastCode::One;
    if (sorted == "x") return ForecastCode::Draw;
    if (sorted == "2") return ForecastCode::Two;
    return std::nullopt;
}

int FilterCodeFromText(std::string_view raw) {
    const auto code = ForecastCodeFromText(raw);
    if (!code) return 0;
    switch (*code) {
        case ForecastCode::Triple: return 7;
        default: return static_cast<int>(*code);  // 1..6 match the filter-column codes
    }
}

bool AddFilterColumn(CurrentSystem& s, const std::array<int, 14>& codes, int low, int high) {
    // Checked before anything changes, so a refusal leaves the system as it was.
    if (s.FilterColumnCount > limits::kMaxFilterColumns - 1) return false;
    const int c = ++s.FilterColumnCount;
    // Columns are numbered from 1, so column c needs c + 1 slots.
    const std::size_t need = static_cast<std::size_t>(c) + 1;
    if (s.FilterColumns.size() < need) s.FilterColumns.resize(need);
    if (s.FilterColumnPointsAccepted.size() < need) s.FilterColumnPointsAccepted.resize(need);
    s.FilterColumns[c] = {};
    s.FilterColumnPointsAccepted[c] = {};
    // A new column accepts only its points: no runs or levels left behind by a removed column.
    if (static_cast<std::size_t>(c) < s.FilterColumnRunsAccepted.size()) s.FilterColumnRunsAccepted[c] = {};
    if (static_cast<std::size_t>(c) < s.FilterColumnValueLevels.size()) s.FilterColumnValueLevels[c] = {};
    for (int k = 1; k <= 14; ++k) s.FilterColumns[c][k] = static_cast<uint8_t>(std::clamp(codes[k - 1], 0, 7));
    // Only 0..14 points exist: a range of -1..20 marks all fifteen, and a low above the high marks
    // none.
    for (int p = std::max(0, low); p <= std::min(high, 14); ++p) s.FilterColumnPointsAccepted[c][p] = 1;
    s.ConditionActive[100] = 1;
    s.SystemModified = true;
    if (s.ColumnsPresent) s.ConditionsModified = 1;
    return true;
}

}  // namespace core::Statist26
