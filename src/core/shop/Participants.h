#pragma once
// The participants of the betting shop: the register enal\Clienti.txt, the participants sheet of each
// system (qmr\<name>.par) and crossword scheme (andor\<scheme>.par), and the lines of their printout.
//
// Both files hold one value a line. They are read back one whole line per value, so a value with
// commas, double quotes or leading blanks comes back exactly as it was typed.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core::DatiClienti {

// Name ("Nome e Cognome"), phone ("Telefono"), address ("Indirizzo"), notes ("Note"); a participant
// whose name is empty counts as none.
struct ParticipantRecord {
    std::string Name, Phone, Address, Notes;
    bool operator==(const ParticipantRecord&) const = default;
};

// A register row: the number its column 0 shows (kept as stored, gaps included) and the participant.
struct RegisterRow {
    std::string Number;
    ParticipantRecord Participant;
};

inline constexpr int kRegisterLinesPerRecord = 5;
inline constexpr int kSheetLinesPerRecord = 4;
// The bound of the register and of a sheet, far above any real one: a larger file is refused.
inline constexpr int kMaxParticipants = 20'000;
inline constexpr std::uintmax_t kMaxParticipantsBytes = 8ull << 20;

// enal\Clienti.txt below the program folder (found whatever the case of its letters).
std::filesystem::path RegisterPath(const std::filesystem::path& programFolder);

// Rows with an empty name are skipped; a missing or unreadable file is an empty register. A last
// record cut short keeps the values it has. A file beyond the bound is an empty register too, and
// `problem` (when given) says why.
std::vector<RegisterRow> LoadRegister(const std::filesystem::path& file, std::string* problem = nullptr);
// Writes every row with a name, five lines each; false (with `error`) when the file could not be
// written, or would hold more than LoadRegister reads (kMaxParticipants, kMaxParticipantsBytes).
[[nodiscard]] bool SaveRegister(const std::filesystem::path& file, const std::vector<RegisterRow>& rows, std::string* error = nullptr);

// Rows with an empty name are skipped; a missing file is an empty sheet. A file beyond the bound
// is an empty sheet too, and `problem` (when given) says why.
std::vector<ParticipantRecord> LoadSheet(const std::filesystem::path& file, std::string* problem = nullptr);
// Writes every row, empty ones included (four empty lines); refused as SaveRegister is.
[[nodiscard]] bool SaveSheet(const std::filesystem::path& file, const std::vector<ParticipantRecord>& rows, std::string* error = nullptr);

// The sheet list: the systems (qmr\*.sse) then the crossword schemes (andor\*.sck), each folder in
// alphabetical order and lower-cased; the entry of the current system is selected, appended as
// "<SystemName>.sse" when it is not there yet.
struct SheetList {
    std::vector<std::string> Entries;
    int Selected = -1;
};
SheetList FillSheetList(const std::filesystem::path& programFolder, const std::string& systemName);

// Where the sheet of a list entry lives: its name (the entry without its four-character extension)
// and its file below the program folder. Nothing for an entry with another extension, or whose name
// would leave its folder.
struct SheetLocation {
    std::string SheetName;
    std::filesystem::path File;
};
[[nodiscard]] std::optional<SheetLocation> SheetFor(const std::filesystem::path& programFolder, std::string_view entry);

// Sorting by a column: a cell that reads as a number compares as a number (numbers before texts),
// any other as text. Stable, so equal cells keep their order.
void SortRows(std::vector<std::array<std::string, 5>>& rows, int column, bool ascending);

// True when the whole text (blanks aside) is a number; the number itself in `value`.
bool ReadsAsNumber(std::string_view text, double* value = nullptr);

// The third line of the deletion question: "Eliminare la Riga N° = " and the row's number with its
// sign blank, or blank when the cell holds no number.
std::string DeleteQuestionLine(std::string_view numberCell);

// ---- printout ------------------------------------------------------------------------------
// A printed row: four blanks, then name, phone and address cut or filled to 29, 19 and 29
// characters (81 in all); the number and the notes never reach paper.
std::string PrintLine(std::string_view name, std::string_view phone, std::string_view address);
// One line of the printout with its font size in points and weight (the face is "Courier New").
struct PrintedLine {
    std::string Text;
    int Size = 10;
    bool Bold = false;
};
// The whole printout: an empty line and the title at 14 points, four blanks and the date at 10,
// the heading row between empty lines, all bold; then one line a participant row, bold off.
std::vector<PrintedLine> Printout(std::string_view title, std::string_view date, const std::array<std::string, 3>& headings,
                                  const std::vector<std::array<std::string, 3>>& rows);
inline constexpr std::string_view kRegisterTitle = "                     Database Partecipanti";
inline constexpr std::string_view kSheetTitle = "           Scheda Partecipanti al Sistema = ";

}  // namespace core::DatiClienti
