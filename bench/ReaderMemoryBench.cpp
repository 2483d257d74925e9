// The peak memory of the readers of outside files and ready-made schemes, each given a file of line
// ends at its kind's bound (the costliest file to split into lines), read and parsed as its window
// does: the peak the read adds, and that peak per byte of the file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include "BenchSupport.h"
#include "core/app/Files.h"
#include "core/conditions/FuturoTre.h"
#include "core/engine/StraightReduced.h"
#include "core/forecast/PicchettoEntry.h"
#include "core/shop/SplitExpansion.h"

namespace {

using bench::ResetPeak;
using bench::StatusBytes;
namespace files = core::files;

// A folder of its own with one file of line ends at the bound, removed afterwards.
struct LineEndsFile {
    std::filesystem::path folder, file;
    explicit LineEndsFile(std::uintmax_t bytes, const char* name) {
        folder = std::filesystem::temp_directory_path() / ("vrel_bench_readers_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        file = folder / name;
        std::ofstream(file, std::ios::binary) << std::string(static_cast<std::size_t>(bytes), '\n');
    }
    ~LineEndsFile() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void PeakOfReader(benchmark::State& state, const files::ReadBound& bound, const char* name,
                  const std::function<void(const std::filesystem::path&)>& read) {
    const LineEndsFile input(bound.Bytes(), name);
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool peakKnown = ResetPeak();
        const long long before = StatusBytes("VmRSS");
        state.ResumeTiming();
        read(input.file);
        state.PauseTiming();
        if (peakKnown) peak = static_cast<double>(StatusBytes("VmHWM") - before);
        state.ResumeTiming();
    }
    state.counters["input_bytes"] = static_cast<double>(bound.Bytes());
    state.counters["peak_bytes"] = peak;
    state.counters["peak_per_input_byte"] = peak / static_cast<double>(bound.Bytes());
}

std::string Imported(const std::filesystem::path& file) { return files::ReadText(file, files::ReadBounds::Import).value_or(""); }

void BM_ReaderPeakReadyReducedScheme(benchmark::State& state) {
    PeakOfReader(state, files::ReadBounds::ReadyReduced, "grande.cna", [](const std::filesystem::path& file) {
        benchmark::DoNotOptimize(core::Multiuso::FindAndLoadReducedSystem(file.parent_path(), "grande", 2));
    });
}
BENCHMARK(BM_ReaderPeakReadyReducedScheme)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ReaderPeakOutsidePicchetto(benchmark::State& state) {
    PeakOfReader(state, files::ReadBounds::Import, "esterno.txt", [](const std::filesystem::path& file) {
        benchmark::DoNotOptimize(core::Pronostico3::ParseOutsidePicchetto(Imported(file), 0, 20));
    });
}
BENCHMARK(BM_ReaderPeakOutsidePicchetto)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ReaderPeakChampionshipExport(benchmark::State& state) {
    PeakOfReader(state, files::ReadBounds::Import, "esterno.txt", [](const std::filesystem::path& file) {
        benchmark::DoNotOptimize(core::SpemiRid2::ParseChampionshipExport(Imported(file), 14));
    });
}
BENCHMARK(BM_ReaderPeakChampionshipExport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ReaderPeakOutsideContest(benchmark::State& state) {
    PeakOfReader(state, files::ReadBounds::Import, "esterno.txt", [](const std::filesystem::path& file) {
        benchmark::DoNotOptimize(core::FuturoTre::OutsideContest(Imported(file)));
    });
}
BENCHMARK(BM_ReaderPeakOutsideContest)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ReaderPeakOutsideOrdering(benchmark::State& state) {
    PeakOfReader(state, files::ReadBounds::Import, "esterno.txt", [](const std::filesystem::path& file) {
        benchmark::DoNotOptimize(core::FuturoTre::ReadOutsideOrdering(Imported(file), 1, 14));
    });
}
BENCHMARK(BM_ReaderPeakOutsideOrdering)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
