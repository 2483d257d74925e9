#pragma once
// "Formula13": a season and one of its saved picchetti chosen above, the six formulas of that
// picchetto side by side in one grid with their bands, hits and scores, and one button per formula
// that hands its columns to the editor that opened the window (its filter columns or its active
// AND/OR box). Only the picchetto the window opened on may be handed over, each formula once.
#include <QDialog>
#include <array>
#include <string>

#include "core/conditions/Formula13.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace core {
struct Program;
}
namespace core::FilterImports {
class FilterTarget;
}

namespace ui {
class Grid;

class Formula13 : public QDialog {
    Q_OBJECT
public:
    enum class Destination { FilterColumns, Quadro };
    Formula13(core::Program& program, core::FilterImports::FilterTarget& target, Destination destination, QWidget* parent = nullptr);

    QComboBox* seasonList() const { return ComboAnno_; }
    QComboBox* picchettoList() const { return CambiaPicchetto_; }
    Grid* formulaGrid() const { return MSFlexGrid1_; }
    Grid* captionStrip() const { return MSFlexGrid2_; }
    QLabel* transferLabel() const { return Label2_; }
    QPushButton* transferButton(int i) const { return CommTrasf_[static_cast<std::size_t>(i)]; }
    QPushButton* okButton() const { return Cancella3_; }
    const core::Formula13::FormulaGrid& formulas() const { return grid_; }
    // Filter columns handed over since the window opened.
    int transferred() const { return transferred_; }

    void ChooseSeason(int index);
    void ChoosePicchetto(int index);
    void CommTrasf_Click(int i);

private:
    void FillFormulaGrid();
    void ShowFormulas();
    void ListSeasonPicchetti();

    core::Program& program_;
    core::FilterImports::FilterTarget& target_;
    Destination destination_;
    QComboBox* ComboAnno_ = nullptr;
    QComboBox* CambiaPicchetto_ = nullptr;
    Grid* MSFlexGrid1_ = nullptr;
    Grid* MSFlexGrid2_ = nullptr;
    QLabel* Label2_ = nullptr;
    std::array<QPushButton*, 6> CommTrasf_{};
    QPushButton* Cancella3_ = nullptr;

    core::Formula13::LoadedPicchetto picchetto_;
    core::Formula13::FormulaGrid grid_;
    std::string TransferablePicchetto_;
    std::array<int, 6> TransferDone_{};
    int transferred_ = 0;
};

}  // namespace ui
