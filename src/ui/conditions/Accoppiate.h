#pragma once
// "Le accoppiate:": the two conditions of the pairs of matches. The user picks a saved picchetto,
// the window pairs its matches and lays out the pair groups and the Colonne Tra, scored on the
// contest's winning column, and the 48 lists bound what a column may reach. The limits go into the
// system at once; the tables only from a picchetto worked out here, so the system's own tables
// survive an "OK" that built nothing.
#include <array>
#include <functional>
#include <optional>

#include "core/conditions/Accoppiate.h"
#include "ui/conditions/EditorParts.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace ui {
class Grid;
class ProgressFrame;

class Accoppiate : public ConditionDialog {
    Q_OBJECT
public:
    explicit Accoppiate(core::Program& program, QWidget* parent = nullptr);
    ~Accoppiate() override;

    QComboBox* CombPic() const { return CombPic_; }
    QRadioButton* option(int i) const { return Option1_[static_cast<std::size_t>(i)]; }
    QCheckBox* activationBox(int i) const { return CheckAccoppiate_[static_cast<std::size_t>(i)]; }
    QPushButton* button(int index) const { return Cancella_[static_cast<std::size_t>(index)]; }
    // The list of a limit cell of PairingLimits (row 1..4, column 1..12).
    QComboBox* limitList(int row, int col) const { return limits_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]; }
    Grid* picchettoGrid() const { return MSFlPicchetto_; }
    Grid* groupsGrid() const { return MSFlAccoppiate_; }
    Grid* traGrid() const { return MSFl9Colonnine_; }
    Grid* blocksGrid() const { return MSFlAccoppiate2_; }
    ProgressFrame* progressFrame() const { return FramSviluppo_; }
    bool built() const { return build_.has_value(); }

    // `CombPic_Click`: reads the chosen picchetto and builds the groups.
    void ChoosePicchetto(const QString& name);
    // A list choice of the user: stores the limit and recalculates.
    void ChooseLimit(int row, int col, int value);
    void ClickActivation(int index, bool on);
    void ResetLimits();
    void FillPicchettoList();

protected:
    bool tryClose() override;

private:
    void build();
    void SetUpGrids();
    void ShowLimits();
    void ShowBuild();
    void StoreLimitsAndGrids();
    void RecalcIfChanged();
    void RunRecalculation();
    void refreshBoxes();

    std::array<QCheckBox*, 2> CheckAccoppiate_{};
    std::array<QRadioButton*, 2> Option1_{};
    std::array<QPushButton*, 4> Cancella_{};
    std::array<std::array<QComboBox*, 13>, 5> limits_{};
    QComboBox* CombPic_ = nullptr;
    Grid* MSFlPicchetto_ = nullptr;
    Grid* MSFlAccoppiate_ = nullptr;
    Grid* MSFl9Colonnine_ = nullptr;
    Grid* MSFlAccoppiate2_ = nullptr;
    ProgressFrame* FramSviluppo_ = nullptr;

    std::optional<core::Accoppiate::PairBuild> build_;
    core::Accoppiate::WinningSigns winning_;
    core::Accoppiate::Percentages percentCopy_{};
    std::array<std::array<int16_t, 13>, 5> savedLimits_{};
    std::array<std::array<uint8_t, 14>, 64> savedMembership_{};
    std::array<std::array<uint8_t, 14>, 10> savedSumTable_{};
    std::array<uint8_t, 3> savedActivation_{};
    bool pending_ = false;
    bool expandedHere_ = false;
    bool setting_ = false;
};

}  // namespace ui
