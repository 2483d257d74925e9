#pragma once
// `FramSviluppo` of the specialised condition editors: the bar `PictCalcolo` and the count
// `LabSegno` that the runners paint while a run started by the window (its ConditionForm) is in
// progress. Installs the engine's progress hook for its lifetime and hands any other window's
// progress on to whoever had it before.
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
    ProgressFrame(core::Program& program, core::ConditionForm form, QWidget* parent);
    ~ProgressFrame() override;

    QLabel* countLabel() const { return LabSegno_; }
    QWidget* bar() const { return PictCalcolo_; }
    // A bar of `barTwips` below 0 stays as it is.
    void showProgress(double barTwips, const QString& count);
    void resetBar();
    // The opening rule of every editor with immediate calculation: shown, and "Sistema" or
    // "Previsioni" with the count; false (and hidden) when forecast mode cannot serve the system.
    bool OpenForImmediateCalculation();
    // The recalculation loop of the window, its own slots prepared and given back around each run.
    void Recalculate(std::function<void()> prepare, std::function<void()> restore);

private:
    core::Program& program_;
    core::ConditionForm form_;
    QWidget* PictCalcolo_ = nullptr;
    QLabel* LabSegno_ = nullptr;
    std::function<void(core::Program&, const core::WindowProgress&)> previous_;
};

}  // namespace ui
