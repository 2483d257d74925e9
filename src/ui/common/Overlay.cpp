/*
 * Keeps a panel in front of its siblings by an event filter that raises it at each show, then
 * raises the widgets registered to stand above it. The filter is a named child of the panel, which
 * is how a later call finds it and adds to its list.
 */
#include "ui/common/Overlay.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace ui {
namespace {
constexpr const char* kFrontOnShow = "frontOnShow";

class FrontOnShow : public QObject {
public:
    explicit FrontOnShow(QWidget* panel) : QObject(panel) { setObjectName(kFrontOnShow); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            static_cast<QWidget*>(watched)->raise();
            // Raised after the panel and in the order added, so the last one ends highest;
            // destroyed ones read as null and are skipped.
            for (const QPointer<QWidget>& upper : uppers)
                if (upper) upper->raise();
        }
        return QObject::eventFilter(watched, event);
    }
    std::vector<QPointer<QWidget>> uppers;
};
}  // namespace

void StandOver(QWidget* panel) {
    panel->setAutoFillBackground(true);
    panel->installEventFilter(new FrontOnShow(panel));
    panel->raise();
}

// Call StandOver on the panel first: without its filter, `upper` is raised this once and not at
// later shows.
void StandUnder(QWidget* panel, QWidget* upper) {
    auto* front = static_cast<FrontOnShow*>(panel->findChild<QObject*>(kFrontOnShow, Qt::FindDirectChildrenOnly));
    if (front) front->uppers.push_back(upper);
    upper->raise();
}

}  // namespace ui
