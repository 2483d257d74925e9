/*
 * Brings the contest archive update, the version notice and the three picchetti from the
 * configured server into the program folder, and merges the update into the main archive. Each
 * download is an Attempt run by TwoTries: FetchChecked judges the transfer, a content check judges
 * the body, and only then is a file written. Later steps work from those saved files:
 * RebuildArchive and InstallPicchetto read them back from disk instead of taking the bytes from
 * memory. Checks return a text that is empty on success, and Run fixes the order of the steps. The
 * server host setting and the refill of a blank archive from its spare copy are also handled here.
 */
#include "core/archive/Collegamento.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/app/ProgramFolders.h"
#include "core/app/Settings.h"
#include "core/app/Text.h"
#include "core/archive/ArchiveFiles.h"
#include "core/archive/ArchiveExport.h"
#include "core/archive/ArchiveRecord.h"
#include "core/archive/ArchiveState.h"

namespace core::Collegamento {
namespace {
using archive::Trim;
// Both callbacks are optional. Calling an empty std::function would throw, so the test lets a
// caller such as CheckProgramVersion leave Message unset.
void Say(const RunCallbacks& cb, const std::string& text) {
    if (cb.Status) cb.Status(text);
}
void Tell(const RunCallbacks& cb, Notice notice) {
    if (cb.Message) cb.Message(notice);
}

// One attempt of a download: an empty text on success, otherwise why it failed, with the error
// number the report shows.
using Attempt = std::function<std::string(int& errorNumber)>;

// Runs an attempt, once more after a failure; after the second failure `report` builds the
// message. Nothing is written by an attempt until its download passed every check.
[[nodiscard]] bool TwoTries(const RunCallbacks& cb, const std::string& status, const Attempt& attempt,
              const std::function<Notice(int, const std::string&)>& report) {
    int error = 0;
    std::string why;
    for (int t = 0; t < 2; ++t) {
        Say(cb, status);
        // Cleared for each try, so the report shows the number of the second failure only: a
        // timeout (4) followed by a body that fails its check is reported as 0, together with the
        // second reason.
        error = 0;
        why = attempt(error);
        if (why.empty()) return true;
    }
    Tell(cb, report(error, why));
    return false;
}

// Fetch plus the checks every download passes; the error number is the transfer's error, else
// the HTTP status when it is not 200, else 0 for a body that fails its own check.
// `whole` asks for an answer whose end the server stated (a length or a last chunk).
std::string FetchChecked(const Fetcher& fetch, std::string_view path, std::string& body, int& error, bool whole = false) {
    FetchResult r = fetch(path);
    if (std::string why = CheckResponse(r); !why.empty()) {
        // The transfer error wins over the status: a refused connection gives 1, while an answer
        // that arrived with status 404 gives 404.
        error = r.Error != 0 ? r.Error : r.Status;
        return why;
    }
    // A body cut short can still look valid, for instance an archive ending exactly after a line.
    // The content checks cannot notice that, so downloads asking for `whole` are refused unless
    // the end was stated.
    if (whole && !r.EndKnown) {
        error = kUnknownEndError;
        return TransferErrorText(error, "il server non ha indicato la fine del file, che potrebbe essere arrivato a meta");
    }
    // Moved out only on success; after a failed transfer the caller's `body` keeps what it held
    // before.
    body = std::move(r.Body);
    return {};
}

// Fetches the version file and saves it; `body` keeps what arrived.
Attempt VersionAttempt(const ProgramFolders& folders, const Fetcher& fetch, std::string& body) {
    // The lambda holds references to the folders, the fetcher and `body`, so all three must
    // outlive the returned Attempt. Both callers pass it straight to TwoTries and read `body`
    // afterwards. The notice is checked before the write, so a refused one leaves the saved
    // version file as it was.
    return [&folders, &fetch, &body](int& error) {
        if (auto why = FetchChecked(fetch, kVersionPath, body, error); !why.empty()) return why;
        if (auto why = CheckVersionNotice(body); !why.empty()) return why;
        std::string err;
        if (!files::WriteAtomic(folders.PathOf(kVersionFile), body, &err)) return err;
        return std::string();
    };
}

// A line of a published picchetto past its percentages (a team, the contest, the date), decoded to
// UTF-8: printable ASCII, the accented letters of Western names and the typographic apostrophes.
// A control character, a NUL or any other byte is damage in transit, refused as the archive is.
bool IsCleanNameLine(std::string_view line) {
    // Walks by character, not by byte: `i` moves on 1, 2 or 3 bytes depending on the form
    // recognised. A tab counts as a control character and is refused; an empty line passes.
    for (std::size_t i = 0; i < line.size();) {
        const auto b = static_cast<unsigned char>(line[i]);
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7F) return false;
            ++i;
        } else if ((b == 0xC3 || b == 0xC4 || b == 0xC5) && i + 1 < line.size()) {
            // Joins the low five bits of the lead byte with the low six of the next: C3 A8 gives
            // (3 << 6) | 0x28 = 0xE8, an accented e, which is accepted. C3 97 gives 0xD7, the
            // multiplication sign, which sits among the letters and is excluded by name, as is the
            // division sign 0xF7.
            const char32_t cp = (static_cast<char32_t>(b & 0x1F) << 6) | (static_cast<unsigned char>(line[i + 1]) & 0x3F);
            if (cp < 0xC0 || cp > 0x17F || cp == 0xD7 || cp == 0xF7) return false;
            // The third form below is the pair of single typographic quotes, three bytes each in
            // UTF-8.
            i += 2;
        } else if (line.substr(i, 3) == "\xE2\x80\x98" || line.substr(i, 3) == "\xE2\x80\x99") {
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

// The download is kept, but it only adds to a main archive that is there, after the base archive:
// the user is told what it needs and what is missing or refused (on a fresh folder neither the
// archive nor its base is there).
Notice UpdateNotApplied(const ProgramFolders& folders, bool archiveRead, const std::string& archiveProblem, bool updateRead,
                        const std::string& updateProblem) {
    // A file counts as missing only when its reader gave no problem text; one that is there but
    // refused is reported through that text instead. The base archive is only tested for existence
    // here, since the caller has not read it.
    std::vector<std::string> missing;
    if (!archiveRead && archiveProblem.empty()) missing.emplace_back("enal\\archivio.cna");
    std::error_code ec;
    if (!std::filesystem::exists(folders.PathOf(kBaseArchiveFile), ec)) missing.emplace_back("enal\\ColInternet.csv");
    if (!updateRead && updateProblem.empty()) missing.emplace_back("enal\\cambiasn.qmg");
    std::string what;
    // A refusal takes precedence over the list of missing files, and the archive's over the
    // update's. Without a refusal the list cannot be empty, because the caller comes here only
    // when one of the two reads failed.
    if (!archiveProblem.empty() || !updateProblem.empty()) {
        what = "Non letto: " + (!archiveProblem.empty() ? archiveProblem : updateProblem);
    } else {
        what = missing.size() > 1 ? "Mancano: " : "Manca: ";
        for (std::size_t i = 0; i < missing.size(); ++i) what += (i ? ", " : "") + missing[i];
        what += ".";
    }
    return {"Aggiornamento archivio non eseguito.",
            {"L'aggiornamento e scaricato in enal\\cambiasn.qmg, ma",
             "per applicarlo servono l'archivio enal\\archivio.cna",
             "e l'archivio di base enal\\ColInternet.csv.", what}};
}

// Identity of a contest when archives are merged: the trimmed number and the date, as
// "037|DD-MM-YYYY". The number is compared as text, so "037" and "37" are different contests. The
// signs are left out, so two lines with different results for one contest share a key. A line
// under 14 characters has an empty date part, and the size tests keep substr within the line.
std::string KeyOf(const std::string& line) {
    return Trim(line.substr(0, std::min<std::size_t>(4, line.size()))) + "|" + (line.size() >= 14 ? line.substr(4, 10) : "");
}
}  // namespace

// Takes the first line of the setting file. When the file is missing, empty or holds a host that
// IsValidServerHost refuses, ServerHost keeps its present value.
void ReadServerSetting(const ProgramFolders& folders, ArchiveState& archiveState) {
    const auto content = files::ReadText(folders.PathOf(kServerSettingFile), files::ReadBounds::SmallState);
    if (!content) return;
    const auto lines = text::SplitLines(*content);
    const std::string host = lines.empty() ? std::string() : Trim(lines.front());
    if (IsValidServerHost(host)) archiveState.download.ServerHost = host;
}

// Saves the host as it stands, without checking it. Callers should test it with IsValidServerHost
// first, because ReadServerSetting ignores a refused one at the next read.
bool WriteServerSetting(const ProgramFolders& folders, const ArchiveState& archiveState) {
    text::FileWriter file;
    file.Line(archiveState.download.ServerHost);
    return files::WriteAtomic(folders.PathOf(kServerSettingFile), file.Bytes());
}

bool IsValidServerHost(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    const auto colon = host.find(':');
    const std::string_view name = host.substr(0, colon);
    if (name.empty() || name.front() == '-' || name.front() == '.' || name.back() == '-' || name.back() == '.') return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '-' && c != '.') return false;
    if (colon != std::string_view::npos) {
        const std::string_view port = host.substr(colon + 1);
        if (port.empty() || port.size() > 5) return false;
        for (unsigned char c : port)
            if (!std::isdigit(c)) return false;
        // Five digits can still exceed the port range: 70000 is refused here. A conversion that
        // fails becomes 65536, which is refused too.
        if (text::WholeNumberAlone<int>(port).value_or(65536) > 65535) return false;
    }
    return true;
}

// `k` counts from 1 to 3, while the arrays in DownloadPicchetti count from 0.
std::string PicchettoFile(int k) { return "Picchetto/cambia" + std::to_string(k) + ".qmg"; }

std::string TransferErrorText(int error, std::string_view detail) {
    // The transfer's error numbers (those of the network layer's reply) by family: the user reads
    // what happened in Italian; the layer's own words, often English, follow as a detail.
    std::string text;
    switch (error) {
    case 1: text = "Il server ha rifiutato la connessione."; break;
    case 2: text = "Il server ha chiuso la connessione."; break;
    case 3: text = "Server non trovato: controllare il nome del server e la connessione a Internet."; break;
    case 4: text = "Il server non ha risposto in tempo."; break;
    case 5: text = "Trasferimento interrotto."; break;
    case 6: text = "Connessione sicura non riuscita."; break;
    case 7: case 8: case 9: text = "Rete non disponibile: controllare la connessione a Internet."; break;
    default:
        // Numbers between the families, such as 100 or 200, fall through to the general text, so
        // an unfamiliar number still gives the user a message.
        if (error >= 101 && error <= 199) text = "Errore del server proxy.";
        else if (error >= 201 && error <= 299) text = "Il server ha rifiutato la richiesta.";
        else if (error >= 301 && error <= 399) text = "Risposta del server non valida.";
        else text = "Trasferimento non riuscito.";
        break;
    }
    // The detail is skipped when it is empty or repeats the text; otherwise it follows in brackets
    // after the full stop.
    if (!detail.empty() && detail != text) text += " (" + std::string(detail) + ")";
    return text;
}

// The transfer error is tested first, since a status means little when the transfer itself failed.
// Only 200 passes: other success codes, such as 204, are refused as well.
std::string CheckResponse(const FetchResult& r) {
    if (r.Error != 0) return TransferErrorText(r.Error, r.ErrorText);
    if (r.Status != 200) return "Il server ha risposto con lo stato HTTP " + std::to_string(r.Status) + ".";
    return {};
}

// One bad line refuses the whole update, so a partly usable file is never saved. The message
// counts lines from 1.
std::string CheckArchiveUpdate(std::string_view body) {
    // Saved, the update is read back as an archive: one that reader refuses is refused on arrival.
    if (std::string fault = archive::ArchiveBoundFault(body, std::filesystem::path(kUpdateFile).filename().string()); !fault.empty())
        return "L'aggiornamento ricevuto non e valido: " + fault + ".";
    const auto lines = archive::SplitArchiveLines(body);
    if (lines.empty()) return "L'aggiornamento ricevuto e vuoto.";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string why;
        if (!archive::IsWellFormed(lines[i], &why))
            return "Riga " + std::to_string(i + 1) + " dell'aggiornamento non valida: " + why + ".";
    }
    return {};
}

std::optional<PublishedPicchetto> ParsePicchetto(std::string_view bytes, std::string* why) {
    auto fail = [&](const std::string& reason) -> std::optional<PublishedPicchetto> {
        if (why) *why = reason;
        return std::nullopt;
    };
    const auto lines = text::SplitLines(text::DecodeFileText(bytes));
    constexpr std::size_t kLines = 3 * kPicchettoMatches + 2;
    if (lines.size() < kLines) return fail("Picchetto incompleto.");
    // The percentage lines are left out because the digit test below is stricter. Lines beyond the
    // required count are checked too, although nothing is read from them.
    for (std::size_t i = kPicchettoMatches; i < lines.size(); ++i)
        if (!IsCleanNameLine(lines[i])) return fail("Riga " + std::to_string(i + 1) + " del picchetto non valida: carattere non ammesso.");
    PublishedPicchetto p;
    for (int r = 0; r < kPicchettoMatches; ++r) {
        std::string line = lines[static_cast<std::size_t>(r)];
        // Commas and blanks separate alike: "45,30,25" and "45 30  25" both give three tokens, and
        // repeated separators add no empty ones. Fewer or more than three tokens refuse the
        // picchetto.
        std::replace(line.begin(), line.end(), ',', ' ');
        std::vector<std::string> tokens;
        std::size_t at = 0;
        while (at < line.size()) {
            const auto b = line.find_first_not_of(" \t", at);
            if (b == std::string::npos) break;
            const auto e = line.find_first_of(" \t", b);
            tokens.push_back(line.substr(b, e == std::string::npos ? std::string::npos : e - b));
            at = e == std::string::npos ? line.size() : e;
        }
        if (tokens.size() != 3) return fail("Percentuali della partita " + std::to_string(r + 1) + " non valide.");
        for (int s = 0; s < 3; ++s) {
            const std::string& t = tokens[static_cast<std::size_t>(s)];
            // Three digits at most keeps the value within 0 to 999, so the conversion below cannot
            // overflow.
            if (t.empty() || t.size() > 3 || !std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c); }))
                return fail("Percentuali della partita " + std::to_string(r + 1) + " non valide.");
            p.Percent[static_cast<std::size_t>(r)][static_cast<std::size_t>(s)] = text::WholeNumberAlone<int>(t).value_or(0);
        }
    }
    // The first field of a line, trimmed. Without a comma, find gives npos and the whole line is
    // taken.
    auto item = [&](std::size_t index) {
        const std::string& l = lines[index];
        return Trim(l.substr(0, l.find(',')));
    };
    for (int r = 0; r < kPicchettoMatches; ++r) {
        p.Home[static_cast<std::size_t>(r)] = item(static_cast<std::size_t>(kPicchettoMatches + r));
        p.Away[static_cast<std::size_t>(r)] = item(static_cast<std::size_t>(2 * kPicchettoMatches + r));
    }
    p.ContestNumber = item(3 * kPicchettoMatches);
    p.Date = item(3 * kPicchettoMatches + 1);
    // Empty team names are let through; only the contest number and the date must be present.
    if (p.ContestNumber.empty() || p.Date.empty()) return fail("Concorso o data del picchetto mancanti.");
    return p;
}

// Builds the main archive as base, then downloaded update, then the contests found only in the old
// archive. All three are read before anything is written, so a failed read leaves the main archive
// unchanged. The order is that of appending: nothing is sorted.
bool RebuildArchive(const ProgramFolders& folders, std::string* error) {
    // A file that is there but refused says why, rather than passing for a missing one.
    std::string problem;
    const auto base = archive::ReadArchive(folders.PathOf(kBaseArchiveFile), &problem);
    if (!base) {
        if (error) *error = problem.empty() ? "Archivio di base enal\\ColInternet.csv mancante." : "Archivio di base non letto: " + problem;
        return false;
    }
    const auto downloaded = archive::ReadArchive(folders.PathOf(kUpdateFile), &problem);
    if (!downloaded) {
        if (error) *error = problem.empty() ? "Aggiornamento scaricato non leggibile." : "Aggiornamento scaricato non letto: " + problem;
        return false;
    }
    const auto path = folders.PathOf(archive::kMainArchiveFile);
    const auto old = archive::ReadArchive(path, &problem);
    std::error_code ec;
    // An archive that does not exist is acceptable, and the result is then base plus update. One
    // that exists but could not be read stops the rebuild.
    if (!old && (!problem.empty() || std::filesystem::exists(path, ec))) {
        // Its contests typed by hand would be lost: the archive is left as it is.
        if (error) *error = "Archivio enal\\archivio.cna troppo grande o danneggiato" + (problem.empty() ? std::string(".") : ": " + problem);
        return false;
    }
    std::vector<std::string> lines = *base;
    lines.insert(lines.end(), downloaded->begin(), downloaded->end());
    // Holds the keys of the published lines and is used only to filter the old ones; base and
    // update are not compared with each other. For a contest in both, the published line stays and
    // the old one is dropped.
    std::set<std::string> known;
    for (const auto& l : lines) known.insert(KeyOf(l));
    if (old)
        for (const auto& l : *old)
            if (!l.empty() && known.insert(KeyOf(l)).second) lines.push_back(l);
    return archive::WriteArchive(path, lines, error);
}

ArchiveRestore RestoreEmptyArchive(const ProgramFolders& folders, const ProgramSettings& settings, const ArchiveState& archiveState,
                                   const CurrentSystem& system) {
    ArchiveRestore restore;
    const std::string& name = settings.ArchiveName;
    // The name is validated before a path is built from it. The set holds lower-case names, hence
    // the conversion before the lookup.
    if (!archive::IsValidArchiveName(name) || archiveState.CreatedEmptyArchives.count(text::AsciiLower(name))) return restore;
    const auto path = archive::ArchivePath(folders, name);
    const auto bytes = files::ReadBytes(path, files::ReadBounds::Archive);
    // Only a file that exists and holds nothing but blanks and tabs, or no bytes at all, is
    // refilled. A single line end already counts as content, and a file that could not be read is
    // left alone.
    if (!bytes || bytes->find_first_not_of(" \t") != std::string::npos) return restore;
    const auto spare = files::ReadBytes(folders.PathOf(std::string(paths::kEnal) + "/" + name + std::string(archive::kSpareExtension)), files::ReadBounds::Archive);
    // A missing or empty spare ends quietly with Error empty; a failed write is what fills it.
    // Restored turns true only once the copy is in place, and the export follows.
    if (!spare || spare->empty() || !files::WriteAtomic(path, *spare, &restore.Error)) return restore;
    restore.Restored = true;
    restore.Export = Multiuso::ArchiveToColumnSystem(folders, settings, system);
    return restore;
}

namespace {
// True for an empty text as well, so callers that need a number must test for emptiness
// themselves.
bool AllDigits(std::string_view t) {
    return std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c); });
}
}  // namespace

std::string CheckVersionNotice(std::string_view bytes) {
    // Only the first 64 KB are decoded, which bounds the work on an oversized answer; its real
    // size is then refused below.
    const auto lines = text::SplitLines(text::DecodeFileText(bytes.substr(0, std::min<std::size_t>(bytes.size(), 64 * 1024))));
    const std::string version = lines.empty() ? std::string() : Trim(lines[0].substr(0, lines[0].find(',')));
    // Fifteen digits fit a 64-bit integer, and IsProgramUpdateAvailable applies the same limit.
    // The emptiness test is needed because AllDigits accepts an empty text.
    if (bytes.size() > 64 * 1024 || version.empty() || version.size() > 15 || !AllDigits(version))
        return "L'avviso di versione ricevuto non e valido.";
    if (lines.size() > 1) {
        const std::string contests = Trim(lines[1].substr(0, lines[1].find(',')));
        // The count may be empty or absent but not malformed; nine digits stay under one thousand
        // million.
        if (contests.size() > 9 || !AllDigits(contests)) return "L'avviso di versione ricevuto non e valido.";
    }
    return {};
}

// Reads by position and leaves the defaults for lines that are not there. The version stops at a
// comma, while the server message is taken whole, so it may contain commas.
VersionInfo ReadVersionInfo(std::string_view bytes) {
    VersionInfo v;
    const auto lines = text::SplitLines(text::DecodeFileText(bytes));
    if (lines.size() > 0) v.VersionText = Trim(lines[0].substr(0, lines[0].find(',')));
    // A number beyond any count of contests reads as none, never as an overflowing conversion.
    if (lines.size() > 1) {
        const double contests = text::Val(lines[1]);
        // The range is tested before the cast, because converting a double that does not fit the
        // integer type is undefined. A negative count gives 0.
        v.PublishedContests = contests >= 0 && contests < 1e12 ? static_cast<long long>(contests) : 0;
    }
    if (lines.size() > 2) v.ServerMessage = Trim(lines[2]);
    return v;
}

bool IsProgramUpdateAvailable(const std::string& versionText, long long programVersion) {
    const std::string t = Trim(versionText);
    if (t.empty() || !std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c); }) || t.size() > 15) return false;
    const long long published = text::WholeNumberAlone<long long>(t).value_or(0);
    // Any difference counts, not only a higher number: with program version 120, both "121" and
    // "119" announce an update, while "120" and "0" do not.
    return published >= 1 && published != programVersion;
}

bool DownloadVersionInfo(const ProgramFolders& folders, const Fetcher& fetch, const RunCallbacks& cb, VersionInfo& info) {
    std::string body;
    const bool ok = TwoTries(
        cb, "Controllo per nuovo aggiornamento del Programma Morvellina in corso...", VersionAttempt(folders, fetch, body),
        [](int error, const std::string& why) {
            return Notice{"Aggiornamento fallito.",
                          {why, "Non e stato possibile controllare se ci sono",
                           "aggiornamenti disponibili: Errore N°= " + std::to_string(error), ""}};
        });
    if (ok) info = ReadVersionInfo(body);
    return ok;
}

// The result and `applied` answer different questions. True with `applied` false means the update
// was downloaded and saved but not merged, because a file could not be read or there was nothing
// newer. False means that the download or the merge failed. In each case but success the user has
// been told through `cb`.
bool DownloadArchiveUpdate(const ProgramFolders& folders, const Fetcher& fetch, const RunCallbacks& cb, bool& applied) {
    applied = false;
    const bool ok = TwoTries(
        cb, "Aggiornamento dell'archivio (Colonne vincenti) in corso...",
        [&](int& error) {
            std::string body;
            if (auto why = FetchChecked(fetch, kArchivePath, body, error, true); !why.empty()) return why;
            if (auto why = CheckArchiveUpdate(body); !why.empty()) return why;
            std::string err;
            if (!files::WriteAtomic(folders.PathOf(kUpdateFile), body, &err)) return err;
            return std::string();
        },
        [](int error, const std::string& why) {
            return Notice{"Aggiornamento archivio fallito.",
                          {why, "Non e stato possibile effettuare", "l'aggiornamento dell'archivio",
                           "(Colonne vincenti), Errore N°= " + std::to_string(error)}};
        });
    if (!ok) return false;
    std::string archiveProblem, updateProblem;
    const auto archiveLines = archive::ReadArchive(folders.PathOf(archive::kMainArchiveFile), &archiveProblem);
    // Reads the file just saved, so the count compared below is the one the archive reader sees.
    const auto updateLines = archive::ReadArchive(folders.PathOf(kUpdateFile), &updateProblem);
    if (!archiveLines || !updateLines) {
        Tell(cb, UpdateNotApplied(folders, archiveLines.has_value(), archiveProblem, updateLines.has_value(), updateProblem));
        return true;
    }
    if (!IsUpdateAvailable(static_cast<long long>(archiveLines->size()), static_cast<long long>(updateLines->size()))) {
        Tell(cb, Notice{"Aggiornamento non disponibile.", {"", "", "Aggiornamento dell'archivio non disponibile.", ""}});
        return true;
    }
    std::string error;
    if (!RebuildArchive(folders, &error)) {
        Tell(cb, Notice{"Aggiornamento archivio fallito.",
                        {error, "L'archivio non e stato modificato.", "", ""}});
        return false;
    }
    applied = true;
    return true;
}

bool DownloadPicchetti(const ProgramFolders& folders, const Fetcher& fetch, const RunCallbacks& cb) {
    const std::string status = "Aggiornamento della schedina e del picchetto in corso... Attendere..!";
    return TwoTries(
        cb, status,
        [&](int& error) {
            // All three picchetti are fetched and checked before the first is written, so a bad
            // third one does not leave new files beside old ones. A second try starts again from
            // the first.
            std::array<std::string, 3> bodies;
            for (std::size_t k = 0; k < 3; ++k) {
                if (k > 0) Say(cb, status + "\"");
                if (auto why = FetchChecked(fetch, kPicchettoPaths[k], bodies[k], error, true); !why.empty()) return why;
                std::string why;
                if (!ParsePicchetto(bodies[k], &why)) return "Picchetto " + std::to_string(k + 1) + ": " + why;
            }
            for (std::size_t k = 0; k < 3; ++k) {
                std::string err;
                if (!files::WriteAtomicMakingFolder(folders.PathOf(PicchettoFile(static_cast<int>(k + 1))), bodies[k], &err)) return err;
            }
            return std::string();
        },
        [](int error, const std::string& why) {
            return Notice{"Aggiornamento fallito.",
                          {why, "Non e stato possibile", "effettuare l 'aggiornamento",
                           "della schedina e del picchetto: Errore N°= " + std::to_string(error)}};
        });
}

// A `k` outside 1 to 3 returns false without touching `problem`. The file is parsed again because
// it may have changed on disk since its download; the parsed values are dropped and the original
// bytes are copied.
bool InstallPicchetto(const ProgramFolders& folders, int k, std::string* problem) {
    if (k < 1 || k > 3) return false;
    const auto bytes = files::ReadBytes(folders.PathOf(PicchettoFile(k)), files::ReadBounds::Picchetto, problem);
    if (!bytes) return false;
    std::string why;
    if (!ParsePicchetto(*bytes, &why)) {
        if (problem) *problem = "il picchetto scaricato non e valido (" + why + "): " + PicchettoFile(k);
        return false;
    }
    return files::WriteAtomicMakingFolder(folders.PathOf(kInstalledPicchettoFile), *bytes, problem);
}

RunResult Run(const ProgramFolders& folders, const RunOptions& options, const Fetcher& fetch, const RunCallbacks& cb) {
    RunResult result;
    VersionInfo info;
    if (options.Archive) {
        if (DownloadVersionInfo(folders, fetch, cb, info)) result.ServerMessage = info.ServerMessage;
        // A failed update has told the user through `cb` and applied nothing; the picchetti come all the same.
        (void)DownloadArchiveUpdate(folders, fetch, cb, result.ArchiveUpdateApplied);
    }
    if (options.Picchetti) result.PicchettiDownloaded = DownloadPicchetti(folders, fetch, cb);
    // The notice is fetched at the end of every run, even when neither option is set. If this
    // fetch fails, the message from the earlier one stays in the result.
    if (DownloadVersionInfo(folders, fetch, cb, info)) result.ServerMessage = info.ServerMessage;
    if (options.Picchetti)
        result.StatusLine = std::string(result.PicchettiDownloaded ? "Schedina e picchetto scaricato regolarmente."
                                                                   : "Schedina e picchetto non scaricato.") + "\n";
    return result;
}

std::string CheckProgramVersion(const ProgramFolders& folders, const Fetcher& fetch, const std::function<void(const std::string&)>& status,
                                std::string* failure) {
    // Message stays unset, so the Notice built by TwoTries goes nowhere. The report callback
    // serves only to pass out the error number, and the failure text is composed below for the
    // caller to show.
    RunCallbacks cb;
    cb.Status = status;
    std::string body;
    int lastError = 0;
    bool failed = false;
    // Its failure is followed through `failed`, which the report sets.
    (void)TwoTries(
        cb, "Controllo per nuovo aggiornamento del Programma MorVellina in corso...", VersionAttempt(folders, fetch, body),
        [&](int error, const std::string&) {
            failed = true;
            lastError = error;
            return Notice{};
        });
    if (failed) {
        if (failure)
            *failure = "Aggiornamento fallito\n\nNon e stato possibile controllare se ci\nsono aggiornamenti disponibili:\nErrore N°= " +
                       std::to_string(lastError) + "\n";
        return {};
    }
    // Not empty at this point, since CheckVersionNotice refuses a notice without a version; an
    // empty result therefore means failure.
    return ReadVersionInfo(body).VersionText;
}

}  // namespace Collegamento

