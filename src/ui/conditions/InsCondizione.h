#pragma once
// "Nati stanchi": every value of the whole-column condition kinds that the system's columns take,
// with how often the archive showed it, best candidates for removal first. A double click (or a
// right-button release, Space or Enter) on a row rejects that value in the condition tables; the
// system is expanded again at once and the list recomputed.
#include <QDialog>
#include <array>
#include <functional>

#include "core/analysis/InsCondizione.h"

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

namespace core { struct Program; }

namespace ui {

class Grid;
class ProgressFrame;

class InsCondizione : public QDialog {
    Q_OBJECT
public:
    explicit InsCondizione(core::Program& program, QWidget* parent = nullptr);
    ~InsCondizione() override;

    // False when the opening check refused the system: the message was shown and the window must
    // not be shown.
    bool loaded() const { return loaded_; }

    void ComputeConditionStatistics();
    void RemoveSelectedValue();
    void ReExpandSystem();
    void SortRows(int button);  // `AggElim`(button)
    void StartCalculation();    // "Avvia Calcolo"
    void ChooseContests();      // `Cancella`

    // Tests replace the contest choice (the window `Ricerca`).
    std::function<void(QWidget*)> chooseContests;

    bool running() const { return running_; }
    const core::InsCondizione::ConditionStatistics& statistics() const { return stats_; }

    // ---- controls ----------------------------------------------------------------------------------
    Grid* MSFLStatistiche = nullptr;
    std::array<QPushButton*, 9> AggElim{};
    QFrame* Frame4 = nullptr;
    QPushButton* CommVai = nullptr;
    QToolButton* Cancella = nullptr;
    ProgressFrame* FramSviluppo = nullptr;
    QPushButton* Command3 = nullptr;  // "Chiudi"
    QToolButton* ImageHelp = nullptr;
    QPushButton* ComAnnulla = nullptr;
    QPushButton* ComAttesa = nullptr;

    // ---- window state ------------------------------------------------------------------------------
    std::array<uint8_t, 9> SortDescending{};
    uint8_t ColumnsCurrent = 0;
    uint8_t ActivatedOnce = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void setUpGrid();
    void writeHeaders();
    void firstActivation();
    void runPendingExpansion();
    bool listValues();  // false when it took the stop path
    void takeStopPath();
    void lockForRun();
    void makeCurrent(int row, int col);
    bool refuseClose();

    core::Program& program_;
    core::InsCondizione::ConditionStatistics stats_;
    std::vector<int> takingPart_;
    bool loaded_ = true;
    bool running_ = false;
    bool cursorSet_ = false;
    int paintedRow_ = -1, paintedCol_ = -1;
};

}  // namespace ui
