// The result check's, the column viewer's, the listing's and the slip print's runs, each driven in its
// window offscreen beside the same core call with no window, at the largest input a player makes (the
// full 14-match system of 4,782,969 columns; 32,750 slips). Counters: the window's time and the core's,
// their ratio, the longest stretch the window stood still (between the operation's start, every yield of
// its run and its end), and, where the run is long enough to be stopped, the time from a stop asked
// 300 ms in to the run's return. The column viewer's openings also give the memory the window took.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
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
#include "windows/RunTiming.h"

namespace {

using ui::RunReporter;

constexpr qint64 kStopAfterMs = 300;

// A program on a folder of its own, holding a system "grande" of 14 matches.
struct Fixture {
    QTemporaryDir dir;
    core::Program program;
    Fixture() {
        program.ProgramFolder = dir.path().toStdString();
        program.ShippedDataFolder = VREL_DATA;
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

// Times one window operation and the run its reporter names: when the queue came in, and when a stop
// asked at 300 ms (by `stop`, from a timer that fires at the first yield after it) let the run return.
class Watch {
public:
    explicit Watch(QString run) : run_(std::move(run)) {
        RunReporter::SetObserver([this](const RunReporter::Record& r) {
            if (r.run != run_) return;
            stamps_.push_back(clock_.nsecsElapsed());
            if (!r.finished && r.yields == 0) runStart_ = clock_.nsecsElapsed();
            if (r.finished) runEnd_ = clock_.nsecsElapsed();
        });
    }
    ~Watch() { RunReporter::SetObserver({}); }

    void Run(const std::function<void()>& operation, const std::function<void()>& stop = {}) {
        clock_.start();
        stamps_.push_back(0);
        if (stop) QTimer::singleShot(kStopAfterMs, stop);
        operation();
        end_ = clock_.nsecsElapsed();
        stamps_.push_back(end_);
    }
    double Seconds() const { return end_ / 1e9; }
    // A yield the run display makes itself, where no reporter names the run.
    void Stamp() { displayStamps_.push_back(clock_.nsecsElapsed()); }
    bool SawRun() const { return runEnd_ > 0; }
    double RunSeconds() const { return runEnd_ > runStart_ ? (runEnd_ - runStart_) / 1e9 : 0; }
    // The longest stretch without the queue let in, and when it began.
    std::pair<double, double> LongestStill() const {
        qint64 most = 0, at = 0;
        std::vector<qint64> s = stamps_;
        if (!SawRun()) s.insert(s.end(), displayStamps_.begin(), displayStamps_.end());
        std::sort(s.begin(), s.end());
        for (std::size_t i = 1; i < s.size(); ++i)
            if (s[i] - s[i - 1] > most) most = s[i] - s[i - 1], at = s[i - 1];
        return {most / 1e9, at / 1e9};
    }
    // From the stop asked to the operation's return; -1 when the operation ended before it.
    double StopSeconds() const { return end_ > kStopAfterMs * 1'000'000 ? (end_ - kStopAfterMs * 1'000'000) / 1e9 : -1; }

private:
    QString run_;
    QElapsedTimer clock_;
    std::vector<qint64> stamps_, displayStamps_;
    qint64 runStart_ = 0, runEnd_ = 0, end_ = 0;
};

double SecondsOf(const std::function<void()>& f) {
    QElapsedTimer clock;
    clock.start();
    f();
    return clock.nsecsElapsed() / 1e9;
}

void Report(benchmark::State& state, const Watch& window, double core, double stop = -2) {
    state.counters["window_s"] = window.Seconds();
    state.counters["run_s"] = window.RunSeconds();
    state.counters["core_s"] = core;
    state.counters["ratio"] = core > 0 ? window.Seconds() / core : 0;
    state.counters["still_s"] = window.LongestStill().first;
    state.counters["still_from_s"] = window.LongestStill().second;
    if (stop > -2) state.counters["stop_s"] = stop;
}

core::merge::JoinRule RuleOf(int couplingMode) {
    return couplingMode == 0 ? core::merge::JoinRule::DoublesAndTriples : core::merge::JoinRule::SinglesOnly;
}

// ---- "Spoglio" ----------------------------------------------------------------------------------

// "Inizia spoglio" on the full system ("Colonnare"): packing, scoring (a yield every 301 columns) and
// listing, beside the core's packing and scoring.
void BM_SpoglioCheckColumns(benchmark::State& state) {
    const bool stopped = state.range(0) != 0;
    for (auto _ : state) {
        Fixture f;
        f.SetColumns(bench::kFull14, Fixture::FullColumn);
        ui::Spoglio window(f.program);
        window.checkConditions = {};
        f.program.check.WinningColumn = {1, 2, 3, 1, 1, 2, 3, 3, 1, 2, 1, 1, 3, 2, 0};
        Watch watch(QStringLiteral("Spoglio.CheckColumns"));
        watch.Run([&] { window.SpoglioVai[1]->click(); }, stopped ? std::function<void()>([&] { window.SpoglioVai[2]->click(); }) : nullptr);
        const double core = SecondsOf([&] {
            const auto packed = core::Spoglio::PackColumns(f.program.system.SystemColumns, bench::kFull14, 14);
            auto r = core::Spoglio::CheckColumns(packed, f.program.check.WinningColumn, 14, 8, {[](const core::Spoglio::CheckResult&) {}, nullptr});
            benchmark::DoNotOptimize(r.Done);
        });
        Report(state, watch, core, stopped ? watch.StopSeconds() : -2);
    }
}
BENCHMARK(BM_SpoglioCheckColumns)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// "Colonnare" -> "Accorpato" on the full system: the merge of the columns into rows (a yield at every
// pass and every 26 rows), the rows stored, then the check of the rows; beside the core's merge.
// Argument: the CouplingMode (0 "Doppie e Triple", 2 "Solo Doppie").
void BM_SpoglioMergeColumnsIntoRows(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Fixture f;
        f.SetColumns(bench::kFull14, Fixture::FullColumn);
        f.program.settings.CouplingMode = static_cast<int16_t>(mode);
        ui::Avviso::SetAnswerProvider([](ui::Avviso& box) { box.press(ui::Avviso::Yes); });  // "procedere all'accoppamento?"
        ui::Spoglio window(f.program);
        window.checkConditions = {};
        window.SpoglioVai[5]->setEnabled(true);
        Watch watch(QStringLiteral("Spoglio.MergeColumnsIntoRows"));
        watch.Run([&] { window.SpoglioVai[5]->click(); });
        ui::Avviso::SetAnswerProvider([](ui::Avviso& box) { box.press(box.focusButton() > 0 ? box.focusButton() : 1); });
        const double core = SecondsOf([&] {
            benchmark::DoNotOptimize(core::merge::MergeColumns(f.program.system.SystemColumns, bench::kFull14, 14, RuleOf(mode)).Rows.size());
        });
        Report(state, watch, core);
        state.counters["rows"] = f.program.system.MergedRowCount;
    }
}
BENCHMARK(BM_SpoglioMergeColumnsIntoRows)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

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
        Watch watch(QStringLiteral("ColonneAVideo.MergeColumnsIntoRows"));
        watch.Run(
            [&] {
                viewer = std::make_unique<ui::ColonneAVideo>(f.program);
                viewer->show();
                while (!viewer->Shown && viewer->ProcessingState == 0 && viewer->isVisible() && viewer->Esci[1]->isEnabled())
                    QApplication::processEvents();
                viewer->repaint();
            },
            stop ? std::function<void()>([&] { viewer->Esci[2]->click(); }) : nullptr);
        const long long shown = bench::StatusBytes("VmRSS");
        const long long peak = bench::StatusBytes("VmHWM");
        const auto blocks = viewer->MSFleColFiltro->columnCount() - 1;
        viewer.reset();
        const double core = SecondsOf([&] {
            const auto& columns = f.program.system.SystemColumns;
            if (mode == 1) benchmark::DoNotOptimize(core::merge::RowsFromColumns(columns, static_cast<int64_t>(count), 14).data());
            else benchmark::DoNotOptimize(core::merge::MergeColumns(columns, static_cast<int64_t>(count), 14, RuleOf(mode)).Rows.size());
        });
        Report(state, watch, core, stop ? watch.StopSeconds() : -2);
        state.counters["blocks"] = blocks;
        state.counters["shown_MB"] = static_cast<double>(shown - before) / 1e6;
        state.counters["peak_MB"] = static_cast<double>(peak - before) / 1e6;
        state.counters["bytes_a_column"] = static_cast<double>(shown - before) / static_cast<double>(count);
    }
}

void BM_ColonneAVideoOpensFull14(benchmark::State& state) { OpenViewer(state, bench::kFull14, Fixture::FullColumn, 0, false); }
BENCHMARK(BM_ColonneAVideoOpensFull14)->Unit(benchmark::kMillisecond)->Iterations(1);

// "Solo Doppie": the all-pairs passes over 3,188,646 rows, and "Sospendi" 300 ms in.
void BM_ColonneAVideoOpensFull14DoublesOnly(benchmark::State& state) {
    OpenViewer(state, bench::kFull14, Fixture::FullColumn, 2, state.range(0) != 0);
}
BENCHMARK(BM_ColonneAVideoOpensFull14DoublesOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The most columns the viewer shows unmerged ("No"): 53,200 block columns.
void BM_ColonneAVideoOpens531999Unmerged(benchmark::State& state) { OpenViewer(state, 531'999, Fixture::FullColumn, 1, false); }
BENCHMARK(BM_ColonneAVideoOpens531999Unmerged)->Unit(benchmark::kMillisecond)->Iterations(1);

// 1,594,323 columns that never merge, under "Doppie e Triple": every pass runs, 159,433 block columns.
void BM_ColonneAVideoOpens1594323NeverMerging(benchmark::State& state) {
    OpenViewer(state, 1'594'323, NeverMergingColumn, 0, false);
}
BENCHMARK(BM_ColonneAVideoOpens1594323NeverMerging)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- the listing ---------------------------------------------------------------------------------

// "Stampa Colonne" of "Stampa:" on the full system: the merge for print (a yield at every pass and every
// 26 rows), the rows stored, the listing built and previewed; beside the core's merge for print.
void BM_StampaTabulatoMergeForPrint(benchmark::State& state) {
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
        Watch watch(QStringLiteral("StampaTabulato.MergeForPrint"));
        watch.Run([&] { window.AnteprimaStampa->click(); });
        const double core = SecondsOf([&] { benchmark::DoNotOptimize(core::StampaTabulato::MergeForPrint(f.program).Rows.size()); });
        Report(state, watch, core);
    }
}
BENCHMARK(BM_StampaTabulatoMergeForPrint)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- the slip print ------------------------------------------------------------------------------

// The preview of the largest slip print, 32,750 slips of 8 columns, each slip recorded and the window
// told after it; beside the same slips recorded with no window.
void BM_ImpostaStampaPrintSlips(benchmark::State& state) {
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
        Watch watch(QStringLiteral("ImpostaStampa.PrintSlips"));
        watch.Run([&] { dialog.PulsStampa_Click(1); }, stopped ? std::function<void()>([&] { dialog.PulsanteGiu[3]->click(); }) : nullptr);
        const int64_t drawn = dialog.SlipsDrawn;
        const double core = SecondsOf([&] {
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
        Report(state, watch, core, stopped ? watch.StopSeconds() : -2);
        state.counters["slips"] = static_cast<double>(drawn);
    }
}
BENCHMARK(BM_ImpostaStampaPrintSlips)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {

// ---- the reduction ("Sviluppo" with a guarantee), driven from the main window --------------------

// The main window after its start-up at 14 matches, the first `triples` matches triples and the others
// "1", guarantee 13: its "Sviluppo" puts the expanded columns back (the expansion itself is measured
// with the run display's own benchmarks) and reduces them on the run display, beside the same
// reduction with no display.
struct ReductionSetup {
    QTemporaryDir dir;
    core::Program program;
    std::unique_ptr<ui::QMRPelvano> main;
    core::SystemColumnStore expanded;
    int32_t count = 0;

    explicit ReductionSetup(int triples) {
        program.ProgramFolder = dir.path().toStdString();
        program.ShippedDataFolder = VREL_DATA;
        (void)core::paths::EnsureProgramFolder(program.ProgramFolder, {});
        main = std::make_unique<ui::QMRPelvano>(program);
        main->show();
        main->startUp();
        auto& sys = program.system;
        sys.MatchCount = 14;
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

void BM_ReductionFromTheMainWindow(benchmark::State& state) {
    const bool stopped = state.range(1) != 0;
    for (auto _ : state) {
        ReductionSetup setup(static_cast<int>(state.range(0)));
        auto& program = setup.program;
        Watch watch(QStringLiteral("Riduzione"));
        long long yields = 0;
        // Where no reporter names the reduction, each of its yields on the run display lets the queue in.
        program.engine.Hooks.Yield = [&watch, &yields, yield = program.engine.Hooks.Yield] {
            ++yields;
            watch.Stamp();
            if (yield) yield();
        };
        watch.Run([&] { setup.main->menuItem(ui::QMRPelvano::Menu::Condizioni, 3)->trigger(); },
                  stopped ? std::function<void()>([&] { setup.main->forecastWindow()->CalcSviluppo[2]->click(); }) : nullptr);
        const auto reduced = program.system.SystemColumnCount;
        setup.PutBack();
        const double core = SecondsOf([&] { (void)core::SwiluppoRid::RunReduction(program, {}); });
        Report(state, watch, core, stopped ? watch.StopSeconds() : -2);
        state.counters["columns"] = setup.count;
        state.counters["reduced"] = reduced;
        state.counters["display_yields"] = static_cast<double>(yields);
    }
}
BENCHMARK(BM_ReductionFromTheMainWindow)->Args({10, 0})->Args({12, 0})->Args({12, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
