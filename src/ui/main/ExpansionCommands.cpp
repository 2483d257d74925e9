// The engine's headers come before Qt's: Qt defines `slots` as a macro, and the Top 5+5 plan has a
// member of that name.
#include "core/engine/Expansion.h"
#include "core/engine/RunEnd.h"
#include "core/runs/Runs.h"
#include "ui/main/ExpansionCommands.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include "core/program/Program.h"
#include "platform/Sound.h"
#include "ui/app/Avviso.h"
#include "ui/forecast/Pronostico.h"
#include "ui/main/QMRPelvano.h"

namespace ui {

void InstallExpansionCommands(QMRPelvano& window, core::Program& program) {
    QMRPelvano* w = &window;
    core::Program* p = &program;
    // The run display: the forecast window's panel when it is open, the status bar and the message box.
    // A run started from any window shows here; core leads it and calls its workers itself.
    core::EngineHooks& display = program.engine.Hooks;
    display.ShowStatus = [w](int panel, const std::string& text) {
        if (QLabel* label = w->statusPanel(panel)) label->setText(QString::fromStdString(text));
    };
    display.ShowRunStart = [w](const core::RunStartDisplay& start) {
        if (const QPointer<Pronostico> forecast = w->forecastWindow()) forecast->ShowRunStart(start);
    };
    display.ShowProgress = [w](const core::ExpansionProgress& progress) {
        if (const QPointer<Pronostico> forecast = w->forecastWindow()) forecast->ShowExpansionProgress(progress);
    };
    display.ShowForecastLabel = [w](int index, const std::string& text) {
        const QPointer<Pronostico> forecast = w->forecastWindow();
        if (forecast && forecast->Labba[index]) forecast->Labba[index]->setText(QString::fromStdString(text));
    };
    // The stop button and every change that stops the run arrive here; the run reads the stop flag
    // right after.
    display.Yield = [] { QApplication::processEvents(); };
    display.Finished = [w](const core::FinishDisplay& finish) {
        if (const QPointer<Pronostico> forecast = w->forecastWindow()) forecast->ShowFinish(finish);
        else if (QLabel* panel = w->statusPanel(4)) panel->setText(QString::fromStdString(finish.statusText));
    };
    display.HideProgress = [w] {
        if (const QPointer<Pronostico> forecast = w->forecastWindow()) {
            forecast->Label1[2]->hide();
            forecast->PictCalcolo->hide();
        }
    };
    display.ShowError = [w](const core::ExpansionErrorBox& error) {
        QStringList lines;
        for (const std::string& line : error.Lines) lines << QString::fromStdString(line);
        Avviso::Ask(w, Avviso::OkWarning, lines, QString::fromStdString(error.Caption));
    };
    // The sound the settings ask for at the end of every run ("Avvisa alla fine del calcolo").
    program.engine.Hooks.PlayNotifySound = [&prog = program]() {
        // A sound that does not play holds nothing up.
        (void)platform::Midi::PlayNotifySound(prog.ProgramFolder, prog.settings.NotifySound);
    };
    window.setMenuHandler(QMRPelvano::Menu::Condizioni, 3, [w, p] {
        if (p->flags.ExpansionRunning) return;
        const QPointer<Pronostico> forecast = w->forecastWindow();
        if (forecast) forecast->SetDirectRun(true);
        const bool reload = core::Multiuso::RunDirectExpansion(*p);
        if (forecast) forecast->SetDirectRun(false);
        if (reload && w->ReloadVideo) w->ReloadVideo();
    });
}

}  // namespace ui
