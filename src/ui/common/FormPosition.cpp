#include "ui/common/FormPosition.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "core/app/FormPositionRule.h"
#include "ui/common/Twips.h"

namespace ui {

namespace {
QSize ScreenTwips(const QWidget* window) {
    const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QSize px = screen ? screen->geometry().size() : QSize(1024, 768);
    return {Twips(px.width()), Twips(px.height())};
}
}  // namespace

bool MoveToStoredPosition(QWidget* window, int left, int top) {
    if (!window) return false;
    const QSize screen = ScreenTwips(window);
    if (!core::MovimDeiForm::PositionFitsScreen(left, top, screen.width(), screen.height())) return false;
    window->move(Px(left), Px(top));
    return true;
}

void StorePosition(const QWidget* window, int& left, int& top) {
    if (!window) return;
    const QSize screen = ScreenTwips(window);
    const QPoint at = window->pos();
    core::MovimDeiForm::StorePosition(Twips(at.x()), Twips(at.y()), screen.width(), screen.height(), left, top);
}

}  // namespace ui
