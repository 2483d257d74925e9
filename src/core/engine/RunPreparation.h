#pragma once
// What a run asks once before it walks its columns: which slots are in play (in the order they are
// tested), which whole-condition kinds are, which levels the recovery cells use and how many
// entries each active link holds. The column loop then reads only these lists.
#include <array>
#include <cstdint>
#include <functional>

namespace core {

// The condition tables a run reads. The tables of the kinds with cells of their own belong to
// other areas and are read cell by cell; a table that is not given reads as all 0.
struct RunTables {
    int MatchCount = 14;
    const std::array<std::array<int32_t, 18>, 151>* ConditionTable = nullptr;
    const std::array<uint8_t, 251>* ConditionActive = nullptr;
    const std::array<uint8_t, 151>* ConditionLevels = nullptr;  // by kind 100..150

    std::function<int32_t(int value, int kind)> Sum91Cells;              // value 0..107, kind 1..3
    std::function<int32_t(int measure, int delay)> DelayConditionCells;  // measure 1..4, delay 0..140
    std::function<int32_t(int value)> PicchettoOrderCells;               // 0..500
    std::function<int32_t(int kind, int sum)> PicchettoSumTable;         // kind 1..4, sum 0..1400
    std::function<int32_t(int group, int value)> FuturoCells;            // group 1..4 (FuturoCells1..4)
    int32_t FuturoChoice1 = 0;
    int32_t FuturoChoice2 = 0;
    std::function<int32_t(int limit, int group)> PairingLimits;          // limit 1..4, group 1..12

    std::function<int32_t(int slot, int value)> LinkTable;                         // level per value cell
    std::function<int32_t(int column, int measure, int value)> FilterColumnValueLevels;
    std::function<int32_t(int column)> TeamPointsLevels;                           // 0..15
    std::function<int32_t(int formula, int value)> PersonalFormulaLevels;          // 0..40 by 0..14
    std::function<int32_t(int level, int row)> LevelSumMatrix;                     // 1 = counts in row

    std::function<int32_t(int link)> LinkActive;                   // 1..15
    std::function<int32_t(int frame)> PointFrameActive;            // 1..15
    std::function<int32_t(int link, int entry)> LinkConditions;    // 1..15 by 1..300
    std::function<void()> ClearLinkOfCondition;
    std::function<void()> ClearPointFrameOfCondition;
};

struct RunPreparation {
    std::array<int32_t, 47> LowSlotList{};    // entries 1..LowSlotLast: slots 1..46 in play
    int32_t LowSlotLast = 0;
    std::array<int32_t, 155> HighSlotList{};  // entries 47..HighSlotLast
    int32_t HighSlotLast = 46;
    std::array<int32_t, 10> WholeConditionFlags{};
    int32_t HighestLevelInUse = 0;
    std::array<int32_t, 41> LevelUseCounts{};
    int32_t HighestLevelSumRow = 0;
    std::array<int32_t, 16> LinkConditionCounts{};
    int32_t ActiveLinkCount = 0;
    int32_t ActivePointFrameCount = 0;
};

namespace CondizioniSvil {
void ListActiveConditionSlots(const RunTables& tables, RunPreparation& out);
void FindLevelsInUse(const RunTables& tables, RunPreparation& out);
}  // namespace CondizioniSvil

namespace Multiuso {
// Counts the active links and points frames; clears the link (frame) membership of the conditions
// when none is active.
void CountLinkConditions(const RunTables& tables, RunPreparation& out);
}  // namespace Multiuso

// The three in the order every run calls them.
RunPreparation PrepareRun(const RunTables& tables);

}  // namespace core
