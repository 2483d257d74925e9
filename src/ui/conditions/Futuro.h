#pragma once
// "Futuro:": the ranks a column may show on each terzina of matches 1-9 and on the last group, and
// the bounds of the total of its four ranks, with the statistics of each rank and total.
#include <array>
#include <functional>
#include <memory>

#include "core/conditions/Futuro.h"
#include "ui/conditions/EditorParts.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace ui {
class Grid;
class ProgressFrame;

class Futuro : public ConditionDialog {
    Q_OBJECT
public:
    explicit Futuro(core::Program& program, QWidget* parent = nullptr);
    ~Futuro() override;

    Grid* grid() const { return MSFuturo1_; }
    Grid* totalGrid() const { return MSFLStatistiche_; }
    QTabBar* tabs() const { return TabStripFut_; }
    QGroupBox* groupFrame() const { return Frame4_; }
    QGroupBox* totalFrame() const { return Frame5_; }
    QCheckBox* groupActivation() const { return CheckT1_; }
    QCheckBox* totalActivation() const { return CheckT5_; }
    QCheckBox* onlyInForecast() const { return CheckSoloTerNelPron_; }
    QComboBox* levelBox() const { return CombLivello_; }
    QComboBox* lowestTotal() const { return FutT1_; }
    QComboBox* highestTotal() const { return FutT2_; }
    QRadioButton* option(int i) const { return OptionStat_[static_cast<std::size_t>(i)]; }
    // `Cancella`: 0 Annulla, 1 OK, 3 clear the group, 4 "Seleziona Tutto", 6 archive selection.
    QPushButton* button(int index) const { return Cancella_[static_cast<std::size_t>(index)]; }
    QPushButton* sortButton(int column) const { return AggElim_[static_cast<std::size_t>(column)]; }
    QPushButton* totalButton() const { return Command2_; }
    ProgressFrame* progressFrame() const { return FramSviluppo_; }
    int currentGroup() const { return CurrentGroup_; }
    bool locked(int group, int rank) const;

    // The grid's mouse on a rank row (grid row = rank): a release toggles (left: accepted, right:
    // recovery), a move with a button held paints (left accepted, others off).
    void releaseOver(int row, int col, Qt::MouseButton button);
    void moveOver(int row, int col, Qt::MouseButtons buttons);
    // A key released on the grid, by its code (VirtualKeyOf).
    void releaseKey(int key);
    void showGroup(int group);
    // The archive selection window that "  Impostazione di ricerca " opens; tests replace it.
    std::function<void(QWidget*)> openSearchSettings;

private:
    void setupGroupGrid();
    void paintGroup();
    void paintRow(int rank);
    void lockOutsideForecast();
    void setState(int rank, int state);
    void AfterEdit();
    void runImmediateCalculation();
    void refreshStatistics();
    void archiveGroupStatistics();
    void archiveTotalSumStatistics();
    void distribution();
    void writeTotalRows(const std::vector<core::Futuro::TotalRow>& rows);
    std::vector<core::Futuro::TotalRow> totalRows() const;
    void restoreValueOrder();
    void sortTotals(int column);
    void chooseSource();
    void selectTotal(int which, int value);
    void totalFocusLeft(int which);
    void toggleTotals();
    // The sums' columns and the grid's frame and vertical scroll bar, across.
    int totalColumnsWidth() const;
    void placeSortButtons();
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool tryClose() override;

    std::unique_ptr<core::Futuro::Session> session_;
    core::Futuro::RankTables ranks_;
    int lastSize_ = 0;
    int CurrentGroup_ = 1;
    bool loading_ = false;      // LoadingControls
    bool dragPainted_ = false;  // DragPainted = 10
    bool optionGuard_ = false;  // OptionClickGuard
    std::array<std::array<uint8_t, core::Futuro::kLargestRank + 1>, core::Futuro::kGroups + 1> locked_{};
    std::array<int, 6> sortDirections_{};

    QTabBar* TabStripFut_ = nullptr;
    Grid* MSFuturo1_ = nullptr;
    Grid* MSFLStatistiche_ = nullptr;
    QGroupBox* Frame4_ = nullptr;
    QGroupBox* Frame5_ = nullptr;
    QWidget* content_ = nullptr;  // the editing side: tabs, grid and controls
    QWidget* sortRow_ = nullptr;  // the sort buttons over the sums' columns
    QCheckBox* CheckT1_ = nullptr;
    QCheckBox* CheckT5_ = nullptr;
    QCheckBox* CheckSoloTerNelPron_ = nullptr;
    QComboBox* CombLivello_ = nullptr;
    QComboBox* FutT1_ = nullptr;
    QComboBox* FutT2_ = nullptr;
    QPushButton* Command2_ = nullptr;
    std::array<QRadioButton*, 2> OptionStat_{};
    std::array<QPushButton*, 7> Cancella_{};
    std::array<QPushButton*, 6> AggElim_{};
    ProgressFrame* FramSviluppo_ = nullptr;
};

}  // namespace ui
