#pragma once
// The reading of the statistics selection enal\archivio2.cn2 one contest at a time, the per-value
// delay statistics, the stepping over the forecast sample, and the notices the statistics show.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/app/Text.h"
#include "core/forecast/DelayFigures.h"

namespace core {
struct ProgramFolders;
struct EvaluatorRegisters;

// A message for the program's message box: style code, caption and up to four lines.
struct NoticeText {
    int Code = 0;
    std::string Caption;
    std::array<std::string, 4> Lines;
};

namespace Multiuso {

inline constexpr std::string_view kArchiveSelectionFile = "enal/archivio2.cn2";

// The caller's reading cursor over the selection file. Each contest is one whole line: a comma in
// a line's free text never splits it into two contests.
class ArchiveFile {
public:
    // The file's text, read a line at a time as text::ForEachLine cuts it: the file is never split
    // into one string per line.
    explicit ArchiveFile(std::string text)
        : text_(std::move(text)), next_(text_.size() - text::WithoutByteOrderMark(text_).size()), ends_(text::LineEndsOf(text::WithoutByteOrderMark(text_))) {}
    bool AtEnd() const { return next_ >= text_.size(); }
    // The next line, or false at the end.
    bool Next(std::string& line);
private:
    std::string text_;
    std::size_t next_ = 0;
    text::LineEnds ends_;
};

// Opens enal\archivio2.cn2 below the program folder; nullopt when it is missing or unreadable
// (the caller treats that as its own failed pass).
[[nodiscard]] std::optional<ArchiveFile> OpenArchiveFile(const ProgramFolders& folders);

// The counted reading: the caller starts `counter` at 0 and stops when it comes back 0. Hands out
// at most `archiveContestCount` contests; `signs` gets the line's sign characters (columns 16 to
// 29, so a 14-match contest is read whole). At the end the texts keep their old values.
void ReadNextArchiveResult(ArchiveFile& file, std::string& signs, std::string& line, int32_t& counter,
                           int32_t archiveContestCount);
// The plain reading: no count and no limit; `flag` becomes 0 at the end and is left alone otherwise.
void ReadArchiveResult(ArchiveFile& file, std::string& signs, std::string& line, int32_t& flag);

// Per measured value 0..14: outings, the position counter at the last outing (the current delay
// when the counter starts at ArchiveContestCount), the running delay and the longest delay.
struct DelayStats {
    std::array<int32_t, 15> Outings{};
    std::array<int32_t, 15> LastPosition{};
    std::array<int32_t, 15> RunningDelay{};
    std::array<int32_t, 15> LongestDelay{};
    int32_t Position = 0;  // start at ArchiveContestCount
};
// Counts one contest measured as `measure` (ConditionMeasure). A measure outside 0..14 is refused
// (false) and changes nothing. The delay of 14 never runs here: the panel shows only 0..13.
[[nodiscard]] bool UpdateDelayStats(DelayStats& stats, int32_t measure);
// The same walk over figures the caller keeps in its own arrays: UpdateDelayStats of DelayFigures.h.

// One sample column per row, index = row (row 0 unused); a row whose match 1 holds 0, or a row past
// the end, ends the sample.
using SampleRow = std::array<uint8_t, 15>;

// Called at the top of each turn of a loop `for loopIndex = 1 to forecastColumnCount`; leaves in
// `row` the sample row to measure in this turn. When the sample is used up it adds its counts once
// for every further whole copy that still leaves room for this turn's column, moves the loop index
// over the columns those copies stand for, and starts the sample again at row 1, so the counts add
// up to exactly `forecastColumnCount` columns. Returns false (and ends the loop by moving the
// index to the end) when the sample holds no row at all: nothing is to be measured then.
bool StepForecastSampleRow(int32_t& loopIndex, int32_t& row, int32_t& sampleSize, std::array<int32_t, 15>& scratch,
                           std::array<int32_t, 15>& counts, std::span<const SampleRow> sample, int32_t forecastColumnCount);

// A condition editor's pass over the archive selection: the signs of each contest counted (at most
// `archiveContestCount`) are parsed into every register of `registers`, `measure` returns the value
// of the condition, and the delay statistics count it (a value outside 0..14 is not counted).
// nullopt when the selection cannot be opened.
[[nodiscard]] std::optional<DelayStats> ArchiveValueStatistics(const ProgramFolders& folders, int32_t archiveContestCount, EvaluatorRegisters& registers,
                                                 const std::function<int32_t(EvaluatorRegisters&)>& measure);

// Style 105: statistics on the system need the expanded columns.
NoticeText ShowSystemNotExpandedNotice();
// Style 106: a recovery cell without a level.
NoticeText ShowMissingLevelNotice();

const char* CaptionForecastOnSystem();
const char* CaptionSystemDistribution();
const char* CaptionArchiveStatistics();

}  // namespace Multiuso
}  // namespace core
