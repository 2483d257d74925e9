// The runs the main window's run display shows (the expansion of the full 14-match system, "Sviluppo"),
// the condition statistics of "Nati stanchi" over the full 14-match system, and the load and save of
// a system of 4,782,969 columns, each driven offscreen beside the same core run with no window. The
// window benchmarks report `longest_still_s`, the longest stretch without letting the event queue in,
// and `stop_s`, from a stop asked at a yield a quarter of a second into the run to the run's return.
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
struct DisplaySetup {
    QTemporaryDir dir;
    core::Program program;
    std::unique_ptr<ui::QMRPelvano> main;

    DisplaySetup() {
        program.ProgramFolder = dir.path().toStdString();
        program.ShippedDataFolder = VREL_DATA;
        (void)core::paths::EnsureProgramFolder(program.ProgramFolder, {});
        main = std::make_unique<ui::QMRPelvano>(program);
        main->show();
        main->startUp();
        auto& sys = program.system;
        sys.MatchCount = kMatches;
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

void ExpansionWindow(benchmark::State& state) {
    auto& setup = TheSetup();
    auto& program = setup.program;
    ui::QMRPelvano& main = *setup.main;
    const auto run = [&] { main.menuItem(ui::QMRPelvano::Menu::Condizioni, 3)->trigger(); };
    double longest = 0;
    for (auto _ : state) {
        bench::RunTiming watch("Sviluppo", -1, {});
        run();
        longest = std::max(longest, watch.Longest());
    }
    state.counters["longest_still_s"] = longest;
    state.counters["columns"] = program.system.SystemColumnCount;
    bench::RunTiming watch("Sviluppo", 0.25, [&] { main.forecastWindow()->CalcSviluppo[2]->click(); });
    run();
    state.counters["stop_s"] = watch.Stop();
    setup.Expand();
}
BENCHMARK(ExpansionWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void ExpansionCore(benchmark::State& state) {
    auto& setup = TheSetup();
    for (auto _ : state) setup.Expand();
    state.counters["columns"] = setup.program.system.SystemColumnCount;
}
BENCHMARK(ExpansionCore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// ---- the condition statistics of "Nati stanchi" -----------------------------------------------------

void ConditionStatisticsWindow(benchmark::State& state) {
    auto& program = TheSetup().program;
    double longest = 0;
    for (auto _ : state) {
        ui::InsCondizione w(program);
        w.ColumnsCurrent = 1;
        bench::RunTiming watch("InsCondizione", -1, {});
        w.ComputeConditionStatistics();
        longest = std::max(longest, watch.Longest());
    }
    state.counters["longest_still_s"] = longest;
    ui::InsCondizione w(program);
    w.ColumnsCurrent = 1;
    bench::RunTiming watch("InsCondizione", 0.25, [&] { w.ComAnnulla->click(); });
    w.ComputeConditionStatistics();
    state.counters["stop_s"] = watch.Stop();
    program.flags.StopCalculation = 0;
}
BENCHMARK(ConditionStatisticsWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void ConditionStatisticsCore(benchmark::State& state) {
    const auto& sys = TheSetup().program.system;
    for (auto _ : state) {
        core::InsCondizione::ConditionStatistics stats;
        const auto table = core::InsCondizione::WholeColumnDefaults(sys.ConditionTable, kMatches);
        const bool whole = core::InsCondizione::CountSystemColumnValues(stats, sys.SystemColumns, sys.SystemColumnCount, kMatches, table,
                                                                       [](int32_t) { return false; });
        benchmark::DoNotOptimize(whole);
        const auto listing = core::InsCondizione::ListValues(stats, core::InsCondizione::TakingPartSlots(table, kMatches), kMatches,
                                                             [](int32_t) { return false; });
        benchmark::DoNotOptimize(listing.Rows.size());
    }
}
BENCHMARK(ConditionStatisticsCore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// ---- the save and the load of the system -----------------------------------------------------------

void SaveWindow(benchmark::State& state) {
    auto& program = TheSetup().program;
    program.settings.SaveColumnsWithSystem = 1;
    double longest = 0;
    for (auto _ : state) {
        program.system.ColumnsUnsaved = true;
        bench::RunTiming watch("SaveCurrentSystem", -1, {});
        benchmark::DoNotOptimize(ui::SaveCurrentSystem(nullptr, program));
        longest = std::max(longest, watch.Longest());
    }
    state.counters["longest_still_s"] = longest;
}
BENCHMARK(SaveWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void SaveCore(benchmark::State& state) {
    auto& program = TheSetup().program;
    program.settings.SaveColumnsWithSystem = 1;
    for (auto _ : state) {
        program.system.ColumnsUnsaved = true;
        const auto outcome = core::CaricaSistema::SaveSystem(program, program.system, program.systemRun, program.settings);
        benchmark::DoNotOptimize(outcome.result);
    }
}
BENCHMARK(SaveCore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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

void LoadWindow(benchmark::State& state) {
    auto& program = TheSetup().program;
    SavedOnce(program);
    double longest = 0;
    program.positions.FormPositions[core::WindowPositionTable::kCloseOnOpenIndex] = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ui::GestioneSistemi manager(program);
        for (int r = 0; r < manager.MSFGestioneS->rowCount(); ++r)
            if (manager.MSFGestioneS->text(r, 1).trimmed() == "prova") manager.MSFGestioneS->setCurrentCell(r, 1);
        bench::RunTiming watch("GestioneSistemi", -1, {});
        state.ResumeTiming();
        manager.CommApri->click();
        longest = std::max(longest, watch.Longest());
    }
    state.counters["longest_still_s"] = longest;
    state.counters["columns"] = program.system.SystemColumnCount;
}
BENCHMARK(LoadWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void LoadCore(benchmark::State& state) {
    auto& program = TheSetup().program;
    SavedOnce(program);
    for (auto _ : state) {
        program.system.SystemName = "prova";
        program.systemRun.ExpandFromColumnFile = 0;
        const auto outcome = core::CaricaSistema::LoadSystem(program);
        benchmark::DoNotOptimize(outcome.refused);
    }
    state.counters["columns"] = program.system.SystemColumnCount;
}
BENCHMARK(LoadCore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
