#pragma once
// "Gioca su Terzine e Quartine:": rank bands per terzina and quartina and the three summaries of
// each size, every limit a list whose item index is the stored value.
#include <array>
#include <memory>

#include "core/conditions/FuturoTre4.h"
#include "ui/conditions/EditorParts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace ui {
class ProgressFrame;

class FuturoTre4 : public ConditionDialog {
    Q_OBJECT
public:
    explicit FuturoTre4(core::Program& program, QWidget* parent = nullptr);
    ~FuturoTre4() override;

    // The lists: size 3 `Combo1` (Min) and `Combo2` (Max), size 4 `Combo11` and `Combo22`; index 1..14
    // a group, 0 the errors, 15 the mean, 16 the sum.
    QComboBox* list(int size, int index, bool maxList) const;
    QLabel* rowLabel(int size, int k) const { return (size == 3 ? labels3_ : labels4_)[static_cast<std::size_t>(k)]; }
    QCheckBox* activation() const { return CheckCol_; }
    // `Cancella`: 0 Annulla, 1 OK, 2 reset the terzine, 3 reset the quartine.
    QPushButton* button(int i) const { return Cancella_[static_cast<std::size_t>(i)]; }
    ProgressFrame* progressFrame() const { return FramSviluppo_; }
    // The user picks `value` in a list.
    void choose(int size, int index, bool maxList, int value);

private:
    void showValues();
    bool listHasFocus() const;
    void recalculateIfChanged();
    bool tryClose() override;

    std::unique_ptr<core::FuturoTre4::Session> session_;
    bool loading_ = false;
    bool pending_ = false;
    bool expandedHere_ = false;
    std::array<std::array<QComboBox*, 17>, 2> min3_{}, min4_{};  // [0] Min, [1] Max
    std::array<QLabel*, 15> labels3_{}, labels4_{};
    std::array<QPushButton*, 4> Cancella_{};
    QCheckBox* CheckCol_ = nullptr;
    ProgressFrame* FramSviluppo_ = nullptr;
};

}  // namespace ui
