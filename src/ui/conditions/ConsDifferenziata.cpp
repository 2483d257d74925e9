/*
 * Runs the modal editor in which one of three signs is chosen on the left and its cells are set in
 * a grid of counts by runs. Clicks, drags, typed keys, the level box and the activation boxes
 * change the rule through session_, whose pending flag tells RecalculateIfPending that a run is
 * due. That run goes through the progress frame and then renews the count statistics if their
 * panel is open. statisticsKey_ holds back statistics already computed for the same key or asked
 * for during a repaint. Closing ends in tryClose, which keeps the session's edits or restores the
 * earlier rule and drops the columns expanded here.
 */
#include "ui/conditions/ConsDifferenziata.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/program/Program.h"
#include "core/conditions/ConditionKinds.h"
#include "core/conditions/GenericEditor.h"
#include "core/engine/ArchiveStatistics.h"
#include "core/engine/Runner.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/KeepRoom.h"
#include "ui/common/Twips.h"
#include "ui/conditions/EditorParts.h"
#include "ui/conditions/ProgressFrame.h"
#include "ui/conditions/StatisticsPanel.h"
#include "ui/app/Avviso.h"

namespace ui {
namespace cc = core::conditions;
namespace cd = core::ConsDifferenziata;

namespace {
constexpr int kHelpTopic = 2103;
// Twips: one width for both states, kLeast the height with the statistics closed and
// kWithStatistics the height with them open.
constexpr int kWidth = 13320, kLeast = 5010, kWithStatistics = 8895;
constexpr int kChosen = 0xFFFF00;  // RGB(0,255,255)
constexpr int kWhite = 0xFFFFFF;
constexpr int kNoRow = 20;         // a refresh key that is never a row: the refresh always runs
// Stored in statisticsKey_ during a repaint. Any value above 100 closes the gate in
// RefreshStatistics and in the level box handler, so it must stay above 100.
constexpr int kPainting = 111;

// Row 0 stands for two consecutive signs, so row 3 reads "Consecutivi 5".
QString RowLabel(int row) { return QString("Consecutivi %1").arg(row + 2); }

}  // namespace

ConsDifferenziata::ConsDifferenziata(core::Program& program, QWidget* parent, int firstRow) : ConditionDialog(program, parent) {
    setWindowTitle("Consecutivita Differenziata:");
    session_ = std::make_unique<cd::Session>(program_);
    // With ConditionToEdit equal to kFirstKind, a firstRow of 1 opens on sign 1, the X. The clamp
    // keeps a kind outside the run from indexing past the signs.
    sign_ = std::clamp(program_.conditions.ConditionToEdit + firstRow - cd::kFirstKind, 0, cd::kSigns - 1);
    auto* outer = new QVBoxLayout(this);
    auto* upper = new QHBoxLayout;
    // The rule and its buttons at their own height, the statistics below them.
    content_ = AddContentArea(outer, upper, Qt::AlignTop);

    auto* left = new QVBoxLayout;
    MSFlexGrid4_ = new Grid(this);
    MSFlexGrid4_->setObjectName("MSFlexGrid4");
    MSFlexGrid4_->setShape(3, 1, 0, 0);
    MSFlexGrid4_->setColWidthTwips(0, 1730);
    MSFlexGrid4_->setColAlignment(0, Qt::AlignCenter);
    const char* signs[3] = {"Consecutivi Diff. 1", "Consecutivi Diff. X", "Consecutivi Diff. 2"};
    for (int r = 0; r < 3; ++r) {
        MSFlexGrid4_->setRowHeightTwips(r, 300);
        MSFlexGrid4_->setText(r, 0, signs[r]);
    }
    MSFlexGrid4_->fitColumnsToRows(0, 2);
    FitGridToCells(MSFlexGrid4_);
    connect(MSFlexGrid4_, &Grid::cellClickedAt, this, [this](int row, int) { ChangeSign(row); });
    // The key itself is ignored: the sign follows whatever row is current in the chooser after the
    // key press.
    connect(MSFlexGrid4_, &Grid::keyPressed, this, [this](int, const QString&) { ChangeSign(MSFlexGrid4_->row()); });
    left->addWidget(MSFlexGrid4_);
    for (int s = 0; s < 3; ++s) {
        auto* box = new QCheckBox("Attivazione", this);
        CheckCol_[static_cast<std::size_t>(s)] = box;
        left->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this, s](bool on) {
            // setChecked emits toggled as well, so without this test ShowSelectedSign would write
            // its own repaint back into the session and could start a run.
            if (painting_) return;
            session_->setActivation(s, on);
            RecalculateIfPending();
            // Zeroing the key first makes the forced refresh work every time: a second kNoRow in a
            // row would equal the stored key and be dropped.
            statisticsKey_ = 0;
            RefreshStatistics(kNoRow);
        });
    }
    CombRec_ = new QComboBox(this);
    CombRec_->setObjectName("CombRec");
    for (const auto& e : cc::PaddedLevelEntries()) CombRec_->addItem(QString::fromStdString(e));
    left->addWidget(CombRec_);
    left->addWidget(new QLabel("^ Livello", this));
    // activated comes only from a choice by the user, so the setCurrentIndex in ShowSelectedSign
    // does not come back through here.
    connect(CombRec_, &QComboBox::activated, this, [this](int index) {
        if (statisticsKey_ > 100) return;
        if (session_->setLevel(sign_, index)) RecalculateIfPending();
        statisticsKey_ = 0;
        RefreshStatistics(kNoRow);
    });
    left->addStretch();
    upper->addLayout(left);

    MSFlCondizione_ = new Grid(this);
    MSFlCondizione_->setObjectName("MSFlCondizione");
    MSFlCondizione_->setShape(cd::kRows, cd::kRuns + 1, 0, 1);
    MSFlCondizione_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlCondizione_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlCondizione_->setColWidthTwips(0, 1250);
    for (int c = 0; c <= cd::kRuns; ++c) {
        if (c > 0) MSFlCondizione_->setColWidthTwips(c, 600);
        MSFlCondizione_->setColAlignment(c, Qt::AlignCenter);
    }
    for (int k = 0; k < cd::kRows; ++k) {
        MSFlCondizione_->setRowHeightTwips(k, 330);
        MSFlCondizione_->setText(k, 0, RowLabel(k));
        MSFlCondizione_->setBackColour(k, 0, k % 2 == 0 ? 0xC0E0FF : 0xC0C0FF);
        // A run cannot be longer than its count, so row k is numbered only from 1 to k + 2: row 3
        // shows 1 to 5 and its remaining cells stay blank.
        for (int c = 1; c <= k + 2; ++c) MSFlCondizione_->setText(k, c, QString::number(c));
    }
    MSFlCondizione_->fitColumnsToRows(0, cd::kRows - 1);
    FitGridToCells(MSFlCondizione_);
    // The press handler is left empty on purpose: a cell is edited on release, when it is known
    // whether the pointer dragged over other cells or only clicked.
    CellInput{{},
              [this](int r, int c, Qt::MouseButton b) {
                  // A release outside the cells arrives with row -1 and is dropped; the next
                  // dragOver without a button settles the drag instead.
                  if (r >= 0) clickCell(r, c, b);
              },
              [this](int r, int c, Qt::MouseButtons b) { dragOver(r, c, b); }, [this](QChar k) { typeKey(k); }}
        .installOn(MSFlCondizione_, this);
    MSFlCondizione_->setPointerRule({});
    connect(MSFlCondizione_, &Grid::currentMoved, this, [this](int row, int col, int, int) { moveTo(row, col); });
    auto* right = new QVBoxLayout;
    right->addWidget(MSFlCondizione_);
    auto* buttonsRow = new QHBoxLayout;
    AddButtons(this, buttonsRow,
               {{6, "Ricerca", "  Impostazione di ricerca "},
                {2, "Statistiche", " Statistiche sulle colonne vincenti "},
                {0, "Azzera", " Azzera condizione "},
                {3, " Annulla ", nullptr},
                {1, "OK", nullptr}},
               buttons_);
    // The search button keeps its place while hidden, and the others theirs.
    KeepRoomWhenHidden(buttons_[6]);
    CommCalcolo_ = BuildStopButton(this, program_);
    // BuildStopButton returns the button hidden; it is of use only where edits are calculated at
    // once.
    CommCalcolo_->setVisible(program_.settings.ImmediateCalculation == 1);
    buttonsRow->addWidget(CommCalcolo_);
    addHelp(kHelpTopic, buttonsRow);
    right->addLayout(buttonsRow);
    upper->addLayout(right);
    FramSviluppo_ = new ProgressFrame(program_, core::ConditionForm::ConsDifferenziata, this);
    upper->addWidget(FramSviluppo_, 0, Qt::AlignTop);

    stats_ = new StatisticsPanel(program_, this);
    stats_->setValueRange(11, 15, true, false);
    stats_->setGridTwips(320, 490);
    stats_->SetUpStatisticsGrid();
    stats_->hide();
    connect(stats_, &StatisticsPanel::countText, FramSviluppo_->countLabel(), &QLabel::setText);
    outer->addWidget(stats_, 1);
    buttons_[6]->hide();

    // Clears the sign on show only; the other two keep their cells. The cells are repainted before
    // the run, so the grid already shows the cleared rule while it calculates.
    connect(buttons_[0], &QPushButton::clicked, this, [this] {
        session_->clearSign(sign_);
        ShowSelectedSign();
        RecalculateIfPending();
        statisticsKey_ = 0;
        RefreshStatistics(kNoRow);
    });
    connect(buttons_[1], &QPushButton::clicked, this, [this] { finish(true); });
    connect(buttons_[3], &QPushButton::clicked, this, [this] { finish(false); });
    connect(buttons_[2], &QPushButton::clicked, this, [this] { toggleStatistics(); });
    connect(buttons_[6], &QPushButton::clicked, this, [this] {
        ShowSearchSettings(program_, this, openSearchSettings);
        // Cached archive figures belong to the earlier selection and would be shown again if they
        // were kept. Only the archive half is then recomputed, as the selection does not touch the
        // system's columns.
        stats_->ClearArchiveCache();
        computeStatistics(true, false);
    });

    KeepPlace(this, program_, "ConsDifferenziata");
    MSFlexGrid4_->setCurrent(sign_, 0);
    // Paints the whole window for the first time. The statistics panel is still hidden, so the
    // refresh inside returns without computing anything.
    ChangeSign(sign_);
    MSFlCondizione_->setCurrent(0, 1);
    holdWidth();
    fitToContents(kWidth, kLeast);
    openAtLeastSize();  // opens as low as its rule allows, the statistics closed
    // Filling the controls is not an edit, so nothing from the opening may count as a change
    // waiting for a run.
    session_->pending = false;
    if (!FramSviluppo_->OpenForImmediateCalculation()) return;
    const auto& sys = program_.system;
    if (sys.OrthogonalMode == 0 && sys.SystemColumnCount >= 1) {
        // The counts are computed here because toggleStatistics fills only the archive half;
        // together they open the panel complete.
        computeStatistics(false, true);
        toggleStatistics();
    }
}

ConsDifferenziata::~ConsDifferenziata() = default;

void ConsDifferenziata::ChangeSign(int sign) {
    sign_ = std::clamp(sign, 0, cd::kSigns - 1);
    for (int r = 0; r < 3; ++r) MSFlexGrid4_->setBackColour(r, 0, r == sign_ ? kChosen : kWhite);
    MSFlexGrid4_->setCurrent(sign_, 0);
    ShowSelectedSign();
    statisticsKey_ = 0;
    stats_->ClearSystemCache();
    RefreshStatistics(kNoRow);
}

void ConsDifferenziata::ShowSelectedSign() {
    // Shuts the statistics gate while cells and controls are repainted. The function ends with the
    // key at 0, so a caller that wants new statistics has to refresh them itself.
    statisticsKey_ = kPainting;
    {
        Grid::BulkUpdate hold(*MSFlCondizione_);
        for (int k = 0; k < cd::kRows; ++k)
            for (int c = 1; c <= k + 2; ++c) paintCell(k, c);
    }
    CombRec_->setCurrentIndex(session_->level(sign_));
    painting_ = true;
    // The three boxes show the activation of each sign, not only of the chosen one, so all are set
    // on every repaint.
    for (int s = 0; s < 3; ++s) CheckCol_[static_cast<std::size_t>(s)]->setChecked(session_->activation(s) == 1);
    painting_ = false;
    statisticsKey_ = 0;
}

void ConsDifferenziata::paintCell(int row, int col) {
    const int state = session_->cell(sign_, row, col);
    MSFlCondizione_->setBackColour(row, col, state == 0 ? 0 : cc::CellColour(state));
}

void ConsDifferenziata::moveTo(int row, int col) {
    if (row < 0 || col < 1) return;
    MSFlCondizione_->setCurrent(row, col);
    // The statistics depend on the sign and the row, not on the column, so a move along the same
    // row needs no refresh.
    if (row == lastRow_) return;
    lastRow_ = row;
    RefreshStatistics(row);
}

void ConsDifferenziata::clickCell(int row, int col, Qt::MouseButton button) {
    if (col < 1) return;
    moveTo(row, col);
    // The release that ends a drag must not toggle the last painted cell again. It only returns
    // action_ to Toggle, and the single recalculation below then covers every cell the drag
    // painted.
    if (action_ == cd::CellAction::Dragged) {
        action_ = cd::CellAction::Toggle;
    } else {
        action_ = cd::CellAction::Toggle;
        session_->setCell(sign_, row, col, action_, button == Qt::LeftButton ? 1 : 2);
        if (!cd::Blocked(row, col)) paintCell(row, col);
    }
    RecalculateIfPending();
}

void ConsDifferenziata::dragOver(int row, int col, Qt::MouseButtons buttons) {
    moveTo(row, col);
    // Reached when the pointer leaves the value columns or moves with neither button, or both,
    // held. It closes a drag whose release never reached clickCell, so the painted cells still get
    // their run and the next click is an ordinary one.
    if (col < 1 || (!cd::Blocked(row, col) && buttons != Qt::LeftButton && buttons != Qt::RightButton)) {
        if (session_->pending) RecalculateIfPending();
        action_ = cd::CellAction::Toggle;
        return;
    }
    if (cd::Blocked(row, col)) return;
    // The left button paints 1 and the right one 0. Only a cell the session reports as painted
    // marks the gesture as a drag; otherwise the release still counts as a click.
    if (session_->paint(sign_, row, col, buttons == Qt::LeftButton ? 1 : 0)) {
        action_ = cd::CellAction::Dragged;
        paintCell(row, col);
    }
}

void ConsDifferenziata::typeKey(QChar key) {
    const int row = MSFlCondizione_->row(), col = MSFlCondizione_->col();
    if (row < 0 || col < 1) return;
    const cd::CellAction action = ActionOf(KeyOf(key));
    // Here Toggle means that the key is no edit key. Such a key changes nothing, yet still moves
    // on to the next column below.
    if (action != cd::CellAction::Toggle) {
        session_->setCell(sign_, row, col, action, 1);
        if (!cd::Blocked(row, col)) paintCell(row, col);
    }
    if (cd::Blocked(row, col)) return;
    // In the last column the current cell stays where it is instead of wrapping to the next row.
    if (col < cd::kRuns) moveTo(row, col + 1);
    RecalculateIfPending();
}

void ConsDifferenziata::RecalculateIfPending() {
    // With the progress frame hidden nothing runs and pending stays set. isVisibleTo asks whether
    // the frame would show with the dialog, so it also answers correctly before the dialog is on
    // screen.
    if (!session_->pending || !FramSviluppo_->isVisibleTo(this)) return;
    stats_->ClearSystemCache();
    session_->pending = false;
    // The sign must not change under a run, so the chooser is locked until Recalculate returns.
    MSFlexGrid4_->setEnabled(false);
    FramSviluppo_->Recalculate(
        [this] {
            session_->writeForRun();
            // Remembers that this window expanded columns, which tryClose discards if the edits
            // are cancelled.
            if (program_.settings.RecalcMode != 2) session_->expandedHere = true;
        },
        [this] {
            for (int s = 0; s < 3; ++s) session_->setActivation(s, CheckCol_[static_cast<std::size_t>(s)]->isChecked());
        });
    // Cleared again because the second callback writes the activations through the session, which
    // must not leave another run waiting.
    session_->pending = false;
    MSFlexGrid4_->setEnabled(true);
    stats_->ClearSystemCache();
    if (!stats_->isHidden()) computeStatistics(false, true);
}

// The key is a row, or kNoRow to force the work. Nothing happens while the panel is hidden, while
// a repaint holds the gate, or when the key equals the last one.
void ConsDifferenziata::RefreshStatistics(int key) {
    if (statisticsKey_ > 100 || stats_->isHidden() || key == statisticsKey_) return;
    statisticsKey_ = key;
    computeStatistics(true, true);
}

void ConsDifferenziata::computeStatistics(bool archive, bool counts) {
    const int row = std::clamp(MSFlCondizione_->row(), 0, cd::kRows - 1);
    const auto measure = cd::MeasureOf(sign_, row);
    // Keeps the signs apart in the panel: sign 2 with row 3 gives 203, sign 1 with row 3 gives
    // 103.
    const int key = sign_ * 100 + row;
    if (program_.flags.CalculationInProgress == 0) stats_->setCaption(RowLabel(row));
    if (archive) stats_->ComputeArchiveStatistics(measure, key);
    if (counts) stats_->ComputeCountStatistics(measure, key);
}

// Both sizes have the same width, so the panel opens downwards and the content above it is held at
// its size.
void ConsDifferenziata::toggleStatistics() {
    toggleStatisticsPanel(stats_, buttons_[6], {kWidth, kLeast}, {kWidth, kWithStatistics}, [this] { computeStatistics(true, false); },
                          content_);
}

bool ConsDifferenziata::tryClose() {
    if (refuseCloseDuringRun()) return false;
    if (keepChanges_) {
        int fromSign = 0, fromRow = 0;
        // Each answer other than Yes moves the search past the reported row: a level missing at
        // sign 1, row 4 resumes at sign 1, row 5. Yes keeps the window open on that sign with the
        // level box focused.
        while (const auto missing = session_->missingLevel(fromSign, fromRow)) {
            if (missing->sign != sign_) ChangeSign(missing->sign);
            CombRec_->setFocus();
            if (AskMissingLevel(this) == Avviso::Yes) return false;
            fromSign = missing->sign;
            fromRow = missing->row + 1;
        }
        // The conditions are marked as modified only when keep reports true, so an OK without such
        // a result leaves the mark alone.
        if (session_->keep()) core::Multiuso::MarkConditionsModified(program_.engine, program_.system, program_.settings);
    } else {
        session_->restore();
        discardColumns(session_->expandedHere);
    }
    done(keepChanges_ ? QDialog::Accepted : QDialog::Rejected);
    return true;
}

}  // namespace ui
