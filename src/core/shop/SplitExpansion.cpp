/*
 * Expands a list of sistemini into rows, keeps the result as three texts, and reads those texts
 * back. ExpandSistemini checks every sistemino first and only then builds the cprova, prono and
 * spoglio texts, which WriteExpansionFiles stores together in the giocate folder. On the way back,
 * one walker cuts the cprova text into records for checking and loading into a column store, and
 * another cuts the spoglio text into blocks to score against the winning signs. A separate parser
 * takes contest and sistemini from a championship export. The functions share no state in memory:
 * data passes between them through arguments and text.
 */
#include "core/shop/SplitExpansion.h"

#include <algorithm>
#include <functional>
#include <map>

#include "core/app/FileSteps.h"
#include "core/app/CostText.h"
#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/app/Text.h"
#include "core/engine/ReducedCatalogue.h"
#include "core/engine/StraightReduced.h"
#include "core/system/SystemColumnStore.h"

namespace core::SpemiRid2 {
namespace fs = std::filesystem;

namespace {

// Returns a copy, so the result outlives the text it came from; TrimView further down cuts the
// same blanks but only points into its source. Only spaces and tabs count as blanks.
std::string Trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

// Characters from..to (1-based, inclusive) of a text, as much of them as it has.
std::string_view Mid(std::string_view s, std::size_t from, std::size_t to) {
    // This test comes first because the subtraction below is unsigned. Positions start at 1:
    // Mid("abcdef", 4, 18) gives "def", and `from` must not be 0.
    if (from > s.size()) return {};
    return s.substr(from - 1, std::min(to, s.size()) - (from - 1));
}

// The line is 15 characters whatever the match count: with 13 matches the last two stay '0'.
// WalkCheckRows recognises a row by exactly this width, so a shorter line would be read as the
// start of a block.
std::string RowLine(const Cells& cells, int matchCount) {
    std::string line(15, '0');
    for (int m = 0; m < matchCount; ++m) line[static_cast<std::size_t>(m)] = static_cast<char>('0' + cells[static_cast<std::size_t>(m)]);
    return line;
}

// Unlike RowLine this adds no padding, so the text is as long as the match count.
std::string Digits(const Cells& cells, int matchCount) {
    std::string d;
    for (int m = 0; m < matchCount; ++m) d += static_cast<char>('0' + cells[static_cast<std::size_t>(m)]);
    return d;
}

}  // namespace

Cells LayReducedColumn(const Cells& s, int matchCount, const ReadyReducedSystem& rows, int column) {
    Cells out{};
    int d = 0, t = 0;
    const auto i = static_cast<std::size_t>(column - 1);
    for (int m = 0; m < matchCount; ++m) {
        const uint8_t code = s[static_cast<std::size_t>(m)];
        uint8_t v = code;
        if (code == 3 || code == 5 || code == 6) {
            // The counter is raised before use, so entry 0 is not read, and the cap keeps the
            // index at 20 or below. A line too short for this column leaves the double with both
            // its signs.
            const std::string& line = rows.ReadyReducedDoubles[static_cast<std::size_t>(std::min(++d, 20))];
            // The scheme reader numbers "1x" 4, unlike the 3 of its sign bits.
            if (i < line.size()) v = CondizioniSvil2::SchemeCellSigns(code == 3 ? 4 : code, line[i]);
        } else if (code == 7 || code == 0) {
            // A cell of 0 uses up a triples line just as a 7 does, so it shifts the lines of the
            // triples after it.
            const std::string& line = rows.ReadyReducedTriples[static_cast<std::size_t>(std::min(++t, 14))];
            v = 7;
            if (i < line.size()) v = CondizioniSvil2::SchemeCellSigns(7, line[i]);
        }
        // A character the catalogue does not use keeps the sistemino's own signs.
        out[static_cast<std::size_t>(m)] = v != 0 ? v : (code == 0 ? 7 : code);
    }
    return out;
}

// Works in two passes over the sistemini: the first validates, finds the catalogue system, numbers
// and measures; the second builds rows and texts. An error can only arise in the first pass, and
// the outcome then holds nothing but the error, the advice and the cell to point at.
ExpansionOutcome ExpandSistemini(const fs::path& programFolder, const ExpansionInput& in) {
    ExpansionOutcome out;
    const int n = in.matchCount;
    // The catalogue systems the sistemini use, each loaded once: many sistemini share a shape.
    std::map<int, std::pair<int, ReadyReducedSystem>> catalogue;
    // Every sistemino is checked and its files' share counted before a row is built, so that a
    // refused expansion costs nothing and a kept one is never cut short.
    struct Plan {
        ExpandedSistemino head;
        const ReadyReducedSystem* ready = nullptr;
        GeneratedRecord record;
    };
    std::vector<Plan> plans;
    plans.reserve(in.sistemini.size());
    std::uintmax_t cprovaBytes = 0, spoglioBytes = 0;
    int number = in.firstNumber;
    for (std::size_t i = 0; i < in.sistemini.size(); ++i) {
        const Sistemino& si = in.sistemini[i];
        // The first sistemino sits in column 4, so column - 3 is its ordinal in the messages. The
        // same number opens its block in the spoglio text.
        const int column = static_cast<int>(i) + 4;
        auto fail = [&](int row, std::string why, std::string advice = {}) {
            out = ExpansionOutcome{};
            out.error = std::move(why);
            out.advice = std::move(advice);
            out.failedColumn = column;
            out.failedRow = row;
            return out;
        };
        Plan plan;
        ExpandedSistemino& e = plan.head;
        long long product = 1;
        for (int m = 0; m < n; ++m) {
            const uint8_t c = si.cells[static_cast<std::size_t>(m)];
            if (!IsSignCode(c)) return fail(m + 1, "Manca o mancano alcuni");
            // The product is the column count of the system played in full: 3 doubles and 2
            // triples give 8 * 9 = 72.
            if (SignCount(c) == 2) ++e.doubles, product *= 2;
            if (c == 7) ++e.triples, product *= 3;
        }
        // The guarantee must be one the window offers: an empty or stray cell would be priced and
        // recorded under a guarantee nobody chose.
        const std::string g = Trim(si.guarantee);
        // Only one to three plain digits pass. Anything else, a sign or a decimal included,
        // becomes -1 and is turned away by the comparison below.
        const bool numeric = !g.empty() && std::all_of(g.begin(), g.end(), [](char ch) { return ch >= '0' && ch <= '9'; }) && g.size() <= 3;
        e.guarantee = numeric ? text::WholeNumberAlone<int>(g).value_or(-1) : -1;
        if (e.guarantee != n && e.guarantee != n - 1 && e.guarantee != n - 2)
            return fail(15, "Garanzia non valida nel sistemino N°" + text::Str(static_cast<long long>(column - 3)));
        // Rows are counted apart from columns. A full system of 72 columns is priced as 72 but
        // written as a single multi-sign row; a reduced one writes one row for each catalogue
        // column.
        long long rows = 1;
        if (e.guarantee == n) {
            e.kind = "Sistema Integrale";
            e.columns = product;
        } else {
            e.kind = "Ridotto Garanzia " + text::Str(static_cast<long long>(e.guarantee));
            // The catalogue code follows the distance from a full hit, not the guarantee's own
            // number: guarantee 13 on 14 matches and guarantee 12 on 13 matches both look up code
            // 13.
            const int code = e.guarantee == n - 1 ? 13 : 12;
            // The key packs code, triples and doubles into separate decimal places: code 13 with 2
            // triples and 3 doubles is 130203. A system is loaded only when its key is new.
            auto [at, fresh] = catalogue.try_emplace(code * 10000 + e.triples * 100 + e.doubles);
            if (fresh)
                at->second.first = e.doubles <= 14 && e.triples <= 8
                                       ? Multiuso::FindAndLoadReducedSystem(programFolder, code, e.triples, e.doubles, at->second.second)
                                       : 0;
            const int columns = at->second.first;
            if (columns <= 0)
                return fail(15, "Nessun ridotto in archivio per il sistemino N°" + text::Str(static_cast<long long>(column - 3)) + " (" +
                                    std::to_string(e.doubles) + " doppie, " + std::to_string(e.triples) + " triple)");
            // The pointer stays good while later sistemini add entries, because a std::map does
            // not move its elements. A container that relocates them would leave the plans
            // dangling.
            plan.ready = &at->second.second;
            e.columns = rows = columns;
        }
        e.number = number++;
        const std::string digits = Digits(si.cells, n);
        // The row count goes in as the last number although the rows do not exist yet, so the head
        // measured below has the same digits as the head written later.
        plan.record = {digits, e.kind, Midi::FormatCost(e.columns, in.columnPrice), in.date, in.time,
                       {e.doubles, e.triples, e.columns, 0, e.guarantee, e.number, in.quoteCount, in.il9ColumnCount, rows},
                       {}};
        // Uses `rows`, not the column count, since the files hold a full system as one line. The
        // running sums are tested after each sistemino, so the message names the one that crosses
        // the limit.
        cprovaBytes += GeneratedRecordHeadBytes(plan.record) + static_cast<std::uintmax_t>(rows) * kRowLineBytes;
        spoglioBytes += text::LineWriter().Num(column).str().size() + 2 + static_cast<std::uintmax_t>(rows) * kRowLineBytes;
        if (cprovaBytes > in.maxFileBytes || spoglioBytes > in.maxFileBytes)
            return fail(18, "Le schedine supererebbero " + std::to_string(in.maxFileBytes >> 20) + " MB dal sistemino N°" +
                                std::to_string(column - 3) + ":",
                        "Servono meno sistemini, o con meno doppie e triple.");
        plans.push_back(std::move(plan));
    }
    text::FileWriter cprova, prono, spoglio;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        Plan& plan = plans[i];
        ExpandedSistemino& e = plan.head;
        const Cells& cells = in.sistemini[i].cells;
        // Catalogue columns are numbered from 1, as LayReducedColumn expects; a plan without a
        // catalogue system is a full one and its cells are its only row.
        if (plan.ready)
            for (int r = 1; r <= e.columns; ++r) e.rows.push_back(LayReducedColumn(cells, n, *plan.ready, r));
        else
            e.rows.push_back(cells);
        spoglio.Num(static_cast<long long>(i) + 4);
        for (const Cells& r : e.rows) {
            const std::string line = RowLine(r, n);
            spoglio.Line(line);
            plan.record.rows.push_back(line);
        }
        AppendGeneratedRecord(cprova, plan.record);
        prono.Line(plan.record.forecastDigits);
        // The "il 9" columns are added once for every sistemino, not once for the whole expansion.
        out.total += e.columns + in.il9ColumnCount;
        // Drops the record's rows once they are in the text, so they do not pile up across the
        // sistemini. It has to follow the prono line, which still reads the forecast digits.
        plan.record = {};
        out.sistemini.push_back(std::move(e));
    }
    out.cprova = cprova.Bytes();
    out.prono = prono.Bytes();
    out.spoglio = spoglio.Bytes();
    return out;
}

fs::path PlayedGroupRecord(const fs::path& programFolder) { return paths::Resolve(programFolder, std::string(paths::kGiocate) + "/cprova.commit"); }

// The folder must exist before the group is written. Every group result except Failed counts as
// success; the commit record's path is the one PlayedGroupRecord gives.
bool WriteExpansionFiles(const fs::path& programFolder, const ExpansionOutcome& o, std::string* error, const files::GroupFault& fault) {
    const fs::path folder = paths::Resolve(programFolder, paths::kGiocate);
    if (!files::EnsureFolder(folder, error)) return false;
    const files::GroupFile group[] = {{paths::Resolve(folder, "cprova.txt"), o.cprova},
                                      {paths::Resolve(folder, "prono.txt"), o.prono},
                                      {paths::Resolve(folder, "spoglio.txt"), o.spoglio}};
    // The three files describe one expansion: a hand-over or a check must never read a record of
    // one run beside the rows of another.
    return files::WriteGroupAtomic(group, PlayedGroupRecord(programFolder), error, fault) != files::GroupResult::Failed;
}

// Measures by really writing the head through AppendGeneratedRecord with the rows removed, so a
// change to the head's layout changes the measured size with it.
std::uintmax_t GeneratedRecordHeadBytes(const GeneratedRecord& r) {
    GeneratedRecord head = r;
    head.rows.clear();
    text::FileWriter out;
    AppendGeneratedRecord(out, head);
    return out.Bytes().size();
}

// The order is a contract with WalkGeneratedRecords: after the mark come exactly six head lines,
// the numbers on the last, and everything after them is a row.
void AppendGeneratedRecord(text::FileWriter& out, const GeneratedRecord& r) {
    out.Line("***").Line(r.forecastDigits).Line(r.kind).Line(r.cost).Line(r.date).Line(r.time);
    text::LineWriter numbers;
    for (const long long v : r.numbers) numbers.Num(v);
    out.Line(numbers);
    for (const std::string& row : r.rows) out.Line(row);
}

namespace {

std::string_view TrimView(std::string_view s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

bool IsRecordMark(std::string_view line) { return TrimView(line) == "***"; }

// One pass over the file: record k starts at the k-th "***" line and takes the six lines after it as
// its head, whatever they hold, then its rows up to the next "***". Records before `first` are only
// located. A "***" inside a head still starts the next record, so the walk goes back to it then.
void WalkGeneratedRecords(std::string_view text, int first, const std::function<bool(int, GeneratedRecord&&)>& take) {
    // `at` stands just after the mark of the current record at the start of each turn. The head is
    // read through a copy of it, so the walk can return there.
    text::LineCursor at{text};
    std::string_view line;
    const auto seekMark = [&line](text::LineCursor& c) {
        while (c.Next(line))
            if (IsRecordMark(line)) return true;
        return false;
    };
    bool found = seekMark(at);
    for (int k = 1; found; ++k) {
        text::LineCursor cursor = at;
        std::array<std::string_view, 6> head;
        int got = 0;
        bool markInHead = false;
        for (; got < 6 && cursor.Next(head[static_cast<std::size_t>(got)]); ++got) markInHead |= IsRecordMark(head[static_cast<std::size_t>(got)]);
        if (got < 6) return;  // this record and every later one lack their count line
        const bool wanted = k >= first;
        GeneratedRecord r;
        bool endedAtMark = false;
        while (cursor.Next(line)) {
            if (IsRecordMark(line)) {
                endedAtMark = true;
                break;
            }
            if (wanted) r.rows.push_back(TrimView(line));
        }
        if (wanted) {
            r.forecastDigits = std::string(TrimView(head[0]));
            r.kind = std::string(head[1]);
            r.cost = std::string(head[2]);
            r.date = std::string(head[3]);
            r.time = std::string(head[4]);
            text::Reader numbers{std::string(head[5])};
            // Reading stops at the first number that is absent or unreadable; it and those after
            // it keep their default values.
            for (auto& v : r.numbers) {
                const auto x = numbers.Int();
                if (!x) break;
                v = *x;
            }
            if (!take(k, std::move(r))) return;
        }
        // `at` has not moved since this record's own mark, so the search finds the mark inside the
        // head. Otherwise the cursor is already past the next mark, or at the end of the text, and
        // no line is read twice.
        if (markInHead) {
            found = seekMark(at);
        } else {
            at = cursor;
            found = endedAtMark;
        }
    }
}

}  // namespace

void ForEachGeneratedRecord(std::string_view text, const std::function<bool(int, GeneratedRecord&&)>& take) {
    WalkGeneratedRecords(text, 1, take);
}

// Asks the walker to start at k and stops it with false after one record, so the records before k
// are passed without storing their rows. Numbers start at 1; a k beyond the last record gives
// nothing.
std::optional<GeneratedRecord> ReadGeneratedRecord(std::string_view text, int k) {
    if (k < 1) return std::nullopt;
    std::optional<GeneratedRecord> found;
    WalkGeneratedRecords(text, k, [&found](int, GeneratedRecord&& r) {
        found = std::move(r);
        return false;
    });
    return found;
}

// Returns an empty text when the rows are acceptable, otherwise a message about the first fault.
// The row count is tested before any row is looked at, and the row number in the message starts at
// 1.
std::string RecordRowsFault(const GeneratedRecord& record, int k) {
    const std::string where = "cprova.txt, sistema " + std::to_string(k);
    if (record.rows.size() > kMaxRecordRows)
        return where + ": " + std::to_string(record.rows.size()) + " righe, oltre le " + std::to_string(kMaxRecordRows) + " possibili";
    std::string fault;
    std::size_t at = 0;
    record.rows.ForEachRow([&](std::string_view row) {
        ++at;
        if (row.size() >= kShortestRecordRow && row.size() <= kLongestRecordRow) return true;
        fault = where + ", riga " + std::to_string(at) + ": " + std::to_string(row.size()) + " caratteri invece di " +
                std::to_string(kLongestRecordRow);
        return false;
    });
    return fault;
}

// A missing record and a faulty one both give nothing; only the faulty one writes to `problem`.
// Clear `problem` beforehand to tell the two apart.
std::optional<GeneratedRecord> ReadPlayableRecord(std::string_view text, int k, std::string* problem) {
    auto record = ReadGeneratedRecord(text, k);
    if (!record) return std::nullopt;
    std::string fault = RecordRowsFault(*record, k);
    if (fault.empty()) return record;
    if (problem) *problem = std::move(fault);
    return std::nullopt;
}

void ColumnsOfRecord(const GeneratedRecord& record, SystemColumnStore& columns) { ColumnsOfRecord(record.rows, columns); }

void ColumnsOfRecord(const PackedRows& rows, SystemColumnStore& columns) {
    // The rows fill columns 1 to rows.size(), hence the extra one in the dimension. A character
    // outside '0' to '7' is stored as 0.
    columns.Redim(15, rows.size() + 1);
    std::size_t c = 0;
    rows.ForEachRow([&](std::string_view row) {
        ++c;
        for (std::size_t p = 0; p < 15 && p < row.size(); ++p)
            columns.Set(static_cast<int>(p) + 1, c, row[p] >= '0' && row[p] <= '7' ? static_cast<uint8_t>(row[p] - '0') : 0);
        return true;
    });
}

// Digits 3, 5, 6 and 7 stand for two or three signs, so one of them in the first 14 places means
// the row covers several columns. The scan ends at the first such row; an empty set of rows
// passes.
bool RowsAreColumns(const PackedRows& rows) {
    bool columns = true;
    rows.ForEachRow([&](std::string_view row) {
        for (std::size_t p = 0; p < 14 && p < row.size(); ++p)
            if (row[p] == '3' || (row[p] >= '5' && row[p] <= '7')) columns = false;
        return columns;
    });
    return columns;
}

// The cheap comparisons come first, so the rows are scanned only when their number already equals
// the column count.
bool MergedAfresh(const PackedRows& rows, long long columnCount, int columnsPerSlip) {
    return columnsPerSlip == 0 && static_cast<long long>(rows.size()) == columnCount && RowsAreColumns(rows);
}

// Counts the covered columns without listing them, carrying two totals from match to match. Cells
// 3, 1, 7 against winning 1, 1, 2 cover 6 columns: `full` stays 1 and `oneError` goes 1, 1, 3.
// `best` counts the matches hit, here 3.
SisteminoScore ScoreSistemino(const Cells& cells, const WinningCells& winning, int matchCount) {
    SisteminoScore s;
    // full: columns hitting every match; oneError: columns missing exactly one.
    long long full = 1, oneError = 0;
    for (int m = 0; m < matchCount; ++m) {
        uint8_t c = cells[static_cast<std::size_t>(m)];
        // A cell that is no sign code is scored as the single sign 1.
        if (!IsSignCode(c)) c = 1;
        const uint8_t w = winning[static_cast<std::size_t>(m)];
        const long long hit = (c & w) ? 1 : 0;
        const long long miss = SignCount(c) - hit;
        if (hit) ++s.best;
        // Must run before `full` is updated: a column with one error either had it already and
        // hits here, or was perfect so far and misses here. After a second missed match both
        // totals are 0.
        oneError = oneError * hit + full * miss;
        full *= hit;
    }
    s.full = full;
    s.oneError = oneError;
    return s;
}

namespace {

// The lines of giocate\spoglio.txt in order: `marker()` for a line that opens a block, `row(cells)`
// for a row after one; blank lines and rows before the first marker count for nothing.
template <class Marker, class Row>
void WalkCheckRows(std::string_view text, int matchCount, Marker&& marker, Row&& row) {
    bool inBlock = false;
    text::ForEachLine(text, [&](std::string_view raw) {
        const std::string_view item = TrimView(raw);
        if (item.empty()) return true;
        // A row is exactly 15 digits; any other text that is not blank opens a block, even a digit
        // line of 14 characters.
        if (item.size() != 15 || !std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            inBlock = true;
            marker();
            return true;
        }
        if (!inBlock) return true;
        Cells cells{};
        for (int m = 0; m < matchCount; ++m) cells[static_cast<std::size_t>(m)] = static_cast<uint8_t>(item[static_cast<std::size_t>(m)] - '0');
        row(cells);
        return true;
    });
}

}  // namespace

std::vector<std::vector<Cells>> ReadCheckRows(std::string_view text, int matchCount) {
    std::vector<std::vector<Cells>> blocks;
    // Taking the last block is sound because the walker reports no row before the first marker. A
    // marker without rows leaves an empty block, which keeps block positions in step with the
    // markers.
    WalkCheckRows(text, matchCount, [&] { blocks.emplace_back(); }, [&](const Cells& cells) { blocks.back().push_back(cells); });
    return blocks;
}

PlayedCheck CheckPlayedRows(std::string_view text, const WinningCells& winning, int matchCount, std::size_t shownBlocks) {
    PlayedCheck check;
    int best = 0;
    bool won = false;
    // Settles the block that has just ended, so it runs at each marker and once more after the
    // walk for the last block. At the first marker nothing is open yet and it returns. A block
    // adds at most one win however many of its rows hit everything; `shownBlocks` limits only the
    // list of best scores, not the totals.
    const auto close = [&] {
        if (check.blocks == 0) return;
        check.wins += won ? 1 : 0;
        if (check.blocks <= shownBlocks) check.best.push_back(best);
    };
    WalkCheckRows(
        text, matchCount,
        [&] {
            close();
            ++check.blocks, best = 0, won = false;
        },
        [&](const Cells& cells) {
            const auto s = ScoreSistemino(cells, winning, matchCount);
            best = std::max(best, s.best);
            won = won || s.full > 0;
            check.oneError += s.oneError;
        });
    close();
    return check;
}

// With 13 matches, 2 wins and 5 columns at one error the text is "13=2      12=5".
std::string TotalsText(int matchCount, long long wins, long long oneError) {
    return text::Str(static_cast<long long>(matchCount)) + "=" + text::Str(wins) + "      " + text::Str(static_cast<long long>(matchCount - 1)) + "=" + text::Str(oneError);
}

ImportedSistemini ParseChampionshipExport(std::string_view text, int matchCount) {
    ImportedSistemini out;
    // The contest and the table's heading lie within the first 1000 lines and the table takes 54
    // after its heading: nothing further is split off, whatever the file's size.
    constexpr std::size_t kSearched = 1000, kTable = 54;
    // The extra 54 lines are there for a heading on the last searched line: found at index 999,
    // its table ends at index 1053, the last line split off.
    const std::vector<std::string_view> lines = text::FirstLines(text, kSearched + kTable);
    const std::size_t limit = std::min(lines.size(), kSearched);
    for (std::size_t i = 0; i < limit; ++i) {
        if (Trim(Mid(lines[i], 1, 9)) == "Concorso") {
            // The contest is kept as it stands, untrimmed, and is returned even when the table
            // turns out to be missing or short.
            out.contest = std::string(Mid(lines[i], 13, 27));
            break;
        }
    }
    // The line count serves as "not found". The check below tests for it before subtracting, since
    // the unsigned difference would otherwise wrap round.
    std::size_t header = lines.size();
    for (std::size_t i = 0; i < limit; ++i) {
        if (Trim(lines[i]).rfind("Prospetto", 0) == 0) {
            header = i;
            break;
        }
    }
    // All 54 lines are read before any is taken: a short export imports nothing.
    if (header >= lines.size() || lines.size() - header - 1 < kTable) return out;
    for (std::size_t i = 6; i <= 53; ++i) {
        const std::string line = Trim(lines[header + i]);
        const std::string signs = Trim(Mid(line, 4, 18));
        Cells cells{};
        // Matches beyond the signs on the line keep 0, so a short line still yields a sistemino.
        for (int m = 0; m < matchCount && m < static_cast<int>(signs.size()); ++m) cells[static_cast<std::size_t>(m)] = CodeOfChar(signs[static_cast<std::size_t>(m)]);
        out.sistemini.push_back(cells);
    }
    return out;
}

}  // namespace core::SpemiRid2
