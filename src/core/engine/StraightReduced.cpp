/*
 * Turns a forecast and a ready-made scheme into the columns of a reduced system.
 * ExpandReducedWithoutConditions leads: it counts the doubles and triples, asks the loader for the
 * scheme of that key, has BuildReducedRows translate scheme characters into sign masks and
 * ExpandRowsToColumns split those masks into single signs. Forecast codes and sign masks are
 * different scales: a mask uses the bits 1, 2 and 4, one for each sign, and every step after the
 * rows works on masks. Statistics and the end-of-run display come last, once the columns are in
 * the system's store.
 */
#include "core/engine/StraightReduced.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <unordered_set>

#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/app/PerTutti.h"
#include "core/app/ProgramFolders.h"
#include "core/app/Text.h"
#include "core/engine/ReducedCatalogue.h"

namespace core {
namespace {
constexpr std::size_t Index(long long i) { return static_cast<std::size_t>(i); }

bool IsDouble(int code) { return code >= 4 && code <= 6; }
bool IsTriple(int code) { return code == 7; }

}  // namespace

namespace Multiuso {

std::string ReducedCatalogueKey(bool classA, int triples, int doubles) {
    // The clamp to 0..99 keeps both numbers at exactly two digits, so the key has a fixed length.
    // Class A with 3 triples and 2 doubles gives "AT03D02E00N".
    auto two = [](int v) {
        std::string s = std::to_string(std::clamp(v, 0, 99));
        return s.size() < 2 ? "0" + s : s;
    };
    return std::string(classA ? "AT" : "BT") + two(triples) + "D" + two(doubles) + "E00N";
}

ReadyReducedScheme ParseReducedScheme(std::string_view text, int triples) {
    ReadyReducedScheme scheme;
    auto [tripleLines, doubleLines] = SplitReducedSchemeLines(text, triples, ReducedLineRule::Lines);
    scheme.ReadyReducedTriples = std::move(tripleLines);
    scheme.ReadyReducedDoubles = std::move(doubleLines);
    // One line alone decides the column count. Characters that other lines hold beyond this length
    // are not read by BuildReducedRows, and a shorter line leaves its match with the full forecast
    // in the columns it lacks.
    const std::string* first = !scheme.ReadyReducedTriples.empty() ? &scheme.ReadyReducedTriples[0]
                               : !scheme.ReadyReducedDoubles.empty() ? &scheme.ReadyReducedDoubles[0]
                                                                     : nullptr;
    scheme.columns = first ? static_cast<int32_t>(first->size()) : 0;
    return scheme;
}

ReadyReducedScheme FindAndLoadReducedSystem(const std::filesystem::path& ridottiFolder, const std::string& key, int triples) {
    // The catalogue's own order decides first, as the finder of ready-made systems does.
    if (const int slot = FindReducedCatalogueSlot(key); slot != 0) {
        const std::string_view listed = ReducedCatalogueSlot(slot);
        // A listed file that cannot be read is no error: control falls through to the search of
        // the folder below.
        if (const auto text = files::ReadText(paths::Resolve(ridottiFolder, listed), files::ReadBounds::ReadyReduced)) {
            ReadyReducedScheme scheme = ParseReducedScheme(*text, triples);
            scheme.fileName = std::string(listed);
            return scheme;
        }
    }
    const std::string wanted = text::AsciiLower(key);
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened gives an empty loop instead of
    // an exception, and the empty result has 0 columns.
    for (const auto& entry : std::filesystem::directory_iterator(ridottiFolder, ec)) {
        const std::string name = entry.path().filename().string();
        const std::string lower = text::AsciiLower(name);
        if (lower.size() > 4 && lower.compare(0, wanted.size(), wanted) == 0 && lower.ends_with(".cna")) names.push_back(name);
    }
    if (names.empty()) return {};
    // Directory iteration has no specified order; sorting makes the choice the same on every call
    // when several files match the key.
    std::sort(names.begin(), names.end());
    const auto text = files::ReadText(ridottiFolder / names.front(), files::ReadBounds::ReadyReduced);
    if (!text) return {};
    ReadyReducedScheme scheme = ParseReducedScheme(*text, triples);
    scheme.fileName = names.front();
    return scheme;
}

}  // namespace Multiuso

namespace CondizioniSvil2 {

// Codes 1 to 3 name one sign, 4 to 6 a pair and 7 all three, while the cell gets a mask. Code 3
// therefore becomes 4, and code 4 becomes 1|2 = 3.
void ForecastCodeToSignBits(int code, uint8_t& cell) {
    switch (code) {
        case 0: case 7: cell = 7; break;
        case 1: cell = 1; break;
        case 2: cell = 2; break;
        case 3: cell = 4; break;
        case 4: cell = 3; break;
        case 5: cell = 5; break;
        case 6: cell = 6; break;
        default: break;
    }
}

// For a double the characters are relative to its pair: "1" is the first sign, "x" the second and
// "3" both. Under code 6, which covers signs 2 and 4, they give 2, 4 and 6. For a triple the
// characters name the signs directly, so "2" gives 4 and "5" gives 1|4. A "2" under a double is
// not listed and returns 0, which makes BuildReducedRows refuse the scheme.
uint8_t SchemeCellSigns(int code, char c) {
    if (c == 'X') c = 'x';  // the catalogue writes "x"; an upper-case one means the same
    switch (code) {
        case 4: return c == '1' ? 1 : c == 'x' ? 2 : c == '3' ? 3 : 0;
        case 5: return c == '1' ? 1 : c == 'x' ? 4 : c == '3' ? 5 : 0;
        case 6: return c == '1' ? 2 : c == 'x' ? 4 : c == '3' ? 6 : 0;
        case 7:
            switch (c) {
                case '1': return 1;
                case 'x': return 2;
                case '2': return 4;
                case '3': return 3;
                case '5': return 5;
                case '6': return 6;
                case '7': return 7;
                default: return 0;
            }
        default: return 0;
    }
}

// `codes` is read from index 1, so it needs at least matchCount + 1 entries. Code 0 is refused
// here, which is why the caller turns it into 7 beforehand.
bool BuildReducedRows(const ReadyReducedScheme& scheme, std::span<const uint8_t> codes, int matchCount, std::size_t maxRows,
                      std::vector<ReducedRow>& rows, std::string* message) {
    const int32_t n = scheme.columns;
    auto refuse = [&](const std::string& why) {
        if (message) *message = "Il ridotto " + scheme.fileName + " non è valido: " + why;
        return false;
    };
    matchCount = std::clamp(matchCount, 0, SystemColumnStore::kMaxMatches);
    // The size is tested before anything is allocated for the rows; a negative column count is
    // treated as 0.
    if (static_cast<std::size_t>(std::max(n, 0)) > maxRows) return refuse("non entra nelle colonne del sistema");
    // New rows start at zero, so the cells past matchCount and the mark in the last position stay
    // 0.
    std::vector<ReducedRow> built(static_cast<std::size_t>(std::max(n, 0)));
    // The character of a double or triple at scheme column r; '\0' when its line is shorter.
    auto charAt = [](const std::vector<std::string>& lines, int index, int32_t r) {
        if (index < 1 || static_cast<std::size_t>(index) > lines.size()) return '\0';
        const std::string& line = lines[Index(index - 1)];
        return static_cast<std::size_t>(r) <= line.size() ? line[Index(r - 1)] : '\0';
    };
    for (int pass = 0; pass < 2; ++pass) {  // check everything first, then write
        for (int32_t r = 1; r <= n; ++r) {
            int doubles = 0, triples = 0;
            for (int m = 1; m <= matchCount; ++m) {
                const int code = codes[Index(m)];
                uint8_t cell = 0;
                if (code >= 1 && code <= 3) {
                    ForecastCodeToSignBits(code, cell);
                } else if (IsDouble(code) || IsTriple(code)) {
                    const char c = IsDouble(code) ? charAt(scheme.ReadyReducedDoubles, ++doubles, r)
                                                  : charAt(scheme.ReadyReducedTriples, ++triples, r);
                    if (c == '\0') {
                        // A missing line or character keeps every sign of the forecast, for
                        // example 7 for a triple, and the later split expands it in full.
                        ForecastCodeToSignBits(code, cell);
                    } else {
                        cell = SchemeCellSigns(code, c);
                        if (cell == 0)
                            return refuse(std::string("segno \"") + c + "\" nella colonna " + std::to_string(r) +
                                          " della partita " + std::to_string(m));
                    }
                } else {
                    return refuse("pronostico non valido alla partita " + std::to_string(m));
                }
                if (pass == 1) built[Index(r - 1)][Index(m - 1)] = cell;
            }
        }
    }
    rows = std::move(built);
    return true;
}

// A worked case with two matches and one row of masks 3 and 7: the first look at column 0 appends
// (2,7), then (1,2) and (1,4), and leaves (1,1). Column 1, (2,7), then appends (2,2) and (2,4) and
// becomes (2,1). The result is 2 x 3 = 6 columns in the order (1,1), (2,1), (1,2), (1,4), (2,2),
// (2,4).
int32_t ExpandRowsToColumns(std::span<const ReducedRow> rows, int matchCount, std::size_t lastColumn, SystemColumnStore& store) {
    // Three bits a match: a cell keeps the OR of its signs until it is split.
    const int n = std::clamp(matchCount, 0, SystemColumnStore::kMaxMatches);
    std::vector<uint64_t> work;
    work.reserve(rows.size());
    for (const ReducedRow& row : rows) {
        uint64_t cells = 0;
        // Match p + 1 occupies bits 3p to 3p + 2, so a mask of 3 in the second match adds 3 << 3 =
        // 24. The & 7 stops other bits from spilling into the neighbouring match.
        for (int p = 0; p < n; ++p) cells |= static_cast<uint64_t>(row[Index(p)] & 7u) << (3 * p);
        work.push_back(cells);
    }
    std::size_t a = 0;  // the column looked at, 0-based
    while (a < work.size()) {
        if (a + 1 > lastColumn) return -1;
        bool split = false;
        for (int p = 0; p < n; ++p) {
            const int shift = 3 * p;
            const auto cell = static_cast<uint8_t>((work[a] >> shift) & 7u);
            uint8_t first = 0, second = 0, third = 0;
            switch (cell) {
                case 3: first = 1; second = 2; break;
                case 5: first = 1; second = 4; break;
                case 6: first = 2; second = 4; break;
                case 7: first = 1; second = 2; third = 4; break;
                default: continue;
            }
            const std::size_t copies = third ? 2 : 1;
            // Room is tested before the copies are appended, so the work list does not grow past
            // lastColumn.
            if (work.size() + copies > lastColumn) return -1;
            // Only this match is cleared. The copies inherit the other cells as they are now,
            // including masks not split yet, which are handled when the loop reaches those copies.
            const uint64_t cleared = work[a] & ~(uint64_t{7} << shift);
            work.push_back(cleared | static_cast<uint64_t>(second) << shift);
            if (third) work.push_back(cleared | static_cast<uint64_t>(third) << shift);
            work[a] = cleared | static_cast<uint64_t>(first) << shift;
            split = true;
        }
        // The index advances only after a pass that split nothing, so each column left behind
        // holds at most one sign per match.
        if (!split) ++a;
    }
    // The column that closes the split must fit as well.
    if (work.size() + 1 > lastColumn) return -1;
    SystemColumnStore columns;
    columns.Redim(15, 0);
    for (uint64_t cells : work) {
        uint32_t packed = 0;
        // The store takes two bits a match instead of three, hence the change from shift 3p to 2p.
        for (int p = 0; p < n; ++p) packed |= SystemColumnStore::PackSign(static_cast<uint8_t>((cells >> (3 * p)) & 7u)) << (2 * p);
        columns.Append(packed);
    }
    store = std::move(columns);
    return static_cast<int32_t>(store.Count());
}

int32_t MarkIl9Columns(SystemColumnStore& store, int32_t columnCount, int32_t il9Participation, int32_t il9OncePerEqualColumns) {
    // Marking needs the fifteenth row, and at least one of the two settings must be 2 or more.
    if (store.Rows() < 15 || (il9OncePerEqualColumns < 2 && il9Participation < 2)) return 0;
    const auto count = static_cast<std::size_t>(std::clamp<long long>(columnCount, 0, static_cast<long long>(store.LastColumn())));
    // Without the once-per-equal rule every column gets the mark, duplicates included.
    if (il9OncePerEqualColumns != 2) {
        for (std::size_t c = 1; c <= count; ++c) store.SetPacked(c, store.Packed(c) | SystemColumnStore::kMarkBit);
        return static_cast<int32_t>(count);
    }
    // Of the columns equal in matches 1 to 9 only the last in store order plays: walk backwards and
    // mark each first-seen key.
    constexpr uint32_t kFirstNine = (1u << 18) - 1;
    std::unordered_set<uint32_t> seen;
    seen.reserve(count);
    int32_t marked = 0;
    for (std::size_t c = count; c >= 1; --c) {
        const uint32_t packed = store.Packed(c);
        // The insertion succeeds only for a key not met yet. If columns 2 and 5 agree in the first
        // nine matches, the walk meets 5 first and marks it, then passes over 2. The nine matches
        // are the low 18 bits, two each, so differences from match 10 on do not separate columns.
        if (seen.insert(packed & kFirstNine).second) {
            store.SetPacked(c, packed | SystemColumnStore::kMarkBit);
            ++marked;
        }
    }
    return marked;
}

// Adds to the counters without resetting them, so the caller must start from cleared ones unless
// it wants a running sum. Signs 1, 1, 2, 4 give two ones, one x and two changes:
// InterruptionCounts[2] and SignMixCounts[2][1] each grow by one.
void AddColumnStatistics(CurrentSystem& system, int32_t count) {
    const int n = std::clamp(system.MatchCount, 0, paths::kMaxMatchCount);
    for (int32_t c = 1; c <= count; ++c) {
        const auto column = system.SystemColumns.Column(Index(c));
        int changes = 0, ones = 0, xs = 0;
        // Starting from the first match's own sign keeps match 1 from counting as a change.
        uint8_t previous = column[0];
        for (int m = 1; m <= n; ++m) {
            const uint8_t s = column[Index(m - 1)];
            if (s == 1) ++ones;
            if (s == 2) {
                ++system.XSignCounts[Index(m)];
                ++xs;
            }
            if (s == 4) ++system.TwoSignCounts[Index(m)];
            if (s != previous) ++changes;
            previous = s;
        }
        ++system.InterruptionCounts[Index(changes)];
        ++system.SignMixCounts[Index(ones)][Index(xs)];
    }
}

StraightExpansion ExpandReducedWithoutConditions(EngineState& engine, CurrentSystem& s, const CalculationFlags& flags,
                                                 const ProgramSettings& settings, const ProgramFolders& folders, int32_t result,
                                                 int32_t examined, const ReducedSchemeLoader& loader) {
    StraightExpansion out{result, examined, {}, false, {}};
    // One active condition or box is enough to leave, with the caller's result and examined count
    // returned unchanged.
    for (int k = 0; k <= 150; ++k)
        if (s.ConditionActive[Index(k)] != 0) return out;
    for (int q = 0; q <= limits::kQuadroCount; ++q)
        if (s.QuadroActive[Index(q)] != 0) return out;

    const int n = std::clamp(s.MatchCount, 0, paths::kMaxMatchCount);
    std::array<uint8_t, paths::kMaxMatchCount + 1> codes{};
    int doubles = 0, triples = 0;
    // The size of the full system: two doubles and one triple give 2 x 2 x 3 = 12. Fixed matches
    // leave it as it is.
    long long full = 1;
    for (int m = 1; m <= n; ++m) {
        int code = static_cast<int>(s.Forecast[Index(m - 1)]);
        // An empty forecast plays as a triple, both in the key's count and when the rows are
        // built.
        if (code == 0) code = 7;
        codes[Index(m)] = static_cast<uint8_t>(code);
        if (IsDouble(code)) {
            ++doubles;
            full *= 2;
        } else if (IsTriple(code)) {
            ++triples;
            full *= 3;
        }
    }
    // Mode 2 asks for class A (every result but one point short covered), mode 3 for class B.
    if (s.ExpansionMode != 2 && s.ExpansionMode != 3) {
        // Any other mode reports 0 instead of the caller's result, before the loader is asked for
        // anything.
        out.result = 0;
        return out;
    }
    const ReadyReducedScheme scheme =
        loader ? loader(Multiuso::ReducedCatalogueKey(s.ExpansionMode == 2, triples, doubles), triples, doubles) : ReadyReducedScheme{};
    const int32_t rows = scheme.columns;
    if (rows >= 60000) return out;  // no catalogue scheme is that large

    // Room for the full system and one empty column, as the store of the split in place had.
    const auto lastColumn = static_cast<std::size_t>(full + 1);
    std::vector<ReducedRow> reducedRows;
    // A refusal leaves through `message` with `failed` still false, and the system's columns have
    // not been touched yet.
    if (rows > 0 && !BuildReducedRows(scheme, codes, n, lastColumn, reducedRows, &out.message)) return out;

    int32_t count = 0;
    if (s.Il9Participation == 2) {
        count = ExpandRowsToColumns(reducedRows, n, lastColumn, s.SystemColumns);
        // A count of -1 must not reach the marking; the failure is handled below, together with
        // that of the other branch.
        if (count >= 0) s.Il9ColumnCount = MarkIl9Columns(s.SystemColumns, count, s.Il9Participation, s.Il9OncePerEqualColumns);
    } else {
        s.MergedRowCount = s.StoredMergedRowCount = rows;
        std::string error;
        // The rows are saved before the split, so a failed write returns while the previous
        // columns are still in the store.
        if (!PerTutti::SaveSystemColumns(PerTutti::StoreFile(folders.ProgramFolder, s.SystemName), reducedRows, &error)) {
            out.failed = true;
            out.message = "Le righe del sistema non si possono salvare: " + error;
            return out;
        }
        count = ExpandRowsToColumns(reducedRows, n, lastColumn, s.SystemColumns);
    }
    if (count < 0) {
        out.failed = true;
        out.message = "Il ridotto " + scheme.fileName + " ha più colonne del sistema integrale";
        return out;
    }
    s.SystemColumnCount = count;
    // With no scheme rows the store has already been replaced by one to which no column was
    // appended. The result stays as the caller gave it, and statistics and display are skipped.
    if (rows < 1) return out;

    AddColumnStatistics(s, count);
    s.ReducedColumnCount = s.SystemColumnCount;
    // The accepted and examined counts take the size of the full system, not of the reduced one:
    // with no condition active, no column of it is ruled out.
    s.AcceptedColumnCount = static_cast<int32_t>(full);
    out.examined = static_cast<int32_t>(full);
    out.display = FinishExpansion(engine, s, flags, settings, folders);
    out.result = 100;
    engine.MessageText = core::kReadyMadeBuilt;
    return out;
}

ReducedSchemeLoader ProgramSchemeLoader(const ProgramFolders& folders) {
    const std::filesystem::path folder = folders.PathOf("Ridotti");
    // The folder is captured by value, so the loader may outlive `folders`. The doubles count is
    // ignored because the key already carries it and the parser needs only the triples.
    return [folder](const std::string& key, int triples, int) { return Multiuso::FindAndLoadReducedSystem(folder, key, triples); };
}

}  // namespace CondizioniSvil2
}  // namespace core
