#pragma once
// What a player sees of a control: the whole of it inside each of its parents, drawn under no sibling
// that comes after it (its own or any parent's), and for a grid every column within its view.
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWidget>

#include "ui/common/Grid.h"

namespace test {

inline bool ShownWhole(const QWidget& control) {
    if (!control.isVisible()) return false;
    QRect place = control.rect();
    for (const QWidget* w = &control; !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        place.translate(w->pos());
        if (!parent->rect().contains(place)) return false;
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i) {
            const auto* over = qobject_cast<const QWidget*>(siblings[i]);
            if (over && over->isVisible() && !over->isWindow() && over->geometry().intersects(place)) return false;
        }
    }
    return true;
}

// The grid shown whole with every column in its view, and its vertical scroll bar whole where it has one.
inline bool EveryColumnInView(const ui::Grid& grid) {
    if (!ShownWhole(grid)) return false;
    if (grid.verticalScrollBar()->isVisible() && !ShownWhole(*grid.verticalScrollBar())) return false;
    const int last = grid.columnCount() - 1;
    return last < 0 || (grid.columnViewportPosition(0) >= 0 && grid.columnViewportPosition(last) + grid.columnWidth(last) <= grid.viewport()->width());
}

}  // namespace test
