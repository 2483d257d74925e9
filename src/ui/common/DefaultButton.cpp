#include "ui/common/DefaultButton.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace ui {
namespace {

constexpr const char* kNamed = "vrel_named_default";

class NamedDefaults : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only an Enter that no control of the dialog took reaches the dialog itself.
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        // Qt's own dialogs name their defaults themselves.
        if (!dialog || !dialog->isWindow() || !QByteArray(dialog->metaObject()->className()).startsWith("ui::")) return false;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->window() == dialog && b->isVisible() && b->property(kNamed).toBool()) return false;  // the dialog clicks it
        return true;
    }
};

}  // namespace

void NameDefault(QPushButton* button, bool on) {
    // A window names one default at a time.
    if (on)
        for (QPushButton* other : button->window()->findChildren<QPushButton*>())
            if (other != button && other->window() == button->window()) other->setProperty(kNamed, false);
    button->setProperty(kNamed, on);
    button->setDefault(on);
}

void KeepDefaultButtonsNamed() {
    static NamedDefaults* filter = nullptr;
    if (filter) return;
    filter = new NamedDefaults(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace ui
