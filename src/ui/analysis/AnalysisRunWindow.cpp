#include "ui/analysis/AnalysisRunWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>


namespace ui {

namespace {
constexpr qint64 kYieldMilliseconds = 25;
}

AnalysisRunWindow::AnalysisRunWindow(core::Program& program, QWidget* parent, ActivationRun::Rule rule) : QDialog(parent), program_(program) {
    RunOnActivation(this, {rule, [this] { return wantsRunOnShow(); }, [this] { return inRun_; }, [this] { runOnShow(); }});
}

void AnalysisRunWindow::yieldToEventsNow(const std::function<void()>& beforeYield) {
    if (!sinceYield_.isValid() || sinceYield_.elapsed() >= kYieldMilliseconds) {
        if (beforeYield) beforeYield();
        QCoreApplication::processEvents();
        sinceYield_.restart();
    }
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
