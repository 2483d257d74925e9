#pragma once
// The program's QApplication: an exception that escapes any event handler (a window's slot, a
// dialog's button) shows the unexpected-error box and the program goes on, as it does for the
// main window's commands.
#include <QApplication>
#include <clocale>

namespace ui {

class Application : public QApplication {
public:
    // QApplication takes the machine's locale for the C library too; under an Italian one strtod
    // would read "3.5" as 3 and printf write "0,5" into files. The program's numbers follow their
    // own rules whatever the locale, so the C library keeps the point.
    // The windows show the program's own face whatever fonts the machine has (UseShippedFaceInWindows),
    // stand whole on the screen (KeepWindowsOnScreen), and Tab leaves their views (LetTabLeaveViews).
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ui
