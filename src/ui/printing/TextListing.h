#pragma once
// Plain listings on the printer: lines of text one under the other in "Courier New", from the top of
// each page, a full page going on on the next, with no header or page number.
#include <QString>
#include <string>
#include <vector>

namespace platform::printing { class Printer; }

namespace ui {

// False when the printer (or its PDF file) could not be opened or the job failed; `error` says why.
[[nodiscard]] bool PrintTextLines(platform::printing::Printer& printer, const std::vector<std::string>& lines, int pointSize = 9,
                                  QString* error = nullptr);

}  // namespace ui
