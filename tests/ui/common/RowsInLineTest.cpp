// Views beside each other row for row: every row in sight and first rows level, whatever the font.
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "ui/common/Grid.h"
#include "ui/common/RowsInLine.h"

namespace {

constexpr int kRows = 14;

// The top of row `row` of a view, in the coordinates of `in`.
int RowTopIn(QAbstractItemView* view, int row, QWidget* in) {
    return view->viewport()->mapTo(in, QPoint(0, view->visualRect(view->model()->index(row, 0)).top())).y();
}

void ExpectEveryRowInSight(QAbstractItemView* view) {
    const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
    EXPECT_LE(view->visualRect(last).bottom(), view->viewport()->height() - 1) << view->objectName().toStdString();
    EXPECT_GE(view->visualRect(view->model()->index(0, 0)).top(), 0) << view->objectName().toStdString();
}

// Teams whose columns are wider than their grid, a grid with a fixed title row, a table with a
// column header and a strip of buttons with a top margin: four ways to start the first row.
struct Window {
    QWidget top;
    ui::Grid* teams;
    ui::Grid* titled;
    QTableView* table;
    QStandardItemModel model{kRows, 40};
    QWidget* strip;

    Window() {
        auto* row = new QHBoxLayout(&top);
        teams = new ui::Grid(&top);
        teams->setObjectName("teams");
        teams->setShape(kRows, 3, 0, 0);
        for (int c = 0; c < 3; ++c) teams->setColumnWidth(c, 120);
        titled = new ui::Grid(&top);
        titled->setObjectName("titled");
        titled->setShape(kRows + 1, 2, 1, 0);
        titled->setRowHeight(0, 31);
        table = new QTableView(&top);
        table->setObjectName("table");
        table->setModel(&model);
        table->horizontalHeader()->setFixedHeight(27);
        strip = new QWidget(&top);
        auto* buttons = new QVBoxLayout(strip);
        buttons->setContentsMargins(0, 9, 0, 0);
        buttons->setSpacing(0);
        for (int r = 0; r < kRows; ++r) {
            auto* b = new QFrame(strip);
            b->setFixedHeight(teams->rowHeight(r));
            buttons->addWidget(b);
        }
        for (int r = 0; r < kRows; ++r) {
            titled->setRowHeight(r + 1, teams->rowHeight(r));
            table->setRowHeight(r, teams->rowHeight(r));
        }
        row->addWidget(teams);
        row->addWidget(titled);
        row->addWidget(strip);
        row->addWidget(table, 1);
        ui::KeepRowsInLine({teams, titled, strip, table});
        teams->setMinimumWidth(150);  // narrower than its columns: it shows a horizontal bar
        top.resize(700, 150);         // far shorter than the rows: the window grows
        top.show();
        QApplication::processEvents();
    }
};

TEST(RowsInLine, EveryRowInSightAndFirstRowsLevel) {
    Window w;
    ASSERT_TRUE(w.teams->horizontalScrollBar()->isVisible());
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(w.teams), static_cast<QAbstractItemView*>(w.titled), static_cast<QAbstractItemView*>(w.table)}) {
        ExpectEveryRowInSight(v);
        EXPECT_FALSE(v->verticalScrollBar()->isVisible()) << v->objectName().toStdString();
    }
    const int level = RowTopIn(w.table, 0, &w.top);
    EXPECT_EQ(RowTopIn(w.teams, 0, &w.top), level);
    EXPECT_EQ(RowTopIn(w.titled, 1, &w.top), level);
    EXPECT_EQ(w.strip->findChild<QFrame*>()->mapTo(&w.top, QPoint(0, 0)).y(), level);

    // A click on the last row of any of them scrolls none: all of it is in sight already.
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(w.teams), static_cast<QAbstractItemView*>(w.titled), static_cast<QAbstractItemView*>(w.table)})
        v->scrollTo(v->model()->index(v->model()->rowCount() - 1, 0));
    EXPECT_EQ(RowTopIn(w.teams, 0, &w.top), level);
    EXPECT_EQ(RowTopIn(w.table, 0, &w.top), level);

    // A taller title row moves the others down with it.
    w.titled->setRowHeight(0, 45);
    QApplication::processEvents();
    EXPECT_EQ(RowTopIn(w.teams, 0, &w.top), RowTopIn(w.titled, 1, &w.top));
    EXPECT_EQ(RowTopIn(w.table, 0, &w.top), RowTopIn(w.titled, 1, &w.top));
    ExpectEveryRowInSight(w.titled);
}

// A table whose row header takes the room its columns needed: its columns fit inside the frame
// but not beside the header, so it shows a horizontal bar, and its last row stays above that bar.
TEST(RowsInLine, TheBarThatARowHeaderBringsIsCounted) {
    QStandardItemModel model(kRows, 3);
    QTableView table;
    table.setObjectName("headed");
    table.setModel(&model);
    for (int c = 0; c < 3; ++c) table.setColumnWidth(c, 100);
    ui::ShowEveryRow(&table);
    const int header = table.verticalHeader()->sizeHint().width();
    ASSERT_GT(header, 4);
    table.resize(300 + 2 * table.frameWidth() + header / 2, 100);
    table.show();
    QApplication::processEvents();
    ASSERT_TRUE(table.horizontalScrollBar()->isVisible());
    ExpectEveryRowInSight(&table);
    EXPECT_FALSE(table.verticalScrollBar()->isVisible());
}

}  // namespace
