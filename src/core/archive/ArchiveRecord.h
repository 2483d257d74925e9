#pragma once
// One line of a contest archive: contest number (columns 1-4), date DD-MM-YYYY (5-14), a blank,
// the winning signs of up to 14 matches as SignBits digits 1/2/4 (0 = no result) from column 16,
// two blanks, and the optional evaluation block from column 31. Every reader and writer of archive
// lines goes through this file.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/app/Paths.h"

namespace core {

struct ArchiveRecord {
    std::string ContestNumber;  // as written, trimmed ("037")
    std::string Date;           // "DD-MM-YYYY"
    // Winning sign of each match as SignBits (1 "1", 2 "X", 4 "2"); 0 = no result.
    std::array<uint8_t, paths::kMaxMatchCount> Signs{};
    // The text after the signs (the evaluation block, or free text), leading blanks removed.
    std::string Evaluation;

    // The line as the writers build it (without the line end).
    std::string Format(int signCount = paths::kMaxMatchCount) const;
    // Reads a line; nullopt when it is too short to hold a contest and a date. A sign character
    // that is not a digit reads as 0 (no result), as a blank does.
    static std::optional<ArchiveRecord> Parse(std::string_view line);
    // The sign characters of a line exactly as they stand: columns 16 to 29, fewer when the line
    // is shorter (empty when it ends before column 16).
    static std::string_view SignText(std::string_view line);
    // True when the first `matchCount` signs all hold a result.
    bool IsComplete(int matchCount) const;
};

}  // namespace core
