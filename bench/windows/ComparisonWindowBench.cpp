// The comparison window's runs driven offscreen beside the same core call with no window, at the
// largest systems a player makes: two systems of 4,782,969 random columns of 14 matches for the
// operators, and the statistics and "Confronta Colonne" at the sizes that took longest, with the
// counters of every window benchmark (windows/RunTiming.h), the stop asked half way through.
//
//     build/bench/vrel_window_bench --benchmark_filter=ConfrontaColonne
#include <QApplication>
#include <QComboBox>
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
    return bench::SecondsOf([&] {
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
    });
}

void ConfrontaColonne(benchmark::State& state, const char* control, int64_t count1, int64_t count2) {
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
        const int button = statistics ? 0 : 2;
        bench::Figures figures{1e30, 1e30, 0, -1};
        for (int twice = 0; twice < 2; ++twice) {
            RemoveResult();
            auto w = Window(control, first, second);
            figures.core = std::min(figures.core, CoreRun(control, *w, first, second));
            RemoveResult();
            w = Window(control, first, second);
            bench::RunTiming watch(run);
            watch.Run([&] { w->CommElimina[button]->click(); });
            figures.window = std::min(figures.window, watch.Window());
            figures.still = std::max(figures.still, watch.Still());
        }
        RemoveResult();
        // Stopped half way through: the time from the stop asked to the run's return.
        auto w = Window(control, first, second);
        {
            bench::RunTiming watch(run, figures.window / 2, [&] { w->CommElimina[5]->click(); });
            watch.Run([&] { w->CommElimina[button]->click(); });
            figures.stop = watch.Stop();
        }
        RemoveResult();
        state.SetIterationTime(figures.window);
        bench::Report(state, figures);
    }
}

void Operators(benchmark::internal::Benchmark* b) { b->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond); }

#define VREL_COMPARISON(name, control, c1, c2) \
    BENCHMARK_CAPTURE(ConfrontaColonne, name, control, c1, c2)->Apply(Operators)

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
