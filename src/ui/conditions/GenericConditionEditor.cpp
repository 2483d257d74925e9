#include "ui/conditions/GenericConditionEditor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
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
#include "ui/common/Grid.h"
#include "ui/common/ListRoom.h"
#include "ui/common/Twips.h"
#include "ui/conditions/EditorParts.h"
#include "ui/conditions/ProgressFrame.h"
#include "ui/conditions/StatisticsPanel.h"
#include "ui/conditions/TopPicchettiPanel.h"
#include "ui/common/FormPosition.h"

namespace ui {
namespace cc = core::conditions;

namespace {
constexpr int kLabelColours[2] = {0xC0C0FF, 0xC0E0FF};  // RGB(255,192,192), RGB(255,224,192)

// Twips: the window's fixed width, its least height, and its least height with the statistics.
struct FormSize {
    int width, least, withStatistics;
};
FormSize SizeOf(core::ConditionForm form) {
    switch (form) {
        case core::ConditionForm::Condizione: return {13275, 5280, 9360};
        case core::ConditionForm::CondizioneDue: return {13440, 5000, 8910};
        case core::ConditionForm::CondizioneDoppio: return {13635, 5500, 9420};
        case core::ConditionForm::CondiziVortice: return {13635, 5480, 9360};
        default: return {13410, 5205, 9060};
    }
}

constexpr int kListSelected = 0xFFFF00;  // light cyan
constexpr int kListOther = 0xFFFFFF;
constexpr int kHead = 6;      // px over the rule and the Top Picchetti frame
constexpr int kThinFoot = 2;  // px under the rule and under the statistics

// A release of the mouse or of a key on the sub-rule list.
class ReleaseOn : public QObject {
public:
    ReleaseOn(QObject* parent, std::function<void()> act) : QObject(parent), act_(std::move(act)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool done = QObject::eventFilter(watched, event);
        if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease) act_();
        return done;
    }

private:
    std::function<void()> act_;
};

// Characters typed on the rule grid are the editor's: the grid's own key search must not move the
// current cell after the editor has moved it. Navigation keys, Tab and Escape keep their usual work.
class TypedKeys : public QObject {
public:
    explicit TypedKeys(GenericConditionEditor* editor) : QObject(editor), editor_(editor) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(event);
            const int key = ke->key();
            if (key == Qt::Key_Backspace) {
                editor_->typeKey(QChar('\b'));
                return true;
            }
            if (key != Qt::Key_Escape && key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Delete &&
                !ke->text().isEmpty()) {
                editor_->typeKey(ke->text().at(0));
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    GenericConditionEditor* editor_;
};

// Releases over the value cells.
class CellMouse : public QObject {
public:
    CellMouse(GenericConditionEditor* editor, Grid* grid) : QObject(editor), editor_(editor), grid_(grid) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            const QModelIndex at = grid_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (at.isValid()) {
                editor_->clickCell(at.row(), at.column());
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    GenericConditionEditor* editor_;
    Grid* grid_;
};
}  // namespace

GenericConditionEditor::GenericConditionEditor(core::Program& program, const cc::GenericKind& kind, QWidget* parent, int firstRow)
    : QDialog(parent), program_(program), kind_(kind) {
    setWindowTitle(kind.caption);
    setModal(true);
    SetHelpTopic(this, kind.helpTopic, &program_);
    session_ = std::make_unique<cc::GenericEditorSession>(program_, kind_);
    valueColumn0_ = kind_.rows == 2 ? 1 : 0;
    build();
    fitHeight();
    resize(width(), minimumHeight());  // opens at its least height, not at the toolkit's idea of its size
    // Every generic editor opens where any of them was last closed.
    const char* place = *kind_.window ? kind_.window : kind_.form == core::ConditionForm::Condizione ? "Condizione" : "CondizioneUno";
    KeepPlace(this, program_, place);
    top_->setKinds(kind_.firstSlot, kind_.slotCount());
    top_->setBusy(true);
    if (MSFlexGrid5_) {
        SelectSubRule(std::clamp(firstRow, 0, kind_.subRules - 1));
    } else {
        loadingGrid_ = true;
        for (int r = 0; r < kind_.rows; ++r) paintRow(r);
        loadingGrid_ = false;
    }
    paintActivation();
    stats_->SetUpStatisticsGrid();
    grid_->setCurrent(0, columnOf(0));
    top_->setSlot(measuredSlot());
    CommCalcolo_->setVisible(program_.settings.ImmediateCalculation == 1);

    // Immediate calculation: the progress frame, unless forecast mode cannot serve these settings.
    const auto& sys = program_.system;
    if (program_.settings.ImmediateCalculation == 1) {
        session_->ruleChanged = false;
        if (!FramSviluppo_->OpenForImmediateCalculation()) {
            // Nothing here can be forecast: no recount, no ranking, no statistics until asked.
            top_->setBusy(false);
            return;
        }
        stats_->setCaption(program_.settings.RecalcMode == 2 ? "Previsioni sul sistema in corso:" : "Distribuzione del sistema in corso:");
    }
    top_->setBusy(false);
    top_->Open(kind_.rows == 2 || kind_.subRules > 1);
    if (sys.OrthogonalMode == 0 && sys.SystemColumnCount >= 1) {
        stats_->ComputeCountStatistics(measuredSlot());
        toggleStatistics();
    }
}

GenericConditionEditor::~GenericConditionEditor() = default;

QFrame* GenericConditionEditor::progressFrame() const { return FramSviluppo_; }

QWidget* GenericConditionEditor::progressBar() const { return FramSviluppo_->bar(); }

void GenericConditionEditor::build() {
    const int mc = std::clamp(program_.system.MatchCount, 1, cc::kMaxValue);
    auto* outer = new QVBoxLayout(this);
    // Thin margins over the rule and round the statistics: the window is made to its height with
    // them, the value 14's row at 14 matches included.
    const QMargins sides = outer->contentsMargins();
    outer->setContentsMargins(sides.left(), kHead, sides.right(), kThinFoot);
    outer->setSpacing(kThinFoot);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::StyledPanel);
    auto* ruleLayout = new QVBoxLayout(rule);
    grid_ = new Grid(rule);
    grid_->setShape(kind_.rows, mc + 1 + valueColumn0_, 0, 0);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The current cell follows the pointer, during a drag too; the drag paints the cells it passes.
    grid_->setPointerRule({});
    connect(grid_, &Grid::pointerMoved, this, [this](int row, int col, Qt::MouseButtons buttons) {
        if (row < 0) return;
        if (buttons & (Qt::LeftButton | Qt::RightButton)) dragOver(row, col, buttons & Qt::LeftButton);
        else hoverOver();
    });
    if (valueColumn0_ == 1) {
        grid_->setColWidthTwips(0, 1000);
        int widest = grid_->columnWidth(0);  // every sub-rule's labels whole, whatever the font
        for (const char* label : kind_.rowLabels)
            if (label) widest = std::max(widest, grid_->fontMetrics().horizontalAdvance(label) + 12);
        grid_->setColumnWidth(0, widest);
    }
    for (int v = 0; v <= mc; ++v) {
        grid_->setColWidthTwips(columnOf(v), kind_.rows == 2 ? 550 : 600);
        grid_->setColAlignment(columnOf(v), Qt::AlignCenter);
    }
    for (int r = 0; r < kind_.rows; ++r) {
        grid_->setRowHeightTwips(r, kind_.rows == 2 ? 420 : 450);
        if (valueColumn0_ == 1) {
            grid_->setText(r, 0, kind_.rowLabels[static_cast<size_t>(r)]);
            grid_->setBackColour(r, 0, kLabelColours[r]);
        }
        for (int v = 0; v <= mc; ++v) grid_->setText(r, columnOf(v), QString::number(v));
    }
    grid_->setFixedHeight(grid_->rowHeight(0) * kind_.rows + 4);
    grid_->viewport()->installEventFilter(new CellMouse(this, grid_));
    grid_->installEventFilter(new TypedKeys(this));

    const QStringList steps = {" 1", " 2", " 3", " 4"};
    QStringList positions;
    for (int i = 1; i <= mc; ++i) positions << (i < 10 ? QString(" %1").arg(i) : QString::number(i));
    const QStringList entries = [] {
        QStringList e;
        for (const auto& s : cc::PaddedLevelEntries()) e << QString::fromStdString(s);
        return e;
    }();
    for (int r = 0; r < kind_.rows; ++r) {
        auto* boxes = new QHBoxLayout;
        const char* names[3] = {"Passo:", "Da:", "A:"};
        const bool enabled[3] = {kind_.stepEnabled, kind_.fromEnabled, kind_.toEnabled};
        for (int i = 0; i < 3; ++i) {
            auto* box = new QComboBox(rule);
            box->addItems(i == 0 ? steps : positions);
            if (i == 0 && kind_.stepN) box->addItem(" n");  // stored as Passo 5
            box->setEnabled(enabled[i]);
            windowBoxes_[static_cast<size_t>(r)][static_cast<size_t>(i)] = box;
            boxes->addWidget(new QLabel(names[i], rule));
            boxes->addWidget(box);
            const int cellIndex = cc::kStepCell + i;
            connect(box, &QComboBox::activated, this, [this, r, cellIndex](int entry) {
                if (loadingGrid_) return;
                // A row's boxes make that row current first (its slot is the one measured).
                if (MSFlexGrid5_ && kind_.rows == 2) setCurrentRow(r, grid_->col());
                session_->setWindowCell(offsetOf(r), cellIndex, entry);
                // The system's columns measure differently over the new window, recount or not.
                stats_->ClearSystemCache();
                // The ranking no longer fits the window: a running elaboration stops.
                program_.conditions.TopPicchettiState = 1;
                top_->RefreshTopPicchetti();
                ApplyRuleChange();
                refreshKey_ = 0;
                RefreshStatistics(20);
            });
        }
        if (!kind_.activationPerSubRule) {
            auto* check = new QCheckBox("Attivazione", rule);
            active_[static_cast<size_t>(activeCount_++)] = check;
            boxes->addWidget(check);
        }
        boxes->addStretch();
        if (r == 0) {
            ImageHelp_ = new QToolButton(rule);
            ImageHelp_->setObjectName("ImageHelp");
            ImageHelp_->setText("?");
            ImageHelp_->setToolTip(" Help ");
            connect(ImageHelp_, &QToolButton::clicked, this, [this] { ShowHelp(program_, kind_.helpTopic); });
            boxes->addWidget(ImageHelp_);
        }
        // Each level box stands under the value it grades: no gap between the boxes, and the grid's
        // frame and label column before the first.
        auto* levelRow = new QHBoxLayout;
        levelRow->setSpacing(0);
        levelRow->addSpacing(grid_->frameWidth() + (valueColumn0_ == 1 ? grid_->columnWidth(0) : 0));
        for (int v = 0; v < cc::kLevelBoxes; ++v) {
            auto* box = new QComboBox(rule);
            box->addItems(entries);
            SlimClosedBox(box, FromColour24(kLabelColours[r]));
            box->setFixedWidth(grid_->columnWidth(columnOf(0)));
            OpenListWideEnough(box);
            levels_[static_cast<size_t>(r)][static_cast<size_t>(v)] = box;
            box->setVisible(v <= mc);
            if (v <= mc) levelRow->addWidget(box);
            connect(box, &QComboBox::activated, this, [this, r, v](int position) {
                if (loadingGrid_) return;
                session_->setLevel(offsetOf(r), v, position);
                // The pair editors recount after every choice, the same level again included.
                if (kind_.levelStatisticsKey != 0) session_->ruleChanged = true;
                setCurrentRow(r, columnOf(v));
                paintCell(r, v);
                ApplyRuleChange();
                RefreshStatistics(kind_.levelStatisticsKey != 0 ? kind_.levelStatisticsKey : r + 1);
            });
        }
        levelRow->addStretch();
        // Row 0's level boxes above the grid in the two-row window, below it in the one-row window.
        if (r == 0) {
            ruleLayout->addLayout(boxes);
            if (kind_.rows == 2) ruleLayout->addLayout(levelRow);
            ruleLayout->addWidget(grid_);
            if (kind_.rows == 1) ruleLayout->addLayout(levelRow);
        } else {
            ruleLayout->addLayout(levelRow);
            ruleLayout->addLayout(boxes);
        }
    }
    // The activation boxes and the handlers of both layouts.
    if (kind_.activationPerSubRule)
        for (int i = 0; i < kind_.subRules; ++i) active_[static_cast<size_t>(activeCount_++)] = new QCheckBox("Attivazione", this);
    for (int i = 0; i < activeCount_; ++i) {
        QCheckBox* check = active_[static_cast<size_t>(i)];
        check->setObjectName(QString("CheckCol%1").arg(kind_.activationPerSubRule ? i : kind_.rows == 2 || MSFlexGrid5_ ? i + 1 : i));
        connect(check, &QCheckBox::clicked, this, [this, i](bool on) {
            if (!kind_.activationPerSubRule && kind_.rows == 2) setCurrentRow(i, grid_->col());
            session_->setActive(activationOffset(i), on);
            ApplyRuleChange();
            refreshKey_ = 0;
            RefreshStatistics(20);
        });
    }

    top_ = new TopPicchettiPanel(program_, this);
    top_->setThinSides();
    auto* upper = new QHBoxLayout;
    QFrame* frame5 = nullptr;  // the sub-rule list, under the rule it chooses
    if (kind_.subRules > 1) {
        frame5 = new QFrame(this);
        frame5->setObjectName("Frame5");
        frame5->setFrameShape(QFrame::StyledPanel);
        auto* listLayout = new QGridLayout(frame5);
        MSFlexGrid5_ = new Grid(frame5);
        MSFlexGrid5_->setObjectName("MSFlexGrid5");
        MSFlexGrid5_->setShape(kind_.subRules, 1, 0, 0);
        MSFlexGrid5_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        MSFlexGrid5_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        MSFlexGrid5_->setColWidthTwips(0, 1730);
        MSFlexGrid5_->setColAlignment(0, Qt::AlignCenter);
        int widest = MSFlexGrid5_->columnWidth(0);
        for (int s = 0; s < kind_.subRules; ++s) {
            MSFlexGrid5_->setRowHeightTwips(s, kind_.subRules == 4 ? 260 : 300);
            MSFlexGrid5_->setText(s, 0, kind_.subRuleNames[static_cast<size_t>(s)]);
            widest = std::max(widest, MSFlexGrid5_->fontMetrics().horizontalAdvance(kind_.subRuleNames[static_cast<size_t>(s)]) + 12);
        }
        MSFlexGrid5_->setColumnWidth(0, widest);  // the names whole, whatever the font
        MSFlexGrid5_->setFixedSize(MSFlexGrid5_->columnWidth(0) + 4, MSFlexGrid5_->rowHeight(0) * kind_.subRules + 4);
        auto* release = new ReleaseOn(this, [this] { selectSubRule(MSFlexGrid5_->row()); });
        MSFlexGrid5_->viewport()->installEventFilter(release);
        MSFlexGrid5_->installEventFilter(release);
        listLayout->addWidget(MSFlexGrid5_, 0, 0, std::max(kind_.subRules, 1), 1, Qt::AlignTop);
        // One "Attivazione" box beside each sub-rule where the kind shows them all.
        if (kind_.activationPerSubRule) {
            auto* checks = new QVBoxLayout;
            checks->setSpacing(0);
            for (int i = 0; i < activeCount_; ++i) {
                active_[static_cast<size_t>(i)]->setParent(frame5);
                active_[static_cast<size_t>(i)]->setFixedHeight(MSFlexGrid5_->rowHeight(i));
                checks->addWidget(active_[static_cast<size_t>(i)]);
            }
            checks->addStretch();
            listLayout->addLayout(checks, 0, 1, std::max(kind_.subRules, 1), 1);
        }
    }
    // The list stands in the room the Top Picchetti panel leaves under the rule: below the buttons
    // it would make the window taller than its least height.
    if (frame5) {
        ruleLayout->addWidget(frame5, 0, Qt::AlignLeft | Qt::AlignTop);
        ruleLayout->addStretch(1);
    }
    // The buttons stand under the rule, the Top Picchetti panel beside both: the window is no taller
    // than the panel. Both columns keep their controls at the top when the window is taller.
    auto* ruleColumn = new QVBoxLayout;
    ruleColumn->addWidget(rule);
    upper->addLayout(ruleColumn, 1);
    upper->addWidget(top_);
    outer->addLayout(upper);

    auto* bottom = new QHBoxLayout;
    FramSviluppo_ = new ProgressFrame(program_, kind_.form, this);
    LabSegno_ = FramSviluppo_->countLabel();
    CommCalcolo_ = new QPushButton("Ann.Calcolo", FramSviluppo_);
    CommCalcolo_->setObjectName("CommCalcolo");
    CommCalcolo_->setAutoDefault(false);
    FramSviluppo_->addBelow(CommCalcolo_);
    connect(CommCalcolo_, &QPushButton::clicked, this, [this] {
        if (program_.flags.CalculationInProgress == 1) core::Multiuso::RequestStop(program_.flags);
    });
    bottom->addWidget(FramSviluppo_);
    bottom->addStretch();
    // Picture buttons in the design: short captions here, the tooltips as the program has them.
    struct ButtonEntry {
        int index;
        const char* caption;
        const char* tip;
    };
    const ButtonEntry buttons[] = {{6, "Ricerca", "  Impostazione di ricerca "},
                                  {2, "Statistiche", " Statistiche sulle colonne vincenti "},
                                  {0, "Azzera", " Azzera condizione "},
                                  {3, " Annulla ", nullptr},
                                  {1, "OK", nullptr}};
    for (const auto& entry : buttons) {
        auto* b = new QPushButton(entry.caption, this);
        b->setAutoDefault(false);
        b->setObjectName(QString("Cancella%1").arg(entry.index));
        if (entry.tip) b->setToolTip(entry.tip);
        buttons_[static_cast<size_t>(entry.index)] = b;
        bottom->addWidget(b);
    }
    buttons_[6]->hide();
    connect(buttons_[0], &QPushButton::clicked, this, [this] {
        refreshKey_ = 180;  // no refresh while the clear runs
        loadingGrid_ = true;
        session_->reset(offsetOf(0), kind_.rows);  // the sub-rule on display only
        for (int r = 0; r < kind_.rows; ++r) paintRow(r);
        paintActivation();
        loadingGrid_ = false;
        refreshKey_ = 0;
        ApplyRuleChange();
    });
    connect(buttons_[1], &QPushButton::clicked, this, [this] { finish(true); });
    connect(buttons_[2], &QPushButton::clicked, this, [this] { toggleStatistics(); });
    connect(buttons_[3], &QPushButton::clicked, this, [this] { finish(false); });
    connect(buttons_[6], &QPushButton::clicked, this, [this] {
        if (openSearchSettings) {
            openSearchSettings(this);
        } else {
            Ricerca search(program_, false, this);
            search.exec();
        }
        stats_->ComputeArchiveStatistics(measuredSlot());
    });
    ruleColumn->addLayout(bottom);
    ruleColumn->addStretch(1);

    // The panel opens with every row in sight; dragged lower, down to the height the window is made
    // to with it, the panel scrolls instead of holding the window up.
    statsArea_ = new QScrollArea(this);
    statsArea_->setObjectName("statisticsArea");
    statsArea_->setFrameShape(QFrame::NoFrame);
    statsArea_->setWidgetResizable(true);
    stats_ = new StatisticsPanel(program_, statsArea_);
    statsArea_->setWidget(stats_);
    stats_->setCaptionOnCount(kind_.rows == 1 || kind_.subRules > 1);
    stats_->setDrawnRows();
    connect(stats_, &StatisticsPanel::countText, LabSegno_, &QLabel::setText);
    statsArea_->hide();
    outer->addWidget(statsArea_, 1);

    // The statistics and the ranking follow the current rule row; the one-row window recounts on
    // every change of the grid's selection.
    connect(grid_, &Grid::currentMoved, this, [this](int row, int, int, int) {
        if (row < 0) return;
        if (kind_.rows == 2) {
            if (row != shownRow_) rowChanged(row);
        } else {
            ApplyRuleChange();
        }
    });
}

void GenericConditionEditor::setCurrentRow(int row, int col) {
    grid_->setCurrent(row, col);
    if (kind_.rows == 2 && row != shownRow_) rowChanged(row);
}

void GenericConditionEditor::SelectSubRule(int row) {
    if (!MSFlexGrid5_ || row < 0 || row >= kind_.subRules) return;
    subRule_ = row;
    refreshKey_ = 101;  // painting the pair moves rows: no statistics meanwhile
    for (int s = 0; s < kind_.subRules; ++s) MSFlexGrid5_->setBackColour(s, 0, s == row ? kListSelected : kListOther);
    loadingGrid_ = true;
    for (int r = 0; r < kind_.rows; ++r) paintRow(r);
    paintActivation();
    loadingGrid_ = false;
    MSFlexGrid5_->setCurrent(row, 0);
    refreshKey_ = 0;
    top_->setSlot(measuredSlot());
    top_->RefreshTopPicchetti();
}

void GenericConditionEditor::selectSubRule(int row) {
    if (!MSFlexGrid5_ || !MSFlexGrid5_->isEnabled()) return;
    SelectSubRule(row);
    ApplyRuleChange();
    refreshKey_ = 0;
    RefreshStatistics(20);
}

void GenericConditionEditor::paintActivation() {
    for (int i = 0; i < activeCount_; ++i) active_[static_cast<size_t>(i)]->setChecked(session_->active(activationOffset(i)));
}

void GenericConditionEditor::rowChanged(int row) {
    shownRow_ = std::clamp(row, 0, kind_.rows - 1);
    top_->setSlot(measuredSlot());
    RefreshStatistics(shownRow_, true);
    top_->RefreshTopPicchetti();
}

bool GenericConditionEditor::statisticsShown() const { return !statsArea_->isHidden(); }

void GenericConditionEditor::toggleStatistics() {
    if (statisticsShown()) {
        buttons_[6]->hide();
        statsArea_->hide();
        fitHeight();
        resize(width(), minimumHeight());
        return;
    }
    buttons_[6]->show();
    stats_->ComputeArchiveStatistics(measuredSlot());
    statsArea_->show();
    fitHeight();
    // Every row of the panel in sight as it opens.
    layout()->activate();
    const int whole = layout()->totalMinimumSize().height() - statsArea_->minimumSizeHint().height() + stats_->minimumSizeHint().height();
    resize(width(), std::max({height(), Px(SizeOf(kind_.form).withStatistics), whole}));
}

void GenericConditionEditor::fitHeight() {
    // The width never changes; the height only has a floor: what the shown frames need at least,
    // and with the statistics the height the window is made to with them.
    const FormSize size = SizeOf(kind_.form);
    layout()->activate();
    const QSize needed = layout()->totalMinimumSize();
    setFixedWidth(std::max(Px(size.width), needed.width()));
    setMinimumHeight(std::max(Px(statisticsShown() ? size.withStatistics : size.least), needed.height()));
    if (height() < minimumHeight()) resize(width(), minimumHeight());
}

void GenericConditionEditor::RefreshStatistics(int key, bool rowMove) {
    if (!statisticsShown()) return;
    if (kind_.rows == 2) {
        if (refreshKey_ > 100) return;
        if (key == refreshKey_ && !rowMove) return;
        refreshKey_ = key;
    }
    stats_->ComputeArchiveStatistics(measuredSlot());
    stats_->ComputeCountStatistics(measuredSlot());
}

QComboBox* GenericConditionEditor::levelBox(int row, int value) const {
    if (row < 0 || row >= kind_.rows || value < 0 || value >= cc::kLevelBoxes) return nullptr;
    return levels_[static_cast<size_t>(row)][static_cast<size_t>(value)];
}
QComboBox* GenericConditionEditor::windowBox(int row, int which) const {
    return windowBoxes_[static_cast<size_t>(row)][static_cast<size_t>(which)];
}
QCheckBox* GenericConditionEditor::activationBox(int index) const {
    return index >= 0 && index < activeCount_ ? active_[static_cast<size_t>(index)] : nullptr;
}
QPushButton* GenericConditionEditor::button(int index) const { return buttons_[static_cast<size_t>(index)]; }

void GenericConditionEditor::paintCell(int row, int value) {
    const int o = offsetOf(row);
    const int state = session_->state(o, value);
    // The first group's editors paint a rejected value black; the second group's (pairs, signs,
    // vortex) leave it in the grid's own colour.
    const bool offBlack = kind_.form == core::ConditionForm::Condizione || kind_.form == core::ConditionForm::CondizioneUno;
    const bool black = state == cc::kOff && offBlack;
    grid_->setBackColour(row, columnOf(value), state == cc::kOff && !offBlack ? 0 : cc::CellColour(state));
    grid_->setForeColour(row, columnOf(value), black ? 0xFFFFFF : 0x000000);
    if (auto* box = levelBox(row, value)) box->setCurrentIndex(std::clamp(session_->level(o, value), 0, 40));
}

void GenericConditionEditor::paintRow(int row) {
    const int mc = std::clamp(program_.system.MatchCount, 1, cc::kMaxValue);
    const int o = offsetOf(row);
    if (valueColumn0_ == 1) grid_->setText(row, 0, kind_.rowLabels[static_cast<size_t>(o)]);
    for (int v = 0; v <= mc; ++v) paintCell(row, v);
    const int values[3] = {session_->step(o), session_->from(o), session_->to(o)};
    for (int i = 0; i < 3; ++i) {
        QComboBox* box = windowBox(row, i);
        const int entry = values[i] - 1;
        box->setCurrentIndex(entry >= 0 && entry < box->count() ? entry : -1);  // no entry: empty box
    }
}

void GenericConditionEditor::clickCell(int row, int col) {
    if (valueAt(col) < 0) return;  // the label column
    if (cellAction_ == cc::ToggleAction::Dragged) {
        cellAction_ = cc::ToggleAction::Toggle;
    } else {
        cellAction_ = cc::ToggleAction::Toggle;
        session_->toggle(offsetOf(row), valueAt(col), cellAction_);
        paintCell(row, valueAt(col));
    }
    ApplyRuleChange();
}

void GenericConditionEditor::typeKey(QChar key) {
    const int row = grid_->row(), col = grid_->col();
    if (row < 0 || valueAt(col) < 0) return;
    cc::ToggleAction action = cc::ToggleAction::Toggle;
    bool toggles = true;
    switch (key.toLatin1()) {
        case '\b': case '-': case 'C': case 'c': action = cc::ToggleAction::SetOff; break;
        case ' ': case '+': case 'S': case 's': action = cc::ToggleAction::SetAccepted; break;
        case 'R': case 'r': action = cc::ToggleAction::PlainToggle; break;
        default: toggles = false;
    }
    if (toggles) {
        session_->toggle(offsetOf(row), valueAt(col), action);
        paintCell(row, valueAt(col));
    }
    const int mc = std::clamp(program_.system.MatchCount, 1, cc::kMaxValue);
    const int next = valueAt(col) >= mc ? 0 : valueAt(col) + 1;
    grid_->setCurrent(row, columnOf(next));
    ApplyRuleChange();
}

void GenericConditionEditor::dragOver(int row, int col, bool leftButton) {
    if (valueAt(col) < 0) {  // the label column takes any move as one without a button
        hoverOver();
        return;
    }
    if (session_->paint(offsetOf(row), valueAt(col), leftButton ? cc::kAccepted : cc::kOff)) {
        cellAction_ = cc::ToggleAction::Dragged;
        paintCell(row, valueAt(col));
    }
}

void GenericConditionEditor::hoverOver() {
    // The mouse moves on without a button (over the label column too): a drag has ended.
    if (session_->ruleChanged) ApplyRuleChange();
    cellAction_ = cc::ToggleAction::Toggle;
}

void GenericConditionEditor::ApplyRuleChange() {
    if (!session_->ruleChanged || FramSviluppo_->isHidden()) return;
    stats_->ClearSystemCache();
    session_->ruleChanged = false;
    RecalculateSystem();
    if (statisticsShown()) stats_->ComputeCountStatistics(measuredSlot());
}

void GenericConditionEditor::RecalculateSystem() {
    core::Multiuso::RecalculationWindow w;
    w.FormCode = kind_.form;
    auto& sys = program_.system;
    bool expanded = false;
    w.PrepareSlots = [this, &sys, &expanded] {
        // A rule without accepted values takes no part in the run; the slots not on display get
        // their activation back afterwards, the ones on display take their boxes'.
        for (int o = 0; o < session_->slotCount(); ++o) {
            const auto slot = static_cast<size_t>(session_->slotOf(o));
            runActive_[static_cast<size_t>(o)] = sys.ConditionActive[slot];
            if (session_->empty(o)) sys.ConditionActive[slot] = 0;
        }
        if (MSFlexGrid5_) MSFlexGrid5_->setEnabled(false);  // the sub-rule on display stays during the run
        if (program_.settings.RecalcMode != 2) session_->expandedDuringEdit = expanded = true;
    };
    w.RestoreSlots = [this, &sys] {
        for (int o = 0; o < session_->slotCount(); ++o) sys.ConditionActive[static_cast<size_t>(session_->slotOf(o))] = runActive_[static_cast<size_t>(o)];
        for (int i = 0; i < activeCount_; ++i)
            sys.ConditionActive[static_cast<size_t>(session_->slotOf(activationOffset(i)))] = active_[static_cast<size_t>(i)]->isChecked() ? 1 : 0;
        if (MSFlexGrid5_) MSFlexGrid5_->setEnabled(true);
    };
    w.ResetProgress = [this] { FramSviluppo_->resetBar(); };
    core::Multiuso::ImmediateRecalculationLoop(program_, w);
    // "OK", "Annulla" or "Ann.Calcolo" stopped the expansion part-way: what it left is no system's
    // final columns, so none are kept and none are counted.
    if (expanded && program_.flags.StopCalculation == 1 && program_.flags.ForecastComplete == 1) {
        core::CaricaSistema::ClearFinalColumns(program_, program_.system);
        columnsDiscarded_ = true;
    }
}

void GenericConditionEditor::finish(bool keep) {
    PressCloseButton(program_, keep, keepChanges_);
    tryClose();
}

int GenericConditionEditor::AskMissingLevel() {
    const auto notice = core::Multiuso::ShowMissingLevelNotice();
    QStringList lines;
    for (const auto& l : notice.Lines) lines << QString::fromStdString(l);
    return Avviso::Ask(this, notice.Code, lines);
}

bool GenericConditionEditor::tryClose() {
    if (top_->busy()) {  // the elaboration stops; the user closes again
        program_.conditions.TopPicchettiState = 1;
        return false;
    }
    if (StopRunningCalculation(program_)) return false;  // the run stops, is not restarted, and the user closes again
    if (keepChanges_ && kind_.missingLevelsBySlot) {
        // Slot by slot: "No" leaves the rest of that slot unasked.
        int row = 0, after = -1;
        while (const auto missing = session_->nextMissingLevelBySlot(row, after)) {
            SelectSubRule(missing->row / kind_.rows);
            if (QComboBox* box = levelBox(missing->row % kind_.rows, missing->value)) box->setFocus();
            const int answer = AskMissingLevel();
            if (answer == Avviso::Yes) return false;  // the user picks the level in the focused box
            row = missing->row + (answer == Avviso::No ? 1 : 0);
            after = answer == Avviso::No ? -1 : missing->value;
        }
        if (session_->keep()) core::Multiuso::MarkConditionsModified(program_.engine, program_.system, program_.settings);
    } else if (keepChanges_) {
        int after = -1;
        while (const auto missing = session_->firstMissingLevel(after)) {
            QComboBox* box = levelBox(missing->row, missing->value);
            if (box) box->setFocus();
            const int answer = AskMissingLevel();
            if (answer == Avviso::Yes) return false;  // the user picks the level in the focused box
            if (answer == Avviso::No) break;
            after = missing->value;
        }
        if (session_->keep()) core::Multiuso::MarkConditionsModified(program_.engine, program_.system, program_.settings);
    } else {
        session_->restore();
        if (session_->expandedDuringEdit) {
            core::CaricaSistema::ClearFinalColumns(program_, program_.system);
            columnsDiscarded_ = true;
        }
    }
    program_.conditions.TopPicchettiState = 5;
    done(keepChanges_ ? QDialog::Accepted : QDialog::Rejected);
    return true;
}

void GenericConditionEditor::closeEvent(QCloseEvent* event) {
    event->ignore();
    tryClose();
}

void GenericConditionEditor::reject() { tryClose(); }

}  // namespace ui
