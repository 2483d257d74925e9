#pragma once
// Every window stands whole on its screen: one that opens past the screen's right or bottom edge, or
// grows past it on a click (a panel shown, a table widened), moves left or up by what it lacks.
#include <QPoint>
#include <QRect>

class QWidget;

namespace ui {

// Where a window whose frame is `frame` stands whole in `screen`: moved left and up by what it lacks,
// never past the screen's left or top edge (a window larger than the screen keeps its top left corner
// in sight, with its title bar).
QPoint PlaceOnScreen(const QRect& frame, const QRect& screen);

// Moves `window` (a window of its own) to stand whole on its screen, where it does not.
void MoveOnScreen(QWidget* window);

// From now on, every window of the program moves on its screen as it opens and whenever it grows:
// installed once, by the application.
void KeepWindowsOnScreen();

}  // namespace ui
