#include "ui/common/DefaultButton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include "ui/common/AppFilter.h"

namespace ui {
namespace {

constexpr const char* kNamed = "vrel_named_default";
constexpr const char* kKeepsEnter = "vrel_keeps_enter";

// The window `widget` belongs to: its own window, or the child window of the main window's area it
// sits in (which names its default apart from the main window and the other child windows).
QWidget* WindowOf(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget())) return w;
    return nullptr;
}

// The program's own dialog `window` is, a class of its own or a plain dialog it builds, or null (Qt's
// own dialogs, boxes and file choosers, name their defaults themselves).
QDialog* OwnDialog(QWidget* window) {
    auto* dialog = qobject_cast<QDialog*>(window);
    if (!dialog) return nullptr;
    const QByteArray name = dialog->metaObject()->className();
    return name.startsWith("ui::") || name == "QDialog" ? dialog : nullptr;
}

// Every window but Qt's own dialogs follows the rule.
bool OwnWindow(QWidget* window) { return window && (!qobject_cast<QDialog*>(window) || OwnDialog(window)); }

QPushButton* NamedIn(QWidget& window) {
    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->isVisible() && b->property(kNamed).toBool() && WindowOf(b) == &window) return b;
    return nullptr;
}

// A control that gives Enter a meaning: one the window says so of, a text of many lines, and a
// cell's editor in a grid.
bool KeepsEnter(QWidget& control, QWidget& window) {
    if (control.property(kKeepsEnter).toBool() || qobject_cast<QTextEdit*>(&control) || qobject_cast<QPlainTextEdit*>(&control)) return true;
    for (QWidget* w = control.parentWidget(); w && w != &window; w = w->parentWidget())
        if (qobject_cast<QAbstractItemView*>(w)) return true;
    return false;
}

class NamedDefaults : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::FocusIn || type == QEvent::FocusOut) {
            // Qt marks a default of its own as the dialog shows and as the focus leaves a button;
            // once that is done, the mark goes from every button but the one with the focus.
            QDialog* dialog = OwnDialog(widget->window());
            if (dialog && !NamedIn(*dialog)) QMetaObject::invokeMethod(dialog, [d = QPointer<QDialog>(dialog)] { if (d) Unmark(*d); }, Qt::QueuedConnection);
            return false;
        }
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (keyEvent->key() != Qt::Key_Return && keyEvent->key() != Qt::Key_Enter) return false;
        // Enter clicks as it goes down, and the click may close the window: the key then comes up in
        // the window below, whose control would take it for a key of its own (the forecast window's
        // sign grid would toggle a sign). A release counts only in the window its press went to.
        if (type == QEvent::KeyRelease) return !keyEvent->isAutoRepeat() && widget == QApplication::focusWidget() && widget->window() != pressedIn_;
        if (widget == QApplication::focusWidget() || widget->isWindow()) pressedIn_ = widget->window();
        QWidget* window = WindowOf(widget);
        if (!OwnWindow(window)) return false;
        // A focused button takes Enter itself, also one that Qt leaves the key to the window for: one
        // that is never a default in a dialog, and every button outside dialogs.
        if (auto* button = qobject_cast<QPushButton*>(widget); button && button->hasFocus()) {
            if (button->autoDefault() || button->isDefault()) return false;
            if (button->isEnabled()) button->click();
            return true;
        }
        // Enter goes to the named default before the control with the focus sees it, unless the
        // control gives Enter a meaning of its own.
        if (widget == QApplication::focusWidget() && !KeepsEnter(*widget, *window)) {
            if (QPushButton* named = NamedIn(*window)) {
                if (named->isEnabled()) named->click();
                return true;
            }
        }
        // An Enter that no control of a dialog took reaches the dialog itself, which names no default
        // here: nothing is clicked.
        return widget->isWindow() && OwnDialog(widget) && !NamedIn(*widget);
    }

private:
    QPointer<QWidget> pressedIn_;  // the window the last Enter went down in
    static void Unmark(QDialog& dialog) {
        if (NamedIn(dialog)) return;
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->window() == &dialog && b->isDefault() && !b->hasFocus()) b->setDefault(false);
    }
};

}  // namespace

void NameDefault(QPushButton* button, bool on) {
    // A window names one default at a time.
    QWidget* window = WindowOf(button);
    if (on && window)
        for (QPushButton* other : window->findChildren<QPushButton*>())
            if (other != button && WindowOf(other) == window && other->property(kNamed).toBool()) {
                other->setProperty(kNamed, false);
                other->setDefault(false);
            }
    button->setProperty(kNamed, on);
    button->setDefault(on);
}

void KeepEnter(QWidget* control) { control->setProperty(kKeepsEnter, true); }

void KeepDefaultButtonsNamed() {
    InstallAppFilterOnce<NamedDefaults>();
}

}  // namespace ui
