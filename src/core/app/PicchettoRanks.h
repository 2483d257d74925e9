#pragma once
// The picchetto in ranked form: where each percentage stands among all of them (PicchettoRanks), and
// the rank files ter.ter, terf3.ter and terf4.ter of the data folder that the expansion, the
// conditions and the reports read line by line.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/Paths.h"
#include "core/app/Text.h"

namespace core {

// The next number of a rank file, read alike by every reader of these files. A number counts in
// any form it is written in (" 4 ", " 4.0 ", " 4e0 "), a fraction rounded half to even (" 2.5 "
// reads 2); an item that is no number ("abc", "12abc", "1e"), and one that rounds below 0 or above
// `most`, only a damaged file holds: it is never cut into a code nor taken for the end of the file.
enum class RankNumberRead : uint8_t { Read, End, NotANumber, OutOfRange };
RankNumberRead ReadRankNumber(text::Reader& reader, long long most, long long& value);
// The same rule for one value already cut from the file; a blank value is no number.
RankNumberRead RankNumberOf(std::string_view item, long long most, long long& value);

// ter.ter one value a line, as the readers with a rule of their own take it (the forecast
// statistics' base signs, the Futuro window's ranks, the report's codes): a line, or an item between
// commas, is one value, and so is a blank line. A value that fails fails in its place, and every
// value after it keeps its own. (The run, and the readers that take what it takes, read numbers
// with ReadRankNumber, which passes over blank lines.)
class RankFileValues {
public:
    explicit RankFileValues(std::string_view text) : reader_(OneLineEndEach(text)) {}
    // The next value as its text, blanks around it trimmed; nullopt once the file has ended.
    [[nodiscard]] std::optional<std::string> Text() { return reader_.Item(); }
    // The next value as a number of at most `most` (ReadRankNumber's rule); End once the file has ended.
    RankNumberRead Number(long long most, long long& value) {
        const auto item = Text();
        return item ? RankNumberOf(*item, most, value) : RankNumberRead::End;
    }

private:
    // The lines as text::ForEachLine cuts them, each ended by one LF; a comma that ends a line ("1,")
    // ends only its value.
    static std::string OneLineEndEach(std::string_view text);
    text::Reader reader_;
};

// Entry 3(m-1)+s (match m from 1, sign s 1 "1", 2 "X", 3 "2") holds the position, 1 the largest,
// of that percentage among the 3 x MatchCount of the picchetto; entry 0 and the rest stay 0.
using PicchettoRankTable = std::array<uint8_t, 3 * paths::kMaxMatchCount + 1>;

namespace MovimDeiForm {

// Percentages of one match, signs in the order 1, X, 2.
using MatchPercentages = std::array<long long, 3>;

// Ranks the percentages of the first `percentages.size()` matches: largest first; equal ones by
// sign (1, X, 2), then by match.
PicchettoRankTable ComputePicchettoRanks(std::span<const MatchPercentages> percentages);

// The sign codes (SignBits 1, 2, 4) of one match from the highest percentage down; equal
// percentages keep the order 1, X, 2.
std::array<int, 3> SignOrder(const MatchPercentages& match);

// The SignGroupCodes of consecutive matches (each sign 1, 2 or 4, first match first) listed from
// the largest product of their percentages down; equal products keep code order. `matches` holds
// 3, 4 or 5 matches.
std::vector<int> RankedGroupCodes(std::span<const MatchPercentages> matches);

// The first match of triple group g (1 to 13) runs g, g+1, g+2 cyclically over thirteen matches;
// quadruple groups likewise over four.
std::array<int, 3> TripleGroupMatches(int group);
std::array<int, 4> QuadrupleGroupMatches(int group);

// What ter.ter holds after its 120 common lines, by match count (see RankFileLines).
enum class ExtraBlock : uint8_t { None, Quadruple7, Quadruple10, Triple10, Five10 };
ExtraBlock TerExtraBlock(int matchCount);
// Lines of ter.ter at a match count: 363 at 14, 201 at 13 and 10, 147 at 12, 120 otherwise.
int TerLineCount(int matchCount);
inline constexpr int kTerf3LineCount = 13 * 27;
inline constexpr int kTerf4LineCount = 13 * 81;

// The three files' lines from the percentages of matches 1 to 14 (matches beyond MatchCount are used
// as they stand, as the rebuild always did).
struct RankFiles {
    std::vector<int> Ter, Terf3, Terf4;
};
RankFiles BuildRankFileLines(std::span<const MatchPercentages, paths::kMaxMatchCount> percentages, int matchCount);

// Writes ter.ter, terf3.ter and terf4.ter into `dataFolder` (created when missing). Stops at the
// first file that cannot be saved (false, with `error`) and then removes all three, so that no rank
// file of another picchetto serves a run.
[[nodiscard]] bool BuildPicchettoRankFiles(const std::filesystem::path& dataFolder,
                             std::span<const MatchPercentages, paths::kMaxMatchCount> percentages, int matchCount,
                             std::string* error = nullptr);

}  // namespace MovimDeiForm
}  // namespace core
