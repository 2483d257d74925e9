#pragma once
// The win distribution window "Distribuzione di vincite:": computes by itself the first time it shows
// unless the system's cache holds the result, shows its progress, stops on "Annulla calcolo" or on a
// close (which then closes it), caches every result, and prints a snapshot of itself.
#include <array>
#include <functional>
#include <vector>

#include "core/analysis/WinDistribution.h"
#include "ui/analysis/AnalysisRunWindow.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace ui {

class Grid;

class Comfronto2 : public SnapshotRunWindow {
    Q_OBJECT
public:
    explicit Comfronto2(core::Program& program, QWidget* parent = nullptr);

    // `Esci_Click`: 0 prints, 1 runs, 2 closes or stops.
    void Esci_Click(int index);
    // `Comfronto2.AddGridRow`.
    void AddGridRow();
    void PrintWindow();

    // ---- controls ----------------------------------------------------------------------------------
    Grid* MSFlexGrid2 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QFrame* Frame3 = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* LabelCarica = nullptr;
    QLabel* PictCalcolo = nullptr;
    std::array<QPushButton*, 3> Esci{};
    QToolButton* ImageHelp = nullptr;

    // ---- window state ------------------------------------------------------------------------------
    // (Other documents call these DistributionRowCount, DistributionBusy or Computing, DistributionShown
    // or SuppressAutoRun, and OutcomesExamined.)
    int32_t ResultRowCount = 0;
    int32_t DistributionRunning = 0;
    int32_t ResultShown = 0;
    double ProgressWidth = 0;
    double OutcomeCount = 0;
    int32_t ProgressTick = 0;

protected:
    bool wantsRunOnShow() const override { return ResultShown == 0; }
    void runOnShow() override { Esci_Click(1); }
    // The run stops at its next update and closes the window once it has returned.
    void stopRun() override {
        DistributionRunning = 0;
        stopBeforeStart_ = true;
    }

private:
    void build();
    void setUpGrid();
    void restoreCache();
    void showRows(const std::vector<core::Comfronto2::GridRow>& rows);
    void colourBand(int row);
    void setProgressWidth(double twips);
    void run();
    void endOfRun();

    bool stopBeforeStart_ = false;  // a stop or close in the moment before the engine starts
};

}  // namespace ui
