#pragma once
// "Condizioni:", the switchboard of the conditions: every kind as one cell whose colour tells its
// state; selecting a cell opens the kind's editor. Lives from start-up to exit.
#include <QWidget>
#include <functional>

namespace core {
struct Program;
}
namespace core::conditions {
struct ListCell;
}
class QLabel;
class QToolButton;

namespace ui {
class Grid;

class CondizioniInGioco : public QWidget {
    Q_OBJECT
public:
    explicit CondizioniInGioco(core::Program& program, QWidget* parent = nullptr);
    ~CondizioniInGioco() override;

    Grid* grid() const { return grid_; }
    QLabel* modifiedLabel() const { return LabModifichato_; }
    QToolButton* helpPicture() const { return ImageHelp_; }

    // AttCondizione.RefreshConditionsGrid: every cell's colour from the tables; the current cell stays.
    void RefreshConditionsGrid();
    // The cell "Futuro" after a change of the match count.
    void writeFuturoCaption();
    // The selection of the current cell: clears the hand-over values and opens the cell's editor.
    void OpenConditionEditor();
    // The runs' interface state: enabled and the modified label.
    void applyInterface();

    // Opens the windows of the kinds whose editors live elsewhere; tests see what was asked.
    std::function<void(const core::conditions::ListCell&)> openOtherEditor;
    // Opens the debug window beside the list (a child window of the main window).
    std::function<void()> openDebugWindow;
    // An editor dropped the columns that its immediate expansion made: the counters elsewhere follow.
    std::function<void()> onColumnsDiscarded;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    core::Program& program_;
    Grid* grid_ = nullptr;
    QLabel* LabModifichato_ = nullptr;
    QToolButton* ImageHelp_ = nullptr;
};

}  // namespace ui
