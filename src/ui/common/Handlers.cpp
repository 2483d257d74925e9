#include "ui/common/Handlers.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QRadioButton>

namespace ui {
namespace {

// Lives as a child of its control, so the binding goes with the control.
class Binding : public QObject {
public:
    explicit Binding(QObject* control) : QObject(control) { setObjectName(QStringLiteral("vrel_handler")); }
    int runs = 0;
    bool checkedAtPress = false;
};

Binding* BindingOf(const QObject* control) {
    return control ? control->findChild<Binding*>(QStringLiteral("vrel_handler"), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

void OnClick(QAbstractButton* control, std::function<void(bool)> handler) {
    auto* binding = new Binding(control);
    const bool option = qobject_cast<QRadioButton*>(control) != nullptr;
    auto run = [binding, handler = std::move(handler)](bool on) {
        ++binding->runs;
        handler(on);
    };
    QObject::connect(control, &QAbstractButton::toggled, binding, [run, option](bool on) {
        // An option that loses the selection has nothing to do: the one that takes it runs.
        if (option && !on) return;
        run(on);
    });
    if (!option) return;
    // Clicking an option that is already selected changes nothing Qt reports, yet it is a click.
    QObject::connect(control, &QAbstractButton::pressed, binding, [binding, control] { binding->checkedAtPress = control->isChecked(); });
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

int HandlerRuns(const QObject* control) {
    const Binding* binding = BindingOf(control);
    return binding ? binding->runs : -1;
}

}  // namespace ui
