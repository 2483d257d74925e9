#pragma once
// A reduced system built straight from a ready-made scheme, for a run with no condition and no
// AND/OR box active that asks for a reduced system of class A or B: one reduced row per scheme
// column, saved as the system's merged rows (unless the system plays "il 9"), expanded in place
// into single-sign columns, "il 9" columns marked, statistics of the kept columns filled and the run
// ended through the end-of-run display.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/RunEnd.h"
#include "core/system/CurrentSystem.h"

namespace core {
struct ProgramFolders;

// A loaded scheme: one line per triple of the forecast (match order), then one per double; character
// r of every line belongs to scheme column r. `columns` is the length of the first line.
struct ReadyReducedScheme {
    std::vector<std::string> ReadyReducedTriples;
    std::vector<std::string> ReadyReducedDoubles;
    int32_t columns = 0;
    std::string fileName;  // the catalogue file it came from, for messages
};

// Finds and loads the scheme of a catalogue key; columns 0 when none matches or it cannot be read.
using ReducedSchemeLoader = std::function<ReadyReducedScheme(const std::string& key, int triples, int doubles)>;

namespace Multiuso {
// The catalogue key: "AT" for class A (the match count less 1), "BT" for class B (less 2), the
// triples as two digits, "D", the doubles as two digits, "E00N".
std::string ReducedCatalogueKey(bool classA, int triples, int doubles);

// Splits a scheme file's text: at most 14 lines, the first `triples` to the triples, the rest to the
// doubles; columns from the first triple line, or the first double line when there is no triple.
ReadyReducedScheme ParseReducedScheme(std::string_view text, int triples);

// The plain reader over a Ridotti folder: the catalogue's first system (in slot order) whose name
// starts with the key; when the folder lacks that file, the first file in name order whose name
// starts with the key (letters in any case) and ends in ".cna".
ReadyReducedScheme FindAndLoadReducedSystem(const std::filesystem::path& ridottiFolder, const std::string& key, int triples);
}  // namespace Multiuso

namespace CondizioniSvil2 {

// Forecast code (0 or 7 the triple) to the signs it covers; any other code leaves `cell` unchanged.
void ForecastCodeToSignBits(int code, uint8_t& cell);

// The SignBits of a scheme character for a match's forecast code (4, 5, 6 doubles, 7 the triple);
// 0 when the table does not list it.
uint8_t SchemeCellSigns(int code, char c);

// A reduced row: the SignBits of matches 1..14 (several signs hold their OR), then the mark.
using ReducedRow = std::array<uint8_t, 15>;

// Builds the scheme's reduced rows 1..n as rows[0..n-1]. The scheme is checked first: a character
// that is not listed for its match (a "0" included), or more rows than `maxRows`, refuses the whole
// scheme and `rows` is left as it was; the message names the file.
[[nodiscard]] bool BuildReducedRows(const ReadyReducedScheme& scheme, std::span<const uint8_t> codes, int matchCount, std::size_t maxRows,
                      std::vector<ReducedRow>& rows, std::string* message);

// Splits the multi-sign cells of the rows into single-sign columns, in the order of the split done in
// place over a store of columns 1..lastColumn (a split's copies go after every column so far and the
// column split is looked at again), and makes them the store's columns (15 rows). Returns
// SystemColumnCount, or -1, the store untouched, when the columns and one empty column would not fit
// in columns 1..lastColumn.
int32_t ExpandRowsToColumns(std::span<const ReducedRow> rows, int matchCount, std::size_t lastColumn, SystemColumnStore& store);

// Marks position 15 of the columns that play "il 9" and returns their count.
int32_t MarkIl9Columns(SystemColumnStore& store, int32_t columnCount, int32_t il9Participation, int32_t il9OncePerEqualColumns);

// Statistics of columns 1..count into the system's XSignCounts, TwoSignCounts, InterruptionCounts
// and SignMixCounts.
void AddColumnStatistics(CurrentSystem& system, int32_t count);

struct [[nodiscard]] StraightExpansion {
    int32_t result = 0;    // 100 built; 0 no scheme for the mode; else as the caller set it
    int32_t examined = 0;  // the full count when built
    // A refused scheme or a store that cannot be written: shown to the user. With `failed` the run
    // stops as after any error; a refused scheme lets the run go on with the conditioned expansion.
    std::string message;
    bool failed = false;
    FinishDisplay display;  // when built
};

// `result` and `examined` as the worker holds them. Reads the scheme through `loader`.
StraightExpansion ExpandReducedWithoutConditions(EngineState& engine, CurrentSystem& system, const CalculationFlags& flags,
                                                 const ProgramSettings& settings, const ProgramFolders& folders, int32_t result,
                                                 int32_t examined, const ReducedSchemeLoader& loader);

// The loader over the program's Ridotti folder.
ReducedSchemeLoader ProgramSchemeLoader(const ProgramFolders& folders);

}  // namespace CondizioniSvil2
}  // namespace core
