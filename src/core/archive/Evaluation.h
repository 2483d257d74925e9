#pragma once
// The evaluation of a winning column against the picchetto of its contest: the ranks of the sign
// combinations of matches 1-3, 4-6, 7-9 and 10-13, the percentages the winning signs carried and
// whether they were each match's first, second or third choice, and the picchetto distance.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/archive/ArchiveRecord.h"
#include "core/forecast/Picchetto.h"

namespace core {

// What the evaluation needs of the picchetto besides its percentages. The shared copies of these
// tables are built by the start-up and the match-count switch; the archive keeps its own small
// builders so that it can be tested and used on its own.
namespace picchetto_tables {

// Entry 3(m-1)+s (m = 1.., s = 1 "1", 2 "X", 3 "2"): position, 1 the largest, of that percentage
// among the 3 x matchCount percentages; equal ones in sign order, then match order. Entry 0 and
// entries beyond 3 x matchCount are 0.
using Ranks = std::array<uint8_t, 3 * paths::kMaxMatchCount + 1>;
Ranks PicchettoRanks(const Picchetto& picchetto, int matchCount);

// First, second and third choice sign codes (SignBits 1, 2, 4) of matches 1 to 13: the first 39
// values of the rank file ter.ter of the data folder.
using Choices = std::array<std::array<uint8_t, 3>, archive::kEditorMatchCount>;
std::optional<Choices> ReadRankFileChoices(const std::filesystem::path& rankFile);
// The same order computed from the percentages (the rank file's sign-order block).
Choices ChoicesOf(const Picchetto& picchetto);

// Squared difference between each sign's percentage and the match's first-choice percentage, and
// the sum over the matches of each match's largest term.
struct Deviations {
    std::array<std::array<long long, paths::kMaxMatchCount + 1>, 4> Terms{};  // [sign 1..3][match 1..]
    long long Total = 0;
};
Deviations PicchettoDeviations(const Picchetto& picchetto, const Choices& choices, int matchCount);

}  // namespace picchetto_tables

namespace ColonneUscite {

// Winning sign index of matches 1 to 13: 0 blank, 1 "1", 2 "X", 3 "2".
using EnteredSigns = std::array<int, archive::kEditorMatchCount>;

struct EvaluationInput {
    const Picchetto* picchetto = nullptr;
    picchetto_tables::Ranks ranks{};
    std::optional<picchetto_tables::Choices> choices;  // nullopt: no readable rank file
    picchetto_tables::Deviations deviations;
};

// Fields 1-3; false ("no") when a sign of matches 1-9 is blank.
bool RankTriples(const EnteredSigns& signs, const Picchetto& picchetto, ArchiveEvaluation& out);
// Field 4; false when a sign of matches 10-13 is blank.
bool RankQuartet(const EnteredSigns& signs, const Picchetto& picchetto, ArchiveEvaluation& out);
// Fields 5-9; false without the rank file's choices or with a blank sign.
bool CountPicchettoChoices(const EnteredSigns& signs, const EvaluationInput& in, ArchiveEvaluation& out);
// Field 10, 0 when a sign is blank or the sum is not positive.
long long PicchettoDistance(const EnteredSigns& signs, const picchetto_tables::Deviations& deviations);

// Every step in order; nullopt ("no") when one of them could not be computed: the contest is then
// stored without its block.
std::optional<ArchiveEvaluation> Evaluate(const EnteredSigns& signs, const EvaluationInput& in);

// The input from the picchetto in memory and the rank file of the data folder.
EvaluationInput InputFor(const Picchetto& picchetto, const std::filesystem::path& rankFile, int matchCount);

}  // namespace ColonneUscite
}  // namespace core
