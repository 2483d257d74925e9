// "Imposta sistema:" runs the handlers of its recalculation options, its slip layout and its
// picchetto box where a change happens, and only there: selecting "Calcolo Reale" while it is
// already selected leaves the estimate and the real-calculation flag alone.
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

#include "../app/ShellFixture.h"
#include "core/system/CaricaSistema.h"
#include "ui/system/Sviluppatore.h"

namespace {

class ImpostaSistemaHandlers : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        core::CaricaSistema::ResetSystem(program.system);
        program.engine.ForecastColumnCount = 123;
    }
};

TEST_F(ImpostaSistemaHandlers, RealCalculationRunsOnlyWhenItBecomesSelected) {
    const struct {
        const char* what;
        int immediate, recalcMode, picchettoMode, guaranteePoints;
        std::function<void(ui::Sviluppatore&)> act;
        bool estimateKept;
        int recalcAfter, picchettoAfter;
    } cases[] = {
        {"column difference ticked", 0, 1, 0, 0, [](ui::Sviluppatore& d) { d.Check2->click(); }, true, 1, 0},
        {"guarantee chosen", 1, 1, 0, 0, [](ui::Sviluppatore& d) { QTest::mouseClick(d.Option1[1], Qt::LeftButton, {}, QPoint(4, d.Option1[1]->height() / 2)); }, true, 1, 2},
        {"opened with a column difference", 0, 1, 0, 14 + 9, [](ui::Sviluppatore&) {}, true, 1, 0},
        {"immediate calculation ticked", 0, 1, 0, 0, [](ui::Sviluppatore& d) { d.Check8->click(); }, true, 1, 2},
        // The forecast was selected: the same choices now select the real calculation, which does its work.
        {"guarantee chosen over the forecast", 1, 2, 1, 0, [](ui::Sviluppatore& d) { QTest::mouseClick(d.Option1[1], Qt::LeftButton, {}, QPoint(4, d.Option1[1]->height() / 2)); },
         false, 1, 3},
        {"opened with a column difference over the forecast", 1, 2, 0, 14 + 9, [](ui::Sviluppatore&) {}, false, 1, 2},
    };
    // Nothing touched: without immediate calculation the stored real-calculation flag stays as it was,
    // also when a column file to re-work turns the stored forecast into the real calculation.
    for (const int rework : {0, 1})
        for (const int stored : {0, 1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "re-work " << rework << ", stored " << stored);
            core::CaricaSistema::ResetSystem(program.system);
            program.systemRun.ExpandFromColumnFile = rework;
            program.settings.ImmediateCalculation = 0;
            program.settings.RecalcMode = 2;
            program.settings.ShowPicchettoMode = stored;
            ui::Sviluppatore dialog(program);
            dialog.CalcSviluppo[1]->click();
            EXPECT_EQ(program.settings.ShowPicchettoMode, rework == 1 || stored < 2 ? stored : stored - 2);
        }
    program.systemRun.ExpandFromColumnFile = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        core::CaricaSistema::ResetSystem(program.system);
        program.system.GuaranteePoints = c.guaranteePoints ? c.guaranteePoints : program.system.GuaranteePoints;
        program.settings.ImmediateCalculation = static_cast<uint8_t>(c.immediate);
        program.settings.RecalcMode = c.recalcMode;
        program.settings.ShowPicchettoMode = c.picchettoMode;
        program.engine.ForecastColumnCount = 123;
        ui::Sviluppatore dialog(program);
        dialog.show();
        c.act(dialog);
        EXPECT_TRUE(dialog.OptImmediato[1]->isChecked());
        EXPECT_EQ(program.engine.ForecastColumnCount, c.estimateKept ? 123 : 0);
        dialog.CalcSviluppo[1]->click();
        EXPECT_EQ(program.settings.RecalcMode, c.recalcAfter);
        EXPECT_EQ(program.settings.ShowPicchettoMode, c.picchettoAfter);
    }
}

TEST_F(ImpostaSistemaHandlers, OpeningRunsTheHandlersOfWhatItSelects) {
    // A foreign layout stored at 14 matches is refused as it opens, and "OK" stores the domestic one.
    program.system.MatchCount = 14;
    program.settings.SlipLayout = 1;
    {
        ui::Sviluppatore dialog(program);
        ASSERT_EQ(standardBoxes.size(), 1u);
        EXPECT_EQ(standardBoxes[0].title, " Informazion");
        EXPECT_TRUE(dialog.StamapIta[0]->isChecked());
        dialog.CalcSviluppo[1]->click();
    }
    EXPECT_EQ(program.settings.SlipLayout, 0);
    // At 13 matches it stands.
    standardBoxes.clear();
    program.system.MatchCount = 13;
    core::CaricaSistema::ResetSystem(program.system);
    program.settings.SlipLayout = 1;
    {
        ui::Sviluppatore dialog(program);
        EXPECT_TRUE(standardBoxes.empty());
        EXPECT_TRUE(dialog.StamapIta[1]->isChecked());
        dialog.CalcSviluppo[1]->click();
    }
    EXPECT_EQ(program.settings.SlipLayout, 1);

    // The forecast stored while the next expansion re-works a column file: selecting it at the
    // opening turns to the real calculation, silently.
    program.systemRun.ExpandFromColumnFile = 1;
    program.settings.ImmediateCalculation = 1;
    program.settings.RecalcMode = 2;
    program.engine.ForecastColumnCount = 123;
    {
        ui::Sviluppatore dialog(program);
        EXPECT_TRUE(dialog.OptImmediato[1]->isChecked());
        EXPECT_EQ(program.engine.ForecastColumnCount, 0);
        dialog.CalcSviluppo[1]->click();
    }
    EXPECT_EQ(program.settings.RecalcMode, 1);
    EXPECT_TRUE(boxes.empty()) << "no forecast warning while the dialog opens";
    program.systemRun.ExpandFromColumnFile = 0;

    // A picchetto box the opening clears takes the main window's item with it.
    for (int mode : {0, 1}) {
        program.settings.ShowPicchettoMode = mode;
        std::vector<bool> item;
        ui::Sviluppatore dialog(program, nullptr, [&item](bool on) { item.push_back(on); });
        EXPECT_EQ(item, mode == 0 ? std::vector<bool>{false} : std::vector<bool>{}) << mode;
    }
}

}  // namespace

TEST_F(ImpostaSistemaHandlers, TheExpansionAppliedIsTheOptionShownHoweverItWasSelected) {
    const struct {
        const char* how;
        int start;  // the option clicked first
        std::function<void(ui::Sviluppatore&)> act;
        int shown;
    } cases[] = {
        {"a click", 0, [](ui::Sviluppatore& d) { QTest::mouseClick(d.Option1[3], Qt::LeftButton, {}, QPoint(4, d.Option1[3]->height() / 2)); }, 3},
        {"Down from the integral", 0, [](ui::Sviluppatore& d) { QTest::keyClick(d.Option1[0], Qt::Key_Down); }, 1},
        {"Up back to the integral", 1, [](ui::Sviluppatore& d) { QTest::keyClick(d.Option1[1], Qt::Key_Up); }, 0},
        {"Down twice", 2, [](ui::Sviluppatore& d) {
             QTest::keyClick(d.Option1[2], Qt::Key_Down);
             QTest::keyClick(d.Option1[3], Qt::Key_Down);
         }, 4},
        {"the window's own code", 0, [](ui::Sviluppatore& d) { d.Option1[2]->setChecked(true); }, 2},
    };
    for (const int matches : {14, 13, 3})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.how << " at " << matches << " matches");
            core::CaricaSistema::ResetSystem(program.system);
            program.system.MatchCount = matches;
            ui::Sviluppatore dialog(program);
            dialog.show();
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            QTest::mouseClick(dialog.Option1[c.start], Qt::LeftButton, {}, QPoint(4, dialog.Option1[c.start]->height() / 2));
            c.act(dialog);
            ASSERT_TRUE(dialog.Option1[c.shown]->isChecked());
            EXPECT_EQ(dialog.HScroll1->isEnabled(), c.shown != 0);
            dialog.CalcSviluppo[1]->click();  // "OK"
            EXPECT_EQ(program.system.ExpansionMode, c.shown + 1);
        }
}
