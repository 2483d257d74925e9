#pragma once
// "Imposta livelli:" (`livellazione`): the bounds of the 40 levels (`MSFLivello`) and the 40
// mixed-level rows with their marks (`MSFLiv2`), each bound picked from a drop-down list
// (`ListUna`, `ListDue`). Every pick goes straight into the shared tables so that the immediate
// recalculation uses it; "OK" keeps, "Annulla" and the close box put the copies back.
#include <QDialog>
#include <array>
#include <memory>

#include "core/conditions/Levels.h"

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace core {
struct Program;
}

namespace ui {
class Grid;
class ProgressFrame;

class livellazione : public QDialog {
    Q_OBJECT
public:
    explicit livellazione(core::Program& program, QWidget* parent = nullptr);
    ~livellazione() override;

    Grid* MSFLivello() const { return MSFLivello_; }
    Grid* MSFLiv2() const { return MSFLiv2_; }
    QListWidget* ListUna() const { return ListUna_; }
    QListWidget* ListDue() const { return ListDue_; }
    QPushButton* ComButt(int i) const { return ComButt_[static_cast<std::size_t>(i)]; }
    ProgressFrame* progress() const { return progress_; }
    bool columnsDiscarded() const { return columnsDiscarded_; }
    const core::livellazione::Session& session() const { return *session_; }

    // Enter or Space on the current cell of a grid (0 MSFLivello, 1 MSFLiv2).
    void enterOnGrid(int grid);
    // A double click on a cell: its list opens, and the release that ends the double click applies nothing.
    void doubleClickCell(int grid, int row, int col);
    // A click on a cell of MSFLiv2 (marks a level) or of MSFLivello (hides the list).
    void clickCell(int grid, int row, int col);
    // Enter (or Space) on an open list: applies the highlighted item.
    void confirmList(int grid);
    // Escape on an open list.
    void cancelList(int grid);

    inline static constexpr int kMarkedCell = 0xFFFF00;  // RGB(0,255,255)

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillGrids();
    void ShowMixedLevelSums(int row);
    void OpenList(int grid);
    void ApplyChoice(int grid);
    void DisplayCheck(int grid);
    void ToggleSumLevel();
    void TakeBefore(int grid);
    void RecalculateIfChanged();
    void finish(bool keep);
    bool tryClose();
    Grid* gridOf(int grid) const { return grid == 0 ? MSFLivello_ : MSFLiv2_; }
    QListWidget* listOf(int grid) const { return grid == 0 ? ListUna_ : ListDue_; }
    int minCol(int grid) const { return grid == 0 ? 1 : 41; }

    core::Program& program_;
    std::unique_ptr<core::livellazione::Session> session_;
    Grid* MSFLivello_ = nullptr;
    Grid* MSFLiv2_ = nullptr;
    QListWidget* ListUna_ = nullptr;
    QListWidget* ListDue_ = nullptr;
    std::array<QPushButton*, 2> ComButt_{};
    QToolButton* ImageHelp_ = nullptr;
    ProgressFrame* progress_ = nullptr;
    std::array<int, 2> minBefore_{}, maxBefore_{};
    bool listJustOpened_ = false;
    bool recalcPending_ = false;
    bool confirmed_ = false;
    bool columnsProduced_ = false;
    bool columnsDiscarded_ = false;
};

}  // namespace ui
