/*
 * Turns the text export of an outside championship-pools program into filter columns, each with
 * its cell codes and the point values it accepts. A caller finds a preset by its code, hands it to
 * Read with the text, and passes the result to QuestionLines, which needs the contest number or
 * window name that Read found. Each reader looks for a marker line first and then works at fixed
 * lines and character positions from there. No state survives a call, and the result owns its
 * strings. Read sets ok as its last step, so a result without it may be half filled.
 */
#include "core/conditions/ExportPresets.h"

#include <algorithm>

#include "core/app/Text.h"

namespace core::ExportPresets {
namespace {

constexpr std::string_view kNumberLine = "      Del concorso N°";
// Limit of the marker searches: a file whose marker stands beyond it is refused, however long the
// file is.
constexpr int kSearchLines = 1000;

// Read uses only the reader of a row; prefix and column count are left for the caller to apply.
// Index 1 of both belongs to the second list, so "02" and "03", with an empty prefix and 0
// columns, have none there.
const Preset kPresets[] = {
    {"11", {"C25_STT_", "C25S_ST_"}, {25, 25}, Reader::Summary,
     {"", "Vuoi inserire le 25 colonne filtro derivate", "dal triplo picchetto di Vrelcampionato"}},
    {"22", {"Mst_STT_", "MstS_ST_"}, {10, 10}, Reader::Summary,
     {"", "Vuoi inserire le 10 colonne filtro derivate", "dal Filtro-sistema 'mostro' di Vrelcampionato"}},
    {"33", {"SBa__STT_", "SBaS__ST_"}, {10, 10}, Reader::Summary, {"", "Vuoi inserire i 10 sistemi base", "di Vrelcampionato"}},
    {"44", {"Mio_STT_", "SVrel_S_ST_"}, {39, 39}, Reader::Summary,
     {"Vuoi inserire i 9 sistemi del 'Il Mio Sistema'", " piu i segni del picchetto, piu le colonne BVS",
      " e le 24 colonne filtro   del 'Il Mio Sistema'"}},
    {"55", {"3SZ_STT_", "3SZS_ST_"}, {53, 53}, Reader::ThreeSection,
     {"", "Vuoi inserire il 'sistema a tre sezioni'", " piu i 48 sistemini derivati?"}},
    {"66", {"PBa_STT_", "PBaS_ST_"}, {10, 10}, Reader::Summary, {"", "Vuoi inserire le 10 colonne filtro", " derivanti dal  'Picchetto Base'"}},
    {"77", {"PTr_STT_", "PTrS_ST_"}, {13, 13}, Reader::Summary, {"", "Vuoi inserire le 13 colonne filtro", " derivanti dal  'Triplo Picchetto'"}},
    {"88", {"MTp_STT_", "MTpS_ST_"}, {17, 10}, Reader::Summary, {"", "Vuoi inserire le 10 colonne filtro", " derivanti da  'I Miei Picchetti'"}},
    {"99", {"V8__1STT", "V8__1_ST_"}, {18, 18}, Reader::Window, {"", "Vuoi inserire le 18 colonne filtro", " derivanti dalla finestra = "}},
    {"00", {"V9__1STT", "V9__1_ST_"}, {18, 18}, Reader::Window, {"", "Vuoi inserire le 18 colonne filtro", " derivanti dalla finestra = "}},
    {"02", {"Prs_STT_", ""}, {8, 0}, Reader::Prosit, {"", "Vuoi inserire il 'sistema Prosit'", ""}},
    {"03", {"ZetS_TT_", ""}, {15, 0}, Reader::Summary, {"", "Vuoi inserire le 15 'Sistema ordinato Zeta", "di Vrelcampionato"}},
};

// Characters `start` (from 1) to `start + length - 1` of a line, as far as the line reaches.
std::string_view Mid(std::string_view s, int start, int length = 1 << 20) {
    // Positions count from 1, and a start below 1 is taken as 1. A start past the end gives an
    // empty view here, because substr throws when it starts beyond the size.
    const auto from = static_cast<std::size_t>(std::max(start, 1) - 1);
    if (from >= s.size()) return {};
    return s.substr(from, static_cast<std::size_t>(std::max(length, 0)));
}

// Trims blanks and tabs only and returns a view into the same text, so the result lives no longer
// than its source.
std::string_view Strip(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A limit of an outside export; nothing when it is no number a limit can be (" 9e9"): such a file
// is refused, never read as a column that accepts every point value or none.
std::optional<int> Number(std::string_view s) { return text::WholeNumberOf<int>(Strip(s)); }

// A SignBits digit of the summary exports as a cell code.
uint8_t CodeOfDigit(char c) {
    // The two orders differ at 3 and 4: bits 3 ("1" and "x") become code 4, while bits 4 ("2"
    // alone) become code 3. A character outside 1..7 gives the empty cell 0.
    constexpr uint8_t kCode[8] = {0, 1, 2, 4, 3, 5, 6, 7};  // SignBits 0..7 as FilterCellCode
    return c >= '1' && c <= '7' ? kCode[c - '0'] : 0;
}

// The signs of a text, in any order, as a cell code; `lower` folds "X" first.
uint8_t CodeOfSignText(std::string_view text, bool foldCase) {
    if (text.empty() || text.size() > 3) return 0;
    uint8_t bits = 0;
    for (char c : text) {
        if (foldCase && c == 'X') c = 'x';
        // Each sign has its own bit, and a bit already set means a doubled sign, which empties the
        // whole cell. "2x" gives 4 | 2 = 6 and so code 6; "11" gives 0. Without foldCase a capital
        // "X" is an unknown sign and gives 0 too, so the window reader lowers its text before the
        // call.
        const uint8_t bit = c == '1' ? 1 : c == 'x' ? 2 : c == '2' ? 4 : 0;
        if (bit == 0 || (bits & bit)) return 0;
        bits |= bit;
    }
    return CodeOfDigit(static_cast<char>('0' + bits));
}

// The Prosit table: "X" counts as "x" except in the few texts it never writes ("21x" and the like).
uint8_t CodeOfProsit(std::string_view text) {
    // The whole text must equal one entry, so the order of the signs counts: "12x" gives code 7,
    // "21x" gives 0.
    static constexpr std::string_view kKnown[] = {"1", "x", "X", "2", "1X", "X1", "1x", "x1", "12", "21", "2X", "X2", "2x", "x2", "1x2", "1X2", "12x", "12X"};
    for (auto k : kKnown)
        if (text == k) return CodeOfSignText(text, true);
    return 0;
}

// Index 0 is skipped because the cells are numbered from match 1. The count is right only once the
// column's cells are filled, so Read calls this after its cell loop.
int Triples(const std::array<uint8_t, 15>& cells) { return static_cast<int>(std::count(cells.begin() + 1, cells.end(), uint8_t{7})); }

// Marks the values lo..hi up to `top`.
void Accept(std::array<uint8_t, 15>& points, int lo, int hi, int top) {
    // Values outside 0..top are dropped and an inverted range marks nothing, so a lowered minimum
    // may go negative: -1..3 marks 0, 1, 2 and 3. Marks are only added, so the array must start at
    // zero.
    for (int k = 0; k <= std::clamp(top, 0, 14); ++k)
        if (lo <= k && k <= hi) points[static_cast<std::size_t>(k)] = 1;
}

std::string ContestOf(const std::vector<std::string_view>& lines) {
    // The first line with "Concorso" in its first nine characters decides, and the number is read
    // from its character 13 on. If that line is shorter, the result is empty, as it is when no
    // such line exists, and the readers that call this refuse the file.
    for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(kSearchLines); ++i)
        if (Strip(Mid(lines[i], 1, 9)) == "Concorso") return std::string(Mid(lines[i], 13, 15));
    return {};
}

}  // namespace

// The pointer goes into the constant table and stays valid for the whole run. An unknown code
// gives null, to be checked before the preset is passed on by reference.
const Preset* Find(std::string_view code) {
    for (const auto& p : kPresets)
        if (p.code == code) return &p;
    return nullptr;
}

Columns Read(std::string_view text, const Preset& preset, int columnCount, int matchCount, Target target) {
    Columns out;
    // The readers jump to lines by index, so all lines are collected first.
    std::vector<std::string_view> lines;
    text::ForEachLine(text, [&lines](std::string_view l) {
        lines.push_back(l);
        return true;
    });
    const int n = std::clamp(matchCount, 0, 14);
    const auto count = static_cast<std::size_t>(std::max(columnCount, 0));
    // Both lists get their full size, all zero, before any check can return, so they stay equally
    // long even in a refused result.
    out.cells.assign(count, {});
    out.points.assign(count, {});
    // The three-section and window exports give their ranges over 14 matches, lowered by the
    // column's "1x2" boxes: the editor's filter columns take them whole, values above the match
    // count included; the boxes and the summary exports stop at the match count.
    const int shiftedTop = target == Target::Quadro ? n : 14;
    switch (preset.reader) {
        case Reader::Summary:
        case Reader::ThreeSection: {
            out.contest = ContestOf(lines);
            if (out.contest.empty()) return out;
            // The columns follow the "Prospetto" line directly, one per line. The last one has
            // index marker + count, so the file must be longer than that: with the marker at index
            // 20 and 10 columns it needs at least 31 lines.
            std::size_t marker = 0;
            while (marker < lines.size() && marker < static_cast<std::size_t>(kSearchLines) && !Strip(lines[marker]).starts_with("Prospetto")) ++marker;
            if (marker >= lines.size() || marker >= static_cast<std::size_t>(kSearchLines) || marker + count >= lines.size()) return out;
            const bool three = preset.reader == Reader::ThreeSection;
            const bool quadro = target == Target::Quadro;
            for (std::size_t c = 0; c < count; ++c) {
                // Character positions count from the first non-blank, since the line is stripped
                // before it is cut: signs within 4..18, minimum within 20..24, maximum within
                // 27..31. Matches without a digit keep 0.
                const std::string_view line = Strip(lines[marker + 1 + c]);
                const std::string_view signs = Strip(Mid(line, 4, 15));
                for (int m = 1; m <= n && static_cast<std::size_t>(m) <= signs.size(); ++m)
                    out.cells[c][static_cast<std::size_t>(m)] = CodeOfDigit(signs[static_cast<std::size_t>(m - 1)]);
                const std::string_view minText = Strip(Mid(line, 20, 5)), maxText = Strip(Mid(line, 27, 5));
                const auto low = Number(minText), high = Number(maxText);
                if (!low || !high) return out;
                // c counts from 0, so c >= 5 means the sixth column onwards; for the boxes the
                // rule holds from the first column.
                int lo = *low, hi = *high;
                // The derived systems of the three sections leave their limits open with a 0.
                if (three && (c >= 5 || quadro) && maxText == "0") lo = 8, hi = 14;
                // Each "1x2" cell moves both limits down by one: with two of them 9..13 becomes
                // 7..11. Plain summary columns outside the boxes keep their limits as written.
                const int shift = three || quadro ? Triples(out.cells[c]) : 0;
                Accept(out.points[c], lo - shift, hi - shift, three ? shiftedTop : n);
            }
            break;
        }
        case Reader::Window: {
            if (lines.empty()) return out;
            out.windowName = std::string(Mid(lines[0], 1, 10));
            std::size_t at = 1;
            while (at < lines.size() && at <= static_cast<std::size_t>(kSearchLines) && Strip(Mid(lines[at], 1, 2)) != "np") ++at;
            if (at >= lines.size() || at > static_cast<std::size_t>(kSearchLines)) return out;
            at += 2;  // the marker and the line after it
            std::array<std::string_view, 15> rows{};
            // All fourteen rows are walked even for 13 matches, because the limit lines are found
            // by counting on from the last row. One extra line is skipped before rows 4, 7 and 10,
            // which makes blocks of 3, 3, 3 and 5 rows.
            for (int m = 1; m <= 14; ++m) {
                if (m == 4 || m == 7 || m == 10) ++at;
                if (at >= lines.size()) return out;
                rows[static_cast<std::size_t>(m)] = Strip(Mid(Strip(lines[at++]), 13));
            }
            at += 2;
            if (at + 1 >= lines.size()) return out;
            const std::string_view mins = Strip(Mid(Strip(lines[at]), 7)), maxs = Strip(Mid(Strip(lines[at + 1]), 7));
            for (std::size_t c = 0; c < count; ++c) {
                // Columns stand four characters apart: the third (c = 2) starts at character 9,
                // with three characters for the signs and four for a limit.
                const int from = 1 + 4 * static_cast<int>(c);
                for (int m = 1; m <= n; ++m)
                    out.cells[c][static_cast<std::size_t>(m)] = CodeOfSignText(Strip(text::AsciiLower(Mid(rows[static_cast<std::size_t>(m)], from, 3))), false);
                const int shift = Triples(out.cells[c]);
                const auto lo = Number(Mid(mins, from, 4)), hi = Number(Mid(maxs, from, 4));
                // One unreadable limit refuses the whole export, not just its column.
                if (!lo || !hi) return out;
                Accept(out.points[c], *lo - shift, *hi - shift, shiftedTop);
            }
            break;
        }
        case Reader::Prosit: {
            out.contest = ContestOf(lines);
            if (out.contest.empty()) return out;
            std::size_t first = 0;
            while (first < lines.size() && first < static_cast<std::size_t>(kSearchLines) && !Strip(lines[first]).starts_with("1")) ++first;
            if (first >= static_cast<std::size_t>(kSearchLines) || first + 17 > lines.size()) return out;
            // Lines with nothing from character 40 on are dropped, so the tails that remain number
            // the matches 1, 2, 3 without gaps, whatever separators stand among the 17 lines.
            std::vector<std::string_view> tails;
            for (std::size_t i = first; i < first + 17; ++i)
                if (const auto tail = Strip(Mid(Strip(lines[i]), 40, 40)); !tail.empty()) tails.push_back(tail);
            // This layout is read for signs only, so the points stay all zero.
            for (std::size_t c = 0; c < count; ++c)
                for (int m = 1; m <= n && static_cast<std::size_t>(m) <= tails.size(); ++m)
                    out.cells[c][static_cast<std::size_t>(m)] = CodeOfProsit(Strip(Mid(tails[static_cast<std::size_t>(m - 1)], 1 + 4 * static_cast<int>(c), 4)));
            break;
        }
    }
    out.ok = true;
    return out;
}

std::array<std::string, 4> QuestionLines(const Preset& preset, const Columns& read) {
    std::array<std::string, 4> lines{std::string(preset.question[0]), std::string(preset.question[1]), std::string(preset.question[2]), ""};
    const std::string number = std::string(kNumberLine) + read.contest;
    // The window question ends in an open "= " that the name completes, and its fourth line stays
    // empty. The Prosit preset leaves its third line blank, so the contest number goes there; the
    // other readers have it on the fourth.
    switch (preset.reader) {
        case Reader::Window: lines[2] += read.windowName; break;
        case Reader::Prosit: lines[2] = number; break;
        default: lines[3] = number; break;
    }
    return lines;
}

}  // namespace core::ExportPresets
