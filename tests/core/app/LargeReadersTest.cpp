// Files that can be large, fed at their size bound (and just past it) to each of their readers:
// the memory a read takes stays proportional to the file, whatever its lines look like.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempProgram.h"
#include "core/app/PerTutti.h"
#include "core/archive/ArchiveFiles.h"
#include "core/archive/ArchiveRecord.h"
#include "core/engine/ArchiveStatistics.h"
#include "core/forecast/ReducedInsert.h"
#include "core/system/ColumnFile.h"
#include "core/system/SystemFile.h"

using namespace core;

namespace {

long long ResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long long kb = 0;
    while (status >> key)
        if (key == "VmRSS:" && status >> kb) return kb * 1024;
    return 0;
}

// The peak memory `read` takes beyond what the process held, measured in a child process; the
// child's exit code is `read`'s answer.
struct Measured { long long growth; int answer; };
Measured Measure(const std::function<int()>& read) {
    const long long before = ResidentBytes();
    const pid_t child = ::fork();
    if (child == 0) ::_exit(read());
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    return {static_cast<long long>(usage.ru_maxrss) * 1024 - before, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

void Fill(const std::filesystem::path& file, std::size_t bytes, char c = '\n') {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << std::string(bytes, c);
}

constexpr long long kSlack = 32ll << 20;  // what a reader may take besides the file's own bytes

}  // namespace

TEST(LargeReaders, MemoryStaysProportionalAtEachBound) {
    vrel_test::TempProgram t("large");
    const auto selection = t.program.PathOf("enal/archivio2.cn2");
    const std::size_t archiveBound = static_cast<std::size_t>(archive::kMaxLines) * archive::kMaxLineBytes;
    const std::size_t reworkBound = (static_cast<std::size_t>(SystemFile::kMaxSystemColumns) + 1) * 18;
    const auto cna = t.program.PathOf("qmr/grande.cna");
    const auto ss2 = t.program.PathOf("qmr/grande.ss2");
    const auto cnp = t.program.PathOf("Ridotti/grande.cnp");
    struct Case {
        const char* name;
        std::function<void()> make;
        std::size_t fileBytes;
        std::function<int()> read;  // 1 when the reader gave what the case expects
    };
    const Case cases[] = {
        {"archive of line ends only: more lines than any archive, refused", [&] { Fill(selection, archiveBound); }, archiveBound,
         [&] { return archive::ReadArchive(selection) ? 0 : 1; }},
        {"sign delays at start-up from that archive", [&] { Fill(selection, archiveBound); }, archiveBound,
         [&] {
             t.program.tables.SignDelays[1][1] = 7;
             PerTutti::ComputeArchiveSignDelays(t.program);
             return t.program.tables.SignDelays[1][1] == 0 ? 1 : 0;
         }},
        {"archive selection of the longest lines, read", [&] {
             std::string line(archive::kMaxLineBytes - 2, '1');
             std::ofstream out(selection, std::ios::binary);
             for (int i = 0; i < archive::kMaxLines; ++i) out << line << "\r\n";
         }, archiveBound,
         [&] {
             auto file = Multiuso::OpenArchiveFile(t.program);
             if (!file) return 0;
             std::string line;
             int lines = 0;
             while (file->Next(line)) ++lines;
             return lines == archive::kMaxLines ? 1 : 0;
         }},
        {"re-work column file of line ends at its bound", [&] { Fill(cna, static_cast<std::size_t>(SystemFile::kMaxSystemColumns)); },
         static_cast<std::size_t>(SystemFile::kMaxSystemColumns),
         [&] {
             std::string text;
             return ColumnFile::ReadForRework(cna, text) == ColumnFile::ReworkRead::Read ? 1 : 0;
         }},
        {"re-work column file one line past the store", [&] { Fill(cna, static_cast<std::size_t>(SystemFile::kMaxSystemColumns) + 1); },
         static_cast<std::size_t>(SystemFile::kMaxSystemColumns) + 1,
         [&] {
             std::string text;
             return ColumnFile::ReadForRework(cna, text) == ColumnFile::ReworkRead::TooLong ? 1 : 0;
         }},
        {"re-work column file larger than any system's", [&] { Fill(cna, reworkBound + 1, '1'); }, 0,
         [&] {
             std::string text;
             return ColumnFile::ReadForRework(cna, text) == ColumnFile::ReworkRead::TooLong ? 1 : 0;
         }},
        {"merged-rows store of line ends", [&] { Fill(ss2, 100'001 * 64); }, 100'001 * 64,
         [&] { return PerTutti::LoadSystemColumns(ss2, 100'000, false) ? 1 : 0; }},
        {"personal reduced system of line ends", [&] { Fill(cnp, 1 << 20); }, 1 << 20,
         [&] {
             const std::array<ForecastCode, 14> forecast{};
             return Pronostico::InsertReducedSystem(cnp, forecast, 14, 0).status == Pronostico::ReducedInsert::Status::Refused ? 1 : 0;
         }},
        {"personal reduced system past its bound", [&] { Fill(cnp, (1 << 20) + 1); }, 0,
         [&] {
             const std::array<ForecastCode, 14> forecast{};
             return Pronostico::InsertReducedSystem(cnp, forecast, 14, 0).status == Pronostico::ReducedInsert::Status::Tampered ? 1 : 0;
         }},
    };
    for (const auto& c : cases) {
        c.make();
        const auto m = Measure(c.read);
        EXPECT_EQ(m.answer, 1) << c.name;
        EXPECT_LT(m.growth, 3 * static_cast<long long>(c.fileBytes) + kSlack) << c.name;
    }
}
