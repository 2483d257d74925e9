// The engine's headers come before Qt's: Qt defines `slots` as a macro.
#include "core/analysis/InsCondizione.h"
#include "core/engine/Runner.h"
#include "core/runs/Runs.h"
#include "ui/conditions/InsCondizione.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "ui/app/Avviso.h"
#include "ui/app/HelpKey.h"
#include "ui/common/Activation.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/RunReporter.h"
#include "ui/common/Twips.h"
#include "ui/conditions/EditorParts.h"
#include "ui/conditions/ProgressFrame.h"
#include "ui/common/DigitBox.h"

namespace ui {
namespace {
namespace ci = core::InsCondizione;

// Column 0 holds the slot, column 2 the value and column 9 the listing position.
// RemoveSelectedValue and SortRows read the rows back through these columns, so their order
// matters beyond the display.
constexpr int kColumns = 10;
constexpr int kOpeningRows = 142;
constexpr int kCurrentColour = 0xFFFF00;  // RGB(0, 255, 255)
constexpr int kOrange = 0x0080FF;         // RGB(255, 128, 0)
constexpr int kRed = 0x0000FF;            // RGB(255, 0, 0)
constexpr int kBarStart = 30;
constexpr int kSideBorder = 2;  // px

const char* const kHeaders[kColumns] = {"",
                                        "Condizione",
                                        "Valore Condizione",
                                        "Num. Colonne Sistema",
                                        "Usciti Archivio",
                                        "Frequenza Archivio",
                                        "Ritardo Archivio",
                                        "Rit.Max Archivio",
                                        "Ciclo Archivio",
                                        ""};
// Widths in twips. For columns 1 to 8 they are minimums, which setUpGrid raises when a header word
// needs more room.
const int kWidths[kColumns] = {400, 1800, 950, 1150, 800, 900, 800, 800, 800, 1000};

// Restores the pointer however the run ends.
class BusyCursor {
public:
    // The flag is the window's cursorSet_, shared with takeStopPath and the destructor. Qt stacks
    // override cursors, so whoever restores first clears the flag and nobody pops a second time.
    explicit BusyCursor(bool& set) : set_(set) {
        if (!set_) QApplication::setOverrideCursor(Qt::WaitCursor);
        set_ = true;
    }
    ~BusyCursor() { Restore(); }
    void Restore() {
        if (set_) QApplication::restoreOverrideCursor();
        set_ = false;
    }
private:
    bool& set_;
};

}  // namespace

InsCondizione::InsCondizione(core::Program& program, QWidget* parent) : QDialog(parent), program_(program) {
    setObjectName("InsCondizione");
    setWindowTitle("Nati stanchi:     (Seleziona le condizioni da togliere)");
    setModal(true);
    build();
    KeepPlace(this, program_, "InsCondizione");
    setUpGrid();
    makeCurrent(1, 1);
    FramSviluppo->show();
    FramSviluppo->showProgress(-1, "Sistema " + QString::number(program_.system.SystemColumnCount));
    // A refused system still leaves a complete window. loaded_ stays false, and that alone keeps
    // the first activation from starting a run.
    if (!ci::MayOpen(program_)) {
        Avviso::Ask(parent, Avviso::OkWarning,
                    {"Sistema non sviluppato.", "Per avere queste statistiche, il sistema",
                     "deve essere un sistema condizionato, e non un sistema", "Ortogonale, o differenza tra colonne"},
                    QString("Sistema non Sviluppato"));
        loaded_ = false;
    }
    // Only the first activation runs by itself: the system and the contest selection change here only
    // through this window's own buttons (a removal, the contest choice), which run again themselves, so
    // a run at a later activation would compute the same statistics again.
    RunOnActivation(this, {ActivationRun::First, [this] { return ActivatedOnce == 0 && loaded_; }, [this] { return running_; },
                           [this] { firstActivation(); }});
}

// A set flag means that one override cursor of this window is still on the application's stack.
InsCondizione::~InsCondizione() {
    if (cursorSet_) QApplication::restoreOverrideCursor();
}

void InsCondizione::build() {
    // The grid spans the window from side to side: its columns take all but a thin border of the width.
    auto* layout = new QVBoxLayout(this);
    const QMargins around = layout->contentsMargins();
    layout->setContentsMargins(kSideBorder, around.top(), kSideBorder, around.bottom());
    MSFLStatistiche = new Grid(this);
    MSFLStatistiche->setObjectName("MSFLStatistiche");
    // The pointer on the titles makes the first value of its column current.
    MSFLStatistiche->setPointerRule({.fixedRowsFollowFirstRow = true});
    // Key events arrive at the table and mouse events at its viewport, so eventFilter has to watch
    // both.
    MSFLStatistiche->installEventFilter(this);
    MSFLStatistiche->viewport()->installEventFilter(this);
    connect(MSFLStatistiche, &QTableWidget::cellDoubleClicked, this, [this](int, int) { RemoveSelectedValue(); });
    // Only one cell is highlighted at a time, and paintedRow_ and paintedCol_ say which one to
    // clear. A position on the header row is remembered but not painted.
    connect(MSFLStatistiche, &Grid::currentMoved, this, [this](int row, int col, int, int) {
        if (paintedRow_ >= 0) MSFLStatistiche->setBackColour(paintedRow_, paintedCol_, 0);
        paintedRow_ = row;
        paintedCol_ = col;
        if (row >= 1 && col >= 0) MSFLStatistiche->setBackColour(row, col, kCurrentColour);
    });

    auto* sorts = new QHBoxLayout;
    // The index is the column that SortRows sorts by, except for button 0, "R", which sorts by
    // listing position, and button 1, which sorts by the slot in column 0.
    for (int i = 0; i < 9; ++i) {
        auto* b = new QPushButton(i == 0 ? "R" : "<>", this);
        b->setObjectName(QString("AggElim%1").arg(i));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { SortRows(i); });
        AggElim[static_cast<std::size_t>(i)] = b;
        sorts->addWidget(b);
    }
    layout->addLayout(sorts);
    layout->addWidget(MSFLStatistiche, 1);

    Frame4 = new QFrame(this);
    Frame4->setObjectName("Frame4");
    auto* bar = new QHBoxLayout(Frame4);
    CommVai = new QPushButton("Avvia Calcolo", Frame4);
    CommVai->setObjectName("CommVai");
    CommVai->setAutoDefault(false);
    connect(CommVai, &QPushButton::clicked, this, [this] { StartCalculation(); });
    Cancella = new QToolButton(Frame4);
    Cancella->setObjectName("Cancella");
    Cancella->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    Cancella->setToolTip("  Impostazione di ricerca ");
    connect(Cancella, &QToolButton::clicked, this, [this] { ChooseContests(); });
    FramSviluppo = new ProgressFrame(program_, core::ConditionForm::InsCondizione, Frame4);
    Command3 = new QPushButton("Chiudi", Frame4);
    Command3->setObjectName("Command3");
    Command3->setAutoDefault(false);
    connect(Command3, &QPushButton::clicked, this, [this] { close(); });
    ImageHelp = MakeHelpButton(this, program_);
    bar->addWidget(CommVai);
    bar->addWidget(Cancella);
    bar->addStretch(1);
    bar->addWidget(FramSviluppo);
    bar->addStretch(1);
    bar->addWidget(ImageHelp);
    bar->addWidget(Command3);
    layout->addWidget(Frame4);

    auto* bottom = new QHBoxLayout;
    ComAnnulla = new QPushButton("Annulla Sviluppo", this);
    ComAnnulla->setObjectName("ComAnnulla");
    ComAnnulla->setAutoDefault(false);
    // The click only raises the flag. The counting and listing passes read it through the stop
    // test of their reporters and end by themselves.
    connect(ComAnnulla, &QPushButton::clicked, this, [this] { program_.flags.StopCalculation = 1; });
    ComAttesa = new QPushButton("Attendi:", this);
    ComAttesa->setObjectName("ComAttesa");
    ComAttesa->setAutoDefault(false);
    ComAttesa->hide();
    ComAnnulla->hide();
    bottom->addWidget(ComAnnulla);
    bottom->addWidget(ComAttesa);
    bottom->addStretch(1);
    layout->addLayout(bottom);

    // A provisional width: setUpGrid replaces it once the columns have been measured.
    setFixedWidth(Px(9525));
    setMinimumHeight(Px(6930));
}

// The headers are written first, then the columns are widened, then the header row gets its
// height, because the number of wrapped lines depends on the final column width. The window width
// comes last, as it adds up all the columns.
void InsCondizione::setUpGrid() {
    MSFLStatistiche->setShape(kOpeningRows, kColumns, 1, 0);
    for (int c = 0; c < kColumns; ++c) {
        MSFLStatistiche->setColWidthTwips(c, kWidths[c]);
        MSFLStatistiche->setColAlignment(c, c == 9 ? (Qt::AlignHCenter | Qt::AlignTop) : Qt::AlignCenter);
    }
    MSFLStatistiche->setRowHeightTwips(0, 450);
    MSFLStatistiche->setWordWrap(true);
    writeHeaders();
    // Each word of a header stays on one line, and the header row is as tall as the lines they make.
    constexpr int kCellPadding = 10;
    const QFontMetrics fm(MSFLStatistiche->font());
    int headerHeight = MSFLStatistiche->rowHeight(0);
    for (int c = 1; c <= 8; ++c) {
        const QString text = QString::fromUtf8(kHeaders[c]);
        int widest = 0;
        // The longest single word decides the least width. If it takes 70 px, the column needs 80
        // with the padding, so one of 60 px grows to 80 and one of 90 px stays.
        for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) widest = std::max(widest, fm.horizontalAdvance(word));
        const int width = std::max(MSFLStatistiche->columnWidth(c), widest + kCellPadding);
        MSFLStatistiche->setColumnWidth(c, width);
        // The 1000 px only give the text room to wrap downwards. What counts is the height of the
        // bounding rectangle, plus 6 px of air.
        headerHeight = std::max(headerHeight, fm.boundingRect(QRect(0, 0, width - kCellPadding, 1000), Qt::TextWordWrap, text).height() + 6);
    }
    MSFLStatistiche->setRowHeight(0, headerHeight);
    // The scroll bar stands in the room of the last column, which has no header and holds only a row's
    // short listing position, so the bar widens the window no more than the columns do.
    const int bar = MSFLStatistiche->verticalScrollBar()->sizeHint().width();
    // For example, a last column of 66 px beside a bar of 17 px shrinks to 49 px, and the sum
    // below adds the same 17 px back.
    MSFLStatistiche->setColumnWidth(kColumns - 1, std::max(0, MSFLStatistiche->columnWidth(kColumns - 1) - bar));
    // The window shows every column side by side, as wide as the screen allows.
    int columns = 2 * MSFLStatistiche->frameWidth() + bar;
    for (int c = 0; c < kColumns; ++c) columns += MSFLStatistiche->columnWidth(c);
    const QMargins margins = layout()->contentsMargins();
    // The lower bound must not exceed the upper one, or std::clamp is undefined. At 96 dots per
    // inch 9525 twips are 635 px, well under 1260.
    setFixedWidth(std::clamp(columns + margins.left() + margins.right(), Px(9525), 1260));
}

void InsCondizione::writeHeaders() {
    for (int c = 1; c <= 8; ++c) MSFLStatistiche->setText(0, c, kHeaders[c]);
}

// Moves the current cell and its highlight together. The header row and rows past the end are
// refused. It paints by itself as well as through currentMoved, because that signal need not come
// when the cell is already current or signals are held back.
void InsCondizione::makeCurrent(int row, int col) {
    if (row < 1 || row >= MSFLStatistiche->rowCount()) return;
    if (paintedRow_ >= 0) MSFLStatistiche->setBackColour(paintedRow_, paintedCol_, 0);
    MSFLStatistiche->setCurrent(row, col);
    paintedRow_ = row;
    paintedCol_ = col;
    MSFLStatistiche->setBackColour(row, col, kCurrentColour);
}

void InsCondizione::firstActivation() {
    // Raised before the events are processed, so that another activation among them does not start
    // a second first run.
    ActivatedOnce = 1;
    QApplication::processEvents();
    MSFLStatistiche->setEnabled(false);
    // Columns already in the system are taken as up to date, so the run below goes straight to
    // counting them without an expansion.
    if (program_.system.SystemColumnCount != 0) ColumnsCurrent = 1;
    ComputeConditionStatistics();
    MSFLStatistiche->setEnabled(true);
    MSFLStatistiche->setFocus();
    ComAnnulla->hide();
}

// Closes off the controls that could disturb a run. Every way out of ComputeConditionStatistics
// after this call has to undo it, either through its own last lines or through takeStopPath.
void InsCondizione::lockForRun() {
    Command3->hide();
    ComAttesa->show();
    ComAttesa->repaint();
    MSFLStatistiche->setEnabled(false);
    CommVai->hide();
    Cancella->hide();
    for (QPushButton* b : AggElim) b->setEnabled(false);
}

// Runs the whole chain: expand the system if a removal made it stale, count the values of its
// columns, measure the archive, derive the figures and list them. A stop, an exception or a system
// without columns ends in takeStopPath, which empties the list.
void InsCondizione::ComputeConditionStatistics() {
    if (running_) return;
    running_ = true;
    // Lowers running_ on each return and on an exception. Left raised, it would refuse all later
    // runs and keep the window from closing.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{running_};
    BusyCursor cursor(cursorSet_);
    auto& sys = program_.system;
    try {
        // Unset windows are read as the whole column by the run's own copy of the table: the
        // system's conditions stay exactly as the user left them.
        lockForRun();
        if (ColumnsCurrent == 0) {
            ColumnsCurrent = 1;
            Frame4->setEnabled(false);
            runPendingExpansion();
        }
        stats_.EraseArchiveTables();
        // Tested after the expansion, since that can leave the system without columns.
        if (sys.SystemColumnCount == 0) {
            takeStopPath();
            return;
        }
        // The modified marks stay as the last removal left them: the exit still offers to save.
        program_.flags.StopCalculation = 0;
        const int matches = sys.MatchCount;
        const auto table = ci::WholeColumnDefaults(sys.ConditionTable, matches);
        // Kept in a member because listValues needs the same slots once the counting is over.
        takingPart_ = ci::TakingPartSlots(table, matches);
        stats_.SystemValueCounts = {};
        const int32_t total = sys.SystemColumnCount;
        RunReporter reporter(QStringLiteral("InsCondizione"), [this] { return program_.flags.StopCalculation == 1; });
        // The callback answers false to end the count. The bar grows in proportion: at column 500
        // of 2000 it is a quarter of kBarFullTwips. The cast makes the division fractional and
        // keeps the product out of integer range limits.
        const bool whole = ci::CountSystemColumnValues(stats_, sys.SystemColumns, total, matches, table, [&](int32_t c) {
            return !reporter.Report([&] { FramSviluppo->showProgress(static_cast<double>(ci::kBarFullTwips) * c / total, QString::number(c)); });
        });
        // The flag is tested too, because a stop can be raised after the last report of a count
        // that went through. It is lowered here, unlike a stop during the listing.
        if (!whole || program_.flags.StopCalculation == 1) {
            program_.flags.StopCalculation = 0;
            takeStopPath();
            return;
        }
        FramSviluppo->showProgress(ci::kBarFullTwips, QString::number(total));

        const int32_t contests = program_.tables.ArchiveContestCount;
        stats_.ArchiveResultCount = contests;
        // If the archive file does not open, the measuring is skipped and the figures are derived
        // from the tables as they were erased above.
        if (auto file = core::Multiuso::OpenArchiveFile(program_)) ci::MeasureArchiveValues(stats_, *file, contests, matches, table);
        ci::DeriveArchiveFigures(stats_, matches);

        // On false, listValues has already taken the stop path and unlocked the window.
        if (!listValues()) return;
    } catch (...) {
        takeStopPath();
        return;
    }
    // The stop path of an earlier run blanks the header row as well, so the titles are written
    // again.
    writeHeaders();
    makeCurrent(1, 1);
    MSFLStatistiche->setEnabled(true);
    ComAttesa->hide();
    Frame4->setEnabled(true);
    Command3->show();
    // Clears cursorSet_ too, so the destructor of cursor finds nothing left to restore.
    cursor.Restore();
    for (QPushButton* b : AggElim) b->setEnabled(true);
    CommVai->show();
    Cancella->show();
}

// Fills the grid from the gathered statistics and returns false only when the listing was stopped.
// With nothing to list it returns true and leaves the header and one blank row.
bool InsCondizione::listValues() {
    Grid& g = *MSFLStatistiche;
    // Row 1 survives the shrink with its old text, colour and weight, so it is cleaned by hand. It
    // must exist even for an empty list, because makeCurrent(1, 1) follows.
    g.setRowCount(2);
    if (paintedRow_ >= 2) paintedRow_ = -1;  // that row is gone
    for (int c = 0; c < kColumns; ++c) {
        g.setText(1, c, "");
        g.setForeColour(1, c, 0);
        g.setBold(1, c, false);
    }
    RunReporter reporter(QStringLiteral("InsCondizione.ListValues"), [this] { return program_.flags.StopCalculation == 1; });
    const ci::Listing listing = ci::ListValues(stats_, takingPart_, program_.system.MatchCount, [&](int32_t) { return !reporter.Report(); });
    if (listing.Rows.empty() && !listing.Stopped) return true;
    Grid::BulkUpdate hold(g);
    g.setRowCount(listing.GridRows);
    g.setEnabled(false);
    // Counts from 1, so it is both the grid row under the header and the listing position given to
    // CellsOf: the first value goes to row 1.
    int32_t position = 0;
    for (const ci::ListedValue& row : listing.Rows) {
        ++position;
        const ci::RowCells cells = ci::CellsOf(stats_, row.Slot, row.Value, position);
        for (int c = 0; c < kColumns; ++c) g.setText(position, c, QString::fromStdString(cells.Text[static_cast<std::size_t>(c)]));
        // 0 is the plain text colour, and the cell is bold exactly when it is red or orange.
        const int colour = cells.Colour == ci::CycleColour::Red ? kRed : cells.Colour == ci::CycleColour::Orange ? kOrange : 0;
        g.setForeColour(position, 8, colour);
        g.setBold(position, 8, colour != 0);
    }
    if (!listing.Stopped) return true;
    // The stop is left raised: the window refuses to open again until a run clears it.
    takeStopPath();
    return false;
}

// The common exit of a run that did not finish: it undoes lockForRun and empties every cell,
// header included, so that no partial figures stay on view.
void InsCondizione::takeStopPath() {
    CommVai->show();
    Cancella->show();
    MSFLStatistiche->setEnabled(true);
    for (QPushButton* b : AggElim) b->setEnabled(true);
    ComAttesa->hide();
    {
        Grid::BulkUpdate hold(*MSFLStatistiche);
        for (int r = 0; r < MSFLStatistiche->rowCount(); ++r)
            for (int c = 0; c < kColumns; ++c) MSFLStatistiche->setText(r, c, "");
    }
    Frame4->setEnabled(true);
    Command3->show();
    // Pops the cursor for the BusyCursor of the run, which then finds the flag lowered and does
    // nothing.
    if (cursorSet_) QApplication::restoreOverrideCursor();
    cursorSet_ = false;
}

void InsCondizione::runPendingExpansion() {
    // isHidden is true only after an explicit hide, so the frame counts as shown even while the
    // window itself is not on screen.
    if (!FramSviluppo->isHidden()) ReExpandSystem();
}

// Expands the system again with ShowPicchettoMode set to 2 for the duration. Whatever
// StopCalculation holds afterwards, ComputeConditionStatistics lowers it before its own count.
void InsCondizione::ReExpandSystem() {
    auto& flags = program_.flags;
    flags.StopCalculation = 1;
    FramSviluppo->showProgress(kBarStart, FramSviluppo->countLabel()->text());
    flags.ActiveConditionForm = static_cast<uint8_t>(core::ConditionForm::InsCondizione);
    // While this is set refuseClose keeps the window open. The guard below resets it and the
    // display mode even when the expansion throws.
    flags.CalculationInProgress = 1;
    const int32_t kept = program_.settings.ShowPicchettoMode;
    program_.settings.ShowPicchettoMode = 2;
    struct Restore {
        core::Program& p;
        int32_t mode;
        ~Restore() {
            p.settings.ShowPicchettoMode = mode;
            p.flags.CalculationInProgress = 0;
        }
    } restore{program_, kept};
    core::Multiuso::RunImmediateExpansion(program_);
}

// Turns the value of the current row into a rejection in the system's own condition table, then
// expands and measures again. Double click, right button, Space and Enter all arrive here.
void InsCondizione::RemoveSelectedValue() {
    if (running_ || !MSFLStatistiche->isEnabled()) return;
    const int row = MSFLStatistiche->row();
    MSFLStatistiche->setEnabled(false);
    ComAnnulla->show();
    try {
        auto& sys = program_.system;
        // Slot and value are read from the row's text, so the right condition is found whatever
        // the sort order. Text that gives no number leaves the value at -1, which fails the range
        // test, and the table stays untouched.
        const int slot = TypedNumber<int>(MSFLStatistiche->text(row, 0)).value_or(0);
        const int value = TypedNumber<int>(MSFLStatistiche->text(row, 2)).value_or(-1);
        if (slot >= ci::kFirstSlot && slot <= ci::kLastSlot && value >= 0 && value <= sys.MatchCount && value < ci::kValues) {
            sys.SystemModified = true;
            if (sys.ColumnsPresent) sys.ConditionsModified = 1;
            auto& cells = sys.ConditionTable[static_cast<std::size_t>(slot)];
            auto& active = sys.ConditionActive[static_cast<std::size_t>(slot)];
            // A slot not in use first accepts every value, or the rule would reject all of them.
            // With MatchCount 5 and value 3, cells 0, 1, 2, 4 and 5 become 1 and cell 3 becomes 0.
            // A slot already active keeps its earlier rejections.
            if (active == 0)
                for (int v = 0; v <= sys.MatchCount; ++v) cells[static_cast<std::size_t>(v)] = 1;
            cells[static_cast<std::size_t>(value)] = 0;
            // The rule rejects the value as it was measured, over the whole column: an unset window
            // would measure nothing and the rejection would never act.
            if (cells[core::kCellPasso] == 0) cells[core::kCellPasso] = 1;
            // Only unset limits are filled in. With MatchCount 14 and nothing set, the window
            // becomes step 1 from 1 to 14, while limits already chosen stay.
            if (cells[core::kCellDa] == 0) cells[core::kCellDa] = 1;
            if (cells[core::kCellA] == 0) cells[core::kCellA] = sys.MatchCount;
            active = 1;
            if (program_.engine.Hooks.RefreshConditionsGrid) program_.engine.Hooks.RefreshConditionsGrid();
        }
        // Marks the columns as stale, so that the run expands the system under the new rule before
        // it counts.
        ColumnsCurrent = 0;
        ComputeConditionStatistics();
    } catch (...) {
    }
    MSFLStatistiche->setEnabled(true);
    MSFLStatistiche->setFocus();
    const int rows = MSFLStatistiche->rowCount();
    // The new list may be shorter: row 12 in a grid of 10 rows becomes row 9. The lower bound
    // keeps the header from becoming current.
    makeCurrent(std::min(std::max(row, 1), rows - 1), std::max(MSFLStatistiche->col(), 0));
    ComAnnulla->hide();
}

// Sorts from the same starting order each time by going back to the listing position first, so the
// result does not depend on the buttons pressed before.
void InsCondizione::SortRows(int button) {
    if (button < 0 || button > 8) return;
    Grid& g = *MSFLStatistiche;
    makeCurrent(1, std::max(g.col(), 0));
    // The highlight is taken off before the rows move, or it would travel with its row while
    // paintedRow_ still named the old place.
    if (paintedRow_ >= 0) g.setBackColour(paintedRow_, paintedCol_, 0);
    paintedRow_ = -1;
    {
        // The sorts reorder the list once: the current cell is told of its new entry after the last
        // one, so no sort carries a painted cell off to another row.
        const Grid::Refill hold(g);
        g.sortNumeric(9, true);
        if (button == 1) {
            g.sortNumeric(0, true);
        } else if (button >= 2) {
            // Each button keeps its own direction and flips it after use, so two presses in a row
            // give opposite orders.
            auto& descending = SortDescending[static_cast<std::size_t>(button)];
            g.sortNumeric(button, descending != 0);
            descending = descending == 0 ? 1 : 0;
        }
    }
    // The current cell lands in the column of the button's number, on the first row of the new
    // order.
    makeCurrent(1, button);
}

// The cancel button is on view only around the run. The columns are not marked stale here, so
// without a pending removal they are counted as they stand.
void InsCondizione::StartCalculation() {
    ComAnnulla->show();
    ComputeConditionStatistics();
    ComAnnulla->hide();
}

// The run follows whatever was chosen, because the archive figures depend on the contest
// selection.
void InsCondizione::ChooseContests() {
    ShowSearchSettings(program_, this, chooseContests);
    StartCalculation();
}

// CalculationInProgress belongs to the whole program and running_ to this window's run. Both
// closeEvent and reject ask here, since Escape reaches reject without a close event.
bool InsCondizione::refuseClose() { return program_.flags.CalculationInProgress != 0 || running_; }

void InsCondizione::closeEvent(QCloseEvent* event) {
    // A close during a pass is refused too: no step of the run may outlive the window.
    if (refuseClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void InsCondizione::reject() {
    if (refuseClose()) return;
    QDialog::reject();
}

bool InsCondizione::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MSFLStatistiche->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        RemoveSelectedValue();
        return true;
    }
    // Returning true keeps the release from the table. Other keys pass through, so the arrows
    // still move the current cell.
    if (watched == MSFLStatistiche && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            RemoveSelectedValue();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace ui
