// The runs the main window's run display shows (the expansion of the full 14-match system, "Sviluppo"),
// the condition statistics of "Nati stanchi" over the full 14-match system, and the load and save of
// a system of 4,782,969 columns, each driven offscreen beside the same core run with no window, with the
// counters of every window benchmark (windows/RunTiming.h).
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/analysis/InsCondizione.h"
#include "core/app/Paths.h"
#include "core/app/Settings.h"
#include "core/program/Program.h"
#include "core/program/SystemInPlay.h"
#include "core/runs/Runs.h"
#include "core/system/CaricaSistema.h"
#include "ui/common/Grid.h"
#include "windows/Programs.h"
#include "windows/RunTiming.h"
#include "ui/conditions/InsCondizione.h"
#include "ui/forecast/Pronostico.h"
#include "ui/main/QMRPelvano.h"
#include "ui/system/GestioneSistemi.h"
#include "ui/system/SystemCommands.h"

namespace {

constexpr int kMatches = 14;

// A program on a temporary folder after its start-up at 14 matches, every match a triple, with the
// rank files an expansion reads, and the full system's columns in memory.
struct DisplaySetup : bench::MainWindowProgram {
    DisplaySetup() {
        auto& sys = program.system;
        sys.SystemName = "prova";
        for (auto& code : sys.Forecast) code = core::ForecastCode::Triple;
        program.flags.ForecastComplete = 1;
        program.settings.ImmediateCalculation = 0;
        const auto folder = program.ProgramFolder / core::paths::DataFolderName(kMatches);
        std::filesystem::create_directories(folder);
        for (const auto& [name, count] : {std::pair{"ter.ter", 39 + 81 + 243}, {"terf3.ter", 14 * 27}, {"terf4.ter", 14 * 81}}) {
            std::ofstream f(folder / name);
            for (int i = 0; i < count; ++i) f << " " << (1 << (i % 3)) << " \n";
        }
        Expand();
    }
    // The full system's columns, through the core with no window: the run display is set aside.
    void Expand() {
        core::EngineHooks display;
        std::swap(display, program.engine.Hooks);
        (void)core::Multiuso::RunDirectExpansion(program);
        std::swap(display, program.engine.Hooks);
    }
};

// Kept to the end of the process: its windows may not outlive the application, which main() ends.
DisplaySetup& TheSetup() {
    static DisplaySetup* setup = new DisplaySetup;
    return *setup;
}


// ---- the expansion -------------------------------------------------------------------------------

void QMRPelvanoExpansion(benchmark::State& state) {
    auto& setup = TheSetup();
    ui::QMRPelvano& main = *setup.main;
    const auto run = [&] { main.menuItem(ui::QMRPelvano::Menu::Condizioni, 3)->trigger(); };
    for (auto _ : state) {
        const double core = bench::SecondsOf([&] { setup.Expand(); });
        bench::RunTiming watch("Sviluppo");
        watch.Run(run);
        auto figures = watch.Beside(core);
        // The expansion takes a tenth of a second: stopped at its first yield.
        bench::RunTiming stopped("Sviluppo", 0, [&] { main.forecastWindow()->CalcSviluppo[2]->click(); });
        stopped.Run(run);
        figures.stop = stopped.Stop();
        bench::Report(state, figures);
        setup.Expand();
    }
    state.counters["columns"] = setup.program.system.SystemColumnCount;
}
BENCHMARK(QMRPelvanoExpansion)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- the condition statistics of "Nati stanchi" -----------------------------------------------------

void InsCondizioneStatistics(benchmark::State& state) {
    auto& program = TheSetup().program;
    const auto& sys = program.system;
    for (auto _ : state) {
        const double core = bench::SecondsOf([&] {
            core::InsCondizione::ConditionStatistics stats;
            const auto table = core::InsCondizione::WholeColumnDefaults(sys.ConditionTable, kMatches);
            const bool whole = core::InsCondizione::CountSystemColumnValues(stats, sys.SystemColumns, sys.SystemColumnCount, kMatches, table,
                                                                           [](int32_t) { return false; });
            benchmark::DoNotOptimize(whole);
            const auto listing = core::InsCondizione::ListValues(stats, core::InsCondizione::TakingPartSlots(table, kMatches), kMatches,
                                                                 [](int32_t) { return false; });
            benchmark::DoNotOptimize(listing.Rows.size());
        });
        bench::Figures figures;
        {
            ui::InsCondizione w(program);
            w.ColumnsCurrent = 1;
            bench::RunTiming watch("InsCondizione");
            watch.Run([&] { w.ComputeConditionStatistics(); });
            figures = watch.Beside(core);
        }
        ui::InsCondizione w(program);
        w.ColumnsCurrent = 1;
        bench::RunTiming watch("InsCondizione", bench::kStopAfter, [&] { w.ComAnnulla->click(); });
        watch.Run([&] { w.ComputeConditionStatistics(); });
        figures.stop = watch.Stop();
        program.flags.StopCalculation = 0;
        bench::Report(state, figures);
    }
}
BENCHMARK(InsCondizioneStatistics)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- the save and the load of the system -----------------------------------------------------------

// The save from the main window ("Salva"), the columns with the system, the shorter of two of each.
void QMRPelvanoSave(benchmark::State& state) {
    auto& program = TheSetup().program;
    program.settings.SaveColumnsWithSystem = 1;
    for (auto _ : state) {
        bench::Figures figures{1e30, 1e30, 0};
        for (int twice = 0; twice < 2; ++twice) {
            program.system.ColumnsUnsaved = true;
            figures.core = std::min(figures.core, bench::SecondsOf([&] {
                const auto outcome = core::CaricaSistema::SaveSystem(program, program.system, program.systemRun, program.settings);
                benchmark::DoNotOptimize(outcome.result);
            }));
            program.system.ColumnsUnsaved = true;
            bench::RunTiming watch("SaveCurrentSystem");
            watch.Run([&] { benchmark::DoNotOptimize(ui::SaveCurrentSystem(nullptr, program)); });
            figures.window = std::min(figures.window, watch.Window());
            figures.still = std::max(figures.still, watch.Still());
        }
        bench::Report(state, figures);
    }
}
BENCHMARK(QMRPelvanoSave)->Unit(benchmark::kMillisecond)->Iterations(1);

// The full system saved under "prova", once.
void SavedOnce(core::Program& program) {
    static const bool saved = [&] {
        program.settings.SaveColumnsWithSystem = 1;
        program.system.SystemName = "prova";
        program.system.ColumnsUnsaved = true;
        return core::CaricaSistema::SaveSystem(program, program.system, program.systemRun, program.settings).result ==
               core::CaricaSistema::SaveOutcome::Result::Saved;
    }();
    if (!saved) std::abort();
}

// "Apri" of the system manager on the full system, the shorter of two of each.
void GestioneSistemiLoad(benchmark::State& state) {
    auto& program = TheSetup().program;
    SavedOnce(program);
    program.positions.FormPositions[core::WindowPositionTable::kCloseOnOpenIndex] = 0;
    for (auto _ : state) {
        bench::Figures figures{1e30, 1e30, 0};
        for (int twice = 0; twice < 2; ++twice) {
            figures.core = std::min(figures.core, bench::SecondsOf([&] {
                program.system.SystemName = "prova";
                program.systemRun.ExpandFromColumnFile = 0;
                const auto outcome = core::CaricaSistema::LoadSystem(program);
                benchmark::DoNotOptimize(outcome.refused);
            }));
            ui::GestioneSistemi manager(program);
            for (int r = 0; r < manager.MSFGestioneS->rowCount(); ++r)
                if (manager.MSFGestioneS->text(r, 1).trimmed() == "prova") manager.MSFGestioneS->setCurrentCell(r, 1);
            bench::RunTiming watch("GestioneSistemi");
            watch.Run([&] { manager.CommApri->click(); });
            figures.window = std::min(figures.window, watch.Window());
            figures.still = std::max(figures.still, watch.Still());
        }
        bench::Report(state, figures);
        state.counters["columns"] = program.system.SystemColumnCount;
    }
}
BENCHMARK(GestioneSistemiLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
