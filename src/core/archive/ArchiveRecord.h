#pragma once
// One line of a contest archive: contest number (columns 1-4), date DD-MM-YYYY (5-14), a blank,
// the winning signs of up to 14 matches as SignBits digits 1/2/4 (0 = no result) from column 16,
// blanks up to column 30, and the optional evaluation block from column 31. Every reader and writer
// of archive lines goes through this file.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/Paths.h"

namespace core {

// The ten six-character fields of the evaluation block, in their order on the line.
struct ArchiveEvaluation {
    enum Field {
        TripleRank1, TripleRank2, TripleRank3, QuartetRank, WinningPercentSum, FirstChoicePercentSum,
        SecondChoicePercentSum, ThirdChoicePercentSum, WinningRankSum, PicchettoDistance, kFieldCount
    };
    static constexpr int kFieldWidth = 6;
    static constexpr int kFirstColumn = 31;  // 1-based column of field 1
    std::array<long long, kFieldCount> Fields{};

    // 60 characters: each field's digits left-aligned, padded with blanks to six.
    std::string Format() const;
    // Reads the fields from a block (leading blanks already gone or not); nullopt when a field is
    // missing or not a whole number.
    [[nodiscard]] static std::optional<ArchiveEvaluation> Parse(std::string_view block);
};

struct ArchiveRecord {
    std::string ContestNumber;  // as written, trimmed ("037")
    std::string Date;           // "DD-MM-YYYY"
    // Winning sign of each match as SignBits (1 "1", 2 "X", 4 "2"); 0 = no result.
    std::array<uint8_t, paths::kMaxMatchCount> Signs{};
    // The text after the signs (the evaluation block, or free text), leading blanks removed; the
    // trailing blanks of field 10 stay, so a line with a block is 90 characters long.
    std::string Evaluation;

    // The line as the writers build it (without the line end): the signs are followed by blanks up
    // to column 30, so the evaluation block always starts in column 31 (two blanks after 13 signs,
    // one after 14).
    std::string Format(int signCount = paths::kMaxMatchCount) const;
    // Reads a line; nullopt when it is too short to hold a contest and a date. A sign character
    // that is not a digit reads as 0 (no result), as a blank does.
    [[nodiscard]] static std::optional<ArchiveRecord> Parse(std::string_view line);
    // The sign characters of a line exactly as they stand: columns 16 to 29, fewer when the line
    // is shorter (empty when it ends before column 16).
    static std::string_view SignText(std::string_view line);
    // True when the first `matchCount` signs all hold a result.
    bool IsComplete(int matchCount) const;
};

namespace archive {

inline constexpr int kEditorMatchCount = 13;  // the archive editor and the statistics read 13 signs
// An archive holds one line a contest, and a contest number has four digits: no archive comes
// near this many lines, nor a line near kMaxLineBytes. Larger files are refused whole.
inline constexpr int kMaxLines = 100'000;
inline constexpr std::size_t kMaxLineBytes = 256;

// Blanks removed at both ends / at the start.
std::string Trim(std::string_view text);
std::string TrimLeading(std::string_view text);

// Shown sign of a SignBits digit: 1 "1", 2 "X", 4 "2", 0 "0"; any other value shows nothing.
std::string_view SignText(int digit);
// The digit of a shown sign ("1", "X"/"x", "2", "0"); -1 for anything else.
int SignDigit(char shown);

// What the archive grids show of a column of signs: the signs with a blank after the 3rd, 6th and
// 9th, the counts of "1", "X" and "2", and the changes of sign from match to match ("0" counting as
// a sign of its own; digits that show nothing are skipped).
struct ColumnSummary {
    std::string Text;
    int Ones = 0, Draws = 0, Twos = 0, Changes = 0;
};
ColumnSummary Summarize(const uint8_t* signs, int matchCount);
// The sign digits of a line from `first` (0-based), a non-digit counting as 0.
std::array<uint8_t, paths::kMaxMatchCount> SignsAt(std::string_view line, std::size_t first, int matchCount);

// A line as the program and the published files write it: contest number in columns 1-4 starting
// with a non-blank, a real-looking date DD-MM-YYYY, a blank, at least 13 sign digits 0/1/2/4 (the
// 14th may be a blank), plain ASCII without commas or quotes. `why` says what is wrong.
bool IsWellFormed(std::string_view line, std::string* why = nullptr);

// Splits an archive file's text into lines; each line is what a delimited read of it yields (cut
// at a comma), and a last empty line is dropped. At most `maxLines`.
std::vector<std::string> SplitArchiveLines(std::string_view text, std::size_t maxLines = kMaxLines);
// The lines joined with CR LF after each.
std::string JoinArchiveLines(const std::vector<std::string>& lines);

}  // namespace archive
}  // namespace core
