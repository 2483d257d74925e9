// Rows of a crossword line, their "il 9" marks and coupling, and the run that develops every line
// into the merged-rows store.
#include <cmath>
#include <fstream>
#include <unistd.h>

#include "core/app/FileSteps.h"
#include "core/app/LineScrambler.h"
#include "core/app/Text.h"
#include "core/crossword/Cruciverba.h"
#include "core/engine/ReducedCatalogue.h"
#include "core/printing/Il9.h"

namespace core::Cruciverba {

namespace {
bool IsDouble(uint8_t c) { return c == 3 || c == 5 || c == 6; }
// An empty cell (0) counts as a triple here, so a line with a gap is developed as if that match
// were "1x2". ColumnsOfRow does not share this: there a 0 multiplies by 1.
bool IsTriple(uint8_t c) { return c == 7 || c == 0; }

// The signs of a code in the order 1, X, 2.
int SignsOf(uint8_t code, std::array<uint8_t, 3>& out) {
    // Returns how many entries of `out` were filled; those past the count keep what they held.
    // Code 5 gives {1, 4} and 2, code 0 fills nothing and gives 0.
    int n = 0;
    for (uint8_t bit : {1, 2, 4})
        if (code & bit) out[static_cast<std::size_t>(n++)] = bit;
    return n;
}
}  // namespace

long long ColumnsOfRow(const Row& row) {
    long long n = 1;
    // The product runs over the 13 matches only, so position 14 and the mark at index 14 never
    // count. Two doubles and one triple give 2 * 2 * 3 = 12.
    for (std::size_t m = 0; m < static_cast<std::size_t>(kMatches); ++m) n *= IsDouble(row[m]) ? 2 : row[m] == 7 ? 3 : 1;
    return n;
}

Row RowOfLine(const Line& line) {
    // Zeroing the row first leaves position 14 at 0 and the row without an "il 9" mark.
    Row r{};
    for (std::size_t m = 0; m < static_cast<std::size_t>(kMatches); ++m) r[m] = line[m];
    return r;
}

// The reduced system is stored by match, one text per double or triple with one character per
// column. This turns it round: row i takes character i - 1 of each text, while the fixed matches
// repeat the line's sign.
std::vector<Row> ApplyReducedSystem(int columns, const Line& line, const ReadyReducedSystem& reduced) {
    std::vector<Row> rows;
    Row previous{};
    for (int i = 1; i <= columns; ++i) {
        Row row{};
        // Counters of the doubles and triples met so far in this row. They are raised before use,
        // so the texts are read from index 1 and entry 0 is never used.
        std::size_t k = 0, t = 0;
        for (std::size_t m = 0; m < static_cast<std::size_t>(kMatches); ++m) {
            const uint8_t code = line[m];
            if (!IsDouble(code) && !IsTriple(code)) {
                row[m] = code;
                continue;
            }
            const std::string* text = nullptr;
            if (IsDouble(code)) {
                ++k;
                text = k < reduced.ReadyReducedDoubles.size() ? &reduced.ReadyReducedDoubles[k] : nullptr;
            } else {
                ++t;
                text = t < reduced.ReadyReducedTriples.size() ? &reduced.ReadyReducedTriples[t] : nullptr;
            }
            // Without a character for this column the match stays whole. An empty cell is then
            // written as 7, because a 0 in match 1 would mark the row as deleted for CoupleRows.
            if (!text || text->size() < static_cast<std::size_t>(i)) {
                row[m] = code == 0 ? 7 : code;  // the line's own cell
                continue;
            }
            const char ch = (*text)[static_cast<std::size_t>(i - 1)];
            std::array<uint8_t, 3> signs{};
            SignsOf(code, signs);
            // A character not recognised below repeats the cell of the row above; in the first row
            // that is 0.
            uint8_t cell = previous[m];
            if (IsDouble(code)) {
                // For a double the characters name its first and second sign, not fixed signs:
                // with code 5 ("12"), '1' gives 1, 'x' gives 4 and '3' gives the whole 5.
                if (ch == '1') cell = signs[0];
                else if (ch == 'x' || ch == 'X') cell = signs[1];
                else if (ch == '3') cell = code;
            } else {
                // For a triple the digits are cell codes, except '2', which means the sign "2" and
                // so gives code 4; code 2 is written 'x'.
                switch (ch) {
                case '1': cell = 1; break;
                case 'x': case 'X': cell = 2; break;
                case '2': cell = 4; break;
                case '3': cell = 3; break;
                case '5': cell = 5; break;
                case '6': cell = 6; break;
                case '7': cell = 7; break;
                default: break;
                }
            }
            row[m] = cell;
        }
        rows.push_back(row);
        previous = row;
    }
    return rows;
}

// Only row 0 is read, and whatever else the vector held is replaced. The columns are counted off
// like an odometer with one wheel per match: "1x" in match 12 and "12" in match 13 give 1-1, 1-2,
// x-1, x-2.
bool ExpandLineToColumns(std::vector<Row>& rows) {
    if (rows.empty()) return true;
    const Row line = rows[0];
    std::array<std::array<uint8_t, 3>, kMatches> signs{};
    std::array<int, kMatches> count{};
    long long total = 1;
    for (std::size_t m = 0; m < static_cast<std::size_t>(kMatches); ++m) {
        // An empty cell is taken as the triple; with no signs at all it would make the total 0.
        count[m] = SignsOf(line[m] == 0 ? 7 : line[m], signs[m]);
        total *= count[m];
    }
    // Tested before anything is reserved or changed. Twelve triples give 531,441 columns and fit;
    // thirteen give 1,594,323 and are refused.
    if (total > static_cast<long long>(kMaxRows)) return false;
    std::vector<Row> out;
    out.reserve(static_cast<std::size_t>(total));
    std::array<int, kMatches> at{};
    for (long long n = 0; n < total; ++n) {
        Row r{};
        for (std::size_t m = 0; m < static_cast<std::size_t>(kMatches); ++m) r[m] = signs[m][static_cast<std::size_t>(at[m])];
        out.push_back(r);
        // Match 13 turns fastest.
        for (int m = kMatches - 1; m >= 0; --m) {
            if (++at[static_cast<std::size_t>(m)] < count[static_cast<std::size_t>(m)]) break;
            at[static_cast<std::size_t>(m)] = 0;
        }
    }
    rows = std::move(out);
    return true;
}

bool SplitRowsIntoColumns(std::vector<Row>& rows) {
    // Only the rows before the first one with a 0 in match 1 are counted; the resize below drops
    // that row and those after it.
    long long total = 0;
    std::size_t live = 0;
    while (live < rows.size() && rows[live][0] != 0) total += ColumnsOfRow(rows[live++]);
    if (total > static_cast<long long>(kMaxRows)) return false;
    rows.resize(live);
    rows.reserve(static_cast<std::size_t>(total));
    // Each row is split match by match: the copies are appended in the order they are made and
    // examined in their turn, and the row itself keeps the first signs.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t m = 0; m < static_cast<std::size_t>(kMatches); ++m) {
            std::array<uint8_t, 3> signs{};
            const int n = SignsOf(rows[r][m], signs);
            if (n < 2) continue;
            for (int s = 1; s < n; ++s) {
                Row copy = rows[r];
                copy[m] = signs[static_cast<std::size_t>(s)];
                rows.push_back(copy);
            }
            rows[r][m] = signs[0];
        }
    }
    return true;
}

int MarkIl9Rows(std::span<Row> rows, bool oncePerEqualColumns) {
    if (!oncePerEqualColumns) {
        for (auto& r : rows) r[14] = 1;
        return static_cast<int>(rows.size());
    }
    // Old marks are cleared first, since only the last row of each group is marked afterwards. The
    // result depends on the row order, so marking has to come before coupling changes the rows.
    for (auto& r : rows) r[14] = 0;
    return static_cast<int>(StampaSingola2::MarkLastOfEqualFirstNine(rows));
}

namespace {
// Position 1 at 0 marks a deleted row; its other cells stay as they were.
bool Deleted(const Row& r) { return r[0] == 0; }

// Moves the kept rows of 1..n down into the gaps; returns whether a row moved and sets n.
bool Compact(std::vector<Row>& rows, std::size_t& n) {
    // The search starts at row 1 because coupling always deletes the later row of a pair, so row 0
    // stays.
    std::size_t firstGap = 1;
    while (firstGap < n && !Deleted(rows[firstGap])) ++firstGap;
    if (firstGap >= n) return false;
    bool moved = false;
    std::size_t to = firstGap;
    for (std::size_t from = firstGap + 1; from < n; ++from) {
        if (Deleted(rows[from])) continue;
        rows[to++] = rows[from];
        // The vector keeps its length until the coupling ends, so the place a row has left is
        // marked deleted too.
        rows[from][0] = 0;
        moved = true;
    }
    // The count shrinks even when nothing moved, as when only the last rows were deleted. The
    // result is then false, and the caller ends that kind of pass.
    n = to;
    return moved;
}

// `where` receives the last differing match, so it identifies the match only when the result is 1.
int DifferingIn(const Row& a, const Row& b, std::size_t upTo, std::size_t* where = nullptr) {
    int d = 0;
    for (std::size_t m = 0; m < upTo; ++m)
        if (a[m] != b[m]) {
            ++d;
            if (where) *where = m;
        }
    return d;
}
}  // namespace

bool CoupleRows(std::vector<Row>& rows, const CouplingPass& pass) {
    // The rows in use are the first `n`; the vector itself is cut to them by `finish`, on
    // cancelling as well as at the end.
    std::size_t n = rows.size();
    CouplingStep step;
    const auto finish = [&rows, &n] { rows.resize(n); };
    // Neighbour passes.
    for (;;) {
        step.rows = n;
        step.value = 2;
        if (pass && pass(step)) return finish(), false;
        for (std::size_t l = 0; l < n; ++l) {
            while (l < n && Deleted(rows[l])) ++l;
            if (l + 1 >= n) break;
            std::size_t where = 0;
            if (rows[l][14] == rows[l + 1][14] && DifferingIn(rows[l], rows[l + 1], kMatches, &where) == 1) {
                // The rows agree everywhere else, so joining the sign bits makes one row for both:
                // "1" (1) and "x" (2) give "1x" (3).
                rows[l][where] |= rows[l + 1][where];
                rows[l + 1][0] = 0;
                step.value = l + 1;
                // The widened row is not compared with the next one until the following pass.
                // Three rows that differ only in match 13 by 1, x, 2 become 1x and 2 in the first
                // pass and 1x2 in the second.
                ++l;  // the deleted row is passed over
            }
        }
        if (!Compact(rows, n)) break;
    }
    // Passes over all later rows; a scan stops at the first row differing in two of matches 1..8.
    step.neighbours = false;
    for (;;) {
        step.rows = n;
        // `value` is not reset here, so the call reports where the previous pass ended.
        if (pass && pass(step)) return finish(), false;
        for (std::size_t l = 0; l < n; ++l) {
            if (Deleted(rows[l])) continue;
            for (std::size_t m = l + 1; m < n; ++m) {
                // A row with another mark is skipped before the distance test, so it cannot end
                // the scan.
                if (rows[l][14] != rows[m][14]) continue;
                // Stopping here relies on rows with like first matches standing close together; a
                // partner further down is not looked for in this scan.
                if (DifferingIn(rows[l], rows[m], 8) >= 2) break;
                std::size_t where = 0;
                if (DifferingIn(rows[l], rows[m], kMatches, &where) == 1) {
                    // The scan goes on with the widened row, so 1, x and 2 can join in a single
                    // scan. A row already deleted may be met again, but its 0 in match 1 adds no
                    // sign.
                    rows[l][where] |= rows[m][where];
                    rows[m][0] = 0;
                }
            }
            step.value = l + 1;
        }
        if (!Compact(rows, n)) break;
    }
    finish();
    step.rows = n;
    step.done = true;
    if (pass) pass(step);
    return true;
}

RunResult ExpandCrossword(const RunInput& in, ReadyReducedSystem& reduced, const RunSink& sink) {
    RunResult result;
    // Both settings are stored as 1 for no and 2 for yes; the second counts only when the first is
    // on.
    const bool il9 = in.Il9Participation == 2;
    const bool once = il9 && in.Il9OncePerEqualColumns == 2;
    // Starts from a fresh result, so counts gathered before the failure are not handed out.
    const auto fail = [&result](RunResult::Outcome outcome, std::string message) {
        RunResult r;
        r.outcome = outcome;
        r.message = std::move(message);
        result = r;
        return result;
    };
    // The store is written beside its place and put there at the end: a failed or cancelled run
    // leaves it empty, never half-written.
    // A folder not made fails the temporary's opening below, which says so.
    (void)files::MakeFolders(in.storeFile.parent_path());
    // The temporary lies in the store's own folder, so the final rename stays on one file system;
    // the process number keeps two running programs apart.
    const std::filesystem::path temp = in.storeFile.string() + ".tmp" + std::to_string(::getpid()) + "_0";
    const auto emptyStore = [&] {
        // A temporary that stays is removed at the next start, with those of every ended process.
        (void)files::Remove(temp);
        std::ofstream(in.storeFile, std::ios::binary | std::ios::trunc);
    };
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
        emptyStore();
        return fail(RunResult::Outcome::Failed, "Impossibile scrivere il file delle righe: " + in.storeFile.filename().string());
    }
    long long systemTotal = 0, il9Total = 0;
    int32_t stored = 0;
    std::string line;
    for (std::size_t j = 0; j < in.lines.size(); ++j) {
        if (sink.system && sink.system(static_cast<int>(j))) {
            out.close();
            emptyStore();
            return fail(RunResult::Outcome::Cancelled, {});
        }
        const Line& l = in.lines[j];
        std::vector<Row> rows;
        if (in.guarantee == 13) {
            rows.push_back(RowOfLine(l));
        } else {
            // Empty cells are counted as triples, as ApplyReducedSystem treats them, so the system
            // looked up matches the texts the line will use.
            int doubles = 0, triples = 0;
            for (uint8_t c : l) {
                doubles += IsDouble(c);
                triples += IsTriple(c);
            }
            // "Dodici" takes the class-A systems, "Undici" the class-B ones.
            const int n = Multiuso::FindAndLoadReducedSystem(in.programFolder, in.guarantee == 12 ? 13 : 12, triples, doubles, reduced);
            rows = ApplyReducedSystem(n, l, reduced);
        }
        if (il9) {
            if (once) {
                // Marks once per equal columns belong to single columns, so doubles and triples
                // must be resolved first. With guarantee 13 there is just the line itself; a
                // reduced system may have many rows.
                const bool fits = in.guarantee == 13 ? ExpandLineToColumns(rows) : SplitRowsIntoColumns(rows);
                if (!fits) {
                    out.close();
                    emptyStore();
                    return fail(RunResult::Outcome::Failed, "Il sistema N° " + std::to_string(j + 1) + " supera 1.000.000 di colonne");
                }
            }
            const int marked = MarkIl9Rows(rows, once);
            if (once) {
                // Every row is a single column at this point, so the number of rows is the number
                // of columns. It must be taken before coupling merges them.
                systemTotal += static_cast<long long>(rows.size());
                il9Total += marked;
                if (sink.counted) sink.counted(systemTotal + il9Total);
            }
            const int system = static_cast<int>(j);
            const CouplingPass pass = sink.coupling ? CouplingPass([&sink, system](const CouplingStep& step) { return sink.coupling(system, step); })
                                                    : CouplingPass();
            if (!CoupleRows(rows, pass)) {
                out.close();
                emptyStore();
                return fail(RunResult::Outcome::Cancelled, {});
            }
        }
        // Here the rows may hold doubles and triples, so each counts for the columns it covers.
        // With "il 9" on, every row is marked and both totals grow alike.
        if (!once) {
            for (const Row& r : rows) {
                const long long c = ColumnsOfRow(r);
                systemTotal += c;
                if (r[14] == 1) il9Total += c;
            }
            if (sink.counted) sink.counted(systemTotal + (il9 ? il9Total : 0));
        }
        for (const Row& r : rows) {
            auto plain = PerTutti::PlainLine(r, true);
            // A row without a plain form is left out of the store and of `stored`, which therefore
            // equals the lines written.
            if (!plain) continue;
            line = *plain;
            zCriptaStringha::ScrambleText(line);
            out << line << "\r\n";
            ++stored;
        }
        if (!out) {
            out.close();
            emptyStore();
            return fail(RunResult::Outcome::Failed, "Impossibile scrivere il file delle righe: " + in.storeFile.filename().string());
        }
    }
    out.close();
    // Closing writes out the last buffered rows, so an error there shows in `out` only now. The
    // store is emptied even if the rename had already succeeded.
    if (!files::RenameFile(temp, in.storeFile) || !out) {
        emptyStore();
        return fail(RunResult::Outcome::Failed, "Impossibile scrivere il file delle righe: " + in.storeFile.filename().string());
    }
    result.systemColumns = systemTotal;
    result.il9Columns = il9 ? il9Total : 0;
    result.payColumns = systemTotal + result.il9Columns;
    result.mergedRows = stored;
    return result;
}

std::string ShareCostText(std::string_view priceText, int shares) {
    // Only the first 20 characters are used, also when the price is returned unchanged.
    const std::string price(priceText.substr(0, 20));
    std::string digits;
    for (char c : price) {
        if (c == '.') continue;  // thousands
        digits += c == ',' ? '.' : c;
    }
    const double amount = text::Val(digits);
    if (!(amount > 0) || shares < 2) return price;
    // The share to four decimals, then cut (not rounded) after the second.
    const long long tenThousandths = text::RoundHalfEven(amount / shares * 10000.0);
    const long long hundredths = tenThousandths / 100;
    std::string cents = std::to_string(hundredths % 100);
    // Keeps two decimals: 102 hundredths would otherwise read "1,2" instead of "1,02".
    if (cents.size() < 2) cents = "0" + cents;
    return " " + std::to_string(hundredths / 100) + "," + cents;
}

}  // namespace core::Cruciverba
