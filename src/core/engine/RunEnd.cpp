/*
 * Turns an expansion's counters into the texts and bar widths that the windows show, while the run
 * goes on and when it ends. ProgressTargetOf maps the active form code to the windows to refresh
 * and their bar scale; both progress functions build on it and pass each window's part to a hook
 * when one is set. FinishExpansion either wipes the counts and the column store after a stop or
 * derives the final texts and the cost. Besides the returned structs, the status, eliminated count
 * and bar visibility also go into the engine's interface state.
 */
#include "core/engine/RunEnd.h"

#include "core/app/CostText.h"
#include "core/app/Files.h"
#include "core/app/ProgramFolders.h"
#include "core/app/Settings.h"
#include "core/app/Text.h"
#include "core/system/CaricaSistema.h"
#include "core/system/CurrentSystem.h"
#include "core/system/Il9Options.h"

namespace core {
namespace {
std::string Signed(long long value) { return text::Str(value); }

// Does nothing when no hook is installed; otherwise calls it once per filled entry, in window
// order, so entries past windowCount never reach it.
void NotifyWindows(const EngineState& engine, const ExpansionProgress& p) {
    const auto& hook = engine.Hooks.ConditionWindowProgress;
    if (!hook) return;
    for (int i = 0; i < p.windowCount; ++i) hook(p.windows[static_cast<std::size_t>(i)]);
}
}  // namespace

ProgressTarget ProgressTargetOf(int code) {
    using F = ConditionForm;
    ProgressTarget t;
    auto one = [&t](F form, double factor) {
        t.windows[0] = {form, factor};
        t.windowCount = 1;
    };
    // Both windows get the same factor and so the same bar width; code 25 refreshes FuturoTre2
    // first, then FuturoTre.
    auto two = [&t](F form, F then, double factor) {
        t.windows = {{{form, factor}, {then, factor}}};
        t.windowCount = 2;
    };
    switch (code) {
        case 0: one(F::Pronostico, 4); break;
        case 6: one(F::CondizRitardi, 1.9); break;
        case 13: one(F::Matrici, 2.27); break;
        case 15: one(F::Links, 1.78); break;
        case 16: one(F::LinksPunti, 1.78); break;
        case 17: one(F::ColonneOr, 1.9); break;
        case 20: one(F::InsCondizione, 2.27); break;
        case 21: one(F::MatriciDue, 2.27); break;
        case 22: one(F::ColonneFiltro, 2.15); break;
        case 25: two(F::FuturoTre2, F::FuturoTre, 2.4); break;
        case 26: two(F::FuturoTre3, F::FuturoTre, 2.4); break;
        case 27: two(F::ColonneFiltroUguali, F::ColonneFiltro, 2.15); break;
        default:
            // The remaining codes are cast straight to ConditionForm, so the enum's values must
            // stay equal to the form codes. Code 5 gives form 5 with factor 2.4; code 31 or a
            // negative code leaves windowCount at 0.
            if (code >= 1 && code <= 30) one(static_cast<F>(code), 2.4);
            break;
    }
    return t;
}

namespace CondizioniSvil2 {

// Both branches share the same total and kept count; only the destination differs: code 0 fills
// the forecast fields, other codes fill the windows array. An unknown code still gets the
// eliminated text, with no window entries.
ExpansionProgress ShowExpansionProgress(EngineState& engine, const CurrentSystem& s, const SystemRunState& systemRun,
                                        const CalculationFlags& flags, int32_t examined) {
    ExpansionProgress p;
    if (examined < 1) return p;
    p.shown = true;
    // The full size of the walk is the row count when the columns come from a file, otherwise the
    // full column count; the bar is measured against it.
    const long long total = systemRun.ExpandFromColumnFile == 1 ? systemRun.ColumnFileRowCount : s.FullColumnCount;
    const int32_t reduced = s.ReducedColumnCount;
    // Once a reduction has produced columns, its count replaces the accepted count in the window
    // text and in the eliminated figure.
    const int32_t kept = reduced > 0 ? reduced : s.AcceptedColumnCount;
    // A total of 0 cannot scale a bar: the bars are left as they are, the counts still show.
    auto width = [&](double factor) {
        // The arithmetic runs in double, so the division keeps its fraction: 500 of 2000 columns
        // at factor 2.27 give 567.5 twips.
        return total > 0 ? static_cast<float>(static_cast<double>(examined) * factor / static_cast<double>(total) * 1000.0) : 0.0f;
    };
    const int code = flags.ActiveConditionForm;
    const ProgressTarget target = ProgressTargetOf(code);
    if (code == 0) {
        p.forecastBar = total > 0;
        p.forecastBarWidth = width(target.windows[0].factor);
        p.acceptedText = Signed(s.AcceptedColumnCount);
        p.reducedText = Signed(reduced);
        engine.Interface.ProgressVisible = true;
    } else {
        for (int i = 0; i < target.windowCount; ++i)
            p.windows[static_cast<std::size_t>(i)] = {target.windows[static_cast<std::size_t>(i)].form,
                                                      width(target.windows[static_cast<std::size_t>(i)].factor), total > 0,
                                                      "Sistema" + Signed(kept)};
        p.windowCount = target.windowCount;
    }
    // Widened before subtracting. With 1000 examined and 300 accepted it shows 700; if those are
    // reduced to 40, it shows 960.
    p.eliminatedText = Signed(static_cast<long long>(examined) - kept);
    engine.Interface.EliminatedColumnsText = p.eliminatedText;
    NotifyWindows(engine, p);
    return p;
}

// The represented count and factor start at zero and change only when there is a reduction. The
// stop branch returns early, so nothing below it can price or report columns that were discarded.
FinishDisplay FinishExpansion(EngineState& engine, CurrentSystem& s, const CalculationFlags& flags, const ProgramSettings& settings,
                              const ProgramFolders& folders) {
    FinishDisplay d;
    s.RepresentedColumnCount = 0;
    d.representedText = "0";
    d.factorText = "0";
    if (flags.StopCalculation == 1) {
        d.stopped = true;
        // With the columns dropped there is nothing left to save, so the unsaved mark goes
        // together with the counts.
        s.ColumnsUnsaved = false;
        s.AcceptedColumnCount = 0;
        s.ReducedColumnCount = 0;
        s.SystemColumnCount = 0;
        s.SystemColumns.Redim(s.MatchCount, 100);
        // The statistics the stopped walk gathered belong to columns that are gone.
        CaricaSistema::DiscardDerivedResults(s);
        // qmr.qmr is a scratch copy that the program never reads back: one not emptied costs nothing.
        if (!folders.ProgramFolder.empty()) (void)files::WriteAtomic(folders.PathOf("qmr/qmr.qmr"), "");
        d.eliminatedText = d.acceptedText = d.reducedText = "0";
        d.statusText = "Colonne finali = 0";
        d.costText = Signed(0);
        engine.Interface.EliminatedColumnsText = d.eliminatedText;
        engine.Interface.StatusPanel4 = d.statusText;
        return d;
    }
    d.acceptedText = Signed(s.AcceptedColumnCount);
    d.reducedText = Signed(s.ReducedColumnCount);
    // A reduction of 0 means none was made, and the accepted columns are then the final ones.
    const int32_t finalCount = s.ReducedColumnCount > 0 ? s.ReducedColumnCount : s.AcceptedColumnCount;
    d.statusText = "Colonne finali = " + Signed(finalCount);
    if (PlaysIl9(s.MatchCount)) d.statusText += " +" + Signed(s.Il9ColumnCount);
    // Without a reduction the cost rests on SystemColumnCount. With 300 accepted and 40 reduced,
    // the represented count is 300, the status says 40 and the cost is that of 40 columns.
    long long costed = s.SystemColumnCount;
    if (s.ReducedColumnCount > 0) {
        s.RepresentedColumnCount = s.AcceptedColumnCount;
        d.representedText = Signed(s.RepresentedColumnCount);
        d.factorText = Avvio::ReductionFactorText(s.RepresentedColumnCount, s.ReducedColumnCount);
        costed = s.ReducedColumnCount;
    }
    s.SystemCostText = Midi::FormatCost(costed, settings.ColumnPrice);
    d.costText = s.SystemCostText;
    engine.Interface.StatusPanel4 = d.statusText;
    return d;
}

}  // namespace CondizioniSvil2

namespace CalcoloPrevisione {

ExpansionProgress ShowForecastProgress(const EngineState& engine, const CalculationFlags& flags) {
    ExpansionProgress p;
    const int code = flags.ActiveConditionForm;
    // Code 0 must leave here, because ProgressTargetOf would return the forecast form for it and
    // the hook would be called.
    if (code < 1 || code > 30) return p;  // the forecast window or the main window
    const ProgressTarget target = ProgressTargetOf(code);
    p.shown = true;
    // The width is fixed at 2400 twips whatever the target's factor, since the estimate is
    // complete; only the form is taken from the target. Code 22, with factor 2.15, also gets 2400.
    for (int i = 0; i < target.windowCount; ++i)
        p.windows[static_cast<std::size_t>(i)] = {target.windows[static_cast<std::size_t>(i)].form, 2400.0f, true,
                                                  "Previsione" + Signed(engine.ForecastColumnCount)};
    p.windowCount = target.windowCount;
    NotifyWindows(engine, p);
    return p;
}

}  // namespace CalcoloPrevisione
}  // namespace core
