#pragma once
// The counter-systems window's generation: forecasts drawn from the picchetto and filtered by the
// presences of five filter columns, the stepping of doubles and triples through a box, and the
// three runs (single slips, reduced systems, integral systems). Every loop is bounded: a draw gives
// up after 25,001 rejections in a row, a box without a usable combination is refused before a run,
// and a combination without a ready-made system is reported, not counted.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/shop/CounterSlips.h"
#include "core/shop/SplitGeneration.h"

namespace core::StampaSingola {

inline constexpr int kMaxRejections = 25'000;  // the 25,001st rejection in a row fails the draw
inline constexpr int kMaxSystems = 100;
inline constexpr int kSlipColumnFrames = 12;

// `ShopFilterColumns`(c, m) is Filter[c][m - 1]; `AcceptedPresences`(p, c) is Accepted[p][c].
struct DrawPlan {
    int MatchCount = 14;
    std::array<int, 14> B1{}, B2{};
    std::array<std::array<uint8_t, 14>, kFilterColumns> Filter{};
    std::array<std::array<uint8_t, kFilterColumns>, 15> Accepted{};
};

// A filter column without any accepted count accepts 0 presences; returns the columns so completed.
std::vector<int> CompleteAcceptedPresences(DrawPlan& plan);

// Draws forecasts with `doubles` doubles and `triples` triples until one passes the filter; nullopt
// when the rejections in a row pass kMaxRejections (or the counts cannot fit the matches).
// `rejections` carries the count of rejections since the last accepted draw or failure.
[[nodiscard]] std::optional<SlipColumn> DrawFilteredForecast(const DrawPlan& plan, int doubles, int triples, SpemiRid2::UniformSource& random,
                                               int& rejections);

// The presences of a forecast in each filter column.
std::array<int, kFilterColumns> CountPresences(const DrawPlan& plan, const SlipColumn& forecast);

// The box of doubles and triples a reduced or integral run steps through: doubles outer, triples
// inner, both ascending, starting again after the last; only sums from `lowest` to MatchCount are taken.
struct Box {
    int MinD = 0, MinT = 0, MaxD = 0, MaxT = 0;
};
bool HasUsableCombination(const Box& box, int lowest, int matchCount);
class Stepper {
public:
    Stepper(const Box& box, int lowest, int matchCount) : box_(box), lowest_(lowest), matchCount_(matchCount) {}
    // The next usable combination; nullopt when the box has none.
    [[nodiscard]] std::optional<std::pair<int, int>> Next();
private:
    Box box_;
    int lowest_, matchCount_;
    int d_ = -1, t_ = -1;
};

// The columns of one slip column or system: 2^doubles x 3^triples.
long long ColumnsOf(int doubles, int triples);

// A slip column's doubles and triples after one of them changed: when the sum is above `limit` the
// other gives way by one step, which may leave the sum above `limit`; only when the other is already
// 0 does the moved one step back, as far as the sum needs.
std::pair<int, int> CorrectSlipColumn(int doubles, int triples, bool movedTriples, int limit);

struct SlipColumnSetting {
    bool On = false;
    int Doubles = 0, Triples = 0;
};

struct RunInput {
    std::filesystem::path ProgramFolder;
    DrawPlan Plan;
    int Systems = 1;
    int ColumnsPerSlip = 8;
    std::array<SlipColumnSetting, kSlipColumnFrames> SlipColumns{};  // slip columns 1 to 12; column 1 is always played
    Box Range;
    int ShopGuarantee = 13;
};

struct GeneratedSystem {
    SlipColumn Forecast{};                  // the drawn forecast (slip column 1 of a single slip)
    std::vector<SlipColumn> SlipColumns;     // single slips: one per slip column (0s where not played)
    int Doubles = 0, Triples = 0;
    std::vector<ReducedRow> Rows;            // reduced systems: the system's columns on the forecast
};

struct [[nodiscard]] RunOutcome {
    std::string Kind;
    std::vector<GeneratedSystem> Systems;
    std::vector<std::string> Prono;                // the lines of giocate\prono.txt
    long long SlipColumnTotal = 0;                 // single slips: the columns of one slip
    bool Exhausted = false;                        // single slips: a draw failed, nothing is to be written
    bool Stopped = false;                          // the stop flag ended the run
    std::vector<std::pair<int, int>> MissingSystems;  // reduced: combinations the catalogue lacks
};

// Called between systems; returning true stops the run (what was generated stays).
using StopCheck = std::function<bool()>;

int SlipColumnsShown(int columnsPerSlip);
long long SlipColumnTotal(const RunInput& in);
RunOutcome GenerateSingleSlips(const RunInput& in, SpemiRid2::UniformSource& random);
RunOutcome GenerateReducedSystems(const RunInput& in, SpemiRid2::UniformSource& random, const StopCheck& stop = {});
RunOutcome GenerateIntegralSystems(const RunInput& in, SpemiRid2::UniformSource& random, const StopCheck& stop = {});

// The records and chooser rows of a run's systems, numbered from `firstNumber`.
std::vector<WrittenEntry> MakeEntries(const GenerationSettings& s, const RunOutcome& run, long long firstNumber);

// The 14 digits of a forecast for giocate\prono.txt (0 past the match count).
std::string PronoLine(const SlipColumn& forecast);

}  // namespace core::StampaSingola
