/*
 * Lets the user mark formulas in a grid and keeps the system's calculation and the statistics in
 * step with the marks. Clicks, drags and keys change session_, and RecalculateIfPending then
 * stores its working state and runs the calculation through FramSviluppo_. archive_ and
 * systemCounts_ cache the figures of the statistics grid, the first until the search settings are
 * opened, the second until the next recalculation. busy_ holds back closing while the window is
 * being built or the ranking window is open, and painting_ silences the check box while code sets
 * it. tryClose ends the session by keeping or restoring it.
 */
#include "ui/conditions/FormuleEscluse.h"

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
#include "core/engine/Runner.h"
#include "core/engine/WholeColumn.h"
#include "ui/app/Avviso.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/KeepRoom.h"
#include "ui/common/Twips.h"
#include "ui/conditions/EditorParts.h"
#include "ui/conditions/ProgressFrame.h"
#include "ui/conditions/StatisticsPanel.h"
#include "ui/conditions/Top5Picchetti.h"

namespace ui {
namespace cc = core::conditions;
namespace fe = core::FormuleEscluse;

namespace {
constexpr int kCountBack = 0xC0E0FF;  // RGB(255,224,192)
constexpr int kHelpTopic = 2105;
constexpr int kLeastWidth = 7455, kLeastHeight = 9375, kWithStatistics = 13170;
const char* const kRankingCaption = "Top Picchetti: Formule Più Probabili";

QString Count(long long n) { return QString::fromStdString(core::text::Str(n)); }

}  // namespace

// Order matters: the widgets come first, then the contents of the grids, then the sizes measured
// from those contents, and last the calculation and the statistics, which need all of them.
FormuleEscluse::FormuleEscluse(core::Program& program, QWidget* parent) : ConditionDialog(program, parent) {
    setWindowTitle("Formule escluse:");
    // Until this is cleared near the end, tryClose refuses to close a window that is only half
    // built.
    busy_ = true;
    session_ = std::make_unique<fe::Session>(program_);
    formulas_ = core::CondizioniSvil::FormulaCount(std::clamp(program_.system.MatchCount, 0, 14));
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;

    auto* Frame4 = new QGroupBox(this);
    MSFlCondizione_ = new Grid(Frame4);
    MSFlCondizione_->setObjectName("MSFlCondizione");
    MSFlCondizione_->setShape(fe::kRows, fe::kCols, 0, 0);
    MSFlCondizione_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlCondizione_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlCondizione_->setPointerRule({});
    CellInput{{},
              [this](int r, int c, Qt::MouseButton b) {
                  // A negative row stands for no cell and must not reach the session.
                  if (r >= 0) clickCell(r, c, b);
              },
              [this](int r, int c, Qt::MouseButtons b) {
                  // With both buttons held the left one decides, so the drag excludes. A move with
                  // no button held goes to hoverOver, which ends a drag.
                  if (b & (Qt::LeftButton | Qt::RightButton)) dragOver(r, c, b & Qt::LeftButton);
                  else hoverOver();
              },
              [this](QChar k) { typeKey(k); }}
        .installOn(MSFlCondizione_, this);
    // Frames close about their contents: the formulas, the controls and the progress fit the window's height.
    auto* formulas = new QVBoxLayout(Frame4);
    formulas->setContentsMargins(6, 4, 6, 4);
    formulas->addWidget(MSFlCondizione_);

    auto* Frame3 = new QGroupBox(this);
    auto* controls = new QVBoxLayout(Frame3);
    controls->setContentsMargins(6, 6, 6, 6);
    controls->setSpacing(4);
    auto* Framc = new QGroupBox(Frame3);
    CheckCol_ = new QCheckBox("Attivazione", Framc);
    auto* activation = new QVBoxLayout(Framc);
    activation->setContentsMargins(6, 2, 6, 2);
    activation->addWidget(CheckCol_);
    CombRec_ = new QComboBox(Frame3);
    CombRec_->setObjectName("CombRec");
    for (const auto& e : cc::PaddedLevelEntries()) CombRec_->addItem(QString::fromStdString(e));
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(Framc);
    boxes->addWidget(CombRec_);
    controls->addLayout(boxes);
    // Two buttons a row: the controls share the width under the formulas with the Top Picchetti.
    static const ButtonSpec kCommands[] = {{6, "Ricerca", "  Impostazione di ricerca "},
                                           {2, "Statistiche", " Statistiche sulle colonne vincenti "},
                                           {0, "Azzera", " Azzera condizione "},
                                           {3, " Annulla ", nullptr},
                                           {1, "OK", nullptr}};
    QHBoxLayout* row = AddButtonRows(Frame3, controls, kCommands, 2, buttons_);
    // The search button keeps its place while hidden, and the others theirs.
    KeepRoomWhenHidden(buttons_[6]);
    addHelp(kHelpTopic, row);
    FramSviluppo_ = new ProgressFrame(program_, core::ConditionForm::FormuleEscluse, Frame3);
    controls->addWidget(FramSviluppo_);
    left->addWidget(Frame4);
    // Under the formulas: the controls, and beside them the Top Picchetti, which take the height left.
    auto* lower = new QHBoxLayout;
    lower->addWidget(Frame3);
    left->addLayout(lower, 1);

    Frame2_ = new QGroupBox(this);
    Frame2_->setObjectName("Frame2");
    MSFToPicc_ = new Grid(Frame2_);
    MSFToPicc_->setObjectName("MSFToPicc");
    auto* topLayout = new QVBoxLayout(Frame2_);
    topLayout->addWidget(MSFToPicc_);
    auto* topButton = new QPushButton("Top Picchetti", Frame2_);
    topButton->setAutoDefault(false);
    topButton->setObjectName("Cancella8");
    topButton->setToolTip(" Calcola Top Picchetti  ");
    buttons_[8] = topButton;
    topLayout->addWidget(topButton);
    // The caption grows once the ranking is read: its room is there from the start, so the
    // window's own side never widens after it opened.
    Frame2_->setTitle(kRankingCaption);
    Frame2_->setMinimumWidth(Frame2_->minimumSizeHint().width());
    Frame2_->setTitle("Top Picchetti:");

    Frame1_ = new QGroupBox("Statistiche sulle colonne in archivio", this);
    Frame1_->setObjectName("Frame1");
    MSFlexGrid1_ = new Grid(Frame1_);
    MSFlexGrid1_->setObjectName("MSFlexGrid1");
    auto* statistics = new QVBoxLayout(Frame1_);
    statistics->addWidget(MSFlexGrid1_);
    // The frame hugs its grid, right beside the formulas: the room the window gains with the
    // statistics is the grid's columns and its scroll bar and hardly more. The frame's border stands
    // for the grid's own.
    const QMargins frameMargins = statistics->contentsMargins();
    statistics->setContentsMargins(0, frameMargins.top(), 0, frameMargins.bottom());
    MSFlexGrid1_->setFrameShape(QFrame::NoFrame);
    Frame1_->hide();

    lower->addWidget(Frame2_, 1);
    content_ = AddContentArea(outer, left);
    outer->setSpacing(0);
    outer->addWidget(Frame1_, 1);

    connect(CheckCol_, &QCheckBox::toggled, this, [this](bool on) {
        // painting_ is set while code brings the box in line with the session; without this test,
        // showing a stored state would count as an edit and start a calculation.
        if (painting_) return;
        session_->workingActivation = on ? 1 : 0;
        session_->pending = true;
        RecalculateIfPending();
        RefreshStatistics();
    });
    connect(CombRec_, &QComboBox::activated, this, [this](int index) {
        // activated is also emitted when the level already in force is picked again, which would
        // otherwise cost a needless recalculation.
        if (index < 0 || index == session_->workingLevel) return;
        session_->workingLevel = static_cast<uint8_t>(index);
        session_->pending = true;
        RecalculateIfPending();
        RefreshStatistics();
    });
    connect(buttons_[0], &QPushButton::clicked, this, [this] {
        session_->clearAll();
        {
            Grid::BulkUpdate hold(*MSFlCondizione_);
            for (int r = 0; r < fe::kRows; ++r)
                for (int c = 0; c < fe::kCols; ++c) paintCell(r, c);
        }
        painting_ = true;
        CombRec_->setCurrentIndex(0);
        painting_ = false;
        CheckCol_->setChecked(true);  // a change of the box runs its own handling
        MSFlCondizione_->setCurrent(0, 0);
        // toggled is emitted only when the box changes. If it was ticked already, the line above
        // ran no handler, and this mark is what starts the recalculation.
        session_->pending = true;
        RecalculateIfPending();
    });
    connect(buttons_[1], &QPushButton::clicked, this, [this] { finish(true); });
    connect(buttons_[3], &QPushButton::clicked, this, [this] { finish(false); });
    connect(buttons_[2], &QPushButton::clicked, this, [this] { toggleStatistics(); });
    connect(buttons_[6], &QPushButton::clicked, this, [this] {
        ShowSearchSettings(program_, this, openSearchSettings);
        // ComputeArchiveStatistics reuses archive_ as long as it holds values, so it is emptied to
        // have the figures worked out again under the settings just chosen.
        archive_.clear();
        ComputeArchiveStatistics();
    });
    connect(buttons_[8], &QPushButton::clicked, this, [this] {
        buttons_[8]->setEnabled(false);
        // The ranking window runs its own event loop, so a request to close this dialog can arrive
        // meanwhile; busy_ makes tryClose turn it down.
        busy_ = true;
        if (openTopPicchettiWindow_) {
            openTopPicchettiWindow_(this);
        } else {
            Top5Picchetti window(program_, this);
            window.exec();
        }
        // A state of 100 on return leaves the ranking as it is and is reset to 0; after any other
        // state the ranking is read again.
        if (program_.conditions.TopPicchettiState == 100) program_.conditions.TopPicchettiState = 0;
        else ShowTopFormulas();
        busy_ = false;
        buttons_[8]->setEnabled(true);
    });
    connect(MSFlexGrid1_, &Grid::cellClickedAt, this, [this](int r, int col) {
        if (r == 0) sortStatistics(col);
    });

    KeepPlace(this, program_, "FormuleEscluse");
    // Has to precede BuildFormulaGrid, which writes the formula texts into the statistics rows
    // created here.
    SetUpStatisticsGrid();
    BuildFormulaGrid();
    MSFlCondizione_->setCurrent(0, 0);
    buttons_[6]->hide();
    MSFlCondizione_->fitColumnsToRows(0, fe::kRows - 1);
    FitGridToCells(MSFlCondizione_);
    fitToContents(kLeastWidth, kLeastHeight);
    openAtLeastSize();
    // The formulas, their buttons and the Top Picchetti keep the width they open with for good,
    // whether the statistics show beside them or not and whenever the window's layout runs: the
    // panel only takes and gives back its own room.
    layout()->activate();
    layout()->setGeometry(contentsRect());
    // The larger of the two widths is frozen, so a first layout that came out too tight cannot
    // hold the controls below the room they need.
    content_->setFixedWidth(std::max(content_->width(), content_->minimumSizeHint().width()));
    // Filling the window may have ticked the box and left the session pending; that was no edit by
    // the user, so the mark is dropped.
    session_->pending = false;
    const bool served = FramSviluppo_->OpenForImmediateCalculation();
    busy_ = false;
    if (!served) return;  // forecast mode that cannot serve this system: no ranking, no statistics
    ShowTopFormulas();
    // The statistics open by themselves only when orthogonal mode is off and the system has at
    // least one column; otherwise the button opens them.
    if (program_.system.OrthogonalMode == 0 && program_.system.SystemColumnCount >= 1) toggleStatistics();
}

FormuleEscluse::~FormuleEscluse() = default;

// Replaces the built-in Top5Picchetti window with the caller's own function, which receives this
// dialog as its argument. An empty function brings the built-in window back.
void FormuleEscluse::setTopPicchettiWindow(std::function<void(QWidget*)> open) {
    openTopPicchettiWindow_ = std::move(open);
}

void FormuleEscluse::SetUpStatisticsGrid() {
    Grid& t = *MSFToPicc_;
    t.setShape(fe::kTopRows + 1, 3, 1, 0);
    const char* topHeads[3] = {"Posiz.", "Segno", "%Perc."};
    const int topWidths[3] = {500, 600, 720};
    for (int c = 0; c < 3; ++c) {
        t.setText(0, c, topHeads[c]);
        t.setColWidthTwips(c, topWidths[c]);
    }
    t.setColAlignment(1, Qt::AlignCenter);
    t.setColAlignment(2, Qt::AlignCenter);
    t.setRowHeightTwips(0, 270);
    for (int r = 1; r <= fe::kTopRows; ++r) {
        t.setRowHeightTwips(r, 240);
        t.setText(r, 0, QString::number(r));
    }
    // Room for the vertical scroll bar is counted in from the start, so that it does not cover the
    // percentages when it appears.
    int width = 4 + t.verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < 3; ++c) width += t.columnWidth(c);
    t.setFixedWidth(width);

    Grid& g = *MSFlexGrid1_;
    g.setShape(formulas_ + 1, 8, 1, 0);
    const char* heads[8] = {program_.settings.RecalcMode == 2 ? "Previsioni" : "Sistema", "Val.", "Formula", "Usciti", "Frequenza",
                            "Ritardo", "Rit.Max", "Ciclo"};
    const int widths[8] = {800, 450, 700, 750, 850, 650, 650, 450};
    for (int c = 0; c < 8; ++c) {
        g.setText(0, c, heads[c]);
        g.setColWidthTwips(c, widths[c]);
        if (c < 7) g.setColAlignment(c, Qt::AlignCenter);
    }
    for (int i = 1; i <= formulas_; ++i) {
        // The number in column 1 is the key that ties a row to its formula: after the user has
        // sorted by another column, sorting by it puts formula i back in row i.
        g.setText(i, 1, Count(i));
        g.setBackColour(i, 0, kCountBack);
    }
    g.fitColumnsToFixedRows();
}

void FormuleEscluse::BuildFormulaGrid() {
    Grid& g = *MSFlCondizione_;
    Grid::BulkUpdate hold(g);
    for (int c = 0; c < fe::kCols; ++c) {
        g.setColWidthTwips(c, 1050);
        g.setColAlignment(c, Qt::AlignCenter);
    }
    for (int r = 0; r < fe::kRows; ++r) {
        g.setRowHeightTwips(r, 250);
        for (int c = 0; c < fe::kCols; ++c) {
            // A cell without a formula gives no value here and stays blank, but it is painted like
            // the others.
            const auto f = session_->formulaAt(r, c);
            g.setText(r, c, f ? QString::fromStdString(fe::GridText(*f)) : QString());
            paintCell(r, c);
        }
    }
    for (int i = 1; i <= formulas_; ++i)
        if (const auto f = fe::FormulaAt(session_->matchCount(), i)) MSFlexGrid1_->setText(i, 2, QString::fromStdString(fe::StatisticsText(*f)));
    MSFlexGrid1_->fitColumnsToRows(1, formulas_);
    painting_ = true;
    CheckCol_->setChecked(session_->workingActivation == 1);
    // Only the entry shown is limited to 40; the session's own level is not changed by this.
    CombRec_->setCurrentIndex(std::clamp<int>(session_->workingLevel, 0, 40));
    painting_ = false;
    // A condition without formulas starts switched on, as a tick of the box would.
    if (session_->startsEmpty()) {
        if (CheckCol_->isChecked()) session_->workingActivation = 1;
        else CheckCol_->setChecked(true);
    }
}

void FormuleEscluse::paintCell(int row, int col) {
    const uint8_t m = session_->mark(row, col);
    MSFlCondizione_->setBackColour(row, col, m == fe::kNone ? 0 : cc::CellColour(m));
}

// A click that closes a drag must not toggle: dragOver has painted the cells already, and a toggle
// would change the last one again. Both ways end in one recalculation, so a drag over five cells
// costs a single run.
void FormuleEscluse::clickCell(int row, int col, Qt::MouseButton button) {
    MSFlCondizione_->setCurrent(row, col);
    if (action_ == fe::CellAction::Dragged) {
        action_ = fe::CellAction::Toggle;
    } else {
        action_ = fe::CellAction::Toggle;
        session_->toggle(row, col, action_, button == Qt::LeftButton ? 1 : 2);
        paintCell(row, col);
    }
    RecalculateIfPending();
}

// The left button paints exclusions and the right one clears them. Where paint reports no change,
// action_ stays as it was, so a press that moved without painting anything still counts as a
// click. No calculation starts here; it waits for the click or for hoverOver.
void FormuleEscluse::dragOver(int row, int col, bool leftButton) {
    MSFlCondizione_->setCurrent(row, col);
    if (session_->paint(row, col, leftButton ? fe::kExcluded : fe::kNone)) {
        action_ = fe::CellAction::Dragged;
        paintCell(row, col);
    }
}

// Catches a drag that ended without a click on a cell: the pending change is calculated now, and
// action_ goes back to Toggle so that the next click is not swallowed as the end of that drag.
void FormuleEscluse::hoverOver() {
    if (session_->pending) RecalculateIfPending();
    action_ = fe::CellAction::Toggle;
}

// A key that maps to Toggle marks nothing but still moves on. The selection goes one row down in
// the same column and stays put on the last row, so a column can be filled by typing.
void FormuleEscluse::typeKey(QChar key) {
    const int row = MSFlCondizione_->row(), col = MSFlCondizione_->col();
    if (row < 0 || col < 0) return;
    const fe::CellAction action = ActionOf(KeyOf(key));
    if (action != fe::CellAction::Toggle) {
        session_->toggle(row, col, action, 1);
        paintCell(row, col);
    }
    MSFlCondizione_->setCurrent(std::min(row + 1, fe::kRows - 1), col);
    RecalculateIfPending();
}

void FormuleEscluse::RecalculateIfPending() {
    // While the progress frame is hidden the pending mark is left standing, so the change is not
    // lost and a later call can still calculate it.
    if (!session_->pending || !FramSviluppo_->isVisibleTo(this)) return;
    systemCounts_.clear();
    // Cleared before the run and not after it, so that a change made while the calculation is
    // under way sets it anew and is not wiped.
    session_->pending = false;
    FramSviluppo_->Recalculate(
        [this] {
            session_->store();
            // Outside forecast mode the run expands the system's columns; tryClose passes this
            // flag to discardColumns when the changes are given up.
            if (program_.settings.RecalcMode != 2) session_->expandedHere = true;
        },
        [this] { session_->workingActivation = CheckCol_->isChecked() ? 1 : 0; });
    // Emptied a second time because counts may have been cached during the run, when the columns
    // were not final.
    systemCounts_.clear();
    if (!Frame1_->isHidden()) CountStatistics();
}

// With the panel open, a recalculation has already refreshed the system's counts, so only the
// archive figures are left to do. With it closed, CountStatistics still runs because it also
// writes the count label by the progress frame.
void FormuleEscluse::RefreshStatistics() {
    if (!Frame1_->isHidden()) ComputeArchiveStatistics();
    else CountStatistics();
}

void FormuleEscluse::toggleStatistics() {
    // Read before the call below, which changes the panel's visibility.
    const bool showing = Frame1_->isHidden();
    toggleStatisticsPanel(Frame1_, buttons_[6], {kLeastWidth, kLeastHeight}, {kWithStatistics, kLeastHeight}, [this] {
        ComputeArchiveStatistics();
        CountStatistics();
    });
    if (!showing) return;
    // Every column in sight beside the vertical scroll bar: where the headers need more in the font in
    // use than the design gives them, the window widens by as much. Dragged narrower, the grid scrolls.
    Grid& g = *MSFlexGrid1_;
    int columns = 2 * g.frameWidth() + g.verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < g.columnCount(); ++c) columns += g.columnWidth(c);
    // Set only for measuring: the frame's minimum hint then takes in every column, and the 0 that
    // follows lets the grid be dragged narrower again.
    g.setMinimumWidth(columns);
    const int frame = Frame1_->minimumSizeHint().width();
    g.setMinimumWidth(0);
    const QMargins margins = layout()->contentsMargins();
    // With margins of 9, contents of 700 and a frame of 560 this gives 9 + 700 + 0 + 560 + 9 =
    // 1278, the spacing being the 0 set in the constructor. The window is only ever widened to
    // this, up to its maximum width.
    const int wanted = margins.left() + content_->width() + layout()->spacing() + frame + margins.right();
    if (width() < wanted) resize(std::min(wanted, maximumWidth()), height());
}

// Does nothing while a calculation is in progress. Otherwise the archive is evaluated only if
// archive_ is empty, so opening the panel again just rewrites the cached figures.
void FormuleEscluse::ComputeArchiveStatistics() {
    if (program_.flags.CalculationInProgress != 0) return;
    if (archive_.empty()) {
        core::EvaluatorRegisters registers = core::ColumnContextFor(program_.system, program_.tables);
        auto figures = cc::ComputeArchiveFigures(program_, program_.tables.ArchiveContestCount, registers, fe::Measure(),
                                                 {formulas_ + 1, false, true});
        if (!figures) return;  // the archive columns stay as they were
        archive_ = std::move(figures->Values);
    }
    Grid& g = *MSFlexGrid1_;
    Grid::BulkUpdate hold(g);
    g.sortNumeric(1, true);  // rows back in formula order before writing by row
    // Index and row both start at 1, since row 0 is the header and value 0 has no row; the second
    // test guards against fewer figures than formulas.
    for (int i = 1; i <= formulas_ && static_cast<std::size_t>(i) < archive_.size(); ++i) {
        WriteValueFigures(g, i, 3, archive_[static_cast<std::size_t>(i)]);
    }
}

// Fills column 0 from one of three sources: zeros while a calculation runs, the forecast sample in
// mode 2, or else the system's columns. Only the last is cached; the forecast is counted afresh on
// each call.
void FormuleEscluse::CountStatistics() {
    Grid& g = *MSFlexGrid1_;
    auto show = [&](const std::vector<int32_t>& counts) {
        Grid::BulkUpdate hold(g);
        g.sortNumeric(1, true);
        // A formula beyond the end of the counts shows 0, so the empty list passed during a
        // calculation sets every row to 0.
        for (int i = 1; i <= formulas_; ++i) g.setText(i, 0, Count(static_cast<std::size_t>(i) < counts.size() ? counts[static_cast<std::size_t>(i)] : 0));
    };
    auto* label = FramSviluppo_->countLabel();
    if (program_.flags.CalculationInProgress != 0) {
        systemCounts_.clear();
        show({});
        return;
    }
    core::EvaluatorRegisters registers = core::ColumnContextFor(program_.system, program_.tables);
    if (program_.settings.RecalcMode == 2) {
        const int32_t wanted = program_.engine.ForecastColumnCount;
        label->setText("Previsioni" + Count(wanted));
        show(cc::CountForecastValues(program_.engine.ForecastSampleColumns, wanted, registers, fe::Measure(), formulas_ + 1));
        return;
    }
    const auto& sys = program_.system;
    label->setText("Sistema" + Count(sys.SystemColumnCount));
    // Counting goes through all of the system's columns, so the result is kept until
    // RecalculateIfPending empties it.
    if (systemCounts_.empty()) systemCounts_ = cc::CountSystemValues(sys.SystemColumns, sys.SystemColumnCount, registers, fe::Measure(), formulas_ + 1);
    show(systemCounts_);
}

void FormuleEscluse::sortStatistics(int column) {
    // The direction flips on each click, whichever column is clicked: from 3 it goes to 4 and
    // sorts descending, the next click brings it back to 3 and sorts ascending.
    sortOrder_ = sortOrder_ < 4 ? 4 : 3;
    MSFlexGrid1_->sortNumeric(std::max(column, 0), sortOrder_ == 3);
}

void FormuleEscluse::ShowTopFormulas() {
    Frame2_->setTitle(kRankingCaption);
    std::string problem;
    const auto top = fe::ReadTopFormulas(program_.ProgramFolder, &problem);
    ReportRefusedFile(this, problem);
    Grid& t = *MSFToPicc_;
    Grid::BulkUpdate hold(t);
    // Rows beyond the entries read are blanked, so a shorter ranking leaves nothing of the one
    // before: with 3 entries, rows 1 to 3 are filled and those from 4 on emptied.
    for (int i = 0; i < fe::kTopRows; ++i) {
        const bool has = static_cast<std::size_t>(i) < top.size();
        t.setText(i + 1, 1, has ? QString::fromStdString(top[static_cast<std::size_t>(i)].Formula) : QString());
        t.setText(i + 1, 2, has ? QString::fromStdString(top[static_cast<std::size_t>(i)].Share) : QString());
    }
}

// Returns true only when the dialog has really ended; each refusal leaves the session untouched,
// so the user can go on editing.
bool FormuleEscluse::tryClose() {
    if (busy_) {
        program_.conditions.TopPicchettiState = 1;
        return false;
    }
    if (refuseCloseDuringRun()) return false;
    if (keepChanges_) {
        // Checked only when the changes are to be kept: giving them up must stay possible even
        // with a mark that lacks its level.
        if (session_->missingLevel()) {
            CombRec_->setFocus();
            Avviso::Ask(this, Avviso::OkWarning,
                        {"Si e inserito un recupero (Casella Rossa),", "ma si e dimenticato di inserire un livello.", "Inserire un Livello,",
                         "o deselezionare la casella rossa."},
                        QString("Recupero Senza Livello:"));
            return false;
        }
        // The result of keep decides whether the conditions are marked as modified, so an OK for
        // which it returns false leaves that mark alone.
        if (session_->keep()) core::Multiuso::MarkConditionsModified(program_.engine, program_.system, program_.settings);
    } else {
        // The session goes back to its earlier state before the columns are dealt with, and the
        // flag tells discardColumns whether they were expanded from this window.
        session_->restore();
        discardColumns(session_->expandedHere);
    }
    program_.conditions.TopPicchettiState = 5;
    done(keepChanges_ ? QDialog::Accepted : QDialog::Rejected);
    return true;
}

}  // namespace ui
