#pragma once
// The generic condition editor: one window for every kind that owns one or two slots of value
// cells, configured by the kind's row of the kinds table. Edits go straight into the shared tables
// so that the immediate recalculation sees them; "OK" keeps them, "Annulla" puts the copy taken at
// opening back.
#include <QDialog>
#include <array>
#include <memory>

#include "core/conditions/GenericEditor.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace ui {
class Grid;

class GenericConditionEditor : public QDialog {
    Q_OBJECT
public:
    GenericConditionEditor(core::Program& program, const core::conditions::GenericKind& kind, QWidget* parent = nullptr);
    ~GenericConditionEditor() override;

    Grid* grid() const { return grid_; }
    // Grid column of value v.
    int columnOf(int value) const { return value + valueColumn0_; }
    QComboBox* levelBox(int row, int value) const;
    QComboBox* windowBox(int row, int which) const;  // 0 "Passo", 1 "Da", 2 "A"
    QCheckBox* activationBox(int row) const;
    QPushButton* button(int index) const;  // `Cancella`: 0 reset, 1 OK, 3 Annulla
    QFrame* progressFrame() const { return FramSviluppo_; }
    QLabel* countLabel() const { return LabSegno_; }
    const core::conditions::GenericEditorSession& session() const { return *session_; }

    // What the runners show while this window's run is in progress.
    void showProgress(int barTwips, const QString& count);

    // `ApplyRuleChange`: ends every edit; recounts when immediate calculation is on.
    void ApplyRuleChange();
    // A click on a value cell (the mouse released over it).
    void clickCell(int row, int col);
    // A key typed on the current cell.
    void typeKey(QChar key);
    // A drag with the left (accepted) or right (off) button over a cell.
    void dragOver(int row, int col, bool leftButton);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void build();
    void paintRow(int row);
    void paintCell(int row, int value);
    void RecalculateSystem();
    void finish(bool keep);
    bool tryClose();
    int valueAt(int col) const { return col - valueColumn0_; }

    core::Program& program_;
    const core::conditions::GenericKind& kind_;
    std::unique_ptr<core::conditions::GenericEditorSession> session_;
    Grid* grid_ = nullptr;
    std::array<std::array<QComboBox*, core::conditions::kLevelBoxes>, 2> levels_{};
    std::array<std::array<QComboBox*, 3>, 2> windowBoxes_{};
    std::array<QCheckBox*, 2> active_{};
    std::array<QPushButton*, 4> buttons_{};
    QFrame* FramSviluppo_ = nullptr;
    QWidget* PictCalcolo_ = nullptr;
    QLabel* LabSegno_ = nullptr;
    int valueColumn0_ = 0;
    bool loadingGrid_ = false;
    bool keepChanges_ = false;
    core::conditions::ToggleAction cellAction_ = core::conditions::ToggleAction::Toggle;
};

}  // namespace ui
