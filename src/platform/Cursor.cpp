#include "platform/Cursor.h"

#include <QCursor>
#include <QWidget>

namespace platform {

QPoint CentreOffsetPixels(int widthTwips, int heightTwips, int twipsPerPixel) {
    if (twipsPerPixel <= 0) return {};
    return {(widthTwips / 2) / twipsPerPixel, (heightTwips / 2) / twipsPerPixel};
}

void MoveCursorToCentre(QWidget* widget) {
    if (!widget) return;
    constexpr int kTwips = 15;
    const QPoint offset = CentreOffsetPixels(widget->width() * kTwips, widget->height() * kTwips, kTwips);
    QCursor::setPos(widget->mapToGlobal(offset));
}

}  // namespace platform
