#pragma once
// The slip hand-over file giocate\cedolina.txt that the receipt and slip printing read, and the
// per-contest counter files that number the systems the betting-shop tools generate.
#include <filesystem>
#include <span>
#include <string>

#include "core/system/CurrentSystem.h"

namespace core {
struct Program;

namespace SlipHandOver {

// What the hand-over file says of the current system.
struct SlipOrder {
    std::span<const ForecastCode> Forecast;  // matches 1 to MatchCount
    std::string SystemDescription;
    long long SystemColumnCount = 0;
    int ShareCount = 1;      // the system's shares; the receipt takes it as its QuoteCount
    int Il9ColumnCount = 0;
    double ColumnPrice = 0.50;
    std::string Date;  // as the receipt shows it; empty means now (TodayText, NowText)
    std::string Time;
};

// The slip digit of each match: the SignBits of the signs its forecast covers (1, 2, 4, 3, 5, 6, 7).
std::string SlipDigits(std::span<const ForecastCode> forecast);
// Today's date and time in the Italian forms "14/12/2026" and "08:30:05".
std::string TodayText();
std::string NowText();
// The seven lines of the file (without line ends).
std::string SlipOrderText(const SlipOrder& order);
// Writes giocate\cedolina.txt below `programFolder`; on failure the old file stays.
[[nodiscard]] bool WriteSlipOrderFile(const std::filesystem::path& programFolder, const SlipOrder& order, std::string* error = nullptr);
// The same, and once written marks a pending receipt: OpeningMode "Cedolina", SystemNameCounter 0.
[[nodiscard]] bool WriteSlipOrderFile(Program& program, const SlipOrder& order, std::string* error = nullptr);
// What the hand-over file says of the program's current system, dated now.
SlipOrder SlipOrderOf(const Program& program);
// Writes the current system's hand-over file (the menu item and button that print the slips).
[[nodiscard]] bool WriteSlipOrderFile(Program& program, std::string* error = nullptr);

}  // namespace SlipHandOver

namespace MovimDeiForm {
// giocate\<contest>c.txt, for example giocate\1234c.txt.
std::filesystem::path SlipCounterFile(const std::filesystem::path& programFolder, long long contestNumber);
// The counter of the contest: 1 when the file is missing, empty or unreadable; `problem` (when
// given) says why a file that is there was refused.
int LoadSlipCounter(const std::filesystem::path& programFolder, long long contestNumber, std::string* problem = nullptr);
[[nodiscard]] bool SaveSlipCounter(const std::filesystem::path& programFolder, long long contestNumber, int counter,
                     std::string* error = nullptr);
// The number of the next generated system, "N" + that number its name: the stored counter + 1,
// stored back at once so that no number is given twice. `count` numbers are taken together (the
// first is returned, the counter advances by `count`). 0 when the counter could not be stored.
[[nodiscard]] int TakeNextSlipNumber(const std::filesystem::path& programFolder, long long contestNumber, int count = 1,
                       std::string* error = nullptr);
void LoadSlipCounter(Program& program, long long contestNumber);
[[nodiscard]] bool SaveSlipCounter(const Program& program, long long contestNumber, std::string* error = nullptr);
}  // namespace MovimDeiForm

}  // namespace core
