/*
 * Brings columns from outside into a Session: those of a preset export, appended after the present
 * ones, and those of a reduced system, written from a given column on. A reduced system takes two
 * steps: ReadReducedSystem or ReadReducedSystemFile parses and checks it without touching the
 * session, then WriteReducedSystem copies it in if its kind is Read. Both readers share one parser
 * and one line bound, so text in memory and a file are judged alike.
 */
#include "core/conditions/AndOrImports.h"

#include <algorithm>

#include "core/app/Files.h"
#include "core/app/Text.h"
#include "core/conditions/ColonneFiltro.h"

namespace core::ColonneOr {

namespace {
std::string_view Strip(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}
}  // namespace

// All or nothing: if the columns do not fit under kMaxColumns, none is written and 0 is returned.
// Cells and points are paired by position, so the shorter list sets the number.
int AppendPresetColumns(Session& session, const ExportPresets::Columns& columns) {
    const int added = static_cast<int>(std::min(columns.cells.size(), columns.points.size()));
    const int start = session.count();
    if (!columns.ok || added == 0 || start + added > kMaxColumns) return 0;
    for (int j = 1; j <= added; ++j) {
        const auto& cells = columns.cells[static_cast<std::size_t>(j - 1)];
        for (int m = 1; m <= session.matchCount(); ++m)
            if (const uint8_t code = cells[static_cast<std::size_t>(m)]; code != 0) session.setCellAt(start + j, m, code);
        // Points a former column left at this place must not add to the export's range.
        FilterImports::Choices choices;
        // Starting from fresh choices replaces whatever the place held with defaults plus the
        // export's points.
        choices.points = columns.points[static_cast<std::size_t>(j - 1)];
        session.setChoices(start + j, choices);
    }
    return added;
}

namespace {
// The early returns that set no kind leave the default one, which marks text that could not be
// read as a reduced system.
ReducedSystem ReducedSystemOfLines(const std::vector<std::string>& lines, int matchCount) {
    ReducedSystem out;
    if (lines.size() < 4) {
        out.kind = ReducedSystem::Kind::Ignored;
        return out;
    }
    long long header[4] = {};
    for (int i = 0; i < 4; ++i) {
        // All four values must be whole numbers within range, the first included, though only the
        // other three are used.
        const auto value = text::WholeNumberAlone<long long>(Strip(lines[static_cast<std::size_t>(i)]));
        if (!value || *value < 0 || *value > ColonneFiltro::kMaxCoveredColumns) return out;
        header[i] = *value;
    }
    // Header values 0, 4, 9 and 20 mean 13 rows of 20 columns.
    out.length = static_cast<int>(header[1] + header[2]);
    out.columns = static_cast<int>(header[3]);
    if (out.length > matchCount) {
        out.kind = ReducedSystem::Kind::TooLong;
        return out;
    }
    if (out.columns <= 0 || out.columns > kMaxColumns) {
        out.kind = ReducedSystem::Kind::Ignored;
        return out;
    }
    // Checked before the rows are taken, so a Read result always has `length` rows; their widths
    // are not checked here.
    if (lines.size() < static_cast<std::size_t>(4 + out.length)) return out;
    for (int d = 0; d < out.length; ++d) out.rows.emplace_back(Strip(lines[static_cast<std::size_t>(4 + d)]));
    out.kind = ReducedSystem::Kind::Read;
    return out;
}

}  // namespace

ReducedSystem ReadReducedSystem(const std::optional<std::string>& bytes, int matchCount) {
    if (!bytes) return {};
    // Only the lines the system can use are split off: whatever follows them costs nothing.
    std::vector<std::string> lines;
    text::ForEachLine(*bytes, [&lines](std::string_view line) {
        lines.emplace_back(line);
        // Returning false stops the splitting once the bound is reached.
        return lines.size() < ColonneFiltro::kReducedSystemBound.lines;
    });
    return ReducedSystemOfLines(lines, matchCount);
}

ReducedSystem ReadReducedSystemFile(const std::filesystem::path& file, int matchCount, std::string* problem) {
    const auto lines = files::ReadLines(file, ColonneFiltro::kReducedSystemBound, problem);
    return lines ? ReducedSystemOfLines(*lines, matchCount) : ReducedSystem{};
}

// Each row is a match and each character a column: with `first` 5, the third character of row 2
// goes to column 7 at match 2. Columns beyond kMaxColumns and rows beyond the match count are
// dropped.
void WriteReducedSystem(Session& session, const ReducedSystem& reduced, int first) {
    if (reduced.kind != ReducedSystem::Kind::Read) return;
    const bool pending = session.recalculationPending;
    for (int d = 1; d <= reduced.length && d <= session.matchCount(); ++d) {
        const std::string& row = reduced.rows[static_cast<std::size_t>(d - 1)];
        for (int i = 1; i <= reduced.columns && first + i - 1 <= kMaxColumns; ++i) {
            const auto k = static_cast<std::size_t>(i - 1);
            // A short row or an unknown character writes 0, so old signs in the target cells do
            // not survive.
            const uint8_t code = k < row.size() ? ColonneFiltro::CodeOfText(std::string_view(&row[k], 1)).value_or(0) : 0;
            session.setCellAt(first + i - 1, d, code);
        }
    }
    // Puts the flag back as it was on entry, whatever the cell writes did to it.
    session.recalculationPending = pending;
}

}  // namespace core::ColonneOr
