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
class QWidget;

namespace ui {

// Binds `handler` (called with the control's checked state) to a check box or an option. A box runs
// it when ticked or cleared; an option when it becomes selected (the option it replaces runs
// nothing) and also when the user clicks it while it is already selected.
void OnClick(QAbstractButton* control, std::function<void(bool)> handler);

// Binds `handler` (called with the new value) to a bar; it runs once for every change of the value.
void OnChange(QAbstractSlider* bar, std::function<void(int)> handler);

// Binds `handler` to the control's loss of the focus, however the focus leaves: Tab or a shortcut, a
// click on another control, another window taking over, the control hidden or disabled under it. A
// popup menu the control opens over itself is no leaving: the focus comes back to it. The control
// takes the focus from the keyboard and the pointer alike, or it could never lose it.
void OnLeave(QWidget* control, std::function<void()> handler);

// A bar the keyboard moves as the pointer does: the arrows a step, Page Up and Page Down a page, Home
// and End to its ends (Qt's own scroll bar takes no keys). The bar takes the focus from Tab and the pointer.
void MoveWithKeys(QAbstractSlider* bar);

// Keeps a range of two bars in order: leaving the start while the end stands below it raises the end
// to the start; leaving the end while it stands below the start lowers the start to it. The values
// compared are the bars' own. Leaving is any way the focus goes (as OnLeave): the bars take the focus
// from Tab and the pointer and move with the keys (as MoveWithKeys), so a change by the arrows, a page
// click, a drag or a key all end in a leaving. A box that stands for a bar (`startBox`, `endBox`)
// leaves as its bar does. `set` puts a value in a bar (by default the bar's setValue, which runs its
// change handler).
void KeepRangeInOrder(QAbstractSlider* start, QAbstractSlider* end, QWidget* startBox = nullptr, QWidget* endBox = nullptr,
                      std::function<void(QAbstractSlider*, int)> set = {});

// The end bar of the range whose start is `start` (KeepRangeInOrder), or null when `start` starts
// none (for tests that hold every range of a window to the rule).
QAbstractSlider* RangeEndOf(const QAbstractSlider* start);

// How many times the handler bound to `control` has run, or -1 when none is bound (for tests that
// check the rule over every control of a window).
int HandlerRuns(const QObject* control);

}  // namespace ui
