#pragma once
// The back colour a window gives a control (a mode, scope or lock button), as the grid takes its
// cells' colours: a 24-bit number, red in the lowest byte, 0 for the control's own colour (a
// button's face). The control keeps the number it was given, so whoever reads the control's state
// reads the colour the window set, not a style text.
class QWidget;

namespace ui {

void SetBackColour(QWidget& control, int colour);
int BackColour(const QWidget& control);  // 0 when the control has its own colour

}  // namespace ui
