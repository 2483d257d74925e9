/*
 * Turns the archive text named in the settings into a column system: a column file holding the
 * signs of the accepted contests, and a three-line system file that announces their number. The
 * name is checked before it enters a path, and the archive is read before the overwrite guard
 * looks at the two targets. IsEarlierExport recognises the shape that ArchiveToColumnSystem
 * writes, so the two must change together.
 */
#include "core/engine/ArchiveExport.h"

#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/app/Program.h"
#include "core/app/Text.h"
#include "core/archive/ArchiveRecord.h"

namespace core::Multiuso {
namespace {

// Also the marker by which IsEarlierExport knows an export; with another text here, files exported
// before would count as a user's own system.
constexpr std::string_view kDescription = "Sistema Colonnare";
constexpr std::size_t kMaxArchiveLines = 10'000'000;

std::string Trimmed(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return std::string(s);
}

// An earlier export is three lines ending with the description; a user's system holds its
// condition tables and much more.
bool IsEarlierExport(const std::filesystem::path& sse) {
    const auto text = files::ReadText(sse, 1 << 20);
    // An unreadable file counts as the user's, so the export refuses instead of replacing it.
    if (!text) return false;
    auto lines = text::SplitLines(*text);
    while (!lines.empty() && Trimmed(lines.back()).empty()) lines.pop_back();
    return lines.size() == 3 && Trimmed(lines[2]) == kDescription;
}

}  // namespace

ArchiveExportResult ArchiveToColumnSystem(const Program& program, bool overwriteUserSystem) {
    ArchiveExportResult result;
    const std::string& name = program.settings.ArchiveName;
    if (!paths::IsSafeFileName(name)) {
        result.Status = ArchiveExportStatus::UnsafeName;
        return result;
    }
    const auto archive = files::ReadText(program.PathOf(std::string(paths::kEnal) + "/" + name + ".cna"));
    if (!archive) {
        result.Status = ArchiveExportStatus::ArchiveMissing;
        return result;
    }
    const auto columnPath = program.PathOf(std::string(paths::kQmr) + "/" + name + ".cna");
    const auto systemPath = program.PathOf(std::string(paths::kQmr) + "/" + name + ".sse");
    std::error_code ec;
    const bool systemExists = std::filesystem::exists(systemPath, ec);
    const bool columnsExist = std::filesystem::exists(columnPath, ec);
    // An existing system decides alone: replaceable if it is an earlier export, whatever the
    // column file holds. Columns without a system have nothing to identify them and are protected.
    if (!overwriteUserSystem && (systemExists ? !IsEarlierExport(systemPath) : columnsExist)) {
        result.Status = ArchiveExportStatus::WouldOverwrite;
        return result;
    }

    const int matchCount = program.system.MatchCount;
    text::FileWriter columns;
    std::size_t read = 0;
    for (const std::string& line : text::SplitLines(*archive)) {
        // Counts the lines read, skipped ones included, not the columns written.
        if (++read > kMaxArchiveLines) break;
        const std::string_view signs = ArchiveRecord::SignText(line);
        if (signs.empty()) continue;  // a line without signs holds no contest
        bool complete = true;
        // Signs past matchCount are not examined: with 13 matches, a '0' in fourteenth place does
        // not drop the contest.
        for (int m = 0; m < matchCount && static_cast<std::size_t>(m) < signs.size(); ++m)
            if (signs[static_cast<std::size_t>(m)] == '0') complete = false;
        if (!complete) continue;
        columns.Line(signs);
        ++result.ColumnCount;
    }

    std::string error;
    // Columns go first, so a failure here leaves the old system file untouched and none announces
    // columns that were not written.
    if (!files::WriteAtomic(columnPath, columns.Bytes(), &error)) {
        result.Status = ArchiveExportStatus::WriteFailed;
        return result;
    }
    text::LineWriter header;
    for (int item = 1; item <= 20; ++item) {
        long long v = 0;
        if (item == 8 || item == 9 || item == 11) v = result.ColumnCount;
        if (item == 18) v = matchCount;
        header.Num(v);
    }
    text::LineWriter forecast;
    for (int m = 0; m < paths::kMaxMatchCount; ++m) forecast.Num(0);
    text::FileWriter system;
    // Exactly three lines, which lets the next export replace this one without
    // overwriteUserSystem.
    system.Line(header).Line(forecast).Line(kDescription);
    if (!files::WriteAtomic(systemPath, system.Bytes(), &error)) result.Status = ArchiveExportStatus::WriteFailed;
    return result;
}

}  // namespace core::Multiuso
