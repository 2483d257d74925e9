#pragma once
// "Formula13": six ready-made forecast formulas derived from a saved picchetto of the data folder in
// use, scored against the contest's winning column when the archive in use holds it, and handed
// to a filter-column editor (the filter columns or the active AND/OR box) one formula at a time.
//
// The formulas were designed for 13 matches; they run on the match count in play. At 13 matches
// every rule, pick count and score table stands exactly as designed; with fewer matches the picks
// simply run out, with 14 the last pick leaves a match uncovered where the design covers all.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/forecast/Picchetto.h"

namespace core {
struct Program;
}

namespace core::FilterImports {
class FilterTarget;
}

namespace core::Formula13 {

// The formula grid `MSFlexGrid1`: column 0 the match, 1 and 2 the teams, 3 the winning sign, 4..6
// the percentages, then the formulas BVS 7..9, Fasce 10..12, Master_QMR 13..15, Prono_QMR 16..18,
// Bumba_QMR 19..21 and Sist. 22.
inline constexpr int kColumns = 23;

struct Cell {
    std::string text;
    bool white = false;  // a hit (or a percentage whose sign hit)
    bool red = false;    // a score of 13
};

// Rows 0 (titles) .. matches + 4: the matches, then the bands, the hit counts, an empty row and
// the scores (rows 14, 15, 16, 17 at 13 matches).
struct FormulaGrid {
    int matches = 0;
    std::vector<std::array<Cell, kColumns>> rows;

    explicit FormulaGrid(int n = 13);
    int BandRow() const { return matches + 1; }
    int HitRow() const { return matches + 2; }
    int ScoreRow() const { return matches + 4; }
    int RowCount() const { return matches + 5; }
    Cell& at(int row, int column) { return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]; }
    const Cell& at(int row, int column) const { return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]; }
};

// What a computation reads: per match (index 0 = match 1) the percentages of "1", "X", "2", the
// teams and the winning sign ("1", "X", "2"; "0" no result; "" contest not in the archive).
struct Inputs {
    std::vector<std::array<int, 3>> percent;
    std::vector<std::string> home, away, winning;
    int Matches() const { return static_cast<int>(percent.size()); }
};

// FormulaSignRanks: per match the SignBits code (1, 2, 4) of the signs ranked 1st, 2nd and 3rd by
// percentage; equal percentages rank in the order "1", "X", "2".
std::vector<std::array<int, 3>> RankMatchSigns(const std::vector<std::array<int, 3>>& percent);

// The match rows, BVS and the five other formulas with their bands, hits and scores.
FormulaGrid Compute(const Inputs& inputs);

// ---- files --------------------------------------------------------------------------------------

// The picchetto folder of the match count in play ("Picchetto\" at 14, "Picchetto<N>\" below).
std::filesystem::path PicchettoFolder(const Program& program);
// The seasons (1901..2999) of the saved picchetti of `folder`, ascending. A name with a character
// after the year gives no season.
std::vector<int> ListSeasons(const std::filesystem::path& folder);
// The saved picchetti of a season, in name order, as their names less the leading "p" and the
// extension ("005-13-08-2023"); names beginning with "pn" are other picchetti and never listed.
std::vector<std::string> ListSeasonPicchetti(const std::filesystem::path& folder, std::string_view season);

// The picchetto the window works on. Its contest number stays here: loading a picchetto to look
// at formulas must not change the contest of the picchetto in play.
struct LoadedPicchetto {
    PicchettoFile::Record record;
    long long contest = 0;
    std::string ContestDate;          // the name to load before a load, the file's date after one
    std::string ContestNumberPrefix;  // "005-"
    explicit LoadedPicchetto(int matches = 13) : record(matches) {}
};
// Loads `ContestDate` (empty or blank: the picchetto in play, "picchetto.qmg"; otherwise
// "P<ContestDate>.qm2") from `folder`. What the file lacks keeps its value; the contest, date and
// prefix change only when the file was read to its date. Nothing is read from a file that is
// missing or refused; `problem` then says which is missing, or why it was refused.
enum class [[nodiscard]] PicchettoLoad { Loaded, Missing, Refused };
PicchettoLoad LoadPicchetto(const std::filesystem::path& folder, LoadedPicchetto& state, std::string* problem = nullptr);

// The winning signs of the first archive line whose date (characters 5..14) is `date`: for each
// match "1", "X" (archive digit 2), "2" (archive digit 4), or the character as it stands ("0" no
// result). Every sign is empty when the contest is not in the archive or it cannot be read.
std::vector<std::string> LoadWinningColumn(const std::filesystem::path& archive, std::string_view date, int matches);

// The title over the grid for a chosen list item: "Concorso  005  13-08-2023".
std::string ContestTitle(std::string_view chosen);

Inputs InputsOf(const LoadedPicchetto& picchetto, const std::vector<std::string>& winning);

// ---- transfer -----------------------------------------------------------------------------------

struct TransferButton {
    const char* caption;
    int firstColumn;  // TransferFirstColumn
    int columns;      // 3, or 1 for "Sist."
    std::array<const char*, 3> bands;  // TransferBands
};
// CommTrasf(0..5): "BVS", "Fasce", "Master_QMR", "Prono_QMR", "Bumba_QMR", "Sist.".
const std::array<TransferButton, 6>& Buttons();

struct Band {
    int low = 0, high = 0;
};
// A band read from its ends: the first character's value, and the last one's (10 for "A"). The
// single column of "Sist." (an empty band) accepts 12..13.
Band ReadBand(std::string_view band);

// The QuadroCellCode of a formula cell once trimmed: "1" 1, "X" 2, "2" 3, "1X" 4, "12" 5, "X2" 6,
// any order of "1X2" 7; nullopt for any other text, the empty one included.
[[nodiscard]] std::optional<uint8_t> CodeOfFormulaCell(std::string_view text);

struct [[nodiscard]] TransferOutcome {
    int written = 0;             // filter columns appended
    bool limitReached = false;   // the target was full before every column was in
    int wanted = 0;              // with limitReached: the count the whole formula would have reached
};
// The formula of button `button` appended to `target`, one filter column per formula column, each
// after the columns the target holds at that moment, on the matches both have; its accepted points
// are exactly its band (cut to the match count). A formula column without any sign is left out: it
// would be a filter column without signs.
TransferOutcome Transfer(const FormulaGrid& grid, int button, FilterImports::FilterTarget& target);

// After a transfer that wrote something: the system is modified, the conditions too when the
// system holds columns; into the filter columns, the filter-column condition takes part.
void MarkTransferred(Program& program, const TransferOutcome& outcome, bool intoFilterColumns);

}  // namespace core::Formula13
