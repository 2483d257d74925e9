// What the program works out from the system's columns and shows again without a new run (the win
// distribution, the win graph, the sign statistics) never outlives the columns it was worked out
// from: every path that changes the columns empties it.
#include <gtest/gtest.h>

#include <functional>

#include "../app/TempProgram.h"
#include "core/columns/ColumnFiles.h"
#include "core/engine/RunEnd.h"
#include "core/forecast/Forecast.h"
#include "core/shop/SwiluppoRid.h"
#include "core/system/CaricaSistema.h"

namespace {

namespace cs = core::CaricaSistema;

// A 4-match system of two columns whose results were shown: the cache of "Distribuzione vincite"
// holds its five rows, the graph its bars, the statistics their counts.
void HoldTwoColumnsWithResults(vrel_test::TempProgram& tp) {
    auto& s = tp.program.system;
    s.MatchCount = 4;
    s.SystemName = "prova";
    s.ExpansionMode = 2;
    s.SystemColumns.Redim(15, 0);
    for (auto signs : {std::array<uint8_t, 4>{1, 1, 1, 1}, std::array<uint8_t, 4>{1, 1, 1, 2}}) s.SystemColumns.AppendColumn(signs);
    s.SystemColumnCount = s.AcceptedColumnCount = 2;
    s.ColumnsPresent = true;
    s.WinDistributionTable[1][0] = "5";
    s.WinDistributionTable[2][16] = "100,000";
    s.WinGraphBars[0][4] = "100,000";
    s.WinGraphBars[2][4] = " 3500";
    s.XSignCounts[4] = 1;
    s.TwoSignCounts[3] = 1;
    s.InterruptionCounts[1] = 2;
    s.SignMixCounts[3][1] = 1;
}

// The text of every derived result still held, empty when none is.
std::string Held(const core::CurrentSystem& s) {
    std::string held;
    for (const auto& row : s.WinDistributionTable)
        for (const auto& cell : row) held += cell.empty() ? "" : " distribution:" + cell;
    for (const auto& row : s.WinGraphBars)
        for (const auto& cell : row) held += cell.empty() ? "" : " graph:" + cell;
    for (std::size_t m = 0; m < 15; ++m) {
        if (s.XSignCounts[m] || s.TwoSignCounts[m] || s.InterruptionCounts[m]) held += " sign counts";
        for (int32_t c : s.SignMixCounts[m]) held += c ? " sign mix" : "";
    }
    return held;
}

struct ChangeCase {
    const char* name;
    std::function<void(vrel_test::TempProgram&)> change;
};

const ChangeCase kChanges[] = {
    {"Aggiungi al Sistema",
     [](vrel_test::TempProgram& tp) {
         tp.Write("altre.txt", "1X11\r\n2111\r\n");
         const auto r = core::ComDialog::ImportColumnsFromText(tp.program, tp.program.PathOf("altre.txt"), core::ColumnFileFormat::Txt,
                                                               true, {});
         ASSERT_EQ(r.count, 2);
         ASSERT_EQ(tp.program.system.SystemColumnCount, 4);
     }},
    {"columns discarded after an edit", [](vrel_test::TempProgram& tp) { cs::ClearFinalColumns(tp.program, tp.program.system); }},
    {"new system", [](vrel_test::TempProgram& tp) { cs::ResetSystem(tp.program.system); }},
    {"system loaded",
     [](vrel_test::TempProgram& tp) {
         auto& p = tp.program;
         p.settings.SaveColumnsWithSystem = 1;
         p.system.ColumnsUnsaved = true;
         ASSERT_TRUE(cs::SaveSystem(p, p.system, p.systemRun, p.settings));
         HoldTwoColumnsWithResults(tp);
         ASSERT_FALSE(cs::LoadSystem(p, p.system, p.systemRun).refused);
         ASSERT_EQ(p.system.SystemColumnCount, 2);
     }},
    {"reduction to a guarantee",
     [](vrel_test::TempProgram& tp) {
         core::SwiluppoRid::RunReduction(tp.program);
         ASSERT_GT(tp.program.system.SystemColumnCount, 0);
     }},
    {"run stopped",
     [](vrel_test::TempProgram& tp) {
         auto& p = tp.program;
         p.flags.StopCalculation = 1;
         core::CondizioniSvil2::FinishExpansion(p.engine, p.system, p.flags, p.settings, p);
     }},
    {"match count switched",
     [](vrel_test::TempProgram& tp) {
         auto& p = tp.program;
         const auto fx = core::Pronostico::SwitchMatchCount(p, p.system, p.systemRun, p.forecast, p.picchetto, p.tables.PicchettoRanks,
                                                            p.engine.PicchettoDeviation, 5);
         ASSERT_TRUE(fx.columnsDiscarded);
     }},
};

TEST(DerivedResults, EveryChangeOfTheColumnsEmptiesThem) {
    for (const auto& c : kChanges) {
        SCOPED_TRACE(c.name);
        vrel_test::TempProgram tp("derived");
        HoldTwoColumnsWithResults(tp);
        ASSERT_FALSE(Held(tp.program.system).empty());
        c.change(tp);
        EXPECT_EQ(Held(tp.program.system), "");
    }
}

// Emptying touches only what was worked out: the columns, the forecast and the counts stay.
TEST(DerivedResults, DiscardingKeepsTheColumns) {
    vrel_test::TempProgram tp("derived_keep");
    HoldTwoColumnsWithResults(tp);
    cs::DiscardDerivedResults(tp.program.system);
    EXPECT_EQ(Held(tp.program.system), "");
    EXPECT_EQ(tp.program.system.SystemColumnCount, 2);
    EXPECT_EQ(tp.program.system.SystemColumns.Count(), 2u);
    EXPECT_TRUE(tp.program.system.ColumnsPresent);
}

}  // namespace
