/*
 * Creates, selects and deletes archive files by name. Each operation answers Nothing for an empty
 * name and checks the name before it builds a path or changes a setting, because the name becomes
 * part of a file name. Creating an archive does not put it in use, and selecting one does not
 * check that its file exists. The reason for a refusal or failure goes to why when the caller
 * passes one.
 */
#include "core/archive/ProArchivio.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/app/ProgramFolders.h"
#include "core/app/Settings.h"
#include "core/app/Text.h"
#include "core/archive/ArchiveFiles.h"
#include "core/archive/ArchiveRecord.h"
#include "core/archive/ArchiveState.h"

namespace core::ProArchivio {
namespace fs = std::filesystem;
namespace {
Outcome Fail(std::string* why, const char* text, Outcome o = Outcome::Refused) {
    if (why) *why = text;
    return o;
}
}  // namespace

Outcome CreateArchive(const ProgramFolders& folders, ArchiveState& archiveState, std::string_view name, std::string* why) {
    if (name.empty()) return Outcome::Nothing;
    if (!archive::IsValidArchiveName(name)) return Fail(why, "Nome d'archivio non valido.");
    const std::string lower = text::AsciiLower(name);
    if (const auto made = files::MakeFolders(folders.PathOf(paths::kEnal)); !made) {
        if (why) *why = "Impossibile creare l'archivio: " + made.Reason();
        return Outcome::Failed;
    }
    const fs::path path = archive::ArchivePath(folders, lower);
    std::error_code ec;
    // An archive already there is kept as it stands; anything else in its place (a folder) is none,
    // and neither lists nor opens as one.
    if (fs::exists(path, ec)) {
        if (fs::is_regular_file(path, ec)) return Outcome::Done;
        if (why) *why = "Impossibile creare l'archivio: enal\\" + path.filename().string() + " non e un file.";
        return Outcome::Failed;
    }
    // Append mode creates the file but does not truncate one that appeared after the check above.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) return Fail(why, "Impossibile creare l'archivio.", Outcome::Failed);
    // Only a file made here is entered. The restore at closing would otherwise take its emptiness
    // for lost contents and put the spare copy over it.
    archiveState.CreatedEmptyArchives.insert(lower);
    return Outcome::Done;
}

Outcome ChangeArchive(const ProgramFolders& folders, ProgramSettings& settings, std::string_view name, std::string* why) {
    if (name.empty() || name == settings.ArchiveName) return Outcome::Nothing;
    if (!archive::IsValidArchiveName(name)) return Fail(why, "Nome d'archivio non valido.");
    const std::string previous = settings.ArchiveName;
    // The setting changes first because the save writes it from settings. If the save fails, the
    // previous name returns, so memory and file still agree.
    settings.ArchiveName = text::AsciiLower(name);
    std::string error;
    if (!Settings::SaveArchiveName(folders, settings, &error)) {
        settings.ArchiveName = previous;
        if (why) *why = error;
        return Outcome::Failed;
    }
    return Outcome::Done;
}

Outcome DeleteArchive(const ProgramFolders& folders, std::string_view name, std::string* why) {
    if (name.empty()) return Outcome::Nothing;
    if (!archive::IsValidArchiveName(name)) return Fail(why, "Nome d'archivio non valido.");
    const auto gone = files::Remove(archive::ArchivePath(folders, name));
    if (!gone) {
        if (why) *why = gone.Reason();
        return Outcome::Failed;
    }
    // A removal that succeeds without changing anything means there was no file, which is reported
    // as Nothing and not as an error.
    return gone.Changed() ? Outcome::Done : Outcome::Nothing;
}

}  // namespace core::ProArchivio
