#pragma once
// The number a key goes by where a window's rules count keys by code, not by the character they type:
// the desktop's key code of the key itself, the same whatever Shift or the layout make it type (the
// letter keys are their capitals' codes, the pad's digits 96 to 105, F1 to F12 112 to 123). A window
// asks it of a released key; the keys a rule names by character are read from the text typed.
class QKeyEvent;

namespace ui {

// The key code of the key of `event`, or 0 for a key that has none.
int VirtualKeyOf(const QKeyEvent& event);

}  // namespace ui
