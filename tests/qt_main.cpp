// Qt tests need one QApplication for the whole run.
#include <QApplication>
#include <gtest/gtest.h>

#include <clocale>

#include "platform/printing/PrintFonts.h"
#include "platform/printing/Printer.h"
#ifdef VREL_WINDOW_TESTS
#include "ui/common/DefaultButton.h"
#endif

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // as the program's own application does
    platform::printing::UseShippedFaceInWindows();  // windows measure as the users see them, whatever fonts are installed
#ifdef VREL_WINDOW_TESTS
    ui::KeepDefaultButtonsNamed();  // as the program's own application does
#endif
    // No test waits on the desktop's own box: a notice is taken as read, a question answered No.
    // Tests that check a box install a provider of their own.
    platform::printing::SetStandardBoxProvider([](const platform::printing::MessageRequest& request, auto&) {
        return request.yesNo ? platform::printing::kAnswerNo : platform::printing::kAnswerOk;
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
