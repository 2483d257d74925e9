#pragma once
// "Consecutivita Differenziata:": for each sign ("1", "X", "2": kinds 103, 104, 105), which pairs
// of a count n (2..10) of matches carrying the sign and a longest run r (1..n) a column may have.
// The window edits a working copy; an immediate run and "OK" write it, "Annulla" the opening copy.
#include <array>
#include <cstdint>
#include <optional>

#include "core/conditions/EditorStatistics.h"
#include "core/conditions/ValueCells.h"

namespace core {
struct Program;
}

namespace core::ConsDifferenziata {

inline constexpr int kSigns = 3;
inline constexpr int kRows = 9;   // row k is the count k + 2
inline constexpr int kRuns = 10;  // columns 1..10 are the run lengths
inline constexpr int kFirstKind = 103;
constexpr int KindOf(int sign) { return kFirstKind + sign; }
// A run longer than the count cannot be entered.
constexpr bool Blocked(int row, int col) { return row < 0 || row >= kRows || col < 1 || col > row + 2 || col > kRuns; }

// The measure the statistics show for a sign (0 "1", 1 "X", 2 "2") and a count row: the longest
// run of the sign when the column carries it exactly row + 2 times, else 0.
conditions::ColumnMeasure MeasureOf(int sign, int row);

using conditions::CellAction;

class Session {
public:
    explicit Session(Program& program);

    int cell(int sign, int row, int col) const;
    uint8_t level(int sign) const { return level_[static_cast<std::size_t>(sign)]; }
    uint8_t activation(int sign) const { return active_[static_cast<std::size_t>(sign)]; }

    void setCell(int sign, int row, int col, CellAction action, int toggleKind);
    // A drag: false when the cell is blocked or already holds `state`.
    bool paint(int sign, int row, int col, int state);
    void setActivation(int sign, bool on);
    bool setLevel(int sign, int level);
    // " Azzera condizione": the sign's cells off, switched on, no level.
    void clearSign(int sign);

    // Each pass of an immediate run: the working copy into the tables, signs without cells off and
    // signs without recovery cells without level (the working copy keeps its own values).
    void writeForRun();
    // "OK", step one: the first recovery cell at or after (sign, row) of a sign with no level.
    struct Missing {
        int sign = 0, row = 0;
    };
    [[nodiscard]] std::optional<Missing> missingLevel(int fromSign = 0, int fromRow = 0) const;
    // "OK": the working copy into the tables; true when it differs from the opening.
    bool keep();
    // "Annulla": the opening copy back.
    void restore();

    bool pending = false;
    bool expandedHere = false;

private:
    void write(const std::array<std::array<std::array<uint8_t, kRuns + 1>, kRows>, kSigns>& cells,
               const std::array<uint8_t, kSigns>& levels, const std::array<uint8_t, kSigns>& active);
    bool anyCell(int sign, int state) const;

    Program& program_;
    std::array<std::array<std::array<uint8_t, kRuns + 1>, kRows>, kSigns> cells_{}, savedCells_{};
    std::array<uint8_t, kSigns> level_{}, active_{}, savedLevel_{}, savedActive_{};
};

}  // namespace core::ConsDifferenziata
