/*
 * Finds a widget's centre by way of twips, maps it to the screen and moves the pointer there.
 */
#include "platform/Cursor.h"

#include <QCursor>
#include <QWidget>

namespace platform {

QPoint CentreOffsetPixels(int widthTwips, int heightTwips, int twipsPerPixel) {
    if (twipsPerPixel <= 0) return {};
    return {(widthTwips / 2) / twipsPerPixel, (heightTwips / 2) / twipsPerPixel};
}

QPoint CentreOnScreen(const QWidget* widget) {
    if (!widget) return {};
    // An 81-pixel width becomes 1215 twips, halved to 607 and divided back to 40: odd sizes round
    // down.
    constexpr int kTwips = 15;
    return widget->mapToGlobal(CentreOffsetPixels(widget->width() * kTwips, widget->height() * kTwips, kTwips));
}

void MoveCursorToCentre(QWidget* widget) {
    if (widget) MoveCursorTo(CentreOnScreen(widget));
}

void MoveCursorTo(const QPoint& screenPoint) { QCursor::setPos(screenPoint); }

}  // namespace platform
