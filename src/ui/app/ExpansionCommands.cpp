// The engine's headers come before Qt's: Qt defines `slots` as a macro, and the Top 5+5 plan has a
// member of that name.
#include "core/engine/Expansion.h"
#include "ui/app/ExpansionCommands.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>

#include "core/app/Program.h"
#include "ui/app/Avviso.h"
#include "ui/app/QMRPelvano.h"

namespace ui {

void InstallExpansionCommands(QMRPelvano& window, core::Program& program) {
    QMRPelvano* w = &window;
    core::Program* p = &program;
    program.engine.Hooks.ExpansionWorker = [w](core::Program& prog) {
        // The forecast window's panel is not here: a progress box stands in for it, its button
        // being the documented stop button.
        QProgressDialog box(QString(), QStringLiteral(" Interrompi Elaborazione "), 0, 1000, w);
        box.setObjectName(QStringLiteral("ExpansionProgress"));
        box.setWindowTitle(QStringLiteral("Sviluppo"));
        box.setWindowModality(Qt::WindowModal);
        box.setMinimumDuration(0);
        box.setAutoReset(false);
        box.setAutoClose(false);
        QObject::connect(&box, &QProgressDialog::canceled, [&prog] { core::Multiuso::RequestStop(prog); });
        const double full = std::max<int32_t>(1, prog.system.FullColumnCount);
        core::ExpansionRunHooks hooks;
        hooks.Yield = [&box, full](core::Program& run, int64_t examined) {
            box.setLabelText(QStringLiteral("Col. Accettate = %1").arg(run.system.AcceptedColumnCount));
            box.setValue(static_cast<int>(std::min(1000.0, 1000.0 * static_cast<double>(examined) / full)));
            QApplication::processEvents();
        };
        hooks.ShowError = [w](core::Program&, const core::ExpansionErrorBox& error) {
            QStringList lines;
            for (const std::string& line : error.Lines) lines << QString::fromStdString(line.c_str());
            Avviso::Ask(w, 113, lines, QString::fromStdString(error.Caption.c_str()));
        };
        core::RunExpansionWorker(prog, hooks);
    };
    window.setMenuHandler(QMRPelvano::Menu::Condizioni, 3, [w, p] {
        if (p->flags.ExpansionRunning) return;
        core::Multiuso::RunDirectExpansion(*p);
        w->statusPanel(4)->setText(QString::fromStdString(p->engine.Interface.StatusPanel4.c_str()));
    });
}

}  // namespace ui
