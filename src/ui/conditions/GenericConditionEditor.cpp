#include "ui/conditions/GenericConditionEditor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app/Program.h"
#include "core/engine/ArchiveStatistics.h"
#include "core/engine/Runner.h"
#include "core/system/CaricaSistema.h"
#include "ui/app/Avviso.h"
#include "ui/common/Grid.h"
#include "ui/system/WindowPlace.h"

namespace ui {
namespace cc = core::conditions;

namespace {
constexpr int kLabelColours[2] = {0xC0C0FF, 0xC0E0FF};  // RGB(255,192,192), RGB(255,224,192)
constexpr int kBarFull = 2400;
constexpr int kBarStart = 30;

// Drags and releases over the value cells.
class CellMouse : public QObject {
public:
    CellMouse(GenericConditionEditor* editor, Grid* grid) : QObject(editor), editor_(editor), grid_(grid) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            const QModelIndex at = grid_->indexAt(me->position().toPoint());
            if (at.isValid()) {
                if (event->type() == QEvent::MouseButtonRelease) {
                    editor_->clickCell(at.row(), at.column());
                    return true;
                }
                if (me->buttons() & (Qt::LeftButton | Qt::RightButton)) {
                    editor_->dragOver(at.row(), at.column(), me->buttons() & Qt::LeftButton);
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    GenericConditionEditor* editor_;
    Grid* grid_;
};
}  // namespace

GenericConditionEditor::GenericConditionEditor(core::Program& program, const cc::GenericKind& kind, QWidget* parent)
    : QDialog(parent), program_(program), kind_(kind) {
    setWindowTitle(kind.caption);
    setModal(true);
    session_ = std::make_unique<cc::GenericEditorSession>(program_, kind_);
    valueColumn0_ = kind_.rows == 2 ? 1 : 0;
    build();
    // Every generic editor opens where either of them was last closed.
    RememberPlace(this, program_, kind_.form == core::ConditionForm::Condizione ? "Condizione" : "CondizioneUno");
    loadingGrid_ = true;
    for (int r = 0; r < kind_.rows; ++r) paintRow(r);
    loadingGrid_ = false;
    grid_->setCurrent(0, columnOf(0));

    // Immediate calculation: the progress frame, unless forecast mode cannot serve these settings.
    const auto& sys = program_.system;
    if (program_.settings.ImmediateCalculation == 1) {
        FramSviluppo_->show();
        session_->ruleChanged = false;
        if (program_.settings.RecalcMode == 2) {
            if (program_.systemRun.ExpandFromColumnFile > 0 || sys.ExpansionMode != 1 || sys.ColumnDifference > 0)
                FramSviluppo_->hide();
            else
                LabSegno_->setText("Previsioni 0");  // the estimate writes its count as it runs
        } else {
            LabSegno_->setText(QString("Sistema %1").arg(sys.SystemColumnCount));
        }
    }
}

GenericConditionEditor::~GenericConditionEditor() = default;

void GenericConditionEditor::build() {
    const int mc = std::clamp(program_.system.MatchCount, 1, cc::kMaxValue);
    auto* outer = new QVBoxLayout(this);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::StyledPanel);
    auto* ruleLayout = new QVBoxLayout(rule);
    grid_ = new Grid(rule);
    grid_->setShape(kind_.rows, mc + 1 + valueColumn0_, 0, 0);
    QPalette pal = grid_->palette();
    pal.setColor(QPalette::Base, Qt::black);  // an off cell is black: the grid's own colour
    grid_->setPalette(pal);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setCurrentFollowsMouse(true);
    if (valueColumn0_ == 1) grid_->setColWidthTwips(0, 1000);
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
    connect(grid_, &Grid::keyPressed, this, [this](int, const QString& text) {
        if (!text.isEmpty()) typeKey(text.at(0));
    });

    const QStringList steps = {" 1", " 2", " 3", " 4"};
    QStringList positions;
    for (int i = 1; i <= mc; ++i) positions << (i < 10 ? QString(" %1").arg(i) : QString::number(i));
    const QStringList entries = [] {
        QStringList e;
        for (const auto& s : cc::LevelEntries()) e << QString::fromStdString(s);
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
                session_->setWindowCell(r, cellIndex, entry);
                ApplyRuleChange();
            });
        }
        auto* check = new QCheckBox("Attivazione", rule);
        active_[static_cast<size_t>(r)] = check;
        boxes->addWidget(check);
        boxes->addStretch();
        connect(check, &QCheckBox::clicked, this, [this, r](bool on) {
            if (loadingGrid_ && kind_.rows == 1) return;
            session_->setActive(r, on);
            if (kind_.rows == 2) grid_->setCurrent(r, grid_->col());
            ApplyRuleChange();
        });
        auto* levelRow = new QHBoxLayout;
        if (valueColumn0_ == 1) levelRow->addSpacing(grid_->columnWidth(0));
        for (int v = 0; v < cc::kLevelBoxes; ++v) {
            auto* box = new QComboBox(rule);
            box->addItems(entries);
            box->setStyleSheet(QString("background-color: %1").arg(FromColour24(kLabelColours[r]).name()));
            box->setFixedWidth(grid_->columnWidth(columnOf(0)));
            levels_[static_cast<size_t>(r)][static_cast<size_t>(v)] = box;
            box->setVisible(v <= mc);
            if (v <= mc) levelRow->addWidget(box);
            connect(box, &QComboBox::activated, this, [this, r, v](int position) {
                if (loadingGrid_) return;
                session_->setLevel(r, v, position);
                grid_->setCurrent(r, columnOf(v));
                paintCell(r, v);
                ApplyRuleChange();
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
    outer->addWidget(rule);

    auto* bottom = new QHBoxLayout;
    FramSviluppo_ = new QFrame(this);
    FramSviluppo_->setFrameShape(QFrame::StyledPanel);
    auto* progress = new QVBoxLayout(FramSviluppo_);
    auto* track = new QLabel(FramSviluppo_);
    track->setStyleSheet("background-color: rgb(128,255,255)");
    track->setFixedSize(kBarFull / 15, 10);
    PictCalcolo_ = new QWidget(track);
    PictCalcolo_->setStyleSheet("background-color: rgb(0,0,255)");
    PictCalcolo_->setGeometry(0, 0, kBarStart / 15, 10);
    LabSegno_ = new QLabel(FramSviluppo_);
    LabSegno_->setAlignment(Qt::AlignCenter);
    LabSegno_->setStyleSheet("background-color: rgb(255,224,192)");
    progress->addWidget(track);
    progress->addWidget(LabSegno_);
    FramSviluppo_->hide();
    bottom->addWidget(FramSviluppo_);
    bottom->addStretch();
    const std::pair<int, const char*> buttons[] = {{0, ""}, {3, " Annulla "}, {1, "OK"}};
    for (const auto& [index, caption] : buttons) {
        auto* b = new QPushButton(caption, this);
        b->setAutoDefault(false);
        if (index == 0) b->setToolTip(" Azzera condizione ");
        if (index == 0) b->setText("Azzera");
        buttons_[static_cast<size_t>(index)] = b;
        bottom->addWidget(b);
    }
    connect(buttons_[0], &QPushButton::clicked, this, [this] {
        loadingGrid_ = true;
        session_->reset();
        for (int r = 0; r < kind_.rows; ++r) paintRow(r);
        loadingGrid_ = false;
        ApplyRuleChange();
    });
    connect(buttons_[1], &QPushButton::clicked, this, [this] { finish(true); });
    connect(buttons_[3], &QPushButton::clicked, this, [this] { finish(false); });
    outer->addLayout(bottom);
}

QComboBox* GenericConditionEditor::levelBox(int row, int value) const {
    if (row < 0 || row >= kind_.rows || value < 0 || value >= cc::kLevelBoxes) return nullptr;
    return levels_[static_cast<size_t>(row)][static_cast<size_t>(value)];
}
QComboBox* GenericConditionEditor::windowBox(int row, int which) const {
    return windowBoxes_[static_cast<size_t>(row)][static_cast<size_t>(which)];
}
QCheckBox* GenericConditionEditor::activationBox(int row) const { return active_[static_cast<size_t>(row)]; }
QPushButton* GenericConditionEditor::button(int index) const { return buttons_[static_cast<size_t>(index)]; }

void GenericConditionEditor::paintCell(int row, int value) {
    grid_->setBackColour(row, columnOf(value), cc::CellColour(session_->state(row, value)));
    grid_->setForeColour(row, columnOf(value), session_->state(row, value) == cc::kOff ? 0xFFFFFF : 0x000000);
    if (auto* box = levelBox(row, value)) box->setCurrentIndex(std::clamp(session_->level(row, value), 0, 40));
}

void GenericConditionEditor::paintRow(int row) {
    const int mc = std::clamp(program_.system.MatchCount, 1, cc::kMaxValue);
    for (int v = 0; v <= mc; ++v) paintCell(row, v);
    const int values[3] = {session_->step(row), session_->from(row), session_->to(row)};
    for (int i = 0; i < 3; ++i) {
        QComboBox* box = windowBox(row, i);
        const int entry = values[i] - 1;
        box->setCurrentIndex(entry >= 0 && entry < box->count() ? entry : -1);  // no entry: empty box
    }
    active_[static_cast<size_t>(row)]->setChecked(session_->active(row));
}

void GenericConditionEditor::clickCell(int row, int col) {
    if (valueAt(col) < 0) return;  // the label column
    if (cellAction_ == cc::ToggleAction::Dragged) {
        cellAction_ = cc::ToggleAction::Toggle;
    } else {
        cellAction_ = cc::ToggleAction::Toggle;
        session_->toggle(row, valueAt(col), cellAction_);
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
        session_->toggle(row, valueAt(col), action);
        paintCell(row, valueAt(col));
    }
    const int mc = std::clamp(program_.system.MatchCount, 1, cc::kMaxValue);
    const int next = valueAt(col) >= mc ? 0 : valueAt(col) + 1;
    grid_->setCurrent(row, columnOf(next));
    ApplyRuleChange();
}

void GenericConditionEditor::dragOver(int row, int col, bool leftButton) {
    if (valueAt(col) < 0) return;
    if (session_->paint(row, valueAt(col), leftButton ? cc::kAccepted : cc::kOff)) {
        cellAction_ = cc::ToggleAction::Dragged;
        paintCell(row, valueAt(col));
    }
}

void GenericConditionEditor::showProgress(int barTwips, const QString& count) {
    PictCalcolo_->setFixedWidth(std::clamp(barTwips, 0, kBarFull) / 15);
    LabSegno_->setText(count);
}

void GenericConditionEditor::ApplyRuleChange() {
    if (!session_->ruleChanged || FramSviluppo_->isHidden()) return;
    session_->ruleChanged = false;
    RecalculateSystem();
}

void GenericConditionEditor::RecalculateSystem() {
    core::Multiuso::RecalculationWindow w;
    w.FormCode = kind_.form;
    auto& sys = program_.system;
    w.PrepareSlots = [this, &sys] {
        // A rule without accepted values takes no part in the run.
        for (int r = 0; r < kind_.rows; ++r) {
            bool any = false;
            for (int v = 0; v <= std::min(sys.MatchCount, cc::kMaxValue); ++v) any = any || session_->state(r, v) > 0;
            if (!any) sys.ConditionActive[static_cast<size_t>(session_->slotOf(r))] = 0;
        }
        if (program_.settings.RecalcMode != 2) session_->expandedDuringEdit = true;
    };
    w.RestoreSlots = [this, &sys] {
        for (int r = 0; r < kind_.rows; ++r)
            sys.ConditionActive[static_cast<size_t>(session_->slotOf(r))] = active_[static_cast<size_t>(r)]->isChecked() ? 1 : 0;
    };
    w.ResetProgress = [this] { PictCalcolo_->setFixedWidth(kBarStart / 15); };
    core::Multiuso::ImmediateRecalculationLoop(program_, w);
}

void GenericConditionEditor::finish(bool keep) {
    program_.flags.AbortRequest = 200;
    keepChanges_ = keep;
    if (program_.flags.CalculationInProgress == 1) program_.flags.StopCalculation = 1;
    tryClose();
}

bool GenericConditionEditor::tryClose() {
    auto& flags = program_.flags;
    if (flags.CalculationInProgress != 0) {  // the run stops, is not restarted, and the user closes again
        flags.AbortRequest = 200;
        flags.StopCalculation = 1;
        return false;
    }
    if (keepChanges_) {
        int after = -1;
        while (const auto missing = session_->firstMissingLevel(after)) {
            QComboBox* box = levelBox(missing->row, missing->value);
            if (box) box->setFocus();
            const auto notice = core::Multiuso::ShowMissingLevelNotice();
            QStringList lines;
            for (const auto& l : notice.Lines) lines << QString::fromStdString(l);
            const int answer = Avviso::Ask(this, notice.Code, lines);
            if (answer == 1) return false;  // the user picks the level in the focused box
            if (answer == 2) break;
            after = missing->value;
        }
        if (session_->keep()) core::Multiuso::MarkConditionsModified(program_);
    } else {
        session_->restore();
        if (session_->expandedDuringEdit) core::CaricaSistema::ClearFinalColumns(program_);
    }
    done(keepChanges_ ? QDialog::Accepted : QDialog::Rejected);
    return true;
}

void GenericConditionEditor::closeEvent(QCloseEvent* event) {
    event->ignore();
    tryClose();
}

void GenericConditionEditor::reject() { tryClose(); }

}  // namespace ui
