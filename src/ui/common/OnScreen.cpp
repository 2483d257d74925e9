#include "ui/common/OnScreen.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include "ui/common/AppFilter.h"

namespace ui {

QPoint PlaceOnScreen(const QRect& frame, const QRect& screen) {
    QPoint at = frame.topLeft();
    at.setX(std::max(screen.left(), std::min(at.x(), screen.right() - frame.width() + 1)));
    at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() - frame.height() + 1)));
    return at;
}

void MoveOnScreen(QWidget* window) {
    if (!window || !window->isWindow() || !window->isVisible() || window->isMinimized() || window->isMaximized() || window->isFullScreen()) return;
    const QScreen* screen = window->screen();
    if (!screen) return;
    const QRect frame = window->frameGeometry();
    const QPoint at = PlaceOnScreen(frame, screen->availableGeometry());
    // The frame's corner moves; the window's own place is the same distance inside it.
    if (at != frame.topLeft()) window->move(window->pos() + (at - frame.topLeft()));
}

namespace {

// A window the user places and sizes: not a menu, a tip or a splash.
bool PlacedByUser(const QWidget* w) {
    if (!w->isWindow()) return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool || type == Qt::Sheet || type == Qt::Drawer;
}

class OnScreenKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Resize) || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!PlacedByUser(w)) return false;
        if (type == QEvent::Resize) {
            // Only growth: a window the user drags smaller or that narrows again stays where it is.
            const auto* resize = static_cast<QResizeEvent*>(event);
            const QSize was = resize->oldSize();
            if (was.isValid() && resize->size().width() <= was.width() && resize->size().height() <= was.height()) return false;
        }
        // After the window's own handlers: the opening moves it to its stored place first, and a
        // click that widens it may also move it.
        QTimer::singleShot(0, w, [window = QPointer<QWidget>(w)] { MoveOnScreen(window); });
        return false;
    }
};

}  // namespace

void KeepWindowsOnScreen() {
    InstallAppFilterOnce<OnScreenKeeper>();
}

}  // namespace ui
