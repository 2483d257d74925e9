// The slip dialog's opening on the largest systems: the columns merged into rows and written to the
// row file, the slips counted, and the first slip read back and recorded as a page. The counters give
// the peak memory the whole step adds, per column of the system.
//   Full14Triples: all 4,782,969 columns of 14 triples (the neighbour passes merge them to one row).
//   NoNeighbours: the 1,594,323 columns whose sign indices sum to 0 mod 3 (no two one sign apart, so
//   nothing merges and the all-pairs pass indexes every row): the merge's dearest case.
#ifdef VREL_WITH_QT
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "BenchSupport.h"
#include "core/app/Flags.h"
#include "core/app/PerTutti.h"
#include "core/program/Program.h"
#include "core/printing/SlipPrint.h"
#include "platform/printing/SlipPages.h"
#include "platform/printing/cPrinterPreview.h"

namespace {

using namespace platform::printing;

using bench::ResetPeak;
using bench::StatusBytes;

// Every column of 14 triples in expansion order; with `parityOnly` those whose sign indices sum to 0
// mod 3.
void FillSystem(core::CurrentSystem& s, bool parityOnly) {
    s.MatchCount = 14;
    s.SystemName = "grande";
    std::size_t total = 1;
    for (int m = 0; m < 14; ++m) total *= 3;
    s.SystemColumns.Redim(14, parityOnly ? total / 3 : total);
    std::array<uint8_t, 14> signs{};
    std::size_t c = 0;
    for (std::size_t v = 0; v < total; ++v) {
        std::size_t x = v;
        int sum = 0;
        for (int m = 13; m >= 0; --m, x /= 3) {
            signs[static_cast<std::size_t>(m)] = static_cast<uint8_t>(1u << (x % 3));
            sum += static_cast<int>(x % 3);
        }
        if (parityOnly && sum % 3 != 0) continue;
        s.SystemColumns.SetColumn(++c, signs);
    }
    s.SystemColumnCount = s.AcceptedColumnCount = static_cast<int32_t>(c);
}

void MergeCountAndFirstSlip(benchmark::State& state, bool parityOnly) {
    bench::OffscreenApp();
    QTemporaryDir dir;
    auto program = std::make_unique<core::Program>();
    program->ProgramFolder = dir.path().toStdString();
    std::filesystem::create_directories(program->ProgramFolder / "qmr");
    FillSystem(program->system, parityOnly);
    core::CalculationFlags flags;
    Printer printer{dir.path().toStdString()};
    core::SlipCalibration boxes;
    double peakPerColumn = 0;
    int64_t rows = 0, slips = 0, pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        program->system.MergedRowCount = program->system.StoredMergedRowCount = 0;
        const bool peakKnown = ResetPeak();
        const long long before = StatusBytes("VmRSS");
        state.ResumeTiming();
        // The opening check: merge and row file, then the slip count.
        const auto result = core::ImpostaStampa::BringRowsUpToDate(*program);
        rows = result.Rows;
        slips = core::ImpostaStampa::SlipCount(rows, 8);
        // The first slip, read by its number and recorded as a page.
        core::ImpostaStampa::SlipRowReader reader;
        (void)reader.Open(core::PerTutti::StoreFile(program->ProgramFolder, "grande"), 8);
        cPrinterPreview surface{printer, flags, dir.path().toStdString()};
        surface.StartDoc();
        surface.ScaleMode(0, 0, kSlipFrameWidth, kSlipFrameHeight);
        SlipJob job;
        job.Reader = &reader;
        job.Boxes = &boxes;
        job.Marks.MarkerHeight = job.Marks.MarkerWidth = 200;
        job.Marks.SlipColumns = 8;
        job.Marks.MatchCount = 14;
        job.SystemName = "grande";
        (void)RecordSlips(surface, job);
        surface.EndDoc();
        pages = surface.Pages();
        state.PauseTiming();
        if (peakKnown) peakPerColumn = static_cast<double>(StatusBytes("VmHWM") - before) / program->system.SystemColumnCount;
        state.ResumeTiming();
    }
    state.counters["columns"] = program->system.SystemColumnCount;
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["slips"] = static_cast<double>(slips);
    state.counters["first_pages"] = static_cast<double>(pages);
    state.counters["peak_bytes_per_column"] = peakPerColumn;
}

void BM_SlipOpeningFull14Triples(benchmark::State& state) { MergeCountAndFirstSlip(state, false); }
void BM_SlipOpeningNoNeighbours(benchmark::State& state) { MergeCountAndFirstSlip(state, true); }
BENCHMARK(BM_SlipOpeningFull14Triples)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_SlipOpeningNoNeighbours)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
#endif
