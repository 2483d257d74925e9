// An expansion run after a switch of the match count keeps what a program started at that count
// keeps, with the same forecast, conditions and choice of "Imposta sistema": nothing the system chose
// or computed at the old count reaches the new one, whether the forecast window's list or the formula
// window made the switch.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <ostream>
#include <tuple>
#include <vector>

#include "../app/TempProgram.h"
#include "core/system/Il9Options.h"
#include "core/program/StartUp.h"
#include "core/program/SystemInPlay.h"
#include "core/runs/Runs.h"
#include "core/system/CaricaSistema.h"
#include "core/system/ForecastDisplay.h"
#include "core/system/Sviluppatore.h"

namespace switched_runs {

// What "Imposta sistema" was left at; `applied` false is a system whose dialog was never confirmed.
struct Setting {
    const char* name;
    bool applied;
    int choice;    // 1 integral, 2.. the guarantees
    int distance;  // "Differenza  tra Colonne:" when above 0
    bool il9 = false;  // "il 9" chosen whenever the program is at 14 matches, where the slip has it
};
const Setting kSettings[] = {
    {"never set", false, 1, 0},
    {"integral", true, 1, 0},
    {"guarantee count minus 1", true, 2, 0},
    {"distance 2", true, 1, 2},
    {"guarantee count minus 4", true, 5, 0},
    {"il 9", true, 1, 0, true},
};

void PrintTo(const Setting& setting, std::ostream* out) { *out << setting.name; }

// What a run leaves and what the windows, the listing and the receipt read of it.
struct Outcome {
    std::vector<uint32_t> columns;
    int32_t accepted = 0, reduced = 0, guarantee = 0, difference = 0;
    std::string description, guaranteeLabel;
    int countColour = 0;
    bool il9 = false, il9Once = false;  // what the cost, the listing and the receipt add "il 9" columns by
    auto Key() const {
        return std::tie(columns, accepted, reduced, guarantee, difference, description, guaranteeLabel, countColour, il9, il9Once);
    }
    bool operator==(const Outcome& o) const { return Key() == o.Key(); }
};

void PrintTo(const Outcome& o, std::ostream* out) {
    *out << o.columns.size() << " columns (" << o.accepted << " accepted, " << o.reduced << " reduced), guarantee " << o.guarantee
        << " shown \"" << o.guaranteeLabel << "\" colour " << o.countColour << ", distance " << o.difference << ", \"" << o.description
        << "\", il 9 " << o.il9 << "/" << o.il9Once;
}

// Three triples, two doubles, the rest fixed: small enough to run every pair of counts.
void SetForecast(core::CurrentSystem& s) {
    using F = core::ForecastCode;
    for (int m = 0; m < core::paths::kMaxMatchCount; ++m) s.Forecast[static_cast<std::size_t>(m)] = m < 3 ? F::Triple : m < 5 ? F::OneDraw : F::One;
}

// Two conditions as their editors leave them at `count`: the number of "1" over every match (never
// 7), and no "X" on match 1 alone. The first tells a window cut short, the second one widened.
void SetConditions(core::CurrentSystem& s, int count) {
    auto set = [&](int slot, int last, std::initializer_list<int> refused) {
        auto& row = s.ConditionTable[static_cast<std::size_t>(slot)];
        for (int v = 0; v <= 14; ++v) row[static_cast<std::size_t>(v)] = 1;
        for (int v : refused) row[static_cast<std::size_t>(v)] = 0;
        row[15] = 1;
        row[16] = 1;
        row[17] = last;
        s.ConditionActive[static_cast<std::size_t>(slot)] = 1;
    };
    set(8, count, {7});
    set(10, 1, {1});
}

// The program as the main window leaves it after starting at `count`, with the setting chosen.
std::unique_ptr<vrel_test::TempProgram> Start(int count, const Setting& setting) {
    auto t = std::make_unique<vrel_test::TempProgram>("switched");
    auto& p = t->program;
    p.system.MatchCount = count;
    core::StartUp::ApplyStartValues(p);
    if (!core::PlaysIl9(count)) p.system.Il9Participation = p.system.Il9OncePerEqualColumns = 0;
    else if (setting.il9) p.system.Il9Participation = p.system.Il9OncePerEqualColumns = 2;
    EXPECT_TRUE(core::StartUp::BuildMissingRankFiles(p));
    core::StartUp::ComputePicchettoDeviation(p);
    SetForecast(p.system);
    SetConditions(p.system, count);
    p.flags.ForecastComplete = 1;
    if (setting.applied) {
        auto choices = core::Sviluppatore::Open(p.system, p.settings);
        choices.ExpansionChoice = setting.choice;
        choices.ColumnDifferenceTicked = setting.distance > 0;
        if (setting.distance > 0) choices.Distance = setting.distance;
        // Short of full coverage the program reduces the columns itself instead of reading a
        // ready-made reduced system, which this folder does not hold.
        choices.CoverageText = "99";
        core::Sviluppatore::Apply(p, p.system, p.settings, choices);
    }
    return t;
}

Outcome RunExpansion(core::Program& p) {
    core::Multiuso::RunImmediateExpansion(p);
    const auto& s = p.system;
    Outcome o;
    for (int32_t c = 1; c <= s.SystemColumnCount; ++c) o.columns.push_back(s.SystemColumns.Packed(static_cast<std::size_t>(c)));
    o.accepted = s.AcceptedColumnCount;
    o.reduced = s.ReducedColumnCount;
    o.guarantee = s.GuaranteePoints;
    o.difference = s.ColumnDifference;
    o.description = s.SystemDescription;
    o.guaranteeLabel = core::Avvio::GuaranteeText(s);
    o.countColour = core::CaricaSistema::ReducedCountColour(s);
    o.il9 = s.Il9Participation == 2;
    o.il9Once = s.Il9OncePerEqualColumns == 2;
    return o;
}

constexpr int kLow = core::paths::kMinMatchCount, kHigh = core::paths::kMaxMatchCount;

// One walk through the counts that steps from each count to each other count once.
std::vector<int> WalkOverEveryPair() {
    std::map<int, std::vector<int>> unused;
    for (int a = kLow; a <= kHigh; ++a)
        for (int b = kLow; b <= kHigh; ++b)
            if (a != b) unused[a].push_back(b);
    std::vector<int> open{kLow}, walk;
    while (!open.empty()) {
        auto& next = unused[open.back()];
        if (next.empty()) {
            walk.push_back(open.back());
            open.pop_back();
        } else {
            open.push_back(next.back());
            next.pop_back();
        }
    }
    return {walk.rbegin(), walk.rend()};
}

// Who switches: the forecast window's list, or the formula window, which puts a stand-in count in
// play first so that the switch runs even at the same count.
enum class Switcher { List, Formula };

void PrintTo(Switcher s, std::ostream* out) { *out << (s == Switcher::List ? "list" : "formula"); }

void SwitchTo(core::Program& p, Switcher by, int count) {
    if (by == Switcher::List) {
        (void)core::Pronostico::SwitchMatchCount(p, count);
        return;
    }
    const int inPlay = p.system.MatchCount;
    p.system.MatchCount = 1;
    (void)core::Pronostico::SwitchMatchCount(p, count, {}, true, inPlay);
}

// One setting and one switcher each, so that they run side by side.
class SwitchedRuns : public ::testing::TestWithParam<std::tuple<Setting, Switcher>> {};

// Each run after a switch, with whatever the earlier counts and runs left behind, keeps what a run
// of a program started at that count keeps.
TEST_P(SwitchedRuns, EveryRunAfterASwitchEqualsAFreshStartAtThatCount) {
    const auto& [setting, by] = GetParam();
    const std::vector<int> walk = WalkOverEveryPair();
    ASSERT_EQ(walk.size(), static_cast<std::size_t>((kHigh - kLow + 1) * (kHigh - kLow) + 1));
    std::map<int, Outcome> fresh;
    for (int n = kLow; n <= kHigh; ++n) fresh[n] = RunExpansion(Start(n, setting)->program);
    ASSERT_FALSE(fresh[kHigh].columns.empty());
    auto t = Start(walk.front(), setting);
    auto& p = t->program;
    RunExpansion(p);
    for (std::size_t i = 1; i < walk.size(); ++i) {
        SwitchTo(p, by, walk[i]);
        if (setting.il9 && core::PlaysIl9(walk[i])) p.system.Il9Participation = p.system.Il9OncePerEqualColumns = 2;
        const Outcome after = RunExpansion(p);
        // The first difference is reported; the ones that follow from it are not.
        ASSERT_EQ(after, fresh[walk[i]]) << "after the switch " << walk[i - 1] << " -> " << walk[i] << " (step " << i << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, SwitchedRuns, ::testing::Combine(::testing::ValuesIn(kSettings), ::testing::Values(Switcher::List, Switcher::Formula)),
                         [](const auto& info) {
    std::string name = std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == Switcher::List ? " list" : " formula");
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

}  // namespace switched_runs
