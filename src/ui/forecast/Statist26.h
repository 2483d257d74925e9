#pragma once
// "Pronostici sul Picchetto:": three pages of proposals drawn from the picchetto in memory (the
// ladder of forecasts, the forecast of a covered percentage, the four generated filter columns), and
// the apply button that makes the chosen one the system's forecast or a new filter column.
#include <QDialog>

class QLabel;
class QPushButton;
class QToolButton;

namespace core { struct Program; }

namespace ui {

class Grid;
class Pronostico;

class Statist26 : public QDialog {
    Q_OBJECT
public:
    // `forecastWindow` receives an applied forecast and gives the hooks of the areas around it.
    Statist26(core::Program& program, Pronostico* forecastWindow, QWidget* parent = nullptr);

    void Comman_Click();
    void CommAdatta_Click();
    void MSFlSistPicch_Click();
    void MSFSist_SelChange();
    void ApplyForecast();
    void AddFilterColumn();
    int TableMode = 0;

    Grid* MSFlSistPicch = nullptr;
    Grid* MSFSist = nullptr;
    QPushButton* Comman = nullptr;
    QPushButton* CommAdatta = nullptr;
    QPushButton* Cancella = nullptr;
    QToolButton* ImageHelp = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void LayOutForecastTable();
    void BuildForecastTable();
    void LayOutCoverageGrid();
    void BuildCoverageForecast(int target);
    void LayOutGeneratedSystems();
    void BuildGeneratedSystems();
    void paintTeamRows(int firstColour, int secondColour);

    core::Program& program_;
    Pronostico* forecastWindow_;
};

}  // namespace ui
