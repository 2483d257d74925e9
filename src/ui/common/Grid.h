#pragma once
// The one grid of the program's windows: rows and columns of text cells, the first rows and columns
// fixed (titles, shown in the fixed colour, never current, never sorted), per-cell back and fore
// colours and bold, a current cell that may follow the mouse, click and key signals, a numeric sort
// that can keep a totals row last, and bulk painting with updates held.
//
// Colours are 24-bit numbers with red in the lowest byte (0x0000FF is red); a cell colour of 0 is
// the grid's own colour, and black is `kBlack` (core/app/CellColours.h).
#include <QColor>
#include <QHash>
#include <QStringList>
#include <QTableWidget>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "core/app/CellColours.h"

namespace ui {

QColor FromColour24(int colour);  // kBlack gives black
int ToColour24(const QColor& colour);

class Grid : public QTableWidget {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);
    // Typing never jumps to a cell whose text starts with the key: windows read typed signs and
    // digits as entries for the current cell, and a jump would put the next entry in the wrong cell.
    void keyboardSearch(const QString&) override {}

    void setShape(int rows, int cols, int fixedRows = 1, int fixedCols = 0);
    int fixedRows() const { return fixedRows_; }
    int fixedCols() const { return fixedCols_; }
    void setFixedRows(int n);
    void setFixedCols(int n);
    bool isFixed(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }

    // The cell's own text, or else what the cell source gives for it.
    QString text(int row, int col) const;
    // A text never reads cut: a column too narrow for the text it is given widens to hold it, and a
    // width set later never takes it below its texts. A column of 2 pixels or less is one the
    // window hides and stays as it is; so does a grid that wraps its texts.
    void setText(int row, int col, const QString& text);
    // Column widths and row heights in twips, as the windows' layouts give them; a column never
    // becomes narrower than the texts it holds.
    void setColWidthTwips(int col, int twips);
    // A column that widens for its texts only up to `twips`, for a list whose texts are usually short
    // but may be of any length: a longer text ends in "…" and the window shows it whole elsewhere (a
    // cell's tip).
    void setColWidthCap(int col, int twips);
    // The width a column needs to show `text` whole in the grid's own font.
    int widthToShow(const QString& text) const;
    void setRowHeightTwips(int row, int twips);
    void setColAlignment(int col, Qt::Alignment alignment);
    // Widens each column, where needed, until the captions of its fixed rows read in full.
    void fitColumnsToFixedRows();
    // Widens each column, where needed, until the texts of rows first to last read in full.
    void fitColumnsToRows(int first, int last);

    // Large grids (a system of hundreds of thousands of rows a block a column, the listings of a check
    // over millions of columns): the cells that hold no text of their own (no item, or an empty text)
    // show what `text` gives for them, in `alignment`, on what `back` gives (a colour as setBackColour
    // takes it) where they hold no colour of their own, only when they come into sight. Such a grid
    // costs no item, no text and no measure per cell, so it fills at once however many cells it has;
    // the window sizes its columns for the texts it gives and keeps what the source reads alive and
    // unchanged while it shows it (and updates the viewport when that changes). `text` and `backColour`
    // read the source too.
    struct CellSource {
        std::function<QString(int row, int col)> text;
        std::function<int(int row, int col)> back;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };
    void setCellSource(CellSource source);
    bool hasCellSource() const { return static_cast<bool>(source_.text) || static_cast<bool>(source_.back); }
    Qt::Alignment cellSourceAlignment() const { return source_.alignment; }

    int backColour(int row, int col) const;  // 0 when the cell has the grid's own colour
    // Black, told apart from 0, the grid's own colour: the one way a window paints a cell black.
    static constexpr int kBlack = core::colours::kBlack;
    void setBackColour(int row, int col, int colour);
    int foreColour(int row, int col) const;
    void setForeColour(int row, int col, int colour);
    bool bold(int row, int col) const;
    void setBold(int row, int col, bool bold);

    // The current cell (`Row`, `Col`). Setting it moves the focus rectangle and emits nothing of Qt's
    // own, only `currentMoved` when the cell changes.
    int row() const { return currentRow(); }
    int col() const { return currentColumn(); }
    void setCurrent(int row, int col);
    // What the pointer moving over the cells does, before the window hears of the move
    // (`pointerMoved`): the cell under it may become the current cell, with no button held only or
    // during a drag as well, and the move may give the grid the keys. Only a non-fixed cell becomes
    // current, and only over one does the grid take the keys.
    struct PointerRule {
        enum class Follow { Never, WithoutButton, Always };
        Follow follow = Follow::Always;
        bool takesFocus = false;
        // A pointer over the fixed rows makes the first row below them current, in the column under
        // it: a list whose titles stand for its first entry.
        bool fixedRowsFollowFirstRow = false;
    };
    // Gives the grid its rule. The grid then hears the pointer with no button held too, and a drag
    // is the rule's and the window's alone: Qt's own drag moves no current cell behind them.
    void setPointerRule(PointerRule rule);
    const PointerRule* pointerRule() const { return pointerRule_ ? &*pointerRule_ : nullptr; }
    // Flat lines (the default) or inset ones: each cell then reads as sunk, with a light edge at its
    // top and left beside the grid's own darker lines.
    enum class GridLines { Flat, Inset };
    void setGridLines(GridLines lines);
    GridLines gridLines() const { return gridLines_; }
    // The fixed rows (a table's titles) stay at the top while the other rows scroll under them.
    void setFixedRowsStayInSight(bool on);
    // Keys (Qt::Key values) that end with the grid once `keyPressed` has told them: a window that
    // opens a cell on Return keeps it from also pressing its dialog's default button.
    void keepKeys(std::initializer_list<int> keys) { keptKeys_ = keys; }

    // Sorts the non-fixed rows by the numeric value of a column (text that is no number counts 0);
    // with `keepLastRow` the last row (a totals row) stays last. Stable: equal values keep their order.
    void sortNumeric(int col, bool ascending, bool keepLastRow = false);

    // Holds repainting and signals while a window paints many cells; released when it goes out of scope,
    // when a move of the current cell made meanwhile is told (`currentMoved`) as one move.
    class BulkUpdate {
    public:
        explicit BulkUpdate(Grid& grid);
        ~BulkUpdate();
        BulkUpdate(const BulkUpdate&) = delete;
        BulkUpdate& operator=(const BulkUpdate&) = delete;
    protected:
        BulkUpdate(Grid& grid, bool refill);
    private:
        Grid& grid_;
        bool updates_;
        bool signals_;
        bool refill_;
        int row_, col_;
        QStringList entry_;  // the current row's texts when the hold began
    };
    // A bulk update that puts other entries in the rows (a new listing, a sort). A current cell that
    // stays where it was while its row now holds another entry is told as a move onto itself, so the
    // window's rule shows and enables what its actions will take from that row. A refill held inside
    // another bulk update is told when the outer one is released.
    class Refill : public BulkUpdate {
    public:
        explicit Refill(Grid& grid) : BulkUpdate(grid, true) {}
    };

signals:
    void cellClickedAt(int row, int col);
    // The current cell changed, whoever moved it: the user, Qt, or the window's own setCurrent; or a
    // refill put another entry in its row (previous cell = current cell). A window whose rule runs on
    // every change of the current cell binds it here.
    void currentMoved(int row, int col, int previousRow, int previousCol);
    // A key pressed with a current cell; Qt::Key values with the text of the key.
    void keyPressed(int key, const QString& text);
    // The pointer moved over the cell (`row`, `col`), fixed or not, or over the grid's empty room
    // (-1, -1), with `buttons` held; told after the grid's pointer rule has run.
    void pointerMoved(int row, int col, Qt::MouseButtons buttons);

protected:
    // A font that comes after the texts (a desktop gives tables their own font when a window is first
    // shown) widens every column whose texts it no longer holds.
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QTableWidgetItem* cell(int row, int col);
    void paintFixed();
    // The width that `it`'s text needs, or 0 when a quick bound shows that `room` holds it.
    int widthNeeded(const QTableWidgetItem& it, int room) const;
    void widenFor(const QTableWidgetItem& it, int col);
    // `width`, or more where a text of column `col` needs it (a hidden-narrow column stays as it is).
    int widthHolding(int col, int width) const;

    int fixedRows_ = 0;
    int fixedCols_ = 0;
    void placeFixedRows();

    std::optional<PointerRule> pointerRule_;
    // Runs the rule and tells the move over the cell `under` (none: the grid's empty room); false
    // when the grid keeps the move from Qt's own handling.
    bool pointerMove(const QModelIndex& under, Qt::MouseButtons buttons);
    GridLines gridLines_ = GridLines::Flat;
    QTableView* fixedRowsView_ = nullptr;  // the titles drawn over the scrolled rows
    QHash<int, Qt::Alignment> colAlignments_;
    CellSource source_;
    QHash<int, int> widthCaps_;  // pixels
    mutable QHash<QString, int> advances_;  // texts measured in the grid's own font
    std::vector<int> keptKeys_;
    QStringList entryOf(int row) const;
    bool refilled_ = false;  // a refill held inside another bulk update, told at its release
};

}  // namespace ui
