// The generic editor with a sub-rule list: pairs and repeats (`CondizioneDue`), signs and figures
// plain and consecutive (`CondizioneDoppio`), the vortex (`CondiziVortice`), driven as a user does.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "../app/ShellFixture.h"
#include "core/conditions/ConditionKinds.h"
#include "core/engine/RunEnd.h"
#include "core/system/CaricaSistema.h"
#include "ui/common/Grid.h"
#include "ui/common/Twips.h"
#include "ui/conditions/CondizioniInGioco.h"
#include "ui/conditions/GenericConditionEditor.h"
#include "ui/conditions/StatisticsPanel.h"
#include "ui/conditions/TopPicchettiPanel.h"

namespace cc = core::conditions;

namespace {

class SecondGroup : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        core::CaricaSistema::ResetSystem(program.system);
    }
    auto& row(int slot) { return program.system.ConditionTable[static_cast<size_t>(slot)]; }
    auto& active(int slot) { return program.system.ConditionActive[static_cast<size_t>(slot)]; }
    // An editor as an opener shows it: the kind's first slot and the sub-rule row to show first.
    std::unique_ptr<ui::GenericConditionEditor> Open(int firstSlot, int subRule = 0) {
        return std::make_unique<ui::GenericConditionEditor>(program, *cc::GenericKindFor(firstSlot), nullptr, subRule);
    }
    // `count` contests of 2020 whose winning column is `signs` (digits 1, 2 = X, 4 = 2).
    void WriteArchive(const char* signs, int count) {
        std::ofstream f(program.ProgramFolder / "enal" / "archivio2.cn2", std::ios::binary);
        for (int c = 1; c <= count; ++c) {
            std::string line = std::to_string(c);
            line.resize(4, ' ');
            f << line << "05-01-2020 " << signs << "  \r\n";
        }
        program.tables.ArchiveContestCount = count;
    }
};

// Every cell of the list that belongs to these editors opens its editor on its first sub-rule.
TEST_F(SecondGroup, EveryListCellOpensItsEditor) {
    ui::CondizioniInGioco list(program);
    list.show();
    int opened = 0;
    for (const auto& cell : cc::ListCells()) {
        if (cell.editor != cc::ListEditor::CondizioneDue && cell.editor != cc::ListEditor::CondizioneDoppio &&
            cell.editor != cc::ListEditor::CondiziVortice)
            continue;
        const auto* kind = cc::GenericKindFor(cell.conditionToEdit);
        ASSERT_NE(kind, nullptr);
        QString title, first;
        int rows = 0;
        QTimer::singleShot(0, [&] {
            auto* ed = qobject_cast<ui::GenericConditionEditor*>(QApplication::activeModalWidget());
            ASSERT_NE(ed, nullptr);
            title = ed->windowTitle();
            first = ed->subRuleList()->text(0, 0);
            rows = ed->subRuleList()->rowCount();
            EXPECT_EQ(ed->measuredSlot(), cell.conditionToEdit);
            ed->button(3)->click();
        });
        list.grid()->setCurrent(cell.row, cell.col);
        QTest::keyClick(list.grid(), Qt::Key_Return);
        EXPECT_EQ(title, kind->caption) << cell.caption;
        EXPECT_EQ(first, kind->subRuleNames[0]) << cell.caption;
        EXPECT_EQ(rows, kind->subRules) << cell.caption;
        ++opened;
    }
    EXPECT_EQ(opened, 15);
}

// "Coppie:": the third sub-rule first, one activation box per sub-rule, " n" as Passo 5, and the
// kept rule reported on "OK".
TEST_F(SecondGroup, CoppieEditsTheSubRuleOnDisplayAndKeepsOnOk) {
    program.system.MatchCount = 13;
    auto ed = Open(38, 2);
    ed->show();
    auto* list = ed->subRuleList();
    EXPECT_EQ(ed->subRule(), 2);
    EXPECT_EQ(list->backColour(2, 0), cc::kCellAccepted);
    EXPECT_EQ(list->backColour(0, 0), 0xFFFFFF);
    EXPECT_EQ(ed->topPicchetti()->title(), "Top Picchetti: Coppie x2 2x");
    ed->clickCell(0, ed->columnOf(3));
    EXPECT_EQ(row(40)[3], cc::kAccepted);
    ASSERT_NE(ed->activationBox(2), nullptr);
    ed->activationBox(0)->click();  // the first sub-rule's box, while the third is on display
    EXPECT_EQ(active(38), 0);
    EXPECT_EQ(active(40), 1);
    QComboBox* passo = ed->windowBox(0, 0);
    ASSERT_EQ(passo->count(), 5);
    EXPECT_EQ(passo->itemText(4), " n");
    emit passo->activated(4);
    EXPECT_EQ(row(40)[15], 5);
    ed->button(2)->click();
    EXPECT_EQ(ed->statistics()->caption(), "Coppie 2x x2");

    ed->selectSubRule(0);
    EXPECT_EQ(ed->measuredSlot(), 38);
    EXPECT_EQ(ed->grid()->backColour(0, ed->columnOf(3)), 0);  // slot 38 painted, not 40: rejected, the grid's own colour
    EXPECT_EQ(ed->statistics()->caption(), "Coppie 1x x1");
    ed->button(1)->click();
    EXPECT_EQ(ed->result(), QDialog::Accepted);
    EXPECT_TRUE(program.system.SystemModified);
    EXPECT_EQ(active(40), 1);
    EXPECT_EQ(row(38)[15], 0);  // empty sub-rules are stored without rule
    EXPECT_EQ(active(39), 0);
}

// Symmetries and distances measure the whole column: the boxes are locked at 1, 1, MatchCount.
TEST_F(SecondGroup, DistanzaLocksItsWindow) {
    program.system.MatchCount = 12;
    row(79)[17] = 7;
    auto ed = Open(77, 2);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(ed->windowBox(0, i)->isEnabled());
    EXPECT_EQ(ed->windowBox(0, 0)->currentText(), " 1");
    EXPECT_EQ(ed->windowBox(0, 2)->currentText(), "12");
    EXPECT_EQ(ed->windowBox(0, 2)->count(), 12);
    EXPECT_EQ(ed->windowBox(0, 0)->count(), 4);
    ed->button(3)->click();
    EXPECT_EQ(row(79)[17], 7);  // "Annulla" gives back what was there
}

// "SDD SDS SSD": a pair of slots per sub-rule, rows labelled by the table, clear and missing
// levels pair by pair.
TEST_F(SecondGroup, FiguresEditPairsOfSlots) {
    auto ed = Open(32, 2);
    ed->show();
    EXPECT_EQ(ed->windowTitle(), "SDD SDS SSD");
    EXPECT_EQ(ed->grid()->text(0, 0), "SSD");
    EXPECT_EQ(ed->grid()->text(1, 0), "Consecutivi");
    ed->clickCell(1, ed->columnOf(4));
    EXPECT_EQ(row(37)[4], cc::kAccepted);
    ed->clickCell(0, 0);  // the label column edits nothing
    ed->grid()->setCurrentCell(1, ed->columnOf(2));
    EXPECT_EQ(ed->measuredSlot(), 37);
    EXPECT_EQ(ed->topPicchetti()->title(), "Top Picchetti: SSD Consecutivi");
    emit ed->windowBox(1, 0)->activated(4);
    EXPECT_EQ(row(37)[15], 5);
    EXPECT_EQ(row(36)[15], 1);
    ed->activationBox(0)->click();  // the plain slot's box
    EXPECT_EQ(active(36), 0);
    EXPECT_EQ(ed->measuredSlot(), 36);

    ed->selectSubRule(0);
    EXPECT_EQ(ed->grid()->text(0, 0), "SDD");
    ed->clickCell(0, ed->columnOf(1));
    EXPECT_EQ(row(32)[1], cc::kAccepted);
    ed->button(0)->click();  // "Azzera condizione": SDD and its consecutive slot only
    EXPECT_EQ(row(32)[1], cc::kOff);
    EXPECT_EQ(row(37)[4], cc::kAccepted);
    EXPECT_EQ(active(36), 0);

    // A recovery without level in the consecutive slot of "SDS": that sub-rule comes on display.
    row(35)[6] = cc::kRecovery;
    answers = {1};
    ed->button(1)->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 106);
    EXPECT_EQ(ed->subRule(), 1);
    EXPECT_TRUE(ed->isVisible());
    answers = {2};
    ed->button(1)->click();
    EXPECT_FALSE(ed->isVisible());
    EXPECT_EQ(row(35)[6], cc::kRecovery);
    EXPECT_EQ(active(37), 1);
    EXPECT_EQ(active(33), 0);
}

// "Segni" offers no " n"; the mouse and the keys on the sub-rule list choose the pair on display.
TEST_F(SecondGroup, SegniListFollowsMouseAndKeys) {
    auto ed = Open(8);
    ed->show();
    EXPECT_EQ(ed->windowBox(0, 0)->count(), 4);
    EXPECT_EQ(ed->windowBox(1, 0)->count(), 4);
    ui::Grid* list = ed->subRuleList();
    EXPECT_EQ(list->text(1, 0), "Segni X");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2, 0)).center());
    EXPECT_EQ(ed->subRule(), 2);
    EXPECT_EQ(ed->grid()->text(0, 0), "Segni 2");
    EXPECT_EQ(ed->measuredSlot(), 12);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(ed->subRule(), 1);
    EXPECT_EQ(ed->topPicchetti()->title(), "Top Picchetti: Segni X");
    ed->button(3)->click();
}

// The inverse vortex opened on "Vortice partenza X"; with immediate calculation each edit runs
// once, empty slots sit the run out and get their activation back, and the list waits meanwhile.
TEST_F(SecondGroup, VortexRunsKeepTheActivationOfSlotsNotOnDisplay) {
    bool listEnabledDuringRun = true;
    std::array<uint8_t, 8> activeDuringRun{};
    ui::GenericConditionEditor* editor = nullptr;
    CountImmediateRuns([&](core::Program& p) {
        listEnabledDuringRun = editor->subRuleList()->isEnabled();
        for (int o = 0; o < 8; ++o) activeDuringRun[static_cast<size_t>(o)] = p.system.ConditionActive[static_cast<size_t>(24 + o)];
    });
    auto ed = Open(24, 2);
    editor = ed.get();
    EXPECT_EQ(ed->windowTitle(), "Vortice inverso:");
    EXPECT_EQ(ed->subRuleList()->text(2, 0), "Vortice partenza X");
    EXPECT_EQ(ed->grid()->text(0, 0), "Vortice PX");
    EXPECT_EQ(ed->grid()->text(1, 0), "Bracci");
    EXPECT_EQ(ed->topPicchetti()->title(), "Top Picchetti: Vortice Px");
    EXPECT_TRUE(ed->stopButton()->isVisibleTo(ed.get()));
    ed->clickCell(0, ed->columnOf(5));
    EXPECT_EQ(row(28)[5], cc::kAccepted);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(listEnabledDuringRun);
    EXPECT_TRUE(ed->subRuleList()->isEnabled());
    for (int o = 0; o < 8; ++o) {
        EXPECT_EQ(activeDuringRun[static_cast<size_t>(o)], o == 4 ? 1 : 0) << o;
        EXPECT_EQ(active(24 + o), 1) << o;
    }
    // The same level twice recounts twice.
    emit ed->levelBox(1, 3)->activated(2);
    emit ed->levelBox(1, 3)->activated(2);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(program.system.LinkTable[29][3], 2);
    ed->button(3)->click();
    EXPECT_EQ(row(28)[5], cc::kOff);
}

// "OK" and "Ann.Calcolo" while the expansion runs stop it: its part-way columns are not kept.
TEST_F(SecondGroup, AStoppedRunLeavesNoPartialColumns) {
    ui::GenericConditionEditor* editor = nullptr;
    CountImmediateRuns([&](core::Program& p) {
        p.system.SystemColumnCount = 50;
        p.system.ColumnsPresent = true;
        editor->stopButton()->click();  // the worker sees the stop at its next yield and returns
    });
    auto ed = Open(16);
    editor = ed.get();
    ed->show();
    ed->clickCell(0, ed->columnOf(2));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(program.system.SystemColumnCount, 0);
    EXPECT_FALSE(program.system.ColumnsPresent);
    EXPECT_TRUE(ed->isVisible());
    ed->button(1)->click();
    EXPECT_EQ(ed->result(), QDialog::Accepted);
    EXPECT_EQ(row(16)[2], cc::kAccepted);
}

// The statistics follow the measured slot: grid row, sub-rule and window.
TEST_F(SecondGroup, StatisticsFollowTheMeasuredSlot) {
    program.system.MatchCount = 13;
    WriteArchive("1111111111111", 4);
    auto ed = Open(53);
    ed->show();
    ed->button(2)->click();
    auto* stats = ed->statistics();
    auto* v = stats->perValueGrid();
    EXPECT_EQ(stats->caption(), "Consecutivi 4");
    EXPECT_EQ(v->text(11, 2), " 4");  // ten quadruples of equal signs: value 10, row 11
    ed->grid()->setCurrentCell(1, ed->columnOf(0));
    EXPECT_EQ(stats->caption(), "Consecutivi 4 - Consecutivi");
    EXPECT_EQ(v->text(11, 2), " 4");
    ed->selectSubRule(1);
    EXPECT_EQ(ed->measuredSlot(), 56);
    EXPECT_EQ(stats->caption(), "Consecutivi 3 - Consecutivi");
    EXPECT_EQ(v->text(12, 2), " 4");  // eleven triples
    emit ed->windowBox(1, 0)->activated(4);  // " n": starts 1, 4, 7, 10
    EXPECT_EQ(v->text(5, 2), " 4");
    EXPECT_EQ(v->text(12, 2), " 0");
    ed->button(3)->click();
}

// Fourteen matches: the value 14 has its level box and its row of statistics.
TEST_F(SecondGroup, FourteenMatchesGiveTheValueFourteenItsBoxAndRow) {
    program.system.MatchCount = 14;
    auto ed = Open(8);
    ed->show();
    QComboBox* box = ed->levelBox(0, 14);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisibleTo(ed.get()));
    emit box->activated(3);
    EXPECT_EQ(row(8)[14], cc::kRecovery);
    EXPECT_EQ(program.system.LinkTable[8][14], 3);
    ed->button(2)->click();
    auto* v = ed->statistics()->perValueGrid();
    EXPECT_EQ(v->rowCount(), 16);
    EXPECT_EQ(v->text(15, 1), "14");
    EXPECT_EQ(ed->statistics()->perYearGrid()->columnCount(), 16);
    ed->button(1)->click();
    EXPECT_TRUE(boxes.empty());  // the level was given: nothing to ask
    EXPECT_EQ(ed->result(), QDialog::Accepted);
}

}  // namespace

namespace {
// Each window keeps its own width; the statistics raise it to its own height.
TEST_F(SecondGroup, WindowSizes) {
    struct Case {
        int slot;
        int width, withStatistics;
    };
    for (const Case& k : {Case{38, 13440, 8910}, Case{8, 13635, 9420}, Case{16, 13635, 9360}}) {
        auto ed = Open(k.slot);
        ed->show();
        EXPECT_EQ(ed->width(), ui::Px(k.width)) << k.slot;
        ed->button(2)->click();
        EXPECT_GE(ed->height(), ui::Px(k.withStatistics)) << k.slot;
        ed->button(3)->click();
    }
}
}  // namespace

namespace {
// A click on a recovery cell accepts it and drops its level, with one recount of the final state.
TEST_F(SecondGroup, ClickOnARecoveryCellRecountsOnce) {
    row(39)[4] = cc::kRecovery;
    program.system.LinkTable[39][4] = 3;
    std::vector<int> seen;
    CountImmediateRuns([&](core::Program& p) { seen.push_back(p.system.ConditionTable[39][4]); });
    auto ed = Open(38, 1);
    EXPECT_EQ(ed->levelBox(0, 4)->currentIndex(), 3);
    ed->clickCell(0, ed->columnOf(4));
    EXPECT_EQ(seen, std::vector<int>{cc::kAccepted});
    EXPECT_EQ(program.system.LinkTable[39][4], 0);
    EXPECT_EQ(ed->levelBox(0, 4)->currentIndex(), 0);
    ed->button(3)->click();
    EXPECT_EQ(program.system.LinkTable[39][4], 3);
}

// The column-count estimate shows its end in the vortex editor's own bar.
TEST_F(SecondGroup, ForecastModeShowsTheEstimateInTheEditor) {
    program.settings.ImmediateCalculation = 1;
    program.settings.RecalcMode = 2;
    program.flags.ForecastComplete = 1;
    program.engine.Workers.ColumnForecast = [&p = program]() {
        p.flags.StopCalculation = 0;
        p.engine.ForecastColumnCount = 5;
        core::CalcoloPrevisione::ShowForecastProgress(p.engine, p.flags);
    };
    auto ed = Open(16, 3);
    ed->clickCell(1, ed->columnOf(2));
    EXPECT_EQ(row(23)[2], cc::kAccepted);
    EXPECT_EQ(ed->progressBar()->width(), ui::Px(2400));
    EXPECT_EQ(ed->countLabel()->text(), "Previsione 5");
    ed->button(1)->click();
    EXPECT_EQ(ed->result(), QDialog::Accepted);
}
}  // namespace

namespace {
// A new window of matches measures the system's columns again, also without a recount.
TEST_F(SecondGroup, SystemDistributionFollowsTheWindow) {
    program.system.MatchCount = 13;
    program.system.SystemColumnCount = 2;
    program.system.SystemColumns.Redim(13, 2);
    for (int m = 1; m <= 13; ++m) {
        program.system.SystemColumns.Set(m, 1, 1);
        program.system.SystemColumns.Set(m, 2, m <= 6 ? 1 : 2);
    }
    auto ed = Open(8);
    auto* v = ed->statistics()->perValueGrid();
    ASSERT_TRUE(ed->statistics()->isVisibleTo(ed.get()));  // a system in hand opens the panel
    EXPECT_EQ(v->text(14, 0), " 1");  // thirteen 1 signs
    EXPECT_EQ(v->text(7, 0), " 1");   // six
    emit ed->windowBox(0, 1)->activated(6);  // "Da" 7
    EXPECT_EQ(v->text(14, 0), " 0");
    EXPECT_EQ(v->text(8, 0), " 1");
    EXPECT_EQ(v->text(1, 0), " 1");
    ed->button(3)->click();
}
}  // namespace
