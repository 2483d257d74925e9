#pragma once
// The result-check window "Spoglio:": the winning column (typed, clicked, taken from the archive or
// drawn from the picchetto), the check of the system's columns or merged rows against it with the
// counts by points and the columns listed by points, and the condition grid.
//
// The grids hold 14 match rows, so the 14th match is typed and shown like the others, and the
// count grid has a row for 14 points.
#include <QDialog>
#include <array>
#include <atomic>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/check/ConditionCheck.h"
#include "core/check/ConditionGrid.h"
#include "core/check/Scoring.h"
#include "core/check/WinningColumn.h"

namespace platform::printing { class Printer; }

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace core { struct Program; }

class QSpacerItem;

namespace ui {

class Grid;
class RunReporter;

class Spoglio : public QDialog {
    Q_OBJECT
public:
    explicit Spoglio(core::Program& program, QWidget* parent = nullptr);
    ~Spoglio() override;

    // The condition check of the winning column fills the condition grid (ShowConditionCheck unless
    // a test replaces it). It writes ConditionRowCodes and ConditionRowValues.
    std::function<void(Spoglio&)> checkConditions;
    // Opens the editor of a condition row modally on the row's value (its place within its kind);
    // false when that editor does not exist yet. Set to the opener table (check::OpenConditionEditor)
    // when the window is built; tests replace it.
    std::function<bool(const core::Spoglio::ConditionEditor&, int firstRow)> openEditor;

    // Set up the printer before the printout of the check (tests choose a PDF file here).
    std::function<void(platform::printing::Printer&)> preparePrinter;
    // The lines of the last printout.
    std::vector<std::string> LastPrintedLines;

    // ---- actions, as the buttons and grids trigger them --------------------------------------
    void ClickComStampaDebug(int index);
    void ClickSpoglioVai(int index);
    void ClickCommArc(int index);
    void ClickEsci();
    // A typed character on the entry grid's current row; a mouse button released on a row.
    void EntryKey(char key);
    void EntryMouseUp(int row, Qt::MouseButton button);
    // The condition grid: a mouse button released, or any key released, on its current cell.
    void ConditionGridMouseUp(Qt::MouseButton button);
    void ConditionGridKeyUp();

    void ResetCheck();
    void ShowWinningSign();
    void LoadMergedRows();
    void ToggleMergedMode();
    void OpenConditionEditor();
    // Measures every active condition on the winning column and lists the rows in the grid (only
    // the failed ones while FailedConditionsOnly is 1).
    void ShowConditionCheck();

    // ---- controls ------------------------------------------------------------------------------
    Grid* MSFlPicchetto = nullptr;
    Grid* MSFlPicchetto1 = nullptr;
    Grid* MSFlPicchetto2 = nullptr;
    Grid* MSFlSquadrea = nullptr;
    Grid* MSFlQuanti = nullptr;
    Grid* MSFlCondizion = nullptr;
    std::array<Grid*, 13> MSFleColFiltro{};  // 1..12
    std::array<QLabel*, 15> Label1{};        // 0..13 match markers, 14 the merging caption
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* LabArch = nullptr;
    std::array<QPushButton*, 10> SpoglioVai{};
    std::array<QPushButton*, 4> CommArc{};
    std::array<QPushButton*, 2> ComStampaDebug{};
    QPushButton* Esci = nullptr;
    QProgressBar* ProgrBar = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame4 = nullptr;

    // ---- window state --------------------------------------------------------------------------
    int MergedMode = 0;
    int CheckRunning = 0;
    int ConditionGridAction = 0;
    int FailedConditionsOnly = 0;
    int MergedRowsLoaded = 0;
    core::Spoglio::CheckResult LastResult;
    std::array<int32_t, 13> GridEntryCounts{};
    core::Spoglio::ArchiveTail Archive;
    // Per grid row: the code of the editor a click opens and the value handed to it as the row to
    // show first, the row's place within its kind (sub-rule, figure page, sign, picchetto kind).
    // As long as the grid: never cut at 150 rows.
    std::vector<int32_t> ConditionRowCodes;
    std::vector<int32_t> ConditionRowValues;
    core::Spoglio::ConditionCheckResult LastConditionCheck;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void ColourGrids();
    void FitCountColumn();
    void ShowForecastGrid();
    void RunCheck();
    core::Spoglio::CheckControl CheckYields(RunReporter& reporter);
    void CheckColumns();
    void CheckMergedRows();
    void SetCheckRunning(int value);
    void ShowCounts(const core::Spoglio::CheckResult& result);
    struct Cell {
        const char* text = "";
        bool wrong = false;
    };
    // Lists the columns or rows of the check in the points grids, one grid column an entry: the grids
    // draw the entries in sight from this listing (a check over millions of columns lists thousands).
    void ListEntries(const core::Spoglio::CheckResult& result, const std::function<Cell(int32_t number, int match)>& cellOf);
    struct ListedEntry {
        int32_t slip = 0;
        std::array<const char*, 14> texts{};
        uint16_t wrong = 0;  // bit m - 1: match m's sign is wrong
    };
    std::array<std::vector<ListedEntry>, 13> listed_;  // 1..12
    QString ListedText(int points, int row, int col) const;
    int ListedColour(int points, int row, int col) const;
    void ListColumns(const core::Spoglio::CheckResult& result);
    void ListMergedRows(const core::Spoglio::CheckResult& result);
    void DrawWinningColumn();
    void ShowArchiveLine();
    void SetRunControls(bool enabled);
    void FinishBusy();

    core::Program& program_;
    std::mt19937 random_;
    std::vector<core::Spoglio::MergedRow> rows_;  // the merged rows while the window is open
    std::atomic<bool> stopCheck_{false};
    std::atomic<bool> stopMerge_{false};
    int busy_ = 0;             // nested runs of a check or a merging
    QSpacerItem* headerShift_[2]{};  // above the match grids: the caption row of the points grids beside them
    bool closeRequested_ = false;
    bool clearedDuringRun_ = false;
};

}  // namespace ui
