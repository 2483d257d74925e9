#pragma once
// Builds a column under test from a sign text ("11X2" = 1, 1, X, 2; "0" = no result) with one
// window for every slot.
#include <string_view>

#include "core/engine/Evaluators.h"

namespace enginetest {

inline int32_t SignOf(char c) {
    switch (c) {
        case '1': return 1;
        case 'X': case 'x': return 2;
        case '2': return 4;
        default: return 0;
    }
}

struct Column {
    core::ConditionTableRows table{};
    core::SignDelayTable delays{};
    core::EvaluatorRegisters r;

    // A column of signs; the match count is the text's length unless given.
    explicit Column(std::string_view signs, int matchCount = 0) {
        r.MatchCount = matchCount > 0 ? matchCount : static_cast<int>(signs.size());
        r.ConditionTable = &table;
        r.SignDelays = &delays;
        for (std::size_t i = 0; i < signs.size(); ++i) r.ColumnSingles[i + 1] = SignOf(signs[i]);
        core::Multiuso::BuildSignGroups(r);
        Window(1, 1, r.MatchCount);
    }
    // The same window (Passo, Da, A) for every slot.
    Column& Window(int passo, int da, int a) {
        for (auto& row : table) {
            row[core::kCellPasso] = passo;
            row[core::kCellDa] = da;
            row[core::kCellA] = a;
        }
        return *this;
    }
    int32_t Slot(int slot) { return core::CondizioniSvil::MeasureSlot(r, slot); }
};

}  // namespace enginetest
