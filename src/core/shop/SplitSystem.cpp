/*
 * Turns a split system into the text of its .ssr file and back, and finds, names and lists those
 * files. Saving builds the whole text in memory and hands it to an atomic write. Loading resolves
 * the name, reads the bytes and parses them, and the split is handed out only after the head
 * values have passed their checks. Writer and parser share one layout: two number lines, the
 * forecast, then one line a sistemino, so a change to the order of values in one must be made in
 * the other.
 */
#include "core/shop/SplitSystem.h"

#include <cmath>
#include <system_error>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/app/Text.h"

namespace core::SpemiRid2 {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTexts[8] = {"", "1", "x", "1x", "2", "12", "x2", "1x2"};
constexpr int kZone = 14;
constexpr std::size_t kGuaranteeStart = 14;  // column 15
constexpr std::size_t kGuaranteeWidth = 40;  // columns 15 to 54

// Values in 14-character print zones: each zone holds the number's sign blank, digits and trailing
// blank; the line ends after the last value's trailing blank.
std::string ZoneLine(std::initializer_list<long long> values) {
    // Before each value but the first, the length is rounded up to the next multiple of 14: after
    // 3 characters, (3 + 13) / 14 * 14 = 14. A length already on a multiple stays as it is.
    std::string line;
    std::size_t k = 0;
    for (long long v : values) {
        if (k++ > 0) line.resize(((line.size() + kZone - 1) / kZone) * kZone, ' ');
        line += text::Str(v) + " ";
    }
    return line;
}

std::string Trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

// The numbers of a number line (blanks or commas between them); nullopt when an item is no number.
[[nodiscard]] std::optional<std::vector<long long>> Numbers(std::string_view line) {
    std::vector<long long> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == ',' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != ',' && line[j] != '\t') ++j;
        const std::string_view item = line.substr(i, j - i);
        // One leading sign is skipped; a sign standing alone then leaves nothing to read and is
        // refused.
        std::size_t k = (item[0] == '-' || item[0] == '+') ? 1 : 0;
        bool digits = false, dot = false, ok = k < item.size();
        for (; k < item.size() && ok; ++k) {
            if (item[k] >= '0' && item[k] <= '9') digits = true;
            else if (item[k] == '.' && !dot) dot = true;
            else ok = false;
        }
        // A lone "." has no digit and is refused too. The cap of 12 characters keeps the rounded
        // value well inside a long long; an accepted fraction goes to the nearest whole number, a
        // half to the even one, so "2.5" gives 2.
        if (!ok || !digits || item.size() > 12) return std::nullopt;
        out.push_back(text::RoundHalfEven(text::Val(item)));
        i = j;
    }
    return out;
}

void ReadCells(std::string_view line, int matchCount, Cells& cells) {
    // A short line, or a character outside '1' to '7', leaves the cell as it was, so callers pass
    // cells that start at 0. matchCount must not exceed the 14 cells.
    for (int m = 0; m < matchCount && m < static_cast<int>(line.size()); ++m) {
        const uint8_t code = CodeOfChar(line[static_cast<std::size_t>(m)]);
        if (code != 0) cells[static_cast<std::size_t>(m)] = code;
    }
}

}  // namespace

std::string_view SignText(uint8_t code) { return code < 8 ? kTexts[code] : std::string_view{}; }

uint8_t CodeOfText(std::string_view t) {
    // Starts at 1 because the text of code 0 is empty: an empty text runs through the loop and
    // gives 0 like an unknown one.
    for (uint8_t c = 1; c < 8; ++c)
        if (t == kTexts[c]) return c;
    return 0;
}

char CodeChar(uint8_t code) { return IsSignCode(code) ? static_cast<char>('0' + code) : ' '; }

uint8_t CodeOfChar(char c) { return c >= '1' && c <= '7' ? static_cast<uint8_t>(c - '0') : 0; }

std::string SplitSystemText(const SplitSystem& s) {
    text::FileWriter out;
    // The parser picks these values by position: the count is item 0, QuoteCount item 7, the two
    // Il9 values items 9 and 10.
    out.Line(ZoneLine({static_cast<long long>(s.sistemini.size()), s.SingleGuarantee, s.ForecastGuarantee, s.MinDoubles,
                       s.MinTriples, s.MaxDoubles, s.MaxTriples, s.QuoteCount, 0, s.Il9OncePerEqualColumns,
                       s.Il9Participation, 0}));
    // Only the first of these values is read back.
    out.Line(ZoneLine({s.CreationMode, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    auto codes = [](const Cells& cells) {
        std::string line;
        for (uint8_t c : cells) line += CodeChar(c);
        return line;
    };
    out.Line(codes(s.forecast));
    for (const Sistemino& si : s.sistemini) {
        // The guarantee is written as its plain digits; an empty or unreadable cell as "0".
        const long long g = text::RoundHalfEven(text::Val(si.guarantee));
        // An empty cell is written as a blank, so the codes always fill 14 characters and the
        // guarantee starts at column 15, where the parser looks for it.
        out.Line(codes(si.cells) + std::to_string(g));
    }
    return out.Bytes();
}

fs::path SplitSystemFile(const fs::path& programFolder, std::string_view name) {
    // The name is checked with its extension on, as it will stand on disk; callers take the empty
    // path as a refusal.
    if (!paths::IsSafeFileName(std::string(name) + ".ssr")) return {};
    return paths::Resolve(programFolder, std::string(paths::kPiramide) + "/" + std::string(name) + ".ssr");
}

bool SaveSplitSystem(const fs::path& programFolder, std::string_view name, const SplitSystem& split, std::string* error) {
    const fs::path file = SplitSystemFile(programFolder, name);
    if (file.empty()) {
        if (error) *error = "nome non valido";
        return false;
    }
    return files::WriteAtomicMakingFolder(file, SplitSystemText(split), error);
}

LoadOutcome ParseSplitSystem(std::string_view text, int matchCount) {
    LoadOutcome out;
    const std::vector<std::string> lines = text::SplitLines(text);
    if (lines.empty() || Trim(lines[0]).empty()) {
        out.message = "Il file e vuoto.";
        return out;
    }
    const auto head = Numbers(lines[0]);
    const auto modes = lines.size() > 1 ? Numbers(lines[1]) : std::nullopt;
    if (!head || head->size() < 12 || !modes || modes->empty()) {
        out.message = "Le prime due righe del file non sono valide.";
        return out;
    }
    const auto& h = *head;
    auto within = [](long long v, long long lo, long long hi) { return v >= lo && v <= hi; };
    // The checks come before the casts to int and before the count sizes the list, so a damaged
    // count cannot ask for more than kMaxSistemini entries.
    if (!within(h[0], 0, kMaxSistemini) || !within(h[3], 0, kMaxDoublesBar) || !within(h[4], 0, kMaxTriplesBar) ||
        !within(h[5], 0, kMaxDoublesBar) || !within(h[6], 0, kMaxTriplesBar) || !within(h[7], 1, kMaxShares) ||
        !within(h[1], -100, 100) || !within(h[2], -100, 100)) {
        out.message = "Un valore della prima riga e fuori dai limiti.";
        return out;
    }
    SplitSystem s;
    s.SingleGuarantee = static_cast<int>(h[1]);
    s.ForecastGuarantee = static_cast<int>(h[2]);
    s.MinDoubles = static_cast<int>(h[3]);
    s.MinTriples = static_cast<int>(h[4]);
    s.MaxDoubles = static_cast<int>(h[5]);
    s.MaxTriples = static_cast<int>(h[6]);
    s.QuoteCount = static_cast<int>(h[7]);
    s.Il9OncePerEqualColumns = static_cast<int>(h[9]);
    s.Il9Participation = static_cast<int>(h[10]);
    // Kept as the file holds it: the window shows no option for a mode it does not know.
    const long long mode = (*modes)[0];
    s.CreationMode = mode == 0 || mode == 1 ? static_cast<int>(mode) : -1;
    if (lines.size() > 2) ReadCells(lines[2], matchCount, s.forecast);
    // The announced count decides the size, not the number of lines: surplus lines are ignored.
    s.sistemini.resize(static_cast<std::size_t>(h[0]));
    for (std::size_t r = 0; r < s.sistemini.size(); ++r) {
        Sistemino& si = s.sistemini[r];
        // This default also stays for a line of 14 characters or fewer. A longer line replaces it,
        // even with an empty text when columns 15 to 54 are blank.
        si.guarantee = std::to_string(matchCount);
        // Sistemino r stands on line r + 3, after the two number lines and the forecast.
        if (r + 3 >= lines.size()) continue;
        const std::string& line = lines[r + 3];
        ReadCells(line, matchCount, si.cells);
        if (line.size() > kGuaranteeStart) si.guarantee = Trim(std::string_view(line).substr(kGuaranteeStart, kGuaranteeWidth));
    }
    out.split = std::move(s);
    return out;
}

LoadOutcome LoadSplitSystem(const fs::path& programFolder, std::string_view name, int matchCount) {
    const fs::path file = SplitSystemFile(programFolder, name);
    std::string problem;
    // A refused name is never read and leaves `problem` empty, so it gets the general message
    // below.
    const auto bytes = file.empty() ? std::nullopt : files::ReadText(file, files::ReadBounds::SplitSystem, &problem);
    // A file that is there but refused says why.
    if (!bytes) return {std::nullopt, problem.empty() ? "Il file non si puo leggere." : problem};
    return ParseSplitSystem(*bytes, matchCount);
}

int ListedSisteminoCount(const fs::path& file) {
    const auto bytes = files::ReadText(file, files::ReadBounds::SplitSystem);
    if (!bytes) return 0;
    const auto lines = text::SplitLines(*bytes);
    if (lines.empty()) return 0;
    const auto values = Numbers(lines[0]);
    // Only the count is checked here, so a file listed with a count can still be refused by
    // ParseSplitSystem.
    if (!values || values->empty() || (*values)[0] < 0 || (*values)[0] > kMaxSistemini) return 0;
    return static_cast<int>((*values)[0]);
}

std::string NewSplitSystemName(const fs::path& programFolder) {
    for (int k = 0;; ++k) {
        const std::string name = "qmr" + std::to_string(k);
        std::error_code ec;
        // Gaps are filled first: with qmr0 and qmr2 present the answer is qmr1. A failed check
        // counts as not there, which also ends the loop. Nothing is created, so the name is not
        // reserved until a save.
        if (!fs::exists(SplitSystemFile(programFolder, name), ec)) return name;
    }
}

std::string WindowTitle(std::string_view name) { return "Scomponi Sistema:  ...Nome Sistema   = " + std::string(name) + ".ssr"; }

}  // namespace core::SpemiRid2
