#pragma once
// "Colonne Filtro punti squadra:": up to 15 filter columns of team marks ("C" home, "F" away, "CF"
// both) with, for each, the team-points scores a column may reach and the level its recovery
// scores count on (kind 101). The marks live in the window until a live count or "OK" reads them;
// the scores, levels and activation are written into the shared tables at each click. The opening
// snapshot holds every filter column, every match and every score, so "Annulla" puts all back.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/conditions/EditorStatistics.h"
#include "core/conditions/ValueCells.h"

namespace core {
struct Program;
}

namespace core::ColFilPunCol {

inline constexpr int kColumns = 15;
inline constexpr int kCondition = 101;
inline constexpr int kLargestScore = 28;
// Scores 0..2 MatchCount: a picked team earns at most 2 in every match.
int ScoreCount(int matchCount);

using Marks = std::array<uint8_t, 15>;  // index = match 1..14: 0 none, 1 "C", 2 "F", 3 "CF"
const char* MarkText(uint8_t mark);
uint8_t MarkOf(std::string_view text);
// The next mark of a click: "C", "F", "CF", none, "C" ...
uint8_t NextMark(uint8_t mark);

// The team-points score of a column for these marks, through the engine's evaluator.
conditions::ColumnMeasure MeasureOf(const Marks& marks);
// The same for the archive statistics, where a contest without a result on a match scores nothing
// there, "CF" included.
conditions::ColumnMeasure ArchiveMeasureOf(const Marks& marks);

using conditions::CellAction;

// What "OK" found wrong, and where.
enum class [[nodiscard]] Problem { None, MissingScores /*A*/, MissingMarks /*B*/, MissingLevel /*C*/ };
struct Validation {
    Problem problem = Problem::None;
    int column = 0;
};

class Session {
public:
    explicit Session(Program& program);

    int matchCount() const { return matchCount_; }
    int scores() const { return ScoreCount(matchCount_); }
    int count() const { return count_; }
    uint8_t mark(int column, int match) const;
    const Marks& marksOf(int column) const;
    bool hasMarks(int column) const;
    int accepted(int column, int score) const;
    int level(int column) const;
    bool active() const;
    // The condition starts switched on when filter column 1 held no mark.
    bool startedEmpty() const { return startedEmpty_; }

    // A mark click (cycle) or clear on (column, match); marks always go to the next free filter
    // column. Returns the filter column that took it.
    int changeMark(int column, int match, bool clear);
    void setCell(int column, int score, CellAction action, int toggleKind);
    bool paint(int column, int score, int state);
    void setLevel(int column, int level);
    void setActive(bool on);
    // Filter columns first..last (either order) deleted; the later ones move left.
    void deleteColumns(int first, int last);

    // The grid marks into TeamPointsMarks, for a live count.
    void ReadTeamMarks();
    // For a live run: off while filter column 1 has no mark.
    void prepareRun();

    // "OK": the first problem from filter column 1, recovery questions answered "No" for the
    // columns before `recoveryFrom` passing.
    Validation validate(int recoveryFrom = 1) const;
    // After a validation without problem: the count, the marks and the levels into the tables;
    // true when anything differs from the opening snapshot (the caller marks the conditions
    // modified; otherwise it puts the snapshot back and keeps the columns).
    bool commit();
    // The opening snapshot back, every filter column, match and score.
    void restore();

    bool pending = false;
    bool expandedHere = false;

private:
    void trim();

    Program& program_;
    int matchCount_ = 13;
    int count_ = 0;
    std::array<Marks, kColumns + 1> marks_{};
    bool startedEmpty_ = false;
    // The snapshot.
    uint8_t savedCount_ = 0, savedActive_ = 0;
    std::array<Marks, kColumns + 1> savedMarks_{};
    std::array<std::array<uint8_t, kLargestScore + 1>, kColumns + 1> savedAccepted_{};
    std::array<uint8_t, kColumns + 1> savedLevels_{};
};

}  // namespace core::ColFilPunCol
