// The reduction step of a run over the current system: progress on the window that started the
// run, the reduced system in place of the expanded columns, and the final counts, factor and cost.
#include <new>

#include "core/app/CostText.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/engine/RunEnd.h"
#include "core/system/CaricaSistema.h"
#include "core/shop/SwiluppoRid.h"

namespace core::SwiluppoRid {
namespace {

std::string Signed(long long value) { return text::Str(value); }

}  // namespace

// Turns the counts of a running walk into what the starting window shows. The result stays not
// shown while nothing is accepted or covered, which also keeps the width from dividing by zero.
ExpansionProgress ShowReductionProgress(Program& program, const ReductionProgress& at) {
    ExpansionProgress p;
    const CurrentSystem& s = program.system;
    const int32_t accepted = s.AcceptedColumnCount;
    if (accepted < 1 || at.CoveredCount < 1) return p;
    p.shown = true;
    const int code = program.flags.ActiveConditionForm;
    const ProgressTarget target = ProgressTargetOf(code);
    // The covered share of the accepted columns, scaled by 1000 and the window's factor: 250 of
    // 1000 with factor 4 gives 1000.
    auto width = [&](double factor) {
        return static_cast<float>(static_cast<double>(at.CoveredCount) * factor / static_cast<double>(accepted) * 1000.0);
    };
    if (code == 0) {
        p.forecastBar = true;
        p.forecastBarWidth = width(4);
        p.acceptedText = Signed(accepted);
        p.reducedText = Signed(at.ReducedColumnCount);
        program.engine.Interface.ProgressVisible = true;
    } else {
        // The sign-figure editor names the reduced count only once there is one.
        const bool reducedShown = code == static_cast<int>(ConditionForm::CondizioneSDT)
                                      ? at.ReducedColumnCount > 0
                                      : s.ExpansionMode > 1 || s.ColumnDifference > 0;
        const std::string count = "Sistema" + Signed(reducedShown ? at.ReducedColumnCount : accepted);
        for (int i = 0; i < target.windowCount; ++i) {
            const auto& w = target.windows[static_cast<std::size_t>(i)];
            p.windows[static_cast<std::size_t>(i)] = {w.form, width(w.factor), true, count};
        }
        p.windowCount = target.windowCount;
    }
    // Columns covered less the columns kept to cover them: 900 covered by 60 gives 840. The
    // subtraction is done in 64 bits.
    p.eliminatedText = Signed(static_cast<long long>(at.CoveredCount) - (at.ReducedColumnCount != 0 ? at.ReducedColumnCount : accepted));
    program.engine.Interface.EliminatedColumnsText = p.eliminatedText;
    // Only an editor that is open draws: the hook reaches the windows that installed it.
    if (const auto& hook = program.engine.Hooks.ConditionWindowProgress)
        for (int i = 0; i < p.windowCount; ++i) hook(p.windows[static_cast<std::size_t>(i)]);
    return p;
}

// Copies the expanded columns, runs one of the two walks on them and puts the chosen columns back
// only after a complete run. The display hooks may be empty; Finished is called after a stop as
// well, with texts that describe the system as it was before.
FinishDisplay RunReduction(Program& program, const ReductionDisplayHooks& display) {
    CurrentSystem& s = program.system;
    auto& flags = program.flags;
    // Cleared before the walk, because a stop left from an earlier run would end this one at its
    // first check.
    flags.StopCalculation = 0;
    const int n = s.MatchCount;

    ReductionSettings settings;
    settings.MatchCount = n;
    settings.ExpansionMode = s.ExpansionMode;
    settings.CoveragePercent = s.CoveragePercent;
    settings.CollectStatistics = program.settings.ShowPicchettoMode == 1;
    ReductionHooks hooks;
    // The walk gets the address, not the value, so a stop set while it yields is seen at its next
    // check.
    hooks.Stop = &flags.StopCalculation;
    hooks.Progress = [&](const ReductionProgress& at) {
        if (display.Progress) display.Progress(program, at);
    };
    hooks.Yield = [&] {
        if (display.Yield) display.Yield(program);
    };

    ReductionResult result;
    bool failed = false;
    const int32_t expanded = s.SystemColumnCount;
    if (expanded > 0) {
        try {
            // The walks work on their own copy: a stop or a failure leaves the store as it was.
            std::vector<uint32_t> columns;
            columns.reserve(static_cast<std::size_t>(expanded));
            // Keeps the two bits of each match in play and drops anything above them; for 13
            // matches the mask covers the lowest 26 bits.
            const uint32_t inPlay = (1u << (2 * n)) - 1u;
            for (int32_t c = 1; c <= expanded; ++c) columns.push_back(s.SystemColumns.Packed(static_cast<std::size_t>(c)) & inPlay);
            result = s.OptimizedReduction != 0 ? ReduceOptimised(columns, settings, hooks) : ReduceInBatches(columns, settings, hooks);
        } catch (const std::bad_alloc&) {
            failed = true;
        }
    }
    // Running out of memory is treated like a stop: the store stays, and the flag is raised so
    // that the caller sees an unfinished run.
    const bool stopped = failed || result.Stopped || flags.StopCalculation > 0;
    if (failed) flags.StopCalculation = 1;

    FinishDisplay d;
    d.acceptedText = Signed(s.AcceptedColumnCount);
    d.representedText = Signed(s.RepresentedColumnCount);
    d.factorText = "0";
    if (expanded > 0 && !stopped) {
        // Comes before the new counts are stored, so that whatever it clears cannot take them
        // along.
        CaricaSistema::DiscardDerivedResults(s);
        s.InterruptionCounts = result.Statistics.InterruptionCounts;
        s.XSignCounts = result.Statistics.XSignCounts;
        s.TwoSignCounts = result.Statistics.TwoSignCounts;
        s.SignMixCounts = result.Statistics.SignMixCounts;
        const auto reduced = static_cast<int32_t>(result.Chosen.size());
        // The store is emptied first, since Append adds behind what is there.
        s.SystemColumns.Redim(15, 0);
        for (uint32_t c : result.Chosen) s.SystemColumns.Append(c);
        s.SystemColumnCount = reduced;
        s.ReducedColumnCount = reduced;
        // The expanded columns that the chosen ones stand for; with coverage below 100 percent
        // this can be less than the number expanded.
        s.RepresentedColumnCount = result.CoveredCount;
        d.representedText = Signed(s.RepresentedColumnCount);
        // Without a reduced column there is nothing to divide by, and the factor text stays "0".
        if (reduced > 0)
            d.factorText = CondizioniSvil2::ReductionFactorText(s.RepresentedColumnCount, reduced);
    } else if (expanded == 0) {
        // An empty system has no signs to count, so figures from an earlier one must not remain.
        // After a stop they are left alone, as the columns are.
        s.InterruptionCounts = {};
        s.XSignCounts = {};
        s.TwoSignCounts = {};
        s.SignMixCounts = {};
    }
    // The status and the cost follow the reduced count only when a finished run has one; otherwise
    // the status names the accepted columns and the cost is that of the columns in the store.
    if (!stopped && s.ReducedColumnCount > 0) {
        d.reducedText = Signed(s.ReducedColumnCount);
        d.statusText = "Colonne finali = " + Signed(s.ReducedColumnCount) + " +" + Signed(s.Il9ColumnCount);
        s.SystemCostText = Midi::FormatCost(s.ReducedColumnCount, program.settings.ColumnPrice);
    } else {
        d.reducedText = Signed(stopped ? 0 : s.ReducedColumnCount);
        d.statusText = "Colonne finali = " + Signed(s.AcceptedColumnCount) + " +" + Signed(s.Il9ColumnCount);
        s.SystemCostText = Midi::FormatCost(s.SystemColumnCount, program.settings.ColumnPrice);
    }
    d.costText = s.SystemCostText;
    // A last report with the final counts, left out after a stop because the partial figures were
    // not adopted.
    if (display.Progress && !stopped) display.Progress(program, {result.CoveredCount, s.ReducedColumnCount, false});
    program.engine.Interface.StatusPanel4 = d.statusText;
    program.engine.Interface.ProgressVisible = false;
    if (display.Finished) display.Finished(program, d);
    return d;
}

}  // namespace core::SwiluppoRid
