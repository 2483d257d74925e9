#pragma once
// The printer driven as a plain text device: one line after another in a fixed-pitch face, each with
// its own size and weight. The printer itself does not page: a line that would not fit on the page
// starts a new one, so long lists print whole.
#include <QString>
#include <vector>

namespace platform::printing {

class Printer;

struct TextLine {
    QString Text;
    int PointSize = 10;
    bool Bold = false;
};

// Prints the lines as one job on the printer's current target; false (with `error`) when the job
// could not start. Lines begin at the top-left of the printable area.
[[nodiscard]] bool PrintTextLines(Printer& printer, const std::vector<TextLine>& lines, const QString& fontName, QString* error = nullptr);

}  // namespace platform::printing
