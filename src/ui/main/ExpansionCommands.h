#pragma once
// "Sviluppo" (F5): the expansion of the current forecast from the main window, shown on the forecast
// window's panel with its stop button, and the run display every run shows on.
namespace core { struct Program; }

namespace ui {
class QMRPelvano;

// Installs the run display and wires Condizioni(3) "Sviluppo" and its toolbar button.
void InstallExpansionCommands(QMRPelvano& window, core::Program& program);

}  // namespace ui
