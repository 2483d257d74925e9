/*
 * A dialog with two grids edits the level limits held by a core::livellazione::Session built on
 * the program's system: the first gives each level a minimum and maximum, the second has rows that
 * mark several levels and bound their sum. A choice goes from a list floating over a bound cell
 * into the session, and the cells are then read back from it. A changed value or mark sets
 * recalcPending_, which RecalculateIfChanged turns into a calculation through the progress frame.
 * Closing passes through tryClose, which hands CloseInPlaceEditor the session's Keep and Restore
 * and stays open when that refuses.
 */
#include "ui/conditions/livellazione.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/conditions/ConditionKinds.h"
#include "ui/app/HelpKey.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/Twips.h"
#include "ui/conditions/EditorParts.h"
#include "ui/conditions/ProgressFrame.h"
#include "ui/common/DigitBox.h"

namespace ui {
namespace lv = core::livellazione;

namespace {
constexpr int kHelpTopic = 2046;
constexpr int kWidthTwips = 15450;
constexpr int kMinHeightTwips = 7935;
// Colours are packed with red in the lowest byte: 0xC0E0FF is red 0xFF = 255, green 0xE0 = 224,
// blue 0xC0 = 192.
constexpr int kPink = 0xC0C0FF;      // RGB(255,192,192)
constexpr int kApricot = 0xC0E0FF;   // RGB(255,224,192)
constexpr int kInUse = 0xFFFF80;     // RGB(128,255,255)
constexpr int kEditing = 0xC0FFFF;   // RGB(255,255,192)
QString Str(long long v) { return QString::fromStdString(core::text::Str(v)); }
// Text that does not parse as a number counts as 0, so an empty cell compares as 0.
int Number(const QString& t) { return TypedNumber<int>(t).value_or(0); }
// The level's letter(s) as the entries of the level boxes give them: "A", ..., "VV".
QString Label(int level) { return QString::fromStdString(core::conditions::LevelEntries()[static_cast<std::size_t>(level)]); }
}  // namespace

livellazione::livellazione(core::Program& program, QWidget* parent) : QDialog(parent), program_(program) {
    setModal(true);
    setWindowTitle("Imposta livelli:");
    setObjectName("livellazione");
    SetHelpTopic(this, kHelpTopic, &program_);
    session_ = std::make_unique<lv::Session>(program_.system);  // the copies, before anything changes

    auto* layout = new QVBoxLayout(this);
    auto* grids = new QHBoxLayout;
    MSFLivello_ = new Grid(this);
    MSFLivello_->setObjectName("MSFLivello");
    // Row 0 and column 0 hold headings, so the row number is the level number and can be passed to
    // the session unchanged.
    MSFLivello_->setShape(41, 4, 1, 1);
    MSFLiv2_ = new Grid(this);
    MSFLiv2_->setObjectName("MSFLiv2");
    // Columns 1 to 40 are the levels, 41 and 42 the bounds of the row and 43 its sum; the tests
    // against column 40 elsewhere rely on this layout.
    MSFLiv2_->setShape(41, 44, 1, 1);
    grids->addWidget(MSFLivello_);
    grids->addWidget(MSFLiv2_, 1);
    layout->addLayout(grids, 1);

    auto* bottom = new QHBoxLayout;
    progress_ = new ProgressFrame(program_, core::ConditionForm::livellazione, this);
    bottom->addWidget(progress_);
    bottom->addWidget(new QLabel("Inserire per primo il valore Max, dopo il valore Min.", this), 1);
    ImageHelp_ = new QToolButton(this);
    ImageHelp_->setObjectName("ImageHelp");
    ImageHelp_->setText("?");
    connect(ImageHelp_, &QToolButton::clicked, this, [this] { ShowHelp(program_, kHelpTopic); });
    bottom->addWidget(ImageHelp_);
    ComButt_[0] = new QPushButton("Annulla", this);
    ComButt_[1] = new QPushButton("OK", this);
    for (int i = 0; i < 2; ++i) {
        ComButt_[static_cast<std::size_t>(i)]->setObjectName(QString("ComButt%1").arg(i));
        // An auto-default button would take Enter from the dialog, and here Enter opens a list or
        // marks a level.
        ComButt_[static_cast<std::size_t>(i)]->setAutoDefault(false);
        bottom->addWidget(ComButt_[static_cast<std::size_t>(i)]);
    }
    connect(ComButt_[0], &QPushButton::clicked, this, [this] { finish(false); });
    connect(ComButt_[1], &QPushButton::clicked, this, [this] { finish(true); });
    layout->addLayout(bottom);

    // The two lists are children of the dialog outside its layout, because OpenList places them by
    // hand over a cell. They must exist before the window is first resized, since resizeEvent uses
    // both without a check.
    ListUna_ = new QListWidget(this);
    ListUna_->setObjectName("ListUna");
    ListDue_ = new QListWidget(this);
    ListDue_->setObjectName("ListDue");
    for (auto* list : {ListUna_, ListDue_}) {
        list->hide();
        list->installEventFilter(this);
        // Keys and focus changes arrive at the list itself but mouse events at its viewport, so
        // the filter has to sit on both.
        list->viewport()->installEventFilter(this);
    }

    for (int g = 0; g < 2; ++g) {
        Grid* grid = gridOf(g);
        grid->installEventFilter(this);
        grid->viewport()->installEventFilter(this);
        connect(grid, &Grid::cellClickedAt, this, [this, g](int r, int c) { clickCell(g, r, c); });
        connect(grid, &QTableWidget::cellDoubleClicked, this, [this, g](int r, int c) { doubleClickCell(g, r, c); });
        connect(grid, &Grid::keyPressed, this, [this, g](int key, const QString&) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) enterOnGrid(g);
            else if (key == Qt::Key_Delete) gridOf(g)->setText(gridOf(g)->row(), gridOf(g)->col(), {});
        });
        // Moves the editing colour along with the current bound cell. The values to compare
        // against are taken again on a change of row only, so stepping from Min to Max in one row
        // keeps those noted earlier.
        connect(grid, &Grid::currentMoved, this, [this, g](int r, int c, int pr, int pc) {
            const int first = minCol(g);
            if (pr >= 1 && (pc == first || pc == first + 1)) gridOf(g)->setBackColour(pr, pc, 0);
            if (r >= 1 && (c == first || c == first + 1)) gridOf(g)->setBackColour(r, c, kEditing);
            if (r != pr) TakeBefore(g);
        });
        // An open list stands at fixed window coordinates and would not follow its cell when the
        // grid scrolls.
        connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, g] { listOf(g)->hide(); });
    }

    KeepPlace(this, program_, "livellazione");
    setMinimumHeight(Px(kMinHeightTwips));
    setFixedWidth(Px(kWidthTwips));

    FillGrids();
    MSFLivello_->setCurrent(1, 1);
    MSFLiv2_->setCurrent(1, 1);
    // Taken explicitly once the grids are filled, so that the first choice in row 1 has real
    // values to be compared with.
    TakeBefore(0);
    TakeBefore(1);
    progress_->OpenForImmediateCalculation();
    // Filling the grids and opening the progress frame are not edits, so the window starts with
    // nothing to recalculate.
    recalcPending_ = false;
}

livellazione::~livellazione() = default;

// Writes both grids from the session. The two BulkUpdate objects live until the function returns,
// so they span the column fitting at the end as well.
void livellazione::FillGrids() {
    Grid::BulkUpdate hold1(*MSFLivello_);
    Grid::BulkUpdate hold2(*MSFLiv2_);
    auto& g1 = *MSFLivello_;
    const int widths1[4] = {400, 800, 800, 800};
    for (int c = 0; c < 4; ++c) {
        g1.setColWidthTwips(c, widths1[c]);
        g1.setColAlignment(c, Qt::AlignCenter);
    }
    g1.setRowHeightTwips(0, 450);
    g1.setText(0, 1, "Min");
    g1.setText(0, 2, "Max");
    g1.setText(0, 3, "Liv. inser.");
    g1.setBackColour(0, 0, kPink);
    g1.setBackColour(0, 1, kPink);
    g1.setBackColour(0, 2, kPink);
    g1.setBackColour(0, 3, kApricot);
    for (int l = 1; l <= lv::kLevels; ++l) {
        g1.setRowHeightTwips(l, 280);
        g1.setText(l, 0, Label(l));
        g1.setBackColour(l, 0, l % 2 ? kPink : kApricot);
        g1.setText(l, 1, Str(session_->min(l)));
        g1.setText(l, 2, Str(session_->max(l)));
        // A level not in use shows dashes instead of a count, and its cell goes without the in-use
        // colour.
        g1.setText(l, 3, session_->inUse(l) ? Str(session_->count(l)) : QString("---"));
        g1.setBackColour(l, 3, session_->inUse(l) ? kInUse : 0);
    }

    auto& g2 = *MSFLiv2_;
    for (int c = 0; c < 44; ++c) {
        g2.setColAlignment(c, Qt::AlignCenter);
        g2.setColWidthTwips(c, c == 0 ? 320 : c <= 40 ? 220 : 800);
        g2.setBackColour(0, c, (c == 0 || c == 43 || (c <= 40 && c % 2 == 0)) ? kApricot : kPink);
    }
    g2.setRowHeightTwips(0, 450);
    g2.setText(0, 0, "N°");
    for (int l = 1; l <= lv::kLevels; ++l) {
        const QString label = Label(l);
        // Levels above 20 have doubled letters, split by a space in the heading: level 21 reads "A
        // A". The cells below carry the first letter alone, so there the heading is what tells
        // level 21 from level 1.
        g2.setText(0, l, l <= 20 ? label : label.left(1) + " " + label.left(1));
    }
    g2.setText(0, 41, "Min");
    g2.setText(0, 42, "Max");
    g2.setText(0, 43, "Somma Liv.");
    for (int n = 1; n <= lv::kSumRows; ++n) {
        g2.setRowHeightTwips(n, 280);
        g2.setText(n, 0, QString::number(n));
        g2.setBackColour(n, 0, n % 2 ? kPink : kApricot);
        for (int l = 1; l <= lv::kLevels; ++l) {
            const bool used = session_->inUse(l);
            g2.setText(n, l, used ? Label(l).left(1) : QString());
            // Three states: black for a level not in use, whatever its mark; the marked colour for
            // a marked level in use; 0 for one in use without a mark.
            g2.setBackColour(n, l, !used ? Grid::kBlack : session_->marked(l, n) ? kMarkedCell : 0);
        }
        g2.setText(n, 41, Str(session_->sumMin(n)));
        g2.setText(n, 42, Str(session_->sumMax(n)));
        // Has to follow the two bound cells, because for a row without marks it overwrites them
        // with zeros.
        ShowMixedLevelSums(n);
    }
    // Captions read in full ("Liv. inser.", "A A"); the level grid is no wider than its columns.
    g1.fitColumnsToFixedRows();
    g2.fitColumnsToFixedRows();
    // Measured after the columns are fitted, since fitting changes their widths. The frame counts
    // on both sides, and room is kept for the scroll bar so that it does not cover the last
    // column.
    int width = 2 * g1.frameWidth() + g1.verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < 4; ++c) width += g1.columnWidth(c);
    g1.setFixedWidth(width);
    ListDue_->clear();
    // The bounds of the sum rows share one range, 0 to the total count inclusive, so this list is
    // filled once; a total of 3 gives four entries. ListUna_ depends on the level and is refilled
    // in OpenList.
    for (int v = 0; v <= session_->totalCount(); ++v) ListDue_->addItem(Str(v));
}

// An empty RowSum stands for a row without marks: its sum cell is blanked and both bounds show 0.
void livellazione::ShowMixedLevelSums(int row) {
    const auto sum = session_->RowSum(row);
    MSFLiv2_->setText(row, 43, sum ? QString::number(*sum) : QString());
    if (sum) return;
    MSFLiv2_->setText(row, 41, "0");  // the session zeroed the bounds of a row without marks
    MSFLiv2_->setText(row, 42, "0");
}

// Notes the bounds shown in the current row, which confirmList compares with to tell a real change
// from the same value picked again. A current row below 1 is read as row 1, so headings are not
// taken for values.
void livellazione::TakeBefore(int grid) {
    Grid* g = gridOf(grid);
    const int r = std::max(g->row(), 1), first = minCol(grid);
    minBefore_[static_cast<std::size_t>(grid)] = Number(g->text(r, first));
    maxBefore_[static_cast<std::size_t>(grid)] = Number(g->text(r, first + 1));
}

// Opens the list over the current cell if that is a Min or Max cell, and otherwise just leaves it
// hidden. Callers may therefore call it for whatever cell is current.
void livellazione::OpenList(int grid) {
    QListWidget* list = listOf(grid);
    Grid* g = gridOf(grid);
    list->hide();
    const int r = g->row(), c = g->col(), first = minCol(grid);
    if (r < 1 || (c != first && c != first + 1)) return;
    if (grid == 0) {
        list->clear();
        // A level's bounds run from 0 to its own count inclusive, so the entries are rebuilt for
        // the row being edited.
        for (int v = 0; v <= session_->count(r); ++v) list->addItem(Str(v));
    }
    const QRect cell = g->visualItemRect(g->item(r, c));
    // The cell's rectangle is relative to the grid's viewport, while the list is a child of the
    // dialog and needs the dialog's coordinates.
    const QPoint at = g->viewport()->mapTo(this, cell.topLeft());
    list->setGeometry(at.x(), at.y(), cell.width(), Px(2000));
    // Drops the choice left from the previous cell. If the cell's text matches no entry, nothing
    // stays selected, and confirming then gives 0.
    list->setCurrentRow(-1);
    const auto found = list->findItems(g->text(r, c), Qt::MatchExactly);
    if (!found.isEmpty()) list->setCurrentItem(found.front());
    else list->clearSelection();
    list->show();
    list->raise();
    list->setFocus();
}

// Passes the selected entry to the session as the minimum or maximum, according to the current
// column; no selection means 0. Both cells are then rewritten from the session, so they show what
// it holds and not simply the number picked.
void livellazione::ApplyChoice(int grid) {
    QListWidget* list = listOf(grid);
    Grid* g = gridOf(grid);
    const int r = g->row(), c = g->col(), first = minCol(grid);
    if (r < 1) return;
    const bool picked = list->currentItem() && list->currentItem()->isSelected();
    const int value = picked ? Number(list->currentItem()->text()) : 0;
    if (grid == 0) {
        if (c == first) session_->PickLevelMin(r, value);
        else session_->PickLevelMax(r, value);
        g->setText(r, first, Str(session_->min(r)));
        g->setText(r, first + 1, Str(session_->max(r)));
    } else {
        if (c == first) session_->PickSumMin(r, value);
        else session_->PickSumMax(r, value);
        g->setText(r, first, Str(session_->sumMin(r)));
        g->setText(r, first + 1, Str(session_->sumMax(r)));
    }
}

// Applies the choice and recalculates only if the edited cell now shows another number than
// TakeBefore noted. With a maximum of 5, picking 5 again stops here; picking 3 recalculates, and 3
// then becomes the value to compare with.
void livellazione::confirmList(int grid) {
    Grid* g = gridOf(grid);
    const int r = g->row(), c = g->col(), first = minCol(grid);
    if (r < 1 || (c != first && c != first + 1)) {
        listOf(grid)->hide();
        return;
    }
    ApplyChoice(grid);
    listOf(grid)->hide();
    g->setFocus();
    const auto i = static_cast<std::size_t>(grid);
    const int shown = Number(g->text(r, c));
    if (c == first && shown == minBefore_[i]) return;
    if (c == first + 1 && shown == maxBefore_[i]) return;
    recalcPending_ = true;
    RecalculateIfChanged();
    TakeBefore(grid);
}

void livellazione::cancelList(int grid) { listOf(grid)->hide(); }

// Runs when an open list loses the focus. If the row shows a minimum above its maximum, the
// minimum cell takes the maximum's text: 7 and 4 become 4 and 4. It changes the grid's text, not
// the session.
void livellazione::DisplayCheck(int grid) {
    Grid* g = gridOf(grid);
    const int r = g->row(), first = minCol(grid);
    if (r >= 1 && Number(g->text(r, first)) > Number(g->text(r, first + 1))) g->setText(r, first, g->text(r, first + 1));
}

void livellazione::enterOnGrid(int grid) {
    // On the mixed-level grid one Enter both marks a level column and opens the list of a bound column.
    if (grid == 1 && MSFLiv2_->col() <= 40) ToggleSumLevel();
    // OpenList turns away the level columns itself, so nothing opens after a mark.
    OpenList(grid);
}

void livellazione::doubleClickCell(int grid, int row, int col) {
    const int first = minCol(grid);
    if (row < 1 || (col != first && col != first + 1)) return;
    gridOf(grid)->setCurrent(row, col);
    // Set before the list appears, so that the button release belonging to this double-click is
    // not taken for a pick in the list.
    listJustOpened_ = true;
    listOf(grid)->hide();
    OpenList(grid);
}

// A single click on a bound cell selects it and closes the grid's list; opening one takes a
// double-click or a key. On a level column of the second grid the click changes the mark at once.
void livellazione::clickCell(int grid, int row, int col) {
    Grid* g = gridOf(grid);
    if (row < 1) return;
    g->setCurrent(row, col);
    if (col == minCol(grid) || col == minCol(grid) + 1) {
        listOf(grid)->hide();
        return;
    }
    if (grid == 1 && col <= 40) ToggleSumLevel();
}

void livellazione::ToggleSumLevel() {
    const int n = MSFLiv2_->row(), l = MSFLiv2_->col();
    if (n < 1 || l > 40) return;
    // When ToggleMark returns false the cell keeps its colour and no recalculation is requested,
    // but the row still goes through ZeroEmptyRow and has its sum shown again.
    if (!session_->ToggleMark(l, n)) {
        session_->ZeroEmptyRow(n);
    } else {
        MSFLiv2_->setBackColour(n, l, session_->marked(l, n) ? kMarkedCell : Grid::kBlack);
        recalcPending_ = true;
    }
    ShowMixedLevelSums(n);
    RecalculateIfChanged();
}

void livellazione::RecalculateIfChanged() {
    // While the progress frame is hidden the request stays pending, and a later call with the
    // frame showing carries it out.
    if (!recalcPending_ || progress_->isHidden()) return;
    // Cleared before the run, so a request raised while it is under way is not lost.
    recalcPending_ = false;
    progress_->RecalculateInPlace({}, columnsProduced_);
}

// Both buttons come through here: PressCloseButton is given the choice together with confirmed_,
// which tryClose reads next, so the order matters.
void livellazione::finish(bool keep) {
    PressCloseButton(program_, keep, confirmed_);
    tryClose();
}

bool livellazione::tryClose() {
    // A false result means the window may not close yet: it stays open with its session, and
    // done() is not reached.
    if (!CloseInPlaceEditor(program_, confirmed_, columnsProduced_, [this] { return session_->Keep(); },
                            [this] { session_->Restore(); }, columnsDiscarded_))
        return false;
    done(confirmed_ ? QDialog::Accepted : QDialog::Rejected);
    return true;
}

void livellazione::closeEvent(QCloseEvent* event) {
    // The event is refused first because tryClose ends the dialog itself through done(); if
    // closing is turned down, the window simply remains.
    event->ignore();
    tryClose();
}

// Reached by Escape when the focus is outside the lists; an Escape typed in a list is handled in
// eventFilter.
void livellazione::reject() {
    // Escape closes an open list, not the window.
    if (ListUna_->isVisible() || ListDue_->isVisible()) {
        ListUna_->hide();
        ListDue_->hide();
        return;
    }
    tryClose();
}

void livellazione::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // A list placed over a cell would be left in the wrong spot once the grids change size.
    ListUna_->hide();
    ListDue_->hide();
}

// Gives the floating lists their keys, their closing on loss of focus and their pick by mouse.
// Handled keys return true and go no further; the other events continue to their widget.
bool livellazione::eventFilter(QObject* watched, QEvent* event) {
    for (int g = 0; g < 2; ++g) {
        QListWidget* list = listOf(g);
        // The button release that ends a double-click goes to the grid that took the press, not to
        // the list that opened under the mouse: it ends the double-click all the same, so the next
        // click on an item is the pick.
        if (watched == gridOf(g)->viewport() && event->type() == QEvent::MouseButtonRelease) listJustOpened_ = false;
        if (watched == list && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                confirmList(g);
                return true;
            }
            if (key == Qt::Key_Escape) {
                cancelList(g);
                gridOf(g)->setFocus();
                // The list is already hidden here, so if this Escape went on to the dialog,
                // reject() would find no open list and try to close the window.
                return true;
            }
        } else if (watched == list && event->type() == QEvent::FocusOut && list->isVisible()) {
            DisplayCheck(g);
            list->hide();
        } else if (watched == list->viewport() && event->type() == QEvent::MouseButtonRelease) {
            // A pick needs the left button and a release that does not end the double-click which
            // opened the list.
            const bool apply = !listJustOpened_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            listJustOpened_ = false;
            if (apply) {
                // Put off until the list has finished with this release, because confirming hides
                // it and may start a calculation. The list may have closed in the meantime, hence
                // the second look at its visibility.
                QTimer::singleShot(0, this, [this, g] {
                    if (listOf(g)->isVisible()) confirmList(g);
                });
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace ui
