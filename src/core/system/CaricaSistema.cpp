/*
 * Saves, loads, resets and empties the system held in CurrentSystem, kept on disk as a description
 * (.sse) and a column file (.cna) under one name. A save builds both texts in memory and writes
 * them as one group with a commit record; a load first completes a group left half done, then
 * reads the description into a copy and moves it over the live system only once it is accepted.
 * The columns are read last, because their number comes from the description. SystemRunState
 * carries the load mode and the progress flags, where a ProgressCancel of 0 means the user
 * cancelled. A name is checked before a path to read or write is built from it.
 */
#include "core/system/CaricaSistema.h"

#include <algorithm>
#include <optional>
#include <vector>
#include <system_error>

#include "core/app/Files.h"
#include "core/app/ProgramFolders.h"
#include "core/app/Settings.h"
#include "core/app/Text.h"
#include "core/system/ColumnFile.h"
#include "core/system/Il9Options.h"
#include "core/system/CurrentSystem.h"
#include "core/system/SystemFile.h"

namespace core::CaricaSistema {
namespace fs = std::filesystem;

namespace {

// Replaces the whole table with a value-initialised one, so plain numbers become 0. Entries whose
// neutral value is not 0 have to be set after this call, as ResetSystem does for several limits.
template <class T> void Clear(T& table) { table = T{}; }

// Columns a reset leaves room for.
constexpr std::size_t kResetColumns = 100;
// Room left by ClearFinalColumns. Like the reset's 100 it says nothing about how many columns
// exist: SystemColumnCount does, and it is set to 0 beside it.
constexpr std::size_t kClearedColumns = 1000;

// Every sizing of the column store goes through this clamp, so a match count out of range cannot
// give a store of an unsupported height, and LoadSystem can compare Rows() with it to see whether
// the store still fits.
int StoreRows(const CurrentSystem& s) { return std::clamp(s.MatchCount, paths::kMinMatchCount, paths::kMaxMatchCount); }

// Joins the name as it stands, without checking it; callers test IsSafeFileName first.
fs::path SystemPath(const ProgramFolders& folders, const CurrentSystem& s, std::string_view extension) {
    return folders.PathOf(std::string(paths::kQmr) + "/" + s.SystemName + std::string(extension));
}

// The list keeps one zero element instead of becoming empty; the counts at 0 are what mark it as
// unused.
void EmptyMergedRows(CurrentSystem& s) {
    s.MergedRows.assign(1, 0);
    s.MergedRowCount = 0;
    s.StoredMergedRowCount = 0;
    s.UseMergedRows = 0;
}

// Store and counts go together: a count left above 0 would point at columns the new store does not
// hold.
void DropColumns(CurrentSystem& s) {
    s.SystemColumns.Redim(StoreRows(s), kResetColumns);
    s.SystemColumnCount = 0;
    s.ReducedColumnCount = 0;
    s.AcceptedColumnCount = 0;
}

}  // namespace

// Drops only what was worked out from the columns. The conditions and the forecast stay, which
// lets ClearFinalColumns use it as well as the full reset.
void DiscardDerivedResults(CurrentSystem& s) {
    for (auto& row : s.WinGraphBars) for (auto& cell : row) cell.clear();
    for (auto& row : s.WinDistributionTable) for (auto& cell : row) cell.clear();
    Clear(s.SignMixCounts);
    Clear(s.InterruptionCounts);
    Clear(s.XSignCounts);
    Clear(s.TwoSignCounts);
}

// Returns the system to its starting state but assigns neither SystemName nor MatchCount: the load
// needs the name afterwards, and the store below is sized from the count.
void ResetSystem(CurrentSystem& s) {
    s.Forecast.fill(ForecastCode::Triple);
    s.FullColumnCount = 0;
    s.SystemCostText.clear();
    // One match row per match in play: a fixed 13-row store would lose the 14th sign.
    s.SystemColumns.Redim(StoreRows(s), kResetColumns);
    s.SystemColumnCount = s.ReducedColumnCount = s.AcceptedColumnCount = s.RepresentedColumnCount = 0;
    s.GuaranteePoints = 0;
    // Mode 1 means no reduction; the reduction step runs only for modes above 1.
    s.ExpansionMode = 1;
    s.CoveragePercent = 100;
    s.OptimizedReduction = 0;
    s.ColumnDifference = s.ColumnDifferenceOn = s.OrthogonalMode = 0;
    s.ShareCount = 1;
    s.Il9Participation = 1;
    s.Il9OncePerEqualColumns = 1;
    s.Il9ColumnCount = 0;
    // The count in play stays: a count that does not play "il 9" has no options for it, as at a start.
    if (!PlaysIl9(s.MatchCount)) ClearIl9Options(s);
    s.SystemModified = false;
    s.ConditionsModified = 0;
    s.ColumnsGenerated = false;
    s.ColumnsPresent = false;

    EmptyMergedRows(s);

    DiscardDerivedResults(s);

    Clear(s.ConditionTable);
    Clear(s.ConditionActive);
    Clear(s.LinkTable);
    Clear(s.LevelMaxima);
    Clear(s.LevelMinima);
    Clear(s.LevelSumMatrix);
    Clear(s.LevelSumMaxima);
    Clear(s.LevelSumMinima);

    Clear(s.DelayConditionCells);
    Clear(s.DifferentiatedRunCells);
    Clear(s.Sum91Cells);
    s.ExcludedFormulas.clear();
    s.ExcludedFormulaCount = 0;
    Clear(s.TeamPointsMarks);
    Clear(s.TeamPointsAccepted);
    Clear(s.TeamPointsLevels);
    s.TeamPointsColumnCount = 0;
    Clear(s.PairingLimits);
    // Has to follow the Clear above, which would wipe these values. Row 2 gets 7 throughout, while
    // row 4 gets 13 up to g = 9 and 39 from g = 10 to 12.
    for (int g = 1; g <= 12; ++g) {
        s.PairingLimits[2][g] = 7;
        s.PairingLimits[4][g] = g <= 9 ? 13 : 39;
    }
    Clear(s.PairingMembership);
    Clear(s.PairingSumTable);

    Clear(s.LinkOfCondition);
    Clear(s.LinkConditions);
    Clear(s.LinkActive);
    Clear(s.LinkErrorLimits);
    Clear(s.PointFrameOfCondition);
    Clear(s.PointFramePoints);
    Clear(s.PointFrameActive);
    Clear(s.PointFrameLimits);

    // These tables are emptied row by row in place, without the temporary copy of the whole table
    // that Clear builds.
    for (auto& row : s.FilterColumns) row.fill(0);
    for (auto& row : s.FilterColumnPointsAccepted) row.fill(0);
    for (auto& row : s.FilterColumnRunsAccepted) row.fill(0);
    for (auto& row : s.FilterColumnValueLevels) row = {};
    s.FilterColumnCount = 0;
    s.NewFilterColumnCount = 0;
    s.FilterColumnMatches.clear();
    Clear(s.EqualPointsTable1);
    Clear(s.EqualPointsTable2);
    Clear(s.EqualPointsTable3);
    Clear(s.EqualPointsTable4);
    // Comes after the four tables are cleared, since a later clear would undo the maxima it opens.
    OpenUnsetEqualPointsMaxima(s);

    // Lists are numbered from 1, and each keeps one default element while its count is 0.
    for (int q = 1; q <= limits::kQuadroCount; ++q) s.QuadroColumns[q].assign(1, {});
    Clear(s.QuadroColumnCount);
    Clear(s.QuadroActive);
    Clear(s.QuadroLogic);
    for (auto& box : s.QuadroPointsAccepted) for (auto& row : box) row.fill(0);
    Clear(s.QuadroGuessedMin);
    Clear(s.QuadroGuessedMax);
    Clear(s.QuadriToGuessAccepted);

    Clear(s.SignMatrices);
    Clear(s.MatrixRowKinds);
    Clear(s.PersonalFormulaPatterns);
    Clear(s.PersonalFormulaKinds);
    Clear(s.PersonalFormulaLevels);

    Clear(s.PicchettoSumTable);
    Clear(s.PicchettoOrderCells);
    Clear(s.PicchettoDistanceAccepted);
    s.TopFivePlusFiveActive = 0;
    s.TopFivePlusFiveTotalMin = s.TopFivePlusFiveTotalMax = 0;
    Clear(s.TopFivePlusFiveRankMin);
    Clear(s.TopFivePlusFiveRankMax);
    // Set after the clear: with the minima at 0, a maximum left at 0 would narrow each of the ten
    // ranges to the single value 0.
    for (int i = 1; i <= 10; ++i) s.TopFivePlusFiveRankMax[i] = 1000;
    Clear(s.TopFivePlusFiveSelected);
    Clear(s.TopFivePlusFiveRanks);

    Clear(s.FuturoCells1);
    Clear(s.FuturoCells2);
    Clear(s.FuturoCells3);
    Clear(s.FuturoCells4);
    s.FuturoChoice1 = s.FuturoChoice2 = 0;
    for (int k = 1; k <= 5; ++k) s.FuturoTreLists[k].assign(1, {});
    Clear(s.FuturoTreLimits);
    Clear(s.FuturoTreCells);
    Clear(s.FuturoTreMatchFlags);
    Clear(s.FuturoTreOptions);
    s.FuturoTreReserved = 0;
    Clear(s.SectionTable);
    Clear(s.SectionMinima);
    Clear(s.SectionMaxima);
    Clear(s.PositionSumMinima);
    Clear(s.PositionSumMaxima);
    Clear(s.PositionSumValues);
    Clear(s.TripletRankMin);
    Clear(s.TripletRankMax);
    Clear(s.QuadrupletRankMin);
    Clear(s.QuadrupletRankMax);

    Clear(s.FormulaRows);

    s.DialogExchange.clear();
    s.PrintingMarker.clear();
    s.PrintResult = 0;

    // Replaces the 0 set at the start, now that the forecast and the other settings have their
    // reset values.
    s.FullColumnCount = FullColumnCountOf(s);
}

// Empties the columns and their results but keeps the forecast, the conditions and the expansion
// settings, so the same system can be generated again.
void ClearFinalColumns(const ProgramFolders& folders, CurrentSystem& s) {
    s.Il9ColumnCount = 0;
    DiscardDerivedResults(s);
    EmptyMergedRows(s);
    s.SystemColumnCount = 0;
    s.ColumnsUnsaved = false;
    s.AcceptedColumnCount = 0;
    s.ReducedColumnCount = 0;
    s.SystemColumns.Redim(StoreRows(s), kClearedColumns);
    s.ColumnsGenerated = false;
    s.ColumnsPresent = false;
    s.ConditionsModified = 0;
    // The merged count is 0: rows an emptying leaves behind are never read.
    if (paths::IsSafeFileName(s.SystemName)) (void)files::WriteAtomic(SystemPath(folders, s, ".ss2"), "");
}

namespace {

// The text of the column file, built with the save's progress box; nullopt when the user cancelled.
[[nodiscard]] std::optional<std::string> ColumnsText(CurrentSystem& s, SystemRunState& run, const ColumnProgress& progress) {
    // Both flags are set before the first column, so a cancel left over from an earlier run cannot
    // end this one. The callback tests for 0 before it reports each column, and returning false
    // makes the writer give up with no text.
    run.ProgressCancel = -1;
    run.ProgressBusy = -1;
    auto text = ColumnFile::Write(s.SystemColumns, s.SystemColumnCount, s.MatchCount, [&](int32_t column) {
        if (run.ProgressCancel == 0) return false;
        if (progress) progress(column);
        return true;
    });
    run.ProgressBusy = 0;
    return text;
}

// Call only once the write has gone through: with ColumnsUnsaved cleared, a later save rewrites
// the columns only if their file is missing.
void MarkColumnsSaved(CurrentSystem& s, SaveOutcome& outcome) {
    outcome.columnsWritten = true;
    s.ColumnsGenerated = false;
    s.ColumnsUnsaved = false;
}

}  // namespace

// Saving and loading must name the same record, or a load would not find the group an interrupted
// save left behind.
fs::path SystemPairRecord(const ProgramFolders& folders, const std::string& name) {
    return folders.PathOf(std::string(paths::kQmr) + "/" + name + ".commit");
}

namespace {

// Both public overloads end here. A null columns pointer writes the description alone and leaves a
// column file already on disk out of the group.
files::GroupResult WritePair(const ProgramFolders& folders, const std::string& name, std::string_view system, const files::GroupFile* columns,
                             std::string* error, const files::GroupFault& fault) {
    // Every caller names the system, so the name is checked here, where the files are written.
    if (!paths::IsSafeFileName(name) || !paths::IsSafeFileName(name + ".commit")) {
        if (error) *error = "nome di sistema non valido: " + name;
        return files::GroupResult::Failed;
    }
    std::vector<files::GroupFile> pair;
    if (columns) pair.push_back(*columns);
    pair.push_back({folders.PathOf(std::string(paths::kQmr) + "/" + name + ".sse"), system});
    return files::WriteGroupAtomic(pair, SystemPairRecord(folders, name), error, fault);
}

fs::path ColumnFileOf(const ProgramFolders& folders, const std::string& name) { return folders.PathOf(std::string(paths::kQmr) + "/" + name + ".cna"); }

}  // namespace

// Takes the columns as text in memory; null means that only the description is written.
files::GroupResult WriteSystemPair(const ProgramFolders& folders, const std::string& name, std::string_view system, const std::string* columns,
                                   std::string* error, const files::GroupFault& fault) {
    if (!columns) return WritePair(folders, name, system, nullptr, error, fault);
    const files::GroupFile file{ColumnFileOf(folders, name), *columns};
    return WritePair(folders, name, system, &file, error, fault);
}

files::GroupResult WriteSystemPair(const ProgramFolders& folders, const std::string& name, std::string_view system, const fs::path& columnsFile,
                                   std::string* error, const files::GroupFault& fault) {
    // The text stays empty because the content comes from the file named in the third field.
    const files::GroupFile file{ColumnFileOf(folders, name), {}, columnsFile};
    return WritePair(folders, name, system, &file, error, fault);
}

// Writes the column file alone, not the description. The text is complete before the disk is
// touched, so a cancel leaves the earlier file as it was, and the flags change only after a
// successful write.
SaveOutcome SaveFinalColumns(const ProgramFolders& folders, CurrentSystem& s, SystemRunState& run, const ColumnProgress& progress) {
    SaveOutcome outcome;
    if (!paths::IsSafeFileName(s.SystemName)) {
        outcome.result = SaveOutcome::Result::Refused;
        outcome.message = "Nome di sistema non valido: " + s.SystemName;
        return outcome;
    }
    const auto text = ColumnsText(s, run, progress);
    if (!text) {
        outcome.result = SaveOutcome::Result::Cancelled;
        return outcome;
    }
    std::string error;
    if (!files::WriteAtomic(SystemPath(folders, s, ".cna"), *text, &error)) {
        outcome.result = SaveOutcome::Result::Failed;
        outcome.message = "Salvataggio delle colonne non riuscito: " + error;
        return outcome;
    }
    MarkColumnsSaved(s, outcome);
    s.SystemModified = false;
    return outcome;
}

// Refusals come first, then the tidying, then both texts, and the disk write last. A cancel while
// the columns are being built therefore returns with the saved system unchanged.
SaveOutcome SaveSystem(const ProgramFolders& folders, CurrentSystem& s, SystemRunState& run, const ProgramSettings& settings,
                       const ColumnProgress& progress, const files::GroupFault& fault) {
    SaveOutcome outcome;
    if (s.SystemName == "archivio") {
        outcome.result = SaveOutcome::Result::Refused;
        for (auto line : kArchivioRefusal) outcome.message += std::string(line) + "\n";
        // Takes off the newline after the last line, so that two lines A and B give "A\nB".
        outcome.message.pop_back();
        return outcome;
    }
    if (!paths::IsSafeFileName(s.SystemName)) {
        outcome.result = SaveOutcome::Result::Refused;
        outcome.message = "Nome di sistema non valido: " + s.SystemName;
        return outcome;
    }
    // A save a kill interrupted is completed (or its leftovers removed) before this one, so that it
    // can never later roll over what this save writes.
    files::TidyFolder(SystemPath(folders, s, ".sse").parent_path());
    // The description records the setting itself, even when the columns are not rewritten because
    // ColumnsDueOnSave finds their file already up to date.
    const bool saveColumns = settings.SaveColumnsWithSystem == 1;
    const std::string systemText = SystemFile::Write(s, saveColumns);
    std::optional<std::string> columnsText;
    if (ColumnsDueOnSave(folders, s, settings)) {
        columnsText = ColumnsText(s, run, progress);
        if (!columnsText) {
            outcome.result = SaveOutcome::Result::Cancelled;
            return outcome;
        }
    }
    std::string error;
    const auto written = WriteSystemPair(folders, s.SystemName, systemText, columnsText ? &*columnsText : nullptr, &error, fault);
    if (written == files::GroupResult::Failed) {
        outcome.result = SaveOutcome::Result::Failed;
        outcome.message = "Salvataggio del sistema non riuscito: " + error + "\nIl sistema salvato prima e rimasto intatto.";
        return outcome;
    }
    // Reached for a pending group too: its record lets the next load finish the pair, so the
    // columns and the system count as saved although the outcome below reports a failure.
    if (columnsText) MarkColumnsSaved(s, outcome);
    s.SystemModified = false;
    if (written == files::GroupResult::Pending) {
        outcome.result = SaveOutcome::Result::Failed;
        outcome.message = "Salvataggio del sistema non completato: " + error +
                          "\nIl salvataggio sara completato alla prossima apertura del sistema.";
    }
    return outcome;
}

// A guarantee of 0 means none is set and counts as integral. With 14 matches, 14 and 0 give the
// integral colour and 13 the reduced one.
int ReducedCountColour(const CurrentSystem& s) {
    return s.GuaranteePoints == s.MatchCount || s.GuaranteePoints == 0 ? kIntegralCountColour : kReducedCountColour;
}

// Unsaved columns are due whatever their number, even 0. Otherwise the file is written only when
// there are columns and no file for them.
bool ColumnsDueOnSave(const ProgramFolders& folders, const CurrentSystem& s, const ProgramSettings& settings) {
    if (settings.SaveColumnsWithSystem != 1 || s.SystemName == "archivio" || !paths::IsSafeFileName(s.SystemName)) return false;
    if (s.ColumnsUnsaved) return true;
    // With an error code exists() does not throw; a failed check reads as a missing file, so the
    // columns are written again.
    std::error_code ec;
    return s.SystemColumnCount > 0 && !fs::exists(SystemPath(folders, s, ".cna"), ec);
}

// Finds the match count without loading anything into the system: it is the 18th integer of the
// description, so the loop leaves the last value read in place. A file that ends earlier gives
// nullopt.
std::optional<int32_t> ReadSystemHeader(const ProgramFolders& folders, const CurrentSystem& system) {
    if (!paths::IsSafeFileName(system.SystemName)) return std::nullopt;
    auto text = files::ReadText(SystemPath(folders, system, ".sse"), files::ReadBounds::SystemFile);
    if (!text) return std::nullopt;
    text::Reader reader(std::move(*text));
    std::optional<long long> value;
    for (int i = 0; i < 18; ++i) {
        value = reader.Int();
        if (!value) return std::nullopt;
    }
    return SystemFile::LoadedMatchCount(*value);
}

// Needs SystemColumnCount as the description gave it. A count of 0 or less is complete with an
// empty store; an unsafe name or a count above the limit fails without opening the file.
bool LoadFinalColumns(const ProgramFolders& folders, CurrentSystem& s, SystemRunState& run, const ColumnProgress& progress,
                      std::string* problem) {
    run.ProgressCancel = -1;
    run.ProgressBusy = -1;
    bool complete = false;
    if (s.SystemColumnCount <= 0) {
        s.SystemColumns.Redim(StoreRows(s), kResetColumns);
        complete = true;
    } else if (paths::IsSafeFileName(s.SystemName) && s.SystemColumnCount <= SystemFile::kMaxSystemColumns) {
        if (auto bytes = files::ReadBytes(SystemPath(folders, s, ".cna"), files::ReadBounds::ColumnFile, problem)) {
            // Progress is reported before the cancel flag is read, so a cancel made during that
            // report stops the reading at the same column.
            complete = ColumnFile::Read(*bytes, s.SystemColumnCount, StoreRows(s), s.SystemColumns, [&](int32_t column) {
                if (progress) progress(column);
                return run.ProgressCancel != 0;
            });
        }
    }
    // A failed or cancelled read may have filled part of the store, so all of it is dropped. With
    // the count at 0 and ColumnsUnsaved false, ColumnsDueOnSave answers no, and the next save does
    // not put an empty file over the columns on disk.
    if (!complete) {
        DropColumns(s);
        s.ColumnsUnsaved = false;
    }
    run.ProgressBusy = 0;
    s.ColumnsPresent = true;
    return complete;
}

// A mode below 10 is a full load: reset, description, then columns. From 10 up the description is
// read over the current state, the columns in memory are kept and the column file is not read.
LoadOutcome LoadSystem(const ProgramFolders& folders, CurrentSystem& system, SystemRunState& run, const ColumnProgress& progress) {
    LoadOutcome outcome;
    const int mode = run.ExpandFromColumnFile;
    if (!paths::IsSafeFileName(system.SystemName)) {
        outcome.refused = true;
        outcome.message = "Nome di sistema non valido: " + system.SystemName;
        return outcome;
    }
    const int32_t previousCount = system.MatchCount;
    // A save killed after its commit point is completed first: the description and the columns
    // read below are then always those of one save.
    // A record that cannot be completed stays for the next try; the files read are those on disk.
    (void)files::RecoverGroup(SystemPairRecord(folders, system.SystemName));
    std::string problem;
    auto text = files::ReadText(SystemPath(folders, system, ".sse"), files::ReadBounds::SystemFile, &problem);
    // A file that is there but refused is no missing file: the system in memory stays as it was.
    if (!text && !problem.empty()) {
        outcome.refused = true;
        outcome.message = problem;
        return outcome;
    }
    // The file is read into a copy, so that a refused file leaves the system as it was. The columns
    // in memory are not copied where the load replaces them anyway.
    SystemColumnStore columns;
    // A missing description resets the system in every mode, so the columns go in that case too.
    const bool replacesColumns = mode < 10 || !text;
    if (replacesColumns) std::swap(columns, system.SystemColumns);
    CurrentSystem work = system;
    // Given back before the file is parsed: if it is refused, the early return must leave the live
    // system with its columns.
    if (replacesColumns) std::swap(columns, system.SystemColumns);
    if (replacesColumns) ResetSystem(work);
    if (!text) {
        // A missing file is not an error: the system becomes an empty one under the same name and
        // match count.
        system = std::move(work);
        outcome.systemReset = true;
        outcome.reducedCountColour = kIntegralCountColour;
        return outcome;
    }
    const auto read = SystemFile::Read(std::move(*text), work, mode);
    if (read.refused) {
        outcome.refused = true;
        outcome.message = read.message;
        return outcome;
    }
    // An empty file gives no match count of its own, so the earlier one is restored. This comes
    // before the steps below, which all depend on the count.
    if (read.empty) work.MatchCount = previousCount;
    if (!PlaysIl9(work.MatchCount)) ClearIl9Options(work);
    // The column store follows the match count the system was read at.
    if (work.SystemColumns.Rows() != StoreRows(work)) work.SystemColumns.Redim(StoreRows(work), kResetColumns);
    work.FullColumnCount = FullColumnCountOf(work);
    // Up to here only the copy has changed; after this line the load can no longer be refused.
    system = std::move(work);
    outcome.matchCountChanged = system.MatchCount != previousCount;
    outcome.systemReset = mode < 10;
    // A re-worked column system and an empty file keep the colour of the reset: their guarantee is
    // not the one the columns were reduced with.
    if (read.empty) outcome.reducedCountColour = mode < 10 ? kIntegralCountColour : 0;
    else outcome.reducedCountColour = mode == 1 ? kIntegralCountColour : ReducedCountColour(system);
    // Runs on the live system, whose name and column count are now those of the description. If it
    // fails, the description stays loaded with no columns, and the reason goes to columnsProblem
    // when reading the file gave one.
    if (mode < 10) outcome.columnsLoaded = LoadFinalColumns(folders, system, run, progress, &outcome.columnsProblem);
    return outcome;
}

}  // namespace core::CaricaSistema
