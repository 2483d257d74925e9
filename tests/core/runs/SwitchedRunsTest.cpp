// An expansion run after a switch of the match count keeps what a program started at that count
// keeps, with the same forecast and the same choice of "Imposta sistema": nothing the system chose
// or computed at the old count reaches the new one.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <ostream>
#include <tuple>
#include <vector>

#include "../app/TempProgram.h"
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
};
const Setting kSettings[] = {
    {"never set", false, 1, 0},
    {"integral", true, 1, 0},
    {"guarantee count minus 1", true, 2, 0},
    {"distance 2", true, 1, 2},
    {"guarantee count minus 4", true, 5, 0},
};

void PrintTo(const Setting& setting, std::ostream* out) { *out << setting.name; }

// What a run leaves and what the windows, the listing and the receipt read of it.
struct Outcome {
    std::vector<uint32_t> columns;
    int32_t accepted = 0, reduced = 0, guarantee = 0, difference = 0;
    std::string description, guaranteeLabel;
    int countColour = 0;
    auto Key() const { return std::tie(columns, accepted, reduced, guarantee, difference, description, guaranteeLabel, countColour); }
    bool operator==(const Outcome& o) const { return Key() == o.Key(); }
};

void PrintTo(const Outcome& o, std::ostream* out) {
    *out << o.columns.size() << " columns (" << o.accepted << " accepted, " << o.reduced << " reduced), guarantee " << o.guarantee
        << " shown \"" << o.guaranteeLabel << "\" colour " << o.countColour << ", distance " << o.difference << ", \"" << o.description
        << "\"";
}

// Three triples, two doubles, the rest fixed: small enough to run every pair of counts.
void SetForecast(core::CurrentSystem& s) {
    using F = core::ForecastCode;
    for (int m = 0; m < core::paths::kMaxMatchCount; ++m) s.Forecast[static_cast<std::size_t>(m)] = m < 3 ? F::Triple : m < 5 ? F::OneDraw : F::One;
}

// The program as the main window leaves it after starting at `count`, with the setting chosen.
std::unique_ptr<vrel_test::TempProgram> Start(int count, const Setting& setting) {
    auto t = std::make_unique<vrel_test::TempProgram>("switched");
    auto& p = t->program;
    p.system.MatchCount = count;
    core::StartUp::ApplyStartValues(p);
    if (count < core::paths::kMaxMatchCount) p.system.Il9Participation = p.system.Il9OncePerEqualColumns = 0;
    core::StartUp::BuildMissingRankFiles(p);
    core::StartUp::ComputePicchettoDeviation(p);
    SetForecast(p.system);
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

// One setting each, so that the settings run side by side.
class SwitchedRuns : public ::testing::TestWithParam<Setting> {};

// Each run after a switch, with whatever the earlier counts and runs left behind, keeps what a run
// of a program started at that count keeps.
TEST_P(SwitchedRuns, EveryRunAfterASwitchEqualsAFreshStartAtThatCount) {
    const Setting& setting = GetParam();
    const std::vector<int> walk = WalkOverEveryPair();
    ASSERT_EQ(walk.size(), static_cast<std::size_t>((kHigh - kLow + 1) * (kHigh - kLow) + 1));
    std::map<int, Outcome> fresh;
    for (int n = kLow; n <= kHigh; ++n) fresh[n] = RunExpansion(Start(n, setting)->program);
    ASSERT_FALSE(fresh[kHigh].columns.empty());
    auto t = Start(walk.front(), setting);
    auto& p = t->program;
    RunExpansion(p);
    for (std::size_t i = 1; i < walk.size(); ++i) {
        core::Pronostico::SwitchMatchCount(p, walk[i]);
        const Outcome after = RunExpansion(p);
        // The first difference is reported; the ones that follow from it are not.
        ASSERT_EQ(after, fresh[walk[i]]) << "after the switch " << walk[i - 1] << " -> " << walk[i] << " (step " << i << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, SwitchedRuns, ::testing::ValuesIn(kSettings), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

}  // namespace switched_runs
