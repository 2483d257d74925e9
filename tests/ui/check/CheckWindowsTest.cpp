// The result check's windows driven on the offscreen platform: the check of columns and of merged
// rows, the archive browser and the draw, the condition grid, the column viewer, shares and the sign
// statistics, and their menu items.
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QCheckBox>
#include <QFile>
#include <QMdiSubWindow>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "../app/ShellFixture.h"
#include "core/app/Files.h"
#include "core/app/PerTutti.h"
#include "core/app/Text.h"
#include "core/check/WinningColumn.h"
#include "platform/printing/Printer.h"
#include "ui/check/CheckWindows.h"
#include "ui/check/ConditionEditorOpeners.h"
#include "ui/check/ColonneAVideo.h"
#include "ui/check/Quote.h"
#include "ui/check/Spoglio.h"
#include "ui/check/Video.h"
#include "ui/common/Grid.h"
#include "ui/main/QMRPelvano.h"

namespace {

// Supplies the systems the tests check. SetColumns writes a system into the program straight from
// strings and SetFullSystem builds those strings; both have to run before a window is made,
// because the windows take the system from the program. The boxes shown and the answers given to
// them come from the shell fixture.
class CheckWindows : public test::ShellFixture {
protected:
    // Columns of `n` matches given as strings of '1', 'X', '2'.
    void SetColumns(int n, const std::vector<std::string>& columns) {
        auto& sys = program.system;
        sys.MatchCount = n;
        sys.SystemName = "prova";
        // Matches and columns are numbered from 1 in this table, hence the m + 1 and c + 1 below.
        // Fourteen matches are allotted whatever n is.
        sys.SystemColumns.Redim(14, columns.size() + 1);
        for (std::size_t c = 0; c < columns.size(); ++c)
            for (int m = 0; m < n; ++m) {
                const char s = columns[c][static_cast<std::size_t>(m)];
                // Signs are stored as the bits 1, 2 and 4, so that a merged row can hold several
                // at once: 7 means 1, X and 2 together. Any character other than '1' and 'X'
                // counts as 2, and each string needs at least n characters.
                sys.SystemColumns.Set(m + 1, c + 1, s == '1' ? 1 : s == 'X' ? 2 : 4);
            }
        sys.SystemColumnCount = static_cast<int32_t>(columns.size());
    }
    // Every column of `n` matches with triples at the last `triples` matches and "1" elsewhere.
    void SetFullSystem(int n, int triples) {
        std::vector<std::string> columns;
        std::string c(static_cast<std::size_t>(n), '1');
        // 3 to the power of triples: 9 columns for 2 triples, 243 for 5, 729 for 6.
        const int total = [&] { int t = 1; for (int i = 0; i < triples; ++i) t *= 3; return t; }();
        for (int i = 0; i < total; ++i) {
            int v = i;
            // Writes i in base 3 with the last match as the lowest digit. For 13 matches and 2
            // triples, i = 5 gives 5 % 3 = 2, a "2" at match 13, then 1, an "X" at match 12. The
            // string c is reused, which works because each round rewrites all the triple
            // positions.
            for (int m = n - 1; m >= n - triples; --m, v /= 3) c[static_cast<std::size_t>(m)] = "1X2"[v % 3];
            columns.push_back(c);
        }
        SetColumns(n, columns);
    }
    // The name comes from SystemName, which SetColumns sets to "prova"; a change there has to be
    // made here too.
    std::string StoreFile() const { return (program.ProgramFolder / "qmr" / "prova.ss2").string(); }
    static void Settle() {
        // Handling an event can post further ones, such as a layout after a show, so one pass is
        // not enough.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
};

TEST_F(CheckWindows, TypedWinningColumnIsCheckedAndListed) {
    // 13 matches: column 1 all right, columns 2..10 wrong at match 13, so 12 points.
    std::vector<std::string> columns{"1111111111111"};
    for (int i = 0; i < 9; ++i) columns.push_back("111111111111X");
    SetColumns(13, columns);
    // Eight columns to a slip puts column 9 on slip (9 - 1) / 8 + 1 = 2 and column 8 still on slip
    // 1.
    program.settings.ColumnsPerSlip = 8;
    ui::Spoglio window(program);
    // Type the signs: 1 on every match, from row 0 down.
    window.MSFlPicchetto->setCurrent(0, 0);
    for (int m = 0; m < 13; ++m) window.EntryKey('1');
    EXPECT_EQ(window.MSFlPicchetto->row(), 0) << "the current row moved on after each key, from the last match to the first";
    EXPECT_EQ(window.MSFlPicchetto->text(12, 0), "1");
    window.ClickSpoglioVai(1);
    // For 13 and 14 points the cell names a column after the count; for 12 it holds the bare
    // count, here the nine columns wrong at match 13.
    EXPECT_EQ(window.MSFlQuanti->text(13, 1), " 1  N°= 1");
    EXPECT_EQ(window.MSFlQuanti->text(12, 1), "9");
    auto* g12 = window.MSFleColFiltro[12];
    // Row 0 of a points grid carries the slip number, so match m stands in row m, one lower than
    // in the entry grid.
    EXPECT_EQ(g12->text(0, 0), "1");
    EXPECT_EQ(g12->text(0, 7), "2") << "column 9, the 8th listed, stands on slip 2";
    EXPECT_EQ(g12->text(13, 0), "x  ");
    EXPECT_NE(g12->backColour(13, 0), 0) << "the wrong sign is highlighted";
    EXPECT_EQ(g12->backColour(1, 0), 0);

    // A key on a row outside the match count changes nothing and does not move.
    window.MSFlPicchetto->setCurrent(13, 0);
    window.EntryKey('2');
    EXPECT_EQ(window.MSFlPicchetto->row(), 13);
    EXPECT_EQ(program.check.WinningColumn[13], 0);

    // Closing stores the winning column.
    window.close();
    const auto text = core::files::ReadText(program.PathOf("enal/colonnavincente.txt"), core::files::ReadBounds::PlayedRegister);
    ASSERT_TRUE(text);
    // Each match takes one line of five bytes: blank, sign, blank and the line end.
    EXPECT_EQ(text->substr(0, 5), " 1 \r\n");
}

// After a key on a row in play the entry goes to the next row and from the last row of the grid
// back to the first: row 12 with 13 matches or fewer, row 13 with 14.
TEST_F(CheckWindows, EntryKeysMoveOnAndWrapAtTheLastRowOfTheGrid) {
    struct Case {
        int matches, from, to;
    };
    // The fields are the match count, the starting row and the row expected after the key. With 9
    // matches the entry runs on to row 9, which is not in play, and stays there at the next key;
    // it does not jump back to the first match.
    for (const Case c : {Case{9, 8, 9}, Case{9, 9, 9}, Case{3, 2, 3}, Case{13, 12, 0}, Case{14, 12, 13}, Case{14, 13, 0}}) {
        std::string column(static_cast<std::size_t>(c.matches), '1');
        SetColumns(c.matches, {column});
        ui::Spoglio window(program);
        window.MSFlPicchetto->setCurrent(c.from, 0);
        window.EntryKey('2');
        EXPECT_EQ(window.MSFlPicchetto->row(), c.to) << c.matches << " matches, from row " << c.from;
        if (c.from < c.matches) {
            // The winning column codes its signs 1, 2 and 3, unlike the system's bits 1, 2 and 4,
            // so a typed '2' is stored as 3.
            EXPECT_EQ(program.check.WinningColumn[static_cast<std::size_t>(c.from)], 3);
        }
        window.close();
    }
}

TEST_F(CheckWindows, KeysTypedInTheEntryGridFillTheMatchesInOrder) {
    SetColumns(13, {"1111111111111"});
    ui::Spoglio window(program);
    window.show();
    Settle();
    // Signs already on screen must not draw the next key to their row.
    window.MSFlPicchetto->setCurrent(0, 0);
    // Real key events, not EntryKey, because a Qt item view has a search of its own that jumps to
    // a cell starting with the typed character. The signs repeat for that reason: the fourth key
    // is a "1" again and must go to row 3, not back to row 0.
    for (const char key : std::string("1x21x2")) QTest::keyClick(window.MSFlPicchetto, key);
    const std::array<uint8_t, 6> expected{1, 2, 3, 1, 2, 3};
    for (std::size_t m = 0; m < expected.size(); ++m) EXPECT_EQ(program.check.WinningColumn[m], expected[m]) << "match " << m + 1;
    EXPECT_EQ(window.MSFlPicchetto->row(), 6);
    window.close();
}

TEST_F(CheckWindows, ThreeConditionsInSightOnAnEightHundredPixelScreen) {
    SetColumns(13, {"1111111111111"});
    ui::Spoglio window(program);
    window.show();
    Settle();
    EXPECT_LE(window.height(), 770) << "with its title bar the window fits 800 pixels";
    ui::Grid& g = *window.MSFlCondizion;
    g.setRowCount(3);  // as a check of three conditions leaves it
    for (int r = 0; r < 3; ++r) g.setText(r, 0, "Condizione");
    Settle();
    // Compares the lower edge of the third row with the height of the visible area, so a row that
    // is half cut off fails as well.
    EXPECT_LE(g.rowViewportPosition(2) + g.rowHeight(2), g.viewport()->height()) << "the third condition is in sight";
    window.close();
}

TEST_F(CheckWindows, ShiftAloneIsNoEntryAndTheLastMatchLeadsBackToTheFirst) {
    SetColumns(14, {"11111111111111"});
    ui::Spoglio window(program);
    window.show();
    Settle();
    window.MSFlPicchetto->setCurrent(0, 0);
    // A capital "X": Shift goes down first, then the letter.
    QTest::keyClick(window.MSFlPicchetto, Qt::Key_Shift, Qt::ShiftModifier);
    // The letter arrives with Shift still held, as a keyboard sends it, and must be entered like a
    // small x, as code 2.
    QTest::keyClick(window.MSFlPicchetto, Qt::Key_X, Qt::ShiftModifier);
    EXPECT_EQ(program.check.WinningColumn[0], 2);
    EXPECT_EQ(window.MSFlPicchetto->row(), 1) << "Shift alone moved on a match";
    window.MSFlPicchetto->setCurrent(13, 0);
    QTest::keyClick(window.MSFlPicchetto, '2');
    EXPECT_EQ(program.check.WinningColumn[13], 3);
    EXPECT_EQ(window.MSFlPicchetto->row(), 0) << "after the 14th match the entry starts again at match 1";
    window.close();
}

TEST_F(CheckWindows, EveryMatchAndPointsRowInView) {
    SetColumns(13, {"1111111111111"});
    ui::Spoglio window(program);
    window.show();
    Settle();
    // A grid passes when the lower edge of its last row lies inside the visible area without any
    // scrolling.
    const auto lastRowShown = [](const ui::Grid* g) {
        const int last = g->rowCount() - 1;
        return g->rowViewportPosition(last) + g->rowHeight(last) <= g->viewport()->height();
    };
    for (const ui::Grid* g : {window.MSFlSquadrea, window.MSFlPicchetto, window.MSFlPicchetto1, window.MSFlPicchetto2, window.MSFlQuanti})
        EXPECT_TRUE(lastRowShown(g)) << g->objectName().toStdString();
    for (int p = 1; p <= 12; ++p) EXPECT_TRUE(lastRowShown(window.MSFleColFiltro[static_cast<std::size_t>(p)])) << p << " points";
    // Each match stands level with its row in the points grids beside it.
    const auto rowTop = [](const ui::Grid* g, int row) { return g->viewport()->mapToGlobal(QPoint(0, g->rowViewportPosition(row))).y(); };
    EXPECT_EQ(rowTop(window.MSFlPicchetto, 4), rowTop(window.MSFleColFiltro[7], 5));
    EXPECT_EQ(rowTop(window.MSFlPicchetto2, 4), rowTop(window.MSFleColFiltro[1], 5));
    // A merged row's "1x2" fits its cell, and the merging progress does not widen the window.
    const auto* g8 = window.MSFleColFiltro[8];
    EXPECT_LE(g8->fontMetrics().horizontalAdvance("1x2"), g8->columnWidth(0));
    // Taken while Frame1 is hidden, so that showing the progress can be compared with it; a larger
    // minimum would make the window jump when a merge begins.
    const int width = window.minimumSizeHint().width();
    window.Frame1->show();
    EXPECT_LE(window.minimumSizeHint().width(), width);
    window.Frame1->hide();
    window.close();
}

TEST_F(CheckWindows, FirstShowChecksTheStoredColumnAndFourteenMatchesHaveTheirRow) {
    SetColumns(14, {"11111111111111", "1111111111111X"});
    // The column has to be on disk before the window is shown, and no button is pressed
    // afterwards: the counts can come only from the check that the first show starts by itself.
    EXPECT_TRUE(core::files::WriteAtomic(program.PathOf("enal/colonnavincente.txt"), core::Spoglio::FormatWinningColumn({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})));
    ui::Spoglio window(program);
    window.show();
    Settle();
    EXPECT_EQ(window.MSFlQuanti->text(14, 1), " 1  N°= 1");
    // Column 2 misses the last match alone, so it is the single column with 13 points.
    EXPECT_EQ(window.MSFlQuanti->text(13, 1), " 1  N°= 2");
    window.close();
}

TEST_F(CheckWindows, MergedRowsAreMergedStoredAndChecked) {
    SetFullSystem(13, 2);  // nine columns, triples at matches 12 and 13
    // The pattern is 1 on eleven matches, X at match 12 and 2 at match 13. In the full system that
    // is i = 1 * 3 + 2 = 5, counted from 1 column 6, which the next check expects to be named.
    program.check.WinningColumn = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3};
    ui::Spoglio window(program);
    window.ClickSpoglioVai(1);
    EXPECT_EQ(window.MSFlQuanti->text(13, 1), " 1  N°= 6");
    // Answers are queued before the click, because the question is put and answered while
    // ClickSpoglioVai is still running.
    answers = {1};  // "Sì", merge now
    window.ClickSpoglioVai(5);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 112);
    EXPECT_EQ(window.MergedMode, 1);
    EXPECT_EQ(window.SpoglioVai[5]->text(), "Accorpato");
    EXPECT_EQ(program.system.MergedRowCount, 1);
    EXPECT_EQ(program.system.StoredMergedRowCount, 1);
    const auto stored = core::Spoglio::LoadMergedRows(StoreFile(), 1);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    // 7 is 1 + 2 + 4, all three signs in match 12: the nine columns have become one row with two
    // triples.
    EXPECT_EQ((*stored)[0][11], 7);
    // The one row holds nine columns: one right everywhere, four at 12, four at 11.
    EXPECT_EQ(window.MSFlQuanti->text(13, 1), " 1  N°= 1");
    // Nine columns against one result: with two triples there are 2 * 1 + 1 * 2 = 4 columns with
    // one miss and 2 * 2 = 4 with two, which with the winning one make up the 9.
    EXPECT_EQ(window.MSFlQuanti->text(12, 1), "4");
    EXPECT_EQ(window.MSFlQuanti->text(11, 1), "4");
    for (int p = 1; p <= 12; ++p) EXPECT_EQ(window.MSFleColFiltro[p]->text(0, 0), "") << "best 13 is listed nowhere";

    window.ClickSpoglioVai(5);  // back to the columns, checked at once
    EXPECT_EQ(window.MergedMode, 0);
    EXPECT_EQ(window.MSFlQuanti->text(12, 1), "4");
    window.close();
    EXPECT_EQ(program.system.MergedRows.size(), 1u) << "the rows do not outlive the window";
}

TEST_F(CheckWindows, AnswerNoLeavesTheColumns) {
    SetFullSystem(13, 1);
    ui::Spoglio window(program);
    // The answer 2 declines the merge. The refusal sets the cancel flag, leaves the mode and the
    // button text as they were, and writes no file.
    answers = {2};
    window.ClickSpoglioVai(5);
    EXPECT_EQ(window.MergedMode, 0);
    EXPECT_EQ(window.SpoglioVai[5]->text(), "Colonnare");
    EXPECT_EQ(program.flags.CancelRequested, 1);
    EXPECT_FALSE(std::filesystem::exists(StoreFile()));
}

TEST_F(CheckWindows, AnnullaDuringTheMergeKeepsTheOldFileWhole) {
    SetFullSystem(13, 6);  // 729 columns: the merge yields many times
    // An older store of the same system, so that a merge broken off half way would show if it had
    // touched the file.
    EXPECT_TRUE(core::files::WriteAtomic(StoreFile(), "OLD\r\n"));
    ui::Spoglio window(program);
    answers = {1};
    // Pressed during the merging's first yield.
    QTimer::singleShot(0, &window, [&window] { window.ClickEsci(); });
    window.ClickSpoglioVai(5);
    EXPECT_EQ(*core::files::ReadText(StoreFile(), core::files::ReadBounds::PlayedRegister), "OLD\r\n");
    EXPECT_EQ(window.MergedMode, 0);
    EXPECT_EQ(window.SpoglioVai[5]->text(), "Colonnare");
    EXPECT_EQ(program.system.MergedRowCount, 0);
    // A broken-off merge has to give the controls back as a finished one does, or the window would
    // stay dead.
    EXPECT_TRUE(window.SpoglioVai[1]->isEnabled()) << "the controls are live again";
}

TEST_F(CheckWindows, ClosingDuringTheMergeStopsItFirst) {
    SetFullSystem(13, 6);
    EXPECT_TRUE(core::files::WriteAtomic(StoreFile(), "OLD\r\n"));
    ui::Spoglio window(program);
    window.show();
    // Events are settled before the timer is set; the other way round, Settle would fire it and
    // close the window before the merge began.
    Settle();
    answers = {1};
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    window.ClickSpoglioVai(5);
    // Gives a close that had to wait for the merge the chance to be carried out before the window
    // is looked at.
    Settle();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(*core::files::ReadText(StoreFile(), core::files::ReadBounds::PlayedRegister), "OLD\r\n");
}

TEST_F(CheckWindows, ArchiveBrowserTakesTheWinningColumn) {
    SetColumns(13, {"1X21111111111"});
    std::string archive;
    for (int i = 1; i <= 1200; ++i) {
        char line[64];
        // A line is the contest in four digits, the date and the signs. Contest 1199 alone
        // differs: its signs use 1, 2 and 4, and the 0 at match 4 stands for no sign.
        std::snprintf(line, sizeof line, "%04d%02d-01-2011 %s  x\r\n", i, i % 28 + 1, i == 1199 ? "1240111111111" : "1111111111111");
        archive += line;
    }
    EXPECT_TRUE(core::files::WriteAtomic(program.PathOf("enal/archivio.cna"), archive));
    ui::Spoglio window(program);
    // The file has 1200 contests and the browser starts at 1000. One step back is 999, and the
    // date expected below shows that this is contest 1199, so the browser counts within the last
    // 1000 lines.
    EXPECT_EQ(window.Archive.ArchiveIndex, 1000);
    window.ClickCommArc(0);
    EXPECT_EQ(window.Frame4->title(), "Archivio 999");
    // 1199 % 28 + 1 = 24, so the label must read 24-01-2011.
    EXPECT_EQ(window.LabArch->text(), QString("Del %1-01-2011").arg(1199 % 28 + 1, 2, 10, QChar('0')));
    // The archive's 4 becomes the column's 3 and its 0 stays 0, an open match.
    EXPECT_EQ(program.check.WinningColumn[2], 3);
    EXPECT_EQ(program.check.WinningColumn[3], 0);
    EXPECT_EQ(window.MSFlPicchetto->text(1, 0), "x");
    // The system's column agrees on 12 matches; match 4 has no sign in the archive and so brings
    // no point.
    EXPECT_EQ(window.MSFlQuanti->text(12, 1), "1") << "the check ran on the archived column";
}

TEST_F(CheckWindows, DrawWithoutPicchettoSaysWhyAndDrawsNothing) {
    SetColumns(13, {"1111111111111"});
    program.system.Forecast.fill(core::ForecastCode::One);
    // Match 5 is the one with a choice, 1 or X. The others are fixed by the forecast, which is why
    // the refusal names "Partita 5".
    program.system.Forecast[4] = core::ForecastCode::OneDraw;
    program.check.WinningColumn.fill(0);
    ui::Spoglio window(program);
    window.ClickSpoglioVai(0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 113);
    EXPECT_TRUE(boxes[0].lines.join(" ").contains("Partita 5"));
    EXPECT_EQ(program.check.WinningColumn[0], 0) << "nothing drawn";

    // With the picchetto the draw fills the column inside the forecast and runs the check.
    std::filesystem::create_directories(program.ProgramFolder / "Picchetto13");
    std::string pic;
    // One line for each of the 13 matches, with the percentages of 1, X and 2.
    for (int m = 0; m < 13; ++m) pic += " 50  30  20 \r\n";
    EXPECT_TRUE(core::files::WriteAtomic(program.PathOf("Picchetto13/picchetto.qmg"), pic));
    window.ClickSpoglioVai(0);
    EXPECT_EQ(program.check.WinningColumn[0], 1);
    EXPECT_TRUE(program.check.WinningColumn[4] == 1 || program.check.WinningColumn[4] == 2);
    // The draw is random at match 5. A 1 gives the all-1 column 13 points and an X gives it 12, so
    // one of the two rows must be filled, whichever sign comes up.
    EXPECT_FALSE(window.MSFlQuanti->text(12, 1).isEmpty() && window.MSFlQuanti->text(13, 1).isEmpty());
}

TEST_F(CheckWindows, ConditionGridOpensTheEditorAndChecksAgain) {
    SetColumns(13, {"1111111111111"});
    program.check.WinningColumn.fill(1);
    ui::Spoglio window(program);
    // Stands in for the program's own condition check and fills the grid by hand. Codes and values
    // run parallel to the rows, so each list needs one entry per row: row 1 has code 19 and value
    // 4.
    window.checkConditions = [](ui::Spoglio& w) {
        w.MSFlCondizion->setRowCount(2);
        w.MSFlCondizion->setText(0, 0, "Pronostico");
        w.MSFlCondizion->setText(1, 0, "Vortice");
        w.ConditionRowCodes = {0, 19};
        w.ConditionRowValues = {0, 4};
    };
    std::vector<std::pair<std::string, std::optional<int>>> opened;
    int firstRow = -1;
    // Takes the place of the editor windows and notes what would have been opened. Returning true
    // is what makes the window run its check again.
    window.openEditor = [&](const core::Spoglio::ConditionEditor& e, int row) {
        opened.emplace_back(std::string(e.Window), e.ConditionToEdit);
        firstRow = row;
        return true;
    };
    window.ClickSpoglioVai(1);
    window.MSFlCondizion->setCurrent(1, 1);
    window.ConditionGridMouseUp(Qt::LeftButton);
    EXPECT_TRUE(opened.empty()) << "a left click only selects";
    // Clears the check before the editor is opened, so that the count expected below has to come
    // from a new run.
    window.ResetCheck();
    window.ConditionGridMouseUp(Qt::RightButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, "CondiziVortice");
    // The row's code and the condition to edit are different numbers: code 19 leads to condition
    // 16, while the row's value 4 is handed over as the starting row.
    EXPECT_EQ(opened[0].second, 16);
    EXPECT_EQ(firstRow, 4);
    EXPECT_EQ(window.MSFlQuanti->text(13, 1), " 1  N°= 1") << "the check ran again";
    EXPECT_EQ(window.MSFlCondizion->row(), 1);
    window.MSFlCondizion->setCurrent(0, 1);
    // The forecast row has code 0, which belongs to no editor; the list of opened editors must
    // still have one entry.
    window.ConditionGridKeyUp();  // the forecast row opens nothing
    EXPECT_EQ(opened.size(), 1u);

    // The printout of the grid, on a PDF file: "Annulla" prints nothing.
    const QString pdf = dir.filePath("debug.pdf");
    std::vector<platform::printing::MessageRequest> notices;
    window.preparePrinter = [&](platform::printing::Printer& p) {
        p.SetPdfOutput(pdf);
        // The printer's notice is answered here as well, so that no box can hold up the test, and
        // kept so that its text can be checked.
        p.ShowMessage = [&](const platform::printing::MessageRequest& m) {
            notices.push_back(m);
            return platform::printing::kAnswerOk;
        };
    };
    window.MSFlCondizion->setBackColour(1, 1, 0x0000FF);
    window.MSFlCondizion->setCurrent(1, 1);
    // The answers 2 and 1 are the two ways out of the question before printing: the first must
    // leave no file at all, the second must produce it.
    answers = {2};
    window.ClickComStampaDebug(0);
    EXPECT_FALSE(QFile::exists(pdf));
    answers = {1};
    window.ClickComStampaDebug(1);
    // The grid has two rows, but only Vortice, the coloured and current one, is expected in print.
    ASSERT_EQ(window.LastPrintedLines.size(), 1u);
    EXPECT_EQ(window.LastPrintedLines[0].substr(0, 7), "Vortice");
    EXPECT_TRUE(QFile::exists(pdf));
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_TRUE(boxes.back().title.startsWith("Stampante in corso... "));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].text.endsWith("\n" + pdf)) << "the user is told which file holds the printout";
    EXPECT_EQ(notices[0].icon, platform::printing::MessageRequest::Icon::Information);
}

TEST_F(CheckWindows, ColumnViewerMergesStoresAndShowsBlocks) {
    SetFullSystem(13, 2);
    {
        ui::ColonneAVideo viewer(program);
        viewer.show();
        Settle();
        EXPECT_EQ(program.system.MergedRowCount, 1);
        // One block column for the single merged row, plus the first grid column, which holds no
        // block.
        EXPECT_EQ(viewer.MSFleColFiltro->columnCount(), 2);
        EXPECT_EQ(viewer.MSFleColFiltro->text(0, 1), QString(15, ' ') + "1");
        // Row 4 of a block lists matches 10 to 13, here two fixed signs and two triples, and then
        // a line of blanks, four for each row in the block.
        EXPECT_EQ(viewer.MSFleColFiltro->text(4, 1), "1\n1\n1x2\n1x2\n    ");
        EXPECT_EQ(viewer.Esci[2]->text(), "Chiudi");
        viewer.close();
    }
    ASSERT_TRUE(std::filesystem::exists(StoreFile()));
    // Stored rows are shown at once, without merging.
    ui::ColonneAVideo again(program);
    EXPECT_TRUE(again.Shown);
    EXPECT_EQ(again.MSFleColFiltro->columnCount(), 2);
    EXPECT_TRUE(again.Esci[1]->isEnabled());
}

TEST_F(CheckWindows, ColumnViewerCellsShowEveryLineWhole) {
    std::vector<std::string> columns;
    // The columns alternate between two patterns, so neighbouring rows in a block differ.
    for (int i = 0; i < 25; ++i) columns.push_back(i % 2 ? "1X21X21X21X21" : "X21X21X21X212");
    SetColumns(13, columns);
    program.settings.CouplingMode = 1;  // no merging: 25 rows, three blocks
    ui::ColonneAVideo viewer(program);
    viewer.show();
    Settle();
    const auto* g = viewer.MSFleColFiltro;
    ASSERT_EQ(g->columnCount(), 4);
    const QFontMetrics fm(g->font());
    for (int r = 0; r < 5; ++r) {
        // A cell is one text with a line for each match. Counting the lines and measuring each of
        // them shows whether the row height and the column width suffice.
        const QStringList lines = g->text(r, 1).split('\n');
        EXPECT_LE(lines.size() * fm.lineSpacing(), g->rowHeight(r)) << "row " << r;
        for (const QString& line : lines) EXPECT_LE(fm.horizontalAdvance(line), g->columnWidth(1)) << "row " << r;
        // The cell as it is drawn: its lines one under the other, none run into the next.
        QStyleOptionViewItem option;
        option.font = g->font();
        option.fontMetrics = fm;
        // Asks the delegate that paints the cell, not the font alone: if it ran the lines
        // together, its height would fall below that of the separate lines.
        const QSize drawn = g->itemDelegate()->sizeHint(option, g->model()->index(r, 1));
        EXPECT_GE(drawn.height(), lines.size() * fm.lineSpacing()) << "row " << r;
        EXPECT_LE(drawn.width(), g->columnWidth(1)) << "row " << r;
    }
    viewer.close();
}

// The most columns the viewer shows unmerged: 53,200 block columns, each cell written only when it
// comes into sight, every one of them what the block's rows hold, the last block and the far end too.
TEST_F(CheckWindows, ColumnViewerShowsTheLargestUnmergedSystemBlockByBlock) {
    constexpr int kColumns = 531'999;
    auto& sys = program.system;
    sys.MatchCount = 13;
    sys.SystemName = "prova";
    sys.SystemColumns.Redim(14, kColumns);
    // Column c holds c - 1 in base 3 over its matches, match 13 the lowest digit: 1, X, 2.
    const auto sign = [](int c, int m) {
        int v = c - 1;
        for (int k = 13; k > m; --k) v /= 3;
        return v % 3;
    };
    for (int c = 1; c <= kColumns; ++c)
        for (int m = 1; m <= 13; ++m) sys.SystemColumns.Set(m, static_cast<std::size_t>(c), static_cast<uint8_t>(1 << sign(c, m)));
    sys.SystemColumnCount = kColumns;
    program.settings.CouplingMode = 1;
    ui::ColonneAVideo viewer(program);
    viewer.show();
    Settle();
    ui::Grid* g = viewer.MSFleColFiltro;
    // 531,999 rows in blocks of ten make 53,200 blocks, the last with 9 rows; the hidden first
    // column makes it 53,201.
    ASSERT_EQ(g->columnCount(), 53'201);
    EXPECT_EQ(program.system.MergedRowCount, kColumns);
    // The block's line of match m: the sign of each of its rows, four characters each, blanks cut.
    const auto line = [&](int block, int m) {
        QString s;
        for (int c = 10 * block - 9; c <= std::min(10 * block, kColumns); ++c) s += QStringList{"1   ", "x   ", "2   "}[sign(c, m)];
        while (s.endsWith(' ')) s.chop(1);
        return s + "\n";
    };
    // Rows 1 to 3 hold three matches each: row 2 starts at 3 * 2 - 2 = 4 and ends at 6. Row 4
    // takes the remaining 10 to 13 and adds the line of blanks, 4 * 9 = 36 for the last block.
    const auto cell = [&](int block, int row) {
        QString s;
        const int last = row == 4 ? 13 : 3 * row;
        for (int m = 3 * row - 2; m <= last; ++m) s += line(block, m);
        if (row == 4) s += QString(4 * (std::min(10 * block, kColumns) - 10 * block + 10), ' ');
        return s;
    };
    // A sample of both ends and the middle; an error in the numbering of blocks would show at one
    // of them.
    for (int block : {1, 2, 26'600, 53'199, 53'200}) {
        EXPECT_EQ(g->text(0, block), QString(15, ' ') + QString::number(block)) << block;
        for (int row = 1; row <= 4; ++row) EXPECT_EQ(g->text(row, block), cell(block, row)) << "block " << block << " row " << row;
    }
    EXPECT_TRUE(g->text(4, 53'200).endsWith("\n" + QString(36, ' '))) << "the last block holds 9 rows";
    // Every block column is as wide as the first; the first grid column stays hidden.
    EXPECT_LE(g->columnWidth(0), 2);
    EXPECT_EQ(g->columnWidth(53'200), g->columnWidth(1));
    EXPECT_EQ(g->columnWidth(1), g->columnWidth(26'600));
    // The text of this very cell was read above, yet no item exists: text() has to answer from the
    // rows without creating items, or a system of this size would fill the memory.
    EXPECT_EQ(g->item(1, 26'600), nullptr) << "no cell is made ahead of its showing";
    // Scrolled to the far end, the last block stands in sight.
    g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
    Settle();
    // The column under the right edge of the visible area; at the end of the scroll range it must
    // be the last block and not one before it.
    const int right = g->columnAt(g->viewport()->width() - 1);
    EXPECT_EQ(right, 53'200);
    EXPECT_EQ(g->text(0, right), QString(15, ' ') + "53200");
    viewer.close();
}

TEST_F(CheckWindows, ColumnViewerRefusesTooManyUnmergedColumns) {
    SetColumns(3, {"111"});
    // Only the count is raised while the table still holds one column, so the refusal must come
    // from the count, before any column is read. The limit itself is refused: 531,999 columns are
    // shown, 532,000 are not.
    program.system.SystemColumnCount = 532'000;
    program.settings.CouplingMode = 1;
    ui::ColonneAVideo viewer(program);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lines[0], "Troppe colonne! Max 532000 colonne.");
    EXPECT_EQ(boxes[0].title, "Colonne N°=  532000");
    EXPECT_EQ(program.system.UseMergedRows, 0);
}

TEST_F(CheckWindows, SharesSplitTheCost) {
    program.system.SystemColumnCount = 30;
    program.settings.ColumnPrice = 0.50;
    program.system.ShareCount = 4;
    auto* quote = new ui::Quote(program);
    // 30 columns at 0.50 cost 15.00. Four shares pay 3.75 each and seven pay 2.142..., shown as
    // 2,14 with a decimal comma.
    EXPECT_EQ(quote->Labba[2]->text(), "15,00");
    EXPECT_EQ(quote->Labba[4]->text(), "3,75");
    quote->Quotes->setText("7");
    EXPECT_EQ(quote->Labba[4]->text(), "2,14");
    // With a cost to divide, an emptied box goes back to 1, so the division never meets a count of
    // zero.
    quote->Quotes->setText("");
    EXPECT_EQ(quote->Quotes->text(), "1");
    // The scroll bar writes the share count at once, whereas typed text waits for "OK". That is
    // why the 9 typed next is lost with "Annulla" and the 12 remains.
    quote->HScrSequele2->setValue(12);
    EXPECT_EQ(program.system.ShareCount, 12);
    quote->Quotes->setText("9");
    quote->ClickCommQuote(1);  // "Annulla" keeps the scroll bar's 12
    EXPECT_EQ(program.system.ShareCount, 12);
}

// "OK" stores the typed count; an empty box is no count and leaves the stored one.
TEST_F(CheckWindows, SharesOkStoresOnlyATypedCount) {
    program.system.SystemColumnCount = 0;  // no cost: the empty box stays empty
    program.system.ShareCount = 5;
    auto* quote = new ui::Quote(program);
    quote->Quotes->setText("");
    quote->ClickCommQuote(0);
    EXPECT_EQ(program.system.ShareCount, 5);
    auto* again = new ui::Quote(program);
    // Leading zeros are allowed in the box, and the number is read as decimal: 0250 is stored as
    // 250.
    again->Quotes->setText("0250");
    again->ClickCommQuote(0);
    EXPECT_EQ(program.system.ShareCount, 250);
}

// The shares box holds digits only however a text comes into it; a text with anything else is not
// taken, and "OK" stores only what the box holds.
TEST_F(CheckWindows, SharesBoxTakesDigitsOnlyHoweverTheTextComes) {
    // Selects first, so that the keys replace the 5 the box opens with; pasting and inserting
    // below do the same.
    const auto typed = [](QLineEdit* box, const QString& text) {
        box->selectAll();
        QTest::keyClicks(box, text);
    };
    const auto pasted = [](QLineEdit* box, const QString& text) {
        QApplication::clipboard()->setText(text);
        box->selectAll();
        box->paste();
    };
    const auto dropped = [](QLineEdit* box, const QString& text) {  // after what the box holds
        QMimeData data;
        data.setText(text);
        // Two pixels from the right edge, behind the text, and without a selection: dropped digits
        // are added to the 5, so "38" makes "538".
        const QPoint end(box->width() - 2, box->height() / 2);
        // A drop has to be announced by a drag enter that the box accepts, so both events are sent
        // in that order. The lambda returns nothing, which ASSERT needs, as it leaves by a plain
        // return.
        QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(end), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
        ASSERT_TRUE(drop.isAccepted());
    };
    const auto setByCode = [](QLineEdit* box, const QString& text) { box->setText(text); };
    const auto inserted = [](QLineEdit* box, const QString& text) {
        box->selectAll();
        box->insert(text);
    };
    // Typing and the other ways differ on purpose. Keys come one at a time, so "-999" loses its
    // minus and keeps 999; a pasted, dropped, inserted or set text is judged as a whole and "-999"
    // leaves the 5 standing.
    const struct {
        const char* way;
        std::function<void(QLineEdit*, const QString&)> enter;
        const char* text;
        const char* held;  // the box after it, from "5"
        int stored;        // ShareCount after "OK"
    } cases[] = {
        {"typed", typed, "-999", "999", 999},  // the minus key is dropped
        {"typed", typed, "7a", "7", 7},
        {"pasted", pasted, "-999", "5", 5},
        {"pasted", pasted, "-1", "5", 5},
        {"pasted", pasted, "12 3", "5", 5},
        {"pasted", pasted, "0250", "0250", 250},
        {"pasted", pasted, "123456", "1234", 1234},  // four digits at most
        {"dropped", dropped, "-999", "5", 5},
        {"dropped", dropped, "38", "538", 538},
        {"set by code", setByCode, "-999", "5", 5},
        {"set by code", setByCode, "+12", "5", 5},
        {"set by code", setByCode, "42", "42", 42},
        {"inserted", inserted, "-1", "5", 5},
        {"inserted", inserted, "9999", "9999", 9999},
    };
    program.system.SystemColumnCount = 30;
    program.settings.ColumnPrice = 0.50;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.way) + " " + c.text);
        // "OK" stored the count of the previous case, so each case starts again from 5.
        program.system.ShareCount = 5;
        auto* quote = new ui::Quote(program);
        quote->show();
        ASSERT_EQ(quote->Quotes->text(), "5");
        c.enter(quote->Quotes, c.text);
        EXPECT_EQ(quote->Quotes->text(), c.held);
        quote->ClickCommQuote(0);
        EXPECT_EQ(program.system.ShareCount, c.stored);
    }
}

TEST_F(CheckWindows, SignStatisticsShowPercentagesCountsAndGraph) {
    auto& sys = program.system;
    sys.MatchCount = 13;
    sys.SystemColumnCount = 1000;
    // Counts are kept for X and 2; the 1s are what is left, 1000 - 250 - 249 = 501. As percentages
    // 50.1, 25 and 24.9 are shown as 50, 25 and 25. Index 1 is match 1.
    sys.XSignCounts[1] = 250;
    sys.TwoSignCounts[1] = 249;
    sys.InterruptionCounts[3] = 77;
    sys.SignMixCounts[13][0] = 5;
    program.picchetto.HomeTeams[0] = " Roma ";
    auto* video = new ui::Video(program);
    // The team name is stored with blanks around it and shown without them.
    EXPECT_EQ(video->MSFPerDeiSegni->text(1, 0), "Roma");
    EXPECT_EQ(video->MSFPerDeiSegni->text(1, 2), "50");
    EXPECT_EQ(video->MSFPerDeiSegni->text(1, 3), "25");
    EXPECT_EQ(video->MSFPerDeiSegni->text(1, 4), "25");
    EXPECT_EQ(video->MSFlnterruzioni->text(3, 1), "77");
    EXPECT_EQ(video->LabNumCol->text(), "Num. Colonne =  1000");
    // Thirteen signs can be shared out among 1, X and 2 in 15 * 14 / 2 = 105 ways; with the
    // heading row that makes 106, and row 105 is the last.
    EXPECT_EQ(video->MSFLStatistiche->rowCount(), 106);
    EXPECT_EQ(video->MSFLStatistiche->text(105, 1), "5");
    video->ClickCommSegni(1);
    EXPECT_EQ(video->MSFPerDeiSegni->text(1, 2), "501");
    video->ClickCommSegni(2);
    // The graph has a row for each percent and its bars grow from the bottom: 50 percent fills
    // rows 50 to 99 and leaves row 49 blank.
    EXPECT_EQ(video->MSFPerDeiSegni->rowCount(), 100);
    EXPECT_NE(video->MSFPerDeiSegni->backColour(50, 0), 0) << "the 1 bar of match 1 fills rows 50 to 99";
    EXPECT_EQ(video->MSFPerDeiSegni->backColour(49, 0), 0);
    // Starts as true, the opposite of what is expected, so the check fails if the callback never
    // runs.
    bool told = true;
    video->onShowPicchettoChanged = [&](bool on) { told = on; };
    video->Check1->click();
    EXPECT_FALSE(told);
    EXPECT_EQ(program.settings.ShowPicchettoMode, 0);
    delete video;
}

TEST_F(CheckWindows, SignStatisticsCellsAreNotCut) {
    auto& sys = program.system;
    sys.MatchCount = 13;
    // 3 to the power of 13, a full system of 13 matches; together with a long team name it gives
    // the cells wide contents.
    sys.SystemColumnCount = 1'594'323;
    program.picchetto.HomeTeams[0] = "Internazionale";
    ui::Video video(program);
    video.show();
    Settle();
    for (const ui::Grid* g : {video.MSFPerDeiSegni, video.MSFlnterruzioni, video.MSFLStatistiche}) {
        const QFontMetrics fm(g->font());
        for (int c = 0; c < g->columnCount(); ++c)
            for (int r = 0; r < g->rowCount(); ++r)
                EXPECT_LE(fm.horizontalAdvance(g->text(r, c)), g->columnWidth(c)) << g->objectName().toStdString() << " " << g->text(r, c).toStdString();
        EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0) << g->objectName().toStdString() << " shows every column";
    }
}

TEST_F(CheckWindows, MainWindowItemsOpenTheWindows) {
    ui::QMRPelvano main(program);
    ui::InstallCheckWindows(main, program);
    using Menu = ui::QMRPelvano::Menu;
    EXPECT_TRUE(main.menuItem(Menu::ColonneSistema, 1)->isEnabled());
    EXPECT_TRUE(main.menuItem(Menu::ColonneSistema, 2)->isEnabled());
    EXPECT_FALSE(main.menuItem(Menu::Condizioni, 4)->isEnabled()) << "sign statistics wait for ShowPicchettoMode";
    main.menuItem(Menu::MenuColVincenti, 1)->trigger();
    ASSERT_EQ(main.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(main.mdiArea()->subWindowList()[0]->widget()->objectName(), "Quote");
    // The second trigger must find the window that is already open and not add another to the
    // area.
    main.menuItem(Menu::MenuColVincenti, 1)->trigger();
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1) << "loaded once";
    // F7 opens the check modally; it closes at once here.
    QTimer::singleShot(50, [] {
        if (auto* w = QApplication::activeModalWidget()) w->close();
    });
    main.menuItem(Menu::ColonneSistema, 2)->trigger();
    // Getting here is the result: the modal window opened by the item was closed and control came
    // back.
    SUCCEED();
}

}  // namespace

namespace {

// A row of the condition grid opens its editor through the opener table, with no hook of the
// test's: the kinds whose editor exists open it, the others nothing.
TEST_F(CheckWindows, ConditionGridRowsOpenTheEditorsThatExist) {
    SetColumns(13, {"1111111111111"});
    program.check.WinningColumn.fill(1);
    ui::Spoglio window(program);
    window.checkConditions = [](ui::Spoglio& w) {
        w.MSFlCondizion->setRowCount(3);
        const char* names[3] = {"Interruzioni", "Dipoli", "Vortice"};
        const uint8_t codes[3] = {14, 4, 19};
        // Sized before the loop writes to it; each grid row needs its code at the same index.
        w.ConditionRowCodes.assign(3, 0);
        for (int r = 0; r < 3; ++r) {
            w.MSFlCondizion->setText(r, 0, names[r]);
            w.ConditionRowCodes[static_cast<std::size_t>(r)] = codes[r];
        }
    };
    window.ClickSpoglioVai(1);
    struct Case { int row; const char* caption; int slot; };
    const Case cases[] = {{0, "Interruzioni:", 14}, {1, "Dipoli", 4}};
    for (const auto& c : cases) {
        QString opened;
        // The editor opens modally inside the mouse call, so the timer is set first and runs in
        // the editor's loop. It reads the title and closes the editor, or the call would never
        // return. The comparison with &window keeps it from closing the check window itself.
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &window) {
                opened = modal->windowTitle();
                modal->close();
            }
        });
        // Set to 0 before each case, so that the slot found afterwards must have been written by
        // the opener and not left by the case before.
        program.conditions.ConditionToEdit = 0;
        window.MSFlCondizion->setCurrent(c.row, 1);
        window.ConditionGridMouseUp(Qt::RightButton);
        EXPECT_EQ(opened, c.caption) << c.row;
        EXPECT_EQ(program.conditions.ConditionToEdit, c.slot) << c.row;
    }
    // A Futuro row opens the Futuro window on its own group.
    QString futuro;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &window) {
            futuro = modal->windowTitle();
            modal->close();
        }
    });
    // Calls the opener directly, without a grid row. The code is looked up first, and the lookup
    // must yield an editor, because its result is dereferenced here.
    EXPECT_TRUE(ui::check::OpenConditionEditor(program, *core::Spoglio::EditorOfCondition(113), 0, &window));
    EXPECT_EQ(futuro, "Futuro:");
    EXPECT_EQ(program.conditions.ConditionToEdit, 113);
    // The pair rows open the pairs window.
    QString pairs;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &window) {
            pairs = modal->windowTitle();
            modal->close();
        }
    });
    EXPECT_TRUE(ui::check::OpenConditionEditor(program, *core::Spoglio::EditorOfCondition(136), 0, &window));
    EXPECT_EQ(pairs, "Le accoppiate:");
    // The AND/OR row opens the boxes' editor.
    QString boxes;
    // This local boxes hides the fixture's list of the same name, as the local opened does in the
    // loop above.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &window) {
            boxes = modal->windowTitle();
            modal->close();
        }
    });
    EXPECT_TRUE(ui::check::OpenConditionEditor(program, *core::Spoglio::EditorOfCondition(126), 0, &window));
    EXPECT_TRUE(boxes.startsWith("Quadro")) << boxes.toStdString();
    // A code with no editor of its own opens nothing.
    program.conditions.ConditionToEdit = 4;
    // The lookup returns no value for a code without an editor, so callers must test it before
    // use; it does not change the condition being edited either.
    EXPECT_FALSE(core::Spoglio::EditorOfCondition(125).has_value());
    EXPECT_EQ(program.conditions.ConditionToEdit, 4);
}

TEST_F(CheckWindows, FourteenMatchesShowTheirLastMatch) {
    SetFullSystem(14, 2);
    {
        ui::ColonneAVideo viewer(program);
        viewer.show();
        Settle();
        ASSERT_EQ(viewer.MSFleColFiltro->columnCount(), 2);
        // With 14 matches the last cell takes one more line: five matches and the line of blanks
        // make six, which is the number the row height is measured against below.
        EXPECT_EQ(viewer.MSFleColFiltro->text(4, 1), "1\n1\n1\n1x2\n1x2\n    ") << "matches 10 to 14";
        const QFontMetrics fm(viewer.MSFleColFiltro->font());
        EXPECT_LE(6 * fm.lineSpacing(), viewer.MSFleColFiltro->rowHeight(4));
        viewer.close();
    }
    auto& sys = program.system;
    sys.SystemColumnCount = 1000;
    // The counts are numbered from 1 and the team names from 0, so match 14 is index 14 here and
    // 13 there. The shares follow as before: 300 is 30 percent X, and 1000 - 300 - 200 leaves 50
    // percent for the 1.
    sys.XSignCounts[14] = 300;
    sys.TwoSignCounts[14] = 200;
    sys.InterruptionCounts[13] = 9;
    program.picchetto.HomeTeams[13] = "Lazio";
    ui::Video video(program);
    // The heading row and 14 matches.
    for (const ui::Grid* g : {video.MSFPerDeiSegni, video.MSFlnterruzioni}) EXPECT_EQ(g->rowCount(), 15) << g->objectName().toStdString();
    EXPECT_EQ(video.MSFPerDeiSegni->text(14, 0), "Lazio");
    EXPECT_EQ(video.MSFPerDeiSegni->text(14, 2), "50");
    EXPECT_EQ(video.MSFPerDeiSegni->text(14, 3), "30");
    EXPECT_EQ(video.MSFlnterruzioni->text(13, 1), "9");
    video.ClickCommSegni(1);
    EXPECT_EQ(video.MSFPerDeiSegni->text(14, 4), "200");
    video.ClickCommSegni(2);
    // Column 52 is 13 * 4, four graph columns for each match with match 1 starting at column 0,
    // and row 99 is the foot of the bars.
    EXPECT_NE(video.MSFPerDeiSegni->backColour(99, 52), 0) << "the 14th match has its bars";
    EXPECT_TRUE(video.Label1->text().contains("14"));
}

TEST_F(CheckWindows, HelpPicturesOpenTheWindowsTopics) {
    SetColumns(13, {"1111111111111"});
    ui::Spoglio check(program);
    auto* quote = new ui::Quote(program);
    const std::pair<QWidget*, const char*> cases[] = {{&check, "help/2501.html"}, {quote, "help/2502.html"}};
    for (const auto& [window, page] : cases) {
        // The fixture's list is emptied for each window, so the single entry expected must come
        // from this click.
        opened.clear();
        auto* help = window->findChild<QToolButton*>("ImageHelp");
        ASSERT_NE(help, nullptr) << window->objectName().toStdString();
        help->click();
        ASSERT_EQ(opened.size(), 1u) << window->objectName().toStdString();
        EXPECT_TRUE(opened[0].toLocalFile().endsWith(page)) << opened[0].toString().toStdString();
    }
    delete quote;
}

TEST_F(CheckWindows, SharesBoxTakesTheSelectAllKey) {
    auto* quote = new ui::Quote(program);
    quote->Quotes->setText("12");
    // Setting the text could leave a selection; dropping it first makes sure that the one checked
    // below comes from Ctrl+A.
    quote->Quotes->deselect();
    QTest::keyClick(quote->Quotes, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(quote->Quotes->selectedText(), "12");
    QTest::keyClick(quote->Quotes, '7');
    EXPECT_EQ(quote->Quotes->text(), "7") << "the typed digit replaces the selection";
    delete quote;
}

TEST_F(CheckWindows, CountsAndSlipNumbersAreNotCut) {
    // 20,000 equal columns all right: the row of 13 points names the last of them.
    SetColumns(13, std::vector<std::string>(20'000, "1111111111111"));
    ui::Spoglio window(program);
    window.show();
    window.MSFlPicchetto->setCurrent(0, 0);
    for (int m = 0; m < 13; ++m) window.EntryKey('1');
    window.ClickSpoglioVai(1);
    Settle();
    const ui::Grid* g = window.MSFlQuanti;
    const QFontMetrics fm(g->font());
    // Set when the widest text has been seen. Without it the width check would also pass on a grid
    // that was left empty.
    bool longest = false;
    for (int r = 0; r < g->rowCount(); ++r) {
        EXPECT_LE(fm.horizontalAdvance(g->text(r, 1)), g->columnWidth(1)) << g->text(r, 1).toStdString();
        longest = longest || g->text(r, 1) == " 20000  N°= 20000";
    }
    EXPECT_TRUE(longest) << "the count with the number of its last column was shown";
    // Both columns together must fit the visible area, or the count would be reached only by
    // scrolling.
    EXPECT_GE(g->viewport()->width(), g->columnWidth(0) + g->columnWidth(1));
}

TEST_F(CheckWindows, PrintoutColumnsCountCharactersNotBytes) {
    SetColumns(13, {"1111111111111"});
    program.check.WinningColumn.fill(1);
    ui::Spoglio window(program);
    window.checkConditions = [](ui::Spoglio& w) {
        w.MSFlCondizion->setRowCount(1);
        // The text has 22 characters but 24 bytes in UTF-8, as "à" and "°" take two each. Padding
        // to 36 characters needs 14 blanks; a count of bytes would add only 12 and shift the
        // columns that follow.
        w.MSFlCondizion->setText(0, 0, QString::fromUtf8("Probabilità N° partite"));
        w.MSFlCondizion->setText(0, 1, "12");
    };
    window.ClickSpoglioVai(1);
    window.preparePrinter = [&](platform::printing::Printer& p) { p.SetPdfOutput(dir.filePath("debug.pdf")); };
    answers = {1, 2};
    window.ClickComStampaDebug(0);
    ASSERT_EQ(window.LastPrintedLines.size(), 1u);
    const std::string& line = window.LastPrintedLines[0];
    EXPECT_EQ(core::text::CharCount(line), 51u);
    EXPECT_EQ(line.substr(0, line.find("   \\")), "Probabilità N° partite" + std::string(14, ' '));
}

// The stored winning column of a 14-match check still holds a sign for match 14: below 14 matches
// that row, which the 13-match slip does not have, is never marked; the slip's own rows are.
TEST_F(CheckWindows, AFourteenthWinningSignIsNotMarkedBelowFourteenMatches) {
    EXPECT_TRUE(core::files::WriteAtomic(program.PathOf("enal/colonnavincente.txt"), core::Spoglio::FormatWinningColumn({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1})));
    struct Case { int matches; int points; int markedRow; };
    // Match 13 of the stored column is an X, so the 13-match column of 1s has 12 points and its
    // miss is marked in row 13. The 3-match column has all its 3 points, and the first mark is in
    // row 4, where the slip has a row but the system has no sign.
    for (const Case c : {Case{13, 12, 13}, Case{3, 3, 4}}) {
        SCOPED_TRACE(c.matches);
        SetColumns(c.matches, {std::string(static_cast<std::size_t>(c.matches), '1')});
        ui::Spoglio window(program);
        window.show();
        Settle();
        window.ClickSpoglioVai(1);
        const ui::Grid* g = window.MSFleColFiltro[static_cast<std::size_t>(c.points)];
        ASSERT_EQ(g->text(0, 0), "1") << "the column is listed";
        EXPECT_NE(g->backColour(c.markedRow, 0), 0);
        EXPECT_EQ(g->backColour(14, 0), 0);
        window.close();
    }
}

// "Inizia spoglio" fills the grids and keeps the window's size and its buttons' places.
TEST_F(CheckWindows, TheCheckKeepsTheWindowAndItsButtonsInPlace) {
    SetFullSystem(13, 5);
    EXPECT_TRUE(core::files::WriteAtomic(program.PathOf("enal/colonnavincente.txt"), core::Spoglio::FormatWinningColumn({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})));
    ui::Spoglio window(program);
    window.show();
    Settle();
    const QSize size = window.size();
    std::vector<QRect> places;
    const auto buttons = window.findChildren<QPushButton*>();
    // A hidden button is recorded as an empty rectangle, so one that appears or vanishes during
    // the check fails like one that moves. The places are matched to the buttons by index, from
    // the same list.
    for (const QPushButton* b : buttons) places.push_back(b->isVisible() ? QRect(b->mapTo(&window, QPoint(0, 0)), b->size()) : QRect());
    window.ClickSpoglioVai(1);
    Settle();
    // Makes sure that the grids were filled; an unchanged window would otherwise prove nothing.
    ASSERT_FALSE(window.MSFlQuanti->text(13, 1).isEmpty());
    EXPECT_EQ(window.size(), size);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const QPushButton* b = buttons[i];
        EXPECT_EQ(b->isVisible() ? QRect(b->mapTo(&window, QPoint(0, 0)), b->size()) : QRect(), places[i]) << b->text().toStdString();
    }
    window.close();
}

TEST_F(CheckWindows, MergedModeDoesNotResizeTheWindow) {
    SetColumns(13, {"1111111111111"});
    ui::Spoglio window(program);
    window.show();
    Settle();
    const QSize before = window.size();
    answers = {2};  // "procedere all'accoppamento?": No
    window.ToggleMergedMode();
    Settle();
    // Even after a "No" the switch leaves Label3 in sight, so the layout has to have room for it
    // already.
    EXPECT_TRUE(window.Label3->isVisible());
    EXPECT_EQ(window.size(), before);
}

}  // namespace
