#pragma once
// The picchetto in memory: per match the percentages of "1", "X" and "2", the two team names, and
// the contest it belongs to. It is no member of the current system: a reset keeps it.
// PicchettoFile holds the one text layout that every picchetto file of the program shares.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/Paths.h"
#include "core/forecast/ForecastArea.h"

namespace core {

struct CurrentSystem;
struct ProgramFolders;

struct Picchetto {
    // PicchettoValues[match][sign], signs in the order 1, X, 2 (unlike SignDelays, whose rows run 1, 2, X).
    std::array<std::array<double, 3>, paths::kMaxMatchCount> PicchettoValues{};
    std::array<std::string, paths::kMaxMatchCount> HomeTeams;  // TeamNames, home side
    std::array<std::string, paths::kMaxMatchCount> AwayTeams;  // TeamNames, away side
    std::string PicchettoContestNumber;
    std::string PicchettoDate;
};

namespace PicchettoFile {

inline constexpr int kNameWidth = 20;
inline constexpr int kTwentyRows = 20;
using Row = std::array<int, 3>;

// One picchetto file (PicchettoRecord) of any number of rows.
struct Record {
    std::vector<Row> Values;
    std::vector<std::string> Home, Away;  // each exactly kNameWidth characters once read or fitted
    long long Contest = 0;
    std::string Date;
    explicit Record(int rows = 0) : Values(rows, Row{0, 0, 0}), Home(rows, std::string(kNameWidth, ' ')), Away(rows, std::string(kNameWidth, ' ')) {}
    int Rows() const { return static_cast<int>(Values.size()); }
};

// Rows of percentages written bare (" 45  30  25 ") or in print zones of 14 characters (the picchetto
// in play written by the formula window).
enum class RowLayout { Plain, PrintZones };

std::string Format(const Record& record, RowLayout layout = RowLayout::Plain, const FormulaRowArray* formulaRows = nullptr);
// Replaces the whole file; false (with `error`) when it could not be written.
[[nodiscard]] bool Write(const std::filesystem::path& path, const Record& record, RowLayout layout = RowLayout::Plain,
           const FormulaRowArray* formulaRows = nullptr, std::string* error = nullptr);

struct [[nodiscard]] ReadOutcome {
    bool opened = false;
    bool complete = false;          // every row, name, the contest and the date were present
    bool formulaRowsRead = false;   // the 21 FormulaRows lines were present
    std::string problem;            // not opened: why a file that is there was refused (empty when missing)
};
// Reads record.Rows() rows in file order; whatever the file does not hold keeps its value in `record`
// (and in `formulaRows`). Names are taken whole from their lines and fitted to 20 characters.
ReadOutcome Read(const std::filesystem::path& path, Record& record, FormulaRowArray* formulaRows = nullptr);
ReadOutcome Parse(std::string_view text, Record& record, FormulaRowArray* formulaRows = nullptr);

// 1 and X clamped to 1..98, 2 := 100 - both, and 34/33/33 when 1 + X lies outside 2..100.
void NormaliseRow(Row& row);
// The display of a freshly read row: only the 34/33/33 rule, and the third shown as 100 - both.
void DisplayRule(Row& row);

// A name in a field of exactly 20 characters: cut or padded with blanks (characters, not bytes).
std::string FitName(std::string_view name);
std::string TrimBlanks(std::string_view text);
// "007-", "042-", "123-", "1234-".
std::string ContestPrefix(long long contest);
// "P" + prefix + date + suffix + ".qm2"; nullopt when the date or suffix would lead outside the folder.
[[nodiscard]] std::optional<std::string> SavedName(long long contest, std::string_view date, std::string_view suffix = {});
[[nodiscard]] std::optional<std::string> SavedNameFromText(std::string_view chosenText);  // "P" + text + ".qm2", checked

struct DateParts { std::string Day, Month, Year; };
// Day 1-2, month 4-5, year 7-10; from 13 characters on the first three are skipped.
DateParts SplitDate(std::string_view date);
// Always characters 1-2, 4-5, 7-10 (the reload of the 20-row file).
DateParts SplitDatePlain(std::string_view date);

// The relative path of the file "picchetto.qmg" of a data folder such as "Picchetto9\".
std::string InPlayFile(std::string_view dataFolder);

// The in-memory picchetto as a record of `rows` rows and back (rows 1..rows only).
Record FromInPlay(const Picchetto& picchetto, int rows);
void ToInPlay(const Record& record, Picchetto& picchetto);

// The picchetto in play of the data folder (MatchCount rows; the 21 FormulaRows lines are left to
// MovimDeiForm::RankPicchettoSigns) into the picchetto in memory, then every row 1..MatchCount
// normalised whatever was read.
// Each team name is its whole line, so a line of blanks (a name never typed) is a name of its own.
// Returns the forecast window's Label3.
std::string LoadInPlay(const ProgramFolders& folders, const CurrentSystem& system, const ForecastArea& forecast, Picchetto& picchetto);
// The forecast window's Label3 for the picchetto in memory: "Schedina del: " date "  N°" contest.
std::string ContestLabel(const Picchetto& picchetto);

}  // namespace PicchettoFile
}  // namespace core
