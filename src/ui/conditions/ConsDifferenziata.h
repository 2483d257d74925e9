#pragma once
// "Consecutivita Differenziata:": for the sign chosen on the left, the grid of counts 2..10 by
// longest runs 1..10, with the statistics of the selected count row below.
#include <array>
#include <functional>
#include <memory>

#include "core/conditions/ConsDifferenziata.h"
#include "ui/conditions/EditorParts.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace ui {
class Grid;
class ProgressFrame;
class StatisticsPanel;

class ConsDifferenziata : public ConditionDialog {
    Q_OBJECT
public:
    // `firstRow`: the kind's place in its run (0 for 103, 1 for 104, 2 for 105), the sign shown first.
    ConsDifferenziata(core::Program& program, QWidget* parent = nullptr, int firstRow = 0);
    ~ConsDifferenziata() override;

    Grid* grid() const { return MSFlCondizione_; }
    Grid* signChooser() const { return MSFlexGrid4_; }
    QCheckBox* activationBox(int sign) const { return CheckCol_[static_cast<std::size_t>(sign)]; }
    QComboBox* levelBox() const { return CombRec_; }
    // `Cancella`: 0 clear, 1 OK, 2 statistics panel, 3 Annulla, 6 archive selection.
    QPushButton* button(int index) const { return buttons_[static_cast<std::size_t>(index)]; }
    QPushButton* stopButton() const { return CommCalcolo_; }
    ProgressFrame* progressFrame() const { return FramSviluppo_; }
    StatisticsPanel* statistics() const { return stats_; }
    const core::ConsDifferenziata::Session& session() const { return *session_; }
    int chosenSign() const { return sign_; }

    void clickCell(int row, int col, Qt::MouseButton button);
    void dragOver(int row, int col, Qt::MouseButtons buttons);
    void typeKey(QChar key);
    void ChangeSign(int sign);
    void toggleStatistics();
    std::function<void(QWidget*)> openSearchSettings;

private:
    // The grid's current cell; a new row shows its statistics.
    void moveTo(int row, int col);
    void ShowSelectedSign();
    void paintCell(int row, int col);
    void RecalculateIfPending();
    void RefreshStatistics(int key);
    void computeStatistics(bool archive, bool counts);
    bool tryClose() override;

    std::unique_ptr<core::ConsDifferenziata::Session> session_;
    Grid* MSFlCondizione_ = nullptr;
    Grid* MSFlexGrid4_ = nullptr;
    std::array<QCheckBox*, 3> CheckCol_{};
    QComboBox* CombRec_ = nullptr;
    QPushButton* CommCalcolo_ = nullptr;
    std::array<QPushButton*, 7> buttons_{};
    ProgressFrame* FramSviluppo_ = nullptr;
    StatisticsPanel* stats_ = nullptr;
    QWidget* content_ = nullptr;  // everything above the statistics
    core::ConsDifferenziata::CellAction action_ = core::ConsDifferenziata::CellAction::Toggle;
    int sign_ = 0;
    int statisticsKey_ = 0;
    int lastRow_ = 0;
    bool painting_ = false;
};

}  // namespace ui
