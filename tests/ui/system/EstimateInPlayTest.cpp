// The column-count estimate belongs to the system, the match count, the forecast and the calculation
// it was made for: after each window action that leaves them behind, a condition editor in forecast
// mode no longer shows that estimate or counts its sample, and the status bar and the forecast
// window's "Col. condizionate" agree with it.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "../../core/system/SystemFixture.h"
#include "../app/ShellFixture.h"
#include "core/conditions/ConditionKinds.h"
#include "core/engine/Runner.h"
#include "core/program/StartUp.h"
#include "core/runs/Runs.h"
#include "core/system/CaricaSistema.h"
#include "ui/common/Grid.h"
#include "ui/conditions/GenericConditionEditor.h"
#include "ui/conditions/StatisticsPanel.h"
#include "ui/forecast/Pronostico.h"
#include "ui/system/GestioneSistemi.h"
#include "ui/main/QMRPelvano.h"
#include "ui/system/Sviluppatore.h"

namespace estimate_in_play {

class EstimateInPlay;
struct Event {
    const char* name;
    std::function<void(EstimateInPlay&)> act;
    bool forgotten;  // false: nothing left the estimate behind, it is still shown
};

class EstimateInPlay : public test::ShellFixture, public ::testing::WithParamInterface<Event> {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        auto& s = program.system;
        core::CaricaSistema::ResetSystem(s);
        s.MatchCount = 14;
        s.Forecast.fill(core::ForecastCode::One);  // one column: a run has little to do
        program.settings.ImmediateCalculation = 1;
        program.settings.RecalcMode = 2;
        program.flags.ForecastComplete = 1;
        // An estimate of 5 columns over a sample of two: no interruption, then one.
        core::Multiuso::SampleRow none{}, flat{}, one{};
        for (int m = 1; m <= 14; ++m) flat[static_cast<size_t>(m)] = one[static_cast<size_t>(m)] = 1;
        one[1] = 2;
        program.engine.ForecastSampleColumns = {none, flat, one, none};
        program.engine.ForecastColumnCount = 5;
        CaptureDisplay();
    }

    std::string estimatePanel = "Previsione Colonne = 5";  // the status bar's panel of the estimate
    std::string estimateLabel = " 5";                      // "Col. condizionate" of the forecast window

public:
    // The main window puts its own display in place; the test reads the same places.
    void CaptureDisplay() {
        program.engine.Hooks.ShowStatus = [this](int panel, const std::string& text) {
            if (panel == 1) estimatePanel = text;
        };
        program.engine.Hooks.ShowForecastLabel = [this](int index, const std::string& text) {
            if (index == 4) estimateLabel = text;
        };
    }

    // "Imposta sistema" opened, `change` made, "OK".
    void InSettingsDialog(const std::function<void(ui::Sviluppatore&)>& change) {
        ui::Sviluppatore dialog(program);
        dialog.show();
        change(dialog);
        dialog.CalcSviluppo[1]->click();
    }
    // "Calcolo Reale" chosen by the dialog itself, as a guarantee or a column distance asks.
    void TickImmediateWithAGuarantee() {
        program.settings.ImmediateCalculation = 0;
        InSettingsDialog([](ui::Sviluppatore& d) {
            QTest::mouseClick(d.Option1[1], Qt::LeftButton, {}, QPoint(4, d.Option1[1]->height() / 2));
            d.Check8->click();
            QTest::mouseClick(d.Option1[0], Qt::LeftButton, {}, QPoint(4, d.Option1[0]->height() / 2));  // back to the integral system
        });
    }
    void RunFromForecastWindow() {
        EXPECT_TRUE(core::StartUp::BuildMissingRankFiles(program));
        ui::Pronostico w(program, {});
        w.show();
        w.CalcSviluppo[0]->click();
        ASSERT_EQ(program.system.SystemColumnCount, 1);
    }
    void OpenAnotherSystem() {
        systemtest::SaveColumnSystem(program.ProgramFolder, "altro", "Altro", 3);
        program.positions.FormPositions[core::WindowPositionTable::kCloseOnOpenIndex] = 0;
        ui::GestioneSistemi manager(program);
        manager.show();
        manager.MSFGestioneS->setCurrentCell(0, 1);
        manager.CommApri->click();
        ASSERT_EQ(program.system.SystemName, "altro");
    }
    // A green cell clicked away: the match has no sign left.
    void EmptyAMatch(int row) {
        ui::Pronostico w(program, {});
        w.show();
        const QRect cell = w.MSFlPicchetto->visualRect(w.MSFlPicchetto->model()->index(row, 0));
        QTest::mouseClick(w.MSFlPicchetto->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_EQ(program.flags.ForecastComplete, 0);
    }
    void NewSystem() {
        ui::QMRPelvano main(program);
        CaptureDisplay();
        main.menuItem(ui::QMRPelvano::Menu::MenuFile, 1)->trigger();
        ASSERT_EQ(program.system.Forecast[0], core::ForecastCode::Triple);
    }
    // An estimate asked for where none is made: a reduced expansion.
    void EstimateAReducedExpansion() {
        program.system.ExpansionMode = 2;
        core::Multiuso::RunColumnForecast(program);
        program.system.ExpansionMode = 1;
    }
    void SwitchInForecastWindow(int count) {
        ui::Pronostico w(program, {});
        w.show();
        const int index = w.CombInGioco->findText(" " + QString::number(count));
        w.CombInGioco->setCurrentIndex(index);
        emit w.CombInGioco->activated(index);
        ASSERT_EQ(program.system.MatchCount, count);
    }
};

const Event kEvents[] = {
    {"nothing", [](EstimateInPlay&) {}, false},
    {"immediate calculation cleared", [](EstimateInPlay& t) { t.InSettingsDialog([](ui::Sviluppatore& d) { d.Check8->click(); }); }, true},
    {"real calculation chosen", [](EstimateInPlay& t) { t.InSettingsDialog([](ui::Sviluppatore& d) { d.OptImmediato[1]->click(); }); }, true},
    {"column distance ticked and cleared", [](EstimateInPlay& t) {
         t.InSettingsDialog([](ui::Sviluppatore& d) {
             d.Check2->click();
             d.Check2->click();
         });
     }, true},
    {"immediate calculation ticked with a guarantee", [](EstimateInPlay& t) { t.TickImmediateWithAGuarantee(); }, true},
    {"expansion run", [](EstimateInPlay& t) { t.RunFromForecastWindow(); }, true},
    {"another system opened", [](EstimateInPlay& t) { t.OpenAnotherSystem(); }, true},
    {"match count switched", [](EstimateInPlay& t) { t.SwitchInForecastWindow(9); }, true},
    {"forecast made incomplete", [](EstimateInPlay& t) { t.EmptyAMatch(5); }, true},
    {"new system", [](EstimateInPlay& t) { t.NewSystem(); }, true},
    {"estimate of a reduced expansion", [](EstimateInPlay& t) { t.EstimateAReducedExpansion(); }, true},
};

void PrintTo(const Event& e, std::ostream* out) { *out << e.name; }

TEST_P(EstimateInPlay, AnEditorInForecastModeShowsOnlyTheEstimateOfTheSystemInPlay) {
    const Event& event = GetParam();
    event.act(*this);
    if (HasFatalFailure()) return;
    // Back to the estimate, as the user would after the event; a system in hand opens the panel.
    program.settings.ImmediateCalculation = 1;
    program.settings.RecalcMode = 2;
    program.system.SystemColumnCount = 1;
    program.system.SystemColumns.Redim(14, 1);
    ui::GenericConditionEditor ed(program, *core::conditions::GenericKindFor(14));
    ASSERT_TRUE(ed.statistics()->isVisibleTo(&ed));
    auto* counts = ed.statistics()->perValueGrid();
    const QStringList shown{ed.countLabel()->text(), counts->text(1, 0), counts->text(2, 0)};
    if (event.forgotten) { EXPECT_EQ(shown, (QStringList{"Previsioni 0", " 0", " 0"})); }
    else EXPECT_EQ(shown, (QStringList{"Previsioni 5", " 3", " 2"}));
    // The sample goes with its count (the editors that read the sample alone find none), and the
    // status bar no longer gives the count.
    const auto& sample = program.engine.ForecastSampleColumns;
    EXPECT_EQ(sample.size() > 1 && sample[1][1] != 0, !event.forgotten);
    EXPECT_EQ(estimatePanel, event.forgotten ? "Previsione Colonne = 0" : "Previsione Colonne = 5");
    EXPECT_EQ(estimateLabel, event.forgotten ? " 0" : " 5");
}

INSTANTIATE_TEST_SUITE_P(Events, EstimateInPlay, ::testing::ValuesIn(kEvents), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
});

}  // namespace estimate_in_play
