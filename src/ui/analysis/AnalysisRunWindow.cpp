#include "ui/analysis/AnalysisRunWindow.h"

#include <QCloseEvent>

namespace ui {

AnalysisRunWindow::AnalysisRunWindow(core::Program& program, QWidget* parent, ActivationRun::Rule rule) : QDialog(parent), program_(program) {
    RunOnActivation(this, {rule, [this] { return wantsRunOnShow(); }, [this] { return inRun_; }, [this] { runOnShow(); }});
}

void AnalysisRunWindow::closeEvent(QCloseEvent* event) {
    if (inRun_) {
        stopRun();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void AnalysisRunWindow::reject() {
    if (inRun_) {
        stopRun();
        return;
    }
    QDialog::reject();
}

}  // namespace ui
