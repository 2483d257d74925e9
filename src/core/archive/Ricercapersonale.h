#pragma once
// Personal archives: contests of an archive (or columns of a saved system) marked by hand or by the
// counts of their signs, saved as an archive of their own in enal\.
#include <array>
#include <string>
#include <vector>

namespace core::Ricercapersonale {

inline constexpr std::size_t kMaxRows = 20000;

struct Row {
    std::string Date, Number;
    std::string Digits;  // the shown signs as SignBits digits ('0', '1', '2', '4'), one per match
    std::string Column;  // as the grid shows it: "1", "X", "2", "0" with a blank after the 3rd, 6th, 9th
    int Ones = 0, Draws = 0, Twos = 0, Interruptions = 0;
    std::string Text;    // the evaluation block, trimmed
    bool HasZero() const { return Digits.find('0') != std::string::npos; }
};

// From archive lines (number 1-3, date 5-14, signs from 16, text from 31) or from the lines of a
// system's column file (signs from 1; number "000", date "00-00-0000"). At most kMaxRows.
std::vector<Row> RowsFromArchive(const std::vector<std::string>& lines, int matchCount);
std::vector<Row> RowsFromColumnFile(const std::vector<std::string>& lines, int matchCount);

// Marks[j][k]: value k of measure j (0 "Segni 1", 1 "Segni x", 2 "Segni 2", 3 "Interruz.") marked.
using ConditionMarks = std::array<std::array<int, 15>, 4>;
// A row is marked when it has no "0" and any marked value of any measure matches it.
std::vector<bool> MarkByConditions(const std::vector<Row>& rows, const ConditionMarks& marks);

// The line of a marked row: number in 1-4, date in 5-15, digits from 16, blanks up to 30, text.
std::string FormatLine(const Row& row);

}  // namespace core::Ricercapersonale
