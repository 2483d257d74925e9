#pragma once
// The commands of the current system that the main window offers: "Apri" (F3), "Salva",
// "Salva col nome", "Import\Export" and "Imposta sistema" (F11). The main window calls
// InstallSystemCommands once; every command shows its own messages.
#include <QString>

class QWidget;

namespace core { struct Program; }

namespace ui {

class Shell;

// Saves the current system, with the progress box while its columns are written. A refused,
// cancelled or failed save says why (a cancel needs no words) and returns false.
[[nodiscard]] bool SaveCurrentSystem(QWidget* owner, core::Program& program);
// "Imposta sistema": returns the dialog's answer ("Ok" when the expansion is affected).
// Shows the guarantee and currency it applied on the forecast window, reloads the slip
// calibration after a change of print orientation and puts the pointer back on the expansion button.
QString ShowSviluppatore(Shell* window, core::Program& program);
// The main window's "Imposta sistema": the dialog, then the direct run it asks for when immediate
// real calculation is on, with the forecast frozen meanwhile.
void ImpostaSistema(Shell& window, core::Program& program);

// The display of an empty new system beyond the forecast window's own repaint: the conditions list,
// the reduced-columns label back to light red and "Previsione Colonne = 0" in panel 1.
void ShowSystemReset(Shell& window);
// The back colour (0xBBGGRR) of the forecast window's reduced-columns label.
void ShowReducedCountColour(Shell& window, int colour);

void InstallSystemCommands(Shell& window, core::Program& program);

}  // namespace ui
