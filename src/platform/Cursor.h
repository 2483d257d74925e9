#pragma once
// Placing the mouse pointer on a dialog's button, as several dialogs do when they close.
#include <QPoint>

class QWidget;

namespace platform {

// The centre of a control in pixels from its own top left corner: each half-size in whole twips,
// integer-divided by the twips per pixel (a button 1215 twips wide gives 40).
QPoint CentreOffsetPixels(int widthTwips, int heightTwips, int twipsPerPixel = 15);
// That centre of the widget in screen coordinates.
QPoint CentreOnScreen(const QWidget* widget);
// Moves the pointer to the centre of the widget; nothing happens where the platform cannot move it.
void MoveCursorToCentre(QWidget* widget);
void MoveCursorTo(const QPoint& screenPoint);

}  // namespace platform
