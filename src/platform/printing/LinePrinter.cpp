/*
 * Prints text lines one under another as a single job, measuring each in its own size and weight
 * and breaking pages by height; failures come back as false plus an optional message.
 */
#include "platform/printing/LinePrinter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <optional>

#include "platform/printing/PrintFonts.h"
#include "platform/printing/Printer.h"

namespace platform::printing {

bool PrintTextLines(Printer& printer, const std::vector<TextLine>& lines, const QString& fontName, QString* error) {
    auto device = printer.Open(error);
    if (!device) return false;
    QPainter painter;
    if (!painter.begin(device.get())) {
        if (error) *error = QStringLiteral("la stampa non e partita");
        return false;
    }
    const int pageHeight = device->height();
    int y = 0;
    QFont font = PrintFont(fontName);
    std::optional<QFontMetrics> metrics;
    for (const auto& line : lines) {
        // A listing's lines mostly share one size: the font and its metrics change only when it does.
        if (!metrics || font.pointSize() != line.PointSize || font.bold() != line.Bold) {
            font.setPointSize(line.PointSize);
            font.setBold(line.Bold);
            painter.setFont(font);
            // Measured against the device, so line heights share the unit of pageHeight.
            metrics.emplace(font, device.get());
        }
        const int height = metrics->lineSpacing();
        // With a page height of 1000 and lines of 300, the fourth would reach 1200 and opens a new
        // page; y > 0 spares an oversized line a blank page before it.
        if (y > 0 && y + height > pageHeight) {
            device->newPage();
            y = 0;
        }
        // drawText expects the baseline, while y is the line's top.
        painter.drawText(0, y + metrics->ascent(), line.Text);
        y += height;
    }
    const bool ok = painter.end() && device->printerState() != QPrinter::Error;
    printer.JobEnded(ok);
    if (!ok && error) *error = QStringLiteral("errore della stampante");
    return ok;
}

}  // namespace platform::printing
