#pragma once
// The faces the program prints with. The layouts name the faces of another desktop ("Arial",
// "Courier New", "Times New Roman", the stock "Sans Serif"); a Linux machine has some of them, others
// under other names, or substitutes whatever its font set-up brings, so the same page would print in
// other letters, widths and weights from one machine to the next, and the preview and the printed file
// could even resolve a name differently. The print library ships metric-compatible free faces of its own
// (Liberation, SIL Open Font Licence, fonts/LICENSE) and every page it draws asks for them by their own
// family names, never for a name the machine's font set-up would substitute.
#include <QFont>
#include <QString>

namespace platform::printing {

// The shipped family that stands for a face named by a layout: the monospaced faces, the serif faces,
// and the sans-serif face for every other name.
QString PrintFamily(const QString& face);
// A font of the shipped family for `face`, with nothing substituted by the machine's font set-up.
QFont PrintFont(const QString& face);
// True when the shipped faces are registered with the application's font database (they load on first use).
[[nodiscard]] bool PrintFacesLoaded();

// The windows are laid out in fixed pixels for the stock sans-serif face at this size; the size Qt
// gives every window when the desktop names no font of its own.
constexpr int kWindowPointSize = 9;
// Makes the shipped sans-serif face, at kWindowPointSize, the font of every window. Left to the
// machine, the default face is whatever its font set-up prefers: a taller one makes grids refuse their
// row heights and widens the captions past their boxes, so the same window would come out in other
// sizes from one machine to the next. Called once, right after the application is made.
void UseShippedFaceInWindows();

}  // namespace platform::printing
