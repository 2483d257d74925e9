// The crossword grid, its lines, the layout templates and the insertion of signs from the picchetto.
#include <algorithm>
#include <map>
#include <numeric>

#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/app/Text.h"
#include "core/crossword/Cruciverba.h"

namespace core::Cruciverba {

namespace {
// The index is a sum of sign bits: 1 for "1", 2 for "x", 4 for "2". So 5 = 1 + 4 reads "12", and a
// code with two bits set is a double. Code 0 is an empty cell.
constexpr std::array<std::string_view, 8> kTexts = {"", "1", "x", "1x", "2", "12", "x2", "1x2"};
}

std::string_view SignText(int code) { return code >= 1 && code <= 7 ? kTexts[static_cast<std::size_t>(code)] : ""; }

// Exact, case-sensitive match against the table. The scan starts at 1, so an empty text, "x1" or
// "X" all give 0 and never a playable code.
uint8_t CodeOfText(std::string_view text) {
    for (std::size_t c = 1; c < kTexts.size(); ++c)
        if (kTexts[c] == text) return static_cast<uint8_t>(c);
    return 0;
}

// Triple is the fallback as well as the meaning of "1x2": a text that CodeOfText cannot match also
// ends there.
ForecastCode ForecastCodeOfText(std::string_view text) {
    switch (CodeOfText(text)) {
    case 1: return ForecastCode::One;
    case 2: return ForecastCode::Draw;
    case 4: return ForecastCode::Two;
    case 3: return ForecastCode::OneDraw;
    case 5: return ForecastCode::OneTwo;
    case 6: return ForecastCode::DrawTwo;
    default: return ForecastCode::Triple;
    }
}

bool IsComplete(const Grid& grid) {
    for (const auto& row : grid)
        for (uint8_t c : row)
            if (c < 1 || c > 7) return false;
    return true;
}

// Row layout of the table: 0..12 verticals, 14..26 horizontals, 28 and 29 the diagonals; rows 13
// and 27 stay zero. The table is cleared before the completeness test, so a false return leaves
// zeros and no stale lines.
bool RefreshLineTable(const Grid& grid, LineTableArray& table) {
    table = {};
    if (!IsComplete(grid)) return false;
    for (int v = 0; v < kSize; ++v)
        for (int m = 0; m < kSize; ++m) table[static_cast<std::size_t>(v)][static_cast<std::size_t>(m)] = grid[m][v];
    for (int h = 0; h < kSize; ++h)
        for (int m = 0; m < kSize; ++m) table[static_cast<std::size_t>(14 + h)][static_cast<std::size_t>(m)] = grid[h][m];
    for (int m = 0; m < kSize; ++m) {
        table[28][static_cast<std::size_t>(m)] = grid[m][m];
        // The prospectus reads the anti-diagonal from its bottom-left cell.
        table[29][static_cast<std::size_t>(m)] = grid[12 - m][m];
    }
    return true;
}

// Verticals and horizontals may not both be off: unticking one while the other is already off
// turns the other on. The diagonals do not count towards this rule.
void ClickVerticals(LineSettings& s, bool checked) {
    s.VerticalsInPlay = checked ? 1 : 0;
    if (s.VerticalsInPlay == 0 && s.HorizontalsInPlay == 0) s.HorizontalsInPlay = 1;
}

void ClickHorizontals(LineSettings& s, bool checked) {
    s.HorizontalsInPlay = checked ? 1 : 0;
    if (s.VerticalsInPlay == 0 && s.HorizontalsInPlay == 0) s.VerticalsInPlay = 1;
}

int SystemsInPlay(const LineSettings& s) {
    return (s.VerticalsInPlay == 1 ? 13 : 0) + (s.HorizontalsInPlay == 1 ? 13 : 0) + (s.DiagonalsInPlay == 1 ? 2 : 0);
}

// Lines come out as verticals, horizontals, then diagonals, and for a complete grid their number
// equals SystemsInPlay, 28 with everything on. An incomplete grid gives an empty list.
std::vector<Line> CollectLinesInPlay(const Grid& grid, const LineSettings& s) {
    std::vector<Line> lines;
    if (!IsComplete(grid)) return lines;
    if (s.VerticalsInPlay == 1)
        for (int v = 0; v < kSize; ++v) {
            Line l{};
            for (int m = 0; m < kSize; ++m) l[static_cast<std::size_t>(m)] = grid[m][v];
            lines.push_back(l);
        }
    if (s.HorizontalsInPlay == 1)
        for (int h = 0; h < kSize; ++h) lines.push_back(grid[h]);
    if (s.DiagonalsInPlay == 1) {
        Line main{}, anti{};
        for (int m = 0; m < kSize; ++m) {
            main[static_cast<std::size_t>(m)] = grid[m][m];
            // These are the cells of table row 29 in the opposite order: RefreshLineTable starts
            // from the bottom-left cell, so match 1 here is match 13 there.
            anti[static_cast<std::size_t>(m)] = grid[m][12 - m];  // top-right cell is match 1
        }
        lines.push_back(main);
        lines.push_back(anti);
    }
    return lines;
}

// Limits every line to nine triples. The counts include the cell itself, so a cell that is already
// a triple in a line with nine of them also gets false.
bool TripleAllowed(const Grid& grid, int row, int column) {
    int inColumn = 0, inRow = 0, inMain = 0, inAnti = 0;
    for (int i = 0; i < kSize; ++i) {
        inColumn += grid[i][column] == 7;
        inRow += grid[row][i] == 7;
        inMain += grid[i][i] == 7;
        inAnti += grid[i][12 - i] == 7;
    }
    if (inColumn >= 9 || inRow >= 9) return false;
    // The diagonals matter only for cells lying on them; the centre, row 6 and column 6, is on
    // both and must pass both tests.
    if (row == column && inMain >= 9) return false;
    if (row + column == 12 && inAnti >= 9) return false;
    return true;
}

// Walks left to right and row by row, with zero-based indices, and wraps from (12, 12) back to (0,
// 0).
std::pair<int, int> NextCell(int row, int column) {
    if (column < 12) return {row, column + 1};
    return {row < 12 ? row + 1 : 0, 0};
}

// Removes the sign if the text has it, otherwise adds it, and rebuilds the result in the order 1,
// x, 2. "12" with 'x' gives "1x2"; "1x" with 'x' gives "1". Only the first three characters are
// read, and characters other than 1, x and 2 are dropped.
std::string ToggleForecastSign(std::string_view text, char sign) {
    bool handled = false;
    std::array<bool, 3> kept{};  // 1, x, 2
    const std::string_view order = "1x2";
    for (std::size_t i = 0; i < std::min<std::size_t>(3, text.size()); ++i) {
        if (text[i] == sign) {
            handled = true;
            continue;
        }
        if (auto p = order.find(text[i]); p != std::string_view::npos) kept[p] = true;
    }
    if (!handled)
        if (auto p = order.find(sign); p != std::string_view::npos) kept[p] = true;
    std::string out;
    for (std::size_t p = 0; p < 3; ++p)
        if (kept[p]) out += order[p];
    // A forecast may not be empty: taking the last sign away, as in "1" with '1', brings back the
    // full triple.
    return out.empty() ? "1x2" : out;
}

// ---- layout templates -------------------------------------------------------------------------

namespace {

// One character per count so that keys stay two characters long: 9 gives '9', 10 gives 'A', 14
// gives 'E'.
char KeyChar(int n) { return n < 10 ? static_cast<char>('0' + n) : static_cast<char>('A' + n - 10); }

std::vector<std::string> Uniform(int size, char c) { return std::vector<std::string>(static_cast<std::size_t>(size), std::string(static_cast<std::size_t>(size), c)); }

// 13 x 13, D doubles in every row and column: the diagonal Latin square (2r + c) mod 13 with its
// first D symbols as doubles.
std::vector<std::string> DoublesOnly13(int d) {
    // Since 2 and 13 share no factor, each row and column meets every residue once. So do the
    // diagonals, where the value is 3r or r + 12. With d = 2, row 0 has its doubles in columns 0
    // and 1, row 1 in columns 11 and 12.
    std::vector<std::string> rows(13, std::string(13, '1'));
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 13; ++c)
            if ((2 * r + c) % 13 < d) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = '8';
    return rows;
}

// 14 x 14 with D "8" and T "7" in every row, column and both diagonals. The Latin square
// (rho(r) + sigma(c)) mod 14 balances rows and columns for any choice of symbols; the row and
// column orders and the symbols given to each kind are drawn from a fixed seed until both diagonals
// carry the counts too (an order-14 cyclic square has no diagonal transversal, so the symbols'
// kinds have to be chosen against the diagonals).
std::vector<std::string> Balanced14(int d, int t) {
    // The seed depends only on the two counts and differs for each pair, as t stays below 16: d =
    // 7, t = 0 gives 8031. Changing it, or the order of the shuffles below, changes the arrays
    // that are found.
    std::mt19937 rng(static_cast<std::uint32_t>(7919 + 16 * d + t));
    std::array<int, 14> rho{}, sigma{}, pi{};
    std::iota(rho.begin(), rho.end(), 0);
    std::iota(sigma.begin(), sigma.end(), 0);
    std::iota(pi.begin(), pi.end(), 0);
    std::array<char, 14> kind{};
    for (int attempt = 0; attempt < 5'000'000; ++attempt) {
        std::shuffle(rho.begin(), rho.end(), rng);
        std::shuffle(sigma.begin(), sigma.end(), rng);
        std::shuffle(pi.begin(), pi.end(), rng);
        // The shuffled pi decides which symbols get a kind: its first d entries become '8', the
        // next t become '7', the rest '1'. Rows and columns are therefore right for every draw,
        // and only the diagonals need testing.
        for (int s = 0; s < 14; ++s) kind[static_cast<std::size_t>(pi[static_cast<std::size_t>(s)])] = s < d ? '8' : s < d + t ? '7' : '1';
        auto at = [&](int r, int c) { return kind[static_cast<std::size_t>((rho[static_cast<std::size_t>(r)] + sigma[static_cast<std::size_t>(c)]) % 14)]; };
        int m8 = 0, m7 = 0, a8 = 0, a7 = 0;
        for (int i = 0; i < 14; ++i) {
            m8 += at(i, i) == '8';
            m7 += at(i, i) == '7';
            a8 += at(i, 13 - i) == '8';
            a7 += at(i, 13 - i) == '7';
        }
        if (m8 != d || m7 != t || a8 != d || a7 != t) continue;
        std::vector<std::string> rows(14, std::string(14, '1'));
        for (int r = 0; r < 14; ++r)
            for (int c = 0; c < 14; ++c) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = at(r, c);
        return rows;
    }
    // Reached only when no attempt balanced both diagonals; the caller then gets an array without
    // rows.
    return {};
}

// Each character is looked up once by its old value, so {'1' to '7', '7' to '1'} is a true
// exchange and nothing is converted twice. The rows are taken by value, which leaves the source
// array untouched.
std::vector<std::string> Exchange(std::vector<std::string> rows, const std::map<char, char>& swap) {
    for (auto& row : rows)
        for (char& c : row)
            if (auto it = swap.find(c); it != swap.end()) c = it->second;
    return rows;
}

// The first member keeps the arrays made directly, in the order they were added; the second holds
// those plus the ones derived from them. The transparent comparator lets LayoutTemplate search
// with a string_view.
struct Table {
    std::vector<std::pair<std::string, std::vector<std::string>>> stored;
    std::map<std::string, std::vector<std::string>, std::less<>> all;
};

// Built once, on the first call, and kept until the program ends, so references and pointers into
// it stay valid. That first call also pays for all the Balanced14 searches.
const Table& LayoutTable() {
    static const Table table = [] {
        Table t;
        auto store = [&t](int d, int tr, std::vector<std::string> rows) {
            t.stored.emplace_back(LayoutTemplateKey(d, tr), std::move(rows));
        };
        store(0, 0, Uniform(13, '1'));
        store(1, 0, {"1111181111111", "1118111111111", "1181111111111", "1111811111111", "1111111118111", "1111111811111",
                     "1111111111118", "1811111111111", "1111118111111", "1111111181111", "8111111111111", "1111111111181",
                     "1111111111811"});
        for (int d = 2; d <= 6; ++d) store(d, 0, DoublesOnly13(d));
        for (int d = 7; d <= 13; ++d) store(d, 0, Balanced14(d, 0));
        store(14, 0, Uniform(14, '8'));
        store(1, 1, {"11111111118117", "11817111111111", "11711118111111", "11111811711111", "11111187111111",
                     "81111111117111", "71118111111111", "11181111171111", "11111171111181", "11171111811111",
                     "17111111111118", "11111111111871", "18111111111711", "11111711181111"});
        // Indexed by the number of doubles, with entry 0 only filling the place. Pairs beyond the
        // limit are derived further down: for three doubles, 1 to 5 triples are searched for and 6
        // to 9 come from an exchange.
        const std::array<int, 13> lastStoredTriples = {0, 6, 6, 5, 5, 4, 4, 3, 3, 3, 3, 1, 1};  // by D 1..12
        for (int d = 1; d <= 12; ++d)
            for (int tr = 1; tr <= lastStoredTriples[static_cast<std::size_t>(d)]; ++tr)
                if (!(d == 1 && tr == 1)) store(d, tr, Balanced14(d, tr));
        // The stored arrays must be in the map before anything is derived, because source() uses
        // at(), which throws for a missing key.
        for (const auto& [key, rows] : t.stored) t.all.emplace(key, rows);
        const auto source = [&t](int d, int tr) -> const std::vector<std::string>& { return t.all.at(LayoutTemplateKey(d, tr)); };
        // No doubles: 1..7 triples from the doubles-only arrays, 8..14 from their complements.
        for (int tr = 1; tr <= 7; ++tr) t.all.emplace(LayoutTemplateKey(0, tr), Exchange(source(tr, 0), {{'8', '7'}}));
        // Ones become triples and doubles become ones. For 14 triples the source is the array of
        // all ones, which turns into all sevens.
        for (int tr = 8; tr <= 14; ++tr)
            t.all.emplace(LayoutTemplateKey(0, tr), Exchange(source(14 - tr, 0), {{'1', '7'}, {'8', '1'}}));
        for (int d = 1; d <= 14; ++d)
            for (int tr = 1; tr <= 9 && d + tr <= 14; ++tr) {
                const std::string key = LayoutTemplateKey(d, tr);
                // A pair that was stored directly wins over its derived form.
                if (t.all.count(key)) continue;
                // Keeps the doubles and trades ones for triples. For three doubles and six triples
                // the source has 3 eights, 5 sevens and 6 ones in a row, so the exchange leaves 3
                // eights, 6 sevens and 5 ones.
                t.all.emplace(key, Exchange(source(d, 14 - d - tr), {{'1', '7'}, {'7', '1'}}));
            }
        return t;
    }();
    return table;
}

}  // namespace

// Counts outside 0..14 give an empty key, since KeyChar is meant for single positions only. Eleven
// doubles and two triples give "B2".
std::string LayoutTemplateKey(int doubles, int triples) {
    if (doubles < 0 || doubles > 14 || triples < 0 || triples > 14) return {};
    return {KeyChar(doubles), KeyChar(triples)};
}

// Returns null for a key that is not in the table; otherwise the pointer refers to the static
// table and must not be freed.
const std::vector<std::string>* LayoutTemplate(std::string_view key) {
    const auto& all = LayoutTable().all;
    auto it = all.find(key);
    return it == all.end() ? nullptr : &it->second;
}

const std::vector<std::pair<std::string, std::vector<std::string>>>& StoredLayoutArrays() { return LayoutTable().stored; }

// Shuffles the template's rows until both diagonals carry the wanted doubles and triples, and
// returns the number of shuffles. The result is indexed from 1, column first, as
// WriteKindsIntoGrid expects.
int ApplyLayoutTemplate(std::string_view key, int doubles, int triples, Random& random, CellKinds& kinds) {
    std::array<std::string, 14> work{};  // rows 1..13; an unknown key leaves them empty
    // A 14 x 14 template loses its last row and last column here, so a line can end up with one
    // double or triple fewer than the key says.
    if (const auto* rows = LayoutTemplate(key))
        for (std::size_t t = 1; t <= 13 && t - 1 < rows->size(); ++t) work[t] = (*rows)[t - 1].substr(0, 13);
    constexpr int kTestedShuffles = 10'000;
    int attempts = 0;
    for (;;) {
        for (std::size_t t = 1; t <= 13; ++t) {
            // The index must fall in 1..13, so Next() has to stay at or above 0 and below 1: 0.5
            // gives 6 + 1 = 7. A draw is used up even when k equals t.
            const auto k = static_cast<std::size_t>(13 * random.Next()) + 1;
            if (k != t) std::swap(work[t], work[k]);
        }
        // Turns the digits into numbers, so '8' becomes 8. Where the template has no character the
        // kind is 0, which WriteKindsIntoGrid skips.
        for (std::size_t t = 1; t <= 13; ++t)
            for (std::size_t u = 1; u <= 13; ++u)
                kinds[u][t] = u <= work[t].size() ? work[t][u - 1] - '0' : 0;
        // The last arrangement is kept without testing it. A return value of 10,001 therefore
        // means that the diagonals were not checked, while any lower value means they match.
        if (++attempts > kTestedShuffles) return attempts;
        bool pass = true;
        for (int diagonal = 0; diagonal < 2 && pass; ++diagonal) {
            int n8 = 0, n7 = 0;
            for (std::size_t i = 1; i <= 13; ++i) {
                // With indices from 1, the cells of the anti-diagonal add up to 14: (1, 13) to
                // (13, 1).
                const int32_t k = diagonal == 0 ? kinds[i][i] : kinds[i][14 - i];
                n8 += k == 8;
                n7 += k == 7;
            }
            pass = n8 == doubles && n7 == triples;
        }
        if (pass) return attempts;
    }
}

// ---- insertion ----------------------------------------------------------------------------------

std::optional<PicchettoWeights> ReadPicchetto13(const std::filesystem::path& programFolder, std::string* problem) {
    const auto text = files::ReadText(paths::Resolve(programFolder, "Picchetto13/picchetto.qmg"), files::ReadBounds::Picchetto, problem);
    if (!text) return std::nullopt;
    const auto lines = text::SplitLines(*text);
    // Lines after the last match are ignored. The problem text is passed only to the file read, so
    // too few lines or a bad number return nullopt without setting it here.
    if (lines.size() < static_cast<std::size_t>(kMatches)) return std::nullopt;
    PicchettoWeights w{};
    for (int m = 1; m <= kMatches; ++m) {
        text::Reader reader(lines[static_cast<std::size_t>(m - 1)]);
        for (int s = 1; s <= 3; ++s) {
            auto v = reader.Int();
            if (!v) return std::nullopt;
            // The limit keeps the later sums small. Negative values and values over 100 still get
            // through, and DrawSecondSign limits its bands for that reason.
            w[static_cast<std::size_t>(m)][static_cast<std::size_t>(s)] = static_cast<int32_t>(std::clamp<long long>(*v, -1000, 1000));
        }
    }
    return w;
}

// On entry the three values are the shares of 1, X and 2; on return the third is the upper bound
// of X, and 2 has what is left up to 100. Run it once per reading, since a second run would take
// that bound for a share.
void WeightPicchetto(PicchettoWeights& weights, std::span<const std::string, kMatches> forecast) {
    const auto third = [](int32_t v) { return static_cast<int32_t>(text::RoundHalfEven(v / 3.0)); };
    for (std::size_t l = 1; l <= static_cast<std::size_t>(kMatches); ++l) {
        auto& w = weights[l];
        const std::string& f = forecast[l - 1];
        if (f == "1") {
            // Signs outside the forecast keep a third and the forecast sign takes the rest. Shares
            // 50, 30, 20 become 83, 10, 7, and the bound stored below is 93.
            w[2] = third(w[2]);
            w[3] = third(w[3]);
            w[1] = 100 - (w[2] + w[3]);
        } else if (f == "x") {
            w[1] = third(w[1]);
            w[3] = third(w[3]);
            w[2] = 100 - (w[1] + w[3]);
        } else if (f == "2") {
            // The share of 2 need not be written, because it is implied: 50, 30, 20 become 17 and
            // 10, the bound is 27 and 2 is left with 73.
            w[1] = third(w[1]);
            w[2] = third(w[2]);
        } else if (f == "1x") {
            // The excluded sign keeps a third and each forecast sign gains the same amount: 50,
            // 30, 20 become 57 and 37, with 6 left for 2.
            w[3] = third(w[3]);
            w[1] += w[3];
            w[2] += w[3];
        } else if (f == "12") {
            w[2] = third(w[2]);
            w[1] += w[2];
        } else if (f == "x2") {
            w[1] = third(w[1]);
            w[2] += w[1];
        }
        // Must come last, as the branches above still read this element as the share of 2. For a
        // triple forecast it is the only change.
        w[3] = w[1] + w[2];
    }
}

namespace {
// The cumulative bounds split the draw. With bounds 50 and 80, a draw up to 50 gives 1, 51 to 80
// gives X (code 2) and anything higher gives 2 (code 4).
int FirstSign(int c, const std::array<int32_t, 4>& w) { return c <= w[1] ? 1 : c <= w[3] ? 2 : 4; }
}  // namespace

int DrawSecondSign(int first, const std::array<int32_t, 4>& w, Random& random) {
    // The chance of each other sign in one draw; when all are 0 the documented redraw never ends.
    const int band1 = std::clamp(w[1], 0, 100);
    const int bandX = std::clamp(w[3], 0, 100);
    std::array<int, 5> chance{};
    chance[1] = first != 1 ? band1 : 0;
    // When the first sign is 1, a draw inside its band falls through to the X test below, so X
    // owns everything up to its bound. When the first sign is 2, X has only its own band.
    chance[2] = first == 1 ? bandX : first != 2 ? std::max(0, bandX - band1) : 0;
    chance[4] = first != 4 ? 100 - bandX : 0;
    // A draw that lands on the first sign's own band is repeated. The cap ends the loop even when
    // the remaining chance is tiny, and the choice by weight below then decides.
    if (chance[1] + chance[2] + chance[4] > 0)
        for (int draw = 0; draw < 100'000; ++draw) {
            const int c = random.Percent();
            if (first != 1 && c <= w[1]) return 1;
            if (first != 2 && c <= w[3]) return 2;
            if (first != 4 && c > w[3]) return 4;
        }
    // The heavier of the other two signs by the picchetto's own shares, 1 before X before 2.
    const std::array<int, 5> share = {0, w[1], 0, w[2], 0};
    const int weightX = w[3] - w[1];
    int best = 0, bestWeight = 0;
    for (int s : {1, 2, 4}) {
        if (s == first) continue;
        const int weight = s == 1 ? share[1] : s == 2 ? weightX : 100 - w[3];
        // The strict comparison keeps the earlier sign on a tie, and the test for 0 accepts the
        // first candidate whatever its weight. With first X and bounds 0 and 100 both others weigh
        // 0, so 1 is returned.
        if (best == 0 || weight > bestWeight) {
            best = s;
            bestWeight = weight;
        }
    }
    return best;
}

// Turns the kinds 1 and 8 into sign codes and leaves 7 and 0 alone. Run it once per layout,
// because a drawn code 1 looks the same as the kind 1 and would be drawn again.
void DrawSigns(CellKinds& kinds, const PicchettoWeights& weights, Random& random) {
    for (std::size_t a = 1; a <= 13; ++a) {
        std::array<int, 14> first{}, second{};
        // A column's first signs are all drawn before any second sign, and also for cells that do
        // not use them. Changing this order changes the outcome for the same random sequence.
        for (std::size_t b = 1; b <= 13; ++b) first[b] = FirstSign(random.Percent(), weights[b]);
        for (std::size_t b = 1; b <= 13; ++b)
            if (kinds[a][b] == 8) second[b] = DrawSecondSign(first[b], weights[b], random);
        for (std::size_t b = 1; b <= 13; ++b)
            if (kinds[a][b] == 1 || kinds[a][b] == 8) kinds[a][b] = first[b] + second[b];
    }
}

// The kinds are indexed from 1 with the column first, the grid from 0 with the row first. Values
// outside 1..7 leave the grid's cell as it was.
void WriteKindsIntoGrid(const CellKinds& kinds, Grid& grid) {
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c) {
            const int32_t k = kinds[static_cast<std::size_t>(c + 1)][static_cast<std::size_t>(r + 1)];
            if (k >= 1 && k <= 7) grid[r][c] = static_cast<uint8_t>(k);
        }
}

}  // namespace core::Cruciverba

namespace core::Cruciverba {

// Groups the lines in play by their doubles and triples. It reads the rows filled by
// RefreshLineTable, so the table has to be refreshed first: a cleared one would count every line
// as having none of either.
std::vector<std::string> ShapeLines(const LineTableArray& table, const LineSettings& s) {
    std::array<std::array<int, 14>, 14> counts{};
    const auto count = [&](std::size_t line) {
        int d = 0, t = 0;
        for (std::size_t m = 0; m < static_cast<std::size_t>(kMatches); ++m) {
            const int32_t c = table[line][m];
            d += c == 3 || c == 5 || c == 6;
            t += c == 7;
        }
        ++counts[static_cast<std::size_t>(d)][static_cast<std::size_t>(t)];
    };
    if (s.VerticalsInPlay == 1)
        for (std::size_t l = 0; l <= 12; ++l) count(l);
    if (s.HorizontalsInPlay == 1)
        for (std::size_t l = 14; l <= 26; ++l) count(l);
    if (s.DiagonalsInPlay == 1) {
        count(28);
        count(29);
    }
    std::vector<std::string> lines;
    for (std::size_t d = 0; d < 14; ++d)
        for (std::size_t t = 0; t < 14; ++t)
            if (counts[d][t] > 0)
                lines.push_back(text::Str(static_cast<long long>(counts[d][t])) + " Sistemi con " + text::Str(static_cast<long long>(d)) +
                                " Doppie e" + text::Str(static_cast<long long>(t)) + " Triple");
    return lines;
}

// Pads on the left to three characters, so "x" becomes two blanks and an x. A code without a sign
// gives three blanks and keeps the columns aligned.
std::string ProspectusSign(int code) {
    const std::string_view s = SignText(code);
    return std::string(3 - std::min<std::size_t>(3, s.size()), ' ') + std::string(s);
}

}  // namespace core::Cruciverba
