#pragma once
// The programs the window benchmarks run on, each on a temporary folder of its own.
#include <QTemporaryDir>

#include <memory>

#include "core/app/Paths.h"
#include "core/program/Program.h"
#include "ui/main/QMRPelvano.h"

namespace bench {

// A program on a temporary folder, removed with it, with the shipped data at hand.
struct TempProgram {
    QTemporaryDir dir;
    core::Program program;
    TempProgram() {
        program.ProgramFolder = dir.path().toStdString();
        program.ShippedDataFolder = VREL_DATA;
    }
};

// The same after the main window's start-up, on a folder made as a first start makes it, at 14
// matches.
struct MainWindowProgram : TempProgram {
    std::unique_ptr<ui::QMRPelvano> main;
    MainWindowProgram() {
        (void)core::paths::EnsureProgramFolder(program.ProgramFolder, {});
        main = std::make_unique<ui::QMRPelvano>(program);
        main->show();
        main->startUp();
        program.system.MatchCount = 14;
    }
};

}  // namespace bench
