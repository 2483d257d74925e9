/*
 * Edits a family of condition slots grouped by three figure sizes, four slots to a size, with one
 * grid row per slot of the size in view. Clicks, keys, drags and the boxes change a per-slot
 * session and set changed_; OnConditionChanged then runs the immediate calculation when the
 * progress frame is showing, and the statistics and the side panel follow the current row. All
 * ways of closing meet in tryClose, which waits for running work and then keeps or restores all
 * the sessions together. The flags busy_, suppressed_ and statisticsKey_ hold back refreshes and
 * closing while the window is being filled.
 */
#include "ui/conditions/CondizioneSDT.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/engine/ArchiveStatistics.h"
#include "core/engine/RunEnd.h"
#include "core/engine/Runner.h"
#include "core/runs/Runs.h"
#include "core/system/CaricaSistema.h"
#include "ui/app/Avviso.h"
#include "ui/app/HelpKey.h"
#include "ui/archive/Ricerca.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/KeepRoom.h"
#include "ui/common/ListRoom.h"
#include "ui/common/Twips.h"
#include "ui/conditions/EditorParts.h"
#include "ui/conditions/ProgressFrame.h"
#include "ui/conditions/StatisticsPanel.h"
#include "ui/conditions/TopPicchettiPanel.h"

namespace ui {
namespace cc = core::conditions;

namespace {
// These are twips, turned into pixels by Px. kLeast is the window's height without the statistics,
// and kWithStatistics the least height while they show.
constexpr int kWidth = 13830, kLeast = 7470, kWithStatistics = 9750;
constexpr int kHelpTopic = 2520;
constexpr int kSide = 11, kThin = 2;  // px: the window's sides, and the gaps between its blocks
constexpr int kWindowBoxTwips = 300;  // the Passo, Da and A lists stacked row under row

// One single-row kind per slot: each slot keeps the generic editor's rules of a row.
const std::array<cc::GenericKind, CondizioneSDT::kSlots>& SlotKinds() {
    // Built on the first call and kept until the program ends, so the kinds outlive the sessions
    // made from them. Entry 5, for example, covers the single slot kFirstSlot + 5. Since each kind
    // has one row, the session calls in this file pass 0 as their row.
    static const auto kinds = [] {
        std::array<cc::GenericKind, CondizioneSDT::kSlots> k{};
        for (int i = 0; i < CondizioneSDT::kSlots; ++i) {
            auto& g = k[static_cast<std::size_t>(i)];
            g.form = core::ConditionForm::CondizioneSDT;
            g.firstSlot = CondizioneSDT::kFirstSlot + i;
            g.rows = 1;
            g.caption = "Figure dei segni:";
        }
        return k;
    }();
    return kinds;
}

// The first index is the figure size, the second the grid row; ShowFigureSize writes the chosen
// set into the label column.
const char* kRowLabels[3][4] = {{"Singoli 1", "Singoli x", "Singoli 2", "Totali Singoli"},
                                {"Doppie 1", "Doppie x", "Doppie 2", "Totali Doppie"},
                                {"Triple 1", "Triple x", "Triple 2", "Totali Triple"}};
const int kLabelColours[4] = {12632319, 12640511, 12640511, 12640511};

// Installed on the grid, which receives the keys, and on its viewport, which receives the mouse.
// The editor owns both filters as their parent.
class FigureInput : public QObject {
public:
    FigureInput(CondizioneSDT* editor, Grid* grid) : QObject(editor), editor_(editor), grid_(grid) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(event);
            if (ke->key() == Qt::Key_Backspace) {
                editor_->typeKey(QChar('\b'));
                return true;
            }
            // Escape and Tab go on to the dialog, so closing and moving the focus still work. Keys
            // without text, such as the arrows, are left to the grid as well.
            if (!ke->text().isEmpty() && ke->key() != Qt::Key_Escape && ke->key() != Qt::Key_Tab) {
                editor_->typeKey(ke->text().at(0));
                return true;
            }
            return false;
        }
        if (event->type() != QEvent::MouseButtonRelease) return false;
        // indexAt expects viewport coordinates, which is what an event watched on the viewport
        // carries.
        const QModelIndex at = grid_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (!at.isValid()) return false;
        editor_->clickCell(at.row(), at.column());
        return true;
    }

private:
    CondizioneSDT* editor_;
    Grid* grid_;
};
}  // namespace

// The sessions must exist before build() and the first painting, which read them. busy_ stays set
// meanwhile, so that tryClose declines and setRow leaves the side panel alone until the panel has
// been opened.
CondizioneSDT::CondizioneSDT(core::Program& program, QWidget* parent, int firstRow) : QDialog(parent), program_(program) {
    setObjectName("CondizioneSDT");
    setWindowTitle("Figure dei segni:");
    SetHelpTopic(this, kHelpTopic, &program_);
    setModal(true);
    busy_ = true;
    program_.conditions.ConditionToEdit = kFirstSlot;
    // The copy of every slot before its defaults; an empty slot opens active with 1, 1, MatchCount.
    for (int i = 0; i < kSlots; ++i)
        sessions_[static_cast<std::size_t>(i)] = std::make_unique<cc::GenericEditorSession>(program_, SlotKinds()[static_cast<std::size_t>(i)]);
    build();
    KeepPlace(this, program_, "CondizioneSDT");
    // Here firstRow counts figure sizes, not slots: 0, 1 and 2 open singles, doubles and triples,
    // and a value such as 7 is held to 2.
    const int size = std::clamp(firstRow, 0, 2);
    ShowFigureSize(size);
    MSFlCondizione_->setCurrent(0, 1);

    const auto& sys = program_.system;
    if (program_.settings.ImmediateCalculation == 1) {
        CommCalcolo_->show();
        changed_ = false;
        // When the opening calculation reports failure, the side panel and the statistics are not
        // opened. busy_ has to be cleared on this path too, or tryClose would refuse for good.
        if (!FramSviluppo_->OpenForImmediateCalculation()) {
            busy_ = false;
            return;
        }
        stats_->setCaption(program_.settings.RecalcMode == 2 ? core::Multiuso::CaptionForecastOnSystem() : core::Multiuso::CaptionSystemDistribution());
    }
    busy_ = false;
    top_->setKinds(kFirstSlot, kSlots);
    top_->setSlot(currentSlot());
    top_->Open(true);
    // The count statistics need at least one column in the system and OrthogonalMode at 0. build()
    // left the panel hidden, so the toggle shows it.
    if (sys.OrthogonalMode == 0 && sys.SystemColumnCount >= 1) {
        stats_->ComputeCountStatistics(currentSlot());
        toggleStatistics();
    }
}

CondizioneSDT::~CondizioneSDT() = default;

QFrame* CondizioneSDT::progressFrame() const { return FramSviluppo_; }

// Builds the widgets once. Handlers connected early use stats_ and top_, which are created further
// down; this works because they run only on later user input.
void CondizioneSDT::build() {
    const int mc = std::clamp(program_.system.MatchCount, 1, cc::kMaxValue);
    auto* outer = new QVBoxLayout(this);
    // The rule, its commands and the statistics share the height the window is made to with them.
    outer->setContentsMargins(kSide, kThin, kSide, kThin);
    // The statistics at 14 matches fill their room to the last pixel: the rule and they stand a pixel
    // apart, so that the window keeps its height with them.
    outer->setSpacing(1);
    auto* body = new QVBoxLayout;
    // The rule and its buttons at their own height, the statistics below them.
    content_ = AddContentArea(outer, body, Qt::AlignTop);
    auto* upper = new QHBoxLayout;
    auto* left = new QHBoxLayout;
    MSFlexGrid5_ = new Grid(this);
    MSFlexGrid5_->setObjectName("MSFlexGrid5");
    MSFlexGrid5_->setShape(3, 1, 0, 0);
    MSFlexGrid5_->setColWidthTwips(0, 1730);
    for (int r = 0; r < 3; ++r) {
        MSFlexGrid5_->setRowHeightTwips(r, 300);
        MSFlexGrid5_->setText(r, 0, QStringList{"Figure Singoli", "Figure Doppie", "Figure Triple"}[r]);
    }
    MSFlexGrid5_->setFixedSize(Px(1730) + 4, MSFlexGrid5_->rowHeight(0) * 3 + 4);
    MSFlexGrid5_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlexGrid5_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(MSFlexGrid5_, &Grid::cellClickedAt, this, [this](int row, int) { SelectFigureSize(row); });
    // The arrows move the size grid's cursor; the size follows when the key is released.
    MSFlexGrid5_->installEventFilter(this);
    left->addWidget(MSFlexGrid5_, 0, Qt::AlignTop);

    auto* rule = new QVBoxLayout;
    rule->setSpacing(kThin);
    rule->addLayout(left);
    MSFlCondizione_ = new Grid(this);
    MSFlCondizione_->setObjectName("MSFlCondizione");
    // One label column and then the values 0 to mc: with 14 matches that makes 16 columns, and
    // value v stands in column v + 1 throughout.
    MSFlCondizione_->setShape(4, mc + 2, 0, 0);
    MSFlCondizione_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlCondizione_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The current cell follows the pointer with or without a button; a drag paints the cells it passes.
    MSFlCondizione_->setPointerRule({});
    // Moving over a row makes it current even with no button held. Exactly one of the left and
    // right buttons paints; both together, neither, or the label column ends the drag, which is
    // where a postponed calculation runs.
    connect(MSFlCondizione_, &Grid::pointerMoved, this, [this](int row, int col, Qt::MouseButtons buttons) {
        if (row < 0) return;
        setRow(row);
        const auto held = buttons & (Qt::LeftButton | Qt::RightButton);
        if (col >= 1 && (held == Qt::LeftButton || held == Qt::RightButton)) dragOver(row, col, held == Qt::LeftButton);
        else endDrag();
    });
    MSFlCondizione_->setColWidthTwips(0, 1060);
    for (int c = 0; c <= mc + 1; ++c) MSFlCondizione_->setColAlignment(c, Qt::AlignCenter);
    for (int r = 0; r < 4; ++r) {
        MSFlCondizione_->setRowHeightTwips(r, 400);
        MSFlCondizione_->setBackColour(r, 0, kLabelColours[r]);
        for (int v = 0; v <= mc; ++v) {
            MSFlCondizione_->setColWidthTwips(v + 1, 600);
            MSFlCondizione_->setText(r, v + 1, QString::number(v));
        }
    }
    MSFlCondizione_->setFixedHeight(MSFlCondizione_->rowHeight(0) * 4 + 4);
    MSFlCondizione_->setMinimumWidth(Px(1060 + 600 * (mc + 1)) + 4);
    MSFlCondizione_->viewport()->installEventFilter(new FigureInput(this, MSFlCondizione_));
    MSFlCondizione_->installEventFilter(new FigureInput(this, MSFlCondizione_));
    rule->addWidget(MSFlCondizione_);

    QStringList entries;
    for (const auto& s : cc::PaddedLevelEntries()) entries << QString::fromStdString(s);
    const QStringList steps = {" 1", " 2", " 3", " 4"};
    QStringList positions;
    for (int i = 1; i <= mc; ++i) positions << (i < 10 ? QString(" %1").arg(i) : QString::number(i));
    auto* boxes = new QGridLayout;
    boxes->setVerticalSpacing(0);
    // The four rows of level boxes one under the other, as the grid's rows stand.
    auto* levelRows = new QVBoxLayout;
    levelRows->setSpacing(0);
    for (int r = 0; r < 4; ++r) {
        auto* line = new QHBoxLayout;
        line->addSpacing(Px(1060));
        for (int v = 0; v < cc::kLevelBoxes; ++v) {
            auto* box = new QComboBox(this);
            box->addItems(entries);
            box->setFixedWidth(Px(600));
            SlimClosedBox(box, QColor());
            OpenListWideEnough(box);
            // Boxes for values above the match count are created too but stay hidden and out of
            // the layout, so levelBox returns a real widget for any value below kLevelBoxes.
            box->setVisible(v <= mc);
            levels_[static_cast<std::size_t>(r)][static_cast<std::size_t>(v)] = box;
            if (v <= mc) line->addWidget(box);
            // The activated signal comes only from the user's choice, not from setCurrentIndex, so
            // paintCell can set the box without coming back here.
            connect(box, &QComboBox::activated, this, [this, r, v](int index) {
                if (suppressed_) return;
                // The grid is disabled while the level is stored and calculated, so that no click
                // or key reaches its cells during a run.
                MSFlCondizione_->setEnabled(false);
                session(r).setLevel(0, v, index);
                MSFlCondizione_->setCurrent(r, v + 1);
                paintCell(r, v);
                changed_ = true;
                OnConditionChanged();
                RefreshStatistics(20);
                MSFlCondizione_->setEnabled(true);
            });
        }
        line->addStretch();
        levelRows->addLayout(line);
        const char* names[3] = {"Passo:", "Da:", "A:"};
        for (int i = 0; i < 3; ++i) {
            auto* box = new QComboBox(this);
            box->addItems(i == 0 ? steps : positions);
            // Never under the list's own least height, or its text and arrow are squeezed.
            box->setFixedHeight(std::max(Px(kWindowBoxTwips), box->minimumSizeHint().height()));
            windowBoxes_[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)] = box;
            boxes->addWidget(new QLabel(names[i], this), r, 2 * i);
            boxes->addWidget(box, r, 2 * i + 1);
            connect(box, &QComboBox::activated, this, [this, r, i](int entry) {
                if (suppressed_) return;
                setRow(r);
                if (entry >= 0) {
                    // The box number selects the cell: kStepCell for the step, the next one for
                    // the start, the one after for the end. The entry's index is passed, which is
                    // one less than the number displayed.
                    session(r).setWindowCell(0, cc::kStepCell + i, entry);
                    stats_->ClearSystemCache();
                    program_.conditions.TopPicchettiState = 1;  // a running elaboration no longer fits
                    top_->setSlot(currentSlot());
                    top_->RefreshTopPicchetti();
                }
                changed_ = true;
                OnConditionChanged();
                // Clearing the key first makes the refresh run even when the previous one also
                // used 20.
                statisticsKey_ = 0;
                RefreshStatistics(20);
            });
        }
        auto* check = new QCheckBox("Attiv.", this);
        check->setObjectName(QString("CheckCol%1").arg(r + 1));
        CheckCol_[static_cast<std::size_t>(r)] = check;
        boxes->addWidget(check, r, 6);
        // Uses clicked rather than toggled, because PaintFigureRows calls setChecked and that must
        // not count as an edit.
        connect(check, &QCheckBox::clicked, this, [this, r](bool on) {
            setRow(r);
            session(r).setActive(0, on);
            changed_ = true;
            OnConditionChanged();
            statisticsKey_ = 0;
            RefreshStatistics(20);
        });
    }
    rule->addLayout(levelRows);
    rule->addLayout(boxes);
    upper->addLayout(rule, 1);
    top_ = new TopPicchettiPanel(program_, this);
    top_->setThinSides();
    upper->addWidget(top_);
    body->addLayout(upper);

    // The progress and the commands stand beside the figure-size list, in the room its three rows
    // leave, so that the statistics below the rule have the height the window gains with them.
    FramSviluppo_ = new ProgressFrame(program_, core::ConditionForm::CondizioneSDT, this);
    LabSegno_ = FramSviluppo_->countLabel();
    left->addWidget(FramSviluppo_, 0, Qt::AlignTop);
    CommCalcolo_ = BuildStopButton(this, program_);
    left->addWidget(CommCalcolo_, 0, Qt::AlignTop);
    left->addStretch();
    auto* commands = new QVBoxLayout;
    commands->setSpacing(kThin);
    // The number is the button's place in Cancella_, by which the handlers below find it; the
    // order of the entries is separate from it.
    const ButtonSpec buttons[] = {{6, "Ricerca", "  Impostazione di ricerca "},
                             {2, "Statistiche", " Statistiche sulle colonne vincenti "},
                             {0, "Azzera", " Azzera condizione "},
                             {3, " Annulla ", nullptr},
                             {1, "OK", nullptr}};
    QHBoxLayout* last = AddButtonRows(this, commands, buttons, 3, Cancella_);
    // "Ricerca" comes and goes with the statistics: the buttons after it keep their places.
    KeepRoomWhenHidden(Cancella_[6]);
    Cancella_[6]->hide();
    ImageHelp_ = new QToolButton(this);
    ImageHelp_->setObjectName("ImageHelp");
    ImageHelp_->setText("?");
    ImageHelp_->setToolTip(" Help ");
    connect(ImageHelp_, &QToolButton::clicked, this, [this] { ShowHelp(program_, kHelpTopic); });
    last->addWidget(ImageHelp_);
    commands->addStretch();
    left->addLayout(commands);
    connect(Cancella_[0], &QPushButton::clicked, this, [this] {
        // Only the figure size shown.
        for (int r = 0; r < 4; ++r) session(r).reset();
        // Cleared here as well, because OnConditionChanged leaves the cache alone while the
        // progress frame is hidden.
        stats_->ClearSystemCache();
        PaintFigureRows();
        changed_ = true;
        OnConditionChanged();
    });
    connect(Cancella_[1], &QPushButton::clicked, this, [this] { finish(true); });
    connect(Cancella_[3], &QPushButton::clicked, this, [this] { finish(false); });
    connect(Cancella_[2], &QPushButton::clicked, this, [this] { toggleStatistics(); });
    connect(Cancella_[6], &QPushButton::clicked, this, [this] {
        if (openSearchSettings) {
            openSearchSettings(this);
        } else {
            Ricerca search(program_, false, this);
            search.exec();
        }
        // Computed directly and not through RefreshStatistics: the search settings have changed
        // but the row has not, so the key test could skip the work.
        stats_->ComputeArchiveStatistics(currentSlot());
    });

    stats_ = new StatisticsPanel(program_, this);
    stats_->setCaptionOnCount(true);
    connect(stats_, &StatisticsPanel::countText, LabSegno_, &QLabel::setText);
    stats_->hide();
    stats_->setSlotYearValues(9);  // the years show the values 0..8
    stats_->setDrawnRows();
    stats_->SetUpStatisticsGrid();
    outer->addWidget(stats_, 1);
    setFixedWidth(Px(kWidth));
    setMinimumHeight(Px(kLeast));
    resize(Px(kWidth), Px(kLeast));
}

// Gives null outside rows 0 to 3 or the available level boxes, and callers test for that, since
// the grid's values and the boxes have separate limits.
QComboBox* CondizioneSDT::levelBox(int row, int value) const {
    if (row < 0 || row > 3 || value < 0 || value >= cc::kLevelBoxes) return nullptr;
    return levels_[static_cast<std::size_t>(row)][static_cast<std::size_t>(value)];
}
// The caller must pass a row of 0 to 3 and a box of 0 for "Passo:", 1 for "Da:" or 2 for "A:"; the
// indexes are used as they come.
QComboBox* CondizioneSDT::windowBox(int row, int which) const {
    return windowBoxes_[static_cast<std::size_t>(row)][static_cast<std::size_t>(which)];
}
QCheckBox* CondizioneSDT::activationBox(int row) const { return CheckCol_[static_cast<std::size_t>(row)]; }

// Shows another size and then brings calculation, statistics and side panel up to date, in that
// order. busy_ makes tryClose decline during the first steps, and it is cleared before the panel
// is refreshed.
void CondizioneSDT::SelectFigureSize(int size) {
    busy_ = true;
    ShowFigureSize(size);
    OnConditionChanged();
    statisticsKey_ = 0;
    RefreshStatistics(20);
    busy_ = false;
    top_->setSlot(currentSlot());
    top_->RefreshTopPicchetti();
}

bool CondizioneSDT::eventFilter(QObject* watched, QEvent* event) {
    // Releases produced by auto-repeat are skipped, so holding an arrow down switches the size
    // once, at the end, instead of recalculating for each row passed.
    if (watched == MSFlexGrid5_ && event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
        SelectFigureSize(std::clamp(MSFlexGrid5_->row(), 0, 2));
    return QDialog::eventFilter(watched, event);
}

// Only changes what is displayed and calculates nothing, so tryClose can use it to bring a slot
// into view. Size 2 gives base kFirstSlot + 8, and its rows cover the slots up to kFirstSlot + 11.
// The base and the check boxes must change together, since RestoreSlots writes the boxes into the
// slots from figureBase_ on.
void CondizioneSDT::ShowFigureSize(int size) {
    size = std::clamp(size, 0, 2);
    figureBase_ = kFirstSlot + 4 * size;
    for (int r = 0; r < 3; ++r) MSFlexGrid5_->setBackColour(r, 0, r == size ? 0xFFFF00 : 0xFFFFFF);
    MSFlexGrid5_->setCurrent(size, 0);
    for (int r = 0; r < 4; ++r) MSFlCondizione_->setText(r, 0, kRowLabels[size][r]);
    PaintFigureRows();
    top_->setSlot(currentSlot());
}

void CondizioneSDT::paintCell(int row, int value) {
    const int state = session(row).state(0, value);
    MSFlCondizione_->setBackColour(row, value + 1, cc::CellColour(state));
    MSFlCondizione_->setForeColour(row, value + 1, state == cc::kOff ? 0xFFFFFF : 0x000000);
    // A level outside 0 to 40 is displayed as the nearer end; the stored value is not touched.
    if (auto* box = levelBox(row, value)) box->setCurrentIndex(std::clamp(session(row).level(0, value), 0, 40));
}

// Copies the four sessions into the widgets. suppressed_ silences the box handlers, and a key
// above 100 makes RefreshStatistics return at once; the closing 0 lets the next refresh with
// another key through.
void CondizioneSDT::PaintFigureRows() {
    suppressed_ = true;
    statisticsKey_ = 180;
    const int mc = std::clamp(program_.system.MatchCount, 1, cc::kMaxValue);
    for (int r = 0; r < 4; ++r) {
        for (int v = 0; v <= mc; ++v) paintCell(r, v);
        const int values[3] = {session(r).step(0), session(r).from(0), session(r).to(0)};
        for (int i = 0; i < 3; ++i) {
            QComboBox* box = windowBox(r, i);
            // Stored values count from 1 and entries from 0, so a start of 5 selects entry 4. A
            // value the list does not hold, such as 14 in a system of 10 matches, leaves the box
            // without a selection.
            const int entry = values[i] - 1;
            box->setCurrentIndex(entry >= 0 && entry < box->count() ? entry : -1);
        }
        CheckCol_[static_cast<std::size_t>(r)]->setChecked(session(r).active(0));
    }
    statisticsKey_ = 0;
    suppressed_ = false;
}

// Does nothing when the row is unchanged, which matters because each pointer move over the grid
// calls it. row_ is set before the refreshes, as they ask for the current slot.
void CondizioneSDT::setRow(int row) {
    row = std::clamp(row, 0, 3);
    if (row == row_) return;
    row_ = row;
    RefreshStatistics(row);
    top_->setSlot(currentSlot());
    if (!busy_) top_->RefreshTopPicchetti();
}

// Called when a button is released. After a drag the cell under the pointer is already painted, so
// the release only ends the drag; toggling would undo the last cell. In both cases the pending
// change is then calculated.
void CondizioneSDT::clickCell(int row, int col) {
    if (col < 1) return;
    setRow(row);
    if (dragging_) {
        dragging_ = false;
    } else {
        session(row).toggle(0, col - 1, cc::ToggleAction::Toggle);
        paintCell(row, col - 1);
        changed_ = true;
    }
    OnConditionChanged();
}

// Sets the current cell off, sets it accepted or toggles it, and then moves one value on. A key
// with no meaning here changes nothing but still moves the cursor.
void CondizioneSDT::typeKey(QChar key) {
    const int row = MSFlCondizione_->row(), col = MSFlCondizione_->col();
    if (row < 0) return;
    if (col >= 1) {
        bool acts = true;
        cc::ToggleAction action = cc::ToggleAction::Toggle;
        switch (key.toLatin1()) {
            case '\b': case '-': case 'C': case 'c': action = cc::ToggleAction::SetOff; break;
            case ' ': case '+': case 'S': case 's': action = cc::ToggleAction::SetAccepted; break;
            case 'R': case 'r': action = cc::ToggleAction::PlainToggle; break;
            default: acts = false;
        }
        if (acts) {
            session(row).toggle(0, col - 1, action);
            paintCell(row, col - 1);
            changed_ = true;
        }
    }
    const int mc = std::clamp(program_.system.MatchCount, 1, cc::kMaxValue);
    // After the last value the cursor returns to value 0: with 14 matches, column 15 is followed
    // by column 1. Column 0, the label, is left for column 1.
    MSFlCondizione_->setCurrent(row, col >= mc + 1 ? 1 : col + 1);
    OnConditionChanged();
}

// Marks a change only when paint() reports one, so resting on a cell costs nothing. The
// calculation is left to endDrag or to the release in clickCell, and a sweep over several cells
// therefore needs one run.
void CondizioneSDT::dragOver(int row, int col, bool left) {
    if (session(row).paint(0, col - 1, left ? cc::kAccepted : cc::kOff)) {
        paintCell(row, col - 1);
        dragging_ = true;
        changed_ = true;
    }
}

// Runs on each move without a painting button, so changed_ is tested to keep plain pointer
// movement from starting a calculation.
void CondizioneSDT::endDrag() {
    dragging_ = false;
    if (changed_) OnConditionChanged();
}

void CondizioneSDT::toggleStatistics() {
    // isHidden() is used because it reports the panel's own state. The constructor calls this
    // before the window is on screen, when isVisible() would be false in any case.
    if (!stats_->isHidden()) {
        Cancella_[6]->hide();
        stats_->hide();
        // The minimum has to drop first, or the resize could not go below the height held for the
        // statistics.
        setMinimumHeight(Px(kLeast));
        resize(width(), Px(kLeast));
        HoldSize(content_, false);
        return;
    }
    HoldSize(content_, true);
    Cancella_[6]->show();
    stats_->ComputeArchiveStatistics(currentSlot());
    stats_->show();
    // The rule keeps its room above the panel: the window is made to its height with the statistics,
    // or to what both need when that is more, and is held there while they show.
    layout()->activate();
    setMinimumHeight(std::max(Px(kWithStatistics), minimumSizeHint().height()));
    const int wanted = minimumHeight();
    // Only grows the window; one that is already tall enough keeps its height.
    if (height() < wanted) resize(width(), wanted);
}

// The key names what the statistics were last computed for: 0 to 3 for a row, 20 for a refresh
// after an edit or a change of size. An equal key skips the work, and a key above 100 blocks it
// while the rows are painted.
void CondizioneSDT::RefreshStatistics(int key) {
    if (statisticsKey_ > 100 || stats_->isHidden() || key == statisticsKey_) return;
    statisticsKey_ = key;
    stats_->ComputeArchiveStatistics(currentSlot());
    stats_->ComputeCountStatistics(currentSlot());
}

// With the progress frame hidden it returns early and changed_ stays set, so the edit remains
// pending.
void CondizioneSDT::OnConditionChanged() {
    if (!changed_ || FramSviluppo_->isHidden()) return;
    stats_->ClearSystemCache();
    // Cleared before the run, so that an edit made while it is under way sets the flag again
    // instead of being wiped out at its end.
    changed_ = false;
    RunImmediateCalculation();
    if (!stats_->isHidden()) stats_->ComputeCountStatistics(currentSlot());
}

// Hands the calculation loop the steps to do around a run. The saved activations sit in a
// shared_ptr because two separate callbacks need the same copy, one to fill it and one to put it
// back.
void CondizioneSDT::RunImmediateCalculation() {
    core::Multiuso::RecalculationWindow w;
    w.FormCode = core::ConditionForm::CondizioneSDT;
    auto saved = std::make_shared<std::array<uint8_t, kSlots>>();
    auto& sys = program_.system;
    w.PrepareSlots = [this, saved, &sys] {
        const int mc = std::clamp(sys.MatchCount, 1, cc::kMaxValue);
        for (int i = 0; i < kSlots; ++i) {
            const auto s = static_cast<std::size_t>(kFirstSlot + i);
            (*saved)[static_cast<std::size_t>(i)] = sys.ConditionActive[s];
            bool any = false;
            for (int v = 0; v <= mc; ++v) any = any || sys.ConditionTable[s][static_cast<std::size_t>(v)] > 0;
            // A slot with no entry above 0 among the values 0 to mc is switched off for the run
            // only; RestoreSlots gives it back its activation.
            if (!any) sys.ConditionActive[s] = 0;
        }
        // The size list is locked during the run because RestoreSlots relies on figureBase_ and
        // the check boxes still belonging to the same four slots.
        MSFlexGrid5_->setEnabled(false);
        // In every mode but the forecast the run expands the system's columns. tryClose reads this
        // flag to know that a cancel must drop them.
        if (program_.settings.RecalcMode != 2) expandedHere_ = true;
    };
    w.RestoreSlots = [this, saved, &sys] {
        MSFlexGrid5_->setEnabled(true);
        for (int i = 0; i < kSlots; ++i) sys.ConditionActive[static_cast<std::size_t>(kFirstSlot + i)] = (*saved)[static_cast<std::size_t>(i)];
        // A box clicked during the run wins.
        for (int r = 0; r < 4; ++r)
            sys.ConditionActive[static_cast<std::size_t>(figureBase_ + r)] = CheckCol_[static_cast<std::size_t>(r)]->isChecked() ? 1 : 0;
    };
    w.ResetProgress = [this] { FramSviluppo_->resetBar(); };
    core::Multiuso::ImmediateRecalculationLoop(program_, w);
}

// Records whether to keep the edits and asks running work to stop before trying to close. If a
// calculation is in progress, tryClose declines, but the choice stays in accept_ for a later
// attempt.
void CondizioneSDT::finish(bool keep) {
    accept_ = keep;
    program_.flags.AbortRequest = core::kAbortStop;
    if (program_.flags.CalculationInProgress == 1) program_.flags.StopCalculation = 1;
    tryClose();
}

// Returns true only when the dialog has really been closed. Running work is told to stop and the
// attempt is refused, because the sessions must not be kept or restored underneath it.
bool CondizioneSDT::tryClose() {
    auto& flags = program_.flags;
    if (busy_ || top_->busy()) {
        program_.conditions.TopPicchettiState = 1;
        return false;
    }
    if (flags.CalculationInProgress != 0) {
        flags.AbortRequest = core::kAbortStop;
        flags.StopCalculation = 1;
        return false;
    }
    if (accept_) {
        for (int i = 0; i < kSlots; ++i) {
            auto& s = *sessions_[static_cast<std::size_t>(i)];
            int after = -1;
            // Asks about missing levels one at a time, starting before value 0. If 3 and 7 lack
            // one, any answer other than Yes or No at 3 sets after to 3 and the next question is
            // about 7.
            while (const auto missing = s.firstMissingLevel(after)) {
                // The slot's index gives its place on screen: slot 6 is size 1, row 2. Its size is
                // shown first so that the box that takes the focus belongs to it.
                ShowFigureSize(i / 4);
                if (QComboBox* box = levelBox(i % 4, missing->value)) box->setFocus();
                const int answer = AskMissingLevel(this);
                if (answer == Avviso::Yes) {
                    accept_ = false;  // a later close box keeps nothing
                    return false;
                }
                if (answer == Avviso::No) break;  // the rest of this slot counts as accepted
                after = missing->value;
            }
        }
        bool modified = false;
        // keep() stands on the left so that it is called for each session; the other way round,
        // the first modified one would stop the rest from being kept.
        for (auto& s : sessions_) modified = s->keep() || modified;
        if (modified) core::Multiuso::MarkConditionsModified(program_.engine, program_.system, program_.settings);
    } else {
        // Cancelling puts the sessions back, and if this window expanded the system those columns
        // go too, since they were made from the edited conditions. columnsDiscarded_ lets the
        // opener report it.
        for (auto& s : sessions_) s->restore();
        if (expandedHere_) {
            core::CaricaSistema::ClearFinalColumns(program_, program_.system);
            columnsDiscarded_ = true;
        }
    }
    // Reset on the way out, because refused attempts and changes to the window boxes leave this
    // state at 1.
    program_.conditions.TopPicchettiState = 0;
    done(accept_ ? QDialog::Accepted : QDialog::Rejected);
    return true;
}

// The event is ignored in all cases: the window goes away through done() inside tryClose, or it
// stays open.
void CondizioneSDT::closeEvent(QCloseEvent* event) {
    event->ignore();
    tryClose();
}

// Escape arrives here, so it passes the same checks as the buttons instead of closing the dialog
// directly.
void CondizioneSDT::reject() { tryClose(); }

}  // namespace ui
