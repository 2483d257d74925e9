/*
 * Turns generated systems into records for cprova.txt and rows for the chooser, and reads slips
 * and forecast lines back for the rows listed there. Signs are bit codes, 1 for "1", 2 for "x" and
 * 4 for "2", so a double or triple is the sum of its signs. ReducedEntry and ColumnsEntry fill
 * `numbers` in the same order, on which GatherListedSlips relies when it takes the system number
 * from position 5. InsertFromPicchetto stands apart: it spreads the percentages of each match over
 * four filter groups.
 */
#include "core/shop/CounterSlips.h"

#include <algorithm>
#include <system_error>

#include "core/app/FileSteps.h"
#include "core/app/CostText.h"
#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/app/Text.h"

namespace core::StampaSingola {
namespace {

// The index is the bit code, so the order of the texts must not change: "12" is at 1 + 4 = 5 and
// "x2" at 2 + 4 = 6.
constexpr std::array<std::string_view, 8> kSignTexts{"-", "1", "x", "1x", "2", "12", "x2", "1x2"};

char Digit(uint8_t code) { return static_cast<char>('0' + (code <= 7 ? code : 0)); }

struct Counts {
    int doubles = 0, triples = 0;
    long long columns = 1;
};
Counts CountSigns(const SlipColumn& column, int matchCount) {
    Counts c;
    for (int m = 0; m < matchCount; ++m) {
        const uint8_t code = column[static_cast<std::size_t>(m)];
        if (code == 3 || code == 5 || code == 6) ++c.doubles, c.columns *= 2;
        else if (code == 7) ++c.triples, c.columns *= 3;
    }
    return c;
}

std::string Plain(long long v) { return std::to_string(v); }

}  // namespace

std::string_view SignText(uint8_t code) { return code <= 7 ? kSignTexts[code] : kSignTexts[0]; }

// Only the exact texts of the table are found: "21" gives 0 unless InSignOrder has made it "12"
// first. The search starts at 1, so "-" also gives 0.
uint8_t SignCode(std::string_view text) {
    for (uint8_t code = 1; code <= 7; ++code)
        if (kSignTexts[code] == text) return code;
    return 0;
}

std::string InSignOrder(std::string_view text) {
    if (text.empty() || text.size() > 3) return std::string(text);
    uint8_t code = 0;
    for (const char ch : text) {
        const uint8_t bit = ch == '1' ? 1 : ch == 'x' ? 2 : ch == '2' ? 4 : 0;
        // A character that is no sign, or a sign given twice, returns the text unchanged, so "-"
        // and "11" pass through while "2x" becomes "x2".
        if (bit == 0 || (code & bit)) return std::string(text);
        code |= bit;
    }
    return std::string(SignText(code));
}

// Ranks the three signs of each match by percentage and puts each sign into exactly one group,
// alone or joined with others. B always gets the strongest; the gaps between the percentages
// decide where the rest go. The sums then give each group its range of expected presences.
PicchettoGroups InsertFromPicchetto(std::span<const std::array<int, 3>> percentages, int matchCount) {
    PicchettoGroups g;
    enum { B, C, D, E };
    for (auto& group : g.Texts) group.fill("-");
    const int count = std::clamp(matchCount, 0, std::min<int>(14, static_cast<int>(percentages.size())));
    static constexpr const char* kSigns[3] = {"1", "x", "2"};
    for (int m = 0; m < count; ++m) {
        const auto& p = percentages[static_cast<std::size_t>(m)];
        // Ties keep the order 1, X, 2.
        const int rank[3] = {1 + (p[0] < p[1]) + (p[0] < p[2]), 1 + (p[0] >= p[1]) + (p[1] < p[2]), 1 + (p[0] >= p[2]) + (p[1] >= p[2])};
        std::string s[4];
        int v[4] = {};
        for (int i = 0; i < 3; ++i) {
            s[rank[i]] = kSigns[i];
            v[rank[i]] = p[i];
        }
        const int G = v[1], H = v[2], I = v[3];
        const std::string s12 = s[1] + s[2], s23 = s[2] + s[3];
        auto& texts = g.Texts;
        auto place = [&](int group, const std::string& text, int sum) {
            texts[group][static_cast<std::size_t>(m)] = text;
            g.Sums[group] += sum;
            ++g.Counts[group];
        };
        // The gap that sends the weaker signs to D instead of C grows with the match count. With
        // 14 matches it is 15: 45/30/25 puts "x2" in D, while 45/31/24, with a gap of 14, puts it
        // in C.
        const int wide = matchCount + 1;
        if (G >= 50) {
            place(B, s[1], G);
            if (H < 20) place(E, s23, H + I);
            else if (I < 20 || H - I > 10) place(D, s[2], H), place(E, s[3], I);
            else place(D, s23, H + I);
        } else if (G - H <= 5) {
            // Three nearly equal signs go into B together, as with 35/33/32. With 40/36/24 B takes
            // "1x" and, as 36 - 24 is above 10, "2" goes to D.
            if (G - I <= 5 && H - I <= 4) {
                place(B, "1x2", 100);
            } else {
                place(B, s12, G + H);
                if (I < 20) place(E, s[3], I);
                else if (H - I > 10) place(D, s[3], I);
                else place(C, s[3], I);
            }
        } else {
            place(B, s[1], G);
            if (H < 20) place(E, s23, H + I);
            else if (I < 20) {
                if (G - H >= wide) place(D, s[2], H);
                else place(C, s[2], H);
                place(E, s[3], I);
            } else if (G - H >= wide) {
                place(D, s23, H + I);
            } else if (H - I > 10) {
                place(C, s[2], H), place(D, s[3], I);
            } else {
                place(C, s23, H + I);
            }
        }
    }
    const int spread[4] = {2, 2, 1, 1};
    for (int group = 0; group < 4; ++group) {
        // A sum of percentages divided by 100 is the expected number of presences, rounded down:
        // 850 in B gives 8, so the range is 6 to 10 with 14 matches. A group without entries gets
        // 0 to 0.
        const int q = g.Sums[group] / 100;
        const int most = group == B ? matchCount : g.Counts[group];
        g.From[group] = std::max(0, q - spread[group]);
        g.To[group] = std::min(q + spread[group], most);
    }
    // Joined texts are still in order of strength here, such as "2x", and SignCode would not know
    // them.
    for (auto& group : g.Texts)
        for (auto& t : group) t = InSignOrder(t);
    return g;
}

// With 14 matches a guarantee of 13 asks for 13 points and any other value for 12; with 13 matches
// these become 12 and 11.
int GuaranteePoints(int shopGuarantee, int matchCount) { return shopGuarantee == 13 ? matchCount - 1 : matchCount - 2; }

std::string ForecastDigits(std::span<const uint8_t> codes, int matchCount) {
    std::string d;
    for (int m = 0; m < matchCount && m < static_cast<int>(codes.size()); ++m) d += Digit(codes[static_cast<std::size_t>(m)]);
    return d;
}

WrittenEntry ReducedEntry(const GenerationSettings& s, int doubles, int triples, std::span<const ReducedRow> rows,
                          std::string_view forecastDigits, long long number) {
    WrittenEntry e;
    auto& r = e.Record;
    r.forecastDigits = std::string(forecastDigits);
    r.kind = std::string(kReducedKind);
    r.date = s.Date;
    r.time = s.Time;
    // Only this system's rows: the rows of an earlier, larger system never follow them.
    for (const auto& row : rows) {
        // A row with a 0 in its first or third cell is left out, and the column count, cost and
        // slips below follow the rows that remain.
        if (row[0] == 0 || row[2] == 0) continue;
        std::string line(15, '0');
        for (int c = 0; c < 15; ++c) line[static_cast<std::size_t>(c)] = Digit(row[static_cast<std::size_t>(c)]);
        r.rows.push_back(std::move(line));
    }
    const long long columns = static_cast<long long>(r.rows.size());
    r.cost = Midi::FormatCost(columns, s.ColumnPrice);
    r.numbers = {doubles, triples, columns, 0, GuaranteePoints(s.ShopGuarantee, s.MatchCount), number, s.QuoteCount,
                 s.Il9ColumnCount, columns};
    const long long perSlip = std::max(1, s.ColumnsPerSlip);
    // Rounds up, so 20 columns at 8 per slip need 3 slips. The lower bound of 1 on `perSlip`
    // prevents a division by zero.
    const long long slips = (columns + perSlip - 1) / perSlip;
    // The chooser's cost includes the Il9ColumnCount columns, while the cost in the record covers
    // the system's own columns only.
    e.Row = {"N" + Plain(number), Plain(doubles) + "      " + Plain(triples), Plain(slips),
             Plain(columns) + (s.Il9ColumnCount > 0 ? " +" + Plain(s.Il9ColumnCount) : ""),
             Midi::FormatCost(columns + s.Il9ColumnCount, s.ColumnPrice)};
    return e;
}

// Gives the position of the last column with a sign, not the number of filled ones: with columns 1
// and 3 filled the result is 3.
int ColumnsInUse(std::span<const SlipColumn> columns, int matchCount) {
    int used = 0;
    for (std::size_t c = 0; c < columns.size(); ++c)
        for (int m = 0; m < matchCount; ++m)
            if (columns[c][static_cast<std::size_t>(m)] > 0) used = static_cast<int>(c) + 1;
    return used;
}

WrittenEntry ColumnsEntry(const GenerationSettings& s, std::string_view kind, std::span<const SlipColumn> columns,
                          long long slipColumnTotal, long long number) {
    WrittenEntry e;
    auto& r = e.Record;
    const bool integral = kind == kIntegralKind;
    const int used = ColumnsInUse(columns, s.MatchCount);
    const SlipColumn first = columns.empty() ? SlipColumn{} : columns[0];
    const Counts counts = CountSigns(first, s.MatchCount);
    const long long n = integral ? counts.columns : slipColumnTotal;
    // Fifteen digits: matches 1 to 14 of the first column and a 0 for the fifteenth match.
    r.forecastDigits.assign(15, '0');
    for (int m = 0; m < s.MatchCount; ++m) r.forecastDigits[static_cast<std::size_t>(m)] = Digit(first[static_cast<std::size_t>(m)]);
    r.kind = std::string(kind);
    r.cost = Midi::FormatCost(n, s.ColumnPrice);
    r.date = s.Date;
    r.time = s.Time;
    // Doubles and triples are recorded for integral systems only; a single slip has 0 for both,
    // even when its chooser row shows them.
    r.numbers = {integral ? counts.doubles : 0, integral ? counts.triples : 0, n, 0, 0, number, s.QuoteCount, 0, used};
    for (int c = 0; c < used; ++c) {
        const SlipColumn& col = columns[static_cast<std::size_t>(c)];
        // A column whose third match is empty adds no row, so a slip column not played leaves
        // `rows` shorter than `used`.
        if (s.MatchCount < 3 || col[2] == 0) continue;
        std::string line(14, '0');
        for (int m = 0; m < s.MatchCount; ++m) line[static_cast<std::size_t>(m)] = Digit(col[static_cast<std::size_t>(m)]);
        r.rows.push_back(std::move(line));
    }
    // The chooser shows the doubles and triples of the one column in use, counted from that column; its
    // name starts with "C" (a column entry), where a reduced system's starts with "N".
    e.Row = {"C" + Plain(number), used == 1 ? Plain(counts.doubles) + "      " + Plain(counts.triples) : "0", "1", "",
             r.cost};
    return e;
}

bool WriteGeneratedFiles(const std::filesystem::path& programFolder, const std::vector<SpemiRid2::GeneratedRecord>& records,
                         const std::vector<std::string>& forecasts, std::string* error, const files::GroupFault& fault) {
    text::FileWriter cprova, prono;
    for (const auto& r : records) SpemiRid2::AppendGeneratedRecord(cprova, r);
    for (const auto& f : forecasts) prono.Line(f);
    const std::filesystem::path folder = paths::Resolve(programFolder, paths::kGiocate);
    if (!files::EnsureFolder(folder, error)) return false;
    const std::string a = cprova.Bytes(), b = prono.Bytes();
    const files::GroupFile group[] = {{paths::Resolve(folder, "cprova.txt"), a}, {paths::Resolve(folder, "prono.txt"), b}};
    // Both files go into one group write, so that the records and the forecast lines stay matched;
    // every result but Failed counts as written.
    return files::WriteGroupAtomic(group, SpemiRid2::PlayedGroupRecord(programFolder), error, fault) != files::GroupResult::Failed;
}

ListedSlips GatherListedSlips(std::string_view cprova, int listed, int played, std::string* problem) {
    ListedSlips slips;
    if (played < 1) return slips;
    SpemiRid2::ForEachGeneratedRecord(cprova, [&](int r, SpemiRid2::GeneratedRecord&& record) {
        if (r > listed) return false;
        // A faulty record empties what was gathered before it, so the caller does not get part of
        // the slips along with a problem.
        if (std::string fault = SpemiRid2::RecordRowsFault(record, r); !fault.empty()) {
            if (problem) *problem = std::move(fault);
            slips = {};
            return false;
        }
        // A record with fewer rows than `played` ends the gathering but keeps the slips of the
        // records before it.
        if (static_cast<int>(record.rows.size()) < played) return false;
        int taken = 0;
        record.rows.ForEachRow([&](std::string_view row) {
            slips.rows.push_back(row);
            return ++taken < played;
        });
        // Each record overwrites the number, so it ends as that of the last record gathered, while
        // the columns add up: three records with 2 played give 6.
        slips.number = record.numbers[5];
        slips.columns += played;
        return r < listed;
    });
    return slips;
}

std::optional<std::vector<std::string>> ForecastLinesOfRow(std::string_view prono, int row, int linesPerRow) {
    if (row < 1 || linesPerRow < 1) return std::nullopt;
    const long long first = static_cast<long long>(row - 1) * linesPerRow;
    long long at = 0;
    std::vector<std::string> lines;
    text::ForEachLine(prono, [&](std::string_view line) {
        if (at++ >= first) lines.emplace_back(line);
        return static_cast<long long>(lines.size()) < linesPerRow;
    });
    // A row cut short by the end of the text gives nullopt instead of a partial set of lines.
    if (static_cast<int>(lines.size()) < linesPerRow) return std::nullopt;
    return lines;
}

}  // namespace core::StampaSingola
