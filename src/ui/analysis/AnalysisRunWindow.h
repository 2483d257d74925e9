#pragma once
// The analysis windows that compute at length: each starts its run when it becomes active and has
// no result yet, at its first activation or at every one as its constructor says, and a close or
// Escape during the run stops the run rather than the window (which may then close itself once the
// run has returned).
#include <QDialog>
#include <functional>

#include "ui/common/Activation.h"

namespace platform::printing {
class EasyPrint;
class Printer;
}  // namespace platform::printing

namespace core { struct Program; }

namespace ui {

class AnalysisRunWindow : public QDialog {
    Q_OBJECT
public:
    // Tests replace the printer set-up.
    std::function<void(platform::printing::Printer&)> preparePrinter;

protected:
    // `rule`: which activations may start a run.
    AnalysisRunWindow(core::Program& program, QWidget* parent, ActivationRun::Rule rule);

    // Whether an activation starts a run now, and the run it starts.
    virtual bool wantsRunOnShow() const = 0;
    virtual void runOnShow() = 0;
    // Asks the run in progress to stop at its next yield.
    virtual void stopRun() = 0;

    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    core::Program& program_;
    bool inRun_ = false;  // from the locking of the buttons to the end of the run
};

// The analysis windows that print a snapshot of themselves, shown first in a preview.
class SnapshotRunWindow : public AnalysisRunWindow {
public:
    // Tests replace the preview.
    std::function<void(platform::printing::EasyPrint&)> showPreview;

protected:
    using AnalysisRunWindow::AnalysisRunWindow;
};

}  // namespace ui
