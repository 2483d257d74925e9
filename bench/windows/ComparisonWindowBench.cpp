// The comparison window's runs driven offscreen beside the same core call with no window, at the
// largest systems a player makes: two systems of 4,782,969 random columns of 14 matches for the
// operators, and the statistics and "Confronta Colonne" at the sizes that took longest. Each run
// reports its time against the core's ("ratio"), the longest stretch the window stood without
// letting its event queue in ("still_s", timed between the reporter's yields) and the time from a
// stop asked at a yield half way through to the run's return ("stop_s").
//
//     build/bench/vrel_window_bench --benchmark_filter=Comparison
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <unistd.h>

#include "core/app/Files.h"
#include "core/columns/Comparison.h"
#include "core/program/Program.h"
#include "core/system/CaricaSistema.h"
#include "ui/columns/ConfrontaColonne.h"
#include "ui/common/RunReporter.h"
#include "windows/RunTiming.h"

namespace {

namespace cc = core::ConfrontaColonne;

// One program folder for the whole benchmark, with systems of random columns made once by size;
// removed when the program ends.
struct BenchFolder {
    core::Program program;
    BenchFolder() {
        program.ProgramFolder = std::filesystem::temp_directory_path() / ("vrel-comparison-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(program.ProgramFolder / "qmr");
        std::filesystem::create_directories(program.ProgramFolder / "enal");
        program.system.MatchCount = 14;
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(program.ProgramFolder, ec);
    }
};
core::Program& Folder() {
    static BenchFolder folder;
    return folder.program;
}

// "s<count>_<seed>": a saved 14-match system of `count` random columns.
std::string System(int64_t count, unsigned seed) {
    static std::map<std::string, bool> made;
    const std::string name = "s" + std::to_string(count) + "_" + std::to_string(seed);
    if (made[name]) return name;
    std::mt19937 rng(seed);
    std::string columns;
    columns.reserve(static_cast<std::size_t>(count) * 16);
    for (int64_t i = 0; i < count; ++i) {
        for (int m = 0; m < 14; ++m) columns += "124"[rng() % 3];
        columns += "\r\n";
    }
    std::string header;
    for (int i = 1; i <= 20; ++i) header += " " + std::to_string(i == 8 || i == 9 || i == 11 ? count : i == 18 ? 14 : 0) + " ";
    header += "\r\n 0  0  0  0  0  0  0  0  0  0  0  0  0  0 \r\nSistema Colonnare\r\n";
    if (core::CaricaSistema::WriteSystemPair(Folder(), name, header, &columns) == core::files::GroupResult::Failed) return {};
    made[name] = true;
    return name;
}

void RemoveResult() {
    std::error_code ec;
    for (const char* f : {"qmr/terzo.cna", "qmr/terzo.sse"}) std::filesystem::remove(Folder().PathOf(f), ec);
}

// The window, on the two systems, with the operator chosen.
std::unique_ptr<ui::ConfrontaColonne> Window(const char* control, const std::string& first, const std::string& second) {
    auto w = std::make_unique<ui::ConfrontaColonne>(Folder());
    w->show();
    const std::string op = control;
    if (op != "<-- Avvia Statistiche") w->ComboS1[3]->setCurrentIndex(w->ComboS1[3]->findText(QString::fromUtf8(control)));
    w->ComboS1[0]->setCurrentIndex(w->ComboS1[0]->findText(QString::fromStdString(first + " "), Qt::MatchStartsWith));
    w->ComboS1[1]->setCurrentIndex(w->ComboS1[1]->findText(QString::fromStdString(second + " "), Qt::MatchStartsWith));
    // The picks draw every column of system 1.
    if (op.starts_with("Scegli")) w->TextColUsc[0]->setText(w->TextColUsc[1]->text().isEmpty() ? QString::number(bench::kFull14) : w->TextColUsc[1]->text());
    w->Text2->setText("terzo");
    QApplication::processEvents();
    return w;
}

// The same work as the window's run, with no window: the same files read, the same core calls.
double CoreRun(const char* control, ui::ConfrontaColonne& w, const std::string& first, const std::string& second) {
    QElapsedTimer clock;
    clock.start();
    if (std::string(control) == "<-- Avvia Statistiche") {
        const auto qmr = Folder().PathOf("qmr");
        const auto one = cc::ReadSystem(qmr, first, true), two = cc::ReadSystem(qmr, second, true);
        cc::StatisticsInput in;
        in.matchCount = 14;
        in.equalSigns = false;
        in.da1 = w.TextColUsc2[0]->text().toLongLong();
        in.a1 = w.TextColUsc2[1]->text().toLongLong();
        in.da2 = w.TextColUsc2[2]->text().toLongLong();
        in.a2 = w.TextColUsc2[3]->text().toLongLong();
        const auto st = cc::ComputeStatistics(in, cc::ColumnLines(one.cna, one.count), cc::ColumnLines(two.cna, two.count));
        benchmark::DoNotOptimize(st.rows[0].count);
    } else {
        const auto r = cc::RunOperation(Folder(), w.parameters(), first, second, "terzo");
        benchmark::DoNotOptimize(r.resultCount);
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

void BM_ComparisonWindow(benchmark::State& state, const char* control, int64_t count1, int64_t count2) {
    const std::string first = System(count1, 1), second = System(count2, 2);
    if (first.empty() || second.empty()) {
        state.SkipWithError("the systems could not be saved");
        return;
    }
    const bool statistics = std::string(control) == "<-- Avvia Statistiche";
    for (auto _ : state) {
        // Each run twice, the core's and the window's in turn, so that neither pays alone for what
        // the disk still writes of the run before; the shorter of each is kept.
        const QString run = QStringLiteral("ConfrontaColonne: ") + QString::fromUtf8(control);
        double window = 1e30, core = 1e30, still = 0;
        for (int twice = 0; twice < 2; ++twice) {
            RemoveResult();
            auto w = Window(control, first, second);
            core = std::min(core, CoreRun(control, *w, first, second));
            RemoveResult();
            w = Window(control, first, second);
            bench::RunTiming watch(run, -1, {});
            w->CommElimina[statistics ? 0 : 2]->click();
            window = std::min(window, watch.Length());
            still = std::max(still, watch.Longest());
        }
        RemoveResult();
        // Stopped half way through: the time from the stop asked to the run's return.
        auto w = Window(control, first, second);
        double stop = 0;
        {
            bench::RunTiming watch(run, window / 2, [&] { w->CommElimina[5]->click(); });
            w->CommElimina[statistics ? 0 : 2]->click();
            stop = watch.Stop();
        }
        RemoveResult();
        state.SetIterationTime(window);
        state.counters["window_s"] = window;
        state.counters["core_s"] = core;
        state.counters["ratio"] = core > 0 ? window / core : 0;
        state.counters["still_s"] = still;
        state.counters["stop_s"] = stop;
    }
}

void Operators(benchmark::internal::Benchmark* b) { b->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond); }

#define VREL_COMPARISON(name, control, c1, c2) \
    BENCHMARK_CAPTURE(BM_ComparisonWindow, name, control, c1, c2)->Apply(Operators)

// Every operator of the list on two full systems ("Confronta Colonne" at the sizes of the statistics).
VREL_COMPARISON(OR, "OR", bench::kFull14, bench::kFull14);
VREL_COMPARISON(XOR, "XOR", bench::kFull14, bench::kFull14);
VREL_COMPARISON(AND, "AND", bench::kFull14, bench::kFull14);
VREL_COMPARISON(Sottrazione, "Sottrazione", bench::kFull14, bench::kFull14);
VREL_COMPARISON(Copertura1, "Copertura N.1", bench::kFull14, bench::kFull14);
VREL_COMPARISON(Copertura2, "Copertura N.2", bench::kFull14, bench::kFull14);
VREL_COMPARISON(Copertura3, "Copertura N.3", bench::kFull14, bench::kFull14);
VREL_COMPARISON(Copertura4, "Copertura N.4", bench::kFull14, bench::kFull14);
VREL_COMPARISON(Mescola, "Mescola Colonne", bench::kFull14, bench::kFull14);
VREL_COMPARISON(Somma, "Somma Colonne", bench::kFull14, bench::kFull14);
VREL_COMPARISON(Spezza, "Spezza Colonne", bench::kFull14, bench::kFull14);
VREL_COMPARISON(Sostituzione, "Sostituzione di Segni", bench::kFull14, bench::kFull14);
VREL_COMPARISON(EliminaUguali, "Elimina colonne uguali", bench::kFull14, bench::kFull14);
VREL_COMPARISON(ScegliDalSistema, "Scegli dal sistema Numero colonne", bench::kFull14, bench::kFull14);
VREL_COMPARISON(ScegliRandom, "Scegli N° Colonne a Caso.. Random!", bench::kFull14, bench::kFull14);
VREL_COMPARISON(Confronta_80000x80000, "Confronta Colonne", 80'000, 80'000);
VREL_COMPARISON(Confronta_4782969x1000, "Confronta Colonne", bench::kFull14, 1'000);
VREL_COMPARISON(Confronta_4782969x5000, "Confronta Colonne", bench::kFull14, 5'000);
VREL_COMPARISON(Confronta_1000x4782969, "Confronta Colonne", 1'000, bench::kFull14);
VREL_COMPARISON(Statistiche_80000x80000, "<-- Avvia Statistiche", 80'000, 80'000);
VREL_COMPARISON(Statistiche_4782969x1000, "<-- Avvia Statistiche", bench::kFull14, 1'000);
VREL_COMPARISON(Statistiche_4782969x5000, "<-- Avvia Statistiche", bench::kFull14, 5'000);
VREL_COMPARISON(Statistiche_1000x4782969, "<-- Avvia Statistiche", 1'000, bench::kFull14);

}  // namespace
