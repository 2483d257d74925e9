// Saving and loading the largest system: 14 triples, 4,782,969 columns.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "core/app/Paths.h"
#include "core/program/Program.h"
#include "core/system/CaricaSistema.h"
#include "core/system/ColumnFile.h"

namespace {

constexpr int32_t kFullSystem = 4'782'969;

// Builds the system on the first call and hands the same program to both benchmarks, so the
// filling isn't repeated. The process id in the folder name keeps two benchmark processes running
// together out of each other's files.
core::Program& LargestSystem() {
    static core::Program program = [] {
        core::Program p;
        p.ProgramFolder = std::filesystem::temp_directory_path() / ("vrel-bench-" + std::to_string(::getpid()));
        (void)core::paths::EnsureProgramFolder(p.ProgramFolder, {});
        p.system.SystemName = "grande";
        p.system.MatchCount = 14;
        p.system.SystemColumns.Redim(14, kFullSystem + 100);
        // Every column of the full system, match 1 outermost, signs 1, X, 2.
        static const uint8_t kSigns[] = {1, 2, 4};
        for (int32_t c = 1; c <= kFullSystem; ++c) {
            int32_t rest = c - 1;
            // Writes c - 1 in base 3 with match 14 as the lowest digit. Column 6 has rest 5, so
            // match 14 gets 4, match 13 gets 2 and the others 1.
            for (int m = 14; m >= 1; --m) {
                p.system.SystemColumns.Set(m, c, kSigns[rest % 3]);
                rest /= 3;
            }
        }
        // The store was sized 100 columns longer than this; the count tells how many are filled.
        p.system.SystemColumnCount = kFullSystem;
        p.settings.SaveColumnsWithSystem = 1;
        return p;
    }();
    // The folder lives as long as the program: each repetition of a benchmark runs its function
    // again and finds its files there.
    static const struct Cleanup {
        std::filesystem::path folder;
        ~Cleanup() {
            // With an error_code, remove_all reports a failure instead of throwing out of the
            // destructor.
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    } cleanup{program.ProgramFolder};
    return program;
}

void BM_SaveLargestSystem(benchmark::State& state) {
    auto& program = LargestSystem();
    for (auto _ : state) {
        // Set again before each save, so that all iterations start with the columns marked
        // unsaved.
        program.system.ColumnsUnsaved = true;
        auto outcome = core::CaricaSistema::SaveSystem(program, program.system, program.systemRun, program.settings);
        if (!outcome) state.SkipWithError(outcome.message.c_str());
    }
}
BENCHMARK(BM_SaveLargestSystem)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadLargestSystem(benchmark::State& state) {
    auto& program = LargestSystem();
    // Saves once outside the timed loop, so loading has its files even when the save benchmark was
    // filtered out. A failed save ends the benchmark before the loop.
    program.system.ColumnsUnsaved = true;
    if (auto saved = core::CaricaSistema::SaveSystem(program, program.system, program.systemRun, program.settings); !saved) {
        state.SkipWithError(saved.message.c_str());
        return;
    }
    for (auto _ : state) {
        auto outcome = core::CaricaSistema::LoadSystem(program, program.system, program.systemRun);
        if (!outcome.columnsLoaded) state.SkipWithError("columns not loaded");
    }
}
BENCHMARK(BM_LoadLargestSystem)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
