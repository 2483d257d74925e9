#pragma once
// Wires slip printing to the main window: "Stampa schedine" (F8, toolbar button 17) and "Imposta
// stampante" of the "Stampa" menu.
namespace core { struct Program; }

namespace ui {

class QMRPelvano;
class ImpostaStampa;

// Call after the main window's start-up has read the settings.
void InstallSlipPrinting(QMRPelvano& main, core::Program& program);

// The main window's "Stampa schedine": the shares of the receipt become the system's, the slip
// hand-over file is written, the dialog opens modally (`prepare` may set it up first), and the
// shares are put back afterwards.
void PrintSlipsFromMain(QMRPelvano& main, core::Program& program, void (*prepare)(ImpostaStampa&) = nullptr);

}  // namespace ui
