#pragma once
// The AND/OR condition (kind 126) as its editor works on it: twenty boxes ("quadri") of up to 500
// filter columns each. The box in view lives in the editor's sheet (its working copy) and reaches
// the system's tables when it is validated (on a switch, on "OK") or before an immediate run; the
// accepted points, activation, logic, limits and accepted OR counts are written in place. The
// opening state is kept in memory, the activation of the condition included, so "Annulla" puts
// back exactly what the window found, whatever happens to the copy written to andor\AndOr.txt.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/conditions/FilterImports.h"
#include "core/system/CurrentSystem.h"

namespace core::ColonneOr {

inline constexpr int kCondition = 126;
inline constexpr int kMaxColumns = limits::kMaxQuadroColumns;
inline constexpr int kQuadri = limits::kQuadroCount;

using Cells = std::array<uint8_t, 15>;  // QuadroCellCode by match 1..14

// Everything of the box set a cancelled edit must give back.
struct Snapshot {
    std::array<std::vector<Cells>, 21> columns;
    std::array<int32_t, 21> count{};
    std::array<uint8_t, 21> active{}, logic{}, toGuess{};
    std::vector<std::array<std::array<uint8_t, 15>, kMaxColumns + 1>> points;
    std::array<int16_t, 21> guessedMin{}, guessedMax{}, pointsMin{}, pointsMax{};
    uint8_t conditionActive = 0;
};
Snapshot TakeSnapshot(const CurrentSystem& system);
void RestoreSnapshot(CurrentSystem& system, const Snapshot& snapshot);

enum class Problem { None, NoPoints, NoSigns, Gap };
struct Validation {
    Problem problem = Problem::None;
    int column = 0;
};

// What a load of a .car (or .cac) file did.
struct [[nodiscard]] LoadOutcome {
    enum class Kind { Loaded, Empty, TooMany, Damaged };
    Kind kind = Kind::Empty;
    int added = 0;
    int total = 0;  // TooMany: the count the load would have reached
    std::string problem;  // Damaged: why a file that is there was refused, when it was (empty: its content)
};

// What a confirmed close found: the OR boxes in play, and whether the accepted OR counts allow one.
struct [[nodiscard]] CloseCheck {
    int orQuadri = 0;
    bool ok = true;
};

class Session : public FilterImports::FilterTarget {
public:
    // Takes the snapshot and puts box 1 in the sheet.
    explicit Session(Program& program);

    // ---- the filter-column target the generator and import dialogs fill ----
    int columnCount() const override { return count(); }
    int capacity() const override { return kMaxColumns; }
    int matchCount() const override { return matchCount_; }
    void setColumn(int column, const std::array<uint8_t, 15>& cells, const FilterImports::Choices& choices) override;
    void setColumnCount(int) override {}
    uint8_t cellAt(int column, int match) const override { return cell(column, match); }
    void setCellAt(int column, int match, uint8_t code) override;
    void setChoices(int column, const FilterImports::Choices& choices) override;
    void deleteColumns(int first, int last) override;

    int activeQuadro() const { return active_; }
    // The leading grid columns that hold a sign.
    int count() const;
    uint8_t cell(int column, int match) const;
    bool hasPoints(int column) const;  // some value 0..MatchCount accepted
    uint8_t accepted(int column, int value) const;
    void toggleAccepted(int column, int value);
    const Snapshot& snapshot() const { return snapshot_; }

    // A sign button or key: the sign added to or taken from the cell. Returns the column.
    int ToggleCell(int match, int column, SignBits sign);
    // The grid as the active box's filter columns (the leading ones), before a run.
    void StoreGridIntoQuadro();
    // The first fault of the grid: signs without points, points without signs, or a gap.
    Validation Validate() const;
    // Validation and, when it passes, the grid into the box (an empty box turns active).
    Validation ValidateAndStore();
    // The box left is validated and stored first; on a fault the switch does not happen.
    Validation SwitchQuadro(int quadro);

    void SetActive(bool on);
    void SetLogic(bool isAnd);
    void ToggleQuadriToGuess(int n);
    // Limits: 0 guessed min, 1 guessed max, 2 points min, 3 points max.
    int16_t limit(int which) const;
    void SetLimit(int which, int value);

    // Confirmed close: empty boxes off, the condition on when a box with columns is on, accepted
    // OR counts above the OR boxes cleared; `ok` false when none of 0..that number is accepted.
    CloseCheck TidyOnClose();
    // "Annulla": the opening state back.
    void Restore();
    // andor\AndOr.txt from the opening snapshot, for whoever reads the restore point on disk.
    [[nodiscard]] bool SaveSnapshotFile(std::string* error = nullptr) const;

    // The grid columns that hold a sign, wherever they stand, and the last of them.
    int signedColumns() const;
    int lastSignedColumn() const;
    // The records of a .car or .cac file appended after the last column holding a sign. The whole
    // file is read and checked first: a refused or damaged file leaves the box as it was.
    LoadOutcome LoadMatrixFile(const std::filesystem::path& path);
    // andor\<name>.car: every column holding a sign, in order, as its MatchCount digits, its
    // accepted points 0..14 and three lines of zeros.
    std::string MatrixFileText() const;
    [[nodiscard]] bool SaveMatrixFile(const std::filesystem::path& path, std::string* error = nullptr) const;

    bool recalculationPending = false;
    bool expansionStarted = false;

private:
    void loadSheet();
    std::array<std::array<uint8_t, 15>, kMaxColumns + 1>& points();
    const std::array<std::array<uint8_t, 15>, kMaxColumns + 1>& points() const;

    Program& program_;
    int matchCount_ = 14;
    int active_ = 1;
    std::vector<Cells> sheet_;  // rows 0..500; row c is grid column c
    Snapshot snapshot_;
};

}  // namespace core::ColonneOr
