#include "ui/analysis/AnalysisRunWindow.h"

#include <QCloseEvent>

#include "ui/common/FirstShow.h"

namespace ui {

AnalysisRunWindow::AnalysisRunWindow(core::Program& program, QWidget* parent) : QDialog(parent), program_(program) {}

void AnalysisRunWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    StartOnFirstShow(this, shownOnce_, [this] { return wantsRunOnShow(); }, [this] { runOnShow(); });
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
