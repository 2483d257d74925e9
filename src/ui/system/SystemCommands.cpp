/*
 * Runs the current system's menu commands and carries their results to the labels, status panels
 * and conditions list. InstallSystemCommands binds the menu items to handlers that share one Shell
 * and one Program. A handler runs a dialog or a save to its end, then updates the windows, and the
 * forecast window may be absent throughout. Order matters: the progress box is gone before a
 * save's message appears, and the settings dialog's answer is in the engine before a recalculation
 * is considered.
 */
#include "ui/system/SystemCommands.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>

#include "core/program/Program.h"
#include "core/app/SlipCalibration.h"
#include "core/engine/Runner.h"
#include "core/runs/Runs.h"
#include "core/forecast/PicchettoLoader.h"
#include "core/system/CaricaSistema.h"
#include "core/system/ForecastDisplay.h"
#include "ui/app/Avviso.h"
#include "ui/app/GestioneSalva.h"
#include "ui/app/Shell.h"
#include "ui/check/Quote.h"
#include "ui/forecast/Allarme.h"
#include "ui/system/FineApri.h"
#include "ui/system/GestioneSistemi.h"
#include "ui/system/Importa.h"
#include "ui/system/Sviluppatore.h"
#include "ui/forecast/Pronostico.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"

namespace ui {
namespace {

// While columns are written the menus, the toolbar and the child windows are disabled; the
// progress box stays usable. Everything is enabled again however the save ends.
class InterfaceLock {
public:
    // Collects the menu bar, the central widget and the toolbars at any depth below the main
    // window. With a null owner, or one whose top-level window is no QMainWindow, the list stays
    // empty and nothing is disabled.
    explicit InterfaceLock(QWidget* owner) {
        auto* main = owner ? qobject_cast<QMainWindow*>(owner->window()) : nullptr;
        if (!main) return;
        locked_.push_back(main->menuBar());
        locked_.push_back(main->centralWidget());
        for (auto* bar : main->findChildren<QToolBar*>()) locked_.push_back(bar);
        for (auto* w : locked_)
            if (w) w->setEnabled(false);
    }
    ~InterfaceLock() {
        for (auto* w : locked_)
            if (w) w->setEnabled(true);
    }

private:
    std::vector<QWidget*> locked_;
};

// Keeps the first four lines: a message of six loses its last two, and an empty one gives a single
// empty line.
QStringList Lines(const std::string& message) {
    QStringList lines = QString::fromStdString(message).split('\n');
    while (lines.size() > 4) lines.removeLast();
    return lines;
}

}  // namespace

bool SaveCurrentSystem(QWidget* owner, core::Program& program) {
    std::unique_ptr<FineApri> box;
    std::unique_ptr<InterfaceLock> lock;
    // When no columns are due, box and lock stay null and the save runs without a progress box or
    // disabled menus.
    if (core::CaricaSistema::ColumnsDueOnSave(program, program.system, program.settings)) {
        UnloadQuote();
        lock = std::make_unique<InterfaceLock>(owner);
        box = std::make_unique<FineApri>(program, owner);
        box->showForSave();
    }
    // The box's "Annulla" lowers ProgressCancel while the columns are written, which the save reads
    // after each yield.
    const auto& run = program.systemRun;
    // The lambda holds run by reference, so each call sees the values of that moment; it turns
    // false once ProgressBusy leaves -1 or ProgressCancel leaves 0.
    RunReporter reporter(QStringLiteral("SaveCurrentSystem"), [&run] { return run.ProgressBusy == -1 && run.ProgressCancel == 0; });
    const auto outcome = core::CaricaSistema::SaveSystem(program, program.system, program.systemRun, program.settings, [&](int32_t column) {
        (void)reporter.Report([&] {
            if (box) box->showColumn(column);
        });
    });
    // Both are dropped before the switch so that its messages open on an enabled interface with no
    // progress box; left alone they would live until the return.
    box.reset();
    lock.reset();
    using Result = core::CaricaSistema::SaveOutcome::Result;
    switch (outcome.result) {
    case Result::Saved: return true;
    case Result::Cancelled: return false;
    case Result::Refused: Avviso::Ask(owner, Avviso::OkWarning, Lines(outcome.message), QString("Avviso:")); return false;
    case Result::Failed:
        Avviso::Ask(owner, Avviso::OkWarning, {"", "Il sistema non è stato salvato:", QString::fromStdString(outcome.message)}, QString("Avviso:"));
        return false;
    }
    return false;
}

// The label takes its colour as a style sheet: name() writes #rrggbb, so 0x0080FF becomes #ff8000.
// Without a forecast window nothing happens.
void ShowReducedCountColour(Shell& window, int colour) {
    if (Pronostico* forecast = window.forecastWindow())
        forecast->Labba[3]->setStyleSheet(QString("background-color: %1;").arg(FromColour24(colour).name()));
}

void ShowSystemReset(Shell& window) {
    window.RefreshConditionsGrid();
    ShowReducedCountColour(window, core::CaricaSistema::kIntegralCountColour);
    if (QLabel* panel = window.statusPanel(1)) panel->setText("Previsione Colonne = 0");
}

QString ShowSviluppatore(Shell* window, core::Program& program) {
    core::Sviluppatore::Applied applied;
    QString pending;
    {
        std::function<void(bool)> picchettoItem;
        if (window) picchettoItem = [window](bool on) { window->setMenuAllowed(Shell::Menu::Condizioni, 4, on); };
        Sviluppatore dialog(program, window, picchettoItem);
        dialog.exec();
        // applied() returns a reference into the dialog, so the outcome is copied before the block
        // ends and destroys it.
        applied = dialog.applied();
        pending = dialog.pendingName();
    }
    // Slips print at the calibrated places of the orientation now chosen.
    if (applied.OrientationChanged) core::Settings::TaratStampa(program, program.settings, program.calibration);
    // Without columns there is nothing the conditions were modified against: the conditions
    // list's mark goes with them.
    if (applied.ColumnsDiscarded && program.engine.Hooks.InterfaceChanged) program.engine.Hooks.InterfaceChanged();
    Pronostico* forecast = window ? window->forecastWindow() : nullptr;
    if (forecast) {
        if (!applied.GuaranteeLabel.empty()) forecast->ShowGuarantee(QString::fromStdString(applied.GuaranteeLabel));
        if (applied.CurrencyChanged) forecast->ShowCurrency();
        if (applied.ColumnsDiscarded) forecast->ShowClearedCounts();
    } else if (window && applied.ColumnsDiscarded) {
        // With no forecast window to show the cleared counts, only this panel is reset.
        if (QLabel* panel = window->statusPanel(4)) panel->setText("Colonne finali = 0");
    }
    Allarme::MoveCursorToStatButton(forecast);
    return pending;
}

void ImpostaSistema(Shell& window, core::Program& program) {
    program.engine.PendingName = ShowSviluppatore(&window, program).toStdString();
    program.flags.ActiveConditionForm = 0;
    // QPointer turns null if the forecast window is destroyed during the run or the reload, so the
    // unfreezing below is then skipped instead of touching a deleted widget.
    const QPointer<Pronostico> forecast = window.forecastWindow();
    if (forecast) forecast->FreezeForecast(true);
    // With immediate real calculation on, changed settings are expanded at once.
    if (core::Multiuso::RunAfterSettingsChanged(program) && window.ReloadVideo) window.ReloadVideo();
    if (forecast) forecast->FreezeForecast(false);
}

// The handlers keep plain pointers to both arguments, so window and program must outlive the
// installed commands.
void InstallSystemCommands(Shell& window, core::Program& program) {
    using Menu = Shell::Menu;
    Shell* w = &window;
    core::Program* p = &program;
    window.setMenuHandler(Menu::MenuFile, 2, [w, p] {
        if (w->SalvareIlFile() == 1) return;
        // Noted before the dialog, since a load may change the count: 13 before and 14 after, with
        // no forecast window open, makes the picchetto be read below; 13 and 13 does not.
        const int matchCount = p->system.MatchCount;
        {
            GestioneSistemi dialog(*p, w);
            dialog.CapitoloNome = [w] { w->CapitoloNome(); };
            dialog.ShowReworkMode = [w](bool rework) {
                if (Pronostico* forecast = w->forecastWindow()) forecast->ShowReworkMode(rework);
            };
            dialog.ShowLoadDisplay = [w](const core::CaricaSistema::LoadOutcome& outcome) {
                // ShowSystemReset refreshes the conditions grid itself, hence the else. It also
                // sets the label's colour, so a colour in the outcome must come afterwards to
                // replace it; 0 means none to set.
                if (outcome.systemReset) ShowSystemReset(*w);
                else w->RefreshConditionsGrid();
                if (outcome.reducedCountColour) ShowReducedCountColour(*w, outcome.reducedCountColour);
            };
            dialog.exec();
        }
        Allarme::MoveCursorToStatButton(w->forecastWindow());
        // A system saved at another match count brings the program to that count and its picchetto.
        // The forecast window's switch to the count has loaded it already; reading it a second time
        // would only overwrite what that switch read.
        if (!w->forecastWindow() && p->system.MatchCount != matchCount) {
            std::string problem;
            core::CaricaSistema::LoadPicchetto(*p, p->system, p->picchetto, &problem);
            ReportRefusedFile(w, problem);
        }
        if (QLabel* panel = w->statusPanel(4)) panel->setText(QString::fromStdString(core::Avvio::FinalColumnsText(p->system)));
    });
    // A failed save has been told, and the command ends there.
    window.setMenuHandler(Menu::MenuFile, 3, [w, p] { (void)SaveCurrentSystem(w, *p); });
    window.setMenuHandler(Menu::MenuFile, 4, [w, p] {
        GestioneSalva dialog(QString::fromStdString(p->system.SystemName), w);
        KeepPlace(&dialog, *p, "GestioneSalva");
        dialog.exec();
        // The result of exec() is not looked at: the name the dialog holds is passed on however it
        // was closed.
        w->saveUnderAnotherName(dialog.pendingName());
    });
    auto copy = [w, p] {
        Importa dialog(*p, w);
        dialog.exec();
    };
    window.setMenuHandler(Menu::MenuFile, 5, copy);
    window.setMenuHandler(Menu::MenuStampa, 6, copy);
    window.setMenuHandler(Menu::Condizioni, 1, [w, p] { ImpostaSistema(*w, *p); });
}

}  // namespace ui
