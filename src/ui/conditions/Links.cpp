/*
 * Drives one modal dialog in two variants, links and frames, chosen by the kind passed to the
 * constructor. A session object holds the working state; the two grids and the combos only display
 * it, and each edit is written to the session as well as to the screen. Moves, deletions and
 * changed limits set a pending flag, and RecalcIfChanged turns that flag into a recalculation
 * through the progress frame. The session must exist before the grids are built, since it sets
 * their row count, and must be packed before they are first filled. The buttons, the window's
 * close box and Escape all leave through tryClose, which keeps or restores the session.
 */
#include "ui/conditions/Links.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "ui/app/HelpKey.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/Twips.h"
#include "ui/conditions/ConditionEditorTable.h"
#include "ui/conditions/EditorParts.h"
#include "ui/conditions/ProgressFrame.h"
#include "ui/common/DigitBox.h"

namespace ui {
namespace lf = core::LinkFrames;

namespace {
constexpr int kLightCyan = 0xFFFF00;  // RGB(0,255,255), colour 11 of the 16-colour palette
constexpr int kHelpLinks = 2044;
constexpr int kHelpFrames = 2045;
QString Str(long long v) { return QString::fromStdString(core::text::Str(v)); }
// Text that yields no number counts as 0, so callers get an entry or limit of 0 rather than an
// error.
int Number(const QString& text) { return TypedNumber<int>(text).value_or(0); }

int TitlesHeight(const Grid& g) {
    int tall = 0;
    for (int r = 0; r < g.fixedRows(); ++r) tall += g.rowHeight(r);
    return tall;
}

// `row` becomes the first row shown under the grid's titles, which stay in sight above the rows.
void ShowFromRow(Grid& g, int row) {
    // The first data row and the titles themselves need no offset: the top of the grid already
    // shows them.
    if (row <= g.fixedRows()) {
        g.scrollToTop();
        return;
    }
    const int covered = TitlesHeight(g);
    QScrollBar* bar = g.verticalScrollBar();
    if (g.verticalScrollMode() == QAbstractItemView::ScrollPerPixel) {
        // The row position is relative to the viewport, so adding the bar's value makes it
        // absolute. With the bar at 500, the row at 40 and titles 20 high, the bar goes to 520 and
        // the row lands at 20, just below the titles.
        bar->setValue(bar->value() + g.rowViewportPosition(row) - covered);
        return;
    }
    // Scrolled by whole rows: the rows above `row` that the titles cover make the top row.
    int top = row, hidden = 0;
    while (top > 0 && hidden < covered) hidden += g.rowHeight(--top);
    // With one title row and equal heights, asking for row 12 steps back once and gives 11: row 11
    // lies under the title and row 12 is the first one visible.
    bar->setValue(top);
}

// A current row that went under the titles comes back into sight just below them.
void KeepRowInSight(Grid& g, int row) {
    // Positions are measured from the viewport's top edge, so a value below the titles' height,
    // negative ones included, means the row is at least partly covered. Title rows are left out
    // because they do not scroll away.
    if (row >= g.fixedRows() && g.rowViewportPosition(row) < TitlesHeight(g)) ShowFromRow(g, row);
}
}  // namespace

LinkFramesWindow::LinkFramesWindow(core::Program& program, lf::Kind kind, QWidget* parent)
    : QDialog(parent), program_(program), kind_(kind) {
    setModal(true);
    setWindowTitle(links() ? "Link Condizioni:" : "Punti tra Condizioni:");
    setObjectName(links() ? "Links" : "LinksPunti");
    SetHelpTopic(this, links() ? kHelpLinks : kHelpFrames, &program_);
    // The copies come first: nothing before this line changes the tables.
    session_ = std::make_unique<lf::Session>(program_.system, kind_);
    // Row 0 is the title, which leaves one row for each entry from 1 to the last. FillGrids writes
    // its lists without a bounds check and relies on this size.
    rows_ = session_->lastEntry() + 1;

    auto* layout = new QVBoxLayout(this);
    auto* grids = new QHBoxLayout;
    auto makeGrid = [this](const char* name) {
        auto* g = new Grid(this);
        g->setObjectName(name);
        g->setShape(rows_, 2, 1, 0);
        g->setColWidthTwips(0, 2880);
        // Column 1 carries the entry number. MoveRow and the right click read it back to learn
        // which condition a row stands for, so it is data and not just decoration.
        g->setColWidthTwips(1, 600);
        g->setColAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
        for (int r = 0; r < rows_; ++r) g->setRowHeightTwips(r, 300);
        // The header ("Condizioni in Gioco", "Link N° 1") stays at the top while the rows scroll.
        g->setFixedRowsStayInSight(true);
        g->setMinimumHeight(Px(300 * 14));
        g->setMinimumWidth(Px(2880 + 600 + 600));
        // Focus events arrive at the grid itself but mouse events at its viewport, so eventFilter
        // has to be installed on both.
        g->installEventFilter(this);
        g->viewport()->installEventFilter(this);
        return g;
    };
    grid1_ = makeGrid("MSFLink1");
    grid2_ = makeGrid("MSFLink2");
    auto* left = new QGroupBox(this);
    (new QVBoxLayout(left))->addWidget(grid1_);
    Frame1_ = new QGroupBox(this);
    Frame1_->setObjectName("Frame1");
    (new QVBoxLayout(Frame1_))->addWidget(grid2_);

    auto* buttons = new QVBoxLayout;
    // The position of a caption is the index that PressButton switches on; reordering the captions
    // means reordering its cases.
    const char* captions[5] = {"<>", "--", "+", links() ? "Elimina Link" : "Elimina Quadro", "Ordina"};
    for (int i = 0; i < 5; ++i) {
        ComTogAgg_[static_cast<std::size_t>(i)] = new QPushButton(captions[i], this);
        ComTogAgg_[static_cast<std::size_t>(i)]->setObjectName(QString("ComTogAgg%1").arg(i));
        // Push buttons in a QDialog are auto-default, so Enter pressed in a grid or combo could
        // trigger one of them.
        ComTogAgg_[static_cast<std::size_t>(i)]->setAutoDefault(false);
        connect(ComTogAgg_[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { PressButton(i); });
    }
    auto* number = new QHBoxLayout;
    number->addWidget(new QLabel(links() ? "Link N°" : "Quadro N°", this));
    LabLinkNum_ = new QLabel("1", this);
    LabLinkNum_->setObjectName("LabLinkNum");
    number->addWidget(LabLinkNum_);
    buttons->addLayout(number);
    for (auto* b : ComTogAgg_) buttons->addWidget(b);
    buttons->addStretch();

    grids->addWidget(left);
    grids->addLayout(buttons);
    grids->addWidget(Frame1_);
    layout->addLayout(grids, 1);

    // The combo pairs: the shown group's limits, the total (links only) and the wrong groups.
    auto* limitsBox = new QGroupBox(links() ? "" : "Punti Indovinati nella Link:", this);
    limitsBox->setObjectName("Frame3");
    auto* lim = new QGridLayout(limitsBox);
    Label1_ = new QLabel("Numero =" + Str(1), this);
    lim->addWidget(Label1_, 0, 0);
    // Builds one "Da"/"A" pair on a grid row: labels go in columns 2 and 4, combos in 3 and 5. The
    // pairIndex must match the numbering that combo() uses.
    auto pair = [&](std::array<QComboBox*, 2>& combos, const char* name, const QString& title, int row, int pairIndex) {
        lim->addWidget(new QLabel(title, this), row, 1);
        for (int i = 0; i < 2; ++i) {
            auto* c = new QComboBox(this);
            c->setObjectName(QString("%1%2").arg(name).arg(i));
            combos[static_cast<std::size_t>(i)] = c;
            lim->addWidget(new QLabel(i == 0 ? "Da:" : "A:", this), row, 2 + 2 * i);
            lim->addWidget(c, row, 3 + 2 * i);
            // The activated signal comes only from a choice by the user, not from setCurrentIndex,
            // so filling the lists in code does not pass through chooseCombo.
            connect(c, &QComboBox::activated, this, [this, pairIndex, i](int item) { chooseCombo(pairIndex, i, item); });
        }
    };
    pair(Combo1_, "Combo1", links() ? "Errori ammessi nella  Link" : "", 0, 0);
    // The total pair is created for links only; code that touches CombTra_ has to test links() or
    // check the pointer first.
    if (links()) pair(CombTra_, "CombTra", "Errori ammessi tra tutte le Link", 1, 1);
    pair(CombTraL_, "CombTraL", "Link Sbagliati:", 2, 2);
    layout->addWidget(limitsBox);

    auto* bottom = new QHBoxLayout;
    progress_ = new ProgressFrame(program_, links() ? core::ConditionForm::Links : core::ConditionForm::LinksPunti, this, 1780);
    bottom->addWidget(progress_);
    bottom->addStretch();
    ImageHelp_ = new QToolButton(this);
    ImageHelp_->setObjectName("ImageHelp");
    ImageHelp_->setText("?");
    connect(ImageHelp_, &QToolButton::clicked, this, [this] { ShowHelp(program_, HelpTopicOf(this)); });
    bottom->addWidget(ImageHelp_);
    CommOkAnn_[0] = new QPushButton("Annulla", this);
    CommOkAnn_[1] = new QPushButton("OK", this);
    for (int i = 0; i < 2; ++i) {
        CommOkAnn_[static_cast<std::size_t>(i)]->setObjectName(QString("CommOkAnn%1").arg(i));
        CommOkAnn_[static_cast<std::size_t>(i)]->setAutoDefault(false);
        bottom->addWidget(CommOkAnn_[static_cast<std::size_t>(i)]);
    }
    connect(CommOkAnn_[0], &QPushButton::clicked, this, [this] { finish(false); });
    connect(CommOkAnn_[1], &QPushButton::clicked, this, [this] { finish(true); });
    layout->addLayout(bottom);

    // The old cell is cleared before the new one is painted, since both can be the same: moving
    // from column 0 to column 1 of row 3 clears (3,0) and must then paint it again. The cursor is
    // sent back to column 0, and the other grid loses its mark so that the highlight shows which
    // list is active.
    connect(grid1_, &Grid::currentMoved, this, [this](int r, int c, int pr, int pc) {
        if (pr >= 1) grid1_->setBackColour(pr, pc, 0);
        if (r >= 1) grid1_->setBackColour(r, 0, kLightCyan);
        if (c > 0 && r >= 1) grid1_->setCurrent(r, 0);
        if (grid2_->row() >= 1) grid2_->setBackColour(grid2_->row(), 0, 0);
        KeepRowInSight(*grid1_, r);
    });
    connect(grid2_, &Grid::currentMoved, this, [this](int r, int c, int pr, int pc) {
        if (pr >= 1) grid2_->setBackColour(pr, pc, 0);
        if (r >= 1) grid2_->setBackColour(r, 0, kLightCyan);
        if (c > 0 && r >= 1) grid2_->setCurrent(r, 0);
        if (grid1_->row() >= 1) grid1_->setBackColour(grid1_->row(), 0, 0);
        KeepRowInSight(*grid2_, r);
    });

    // Both windows share one stored place.
    KeepPlace(this, program_, "Links");

    // Opening: inactive conditions leave every group and the groups in use move to the front.
    current_ = 1;
    session_->Pack();
    FillGrids();
    lastFocusGrid_ = 1;
    // State 10 means the lists are being filled and turns ComboClick into a no-op; 1 marks a
    // choice by the user and 0 is idle.
    comboState_ = 10;
    if (links()) {
        for (auto* c : CombTra_) {
            c->clear();
            for (int v = 0; v <= 2000; ++v) c->addItem(Str(v));
        }
        // The list starts at 0, so the index equals the value. A stored 2500 would show as 2000,
        // while the session keeps its own number until the user chooses another.
        CombTra_[0]->setCurrentIndex(std::clamp(session_->totalMin(), 0, 2000));
        CombTra_[1]->setCurrentIndex(std::clamp(session_->totalMax(), 0, 2000));
    }
    for (auto* c : CombTraL_)
        for (int v = 0; v <= 15; ++v) c->addItem(QString::number(v));
    CombTraL_[0]->setCurrentIndex(std::clamp(session_->wrongMin(), 0, 15));
    CombTraL_[1]->setCurrentIndex(std::clamp(session_->wrongMax(), 0, 15));
    comboState_ = 0;
    recalcPending_ = false;
    progress_->OpenForImmediateCalculation();
}

LinkFramesWindow::~LinkFramesWindow() = default;

// Pair 0 is the shown group's limits, 1 the total over the links, and any other number the wrong
// groups.
QComboBox* LinkFramesWindow::combo(int pair, int index) const {
    const auto& p = pair == 0 ? Combo1_ : pair == 1 ? CombTra_ : CombTraL_;
    return p[static_cast<std::size_t>(index)];
}

// Rebuilds both lists, the titles and the limits from the session for the current group. The rows
// are blanked first because the new lists can be shorter than those on screen.
void LinkFramesWindow::FillGrids() {
    const auto listing = session_->Fill(current_);
    Grid::BulkUpdate hold1(*grid1_);
    Grid::BulkUpdate hold2(*grid2_);
    for (auto* g : {grid1_, grid2_})
        for (int r = 1; r < rows_; ++r) {
            g->setText(r, 0, {});
            g->setText(r, 1, {});
            g->setBackColour(r, 0, 0);
        }
    auto put = [](Grid* g, const std::vector<lf::ListEntry>& list) {
        int r = 1;
        for (const auto& e : list) {
            g->setText(r, 0, QString::fromStdString(e.name));
            g->setText(r, 1, Str(e.entry));
            ++r;
        }
    };
    put(grid1_, listing.inPlay);
    put(grid2_, listing.members);
    // After a refill the "<>" button moves from the left list into the group until a focus change
    // says otherwise.
    lastFocusGrid_ = 1;
    grid1_->scrollToTop();
    grid2_->scrollToTop();
    Frame1_->setTitle((links() ? "Condizioni Inserite nella Link " : "Condizioni Inserite nel Quadro: ") + Str(listing.memberCount));
    grid1_->setCurrent(1, 0);
    grid2_->setCurrent(1, 0);
    grid2_->setText(0, 0, (links() ? "Link N° " : "Quadro N° ") + Str(current_));
    Label1_->setText("Numero =" + Str(current_));
    grid1_->setText(0, 0, "Condizioni in Gioco");
    ShowLimits(listing.lowest, listing.highest);
}

// Lists the values from lowest to highest and selects the session's limits among them.
void LinkFramesWindow::ShowLimits(int lowest, int highest) {
    comboState_ = 10;
    for (int i = 0; i < 2; ++i) {
        auto* c = Combo1_[static_cast<std::size_t>(i)];
        c->clear();
        for (int v = lowest; v <= highest; ++v) c->addItem(Str(v));
        const int value = session_->limit(i, current_);
        // The index is the distance from the lowest value: with a range of 2 to 6, a stored 4
        // selects item 2. A limit outside the range leaves the combo with no selection, and the
        // session's value is not altered.
        c->setCurrentIndex(value >= lowest && value <= highest ? value - lowest : -1);
    }
    comboState_ = 0;
}

void LinkFramesWindow::chooseCombo(int pair, int index, int itemIndex) {
    auto* c = combo(pair, index);
    // The null test covers the total pair, which the frames variant does not create.
    if (!c || itemIndex < 0 || itemIndex >= c->count()) return;
    c->setCurrentIndex(itemIndex);
    const int before = comboState_;
    comboState_ = 1;  // the user's own choice, with the combo focused
    ComboClick(pair, index);
    // A refill during the click can already have set the state to 0 through ShowLimits; in that
    // case it is left alone.
    if (comboState_ == 1) comboState_ = before == 10 ? 0 : before;
}

// Stores the chosen bound, pulls the other one along if the two have crossed, and recalculates
// only once the pair is consistent.
void LinkFramesWindow::ComboClick(int pair, int index) {
    if (comboState_ == 10) return;
    auto value = [this, pair](int i) { return Number(combo(pair, i)->currentText()); };
    auto store = [this, pair](int i, int v) {
        if (pair == 0) session_->limit(i, current_) = static_cast<int16_t>(v);
        else if (pair == 1) (i == 0 ? session_->totalMin() : session_->totalMax()) = v;
        else (i == 0 ? session_->wrongMin() : session_->wrongMax()) = v;
    };
    store(index, value(index));
    // The lower bound never stays above the upper: the other combo follows, through its own click.
    const int other = 1 - index;
    // With "Da" 3 and "A" 5, choosing 7 for "Da" finds 5 < 7, so "A" takes the same item and is
    // stored by the nested call. There 7 and 7 no longer cross, and that call does the
    // recalculation, so the outer one returns. Copying the index works because both combos hold
    // the same list.
    if ((index == 0 && value(1) < value(0)) || (index == 1 && value(0) > value(1))) {
        combo(pair, other)->setCurrentIndex(combo(pair, index)->currentIndex());
        ComboClick(pair, other);
        return;
    }
    if (comboState_ != 1) return;
    const int da = value(0), a = value(1);
    auto& last = lastComboValues_;
    // Each pair owns two neighbouring slots: 0 and 1, 2 and 3, 4 and 5.
    const auto p = static_cast<std::size_t>(2 * pair);
    if (da != last[p] || a != last[p + 1]) {
        recalcPending_ = true;
        RecalcIfChanged();
        last[p] = da;
        last[p + 1] = a;
    }
}

// Moves the current row of one list to the other, updating the grids and the session together
// instead of refilling, so that the cursor and scroll position of the source list survive.
void LinkFramesWindow::MoveRow(bool intoGroup) {
    Grid* src = intoGroup ? grid1_ : grid2_;
    Grid* dst = intoGroup ? grid2_ : grid1_;
    // With no current row, or with the title current, the first data row is taken.
    const int r = std::max(src->row(), 1);
    int filled = -1;
    const QString name = src->text(r, 0);
    if (!name.isEmpty()) {
        const int entry = Number(src->text(r, 1));
        // Names stay contiguous from row 1, so the first blank row is the end of the list. The
        // moved name therefore goes last; "Ordina" rebuilds both lists from the session.
        for (int i = 1; i < rows_; ++i)
            if (dst->text(i, 0).isEmpty()) {
                filled = i;
                break;
            }
        if (filled > 0) {
            dst->setText(filled, 0, name);
            dst->setText(filled, 1, links() || !intoGroup ? Str(entry) : QString::number(entry));
        }
        if (intoGroup) session_->Add(current_, entry);
        else session_->Remove(current_, entry);
    }
    const int members = session_->CountMembers(current_);
    Frame1_->setTitle((links() ? "Condizioni Inserite nella Link " : "Condizioni Inserite nel Quadro ") + Str(members));
    // The row leaves its list and an empty row is appended, so the grid keeps its size.
    {
        Grid::BulkUpdate hold(*src);
        for (int i = r; i + 1 < rows_; ++i) {
            src->setText(i, 0, src->text(i + 1, 0));
            src->setText(i, 1, src->text(i + 1, 1));
        }
        src->setText(rows_ - 1, 0, {});
        src->setText(rows_ - 1, 1, {});
    }
    // The cursor stays on the same row number, which now holds the following name, so repeated
    // presses of "<>" move successive conditions.
    src->setCurrent(r, 0);
    src->setBackColour(r, 0, kLightCyan);
    // The new member is brought into view with up to ten rows above it: row 10 scrolls to row 1,
    // row 15 to row 5.
    if (intoGroup && filled > 0)
        ShowFromRow(*dst, filled <= 10 ? 1 : filled - 10);
    // The range of possible limits depends on the members, so it is taken only after the add or
    // remove above.
    const auto [lowest, highest] = session_->RefreshRange(current_);
    ShowLimits(lowest, highest);
}

void LinkFramesWindow::PressButton(int index) {
    switch (index) {
        case 0:
            // Direction follows the grid that last lost the focus, as recorded by eventFilter: the
            // right one moves a condition out, otherwise one goes in.
            MoveRow(lastFocusGrid_ != 2);
            recalcPending_ = true;
            RecalcIfChanged();
            break;
        case 1:
            if (current_ > 1) {
                --current_;
                LabLinkNum_->setText(QString::number(current_));
                FillGrids();
                // Having stepped back, there is again a higher group to go to.
                ComTogAgg_[2]->setEnabled(true);
            }
            break;
        case 2:
            // A new group opens only after the shown one has a member.
            if (current_ < lf::kGroups && !grid2_->text(1, 0).isEmpty()) {
                ++current_;
                LabLinkNum_->setText(QString::number(current_));
                FillGrids();
            }
            ComTogAgg_[2]->setEnabled(current_ < lf::kGroups);
            break;
        case 3:
            // The group number stays the same, so the refill shows whatever the session now holds
            // under it.
            session_->DeleteGroup(current_);
            FillGrids();
            recalcPending_ = true;
            RecalcIfChanged();
            break;
        case 4:
            FillGrids();
            grid1_->setCurrent(1, 0);
            grid2_->setCurrent(1, 0);
            grid1_->scrollToTop();
            grid2_->scrollToTop();
            break;
        default: break;
    }
}

void LinkFramesWindow::rightClickRow(int grid, int row) {
    Grid* g = grid == 2 ? grid2_ : grid1_;
    // A click on the title gives row 0 and one below the last row gives -1; neither opens an
    // editor.
    if (row < 1 || row >= rows_) return;
    g->setCurrent(row, 0);
    OpenConditionEditor(Number(g->text(row, 1)));
}

void LinkFramesWindow::OpenConditionEditor(int entry) {
    // No editor opens while a calculation is in progress.
    if (program_.flags.CalculationInProgress == 1) return;
    if (!links() && entry > 97) return;  // the frames hold the slot-by-slot conditions only
    const auto handOver = lf::EditorForEntry(entry);
    if (!handOver) return;
    program_.flags.AbortRequest = core::kNoAbort;
    program_.conditions.ConditionToEdit = handOver->conditionToEdit;
    const auto closed = OpenConditionEditorWindow(program_, handOver->window, this, handOver->firstRow);
    // Without a result from the editor the lists are left as they are, cursor included.
    if (!closed) return;
    // A condition the editor switched off leaves the group shown; the limits follow the new cells.
    PressButton(4);
}

void LinkFramesWindow::RecalcIfChanged() {
    // While the progress frame is hidden the flag stays set, so the change is picked up by a later
    // call once the frame is visible.
    if (!recalcPending_ || progress_->isHidden()) return;
    // Cleared before the run, so that a nested call does not start a second one for the same
    // change.
    recalcPending_ = false;
    RunRecalculation();
}

void LinkFramesWindow::RunRecalculation() {
    progress_->RecalculateInPlace(
        [this] {
            // The engine examines groups 1..n: a group emptied by a move must not hide the ones above.
            if (session_->Pack()) FillGrids();
        },
        columnsProduced_);
}

// Records which button was pressed and then takes the common closing path. The ranges go back
// first, before tryClose can keep or restore the session.
void LinkFramesWindow::finish(bool keep) {
    // Only "Annulla" gives the overall ranges back; any other close keeps them as chosen.
    if (!keep) session_->RestoreOverallRanges();
    PressCloseButton(program_, keep, confirmed_);
    tryClose();
}

// The single place that ends the dialog. False means the close was not carried out and the window
// stays open.
bool LinkFramesWindow::tryClose() {
    if (!CloseInPlaceEditor(program_, confirmed_, columnsProduced_, [this] { return session_->Keep(); },
                            [this] { session_->Restore(); }, columnsDiscarded_))
        return false;
    done(confirmed_ ? QDialog::Accepted : QDialog::Rejected);
    return true;
}

// The event is ignored first so that Qt does not close the window by itself; tryClose ends the
// dialog when it may.
void LinkFramesWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    tryClose();
}

// Escape arrives here, and so goes through the same steps as the close box.
void LinkFramesWindow::reject() { tryClose(); }

bool LinkFramesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // The grid that loses the focus gives its current cell the default background.
        for (auto [grid, number] : {std::pair{grid1_, 1}, std::pair{grid2_, 2}}) {
            if (watched != grid) continue;
            lastFocusGrid_ = number;
            // The column can be -1 when nothing is current, and is raised to 0, where the
            // highlight is painted.
            if (grid->row() >= 1) grid->setBackColour(grid->row(), std::max(grid->col(), 0), 0);
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::RightButton) {
            const int grid = watched == grid1_->viewport() ? 1 : watched == grid2_->viewport() ? 2 : 0;
            if (grid > 0) {
                Grid* g = grid == 1 ? grid1_ : grid2_;
                // The event comes from the viewport, so its y coordinate can be used for the row
                // lookup directly.
                rightClickRow(grid, g->rowAt(e->position().toPoint().y()));
                // The release is consumed here, and the grid does not process it further.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The two public windows differ only in the kind they pass on; links() makes the remaining
// distinctions at run time.
Links::Links(core::Program& program, QWidget* parent) : LinkFramesWindow(program, core::LinkFrames::Kind::Links, parent) {}
LinksPunti::LinksPunti(core::Program& program, QWidget* parent)
    : LinkFramesWindow(program, core::LinkFrames::Kind::Frames, parent) {}

}  // namespace ui
