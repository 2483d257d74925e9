#pragma once
// The text of qmr\<name>.sse and of the AND/OR block, apart from opening and closing files.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/app/Text.h"

namespace core {
struct CurrentSystem;

namespace SystemFile {

// Lines before the blocks that follow the filter-column line.
inline constexpr int kFixedLines = 568;
inline constexpr int kClosingLines = 2500;
// The picchetto order cells below the rank sums of 14 matches (1..104) travel in the last closing
// lines, three to a line: files written before read them as 0, and readers that skip the closing
// lines never notice them.
inline constexpr int kLowOrderCellLines = 35;
// The largest column count a system can hold: the full system of 14 triples.
inline constexpr int32_t kMaxSystemColumns = 4'782'969;

// The whole file text (UTF-8; the caller encodes it). With saveColumns false the header's
// ReducedColumnCount and SystemColumnCount are written as 0.
std::string Write(const CurrentSystem& system, bool saveColumns);

struct [[nodiscard]] ReadResult {
    bool refused = false;
    std::string message;       // why the file was refused
    bool empty = false;        // nothing at all could be read
    int32_t storedMatchCount = 0;
};
// Reads a file text into `system`, which the caller has reset (modes below 10) or left as it was
// (mode 10 or more). `mode` is ExpandFromColumnFile. On refusal `system` is partly read: the caller
// reads into a copy.
ReadResult Read(std::string text, CurrentSystem& system, int mode);

// The header, forecast and description, as the system lists read them.
struct Summary {
    std::array<long long, 20> header{};
    std::string description;
    bool complete = false;  // the header and the description line were there
};
Summary ReadSummary(std::string_view text);

// The match count a system is loaded at: 3..14 as stored, anything else the default 14.
int32_t LoadedMatchCount(long long stored);

}  // namespace SystemFile

namespace Avvio {
// The twenty AND/OR boxes as one block of lines.
void WriteAndOrFilters(text::FileWriter& out, const CurrentSystem& system);
enum class [[nodiscard]] BlockRead { Complete, Ended, Refused };
// Reads a block item by item; an early end leaves what was not read as it was. A box count outside
// 0..500 is refused (nothing of that box is read) and `message` says so.
BlockRead ReadAndOrFilters(text::Reader& in, CurrentSystem& system, std::string* message = nullptr);
}  // namespace Avvio

}  // namespace core
