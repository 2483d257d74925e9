#pragma once
// The rules of the two picchetto entry windows (Pronostico3 for the 20-row picchetto,
// InserisciSquPic for the picchetto in play) and the copies for every match count (SalvaPicchetti).
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/app/Files.h"
#include "core/forecast/Picchetto.h"

namespace core {
struct ProgramFolders;

namespace Pronostico3 {

// The boxes of one row after the box of 1 (or, with `drawBox`, of X) lost the focus: the edited box
// is capped (99 for 1, 100 for X) and shown without leading zeros when positive, the other box is cut
// so that both reach at most 100, and the third shows 100 minus both.
struct PercentBoxes { std::string one, draw, two; };
PercentBoxes FixPercentBoxes(PercentBoxes boxes, bool drawBox);

// The contest and date boxes as the save makes them: "000" for no contest, "00" for a day outside
// 1..31 or a month outside 1..12, "0000" for a year below 1000, one-character texts with a "0" before.
struct SaveFields { std::string contest, day, month, year; };
SaveFields NormaliseSaveFields(SaveFields fields);

// The season of a saved picchetto name (lower case, without ".qm2"): the four characters before the
// suffix when the name is longer than 15 characters, its last four otherwise.
std::string SeasonOf(std::string_view name);
// Seasons (1901..2999) of the ".qm2" files of a folder, ascending.
std::vector<int> SeasonList(const std::filesystem::path& folder);
// The saved-picchetto list of a season: names without their "p" (PN names whole, for every season).
std::vector<std::string> PicchettoList(const std::filesystem::path& folder, std::string_view season);

// The 20-row picchetto of "picchetto\picchetto20.qmg" or of a saved name.
std::filesystem::path TwentyRowFile(const ProgramFolders& folders);
// Writes picchetto20.qmg and the saved copy of its contest and date; each row normalised first.
// Returns the error text, empty on success.
[[nodiscard]] std::string SaveTwentyRowPicchetto(const ProgramFolders& folders, PicchettoFile::Record record, const SaveFields& fields);

// The outside program's picchetto export: contest, date parts and per row the names and the
// percentages of 1 and X (the third is 100 minus both). `kindOffset` is 0 for "PBa_STT_", 1 for "PBaS_ST_".
struct OutsideImport {
    std::string confirmText;  // characters 13..27 of the third line
    std::string contest, day, month, year;
    struct Row { std::string home, away, one, draw, two; };
    std::vector<Row> rows;  // as many as the file held, at most `rows`
};
[[nodiscard]] std::optional<OutsideImport> ParseOutsidePicchetto(std::string_view fileText, int kindOffset, int rows);

}  // namespace Pronostico3

// The commit record of the picchetto saves, in the program folder above every data folder they
// write into (the next start completes a save a kill left committed).
std::filesystem::path PicchettoGroupRecord(const ProgramFolders& folders);

namespace InserisciSquPic {

// The date of the boxes when valid (day 1..31, month 1..12, year 1000 on): "dd-mm-yyyy".
[[nodiscard]] std::optional<std::string> CheckContestDate(std::string_view day, std::string_view month, std::string_view year);

struct [[nodiscard]] SaveOutcome {
    bool saved = false;
    std::string error;  // empty on success
};
// SavePicchetto: the rows normalised into the picchetto in play, DataFolder's picchetto.qmg and the
// saved copy with its suffix; at 14 matches also the copies for every smaller count. The files are
// one group with the commit record PicchettoGroupRecord: a kill at any moment leaves every file old
// or every file new. `fault` is for tests that stop the save at each of its steps.
SaveOutcome SavePicchetto(const ProgramFolders& folders, const ForecastArea& forecast, Picchetto& picchetto, PicchettoFile::Record record,
                          const std::string& date, const std::string& suffix, const files::GroupFault& fault = {});
// The saved name of the contest and date without suffix exists already (the replacement question).
bool SavedPicchettoExists(const ProgramFolders& folders, const ForecastArea& forecast, long long contest, const std::string& date);

}  // namespace InserisciSquPic

namespace SalvaPicchetti {
// For i = 3..13, the first i rows of the 14-match picchetto as "Picchetto<i>\picchetto.qmg" and,
// with `savedName`, as that saved name there too: every file or none (the text of the failure).
// One group, as SavePicchetto's.
[[nodiscard]] std::string SavePicchettoAllCounts(const ProgramFolders& folders, const PicchettoFile::Record& fourteen, const std::string& savedName,
                                   const files::GroupFault& fault = {});
// The files SavePicchettoAllCounts writes, with their bytes, added to `files`.
void AddPicchettoAllCounts(const ProgramFolders& folders, const PicchettoFile::Record& fourteen, const std::string& savedName,
                           std::vector<std::pair<std::filesystem::path, std::string>>& files);
}  // namespace SalvaPicchetti

}  // namespace core

namespace core::Top5Modulo {
// Deletes every top5\*.txt, so the top-picchetti results are computed again. False when one of
// them (or the folder's listing) could not go: results of another picchetto may still be there.
[[nodiscard]] bool DeleteTopFiles(const ProgramFolders& folders);
}  // namespace core::Top5Modulo
