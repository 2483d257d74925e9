#pragma once
// A window's own size rules: a width it holds, a least height, an opening size. Each takes what the
// window's contents need where this platform's fonts need more than the stated figure, and never
// more than the screen offers.
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace ui {

// The room the contents need now: the layout is settled first, so panels just shown or hidden count.
inline QSize ContentsNeed(QWidget* window) {
    if (QLayout* layout = window->layout()) {
        layout->activate();
        return layout->totalMinimumSize();
    }
    return window->minimumSizeHint().expandedTo(QSize(0, 0));
}

// The screen's usable height: a window never opens taller.
inline int ScreenRoomHeight(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() : QWIDGETSIZE_MAX;
}

// The width cannot be dragged: neither wider nor narrower than `px` (or the contents' need).
inline void HoldWidth(QWidget* window, int px) { window->setFixedWidth(std::max(px, ContentsNeed(window).width())); }

// The height cannot be dragged below `px` (or the contents' need).
inline void HoldLeastHeight(QWidget* window, int px) { window->setMinimumHeight(std::max(px, ContentsNeed(window).height())); }

// The window takes `px` in each direction, or what its contents need where that is more, within the screen.
inline void ResizeToStated(QWidget* window, QSize px) {
    const QSize need = ContentsNeed(window);
    window->resize(std::max(px.width(), need.width()), std::min(std::max(px.height(), need.height()), ScreenRoomHeight(window)));
}

}  // namespace ui
