#pragma once
// A notice that comes and goes (an incomplete forecast, a failed download, the merged rows' caption)
// keeps its room in the layout while hidden, so the window never changes size when it shows.
#include <QSizePolicy>
#include <QWidget>

namespace ui {

inline void KeepRoomWhenHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

}  // namespace ui
