#pragma once
// "Sezioni Condizionate:" and "Somma Posizione:", opened from the Condizione Futuro window: the
// conditions on a column's positions on its sections.
#include <array>
#include <memory>

#include "core/conditions/FuturoSections.h"
#include "ui/conditions/EditorParts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class Grid;
class ProgressFrame;

class FuturoTre2 : public ConditionDialog {
    Q_OBJECT
public:
    explicit FuturoTre2(core::Program& program, QWidget* parent = nullptr);
    ~FuturoTre2() override;
    static constexpr int kLivelli = core::FuturoTre2::kLivelli;
    // `TextS1` ("Da:") and `TextSS1` ("A:"), index 5(j - 1) + s.
    QLineEdit* from(int i) const { return TextS1_[static_cast<std::size_t>(i)]; }
    QLineEdit* to(int i) const { return TextSS1_[static_cast<std::size_t>(i)]; }
    Grid* grid(int j) const { return MSFlCondizione_[static_cast<std::size_t>(j)]; }
    QCheckBox* activation(int j) const { return CheckCol_[static_cast<std::size_t>(j)]; }
    QComboBox* levelBox(int j) const { return CombRec_[static_cast<std::size_t>(j)]; }
    // `Cancella`: 0 clear all, 1..4 clear a Livello, 5 Annulla, 6 OK.
    QPushButton* button(int i) const { return Cancella_[static_cast<std::size_t>(i)]; }
    ProgressFrame* progressFrame() const { return FramSviluppo_; }
    // A release over cell `col` of Livello j's grid (left accepts, other buttons recover), a drag
    // with buttons held, a key.
    void releaseCell(int j, int col, Qt::MouseButton button);
    void dragOver(int j, int col, Qt::MouseButtons buttons);
    void typeKey(int j, QChar key);

private:
    void paintCell(int j, int c);
    void setCell(int j, int c, int state);
    void storeSections();
    void clearLivello(int j);
    void recalculateIfChanged();
    bool tryClose() override;

    std::unique_ptr<core::FuturoTre2::Session> session_;
    bool loading_ = false;
    bool pending_ = false;
    bool expandedHere_ = false;
    bool dragged_ = false;
    std::array<QLineEdit*, 21> TextS1_{}, TextSS1_{};
    std::array<Grid*, kLivelli + 1> MSFlCondizione_{};
    std::array<QCheckBox*, kLivelli + 1> CheckCol_{};
    std::array<QComboBox*, kLivelli + 1> CombRec_{};
    std::array<QPushButton*, 7> Cancella_{};
    ProgressFrame* FramSviluppo_ = nullptr;
};

class FuturoTre3 : public ConditionDialog {
    Q_OBJECT
public:
    explicit FuturoTre3(core::Program& program, QWidget* parent = nullptr);
    ~FuturoTre3() override;
    static constexpr int kSums = core::FuturoTre3::kSums;
    // `Check1`, index 5(k - 1) + s.
    QCheckBox* sectionBox(int i) const { return Check1_[static_cast<std::size_t>(i)]; }
    // `TextSP1` (Min) and `TextSP2` (Max): 2k - 1 "Somma:", 2k "Recupero:".
    QLineEdit* sumMin(int i) const { return TextSP1_[static_cast<std::size_t>(i)]; }
    QLineEdit* sumMax(int i) const { return TextSP2_[static_cast<std::size_t>(i)]; }
    QLineEdit* productLow(int k) const { return TextPX1_[static_cast<std::size_t>(k)]; }
    QLineEdit* productHigh(int k) const { return TextPX2_[static_cast<std::size_t>(k)]; }
    // "Ammessi:": 0 `Lab1`, 1 `Lab2`, 2 `LabP1`, 3 `LabP2`.
    QLabel* admitted(int k, int which) const { return admitted_[static_cast<std::size_t>(k)][static_cast<std::size_t>(which)]; }
    QCheckBox* activation(int k) const { return CheckCol_[static_cast<std::size_t>(k)]; }
    QComboBox* levelBox(int k) const { return CombRec_[static_cast<std::size_t>(k)]; }
    // `Cancella`: 0 clear all, 1..4 clear a sum, 5 Annulla, 6 OK.
    QPushButton* button(int i) const { return Cancella_[static_cast<std::size_t>(i)]; }
    ProgressFrame* progressFrame() const { return FramSviluppo_; }

private:
    void showAdmittedRanges();
    void storePositionSums();
    void clearSum(int k);
    void showValues();
    void recalculateIfChanged();
    bool tryClose() override;

    std::unique_ptr<core::FuturoTre3::Session> session_;
    bool loading_ = false;
    bool pending_ = false;
    bool expandedHere_ = false;
    std::array<QCheckBox*, 21> Check1_{};
    std::array<QLineEdit*, 9> TextSP1_{}, TextSP2_{};
    std::array<QLineEdit*, kSums + 1> TextPX1_{}, TextPX2_{};
    std::array<std::array<QLabel*, 4>, kSums + 1> admitted_{};
    std::array<QCheckBox*, kSums + 1> CheckCol_{};
    std::array<QComboBox*, kSums + 1> CombRec_{};
    std::array<QPushButton*, 7> Cancella_{};
    ProgressFrame* FramSviluppo_ = nullptr;
};

}  // namespace ui
