#pragma once
// The generic condition editor: one window for every kind that owns one or two rows of value
// cells, or a list of sub-rules of one or two rows each, configured by the kind's row of the kinds
// table. Edits go straight into the shared tables so that the immediate recalculation sees them;
// "OK" keeps them, "Annulla" puts the copy taken at opening back.
#include <QDialog>
#include <array>
#include <functional>
#include <memory>

#include "core/conditions/GenericEditor.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QWidget;

namespace ui {
class Grid;
class ProgressFrame;
class StatisticsPanel;
class TopPicchettiPanel;

class GenericConditionEditor : public QDialog {
    Q_OBJECT
public:
    // `firstRow`: the row of the sub-rule list the opener wants shown first (0 from the conditions list).
    GenericConditionEditor(core::Program& program, const core::conditions::GenericKind& kind, QWidget* parent = nullptr,
                           int firstRow = 0);
    ~GenericConditionEditor() override;

    Grid* grid() const { return grid_; }
    // `MSFlexGrid5`, the sub-rule list; nullptr for the kinds of one sub-rule.
    Grid* subRuleList() const { return MSFlexGrid5_; }
    int subRule() const { return subRule_; }
    // The slot offset (from the kind's first slot) of a grid row of the sub-rule on display.
    int offsetOf(int row) const { return subRule_ * kind_.rows + row; }
    // "Annulla" dropped the columns that an immediate expansion made under the discarded rule.
    bool columnsDiscarded() const { return columnsDiscarded_; }
    // Grid column of value v.
    int columnOf(int value) const { return value + valueColumn0_; }
    QComboBox* levelBox(int row, int value) const;   // a grid row's box of a value
    QComboBox* windowBox(int row, int which) const;  // 0 "Passo", 1 "Da", 2 "A"
    // `CheckCol`: one per grid row, or one per sub-rule where the kind shows them all.
    QCheckBox* activationBox(int index) const;
    // `CommCalcolo` "Ann.Calcolo": stops the immediate recalculation in progress.
    QPushButton* stopButton() const { return CommCalcolo_; }
    // `Cancella`: 0 reset, 1 OK, 2 statistics panel, 3 Annulla, 6 archive selection.
    QPushButton* button(int index) const;
    QFrame* progressFrame() const;
    QLabel* countLabel() const { return LabSegno_; }
    QWidget* progressBar() const;
    QToolButton* helpPicture() const { return ImageHelp_; }
    StatisticsPanel* statistics() const { return stats_; }
    TopPicchettiPanel* topPicchetti() const { return top_; }
    const core::conditions::GenericEditorSession& session() const { return *session_; }
    // The slot the statistics and the Top Picchetti panel show: the current rule row's.
    int measuredSlot() const { return session_->slotOf(offsetOf(shownRow_)); }

    // What the runners show while this window's run is in progress; a bar of `barTwips` below 0
    // stays as it is.
    // The archive selection window (`Ricerca`) that "  Impostazione di ricerca " opens; tests
    // replace it.
    std::function<void(QWidget*)> openSearchSettings;

    // `ApplyRuleChange`: ends every edit; recounts when immediate calculation is on.
    void ApplyRuleChange();
    // The mouse or a key released on the sub-rule list over row `row`: that sub-rule on display,
    // the pending recalculation, the statistics of the new slot.
    void selectSubRule(int row);
    // A click on a value cell (the mouse released over it).
    void clickCell(int row, int col);
    // A key typed on the current cell.
    void typeKey(QChar key);
    // A drag with the left (accepted) or right (off) button over a cell.
    void dragOver(int row, int col, bool leftButton);
    // The mouse moved over the grid with no button held.
    void hoverOver();
    // `Cancella(2)`: shows or hides the statistics panel.
    void toggleStatistics();
    // `RefreshStatistics`: the two-row window skips a request with the key of the last one unless
    // it moves to the other row.
    void RefreshStatistics(int key, bool rowMove = false);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void build();
    void paintRow(int row);
    void paintCell(int row, int value);
    void RecalculateSystem();
    void setCurrentRow(int row, int col);
    void rowChanged(int row);
    // `SelectSubRule`: the sub-rule on display, painted without refreshing the statistics.
    void SelectSubRule(int row);
    void paintActivation();
    int activationOffset(int index) const { return kind_.activationPerSubRule ? index : offsetOf(index); }
    bool statisticsShown() const;
    void fitHeight();
    void finish(bool keep);
    bool tryClose();
    int AskMissingLevel();  // box `YesNoWarningNoLevel`; answers `Avviso::Yes` or `Avviso::No`
    int valueAt(int col) const { return col - valueColumn0_; }

    core::Program& program_;
    const core::conditions::GenericKind& kind_;
    std::unique_ptr<core::conditions::GenericEditorSession> session_;
    Grid* grid_ = nullptr;
    Grid* MSFlexGrid5_ = nullptr;
    std::array<std::array<QComboBox*, core::conditions::kLevelBoxes>, 2> levels_{};
    std::array<std::array<QComboBox*, 3>, 2> windowBoxes_{};
    std::array<QCheckBox*, 4> active_{};
    int activeCount_ = 0;
    std::array<uint8_t, core::conditions::kMaxKindSlots> runActive_{};  // activation kept over a run
    std::array<QPushButton*, 7> buttons_{};
    QPushButton* CommCalcolo_ = nullptr;
    ProgressFrame* FramSviluppo_ = nullptr;
    QLabel* LabSegno_ = nullptr;
    QToolButton* ImageHelp_ = nullptr;
    StatisticsPanel* stats_ = nullptr;
    QScrollArea* statsArea_ = nullptr;
    TopPicchettiPanel* top_ = nullptr;
    int shownRow_ = 0;
    int subRule_ = 0;
    int refreshKey_ = 0;
    int valueColumn0_ = 0;
    bool loadingGrid_ = false;
    bool keepChanges_ = false;
    bool columnsDiscarded_ = false;
    core::conditions::ToggleAction cellAction_ = core::conditions::ToggleAction::Toggle;
};

}  // namespace ui
