#pragma once
// Crossword systems: a 13 x 13 grid of forecast cells whose verticals, horizontals and two diagonals
// each read as a 13-match system. Everything here is free of widgets so that the window only shows
// what these rules decide.
//
// Cell codes are SignBits values (1 "1", 2 "x", 3 "1x", 4 "2", 5 "12", 6 "x2", 7 "1x2"), 0 = empty.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/Files.h"
#include "core/app/PerTutti.h"
#include "core/system/CurrentSystem.h"

namespace core {
struct ReadyReducedSystem;

namespace Cruciverba {

inline constexpr int kSize = 13;
// The crossword always plays 13 matches, whatever the match count in play.
inline constexpr int kMatches = 13;

using Grid = std::array<std::array<uint8_t, kSize>, kSize>;  // [row][column]
using Line = std::array<uint8_t, kSize>;                      // codes of matches 1..13

// "1", "x", "1x", "2", "12", "x2", "1x2" for 1..7; empty for anything else.
std::string_view SignText(int code);
// The code of one of the seven texts (exact comparison); 0 for any other text.
uint8_t CodeOfText(std::string_view text);
// The forecast code of a forecast-column text ("1x2" and unknown texts are the triple).
ForecastCode ForecastCodeOfText(std::string_view text);

bool IsComplete(const Grid& grid);

// `LineTable` (0..30, 0..13): 0..12 verticals, 14..26 horizontals, 28 main diagonal, 29 the
// anti-diagonal read from the bottom-left cell (entry (29, j) is cell (12 - j, j)); 13, 27 and 30
// hold no line. Column 13 is never used.
using LineTableArray = std::array<std::array<int32_t, 14>, 31>;
// Rebuilds the table from a complete grid and returns true; an incomplete grid zeroes it.
bool RefreshLineTable(const Grid& grid, LineTableArray& table);

struct LineSettings {
    int32_t VerticalsInPlay = 1;
    int32_t HorizontalsInPlay = 1;
    int32_t DiagonalsInPlay = 1;
};
// A click on "Verticali in Gioco:" or "Orizzontali in Gioco": one family always stays in play.
void ClickVerticals(LineSettings& settings, bool checked);
void ClickHorizontals(LineSettings& settings, bool checked);
// 13, 15, 26 or 28.
int SystemsInPlay(const LineSettings& settings);
// The systems in play in their fixed order: verticals from column 0, horizontals from row 0, the
// main diagonal, then the anti-diagonal from its top-right cell. Empty for an incomplete grid.
std::vector<Line> CollectLinesInPlay(const Grid& grid, const LineSettings& settings);

// Whether "1x2" may go into (row, column): no column, row or diagonal through the cell (diagonals
// counted whether in play or not) may then hold more than nine triples.
bool TripleAllowed(const Grid& grid, int row, int column);
// The cell after (row, column) in reading order, wrapping from the last cell to the first.
std::pair<int, int> NextCell(int row, int column);

// A forecast-column button: toggles `sign` ('1', 'x' or '2') in the text, keeps the order 1, x, 2,
// and gives "1x2" for an empty result.
std::string ToggleForecastSign(std::string_view text, char sign);

// ---- layout templates -------------------------------------------------------------------------
// The shared sequence of the window, restarted from a fixed seed whenever the window opens.
class Random {
public:
    static constexpr std::uint32_t kWindowSeed = 20'130'913u;
    explicit Random(std::uint32_t seed = kWindowSeed) : engine_(seed) {}
    void Reseed(std::uint32_t seed = kWindowSeed) { engine_.seed(seed); }
    // Uniform in [0, 1).
    double Next() { return static_cast<double>(engine_() >> 8) / 16'777'216.0; }
    // Uniform whole number 1..100.
    int Percent() { return static_cast<int>(Next() * 100) + 1; }

private:
    std::mt19937 engine_;
};

// "0".."9", "A".."E" for 0..14 doubles followed by the same for triples.
std::string LayoutTemplateKey(int doubles, int triples);
// The template of a key after its characters were exchanged (13 rows of 13 or 14 rows of 14
// characters "1", "7", "8"); nullptr for a key the table does not hold.
const std::vector<std::string>* LayoutTemplate(std::string_view key);
// The arrays the table stores itself, by key (the others are derived from them).
const std::vector<std::pair<std::string, std::vector<std::string>>>& StoredLayoutArrays();

// `CellKindGrid` (0..30, 1..13), indexed by column + 1, then row + 1.
using CellKinds = std::array<std::array<int32_t, 14>, 31>;
// Writes the kinds 0, 1, 7, 8 of the template of `key` into rows and columns 1..13, shuffling its
// rows until both diagonals carry `doubles` 8 and `triples` 7; the 10,001st shuffle stays untested.
// Returns the number of shuffles made.
int ApplyLayoutTemplate(std::string_view key, int doubles, int triples, Random& random, CellKinds& kinds);

// ---- insertion from the picchetto ---------------------------------------------------------------
// Per match 1..13 (index m) the percentages of "1", "X", "2" at 1..3; after weighting, 3 holds the
// cumulative limit of "1" and "X".
using PicchettoWeights = std::array<std::array<int32_t, 4>, kMatches + 1>;
// Reads the first 13 lines of Picchetto13\picchetto.qmg (three whole numbers each); nullopt when
// the file is missing or a line is short; `problem` (when given) says why a file that is there was refused.
[[nodiscard]] std::optional<PicchettoWeights> ReadPicchetto13(const std::filesystem::path& programFolder, std::string* problem = nullptr);
// Bends the picchetto towards the forecast column's signs (texts of rows 0..12).
void WeightPicchetto(PicchettoWeights& weights, std::span<const std::string, kMatches> forecast);
// The second sign of a double whose first sign is `first`: drawn as the documented bands say, but
// never forever: when no other sign can be drawn the heavier other sign is taken (ties: 1, X, 2).
int DrawSecondSign(int first, const std::array<int32_t, 4>& w, Random& random);
// Turns the kinds 1 and 8 into drawn codes, vertical by vertical.
void DrawSigns(CellKinds& kinds, const PicchettoWeights& weights, Random& random);
// Writes every kind 1..7 into its grid cell; other cells keep their code.
void WriteKindsIntoGrid(const CellKinds& kinds, Grid& grid);

// ---- scheme file andor\<name>.sck -------------------------------------------------------------
struct Scheme {
    int32_t MinDoubles = 5;   // HScrDoppiaR 0..14
    int32_t MinTriples = 0;   // HScrTriplaR 0..9
    Grid Cells{};
    std::array<uint8_t, kMatches> Forecast{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};  // 0 = empty row
    int32_t SchemeReservedValue = 0;
    int32_t CrosswordShares = 1;
    LineSettings Lines;
    int32_t GuaranteeOption = 0;  // 0 "Tredici", 1 "Dodici", 2 "Undici"
    int32_t Il9Participation = 1;
    int32_t Il9OncePerEqualColumns = 1;
};

std::string SchemeText(const Scheme& scheme);
struct [[nodiscard]] SchemeRead {
    std::optional<Scheme> scheme;
    std::string problem;  // why the file was refused: empty when it was read
};
// Lines 1..191 of a scheme file. Refused: fewer lines, a value that is no whole number, a
// scroll-bar value or a guarantee out of range. Tolerated as documented: a cell code outside 1..7
// leaves the cell empty, a forecast code outside 1..7 repeats the previous row, line settings outside
// 0..1 and shares outside 1..999 take their defaults.
SchemeRead ReadSchemeText(std::string_view text);

// andor\<name>.sck below the program folder; empty when `name` cannot be a file name.
std::filesystem::path SchemeFile(const std::filesystem::path& programFolder, std::string_view name);
[[nodiscard]] bool SaveScheme(const std::filesystem::path& programFolder, std::string_view name, const Scheme& scheme,
                std::string* error = nullptr);
// Saves the scheme under `name` and moves the developed rows of the scheme `from` (qmr\<from>.ss2)
// to qmr\<name>.ss2, as one group with the commit record SchemeGroupRecord: a kill at any moment
// leaves the new scheme with its rows or nothing of the save. `fault` is for tests that stop the
// save at each of its steps.
[[nodiscard]] bool SaveSchemeAs(const std::filesystem::path& programFolder, std::string_view from, std::string_view name, const Scheme& scheme,
                  std::string* error = nullptr, const files::GroupFault& fault = {});
std::filesystem::path SchemeGroupRecord(const std::filesystem::path& programFolder);
// `fileName` carries ".sck" as the browser hands it over.
SchemeRead LoadScheme(const std::filesystem::path& programFolder, std::string_view fileName);
bool SchemeExists(const std::filesystem::path& programFolder, std::string_view name);
// Whether a saved system bears this name (qmr\<name>.sse or .cna): a scheme of that name would
// empty that system's merged rows.
bool SystemNameTaken(const std::filesystem::path& programFolder, std::string_view name);
// "qmr" + the smallest N free both as a scheme and as a system.
std::string ChooseDefaultSchemeName(const std::filesystem::path& programFolder);

struct SchemeListEntry {
    std::string name;      // lower case, without ".sck"
    std::string shape;     // " 5   x   0"; empty when the file is empty
};
// The schemes of andor\ in alphabetical order; unreadable files are left out.
std::vector<SchemeListEntry> ListSchemes(const std::filesystem::path& programFolder);

// ---- rows of a line, il 9 marks, coupling -----------------------------------------------------
// A row: positions 1..13 at indices 0..12, position 14 always 0, index 14 the "il 9" mark.
using Row = PerTutti::StoreRow;
inline constexpr std::size_t kMaxRows = 1'000'000;

// Columns covered by a row: 2 per double, 3 per triple.
long long ColumnsOfRow(const Row& row);
Row RowOfLine(const Line& line);
// One row per column of the loaded reduced system (`columns` of them).
std::vector<Row> ApplyReducedSystem(int columns, const Line& line, const ReadyReducedSystem& reduced);
// Row 0 (the line) becomes its single columns, match 1 varying slowest. False, rows untouched, when
// they would not fit in kMaxRows.
[[nodiscard]] bool ExpandLineToColumns(std::vector<Row>& rows);
// Every row with a multi-sign cell is split into single columns appended after the rows. False,
// rows untouched, when the columns would not fit in kMaxRows.
[[nodiscard]] bool SplitRowsIntoColumns(std::vector<Row>& rows);
// Sets the marks and returns the "il 9" columns: every row, or with once per equal columns the last
// of every group of rows agreeing in matches 1..9.
int MarkIl9Rows(std::span<Row> rows, bool oncePerEqualColumns);
// Where the coupling of one system stands, for its progress bar: a neighbour pass shows the rows
// 1..rows + 2 from 2; `value` is the row (from 1) last coupled in a neighbour pass or last scanned in
// a pass over all later rows; `done` comes once, after the last pass.
struct CouplingStep {
    bool neighbours = true;
    bool done = false;
    std::size_t rows = 0;
    std::size_t value = 2;
};
using CouplingPass = std::function<bool(const CouplingStep&)>;
// Merges rows with equal marks that differ in one match, system by system; `pass` is called before
// every pass and returns true to cancel (the rows are then as the last pass left them); its answer
// to the final `done` step is not read. False when cancelled.
[[nodiscard]] bool CoupleRows(std::vector<Row>& rows, const CouplingPass& pass = {});

// ---- the expansion run ------------------------------------------------------------------------
struct RunInput {
    std::vector<Line> lines;
    int guarantee = 13;  // 13, 12 or 11
    int32_t Il9Participation = 1;
    int32_t Il9OncePerEqualColumns = 1;
    std::filesystem::path programFolder;
    std::filesystem::path storeFile;  // qmr\<scheme>.ss2
};
struct [[nodiscard]] RunResult {
    enum class Outcome { Done, Cancelled, Failed };
    Outcome outcome = Outcome::Done;
    long long payColumns = 0;     // LabNumCol: system columns plus "il 9" columns
    long long systemColumns = 0;  // SystemColumnCount
    long long il9Columns = 0;     // Il9ColumnCount
    int32_t mergedRows = 0;       // MergedRowCount, the lines of the store
    std::string message;          // for Failed
};
// What the run tells its window; every member may be empty, and a true answer cancels.
struct RunSink {
    // Once per system (`system` from 0) before it is developed.
    std::function<bool(int system)> system;
    // Before every coupling pass of a system and once after its last (see CouplingStep).
    std::function<bool(int system, const CouplingStep& step)> coupling;
    // The columns to pay so far, line by line: with "il 9" once per equal columns as soon as the
    // line's columns are marked, otherwise once its rows are counted.
    std::function<void(long long payColumns)> counted;
};
// Develops every line and writes all rows to the store (written beside it and put in place at the
// end; a cancelled or failed run leaves the store empty). Counts are 0 unless Done.
RunResult ExpandCrossword(const RunInput& input, ReadyReducedSystem& reduced, const RunSink& sink = {});

// The cost of one share: the price text read in the program's number form ("." thousands, ","
// decimals) divided by the shares, cut after two decimals, with a leading blank; the price text
// itself for fewer than 2 shares or no price.
std::string ShareCostText(std::string_view priceText, int shares);

}  // namespace Cruciverba
}  // namespace core

namespace core::Cruciverba {
// The prospectus list of the systems in play by shape: one line per number of doubles and triples
// (doubles first, then triples, both rising), e.g. " 3 Sistemi con  4 Doppie e 2 Triple".
std::vector<std::string> ShapeLines(const LineTableArray& table, const LineSettings& settings);
// A grid sign as the prospectus writes it: three characters right-aligned ("  1", " 1x", "1x2").
std::string ProspectusSign(int code);
}  // namespace core::Cruciverba
