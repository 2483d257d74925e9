/*
 * Wraps each UTF-8 string as one print line, all in the same point size, and leaves printing and
 * error reporting to the platform's line printer.
 */
#include "ui/printing/TextListing.h"

#include <QString>

#include "platform/printing/LinePrinter.h"

namespace ui {

bool PrintTextLines(platform::printing::Printer& printer, const std::vector<std::string>& lines, int pointSize, QString* error) {
    std::vector<platform::printing::TextLine> text;
    text.reserve(lines.size());
    for (const auto& line : lines) text.push_back({QString::fromStdString(line), pointSize, false});
    return platform::printing::PrintTextLines(printer, text, QStringLiteral("Courier New"), error);
}

}  // namespace ui
