/*
 * A dialog for marking ranked terzine, group by group, and for choosing two bounds of their total
 * sum, with statistics beside both. The marks live in a session object, the bounds in the
 * program's system data, and the grids are repainted from there. Edits set the session's `pending`
 * flag and go through `AfterEdit`, which recalculates if the progress frame is shown and then
 * refreshes the statistics. `showGroup` must have set the current group and shaped its grid before
 * cells are painted or marked, since those methods work on the current group. The statistics come
 * either from the archive or from counting the columns at hand. Closing keeps the session's
 * changes or restores what was there before.
 */
#include "ui/conditions/Futuro.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/program/Program.h"
#include "core/conditions/GenericEditor.h"
#include "core/engine/ArchiveStatistics.h"
#include "core/engine/Runner.h"
#include "ui/app/Avviso.h"
#include "ui/common/Grid.h"
#include "ui/common/Twips.h"
#include "ui/common/WrappedOption.h"
#include "ui/conditions/ProgressFrame.h"
#include "ui/conditions/StatisticsPanel.h"

namespace ui {
namespace cf = core::Futuro;
namespace cc = core::conditions;

namespace {
constexpr int kHelpTopic = 2110;
constexpr int kNarrow = 11370;
constexpr int kWide = 15440;
constexpr int kLeastHeight = 8475;
// A count of slots, one more than the largest rank, because slot 0 is counted too. The same size
// serves each group, and `distribution` then shows only as many rows as the group has.
constexpr int kGroupValues = 251;  // ranks 0..250 are counted
constexpr int kTotalValues = 327;  // totals 0..326
const char* const kGroupHeadings[7] = {"Val.", "Terzina", "Usciti", "Frequenza", "Ritardo", "Rit.Max", "Ciclo"};
const int kGroupWidths[7] = {600, 950, 950, 1130, 1100, 1200, 1100};
// The same figures as in the group grid but without "Terzina", so they start at column 1 here and
// at column 2 there. Writers of either grid have to pass the matching first column.
const char* const kTotalHeadings[6] = {"Val.", "Usciti", "Frequenza", "Ritardo", "Rit.Max", "Ciclo"};
const int kTotalWidths[6] = {420, 500, 840, 600, 600, 550};

// Puts a space where a minus sign would stand, so 7 gives " 7" and -3 gives "-3".
QString Blank(long long v) { return (v < 0 ? "" : " ") + QString::number(v); }

// Packs the colour with red in the lowest byte, the reverse of Qt's own `QRgb`: pure red gives 255
// and pure blue 255 << 16 = 16711680.
int Colour24(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }
}  // namespace

Futuro::Futuro(core::Program& program, QWidget* parent) : ConditionDialog(program, parent) {
    setWindowTitle("Futuro:");
    const int n = program_.system.MatchCount;
    // The size of the fourth group depends on the match count. It is taken here because the
    // session is built with it further down.
    lastSize_ = cf::ShapeOf(4, n).Size;

    auto* outer = new QHBoxLayout(this);
    // The editing side lives in a box of its own, so the total sums open beside it in room of their
    // own and the controls of the editing side never move.
    auto* left = new QVBoxLayout;
    content_ = AddContentArea(outer, left);
    outer->setStretchFactor(content_, 1);
    TabStripFut_ = new QTabBar(this);
    TabStripFut_->setObjectName("TabStripFut");
    const std::string last = cf::LastGroupCaption(n);
    for (int g = 1; g <= 3; ++g) TabStripFut_->addTab(QString::fromStdString(cf::TerzinaCaption(g)));
    // The last tab keeps its caption at every count; the frame tells which group it is.
    TabStripFut_->addTab("Da  10 -  ...");
    // Tabs count from 0 and groups from 1, so tab 0 carries 1 and tab 3 carries 4.
    for (int g = 0; g < 4; ++g) TabStripFut_->setTabData(g, g + 1);
    left->addWidget(TabStripFut_);

    auto* Frame3 = new QGroupBox(this);
    Frame3->setObjectName("Frame3");
    auto* f3 = new QHBoxLayout(Frame3);
    MSFuturo1_ = new Grid(Frame3);
    MSFuturo1_->setObjectName("MSFuturo1");
    f3->addWidget(MSFuturo1_, 1);
    // A press on the heading row gives the grid the focus but leaves the current cell where it
    // was. Marking happens on release, in `releaseOver`, so that a drag can be told from a click.
    CellInput{[this](int r, int c, Qt::MouseButton) {
                  if (r >= 1) MSFuturo1_->setCurrent(r, c);
                  MSFuturo1_->setFocus();
              },
              [this](int r, int c, Qt::MouseButton b) { releaseOver(r, c, b); },
              [this](int r, int c, Qt::MouseButtons b) { moveOver(r, c, b); }, {}, [this](int key) { releaseKey(key); }}
        .installOn(MSFuturo1_, this);
    // The pointer over a rank takes the keys with it, also with no button held.
    MSFuturo1_->setPointerRule({.takesFocus = true});

    auto* controls = new QVBoxLayout;
    Frame4_ = new QGroupBox(this);
    Frame4_->setObjectName("Frame4");
    auto* f4 = new QGridLayout(Frame4_);
    CheckT1_ = new QCheckBox("Attivazione", Frame4_);
    CheckT1_->setObjectName("CheckT1");
    CombLivello_ = new QComboBox(Frame4_);
    CombLivello_->setObjectName("CombLivello");
    for (const auto& item : cf::LevelItems()) CombLivello_->addItem(QString::fromStdString(item));
    f4->addWidget(CheckT1_, 0, 0, 1, 2);
    f4->addWidget(new QLabel("Livello:", Frame4_), 1, 0);
    f4->addWidget(CombLivello_, 1, 1);
    auto* groupButtons = new QHBoxLayout;
    AddButtons(this, groupButtons, {{4, "Seleziona Tutto", nullptr}, {3, "Cancella", " Cancella la terzina "}}, Cancella_);
    f4->addLayout(groupButtons, 2, 0, 1, 2);
    controls->addWidget(Frame4_);

    auto* Frame1 = new QGroupBox("Totale Somma:", this);
    Frame1->setObjectName("Frame1");
    auto* f1 = new QGridLayout(Frame1);
    FutT1_ = new QComboBox(Frame1);
    FutT1_->setObjectName("FutT1");
    FutT2_ = new QComboBox(Frame1);
    FutT2_->setObjectName("FutT2");
    // The items run from 0 without gaps, so an item's index is the total itself. The handlers and
    // the stored choices rely on that and pass indexes around as totals.
    for (int v = 0; v <= cf::kLargestTotal; ++v) {
        FutT1_->addItem(Blank(v));
        FutT2_->addItem(Blank(v));
    }
    // The filter catches the loss of focus, which is when `totalFocusLeft` brings the two bounds
    // into order.
    FutT1_->installEventFilter(this);
    FutT2_->installEventFilter(this);
    CheckT5_ = new QCheckBox("Attivazione", Frame1);
    CheckT5_->setObjectName("CheckT5");
    Command2_ = new QPushButton("Statistiche Somma  Totale  --->", Frame1);
    Command2_->setObjectName("Command2");
    Command2_->setAutoDefault(false);
    f1->addWidget(FutT1_, 0, 0);
    f1->addWidget(FutT2_, 0, 1);
    f1->addWidget(CheckT5_, 1, 0, 1, 2);
    f1->addWidget(Command2_, 2, 0, 1, 2);
    controls->addWidget(Frame1);

    CheckSoloTerNelPron_ = new QCheckBox("SoloTerzine nel pronostico", this);
    CheckSoloTerNelPron_->setObjectName("CheckSoloTerNelPron");
    // Set before any signal is connected. The lock itself is first applied by the `showGroup` call
    // near the end of the constructor.
    CheckSoloTerNelPron_->setChecked(true);
    controls->addWidget(CheckSoloTerNelPron_);

    auto* Frame2 = new QGroupBox("Statistiche:", this);
    Frame2->setObjectName("Frame2");
    auto* f2 = new QVBoxLayout(Frame2);
    OptionStat_[0] = new QRadioButton("Statistiche sull'archivio:", Frame2);
    // The column of controls beside the grid is narrow: the long option wraps within it.
    OptionStat_[1] = new WrappedOption("Distribuzione ò previsioni sul sistema in corso", Frame2);
    for (int i = 0; i < 2; ++i) {
        OptionStat_[static_cast<std::size_t>(i)]->setObjectName(QString("OptionStat%1").arg(i));
        f2->addWidget(OptionStat_[static_cast<std::size_t>(i)]);
    }
    OptionStat_[0]->setChecked(true);
    auto* searchRow = new QHBoxLayout;
    AddButtons(this, searchRow, {{6, "Ricerca", "  Impostazione di ricerca "}}, Cancella_);
    f2->addLayout(searchRow);
    controls->addWidget(Frame2);

    FramSviluppo_ = new ProgressFrame(program_, core::ConditionForm::Futuro, this);
    controls->addWidget(FramSviluppo_);
    controls->addStretch();
    auto* closeRow = new QHBoxLayout;
    AddButtons(this, closeRow, {{0, "Annulla", " Chiudi e annulla tutto "}, {1, "OK", nullptr}}, Cancella_);
    addHelp(kHelpTopic, closeRow);
    controls->addLayout(closeRow);
    f3->addLayout(controls);
    left->addWidget(Frame3, 1);

    Frame5_ = new QGroupBox(this);
    Frame5_->setObjectName("Frame5");
    auto* f5 = new QVBoxLayout(Frame5_);
    f5->addWidget(new QLabel("Statistiche Somma Totale:", Frame5_));
    // The sort buttons stand over their columns, as wide as the columns are and moving with them
    // when the grid scrolls sideways; the grid has both its scroll bars in the frame's room.
    sortRow_ = new QWidget(Frame5_);
    sortRow_->setObjectName("Frame5Sort");
    for (int k = 0; k < 6; ++k) {
        auto* b = new QPushButton("<>", sortRow_);
        b->setObjectName(QString("AggElim%1").arg(k));
        b->setAutoDefault(false);
        // The button's index is also the column that it sorts, and `placeSortButtons` uses the
        // same index to set it over that column.
        AggElim_[static_cast<std::size_t>(k)] = b;
        connect(b, &QPushButton::clicked, this, [this, k] { sortTotals(k); });
    }
    // The buttons are placed by hand and not by a layout, so the row has no height of its own to
    // offer and would collapse without this.
    sortRow_->setFixedHeight(AggElim_[0]->sizeHint().height());
    sortRow_->installEventFilter(this);
    f5->addWidget(sortRow_);
    MSFLStatistiche_ = new Grid(Frame5_);
    MSFLStatistiche_->setObjectName("MSFLStatistiche");
    f5->addWidget(MSFLStatistiche_, 1);
    // Widening a column and scrolling sideways both move the columns under the buttons, so each
    // has to place them anew.
    connect(MSFLStatistiche_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeSortButtons(); });
    connect(MSFLStatistiche_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeSortButtons(); });
    const QMargins margins = f5->contentsMargins();
    f5->setContentsMargins(margins.left() / 2, margins.top(), margins.right() / 2, margins.bottom());
    outer->addWidget(Frame5_);
    Frame5_->hide();

    // The total-sum grid, once.
    {
        Grid& g = *MSFLStatistiche_;
        // One heading row and one row for each total from 1, so row s starts out holding total s.
        // Total 0 can be chosen in the boxes but has no row here.
        g.setShape(cf::kLargestTotal + 1, 6, 1, 0);
        for (int c = 0; c < 6; ++c) {
            g.setText(0, c, kTotalHeadings[c]);
            g.setColWidthTwips(c, kTotalWidths[c]);
            if (c <= 4) g.setColAlignment(c, Qt::AlignCenter);
        }
        for (int r = 0; r <= cf::kLargestTotal; ++r) g.setRowHeightTwips(r, 230);
        for (int s = 1; s <= cf::kLargestTotal; ++s) g.setText(s, 0, QString::number(s));
    }

    // The session has to exist before the boxes are filled, because their activation state is read
    // from it.
    session_ = std::make_unique<cf::Session>(program_, lastSize_);
    std::string problem;
    // The ranks read here say which combination stands at each rank. Painting, locking and
    // counting all look them up, so they must be read before the first `showGroup`.
    ranks_ = cf::ReadTerzineFile(program_, &problem);
    ReportRefusedFile(this, problem);
    loading_ = true;
    // The stored choices are clamped because they are used as item indexes, and an index outside
    // the list would leave the box without a selection.
    FutT1_->setCurrentIndex(std::clamp(program_.system.FuturoChoice1, 0, cf::kLargestTotal));
    FutT2_->setCurrentIndex(std::clamp(program_.system.FuturoChoice2, 0, cf::kLargestTotal));
    CheckT5_->setChecked(session_->active(cf::kTotalKind));
    loading_ = false;

    // `currentChanged` is also sent when code moves the tab, unlike the `clicked` and `activated`
    // signals used below. The `loading_` check keeps `showGroup` from being entered again by its
    // own change of tab.
    connect(TabStripFut_, &QTabBar::currentChanged, this, [this](int index) {
        if (!loading_) showGroup(index + 1);
    });
    connect(CheckT1_, &QCheckBox::clicked, this, [this](bool on) {
        if (loading_) return;
        if (on != session_->active(cf::KindOf(CurrentGroup_))) session_->setActive(cf::KindOf(CurrentGroup_), on);
        session_->pending = true;
        AfterEdit();
    });
    connect(CheckT5_, &QCheckBox::clicked, this, [this](bool on) {
        if (loading_) return;
        session_->setActive(cf::kTotalKind, on);
        AfterEdit();
    });
    connect(CombLivello_, &QComboBox::activated, this, [this](int index) {
        if (loading_) return;
        session_->setLevel(CurrentGroup_, index);
        AfterEdit();
    });
    connect(FutT1_, &QComboBox::activated, this, [this](int index) { selectTotal(1, index); });
    connect(FutT2_, &QComboBox::activated, this, [this](int index) { selectTotal(2, index); });
    connect(CheckSoloTerNelPron_, &QCheckBox::clicked, this, [this] { lockOutsideForecast(); });
    // Writes the marks straight to the session and paints once at the end, where `setState` would
    // repaint row by row. That bypasses the lock check in `setState`, so the check is repeated
    // here.
    connect(Cancella_[4], &QPushButton::clicked, this, [this] {
        for (int r = 1; r <= session_->size(CurrentGroup_); ++r)
            if (!locked(CurrentGroup_, r)) session_->setCell(CurrentGroup_, r, 1);
        paintGroup();
        session_->pending = true;
        AfterEdit();
    });
    connect(Cancella_[3], &QPushButton::clicked, this, [this] {
        session_->clearGroup(CurrentGroup_);
        paintGroup();
        AfterEdit();
    });
    connect(Cancella_[0], &QPushButton::clicked, this, [this] { finish(false); });
    connect(Cancella_[1], &QPushButton::clicked, this, [this] { finish(true); });
    // The archive selection may have changed in that window, so the group is shown again, which
    // also recomputes its statistics.
    connect(Cancella_[6], &QPushButton::clicked, this, [this] {
        ShowSearchSettings(program_, this, openSearchSettings);
        showGroup(CurrentGroup_);
    });
    connect(Command2_, &QPushButton::clicked, this, [this] { toggleTotals(); });
    for (int i = 0; i < 2; ++i)
        connect(OptionStat_[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this] { chooseSource(); });

    // The group asked for (the result check names a kind), else the first.
    const int toEdit = program_.conditions.ConditionToEdit;
    // Kinds 112 to 114 stand for groups 2 to 4, so 113 gives 113 - 110 = 3. Any other value opens
    // group 1.
    const int group = toEdit >= 112 && toEdit <= 114 ? toEdit - 110 : 1;
    // The tab is moved silently and the group shown by a direct call. Group 1 is already the
    // current tab, so relying on the signal would show nothing in that case.
    loading_ = true;
    TabStripFut_->setCurrentIndex(group - 1);
    loading_ = false;
    CurrentGroup_ = group;
    showGroup(group);

    // Shows the count that already exists, with a suffix telling whether it is of forecast or of
    // system columns, before any edit has led to a new one.
    if (FramSviluppo_->OpenForImmediateCalculation() && program_.settings.ImmediateCalculation == 1) {
        const bool forecast = program_.settings.RecalcMode == 2;
        const long long count = forecast ? program_.engine.ForecastColumnCount : program_.system.SystemColumnCount;
        FramSviluppo_->countLabel()->setText(Blank(count) + (forecast ? "Previsioni" : "Sistema"));
    }
    // Whatever filling the window did is not an edit by the user, so no recalculation is left
    // waiting.
    session_->pending = false;
    // With the archive as source, `refreshStatistics` rewrites the group grid alone. The totals
    // are therefore filled here, while their frame is still hidden, and again when the archive is
    // chosen as the source.
    archiveTotalSumStatistics();
    MSFuturo1_->setCurrent(1, 1);
    setMinimumSize(Px(kNarrow), Px(kLeastHeight));
    setMaximumWidth(Px(kWide));
    fitToContents(kNarrow, kLeastHeight);
}

Futuro::~Futuro() = default;

// A group or rank outside the table counts as not locked, so callers need no range check before
// asking. The answer is current just for groups that `lockOutsideForecast` has gone through since
// the box was ticked.
bool Futuro::locked(int group, int rank) const {
    if (group < 1 || group > cf::kGroups || rank < 0 || rank > cf::kLargestRank) return false;
    return locked_[static_cast<std::size_t>(group)][static_cast<std::size_t>(rank)] == 1;
}

// Rebuilds the grid for the current group, whose number of rows differs from group to group. It
// writes headings and ranks only; combinations, marks and figures come from `paintGroup` and the
// statistics methods afterwards.
void Futuro::setupGroupGrid() {
    Grid& g = *MSFuturo1_;
    const int rows = session_->size(CurrentGroup_);
    g.setVisible(false);
    g.setShape(rows + 1, 7, 1, 0);
    for (int c = 0; c < 7; ++c) {
        g.setText(0, c, kGroupHeadings[c]);
        g.setColWidthTwips(c, kGroupWidths[c]);
        g.setColAlignment(c, Qt::AlignCenter);
    }
    // Replaces the heading that the loop has just written in column 1, so it must come after it.
    g.setText(0, 1, QString::fromStdString(cf::CombinationHeading(CurrentGroup_, program_.system.MatchCount)));
    // Every statistics column in sight, beside the vertical scroll bar.
    int width = 2 * g.frameWidth() + g.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int c = 0; c < 7; ++c) width += g.columnWidth(c);
    g.setMinimumWidth(width);
    g.setRowHeightTwips(0, 330);
    for (int r = 1; r <= rows; ++r) {
        g.setRowHeightTwips(r, 240);
        g.setText(r, 0, Blank(r));
    }
    g.setVisible(true);
}

// A locked rank gets a grey text, derived from the palette's button colour, and no mark colour.
// The text colour has to be set back to 0 on the other path, or a rank would stay grey after its
// lock is lifted.
void Futuro::paintRow(int rank) {
    Grid& g = *MSFuturo1_;
    const int state = session_->cell(CurrentGroup_, rank);
    if (locked(CurrentGroup_, rank)) {
        g.setBackColour(rank, 1, 0);
        g.setForeColour(rank, 1, Colour24(palette().color(QPalette::Button).darker(130)));
        return;
    }
    g.setForeColour(rank, 1, 0);
    g.setBackColour(rank, 1, state == 0 ? 0 : cc::CellColour(state));
}

void Futuro::paintGroup() {
    Grid& g = *MSFuturo1_;
    const auto& order = ranks_.Order[static_cast<std::size_t>(CurrentGroup_)];
    {
        Grid::BulkUpdate hold(g);
        for (int r = 1; r <= session_->size(CurrentGroup_); ++r) {
            // The order list is indexed by rank and may be shorter than the group, or empty if the
            // file gave nothing. Ranks beyond its end are shown with code 0.
            const int32_t code = static_cast<std::size_t>(r) < order.size() ? order[static_cast<std::size_t>(r)] : 0;
            g.setText(r, 1, QString::fromStdString(cf::SignLabel(code)));
            paintRow(r);
        }
    }
    loading_ = true;
    CombLivello_->setCurrentIndex(std::clamp(session_->level(CurrentGroup_), 0, 40));
    CheckT1_->setChecked(session_->active(cf::KindOf(CurrentGroup_)));
    loading_ = false;
}

// Makes a group current and redraws all that depends on it. The order matters: the current group
// first, since the other methods read it, then the grid's shape, then its contents, then the
// locks, which repaint the rows, and the statistics last.
void Futuro::showGroup(int group) {
    group = std::clamp(group, 1, cf::kGroups);
    CurrentGroup_ = group;
    const int n = program_.system.MatchCount;
    if (group <= 3) {
        Frame4_->setTitle(QString::fromStdString(cf::TerzinaCaption(group)));
    } else if (const std::string caption = cf::LastGroupCaption(n); !caption.empty()) {
        Frame4_->setTitle(QString::fromStdString(caption));
    }
    // The group may come from elsewhere than the tab, for instance from `tryClose` when a level is
    // missing, so the tab is brought along without sending it back through `showGroup`.
    if (TabStripFut_->currentIndex() != group - 1) {
        loading_ = true;
        TabStripFut_->setCurrentIndex(group - 1);
        loading_ = false;
    }
    setupGroupGrid();
    paintGroup();
    if (CheckSoloTerNelPron_->isChecked()) lockOutsideForecast();
    AfterEdit();
}

// Ticked, it works out the locks of the current group alone; other groups get theirs when
// `showGroup` reaches them. Unticked, it lifts the locks of all groups at once, since those not in
// view would otherwise keep old ones.
void Futuro::lockOutsideForecast() {
    const bool on = CheckSoloTerNelPron_->isChecked();
    if (!on) {
        for (auto& g : locked_) g.fill(0);
    } else {
        const auto& order = ranks_.Order[static_cast<std::size_t>(CurrentGroup_)];
        for (int r = 1; r <= session_->size(CurrentGroup_); ++r) {
            const int32_t code = static_cast<std::size_t>(r) < order.size() ? order[static_cast<std::size_t>(r)] : 0;
            const bool out = cf::OutsideForecast(program_.system.Forecast, CurrentGroup_, program_.system.MatchCount, code);
            locked_[static_cast<std::size_t>(CurrentGroup_)][static_cast<std::size_t>(r)] = out ? 1 : 0;
            // A locked rank can't be edited, so a mark left on it could no longer be removed by
            // hand. The mark is cleared from the session and does not come back when the lock is
            // lifted.
            if (out && session_->cell(CurrentGroup_, r) != 0) session_->setCell(CurrentGroup_, r, 0);
        }
    }
    Grid::BulkUpdate hold(*MSFuturo1_);
    for (int r = 1; r <= session_->size(CurrentGroup_); ++r) paintRow(r);
}

// The common gate for marks made by mouse and key: the heading row, ranks past the group's end and
// locked ranks are ignored. It neither sets `pending` nor refreshes anything, which is left to the
// caller.
void Futuro::setState(int rank, int state) {
    if (rank < 1 || rank > session_->size(CurrentGroup_) || locked(CurrentGroup_, rank)) return;
    session_->setCell(CurrentGroup_, rank, state);
    paintRow(rank);
}

void Futuro::releaseOver(int row, int col, Qt::MouseButton button) {
    // The release that ends a drag is swallowed. Without this the last cell painted would be
    // toggled back, for example from 1 to 0.
    if (dragPainted_) {
        dragPainted_ = false;
        return;
    }
    if (row < 1) return;
    MSFuturo1_->setFocus();
    MSFuturo1_->setCurrent(row, col);
    if (col != 1 || locked(CurrentGroup_, row)) return;
    const int state = session_->cell(CurrentGroup_, row);
    // A button sets its own mark or removes it if already there. Left turns 0 or 2 into 1 and 1
    // into 0; right turns 0 or 1 into 2 and 2 into 0.
    if (button == Qt::LeftButton) setState(row, state == 1 ? 0 : 1);
    else if (button == Qt::RightButton) setState(row, state == 2 ? 0 : 2);
    session_->pending = true;
    AfterEdit();
}

// Dragging sets a fixed state and does not toggle, so passing over a cell twice gives the same
// result as once. The left button paints 1. Another button clears to 0, unlike a right click,
// which marks 2.
void Futuro::moveOver(int row, int col, Qt::MouseButtons buttons) {
    if (row < 1) return;
    MSFuturo1_->setCurrent(row, col);
    if (col != 1 || buttons == Qt::NoButton) return;
    setState(row, buttons & Qt::LeftButton ? 1 : 0);
    // Tells `releaseOver` that the coming release belongs to a drag. Setting `pending` leaves the
    // recalculation to the next `AfterEdit` and avoids one for each cell crossed.
    dragPainted_ = true;
    session_->pending = true;
}

// Keys act on the combination column alone, on the cell that the pointer or the last click made
// current. `setState` drops keys typed on a locked rank.
void Futuro::releaseKey(int key) {
    const int row = MSFuturo1_->row();
    if (MSFuturo1_->col() != 1) return;
    switch (KeyOf(key)) {
        case TypedKey::Clear: setState(row, 0); break;
        case TypedKey::Accept: setState(row, 1); break;
        case TypedKey::Recovery: setState(row, 2); break;
        case TypedKey::Other: break;
    }
    session_->pending = true;
    AfterEdit();
}

// Stores the bound directly in the system data. The pair may be out of order for a while, because
// ordering it here would change the other box while the user is still choosing.
void Futuro::selectTotal(int which, int value) {
    if (loading_ || value < 0) return;
    (which == 1 ? program_.system.FuturoChoice1 : program_.system.FuturoChoice2) = value;
    session_->pending = true;
    AfterEdit();
}

// Keeps the first bound no larger than the second, and the box just left wins. With 50 and 30,
// leaving the first box makes both 50, and leaving the second makes both 30. A pair already in
// order returns early, so merely tabbing through starts no recalculation.
void Futuro::totalFocusLeft(int which) {
    auto& s = program_.system;
    if (which == 1 && FutT2_->currentIndex() < s.FuturoChoice1) {
        FutT2_->setCurrentIndex(s.FuturoChoice1);
        s.FuturoChoice2 = s.FuturoChoice1;
    } else if (which == 2 && s.FuturoChoice2 < FutT1_->currentIndex()) {
        FutT1_->setCurrentIndex(s.FuturoChoice2);
        s.FuturoChoice1 = s.FuturoChoice2;
    } else {
        return;
    }
    session_->pending = true;
    AfterEdit();
}

// Watches without consuming: each event still goes on to the base class, so the boxes and the sort
// row behave as usual.
bool Futuro::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sortRow_ && event->type() == QEvent::Resize) placeSortButtons();
    if (event->type() == QEvent::FocusOut && !loading_) {
        if (watched == FutT1_) totalFocusLeft(1);
        else if (watched == FutT2_) totalFocusLeft(2);
    }
    return ConditionDialog::eventFilter(watched, event);
}

// The closing step of an edit. With the progress frame hidden, `pending` stays set and the
// statistics are refreshed from the columns at hand. The flag is cleared before the run, so a call
// arriving during it does not start a second one for the same edit.
void Futuro::AfterEdit() {
    if (session_->pending && FramSviluppo_->isVisibleTo(this)) {
        session_->pending = false;
        runImmediateCalculation();
    }
    refreshStatistics();
}

void Futuro::runImmediateCalculation() {
    // The activation boxes and the choice of the distribution stay disabled until `Recalculate`
    // returns, so they can't be changed while a run is using or replacing the data.
    const auto enable = [this](bool on) {
        CheckT1_->setEnabled(on);
        CheckT5_->setEnabled(on);
        OptionStat_[1]->setEnabled(on);
    };
    enable(false);
    FramSviluppo_->Recalculate(
        [this] {
            session_->prepareRun();
            // A forecast run does not count as having remade the system columns. `tryClose` hands
            // this flag to `discardColumns` when the changes are dropped.
            if (program_.settings.RecalcMode != 2) session_->columnsRecalculated = true;
        },
        [this] { session_->endRun(); });
    enable(true);
}

void Futuro::refreshStatistics() {
    if (OptionStat_[0]->isChecked()) {
        archiveGroupStatistics();
        return;
    }
    distribution();
}

void Futuro::archiveGroupStatistics() {
    const int values = session_->size(CurrentGroup_);
    const auto figures = cf::ArchiveRankFigures(program_, CurrentGroup_, values, true);
    // Without figures the grid keeps what it shows.
    if (!figures) return;
    Grid::BulkUpdate hold(*MSFuturo1_);
    for (int r = 1; r <= values; ++r) WriteValueFigures(*MSFuturo1_, r, 2, figures->Values[static_cast<std::size_t>(r)]);
}

void Futuro::archiveTotalSumStatistics() {
    Frame5_->setTitle(core::Multiuso::CaptionArchiveStatistics());
    // The loop below writes the figures of total s into row s. If the rows were still sorted by
    // another column, the figures would land beside the wrong totals, so value order comes first.
    restoreValueOrder();
    const auto figures = cf::ArchiveRankFigures(program_, 0, cf::kLargestTotal, false);
    if (!figures) return;
    Grid::BulkUpdate hold(*MSFLStatistiche_);
    for (int s = 1; s <= cf::kLargestTotal; ++s) WriteValueFigures(*MSFLStatistiche_, s, 1, figures->Values[static_cast<std::size_t>(s)]);
}

// Counts how often each rank and each total occurs among the columns, forecast or system according
// to the recalculation mode, and writes both grids. The same `write` serves both, with first
// column 2 for the ranks and 1 for the totals.
void Futuro::distribution() {
    // Columns being made or thrown away are no distribution: the run's end refreshes it.
    if (program_.flags.CalculationInProgress == 1) return;
    const int n = program_.system.MatchCount;
    const bool forecast = program_.settings.RecalcMode == 2;
    auto registers = core::ColumnContextFor(program_.system, program_.tables);
    const auto count = [&](const cc::ColumnMeasure& measure, int values) {
        if (forecast)
            return cc::CountForecastValues(program_.engine.ForecastSampleColumns, program_.engine.ForecastColumnCount, registers, measure, values);
        return cc::CountSystemValues(program_.system.SystemColumns, program_.system.SystemColumnCount, registers, measure, values);
    };
    const long long columns = forecast ? program_.engine.ForecastColumnCount : program_.system.SystemColumnCount;
    const auto write = [&](Grid& g, int first, const std::vector<int32_t>& counts, int last) {
        Grid::BulkUpdate hold(g);
        for (int v = 1; v <= last; ++v) {
            // A value past the end of the counts is written as 0, so old figures can't remain in
            // its row.
            const int32_t c = static_cast<std::size_t>(v) < counts.size() ? counts[static_cast<std::size_t>(v)] : 0;
            g.setText(v, first, Blank(c));
            g.setText(v, first + 1, QString::fromStdString(cf::DistributionFrequency(columns, c)));
            // Delay, longest delay and cycle have no meaning for a distribution, so the last three
            // columns are emptied: 4 to 6 for the ranks, 3 to 5 for the totals. Colour and bold
            // are reset as well, since archive figures may have left them there.
            for (int k = first + 2; k <= first + 4; ++k) {
                g.setText(v, k, "");
                g.setForeColour(v, k, 0);
                g.setBold(v, k, false);
            }
        }
    };
    const int values = session_->size(CurrentGroup_);
    write(*MSFuturo1_, 2, count(cf::GroupRankMeasure(ranks_, CurrentGroup_, n), kGroupValues), values);
    Frame5_->setTitle(forecast ? core::Multiuso::CaptionForecastOnSystem() : core::Multiuso::CaptionSystemDistribution());
    // As with the archive figures, rows are addressed by total, so a sorted grid has to be put
    // back in value order before writing.
    restoreValueOrder();
    write(*MSFLStatistiche_, 1, count(cf::TotalSumMeasure(ranks_, n), kTotalValues), cf::kLargestTotal);
}

// Takes the rows as text in the order now shown, with grid row 1 at index 0. The grid is the only
// store of these figures, so sorting reads them from here and writes them back.
std::vector<cf::TotalRow> Futuro::totalRows() const {
    std::vector<cf::TotalRow> rows;
    for (int r = 1; r <= cf::kLargestTotal; ++r) {
        cf::TotalRow row;
        for (int c = 0; c < 6; ++c) row[static_cast<std::size_t>(c)] = MSFLStatistiche_->text(r, c).toStdString();
        rows.push_back(row);
    }
    return rows;
}

// Expects the same totals as the grid holds, in a new order, and must run while the grid still
// shows the old one. Looks are saved by total first: if total 12 moves from row 12 to row 1,
// `old[12]` is read from row 12 and applied to row 1.
void Futuro::writeTotalRows(const std::vector<cf::TotalRow>& rows) {
    Grid& g = *MSFLStatistiche_;
    Grid::BulkUpdate hold(g);
    // Colours and bold of "Ciclo" travel with their rows.
    std::vector<int> from;
    for (const auto& row : rows) from.push_back(static_cast<int>(cf::CellNumber(row[0])));
    std::vector<std::pair<int, bool>> old(cf::kLargestTotal + 1);
    for (int r = 1; r <= cf::kLargestTotal; ++r) {
        const int value = g.text(r, 0).toInt();
        if (value >= 1 && value <= cf::kLargestTotal) old[static_cast<std::size_t>(value)] = {g.foreColour(r, 5), g.bold(r, 5)};
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        for (int c = 0; c < 6; ++c) g.setText(r, c, QString::fromStdString(rows[i][static_cast<std::size_t>(c)]));
        const int value = from[i];
        const auto look = value >= 1 && value <= cf::kLargestTotal ? old[static_cast<std::size_t>(value)] : std::pair<int, bool>{0, false};
        g.setForeColour(r, 5, look.first);
        g.setBold(r, 5, look.second);
    }
}

// Compares column 0 as numbers, since as text "10" would come before "9". The remembered sort
// directions are cleared too, so the next click on a sort button starts afresh.
void Futuro::restoreValueOrder() {
    sortDirections_.fill(0);
    auto rows = totalRows();
    std::stable_sort(rows.begin(), rows.end(), [](const cf::TotalRow& a, const cf::TotalRow& b) { return cf::CellNumber(a[0]) < cf::CellNumber(b[0]); });
    writeTotalRows(rows);
}

// Works on whatever order is now shown. `sortDirections_` lives on between clicks, until
// `restoreValueOrder` clears it.
void Futuro::sortTotals(int column) {
    auto rows = totalRows();
    cf::SortTotalRows(rows, column, sortDirections_);
    writeTotalRows(rows);
}

void Futuro::chooseSource() {
    if (optionGuard_) {
        optionGuard_ = false;
        return;
    }
    const bool archive = OptionStat_[0]->isChecked();
    // The search settings concern the archive alone, so their button is hidden while the
    // distribution is shown.
    Cancella_[6]->setVisible(archive);
    optionGuard_ = true;
    if (archive) {
        archiveGroupStatistics();
        archiveTotalSumStatistics();
    } else {
        const auto& settings = program_.settings;
        if (settings.ImmediateCalculation == 1) {
            // The forecast columns are indexed from 1, so a size of 1 or less means there are
            // none, and testing it first keeps the access to element 1 within bounds. For the
            // system, a column count of 0 says the same.
            const bool nothing = settings.RecalcMode == 2 ? program_.engine.ForecastSampleColumns.size() <= 1 ||
                                                                program_.engine.ForecastSampleColumns[1][1] == 0
                                                          : program_.system.SystemColumnCount == 0;
            // With nothing to count, `pending` makes the following `AfterEdit` calculate first. If
            // columns exist they are simply counted.
            if (nothing) session_->pending = true;
            AfterEdit();
        } else if (settings.ShowPicchettoMode == 0) {
            // Here nothing is calculated on demand, so the user gets a notice and both grids keep
            // their present figures.
            const auto notice = core::Multiuso::ShowSystemNotExpandedNotice();
            QStringList lines;
            for (const auto& l : notice.Lines) lines << QString::fromStdString(l);
            Avviso::Ask(this, notice.Code, lines, QString::fromStdString(notice.Caption));
        } else {
            AfterEdit();
        }
    }
    optionGuard_ = false;
}

int Futuro::totalColumnsWidth() const {
    const Grid& g = *MSFLStatistiche_;
    // Takes the scroll bar's size hint and not its present width, so room is reserved for it even
    // before it has been laid out.
    int width = 2 * g.frameWidth() + g.verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < g.columnCount(); ++c) width += g.columnWidth(c);
    return width;
}

// Column positions are relative to the viewport and buttons to the sort row, hence the offset.
// With both at x 9 and a frame of 1, a column at 40 puts its button at 41; after scrolling by 30
// the column is at 10 and the button at 11. Columns scrolled off to the left give negative
// positions, and the row clips their buttons.
void Futuro::placeSortButtons() {
    const Grid& g = *MSFLStatistiche_;
    const int left = g.x() - sortRow_->x() + g.frameWidth();
    for (int c = 0; c < 6; ++c)
        AggElim_[static_cast<std::size_t>(c)]->setGeometry(left + g.columnViewportPosition(c), 0, g.columnWidth(c), sortRow_->height());
}

void Futuro::toggleTotals() {
    // Asks for the frame's own hidden state, which doesn't depend on whether the dialog itself is
    // on screen.
    if (!Frame5_->isHidden()) {
        Frame5_->hide();
        // Opening the sums fixed the width of the editing side. That hold and the old least width
        // must go before the window is measured again, or it could not return to its narrow width.
        HoldSize(content_, false);
        setMinimumWidth(0);
        setMaximumWidth(Px(kWide));
        fitToContents(kNarrow, kLeastHeight);
        setMaximumWidth(std::max(Px(kWide), minimumWidth()));
        resize(minimumWidth(), height());
        return;
    }
    // The editing side goes back to its width without the sums, however wide the window was dragged,
    // and the sums take the room the wide window adds: the window becomes its wide width, more only by
    // what the sums' headers need in the font in use.
    if (layout()) layout()->activate();
    // Read after the layout is brought up to date and before the sums are shown, so it is the
    // least width of the editing side alone. It is put back as the window's minimum at the end.
    const int least = minimumWidth();
    const QMargins margins = layout()->contentsMargins();
    // The window's least width less the margins, but no narrower than the contents need: with 800
    // and margins of 9 and 9 that is 782, or 790 if the contents ask for 790.
    content_->setFixedWidth(std::max(least - margins.left() - margins.right(), content_->minimumSizeHint().width()));
    QSizePolicy policy = Frame5_->sizePolicy();
    // While the window is measured, the sums must count with their full width. The policy is
    // switched to `Ignored` further down, once the wide width is known.
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    Frame5_->setSizePolicy(policy);
    MSFLStatistiche_->setMinimumWidth(totalColumnsWidth());
    Frame5_->show();
    // Lifts the limit for the measurement, because the sums' headers may need more than the usual
    // wide width. The real maximum is set once the result is known.
    setMaximumWidth(QWIDGETSIZE_MAX);
    fitToContents(kWide, kLeastHeight);
    const int wide = minimumWidth();
    // The least width stays the one without the sums: dragged narrower, they give up their room and
    // the grid scrolls sideways within it, while the editing side keeps its own.
    MSFLStatistiche_->setMinimumWidth(0);
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    Frame5_->setSizePolicy(policy);
    setMinimumWidth(least);
    setMaximumWidth(wide);
    resize(wide, height());
}

// Returns false if the window has to stay open, which is the case during a run or when the user
// goes back to set a missing level. Otherwise it settles the session first and ends the dialog
// after that.
bool Futuro::tryClose() {
    if (refuseCloseDuringRun()) return false;
    if (keepChanges_) {
        if (const auto group = session_->missingLevelGroup()) {
            // Yes leads to the group without a level, with the level box focused. With any other
            // answer the changes are kept as they are.
            if (AskMissingLevel(this) == Avviso::Yes) {
                showGroup(*group);
                CombLivello_->setFocus();
                return false;
            }
        }
        // The conditions are marked as modified only if `keep` reports true, so pressing OK does
        // not by itself mark them.
        if (session_->keep()) core::Multiuso::MarkConditionsModified(program_.engine, program_.system, program_.settings);
    } else {
        session_->restore();
        // After the session is restored, columns recalculated during editing no longer match the
        // conditions. The flag tells `discardColumns` whether such a run took place.
        discardColumns(session_->columnsRecalculated);
    }
    done(keepChanges_ ? QDialog::Accepted : QDialog::Rejected);
    return true;
}

}  // namespace ui
