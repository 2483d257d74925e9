#include "ui/common/TabLeaves.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include "ui/common/AppFilter.h"

namespace ui {

namespace {

class TabLeaver : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
        auto* view = qobject_cast<QAbstractItemView*>(watched);
        // A list that pops up over its box (a completion list, a box's own list) owns its keys: Tab there
        // completes the name or picks the entry, as the box it serves has it.
        if (!view || view->tabKeyNavigation() || view->window()->windowType() == Qt::Popup) return false;
        // Straight to the view's own handling, which moves the focus, past the key filters a window
        // set on it: those are for the keys a cell takes.
        QObject* own = view;
        own->event(event);
        return true;
    }
};

}  // namespace

void LetTabLeaveViews() {
    InstallAppFilterOnce<TabLeaver>();
}

}  // namespace ui
