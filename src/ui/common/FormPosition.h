#pragma once
// Windows that remember their place: move to the stored pair on load, store it on close, both only
// while the point lies inside the screen less 1500 by 2000 twips (core::MovimDeiForm).
class QWidget;

namespace ui {

// Moves the window to (left, top) twips when the pair passes the screen test; true when it moved.
bool MoveToStoredPosition(QWidget* window, int left, int top);
// Stores the window's place into the pair when it passes the screen test.
void StorePosition(const QWidget* window, int& left, int& top);

}  // namespace ui
