#pragma once
// The archive comparison window "Confronta sistema Archivio:": the system's columns scored on every
// contest of the archive selection, with the contest listing, the wins of each year, the presence of
// each score and its delay statistics, and the printed listing.
#include <QDialog>
#include <array>
#include <functional>
#include <string>
#include <vector>

class QPushButton;
class QToolButton;

namespace platform::printing { class Printer; }

namespace core { struct Program; }

namespace ui {

class Grid;

class Confrontiamo : public QDialog {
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

    // Tests replace the contest choice (the window `Ricerca`) and the printer set-up.
    std::function<void()> chooseContests;
    std::function<void(platform::printing::Printer&)> preparePrinter;
    // Called after each contest's yield (tests cancel there).
    std::function<void()> onContest;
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
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void build();
    void runSequence();

    core::Program& program_;
    int matchCount_;
    bool shownOnce_ = false;
    bool inRun_ = false;
};

}  // namespace ui
