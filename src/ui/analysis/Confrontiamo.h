#pragma once
// The archive comparison window "Confronta sistema Archivio:": the system's columns scored on every
// contest of the archive selection, with the contest listing, the wins of each year, the presence of
// each score and its delay statistics, and the printed listing.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ui/analysis/AnalysisRunWindow.h"

class QPushButton;
class QToolButton;

namespace ui {

class Grid;

class Confrontiamo : public AnalysisRunWindow {
    Q_OBJECT
public:
    explicit Confrontiamo(core::Program& program, QWidget* parent = nullptr);

    // `Esci_Click`: 0 closes or cancels, 1 runs, 2 chooses the contests and runs, 3 prints.
    void Esci_Click(int index);
    void SetUpGrids();
    // Leaves `ComparisonState` at 1 (compare) or 5 (nothing to compare).
    void CheckArchiveFile();
    void CompareWithArchive();
    void PrintListing();

    // Tests replace the contest choice (the window `Ricerca`).
    std::function<void()> chooseContests;
    std::vector<std::string> LastPrintedLines;

    // ---- controls ----------------------------------------------------------------------------------
    Grid* MSFlexGrid1 = nullptr;      // per year
    Grid* MSFlexGrid2 = nullptr;      // presence per score
    Grid* MSFLStatistiche = nullptr;  // statistics per score
    Grid* MSFlexGrid6 = nullptr;      // the contests
    std::array<QPushButton*, 4> Esci{};
    QToolButton* ImageHelp = nullptr;

    // ---- window state ------------------------------------------------------------------------------
    int32_t ComparisonState = 0;
    uint8_t SelectionApplied = 0;

protected:
    bool wantsRunOnShow() const override { return SelectionApplied != 1; }
    void runOnShow() override { runSequence(); }
    // The comparison stops; the window stays open.
    void stopRun() override { ComparisonState = 0; }

private:
    void build();
    void runSequence();

    int matchCount_;
};

}  // namespace ui
