// Builds the Program on the user's program folder and opens the main window.
#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include "core/app/Paths.h"
#include "core/app/Program.h"
#include "ui/app/QMRPelvano.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("vrel");

    core::Program program;
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    program.ProgramFolder = QDir(dataHome).filePath("vrel").toStdString();
    program.ShippedDataFolder = QDir(QCoreApplication::applicationDirPath()).filePath("data").toStdString();
    core::paths::EnsureProgramFolder(program.ProgramFolder, program.ShippedDataFolder);

    ui::QMRPelvano window(program);
    window.show();
    return app.exec();
}
