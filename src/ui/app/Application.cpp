#include "ui/app/Application.h"

#include "platform/printing/PrintFonts.h"
#include "ui/app/Avviso.h"
#include "ui/common/DefaultButton.h"
#include "ui/common/OnScreen.h"
#include "ui/common/TabLeaves.h"

namespace ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    std::setlocale(LC_NUMERIC, "C");
    platform::printing::UseShippedFaceInWindows();
    KeepDefaultButtonsNamed();
    KeepWindowsOnScreen();
    LetTabLeaveViews();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    RunGuarded(activeWindow(), receiver ? receiver->objectName() : QString(), [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace ui
