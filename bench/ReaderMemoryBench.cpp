// The peak memory of the readers of outside files and ready-made schemes, each given a file of line
// ends at its kind's bound (the costliest file to split into lines), read and parsed as its window
// does: the peak the read adds, and that peak per byte of the file. Then the time of the readers that
// take a file in pieces, given a damaged file of one line that never ends: it grows with the file
// alone (bytes_per_second stays flat as the file doubles), however its lines end.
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
#include "core/printing/SlipPrint.h"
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

// A file of one line of `megabytes` MiB that never ends: after a first short line ended by an LF
// (a file of LF ends) or alone (a file judged by its head to end its lines at CRs).
struct OneLineFile {
    std::filesystem::path folder, file;
    std::uintmax_t bytes = 0;
    OneLineFile(long long megabytes, bool lfHead) {
        folder = std::filesystem::temp_directory_path() / ("vrel_bench_one_line_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        file = folder / "N1.ss2";
        const std::string head = lfHead ? "1111111111111\n" : "";
        std::ofstream(file, std::ios::binary) << head << std::string(static_cast<std::size_t>(megabytes) << 20, '1');
        bytes = std::filesystem::file_size(file);
    }
    ~OneLineFile() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void TimeOfReader(benchmark::State& state, const std::function<void(const OneLineFile&)>& read) {
    const OneLineFile input(state.range(0), state.range(1) != 0);
    for (auto _ : state) read(input);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(input.bytes));
    state.counters["input_bytes"] = static_cast<double>(input.bytes);
}

void OneLineSizes(benchmark::internal::Benchmark* b) {
    for (const long long lfHead : {0, 1})
        for (const long long megabytes : {16, 32, 64, 128}) b->Args({megabytes, lfHead});
    b->ArgNames({"MiB", "lf_head"})->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
}

void BM_ReaderTimeOneLineReadLines(benchmark::State& state) {
    TimeOfReader(state, [](const OneLineFile& f) {
        const files::LineBound bound{f.bytes, 2, false, false};
        benchmark::DoNotOptimize(files::ReadLines(f.file, bound));
    });
}
BENCHMARK(BM_ReaderTimeOneLineReadLines)->Apply(OneLineSizes);

void BM_ReaderTimeOneLineSlipRowReaderOpen(benchmark::State& state) {
    TimeOfReader(state, [](const OneLineFile& f) {
        core::ImpostaStampa::SlipRowReader reader;
        benchmark::DoNotOptimize(reader.Open(f.file, 1));
    });
}
BENCHMARK(BM_ReaderTimeOneLineSlipRowReaderOpen)->Apply(OneLineSizes);

}  // namespace
