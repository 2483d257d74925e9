#pragma once
// The program's QApplication: an exception that escapes any event handler (a window's slot, a
// dialog's button) shows the unexpected-error box and the program goes on, as it does for the
// main window's commands.
#include <QApplication>

namespace ui {

class Application : public QApplication {
public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ui
