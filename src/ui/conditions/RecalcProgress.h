#pragma once
// The progress frame (`FramSviluppo`: the bar `PictCalcolo` and the count `LabSegno`) of the editors
// that tie conditions together, and their run of the immediate recalculation loop.
#include <QFrame>
#include <functional>

#include "core/engine/Runner.h"

class QLabel;

namespace ui {

class RecalcProgress : public QFrame {
    Q_OBJECT
public:
    // `fullTwips`: the bar's width when the run has examined every column.
    RecalcProgress(core::Program& program, core::ConditionForm form, int fullTwips, QWidget* parent);
    ~RecalcProgress() override;

    QWidget* bar() const { return PictCalcolo_; }
    QLabel* count() const { return LabSegno_; }

    // At load: shown only while immediate calculation is on, and hidden again when forecast mode
    // cannot serve the system's settings; the count of the system or of the forecast.
    void ShowAtLoad();
    // The gate's test: a change recalculates only while the frame is shown.
    bool Gated() const { return !isHidden(); }
    // The loop of the editor recalculation protocol; `prepare` rebuilds what the engine derives
    // from the window's data before every pass; `columnsProduced` is set before an expansion.
    void Run(const std::function<void()>& prepare, bool& columnsProduced);

private:
    core::Program& program_;
    core::ConditionForm form_;
    int fullTwips_;
    QWidget* PictCalcolo_ = nullptr;
    QLabel* LabSegno_ = nullptr;
    std::function<void(core::Program&, const core::WindowProgress&)> previous_;
};

// "OK" (`keep`) and "Annulla" of such an editor: a run in progress stops and is not started again.
void PressCloseButton(core::Program& program, bool keep, bool& confirmed);
// The close of an editor that edits the shared tables in place. Refused while a calculation runs
// (the run stops; the user closes again): false. Otherwise a confirmed close keeps the edits and
// marks the conditions modified when `keep` finds a change; every other close puts the copies back
// with `restore` and drops the columns that the window's own runs made.
bool CloseInPlaceEditor(core::Program& program, bool confirmed, bool columnsProduced, const std::function<bool()>& keep,
                        const std::function<void()>& restore, bool& columnsDiscarded);

}  // namespace ui
