#pragma once
// "Top 5+5": which column features take part in the condition, the limits of each rank and of
// "Totale", the ranking of every feature, a typed winning column with the rank of each of its
// features, and the saved statistics of past winning columns.
#include <array>
#include <vector>

#include "core/conditions/TopFivePlusFive.h"
#include "ui/conditions/EditorParts.h"

class QComboBox;

namespace ui {
class ProgressFrame;

class Top15 : public ConditionDialog {
    Q_OBJECT
public:
    explicit Top15(core::Program& program, QWidget* parent = nullptr);
    ~Top15() override;

    // False when no ranking was found: the window closes itself before it is shown.
    bool loaded() const { return loaded_; }
    // A window that found no ranking has unloaded itself: it neither shows nor waits for a close.
    void setVisible(bool visible) override { ConditionDialog::setVisible(visible && loaded_); }
    int exec() override { return loaded_ ? ConditionDialog::exec() : QDialog::Rejected; }
    Grid* featureGrid() const { return MSFCondiz_; }
    Grid* columnGrid() const { return MSFlPicchetto_; }
    Grid* statisticsGrid() const { return MSStatistiche_; }
    QComboBox* minList(int i) const { return Combo1_[static_cast<std::size_t>(i)]; }
    QComboBox* maxList(int i) const { return Combo2_[static_cast<std::size_t>(i)]; }
    QPushButton* button(int index) const { return Cancella_[static_cast<std::size_t>(index)]; }
    QCheckBox* activationBox() const { return CheckCol_; }
    QLabel* countLabel() const { return Label2_; }
    ProgressFrame* progressFrame() const { return FramSviluppo_; }
    const core::Top15::WindowState& state() const { return state_; }

    // A click on a feature's row (toggles it while the selection is unlocked).
    void toggleFeature(int row);
    // A key or button on the winning column's row.
    void editColumn(int row, QChar key);
    // `Combo1_Click` / `Combo2_Click`, as the user's choice (the handler runs).
    void chooseMin(int i, int position);
    void chooseMax(int i, int position);
    void ShowSavedStatistics();

private:
    void LayOutGrids();
    void showRanks(bool percentages);
    void RefreshWinningColumn(int row);
    void readLists();
    void storeRank(int i);
    void paintFeature(int f);
    void updateCount();
    void RequestRecalculation();
    bool tryClose() override;

    Grid* MSFCondiz_ = nullptr;
    Grid* MSFlPicchetto_ = nullptr;
    Grid* MSStatistiche_ = nullptr;
    std::array<QComboBox*, 11> Combo1_{};
    std::array<QComboBox*, 11> Combo2_{};
    std::array<QPushButton*, 9> Cancella_{};
    QCheckBox* CheckCol_ = nullptr;
    QLabel* Label2_ = nullptr;
    ProgressFrame* FramSviluppo_ = nullptr;
    std::vector<core::conditions::TopRankingTexts> blocks_;
    core::Top15::WindowState state_;  // the typed winning column is the window's own
    std::string savedLabel_;
    // The condition as it stood at opening: "Annulla" puts it back.
    uint8_t savedActive_ = 0;
    int32_t savedTotalMin_ = 0, savedTotalMax_ = 0;
    std::array<int32_t, 11> savedRankMin_{}, savedRankMax_{};
    std::array<uint8_t, 102> savedSelected_{};
    bool loaded_ = false;
    bool listsLoading_ = false;
    bool expandedHere_ = false;
    bool percentages_ = false;
};

}  // namespace ui
