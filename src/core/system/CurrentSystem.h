#pragma once
// The one system held in memory: forecast, columns, counts, name, settings and condition tables.
//
// Every table keeps its documented index range: a table documented as (1 To 4, 0 To 140) is an
// array of 5 by 141 and index 0 of the first dimension is simply unused, so the documented
// indices work unchanged. Widths follow the documents: Byte uint8_t, Integer int16_t, Long
// int32_t, Single float; a Currency value is a double kept at four decimals. Tables too large for
// a value that lives on the stack are vectors of fixed rows, sized once by the constructor.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/app/Paths.h"
#include "core/system/SystemColumnStore.h"

namespace core {

// The forecast of one match: 0 triple "1X2", 1 "1", 2 "X", 3 "2", 4 "1X", 5 "12", 6 "X2".
enum class ForecastCode : uint8_t { Triple = 0, One = 1, Draw = 2, Two = 3, OneDraw = 4, OneTwo = 5, DrawTwo = 6 };

// The sign(s) of one match in a column as bits: 1 "1", 2 "X", 4 "2"; several signs hold their OR.
enum class SignBits : uint8_t { None = 0, One = 1, Draw = 2, OneDraw = 3, Two = 4, OneTwo = 5, DrawTwo = 6, All = 7 };

// Bounds that the tables and the system file share.
namespace limits {
inline constexpr int kConditionSlots = 150;          // ConditionTable rows 0..150
inline constexpr int kConditionRowWidth = 18;        // one ConditionRow, 0..17
inline constexpr int kMaxFilterColumns = 10000;      // FilterColumns rows used 1..10000 (0..10001 held)
inline constexpr int kMaxTeamPointsColumns = 15;
inline constexpr int kMaxPersonalFormulas = 40;
inline constexpr int kMaxMatrixRows = 14;
inline constexpr int kMaxShareCount = 9999;             // the shares box takes four digits
inline constexpr int kQuadroCount = 20;
inline constexpr int kMaxQuadroColumns = 500;        // filter columns in each AND/OR box
// An excluded formula is one (count of "1", count of "X") pair of the formula grid: at 14 matches
// there are (14 + 1)(14 + 2) / 2 of them.
inline constexpr int kMaxExcludedFormulas = 120;
// A FuturoTre list holds sign combinations of at most five matches: 3^5 of them.
inline constexpr int kMaxFuturoTreListSize = 243;
// An equal-points maximum (EqualPointsTable2 and 4) that sets no limit: no tally of filter columns reaches it.
inline constexpr int32_t kNoEqualPointsMaximum = 11111;
}  // namespace limits

struct CurrentSystem {
    CurrentSystem();
    // Member by member: the system a start, a reset and a load leave at one match count is one system.
    bool operator==(const CurrentSystem&) const = default;

    // ---- core members --------------------------------------------------------------------------
    int32_t MatchCount = paths::kDefaultMatchCount;
    std::string SystemName;
    std::string SystemDescription;
    // Match m (1..14) is Forecast[m - 1]: the documents number the matches from 1.
    std::array<ForecastCode, paths::kMaxMatchCount> Forecast{};
    int32_t FullColumnCount = 0;
    std::string SystemCostText;
    SystemColumnStore SystemColumns;
    int32_t SystemColumnCount = 0;
    int32_t ReducedColumnCount = 0;
    int32_t AcceptedColumnCount = 0;
    int32_t RepresentedColumnCount = 0;
    int32_t GuaranteePoints = 0;
    int32_t ExpansionMode = 1;
    float CoveragePercent = 100;
    uint8_t OptimizedReduction = 0;
    int32_t ColumnDifference = 0;
    int32_t ColumnDifferenceOn = 0;
    int32_t OrthogonalMode = 0;
    int32_t ShareCount = 1;
    int32_t Il9Participation = 1;
    int32_t Il9OncePerEqualColumns = 1;
    int32_t Il9ColumnCount = 0;
    bool SystemModified = false;  // stored as 1/0 where the documents store it
    uint8_t ConditionsModified = 0;
    bool ColumnsGenerated = false;
    bool ColumnsPresent = false;
    bool ColumnsUnsaved = false;

    // ---- merged rows ---------------------------------------------------------------------------
    std::vector<uint8_t> MergedRows;  // one element 0 after a reset; the merge owns its layout
    int32_t MergedRowCount = 0;
    int32_t StoredMergedRowCount = 0;
    uint8_t UseMergedRows = 0;

    // ---- statistics of the expanded columns and cached analysis grids ------------------------
    std::array<int32_t, 15> InterruptionCounts{};
    std::array<int32_t, 15> XSignCounts{};
    std::array<int32_t, 15> TwoSignCounts{};
    std::array<std::array<int32_t, 15>, 15> SignMixCounts{};
    // The win distribution grid as text: rows 1..49 of 17 columns, the row count in cell (1, 0);
    // empty when nothing is cached. A larger grid is not kept.
    std::array<std::array<std::string, 17>, 51> WinDistributionTable{};
    // The win graph: record s (0..14) of label, bar top and bar height texts.
    std::array<std::array<std::string, 15>, 3> WinGraphBars{};

    // ---- condition tables ----------------------------------------------------------------------
    std::array<std::array<int32_t, limits::kConditionRowWidth>, limits::kConditionSlots + 1> ConditionTable{};
    std::array<uint8_t, 251> ConditionActive{};
    std::array<uint8_t, 151> ConditionLevels{};  // kinds 100..150; kept by the reset
    std::array<std::array<uint8_t, 15>, 101> LinkTable{};
    std::array<int32_t, 51> LevelMaxima{}, LevelMinima{};
    std::array<std::array<uint8_t, 51>, 51> LevelSumMatrix{};
    std::array<int32_t, 41> LevelSumMaxima{}, LevelSumMinima{};
    // LevelLabels, the two-character labels of the levels that the reset keeps, live with the shell's
    // tables (ShellTables::LevelLabels), which fill them at start-up.

    // ---- pattern and sign conditions -----------------------------------------------------------
    std::array<std::array<uint8_t, 141>, 5> DelayConditionCells{};  // (1..4, 0..140)
    std::array<std::array<std::array<uint8_t, 11>, 11>, 3> DifferentiatedRunCells{};
    std::array<std::array<uint8_t, 4>, 108> Sum91Cells{};  // (0..107, 1..3)
    std::vector<std::array<uint8_t, 4>> ExcludedFormulas;  // (0..count, 0..3); empty after a reset
    int32_t ExcludedFormulaCount = 0;
    std::array<std::array<uint8_t, 15>, 16> TeamPointsMarks{};     // (0..15, 1..14)
    std::array<std::array<uint8_t, 29>, 16> TeamPointsAccepted{};  // (0..15, 0..28)
    std::array<uint8_t, 16> TeamPointsLevels{};
    uint8_t TeamPointsColumnCount = 0;
    std::array<std::array<int16_t, 13>, 5> PairingLimits{};       // (1..4, 1..12)
    std::array<std::array<uint8_t, 14>, 64> PairingMembership{};  // (1..63, 1..13)
    std::array<std::array<uint8_t, 14>, 10> PairingSumTable{};    // (1..9, 1..13)

    // ---- links and points frames ---------------------------------------------------------------
    std::array<uint8_t, 301> LinkOfCondition{};
    std::array<std::array<int16_t, 301>, 16> LinkConditions{};  // (1..15, 0..300)
    std::array<uint8_t, 16> LinkActive{};
    std::array<std::array<int16_t, 16>, 2> LinkErrorLimits{};
    std::array<uint8_t, 101> PointFrameOfCondition{};
    std::array<std::array<int16_t, 101>, 16> PointFramePoints{};  // (1..15, 0..100)
    std::array<uint8_t, 16> PointFrameActive{};
    std::array<std::array<int16_t, 16>, 2> PointFrameLimits{};
    int32_t LinkTotalErrorsMin = 0, LinkTotalErrorsMax = 0;  // kept by the reset
    int32_t WrongLinksMin = 0, WrongLinksMax = 0;
    int32_t WrongPointFramesMin = 0, WrongPointFramesMax = 0;

    // ---- filter columns (rows 0..10001) --------------------------------------------------------
    std::vector<std::array<uint8_t, 15>> FilterColumns;               // (c, 1..14)
    std::vector<std::array<uint8_t, 15>> FilterColumnPointsAccepted;  // (c, 0..14)
    std::vector<std::array<uint8_t, 15>> FilterColumnRunsAccepted;    // (c, 0..14)
    std::vector<std::array<std::array<uint8_t, 15>, 2>> FilterColumnValueLevels;  // (c, 0..1, 0..14)
    int32_t FilterColumnCount = 0;
    int32_t NewFilterColumnCount = 0;
    std::vector<uint8_t> FilterColumnMatches;  // rebuilt before every evaluation run
    std::array<int32_t, 15> EqualPointsTable1{}, EqualPointsTable2{}, EqualPointsTable3{}, EqualPointsTable4{};

    // ---- AND/OR boxes (QuadroSet), boxes 1..20 --------------------------------------------------
    // QuadroColumns[q] holds rows 0..count of 14 match cells (index 1..14); one zero row after a reset.
    std::array<std::vector<std::array<uint8_t, 15>>, 21> QuadroColumns;
    std::array<int32_t, 21> QuadroColumnCount{};
    std::array<uint8_t, 21> QuadroActive{};
    std::array<uint8_t, 21> QuadroLogic{};  // 1 AND, 0 OR
    // (box 1..20, filter column 1..500, points 0..14): 500 filter columns in each box.
    std::vector<std::array<std::array<uint8_t, 15>, limits::kMaxQuadroColumns + 1>> QuadroPointsAccepted;
    std::array<int16_t, 21> QuadroGuessedMin{}, QuadroGuessedMax{};
    std::array<uint8_t, 21> QuadriToGuessAccepted{};
    std::array<int16_t, 21> QuadroPointsMin{}, QuadroPointsMax{};  // kept by the reset
    std::array<std::string, 21> QuadroLetters{};                    // "A".."T"; kept by the reset

    // ---- matrices and personal formulas --------------------------------------------------------
    std::array<std::array<uint8_t, 7>, 15> SignMatrices{};            // (1..14, 1..6)
    std::array<uint8_t, 15> MatrixRowKinds{};                          // (0) count, (1..14) kinds
    std::array<std::array<uint8_t, 7>, 41> PersonalFormulaPatterns{};  // (1..40, 1..6)
    std::array<uint8_t, 41> PersonalFormulaKinds{};                    // (0) count, then kinds
    std::array<std::array<uint8_t, 15>, 41> PersonalFormulaLevels{};

    // ---- picchetto conditions and top picchetti -----------------------------------------------
    std::array<std::array<uint8_t, 1401>, 5> PicchettoSumTable{};  // (1..4, 0..1400)
    std::array<uint8_t, 501> PicchettoOrderCells{};
    std::array<uint8_t, 501> PicchettoDistanceAccepted{};
    uint8_t TopFivePlusFiveActive = 0;
    int32_t TopFivePlusFiveTotalMin = 0, TopFivePlusFiveTotalMax = 0;
    std::array<int32_t, 11> TopFivePlusFiveRankMin{}, TopFivePlusFiveRankMax{};
    std::array<uint8_t, 102> TopFivePlusFiveSelected{};
    std::array<std::array<uint8_t, 11>, 102> TopFivePlusFiveRanks{};  // (1..101, 1..10)

    // ---- Futuro conditions ---------------------------------------------------------------------
    std::array<int32_t, 28> FuturoCells1{}, FuturoCells2{}, FuturoCells3{};
    std::array<int32_t, 244> FuturoCells4{};
    int32_t FuturoChoice1 = 0, FuturoChoice2 = 0;
    // FuturoTreLists[k] for k 1..5 (index 0 unused): entry i holds the documented elements (0, i)
    // and (1, i) as [i][0] and [i][1]; [0][0] is the number of pairs. One zero entry after a reset.
    std::array<std::vector<std::array<int32_t, 2>>, 6> FuturoTreLists;
    std::array<std::array<int32_t, 6>, 6> FuturoTreLimits{};
    std::array<std::array<uint8_t, 244>, 6> FuturoTreCells{};  // (1..5, 0..243)
    std::array<uint8_t, 15> FuturoTreMatchFlags{};
    std::array<int16_t, 11> FuturoTreOptions{};
    int16_t FuturoTreReserved = 0;
    std::array<std::array<int32_t, 6>, 5> SectionTable{};
    std::array<int32_t, 21> SectionMinima{}, SectionMaxima{};
    std::array<int32_t, 9> PositionSumMinima{}, PositionSumMaxima{};  // 1..8
    std::array<int32_t, 21> PositionSumValues{};
    std::array<double, 5> PositionSumLow{}, PositionSumHigh{};  // Currency, 1..4; kept by the reset
    std::array<int32_t, 17> TripletRankMin{}, TripletRankMax{};
    std::array<int32_t, 17> QuadrupletRankMin{}, QuadrupletRankMax{};

    // ---- slip rows -----------------------------------------------------------------------------
    std::array<int16_t, 21> FormulaRows{};

    // ---- no part of the system, but cleared by its reset ---------------------------------------
    std::string DialogExchange;
    std::string PrintingMarker;
    // The printing's own word while it draws: 1 stops the slip dialog's loop, 999 prints the
    // listing's copies at once, 100 marks its drawing suspended. The condition editors take the row
    // they show first as an argument, never here.
    int32_t PrintResult = 0;
};

// Switches of the long column operations and of the re-work of a column system, shared by the
// system windows, the column loader and the expansion. The reset keeps them.
struct SystemRunState {
    // 0 normal; 1 re-work of a column system; 10 while the conditions of a second system are loaded
    // over a column system already in memory.
    uint8_t ExpandFromColumnFile = 0;
    int32_t ColumnFileRowCount = 0;
    // -1 while a column save or load may go on; a cancel button sets it 0.
    int16_t ProgressCancel = 0;
    // -1 while a column save or load runs.
    int16_t ProgressBusy = 0;
};

// Every equal-points maximum of 0, points values 0 to 14, becomes kNoEqualPointsMaximum. Start,
// reset and load all end with it, so that a system holds the same limits at every match count
// however it came: a 0 left at 14 would reject, at 14 matches, every column a filter column equals.
void OpenUnsetEqualPointsMaxima(CurrentSystem& system);

// Column count of the full system of a forecast over its first matchCount matches: 2 to the power
// of the doubles times 3 to the power of the triples.
int32_t FullColumnCountOf(const CurrentSystem& system);

}  // namespace core
