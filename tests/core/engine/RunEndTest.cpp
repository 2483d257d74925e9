// The progress display and the end of a run: factor texts, bar widths by window, the stop branch and
// the final counts, on a Program of its own.
#include <gtest/gtest.h>

#include "../app/TempProgram.h"
#include "core/app/CostText.h"
#include "core/engine/Expansion.h"
#include "core/engine/RunEnd.h"

#include <vector>

namespace {

namespace CS2 = core::CondizioniSvil2;
using core::ConditionForm;

// The text fills six characters in each case and is cut, not rounded: 999.999 gives "999,99", not
// "1000,0". A whole factor keeps its comma and is padded with blanks, and a factor below 1 keeps
// its leading zero. With four digits before the decimals, 1234.5 comes out with a point instead of
// the comma.
TEST(ReductionFactorText, DocumentedExamples) {
    struct Case {
        float factor;
        const char* text;
    };
    const Case cases[] = {
        {2.345678f, "2,34  "}, {12.5f, "12,5  "}, {6.0f, "6,    "}, {6.0f / 1.0f, "6,    "},
        {123.456f, "123,45"}, {999.999f, "999,99"}, {1234.5f, "1234.5"}, {1.0f / 3.0f, "0,33  "},
    };
    for (const auto& c : cases) EXPECT_EQ(CS2::ReductionFactorText(c.factor), c.text) << c.factor;
}

// Maps the code of the active condition window to the windows whose bar and count a run updates,
// each with a factor for its bar width. Code 31 stands for no window at all. The table is a sample
// of the codes, not the full list.
TEST(ProgressTarget, WindowsAndFactorsByCode) {
    struct Case {
        int code;
        int windows;
        ConditionForm first, second;
        double factor;
    };
    // The second form is compared only for codes with two windows, so {} in that place is a
    // filler.
    const Case cases[] = {
        {0, 1, ConditionForm::Pronostico, {}, 4},        {1, 1, ConditionForm::Condizione, {}, 2.4},
        {6, 1, ConditionForm::CondizRitardi, {}, 1.9},   {13, 1, ConditionForm::Matrici, {}, 2.27},
        {15, 1, ConditionForm::Links, {}, 1.78},         {17, 1, ConditionForm::ColonneOr, {}, 1.9},
        {22, 1, ConditionForm::ColonneFiltro, {}, 2.15}, {25, 2, ConditionForm::FuturoTre2, ConditionForm::FuturoTre, 2.4},
        {27, 2, ConditionForm::ColonneFiltroUguali, ConditionForm::ColonneFiltro, 2.15},
        {30, 1, ConditionForm::Accoppiate, {}, 2.4},     {31, 0, {}, {}, 0},
    };
    for (const auto& c : cases) {
        const auto t = core::ProgressTargetOf(c.code);
        EXPECT_EQ(t.windowCount, c.windows) << c.code;
        // With no window there is no entry whose form or factor could be compared.
        if (c.windows == 0) continue;
        EXPECT_EQ(t.windows[0].form, c.first) << c.code;
        EXPECT_DOUBLE_EQ(t.windows[0].factor, c.factor) << c.code;
        if (c.windows == 2) {
            EXPECT_EQ(t.windows[1].form, c.second) << c.code;
        }
    }
}

// One program goes through several progress calls, so each step inherits the counts set before it.
// A bar width is the window's factor times 1000, scaled by the examined share of the full column
// count.
TEST(ShowExpansionProgress, BarsAndCounts) {
    vrel_test::TempProgram t("progress");
    auto& p = t.program;
    p.system.FullColumnCount = 1'000'000;
    p.system.AcceptedColumnCount = 1200;
    EXPECT_FALSE(CS2::ShowExpansionProgress(p.engine, p.system, p.systemRun, p.flags, 0).shown) << "nothing examined: nothing changes";

    // Code 0 has factor 4, so a quarter of the columns gives 4000 * 250,000 / 1,000,000 = 1000.
    // Eliminated is examined minus accepted: 250,000 - 1200 = 248,800.
    auto shown = CS2::ShowExpansionProgress(p.engine, p.system, p.systemRun, p.flags, 250'000);
    EXPECT_TRUE(shown.forecastBar);
    EXPECT_FLOAT_EQ(shown.forecastBarWidth, 1000.0f);
    EXPECT_EQ(shown.acceptedText, " 1200");
    EXPECT_EQ(shown.reducedText, " 0");
    EXPECT_EQ(shown.eliminatedText, " 248800");
    // The texts are not only returned: the eliminated count is also stored in the engine's
    // interface state.
    EXPECT_EQ(p.engine.Interface.EliminatedColumnsText, " 248800");

    // Code 25 has two windows with factor 2.4, so half of the columns gives 1200 in both. Once a
    // reduced count exists it replaces the accepted one, both in the window text and in the
    // subtraction: 500,000 - 40 = 499,960.
    p.flags.ActiveConditionForm = 25;
    p.system.ReducedColumnCount = 40;
    shown = CS2::ShowExpansionProgress(p.engine, p.system, p.systemRun, p.flags, 500'000);
    ASSERT_EQ(shown.windowCount, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(shown.windows[static_cast<std::size_t>(i)].barWidth, 1200.0f);
        EXPECT_EQ(shown.windows[static_cast<std::size_t>(i)].countText, "Sistema 40");
    }
    EXPECT_EQ(shown.windows[1].form, ConditionForm::FuturoTre);
    EXPECT_EQ(shown.eliminatedText, " 499960");

    // File mode scales by the lines of the column file.
    p.flags.ActiveConditionForm = 0;
    // FullColumnCount is still 1,000,000 here, so a full bar of 4000 after 1000 lines can only
    // come from the row count; the column count would give 4.
    p.systemRun.ExpandFromColumnFile = 1;
    p.systemRun.ColumnFileRowCount = 1000;
    EXPECT_FLOAT_EQ(CS2::ShowExpansionProgress(p.engine, p.system, p.systemRun, p.flags, 1000).forecastBarWidth, 4000.0f);
}

TEST(FinishExpansion, StoppedRunEmptiesEverything) {
    vrel_test::TempProgram t("finish_stop");
    auto& p = t.program;
    p.system.AcceptedColumnCount = p.system.SystemColumnCount = 77;
    p.system.ColumnsUnsaved = true;
    // Dimensioned to 500 columns beforehand so that the last column of 100 checked below proves
    // the stop branch dimensioned the array again.
    p.system.SystemColumns.Redim(14, 500);
    // Old content makes the empty read at the end meaningful: the stop branch must clear the file,
    // not just leave it unwritten.
    t.Write("qmr/qmr.qmr", "stale");
    p.flags.StopCalculation = 1;
    const auto d = CS2::FinishExpansion(p.engine, p.system, p.flags, p.settings, p);
    EXPECT_TRUE(d.stopped);
    // The stopped status has one blank after the equals sign, while the normal end has two because
    // its number brings a leading blank. The cost text " 0" has that blank as well, unlike the
    // plain "0" of the other texts.
    EXPECT_EQ(d.statusText, "Colonne finali = 0");
    EXPECT_EQ(d.costText, " 0");
    for (const auto* text : {&d.reducedText, &d.acceptedText, &d.factorText, &d.representedText, &d.eliminatedText}) EXPECT_EQ(*text, "0");
    EXPECT_EQ(p.system.SystemColumnCount, 0);
    EXPECT_EQ(p.system.AcceptedColumnCount, 0);
    EXPECT_FALSE(p.system.ColumnsUnsaved);
    EXPECT_EQ(p.system.SystemColumns.LastColumn(), 100u);
    EXPECT_EQ(t.Read("qmr/qmr.qmr"), "");
}

// The factor is accepted divided by reduced: 48 / 8 = 6, and 900 / 320 = 2.8125, cut to "2,81".
// With no reduced columns, factor and represented count are both "0" and nothing is divided. The
// il 9 count appears in the status only: with 320 + 41 columns the cost is still that of 320.
TEST(FinishExpansion, FinalCountsFactorAndCost) {
    struct Case {
        const char* name;
        int matchCount;
        int32_t stop, accepted, reduced, systemColumns, il9;
        const char* status;
        const char* factor;
        const char* represented;
        long long costed;
    };
    const Case cases[] = {
        {"1200 accepted, no reduction (no il 9 below 13 matches)", 12, 0, 1200, 0, 1200, 0, "Colonne finali =  1200", "0", "0", 1200},
        {"48 reduced to 8", 13, 0, 48, 8, 8, 0, "Colonne finali =  8 + 0", "6,    ", " 48", 8},
        {"13 matches add the il 9 count", 13, 0, 900, 320, 320, 41, "Colonne finali =  320 + 41", "2,81  ", " 900", 320},
        {"14 matches add the il 9 count", 14, 0, 900, 320, 320, 41, "Colonne finali =  320 + 41", "2,81  ", " 900", 320},
        {"a stop value other than 1 ends normally", 11, 2, 5, 0, 5, 0, "Colonne finali =  5", "0", "0", 5},
    };
    for (const auto& c : cases) {
        // A fresh program for each case, because the end of a run writes its status and cost back
        // into the engine and the system.
        vrel_test::TempProgram t("finish");
        auto& p = t.program;
        p.system.MatchCount = c.matchCount;
        p.flags.StopCalculation = c.stop;
        p.system.AcceptedColumnCount = c.accepted;
        p.system.ReducedColumnCount = c.reduced;
        p.system.SystemColumnCount = c.systemColumns;
        p.system.Il9ColumnCount = c.il9;
        const auto d = CS2::FinishExpansion(p.engine, p.system, p.flags, p.settings, p);
        EXPECT_FALSE(d.stopped) << c.name;
        EXPECT_EQ(d.statusText, c.status) << c.name;
        EXPECT_EQ(p.engine.Interface.StatusPanel4, c.status) << c.name;
        EXPECT_EQ(d.factorText, c.factor) << c.name;
        EXPECT_EQ(d.representedText, c.represented) << c.name;
        EXPECT_EQ(d.costText, core::Midi::FormatCost(c.costed, p.settings.ColumnPrice)) << c.name;
        EXPECT_EQ(p.system.SystemCostText, d.costText) << c.name;
    }
}

}  // namespace

namespace {

// The condition window that started a run is painted through its hook, at the worker's rhythm.
TEST(ShowExpansionProgress, ConditionWindowsGetTheirPartThroughTheHook) {
    vrel_test::TempProgram t("progress-hook");
    auto& p = t.program;
    std::vector<core::WindowProgress> seen;
    // Stores a copy of each report, so the values can be checked after the call that produced them
    // has returned.
    p.engine.Hooks.ConditionWindowProgress = [&](const core::WindowProgress& w) { seen.push_back(w); };
    p.system.FullColumnCount = 531'441;
    p.system.AcceptedColumnCount = 17;
    p.flags.ActiveConditionForm = 1;
    CS2::ShowExpansionProgress(p.engine, p.system, p.systemRun, p.flags, 50'000);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].form, ConditionForm::Condizione);
    // Factor 2.4 gives a full width of 2400, so 50,000 of 531,441 columns come to about 225.8.
    EXPECT_NEAR(seen[0].barWidth, 2400.0 * 50'000 / 531'441, 0.01);
    EXPECT_TRUE(seen[0].barKnown);
    EXPECT_EQ(seen[0].countText, "Sistema 17");

    p.flags.ActiveConditionForm = 0;  // the forecast window has no hook part
    CS2::ShowExpansionProgress(p.engine, p.system, p.systemRun, p.flags, 60'000);
    EXPECT_EQ(seen.size(), 1u);

    p.flags.ActiveConditionForm = 4;
    p.system.FullColumnCount = 0;  // nothing to scale by: the bar stays
    CS2::ShowExpansionProgress(p.engine, p.system, p.systemRun, p.flags, 10);
    // The hook is still called when the width cannot be computed; barKnown tells the window to
    // ignore the width.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].form, ConditionForm::CondizioneUno);
    EXPECT_FALSE(seen[1].barKnown);
}

// A finished forecast reports a width of 2400 whatever the window's own expansion factor is: code
// 6, with factor 1.9, gets 2400 here too.
TEST(ShowForecastProgress, FullBarAndTheForecastInEveryConditionWindow) {
    vrel_test::TempProgram t("forecast-progress");
    auto& p = t.program;
    std::vector<core::WindowProgress> seen;
    p.engine.Hooks.ConditionWindowProgress = [&](const core::WindowProgress& w) { seen.push_back(w); };
    p.engine.ForecastColumnCount = 4321;
    // Neither the forecast window (0) nor the code without a window (31) may reach the hook.
    for (int code : {0, 31}) {
        p.flags.ActiveConditionForm = static_cast<uint8_t>(code);
        EXPECT_EQ(core::CalcoloPrevisione::ShowForecastProgress(p.engine, p.flags).windowCount, 0) << code;
    }
    EXPECT_TRUE(seen.empty());
    for (int code = 1; code <= 30; ++code) {
        // Emptied for each code, so the size below counts the reports of a single call.
        seen.clear();
        p.flags.ActiveConditionForm = static_cast<uint8_t>(code);
        const auto shown = core::CalcoloPrevisione::ShowForecastProgress(p.engine, p.flags);
        const bool two = code == 25 || code == 26 || code == 27;  // a dialog, then the editor under it
        ASSERT_EQ(shown.windowCount, two ? 2 : 1) << code;
        ASSERT_EQ(seen.size(), two ? 2u : 1u) << code;
        // The numeric value of the form equals the code, and with two windows the one named by the
        // code is reported first.
        EXPECT_EQ(seen[0].form, static_cast<ConditionForm>(code));
        EXPECT_FLOAT_EQ(seen[0].barWidth, 2400.0f);
        // The last report is the lower window of a pair or the only window, so this covers both
        // cases.
        EXPECT_EQ(seen.back().countText, "Previsione 4321");
    }
    p.flags.ActiveConditionForm = 27;
    seen.clear();
    core::CalcoloPrevisione::ShowForecastProgress(p.engine, p.flags);
    EXPECT_EQ(seen[1].form, ConditionForm::ColonneFiltro);
}

// The panel as a run starts: the guarantee N + 1 - mode on light red for an integral run, light cyan
// and the guarantee left as it was for a reduced one, "0" on light cyan with a column distance.
TEST(RunStartDisplay, GuaranteeAndColourByModeAndDistance) {
    struct Case { const char* name; int matches, mode, difference; const char* guarantee; int colour; };
    // The colours hold red in the lowest byte: 0xC0C0FF is light red, 0xFFFF80 light cyan. A
    // distance outranks the integral mode: 13 matches in mode 1 would give 13 + 1 - 1 = 13, but
    // distance 2 gives "0". The empty text of the reduced case means no new guarantee is supplied.
    const Case cases[] = {
        {"integral, 14 matches", 14, 1, 0, "14", 0xC0C0FF},
        {"integral, 3 matches", 3, 1, 0, "3", 0xC0C0FF},
        {"reduced class A", 14, 2, 0, "", 0xFFFF80},
        {"distance 2", 13, 1, 2, "0", 0xFFFF80},
    };
    for (const auto& c : cases) {
        auto s = std::make_unique<core::CurrentSystem>();
        s->ExpansionMode = c.mode;
        s->ColumnDifference = c.difference;
        // The match count is passed separately; the system supplies the mode and the distance.
        const core::RunStartDisplay d = core::RunStartDisplayOf(*s, c.matches);
        EXPECT_EQ(d.guaranteeText, c.guarantee) << c.name;
        EXPECT_EQ(d.reducedCountColour, c.colour) << c.name;
    }
}

}  // namespace
