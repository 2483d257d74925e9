#pragma once
// The two editors of sign patterns: "Matrici:" (`MatriciDue`, the matrix condition 150) and
// "Formule Personali:" (`Matrici`, the personal formulas of condition 106). One window frame serves
// both: the pattern grid, the value cells of the condition (one row for all matrices, one row per
// formula), a level list under each value, "Passo:", "Da:", "A:", "Attivazione", the immediate
// calculation and the statistics of the pattern under the mouse.
#include <array>
#include <memory>
#include <set>
#include <vector>

#include "core/conditions/SignPatterns.h"
#include "ui/conditions/EditorParts.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace ui {
class Grid;
class ProgressFrame;
class StatisticsPanel;

class SignPatternEditor : public ConditionDialog {
    Q_OBJECT
public:
    ~SignPatternEditor() override;

    const core::conditions::PatternSession& session() const { return *session_; }
    Grid* patternGrid() const { return patterns_; }  // `MSFlMatriciDue` / `MSFlMatrici`
    Grid* valueGrid() const { return MSFlCondizione_; }
    QComboBox* levelList(int value) const;            // `CombLiv1`
    QComboBox* windowList(int k) const { return CombRec_[static_cast<std::size_t>(k)]; }
    QCheckBox* activationBox() const { return CheckCol_; }
    // `Cancella`: 0 delete the pattern, 1 OK, 2 statistics, 3 Annulla, 6 archive selection.
    QPushButton* button(int index) const { return buttons_[static_cast<std::size_t>(index)]; }
    ProgressFrame* progressFrame() const { return FramSviluppo_; }
    StatisticsPanel* statistics() const { return stats_; }
    QLabel* beyondLabel() const { return LabPiudi14_; }  // `LabPiudi14`; the matrices only
    bool statisticsShown() const;
    // The pattern the value cells show: the formula of the current column (1 for the matrices).
    int currentPattern() const;

    // The pattern grid: a click released over a cell, a key on the current cell, the mouse over a cell.
    void clickPattern(int row, int col, Qt::MouseButton button);
    void typePattern(QChar key);
    void hoverPattern(int row, int col);
    void selectPattern(int row, int col);
    // The value cells: a click, a drag with the left (accept) or right (reject) button, a move with
    // no button, a key.
    void clickValue(int value);
    void dragValue(int value, bool left);
    void hoverValue();
    void typeValue(QChar key);
    // The lists, as the user chooses an item.
    void chooseLevel(int value, int position);
    void chooseWindow(int k, int position);
    void toggleStatistics();
    void deletePattern();

    // The archive selection window that "  Impostazione di ricerca " opens; tests replace it.
    std::function<void(QWidget*)> openSearchSettings;

protected:
    SignPatternEditor(core::Program& program, core::conditions::PatternCondition condition, QWidget* parent);
    void showEvent(QShowEvent* event) override;

private:
    // Where the font makes the statistics' rows taller than drawn, the window rises by what their
    // table lacks, so that every row shows (the table has no scroll bar of its own).
    void riseForStatistics();
    void BuildWindow();
    void fillPatternGrid();
    void paintPatternCell(int row, int col);
    void paintValue(int value);
    void RefreshConditionControls();
    void RowColChange();
    void RefreshAfterEdit();
    void RecalculateSystem();
    void RunStatistics();
    void writeSign(int row, int col, uint8_t signBits);
    void showPattern(int col);
    bool tryClose() override;
    bool refuse(const core::conditions::Refusal& refusal);

    std::unique_ptr<core::conditions::PatternSession> session_;
    bool matrices_ = true;
    Grid* patterns_ = nullptr;
    Grid* MSFlCondizione_ = nullptr;
    std::vector<QComboBox*> CombLiv1_;
    std::array<QComboBox*, 3> CombRec_{};
    QCheckBox* CheckCol_ = nullptr;
    std::array<QPushButton*, 7> buttons_{};
    ProgressFrame* FramSviluppo_ = nullptr;
    StatisticsPanel* stats_ = nullptr;
    QLabel* LabPiudi14_ = nullptr;
    int lastEditedColumn_ = 0;
    int statsColumn_ = 0;
    core::conditions::CellAction pointsMode_ = core::conditions::CellAction::Toggle;
    // "OK" runs the pattern grid's cell change once more, with a forced refresh (`ClosingWithOK` of
    // the matrices, `ForcedRefresh` of the formulas).
    bool forcedRefresh_ = false;
    bool updatingControls_ = false;  // lists set from the tables: their handlers do nothing
    bool ready_ = false;
    // What the formulas' statistics measured last: the formula's column, signs, Passo, Da and A.
    struct Measured {
        int col = 0;
        core::conditions::PatternCells cells{};
        std::array<int32_t, 3> window{};
        bool operator==(const Measured&) const = default;
    };
    Measured measuredNow() const;
    Measured measured_;
};

// "Matrici:", condition 150.
class MatriciDue : public SignPatternEditor {
    Q_OBJECT
public:
    explicit MatriciDue(core::Program& program, QWidget* parent = nullptr);
};

// "Formule Personali:", condition 106.
class Matrici : public SignPatternEditor {
    Q_OBJECT
public:
    explicit Matrici(core::Program& program, QWidget* parent = nullptr);
};

}  // namespace ui
