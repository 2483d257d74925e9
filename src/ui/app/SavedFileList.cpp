#include "ui/app/SavedFileList.h"

#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

#include "ui/app/Avviso.h"
#include "ui/common/Grid.h"

namespace ui {

namespace {
constexpr int kCurrentColour = 0xFFFF00;  // palette colour 11, light cyan
}

SavedFileList::SavedFileList(Grid& grid, QWidget* owner, std::function<void()> open)
    : QObject(owner), grid_(grid), owner_(owner), open_(std::move(open)) {
    grid_.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_.installEventFilter(this);
    connect(&grid_, &QTableWidget::cellDoubleClicked, this, [this] { open_(); });
    grid_.setShape(1, 3, 0, 1);
    ShapeColumns(grid_);
}

void SavedFileList::ShapeColumns(Grid& grid) {
    grid.setColWidthTwips(0, 1200);
    grid.setColWidthTwips(1, 1500);
    grid.setColWidthTwips(2, 1000);
    grid.setColAlignment(0, Qt::AlignCenter);
    grid.setColAlignment(1, Qt::AlignCenter);
    grid.setColAlignment(2, Qt::AlignLeft | Qt::AlignVCenter);
}

void SavedFileList::fill(const std::vector<Entry>& entries) {
    filling_ = true;
    grid_.setRowCount(std::max<int>(1, static_cast<int>(entries.size())));
    for (int r = 0; r < static_cast<int>(entries.size()); ++r) {
        const Entry& e = entries[static_cast<std::size_t>(r)];
        grid_.setText(r, 0, e.kind);
        grid_.setText(r, 1, e.name);
        grid_.setText(r, 2, e.detail);
        grid_.setRowHeightTwips(r, 450);
    }
    for (int r = 0; r < grid_.rowCount(); ++r) grid_.setBackColour(r, 0, r % 2 == 0 ? 0xC0C0FF : 0xC0E0FF);
    grid_.setCurrent(0, 1);
    lastRow_ = lastCol_ = -1;
    filling_ = false;
}

bool SavedFileList::paintCurrent() {
    if (lastRow_ >= 0 && lastRow_ < grid_.rowCount() && lastCol_ >= 1) grid_.setBackColour(lastRow_, lastCol_, 0);
    lastRow_ = grid_.row(), lastCol_ = grid_.col();
    if (lastRow_ < 0 || lastCol_ < 1) return false;
    grid_.setBackColour(lastRow_, lastCol_, kCurrentColour);
    return true;
}

QString SavedFileList::currentName() {
    const int row = currentRow();
    if (grid_.col() != 1) grid_.setCurrent(row, 1);
    return grid_.text(row, 1);
}

int SavedFileList::currentRow() const { return std::max(grid_.row(), 0); }

bool SavedFileList::dropCurrentRow() {
    if (state() != "Ancora") {
        // The emptied row stays current: the owner's rule shows it empty, as the actions now find it.
        const Grid::Refill hold(grid_);
        for (int c = 0; c < 3; ++c) grid_.setText(currentRow(), c, "");
        return false;
    }
    filling_ = true;
    grid_.removeRow(currentRow());
    filling_ = false;
    lastRow_ = lastCol_ = -1;
    if (grid_.row() < 0) grid_.setCurrent(0, 1);
    return true;
}

QString SavedFileList::state() const { return grid_.rowCount() == 1 ? "Ultima" : "Ancora"; }

bool SavedFileList::eventFilter(QObject* watched, QEvent* event) {
    // Every key in the list opens the highlighted file, arrows included; none deletes.
    if (watched == &grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Escape) {
            RunGuarded(owner_, grid_.objectName(), open_);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ui
