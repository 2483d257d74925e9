// The engine's headers come before Qt's: Qt defines `slots` as a macro, and the Top 5+5 plan has a
// member of that name.
#include "core/analysis/ColumnForecast.h"
#include "core/engine/Expansion.h"
#include "core/engine/RunEnd.h"
#include "core/shop/SwiluppoRid.h"
#include "ui/main/ExpansionCommands.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "platform/Sound.h"
#include "ui/app/Avviso.h"
#include "ui/forecast/Pronostico.h"
#include "ui/main/QMRPelvano.h"

namespace ui {

void InstallExpansionCommands(QMRPelvano& window, core::Program& program) {
    QMRPelvano* w = &window;
    core::Program* p = &program;
    program.engine.Hooks.ExpansionWorker = [w, &prog = program]() {
        // The forecast window shows the run; without it the run still yields and ends.
        const QPointer<Pronostico> forecast = w->forecastWindow();
        // The run discards the last run's columns at once: their count leaves the status bar with them.
        if (QLabel* panel = w->statusPanel(4)) panel->setText("Colonne finali = 0");
        core::ExpansionRunHooks hooks;
        hooks.ShowRunStart = [forecast](const core::RunStartDisplay& start) {
            if (forecast) forecast->ShowRunStart(start);
        };
        hooks.ShowProgress = [forecast](const core::ExpansionProgress& progress) {
            if (forecast) forecast->ShowExpansionProgress(progress);
        };
        // The stop button and every change that stops the run arrive here; the walk reads the stop
        // flag right after.
        hooks.Yield = [](int64_t) { QApplication::processEvents(); };
        hooks.Finished = [forecast, w](const core::FinishDisplay& display) {
            if (forecast) forecast->ShowFinish(display);
            else w->statusPanel(4)->setText(QString::fromStdString(display.statusText));
        };
        hooks.ShowError = [w](const core::ExpansionErrorBox& error) {
            QStringList lines;
            for (const std::string& line : error.Lines) lines << QString::fromStdString(line.c_str());
            Avviso::Ask(w, Avviso::OkWarning, lines, QString::fromStdString(error.Caption.c_str()));
        };
        core::RunExpansionWorker({prog, prog.system, prog.systemRun, prog.flags, prog.engine, prog.settings, prog.tables, prog.picchetto},
                                 hooks);
    };
    // The estimate of immediate calculation: panel 1 and the forecast window's "Col. condizionate".
    program.engine.Hooks.ColumnForecast = [w, &prog = program]() {
        const QPointer<Pronostico> forecast = w->forecastWindow();
        core::CalcoloPrevisione::ForecastHooks hooks;
        hooks.ShowStatus = [w](core::Program&, const std::string& text) {
            if (QLabel* panel = w->statusPanel(1)) panel->setText(QString::fromStdString(text));
        };
        hooks.Yield = [](core::Program&) { QApplication::processEvents(); };
        hooks.ShowError = [w](core::Program&, const core::ExpansionErrorBox& error) {
            QStringList lines;
            for (const std::string& line : error.Lines) lines << QString::fromStdString(line);
            Avviso::Ask(w, Avviso::OkWarning, lines, QString::fromStdString(error.Caption));
        };
        hooks.ShowProgress = [forecast](core::Program& p) {
            if (forecast && forecast->Labba[4])
                forecast->Labba[4]->setText(QString::fromStdString(core::text::Str(static_cast<long long>(p.engine.ForecastColumnCount))));
        };
        core::CalcoloPrevisione::EstimateColumns(prog, hooks);
    };
    // The reduction to the guarantee right after the expansion, shown on the same panel.
    program.engine.Hooks.GuaranteeReduction = [w, &prog = program]() {
        const QPointer<Pronostico> forecast = w->forecastWindow();
        core::SwiluppoRid::ReductionDisplayHooks hooks;
        hooks.Progress = [forecast, w](core::Program& p, const core::SwiluppoRid::ReductionProgress& at) {
            const core::ExpansionProgress shown = core::SwiluppoRid::ShowReductionProgress(p, at);
            if (forecast) forecast->ShowExpansionProgress(shown);
            if (at.CountsToo) {
                if (forecast) forecast->Labba[3]->setText(QString::fromStdString(core::text::Str(static_cast<long long>(at.ReducedColumnCount))));
                if (QLabel* panel = w->statusPanel(4))
                    panel->setText(QString::fromStdString("Colonne finali = " + core::text::Str(static_cast<long long>(at.ReducedColumnCount)) +
                                                          " +" + core::text::Str(static_cast<long long>(p.system.Il9ColumnCount))));
            }
        };
        hooks.Yield = [](core::Program&) { QApplication::processEvents(); };
        hooks.Finished = [forecast, w](core::Program&, const core::FinishDisplay& display) {
            if (forecast) {
                forecast->ShowFinish(display);
                forecast->Label1[2]->hide();
                forecast->PictCalcolo->hide();
            } else if (QLabel* panel = w->statusPanel(4)) {
                panel->setText(QString::fromStdString(display.statusText));
            }
        };
        core::SwiluppoRid::RunReduction(prog, hooks);
    };
    // The sound the settings ask for at the end of every run ("Avvisa alla fine del calcolo").
    program.engine.Hooks.PlayNotifySound = [&prog = program]() {
        platform::Midi::PlayNotifySound(prog.ProgramFolder, prog.settings.NotifySound);
    };
    window.setMenuHandler(QMRPelvano::Menu::Condizioni, 3, [w, p] {
        if (p->flags.ExpansionRunning) return;
        const QPointer<Pronostico> forecast = w->forecastWindow();
        if (forecast) forecast->SetDirectRun(true);
        const bool reload = core::Multiuso::RunDirectExpansion(p->engine, p->system, p->flags, p->settings);
        if (forecast) forecast->SetDirectRun(false);
        if (reload && w->ReloadVideo) w->ReloadVideo();
    });
}

}  // namespace ui
