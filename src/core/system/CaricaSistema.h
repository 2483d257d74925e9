#pragma once
// The current system's reset, the discarding of its expanded columns, and its files:
// qmr\<name>.sse (everything but the columns) and qmr\<name>.cna (the columns, one line each).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/app/Files.h"

namespace core {
struct CurrentSystem;
struct ProgramFolders;
struct ProgramSettings;
struct SystemRunState;

namespace CaricaSistema {

// Turns the system into an empty new one; the members documented as kept stay as they are.
// The display follows in the windows (the forecast window repaints, the status bar shows
// "Previsione Colonne = 0").
void ResetSystem(CurrentSystem& system);

// Discards the expanded columns, the merged rows and their counters, and empties the system's
// merged-rows store qmr\<name>.ss2 (created empty when missing; left as it was when it cannot be
// written or the name cannot be a file name).
void ClearFinalColumns(const ProgramFolders& folders, CurrentSystem& system);
// Empties what was worked out from the columns and is shown again without a new run: the win
// distribution and win graph grids and the sign statistics. Every change of the columns passes here,
// so no window reopens on the figures of columns that are gone.
void DiscardDerivedResults(CurrentSystem& system);

// Called every 1,000 columns with the number of the column just done; the window shows it and
// lets the event loop run once. The run then tests SystemRunState::ProgressCancel.
using ColumnProgress = std::function<void(int32_t column)>;

struct [[nodiscard]] SaveOutcome {
    enum class Result { Saved, Refused, Cancelled, Failed };
    Result result = Result::Saved;
    bool columnsWritten = false;  // the column file was rewritten
    std::string message;          // for Refused and Failed: what to tell the user
    explicit operator bool() const { return result == Result::Saved; }
};

// The text of the refusal of the name "archivio", one entry a line of the message box.
inline constexpr std::string_view kArchivioRefusal[] = {
    "Non e possibile salvare un sistema col nome ''archivio''",
    "Cambiare nome a questo sistema.. grazie!!",
    "L'archivio delle colonne vincenti, si puo caricare,",
    "e modificarlo, ma si deve salvare con un nome diverso!",
};

// Saves qmr\<SystemName>.sse and, when columns are saved with the system and have changed since
// the last save or load, qmr\<SystemName>.cna, as one group (files::WriteGroupAtomic, commit record
// qmr\<SystemName>.commit): a kill at any moment leaves the whole old pair or, once committed, the
// whole new pair, which the next load or save puts in place. A cancelled or failed save leaves the
// old files as they were and the columns in memory untouched. The exact name "archivio" is refused
// and writes nothing. `fault` is for tests that stop or fail the save at each of its steps.
SaveOutcome SaveSystem(const ProgramFolders& folders, CurrentSystem& system, SystemRunState& run, const ProgramSettings& settings,
                       const ColumnProgress& progress = {}, const files::GroupFault& fault = {});
// A system's two files, qmr\<name>.cna (when `columns` is given) and qmr\<name>.sse, written as one
// group with the commit record qmr\<name>.commit (SystemPairRecord): the one way a system's pair is
// written, so that no reader ever pairs the description of one save with the columns of another.
files::GroupResult WriteSystemPair(const ProgramFolders& folders, const std::string& name, std::string_view system, const std::string* columns,
                                   std::string* error = nullptr, const files::GroupFault& fault = {});
// The same with the column file moved in unread from `columnsFile`, a file of qmr\ written and
// synced beforehand (a build too large to hold in memory).
files::GroupResult WriteSystemPair(const ProgramFolders& folders, const std::string& name, std::string_view system,
                                   const std::filesystem::path& columnsFile, std::string* error = nullptr,
                                   const files::GroupFault& fault = {});
std::filesystem::path SystemPairRecord(const ProgramFolders& folders, const std::string& name);
// Whether SaveSystem will write the column file as well: the settings save columns with the
// system, and the columns changed since the last save or load or their file is missing.
bool ColumnsDueOnSave(const ProgramFolders& folders, const CurrentSystem& system, const ProgramSettings& settings);

// The match count stored in line 1 of qmr\<SystemName>.sse, when the file has a whole header.
[[nodiscard]] std::optional<int32_t> ReadSystemHeader(const ProgramFolders& folders, const CurrentSystem& system);

// Back colours (0xBBGGRR) of the forecast window's reduced-columns label.
inline constexpr int kIntegralCountColour = 0xC0C0FF;  // red 255, green 192, blue 192
inline constexpr int kReducedCountColour = 0xFFFF80;   // red 128, green 255, blue 255
// Light red for a system that guarantees every match (or names no guarantee), light cyan for a
// reduced one.
int ReducedCountColour(const CurrentSystem& system);

struct [[nodiscard]] LoadOutcome {
    bool refused = false;          // the file was refused: the current system is unchanged
    bool columnsLoaded = false;    // the column file held every column the header claims
    bool matchCountChanged = false;
    bool systemReset = false;      // the load began with a reset (the column-count forecast reads 0)
    int reducedCountColour = 0;    // the back colour the reduced-columns label takes; 0 leaves it
    std::string message;
    std::string columnsProblem;    // why a column file that is there was refused (the system then has no columns)
};

// Replaces the current system by qmr\<SystemName>.sse in the mode of
// run.ExpandFromColumnFile (0 normal, 1 re-work of a column system: header, forecast,
// description and columns only, 10 or more: the conditions of another system over the one in memory,
// no reset and no columns). A short or damaged file loads what it holds and keeps the reset values
// for the rest; a file whose counts would size a table beyond its bounds is refused with a message.
LoadOutcome LoadSystem(const ProgramFolders& folders, CurrentSystem& system, SystemRunState& run, const ColumnProgress& progress = {});

// Writes the expanded columns alone, one line of sign digits per column (SaveSystem writes them
// together with the system file).
SaveOutcome SaveFinalColumns(const ProgramFolders& folders, CurrentSystem& system, SystemRunState& run, const ColumnProgress& progress = {});
// Reads SystemColumnCount columns from qmr\<SystemName>.cna into SystemColumns; a missing, short or
// cancelled read leaves the system without columns, and so does a refused one, whose reason goes to
// `problem` (when given). Returns whether every column was read.
[[nodiscard]] bool LoadFinalColumns(const ProgramFolders& folders, CurrentSystem& system, SystemRunState& run, const ColumnProgress& progress = {},
                      std::string* problem = nullptr);

}  // namespace CaricaSistema
}  // namespace core
