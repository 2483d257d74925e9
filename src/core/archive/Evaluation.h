#pragma once
// The evaluation of a winning column against the picchetto of its contest: the ranks of the sign
// combinations of matches 1-3, 4-6, 7-9 and 10-13, the percentages the winning signs carried and
// whether they were each match's first, second or third choice, and the picchetto distance.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/app/PicchettoRanks.h"
#include "core/archive/ArchiveRecord.h"
#include "core/forecast/PicchettoDeviation.h"
#include "core/forecast/Picchetto.h"

namespace core {

// The first, second and third choice sign codes (SignBits 1, 2, 4) of matches 1 to 13: the first
// 39 values of the rank file ter.ter of the data folder.
namespace picchetto_tables {
using Choices = std::array<std::array<uint8_t, 3>, archive::kEditorMatchCount>;
// nullopt for a file that ends early or holds a damaged number (as the run reads it); `problem`
// (when given) says why a rank file that is there was refused.
[[nodiscard]] std::optional<Choices> ReadRankFileChoices(const std::filesystem::path& rankFile, std::string* problem = nullptr);
}  // namespace picchetto_tables

namespace ColonneUscite {

// Winning sign index of matches 1 to 13: 0 blank, 1 "1", 2 "X", 3 "2".
using EnteredSigns = std::array<int, archive::kEditorMatchCount>;

struct EvaluationInput {
    const Picchetto* picchetto = nullptr;
    PicchettoRankTable ranks{};                        // the shared PicchettoRanks
    std::optional<picchetto_tables::Choices> choices;  // nullopt: no readable rank file
    PicchettoDeviationTable deviations;
};

// Fields 1-3; false ("no") when a sign of matches 1-9 is blank.
[[nodiscard]] bool RankTriples(const EnteredSigns& signs, const Picchetto& picchetto, ArchiveEvaluation& out);
// Field 4; false when a sign of matches 10-13 is blank.
[[nodiscard]] bool RankQuartet(const EnteredSigns& signs, const Picchetto& picchetto, ArchiveEvaluation& out);
// Fields 5-9; false without the rank file's choices or with a blank sign.
[[nodiscard]] bool CountPicchettoChoices(const EnteredSigns& signs, const EvaluationInput& in, ArchiveEvaluation& out);
// Field 10, 0 when a sign is blank or the sum is not positive.
long long PicchettoDistance(const EnteredSigns& signs, const PicchettoDeviationTable& deviations);

// Every step in order; nullopt ("no") when one of them could not be computed: the contest is then
// stored without its block.
[[nodiscard]] std::optional<ArchiveEvaluation> Evaluate(const EnteredSigns& signs, const EvaluationInput& in);

// The input from the picchetto in memory, its ranks and the rank file of the data folder; `problem`
// (when given) says why a rank file that is there was refused (the evaluation then has no choices).
EvaluationInput InputFor(const Picchetto& picchetto, const PicchettoRankTable& ranks, const std::filesystem::path& rankFile,
                         int matchCount, std::string* problem = nullptr);

}  // namespace ColonneUscite
}  // namespace core
