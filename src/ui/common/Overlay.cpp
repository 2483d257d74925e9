#include "ui/common/Overlay.h"

#include <QEvent>
#include <QWidget>

namespace ui {
namespace {
class FrontOnShow : public QObject {
public:
    explicit FrontOnShow(QWidget* panel) : QObject(panel) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) static_cast<QWidget*>(watched)->raise();
        return QObject::eventFilter(watched, event);
    }
};
}  // namespace

void StandOver(QWidget* panel) {
    panel->setAutoFillBackground(true);
    panel->installEventFilter(new FrontOnShow(panel));
    panel->raise();
}

}  // namespace ui
