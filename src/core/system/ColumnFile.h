#pragma once
// The text of qmr\<name>.cna: one line per column, one digit per match ("1", "2" for X, "4" for 2).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace core {
class SystemColumnStore;

namespace ColumnFile {

// Called every 1,000 lines with the number of the line just done; returns false to stop.
using Tick = std::function<bool(int32_t line)>;

// The lines of columns 1..count, positions 1..matchCount each. Every position writes one digit,
// a position holding 0 as "0", so no later sign moves. nullopt when `tick` stopped the run.
std::optional<std::string> Write(const SystemColumnStore& store, int32_t count, int matchCount, const Tick& tick = {});

// Reads `count` lines into a store of matchCount rows and columns 1..count + 100: position k of a
// line is the sign its k-th character writes ("1", "2", "4"), anything else no sign; a line ends at
// a comma or at its end. nullopt when the text holds fewer lines or `tick` stopped the run; `store` is then
// left as it was.
bool Read(std::string_view text, int32_t count, int matchCount, SystemColumnStore& store, const Tick& tick = {});

// The column file re-work mode walks, one column a line. A file with more lines than a system can
// hold (SystemFile::kMaxSystemColumns) or larger than such a file can be is refused whole, never
// cut; it is read as one text, never as one string per line.
enum class ReworkRead { Read, Missing, TooLong };
ReworkRead ReadForRework(const std::filesystem::path& file, std::string& text);

}  // namespace ColumnFile
}  // namespace core
