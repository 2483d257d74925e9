#pragma once
// The levels editor (`livellazione`, "Imposta livelli:") apart from its window: the cells that
// carry each level, the bounds of each level and of each mixed-level row, the marks of the rows,
// the copies taken at opening and what a close keeps or puts back.
//
// A column passes a level when LevelMinima(L) <= hits <= LevelMaxima(L): LevelMinima is the window's
// "Min" and LevelMaxima its "Max" (likewise LevelSumMinima and LevelSumMaxima for the mixed-level
// rows).
#include <array>
#include <cstdint>
#include <optional>

namespace core {
struct CurrentSystem;
}

namespace core::livellazione {

inline constexpr int kLevels = 40;
inline constexpr int kSumRows = 40;

int32_t& LevelMin(CurrentSystem& s, int level);
int32_t& LevelMax(CurrentSystem& s, int level);
int32_t& SumMin(CurrentSystem& s, int row);
int32_t& SumMax(CurrentSystem& s, int row);

// The cells of active conditions that carry each level 1..40 (index 0 stays 0), counted exactly as
// the expansion finds the levels in use, so the window never shows a level the engine does not test
// or hides one it does.
std::array<int32_t, kLevels + 1> CountLevelCells(const CurrentSystem& s);

class Session {
public:
    // Takes the copies and counts the cells, then lowers every bound above its level's count, clears
    // the marks of the levels not in use and zeroes the bounds of the rows left without marks.
    explicit Session(CurrentSystem& s);

    int count(int level) const { return counts_[static_cast<std::size_t>(level)]; }
    bool inUse(int level) const { return level >= 1 && level <= kLevels && count(level) > 0; }
    int totalCount() const;
    bool marked(int level, int row) const;

    int32_t min(int level) const;
    int32_t max(int level) const;
    int32_t sumMin(int row) const;
    int32_t sumMax(int row) const;

    // A pick from the value list: a Min above the Max is cut to the Max; a Max below the Min takes
    // the Min down with it.
    void PickLevelMin(int level, int32_t value);
    void PickLevelMax(int level, int32_t value);
    void PickSumMin(int row, int32_t value);
    void PickSumMax(int row, int32_t value);
    // Marks or unmarks a level in a mixed-level row; false (nothing changed) for a level not in use.
    // A row left without marks gets both bounds 0.
    bool ToggleMark(int level, int row);
    // "Somma Liv.": the cells of the levels marked in the row; nothing when no level in use is marked.
    [[nodiscard]] std::optional<int32_t> RowSum(int row) const;
    // A row without a marked level in use gets both bounds 0 (a click on a level not in use).
    void ZeroEmptyRow(int row);

    bool Changed() const;
    // "OK": true when anything differs from the copies (the caller marks the conditions modified);
    // then the rows bounded 0..0 lose their marks.
    bool Keep();
    // "Annulla" and the close box.
    void Restore();

private:
    CurrentSystem& s_;
    std::array<int32_t, kLevels + 1> counts_{};
    std::array<int32_t, 51> savedMinima_{}, savedMaxima_{};
    std::array<int32_t, 41> savedSumMinima_{}, savedSumMaxima_{};
    std::array<std::array<uint8_t, 51>, 51> savedMatrix_{};
};

}  // namespace core::livellazione
