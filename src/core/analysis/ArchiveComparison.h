#pragma once
// The comparison of the system with the archive selection, window `Confrontiamo`: every column scored
// on the winning column of every selected contest, over the matches 1..MatchCount, and per score the
// contest listing, the per-year wins, the presence and the delay statistics; then the printed listing.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/analysis/OutcomeScores.h"

namespace core::Confrontiamo {

// A winning column packed as the columns are (two bits a match), with the mask of the matches that
// can score: a match without a result (or past the match count) scores for no column.
struct PackedContest {
    uint32_t Signs = 0;
    uint32_t Scoring = 0;
};
// `signDigits`: the archive line's signs from its 16th character, digits 1, 2, 4 (0 = no result).
PackedContest PackContest(std::string_view signDigits, int matchCount);

// Columns 1..columnCount at each score on each contest, every column compared whole at once and the
// work shared out over `threads` (0: every core). Identical to scoring match by match.
std::vector<analysis::ScoreHistogram> ScoreContests(const SystemColumnStore& columns, int32_t columnCount,
                                                    std::span<const PackedContest> contests, int threads = 0);

// The same, a few contests at a time, so that a run can report between them: what serves every
// contest (the columns grouped by their later signs) is made once, what serves one kind of contest
// start when its first contest comes. The store must outlive the scorer.
class ContestScorer {
public:
    ContestScorer(const SystemColumnStore& columns, int32_t columnCount, std::span<const PackedContest> contests, int threads = 0);
    // How many contests from `first` make the next batch: as many as take a few milliseconds.
    std::size_t Batch(std::size_t first) const;
    // Contests first..first+count-1.
    std::vector<analysis::ScoreHistogram> Score(std::size_t first, std::size_t count);

private:
    const SystemColumnStore& columns_;
    std::vector<PackedContest> contests_;
    std::size_t count_ = 0;
    int threads_ = 1;
    // Grouped scoring; none of it when the columns are scored pair by pair.
    std::vector<uint32_t> groupSigns_;
    std::vector<int32_t> groupOf_;  // by the signs of matches 5..14: the group, or -1
    std::vector<uint32_t> kinds_;
    std::vector<int32_t> contestKind_;
    std::vector<std::vector<int32_t>> kindCounts_;  // per kind: [group][score of the first four matches]
};
// The same for one contest, match by match: the reference.
analysis::ScoreHistogram ScoreContestLiteral(const SystemColumnStore& columns, int32_t columnCount, std::string_view signDigits,
                                             int matchCount);

// The four scores of the per-year table: the highest four the match count allows.
int FirstYearScore(int matchCount);
// Header of the contest listing (`MSFlexGrid6`) and of the per-year table (`MSFlexGrid1`).
std::string ListingHeader(int matchCount);
std::string YearHeader(int matchCount);

// One row of the two statistics grids for a score.
struct ScoreRow {
    int32_t Presence = 0;      // `MSFlexGrid2` "Usciti": contests with the score
    std::string PresenceShare; // "Per%"
    int32_t Hits = 0;          // `MSFLStatistiche` "Usciti": column results with the score
    std::string Frequency;     // "Frequen"
    int32_t Delay = 0;         // "Ritardo"
    int32_t MaxGap = 0;        // "Rit.Max", the stretch still open at the end included
    std::string Cycle;         // "Ciclo", four characters
};

// The counters of one comparison run.
class Comparison {
public:
    // `contestTotal` is ArchiveContestCount, read once at the start.
    Comparison(int matchCount, int32_t contestTotal);

    struct Lines {
        std::string Contest;                 // the contest's line of the listing
        std::optional<std::string> YearDone; // the line of the year that this contest closed
    };
    // One contest: its archive line and its columns at each score.
    Lines AddContest(std::string_view archiveLine, const analysis::ScoreHistogram& counts);
    // After the last contest: the line of the year still open.
    std::optional<std::string> Finish();
    // Rows for the scores 0..MatchCount.
    std::vector<ScoreRow> Statistics() const;

    int MatchCount() const { return n_; }

private:
    std::string YearLine() const;

    int n_;
    int32_t total_;
    int32_t contestsAfter_;
    analysis::ScoreHistogram hits_{}, presence_{}, delay_{}, gap_{}, maxGap_{};
    std::array<int64_t, analysis::kMaxMatches + 1> yearWins_{};
    std::string previousYear_;
};

// The comparison of the selection's lines (at most the contest total), each contest scored and added
// to `run` in order; `contestDone` with its lines after each, and false from it stops the run there.
// False when stopped.
bool CompareContests(const SystemColumnStore& columns, int32_t columnCount, int matchCount, std::span<const std::string> lines,
                     Comparison& run, const std::function<bool(const Comparison::Lines&)>& contestDone, int threads = 0);

// The printed listing: title, the two statistics grids side by side (17 lines of 99 characters, the
// last without the first block), a line of 56 hyphens and every listing row with its header.
// `presence` and `statistics` are the grids' rows with their header rows; `listing` every row of the
// contest listing, header first.
std::vector<std::string> PrintLines(std::string_view systemName, int32_t columnCount,
                                    const std::vector<std::array<std::string, 3>>& presence,
                                    const std::vector<std::array<std::string, 6>>& statistics,
                                    const std::vector<std::string>& listing);

}  // namespace core::Confrontiamo
