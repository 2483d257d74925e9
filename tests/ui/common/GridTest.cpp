// The grid as windows use it: colours in the program's byte order, colour 0 as the grid's own,
// a numeric sort that keeps the totals row last, and clicks and keys reported by cell.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/Twips.h"

TEST(Grid, ColoursHaveRedInTheLowestByteAndZeroIsTheGridsOwn) {
    EXPECT_EQ(ui::FromColour24(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ui::FromColour24(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(ui::ToColour24(QColor(1, 2, 3)), 0x030201);

    ui::Grid grid;
    grid.setShape(3, 2, 1, 0);
    grid.setBackColour(1, 1, 0x00FFFF);  // yellow
    EXPECT_EQ(grid.item(1, 1)->background().color(), QColor(255, 255, 0));
    EXPECT_EQ(grid.backColour(1, 1), 0x00FFFF);
    grid.setBackColour(1, 1, 0);
    EXPECT_EQ(grid.backColour(1, 1), 0);
    EXPECT_EQ(grid.item(1, 1)->background().style(), Qt::NoBrush);
    // A fixed cell returns to the fixed colour, not to none.
    grid.setBackColour(0, 1, 0x0000FF);
    grid.setBackColour(0, 1, 0);
    EXPECT_NE(grid.item(0, 1)->background().style(), Qt::NoBrush);
    // Black has a name of its own, told apart from 0 on a plain and on a fixed cell alike, and is
    // painted pure black.
    for (const int row : {0, 2}) {
        grid.setBackColour(row, 0, ui::Grid::kBlack);
        EXPECT_EQ(grid.backColour(row, 0), ui::Grid::kBlack) << row;
        EXPECT_EQ(grid.item(row, 0)->background().color(), QColor(0, 0, 0)) << row;
    }
    EXPECT_NE(ui::Grid::kBlack, 0);
    grid.setBold(2, 0, true);
    EXPECT_TRUE(grid.bold(2, 0));
    grid.setText(9, 9, "fuori");  // outside the grid: ignored
    EXPECT_EQ(grid.text(9, 9), "");
}

TEST(Grid, TextsNeverReadCut) {
    ui::Grid grid;
    grid.setShape(3, 3, 1, 0);
    for (int c = 0; c < 3; ++c) grid.setColWidthTwips(c, 300);
    const QFontMetrics fm(grid.font());
    const QString number = "209952";
    // A text given to a narrow column widens it; a width set afterwards does not narrow it again.
    grid.setText(1, 0, number);
    EXPECT_GE(grid.columnWidth(0), fm.horizontalAdvance(number) + 10);
    grid.setText(0, 1, "Nome S.");
    grid.setColWidthTwips(1, 300);
    EXPECT_GE(grid.columnWidth(1), fm.horizontalAdvance("Nome S.") + 10);
    // Bold takes more room than plain.
    grid.setColWidthTwips(2, ui::Twips(fm.horizontalAdvance("00000000") + 10));
    grid.setText(1, 2, "00000000");
    grid.setBold(1, 2, true);
    EXPECT_GE(grid.columnWidth(2), QFontMetrics(grid.item(1, 2)->font()).horizontalAdvance("00000000") + 10);
    // A short text leaves a wide column as it is, and a column the window hides stays hidden.
    grid.setColWidthTwips(0, 3000);
    grid.setText(2, 0, "1");
    EXPECT_EQ(grid.columnWidth(0), ui::Px(3000));
    grid.setColWidthTwips(1, 0);
    grid.setText(2, 1, "hidden");
    EXPECT_EQ(grid.columnWidth(1), 0);
    // A larger font that comes after the texts widens the columns they no longer fit, and a column
    // the window hides stays hidden.
    grid.setColWidthTwips(0, 300);
    ASSERT_LT(grid.columnWidth(0), ui::Px(3000));
    QFont larger = grid.font();
    if (larger.pointSizeF() > 0) larger.setPointSizeF(larger.pointSizeF() * 3);
    else larger.setPixelSize(larger.pixelSize() * 3);
    grid.setFont(larger);
    EXPECT_GE(grid.columnWidth(0), QFontMetrics(larger).horizontalAdvance(number) + 10);
    EXPECT_EQ(grid.columnWidth(1), 0);
}

// A column with a cap widens for its texts as any other, up to the cap and no further, whatever
// width or font comes later.
TEST(Grid, ACappedColumnWidensUpToItsCap) {
    ui::Grid grid;
    grid.setShape(2, 1, 0, 0);
    grid.setColWidthCap(0, 1800);
    grid.setColWidthTwips(0, 900);
    const int need = grid.widthToShow("Sistema Ridotto");
    ASSERT_GT(need, ui::Px(900));
    ASSERT_LT(need, ui::Px(1800));
    grid.setText(0, 0, "Sistema Ridotto");
    EXPECT_EQ(grid.columnWidth(0), need);
    grid.setColWidthTwips(0, 900);
    EXPECT_EQ(grid.columnWidth(0), need);
    grid.setText(1, 0, "Sistema Ridotto della settimana scorsa");
    EXPECT_EQ(grid.columnWidth(0), ui::Px(1800));
    QFont larger = grid.font();
    if (larger.pointSizeF() > 0) larger.setPointSizeF(larger.pointSizeF() * 3);
    else larger.setPixelSize(larger.pixelSize() * 3);
    grid.setFont(larger);
    EXPECT_EQ(grid.columnWidth(0), ui::Px(1800));
}

TEST(Grid, TextInTheGridsColourReadsOnADarkCell) {
    ui::Grid grid;
    grid.setShape(1, 3, 0, 0);
    for (int c = 0; c < 3; ++c) grid.setText(0, c, "7");
    grid.setBackColour(0, 0, ui::Grid::kBlack);  // black, as a refused value
    EXPECT_EQ(grid.item(0, 0)->foreground().color(), QColor(Qt::white));
    EXPECT_EQ(grid.foreColour(0, 0), 0) << "the grid's own colour all the same";
    grid.setBackColour(0, 0, 0xFFFF00);  // accepted again: cyan
    EXPECT_EQ(grid.item(0, 0)->foreground().style(), Qt::NoBrush);
    // A colour the window chose stays as it is.
    grid.setForeColour(0, 1, 0x0000FF);
    grid.setBackColour(0, 1, ui::Grid::kBlack);
    EXPECT_EQ(grid.item(0, 1)->foreground().color(), QColor(255, 0, 0));
    grid.setBackColour(0, 2, ui::Grid::kBlack);
    grid.setForeColour(0, 2, 0);
    EXPECT_EQ(grid.item(0, 2)->foreground().color(), QColor(Qt::white));
}

TEST(Grid, ColumnAlignmentHoldsForRowsAddedLater) {
    // Windows set the alignments once, on a one-row grid, and fill the list afterwards.
    ui::Grid grid;
    grid.setShape(1, 3, 0, 1);
    grid.setColAlignment(1, Qt::AlignCenter);
    grid.setColAlignment(2, Qt::AlignLeft | Qt::AlignVCenter);
    grid.setShape(4, 3, 0, 1);
    for (int r = 0; r < 4; ++r) grid.setText(r, 1, "nome");
    grid.removeRow(0);
    grid.setShape(5, 3, 0, 1);
    for (int r = 0; r < 5; ++r) grid.setText(r, 1, "nuovo");
    grid.setText(4, 2, " 12");
    for (int r = 0; r < 5; ++r) EXPECT_EQ(grid.item(r, 1)->textAlignment(), int(Qt::AlignCenter)) << "row " << r;
    EXPECT_EQ(grid.item(4, 2)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
}

TEST(Grid, NumericSortKeepsTitlesFirstAndTotalsLast) {
    ui::Grid grid;
    grid.setShape(6, 2, 1, 0);
    const char* rows[][2] = {{"Nome", "Punti"}, {"a", "9"}, {"b", "10"}, {"c", "2"}, {"d", "10"}, {"Totale", "31"}};
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 2; ++c) grid.setText(r, c, rows[r][c]);
    grid.setBackColour(3, 0, 0x00FF00);
    grid.sortNumeric(1, false, true);
    QStringList order;
    for (int r = 0; r < 6; ++r) order << grid.text(r, 0);
    // Numbers, not text ("10" > "9"); equal values keep their order; colours travel with their row.
    EXPECT_EQ(order, (QStringList{"Nome", "b", "d", "a", "c", "Totale"}));
    EXPECT_EQ(grid.backColour(4, 0), 0x00FF00);
}

TEST(Grid, ClicksAndKeysReportTheCell) {
    ui::Grid grid;
    grid.setShape(4, 4, 1, 1);
    grid.resize(400, 300);
    grid.show();
    QSignalSpy clicks(&grid, &ui::Grid::cellClickedAt);
    QSignalSpy keys(&grid, &ui::Grid::keyPressed);
    const QRect cell = grid.visualRect(grid.model()->index(2, 2));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].toInt(), 2);
    EXPECT_EQ(clicks[0][1].toInt(), 2);
    grid.setCurrent(1, 3);
    QTest::keyClick(&grid, Qt::Key_1);
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys[0][1].toString(), "1");
    EXPECT_EQ(grid.row(), 1);
    {
        ui::Grid::BulkUpdate hold(grid);
        EXPECT_FALSE(grid.updatesEnabled());
        grid.setText(1, 1, "x");
    }
    EXPECT_TRUE(grid.updatesEnabled());
}

TEST(FormPosition, WindowMovesOnlyToAPairInsideTheScreen) {
    EXPECT_EQ(ui::Px(1215), 81);
    EXPECT_EQ(ui::Twips(40), 600);
    QWidget window;
    window.move(10, 10);
    EXPECT_TRUE(ui::MoveToStoredPosition(&window, 1500, 3000));
    EXPECT_EQ(window.pos(), QPoint(100, 200));
    EXPECT_FALSE(ui::MoveToStoredPosition(&window, 10'000'000, 0));
    EXPECT_EQ(window.pos(), QPoint(100, 200));
    int left = 0, top = 0;
    ui::StorePosition(&window, left, top);
    EXPECT_EQ(left, 1500);
    EXPECT_EQ(top, 3000);
}

TEST(FormPosition, ChildComesBackNoSmallerThanItsLayoutNeeds) {
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    auto* child = new QWidget;
    auto* rows = new QVBoxLayout(child);
    auto* tall = new QWidget(child);
    tall->setMinimumSize(300, 400);  // every row of its grids
    rows->addWidget(tall);
    child->resize(250, 200);
    int32_t left = 1500, top = 1500;
    ui::KeepPlace(child, left, top);
    QMdiSubWindow* frame = area.addSubWindow(child);
    frame->show();
    EXPECT_EQ(frame->pos(), QPoint(100, 100));
    EXPECT_GE(child->height(), child->minimumSizeHint().height());
    EXPECT_GE(child->width(), child->minimumSizeHint().width());
    // A size put back from code that is too small for it.
    frame->resize(250, 200);
    EXPECT_GE(child->height(), child->minimumSizeHint().height());
    EXPECT_GE(child->width(), child->minimumSizeHint().width());
}

TEST(Grid, FixedRowsStayInSightWhileTheRowsScroll) {
    QWidget host;
    ui::Grid grid(&host);
    grid.setObjectName("table");
    grid.setShape(40, 12, 1, 0);
    for (int c = 0; c < 12; ++c) {
        grid.setText(0, c, QString("Col %1").arg(c));
        grid.setColumnWidth(c, 60);
    }
    grid.setRowHeight(0, 30);
    grid.setFixedRowsStayInSight(true);
    grid.setGeometry(0, 0, 300, 200);
    host.show();
    QApplication::processEvents();
    auto* titles = grid.findChild<QTableView*>("table_titles");
    ASSERT_NE(titles, nullptr);
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    QApplication::processEvents();
    // The titles stand over the top of the rows, as tall as the title row, level with the columns.
    EXPECT_TRUE(titles->isVisible());
    EXPECT_EQ(titles->geometry().topLeft(), grid.viewport()->geometry().topLeft());
    EXPECT_EQ(titles->height(), 30);
    EXPECT_EQ(titles->columnViewportPosition(11), grid.columnViewportPosition(11));
    EXPECT_EQ(titles->model()->index(0, 11).data().toString(), "Col 11");
    // A taller title row takes the titles with it; a taller row under them leaves them as they are.
    grid.setRowHeight(0, 36);
    EXPECT_EQ(titles->height(), 36);
    EXPECT_EQ(titles->rowHeight(0), 36);
    grid.setRowHeight(5, 50);
    EXPECT_EQ(titles->height(), 36);
    // A wider column and a click on a title reach the titles and the grid's click.
    grid.setColumnWidth(11, 90);
    EXPECT_EQ(titles->columnWidth(11), 90);
    QSignalSpy clicked(&grid, &ui::Grid::cellClickedAt);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, titles->visualRect(titles->model()->index(0, 11)).center());
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 0);
    EXPECT_EQ(clicked[0][1].toInt(), 11);
    // The pointer over a title is over the grid's title row, whatever row scrolled under it.
    grid.setPointerRule({.fixedRowsFollowFirstRow = true});
    ASSERT_TRUE(titles->viewport()->hasMouseTracking());
    QSignalSpy moved(&grid, &ui::Grid::pointerMoved);
    const QPoint title = titles->visualRect(titles->model()->index(0, 11)).center();
    QMouseEvent move(QEvent::MouseMove, title, titles->viewport()->mapToGlobal(title), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(titles->viewport(), &move);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved[0][0].toInt(), 0);
    EXPECT_EQ(moved[0][1].toInt(), 11);
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.col(), 11);
}

namespace {

// The current cell's moves reach the window however they are made, once each, and a move to the cell
// already current is none.
TEST(GridCurrent, EveryMoveOfTheCurrentCellIsToldOnce) {
    ui::Grid g;
    g.setShape(4, 4, 1, 1);
    g.show();
    g.setCurrent(1, 1);
    QSignalSpy moved(&g, &ui::Grid::currentMoved);
    const struct {
        const char* how;
        std::function<void()> move;
        QList<QVariant> told;  // row, column, previous row, previous column; empty: nothing told
    } cases[] = {
        {"the window's code", [&] { g.setCurrent(2, 3); }, {2, 3, 1, 1}},
        {"to the cell already current", [&] { g.setCurrent(2, 3); }, {}},
        {"the keys", [&] { QTest::keyClick(&g, Qt::Key_Left); }, {2, 2, 2, 3}},
        {"Qt's own call", [&] { g.setCurrentCell(3, 2); }, {3, 2, 2, 2}},
        // A window that repaints its cells under a bulk update and moves the current cell there: one move,
        // told when the update ends, from where the cell stood before it.
        {"moves inside a bulk update",
         [&] {
             const ui::Grid::BulkUpdate hold(g);
             g.setCurrent(1, 1);
             g.setCurrent(1, 2);
         },
         {1, 2, 3, 2}},
        {"a bulk update that ends where it began",
         [&] {
             const ui::Grid::BulkUpdate hold(g);
             g.setCurrent(2, 2);
             g.setCurrent(1, 2);
         },
         {}},
        {"a bulk update inside another", [&] {
             const ui::Grid::BulkUpdate outer(g);
             {
                 const ui::Grid::BulkUpdate inner(g);
                 g.setCurrent(3, 3);
             }
         },
         {3, 3, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        moved.clear();
        c.move();
        if (c.told.isEmpty()) {
            EXPECT_EQ(moved.count(), 0);
            continue;
        }
        ASSERT_EQ(moved.count(), 1);
        EXPECT_EQ(moved.at(0), c.told);
    }
}

}  // namespace
