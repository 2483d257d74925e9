#pragma once
// Pieces that the condition editors share beside their grids: the progress frame of the
// immediate calculation, its stop button, and the question about a recovery cell without a level.
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace core {
struct Program;
}

namespace ui {

inline constexpr int kEditorBarStart = 30;   // twips of `PictCalcolo` when a run starts
inline constexpr int kEditorBarFull = 2400;

// `FramSviluppo` with the bar `PictCalcolo` on its track `LabelCalcolo`, `LabSegno` and
// `LabSegno9Piu`; hidden.
struct ProgressFrame {
    QFrame* frame = nullptr;
    QWidget* bar = nullptr;
    QLabel* count = nullptr;
};
ProgressFrame BuildProgressFrame(QWidget* parent);
// The bar's width as the running computation reports it (below 0: left as it is).
void SetProgressBar(QWidget* bar, double twips);

// "Ann.Calcolo": stops the running calculation for good; hidden until the window shows it.
QPushButton* BuildStopButton(QWidget* parent, core::Program& program);

// Style 106 "Recupero Senza Livello:": 1 "Sì" (the user picks the level), 2 "No".
int AskMissingLevel(QWidget* owner);

}  // namespace ui
