// The expansion worker as the runner calls it: the old columns go, the run is prepared, the fast
// walk runs with the panel refreshed at its rhythm, the kept columns and their statistics go to
// the current system and the run ends; any failure shows its box and leaves no columns.
#include <cerrno>
#include <new>
#include <stdexcept>
#include <system_error>

#include "core/engine/RunErrors.h"
#include "core/app/Files.h"
#include "core/app/ProgramFolders.h"
#include "core/app/ShellTables.h"
#include "core/app/Text.h"
#include "core/engine/Expansion.h"
#include "core/engine/RunEnd.h"
#include "core/engine/Runner.h"
#include "core/engine/StraightReduced.h"
#include "core/system/CaricaSistema.h"
#include "core/system/ColumnFile.h"

namespace core {
namespace {

const ExpansionErrorBox kReworkFileTooLong{
    "Avviso:", {"Il file colonnare e troppo grande:", "un sistema contiene al massimo", "4.782.969 colonne.", "Il file non e stato rielaborato."}};

const ExpansionErrorBox kRankFileError{
    "Errore sul Picchetto:",
    {"Il Picchetto non e stato inserito,", "o e stato inserito male.", "Provare ad inserire il picchetto e il pronostico,",
     "dalla finestra a tendine ''Impostazione generale''"}};

ExpansionErrorBox ErrorBoxFor(int number, const ExpansionWorkerSettings& settings) {
    if (number == 7)
        return {"Errore Memoria Esaurita:",
                {"Memoria Insufficiente, Chiudere", "tutte le applicazioni non necessari.", "Ho togliere qualche doppia al",
                 "sistema che stiamo sviluppando."}};
    if (number == 61) return {"Disco pieno:", {"", "Spazio sul disco esaurito,", "sviluppo interrotto.", ""}};
    return {"Errore Imprevisto:",
            {"Errore  imprevisto  N\xC2\xB0 = " + text::Str(static_cast<long long>(number)), settings.ErrorLine2,
             "con il numero dell'errore e Il nome", "della finestra dove si e verificato grazie."}};
}

// The error number of a failure: 7 memory, 61 a full disk, 53 a missing file, else the number a
// failure carries in its text (5, an invalid call, when it carries none).
int ErrorNumberOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const RunFailure& e) {
        return static_cast<int>(e.error());
    } catch (const std::bad_alloc&) {
        return static_cast<int>(RunError::OutOfMemory);
    } catch (const std::system_error& e) {
        if (e.code() == std::errc::no_space_on_device) return static_cast<int>(RunError::DiskFull);
        if (e.code() == std::errc::no_such_file_or_directory) return static_cast<int>(RunError::FileNotFound);
        return static_cast<int>(RunError::IllegalCall);
    } catch (...) {
        return static_cast<int>(RunError::IllegalCall);
    }
}

void StoreOutcome(CurrentSystem& s, ExpansionOutcome& o) {
    // The walk packs as the store does: the kept columns become the store as they are.
    s.SystemColumnCount = static_cast<int32_t>(o.Kept.size());
    s.SystemColumns = std::move(o.Kept);
    s.SystemColumns.SetRows(s.ExpansionMode > 1 ? 15 : 14);
    s.AcceptedColumnCount = o.AcceptedColumnCount;
    s.ReducedColumnCount = o.ReducedColumnCount;
    s.InterruptionCounts = o.InterruptionCounts;
    s.XSignCounts = o.XSignCounts;
    s.TwoSignCounts = o.TwoSignCounts;
    s.SignMixCounts = o.SignMixCounts;
}

}  // namespace

ExpansionErrorBox RankFileErrorBox() { return kRankFileError; }
ExpansionErrorBox UnexpectedErrorBox(const std::exception_ptr& failure, const ExpansionWorkerSettings& settings) {
    return ErrorBoxFor(ErrorNumberOf(failure), settings);
}

RunStartDisplay RunStartDisplayOf(const CurrentSystem& s, int n) {
    RunStartDisplay d;
    if (s.ExpansionMode < 2) {
        d.guaranteeText = std::to_string(n + 1 - s.ExpansionMode);
        d.reducedCountColour = CaricaSistema::kIntegralCountColour;
    } else {
        d.reducedCountColour = CaricaSistema::kReducedCountColour;
    }
    if (s.ColumnDifference > 0) {
        d.guaranteeText = "0";
        d.reducedCountColour = CaricaSistema::kReducedCountColour;
    }
    return d;
}

void RunExpansionWorker(const ExpansionRunParts& parts) {
    const EngineHooks& hooks = parts.engine.Hooks;
    CurrentSystem& s = parts.system;
    auto& flags = parts.flags;
    const ProgramFolders& folders = parts.folders;
    const int n = std::clamp(static_cast<int>(s.MatchCount), paths::kMinMatchCount, paths::kMaxMatchCount);
    const ExpansionWorkerSettings settings = ExpansionWorkerSettingsFor(n);
    auto showError = [&](const ExpansionErrorBox& box) {
        if (hooks.ShowError) hooks.ShowError(box);
    };
    int64_t examined = 0;
    auto finished = [&](const FinishDisplay& display) {
        if (hooks.Finished) hooks.Finished(display);
    };
    auto endRun = [&] {
        const ExpansionProgress last =
            CondizioniSvil2::ShowExpansionProgress(parts.engine, s, parts.systemRun, flags, static_cast<int32_t>(examined));
        if (hooks.ShowProgress) hooks.ShowProgress(last);
        finished(CondizioniSvil2::FinishExpansion(parts.engine, s, flags, parts.settings, folders));
    };

    CaricaSistema::ClearFinalColumns(folders, s);
    s.FullColumnCount = FullColumnCountOf(s);
    // The columns now come from the run: an estimate made before it is not theirs.
    ForgetColumnForecast(parts.engine);
    try {
        // The rank files first: a picchetto that is not there or cut short ends the run before
        // anything of the system is changed.
        ExpansionEnvironment env;
        const auto dataFolder = folders.PathOf(paths::DataFolderName(n));
        if (ReadExpansionRankFiles(dataFolder, settings, env.Ranks) == RankFileRead::Short) {
            showError(kRankFileError);
            return;
        }
        // The run's own switches and texts.
        if (s.ExpansionMode == 0) s.ExpansionMode = 1;
        s.ColumnsPresent = true;
        s.ColumnsGenerated = true;
        s.SystemDescription = s.ExpansionMode < 2 ? "Sistema Condizionato" : "Sistema Cond. + Rid.";
        if (s.GuaranteePoints > s.MatchCount + 6) s.ColumnDifference = s.GuaranteePoints - (s.MatchCount + 6);
        if (s.ColumnDifference > 0) s.SystemDescription = "Differenza tra Col." + text::Str(static_cast<long long>(s.ColumnDifference));
        flags.StopCalculation = 0;
        env.PicchettoRanks = parts.tables.PicchettoRanks;
        env.SignDelays = parts.tables.SignDelays;
        env.PicchettoTable = parts.picchetto;
        Multiuso::ComputePicchettoDeviation(dataFolder / "ter.ter", parts.picchetto, n, env.Deviation);
        ExpansionInputs in = BuildExpansionInputs(s, env);
        in.UnjudgeableEndsRun = true;
        // A box of more filter columns than its table holds (only a damaged file has one) cannot be
        // tested: the run ends with the error of an index out of its bounds.
        if (!in.Quadro.error.empty()) throw RunFailure(RunError::Subscript);
        if (in.Prep.ActiveLinkCount == 0) {
            s.LinkTotalErrorsMin = s.LinkTotalErrorsMax = s.WrongLinksMin = s.WrongLinksMax = 0;
            s.LinkOfCondition.fill(0);
        }
        if (in.Prep.ActivePointFrameCount == 0) {
            s.WrongPointFramesMin = s.WrongPointFramesMax = 0;
            s.PointFrameOfCondition.fill(0);
        }
        if (hooks.ShowRunStart) hooks.ShowRunStart(RunStartDisplayOf(s, n));
        s.ColumnsUnsaved = true;
        s.SystemModified = true;

        in.FileMode = parts.systemRun.ExpandFromColumnFile == 1;
        if (in.FileMode) {
            if (!paths::IsSafeFileName(s.SystemName)) throw RunFailure(RunError::FileNotFound);
            const auto path = folders.PathOf("qmr/" + s.SystemName + ".cna");
            // The store holds at most kMaxSystemColumns columns: a longer file is refused, never cut.
            const auto read = ColumnFile::ReadForRework(path, in.FileText);
            if (read == ColumnFile::ReworkRead::Missing) throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory));
            if (read == ColumnFile::ReworkRead::TooLong) {
                showError(kReworkFileTooLong);
                flags.StopCalculation = 1;
                return;
            }
        } else if (s.CoveragePercent == 100 && s.ExpansionMode > 1) {
            const auto straight = CondizioniSvil2::ExpandReducedWithoutConditions(parts.engine, s, flags, parts.settings, folders, 0, 0,
                                                                                  CondizioniSvil2::ProgramSchemeLoader(folders));
            if (straight.failed) throw RunFailure(RunError::IllegalCall);
            if (straight.result == 100) {
                finished(straight.display);
                return;
            }
        }

        auto progress = [&](int64_t done, int32_t accepted, int32_t reduced) {
            examined = done;
            s.AcceptedColumnCount = accepted;
            s.ReducedColumnCount = reduced;
            const ExpansionProgress shown =
                CondizioniSvil2::ShowExpansionProgress(parts.engine, s, parts.systemRun, flags, static_cast<int32_t>(done));
            if (hooks.ShowProgress) hooks.ShowProgress(shown);
            if (hooks.Yield) hooks.Yield();
        };
        ExpansionOutcome outcome = FastExpand(in, progress, &flags.StopCalculation);
        examined = outcome.Examined;
        if (outcome.Stopped) {
            flags.StopCalculation = std::max<int32_t>(flags.StopCalculation, 1);
        } else {
            StoreOutcome(s, outcome);
        }
    } catch (...) {
        const int number = ErrorNumberOf(std::current_exception());
        flags.StopCalculation = 1;
        flags.AbortRequest = core::kAbortStop;
        // qmr.qmr is a scratch copy that the program never reads back: one not emptied costs nothing, and
        // the error box below is what the user learns.
        if (!folders.ProgramFolder.empty()) (void)files::WriteAtomic(folders.PathOf("qmr/qmr.qmr"), "");
        showError(ErrorBoxFor(number, settings));
        flags.StopCalculation = 1;
    }
    endRun();
}

}  // namespace core
