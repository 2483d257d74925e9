#pragma once
// "Somma 91": the three conditions on the sum of the match numbers that carry "1", "X" or "2",
// each a grid of sums, with the statistics of the kind last acted on below them.
#include <array>
#include <functional>
#include <memory>

#include "core/conditions/Somma91.h"
#include "ui/conditions/EditorParts.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

namespace ui {
class Grid;
class ProgressFrame;
class StatisticsPanel;

class Somma91 : public ConditionDialog {
    Q_OBJECT
public:
    explicit Somma91(core::Program& program, QWidget* parent = nullptr);
    ~Somma91() override;

    static constexpr int kKinds = core::Somma91::kKinds;
    Grid* grid(int kind) const { return MS91_[static_cast<std::size_t>(kind)]; }
    QCheckBox* activationBox(int kind) const { return CheckCol_[static_cast<std::size_t>(kind)]; }
    QComboBox* levelBox(int kind) const { return CombLiv_[static_cast<std::size_t>(kind)]; }
    QPushButton* modeButton(int kind) const { return RecuperSiNo_[static_cast<std::size_t>(kind)]; }
    QPushButton* clearButton(int kind) const { return ComCancella_[static_cast<std::size_t>(kind)]; }
    // `Cancella`: 1 OK, 2 statistics panel, 3 Annulla, 6 archive selection.
    QPushButton* button(int index) const { return buttons_[static_cast<std::size_t>(index)]; }
    ProgressFrame* progressFrame() const { return FramSviluppo_; }
    StatisticsPanel* statistics() const { return stats_; }
    int statisticsKind() const { return statisticsKind_; }
    int paintMode(int kind) const { return paintMode_[static_cast<std::size_t>(kind)]; }
    static QPoint cellOf(int sum) { return {sum % core::Somma91::kGridColumns, sum / core::Somma91::kGridColumns}; }

    // The mouse over a kind's grid: a press (left marks, any other button clears), a move with the
    // buttons held (left marks, right clears, none or the middle one ends the edit) and a release.
    void pressCell(int kind, int row, int col, Qt::MouseButton button);
    void moveOver(int kind, int row, int col, Qt::MouseButtons buttons);
    void release(int kind);
    // A key on the kind's grid: marks or clears the current sum, then moves one sum on, wrapping.
    void typeKey(int kind, QChar key);
    void toggleStatistics();
    // The archive selection window that "  Impostazione di ricerca " opens; tests replace it.
    std::function<void(QWidget*)> openSearchSettings;

private:
    void paintCell(int kind, int sum);
    void paintKind(int kind);
    void markCurrent(int kind);
    void clearCurrent(int kind);
    int currentSum(int kind) const;
    void RefreshAfterEdit(int kind);
    void refreshStatistics();
    bool tryClose() override;

    std::unique_ptr<core::Somma91::Session> session_;
    std::array<Grid*, kKinds + 1> MS91_{};
    std::array<QCheckBox*, kKinds + 1> CheckCol_{};
    std::array<QComboBox*, kKinds + 1> CombLiv_{};
    std::array<QPushButton*, kKinds + 1> RecuperSiNo_{};
    std::array<QPushButton*, kKinds + 1> ComCancella_{};
    std::array<int, kKinds + 1> paintMode_{};
    std::array<QPushButton*, 7> buttons_{};
    ProgressFrame* FramSviluppo_ = nullptr;
    StatisticsPanel* stats_ = nullptr;
    int statisticsKind_ = 1;
    bool painting_ = false;
};

}  // namespace ui
