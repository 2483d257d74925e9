#pragma once
// The sign statistics window "Picchetto sul sistema:": per match the share of the system's columns
// holding 1, X and 2 (as percentages, counts or bars), the columns by interruptions and by mix of
// signs, from the tallies the expansion keeps.
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace core { struct Program; }

namespace ui {

class Grid;

class Video : public QWidget {
    Q_OBJECT
public:
    explicit Video(core::Program& program, QWidget* parent = nullptr);

    // Told when "Visualizza picchetto:" switches the main window's item and button on or off.
    std::function<void(bool)> onShowPicchettoChanged;

    void SetupStatisticsGrid();
    void SetupSignGrid();
    void ShowSignPercentages();
    void DrawSignGraph();
    void ClickCommSegni(int index);
    void ClickCheck1();

    Grid* MSFPerDeiSegni = nullptr;
    Grid* MSFlnterruzioni = nullptr;
    Grid* MSFLStatistiche = nullptr;
    QLabel* LabNumCol = nullptr;
    QLabel* Label1 = nullptr;
    std::array<QPushButton*, 3> CommSegni{};
    QCheckBox* Check1 = nullptr;
    QPushButton* Cancella = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    core::Program& program_;
};

}  // namespace ui
