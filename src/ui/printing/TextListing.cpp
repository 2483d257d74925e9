#include "ui/printing/TextListing.h"

#include <QPainter>
#include <QPrinter>

#include "platform/printing/Printer.h"

namespace ui {

bool PrintTextLines(platform::printing::Printer& printer, const std::vector<std::string>& lines, int pointSize) {
    auto device = printer.Open();
    if (!device) return false;
    QPainter painter;
    if (!painter.begin(device.get())) return false;
    QFont font("Courier New");
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(pointSize);
    painter.setFont(font);
    const int lineHeight = painter.fontMetrics().lineSpacing();
    const int pageHeight = painter.viewport().height();
    int y = lineHeight;
    for (const auto& line : lines) {
        if (y > pageHeight) {
            device->newPage();
            y = lineHeight;
        }
        painter.drawText(0, y, QString::fromStdString(line));
        y += lineHeight;
    }
    painter.end();
    return true;
}

}  // namespace ui
