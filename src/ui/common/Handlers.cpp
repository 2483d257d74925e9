/*
 * Connects plain callbacks to Qt controls through small helper objects, each made a child of the
 * control it serves, so the wiring ends with the control. Value changes arrive as signals, while
 * focus losses and keys are caught by event filters. The range keeper builds on both filters: keys
 * move the bars, and a focus loss compares the two values and sets one bar. Two helpers carry an
 * object name, by which the query functions find them again.
 */
#include "ui/common/Handlers.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>

namespace ui {
namespace {

// Lives as a child of its control, so the binding goes with the control.
class Binding : public QObject {
public:
    explicit Binding(QObject* control) : QObject(control) { setObjectName(QStringLiteral("vrel_handler")); }
    int runs = 0;
    bool checkedAtPress = false;
};

// Binding has no Q_OBJECT, so the search cannot tell its type from a plain QObject: the object
// name alone picks it out among the control's direct children.
Binding* BindingOf(const QObject* control) {
    return control ? control->findChild<Binding*>(QStringLiteral("vrel_handler"), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

void OnClick(QAbstractButton* control, std::function<void(bool)> handler) {
    auto* binding = new Binding(control);
    const bool option = qobject_cast<QRadioButton*>(control) != nullptr;
    auto run = [binding, handler = std::move(handler)](bool on) {
        // Counted before the handler runs, so a handler that sets the control again already sees
        // its own run in the count.
        ++binding->runs;
        handler(on);
    };
    // With the binding as context object, the connection is dropped when the binding is destroyed.
    QObject::connect(control, &QAbstractButton::toggled, binding, [run, option](bool on) {
        // An option that loses the selection has nothing to do: the one that takes it runs.
        if (option && !on) return;
        run(on);
    });
    if (!option) return;
    // Clicking an option that is already selected changes nothing Qt reports, yet it is a click.
    QObject::connect(control, &QAbstractButton::pressed, binding, [binding, control] { binding->checkedAtPress = control->isChecked(); });
    // A click on an unselected option recorded false at the press, so only the toggle runs the
    // handler; on a selected one no toggle comes and this runs it. Either way one click gives one
    // run.
    QObject::connect(control, &QAbstractButton::clicked, binding, [binding, control, run] {
        if (binding->checkedAtPress && control->isChecked()) run(true);
    });
}

void OnChange(QAbstractSlider* bar, std::function<void(int)> handler) {
    auto* binding = new Binding(bar);
    QObject::connect(bar, &QAbstractSlider::valueChanged, binding, [binding, handler = std::move(handler)](int value) {
        ++binding->runs;
        handler(value);
    });
}

namespace {

class LeaveWatch : public QObject {
public:
    LeaveWatch(QWidget* control, std::function<void()> handler) : QObject(control), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Opening a popup takes the focus with its own reason and is skipped. The event then goes
        // on, so the control still handles its focus loss.
        if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) handler_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

class KeyMoves : public QObject {
public:
    explicit KeyMoves(QAbstractSlider* bar) : QObject(bar), bar_(bar) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift is not in this mask, so a shifted arrow still moves the bar; combinations with the
        // others go on to the control.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up: action = QAbstractSlider::SliderSingleStepSub; break;
        case Qt::Key_Right:
        case Qt::Key_Down: action = QAbstractSlider::SliderSingleStepAdd; break;
        case Qt::Key_PageUp: action = QAbstractSlider::SliderPageStepSub; break;
        case Qt::Key_PageDown: action = QAbstractSlider::SliderPageStepAdd; break;
        case Qt::Key_Home: action = QAbstractSlider::SliderToMinimum; break;
        case Qt::Key_End: action = QAbstractSlider::SliderToMaximum; break;
        default: return false;
        }
        // The bar applies its own step and limits, and a changed value emits valueChanged, so
        // handlers bound by OnChange run as for a pointer move.
        bar_->triggerAction(action);
        return true;
    }

private:
    QAbstractSlider* bar_;
};

}  // namespace

void MoveWithKeys(QAbstractSlider* bar) {
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->installEventFilter(new KeyMoves(bar));
}

void OnLeave(QWidget* control, std::function<void()> handler) {
    // A policy that already holds both kinds of focus, such as one that adds the wheel, is kept.
    if (!(control->focusPolicy() & Qt::TabFocus) || !(control->focusPolicy() & Qt::ClickFocus)) control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new LeaveWatch(control, std::move(handler)));
}

namespace {

// Lives as a child of the start bar and names its end.
class RangeLink : public QObject {
public:
    RangeLink(QAbstractSlider* start, QAbstractSlider* end) : QObject(start), end(end) { setObjectName(QStringLiteral("vrel_range")); }
    QPointer<QAbstractSlider> end;
};

}  // namespace

// With start 30 and end 20, leaving the start sets the end to 30, while leaving the end sets the
// start to 20; equal values set nothing. The callbacks hold plain pointers, so both bars must live
// as long as a bar or box can still report a leaving.
void KeepRangeInOrder(QAbstractSlider* start, QAbstractSlider* end, QWidget* startBox, QWidget* endBox,
                      std::function<void(QAbstractSlider*, int)> set) {
    if (!set) set = [](QAbstractSlider* bar, int value) { bar->setValue(value); };
    new RangeLink(start, end);
    auto leaveStart = [start, end, set] {
        if (end->value() < start->value()) set(end, start->value());
    };
    auto leaveEnd = [start, end, set] {
        if (end->value() < start->value()) set(start, end->value());
    };
    for (QAbstractSlider* bar : {start, end}) MoveWithKeys(bar);
    OnLeave(start, leaveStart);
    OnLeave(end, leaveEnd);
    if (startBox) OnLeave(startBox, leaveStart);
    if (endBox) OnLeave(endBox, leaveEnd);
}

// The link holds a guarded pointer, so the answer is also null once the end bar has been
// destroyed.
QAbstractSlider* RangeEndOf(const QAbstractSlider* start) {
    const auto* link = start ? start->findChild<RangeLink*>(QStringLiteral("vrel_range"), Qt::FindDirectChildrenOnly) : nullptr;
    return link ? link->end.data() : nullptr;
}

int HandlerRuns(const QObject* control) {
    const Binding* binding = BindingOf(control);
    return binding ? binding->runs : -1;
}

}  // namespace ui
