#pragma once
// The composite tests of a column: the AND/OR boxes, the personal formulas, the sign matrices, the
// triples and quadruples by picchetto rank, the Futuro sections and the two pairing tests.
//
// Each test is a pure function of the column context (EvaluatorRegisters) and of a plan that a run
// compiles once from the system's tables, so the expansion, the check, the estimate and the replay
// over the archive share it. The tests answer in different ways and each answer keeps its own type:
//   AND/OR boxes      QuadriResult          QuadriCompleted and OrQuadriHeld (1111 = an AND box failed)
//   personal formulas PersonalFormulaResult CurrentConditionSlot, 5000 = the column fails
//   sign matrices     MatrixMeasure         a measure the caller judges on row 150
//   triples/quadruples, Futuro  RankVerdict ConditionVerdict, 1000 = the column fails
//   pairings          PairingVerdict        ConditionVerdict, 1000 = the condition HOLDS
// Each also leaves in the registers what the callers of the debug window read (named per test).
// Compiling allocates; a test allocates nothing and makes no virtual call.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/engine/EvaluatorRegisters.h"
#include "core/system/CurrentSystem.h"

namespace core {

// Per-column tallies of the worker: recoveries per level 0..40, errors per link 1..15.
using LevelTallyArray = std::array<int32_t, 41>;
using LinkErrorTallyArray = std::array<int32_t, 16>;

// A filter-cell code (FilterCellCode: 0 none, 1 "1", 2 "X", 3 "2", 4 "1X", 5 "12", 6 "X2", 7 all) as
// the SignBits it covers. The numbering is the forecast's, not SignBits: 3 is "2".
constexpr uint8_t FilterCellSigns(uint8_t code) {
    constexpr uint8_t kSigns[8] = {0, 1, 2, 4, 3, 5, 6, 7};
    return code < 8 ? kSigns[code] : 0;
}

// ---------------------------------------------------------------- AND/OR boxes

// QuadriList: element 0 the number of boxes, then the boxes in the order they are tested.
struct QuadriList {
    std::array<int32_t, 21> Boxes{};
    int32_t OrBoxesInPlay = 0;  // active boxes whose logic is 0
};
// The active boxes in ascending number, as every caller builds the list before its run.
QuadriList BuildQuadriList(const CurrentSystem& system);

struct QuadroPlan {
    struct FilterColumn {
        // Bit m - 1 set: the filter column scores on match m when the column plays "1" / "X" / "2".
        uint16_t scoresOne = 0, scoresDraw = 0, scoresTwo = 0;
        uint16_t acceptedPoints = 0;  // bit v: v points count as guessed
    };
    struct Box {
        int32_t number = 0;
        bool isAnd = false;
        int32_t pointsMin = 0, pointsMax = 0, guessedMin = 0, guessedMax = 0;
        uint32_t first = 0, count = 0;  // its filter columns in `columns`
    };
    int MatchCount = paths::kDefaultMatchCount;
    std::vector<Box> boxes;  // in list order; numbers outside 1..20 are left out
    std::vector<FilterColumn> columns;
    // Not empty when a box holds more filter columns than its table: the run must not start.
    std::string error;
};
QuadroPlan CompileQuadri(const CurrentSystem& system, const QuadriList& list);

struct QuadriResult {
    int32_t QuadriCompleted = 0;  // 1 = every listed box evaluated and no AND box failed
    int32_t OrQuadriHeld = 0;     // OR boxes that held; 1111 when an AND box failed
};
inline constexpr int32_t kAndBoxFailed = 1111;

// Scores the column against the listed boxes. `stopCalculation` (may be null) is read before each
// box: above 0 ends the test with what it has. Leaves the points of the last filter column scored
// in ConditionMeasure.
namespace CondizioniSvil {
QuadriResult TestQuadri(EvaluatorRegisters& r, const QuadroPlan& plan, const int32_t* stopCalculation = nullptr);
}  // namespace CondizioniSvil

// The caller's verdict on a completed test: with OR boxes in play, QuadriToGuessAccepted of the
// count decides.
bool QuadriAccept(const QuadriResult& result, int32_t orBoxesInPlay, const std::array<uint8_t, 21>& quadriToGuessAccepted);

// ---------------------------------------------------------------- personal formulas and matrices

// PersonalFormulaKind 1..32: bit j - 1 set = cell j is compared. Cell 1 always; then the subsets of
// cells 2..6 by size, each size in lexicographic order.
uint8_t PersonalFormulaCells(int kind);
// The offset of the last compared cell (0 for kind 1); -1 for a kind outside 1..32.
int PersonalFormulaExtent(int kind);

struct PatternPlan {
    std::array<int8_t, 6> offsets{};     // compared cells as offsets from the start
    std::array<int32_t, 6> signs{};      // the sign each must hold
    int8_t cellCount = 0;                // 0: the kind never occurs
    int8_t extent = 0;
};
// The cells of a pattern (1..6) that its kind compares; a kind outside 1..32 compares nothing.
PatternPlan CompilePattern(int kind, std::span<const uint8_t, 7> cells);

struct PersonalFormulaPlan {
    struct Formula {
        PatternPlan pattern;
        int32_t step = 1, da = 1, a = 0;
        bool noOverlap = false;
        std::array<int32_t, 15> cells{};     // row 100 + i, values 0..14
        std::array<uint8_t, 15> levels{};    // PersonalFormulaLevels(i, v)
        bool linked = false;                 // LinkOfCondition(260 + i)
        std::array<int8_t, 15> links{};      // links charged on a rejection (1..15)
        int8_t linkCount = 0;
    };
    int32_t count = 0;  // PersonalFormulaKinds(0)
    std::vector<Formula> formulas;
};
// One formula's pattern, step and window from its condition row (cells and levels copied too); its
// links are the caller's. The editor's statistics measure the formula it shows with this.
PersonalFormulaPlan::Formula CompilePersonalFormula(int kind, std::span<const uint8_t, 7> pattern,
                                                    const std::array<int32_t, limits::kConditionRowWidth>& row, int matchCount);
// `activeLinkCount` as Multiuso.CountLinkConditions gives it; 0 links = no formula belongs to one.
PersonalFormulaPlan CompilePersonalFormulas(const CurrentSystem& system, int32_t activeLinkCount);
// `linkOfCondition` the run's link of each entry (the system's LinkOfCondition, or the run's own).
PersonalFormulaPlan CompilePersonalFormulas(const CurrentSystem& system, int32_t activeLinkCount,
                                            const std::array<uint8_t, 301>& linkOfCondition);

struct PersonalFormulaResult {
    int32_t CurrentConditionSlot = 0;  // 5000: a formula without a link rejected the column
    bool Rejected() const { return CurrentConditionSlot == kRejectedSlot; }
    static constexpr int32_t kRejectedSlot = 5000;
};
// Reads the caller's CurrentConditionSlot (106) and leaves the answer there too; ConditionMeasure
// keeps the count of the last formula evaluated. Recoveries and link errors go to the tallies.
// A formula without a shape (its first row was empty when stored) is no formula: it is skipped, so
// an empty column left inside the run by an immediate store never decides a column. A recovery on a
// level past 40 counts nowhere, or ends the run when `pastFortyEndsRun` (EndRunOnUnjudgeable).
namespace CondizioniSvil {
// The number of start positions at which one formula occurs.
int32_t CountPersonalFormula(const EvaluatorRegisters& r, const PersonalFormulaPlan::Formula& f);
PersonalFormulaResult TestPersonalFormulas(EvaluatorRegisters& r, const PersonalFormulaPlan& plan,
                                           LinkErrorTallyArray& linkErrorTally, LevelTallyArray& levelTally,
                                           bool pastFortyEndsRun = false);
}  // namespace CondizioniSvil

struct MatrixPlan {
    int32_t step = 1, da = 1, a = 0;
    std::vector<PatternPlan> matrices;  // MatrixRowKinds(0) of them
};
MatrixPlan CompileMatrices(const CurrentSystem& system);
// The step and window of row 150 without any matrix: the editor adds the matrices it shows.
MatrixPlan CompileMatrixWindow(const std::array<int32_t, limits::kConditionRowWidth>& row, int matchCount);

struct MatrixMeasure {
    int32_t ConditionMeasure = 0;  // matrices found in the window; judged on ConditionTable row 150
};
// Leaves the measure in ConditionMeasure and the Passo in ConditionStep.
namespace CondizioniSvil {
MatrixMeasure TestMatrices(EvaluatorRegisters& r, const MatrixPlan& plan);
}  // namespace CondizioniSvil

// ---------------------------------------------------------------- verdicts of 1000

struct RankVerdict {
    int32_t ConditionVerdict = 0;  // 1000 = the column fails
    bool Rejected() const { return ConditionVerdict == kVerdictMarker; }
};

// ---------------------------------------------------------------- triples and quadruples by rank

// Entry k (1..14) by rank r: the group code at that rank, read from terf3.ter / terf4.ter.
using TripletRankingTable = std::array<std::array<int32_t, 28>, 15>;
using QuadrupletRankingTable = std::array<std::array<int32_t, 82>, 15>;

struct RankGroupsPlan {
    struct Entry {
        int32_t number = 0;
        std::array<int8_t, 4> matches{};  // the matches of the group, first match first
        int32_t rankMin = 0, rankMax = 0;
        bool checksErrorsAtOnce = false;  // straight entries fail as soon as errors pass the maximum
    };
    struct Family {
        int length = 3;
        std::vector<Entry> entries;  // in play (maximum above 0), in test order
        std::vector<int8_t> rankOf;  // [entry index][code]: first rank, 0 when absent; codes below tableSize
        int32_t tableSize = 0;
        std::vector<int32_t> ranking;  // [entry index][rank 1..n] for codes beyond the table
        int32_t errorsMin = 0, errorsMax = 0, meanMin = 0, meanMax = 0, sumMin = 0, sumMax = 0;
    };
    Family triples, quadruples;
};
// Entries whose groups would read a match beyond MatchCount are left out (the wrap-around entries
// below 14 matches); at 14 matches every entry forms the circle of 14 groups.
RankGroupsPlan CompileRankGroups(const CurrentSystem& system, const TripletRankingTable& triplets,
                                 const QuadrupletRankingTable& quadruplets);

// Writes ConditionVerdict. The condition has no recovery cells, so it takes no level tally.
namespace CondizioniSvil {
RankVerdict TestTripletQuadrupletRanks(EvaluatorRegisters& r, const RankGroupsPlan& plan);
}  // namespace CondizioniSvil

// The mean of the ranks as the limits see it: rounded to the nearest integer, halves to even.
int32_t MeanRank(int32_t sum, int32_t tested);

// ---------------------------------------------------------------- Futuro sections

struct FuturoPlan {
    struct Section {
        std::array<int8_t, 5> matches{};
        int8_t matchCount = 0;
        // (code, position) sorted by code, first listed entry of each code only.
        std::vector<std::array<int32_t, 2>> positions;
    };
    std::vector<std::pair<int32_t, Section>> sections;  // section number 1..5, those in play
    struct Level {
        int32_t kind = 0;
        std::array<int32_t, 6> mins{}, maxs{};  // by section 1..5
        std::array<int32_t, 6> table{};         // SectionTable(q, 0..5)
        uint8_t level = 0;
    };
    std::vector<Level> levels;
    struct Sum {
        int32_t kind = 0;
        std::array<bool, 6> takesPart{};
        int32_t acceptMin = 0, acceptMax = 0, recoverMin = 0, recoverMax = 0;
        bool judged = false;
        bool productLimited = false;
        double productLow = 0, productHigh = 0;
        uint8_t level = 0;
    };
    std::vector<Sum> sums;
};
// A section whose match list names a match outside 1..MatchCount is out of play.
FuturoPlan CompileFuturo(const CurrentSystem& system);

// Writes ConditionVerdict and, while the sums are formed, ConditionMeasure. A recovery on a level
// past 40 counts nowhere, or ends the run when `pastFortyEndsRun` (EndRunOnUnjudgeable).
namespace CondizioniSvil {
RankVerdict TestFutureGroups(EvaluatorRegisters& r, const FuturoPlan& plan, LevelTallyArray& levelTally,
                             bool pastFortyEndsRun = false);
}  // namespace CondizioniSvil

// ---------------------------------------------------------------- pairings

struct PairingVerdict {
    int32_t ConditionVerdict = 0;  // 1000 = the column satisfies the condition, 0 = it fails
    bool Held() const { return ConditionVerdict == kVerdictMarker; }
};

struct PairingPlan {
    // PairingMatches: per pair p (1..63) its matches with the sign each expects.
    struct Pair {
        int8_t matchCount = 0;
        std::array<int8_t, 2> matches{};
        std::array<int32_t, 2> signs{};
    };
    std::array<Pair, 64> pairs{};
    std::array<std::array<int32_t, 14>, 10> references{};  // (1..9, 1..13)
    std::array<std::array<int32_t, 13>, 5> limits{};       // PairingLimits (1..4, 1..12)
};
PairingPlan CompilePairings(const CurrentSystem& system);

// Both read matches 1..13 whatever MatchCount is, as the tables are 13 matches wide.
namespace CondizioniSvil {
PairingVerdict TestPairingGroups(EvaluatorRegisters& r, const PairingPlan& plan);
PairingVerdict TestPairingSums(EvaluatorRegisters& r, const PairingPlan& plan);
}  // namespace CondizioniSvil

}  // namespace core
