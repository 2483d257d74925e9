#pragma once
// Views that stand beside each other row for row (the teams beside their signs, the sign buttons
// beside the filter columns) read as one table: each shows every row, their first rows stand level,
// and none of them scrolls alone.
#include <initializer_list>

class QAbstractItemView;
class QGridLayout;
class QWidget;

namespace ui {

// The view's least height holds its frame, its column header, every row and, when its columns are
// wider than the view, the horizontal scroll bar; it follows rows, columns and the view's width as
// they change. With every row in sight the view needs, and shows, no vertical scroll bar.
void ShowEveryRow(QAbstractItemView* view);

// The same for a table that may be longer than the screen (one row per class of a result): the
// view grows to hold every row as far as its window stays on the screen, and scrolls the rest.
void ShowEveryRowWithinScreen(QAbstractItemView* view);

// The same across: the view's least width holds its frame, its row header and every column, so
// that no column stands behind a scroll bar (a table of a few columns, a statistics panel).
void ShowEveryColumn(QAbstractItemView* view);

// Where, inside `widget`, its first row starts: below a view's frame, its column header and a grid's
// fixed rows; for any other widget (a strip of buttons) below its margins.
int FirstRowTop(const QWidget* widget);

// `widgets` stand beside each other in their parent's layout, row for row. Every view shows every
// row; each widget stands as far down as makes its first row level with the lowest first row of the
// group, and stays so when a header or a fixed row changes height; the views scroll as one, and a
// scroll that another member cannot follow (a strip of buttons does not scroll at all) is taken
// back, so no view ever stands a row off its neighbours.
void KeepRowsInLine(std::initializer_list<QWidget*> widgets);

// A strip of buttons or boxes beside `view`, one row of them for each row of the view: row i of
// the strip's grid layout holds the widgets of the view's row `firstRow` + i. Each layout row is
// exactly as high as the view's row and its widgets as high as the row, with no spacing between
// rows, and follows the view's rows as they change height or number; a layout row beyond the
// view's rows takes no room. The strip and the view then stand row for row (KeepRowsInLine).
void KeepRowsBeside(QAbstractItemView* view, QWidget* strip, int firstRow = 0);

}  // namespace ui
