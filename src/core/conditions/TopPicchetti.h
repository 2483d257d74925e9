#pragma once
// The Top Picchetti: 400,000 columns drawn from the picchetto in use, every condition measured on
// each, the values of each slot ranked by how often they came out; the result files in top5\ and
// their readers for the condition editors.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/app/Paths.h"
#include "core/app/SignDelays.h"
#include "core/engine/EvaluatorRegisters.h"

namespace core {
struct Program;
}

namespace core::conditions {

inline constexpr int32_t kTopDrawnColumns = 400'000;
inline constexpr int32_t kTopYieldEvery = 50'000;
inline constexpr int kTopLastSlot = 141;
inline constexpr int kTopDelaySums = 141;  // delay sums 0..140
inline constexpr std::string_view kTopConditionsFile = "top5/top5cond.txt";
inline constexpr std::string_view kTopDelaysFile = "top5/ritardo.txt";
inline constexpr std::string_view kTopFormulasFile = "top5/escluse.txt";

// The generator of the draws: counter-based, so draw i is the same whichever thread computes it
// and on every build. splitmix64 of the fixed seed plus i + 1 steps of its gamma.
uint64_t TopDrawBits(uint64_t index);
// Draw i as a number in [0, 1): the top 53 bits over 2^53.
double TopDrawUnit(uint64_t index);

// Per match 1..14: T1 and TX, the whole-number thresholds of sign 1 and of signs 1 + X.
struct TopThresholds {
    std::array<int32_t, paths::kMaxMatchCount + 1> One{};
    std::array<int32_t, paths::kMaxMatchCount + 1> OneOrDraw{};
};
// `fractions`[m] holds the shares of 1, X and 2 of match m (index 0 unused), 0.45 for 45 per cent.
using PicchettoFractions = std::array<std::array<double, 3>, paths::kMaxMatchCount + 1>;
TopThresholds ComputeThresholds(const PicchettoFractions& fractions);
// The sign (SignBits 1, 2 or 4) of a draw r in [0, 1) for thresholds t1 and tx.
int32_t DrawSign(double r, int32_t t1, int32_t tx);

struct TopCounts {
    std::array<std::array<int32_t, 15>, kTopLastSlot + 1> Conditions{};         // slot, value
    std::array<std::array<int32_t, kTopDelaySums>, 5> Delays{};                 // kind 1..4, sum
    std::array<std::array<int32_t, 15>, 15> Formulas{};                          // ones, draws
};

struct TopInput {
    int MatchCount = paths::kDefaultMatchCount;
    PicchettoFractions Fractions{};
    // Slots 1..99 with a Passo, Da or A of 0 get 1, 1 and MatchCount here before the run.
    ConditionTableRows* ConditionTable = nullptr;
    const SignDelayTable* SignDelays = nullptr;
};

enum class [[nodiscard]] TopOutcome { Completed, Stopped, Failed };

struct TopHooks {
    // After every 50,000 columns with the columns drawn so far; the window yields here.
    std::function<void(int32_t)> Progress;
    // Read after each Progress: true ends the run with nothing written.
    std::function<bool()> StopRequested;
    // Threads to measure with; 0 takes every core. The counts never depend on it.
    unsigned Threads = 0;
};

// Draws the columns and counts the slots first..last that have an evaluator (and the formulas).
// Failed when a measure has no row (a value above 14, a delay sum above 140).
TopOutcome CountTopPicchetti(const TopInput& input, int first, int last, TopCounts& counts, const TopHooks& hooks = {});

struct TopRankEntry {
    double Percent = 0;
    int32_t Value = 0;
};
// Ranks counts of the drawn columns: larger share first, equal shares in increasing value, the
// ranks left when nothing remains filled with (0, 0).
std::vector<TopRankEntry> RankCounts(std::span<const int32_t> counts);

// The label of the formula with `draws` X and `ones` 1 ("4 5 5"; 10..14 as "A".."E").
std::string FormulaLabel(int draws, int ones);

// The texts of the result files.
std::string RankingFileText(const TopCounts& counts, int first, int last);
std::string DelaysFileText(const TopCounts& counts);
std::string FormulasFileText(const TopCounts& counts);

// The whole elaboration: first 1 and last 141 is the full one (every slot into top5\top5cond.txt,
// top5\ritardo.txt, everything else in top5\*.txt deleted first); any other range writes
// `relativePath` for those slots. Both rewrite top5\escluse.txt. A stopped or failed run leaves
// every file as it was; a file that cannot be written fails the run.
TopOutcome ElaborateTopPicchetti(const std::filesystem::path& programFolder, const TopInput& input, int first, int last,
                                 std::string_view relativePath, const TopHooks& hooks = {});

// Deletes every top5\*.txt (Top5Modulo::DeleteTopFiles).
[[nodiscard]] bool DeleteTopFiles(const std::filesystem::path& programFolder);

// ---- the readers ----
struct TopRankingTexts {
    std::array<std::string, 15> Shares;  // the percentage lines as written
    std::array<int32_t, 15> Values{};
};

// Blocks first..last of a ranking file; each overwrites the lists, the last one read whole stays.
// `header`, when given, gets that block's header. A missing file leaves them empty, and so does one
// refused as larger than any, which `problem` (when given) tells.
TopRankingTexts LoadTopBlocks(const std::filesystem::path& programFolder, std::string_view relativePath, int first, int last,
                              int32_t* header = nullptr, std::string* problem = nullptr);
// Blocks firstSlot..firstSlot + extra of top5\top5cond.txt; nullopt when the file is missing or
// short (the caller then shows the "Top Picchetti non Elaborata:" notice unless it is loading), or
// refused as larger than any, which `problem` (when given) tells.
[[nodiscard]] std::optional<std::vector<TopRankingTexts>> LoadTopConditions(const std::filesystem::path& programFolder, int firstSlot, int extra,
                                                              std::string* problem = nullptr);

// The file of a slot with a window of its own. The numbers are separated, so that no two slots or
// windows share a name: slot 15, Passo 2, Da 1, A 13 gives "top5/top5cond15_2_1_13.txt".
std::string PerSlotFileName(int slot, int passo, int da, int a);
// The older joined name ("top5/top5cond152113.txt"), read when the separated one is missing.
std::string JoinedPerSlotFileName(int slot, int passo, int da, int a);
// The ranking of a slot's window: the separated name, else the joined one when its block really is
// this slot's.
TopRankingTexts LoadPerSlotRanking(const std::filesystem::path& programFolder, int slot, int passo, int da, int a);

// Passo 1, Da 1 and A = MatchCount: the ranking lives in top5\top5cond.txt.
bool IsDefaultWindow(const ConditionRow& row, int matchCount);
// A ranking whose ranks 2 and 3 hold no value above 0 counts as missing.
bool IsUsableRanking(const TopRankingTexts& ranking);
// A share line as a number. Earlier installations wrote it with the user's decimal comma, so a
// comma reads as the separator too ("0,25" is a quarter, never 0).
double ShareValue(std::string_view shareLine);
// The "%Perc." cell: two decimals, five characters at most.
std::string ShareCell(std::string_view shareLine);
// The caption of the editors' Top Picchetti frame for a slot (1..5, 14, 15).
std::string TopPicchettiCaption(int slot);

// ---- the condition editors' panel ----
// The elaboration's input from the program: the picchetto in use, MatchCount, the current
// condition table and the archive's sign delays.
TopInput TopInputOf(Program& program);

// What the panel shows for a slot with the window its ConditionTable row holds now.
enum class TopPanelMode {
    Default,  // Passo 1, Da 1, A = MatchCount: the slot's block of top5\top5cond.txt
    Window,   // the ranking of the slot's own file
    Missing,  // no usable ranking for this window: the notice and the compute button
};
struct TopPanelView {
    TopPanelMode Mode = TopPanelMode::Missing;
    TopRankingTexts Ranking;  // Window only
};
TopPanelView ChooseTopRanking(const Program& program, int slot);

}  // namespace core::conditions
