#pragma once
// "Somma 91": three whole-column conditions, one per sign, on the sum of the match numbers that
// carry the sign. The window edits the shared tables in place; this session keeps the copy taken
// at opening and decides what "OK" keeps and "Annulla" puts back.
#include <array>
#include <cstdint>
#include <optional>

#include "core/conditions/EditorStatistics.h"

namespace core {
struct Program;
}

namespace core::Somma91 {

inline constexpr int kKinds = 3;           // 1 "Somma 1", 2 "Somma X", 3 "Somma 2"
inline constexpr int kGridColumns = 23;    // a row of the value grid holds 23 sums
inline constexpr int kLargestSum = 105;    // 1 + 2 + ... + 14
inline constexpr int kPresenze = 11;       // PaintMode: marking stores 1
inline constexpr int kRecupero = 12;       // PaintMode: marking stores 2
constexpr int ConditionOf(int kind) { return 116 + kind; }
constexpr int32_t SignOf(int kind) { return kind == 1 ? 1 : kind == 2 ? 2 : 4; }

// The largest sum the window edits: 91 up to 13 matches (the grid's four rows), the sum of every
// match number above that, so a 14-match column with a sum above 91 can be accepted too.
int LastSum(int matchCount);
int GridRows(int matchCount);

// The measure of kind k, through the engine's evaluator.
conditions::ColumnMeasure MeasureOf(int kind);

class Session {
public:
    explicit Session(Program& program);

    int lastSum() const { return lastSum_; }
    int cell(int kind, int sum) const;
    bool inUse(int kind) const;
    bool hasRecovery(int kind) const;
    int level(int kind) const;
    bool active(int kind) const;

    // A mark with the kind's paint mode, or a clear; sums outside the grid store nothing.
    void mark(int kind, int sum, int paintMode);
    void clear(int kind, int sum);
    void setActive(int kind, bool on);
    // True when the level changed.
    bool setLevel(int kind, int level);
    // "Cancella": every editable sum off, no level, switched on.
    void clearKind(int kind);

    // For an immediate run: kinds with no sum set take no part; the caller gives the boxes back.
    void prepareRun();
    void endRun();

    // "OK", step one: the first kind from `from` on with a recovery sum and no level.
    [[nodiscard]] std::optional<int> firstMissingLevel(int from = 1) const;
    // "OK": kinds not in use off, levels without recovery cleared; true when anything differs from
    // the copy taken at opening (the caller marks the conditions modified).
    bool keep();
    // "Annulla": the copy back.
    void restore();

    bool pending = false;          // RecalculationPending
    bool columnsRecomputed = false;

private:
    uint8_t& at(int kind, int sum);

    Program& program_;
    int lastSum_ = 91;
    std::array<uint8_t, kKinds + 1> savedActive_{}, savedLevel_{}, runActive_{};
    std::array<std::array<uint8_t, kLargestSum + 1>, kKinds + 1> savedCells_{};
};

}  // namespace core::Somma91
