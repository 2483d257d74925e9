#include "core/archive/Ricercapersonale.h"

#include <algorithm>

#include "core/app/Paths.h"
#include "core/archive/ArchiveRecord.h"

namespace core::Ricercapersonale {
namespace {
Row Build(std::string date, std::string number, const std::string& line, std::size_t firstSign, int matchCount, std::string_view text) {
    Row r;
    r.Date = std::move(date);
    r.Number = std::move(number);
    r.Text = archive::Trim(text);
    const auto signs = archive::SignsAt(line, firstSign, matchCount);
    for (int g = 0; g < matchCount; ++g)
        if (!archive::SignText(signs[static_cast<std::size_t>(g)]).empty()) r.Digits += static_cast<char>('0' + signs[static_cast<std::size_t>(g)]);
    const auto summary = archive::Summarize(signs.data(), matchCount);
    r.Column = summary.Text;
    r.Ones = summary.Ones;
    r.Draws = summary.Draws;
    r.Twos = summary.Twos;
    r.Interruptions = summary.Changes;
    return r;
}
}  // namespace

std::vector<Row> RowsFromArchive(const std::vector<std::string>& lines, int matchCount) {
    matchCount = std::clamp(matchCount, paths::kMinMatchCount, paths::kMaxMatchCount);
    std::vector<Row> rows;
    for (std::size_t i = 0; i < lines.size() && i < kMaxRows; ++i) {
        const std::string& l = lines[i];
        rows.push_back(Build(l.size() > 4 ? l.substr(4, 10) : std::string(), l.substr(0, 3), l, 15, matchCount,
                             l.size() > 30 ? l.substr(30, 70) : std::string()));
    }
    return rows;
}

std::vector<Row> RowsFromColumnFile(const std::vector<std::string>& lines, int matchCount) {
    matchCount = std::clamp(matchCount, paths::kMinMatchCount, paths::kMaxMatchCount);
    std::vector<Row> rows;
    for (std::size_t i = 0; i < lines.size() && i < kMaxRows; ++i) rows.push_back(Build("00-00-0000", "000", lines[i], 0, matchCount, {}));
    return rows;
}

std::vector<bool> MarkByConditions(const std::vector<Row>& rows, const ConditionMarks& marks) {
    std::vector<bool> marked(rows.size(), false);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].HasZero()) continue;
        const int measures[4] = {rows[r].Ones, rows[r].Draws, rows[r].Twos, rows[r].Interruptions};
        for (int j = 0; j < 4 && !marked[r]; ++j)
            if (measures[j] >= 0 && measures[j] < 15 && marks[static_cast<std::size_t>(j)][static_cast<std::size_t>(measures[j])] == 1) marked[r] = true;
    }
    return marked;
}

std::string FormatLine(const Row& row) {
    std::string line = archive::Trim(row.Number).substr(0, 4);
    line.resize(4, ' ');
    std::string date = archive::Trim(row.Date).substr(0, 11);
    date.resize(11, ' ');
    line += date + row.Digits;
    if (line.size() < 30) line.resize(30, ' ');
    return line + row.Text;
}

}  // namespace core::Ricercapersonale
