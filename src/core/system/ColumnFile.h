#pragma once
// The text of qmr\<name>.cna: one line per column, one digit per match ("1", "2" for X, "4" for 2).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/system/SystemFile.h"

namespace core {
class SystemColumnStore;

namespace ColumnFile {

// The largest column file of a saved system: the most columns a system holds, each line 14 signs
// and CR LF, with room to spare. Every writer of qmr\<name>.cna stays within it (or refuses with a
// message before it writes), so that every reader of a system's columns takes whatever one wrote.
inline constexpr std::uintmax_t kMaxFileBytes = (static_cast<std::uintmax_t>(SystemFile::kMaxSystemColumns) + 1) * 18;
constexpr bool FitsSavedSystem(std::uintmax_t lines, std::uintmax_t bytes) {
    return lines <= static_cast<std::uintmax_t>(SystemFile::kMaxSystemColumns) && bytes <= kMaxFileBytes;
}

// Called every 1,000 lines with the number of the line just done; returns false to stop.
using Tick = std::function<bool(int32_t line)>;

// The lines of columns 1..count, positions 1..matchCount each. Every position writes one digit,
// a position holding 0 as "0", so no later sign moves. nullopt when `tick` stopped the run.
std::optional<std::string> Write(const SystemColumnStore& store, int32_t count, int matchCount, const Tick& tick = {});

// Reads `count` lines into a store of matchCount rows and columns 1..count + 100: position k of a
// line is the sign its k-th character writes ("1", "2", "4"), anything else no sign; a line ends at
// a comma or at its end. nullopt when the text holds fewer lines or `tick` stopped the run; `store` is then
// left as it was.
[[nodiscard]] bool Read(std::string_view text, int32_t count, int matchCount, SystemColumnStore& store, const Tick& tick = {});

// The column file re-work mode walks, one column a line. A file with more lines than a system can
// hold (SystemFile::kMaxSystemColumns) or larger than such a file can be is refused whole, never
// cut; it is read as one text, never as one string per line.
enum class [[nodiscard]] ReworkRead { Read, Missing, TooLong };
ReworkRead ReadForRework(const std::filesystem::path& file, std::string& text);

}  // namespace ColumnFile
}  // namespace core
