#include "ui/common/DefaultButton.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include "ui/common/AppFilter.h"

namespace ui {
namespace {

constexpr const char* kNamed = "vrel_named_default";

class NamedDefaults : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::FocusIn || type == QEvent::FocusOut) {
            // Qt marks a default of its own as the dialog shows and as the focus leaves a button;
            // once that is done, the mark goes from every button but the one with the focus.
            auto* widget = qobject_cast<QWidget*>(watched);
            QDialog* dialog = widget ? OwnDialog(widget->window()) : nullptr;
            if (dialog && !Named(*dialog)) QMetaObject::invokeMethod(dialog, [d = QPointer<QDialog>(dialog)] { if (d) Unmark(*d); }, Qt::QueuedConnection);
            return false;
        }
        // Only an Enter that no control of the dialog took reaches the dialog itself.
        if (type != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        // A focused button takes Enter itself, also one that is never a default (which Qt leaves the key to
        // the dialog for, so that the dialog's default would be clicked in its place).
        if (auto* button = qobject_cast<QPushButton*>(watched); button && button->hasFocus() && !button->autoDefault() && OwnDialog(button->window())) {
            if (button->isEnabled()) button->click();
            return true;
        }
        QDialog* dialog = watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow() ? OwnDialog(static_cast<QWidget*>(watched)) : nullptr;
        // With a named default the dialog clicks it; without one, nothing.
        return dialog && !Named(*dialog);
    }

private:
    // The program's own dialog `window` is, a class of its own or a plain dialog it builds, or null (Qt's
    // own dialogs, boxes and file choosers, name their defaults themselves).
    static QDialog* OwnDialog(QWidget* window) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (!dialog) return nullptr;
        const QByteArray name = dialog->metaObject()->className();
        return name.startsWith("ui::") || name == "QDialog" ? dialog : nullptr;
    }
    static bool Named(const QDialog& dialog) {
        for (const QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->window() == &dialog && b->isVisible() && b->property(kNamed).toBool()) return true;
        return false;
    }
    static void Unmark(QDialog& dialog) {
        if (Named(dialog)) return;
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->window() == &dialog && b->isDefault() && !b->hasFocus()) b->setDefault(false);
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
    InstallAppFilterOnce<NamedDefaults>();
}

}  // namespace ui
