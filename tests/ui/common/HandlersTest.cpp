// The rule every window with documented Click and Change handlers keeps: a check box, option or
// bar set from code to a new value runs its handler once, set to the value it has runs none, and a
// click by the user runs it once. The controls are taken from each window as built, so a control
// added later without its handler bound fails here.
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <set>

#include "../app/ShellFixture.h"
#include "ui/common/Handlers.h"
#include "ui/crossword/Cruciverba.h"
#include "ui/shop/StampaSingola.h"
#include "ui/system/Sviluppatore.h"

namespace {

bool InsideScrollArea(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
    return false;
}

// Walks every check box, option and bar of `window`; `noHandler` names the controls that have no
// Click of their own. Returns the names of the controls checked.
std::set<QString> CheckRule(QWidget& window, const std::set<QString>& noHandler) {
    std::set<QString> seen;
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        // Qt's own parts (a tool bar's extension button) are no control of the window.
        if (!b->isCheckable() || InsideScrollArea(b) || b->objectName().startsWith("qt_")) continue;
        const std::string name = b->objectName().toStdString();
        if (noHandler.count(b->objectName())) {
            EXPECT_EQ(ui::HandlerRuns(b), -1) << name;
            continue;
        }
        seen.insert(b->objectName());
        const int before = ui::HandlerRuns(b);
        EXPECT_GE(before, 0) << name << " changes from code without its handler";
        if (before < 0) continue;
        b->setChecked(b->isChecked());
        EXPECT_EQ(ui::HandlerRuns(b), before) << name << ": set to its own value";
        const bool option = qobject_cast<QRadioButton*>(b) != nullptr;
        if (!option || !b->isChecked()) {
            b->setChecked(!b->isChecked());
            EXPECT_EQ(ui::HandlerRuns(b), before + 1) << name << ": changed from code";
        }
        if (b->isEnabled()) {
            const int now = ui::HandlerRuns(b);
            b->click();  // a selected option clicked again is a click all the same
            EXPECT_EQ(ui::HandlerRuns(b), now + 1) << name << ": clicked";
        }
    }
    for (QScrollBar* bar : window.findChildren<QScrollBar*>()) {
        if (InsideScrollArea(bar)) continue;
        const std::string name = bar->objectName().toStdString();
        seen.insert(bar->objectName());
        const int before = ui::HandlerRuns(bar);
        EXPECT_GE(before, 0) << name << " changes from code without its handler";
        if (before < 0) continue;
        bar->setValue(bar->value());
        EXPECT_EQ(ui::HandlerRuns(bar), before) << name << ": set to its own value";
        bar->setValue(bar->value() == bar->minimum() ? bar->minimum() + 1 : bar->minimum());
        EXPECT_EQ(ui::HandlerRuns(bar), before + 1) << name << ": changed from code";
    }
    return seen;
}

class ControlHandlers : public test::ShellFixture {};

TEST_F(ControlHandlers, ImpostaSistemaRunsEachHandlerOncePerChange) {
    program.settings.ImmediateCalculation = 1;
    ui::Sviluppatore dialog(program);
    const auto seen = CheckRule(dialog, {});
    for (const char* name : {"Option1_1", "Option1_4", "Check1", "Check2", "Check4", "Check5", "Check6", "Check8", "OptImmediato1", "OptImmediato2", "Option2_1",
                             "OpOrizVert1", "OptAccop2", "StamapIta1", "HScroll1", "VScroll1"})
        EXPECT_TRUE(seen.count(name)) << name;
}

TEST_F(ControlHandlers, CrosswordRunsEachHandlerOncePerChange) {
    std::filesystem::create_directories(program.ProgramFolder / "andor");
    ui::Cruciverba w(program);
    const auto seen = CheckRule(w, {});
    for (const char* name : {"CheckDV_0", "CheckDV_1", "Checkdiagonali", "Opt1312_2", "HScrDoppiaR", "HScrTriplaR", "VScQuote"})
        EXPECT_TRUE(seen.count(name)) << name;
}

TEST_F(ControlHandlers, CounterSlipsRunEachHandlerOncePerChange) {
    program.settings.ColumnsPerSlip = 4;
    ui::StampaSingola w(program);
    const auto seen = CheckRule(w, {});
    for (const char* name : {"CheckSchedineSiNo_2", "Opt1312_1", "HScrNumSched", "HScrDoppia_1", "HScrTripla_12", "HScrDoppiaR_0",
                             "HScrTriplaI_1", "HScrQuoteS"})
        EXPECT_TRUE(seen.count(name)) << name;
}

}  // namespace
