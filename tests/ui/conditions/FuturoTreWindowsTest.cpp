// The Condizione Futuro window opened from the conditions list and driven as a user would: sections,
// selections, presets, orderings, the state files and the outside ordering.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "../app/ShellFixture.h"
#include "core/conditions/ConditionKinds.h"
#include "core/conditions/FuturoTre.h"
#include "core/conditions/GenericEditor.h"
#include "core/engine/Runner.h"
#include "core/system/CaricaSistema.h"
#include "ui/common/Grid.h"
#include "ui/conditions/CondizioniInGioco.h"
#include "ui/conditions/FuturoImport.h"
#include "ui/conditions/FuturoTre.h"
#include "ui/conditions/ProgressFrame.h"

namespace cc = core::conditions;
namespace ct = core::FuturoTre;

namespace {

// Drives the Condizione Futuro window against one in-memory system and the files in the program
// folder. Each test prepares that system, works the window's controls, closes it with button 1
// (OK) or button 0 (Annulla), then reads the system back. Limits hold positions, the match flags
// turn a position into a match, the cells mark the chosen columns, and the lists are what those
// choices produce. SetUp must run first, since the percentages it writes decide the order of the
// combinations.
class FuturoTreWindows : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        core::CaricaSistema::ResetSystem(program.system);
        program.system.MatchCount = 14;
        // Position p starts out holding match p, so a later 14 in slot 1 can only come from a
        // reordering.
        for (int p = 1; p <= 14; ++p) program.system.FuturoTreMatchFlags[static_cast<std::size_t>(p)] = static_cast<uint8_t>(p);
        // The technical picchetto: match m likes "1" a little more the lower its number.
        std::filesystem::create_directories(program.ProgramFolder / "Picchetto");
        std::ofstream f(program.ProgramFolder / "Picchetto" / "picchetto.qmg", std::ios::binary);
        // Each line adds up to 100: match 1 gets 69, 20, 11 and match 14 gets 56, 20, 24.
        for (int m = 1; m <= 14; ++m) f << " " << 70 - m << "  20  " << 10 + m << " \r\n";
    }
    // Opening the editor blocks in a modal loop, so the callback is queued beforehand and runs
    // inside that loop. A callback that leaves the window open gets button 0 pressed for it;
    // without that click the loop would not end. A failed ASSERT in here leaves only the lambda,
    // not the test.
    void OpenFromList(std::function<void(ui::FuturoTre&)> inside) {
        QTimer::singleShot(0, [this, inside] {
            auto* w = qobject_cast<ui::FuturoTre*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            title = w->windowTitle();
            inside(*w);
            if (w->isVisible()) w->button(0)->click();
        });
        ui::CondizioniInGioco list(program);
        list.grid()->setCurrent(14, 0);
        list.OpenConditionEditor();
    }
    QString title;
};

TEST_F(FuturoTreWindows, SectionsSelectionsAndOkBuildTheLists) {
    auto& s = program.system;
    OpenFromList([&](ui::FuturoTre& w) {
        EXPECT_TRUE(w.activation()->isChecked());  // nothing selected: switched on
        EXPECT_EQ(s.ConditionActive[125], 1);
        EXPECT_TRUE(w.picchettoBox(1)->isChecked());
        EXPECT_EQ(w.averaged()[1], (std::array<int32_t, 3>{69, 20, 11}));
        // Three positions with three signs each give the 27 combinations checked below, one per
        // grid column and one position per row.
        for (int p : {1, 2, 3}) w.positionBox(p)->click();
        ui::Grid& g = *w.sectionGrid(1);
        ASSERT_EQ(w.combinations(1).Combinations(), 27);
        EXPECT_EQ(g.text(1, 1), "1");
        EXPECT_EQ(g.text(3, 27), "2");
        EXPECT_EQ(g.text(1, 28), "");
        EXPECT_TRUE(g.text(1, 0).startsWith("1   "));
        // A drag from column 1 to 3 selects three columns; the corner adds them up.
        w.pressColumn(1, 1, 1);
        // The release lands on row 2 while the press was on row 1: only the columns count, so 1 to
        // 3 are taken whole.
        w.releaseColumn(1, 2, 3);
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(g.backColour(1, c), cc::kCellAccepted) << c;
        EXPECT_TRUE(g.text(0, 0).startsWith("Sez. N° 1       %= ")) << g.text(0, 0).toStdString();
        // Section 2 by the match list; a sixth member is refused.
        w.sectionOption(2)->click();
        // List rows count from 0, so position 4 sits on row 3.
        for (int row : {4, 5, 6, 7}) w.matchList()->cellClickedAt(row - 1, 1);
        w.matchList()->setCurrent(7, 1);  // a key released on the list flips the row's position too
        QTest::keyClick(w.matchList(), Qt::Key_Space);
        EXPECT_TRUE(w.positionBox(8)->isChecked());
        w.positionBox(9)->click();
        EXPECT_FALSE(w.positionBox(9)->isChecked());
        // Slot 0 is the number of members and the positions follow, which leaves room for five at
        // most.
        EXPECT_EQ(s.FuturoTreLimits[2], (std::array<int32_t, 6>{5, 4, 5, 6, 7, 8}));
        // Five members give 3^5 = 243 columns, so this is the last and least likely one.
        w.sectionGrid(2)->setCurrent(1, 243);
        w.typeSpace(2);
        EXPECT_EQ(s.FuturoTreCells[2][243], 1);
        w.button(1)->click();
    });
    EXPECT_EQ(title, "Condizione Futuro:");
    EXPECT_TRUE(std::filesystem::exists(program.ProgramFolder / "Picchetto" / "terpic.ter"));
    // Slot 0 of a list is not a selection, so three chosen columns make a size of 4.
    ASSERT_EQ(s.FuturoTreLists[1].size(), 4u);
    EXPECT_EQ(s.FuturoTreLists[1][1][1], 111);  // the likeliest combination first
    ASSERT_EQ(s.FuturoTreLists[2].size(), 2u);
    EXPECT_EQ(s.FuturoTreLists[2][1][0], 243);
    // An entry holds the column number, then its signs as decimal digits. Sign "2" is written as
    // 4, so five of them read 44444.
    EXPECT_EQ(s.FuturoTreLists[2][1][1], 44444);
    EXPECT_EQ(s.FuturoTreOptions[1], 1);
    EXPECT_EQ(s.ConditionActive[125], 1);
    EXPECT_TRUE(s.SystemModified);
}

TEST_F(FuturoTreWindows, PresetsAndOrderingsAndAnnullaPutsBackWhatItFound) {
    auto& s = program.system;
    // One member, position 5, gives a section of three columns, of which the second is already
    // selected when the window opens.
    s.FuturoTreLimits[1] = {1, 5, 0, 0, 0, 0};
    s.FuturoTreCells[1][2] = 1;
    s.ConditionActive[125] = 1;
    OpenFromList([&](ui::FuturoTre& w) {
        EXPECT_TRUE(w.positionBox(5)->isChecked());
        EXPECT_EQ(w.sectionGrid(1)->backColour(1, 2), cc::kCellAccepted);
        w.presetList()->setCurrentIndex(1);
        // Setting the index from code does not emit activated, so the user's choice has to be
        // signalled by hand.
        emit w.presetList()->activated(1);  // "3344"
        // The preset's digits are section sizes: 3 + 3 + 4 + 4 = 14, so section 4 takes positions
        // 11 to 14 and section 5 stays empty.
        EXPECT_EQ(s.FuturoTreLimits[4], (std::array<int32_t, 6>{4, 11, 12, 13, 14, 0}));
        EXPECT_EQ(s.FuturoTreLimits[5][1], 0);
        w.orderingOption(2)->click();  // "meno Quotate": match 14 is the least favoured
        EXPECT_EQ(s.FuturoTreMatchFlags[1], 14);
        // The first row now shows match 14, whose percentage for "1" is 70 - 14 = 56.
        EXPECT_EQ(w.matchList()->text(0, 3), "56");
        EXPECT_EQ(w.combinations(1).Matches[1], 14);  // the preset laid again over the new ordering
        // The limit still says position 1; only the match standing at that position has changed.
        EXPECT_EQ(s.FuturoTreLimits[1][1], 1);
    });
    // The callback pressed no closing button, so OpenFromList closed the window with Annulla.
    EXPECT_EQ(s.FuturoTreLimits[1], (std::array<int32_t, 6>{1, 5, 0, 0, 0, 0}));
    EXPECT_EQ(s.FuturoTreLimits[4][1], 0);
    EXPECT_EQ(s.FuturoTreMatchFlags[1], 1);
    EXPECT_EQ(s.FuturoTreCells[1][2], 1);
    // The lists follow the restored state, not the abandoned one.
    ASSERT_EQ(s.FuturoTreLists[1].size(), 2u);
    EXPECT_EQ(s.FuturoTreLists[1][1][0], 2);
    EXPECT_EQ(s.FuturoTreLists[4].size(), 1u);
}

TEST_F(FuturoTreWindows, OkWithNothingSelectedParksTheDependentKinds) {
    auto& s = program.system;
    s.ConditionActive[127] = 1;
    s.ConditionActive[129] = 1;
    OpenFromList([&](ui::FuturoTre& w) {
        EXPECT_TRUE(w.presetList()->isEnabled());
        w.button(1)->click();
    });
    EXPECT_EQ(s.ConditionActive[125], 0);
    EXPECT_EQ(s.ConditionActive[127], 0);
    EXPECT_EQ(s.ConditionActive[129], 0);
    // Switching the dependent kinds off must not lose them: their former state goes to this file,
    // where the first and third values are the 1s of kinds 127 and 129. Binary mode keeps the
    // carriage return in the compared line.
    std::ifstream f(program.ProgramFolder / "Picchetto" / "terpicf.ter", std::ios::binary);
    std::string first;
    std::getline(f, first);
    EXPECT_EQ(first, " 1  0  1  0 \r");
    // Next opening with a selection and the kind off: the parked activations come back.
    s.FuturoTreCells[3][1] = 1;
    // This opening ends with Annulla, yet the activations brought back from the file stay on.
    OpenFromList([&](ui::FuturoTre& w) { EXPECT_FALSE(w.activation()->isChecked()); });
    EXPECT_EQ(s.ConditionActive[127], 1);
    EXPECT_EQ(s.ConditionActive[129], 1);
}

TEST_F(FuturoTreWindows, ThirteenMatchesOfferNoPresetNorImport) {
    program.system.MatchCount = 13;
    // The preset shown at opening is read from this slot, even while the list is disabled.
    program.system.FuturoTreLimits[0][2] = 4;
    std::filesystem::create_directories(program.ProgramFolder / "Picchetto13");
    ui::FuturoTre w(program);
    ASSERT_TRUE(w.loaded());
    EXPECT_FALSE(w.presetList()->isEnabled());
    EXPECT_EQ(w.presetList()->currentIndex(), 4);
    // The window is never shown, so isVisible would be false for every button; isVisibleTo tells
    // whether this one was hidden itself.
    EXPECT_FALSE(w.button(2)->isVisibleTo(&w));
    EXPECT_FALSE(w.positionBox(14)->isEnabled());
    w.button(0)->click();
}

TEST_F(FuturoTreWindows, ImmediateExpansionAndAnnullaDiscardsItsColumns) {
    program.settings.ImmediateCalculation = 1;
    program.settings.RecalcMode = 1;
    program.flags.ForecastComplete = 1;
    int runs = 0;
    std::size_t listed = 0;
    // Replaces the real expansion with a counter that notes the list size at the moment of the run
    // and leaves 3 columns for Annulla to discard.
    program.engine.Workers.Expansion = [&, &p = program]() {
        ++runs;
        listed = p.system.FuturoTreLists[1].size();
        p.system.SystemColumnCount = 3;
        p.flags.StopCalculation = 0;
    };
    {
        ui::FuturoTre w(program);
        EXPECT_EQ(runs, 0);
        w.positionBox(1)->click();
        EXPECT_EQ(runs, 1);
        w.pressColumn(1, 1, 2);
        w.releaseColumn(1, 1, 2);
        // Press and release together cost one run, not two.
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(listed, 2u);  // the run tests the grids as they are
        w.button(0)->click();
    }
    EXPECT_EQ(program.system.SystemColumnCount, 0);
    EXPECT_EQ(program.system.FuturoTreCells[1][2], 0);
}

TEST_F(FuturoTreWindows, OutsideOrderingImport) {
    program.settings.SavedFilesFolder = (program.ProgramFolder / "vc").string();
    std::filesystem::create_directories(program.ProgramFolder / "vc");
    {
        std::ofstream f(program.ProgramFolder / "vc" / "OrdTTTC_TT_0012.qmr", std::ios::binary);
        f << "Vrelcampionato\r\nConcorso n. 0012 del 01-02-2026\r\n";
        // The matches in reverse, written as three sections of three and a last one of five, which
        // is what selects preset "3335".
        const int order[14] = {14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
        int i = 0;
        for (int s = 0; s < 3; ++s) {
            f << "--\r\n";
            for (int k = 0; k < 3; ++k) f << order[i++] << " squadra\r\n";
            f << "--\r\n";
        }
        f << "--\r\n";
        for (int k = 0; k < 5; ++k) f << order[i++] << "\r\n";
    }
    ui::FuturoTre w(program);
    // Replacing this callback answers the choice without opening a dialog; "22" leads to the file
    // written above.
    w.chooseOutsideOrdering = [](QWidget*) { return std::string("22"); };
    answers = {1};  // "Sì" to the question with the contest
    w.importOutsideOrdering();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 101);
    EXPECT_TRUE(boxes[0].lines[3].endsWith("N°0012 del 01-02-"));
    EXPECT_TRUE(w.orderingOption(3)->isChecked());
    EXPECT_EQ(program.system.FuturoTreMatchFlags[1], 14);
    EXPECT_EQ(w.presetList()->currentIndex(), 2);  // "3335"
    EXPECT_EQ(program.system.FuturoTreLimits[4], (std::array<int32_t, 6>{5, 10, 11, 12, 13, 14}));
    // Section 4 begins at position 10, and the tenth match in the file is 5.
    EXPECT_EQ(w.combinations(4).Matches[1], 5);
    // A file that names a match twice is refused with a message, and nothing changes.
    {
        std::ofstream f(program.ProgramFolder / "vc" / "SezTTTC_TT_0013.qmr", std::ios::binary);
        f << "Concorso n. 0013 del 08-02-2026\r\n";
        // Matches 1, 2 and 3 are repeated in all three sections.
        for (int s = 0; s < 3; ++s) f << "--\r\n1\r\n2\r\n3\r\n--\r\n";
        f << "--\r\n10\r\n11\r\n12\r\n13\r\n14\r\n";
    }
    w.chooseOutsideOrdering = [](QWidget*) { return std::string("00"); };
    // One answer is for the contest question and one for the refusal, so the boxes grow from 1 to
    // 3 and the refusal is the last.
    answers = {1, 1};
    w.importOutsideOrdering();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].style, 113);
    // Still the 14 of the first import, so the refused file left the ordering alone.
    EXPECT_EQ(program.system.FuturoTreMatchFlags[1], 14);
    // No file of the chosen kind: the folder window opens instead.
    bool folderAsked = false;
    // Neither of the two files written so far answers to this code.
    w.chooseOutsideOrdering = [](QWidget*) { return std::string("11"); };
    w.openOutsideFolder = [&](QWidget*) { folderAsked = true; };
    w.importOutsideOrdering();
    EXPECT_TRUE(folderAsked);
    w.button(0)->click();
}

// Each block builds a new chooser, so no option carries over: option 2 confirmed gives "22", and
// OK with no option clicked gives "00".
TEST_F(FuturoTreWindows, ChooserAnswersItsCodeOnlyOnOk) {
    {
        ui::ColonneFil3 chooser(program);
        chooser.option(2)->click();
        chooser.button(1)->click();
        EXPECT_EQ(program.system.DialogExchange, "22");
    }
    {
        ui::ColonneFil3 chooser(program);
        chooser.option(3)->click();
        chooser.close();
        EXPECT_EQ(program.system.DialogExchange, "");
    }
    {
        ui::ColonneFil3 chooser(program);
        chooser.button(1)->click();
        EXPECT_EQ(program.system.DialogExchange, "00");
    }
}

}  // namespace
