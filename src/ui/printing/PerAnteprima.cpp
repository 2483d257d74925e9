#include "ui/printing/PerAnteprima.h"

#include <QComboBox>
#include <QPixmap>
#include <QWidget>
#include <cmath>

namespace ui::PerAnteprima {

QImage CaptureWindow(QWidget& window, bool clientArea, int left, int top, int width, int height) {
    QWidget& source = clientArea ? window : *window.window();
    QImage image = source.grab(QRect(left, top, width, height)).toImage();
    // The picture keeps the screen's resolution, so it prints at the size it has on the screen.
    const double dpmX = source.logicalDpiX() / 0.0254, dpmY = source.logicalDpiY() / 0.0254;
    image.setDotsPerMeterX(static_cast<int>(std::lround(dpmX)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(dpmY)));
    return image;
}

QImage CaptureFormPicture(QWidget& form) {
    const QRect client = form.contentsRect();
    return CaptureWindow(form, true, 0, 0, client.width(), client.height());
}

bool SelectComboItemByText(const QString& text, QComboBox& combo) {
    const int n = combo.count();
    int found = -1;
    for (int k = 1; k <= n && found < 0; ++k) {
        const int i = k % n;
        if (combo.itemText(i).startsWith(text, Qt::CaseInsensitive)) found = i;
    }
    combo.setCurrentIndex(found);
    return combo.currentIndex() >= 0;
}

}  // namespace ui::PerAnteprima
