#include "ui/app/Application.h"

#include "ui/app/Avviso.h"

namespace ui {

bool Application::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    RunGuarded(activeWindow(), receiver ? receiver->objectName() : QString(), [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace ui
