/*
 * Edits a sheet of filter columns, in which each column holds a sign or a group of signs per
 * match, and for the current column two rows of accepted values with a level list for each value.
 * Buttons, keys and clicks change the session; the window then repaints the cells concerned and
 * ends in RefreshAfterChange, which recalculates if the session marks a calculation as pending and
 * then refreshes the statistics. Matches and filter columns count from 1 in the session and from 0
 * in the Qt model. suppressControlEvents_ must be set while controls are filled by code, or their
 * signals would pass for edits. Closing either validates and commits the session or restores the
 * state saved on opening.
 */
#include "ui/conditions/ColonneFiltro.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QResizeEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/forecast/ReducedInsert.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/conditions/ConditionKinds.h"
#include "core/conditions/GenericEditor.h"
#include "core/conditions/ExportPresets.h"
#include "core/conditions/ValueGrid.h"
#include "core/app/Files.h"
#include "core/app/PerTutti.h"
#include "core/engine/ArchiveStatistics.h"
#include "core/engine/Runner.h"
#include "ui/app/Avviso.h"
#include "ui/app/StandardBox.h"
#include "ui/app/GestioneSalva.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/KeepRoom.h"
#include "ui/common/Overlay.h"
#include "ui/common/RowsInLine.h"
#include "ui/common/RunReporter.h"
#include "ui/common/Twips.h"
#include "ui/conditions/ColonneFiltroUguali.h"
#include "ui/conditions/FilterImportDialog.h"
#include "ui/conditions/FilterRangeDialog.h"
#include "ui/conditions/Formula13.h"
#include "ui/conditions/GestioneColFiltro.h"
#include "ui/conditions/ProgressFrame.h"
#include "ui/conditions/StatisticsPanel.h"
#include "ui/forecast/ColonneFil2.h"
#include "ui/forecast/InsePiccVrelcampionato.h"

namespace ui {
namespace cc = core::conditions;
namespace cf = core::ColonneFiltro;

namespace {
constexpr int kHelpTopic = 2100;
// The red component stands in the low byte, so 0x0000FF is red here and not blue.
constexpr int kLightRed = 0x0000FF;    // palette 12
constexpr int kValueCount = 15;        // statistics rows 0..14
// Twips: the window's height, and a width below the least one is set to the snap width.
constexpr int kHeight = 9645, kLeastWidth = 11850, kSnapWidth = 12400;
// The filter columns' width for a window's width: the contest frame's (the window's less 420) less
// the 3520 twips of the teams and the forecast.
int GridTwips(int windowTwips) { return windowTwips - 420 - 3520; }

QString Num(long long n) { return QString::fromStdString(core::text::Str(n)); }

// Extra row height by match count, so that few matches fill the same height as many.
int ExtraHeight(int n) {
    // Twips added to the basic 340 of a row: with 4 matches 4 x (340 + 910) = 5000, with 10
    // matches 10 x (340 + 150) = 4900, with 14 matches 14 x 340 = 4760. Fewer than 4 matches get
    // no extra height, and the clamp keeps other counts inside the table.
    static const int kExtra[15] = {0, 0, 0, 0, 910, 660, 490, 360, 270, 200, 150, 100, 60, 30, 0};
    return kExtra[std::clamp(n, 0, 14)];
}

}  // namespace

// ---- the sign grid's model --------------------------------------------------------------------

FilterSignModel::FilterSignModel(const core::FilterImports::FilterTarget& session, QObject* parent) : QAbstractTableModel(parent), session_(session) {}

int FilterSignModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : session_.matchCount(); }
// The model offers the whole capacity from the start, filled or not. Writing, inserting or
// deleting filter columns therefore never changes the model's shape, and announcing changed cells
// is enough.
int FilterSignModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : session_.capacity(); }

QVariant FilterSignModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) {
        // The cell text is passed with its length, as it is a character range and not necessarily
        // a terminated string.
        const auto text = cf::CellText(session_.cellAt(index.column() + 1, index.row() + 1));
        return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
    }
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}

// The current filter column has a red header; columns that were current earlier have a black one
// with white numbers. The red test comes first, so a column visited again shows red although it is
// still in left_.
QVariant FilterSignModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) return QString::number(section + 1);
    const int column = section + 1;
    if (role == Qt::BackgroundRole && column == highlighted_) return FromColour24(kLightRed);
    if (column != highlighted_ && left_.contains(column)) {
        if (role == Qt::BackgroundRole) return FromColour24(Grid::kBlack);
        if (role == Qt::ForegroundRole) return QColor(Qt::white);  // the number stays readable
    }
    return {};
}

// Moving from column 3 to column 5 puts 3 into left_ and repaints the header sections 2 and 4. A
// column number of 0 or less means none, and its header is not announced.
void FilterSignModel::setHighlighted(int column) {
    const int before = highlighted_;
    if (before > 0 && before != column) left_.insert(before);
    highlighted_ = column;
    if (before > 0) emit headerDataChanged(Qt::Horizontal, before - 1, before - 1);
    if (column > 0) emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
}

// Takes an inclusive range of 1-based filter columns and repaints all their matches. Both ends are
// clamped, and the last is never below the first, so callers may pass a range up to the maximum
// without checking it.
void FilterSignModel::cellsChanged(int firstColumn, int lastColumn) {
    firstColumn = std::clamp(firstColumn, 1, session_.capacity());
    lastColumn = std::clamp(lastColumn, firstColumn, session_.capacity());
    emit dataChanged(index(0, firstColumn - 1), index(session_.matchCount() - 1, lastColumn - 1));
}

// ---- the window -------------------------------------------------------------------------------

ColonneFiltro::ColonneFiltro(core::Program& program, QWidget* parent) : FilterColumnEditor(program, parent) {
    setObjectName("ColonneFiltro");
    setWindowTitle("Colonne filtro:");
    // The session comes first: the match count, the sign strip and the grid's model below all
    // depend on it.
    session_ = std::make_unique<cf::Session>(program_);
    const int n = session_->matchCount();
    // The contest frame is the window's width less 420 twips across; the rows below share its margins.
    auto* left = new QVBoxLayout(this);
    // The right margin is a difference of two rounded values, so that both margins together make
    // exactly Px(420), the amount the contest frame is narrower than the window.
    left->setContentsMargins(Px(210), Px(120), Px(420) - Px(210), Px(120));
    const ForecastFrame contest = buildContestFrame("Frame2");
    Frame2_ = contest.frame;
    Frame3_ = BuildSignStrip(contest.frame, "Frame3", n, 330, [this](int k) { ComCF_Click(k); }, ComCF_);
    model_ = new FilterSignModel(*session_, this);
    MSFleColFiltro_ = BuildSignGridView(contest.frame, model_, "MSFleColFiltro", 430, 340 + ExtraHeight(n));
    // Filter columns 1..999 are narrower (390 twips) than those from 1000 on (430); each width grows
    // only as far as the windows' face needs for "1x2" and the numbers in its header.
    const int narrow = SignColumnWidth(MSFleColFiltro_, 390, "999");
    // Sections 0 to 998 are filter columns 1 to 999. The later ones keep the default width that
    // BuildSignGridView measured for the highest column number.
    for (int c = 0; c < 999 && c < model_->columnCount(); ++c) MSFleColFiltro_->horizontalHeader()->resizeSection(c, narrow);
    MSFleColFiltro_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // Both objects need the filter: key presses arrive at the view, mouse events at its viewport.
    // eventFilter tells them apart.
    MSFleColFiltro_->installEventFilter(this);
    MSFleColFiltro_->viewport()->installEventFilter(this);
    // The filter columns are the contest frame's width less 3520 twips (resizeEvent); the sign strip
    // stands over them where the slider puts it (placePanels), in no layout.
    MSFleColFiltro_->setSizePolicy(QSizePolicy::Expanding, MSFleColFiltro_->sizePolicy().verticalPolicy());
    contest.row->addWidget(MSFleColFiltro_, 1);
    contest.row->addStretch(0);
    // The frame's right margin is whatever the filter columns' width leaves over.
    const QMargins margins = contest.row->contentsMargins();
    contest.row->setContentsMargins(margins.left(), margins.top(), 0, margins.bottom());
    KeepRowsInLine({MSFlSquadrea_, MSFlPicchetto_, MSFleColFiltro_});
    Frame3_->adjustSize();
    left->addWidget(contest.frame);
    Slider1_ = BuildStripSlider(this, Frame3_, [this] { placePanels(); });
    // The activation and the progress share the slider's row: on a row of their own below the
    // levels the window would be taller than its height.
    auto* controls = new QHBoxLayout;
    controls->addWidget(Slider1_, 1);
    left->addLayout(controls);

    addValueGrid(left);
    LayOutAcceptanceGrid(*MSFlCondizione_, n);
    left->addLayout(AddLevelLists(this, *MSFlCondizione_, n, CombLiv1_, CombLiv2_, [this](int k, int v, int index) { chooseLevel(k, v, index); }));
    CheckCol_ = new QCheckBox("Attivazione", this);
    CheckCol_->setObjectName("CheckCol");
    controls->addWidget(CheckCol_);
    FramSviluppo_ = new ProgressFrame(program_, core::ConditionForm::ColonneFiltro, this);
    controls->addWidget(FramSviluppo_);
    Frame4_ = new QGroupBox("Creazione Sistema:", this);
    Frame4_->setObjectName("Frame4");
    // The counts in two lines, the button beside them.
    auto* creation = new QGridLayout(Frame4_);
    // The labels fill the grid downwards: 0 and 1 stand in the left column, 2 and 3 to their
    // right, so each count is beside its caption.
    for (std::size_t i = 0; i < CreationLabels_.size(); ++i) {
        static const char* const kNames[] = {"Label1_0", "Label1_1", "Label2", "Label3"};
        CreationLabels_[i] = new QLabel(i == 0 ? "Colonna N°" : i == 1 ? "Numero colonne sistema:" : "", Frame4_);
        CreationLabels_[i]->setObjectName(kNames[i]);
        creation->addWidget(CreationLabels_[i], static_cast<int>(i % 2), static_cast<int>(i / 2));
    }
    // Both buttons occupy the same cell across the two rows. BuildSystem shows one at a time: the
    // first while the build runs, the second when its result can be read.
    for (std::size_t i = 0; i < Command1_.size(); ++i) {
        Command1_[i] = new QPushButton(i == 0 ? "Annulla Creazione Sistema" : "Chiudi", Frame4_);
        Command1_[i]->setObjectName(QString("Command1_%1").arg(i));
        // Without this a push button in a dialog may take the Enter key as a click.
        Command1_[i]->setAutoDefault(false);
        creation->addWidget(Command1_[i], 0, 2, 2, 1, Qt::AlignVCenter);
    }
    // Room for a long count is reserved in advance, so that the button does not shift as the
    // number grows during a build.
    creation->setColumnMinimumWidth(1, Frame4_->fontMetrics().horizontalAdvance(" 00000000000"));
    creation->setColumnStretch(3, 1);
    // Only sets a flag. The reporter in BuildSystem reads it during the build, which then ends by
    // itself and unlocks the window.
    connect(Command1_[0], &QPushButton::clicked, this, [this] { CreationCancelled = 1; });
    connect(Command1_[1], &QPushButton::clicked, this, [this] { showCreation(false); });
    namespace fc = FilterCommand;
    // The number in each entry is the button's index in Cancella_ and the case it reaches in
    // Cancella_Click: "Matrice" with 7 runs SaveAs(".cac"). Changing a number here means changing
    // the switch too. The 21 entries at seven a row make the three rows.
    static const ButtonSpec kButtons[] = {{19, "><", "  Inserisri Colonna  "},
                fc::Delete,
                {8, "Base", nullptr}, {9, "Var.", nullptr}, {10, "Sor.", nullptr},
                fc::Archive, fc::Search, fc::System, fc::Import,
                {7, "Matrice", "  Salva le colonne del quadro come matrice  "},
                {5, "Ridotto", "  Salva le colonne del quadro come Ridotto personale:  "},
                {18, "Colonnare", "  Salva le colonne del quadro come sistema colonnare  "},
                fc::Vrelcampionato,
                fc::Points,
                fc::DeleteRange,
                {14, "Segni", "  Sostituzione dei Segni  "},
                {16, "5  5", "  Somma punti Uguali  "},
                fc::SuperVrel,
                {20, "Formula 13", " Colonne filtro da una formula "},
                fc::Cancel, fc::Ok};
    // Three rows of commands, so that the window keeps within the screen beside its statistics.
    commands_ = new QWidget(this);
    commands_->setObjectName("commands");
    auto* rows = new QVBoxLayout(commands_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical));
    QHBoxLayout* row = AddButtonRows(this, rows, kButtons, 7, Cancella_);
    addHelp(kHelpTopic, row);
    // While a system is built, and until its count is read, the frame "Creazione Sistema:" takes the
    // commands' place (the build locks them): it covers none of the contest, and nothing moves for it.
    left->addWidget(OnePlace(this, {commands_, Frame4_}));
    Frame4_->hide();

    // The statistics stand over the right of the filter columns when asked for (placePanels): in
    // no layout, they take no room while hidden and move nothing when shown.
    const ColumnStatisticsFrame stats = buildStatisticsFrame("Statistica sulla colonna inserita:", "Frame1");
    stats.column->addStretch(1);
    // In the contest frame, over the filter columns and under the sign strip the player placed.
    Frame1_->setParent(Frame2_);
    Frame1_->hide();
    StandUnder(Frame1_, Frame3_);

    // Numbers without a button are null and skipped. The lambda copies i, so each button keeps its
    // own number.
    for (int i = 0; i <= 20; ++i)
        if (Cancella_[static_cast<std::size_t>(i)])
            connect(Cancella_[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { Cancella_Click(i); });

    // Every change of the current sign cell, by mouse, keyboard or code, comes through here, so
    // the red header and the value rows follow it. A calculation still pending, for instance after
    // values were painted by dragging, is run now.
    connect(MSFleColFiltro_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now, const QModelIndex&) {
        if (!now.isValid()) return;
        model_->setHighlighted(now.column() + 1);
        ShowColumnSettings();
        if (session_->recalculationPending) RefreshAfterChange();
    });
    // Column 0 of the value grid holds the captions, so value v stands in grid column v + 1 and
    // the handlers subtract one. A click on the captions arrives as value -1, which clickValue and
    // dragValue handle.
    CellInput{{},
              [this](int r, int c, Qt::MouseButton) {
                  if (r >= 0 && c >= 0) clickValue(r, c - 1);
              },
              [this](int r, int c, Qt::MouseButtons b) { dragValue(r, c - 1, b); }, [this](QChar k) { typeValueKey(k); }}
        .installOn(MSFlCondizione_, this);
    // The grid's own moves (a click, the arrow keys) follow the row rule as the window's do.
    connect(MSFlCondizione_, &Grid::currentMoved, this, [this](int row, int, int, int) { rowChanged(row); });
    // The pointer moving without a button reaches the grid too: the cell under it becomes current.
    MSFlCondizione_->setPointerRule({});
    connect(CheckCol_, &QCheckBox::toggled, this, [this](bool on) {
        if (suppressControlEvents_) return;
        // The session is told first, since the recalculation that may follow restores the
        // condition's state from this same box when it ends.
        session_->SetActive(on);
        RefreshAfterChange();
    });

    // In this combination of modes the system statistics are not offered. RefreshAfterChange
    // applies the same test when it enables the button again after a run, so the two must stay
    // alike.
    if (program_.settings.RecalcMode == 2 && program_.system.ExpansionMode > 1) Cancella_[3]->setEnabled(false);
    KeepPlace(this, program_, "ColonneFiltro");
    SetUpGrids();
    std::string error;
    // The opening state is kept in memory for "Annulla"; the copy on disk is for whoever reads it.
    (void)session_->SaveEditorState(&error);
    ShowFilterColumns();
    PrepareStatisticsGrid();
    // Comes after the opening state was saved, so that "Annulla" goes back to the state before it,
    // and before the box is set, so that the box shows what the condition is now.
    session_->ActivateWhenEmpty();
    // Setting the box by code would otherwise run the toggled handler, which changes the session
    // and asks for a refresh as if the user had clicked.
    suppressControlEvents_ = true;
    CheckCol_->setChecked(program_.system.ConditionActive[cf::kCondition] == 1);
    suppressControlEvents_ = false;
    ScrollToCurrentColumn();
    Cancella_[15]->hide();
    // Nothing has been edited yet. A flag left set here would start a calculation at the first
    // move to another cell.
    session_->recalculationPending = false;
    // The progress frame's call stands on the left of the && so that it runs whatever the setting
    // is; with the operands swapped it would be skipped when immediate calculation is off.
    if (FramSviluppo_->OpenForImmediateCalculation() && program_.settings.ImmediateCalculation == 1)
        Frame1_->setTitle(program_.settings.RecalcMode == 2 ? core::Multiuso::CaptionForecastOnSystem() : core::Multiuso::CaptionSystemDistribution());
    // Both statistics methods return at once while this flag is not 0.
    program_.flags.CalculationInProgress = 0;
    // The strip goes back to where the slider was when the setting was last stored.
    SetStripPosition(*Slider1_, *Frame3_, program_.settings.FilterGridSlider);
    // The height is always the same (more only where the contents need it); the width is free above a floor.
    layout()->activate();
    // The layout is activated just before, so that the least sizes are measured with all the
    // contents in place.
    holdHeightAndLeastWidth(kHeight, kLeastWidth);
    // Opens at the snap width, or wider where the contents need more.
    resize(std::max(Px(kSnapWidth), minimumWidth()), height());
    placePanels();
}

// The panels over the contest frame. The statistics frame's Left is the contest frame's width less
// 2950 twips; it reaches the contest frame's right edge and runs down to the filter columns' bar, over
// the filter columns it describes. Where its table needs more room across in the font in use, it
// starts further left.
void ColonneFiltro::placePanels() {
    PlaceSignStrip(*Frame3_, *MSFleColFiltro_, Slider1_ ? Slider1_->value() : 0);
    // The Left is the window's: the contest frame's own Left less.
    const int right = Frame2_->width();
    // The wanted Left is counted from the window, while the frame's children are placed from the
    // frame, hence the added x. With a contest frame 800 pixels wide at x 14 and Px(2950) equal to
    // 197, the statistics start at 800 - 211 = 589, or further left if their table needs more than
    // 211.
    const int left = right - std::max(Frame1_->minimumSizeHint().width(), Frame2_->x() + Px(2950));
    PlaceStatisticsUnderStrip(*Frame1_, *MSFleColFiltro_, *Frame3_, left, right);
}

// Narrower than the least width the window is set back to the wider one (resizeEvent); a drag stops
// at the least width, or at what the contents need where that is more.
bool ColonneFiltro::event(QEvent* event) {
    const bool handled = FilterColumnEditor::event(event);
    // A layout request can mean that the contents now need more room, for example after a font
    // change, so the least sizes and the panels that stand in no layout are worked out again.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
        holdHeightAndLeastWidth(kHeight, kLeastWidth);
        placePanels();
    }
    return handled;
}

void ColonneFiltro::resizeEvent(QResizeEvent* event) {
    FilterColumnEditor::resizeEvent(event);
    // This resize leads to a nested resizeEvent. It stops there, because the snap width is larger
    // than the least width and the test is then false.
    if (width() < Px(kLeastWidth)) resize(std::max(Px(kSnapWidth), minimumWidth()), height());
    // A pixel counts as 15 twips. A window 820 pixels wide has 12300 twips, of which 12300 - 420 -
    // 3520 = 8360 are left for the filter columns.
    MSFleColFiltro_->setMaximumWidth(Px(GridTwips(width() * 15)));
    // The grid may sit in a holder widget of its own inside the contest frame. The holder's layout
    // is settled first and the frame's after it, so that placePanels reads final positions.
    if (QWidget* holder = MSFleColFiltro_->parentWidget(); holder != Frame2_ && holder->layout()) holder->layout()->activate();
    Frame2_->layout()->activate();
    placePanels();
}

// The sign grid's model reads the session, which goes before the dialog hides its children: a
// window destroyed while shown hides them first, while both are whole.
ColonneFiltro::~ColonneFiltro() { hide(); }

// Without a current cell the index gives column -1, which becomes 0 and is raised to 1, so callers
// get a usable filter column even then.
int ColonneFiltro::currentColumn() const { return std::clamp(MSFleColFiltro_->currentIndex().column() + 1, 1, cf::kMaxColumns); }
int ColonneFiltro::currentMatch() const { return std::clamp(MSFleColFiltro_->currentIndex().row() + 1, 1, session_->matchCount()); }

// Takes 1-based numbers and clamps them to the sheet. Selecting the cell that is already current
// sends no currentChanged, so a caller that changed the current column's data must refresh its
// settings itself, as afterEdit does.
void SelectSignCell(QTableView& view, const core::FilterImports::FilterTarget& target, int match, int column) {
    view.setCurrentIndex(view.model()->index(std::clamp(match, 1, target.matchCount()) - 1, std::clamp(column, 1, target.capacity()) - 1));
}

// The buttons are numbered from 1, three to a match in the order 1, X, 2. Button 5 gives match (5
// + 2) / 3 = 2 and remainder 2, the draw; button 6 gives match 2 and remainder 0, the "2". Numbers
// past the last match give nothing, as the strip can hold more buttons than the contest has
// matches.
std::optional<SignButton> SignOfButton(int k, int matchCount) {
    if (k < 1 || k > 3 * matchCount) return std::nullopt;
    static const core::SignBits kSign[3] = {core::SignBits::Two, core::SignBits::One, core::SignBits::Draw};
    return SignButton{(k + 2) / 3, kSign[k % 3]};
}

// Returns the character of a key press meant for the sign cells, or nothing, in which case the
// event should go on to the grid. Arrow keys carry no text and so still move the cursor.
std::optional<QChar> SignGridKey(QEvent* event, const std::function<bool(QChar)>& accepts) {
    if (event->type() != QEvent::KeyPress) return std::nullopt;
    auto* key = static_cast<QKeyEvent*>(event);
    // Backspace is answered before the caller's test, since a test for printable characters would
    // refuse it.
    if (key->key() == Qt::Key_Backspace) return QChar('\b');
    if (!key->text().isEmpty() && accepts(key->text()[0])) return key->text()[0];
    return std::nullopt;
}

// The width is the largest of three: the nominal one, the one for "1x2" in a cell and the one for
// the widest number in the header. If 390 twips make 26 pixels but "1x2" measures 21, with margins
// of 3 on each side and a grid line, the column gets 21 + 6 + 1 = 28.
int SignColumnWidth(const QTableView* view, int columnTwips, const QString& widestNumber) {
    // A cell's text stands inside the item margins and left of the grid line, a header's number
    // inside the header margins; the texts are measured unrounded, so that neither comes out cut.
    const QHeaderView* header = view->horizontalHeader();
    const auto whole = [](const QFont& font, const QString& text) { return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text))); };
    // Qt insets an item's text by the focus frame's margin and one more pixel on each side.
    const int itemMargin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int signs = whole(view->font(), "1x2") + 2 * itemMargin + (view->showGrid() ? 1 : 0);
    const int number = whole(header->font(), widestNumber) + 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    return std::max({Px(columnTwips), signs, number});
}

QTableView* BuildSignGridView(QWidget* parent, QAbstractItemModel* model, const char* name, int columnTwips, int rowTwips) {
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    // The cells have no editor: characters are taken by the window's event filter and written
    // through the session.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTabKeyNavigation(false);  // Tab goes on to the next control, as from every grid
    view->verticalHeader()->hide();
    // Fixed sizes keep the view from measuring thousands of columns.
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Wide enough for "1x2" in the grid's own font and for the last column's number in the header.
    view->horizontalHeader()->setDefaultSectionSize(SignColumnWidth(view, columnTwips, QString::number(model->columnCount())));
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(Px(rowTwips));
    view->setMinimumWidth(Px(5000));
    return view;
}

void FillTeamsAndForecast(core::Program& program, Grid& teams, Grid& fc, int matchCount, int rowTwips) {
    const int n = matchCount;
    teams.setShape(n, 3, 0, 0);
    fc.setShape(n, 1, 0, 0);
    // A forecast code is a position in this list and not a combination of sign bits: 3 is the
    // single "2" and 4 is "1x". Codes 0 and 7 both show all three signs, and a code outside the
    // list leaves the cell unwritten.
    static const char* kCodes[8] = {"1x2", "1  ", "x  ", "2  ", "1x ", "12 ", "x2 ", "1x2"};
    int next = 0;
    // Lists the numbers of the formula rows in use, packed from the top and whatever the match
    // beside them: if only rows 2 and 11 are above 0, the first two lines show " 2" and "11". It
    // stops when the matches run out.
    for (int j = 1; j <= 20 && next < n; ++j)
        if (program.system.FormulaRows[static_cast<std::size_t>(j)] > 0)
            teams.setText(next++, 0, j <= 9 ? " " + QString::number(j) : QString::number(j));
    for (int e = 0; e < n; ++e) {
        // The names come padded to their stored width; the padding alone would read as "...".
        teams.setText(e, 1, QString::fromStdString(program.picchetto.HomeTeams[static_cast<std::size_t>(e)]).trimmed());
        teams.setText(e, 2, QString::fromStdString(program.picchetto.AwayTeams[static_cast<std::size_t>(e)]).trimmed());
        const int code = static_cast<int>(program.system.Forecast[static_cast<std::size_t>(e)]);
        if (code >= 0 && code <= 7) fc.setText(e, 0, kCodes[code]);
    }
    ShapeTeamsAndForecast(teams, fc, n, rowTwips);
    FitGridToCells(&teams);
    FitGridToCells(&fc);
}

void ColonneFiltro::SetUpGrids() {
    const int n = session_->matchCount();
    const int extra = ExtraHeight(n);
    FillTeamsAndForecast(program_, *MSFlSquadrea_, *MSFlPicchetto_, n, 340 + extra);
    // The sign buttons: from 4 to 13 matches their own height H at a step S from one match to the
    // next; for the other counts they line up with the match rows.
    struct Strip { int height, step; };
    // The first entry is for 4 matches, so n - 4 is the index: 5 matches take {540, 1000}, buttons
    // of 540 twips with a new row every 1000. From 4 to 13 matches every count needs an entry.
    static constexpr Strip kStrips[] = {{1200, 1240}, {540, 1000}, {820, 820}, {690, 700}, {600, 610},
                                        {540, 540},   {480, 490},  {420, 430}, {390, 400}, {370, 370}};
    // One pixel less in height and one pixel of spacing add up to exactly a match row, which keeps
    // buttons and rows level down to the last match.
    int height = Px(340 + extra) - 1, spacing = 1;
    if (n >= 4 && n <= 13) {
        const Strip& strip = kStrips[n - 4];
        height = Px(strip.height);
        // The gap is what the rounded height leaves of the rounded step, so that rounding errors
        // do not add up from row to row.
        spacing = Px(strip.step) - height;
    }
    // Fourteen matches by three signs make 42 buttons, numbered from 1; entry 0 is not touched.
    for (int k = 1; k <= 42; ++k) ComCF_[static_cast<std::size_t>(k)]->setFixedHeight(height);
    if (auto* signs = qobject_cast<QGridLayout*>(Frame3_->layout())) {
        signs->setVerticalSpacing(spacing);
        signs->setRowStretch(14, 1);  // room left over goes below the buttons, never between them
    }
    MSFleColFiltro_->horizontalHeader()->setFixedHeight(Px(330));
    Frame3_->adjustSize();
}

// Opens on the last filter column, or on column 1 when the sheet is empty. The cursor goes first
// to the last match with a sign in that column and, once the settings are shown, ends on match 1.
void ColonneFiltro::ShowFilterColumns() {
    const int count = session_->count();
    int lastMatch = 1;
    for (int m = 1; m <= session_->matchCount(); ++m)
        if (session_->cell(count, m) != 0) lastMatch = m;
    MSFleColFiltro_->setCurrentIndex(model_->index(lastMatch - 1, std::max(count, 1) - 1));
    model_->setHighlighted(std::max(count, 1));
    ShowColumnSettings();
    MSFleColFiltro_->setCurrentIndex(model_->index(0, std::max(count, 1) - 1));
}

void ColonneFiltro::PrepareStatisticsGrid() {
    ShapeFilterStatisticsGrid(*MSFLStatistiche_, kValueCount, 240);
    // Match 14, which the rank file leaves out, is ranked from its own percentages.
    const auto order = cc::ReadSignOrder(program_);
    for (int m = 1; m <= 14; ++m)
        for (int r = 0; r < 3; ++r) PicchettoRankSigns[static_cast<std::size_t>(m)][static_cast<std::size_t>(r)] = order[static_cast<std::size_t>(m)][static_cast<std::size_t>(r)];
}

// Colours a cell from what the session holds and not from what was just asked for, so it must be
// called after the session has changed.
void ColonneFiltro::paintValue(int measure, int value) {
    const int state = session_->accepted(currentColumn(), measure, value);
    MSFlCondizione_->setBackColour(measure, value + 1, cc::CellColour(state));
}

// Fills both value rows and all level lists for the current filter column. The lists would
// otherwise report each change to chooseLevel, which writes the level back and may start a
// calculation.
void ColonneFiltro::ShowColumnSettings() {
    suppressControlEvents_ = true;
    {
        // The inner block ends the bulk update before the current cell is moved below.
        Grid::BulkUpdate hold(*MSFlCondizione_);
        for (int k = 0; k < 2; ++k)
            for (int v = 0; v <= session_->matchCount(); ++v) {
                paintValue(k, v);
                levelList(k, v)->setCurrentIndex(std::clamp<int>(session_->level(currentColumn(), k, v), 0, cf::kLevels));
            }
    }
    suppressControlEvents_ = false;
    // Stands after the flag is cleared, because rowChanged ignores moves made while it is set.
    setValueCell(0, 1);
}

// The row is read back from the grid. The grid's own signal may have called rowChanged already;
// the second call then finds the same row and does nothing.
void ColonneFiltro::setValueCell(int row, int col) {
    MSFlCondizione_->setCurrent(row, col);
    rowChanged(MSFlCondizione_->row());
}

// Whoever moves the current row (the user, the sign grid showing another filter column, the
// window's own steps), the statistics follow it: "Punti" on row 0, "Consecutivi" on row 1.
void ColonneFiltro::rowChanged(int row) {
    // A suppressed move leaves lastGridRow_ as it was, so the next move that is not suppressed is
    // still compared with the last row the statistics were shown for.
    if (suppressControlEvents_ || row < 0 || row == lastGridRow_) return;
    lastGridRow_ = row;
    RefreshAfterChange();
}

void ColonneFiltro::ScrollToCurrentColumn() { MSFleColFiltro_->scrollTo(MSFleColFiltro_->currentIndex()); }

void ColonneFiltro::selectCell(int match, int column) { SelectSignCell(*MSFleColFiltro_, *session_, match, column); }

void ColonneFiltro::ComCF_Click(int k) {
    const auto button = SignOfButton(k, session_->matchCount());
    if (!button) return;
    // The session returns the filter column it wrote to, which need not be the current one. The
    // repaint, the selection and the scrolling therefore use the returned number.
    const int column = session_->ToggleCell(button->match, currentColumn(), button->sign);
    model_->cellsChanged(column, std::max(column, currentColumn()));
    selectCell(button->match, column);
    ScrollToCurrentColumn();
    RefreshAfterChange();
}

// Each key acts on the current cell. The three signs go through the same path as the strip's
// buttons: on match 2, '1' is button 4, 'X' or '3' button 5 and '2' button 6. Keys without a
// meaning change nothing.
void ColonneFiltro::typeSignKey(QChar key) {
    const int r = currentMatch(), c = currentColumn();
    const char ch = key.toLatin1();
    int written = 0;
    switch (ch) {
        case '1': ComCF_Click(3 * r - 2); return;
        case 'X': case 'x': case '3': ComCF_Click(3 * r - 1); return;
        case '2': ComCF_Click(3 * r); return;
        // The two directions step the cell through its possible contents; like ToggleCell, the
        // call returns the filter column that was written.
        case ' ': case '+': written = session_->StepCell(r, c, +1); break;
        case '-': written = session_->StepCell(r, c, -1); break;
        // With a selection over more than one filter column the key deletes those columns, after a
        // question. Otherwise it clears only the current cell.
        case '\b': case 'C': case 'c': {
            const auto selected = MSFleColFiltro_->selectionModel()->selectedIndexes();
            int first = c, last = c;
            for (const auto& i : selected) {
                first = std::min(first, i.column() + 1);
                last = std::max(last, i.column() + 1);
            }
            if (first != last) {
                DeleteFilterColumns();
                return;
            }
            written = session_->WriteCell(r, c, 0);
            break;
        }
        default: return;
    }
    model_->cellsChanged(written, std::max(written, c));
    selectCell(r, written);
    ScrollToCurrentColumn();
    RefreshAfterChange();
}

// The selection is dropped first. If several columns were still selected, the backspace branch
// would offer to delete them all instead of clearing the clicked cell.
void ColonneFiltro::rightClickCell(int match, int column) {
    MSFleColFiltro_->selectionModel()->clearSelection();
    selectCell(match, column);
    typeSignKey('\b');
}

bool ColonneFiltro::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MSFleColFiltro_) {
        if (const auto typed = SignGridKey(event, [](QChar c) { return c.isPrint(); })) {
            typeSignKey(*typed);
            // The key is consumed, or the view's own keyboard search would also use the character
            // and move the cursor.
            return true;
        }
    }
    if (watched == MSFleColFiltro_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex at = MSFleColFiltro_->indexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::RightButton && at.isValid()) {
            rightClickCell(at.row() + 1, at.column() + 1);
            return true;
        }
    }
    return ConditionDialog::eventFilter(watched, event);
}

void ColonneFiltro::clickValue(int measure, int value) {
    // A click on the captions arrives as -1, and columns past the last match are unused. Neither
    // changes a value, but a pending calculation still gets its turn.
    if (value < 0 || value > session_->matchCount()) {
        RefreshAfterChange();
        return;
    }
    setValueCell(measure, value + 1);
    // The release that ends a drag also arrives here as a click. The cell has been painted
    // already, and cycling it would undo that, so only the flag is reset.
    if (dragged_) {
        dragged_ = false;
    } else {
        session_->CycleValue(currentColumn(), measure, value, 0);
        paintValue(measure, value);
        levelList(measure, value)->setCurrentIndex(session_->level(currentColumn(), measure, value));
    }
    RefreshAfterChange();
}

void ColonneFiltro::typeValueKey(QChar key) {
    const int measure = std::clamp(MSFlCondizione_->row(), 0, 1);
    // With the cursor on the captions the key applies to value 0.
    const int value = std::max(MSFlCondizione_->col() - 1, 0);
    const TypedKey typed = KeyOf(key);
    if (typed != TypedKey::Other) {
        // The session's actions: 0 is a click that cycles the cell, 1 accepts, 3 clears and 2 is
        // for the remaining typed key.
        const int action = typed == TypedKey::Accept ? 1 : typed == TypedKey::Clear ? 3 : 2;
        session_->CycleValue(currentColumn(), measure, value, action);
        paintValue(measure, value);
        suppressControlEvents_ = true;
        levelList(measure, value)->setCurrentIndex(session_->level(currentColumn(), measure, value));
        suppressControlEvents_ = false;
    }
    // The cursor moves on after any key, even one that changed nothing. With 13 matches, value 12
    // leads to grid column 14, which is value 13, and value 13 leads back to column 1, value 0.
    setValueCell(measure, value + 1 < session_->matchCount() + 1 ? value + 2 : 1);
    RefreshAfterChange();
}

// Handles every pointer move over the value grid, with or without a button. The left button paints
// cells as accepted and the right one as not accepted. The calculation waits until the drag is
// over, since painting a row cell by cell would otherwise start one for each cell.
void ColonneFiltro::dragValue(int measure, int value, Qt::MouseButtons buttons) {
    // Value -1 is let through, so that pointing at a caption still makes its row current.
    if (measure < 0 || measure > 1 || value < -1) return;
    // The cell under the pointer is the current cell, so the statistics follow the row it is on.
    setValueCell(measure, value + 1);
    // No button, or more than one, means that no drag is going on: a calculation left pending by
    // an earlier drag is run and the drag flag is cleared, so the next click counts again.
    if (value < 0 || (buttons != Qt::LeftButton && buttons != Qt::RightButton)) {
        if (session_->recalculationPending) RefreshAfterChange();
        dragged_ = false;
        return;
    }
    // Only a cell that the session reports as painted marks the drag, so a press and release
    // without painting still acts as a click.
    if (session_->PaintValue(currentColumn(), measure, value, buttons == Qt::LeftButton ? 1 : 0)) {
        dragged_ = true;
        paintValue(measure, value);
        suppressControlEvents_ = true;
        levelList(measure, value)->setCurrentIndex(session_->level(currentColumn(), measure, value));
        suppressControlEvents_ = false;
    }
}

void ColonneFiltro::chooseLevel(int measure, int value, int level) {
    if (suppressControlEvents_) return;
    // The level is stored before the cursor moves, because the move can start the calculation
    // through rowChanged, and that must already see the new level.
    session_->SetLevel(currentColumn(), measure, value, level);
    setValueCell(measure, value + 1);
    paintValue(measure, value);
    RefreshAfterChange();
}

// Called after edits that can touch any number of filter columns: it repaints them all, moves to
// the given one and asks for a calculation. The settings are shown explicitly, since the same cell
// may stay current while its contents have changed.
void ColonneFiltro::afterEdit(int column) {
    model_->cellsChanged(1, cf::kMaxColumns);
    selectCell(currentMatch(), column);
    ScrollToCurrentColumn();
    ShowColumnSettings();
    session_->recalculationPending = true;
    RefreshAfterChange();
}

// Empty columns at the end are dropped before the count is read, so the cursor lands on the last
// column kept, or on column 1 if none is left.
void ColonneFiltro::takeNewTotal() {
    session_->TrimTrailingEmptyColumns();
    afterEdit(std::max(session_->count(), 1));
}

void ColonneFiltro::DeleteFilterColumns() {
    const auto selected = MSFleColFiltro_->selectionModel()->selectedIndexes();
    // The range starts as the current column and grows to cover the selection: with columns 4 to 6
    // selected and 6 current, it is 4 to 6.
    int first = currentColumn(), last = first;
    for (const auto& i : selected) {
        first = std::min(first, i.column() + 1);
        last = std::max(last, i.column() + 1);
    }
    const QString line = first == last ? "Eliminare la colonne N°= " + Num(first) : "Eliminare le colonne dalla= " + Num(first) + " Alla= " + Num(last);
    if (Avviso::Ask(this, Avviso::YesNoQuestion, {"", line, "", ""}, QString("Elimina Colonne:")) == Avviso::No) return;
    session_->DeleteColumns(first, last);
    // The columns behind the deleted ones move up, so the first number now shows what followed
    // them.
    afterEdit(first);
}

void ColonneFiltro::InsertFilterColumn() {
    if (session_->count() == 0) return;
    if (!session_->InsertColumn(currentColumn())) {
        Avviso::Ask(this, Avviso::OkWarning, {"", "Non e possibile aggiungere piu colonne Max 10000", "", ""}, QString("Colonne Inserite 10000:"));
        return;
    }
    // From the current column on everything has shifted by one. The cursor keeps its number and
    // thus stands on other contents, so the settings are read again.
    model_->cellsChanged(currentColumn(), cf::kMaxColumns);
    ShowColumnSettings();
}

// Writes the sign of the given rank, 0 to 2, for every match that has one.
void ColonneFiltro::RankSigns(int rank) {
    // One calculation after the last match, not one per match.
    auto& immediate = program_.settings.ImmediateCalculation;
    const auto kept = immediate;
    immediate = 0;
    int column = currentColumn();
    for (int m = 1; m <= session_->matchCount(); ++m) {
        const int sign = PicchettoRankSigns[static_cast<std::size_t>(m)][static_cast<std::size_t>(rank)];
        // Only a single sign is accepted: 1, 2 and 4 are its possible values, and anything else
        // leaves the match out.
        if (sign != 1 && sign != 2 && sign != 4) continue;
        // The returned column is passed on to the next match, so if the session goes over to
        // another column, the rest of the signs follow it there.
        column = session_->ToggleCell(m, column, static_cast<core::SignBits>(sign));
    }
    // Restored before the refresh below, so that this one calculation obeys the user's setting.
    immediate = kept;
    model_->cellsChanged(column, std::max(column, currentColumn()));
    // Every match was made current in turn: the cursor ends on the last one.
    selectCell(session_->matchCount(), column);
    ScrollToCurrentColumn();
    ShowColumnSettings();
    RefreshAfterChange();
}

// Returns an empty string when there is nothing to save, when the user cancels or when the name is
// refused. The messages have been shown by then, so callers just return.
QString AskFilterSaveName(QWidget* owner, bool anyColumns, const std::function<QString()>& askName) {
    if (!anyColumns) {
        Avviso::Ask(owner, Avviso::OkWarning, {"", "Non ci sono colonne filtro", "inserite nel quadro!", ""}, QString("Colonne filtro mancanti:"));
        return {};
    }
    const QString name = askName ? askName() : GestioneSalva::Ask(owner, QString());
    if (name.isEmpty()) return {};
    // The name becomes part of a path, so one that is not a plain file name is refused before any
    // path is built from it.
    if (!core::paths::IsSafeFileName(name.toStdString())) {
        Avviso::Ask(owner, Avviso::OkWarning, {"", "Nome non valido:", name, ""}, QString("Nome file:"));
        return {};
    }
    return name;
}

// Saves the sheet in one of three forms: ".cac" is written directly as a matrix, while ".cnp" and
// ".cna" are first expanded into columns by BuildSystem, which can refuse the sheet or be stopped.
void ColonneFiltro::SaveAs(const char* extension) {
    const QString ext = extension;
    const QString name = AskFilterSaveName(this, session_->count() >= 1, askName);
    if (name.isEmpty()) return;
    const std::string bare = name.toStdString();
    const auto path = cf::SavedFilePath(program_, bare, ext.toStdString());
    // A columnar system is two files: either one already there is worth the question.
    const bool exists = std::filesystem::exists(path) ||
                        (ext == ".cna" && std::filesystem::exists(cf::SavedFilePath(program_, bare, ".sse")));
    // Any answer but Yes, including closing the box, leaves the existing file alone.
    if (exists && AskStandard(this, StandardBox::YesNo | StandardBox::Exclamation, "File esistente = " + name + ext, "File gia esistente  = " + name + ext + "\nSostituire il file?") != StandardBox::Yes)
        return;
    std::string error;
    bool written = true;
    if (ext == ".cac") {
        written = session_->SaveMatrixFile(path, &error);
    } else {
        const auto out = BuildSystem(ext == ".cna", bare, path);
        using K = cf::BuildOutcome::Kind;
        // A refused sheet gets its own message and returns. A failed write goes on to the message
        // shared with the matrix, and the remaining outcomes need none here.
        switch (out.kind) {
            case K::UnevenRows:
                Avviso::Ask(this, Avviso::OkWarning, {"per creare un ridotto personale con le", "colonne filtro, le caselle in lunghezza orizzontale", "devono essere riempite tutte.", ""},
                            QString("Ridotto personale non creato:"));
                return;
            case K::EmptyCell:
                Avviso::Ask(this, Avviso::OkWarning, {"per creare un sistema colonnare", "con le colonne filtro, si devono riempire", "tutte le caselle della colonna filtro.", ""},
                            QString("sistema colonnare non creato:"));
                return;
            case K::TooLarge:
                Avviso::Ask(this, Avviso::OkWarning, {"", "Troppe colonne  N°=" + Num(out.columns), "Max " + QString::number(cf::kMaxCoveredColumns) + " colonne", ""},
                            QString("Sistema non creato:"));
                return;
            case K::WriteFailed: written = false, error = out.error; break;
            default: break;
        }
        // The file is the user's all the same, but no window of the program would take its columns:
        // said now, rather than at the insert, where it would pass for a damaged file.
        if (ext == ".cnp" && out.kind == K::Written && out.columns > core::Pronostico::kMaxReducedColumns)
            Avviso::Ask(this, Avviso::OkWarning,
                        {"Ridotto salvato con " + QString::number(out.columns) + " colonne:",
                         "il Pronostico inserisce ridotti di al massimo " + QString::number(core::Pronostico::kMaxReducedColumns) + " colonne",
                         "e le colonne filtro ne caricano al massimo " + QString::number(cf::kMaxColumns) + ":",
                         "questo ridotto non si potra inserire."},
                        QString("Ridotto personale:"));
    }
    if (!written) Avviso::Ask(this, Avviso::OkWarning, {"", "Salvataggio non riuscito:", QString::fromStdString(error), ""}, QString("Salva:"));
}

// The two share one place in the window, so exactly one of them is to be visible.
void ColonneFiltro::showCreation(bool shown) {
    commands_->setVisible(!shown);
    Frame4_->setVisible(shown);
}

// Runs the expansion in this thread while the window goes on handling events, and returns its
// outcome for SaveAs to report. The order matters: show the frame, clear the cancel flag, lock the
// window, build, then unlock.
cf::BuildOutcome ColonneFiltro::BuildSystem(bool columnar, const std::string& name, const std::filesystem::path& file) {
    const int count = session_->count();
    showCreation(true);
    Command1_[0]->show();
    Command1_[1]->hide();
    // Cleared before the build, or a cancellation from an earlier one would stop this one at once.
    CreationCancelled = 0;
    CreationLabels_[0]->setText("Colonna N°" + Num(count));
    CreationLabels_[2]->setText(Num(count));
    CreationLabels_[3]->clear();
    // The build reads the sheet while the window handles events: nothing else may change or close
    // it meanwhile, so everything but the frame waits.
    std::vector<QWidget*> locked;
    for (auto* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != Frame4_->parentWidget() && !child->isWindow() && child->isEnabled()) {
            child->setEnabled(false);
            locked.push_back(child);
        }
    // The commands share their parent with the creation frame, so the loop has passed them over
    // and they are locked on their own.
    if (commands_->isEnabled()) {
        commands_->setEnabled(false);
        locked.push_back(commands_);
    }
    // tryClose reads this flag: closing the window during the build stops the build instead of
    // destroying what it is working on.
    building_ = true;
    // With six matches or fewer every column is a step.
    RunReporter reporter(QStringLiteral("ColonneFiltro"), [this] { return CreationCancelled == 1; });
    reporter.Paint({});
    // Called by the build with the number of columns produced so far. The reporter's answer goes
    // back to the build, and that is how a cancellation reaches it.
    const cf::BuildProgress step = [&](int64_t produced) {
        return reporter.Report([&] { CreationLabels_[3]->setText(Num(produced)); });
    };
    const auto out = columnar ? cf::SaveAsColumnarSystem(program_, session_->sheet(), count, name, {}, step)
                              : cf::SaveAsReducedSystem(program_, session_->sheet(), count, file, step);
    building_ = false;
    for (auto* widget : locked) widget->setEnabled(true);
    // After a successful build the frame stays with the final count until "Chiudi" is pressed.
    if (out.kind == cf::BuildOutcome::Kind::Written) {
        Command1_[0]->hide();
        Command1_[1]->show();
        CreationLabels_[3]->setText(Num(out.columns));
    } else {
        // A stopped, refused or failed build has nothing to show, and no button would close the frame.
        showCreation(false);
    }
    return out;
}

// The chosen name is relative to the folder of the matrices; an empty name means that the user
// cancelled.
void ColonneFiltro::LoadMatrix() {
    const QString name = chooseMatrix ? chooseMatrix() : GestioneColFiltro::Choose(program_, ".cac", this);
    if (name.isEmpty()) return;
    const auto path = program_.PathOf(std::string(core::paths::kAndor) + "/" + name.toStdString());
    showLoad(session_->LoadMatrixFile(path), name);
}

void ColonneFiltro::showLoad(const cf::LoadOutcome& out, const QString& name, const QString& damagedCaption) {
    using K = cf::LoadOutcome::Kind;
    if (out.kind == K::TooLong) {
        Avviso::Ask(this, Avviso::OkWarning,
                    {"", "questo ridotto e di lunghezza =" + Num(out.total), "la schedina e di lunghezza inferiore = " + Num(session_->matchCount()),
                     "non e possibile inserire questo ridotto:"},
                    QString("Matrice non compatibile:"));
    } else if (out.kind == K::TooMany) {
        Avviso::Ask(this, Avviso::OkWarning, {"", "Troppe colonne  N°=" + Num(out.total), "Max 10000 colonne", ""}, QString("Troppe colonne filtro: Max 10000"));
    } else if (out.kind == K::Unreadable && !out.problem.empty()) {
        ReportRefusedFile(this, out.problem);
    } else if (out.kind == K::Damaged || out.kind == K::Unreadable) {
        Avviso::Ask(this, Avviso::OkWarning, {"", "La matrice in questione deve essere", "stata manomessa.", "Sara meglio che sia Eliminata: " + name},
                    damagedCaption);
    } else if (out.kind == K::Loaded) {
        // Only a successful load changes the sheet's total and starts a calculation.
        takeNewTotal();
    }
}

// Returns the code of the chosen source for Import to compare, or an empty string on "Annulla".
// The codes are not the captions: "Ridotti Personali" gives "Personali".
QString ColonneFiltroMatr(QWidget* parent) {
    QDialog chooser(parent);
    chooser.setObjectName("ColonneFiltroMatr");
    chooser.setWindowTitle("Inserimento Matrici Sistemi o Col. Vincenti:");
    auto* layout = new QVBoxLayout(&chooser);
    const char* captions[5] = {"Matrici", "Colonne Vincenti", "Sistemi", "Ridotti Personali", "Genera Colonne"};
    const char* codes[5] = {"Matrici", "Vincenti", "Sistemi", "Personali", "Random"};
    // No option is marked at first, so "OK" without a choice means the first one, "Matrici".
    int chosen = 0;
    for (int i = 0; i < 5; ++i) {
        auto* option = new QRadioButton(captions[i], &chooser);
        option->setObjectName(QString("OptSistem%1").arg(i));
        layout->addWidget(option);
        QObject::connect(option, &QRadioButton::clicked, &chooser, [&chosen, i] { chosen = i; });
    }
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton("OK", &chooser);
    auto* cancel = new QPushButton("Annulla", &chooser);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, &chooser, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &chooser, &QDialog::reject);
    return chooser.exec() == QDialog::Accepted ? QString(codes[chosen]) : QString();
}

// Matrices and personal reduced systems are loaded straight into the session; the other sources go
// through an import dialog working on the same session. An empty source, from a cancelled choice,
// ends in the last branch and does nothing.
void ColonneFiltro::Import() {
    const QString source = chooseSource ? chooseSource() : ColonneFiltroMatr(this);
    if (source == "Matrici") {
        LoadMatrix();
        return;
    }
    std::unique_ptr<FilterImportDialog> dialog;
    if (source == "Random") {
        dialog = std::make_unique<FilterImportDialog>(program_, FilterImportDialog::Kind::Random, *session_, this);
    } else if (source == "Vincenti") {
        dialog = std::make_unique<FilterImportDialog>(program_, FilterImportDialog::Kind::Archive, *session_, this);
        dialog->openSearchSettings = openSearchSettings;
    } else if (source == "Sistemi") {
        const QString name = chooseSystem ? chooseSystem() : GestioneColFiltro::Choose(program_, ".cna", this);
        if (name.isEmpty() || name == ".cna") return;
        // The name comes back in lower case: the resolver finds the file whatever its case.
        const auto file = program_.PathOf(std::string(core::paths::kQmr) + "/" + name.toStdString());
        dialog = std::make_unique<FilterImportDialog>(program_, FilterImportDialog::Kind::System, *session_, this, file);
    } else if (source == "Personali") {
        const QString name = chooseReduced ? chooseReduced() : GestioneColFiltro::Choose(program_, ".cnp", this);
        if (name.isEmpty()) return;
        const auto out = session_->LoadReducedSystem(program_.PathOf(std::string(core::paths::kRidotti) + "/" + name.toStdString()));
        // Only failures are passed to showLoad. Given a successful load it would call takeNewTotal
        // and so start the calculation that this import leaves out.
        if (out.kind != cf::LoadOutcome::Kind::Loaded) {
            showLoad(out, name, "Ridotti Personali:");
            return;
        }
        // The reduced system's columns are shown, the last one current; unlike the other imports
        // this one starts no calculation of its own.
        model_->cellsChanged(1, cf::kMaxColumns);
        selectCell(currentMatch(), std::max(session_->count(), 1));
        ScrollToCurrentColumn();
        ShowColumnSettings();
        return;
    } else {
        return;
    }
    // A handler, where one is set, runs the dialog in place of the modal exec; the results are
    // read from the dialog in the same way afterwards.
    if (runDialog) runDialog(*dialog);
    else dialog->exec();
    // An import that added no columns leaves the cursor and the calculation alone.
    if (dialog->added() > 0) takeNewTotal();
}

std::optional<PresetExport> FindPresetExport(core::Program& program, QWidget* owner, int list, const std::function<QString()>& choose,
                                             const std::function<void(QDialog&)>& runDialog,
                                             const std::function<bool(const core::ExportPresets::Preset&)>& usable) {
    // A reference to a string shared through the program: the chooser leaves its code there, and
    // it is read after the window closes.
    auto& exchange = program.system.DialogExchange;
    // A code left by another window must not pass for the user's choice.
    exchange.clear();
    if (choose) {
        exchange = choose().toStdString();
    } else {
        ColonneFil2 chooser(program, owner);
        chooser.exec();
    }
    // Copied before the clear, since exchange is only a reference to the shared string.
    const std::string code = exchange;
    exchange.clear();
    const auto* preset = core::ExportPresets::Find(code);
    // An unknown or empty code, a preset the caller rejects and a preset without files for this
    // list all count as no choice.
    if (!preset || (usable && !usable(*preset)) || preset->prefix[list].empty()) return std::nullopt;
    std::string found = core::PerTutti::FindNewestSavedFile(program, program.settings, preset->prefix[list]);
    // Without a saved file the window for it is opened instead. Nothing is returned even if the
    // user sorts it out there, so the command has to be given again.
    if (found.empty()) {
        InsePiccVrelcampionato folder(program, owner);
        if (runDialog) runDialog(folder);
        else folder.exec();
        return std::nullopt;
    }
    return PresetExport{preset, std::move(found)};
}

// The file is looked up through the resolver and read within the bounds for preset exports. On
// failure the user has been told already, so callers only return.
std::optional<std::string> ReadPresetExport(const std::string& file, QWidget* owner) {
    const std::filesystem::path path(file);
    std::string problem;
    auto text = core::files::ReadText(core::paths::Resolve(path.parent_path(), path.filename().string()), core::files::ReadBounds::PresetExport, &problem);
    if (!text) ReportRefusedFile(owner, problem);
    return text;
}

// Appends the columns of a preset's newest export behind those in the sheet. Nothing is written
// until the size, the file, its contents and the user's answer have all been accepted.
void ColonneFiltro::PresetCommand(int list) {
    namespace ep = core::ExportPresets;
    const auto chosen = FindPresetExport(program_, this, list, choosePreset, runDialog);
    if (!chosen) return;
    const ep::Preset* preset = chosen->preset;
    const int columns = preset->columns[list];
    // Checked before the file is read. With 9990 columns present, a preset of 20 would make 10010
    // and is refused whole, not cut short.
    if (session_->count() + columns > cf::kMaxColumns) {
        Avviso::Ask(this, Avviso::OkWarning, {"", "Troppe colonne  N°=" + Num(session_->count() + columns), "Max  10000  colonne", ""},
                    QString("Colonne filtro Max  10000:"));
        return;
    }
    const auto text = ReadPresetExport(chosen->file, this);
    if (!text) return;
    const auto read = ep::Read(*text, *preset, columns, session_->matchCount());
    if (!read.ok) return;
    const auto lines = ep::QuestionLines(*preset, read);
    QStringList question;
    for (const auto& l : lines) question << QString::fromStdString(l);
    if (Avviso::Ask(this, Avviso::YesNoQuestion, question) != Avviso::Yes) return;
    const int start = session_->count();
    for (int c = 0; c < columns; ++c) {
        // Made anew for each column, so that no choice carries over from the one before; only the
        // points come from the file.
        core::FilterImports::Choices choices;
        choices.points = read.points[static_cast<std::size_t>(c)];
        session_->setColumn(start + 1 + c, read.cells[static_cast<std::size_t>(c)], choices);
    }
    // The total is raised after the cells are written, and afterEdit then shows the last new
    // column.
    session_->setColumnCount(start + columns);
    afterEdit(start + columns);
}

void ColonneFiltro::Cancella_Click(int index) {
    switch (index) {
        case 0: {
            const int c = currentColumn();
            DeleteFilterColumns();
            // The deletion leaves the cursor on the first deleted number; this takes it back to
            // the number the user was on.
            selectCell(currentMatch(), c);
            break;
        }
        case 1: finish(true); break;
        case 4: finish(false); break;
        case 2: toggleArchiveStatistics(Cancella_[15]); break;
        case 3:
            // The search button belongs to the archive statistics only, so it goes when the system
            // statistics are asked for.
            Cancella_[15]->hide();
            if (toggleCountStatistics()) RefreshAfterChange();
            break;
        case 6: Import(); break;
        case 7: SaveAs(".cac"); break;
        case 5: SaveAs(".cnp"); break;
        case 18: SaveAs(".cna"); break;
        // Buttons 8, 9 and 10 stand for the ranks 0, 1 and 2.
        case 8: case 9: case 10: RankSigns(index - 8); break;
        case 15:
            ShowSearchSettings(program_, this, openSearchSettings);
            ShowArchiveStatistics();
            break;
        case 19: InsertFilterColumn(); break;
        case 12: {
            FilterImportDialog dialog(program_, FilterImportDialog::Kind::Change, *session_, this);
            if (runDialog) runDialog(dialog);
            else dialog.exec();
            // The dialog works on the session directly, so the window has to catch up only if
            // something was changed.
            if (dialog.changed()) takeNewTotal();
            break;
        }
        case 11: PresetCommand(0); break;
        case 17: PresetCommand(1); break;
        case 20: OpenFormula13(); break;
        case 16: {
            ColonneFiltroUguali dialog(program_, this);
            if (runDialog) runDialog(dialog);
            else dialog.exec();
            // Its runs expanded the system under limits "Annulla" may drop: the editor's own
            // "Annulla" must then drop their columns too.
            if (dialog.expanded()) session_->expansionStarted = true;
            break;
        }
        case 13:
        case 14: {
            FilterRangeDialog dialog(program_, index == 13 ? FilterRangeDialog::Kind::Delete : FilterRangeDialog::Kind::Change, *session_, this);
            if (runDialog) runDialog(dialog);
            else dialog.exec();
            // Either kind can leave empty columns at the end. They are trimmed first, and the
            // cursor is then kept within the columns that remain.
            session_->TrimTrailingEmptyColumns();
            afterEdit(std::clamp(currentColumn(), 1, std::max(session_->count(), 1)));
            break;
        }
        default: break;
    }
}

void ColonneFiltro::OpenFormula13() {
    Formula13 window(program_, *session_, Formula13::Destination::FilterColumns, this);
    if (runDialog) runDialog(window);
    else window.exec();
    // Nothing handed over means that the sheet is as before, and no calculation is started.
    if (window.transferred() == 0) return;
    // The hand-over switched the condition on.
    suppressControlEvents_ = true;
    CheckCol_->setChecked(program_.system.ConditionActive[cf::kCondition] == 1);
    suppressControlEvents_ = false;
    afterEdit(currentColumn());
}

// The common end of every edit. It calculates only when the session has a change pending and the
// progress frame is in use, but it refreshes the statistics in any case.
void ColonneFiltro::RefreshAfterChange() {
    if (session_->recalculationPending && FramSviluppo_->isVisibleTo(this)) {
        // Cleared before the run, so that a call arriving while it goes on does not start a second
        // one.
        session_->recalculationPending = false;
        // The system statistics and the equal-points window both depend on the columns being
        // rebuilt, so their buttons are off during the run.
        Cancella_[3]->setEnabled(false);
        Cancella_[16]->setEnabled(false);
        FramSviluppo_->Recalculate(
            [this] {
                session_->RebuildFilterColumns();
                // Without a first filter column the condition has nothing to judge by: equal-points
                // minima would reject every column while the user is still filling the grid.
                const auto& columns = program_.system.FilterColumns;
                const int n = std::clamp<int>(program_.system.MatchCount, 0, 14);
                // Entry 0 is unused in both lists: columns[1] is the first filter column, and its
                // codes for n matches stand at 1 to n. If they are all 0, the condition is off for
                // this run only; the second function sets it again from the check box.
                if (columns.size() < 2 || std::all_of(columns[1].begin() + 1, columns[1].begin() + 1 + n, [](uint8_t code) { return code == 0; }))
                    program_.system.ConditionActive[cf::kCondition] = 0;
                // Outside mode 2 the run replaces the system's columns. "Annulla" reads this mark
                // in tryClose to decide whether they must be discarded.
                if (program_.settings.RecalcMode != 2) session_->expansionStarted = true;
            },
            [this] { program_.system.ConditionActive[cf::kCondition] = CheckCol_->isChecked() ? 1 : 0; });
        Cancella_[3]->setEnabled(!(program_.settings.RecalcMode == 2 && program_.system.ExpansionMode > 1));
        Cancella_[16]->setEnabled(true);
    }
    RefreshStatistics();
}

void ColonneFiltro::ShowArchiveStatistics() {
    // While a calculation runs the table keeps its earlier figures.
    if (program_.flags.CalculationInProgress != 0) return;
    Frame1_->setTitle(core::Multiuso::CaptionArchiveStatistics());
    const int c = currentColumn();
    // Row 0 of the value grid measures the points of the filter column, row 1 the consecutive
    // ones. The clamp covers a grid without a current row.
    const int measure = std::clamp(MSFlCondizione_->row(), 0, 1);
    LabCol_->setText("N°" + Num(c) + (measure == 0 ? "  Punti" : "  Consecutivi"));
    core::EvaluatorRegisters registers = core::ColumnContextFor(program_.system, program_.tables);
    const auto figures = cc::ComputeArchiveFigures(program_, program_.tables.ArchiveContestCount, registers,
                                                   cf::MeasureOf(session_->sheet()[static_cast<std::size_t>(c)], session_->matchCount(), measure),
                                                   {kValueCount, false, false});
    // Without a result the table is not rewritten.
    if (!figures) return;
    Grid& g = *MSFLStatistiche_;
    Grid::BulkUpdate hold(g);
    // Row 0 of the table is its heading, so value v goes to row v + 1.
    for (int v = 0; v < kValueCount; ++v) WriteValueFigures(g, v + 1, 1, figures->Values[static_cast<std::size_t>(v)], false);
}

void ColonneFiltro::ShowCountStatistics() {
    if (program_.flags.CalculationInProgress != 0) return;  // a half-built column store is never read
    const int c = currentColumn();
    const int measure = std::clamp(MSFlCondizione_->row(), 0, 1);
    LabCol_->setText("N°" + Num(c) + (measure == 0 ? "  Punti" : "  Consecutivi"));
    const auto m = cf::MeasureOf(session_->sheet()[static_cast<std::size_t>(c)], session_->matchCount(), measure);
    core::EvaluatorRegisters registers = core::ColumnContextFor(program_.system, program_.tables);
    std::vector<int32_t> counts;
    int32_t total = 0;
    // Mode 2 counts over the forecast's sample of columns and the other modes over the system's
    // own. The title and the total must come from the same source as the counts, or the ratios
    // would be wrong.
    if (program_.settings.RecalcMode == 2) {
        Frame1_->setTitle(core::Multiuso::CaptionForecastOnSystem());
        total = program_.engine.ForecastColumnCount;
        counts = cc::CountForecastValues(program_.engine.ForecastSampleColumns, total, registers, m, kValueCount);
    } else {
        Frame1_->setTitle(core::Multiuso::CaptionSystemDistribution());
        total = program_.system.SystemColumnCount;
        counts = cc::CountSystemValues(program_.system.SystemColumns, total, registers, m, kValueCount);
    }
    Grid& g = *MSFLStatistiche_;
    Grid::BulkUpdate hold(g);
    for (int v = 0; v < kValueCount; ++v) {
        // The list of counts can be shorter than the table; missing values count as 0.
        const int32_t k = static_cast<std::size_t>(v) < counts.size() ? counts[static_cast<std::size_t>(v)] : 0;
        g.setText(v + 1, 1, Num(k));
        // The ratio says in how many columns the value turns up once: 40 out of 1000 gives 25. A
        // value that never occurs gives 0 instead of a division by zero.
        g.setText(v + 1, 2, QString::fromStdString(cc::FormatRatio(k == 0 ? 0.0 : static_cast<double>(total) / k)));
        // The archive statistics use the same table, so the cells that have no meaning for counts
        // are emptied.
        for (int col = 3; col <= 5; ++col) g.setText(v + 1, col, QString());
    }
}

// Returns true when the sheet may be kept. At the first problem it shows the column concerned and
// puts the focus where the user can fill the gap. Missing signs or values end the check, while a
// missing level may be passed over.
bool ColonneFiltro::validate() {
    int recoveryFrom = 1;
    for (;;) {
        const cf::Validation v = session_->Validate(recoveryFrom);
        if (v.problem == cf::Problem::None) return true;
        const QString number = "Nella colonna N°" + Num(v.column);
        // Showing the column before the message lets the user see what the message is about, and
        // levelList below then belongs to that column.
        selectCell(1, v.column);
        ScrollToCurrentColumn();
        ShowColumnSettings();
        switch (v.problem) {
            case cf::Problem::NoSigns:
                MSFleColFiltro_->setFocus();
                AskFilterColumnGap(this, number, "non e inserito nessuna colonna filtro.");
                return false;
            case cf::Problem::NoAcceptance:
                setValueCell(0, 1);
                MSFlCondizione_->setFocus();
                Avviso::Ask(this, Avviso::OkWarning,
                            {number, "Non e inserito alcun valore.", "Bisogna inserire i punti da voler", "conseguire nella colonna filtro N°" + Num(v.column)},
                            QString("Colonna filtro mancante:"));
                return false;
            default:
                MSFleColFiltro_->setFocus();
                // Yes goes back to the empty level list. Any other answer accepts the gap.
                if (AskMissingLevelInColumn(this, v.column) == Avviso::Yes) {
                    levelList(v.measure, v.value)->setFocus();
                    return false;
                }
                // The next check is given the following column, so a gap accepted in column 4
                // continues from 5 and the same question does not return endlessly.
                recoveryFrom = v.column + 1;
        }
    }
}

// Decides whether the window may close. With keepChanges_ the sheet is validated and committed;
// without it the opening state comes back.
bool ColonneFiltro::tryClose() {
    // A close asked for during a build stops it; the window closes on the next request.
    if (building_) {
        CreationCancelled = 1;
        return false;
    }
    if (refuseCloseDuringRun()) return false;
    if (keepChanges_) {
        if (!validate()) {
            // Reset, so that closing the window later by other means is not taken for another
            // "OK".
            keepChanges_ = false;
            return false;
        }
        // The system is marked as modified only when the commit reports so.
        if (session_->Commit()) {
            program_.system.SystemModified = true;
            core::Multiuso::MarkConditionsModified(program_.engine, program_.system, program_.settings);
            program_.conditions.ConditionToEdit = cf::kCondition;
        } else {
            program_.settings.FilterGridSlider = Slider1_->value();
        }
    } else {
        // The sheet is restored first; then the system's columns are dropped if a run of this
        // window, or of the equal-points one, has expanded them.
        session_->Restore();
        discardColumns(session_->expansionStarted);
    }
    return endClose();
}

}  // namespace ui
