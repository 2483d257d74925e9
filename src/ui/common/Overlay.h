#pragma once
// A panel that stands over other controls (the statistics over the filter columns, a frame of
// options over a layout's lists) hides what is under it, as a frame does: it paints its own
// background and comes to the front whenever it shows, so that neither the controls under it nor
// its own texts read through one another.
class QWidget;

namespace ui {

void StandOver(QWidget* panel);
// A panel of StandOver that still stands under `upper`, one of its siblings, whenever it comes to
// the front: a control the user placed over it stays whole and within reach.
void StandUnder(QWidget* panel, QWidget* upper);

}  // namespace ui
