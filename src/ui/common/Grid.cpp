#include "ui/common/Grid.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <climits>
#include <numeric>
#include <utility>
#include <vector>

#include "core/app/Text.h"
#include "ui/common/Twips.h"

namespace ui {

namespace {
constexpr int kBackRole = Qt::UserRole + 1;  // the cell's 24-bit back colour, absent when 0
constexpr int kForeRole = Qt::UserRole + 2;
const QColor kFixedColour(0xC0, 0xC0, 0xC0);
constexpr int kCellPadding = 10;  // the cell's margins on both sides
constexpr int kHiddenWidth = 2;   // a column this narrow is one the window hides
constexpr qsizetype kMeasuredTexts = 4096;  // the texts a grid keeps the width of

// Draws the cells of a grid with a cell source that hold no text or colour of their own: the source's
// text in the source's alignment, on the source's colour (a dark one with a white text, as
// setBackColour paints it) or the fixed colour where the cell is fixed, as an item of them would be.
class SourcedCells : public QStyledItemDelegate {
public:
    explicit SourcedCells(Grid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const int row = index.row(), col = index.column();
        const QTableWidgetItem* it = grid_.item(row, col);
        if (!it || it->text().isEmpty()) {
            // As an item's text is shown: its line ends become line breaks, not nothing.
            option->text = displayText(grid_.text(row, col), option->locale);
            if (!option->text.isEmpty()) {
                option->features |= QStyleOptionViewItem::HasDisplay;
                option->displayAlignment = grid_.cellSourceAlignment();
            }
        }
        if (it && it->data(kBackRole).isValid()) return;
        if (const int colour = grid_.backColour(row, col); colour != 0) {
            option->backgroundBrush = FromColour24(colour);
            if (FromColour24(colour).lightness() < 96) option->palette.setColor(QPalette::Text, Qt::white);
        } else if (!it && grid_.isFixed(row, col)) {
            option->backgroundBrush = kFixedColour;
        }
    }

private:
    Grid& grid_;
};
}  // namespace

QColor FromColour24(int colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

int ToColour24(const QColor& colour) { return colour.red() | (colour.green() << 8) | (colour.blue() << 16); }

Grid::Grid(QWidget* parent) : QTableWidget(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // A column takes its stated width, however narrow against the header's least section.
    horizontalHeader()->setMinimumSectionSize(0);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // Tab and Shift+Tab go on to the window's next control: arrows move between the cells, and a
    // grid that kept Tab would hold a player who moves by keys in the first grid Tab reaches.
    setTabKeyNavigation(false);
    connect(this, &QTableWidget::cellClicked, this, [this](int r, int c) { emit cellClickedAt(r, c); });
    connect(this, &QTableWidget::currentCellChanged, this, &Grid::currentMoved);
}

void Grid::setShape(int rows, int cols, int fixedRows, int fixedCols) {
    setRowCount(rows);
    setColumnCount(cols);
    fixedRows_ = std::clamp(fixedRows, 0, rows);
    fixedCols_ = std::clamp(fixedCols, 0, cols);
    paintFixed();
    placeFixedRows();
}

void Grid::setFixedRows(int n) {
    fixedRows_ = std::clamp(n, 0, rowCount());
    paintFixed();
    placeFixedRows();
}

void Grid::setFixedCols(int n) {
    fixedCols_ = std::clamp(n, 0, columnCount());
    paintFixed();
}

void Grid::paintFixed() {
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (isFixed(r, c)) {
                QTableWidgetItem* it = cell(r, c);
                if (!it->data(kBackRole).isValid()) it->setBackground(kFixedColour);
                it->setFlags(Qt::ItemIsEnabled);
            }
}

QTableWidgetItem* Grid::cell(int row, int col) {
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        it->setFlags(isFixed(row, col) ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (isFixed(row, col)) it->setBackground(kFixedColour);
        // A column's alignment holds for the rows that a later reshape adds as well.
        if (const auto a = colAlignments_.constFind(col); a != colAlignments_.constEnd()) it->setTextAlignment(*a);
        setItem(row, col, it);
    }
    return it;
}

QString Grid::text(int row, int col) const {
    const QTableWidgetItem* it = item(row, col);
    if (it && !it->text().isEmpty()) return it->text();
    if (source_.text && row >= 0 && col >= 0 && row < rowCount() && col < columnCount()) return source_.text(row, col);
    return it ? it->text() : QString();
}

void Grid::setCellSource(CellSource source) {
    source_ = std::move(source);
    QAbstractItemDelegate* const old = itemDelegate();
    auto* cells = hasCellSource() ? new SourcedCells(*this) : new QStyledItemDelegate(this);
    setItemDelegate(cells);
    if (fixedRowsView_) fixedRowsView_->setItemDelegate(cells);
    if (old && old->parent() == this) old->deleteLater();
    viewport()->update();
}

void Grid::setText(int row, int col, const QString& text) {
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount()) return;
    QTableWidgetItem* it = cell(row, col);
    it->setText(text);
    widenFor(*it, col);
}

int Grid::widthNeeded(const QTableWidgetItem& it, int room) const {
    const QString text = it.text();
    if (text.isEmpty()) return 0;
    const bool ownFont = it.data(Qt::FontRole).isValid();
    const QFontMetrics fm = ownFont ? QFontMetrics(it.font()) : fontMetrics();
    // No glyph is wider than the font's widest: most texts fit without being measured.
    if (static_cast<long long>(text.size()) * fm.maxWidth() + kCellPadding <= room) return 0;
    if (ownFont) return fm.horizontalAdvance(text) + kCellPadding;
    // A grid's texts repeat (signs, counts, slip numbers): each is measured once in the grid's font.
    if (const auto known = advances_.constFind(text); known != advances_.constEnd()) return *known + kCellPadding;
    if (advances_.size() >= kMeasuredTexts) advances_.clear();
    const int advance = fm.horizontalAdvance(text);
    advances_.insert(text, advance);
    return advance + kCellPadding;
}

void Grid::widenFor(const QTableWidgetItem& it, int col) {
    if (wordWrap() || isColumnHidden(col)) return;
    const int width = columnWidth(col);
    if (width <= kHiddenWidth) return;
    if (const int need = std::min(widthNeeded(it, width), widthCaps_.value(col, INT_MAX)); need > width) setColumnWidth(col, need);
}

int Grid::widthHolding(int col, int width) const {
    if (width <= kHiddenWidth || wordWrap()) return width;
    const int cap = widthCaps_.value(col, INT_MAX);
    for (int r = 0; r < rowCount(); ++r)
        if (const QTableWidgetItem* it = item(r, col)) width = std::max(width, std::min(widthNeeded(*it, width), cap));
    return width;
}

int Grid::widthToShow(const QString& text) const { return text.isEmpty() ? 0 : fontMetrics().horizontalAdvance(text) + kCellPadding; }

void Grid::setColWidthTwips(int col, int twips) { setColumnWidth(col, widthHolding(col, Px(twips))); }

void Grid::setColWidthCap(int col, int twips) { widthCaps_.insert(col, Px(twips)); }

void Grid::setRowHeightTwips(int row, int twips) { setRowHeight(row, Px(twips)); }

void Grid::fitColumnsToFixedRows() { fitColumnsToRows(0, fixedRows_ - 1); }

void Grid::fitColumnsToRows(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, rowCount() - 1);
    for (int c = 0; c < columnCount(); ++c) {
        int need = 0;
        for (int r = first; r <= last; ++r)
            if (const QTableWidgetItem* it = item(r, c))
                need = std::max(need, QFontMetrics(it->data(Qt::FontRole).isValid() ? it->font() : font()).horizontalAdvance(it->text()) + kCellPadding);
        if (need > columnWidth(c)) setColumnWidth(c, need);
    }
}

void Grid::setColAlignment(int col, Qt::Alignment alignment) {
    colAlignments_.insert(col, alignment);
    for (int r = 0; r < rowCount(); ++r) cell(r, col)->setTextAlignment(alignment);
}

int Grid::backColour(int row, int col) const {
    const QTableWidgetItem* it = item(row, col);
    if (it && it->data(kBackRole).isValid()) return it->data(kBackRole).toInt();
    if (source_.back && row >= 0 && col >= 0 && row < rowCount() && col < columnCount()) return source_.back(row, col);
    return 0;
}

void Grid::setBackColour(int row, int col, int colour) {
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount()) return;
    QTableWidgetItem* it = cell(row, col);
    if (colour == 0) {
        it->setData(kBackRole, QVariant());
        it->setBackground(isFixed(row, col) ? QBrush(kFixedColour) : QBrush());
    } else {
        it->setData(kBackRole, colour);
        it->setBackground(FromColour24(colour));
    }
    // A text in the grid's own colour stays readable on a dark cell (a value painted black as
    // refused): it turns white there and back to the grid's colour on a light one.
    if (!it->data(kForeRole).isValid()) {
        const bool dark = colour != 0 && FromColour24(colour).lightness() < 96;
        it->setForeground(dark ? QBrush(Qt::white) : QBrush());
    }
}

int Grid::foreColour(int row, int col) const {
    const QTableWidgetItem* it = item(row, col);
    return it ? it->data(kForeRole).toInt() : 0;
}

void Grid::setForeColour(int row, int col, int colour) {
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount()) return;
    QTableWidgetItem* it = cell(row, col);
    it->setData(kForeRole, colour == 0 ? QVariant() : QVariant(colour));
    it->setForeground(colour == 0 ? QBrush() : QBrush(FromColour24(colour)));
    if (colour == 0) setBackColour(row, col, backColour(row, col));  // the grid's colour, readable on the back
}

bool Grid::bold(int row, int col) const {
    const QTableWidgetItem* it = item(row, col);
    return it && it->font().bold();
}

void Grid::setBold(int row, int col, bool bold) {
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount()) return;
    QTableWidgetItem* it = cell(row, col);
    QFont f = it->font();
    f.setBold(bold);
    it->setFont(f);
    widenFor(*it, col);
}

void Grid::setCurrent(int row, int col) {
    const int previousRow = currentRow(), previousCol = currentColumn();
    {
        const QSignalBlocker block(this);
        setCurrentCell(row, col, QItemSelectionModel::NoUpdate);
    }
    if (currentRow() != previousRow || currentColumn() != previousCol) emit currentMoved(currentRow(), currentColumn(), previousRow, previousCol);
}

void Grid::setPointerRule(PointerRule rule) {
    pointerRule_ = rule;
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    if (fixedRowsView_) fixedRowsView_->viewport()->setMouseTracking(true);
}

void Grid::setFixedRowsStayInSight(bool on) {
    if (!on) {
        delete fixedRowsView_;
        fixedRowsView_ = nullptr;
        return;
    }
    if (fixedRowsView_) return;
    // A second view of the same cells, as tall as the fixed rows, laid over the top of the grid's
    // own rows: it follows the grid's column widths, fixed row heights and sideways scroll.
    auto* titles = new QTableView(this);
    fixedRowsView_ = titles;
    titles->setObjectName(objectName() + "_titles");
    titles->setModel(model());
    if (hasCellSource()) titles->setItemDelegate(itemDelegate());
    titles->setFont(font());
    titles->horizontalHeader()->hide();
    titles->verticalHeader()->hide();
    titles->setFrameShape(QFrame::NoFrame);
    titles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    titles->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    titles->setHorizontalScrollMode(horizontalScrollMode());
    titles->setSelectionMode(QAbstractItemView::NoSelection);
    titles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    titles->setFocusPolicy(Qt::NoFocus);
    titles->viewport()->setMouseTracking(pointerRule_.has_value());
    titles->setWordWrap(wordWrap());
    titles->setShowGrid(showGrid());
    // The wheel over the titles scrolls the rows under them.
    titles->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, titles, [this](int c, int, int width) {
        fixedRowsView_->setColumnWidth(c, width);
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, titles, [this](int r) {
        if (r < fixedRows_) placeFixedRows();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, titles, [this](int value) { fixedRowsView_->horizontalScrollBar()->setValue(value); });
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, titles, [this] {
        fixedRowsView_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    });
    connect(model(), &QAbstractItemModel::columnsInserted, titles, [this] { placeFixedRows(); });
    connect(model(), &QAbstractItemModel::rowsInserted, titles, [this] { placeFixedRows(); });
    connect(model(), &QAbstractItemModel::rowsRemoved, titles, [this] { placeFixedRows(); });
    placeFixedRows();
    titles->show();
}

void Grid::placeFixedRows() {
    QTableView* titles = fixedRowsView_;
    if (!titles) return;
    // Only the fixed rows show in the titles: the rows below them stand under the titles' edge.
    int tall = 0;
    for (int r = 0; r < fixedRows_; ++r) {
        titles->setRowHeight(r, rowHeight(r));
        tall += rowHeight(r);
    }
    for (int c = 0; c < columnCount(); ++c) titles->setColumnWidth(c, columnWidth(c));
    const QRect inside = viewport()->geometry();
    titles->setGeometry(inside.left(), inside.top(), inside.width(), std::min(tall, inside.height()));
    titles->setVisible(tall > 0);
    titles->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
}

bool Grid::eventFilter(QObject* watched, QEvent* event) {
    if (fixedRowsView_ && watched == fixedRowsView_->viewport()) {
        if (event->type() == QEvent::Wheel) {
            QCoreApplication::sendEvent(viewport(), event);
            return true;
        }
        // The pointer over the titles is over the grid's fixed rows.
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            pointerMove(fixedRowsView_->indexAt(move->position().toPoint()), move->buttons());
            return true;
        }
        // A click on a title is a click on the grid's fixed cell.
        if (event->type() == QEvent::MouseButtonPress) {
            const QModelIndex at = fixedRowsView_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (at.isValid()) emit cellClickedAt(at.row(), at.column());
            return true;
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

void Grid::changeEvent(QEvent* event) {
    QTableWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange) return;
    advances_.clear();
    if (fixedRowsView_) fixedRowsView_->setFont(font());
    if (wordWrap()) return;
    for (int c = 0; c < columnCount(); ++c) {
        if (isColumnHidden(c)) continue;
        if (const int width = widthHolding(c, columnWidth(c)); width > columnWidth(c)) setColumnWidth(c, width);
    }
}

void Grid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    placeFixedRows();
}

void Grid::sortNumeric(int col, bool ascending, bool keepLastRow) {
    const int first = fixedRows_;
    const int last = rowCount() - (keepLastRow ? 1 : 0);
    if (col < 0 || col >= columnCount() || last - first < 2) return;
    // The current cell keeps its place while another entry comes into its row.
    const Refill hold(*this);
    std::vector<int> order(static_cast<std::size_t>(last - first));
    std::iota(order.begin(), order.end(), first);
    std::vector<double> key(static_cast<std::size_t>(rowCount()));
    for (int r = first; r < last; ++r) key[static_cast<std::size_t>(r)] = core::text::Val(text(r, col).toStdString());
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const double ka = key[static_cast<std::size_t>(a)], kb = key[static_cast<std::size_t>(b)];
        return ascending ? ka < kb : ka > kb;
    });
    // Take the rows' items out and put them back in the new order.
    std::vector<std::vector<QTableWidgetItem*>> rows;
    rows.reserve(order.size());
    for (int r : order) {
        std::vector<QTableWidgetItem*> items(static_cast<std::size_t>(columnCount()));
        for (int c = 0; c < columnCount(); ++c) items[static_cast<std::size_t>(c)] = takeItem(r, c);
        rows.push_back(std::move(items));
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < columnCount(); ++c)
            if (rows[i][static_cast<std::size_t>(c)]) setItem(first + static_cast<int>(i), c, rows[i][static_cast<std::size_t>(c)]);
}

QStringList Grid::entryOf(int row) const {
    QStringList entry;
    if (row < 0 || row >= rowCount()) return entry;
    entry.reserve(columnCount());
    for (int c = 0; c < columnCount(); ++c) entry.push_back(text(row, c));
    return entry;
}

Grid::BulkUpdate::BulkUpdate(Grid& grid) : BulkUpdate(grid, false) {}

Grid::BulkUpdate::BulkUpdate(Grid& grid, bool refill)
    : grid_(grid), updates_(grid.updatesEnabled()), signals_(grid.signalsBlocked()), refill_(refill),
      row_(grid.currentRow()), col_(grid.currentColumn()), entry_(grid.entryOf(grid.currentRow())) {
    grid_.setUpdatesEnabled(false);
    grid_.blockSignals(true);
}

Grid::BulkUpdate::~BulkUpdate() {
    grid_.blockSignals(signals_);
    grid_.setUpdatesEnabled(updates_);
    const bool refilled = refill_ || grid_.refilled_;
    if (signals_) {
        // An outer hold tells the window once it is released.
        grid_.refilled_ = refilled;
        return;
    }
    grid_.refilled_ = false;
    const int row = grid_.currentRow(), col = grid_.currentColumn();
    // The window's rule for its current cell runs for a move made while the signals were held too.
    if (row != row_ || col != col_) emit grid_.currentMoved(row, col, row_, col_);
    else if (refilled && row >= 0 && grid_.entryOf(row) != entry_) emit grid_.currentMoved(row, col, row, col);
}

void Grid::keyPressEvent(QKeyEvent* event) {
    emit keyPressed(event->key(), event->text());
    if (std::find(keptKeys_.begin(), keptKeys_.end(), event->key()) != keptKeys_.end()) {
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void Grid::setGridLines(GridLines lines) {
    if (lines == gridLines_) return;
    gridLines_ = lines;
    viewport()->update();
}

void Grid::paintEvent(QPaintEvent* event) {
    QTableWidget::paintEvent(event);
    if (gridLines_ != GridLines::Inset || !showGrid()) return;
    // The light edge of every visible cell, at its top and left; the grid's own lines make the
    // dark edge at its bottom and right.
    QPainter p(viewport());
    p.setPen(QColor(Qt::white));
    const int width = viewport()->width(), height = viewport()->height();
    for (int r = rowAt(0); r >= 0 && r < rowCount(); ++r) {
        const int y = rowViewportPosition(r);
        if (y >= height) break;
        if (!isRowHidden(r)) p.drawLine(0, y, width, y);
    }
    for (int c = columnAt(0); c >= 0 && c < columnCount(); ++c) {
        const int x = columnViewportPosition(c);
        if (x >= width) break;
        if (!isColumnHidden(c)) p.drawLine(x, 0, x, height);
    }
}

bool Grid::pointerMove(const QModelIndex& under, Qt::MouseButtons buttons) {
    if (pointerRule_ && under.isValid()) {
        const PointerRule& rule = *pointerRule_;
        int row = under.row();
        const int col = under.column();
        if (rule.fixedRowsFollowFirstRow && row < fixedRows_ && fixedRows_ < rowCount()) row = fixedRows_;
        using Follow = PointerRule::Follow;
        const bool follows = rule.follow == Follow::Always || (rule.follow == Follow::WithoutButton && buttons == Qt::NoButton);
        if (follows && !isFixed(row, col)) {
            if (rule.takesFocus && !hasFocus()) setFocus(Qt::MouseFocusReason);
            if (row != currentRow() || col != currentColumn()) setCurrent(row, col);
        }
    }
    emit pointerMoved(under.isValid() ? under.row() : -1, under.isValid() ? under.column() : -1, buttons);
    return !pointerRule_ || buttons == Qt::NoButton;
}

void Grid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // During a drag the pointer may leave the viewport: a cell scrolled out of sight is not under it.
    if (!viewport()->rect().contains(at)) {
        if (!pointerRule_ || event->buttons() == Qt::NoButton) QTableWidget::mouseMoveEvent(event);
        return;
    }
    if (pointerMove(indexAt(at), event->buttons())) QTableWidget::mouseMoveEvent(event);
}

void Grid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && isFixed(at.row(), at.column())) {
        emit cellClickedAt(at.row(), at.column());
        return;
    }
    QTableWidget::mousePressEvent(event);
}

}  // namespace ui
