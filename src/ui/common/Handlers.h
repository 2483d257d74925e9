#pragma once
// A check box's or option's Click, and a bar's Change, run whenever the control's value changes,
// whether the user changed it or the window's own code did (an option selected that was not, a box
// ticked or cleared, a bar's value set), and never when a setting from code changes nothing. Several
// windows rely on a control set from code doing its work (the opening that selects a stored option,
// a reset that ticks its boxes), so a window binds these handlers here and then simply sets its
// controls; no window depends on which Qt signal fires for which kind of change.
#include <functional>

class QAbstractButton;
class QAbstractSlider;
class QObject;

namespace ui {

// Binds `handler` (called with the control's checked state) to a check box or an option. A box runs
// it when ticked or cleared; an option when it becomes selected (the option it replaces runs
// nothing) and also when the user clicks it while it is already selected.
void OnClick(QAbstractButton* control, std::function<void(bool)> handler);

// Binds `handler` (called with the new value) to a bar; it runs once for every change of the value.
void OnChange(QAbstractSlider* bar, std::function<void(int)> handler);

// How many times the handler bound to `control` has run, or -1 when none is bound (for tests that
// check the rule over every control of a window).
int HandlerRuns(const QObject* control);

}  // namespace ui
