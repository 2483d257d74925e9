#pragma once
// The win graph window "Grafico vincite": for every score 0..N a bar and a percentage of the covered
// outcomes on which the system's best column makes that score. Computes by itself the first time it
// shows unless the system's cache holds the graph, grows its bars while it runs, closes when the run
// is cancelled, and prints a snapshot of itself.
#include <array>
#include <functional>

#include "core/analysis/WinGraph.h"
#include "ui/analysis/AnalysisRunWindow.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace ui {

class Comfronto : public SnapshotRunWindow {
    Q_OBJECT
public:
    explicit Comfronto(core::Program& program, QWidget* parent = nullptr);

    // `Esci_Click`: 0 closes or cancels, 1 starts a run.
    void Esci_Click(int index);
    void ComStampa_Click();
    // `Comfronto.DrawScale`: the grid lines (drawn by the graph frame) and the scale labels.
    void DrawScale();
    void ComputeBestScoreGraph();

    // ---- controls ------------------------------------------------------------------------------
    QGroupBox* Frame22 = nullptr;
    std::array<QLabel*, core::Comfronto::kBars> Picture12{};
    std::array<QLabel*, core::Comfronto::kBars> SpogRis2{};
    std::array<QPushButton*, 2> Esci{};
    QPushButton* ComStampa = nullptr;
    QToolButton* ImageHelp = nullptr;

    // ---- window state ----------------------------------------------------------------------------
    int32_t RunState = 0;
    int32_t ResultShown = 0;

protected:
    bool wantsRunOnShow() const override { return ResultShown == 0; }
    void runOnShow() override { Esci_Click(1); }
    void stopRun() override { RunState = 0; }

private:
    void build();
    void setBar(int score, int32_t top, int32_t height);
    void showScore(int score, int64_t count, double total);
    void cancelRun();

    // Refreshes not yet on screen: the count of each bar over the run's total.
    std::array<int64_t, core::Comfronto::kBars> pendingCount_{};
    std::array<bool, core::Comfronto::kBars> pending_{};
    int64_t pendingTotal_ = 0;
};

}  // namespace ui
