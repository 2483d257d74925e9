#pragma once
// The conditioned expansion of a forecast at every match count 3..14: one worker, whose few
// differences between counts (how strictly the rank file is read, which Futuro lists it holds, the
// wording of the error box) are settings. A run compiles what it reads into ExpansionInputs once;
// the walk is then a pure function of those inputs, a progress callback and a stop flag.
//
// Two walks produce the same ExpansionOutcome: the reference walk, literal and single-threaded,
// and the fast walk, which tests each condition as soon as the matches it reads are set, prunes a
// rejected prefix at once, and splits the walk by leading matches over every core.
#include <array>
#include <atomic>
#include <exception>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/app/PicchettoRanks.h"
#include "core/app/SignDelays.h"
#include "core/engine/CompositeTests.h"
#include "core/engine/EvaluatorRegisters.h"
#include "core/forecast/PicchettoDeviation.h"
#include "core/engine/RunPreparation.h"
#include "core/engine/WholeColumn.h"
#include "core/forecast/Picchetto.h"
#include "core/system/CurrentSystem.h"

namespace core {
struct CalculationFlags;
struct EngineState;
struct ExpansionProgress;
struct FinishDisplay;
struct ProgramFolders;
struct ProgramSettings;
struct RunStartDisplay;
struct ShellTables;

// What changes with the match count besides the bound itself.
struct ExpansionWorkerSettings {
    std::string Name;  // Sviluppos13, SviluppoS11, ... ; "Sviluppo" + count for the even counts
    int MatchCount = paths::kDefaultMatchCount;
    // A ter.ter that ends after match 1 of the sign ranking is accepted: the rest reads 0, the
    // Futuro lists stay empty and terf3/terf4 are not read. Otherwise any short file stops the run.
    bool AcceptsShortSignRanking = false;
    int FuturoTripleLists = 0;     // lists of 27 triple codes after the sign ranking (0 or 3)
    int FuturoFourthLength = 0;    // 0, 27 (triples of 10..12), 81 (quadruples of 10..13, or 7..10) or 243 (quintuples 10..14)
    int FuturoFourthStart = 10;    // the last group's first match
    bool FuturoFourthOptional = false;  // a rank file without the last group's block still runs
    std::string ErrorLine2;        // second line of the unexpected-error box
};
ExpansionWorkerSettings ExpansionWorkerSettingsFor(int matchCount);

// The rank files of the data folder as the worker reads them.
struct ExpansionRankFiles {
    std::array<std::array<uint8_t, 3>, 15> SignOrder{};  // match 1..14: base, variant, surprise
    // Futuro lists 1..4, entry 1..n (entry 0 unused); empty when not read.
    std::array<std::vector<int32_t>, 5> FuturoLists;
    TripletRankingTable Triplets{};
    QuadrupletRankingTable Quadruplets{};
};
enum class RankFileRead { Ok, Short };
// Reads ter.ter, terf3.ter and terf4.ter of `dataFolder`. A missing file (or one larger than a rank
// file can be) or a damaged number (ReadRankNumber) throws (the worker's unexpected error); a file
// that ends too early answers Short.
RankFileRead ReadExpansionRankFiles(const std::filesystem::path& dataFolder, const ExpansionWorkerSettings& settings,
                                    ExpansionRankFiles& out);

// Everything a walk reads, fixed for the run. The system is read, never written.
struct ExpansionInputs {
    const CurrentSystem* System = nullptr;
    ExpansionWorkerSettings Settings;
    int N = paths::kDefaultMatchCount;
    std::array<std::array<uint8_t, 3>, 15> Signs{};  // match 1..N: its SignBits in the order 1, X, 2
    std::array<uint8_t, 15> SignCount{};
    RunPreparation Prep;
    // The link of each entry and the frame membership of each slot as the run reads them: an entry
    // that no link in use holds is cleared, so that its failure rejects the column instead of
    // charging nobody (the system's own table may keep entries of a link switched off).
    std::array<uint8_t, 301> LinkOfCondition{};
    std::array<uint8_t, 101> PointFrameOfCondition{};
    std::vector<std::array<uint8_t, 15>> FilterColumnMatches;  // (c, 0) count, then the matches
    std::vector<uint8_t> FilterTestMode;                        // 0 none, 1 points, 2 runs, 3 both
    int EqualPointsFirst = 0, EqualPointsLast = -1;
    std::array<std::array<uint8_t, 11>, 3> DifferentiatedRunFlags{};
    int Allowance = 0;  // most positions a new column may share with a kept one; 0 = no test
    // Link and frame limits after the preparation (zeroed when none is in use).
    int32_t LinkTotalErrorsMin = 0, LinkTotalErrorsMax = 0, WrongLinksMin = 0, WrongLinksMax = 0;
    int32_t WrongPointFramesMin = 0, WrongPointFramesMax = 0;
    ExpansionRankFiles Ranks;
    PicchettoRankTable PicchettoRanks{};
    std::array<std::array<double, 3>, paths::kMaxMatchCount> PicchettoValues{};
    SignDelayTable SignDelays{};
    PicchettoDeviationTable Deviation;
    QuadriList Quadri;
    QuadroPlan Quadro;
    PersonalFormulaPlan Formulas;
    MatrixPlan Matrices;
    RankGroupsPlan RankGroups;
    FuturoPlan Futuro;
    PairingPlan Pairings;
    TopFivePlusFivePlan Top;
    // Walks the lines of the column file (its bytes, one column a line) instead of the forecast.
    bool FileMode = false;
    std::string FileText;
    // A column the tables cannot judge (the picchetto distance with a scale of 0, a recovery on a
    // level past 40, an order or picchetto sum past its table) ends the expansion run with a
    // RunFailure; the column-count forecast, which shares these tests, leaves this off and rejects
    // the column, or leaves the recovery uncounted (a filter column or excluded formula counts it
    // on level 40).
    bool UnjudgeableEndsRun = false;
};

// What the program supplies besides the system; a test fills it by hand.
struct ExpansionEnvironment {
    ExpansionRankFiles Ranks;
    PicchettoRankTable PicchettoRanks{};
    Picchetto PicchettoTable;
    SignDelayTable SignDelays{};
    PicchettoDeviationTable Deviation;
};
// The run preparation on the system's tables (the link limits it zeroes are copied, not written).
ExpansionInputs BuildExpansionInputs(const CurrentSystem& system, const ExpansionEnvironment& environment);

// Columns are packed as the system's column store keeps them: two bits a match (0 none, 1 "1",
// 2 "X", 3 "2"), match 1 in the lowest bits.
constexpr uint32_t PackSign(int32_t signBits) { return signBits == 1 ? 1u : signBits == 2 ? 2u : signBits == 4 ? 3u : 0u; }
constexpr uint8_t UnpackSign(uint32_t packed, int match) { return SystemColumnStore::UnpackSign(packed, match); }
// Positions 1..n in which two packed columns hold the same sign.
int PackedAgreement(uint32_t a, uint32_t b, int n);

struct [[nodiscard]] ExpansionOutcome {
    SystemColumnStore Kept;  // in the order kept
    int32_t AcceptedColumnCount = 0;
    int32_t ReducedColumnCount = 0;
    int64_t Examined = 0;
    bool Stopped = false;
    std::array<int32_t, 15> InterruptionCounts{}, XSignCounts{}, TwoSignCounts{};
    std::array<std::array<int32_t, 15>, 15> SignMixCounts{};
};

// Called on the calling thread about every 50,000 work units (and every 301 lines in file mode);
// the caller yields there. The walk reads `*stop` right after each call: above 0 ends the run.
using ExpansionProgressFn = std::function<void(int64_t examined, int32_t accepted, int32_t reduced)>;

ExpansionOutcome ReferenceExpand(const ExpansionInputs& in, const ExpansionProgressFn& progress, const int32_t* stop);
// Which copy of the walk runs: the one the processor can best execute, or the one every processor
// can (the same columns; tests run both).
enum class WalkInstructions { Detect, Portable };
// `threads` 0 = every core.
ExpansionOutcome FastExpand(const ExpansionInputs& in, const ExpansionProgressFn& progress, const int32_t* stop, int threads = 0,
                            WalkInstructions instructions = WalkInstructions::Detect);

// Statistics of one kept column added to `out`.
void AddKeptColumnStatistics(ExpansionOutcome& out, uint32_t packed, int n);

// ---- shared by both walks: the tests that read the whole column ---------------------------

struct ExpansionTallies {
    LevelTallyArray Level{};
    LinkErrorTallyArray Link{};
    std::array<int32_t, 16> Frame{};
};

// A column the tables cannot judge: the expansion run ends here with the error of an index out of
// its bounds; with UnjudgeableEndsRun off (the forecast) the caller goes on as it always did.
void EndRunOnUnjudgeable(const ExpansionInputs& in);
// The level counter a recovery on `level` adds to: one past 40 has none (see UnjudgeableEndsRun).
int LevelPastForty(const ExpansionInputs& in);
inline int RecoveryLevel(const ExpansionInputs& in, int level) { return level <= 40 ? level : LevelPastForty(in); }

// The verdict rule on a cell: true when the column is rejected. `entry` the link entry (0 = none).
bool ApplyVerdictRule(const ExpansionInputs& in, int32_t cell, int32_t level, int entry, ExpansionTallies& t);

// Steps of the sequence that need every sign of the column and no slot walk: team points, column
// statistics and the tests on them (order, excluded formulas, differentiated runs, picchetto sums).
// True when the column is rejected.
bool RejectedByColumnFigures(const ExpansionInputs& in, const EvaluatorRegisters& r, ExpansionTallies& t);
// Per-column measures of the whole-condition kinds as the walk judges them; the result check reads
// the same numbers for the winning column. The rank of Futuro group 1..4 in its rank list (0 when
// the list does not hold the group's code).
// The points of filter column c on the column (its matches whose box covers the column's sign; a
// match without a sign counts as "2") and the longest run of hits along its own matches.
struct FilterColumnScore {
    int32_t Points = 0, LongestRun = 0;
};
FilterColumnScore ScoreFilterColumn(const ExpansionInputs& in, const EvaluatorRegisters& r, int c);
int32_t FuturoGroupRank(const ExpansionInputs& in, const EvaluatorRegisters& r, int group);
// The column's band of distance from the picchetto: the sum of each match's deviation for the sign
// the column holds there, banded against the picchetto's total.
int32_t PicchettoDistanceBandOf(const ExpansionInputs& in, const EvaluatorRegisters& r);
// The picchetto-order sum and the picchetto sums of the signs that are the match's base, variant
// and surprise (Sums 1..3, rounded) and their total (Sums 4). A sign not entered adds nothing.
struct PicchettoColumnSums {
    long long Order = 0;
    std::array<long long, 5> Sums{};
};
PicchettoColumnSums MeasurePicchettoSums(const ExpansionInputs& in, const EvaluatorRegisters& r);
// Futuro groups and total, and the picchetto distance. True when rejected.
bool RejectedByFuturoAndDistance(const ExpansionInputs& in, const EvaluatorRegisters& r, ExpansionTallies& t);
// Levels, level sums, links and points frames. True when rejected.
bool RejectedByLimits(const ExpansionInputs& in, const ExpansionTallies& t);

// ---- the worker as the program runs it ---------------------------------------------------------

struct ExpansionErrorBox {
    std::string Caption;
    std::array<std::string, 4> Lines;
};
// The box of a rank file cut short, and the box of any other failure of a run (memory, disk, a
// missing file, a numbered error).
ExpansionErrorBox RankFileErrorBox();
ExpansionErrorBox UnexpectedErrorBox(const std::exception_ptr& failure, const ExpansionWorkerSettings& settings);
// The forecast window's panel as a run starts (RunEnd.h).
RunStartDisplay RunStartDisplayOf(const CurrentSystem& system, int matchCount);

// What a run reads and changes: the system and its run state, the flags, the run's interface
// state, and what it only reads (the files, the settings, the rank and delay tables, the picchetto).
struct ExpansionRunParts {
    const ProgramFolders& folders;
    CurrentSystem& system;
    const SystemRunState& systemRun;
    CalculationFlags& flags;
    EngineState& engine;
    const ProgramSettings& settings;
    const ShellTables& tables;
    const Picchetto& picchetto;
};
// The whole run at `MatchCount`: clears the old columns, prepares, walks with the fast worker,
// stores the kept columns and their statistics and ends the run. It shows on the run display the
// windows installed (`engine.Hooks`: the panel as it starts, each progress point, the yield, the end
// texts, an error box). The runs of core/runs call it.
void RunExpansionWorker(const ExpansionRunParts& parts);

}  // namespace core
