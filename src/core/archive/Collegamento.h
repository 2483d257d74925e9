#pragma once
// Downloads from the publisher's web server: the archive update, the three published picchetti
// and the version notice. Every download is checked before it touches a file; the archive update
// merges with what the user typed by hand.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/archive/ArchiveExport.h"

namespace core {
struct ArchiveState;
struct CurrentSystem;
struct ProgramFolders;
struct ProgramSettings;

namespace Collegamento {

inline constexpr std::string_view kArchivePath = "/archivi/prelvrels/archivio.txt";
inline constexpr std::array<std::string_view, 3> kPicchettoPaths = {
    "/archivi/prelvrels/picchetto20.txt", "/archivi/prelvrels/mercol/picchetto20.txt",
    "/archivi/prelvrels/sabato/picchetto20.txt"};
inline constexpr std::string_view kVersionPath = "/archivi/prelvrels/versione.txt";

inline constexpr std::string_view kUpdateFile = "enal/cambiasn.qmg";
inline constexpr std::string_view kBaseArchiveFile = "enal/ColInternet.csv";
inline constexpr std::string_view kVersionFile = "enal/versione.qmg";
inline constexpr std::string_view kInstalledPicchettoFile = "Picchetto/picchetto20.qmg";
// Picchetto\cambia1.qmg .. cambia3.qmg (k = 1..3).
std::string PicchettoFile(int k);

// Lines the availability rule takes the shipped base archive to hold.
inline constexpr long long kBaseArchiveLines = 2350;
inline constexpr int kPicchettoMatches = 20;
// The program's own version: major 1, minor 0, revision 0 written one after the other.
inline constexpr long long kProgramVersionNumber = 100;

// What a fetch brings back. Error is 0 when the transfer completed (whatever its status).
struct [[nodiscard]] FetchResult {
    int Status = 0;
    std::string Body;
    int Error = 0;
    std::string ErrorText;
    // False when the answer gave no length and no chunks: its body ran to the connection's end,
    // which a broken connection gives as well, so a file that must arrive whole is refused.
    bool EndKnown = true;
};
// The error number of an answer refused because its end cannot be known (the network layer's
// "protocol failure").
inline constexpr int kUnknownEndError = 399;
using Fetcher = std::function<FetchResult(std::string_view path)>;

// A message for the user: caption and the four lines of the message box.
struct Notice {
    std::string Caption;
    std::array<std::string, 4> Lines;
};

// The server setting lives in enal\server.txt (one line, "host" or "host:port"); no file, no server.
inline constexpr std::string_view kServerSettingFile = "enal/server.txt";
void ReadServerSetting(const ProgramFolders& folders, ArchiveState& archiveState);
[[nodiscard]] bool WriteServerSetting(const ProgramFolders& folders, const ArchiveState& archiveState);
// True when `host` is a bare host name or address with an optional port: no scheme, path or blank.
bool IsValidServerHost(std::string_view host);

// ---- checks --------------------------------------------------------------------------------
// The Italian text of a failed transfer, with the transfer's own text (`detail`) after it.
std::string TransferErrorText(int error, std::string_view detail);
// Empty when the fetch completed with status 200; otherwise why not.
[[nodiscard]] std::string CheckResponse(const FetchResult& result);
// Empty when the version notice starts with the version number (1 to 15 digits) and its second
// line, when there is one, is a count of contests (digits only); otherwise why not.
[[nodiscard]] std::string CheckVersionNotice(std::string_view body);
// Empty when the body is a non-empty list of well-formed archive lines; otherwise why not.
[[nodiscard]] std::string CheckArchiveUpdate(std::string_view body);

struct PublishedPicchetto {
    std::array<std::array<int, 3>, kPicchettoMatches> Percent{};
    std::array<std::string, kPicchettoMatches> Home, Away;
    std::string ContestNumber, Date;
};
// The 20-match picchetto of a published file; nullopt (with `why`) when anything is missing.
[[nodiscard]] std::optional<PublishedPicchetto> ParsePicchetto(std::string_view text, std::string* why = nullptr);

// ---- archive update ------------------------------------------------------------------------
// The update is available when the main archive has fewer lines than the base and the download.
inline bool IsUpdateAvailable(long long archiveLines, long long downloadedLines) {
    return archiveLines < downloadedLines + kBaseArchiveLines;
}
// enal\archivio.cna := base archive + downloaded lines + the contests of the old archive that
// neither holds (contests typed by hand), written beside and renamed over the old one.
[[nodiscard]] bool RebuildArchive(const ProgramFolders& folders, std::string* error = nullptr);
// What the restore at closing did.
struct [[nodiscard]] ArchiveRestore {
    bool Restored = false;  // the spare copy stands over the archive
    std::string Error;      // why a restore that was due could not be written (empty otherwise)
    // The copy of the restored archive as a column system qmr\<ArchiveName>, as the archive editor's
    // save makes it; one not replaced keeps what it held, and its Status says why.
    Multiuso::ArchiveExportResult Export;
};
// On closing: puts the spare copy enal\<ArchiveName>.cnn over an archive that lost its contents;
// an archive created empty by the user is left alone.
ArchiveRestore RestoreEmptyArchive(const ProgramFolders& folders, const ProgramSettings& settings, const ArchiveState& archiveState,
                                   const CurrentSystem& system);

// ---- version notice ------------------------------------------------------------------------
struct VersionInfo {
    std::string VersionText;
    long long PublishedContests = 0;
    std::string ServerMessage;
};
VersionInfo ReadVersionInfo(std::string_view text);
// A published number of at least 1 that differs from the program's own.
bool IsProgramUpdateAvailable(const std::string& versionText, long long programVersion = kProgramVersionNumber);

// ---- the run of "Scarica:" ---------------------------------------------------------------------
struct RunOptions {
    bool Archive = false;     // "Aggiorna  Archivio"
    bool Picchetti = true;    // "Schedina più Picchetto"
};
struct RunCallbacks {
    std::function<void(const std::string&)> Status;   // the status line
    std::function<void(const Notice&)> Message;       // a message box with one "OK"
};
struct RunResult {
    bool ArchiveUpdateApplied = false;
    bool PicchettiDownloaded = false;
    std::string ServerMessage;
    std::string StatusLine;   // what the status line shows at the end
};
RunResult Run(const ProgramFolders& folders, const RunOptions& options, const Fetcher& fetch, const RunCallbacks& callbacks);

// The single steps, each fetched at most twice; false after the second failure (reported).
[[nodiscard]] bool DownloadVersionInfo(const ProgramFolders& folders, const Fetcher& fetch, const RunCallbacks& callbacks, VersionInfo& info);
[[nodiscard]] bool DownloadArchiveUpdate(const ProgramFolders& folders, const Fetcher& fetch, const RunCallbacks& callbacks, bool& applied);
[[nodiscard]] bool DownloadPicchetti(const ProgramFolders& folders, const Fetcher& fetch, const RunCallbacks& callbacks);
// Copies Picchetto\cambia<k>.qmg over Picchetto\picchetto20.qmg; `problem` (when given) says why
// not: the downloaded picchetto refused or not a picchetto, or the copy not written (a missing one
// gives no reason, as a missing file does to every reader).
[[nodiscard]] bool InstallPicchetto(const ProgramFolders& folders, int k, std::string* problem = nullptr);

// The version check of "Controlla aggiornamento Programma": fetches and reads line 1; on a failed
// fetch `failure` receives the report and the version text stays empty.
std::string CheckProgramVersion(const ProgramFolders& folders, const Fetcher& fetch, const std::function<void(const std::string&)>& status,
                                std::string* failure);

}  // namespace Collegamento
}  // namespace core
