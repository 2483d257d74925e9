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
#include <memory>
#include <optional>
#include <string_view>

#include "core/program/Program.h"
#include "platform/Sound.h"
#include "ui/app/Avviso.h"
#include "ui/common/RunReporter.h"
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
    // Each worker's run goes through the run reporter: the panel takes the latest progress when a
    // repaint is due, and the queue comes in by time rather than at every progress point. What else
    // writes on the panel first puts the latest progress there, so the panel ends as if every
    // progress point had been shown.
    struct Paced {
        std::optional<RunReporter> reporter;
        std::optional<core::ExpansionProgress> progress;  // the latest, not yet on the panel
    };
    const auto paced = std::make_shared<Paced>();
    const auto showPending = [w, paced] {
        if (!paced->progress) return;
        if (const QPointer<Pronostico> forecast = w->forecastWindow()) forecast->ShowExpansionProgress(*paced->progress);
        paced->progress.reset();
    };
    display.RunBegins = [paced, p, showPending](std::string_view run) {
        showPending();
        paced->reporter.reset();
        paced->reporter.emplace(QString::fromUtf8(run.data(), static_cast<qsizetype>(run.size())),
                                [p] { return p->flags.StopCalculation > 0; });
    };
    display.RunEnds = [paced, showPending] {
        showPending();
        paced->reporter.reset();
    };
    display.ShowProgress = [paced, showPending](const core::ExpansionProgress& progress) {
        if (!progress.shown) return;
        paced->progress = progress;
        if (!paced->reporter) showPending();
    };
    display.ShowForecastLabel = [w, showPending](int index, const std::string& text) {
        showPending();
        const QPointer<Pronostico> forecast = w->forecastWindow();
        if (forecast && forecast->Labba[index]) forecast->Labba[index]->setText(QString::fromStdString(text));
    };
    // The stop button and every change that stops the run arrive here; the run reads the stop flag
    // right after.
    display.Yield = [paced, showPending] {
        if (!paced->reporter) return QApplication::processEvents();
        (void)paced->reporter->Report(showPending);
    };
    display.Finished = [w, showPending](const core::FinishDisplay& finish) {
        showPending();
        if (const QPointer<Pronostico> forecast = w->forecastWindow()) forecast->ShowFinish(finish);
        else if (QLabel* panel = w->statusPanel(4)) panel->setText(QString::fromStdString(finish.statusText));
    };
    display.HideProgress = [w, showPending] {
        showPending();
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
