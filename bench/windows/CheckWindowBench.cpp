// The result check's, the column viewer's, the listing's and the slip print's runs, each driven in its
// window offscreen beside the same core call with no window, at the largest input a player makes (the
// full 14-match system of 4,782,969 columns; 32,750 slips), with the counters of every window benchmark
// (windows/RunTiming.h), a stop asked where the argument says. The column viewer's openings also give
// the memory the window took.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "core/app/PerTutti.h"
#include "core/check/MergeRows.h"
#include "core/check/Scoring.h"
#include "core/engine/RunEnd.h"
#include "core/printing/SlipPrint.h"
#include "core/printing/Tabulato.h"
#include "core/app/Paths.h"
#include "core/program/Program.h"
#include "core/shop/SwiluppoRid.h"
#include "core/system/SystemColumnStore.h"
#include "platform/printing/SlipPages.h"
#include "platform/printing/cPrinterPreview.h"
#include "ui/app/Avviso.h"
#include "ui/check/ColonneAVideo.h"
#include "ui/check/Spoglio.h"
#include "ui/common/Grid.h"
#include "ui/common/RunReporter.h"
#include "ui/forecast/Pronostico.h"
#include "ui/main/QMRPelvano.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/printing/StampaTabulato.h"
#include "ui/printing/frm_PrinterPreview.h"
#include "windows/Programs.h"
#include "windows/RunTiming.h"

namespace {

using ui::RunReporter;

// A program on a folder of its own, holding a system "grande" of 14 matches.
struct Fixture : bench::TempProgram {
    Fixture() {
        std::filesystem::create_directories(program.ProgramFolder / "qmr");
        std::filesystem::create_directories(program.ProgramFolder / "enal");
        program.system.MatchCount = 14;
        program.system.SystemName = "grande";
    }
    // One installed printer, every job into a file of the folder.
    void PrintToPdf(platform::printing::Printer& printer) const {
        printer.SetInstalledOverride(QStringList{"Alfa"});
        printer.SetPdfOutput(dir.filePath("out.pdf"));
    }
    // Columns 0..count-1 of `column(i)`, packed as the store packs them (two bits a match, match 1 lowest).
    void SetColumns(std::size_t count, const std::function<uint32_t(std::size_t)>& column) {
        auto& sys = program.system;
        sys.SystemColumns.Redim(14, count);
        for (std::size_t c = 1; c <= count; ++c) sys.SystemColumns.SetPacked(c, column(c - 1));
        sys.SystemColumnCount = sys.AcceptedColumnCount = static_cast<int32_t>(count);
        sys.MergedRowCount = sys.StoredMergedRowCount = 0;
    }
    // Column i of the full system in expansion order: i in base 3, match 14 the lowest digit.
    static uint32_t FullColumn(std::size_t i) {
        uint32_t packed = 0;
        for (int m = 14; m >= 1; --m, i /= 3) packed |= static_cast<uint32_t>(i % 3 + 1) << (2 * (m - 1));
        return packed;
    }
};

// The digits of i in base 3 over matches 1 to 14 whose sum is a multiple of 3: any two such columns
// differ in two matches at least, so 1,594,323 of them never merge.
uint32_t NeverMergingColumn(std::size_t i) {
    uint32_t packed = 0;
    int sum = 0;
    for (int m = 13; m >= 1; --m, i /= 3) {
        packed |= static_cast<uint32_t>(i % 3 + 1) << (2 * (m - 1));
        sum += static_cast<int>(i % 3);
    }
    return packed | static_cast<uint32_t>((3 - sum % 3) % 3 + 1) << 26;
}

using bench::kStopAfter;

// The window's figures beside the core's, with the stop's time where one was asked.
void Report(benchmark::State& state, const bench::RunTiming& window, double core, bool stopped = false) {
    auto figures = window.Beside(core);
    if (stopped) figures.stop = window.Stop();
    bench::Report(state, figures);
}

core::merge::JoinRule RuleOf(int couplingMode) {
    return couplingMode == 0 ? core::merge::JoinRule::DoublesAndTriples : core::merge::JoinRule::SinglesOnly;
}

// ---- "Spoglio" ----------------------------------------------------------------------------------

// "Inizia spoglio" on the full system ("Colonnare"): packing, scoring (a yield every 301 columns) and
// listing, beside the core's packing and scoring.
void SpoglioCheckColumns(benchmark::State& state) {
    const bool stopped = state.range(0) != 0;
    for (auto _ : state) {
        Fixture f;
        f.SetColumns(bench::kFull14, Fixture::FullColumn);
        ui::Spoglio window(f.program);
        window.checkConditions = {};
        f.program.check.WinningColumn = {1, 2, 3, 1, 1, 2, 3, 3, 1, 2, 1, 1, 3, 2, 0};
        bench::RunTiming watch(QStringLiteral("Spoglio.CheckColumns"), stopped ? kStopAfter : -1, [&] { window.SpoglioVai[2]->click(); });
        watch.Run([&] { window.SpoglioVai[1]->click(); });
        const double core = bench::SecondsOf([&] {
            const auto packed = core::Spoglio::PackColumns(f.program.system.SystemColumns, bench::kFull14, 14);
            auto r = core::Spoglio::CheckColumns(packed, f.program.check.WinningColumn, 14, 8, {[](const core::Spoglio::CheckResult&) {}, nullptr});
            benchmark::DoNotOptimize(r.Done);
        });
        Report(state, watch, core, stopped);
    }
}
BENCHMARK(SpoglioCheckColumns)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// "Colonnare" -> "Accorpato" on the full system: the merge of the columns into rows (a yield at every
// pass and every 26 rows), the rows stored, then the check of the rows; beside the core's merge.
// Argument: the CouplingMode (0 "Doppie e Triple", 2 "Solo Doppie").
void SpoglioMergeColumnsIntoRows(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Fixture f;
        f.SetColumns(bench::kFull14, Fixture::FullColumn);
        f.program.settings.CouplingMode = static_cast<int16_t>(mode);
        ui::Avviso::SetAnswerProvider([](ui::Avviso& box) { box.press(ui::Avviso::Yes); });  // "procedere all'accoppamento?"
        ui::Spoglio window(f.program);
        window.checkConditions = {};
        window.SpoglioVai[5]->setEnabled(true);
        bench::RunTiming watch(QStringLiteral("Spoglio.MergeColumnsIntoRows"));
        watch.Run([&] { window.SpoglioVai[5]->click(); });
        ui::Avviso::SetAnswerProvider([](ui::Avviso& box) { box.press(box.focusButton() > 0 ? box.focusButton() : 1); });
        const double core = bench::SecondsOf([&] {
            benchmark::DoNotOptimize(core::merge::MergeColumns(f.program.system.SystemColumns, bench::kFull14, 14, RuleOf(mode)).Rows.size());
        });
        Report(state, watch, core);
        state.counters["rows"] = f.program.system.MergedRowCount;
    }
}
BENCHMARK(SpoglioMergeColumnsIntoRows)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- the column viewer ---------------------------------------------------------------------------

// Opening "Sistema Accoppato:" until its grid shows the rows: the merge (none under "No"), the rows
// stored and the grid filled; beside the core's merge. Memory: what the process holds more once the
// window shows the system, and that a column shown.
void OpenViewer(benchmark::State& state, std::size_t count, uint32_t (*column)(std::size_t), int mode, bool stop) {
    for (auto _ : state) {
        Fixture f;
        f.SetColumns(count, column);
        f.program.settings.CouplingMode = static_cast<int16_t>(mode);
        bench::ResetPeak();
        const long long before = bench::StatusBytes("VmRSS");
        std::unique_ptr<ui::ColonneAVideo> viewer;
        bench::RunTiming watch(QStringLiteral("ColonneAVideo.MergeColumnsIntoRows"), stop ? kStopAfter : -1, [&] { viewer->Esci[2]->click(); });
        watch.Run([&] {
            viewer = std::make_unique<ui::ColonneAVideo>(f.program);
            viewer->show();
            while (!viewer->Shown && viewer->ProcessingState == 0 && viewer->isVisible() && viewer->Esci[1]->isEnabled())
                QApplication::processEvents();
            viewer->repaint();
        });
        const long long shown = bench::StatusBytes("VmRSS");
        const long long peak = bench::StatusBytes("VmHWM");
        const auto blocks = viewer->MSFleColFiltro->columnCount() - 1;
        viewer.reset();
        const double core = bench::SecondsOf([&] {
            const auto& columns = f.program.system.SystemColumns;
            if (mode == 1) benchmark::DoNotOptimize(core::merge::RowsFromColumns(columns, static_cast<int64_t>(count), 14).data());
            else benchmark::DoNotOptimize(core::merge::MergeColumns(columns, static_cast<int64_t>(count), 14, RuleOf(mode)).Rows.size());
        });
        Report(state, watch, core, stop);
        state.counters["blocks"] = blocks;
        state.counters["shown_MB"] = static_cast<double>(shown - before) / 1e6;
        state.counters["peak_MB"] = static_cast<double>(peak - before) / 1e6;
        state.counters["bytes_a_column"] = static_cast<double>(shown - before) / static_cast<double>(count);
    }
}

void ColonneAVideoOpensFull14(benchmark::State& state) { OpenViewer(state, bench::kFull14, Fixture::FullColumn, 0, false); }
BENCHMARK(ColonneAVideoOpensFull14)->Unit(benchmark::kMillisecond)->Iterations(1);

// "Solo Doppie": the all-pairs passes over 3,188,646 rows, and "Sospendi".
void ColonneAVideoOpensFull14DoublesOnly(benchmark::State& state) {
    OpenViewer(state, bench::kFull14, Fixture::FullColumn, 2, state.range(0) != 0);
}
BENCHMARK(ColonneAVideoOpensFull14DoublesOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The most columns the viewer shows unmerged ("No"): 53,200 block columns.
void ColonneAVideoOpens531999Unmerged(benchmark::State& state) { OpenViewer(state, 531'999, Fixture::FullColumn, 1, false); }
BENCHMARK(ColonneAVideoOpens531999Unmerged)->Unit(benchmark::kMillisecond)->Iterations(1);

// 1,594,323 columns that never merge, under "Doppie e Triple": every pass runs, 159,433 block columns.
void ColonneAVideoOpens1594323NeverMerging(benchmark::State& state) {
    OpenViewer(state, 1'594'323, NeverMergingColumn, 0, false);
}
BENCHMARK(ColonneAVideoOpens1594323NeverMerging)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- the listing ---------------------------------------------------------------------------------

// "Stampa Colonne" of "Stampa:" on the full system: the merge for print (a yield at every pass and every
// 26 rows), the rows stored, the listing built and previewed; beside the core's merge for print.
void StampaTabulatoMergeForPrint(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Fixture f;
        f.SetColumns(bench::kFull14, Fixture::FullColumn);
        f.program.settings.CouplingMode = static_cast<int16_t>(mode);
        platform::printing::Printer printer(f.program.ProgramFolder);
        f.PrintToPdf(printer);
        ui::StampaTabulato window(f.program, 97, &printer);
        window.ShowPreview = [](ui::Frm_P2&) {};
        window.ChStampa[4]->setChecked(true);
        bench::RunTiming watch(QStringLiteral("StampaTabulato.MergeForPrint"));
        watch.Run([&] { window.AnteprimaStampa->click(); });
        const double core = bench::SecondsOf([&] { benchmark::DoNotOptimize(core::StampaTabulato::MergeForPrint(f.program).Rows.size()); });
        Report(state, watch, core);
    }
}
BENCHMARK(StampaTabulatoMergeForPrint)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- the slip print ------------------------------------------------------------------------------

// The preview of the largest slip print, 32,750 slips of 8 columns, each slip recorded and the window
// told after it; beside the same slips recorded with no window.
void ImpostaStampaPrintSlips(benchmark::State& state) {
    constexpr int kSlips = 32'750, kPerSlip = 8;
    const bool stopped = state.range(0) != 0;
    for (auto _ : state) {
        Fixture f;
        const std::size_t rows = static_cast<std::size_t>(kSlips) * kPerSlip;
        f.SetColumns(rows, Fixture::FullColumn);
        f.program.settings.CouplingMode = 1;
        f.program.settings.ColumnsPerSlip = kPerSlip;
        f.program.settings.PrintOrientation = 1;
        std::vector<core::PerTutti::StoreRow> stored(rows);
        for (std::size_t r = 0; r < rows; ++r)
            for (int m = 1; m <= 14; ++m) stored[r][static_cast<std::size_t>(m - 1)] = f.program.system.SystemColumns.at(m, r + 1);
        const auto file = core::PerTutti::StoreFile(f.program.ProgramFolder, "grande");
        if (!core::PerTutti::SaveSystemColumns15(file, stored, true)) state.SkipWithError("the row file");
        f.program.system.MergedRowCount = f.program.system.StoredMergedRowCount = static_cast<int32_t>(rows);
        platform::printing::Printer printer(f.program.ProgramFolder);
        f.PrintToPdf(printer);
        ui::ImpostaStampa dialog(f.program, &printer);
        dialog.ShowMessage = [](const platform::printing::MessageRequest&) { return platform::printing::kAnswerOk; };
        dialog.ShowPreview = [](ui::frm_PrinterPreview&) {};
        if (!dialog.Load() || dialog.SlipCount != kSlips) state.SkipWithError("the dialog");
        bench::RunTiming watch(QStringLiteral("ImpostaStampa.PrintSlips"), stopped ? kStopAfter : -1, [&] { dialog.PulsanteGiu[3]->click(); });
        watch.Run([&] { dialog.PulsStampa_Click(1); });
        const int64_t drawn = dialog.SlipsDrawn;
        const double core = bench::SecondsOf([&] {
            core::CalculationFlags flags;
            platform::printing::cPrinterPreview surface(printer, flags, f.program.ProgramFolder);
            surface.ShowMessage = [](const platform::printing::MessageRequest&) { return platform::printing::kAnswerOk; };
            core::ImpostaStampa::SlipRowReader reader;
            (void)reader.Open(file, kPerSlip);
            surface.StartDoc();
            surface.ScaleMode(0, 0, platform::printing::kSlipFrameWidth, platform::printing::kSlipFrameHeight);
            surface.SetFontName("Courier New");
            surface.SetFontSize(14);
            platform::printing::SlipJob job;
            job.Reader = &reader;
            job.FirstSlip = 1;
            job.LastSlip = kSlips;
            job.Boxes = &f.program.calibration;
            job.Marks.PrintOrientation = 1;
            job.Marks.SlipColumns = kPerSlip;
            job.Marks.MatchCount = 14;
            job.SystemName = "grande";
            benchmark::DoNotOptimize(platform::printing::RecordSlips(surface, job).SlipsDrawn);
            surface.EndDoc();
        });
        Report(state, watch, core, stopped);
        state.counters["slips"] = static_cast<double>(drawn);
    }
}
BENCHMARK(ImpostaStampaPrintSlips)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {

// ---- the reduction ("Sviluppo" with a guarantee), driven from the main window --------------------

// The main window after its start-up at 14 matches, the first `triples` matches triples and the others
// "1", guarantee 13: its "Sviluppo" puts the expanded columns back (the expansion itself is measured
// with the run display's own benchmarks) and reduces them on the run display, beside the same
// reduction with no display.
struct ReductionSetup : bench::MainWindowProgram {
    core::SystemColumnStore expanded;
    int32_t count = 0;

    explicit ReductionSetup(int triples) {
        auto& sys = program.system;
        for (int m = 0; m < 14; ++m) sys.Forecast[static_cast<std::size_t>(m)] = m < triples ? core::ForecastCode::Triple : core::ForecastCode::One;
        sys.ExpansionMode = 2;
        sys.CoveragePercent = 100;
        sys.OptimizedReduction = 0;
        program.flags.ForecastComplete = 1;
        program.settings.ImmediateCalculation = 0;
        std::size_t columns = 1;
        for (int t = 0; t < triples; ++t) columns *= 3;
        expanded.Redim(15, columns);
        for (std::size_t c = 1; c <= columns; ++c) {
            uint32_t packed = 0;
            std::size_t v = c - 1;
            for (int m = 14; m >= 1; --m) {
                const bool varies = m <= triples;
                packed |= static_cast<uint32_t>(varies ? v % 3 + 1 : 1) << (2 * (m - 1));
                if (varies) v /= 3;
            }
            expanded.SetPacked(c, packed);
        }
        count = static_cast<int32_t>(columns);
        program.engine.Workers.Expansion = [this] { PutBack(); };
    }
    void PutBack() {
        auto& sys = program.system;
        sys.SystemColumns = expanded;
        sys.SystemColumnCount = sys.AcceptedColumnCount = count;
        sys.ReducedColumnCount = 0;
        program.flags.StopCalculation = 0;
    }
};

void QMRPelvanoReduction(benchmark::State& state) {
    const bool stopped = state.range(1) != 0;
    for (auto _ : state) {
        ReductionSetup setup(static_cast<int>(state.range(0)));
        auto& program = setup.program;
        bench::RunTiming watch(QStringLiteral("Riduzione"), stopped ? kStopAfter : -1,
                               [&] { setup.main->forecastWindow()->CalcSviluppo[2]->click(); });
        watch.Run([&] { setup.main->menuItem(ui::QMRPelvano::Menu::Condizioni, 3)->trigger(); });
        const auto reduced = program.system.SystemColumnCount;
        setup.PutBack();
        const double core = bench::SecondsOf([&] { (void)core::SwiluppoRid::RunReduction(program, {}); });
        Report(state, watch, core, stopped);
        state.counters["columns"] = setup.count;
        state.counters["reduced"] = reduced;
    }
}
BENCHMARK(QMRPelvanoReduction)->Args({10, 0})->Args({12, 0})->Args({12, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
