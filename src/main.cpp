// Builds the Program on the user's program folder and opens the main window, whose start-up reads
// the settings; its exit sequence writes them back and ends the program.
#include <QDir>
#include <QStandardPaths>

#include "core/app/Paths.h"
#include "core/program/Program.h"
#include "ui/analysis/AnalysisWindows.h"
#include "ui/app/Application.h"
#include "ui/check/CheckWindows.h"
#include "ui/crossword/Cruciverba.h"
#include "ui/main/QMRPelvano.h"
#include "ui/printing/SlipPrinting.h"
#include "ui/printing/StampaTabulato.h"
#include "ui/printing/TaraturaStampante.h"
#include "ui/shop/DatiClienti.h"
#include "ui/shop/SpemiRid2.h"
#include "ui/shop/SpemiRiduci.h"
#include "ui/shop/StampaSingola.h"

int main(int argc, char** argv) {
    ui::Application app(argc, argv);
    QApplication::setApplicationName("vrel");
    QApplication::setApplicationVersion("0.1.0");

    core::Program program;
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    program.ProgramFolder = QDir(dataHome).filePath("vrel").toStdString();
    program.ShippedDataFolder = QDir(QCoreApplication::applicationDirPath()).filePath("data").toStdString();
    // A folder not made shows as each file that then fails, told where it goes.
    (void)core::paths::EnsureProgramFolder(program.ProgramFolder, program.ShippedDataFolder);

    ui::QMRPelvano window(program);
    QObject::connect(&window, &ui::QMRPelvano::exitFinished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    window.show();
    // Without a window manager nobody hands the new window the keyboard, and the function keys of
    // the first screen would do nothing until a click.
    window.raise();
    window.activateWindow();
    window.startUp();
    ui::InstallCheckWindows(window, program);
    ui::InstallAnalysisWindows(window, program);
    ui::InstallSlipPrinting(window, program);
    ui::InstallListingPrinting(window, program);
    ui::InstallSlipCalibration(window, program);
    ui::InstallSplitSystem(window, program);
    ui::InstallReducedSystemsWindow(window, program);
    ui::InstallParticipants(window, program);
    ui::InstallCounterSlips(window, program);
    ui::InstallCrossword(window, program);
    return app.exec();
}
