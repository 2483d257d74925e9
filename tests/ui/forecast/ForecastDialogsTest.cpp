/*
 * Drives the forecast dialogs the way a user would, setting boxes and pressing buttons, then
 * checks the shared program state, the files written and what the grids show. Each test builds its
 * windows over one `program` object from the fixture, so a value stored by one window is what the
 * next one reads. Picchetto data enters either directly in memory or through a twenty-row file
 * written before the window is constructed, since windows read their data while being built.
 * Message boxes and modal windows are answered through the fixture's queues: `answers` and
 * `dialogs` are filled before the call that opens the window, while `boxes` and `shown` are read
 * afterwards.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "../common/StatedSizeChecks.h"
#include "ForecastFixture.h"
#include "core/program/Program.h"
#include "ui/common/Grid.h"
#include "ui/common/Twips.h"
#include "ui/forecast/ColonneFil2.h"
#include "ui/forecast/InsePiccVrelcampionato.h"
#include "ui/forecast/InserisciSquPic.h"
#include "ui/forecast/Pronostico.h"
#include "ui/forecast/Pronostico2.h"
#include "ui/forecast/Pronostico3.h"
#include "ui/forecast/PronosticoFreq.h"
#include "ui/forecast/SommaPicchetto.h"
#include "ui/forecast/Statist26.h"

using core::ForecastCode;
namespace pf = core::PicchettoFile;

namespace {

// Adds two builders of test data to the shared fixture: one fills the picchetto in memory, the
// other makes a complete twenty-row record to be written to disk.
class ForecastDialogs : public test::ForecastFixture {
protected:
    // Fills the first rows of the picchetto in memory and leaves the rest as they were. Call it
    // before constructing the window under test, and give as many rows as the match count: with
    // three matches, three rows named HOME1 to HOME3. There is no bound check against the size of
    // the picchetto arrays.
    void SetPicchetto(std::initializer_list<pf::Row> rows) {
        int m = 0;
        for (const auto& r : rows) {
            for (int s = 0; s < 3; ++s) program.picchetto.PicchettoValues[m][s] = r[s];
            program.picchetto.HomeTeams[m] = pf::FitName("HOME" + std::to_string(m + 1));
            ++m;
        }
    }
    // Gives every row the same three percentages but its own names, so a row that ends up in the
    // wrong place shows by its number: index 10 holds Home11 and Away11. Contest 7 and this date
    // lead to the file name P007-12-03-2005 that the tests look for.
    pf::Record Twenty(pf::Row fill) {
        pf::Record r(20);
        for (int i = 0; i < 20; ++i) {
            r.Values[i] = fill;
            r.Home[i] = pf::FitName("Home" + std::to_string(i + 1));
            r.Away[i] = pf::FitName("Away" + std::to_string(i + 1));
        }
        r.Contest = 7;
        r.Date = "12-03-2005";
        return r;
    }
};

// With N = 3 matches the window offers 2N = 6 forecasts, in grid columns 2 to 7, from the widest
// (2 x 3 x 3 = 18 columns) down to the single column. Row 19 holds the number of columns of each.
TEST_F(ForecastDialogs, Statist26LadderIsAppliedToTheForecastWindow) {
    ui::Pronostico forecast(program);
    forecast.SetMatchCountText(3);
    SetPicchetto({{60, 25, 15}, {40, 35, 25}, {45, 30, 25}});
    ui::Statist26 form(program, &forecast);
    EXPECT_EQ(form.TableMode, 1);
    auto* g = form.MSFlSistPicch;
    EXPECT_EQ(g->text(1, 2), "1x  ");
    EXPECT_EQ(g->text(2, 2), "1x2");
    EXPECT_EQ(g->text(19, 2), "18");
    EXPECT_EQ(g->text(19, 7), "1");
    EXPECT_EQ(g->text(1, 8), "");  // beyond 2N the columns stay empty
    // Forecast 3: "1" "1x" "1x2", applied while a column system was being re-worked.
    program.systemRun.ExpandFromColumnFile = 1;
    // Sets up the title of a re-working in progress, so the later check can tell that applying a
    // forecast brought the normal title back.
    forecast.Frame2[1]->setTitle("Ricalcolo:");
    // Forecast k stands in grid column k + 1, so column 4 is forecast 3. The click handler is
    // called directly because setting the current cell alone is not a click.
    g->setCurrent(1, 4);
    form.MSFlSistPicch_Click();
    ASSERT_TRUE(form.CommAdatta->isEnabled());
    form.CommAdatta->click();
    EXPECT_EQ(program.systemRun.ExpandFromColumnFile, 0);
    EXPECT_EQ(forecast.Frame2[1]->title(), "Pronostico:");
    EXPECT_EQ(program.system.Forecast[0], ForecastCode::One);
    EXPECT_EQ(program.system.Forecast[1], ForecastCode::OneDraw);
    EXPECT_EQ(program.system.Forecast[2], ForecastCode::Triple);
    EXPECT_EQ(program.engine.PendingName, "Ok");
    // The count is the product of the signs of each match, 1 x 2 x 3 = 6, padded on the left to
    // two characters.
    EXPECT_EQ(forecast.Labba[1]->text(), " 6");
    // Rows are matches and columns are the signs 1, X and 2, counted from 0. Match 1 is played "1"
    // only, so its X cell has no colour, while match 2 is "1x" and its X cell is marked.
    EXPECT_EQ(forecast.MSFlPicchetto->backColour(0, 1), 0);
    EXPECT_EQ(forecast.MSFlPicchetto->backColour(1, 1), 65280);
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

// Both cases must leave the three codes alone yet finish like a normal application, with "Ok"
// pending and the window accepted. They differ only in the colours of the forecast window's grid.
TEST_F(ForecastDialogs, Statist26ApplyingAnEmptyOrTeamColumnKeepsTheCodesAndStillReportsOk) {
    ui::Pronostico forecast(program);
    forecast.SetMatchCountText(3);
    SetPicchetto({{60, 25, 15}, {40, 35, 25}, {45, 30, 25}});
    program.system.Forecast[0] = ForecastCode::OneTwo;
    program.system.Forecast[1] = ForecastCode::One;
    program.system.Forecast[2] = ForecastCode::Triple;
    struct Case { const char* name; int column; int colourOfMatch1; };
    // Past the sixth forecast every match loses its colours; a team column applies nothing at all.
    const Case cases[] = {{"empty forecast column", 9, 0}, {"team column", 1, 65280}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Colours the cell again before each case, because the first case clears it and the second
        // needs a colour that can be seen to survive. The pending name is emptied for the same
        // reason: an "Ok" left from the first round would hide a missing one in the second.
        forecast.MSFlPicchetto->setBackColour(0, 0, 65280);
        program.engine.PendingName.clear();
        ui::Statist26 form(program, &forecast);
        form.MSFlSistPicch->setCurrent(1, c.column);
        form.MSFlSistPicch_Click();
        form.CommAdatta->click();
        EXPECT_EQ(program.system.Forecast[0], ForecastCode::OneTwo);
        EXPECT_EQ(program.system.Forecast[2], ForecastCode::Triple);
        EXPECT_EQ(forecast.MSFlPicchetto->backColour(0, 0), c.colourOfMatch1);
        EXPECT_EQ(program.engine.PendingName, "Ok");
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    EXPECT_EQ(forecast.Labba[1]->text(), " 6");  // recounted from the unchanged codes: 2 x 1 x 3
}

TEST_F(ForecastDialogs, Statist26ShowsTheSixForecastsOfTheWorkedExampleAndCaseD4) {
    ui::Pronostico forecast(program);
    forecast.SetMatchCountText(3);
    SetPicchetto({{60, 25, 15}, {40, 35, 25}, {45, 30, 25}});
    ui::Statist26 form(program, &forecast);
    struct Ladder { const char* signs[3]; const char* columns; };
    // Each step drops one sign from one match, so the product falls from 2 x 3 x 3 = 18 to 1 x 3 x
    // 3 = 9, then 1 x 2 x 3 = 6, 1 x 2 x 2 = 4, 1 x 2 x 1 = 2 and 1.
    const Ladder ladder[] = {
        {{"1x", "1x2", "1x2"}, "18"}, {{"1", "1x2", "1x2"}, "9"}, {{"1", "1x", "1x2"}, "6"},
        {{"1", "1x", "1x"}, "4"},     {{"1", "1x", "1"}, "2"},    {{"1", "1", "1"}, "1"},
    };
    // Rebuilds the padding of the grid cells: a single sign gets four blanks, a double gets two
    // and a triple none, so "1x" is compared as "1x  ".
    auto shown = [](QString t) { return t.size() == 3 ? t : t + QString(t.size() == 2 ? 2 : 4, ' '); };
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        const auto& f = ladder[k - 1];
        for (int m = 1; m <= 3; ++m) EXPECT_EQ(form.MSFlSistPicch->text(m, k + 1), shown(f.signs[m - 1]));
        EXPECT_EQ(form.MSFlSistPicch->text(19, k + 1), f.columns);
    }
    // Page 3 over the same picchetto: 60/25/15 is A2, 40/35/25 is C3, 45/30/25 with 3 matches is D4.
    // The base signs come from the first of each three values of the rank file.
    {
        const auto ter = program.PathOf(program.forecast.DataFolder + "ter.ter");
        std::filesystem::create_directories(ter.parent_path());
        // Nine rank values, three for each match. Only 2, 4 and 7 matter here, the first of each
        // group, and they must appear in column 2 as "x", "2" and an empty cell. The file has to
        // exist before page 3 is opened.
        std::ofstream(ter, std::ios::binary) << " 2 \r\n 1 \r\n 4 \r\n 4 \r\n 1 \r\n 2 \r\n 7 \r\n 1 \r\n 2 \r\n";
    }
    // Each press of this button moves one page on, from 1 to 2 and then to 3.
    form.Comman->click();
    form.Comman->click();
    ASSERT_EQ(form.TableMode, 3);
    struct Generated { int match; const char* base; const char* variante; const char* sorprese; const char* superSorprese; };
    // One line per match, in the order of grid columns 3 to 6. Taken together, the columns of a
    // match hold each sign once: match 1 has "1", "x" and "2" in three different columns, match 2
    // has "1x" and "2". A "--" marks a column that leaves the match out.
    const Generated generated[] = {{1, "1", "--", "x", "2"}, {2, "1x", "2", "--", "--"}, {3, "1", "--", "x2", "--"}};
    const char* baseSigns[] = {"x", "2", ""};
    for (const auto& g : generated) {
        SCOPED_TRACE(g.match);
        EXPECT_EQ(form.MSFlSistPicch->text(g.match, 2), baseSigns[g.match - 1]);
        EXPECT_EQ(form.MSFlSistPicch->text(g.match, 3), g.base);
        EXPECT_EQ(form.MSFlSistPicch->text(g.match, 4), g.variante);
        EXPECT_EQ(form.MSFlSistPicch->text(g.match, 5), g.sorprese);
        EXPECT_EQ(form.MSFlSistPicch->text(g.match, 6), g.superSorprese);
    }
}

// Nearly equal percentages in all fourteen matches make the widest forecast a triple everywhere,
// which gives the longest number this grid must show: 3^14 = 4782969, seven digits.
TEST_F(ForecastDialogs, Statist26CountsOfFourteenMatchesReadInFull) {
    ui::Pronostico forecast(program);
    forecast.SetMatchCountText(14);
    SetPicchetto({{34, 33, 33}, {34, 33, 33}, {34, 33, 33}, {34, 33, 33}, {34, 33, 33}, {34, 33, 33}, {34, 33, 33},
                  {34, 33, 33}, {34, 33, 33}, {34, 33, 33}, {34, 33, 33}, {34, 33, 33}, {34, 33, 33}, {34, 33, 33}});
    ui::Statist26 form(program, &forecast);
    const ui::Grid& g = *form.MSFlSistPicch;
    EXPECT_EQ(g.text(19, 2).size(), 7) << g.text(19, 2).toStdString();  // 3^14 columns and over a million
    for (int c = 2; c < g.columnCount(); ++c) {
        EXPECT_GE(g.columnWidth(c), ui::Px(800)) << c;
        // Rows 16 to 19 are measured with 6 extra pixels for the cell margins, so a number that
        // fits only without its margins counts as cut off.
        for (int r = 16; r <= 19; ++r)
            EXPECT_LE(g.fontMetrics().horizontalAdvance(g.text(r, c)) + 6, g.columnWidth(c)) << g.text(r, c).toStdString();
    }
}

// Goes through pages 2 and 3 of one window in order, because the page button only moves forward
// here and the filter columns added at the end need page 3.
TEST_F(ForecastDialogs, Statist26CoverageAndGeneratedPages) {
    ui::Pronostico forecast(program);
    forecast.SetMatchCountText(3);
    SetPicchetto({{70, 20, 10}, {40, 36, 24}, {35, 33, 32}});
    ui::Statist26 form(program, &forecast);
    using Lines = ui::Grid::GridLines;
    EXPECT_EQ(form.MSFlSistPicch->gridLines(), Lines::Flat);
    form.Comman->click();
    EXPECT_EQ(form.TableMode, 2);
    EXPECT_EQ(form.MSFlSistPicch->gridLines(), Lines::Inset);
    // An inset cell has a light top-left edge where a flat one shows its own background.
    {
        ui::Grid& g = *form.MSFlSistPicch;
        form.show();
        QApplication::processEvents();
        // Scrolls to the first row and column, so that cell (2, 2) is in the viewport when its
        // position is taken and the picture is grabbed.
        g.scrollToTop();
        g.horizontalScrollBar()->setValue(0);
        // A dark background makes the test decisive: a white pixel can then only come from the
        // drawn edge. The sample is the cell's leftmost pixel at half its height, away from the
        // corners where two edges meet.
        g.setBackColour(2, 2, 0x000080);
        const QPoint corner(g.columnViewportPosition(2), g.rowViewportPosition(2) + g.rowHeight(2) / 2);
        EXPECT_EQ(g.viewport()->grab().toImage().pixelColor(corner), QColor(Qt::white));
        // Switches to flat lines to show that the same pixel loses its white, then restores the
        // inset lines that the check on page 3 expects.
        g.setGridLines(Lines::Flat);
        EXPECT_NE(g.viewport()->grab().toImage().pixelColor(corner), QColor(Qt::white));
        g.setGridLines(Lines::Inset);
    }
    // A child widget is reported visible only while its window is shown, so the second half lets
    // the check pass when the window is not on screen.
    EXPECT_TRUE(form.MSFSist->isVisible() || !form.isVisible());
    // Row 70 stands for 70 per cent coverage. Match 1 reaches it with 70 alone, match 2 needs 40 +
    // 36 = 76, and match 3 gets only 35 + 33 = 68 from two signs and so becomes a triple. That
    // makes 1 x 2 x 3 = 6 columns in row 15.
    form.MSFSist->setCurrent(70, 0);
    form.MSFSist_SelChange();
    EXPECT_EQ(form.MSFlSistPicch->text(1, 2), "1");
    EXPECT_EQ(form.MSFlSistPicch->text(2, 2), "1x");
    EXPECT_EQ(form.MSFlSistPicch->text(3, 2), "1x2");
    EXPECT_EQ(form.MSFlSistPicch->text(15, 2), " 6");
    EXPECT_TRUE(form.Label1->text().startsWith("La Percentuale media coperta e del  "));

    form.Comman->click();
    EXPECT_EQ(form.TableMode, 3);
    EXPECT_EQ(form.MSFlSistPicch->gridLines(), Lines::Inset);
    EXPECT_EQ(form.Comman->text(), "Genera Sistemi");
    EXPECT_EQ(form.MSFlSistPicch->text(1, 5), "x");   // A2: Sorprese "x"
    EXPECT_EQ(form.MSFlSistPicch->text(2, 3), "1x");  // C2: Base "1x"
    EXPECT_EQ(form.MSFlSistPicch->text(3, 3), "1x2"); // B
    EXPECT_EQ(form.MSFlSistPicch->text(3, 4), "--");
    // Each caption reads in full within its tall header cell.
    for (int c = 2; c < 7; ++c) {
        // Measures the caption wrapped inside the column width less its margins. The 1000 is just
        // a height large enough not to limit the wrapping; the real limit is the header row's
        // height, checked below.
        const QString caption = form.MSFlSistPicch->text(0, c);
        const QRect room(0, 0, form.MSFlSistPicch->columnWidth(c) - 6, 1000);  // the cell margins
        const QRect needed = form.MSFlSistPicch->fontMetrics().boundingRect(room, Qt::TextWordWrap, caption);
        EXPECT_TRUE(form.MSFlSistPicch->wordWrap()) << c;
        EXPECT_LE(needed.width(), room.width()) << caption.toStdString();
        EXPECT_LE(needed.height(), form.MSFlSistPicch->rowHeight(0)) << caption.toStdString();
    }
    form.MSFlSistPicch->setCurrent(1, 5);
    form.MSFlSistPicch_Click();
    form.CommAdatta->click();
    // A reference and not a copy, so the checks after the second press see the new filter column
    // as well.
    const auto& s = program.system;
    // Filter columns and their matches are counted from 1: [1][1] is the first filter column at
    // match 1. The accepted points are counted from 0, so slots 0 and 1 set and slot 2 clear
    // accept zero or one right sign.
    ASSERT_EQ(s.FilterColumnCount, 1);
    EXPECT_EQ(s.FilterColumns[1][1], 2);  // "x"
    EXPECT_EQ(s.FilterColumns[1][3], 0);  // "--": the match is not used
    EXPECT_EQ(s.FilterColumnPointsAccepted[1][0], 1);  // Sorprese 20 + 32: k 0, range 0 to 1
    EXPECT_EQ(s.FilterColumnPointsAccepted[1][1], 1);
    EXPECT_EQ(s.FilterColumnPointsAccepted[1][2], 0);
    EXPECT_EQ(s.ConditionActive[100], 1);
    EXPECT_EQ(program.engine.PendingName, "Ok");
    form.CommAdatta->click();  // the same column twice gives two filter columns
    EXPECT_EQ(s.FilterColumnCount, 2);
    form.MSFlSistPicch->setCurrent(1, 1);  // a team column cannot be added
    form.MSFlSistPicch_Click();
    EXPECT_FALSE(form.CommAdatta->isEnabled());
}

TEST_F(ForecastDialogs, FormulaWindowMakesThePicchettoOfThirteenAndSwitches) {
    // The twenty-row file must be there before the window is constructed, as the contest number
    // and the year are checked right after that.
    WritePicchetto("picchetto/picchetto20.qmg", Twenty({45, 30, 25}));
    ui::Pronostico forecast(program);
    ui::Pronostico2 form(program, &forecast);
    EXPECT_EQ(program.picchetto.PicchettoContestNumber, "7");
    EXPECT_EQ(form.TextNumUsc[3]->text(), "2005");
    EXPECT_FALSE(form.ComPosStampa->isEnabled());
    // This formula takes slips 1 to 8 as fixed and leaves five to choose, 8 + 5 = 13 matches.
    // `rowChosen` takes the slip number, counted from 1.
    form.CombInGioco->setCurrentIndex(5);
    form.CombInGioco_Click();
    EXPECT_TRUE(form.rowChosen(8));
    EXPECT_FALSE(form.rowChosen(9));
    // The second grid starts at slip 9, so its row is the slip less 9: slip 11 is row 2. Slip 19
    // is clicked last on purpose, after 11, 13, 14, 18 and 20 have used up the five places, and
    // must be refused.
    for (int slip : {11, 13, 14, 18, 20, 19}) form.MSFlSquadrea2_Click(slip - 9);
    EXPECT_FALSE(form.rowChosen(19));  // five rows are already chosen
    ASSERT_TRUE(form.ComPosStampa->isEnabled());
    form.ComPosStampa->click();
    EXPECT_EQ(program.system.MatchCount, 13);
    EXPECT_EQ(program.forecast.DataFolder, "Picchetto13\\");
    // Slot 0 keeps the index of the formula in its list, which is what the reopened window uses to
    // select it again.
    EXPECT_EQ(program.system.FormulaRows[0], 5);
    EXPECT_EQ(program.system.FormulaRows[11], 1);
    EXPECT_TRUE(Exists("Picchetto13/P007-12-03-2005.qm2"));
    EXPECT_EQ(forecast.MSFlPicchetto->rowCount(), 13);
    // The eight fixed slips fill rows 0 to 7, so row 8 holds the first chosen one, slip 11, with
    // its own number and team rather than those of match 9.
    EXPECT_EQ(forecast.MSFlSquadrea->text(8, 0), "11");
    EXPECT_EQ(forecast.MSFlSquadrea->text(0, 0), " 1");
    EXPECT_EQ(forecast.MSFlSquadrea->text(8, 1).trimmed(), "Home11");

    // Reopened, the stored formula and rows are shown again; the automatic choice fills m rows.
    ui::Pronostico2 again(program, &forecast);
    EXPECT_EQ(again.CombInGioco->currentIndex(), 5);
    EXPECT_TRUE(again.rowChosen(18));
    // Changing the formula drops the reading of the stored rows as a finished choice, so the
    // automatic choice has to complete it before the button can be used.
    again.CombInGioco->setCurrentIndex(1);
    again.CombInGioco_Click();
    again.AutomaticChoice();
    EXPECT_TRUE(again.ComPosStampa->isEnabled());
}

// The formula window forces its switch with a stand-in count: the condition positions follow the
// count that was in play, and "il 9" goes below 13 matches as at a start there; once gone it stays gone.
TEST_F(ForecastDialogs, FormulaWindowSwitchFollowsTheCountInPlay) {
    WritePicchetto("picchetto/picchetto20.qmg", Twenty({45, 30, 25}));
    auto& s = program.system;
    ASSERT_EQ(s.MatchCount, 14);
    s.Il9Participation = s.Il9OncePerEqualColumns = 2;
    // Two kinds of position are followed: one equal to the match count, which must move with it
    // from 14 to 13, 9 and 13 again, and one fixed at match 1, which must stay 1 throughout.
    s.ConditionTable[8][17] = 14;  // every match
    s.ConditionTable[10][17] = 1;  // match 1 alone
    ui::Pronostico forecast(program);
    struct Step { int formula, count; int32_t il9; };
    // The value 2 survives the step from 14 to 13, is cleared at 9 and is not brought back on
    // returning to 13. The last step repeats the same formula, so switching to the count already
    // in play must change nothing. The order matters, as each step starts from the state the
    // former one left.
    for (const Step step : {Step{5, 13, 2}, Step{3, 9, 0}, Step{5, 13, 0}, Step{5, 13, 0}}) {
        SCOPED_TRACE(step.count);
        ui::Pronostico2 form(program, &forecast);
        form.CombInGioco->setCurrentIndex(step.formula);
        form.CombInGioco_Click();
        form.AutomaticChoice();
        ASSERT_TRUE(form.ComPosStampa->isEnabled());
        form.ComPosStampa->click();
        ASSERT_EQ(s.MatchCount, step.count);
        EXPECT_EQ(s.ConditionTable[8][17], step.count);
        EXPECT_EQ(s.ConditionTable[10][17], 1);
        EXPECT_EQ(s.Il9Participation, step.il9);
        EXPECT_EQ(s.Il9OncePerEqualColumns, step.il9);
    }
}

TEST_F(ForecastDialogs, TwentyRowEntrySavesReloadsAndDeletes) {
    ui::Pronostico3 form(program);
    // The name boxes are counted from 1, homes first: box 1 is the home team of row 1, box 21 the
    // away team of row 1 and box 22 the away team of row 2.
    form.TexSquadre[1]->setText("Juventus");
    form.TexSquadre[21]->setText("Inter");
    form.TexSquadre[22]->setText("Sampdoria Genovese X");
    // A first percentage above the limit is cut to 99 when the box is left, and the third box
    // takes the remaining 1, even though the second is still empty.
    form.TexPicche[1]->setText("120");
    form.TexPicche2[1]->clear();
    form.PercentBoxLeft(1, false);
    EXPECT_EQ(form.TexPicche[1]->text(), "99");
    EXPECT_EQ(form.TexPicche3[1]->text(), "1");
    // Here the first two sum to 110, so the second is cut to what the first leaves: 100 - 60 = 40.
    form.TexPicche[2]->setText("60");
    form.TexPicche2[2]->setText("50");
    form.PercentBoxLeft(2, false);
    EXPECT_EQ(form.TexPicche2[2]->text(), "40");
    // Box 0 is the day, 1 the month, 2 the contest and 3 the year. Saving writes the month back
    // with two digits and puts the contest with three digits into the file name.
    form.TextNumUsc[2]->setText("7");
    form.TextNumUsc[0]->setText("12");
    form.TextNumUsc[1]->setText("3");
    form.TextNumUsc[3]->setText("2005");
    form.Cancella[3]->click();
    EXPECT_EQ(form.TextNumUsc[1]->text(), "03");
    EXPECT_TRUE(Exists("Picchetto/picchetto20.qmg"));  // "picchetto\" and "Picchetto\" are one folder
    EXPECT_TRUE(Exists("Picchetto/P007-12-03-2005.qm2"));
    pf::Record back(20);
    (void)pf::Read(program.PathOf("picchetto/picchetto20.qmg"), back);
    // The empty second value is stored as 1. With 99 and 1 already in place the sum would be 101,
    // so the first value gives one up: 98 + 1 + 1 = 100.
    EXPECT_EQ(back.Values[0], (pf::Row{98, 1, 1}));
    EXPECT_EQ(back.Home[0], pf::FitName("Juventus"));

    // A second window lists the saved picchetto under its season and shows it.
    ui::Pronostico3 again(program);
    EXPECT_EQ(again.TexSquadre[1]->text().trimmed(), "Juventus");
    EXPECT_EQ(again.ComboAnno->currentText(), "2005");
    ASSERT_EQ(again.CambiaPicchetto->findText("007-12-03-2005"), 0);
    EXPECT_EQ(again.TexSquadre[1]->selectedText(), "Juventus") << "a name put in selects its trimmed text";
    again.CambiaPicchetto->setCurrentIndex(0);
    again.CambiaPicchetto_Click();
    // Choosing a saved picchetto shows its names in capitals, unlike the window's first display,
    // which keeps them as typed.
    EXPECT_EQ(again.TexSquadre[1]->text().trimmed(), "JUVENTUS");
    // A shown picchetto: names in font size 8 selecting 18 characters, 1 and X selecting 2.
    EXPECT_EQ(again.TexSquadre[1]->selectedText(), "JUVENTUS");
    EXPECT_EQ(again.TexSquadre[21]->font().pointSize(), 8);
    EXPECT_EQ(again.TexPicche[1]->selectedText(), "98");
    EXPECT_EQ(again.TexPicche2[1]->selectedText(), "1");
    // The name is 20 characters long and only the first 18 are selected, so the final blank and X
    // stay out.
    EXPECT_EQ(again.TexSquadre[22]->selectedText(), "SAMPDORIA GENOVESE");
    EXPECT_FALSE(again.Cancella[4]->isHidden());
    // Queues the reply that accepts the question before the call that asks it. Afterwards both the
    // dated file and its entry in the list must be gone.
    answers = {1};
    again.Delete();
    EXPECT_EQ(boxes.back().lines[2], "Eliminare il Picchetto. del: 007-12-03-2005");
    EXPECT_FALSE(Exists("Picchetto/P007-12-03-2005.qm2"));
    EXPECT_EQ(again.CambiaPicchetto->count(), 0);
}

// The entry window takes its own size (or the least its contents need where this platform's fonts
// take more); choosing a saved picchetto shows "Elimina Picchetto!!" in the room kept for it, so the
// window keeps its width and no button moves, and a date read from the name shows whole.
TEST_F(ForecastDialogs, TwentyRowEntryKeepsItsSizeAndButtonsWhenAPicchettoIsChosen) {
    ui::Pronostico3 form(program);
    form.show();
    QApplication::processEvents();
    const QSize stated = ui::PxSize(10875, 8265);
    // The expected size allows for fonts that need more room than the stated one, and the two
    // limits below keep that allowance from hiding a window that has grown too far.
    EXPECT_EQ(form.size(), test::ExpectedSize(form, stated));
    EXPECT_LE(form.width(), test::FontAllowance(stated).width());
    EXPECT_LE(form.height(), test::FontAllowance(stated).height());
    // Size and button places are recorded before the choice and compared after it, so the delete
    // button may appear but must not push anything aside.
    const QSize size = form.size();
    const auto buttons = test::ButtonPlaces(form);
    ASSERT_EQ(buttons.size(), 9u);  // the eight buttons, "Elimina Picchetto!!" among them, and the help button
    form.CambiaPicchetto->addItem("pn2");
    form.CambiaPicchetto->setCurrentIndex(form.CambiaPicchetto->count() - 1);
    // Setting the index from code does not emit `activated`, which Qt keeps for the user's own
    // choice, so the signal is sent by hand.
    emit form.CambiaPicchetto->activated(form.CambiaPicchetto->currentIndex());
    QApplication::processEvents();
    EXPECT_TRUE(form.Cancella[4]->isVisible());
    EXPECT_EQ(form.size(), size);
    EXPECT_EQ(test::ButtonPlaces(form), buttons);
    // The entry is no dated name, but its first two letters still end up in the day box, which
    // shows that the boxes were refilled from the chosen text.
    EXPECT_EQ(form.TextNumUsc[0]->text(), "pn");
    for (const QLineEdit* box : form.TextNumUsc)
        if (box->isVisible()) { EXPECT_TRUE(test::ShowsWhole(box)) << box->objectName().toStdString(); }
}

// The twenty-row entry keeps its width: dragging it wider or narrower leaves it as it opened.
TEST_F(ForecastDialogs, TwentyRowEntryHoldsItsWidth) {
    ui::Pronostico3 form(program);
    form.show();
    QApplication::processEvents();
    const int width = form.width();
    // The width is the stated one or the least the layout needs, whichever is larger.
    EXPECT_EQ(width, std::max(ui::Px(10875), form.layout()->totalMinimumSize().width()));
    EXPECT_LE(width, test::FontAllowance(ui::PxSize(10875, 8265)).width());
    for (const int drag : {400, -300}) {
        form.resize(width + drag, form.height());
        QApplication::processEvents();
        EXPECT_EQ(form.width(), width) << drag;
    }
}

// Only the entry of the picchetto in play names a suffix: the twenty-row entry shows no "P+".
TEST_F(ForecastDialogs, OnlyTheInPlayEntryShowsTheSuffix) {
    ui::Pronostico forecast(program);
    ui::Pronostico3 twenty(program);
    ui::InserisciSquPic inPlay(program, &forecast);
    // Looks for the label by its text and checks that it and the suffix box are shown or hidden
    // together. `isVisibleTo` tells whether a widget would show if its window did, so neither
    // window has to be opened.
    const auto suffixShown = [](const ui::PicchettoEntryForm& form) {
        bool label = false;
        for (const QLabel* l : form.findChildren<QLabel*>())
            if (l->text() == "P+") label = l->isVisibleTo(&form);
        EXPECT_EQ(label, form.TextNumUsc[4]->isVisibleTo(&form));
        return label;
    };
    EXPECT_FALSE(suffixShown(twenty));
    EXPECT_TRUE(suffixShown(inPlay));
}

// Both entry windows show a name of full length and three-digit percentages whole, in every row, and
// the row numbers' grid takes no room from the names.
TEST_F(ForecastDialogs, EntryWindowsShowNamesAndPercentagesWhole) {
    ui::Pronostico forecast(program);
    ui::Pronostico3 twenty(program);
    ui::InserisciSquPic inPlay(program, &forecast);
    const QString names[] = {"ROMA", "LAZIO", "INTERNAZIONALE", "ATALANTA BERGAMASCA", "HELLAS VERONA CALCIO", "SAMPDORIA DI GENOVA"};
    for (ui::PicchettoEntryForm* form : {static_cast<ui::PicchettoEntryForm*>(&twenty), static_cast<ui::PicchettoEntryForm*>(&inPlay)}) {
        SCOPED_TRACE(form->objectName().toStdString());
        form->show();
        QApplication::processEvents();
        // Starts at 1 because the boxes are numbered from 1, and runs through the homes and then
        // the aways.
        for (std::size_t i = 1; i < form->TexSquadre.size(); ++i) {
            QLineEdit* box = form->TexSquadre[i];
            for (const QString& name : names) {
                box->setText(name);
                EXPECT_TRUE(test::ShowsWhole(box)) << box->objectName().toStdString() << " " << name.toStdString();
            }
        }
        for (int r = 1; r <= form->rows(); ++r)
            for (QLineEdit* box : {form->TexPicche[r], form->TexPicche2[r], form->TexPicche3[r]}) {
                box->setText("100");
                EXPECT_TRUE(test::ShowsWhole(box)) << box->objectName().toStdString();
            }
        // The grid may be just as wide as its one column plus the frame on both sides; anything
        // more would be taken from the name boxes.
        EXPECT_EQ(form->MSFlPicchetto->width(), form->MSFlPicchetto->columnWidth(0) + 2 * form->MSFlPicchetto->frameWidth());
        form->hide();
    }
}

// The formula window takes its own size with every row of both grids in view.
TEST_F(ForecastDialogs, FormulaWindowTakesItsOwnSize) {
    // Built without a forecast window: opening and laying out this one must not depend on having
    // one.
    ui::Pronostico2 form(program, nullptr);
    form.show();
    QApplication::processEvents();
    const QSize stated = ui::PxSize(8655, 7800);
    EXPECT_EQ(form.size(), test::ExpectedSize(form, stated));
    EXPECT_LE(form.width(), test::FontAllowance(stated).width());
    EXPECT_LE(form.height(), test::FontAllowance(stated).height());
    for (const ui::Grid* g : {form.MSFlSquadrea, form.MSFlSquadrea2}) {
        // The lower edge of the last row must lie within the viewport, which proves that no row
        // needs scrolling.
        const int last = g->rowCount() - 1;
        EXPECT_LE(g->rowViewportPosition(last) + g->rowHeight(last), g->viewport()->height()) << g->objectName().toStdString();
    }
}

TEST_F(ForecastDialogs, TwentyRowEntryTakesWhatTheUserTypes) {
    // A stored picchetto with short names: the boxes must still take more letters.
    auto stored = Twenty({34, 33, 33});
    // Stored names are padded to a fixed length. If the box kept the padding, " Nord" would be
    // typed after the blanks or find no room, instead of giving "Roma Nord".
    stored.Home[0] = pf::FitName("Roma");
    stored.Away[1] = pf::FitName("");  // a row without teams yet
    WritePicchetto("Picchetto/picchetto20.qmg", stored);
    ui::Pronostico3 form(program);
    form.show();
    form.activateWindow();
    // Key presses and focus changes need an active window, so the test stops here if the platform
    // does not activate it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.TexSquadre[1]->setFocus();
    form.TexSquadre[1]->end(false);
    QTest::keyClicks(form.TexSquadre[1], " Nord");
    EXPECT_EQ(form.TexSquadre[1]->text(), "Roma Nord");
    form.TexSquadre[22]->setFocus();
    QTest::keyClicks(form.TexSquadre[22], "Lazio");
    EXPECT_EQ(form.TexSquadre[22]->text(), "Lazio");

    // Typing on through the percentage boxes: each pair of digits replaces the value shown.
    form.TexPicche[1]->setFocus();
    form.TexPicche[1]->selectAll();
    // The keys go to whichever box has the focus, so the test follows the window's own moves.
    // After two digits the focus goes on: 45, then 25, then the third box is filled with 100 - 45
    // - 25 = 30 and skipped, so 60 lands in row 2.
    QTest::keyClicks(form.focusWidget(), "45");
    QTest::keyClicks(form.focusWidget(), "25");
    QTest::keyClicks(form.focusWidget(), "60");
    EXPECT_EQ(form.TexPicche[1]->text(), "45");
    EXPECT_EQ(form.TexPicche2[1]->text(), "25");
    EXPECT_EQ(form.TexPicche3[1]->text(), "30");
    EXPECT_EQ(form.TexPicche[2]->text(), "60");
    form.Cancella[3]->click();
    pf::Record back(20);
    (void)pf::Read(program.PathOf("picchetto/picchetto20.qmg"), back);
    EXPECT_EQ(back.Home[0], pf::FitName("Roma Nord"));
    // The name typed into box 22 must come back as the away team of row 2, index 1 in the record.
    EXPECT_EQ(back.Away[1], pf::FitName("Lazio"));
    EXPECT_EQ(back.Values[0], (pf::Row{45, 25, 30}));

    // Every date and contest box of both windows shows its digits in full.
    auto readable = [](QLineEdit* box, const char* text) {
        box->setText(text);
        const int textWidth = box->fontMetrics().horizontalAdvance(text);
        return box->width() > textWidth;
    };
    EXPECT_TRUE(readable(form.TextNumUsc[3], "2026"));
    EXPECT_TRUE(readable(form.TextNumUsc[2], "123"));
    ui::Pronostico2 formula(program, nullptr);
    formula.show();
    EXPECT_TRUE(readable(formula.TextNumUsc[3], "2026"));
    // Stored names are padded with blanks: the grids show the names alone.
    EXPECT_EQ(formula.MSFlSquadrea->text(0, 1), "Roma Nord");
}

TEST_F(ForecastDialogs, TwentyRowSaveThatFailsSaysSo) {
    std::filesystem::remove_all(program.PathOf("Picchetto"));
    // With a plain file under the folder's name, the folder can be neither created nor written
    // into, so the save must fail, return false and tell the user.
    Touch("Picchetto");  // a file where the folder should be
    ui::Pronostico3 form(program);
    form.TextNumUsc[0]->setText("1");
    EXPECT_FALSE(form.SaveTwentyRowPicchetto());
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().lines[1], QString::fromUtf8("Il picchetto non è stato salvato:"));
}

// Each row number of the entry windows stands level with its row's boxes, from the first row to the
// last, in the twenty-row window and in the one of the count in play, whose grid keeps 14 rows.
TEST_F(ForecastDialogs, EntryRowNumbersStandLevelWithTheirBoxes) {
    ui::Pronostico forecast(program);
    // Nine rows of boxes stand beside a grid of fourteen rows here, so row heights worked out from
    // the grid's full height would drift away from the boxes.
    forecast.SetMatchCountText(9);
    ui::Pronostico3 twenty(program);
    ui::InserisciSquPic inPlay(program, &forecast);
    for (ui::PicchettoEntryForm* form : {static_cast<ui::PicchettoEntryForm*>(&twenty), static_cast<ui::PicchettoEntryForm*>(&inPlay)}) {
        form->show();
        QApplication::processEvents();
        const auto* grid = form->MSFlPicchetto;
        EXPECT_EQ(grid->verticalScrollBar()->maximum(), 0) << "every number in sight";
        for (int r = 1; r <= form->rows(); ++r) {
            EXPECT_EQ(grid->text(r - 1, 0).trimmed(), QString::number(r));
            // Grid and boxes have different parents, so both are turned into screen coordinates
            // before they are compared. Box rows count from 1 and grid rows from 0.
            const int top = grid->viewport()->mapToGlobal(QPoint(0, grid->rowViewportPosition(r - 1))).y();
            for (const QLineEdit* box : {form->TexSquadre[static_cast<std::size_t>(r)], form->TexPicche3[static_cast<std::size_t>(r)]}) {
                const int middle = box->mapToGlobal(box->rect().center()).y();
                EXPECT_GE(middle, top) << "row " << r;
                EXPECT_LT(middle, top + grid->rowHeight(r - 1)) << "row " << r;
                // The middle lying within the row is not enough, since a small drift could still
                // pass; the tops may differ by one pixel at most.
                EXPECT_LE(std::abs(box->mapToGlobal(QPoint(0, 0)).y() - top), 1) << "row " << r;
            }
        }
        form->hide();
    }
}

TEST_F(ForecastDialogs, InPlayEntryChecksTheDateAsksBeforeReplacingAndSaves) {
    ui::Pronostico forecast(program);
    forecast.SetMatchCountText(9);
    ui::InserisciSquPic form(program, &forecast);
    EXPECT_EQ(form.rows(), 9);
    form.TexSquadre[1]->setText("Roma");
    form.TexPicche[1]->setText("50");
    form.TexPicche2[1]->setText("30");
    form.TextNumUsc[2]->setText("7");
    // Day 0 is not a date: the save must stop with a message before any file is written.
    form.TextNumUsc[0]->setText("0");
    form.TextNumUsc[1]->setText("3");
    form.TextNumUsc[3]->setText("2005");
    EXPECT_FALSE(form.SaveSequence());
    EXPECT_EQ(boxes.back().title, "Informazione:");
    EXPECT_FALSE(Exists("Picchetto9/picchetto.qmg"));

    form.TextNumUsc[0]->setText("12");
    EXPECT_TRUE(form.SaveSequence());
    EXPECT_TRUE(Exists("Picchetto9/P007-12-03-2005.qm2"));
    // A picchetto of nine matches is saved for that count only and is not copied down to smaller
    // ones, as happens at fourteen.
    EXPECT_FALSE(Exists("Picchetto4/picchetto.qmg"));
    // The third box was left unset, so the save works it out: 100 - 50 - 30 = 20.
    EXPECT_EQ(program.picchetto.PicchettoValues[0][2], 20);
    EXPECT_EQ(forecast.MSFlSquadrea->text(0, 1).trimmed(), "Roma");
    EXPECT_EQ(forecast.Label3->text(), QString::fromUtf8("Schedina del: 12-03-2005  N° 7"));

    // The same contest and date again: declining the replacement writes nothing.
    form.TexPicche[1]->setText("10");
    // Reply 2 declines the replacement. The file read back must still hold the 50 of the first
    // save, not the 10 typed since.
    answers = {2};
    EXPECT_FALSE(form.SaveSequence());
    pf::Record back(9);
    (void)pf::Read(program.PathOf("Picchetto9/picchetto.qmg"), back);
    EXPECT_EQ(back.Values[0][0], 50);
}

// Fourteen matches is the count whose save also writes a shortened copy for each count from 4 to
// 13, every one in its own folder.
TEST_F(ForecastDialogs, InPlayEntryAtFourteenCopiesThePicchettoToEverySmallerCountAndReloads) {
    ui::Pronostico forecast(program);
    ASSERT_EQ(program.system.MatchCount, 14);
    {
        ui::InserisciSquPic form(program, &forecast);
        ASSERT_EQ(form.rows(), 14);
        for (int r = 1; r <= 14; ++r) {
            form.TexSquadre[r]->setText(QString("CASA%1").arg(r));
            form.TexSquadre[r + 14]->setText(QString("OSPITE%1").arg(r));
            // The three values sum to 100 in each row, 40 + r, 30 and 30 - r, so saving has
            // nothing to adjust and the files must hold just these. Row 14 is 54, 30 and 16.
            form.TexPicche[r]->setText(QString::number(40 + r));
            form.TexPicche2[r]->setText("30");
            form.TexPicche3[r]->setText(QString::number(30 - r));
        }
        form.TextNumUsc[2]->setText("21");
        form.TextNumUsc[0]->setText("4");
        form.TextNumUsc[1]->setText("11");
        form.TextNumUsc[3]->setText("2007");
        form.Cancella[0]->click();  // "OK": saves and closes
        EXPECT_FALSE(form.isVisible());
    }
    // The folder for fourteen matches carries no number, unlike those of the copies.
    EXPECT_TRUE(Exists("Picchetto/P021-04-11-2007.qm2"));
    for (int i = 4; i <= 13; ++i) {
        SCOPED_TRACE(i);
        const std::string folder = "Picchetto" + std::to_string(i);
        ASSERT_TRUE(Exists(folder + "/P021-04-11-2007.qm2"));
        pf::Record copy(i);
        (void)pf::Read(program.PathOf(folder + "/picchetto.qmg"), copy);
        // The last row of each copy shows that it holds the first i matches unchanged: for i = 4
        // that is 44, 30, 26 and CASA4.
        EXPECT_EQ(copy.Values[i - 1], (pf::Row{40 + i, 30, 30 - i}));
        EXPECT_EQ(copy.Home[i - 1], pf::FitName("CASA" + std::to_string(i)));
        EXPECT_EQ(copy.Away[0], pf::FitName("OSPITE1"));
        EXPECT_EQ(copy.Contest, 21);
        EXPECT_EQ(copy.Date, "04-11-2007");
    }
    EXPECT_EQ(forecast.MSFlSquadrea->text(13, 2).trimmed(), "OSPITE14");

    // A fresh program reads the saved picchetto back into a new window.
    program.picchetto = {};
    ui::InserisciSquPic again(program, &forecast);
    EXPECT_EQ(again.TexSquadre[14]->text().trimmed(), "CASA14");
    EXPECT_EQ(again.TexPicche[14]->text(), "54");
    EXPECT_EQ(again.TextNumUsc[2]->text(), "21");
    EXPECT_EQ(again.TextNumUsc[3]->text(), "2007");
    EXPECT_EQ(again.CambiaPicchetto->findText("021-04-11-2007"), 0);
}

TEST_F(ForecastDialogs, SignStatisticsOfTheArchiveSelection) {
    program.system.MatchCount = 2;
    std::string selection;
    // Six contests of two matches, with the signs written as codes: 1 for "1", 2 for "X" and 4 for
    // "2". The contest number and the date fill the start of each line.
    for (const char* signs : {"11", "11", "12", "11", "24", "44"}) selection += std::string("000101-01-2005 ") + signs + "\r\n";
    std::ofstream(program.PathOf("enal") / "archivio2.cn2", std::ios::binary) << selection;
    // The selection is written straight to its file, so the number of contests in it has to be set
    // by hand as well.
    program.tables.ArchiveContestCount = 6;
    ui::PronosticoFreq w(program);
    EXPECT_EQ(w.Frame1->title(), "Segni 1");
    auto* g = w.MSFLStatistiche;
    // Grid row r stands for r - 1 occurrences of the sign. Two contests, "24" and "44", have no
    // "1" at all, which is one in every 6 / 2 = 3,00 contests.
    EXPECT_EQ(g->text(1, 1), "2");
    EXPECT_EQ(g->text(1, 2), "3,00");
    EXPECT_EQ(g->text(1, 4), "4");
    EXPECT_EQ(g->text(3, 5), "1,00");
    EXPECT_EQ(g->foreColour(3, 5), 33023);
    EXPECT_TRUE(g->bold(3, 5));
    w.ComSegno[1]->click();
    EXPECT_EQ(w.Frame1->title(), "Segni X");
    EXPECT_EQ(g->text(2, 1), "2");  // two contests had one X
    w.ComSegno[4]->click();
    EXPECT_EQ(g->text(3, 1), "6");  // all triples: every contest scores 2

    // "Ricerca" opens the selection of contests; the statistics follow the new selection.
    dialogs.push_back([this](QDialog& d) {
        std::ofstream(program.PathOf("enal") / "archivio2.cn2", std::ios::binary) << "000101-01-2005 12\r\n";
        program.tables.ArchiveContestCount = 1;
        d.reject();
    });
    w.Cancella->click();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.back(), "Ricerca");
    // The all-triples forecast is still selected, so the single contest left scores 2 and row 3
    // counts one.
    EXPECT_EQ(g->text(3, 1), "1");
}

TEST_F(ForecastDialogs, SignStatisticsCaptionsReadInFull) {
    for (int n : {13, 3}) {
        program.system.MatchCount = n;
        ui::PronosticoFreq w(program);
        w.show();
        auto* g = w.MSFLStatistiche;
        for (int c = 0; c < g->columnCount(); ++c)
            EXPECT_GE(g->columnWidth(c), g->fontMetrics().horizontalAdvance(g->text(0, c))) << g->text(0, c).toStdString();
        // Every value from 0 to the match count is in sight without scrolling, in a window that
        // fits the program's own.
        EXPECT_GE(g->viewport()->height(), g->rowViewportPosition(n + 1) + g->rowHeight(n + 1)) << n;
        EXPECT_LT(w.minimumSizeHint().height(), 700) << n;
    }
}

TEST_F(ForecastDialogs, SumDistributionAtThirteenMatches) {
    program.system.MatchCount = 13;
    // Each sum of thirteen values lies between 13 x 33 = 429 and 13 x 34 = 442, so all the columns
    // fall into a few neighbouring bands of the table.
    for (int m = 0; m < 13; ++m) program.picchetto.PicchettoValues[m] = {34, 33, 33};
    program.system.FormulaRows[3] = 1;
    ui::SommaPicchetto w(program);
    EXPECT_EQ(w.MSFlSquadrea->text(1, 0), "3");
    EXPECT_EQ(w.MSFPic->text(1, 0), "34");
    EXPECT_EQ(w.MSFlPicchetto3->text(9, 0), "423");
    // The three bands together must hold every possible column, 3^13 = 1594323, so none is lost or
    // counted twice.
    const long long total = w.MSFlPicchetto3->text(9, 2).toLongLong() + w.MSFlPicchetto3->text(10, 2).toLongLong() +
                            w.MSFlPicchetto3->text(11, 2).toLongLong();
    EXPECT_EQ(total, 1'594'323);
    EXPECT_EQ(w.MSFlPicchetto3->text(1, 3), "");

    program.system.MatchCount = 9;
    ui::SommaPicchetto nine(program);
    EXPECT_EQ(nine.MSFlPicchetto3->text(1, 2), "");
}

TEST_F(ForecastDialogs, ExportFolderAndExportKind) {
    ui::InsePiccVrelcampionato folder(program);
    EXPECT_EQ(folder.Text1->text(), "C:\\vrelcamp\\VC_Utente\\");
    EXPECT_FALSE(folder.Label1->text().isEmpty());
    // The blanks around the path must be dropped both in the settings and in the file.
    folder.Text1->setText("  /tmp/exports  ");
    folder.Cancella[0]->click();
    EXPECT_EQ(program.settings.SavedFilesFolder, "/tmp/exports");
    EXPECT_EQ(ReadFile("enal/vrelcampionato.txt"), "/tmp/exports\r\n");

    ui::ColonneFil2 kinds(program);
    // The options exclude each other, so only the one chosen last decides the result.
    kinds.Option1[9]->click();
    kinds.Option1[6]->click();
    kinds.Cancella1->click();
    EXPECT_EQ(program.system.DialogExchange, "66");
    ui::ColonneFil2 cancelled(program);
    cancelled.Option1[1]->click();
    cancelled.Cancella0->click();
    // Cancelling empties the exchange value, so the choice confirmed by the window before it
    // cannot be taken for an answer to this one.
    EXPECT_EQ(program.system.DialogExchange, "");
}

TEST_F(ForecastDialogs, ExportFolderListFollowsTheStoredFolderAndRefusesAnUnreadableDrive) {
    const QString exports = dir.filePath("exports");
    ASSERT_TRUE(QDir().mkpath(exports));
    program.settings.SavedFilesFolder = exports.toStdString();
    ui::InsePiccVrelcampionato folder(program);
    EXPECT_EQ(folder.Text1->text(), exports + "/");  // the list moved there and the box follows it
    // Remembers the drive shown at the start, to which the list must return after each refused
    // choice.
    const QString drive = folder.Drive1->currentText();

    struct DriveCase { const char* drive; const char* caption; const char* second; const char* third; };
    // Drive a: gets its own text, which asks for a disk and offers another try; another drive is
    // simply named as not valid, with no third line.
    const DriveCase cases[] = {
        {"a:", "Unita non Valida", "Inserire un dischetto nell'unita A:", "Riprova:"},
        {"q:", "Unita non Valida:", "Unita non Valida: = q:", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drive);
        folder.Drive1->addItem(c.drive);
        folder.Drive1->setCurrentIndex(folder.Drive1->count() - 1);
        // The reply must be queued before the change handler runs, because the message appears
        // inside that call.
        answers.push_back(1);
        folder.Drive1_Change();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().title, c.caption);
        EXPECT_EQ(boxes.back().lines[1], c.second);
        EXPECT_EQ(boxes.back().lines[2], c.third);
        EXPECT_EQ(folder.Drive1->currentText(), drive);  // back to the folder list's drive
        EXPECT_EQ(folder.Text1->text(), exports + "/");
    }
    folder.Cancella[1]->click();  // " Annulla " stores nothing
    EXPECT_EQ(program.settings.SavedFilesFolder, exports.toStdString());
    EXPECT_FALSE(Exists("enal/vrelcampionato.txt"));
}

TEST_F(ForecastDialogs, ImportWithoutExportOpensTheFolderWindow) {
    // Points the settings at a folder that does not exist, so the import finds nothing to read and
    // has to ask for the folder.
    program.settings.SavedFilesFolder = dir.filePath("none").toStdString();
    ui::Pronostico3 form(program);
    // Closes the folder window as soon as it opens, so the press on the import button can return;
    // `shown` then tells which window it was.
    dialogs.push_back([](QDialog& d) { d.reject(); });
    form.Cancella[2]->click();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.back(), "InsePiccVrelcampionato");
}

}  // namespace
