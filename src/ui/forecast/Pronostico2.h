#pragma once
// "Formula Pronostico": the 20-row picchetto, the choice of the formula and of its slip rows among
// 9..20 (by hand or automatically), and the confirmation that makes those rows the picchetto in
// play of N matches and switches the program to N.
#include <QDialog>
#include <array>

#include "core/forecast/Picchetto.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace core { struct Program; }

namespace ui {

class Grid;
class Pronostico;

class Pronostico2 : public QDialog {
    Q_OBJECT
public:
    Pronostico2(core::Program& program, Pronostico* forecastWindow, QWidget* parent = nullptr);

    void CombInGioco_Click();
    void MSFlSquadrea_Click();
    void MSFlSquadrea2_Click(int row);  // grid row 0..11 = slip row 9..20
    void AutomaticChoice();             // "<--  Faccio io"
    void ComPosStampa_Click();
    bool rowChosen(int slipRow) const;

    QComboBox* CombInGioco = nullptr;
    Grid* MSFlSquadrea = nullptr;
    Grid* MSFlSquadreaP = nullptr;
    Grid* MSFlSquadrea2 = nullptr;
    Grid* MSFlSquadrea2P = nullptr;
    std::array<QPushButton*, 3> Cancella{};
    QPushButton* ComPosStampa = nullptr;
    QToolButton* ImageHelp = nullptr;
    std::array<QLineEdit*, 4> TextNumUsc{};

private:
    void LoadTwentyRowPicchetto();
    void ShowFormulaRows();
    void paintRow(int slipRow, bool chosen);
    void repaintFormula();
    int chosenAmongLater() const;

    core::Program& program_;
    Pronostico* forecastWindow_;
    core::PicchettoFile::Record twenty_{core::PicchettoFile::kTwentyRows};
    int FixedRowCount = 0;
    int ChoiceRowCount = 0;
    bool restoring_ = false;
};

}  // namespace ui
