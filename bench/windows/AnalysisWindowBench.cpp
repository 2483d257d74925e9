// The analysis windows' runs driven offscreen beside the same core runs with no window: the archive
// comparison ("Confrontiamo") of a 59,049-column system and of the full 14-match system against 3,000
// contests, the win graph ("Comfronto") and the win distribution ("Comfronto2") of systems up to the
// full 14-match one, with the counters of every window benchmark (windows/RunTiming.h).
#include <QCoreApplication>
#include <QPushButton>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/analysis/ArchiveComparison.h"
#include "core/analysis/WinDistribution.h"
#include "core/analysis/WinGraph.h"
#include "core/program/Program.h"
#include "ui/analysis/Comfronto.h"
#include "ui/analysis/Comfronto2.h"
#include "ui/analysis/Confrontiamo.h"
#include "windows/Programs.h"
#include "windows/RunTiming.h"

namespace {

constexpr int kContests = 3000;

// A program on a temporary folder holding the full system of `triples` triples (the rest of the
// 14 matches fixed) and a selection of 3,000 random contests.
struct AnalysisSetup : bench::TempProgram {
    // The contests as written to the archive file, but without the line ends; the core's archive
    // comparison takes them from here.
    std::vector<std::string> lines;

    explicit AnalysisSetup(int triples) {
        std::filesystem::create_directories(program.ProgramFolder / "enal");
        std::filesystem::create_directories(program.ProgramFolder / "qmr");
        auto& sys = program.system;
        sys.MatchCount = 14;
        sys.SystemName = "prova";
        sys.SystemColumns.Clear();
        std::vector<uint8_t> signs(14, 1);
        // Counts through the columns like an odometer, the last triple turning fastest. A match at
        // 4 goes back to 1 and carries to the match on its left; otherwise the sign shifts from 1
        // to 2 or from 2 to 4. With two triples the pairs run 1 1, 1 2, 1 4, 2 1 and so on to 4 4,
        // where the carry leaves m at -1 and the loop ends after nine columns.
        for (;;) {
            sys.SystemColumns.AppendColumn(signs);
            int m = triples - 1;
            while (m >= 0 && signs[static_cast<std::size_t>(m)] == 4) signs[static_cast<std::size_t>(m--)] = 1;
            if (m < 0) break;
            signs[static_cast<std::size_t>(m)] <<= 1;
        }
        sys.SystemColumnCount = static_cast<int32_t>(sys.SystemColumns.Count());
        // The forecast has to describe the columns just built, since the graph and distribution
        // runs get both.
        for (int m = 0; m < 14; ++m) sys.Forecast[static_cast<std::size_t>(m)] = m < triples ? core::ForecastCode::Triple : core::ForecastCode::One;
        // The fixed seed gives the same contests in every process, so timings can be compared
        // between runs.
        std::mt19937 random(2026);
        std::ofstream archive(program.ProgramFolder / "enal" / "archivio2.cn2", std::ios::binary);
        for (int k = 1; k <= kContests; ++k) {
            // Adding 1000 and dropping the first character pads the number to three digits: k = 7
            // gives 007. The number wraps at 1000, which gives 000, while the year moves on by one
            // every 40 contests.
            std::string line = std::to_string(1000 + k % 1000).substr(1) + " 05-01-" + std::to_string(1990 + k / 40) + " ";
            for (int m = 0; m < 14; ++m) line += "124"[random() % 3];
            lines.push_back(line);
            archive << line << "\r\n";
        }
        program.tables.ArchiveContestCount = kContests;
    }
};

// Keeps one setup per number of triples for the life of the process, so benchmarks with the same
// argument share a program and build its columns once. They also meet it as the earlier runs left
// it. A new key starts as a null pointer, which triggers the building.
AnalysisSetup& SetupOf(int triples) {
    static std::map<int, std::unique_ptr<AnalysisSetup>> setups;
    auto& setup = setups[triples];
    if (!setup) setup = std::make_unique<AnalysisSetup>(triples);
    return *setup;
}


// The window's run (`start`) and the core's (`core`), twice each in turn, the shorter of each kept;
// then the window's run once more, stopped (`stop`).
template <class Window>
void WindowRun(benchmark::State& state, core::Program& program, const char* name, const std::function<void(Window&)>& start,
               const std::function<void(Window&)>& stop, const std::function<void()>& core) {
    for (auto _ : state) {
        // The two times start huge so that the first measurement replaces them.
        bench::Figures figures{1e30, 1e30, 0, -1};
        for (int twice = 0; twice < 2; ++twice) {
            figures.core = std::min(figures.core, bench::SecondsOf(core));
            // A fresh window for each run, built before the watch starts, so its construction
            // isn't part of the timed run.
            Window w(program);
            bench::RunTiming watch(name);
            watch.Run([&] { start(w); });
            figures.window = std::min(figures.window, watch.Window());
            // Here the larger of the two runs is kept, unlike the times above.
            figures.still = std::max(figures.still, watch.Still());
            // Handles the events the run left queued while the window still exists.
            QCoreApplication::processEvents();
        }
        // The stopped run has its own window and watch, and only its stop time is used, so it
        // can't shorten the window time kept above.
        Window w(program);
        bench::RunTiming watch(name, bench::kStopAfter, [&] { stop(w); });
        watch.Run([&] { start(w); });
        figures.stop = watch.Stop();
        bench::Report(state, figures);
    }
}

// ---- the archive comparison ----------------------------------------------------------------------

void Confrontiamo(benchmark::State& state) {
    auto& setup = SetupOf(static_cast<int>(state.range(0)));
    const auto& sys = setup.program.system;
    WindowRun<ui::Confrontiamo>(
        state, setup.program, "Confrontiamo", [](ui::Confrontiamo& w) { w.Esci[1]->click(); }, [](ui::Confrontiamo& w) { w.Esci[0]->click(); },
        [&] {
            // The comparison object is made inside the timed call, so both core runs start from an
            // empty one. The callback returns true each time, and the statistics count towards the
            // core's time.
            core::Confrontiamo::Comparison run(14, kContests);
            const bool whole = core::Confrontiamo::CompareContests(sys.SystemColumns, sys.SystemColumnCount, 14, setup.lines, run,
                                                                   [](const core::Confrontiamo::Comparison::Lines&) { return true; });
            benchmark::DoNotOptimize(whole);
            benchmark::DoNotOptimize(run.Statistics());
        });
}
BENCHMARK(Confrontiamo)->Arg(10)->Arg(14)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- the win graph and the win distribution --------------------------------------------------------

void Comfronto(benchmark::State& state) {
    // This call and the one below return the same cached setup, so the window and the core work on
    // the same system.
    const auto& sys = SetupOf(static_cast<int>(state.range(0))).program.system;
    WindowRun<ui::Comfronto>(
        state, SetupOf(static_cast<int>(state.range(0))).program, "Comfronto", [](ui::Comfronto& w) { w.Esci_Click(1); },
        [](ui::Comfronto& w) { w.Esci_Click(0); },
        [&] {
            const auto run = core::Comfronto::ComputeBestScoreGraph(sys.Forecast, 14, sys.SystemColumns, sys.SystemColumnCount,
                                                                    [](int, int64_t, int64_t) { return true; });
            benchmark::DoNotOptimize(run.Counts);
        });
}
// The arguments are numbers of triples: 10 gives 59,049 columns, 12 gives 531,441 and 14 gives
// 4,782,969.
BENCHMARK(Comfronto)->Arg(10)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond)->Iterations(1);

void Comfronto2(benchmark::State& state) {
    const auto& sys = SetupOf(static_cast<int>(state.range(0))).program.system;
    // The stop goes through index 2 here, where the win graph's window takes index 0.
    WindowRun<ui::Comfronto2>(
        state, SetupOf(static_cast<int>(state.range(0))).program, "Comfronto2", [](ui::Comfronto2& w) { w.Esci_Click(1); },
        [](ui::Comfronto2& w) { w.Esci_Click(2); },
        [&] {
            // Local to the call, so the second core run starts from 0 like the first.
            int32_t tick = 0;
            const auto run = core::Comfronto2::ComputeWinDistribution(sys.Forecast, 14, sys.SystemColumns, sys.SystemColumnCount, tick,
                                                                      [](double) { return true; });
            // Turning the classes into result rows is part of the core's measured time.
            benchmark::DoNotOptimize(core::Comfronto2::ResultRows(run.Classes, run.OutcomeCount, 14));
        });
}
BENCHMARK(Comfronto2)->Arg(10)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
