#pragma once
// `FramSviluppo` of the condition editors: the bar `PictCalcolo` on its track `LabelCalcolo`, the
// count `LabSegno` and the band `LabSegno9Piu`, which the runners paint while a run started by the
// window (its ConditionForm) is in progress. Installs the engine's progress hook for its lifetime
// and hands any other window's progress on to whoever had it before.
#include <QFrame>
#include <functional>

#include "core/engine/Runner.h"

class QLabel;

namespace core {
struct Program;
struct WindowProgress;
}  // namespace core

namespace ui {

class ProgressFrame : public QFrame {
    Q_OBJECT
public:
    static constexpr int kBarStart = 30;  // twips of the bar when a run starts
    static constexpr int kBarFull = 2400;

    // `fullTwips`: the bar's width when the run has examined every column.
    ProgressFrame(core::Program& program, core::ConditionForm form, QWidget* parent, int fullTwips = kBarFull);
    ~ProgressFrame() override;

    QLabel* countLabel() const { return LabSegno_; }
    QWidget* bar() const { return PictCalcolo_; }
    // A bar of `barTwips` below 0 stays as it is.
    void showProgress(double barTwips, const QString& count);
    void resetBar();
    // A control of the window's own (its stop button) under the bands: the frame grows by its height.
    void addBelow(QWidget* control);
    // The opening rule of every editor with immediate calculation: shown, and "Sistema" or
    // "Previsioni" with the count; false (and hidden) when forecast mode cannot serve the system.
    bool OpenForImmediateCalculation();
    // The recalculation loop of the window, its own slots prepared and given back around each run.
    void Recalculate(std::function<void()> prepare, std::function<void()> restore = {});
    // The same for the editors that edit the shared tables in place: `columnsProduced` is set before
    // an expansion, so that a close without confirmation drops what the runs made.
    void RecalculateInPlace(std::function<void()> prepare, bool& columnsProduced);

private:
    core::Program& program_;
    core::ConditionForm form_;
    int fullTwips_;
    QWidget* PictCalcolo_ = nullptr;
    QLabel* LabSegno_ = nullptr;
    std::function<void(const core::WindowProgress&)> previous_;
};

}  // namespace ui
