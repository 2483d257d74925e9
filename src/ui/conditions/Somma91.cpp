/*
 * Drives a dialog that edits three conditions on a sum, each kind with its own grid of sums, while
 * a session object holds the edited values. Mouse and key handlers first set a grid's current
 * cell, then mark or clear the sum it stands for in the session and repaint it. RefreshAfterEdit
 * follows: it recalculates if the session has an edit pending, then brings the statistics up to
 * date for the kind last acted on. Closing goes through tryClose, which either keeps the session's
 * edits or restores what was there before.
 */
#include "ui/conditions/Somma91.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/program/Program.h"
#include "core/conditions/GenericEditor.h"
#include "core/engine/ArchiveStatistics.h"
#include "ui/common/BackColour.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/Twips.h"
#include "ui/conditions/EditorParts.h"
#include "ui/conditions/ProgressFrame.h"
#include "ui/conditions/StatisticsPanel.h"
#include "ui/app/Avviso.h"

namespace ui {
namespace cc = core::conditions;
namespace cs = core::Somma91;

namespace {
constexpr int kHelpTopic = 2107;
constexpr int kWidth = 11445;
constexpr int kLeast = 6525;
constexpr int kWithStatistics = 9840;
// Indexed by kind; the empty first entry lets kinds start at 1, as in the per-kind widget arrays.
const char* const kCaptions[4] = {"", "Somma 1:", "Somma X:", "Somma 2:"};

}  // namespace

// The order matters: the session comes first because the grids ask it for the last sum, and the
// kinds are painted only once the widgets and paint modes they read exist.
Somma91::Somma91(core::Program& program, QWidget* parent) : ConditionDialog(program, parent) {
    setWindowTitle("Somma 91");
    session_ = std::make_unique<cs::Session>(program_);
    auto* outer = new QVBoxLayout(this);
    auto* upper = new QHBoxLayout;
    auto* kinds = new QVBoxLayout;
    kinds->setSpacing(4);
    QStringList entries;
    for (const auto& e : cc::PaddedLevelEntries()) entries << QString::fromStdString(e);
    const int rows = cs::GridRows(program_.system.MatchCount);
    for (int k = 1; k <= kKinds; ++k) {
        const auto i = static_cast<std::size_t>(k);
        auto* frame = new QGroupBox(kCaptions[k], this);
        auto* layout = new QGridLayout(frame);
        auto* g = new Grid(frame);
        g->setObjectName(QString("MS91%1").arg(k));
        g->setShape(rows, cs::kGridColumns, 0, 0);
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        for (int c = 0; c < cs::kGridColumns; ++c) {
            g->setColWidthTwips(c, 390);
            g->setColAlignment(c, Qt::AlignCenter);
        }
        for (int r = 0; r < rows; ++r) g->setRowHeightTwips(r, 300);
        // Sums run along the rows: if there were 10 columns, sum 23 would stand at row 2, column
        // 3. Cells after the last sum stay without a number.
        for (int sum = 0; sum <= session_->lastSum(); ++sum) g->setText(sum / cs::kGridColumns, sum % cs::kGridColumns, QString::number(sum));
        g->fitColumnsToRows(0, rows - 1);
        FitGridToCells(g);
        // The kind is captured by value, because the loop variable has moved on by the time a
        // handler runs.
        CellInput{[this, k](int r, int c, Qt::MouseButton b) { pressCell(k, r, c, b); },
                  [this, k](int, int, Qt::MouseButton) { release(k); },
                  [this, k](int r, int c, Qt::MouseButtons b) { moveOver(k, r, c, b); }, [this, k](QChar key) { typeKey(k, key); }}
            .installOn(g, this);
        g->setPointerRule({});
        MS91_[i] = g;
        // Beside the grid, its controls one over the other and close together: the frame keeps to
        // the window's width, and each kind to its height.
        layout->setContentsMargins(6, 4, 6, 4);
        layout->setVerticalSpacing(2);
        layout->addWidget(g, 0, 0, 5, 1, Qt::AlignTop);
        CheckCol_[i] = new QCheckBox("Attivazione", frame);
        RecuperSiNo_[i] = new QPushButton(frame);
        RecuperSiNo_[i]->setAutoDefault(false);
        CombLiv_[i] = new QComboBox(frame);
        CombLiv_[i]->addItems(entries);
        ComCancella_[i] = new QPushButton("Cancella", frame);
        ComCancella_[i]->setAutoDefault(false);
        layout->addWidget(CheckCol_[i], 0, 1);
        layout->addWidget(RecuperSiNo_[i], 1, 1);
        layout->addWidget(CombLiv_[i], 2, 1);
        layout->addWidget(ComCancella_[i], 3, 1);
        layout->setRowStretch(4, 1);
        kinds->addWidget(frame);
        // Qt emits clicked for a user's action and not for setChecked; painting_ is a second
        // barrier against paintKind writing its own values back into the session.
        connect(CheckCol_[i], &QCheckBox::clicked, this, [this, k](bool on) {
            if (painting_) return;
            session_->setActive(k, on);
            RefreshAfterEdit(k);
        });
        connect(CombLiv_[i], &QComboBox::activated, this, [this, k](int index) {
            if (session_->setLevel(k, index)) CombLiv_[static_cast<std::size_t>(k)]->setCurrentIndex(index);
            RefreshAfterEdit(k);
        });
        // Switching the mode changes no cell in the session; it only decides what the next marks
        // will be.
        connect(RecuperSiNo_[i], &QPushButton::clicked, this, [this, k] {
            auto& mode = paintMode_[static_cast<std::size_t>(k)];
            mode = mode == cs::kPresenze ? cs::kRecupero : cs::kPresenze;
            paintKind(k);
            RefreshAfterEdit(k);
        });
        connect(ComCancella_[i], &QPushButton::clicked, this, [this, k] {
            session_->clearKind(k);
            paintKind(k);
            RefreshAfterEdit(k);
        });
    }
    upper->addLayout(kinds);
    outer->addLayout(upper);

    // The buttons keep to the right edge under the kinds, whether the statistics below them show or
    // not; below them the statistics, and the progress at the bottom right.
    auto* row = new QHBoxLayout;
    row->addStretch();
    // The leading numbers are the indexes in buttons_ used by the connections below, so they
    // cannot be renumbered here alone.
    AddButtons(this, row,
               {{6, "Ricerca", "  Impostazione di ricerca "},
                {2, "Statistiche", " Statistiche sulle colonne vincenti "},
                {3, " Annulla ", nullptr},
                {1, "OK", nullptr}},
               buttons_);
    buttons_[6]->hide();
    addHelp(kHelpTopic, row);
    outer->addLayout(row);
    auto* bottom = new QHBoxLayout;
    stats_ = new StatisticsPanel(program_, this);
    // Both counts include the value 0, so a last sum of 105 needs 106 rows. This must precede
    // SetUpStatisticsGrid, which takes its number of rows from here.
    stats_->setValueRange(session_->lastSum() + 1, cs::kLargestSum + 1, false, true);
    // A run shares the column registers with the statistics: the panel keeps its contents meanwhile.
    stats_->setCountsKeptDuringRun(true);
    stats_->SetUpStatisticsGrid();
    stats_->hide();
    bottom->addWidget(stats_, 1);
    FramSviluppo_ = new ProgressFrame(program_, core::ConditionForm::Somma91, this);
    // The panel does not show the column total itself: it emits the text, and the progress frame's
    // label displays it.
    connect(stats_, &StatisticsPanel::countText, FramSviluppo_->countLabel(), &QLabel::setText);
    bottom->addWidget(FramSviluppo_, 0, Qt::AlignBottom);
    outer->addLayout(bottom, 1);
    connect(buttons_[1], &QPushButton::clicked, this, [this] { finish(true); });
    connect(buttons_[3], &QPushButton::clicked, this, [this] { finish(false); });
    connect(buttons_[2], &QPushButton::clicked, this, [this] { toggleStatistics(); });
    connect(buttons_[6], &QPushButton::clicked, this, [this] {
        ShowSearchSettings(program_, this, openSearchSettings);
        // Archive figures are kept per kind, so without this the recomputation would find the old
        // entry and ignore the new search settings.
        stats_->ClearArchiveCache();
        stats_->ComputeArchiveStatistics(cs::MeasureOf(statisticsKind_), statisticsKind_);
    });

    KeepPlace(this, program_, "Somma91");
    for (int k = 1; k <= kKinds; ++k) {
        // Set before paintKind, which reads the mode to label and colour the mode button.
        paintMode_[static_cast<std::size_t>(k)] = cs::kPresenze;
        paintKind(k);
        MS91_[static_cast<std::size_t>(k)]->setCurrent(0, 0);
    }
    holdWidth();
    fitToContents(kWidth, kLeast);
    openAtLeastSize();
    // Opening is not an edit, so nothing left pending here may start a run at the first refresh.
    session_->pending = false;
    if (!FramSviluppo_->OpenForImmediateCalculation()) return;
    const auto& sys = program_.system;
    // The statistics open by themselves only when there are system columns to count and the
    // orthogonal mode is 0. Kind 1 matches the starting value of statisticsKind_.
    if (sys.OrthogonalMode == 0 && sys.SystemColumnCount > 0) {
        stats_->ComputeCountStatistics(cs::MeasureOf(1), 1);
        toggleStatistics();
    }
}

Somma91::~Somma91() = default;

// The sum must lie between 0 and the last sum. cellOf gives the column as x and the row as y,
// hence y first in the grid call.
void Somma91::paintCell(int kind, int sum) {
    const QPoint at = cellOf(sum);
    const int state = session_->cell(kind, sum);
    MS91_[static_cast<std::size_t>(kind)]->setBackColour(at.y(), at.x(), state == 0 ? 0 : cc::CellColour(state));
}

// Redraws a kind wholly from the session and its paint mode, so callers change those first and
// then call this.
void Somma91::paintKind(int kind) {
    const auto i = static_cast<std::size_t>(kind);
    Grid& g = *MS91_[i];
    {
        Grid::BulkUpdate hold(g);
        for (int sum = 0; sum <= session_->lastSum(); ++sum) {
            const QPoint at = cellOf(sum);
            g.setText(at.y(), at.x(), QString::number(sum));
            paintCell(kind, sum);
        }
    }
    const bool presenze = paintMode_[i] == cs::kPresenze;
    RecuperSiNo_[i]->setText(presenze ? "Presenze" : "Recupero");
    SetBackColour(*RecuperSiNo_[i], presenze ? cc::kCellAccepted : cc::kCellRecovery);  // palette colours 11 and 12
    painting_ = true;
    // The clamp affects only what the box shows: a stored level of 45 would appear as 40 and
    // remain 45 in the session.
    CombLiv_[i]->setCurrentIndex(std::clamp(session_->level(kind), 0, 40));
    // When inUse is false the box is ticked, whatever active would say.
    CheckCol_[i]->setChecked(session_->inUse(kind) ? session_->active(kind) : true);
    painting_ = false;
}

// The inverse of cellOf. It gives -1 without a current cell, and can exceed the last sum on a
// spare cell of the last row.
int Somma91::currentSum(int kind) const {
    const Grid& g = *MS91_[static_cast<std::size_t>(kind)];
    if (g.row() < 0 || g.col() < 0) return -1;
    return g.row() * cs::kGridColumns + g.col();
}

void Somma91::markCurrent(int kind) {
    const int sum = currentSum(kind);
    session_->mark(kind, sum, paintMode_[static_cast<std::size_t>(kind)]);
    // Spare cells and a missing current cell stand for no sum, so they are not painted.
    if (sum >= 0 && sum <= session_->lastSum()) paintCell(kind, sum);
}

void Somma91::clearCurrent(int kind) {
    const int sum = currentSum(kind);
    session_->clear(kind, sum);
    if (sum >= 0 && sum <= session_->lastSum()) paintCell(kind, sum);
}

// The current cell is set first because marking and clearing read their position back from the
// grid.
void Somma91::pressCell(int kind, int row, int col, Qt::MouseButton button) {
    MS91_[static_cast<std::size_t>(kind)]->setCurrent(row, col);
    if (button == Qt::LeftButton) markCurrent(kind);
    else clearCurrent(kind);
    RefreshAfterEdit(kind);
}

void Somma91::moveOver(int kind, int row, int col, Qt::MouseButtons buttons) {
    MS91_[static_cast<std::size_t>(kind)]->setCurrent(row, col);
    if (buttons == Qt::LeftButton) {
        // Dragging marks and paints without refreshing, so a stroke over many cells waits for the
        // release before it is recalculated.
        markCurrent(kind);
    } else if (buttons == Qt::RightButton || buttons == (Qt::LeftButton | Qt::RightButton)) {
        clearCurrent(kind);
    } else {
        RefreshAfterEdit(kind);
        session_->pending = false;
    }
}

// Picks up the cells changed by a drag since the press.
void Somma91::release(int kind) { RefreshAfterEdit(kind); }

void Somma91::typeKey(int kind, QChar key) {
    const TypedKey typed = KeyOf(key);
    if (typed == TypedKey::Clear) clearCurrent(kind);
    else if (typed == TypedKey::Accept) markCurrent(kind);
    const int sum = currentSum(kind);
    // With a last sum of 105, 7 leads to 8 and 105 back to 0; a missing or spare cell also leads
    // to 0. Keys that neither mark nor clear still move on.
    const int next = sum < 0 || sum >= session_->lastSum() ? 0 : sum + 1;
    MS91_[static_cast<std::size_t>(kind)]->setCurrent(cellOf(next).y(), cellOf(next).x());
    RefreshAfterEdit(kind);
}

void Somma91::RefreshAfterEdit(int kind) {
    // Recorded even when nothing is recalculated, because the statistics follow the kind last
    // acted on.
    statisticsKind_ = kind;
    if (session_->pending && FramSviluppo_->isVisibleTo(this)) {
        // Lowered before the run, so a refresh reached while it is under way does not start
        // another one for the same edit.
        session_->pending = false;
        stats_->ClearSystemCache();
        for (int k = 1; k <= kKinds; ++k) CheckCol_[static_cast<std::size_t>(k)]->setEnabled(false);
        FramSviluppo_->Recalculate(
            [this] {
                session_->prepareRun();
                // Mode 2 works on forecasts; in the other modes the run replaces the system's
                // columns, and tryClose needs to know this if the edits are dropped.
                if (program_.settings.RecalcMode != 2) session_->columnsRecomputed = true;
            },
            [this] { session_->endRun(); });
        for (int k = 1; k <= kKinds; ++k) CheckCol_[static_cast<std::size_t>(k)]->setEnabled(true);
        // Emptied again after the run, so the refresh below counts the new columns.
        stats_->ClearSystemCache();
    }
    refreshStatistics();
}

void Somma91::refreshStatistics() {
    // Nothing is computed for a hidden panel; toggleStatistics passes on a callback that computes
    // the archive figures.
    if (stats_->isHidden()) return;
    const auto measure = cs::MeasureOf(statisticsKind_);
    stats_->ComputeArchiveStatistics(measure, statisticsKind_);
    stats_->ComputeCountStatistics(measure, statisticsKind_);
}

void Somma91::toggleStatistics() {
    toggleStatisticsPanel(stats_, buttons_[6], {kWidth, kLeast}, {kWidth, kWithStatistics},
                          [this] { stats_->ComputeArchiveStatistics(cs::MeasureOf(statisticsKind_), statisticsKind_); });
}

bool Somma91::tryClose() {
    if (refuseCloseDuringRun()) return false;
    if (keepChanges_) {
        int from = 1;
        // Asks about each kind lacking a level in turn. If 1 and 3 lack one, declining for 1
        // continues the search from 2 and asks about 3; accepting keeps the dialog open with that
        // level box focused.
        while (const auto kind = session_->firstMissingLevel(from)) {
            if (AskMissingLevel(this) == Avviso::Yes) {
                CombLiv_[static_cast<std::size_t>(*kind)]->setFocus();
                return false;
            }
            from = *kind + 1;
        }
        // The conditions count as modified only if keep reports true.
        if (session_->keep()) core::Multiuso::MarkConditionsModified(program_.engine, program_.system, program_.settings);
    } else {
        session_->restore();
        // Columns computed from the dropped edits no longer match the restored conditions, so the
        // flag set during a run is passed on here.
        discardColumns(session_->columnsRecomputed);
    }
    done(keepChanges_ ? QDialog::Accepted : QDialog::Rejected);
    return true;
}

}  // namespace ui
