#pragma once
// 14 triples under 22 slot conditions, 100 filter columns and two AND boxes: the system the
// expansion and the column-count estimate are measured on.
#include <memory>
#include <random>

#include "core/engine/Expansion.h"

namespace {

// Two AND boxes of ten filter columns: at least one guessed in each.
template <class Pick>
void AddTwoAndBoxes(core::CurrentSystem& s, Pick& pick) {
    for (int q = 1; q <= 2; ++q) {
        s.QuadroActive[q] = 1;
        s.QuadroLogic[q] = 1;
        s.QuadroColumnCount[q] = 10;
        s.QuadroColumns[q].assign(11, {});
        for (int c = 1; c <= 10; ++c) {
            for (int m = 1; m <= 14; ++m) s.QuadroColumns[q][c][m] = static_cast<uint8_t>(pick(0, 3) == 0 ? pick(1, 6) : 0);
            for (int v = 3; v <= 14; ++v) s.QuadroPointsAccepted[q][c][v] = 1;
        }
        s.QuadroGuessedMin[q] = 1;
        s.QuadroGuessedMax[q] = 10000;
        s.QuadroPointsMax[q] = 10000;
    }
}

struct ExpansionFixture {
    std::unique_ptr<core::CurrentSystem> s = std::make_unique<core::CurrentSystem>();
    core::ExpansionInputs in;

    ExpansionFixture() {
        std::mt19937 rng(14);
        auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        s->MatchCount = 14;
        for (auto& code : s->Forecast) code = core::ForecastCode::Triple;
        // 22 slots of both lists: each window of 5 to 9 matches accepts all but its extreme values.
        const int slots[22] = {1, 2, 4, 8, 10, 12, 14, 16, 24, 32, 38, 41, 47, 53, 57, 59, 63, 71, 77, 80, 86, 90};
        for (int slot : slots) {
            auto& row = s->ConditionTable[static_cast<std::size_t>(slot)];
            const int length = pick(5, 9), da = pick(1, 15 - length);
            row[core::kCellPasso] = 1;
            row[core::kCellDa] = da;
            row[core::kCellA] = da + length - 1;
            for (int v = 0; v <= 14; ++v) row[static_cast<std::size_t>(v)] = v <= length - 1 ? 1 : 0;
            if (slot == 8) row[0] = 0;  // at least one "1" in its window
            s->ConditionActive[static_cast<std::size_t>(slot)] = 1;
        }
        // 100 filter columns of 4 to 6 single-sign cells; a column may not score on all of them.
        s->ConditionActive[100] = 1;
        s->FilterColumnCount = 100;
        for (int c = 1; c <= 100; ++c) {
            auto& cells = s->FilterColumns[static_cast<std::size_t>(c)];
            const int wanted = pick(4, 6);
            int listed = 0;
            while (listed < wanted) {
                auto& cell = cells[static_cast<std::size_t>(pick(1, 14))];
                if (cell != 0) continue;
                cell = static_cast<uint8_t>(pick(1, 3));
                ++listed;
            }
            for (int v = 0; v <= 14; ++v) s->FilterColumnPointsAccepted[static_cast<std::size_t>(c)][static_cast<std::size_t>(v)] = v < listed ? 1 : 0;
        }
        AddTwoAndBoxes(*s, pick);
        in = core::BuildExpansionInputs(*s, {});
    }
};

}  // namespace
