// Recording and previewing the largest slip print: 32,750 slips of 12 rows, each slip read by its
// number from the row file and drawn on its own page. Memory stays that of a slip and a page: the
// counters show the resident memory before and after.
#ifdef VREL_WITH_QT
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

#include "BenchSupport.h"
#include "core/app/Flags.h"
#include "core/app/PerTutti.h"
#include "core/printing/SlipPrint.h"
#include "platform/printing/SlipPages.h"

namespace {

using namespace platform::printing;

constexpr int kSlips = 32'750, kRows = 12;

// The second field of statm is the resident set in pages, turned into megabytes at 4,096 bytes a
// page. If the file can't be read, the zero start value stands and the result is 0.
double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096.0 / 1e6;
}

// The order of the members matters: the printer and the surface are built from the folder's path,
// so dir comes first. Destruction runs the other way, so the folder outlives the reader and the
// surface.
struct SlipDocument {
    QTemporaryDir dir;
    core::CalculationFlags flags;
    Printer printer{dir.path().toStdString()};
    cPrinterPreview surface{printer, flags, dir.path().toStdString()};
    core::SlipCalibration boxes;
    core::ImpostaStampa::SlipRowReader reader;

    SlipDocument() {
        // These 393,000 rows are local to the constructor and freed at its end. Recording gets its
        // slips through the reader, from the file.
        std::vector<core::PerTutti::StoreRow> rows(static_cast<std::size_t>(kSlips) * kRows);
        // Codes run from 1 to 7 and shift by one from row to row: row 5 starts 6, 7, 1, 2.
        for (std::size_t i = 0; i < rows.size(); ++i)
            for (std::size_t m = 0; m < 14; ++m) rows[i][m] = static_cast<uint8_t>(1 + (i + m) % 7);
        const auto file = core::PerTutti::StoreFile(dir.path().toStdString(), "grande");
        (void)core::PerTutti::SaveSystemColumns15(file, rows, true);
        (void)reader.Open(file, kRows);
        for (int K = 1; K <= 13; ++K)
            for (int b = 1; b <= 60; ++b) {
                // The largest values, 18,000 for the left edge at b = 60 and 27,500 for the top at
                // K = 13, still fit in an int16_t.
                boxes.SlipBoxLeft[K][b] = static_cast<int16_t>(300 * b);
                boxes.SlipBoxTop[K][b] = static_cast<int16_t>(1500 + 2000 * K);
            }
        // Answers at once, so a message raised while recording doesn't wait for a user.
        surface.ShowMessage = [](const MessageRequest&) { return kAnswerOk; };
    }
    int64_t Record() {
        // The document is opened, then given its scale and font, before the first slip is
        // recorded, and closed after the last.
        surface.StartDoc();
        surface.ScaleMode(0, 0, kSlipFrameWidth, kSlipFrameHeight);
        surface.SetFontName("Courier New");
        surface.SetFontSize(14);
        SlipJob job;
        job.Reader = &reader;
        job.FirstSlip = 1;
        job.LastSlip = kSlips;
        job.Boxes = &boxes;
        job.Marks.MarkerHeight = job.Marks.MarkerWidth = 200;
        job.Marks.PrintOrientation = 1;
        job.Marks.PrintSlipNumber = 1;
        job.Marks.SlipColumns = kRows;
        job.SystemName = "grande";
        const auto result = RecordSlips(surface, job);
        surface.EndDoc();
        return result.SlipsDrawn;
    }
};

void BM_RecordAndPreview32750Slips(benchmark::State& state) {
    bench::OffscreenApp();
    for (auto _ : state) {
        // Taken before the document exists. The growth counters subtract neighbouring readings, so
        // the memory spent on building the rows falls in neither of them.
        const double before = ResidentMb();
        SlipDocument doc;
        const double afterRows = ResidentMb();
        const int64_t slips = doc.Record();
        const double afterRecord = ResidentMb();
        // The preview pages through every slip, one page drawn at a time.
        for (int page = 1; page <= doc.surface.Pages(); ++page) {
            const QImage img = doc.surface.RenderPage(page, QSize(140, 200));
            benchmark::DoNotOptimize(img.constBits());
        }
        const double afterPreview = ResidentMb();
        state.counters["slips"] = static_cast<double>(slips);
        state.counters["pages"] = doc.surface.Pages();
        state.counters["rss_before_MB"] = before;
        state.counters["rss_record_growth_MB"] = afterRecord - afterRows;
        state.counters["rss_preview_growth_MB"] = afterPreview - afterRecord;
    }
}
BENCHMARK(BM_RecordAndPreview32750Slips)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
#endif
