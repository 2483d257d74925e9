#include "ui/common/RowsInLine.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "ui/common/Grid.h"

namespace ui {

namespace {

const QHeaderView* ColumnHeader(const QAbstractItemView* view) {
    const auto* table = qobject_cast<const QTableView*>(view);
    return table ? table->horizontalHeader() : nullptr;
}

const QHeaderView* RowHeader(const QAbstractItemView* view) {
    const auto* table = qobject_cast<const QTableView*>(view);
    return table ? table->verticalHeader() : nullptr;
}

// The height the table gives its column header, worked out as the table does, so that it holds
// before the table has laid its header out.
int ColumnHeaderHeight(const QAbstractItemView* view) {
    const QHeaderView* header = ColumnHeader(view);
    if (!header || header->isHidden()) return 0;
    return std::min(std::max(header->minimumHeight(), header->sizeHint().height()), header->maximumHeight());
}

// Where the rows start: below the frame and the column header.
int RowsTop(const QAbstractItemView* view) { return view->frameWidth() + ColumnHeaderHeight(view); }

// The events after which a view's rows may stand elsewhere or need other room.
bool MayMoveRows(const QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Resize:
        case QEvent::ContentsRectChange:
        case QEvent::LayoutRequest:
        case QEvent::StyleChange:
        case QEvent::FontChange:
            return true;
        default:
            return false;
    }
}

// Keeps a view's least size at all its rows, or all its columns, or both.
class ShowWhole : public QObject {
public:
    ShowWhole(QAbstractItemView* view, Qt::Orientations whole, bool withinScreen = false)
        : QObject(view), view_(view), whole_(whole), withinScreen_(withinScreen) {
        if ((whole & Qt::Vertical) && !withinScreen) view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (whole & Qt::Horizontal) view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->installEventFilter(this);
        for (const QHeaderView* header : {ColumnHeader(view), RowHeader(view)}) {
            if (!header) continue;
            connect(header, &QHeaderView::sectionResized, this, [this] { update(); });
            connect(header, &QHeaderView::sectionCountChanged, this, [this] { update(); });
        }
        update();
    }

    void update() {
        const QHeaderView* rows = RowHeader(view_);
        const QHeaderView* columns = ColumnHeader(view_);
        if (!rows || !columns) return;
        const int frame = view_->frameWidth();
        const int rowHeader = rows->isHidden() ? 0 : rows->sizeHint().width();
        if (whole_ & Qt::Horizontal) {
            const int vbar = view_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : view_->verticalScrollBar()->sizeHint().width();
            const int width = 2 * frame + rowHeader + columns->length() + vbar;
            if (view_->minimumWidth() != width) view_->setMinimumWidth(width);
        }
        if (whole_ & Qt::Vertical) {
            // Without a vertical bar the columns have the whole width inside the frame beside the
            // row header.
            const Qt::ScrollBarPolicy policy = view_->horizontalScrollBarPolicy();
            const bool bar = policy == Qt::ScrollBarAlwaysOn ||
                             (policy == Qt::ScrollBarAsNeeded && columns->length() > view_->width() - 2 * frame - rowHeader);
            int height = RowsTop(view_) + rows->length() + frame + (bar ? view_->horizontalScrollBar()->sizeHint().height() : 0);
            if (withinScreen_) {
                // No taller than leaves the whole window on the screen; the rest scrolls.
                const QWidget* window = view_->window();
                const QScreen* screen = window->screen();
                if (screen && window != view_) {
                    const int others = window->frameGeometry().height() - view_->height();
                    height = std::max(0, std::min(height, screen->availableGeometry().height() - others));
                }
            }
            if (view_->minimumHeight() != height) view_->setMinimumHeight(height);
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (MayMoveRows(event)) update();
        return false;
    }

private:
    QAbstractItemView* view_;
    Qt::Orientations whole_;
    bool withinScreen_;
};

// Once per view and direction: a second call (a window laying out its grids again) adds nothing.
void KeepWhole(QAbstractItemView* view, Qt::Orientation whole, bool withinScreen = false) {
    const char* mark = whole == Qt::Vertical ? "vrelEveryRow" : "vrelEveryColumn";
    if (!view || view->property(mark).toBool()) return;
    view->setProperty(mark, true);
    new ShowWhole(view, whole, withinScreen);
}

// One group of widgets kept row for row.
class RowLine : public QObject {
public:
    RowLine(QObject* owner, const std::vector<QWidget*>& widgets) : QObject(owner) {
        for (QWidget* w : widgets) {
            Member m{w, qobject_cast<QAbstractItemView*>(w), nullptr};
            m.spacer = wrap(w);
            w->installEventFilter(this);
            if (m.view) {
                ShowEveryRow(m.view);
                // Pixels, not rows: rows of one height scroll to the same place in every view.
                m.view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
                QAbstractItemView* from = m.view;
                connect(m.view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, from](int value) { follow(from, value); });
                if (const QHeaderView* header = ColumnHeader(m.view)) const_cast<QHeaderView*>(header)->installEventFilter(this);
                if (const QHeaderView* header = RowHeader(m.view)) connect(header, &QHeaderView::sectionResized, this, [this] { level(); });
            }
            members_.push_back(m);
        }
        level();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (MayMoveRows(event)) level();
        return false;
    }

private:
    struct Member {
        QPointer<QWidget> widget;
        QAbstractItemView* view;
        QSpacerItem* spacer;
    };

    // Puts the widget in a column of its own, in its place in the parent's layout, under a spacer
    // that moves it down; the widget keeps the column's height below the spacer.
    static QSpacerItem* wrap(QWidget* w) {
        QWidget* parent = w->parentWidget();
        if (!parent || !parent->layout()) return nullptr;
        auto* holder = new QWidget(parent);
        holder->setObjectName(w->objectName() + "_line");
        if (!parent->layout()->replaceWidget(w, holder, Qt::FindChildrenRecursively)) {
            delete holder;
            return nullptr;
        }
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* spacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        column->addItem(spacer);
        // A view fills the column; anything else (a strip of buttons) keeps its own height, so that
        // its rows keep their pitch.
        const bool view = qobject_cast<QAbstractItemView*>(w) != nullptr;
        column->addWidget(w, view ? 1 : 0, view ? Qt::Alignment() : Qt::AlignTop);
        // A widget of fixed height stands at the top, not in the middle of the room left.
        column->addStretch(0);
        if (parent->isVisible()) holder->show();
        return spacer;
    }

    void level() {
        if (leveling_) return;
        leveling_ = true;
        int lowest = 0;
        for (const Member& m : members_)
            if (m.widget) lowest = std::max(lowest, FirstRowTop(m.widget));
        for (const Member& m : members_) {
            if (!m.widget || !m.spacer) continue;
            const int down = lowest - FirstRowTop(m.widget);
            if (m.spacer->sizeHint().height() == down) continue;
            m.spacer->changeSize(0, down, QSizePolicy::Minimum, QSizePolicy::Fixed);
            if (QWidget* holder = m.widget->parentWidget(); holder && holder->layout()) holder->layout()->invalidate();
        }
        leveling_ = false;
    }

    // Every view goes where `from` went; where one of them cannot, all go back to where it stopped.
    void follow(QAbstractItemView* from, int value) {
        if (following_) return;
        following_ = true;
        int reach = value;
        for (const Member& m : members_) {
            if (!m.widget || m.widget == from) continue;
            if (!m.view) {
                if (m.widget->isVisible()) reach = 0;  // a strip of buttons stands still
                continue;
            }
            m.view->verticalScrollBar()->setValue(value);
            reach = std::min(reach, m.view->verticalScrollBar()->value());
        }
        for (const Member& m : members_)
            if (m.widget && m.view) m.view->verticalScrollBar()->setValue(reach);
        following_ = false;
    }

    std::vector<Member> members_;
    bool leveling_ = false;
    bool following_ = false;
};

// Gives each row of a strip's grid layout the height of its row in the view.
class RowPitch : public QObject {
public:
    RowPitch(QAbstractItemView* view, QGridLayout* rows, int firstRow)
        : QObject(view), view_(view), rows_(rows), firstRow_(firstRow), stretchRow_(rows->rowCount()) {
        rows->setVerticalSpacing(0);
        // Room the strip is given beyond its rows goes below them, never between them.
        rows->setRowStretch(stretchRow_, 1);
        if (const QHeaderView* header = RowHeader(view)) {
            connect(header, &QHeaderView::sectionResized, this, [this] { update(); });
            connect(header, &QHeaderView::sectionCountChanged, this, [this] { update(); });
        }
        update();
    }

    void update() {
        if (!rows_ || !view_->model()) return;
        const int count = view_->model()->rowCount();
        const auto* table = qobject_cast<const QTableView*>(view_.data());
        const auto heightOf = [&](int i) {
            const int row = firstRow_ + i;
            return row < count && table && !table->isRowHidden(row) ? table->rowHeight(row) : 0;
        };
        for (int i = 0; i < stretchRow_; ++i) rows_->setRowMinimumHeight(i, heightOf(i));
        for (int k = 0; k < rows_->count(); ++k) {
            int row = 0, col = 0, rowSpan = 0, colSpan = 0;
            rows_->getItemPosition(k, &row, &col, &rowSpan, &colSpan);
            QWidget* w = rows_->itemAt(k)->widget();
            if (!w || rowSpan != 1 || row >= stretchRow_) continue;
            if (const int height = heightOf(row); height > 0) w->setFixedHeight(height);
        }
    }

private:
    QPointer<QAbstractItemView> view_;
    QPointer<QGridLayout> rows_;
    int firstRow_;
    int stretchRow_;
};

}  // namespace

void ShowEveryRow(QAbstractItemView* view) { KeepWhole(view, Qt::Vertical); }

void ShowEveryColumn(QAbstractItemView* view) { KeepWhole(view, Qt::Horizontal); }

void ShowEveryRowWithinScreen(QAbstractItemView* view) { KeepWhole(view, Qt::Vertical, true); }

int FirstRowTop(const QWidget* widget) {
    if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
        int top = RowsTop(view);
        if (const auto* grid = qobject_cast<const Grid*>(view); grid && grid->fixedRows() > 0)
            top += grid->fixedRows() < grid->rowCount() ? grid->verticalHeader()->sectionPosition(grid->fixedRows()) : grid->verticalHeader()->length();
        return top;
    }
    const QLayout* layout = widget->layout();
    return widget->contentsMargins().top() + (layout ? layout->contentsMargins().top() : 0);
}

void KeepRowsBeside(QAbstractItemView* view, QWidget* strip, int firstRow) {
    auto* rows = strip ? qobject_cast<QGridLayout*>(strip->layout()) : nullptr;
    if (!view || !rows) return;
    new RowPitch(view, rows, firstRow);
    KeepRowsInLine({view, strip});
}

void KeepRowsInLine(std::initializer_list<QWidget*> widgets) {
    std::vector<QWidget*> all;
    for (QWidget* w : widgets)
        if (w) all.push_back(w);
    if (all.empty()) return;
    new RowLine(all.front()->parentWidget() ? static_cast<QObject*>(all.front()->parentWidget()) : all.front(), all);
}

}  // namespace ui
