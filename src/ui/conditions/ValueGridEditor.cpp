#include "ui/conditions/ValueGridEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "core/app/Format.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/engine/ArchiveStatistics.h"
#include "core/conditions/ConditionKinds.h"
#include "core/conditions/TopPicchetti.h"
#include "core/engine/RunEnd.h"
#include "core/engine/Runner.h"
#include "core/runs/Runs.h"
#include "core/system/CaricaSistema.h"
#include "platform/printing/EasyPrint.h"
#include "platform/printing/Printer.h"
#include "ui/app/Avviso.h"
#include "ui/app/HelpKey.h"
#include "ui/archive/Ricerca.h"
#include "ui/common/BackColour.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/KeepRoom.h"
#include "ui/common/Twips.h"
#include "ui/printing/F_Anteprima.h"
#include "ui/printing/PerAnteprima.h"
#include "ui/conditions/EditorParts.h"
#include "ui/conditions/ProgressFrame.h"
#include "ui/conditions/Top5Picchetti.h"

namespace ui {
namespace cc = core::conditions;

namespace {
constexpr int kWhite = 0xFFFFFF;
constexpr int kCyan = 0xFFFF00;      // palette colour 11
constexpr int kLightRed = 0x0000FF;  // palette colour 12
constexpr int kValueShade = 12640511;

int StateColour(int state) { return state == 1 ? kCyan : state == 2 ? kLightRed : 0; }

// Presses and releases over the value grid, and the keys typed on it.
class ValueGridInput : public QObject {
public:
    ValueGridInput(ValueGridEditor* editor, Grid* grid) : QObject(editor), editor_(editor), grid_(grid) {}
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* me = static_cast<QMouseEvent*>(event);
                const QModelIndex at = grid_->indexAt(me->position().toPoint());
                if (!at.isValid()) return true;
                grid_->setCurrent(at.row(), at.column());
                if (me->button() == Qt::LeftButton || me->button() == Qt::RightButton)
                    editor_->ApplyCellAction(at.row(), at.column(), me->button() == Qt::LeftButton);
                return true;
            }
            case QEvent::MouseButtonRelease: editor_->OnConditionChanged(); return true;
            case QEvent::KeyPress: {
                auto* ke = static_cast<QKeyEvent*>(event);
                const QString t = ke->text();
                const bool set = t == " " || t == "+" || t == "S" || t == "s";
                const bool clear = ke->key() == Qt::Key_Backspace || t == "-" || t == "C" || t == "c";
                if (set || clear) {
                    editor_->ApplyCellAction(grid_->row(), grid_->col(), set);
                    return true;
                }
                return false;
            }
            case QEvent::KeyRelease: editor_->OnConditionChanged(); return false;
            default: return false;
        }
    }

private:
    ValueGridEditor* editor_;
    Grid* grid_;
};

// Keys and releases on the debug column of DistanzaPicchetto.
class DebugInput : public QObject {
public:
    DebugInput(ValueGridEditor* editor, Grid* grid) : QObject(editor), editor_(editor), grid_(grid) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(event);
            if (ke->key() == Qt::Key_Backspace) {
                editor_->editDebugSign(grid_->row(), QChar('\b'));
                return true;
            }
            if (!ke->text().isEmpty()) {
                editor_->editDebugSign(grid_->row(), ke->text().at(0));
                return true;
            }
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            const QModelIndex at = grid_->indexAt(me->position().toPoint());
            if (at.isValid()) editor_->editDebugSign(at.row(), me->button() == Qt::LeftButton ? QChar(' ') : QChar('1'));
            return true;
        }
        return false;
    }

private:
    ValueGridEditor* editor_;
    Grid* grid_;
};

QString Num(long long v) { return QString::number(v); }

// Windows whose ConditionToEdit names the shown condition 1..n rather than a slot.
bool ShownAsMeasure(const cc::ValueGridKind& k) {
    return k.id == cc::ValueGridId::CondizPicchetto || k.id == cc::ValueGridId::CondizRitardi;
}
}  // namespace

ValueGridEditor::ValueGridEditor(core::Program& program, const cc::ValueGridKind& kind, QWidget* parent, int firstRow)
    : QDialog(parent), program_(program), kind_(kind) {
    setWindowTitle(kind.caption);
    setObjectName(kind.window);
    setModal(true);
    if (kind.helpTopic) SetHelpTopic(this, kind.helpTopic, &program_);
    auto& conditions = program_.conditions;
    // The opener hands the condition's first id; the picchetto sum picks its kind row from firstRow.
    if (kind_.id == cc::ValueGridId::CondizPicchetto) {
        condition_ = firstRow >= 0 && firstRow < kind_.conditions ? firstRow
                     : conditions.ConditionToEdit >= 107 && conditions.ConditionToEdit <= 110 ? conditions.ConditionToEdit - 107
                                                                                               : 0;
    } else if (kind_.id == cc::ValueGridId::CondizRitardi) {
        // The measure comes 1..4 in firstRow (0 from the conditions list), or as ConditionToEdit
        // from the result check; anything else shows the total.
        const int toEdit = conditions.ConditionToEdit;
        condition_ = firstRow >= 1 && firstRow <= kind_.conditions ? firstRow - 1 : toEdit >= 1 && toEdit <= kind_.conditions ? toEdit - 1 : 0;
    }
    conditions.ConditionToEdit = ShownAsMeasure(kind_) ? condition_ + 1 : kind_.firstCondition;
    session_ = std::make_unique<cc::ValueGridSession>(program_, kind_);
    systemCache_.assign(static_cast<std::size_t>(kind_.conditions), {});
    build();
    // The buttons show the scope and the mode in force from the opening: "TC", "Presenze".
    setScope(session_->scope);
    setMode(session_->recoveryMode);
    KeepPlace(this, program_, kind_.window);

    topBusy_ = kind_.topDelays;  // no close while loading
    loading_ = true;
    for (int c = 0; c < kind_.conditions; ++c) CheckCol_[static_cast<std::size_t>(c)]->setChecked(session_->active(c));
    loading_ = false;
    ShowSelectedKind();
    grid_->setCurrent(1, 1);

    if (kind_.id == cc::ValueGridId::DistanzaPicchetto) {
        // The scale follows the picchetto in memory now, not the one of the last start-up.
        core::Multiuso::ComputePicchettoDeviation(program_, program_.picchetto, program_.system.MatchCount, program_.engine.PicchettoDeviation);
        std::string problem;
        cc::LoadDebugColumn(program_.ProgramFolder, program_.system.MatchCount, debugColumn_, &problem);
        ReportRefusedFile(this, problem);
        bool complete = true;
        for (int m = 1; m <= program_.system.MatchCount && complete; ++m) {
            if (debugColumn_[static_cast<std::size_t>(m)] == 0) {
                insertBaseColumn();
                complete = false;
            }
        }
        for (int m = 1; m <= program_.system.MatchCount; ++m)
            debug_->setText(m - 1, 0, QStringList{"", "1", "x", "2"}[std::min<int>(debugColumn_[static_cast<std::size_t>(m)], 3)]);
        if (complete) showDebugBand();
    }

    const auto& sys = program_.system;
    if (program_.settings.ImmediateCalculation == 1) {
        CommCalcolo_->setVisible(kind_.stopButton);
        session_->changed = false;
        if (!FramSviluppo_->OpenForImmediateCalculation()) {
            topBusy_ = false;
            return;
        }
        // The caption names what the count column shows, as in every condition editor: the
        // system's distribution here, the forecast in forecast mode.
        if (kind_.id != cc::ValueGridId::DistanzaPicchetto)
            Frame1_->setTitle(program_.settings.RecalcMode == 2 ? core::Multiuso::CaptionForecastOnSystem() : core::Multiuso::CaptionSystemDistribution());
    }
    if (kind_.topDelays) {
        topBusy_ = false;
        LoadTopPicchettiDelays();
        ShowTopPicchettiDelays();
    }
    if (sys.OrthogonalMode == 0 && sys.SystemColumnCount > 0) {
        // The delay window opens its statistics in forecast mode too, its count column empty.
        if (program_.settings.RecalcMode != 2) toggleStatistics();
        else if (kind_.id == cc::ValueGridId::CondizRitardi) toggleStatistics(false);
    }
}

ValueGridEditor::~ValueGridEditor() = default;

QFrame* ValueGridEditor::progressFrame() const { return FramSviluppo_; }

void ValueGridEditor::build() {
    auto* outer = new QHBoxLayout(this);
    auto* body = new QHBoxLayout;
    content_ = AddContentArea(outer, body);
    auto* left = new QVBoxLayout;
    body->addLayout(left, 1);

    // The conditions and their activation.
    auto* top = new QHBoxLayout;
    CheckCol_.resize(static_cast<std::size_t>(kind_.conditions));
    if (kind_.conditions > 1) {
        kindGrid_ = new Grid(this);
        kindGrid_->setObjectName(kind_.kindGridName);
        kindGrid_->setShape(kind_.conditions, 1, 0, 0);
        kindGrid_->setColWidthTwips(0, 1730);
        kindGrid_->setColAlignment(0, Qt::AlignCenter);
        kindGrid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        kindGrid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* boxes = new QVBoxLayout;
        for (int c = 0; c < kind_.conditions; ++c) {
            kindGrid_->setText(c, 0, kind_.rowLabels[static_cast<std::size_t>(c)]);
            auto* box = new QCheckBox("Attivazione", this);
            box->setObjectName(QString("CheckCol%1").arg(c));
            CheckCol_[static_cast<std::size_t>(c)] = box;
            boxes->addWidget(box);
        }
        kindGrid_->setFixedSize(Px(1730) + 4, kindGrid_->rowHeight(0) * kind_.conditions + 4);
        connect(kindGrid_, &Grid::cellClickedAt, this, [this](int row, int) { selectKind(row); });
        connect(kindGrid_, &Grid::keyPressed, this, [this](int, const QString&) { selectKind(kindGrid_->row()); });
        top->addWidget(kindGrid_);
        top->addLayout(boxes);
    } else {
        auto* box = new QCheckBox("Attivazione", this);
        box->setObjectName("CheckCol0");
        CheckCol_[0] = box;
        top->addWidget(box);
    }
    for (int c = 0; c < kind_.conditions; ++c)
        connect(CheckCol_[static_cast<std::size_t>(c)], &QCheckBox::clicked, this, [this, c](bool on) {
            if (loading_) return;
            session_->setActive(c, on);
            session_->changed = true;
            OnConditionChanged();
            RefreshStatistics();
        });

    auto* modes = new QGridLayout;
    // The delay window is narrow: its mode and fill buttons stand in three short rows, each at its own
    // width, the level list beside the mode button.
    std::array<QHBoxLayout*, 3> modeRows{};
    if (kind_.topDelays) {
        for (int r = 0; r < 3; ++r) {
            modeRows[static_cast<std::size_t>(r)] = new QHBoxLayout;
            modes->addLayout(modeRows[static_cast<std::size_t>(r)], r, 0);
        }
    }
    struct ModeEntry {
        int index;
        const char* caption;
        const char* tip;
    };
    const ModeEntry entries[] = {{0, "Presenze", nullptr},  {1, "P", " Pari "},         {2, "D", " Dispari "},
                                 {3, "Cancella", nullptr},  {4, "R", " Resti "},        {5, "T", "Tutte "},
                                 {6, "SB", " Solo bianche "}, {7, "TC", " Tutte le caselle "}};
    for (const auto& e : entries) {
        auto* b = new QPushButton(e.caption, this);
        b->setAutoDefault(false);
        b->setObjectName(QString("ComConRec%1").arg(e.index));
        if (e.tip) b->setToolTip(e.tip);
        // A letter needs no push button's usual width: the row would make the window wider than the screen.
        b->setMaximumWidth(std::max(b->fontMetrics().horizontalAdvance(e.caption) + 24, 32));
        ComConRec_[static_cast<std::size_t>(e.index)] = b;
        if (e.index > 0 && !kind_.fillButtons) b->hide();
        if (kind_.topDelays) modeRows[e.index == 0 ? 0 : e.index == 3 || e.index >= 6 ? 2 : 1]->addWidget(b);
        else modes->addWidget(b, e.index == 0 ? 0 : 1, e.index == 0 ? 0 : e.index - 1);
    }
    connect(ComConRec_[0], &QPushButton::clicked, this, [this] { setMode(!session_->recoveryMode); });
    const std::pair<int, cc::FillButton> fills[] = {{1, cc::FillButton::Even}, {2, cc::FillButton::Odd}, {3, cc::FillButton::Clear},
                                                    {4, cc::FillButton::Rest}, {5, cc::FillButton::All}};
    for (const auto& [index, fill] : fills)
        connect(ComConRec_[static_cast<std::size_t>(index)], &QPushButton::clicked, this, [this, fill] { ApplyFillButton(fill); });
    connect(ComConRec_[6], &QPushButton::clicked, this, [this] { setScope(cc::FillScope::Reachable); });
    connect(ComConRec_[7], &QPushButton::clicked, this, [this] { setScope(cc::FillScope::All); });
    Combos_ = new QComboBox(this);
    Combos_->setObjectName("Combos");
    for (const auto& l : core::conditions::PaddedLevelEntries()) Combos_->addItem(QString::fromStdString(l));
    // The level list shows only in recovery mode, beside the button that turns it on: its place is
    // kept, over the fill buttons, so neither the buttons nor the window's width change when it shows.
    KeepRoomWhenHidden(Combos_);
    Combos_->hide();
    if (kind_.topDelays) {
        modeRows[0]->addWidget(Combos_);
        for (QHBoxLayout* row : modeRows) row->addStretch(1);
    } else {
        modes->addWidget(Combos_, 0, 1, 1, 6, Qt::AlignLeft);
    }
    top->addLayout(modes);
    connect(Combos_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index != session_->level(condition_)) {
            session_->setLevel(condition_, index);
            OnConditionChanged();
        }
        RefreshStatistics();
    });
    top->addStretch();
    left->addLayout(top);

    buildValueGrid();
    auto* bottom = new QHBoxLayout;
    // The delay window: the Top Picchetti list under the rule grid, and beside it the commands in
    // rows above the progress; the rule grid's rows keep their height and the list takes the rest.
    QHBoxLayout* lower = nullptr;
    QHBoxLayout* commandRow = bottom;
    auto* progressRow = new QHBoxLayout;
    if (kind_.topDelays) {
        grid_->setFixedHeight(kind_.gridRows * Px(260) + 2 * grid_->frameWidth());
        left->addWidget(grid_);
        lower = new QHBoxLayout;
        buildTopFrame(lower);
        auto* commands = new QVBoxLayout;
        commands->addLayout(bottom);
        commandRow = new QHBoxLayout;
        commands->addLayout(commandRow);
        commands->addLayout(progressRow);
        commands->addStretch(1);
        lower->addLayout(commands, 1);
    } else {
        left->addWidget(grid_, 1);
        progressRow = bottom;
    }
    FramSviluppo_ = new ProgressFrame(program_, kind_.form, this);
    LabSegno_ = FramSviluppo_->countLabel();
    progressRow->addWidget(FramSviluppo_);
    CommCalcolo_ = BuildStopButton(this, program_);
    progressRow->addWidget(CommCalcolo_);
    progressRow->addStretch();
    std::vector<ButtonSpec> buttons = {{6, "Ricerca", "  Impostazione di ricerca "},
                                        {2, "Statistiche", " Analisi statistica "},
                                        {3, "Azzera", " Azzera condizione "}};
    if (kind_.topDelays) buttons.push_back({8, "Top Picchetti", " Calcola Top Picchetti  "});
    if (kind_.id == cc::ValueGridId::CondizPiccDue) {
        buttons.push_back({4, "Stampa", "  Anteprima di Stampa  "});
        buttons.push_back({5, "Ordina", "  Ordinamento Squadre  "});
    }
    buttons.push_back({0, "Annulla", nullptr});
    buttons.push_back({1, "OK", nullptr});
    if (kind_.topDelays) {
        // Three and three: the search button keeps its room while hidden, so showing it moves no other.
        AddButtons(this, bottom, std::span<const ButtonSpec>(buttons).first(3), Cancella_);
        bottom->addStretch();
        AddButtons(this, commandRow, std::span<const ButtonSpec>(buttons).subspan(3), Cancella_);
        KeepRoomWhenHidden(Cancella_[6]);
    } else {
        AddButtons(this, bottom, buttons, Cancella_);
    }
    Cancella_[6]->hide();
    ImageHelp_ = new QToolButton(this);
    ImageHelp_->setObjectName("ImageHelp");
    ImageHelp_->setText("?");
    connect(ImageHelp_, &QToolButton::clicked, this, [this] { ShowHelp(program_, kind_.helpTopic); });
    commandRow->addWidget(ImageHelp_);
    if (kind_.topDelays) {
        commandRow->addStretch();
        left->addLayout(lower, 1);
    } else {
        left->addLayout(bottom);
    }
    connect(Cancella_[0], &QPushButton::clicked, this, [this] { finish(false); });
    connect(Cancella_[1], &QPushButton::clicked, this, [this] { finish(true); });
    connect(Cancella_[2], &QPushButton::clicked, this, [this] { toggleStatistics(); });
    connect(Cancella_[3], &QPushButton::clicked, this, [this] {
        session_->clear(condition_);
        ShowSelectedKind();
        session_->changed = true;
        OnConditionChanged();
    });
    connect(Cancella_[6], &QPushButton::clicked, this, [this] {
        if (openSearchSettings) {
            openSearchSettings(this);
        } else {
            Ricerca search(program_, false, this);
            search.exec();
        }
        ComputeArchiveStatistics();
    });
    if (Cancella_[4]) connect(Cancella_[4], &QPushButton::clicked, this, [this] { PrintOrdering(); });
    if (Cancella_[8]) connect(Cancella_[8], &QPushButton::clicked, this, [this] { RunTopPicchetti(); });
    if (Cancella_[5])
        connect(Cancella_[5], &QPushButton::clicked, this, [this] {
            Cancella_[6]->hide();
            ShowPicchettoOrdering();
            // Wide enough for the ranking beside the value grid, and never narrower than the design.
            // The frame may have been in view already with the statistics: its new need is measured afresh.
            Frame1_->updateGeometry();
            layout()->activate();
            const int wanted = std::max(Px(kind_.statsWidth), minimumSizeHint().width());
            if (width() < wanted) resize(wanted, height());
        });
    // Statistics need 13 matches only where the measure read the 13-match rank file; the measures
    // now rank every match, so the statistics serve every count.
    Cancella_[2]->setEnabled(true);

    Frame1_ = new QGroupBox("Statistiche sulle colonne in archivio", this);
    Frame1_->setObjectName("Frame1");
    auto* frameLayout = new QVBoxLayout(Frame1_);
    buildStatisticsGrid();
    frameLayout->addWidget(stats_);
    // The frame hugs its grid, right beside the window's own controls: the room that the window's width
    // with the statistics leaves is the grid's columns and its scroll bar and hardly more. The frame's
    // border stands for the grid's own.
    outer->setSpacing(0);
    QMargins frameMargins = frameLayout->contentsMargins();
    frameLayout->setContentsMargins(0, frameMargins.top(), 0, frameMargins.bottom());
    stats_->setFrameShape(QFrame::NoFrame);
    if (kind_.sumHint) {
        beyond_ = new QLabel(Frame1_);
        beyond_->setObjectName("LabOltre");
        frameLayout->addWidget(beyond_);
    }
    if (kind_.id == cc::ValueGridId::CondizPiccDue) {
        ordering_ = new Grid(Frame1_);
        ordering_->setObjectName("MSFlOrdina");
        ordering_->setFrameShape(QFrame::NoFrame);
        ordering_->hide();
        frameLayout->addWidget(ordering_);
    }
    Frame1_->hide();
    if (kind_.id == cc::ValueGridId::DistanzaPicchetto) buildDebugPanel(body);
    outer->addWidget(Frame1_, 1);
    // Never narrower than the buttons and frames need: a set minimum overrides the layout's own.
    const QSize least = minimumSizeHint();
    setMinimumSize(std::max(Px(kind_.minWidth), least.width()), std::max(Px(kind_.minHeight), least.height()));
    resize(minimumSize());
}

void ValueGridEditor::buildValueGrid() {
    grid_ = new Grid(this);
    grid_->setObjectName(kind_.id == cc::ValueGridId::DistanzaPicchetto ? "MSFlexGrid2" : "MSFlexGrid5");
    grid_->setShape(kind_.gridRows, kind_.gridCols, 0, 0);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setPointerRule({});
    connect(grid_, &Grid::pointerMoved, this, [this](int row, int col, Qt::MouseButtons buttons) {
        if (row < 0) return;
        // A drag paints the value cells; over a header it is a move like one with no button.
        if (buttons & (Qt::LeftButton | Qt::RightButton) && valueAt(row, col) >= 0) dragOver(row, col, buttons & Qt::LeftButton);
        else OnConditionChanged();
    });
    // Three-digit values in every cell: a small font, never elided.
    QFont small = grid_->font();
    small.setPointSize(7);
    grid_->setFont(small);
    grid_->setTextElideMode(Qt::ElideNone);
    grid_->horizontalHeader()->setMinimumSectionSize(12);
    grid_->verticalHeader()->setMinimumSectionSize(12);
    // The delay window's rule grid has its stated width, 340 twips a column. The others take the room
    // their window gives them and never shrink below three digits of the small font a cell: a larger
    // floor would push the sums' window, the one with the most cells, past its least size.
    const QFontMetrics digits(small);
    const int cellWidth = digits.horizontalAdvance("000") + 4, cellHeight = digits.height() + 2;
    grid_->setMinimumSize(kind_.topDelays ? Px(340 * kind_.gridCols) : kind_.gridCols * cellWidth, kind_.gridRows * cellHeight);
    Grid::BulkUpdate hold(*grid_);
    for (int c = 0; c < kind_.gridCols; ++c) grid_->setColAlignment(c, Qt::AlignCenter);
    // Header colours alternate down column 0, then along row 0, one alternation through both. The
    // picchetto sums start from the second colour when the first inactive kind holds a set cell.
    int phase = 0;
    if (kind_.id == cc::ValueGridId::CondizPicchetto)
        for (int c = 0; c < kind_.conditions; ++c)
            if (!session_->active(c)) {
                phase = session_->anySet(c) ? 1 : 0;
                break;
            }
    int n = 0;
    for (int r = 0; r < kind_.gridRows; ++r, ++n) {
        // The delay rules put "v" over their row arrows too; the picchetto grids leave the corner blank.
        grid_->setText(r, 0, r > 0 ? "--->" : kind_.id == cc::ValueGridId::CondizRitardi ? "v" : "");
        grid_->setBackColour(r, 0, kind_.headerColours[static_cast<std::size_t>((n + phase) % 2)]);
    }
    for (int c = 1; c < kind_.gridCols; ++c, ++n) {
        grid_->setText(0, c, "v");
        grid_->setBackColour(0, c, kind_.headerColours[static_cast<std::size_t>((n + phase) % 2)]);
    }
    for (int r = 1; r < kind_.gridRows; ++r)
        for (int c = 1; c < kind_.gridCols; ++c) grid_->setText(r, c, QString::number(cc::CellValue(kind_, r, c)));
    grid_->viewport()->installEventFilter(new ValueGridInput(this, grid_));
    grid_->installEventFilter(new ValueGridInput(this, grid_));
}

void ValueGridEditor::buildStatisticsGrid() {
    stats_ = new Grid(this);
    stats_->setObjectName("MSFlexGrid1");
    const int rows = kind_.statsLast - kind_.statsFirst + 2;
    stats_->setShape(rows, 7, 1, 0);
    const char* headers[7] = {program_.settings.RecalcMode == 2 ? "Previsioni" : "Sistema", "Val.", "Usciti", "Frequenza", "Ritardo",
                              "Rit.Max", "Ciclo"};
    const int widths[7] = {800, 380, 700, 850, 650, 650, 450};
    Grid::BulkUpdate hold(*stats_);
    for (int c = 0; c < 7; ++c) {
        stats_->setText(0, c, headers[c]);
        stats_->setColWidthTwips(c, widths[c]);
        stats_->setColAlignment(c, Qt::AlignCenter);
    }
    for (int v = kind_.statsFirst; v <= kind_.statsLast; ++v) {
        const int r = v - kind_.statsFirst + 1;
        stats_->setText(r, 1, QString::number(v));
        stats_->setBackColour(r, 1, kValueShade);
        stats_->setRowHeightTwips(r, 230);
    }
    connect(stats_, &Grid::cellClickedAt, this, [this](int row, int col) {
        if (row == 0) sortStatistics(col);
    });
}

void ValueGridEditor::buildDebugPanel(QBoxLayout* where) {
    auto* frame = new QGroupBox("Debug:    in quale Fascia si trova la vincità..?:", this);
    frame->setObjectName("Frame2_1");
    auto* panel = new QVBoxLayout(frame);
    const int n = std::clamp(program_.system.MatchCount, 1, core::paths::kMaxMatchCount);
    teams_ = new Grid(frame);
    teams_->setObjectName("MSFlSquadrea");
    teams_->setShape(n, 5, 0, 0);
    debug_ = new Grid(frame);
    debug_->setObjectName("MSFlPicchetto");
    debug_->setShape(n, 1, 0, 0);
    const int widths[5] = {1320, 1310, 300, 300, 300};
    for (int c = 0; c < 5; ++c) teams_->setColWidthTwips(c, widths[c]);
    debug_->setColWidthTwips(0, 460);
    debug_->setColAlignment(0, Qt::AlignCenter);
    static const int kHeights[15] = {0, 0, 0, 0, 840, 680, 560, 480, 420, 370, 330, 300, 280, 260, 240};
    for (int m = 1; m <= n; ++m) {
        const auto i = static_cast<std::size_t>(m - 1);
        teams_->setText(m - 1, 0, QString::fromStdString(program_.picchetto.HomeTeams[i]).trimmed());
        teams_->setText(m - 1, 1, QString::fromStdString(program_.picchetto.AwayTeams[i]).trimmed());
        for (int s = 0; s < 3; ++s)
            teams_->setText(m - 1, 2 + s, Num(core::text::RoundHalfEven(program_.picchetto.PicchettoValues[i][static_cast<std::size_t>(s)])));
        const bool shaded = (m >= 4 && m <= 6) || (m >= 10 && m <= n);
        if (shaded) {
            for (int c = 0; c < 5; ++c) teams_->setBackColour(m - 1, c, 12632319);
            debug_->setBackColour(m - 1, 0, 12632319);
        }
        if (kHeights[n]) {
            teams_->setRowHeightTwips(m - 1, kHeights[n]);
            debug_->setRowHeightTwips(m - 1, kHeights[n]);
        }
    }
    // The drawn widths, or what the columns took to hold their names and values whole: no scroll bar
    // would bring a cut column into sight.
    int teamColumns = 4;
    for (int c = 0; c < 5; ++c) teamColumns += teams_->columnWidth(c);
    teams_->setFixedWidth(std::max(Px(1320 + 1310 + 3 * 300) + 4, teamColumns));
    debug_->setFixedWidth(Px(460) + 4);
    for (Grid* g : {teams_, debug_}) {
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // The pointer takes the keys with it: a sign typed next goes to the match under it.
    debug_->setPointerRule({.takesFocus = true});
    debug_->installEventFilter(new DebugInput(this, debug_));
    debug_->viewport()->installEventFilter(new DebugInput(this, debug_));
    auto* rows = new QHBoxLayout;
    rows->addWidget(teams_, 1);
    rows->addWidget(debug_);
    panel->addLayout(rows, 1);
    auto* base = new QPushButton("Inserisci   Col. Base", frame);
    base->setObjectName("Cancella5");
    base->setAutoDefault(false);
    Cancella_[5] = base;
    connect(base, &QPushButton::clicked, this, [this] { insertBaseColumn(); });
    band_ = new QLabel(frame);
    band_->setObjectName("Label1_1");
    panel->addWidget(base);
    panel->addWidget(band_);
    where->addWidget(frame);
}

int ValueGridEditor::valueAt(int row, int col) const {
    if (row < 1 || col < 1 || row >= kind_.gridRows || col >= kind_.gridCols) return -1;
    return cc::CellValue(kind_, row, col);
}

std::pair<int, int> ValueGridEditor::cellOf(int value) const {
    const int w = kind_.gridCols - 1;
    const int i = value - kind_.firstCellValue;
    if (i < 0 || i >= w * (kind_.gridRows - 1)) return {-1, -1};
    return {i / w + 1, i % w + 1};
}

void ValueGridEditor::selectKind(int row) {
    if (!kindGrid_ || row < 0 || row >= kind_.conditions) return;
    const bool moved = row != condition_;
    condition_ = row;
    ShowSelectedKind();
    if (moved) {
        OnConditionChanged();
        if (kind_.topDelays) {
            LoadTopPicchettiDelays();
            ShowTopPicchettiDelays();
        }
        RefreshStatistics();
    }
}

void ValueGridEditor::ShowSelectedKind() {
    if (ShownAsMeasure(kind_)) program_.conditions.ConditionToEdit = condition_ + 1;
    if (kindGrid_) {
        for (int r = 0; r < kind_.conditions; ++r) kindGrid_->setBackColour(r, 0, r == condition_ ? kCyan : kWhite);
        kindGrid_->setCurrent(condition_, 0);
    }
    Combos_->setCurrentIndex(std::clamp(session_->level(condition_), 0, 40));
    ComputeReachableMask();
    RepaintValueGrid(true);
    if (kind_.topDelays && !topBusy_) ShowTopPicchettiDelays();
}

void ValueGridEditor::ComputeReachableMask() {
    int low = 0, high = 0;
    if (kind_.id == cc::ValueGridId::CondizPicchetto) {
        std::string problem;
        const auto order = cc::ReadSignOrder(program_, &problem);
        if (!signOrderRefusalShown_ && !problem.empty()) {
            signOrderRefusalShown_ = true;
            ReportRefusedFile(this, problem);
        }
        std::tie(low, high) = cc::SumRange(cc::ExtremeSums(order, program_.picchetto, program_.system.MatchCount), condition_ + 1);
        high = std::clamp(high, 0, 779);
    } else if (kind_.id == cc::ValueGridId::CondizPiccDue) {
        std::tie(low, high) = cc::RankSumRange(program_.tables.PicchettoRanks, program_.system.Forecast, program_.system.MatchCount);
        high = std::clamp(high, 0, 500);
    } else if (kind_.id == cc::ValueGridId::CondizRitardi) {
        std::tie(low, high) = core::CondizRitardi::PossibleRange(program_.system.Forecast, program_.tables.SignDelays, condition_ + 1,
                                                                 program_.system.MatchCount);
    }
    session_->setRange(low, high);
    mask_.assign(static_cast<std::size_t>(kind_.lastValue) + 1, 0);
    for (int v = kind_.firstValue; v <= kind_.lastValue; ++v) mask_[static_cast<std::size_t>(v)] = session_->reachable(v) ? 15 : 0;
}

void ValueGridEditor::paintCell(int value) {
    const auto [r, c] = cellOf(value);
    if (r < 0) return;
    const int state = session_->state(condition_, value);
    const int colour = state ? StateColour(state) : (value < static_cast<int>(mask_.size()) && mask_[static_cast<std::size_t>(value)] == 15 ? kWhite : Grid::kBlack);
    grid_->setBackColour(r, c, colour);
    grid_->setForeColour(r, c, colour == Grid::kBlack ? kWhite : 0x000000);
}

void ValueGridEditor::RepaintValueGrid(bool full) {
    Grid::BulkUpdate hold(*grid_);
    for (int r = 1; r < kind_.gridRows; ++r)
        for (int c = 1; c < kind_.gridCols; ++c) {
            const int v = cc::CellValue(kind_, r, c);
            if (full || session_->state(condition_, v) != 0) paintCell(v);
        }
}

void ValueGridEditor::ApplyCellAction(int row, int col, bool set) {
    if (row < 0 || col < 0) return;
    std::vector<int> values;
    if (row == 0 && col >= 1) {
        for (int r = 1; r < kind_.gridRows; ++r) values.push_back(cc::CellValue(kind_, r, col));
        session_->applyToValues(condition_, values, set);
        RepaintValueGrid(true);
        grid_->setCurrent(0, col);
        return;
    }
    if (col == 0 && row >= 1) {
        for (int c = 1; c < kind_.gridCols; ++c) values.push_back(cc::CellValue(kind_, row, c));
        session_->applyToValues(condition_, values, set, true);
        RepaintValueGrid(true);
        grid_->setCurrent(row, 0);
        return;
    }
    if (row == 0 || col == 0) return;
    const int v = valueAt(row, col);
    session_->setState(condition_, v, set ? session_->newState() : 0);
    paintCell(v);
    int nr = row, nc = col + 1;
    if (nc >= kind_.gridCols) {
        nc = 1;
        nr = row + 1 >= kind_.gridRows ? 1 : row + 1;
    }
    grid_->setCurrent(nr, nc);
}

void ValueGridEditor::dragOver(int row, int col, bool set) {
    const int v = valueAt(row, col);
    if (v <= 0) return;  // headers and the cell of value 0 change only by click or key
    if (session_->state(condition_, v) == (set ? session_->newState() : 0)) return;
    session_->setState(condition_, v, set ? session_->newState() : 0);
    paintCell(v);
}

void ValueGridEditor::ApplyFillButton(cc::FillButton button) {
    session_->fill(condition_, button);
    RepaintValueGrid(button == cc::FillButton::Clear);
    OnConditionChanged();
}

void ValueGridEditor::setMode(bool recovery) {
    session_->recoveryMode = recovery;
    Combos_->setVisible(recovery);
    ComConRec_[0]->setText(recovery ? "Recupero" : "Presenze");
    SetBackColour(*ComConRec_[0], recovery ? kLightRed : kCyan);
}

void ValueGridEditor::setScope(cc::FillScope scope) {
    session_->scope = scope;
    SetBackColour(*ComConRec_[6], scope == cc::FillScope::Reachable ? kLightRed : 0);
    SetBackColour(*ComConRec_[7], scope == cc::FillScope::All ? kLightRed : 0);
}

void ValueGridEditor::OnConditionChanged() {
    if (!session_->changed || FramSviluppo_->isHidden()) return;
    for (auto& cache : systemCache_) cache.clear();
    session_->changed = false;
    RunImmediateCalculation();
    // The delay window's count column follows the forecast sample in forecast mode.
    if (statisticsShown() && (program_.settings.RecalcMode != 2 || kind_.id == cc::ValueGridId::CondizRitardi)) ComputeSystemStatistics();
}

void ValueGridEditor::RunImmediateCalculation() {
    core::Multiuso::RecalculationWindow w;
    w.FormCode = kind_.form;
    auto activeBefore = std::make_shared<std::vector<bool>>();
    w.PrepareSlots = [this, activeBefore] {
        activeBefore->clear();
        for (int c = 0; c < kind_.conditions; ++c) {
            activeBefore->push_back(session_->active(c));
            if (session_->active(c) && !session_->anySet(c)) session_->setActive(c, false);
        }
        // The base column's band reads cell 0: it follows cell 1 in every run.
        if (kind_.id == cc::ValueGridId::DistanzaPicchetto)
            program_.system.PicchettoDistanceAccepted[0] = program_.system.PicchettoDistanceAccepted[1];
        if (kindGrid_) kindGrid_->setEnabled(false);
        if (program_.settings.RecalcMode != 2) session_->expandedDuringEdit = true;
    };
    w.RestoreSlots = [this, activeBefore] {
        if (kindGrid_) kindGrid_->setEnabled(true);
        for (int c = 0; c < kind_.conditions; ++c) {
            const bool on = kind_.activationFromBoxes ? CheckCol_[static_cast<std::size_t>(c)]->isChecked()
                                                      : (static_cast<std::size_t>(c) < activeBefore->size() && (*activeBefore)[static_cast<std::size_t>(c)]);
            session_->setActive(c, on);
        }
    };
    w.ResetProgress = [this] { FramSviluppo_->resetBar(); };
    core::Multiuso::ImmediateRecalculationLoop(program_, w);
}

bool ValueGridEditor::statisticsShown() const { return !Frame1_->isHidden() && !stats_->isHidden(); }

void ValueGridEditor::toggleStatistics(bool countColumn) {
    if (statisticsShown()) {
        Cancella_[6]->hide();
        Frame1_->hide();
        resize(Px(kind_.minWidth), height());
        HoldSize(content_, false);
        return;
    }
    if (Frame1_->isHidden()) HoldSize(content_, true);
    Cancella_[6]->show();
    if (ordering_) ordering_->hide();
    stats_->show();
    ComputeArchiveStatistics();
    if (countColumn) ComputeSystemStatistics();
    // Every column in sight, as wide as its figures made it.
    int columns = 2 * stats_->frameWidth() + stats_->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < stats_->columnCount(); ++c) columns += stats_->columnWidth(c);
    stats_->setMinimumWidth(columns);
    showStatisticsFrame();
    // The frame may have been in view already with the ranking: its new need is measured afresh.
    Frame1_->updateGeometry();
    layout()->activate();
    const int wanted = std::max(Px(kind_.statsWidth), minimumSizeHint().width());
    if (width() < wanted) resize(wanted, height());
}

void ValueGridEditor::RefreshStatistics() {
    if (!statisticsShown()) return;
    ComputeArchiveStatistics();
    ComputeSystemStatistics();
}

void ValueGridEditor::ComputeSystemStatistics() {
    if (kind_.id == cc::ValueGridId::CondizRitardi && program_.settings.RecalcMode == 2) {
        ComputeForecastStatistics();
        return;
    }
    auto& cache = systemCache_[static_cast<std::size_t>(condition_)];
    if (program_.flags.CalculationInProgress == 1) {
        cache.clear();
        return;
    }
    stats_->sortNumeric(1, true);
    LabSegno_->setText("Sistema" + QString::fromStdString(core::text::Str(static_cast<long long>(program_.system.SystemColumnCount))));
    if (std::none_of(cache.begin(), cache.end(), [](int32_t n) { return n > 0; })) {
        cache = cc::CountSystemColumnValues(program_, kind_, condition_);
        if (beyond_) {
            // Sums past the table's last cell are rejected by an active measure: say how many there are.
            const int32_t above = cc::CountSystemColumnsAbove(program_, kind_, condition_, 140);
            beyond_->setText(above > 0 ? QString("Colonne con ritardo oltre 140 = %1").arg(above) : QString());
        }
    }
    Grid::BulkUpdate hold(*stats_);
    for (int v = kind_.statsFirst; v <= kind_.statsLast; ++v) {
        const auto i = static_cast<std::size_t>(v);
        stats_->setText(v - kind_.statsFirst + 1, 0, QString::fromStdString(core::text::Str(static_cast<long long>(i < cache.size() ? cache[i] : 0))));
    }
}

void ValueGridEditor::ComputeArchiveStatistics() {
    if (!kind_.archiveDuringRun && program_.flags.CalculationInProgress == 1) return;
    if (kind_.id == cc::ValueGridId::CondizPicchetto)
        Frame1_->setTitle(kind_.statisticsCaptions[static_cast<std::size_t>(condition_)]);
    std::optional<std::vector<cc::ValueStatRow>> rows;
    if (kind_.archiveRows) {
        rows = kind_.archiveRows(program_, condition_);
    } else {
        auto file = core::Multiuso::OpenArchiveFile(program_);
        if (!file) return;
        std::vector<std::string> lines;
        for (std::string line; file->Next(line);) lines.push_back(line);
        rows = cc::ComputeValueGridArchive(lines, kind_, condition_, program_.tables.ArchiveContestCount);
    }
    if (!rows) return;
    stats_->sortNumeric(1, true);
    Grid::BulkUpdate hold(*stats_);
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const auto& row = (*rows)[i];
        const int r = static_cast<int>(i) + 1;
        stats_->setText(r, 2, Num(row.Outings));
        stats_->setText(r, 3, QString::fromStdString(row.Frequency));
        stats_->setText(r, 4, Num(row.Delay));
        stats_->setText(r, 5, Num(row.LongestDelay));
        stats_->setText(r, 6, QString::fromStdString(row.Cycle));
        stats_->setForeColour(r, 6, row.Colour == cc::CycleColour::Red ? 255 : row.Colour == cc::CycleColour::Orange ? 33023 : 0);
        stats_->setBold(r, 6, row.Colour != cc::CycleColour::Black);
    }
}

void ValueGridEditor::sortStatistics(int column) {
    stats_->sortNumeric(column, !sortDescending_);
    sortDescending_ = !sortDescending_;
    stats_->setCurrent(stats_->rowCount() - 1, column);
}

void ValueGridEditor::ShowPicchettoOrdering() {
    if (!ordering_) return;
    const int n = std::clamp(program_.system.MatchCount, 1, core::paths::kMaxMatchCount);
    stats_->hide();
    ordering_->setShape(3 * n + 1, 6, 1, 0);
    const int widths[6] = {400, 1450, 1450, 500, 450, 450};
    for (int c = 0; c < 6; ++c) {
        ordering_->setColWidthTwips(c, widths[c]);
        ordering_->setColAlignment(c, c == 1 || c == 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    }
    // Every column in sight: the frame hugs its grid and no longer holds room of its own.
    int columns = 2 * ordering_->frameWidth() + ordering_->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < 6; ++c) columns += ordering_->columnWidth(c);
    ordering_->setMinimumWidth(columns);
    static const char* kSign[3] = {"1", "x", "2"};
    for (int m = 1; m <= n; ++m) {
        const auto i = static_cast<std::size_t>(m - 1);
        const auto code = program_.system.Forecast[i];
        for (int s = 1; s <= 3; ++s) {
            const int r = program_.tables.PicchettoRanks[static_cast<std::size_t>(3 * (m - 1) + s)];
            if (r < 1 || r > 3 * n) continue;
            ordering_->setText(r, 0, QString::number(r));
            ordering_->setText(r, 1, QString::fromStdString(program_.picchetto.HomeTeams[i]).trimmed());
            ordering_->setText(r, 2, QString::fromStdString(program_.picchetto.AwayTeams[i]).trimmed());
            ordering_->setText(r, 3, Num(core::text::RoundHalfEven(program_.picchetto.PicchettoValues[i][static_cast<std::size_t>(s - 1)])));
            ordering_->setText(r, 4, kSign[s - 1]);
            ordering_->setText(r, 5, QString::number(m));
            using F = core::ForecastCode;
            const bool plays = s == 1   ? (code == F::Triple || code == F::One || code == F::OneDraw || code == F::OneTwo)
                               : s == 2 ? (code == F::Triple || code == F::Draw || code == F::OneDraw || code == F::DrawTwo)
                                        : (code == F::Triple || code == F::Two || code == F::OneTwo || code == F::DrawTwo);
            for (int c = 0; c < 5; ++c) ordering_->setForeColour(r, c, plays ? 0x000000 : 0xC0C0C0);
            ordering_->setRowHeightTwips(r, r <= n ? 230 : 210);
        }
    }
    ordering_->show();
    Frame1_->setTitle("Ordinamento");
    showStatisticsFrame();
}

void ValueGridEditor::showStatisticsFrame() {
    if (Frame1_->isHidden()) HoldSize(content_, true);
    Frame1_->show();
}

void ValueGridEditor::PrintOrdering() {
    platform::printing::Printer printer(program_.ProgramFolder);
    if (preparePrinter) preparePrinter(printer);
    platform::printing::EasyPrint print(printer);
    print.ShowPreview = showPreview ? showPreview : F_Anteprima::Opener(this);
    print.SetPrintQuality(-4);
    print.SetColorMode(1);
    print.SetPaperSize(9);
    print.SetOrientation(2);
    print.SetAnteprima(true);
    // The window as it stands, without its buttons and lists.
    std::vector<std::pair<QWidget*, bool>> hidden;
    for (QWidget* w : findChildren<QWidget*>()) {
        const QString name = w->objectName();
        const bool control = name.startsWith("Cancella") || name.startsWith("ComConRec") || name.startsWith("CheckCol") ||
                             name == "ImageHelp" || name == "Combos" || name == "FramSviluppo";
        if (!control) continue;
        hidden.emplace_back(w, w->isVisible());
        w->hide();
    }
    const QString sheet = styleSheet();
    setStyleSheet("QDialog, QGroupBox { background-color: white; }");
    QApplication::processEvents();
    const QImage picture = PerAnteprima::CaptureFormPicture(*this);
    print.SetFontSize(8);
    print.SetFontBold(true);
    print.PrintLeft(30, 13, "Nome Sistema = " + QString::fromStdString(program_.system.SystemName), 0, 0);
    const QDate today = QDate::currentDate();
    print.PrintLeft(100, 14, QString::fromStdString(cc::PrintDateText(today.year(), today.month(), today.day())), 0, 0);
    print.PrintPicture(15, 20, picture, 0, 0);
    (void)print.EndDoc();  // a failed print has been reported; the window is put back all the same
    for (const auto& [w, visible] : hidden) w->setVisible(visible);
    setStyleSheet(sheet);
}

void ValueGridEditor::insertBaseColumn() {
    const auto& base = program_.engine.PicchettoDeviation.PicchettoBaseSigns;
    for (int m = 1; m <= program_.system.MatchCount; ++m) {
        debugColumn_[static_cast<std::size_t>(m)] = base[static_cast<std::size_t>(m)];
        if (debug_) debug_->setText(m - 1, 0, QStringList{"0", "1", "x", "2"}[std::min<int>(base[static_cast<std::size_t>(m)], 3)]);
    }
    showDebugBand();
}

void ValueGridEditor::editDebugSign(int row, QChar key) {
    const int n = program_.system.MatchCount;
    if (row < 0 || row >= n) return;
    uint8_t& sign = debugColumn_[static_cast<std::size_t>(row + 1)];
    switch (key.toLatin1()) {
        case ' ': case '+': case 'S': case 's': sign = cc::NextDebugSign(sign); break;
        case '-': sign = cc::PreviousDebugSign(sign); break;
        case '1': case '\b': case 'C': case 'c': sign = 1; break;
        case 'X': case 'x': sign = 2; break;
        case '2': sign = 3; break;
        default: return;
    }
    debug_->setText(row, 0, QStringList{"", "1", "x", "2"}[sign]);
    debug_->setCurrent(row + 1 >= n ? 0 : row + 1, 0);
    for (int m = 1; m <= n; ++m)
        if (debugColumn_[static_cast<std::size_t>(m)] == 0) return;  // the band waits for the last sign
    showDebugBand();
}

void ValueGridEditor::showDebugBand() {
    if (!band_) return;
    const int32_t d = cc::MeasurePicchettoDistance(std::span<const uint8_t>(debugColumn_.data() + 1, core::paths::kMaxMatchCount),
                                                   program_.engine.PicchettoDeviation, program_.system.MatchCount);
    // Without a scale there is no band to show.
    band_->setText(d < 0 ? QString() : QString::fromStdString(cc::DebugBandText(d)));
}

void ValueGridEditor::finish(bool keep) {
    PressCloseButton(program_, keep, keepChanges_);
    tryClose();
}

bool ValueGridEditor::tryClose() {
    if (topBusy_) {
        program_.conditions.TopPicchettiState = 1;  // asks a running elaboration to stop
        return false;
    }
    if (StopRunningCalculation(program_)) return false;
    if (keepChanges_) {
        int after = -1;
        while (const auto missing = session_->firstMissingLevel(after)) {
            if (kindGrid_) selectKind(*missing);
            setMode(true);
            Combos_->setFocus();
            if (AskMissingLevel(this) == Avviso::Yes) {
                keepChanges_ = false;  // the close box after this keeps nothing unless "OK" again
                return false;
            }
            after = *missing;
        }
        if (session_->keep()) {
            if (kind_.id == cc::ValueGridId::DistanzaPicchetto) {
                program_.system.PicchettoDistanceAccepted[0] = program_.system.PicchettoDistanceAccepted[1];
                (void)cc::SaveDebugColumn(program_.ProgramFolder, debugColumn_);  // only this editor reads it back: its next opening shows the column last saved
            }
            core::Multiuso::MarkConditionsModified(program_.engine, program_.system, program_.settings);
        }
    } else {
        session_->restore();
        if (session_->expandedDuringEdit) {
            core::CaricaSistema::ClearFinalColumns(program_, program_.system);
            columnsDiscarded_ = true;
        }
    }
    if (kind_.topDelays) program_.conditions.TopPicchettiState = 5;
    done(keepChanges_ ? QDialog::Accepted : QDialog::Rejected);
    return true;
}

void ValueGridEditor::closeEvent(QCloseEvent* event) {
    event->ignore();
    keepChanges_ = false;
    tryClose();
}

void ValueGridEditor::reject() {
    keepChanges_ = false;
    tryClose();
}

// ---------------------------------------------------------------- the delay window's frames

void ValueGridEditor::buildTopFrame(QBoxLayout* where) {
    topFrame_ = new QGroupBox("Top Picchetti:", this);
    topFrame_->setObjectName("FramTopPicc");
    auto* layout = new QVBoxLayout(topFrame_);
    topGrid_ = new Grid(topFrame_);
    topGrid_->setObjectName("MSFToPicc");
    topGrid_->setShape(core::CondizRitardi::kRankedEntries, 3, 1, 0);
    const int widths[3] = {400, 650, 760};
    const char* headers[3] = {"Pos.", "Segno", "%Perc."};
    Grid::BulkUpdate hold(*topGrid_);
    for (int c = 0; c < 3; ++c) {
        topGrid_->setColWidthTwips(c, widths[c]);
        topGrid_->setText(0, c, headers[c]);
        if (c > 0) topGrid_->setColAlignment(c, Qt::AlignCenter);
    }
    topGrid_->setRowHeightTwips(0, 250);
    for (int i = 1; i < core::CondizRitardi::kRankedEntries; ++i) {
        topGrid_->setText(i, 0, QString::fromStdString(core::text::Str(static_cast<long long>(i))));
        topGrid_->setRowHeightTwips(i, 220);
    }
    // The headers and the two-digit positions read whole at any font.
    topGrid_->fitColumnsToRows(0, core::CondizRitardi::kRankedEntries - 1);
    topGrid_->setFixedWidth(topGrid_->columnWidth(0) + topGrid_->columnWidth(1) + topGrid_->columnWidth(2) + 24);
    layout->addWidget(topGrid_);
    where->addWidget(topFrame_);
}

void ValueGridEditor::LoadTopPicchettiDelays() {
    std::string problem;
    // A refused file is told; a missing one leaves the delays as they are.
    (void)core::CondizRitardi::LoadTopDelays(program_.ProgramFolder, condition_ + 1, topDelays_[static_cast<std::size_t>(condition_)], &problem);
    ReportRefusedFile(this, problem);
}

void ValueGridEditor::ShowTopPicchettiDelays() {
    if (!topGrid_ || topBusy_) return;
    topFrame_->setTitle(QString::fromStdString(core::CondizRitardi::TopPicchettiCaption(condition_ + 1)));
    const auto& ranking = topDelays_[static_cast<std::size_t>(condition_)];
    Grid::BulkUpdate hold(*topGrid_);
    // The last entry is read but has no row.
    for (int i = 1; i < core::CondizRitardi::kRankedEntries; ++i) {
        const auto e = static_cast<std::size_t>(i - 1);
        topGrid_->setText(i, 1, Num(ranking.Values[e]));
        topGrid_->setText(i, 2, QString::fromStdString(core::text::FormatItalian(cc::ShareValue(ranking.Shares[e]), 2)));
    }
}

void ValueGridEditor::RunTopPicchetti() {
    Cancella_[8]->setEnabled(false);
    topBusy_ = true;
    if (openTopPicchetti) {
        openTopPicchetti(this);
    } else {
        Top5Picchetti window(program_, this);
        window.exec();
    }
    auto& state = program_.conditions.TopPicchettiState;
    topBusy_ = false;
    if (state == 100) {
        state = 0;  // the elaboration was abandoned: the list keeps what it showed
    } else {
        LoadTopPicchettiDelays();
        ShowTopPicchettiDelays();
    }
    Cancella_[8]->setEnabled(true);
}

void ValueGridEditor::ComputeForecastStatistics() {
    LabSegno_->setText("Previsioni" + QString::fromStdString(core::text::Str(static_cast<long long>(program_.engine.ForecastColumnCount))));
    stats_->sortNumeric(1, true);
    auto registers = core::ColumnContextFor(program_.system, program_.tables);
    const int measure = condition_ + 1;
    const auto counts = cc::CountForecastValues(
        program_.engine.ForecastSampleColumns, program_.engine.ForecastColumnCount, registers,
        [this, measure](core::EvaluatorRegisters& r) {
            return core::CondizRitardi::MeasureDelays(r.ColumnSingles, program_.tables.SignDelays, measure, r.MatchCount);
        },
        core::CondizRitardi::kShownValues);
    Grid::BulkUpdate hold(*stats_);
    for (int v = kind_.statsFirst; v <= kind_.statsLast; ++v) {
        const auto i = static_cast<std::size_t>(v);
        stats_->setText(v - kind_.statsFirst + 1, 0, QString::fromStdString(core::text::Str(static_cast<long long>(i < counts.size() ? counts[i] : 0))));
    }
}

}  // namespace ui
