#pragma once
// A system with a forecast given as text ("1X2" per match: "1", "X", "2", "1X", "12", "X2",
// "T" triple) and the helpers that read an expansion's kept columns back as sign text.
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/Expansion.h"

namespace expansiontest {

inline core::ForecastCode CodeOf(std::string_view s) {
    using core::ForecastCode;
    if (s == "1") return ForecastCode::One;
    if (s == "X") return ForecastCode::Draw;
    if (s == "2") return ForecastCode::Two;
    if (s == "1X") return ForecastCode::OneDraw;
    if (s == "12") return ForecastCode::OneTwo;
    if (s == "X2") return ForecastCode::DrawTwo;
    return ForecastCode::Triple;
}

// Forecast from a text of one sign per match ("11X2"; "T" a triple).
inline void SetForecast(core::CurrentSystem& s, std::string_view signs) {
    s.MatchCount = static_cast<int32_t>(signs.size());
    for (std::size_t i = 0; i < signs.size(); ++i) s.Forecast[i] = CodeOf(std::string_view(&signs[i], 1));
}
inline void SetTriples(core::CurrentSystem& s, int n) {
    s.MatchCount = n;
    for (int m = 0; m < n; ++m) s.Forecast[static_cast<std::size_t>(m)] = core::ForecastCode::Triple;
}

// Every slot's window covers the matches in play with Passo 1.
inline void OpenWindows(core::CurrentSystem& s) {
    for (auto& row : s.ConditionTable) {
        row[core::kCellPasso] = 1;
        row[core::kCellDa] = 1;
        row[core::kCellA] = s.MatchCount;
    }
}

// Switches a slot on and accepts exactly the listed values.
inline void AcceptOnly(core::CurrentSystem& s, int slot, std::initializer_list<int> values) {
    s.ConditionActive[static_cast<std::size_t>(slot)] = 1;
    auto& row = s.ConditionTable[static_cast<std::size_t>(slot)];
    for (int v = 0; v <= 14; ++v) row[static_cast<std::size_t>(v)] = 0;
    for (int v : values) row[static_cast<std::size_t>(v)] = 1;
}

inline std::string SignText(uint32_t packed, int n) {
    std::string t;
    for (int m = 1; m <= n; ++m) {
        const uint8_t s = core::UnpackSign(packed, m);
        t += s == 1 ? '1' : s == 2 ? 'X' : s == 4 ? '2' : '0';
    }
    return t;
}
inline std::vector<std::string> KeptText(const core::ExpansionOutcome& o, int n) {
    std::vector<std::string> out;
    for (uint32_t c : o.Kept) out.push_back(SignText(c, n));
    return out;
}

inline core::ExpansionOutcome Reference(const core::CurrentSystem& s, const core::ExpansionEnvironment& env = {}) {
    const core::ExpansionInputs in = core::BuildExpansionInputs(s, env);
    return core::ReferenceExpand(in, {}, nullptr);
}

}  // namespace expansiontest
