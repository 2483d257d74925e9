/*
 * Exports an archive as a column system. ArchiveToColumnSystem reads the enal archive, keeps the
 * sign text of the contests it takes as decided, builds the column file and the system file in
 * memory, and hands both to CaricaSistema::WriteSystemPair in one call. Each refusal returns
 * before that call, so it leaves the qmr files as they were. The three lines of the system file
 * also serve as the mark by which IsEarlierExport later tells an export from a user's system.
 * ArchiveExportNotice turns the resulting status into message lines.
 */
#include "core/archive/ArchiveExport.h"

#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/app/ProgramFolders.h"
#include "core/app/Settings.h"
#include "core/app/Text.h"
#include "core/archive/ArchiveFiles.h"
#include "core/archive/ArchiveRecord.h"
#include "core/system/CaricaSistema.h"
#include "core/system/CurrentSystem.h"

namespace core::Multiuso {
namespace {

// Written as the third line of the system file and compared again by IsEarlierExport: with a
// changed text, exports already on disk would count as the user's own systems.
constexpr std::string_view kDescription = "Sistema Colonnare";

std::string Trimmed(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return std::string(s);
}

// An earlier export is three lines ending with the description; a user's system holds its
// condition tables and much more. Three short lines fit in a few kilobytes: a larger file is no
// export, and is not split into lines only to learn that.
bool IsEarlierExport(const std::filesystem::path& sse) {
    // A file that cannot be read within the bound gives false, so it is treated as the user's and
    // not replaced unasked.
    const auto text = files::ReadText(sse, files::ReadBounds::SystemFile.AtMost(64 << 10));
    if (!text) return false;
    auto lines = text::SplitLines(*text);
    while (!lines.empty() && Trimmed(lines.back()).empty()) lines.pop_back();
    return lines.size() == 3 && Trimmed(lines[2]) == kDescription;
}

}  // namespace

ArchiveExportResult ArchiveToColumnSystem(const ProgramFolders& folders, const ProgramSettings& settings,
                                          const CurrentSystem& currentSystem, bool overwriteUserSystem) {
    ArchiveExportResult result;
    const std::string& name = settings.ArchiveName;
    // The name becomes part of three paths below, so it is checked before the first of them is
    // built.
    if (!paths::IsSafeFileName(name)) {
        result.Status = ArchiveExportStatus::UnsafeName;
        return result;
    }
    auto archiveText = archive::ReadArchiveBytes(folders.PathOf(std::string(paths::kEnal) + "/" + name + ".cna"));
    if (archiveText) archiveText = text::DecodeFileText(*archiveText);
    if (!archiveText) {
        result.Status = ArchiveExportStatus::ArchiveMissing;
        return result;
    }
    const auto columnPath = folders.PathOf(std::string(paths::kQmr) + "/" + name + ".cna");
    const auto systemPath = folders.PathOf(std::string(paths::kQmr) + "/" + name + ".sse");
    std::error_code ec;
    const bool systemExists = std::filesystem::exists(systemPath, ec);
    const bool columnsExist = std::filesystem::exists(columnPath, ec);
    // The system file decides when it is there; the column file counts only without one. An
    // earlier export's .sse lets the copy go ahead, while a lone .cna stops it, since nothing
    // shows where it came from.
    if (!overwriteUserSystem && (systemExists ? !IsEarlierExport(systemPath) : columnsExist)) {
        result.Status = ArchiveExportStatus::WouldOverwrite;
        return result;
    }

    const int matchCount = currentSystem.MatchCount;
    text::FileWriter columns;
    text::ForEachLine(*archiveText, [&](std::string_view line) {
        // A view into archiveText of at most 14 characters, valid only while that text is left
        // unchanged.
        const std::string_view signs = ArchiveRecord::SignText(line);
        if (signs.empty()) return true;  // a line without signs holds no contest
        bool complete = true;
        // Only the first matchCount signs are judged, but the whole sign text is written. With
        // matchCount 13, a '0' in the fourteenth place neither drops the contest nor is removed
        // from its line.
        for (int m = 0; m < matchCount && static_cast<std::size_t>(m) < signs.size(); ++m)
            if (signs[static_cast<std::size_t>(m)] == '0') complete = false;
        if (!complete) return true;
        columns.Line(signs);
        ++result.ColumnCount;
        return true;
    });

    // Built after the walk because it needs the final ColumnCount. With 250 columns and 13
    // matches, items 8, 9 and 11 are 250, item 18 is 13 and the other sixteen are 0.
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
    // The order matters: IsEarlierExport expects exactly three lines with the description last.
    system.Line(header).Line(forecast).Line(kDescription);
    const std::string columnText = columns.Bytes();
    // A committed save whose renames wait is a save: its record completes it at the next start or load.
    if (CaricaSistema::WriteSystemPair(folders, name, system.Bytes(), &columnText) == files::GroupResult::Failed)
        result.Status = ArchiveExportStatus::WriteFailed;
    return result;
}

std::array<std::string, 4> ArchiveExportNotice(const ArchiveExportResult& result, std::string_view name) {
    const std::string file = "qmr\\" + std::string(name);
    switch (result.Status) {
    case ArchiveExportStatus::WouldOverwrite:
        return {"La copia dell'archivio come sistema colonnare", "non e stata aggiornata: " + file + ".sse",
                "e un sistema salvato dall'utente.", "Cambiare nome al sistema per aggiornarla."};
    case ArchiveExportStatus::WriteFailed:
        return {"La copia dell'archivio come sistema colonnare", "non e stata aggiornata: salvataggio di " + file,
                "non riuscito.", "La copia precedente e rimasta intatta."};
    // Four empty strings, also for ArchiveMissing and UnsafeName: a caller that must tell these
    // from success has to look at Status.
    default: return {};
    }
}

}  // namespace core::Multiuso
