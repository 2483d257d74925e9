#pragma once
// The pointer while a run holds a window: the hourglass over `area`, and the arrow over the controls
// the run leaves live (its stop button), which a wait pointer over the whole application would cover.
#include <QWidget>
#include <initializer_list>

namespace ui {

inline void ShowWaitPointer(QWidget& area, std::initializer_list<QWidget*> live, bool waiting) {
    if (waiting) area.setCursor(Qt::WaitCursor);
    else area.unsetCursor();
    for (QWidget* control : live) {
        if (waiting) control->setCursor(Qt::ArrowCursor);
        else control->unsetCursor();
    }
}

}  // namespace ui
