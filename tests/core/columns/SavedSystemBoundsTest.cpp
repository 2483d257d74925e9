// Every writer of a saved system's column file (qmr\<name>.cna) against every reader of one: the
// largest file a writer can leave is one that each reader takes, and a writer that could leave a
// larger one refuses first. The sizes are computed, never written out, except where a small file
// already passes a bound by its lines.
#include <gtest/gtest.h>

#include <fstream>

#include "../system/SystemFixture.h"
#include "core/app/Text.h"
#include "core/archive/ArchiveRecord.h"
#include "core/columns/ColumnFiles.h"
#include "core/columns/Comparison.h"
#include "core/conditions/ColonneFiltro.h"
#include "core/system/ColumnFile.h"
#include "core/system/CurrentSystem.h"
#include "core/system/SystemFile.h"
#include "core/system/SystemFolder.h"

namespace {

using core::SystemFile::kMaxSystemColumns;
constexpr std::uintmax_t kUnbounded = ~std::uintmax_t{0};

struct Size {
    std::uintmax_t lines, bytes;
};

// The bytes a save writes for each column of a 14-match system, as the save's own writer counts them.
std::uintmax_t SavedLineBytes() {
    core::SystemColumnStore store;
    store.Redim(14, 1);
    const auto text = core::ColumnFile::Write(store, 1, 14);
    return text ? text->size() : 0;
}

// The largest result a comparison run writes: the most it would build (two whole systems added up)
// held to what the run lets through.
Size LargestComparisonResult() {
    Size most{2 * static_cast<std::uintmax_t>(kMaxSystemColumns), 2 * core::files::ReadBounds::ColumnFile.Bytes()};
    while (!core::ColumnFile::FitsSavedSystem(most.lines, 0)) --most.lines;
    std::uintmax_t low = 0, high = most.bytes;
    while (low < high) {
        const std::uintmax_t mid = low + (high - low + 1) / 2;
        core::ColumnFile::FitsSavedSystem(most.lines, mid) ? low = mid : high = mid - 1;
    }
    most.bytes = low;
    return most;
}

TEST(SavedSystemBounds, EveryReaderTakesTheLargestFileOfEveryWriter) {
    const std::uintmax_t line = SavedLineBytes();
    ASSERT_EQ(line, 16u);
    const Size comparison = LargestComparisonResult();
    const struct Writer {
        const char* name;
        Size largest;
    } writers[] = {
        // The save writes the columns the header counts, never more than a system holds.
        {"save", {static_cast<std::uintmax_t>(kMaxSystemColumns), kMaxSystemColumns * line}},
        // An import ends in the current system, saved by the save: below its column limit.
        {"import", {static_cast<std::uintmax_t>(core::ComDialog::kColumnLimit - 1), (core::ComDialog::kColumnLimit - 1) * line}},
        {"comparison (Somma, OR, XOR)", comparison},
        // A copy writes what it read, and it reads only what a system can hold.
        {"copy", {static_cast<std::uintmax_t>(kMaxSystemColumns), core::ColumnFile::kMaxFileBytes}},
        {"columnar system of the filter columns", {static_cast<std::uintmax_t>(core::ColonneFiltro::kMaxCoveredColumns),
                                                   core::ColonneFiltro::kMaxCoveredColumns * line}},
        {"system from the archive", {static_cast<std::uintmax_t>(core::archive::kMaxLines), core::files::ReadBounds::Archive.Bytes()}},
    };
    const struct Reader {
        const char* name;
        Size bound;
    } readers[] = {
        {"load", {static_cast<std::uintmax_t>(kMaxSystemColumns), core::files::ReadBounds::ColumnFile.Bytes()}},
        {"comparison", {kUnbounded, core::files::ReadBounds::ColumnFile.Bytes()}},
        {"copy", {static_cast<std::uintmax_t>(kMaxSystemColumns), core::ColumnFile::kMaxFileBytes}},
        {"rework from the column file", {static_cast<std::uintmax_t>(kMaxSystemColumns), core::ColumnFile::kMaxFileBytes}},
        {"filter columns from a system", {kUnbounded, core::files::ReadBounds::ColumnFile.Bytes()}},
    };
    for (const auto& w : writers)
        for (const auto& r : readers) {
            EXPECT_LE(w.largest.lines, r.bound.lines) << w.name << " -> " << r.name;
            EXPECT_LE(w.largest.bytes, r.bound.bytes) << w.name << " -> " << r.name;
        }
}

void PutSystem(const systemtest::TempProgram& tp, const std::string& name, int64_t count) {
    std::string header;
    for (int i = 1; i <= 20; ++i) header += " " + std::to_string(i == 9 ? count : i == 18 ? 3 : 0) + " ";
    tp.Put(name + ".sse", header + "\r\n");
    std::string columns;
    columns.reserve(static_cast<std::size_t>(count) * 5);
    for (int64_t c = 0; c < count; ++c) columns += "111\r\n";
    tp.Put(name + ".cna", columns);
}

TEST(SavedSystemBounds, WritersPastTheBoundRefuseBeforeWriting) {
    using namespace core::ConfrontaColonne;
    systemtest::TempProgram tp;
    // Two halves of the largest system add up to one column more than any system holds.
    const int64_t half = kMaxSystemColumns / 2 + 1;
    PutSystem(tp, "meta", half);
    Parameters p;
    p.matchCount = 3;
    for (Operator op : {Operator::Somma, Operator::Or}) {
        p.op = op;
        const auto r = RunOperation(tp.program, p, "meta", "meta", "doppio");
        const int64_t expected = op == Operator::Somma ? 2 * half : half;
        EXPECT_EQ(r.failure, op == Operator::Somma ? Failure::TooLarge : Failure::None) << kOperatorNames[static_cast<int>(op)];
        EXPECT_EQ(r.resultCount, expected);
        EXPECT_EQ(std::filesystem::exists(tp.Qmr("doppio.sse")), op == Operator::Or);
    }

    // A copy refuses a column file larger than a system's before the target is touched.
    const auto other = tp.program.ProgramFolder / "altrove";
    std::filesystem::create_directories(other);
    std::filesystem::copy_file(tp.Qmr("meta.sse"), other / "grosso.sse");
    {
        std::ofstream(other / "grosso.cna", std::ios::binary) << "111\r\n";
    }
    std::filesystem::resize_file(other / "grosso.cna", core::ColumnFile::kMaxFileBytes + 1);
    std::string error;
    EXPECT_FALSE(core::Importa::CopySystem(other, tp.program.PathOf("qmr"), "grosso", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(tp.Qmr("grosso.sse")));
    std::filesystem::resize_file(other / "grosso.cna", 5);
    EXPECT_TRUE(core::Importa::CopySystem(other, tp.program.PathOf("qmr"), "grosso", &error)) << error;

    // The filter columns' columnar system: two whole 14-match forecasts are more than a system.
    tp.program.system.MatchCount = 14;
    core::ColonneFiltro::Sheet sheet(4);
    for (int c = 1; c <= 2; ++c)
        for (int m = 1; m <= 14; ++m) sheet[c][m] = 7;
    const auto built = core::ColonneFiltro::SaveAsColumnarSystem(tp.program, sheet, 2, "filtro");
    EXPECT_EQ(built.kind, core::ColonneFiltro::BuildOutcome::Kind::TooLarge);
    EXPECT_FALSE(std::filesystem::exists(tp.Qmr("filtro.cna")));
    EXPECT_FALSE(std::filesystem::exists(tp.Qmr("filtro.ppp")));
}

}  // namespace
