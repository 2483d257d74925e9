// The shop's generated-systems file giocate\cprova.txt read as the slip print reads it: every record
// of the list in one pass, against the plain cost of walking the file's lines once; and the memory a
// read of the last record adds on files up to the size the file may have.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "core/app/Text.h"
#include "core/shop/SplitExpansion.h"

namespace {

using namespace core::SpemiRid2;

// Single slips of 8 columns each, as a single-slip run writes them: about 250 bytes a record.
std::string GeneratedFile(std::size_t bytes, int* records = nullptr) {
    core::text::FileWriter out;
    GeneratedRecord r;
    r.forecastDigits = "13571357135713";
    r.kind = "Singole Schedine";
    r.cost = "4,00";
    r.date = "16/12/2026";
    r.time = "18:30:00";
    r.numbers = {0, 0, 8, 0, 14, 1, 1, 0, 8};
    for (int j = 0; j < 8; ++j) r.rows.push_back("124124124124120");
    std::size_t written = 0;
    int count = 0;
    while (written < bytes) {
        r.numbers[5] = ++count;
        AppendGeneratedRecord(out, r);
        written += 250;
    }
    if (records) *records = count;
    return out.Bytes();
}

// Every record of a file of range(0) kilobytes, as the print of all listed slips reads them.
void BM_ReadEveryGeneratedRecord(benchmark::State& state) {
    int records = 0;
    const std::string text = GeneratedFile(static_cast<std::size_t>(state.range(0)) * 1024, &records);
    long long rows = 0;
    for (auto _ : state) {
        rows = 0;
        ForEachGeneratedRecord(text, [&rows](int, GeneratedRecord&& r) {
            rows += static_cast<long long>(r.rows.size());
            return true;
        });
        benchmark::DoNotOptimize(rows);
    }
    state.counters["records"] = records;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadEveryGeneratedRecord)->Arg(512)->Arg(16 * 1024)->Unit(benchmark::kMillisecond);

// The floor: the same file's lines walked once, nothing kept.
void BM_WalkGeneratedFileLines(benchmark::State& state) {
    const std::string text = GeneratedFile(static_cast<std::size_t>(state.range(0)) * 1024);
    for (auto _ : state) benchmark::DoNotOptimize(core::text::CountLines(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_WalkGeneratedFileLines)->Arg(512)->Arg(16 * 1024)->Unit(benchmark::kMillisecond);

// The memory one record's read adds beyond the file's text, for the last record of a file of
// range(0) megabytes (the file may reach 128 MB): it stays the record's own size.
void BM_ReadLastGeneratedRecordPeakMemory(benchmark::State& state) {
    int records = 0;
    const std::string text = GeneratedFile(static_cast<std::size_t>(state.range(0)) << 20, &records);
    double added = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool peakKnown = bench::ResetPeak();
        const long long before = bench::StatusBytes("VmRSS");
        state.ResumeTiming();
        const auto r = ReadGeneratedRecord(text, records);
        rows = r ? r->rows.size() : 0;
        state.PauseTiming();
        if (peakKnown) added = static_cast<double>(bench::StatusBytes("VmHWM") - before);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["peak_added_bytes"] = added;
    state.counters["file_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadLastGeneratedRecordPeakMemory)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
