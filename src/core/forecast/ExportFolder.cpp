#include "core/forecast/ExportFolder.h"

#include <algorithm>
#include <cctype>

#include "core/app/Files.h"
#include "core/app/Program.h"
#include "core/app/Text.h"
#include "core/forecast/Picchetto.h"

namespace core {

namespace InsePiccVrelcampionato {

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

void LoadSavedFilesFolder(Program& program) {
    const auto content = files::ReadText(program.PathOf(kFolderFile), 64 * 1024);
    if (!content) {
        program.forecast.SavedFilesFolder = std::string(kDefaultFolder);
        return;
    }
    const auto lines = text::SplitLines(*content);
    program.forecast.SavedFilesFolder = lines.empty() ? std::string() : lines.front();
}

bool SaveExportFolder(Program& program, std::string_view folderText, std::string* error) {
    const std::string folder = PicchettoFile::TrimBlanks(folderText);
    if (!files::WriteAtomic(program.PathOf(kFolderFile), text::FileWriter().Line(folder).Bytes(), error)) return false;
    program.forecast.SavedFilesFolder = folder;
    return true;
}

std::string Instructions() {
    return "Per potere usufluire di queste condizioni, bisogna avere il programma del Vrelcampionato,\n"
           " per scaricare il programma del Vrelcampionato andare nel sito: \n"
           "  (indirizzo del sito del Vrelcampionato)\n"
           "  (indirizzo alternativo del Vrelcampionato)\n"
           " Il programma del Vrelcampionato si scarica dal sito e si installa a parte;\n"
           " chiedete al suo autore come ottenerlo.\n"
           "\n"
           " dopo che avrete scaricato il programma installarlo:\n"
           " avviate il programma del vrelcampionato e andate nella finestra che vi interessa"
           " premendo l'apposito tasto di conversione che si trova in basso alla finestra, "
           " vi compare un'altra finestra dove dovete premere il pulsante 'QMR-Pelvanor' dopodiche premere il pulsante esegui,"
           " e salvare il file nella cartella 'C:\\Vrelcamp\\VC_Utente\\' dopodiche potete richiamare le condizioni che avete salvato da questo Programma.\n";
}

std::string FindNewestSavedFile(std::string_view folderText, std::string_view prefix) {
    // The folder is stored with Windows separators; on this machine it is read as a local path.
    std::string local(folderText);
    std::replace(local.begin(), local.end(), '\\', '/');
    const std::string want = Lower(prefix.substr(0, std::min<std::size_t>(8, prefix.size())));
    std::error_code ec;
    std::filesystem::path best;
    std::filesystem::file_time_type bestTime{};
    for (auto it = std::filesystem::directory_iterator(local, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = Lower(it->path().filename().string());
        if (name.size() < 4 || name.substr(name.size() - 4) != ".qmr" || name.substr(0, 8) != want) continue;
        const auto t = it->last_write_time(ec);
        if (best.empty() || t > bestTime) { best = it->path(); bestTime = t; }
    }
    if (best.empty()) return {};
    if (!local.empty() && local.back() != '/') local += '/';
    return local + best.filename().string();
}

}  // namespace InsePiccVrelcampionato

namespace ColonneFil2 {
std::string CodeOf(int optionIndex) {
    for (const auto& k : kKinds)
        if (k.index == optionIndex) return k.code;
    return {};
}
}  // namespace ColonneFil2

}  // namespace core
