/*
 * Fills and reads the winning column, an array of 15 codes whose first 14 places hold the matches,
 * match 1 at index 0. The codes come from typed keys, from the column's own text file, from a
 * fixed-width archive line or from a random draw. The draw takes its weights from
 * ReadDrawPercentages and leaves the meaning of each number to SignOfDraw, which both its test
 * pass and its drawing pass call.
 */
#include "core/check/WinningColumn.h"

#include <algorithm>

#include "core/app/Files.h"
#include "core/app/Text.h"

namespace core::Spoglio {

const std::array<std::string, 8>& SignTexts() {
    static const std::array<std::string, 8> texts = {"   ", "1  ", "x  ", "2  ", "1x ", "12 ", "x2 ", "1x2"};
    return texts;
}

std::string TrimmedSignText(int code) {
    if (code < 0 || code > 7) return {};
    std::string t = SignTexts()[static_cast<std::size_t>(code)];
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

uint8_t WinningBitsOf(uint8_t winningSign) { return winningSign == 3 ? 4 : winningSign; }

std::string FormatWinningColumn(const std::array<uint8_t, 15>& column) {
    text::FileWriter w;
    for (int m = 0; m < 14; ++m) w.Num(column[static_cast<std::size_t>(m)]);
    return w.Bytes();
}

void ParseWinningColumn(std::string_view fileText, std::array<uint8_t, 15>& column) {
    text::Reader r{std::string(fileText)};
    for (std::size_t m = 0; m < 14; ++m) {
        // The range is tested before the cast: 257 would otherwise wrap to 1 and pass as a sign. A
        // failed read leaves the place alone, so an old value can survive a short text.
        if (auto v = r.Int()) column[m] = (*v >= 0 && *v <= 255) ? static_cast<uint8_t>(*v) : 0;
        if (column[m] > 7) column[m] = 0;
    }
}

uint8_t NextSign(uint8_t sign) { return sign >= 3 ? 0 : static_cast<uint8_t>(sign + 1); }

// The clamp fixes the cycle at 13 or 14 rows whatever the count, and keeps the divisor from being
// 0.
int NextEntryRow(int row, int matchCount) { return (row + 1) % std::clamp(matchCount, 13, 14); }

EntryEffect ApplyEntryKey(char key, uint8_t& sign, uint8_t& mark) {
    switch (key) {
    case '1': sign = 1; return EntryEffect::SignSet;
    case 'x': case 'X': sign = 2; return EntryEffect::SignSet;
    case '2': sign = 3; return EntryEffect::SignSet;
    case ' ': case '+': case 's': case 'S': sign = NextSign(sign); return EntryEffect::SignSet;
    // Steps back through the same ring, 0 going to 3. A code of 4 to 7 read from the file goes
    // down by one here, while NextSign sends it to 0.
    case '-': sign = sign == 0 ? 3 : static_cast<uint8_t>(sign - 1); return EntryEffect::SignSet;
    case 'c': case 'C': case '\b': sign = 0; return EntryEffect::SignSet;
    // Whatever mark is not 0 counts as set and becomes 0, so the result is just 0 or 1;
    // DrawWinningColumn compares with 1 exactly.
    case 'b': case 'B': mark = static_cast<uint8_t>(1 - (mark ? 1 : 0)); return EntryEffect::MarkToggled;
    default: return EntryEffect::None;
    }
}

ArchiveTail LoadArchiveTail(std::string_view archiveText) {
    constexpr std::size_t kMaxCounted = 100'000, kKept = 1'000, kMaxRead = 5'100, kMaxLines = 5'000;
    // The lines as the sequential reader sees them: a last line without an end still counts.
    std::vector<std::string_view> lines;
    // Returning false ends the walk once 100,000 lines are held, so the tail is taken from those
    // lines and later ones are not looked at. The views point into archiveText; the kept lines are
    // copied out below.
    text::ForEachLine(archiveText, [&lines](std::string_view line) {
        lines.push_back(line);
        return lines.size() < kMaxCounted;
    });
    ArchiveTail tail;
    // Fills index 0 so that the kept lines count from 1 and ArchiveLineCount is also the index of
    // the last one.
    tail.Lines.emplace_back(30, ' ');
    const std::size_t skip = lines.size() > kKept ? lines.size() - kKept : 0;
    for (std::size_t i = skip; i < lines.size() && tail.Lines.size() <= kMaxRead; ++i) {
        std::string kept(lines[i].substr(0, 30));
        kept.resize(30, ' ');
        tail.Lines.push_back(std::move(kept));
    }
    const auto read = static_cast<int32_t>(tail.Lines.size() - 1);
    tail.ArchiveLineCount = read > static_cast<int32_t>(kMaxLines) ? static_cast<int32_t>(kMaxLines) : read;
    tail.ArchiveIndex = tail.ArchiveLineCount;
    return tail;
}

std::string ArchiveLineDate(std::string_view line) { return line.size() >= 14 ? std::string(line.substr(4, 10)) : std::string(); }

std::array<uint8_t, 15> WinningColumnOfArchiveLine(std::string_view line) {
    std::array<uint8_t, 15> column{};
    for (std::size_t m = 1; m <= 14; ++m) {
        // Match 1 is read at index 15 and match 14 at index 28, inside the 30 characters
        // LoadArchiveTail keeps.
        const std::size_t at = 15 + m - 1;  // position 15 + m, counted from 1
        if (at >= line.size()) break;
        const char c = line[at];
        if (c < '0' || c > '7') continue;
        const auto v = static_cast<uint8_t>(c - '0');
        column[m - 1] = v == 4 ? 3 : v;
    }
    return column;
}

DrawPercentages ReadDrawPercentages(std::string_view picchettoText, int matchCount) {
    DrawPercentages p;
    const auto lines = text::SplitLines(picchettoText);
    for (int m = 0; m < matchCount && m < paths::kMaxMatchCount && static_cast<std::size_t>(m) < lines.size(); ++m) {
        // Each line has its own reader, so a line with a number missing does not shift the numbers
        // of the next match.
        text::Reader r(lines[static_cast<std::size_t>(m)]);
        int32_t v = 0;
        if (r.Read(v)) p.P1[static_cast<std::size_t>(m)] = v;
        v = 0;
        if (r.Read(v)) p.PX[static_cast<std::size_t>(m)] = v;
    }
    return p;
}

std::optional<uint8_t> SignOfDraw(ForecastCode code, int r, int32_t p1, int32_t px) {
    // Added in 64 bits, since two large percentages from the file could overflow an int32_t.
    const long long c = static_cast<long long>(p1) + px;
    switch (code) {
    case ForecastCode::One: return 1;
    case ForecastCode::Draw: return 2;
    case ForecastCode::Two: return 3;
    // With p1 = 50 and px = 30, draws 1 to 50 give "1", 51 to 80 give "X" and 81 to 100 give "2".
    case ForecastCode::Triple: return r <= p1 ? 1 : r <= c ? 2 : 3;
    // A double keeps the same bands and rejects the one of its missing sign: with 50 and 30, a
    // draw of 81 or more is refused here.
    case ForecastCode::OneDraw:
        if (r <= p1) return 1;
        if (r <= c) return 2;
        return std::nullopt;
    case ForecastCode::OneTwo:
        if (r <= p1) return 1;
        if (r > c) return 3;
        return std::nullopt;
    case ForecastCode::DrawTwo:
        if (r > c) return 3;
        if (static_cast<long long>(r) + p1 >= px) return 2;
        return std::nullopt;
    }
    return std::nullopt;
}

DrawOutcome DrawWinningColumn(const std::array<ForecastCode, paths::kMaxMatchCount>& forecast, int matchCount,
                              const DrawPercentages& percentages, const std::array<uint8_t, 15>& marks,
                              std::array<uint8_t, 15>& column, std::mt19937& random) {
    const int n = matchCount < 0 ? 0 : matchCount > paths::kMaxMatchCount ? paths::kMaxMatchCount : matchCount;
    // Every draw that a match accepts, found before anything changes: a redraw then takes one of
    // them uniformly, which is what drawing again until one passes does, without the endless loop.
    std::array<std::vector<uint8_t>, paths::kMaxMatchCount> accepted;
    for (int m = 0; m < n; ++m) {
        const auto i = static_cast<std::size_t>(m);
        // A match marked 1 keeps the sign it has. The second loop must skip by the same test,
        // because a match skipped here has an empty accepted list, and size() - 1 on it would wrap
        // around.
        if (marks[i] == 1) continue;
        for (int r = 1; r <= 100; ++r)
            if (SignOfDraw(forecast[i], r, percentages.P1[i], percentages.PX[i])) accepted[i].push_back(static_cast<uint8_t>(r));
        if (accepted[i].empty()) return {false, m + 1};
    }
    for (int m = 0; m < n; ++m) {
        const auto i = static_cast<std::size_t>(m);
        if (marks[i] == 1) continue;
        const auto code = forecast[i];
        if (code == ForecastCode::One || code == ForecastCode::Draw || code == ForecastCode::Two) {
            // A single sign does not depend on the draw, so fixed arguments do and no random
            // number is used up.
            column[i] = *SignOfDraw(code, 1, 0, 0);
            continue;
        }
        std::uniform_int_distribution<int> pick(1, 100);
        int r = pick(random);
        if (!SignOfDraw(code, r, percentages.P1[i], percentages.PX[i])) {
            // For "1X" with 50 and 30 a first draw of 90 is refused and one of the accepted 1 to
            // 80 replaces it, which keeps the odds at 50 to 30.
            std::uniform_int_distribution<std::size_t> among(0, accepted[i].size() - 1);
            r = accepted[i][among(random)];
        }
        column[i] = *SignOfDraw(code, r, percentages.P1[i], percentages.PX[i]);
    }
    return {true, 0};
}

std::optional<std::vector<PerTutti::StoreRow>> LoadMergedRows(const std::filesystem::path& file, int32_t storedCount,
                                                              std::string* problem) {
    // The lines are only counted: a store holds a row of 15 digits a line.
    const std::size_t bound = static_cast<std::size_t>(std::max(storedCount, 0)) + 2;
    // The size limit follows the expected rows, so a far larger file is refused before its lines
    // are counted: 10 stored rows allow 12 lines and 12 * 64 + 65,536 = 66,304 bytes.
    const auto text = files::ReadBytes(file, files::ReadBounds::Store.AtMost(bound * 64 + 64 * 1024), problem);
    if (!text) return std::nullopt;
    const std::size_t lines = text::CountLines(*text);
    if (lines > bound) {
        if (problem) *problem = "il file ha piu righe di quante ne siano state salvate: " + file.filename().string();
        return std::nullopt;
    }
    return PerTutti::LoadSystemColumns(file, static_cast<int>(lines), true, problem);
}

}  // namespace core::Spoglio
