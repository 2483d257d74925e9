#pragma once
// "Sezioni Condizionate:" and "Somma Posizione:", opened from the Condizione Futuro window: the
// conditions on a column's positions on its sections.
#include <array>
#include <functional>
#include <memory>

#include "core/conditions/FuturoSections.h"
#include "core/engine/Runner.h"
#include "ui/conditions/EditorParts.h"

class QBoxLayout;
class QCheckBox;
class QGridLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class Grid;
class ProgressFrame;

// What both windows share: per frame "Attivazione", the level list and "Cancella" on one kind each,
// and the immediate run that first writes the boxes into the tables and afterwards puts the
// user's activations and levels back over the tidied ones.
class FuturoSectionDialog : public ConditionDialog {
    Q_OBJECT
public:
    static constexpr int kFrames = 4;
    QCheckBox* activation(int i) const { return CheckCol_[static_cast<std::size_t>(i)]; }
    QComboBox* levelBox(int i) const { return CombRec_[static_cast<std::size_t>(i)]; }
    // `Cancella`: 0 clear all, 1..4 clear a frame, 5 Annulla, 6 OK.
    QPushButton* button(int i) const { return Cancella_[static_cast<std::size_t>(i)]; }
    ProgressFrame* progressFrame() const { return FramSviluppo_; }

protected:
    FuturoSectionDialog(core::Program& program, int firstKind, QWidget* parent);
    void addFrameFooter(QWidget* frame, QGridLayout* layout, int row, int index, std::function<void()> clear);
    // The window's buttons, its help topic and progress frame, below the frames.
    void addWindowButtons(QBoxLayout* outer, int helpTopic, core::ConditionForm form, std::function<void()> clearAll);
    void showChoices();
    void requestRecalculation();
    void recalculateIfChanged();
    // Before each run: the boxes into the tables, the kinds tidied.
    virtual void storeBoxes() = 0;
    // "Annulla": the window's copies back.
    virtual void restoreTables() = 0;
    // "OK": false keeps the window open.
    virtual bool confirm() = 0;
    bool tryClose() override;

    int firstKind_;  // the kind of frame 1
    bool loading_ = false;
    bool pending_ = false;
    bool expandedHere_ = false;
    std::array<QCheckBox*, kFrames + 1> CheckCol_{};
    std::array<QComboBox*, kFrames + 1> CombRec_{};
    std::array<QPushButton*, 7> Cancella_{};
    ProgressFrame* FramSviluppo_ = nullptr;
};

class FuturoTre2 : public FuturoSectionDialog {
    Q_OBJECT
public:
    explicit FuturoTre2(core::Program& program, QWidget* parent = nullptr);
    ~FuturoTre2() override;
    static constexpr int kLivelli = core::FuturoTre2::kLivelli;
    // `TextS1` ("Da:") and `TextSS1` ("A:"), index 5(j - 1) + s.
    QLineEdit* from(int i) const { return TextS1_[static_cast<std::size_t>(i)]; }
    QLineEdit* to(int i) const { return TextSS1_[static_cast<std::size_t>(i)]; }
    Grid* grid(int j) const { return MSFlCondizione_[static_cast<std::size_t>(j)]; }
    // A release over cell `col` of Livello j's grid (left accepts, other buttons recover), a drag
    // with buttons held, a key.
    void releaseCell(int j, int col, Qt::MouseButton button);
    void dragOver(int j, int col, Qt::MouseButtons buttons);
    void typeKey(int j, QChar key);

private:
    void paintCell(int j, int c);
    void setCell(int j, int c, int state);
    void clearLivello(int j);
    void storeBoxes() override;  // StoreSections
    void restoreTables() override;
    bool confirm() override;

    std::unique_ptr<core::FuturoTre2::Session> session_;
    bool dragged_ = false;
    std::array<QLineEdit*, 21> TextS1_{}, TextSS1_{};
    std::array<Grid*, kLivelli + 1> MSFlCondizione_{};
};

class FuturoTre3 : public FuturoSectionDialog {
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

private:
    void showAdmittedRanges();
    void clearSum(int k);
    void showValues();
    void storeBoxes() override;  // StorePositionSums
    void restoreTables() override;
    bool confirm() override;

    std::unique_ptr<core::FuturoTre3::Session> session_;
    std::array<QCheckBox*, 21> Check1_{};
    std::array<QLineEdit*, 9> TextSP1_{}, TextSP2_{};
    std::array<QLineEdit*, kSums + 1> TextPX1_{}, TextPX2_{};
    std::array<std::array<QLabel*, 4>, kSums + 1> admitted_{};
};

}  // namespace ui
