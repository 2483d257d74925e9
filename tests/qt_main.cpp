// Qt tests need one QApplication for the whole run.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <clocale>

#include "platform/printing/PrintFonts.h"
#include "platform/printing/Printer.h"
#include "ui/app/StandardBoxAnswers.h"
#ifdef VREL_WINDOW_TESTS
#include "ui/common/DefaultButton.h"
#include "ui/common/OnScreen.h"
#include "ui/common/TabLeaves.h"
#endif

int main(int argc, char** argv) {
    // Without a display of its own a test runs on one screen of 1280 x 800, the least a window must fit.
    const QString screen = QDir::temp().filePath(QString("vrel-screen-%1.json").arg(QCoreApplication::applicationPid()));
    if (const QByteArray platform = qgetenv("QT_QPA_PLATFORM"); platform.isEmpty() || platform == "offscreen") {
        if (QFile f(screen); f.open(QIODevice::WriteOnly))
            f.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1280, "height": 800}]})");
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.toLocal8Bit());
    }
    QApplication app(argc, argv);
    QFile::remove(screen);
    std::setlocale(LC_NUMERIC, "C");  // as the program's own application does
    platform::printing::UseShippedFaceInWindows();  // windows measure as the users see them, whatever fonts are installed
#ifdef VREL_WINDOW_TESTS
    // The window rules the program's own application sets.
    ui::KeepDefaultButtonsNamed();
    ui::KeepWindowsOnScreen();
    ui::LetTabLeaveViews();
#endif
    // No test waits on the desktop's own box. Tests that check a box install a provider of their own.
    test::AnswerStandardBoxes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
