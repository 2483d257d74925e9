#pragma once
// The condition tables of one run compiled for the fast walk: every test is placed at the depth
// of the walk (the match) after which its answer can no longer change, so a prefix that fails an
// unlinked test is dropped with every column below it. Flat arrays only; built once per run.
#include <array>
#include <cstdint>
#include <vector>

#include "core/engine/Expansion.h"

namespace core {

struct CompiledSlot {
    enum class Kind : uint8_t { Windowed, Sum91, Delay, PairingGroups, PairingSums };
    int16_t slot = 0;
    Kind kind = Kind::Windowed;
    uint8_t depth = 0;
    int32_t sign = 0;  // Sum91: the sign summed
    int16_t cellCount = 0;                // values 0..cellCount-1 have a cell; any other value rejects
    std::array<int8_t, 141> cells{};
    std::array<uint8_t, 141> levels{};
    bool linked = false;                  // a failure charges links instead of rejecting
    int8_t linkCount = 0;
    std::array<int8_t, 15> links{};
    int8_t frameCount = 0;
    std::array<int8_t, 15> frames{};
};

struct CompiledFilter {
    // Bit m - 1: match m is listed and scores when the column plays that sign.
    uint16_t one = 0, draw = 0, two = 0, listed = 0;
    uint8_t depth = 0;
    uint8_t mode = 0;
    std::array<int8_t, 15> pointsCells{}, runsCells{};
    std::array<uint8_t, 15> pointsLevels{}, runsLevels{};
};

struct ExpansionPlan {
    int N = 0;
    std::vector<CompiledSlot> Slots;
    std::array<std::vector<uint16_t>, 15> slotsAt;  // by depth 1..N
    std::vector<CompiledFilter> filters;
    std::array<std::vector<uint16_t>, 15> filtersAt;
    bool countsEqualPoints = false;  // every filter waits for the last match and the counts are judged
    std::array<bool, 15> writesTallies{};  // a test at that depth may change the tallies
    bool leafTests = false;                // any test of the whole column besides the slots
    std::array<int64_t, 16> columnsBelow{};  // columns under one prefix of depth d
};

ExpansionPlan CompileExpansionPlan(const ExpansionInputs& in);

}  // namespace core
