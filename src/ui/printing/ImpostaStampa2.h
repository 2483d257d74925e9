#pragma once
// "Accoppamento Sistema:": the progress of the merge of a system's columns into rows for its slips,
// with the pass ("Fase=") and "Annulla". While it is open the main window's menus, toolbar and the
// forecast window are locked (through `LockMain`); it refuses to close until the merge has ended or
// been cancelled, and whoever ran the merge closes it on every way out.
#include <QDialog>
#include <atomic>
#include <functional>

#include "core/check/MergeRows.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace core { struct Program; }

namespace ui {

class ImpostaStampa2 : public QDialog {
    Q_OBJECT
public:
    ImpostaStampa2(core::Program& program, std::function<void(bool locked)> lockMain, QWidget* parent = nullptr);
    ~ImpostaStampa2() override;

    // The merge's progress, as its run reporter paints it: shows the window, the pass and the row reached.
    void Progress(const core::merge::MergeProgress& progress);
    // Closes the window at the end of the merge, however it ended.
    void Finish();
    const std::atomic<bool>* StopFlag() const { return &stop_; }
    // `Esci_Click` ("Annulla").
    void Esci_Click();

    QProgressBar* ProgrBar;
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* Esci;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    core::Program& program_;
    std::function<void(bool)> lockMain_;
    std::atomic<bool> stop_{false};
    bool finished_ = false;
    bool locked_ = false;
};

}  // namespace ui
