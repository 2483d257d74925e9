#pragma once
// A notice that comes and goes (an incomplete forecast, a failed download, the merged rows' caption)
// keeps its room in the layout while hidden, so the window never changes size when it shows.
#include <QGridLayout>
#include <QSizePolicy>
#include <initializer_list>
#include <QWidget>

namespace ui {

inline void KeepRoomWhenHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

// Widgets that take turns (the print buttons and the progress that replaces them while a print runs)
// share one place, as large as the largest of them, so the window keeps its size whichever shows. The
// caller shows one at a time; the place goes into the caller's layout.
inline QWidget* OnePlace(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    auto* place = new QWidget(parent);
    auto* cell = new QGridLayout(place);
    cell->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) {
        KeepRoomWhenHidden(w);
        cell->addWidget(w, 0, 0);
    }
    return place;
}

}  // namespace ui
