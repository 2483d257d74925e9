/*
 * Edits the filter columns, one grid column each with a row per match, together with the scores
 * and the level each may have. The tp::Session holds the edits: a handler changes the session
 * first and then paints what the session answers. The grid's cursor ties the parts together, since
 * the value row, the level list and the statistics show the column given by currentColumn. Edits
 * end in RefreshAfterChange, which runs a pending recalculation and then refreshes the statistics;
 * a drag leaves this to the click after it. tryClose validates and commits the session, or
 * restores it.
 */
#include "ui/conditions/ColFilPunCol.h"

#include <QHeaderView>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/conditions/ConditionKinds.h"
#include "core/conditions/GenericEditor.h"
#include "core/engine/ArchiveStatistics.h"
#include "core/engine/Runner.h"
#include "ui/app/Avviso.h"
#include "ui/common/DefaultButton.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/KeepRoom.h"
#include "ui/common/RowsInLine.h"
#include "ui/common/Twips.h"
#include "ui/conditions/EditorParts.h"
#include "ui/conditions/ProgressFrame.h"
#include "ui/conditions/StatisticsPanel.h"

namespace ui {
namespace cc = core::conditions;
namespace tp = core::ColFilPunCol;

namespace {
constexpr int kHelpTopic = 2101;
// The widths asked of fitToContents with the statistics frame closed and open.
constexpr int kNarrow = 10170, kWide = 14490;
constexpr int kPanelSide = 2;  // px
constexpr int kFirstCell = 0xC0E0FF;  // RGB(255,224,192)

QString Count(long long n) { return QString::fromStdString(core::text::Str(n)); }
QString ColumnNumber(int k) { return QString::fromStdString(core::text::Str(static_cast<long long>(k))); }

}  // namespace

// session_ comes before the grids, which take their match and score counts from it. SetUpGrids has
// to shape the grids before FillGridsFromTables writes into them, and by then the signals are
// connected, so the filling must take care not to pass for a change by the user.
ColFilPunCol::ColFilPunCol(core::Program& program, QWidget* parent) : FilterColumnEditor(program, parent) {
    setWindowTitle("Colonne Filtro punti squadra:");
    session_ = std::make_unique<tp::Session>(program_);
    auto* outer = new QHBoxLayout(this);
    // The editor lives in a box of its own: the statistics open beside it in room of their own and
    // nothing of the editor moves.
    auto* left = new QVBoxLayout;
    content_ = AddContentArea(outer, left);
    const ForecastFrame contest = buildContestFrame();
    MSFleColFiltro_ = new Grid(contest.frame);
    MSFleColFiltro_->setObjectName("MSFleColFiltro");
    contest.row->addWidget(MSFleColFiltro_);
    KeepRowsInLine({MSFlSquadrea_, MSFlPicchetto_, MSFleColFiltro_});
    left->addWidget(contest.frame);
    addValueGrid(left);
    auto* controls = new QHBoxLayout;
    CombRec_ = new QComboBox(this);
    CombRec_->setObjectName("CombRec");
    // An entry's index is the level itself: the handler below hands it to the session as it is,
    // and ShowColumnCondition selects by it.
    for (const auto& e : cc::PaddedLevelEntries()) CombRec_->addItem(QString::fromStdString(e));
    auto* Framc = new QGroupBox(this);
    CheckCol_ = new QCheckBox("Attivazione", Framc);
    (new QVBoxLayout(Framc))->addWidget(CheckCol_);
    controls->addWidget(CombRec_);
    controls->addWidget(Framc);
    FramSviluppo_ = new ProgressFrame(program_, core::ConditionForm::ColFilPunCol, this);
    controls->addWidget(FramSviluppo_);
    left->addLayout(controls);
    auto* row = new QHBoxLayout;
    AddButtons(this, row,
               {{6, "Ricerca", "  Impostazione di ricerca "},
                {4, "Sistema", "  Distribuzione ò previsioni sul sistema in corso  "},
                {2, "Archivio", " Statistiche sulle colonne vincenti "},
                {0, "Elimina", " Elimina la colonnina evidenziata "},
                {3, "Annulla", nullptr},
                {1, "OK", nullptr}},
               buttons_);
    NameDefault(buttons_[1]);
    // "Ricerca" comes and goes with the archive statistics in a place kept for it at the row's start.
    KeepRoomWhenHidden(buttons_[6]);
    addHelp(kHelpTopic, row);
    left->addLayout(row);

    outer->addWidget(buildStatisticsFrame("Statistica sulla colonna inserita:", "Panel").frame);
    {
        // This window narrows when its statistics go (statisticsFrameToggled): the frame gives its room back.
        QSizePolicy policy = Frame1_->sizePolicy();
        policy.setRetainSizeWhenHidden(false);
        Frame1_->setSizePolicy(policy);
        // The frame's sides are a thin border and it stands close to the editor: the room the window
        // gains with it goes to the table.
        const QMargins inside = Frame1_->layout()->contentsMargins();
        Frame1_->layout()->setContentsMargins(kPanelSide, inside.top(), kPanelSide, inside.bottom());
        outer->setSpacing(kPanelSide);
    }

    // The filter columns: a click, the selection, keys.
    CellInput{{}, [this](int r, int c, Qt::MouseButton b) { clickFilterCell(r, c, b); }, {}, [this](QChar k) { typeFilterKey(k); }}
        .installOn(MSFleColFiltro_, this);
    // Whoever moves the current column (the user, or the window checking its columns), the values
    // shown are the new column's.
    connect(MSFleColFiltro_, &Grid::currentMoved, this, [this](int, int col, int, int) {
        // Column 0 is no filter column, and a move up or down within the same column changes
        // nothing that is shown for it.
        if (col >= 1 && col != lastSelected_) {
            // Noted before the two calls, so that another move within this column while they work
            // is not taken for a new one.
            lastSelected_ = col;
            ShowColumnCondition();
            RefreshAfterChange();
        }
    });
    CellInput{{},
              [this](int, int c, Qt::MouseButton b) {
                  if (c >= 0) clickValue(c, b);
              },
              [this](int, int c, Qt::MouseButtons b) { dragValue(c, b); }, [this](QChar k) { typeValueKey(k); }}
        .installOn(MSFlCondizione_, this);
    MSFlCondizione_->setPointerRule({});

    connect(CombRec_, &QComboBox::activated, this, [this](int index) {
        if (painting_ || index < 0) return;
        session_->setLevel(currentColumn(), index);
        RefreshAfterChange();
    });
    connect(CheckCol_, &QCheckBox::toggled, this, [this](bool on) {
        // toggled, unlike clicked, is also sent by setChecked. painting_ keeps the constructor's
        // own setting of the box from counting as a change.
        if (painting_) return;
        session_->setActive(on);
        RefreshAfterChange();
    });
    connect(buttons_[0], &QPushButton::clicked, this, [this] {
        // The columns deleted stretch from the cursor over the first selected range: with the
        // cursor in column 5 and columns 3 and 4 selected, 3 to 5 go. Without a selection it is
        // the current column alone.
        const auto ranges = MSFleColFiltro_->selectedRanges();
        int first = currentColumn(), last = first;
        if (!ranges.isEmpty()) {
            first = std::min(first, ranges.first().leftColumn());
            last = std::max(last, ranges.first().rightColumn());
        }
        selectColumns(first, last);
    });
    connect(buttons_[1], &QPushButton::clicked, this, [this] { finish(true); });
    connect(buttons_[3], &QPushButton::clicked, this, [this] { finish(false); });
    connect(buttons_[2], &QPushButton::clicked, this, [this] { toggleArchiveStatistics(buttons_[6]); });
    connect(buttons_[4], &QPushButton::clicked, this, [this] {
        if (toggleCountStatistics()) RefreshAfterChange();
    });
    connect(buttons_[6], &QPushButton::clicked, this, [this] {
        ShowSearchSettings(program_, this, openSearchSettings);
        // The figures are kept by marks alone, so those found under the earlier settings would be
        // shown again if they were not dropped here.
        archive_.clear();
        ShowArchiveStatistics();
    });

    // The same rule stands in RefreshAfterChange, which enables the button again after a run; the
    // two must be changed together.
    if (program_.settings.RecalcMode == 2 && program_.system.ExpansionMode > 1) buttons_[4]->setEnabled(false);
    KeepPlace(this, program_, "ColFilPunCol");
    SetUpGrids();
    FillGridsFromTables();
    painting_ = true;
    CheckCol_->setChecked(session_->active());
    painting_ = false;
    buttons_[6]->hide();
    fitToContents(kNarrow, 0);
    // Cleared once the tables are shown and before the progress frame may open, so that opening
    // the window leaves no run waiting.
    session_->pending = false;
    // The call stands first in the test so that it is made whatever the setting says; the setting
    // decides just about the title.
    if (FramSviluppo_->OpenForImmediateCalculation() && program_.settings.ImmediateCalculation == 1)
        Frame1_->setTitle(program_.settings.RecalcMode == 2 ? core::Multiuso::CaptionForecastOnSystem() : core::Multiuso::CaptionSystemDistribution());
}

ColFilPunCol::~ColFilPunCol() = default;

// The session counts its columns from 1, while the cursor may stand below that; the clamp gives
// callers a column the session has.
int ColFilPunCol::currentColumn() const { return std::clamp(MSFleColFiltro_->col(), 1, tp::kColumns); }

// Shapes the five grids from the session's counts and the program's teams and forecasts. Rows of
// the teams, the forecast and the filter columns have to be equally high for a match to read
// straight across.
void ColFilPunCol::SetUpGrids() {
    const int n = session_->matchCount();
    // Height added to each row, by match count, so that the grids stay about equally tall: 4 rows
    // of 360 + 910 make 5080 twips, 8 of 360 + 270 make 5040, and 14 of 360 make 5040.
    static const int kExtra[15] = {0, 0, 0, 0, 910, 660, 490, 360, 270, 210, 150, 100, 60, 30, 0};
    const int extra = kExtra[std::clamp(n, 0, 14)];
    Grid& teams = *MSFlSquadrea_;
    teams.setShape(n, 3, 0, 0);
    Grid& fc = *MSFlPicchetto_;
    fc.setShape(n, 1, 0, 0);
    const char* codes[7] = {"1x2", "1  ", "x  ", "2  ", "1x ", "12 ", "x2 "};
    // The numbers of the formula rows in use go down the grid without gaps: with rows 2 and 5 in
    // use, the first grid row shows 2 and the second 5. The bound on next keeps the writing within
    // the n rows.
    int next = 0;
    for (int j = 1; j <= 20 && next < n; ++j)
        if (program_.system.FormulaRows[static_cast<std::size_t>(j)] > 0) teams.setText(next++, 0, QString::fromStdString(j <= 8 ? core::text::Str(static_cast<long long>(j)) : std::to_string(j)));
    for (int e = 0; e < n; ++e) {
        // The names come padded to their stored width; the padding would widen the columns for nothing.
        teams.setText(e, 1, QString::fromStdString(program_.picchetto.HomeTeams[static_cast<std::size_t>(e)]).trimmed());
        teams.setText(e, 2, QString::fromStdString(program_.picchetto.AwayTeams[static_cast<std::size_t>(e)]).trimmed());
        const int code = static_cast<int>(program_.system.Forecast[static_cast<std::size_t>(e)]);
        // The forecast value is an index into codes, so 0 shows "1x2". A value out of range takes
        // the nearest end: 9 would show "x2 ".
        fc.setText(e, 0, codes[std::clamp(code, 0, 6)]);
    }
    ShapeTeamsAndForecast(teams, fc, n, 360 + extra);

    Grid& f = *MSFleColFiltro_;
    // One row and one column more than the data: row 0 is the heading and column 0 has no width,
    // so the mark of column c in match m is in cell (m, c) with no shift.
    f.setShape(n + 1, tp::kColumns + 1, 1, 0);
    // Column 0 has no width at all, below the least width a header section keeps by default.
    f.horizontalHeader()->setMinimumSectionSize(0);
    f.setColWidthTwips(0, 0);
    for (int c = 1; c <= tp::kColumns; ++c) {
        f.setColWidthTwips(c, 390);
        f.setColAlignment(c, Qt::AlignCenter);
        f.setText(0, c, ColumnNumber(c));
    }
    f.setRowHeightTwips(0, 360);
    for (int r = 1; r <= n; ++r) f.setRowHeightTwips(r, (r == n ? 340 : 360) + extra);

    teams.fitColumnsToRows(0, n - 1);
    FitGridToCells(&teams);
    FitGridToCells(&fc);
    f.fitColumnsToRows(0, 0);
    FitGridToCells(&f);

    Grid& v = *MSFlCondizione_;
    // One cell for each score, beginning at 0, so a cell's column is the score it stands for.
    v.setShape(1, session_->scores(), 0, 0);
    v.setRowHeightTwips(0, 420);
    for (int s = 0; s < session_->scores(); ++s) {
        v.setColWidthTwips(s, 330);
        v.setColAlignment(s, Qt::AlignCenter);
        v.setText(0, s, QString::number(s));
    }
    v.setBackColour(0, 0, kFirstCell);
    v.fitColumnsToRows(0, 0);
    FitGridToCells(&v);

    Grid& st = *MSFLStatistiche_;
    ShapeStatisticsGrid(st, session_->scores(), 240, {"Val.", "Usciti", "Frequen", "Ritardo", "Rit.Max", "Ciclo"}, {450, 800, 700, 700, 650, 550});
    // The scroll bar's room is counted from its size hint, as it may not be laid out yet. With the
    // six columns and 4 pixels over, this becomes the least width, so that the bar does not cover
    // the last column.
    int w = 4 + st.verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < 6; ++c) w += st.columnWidth(c);
    st.setMinimumWidth(w);
}

// Writes the stored marks and puts the cursor on the last one found: the highest column with a
// mark, at its lowest marked row. With no marks it stands at row 1, column 1.
void ColFilPunCol::FillGridsFromTables() {
    Grid& f = *MSFleColFiltro_;
    int lastRow = 1, lastCol = 1;
    for (int c = 1; c <= session_->count(); ++c)
        for (int m = 1; m <= session_->matchCount(); ++m) {
            const uint8_t mark = session_->mark(c, m);
            if (mark == 0) continue;
            f.setText(m, c, tp::MarkText(mark));
            lastRow = m;
            lastCol = c;
        }
    // No column is clicked yet: the first click into a filter column, this one too, only selects it.
    lastSelected_ = lastCol;
    // lastSelected_ already holds this column, so the currentMoved handler passes the move over
    // and starts no refresh.
    f.setCurrent(lastRow, lastCol);
    ShowColumnCondition();
}

// Value 0 keeps a tint of its own while it is not accepted, where the other values get colour 0;
// an accepted state takes the colour of its kind.
void ColFilPunCol::paintValue(int score) {
    const int state = session_->accepted(currentColumn(), score);
    MSFlCondizione_->setBackColour(0, score, state == 0 ? (score == 0 ? kFirstCell : 0) : cc::CellColour(state));
}

// Shows the scores and the level of the current column. It is to be called after the cursor or the
// session has changed, as it reads both.
void ColFilPunCol::ShowColumnCondition() {
    {
        Grid::BulkUpdate hold(*MSFlCondizione_);
        for (int s = 0; s < session_->scores(); ++s) paintValue(s);
    }
    painting_ = true;
    // A stored level outside 0 to 40 is shown as the nearest of the two, and the session's own
    // value is not changed.
    CombRec_->setCurrentIndex(std::clamp(session_->level(currentColumn()), 0, 40));
    painting_ = false;
    // The value cursor goes back to 0, so that keys typed for a newly shown column begin with its
    // first score.
    MSFlCondizione_->setCurrent(0, 0);
}

// The first click in a column moves the cursor there; a further left click in the same column
// changes the mark. lastClicked_ remembers the column of the last click and is apart from
// lastSelected_, which follows the cursor however it was moved.
void ColFilPunCol::clickFilterCell(int row, int col, Qt::MouseButton button) {
    if (row < 1 || col < 1) return;
    if (col != lastClicked_) {
        lastClicked_ = col;
        MSFleColFiltro_->setCurrent(row, col);
    } else {
        MSFleColFiltro_->setCurrent(row, col);
        if (button == Qt::LeftButton) {
            // The session answers with the column it really changed, which need not be the one
            // clicked. If a click in column 5 comes back as 4, the mark is painted in 4, the
            // cursor goes there, and the next click in 4 acts at once.
            const int target = session_->changeMark(col, row, false);
            MSFleColFiltro_->setText(row, target, tp::MarkText(session_->mark(target, row)));
            MSFleColFiltro_->setCurrent(row, target);
            lastClicked_ = target;
        }
    }
    ShowColumnCondition();
    RefreshAfterChange();
}

void ColFilPunCol::typeFilterKey(QChar key) {
    const int row = MSFleColFiltro_->row(), col = MSFleColFiltro_->col();
    if (row < 1 || col < 1) return;
    const TypedKey typed = KeyOf(key);
    // Other keys leave the mark, the cursor and the statistics as they are.
    if (typed != TypedKey::Clear && typed != TypedKey::Accept) return;
    const bool clear = typed == TypedKey::Clear;
    const int target = session_->changeMark(col, row, clear);
    MSFleColFiltro_->setText(row, target, tp::MarkText(session_->mark(target, row)));
    // After a clearing the cursor goes down one row, so that a column can be emptied by repeating
    // the key; in the last row it stays. After the accepting key it stays too, ready to change the
    // same mark again.
    MSFleColFiltro_->setCurrent(clear && row < session_->matchCount() ? row + 1 : row, target);
    ShowColumnCondition();
    RefreshAfterChange();
}

// Deletes the columns from first to last, both included. The whole grid is then written again from
// the session, so that what the deletion did to columns outside the range shows as well.
void ColFilPunCol::selectColumns(int first, int last) {
    session_->deleteColumns(first, last);
    Grid& f = *MSFleColFiltro_;
    Grid::BulkUpdate hold(f);
    for (int c = 1; c <= tp::kColumns; ++c)
        for (int m = 1; m <= session_->matchCount(); ++m) f.setText(m, c, tp::MarkText(session_->mark(c, m)));
    ShowColumnCondition();
    RefreshAfterChange();
}

void ColFilPunCol::clickValue(int score, Qt::MouseButton button) {
    MSFlCondizione_->setCurrent(0, score);
    // A drag has already painted its cells, so the click that follows it just ends the drag and
    // refreshes. Changing the cell here as well would act twice on the last one painted.
    if (action_ == tp::CellAction::Dragged) {
        action_ = tp::CellAction::Toggle;
    } else {
        action_ = tp::CellAction::Toggle;
        session_->setCell(currentColumn(), score, action_, button == Qt::LeftButton ? 1 : 2);
        paintValue(score);
    }
    RefreshAfterChange();
}

// Paints the scores the pointer passes over with a button held. It starts no refresh, so that a
// drag over several cells costs one recalculation, when clickValue ends it.
void ColFilPunCol::dragValue(int score, Qt::MouseButtons buttons) {
    MSFlCondizione_->setCurrent(0, score);
    // With no button held, or both, there is no drag: the state goes back to that of a plain
    // click, and lastPainted_ to -1, which is no score.
    if (buttons != Qt::LeftButton && buttons != Qt::RightButton) {
        action_ = tp::CellAction::Toggle;
        lastPainted_ = -1;
        return;
    }
    // The pointer sends many moves within one cell, and painting at the first is enough.
    if (score == lastPainted_) return;
    // The action becomes a drag when the session reports that it painted; a move that changed
    // nothing leaves the coming click to act as a click.
    if (session_->paint(currentColumn(), score, buttons == Qt::LeftButton ? 1 : 0)) action_ = tp::CellAction::Dragged;
    paintValue(score);
    lastPainted_ = score;
}

void ColFilPunCol::typeValueKey(QChar key) {
    const int score = std::max(MSFlCondizione_->col(), 0);
    const tp::CellAction action = ActionOf(KeyOf(key));
    // Toggle stands here for a key with no action of its own: the score stays as it is, but the
    // cursor still moves on.
    if (action != tp::CellAction::Toggle) {
        session_->setCell(currentColumn(), score, action, 1);
        paintValue(score);
    }
    // Moves to the next score and from the last back to 0: with 5 scores, from 4 to 0.
    MSFlCondizione_->setCurrent(0, score + 1 >= session_->scores() ? 0 : score + 1);
    RefreshAfterChange();
}

// The run comes before the statistics, so that they count the columns it leaves. While the
// progress frame is not visible the change stays pending, and the statistics are refreshed alone.
void ColFilPunCol::RefreshAfterChange() {
    if (session_->pending && FramSviluppo_->isVisibleTo(this)) {
        // Cleared before the run, so that a call made during it with no new change does not start
        // another.
        session_->pending = false;
        // The counts kept belong to the columns the run is about to replace. They are dropped
        // again after it, so that nothing gathered meanwhile outlives it.
        system_.clear();
        buttons_[4]->setEnabled(false);
        FramSviluppo_->Recalculate(
            [this] {
                session_->prepareRun();
                if (program_.settings.RecalcMode != 2) session_->expandedHere = true;
            },
            [this] { program_.system.ConditionActive[tp::kCondition] = CheckCol_->isChecked() ? 1 : 0; });
        // The button was disabled for the run. The rule is tested again and not just lifted, since
        // in mode 2 with an expansion mode above 1 it must stay disabled.
        buttons_[4]->setEnabled(!(program_.settings.RecalcMode == 2 && program_.system.ExpansionMode > 1));
        system_.clear();
    }
    RefreshStatistics();
}

// Opened from the narrow window only (switching from one table to the other keeps the width): the
// editor keeps the width it has before the frame shows, and the room the window gains goes to the
// statistics.
void ColFilPunCol::statisticsFrameShowing() {
    // setFixedWidth below sets the maximum width too, so a maximum other than Qt's default tells
    // that the frame is already open and narrowWidth_ already holds the right width.
    if (content_->maximumWidth() != QWIDGETSIZE_MAX) return;
    // QRect::right is the last pixel inside, hence the 1. A content area at x = 9 and 700 wide has
    // right 708, and with a margin of 9 the narrow window is 718 wide.
    narrowWidth_ = content_->geometry().right() + 1 + layout()->contentsMargins().right();
    content_->setFixedWidth(content_->width());
}

void ColFilPunCol::statisticsFrameToggled(bool shown) {
    if (shown) {
        fitToContents(kWide, 0);
        return;
    }
    // The hold on the editor's width and the window's minimum are lifted before the fitting;
    // either would keep the window from going back to its narrow width.
    HoldSize(content_, false);
    setMinimumSize(0, 0);
    fitToContents(kNarrow, 0);
    // Gives back the width noted before the frame opened, but not less than the minimum now in
    // force.
    resize(std::max(minimumWidth(), narrowWidth_), height());
}

void ColFilPunCol::ShowArchiveStatistics() {
    // The statistics keep their own registers; during a run the registers of the run stay untouched
    // and the panel keeps what it shows.
    if (program_.flags.CalculationInProgress != 0) return;
    Frame1_->setTitle(core::Multiuso::CaptionArchiveStatistics());
    const int k = currentColumn();
    LabCol_->setText("N°" + ColumnNumber(k));
    // The marks are the key to the kept figures: columns with the same marks share them, and going
    // back to a column measures nothing again. A changed mark makes a new key, so old figures need
    // no removal for it.
    const auto& marks = session_->marksOf(k);
    auto found = archive_.find(marks);
    if (found == archive_.end()) {
        core::EvaluatorRegisters registers = core::ColumnContextFor(program_.system, program_.tables);
        auto figures = cc::ComputeArchiveFigures(program_, program_.tables.ArchiveContestCount, registers, tp::ArchiveMeasureOf(marks),
                                                 {tp::kLargestScore + 1, false, false});
        // Without figures nothing is kept, so the next call tries again, and the values in the
        // table stay as they were.
        if (!figures) return;
        found = archive_.emplace(marks, std::move(*figures)).first;
    }
    Grid& g = *MSFLStatistiche_;
    Grid::BulkUpdate hold(g);
    for (int v = 0; v < session_->scores(); ++v) {
        WriteValueFigures(g, v + 1, 1, found->second.Values[static_cast<std::size_t>(v)], false);
    }
}

// Fills the same table with how many columns reach each score, out of the forecast sample in mode
// 2 and out of the system otherwise.
void ColFilPunCol::ShowCountStatistics() {
    if (program_.flags.CalculationInProgress != 0) return;  // a half-built column store is never read
    const int k = currentColumn();
    LabCol_->setText("N°" + ColumnNumber(k));
    const auto& marks = session_->marksOf(k);
    const auto measure = tp::MeasureOf(marks);
    core::EvaluatorRegisters registers = core::ColumnContextFor(program_.system, program_.tables);
    std::vector<int32_t> counts;
    int32_t total = 0;
    auto* label = FramSviluppo_->countLabel();
    if (program_.settings.RecalcMode == 2) {
        Frame1_->setTitle(core::Multiuso::CaptionForecastOnSystem());
        total = program_.engine.ForecastColumnCount;
        label->setText("Previsioni" + Count(total));
        // Counted anew each time, unlike the system's counts below, which stay in system_ until
        // RefreshAfterChange clears it.
        counts = cc::CountForecastValues(program_.engine.ForecastSampleColumns, total, registers, measure, tp::kLargestScore + 1);
    } else {
        Frame1_->setTitle(core::Multiuso::CaptionSystemDistribution());
        const auto& sys = program_.system;
        total = sys.SystemColumnCount;
        label->setText("Sistema" + Count(total));
        auto found = system_.find(marks);
        if (found == system_.end())
            found = system_.emplace(marks, cc::CountSystemValues(sys.SystemColumns, total, registers, measure, tp::kLargestScore + 1)).first;
        counts = found->second;
    }
    Grid& g = *MSFLStatistiche_;
    Grid::BulkUpdate hold(g);
    for (int v = 0; v < session_->scores(); ++v) {
        // The counts may be fewer than the scores shown; a score beyond their end counts as 0.
        const int32_t n = static_cast<std::size_t>(v) < counts.size() ? counts[static_cast<std::size_t>(v)] : 0;
        g.setText(v + 1, 1, Count(n));
        // One column in how many reaches the score: 250 out of 1000 gives 4. A count of 0 gives 0
        // and so avoids the division.
        g.setText(v + 1, 2, QString::fromStdString(cc::FormatRatio(n == 0 ? 0.0 : static_cast<double>(total) / n)));
        // These columns belong to the archive statistics, which use the same grid; their texts,
        // and the colour of the last one, must not stay beside the counts.
        for (int c = 3; c <= 5; ++c) g.setText(v + 1, c, QString());
        g.setForeColour(v + 1, 5, 0);
    }
}

// Asks the session again after each problem until none is left or the user has to correct
// something. Missing scores and missing marks end it at once, while a missing level is a question
// the user may pass over.
bool ColFilPunCol::validate() {
    int recoveryFrom = 1;
    for (;;) {
        const tp::Validation v = session_->validate(recoveryFrom);
        if (v.problem == tp::Problem::None) return true;
        const QString number = "Nella colonna N°" + ColumnNumber(v.column);
        // The later messages and the focus concern this column, so the cursor goes there first.
        // The explicit repaint also covers the case where the cursor was in it already and the
        // move handler does nothing.
        MSFleColFiltro_->setCurrent(1, v.column);
        ShowColumnCondition();
        switch (v.problem) {
            case tp::Problem::MissingScores:
                MSFlCondizione_->setCurrent(0, 0);
                MSFlCondizione_->setFocus();
                Avviso::Ask(this, Avviso::OkWarning, {"", number, "Non e inserito alcun valore.", "Bisogna inserire i punti da voler conseguire."},
                            QString("Colonna filtro mancante:"));
                return false;
            case tp::Problem::MissingMarks:
                MSFleColFiltro_->setFocus();
                AskFilterColumnGap(this, number, "Non e inserito nessuna colonna filtro.");
                return false;
            default:
                MSFleColFiltro_->setFocus();
                if (AskMissingLevelInColumn(this, v.column) == Avviso::Yes) {
                    CombRec_->setFocus();
                    return false;
                }
                // The check goes on after the column passed over, so its question is not put
                // twice: with levels missing in columns 3 and 7, passing over 3 leads to the
                // question for 7. The start grows each time, so the loop ends.
                recoveryFrom = v.column + 1;
        }
    }
}

bool ColFilPunCol::tryClose() {
    if (refuseCloseDuringRun()) return false;
    if (!keepChanges_) {
        // The session's tables go back to those of the opening before the columns of a run made
        // here are discarded.
        session_->restore();
        discardColumns(session_->expandedHere);
    } else if (!validate()) {
        // The window stays open for the correction. Left set, the flag would make a later close by
        // other means pass for a confirmation.
        keepChanges_ = false;
        return false;
    } else if (session_->commit()) {
        // Reached when commit reports a change; a confirmation that changed nothing does not mark
        // the conditions as modified.
        core::Multiuso::MarkConditionsModified(program_.engine, program_.system, program_.settings);
    } else {
        // Every change undone: the opening tables come back, and the columns a run expanded here
        // go with any other close that keeps nothing.
        session_->restore();
        discardColumns(session_->expandedHere);
    }
    return endClose();
}

}  // namespace ui
