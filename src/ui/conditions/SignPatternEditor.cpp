/*
 * Lets the user draw columns of signs and choose how many hits each may give, for the matrices and
 * for the personal formulas, with one window class whose matrices_ flag picks the differences. The
 * session holds the edited data and the grids and lists only mirror it: a handler changes the
 * session, repaints what changed and ends in RefreshAfterEdit, which recalculates the system if an
 * edit is pending and renews the statistics if they no longer fit. The session must exist before
 * the window is built, since its counts size the grids. Closing goes through tryClose, which
 * either checks and keeps the session or restores it.
 */
#include "ui/conditions/SignPatternEditor.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/conditions/ConditionKinds.h"
#include "core/conditions/GenericEditor.h"
#include "core/engine/Runner.h"
#include "ui/app/Avviso.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/ListRoom.h"
#include "ui/common/KeepRoom.h"
#include "ui/common/Twips.h"
#include "ui/conditions/ProgressFrame.h"
#include "ui/conditions/StatisticsPanel.h"

namespace ui {
namespace cc = core::conditions;

namespace {
// A twip is 1/1440 inch, so at 96 dpi 15 twips make a pixel: the least window is 897 by 347
// pixels, and 611 high with the statistics open.
constexpr int kLeastWidth = 13455, kLeastHeight = 5205, kWithStatistics = 9165;  // twips

QString Str(long long n) { return QString::fromStdString(core::text::Str(n)); }

// Dragged doubles as the "no edit" answer: typeValue tests for it and leaves the session alone,
// yet still moves on to the next value.
cc::CellAction ValueKeyAction(QChar key) {
    // "R" toggles here: a recovery is made only by choosing a level.
    switch (KeyOf(key)) {
        case TypedKey::Clear: return cc::CellAction::Clear;
        case TypedKey::Accept: return cc::CellAction::SetAccepted;
        case TypedKey::Recovery: return cc::CellAction::Toggle;
        default: return cc::CellAction::Dragged;  // no edit
    }
}
}  // namespace

// The order matters: BuildWindow reads the session's counts, fillPatternGrid needs the finished
// grid, and the handlers stay quiet until ready_ is set. The early return further down leaves a
// usable window, only without a caption for the statistics and without opening them.
SignPatternEditor::SignPatternEditor(core::Program& program, cc::PatternCondition condition, QWidget* parent)
    : ConditionDialog(program, parent), matrices_(condition == cc::PatternCondition::Matrices) {
    setWindowTitle(matrices_ ? "Matrici:" : "Formule Personali:");
    session_ = std::make_unique<cc::PatternSession>(program_, condition);
    BuildWindow();
    KeepPlace(this, program_, matrices_ ? "MatriciDue" : "Matrici");
    fillPatternGrid();

    // A condition with nothing accepted starts switched on, as a tick of the box would.
    updatingControls_ = true;
    // setChecked does not emit clicked, so the handler of the box does not run and the session is
    // switched on by hand just after.
    CheckCol_->setChecked(session_->startsTicked());
    updatingControls_ = false;
    if (CheckCol_->isChecked()) session_->setActive(true);
    // Done before ready_ is set, so that RowColChange returns at once and merely placing the
    // cursor starts no recalculation.
    patterns_->setCurrent(1, 1);
    ready_ = true;
    RefreshConditionControls();
    MSFlCondizione_->setCurrent(0, 0);
    holdWidth();
    fitToContents(kLeastWidth, kLeastHeight);
    openAtLeastSize();

    // Filling the controls is not an edit: with a leftover pending mark the first move in the grid
    // would recalculate the system for nothing.
    session_->pending = false;
    if (!FramSviluppo_->OpenForImmediateCalculation()) return;  // forecast mode that cannot serve this system
    if (program_.settings.ImmediateCalculation == 1)
        stats_->setCaption(QString::fromStdString(program_.settings.RecalcMode == 2 ? "Previsioni sul sistema in corso:"
                                                                                     : "Distribuzione del sistema in corso:"));
    // The statistics open by themselves only when there is a system with columns to count and no
    // orthogonal mode is set.
    if (program_.system.OrthogonalMode == 0 && program_.system.SystemColumnCount > 0) toggleStatistics();
}

SignPatternEditor::~SignPatternEditor() = default;

// The condition passed here is what sets matrices_; the rest of the behaviour follows from that
// flag.
MatriciDue::MatriciDue(core::Program& program, QWidget* parent) : SignPatternEditor(program, cc::PatternCondition::Matrices, parent) {}

Matrici::Matrici(core::Program& program, QWidget* parent) : SignPatternEditor(program, cc::PatternCondition::Formulas, parent) {}

// Creates the controls and connects them, but puts no session data into the cells or lists. The
// handlers call into the session and the panels, so nothing may trigger them before this method
// has finished.
void SignPatternEditor::BuildWindow() {
    const int n = session_->patternCount();
    const int values = session_->valueCount();
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;

    patterns_ = new Grid(this);
    patterns_->setObjectName(matrices_ ? "MSFlMatriciDue" : "MSFlMatrici");
    // One header row and one header column: pattern c stands in grid column c and its sign r in
    // grid row r, with no offset between the grid and the session.
    patterns_->setShape(cc::kPatternRows + 1, n + 1, 1, 1);
    for (int c = 0; c <= n; ++c) {
        patterns_->setColWidthTwips(c, matrices_ ? 550 : 350);
        patterns_->setColAlignment(c, Qt::AlignCenter);
        if (c > 0) patterns_->setText(0, c, QString::number(c));
    }
    for (int r = 0; r <= cc::kPatternRows; ++r) patterns_->setRowHeightTwips(r, matrices_ ? 330 : 290);
    patterns_->fitColumnsToFixedRows();
    // The formulas' current cell follows the pointer whatever the buttons; the matrices' only when
    // their statistics are in view, which the window's own rule judges.
    patterns_->setPointerRule({.follow = matrices_ ? Grid::PointerRule::Follow::Never : Grid::PointerRule::Follow::Always});
    if (matrices_) {
        FitGridToCells(patterns_);
    } else {
        // Forty formulas scroll sideways; the six rows always show.
        int height = 2 * patterns_->frameWidth() + patterns_->horizontalScrollBar()->sizeHint().height();
        // Row 0, the header, is part of the sum, and the row heights must already be set. With the
        // vertical bar switched off, a missing pixel here would cut the last row with no way to
        // scroll to it.
        for (int r = 0; r <= cc::kPatternRows; ++r) height += patterns_->rowHeight(r);
        patterns_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        patterns_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        patterns_->setFixedHeight(height);
    }
    CellInput{{},
              [this](int r, int c, Qt::MouseButton b) {
                  // A negative row is no cell and is dropped here; the header row 0 passes and is
                  // turned away by clickPattern.
                  if (r >= 0) clickPattern(r, c, b);
              },
              [this](int r, int c, Qt::MouseButtons) { hoverPattern(r, c); },
              [this](QChar k) { typePattern(k); }}
        .installOn(patterns_, this);
    // Moves of the current cell that do not come from the handlers above, such as the arrow keys,
    // also tidy the pattern left and refresh the controls.
    connect(patterns_, &Grid::currentMoved, this, [this] { RowColChange(); });
    left->addWidget(patterns_);

    auto* frame = new QGroupBox(this);
    frame->setObjectName("FramCondizione0");
    auto* frameLayout = new QVBoxLayout(frame);
    auto* lists = new QHBoxLayout;
    const char* labels[3] = {"Passo:", "Da:", "A:"};
    // k is the same index the session uses for its window cells: 0 Passo, 1 Da, 2 A.
    for (int k = 0; k < 3; ++k) {
        auto* label = new QLabel(labels[k], frame);
        label->setObjectName(QString("Lab%1").arg(k + 1));
        auto* list = new QComboBox(frame);
        list->setObjectName(QString("CombRec%1").arg(k));
        if (k == 0) {
            // The place in the list carries the meaning: the item at position p stands for the
            // value p + 1, so " n", offered for the formulas alone, is the value 5.
            for (const char* item : {" 1", " 2", " 3", " 4"}) list->addItem(item);
            if (!matrices_) list->addItem(" n");
        } else {
            // `Rimuovi`: the positions offer 1..MatchCount only.
            for (int m = 1; m <= session_->matchCount(); ++m) list->addItem(QString::fromStdString(m < 10 ? " " + std::to_string(m) : std::to_string(m)));
        }
        // activated is sent for a choice of the user and not for setCurrentIndex, so filling the
        // lists from the session does not come back as an edit.
        connect(list, &QComboBox::activated, this, [this, k](int position) { chooseWindow(k, position); });
        CombRec_[static_cast<std::size_t>(k)] = list;
        lists->addWidget(label);
        lists->addWidget(list);
    }
    lists->addStretch();
    frameLayout->addLayout(lists);

    MSFlCondizione_ = new Grid(frame);
    MSFlCondizione_->setObjectName("MSFlCondizione");
    // No headers here: column v is the value v, counted from 0, so a click's column goes to the
    // session unchanged.
    MSFlCondizione_->setShape(1, values, 0, 0);
    for (int v = 0; v < values; ++v) {
        MSFlCondizione_->setColWidthTwips(v, 600);
        MSFlCondizione_->setColAlignment(v, Qt::AlignCenter);
        MSFlCondizione_->setText(0, v, Str(v));
    }
    MSFlCondizione_->setRowHeightTwips(0, 450);
    MSFlCondizione_->setPointerRule({});
    FitGridToCells(MSFlCondizione_);
    CellInput{{},
              [this](int r, int c, Qt::MouseButton) {
                  if (r >= 0) clickValue(c);
              },
              [this](int, int c, Qt::MouseButtons b) {
                  // With both buttons held the left one decides, and the cell is accepted.
                  if (b & (Qt::LeftButton | Qt::RightButton)) dragValue(c, b & Qt::LeftButton);
                  else hoverValue();
              },
              [this](QChar k) { typeValue(k); }}
        .installOn(MSFlCondizione_, this);
    frameLayout->addWidget(MSFlCondizione_);

    auto* levels = new QHBoxLayout;
    // No gap between the lists, and each as wide as a value cell, so that list v stands under
    // value v. The stretch added after them keeps them from spreading.
    levels->setSpacing(0);
    const int cellWidth = MSFlCondizione_->columnWidth(0);
    // The matrices have a level list for the values 0..13 only: at 14 matches the value 14 is
    // accepted or rejected, never recovered on a level.
    const int levelLists = matrices_ ? std::min(values, cc::kMatrixCount) : values;
    for (int v = 0; v < levelLists; ++v) {
        auto* list = new QComboBox(frame);
        list->setObjectName(QString("CombLiv1%1").arg(v));
        // The matrices' lists carry the blanks of the other level lists; the personal formulas' name
        // their levels by the bare letters.
        for (const auto& e : matrices_ ? cc::PaddedLevelEntries() : cc::LevelEntries()) list->addItem(QString::fromStdString(e));
        list->setFixedWidth(cellWidth);
        // As narrow as the value it grades: a slim arrow leaves the closed box room for "MM".
        SlimClosedBox(list, QColor());
        OpenListWideEnough(list);
        connect(list, &QComboBox::activated, this, [this, v](int position) { chooseLevel(v, position); });
        CombLiv1_.push_back(list);
        levels->addWidget(list);
    }
    levels->addStretch();
    frameLayout->addLayout(levels);
    left->addWidget(frame);
    top->addLayout(left);

    auto* right = new QVBoxLayout;
    FramSviluppo_ = new ProgressFrame(program_, matrices_ ? core::ConditionForm::MatriciDue : core::ConditionForm::Matrici, this);
    right->addWidget(FramSviluppo_);
    auto* row1 = new QHBoxLayout;
    // The number that opens each entry is the button's slot in buttons_, which the connections
    // below rely on. No entry uses 4 or 5, so those two slots stay null.
    AddButtons(this, row1, {{2, "Statistiche", " Statistiche sulle colonne vincenti "}, {0, "Azzera", " Azzera condizione "}}, buttons_);
    auto* row2 = new QHBoxLayout;
    AddButtons(this, row2, {{3, " Annulla ", nullptr}, {1, "OK", nullptr}}, buttons_);
    right->addLayout(row1);
    right->addLayout(row2);
    auto* Framc = new QGroupBox(this);
    Framc->setObjectName("Framc");
    CheckCol_ = new QCheckBox("Attivazione", Framc);
    CheckCol_->setObjectName("CheckCol");
    (new QVBoxLayout(Framc))->addWidget(CheckCol_);
    right->addWidget(Framc);
    auto* row3 = new QHBoxLayout;
    AddButtons(this, row3, {{6, "Ricerca", "  Impostazione di ricerca "}}, buttons_);
    // The formula editor offers the contest selection only with its statistics; the matrices
    // editor opens with it. Its room stays while it is away, so the help button beside it keeps
    // one place whether the statistics show or not.
    KeepRoomWhenHidden(buttons_[6]);
    if (!matrices_) buttons_[6]->hide();
    addHelp(matrices_ ? 2150 : 2106, row3);
    right->addLayout(row3);
    if (matrices_) {
        LabPiudi14_ = new QLabel("Più di 14", this);
        LabPiudi14_->setObjectName("LabPiudi14");
        right->addWidget(LabPiudi14_);
    }
    right->addStretch();
    top->addLayout(right);
    outer->addLayout(top);

    stats_ = new StatisticsPanel(program_, this);
    // The matrices count up to 14 matrices at any match count; a formula at most MatchCount starts.
    const int shown = matrices_ ? cc::kMostShownValues : cc::ShownValues(program_.system.MatchCount);
    stats_->setValueRange(shown, cc::kMostShownValues, true, false, shown);
    stats_->SetUpStatisticsGrid();
    // The matrices' counts read as plain digits, in the grid and beside "Sistema" or "Previsioni".
    stats_->setPlainCounts(matrices_);
    stats_->hide();
    connect(stats_, &StatisticsPanel::countText, this, [this](const QString& t) { FramSviluppo_->countLabel()->setText(t); });
    outer->addWidget(stats_, 1);

    // clicked rather than toggled, so that only the user's tick counts as an edit; setChecked from
    // the constructor does not reach this.
    connect(CheckCol_, &QCheckBox::clicked, this, [this](bool on) {
        session_->setActive(on);
        session_->pending = true;
        RefreshAfterEdit();
    });
    connect(buttons_[0], &QPushButton::clicked, this, [this] { deletePattern(); });
    // The pass through RowColChange tidies the pattern last worked on and runs a pending
    // recalculation before the window closes. It is forced because with the current cell in column
    // 0 the refresh would be skipped.
    connect(buttons_[1], &QPushButton::clicked, this, [this] {
        forcedRefresh_ = true;
        RowColChange();
        forcedRefresh_ = false;
        finish(true);
    });
    connect(buttons_[3], &QPushButton::clicked, this, [this] { finish(false); });
    connect(buttons_[2], &QPushButton::clicked, this, [this] { toggleStatistics(); });
    // A new selection of contests makes the archive figures stale. The matrices have this button
    // even with the statistics hidden, and the run then still renews the "Più di 14" label.
    connect(buttons_[6], &QPushButton::clicked, this, [this] {
        ShowSearchSettings(program_, this, openSearchSettings);
        stats_->ClearArchiveCache();
        RunStatistics();
    });
}

// Null for a value without a level list, such as 14 for the matrices; callers test the result
// before they use it.
QComboBox* SignPatternEditor::levelList(int value) const {
    return value >= 0 && static_cast<std::size_t>(value) < CombLiv1_.size() ? CombLiv1_[static_cast<std::size_t>(value)] : nullptr;
}

// Asks whether the panel was hidden, not whether it is visible: the constructor can open the
// statistics while the window itself is not yet on screen, and they must count as shown then.
bool SignPatternEditor::statisticsShown() const { return !stats_->isHidden(); }

// All matrices share one row of values, hence the fixed 1. For the formulas the header column 0
// counts as formula 1, so the session is not asked for a pattern 0.
int SignPatternEditor::currentPattern() const { return matrices_ ? 1 : std::clamp(patterns_->col(), 1, session_->patternCount()); }

void SignPatternEditor::fillPatternGrid() {
    Grid::BulkUpdate hold(*patterns_);
    for (int c = 1; c <= session_->patternCount(); ++c)
        for (int r = 1; r <= cc::kPatternRows; ++r) paintPatternCell(r, c);
}

// The grid takes row then column, the session pattern then row: the swap of the arguments is
// intended.
void SignPatternEditor::paintPatternCell(int row, int col) {
    patterns_->setText(row, col, QString::fromStdString(cc::PatternCellText(session_->sign(col, row))));
}

void SignPatternEditor::paintValue(int value) {
    const int state = session_->cell(currentPattern(), value);
    MSFlCondizione_->setBackColour(0, value, cc::CellColour(state));
}

// Copies the current pattern's values, levels and window from the session to the controls, never
// the other way. It leaves the current cell on value 1, or on 0 if there is only one value, so a
// caller that needs another cell must set it afterwards.
void SignPatternEditor::RefreshConditionControls() {
    const int f = currentPattern();
    updatingControls_ = true;
    {
        Grid::BulkUpdate hold(*MSFlCondizione_);
        for (int v = 0; v < session_->valueCount(); ++v) {
            paintValue(v);
            if (auto* list = levelList(v)) list->setCurrentIndex(std::clamp<int>(session_->level(f, v), 0, 40));
        }
    }
    for (int k = 0; k < 3; ++k) {
        auto* list = CombRec_[static_cast<std::size_t>(k)];
        const int value = session_->windowCell(f, k);
        // The value 3 selects position 2. A value of 0, or one beyond the list, leaves the list as
        // it was.
        if (value > 0 && value <= list->count()) list->setCurrentIndex(value - 1);
    }
    updatingControls_ = false;
    MSFlCondizione_->setCurrent(0, std::min(1, session_->valueCount() - 1));
}

// Runs for each change of cell, also within one column, since selectPattern calls it for a new row
// too. It tidies the pattern last worked on, then shows the values of the current one. On the
// header column 0 the refresh waits, unless "OK" forces it.
void SignPatternEditor::RowColChange() {
    if (!ready_) return;  // the grid is being built
    // Leaving a pattern tidies it: leading empty rows go.
    if (lastEditedColumn_ >= 1) {
        session_->compact(lastEditedColumn_);
        for (int r = 1; r <= cc::kPatternRows; ++r) paintPatternCell(r, lastEditedColumn_);
    }
    RefreshConditionControls();
    if (patterns_->col() != 0 || forcedRefresh_) RefreshAfterEdit();
}

// The common gate after an edit. With the progress frame hidden there is no immediate calculation:
// pending stays set and nothing runs.
void SignPatternEditor::RefreshAfterEdit() {
    bool ran = false;
    if (session_->pending && !FramSviluppo_->isHidden()) {
        // Cleared before the run, so that an edit made while it is going on sets the mark again
        // and is not lost.
        session_->pending = false;
        RecalculateSystem();
        ran = true;
    }
    // The matrices' statistics follow every edit; the formulas' follow a recalculation and every
    // edit that changed the formula they show, so that they never stand for a formula gone from
    // the grid (with no immediate calculation no recalculation comes to refresh them).
    if ((matrices_ || ran || measured_ != measuredNow()) && statisticsShown()) RunStatistics();
}

// Holds only what shapes the formula's own count. The accepted values and levels are not in it, so
// changing them alone does not make the formulas' statistics run again.
SignPatternEditor::Measured SignPatternEditor::measuredNow() const {
    Measured m;
    m.col = std::clamp(patterns_->col(), 1, session_->patternCount());
    m.cells = session_->pattern(m.col);
    for (int k = 0; k < 3; ++k) m.window[static_cast<std::size_t>(k)] = session_->windowCell(m.col, k);
    return m;
}

void SignPatternEditor::RecalculateSystem() {
    // The first function hands the edited condition to the run, switching off an empty one; the
    // second sets the active state back to what the box shows, so that a switch-off made for the
    // run does not outlast it.
    FramSviluppo_->Recalculate(
        [this] {
            session_->storeForRun();
            session_->switchOffEmptyForRun();
            // Remembered for tryClose: if the changes are dropped, the columns this run made from
            // them are dropped too. A forecast, mode 2, does not set it.
            if (program_.settings.RecalcMode != 2) session_->expandedHere = true;
        },
        [this] { session_->setActive(CheckCol_->isChecked()); });
    // The counts held for the system were taken on the columns before this run.
    stats_->ClearSystemCache();
}

void SignPatternEditor::RunStatistics() {
    const int col = std::clamp(patterns_->col(), 1, session_->patternCount());
    statsColumn_ = col;
    // Together with statsColumn_ this records what the figures stand for; hoverPattern and
    // RefreshAfterEdit compare against the two to decide whether to count again.
    measured_ = measuredNow();
    stats_->ClearArchiveCache();
    stats_->ClearSystemCache();
    if (!matrices_) {
        const auto measure = session_->measureOne(col);
        stats_->ComputeArchiveStatistics(measure, col);
        stats_->ComputeCountStatistics(measure, col);
        return;
    }
    // Every contest the measure reads is counted; the value has a row up to 14 matrices, so the
    // count of contests beyond it stays 0 unless the table of matrices grows.
    auto beyond = std::make_shared<int>(0);
    const auto all = session_->measureAll();
    // The measure is passed on as a function that may be copied, so the counter sits behind a
    // shared pointer: with a plain int the copy would do the counting and the label would read 0.
    // The archive is measured over all matrices, whichever one is current.
    stats_->ComputeArchiveStatistics(
        [all, beyond](core::EvaluatorRegisters& r) {
            const int32_t v = all(r);
            // Strictly above: a contest with exactly kMatrixCount matrices has its own row and is
            // not counted here.
            if (v > cc::kMatrixCount) ++*beyond;
            return v;
        },
        0, session_->listedMatrices());
    // While a calculation is under way the label keeps its last text.
    if (program_.flags.CalculationInProgress == 0) LabPiudi14_->setText("Più di 14 = " + Str(*beyond));
    // A forecast counts all matrices together, as the archive does; otherwise only the matrix of
    // the current column is counted on the system.
    stats_->ComputeCountStatistics(program_.settings.RecalcMode == 2 ? all : session_->measureOne(col), col);
}

void SignPatternEditor::toggleStatistics() {
    // The matrices are made at least as high as their statistics while these show; the formulas only
    // rise to it and may be made lower again.
    toggleStatisticsPanel(stats_, buttons_[6], {kLeastWidth, kLeastHeight}, {kLeastWidth, kWithStatistics}, [this] { RunStatistics(); },
                          nullptr, matrices_);
    // Comes after the toggle because it measures the panel as laid out; it does nothing if the
    // toggle has just hidden it.
    riseForStatistics();
}

void SignPatternEditor::showEvent(QShowEvent* event) {
    ConditionDialog::showEvent(event);
    riseForStatistics();
}

void SignPatternEditor::riseForStatistics() {
    // A window not yet shown has no places to measure: it rises once it shows.
    if (!statisticsShown() || !isVisible()) return;
    // Brings the layout up to date at once; without it the places read below could be those from
    // before the panel opened.
    layout()->activate();
    const QWidget* table = stats_->findChild<QWidget*>("MSFlexGrid2");
    const QWidget* frame = table ? table->parentWidget() : nullptr;
    // bottom() is the last pixel inside the table, hence the + 1. A table from 20 with height 180
    // has bottom() 199 and ends at 200; with a margin of 9 it needs 209, so in a frame 190 high
    // the lack is 19.
    const int lack = frame ? table->geometry().bottom() + 1 + frame->layout()->contentsMargins().bottom() - frame->height() : 0;
    if (lack <= 0) return;
    // Read before the minimum is raised: setMinimumHeight can itself enlarge the window, and the
    // lack would then be added twice.
    const int high = height() + lack;
    if (matrices_) setMinimumHeight(minimumHeight() + lack);
    resize(width(), high);
}

// The one way a sign typed or clicked reaches the session. The sign is a bit: 1 for "1", 2 for
// "X", 4 for "2", and 0 for an empty cell.
void SignPatternEditor::writeSign(int row, int col, uint8_t signBits) {
    if (row < 1 || col < 1) return;
    session_->setSign(col, row, signBits);
    paintPatternCell(row, col);
    session_->pending = true;
    RefreshAfterEdit();
}

void SignPatternEditor::selectPattern(int row, int col) {
    // The mouse reports many moves within one cell; without this test each would refresh the
    // controls again.
    if (row == patterns_->row() && col == patterns_->col()) return;
    patterns_->setCurrent(row, col);
    RowColChange();
}

// For the matrices the first click on another matrix only selects it: with matrix 2 worked on
// last, a click on matrix 5 shows its figures and the next click there changes the sign. The
// formulas change at the first click. The left button steps to the next sign, any other one
// empties the cell.
void SignPatternEditor::clickPattern(int row, int col, Qt::MouseButton button) {
    if (row < 1 || col < 1) return;  // a header selects; it edits nothing
    selectPattern(row, col);
    const bool sameMatrix = col == lastEditedColumn_;
    if (!matrices_ || sameMatrix) {
        // The matrices edit only the matrix last worked on: a first click elsewhere selects it.
        writeSign(row, col, button == Qt::LeftButton ? cc::NextPatternSign(session_->sign(col, row)) : 0);
    }
    // The formulas' figures already followed the edit; the matrices' turn to the matrix selected.
    if (!sameMatrix && statisticsShown() && (matrices_ || measured_ != measuredNow())) RunStatistics();
    // Set last, because the tests above and the tidying in RowColChange need the column worked on
    // before this click.
    lastEditedColumn_ = col;
}

void SignPatternEditor::typePattern(QChar key) {
    const int row = patterns_->row(), col = patterns_->col();
    if (row < 1 || col < 1) return;
    const uint8_t now = session_->sign(col, row);
    int next = -1;
    // A character outside Latin-1 becomes 0 here and falls to the default, so next stays -1 and
    // nothing is written.
    switch (key.toLatin1()) {
        case '\b': case '-': case 'C': case 'c': next = 0; break;
        case ' ': case '+': case 'S': case 's': next = cc::NextPatternSign(now); break;
        case '1': next = 1; break;
        case 'X': case 'x': next = 2; break;
        case '2': next = 4; break;
        default: break;
    }
    if (next >= 0) writeSign(row, col, static_cast<uint8_t>(next));
    // Any key marks this pattern as the one worked on, even one that wrote nothing, so the next
    // click on the same matrix edits at once.
    lastEditedColumn_ = col;
}

void SignPatternEditor::hoverPattern(int row, int col) {
    if (col < 1) return;
    if (!matrices_) {
        // The current formula follows the pointer.
        if (row >= 1) selectPattern(row, col);
    } else if (col != statsColumn_ && statisticsShown()) {
        // Over the header the matrix is still selected, on its first sign row, since row 0 holds
        // no sign.
        selectPattern(std::max(row, 1), col);
    }
    // selectPattern may already have renewed the figures and set statsColumn_ to this column; the
    // test then prevents a second count.
    if (col != statsColumn_ && statisticsShown()) RunStatistics();
    statsColumn_ = col;
}

void SignPatternEditor::showPattern(int col) {
    patterns_->setCurrent(1, col);
    patterns_->scrollToItem(patterns_->item(1, col), QAbstractItemView::PositionAtTop);
    RefreshConditionControls();
}

// Also marks the end of a drag. The release arrives as a click, and toggling then would undo the
// cell just painted, so after a drag only the refresh runs: painting 3, 4 and 5 costs one
// recalculation, not three.
void SignPatternEditor::clickValue(int value) {
    if (value < 0 || value >= session_->valueCount()) return;
    MSFlCondizione_->setCurrent(0, value);
    if (pointsMode_ != cc::CellAction::Dragged) {
        session_->applyCellAction(currentPattern(), value, cc::CellAction::Toggle);
        RefreshConditionControls();
        // RefreshConditionControls has moved the current cell to value 1; the clicked one is made
        // current again.
        MSFlCondizione_->setCurrent(0, value);
    }
    pointsMode_ = cc::CellAction::Toggle;
    RefreshAfterEdit();
}

void SignPatternEditor::dragValue(int value, bool left) {
    if (value < 0 || value >= session_->valueCount()) return;
    MSFlCondizione_->setCurrent(0, value);
    // When the session reports no change the mode stays as it was, so a press that painted nothing
    // still counts as a click on release.
    if (!session_->paint(currentPattern(), value, left ? 1 : 0)) return;
    pointsMode_ = cc::CellAction::Dragged;
    paintValue(value);
    updatingControls_ = true;
    if (auto* list = levelList(value)) list->setCurrentIndex(session_->level(currentPattern(), value));
    updatingControls_ = false;
}

void SignPatternEditor::hoverValue() {
    // A drag that ended outside the grid leaves its change pending: the next move runs it, through
    // the same gate as every edit.
    if (session_->pending) RefreshAfterEdit();
    // A release outside the grid sends no click to end the drag; without this the next click would
    // be taken for that end and toggle nothing.
    pointsMode_ = cc::CellAction::Toggle;
}

void SignPatternEditor::typeValue(QChar key) {
    // Read before the edit, because the refresh moves the current cell. After the key the next
    // value becomes current, and after the last one, say 14 of 0..14, it goes back to 0.
    const int value = std::max(MSFlCondizione_->col(), 0);
    const cc::CellAction action = ValueKeyAction(key);
    if (action != cc::CellAction::Dragged) {
        session_->applyCellAction(currentPattern(), value, action);
        RefreshConditionControls();
    }
    RefreshAfterEdit();
    MSFlCondizione_->setCurrent(0, value + 1 < session_->valueCount() ? value + 1 : 0);
}

void SignPatternEditor::chooseLevel(int value, int position) {
    if (updatingControls_ || position < 0) return;
    session_->chooseLevel(currentPattern(), value, position);
    // Choosing a level can change the state of the value, and with it the colour of its cell.
    paintValue(value);
    MSFlCondizione_->setCurrent(0, value);
    RefreshAfterEdit();
}

void SignPatternEditor::chooseWindow(int k, int position) {
    if (position < 0) return;
    session_->chooseWindow(currentPattern(), k, position);
    if (updatingControls_) return;
    // activated also comes when the user picks the item already shown, so such a choice
    // recalculates as well.
    session_->pending = true;
    RefreshAfterEdit();
}

// Deletes one pattern, the leftmost one touched by the selection: with the current cell in column
// 7 and columns 4 to 7 selected, that is pattern 4. If the selection reaches the header column,
// nothing is deleted. The whole grid is filled again because a deletion may shift the patterns
// after it.
void SignPatternEditor::deletePattern() {
    int col = patterns_->col();
    for (const auto& range : patterns_->selectedRanges()) col = std::min(col, range.leftColumn());
    if (col < 1) return;
    session_->deletePattern(col);
    fillPatternGrid();
    RefreshConditionControls();
    session_->pending = true;
    RefreshAfterEdit();
    buttons_[0]->setFocus();
}

// Shows the message for a refusal and puts the focus where the user has to act. False means no
// message was shown: None and MissingLevel are dealt with by tryClose.
bool SignPatternEditor::refuse(const cc::Refusal& r) {
    using R = cc::Refusal;
    switch (r.kind) {
        case R::MissingValues:
            showPattern(r.pattern);
            // Must follow showPattern, which leaves the current cell on value 1.
            MSFlCondizione_->setCurrent(0, matrices_ ? 0 : 1);
            MSFlCondizione_->setFocus();
            Avviso::Ask(this, Avviso::OkWarning,
                        {"", "Nella colonna N°" + Str(r.pattern), "Non e inserito alcun valore.", "Bisogna inserire i punti da voler conseguire."},
                        QString("Punti colonna o consecutivi mancanti:"));
            return true;
        case R::MissingMatrix:
            showPattern(1);
            patterns_->setFocus();
            Avviso::Ask(this, Avviso::OkWarningMissingFilter, {"Matrici Mancanti:", "non e inserito nessun segno.", "Non si devono lasciare spazi vuoti", "tra una colonna e l'altra:"});
            return true;
        case R::EmptyColumns:
            Avviso::Ask(this, Avviso::OkWarning, {"", "non si devono lasciare colonne vuote", "tra una colonna e l'altra."}, QString("Colonne vuote:"));
            return true;
        case R::MissingSigns:
            showPattern(r.pattern);
            patterns_->setFocus();
            Avviso::Ask(this, Avviso::OkWarningMissingFilter,
                        {"Nella colonna N°" + Str(r.pattern), "non e inserito nessun segno.", "Non si devono lasciare spazi vuoti",
                         "tra una colonna e l'altra:"});
            return true;
        default: return false;
    }
}

// Returns true only when the window really closes. A running calculation is stopped first and the
// window stays open. After that "OK" must pass the session's checks, while any other way of
// closing puts the old condition back.
bool SignPatternEditor::tryClose() {
    auto& flags = program_.flags;
    if (flags.CalculationInProgress != 0) {
        // The run stops and does not start again; the user closes once it has ended. A refused "OK"
        // is no "OK": the next close of any kind decides afresh.
        flags.AbortRequest = core::kAbortStop;
        flags.StopCalculation = 1;
        keepChanges_ = false;
        return false;
    }
    if (keepChanges_) {
        // Patterns for which the user declined to add a level. The set goes back into check so
        // that the same question is not put twice: if formulas 2 and 5 lack a level, "No" to 2
        // leads to the question for 5, and "No" to that ends the loop.
        std::set<int> answered;
        for (;;) {
            const cc::Refusal r = session_->check(answered);
            if (r.kind == cc::Refusal::None) break;
            if (r.kind == cc::Refusal::MissingLevel) {
                showPattern(matrices_ ? 1 : r.pattern);
                patterns_->setFocus();
                const QStringList lines =
                    matrices_ ? QStringList{"Si e inserito un recupero (Casella Rossa)", "ma si e dimenticato di inserire un livello se non si inserisce un",
                                            "livello la condizione verra processata come se fosse stata",
                                            "inserita normalmente,    (di Colore blu).   Inserire il Livello?"}
                              : QStringList{"Si e inserito un recupero (Casella Rossa), nella colonna N°" + Str(r.pattern),
                                            "ma si e dimenticato di inserire un livello se non si inserisce un",
                                            "livello la condizione verra processata come se fosse stata",
                                            "inserita normalmente,    (di Colore blu).   Inserire il Livello?"};
                if (Avviso::Ask(this, Avviso::YesNoWarningNoLevel, lines) != Avviso::Yes) {
                    answered.insert(r.pattern);
                    continue;
                }
                // Takes the focus from the pattern grid to the list that needs a level; a value
                // without a list leaves it on the grid.
                if (auto* list = levelList(r.value)) list->setFocus();
            } else {
                refuse(r);
            }
            keepChanges_ = false;
            flags.AbortRequest = core::kNoAbort;  // nothing runs: a leftover stop word would cut the next run short
            return false;
        }
        session_->keep(CheckCol_->isChecked());
        // Only kept changes mark the conditions as modified; the branch below leaves that state
        // alone.
        core::Multiuso::MarkConditionsModified(program_.engine, program_.system, program_.settings);
    } else {
        session_->restore();
        // Restoring the condition is not enough if a run here already built the system from the
        // dropped edits, which is what expandedHere tells.
        discardColumns(session_->expandedHere);
    }
    flags.AbortRequest = core::kNoAbort;
    done(keepChanges_ ? QDialog::Accepted : QDialog::Rejected);
    return true;
}

}  // namespace ui
