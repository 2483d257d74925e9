#include "ui/conditions/CondizioniInGioco.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/program/Program.h"
#include "core/conditions/ConditionKinds.h"
#include "core/conditions/ConditionsRepaint.h"
#include "ui/app/HelpKey.h"
#include "ui/common/Grid.h"
#include "ui/common/KeepRoom.h"
#include "ui/conditions/ConditionEditorTable.h"
#include "ui/conditions/GenericConditionEditor.h"

namespace ui {
namespace cc = core::conditions;

namespace {
constexpr int kHelpTopic = 2309;

// Mouse release with any button over the grid opens the current cell's editor.
class ReleaseFilter : public QObject {
public:
    ReleaseFilter(QObject* parent, std::function<void()> onRelease) : QObject(parent), onRelease_(std::move(onRelease)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) onRelease_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onRelease_;
};
}  // namespace

CondizioniInGioco::CondizioniInGioco(core::Program& program, QWidget* parent) : QWidget(parent), program_(program) {
    setWindowTitle("Condizioni:");
    auto* layout = new QVBoxLayout(this);
    LabModifichato_ = new QLabel(" Condizioni Modificate:", this);
    LabModifichato_->setStyleSheet("color: red; font-weight: bold;");
    LabModifichato_->setToolTip(" Condizioni modificate dall'ultimo sviluppo effettuato: ");
    // The notice keeps its room while hidden: when it shows, the list does not move down nor
    // push the help button over its last row.
    KeepRoomWhenHidden(LabModifichato_);
    LabModifichato_->hide();
    grid_ = new Grid(this);
    grid_->setShape(cc::kListRows, cc::kListCols, 0, 0);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setPointerRule({});
    for (int c = 0; c < cc::kListCols; ++c) grid_->setColAlignment(c, Qt::AlignCenter);
    for (const auto& cell : cc::ListCells()) {
        grid_->setText(cell.row, cell.col, QString::fromStdString(cc::ListCaption(cell, program_.system.MatchCount)));
        grid_->setForeColour(cell.row, cell.col, cell.tool ? 0x000000 : 0xFF0000);  // blue text
        // A cell starts black, as a kind without rules: a repaint that stops part-way leaves those
        // it did not reach so.
        grid_->setBackColour(cell.row, cell.col, cell.tool ? cc::kToolColour : cc::kBlack);
    }
    grid_->setMinimumHeight(cc::kListRows * 22);
    grid_->viewport()->installEventFilter(new ReleaseFilter(this, [this] { OpenConditionEditor(); }));
    connect(grid_, &Grid::keyPressed, this, [this](int key, const QString&) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) OpenConditionEditor();
    });
    ImageHelp_ = new QToolButton(this);
    ImageHelp_->setObjectName("ImageHelp");
    ImageHelp_->setText("?");
    ImageHelp_->setToolTip(" Help ");
    // A child window of the main window: the main window's F1 finds this topic too.
    SetHelpTopic(this, kHelpTopic);
    connect(ImageHelp_, &QToolButton::clicked, this, [this] { ShowHelp(program_, kHelpTopic); });
    layout->addWidget(LabModifichato_);
    layout->addWidget(grid_, 1);
    layout->addWidget(ImageHelp_, 0, Qt::AlignRight);
    resize(320, 560);
    grid_->setCurrent(0, 0);
    RefreshConditionsGrid();
    // Every change of the condition tables repaints here.
    program_.engine.Hooks.RefreshConditionsGrid = [this]() { RefreshConditionsGrid(); };
}

CondizioniInGioco::~CondizioniInGioco() { program_.engine.Hooks.RefreshConditionsGrid = nullptr; }

void CondizioniInGioco::writeFuturoCaption() {
    const auto& cell = cc::ListCellAt(cc::kFuturoRow, 0);
    grid_->setText(cell.row, cell.col, QString::fromStdString(cc::ListCaption(cell, program_.system.MatchCount)));
}

void CondizioniInGioco::RefreshConditionsGrid() {
    const int row = grid_->row(), col = grid_->col();
    Grid::BulkUpdate hold(*grid_);
    // A table value that points outside another table stops the colouring part-way: the cells not
    // reached keep their colours, and the user's system is kept rather than reset over a display
    // fault.
    const auto colours = cc::RepaintConditionsList(program_.system);
    for (int r = 0; r < cc::kListRows; ++r)
        for (int c = 0; c < cc::kListCols; ++c) {
            const int colour = colours.cell[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (colour == cc::kUnpainted) continue;
            grid_->setBackColour(r, c, colour);
            // Captions stay readable on every background.
            grid_->setForeColour(r, c, colour == cc::kBlack || colour == cc::kRed ? 0xFFFFFF : 0x000000);
        }
    grid_->setCurrent(row, col);
}

void CondizioniInGioco::applyInterface() {
    setEnabled(program_.engine.Interface.ConditionsWindowEnabled);
    LabModifichato_->setVisible(program_.system.ConditionsModified == 1);
}

void CondizioniInGioco::OpenConditionEditor() {
    auto& flags = program_.flags;
    // Every editor opens from here on the first variant of its kind (its firstRow argument left at 0);
    // the print word is cleared with the other hand-over values all the same.
    program_.system.PrintResult = 0;
    flags.AbortRequest = core::kNoAbort;
    flags.ActiveConditionForm = 0;
    const int row = grid_->row(), col = grid_->col();
    if (row < 0 || col < 0) return;
    const auto& cell = cc::ListCellAt(row, col);
    if (!cc::ListCellOpens(cell, program_.system.MatchCount)) return;
    if (cell.conditionToEdit != cc::kNoHandOver) program_.conditions.ConditionToEdit = cell.conditionToEdit;
    switch (cell.editor) {
        case cc::ListEditor::Condizione:
        case cc::ListEditor::CondizioneUno:
        case cc::ListEditor::CondizioneDue:
        case cc::ListEditor::CondizioneDoppio:
        case cc::ListEditor::CondiziVortice: {
            const auto* kind = cc::GenericKindFor(program_.conditions.ConditionToEdit);
            if (!kind) return;
            GenericConditionEditor editor(program_, *kind, this);
            editor.exec();
            if (editor.columnsDiscarded() && onColumnsDiscarded) onColumnsDiscarded();
            break;
        }
        case cc::ListEditor::Debug:
            if (openDebugWindow) openDebugWindow();
            break;
        default:
            if (const auto closed = OpenConditionEditorWindow(program_, cell.window, this)) {
                if (closed->columnsDiscarded && onColumnsDiscarded) onColumnsDiscarded();
                RefreshConditionsGrid();
                break;
            }
            if (openOtherEditor) openOtherEditor(cell);
            break;
    }
}

void CondizioniInGioco::closeEvent(QCloseEvent* event) {
    if (program_.flags.AbortRequest != core::kAbortClosing) {
        event->ignore();  // lives until the exit
        return;
    }
    event->accept();
}

}  // namespace ui
