/*
 * Converts between archive lines and records, and checks and summarises their signs. A line has
 * fixed places, counted from 0: contest number at 0, date at 4, a space at 14, up to 14 signs from
 * 15 and the evaluation text after them. ArchiveRecord::Parse is lenient and reads unusable signs
 * as 0, while IsWellFormed is strict and gives a reason for refusing. Signs are stored as 1, 2 and
 * 4, shown as 1, X and 2, with 0 for no result; SignText and SignDigit translate between the two
 * forms.
 */
#include "core/archive/ArchiveRecord.h"

#include <cctype>

#include "core/app/Text.h"

namespace core {
using archive::Trim;
using archive::TrimLeading;
namespace {
bool IsSignDigit(char c) { return c == '0' || c == '1' || c == '2' || c == '4'; }
}  // namespace

std::string ArchiveEvaluation::Format() const {
    std::string block;
    for (long long v : Fields) {
        std::string f = std::to_string(v);
        // resize both pads and cuts, so every field takes exactly kFieldWidth characters and Parse
        // can find field f at f * kFieldWidth.
        f.resize(kFieldWidth, ' ');
        block += f.substr(0, kFieldWidth);
    }
    return block;
}

// All or nothing: one missing, empty or non-numeric field refuses the whole block. Leading spaces
// are dropped first, because field places are counted from the first character that is not a
// space.
std::optional<ArchiveEvaluation> ArchiveEvaluation::Parse(std::string_view block) {
    const auto start = block.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::nullopt;
    block.remove_prefix(start);
    ArchiveEvaluation e;
    for (int f = 0; f < kFieldCount; ++f) {
        const std::size_t at = static_cast<std::size_t>(f) * kFieldWidth;
        // Only the start of a field must lie inside the block, so the last one may lack its
        // padding.
        if (at >= block.size()) return std::nullopt;
        const std::string field = Trim(block.substr(at, kFieldWidth));
        // At most six digits, so the value built below stays under 1000000 and cannot overflow.
        if (field.empty() || field.size() > 6) return std::nullopt;
        long long v = 0;
        for (char c : field) {
            // Refuses signs and inner spaces too: "-5" and "1 2" both fail. For "120", v goes 1,
            // 12, 120.
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            v = v * 10 + (c - '0');
        }
        e.Fields[f] = v;
    }
    return e;
}

std::string ArchiveRecord::Format(int signCount) const {
    // Brought to exactly four characters, "12" to "12" and two spaces, so that the date starts at
    // index 4.
    std::string line = Trim(ContestNumber).substr(0, 4);
    line.resize(4, ' ');
    // Padding to ten characters keeps the substr calls below within the string; a start past its
    // end would throw.
    const std::string d = Date.size() >= 10 ? Date : std::string(Date) + std::string(10 - Date.size(), ' ');
    // The separators are written anew, not copied: "01/02/2003" comes out as "01-02-2003".
    line += d.substr(0, 2) + "-" + d.substr(3, 2) + "-" + d.substr(6, 4);
    line += ' ';
    if (signCount < 0) signCount = 0;
    if (signCount > paths::kMaxMatchCount) signCount = paths::kMaxMatchCount;
    // A sign above 9 is written as '0', since each match has room for a single character.
    for (int m = 0; m < signCount; ++m) line += static_cast<char>('0' + (Signs[m] <= 9 ? Signs[m] : 0));
    // Fills the places of absent signs, so the evaluation starts in the same column whether
    // signCount is 13 or 14.
    line.resize(ArchiveEvaluation::kFirstColumn - 1, ' ');
    line += TrimLeading(Evaluation);
    return line;
}

// Needs only the 14 characters of number and date, and checks neither. Signs beyond the end of the
// line become 0 and a missing evaluation stays empty, so a contest without results still gives a
// record.
std::optional<ArchiveRecord> ArchiveRecord::Parse(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.size() < 14) return std::nullopt;
    ArchiveRecord r;
    r.ContestNumber = Trim(line.substr(0, 4));
    r.Date = std::string(line.substr(4, 10));
    r.Signs = archive::SignsAt(line, 15, paths::kMaxMatchCount);
    if (line.size() > 29) r.Evaluation = TrimLeading(line.substr(29));
    return r;
}

// Gives the raw characters, where SignsAt gives digits: spaces and letters come through as they
// stand. A line of 28 characters yields 13 of them, one of 15 or fewer none. The view points into
// the caller's line and must not outlive it.
std::string_view ArchiveRecord::SignText(std::string_view line) {
    constexpr std::size_t kFirst = 15;
    if (line.size() <= kFirst) return {};
    return line.substr(kFirst, paths::kMaxMatchCount);
}

// Stricter than "not 0": a stray digit such as 3 or 7, which Parse keeps, also makes the record
// incomplete. Matches from matchCount on are not looked at.
bool ArchiveRecord::IsComplete(int matchCount) const {
    for (int m = 0; m < matchCount && m < paths::kMaxMatchCount; ++m)
        if (Signs[m] != 1 && Signs[m] != 2 && Signs[m] != 4) return false;
    return true;
}

namespace archive {

// Only spaces are cut; tabs and line ends count as content.
std::string Trim(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

std::string TrimLeading(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

// Slots past matchCount or past the end of the line stay 0, as does any character that is not a
// digit. Digits from 0 to 9 are kept as they are, so a caller that needs a real sign must still
// test for 1, 2 or 4.
std::array<uint8_t, paths::kMaxMatchCount> SignsAt(std::string_view line, std::size_t first, int matchCount) {
    std::array<uint8_t, paths::kMaxMatchCount> signs{};
    for (int m = 0; m < matchCount && m < paths::kMaxMatchCount; ++m) {
        const std::size_t col = first + static_cast<std::size_t>(m);
        const char c = col < line.size() ? line[col] : ' ';
        signs[static_cast<std::size_t>(m)] = (c >= '0' && c <= '9') ? static_cast<uint8_t>(c - '0') : 0;
    }
    return signs;
}

std::string_view SignText(int digit) {
    switch (digit) {
        case 0: return "0";
        case 1: return "1";
        case 2: return "X";
        case 4: return "2";
        default: return "";
    }
}

// The inverse of SignText for shown signs, not for stored ones: '2' gives 4, and '4' gives -1
// because no sign is shown that way.
int SignDigit(char shown) {
    switch (shown) {
        case '0': return 0;
        case '1': return 1;
        case 'X': case 'x': return 2;
        case '2': return 4;
        default: return -1;
    }
}

// `signs` must hold at least matchCount values, as there is no cap at kMaxMatchCount here. A 0 is
// shown and can begin a new run but joins none of the three tallies; a value without a shown form
// is skipped and does not break a run.
ColumnSummary Summarize(const uint8_t* signs, int matchCount) {
    ColumnSummary s;
    // Matches no sign, so the first one shown always counts as a change; the final subtraction
    // takes it back.
    int previous = -1;
    int changes = 0;
    for (int m = 0; m < matchCount; ++m) {
        const int v = signs[m];
        const std::string_view shown = SignText(v);
        if (!shown.empty()) {
            s.Text += shown;
            if (v == 1) ++s.Ones;
            else if (v == 2) ++s.Draws;
            else if (v == 4) ++s.Twos;
            if (v != previous) ++changes;
            previous = v;
        }
        // Goes by match position, not by text length: 14 shown signs are grouped 3, 3, 3 and 5.
        if (m == 2 || m == 5 || m == 8) s.Text += ' ';
    }
    // Counts runs less one: signs 1, 1, 2, 4 form three runs and give 2. Without any shown sign it
    // stays 0 instead of falling to -1.
    s.Changes = changes > 0 ? changes - 1 : 0;
    return s;
}

// Tests run from left to right after the length and character checks, and the first failure sets
// `why`; on success `why` is left alone.
bool IsWellFormed(std::string_view line, std::string* why) {
    auto fail = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    // 28 is the 15 characters before the signs plus 13 signs, which makes the fixed indexes up to
    // 27 valid below.
    if (line.size() < 28) return fail("riga troppo corta");
    // Read as unsigned char so that bytes from 0x80 up compare above 0x7E and are refused, not
    // taken as negative.
    for (unsigned char c : line)
        if (c < 0x20 || c > 0x7E || c == ',' || c == '"') return fail("carattere non ammesso");
    if (line[0] == ' ') return fail("numero del concorso mancante");
    for (int i = 0; i < 4; ++i)
        if (line[i] != ' ' && !std::isdigit(static_cast<unsigned char>(line[i]))) return fail("numero del concorso non valido");
    const std::string_view d = line.substr(4, 10);
    auto digits = [&](std::size_t at, std::size_t n) {
        for (std::size_t i = at; i < at + n; ++i)
            if (!std::isdigit(static_cast<unsigned char>(d[i]))) return false;
        return true;
    };
    // Digits must be confirmed before day and month are computed from them.
    if (!digits(0, 2) || d[2] != '-' || !digits(3, 2) || d[5] != '-' || !digits(6, 4)) return fail("data non valida");
    const int day = (d[0] - '0') * 10 + (d[1] - '0');
    const int month = (d[3] - '0') * 10 + (d[4] - '0');
    // Ranges only, not the calendar: day 31 passes with any month.
    if (day < 1 || day > 31 || month < 1 || month > 12) return fail("data non valida");
    if (line[14] != ' ') return fail("manca lo spazio dopo la data");
    for (std::size_t c = 15; c < 28; ++c)
        if (!IsSignDigit(line[c])) return fail("colonna vincente non valida");
    // The fourteenth sign is optional: the line may end before it or hold a space there.
    if (line.size() > 28 && line[28] != ' ' && !IsSignDigit(line[28])) return fail("colonna vincente non valida");
    // One blank must separate the signs from the evaluation; ArchiveRecord::Parse drops it with
    // the other leading spaces.
    if (line.size() > 29 && line[29] != ' ') return fail("colonna vincente non valida");
    return true;
}

std::vector<std::string> SplitArchiveLines(std::string_view text, std::size_t maxLines) {
    std::vector<std::string> lines;
    // The limit is compared only after a line is stored, so 0 has to be handled before the walk.
    if (maxLines == 0) return lines;
    core::text::ForEachLine(text, [&](std::string_view line) {
        lines.emplace_back(core::text::LineField(line));
        return lines.size() < maxLines;
    });
    return lines;
}

// The last line gets its line end as well, and an empty list gives an empty text.
std::string JoinArchiveLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

}  // namespace archive
}  // namespace core
