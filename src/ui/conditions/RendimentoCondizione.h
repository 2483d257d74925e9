#pragma once
// "Rendimento delle condizioni e del Pronostico inserito Sull'Archivio delle colonne vincenti:": how
// often each condition in play would have been wrong on the archived results, how many results
// passed them all, and how the forecast would have scored. It replays on opening, after the contest
// selection and after each editor opened from its results grid.
#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QSpacerItem;
class QToolButton;

namespace core { struct Program; }

namespace ui {

class Grid;

class RendimentoCondizione : public QDialog {
    Q_OBJECT
public:
    explicit RendimentoCondizione(core::Program& program, QWidget* parent = nullptr);

    void SetupResultGrids();
    void ReplayConditionsOnArchive();
    // The editor of a row's number, then the replay, then the grid's place back when it still fits.
    void OpenConditionEditor(int conditionNumber);
    // 0 back to code order; 1 "Sbagliata" and 2 "Indovinata", descending and ascending in turn.
    void AggElim_Click(int index);
    void Com_Click();

    // An editor opened from here dropped the system's expanded columns.
    bool columnsDiscarded() const { return columnsDiscarded_; }
    // Tests replace the contest selection window.
    std::function<void()> chooseContests;

    // ---- controls ----------------------------------------------------------------------------------
    Grid* MSFLStatistiche1 = nullptr;  // the results
    Grid* MSFLStatistiche = nullptr;   // the forecast's hits
    std::array<QPushButton*, 3> AggElim{};
    std::array<QSpacerItem*, 2> sortGap_{};
    QPushButton* Cancella = nullptr;
    QToolButton* Com = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QToolButton* ImageHelp = nullptr;

    int32_t SortMarker = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepSizeRule();
    void build();
    void RowColChange(int row, int col, int previousRow, int previousCol);

    core::Program& program_;
    int32_t sortToggle_ = 0;
    bool columnsDiscarded_ = false;
};

}  // namespace ui
