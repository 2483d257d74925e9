/*
 * Reads and writes the window settings as a text file in which each value is found by its line
 * position alone. LoadWindowSettings and SaveWindowSettings must therefore keep the same line
 * order, and a change to one needs the same change in the other. Loading goes through Numbers, At
 * and In, so short lines and values out of range turn into defaults instead of failing the load.
 */
#include "core/shop/CounterSettings.h"

#include <system_error>
#include <vector>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/app/Text.h"

namespace core::StampaSingola {
namespace {

std::vector<long long> Numbers(const std::vector<std::string>& lines, std::size_t i) {
    std::vector<long long> out;
    if (i >= lines.size()) return out;
    text::Reader r(lines[i]);
    while (auto v = r.Int()) out.push_back(*v);
    return out;
}

// A value out of range is replaced, not clamped: 12 doubles with a range of 0 to 9 gives 0, not 9.
int In(long long v, int lo, int hi, int fallback) { return v >= lo && v <= hi ? static_cast<int>(v) : fallback; }
long long At(const std::vector<long long>& v, std::size_t i) { return i < v.size() ? v[i] : 0; }

}  // namespace

std::filesystem::path SettingsPath(const std::filesystem::path& programFolder) {
    return paths::Resolve(programFolder, std::string(paths::kGiocate) + "/Finesta.txt");
}

WindowSettings LoadWindowSettings(const std::filesystem::path& file, int matchCount, std::string* problem) {
    WindowSettings s;
    const auto text = files::ReadText(file, files::ReadBounds::SmallState, problem);
    if (!text) return s;
    const auto lines = text::SplitLines(*text);
    const int limit = std::min(matchCount, 9);
    for (int k = 0; k < kSlipColumnFrames; ++k) {
        const auto v = Numbers(lines, static_cast<std::size_t>(k));
        // Every value the bars take comes back, 8 and 9 doubles and 8 triples included.
        const int d = In(At(v, 0), 0, 9, 0), t = In(At(v, 1), 0, 8, 0);
        // The doubles bar is set first, while the triples bar still stands at 0, then the triples
        // bar: each setting corrects the pair as a move of that bar does.
        const int doubles = CorrectSlipColumn(d, 0, false, limit).first;
        // With limit 9, a stored 6 and 4 comes back as 5 and 4, because the doubles give way to
        // the triples set last. With 7 matches, a stored 9 and 0 comes back as 7 and 0.
        s.SlipColumns[k] = CorrectSlipColumn(doubles, t, true, limit);
    }
    const auto line13 = Numbers(lines, 12);
    s.SlipCount = In(At(line13, 0), 1, kMaxSystems, 1);
    s.SlipColumnOn[0] = 1;
    // Position 0 of this line holds the slip count, so the flag of slip column 2 is at position 1,
    // the same as its index here.
    for (int k = 1; k < kSlipColumnFrames; ++k) s.SlipColumnOn[k] = At(line13, static_cast<std::size_t>(k)) == 1 ? 1 : 0;
    const auto range = [&](std::size_t line, int& d, int& t) {
        const auto v = Numbers(lines, line);
        d = In(At(v, 0), 0, 10, 0);
        t = In(At(v, 1), 0, 8, 0);
    };
    range(13, s.Reduced.MinD, s.Reduced.MinT);
    range(14, s.Reduced.MaxD, s.Reduced.MaxT);
    range(15, s.Integral.MinD, s.Integral.MinT);
    range(16, s.Integral.MaxD, s.Integral.MaxT);
    for (int c = 0; c < kFilterColumns; ++c)
        for (int m = 0; m < matchCount && m < 14; ++m) {
            // Each filter column takes 14 lines whatever the match count: column index 2, match
            // index 3 is at 17 + 28 + 3 = 48.
            const std::size_t i = 17 + 14 * static_cast<std::size_t>(c) + static_cast<std::size_t>(m);
            if (i < lines.size()) s.FilterTexts[c][m] = lines[i];
        }
    for (int c = 0; c < kFilterColumns; ++c) {
        const std::size_t i = 87 + static_cast<std::size_t>(c);
        const std::string line = i < lines.size() ? lines[i] : "";
        for (int p = 0; p < 15; ++p) s.Accepted[p][c] = p < static_cast<int>(line.size()) && line[p] == '1' ? 1 : 0;
    }
    return s;
}

bool SaveWindowSettings(const std::filesystem::path& file, const WindowSettings& s, int matchCount, std::string* error) {
    text::FileWriter out;
    for (const auto& [d, t] : s.SlipColumns) out.Line(text::LineWriter().Num(d).Num(t));
    text::LineWriter line13;
    line13.Num(s.SlipCount);
    for (int k = 1; k < kSlipColumnFrames; ++k) line13.Num(s.SlipColumnOn[k]);
    out.Line(line13);
    // The slip count is repeated as a third number on the two reduced lines; loading reads only
    // the first two.
    out.Line(text::LineWriter().Num(s.Reduced.MinD).Num(s.Reduced.MinT).Num(s.SlipCount));
    out.Line(text::LineWriter().Num(s.Reduced.MaxD).Num(s.Reduced.MaxT).Num(s.SlipCount));
    out.Line(text::LineWriter().Num(s.Integral.MinD).Num(s.Integral.MinT));
    out.Line(text::LineWriter().Num(s.Integral.MaxD).Num(s.Integral.MaxT));
    for (int c = 0; c < kFilterColumns; ++c)
        for (int m = 0; m < 14; ++m) out.Line(m < matchCount ? s.FilterTexts[c][m] : std::string("-"));
    for (int c = 0; c < kFilterColumns; ++c) {
        std::string line;
        for (int p = 0; p < 15; ++p) line += s.Accepted[p][c] ? '1' : '0';
        out.Line(line);
    }
    return files::WriteAtomicMakingFolder(file, out.Bytes(), error);
}

}  // namespace core::StampaSingola
