#pragma once
// The windows that compute by themselves when they become active. Each keeps one of two rules, and
// says at its call why: `Every` starts at every activation while `wanted` holds (what the run reads
// may have changed while the user was away from the window), `First` at the first activation only
// (the showing that opens the window), never again.
//
// A window becomes active again only after it was left (another window, a box of its own, or another
// program took the activation, or it was hidden): the activation that comes with its opening counts
// once. An activation while `running` holds is dropped, not kept for later, so that a run never
// starts inside another; nor does a run start while a modal window of its own stands above it (the
// run waits for the activation that comes when that window closes).
#include <functional>

class QWidget;

namespace ui {

struct ActivationRun {
    enum Rule { First, Every };
    Rule rule = First;
    std::function<bool()> wanted;   // tested when the run would start
    std::function<bool()> running;  // empty: the window's run never yields to an activation
    std::function<void()> start;
};

// `start` runs from the event loop, and only while the window is still shown.
void RunOnActivation(QWidget* window, ActivationRun run);

}  // namespace ui
