/*
 * Steps a contest archive from disk through the reader and checks the statistics built on what
 * comes out. ArchiveFolder gives a test a program folder of its own with one archive in it; the
 * reader then hands out one contest per call and reports the end through a counter or flag set to
 * 0. The delay tests feed values one at a time into running tables, which depend on the order of
 * the calls and on the starting position. The forecast tests drive a caller's loop whose row, size
 * and counts are carried from turn to turn.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "core/program/Program.h"
#include "core/engine/ArchiveStatistics.h"
#include "core/engine/Evaluators.h"
#include "core/archive/ArchiveRecord.h"
#include "core/forecast/Statistics.h"

namespace M = core::Multiuso;
namespace fs = std::filesystem;

namespace {

// Owns a directory on disk for as long as the object lives. The destructor deletes whatever
// ProgramFolder names at that moment, so a test must not point the field elsewhere while the
// folder is in use.
struct ArchiveFolder {
    core::Program program;
    explicit ArchiveFolder(const std::string& contents = {}) {
        // The process id and the test name keep parallel runs apart. Two folders inside one test
        // would share this path, so they may follow each other but not overlap.
        program.ProgramFolder = fs::temp_directory_path() / ("vrel-engine-" + std::to_string(::getpid()) + "-" +
                                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left. Without it copy_file would throw on a
        // target that already exists.
        fs::remove_all(program.ProgramFolder);
        fs::create_directories(program.ProgramFolder / "enal");
        // Empty contents select the fixture archive, so this constructor cannot produce an empty
        // file. Given text is written in binary mode so that its \r\n line ends reach the reader
        // unchanged.
        if (contents.empty())
            fs::copy_file(fs::path(VREL_FIXTURES) / "engine" / "archivio2.cn2", program.ProgramFolder / "enal" / "archivio2.cn2");
        else
            std::ofstream(program.ProgramFolder / "enal" / "archivio2.cn2", std::ios::binary) << contents;
    }
    ~ArchiveFolder() { fs::remove_all(program.ProgramFolder); }
};

TEST(ArchiveReader, CountedReadingStopsAtTheContestCount) {
    // Covers a full reading, one cut short before the third contest, and a count of 0, where the
    // first call must already report the end.
    for (int32_t contestCount : {3, 2, 0}) {
        ArchiveFolder folder;
        auto file = M::OpenArchiveFile(folder.program);
        ASSERT_TRUE(file);
        std::string signs, line;
        int32_t counter = 0;
        std::vector<std::string> handedOut;
        for (;;) {
            // The counter goes in and out: the reader continues from the value left by the
            // previous call, so the loop must not change it.
            M::ReadNextArchiveResult(*file, signs, line, counter, contestCount);
            if (counter == 0) break;
            EXPECT_EQ(counter, static_cast<int32_t>(handedOut.size()) + 1);
            handedOut.push_back(signs);
        }
        // The indexes below reach handedOut[2], so a wrong size has to end the test here.
        ASSERT_EQ(handedOut.size(), static_cast<std::size_t>(contestCount)) << contestCount;
        if (contestCount == 3) {
            EXPECT_EQ(handedOut[0], "12412412412412");
            // The comma in the free text does not split the contest.
            EXPECT_EQ(handedOut[1], "11111111111114");
            EXPECT_EQ(handedOut[2], "24224224224220");
            EXPECT_EQ(line, "000319-01-2025 24224224224220  rinviata") << "the end keeps the last texts";
        }
    }
}

// The engine's reader, the sign statistics and the archive editor take a selection line alike: one
// contest a line, its text ending at the first comma.
TEST(ArchiveReader, EveryReaderTakesALineAlike) {
    // The three lines differ in their tail: a comma followed by more text, a comma after blanks,
    // and no comma. Number, date and blank fill 15 characters, so the signs start at offset 15.
    const std::string text = "000105-01-2025 12412412412412  prima, 2\r\n000212-01-2025 22222222222222  ,\r\n"
                             "000319-01-2025 44444444444444\r\n";
    ArchiveFolder folder(text);
    auto file = M::OpenArchiveFile(folder.program);
    ASSERT_TRUE(file);
    std::vector<std::string> engine;
    std::string signs, line;
    // The limit of 10 is above the three contests, so here the end must come from the text and not
    // from the count.
    for (int32_t counter = 0;;) {
        M::ReadNextArchiveResult(*file, signs, line, counter, 10);
        if (counter == 0) break;
        engine.push_back(signs);
        if (engine.size() == 1) {
            EXPECT_EQ(line, "000105-01-2025 12412412412412  prima");
        }
    }
    const auto statistics = core::ReadArchiveSelection(text, 10);
    const auto editor = core::archive::SplitArchiveLines(text);
    ASSERT_EQ(engine.size(), 3u);
    ASSERT_EQ(statistics.size(), 3u);
    ASSERT_EQ(editor.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(statistics[i], engine[i]) << i;
        // The editor keeps whole lines, so the 14 signs are cut out at offset 15 before the
        // comparison.
        EXPECT_EQ(editor[i].substr(15, 14), engine[i]) << i;
    }
}

TEST(ArchiveReader, PlainReadingAndShortLines) {
    ArchiveFolder folder("000105-01-2025 12412\r\n");
    auto file = M::OpenArchiveFile(folder.program);
    ASSERT_TRUE(file);
    std::string signs, line;
    int32_t flag = 1;
    M::ReadArchiveResult(*file, signs, line, flag);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(signs, "12412") << "a line of 20 characters gives 5 signs";
    // The second call finds no line. It lowers the flag to 0 and leaves both texts as they were,
    // so a caller must test the flag before using them.
    M::ReadArchiveResult(*file, signs, line, flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(signs, "12412");
    EXPECT_EQ(line, "000105-01-2025 12412");
}

TEST(ArchiveReader, MissingSelectionFails) {
    core::Program program;
    // ArchiveFolder is not used here because it would create the folder. The failure shows as an
    // empty result, not as an exception.
    program.ProgramFolder = fs::temp_directory_path() / "vrel-engine-no-such-folder";
    EXPECT_FALSE(M::OpenArchiveFile(program));
}

TEST(ArchiveReader, ValueStatisticsOfACondition) {
    ArchiveFolder folder;
    folder.program.system.MatchCount = 14;
    // Slot 8 gets step 1 and the window 1 to 14 before the registers are built from the system.
    auto& row = folder.program.system.ConditionTable[8];
    row[core::kCellPasso] = 1;
    row[core::kCellDa] = 1;
    row[core::kCellA] = 14;
    core::EvaluatorRegisters r = core::ColumnContextFor(folder.program.system, folder.program.tables);
    // "Segni 1" over the whole 14-match column: 5, 13 and 0 in the three contests.
    const auto stats = M::ArchiveValueStatistics(folder.program, 3, r, [](core::EvaluatorRegisters& regs) {
        return core::CondizioniSvil::MeasureSlot(regs, 8);
    });
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->Outings[5], 1);
    EXPECT_EQ(stats->Outings[13], 1);
    EXPECT_EQ(stats->Outings[0], 1);
    // Three contests take the positions 2, 1 and 0 from oldest to newest. The 5 came out in the
    // first, so it sits at position 2 with two contests since.
    EXPECT_EQ(stats->LastPosition[5], 2);
    EXPECT_EQ(stats->LastPosition[0], 0);
    EXPECT_EQ(stats->RunningDelay[5], 2);
}

TEST(DelayStats, DocumentedExample) {
    M::DelayStats s;
    s.Position = 5;
    // The position drops before it is stored: the five values land on 4, 3, 2, 1 and 0. The last 3
    // is the fourth value, hence LastPosition[3] is 1.
    for (int v : {3, 1, 3, 3, 2}) ASSERT_TRUE(M::UpdateDelayStats(s, v));
    EXPECT_EQ(s.Outings[1], 1);
    EXPECT_EQ(s.Outings[2], 1);
    EXPECT_EQ(s.Outings[3], 3);
    EXPECT_EQ(s.LastPosition[1], 3);
    EXPECT_EQ(s.LastPosition[2], 0);
    EXPECT_EQ(s.LastPosition[3], 1);
    EXPECT_EQ(s.LongestDelay[1], 1);
    // The wait before a first outing counts as a delay: four contests pass before the 2 appears.
    EXPECT_EQ(s.LongestDelay[2], 4);
    EXPECT_EQ(s.LongestDelay[3], 1);
    EXPECT_EQ(s.RunningDelay[0], 5) << "never out: every contest read";
    EXPECT_EQ(s.Outings[0], 0);
    EXPECT_EQ(s.LongestDelay[0], 0);
    EXPECT_EQ(s.RunningDelay[1], 3);
    EXPECT_EQ(s.RunningDelay[2], 0);
    EXPECT_EQ(s.RunningDelay[3], 1);
}

TEST(DelayStats, FourteenNeverRunsAndOutOfRangeIsRefused) {
    M::DelayStats s;
    s.Position = 2;
    ASSERT_TRUE(M::UpdateDelayStats(s, 14));
    EXPECT_EQ(s.Outings[14], 1);
    EXPECT_EQ(s.LastPosition[14], 1);
    for (int w = 0; w <= 13; ++w) EXPECT_EQ(s.RunningDelay[w], 1) << w;
    ASSERT_TRUE(M::UpdateDelayStats(s, 3));
    EXPECT_EQ(s.RunningDelay[14], 0);
    EXPECT_EQ(s.LongestDelay[14], 0);
    // A refused value must leave the tables and the position untouched, so the state is copied
    // before the two bad calls.
    const M::DelayStats before = s;
    EXPECT_FALSE(M::UpdateDelayStats(s, 15));
    EXPECT_FALSE(M::UpdateDelayStats(s, -1));
    EXPECT_EQ(s.Outings, before.Outings);
    EXPECT_EQ(s.Position, before.Position);
}

TEST(DelayStats, RunningFourteenChangesOnlyFourteen) {
    // The same contests walked by the panel and by a fourteen-match reading.
    M::DelayStats panel, full;
    panel.Position = full.Position = 6;
    for (int v : {14, 2, 0, 14, 2, 13}) {
        ASSERT_TRUE(M::UpdateDelayStats(panel, v));
        // The final argument is the highest value whose delays run. With 14 the two contests
        // between the outings of 14 are counted, while the struct overload leaves that delay at 0.
        ASSERT_TRUE(M::UpdateDelayStats(full.Outings, full.LastPosition, full.RunningDelay, full.LongestDelay, full.Position, v, 14));
    }
    EXPECT_EQ(full.Outings, panel.Outings);
    EXPECT_EQ(full.LastPosition, panel.LastPosition);
    EXPECT_EQ(full.Position, panel.Position);
    for (int w = 0; w <= 13; ++w) {
        EXPECT_EQ(full.RunningDelay[w], panel.RunningDelay[w]) << w;
        EXPECT_EQ(full.LongestDelay[w], panel.LongestDelay[w]) << w;
    }
    EXPECT_EQ(panel.LongestDelay[14], 0);
    EXPECT_EQ(full.LongestDelay[14], 2) << "two contests between its outings";
    EXPECT_EQ(full.RunningDelay[14], 2);
    EXPECT_FALSE(M::UpdateDelayStats(full.Outings, full.LastPosition, full.RunningDelay, full.LongestDelay, full.Position, 15, 14));
}

// Runs a caller's loop over the forecast: every turn measures the row the step hands back.
struct SampleRun {
    // Sums the counts, so it includes columns that were credited by copying and had no turn of
    // their own.
    int32_t total = 0;
    std::vector<std::pair<int32_t, int32_t>> turns;  // loop index, row measured
};
SampleRun RunForecastLoop(int sampleRows, int32_t forecastColumnCount) {
    // Row 0 stays unused and one zeroed row follows the last filled one.
    std::vector<M::SampleRow> sample(static_cast<std::size_t>(sampleRows) + 2);
    for (int r = 1; r <= sampleRows; ++r) sample[static_cast<std::size_t>(r)][1] = 1;
    std::array<int32_t, 15> counts{}, scratch{};
    int32_t row = 0, size = 0;
    SampleRun run;
    for (int32_t index = 1; index <= forecastColumnCount; ++index) {
        if (!M::StepForecastSampleRow(index, row, size, scratch, counts, sample, forecastColumnCount)) break;
        run.turns.emplace_back(index, row);
        // The row number doubles as the index into 15 counters, so sampleRows may not exceed 14.
        ++counts[static_cast<std::size_t>(row)];  // the measure of a row is its number
    }
    for (int32_t c : counts) run.total += c;
    return run;
}

TEST(ForecastSample, CountsExactlyTheForecastColumns) {
    struct Case { int rows; int32_t forecast; std::vector<std::pair<int32_t, int32_t>> lastTurns; };
    // Traced for 3 rows and 10 columns: turns 1 to 3 are measured, two copies add 6, and turn 10
    // measures row 1, giving 3 + 6 + 1 = 10. With 4 rows and 12 columns one copy covers 5 to 8,
    // and the closing lap is measured turn by turn.
    const Case cases[] = {
        {3, 10, {{10, 1}}},                  // two copies stand for columns 4..9
        {5, 7, {{6, 1}, {7, 2}}},            // no copy fits
        {4, 12, {{9, 1}, {10, 2}, {11, 3}, {12, 4}}},
        {1, 1, {{1, 1}}},
        {2, 3, {{3, 1}}},
    };
    for (const auto& c : cases) {
        const SampleRun run = RunForecastLoop(c.rows, c.forecast);
        EXPECT_EQ(run.total, c.forecast) << c.rows << " rows, " << c.forecast << " columns";
        ASSERT_GE(run.turns.size(), c.lastTurns.size());
        // The size check above keeps this start from falling before the first turn.
        const std::vector<std::pair<int32_t, int32_t>> tail(run.turns.end() - static_cast<std::ptrdiff_t>(c.lastTurns.size()), run.turns.end());
        EXPECT_EQ(tail, c.lastTurns) << c.rows << " rows, " << c.forecast << " columns";
    }
}

TEST(ForecastSample, AnEmptySampleEndsTheLoop) {
    const SampleRun run = RunForecastLoop(0, 50);
    EXPECT_TRUE(run.turns.empty());
    EXPECT_EQ(run.total, 0);
}

TEST(Notices, TextsAsShown) {
    // The notices are compared character by character, so run-together spaces and the encoding of
    // accented letters count.
    const auto n = M::ShowMissingLevelNotice();
    EXPECT_EQ(n.Code, 106);
    EXPECT_EQ(n.Lines[3], "(di Colore blu).    Inserire il Livello?");
    EXPECT_EQ(n.Lines[2], "verrà processata come se fosse stata inserita normalmente");
    const auto e = M::ShowSystemNotExpandedNotice();
    EXPECT_EQ(e.Code, 105);
    EXPECT_EQ(e.Caption, "Il sistema non è Sviluppato:");
    EXPECT_EQ(e.Lines[0], "Per poter avere queste statistiche, Bisogna selezionare");
}

}  // namespace
