#pragma once
// "Ridotti personali": the personal reduced systems of the Ridotti folder with their shape; the
// chosen file's name goes back to the forecast window, which inserts it into the forecast.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace core { struct Program; }

namespace ui {
class Grid;

class GestRidottiP : public QDialog {
    Q_OBJECT
public:
    explicit GestRidottiP(core::Program& program, QWidget* parent = nullptr);

    // The chosen file name as column 4 shows it (lower case, with ".cnp"); empty when none was chosen.
    QString OpenFormMode() const { return chosen_; }
    int listedCount() const { return listed_; }

    void ListReducedSystems();
    // Open button, double click and every key of the grid but F1.
    void OpenHighlighted();

    QPushButton* CommApri = nullptr;
    QPushButton* ComChiudi = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    Grid* MSFGestioneS = nullptr;

private:
    int rowColour(int row) const;

    core::Program& program_;
    QString chosen_;
    int listed_ = 0;
    bool listing_ = false;
};

// Opens the dialog modally and returns the chosen name ("" for none).
QString ChoosePersonalReducedSystem(core::Program& program, QWidget* parent);

}  // namespace ui
