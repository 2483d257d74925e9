#pragma once
// "Formule escluse:": every formula of the match count in a grid of 20 by 6 cells, marked excluded
// or tied to the condition's level, beside the Top Picchetti ranking of the formulas and, on the
// right, the statistics of every formula.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/conditions/FormuleEscluse.h"
#include "ui/conditions/EditorParts.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

namespace ui {
class Grid;
class ProgressFrame;

class FormuleEscluse : public ConditionDialog {
    Q_OBJECT
public:
    explicit FormuleEscluse(core::Program& program, QWidget* parent = nullptr);
    ~FormuleEscluse() override;

    Grid* grid() const { return MSFlCondizione_; }
    Grid* statisticsGrid() const { return MSFlexGrid1_; }
    Grid* topGrid() const { return MSFToPicc_; }
    QGroupBox* statisticsFrame() const { return Frame1_; }
    QGroupBox* topFrame() const { return Frame2_; }
    QCheckBox* activationBox() const { return CheckCol_; }
    QComboBox* levelBox() const { return CombRec_; }
    // `Cancella`: 0 clear, 1 OK, 2 statistics panel, 3 Annulla, 6 archive selection, 8 Top Picchetti.
    QPushButton* button(int index) const { return buttons_[static_cast<std::size_t>(index)]; }
    ProgressFrame* progressFrame() const { return FramSviluppo_; }
    const core::FormuleEscluse::Session& session() const { return *session_; }

    // The mouse released over a cell with `button`; a drag with the left (excluded) or right (none)
    // button; a move with no button; a key typed on the current cell.
    void clickCell(int row, int col, Qt::MouseButton button);
    void dragOver(int row, int col, bool leftButton);
    void hoverOver();
    void typeKey(QChar key);
    void toggleStatistics();
    // A click on the statistics grid's header: descending first, then alternating.
    void sortStatistics(int column);

    // The archive selection window this one opens; tests replace it.
    std::function<void(QWidget*)> openSearchSettings;
    // Replaces the Top Picchetti window that `Cancella(8)` opens (tests).
    void setTopPicchettiWindow(std::function<void(QWidget*)> open);

private:
    void SetUpStatisticsGrid();
    void BuildFormulaGrid();
    void paintCell(int row, int col);
    void RecalculateIfPending();
    void RefreshStatistics();
    void ComputeArchiveStatistics();
    void CountStatistics();
    void ShowTopFormulas();
    bool tryClose() override;

    std::unique_ptr<core::FormuleEscluse::Session> session_;
    Grid* MSFlCondizione_ = nullptr;
    Grid* MSFlexGrid1_ = nullptr;
    Grid* MSFToPicc_ = nullptr;
    QGroupBox* Frame1_ = nullptr;
    QWidget* content_ = nullptr;  // everything beside the statistics
    QGroupBox* Frame2_ = nullptr;
    QCheckBox* CheckCol_ = nullptr;
    QComboBox* CombRec_ = nullptr;
    std::array<QPushButton*, 9> buttons_{};
    ProgressFrame* FramSviluppo_ = nullptr;
    core::FormuleEscluse::CellAction action_ = core::FormuleEscluse::CellAction::Toggle;
    int formulas_ = 0;
    int16_t sortOrder_ = 0;
    bool busy_ = false;
    bool painting_ = false;
    std::function<void(QWidget*)> openTopPicchettiWindow_;
    std::vector<int32_t> systemCounts_;  // empty: not counted under the current rule
    std::vector<core::conditions::ValueFigures> archive_;  // empty: not read since the selection changed
};

}  // namespace ui
